#pragma once
// Alignments, panels and the openings placed in them.
#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <initializer_list>
#include <vector>

#include "model/Ubinio.h"
#include "model/Ungmtry.h"
#include "model/Urecimg.h"

constexpr int kMaxPanAprs = 8;     // openings in one panel
constexpr int kMaxNodsOnPan = 32;  // nodes lying on one panel
constexpr int kMaxProfPoints = 18; // points of one bottom profile

struct AlignRec {
    int16_t nodA, nodB; // end nodes, nodA < nodB
    int16_t angle;      // direction nodA -> nodB, tenths of a degree
    std::array<int16_t, 2> reserved6;
    int16_t useCount; // panels on the alignment over all levels
    int32_t reserved12;
    int32_t length; // mm, truncated
    int32_t reserved20;
    double dirCos, dirSin;

    static constexpr size_t kImageSize = 40;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.nodA);
        io.I16(2, r.nodB);
        io.I16(4, r.angle);
        io.I16s(6, r.reserved6);
        io.I16(10, r.useCount);
        io.I32(12, r.reserved12);
        io.I32(16, r.length);
        io.I32(20, r.reserved20);
        io.F64(24, r.dirCos);
        io.F64(32, r.dirSin);
    }
};

struct AprEntry {    // an opening placed in a panel
    int16_t aprType; // opening type
    int16_t aprEdge; // fixed line: 0 centred on the core, 1 against side 2, 2 against side 1
    int16_t reserved4;
    int32_t reserved6, reserved10;
    int16_t reserved14;
    int32_t centre; // abscissa from the panel's axis reference point, mm
    int32_t sill;   // above the panel's base, mm

    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r, size_t base = 0) {
        io.I16(base + 0, r.aprType);
        io.I16(base + 2, r.aprEdge);
        io.I16(base + 4, r.reserved4);
        io.I32(base + 6, r.reserved6);
        io.I32(base + 10, r.reserved10);
        io.I16(base + 14, r.reserved14);
        io.I32(base + 16, r.centre);
        io.I32(base + 20, r.sill);
    }
};

// The plane a panel stands on or is closed by. Files hold a pointer there, which means nothing
// once read; in memory it is a level's own plane or the plane of a floor on that level.
struct PlaneRef {
    int16_t level; // 0-based level index
    int16_t sol;   // 1-based floor number on that level; 0 for the level's own plane
};

struct PanRec {
    int16_t kind;    // 0 foundation strip, 1 wall, 2 beam
    int16_t align;   // alignment, -1 without one
    int16_t type;    // foundation, masonry or beam type by kind
    int16_t corType; // ring-beam type
    int16_t fixedEdge;
    int16_t corAlign;
    std::array<int16_t, 7> reserved12;
    int16_t ripType; // strengthening type
    int16_t reserved28;
    int16_t injection;                  // 0 none, n > 0 mortar improved to class n-1
    int16_t solSide1, solSide2;         // 1-based floor on each side, 0 none
    int16_t solSide1Copy, solSide2Copy; // as the model check left them
    int16_t coreThick;
    int16_t layerLeft, layerRight; // layers on side 2 and side 1
    int16_t totalThick;
    int16_t axisOffset; // positive toward side 2
    std::array<int16_t, 7> reserved50;
    std::array<int16_t, 3> reserved64;
    std::array<int32_t, 2> reserved70;
    int16_t reserved78;
    int16_t marker;
    std::array<int16_t, 7> reserved82;
    int32_t lineLoad;
    int32_t pretensionH, pretensionV;
    std::array<int32_t, 2> side1Raise; // raise of solSide1 at the first and second node
    std::array<int32_t, 2> side2Raise; // raise of solSide2 at the first and second node
    int32_t ownF, ownFv, ownFbo, ownWeight, ownG, ownE;
    int32_t ductFactor; // hundredths
    std::array<int32_t, 9> reserved152;
    PlaneRef bottomPlane, topPlane;
    uint8_t noLocalChecks;
    uint8_t lockMech;
    int16_t reserved198;
    int16_t floorsLeft, floorsRight;
    int16_t openingCount;
    int16_t profCount1, profCount2;
    int16_t nodsOnCount;
    std::array<uint8_t, 20> reserved212;
    std::array<int16_t, kMaxNodsOnPan> nodsOn;
    std::array<int32_t, 2> reserved296;
    std::array<int32_t, 32> prof1X, prof2X;
    std::array<IntPoint, 16> corners;
    std::array<AprEntry, kMaxPanAprs> aprs;
    std::array<int32_t, 2> reserved880;
    std::array<int32_t, kMaxProfPoints> prof1Y;
    std::array<int32_t, 2> top1Raise; // at the first and second node
    std::array<int32_t, 2> reserved968;
    std::array<int32_t, kMaxProfPoints> prof2Y;
    std::array<int32_t, 2> top2Raise; // at the second and first node

    static constexpr size_t kImageSize = 1056;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.kind);
        io.I16(2, r.align);
        io.I16(4, r.type);
        io.I16(6, r.corType);
        io.I16(8, r.fixedEdge);
        io.I16(10, r.corAlign);
        io.I16s(12, r.reserved12);
        io.I16(26, r.ripType);
        io.I16(28, r.reserved28);
        io.I16(30, r.injection);
        io.I16(32, r.solSide1);
        io.I16(34, r.solSide2);
        io.I16(36, r.solSide1Copy);
        io.I16(38, r.solSide2Copy);
        io.I16(40, r.coreThick);
        io.I16(42, r.layerLeft);
        io.I16(44, r.layerRight);
        io.I16(46, r.totalThick);
        io.I16(48, r.axisOffset);
        io.I16s(50, r.reserved50);
        io.I16s(64, r.reserved64);
        io.I32s(70, r.reserved70);
        io.I16(78, r.reserved78);
        io.I16(80, r.marker);
        io.I16s(82, r.reserved82);
        io.I32(96, r.lineLoad);
        io.I32(100, r.pretensionH);
        io.I32(104, r.pretensionV);
        io.I32s(108, r.side1Raise);
        io.I32(116, r.side2Raise[0]);
        io.I32(120, r.ownF);
        io.I32(124, r.ownFv);
        io.I32(128, r.ownFbo);
        io.I32(132, r.ownWeight);
        io.I32(136, r.ownG);
        io.I32(140, r.ownE);
        io.I32(144, r.ductFactor);
        io.I32(148, r.side2Raise[1]);
        io.I32s(152, r.reserved152);
        io.PtrSlot(188); // bottomPlane
        io.PtrSlot(192); // topPlane
        io.U8(196, r.noLocalChecks);
        io.U8(197, r.lockMech);
        io.I16(198, r.reserved198);
        io.I16(200, r.floorsLeft);
        io.I16(202, r.floorsRight);
        io.I16(204, r.openingCount);
        io.I16(206, r.profCount1);
        io.I16(208, r.profCount2);
        io.I16(210, r.nodsOnCount);
        io.Bytes(212, r.reserved212);
        io.I16s(232, r.nodsOn);
        io.I32s(296, r.reserved296);
        io.I32s(304, r.prof1X);
        io.I32s(432, r.prof2X);
        binio::PointsAt(io, 560, r.corners);
        for (size_t i = 0; i < r.aprs.size(); ++i)
            AprEntry::Layout(io, r.aprs[i], 688 + 24 * i);
        io.I32s(880, r.reserved880);
        io.I32s(888, r.prof1Y);
        io.I32s(960, r.top1Raise);
        io.I32s(968, r.reserved968);
        io.I32s(976, r.prof2Y);
        io.I32s(1048, r.top2Raise);
    }
};

// The panel kinds.
enum PanKind : int16_t { pkFoundation = 0, pkWall = 1, pkBeam = 2 };

// Colours are 0x00BBGGRR.
using Colour = uint32_t;

// Alignments and panels. Positions of nodes given to these functions are 1-based.
PanRec& DefaultPan(PanRec& rec);
bool AllocAlignTable();
bool GrowAlignTable();
bool GrowPanTable(int level);
void FreeAlignPanTables();
// The alignment from node a to node b (1-based, in that order), or -1.
int FindAlign(int16_t a, int16_t b);
// FindAlign, else a new alignment appended; -1 when the table cannot grow.
int FindOrAddAlign(int16_t a, int16_t b);
// Length, direction and angle of an alignment in use.
void UpdateAlignGeometry(AlignRec* al);
// The nodes lying on the panel in increasing position along it, at most kMaxNodsOnPan of
// them; more are left out with a status text. Returns the count written.
int16_t NodsOnPan(const PanRec* p, int level, std::array<int16_t, kMaxNodsOnPan>& list);
// NodsOnPan for every panel of every level, each looking only at the nodes that can lie on it.
void RefreshAllNodsOn();
// The floors of a level with an edge a -> b or b -> a, in floor order, each with its first such
// edge: its place in the polygon and whether it runs from a to b.
struct FloorOnEdge {
    int floor, place;
    bool forward;
};
void FloorsAlong(int level, int16_t a, int16_t b, std::vector<FloorOnEdge>& out);
// While one lives, FloorsAlong finds the floors in an index of the floor tables as they stand,
// instead of looking through every floor for each panel: for the loops that rebuild the
// panels at many nodes, or the walls, and change no floor's polygon.
class FloorEdgesScope {
public:
    FloorEdgesScope();
    ~FloorEdgesScope();
    FloorEdgesScope(const FloorEdgesScope&) = delete;
    FloorEdgesScope& operator=(const FloorEdgesScope&) = delete;

private:
    const void* m_previous;
};
bool NodOnPanInterior(const PanRec* p, int n);
bool PanContainsPoint(const PanRec* p, int32_t x, int32_t y);
// Node n lies within 100 mm of the alignment's line, more than 50 mm inside both ends.
bool NodOnAlign(const AlignRec* al, int n);
bool IsWallOrBeamPan(const PanRec* p);
// A foundation strip raised above level 0 becomes a wall of its foundation's web masonry.
void RaiseFoundationToWall(PanRec* p);
// The masonry type of the panel (0-based), -1 when its references do not lead to one.
int16_t PanMurIndex(const PanRec* p);
int16_t MirrorPanSideCode(int16_t code);
// The ring-beam alignment seen from the other end of the panel: "sin" and "des" swap, and so
// do "sin++" and "des++".
int16_t MirrorCorAlign(int16_t code);
// The plane a panel reference names, or the level's own plane when the floor is missing.
const SlopePlane& PlaneOf(const PlaneRef& ref);

// Thickness and offset imposed by the fixed line.
void UpdatePanThickness(PanRec* p);
int16_t FixedEdgeOffset(const PanRec* p);
void UpdatePanDerived(PanRec* p);
// Recomputes the panel's own mechanical values.
void UpdatePanMechanics(PanRec* p);
// The alignment's geometry and the 16 corners, before the junctions at the nodes are fitted.
void UpdatePanOutline(PanRec* p);
// The two bottom profiles and the top raises of a panel of the given level.
void RebuildPanGeometry(PanRec* p, int level);

// Reference points: the centre of the outline abreast of the alignment's midpoint, and the
// same for the layer bands of each face.
void PanAxisEnds(const PanRec* p, IntPoint* out);
void PanFace1Ends(const PanRec* p, IntPoint* out);
void PanFace2Ends(const PanRec* p, IntPoint* out);
// Abscissas: from the first node (shown) and from the axis reference point (stored).
int PanStartAbscissa(const PanRec* p, int d);
int ToPanAbscissa(const PanRec* p, int a);
int PanAbscissaOfPoint(const PanRec* p, int32_t x, int32_t y);
void PanPointAtAbscissa(const PanRec* p, int a, IntPoint* out);

// Room for an elevation profile: the bottom points and the two top points.
constexpr int kMaxElevationPoints = kMaxProfPoints + 2;
// The closed elevation outline of one face, bottom first; returns the number of points.
int PanElevationProfile(const PanRec* p, int level, std::array<IntPoint, kMaxElevationPoints>& out,
                        bool side1);
// The same with the end edges moved to the ends of the core.
int PanElevationProfileLocal(const PanRec* p, int level,
                             std::array<IntPoint, kMaxElevationPoints>& out, bool side1);
// The beam's depth under the top line of an elevation outline of n points.
void BeamElevationOutline(const PanRec* p, int n, const IntPoint* pts, IntPoint out[4]);
// The vertical cross-section at abscissa a from the first node (from the second, for side 2);
// returns the number of points written (12 for a wall, 24 for a beam or a foundation strip).
int PanSectionOutline(const PanRec* p, int a, int level, IntPoint out[24], bool side1);
// Mean base and top raises; returns the slope of the top line.
double PanMidHeightLine(const PanRec* p, int32_t* bottom, int32_t* top);
Colour PanColor(const PanRec* p);
Colour PanRipColor(const PanRec* p);
// The value at x of the line through (x0, y0) and (x1, y1); 0 when x1 = x0.
int ValueOnLineAt(double x0, double x, double x1, double y0, double y1);

// Openings in wall panels. Panels k and openings j are 1-based, levels 0-based; every test and
// edit writes its status text.
void ClearAprEntry(AprEntry& e);
// Whether entry e fits in panel k of the level; j is the position of the opening being refitted
// (left out of the overlap test), or openingCount + 1 for a new one.
bool AprFitsInPan(const AprEntry* e, int k, int j, int level);
// The same test, telling why it fails and writing no status: past the panel's length (or of no
// type), outside its elevation, or over another opening.
enum class AprFit { Fits, PastLength, PastHeight, Overlaps };
AprFit AprFitInPan(const AprEntry* e, int k, int j, int level);
// The elevation part of the test: false only when the opening fits under neither face.
bool AprFitsVert(int k, const AprEntry* e, int level);
// The 0-based positions of the openings whose footprint no longer lies within the panel's
// length, in increasing order; returns their number.
int UnfitAprAlongPan(int k, int level, std::array<int32_t, kMaxPanAprs>& list);
// Adds e to panel k at 0-based position a, or at the end when a < 0.
bool AddAprToPan(int a, int k, const AprEntry* e, int level);
// Removes opening j of panel k; the removed entry goes into the template.
void RemoveAprFromPan(int k, int j, int level);
// Makes e, placed on panel p, the opening template: aprEntryTemplate, and its abscissa from p's
// first node aprTemplateAbscissa.
void TakeAprTemplate(const AprEntry& e, const PanRec* p);
// Plan outline of opening a (0-based) of panel p (0-based) of the level.
void AprPlanOutline(int p, int a, int level, IntPoint out[12]);

// Panel editing. Positions k are 1-based, nodes a, b and n 1-based (0 for none), levels 0-based.
// What InsertPan did: refused (nothing changed), inserted, or inserted while the wall lines
// could not be rebuilt (during a batch edit): the panel is in place either way.
enum class PanInsert { Refused, Inserted, InsertedWallsPending };
// Inserts a copy of rec as panel k of the level between nodes a and b.
PanInsert InsertPan(int k, int level, int a, int b, PanRec rec);
// Re-derives everything that depends on panel k after its record was edited in place.
bool ModifyPan(int k, int level);
// The same for an edit of the user's (a thickness, a fixed face, an axis offset, layers): what
// the whole edit then leaves without room, on this panel or those it meets, goes only after
// the question naming it. No gives false with every record as before the edit (before being
// panel k's) and the status saying so; the caller tells the change only on true.
bool ModifyPanAsked(int k, int level, const PanRec& before);
// Deletes panel k, copying it to out when given. Ties anchored on it lose that anchor.
bool DeletePan(int k, int level, PanRec* out);
// What became of a panel given two end nodes: the same two it had (nothing done), put between
// the others, left as it was on the user's No, or refused (statusText says why).
enum class PanNods { Same, Moved, Declined, Refused };
// Puts panel k of the level between nodes a and b (1-based, in either order) with all its data.
// The ties anchored on it follow it to the point of the new wall abreast of where they were;
// the question a node's move asks names each tie end so moved with the tie's new length, and
// counts the openings that it, or a panel it joins or carries, no longer holds and the tie ends
// the new wall does not reach, which go on Yes. No and a refusal leave every record as it was;
// Moved notifies the change.
PanNods SetPanNods(int k, int level, int a, int b);
// Panel references of the level: node lists, floor edges and tie ends. References from first on
// move by delta; references to gone (a removed panel, 0-based; -1 none) are dropped, and the
// floors that lose an edge panel are listed in touched when given.
void RenumberPanRefs(int level, int first, int delta, int gone, std::vector<int>* touched);
// Splits the panel at node n lying on it; false, with statusText saying why, when refused. The
// node goes onto the wall's line first. One question tells the whole edit: that move and every
// tie end it carries with their lengths, a floor that could not be laid again, and how many
// openings and tie ends the split leaves without room or neither part holds, which go on Yes.
// No gives false with every record and the project's state as they were.
bool SplitPanAtNod(PanRec* pan, int n, int level);
// The same at a node made for it at (x, y), which goes again on No or a refusal.
bool SplitPanAtPoint(PanRec* pan, int32_t x, int32_t y, int level);
// Splits every pair of crossing panels of the level, all asked about by one question as a
// split is, the existing nodes taken at the crossings and put on the walls' lines told in it;
// true when some crossing was found.
bool SplitCrossingPans(int level);
// Crossing point of panels i and j (1-based) of the level.
bool PanCrossing(int level, int i, int j, IntPoint* out);
// Rebuilds the outline of every floor of the level that has the panel under one of its edges.
void RefitSolsOnPan(const PanRec* pan, int level);
// The 0-based index of a panel record of the level's table, or -1.
int PanIndexOf(const PanRec* pan, int level);
// The panel (0-based) of the level lying on alignment al, or -1.
int PanOnAlign(int level, int al);
// Removes alignment al (0-based) and lowers every panel's reference above it.
void RemoveAlign(int al);

// A tie end anchored on a panel, kept across an edit that deletes and re-creates the panel.
struct TirAnchor {
    int tie; // 0-based
    int end; // 0 or 1
    IntPoint point;
};
// The tie ends of the level anchored on panel pan (0-based), where their panel and abscissa put
// them; the records are left as they are.
std::vector<TirAnchor> TirAnchorsOnPan(int level, int pan);
// Where a tie end whose point lies past its new panel's ends goes: to the panel's end, or kept
// at the point's abscissa past it, for the edit to ask about (TirEndOffPan).
enum class PastPanEnd { Clamped, Kept };
// Anchors each tie end on the first of the candidate panels (0-based) whose length holds its
// point, or the nearest one, at the abscissa of that point: the one, within the rounding of the
// new wall's axis, that keeps the tie's length to the millimetre.
void RepointTirAnchors(int level, const std::vector<TirAnchor>& anchors,
                       std::initializer_list<int> candidates,
                       PastPanEnd past = PastPanEnd::Clamped);

// What became of a panel of a node moved onto another: put between its new nodes, deleted for
// joining the two nodes, or lost when its table could not take it back.
enum class MergedPan { Moved, Joined, Lost };
// Hears of each panel: its level and 0-based slot, what became of it, its record as it was and
// how many tie ends it anchored.
using MergedPanTold =
    std::function<void(int level, int k, MergedPan what, const PanRec& was, int anchors)>;
// Moves every panel ending at node gone onto node kept (0-based), each level from its first
// panel on: each is deleted and put back in its slot between its new nodes with its tie ends, so
// that the panels before it keep their numbers; a tie end past the new panel's ends stays past
// them. An alignment left at gone without a panel goes.
void MovePansOntoNod(int gone, int kept, const MergedPanTold& told);
