/*
 * Gives grid window tests a fixture that starts each test on level 0 in SI units with normative
 * code 0 and only the grid openers registered. TearDown closes every grid handle, destroys the
 * closed windows, then restores the font height, units, code and model flag a test may change
 * before the base fixture tears down. Static members forward to the input helpers.
 */
#pragma once
// Helpers of the grid window tests: the fixture that opens grid windows through the main
// window's openers and closes every one of them afterwards, the input helpers, and the window
// behind a grid handle.
#include <QCoreApplication>

#include "grids/Fgrids.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "shell/Uopeners.h"
#include "tests/grids/GridInput.h"
#include "tests/grids/QtPrint.h"
#include "tests/support/WindowFixture.h"

// Null when the handle's widget is not a TzkGrid.
inline TzkGrid* GridWindow(GridFormHandle* g) {
    return dynamic_cast<TzkGrid*>(FormWidget(g));
}

class GridWindowTest : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        currentLiv = 0;
        unitSystem = 0;
        projectSettings.normativeCode = 0;
        // Clearing first keeps openers from earlier tests out of the registry.
        ClearWindowOpeners();
        RegisterGridOpeners();
    }
    void TearDown() override {
        for (GridFormHandle* g :
             {grxGen,     grxLiv,  grxCar,    grxNod,      grxLod,      grxPan,      grxRinPan,
              grxAprPan,  grxSol,  grxQuoSol, grxTir,      grxMur,      grxFnd,      grxImp,
              grxApr,     grxCor,  grxTrv,    grxRip,      grxArm,      grxPar,      grxTrt,
              grxMcp,     grxComb, grxDin,    grxPshMecc,  grxVptSt,    grxVplSt,    grxVptSi81,
              grxVptSi08, grxRib,  grxVerFnd, grxPshVer96, grxPshAna08, grxPshVer08, grxQvu96,
              grxQvu08,   grxQms})
            CloseForm(g);
        // Runs pending deferred deletions now, so closed windows are destroyed before openers are
        // cleared and the base teardown runs.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        ClearWindowOpeners();
        tableOptions.gridFontHeight = 11;
        unitSystem = 0;
        projectSettings.normativeCode = 0;
        modelState[6] = 0;
        NewModelWindowTest::TearDown();
    }
    static TzkGrid* Window(GridFormHandle* g) { return GridWindow(g); }
    static void Settle() { SettleGrid(); }
    static void Type(PGrid* grid, const QString& text) { TypeIntoGrid(grid, text); }
    static void Key(PGrid* grid, int key, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        KeyIntoGrid(grid, key, mods);
    }
};
