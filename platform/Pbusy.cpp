#include "platform/Pbusy.h"

#include <QApplication>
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

bool busy = false;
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
protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (!IsUserAction(event->type())) return false;
        QWidget* modal = QApplication::activeModalWidget();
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
};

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
    InputBlocker blocker;
    qApp->installEventFilter(&blocker);
    busy = true;
    QEventLoop loop;
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        QMetaObject::invokeMethod(&loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    loop.exec();
    worker.join();
    busy = false;
    qApp->removeEventFilter(&blocker);
    // What waited runs in the order it came, and may ask to wait no more.
    auto pending = std::exchange(waiting, {});
    for (auto& [context, f] : pending)
        if (context) f();
    if (failure) std::rethrow_exception(failure);
}

void OnUiThread(std::function<void()> f) {
    if (OnUi()) f();
    else QMetaObject::invokeMethod(qApp, std::move(f), Qt::QueuedConnection);
}

void OnUiThreadAndWait(const std::function<void()>& f) {
    if (OnUi()) f();
    else QMetaObject::invokeMethod(qApp, f, Qt::BlockingQueuedConnection);
}
