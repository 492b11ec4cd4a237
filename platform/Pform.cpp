#include "platform/Pform.h"

#include <QCloseEvent>
#include <QMdiArea>
#include <QMdiSubWindow>

#include "shell/Unflux.h"

namespace {

QPointer<QMdiArea> mdiFrame;

} // namespace

void SetMdiFrame(QMdiArea* frame) { mdiFrame = frame; }

QMdiArea* MdiFrame() { return mdiFrame; }

PFormBase::PFormBase(PFormStyle style) : m_style(style) {
    QMdiArea* frame = MdiFrame();
    if (style == PFormStyle::MdiChild && frame) {
        QMdiSubWindow* sub = frame->addSubWindow(this);
        sub->setAttribute(Qt::WA_DeleteOnClose);
        m_sub = sub;
        return;
    }
    if (style == PFormStyle::ToolWindow) {
        // Owned by the main window, so that it stays above it and goes with it.
        QWidget* owner = frame ? frame->window() : nullptr;
        setParent(owner, owner ? Qt::Tool : Qt::Tool | Qt::WindowStaysOnTopHint);
    }
    setAttribute(Qt::WA_DeleteOnClose);
}

PFormBase::~PFormBase() {
    ClearGlobal();
    // A window deleted directly leaves no empty frame behind.
    if (m_sub) m_sub->deleteLater();
}

void PFormBase::ShowForm() {
    if (auto* sub = qobject_cast<QMdiSubWindow*>(m_sub.data())) {
        sub->show();
        show();
        if (QMdiArea* frame = sub->mdiArea()) frame->setActiveSubWindow(sub);
        sub->raise();
        return;
    }
    show();
    raise();
    activateWindow();
}

void PFormBase::SetCloseOnlyFrame() {
    QWidget* frame = Frame();
    Qt::WindowFlags flags = frame->windowFlags() | Qt::CustomizeWindowHint |
                            Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                            Qt::WindowCloseButtonHint;
    frame->setWindowFlags(flags & ~Qt::WindowMinMaxButtonsHint);
}

QWidget* PFormBase::Frame() { return m_sub ? m_sub.data() : this; }

void PFormBase::ServiceRequest() {
    int request = FormRequestCode(Form().tag);
    if (request == rqNone) return;
    OnRequest(request);
    PostFormRequest(&Form(), rqNone);
}

void PFormBase::OnRequest(int request) {
    if (request == rqClose) CloseNow();
    else update();
}

void PFormBase::ScheduleRequest() {
    update();
    if (m_requestQueued) return;
    m_requestQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_requestQueued = false;
            ServiceRequest();
        },
        Qt::QueuedConnection);
}

void PFormBase::CloseNow() {
    if (m_sub) m_sub->close();
    else close();
}

void PFormBase::closeEvent(QCloseEvent* event) {
    if (!CanClose()) {
        event->ignore();
        return;
    }
    OnClose();
    ClearGlobal();
    event->accept();
}

void PFormBase::ClearGlobal() {
    if (m_clearGlobal) m_clearGlobal();
    m_clearGlobal = nullptr;
}

PFormBase* FormWidget(FormHandle* form) { return dynamic_cast<PFormBase*>(form); }

void BringToFront(FormHandle* form) {
    if (PFormBase* w = FormWidget(form)) w->ShowForm();
}

namespace {

template <class F> void ForChildrenFromLast(F f) {
    QMdiArea* frame = MdiFrame();
    if (!frame) return;
    const QList<QMdiSubWindow*> subs = frame->subWindowList(QMdiArea::CreationOrder);
    for (auto it = subs.rbegin(); it != subs.rend(); ++it) f(*it);
}

} // namespace

void ServiceChildRequests() {
    ForChildrenFromLast([](QMdiSubWindow* sub) {
        if (auto* w = dynamic_cast<PFormBase*>(sub->widget())) w->ServiceRequest();
    });
}

void CloseChildForms() {
    ForChildrenFromLast([](QMdiSubWindow* sub) { sub->close(); });
}
