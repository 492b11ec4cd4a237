#pragma once
// The analysis model: wall segments and spandrels per level and wall.
#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

#include "model/Ubinio.h"
#include "model/Umapped.h"

// One wall segment (pier) of the analysis model; cm, kgf, kgf/cm2. Plain data, the same
// in memory as in the file.
struct SegmentRec {
    uint8_t isWallOrBeam; // 0 on a foundation panel
    uint8_t isRc;         // masonry of element kind 17, reinforced concrete
    uint8_t isShort;      // length below 5 cm
    uint8_t reserved3;
    uint8_t pastLimit1, pastLimit2, pastLimit3, pastLimit4;
    uint8_t collapsed;   // carries no force in the pushover
    uint8_t failureMode; // 1 shear governs, 0 flexure
    int16_t level;
    int16_t pan;     // 0-based in the level's panel table
    int16_t par;     // wall, 0-based
    int16_t trt;     // stretch within the wall's stretches at this level
    int16_t corType; // ring-beam type of the panel
    int16_t number;  // 0-based among all segments of the level
    int16_t armType; // reinforcement type of the panel's masonry
    std::array<uint8_t, 4> reserved24;
    double mid;            // abscissa of the stretch midpoint along the wall
    double dx, dy;         // centre relative to the storey reference point
    double thickness;      // t
    double length;         // L
    double height;         // H, total height of the stretch
    double effHeight;      // Hn
    double dirCos, dirSin; // wall direction (c, s)
    double r1;             // lever arm dy c - dx s
    double r2;             // along-wall coordinate dx c + dy s
    std::array<uint8_t, 8> reserved116;
    double prestressH, prestressV;
    double slenderness;          // rho H / t
    double weightPerHeight;      // masonry weight per unit height
    double overturningAxial;     // axial force of the overturning moments
    double seismicAxial;         // seismic axial force of the local checks
    std::array<double, 32> work; // working values of the mechanics and pushover
    double k1, k2;               // in-plane and out-of-plane stiffness
    double soilFactor1, soilFactor2;
    double f1Max, f2Max; // strengths
    double f1, dF1;      // in-plane force and its last increment
    double f2, dF2;      // out-of-plane force and its last increment
    double d1, dd1;      // in-plane displacement and its last increment
    double d2, dd2;      // out-of-plane displacement and its last increment
    double axialForce;   // N at the last strength update
    double vu;           // in-plane shear strength before the flexural comparison
    double mu;           // in-plane ultimate moment times the stiffness ratio
    double worstAxial, worstMoment, worstVu, worstMu; // copies at the worst incidence angle

    static constexpr size_t kImageSize = 596;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.U8(0, r.isWallOrBeam);
        io.U8(1, r.isRc);
        io.U8(2, r.isShort);
        io.U8(3, r.reserved3);
        io.U8(4, r.pastLimit1);
        io.U8(5, r.pastLimit2);
        io.U8(6, r.pastLimit3);
        io.U8(7, r.pastLimit4);
        io.U8(8, r.collapsed);
        io.U8(9, r.failureMode);
        io.I16(10, r.level);
        io.I16(12, r.pan);
        io.I16(14, r.par);
        io.I16(16, r.trt);
        io.I16(18, r.corType);
        io.I16(20, r.number);
        io.I16(22, r.armType);
        io.Bytes(24, r.reserved24);
        io.F64(28, r.mid);
        io.F64(36, r.dx);
        io.F64(44, r.dy);
        io.F64(52, r.thickness);
        io.F64(60, r.length);
        io.F64(68, r.height);
        io.F64(76, r.effHeight);
        io.F64(84, r.dirCos);
        io.F64(92, r.dirSin);
        io.F64(100, r.r1);
        io.F64(108, r.r2);
        io.Bytes(116, r.reserved116);
        io.F64(124, r.prestressH);
        io.F64(132, r.prestressV);
        io.F64(140, r.slenderness);
        io.F64(148, r.weightPerHeight);
        io.F64(156, r.overturningAxial);
        io.F64(164, r.seismicAxial);
        io.F64s(172, r.work);
        io.F64(428, r.k1);
        io.F64(436, r.k2);
        io.F64(444, r.soilFactor1);
        io.F64(452, r.soilFactor2);
        io.F64(460, r.f1Max);
        io.F64(468, r.f2Max);
        io.F64(476, r.f1);
        io.F64(484, r.dF1);
        io.F64(492, r.f2);
        io.F64(500, r.dF2);
        io.F64(508, r.d1);
        io.F64(516, r.dd1);
        io.F64(524, r.d2);
        io.F64(532, r.dd2);
        io.F64(540, r.axialForce);
        io.F64(548, r.vu);
        io.F64(556, r.mu);
        io.F64(564, r.worstAxial);
        io.F64(572, r.worstMoment);
        io.F64(580, r.worstVu);
        io.F64(588, r.worstMu);
    }
};

// One spandrel of the analysis model; cm. Plain data, the same in memory as in the file.
struct SpandrelRec {
    int16_t reserved0;
    int16_t trt; // stretch within the wall's stretches at this level
    std::array<int16_t, 4> zero4;
    double thickness;
    double belowOpening; // height of the masonry below the opening: sill - base
    double length;
    std::array<uint8_t, 132> reserved36;

    static constexpr size_t kImageSize = 168;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.reserved0);
        io.I16(2, r.trt);
        io.I16s(4, r.zero4);
        io.F64(12, r.thickness);
        io.F64(20, r.belowOpening);
        io.F64(28, r.length);
        io.Bytes(36, r.reserved36);
    }
};

// One wall at one level. The file holds two pointers where memory holds the two arrays; the
// counts stored in the image equal the sizes of the arrays once they are allocated.
struct ParModelRec {
    int16_t segmentCount;
    int16_t spandrelCount;
    int16_t foundationStretches; // stretches on a foundation panel, counted at every build
    int16_t firstSegment;        // 1-based number of the wall's first segment in the level
    std::array<uint8_t, 8> reserved8;
    // Made in a pushover worker's mappings when it copies the walls (ArenaScope).
    ArenaVector<SegmentRec> segments;   // image: pointer at 16
    ArenaVector<SpandrelRec> spandrels; // image: pointer at 20

    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.segmentCount);
        io.I16(2, r.spandrelCount);
        io.I16(4, r.foundationStretches);
        io.I16(6, r.firstSegment);
        io.Bytes(8, r.reserved8);
        io.PtrSlot(16);
        io.PtrSlot(20);
    }
};

// The walls of the analysis model, per level.
using ParModelTables = std::array<std::vector<ParModelRec>, 12>;

// Per level the walls of the analysis model, one ParModelRec per wall in wall order; empty
// when no model is generated.
extern ParModelTables parModelTable;

// Scratch list of element indices, room for the segments of the largest level; empty when no
// model is generated.
extern std::vector<int32_t> elementIndexList;

// Frees the old analysis model, runs the model check and builds the new model; false when
// there is nothing to model, the check fails or memory runs out. Refuses to run inside itself.
bool GenerateModel();
// The meter steps the check and the generation take of a share (MeterShare) for the model as
// it stands; they step it storey by storey.
int CheckAndGenerationSteps();
// Frees the analysis model and unsets the overturning sections set up on it (which stay, to be
// set up again by the next analysis); clears modelState[5] and [6].
void FreeAnalysisModel();
// Zeroed ParModelRec for every wall of every level; false (everything freed) when out of memory.
bool AllocParModelTable();
// Whether a wall stretch is a segment (a full-height pier) rather than a spandrel.
struct TrtRec;
bool IsSegmentStretch(const TrtRec& t);
// Sizes the segment and spandrel arrays of one wall at one level from its stretches.
bool AllocParSegments(ParModelRec& rec, int level, int par);
// 1 + the segment counts of walls 0..par-1 on the level.
int16_t FirstSegmentNumber(int level, int par);
// Fills the segments and spandrels of one wall at one level from its stretches.
void BuildSegments(ParModelRec& rec, int level, int par);
// Room for the segments of the largest level, when there is none yet.
void AllocElementIndexList();
// Centre of every segment of the wall relative to the storey reference point (cm).
void SetSegmentOrigin(ParModelRec& rec, int level, int par, int x0, int y0);
// Effective height of a pier of height h and length l between stretches whose openings are hp
// and hn high (0 or absent: none), cm.
double PierEffectiveHeight(double h, double l, double hp, double hn);
// Whether the analysis model of a level exists.
bool LevelModelExists(int level);
// The first-segment number of wall par (0-based) on a level.
int FirstSegmentOfPar(int level, int par);
