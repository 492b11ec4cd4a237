#pragma once
// Braced macro-panels: the runs of panels of a wall at a level between the points where
// transverse walls brace it. Built as the last step of the wall model and freed with it.
#include <cstdint>

#include "model/Uewall.h"

// Distances from the wall line to the two faces of an entry's panel; both 0 for a gap.
struct FaceOffsets {
    double a, b;
};

// The macro-panels of every wall at every level; false when memory runs out.
bool BuildMacroPanels();
// Whether another wall braces wall (0-based) at node (0-based) of the level.
bool IsBracedAtNod(int level, int wall, int node);
FaceOffsets PanFaceOffsets(int level, const ParEntry& entry);
// Fills rec as the next macro-panel of the level: the run's nodeCount nodes and nodeCount - 1
// panels, and the stretches of its non-beam panels.
bool FillMcp(McpRec& rec, int level, int wall, double cvStart, double cvEnd, const int16_t* nodes,
             const int16_t* pans, int nodeCount);
// Room for one more macro-panel on the level: capacity 8 at first, then steps of 8.
bool GrowMcpTable(int level);
