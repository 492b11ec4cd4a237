// The floors, floor-raises, ties, openings, strengthening, general-data, load-condition and
// combination windows offscreen: opened by the main window's openers, and the behaviour each
// window adds to the grid window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>

#include "analysis/Unset.h"
#include "grids/Fgrids.h"
#include "grids/Fgrxaprpan.h"
#include "grids/Fgrxgen.h"
#include "grids/Fgrxquosol.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uninout.h"
#include "platform/Pgrid.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/grids/GridTestSupport.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/grids/QtPrint.h"
#include "tests/support/QtTestApp.h"

namespace {

class TableWindowsA : public GridWindowTest {
protected:
    // Level 1 with a floor on the square of nodes 1..4 and a wall from node 1 to node 2.
    static void FloorAndWall() {
        AddGridNods({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}});
        const int16_t nodes[] = {0, 1, 2, 3};
        ASSERT_TRUE(InsertSol(1, 1, solTemplate, nodes, 4));
        PanRec p = panTemplate;
        p.kind = pkWall;
        ASSERT_NE(InsertPan(1, 1, 1, 2, p), PanInsert::Refused);
        SelectCurrent(ikLiv, 1);
        SelectCurrent(ikSol, 1);
        SelectCurrent(ikPan, 1);
    }
};

} // namespace

TEST_F(TableWindowsA, OpenersShowEachTable) {
    FloorAndWall();
    struct Case {
        WindowId id;
        GridFormHandle** global;
        int capabilities;
        const char* title;
        int columns;
        int rows;
    };
    for (const Case& c :
         {Case{WindowId::grxSol, &grxSol, fcRowEdit | fcLevelNav, "Solai al livello 1", 10, 1},
          Case{WindowId::grxQuoSol, &grxQuoSol, fcLevelNav | fcItemNav, "Rialzi sol.1 liv.1", 3, 4},
          Case{WindowId::grxTir, &grxTir, fcRowEdit | fcLevelNav, "Tiranti al livello 1", 12, 1},
          Case{WindowId::grxAprPan, &grxAprPan, fcRowEdit | fcLevelNav | fcItemNav,
               "Aperture nel pannello 1 al liv. 1", 5, 1},
          Case{WindowId::grxRinPan, &grxRinPan, fcLevelNav, "Rinforzi sui pannelli al livello 1",
               15, 1},
          Case{WindowId::grxGen, &grxGen, 0, "Dati generali struttura", 2, 6},
          Case{WindowId::grxLod, &grxLod, 0, "Condizioni di carico", 7, 9},
          Case{WindowId::grxComb, &grxComb, 0, "Combinazioni di carico per le verifiche", 11, 5}}) {
        SCOPED_TRACE(c.title);
        EXPECT_TRUE(HasWindowOpener(c.id));
        commandsDirty = false;
        ASSERT_TRUE(OpenWindow(c.id));
        TzkGrid* w = Window(*c.global);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(commandsDirty);
        EXPECT_EQ(w->windowTitle(), c.title);
        EXPECT_EQ((*c.global)->tag & ~31, c.capabilities);
        EXPECT_EQ(w->Grid->ColumnCount(), c.columns);
        // Tables without records show one silver row.
        EXPECT_EQ(w->Grid->RowCount(), c.rows);
        OpenWindow(c.id);
        EXPECT_EQ(Window(*c.global), w);
    }
    // The empty ties table: one silver row that takes the first tie typed into it.
    TzkGrid* tir = Window(grxTir);
    EXPECT_TRUE(tir->noRecords);
    EXPECT_EQ(tir->Grid->Cell(1, 0).back, QColor(192, 192, 192));
    EXPECT_FALSE(tir->Grid->Cell(1, 0).empty);
}

TEST_F(TableWindowsA, RaiseEditsReloadEveryNodeOfTheFloor) {
    FloorAndWall();
    ShowQuoSolGrid();
    TzkGrid* w = Window(grxQuoSol);
    ASSERT_NE(w, nullptr);
    SolRec& s = solTables[1][0];
    s.raiseNodes = {0, 1, 3};
    w->Grid->SelectCell(2, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    Type(w->Grid, "20");
    EXPECT_EQ(s.raises[1], 200);
    // Node 3 is no reference: its row shows the raise of the plane without being edited.
    EXPECT_EQ(w->Grid->CellText(2, 2), "20.0");
    EXPECT_EQ(currentNod, 2);

    // A fourth reference box ticked in the grid finds no slot and shows unticked again.
    w->Grid->SelectCell(1, 2);
    Settle();
    QAbstractItemModel* m = w->Grid->model();
    ASSERT_TRUE(m->setData(m->index(2, 1), Qt::Checked, Qt::CheckStateRole));
    Settle();
    EXPECT_EQ(m->index(2, 1).data(Qt::CheckStateRole).toInt(), Qt::Unchecked);
    EXPECT_EQ(s.raiseNodes[2], 3);
    // Unticking one of the three frees its slot.
    ASSERT_TRUE(m->setData(m->index(1, 1), Qt::Unchecked, Qt::CheckStateRole));
    Settle();
    EXPECT_FALSE(ContainsShort(s.raiseNodes.data(), 3, 1));
}

TEST_F(TableWindowsA, OpeningsWindowFollowsThePanelAndInsertsByRequest) {
    FloorAndWall();
    PanRec p = panTemplate;
    p.kind = pkWall;
    ASSERT_NE(InsertPan(2, 1, 2, 3, p), PanInsert::Refused);
    SelectCurrent(ikPan, 1);
    ShowAprPanGrid();
    TzkGrid* w = Window(grxAprPan);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->noRecords);
    PostFormRequest(grxAprPan, rqAppendRow);
    Settle();
    EXPECT_EQ(panTables[1][0].openingCount, 1);
    EXPECT_EQ(w->Grid->RowCount(), 1);
    EXPECT_FALSE(w->noRecords);
    PostFormRequest(grxAprPan, rqNext);
    Settle();
    EXPECT_EQ(currentPan, 2);
    EXPECT_EQ(w->windowTitle(), "Aperture nel pannello 2 al liv. 1");
    EXPECT_TRUE(w->noRecords);
    PostFormRequest(grxAprPan, rqNext);
    Settle();
    EXPECT_EQ(currentPan, 1);
    EXPECT_EQ(w->Grid->RowCount(), 1);
}

TEST_F(TableWindowsA, SwitchingTheCodeRebuildsTheLoadAndCombinationColumns) {
    ShowLodGrid();
    ShowCombGrid();
    TzkGrid* lod = Window(grxLod);
    TzkGrid* comb = Window(grxComb);
    ASSERT_TRUE(lod && comb);
    EXPECT_EQ(lod->Grid->Column(4).caption, "psi0");
    SetNormativeCode(1);
    Settle();
    lod->Reload();
    comb->Reload();
    ASSERT_EQ(lod->Grid->ColumnCount(), 5);
    EXPECT_EQ(lod->Grid->Column(4).caption, "crs");
    EXPECT_EQ(comb->Grid->ColumnCount(), 10);
    SetNormativeCode(0);
    lod->Reload();
    EXPECT_EQ(lod->Grid->ColumnCount(), 7);

    // The first two names are fixed: they take no typing, and say so.
    const std::string permanent = binio::GetText(loadCategories[0].name);
    lod->Grid->SelectCell(2, 0);
    EXPECT_FALSE(lod->Grid->StartEdit());
    KeyboardIntoGrid(lod->Grid, "Altro");
    EXPECT_EQ(binio::GetText(loadCategories[0].name), permanent);
    EXPECT_EQ(lod->Grid->CellText(2, 0), QString::fromStdString(permanent));
    EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
}
