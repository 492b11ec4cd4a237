// The catalogue windows offscreen: each opened by its opener with its title, columns and rows,
// and an edit typed into one of them reaching the catalogue.
#include <gtest/gtest.h>

#include <QApplication>
#include <QMenu>

#include "grids/Fgrids.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pgrid.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/grids/GridInput.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/grids/QtPrint.h"
#include "tests/support/QtTestApp.h"

namespace {

// One case of the table-driven test: the window to open, the expected title, column and row
// counts, and one column whose caption is checked.
struct Opened {
    WindowId id;
    // The address of the global that holds the form handle, so the handle is read after OpenWindow
    // has filled it in.
    GridFormHandle** global;
    const char* title;
    int columns;
    int rows;
    int column; // a column and its header
    const char* header;
};

class CatalogWindows : public GridWindowTest {};

} // namespace

TEST_F(CatalogWindows, EachOpenerShowsItsCatalogue) {
    const Opened cases[] = {
        {WindowId::grxApr, &grxApr, "Tipi di aperture", 11, modelCounts.aprCount, 7, "materiale"},
        {WindowId::grxCor, &grxCor, "Tipi di cordoli", 8, modelCounts.corCount, 6, "Ammorsamento"},
        {WindowId::grxFnd, &grxFnd, "Tipi di fondazione", 16, modelCounts.fndCount, 2,
         "Muratura anima"},
        {WindowId::grxImp, &grxImp, "Tipi di impalcato", 9, modelCounts.impCount, 3, "frt"},
        {WindowId::grxMur, &grxMur, "Tipi di murature", 28, modelCounts.murCount, 14, "[B]"},
        {WindowId::grxArm, &grxArm, "Tipi di armatura per muratura", 8, modelCounts.armCount, 3,
         "Afv estremi"},
        {WindowId::grxRip, &grxRip, "Tipi di rinforzi sul paramento", 12, modelCounts.ripCount, 3,
         "Materiali"},
        {WindowId::grxTrv, &grxTrv, "Tipi di travi", 8, modelCounts.trvCount, 3, "Sezione"},
    };
    for (const Opened& c : cases) {
        SCOPED_TRACE(c.title);
        ASSERT_TRUE(HasWindowOpener(c.id));
        // Cleared before each opening, so the check after it proves that this case's opening set
        // the flag, not an earlier one.
        commandsDirty = false;
        ASSERT_TRUE(OpenWindow(c.id));
        TzkGrid* w = Window(*c.global);
        ASSERT_NE(w, nullptr);
        EXPECT_TRUE(commandsDirty);
        EXPECT_EQ(w->windowTitle(), c.title);
        // The low five bits are masked off (~31), so only the remaining mode bits are compared
        // with fcRowEdit.
        EXPECT_EQ((*c.global)->tag & ~31, fcRowEdit);
        EXPECT_EQ(w->Grid->ColumnCount(), c.columns);
        EXPECT_EQ(w->Grid->RowCount(), c.rows);
        EXPECT_EQ(w->Grid->Column(c.column).caption, c.header);
        // Opening the same window a second time must bring back the window already open: Window
        // returns the same pointer.
        OpenWindow(c.id);
        EXPECT_EQ(Window(*c.global), w);
    }
}

TEST_F(CatalogWindows, TypedOpeningWidthReachesTheCatalogue) {
    ASSERT_TRUE(OpenWindow(WindowId::grxApr));
    TzkGrid* w = Window(grxApr);
    ASSERT_NE(w, nullptr);
    // Column 2, row 0 is the first type's width: "95" typed there is stored as 950 and shown as
    // "95.0", so the catalogue keeps ten times the shown value.
    w->Grid->SelectCell(2, 0);
    ASSERT_TRUE(w->Grid->StartEdit());
    TypeIntoGrid(w->Grid, "95");
    EXPECT_EQ(aprTable[0].width, 950);
    EXPECT_EQ(w->Grid->CellText(2, 0), "95.0");
}

TEST_F(CatalogWindows, MasonryPopupAppliesAReferenceSetToTheCurrentType) {
    ASSERT_TRUE(OpenWindow(WindowId::grxMur));
    TzkGrid* w = Window(grxMur);
    ASSERT_NE(w, nullptr);
    const QList<QAction*> actions = w->PopupMenu1->actions();
    ASSERT_EQ(actions.size(), 7); // save, copy, separator, four sets
    EXPECT_EQ(actions[4]->text(), "Default esistenti Opc3431");
    // The flag is cleared first, so reading 1 after the trigger proves the reference set wrote it;
    // currentMur 1 is the first record, murTable[0].
    murTable[0].lockMechanical = 0;
    currentMur = 1;
    actions[4]->trigger();
    EXPECT_EQ(murTable[0].lockMechanical, 1);
}

TEST_F(CatalogWindows, FirstReinforcementRowRefusesInsertAndDelete) {
    ASSERT_TRUE(OpenWindow(WindowId::grxArm));
    TzkGrid* w = Window(grxArm);
    ASSERT_NE(w, nullptr);
    const int rows = w->Grid->RowCount();
    // Insert and delete are both issued on row 0, and the unchanged counts in the grid and in
    // armTable show that both were refused.
    w->Grid->SelectCell(1, 0);
    w->ExecuteCommand(rqInsertRow);
    w->ExecuteCommand(rqDeleteRow);
    EXPECT_EQ(w->Grid->RowCount(), rows);
    EXPECT_EQ(armTable.count(), rows);
    // Only the index and the name of the first type are shown.
    EXPECT_TRUE(w->Grid->Cell(2, 0).empty);
    EXPECT_FALSE(w->Grid->Cell(1, 0).empty);
}

TEST_F(CatalogWindows, MasonryWindowTakesTheLayoutOfTheCodeInForce) {
    projectSettings.normativeCode = 1;
    ASSERT_TRUE(OpenWindow(WindowId::grxMur));
    TzkGrid* w = Window(grxMur);
    ASSERT_NE(w, nullptr);
    // The setting is restored right after opening and before any ASSERT can return early; the
    // window keeps its 26 columns, so its layout is taken when it opens.
    projectSettings.normativeCode = 0;
    ASSERT_EQ(w->Grid->ColumnCount(), 26);
    EXPECT_EQ(w->Grid->Column(24).caption, "df");
    EXPECT_EQ(w->Grid->Column(25).caption, "du");
}
