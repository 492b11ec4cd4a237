#include "platform/Pbusy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <exception>
#include <thread>
#include <utility>
#include <vector>

namespace {

constexpr char kLive[] = "vakLiveWhileBusy";

// Paints at least this often while work runs on the user-interface thread.
constexpr qint64 kPaintIntervalMs = 40;

bool busy = false;
// Set while the work runs on the user-interface thread, which paints when the work lets it.
bool busyHere = false;
QElapsedTimer sincePainted;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

bool OnUi() { return !qApp || QThread::currentThread() == qApp->thread(); }

// What the user does to a window: the input itself, and what it makes the window system do.
bool IsUserAction(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::NonClientAreaMouseButtonPress:
    case QEvent::NonClientAreaMouseButtonRelease:
    case QEvent::NonClientAreaMouseButtonDblClick:
    case QEvent::NonClientAreaMouseMove:
    case QEvent::Wheel:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::ContextMenu:
    case QEvent::ToolTip:
    case QEvent::WhatsThis:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TouchCancel:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
    case QEvent::Close:
    case QEvent::FocusIn:
    case QEvent::FocusOut:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange: return true;
    default: return false;
    }
}

// The top-level widget an event goes to, through its window-system window.
QWidget* WindowOf(QObject* target) {
    if (auto* w = qobject_cast<QWidget*>(target)) return w->window();
    if (auto* handle = qobject_cast<QWindow*>(target))
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->windowHandle() == handle) return top;
    return nullptr;
}

class InputBlocker : public QObject {
public:
    // A window already modal when the work began (the preview that started it) takes no input.
    InputBlocker() : m_modalBefore(QApplication::activeModalWidget()) {}

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!IsUserAction(event->type())) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == m_modalBefore) modal = nullptr;
        QWidget* window = WindowOf(target);
        if (!window) {
            // A key shortcut goes to its action, which no window owns here.
            return event->type() == QEvent::Shortcut && !modal;
        }
        if (window->property(kLive).toBool()) return false;
        // A box the work asks a question in answers as ever.
        if (modal && (window == modal || modal->isAncestorOf(window))) return false;
        return true;
    }

private:
    QPointer<QWidget> m_modalBefore;
};

// While it lives the program is busy with a command's work: user input is dropped.
class BusyScope {
public:
    BusyScope() {
        qApp->installEventFilter(&m_blocker);
        busy = true;
    }
    ~BusyScope() {
        // What the user did in the work's last moments may wait still in the window system's
        // queue: read now, it is dropped, not replayed once the work is over.
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        busy = false;
        qApp->removeEventFilter(&m_blocker);
    }
    BusyScope(const BusyScope&) = delete;
    BusyScope& operator=(const BusyScope&) = delete;

private:
    InputBlocker m_blocker;
};

// What waited runs in the order it came, and may ask to wait no more.
void RunWaiting() {
    auto pending = std::exchange(waiting, {});
    for (auto& [context, f] : pending)
        if (context) f();
}

} // namespace

bool UiBusy() { return busy; }

void StayLiveWhileBusy(QWidget* window) { window->setProperty(kLive, true); }

void WhenIdle(QObject* context, std::function<void()> f) {
    if (!busy) {
        f();
        return;
    }
    waiting.emplace_back(context, std::move(f));
}

void RunWhileUiPaints(const std::function<void()>& work) {
    if (busy || !qApp) {
        work();
        return;
    }
    std::exception_ptr failure;
    {
        BusyScope scope;
        QEventLoop loop;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            QMetaObject::invokeMethod(
                &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
        });
        loop.exec();
        worker.join();
    }
    RunWaiting();
    if (failure) std::rethrow_exception(failure);
}

void RunHereWhileUiPaints(const std::function<void()>& work) {
    if (busy || !qApp || !OnUi()) {
        work();
        return;
    }
    std::exception_ptr failure;
    {
        BusyScope scope;
        busyHere = true;
        sincePainted.start();
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        busyHere = false;
    }
    RunWaiting();
    if (failure) std::rethrow_exception(failure);
}

bool KeepUiPainting() {
    if (!busyHere || !OnUi() || sincePainted.elapsed() < kPaintIntervalMs) return false;
    // The input comes too, to be dropped: left waiting it would be replayed after the work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePainted.start();
    return true;
}

void OnUiThread(std::function<void()> f) {
    if (OnUi()) f();
    else QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

void OnUiThreadAndWait(const std::function<void()>& f) {
    if (OnUi()) f();
    else QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}
