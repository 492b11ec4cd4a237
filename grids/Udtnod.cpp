/*
 * Drives the nodes grid. TdtNod shows each node's 1-based number and its x and y in user length
 * units. NodGridRules parses a coordinate edit into a local copy and hands it to MoveNod, which
 * may ask the user and reports the change. CheckRow flags a node that shares its exact stored
 * position with another. All row access goes through NodAt.
 */
#include "grids/Udtnod.h"

#include "model/Ueedf.h"
#include "model/Uelimits.h"
#include "model/Uenod.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kTitle = 20201;
constexpr StoreCode kMetresToMm = 16;
constexpr double kCoordinateLimit = kNodMaxCoordinate; // m

const std::array<ColumnDesc, 3> kNodColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucMetre, 56, -kCoordinateLimit, kCoordinateLimit, 2, 0, 1, nullptr},
    {ckReal, ucMetre, 56, -kCoordinateLimit, kCoordinateLimit, 2, 0, 1, nullptr},
}};

// Returns null for a row outside 0..nodCount-1 or when the table is not allocated, so the callers
// only need a null check.
const NodRec* NodAt(int row) {
    if (row < 0 || row >= modelCounts.nodCount || !nodTable.allocated()) return nullptr;
    return nodTable.at(row);
}

} // namespace

TdtNod::TdtNod() {
    SetTable(kNodColumns, modelCounts.nodCount, LoadStr(kTitle), 20211, 20221);
}

void TdtNod::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const NodRec* n = NodAt(row);
    if (!n) return;
    switch (column) {
    case 0:
        value = int32_t{row + 1};
        break;
    case 1:
        value = StoredToUserLengthM(n->x);
        break;
    case 2:
        value = StoredToUserLengthM(n->y);
        break;
    default:
        break;
    }
}

NodGridRules::NodGridRules()
    : RecordGridRules({ikNod, 1, [] { return int{modelCounts.nodCount}; },
                       [] { return int{currentNod}; }, [] { return LoadStr(kTitle); },
                       [](int k) { return InsertNod(k, &nodTemplate); },
                       [](int k) { return DeleteNod(k, &nodTemplate); }}) {}

// Only columns 1 and 2 change anything. A refused parse leaves the node untouched. When MoveNod
// returns false, the edit is marked declined.
int NodGridRules::SetCellValue(int column, int row, const CellValue& value) {
    // Typing into the placeholder row of an empty table creates the first node.
    if (modelCounts.nodCount == 0 && !InsertRecord(1)) return 0;
    const NodRec* n = NodAt(row);
    if (!n || (column != 1 && column != 2)) return CheckRow(row);
    int32_t x = n->x, y = n->y;
    int32_t& field = column == 1 ? x : y;
    // The move reports the change itself; No to its question keeps the node where it was.
    if (ParseCodedToInt(field, ValueText(value), kMetresToMm, -kCoordinateLimit,
                        kCoordinateLimit) &&
        !MoveNod(row + 1, x, y))
        declined = true;
    return CheckRow(row);
}

// Returns 2 when another node has identical stored x and y, and 0 otherwise. Each check scans
// every node.
int NodGridRules::CheckRow(int row) {
    const NodRec* n = NodAt(row);
    if (!n) return 0;
    for (int i = 0; i < modelCounts.nodCount; ++i) {
        const NodRec* other = nodTable.at(i);
        if (i != row && other && other->x == n->x && other->y == n->y) return 2;
    }
    return 0;
}
