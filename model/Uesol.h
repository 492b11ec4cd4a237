#pragma once
// Floors and floor polygons; ties; overturning sections.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/Ubinio.h"
#include "model/Ungmtry.h"
#include "model/Urecimg.h"

constexpr int kMaxSolPolyNods = 16; // nodes of one floor polygon

struct SolPolyRec {
    std::array<int16_t, 16> nodes; // 0-based, normalised polygon order
    int16_t count;                 // 3..16
    int16_t reserved34;

    static constexpr size_t kImageSize = 36;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16s(0, r.nodes);
        io.I16(32, r.count);
        io.I16(34, r.reserved34);
    }
};

struct SolRec {
    int16_t poly;                      // polygon, -1 for none
    int16_t impType;                   // floor-deck type
    int16_t joistAngle;                // degrees from the x axis
    int16_t eccLeft, eccRight;         // bearing eccentricities, % of the wall thickness
    int16_t varLoadCategory;           // 1-based load category of the variable load
    int16_t unsupported;               // written by the model check
    std::array<int16_t, 3> raiseNodes; // reference nodes of the raise plane, -1 unset
    int16_t outlineCount;
    int16_t nonThrusting;
    std::array<uint8_t, 20> reserved24;
    std::array<int16_t, 16> edgePans; // panel under each polygon edge, -1 none
    int32_t permLoad, varLoad;
    std::array<int32_t, 16> raises; // at each polygon node, from the level's elevation
    double netArea;                 // cm2
    SlopePlane slope;
    IntPoint centroid;
    std::array<IntPoint, 32> outline;

    static constexpr size_t kImageSize = 444;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.poly);
        io.I16(2, r.impType);
        io.I16(4, r.joistAngle);
        io.I16(6, r.eccLeft);
        io.I16(8, r.eccRight);
        io.I16(10, r.varLoadCategory);
        io.I16(12, r.unsupported);
        io.I16s(14, r.raiseNodes);
        io.I16(20, r.outlineCount);
        io.I16(22, r.nonThrusting);
        io.Bytes(24, r.reserved24);
        io.I16s(44, r.edgePans);
        io.I32(76, r.permLoad);
        io.I32(80, r.varLoad);
        io.I32s(84, r.raises);
        io.F64(148, r.netArea);
        binio::PlaneAt(io, 156, r.slope);
        binio::PointAt(io, 180, r.centroid);
        binio::PointsAt(io, 188, r.outline);
    }
};

// Floors and floor polygons. Positions k are 1-based, levels 0-based, stored indices 0-based.
void InitSolTemplate(SolRec& rec);
bool AllocSolTables();
bool GrowSolTable(int level);
bool GrowSolPolyTable();
void FreeSolTables();
// The polygon with exactly this normalised node sequence, or -1.
int16_t FindSolPoly(const int16_t nodes[], int count);
// FindSolPoly, else a new polygon appended; -1 for fewer than 3 or more than 16 nodes or when
// the table cannot grow.
int16_t FindOrAddSolPoly(const int16_t nodes[], int count);
// Another floor of the level (a different record) lies on the same polygon.
bool SolPolyUsedTwice(const SolRec& sol, int level);
// The polygon encloses at least 100 cm2.
bool SolAreaOk(const SolPolyRec& poly);
// Inserts a copy of rec as floor k on the polygon of the given nodes (none for count 0).
bool InsertSol(int level, int k, const SolRec& rec, const int16_t nodes[], int count);
// Re-derives everything that depends on floor k: node lists, raises, edge panels, outline.
bool ModifySol(int level, int k);
// Deletes floor k; out, when given, receives it with its raises cleared.
bool DeleteSol(int level, int k, SolRec* out);
// The floor's plane through its three reference nodes and its raises at every polygon node;
// false, with the level's plane kept and the reference nodes cleared, when they give no plane.
// With one or two reference nodes the plane is the level's, the nodes staying for the third.
bool SetSolRaises(SolRec& sol, int level);
// The inner outline along the faces of the edge panels, its centroid and its area.
void BuildSolOutline(SolRec& sol, int level);
// Removes the openings of floor k's edge panels that no longer fit under it.
void DropMisfitAprUnderSol(int level, int k);

struct TirRec {
    std::array<char, 32> name;
    std::array<int16_t, 2> pans; // anchoring panels of the level, -1 none
    int16_t anchorType;          // 0 plate, 1 dovetail
    int16_t steelType;           // 0..5
    int32_t reserved40;
    std::array<int32_t, 2> abscissas; // along each panel from its first node
    int32_t diameter;                 // whole mm
    int32_t anchorWidth, anchorHeight;
    int32_t length; // derived
    int32_t maxPull;
    int32_t extinction;
    std::array<IntPoint, 2> ends; // derived
    std::array<double, 2> dir;    // derived unit direction

    static constexpr size_t kImageSize = 108;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16s(32, r.pans);
        io.I16(36, r.anchorType);
        io.I16(38, r.steelType);
        io.I32(40, r.reserved40);
        io.I32s(44, r.abscissas);
        io.I32(52, r.diameter);
        io.I32(56, r.anchorWidth);
        io.I32(60, r.anchorHeight);
        io.I32(64, r.length);
        io.I32(68, r.maxPull);
        io.I32(72, r.extinction);
        binio::PointsAt(io, 76, r.ends);
        io.F64s(92, r.dir);
    }
};

struct RibRec {
    std::array<char, 32> name;
    int16_t wall; // 0-based wall
    int16_t firstLevel, lastLevel;
    std::array<int16_t, 12> segs; // segment crossed per level, -1 none
    int16_t side;                 // sign of the floor unbalance
    int16_t worstStatic, worstSeismic;
    int16_t state; // 0 not set up, 1 set up, 2 computed
    // 1 for a section of a table the user changed (a section inserted, moved, named or
    // deleted). Earlier releases left this reserved.
    int16_t typed;
    int32_t x; // cm along the wall
    // 1 for a section the analysis made on a table nobody changed, which goes with the analysis
    // model and is made afresh on the walls the next analysis finds. Earlier releases left this
    // reserved: a section of theirs, 0 here, is read as the user's.
    int16_t made;
    int16_t reserved78;
    // [0] static, [1] seismic, per level.
    std::array<std::array<double, 12>, 2> msta, mrib, fs;
    // Where the section stands in plan (mm) and the direction of its wall, as last placed on
    // walls that matched the model; not stored. A section keeps its place when the walls are
    // numbered anew.
    struct Place {
        double x = 0, y = 0, cos = 0, sin = 0;
        bool known = false;
    } place;
    // Whether the section is the user's, as the file read or the edits since have it; not
    // stored (the file keeps typed and made as they were written).
    bool users = false;

    static constexpr size_t kImageSize = 656;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.wall);
        io.I16(34, r.firstLevel);
        io.I16(36, r.lastLevel);
        io.I16s(38, r.segs);
        io.I16(62, r.side);
        io.I16(64, r.worstStatic);
        io.I16(66, r.worstSeismic);
        io.I16(68, r.state);
        io.I16(70, r.typed);
        io.I32(72, r.x);
        io.I16(76, r.made);
        io.I16(78, r.reserved78);
        for (size_t c = 0; c < 2; ++c) {
            io.F64s(80 + 96 * c, r.msta[c]);
            io.F64s(272 + 96 * c, r.mrib[c]);
            io.F64s(464 + 96 * c, r.fs[c]);
        }
    }
};
