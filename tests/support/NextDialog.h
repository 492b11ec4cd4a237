#pragma once
// The next dialog of a kind that the program shows, acted on as a user would once it is on the
// screen: from the dialog's own event loop, however late it comes. A dialog looked for by time
// could come after the look had given up, and then wait for a user until the test's time limit.
// It is acted on once; one never shown is acted on never, and the test finds it not seen.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <functional>
#include <utility>

template <class Dialog> class NextDialog : public QObject {
public:
    explicit NextDialog(std::function<void(Dialog*)> act) : m_act(std::move(act)) {
        QCoreApplication::instance()->installEventFilter(this);
    }
    ~NextDialog() override { QCoreApplication::instance()->removeEventFilter(this); }
    NextDialog(const NextDialog&) = delete;
    NextDialog& operator=(const NextDialog&) = delete;

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Show) return false;
        auto* dialog = qobject_cast<Dialog*>(target);
        if (!dialog) return false;
        QCoreApplication::instance()->removeEventFilter(this);
        // Shown by its exec, whose loop begins after the show: the act runs there.
        QTimer::singleShot(0, dialog, [act = m_act, dialog] { act(dialog); });
        return false;
    }

private:
    std::function<void(Dialog*)> m_act;
};
