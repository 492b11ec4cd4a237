#pragma once
// Plan nodes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/Ubinio.h"
#include "model/Ungmtry.h"

constexpr int kMaxNodPans = 8; // panels meeting at a node on one level
constexpr int kMaxNodSols = 8; // floors with a corner at a node on one level

struct NodRec {
    int32_t x, y;                                    // plan position, mm
    std::array<int16_t, 12> panCount;                // per level
    std::array<std::array<int16_t, 8>, 12> pans;     // per level, by increasing direction
    std::array<int16_t, 12> murShown;                // masonry type shown at the node, per level
    std::array<int16_t, 12> solCount;                // per level
    std::array<std::array<int16_t, 8>, 12> sols;     // per level, floors with a corner here
    std::array<std::array<int32_t, 8>, 12> solRaise; // raise of each listed floor here

    static constexpr size_t kImageSize = 848;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I32(0, r.x);
        io.I32(4, r.y);
        io.I16s(8, r.panCount);
        for (size_t l = 0; l < 12; ++l)
            io.I16s(32 + 16 * l, r.pans[l]);
        io.I16s(224, r.murShown);
        io.I16s(248, r.solCount);
        for (size_t l = 0; l < 12; ++l)
            io.I16s(272 + 16 * l, r.sols[l]);
        for (size_t l = 0; l < 12; ++l)
            io.I32s(464 + 32 * l, r.solRaise[l]);
    }
};

// Node operations. Positions k are 1-based, levels 0-based.
bool AllocNodTable();
bool GrowNodTable();
void FreeNodTable();
void ClearNodRec(NodRec* rec);
// Inserts a copy of rec as node k; the per-level data of rec and of the new node are cleared.
bool InsertNod(int k, NodRec* rec);
// Moves node k and refits everything attached to it on every level. The openings and tie
// anchorages the move leaves without room on the panels it reshapes go only after the question
// naming them (RefitMovedNod); No gives false with every record as it was.
bool MoveNod(int k, int32_t x, int32_t y);
// What MoveNod refits after node i (0-based) moved, without selecting or notifying and without
// removing what no longer fits.
void RefitAtNod(int i);
// Puts node i (0-based) at (x, y) with the whole of what follows (RefitAtNod, the wall lines and
// the nodes lying on panels found again, the elevations at the node rebuilt), asking and
// removing nothing: for an edit that asks about it with the rest of what it does.
void PlaceNod(int i, int32_t x, int32_t y);

// What MergeNod did: no other node within the snap step (the caller moves the node), node k
// merged into the nearby node, left as it was on the user's No, or the merge refused with
// statusText saying why.
enum class NodMerge { NothingNear, Merged, Declined, Refused };
// Moves every panel of node k onto the node within the plan's snap step of (x, y) and deletes
// node k. Every re-created panel is checked first, so a refusal changes nothing. The openings
// and tie anchorages the moved panels no longer hold, and those of a panel between the two nodes,
// go only after the question naming them, as for a node moved; No and a refusal leave every
// record and the results as they were, and only Merged notifies the change.
NodMerge MergeNod(int k, int32_t x, int32_t y);
bool DeleteNod(int k, NodRec* out);

// Per-level data of a node: panels, masonry shown, floors and their raises.
void MoveNodLevelData(NodRec& node, int from, int to);
void ClearNodLevel(NodRec& node, int level);
// The 0-based index of a node record of the table, or -1.
int NodIndexOf(const NodRec* node);
// Puts the node's panels of the level in increasing direction seen from the node.
void SortNodPans(NodRec* node, int level);
// Fits the facing corners of panels a and b (0-based) meeting at the node, a before b
// counter-clockwise.
void FitCornersAtNod(NodRec* node, int a, int b, int level);
// Corner points of the non-beam panels at node i (0-based): two per panel, right side first seen
// from the node; out holds 2 * kMaxNodPans points. Returns the number written.
int NodPanCorners(const NodRec* node, int16_t i, int level, IntPoint* out);
// The same with the outer outline (the footing outline of foundation strips).
int NodPanOuterCorners(const NodRec* node, int16_t i, int level, IntPoint* out);
// The mean of NodPanCorners when there are at least two, else the node's position.
void NodCentroid(const NodRec* node, int16_t i, int level, IntPoint* out);

// Some alignment starts or ends at node i (0-based).
bool NodIsAlignEnd(int16_t i);
// Another alignment with an end at node n (0-based) lies within 2 degrees of the line of
// alignment a.
bool CollinearAlignAtNod(int16_t n, int16_t a);

// Fits the corner points of the non-beam panels meeting at the node.
void UpdateNodCorners(NodRec* node, int level);
// The corners of the node's panels at the node, as the model check fits them: each panel's
// outline taken afresh at this end, its other end kept, then fitted around the node. What an
// edit fits at a node is then what the check finds there, however the walls meet.
void RefitCornersAtNod(NodRec* node, int level);
// Advances the masonry shown at the node among the materials of its panels.
void UpdateNodMur(NodRec* node, int level);
// Rebuilds the elevation geometry of the panels at the node and of those above that depend on it.
void RebuildPansAtNod(NodRec* node, int level);
