/*
 * Fills the vibration-modes table from the analysis results, one row per computed mode: column 0
 * its 1-based number, column 1 its period, columns 2..5 the absolute participation factors, and
 * 6..9 those factors squared as percentages. The row count comes from ComputedModeCount, which is
 * 0 until the analysis is ready and never exceeds the modes actually held. The rules make a row's
 * mode current through SelectCurrent and step from currentMode, which they show as a 1-based row.
 */
#include "grids/Udtdin.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unana.h"
#include "grids/Udtris.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kTitle = 23501;

const std::array<ColumnDesc, 10> kDinColumns = {{
    {ckIndex, 17, 36, 0, 0, 0, 1, 0, nullptr},
    {ckReal, 12, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 42, 0, 0, 3, 1, 1, nullptr},
}};

// The current table ends after the four factors.
constexpr size_t kCurrentColumns = 6;

} // namespace

int ComputedModeCount() {
    if (!AnalysisReady()) return 0;
    return std::clamp(analisi->ModeCount(), 0, static_cast<int>(analisi->modes.size()));
}

TdtDin::TdtDin(bool current) {
    SetTable(kDinColumns, ComputedModeCount(), LoadStr(kTitle), 23511, 23531);
    if (current) {
        // Cutting to six columns keeps the index, the period and the four absolute factors, and
        // drops the four percentage columns.
        columns.resize(kCurrentColumns);
        columnCount = static_cast<int32_t>(kCurrentColumns);
    }
}

void TdtDin::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    // The count is checked again before indexing modes, so a row past the stored modes reads
    // nothing.
    if (row < 0 || row >= ComputedModeCount()) return;
    const ModeRec& m = analisi->modes[static_cast<size_t>(row)];
    // Constant x, constant y, linear x, linear y.
    const double factors[4] = {m.partUniformX, m.partUniformY, m.partLinearX, m.partLinearY};
    if (column == 0)
        value = int32_t{row + 1};
    else if (column == 1)
        value = m.period;
    else if (column >= 2 && column <= 5)
        value = std::abs(factors[column - 2]);
    else if (column >= 6 && column <= 9)
        value = factors[column - 6] * factors[column - 6] * 100.0;
}

void DinGridRules::RowSelected(int row) {
    SelectCurrent(ikMode, row);
}

bool DinGridRules::NextItem() {
    SelectCurrent(ikMode, currentMode + 1);
    return true;
}

bool DinGridRules::PrevItem() {
    SelectCurrent(ikMode, currentMode - 1);
    return true;
}

int DinGridRules::CurrentRow() const {
    return currentMode + 1;
}

int DinGridRules::RowCount() const {
    return ComputedModeCount();
}

std::string DinGridRules::Title() const {
    return LoadStr(kTitle);
}
