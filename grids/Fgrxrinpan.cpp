/*
 * Builds the panel strengthening table of the current level, with level navigation but no row
 * edits, and loads it on construction.
 */
#include "grids/Fgrxrinpan.h"

#include "grids/Udtaprpan.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxRinPan::TgrxRinPan()
    : TzkGrid(&grxRinPan, fcLevelNav, 20500, GuideTopic::Panels, std::make_unique<TdtRinPan>(true),
              std::make_unique<RinPanGridRules>()) {
    Reload();
}

void ShowRinPanGrid() {
    ShowGridWindow<TgrxRinPan>(grxRinPan);
    commandsDirty = true;
}
