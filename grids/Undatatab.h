#pragma once
// The table model shared by the grid windows and the report: a table of the building model or
// of the results seen as rows and typed columns. A model keeps no copy of the data; every cell
// is read from the model tables when it is asked for.
#include <array>
#include <cstdint>
#include <limits>
#include <memory>
#include <string>
#include <variant>
#include <vector>

enum ColumnKind : int32_t {
    ckIndex = 0,
    ckText = 1,
    ckInteger = 2,
    ckReal = 3,
    ckCheck = 4,
    ckList = 5,
    ckButton = 6,
    ckColour = 7,
};

// The items of a drop-down column.
struct ColumnList {
    int32_t itemBase = 0;        // string id of the first item, for a list from the string table
    int32_t descriptionBase = 0; // string id of the long description of the first item
    int32_t itemCount = 0;
    std::vector<std::string> items; // Windows-1252
};

// The limits of a number column that takes any value.
constexpr double kNoMinimum = std::numeric_limits<int32_t>::min();
constexpr double kNoMaximum = std::numeric_limits<int32_t>::max();

struct ColumnDesc {
    int32_t kind;    // ColumnKind
    int32_t unit;    // UnitCode; the hint ends with its label
    int32_t width;   // characters
    double minValue; // input limits in displayed units; both 0: none
    double maxValue;
    int32_t decimals;  // 0..4
    int32_t readOnly;  // 1: never edited
    int32_t alignment; // 0 left, 1 right, 2 centre
    std::shared_ptr<ColumnList> list;

    // True when a typed or pasted number is kept within minValue..maxValue.
    bool HasLimits() const {
        return (minValue != 0 || maxValue != 0) && (minValue > kNoMinimum || maxValue < kNoMaximum);
    }
    // An input column: a cell the user may type into.
    bool Editable() const { return readOnly == 0 && kind != ckIndex && kind != ckButton; }
};

// A cell: Unassigned (monostate) when it does not apply to the row; otherwise an integer
// (index, integer, list index, colour 0x00BBGGRR), a real in displayed units, a check-box
// value or a text (Windows-1252).
using CellValue = std::variant<std::monostate, int32_t, double, bool, std::string>;

inline bool IsAssigned(const CellValue& v) {
    return !std::holds_alternative<std::monostate>(v);
}

// "0", "0.0" .. "0.0000", by the decimals of a column.
const std::array<std::string, 5>& decimalMasks();

class zkData {
public:
    zkData() = default;
    virtual ~zkData() = default;
    zkData(const zkData&) = delete;
    zkData& operator=(const zkData&) = delete;

    int32_t columnCount = 0;
    int32_t rowCount = 0;
    int32_t headerBase = 0;
    int32_t hintBase = 0;
    std::string title;
    // Each model holds its own copy of its class's column table, so that a report built while
    // a grid shows the same table cannot take the grid's lists away.
    std::vector<ColumnDesc> columns;

    // Column and row 0-based; value and alert come in Unassigned and false.
    virtual void GetCell(int column, int row, bool& alert, CellValue& value) = 0;
    // Refills lists from the catalogues and sets the limits of the current unit system.
    virtual void PrepareColumns() {}
    // Rows the report leaves out.
    virtual bool SkipRow(int row) {
        (void)row;
        return false;
    }

    // Gives the column the items itemBase .. itemBase + count - 1 of the string table.
    void SetColumnItems(int column, int count, int itemBase, int descriptionBase);
    void ReplaceColumnItems(int column, std::vector<std::string> items);
    // The input limits of a column in displayed units (of the unit system in force).
    void SetLimits(int column, double min, double max);

    // Header and hint (the hint followed by the unit label) of a column.
    std::string HeaderText(int column) const;
    std::string HintText(int column) const;
    // The value of a cell, Unassigned for a cell outside the table.
    CellValue Cell(int column, int row, bool* alert = nullptr);

protected:
    // The class's column table, the rows, the title and the string ids of headers and hints.
    template <size_t N>
    void SetTable(const std::array<ColumnDesc, N>& table, int rows, std::string tableTitle,
                  int headers, int hints) {
        columns.assign(table.begin(), table.end());
        columnCount = static_cast<int32_t>(N);
        rowCount = rows;
        title = std::move(tableTitle);
        headerBase = headers;
        hintBase = hints;
    }
    ColumnDesc* Column(int column);
};

// Whole characters to pixels at a grid font height: width * height / 11, halves up.
int ColumnPixelWidth(int width, int fontHeight);
// A real as the grid holds it: rounded to four decimals.
double RoundToGrid(double value);
// The text of a cell in the report: "-" when unassigned, reals by the column's decimals, "si"
// or "no" for check boxes, the item text for lists.
std::string ReportCellText(const ColumnDesc& column, const CellValue& value);
// The plain text of a value (the clipboard copy of a cell); empty when unassigned.
std::string PlainCellText(const CellValue& value);
// Texts typed by the user and list items are names, which keep their points; every other text
// of a column is made by the table ("5.0  (21.7)", ">10") and shows its numbers with the
// user's decimal separator, on screen, in the exports and in the report alike.
bool ColumnHoldsNames(const ColumnDesc& column);
// A cell's text with its numbers in the given decimal separator: every number of a made text,
// a name only when it is a bare number.
std::string ShownCellText(const ColumnDesc& column, std::string text, char separator);
// A typed or pasted value as text, for the table edits that read text.
std::string ValueText(const CellValue& value);
// A check-box value: true for true, a non-zero integer or a text reading as a non-zero number.
bool ValueChecked(const CellValue& value);
// A list index, -1 when the value is none.
int ValueIndex(const CellValue& value);
// A typed number ('.' or ',' as separator); false when the value is no finite number.
bool ValueNumber(const CellValue& value, double& out);
// A typed length in centimetres as stored millimetres; false when the value is no number.
bool ValueLengthCm(const CellValue& value, int32_t& mm);
