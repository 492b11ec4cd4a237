#include "grids/Ugridrules.h"

#include <algorithm>
#include <cmath>

#include "model/Uninout.h"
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
constexpr int kCellLocked = 23995, kNotInList = 23996;

} // namespace

int WarnInvalidRow(int bad) {
    if (bad != 0) statusText = LoadStr(kWarning);
    return bad;
}

void SayRefused(int textId) {
    if (statusText.empty()) statusText = LoadStr(textId);
}

bool ReadTypedNumber(const std::string& text, bool whole, double& number) {
    const auto separators =
        std::count_if(text.begin(), text.end(), [](char c) { return c == '.' || c == ','; });
    // "1.234,5" is no number: dropping a separator would read it a thousand times smaller.
    if (separators > (whole ? 0 : 1)) return false;
    std::string plain = text;
    std::replace(plain.begin(), plain.end(), ',', '.');
    double v = 0;
    if (!TextToReal(plain, v) || (whole && v != std::trunc(v))) return false;
    number = v;
    return true;
}

namespace {

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

// The value of a number column as the rules are to see it: read whole, kept whole in an
// integer column and kept within the column's limits. An empty text passes as it is (the
// parsers decide what nothing means); false for a value that reads as no number.
bool LimitNumber(const ColumnDesc& d, const CellValue& value, CellValue& limited) {
    double number = 0;
    if (const std::string* text = std::get_if<std::string>(&value)) {
        if (IsBlankText(*text)) {
            limited = value;
            return true;
        }
        if (!ReadTypedNumber(*text, d.kind == ckInteger, number)) return false;
    } else if (!ValueNumber(value, number)) {
        return false;
    }
    if (d.HasLimits()) number = std::clamp(number, d.minValue, std::max(d.minValue, d.maxValue));
    if (d.kind == ckInteger)
        limited = static_cast<int32_t>(std::clamp(std::round(number), kNoMinimum, kNoMaximum));
    else
        limited = number;
    return true;
}

} // namespace

bool CellTakesValue(zkData& table, GridRules& rules, int column, int row, CellSource source) {
    if (column < 0 || column >= static_cast<int>(table.columns.size()) || row < 0) return false;
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    const bool input = d.Editable() || (source == CellSource::Pasted && d.kind != ckIndex &&
                                        d.kind != ckButton && rules.PastesInto(column));
    if (!input) return false;
    const bool placeholder = table.rowCount == 0 && row == 0;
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
    switch (d.kind) {
    case ckInteger:
    case ckReal:
        if (!LimitNumber(d, value, given)) {
            result.status = CellCommit::NotANumber;
            return result;
        }
        break;
    case ckCheck:
        if (const std::string* text = std::get_if<std::string>(&value)) {
            double number = 0;
            if (!ReadTypedNumber(*text, false, number)) {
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
    result.bad = WarnInvalidRow(rules.SetCellValue(column, row, given));
    return result;
}

int CheckEditedRow(GridRules& rules, int row) {
    return WarnInvalidRow(rules.CheckRow(row));
}
