#include "platform/Pbusy.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEvent>
#include <QEventLoop>
#include <QPointer>
#include <QThread>
#include <QTimer>
#include <QWidget>
#include <QWindow>
#include <atomic>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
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

// How often the user-interface thread takes what the work hands it.
constexpr int kHandIntervalMs = 5;

// What the work's threads hand the user-interface thread (the meter's captions and steps, the
// boxes), in the order handed. Handed under a lock of the standard library, which race
// detectors follow through, as they cannot Qt's own: the user-interface thread takes it at
// short intervals while the work runs, and from a queued call otherwise.
std::mutex handMutex;
std::condition_variable handTaken;
std::deque<std::function<void()>> handed;
std::atomic<bool> polling{false};

bool OnUi() { return !qApp || QThread::currentThread() == qApp->thread(); }

void RunHanded() {
    for (;;) {
        std::function<void()> f;
        {
            const std::lock_guard lock(handMutex);
            if (handed.empty()) return;
            f = std::move(handed.front());
            handed.pop_front();
        }
        f();
    }
}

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

void RunWaitingLater();

// What waited runs in the order it came, and may ask to wait no more. Should one of them
// throw, the rest run from the event loop and the failure goes on.
void RunWaiting() {
    auto pending = std::exchange(waiting, {});
    for (size_t i = 0; i < pending.size(); ++i) {
        auto& [context, f] = pending[i];
        if (!context) continue;
        try {
            f();
        } catch (...) {
            waiting.insert(waiting.begin(), std::make_move_iterator(pending.begin() + i + 1),
                           std::make_move_iterator(pending.end()));
            RunWaitingLater();
            throw;
        }
    }
}

// What waited runs once the event loop comes back, after the box that tells a failure; work
// begun meanwhile runs it at its own end.
void RunWaitingLater() {
    if (!qApp || waiting.empty()) return;
    QMetaObject::invokeMethod(
        qApp,
        [] {
            if (!busy) RunWaiting();
        },
        Qt::QueuedConnection);
}

// The end of a command's work: what waited runs, or, when the work failed, the failure goes on
// first (to be told) and what waited runs afterwards.
void Finish(const std::exception_ptr& failure) {
    if (!failure) {
        RunWaiting();
        return;
    }
    RunWaitingLater();
    std::rethrow_exception(failure);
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
        std::atomic<bool> over{false};
        QTimer take;
        take.setInterval(kHandIntervalMs);
        QObject::connect(&take, &QTimer::timeout, &loop, [&loop, &over] {
            RunHanded();
            if (over) loop.quit();
        });
        take.start();
        polling = true;
        std::thread worker([&] {
            try {
                work();
            } catch (...) {
                failure = std::current_exception();
            }
            over = true;
        });
        loop.exec();
        worker.join();
        polling = false;
        // What the work handed last, its meter closed as a rule.
        RunHanded();
    }
    Finish(failure);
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
    Finish(failure);
}

bool KeepUiPainting() {
    if (!busyHere || !OnUi() || sincePainted.elapsed() < kPaintIntervalMs) return false;
    // The input comes too, to be dropped: left waiting it would be replayed after the work.
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    sincePainted.start();
    return true;
}

void OnUiThread(std::function<void()> f) {
    if (OnUi()) {
        f();
        return;
    }
    {
        const std::lock_guard lock(handMutex);
        handed.push_back(std::move(f));
    }
    if (!polling) QMetaObject::invokeMethod(qApp, [] { RunHanded(); }, Qt::QueuedConnection);
}

void OnUiThreadAndWait(const std::function<void()>& f) {
    if (OnUi()) {
        f();
        return;
    }
    bool done = false;
    std::exception_ptr failure;
    OnUiThread([&] {
        try {
            f();
        } catch (...) {
            failure = std::current_exception();
        }
        const std::lock_guard lock(handMutex);
        done = true;
        handTaken.notify_all();
    });
    std::unique_lock lock(handMutex);
    handTaken.wait(lock, [&done] { return done; });
    lock.unlock();
    if (failure) std::rethrow_exception(failure);
}
