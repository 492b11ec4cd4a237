#include "grids/Ugridrules.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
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
constexpr int kCellLocked = 23995, kNotInList = 23996;
constexpr int kListRefused = 61208, kEmptyPaste = 61209;

} // namespace

int WarnInvalidRow(int bad) {
    if (bad != 0) statusText = LoadStr(kWarning);
    return bad;
}

std::string RefusedListText(const std::string& reason) {
    return FillText(LoadStr(kListRefused), {reason});
}

void SayRefused(int textId) {
    if (statusText.empty()) statusText = LoadStr(textId);
}

namespace {

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The value of a number column as the rules are to see it: read whole, kept whole in an
// integer column and kept within the column's limits. An emptied cell is 0, and goes the way
// of 0; false for a value that reads as no number. limit is set to the limit a value was
// brought to.
bool LimitNumber(const ColumnDesc& d, const CellValue& value, CellValue& limited,
                 std::optional<double>& limit) {
    double number = 0;
    if (const std::string* text = std::get_if<std::string>(&value)) {
        if (!IsBlankText(*text) && !ReadTypedNumber(*text, d.kind == ckInteger, number))
            return false;
    } else if (!ValueNumber(value, number)) {
        return false;
    }
    if (d.HasLimits()) {
        const double kept = std::clamp(number, d.minValue, std::max(d.minValue, d.maxValue));
        if (kept != number) limit = kept;
        number = kept;
    }
    if (d.kind == ckInteger)
        limited = static_cast<int32_t>(std::clamp(std::round(number), kNoMinimum, kNoMaximum));
    else
        limited = number;
    return true;
}

// The status text of a value the column refused as no number, with the text typed.
void SayNotANumber(const ColumnDesc& d, const CellValue& value) {
    statusText = RefusedNumberText(ValueText(value), d.kind == ckInteger);
}

// The limit a value was stored at, as the column shows it (its decimals, the user's separator
// and the unit), ahead of what the edit itself reported.
void SayBroughtToLimit(const ColumnDesc& d, double limit) {
    std::string shown =
        LocaliseNumbers(FormatFixed(limit, std::clamp(d.decimals, 0, 4)), host().DecimalSeparator());
    if (const std::string& unit = UnitLabel(d.unit); !unit.empty()) shown += " " + unit;
    // The edit's own word ("Attenzione" for a row left invalid) follows, a blank between.
    const bool blank = statusText.empty() || statusText.front() == ' ';
    statusText = BroughtToLimitText(shown) + (blank ? "" : " ") + statusText;
}

} // namespace

bool CellTakesValue(zkData& table, GridRules& rules, int column, int row, CellSource source) {
    if (column < 0 || column >= static_cast<int>(table.columns.size()) || row < 0) return false;
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    const bool input = d.Editable() || (source == CellSource::Pasted && d.kind != ckIndex &&
                                        d.kind != ckButton && rules.PastesInto(column));
    if (!input) return false;
    const bool placeholder = table.rowCount == 0 && row == 0;
    if (!placeholder && rules.CellLocked(column, row)) return false;
    return placeholder || IsAssigned(table.Cell(column, row));
}

CellCommitResult CommitCellValue(zkData& table, GridRules& rules, int column, int row,
                                 const CellValue& value, CellSource source) {
    CellCommitResult result;
    // What the status bar shows afterwards is this edit's own result.
    statusText.clear();
    if (column < 0 || column >= static_cast<int>(table.columns.size()) || row < 0) return result;
    // Limits and lists of the unit system and catalogues in force.
    table.PrepareColumns();
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    if (!CellTakesValue(table, rules, column, row, source)) {
        SayRefused(kCellLocked);
        return result;
    }
    CellValue given = value;
    std::optional<double> limit;
    // A paste of nothing (an empty clipboard) is no value: the cell keeps its own.
    if (const std::string* text = std::get_if<std::string>(&value);
        source == CellSource::Pasted && text && IsBlankText(*text) && d.kind != ckText) {
        statusText = LoadStr(kEmptyPaste);
        result.status = CellCommit::NotANumber;
        return result;
    }
    switch (d.kind) {
    case ckInteger:
    case ckReal:
        if (!LimitNumber(d, value, given, limit)) {
            SayNotANumber(d, value);
            result.status = CellCommit::NotANumber;
            return result;
        }
        break;
    case ckCheck:
        if (const std::string* text = std::get_if<std::string>(&value)) {
            double number = 0;
            if (!ReadTypedNumber(*text, false, number)) {
                SayNotANumber(d, value);
                result.status = CellCommit::NotANumber;
                return result;
            }
        }
        break;
    case ckList: {
        const int i = ValueIndex(value);
        const int count = d.list ? static_cast<int>(d.list->items.size()) : 0;
        if (i < 0 || (d.list && i >= count)) {
            SayRefused(kNotInList);
            return result;
        }
        given = int32_t{i};
        break;
    }
    default:
        break;
    }
    result.status = CellCommit::Applied;
    rules.declined = false;
    result.bad = WarnInvalidRow(rules.SetCellValue(column, row, given));
    if (limit && !rules.declined) SayBroughtToLimit(d, *limit);
    return result;
}

int CheckEditedRow(GridRules& rules, int row) {
    return WarnInvalidRow(rules.CheckRow(row));
}
