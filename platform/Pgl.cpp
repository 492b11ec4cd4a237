#include "platform/Pgl.h"

#include <GL/gl.h>

#include <QImage>
#include <QMouseEvent>
#include <QOffscreenSurface>
#include <QOpenGLContext>
#include <QOpenGLFramebufferObject>
#include <QPainter>
#include <QSurfaceFormat>
#include <QThread>
#include <QWheelEvent>
#include <algorithm>
#include <sstream>

#include "platform/Pdialogs.h"

unsigned NextPfdFlags(unsigned old, unsigned next) {
    const unsigned both = pfdSupportGdi | pfdDoubleBuffer;
    if ((next & both) == both) next &= ~(old & both);
    else if ((next & both) == 0) next |= both & ~old;
    return next;
}

namespace {

QSurfaceFormat PanelFormat(int depthBits) {
    // Display lists, immediate mode and the fixed lights need the compatibility profile.
    QSurfaceFormat f;
    f.setRenderableType(QSurfaceFormat::OpenGL);
    f.setProfile(QSurfaceFormat::CompatibilityProfile);
    f.setVersion(2, 1);
    f.setDepthBufferSize(std::min(depthBits, 24));
    return f;
}

} // namespace

QImage OpaqueColours(QImage image) {
    switch (image.format()) {
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        image.reinterpretAsFormat(QImage::Format_RGB32);
        break;
    case QImage::Format_RGBA8888:
    case QImage::Format_RGBA8888_Premultiplied:
        image.reinterpretAsFormat(QImage::Format_RGBX8888);
        break;
    default:
        break;
    }
    return image;
}

TOpenGLCanvas::TOpenGLCanvas(QWidget* parent) : QWidget(parent) {
    // The picture covers the panel; until there is one the panel is the scene's white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setMouseTracking(true);
}

TOpenGLCanvas::~TOpenGLCanvas() {
    // The frame buffer goes with its context current.
    if (m_context && m_frame) {
        m_context->makeCurrent(m_surface.get());
        m_frame.reset();
        m_context->doneCurrent();
    }
}

QOpenGLContext* TOpenGLCanvas::context() const { return m_context.get(); }

bool TOpenGLCanvas::HasContext() const { return m_context && m_context->isValid(); }

bool TOpenGLCanvas::EnsureContext() {
    if (m_context || m_contextFailed) return HasContext();
    auto surface = std::make_unique<QOffscreenSurface>();
    surface->setFormat(PanelFormat(cDepthBits));
    surface->create();
    auto context = std::make_unique<QOpenGLContext>();
    context->setFormat(surface->format());
    if (!surface->isValid() || !context->create() || !context->makeCurrent(surface.get())) {
        m_contextFailed = true;
        MessageOk("", "Open GL Context Create Failed", Host::Icon::Error);
        return false;
    }
    m_surface = std::move(surface);
    m_context = std::move(context);
    makeCurrent();
    if (OnInit) OnInit();
    if (OnResize) OnResize();
    doneCurrent();
    return true;
}

void TOpenGLCanvas::makeCurrent() {
    if (!HasContext()) return;
    m_context->makeCurrent(m_surface.get());
    const qreal ratio = devicePixelRatioF();
    const QSize pixels(std::max(1, static_cast<int>(width() * ratio)),
                       std::max(1, static_cast<int>(height() * ratio)));
    if (!m_frame || m_frame->size() != pixels)
        m_frame = std::make_unique<QOpenGLFramebufferObject>(
            pixels, QOpenGLFramebufferObject::Depth);
    m_frame->bind();
}

void TOpenGLCanvas::doneCurrent() {
    if (HasContext()) m_context->doneCurrent();
}

bool TOpenGLCanvas::MakeOpenGLCanvasCurrent() {
    if (!HasContext()) {
        MessageOk("", "wglMakeCurrent: 0", Host::Icon::Error);
        return false;
    }
    makeCurrent();
    return true;
}

void TOpenGLCanvas::MakeOpenGLCanvasNotCurrent() { doneCurrent(); }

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

bool TOpenGLCanvas::Render() {
    if (!isVisible() || !EnsureContext()) return false;
    makeCurrent();
    if (!m_frame->isValid()) {
        doneCurrent();
        return false;
    }
    if (OnPaint) OnPaint();
    m_picture = OpaqueColours(m_frame->toImage());
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    doneCurrent();
    return true;
}

QImage TOpenGLCanvas::grabFramebuffer() { return Render() ? m_picture : QImage(); }

bool TOpenGLCanvas::SaveOpenGLCanvasToFile(const std::string& fileName) {
    return Render() && m_picture.save(QString::fromStdString(fileName));
}

void TOpenGLCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (Render()) painter.drawImage(QPoint(0, 0), m_picture);
    else painter.fillRect(rect(), Qt::white);
}

void TOpenGLCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    if (!HasContext()) return;
    makeCurrent();
    if (OnResize) OnResize();
    doneCurrent();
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
