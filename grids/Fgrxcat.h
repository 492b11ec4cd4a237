#pragma once
// The windows of the element-type catalogues.
#include "grids/Fzkgrid.h"
#include "grids/Udtarm.h"
#include "grids/Udtmur.h"
#include "grids/Udttypes.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

// A catalogue window: its model, rules, global, hint and section of the guide.
template <class Data, class Rules, GridFormHandle** Global, int Hint, GuideTopic Topic>
class TgrxCatalog : public TzkGrid {
public:
    TgrxCatalog()
        : TzkGrid(Global, fcRowEdit, Hint, Topic, std::make_unique<Data>(),
                  std::make_unique<Rules>()) {
        Reload();
    }
};

using TgrxApr = TgrxCatalog<TdtApr, AprGridRules, &grxApr, 21400, GuideTopic::Floors>;
using TgrxCor = TgrxCatalog<TdtCor, CorGridRules, &grxCor, 21500, GuideTopic::Panels>;
using TgrxFnd = TgrxCatalog<TdtFnd, FndGridRules, &grxFnd, 21200, GuideTopic::Foundation>;
using TgrxImp = TgrxCatalog<TdtImp, ImpGridRules, &grxImp, 21300, GuideTopic::Floors>;
using TgrxArm = TgrxCatalog<TdtArm, ArmGridRules, &grxArm, 21800, GuideTopic::Panels>;
using TgrxRip = TgrxCatalog<TdtRip, RipGridRules, &grxRip, 21700, GuideTopic::Panels>;
using TgrxTrv = TgrxCatalog<TdtTrv, TrvGridRules, &grxTrv, 21600, GuideTopic::Panels>;

// The masonry types, with the four reference sets of defaults in the popup menu.
class TgrxMur : public TzkGrid {
public:
    TgrxMur();
};

// The menu commands of the catalogues ("Tipi di aperture" ...): bring the table to the front,
// or open it.
template <class Window> void ShowCatalogGrid(GridFormHandle* open) {
    ShowGridWindow<Window>(open);
    commandsDirty = true;
}
