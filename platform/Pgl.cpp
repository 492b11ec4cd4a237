#include "platform/Pgl.h"

#include <GL/gl.h>

#include <QImage>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QWheelEvent>
#include <sstream>

#include "platform/Pdialogs.h"

unsigned NextPfdFlags(unsigned old, unsigned next) {
    const unsigned both = pfdSupportGdi | pfdDoubleBuffer;
    if ((next & both) == both) next &= ~(old & both);
    else if ((next & both) == 0) next |= both & ~old;
    return next;
}

TOpenGLCanvas::TOpenGLCanvas(QWidget* parent) : QOpenGLWidget(parent) {
    // Display lists, immediate mode and the fixed lights need the compatibility profile.
    QSurfaceFormat f = format();
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(24);
    setFormat(f);
    setMouseTracking(true);
}

TOpenGLCanvas::~TOpenGLCanvas() = default;

bool TOpenGLCanvas::HasContext() const { return context() && context()->isValid(); }

bool TOpenGLCanvas::MakeOpenGLCanvasCurrent() {
    if (!HasContext()) {
        MessageOk("", "wglMakeCurrent: 0", Host::Icon::Error);
        return false;
    }
    makeCurrent();
    return true;
}

void TOpenGLCanvas::MakeOpenGLCanvasNotCurrent() {
    if (HasContext()) doneCurrent();
}

bool TOpenGLCanvas::QueryOpenGLExtention(const std::string& name) {
    if (!HasContext()) return false;
    makeCurrent();
    const auto* list = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    std::istringstream in(list ? list : "");
    std::string token;
    bool found = false;
    while (!found && in >> token)
        found = token == name;
    doneCurrent();
    return found;
}

bool TOpenGLCanvas::SaveOpenGLCanvasToFile(const std::string& fileName) {
    return HasContext() && grabFramebuffer().save(QString::fromStdString(fileName));
}

void TOpenGLCanvas::initializeGL() {
    if (!HasContext()) {
        MessageOk("", "Open GL Context Create Failed", Host::Icon::Error);
        return;
    }
    if (OnInit) OnInit();
}

void TOpenGLCanvas::paintGL() {
    if (OnPaint) OnPaint();
}

void TOpenGLCanvas::resizeGL(int, int) {
    if (OnResize) OnResize();
}

void TOpenGLCanvas::mousePressEvent(QMouseEvent* e) {
    if (OnMouseDown) OnMouseDown(e);
}

void TOpenGLCanvas::mouseMoveEvent(QMouseEvent* e) {
    if (OnMouseMove) OnMouseMove(e);
}

void TOpenGLCanvas::mouseReleaseEvent(QMouseEvent* e) {
    if (OnMouseUp) OnMouseUp(e);
}

void TOpenGLCanvas::wheelEvent(QWheelEvent* e) {
    if (OnWheel) OnWheel(e);
    else e->ignore();
}

TOpenGLListContext::TOpenGLListContext(TOpenGLCanvas& canvas) {
    if (!canvas.HasContext()) return;
    QOpenGLContext* panel = canvas.context();
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(panel->format());
    m_surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(panel->format());
    context->setShareContext(panel);
    if (m_surface->isValid() && context->create() &&
        QOpenGLContext::areSharing(context.get(), panel))
        m_context = std::move(context);
}

TOpenGLListContext::~TOpenGLListContext() {
    if (m_context && QOpenGLContext::currentContext() == m_context.get()) m_context->doneCurrent();
    m_context.reset();
}

bool TOpenGLListContext::MakeCurrent() {
    return m_context && m_context->makeCurrent(m_surface.get());
}

void TOpenGLListContext::DoneCurrent() {
    if (m_context) m_context->doneCurrent();
}
