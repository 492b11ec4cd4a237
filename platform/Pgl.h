#pragma once
// The OpenGL panel: a widget owning a compatibility-profile context (fixed pipeline, display
// lists, GLU) that calls its owner back to initialise, paint and resize the scene with the
// context current, and passes its mouse events on.
#include <QOpenGLWidget>
#include <functional>
#include <memory>
#include <string>

class QImage;
class QMouseEvent;
class QOffscreenSurface;
class QOpenGLContext;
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

class TOpenGLCanvas : public QOpenGLWidget {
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

protected:
    void initializeGL() override;
    void paintGL() override;
    void resizeGL(int w, int h) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseMoveEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;
    void wheelEvent(QWheelEvent* e) override;

private:
    unsigned m_flags = pfdDrawToWindow | pfdSupportOpenGl | pfdDoubleBuffer;
};

// Makes a top-level window that may later hold a panel draw through OpenGL from its creation,
// where the platform has OpenGL: a panel added to a window that draws without would make the
// window system's window of it again (the screen goes black, the window moves). Called before
// the window is shown.
void ReadyForOpenGLPanels(QWidget* window);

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
