#include "grids/Udtrib.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "grids/Udtver.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int ucNone = 17;
constexpr int kTitle = 22301;
constexpr int kStatic = 22344, kSeismic = 22345;
constexpr int kNotComputed = 65101;
constexpr int kNewSection = 66307;
constexpr size_t kNameLength = 25;

enum RibColumn {
    rcIndex,
    rcName,
    rcWall,
    rcX,
    rcCond1,
    rcLevel1,
    rcMsta1,
    rcMrib1,
    rcCond2,
    rcLevel2,
    rcMsta2,
    rcMrib2,
    rcFss
};

// A section beyond its wall, or on a wall there is not, is refused by the placement; the limits
// keep the wall and the abscissa storable.
const std::array<ColumnDesc, 13> kRibColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 100, 0, 0, 0, 0, 0, nullptr},
    {ckInteger, ucNone, 32, 1, 9999, 0, 0, 2, nullptr},
    {ckReal, ucMetre, 34, -9999, 9999, 2, 0, 1, nullptr},
    {ckText, ucNone, 50, 0, 0, 0, 1, 1, nullptr},
    {ckIndex, ucNone, 24, 0, 0, 0, 1, 2, nullptr},
    {ckReal, ucMoment, 52, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucMoment, 52, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucNone, 50, 0, 0, 0, 1, 1, nullptr},
    {ckIndex, ucNone, 24, 0, 0, 0, 1, 2, nullptr},
    {ckReal, ucMoment, 56, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucMoment, 56, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucNone, 38, 0, 0, 0, 1, 1, nullptr},
}};

// The section of a row; an empty table shows the template in its placeholder row.
RibRec* RibAt(int row) {
    if (modelCounts.ribCount == 0) return row == 0 ? &ribTemplate : nullptr;
    if (row < 0 || row >= modelCounts.ribCount) return nullptr;
    return ribTable.at(row);
}

// The wall and abscissa a value of the wall or abscissa column gives a section; false for
// another column or a value that names no place.
bool PlaceOf(const RibRec& r, int column, const CellValue& value, int& wall, int32_t& x) {
    wall = r.wall;
    x = r.x;
    if (column == rcWall) {
        // The wall's number as the cell shows it.
        wall = ValueIndex(value) - 1;
        return wall >= 0 && wall <= INT16_MAX;
    }
    double metres = 0;
    if (column != rcX || !ValueNumber(value, metres)) return false;
    x = UserLengthMToStored(metres) / 10;
    return true;
}

size_t LevelSlot(int16_t level) {
    return static_cast<size_t>(std::clamp<int>(level, 0, kMaxLiv - 1));
}

} // namespace

TdtRib::TdtRib() {
    SetTable(kRibColumns, modelCounts.ribCount, LoadStr(kTitle), 22311, 22331);
    PrepareColumns();
}

void TdtRib::PrepareColumns() {
    // The seismic columns close the table: a site that calls for no seismic check has none.
    columnCount = SeismicOverturningChecked() ? static_cast<int32_t>(kRibColumns.size()) : rcCond2;
    for (int c : {rcMsta1, rcMrib1, rcMsta2, rcMrib2})
        columns[static_cast<size_t>(c)].decimals = MomentDecimals();
}

void TdtRib::GetCell(int column, int row, bool& alert, CellValue& value) {
    const RibRec* r = RibAt(row);
    if (!r) return;
    if (column > rcX && r->state < 2) {
        // A section the analysis could not set up is told, not left blank.
        if (column == rcCond1 && modelState[6] && row < modelCounts.ribCount)
            value = LoadStr(kNotComputed);
        return;
    }
    // Moments are kept in kgf m.
    const size_t ls = LevelSlot(r->worstStatic), lq = LevelSlot(r->worstSeismic);
    switch (column) {
    case rcIndex:
        value = int32_t{row + 1};
        break;
    case rcName:
        value = binio::GetText(r->name);
        break;
    case rcWall:
        value = int32_t{r->wall + 1};
        break;
    case rcX:
        value = CmToUserLengthM(r->x);
        break;
    case rcCond1:
    case rcCond2:
        value = LoadStr(column == rcCond1 ? kStatic : kSeismic);
        break;
    case rcLevel1:
        value = int32_t{r->worstStatic};
        break;
    case rcLevel2:
        value = int32_t{r->worstSeismic};
        break;
    case rcMsta1:
        value = KgfCmToUserMoment(r->msta[0][ls] * 100);
        break;
    case rcMrib1:
        value = KgfCmToUserMoment(r->mrib[0][ls] * 100);
        break;
    case rcMsta2:
        value = KgfCmToUserMoment(r->msta[1][lq] * 100);
        break;
    case rcMrib2:
        value = KgfCmToUserMoment(r->mrib[1][lq] * 100);
        break;
    case rcFss:
        value = SafetyFactorText(r->fs[1][lq], alert);
        break;
    default:
        break;
    }
}

RibGridRules::RibGridRules()
    : RecordGridRules({ikRib, 1, [] { return int{modelCounts.ribCount}; },
                       [] { return int{currentRib}; }, [] { return LoadStr(kTitle); },
                       [](int k) { return k >= 1 && InsertRibRow(k, ribTemplate); },
                       [](int k) { return k >= 1 && DeleteRib(k, &ribTemplate); }}) {}

bool RibGridRules::InsertRecord(int position) {
    const bool held = RibHeld(ribTemplate);
    int at = position;
    if (position < 1 || !InsertRibRow(position, ribTemplate, &at)) return false;
    rowAfter = at - 1;
    // A new section was placed by the program: the user is told where, to name and move it.
    if (const RibRec* added = ribTable.at(at - 1); added && !held)
        statusText = FillText(LoadStr(kNewSection),
                              {std::to_string(added->wall + 1),
                               LocaliseNumbers(FormatFixed(CmToUserLengthM(added->x), 2),
                                               host().DecimalSeparator())});
    return true;
}

int RibGridRules::SetCellValue(int column, int row, const CellValue& value) {
    if (modelCounts.ribCount == 0) {
        // Typing a place into the placeholder row of an empty table creates the first section
        // there, unless the section may not stand there: the table then stays empty. Any other
        // cell puts the held section back first.
        int wall = 0;
        int32_t x = 0;
        if (PlaceOf(ribTemplate, column, value, wall, x)) {
            RibRec first = ribTemplate;
            PutRibAt(first, wall, x);
            if (!RibMayStandAt(first, wall, x) || !InsertRib(1, &first)) {
                declined = true;
                return 0;
            }
            return CheckRow(0);
        }
        if (!InsertRecord(1)) {
            declined = true;
            return 0;
        }
    }
    RibRec* r = ribTable.at(row);
    if (!r || row >= modelCounts.ribCount) return CheckRow(row);
    switch (column) {
    case rcName: {
        std::string name = ValueText(value);
        if (name.size() > kNameLength) name.resize(kNameLength);
        // The name it has, typed again: nothing changes, neither the table's owner nor the
        // results.
        auto typed = r->name;
        binio::SetText(typed, name);
        if (binio::GetText(typed) == binio::GetText(r->name)) return CheckRow(row);
        r->name = typed;
        // Placing a section labels it by wall and abscissa; a name the user typed is kept,
        // and stored even where the section cannot be checked.
        if (!ModifyRib(row + 1)) statusText.clear();
        r->name = typed;
        NotifyDataChanged(ccRib, cdEdit);
        return CheckRow(row);
    }
    case rcWall:
    case rcX: {
        // A new wall or abscissa may move the section among its wall's sections. A place where
        // it may not stand is refused, the section kept where it was, as when it is dragged
        // there in the wall's drawing; its own place changes nothing.
        int wall = 0;
        int32_t x = 0;
        if (!PlaceOf(*r, column, value, wall, x)) return CheckRow(row);
        int at = row + 1;
        if (!MoveRib(row + 1, wall, x, &at)) {
            declined = true;
            return CheckRow(row);
        }
        rowAfter = at - 1;
        return CheckRow(at - 1);
    }
    default:
        return CheckRow(row);
    }
}
