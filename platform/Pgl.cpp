/*
 * Draws an OpenGL scene off screen on an EGL display that needs no window, and hands the result to
 * Qt as an image. Every panel shares one display through a use count: AcquireDisplay opens it for
 * the first user and ReleaseDisplay closes it after the last. A TOpenGLCanvas makes its context at
 * its first Render. Each makeCurrent binds a TOpenGLFrame of the panel's pixel size and must be
 * paired with doneCurrent on the same thread. Render runs the owner's OnPaint, reads the pixels
 * back into m_picture, and paintEvent paints that picture. TOpenGLListContext makes a second
 * context that shares the panel's lists, made current and released on the compiling thread, while
 * the process-wide refused value lets tests force either failure.
 */
#include "platform/Pgl.h"

#include <EGL/egl.h>
#include <EGL/eglext.h>
#include <GL/gl.h>
#include <GL/glext.h>

#include <QMouseEvent>
#include <QPainter>
#include <QSysInfo>
#include <QWheelEvent>
#include <algorithm>
#include <atomic>
#include <sstream>
#include <type_traits>
#include <utility>

#if defined(__GLIBC__)
#include <malloc.h>
#endif

unsigned NextPfdFlags(unsigned old, unsigned next) {
    const unsigned both = pfdSupportGdi | pfdDoubleBuffer;
    // Example: old is DrawToWindow|SupportOpenGl|DoubleBuffer (265) and next is 269, which also
    // adds SupportGdi; old held DoubleBuffer, so it is cleared, giving 13. If next is 9, with
    // neither flag, the flag old lacked (SupportGdi) is added, again giving 13.
    if ((next & both) == both) next &= ~(old & both);
    else if ((next & both) == 0) next |= both & ~old;
    return next;
}

// reinterpretAsFormat only relabels the pixels. The alpha byte stays in memory but is no longer
// read, and any format not listed is returned as it came.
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

namespace {

// Set only through TOpenGLCanvas::Refuse. It is read when a panel acquires the display and
// whenever a frame is made; being atomic, a read on any thread sees a whole value.
std::atomic<GlFailure> refused{GlFailure::None};

// Compares whole whitespace-separated tokens, so a name that only begins another name does not
// match. A null list reads as having no words and gives false.
bool HasWord(const char* list, const char* word) {
    std::istringstream in(list ? list : "");
    std::string token;
    while (in >> token)
        if (token == word) return true;
    return false;
}

// The display the panels' contexts live on, shared by the panels of the user-interface thread
// and opened while one holds it.
struct SharedDisplay {
    EGLDisplay display = EGL_NO_DISPLAY;
    EGLConfig config = nullptr; // null where contexts need none (EGL_KHR_no_config_context)
    // Panels holding the display open. While it is zero, display and config are unset.
    int users = 0;
};

SharedDisplay& Shared() {
    // Built on the first call and shared by every caller, with no lock of its own.
    static SharedDisplay shared;
    return shared;
}

// A display of its own that needs no window: the driver's own (Mesa's surfaceless platform),
// or else the first device's.
EGLDisplay OpenDisplay() {
    // Asked of EGL_NO_DISPLAY, this gives the client extensions, which name the platforms a
    // display can be opened on.
    const char* client = eglQueryString(EGL_NO_DISPLAY, EGL_EXTENSIONS);
    auto getPlatformDisplay = reinterpret_cast<PFNEGLGETPLATFORMDISPLAYEXTPROC>(
        eglGetProcAddress("eglGetPlatformDisplayEXT"));
    // Both ways below open their display through eglGetPlatformDisplayEXT, so without it there is
    // none.
    if (!getPlatformDisplay) return EGL_NO_DISPLAY;
    if (HasWord(client, "EGL_MESA_platform_surfaceless")) {
        const EGLDisplay display =
            getPlatformDisplay(EGL_PLATFORM_SURFACELESS_MESA, EGL_DEFAULT_DISPLAY, nullptr);
        if (display != EGL_NO_DISPLAY) return display;
    }
    auto queryDevices =
        reinterpret_cast<PFNEGLQUERYDEVICESEXTPROC>(eglGetProcAddress("eglQueryDevicesEXT"));
    EGLDeviceEXT device = nullptr;
    EGLint devices = 0;
    // Only one device is asked for, the first that EGL lists; a zero count leaves none.
    if (HasWord(client, "EGL_EXT_platform_device") && queryDevices &&
        queryDevices(1, &device, &devices) && devices > 0)
        return getPlatformDisplay(EGL_PLATFORM_DEVICE_EXT, device, nullptr);
    return EGL_NO_DISPLAY;
}

// Opens the display for one more user; false when the system gives none that draws with
// desktop OpenGL and needs no surface.
bool AcquireDisplay() {
    SharedDisplay& shared = Shared();
    // A later user only counts up; the display and config chosen for the first user are kept.
    if (shared.users > 0) {
        ++shared.users;
        return true;
    }
    const EGLDisplay display = OpenDisplay();
    EGLint major = 0, minor = 0;
    // A display that fails to initialise is not terminated; nothing is kept, and the next call
    // tries again.
    if (display == EGL_NO_DISPLAY || !eglInitialize(display, &major, &minor)) return false;
    const char* extensions = eglQueryString(display, EGL_EXTENSIONS);
    EGLConfig config = nullptr;
    // A surface type of 0 asks for a config with no surface kind required, since contexts are made
    // current with no surface.
    const EGLint wanted[] = {EGL_RENDERABLE_TYPE, EGL_OPENGL_BIT, EGL_SURFACE_TYPE, 0, EGL_NONE};
    EGLint configs = 0;
    const bool chosen = eglChooseConfig(display, wanted, &config, 1, &configs) && configs > 0;
    // Surfaceless contexts are needed because MakeContextCurrent passes EGL_NO_SURFACE. Without a
    // config, a context can only be made on a display offering no-config contexts. On any of these
    // failures the display is terminated, so a later call starts over.
    if (!HasWord(extensions, "EGL_KHR_surfaceless_context") ||
        (!chosen && !HasWord(extensions, "EGL_KHR_no_config_context")) ||
        !eglBindAPI(EGL_OPENGL_API)) {
        eglTerminate(display);
        return false;
    }
    shared.display = display;
    shared.config = chosen ? config : nullptr;
    shared.users = 1;
    return true;
}

// Declared ahead because ReleaseDisplay releases the calling thread's context before it closes the
// display.
bool MakeContextCurrent(EGLContext context);

// The last user gone, the display is closed: the driver ends its threads and frees what it
// holds, and the heap gives back what that freed.
void ReleaseDisplay() {
    SharedDisplay& shared = Shared();
    // A release with no users does nothing, and one that leaves users behind only counts down.
    if (shared.users == 0 || --shared.users > 0) return;
    MakeContextCurrent(EGL_NO_CONTEXT);
    eglTerminate(shared.display);
    // Frees what EGL holds for the calling thread, and only for it.
    eglReleaseThread();
    shared.display = EGL_NO_DISPLAY;
    shared.config = nullptr;
#if defined(__GLIBC__)
    ::malloc_trim(0);
#endif
}

// A compatibility-profile context (display lists, immediate mode and the fixed lights) on the
// shared display, sharing share's lists; null when the system gives none.
EGLContext CreateContext(EGLContext share) {
    const SharedDisplay& shared = Shared();
    // The API is the calling thread's own.
    if (!eglBindAPI(EGL_OPENGL_API)) return EGL_NO_CONTEXT;
    // Asks for 2.1, a version from before profiles; the driver may return a later version
    // compatible with it, which HasFrameBuffers then reads from GL_VERSION.
    const EGLint attributes[] = {EGL_CONTEXT_MAJOR_VERSION, 2, EGL_CONTEXT_MINOR_VERSION, 1,
                                 EGL_NONE};
    // share is EGL_NO_CONTEXT for a panel's own context and the panel's context for a list
    // context, whose lists it then shares.
    return eglCreateContext(shared.display, shared.config, share, attributes);
}

// The calling thread's current context: context, or none. A thread's API is bound first, as a
// release acts on the context of the API bound.
bool MakeContextCurrent(EGLContext context) {
    eglBindAPI(EGL_OPENGL_API);
    // Works with no surface only because AcquireDisplay required surfaceless contexts.
    return eglMakeCurrent(Shared().display, EGL_NO_SURFACE, EGL_NO_SURFACE, context) == EGL_TRUE;
}

// The frame buffer calls of OpenGL 3.0, which the library exports by name only from 1.1.
struct FrameCalls {
    PFNGLGENFRAMEBUFFERSPROC genFramebuffers = nullptr;
    PFNGLDELETEFRAMEBUFFERSPROC deleteFramebuffers = nullptr;
    PFNGLBINDFRAMEBUFFERPROC bindFramebuffer = nullptr;
    PFNGLGENRENDERBUFFERSPROC genRenderbuffers = nullptr;
    PFNGLDELETERENDERBUFFERSPROC deleteRenderbuffers = nullptr;
    PFNGLBINDRENDERBUFFERPROC bindRenderbuffer = nullptr;
    PFNGLRENDERBUFFERSTORAGEPROC renderbufferStorage = nullptr;
    PFNGLFRAMEBUFFERRENDERBUFFERPROC framebufferRenderbuffer = nullptr;
    PFNGLCHECKFRAMEBUFFERSTATUSPROC checkFramebufferStatus = nullptr;

    // eglGetProcAddress may give a pointer even for a call the context lacks, so HasFrameBuffers
    // checks the version or extension as well as these pointers.
    FrameCalls() {
        auto get = [](auto& call, const char* name) {
            // Casts each address to the member's own pointer type, taken through decltype, so one
            // lambda fills every member.
            call = reinterpret_cast<std::remove_reference_t<decltype(call)>>(
                eglGetProcAddress(name));
        };
        get(genFramebuffers, "glGenFramebuffers");
        get(deleteFramebuffers, "glDeleteFramebuffers");
        get(bindFramebuffer, "glBindFramebuffer");
        get(genRenderbuffers, "glGenRenderbuffers");
        get(deleteRenderbuffers, "glDeleteRenderbuffers");
        get(bindRenderbuffer, "glBindRenderbuffer");
        get(renderbufferStorage, "glRenderbufferStorage");
        get(framebufferRenderbuffer, "glFramebufferRenderbuffer");
        get(checkFramebufferStatus, "glCheckFramebufferStatus");
    }
};

const FrameCalls& Calls() {
    // Looked up once per process, at the first call.
    static const FrameCalls calls;
    return calls;
}

// Whether the current context draws into frame buffer objects: OpenGL 3.0, or the extension.
bool HasFrameBuffers() {
    const auto* version = reinterpret_cast<const char*>(glGetString(GL_VERSION));
    const auto* extensions = reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS));
    // A GL_VERSION string begins "major.minor", so a single digit from 3 to 9 followed by '.'
    // means 3.0 or later, as in "4.6 ...".
    const bool core = version && version[0] >= '3' && version[0] <= '9' && version[1] == '.';
    const FrameCalls& c = Calls();
    // Needs the version or the extension, and every one of the nine calls.
    return (core || HasWord(extensions, "GL_ARB_framebuffer_object")) && c.genFramebuffers &&
           c.deleteFramebuffers && c.bindFramebuffer && c.genRenderbuffers &&
           c.deleteRenderbuffers && c.bindRenderbuffer && c.renderbufferStorage &&
           c.framebufferRenderbuffer && c.checkFramebufferStatus;
}

} // namespace

TOpenGLFrame::TOpenGLFrame(QSize size, int depthBits) : m_size(size) {
    // Refused, empty, made with no current context or without frame buffer objects, the frame
    // keeps m_frame at 0. IsValid is then false, and the canvas reports NoFramebuffer.
    if (refused.load() == GlFailure::NoFramebuffer || size.isEmpty() || !eglGetCurrentContext() ||
        !HasFrameBuffers())
        return;
    const FrameCalls& c = Calls();
    c.genFramebuffers(1, &m_frame);
    c.bindFramebuffer(GL_FRAMEBUFFER, m_frame);
    c.genRenderbuffers(1, &m_colour);
    c.bindRenderbuffer(GL_RENDERBUFFER, m_colour);
    c.renderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, size.width(), size.height());
    c.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_colour);
    c.genRenderbuffers(1, &m_depth);
    c.bindRenderbuffer(GL_RENDERBUFFER, m_depth);
    // More than 16 bits asks for a 24-bit depth buffer, so the canvas's 32 gets 24, and anything
    // else gets 16.
    c.renderbufferStorage(GL_RENDERBUFFER,
                          depthBits > 16 ? GL_DEPTH_COMPONENT24 : GL_DEPTH_COMPONENT16,
                          size.width(), size.height());
    c.framebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, m_depth);
    // Only the renderbuffer binding is cleared; a complete frame is left bound.
    c.bindRenderbuffer(GL_RENDERBUFFER, 0);
    // An incomplete frame deletes what it made and zeroes the names, so IsValid and the destructor
    // both see none.
    if (c.checkFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE) {
        c.bindFramebuffer(GL_FRAMEBUFFER, 0);
        c.deleteRenderbuffers(1, &m_depth);
        c.deleteRenderbuffers(1, &m_colour);
        c.deleteFramebuffers(1, &m_frame);
        m_frame = m_colour = m_depth = 0;
    }
}

TOpenGLFrame::~TOpenGLFrame() {
    // Its names were made in a context, which must be current here; ReleaseContext makes it so
    // before resetting the frame.
    if (!m_frame) return;
    const FrameCalls& c = Calls();
    c.bindFramebuffer(GL_FRAMEBUFFER, 0);
    c.deleteRenderbuffers(1, &m_depth);
    c.deleteRenderbuffers(1, &m_colour);
    c.deleteFramebuffers(1, &m_frame);
}

void TOpenGLFrame::Bind() const {
    if (m_frame) Calls().bindFramebuffer(GL_FRAMEBUFFER, m_frame);
}

QImage TOpenGLFrame::Picture() const {
    if (!m_frame) return QImage();
    Bind();
    // Waits until the drawing is done before the pixels are read.
    glFinish();
    // OpenGL's rows run bottom to top; the bytes blue, green, red, alpha are Qt's ARGB32 on a
    // little-endian machine, and GL_RGBA everywhere.
    QImage image(m_size, QImage::Format_ARGB32);
    // Rows of 4-byte pixels are always 4-aligned, which matches QImage's 32-bit rows with no
    // padding between them.
    glPixelStorei(GL_PACK_ALIGNMENT, 4);
    const bool littleEndian = QSysInfo::ByteOrder == QSysInfo::LittleEndian;
    glReadPixels(0, 0, m_size.width(), m_size.height(), littleEndian ? GL_BGRA : GL_RGBA,
                 GL_UNSIGNED_BYTE, image.bits());
    if (!littleEndian) image.reinterpretAsFormat(QImage::Format_RGBA8888);
    // mirrored() flips the rows vertically by default, putting the top row first.
    return OpaqueColours(image.mirrored());
}

TOpenGLCanvas::TOpenGLCanvas(QWidget* parent) : QWidget(parent) {
    // The picture covers the panel; until there is one the panel is the scene's white.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Lets OnMouseMove see moves with no button held.
    setMouseTracking(true);
}

TOpenGLCanvas::~TOpenGLCanvas() { ReleaseContext(); }

// Holds for every panel, from its next display acquisition or frame on.
void TOpenGLCanvas::Refuse(GlFailure failure) { refused = failure; }

bool TOpenGLCanvas::HasContext() const { return m_context != nullptr; }

QSize TOpenGLCanvas::PixelSize() const {
    const qreal ratio = devicePixelRatioF();
    // Truncated, and at least 1 each way: a widget 101 wide at ratio 1.5 gives 151, and a
    // zero-sized one gives 1, which TOpenGLFrame accepts as non-empty.
    return {std::max(1, static_cast<int>(width() * ratio)),
            std::max(1, static_cast<int>(height() * ratio))};
}

void TOpenGLCanvas::Fail(GlFailure failure) {
    // The same failure twice does nothing, so OnFailure hears of each change once.
    if (m_failure == failure) return;
    m_failure = failure;
    // Dropping the picture makes paintEvent show the failure text in place of the last scene.
    m_picture = QImage();
    if (OnFailure) OnFailure(failure);
    update();
}

bool TOpenGLCanvas::EnsureContext() {
    if (m_context) return true;
    // m_failure is never set back to None, so a panel that found no context does not try again.
    if (m_failure == GlFailure::NoContext) return false;
    // m_display marks this panel's one count on the shared display. While NoContext is refused,
    // none is taken, so no context is made and the panel fails.
    if (!m_display && refused.load() != GlFailure::NoContext) m_display = AcquireDisplay();
    EGLContext context = m_display ? CreateContext(EGL_NO_CONTEXT) : EGL_NO_CONTEXT;
    // A context that cannot be made current is destroyed, and the panel fails as if none were
    // made.
    if (context != EGL_NO_CONTEXT && !MakeContextCurrent(context)) {
        eglDestroyContext(Shared().display, context);
        context = EGL_NO_CONTEXT;
    }
    if (context == EGL_NO_CONTEXT) {
        // std::exchange clears m_display and hands back its old value, so a count that was taken
        // is given back once.
        if (std::exchange(m_display, false)) ReleaseDisplay();
        Fail(GlFailure::NoContext);
        return false;
    }
    m_context = context;
    // makeCurrent makes and binds the first frame, so OnInit and OnResize already draw into it.
    makeCurrent();
    if (OnInit) OnInit();
    if (OnResize) OnResize();
    doneCurrent();
    return true;
}

void TOpenGLCanvas::ReleaseContext() {
    if (m_context) {
        // The frame's buffers can only be deleted with the context that made them current.
        MakeContextCurrent(m_context);
        m_frame.reset();
        MakeContextCurrent(EGL_NO_CONTEXT);
        eglDestroyContext(Shared().display, m_context);
        m_context = nullptr;
    }
    if (std::exchange(m_display, false)) ReleaseDisplay();
    m_picture = QImage();
    // The next paint makes a context again and draws anew.
    m_dirty = true;
}

void TOpenGLCanvas::makeCurrent() {
    if (!m_context) return;
    MakeContextCurrent(m_context);
    const QSize pixels = PixelSize();
    // A frame is rebuilt whenever the pixel size changes, as after a resize or a move to a screen
    // of another ratio. The old one is deleted first, while the context is current.
    if (!m_frame || m_frame->Size() != pixels) {
        m_frame.reset();
        m_frame = std::make_unique<TOpenGLFrame>(pixels, cDepthBits);
    }
    // Bind does nothing for a frame that could not be made; Render checks IsValid.
    m_frame->Bind();
}

void TOpenGLCanvas::doneCurrent() {
    if (m_context) MakeContextCurrent(EGL_NO_CONTEXT);
}

bool TOpenGLCanvas::MakeOpenGLCanvasCurrent() {
    if (!m_context) {
        Fail(GlFailure::NoContext);
        return false;
    }
    makeCurrent();
    return true;
}

void TOpenGLCanvas::MakeOpenGLCanvasNotCurrent() { doneCurrent(); }

bool TOpenGLCanvas::QueryOpenGLExtention(const std::string& name) {
    if (!m_context) return false;
    makeCurrent();
    const bool found =
        HasWord(reinterpret_cast<const char*>(glGetString(GL_EXTENSIONS)), name.c_str());
    doneCurrent();
    return found;
}

bool TOpenGLCanvas::Render() {
    // A hidden panel draws nothing and keeps its last picture.
    if (!isVisible() || !EnsureContext()) return false;
    makeCurrent();
    if (!m_frame->IsValid()) {
        doneCurrent();
        Fail(GlFailure::NoFramebuffer);
        return false;
    }
    if (OnPaint) OnPaint();
    m_picture = m_frame->Picture();
    // With its ratio set, the picture is painted at the widget's logical size.
    m_picture.setDevicePixelRatio(devicePixelRatioF());
    doneCurrent();
    m_dirty = false;
    return true;
}

void TOpenGLCanvas::Redraw() {
    m_dirty = true;
    update();
}

QImage TOpenGLCanvas::grabFramebuffer() {
    // The kept picture is reused only when nothing asked for a redraw, its size is still the pixel
    // size and no failure stands. Otherwise it is drawn again, and a failed draw gives a null
    // image.
    const bool current = !m_dirty && !m_picture.isNull() &&
                         m_picture.size() == PixelSize() && m_failure == GlFailure::None;
    return current || Render() ? m_picture : QImage();
}

bool TOpenGLCanvas::SaveOpenGLCanvasToFile(const std::string& fileName) {
    const QImage picture = grabFramebuffer();
    return !picture.isNull() && picture.save(QString::fromStdString(fileName));
}

void TOpenGLCanvas::paintEvent(QPaintEvent*) {
    // An expose paints the picture kept; the scene is drawn again only when it or the size
    // changed.
    const QImage picture = grabFramebuffer();
    QPainter painter(this);
    if (!picture.isNull()) {
        // The picture covers the whole panel, so nothing else is painted.
        painter.drawImage(QPoint(0, 0), picture);
        return;
    }
    painter.fillRect(rect(), Qt::white);
    if (m_failure != GlFailure::None && FailureText) {
        painter.setPen(palette().color(QPalette::WindowText));
        // Inset 12 pixels from each edge.
        painter.drawText(rect().adjusted(12, 12, -12, -12),
                         Qt::AlignCenter | Qt::TextWordWrap, FailureText(m_failure));
    }
}

void TOpenGLCanvas::resizeEvent(QResizeEvent* e) {
    QWidget::resizeEvent(e);
    // The next paint draws at the new size.
    m_dirty = true;
    if (!m_context) return;
    // makeCurrent rebuilds the frame at the new size before OnResize runs.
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

// Copies the panel's context handle as it is now; a panel with no context yet leaves null, and
// MakeCurrent then fails.
TOpenGLListContext::TOpenGLListContext(TOpenGLCanvas& canvas) : m_panel(canvas.m_context) {}

TOpenGLListContext::~TOpenGLListContext() {
    // Dropped here only when the compiling thread left it behind.
    Release();
}

bool TOpenGLListContext::MakeCurrent() {
    // Created on the calling thread at the first MakeCurrent; later calls only make it current
    // again.
    if (!m_context) {
        if (!m_panel) return false;
        m_context = CreateContext(m_panel);
        if (m_context == EGL_NO_CONTEXT) {
            // Kept unset, so a later MakeCurrent tries again.
            m_context = nullptr;
            return false;
        }
    }
    return MakeContextCurrent(m_context);
}

void TOpenGLListContext::Release() {
    if (!m_context) return;
    // Only while it is current on this thread are the lists waited for and the context released;
    // it is destroyed either way.
    if (eglGetCurrentContext() == m_context) {
        // The panel calls the lists once they are whole.
        glFinish();
        MakeContextCurrent(EGL_NO_CONTEXT);
    }
    eglDestroyContext(Shared().display, m_context);
    m_context = nullptr;
    // What the driver keeps for this thread goes with it.
    eglReleaseThread();
}
