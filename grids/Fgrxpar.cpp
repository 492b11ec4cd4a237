/*
 * Builds three result views by level: walls, wall stretches and braced macro-panels. Only the
 * stretches table adds item navigation. Each table is loaded on construction, and each has a Show
 * function that brings it up and marks the commands dirty.
 */
#include "grids/Fgrxpar.h"

#include "grids/Udtpar.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxPar::TgrxPar()
    : TzkGrid(&grxPar, fcLevelNav, 23000, GuideTopic::Results, std::make_unique<TdtPar>(true),
              std::make_unique<ParGridRules>()) {
    Reload();
}

TgrxTrt::TgrxTrt()
    : TzkGrid(&grxTrt, fcLevelNav | fcItemNav, 23100, GuideTopic::Results,
              std::make_unique<TdtTrt>(true), std::make_unique<TrtGridRules>()) {
    Reload();
}

TgrxMcp::TgrxMcp()
    : TzkGrid(&grxMcp, fcLevelNav, 23200, GuideTopic::Results, std::make_unique<TdtMcp>(true),
              std::make_unique<McpGridRules>()) {
    // Builds the columns before the first load. It is the only window in this group that does so
    // outside the base class.
    BuildColumns();
    Reload();
}

void ShowParGrid() {
    ShowGridWindow<TgrxPar>(grxPar);
    commandsDirty = true;
}

void ShowTrtGrid() {
    ShowGridWindow<TgrxTrt>(grxTrt);
    commandsDirty = true;
}

void ShowMcpGrid() {
    ShowGridWindow<TgrxMcp>(grxMcp);
    commandsDirty = true;
}
