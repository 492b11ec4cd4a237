/*
 * Builds the levels table, with row edits and level navigation, and loads it on construction.
 * ShowLivGrid shows it and marks the commands dirty.
 */
#include "grids/Fgrxliv.h"

#include "grids/Udtliv.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxLiv::TgrxLiv()
    : TzkGrid(&grxLiv, fcRowEdit | fcLevelNav, 20100, GuideTopic::Levels,
              std::make_unique<TdtLiv>(), std::make_unique<LivGridRules>()) {
    Reload();
}

void ShowLivGrid() {
    ShowGridWindow<TgrxLiv>(grxLiv);
    commandsDirty = true;
}
