#pragma once
// The main window's MDI area for the window tests: child windows open inside it, and it closes
// them all when it goes.
#include <QCoreApplication>
#include <QMdiArea>

#include "platform/Pform.h"

class MdiTestFrame {
public:
    MdiTestFrame() {
        m_area.resize(1000, 700);
        m_area.show();
        SetMdiFrame(&m_area);
    }
    ~MdiTestFrame() {
        CloseChildForms();
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        SetMdiFrame(nullptr);
    }
    MdiTestFrame(const MdiTestFrame&) = delete;
    MdiTestFrame& operator=(const MdiTestFrame&) = delete;

    QList<QMdiSubWindow*> subWindowList() const { return m_area.subWindowList(); }
    // The area child windows open in, as a main window of another size leaves it.
    void Resize(int width, int height) {
        m_area.resize(width, height);
        QCoreApplication::processEvents();
    }

private:
    QMdiArea m_area;
};
