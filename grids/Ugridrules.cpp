#include "grids/Ugridrules.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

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

constexpr int kNotAnItem = 62300, kStoredAs = 62301, kNotTaken = 62302, kTextCut = 62305;
constexpr int kAmbiguousItem = 62322;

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

// A number or check-box column as the reader of typed values knows a field: its name, its limits
// (none for a column that has none), whether it is whole, and how it shows a value.
TypedField ColumnField(const zkData& table, int column) {
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    TypedField field{FieldName(table, column),
                     -HUGE_VAL,
                     HUGE_VAL,
                     d.kind == ckInteger,
                     d.kind == ckReal ? std::clamp(d.decimals, 0, 4) : 0,
                     UnitLabel(d.unit)};
    if (d.HasLimits()) field.min = d.minValue, field.max = std::max(d.minValue, d.maxValue);
    return field;
}

// The value of a number column as the rules are to see it: read whole by the one reader of typed
// values, kept whole in an integer column and within the column's limits. An emptied cell is 0,
// and goes the way of 0. False, with the note of the refusal, for a value that reads as no
// number; else note tells the limit a value was brought to, if any.
bool LimitNumber(const zkData& table, int column, const CellValue& value, CellValue& limited,
                 std::string& note) {
    const TypedField field = ColumnField(table, column);
    const char separator = host().DecimalSeparator();
    double number = 0, given = 0;
    const std::string* text = std::get_if<std::string>(&value);
    const TypedRead read = !text && ValueNumber(value, given)
                               ? KeepTypedNumber(field, given, separator, number, note)
                               : ReadTypedField(field, ValueText(value), separator, number, note);
    if (read == TypedRead::Refused) return false;
    if (field.whole)
        limited = static_cast<int32_t>(std::clamp(std::round(number), kNoMinimum, kNoMaximum));
    else
        limited = number;
    return true;
}

// A note of this edit ahead of what the edit itself reported ("Attenzione" for a row left
// invalid, the model's own word), a blank between.
void SayFirst(const std::string& note) {
    const bool blank = statusText.empty() || statusText.front() == ' ';
    statusText = note + (blank ? "" : " ") + statusText;
}

// The items of a list whose text is the one pasted (a copied cell holds the text shown): those
// of that very text, else those of the text with blanks around it and the letters' case not
// counting.
std::vector<int> ItemsOfText(const ColumnDesc& d, const std::string& text) {
    std::vector<int> found;
    if (!d.list) return found;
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
        if (items[i] == text) found.push_back(static_cast<int>(i));
    if (!found.empty()) return found;
    for (size_t i = 0; i < items.size(); ++i)
        if (key(items[i]) == key(text)) found.push_back(static_cast<int>(i));
    return found;
}

// The positions of the items of one name, as the list shows them (1-based).
std::string ItemPositions(const std::vector<int>& items) {
    std::string said;
    for (int i : items)
        said += (said.empty() ? "" : ", ") + std::to_string(i + 1);
    return said;
}

// What the cell shows after an edit compared with what it was given: a value stored other than
// given is told with the value stored, a value not taken with a reason (the rules' own, else
// the table's), both naming the column. Returns what tells it; empty for a value stored as given.
std::string TellWhatWasStored(const zkData& table, int column, const CellValue& given,
                              const CellValue& before, const CellValue& after) {
    if (!IsAssigned(after)) return {}; // the edit took the cell away
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    bool same = false, kept = false;
    std::string shown;
    switch (d.kind) {
    case ckInteger:
    case ckReal: {
        double g = 0, a = 0, b = 0;
        if (!std::holds_alternative<double>(after) && !std::holds_alternative<int32_t>(after))
            return {}; // a bound in words
        if (!ValueNumber(given, g) || !ValueNumber(after, a)) return {};
        // Half a shown digit: a value stored to the column's resolution is the value given.
        const int decimals = d.kind == ckReal ? std::clamp(d.decimals, 0, 4) : 0;
        const double tolerance = 0.5 * std::pow(10.0, -decimals) * (1 + 1e-9) + 1e-9 * std::abs(g);
        same = std::abs(a - g) <= tolerance;
        kept = IsAssigned(before) && ValueNumber(before, b) &&
               std::abs(a - b) <= 1e-9 * (1 + std::abs(b));
        shown = ShownTypedValue(ColumnField(table, column), a, host().DecimalSeparator());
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
        if (!(g && a && a->size() < g->size() && g->compare(0, a->size(), *a) == 0)) return {};
        const std::string cut =
            FillText(LoadStr(kTextCut), {FieldName(table, column), std::to_string(a->size())});
        SayFirst(cut);
        return cut;
    }
    default:
        return {};
    }
    if (same) return {};
    std::string note;
    if (!kept)
        note = FillText(LoadStr(kStoredAs), {FieldName(table, column), shown});
    else if (IsBlankText(statusText) || statusText == LoadStr(kWarning))
        note = FillText(LoadStr(kNotTaken), {FieldName(table, column)});
    else
        return statusText; // the rules' own reason
    SayFirst(note);
    return note;
}

// The one path of a typed or pasted value; note: what it said of the value.
CellCommitResult CommitSaying(zkData& table, GridRules& rules, int column, int row,
                              const CellValue& value, CellSource source, std::string& note);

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
    std::string note;
    const CellCommitResult result = CommitSaying(table, rules, column, row, value, source, note);
    // A value refused before the rules saw it is told by the status alone.
    if (result.status != CellCommit::Applied) note = statusText;
    // A command that committed the value tells this after its own work.
    NoteTypedValue(note);
    return result;
}

namespace {

CellCommitResult CommitSaying(zkData& table, GridRules& rules, int column, int row,
                              const CellValue& value, CellSource source, std::string& note) {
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
    std::string limitNote;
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
        if (!LimitNumber(table, column, value, given, limitNote)) {
            statusText = limitNote;
            result.status = CellCommit::NotANumber;
            return result;
        }
        break;
    case ckCheck:
        if (const std::string* text = std::get_if<std::string>(&value)) {
            double number = 0;
            if (!ReadTypedNumber(*text, false, number)) {
                statusText = NotANumberText(ColumnField(table, column), *text);
                result.status = CellCommit::NotANumber;
                return result;
            }
        }
        break;
    case ckText:
        // A name is kept on one line: a tab or a line break typed or pasted into it is a blank.
        if (const std::string* text = std::get_if<std::string>(&value)) {
            std::string name = *text;
            if (BlankControlCharacters(name)) {
                limitNote = ControlCharactersNote(FieldName(table, column), *text);
                given = name;
            }
        }
        break;
    case ckList: {
        // A pasted text names its item; the list's editor gives the index of the item picked.
        // A text that names more than one item is refused: the paste cannot tell which record
        // was meant.
        const std::string* text = std::get_if<std::string>(&value);
        const std::vector<int> named =
            source == CellSource::Pasted && text ? ItemsOfText(d, *text) : std::vector<int>{};
        const int i = source == CellSource::Pasted && text ? (named.empty() ? -1 : named[0])
                                                           : ValueIndex(value);
        const int count = d.list ? static_cast<int>(d.list->items.size()) : 0;
        if (source == CellSource::Pasted && text && i < 0) {
            statusText =
                FillText(LoadStr(kNotAnItem), {FieldName(table, column), QuotedPart(*text)});
            return result;
        }
        if (named.size() > 1) {
            statusText =
                FillText(LoadStr(kAmbiguousItem),
                         {FieldName(table, column), QuotedPart(*text), ItemPositions(named)});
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
        statusText = note = said;
        return result;
    }
    result.bad = WarnInvalidRow(bad);
    if (rules.declined || rules.told) note = statusText;
    if (rules.declined) return result;
    // The cell read back where the record now is; an edit that added or took away other rows
    // leaves no row to read it from but the placeholder's first record.
    const int rowsAfter = rules.RowCount();
    if (!rules.told && (rowsAfter == rowsBefore || rowsBefore == 0)) {
        const int rows = table.rowCount;
        table.rowCount = rowsAfter;
        const CellValue after = table.Cell(column, rules.rowAfter >= 0 ? rules.rowAfter : row);
        table.rowCount = rows;
        note = TellWhatWasStored(table, column, given, before, after);
    }
    // The limit a value was brought to, or the blanks a name was given, ahead of the rest.
    if (!limitNote.empty()) {
        SayFirst(limitNote);
        note = limitNote + note;
    }
    return result;
}

constexpr const char* kCopiedItemMark = "vak2000-list-item";

// A fingerprint of a list's items in their order (FNV-1a, each item ended by a zero byte).
uint64_t ListFingerprint(const ColumnList& list) {
    uint64_t h = 14695981039346656037ull;
    for (const std::string& item : list.items)
        for (size_t i = 0; i <= item.size(); ++i) {
            h ^= i < item.size() ? static_cast<unsigned char>(item[i]) : 0u;
            h *= 1099511628211ull;
        }
    return h;
}

// The column's identity across tables: the string id of its caption, one per column of each
// kind of table.
int32_t ColumnIdentity(const zkData& table, int column) {
    return table.headerBase + column;
}

} // namespace

std::string CopiedItemData(zkData& table, int column, const CellValue& value) {
    if (column < 0 || column >= static_cast<int>(table.columns.size())) return {};
    table.PrepareColumns();
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    const int i = ValueIndex(value);
    if (d.kind != ckList || !d.list || !std::holds_alternative<int32_t>(value) || i < 0 ||
        i >= static_cast<int>(d.list->items.size()))
        return {};
    return std::string(kCopiedItemMark) + " " + std::to_string(ColumnIdentity(table, column)) +
           " " + std::to_string(ListFingerprint(*d.list)) + " " + std::to_string(i);
}

int CopiedItemIndex(zkData& table, int column, const std::string& copied) {
    if (column < 0 || column >= static_cast<int>(table.columns.size())) return -1;
    // Four words, each read whole; anything else is not a copy of ours.
    const std::string mark = std::string(kCopiedItemMark) + " ";
    if (copied.size() > 100 || copied.compare(0, mark.size(), mark) != 0) return -1;
    const char* p = copied.data() + mark.size();
    const char* end = copied.data() + copied.size();
    int32_t identity = 0, index = 0;
    uint64_t fingerprint = 0;
    auto word = [&](auto& out) {
        const auto r = std::from_chars(p, end, out);
        if (r.ec != std::errc() || (r.ptr != end && *r.ptr != ' ')) return false;
        p = r.ptr == end ? end : r.ptr + 1;
        return true;
    };
    if (!word(identity) || !word(fingerprint) || !word(index) || p != end) return -1;
    table.PrepareColumns();
    const ColumnDesc& d = table.columns[static_cast<size_t>(column)];
    if (d.kind != ckList || !d.list || identity != ColumnIdentity(table, column) ||
        fingerprint != ListFingerprint(*d.list) || index < 0 ||
        index >= static_cast<int>(d.list->items.size()))
        return -1;
    return index;
}

int CheckEditedRow(GridRules& rules, int row) {
    return WarnInvalidRow(rules.CheckRow(row));
}
