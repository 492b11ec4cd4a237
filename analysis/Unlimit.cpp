#include "analysis/Unlimit.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "analysis/Unris.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"

using namespace LimitSlot;

namespace {

constexpr double kGravity = 981.0; // cm/s2

// What sets the four bilinear systems apart: the scan state whose record they fill, the
// spectrum index of ElasticSpectrum, the index of the site's per-limit-state arrays, and
// whether the reduced spectrum takes 1/q* (SLV, SLC) or the SLD spectral factor (SLO, SLD).
struct BilinearMember {
    int state;
    int spectrum;
    size_t site;
    bool reducedByQ;
};
constexpr std::array<BilinearMember, 4> kMembers = {{
    {2, 3, 0, false},
    {3, 2, 1, false},
    {5, 1, 2, true},
    {6, 0, 3, true},
}};

const SeismicSite& Site() {
    return projectSettings.seismicSite;
}

// The part of the curve the bilinear system is built on: points 0..n.
struct CurveSummary {
    double fMax = 0, dMax = 0, area = 0;
};

CurveSummary Summarise(const PushoverBlock& b, int n) {
    CurveSummary s;
    for (int i = 0; i < n; ++i) {
        const CurvePoint& p = b.curve[static_cast<size_t>(i)];
        const CurvePoint& q = b.curve[static_cast<size_t>(i + 1)];
        s.fMax = std::max(s.fMax, q.baseShear);
        s.dMax = std::max(s.dMax, q.displacement);
        s.area += (q.baseShear + p.baseShear) * (q.displacement - p.displacement) / 2.0;
    }
    return s;
}

// Displacement where the curve first rises above force f, interpolated from the point before;
// 0 when no point of 1..n does.
double DisplacementAtForce(const PushoverBlock& b, int n, double f) {
    for (int j = 1; j <= n; ++j) {
        const CurvePoint& p = b.curve[static_cast<size_t>(j - 1)];
        const CurvePoint& q = b.curve[static_cast<size_t>(j)];
        if (q.baseShear <= f) continue;
        const double df = q.baseShear - p.baseShear;
        if (df <= 0) return q.displacement;
        return q.displacement + (f - q.baseShear) * (q.displacement - p.displacement) / df;
    }
    return 0.0;
}

// The D.M. 1996 safety values of state 0, 1 or 4 against the site's design coefficient.
void Dm96SafetyValues(LimitStateRec& r, int state) {
    auto& v = r.slots;
    const double s = SiteAccelerationFactor(4);
    v[kAcceleration] *= s;
    v[kReducedSpectrum] = Dm96StateDemand(state);
    v[kCapacityRatio] = v[kReducedSpectrum] > 0 ? v[kAcceleration] / v[kReducedSpectrum] : 0.0;
    v[kPgaDemand] = s;
    v[kPgaCapacity] = v[kAcceleration];
}

} // namespace

double DampingFactor(double dampingPct) {
    // A negative damping read from a damaged file counts as none.
    const double xi = std::max(dampingPct, 0.0);
    return std::max(std::sqrt(10.0 / (5.0 + xi)), 0.55);
}

double ShortPeriodDemandFactor(double qStar, double tc, double tStar) {
    if (tStar >= tc || qStar <= 0 || tStar <= 0) return 1.0;
    return std::max(1.0, (1.0 + (qStar - 1.0) * tc / tStar) / qStar);
}

double PgaCapacityBisection(double du, double tc, double tStar, double kStar, double fy, double se,
                            double w) {
    if (kStar <= 0 || fy <= 0) return 0.0;
    double x = 1.0, step = 1.0, divisor = 1.0;
    for (int i = 0; i < 100; ++i) {
        const double fe = w * se * x;
        const double d = ShortPeriodDemandFactor(fe / fy, tc, tStar) * fe / kStar;
        if (d <= du) {
            step /= divisor;
            x += step;
        } else {
            divisor = 2.0;
            step /= 2.0;
            x -= step;
        }
        if (std::abs(step) < 0.001) break;
    }
    return x;
}

void BilinearSdof(PushoverBlock& block, int limitState) {
    if (limitState < 0 || limitState > 3) return;
    const BilinearMember& m = kMembers[static_cast<size_t>(limitState)];
    const SeismicSite& site = Site();
    auto& v = block.limitStates[static_cast<size_t>(m.state)].slots;
    const double acceleration = v[kAcceleration];
    v = {};
    v[kAcceleration] = acceleration;
    v[kPgaDemand] = NtcPgaDemand(limitState);

    // The state point's step, within the stored curve. A state at the origin, a curve without
    // force or displacement, or a block without weight has no bilinear system: no capacity.
    const double w = block.activatedWeight;
    const int last = std::min<int>(block.pointCount, kMaxCurvePoints) - 1;
    const int n = std::min<int>(block.statePoints[static_cast<size_t>(m.state)].step, last);
    if (n < 1 || !(w > 0)) return;
    const CurveSummary c = Summarise(block, n);
    if (!(c.fMax > 0)) return;
    const double f07 = 0.7 * c.fMax;
    const double d07 = DisplacementAtForce(block, n, f07);
    if (!(d07 > 0)) return;

    const double tc = site.cornerPeriods[m.site][0][1] * 0.01;
    // Both read off the curve as they are, however small: a floor would put the bilinear
    // system above a curve that never carried that force.
    const double kStar = f07 / d07;
    // Equal areas under the bilinear and the curve up to dmax; a negative root counts as 0.
    const double kd = kStar * c.dMax;
    const double fy = kd - std::sqrt(std::max(kd * kd - 2.0 * kStar * c.area, 0.0));
    if (!(fy > 0) || !std::isfinite(kStar)) return;
    const double tStar = 2.0 * std::numbers::pi * std::sqrt(w / kGravity / kStar);
    const double se = ElasticSpectrum(m.spectrum, DampingFactor(site.dampingPct), tStar);
    const double fe = se * w;
    const double q = fe / fy;
    const double demand = ShortPeriodDemandFactor(q, tc, tStar) * fe / kStar;

    v[kDisplacement07] = d07;
    v[kForce07] = f07;
    v[kStiffness] = kStar;
    v[kEquivalentStiff] = kStar;
    v[kElasticSpectrum] = se;
    const double etaReduced =
        m.reducedByQ ? (q > 0 ? 1.0 / q : 0.0) : site.spectrumFactor[1][0] * 0.01;
    v[kReducedSpectrum] = etaReduced > 0 ? ElasticSpectrum(m.spectrum, etaReduced, tStar) : 0.0;
    v[kDemand] = demand;
    v[kCapacity] = c.dMax;
    v[kCapacityRatio] = demand > 0 ? c.dMax / demand : 0.0;
    v[kPgaFactor] = PgaCapacityBisection(c.dMax, tc, tStar, kStar, fy, se, w);
    v[kPeriod] = tStar;
    v[kYieldForce] = fy;
    v[kYieldDisplacement] = fy / kStar;
    v[kElasticForce] = fe;
    v[kQStar] = q;
    v[kPgaCapacity] = v[kPgaFactor] * v[kPgaDemand];
}

void BilinearSdof(int distribution, int angle, int limitState) {
    if (!risAnalisi) return;
    if (PushoverBlock* b = risAnalisi->Block(distribution, angle)) BilinearSdof(*b, limitState);
}

void EvaluateLimitState(PushoverBlock& block, int state) {
    if (state < 0 || state >= kPushoverStates) return;
    LimitStateRec& r = block.limitStates[static_cast<size_t>(state)];
    r = {};
    const double w = block.activatedWeight;
    r.slots[kAcceleration] =
        w > 0 ? block.statePoints[static_cast<size_t>(state)].baseShear / w : 0.0;
    if (Dm1996InForce()) {
        if (state == 0 || state == 1 || state == 4) Dm96SafetyValues(r, state);
        return;
    }
    for (size_t ls = 0; ls < kMembers.size(); ++ls) {
        if (kMembers[ls].state == state) BilinearSdof(block, static_cast<int>(ls));
    }
}

void cAnalisi::EvaluateLimitState(int d, int state, int k) {
    if (!risAnalisi) return;
    if (PushoverBlock* b = risAnalisi->Block(d, k)) ::EvaluateLimitState(*b, state);
}

const LimitStateRec& LimitStateResult(const PushoverBlock& block, int limitState) {
    if (Dm1996InForce()) return block.limitStates[4];
    if (limitState >= 0 && limitState < 3)
        return block
            .limitStates[static_cast<size_t>(kMembers[static_cast<size_t>(limitState)].state)];
    return block.limitStates[6];
}

double PgaSafetyRatio(const LimitStateRec& rec) {
    const double capacity = rec.slots[kPgaCapacity], demand = rec.slots[kPgaDemand];
    if (!(capacity > 0)) return 0.0;
    if (!(demand > 0)) return std::numeric_limits<double>::infinity();
    return capacity / demand;
}

bool PgaFactorUnbounded(const LimitStateRec& rec) {
    return rec.slots[kPgaFactor] > kPgaFactorCeiling;
}

double ShownPgaCapacity(const LimitStateRec& rec) {
    return PgaFactorUnbounded(rec) ? rec.slots[kPgaDemand] * kPgaFactorCeiling
                                   : rec.slots[kPgaCapacity];
}

bool LimitStatePassed(const LimitStateRec& rec) {
    if (Dm1996InForce()) return Dm96StatePassed(rec, Site().dmSafetyUltimate);
    return PgaSafetyRatio(rec) >= 1.0 && rec.slots[kQStar] <= kQStarLimit;
}

bool Dm96StatePassed(const LimitStateRec& rec, int16_t minimumFactor) {
    return OverDm96Minimum(PgaSafetyRatio(rec), minimumFactor) >= 1.0;
}

double Dm96RequiredFactor(int16_t minimumFactor) {
    const double required = minimumFactor * 0.01;
    return required > 0.0 ? required : 1.0;
}

double Dm96StateDemand(int state) {
    const SeismicSite& site = Site();
    const int16_t minimum = state == 0   ? site.dmSafetyElastic
                            : state == 1 ? site.dmSafetyCracking
                                         : site.dmSafetyUltimate;
    return Dm96RequiredFactor(minimum) * SiteAccelerationFactor(4);
}

double NtcPgaDemand(int limitState) {
    return SiteActionAg(limitState) * Site().regionalReduction * 0.01;
}

double OverDm96Minimum(double ratio, int16_t minimumFactor) {
    return ratio / Dm96RequiredFactor(minimumFactor);
}

void PushoverQStarMaxima(std::array<double, 4>& out) {
    out = {};
    // D.M. 1996 records carry no q*: their maxima stay 0.
    for (const ChosenCase& c : ChosenPushoverCases()) {
        for (size_t ls = 0; ls < kMembers.size(); ++ls) {
            const double q =
                c.block->limitStates[static_cast<size_t>(kMembers[ls].state)].slots[kQStar];
            out[ls] = std::max(out[ls], q);
        }
    }
}

double AlphaUOverAlpha1(const PushoverBlock& block) {
    const double l0 = block.loadFactors[0], l4 = block.loadFactors[4];
    if (!(l0 > 0)) return 0.0;
    return std::min(0.9 * l4 / l0, 2.5);
}

double PushoverBehaviourFactor(const PushoverBlock& block) {
    const SeismicSite& site = Site();
    return AlphaUOverAlpha1(block) * site.regularityFactor * site.overstrengthFactor * 0.01 * 0.01;
}
