#pragma once
// Watches the events the user-interface thread handles while a command's work runs: some are
// (the windows paint), and none while its OpenGL context has a display list open.
#include <EGL/egl.h>
#include <GL/gl.h>

#include <QCoreApplication>
#include <QEvent>
#include <QObject>

#include "platform/Pbusy.h"

class EventsDuringWork : public QObject {
public:
    EventsDuringWork() { QCoreApplication::instance()->installEventFilter(this); }
    ~EventsDuringWork() override { QCoreApplication::instance()->removeEventFilter(this); }
    int handled = 0, insideAList = 0;

protected:
    bool eventFilter(QObject*, QEvent*) override {
        if (!UiBusy()) return false;
        ++handled;
        if (eglGetCurrentContext() != EGL_NO_CONTEXT) {
            GLint list = 0;
            glGetIntegerv(GL_LIST_INDEX, &list);
            insideAList += list != 0;
        }
        return false;
    }
};

