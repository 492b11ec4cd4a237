/*
 * Serves two grids of the current level: its floors, read through LevelRow, and the raises of the
 * nodes of the current floor's outline. The raises grid follows currentSol and reads solTemplate
 * when that number names no floor. Each edit stores the changed value, recomputes the floor with
 * ModifySol and sends a change notice with a depth: cdTopology for outlines and raises, cdModel
 * for other values. A refused edit sets declined, and often a status text, and leaves the floor as
 * it was.
 */
#include "grids/Udtsol.h"

#include <cmath>

#include "analysis/Unset.h"
#include "grids/Udtlevelrows.h"
#include "grids/Ugrids.h"
#include "model/Ucatalog.h"
#include "model/Uelimits.h"
#include "model/Uesol.h"
#include "model/Uninout.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"

namespace {

constexpr int kSolTitleOfLevel = 20701, kSolTitle = 20702;
constexpr int kRaisesTitleOfFloor = 20801, kRaisesTitle = 20802;
constexpr StoreCode kWhole = 2, kAreaLoad = 21;
constexpr int kMaxAngle = kSolMaxAngle;               // degrees
constexpr double kMaxSurcharge = kSolMaxSurcharge;    // kgf/m2
constexpr int kNodWord = 61210, kThreeNodes = 62303, kThreeReferences = 65220;
constexpr int kRaiseKept = 65710;
// The variable-load list offers categories 1..7; list index k is category k + 2 (1-based).
constexpr int kFirstVarCategory = 1, kVarCategories = 7;

enum SolColumn {
    scIndex,
    scNodes,
    scType,
    scAngle,
    scEccLeft,
    scEccRight,
    scPerm,
    scVar,
    scCategory,
    scNonThrusting
};

// The surcharge columns start unbounded; PrepareColumns gives them limits in the user's area-load
// unit.
const std::array<ColumnDesc, 10> kSolColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 2, nullptr},
    {ckText, 13, 140, 0, 0, 0, 0, 0, nullptr},
    {ckList, 15, 100, 0, 0, 0, 0, 1, nullptr},
    {ckInteger, 12, 46, -kMaxAngle, kMaxAngle, 0, 0, 1, nullptr},
    {ckInteger, 12, 42, 0, 50, 0, 0, 1, nullptr},
    {ckInteger, 12, 42, 0, 50, 0, 0, 1, nullptr},
    {ckReal, ucAreaLoad, 42, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr},
    {ckReal, ucAreaLoad, 42, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr},
    {ckList, 15, 100, 0, 0, 0, 0, 1, nullptr},
    {ckCheck, 14, 24, 0, 0, 0, 0, 2, nullptr},
}};

enum RaiseColumn { rcNode, rcReference, rcRaise };

const std::array<ColumnDesc, 3> kRaiseColumns = {{
    {ckIndex, 17, 42, 0, 0, 0, 1, 0, nullptr},
    {ckCheck, 14, 30, 0, 0, 0, 0, 2, nullptr},
    {ckReal, ucCentimetre, 66, -9999, 9999, 1, 0, 1, nullptr},
}};

SolRec* SolAt(int row) {
    return LevelRow(solTables, row);
}

const SolPolyRec* PolyOf(const SolRec& s) {
    // When the outline table is not allocated, no floor has an outline to show.
    return solPolyTable.allocated() ? solPolyTable.at(s.poly) : nullptr;
}

std::string SolTitle() {
    return FillText(LoadStr(kSolTitleOfLevel), {std::to_string(currentLiv)});
}

std::string RaisesTitle() {
    return FillText(LoadStr(kRaisesTitleOfFloor),
                    {std::to_string(currentSol), std::to_string(currentLiv)});
}

// One raises row per node of the current floor's outline, and none without an outline.
int RaisesRowCount() {
    const SolPolyRec* poly = PolyOf(CurrentRaisesFloor());
    return poly ? poly->count : 0;
}

} // namespace

// currentSol is 1-based, so floor k is row k - 1.
SolRec& CurrentRaisesFloor() {
    if (SolRec* s = SolAt(currentSol - 1)) return *s;
    return solTemplate;
}

TdtSol::TdtSol(bool current) {
    SetTable(kSolColumns, LevelRowCount(solTables), current ? SolTitle() : LoadStr(kSolTitle),
             20711, 20731);
}

void TdtSol::PrepareColumns() {
    // The limits are converted from kgf/m2 at each preparation, so they follow the current
    // area-load unit.
    columns[scPerm].decimals = columns[scVar].decimals = AreaLoadDecimals();
    for (int c : {scPerm, scVar})
        SetLimits(c, KgfPerM2ToUserAreaLoad(-kMaxSurcharge), KgfPerM2ToUserAreaLoad(kMaxSurcharge));
    std::vector<std::string> decks;
    for (int i = 0; i < modelCounts.impCount; ++i)
        if (const ImpRec* imp = impTable.at(i)) decks.push_back(binio::GetText(imp->name));
    ReplaceColumnItems(scType, std::move(decks));
    // List index k shows loadCategories[k + 1]. For example, index 0 shows entry 1 and stands for
    // stored category 2.
    std::vector<std::string> categories;
    for (int i = kFirstVarCategory; i < kFirstVarCategory + kVarCategories; ++i)
        categories.push_back(binio::GetText(loadCategories[static_cast<size_t>(i)].name));
    ReplaceColumnItems(scCategory, std::move(categories));
}

void TdtSol::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const SolRec* s = SolAt(row);
    if (!s) return;
    switch (column) {
    case scIndex:
        value = int32_t{row + 1};
        break;
    case scNodes: {
        const SolPolyRec* poly = PolyOf(*s);
        value = poly ? FormatIndexList(poly->nodes.data(), poly->count) : std::string();
        break;
    }
    case scType:
        value = int32_t{s->impType};
        break;
    case scAngle:
        value = int32_t{s->joistAngle};
        break;
    case scEccLeft:
        value = int32_t{s->eccLeft};
        break;
    case scEccRight:
        value = int32_t{s->eccRight};
        break;
    case scPerm:
        value = StoredToUserAreaLoad(s->permLoad);
        break;
    case scVar:
        value = StoredToUserAreaLoad(s->varLoad);
        break;
    case scCategory:
        // A stored category c shows as list index c - 2, so category 4 shows as index 2.
        value = int32_t{s->varLoadCategory - 2};
        break;
    case scNonThrusting:
        value = s->nonThrusting != 0;
        break;
    default:
        break;
    }
}

SolGridRules::SolGridRules()
    : RecordGridRules({ikSol, 1, [] { return LevelRowCount(solTables); },
                       [] { return int{currentSol}; }, SolTitle,
                       [](int k) { return InsertSol(TableLevel(), k, solTemplate, nullptr, 0); },
                       [](int k) { return DeleteSol(TableLevel(), k, &solTemplate); }}) {}

int SolGridRules::SetCellValue(int column, int row, const CellValue& value) {
    const int level = TableLevel();
    const std::string text = ValueText(value);
    // A list of nodes is read before the placeholder row of an empty table makes a floor for
    // it: a list refused leaves the table as it was.
    std::array<int16_t, kMaxSolPolyNods> nodes{};
    int count = 0;
    if (column == scNodes) {
        std::string refusal;
        // Node indices are 0-based, so the highest one allowed is nodCount - 1. A negative result
        // means the list was refused, and refusal says why.
        const int found = ParseIndexList(text, nodes.data(), modelCounts.nodCount - 1,
                                         kMaxSolPolyNods, &refusal, LoadStr(kNodWord));
        if (found < 0) {
            statusText = RefusedListText(refusal);
            declined = true;
            return 0;
        }
        // Fewer than three distinct nodes would leave the floor without an outline, its area and
        // loads with it: the floor keeps its own.
        count = found > 0 ? NormalizeNodPolygon(nodes.data(), found) : 0;
        if (count < 3) {
            statusText = RefusedListText(LoadStr(kThreeNodes));
            declined = true;
            return 0;
        }
    }
    // An empty table gets a floor for its placeholder row here, after the node list has passed. If
    // the insert fails, the edit stops.
    if (LevelRowCount(solTables) == 0 && !InsertRecord(1)) return 0;
    SolRec* s = SolAt(row);
    if (!s) return 0;
    int depth = 0;
    switch (column) {
    case scNodes: {
        const int16_t poly = FindOrAddSolPoly(nodes.data(), count);
        // A failed lookup, or the outline the floor already has, changes nothing.
        if (poly < 0 || poly == s->poly) break;
        const int16_t old = s->poly;
        s->poly = poly;
        // A node that holds as many floors as it may takes no other: the outline goes back.
        if (!ModifySol(level, row + 1)) {
            s->poly = old;
            declined = true;
            return 0;
        }
        NotifyDataChanged(ccSol, cdTopology);
        // ModifySol and the notice have run already, so this edit skips the shared update at the
        // end.
        return 0;
    }
    case scType:
        if (SetListIndex(s->impType, ValueIndex(value), modelCounts.impCount)) depth = cdModel;
        break;
    case scAngle:
        // Signed: a direction of -30 degrees is kept as typed.
        if (ParseCodedToShort(s->joistAngle, text, kWhole, -kMaxAngle, kMaxAngle)) depth = cdModel;
        break;
    case scEccLeft:
    case scEccRight:
        // Eccentricities are clamped to 0..50, the same range as their column limits.
        if (ParseShortClamped(column == scEccLeft ? s->eccLeft : s->eccRight, text, 0, 50))
            depth = cdModel;
        break;
    case scPerm:
    case scVar:
        // The limits go in user units, the same as those PrepareColumns sets on the column.
        if (ParseCodedToInt(column == scPerm ? s->permLoad : s->varLoad, text, kAreaLoad,
                            KgfPerM2ToUserAreaLoad(-kMaxSurcharge),
                            KgfPerM2ToUserAreaLoad(kMaxSurcharge)))
            depth = cdModel;
        break;
    case scCategory: {
        const int k = ValueIndex(value);
        // Only an index in 0..6 that differs from the stored category changes the floor. For
        // example, k = 1 stores category 3.
        if (k >= 0 && k < kVarCategories && k + 2 != s->varLoadCategory) {
            s->varLoadCategory = static_cast<int16_t>(k + 2);
            depth = cdModel;
        }
        break;
    }
    case scNonThrusting:
        // A tick counts as a change even when the value is the same.
        s->nonThrusting = ValueChecked(value) ? 1 : 0;
        depth = cdModel;
        break;
    default:
        break;
    }
    // Only a changed value recomputes the floor and sends the notice. The result of ModifySol is
    // not checked here.
    if (depth > 0) {
        ModifySol(level, row + 1);
        NotifyDataChanged(ccSol, depth);
    }
    return 0;
}

int SolGridRules::CheckRow(int row) {
    const SolRec* s = SolAt(row);
    if (!s) return 0;
    const SolPolyRec* poly = PolyOf(*s);
    // The nodes column is flagged (scNodes + 1) when the outline is missing, its area fails the
    // check, or another floor of the level uses the same outline. A result of 0 flags nothing.
    const bool bad = !poly || !SolAreaOk(*poly) || SolPolyUsedTwice(*s, TableLevel());
    return bad ? scNodes + 1 : 0;
}

TdtQuoSol::TdtQuoSol(bool current) {
    SetTable(kRaiseColumns, RaisesRowCount(), current ? RaisesTitle() : LoadStr(kRaisesTitle),
             20811, 20821);
}

void TdtQuoSol::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const SolRec& s = CurrentRaisesFloor();
    const SolPolyRec* poly = PolyOf(s);
    // The row must fall within both the outline's node count and the fixed node array.
    if (!poly || row < 0 || row >= poly->count || row >= kMaxSolPolyNods) return;
    const int16_t n = poly->nodes[static_cast<size_t>(row)];
    switch (column) {
    case rcNode:
        value = int32_t{n + 1};
        break;
    case rcReference:
        // The box is ticked when the node fills one of the three reference slots.
        value = ContainsShort(s.raiseNodes.data(), 3, n);
        break;
    case rcRaise:
        // Raises are stored by slot in the outline, not by node number.
        value = StoredToUserLengthCm(s.raises[static_cast<size_t>(row)]);
        break;
    default:
        break;
    }
}

int QuoSolGridRules::SetCellValue(int column, int row, const CellValue& value) {
    SolRec& s = CurrentRaisesFloor();
    const SolPolyRec* poly = PolyOf(s);
    if (!poly || row < 0 || row >= poly->count || row >= kMaxSolPolyNods) return 0;
    const int16_t n = poly->nodes[static_cast<size_t>(row)];
    // The floor as it was is handed to RaiseSolAsked.
    const SolRec before = s;
    int depth = 0;
    // complete is true when all three reference slots hold a node after the edit.
    bool complete = true;
    if (column == rcReference) {
        // A node that is a reference already stays one, once.
        if (ValueChecked(value) && ContainsShort(s.raiseNodes.data(), 3, n)) return 0;
        if (ValueChecked(value)) {
            // A fourth reference node has no slot: the tick is taken back by the reload.
            for (int16_t& slot : s.raiseNodes)
                if (slot < 0) {
                    slot = n;
                    depth = cdTopology;
                    break;
                }
            // When no slot was free, depth stays 0 and the function returns below without a
            // change.
            complete = !ContainsShort(s.raiseNodes.data(), 3, -1);
        } else {
            for (int16_t& slot : s.raiseNodes)
                if (slot == n) slot = -1;
            depth = cdTopology;
            // Clearing a reference always leaves the plane short of a node.
            complete = false;
        }
    } else if (column == rcRaise) {
        // A raise makes a plane only with three reference nodes: until the third is ticked it
        // is refused, saying so, and the ticks stay; the plane would otherwise be the level's
        // and the raise typed lost.
        if (ContainsShort(s.raiseNodes.data(), 3, -1)) {
            statusText = RefusedListText(LoadStr(kThreeReferences));
            declined = true;
            return 0;
        }
        // The plane reads the raise of a reference node at its polygon slot.
        if (ContainsShort(s.raiseNodes.data(), 3, n))
            ValueLengthCm(value, s.raises[static_cast<size_t>(row)]);
        depth = cdTopology;
    }
    // With no reference left, the floor has no plane of its own, so it is recomputed as a complete
    // one would be.
    const bool noneSet = s.raiseNodes[0] < 0 && s.raiseNodes[1] < 0 && s.raiseNodes[2] < 0;
    // Edits that reach solTemplate, because no floor is current, are not published.
    if (depth == 0 || &s == &solTemplate) return 0;
    if (complete || noneSet) {
        // Openings the new plane leaves without room go only when the user says so.
        if (RaiseSolAsked(TableLevel(), currentSol, before)) {
            NotifyDataChanged(ccSol, depth);
        } else {
            declined = true;
            statusText = LoadStr(kRaiseKept);
        }
    } else {
        // A reference node of a plane not yet complete: nothing is computed, but the floor keeps
        // it, and the project is to be saved.
        NotifyDataChanged(ccSol, cdEdit);
    }
    // Every node's raise may have changed.
    PostFormRequest(grxQuoSol, rqRefresh);
    return 0;
}

bool QuoSolGridRules::CellLocked(int column, int row) const {
    // Only the raise column is ever locked.
    if (column != rcRaise) return false;
    const SolRec& s = CurrentRaisesFloor();
    const SolPolyRec* poly = PolyOf(s);
    if (!poly || row < 0 || row >= poly->count || row >= kMaxSolPolyNods) return false;
    // A raise can be typed only at a reference node.
    return !ContainsShort(s.raiseNodes.data(), 3, poly->nodes[static_cast<size_t>(row)]);
}

void QuoSolGridRules::RowSelected(int row) {
    const SolPolyRec* poly = PolyOf(CurrentRaisesFloor());
    // Selecting a row makes its node current, by its 1-based number.
    if (poly && row >= 0 && row < poly->count && row < kMaxSolPolyNods)
        SelectCurrent(ikNod, poly->nodes[static_cast<size_t>(row)] + 1);
}

bool QuoSolGridRules::NextItem() {
    // The step to the next or previous floor is always reported as handled.
    SelectCurrent(ikSol, currentSol + 1);
    return true;
}

bool QuoSolGridRules::PrevItem() {
    SelectCurrent(ikSol, currentSol - 1);
    return true;
}

void QuoSolGridRules::SelectValidFloor() {
    const int count = LevelRowCount(solTables);
    // A level without floors leaves currentSol as it is; otherwise currentSol is brought into
    // 1..count.
    if (count == 0) return;
    if (currentSol < 1)
        SelectCurrent(ikSol, 1);
    else if (currentSol > count)
        SelectCurrent(ikSol, count);
}

int QuoSolGridRules::CurrentRow() const {
    // The raises grid shows a single floor, so its current row is always 1.
    return 1;
}

int QuoSolGridRules::RowCount() const {
    return RaisesRowCount();
}

std::string QuoSolGridRules::Title() const {
    return RaisesTitle();
}
