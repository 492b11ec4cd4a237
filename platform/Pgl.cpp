#include "platform/Pgl.h"

#include <GL/gl.h>

#include <QImage>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QSurfaceFormat>
#include <QThread>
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

void ReadyForOpenGLPanels(QWidget* window) {
    // A context made and dropped tells, without a word on the console, whether there is OpenGL.
    if (!QOpenGLContext().create()) return;
    // A panel that never shows: Qt makes the window draw through OpenGL when it holds one as
    // the window system's window is made.
    auto* panel = new QOpenGLWidget(window);
    panel->setObjectName(QStringLiteral("openGLReady"));
    panel->hide();
}

TOpenGLListContext::TOpenGLListContext(TOpenGLCanvas& canvas) {
    if (!canvas.HasContext()) return;
    m_panel = canvas.context();
    // A surface is made on the user-interface thread; another thread may draw on it.
    m_surface = std::make_unique<QOffscreenSurface>();
    m_surface->setFormat(m_panel->format());
    m_surface->create();
}

TOpenGLListContext::~TOpenGLListContext() {
    // Dropped here only when the compiling thread left it behind.
    Release();
}

bool TOpenGLListContext::MakeCurrent() {
    if (!m_context) {
        if (!m_panel || !m_surface->isValid()) return false;
        if (QThread::currentThread() != m_panel->thread() &&
            !QOpenGLContext::supportsThreadedOpenGL())
            return false;
        auto context = std::make_unique<QOpenGLContext>();
        context->setFormat(m_panel->format());
        context->setShareContext(m_panel);
        if (!context->create() || !QOpenGLContext::areSharing(context.get(), m_panel))
            return false;
        m_context = std::move(context);
    }
    return m_context->makeCurrent(m_surface.get());
}

void TOpenGLListContext::Release() {
    if (!m_context) return;
    if (QOpenGLContext::currentContext() == m_context.get()) {
        // The panel calls the lists once they are whole.
        glFinish();
        m_context->doneCurrent();
    }
    m_context.reset();
}
