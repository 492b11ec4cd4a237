/*
 * Builds the general data, load conditions and check combinations tables. The load and combination
 * tables override Reload. Before the shared reload rebuilds the columns and rows, their data
 * object is fitted to the code in force.
 */
#include "grids/Fgrxgen.h"

#include "grids/Udtgen.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"

TgrxGen::TgrxGen()
    : TzkGrid(&grxGen, 0, 20000, GuideTopic::NewBuilding, std::make_unique<TdtGen>(),
              std::make_unique<GenGridRules>()) {
    Reload();
}

TgrxLod::TgrxLod()
    : TzkGrid(&grxLod, 0, 20300, GuideTopic::NewBuilding, std::make_unique<TdtLod>(),
              std::make_unique<LodGridRules>()) {
    Reload();
}

TgrxComb::TgrxComb()
    : TzkGrid(&grxComb, 0, 23300, GuideTopic::Analysis, std::make_unique<TdtComb>(),
              std::make_unique<CombGridRules>()) {
    Reload();
}

namespace {

// The cast checks the model's type. A model of another type is left alone, and the reload goes on
// unchanged.
template <class Table> void FitToCode(zkData* model) {
    if (auto* t = dynamic_cast<Table*>(model)) t->FitToCode();
}

} // namespace

// The fitting comes first because the shared reload builds the columns from the data object.
void TgrxLod::Reload() {
    FitToCode<TdtLod>(model.get());
    TzkGrid::Reload();
}

void TgrxComb::Reload() {
    FitToCode<TdtComb>(model.get());
    TzkGrid::Reload();
}

void ShowGenGrid() {
    ShowGridWindow<TgrxGen>(grxGen);
    commandsDirty = true;
}

void ShowLodGrid() {
    ShowGridWindow<TgrxLod>(grxLod);
    commandsDirty = true;
}

void ShowCombGrid() {
    ShowGridWindow<TgrxComb>(grxComb);
    commandsDirty = true;
}
