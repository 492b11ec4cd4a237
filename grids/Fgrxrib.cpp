/*
 * Builds the overturning check table, which allows row edits, and loads it on construction.
 * ShowRibGrid brings it up.
 */
#include "grids/Fgrxrib.h"

#include "grids/Udtrib.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxRib::TgrxRib()
    : TzkGrid(&grxRib, fcRowEdit, 22300, GuideTopic::Results, std::make_unique<TdtRib>(),
              std::make_unique<RibGridRules>()) {
    Reload();
}

void ShowRibGrid() {
    ShowGridWindow<TgrxRib>(grxRib);
    commandsDirty = true;
}
