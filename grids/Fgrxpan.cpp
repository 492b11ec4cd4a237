/*
 * Builds the nodes table, with row edits, and the panels table, which adds level navigation. Each
 * is loaded on construction and has a Show function that brings it up and marks the commands
 * dirty.
 */
#include "grids/Fgrxpan.h"

#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxNod::TgrxNod()
    : TzkGrid(&grxNod, fcRowEdit, 20200, GuideTopic::Nodes, std::make_unique<TdtNod>(),
              std::make_unique<NodGridRules>()) {
    Reload();
}

TgrxPan::TgrxPan()
    : TzkGrid(&grxPan, fcRowEdit | fcLevelNav, 20400, GuideTopic::Panels,
              std::make_unique<TdtPan>(true), std::make_unique<PanGridRules>()) {
    Reload();
}

void ShowNodGrid() {
    ShowGridWindow<TgrxNod>(grxNod);
    commandsDirty = true;
}

void ShowPanGrid() {
    ShowGridWindow<TgrxPan>(grxPan);
    commandsDirty = true;
}
