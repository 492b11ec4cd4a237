#pragma once
// The one application object of a window-test binary, and scripted answers for its modal boxes
// and file dialogs, which would otherwise wait for a user.
#include <QAbstractEventDispatcher>
#include <QApplication>
#include <QElapsedTimer>
#include <QLocale>
#include <QStandardPaths>
#include <deque>
#include <string>
#include <vector>

#include "platform/Pdialogs.h"
#include "resources/Cp1252.h"

inline QApplication& TestApp() {
    static int argc = 1;
    static char name[] = "test_ui";
    static char* argv[] = {name, nullptr};
    static QApplication* app = [] {
        // Keeps the tests out of the user's own configuration folder.
        QStandardPaths::setTestModeEnabled(true);
        auto* created = new QApplication(argc, argv);
        // Numbers read the same whatever locale the tests are started under; a test of the
        // user's locale sets its own.
        QLocale::setDefault(QLocale::c());
        return created;
    }();
    return *app;
}

// Lets the windows show and paint, as the message loop would between two user actions: for ms
// at least, and then until a turn of the loop finds nothing left to do, so that what the events
// post in their turn (a window placed once shown, a request run once posted) is run through on
// a slow build as on a fast one. A program timer that is not due yet is not waited for: that
// wait is SettleUntil's.
inline void Settle(int ms) {
    QElapsedTimer t;
    t.start();
    for (bool idle = false; !idle || t.elapsed() < ms;) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QAbstractEventDispatcher* loop = QAbstractEventDispatcher::instance();
        idle = !loop || !loop->processEvents(QEventLoop::AllEvents);
        // Something that posts without end (a hang) leaves the wait all the same.
        if (t.elapsed() >= ms + 30000) break;
    }
}

// Lets the windows run until done() holds, or for at most limitMs (a loaded machine); whether
// it holds. The wait for something the window system does in its own time.
template <class Done> bool SettleUntil(Done done, int limitMs = 30000) {
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() >= limitMs) return false;
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return true;
}

// Records every box as "caption|text" (UTF-8) and answers from a queue; an empty queue answers
// Cancel, No or OK. File dialogs are recorded and cancelled unless a file name is queued.
class ScriptedDialogs {
public:
    ScriptedDialogs() {
        SetMessageResponder([this](const PMessage& m) {
            boxes.push_back(Cp1252ToUtf8(m.caption) + "|" + Cp1252ToUtf8(m.text));
            if (!answers.empty()) {
                PAnswer a = answers.front();
                answers.pop_front();
                return a;
            }
            switch (m.buttons) {
            case PButtons::Ok: return PAnswer::Ok;
            case PButtons::YesNo: return PAnswer::No;
            case PButtons::YesNoCancel: break;
            }
            return PAnswer::Cancel;
        });
        SetFileDialogResponder([this](PFileDialog& d) {
            dialogs.push_back(d);
            if (files.empty()) return false;
            d.fileName = files.front().first;
            d.filterIndex = files.front().second;
            files.pop_front();
            return true;
        });
    }
    ~ScriptedDialogs() {
        SetMessageResponder({});
        SetFileDialogResponder({});
    }
    ScriptedDialogs(const ScriptedDialogs&) = delete;
    ScriptedDialogs& operator=(const ScriptedDialogs&) = delete;

    std::deque<PAnswer> answers;
    std::deque<std::pair<std::string, int>> files;
    std::vector<std::string> boxes;
    std::vector<PFileDialog> dialogs;
};
