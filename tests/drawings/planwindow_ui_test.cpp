// The plan window on a small building: it opens from the main window's command, paints the plan,
// and its mouse, wheel and keys pan and zoom the drawing as the edit mode says.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QMdiArea>
#include <QLabel>
#include <QMouseEvent>
#include <QStatusBar>
#include <QTimer>
#include <QWheelEvent>
#include <memory>

#include "model/Ueedf.h"

#include "drawings/F2dpianta.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "model/Uesol.h"
#include "model/Uoptions.h"
#include "platform/Pcanvas.h"
#include "platform/Pform.h"
#include "resources/Ustrings.h"
#include "shell/FtbOpzioni.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/MdiTestFrame.h"
#include "tests/support/MouseAt.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WindowFixture.h"

namespace {

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

class PlanWindow : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        currentLiv = 1;
        // A 6 m x 4 m room with a floor and a 2 m annex wall.
        AddPlanNod(0, 0);
        AddPlanNod(6000, 0);
        AddPlanNod(6000, 4000);
        AddPlanNod(0, 4000);
        AddPlanNod(9000, 0);
        const int16_t ends[5][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}, {1, 4}};
        for (const auto& e : ends)
            AddPlanPan(1, e[0], e[1], pkWall, 300);
        for (NodRec& n : nodTable)
            UpdateNodCorners(&n, 1);
        const int16_t room[] = {0, 1, 2, 3};
        ASSERT_TRUE(InsertSol(1, 1, solTemplate, room, 4));
        m_frame = std::make_unique<MdiTestFrame>();
        RegisterPlanWindow();
    }
    void TearDown() override {
        m_frame.reset();
        ClearWindowOpeners();
        NewModelWindowTest::TearDown();
    }
    TfrmDisPia& Window() {
        if (!frmDisPia) {
            EXPECT_TRUE(OpenWindow(WindowId::frmDisPia));
            Flush();
        }
        return *static_cast<TfrmDisPia*>(FormWidget(frmDisPia));
    }
    static void Mouse(QWidget& w, QEvent::Type type, Qt::MouseButton button, QPoint at,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendMouse(w, type, at, button, mods);
    }
    static void Drag(QWidget& w, Qt::MouseButton button, QPoint from, QPoint to) {
        Mouse(w, QEvent::MouseButtonPress, button, from);
        Mouse(w, QEvent::MouseMove, button, to);
        Mouse(w, QEvent::MouseButtonRelease, button, to);
    }
    static void Key(QWidget& w, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        QKeyEvent press(QEvent::KeyPress, key, mods), release(QEvent::KeyRelease, key, mods);
        QCoreApplication::sendEvent(&w, &press);
        QCoreApplication::sendEvent(&w, &release);
    }
    std::unique_ptr<MdiTestFrame> m_frame;
};

TEST_F(PlanWindow, OpensOnceAndPaintsThePlan) {
    TfrmDisPia& w = Window();
    EXPECT_EQ(frmDisPia, &w);
    EXPECT_EQ(w.windowTitle().toStdString(),
              LoadStr(30184) + "1 - " + "" + std::string(livTable[1].name.data()));
    EXPECT_EQ(w.GetEditMode(), 6);
    EXPECT_EQ(w.StatusPanel(1), LoadStr(10330));
    EXPECT_EQ(w.tag & fcLevelNav, fcLevelNav);
    // A second command brings the same window forward.
    EXPECT_TRUE(OpenWindow(WindowId::frmDisPia));
    EXPECT_EQ(m_frame->subWindowList().size(), 1);

    QImage shot = w.grab().toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("VAK_PLAN_PNG")) shot.save(QString(dir) + "/plan.png");
    // The room's walls are drawn in the middle of the window: some pixels are neither white
    // nor the grid's grey.
    int coloured = 0;
    for (int y = 0; y < shot.height(); y += 2)
        for (int x = 0; x < shot.width(); x += 2) {
            QRgb c = shot.pixel(x, y);
            if (c != qRgb(255, 255, 255) && c != qRgb(128, 128, 128)) ++coloured;
        }
    EXPECT_GT(coloured, 500);
    // A node (red cross) appears where the drawing puts node 1.
    IntPoint n = w.Drawing()->WorldToClient(0, 0);
    bool red = false;
    for (int dx = -6; dx <= 6 && !red; ++dx)
        red = shot.pixel(n.x + dx, n.y) == qRgb(255, 0, 0);
    EXPECT_TRUE(red);
}

TEST_F(PlanWindow, ClickInIdentifyModeMakesTheElementsCurrent) {
    TfrmDisPia& w = Window();
    IntPoint p = w.Drawing()->WorldToClient(3000, 2000); // inside the room's floor
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {p.x, p.y});
    Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {p.x, p.y});
    EXPECT_EQ(currentSol, 1);
    IntPoint q = w.Drawing()->WorldToClient(9000, 0); // the annex wall's end node
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {q.x, q.y});
    EXPECT_EQ(currentNod, 5);
}

TEST_F(PlanWindow, PointerPositionShowsInMetresOnTheGrid) {
    TfrmDisPia& w = Window();
    const IntPoint p = w.Drawing()->WorldToClient(3010, -2010);
    Mouse(w, QEvent::MouseMove, Qt::NoButton, {p.x, p.y});
    // Snapped to the 100 mm step of the plan options.
    EXPECT_EQ(w.StatusPanel(0), "3.00 , -2.00");
}

TEST_F(PlanWindow, ModesAndTargetsWriteTheStatusBar) {
    TfrmDisPia& w = Window();
    const struct {
        int target, mode;
        std::string hint, panel2;
    } cases[] = {
        {1, 1, LoadStr(10321) + LoadStr(10334), LoadStr(10322) + LoadStr(10335)},
        {2, 2, LoadStr(10323) + LoadStr(10336), LoadStr(10324) + LoadStr(10337)},
        {5, 5, LoadStr(10327) + LoadStr(10342) + LoadStr(10328), LoadStr(10329) + LoadStr(10343)},
        // The navigation modes keep the mode name of the mode before.
        {0, 9, LoadStr(10332), LoadStr(10329)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.mode);
        statusText.clear();
        w.SetTargetKind(c.target);
        EXPECT_EQ(w.GetEditMode(), 0);
        w.SetEditMode(c.mode);
        EXPECT_EQ(w.StatusPanel(1), c.hint);
        EXPECT_EQ(w.StatusPanel(2), c.panel2);
    }
    Key(w, Qt::Key_Escape);
    EXPECT_EQ(w.GetEditMode(), 0);
    EXPECT_EQ(w.GetTargetKind(), 0);
}

// A status text longer than its panel goes on to more lines, the bar growing to show it whole,
// and the bar shrinks again when the texts are short.
TEST_F(PlanWindow, StatusTextsAreShownWhole) {
    TfrmDisPia& w = Window();
    w.Frame()->resize(520, 400);
    Flush();
    QStatusBar* bar = w.StatusBar();
    auto shownWhole = [&] {
        for (QLabel* panel : bar->findChildren<QLabel*>()) {
            SCOPED_TRACE(panel->text().toStdString());
            // A framed label keeps half an "x" free before its text.
            const QRect room = panel->contentsRect().adjusted(
                panel->fontMetrics().horizontalAdvance(QLatin1Char('x')) / 2, 0, 0, 0);
            const QRect text = panel->fontMetrics().boundingRect(
                QRect(0, 0, room.width(), 100000), Qt::TextWordWrap, panel->text());
            EXPECT_LE(text.height(), room.height());
            EXPECT_LE(text.width(), room.width());
        }
        EXPECT_EQ(bar->geometry().bottom(), w.height() - 1);
        EXPECT_EQ(bar->width(), w.width());
    };
    w.SetEditMode(0);
    Flush();
    const int oneLine = bar->height();
    // Without texts the panels hold one line.
    for (QLabel* panel : bar->findChildren<QLabel*>())
        EXPECT_LT(panel->contentsRect().height(), 2 * panel->fontMetrics().lineSpacing());
    statusText = " Operazione annullata [Nodo non inserito: troppo vicino a un nodo esistente]";
    for (int mode : {10, 8, 6, 1}) {
        SCOPED_TRACE(mode);
        w.SetTargetKind(1);
        w.SetEditMode(mode);
        Flush();
        shownWhole();
        EXPECT_GT(bar->height(), oneLine);
    }
    statusText.clear();
    w.SetTargetKind(0);
    w.SetEditMode(0);
    Flush();
    shownWhole();
    EXPECT_EQ(bar->height(), oneLine);
}

TEST_F(PlanWindow, RightDragPansAndArrowKeysScroll) {
    TfrmDisPia& w = Window();
    cDisegno& d = *w.Drawing();
    IntPoint before = d.WorldToClient(0, 0);
    Mouse(w, QEvent::MouseButtonPress, Qt::RightButton, {300, 200});
    // The drag starts from the press point snapped to the grid.
    const IntPoint press = w.pressClient;
    Mouse(w, QEvent::MouseMove, Qt::RightButton, {340, 170});
    Mouse(w, QEvent::MouseButtonRelease, Qt::RightButton, {340, 170});
    IntPoint after = d.WorldToClient(0, 0);
    EXPECT_EQ(after.x - before.x, 340 - press.x);
    EXPECT_EQ(after.y - before.y, 170 - press.y);
    EXPECT_FALSE(w.dragging);
    EXPECT_EQ(d.marginOrigin.x, 200);

    before = d.WorldToClient(0, 0);
    Key(w, Qt::Key_Left, Qt::ShiftModifier);
    Key(w, Qt::Key_Up);
    after = d.WorldToClient(0, 0);
    EXPECT_EQ(after.x - before.x, -50);
    EXPECT_EQ(after.y - before.y, -5);
}

TEST_F(PlanWindow, RightPressInAnEditModeStartsNoGestureByItself) {
    TfrmDisPia& w = Window();
    w.SetTargetKind(2);
    w.SetEditMode(1);
    cDisegno& d = *w.Drawing();
    const IntPoint before = d.WorldToClient(0, 0);
    Drag(w, Qt::RightButton, {300, 200}, {360, 150});
    const IntPoint after = d.WorldToClient(0, 0);
    EXPECT_EQ(after.x, before.x);
    EXPECT_EQ(after.y, before.y);
    EXPECT_FALSE(w.dragging);
}

TEST_F(PlanWindow, ZoomWindowNeedsABoxOverTwentyPixelsEachWay) {
    TfrmDisPia& w = Window();
    cDisegno& d = *w.Drawing();
    w.SetEditMode(9);
    const double scale = d.scaleX;
    Drag(w, Qt::LeftButton, {100, 100}, {115, 400});
    EXPECT_DOUBLE_EQ(d.scaleX, scale);
    EXPECT_FALSE(w.dragging);
    Drag(w, Qt::LeftButton, {100, 100}, {200, 180});
    EXPECT_GT(d.scaleX, scale);
    EXPECT_EQ(d.zoomAccumulator, 0);
    // The right button zooms out.
    const double zoomed = d.scaleX;
    Drag(w, Qt::RightButton, {100, 100}, {200, 180});
    EXPECT_LT(d.scaleX, zoomed);
}

TEST_F(PlanWindow, TextZoomStaysWithinTenAndAThousandPercent) {
    TfrmDisPia& w = Window();
    w.SetEditMode(10);
    int16_t& pct = drawOptTable[dkPlan].word(cDisegno::kWordScreenTextPct);
    const struct {
        int16_t from;
        int dy;
        int16_t to;
    } cases[] = {{100, -1, 102}, {100, 1, 98}, {10, 1, 10}, {1000, -1, 1000}, {11, 1, 10}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << " " << c.dy);
        pct = c.from;
        modelState[0] = 1;
        Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {300, 200});
        Mouse(w, QEvent::MouseMove, Qt::LeftButton, {300, 200 + c.dy});
        Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {300, 200 + c.dy});
        EXPECT_EQ(pct, c.to);
        // The percentage is saved with the project: a change asks to be saved.
        EXPECT_EQ(modelState[0], c.from == c.to ? 1 : 0);
    }
}

TEST_F(PlanWindow, WheelZoomsAboutThePointer) {
    TfrmDisPia& w = Window();
    cDisegno& d = *w.Drawing();
    const QPoint at(250, 150);
    const IntPoint world = d.ClientToWorld(at.x(), at.y());
    const double scale = d.scaleX;
    QWheelEvent down(QPointF(at), w.mapToGlobal(QPointF(at)), QPoint(), QPoint(0, -120),
                     Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(&w, &down);
    EXPECT_DOUBLE_EQ(d.scaleX, scale * 1.05);
    IntPoint back = d.WorldToClient(world);
    EXPECT_NEAR(back.x, at.x(), 1);
    EXPECT_NEAR(back.y, at.y(), 1);
}

TEST_F(PlanWindow, ClosingFreesTheDrawingAndTheGlobal) {
    EXPECT_EQ(planDrawing, Window().Plan());
    CloseForm(frmDisPia);
    Flush();
    EXPECT_EQ(frmDisPia, nullptr);
    EXPECT_EQ(planDrawing, nullptr);
    EXPECT_TRUE(m_frame->subWindowList().isEmpty());
}

TEST_F(PlanWindow, CurrentElementBlinksOnlyWhenAnotherWindowIsActive) {
    TfrmDisPia& w = Window();
    currentNod = 2;
    w.FlashCurrentNod();
    EXPECT_FALSE(w.Flashing()); // the plan window itself is active

    // Another child window comes to the front, as a table would.
    FormHandle* other = nullptr;
    struct Other : PForm {
        explicit Other(FormHandle** g) : PForm(PFormStyle::MdiChild, g) {}
    };
    (new Other(&other))->ShowForm();
    Flush();
    w.FlashCurrentNod();
    ASSERT_TRUE(w.Flashing());
    w.BlinkTimer()->stop();
    // Coming back to the front shows the plan's options in an open drawing options window.
    ShowDrawOptions(dkHistogram);
    Flush();
    w.ShowForm();
    Flush();
    ASSERT_NE(tbOpDis, nullptr);
    EXPECT_EQ(static_cast<TtbOpDis*>(FormWidget(tbOpDis))->kind, dkPlan);
    CloseForm(tbOpDis);
    other->tag = 0;
    BringToFront(other);
    Flush();
    w.FlashCurrentNod();
    ASSERT_TRUE(w.Flashing());
    EXPECT_EQ(w.FlashTag(), 0);
    const QImage plain = w.ClientImage().copy();
    int draws = 0;
    while (w.Flashing() && draws < 100) {
        w.TimerTimer();
        ++draws;
        if (!w.Flashing()) break;
        // Odd steps show the mark, even steps erase it.
        EXPECT_EQ(w.ClientImage() != plain, draws % 2 == 1) << "step " << draws;
    }
    EXPECT_EQ(draws, 17);
    // The repaint at the end removes the last mark.
    Flush();
    w.repaint();
    EXPECT_EQ(w.ClientImage(), plain);
    CloseForm(other);
}

TEST_F(PlanWindow, RubberBandsEraseThemselves) {
    TfrmDisPia& w = Window();
    w.repaint();
    const QImage plain = w.ClientImage().copy();
    // A band between equal points draws nothing and measures nothing.
    EXPECT_EQ(w.XorPanBand(panTemplate, {100, 100}, {100, 100}), 0);
    EXPECT_EQ(w.ClientImage(), plain);
    const double length = w.XorPanBand(panTemplate, {300, 120}, {100, 120});
    EXPECT_NEAR(length, 200 / w.Drawing()->scaleX / 1000, 0.01);
    EXPECT_NE(w.ClientImage(), plain);
    w.XorPanBand(panTemplate, {300, 120}, {100, 120});
    EXPECT_EQ(w.ClientImage(), plain);

    // The DXF line's end marker appears only beyond 2 pixels each way from the press point:
    // its diagonal passes through the corner (-2, -2) of the end, which the line does not.
    const struct {
        IntPoint q;
        bool marker;
    } cases[] = {{{330, 301}, false}, {{330, 330}, true}, {{302, 340}, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q.x * 1000 + c.q.y);
        w.XorDxfLine({300, 300}, c.q);
        EXPECT_EQ(w.ClientImage().pixel(298, 298) != plain.pixel(298, 298), c.marker);
        w.XorDxfLine({300, 300}, c.q);
        EXPECT_EQ(w.ClientImage(), plain);
    }
}

TEST_F(PlanWindow, InsertingANodeSnapsToTheMarkedBackgroundEndpoint) {
    dxfBackgroundSettings = DxfBackgroundSettings{};
    dxfBackgroundSettings.quadrant = 1;
    auto reader = LoadDxfBackground({{0, 0, 20, 0}, {20, 0, 20, 10}});
    ASSERT_TRUE(reader);
    dxfBackground = reader.get();
    TfrmDisPia& w = Window();
    w.SetTargetKind(1);
    w.SetEditMode(1);
    const IntPoint end = w.Drawing()->WorldToClient(20000, 10000);
    Mouse(w, QEvent::MouseMove, Qt::NoButton, {end.x, end.y});
    ASSERT_TRUE(w.snapMarkShown);
    // The press lands a few pixels off, beyond the reach of the endpoint, and still takes it.
    Mouse(w, QEvent::MouseButtonPress, Qt::LeftButton, {end.x + 4, end.y + 3});
    EXPECT_EQ(w.pickWorld.x, 20000);
    EXPECT_EQ(w.pickWorld.y, 10000);
    Mouse(w, QEvent::MouseButtonRelease, Qt::LeftButton, {end.x + 4, end.y + 3});
    // Away from every endpoint the marker goes and points snap to the grid.
    Mouse(w, QEvent::MouseMove, Qt::NoButton, {end.x - 60, end.y + 40});
    EXPECT_FALSE(w.snapMarkShown);
    dxfBackground = nullptr;
}

TEST_F(PlanWindow, PrintDrawingPaintsOnAPageDevice) {
    InstallQtBitmaps();
    int h = 0, w = 0;
    IntPoint corner{};
    // 1:50 at 8 pixels per millimetre of paper.
    cDisPia plan(dkPlan, h, w, corner, 50, 8, false);
    ASSERT_GT(w, 0);
    ASSERT_GT(h, 0);
    QImage page(w + 40, h + 40, QImage::Format_RGB32);
    page.fill(Qt::white);
    {
        PCanvas canvas(&page);
        // The lower corner of the extents goes to the bottom left of the 20-pixel border.
        EXPECT_TRUE(plan.DrawOn(&canvas, nullptr, 20 - corner.x, 20 + h - corner.y));
    }
    if (const char* dir = std::getenv("VAK_PLAN_PNG")) page.save(QString(dir) + "/print.png");
    // The wall running along y = 0 is drawn at its place on the page.
    const IntPoint wall = plan.WorldToDevice(3000, 0);
    EXPECT_NE(page.pixel(wall.x, wall.y), qRgb(255, 255, 255));
    // The title's first letters sit at the top left, in blue.
    int blue = 0;
    for (int y = 0; y < page.height() / 4; ++y)
        for (int x = 0; x < page.width() / 2; ++x)
            if (qBlue(page.pixel(x, y)) > 150 && qRed(page.pixel(x, y)) < 100) ++blue;
    EXPECT_GT(blue, 50);
}

} // namespace
