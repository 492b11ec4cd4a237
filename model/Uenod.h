#pragma once
// Plan nodes.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/Ubinio.h"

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

// Some alignment starts or ends at node i (0-based).
bool NodIsAlignEnd(int16_t i);
// Another alignment with an end at node n (0-based) lies within 2 degrees of the line of
// alignment a.
bool CollinearAlignAtNod(int16_t n, int16_t a);

// Fits the corner points of the non-beam panels meeting at the node.
void UpdateNodCorners(NodRec* node, int level);
// Advances the masonry shown at the node among the materials of its panels.
void UpdateNodMur(NodRec* node, int level);
// Rebuilds the elevation geometry of the panels at the node and of those above that depend on it.
void RebuildPansAtNod(NodRec* node, int level);
