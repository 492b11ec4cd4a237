#include "model/Uenod.h"

#include <cstdlib>

#include "model/Ueedf.h"

bool NodIsAlignEnd(int16_t i) {
    for (const AlignRec& al : alignTable)
        if (al.nodA == i || al.nodB == i) return true;
    return false;
}

bool CollinearAlignAtNod(int16_t n, int16_t a) {
    const AlignRec* line = alignTable.at(a);
    if (!line) return false;
    for (int i = 0; i < alignTable.count(); ++i) {
        const AlignRec& al = alignTable[i];
        if (i == a || (al.nodA != n && al.nodB != n)) continue;
        int d = std::abs(line->angle - al.angle) % 1800;
        if (d < 20 || d > 1780) return true;
    }
    return false;
}

// The node operations are not built yet: junctions and the masonry shown stand as they are.
void UpdateNodCorners(NodRec*, int) {}
void UpdateNodMur(NodRec*, int) {}
void RebuildPansAtNod(NodRec*, int) {}
