#pragma once
// The wall model: walls, wall stretches and braced macro-panels derived from the panels.
// Its first layer, the node-pair lines shared by all levels, follows every node and panel
// edit because the panel geometry finds the panels under a panel through it.
//
// Project files store the model as the fixed images below, in this order: the parLineCount
// lines; the parListCount walls; per level below livCount its parCount ParRec; per level with
// panels its panCounts[level] PanTrtRec; per level with macro-panels its mcpCounts[level]
// McpRec. The arrays behind the pointer slots follow, each wall, level and record in table
// order:
//   ParListRec with count n: when n > 0, lines (n x i16) and lengths (n x i32); always nodes
//     ((n + 1) x i16) and abscissas ((n + 1) x i32).
//   ParRec: when entryCount > 0, entries (entryCount ParEntry) and nodes (entryCount + 1
//     ParNode); when trtCount > 0, trts (trtCount TrtRec); when mcpCount > 0, mcps (i16 each).
//   PanTrtRec: when count > 0, trts (count x i16).
//   McpRec: when panCount > 0, pans (panCount x i16) and nodes ((panCount + 1) x i16); when
//     trtCount > 0, trts (trtCount x i16).
// A reader allocates the records with AllocWallModelForRead, reads the fixed images, allocates
// the arrays with AllocWallListsForRead (which checks the counts) and then fills them.
#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <limits>
#include <span>
#include <unordered_map>
#include <utility>
#include <vector>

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

// One wall: a maximal chain of linked lines with its nodes in order along it.
struct ParListRec {
    int16_t count; // lines
    int16_t reserved2;
    std::vector<int16_t> lines;     // count line indices in wall order
    std::vector<int16_t> nodes;     // count + 1 node indices in wall order
    std::vector<int32_t> lengths;   // count line lengths, mm
    std::vector<int32_t> abscissas; // count + 1 cumulated lengths from 0, mm
    int32_t total;                  // wall length, mm

    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.count);
        io.I16(2, r.reserved2);
        io.PtrSlot(4);  // lines
        io.PtrSlot(8);  // nodes
        io.PtrSlot(12); // lengths
        io.PtrSlot(16); // abscissas
        io.I32(20, r.total);
    }
};

// A run of consecutive lines of a wall under one panel at one level, or a gap.
struct ParEntry {
    int16_t pan; // the panel, -1 for a gap
    int16_t dir; // 1 when the panel's alignment starts at the run's first node, -1 against, 0 gap
    int32_t mid; // abscissa of the run's middle along the wall, mm

    static constexpr size_t kImageSize = 8;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.pan);
        io.I16(2, r.dir);
        io.I32(4, r.mid);
    }
};

// Node i of a wall at a level starts entry i; node entryCount ends the wall.
struct ParNode {
    int16_t node;
    int16_t reserved2;
    int32_t abscissa; // along the wall, mm

    static constexpr size_t kImageSize = 8;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.node);
        io.I16(2, r.reserved2);
        io.I32(4, r.abscissa);
    }
};

// Kinds of wall stretch.
enum TrtKind : int16_t { tkBeamStrip = -1, tkOpeningStrip = 0, tkPier = 1 };

// One wall stretch: a full-height pier, a strip through an opening or the strip of a beam.
// Lengths in mm; the load blocks are written by the storey loads.
struct TrtRec {
    int16_t serial; // build order, 1-based over the whole model; nothing reads it
    int16_t pan;
    int16_t entry; // the ParEntry it was cut from
    int16_t kind;  // TrtKind
    int32_t mid;   // abscissa of its middle along the wall
    int32_t length;
    int32_t thickness;
    int32_t sill;       // sill of the opening (opening strip), else 0
    int32_t openHeight; // opening height; clear height under a beam; 0 for a pier
    int32_t base;       // raise of its base
    int32_t top;        // raise of the floor at its middle
    int32_t height;     // total height
    double tieForce;    // tie restraint per cm of length, kgf/cm
    double cos, sin;    // wall direction
    double x, y;        // plan centre on the panel axis
    std::array<uint8_t, 232> reserved80;
    std::array<std::array<double, 9>, 5> loads; // five blocks, one value per load category

    static constexpr size_t kImageSize = 672;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.serial);
        io.I16(2, r.pan);
        io.I16(4, r.entry);
        io.I16(6, r.kind);
        io.I32(8, r.mid);
        io.I32(12, r.length);
        io.I32(16, r.thickness);
        io.I32(20, r.sill);
        io.I32(24, r.openHeight);
        io.I32(28, r.base);
        io.I32(32, r.top);
        io.I32(36, r.height);
        io.F64(40, r.tieForce);
        io.F64(48, r.cos);
        io.F64(56, r.sin);
        io.F64(64, r.x);
        io.F64(72, r.y);
        io.Bytes(80, r.reserved80);
        for (size_t b = 0; b < 5; ++b)
            io.F64s(312 + 72 * b, r.loads[b]);
    }
};

// One wall at one level: its panel runs, their nodes, its stretches and its macro-panels. The
// arrays hold the capacities; the counts say how much is in use.
struct ParRec {
    int16_t entryCount, entryCapacity, trtCount, trtCapacity, mcpCount, mcpCapacity;
    std::vector<ParEntry> entries; // entryCapacity
    std::vector<ParNode> nodes;    // entryCapacity + 1
    std::vector<TrtRec> trts;      // trtCapacity, numbered over the whole wall at the level
    std::vector<int16_t> mcps;     // mcpCapacity macro-panel indices of the level

    static constexpr size_t kImageSize = 28;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.entryCount);
        io.I16(2, r.entryCapacity);
        io.I16(4, r.trtCount);
        io.I16(6, r.trtCapacity);
        io.I16(8, r.mcpCount);
        io.I16(10, r.mcpCapacity);
        io.PtrSlot(12); // entries
        io.PtrSlot(16); // nodes
        io.PtrSlot(20); // trts
        io.PtrSlot(24); // mcps
    }
};

// One panel at one level: its wall and its stretches in that wall.
struct PanTrtRec {
    int16_t par; // the wall whose run holds the panel
    int16_t reserved2;
    std::vector<int16_t> trts; // count stretch indices in the wall's trts
    int16_t count;
    int16_t reserved10;

    static constexpr size_t kImageSize = 12;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.par);
        io.I16(2, r.reserved2);
        io.PtrSlot(4); // trts
        io.I16(8, r.count);
        io.I16(10, r.reserved10);
    }
};

// A braced macro-panel: consecutive panels of one wall at one level between points where
// transverse walls brace it, or a gap or an end of the wall.
struct McpRec {
    int16_t par; // the wall
    int16_t reserved2;
    std::vector<int16_t> pans;  // panCount panels in wall order
    std::vector<int16_t> nodes; // panCount + 1 nodes bounding them
    std::vector<int16_t> trts;  // trtCount stretches of the non-beam panels
    int16_t panCount;
    int16_t trtCount;
    int32_t length; // sum of the listed stretches' lengths, mm
    double cvStart; // restraint at the first node: 1 braced, 0 free
    double cvEnd;   // restraint at the last node

    static constexpr size_t kImageSize = 40;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.par);
        io.I16(2, r.reserved2);
        io.PtrSlot(4);  // pans
        io.PtrSlot(8);  // nodes
        io.PtrSlot(12); // trts
        io.I16(16, r.panCount);
        io.I16(18, r.trtCount);
        io.I32(20, r.length);
        io.F64(24, r.cvStart);
        io.F64(32, r.cvEnd);
    }
};

// Everything the wall model holds; the counts live in the model's count block.
struct WallModel {
    ModelTable<ParLineRec> parLines;                     // parLineCount, parLineCapacity; step 16
    std::vector<ParListRec> parList;                     // parListCapacity walls
    std::array<std::vector<ParRec>, 12> parTables;       // per level parCapacity, parCount in use
    std::array<std::vector<PanTrtRec>, 12> panTrtTables; // per level one per panel
    std::array<std::vector<McpRec>, 12> mcpTables; // per level mcpCapacities, mcpCounts in use
    // The first line of each pair of nodes, for FindParLine: made with the lines, emptied and
    // exchanged with them. lineIndexCount is the number of lines it describes, -1 for none.
    std::unordered_map<uint32_t, int16_t> lineIndex;
    int lineIndexCount = -1;

    // Frees everything, the lines included.
    void Clear() {
        parLines.Free();
        lineIndex.clear();
        lineIndexCount = -1;
        FreeBuilt();
    }
    // Frees the walls, the per-level records and the macro-panels, keeping the lines.
    void FreeBuilt() {
        std::vector<ParListRec>().swap(parList);
        for (auto& t : parTables)
            std::vector<ParRec>().swap(t);
        for (auto& t : panTrtTables)
            std::vector<PanTrtRec>().swap(t);
        for (auto& t : mcpTables)
            std::vector<McpRec>().swap(t);
    }
    void SwapStorage(WallModel& other) {
        parLines.SwapStorage(other.parLines);
        lineIndex.swap(other.lineIndex);
        std::swap(lineIndexCount, other.lineIndexCount);
        parList.swap(other.parList);
        parTables.swap(other.parTables);
        panTrtTables.swap(other.panTrtTables);
        mcpTables.swap(other.mcpTables);
    }
};

// The first count items of an array, never past its end.
template <class T> std::span<const T> UsedItems(const std::vector<T>& v, int count) {
    return {v.data(), std::min(static_cast<size_t>(std::max(count, 0)), v.size())};
}

// Room for `needed` items in an array whose capacity is a 16-bit count, growing in steps, with
// `extra` slots past the capacity; false beyond the 16-bit range.
template <class T>
bool GrowCountedArray(std::vector<T>& v, int16_t& capacity, int needed, int step, int extra = 0) {
    constexpr int kMax = std::numeric_limits<int16_t>::max();
    if (needed > kMax) return false;
    if (needed <= capacity && v.size() >= static_cast<size_t>(capacity + extra)) return true;
    const int cap = std::min((std::max(needed, 1) + step - 1) / step * step, kMax);
    v.resize(static_cast<size_t>(cap + extra));
    capacity = static_cast<int16_t>(cap);
    return true;
}

struct ModelData;
extern ModelData theModel;

// Rebuilds the node-pair lines with their links. False, changing nothing, during a batch
// edit; false when no line could be made.
bool RebuildWalls();
// The first line joining nodes a and b (0-based, either order), or -1.
int FindParLine(int16_t a, int16_t b);

// Builds the walls, their runs and stretches per level and the macro-panels; false (the model
// discarded, a message in the check list when a wall cannot be built) on failure.
bool BuildWallModel();
// Frees what was built and marks the wall model as not built; returns 0.
int DiscardWallModel();
// Frees the lines, the walls, the per-level records and the macro-panels.
void FreeWallModel();
// For the project reader: the records from the stored counts, then the arrays of every record
// from its own counts. False (the wall model discarded) when a count is negative or above its
// capacity, or memory runs out.
bool AllocWallModelForRead(ModelData& model = theModel);
bool AllocWallListsForRead(ModelData& model = theModel);

// Readers of the built model: null unless the wall model is built and the index lies within
// the sizes recorded when it was built (the tables are not resized by later edits).
const ParRec* FindParRec(int level, int par);
const PanTrtRec* FindPanTrt(int level, int pan);
const McpRec* FindMcp(int level, int mcp);

// The wall (0-based) whose run holds panel pan (0-based) of a level; -1 without one.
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
// Adds macro-panel index to the list of a wall at a level.
bool AppendMcpIndex(ParRec& r, int16_t index);

// The plan line of wall w (0-based) of the built wall model: the point of its first node, the
// unit direction towards its last node and its length, all in mm. False when the wall model is
// not built or the wall has no length.
struct WallLine {
    double x0 = 0, y0 = 0, cos = 0, sin = 0, length = 0;
};
bool WallLineOf(int w, WallLine& out);

// The abscissa along its wall of the point of panel pan at distance a from the panel's first
// node; 0 when the panel is in no wall.
int32_t PanAbscissaOnPar(int level, int pan, int32_t a);
// Adds the restraint of tie (0-based) at end 0 or 1 to the wall stretches within reach of that
// anchor, at most 24 of them.
void SpreadTirForce(int tie, int end, int level);
