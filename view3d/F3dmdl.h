#pragma once
// The 3D view: the building as shaded solids under four lights and a fog, turned, moved and
// zoomed with the mouse, with the vibration modes and the pushover deformations played back as
// nine-frame animations, and its image drawn off screen for printing and JPEG files.
#include <QImage>
#include <QPoint>
#include <array>
#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "platform/Pform.h"
#include "view3d/U3dmdl.h"

class QTimer;
class QWheelEvent;
class TOpenGLCanvas;

class Td3Mdl : public PFormT<View3dFormHandle> {
public:
    Td3Mdl();
    ~Td3Mdl() override;

    // The default view point, with a refresh.
    void ResetView() override;
    // Draws the current view into printBitmap: at half the printer's resolution, so that the
    // sheet's 100 % (twice its pixels) prints it as large as the screen shows it, and never
    // with fewer pixels than the view has on the screen.
    void PaintToBitmap();
    // printBitmap as a JPEG file; false when there is no image or the file cannot be written.
    bool SavePrintBitmapAsJpeg(const std::string& path, int quality = 90) const;

    TOpenGLCanvas* OpenGLCanvas;
    QTimer* Timer1;
    QImage printBitmap;
    // The size printBitmap stands for on the sheet, at half the printer's resolution; the
    // image itself may be finer.
    QSize printSize;

    // The view: rotations (degrees), pan and eye distance (mm, negative), width over height.
    double rotX = -60, rotY = 0, rotZ = 30, panX = 0, panY = 0, distance = -1, aspect = 1;
    // 0 none, 1 left button, 2 any other.
    int dragState = 0;

protected:
    void OnRequest(int request) override;
    void OnClose() override;
    void wheelEvent(QWheelEvent* e) override;
    void focusInEvent(QFocusEvent* e) override;

private:
    void OpenGLCanvasInit();
    void OpenGLCanvasPaint();
    void OpenGLCanvasResize();
    void OpenGLCanvasMouseDown(QMouseEvent* e);
    void OpenGLCanvasMouseMove(QMouseEvent* e);
    void OpenGLCanvasMouseUp(QMouseEvent* e);
    void Timer1Timer();

    // The lights and the depth test of the current context, for model3d.
    void InitSceneState();
    void SetupLights();
    void SetupFog();
    void ApplyViewTransform();
    void RebuildScene();
    void SetFaceColor(const Rgb3& rgb, bool transparent);
    // A new solid model of the building and the display lists of the current animation mode
    // under new names (one static list, or the nine frames of the shape shown), built on a
    // thread of their own while the windows paint and the user's input is dropped; a wait of
    // over half a second shows the meter. The first name and the number of lists are 0 when none
    // could be built; the canvas's context is current on return.
    struct Scene {
        std::unique_ptr<cModello3d> model;
        unsigned first = 0;
        int count = 0;
    };
    Scene BuildScene();
    // step(done, of) follows the objects compiled.
    void BuildModelList(unsigned list, const cModello3d& model,
                        const std::function<void(size_t done, size_t of)>& step);
    // The nine frames in the context current on the calling thread, with the meter.
    void BuildDeformedLists(unsigned base, const cModello3d& model, StoreyShape shape, double xG,
                            double yG);
    void DeleteLists();

    // The radius of the sphere the solids turn in (mm); 5 m without them.
    double ViewRadius() const;

    // Whether the view is the default one, not yet moved by the mouse or the wheel.
    bool m_defaultView = false;
    unsigned m_staticList = 0;
    unsigned m_animBase = 0;
    QPoint m_lastPos;
    Rgb3 m_colour{0, 0, 0};
    bool m_colourTransparent = false;
    bool m_colourSet = false;
    std::array<std::array<float, 4>, 4> m_lightPos{};
};

// The animation frame shown (0..8) and the direction it moves in (+1 or -1).
extern int animFrame, animStep;

// How long a build of the scene goes on before its meter opens (half a second): a shorter build
// shows none. Tests set no wait, to see the meter of a build at any speed.
extern std::chrono::milliseconds sceneMeterDelay;

// Brings the 3D view to the front or creates it, running the model check first when it has not
// passed.
void ShowView3dWindow();
