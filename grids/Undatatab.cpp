/*
 * Implements the table model's column setup, bounds-checked cell reads through the virtual
 * GetCell, and the conversions between cell values and the texts shown in the grid, the clipboard
 * and the report. Typed values are read by ValueNumber, ValueIndex and ValueChecked, which accept
 * a number held as text as well as a stored one.
 */
#include "grids/Undatatab.h"

#include <algorithm>
#include <cmath>

#include "model/Uninout.h"
#include "resources/Ustrings.h"

namespace {

// String ids of the yes and no texts that the report prints for check-box columns.
constexpr int kYesText = 50301;
constexpr int kNoText = 50302;

} // namespace

const std::array<std::string, 5>& decimalMasks() {
    static const std::array<std::string, 5> masks = {"0", "0.0", "0.00", "0.000", "0.0000"};
    return masks;
}

ColumnDesc* zkData::Column(int column) {
    // An out-of-range column gives null, so the setters below then do nothing.
    if (column < 0 || column >= static_cast<int>(columns.size())) return nullptr;
    return &columns[static_cast<size_t>(column)];
}

void zkData::SetColumnItems(int column, int count, int itemBase, int descriptionBase) {
    ColumnDesc* c = Column(column);
    if (!c) return;
    // A fresh list replaces the old one rather than editing it, so a list still shared with
    // another model's copy of the column is left intact.
    auto list = std::make_shared<ColumnList>();
    list->itemBase = itemBase;
    list->descriptionBase = descriptionBase;
    list->itemCount = count;
    // For example, count 3 with itemBase 100 loads strings 100, 101 and 102; a count of 0 or less
    // leaves the list empty.
    for (int i = 0; i < count; ++i)
        list->items.push_back(LoadStr(itemBase + i));
    c->list = std::move(list);
}

void zkData::ReplaceColumnItems(int column, std::vector<std::string> items) {
    ColumnDesc* c = Column(column);
    if (!c) return;
    auto list = std::make_shared<ColumnList>();
    list->itemCount = static_cast<int32_t>(items.size());
    list->items = std::move(items);
    c->list = std::move(list);
}

void zkData::SetLimits(int column, double min, double max) {
    if (ColumnDesc* c = Column(column)) {
        c->minValue = min;
        c->maxValue = max;
    }
}

std::string zkData::HeaderText(int column) const {
    return LoadStr(headerBase + column);
}

std::string zkData::HintText(int column) const {
    std::string hint = LoadStr(hintBase + column);
    if (column >= 0 && column < static_cast<int>(columns.size()))
        hint += UnitLabel(columns[static_cast<size_t>(column)].unit);
    return hint;
}

CellValue zkData::Cell(int column, int row, bool* alert) {
    bool a = false;
    CellValue v;
    // Checks columnCount and rowCount rather than columns.size(); outside the table the cell stays
    // Unassigned and alert false.
    if (column >= 0 && column < columnCount && row >= 0 && row < rowCount)
        GetCell(column, row, a, v);
    if (alert) *alert = a;
    return v;
}

int ColumnPixelWidth(int width, int fontHeight) {
    // For example, width 10 at height 16 gives 160 / 11 = 14.55, plus 0.5 floors to 15 pixels.
    return static_cast<int>(std::floor(width * fontHeight / 11.0 + 0.5));
}

double RoundToGrid(double value) {
    double r = std::round(value * 10000.0) / 10000.0;
    // For example, -0.00003 rounds to -0.0, which compares equal to 0.0, so +0.0 is returned.
    return r == 0.0 ? 0.0 : r; // no "-0"
}

std::string PlainCellText(const CellValue& value) {
    struct {
        std::string operator()(std::monostate) const { return {}; }
        std::string operator()(int32_t v) const { return std::to_string(v); }
        std::string operator()(double v) const {
            // The shortest text that reads back as the same value.
            std::string s = FormatFixed(v, 10);
            // Trailing zeros go first, then a bare point, so a text like 3.0000000000 ends as 3.
            while (!s.empty() && s.back() == '0')
                s.pop_back();
            if (!s.empty() && s.back() == '.') s.pop_back();
            // A tiny negative value whose digits are all zeros ends as -0 here.
            return s == "-0" ? "0" : s;
        }
        std::string operator()(bool v) const { return v ? "1" : "0"; }
        std::string operator()(const std::string& v) const { return v; }
    } text;
    return std::visit(text, value);
}

std::string ValueText(const CellValue& value) {
    return PlainCellText(value);
}

bool ColumnHoldsNames(const ColumnDesc& column) {
    // Editable text columns and list columns hold names; read-only text and number columns hold
    // texts the table makes.
    return (column.kind == ckText && !column.readOnly) || column.kind == ckList;
}

std::string ShownCellText(const ColumnDesc& column, std::string text, char separator) {
    // A name that is a bare number ("1.5") is still a number to its reader.
    return LocaliseNumbers(std::move(text), separator, !ColumnHoldsNames(column));
}

bool ValueChecked(const CellValue& value) {
    // Each alternative is tried in turn; a monostate, or a text that is no number, reads as
    // unchecked.
    if (const bool* b = std::get_if<bool>(&value)) return *b;
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i != 0;
    if (const double* d = std::get_if<double>(&value)) return *d != 0;
    if (const std::string* s = std::get_if<std::string>(&value)) {
        double d = 0;
        return ReadTypedNumber(*s, false, d) && d != 0;
    }
    return false;
}

int ValueIndex(const CellValue& value) {
    if (const int32_t* i = std::get_if<int32_t>(&value)) return *i;
    // A double is truncated toward zero, so 2.9 gives index 2.
    if (const double* d = std::get_if<double>(&value)) return static_cast<int>(*d);
    if (const std::string* s = std::get_if<std::string>(&value)) {
        int32_t i = -1;
        // A text that does not read as an integer gives -1, the same as no value.
        return TextToInt(*s, i) ? i : -1;
    }
    return -1;
}

bool ValueNumber(const CellValue& value, double& out) {
    if (const double* d = std::get_if<double>(&value)) {
        out = *d;
        // A stored NaN or infinity is refused, though it is still written to out.
        return std::isfinite(out);
    }
    // An emptied cell is 0, as the parsers read it.
    const std::string text = ValueText(value);
    if (text.empty()) {
        out = 0;
        return true;
    }
    return ReadTypedNumber(text, false, out);
}

bool ValueLengthCm(const CellValue& value, int32_t& mm) {
    // 1000 km either way: far past any column's limits, and within the stored field.
    constexpr double kMaxCm = 1e8;
    double cm = 0;
    if (!ValueNumber(value, cm)) return false;
    // Clamping first keeps the value passed to the conversion within ±1e8, however large the typed
    // number.
    mm = UserLengthCmToStored(std::clamp(cm, -kMaxCm, kMaxCm));
    return true;
}

std::string ReportCellText(const ColumnDesc& column, const CellValue& value) {
    if (!IsAssigned(value)) return "-";
    switch (column.kind) {
    case ckReal:
        if (const double* d = std::get_if<double>(&value)) {
            // Decimals outside 0..4 are clamped to that range before formatting.
            std::string s = FormatFixed(*d, std::clamp(column.decimals, 0, 4));
            // A value that rounds to zero prints without its sign.
            if (s.size() > 1 && s[0] == '-' && s.find_first_not_of("-0.") == std::string::npos)
                s.erase(0, 1);
            return s;
        }
        break;
    case ckCheck:
        return LoadStr(ValueChecked(value) ? kYesText : kNoText);
    case ckList: {
        const int i = ValueIndex(value);
        // An index outside the list, or a column without a list, falls through to the plain text.
        if (column.list && i >= 0 && i < static_cast<int>(column.list->items.size()))
            return column.list->items[static_cast<size_t>(i)];
        break;
    }
    default:
        break;
    }
    return PlainCellText(value);
}
