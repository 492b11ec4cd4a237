/*
 * Drives the panels grid of the current level. TdtPan shows each panel of that level's table: its
 * end nodes from its alignment, a type index into one combined list of foundation, masonry and
 * beam types, then thickness, edge, offset, loads, opening count and the cor settings.
 * PanGridRules applies edits. Node edits go through SetPanNods and type edits through
 * SetElementType. Any other edit with a positive depth is put to ModifyPanAsked along with the
 * pre-edit record, and the edit is declined if the user refuses.
 */
#include "grids/Udtpan.h"

#include <algorithm>
#include <cmath>

#include "drawings/Udrawings.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uelimits.h"
#include "model/Uepan.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kTitleOfLevel = 20401;
constexpr int kTitle = 20402;
constexpr int kNodWord = 61210, kTwoNodes = 61217;
constexpr int kNodFull = 40714, kPanTwin = 40715, kPanNotPlaced = 62307;
constexpr StoreCode kCmToMm = 17;
constexpr StoreCode kLineLoad = 20;
constexpr StoreCode kAreaLoad = 21;
constexpr int kFreeEdge = 6; // "---": the axis offset is the user's
constexpr int kKindFnd = 30400, kKindMur = 30401, kKindTrv = 30402;
constexpr double kMinThickness = kPanMinThickness, kMaxThickness = kPanMaxThickness; // cm
constexpr double kMaxOffset = kPanMaxOffset;         // m
constexpr double kMaxLoad = kPanMaxLineLoad;         // kgf/m
constexpr double kMaxPretension = kPanMaxPretension; // kgf/cm2

enum PanColumn {
    pcIndex,
    pcNodes,
    pcType,
    pcThick,
    pcEdge,
    pcOffset,
    pcLoad,
    pcPreH,
    pcPreV,
    pcApr,
    pcCor,
    pcCorAlign,
    pcNoChecks
};

const std::array<ColumnDesc, 13> kPanColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 50, 0, 0, 0, 0, 0, nullptr},
    {ckList, 15, 200, 0, 0, 0, 0, 0, nullptr},
    {ckReal, ucCentimetre, 40, kMinThickness, kMaxThickness, 1, 0, 1, nullptr},
    {ckList, 15, 46, 0, 0, 0, 0, 1, nullptr},
    {ckReal, ucCentimetre, 34, -900, 900, 1, 0, 1, nullptr},
    {ckReal, ucLineLoad, 34, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr},
    {ckReal, ucAreaLoad, 34, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr},
    {ckReal, ucAreaLoad, 34, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr},
    {ckInteger, 12, 34, 0, 9999, 0, 1, 2, nullptr},
    {ckList, 15, 100, 0, 0, 0, 0, 0, nullptr},
    {ckList, 15, 46, 0, 0, 0, 0, 0, nullptr},
    {ckCheck, 14, 24, 0, 0, 0, 0, 2, nullptr},
}};

// A currentLiv outside 0..kMaxLiv-1 is pinned to the nearest end, so the per-level arrays are
// always indexed in range.
int Level() {
    return std::clamp<int>(currentLiv, 0, kMaxLiv - 1);
}

int PanCount() {
    return modelCounts.panCounts[static_cast<size_t>(Level())];
}

// Returns null outside 0..count-1 for the current level.
PanRec* PanAt(int row) {
    if (row < 0 || row >= PanCount()) return nullptr;
    return panTables[static_cast<size_t>(Level())].at(row);
}

// Records missing from the table are skipped. The order of the AddNames calls fixes the offsets
// that GetCell and SetElementType use.
template <class Table>
void AddNames(std::vector<std::string>& items, int kindText, const Table& table, int count) {
    for (int i = 0; i < count; ++i)
        if (const auto* rec = table.at(i))
            items.push_back("[" + LoadStr(kindText) + "] " + binio::GetText(rec->name));
}

// Why a panel between two nodes cannot be put on the level: another panel already stands
// between them, or a node holds as many panels as it may.
std::string InsertRefusal(int level, const int16_t pair[2]) {
    // The 0-based nodes are ordered and passed 1-based to FindAlign. A twin is reported first,
    // then a node that is full, and otherwise a generic refusal.
    const int16_t a = std::min(pair[0], pair[1]), b = std::max(pair[0], pair[1]);
    const int align = FindAlign(static_cast<int16_t>(a + 1), static_cast<int16_t>(b + 1));
    if (align >= 0 && PanOnAlign(level, align) >= 0) return LoadStr(kPanTwin);
    for (int16_t n : {a, b})
        if (const NodRec* node = nodTable.at(n);
            node && node->panCount[static_cast<size_t>(level)] >= kMaxNodPans)
            return LoadStr(kNodFull);
    return LoadStr(kPanNotPlaced);
}

} // namespace

TdtPan::TdtPan(bool current) {
    // The current-level title carries the level number.
    SetTable(kPanColumns, PanCount(),
             current ? FillText(LoadStr(kTitleOfLevel), {std::to_string(currentLiv)})
                     : LoadStr(kTitle),
             20411, 20431);
    SetColumnItems(pcEdge, 7, 30410, 31410);
    SetColumnItems(pcCorAlign, 5, 30420, 31420);
}

// Foundation, masonry and beam names are listed in that order, and the type index relies on it.
void TdtPan::PrepareColumns() {
    std::vector<std::string> types;
    AddNames(types, kKindFnd, fndTable, modelCounts.fndCount);
    AddNames(types, kKindMur, murTable, modelCounts.murCount);
    AddNames(types, kKindTrv, trvTable, modelCounts.trvCount);
    ReplaceColumnItems(pcType, std::move(types));
    std::vector<std::string> rings;
    for (int i = 0; i < modelCounts.corCount; ++i)
        if (const CorRec* c = corTable.at(i)) rings.push_back(binio::GetText(c->name));
    ReplaceColumnItems(pcCor, std::move(rings));

    columns[pcLoad].decimals = LineLoadDecimals();
    columns[pcPreH].decimals = columns[pcPreV].decimals = AreaLoadDecimals();
    SetLimits(pcOffset, MToUserLengthCm(-kMaxOffset), MToUserLengthCm(kMaxOffset));
    SetLimits(pcLoad, KgfPerMToUserLineLoad(-kMaxLoad), KgfPerMToUserLineLoad(kMaxLoad));
    for (int c : {pcPreH, pcPreV})
        SetLimits(c, KgfPerCm2ToUserAreaLoad(-kMaxPretension),
                  KgfPerCm2ToUserAreaLoad(kMaxPretension));
}

void TdtPan::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const PanRec* p = PanAt(row);
    if (!p) return;
    const bool beam = p->kind == pkBeam;
    switch (column) {
    case pcIndex:
        value = int32_t{row + 1};
        break;
    case pcNodes:
        if (const AlignRec* al = alignTable.at(p->align)) {
            const int16_t ends[2] = {al->nodA, al->nodB};
            value = FormatIndexList(ends, 2);
        } else {
            value = std::string();
        }
        break;
    case pcType:
        // The index is offset by the lists before it. With 2 foundation and 3 masonry types, beam
        // type 1 shows as item 6.
        if (p->kind == pkFoundation)
            value = int32_t{p->type};
        else if (p->kind == pkWall)
            value = int32_t{modelCounts.fndCount + p->type};
        else if (beam)
            value = int32_t{modelCounts.fndCount + modelCounts.murCount + p->type};
        break;
    case pcThick:
        value = StoredToUserLengthCm(p->coreThick);
        break;
    case pcEdge:
        value = int32_t{p->fixedEdge};
        break;
    case pcOffset:
        value = StoredToUserLengthCm(p->axisOffset);
        break;
    case pcLoad:
        value = StoredToUserLineLoad(p->lineLoad);
        break;
    case pcPreH:
        value = StoredToUserAreaLoad(p->pretensionH);
        break;
    case pcPreV:
        value = StoredToUserAreaLoad(p->pretensionV);
        break;
    case pcApr:
        value = int32_t{p->openingCount};
        break;
    case pcCor:
        // A beam has no cor settings, so those cells stay empty.
        if (!beam) value = int32_t{p->corType};
        break;
    case pcCorAlign:
        if (!beam) value = int32_t{p->corAlign};
        break;
    case pcNoChecks:
        value = p->noLocalChecks != 0;
        break;
    default:
        break;
    }
}

PanGridRules::PanGridRules()
    : RecordGridRules(
          {ikPan, 1, PanCount, [] { return int{currentPan}; },
           [] { return FillText(LoadStr(kTitleOfLevel), {std::to_string(currentLiv)}); },
           [](int k) { return InsertPan(k, Level(), 0, 0, panTemplate) != PanInsert::Refused; },
           [](int k) { return DeletePan(k, Level(), &panTemplate); }}) {}

void PanGridRules::SetEndNodes(int row, const std::string& text) {
    const int level = Level();
    int16_t pair[2] = {-1, -1};
    std::string unread;
    // Reads up to two node numbers, each at most nodCount-1. A negative result reports the unread
    // text.
    const int found =
        ParseIndexList(text, pair, modelCounts.nodCount - 1, 2, &unread, LoadStr(kNodWord));
    if (found < 0) {
        statusText = RefusedListText(unread);
        declined = true;
        return;
    }
    // Two different nodes make a panel; anything less leaves it as it is.
    if (found < 2 || pair[0] < 0 || pair[1] < 0 || pair[0] == pair[1]) {
        statusText = RefusedListText(LoadStr(kTwoNodes));
        declined = true;
        return;
    }
    // The placeholder row of an empty table makes the panel once its nodes are read.
    if (PanCount() == 0 && !InsertRecord(1)) return;
    const PanRec* p = PanAt(row);
    if (!p) return;
    // The panel keeps all its data between the new nodes, and the panel template takes them, as
    // from a row deleted. InsertPan orders the nodes, mirrors the side and refuses a node that
    // already holds 8 panels.
    const PanRec copy = *p;
    const bool hadAlign = alignTable.at(p->align) != nullptr;
    switch (SetPanNods(row + 1, level, pair[0] + 1, pair[1] + 1)) {
    case PanNods::Same:
        break;
    case PanNods::Moved:
        if (hadAlign) panTemplate = copy;
        break;
    case PanNods::Declined:
        declined = true;
        break;
    case PanNods::Refused:
        // A message already set by SetPanNods is kept; otherwise the reason is worked out.
        if (statusText.empty()) statusText = InsertRefusal(level, pair);
        declined = true;
        break;
    }
}

// The index is split into three ranges. With f = 2, m = 3 and t = 1, index 1 is foundation 1,
// index 4 is masonry 2 and index 5 is beam 0. A beam's thickness is taken from its type.
int PanGridRules::SetElementType(PanRec& p, int index) {
    const int f = modelCounts.fndCount, m = modelCounts.murCount, t = modelCounts.trvCount;
    if (index < 0 || index >= f + m + t) return 0;
    if (index < f) {
        p.kind = pkFoundation;
        p.type = static_cast<int16_t>(index);
        SelectCurrent(ikFnd, index + 1);
        return cdTopology;
    }
    // The foundation level holds foundation strips only.
    if (Level() == 0) return 0;
    if (index < f + m) {
        p.kind = pkWall;
        p.type = static_cast<int16_t>(index - f);
        SelectCurrent(ikMur, p.type + 1);
        return cdTopology;
    }
    p.kind = pkBeam;
    p.type = static_cast<int16_t>(index - f - m);
    UpdatePanThickness(&p);
    SelectCurrent(ikTrv, p.type + 1);
    return cdTopology;
}

int PanGridRules::SetCellValue(int column, int row, const CellValue& value) {
    if (column == pcNodes) {
        SetEndNodes(row, ValueText(value));
        return CheckRow(row);
    }
    // Typing into the placeholder row of an empty table inserts the first panel.
    if (PanCount() == 0 && !InsertRecord(1)) return 0;
    PanRec* p = PanAt(row);
    if (!p) return 0;
    // Kept so that ModifyPanAsked can compare with the panel as it was, or restore it.
    const PanRec before = *p;
    const bool beam = p->kind == pkBeam;
    const std::string text = ValueText(value);
    int depth = 0;
    switch (column) {
    case pcType:
        depth = SetElementType(*p, ValueIndex(value));
        break;
    case pcThick:
        // A beam's thickness is its type's width. The limit is the column's, which keeps the
        // thickness inside its 16-bit field whatever is pasted.
        if (!beam &&
            ParseCodedToShort(p->coreThick, text, kCmToMm, kMinThickness, kMaxThickness)) {
            UpdatePanDerived(p);
            depth = cdModel;
        }
        break;
    case pcEdge: {
        const int edge = ValueIndex(value);
        // Only edge codes 0 through the free edge are stored. A change updates the derived values
        // and counts as topology.
        if (edge >= 0 && edge <= kFreeEdge && edge != p->fixedEdge) {
            p->fixedEdge = static_cast<int16_t>(edge);
            UpdatePanDerived(p);
            depth = cdTopology;
        }
        break;
    }
    case pcOffset:
        // The offset is editable only on a free edge. Elsewhere it is derived and left untouched.
        if (p->fixedEdge == kFreeEdge &&
            ParseCodedToShort(p->axisOffset, text, kCmToMm, MToUserLengthCm(-kMaxOffset),
                              MToUserLengthCm(kMaxOffset)))
            depth = cdModel;
        break;
    case pcLoad:
        if (ParseCodedToInt(p->lineLoad, text, kLineLoad, KgfPerMToUserLineLoad(-kMaxLoad),
                            KgfPerMToUserLineLoad(kMaxLoad)))
            depth = cdModel;
        break;
    case pcPreH:
    case pcPreV:
        if (ParseCodedToInt(column == pcPreH ? p->pretensionH : p->pretensionV, text, kAreaLoad,
                            KgfPerCm2ToUserAreaLoad(-kMaxPretension),
                            KgfPerCm2ToUserAreaLoad(kMaxPretension)))
            depth = cdModel;
        break;
    case pcCor: {
        const int index = ValueIndex(value);
        if (!beam && index >= 0 && index < modelCounts.corCount && index != p->corType) {
            p->corType = static_cast<int16_t>(index);
            SelectCurrent(ikCor, index + 1);
            depth = cdTopology;
        }
        break;
    }
    case pcCorAlign: {
        const int code = ValueIndex(value);
        if (!beam && code >= 0 && code <= 4 && code != p->corAlign) {
            p->corAlign = static_cast<int16_t>(code);
            depth = cdModel;
        }
        break;
    }
    case pcNoChecks: {
        // Handled outside the depth path. It notifies as cdEdit directly and is never put to
        // ModifyPanAsked.
        const uint8_t excluded = ValueChecked(value) ? 1 : 0;
        if (excluded == p->noLocalChecks) break;
        p->noLocalChecks = excluded;
        // The checks stand; only their summary leaves the panel out.
        ComputeCheckSummary();
        PostFormRequest(frmDisImpV, rqRefresh);
        PostFormRequest(tbStatici, rqRefresh);
        PostFormRequest(tbSismici, rqRefresh);
        NotifyDataChanged(ccPan, cdEdit);
        break;
    }
    default:
        break;
    }
    // ModifyPanAsked gets the 1-based row. A refusal marks the edit declined and no change is
    // notified.
    if (depth > 0) {
        if (ModifyPanAsked(row + 1, Level(), before))
            NotifyDataChanged(ccPan, depth);
        else
            declined = true;
    }
    return CheckRow(row);
}

bool PanGridRules::CellLocked(int column, int row) const {
    const PanRec* p = PanAt(row);
    if (!p) return false;
    // A beam is as thick as its type; the axis offset is the user's only on a free edge.
    return (column == pcThick && p->kind == pkBeam) ||
           (column == pcOffset && p->fixedEdge != kFreeEdge);
}

bool PanGridRules::ConfirmDeletion(int position) {
    return ConfirmPanDeletion(position, Level());
}

// Returns pcNodes + 1 (2) for a panel without an alignment, meaning its nodes are not yet set, and
// 0 otherwise.
int PanGridRules::CheckRow(int row) {
    const PanRec* p = PanAt(row);
    return p && p->align < 0 ? pcNodes + 1 : 0;
}
