#include "platform/Pbusy.h"

#include <QApplication>
#include <QEvent>
#include <QEventLoop>
#include <QFocusEvent>
#include <QPointer>
#include <QThread>
#include <QWidget>
#include <QWindow>
#include <condition_variable>
#include <deque>
#include <exception>
#include <iterator>
#include <mutex>
#include <thread>
#include <utility>
#include <vector>

#include "platform/Pdialogs.h"
#include "platform/Pqt.h"

namespace {

constexpr char kLive[] = "vakLiveWhileBusy";
constexpr char kTakesClose[] = "vakTakesCloseWhileBusy";

bool busy = false;
std::vector<std::pair<QPointer<QObject>, std::function<void()>>> waiting;

// What the work's threads hand the user-interface thread (the meter's captions and steps, the
// boxes), in the order handed, under a lock of the standard library, which race detectors
// follow through as they cannot Qt's own. A queued call wakes the user-interface thread when
// there is something to take; wakePosted (under the lock) says one is on its way.
std::mutex handMutex;
std::condition_variable handTaken;
std::deque<std::function<void()>> handed;
bool wakePosted = false;
// What a handed call threw (user-interface thread only): the running work's failure.
std::exception_ptr handFailure;

bool OnUi() { return !qApp || QThread::currentThread() == qApp->thread(); }

void RunHanded();

// With handMutex held: wakes the user-interface thread unless a wake-up is on its way.
void WakeLocked() {
    if (wakePosted) return;
    wakePosted = true;
    QMetaObject::invokeMethod(qApp, [] { RunHanded(); }, Qt::QueuedConnection);
}

void TellFailure(const std::exception_ptr& failure) {
    std::string text;
    try {
        std::rethrow_exception(failure);
    } catch (const std::exception& e) {
        text = e.what();
    } catch (...) {
    }
    MessageOk(ToCp1252(QGuiApplication::applicationDisplayName()), text, Host::Icon::Error);
}

void RunHanded() {
    {
        const std::lock_guard lock(handMutex);
        wakePosted = false;
    }
    for (;;) {
        std::function<void()> f;
        {
            const std::lock_guard lock(handMutex);
            if (handed.empty()) break;
            f = std::move(handed.front());
            handed.pop_front();
            // Should f wait in an event loop of its own (a box), what follows is taken there.
            if (!handed.empty()) WakeLocked();
        }
        try {
            f();
        } catch (...) {
            // Not into Qt's event loop: the work's failure, or told now when no work runs.
            if (busy) {
                if (!handFailure) handFailure = std::current_exception();
            } else {
                TellFailure(std::current_exception());
            }
        }
    }
}

// Whether the event is the user's doing: input, or what the user asks of the window manager
// (a close, an activation, the focus moved by a click, a key or another window). The
// program's own closes and focus moves are not.
bool IsUserAction(const QEvent* event) {
    switch (event->type()) {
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
    case QEvent::Drop: return true;
    case QEvent::Close:
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
    case QEvent::ActivationChange: return event->spontaneous();
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return static_cast<const QFocusEvent*>(event)->reason() != Qt::OtherFocusReason;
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
        if (!IsUserAction(event)) return false;
        QWidget* modal = QApplication::activeModalWidget();
        if (modal == m_modalBefore) modal = nullptr;
        QWidget* window = WindowOf(target);
        if (!window) {
            // A key shortcut goes to its action, which no window owns here.
            if (event->type() != QEvent::Shortcut || modal) return false;
            event->ignore();
            return true;
        }
        if (window->property(kLive).toBool()) return false;
        if (event->type() == QEvent::Close) {
            // A window's close comes to its window-system window first, the user's and the
            // program's alike (QWidget::close goes through QWindow::close), and then to the
            // widget, as the one or the other: it is told apart there.
            if (!qobject_cast<QWidget*>(target) || window->property(kTakesClose).toBool())
                return false;
        }
        // A box the work asks a question in answers as ever.
        if (modal && (window == modal || modal->isAncestorOf(window))) return false;
        // Refused, not taken: a close the widget did not see leaves it open.
        event->ignore();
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

void TakeClosesWhileBusy(QWidget* window) { window->setProperty(kTakesClose, true); }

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
        std::thread worker;
        try {
            worker = std::thread([&] {
                try {
                    work();
                } catch (...) {
                    failure = std::current_exception();
                }
                // After every call the work handed, which the user-interface thread takes in
                // order.
                OnUiThread([&loop] { loop.quit(); });
            });
        } catch (...) {
            // No thread for the work: nothing was handed, nothing waits for it.
            failure = std::current_exception();
        }
        if (worker.joinable()) {
            loop.exec();
            worker.join();
        }
        if (!failure) failure = std::exchange(handFailure, nullptr);
        handFailure = nullptr;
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
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
    }
    Finish(failure);
}

void OnUiThread(std::function<void()> f) {
    if (OnUi()) {
        f();
        return;
    }
    const std::lock_guard lock(handMutex);
    handed.push_back(std::move(f));
    WakeLocked();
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
