// The pushover curve, response spectra and histogram windows: each opens from its command,
// paints its drawing, and next and previous step through what it shows.
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword is a field name of the results.
#include "tests/drawings/ChartResults.h"

#include <QApplication>
#include <QMdiArea>
#include <QMouseEvent>
#include <cstdlib>
#include <memory>
#include <string>

#include "analysis/Unsismici.h"
#include "drawings/F2disto.h"
#include "drawings/F2dpushover.h"
#include "drawings/F2dspettro.h"
#include "drawings/U2disto.h"
#include "drawings/U2dpushover.h"
#include "drawings/U2dspettro.h"
#include "drawings/Udrawings.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/PointNumber.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WindowFixture.h"
#include "tests/support/NoCommandWindows.h"

namespace {

// Runs pending events, then deletes every object queued with deleteLater, so a window closed or
// replaced just before is really gone when the next check runs.
void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// Each test starts from a new model with fixed settings, five active check rows and filled chart
// results, inside a shown MDI frame where the pushover, spectra and histogram openers are
// registered; TearDown undoes this in reverse order.
class ChartWindows : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        projectSettings.normativeCode = 0;
        projectSettings.pushoverDistribution = 2;
        projectSettings.limitStateMask = 15;
        SetChartSite();
        for (CheckSummaryRec& c : checkSummary)
            c.active = 0;
        // Five rows are switched on, three of them seismic (slots 6, 12 and 14); slot 3, for
        // example, gets worstRatio 0.4 + 0.2 * 3 / 3 = 0.6 and minimum 2.0 - 0.3 = 1.7, and slot
        // 14 gets minimum 0.6.
        for (int slot : {0, 3, 6, 12, 14}) {
            CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
            c.active = 1;
            c.seismicCheck = slot >= 6;
            c.worstRatio = 0.4 + 0.2 * slot / 3;
            c.minimum = 2.0 - 0.1 * slot;
        }
        FillChartResults();
        // The chart windows open as subwindows of this frame, so it must exist and be registered
        // before any OpenWindow call; its size bounds what grab() can capture.
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1000, 700);
        m_frame->show();
        SetMdiFrame(m_frame.get());
        RegisterPushoverWindow();
        RegisterSpectraWindow();
        RegisterHistogramWindow();
    }
    void TearDown() override {
        // Child forms are closed and their deferred deletes flushed while the frame still exists;
        // only then is the frame freed and its registration cleared, so no stale frame pointer is
        // left behind.
        CloseChildForms();
        Flush();
        m_frame.reset();
        SetMdiFrame(nullptr);
        ClearWindowOpeners();
        DeleteAnalysisObjects();
        NewModelWindowTest::TearDown();
    }
    // Runs the window's command and flushes so the form is built, then checks that the command
    // filled the given global handle and returns the form's widget as a Tfrm2d.
    Tfrm2d& Open(WindowId id, FormHandle*& global) {
        EXPECT_TRUE(OpenWindow(id));
        Flush();
        EXPECT_NE(global, nullptr);
        return *static_cast<Tfrm2d*>(FormWidget(global));
    }
    // Saves the picture when asked and counts the pixels that are neither white nor grey.
    static int Painted(Tfrm2d& w, const char* name) {
        // When VAK_CHART_PNG names a directory, the shot is saved there as name.png. Only every
        // second pixel in each direction is sampled, so a 400 x 300 window gives 200 x 150 = 30000
        // samples, and a sample counts when its red, green and blue differ.
        QImage shot = w.grab().toImage();
        if (const char* dir = std::getenv("VAK_CHART_PNG"))
            shot.save(QString(dir) + "/" + name + ".png");
        int coloured = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2) {
                const QRgb c = shot.pixel(x, y);
                if (qRed(c) != qGreen(c) || qGreen(c) != qBlue(c)) ++coloured;
            }
        return coloured;
    }
    // The move is sent synchronously with no button held, so the status panels are already updated
    // when the caller reads them.
    static void MoveMouse(QWidget& w, IntPoint at) {
        QMouseEvent e(QEvent::MouseMove, QPointF(at.x, at.y), w.mapToGlobal(QPointF(at.x, at.y)),
                      Qt::NoButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(&w, &e);
    }
    std::unique_ptr<QMdiArea> m_frame;
};

TEST_F(ChartWindows, PushoverWindowStepsThroughTheCases) {
    Tfrm2d& w = Open(WindowId::frmDisPushover, frmDisPushover);
    ASSERT_NE(pushoverDrawing, nullptr);
    EXPECT_EQ(w.Drawing(), pushoverDrawing);
    EXPECT_EQ(ToCp1252(w.windowTitle()), PushoverCurveTitle());
    // The pushover and histogram windows set the navigation flag that enables next and previous;
    // the spectra window leaves it clear.
    EXPECT_EQ(w.tag & fcItemNav, fcItemNav);
    EXPECT_GT(Painted(w, "pushover"), 500);
    // A second command brings the same window forward.
    EXPECT_TRUE(OpenWindow(WindowId::frmDisPushover));
    EXPECT_EQ(m_frame->subWindowList().size(), 1);
    // Next keeps the limit state and moves to the other distribution.
    currentPshCase = 2;
    PostFormRequest(frmDisPushover, rqNext);
    Flush();
    EXPECT_EQ(currentPshCase, 6);
    EXPECT_EQ(ToCp1252(w.windowTitle()), FillText(LoadStr(30194), {"0", LoadStr(30196)}));
    // The status bar reads displacement and force (tonnes) under the mouse.
    const IntPoint p =
        pushoverDrawing->WorldToClient(static_cast<int>(1.5 * pushoverDrawing->xScale), 30000);
    MoveMouse(w, p);
    const std::string status = w.StatusPanel(0);
    ASSERT_NE(status.find(" , "), std::string::npos);
    EXPECT_NEAR(PointNumber(status), 1.5, 0.05);
    EXPECT_NEAR(PointNumber(status.substr(status.find(" , ") + 3)), 30, 0.5);
    // Under D.M. 1996 a case is one distribution and angle: next and previous step by one.
    projectSettings.normativeCode = 1;
    projectSettings.pushoverDistribution = 0;
    currentPshCase = 0;
    PostFormRequest(frmDisPushover, rqNext);
    Flush();
    EXPECT_EQ(currentPshCase, 1);
    PostFormRequest(frmDisPushover, rqPrevious);
    Flush();
    EXPECT_EQ(currentPshCase, 0);
    // Closing the window clears both its form handle and its drawing global.
    w.close();
    Flush();
    EXPECT_EQ(frmDisPushover, nullptr);
    EXPECT_EQ(pushoverDrawing, nullptr);
}

TEST_F(ChartWindows, SpectraWindowPaintsTheSpectra) {
    Tfrm2d& w = Open(WindowId::frmDisSpettro, frmDisSpettro);
    ASSERT_NE(spectraDrawing, nullptr);
    EXPECT_EQ(ToCp1252(w.windowTitle()), SpectraTitle(spectraDrawing));
    EXPECT_EQ(w.tag & fcItemNav, 0);
    EXPECT_GT(Painted(w, "spectra"), 500);
    w.close();
    Flush();
    EXPECT_EQ(spectraDrawing, nullptr);
}

TEST_F(ChartWindows, HistogramWindowSwitchesPages) {
    // The histogram needs a seismic zone, so the test stops early if the zone is 0.
    ASSERT_NE(SeismicZone(), 0);
    Tfrm2d& w = Open(WindowId::frmDisIsto, frmDisIsto);
    ASSERT_NE(histogramDrawing, nullptr);
    EXPECT_EQ(ToCp1252(w.windowTitle()), LoadStr(30105));
    EXPECT_EQ(w.tag & fcItemNav, fcItemNav);
    EXPECT_EQ(histogramDrawing->barCount, 5);
    EXPECT_GT(Painted(w, "histogram0"), 500);
    // Page 1 shows three bars where page 0 showed five, and it has its own title.
    PostFormRequest(frmDisIsto, rqNext);
    Flush();
    EXPECT_EQ(currentIstoPage, 1);
    EXPECT_EQ(ToCp1252(w.windowTitle()), LoadStr(30104));
    EXPECT_EQ(histogramDrawing->barCount, 3);
    EXPECT_GT(Painted(w, "histogram1"), 500);
    // The full name of the check under the mouse.
    const int32_t x = histogramDrawing->textHeights[3] / 2 + histogramDrawing->barPitch / 2;
    MoveMouse(w, histogramDrawing->WorldToClient(x, 1000));
    EXPECT_EQ(w.StatusPanel(2), LoadStr(10406));
    // Next again wraps to the first page.
    PostFormRequest(frmDisIsto, rqNext);
    Flush();
    EXPECT_EQ(currentIstoPage, 0);
}

// The three windows on the analysed example house.
TEST_F(ChartWindows, ExampleHouseAfterTheAnalysis) {
    // The fixture's analysis objects are deleted before the example project is loaded and
    // analysed.
    DeleteAnalysisObjects();
    ScriptedHost host;
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_NE(SeismicZone(), 0);
    // The state flag is cleared first, so the assertion after AnalysisCommand shows that the
    // command itself set it.
    modelState[6] = 0;
    NoCommandWindows summaries;
    AnalysisCommand(summaries);
    ASSERT_EQ(modelState[6], 1);
    ASSERT_NE(risAnalisi, nullptr);
    SelectCurrent(ikPshCase, 2); // SLV of the first case
    struct Window {
        WindowId id;
        FormHandle** global;
        const char* name;
    } windows[] = {{WindowId::frmDisPushover, &frmDisPushover, "house-pushover"},
                   {WindowId::frmDisSpettro, &frmDisSpettro, "house-spectra"},
                   {WindowId::frmDisIsto, &frmDisIsto, "house-histogram"}};
    // Each window is opened in turn; a drawing must both report a successful Draw and leave at
    // least 500 coloured samples.
    for (const Window& win : windows) {
        SCOPED_TRACE(win.name);
        Tfrm2d& w = Open(win.id, *win.global);
        ASSERT_NE(w.Drawing(), nullptr);
        EXPECT_TRUE(w.Drawing()->Draw());
        EXPECT_GT(Painted(w, win.name), 500);
    }
    // Every curve point of the current case lies inside the extents.
    const PushoverBlock* b = CurrentPushoverBlock();
    ASSERT_NE(b, nullptr);
    for (int i = 0; i < b->pointCount; ++i) {
        const CurvePoint& p = b->curve[static_cast<size_t>(i)];
        EXPECT_LE(p.displacement * pushoverDrawing->xScale, pushoverDrawing->xMax);
        EXPECT_LE(p.baseShear, pushoverDrawing->yMax);
    }
}

} // namespace
