#pragma once
// Storey loads and masses; the mechanics of the wall segments: panel and masonry values, the
// pushover strengths, ultimate moments and reinforced sections, the elastic-plastic springs,
// the displacement limits and the soil terms of foundation segments. Units: cm, kgf, kgf/cm2.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/Ucatalog.h"
#include "model/Uepan.h"
#include "model/Umur.h"

struct SegmentRec;
struct StretchLoads;

// The weights, masses and centres of every storey and the loads of every wall stretch, once per
// analysis after the panel values have been recomputed.
void ComputeStoreyMasses();

// The records a segment takes its material from, each null when the model has none (an index
// out of its table reads as none). mur is the panel's masonry, the web masonry of the
// foundation type for a foundation strip; arm is set only for a reinforced segment.
struct SegmentMaterial {
    const PanRec* pan = nullptr;
    const MurRec* mur = nullptr;
    const ArmRec* arm = nullptr;
    const RipRec* rip = nullptr;
    const FndRec* fnd = nullptr;
    int ripKind = 0; // 0 without strengthening
};
SegmentMaterial SegmentMaterialOf(const SegmentRec& seg);

// Panel and masonry values of a segment. The first four are the panel's stored integers.
int32_t SegmentCompressiveStrength(const SegmentRec& seg);
int32_t SegmentShearStrength(const SegmentRec& seg);
int32_t SegmentBlockStrength(const SegmentRec& seg);
int32_t SegmentUnitWeight(const SegmentRec& seg);
double SegmentElasticModulus(const SegmentRec& seg);
double SegmentShearModulus(const SegmentRec& seg);
double SegmentFriction(const SegmentRec& seg);
double SegmentPushoverFactor(const SegmentRec& seg);
double SegmentStaticFactor(const SegmentRec& seg);
double SegmentSeismicFactor(const SegmentRec& seg);
// Design yield strength of the reinforcement steel, 0 without reinforcement.
double SteelDesignStrength(const SegmentRec& seg);
double SteelDesignStrength(const ArmRec* arm);

// Reinforced-masonry bars, cm2 (all 0 without reinforcement). The vertical bars of a pier of
// length L and thickness t: ne end-bar groups and nv distributed positions, each position's
// area, and the part of the minimum ratio the bars leave uncovered.
struct VerticalBars {
    int ne = 0, nv = 0;
    double ae = 0, av = 0; // area of one end group, of one distributed position
    double minimum = 0;    // minimum vertical ratio x L x t
    double extra = 0;      // max(0, minimum - (nv av + (ne + 2) ae))
    double total = 0;      // nv av + ne ae + extra
};
struct HorizontalBars {
    int nh = 0;
    double ah = 0;      // area of one position
    double minimum = 0; // minimum horizontal ratio x H x t
    double total = 0;   // max(nh ah, minimum)
};
VerticalBars VerticalBarLayout(const ArmRec* arm, double length, double thickness);
HorizontalBars HorizontalBarLayout(const ArmRec* arm, double height, double thickness);
double EndBarArea(const ArmRec* arm);
double VerticalBarArea(const ArmRec* arm, double length, double thickness);
double HorizontalBarArea(const ArmRec* arm, double height, double thickness);

// One layer of bars of a reinforced section: area (cm2) at a depth from the compressed edge.
struct BarLayer {
    double area, depth;
};
// Neutral-axis depth of a section of depth L and width t under N, and its moment about the
// section's middle; fy and fd the steel and masonry design strengths.
double NeutralAxisDepth(std::span<const BarLayer> layers, double fy, double fd, double depth,
                        double width, double n);
double SectionMoment(std::span<const BarLayer> layers, double fy, double fd, double depth,
                     double width, double x);
// Shear strength of reinforced masonry of length l and thickness b with horizontal steel
// ashOverS (cm2 per cm of height).
double ReinforcedShearStrength(double ashOverS, double fyd, double fvd, double fd, double l,
                               double b);

// Ultimate moments of the pier under N (kgf cm), at least 1.0.
double UltimateMomentInPlane(const SegmentRec& seg, double n);
double UltimateMomentOutOfPlane(const SegmentRec& seg, double n);

// Strengths, failure mode, Vu, Mu and N of the segment at load factor lambda.
void SegmentPushoverUpdate(SegmentRec& seg, int combination, double lambda);

// Displacement limit k = 0..4 in direction 1 (in plane) or 2 (out of plane), cm.
double SegmentLimit(const SegmentRec& seg, int k, int direction);
// The ten limits of a segment at once, SegmentLimitTable(s)[LimitIndex(k, direction)] being
// SegmentLimit(s, k, direction): they stay as they are while the strengths do.
using SegmentLimits = std::array<double, 10>;
constexpr size_t LimitIndex(int k, int direction) {
    return static_cast<size_t>(2 * k + (direction == 2 ? 1 : 0));
}
SegmentLimits SegmentLimitTable(const SegmentRec& seg);
// Adds the soil terms to k1 and k2 of a foundation segment, from the loads of its stretch.
void AddSoilStiffness(SegmentRec& seg);
void AddSoilStiffness(SegmentRec& seg, const StretchLoads& st);
