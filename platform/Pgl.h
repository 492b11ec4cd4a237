#pragma once
// The OpenGL panel: a widget owning a compatibility-profile context (fixed pipeline, display
// lists, GLU) that calls its owner back to initialise, paint and resize the scene with the
// context current, and passes its mouse events on. The scene is drawn off screen, in a frame
// buffer of the panel's size, and the panel paints the picture like any other widget: the
// window holding it stays a plain window of the window system, and OpenGL is loaded only when
// a panel is first painted.
#include <QImage>
#include <QWidget>
#include <functional>
#include <memory>
#include <string>

class QMouseEvent;
class QOffscreenSurface;
class QOpenGLContext;
class QOpenGLFramebufferObject;
class QWheelEvent;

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

class TOpenGLCanvas : public QWidget {
public:
    explicit TOpenGLCanvas(QWidget* parent = nullptr);
    ~TOpenGLCanvas() override;

    // Called with the context current: once after it is created, at every paint and resize.
    std::function<void()> OnInit, OnPaint, OnResize;
    std::function<void(QMouseEvent*)> OnMouseDown, OnMouseMove, OnMouseUp;
    std::function<void(QWheelEvent*)> OnWheel;

    unsigned PFDFlags() const { return m_flags; }
    void SetPFDFlags(unsigned flags) { m_flags = NextPfdFlags(m_flags, flags); }
    int cDepthBits = 32;

    // False, with a message box, when the panel has no context to make current.
    bool MakeOpenGLCanvasCurrent();
    void MakeOpenGLCanvasNotCurrent();
    bool HasContext() const;
    // Whether the driver lists the extension among its space-separated names.
    bool QueryOpenGLExtention(const std::string& name);
    // Paints and saves the panel's image as a picture file (format from the extension).
    bool SaveOpenGLCanvasToFile(const std::string& fileName);

    // The context, made once the panel is first painted; null before or when there is none.
    QOpenGLContext* context() const;
    // The context current with the panel's frame buffer bound, and released.
    void makeCurrent();
    void doneCurrent();
    // Draws the scene now and returns its picture, the colours the panel shows.
    QImage grabFramebuffer();

protected:
    void paintEvent(QPaintEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    // Makes the context at the first paint, told once when the platform gives none.
    bool EnsureContext();
    // Draws the scene into the frame buffer and takes its picture into m_picture.
    bool Render();

    unsigned m_flags = pfdDrawToWindow | pfdSupportOpenGl | pfdDoubleBuffer;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
    std::unique_ptr<QOpenGLFramebufferObject> m_frame;
    QImage m_picture;
    bool m_contextFailed = false;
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

    // On the compiling thread: false when the platform gives no context there that shares
    // the panel's lists.
    bool MakeCurrent();
    // On the same thread: waits for the lists to be whole, then drops the context.
    void Release();

private:
    QOpenGLContext* m_panel = nullptr;
    std::unique_ptr<QOffscreenSurface> m_surface;
    std::unique_ptr<QOpenGLContext> m_context;
};
