#include "grids/Fgrxcat.h"

#include <QMenu>

#include "grids/Udtarm.h"
#include "grids/Udtmur.h"
#include "grids/Udttypes.h"
#include "grids/Ugrids.h"
#include "shell/FormTools.h"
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

class TgrxArm : public TgrxCatalog<TdtArm, ArmGridRules, 21800, 428> {
public:
    TgrxArm() : TgrxCatalog(&grxArm) {}
};

class TgrxRip : public TgrxCatalog<TdtRip, RipGridRules, 21700, 426> {
public:
    TgrxRip() : TgrxCatalog(&grxRip) {}
};

class TgrxTrv : public TgrxCatalog<TdtTrv, TrvGridRules, 21600, 452> {
public:
    TgrxTrv() : TgrxCatalog(&grxTrv) {}
};

TgrxMur::TgrxMur()
    : TzkGrid(&grxMur, fcRowEdit, 21000, 420, std::make_unique<TdtMur>(),
              std::make_unique<MurGridRules>()) {
    PopupMenu1->addSeparator();
    constexpr int kFirstSet = 21130;
    for (MurDefaultSet set : {mdExistingNtc08, mdExistingOpcm, mdNewNtc08, mdNewDm87})
        connect(PopupMenu1->addAction(WindowStr(kFirstSet + set)), &QAction::triggered, this,
                [set] { ApplyMurDefaultSet(set); });
    Reload();
}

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

void ShowMurGrid() {
    ShowCatalog<TgrxMur>(grxMur);
}

void ShowArmGrid() {
    ShowCatalog<TgrxArm>(grxArm);
}

void ShowRipGrid() {
    ShowCatalog<TgrxRip>(grxRip);
}

void ShowTrvGrid() {
    ShowCatalog<TgrxTrv>(grxTrv);
}
