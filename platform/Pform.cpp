#include "platform/Pform.h"

#include <QBoxLayout>
#include <QCloseEvent>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QScopedValueRollback>
#include <QScreen>
#include <QShortcut>
#include <QTimer>
#include <QWindow>
#include <algorithm>
#include <utility>
#include <vector>

#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "shell/Unflux.h"

namespace {

QPointer<QMdiArea> mdiFrame;

// Keeps a window in view whenever its frame is shown or resized, and lets a maximised child
// window fill the whole area whatever size limits its contents set.
class ViewKeeper : public QObject {
public:
    ViewKeeper(PFormBase* form, QWidget* frame) : QObject(form), m_form(form), m_frame(frame) {
        frame->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        switch (event->type()) {
        case QEvent::Show:
            if (m_frame->isWindow()) m_form->KeepTitleWhole();
            m_form->KeepInView();
            // The MDI area and the window system may still place the window after it shows.
            QMetaObject::invokeMethod(
                this, [form = m_form] { form->KeepInView(); }, Qt::QueuedConnection);
            break;
        case QEvent::Resize: m_form->KeepInView(); break;
        case QEvent::WindowTitleChange:
            // Once the window has done with the new title: it may size itself to it (the meter).
            if (m_frame->isWindow() && m_frame->isVisible())
                QMetaObject::invokeMethod(
                    this, [form = m_form] { form->KeepTitleWhole(); }, Qt::QueuedConnection);
            break;
        case QEvent::WindowStateChange:
            if (!m_frame->isWindow()) FollowMaximised();
            break;
        default: break;
        }
        return false;
    }

private:
    void FollowMaximised() {
        const bool maximised = m_frame->isMaximized();
        if (maximised == m_limitsLifted) return;
        m_limitsLifted = maximised;
        if (!maximised) {
            // After the sub-window has put its own normal geometry back.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    if (m_limitsLifted) return;
                    m_frame->setMinimumSize(m_min);
                    m_frame->setMaximumSize(m_max);
                },
                Qt::QueuedConnection);
            return;
        }
        m_min = m_frame->minimumSize();
        m_max = m_frame->maximumSize();
        // Before the sub-window takes the whole area, which it is about to do.
        m_frame->setMinimumSize(0, 0);
        m_frame->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    }

    PFormBase* m_form;
    QWidget* m_frame;
    bool m_limitsLifted = false;
    QSize m_min, m_max;
};

} // namespace

void SetMdiFrame(QMdiArea* frame) { mdiFrame = frame; }

QMdiArea* MdiFrame() { return mdiFrame; }

PFormBase::PFormBase(PFormStyle style) : m_style(style) {
    QMdiArea* frame = MdiFrame();
    if (style == PFormStyle::MdiChild && frame) {
        QMdiSubWindow* sub = frame->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_sub = sub;
        // A maximised sub-window paints no frame: the window fills its own background, so that
        // the windows behind it never show through.
        setAutoFillBackground(true);
        new ViewKeeper(this, sub);
        // Ctrl+F4 closes the child window it is typed in, whatever has the focus there (the 3D
        // view's panel takes none). The frame's own close gives the key up: two shortcuts on
        // one key would each leave it to the other.
        const QKeySequence closeKey(Qt::CTRL | Qt::Key_F4);
        if (QMenu* menu = sub->systemMenu())
            for (QAction* action : menu->actions()) {
                QList<QKeySequence> keys = action->shortcuts();
                if (keys.removeAll(closeKey) > 0) action->setShortcuts(keys);
            }
        auto* close = new QShortcut(closeKey, sub);
        close->setContext(Qt::WidgetWithChildrenShortcut);
        QObject::connect(close, &QShortcut::activated, this, [this] { CloseNow(); });
        return;
    }
    if (style == PFormStyle::ToolWindow) {
        // Owned by the main window, so that it stays above it and goes with it.
        QWidget* owner = frame ? frame->window() : nullptr;
        setParent(owner, owner ? Qt::Tool : Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    setAttribute(Qt::WA_DeleteOnClose);
    new ViewKeeper(this, this);
}

PFormBase::~PFormBase() {
    // The window's own part is gone: what its widgets do as they are torn down (an edit's exit
    // on the focus it loses, the deactivation a watcher of the window reports) must not call
    // into it. The watchers go first, and the widgets' signals to the window are cut.
    const std::vector<QPointer<QObject>> kids(children().begin(), children().end());
    for (const QPointer<QObject>& kid : kids)
        if (kid && !kid->isWidgetType() && !qobject_cast<QLayout*>(kid.data())) delete kid.data();
    for (QObject* child : findChildren<QObject*>())
        QObject::disconnect(child, nullptr, this, nullptr);
    ClearGlobal();
    // A window deleted directly leaves no empty frame behind.
    if (m_sub) m_sub->deleteLater();
}

void PFormBase::ShowForm() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data())) {
        sub->show();
        show();
        if (QMdiArea* frame = sub->mdiArea()) frame->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

void PFormBase::SetCloseOnlyFrame() {
    QWidget* frame = Frame();
    Qt::WindowFlags flags = frame->windowFlags() | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    frame->setWindowFlags(flags & ~Qt::WindowMinMaxButtonsHint);
    CloseOnEscape();
}

void PFormBase::CloseOnEscape() {
    if (m_escapeCloses) return;
    m_escapeCloses = true;
    auto* key = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    key->setContext(Qt::WidgetWithChildrenShortcut);
    QObject::connect(key, &QShortcut::activated, this, [this] { CloseNow(); });
}

QWidget* PFormBase::Frame() { return m_sub ? m_sub.data() : this; }

QRect PFormBase::VisibleArea() const {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data()))
        if (QMdiArea* area = sub->mdiArea()) return area->viewport()->rect();
    QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen();
    const QRect free = screen ? screen->availableGeometry() : QRect();
    QMdiArea* area = MdiFrame();
    if (!area || !area->isVisible()) return free;
    QWidget* viewport = area->viewport();
    const QRect place(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
    return free.isEmpty() ? place : place.intersected(free);
}

void PFormBase::KeepInView() {
    QWidget* frame = Frame();
    if (m_placing || !frame->isVisible() || (frame->windowState() & ~Qt::WindowActive) != 0)
        return;
    const QRect area = VisibleArea();
    if (area.isEmpty()) return;
    // A window of its own is placed by its outer frame, title bar included. Until the window
    // manager has framed it the frame is not known, and room is kept for a title bar and
    // borders, a window too tall for them made shorter: the manager then puts them around the
    // window, inside the area.
    QRect outer = frame->isWindow() ? frame->frameGeometry() : frame->geometry();
    QMargins assumed;
    if (frame->isWindow() && outer == frame->geometry()) {
        assumed = QMargins(4, 30, 4, 4);
        outer = outer.marginsAdded(assumed);
    }
    if (area.contains(outer)) return;
    m_placing = true;
    const QSize decoration = outer.size() - frame->size();
    const QRect fitted = ClampToArea(outer, area);
    if (fitted.size() != outer.size()) frame->resize(fitted.size() - decoration);
    // A window that cannot shrink enough shows its top left corner, title bar and all.
    const QRect placed = ClampToArea(QRect(fitted.topLeft(), frame->size() + decoration), area);
    frame->move(placed.topLeft() + QPoint(assumed.left(), assumed.top()));
    m_placing = false;
}

int TitleBarWidth(const QWidget& window, const QString& title) {
    // Room in a title bar besides its text: the icon, the buttons and the borders.
    constexpr int kTitleAllowance = 110;
    QFont bold = window.font();
    bold.setBold(true);
    const QFontMetrics metrics(bold);
    const QString name = QGuiApplication::applicationDisplayName();
    const int suffix = name.isEmpty() || title.endsWith(name)
                           ? 0
                           : metrics.horizontalAdvance(QStringLiteral(" \u2014 ") + name);
    return metrics.horizontalAdvance(title) + suffix + kTitleAllowance;
}

void PFormBase::KeepTitleWhole() {
    if (m_sub || windowTitle().isEmpty()) return;
    const int need = TitleBarWidth(*this, windowTitle());
    if (width() >= need) return;
    QLayout* contents = layout();
    auto* column = qobject_cast<QBoxLayout*>(contents);
    if (column && (column->direction() == QBoxLayout::TopToBottom ||
                   column->direction() == QBoxLayout::BottomToTop)) {
        // A column of controls, sized to them: the title is one more thing it holds.
        const QMargins m = column->contentsMargins();
        column->addStrut(need - m.left() - m.right());
        column->activate();
        return;
    }
    if (contents && contents->sizeConstraint() == QLayout::SetFixedSize)
        contents->setSizeConstraint(QLayout::SetMinimumSize);
    setMinimumWidth(need);
    resize(need, height());
}

void PFormBase::ServiceRequest() {
    int request = FormRequestCode(Form().tag);
    // The request being carried out is still pending until it is done: serviced again from
    // the event loop its work runs, it would be carried out twice, one inside the other.
    if (request == rqNone || m_servicing) return;
    // A window reloads from the model once the command's work no longer changes it.
    if (UiBusy()) {
        WhenIdle(this, [this] { ServiceRequest(); });
        return;
    }
    {
        const QScopedValueRollback servicing(m_servicing, true);
        m_postedDuringWork = false;
        OnRequest(request);
    }
    // A request posted while the long work of this one ran is still to be carried out.
    if (std::exchange(m_postedDuringWork, false)) {
        ScheduleRequest();
        return;
    }
    PostFormRequest(&Form(), rqNone);
}

void PFormBase::OnRequest(int request) {
    if (request == rqClose) CloseNow();
    else update();
}

void PFormBase::ScheduleRequest() {
    if (m_servicing && UiBusy()) m_postedDuringWork = true;
    update();
    if (m_requestQueued) return;
    m_requestQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_requestQueued = false;
            ServiceRequest();
        },
        Qt::QueuedConnection);
}

void PFormBase::CloseNow() {
    if (m_sub) m_sub->close();
    else close();
}

void PFormBase::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    OnClose();
    ClearGlobal();
    event->accept();
}

void PFormBase::ClearGlobal() {
    if (m_clearGlobal) m_clearGlobal();
    m_clearGlobal = nullptr;
}

PFormBase* FormWidget(FormHandle* form) { return dynamic_cast<PFormBase*>(form); }

void BringToFront(FormHandle* form) {
    if (PFormBase* w = FormWidget(form)) w->ShowForm();
}

namespace {

template <class F> void ForChildrenFromLast(F f) {
    QMdiArea* frame = MdiFrame();
    if (!frame) return;
    const QList<QMdiSubWindow*> subs = frame->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) f(*it);
}

} // namespace

void ServiceChildRequests() {
    ForChildrenFromLast([](QMdiSubWindow* sub) {
        if (auto* w = dynamic_cast<PFormBase*>(sub->widget())) w->ServiceRequest();
    });
}

void CloseChildForms() {
    ForChildrenFromLast([](QMdiSubWindow* sub) { sub->close(); });
}

std::vector<QWidget*> ShownChildFrames() {
    std::vector<QWidget*> shown;
    if (QMdiArea* frame = MdiFrame())
        for (QMdiSubWindow* sub : frame->subWindowList(QMdiArea::CreationOrder))
            if (sub->isVisible()) shown.push_back(sub);
    return shown;
}

void PlaceNewChildrenApart(const std::vector<QWidget*>& before) {
    QMdiArea* frame = MdiFrame();
    if (!frame) return;
    const QRect area = frame->viewport()->rect();
    std::vector<QRect> placed;
    for (QMdiSubWindow* sub : frame->subWindowList(QMdiArea::CreationOrder)) {
        if (!sub->isVisible() || std::find(before.begin(), before.end(), sub) != before.end())
            continue;
        if (sub->windowState() & (Qt::WindowMaximized | Qt::WindowMinimized)) continue;
        std::optional<QPoint> at;
        if (placed.empty()) at = sub->pos();
        else at = FreePlace(sub->size(), placed, area);
        if (!at) {
            // Cascaded: each one's title bar shows below the one before.
            const int step = sub->widget() ? sub->height() - sub->widget()->height() : 24;
            at = ClampToArea(QRect(placed.back().topLeft() + QPoint(step, step), sub->size()), area)
                     .topLeft();
        }
        sub->move(*at);
        placed.push_back(sub->geometry());
    }
}

namespace {

// Waits for the first expose of a window; the call runs after the paint that expose starts.
class ExposeWatcher : public QObject {
public:
    ExposeWatcher(QWidget* widget, std::function<void()> fn)
        : QObject(widget), m_fn(std::move(fn)) {
        QWidget* top = widget->window();
        top->winId();
        m_window = top->windowHandle();
        if (m_window && !m_window->isExposed()) {
            m_window->installEventFilter(this);
            QTimer::singleShot(kLongestWait, this, [this] { Run(); });
        } else {
            QTimer::singleShot(0, this, [this] { Run(); });
        }
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == m_window && event->type() == QEvent::Expose && m_window->isExposed())
            QTimer::singleShot(0, this, [this] { Run(); });
        return false;
    }

private:
    static constexpr int kLongestWait = 3000;
    void Run() {
        if (m_done) return;
        m_done = true;
        if (m_window) m_window->removeEventFilter(this);
        // The call may close the window and this with it.
        auto fn = std::move(m_fn);
        deleteLater();
        fn();
    }
    std::function<void()> m_fn;
    QPointer<QWindow> m_window;
    bool m_done = false;
};

} // namespace

void WhenOnScreen(QWidget* widget, std::function<void()> fn) {
    if (widget) new ExposeWatcher(widget, std::move(fn));
}
