#include "grids/Fgrxver.h"

#include "grids/Udtver.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxVerFnd::TgrxVerFnd()
    : TzkGrid(&grxVerFnd, fcLevelNav, 22400, 817, std::make_unique<TdtVerFnd>(true),
              std::make_unique<VerFndGridRules>()) {
    Reload();
}

TgrxVplSt::TgrxVplSt()
    : TzkGrid(&grxVplSt, fcLevelNav, 22000, 812, std::make_unique<TdtVplSt>(true),
              std::make_unique<VplStGridRules>()) {
    Reload();
}

TgrxVptSt::TgrxVptSt()
    : TzkGrid(&grxVptSt, fcLevelNav, 21900, 844, std::make_unique<TdtVptSt>(true),
              std::make_unique<VptStGridRules>()) {
    Reload();
}

void ShowVerFndGrid() {
    ShowGridWindow<TgrxVerFnd>(grxVerFnd);
    commandsDirty = true;
}

void ShowVplStGrid() {
    ShowGridWindow<TgrxVplSt>(grxVplSt);
    commandsDirty = true;
}

void ShowVptStGrid() {
    ShowGridWindow<TgrxVptSt>(grxVptSt);
    commandsDirty = true;
}
