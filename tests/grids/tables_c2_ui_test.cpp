// The result table windows offscreen: opened by their openers before and after the analysis of
// the example house, showing the analysis results, following the limit states and levels.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unvuln.h"

#include <gtest/gtest.h>

#include <QCoreApplication>

#include "grids/Fgrids.h"
#include "grids/Fgrxdin.h"
#include "grids/Fgrxqvu.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtvpt.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "platform/Pgrid.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "shell/Uprogram.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/NoCommandWindows.h"

namespace {

struct Opened {
    WindowId id;
    GridFormHandle** global;
    const char* title;
    int capabilities;
};

const Opened kWindows[] = {
    {WindowId::grxDin, &grxDin, "Modi di vibrare", 0},
    {WindowId::grxPshMecc, &grxPshMecc, "Partecipazioni di massa delle scansioni pushover", 0},
    {WindowId::grxPshAna08, &grxPshAna08, "Risultati analisi pushover", 0},
    {WindowId::grxPshVer08, &grxPshVer08, "Risultati verifica pushover SLO: Operatività",
     fcItemNav},
    {WindowId::grxPshVer96, &grxPshVer96, "Analisi sismica: SLU d.lineare", 0},
    {WindowId::grxVptSi08, &grxVptSi08, "Verifiche sismiche pressoflessione f.piano al livello 0",
     fcLevelNav},
    {WindowId::grxVptSi81, &grxVptSi81,
     "Verifiche sismiche a pressoflessione fuori piano al livello 0", fcLevelNav},
};

class ResultWindows : public GridWindowTest {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        currentPshCase = 0;
    }
    void TearDown() override {
        GridWindowTest::TearDown();
        DeleteCheckMessages();
    }
    static void AnalyseExample() {
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        ResetCurrentItems();
        currentPshCase = 0;
        ScriptedHost host;
        NoCommandWindows windows;
        modelState[6] = 0;
        AnalysisCommand(windows);
        ASSERT_EQ(modelState[6], 1);
        ASSERT_NE(risAnalisi, nullptr);
    }
    static std::string Caption(TzkGrid* w) { return w->windowTitle().toStdString(); }
};

} // namespace

TEST_F(ResultWindows, BeforeAnAnalysisEachOpensOnOneSilverRow) {
    for (const Opened& o : kWindows) {
        SCOPED_TRACE(o.title);
        ASSERT_TRUE(HasWindowOpener(o.id));
        commandsDirty = false;
        ASSERT_TRUE(OpenWindow(o.id));
        EXPECT_TRUE(commandsDirty);
        TzkGrid* w = Window(*o.global);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(Caption(w), o.title);
        EXPECT_EQ((*o.global)->tag & ~31, o.capabilities);
        EXPECT_TRUE(w->noRecords);
        ASSERT_EQ(w->Grid->RowCount(), 1);
        EXPECT_TRUE(w->Grid->Cell(0, 0).empty);
        // Opening again brings the same window.
        OpenWindow(o.id);
        EXPECT_EQ(Window(*o.global), w);
    }
    EXPECT_EQ(Window(grxDin)->Grid->ColumnCount(), 6);
    EXPECT_EQ(Window(grxPshVer08)->Grid->ColumnCount(), 12);
    EXPECT_EQ(Window(grxVptSi81)->Grid->ColumnCount(), 10);
}

TEST_F(ResultWindows, AnalysedHouseShowsItsModesAndScans) {
    AnalyseExample();
    ASSERT_TRUE(OpenWindow(WindowId::grxDin));
    ASSERT_TRUE(OpenWindow(WindowId::grxPshAna08));
    ASSERT_TRUE(OpenWindow(WindowId::grxPshVer08));
    TzkGrid* din = Window(grxDin);
    ASSERT_EQ(din->Grid->RowCount(), analisi->ModeCount());
    ASSERT_GT(analisi->ModeCount(), 0);
    EXPECT_EQ(din->Grid->CellText(1, 0).toStdString(), FormatFixed(analisi->modes[0].period, 3));

    const int d = projectSettings.pushoverDistribution == 2 ? 2 : 1;
    TzkGrid* ana = Window(grxPshAna08);
    ASSERT_EQ(ana->Grid->RowCount(), d * projectSettings.incidenceAngleCount);
    const PushoverBlock* first =
        risAnalisi->Block(d == 2 ? 0 : projectSettings.pushoverDistribution, 0);
    EXPECT_EQ(ana->Grid->CellText(7, 0).toStdString(), FormatFixed(first->behaviourFactor, 3));
    EXPECT_GT(first->behaviourFactor, 0.0);

    // Selecting a row makes its case current at the limit state shown; the item buttons then
    // step through the selected limit states and the caption follows.
    TzkGrid* ver = Window(grxPshVer08);
    projectSettings.limitStateMask = 0b0101; // SLO and SLV
    ver->Grid->SelectCell(0, 1);
    Settle();
    EXPECT_EQ(currentPshCase, 4);
    PostFormRequest(grxPshVer08, rqNext);
    Settle();
    EXPECT_EQ(currentPshCase, 6);
    EXPECT_EQ(Caption(ver), "Risultati verifica pushover SLV: S.Vita");
    EXPECT_EQ(ver->Grid->SelectedRow(), 1);
    // The grid shows the table's value of the new limit state, by the column's decimals.
    TdtPshVer08 table(true);
    const CellValue fsa = table.Cell(11, 1);
    ASSERT_TRUE(std::holds_alternative<double>(fsa));
    EXPECT_EQ(ver->Grid->CellText(11, 1).toStdString(), FormatFixed(std::get<double>(fsa), 3));
}

TEST_F(ResultWindows, OutOfPlaneChecksFollowTheLevelAndSelectTheirElement) {
    AnalyseExample();
    projectSettings.normativeCode = 0;
    SelectCurrent(ikLiv, 1);
    ASSERT_TRUE(OpenWindow(WindowId::grxVptSi08));
    ASSERT_TRUE(OpenWindow(WindowId::grxVptSi81));
    TzkGrid* ntc = Window(grxVptSi08);
    TzkGrid* dm = Window(grxVptSi81);
    const int segs = CurrentLevelSegmentCount();
    ASSERT_GT(segs, 2);
    EXPECT_EQ(ntc->Grid->RowCount(), segs);
    EXPECT_EQ(dm->Grid->RowCount(), 2 * segs);
    EXPECT_EQ(Caption(ntc), "Verifiche sismiche pressoflessione f.piano al livello 1");
    // The odd rows of the D.M. 1996 table leave the segment's own cells silver.
    EXPECT_TRUE(dm->Grid->Cell(0, 1).empty);
    EXPECT_FALSE(dm->Grid->Cell(0, 0).empty);

    dm->Grid->SelectCell(0, 5);
    Settle();
    EXPECT_EQ(currentElemCheck, 3);
    EXPECT_EQ(ntc->Grid->SelectedRow(), 2);

    PostFormRequest(grxVptSi08, rqNextLevel);
    Settle();
    EXPECT_EQ(currentLiv, 2);
    EXPECT_EQ(Caption(ntc), "Verifiche sismiche pressoflessione f.piano al livello 2");
    EXPECT_EQ(ntc->Grid->RowCount(), std::max(CurrentLevelSegmentCount(), 1));
}

TEST_F(ResultWindows, ImprovementOpensOnlyOnAnAnalysedModel) {
    ASSERT_TRUE(HasWindowOpener(WindowId::grxQms));
    OpenWindow(WindowId::grxQms);
    EXPECT_EQ(grxQms, nullptr);

    AnalyseExample();
    ASSERT_TRUE(OpenWindow(WindowId::grxQms));
    TzkGrid* w = Window(grxQms);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(Caption(w), "Quadro sintetico del miglioramento sismico");
    const std::vector<int> rows = ImprovementCheckSlots();
    ASSERT_FALSE(rows.empty());
    EXPECT_EQ(w->Grid->RowCount(), static_cast<int>(rows.size()));
    EXPECT_EQ(w->Grid->ColumnCount(), 7);
    // Only the pre-existing capacity is editable.
    for (int c = 0; c < 7; ++c)
        EXPECT_EQ(w->Grid->Column(c).editable, c == 3) << c;

    // A typed capacity is kept as typed and shown back.
    const int slot = rows[0];
    ASSERT_GT(ImprovementDemand(slot), 0.0);
    EXPECT_EQ(w->SetCellValue(3, 0, std::string("0,123")), 0);
    Settle();
    EXPECT_EQ(PreexistingCapacity(slot), 0.123);
    EXPECT_EQ(w->Grid->CellText(3, 0), "0.123");
}

// The menu command and the window it opens both compute the LV1 vulnerability; without the
// grid file the user is told once, and the capacity's return periods and accelerations are
// empty cells, not zeros.
TEST_F(ResultWindows, VulnerabilityWithoutTheGridIsToldOnceWithEmptyCells) {
    AnalyseExample();
    projectSettings.normativeCode = 0;
    ASSERT_EQ(projectSettings.seismicSite.coordinateMode, 1);
    programFolder = "/nonexistent-folder/";
    ScriptedHost host;
    ASSERT_TRUE(RunCommand(CommandId::R_Vulnerabilita, nullptr));
    TzkGrid* lv1 = Window(grxQvu08);
    ASSERT_NE(lv1, nullptr);
    EXPECT_EQ(host.messages, std::vector<std::string>{LoadStr(40501) + "|" + LoadStr(40505)});
    for (int r = 2; r < lv1->Grid->RowCount(); ++r) {
        SCOPED_TRACE(r);
        EXPECT_FALSE(lv1->Grid->Cell(12, r).empty); // the spectral capacity needs no grid
        for (int c : {13, 14, 15, 16})
            EXPECT_TRUE(lv1->Grid->Cell(c, r).empty) << c;
    }
    programFolder.clear();
}

TEST_F(ResultWindows, VulnerabilityWindowsComputeBeforeOpening) {
    AnalyseExample();
    for (int l = 0; l < modelCounts.livCount; ++l)
        livTable[static_cast<size_t>(l)].vulnValues = {};
    projectSettings.normativeCode = 0;
    ASSERT_TRUE(OpenWindow(WindowId::grxQvu08));
    TzkGrid* lv1 = Window(grxQvu08);
    ASSERT_NE(lv1, nullptr);
    EXPECT_EQ(lv1->Grid->RowCount(), 2 * modelCounts.livCount);
    EXPECT_EQ(Caption(lv1), "Verifiche di vulnerabilità LV1 secondo Direttiva Pcm 9/2/2011");
    // The first storey of the house resists in both directions.
    EXPECT_GT(livTable[1].vulnValues[vvResistance], 0.0f);
    EXPECT_FALSE(lv1->Grid->Cell(11, 2).empty);
    EXPECT_TRUE(lv1->Grid->Cell(11, 0).empty);
    lv1->Grid->SelectCell(0, 3);
    Settle();
    EXPECT_EQ(currentLiv, 1);

    projectSettings.normativeCode = 1;
    ASSERT_TRUE(OpenWindow(WindowId::grxQvu96));
    TzkGrid* conv = Window(grxQvu96);
    ASSERT_NE(conv, nullptr);
    EXPECT_EQ(conv->Grid->RowCount(), modelCounts.livCount);
    EXPECT_EQ(conv->Grid->ColumnCount(), 11);
    EXPECT_EQ(conv->Grid->SelectedRow(), 1);
}
