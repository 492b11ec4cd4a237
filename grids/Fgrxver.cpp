/*
 * Builds the static check tables for foundation soil, in-plane checks and out-of-plane checks,
 * each with level navigation and each loaded on construction. The foundation opener first moves
 * the current level to the one that holds the results.
 */
#include "grids/Fgrxver.h"

#include "analysis/Unverif.h"
#include "grids/Udtver.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxVerFnd::TgrxVerFnd()
    : TzkGrid(&grxVerFnd, fcLevelNav, 22400, GuideTopic::Results, std::make_unique<TdtVerFnd>(true),
              std::make_unique<VerFndGridRules>()) {
    Reload();
}

TgrxVplSt::TgrxVplSt()
    : TzkGrid(&grxVplSt, fcLevelNav, 22000, GuideTopic::Results, std::make_unique<TdtVplSt>(true),
              std::make_unique<VplStGridRules>()) {
    Reload();
}

TgrxVptSt::TgrxVptSt()
    : TzkGrid(&grxVptSt, fcLevelNav, 21900, GuideTopic::Results, std::make_unique<TdtVptSt>(true),
              std::make_unique<VptStGridRules>()) {
    Reload();
}

void ShowVerFndGrid() {
    // The results lie on the foundation level: the table opens there rather than empty on the
    // level the user last worked on.
    const int level = FoundationResultLevel();
    // The level is selected only when one exists, since a negative value means none, and when
    // refreshing the foundation elements returns 0. Otherwise the table opens on the current
    // level.
    if (level >= 0 && RefreshFoundationElements() == 0) SelectCurrent(ikLiv, level);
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
