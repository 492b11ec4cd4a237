#include "shell/FormTools.h"

#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPointer>
#include <QVariant>
#include <vector>

#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"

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

void SetGuideTopic(QWidget* window, GuideTopic topic) {
    window->setProperty(kProperty, static_cast<int>(topic));
}

GuideTopic GuideTopicOf(const QWidget* window) {
    return static_cast<GuideTopic>(window->property(kProperty).toInt());
}

GuideTopic GuideTopicAt(const QWidget* widget) {
    const QMdiArea* frame = MdiFrame();
    for (const QWidget* at = widget; at; at = at->parentWidget()) {
        if (at->property(kProperty).isValid()) return GuideTopicOf(at);
        // A window of the program that names no section (the about box).
        if (dynamic_cast<const PFormBase*>(at)) return GuideTopic::None;
        if (frame && at == frame->window()) {
            // A drawing or the 3D view takes no focus: the key comes to the main window.
            const QMdiSubWindow* active = frame->activeSubWindow();
            if (!active) return GuideTopic::MainWindow;
            return active->widget() ? GuideTopicOf(active->widget()) : GuideTopic::None;
        }
        if (at->isWindow()) break;
    }
    return GuideTopic::None;
}

namespace {

// F1 in whatever window, a modal one included, where a shortcut of the main window would be
// shut out; seen before the widget, which gives F1 no other use.
class HelpKey : public QObject {
public:
    HelpKey(QObject* owner, std::function<void(GuideTopic)> open)
        : QObject(owner), m_open(std::move(open)) {
        qApp->installEventFilter(this);
    }
    ~HelpKey() override { qApp->removeEventFilter(this); }
    HelpKey(const HelpKey&) = delete;
    HelpKey& operator=(const HelpKey&) = delete;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) return false;
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() != Qt::Key_F1 || (key->modifiers() & ~Qt::KeypadModifier) != 0) return false;
        // The window system's window hands the key on to its focus widget, which tells the
        // window it was pressed in.
        auto* widget = qobject_cast<QWidget*>(watched);
        if (!widget) return false;
        key->accept();
        // A held key opens the page once.
        if (!key->isAutoRepeat()) m_open(GuideTopicAt(widget));
        return true;
    }

private:
    std::function<void(GuideTopic)> m_open;
};

} // namespace

void AnswerHelpKey(QObject* owner, std::function<void(GuideTopic)> open) {
    new HelpKey(owner, std::move(open));
}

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
