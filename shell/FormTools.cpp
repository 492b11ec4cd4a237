#include "shell/FormTools.h"

#include <QCheckBox>
#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QPointer>
#include <QVariant>
#include <vector>

#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"

namespace {

constexpr char kProperty[] = "helpContext";

// Follows the activation of a window: of a window of its own through its activation-change
// events, of a child of the frame through the frame's signal. Whatever way the window is
// closed, it is left first, so that what is being typed in it is committed as when another
// window is activated.
class ActivationFilter : public QObject {
public:
    ActivationFilter(QWidget* window, std::function<void(bool)> changed, bool ownActivation)
        : QObject(window), m_window(window), m_changed(std::move(changed)),
          m_ownActivation(ownActivation) {
        Watched().push_back(this);
        window->installEventFilter(this);
    }
    ~ActivationFilter() override { std::erase(Watched(), this); }
    ActivationFilter(const ActivationFilter&) = delete;
    ActivationFilter& operator=(const ActivationFilter&) = delete;

    void Report(bool active) {
        if (active == m_active) return;
        m_active = active;
        m_changed(active);
    }
    // The active window's leave call, the window staying active: the project is about to be
    // left (a new one, another opened, the program closed).
    void CommitIfActive() {
        if (m_active) m_changed(false);
    }
    static std::vector<ActivationFilter*>& Watched() {
        static std::vector<ActivationFilter*> watched;
        return watched;
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched != m_window) return false;
        // Seen before the window's own close handler, which lets its data go. A window closed
        // while another was active was left then, and is left again: nothing is to commit.
        if (event->type() == QEvent::Close) {
            m_active = false;
            m_changed(false);
        } else if (m_ownActivation && event->type() == QEvent::ActivationChange) {
            Report(m_window->isActiveWindow());
        }
        return false;
    }

private:
    QWidget* m_window;
    std::function<void(bool)> m_changed;
    bool m_ownActivation;
    bool m_active = false;
};

} // namespace

QString WindowStr(int id) { return FromCp1252(LoadStr(id)); }

namespace {
constexpr char kOffered[] = "vakChoiceOffered";
}

void ShowChoice(QCheckBox* box, bool offered, uint8_t chosen) {
    box->setProperty(kOffered, offered);
    box->setChecked(offered && chosen != 0);
}

uint8_t TakeChoice(const QCheckBox* box, uint8_t chosen) {
    if (box->isChecked()) return 1;
    return box->property(kOffered).toBool() ? 0 : chosen;
}

std::string EditText(const QLineEdit* edit) { return ToCp1252(edit->text()); }

QLineEdit* NewExitEdit(QObject* owner, std::function<void()> exit) {
    auto* edit = new QLineEdit;
    QObject::connect(edit, &QLineEdit::editingFinished, owner, std::move(exit));
    return edit;
}

void SetHelpContext(QWidget* window, int context) {
    // A window whose topic follows its state gets one F1 key, not one per change.
    const bool keyMade = window->property(kProperty).isValid();
    window->setProperty(kProperty, context);
    if (keyMade) return;
    auto* key = new QShortcut(QKeySequence::HelpContents, window);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, window, [window] {
        if (frmMain) frmMain->ShowHelp(HelpContextOf(window));
    });
}

int HelpContextOf(const QWidget* window) { return window->property(kProperty).toInt(); }

void FitToContents(PFormBase* form) {
    QWidget* frame = form->Frame();
    frame->setMinimumSize(0, 0);
    form->adjustSize();
    if (frame != form) frame->resize(frame->sizeHint());
    // Never squeezed below what its layout shows, where its controls would overlap: a window
    // larger than the area is kept with its corner in view instead.
    frame->setMinimumSize(frame->size());
}

void WatchActivation(PFormBase* form, std::function<void(bool)> changed) {
    auto* sub = qobject_cast<QMdiSubWindow*>(form->Frame());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    auto* filter = new ActivationFilter(form, std::move(changed), area == nullptr);
    if (!area) return;
    QObject::connect(area, &QMdiArea::subWindowActivated, filter,
                     [filter, sub](QMdiSubWindow* active) { filter->Report(active == sub); });
}

void CommitActiveWindows() {
    // A leave call may close a window or open a message box: the list is copied first.
    const std::vector<QPointer<ActivationFilter>> filters(ActivationFilter::Watched().begin(),
                                                          ActivationFilter::Watched().end());
    for (const QPointer<ActivationFilter>& f : filters)
        if (f) f->CommitIfActive();
}
