#pragma once
// Loads and local-check helpers of one wall segment: section forces from the load blocks of its
// wall stretch, its top restraint, the out-of-plane seismic moment and period, the local
// seismic coefficient, the slenderness limit and the bar layout of reinforced segments.
// Units: cm, kgf, kgf cm.
#include <array>
#include <cstdint>

#include "analysis/Unset.h"

struct SegmentRec;

// What the helpers read of a segment's wall stretch: its tie restraint (kgf/cm), the raise of
// the floor at its middle (mm) and its five load blocks of nine categories (forces in kgf,
// moments in kgf m): 0 vertical load, 1 its moment about the wall axis, 2 own floors only,
// 3 floor thrust, 4 variable-load adjustment for the storeys below.
struct StretchLoads {
    double tieForce = 0;
    int32_t top = 0;
    std::array<std::array<double, 9>, 5> blocks{};
};
// The stretch of a segment; false, with everything zero, when the wall model has none.
bool SegmentStretchLoads(const SegmentRec& seg, StretchLoads& out);

// Top restraint code: max(1 when tied, the ring beam's restraint code); 0 a free top.
int16_t SegmentTopRestraint(const SegmentRec& seg);
int16_t SegmentTopRestraint(const SegmentRec& seg, const StretchLoads& st);
// The horizontal force the top restraint can take, kgf.
double SegmentLoadTimesLength(const SegmentRec& seg);
double SegmentLoadTimesLength(const SegmentRec& seg, const StretchLoads& st);
// The incidence-angle index facing the segment's wall.
int FacingAngleIndex(const SegmentRec& seg);

// Envelope 0 is the minimum, 1 the maximum. The seismic-source flag takes the seismic axial
// force of the local checks in place of the overturning one; the half-weight flag takes half
// the pier's own weight off N (the mid-height section).
double SegmentAxialForce(const SegmentRec& seg, int combination, int envelope, double lambda,
                         bool seismicSource, bool halfWeight);
double SegmentAxialForce(const SegmentRec& seg, const StretchLoads& st, int combination,
                         int envelope, double lambda, bool seismicSource, bool halfWeight);

// Normal force, moment of the eccentric vertical loads and moment of the thrusts, kgf, kgf cm.
struct SegmentSection {
    double n = 0, me = 0, mh = 0;
};
SegmentSection GetSegmentSection(const SegmentRec& seg, int combination, int envelope,
                                 bool seismicSource, bool halfWeight);
SegmentSection GetSegmentSection(const SegmentRec& seg, const StretchLoads& st, int combination,
                                 int envelope, bool seismicSource, bool halfWeight);
double SegmentAxialLoad(const SegmentRec& seg, int combination, int envelope, bool withSeismic);
double SegmentAxialLoad(const SegmentRec& seg, const StretchLoads& st, int combination,
                        int envelope, bool withSeismic);
// Normal force and moment at the foundation.
struct FoundationLoads {
    double n = 0, m = 0;
};
FoundationLoads SegmentFoundationLoads(const SegmentRec& seg, int combination, int envelope,
                                       bool withSeismic);
FoundationLoads SegmentFoundationLoads(const SegmentRec& seg, const StretchLoads& st,
                                       int combination, int envelope, bool withSeismic);
// Envelope of the loads of the stretch's own floors (A) and of the floor thrusts (B).
double CombineSegmentLoadsA(const SegmentRec& seg, int combination, int envelope);
double CombineSegmentLoadsA(const SegmentRec& seg, const StretchLoads& st, int combination,
                            int envelope);
double CombineSegmentLoadsB(const SegmentRec& seg, int combination, int envelope);
double CombineSegmentLoadsB(const SegmentRec& seg, const StretchLoads& st, int combination,
                            int envelope);

// The out-of-plane seismic moment and its section: 0 the base, 1 mid-height.
struct OutOfPlaneMoment {
    double m = 0;
    int section = 0;
};
OutOfPlaneMoment OutOfPlaneSeismicMoment(const SegmentRec& seg, int combination, int envelope);
OutOfPlaneMoment OutOfPlaneSeismicMoment(const SegmentRec& seg, const StretchLoads& st,
                                         int combination, int envelope);
// Elevation of the segment's mid-height, cm.
double SegmentMidElevation(const SegmentRec& seg);
double SegmentMidElevation(const SegmentRec& seg, const StretchLoads& st);
// First out-of-plane period of the pier, s; 0 without weight or height.
double OutOfPlanePeriod(const SegmentRec& seg);
double OutOfPlanePeriod(const SegmentRec& seg, const StretchLoads& st);
// T* of the SLV record of pushover block (distribution, angle); 0 without results.
double PushoverSlvPeriod(int distribution, int angle);
// Local seismic coefficient of the pier, fraction of g.
double LocalSeismicCoefficient(const SegmentRec& seg, int distribution);
double LocalSeismicCoefficient(const SegmentRec& seg, const StretchLoads& st, int distribution);
// NTC 2008 (7.2.2) amplification of a non-structural element at height z of a building of
// height h with periods ta (element) and t1 (building), times sa; at least sa.
double FloorSpectrumAcceleration(double sa, double z, double h, double ta, double t1);
// The slenderness limit of the segment's masonry.
double MaxSlenderness(const SegmentRec& seg);

// Bar layout of a reinforced segment for the report (all zero without reinforcement).
struct BarsAlong {
    int ne = 0, nv = 0;
    double extra = 0, verticalArea = 0, endArea = 0;
};
struct BarsAcross {
    int nh = 0;
    double horizontalArea = 0, extra = 0;
};
BarsAlong ArmBarsAlongPanel(const SegmentRec& seg);
BarsAcross ArmBarsAcrossPanel(const SegmentRec& seg);
