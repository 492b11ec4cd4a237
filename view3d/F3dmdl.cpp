#include "view3d/F3dmdl.h"

#include <GL/gl.h>
#include <GL/glu.h>

#include <QMouseEvent>
#include <QPrinter>
#include <QTimer>
#include <QVBoxLayout>
#include <QWheelEvent>
#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <utility>

#include "model/Ueedf.h"
#include "platform/Pbusy.h"
#include "platform/Pcursor.h"
#include "platform/Pdialogs.h"
#include "platform/Pgl.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"
#include "view3d/Ujpeg.h"

int animFrame = 0, animStep = 1;
std::chrono::milliseconds sceneMeterDelay{500};

namespace {

constexpr int kCaption = 10504;
constexpr int kMeterModal = 10505;
constexpr int kMeterPushover = 10506;
constexpr int kGlInitError = 10507;
constexpr int kMeterModel = 61600;
// Why the view cannot draw: no OpenGL context, no drawing off screen.
constexpr int kNoContext = 64000;
constexpr int kNoFramebuffer = 64001;
constexpr int kFrames = 9;

struct LightColours {
    std::array<GLfloat, 4> ambient, diffuse, specular;
};

constexpr std::array<LightColours, 4> kLights{{
    {{0.5f, 0.5f, 0.5f, 1}, {0.8f, 0.8f, 0.8f, 1}, {0.2f, 0.2f, 0.2f, 1}},
    {{0.3f, 0.3f, 0.3f, 1}, {0.6f, 0.3f, 0.3f, 1}, {1.0f, 0.5f, 0.5f, 1}},
    {{0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.6f, 0.3f, 1}, {0.5f, 1.0f, 0.5f, 1}},
    {{0.3f, 0.3f, 0.3f, 1}, {0.3f, 0.3f, 0.6f, 1}, {0.5f, 0.5f, 1.0f, 1}},
}};

GLenum LightId(int i) { return static_cast<GLenum>(GL_LIGHT0 + i); }

std::string FailureWords(GlFailure failure) {
    return LoadStr(failure == GlFailure::NoFramebuffer ? kNoFramebuffer : kNoContext);
}

bool Visible(const cOggetto3d& o) {
    if (o.Empty() || o.level < 0 || o.level >= kMaxLiv) return false;
    return (livTable[static_cast<size_t>(o.level)].show3d & o.objectClass) != 0;
}

} // namespace

Td3Mdl::Td3Mdl()
    : PFormT(PFormStyle::MdiChild, &d3Mdl), OpenGLCanvas(new TOpenGLCanvas),
      Timer1(new QTimer(this)) {
    tag = 0;
    SetGuideTopic(this, GuideTopic::Solid);
    // The canvas makes its context, and calls OnInit, at its first paint.
    OpenGLCanvas->SetPFDFlags(pfdDoubleBuffer | pfdDrawToWindow | pfdSupportOpenGl);
    OpenGLCanvas->OnInit = [this] { OpenGLCanvasInit(); };
    OpenGLCanvas->OnPaint = [this] { OpenGLCanvasPaint(); };
    OpenGLCanvas->OnResize = [this] { OpenGLCanvasResize(); };
    OpenGLCanvas->OnMouseDown = [this](QMouseEvent* e) { OpenGLCanvasMouseDown(e); };
    OpenGLCanvas->OnMouseMove = [this](QMouseEvent* e) { OpenGLCanvasMouseMove(e); };
    OpenGLCanvas->OnMouseUp = [this](QMouseEvent* e) { OpenGLCanvasMouseUp(e); };
    OpenGLCanvas->OnWheel = [this](QWheelEvent* e) { wheelEvent(e); };
    // A view that cannot draw says why, in the view and on the status bar.
    OpenGLCanvas->FailureText = [](GlFailure f) { return FromCp1252(FailureWords(f)); };
    OpenGLCanvas->OnFailure = [](GlFailure f) { statusText = FailureWords(f); };
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(OpenGLCanvas);
    Timer1->setInterval(100);
    connect(Timer1, &QTimer::timeout, this, [this] { Timer1Timer(); });
    setWindowTitle(FromCp1252(LoadStr(kCaption)));
    viewMode = 2;
    animationMode = 0;
    PostFormRequest(this, rqRefresh);
    commandsDirty = true;
    Frame()->resize(640, 480);
}

Td3Mdl::~Td3Mdl() = default;

// --- scene ---

void Td3Mdl::InitSceneState() {
    const float s = static_cast<float>(model3d->ComputeExtents());
    const float cx = static_cast<float>(model3d->centre[0]);
    const float cy = static_cast<float>(model3d->centre[1]);
    const float cz = static_cast<float>(model3d->centre[2]);
    m_lightPos = {{{s - cx, s - cy, s - cz, 1},
                   {s - cx, -cy, -cz, 1},
                   {0.5f * s - cx, s - cy, -cz, 1},
                   {-s - cx, 0.5f * s - cy, -cz, 1}}};
    const GLfloat ambient[] = {0.5f, 0.5f, 0.5f, 1};
    glLightModelfv(GL_LIGHT_MODEL_AMBIENT, ambient);
    glEnable(GL_COLOR_MATERIAL);
    glColorMaterial(GL_FRONT_AND_BACK, GL_AMBIENT_AND_DIFFUSE);
    SetupLights();
    glEnable(GL_DEPTH_TEST);
    glDepthFunc(GL_LESS);
    glEnable(GL_LIGHTING);
    for (int i = 0; i < 4; ++i)
        glEnable(LightId(i));
    glHint(GL_PERSPECTIVE_CORRECTION_HINT, GL_NICEST);
}

void Td3Mdl::SetupLights() {
    for (int i = 0; i < 4; ++i) {
        const LightColours& l = kLights[static_cast<size_t>(i)];
        glLightfv(LightId(i), GL_AMBIENT, l.ambient.data());
        glLightfv(LightId(i), GL_DIFFUSE, l.diffuse.data());
        glLightfv(LightId(i), GL_SPECULAR, l.specular.data());
        if (i == 0) continue;
        glLightf(LightId(i), GL_CONSTANT_ATTENUATION, 1.0f);
        glLightf(LightId(i), GL_LINEAR_ATTENUATION, 0.2f);
        glLightf(LightId(i), GL_QUADRATIC_ATTENUATION, 0.08f);
    }
    glLightModeli(GL_LIGHT_MODEL_LOCAL_VIEWER, GL_TRUE);
}

void Td3Mdl::SetupFog() {
    const double size = model3d && model3d->size > 0 ? model3d->size : 1.0;
    const GLfloat fog[] = {0.9f, 0.9f, 0.9f, 1.0f};
    glEnable(GL_FOG);
    glFogi(GL_FOG_MODE, GL_EXP2);
    glFogfv(GL_FOG_COLOR, fog);
    glFogf(GL_FOG_DENSITY, static_cast<GLfloat>(fogDensityPct * 0.01 / size));
    glHint(GL_FOG_HINT, GL_DONT_CARE);
    glFogf(GL_FOG_START, 0);
    glFogf(GL_FOG_END, 1);
    glClearColor(1, 1, 1, 1);
}

void Td3Mdl::ResetView() {
    rotX = -60;
    rotY = 0;
    rotZ = 30;
    panX = panY = 0;
    // Far enough back to see the whole building in the window as it is now shaped.
    if (OpenGLCanvas->width() > 0 && OpenGLCanvas->height() > 0)
        aspect = static_cast<double>(OpenGLCanvas->width()) / OpenGLCanvas->height();
    distance = FittingDistance(ViewRadius(), aspect);
    m_defaultView = true;
    PostFormRequest(this, rqRefresh);
}

double Td3Mdl::ViewRadius() const { return model3d ? model3d->ViewRadius() : 5000.0; }

void Td3Mdl::ApplyViewTransform() {
    glMatrixMode(GL_PROJECTION);
    glLoadIdentity();
    gluPerspective(25, aspect, -0.2 * distance, -5 * distance);
    glMatrixMode(GL_MODELVIEW);
    glLoadIdentity();
    // Set under the identity, the lights stay where the eye is.
    for (int i = 0; i < 4; ++i)
        glLightfv(LightId(i), GL_POSITION, m_lightPos[static_cast<size_t>(i)].data());
    glTranslated(panX, panY, distance);
    glRotated(rotX, 1, 0, 0);
    glRotated(rotY, 0, 1, 0);
    glRotated(rotZ, 0, 0, 1);
}

void Td3Mdl::SetFaceColor(const Rgb3& rgb, bool transparent) {
    if (m_colourSet && rgb == m_colour && transparent == m_colourTransparent) return;
    const double k = ambientLightPct * 0.01 / 256;
    const GLfloat c[] = {static_cast<GLfloat>(rgb[0] * k), static_cast<GLfloat>(rgb[1] * k),
                         static_cast<GLfloat>(rgb[2] * k),
                         static_cast<GLfloat>(transparent ? floorOpacityPct * 0.01 : 1.0)};
    glColor4fv(c);
    m_colour = rgb;
    m_colourTransparent = transparent;
    m_colourSet = true;
}

namespace {

// The faces of one object; each vertex goes through place (model to scene coordinates).
template <class Place> void EmitObject(const cOggetto3d& o, Place place, auto setColour) {
    for (const cFaccia3d& f : o.faces) {
        if (f.refs.empty()) continue;
        setColour(f.colour, o.objectClass == ocFloor);
        glBegin(static_cast<GLenum>(f.kind));
        glNormal3d(f.normal.x, f.normal.y, f.normal.z);
        for (int32_t r : f.refs) {
            const IntPoint3 v = place(o.vertices[static_cast<size_t>(r)]);
            glVertex3i(v.x, v.y, v.z);
        }
        glEnd();
    }
}

} // namespace

void Td3Mdl::BuildModelList(unsigned list, const cModello3d& model,
                            const std::function<void(size_t done, size_t of)>& step) {
    const double cx = TruncToInt32(model.centre[0]);
    const double cy = TruncToInt32(model.centre[1]);
    const double cz = TruncToInt32(model.centre[2]);
    auto place = [&](IntPoint3 v) {
        return IntPoint3{TruncToInt32(double(v.x) - cx), TruncToInt32(double(v.y) - cy),
                         TruncToInt32(double(v.z) - cz)};
    };
    auto colour = [this](const Rgb3& c, bool t) { SetFaceColor(c, t); };
    // A list starts with its own colour, whatever the previous list left current.
    m_colourSet = false;
    const size_t of = 2 * model.objects.size();
    size_t done = 0;
    glNewList(list, GL_COMPILE);
    for (const cOggetto3d& o : model.objects) {
        if (Visible(o) && o.objectClass != ocFloor) EmitObject(o, place, colour);
        step(++done, of);
    }
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    for (const cOggetto3d& o : model.objects) {
        if (Visible(o) && o.objectClass == ocFloor) EmitObject(o, place, colour);
        step(++done, of);
    }
    glDisable(GL_BLEND);
    glEndList();
}

void Td3Mdl::BuildDeformedLists(unsigned base, const cModello3d& model, StoreyShape shape,
                                double xG, double yG) {
    const double cx = TruncToInt32(model.centre[0]);
    const double cy = TruncToInt32(model.centre[1]);
    const double cz = TruncToInt32(model.centre[2]);
    const double A = AnimationAmplitude(shape, model, xG, yG);
    auto colour = [this](const Rgb3& c, bool t) { SetFaceColor(c, t); };
    ShowMeter(LoadStr(animationMode == 1 ? kMeterModal : kMeterPushover));
    StepMeter(-kFrames);
    for (int i = 0; i < kFrames; ++i) {
        const double a = FrameAmplitude(animationMode, A, i);
        auto place = [&](IntPoint3 v) {
            const Vector2 d = DeformOffset(shape, a, v, xG, yG);
            return IntPoint3{TruncToInt32(v.x + d.x - cx), TruncToInt32(v.y + d.y - cy),
                             TruncToInt32(v.z - cz)};
        };
        m_colourSet = false;
        glNewList(base + static_cast<unsigned>(i), GL_COMPILE);
        for (const cOggetto3d& o : model.objects) {
            if (!Visible(o)) continue;
            const bool floor = o.objectClass == ocFloor;
            if (floor) {
                glEnable(GL_BLEND);
                glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
            }
            EmitObject(o, place, colour);
            if (floor) glDisable(GL_BLEND);
        }
        glEndList();
        StepMeter(1);
    }
    ShowMeter("");
}

namespace {

// The meter of a long build of the scene, opened from the building thread once the build has
// lasted sceneMeterDelay, at the position it has reached: a shorter wait shows none.
class LateMeter {
public:
    LateMeter(std::string caption, int range) : m_caption(std::move(caption)), m_range(range) {}
    void Reach(int position) {
        if (!m_open) {
            if (std::chrono::steady_clock::now() - m_start < sceneMeterDelay) return;
            m_open = true;
            ShowMeter(m_caption);
            StepMeter(-m_range);
            m_shown = 0;
        }
        if (position > m_shown) StepMeter(position - m_shown);
        m_shown = std::max(m_shown, position);
    }
    // Another step goes on with a meter of its own (the animation frames), or the build is over.
    void Close() {
        if (std::exchange(m_open, false)) ShowMeter("");
    }

private:
    std::string m_caption;
    int m_range;
    int m_shown = 0;
    bool m_open = false;
    std::chrono::steady_clock::time_point m_start = std::chrono::steady_clock::now();
};

} // namespace

Td3Mdl::Scene Td3Mdl::BuildScene() {
    Scene scene;
    scene.model = std::make_unique<cModello3d>();
    cModello3d& model = *scene.model;
    AnimationShape shape;
    const bool animated = animationMode != 0 && CurrentAnimationShape(animationMode, shape);
    const int count = animated ? kFrames : 1;
    // The solids of a large building and their lists take seconds: they are built on a thread
    // of their own, the lists in a context that shares the canvas's, while the windows paint,
    // the canvas with the lists it had, and the user's input is dropped. That thread does
    // nothing else between a glNewList and its glEndList.
    const int levels = std::max(1, static_cast<int>(modelCounts.livCount));
    LateMeter meter(
        LoadStr(!animated ? kMeterModel : animationMode == 1 ? kMeterModal : kMeterPushover),
        2 * levels);
    auto compile = [&] {
        scene.first = glGenLists(count);
        if (!scene.first) return;
        if (animated) {
            meter.Close();
            BuildDeformedLists(scene.first, model, shape.storeys, shape.xG, shape.yG);
            return;
        }
        BuildModelList(scene.first, model, [&](size_t done, size_t of) {
            meter.Reach(levels + static_cast<int>(done * static_cast<size_t>(levels) / of));
        });
    };
    bool compiled = false;
    {
        TOpenGLListContext lists(*OpenGLCanvas);
        RunWhileUiPaints([&] {
            try {
                model.Build([&](int level) { meter.Reach(level + 1); });
                if (lists.MakeCurrent()) {
                    compiled = true;
                    compile();
                }
            } catch (...) {
                lists.Release();
                meter.Close();
                throw;
            }
            lists.Release();
            if (compiled) meter.Close();
        });
    }
    if (!compiled && OpenGLCanvas->HasContext()) {
        // No context of their own: the lists are compiled in the canvas's, and the windows
        // paint once they are done.
        OpenGLCanvas->makeCurrent();
        RunHereWhileUiPaints(compile);
        meter.Close();
    }
    OpenGLCanvas->makeCurrent();
    scene.count = scene.first ? count : 0;
    return scene;
}

void Td3Mdl::DeleteLists() {
    if (m_staticList) glDeleteLists(m_staticList, 1);
    if (m_animBase) glDeleteLists(m_animBase, kFrames);
    m_staticList = m_animBase = 0;
}

void Td3Mdl::RebuildScene() {
    Timer1->stop();
    if (!modelState[6]) animationMode = 0;
    AnimationShape shape;
    std::string caption = LoadStr(kCaption);
    // Without the results it needs an animation shows the model at rest.
    if (animationMode != 0) {
        if (CurrentAnimationShape(animationMode, shape)) caption = shape.caption;
        else animationMode = 0;
    }
    // Without a context, made at the canvas's first paint, there is nothing to show yet: its
    // OnInit asks for the scene again.
    if (OpenGLCanvas->HasContext() && OpenGLCanvas->MakeOpenGLCanvasCurrent()) {
        Scene scene = BuildScene();
        // The canvas showed the scene before until now.
        DeleteLists();
        DeleteModel3d();
        model3d = scene.model.release();
        (scene.count == kFrames ? m_animBase : m_staticList) = scene.first;
        InitSceneState();
        OpenGLCanvas->MakeOpenGLCanvasNotCurrent();
    }
    // A changed model still shows whole in a view the user has not moved.
    if (m_defaultView) distance = FittingDistance(ViewRadius(), aspect);
    if (animationMode != 0) Timer1->start();
    setWindowTitle(FromCp1252(caption));
    OpenGLCanvas->Redraw();
}

// --- canvas events ---

void Td3Mdl::OpenGLCanvasInit() {
    // The scene is built by the refresh that ResetView posts, with the context there now.
    if (model3d) InitSceneState();
    ResetView();
}

void Td3Mdl::OpenGLCanvasPaint() {
    if (!model3d) {
        glClearColor(1, 1, 1, 1);
        glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
        return;
    }
    SetupFog();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyViewTransform();
    if (animationMode != 0 && m_animBase) glCallList(m_animBase + static_cast<unsigned>(animFrame));
    else if (m_staticList) glCallList(m_staticList);
}

void Td3Mdl::OpenGLCanvasResize() {
    const qreal ratio = OpenGLCanvas->devicePixelRatioF();
    const int w = static_cast<int>(OpenGLCanvas->width() * ratio);
    const int h = std::max(1, static_cast<int>(OpenGLCanvas->height() * ratio));
    aspect = static_cast<double>(w) / h;
    glViewport(0, 0, w, h);
    // Until the user moves it, the view keeps the whole building in the window's new shape.
    if (m_defaultView) distance = FittingDistance(ViewRadius(), aspect);
}

void Td3Mdl::OpenGLCanvasMouseDown(QMouseEvent* e) {
    dragState = e->button() == Qt::LeftButton ? 1 : 2;
    m_lastPos = e->position().toPoint();
    if (viewMode == 1 || viewMode == 2) OpenGLCanvas->setCursor(CursorOf(dragState == 1 ? crHandGrab : crHandFlat));
}

void Td3Mdl::OpenGLCanvasMouseMove(QMouseEvent* e) {
    const QPoint pos = e->position().toPoint();
    if (dragState != 0) {
        const double dx = pos.x() - m_lastPos.x(), dy = pos.y() - m_lastPos.y();
        m_defaultView = false;
        if (dragState == 1 && viewMode == 1) {
            distance = FlyDistance(distance, dy);
            rotZ += 0.4 * dx;
        } else if (dragState == 1 && viewMode == 2) {
            rotZ += 0.2 * dx;
            rotX -= 0.2 * dy;
        } else if (dragState == 2) {
            panX -= dx * distance * 0.001;
            panY += dy * distance * 0.001;
        }
        OpenGLCanvas->Redraw();
    }
    m_lastPos = pos;
}

void Td3Mdl::OpenGLCanvasMouseUp(QMouseEvent*) {
    dragState = 0;
    OpenGLCanvas->unsetCursor();
}

void Td3Mdl::wheelEvent(QWheelEvent* e) {
    const int turn = e->angleDelta().y();
    if (turn == 0) return;
    distance *= turn < 0 ? 1.05 : 0.95;
    m_defaultView = false;
    OpenGLCanvas->Redraw();
    e->accept();
}

void Td3Mdl::focusInEvent(QFocusEvent* e) {
    PFormT::focusInEvent(e);
    OpenGLCanvas->update();
    commandsDirty = true;
}

void Td3Mdl::Timer1Timer() {
    AdvanceAnimFrame(animFrame, animStep);
    OpenGLCanvas->Redraw();
}

// --- requests and lifetime ---

void Td3Mdl::OnRequest(int request) {
    // A request that waited for a command's work comes after the window closed, to nothing.
    if (d3Mdl != this) return;
    if (request == rqClose) {
        CloseNow();
        return;
    }
    if (animationMode == 1 && (request == rqNext || request == rqPrevious))
        SelectCurrent(ikMode, currentMode + (request == rqNext ? 1 : -1));
    if (animationMode == 2 && request == rqNext) NextPushoverCase();
    if (animationMode == 2 && request == rqPrevious) PrevPushoverCase();
    RebuildScene();
    // Item navigation steps through the modes or the pushover cases of an animation shown.
    tag = (animationMode != 0 ? fcItemNav : 0) | FormRequestCode(tag);
}

void Td3Mdl::OnClose() {
    Timer1->stop();
    if (OpenGLCanvas->HasContext()) {
        OpenGLCanvas->makeCurrent();
        glDisable(GL_FOG);
        glDisable(GL_DEPTH_TEST);
        glDisable(GL_LIGHTING);
        for (int i = 3; i >= 0; --i)
            glDisable(LightId(i));
        DeleteLists();
        OpenGLCanvas->doneCurrent();
    }
    printBitmap = QImage();
    printSize = QSize();
    DeleteModel3d();
    // The driver's threads and memory go with the view, not with the program; what the solids
    // freed goes back to the system with them.
    OpenGLCanvas->ReleaseContext();
    animationMode = 0;
    commandsDirty = true;
}

// --- the image for printing ---

namespace {

// The colours the screen shows, as 24-bit pixels.
QImage ScreenColours(const QImage& image) {
    return OpaqueColours(image).convertToFormat(QImage::Format_RGB888);
}

} // namespace

void Td3Mdl::PaintToBitmap() {
    QPrinter& printer = ProgramPrinter();
    const int dpi = std::max(1, printer.resolution());
    const double onPaper = dpi / 96.0 * 0.5;
    // A printer of less than twice the screen's resolution would give fewer pixels than the
    // window shows: the image is then drawn at the screen's own.
    const double drawn = std::max(onPaper, OpenGLCanvas->devicePixelRatioF());
    auto pixels = [](int size, double factor) {
        return std::max(1, static_cast<int>(size * factor));
    };
    printSize = {pixels(OpenGLCanvas->width(), onPaper), pixels(OpenGLCanvas->height(), onPaper)};
    const int w = pixels(OpenGLCanvas->width(), drawn);
    const int h = pixels(OpenGLCanvas->height(), drawn);
    if (!OpenGLCanvas->HasContext()) {
        MessageOk("", LoadStr(kGlInitError) + "\n" + FailureWords(GlFailure::NoContext),
                  Host::Icon::Error);
        return;
    }
    OpenGLCanvas->makeCurrent();
    // Dropped before the context is released, as its frame buffer lives in it.
    auto fbo = std::make_unique<TOpenGLFrame>(QSize(w, h), OpenGLCanvas->cDepthBits);
    if (!fbo->IsValid()) {
        // No image of our own size: the one on the screen, when there is one.
        OpenGLCanvas->doneCurrent();
        printBitmap = OpenGLCanvas->grabFramebuffer();
        if (printBitmap.isNull()) {
            statusText = FailureWords(GlFailure::NoFramebuffer);
            MessageOk("", LoadStr(kGlInitError) + "\n" + statusText, Host::Icon::Error);
        } else {
            printBitmap = ScreenColours(printBitmap);
        }
        return;
    }
    // The frame on show when the image was asked for: the animation goes on while the frames
    // are compiled.
    const unsigned frame = static_cast<unsigned>(animFrame);
    // Lists of its own, so that the window's lists stay as they are.
    Scene scene = BuildScene();
    const unsigned first = scene.first;
    const int count = scene.count;
    DeleteModel3d();
    model3d = scene.model.release();
    fbo->Bind();
    const double screenAspect = aspect;
    aspect = static_cast<double>(w) / h;
    glViewport(0, 0, w, h);
    InitSceneState();
    SetupFog();
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
    ApplyViewTransform();
    if (first) {
        glCallList(count == kFrames ? first + frame : first);
        glDeleteLists(first, count);
    }
    glFinish();
    printBitmap = ScreenColours(fbo->Picture());
    fbo.reset();
    aspect = screenAspect;
    OpenGLCanvasResize();
    OpenGLCanvas->doneCurrent();
    OpenGLCanvas->update();
}

bool Td3Mdl::SavePrintBitmapAsJpeg(const std::string& path, int quality) const {
    if (printBitmap.isNull()) return false;
    const QImage rgb = printBitmap.convertToFormat(QImage::Format_RGB888);
    return SaveJpegFile(path, rgb.width(), rgb.height(), rgb.constBits(),
                        static_cast<int>(rgb.bytesPerLine()), quality);
}

void ShowView3dWindow() {
    CheckModelForViews(false);
    if (!d3Mdl) new Td3Mdl;
    BringToFront(d3Mdl);
    commandsDirty = true;
}
