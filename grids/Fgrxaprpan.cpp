/*
 * Builds the panel-openings table, with row edits and level and item navigation, and loads its
 * rows on construction. ShowAprPanGrid brings it up.
 */
#include "grids/Fgrxaprpan.h"

#include "grids/Udtaprpan.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxAprPan::TgrxAprPan()
    : TzkGrid(&grxAprPan, fcRowEdit | fcLevelNav | fcItemNav, 20600, GuideTopic::Floors,
              std::make_unique<TdtAprPan>(true), std::make_unique<AprPanGridRules>()) {
    Reload();
}

void ShowAprPanGrid() {
    ShowGridWindow<TgrxAprPan>(grxAprPan);
    commandsDirty = true;
}
