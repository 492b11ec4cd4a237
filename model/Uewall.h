#pragma once
// The wall model: walls, wall stretches and braced macro-panels derived from the panels.
// Its first layer, the node-pair lines shared by all levels, follows every node and panel
// edit because the panel geometry finds the panels under a panel through it.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/ModelTable.h"
#include "model/Ubinio.h"

// The stretch of an alignment between two consecutive nodes lying on it.
struct ParLineRec {
    int16_t node0, node1; // lower and higher node index
    int16_t angle;        // direction of the creating alignment, tenths of a degree mod 1800
    int16_t align;        // that alignment
    int16_t prev, next;   // linked lines of the same wall, -1 none
    std::array<int16_t, 12> pans; // per level the panel covering the line, -1 none
    int32_t length;               // node0-node1 projected on the alignment's direction, mm

    static constexpr size_t kImageSize = 40;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.node0);
        io.I16(2, r.node1);
        io.I16(4, r.angle);
        io.I16(6, r.align);
        io.I16(8, r.prev);
        io.I16(10, r.next);
        io.I16s(12, r.pans);
        io.I32(36, r.length);
    }
};

// The node-pair lines (parLineCount, parLineCapacity; step 16).
extern ModelTable<ParLineRec> parLines;

// Rebuilds the node-pair lines with their links. False, changing nothing, during a batch
// edit; false when no line could be made.
bool RebuildWalls();
// The first line joining nodes a and b (0-based, either order), or -1.
int FindParLine(int16_t a, int16_t b);

// The wall (0-based) whose run holds panel pan (0-based) of a level; -1 without a wall model.
int ParOfPan(int level, int pan);
// Number of stretches of wall par (0-based) on a level.
int TrtCount(int level, int par);
// The first non-negative panel index (0-based) of wall par on a level, -1 when none; and
// whether panel pan is in that wall's panel list on the level.
int FirstPanOfPar(int level, int par);
bool ParHoldsPan(int level, int par, int pan);
// The wall (0-based) of macro-panel mcp (0-based) on a level, its first panel, and whether it
// lists panel pan.
int ParOfMcp(int level, int mcp);
int FirstPanOfMcp(int level, int mcp);
bool McpHoldsPan(int level, int mcp, int pan);
// Frees the wall model and clears its counts.
void FreeWallModel();
