#include "grids/Ugridrules.h"

#include "resources/Ustrings.h"
#include "shell/Unflux.h"

// SelectCurrent wraps past the last and the first level.
bool LevelGridRules::NextLevel() {
    SelectCurrent(ikLiv, currentLiv + 1);
    return true;
}

bool LevelGridRules::PrevLevel() {
    SelectCurrent(ikLiv, currentLiv - 1);
    return true;
}

namespace {

constexpr int kWarning = 9014;

} // namespace

int WarnInvalidRow(int bad) {
    if (bad != 0) statusText = LoadStr(kWarning);
    return bad;
}

int AcceptCellEdit(GridRules& rules, int column, int row, const CellValue& value) {
    return WarnInvalidRow(rules.SetCellValue(column, row, value));
}

int CheckEditedRow(GridRules& rules, int row) {
    return WarnInvalidRow(rules.CheckRow(row));
}
