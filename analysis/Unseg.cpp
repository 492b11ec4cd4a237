/*
 * Derives the loads and local seismic quantities of a wall segment from the stretch of its wall:
 * SegmentStretchLoads copies the stretch's tie force, top and load blocks, and each quantity
 * combines one block through the load combinations, envelope 0 taking the minimum and any other
 * the maximum. Every function has two forms, one on a StretchLoads the caller already fetched, so
 * several quantities of one segment share one fetch, and one that fetches it through WithStretch.
 * The local seismic coefficient ties a segment to the pushover results, comparing its out-of-plane
 * period with the SLV period of the block at the angle the segment faces.
 */
#include "analysis/Unseg.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"

namespace {

// Copies load block `block` of the stretch and puts slot9 in slot 9, where callers pass the
// segment's seismic or overturning axial term, scaled, or zero.
LoadVector BlockVector(const StretchLoads& st, int block, double slot9) {
    LoadVector v{};
    const auto& b = st.blocks[static_cast<size_t>(block)];
    std::copy(b.begin(), b.end(), v.begin());
    v[9] = slot9;
    return v;
}

// f receives the factors the chosen combination used, so other blocks can be combined with the
// same factors through CombinedValue.
double Combine(int combination, int envelope, const LoadVector& v, LoadFactors& f) {
    return envelope == 0 ? CombineLoadsMin(combination, v, f) : CombineLoadsMax(combination, v, f);
}

double Envelope(int combination, int envelope, const LoadVector& v) {
    LoadFactors f;
    return Combine(combination, envelope, v, f);
}

// The pier's own weight over its whole height, kgf.
double PierWeight(const SegmentRec& seg) {
    return seg.length * seg.thickness * seg.height * (SegmentUnitWeight(seg) * 1e-6);
}

const CorRec* SegmentCor(const SegmentRec& seg) {
    return RingBeamInForce(seg.corType);
}

// When the fetch fails f still runs, on the default StretchLoads the fetch leaves, so each wrapper
// returns the zero-load result rather than an error.
template <class F> auto WithStretch(const SegmentRec& seg, F f) {
    StretchLoads st;
    SegmentStretchLoads(seg, st);
    return f(st);
}

} // namespace

bool SegmentStretchLoads(const SegmentRec& seg, StretchLoads& out) {
    // Reset first, so a failed lookup leaves no loads of an earlier segment; false when the wall
    // record is missing or the stretch index lies outside trtCount or trts.
    out = StretchLoads{};
    const ParRec* r = FindParRec(seg.level, seg.par);
    if (!r || seg.trt < 0 || seg.trt >= r->trtCount ||
        static_cast<size_t>(seg.trt) >= r->trts.size())
        return false;
    const TrtRec& t = r->trts[static_cast<size_t>(seg.trt)];
    out.tieForce = t.tieForce;
    out.top = t.top;
    out.blocks = t.loads;
    return true;
}

int16_t SegmentTopRestraint(const SegmentRec& seg, const StretchLoads& st) {
    const CorRec* c = SegmentCor(seg);
    const int16_t code = c ? c->constraint : 0;
    // The larger of 1 when the tie force is positive and the ring beam's constraint code, a
    // negative code reading 0; 0 is a free top. Example: no tie force and code 2 give 2.
    return std::max<int16_t>(st.tieForce > 0.0 ? 1 : 0, std::max<int16_t>(code, 0));
}

int16_t SegmentTopRestraint(const SegmentRec& seg) {
    return WithStretch(seg, [&](const StretchLoads& st) { return SegmentTopRestraint(seg, st); });
}

double SegmentLoadTimesLength(const SegmentRec& seg, const StretchLoads& st) {
    const CorRec* c = SegmentCor(seg);
    const double ring = c ? c->limitTransverseForce * 0.01 : 0.0;
    // The absolute tie force plus the ring beam's limit transverse force scaled by 0.01, times the
    // segment length.
    return (std::abs(st.tieForce) + ring) * seg.length;
}

double SegmentLoadTimesLength(const SegmentRec& seg) {
    return WithStretch(seg,
                       [&](const StretchLoads& st) { return SegmentLoadTimesLength(seg, st); });
}

int FacingAngleIndex(const SegmentRec& seg) {
    const int count = projectSettings.incidenceAngleCount;
    if (count <= 0) return 0;
    // angle / 10 gives whole degrees, folded into 0..179, turned by 90 and rounded to the nearest
    // step of 360 / count. Example: 4 angles give step 90, and alpha 30 gives (45 + 30 + 90) / 90
    // = 1. A count that does not divide 360 truncates the step, 7 giving 51.
    int alpha = 0;
    if (const PanRec* p = SegmentMaterialOf(seg).pan) {
        if (const AlignRec* al = alignTable.at(p->align)) alpha = al->angle / 10;
    }
    if (alpha > 179) alpha -= 180;
    const int step = std::max(360 / count, 1);
    const int k = ((step / 2 + alpha + 90) / step) % count;
    return k < 0 ? k + count : k; // a negative angle read from a damaged file
}

double SegmentAxialForce(const SegmentRec& seg, const StretchLoads& st, int combination,
                         int envelope, double lambda, bool seismicSource, bool halfWeight) {
    // seismicSource selects seismicAxial, else overturningAxial, scaled by lambda; halfWeight
    // subtracts half the pier weight, unfactored here.
    const double axial = seismicSource ? seg.seismicAxial : seg.overturningAxial;
    double n = Envelope(combination, envelope, BlockVector(st, 0, lambda * axial));
    if (halfWeight) n -= PierWeight(seg) * 0.5;
    return n;
}

double SegmentAxialForce(const SegmentRec& seg, int combination, int envelope, double lambda,
                         bool seismicSource, bool halfWeight) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return SegmentAxialForce(seg, st, combination, envelope, lambda, seismicSource, halfWeight);
    });
}

SegmentSection GetSegmentSection(const SegmentRec& seg, const StretchLoads& st, int combination,
                                 int envelope, bool seismicSource, bool halfWeight) {
    // n comes from block 0 with the axial term and me from block 1 with the same factors; mh, from
    // block 3 times the height, is set only on a free top (restraint < 1) and otherwise keeps its
    // default. The half weight is scaled by the first factor c[0], unlike in SegmentAxialForce.
    SegmentSection s;
    LoadFactors c;
    const double axial = seismicSource ? seg.seismicAxial : seg.overturningAxial;
    s.n = Combine(combination, envelope, BlockVector(st, 0, axial), c);
    if (halfWeight) s.n -= PierWeight(seg) * 0.5 * c[0];
    s.me = CombinedValue(c, BlockVector(st, 1, 0.0)) * 100.0; // kgf m to kgf cm
    if (SegmentTopRestraint(seg, st) < 1)
        s.mh = CombinedValue(c, BlockVector(st, 3, 0.0)) * seg.height;
    return s;
}

SegmentSection GetSegmentSection(const SegmentRec& seg, int combination, int envelope,
                                 bool seismicSource, bool halfWeight) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return GetSegmentSection(seg, st, combination, envelope, seismicSource, halfWeight);
    });
}

double SegmentAxialLoad(const SegmentRec& seg, const StretchLoads& st, int combination,
                        int envelope, bool withSeismic) {
    // Block 0 alone; without withSeismic slot 9 stays 0.
    return Envelope(combination, envelope,
                    BlockVector(st, 0, withSeismic ? seg.seismicAxial : 0.0));
}

double SegmentAxialLoad(const SegmentRec& seg, int combination, int envelope, bool withSeismic) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return SegmentAxialLoad(seg, st, combination, envelope, withSeismic);
    });
}

FoundationLoads SegmentFoundationLoads(const SegmentRec& seg, const StretchLoads& st,
                                       int combination, int envelope, bool withSeismic) {
    FoundationLoads r;
    LoadFactors c;
    // n and m use the same combination factors, so the moment belongs to the same combination as
    // the axial force.
    r.n =
        Combine(combination, envelope, BlockVector(st, 0, withSeismic ? seg.seismicAxial : 0.0), c);
    r.m = CombinedValue(c, BlockVector(st, 1, 0.0)) * 100.0;
    return r;
}

FoundationLoads SegmentFoundationLoads(const SegmentRec& seg, int combination, int envelope,
                                       bool withSeismic) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return SegmentFoundationLoads(seg, st, combination, envelope, withSeismic);
    });
}

double CombineSegmentLoadsA(const SegmentRec&, const StretchLoads& st, int combination,
                            int envelope) {
    // Block 2; the segment is not read.
    return Envelope(combination, envelope, BlockVector(st, 2, 0.0));
}

double CombineSegmentLoadsA(const SegmentRec& seg, int combination, int envelope) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return CombineSegmentLoadsA(seg, st, combination, envelope);
    });
}

double CombineSegmentLoadsB(const SegmentRec&, const StretchLoads& st, int combination,
                            int envelope) {
    // Block 3; the segment is not read.
    return Envelope(combination, envelope, BlockVector(st, 3, 0.0));
}

double CombineSegmentLoadsB(const SegmentRec& seg, int combination, int envelope) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return CombineSegmentLoadsB(seg, st, combination, envelope);
    });
}

OutOfPlaneMoment OutOfPlaneSeismicMoment(const SegmentRec& seg, const StretchLoads& st,
                                         int combination, int envelope) {
    OutOfPlaneMoment r;
    // An out-of-range combination returns the default moment.
    if (combination < 0 || combination >= kCombinationCount) return r;
    const CombinationRec& comb = combinations[static_cast<size_t>(combination)];
    const double a = envelope == 0 ? comb.eMin : comb.eMax;
    const int restraint = SegmentTopRestraint(seg, st);
    const double w = seg.weightPerHeight, h = seg.height;
    double fa, fb;
    // Under NTC 2008 the coefficient is the larger of distributions 0 and 1, and both forces take
    // a third of weight times coefficient times the combination's seismic factor; otherwise the
    // site factor 4 applies in full.
    if (Ntc2008InForce()) {
        const double c =
            std::max(LocalSeismicCoefficient(seg, st, 0), LocalSeismicCoefficient(seg, st, 1));
        const double wFloors = CombineSegmentLoadsA(seg, st, combination, envelope);
        fa = a * w * c / 3.0;
        fb = a * wFloors * c / 3.0;
    } else {
        const double c = SiteAccelerationFactor(4);
        fa = a * w * c;
        fb = a * CombineSegmentLoadsA(seg, st, combination, envelope) * c;
    }
    // A free top, or a resisting load below the overturning demand fa h / 2 + fb, gives the
    // cantilever moment, section 0; otherwise the restrained moment fa h² / 8, 10 or 12 for
    // restraint 1, 2, 3, section 1. Example: fa 2, h 300, restraint 2 give 2 · 90000 / 10 = 18000.
    if (restraint == 0 || SegmentLoadTimesLength(seg, st) < fa * h / 2.0 + fb) {
        r.m = fb * h + fa * h * h / 2.0;
        r.section = 0;
    } else {
        // Restraint codes above 3 (not produced by the catalogue) count as the stiffest one.
        static constexpr double kDivisors[3] = {8.0, 10.0, 12.0};
        r.m = fa * h * h / kDivisors[std::min(restraint, 3) - 1];
        r.section = 1;
    }
    return r;
}

OutOfPlaneMoment OutOfPlaneSeismicMoment(const SegmentRec& seg, int combination, int envelope) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return OutOfPlaneSeismicMoment(seg, st, combination, envelope);
    });
}

double SegmentMidElevation(const SegmentRec& seg, const StretchLoads& st) {
    // A level outside 0..11 reads elevation 0; elevation plus the stretch top is divided by 10
    // before half the height is taken off.
    const int32_t elevation =
        seg.level >= 0 && seg.level < 12 ? livTable[static_cast<size_t>(seg.level)].elevation : 0;
    return (static_cast<double>(elevation) + st.top) / 10.0 - seg.height / 2.0;
}

double SegmentMidElevation(const SegmentRec& seg) {
    return WithStretch(seg, [&](const StretchLoads& st) { return SegmentMidElevation(seg, st); });
}

double OutOfPlanePeriod(const SegmentRec& seg, const StretchLoads& st) {
    const double w = seg.weightPerHeight, h = seg.height;
    // No weight or no height gives period 0, which the floor spectrum reads as following the
    // ground.
    if (!(w > 0.0 && h > 0.0)) return 0.0;
    const double e = SegmentElasticModulus(seg);
    const double t = seg.thickness;
    // Base circular frequency sqrt(E t³ L / 12 / (w / 981)) π² / h², then multiplied by k² for
    // restraint 0, 1, 2 and 3 or above; the period is 2π / ω.
    double omega = std::sqrt(std::max(e * t * t * t * seg.length / 12.0 / (w / 981.0), 0.0)) *
                   std::numbers::pi * std::numbers::pi / (h * h);
    double k;
    switch (SegmentTopRestraint(seg, st)) {
    case 0:
        k = 0.597;
        break;
    case 1:
        k = 1.0;
        break;
    case 2:
        k = 1.15;
        break;
    default:
        k = 1.25;
        break;
    }
    omega *= k * k;
    return omega > 0.0 ? 2.0 * std::numbers::pi / omega : 0.0;
}

double OutOfPlanePeriod(const SegmentRec& seg) {
    return WithStretch(seg, [&](const StretchLoads& st) { return OutOfPlanePeriod(seg, st); });
}

double PushoverSlvPeriod(int distribution, int angle) {
    // Without results or a block at that distribution and angle the period is 0.
    const PushoverBlock* b = risAnalisi ? risAnalisi->Block(distribution, angle) : nullptr;
    return b ? LimitStateResult(*b, 2).slots[LimitSlot::kPeriod] : 0.0;
}

double FloorSpectrumAcceleration(double sa, double z, double h, double ta, double t1) {
    // Without a building period or height the element follows the ground.
    const double zh = h > 0.0 ? z / h : 0.0;
    // amp = 3 (1 + z/h) / (1 + (1 − ta/t1)²). Example: z/h 0.5 and ta = t1 give 4.5, so 4 sa; t1 0
    // gives amp 0 and sa itself.
    const double amp =
        t1 > 0.0 ? 3.0 * (1.0 + zh) / (1.0 + (1.0 - ta / t1) * (1.0 - ta / t1)) : 0.0;
    return sa * std::max(1.0, amp - 0.5);
}

double LocalSeismicCoefficient(const SegmentRec& seg, const StretchLoads& st, int distribution) {
    // D.M. 1996 uses the site factor 4 and zone choice 0 gives 0; otherwise the building height is
    // the top level's elevation / 10 and z is clamped at 0.
    if (Dm1996InForce()) return SiteAccelerationFactor(4);
    if (projectSettings.seismicSite.zoneChoice == 0) return 0.0;
    const double ta = OutOfPlanePeriod(seg, st);
    const double t1 = PushoverSlvPeriod(distribution, FacingAngleIndex(seg));
    const int top = std::clamp<int>(modelCounts.livCount, 1, 12) - 1;
    const double h = livTable[static_cast<size_t>(top)].elevation / 10.0;
    const double z = std::max(SegmentMidElevation(seg, st), 0.0);
    return FloorSpectrumAcceleration(SiteAccelerationFactor(1), z, h, ta, t1);
}

double LocalSeismicCoefficient(const SegmentRec& seg, int distribution) {
    return WithStretch(seg, [&](const StretchLoads& st) {
        return LocalSeismicCoefficient(seg, st, distribution);
    });
}

double MaxSlenderness(const SegmentRec& seg) {
    // No masonry gives 20 and kind 17 always 30; zone 0 or D.M. 1996 give 20 for every other kind
    // before the per-kind limits.
    const MurRec* m = SegmentMaterialOf(seg).mur;
    if (!m) return 20.0;
    const int kind = MurKind(*m);
    if (kind == 17) return 30.0;
    const int zone = SeismicZone();
    if (zone == 0 || Dm1996InForce()) return 20.0;
    switch (kind) {
    case 0:
    case 1:
        return 15.0;
    case 2:
    case 3:
    case 5:
    case 6:
    case 7:
        return zone == 4 ? 20.0 : 12.0;
    case 9:
    case 10:
        return zone >= 3 ? 12.0 : 10.0;
    case 4:
    case 8:
        return 12.0;
    default: // kinds 11..16, rough stone
        return 10.0;
    }
}

BarsAlong ArmBarsAlongPanel(const SegmentRec& seg) {
    BarsAlong r;
    // An unreinforced segment (armType ≤ 0) keeps the default counts and areas.
    if (seg.armType <= 0) return r;
    const VerticalBars v = VerticalBarLayout(SegmentMaterialOf(seg).arm, seg.length, seg.thickness);
    r.ne = v.ne;
    r.nv = v.nv;
    r.extra = v.extra;
    r.verticalArea = v.nv * v.av;
    // The end area counts ne + 2 bars of area ae.
    r.endArea = (v.ne + 2) * v.ae;
    return r;
}

BarsAcross ArmBarsAcrossPanel(const SegmentRec& seg) {
    BarsAcross r;
    if (seg.armType <= 0) return r;
    const HorizontalBars h =
        HorizontalBarLayout(SegmentMaterialOf(seg).arm, seg.height, seg.thickness);
    r.nh = h.nh;
    r.horizontalArea = h.nh * h.ah;
    // The shortfall of the horizontal area below the layout's minimum, never negative.
    r.extra = std::max(0.0, h.minimum - h.nh * h.ah);
    return r;
}
