// The panel and wall elevation windows on a small building: they open from their openers, paint
// their drawings, and edit openings and overturning sections with the mouse.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>

#include "analysis/Uncheck.h"
#include "drawings/F2dpannello.h"
#include "drawings/F2dparete.h"
#include "drawings/U2dpannello.h"
#include "drawings/U2dparete.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "model/Uoptions.h"
#include "platform/Pform.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ElevationFixture.h"
#include "tests/support/MouseAt.h"

namespace {

class ElevationWindows : public ElevationFixture {
protected:
    template <class W> static W& Open(WindowId id, FormHandle*& global) {
        if (!global) {
            EXPECT_TRUE(OpenWindow(id));
            Flush();
        }
        return *static_cast<W*>(FormWidget(global));
    }
    static void Mouse(QWidget& w, QEvent::Type type, IntPoint at) {
        SendMouse(w, type, QPoint(at.x, at.y));
    }
    static void Click(Tfrm2d& w, IntPoint world) {
        const IntPoint c = w.Drawing()->WorldToClient(world);
        Mouse(w, QEvent::MouseButtonPress, c);
        Mouse(w, QEvent::MouseButtonRelease, c);
    }
    // Counts the pixels that are neither white nor grey: what the drawing painted.
    static int Painted(QWidget& w, const char* name) {
        QImage shot = w.grab().toImage();
        if (const char* dir = std::getenv("VAK_PLAN_PNG"))
            shot.save(QString(dir) + "/" + name + ".png");
        int coloured = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                QRgb c = shot.pixel(x, y);
                if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++coloured;
            }
        return coloured;
    }
};

TEST_F(ElevationWindows, PanelWindowOpensPaintsAndStepsThroughThePanels) {
    auto& w = Open<TfrmDisPan>(WindowId::frmDisPan, frmDisPan);
    EXPECT_EQ(panDrawing, w.Panel());
    EXPECT_EQ(w.tag & (fcLevelNav | fcItemNav), fcLevelNav | fcItemNav);
    // Seen from the front the second node is named first.
    EXPECT_EQ(w.windowTitle().toStdString(),
              LoadStr(30150) + "1" + LoadStr(30154) + "2 - 1 ] " + LoadStr(30155) + "1");
    EXPECT_GT(Painted(w, "panel"), 200);
    // Next from the last panel of the level wraps to the first.
    for (int expected : {2, 1}) {
        PostFormRequest(&w, rqNext);
        ServiceChildRequests();
        EXPECT_EQ(currentPan, expected);
    }
    // A level change copies the panel now shown into the panel template.
    panTemplate.coreThick = 1;
    PostFormRequest(&w, rqPrevLevel);
    ServiceChildRequests();
    EXPECT_EQ(panTemplate.coreThick, panTables[1][0].coreThick);
    // A second command brings the same window forward.
    EXPECT_TRUE(OpenWindow(WindowId::frmDisPan));
    EXPECT_EQ(m_frame->subWindowList().size(), 1);
}

TEST_F(ElevationWindows, OpeningsAreInsertedMovedPickedAndDeletedOnThePanel) {
    auto& w = Open<TfrmDisPan>(WindowId::frmDisPan, frmDisPan);
    const int32_t half = livTable[1].height / 2;
    w.SetTargetKind(4);
    w.SetEditMode(1);
    // Outside the panel nothing is inserted.
    Click(w, {0, 3 * half});
    EXPECT_EQ(panTables[1][0].openingCount, 0);
    EXPECT_EQ(statusText, LoadStr(30157));
    // Inside: the sill is the height above the level's base, the abscissa mirrored (front).
    Click(w, {-400, -half + 800});
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    const IntPoint drawn =
        w.Drawing()->ClientToWorld(w.Drawing()->WorldToClient(-400, -half + 800).x,
                                   w.Drawing()->WorldToClient(-400, -half + 800).y);
    EXPECT_EQ(panTables[1][0].aprs[0].centre, -drawn.x);
    EXPECT_EQ(panTables[1][0].aprs[0].sill, drawn.y + half);

    // Moving: seen from the front a drag to the right decreases the abscissa, from the back it
    // increases it.
    for (int mirrored : {0, 1}) {
        SCOPED_TRACE(mirrored);
        mirroredView = mirrored;
        w.Redraw();
        w.SetEditMode(3);
        const AprEntry before = panTables[1][0].aprs[0];
        const int32_t x = mirrored ? before.centre : -before.centre;
        const IntPoint from = w.Drawing()->WorldToClient(x, before.sill - half + 600);
        const IntPoint to = {from.x + 40, from.y};
        Mouse(w, QEvent::MouseButtonPress, from);
        Mouse(w, QEvent::MouseMove, to);
        Mouse(w, QEvent::MouseButtonRelease, to);
        const int32_t moved = panTables[1][0].aprs[0].centre - before.centre;
        EXPECT_NE(moved, 0);
        EXPECT_EQ(moved > 0, mirrored == 1);
        EXPECT_EQ(panTables[1][0].aprs[0].sill, before.sill);
    }
    // A Ctrl+click on the opening copies it into the opening template.
    const AprEntry& e = panTables[1][0].aprs[0];
    const IntPoint at = w.Drawing()->WorldToClient(e.centre, e.sill - half + 600);
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(at.x, at.y),
                      w.mapToGlobal(QPointF(at.x, at.y)), Qt::LeftButton, Qt::LeftButton,
                      Qt::ControlModifier);
    QCoreApplication::sendEvent(&w, &press);
    EXPECT_EQ(aprEntryTemplate.centre, e.centre);
    EXPECT_EQ(aprEntryTemplate.sill, e.sill);
    Mouse(w, QEvent::MouseButtonRelease, at);
    // Delete: away from the opening it is refused, on it the opening goes.
    w.SetEditMode(2);
    Click(w, {-e.centre, -half + 100});
    EXPECT_EQ(statusText, LoadStr(30159));
    Click(w, {e.centre, e.sill - half + 600});
    EXPECT_EQ(panTables[1][0].openingCount, 0);
}

TEST_F(ElevationWindows, WallWindowOpensMovesItsSectionAndPlacesOverturningSections) {
    ASSERT_TRUE(BuildWallModel());
    modelState[3] = 1;
    auto& w = Open<TfrmDisPar>(WindowId::frmDisPar, frmDisPar);
    EXPECT_EQ(parDrawing, w.Wall());
    EXPECT_EQ(w.tag & fcItemNav, fcItemNav);
    EXPECT_EQ(w.maxAbscissa, 7000);
    EXPECT_EQ(w.StatusPanel(1), LoadStr(10480));
    EXPECT_EQ(w.windowTitle().toStdString(), LoadStr(10482) + "1" + LoadStr(10481) + "1 2 3 ");
    EXPECT_GT(Painted(w, "wall"), 200);
    // Identify: a click on the wall brings the section there.
    Click(w, {1000, livTable[1].elevation - 1000});
    const int32_t section = w.Wall()->sectionAbscissa;
    EXPECT_NEAR(section, 3500 + 1000, 100);
    EXPECT_EQ(currentLiv, 1);
    // Flipping keeps the section on the same point of the wall; twice, on the same drawn place.
    FlipWallView(&w);
    EXPECT_EQ(w.Wall()->sectionAbscissa, 7000 - section);
    FlipWallView(&w);
    EXPECT_EQ(w.Wall()->sectionAbscissa, section);
    // Overturning sections: inserted once at an abscissa, then deleted.
    w.SetTargetKind(6);
    w.SetEditMode(1);
    Click(w, {-1500, livTable[1].elevation - 1000});
    ASSERT_EQ(ribTable.count(), 1);
    EXPECT_EQ(ribTable[0].wall, 0);
    Click(w, {-1500, livTable[1].elevation - 1000});
    EXPECT_EQ(ribTable.count(), 1);
    // Moved along the wall by a drag: seen from this side the wall starts at the right, so
    // 2 m to the right are 200 cm back toward its start.
    const int32_t before = ribTable[0].x;
    w.SetEditMode(3);
    const IntPoint from = w.Drawing()->WorldToClient(-1500, livTable[1].elevation - 1000);
    const IntPoint to = w.Drawing()->WorldToClient(500, livTable[1].elevation - 1000);
    Mouse(w, QEvent::MouseButtonPress, from);
    Mouse(w, QEvent::MouseMove, to);
    Mouse(w, QEvent::MouseButtonRelease, to);
    EXPECT_NEAR(ribTable[0].x - before, -200, 5);
    EXPECT_EQ(statusText, LoadStr(10484));
    w.SetEditMode(2);
    Click(w, {500, livTable[1].elevation - 1000});
    EXPECT_EQ(ribTable.count(), 0);
}

// Resizing or maximising a drawing window fits the drawing to it again, as the fit command
// does, whatever zoom the user had set: the drawing's extents lie in the window, centred.
TEST_F(ElevationWindows, ResizingRefitsTheDrawing) {
    ASSERT_TRUE(BuildWallModel());
    modelState[3] = 1;
    auto& w = Open<TfrmDisPar>(WindowId::frmDisPar, frmDisPar);
    auto& p = Open<TfrmDisPan>(WindowId::frmDisPan, frmDisPan);
    for (Tfrm2d* win : {static_cast<Tfrm2d*>(&w), static_cast<Tfrm2d*>(&p)}) {
        SCOPED_TRACE(win->windowTitle().toStdString());
        cDisegno* d = win->Drawing();
        struct Case {
            const char* name;
            QSize size; // empty: maximised
        } cases[] = {{"larger", {900, 650}}, {"smaller", {400, 300}}, {"maximised", {}}};
        for (const Case& c : cases) {
            SCOPED_TRACE(c.name);
            d->zoomAnchorClient = {10, 10};
            d->zoomAnchorWorld = d->ClientToWorld(10, 10);
            d->ZoomIn(3);
            if (c.size.isEmpty()) win->Frame()->showMaximized();
            else win->Frame()->resize(c.size);
            Flush();
            const double fitted = d->scaleX;
            const IntPoint a = d->WorldToClient(d->xMin, d->yMin);
            const IntPoint b = d->WorldToClient(d->xMax, d->yMax);
            EXPECT_TRUE(win->rect().contains(a.x, a.y)) << a.x << "," << a.y;
            EXPECT_TRUE(win->rect().contains(b.x, b.y)) << b.x << "," << b.y;
            EXPECT_NEAR((a.x + b.x) / 2.0, win->width() / 2.0, 2);
            win->FitDrawing();
            EXPECT_DOUBLE_EQ(d->scaleX, fitted); // what the fit command gives
            win->Frame()->showNormal();
            Flush();
        }
    }
}

TEST_F(ElevationWindows, ClickOnACrossSectionShiftsThePanelAxis) {
    ASSERT_TRUE(BuildWallModel());
    auto& w = Open<TfrmDisPar>(WindowId::frmDisPar, frmDisPar);
    // The section starts at the wall's start, at the right end seen from this side: in the
    // panel from node 2 to node 3.
    const SectionBoxRec box = w.Wall()->sectionBoxes[1];
    ASSERT_EQ(box.panelNo, 2);
    ASSERT_TRUE(box.forward);
    PanRec& pan = panTables[1][1];
    const int16_t offset = pan.axisOffset;
    w.SetTargetKind(2);
    w.SetEditMode(1);
    // The left button on a forward panel's box moves the axis by +5 mm, and fixes it there.
    Click(w,
          {(box.corners[0].x + box.corners[1].x) / 2, (box.corners[0].y + box.corners[2].y) / 2});
    EXPECT_EQ(pan.axisOffset, offset + 5);
    EXPECT_EQ(pan.fixedEdge, 6);
    EXPECT_EQ(currentLiv, 1);
    EXPECT_EQ(currentPan, 2);
}

} // namespace
