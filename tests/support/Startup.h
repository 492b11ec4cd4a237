#pragma once
// The start-up of the program in window tests: the command line's project is opened once the
// main window is on the screen, after StartProgram has returned.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include "shell/FormMain.h"

// Runs the event loop until the main window is on the screen with the command line's project
// opened or refused; false when that takes more than half a minute (a loaded machine).
inline bool WaitForStartup() {
    QElapsedTimer waited;
    waited.start();
    while (frmMain && !frmMain->StartupDone() && waited.elapsed() < 30000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    return frmMain && frmMain->StartupDone();
}

// The program as installed in bin/ of a folder of the test's own, its INI file beside it there,
// started without the splash.
inline StartupOptions ProgramIn(const QTemporaryDir& folder) {
    QDir(folder.path()).mkpath("bin");
    StartupOptions options;
    options.programPath = folder.path().toStdString() + "/bin/vak";
    options.showSplash = false;
    return options;
}
