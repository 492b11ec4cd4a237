#pragma once
// Alignments, panels and the openings placed in them.
#include <array>
#include <cstddef>
#include <cstdint>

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

// Recomputes the panel's own mechanical values.
void UpdatePanMechanics(PanRec* pan);

struct NodRec;
// The alignment's geometry and the 16 corners of the panel, before the junctions are fitted.
void UpdatePanOutline(PanRec* pan);
// Fits the corner points of the non-beam panels meeting at the node.
void UpdateNodCorners(NodRec* node, int level);
// Advances the masonry shown at the node.
void UpdateNodMur(NodRec* node, int level);
// Rebuilds the elevation geometry of the panels at the node and of those above that depend on it.
void RebuildPansAtNod(NodRec* node, int level);
// Whether entry e fits in panel k (1-based) of the level; j is the position of the opening
// being refitted, or openingCount + 1 for a new one.
bool AprFitsInPan(const AprEntry* e, int k, int j, int level);
// Removes opening j (1-based) of panel k (1-based) of the level.
void RemoveAprFromPan(int k, int j, int level);
