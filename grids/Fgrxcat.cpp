#include "grids/Fgrxcat.h"

#include "grids/Udttypes.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

class TgrxApr : public TgrxCatalog<TdtApr, AprGridRules, 21400, 424> {
public:
    TgrxApr() : TgrxCatalog(&grxApr) {}
};

class TgrxCor : public TgrxCatalog<TdtCor, CorGridRules, 21500, 422> {
public:
    TgrxCor() : TgrxCatalog(&grxCor) {}
};

class TgrxFnd : public TgrxCatalog<TdtFnd, FndGridRules, 21200, 423> {
public:
    TgrxFnd() : TgrxCatalog(&grxFnd) {}
};

class TgrxImp : public TgrxCatalog<TdtImp, ImpGridRules, 21300, 421> {
public:
    TgrxImp() : TgrxCatalog(&grxImp) {}
};

namespace {

template <class Window> void ShowCatalog(GridFormHandle* open) {
    ShowGridWindow<Window>(open);
    commandsDirty = true;
}

} // namespace

void ShowAprGrid() {
    ShowCatalog<TgrxApr>(grxApr);
}

void ShowCorGrid() {
    ShowCatalog<TgrxCor>(grxCor);
}

void ShowFndGrid() {
    ShowCatalog<TgrxFnd>(grxFnd);
}

void ShowImpGrid() {
    ShowCatalog<TgrxImp>(grxImp);
}
