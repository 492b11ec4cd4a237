/*
 * Builds the ties table, with row edits and level navigation, and loads it on construction.
 * ShowTirGrid brings it up.
 */
#include "grids/Fgrxtir.h"

#include "grids/Udttir.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxTir::TgrxTir()
    : TzkGrid(&grxTir, fcRowEdit | fcLevelNav, 20900, GuideTopic::Floors,
              std::make_unique<TdtTir>(true), std::make_unique<TirGridRules>()) {
    Reload();
}

void ShowTirGrid() {
    ShowGridWindow<TgrxTir>(grxTir);
    commandsDirty = true;
}
