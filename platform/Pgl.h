#pragma once
// The OpenGL panel: a widget owning a compatibility-profile context (fixed pipeline, display
// lists, GLU) that calls its owner back to initialise, paint and resize the scene with the
// context current, and passes its mouse events on. The scene is drawn off screen, in a frame
// buffer of the panel's size, and the panel paints the picture it read back like any other
// widget: the window holding it stays a plain window of the window system. The picture is drawn
// again only when the owner says the scene changed or the panel's size does; an expose paints
// the picture kept.
//
// The contexts live on a display of the system's OpenGL (EGL) of their own, apart from the
// window system's connection: opened with the first panel, it is closed with the last, and the
// driver gives back its threads and memory. The window system's connection, which the program
// keeps to its end, would keep them to the end too.
#include <QImage>
#include <QSize>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QMouseEvent;
class QWheelEvent;
class TOpenGLFrame;

// The pixel-format flags the panel was asked for. A format is either drawn through the
// window system (GDI-compatible, single-buffered) or double-buffered, never both nor neither.
enum PfdFlag : unsigned {
    pfdDrawToWindow = 1u << 0,
    pfdDrawToBitmap = 1u << 1,
    pfdSupportGdi = 1u << 2,
    pfdSupportOpenGl = 1u << 3,
    pfdDoubleBuffer = 1u << 8,
};
// The flags after assigning next over old: when next holds both of pfdSupportGdi and
// pfdDoubleBuffer the one old had goes; when it holds neither the one old lacked is added.
unsigned NextPfdFlags(unsigned old, unsigned next);

// Why a panel cannot draw.
enum class GlFailure {
    None,
    NoContext,     // the system gives no OpenGL context of the panel's kind
    NoFramebuffer, // the context cannot draw off screen (no frame buffer objects)
};

class TOpenGLCanvas : public QWidget {
public:
    explicit TOpenGLCanvas(QWidget* parent = nullptr);
    ~TOpenGLCanvas() override;

    // Called with the context current: once after it is created, at every paint and resize.
    std::function<void()> OnInit, OnPaint, OnResize;
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void(QWheelEvent*)> OnWheel;
    // Told once when the panel finds it cannot draw; the panel shows FailureText's words for it
    // in place of the scene.
    std::function<void(GlFailure)> OnFailure;
    std::function<QString(GlFailure)> FailureText;

    unsigned PFDFlags() const { return m_flags; }
    void SetPFDFlags(unsigned flags) { m_flags = NextPfdFlags(m_flags, flags); }
    int cDepthBits = 32;

    // False, the failure told, when the panel has no context to make current.
    bool MakeOpenGLCanvasCurrent();
    void MakeOpenGLCanvasNotCurrent();
    bool HasContext() const;
    // Why the panel cannot draw; GlFailure::None while it can or has not yet tried.
    GlFailure Failure() const { return m_failure; }
    // Whether the driver lists the extension among its space-separated names.
    bool QueryOpenGLExtention(const std::string& name);
    // Paints and saves the panel's image as a picture file (format from the extension).
    bool SaveOpenGLCanvasToFile(const std::string& fileName);

    // The context current with the panel's frame buffer bound, and released.
    void makeCurrent();
    void doneCurrent();
    // The scene's picture, the colours the panel shows, drawn first when it is not up to date;
    // null when the panel cannot draw.
    QImage grabFramebuffer();
    // The scene or the view changed: the picture is drawn again at the next paint.
    void Redraw();
    // Drops the context, its frame buffer and, with the last panel, the driver's display and its
    // threads; a later paint makes them again.
    void ReleaseContext();

    // For tests: the step failure names fails while it is set, as on a system without a
    // context or without frame buffers; GlFailure::None for none.
    static void Refuse(GlFailure failure);

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    friend class TOpenGLListContext;
    // Makes the context at the first paint, told once when the system gives none.
    bool EnsureContext();
    // Draws the scene into the frame buffer and takes its picture into m_picture.
    bool Render();
    void Fail(GlFailure failure);
    QSize PixelSize() const;

    unsigned m_flags = pfdDrawToWindow | pfdSupportOpenGl | pfdDoubleBuffer;
    void* m_context = nullptr; // the EGL context
    bool m_display = false;    // whether the panel holds the shared display open
    std::unique_ptr<TOpenGLFrame> m_frame;
    QImage m_picture;
    bool m_dirty = true;
    GlFailure m_failure = GlFailure::None;
};

// A frame buffer with colour and depth in the context current on the calling thread, made,
// bound and read there, and dropped with that context current.
class TOpenGLFrame {
public:
    TOpenGLFrame(QSize size, int depthBits);
    ~TOpenGLFrame();
    TOpenGLFrame(const TOpenGLFrame&) = delete;
    TOpenGLFrame& operator=(const TOpenGLFrame&) = delete;

    bool IsValid() const { return m_frame != 0; }
    QSize Size() const { return m_size; }
    void Bind() const;
    // The picture drawn in it, top row first, the colours as the screen shows them.
    QImage Picture() const;

private:
    QSize m_size;
    unsigned m_frame = 0, m_colour = 0, m_depth = 0;
};

// The colours of a frame buffer's picture as the screen shows them, its alpha left out: the
// translucent floors leave it below one, and a conversion that took the pixels as
// premultiplied by that alpha would blow the colours seen through the floors up (or to black).
QImage OpaqueColours(QImage image);

// A context of its own, on a surface of its own, that shares a panel's display lists: long
// lists are compiled in it on a thread of their own while the user-interface thread goes on
// painting, the panel among the windows, each thread in its own context. Made and destroyed
// on the user-interface thread; the context itself is created, used and dropped on the thread
// that compiles.
class TOpenGLListContext {
public:
    explicit TOpenGLListContext(TOpenGLCanvas& canvas);
    ~TOpenGLListContext();
    TOpenGLListContext(const TOpenGLListContext&) = delete;
    TOpenGLListContext& operator=(const TOpenGLListContext&) = delete;

    // On the compiling thread: false when the system gives no context there that shares the
    // panel's lists.
    bool MakeCurrent();
    // On the same thread: waits for the lists to be whole, then drops the context.
    void Release();

private:
    void* m_panel = nullptr;   // the panel's EGL context
    void* m_context = nullptr; // this one's
};
