#include "grids/Ugridrules.h"

#include "resources/Ustrings.h"
#include "shell/Unflux.h"

bool StepCurrentLevel(int step) {
    // SelectCurrent wraps past the last and the first level.
    SelectCurrent(ikLiv, currentLiv + step);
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

int CheckEditedRow(GridRules& rules, int row) { return WarnInvalidRow(rules.CheckRow(row)); }
