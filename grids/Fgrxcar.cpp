/*
 * Builds the storey mass and stiffness table with none of the row-edit or navigation flags, and
 * loads it on construction.
 */
#include "grids/Fgrxcar.h"

#include "grids/Udtcar.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxCar::TgrxCar()
    : TzkGrid(&grxCar, 0, 23600, GuideTopic::Results, std::make_unique<TdtCar>(),
              std::make_unique<CarGridRules>()) {
    Reload();
}

void ShowCarGrid() {
    // A table that is already open is asked to refresh first, so it shows the current results when
    // it comes to the front.
    if (grxCar) PostFormRequest(grxCar, rqRefresh);
    ShowGridWindow<TgrxCar>(grxCar);
    commandsDirty = true;
}
