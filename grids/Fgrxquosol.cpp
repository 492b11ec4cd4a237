/*
 * Builds the floor-raises table, whose Reload replaces the shared one. It settles the current
 * floor first, keeps the selected row and does not rebuild the columns.
 */
#include "grids/Fgrxquosol.h"

#include <algorithm>

#include "grids/Udtsol.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxQuoSol::TgrxQuoSol()
    : TzkGrid(&grxQuoSol, fcLevelNav | fcItemNav, 20800, GuideTopic::Floors,
              std::make_unique<TdtQuoSol>(true), std::make_unique<QuoSolGridRules>()) {
    Reload();
}

void TgrxQuoSol::Reload() {
    auto* r = dynamic_cast<QuoSolGridRules*>(rules.get());
    if (!model || !r) return;
    // A valid floor is chosen before the rows are counted, so RowCount and Title describe that
    // floor.
    r->SelectValidFloor();
    // LoadRows takes a 1-based current row. With row 2 selected it gets 3 and selects row 2 again.
    // With no selection (-1) it gets 1 and selects row 0.
    LoadRows(std::max(Grid->SelectedRow(), 0) + 1, r->RowCount(), r->Title());
}

void ShowQuoSolGrid() {
    ShowGridWindow<TgrxQuoSol>(grxQuoSol);
    commandsDirty = true;
}
