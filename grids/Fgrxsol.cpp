/*
 * Builds the floors table, with row edits and level navigation, and loads it on construction.
 * ShowSolGrid brings it up.
 */
#include "grids/Fgrxsol.h"

#include "grids/Udtsol.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxSol::TgrxSol()
    : TzkGrid(&grxSol, fcRowEdit | fcLevelNav, 20700, GuideTopic::Floors,
              std::make_unique<TdtSol>(true), std::make_unique<SolGridRules>()) {
    Reload();
}

void ShowSolGrid() {
    ShowGridWindow<TgrxSol>(grxSol);
    commandsDirty = true;
}
