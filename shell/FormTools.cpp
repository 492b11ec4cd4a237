#include "shell/FormTools.h"

#include <QEvent>
#include <QKeySequence>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QShortcut>
#include <QVariant>

#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"

namespace {

constexpr char kProperty[] = "helpContext";

// Follows the activation of a window of its own through its activation-change events.
class ActivationFilter : public QObject {
public:
    ActivationFilter(QWidget* window, std::function<void(bool)> changed)
        : QObject(window), m_window(window), m_changed(std::move(changed)) {}

    void Report(bool active) {
        if (active == m_active) return;
        m_active = active;
        m_changed(active);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::ActivationChange)
            Report(m_window->isActiveWindow());
        return false;
    }

private:
    QWidget* m_window;
    std::function<void(bool)> m_changed;
    bool m_active = false;
};

} // namespace

QString WindowStr(int id) { return FromCp1252(LoadStr(id)); }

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
    auto* filter = new ActivationFilter(form, std::move(changed));
    auto* sub = qobject_cast<QMdiSubWindow*>(form->Frame());
    QMdiArea* area = sub ? sub->mdiArea() : nullptr;
    if (!area) {
        form->installEventFilter(filter);
        return;
    }
    QObject::connect(area, &QMdiArea::subWindowActivated, filter,
                     [filter, sub](QMdiSubWindow* active) { filter->Report(active == sub); });
}
