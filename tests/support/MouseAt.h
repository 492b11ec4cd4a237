#pragma once
// Mouse events sent to a window as the user's hand makes them: the button held down while
// pressed and moved, none held at the release.
#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

#include "drawings/F2dform.h"

// At a client point of the window.
inline void SendMouse(QWidget& w, QEvent::Type type, QPoint at,
                      Qt::MouseButton button = Qt::LeftButton,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const Qt::MouseButtons held = type == QEvent::MouseButtonRelease ? Qt::NoButton : button;
    QMouseEvent e(type, QPointF(at), w.mapToGlobal(QPointF(at)), button, held, mods);
    QCoreApplication::sendEvent(&w, &e);
}

// At a plan point of a drawing, with the left button.
inline void SendMouseAt(Tfrm2d& w, QEvent::Type type, IntPoint world,
                        Qt::KeyboardModifiers mods = Qt::NoModifier) {
    const IntPoint c = w.Drawing()->WorldToClient(world);
    SendMouse(w, type, QPoint(c.x, c.y), Qt::LeftButton, mods);
}
