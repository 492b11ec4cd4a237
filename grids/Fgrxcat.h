#pragma once
// The windows of the element-type catalogues.
#include "grids/Fzkgrid.h"
#include "shell/Unflux.h"

// A catalogue window: its model, rules, hint and help context.
template <class Data, class Rules, int Hint, int Help> class TgrxCatalog : public TzkGrid {
public:
    explicit TgrxCatalog(GridFormHandle** global)
        : TzkGrid(global, fcRowEdit, Hint, Help, std::make_unique<Data>(),
                  std::make_unique<Rules>()) {
        Reload();
    }
};

class TgrxApr;
class TgrxCor;
class TgrxFnd;
class TgrxImp;

// The masonry types, with the four reference sets of defaults in the popup menu.
class TgrxMur : public TzkGrid {
public:
    TgrxMur();
};

// "Tipi di aperture", "Tipi di cordoli", "Tipi di fondazioni", "Tipi di impalcati": bring the
// table to the front, or open it.
void ShowAprGrid();
void ShowCorGrid();
void ShowFndGrid();
void ShowImpGrid();
// "Tipi di murature".
void ShowMurGrid();
// "Tipi di armatura", "Tipi di rinforzi", "Tipi di travi".
void ShowArmGrid();
void ShowRipGrid();
void ShowTrvGrid();
