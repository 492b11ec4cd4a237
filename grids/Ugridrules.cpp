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

constexpr int kFieldNotANumber = 61200, kFieldNotAWholeNumber = 61201, kFieldLimit = 61202;
constexpr int kNotAnItem = 62300, kStoredAs = 62301, kNotTaken = 62302, kTextCut = 62305;

bool IsBlankText(const std::string& text) {
    return text.find_first_not_of(" \t") == std::string::npos;
}

std::string Trimmed(const std::string& text) {
    const size_t first = text.find_first_not_of(' ');
    if (first == std::string::npos) return {};
    return text.substr(first, text.find_last_not_of(' ') - first + 1);
}

// The column as the user knows it: its caption, or the hint of a column shown without one.
std::string FieldName(const zkData& table, int column) {
    const std::string caption = Trimmed(table.HeaderText(column));
    return caption.empty() ? Trimmed(LoadStr(table.hintBase + column)) : caption;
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

// The status text of a value the column refused as no number, with (the start of) the text.
void SayNotANumber(const zkData& table, int column, const CellValue& value) {
    const bool whole = table.columns[static_cast<size_t>(column)].kind == ckInteger;
    statusText = FillText(LoadStr(whole ? kFieldNotAWholeNumber : kFieldNotANumber),
                          {FieldName(table, column), QuotedPart(ValueText(value))});
}

// A note of this edit ahead of what the edit itself reported ("Attenzione" for a row left
// invalid, the model's own word), a blank between.
void SayFirst(const std::string& note) {
    const bool blank = statusText.empty() || statusText.front() == ' ';
    statusText = note + (blank ? "" : " ") + statusText;
}

// A value as the column shows it: its decimals, the user's separator and the unit.
std::string ShownValue(const ColumnDesc& d, double value) {
    const int decimals = d.kind == ckReal ? std::clamp(d.decimals, 0, 4) : 0;
    std::string shown = LocaliseNumbers(FormatFixed(value, decimals), host().DecimalSeparator());
    if (const std::string& unit = UnitLabel(d.unit); !unit.empty()) shown += " " + unit;
    return shown;
}

// The limit a value was stored at, naming the column.
void SayBroughtToLimit(const zkData& table, int column, double limit) {
    SayFirst(FillText(
        LoadStr(kFieldLimit),
        {FieldName(table, column), ShownValue(table.columns[static_cast<size_t>(column)], limit)}));
}

// The item of a list whose text is the one pasted (a copied cell holds the text shown); -1 for
// none. Blanks around it and the letters' case do not count.
int ItemOfText(const ColumnDesc& d, const std::string& text) {
    if (!d.list) return -1;
    const auto& items = d.list->items;
    auto key = [](const std::string& s) {
        const size_t first = s.find_first_not_of(" \t");
        std::string k = first == std::string::npos
                            ? std::string()
                            : s.substr(first, s.find_last_not_of(" \t") - first + 1);
        for (char& c : k)
            if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
        return k;
    };
    for (size_t i = 0; i < items.size(); ++i)
        if (items[i] == text) return static_cast<int>(i);
    for (size_t i = 0; i < items.size(); ++i)
        if (key(items[i]) == key(text)) return static_cast<int>(i);
    return -1;
}

// What the cell shows after an edit compared with what it was given: a value stored other than
// given is told with the value stored, a value not taken with a reason (the rules' own, else
// the table's), both naming the column.
void TellWhatWasStored(const zkData& table, int column, const CellValue& given,
                       const CellValue& before, const CellValue& after) {
    if (!IsAssigned(after)) return; // the edit took the cell away
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    bool same = false, kept = false;
    std::string shown;
    switch (d.kind) {
    case ckInteger:
    case ckReal: {
        double g = 0, a = 0, b = 0;
        if (!std::holds_alternative<double>(after) && !std::holds_alternative<int32_t>(after))
            return; // a bound in words
        if (!ValueNumber(given, g) || !ValueNumber(after, a)) return;
        // Half a shown digit: a value stored to the column's resolution is the value given.
        const int decimals = d.kind == ckReal ? std::clamp(d.decimals, 0, 4) : 0;
        const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9 * std::abs(g);
        same = std::abs(a - g) <= tolerance;
        kept = IsAssigned(before) && ValueNumber(before, b) &&
               std::abs(a - b) <= 1e-9 * (1 + std::abs(b));
        shown = ShownValue(d, a);
        break;
    }
    case ckList:
        same = ValueIndex(after) == ValueIndex(given);
        kept = IsAssigned(before) && ValueIndex(after) == ValueIndex(before);
        shown = ReportCellText(d, after);
        break;
    case ckCheck:
        same = ValueChecked(after) == ValueChecked(given);
        kept = IsAssigned(before) && ValueChecked(after) == ValueChecked(before);
        shown = ReportCellText(d, after);
        break;
    case ckText: {
        // A text cut to the room its record has for it.
        const std::string* g = std::get_if<std::string>(&given);
        const std::string* a = std::get_if<std::string>(&after);
        if (g && a && a->size() < g->size() && g->compare(0, a->size(), *a) == 0)
            SayFirst(
                FillText(LoadStr(kTextCut), {FieldName(table, column), std::to_string(a->size())}));
        return;
    }
    default:
        return;
    }
    if (same) return;
    if (!kept)
        SayFirst(FillText(LoadStr(kStoredAs), {FieldName(table, column), shown}));
    else if (IsBlankText(statusText) || statusText == LoadStr(kWarning))
        SayFirst(FillText(LoadStr(kNotTaken), {FieldName(table, column)}));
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
            SayNotANumber(table, column, value);
            result.status = CellCommit::NotANumber;
            return result;
        }
        break;
    case ckCheck:
        if (const std::string* text = std::get_if<std::string>(&value)) {
            double number = 0;
            if (!ReadTypedNumber(*text, false, number)) {
                SayNotANumber(table, column, value);
                result.status = CellCommit::NotANumber;
                return result;
            }
        }
        break;
    case ckList: {
        // A pasted text names its item; the list's editor gives the index of the item picked.
        const std::string* text = std::get_if<std::string>(&value);
        const int i =
            source == CellSource::Pasted && text ? ItemOfText(d, *text) : ValueIndex(value);
        const int count = d.list ? static_cast<int>(d.list->items.size()) : 0;
        if (source == CellSource::Pasted && text && i < 0) {
            statusText =
                FillText(LoadStr(kNotAnItem), {FieldName(table, column), QuotedPart(*text)});
            return result;
        }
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
    rules.declined = rules.told = false;
    rules.rowAfter = -1;
    const int rowsBefore = rules.RowCount();
    const CellValue before = table.Cell(column, row);
    const int bad = rules.SetCellValue(column, row, given);
    if (rules.declined && rowsBefore == 0) {
        // Nothing was stored: the record the placeholder row of an empty table made for the
        // value goes again, the table staying empty, and the refusal is what is told.
        const std::string said = statusText;
        for (int k = rules.RowCount(); k > 0 && rules.DeleteRecord(k); --k) {
        }
        statusText = said;
        return result;
    }
    result.bad = WarnInvalidRow(bad);
    if (rules.declined) return result;
    // The cell read back where the record now is; an edit that added or took away other rows
    // leaves no row to read it from but the placeholder's first record.
    const int rowsAfter = rules.RowCount();
    if (!rules.told && (rowsAfter == rowsBefore || rowsBefore == 0)) {
        const int rows = table.rowCount;
        table.rowCount = rowsAfter;
        const CellValue after = table.Cell(column, rules.rowAfter >= 0 ? rules.rowAfter : row);
        table.rowCount = rows;
        TellWhatWasStored(table, column, given, before, after);
    }
    if (limit) SayBroughtToLimit(table, column, *limit);
    return result;
}

int CheckEditedRow(GridRules& rules, int row) {
    return WarnInvalidRow(rules.CheckRow(row));
}
