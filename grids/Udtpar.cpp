/*
 * Fills the read-only view grids for the walls of the table level, the stretches of the current
 * wall, the macro-panels of the level and the wall segments with their design strengths. Each
 * constructor hands SetTable a column layout, a row count, a title and two string ids; the grid
 * then calls GetCell per cell, which looks the record up by level and 0-based row and leaves value
 * untouched when none is found. The stretch table and its title follow the global currentPar, read
 * as 1-based. The grid-rule classes give ViewGridRules lambdas for the item kind, the row-to-item
 * number, the current item, the count and the title.
 */
#include "grids/Udtpar.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "grids/Udtver.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int ucNone = 17;

// The 1-based numbers of a list of 0-based indices, each after a blank, with a trailing blank.
template <class Item, class Index>
std::string IndexList(const std::vector<Item>& items, int count, Index index) {
    // index maps each item that UsedItems yields for count to its 0-based index; the 1-based shift
    // and the blanks are left to FormatIndexList.
    std::vector<int16_t> list;
    for (const Item& item : UsedItems(items, count))
        list.push_back(index(item));
    return FormatIndexList(list.data(), static_cast<int>(list.size()));
}

// Identity projection for lists that already hold plain int16_t indices, as the macro-panel's
// panels, nodes and stretches do.
int16_t Self(int16_t i) {
    return i;
}

// Index column, then the node list, the panel list and the stretch count, all three as text, in
// GetCell's column order.
const std::array<ColumnDesc, 4> kParColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 100, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 100, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 36, 0, 0, 0, 1, 0, nullptr},
}};

// Index column plus nine lengths in metres, one for each of GetCell's cases 1 to 9.
const std::array<ColumnDesc, 10> kTrtColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucMetre, 46, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 46, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 44, 0, 0, 2, 1, 1, nullptr},
}};

// Index, the wall number, three index lists as text, two plain reals and a length in metres.
const std::array<ColumnDesc, 8> kMcpColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 2, nullptr},
    {ckInteger, ucNone, 36, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 60, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 70, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 90, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucNone, 36, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 36, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 46, 0, 0, 2, 1, 1, nullptr},
}};

// Label, five centimetre lengths, six stresses (three design factors times compressive and shear),
// then the two stiffnesses.
const std::array<ColumnDesc, 15> kMasColumns = {{
    {ckIndex, ucNone, 46, 0, 0, 0, 1, 0, nullptr},
    {ckText, ucNone, 90, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucCentimetre, 70, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucCentimetre, 70, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucCentimetre, 60, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucCentimetre, 60, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucCentimetre, 60, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucStress, 65, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 55, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 65, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 55, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 65, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 55, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStiffness, 90, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucStiffness, 90, 0, 0, 0, 1, 1, nullptr},
}};

// The wall of the current stretch window.
const ParRec* CurrentWall() {
    // currentPar is 1-based, so subtracting 1 gives the 0-based wall index; callers treat a null
    // result as no wall.
    return FindParRec(TableLevel(), currentPar - 1);
}

int TrtRows() {
    const ParRec* w = CurrentWall();
    // Clamping to the vector size keeps GetCell's trts[row] in range, and a negative count gives
    // no rows: trtCount 7 with 5 stored stretches gives 5 rows.
    return w ? std::clamp<int>(w->trtCount, 0, static_cast<int>(w->trts.size())) : 0;
}

std::string TrtTitle(bool current) {
    if (!current) return LoadStr(23102);
    const ParRec* w = CurrentWall();
    const int n = w ? std::clamp<int>(w->entryCount, 0, static_cast<int>(w->nodes.size()) - 1) : -1;
    // n is the node that closes the last entered stretch: with entryCount 3 the title spans
    // nodes.front() to nodes[3], both shown 1-based; without a wall both show 0.
    const int first = n >= 0 ? w->nodes.front().node + 1 : 0;
    const int last = n >= 0 ? w->nodes[static_cast<size_t>(n)].node + 1 : 0;
    return FillText(LoadStr(23101), {std::to_string(currentPar), std::to_string(first),
                                     std::to_string(last), std::to_string(currentLiv)});
}

// A stored strength over a partial factor, truncated to whole stored units, displayed.
double DesignStrength(int32_t strength, double factor) {
    // A non-positive factor shows 0 instead of dividing; otherwise, e.g., 25 stored units over 2.0
    // gives 12.5, truncated to 12 before conversion.
    return factor > 0 ? StoredToUserStress(TruncSaturated(strength / factor))
                      : 0.0;
}

} // namespace

// Walls -------------------------------------------------------------------------------------------

TdtPar::TdtPar(bool current) {
    // The row count covers every wall of the model, not just those of this level, which is why
    // GetCell leaves walls off this level blank.
    SetTable(kParColumns, modelCounts.parCount, LevelTitle(current, 23001, 23002), 23011, 23021);
}

void TdtPar::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const ParRec* w = FindParRec(TableLevel(), row);
    if (!w) return;
    // A wall of n entries spans n + 1 nodes, so n is also held to one less than the node count: 4
    // nodes and 5 entries with entryCount 6 give n = 3.
    const int n = std::clamp<int>(
        w->entryCount, 0,
        std::min<int>(static_cast<int>(w->entries.size()), static_cast<int>(w->nodes.size()) - 1));
    const auto entries = UsedItems(w->entries, n);
    // A wall that does not reach this level keeps its row, empty.
    if (std::none_of(entries.begin(), entries.end(), [](const ParEntry& e) { return e.pan >= 0; }))
        return;
    switch (column) {
    case 0:
        value = int32_t{row + 1};
        break;
    case 1:
        value = IndexList(w->nodes, n + 1, [](const ParNode& p) { return p.node; });
        break;
    case 2: {
        // A gap (no panel) numbers 0 and shows as "#"; 10, 20 ... stay as they are.
        std::string text = IndexList(w->entries, n, [](const ParEntry& e) { return e.pan; });
        // Index 0 is the list's opening blank, so starting at 1 still reaches every number's first
        // digit.
        for (size_t i = 1; i < text.size(); ++i)
            if (text[i] == '0' && text[i - 1] == ' ') text[i] = '#';
        value = text;
        break;
    }
    case 3:
        value = std::to_string(w->trtCount);
        break;
    default:
        break;
    }
}

// The wall grid always shows the current-level title, whatever the table was built with.
ParGridRules::ParGridRules()
    : ViewGridRules({ikPar, [](int row) { return row + 1; }, [] { return currentPar; },
                     [] { return static_cast<int>(modelCounts.parCount); },
                     [] { return LevelTitle(true, 23001, 23002); }}) {}

// Stretches of a wall
// -------------------------------------------------------------------------------

TdtTrt::TdtTrt(bool current) {
    // The row count is taken once, from the wall current at construction.
    SetTable(kTrtColumns, TrtRows(), TrtTitle(current), 23111, 23131);
}

void TdtTrt::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const ParRec* w = CurrentWall();
    // The current wall is read afresh on each call, so a row past its clamped count yields an
    // empty cell.
    if (!w || row < 0 || row >= TrtRows()) return;
    const TrtRec& t = w->trts[static_cast<size_t>(row)];
    switch (column) {
    case 0:
        value = int32_t{row + 1};
        break;
    case 1:
        value = StoredToUserLengthM(t.mid);
        break;
    case 2:
        // x and y are truncated toward zero to whole stored units before conversion: 123.9 gives
        // 123.
        value = StoredToUserLengthM(static_cast<int32_t>(std::trunc(t.x)));
        break;
    case 3:
        value = StoredToUserLengthM(static_cast<int32_t>(std::trunc(t.y)));
        break;
    case 4:
        value = StoredToUserLengthM(t.length);
        break;
    case 5:
        value = StoredToUserLengthM(t.thickness);
        break;
    case 6:
        value = StoredToUserLengthM(t.height);
        break;
    case 7:
        value = StoredToUserLengthM(t.sill);
        break;
    case 8:
        value = StoredToUserLengthM(t.openHeight);
        break;
    case 9:
        value = StoredToUserLengthM(t.top);
        break;
    default:
        break;
    }
}

TrtGridRules::TrtGridRules()
    : ViewGridRules({ikTrt, [](int row) { return row + 1; }, [] { return currentTrt; }, TrtRows,
                     [] { return TrtTitle(true); }}) {}

bool TrtGridRules::NextItem() {
    // Steps to the next wall, which switches the whole stretch window; the range is left to
    // SelectCurrent.
    SelectCurrent(ikPar, currentPar + 1);
    return true;
}

bool TrtGridRules::PrevItem() {
    SelectCurrent(ikPar, currentPar - 1);
    return true;
}

// Macro-panels
// ---------------------------------------------------------------------------------------

TdtMcp::TdtMcp(bool current) {
    // Macro-panels are counted per level, indexed by the table level.
    SetTable(kMcpColumns, modelCounts.mcpCounts[static_cast<size_t>(TableLevel())],
             LevelTitle(current, 23201, 23202), 23211, 23221);
}

void TdtMcp::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const McpRec* m = FindMcp(TableLevel(), row);
    if (!m) return;
    switch (column) {
    case 0:
        value = int32_t{row + 1};
        break;
    case 1:
        // The wall is stored 0-based and shown 1-based.
        value = int32_t{m->par + 1};
        break;
    case 2:
        value = IndexList(m->pans, m->panCount, Self);
        break;
    case 3:
        // A chain of panCount panels has panCount + 1 nodes, so the node list takes one more
        // entry.
        value = IndexList(m->nodes, m->panCount + 1, Self);
        break;
    case 4:
        value = IndexList(m->trts, m->trtCount, Self);
        break;
    case 5:
        value = m->cvStart;
        break;
    case 6:
        value = m->cvEnd;
        break;
    case 7:
        value = StoredToUserLengthM(m->length);
        break;
    default:
        break;
    }
}

McpGridRules::McpGridRules()
    : ViewGridRules({ikMcp, [](int row) { return row + 1; }, [] { return currentMcp; },
                     [] {
                         return static_cast<int>(
                             modelCounts.mcpCounts[static_cast<size_t>(TableLevel())]);
                     },
                     [] { return LevelTitle(true, 23201, 23202); }}) {}

// Wall segments
// --------------------------------------------------------------------------------------

TdtMas::TdtMas(bool current) {
    // Segments are counted and numbered per level.
    SetTable(kMasColumns, LevelSegmentCount(TableLevel()), LevelTitle(current, 60051, 60050), 60061,
             60081);
}

void TdtMas::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const int level = TableLevel();
    const SegmentRec* seg = LevelSegment(level, row);
    if (!seg) return;
    // The wall is looked up by the segment's own level, not the table level.
    const ParRec* w = FindParRec(seg->level, seg->par);
    // The stretch is used only when its index lies within both trtCount and the stored vector;
    // otherwise columns 2 and 3 stay empty.
    const TrtRec* t = w && seg->trt >= 0 && seg->trt < w->trtCount &&
                              static_cast<size_t>(seg->trt) < w->trts.size()
                          ? &w->trts[static_cast<size_t>(seg->trt)]
                          : nullptr;
    switch (column) {
    case 0:
        value = int32_t{row + 1};
        break;
    case 1: {
        const PanRec* p = panTables[static_cast<size_t>(level)].at(seg->pan);
        // Without a panel record mur is -1 and shows as 0; panel 4, wall 1 and mur index 2 read
        // "5/2/3".
        const int mur = p ? PanMurIndex(p) : -1;
        value = std::to_string(seg->pan + 1) + "/" + std::to_string(seg->par + 1) + "/" +
                std::to_string(mur + 1);
        break;
    }
    case 2:
    case 3:
        if (t)
            value =
                StoredToUserLengthCm(static_cast<int32_t>(std::trunc(column == 2 ? t->x : t->y)));
        break;
    case 4:
        value = CmToUserLengthCm(seg->thickness);
        break;
    case 5:
        value = CmToUserLengthCm(seg->length);
        break;
    case 6:
        value = CmToUserLengthCm(seg->effHeight);
        break;
    case 7:
    case 9:
    case 11:
    case 8:
    case 10:
    case 12: {
        // (column - 7) / 2 picks the factor: 7 and 8 static, 9 and 10 seismic, 11 and 12 pushover;
        // odd columns take compressive, even ones shear, so column 10 is seismic shear.
        const double factors[] = {SegmentStaticFactor(*seg), SegmentSeismicFactor(*seg),
                                  SegmentPushoverFactor(*seg)};
        const double factor = factors[(column - 7) / 2];
        value = DesignStrength(column % 2 == 1 ? SegmentCompressiveStrength(*seg)
                                               : SegmentShearStrength(*seg),
                               factor);
        break;
    }
    case 13:
        // The two stiffnesses are held in kgf/cm and converted to the user's stiffness unit.
        value = KgfPerCmToUserStiffness(seg->k1);
        break;
    case 14:
        value = KgfPerCmToUserStiffness(seg->k2);
        break;
    default:
        break;
    }
}
