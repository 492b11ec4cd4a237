#pragma once
// A close as the window manager gives it (its close button, Alt+F4), in window tests without a
// window manager: the event the widget gets is spontaneous, the program's own close is not.
#include <QCloseEvent>
#include <QCoreApplication>
#include <QWidget>
#include <QtTest/qtestspontaneevent.h>

inline bool CloseAsTheUser(QWidget* window) {
    QCloseEvent close;
    QSpontaneKeyEvent::setSpontaneous(&close);
    // As Qt's test library sends the user's keys: sendEvent would take the flag away.
    QCoreApplication::instance()->notify(window, &close);
    return close.isAccepted();
}
