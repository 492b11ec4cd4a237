// The check, storey and model view windows offscreen: opened by the main window's openers on the
// example house, empty before the analysis, filled after it, following the state hub.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "analysis/Uncheck.h"
#include "analysis/Unverif.h"
#include "grids/Fgrids.h"
#include "grids/Fzkgrid.h"
#include "grids/Udtver.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "platform/Pgrid.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/grids/QtPrint.h"
#include "tests/support/FakeForms.h"
#include "tests/support/QtTestApp.h"

namespace {

class CheckWindows : public GridWindowTest {
protected:
    void SetUp() override {
        GridWindowTest::SetUp();
        LoadExampleHouse();
    }
    void TearDown() override {
        GridWindowTest::TearDown();
        DeleteCheckMessages();
    }
    static void Analyse() {
        AnalyseExampleHouse();
        Settle();
    }
};

} // namespace

TEST_F(CheckWindows, OpenersShowEachTableOnce) {
    struct Case {
        WindowId id;
        GridFormHandle** global;
        int capabilities;
        int columns;
        const char* title;
    };
    const Case cases[] = {
        {WindowId::grxVerFnd, &grxVerFnd, fcLevelNav, 10,
         "Verifica delle fondazioni al livello 1: nessun risultato a questo livello"},
        {WindowId::grxVplSt, &grxVplSt, fcLevelNav, 13,
         "Verifiche statiche a pressoflessione e taglio nel piano al livello 1"},
        {WindowId::grxVptSt, &grxVptSt, fcLevelNav, 10,
         "Verifiche statiche a pressoflessione fuori piano al livello 1"},
        {WindowId::grxRib, &grxRib, fcRowEdit, 13, "Verifiche a ribaltamento"},
        {WindowId::grxCar, &grxCar, 0, 10, "Rigidezze di piano"},
        {WindowId::grxPar, &grxPar, fcLevelNav, 4, "Composizione delle pareti al livello 1"},
        {WindowId::grxTrt, &grxTrt, fcLevelNav | fcItemNav, 10, nullptr},
        {WindowId::grxMcp, &grxMcp, fcLevelNav, 8,
         "Successioni di pannelli controventati al livello 1"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(static_cast<int>(c.id));
        commandsDirty = false;
        ASSERT_TRUE(OpenWindow(c.id));
        TzkGrid* w = Window(*c.global);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(commandsDirty);
        EXPECT_EQ((*c.global)->tag & ~31, c.capabilities);
        EXPECT_EQ(w->Grid->ColumnCount(), c.columns);
        if (c.title) {
            EXPECT_EQ(w->windowTitle().toStdString(), c.title);
        }
        OpenWindow(c.id);
        EXPECT_EQ(Window(*c.global), w);
    }
    // Before the analysis the check tables have no rows: one silver placeholder row.
    for (GridFormHandle* g : {grxVerFnd, grxVplSt, grxVptSt}) {
        TzkGrid* w = Window(g);
        EXPECT_TRUE(w->noRecords);
        EXPECT_EQ(w->Grid->RowCount(), 1);
        EXPECT_TRUE(w->Grid->Cell(5, 0).empty);
    }
    EXPECT_EQ(Window(grxCar)->Grid->RowCount(), modelCounts.livCount);
    EXPECT_TRUE(Window(grxCar)->Grid->Cell(3, 1).empty);
    // Opened again, the storey table is refreshed first.
    livTable[1].storeyMass = 200000;
    OpenWindow(WindowId::grxCar);
    Settle();
    EXPECT_EQ(Window(grxCar)->Grid->CellText(2, 1).toStdString(),
              FormatFixed(KgfToUserForce(200000), 0));
    CloseForm(grxRib);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(grxRib, nullptr);
}

TEST_F(CheckWindows, AnalysisFillsTheCheckWindowsAndTheyFollowTheLevel) {
    ASSERT_TRUE(OpenWindow(WindowId::grxVplSt));
    ASSERT_TRUE(OpenWindow(WindowId::grxVptSt));
    ASSERT_TRUE(OpenWindow(WindowId::grxCar));
    Analyse();
    TzkGrid* vpl = Window(grxVplSt);
    TzkGrid* vpt = Window(grxVptSt);
    ASSERT_TRUE(vpl && vpt);
    const int n = LevelSegmentCount(1);
    ASSERT_GT(n, 1);
    EXPECT_FALSE(vpl->noRecords);
    EXPECT_EQ(vpl->Grid->RowCount(), n);
    EXPECT_EQ(vpt->Grid->RowCount(), 2 * n);
    EXPECT_EQ(vpl->Grid->CellText(4, 0), "piede");
    EXPECT_TRUE(vpl->Grid->IsReadOnly());
    EXPECT_FALSE(Window(grxCar)->Grid->Cell(3, 1).empty);
    // Selecting a segment's second out-of-plane row makes its check current.
    vpt->Grid->SelectCell(0, 3);
    Settle();
    EXPECT_EQ(currentElemCheck, 2);
    // The level buttons change the level; the hub refreshes the windows.
    SelectCurrent(ikLiv, 2);
    Settle();
    EXPECT_EQ(vpl->windowTitle().toStdString(),
              "Verifiche statiche a pressoflessione e taglio nel piano al livello 2");
    EXPECT_EQ(vpl->Grid->RowCount(), LevelSegmentCount(2));
}

// The foundation results lie on level 0: the table opens there from any other level, and
// stays where the user takes it.
TEST_F(CheckWindows, FoundationTableOpensOnTheLevelOfItsResults) {
    Analyse();
    SelectCurrent(ikLiv, 1);
    ASSERT_TRUE(OpenWindow(WindowId::grxVerFnd));
    Settle();
    TzkGrid* w = Window(grxVerFnd);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(currentLiv, 0);
    EXPECT_EQ(w->windowTitle().toStdString(), "Verifica delle fondazioni al livello 0");
    EXPECT_FALSE(w->noRecords);
    EXPECT_EQ(w->Grid->RowCount(), 2 * ListFoundationElements());
    SelectCurrent(ikLiv, 2);
    Settle();
    EXPECT_EQ(w->windowTitle().toStdString(),
              "Verifica delle fondazioni al livello 2: nessun risultato a questo livello");
    EXPECT_EQ(currentLiv, 2);
}

TEST_F(CheckWindows, OverturningSectionTypedIntoTheGrid) {
    // The table empty, and a section deleted before it held for the new row, which puts it
    // back: 1 m along the first wall.
    while (modelCounts.ribCount > 0)
        ASSERT_TRUE(DeleteRib(1, nullptr));
    ribTemplate = RibRec{};
    ribTemplate.x = 100;
    ASSERT_TRUE(OpenWindow(WindowId::grxRib));
    TzkGrid* w = Window(grxRib);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->noRecords);
    // Request 8 appends the first section to the empty table.
    PostFormRequest(grxRib, rqAppendRow);
    Settle();
    ASSERT_EQ(modelCounts.ribCount, 1) << statusText;
    EXPECT_EQ(w->Grid->RowCount(), 1);
    // 2.5 m along the first wall falls in an opening: the section cannot be checked there and
    // keeps its place, as the status says; 2 m is a pier.
    const int32_t x = ribTable[0].x;
    const QString shown = w->Grid->CellText(3, 0);
    struct Case {
        const char* typed;
        int32_t stored; // -1: as before
        const char* said;
    };
    for (const Case& c :
         {Case{"2.5", -1, " Operazione annullata [Sezione non assoggettabile a verifica]"},
          Case{"2", 200, " Operazione effettuata"}}) {
        SCOPED_TRACE(c.typed);
        w->Grid->SelectCell(3, 0);
        ASSERT_TRUE(w->Grid->StartEdit());
        auto* edit = w->Grid->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(c.typed);
        QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
        QApplication::sendEvent(edit, &enter);
        Settle();
        EXPECT_EQ(ribTable[0].x, c.stored < 0 ? x : c.stored);
        EXPECT_EQ(w->Grid->CellText(3, 0), c.stored < 0 ? shown : QString("2.00"));
        EXPECT_EQ(statusText, c.said);
    }
    PostFormRequest(grxRib, rqDeleteRow);
    Settle();
    EXPECT_EQ(modelCounts.ribCount, 0);
}

TEST_F(CheckWindows, StretchWindowMovesToTheNextWall) {
    currentPar = 1;
    ASSERT_TRUE(OpenWindow(WindowId::grxTrt));
    TzkGrid* w = Window(grxTrt);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->Grid->RowCount(), std::max<int>(parTables[1][0].trtCount, 1));
    const QString first = w->windowTitle();
    EXPECT_TRUE(first.startsWith("Tratti murari della parete 1 (nodi: "));
    PostFormRequest(grxTrt, rqNext);
    Settle();
    EXPECT_EQ(currentPar, 2);
    EXPECT_TRUE(w->windowTitle().startsWith("Tratti murari della parete 2 (nodi: "));
    PostFormRequest(grxTrt, rqPrevious);
    Settle();
    EXPECT_EQ(w->windowTitle(), first);
}
