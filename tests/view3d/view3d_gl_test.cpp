// The 3D view on a real OpenGL context (an X server with Mesa's software renderer): the example
// house drawn off screen and saved, the mouse moving the view, the modal animation played
// after an analysis, and the window closing with its model. VAK_3D_PNG names a file to keep
// the off-screen image in, to look at it.
#include <gtest/gtest.h>

// Before Qt, whose keywords would otherwise rename its fields.
#include "analysis/Unana.h"

#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPrinter>
#include <QScreen>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QTimer>
#include <QWheelEvent>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <string>

#include "analysis/Uncheck.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgl.h"
#include "platform/Pprinter.h"
#include "shell/Ucommands.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/EventsDuringWork.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/GlDriverKept.h"
#include "tests/support/HeldOpenings.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/QtTestApp.h"
#include "view3d/F3dmdl.h"
#include "tests/support/NoCommandWindows.h"
#include "drawings/Unsheet.h"
#include "output/FtbDSprw.h"
#include "output/Uoutput.h"

namespace {

// The share of pixels that are not the white of the background.
double DrawnShare(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    long drawn = 0;
    for (int y = 0; y < rgb.height(); ++y) {
        const uchar* row = rgb.constScanLine(y);
        for (int x = 0; x < rgb.width(); ++x)
            drawn += row[3 * x] < 240 || row[3 * x + 1] < 240 || row[3 * x + 2] < 240;
    }
    return double(drawn) / (double(rgb.width()) * rgb.height());
}

// Whether a drawn pixel touches the image's edge: the building is cut by the window.
bool DrawnAtTheEdge(const QImage& image) {
    const QImage rgb = image.convertToFormat(QImage::Format_RGB888);
    auto drawn = [&rgb](int x, int y) {
        const uchar* p = rgb.constScanLine(y) + 3 * x;
        return p[0] < 240 || p[1] < 240 || p[2] < 240;
    };
    for (int x = 0; x < rgb.width(); ++x)
        if (drawn(x, 0) || drawn(x, rgb.height() - 1)) return true;
    for (int y = 0; y < rgb.height(); ++y)
        if (drawn(0, y) || drawn(rgb.width() - 1, y)) return true;
    return false;
}

// Runs the event loop until the view has built its scene: the canvas makes its context at its
// first paint, and the solids and their lists are then built on a thread of their own.
void SettleScene() {
    QElapsedTimer waited;
    waited.start();
    do {
        Settle(50);
    } while ((!model3d || UiBusy()) && waited.elapsed() < 30000);
    Settle(50);
}

long StatusValue(const char* field) {
    std::ifstream status("/proc/self/status");
    const std::string name = field;
    for (std::string line; std::getline(status, line);)
        if (line.starts_with(name)) return std::atol(line.c_str() + name.size());
    return -1;
}

void Drag(QWidget* w, Qt::MouseButton button, QPoint from, QPoint to) {
    QMouseEvent down(QEvent::MouseButtonPress, from, w->mapToGlobal(from), button, button,
                     Qt::NoModifier);
    QMouseEvent move(QEvent::MouseMove, to, w->mapToGlobal(to), Qt::NoButton, button,
                     Qt::NoModifier);
    QMouseEvent up(QEvent::MouseButtonRelease, to, w->mapToGlobal(to), button, Qt::NoButton,
                   Qt::NoModifier);
    QApplication::sendEvent(w, &down);
    QApplication::sendEvent(w, &move);
    QApplication::sendEvent(w, &up);
}

class View3dWindow : public NewModelTest {
protected:
    void SetUp() override {
        TestApp();
        GlDriverKept::Install();
        NewModelTest::SetUp();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        modelState[4] = 0;
        ShowView3dWindow();
        view = dynamic_cast<Td3Mdl*>(d3Mdl);
        ASSERT_NE(view, nullptr);
        view->Frame()->resize(400, 300);
        SettleScene();
    }
    void TearDown() override {
        if (d3Mdl) d3Mdl->CloseForm();
        Settle(50);
        NewModelTest::TearDown();
    }
    ScriptedDialogs dialogs;
    Td3Mdl* view = nullptr;
};

} // namespace

TEST_F(View3dWindow, DrawsTheHouseOffScreen) {
    // Opening ran the model check and built the solids.
    EXPECT_EQ(modelState[4], 1);
    ASSERT_NE(model3d, nullptr);
    ASSERT_TRUE(view->OpenGLCanvas->HasContext());
    EXPECT_EQ(view->windowTitle().toStdString(), "Vista in modello solido");
    EXPECT_EQ(view->viewMode, 2);
    EXPECT_NEAR(view->distance, FittingDistance(model3d->ViewRadius(), view->aspect), 1e-6);

    view->PaintToBitmap();
    ASSERT_FALSE(view->printBitmap.isNull());
    // Half the printer's resolution at the screen's 96 dpi on the sheet, and never fewer pixels
    // than the window's.
    const int dpi = ProgramPrinter().resolution();
    EXPECT_EQ(view->printSize.width(),
              static_cast<int>(view->OpenGLCanvas->width() * dpi / 96.0 * 0.5));
    EXPECT_GE(view->printBitmap.width(), view->OpenGLCanvas->width());
    EXPECT_GE(view->printBitmap.height(), view->OpenGLCanvas->height());
    const double share = DrawnShare(view->printBitmap);
    EXPECT_GT(share, 0.05);
    EXPECT_LT(share, 0.95);
    if (const char* png = std::getenv("VAK_3D_PNG")) view->printBitmap.save(png);

    QTemporaryDir dir;
    const std::string jpeg = dir.path().toStdString() + "/Tavola.jpg";
    ASSERT_TRUE(view->SavePrintBitmapAsJpeg(jpeg));
    QImage back(QString::fromStdString(jpeg));
    EXPECT_EQ(back.size(), view->printBitmap.size());
    EXPECT_NEAR(DrawnShare(back), share, 0.05);
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(View3dWindow, PrintImageHasTheColoursOfTheScreen) {
    // At twice the screen's 96 dpi the image is drawn at the window's own size, so that it can
    // be laid over what the X server shows of the window, pixel by pixel.
    QPrinter& printer = ProgramPrinter();
    const int dpi = printer.resolution();
    printer.setResolution(192);
    view->PaintToBitmap();
    printer.setResolution(dpi);
    Settle(100);
    QWidget* canvas = view->OpenGLCanvas;
    const QPoint at = canvas->mapToGlobal(QPoint(0, 0));
    const QImage screen = QGuiApplication::primaryScreen()
                              ->grabWindow(0, at.x(), at.y(), canvas->width(), canvas->height())
                              .toImage()
                              .convertToFormat(QImage::Format_RGB888);
    const QImage& image = view->printBitmap;
    ASSERT_EQ(image.size(), screen.size());
    // The openings seen through the translucent floors keep their colours: nothing turns black
    // or into a colour of no material, and every pixel is the one on the screen.
    long differing = 0, black = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            const QRgb p = image.pixel(x, y), q = screen.pixel(x, y);
            const int d = std::max({std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)),
                                    std::abs(qBlue(p) - qBlue(q))});
            differing += d > 8;
            black += qRed(p) + qGreen(p) + qBlue(p) < 60;
        }
    EXPECT_LT(differing, image.width() * image.height() / 100);
    EXPECT_EQ(black, 0);
    EXPECT_GT(DrawnShare(image), 0.05);
}

// The image work Qt splits over its global thread pool in the program, here the conversion of
// the printed image, runs on that pool in this test program too, so that the sanitizers of the
// build watch the pool's threads at it. The ThreadSanitizer build's programs keep such work on
// the calling thread (tests/support/TsanQtThreads.cpp), and its run leaves this test out.
TEST_F(View3dWindow, ThePrintImageIsConvertedOnQtsThreadPool) {
    auto pooled = [] {
        int n = 0;
        for (const auto& task : std::filesystem::directory_iterator("/proc/self/task")) {
            std::ifstream comm(task.path() / "comm");
            std::string name;
            std::getline(comm, name);
            n += name == "Thread (pooled)";
        }
        return n;
    };
    QThreadPool* pool = QThreadPool::globalInstance();
    ASSERT_TRUE(pool->waitForDone(10000));
    ASSERT_EQ(pooled(), 0);
    QPrinter& printer = ProgramPrinter();
    const int kept = printer.resolution();
    printer.setResolution(600);
    view->PaintToBitmap();
    printer.setResolution(kept);
    EXPECT_GT(pooled(), 0) << "the image was converted on the calling thread alone";
    EXPECT_GT(DrawnShare(view->printBitmap), 0.05);
}

TEST_F(View3dWindow, PrintImageAndJpegHaveAtLeastThePixelsOfTheView) {
    // The image stands on the sheet for the view at half the printer's resolution, which the
    // sheet's 100 % prints at twice its pixels, as large as the screen shows it. Under 192 dpi
    // that would be fewer pixels than the window has (half of them at 96 dpi): the image is then
    // drawn at the window's own size, and the print keeps its size on paper all the same.
    QPrinter& printer = ProgramPrinter();
    const int kept = printer.resolution();
    const QWidget* canvas = view->OpenGLCanvas;
    const double dpr = canvas->devicePixelRatioF();
    const QSize screen(static_cast<int>(canvas->width() * dpr),
                       static_cast<int>(canvas->height() * dpr));
    for (int dpi : {72, 96, 150, 300, 600}) {
        SCOPED_TRACE(dpi);
        printer.setResolution(dpi);
        view->PaintToBitmap();
        const QImage& image = view->printBitmap;
        EXPECT_GE(image.width(), screen.width());
        EXPECT_GE(image.height(), screen.height());
        const QSize onSheet(static_cast<int>(canvas->width() * dpi / 192.0),
                            static_cast<int>(canvas->height() * dpi / 192.0));
        EXPECT_EQ(view->printSize, onSheet);
        // A printer fine enough gets just its pixels.
        if (dpi / 192.0 >= dpr) {
            EXPECT_EQ(image.size(), onSheet);
        }
        EXPECT_GT(DrawnShare(image), 0.05);
    }

    // The user's way, on the printer of 96 dpi: the preview of the 3D window at 100 % and the
    // image saved from it as a JPEG file.
    printer.setResolution(96);
    const int32_t keptScale = drawScaleIndex[dk3dImage];
    drawScaleIndex[dk3dImage] = 3; // 100 %
    ShowSingleDrawingPreview(view);
    auto* preview = dynamic_cast<TtbDSprw*>(tbDSprw);
    ASSERT_NE(preview, nullptr);
    ASSERT_NE(preview->Item(), nullptr);
    EXPECT_EQ(preview->Item()->width, canvas->width());
    EXPECT_EQ(preview->Item()->height, canvas->height());
    preview->ChkDxf->click(); // "Jpg"
    QTemporaryDir dir;
    const std::string jpeg = dir.path().toStdString() + "/Vista.jpg";
    dialogs.files.push_back({jpeg, 1});
    statusText = FillText(LoadStr(23768), {"Tavola.dxf"});
    preview->BrnStampaSingolaClick();
    // The status bar names the file written, no longer what the last export said.
    EXPECT_EQ(statusText, "File JPEG scritto: " + Utf8ToCp1252(jpeg));
    const QImage back(QString::fromStdString(jpeg));
    EXPECT_GE(back.width(), screen.width());
    EXPECT_GE(back.height(), screen.height());
    EXPECT_EQ(back.size(), view->printBitmap.size());
    EXPECT_NEAR(DrawnShare(back), DrawnShare(view->printBitmap), 0.05);
    preview->CloseForm();
    Settle(20);
    drawScaleIndex[dk3dImage] = keptScale;
    printer.setResolution(kept);
}

TEST_F(View3dWindow, TheMouseTurnsMovesAndZooms) {
    QWidget* canvas = view->OpenGLCanvas;
    const double rotZ = view->rotZ, rotX = view->rotX, d = view->distance;
    // Rotate mode: the left button turns about z and tilts.
    Drag(canvas, Qt::LeftButton, {100, 100}, {150, 120});
    EXPECT_NEAR(view->rotZ, rotZ + 0.2 * 50, 1e-9);
    EXPECT_NEAR(view->rotX, rotX - 0.2 * 20, 1e-9);
    EXPECT_EQ(view->dragState, 0);
    // Fly mode: dragging down moves the eye away.
    view->viewMode = 1;
    Drag(canvas, Qt::LeftButton, {100, 100}, {100, 110});
    EXPECT_NEAR(view->distance, d * 1.1, 1e-6);
    // The right button pans in both modes.
    const double panX = view->panX, dist = view->distance;
    Drag(canvas, Qt::RightButton, {100, 100}, {110, 100});
    EXPECT_NEAR(view->panX, panX - 10 * dist * 0.001, 1e-6);
    // The wheel zooms.
    QWheelEvent wheel({50, 50}, canvas->mapToGlobal(QPoint(50, 50)), {}, {0, -120}, Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(canvas, &wheel);
    EXPECT_NEAR(view->distance, dist * 1.05, 1e-6);
    view->ResetView();
    EXPECT_EQ(view->rotZ, 30);
    EXPECT_EQ(view->panX, 0);
    // A canvas squeezed to no height keeps a finite aspect.
    view->Frame()->resize(400, 0);
    Settle(100);
    EXPECT_TRUE(std::isfinite(view->aspect));
}

TEST_F(View3dWindow, PlaysTheDeformationsAfterAnAnalysis) {
    // Without results the animation falls back to the model at rest.
    RunCommand(CommandId::BtnMovePsh, d3Mdl);
    Settle(100);
    EXPECT_EQ(view->animationMode, 0);
    EXPECT_FALSE(view->Timer1->isActive());

    // Two directions are enough to show a case and the next one, and keep the analysis short.
    projectSettings.incidenceAngleCount = 2;
    NoCommandWindows windows;
    ModelCheckCommand(windows);
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    Settle(100);
    ASSERT_TRUE(d3Mdl);
    // Wide enough for the animation's longer title, which a narrower window widens itself to
    // show whole: the pictures compared below are then of one size.
    view->Frame()->resize(1000, view->Frame()->height());
    Settle(100);
    view->PaintToBitmap();
    const QImage still = view->printBitmap;

    RunCommand(CommandId::BtnMovePsh, d3Mdl);
    Settle(350);
    EXPECT_EQ(view->animationMode, 2);
    EXPECT_TRUE(view->Timer1->isActive());
    const char* const states[] = {"slo", "sld", "slv", "slc"};
    EXPECT_EQ(view->windowTitle().toStdString(),
              std::string("Deformata pushover ") + states[PushoverCaseLimitState()] +
                  " in dir. 0\u00b0 [d.lineare]");

    // The storeys of the case shown do move.
    AnimationShape shown;
    ASSERT_TRUE(CurrentAnimationShape(2, shown));
    ASSERT_EQ(shown.storeys.size(), 3u);
    double sway = 0;
    for (const auto& s : shown.storeys) sway = std::max({sway, std::abs(s[0]), std::abs(s[1])});
    EXPECT_GT(sway, 0);
    EXPECT_EQ(view->tag & fcItemNav, fcItemNav);
    // Frame 8 is the whole deformation, frame 0 none.
    view->Timer1->stop();
    animFrame = 8;
    view->PaintToBitmap();
    EXPECT_NE(view->printBitmap, still);
    animFrame = 0;
    view->PaintToBitmap();
    EXPECT_EQ(view->printBitmap, still);

    // The next case, through the window's request.
    const int pshCase = currentPshCase;
    PostFormRequest(d3Mdl, rqNext);
    Settle(100);
    EXPECT_NE(currentPshCase, pshCase);
    EXPECT_EQ(view->windowTitle().toStdString().rfind("Deformata pushover", 0), 0u);

    // The modal button takes over from the pushover one: the modes swing, frame 0 the most.
    ASSERT_GT(analisi->ModeCount(), 1);
    SelectCurrent(ikMode, 0);
    {
        // The windows paint while the frames are compiled, never inside one.
        EventsDuringWork events;
        RunCommand(CommandId::BtnMoveDin, d3Mdl);
        Settle(100);
        EXPECT_GT(events.handled, 0);
        EXPECT_EQ(events.insideAList, 0);
    }
    EXPECT_EQ(view->animationMode, 1);
    EXPECT_EQ(view->tag & fcItemNav, fcItemNav);
    EXPECT_TRUE(view->Timer1->isActive());
    EXPECT_EQ(view->windowTitle().toStdString(), "Vista in modello solido: Modo 1");
    view->Timer1->stop();
    animFrame = 0;
    view->PaintToBitmap();
    EXPECT_NE(view->printBitmap, still);
    PostFormRequest(d3Mdl, rqNext);
    Settle(100);
    EXPECT_EQ(currentMode, 1);
    EXPECT_EQ(view->windowTitle().toStdString(), "Vista in modello solido: Modo 2");

    // Off again: the house at rest, no navigation, no timer.
    RunCommand(CommandId::BtnMoveDin, d3Mdl);
    Settle(100);
    EXPECT_EQ(view->animationMode, 0);
    EXPECT_EQ(view->tag & fcItemNav, 0);
    EXPECT_FALSE(view->Timer1->isActive());
    EXPECT_EQ(view->windowTitle().toStdString(), "Vista in modello solido");
}

// An expose (a window passing over the view, a repaint) paints the picture kept; only a change
// of the scene, the view point or the size draws the scene again and reads it back.
TEST_F(View3dWindow, DrawsAgainOnlyWhenTheSceneOrTheSizeChanges) {
    TOpenGLCanvas* canvas = view->OpenGLCanvas;
    int drawn = 0;
    canvas->OnPaint = [this, &drawn, paint = canvas->OnPaint] {
        ++drawn;
        paint();
    };
    const QImage before = canvas->grabFramebuffer();
    ASSERT_FALSE(before.isNull());
    const struct {
        const char* change;
        std::function<void()> make;
        bool draws;
    } rows[] = {
        {"exposed", [&] { canvas->repaint(); }, false},
        {"focused", [&] { view->setFocus(); }, false},
        {"grabbed", [&] { (void)canvas->grabFramebuffer(); }, false},
        {"turned", [&] { Drag(canvas, Qt::LeftButton, {100, 100}, {130, 110}); }, true},
        {"zoomed",
         [&] {
             QWheelEvent wheel(QPointF(50, 50), canvas->mapToGlobal(QPointF(50, 50)), {}, {0, 120},
                               Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
             QApplication::sendEvent(canvas, &wheel);
         },
         true},
        {"resized", [&] { view->Frame()->resize(420, 310); }, true},
        {"refreshed", [&] { view->ResetView(); }, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.change);
        drawn = 0;
        row.make();
        // A change draws once it is served (a new scene is built on a thread of its own).
        QElapsedTimer waited;
        waited.start();
        do {
            Settle(50);
        } while ((UiBusy() || (row.draws && drawn == 0)) && waited.elapsed() < 30000);
        Settle(100);
        if (row.draws) {
            EXPECT_GE(drawn, 1);
        } else {
            EXPECT_EQ(drawn, 0);
        }
        // Exposed again once drawn: the picture kept.
        const int settled = drawn;
        canvas->repaint();
        canvas->repaint();
        EXPECT_EQ(drawn, settled);
    }
    EXPECT_NE(canvas->grabFramebuffer(), before);
}

// Closed, the view gives back the driver's threads: its display lives no longer than the view.
// Opened again it draws as before.
TEST_F(View3dWindow, ClosingGivesBackTheDriversThreads) {
    auto threads = [] { return StatusValue("Threads:"); };
    d3Mdl->CloseForm();
    Settle(50);
    ASSERT_EQ(d3Mdl, nullptr);
    const long rest = threads();
    for (int round = 0; round < 2; ++round) {
        SCOPED_TRACE(round);
        ShowView3dWindow();
        view = dynamic_cast<Td3Mdl*>(d3Mdl);
        ASSERT_NE(view, nullptr);
        view->Frame()->resize(400, 300);
        SettleScene();
        EXPECT_GT(DrawnShare(view->OpenGLCanvas->grabFramebuffer()), 0.05);
        d3Mdl->CloseForm();
        Settle(50);
        ASSERT_EQ(d3Mdl, nullptr);
        EXPECT_LE(threads(), rest) << "threads of the driver left behind";
    }
}

TEST_F(View3dWindow, ClosingDropsTheModel) {
    d3Mdl->CloseForm();
    Settle(50);
    EXPECT_EQ(d3Mdl, nullptr);
    EXPECT_EQ(model3d, nullptr);
}

// The 3D view as a child window of a frame, on the example house.
class View3dInTheFrame : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        GlDriverKept::Install();
        FreeModel();
        NewModel();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        frame = std::make_unique<QMdiArea>();
        frame->resize(1000, 800);
        frame->show();
        SetMdiFrame(frame.get());
    }
    void TearDown() override {
        if (d3Mdl) d3Mdl->CloseForm();
        Settle(50);
        EXPECT_EQ(d3Mdl, nullptr);
        EXPECT_TRUE(dialogs.boxes.empty());
        SetMdiFrame(nullptr);
        frame.reset();
        FreeModel();
    }
    static Td3Mdl* Open() {
        ShowView3dWindow();
        return dynamic_cast<Td3Mdl*>(d3Mdl);
    }
    ScriptedDialogs dialogs;
    std::unique_ptr<QMdiArea> frame;
};

TEST_F(View3dInTheFrame, DrawsAsAChildWindow) {
    Td3Mdl* view = Open();
    ASSERT_NE(view, nullptr);
    SettleScene();
    EXPECT_EQ(frame->subWindowList().size(), 1);
    EXPECT_TRUE(view->OpenGLCanvas->HasContext());
    const QImage shown = view->OpenGLCanvas->grabFramebuffer();
    EXPECT_GT(DrawnShare(shown), 0.05);
}

// A new user's first look at the house, in windows of several shapes: the whole building, no
// part of it cut by the window's edges. A pan, a close and a new window start again from the
// same whole view (a window opened after the first once came up blank).
TEST_F(View3dInTheFrame, TheFirstViewHoldsTheWholeBuilding) {
    const QSize shapes[] = {{640, 480}, {300, 600}, {900, 300}, {640, 480}};
    for (const QSize& shape : shapes) {
        SCOPED_TRACE(shape.width() * 10000 + shape.height());
        Td3Mdl* view = Open();
        ASSERT_NE(view, nullptr);
        view->Frame()->resize(shape);
        SettleScene();
        EXPECT_EQ(view->panX, 0);
        const QImage first = view->OpenGLCanvas->grabFramebuffer();
        EXPECT_GT(DrawnShare(first), 0.05);
        EXPECT_FALSE(DrawnAtTheEdge(first));

        // Moved aside with the right button, then closed.
        Drag(view->OpenGLCanvas, Qt::RightButton, {100, 100}, {160, 130});
        Settle(100);
        EXPECT_NE(view->panX, 0);
        d3Mdl->CloseForm();
        Settle(100);
        ASSERT_EQ(d3Mdl, nullptr);
    }
}

// A system that cannot give the view what it draws with: the view and the status bar say why,
// in Italian, and the image for the print and the JPEG file is refused with the reason instead
// of going out empty. Once the system gives it again, a new view draws.
TEST_F(View3dInTheFrame, AViewThatCannotDrawSaysWhy) {
    const struct {
        GlFailure failure;
        int text;
    } rows[] = {{GlFailure::NoContext, 64000}, {GlFailure::NoFramebuffer, 64001}};
    QTemporaryDir dir;
    const std::string jpeg = dir.path().toStdString() + "/Vista.jpg";
    for (const auto& row : rows) {
        SCOPED_TRACE(row.text);
        statusText.clear();
        TOpenGLCanvas::Refuse(row.failure);
        Td3Mdl* view = Open();
        ASSERT_NE(view, nullptr);
        view->Frame()->resize(400, 300);
        SettleScene();
        TOpenGLCanvas* canvas = view->OpenGLCanvas;
        EXPECT_EQ(canvas->Failure(), row.failure);
        EXPECT_EQ(statusText, LoadStr(row.text));
        EXPECT_TRUE(canvas->grabFramebuffer().isNull());
        // The words on the view's white.
        const double words = DrawnShare(canvas->grab().toImage());
        EXPECT_GT(words, 0.002);
        EXPECT_LT(words, 0.2);

        view->PaintToBitmap();
        EXPECT_TRUE(view->printBitmap.isNull());
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_NE(dialogs.boxes[0].find(Cp1252ToUtf8(LoadStr(row.text))), std::string::npos);
        EXPECT_FALSE(view->SavePrintBitmapAsJpeg(jpeg));
        dialogs.boxes.clear();
        TOpenGLCanvas::Refuse(GlFailure::None);
        d3Mdl->CloseForm();
        Settle(50);
        ASSERT_EQ(d3Mdl, nullptr);
    }
    Td3Mdl* view = Open();
    ASSERT_NE(view, nullptr);
    SettleScene();
    EXPECT_EQ(view->OpenGLCanvas->Failure(), GlFailure::None);
    EXPECT_GT(DrawnShare(view->OpenGLCanvas->grabFramebuffer()), 0.05);
}

// Opened on a model holding a record the model check would remove (a wall of the foundation
// level with openings), the view checks nothing: the openings stay, listed in the check messages,
// until the user's own check removes them. The view's check removed them without a word.
TEST_F(View3dInTheFrame, OpenedOnARecordTheCheckWouldRemoveItRemovesNothing) {
    const int openings = PutOpeningsInAFoundationWall();
    ASSERT_GT(openings, 0);
    modelState[4] = 0;
    Td3Mdl* view = Open();
    ASSERT_NE(view, nullptr);
    SettleScene();
    EXPECT_EQ(panTables[0][0].openingCount, openings);
    EXPECT_EQ(modelState[4], 0);
    ASSERT_NE(checkMessages, nullptr);
    const std::string listed = FillText(LoadStr(40139), {"1", "0", std::to_string(openings)});
    EXPECT_NE(std::find(checkMessages->begin(), checkMessages->end(), listed), checkMessages->end())
        << listed;
    CheckModel();
    EXPECT_EQ(panTables[0][0].openingCount, 0);
}

TEST(PixelFormatFlags, GdiAndDoubleBufferExcludeEachOther) {
    const unsigned gdi = pfdSupportGdi, dbl = pfdDoubleBuffer, win = pfdDrawToWindow;
    struct Case {
        unsigned old, next, expected;
    };
    const Case cases[] = {
        {win | dbl, win, win | gdi},           // neither: the one that was absent comes back
        {win | gdi, win, win | dbl},
        {win | dbl, win | gdi | dbl, win | gdi}, // both: the one added stays
        {win | gdi, win | gdi | dbl, win | dbl},
        {win | dbl, win | gdi, win | gdi},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.old * 1000 + c.next);
        EXPECT_EQ(NextPfdFlags(c.old, c.next), c.expected);
    }
}
