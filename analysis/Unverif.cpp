/*
 * Runs the local checks of wall segments once the analysis is done, and reads their results back
 * for display. Each check finds a record's live segment through LiveSegment, evaluates two load
 * variants (index 0 and 1) and stores the worse in the ElementCheckRec: static out-of-plane and
 * in-plane compression and shear, seismic out-of-plane under one of two codes, and foundation
 * pressure. RunStaticLocalChecks and RunSeismicLocalChecks walk every record level by level from
 * the top, refreshing its slenderness and eccentricity first. The utilisation and limit functions
 * later turn stored results into demand and capacity in user units, looking the segment up again
 * so records of a freed model show nothing.
 */
#include "analysis/Unverif.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unrib.h"
#include "analysis/Unseg.h"
#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

// Combination indices passed to GetSegmentSection and its kin, and used to index combinations.
constexpr int kStaticLocal = 0, kStaticFoundation = 1, kSeismicLocal = 2, kSeismicFoundation = 3;
// Safety factor that stands for no limit.
constexpr double kNoLimit = 1000000.0;
constexpr double kInf = std::numeric_limits<double>::infinity();

bool NtcCode() {
    return Ntc2008InForce();
}

// x / d, or 0 when d is 0: a zero normal force gives zero eccentricities.
double Over(double x, double d) {
    return d != 0.0 ? x / d : 0.0;
}

// 6 e / depth, infinite for a section without depth, so that it reads as not checkable.
double EccentricityRatio(double e, double depth) {
    return depth > 0.0 ? 6.0 * e / depth : kInf;
}

// Stress over a positive section, 0 without one.
double Stress(double n, double area) {
    return area > 0.0 ? n / area : 0.0;
}

// Panel strengths in kgf/cm2 and the partial factors of the segment's masonry.
double Strength(const SegmentRec& seg) {
    return SegmentCompressiveStrength(seg) * 0.0001;
}
double ShearStrength(const SegmentRec& seg) {
    return SegmentShearStrength(seg) * 0.0001;
}
double Design(double value, double gamma) {
    return gamma > 0.0 ? value / gamma : 0.0;
}

// Results are read only when analisi exists and the model's state flag at index 6 is set.
bool Analysed() {
    return analisi != nullptr && modelState[6] != 0;
}

// The record's segment when the analysis model holds it, with its stretch loads.
struct Piece {
    SegmentRec* seg = nullptr;
    StretchLoads st;
};
// Without a live segment, seg stays null and st keeps its default.
Piece PieceOf(const ElementCheckRec& rec, int level) {
    Piece p;
    p.seg = LiveSegment(rec, level);
    if (p.seg) SegmentStretchLoads(*p.seg, p.st);
    return p;
}

// The first variant of a pair that cannot be checked, else the one with the larger value;
// variant 1 wins a tie.
int KeptVariant(const std::array<bool, 2>& notCheckable, const std::array<double, 2>& value) {
    if (notCheckable[0]) return 0;
    if (notCheckable[1]) return 1;
    return value[1] >= value[0] ? 1 : 0;
}

// One static out-of-plane section of a variant.
struct SectionResult {
    SectionCheck check{};
    bool notCheckable = false;
};

// Not checkable when lambda exceeds 20 or m = 6e/t passes 2 (e beyond t/3); NaN and the infinite
// ratio of a zero depth fail too, and phi and sigma then stay 0. Example: e 5, t 30 gives m 1, and
// sigma = n / (area·phi).
SectionResult CheckedSection(double n, double e, double t, double lambda, double area, bool capM) {
    SectionResult r;
    r.check.e = e;
    r.check.n = n;
    const double m = EccentricityRatio(e, t);
    if (lambda > 20.0 || !(m <= 2.0)) {
        r.notCheckable = true;
        return r;
    }
    r.check.phi = ReductionFactorPhi(capM ? std::min(m, 2.0) : m, lambda);
    r.check.sigma = Stress(n, area * r.check.phi);
    return r;
}

// End bars split into two layers and vertical bars into three, all at half the thickness.
void ReinforcedLayers(const SegmentRec& seg, std::array<BarLayer, 5>& layers) {
    const SegmentMaterial m = SegmentMaterialOf(seg);
    const double ae = EndBarArea(m.arm);
    const double av = VerticalBarArea(m.arm, seg.length, seg.thickness);
    const double d = 0.5 * seg.thickness;
    layers = {{{ae / 2, d}, {ae / 2, d}, {av / 3, d}, {av / 3, d}, {av / 3, d}}};
}

// Resisting moment of the NTC 2008 out-of-plane check and its neutral axis depth.
struct Resisting {
    double mr, x;
};
// Reinforced masonry (armType > 0, not RC) uses the layered section; RC, and masonry whose rip
// record qualifies by kind and panel layers, use a rectangular block of depth x plus a steel area
// as at strength fs, both 0 otherwise. Example with as 0: l 100, t 30, fd 10, n 6000 give x 6 and
// mr 0.5·10·100·6·24 = 72000.
Resisting ResistingMoment(const SegmentRec& seg, double n, double fd) {
    const double l = seg.length, t = seg.thickness;
    if (!seg.isRc && seg.armType > 0) {
        std::array<BarLayer, 5> layers;
        ReinforcedLayers(seg, layers);
        const double fy = SteelDesignStrength(seg);
        const double x = NeutralAxisDepth(layers, fy, fd, t, l, n);
        return {SectionMoment(layers, fy, fd, t, l, x), x};
    }
    double as = 0.0, fs = 0.0;
    if (seg.isRc) {
        as = l + t > 0.0 ? l * 0.003 * t / (2.0 * (l + t)) : 0.0;
        fs = 2720.0;
    } else {
        const SegmentMaterial m = SegmentMaterialOf(seg);
        const bool plaster =
            m.ripKind == 2 && m.pan && m.pan->layerLeft > 0 && m.pan->layerRight > 0;
        const bool fibres = m.ripKind == 3 && m.pan && m.pan->layerLeft > 0;
        if (m.rip && (plaster || fibres || m.ripKind == 4)) {
            const double spacing = m.rip->spacingH * 0.1;
            as = spacing > 0.0 ? m.rip->ribArea * 0.0001 / spacing : 0.0;
            fs = 0.85 * m.rip->strength * 0.0001;
        }
    }
    if (!(l * fd > 0.0)) return {10.0, kInf}; // no masonry strength: nothing resists
    const double x = (as * fs * l + n) / (l * fd);
    return {0.5 * fd * l * x * (t - x) + 0.5 * t * l * as * fs, x};
}

// The flanges of a foundation strip as seen from its wall: the first side's base and height,
// then the other's, cm.
struct Flanges {
    double b1, h1, b2, h2;
};
// withWall stays true unless the wall record's entry for this segment's trt has dir ≤ 0, which
// swaps the two sides; out-of-range indices keep the default. Dimensions are scaled by 0.1.
Flanges FlangesOf(const SegmentRec& seg, const FndRec& f) {
    bool withWall = true;
    if (const ParRec* r = FindParRec(seg.level, seg.par)) {
        const auto trts = UsedItems(r->trts, r->trtCount);
        const auto entries = UsedItems(r->entries, r->entryCount);
        if (seg.trt >= 0 && static_cast<size_t>(seg.trt) < trts.size()) {
            const int entry = trts[static_cast<size_t>(seg.trt)].entry;
            if (entry >= 0 && static_cast<size_t>(entry) < entries.size())
                withWall = entries[static_cast<size_t>(entry)].dir > 0;
        }
    }
    const Flanges left{f.leftFlangeBase * 0.1, f.leftFlangeHeight * 0.1, f.rightFlangeBase * 0.1,
                       f.rightFlangeHeight * 0.1};
    return withWall ? left : Flanges{left.b2, left.h2, left.b1, left.h1};
}

// The ratio the shear check compares between variants; a shear without strength is infinite.
double ShearRatio(double tau, double fvd) {
    if (fvd > 0.0) return tau / fvd;
    return tau > 0.0 ? kInf : 0.0;
}

// Before f runs, each record's slenderness and ea are refreshed from its live segment, so the
// checks read current values; records without one are skipped but still step the meter. Levels run
// from the top down, and per-level counts are clamped to the records present.
template <class F> void ForEachSegmentRecord(F f) {
    if (!analisi) return;
    const int levels =
        std::min<int>(analisi->levelCount, static_cast<int>(analisi->elementChecks.size()));
    auto segmentsOf = [](int level) {
        return std::clamp<int>(analisi->segmentCounts[static_cast<size_t>(level)], 0,
                               static_cast<int>(analisi->elementChecks[size_t(level)].size()));
    };
    // One range over every level: a range a level, quicker than the meter repaints, would
    // leave the bar empty all through.
    int total = 0;
    for (int level = 0; level < levels; ++level) total += segmentsOf(level);
    StepMeter(-total);
    for (int level = levels - 1; level >= 0; --level) {
        auto& recs = analisi->elementChecks[static_cast<size_t>(level)];
        const int segs = segmentsOf(level);
        for (int k = 0; k < segs; ++k) {
            ElementCheckRec& rec = recs[static_cast<size_t>(k)];
            if (SegmentRec* seg = LiveSegment(rec, level)) {
                rec.slenderness = seg->slenderness;
                rec.ea = HeightEccentricity(seg->height);
                f(rec, *seg);
            }
            StepMeter(1);
        }
    }
}

// The seismic site and code-dependent allowable pressure of the record's foundation type.
const FndRec* FoundationOf(const SegmentRec& seg) {
    return seg.isWallOrBeam ? nullptr : SegmentMaterialOf(seg).fnd;
}

// Total width of the base under a foundation segment, cm.
double FoundationBaseWidth(const SegmentRec& seg, const FndRec& f) {
    const Flanges fl = FlangesOf(seg, f);
    return fl.b1 + fl.b2 + seg.thickness;
}

// A resultant at or past the base's edge leaves no pressed width: the footing cannot stand.
bool ResultantOutsideBase(double e, double b) {
    return !(std::abs(e) < b / 2.0);
}

// The live foundation segment of a record and its foundation type, both null when none.
const FndRec* LiveFoundation(const ElementCheckRec& rec, int level, const SegmentRec*& seg) {
    seg = Analysed() ? LiveSegment(rec, level) : nullptr;
    if (!seg || seg->isShort) return nullptr;
    return FoundationOf(*seg);
}

} // namespace

double ScaleOneFifth(double x) {
    return 0.2 * x;
}

// With r = h/a the factor is 1 up to r 0.5, then 1.5 − r down to 0.5 at r 1, then 1/(1 + r²),
// which meets 0.5 there. Example: h 300, a 400 gives 0.75.
double LateralRestraintFactor(bool braced, double a, double h) {
    // An unbraced wall, or a bracing distance that is no distance, takes no benefit.
    if (!braced || !(a > 0.0)) return 1.0;
    const double r = h / a;
    if (r <= 0.5) return 1.0;
    if (r <= 1.0) return 1.5 - r;
    return 1.0 / (1.0 + r * r);
}

// Bilinear interpolation on a table whose rows step lambda by 5 from 0 to 20 and whose columns
// step m by 0.5 from 0 to 2. Values past the table extrapolate from its last cell and are floored
// at kMinimum. Example: lambda 7.5, m 0.25 lands at the centre of cell (1, 0) and gives the mean
// of 0.97, 0.71, 0.86 and 0.61, which is 0.7875.
double ReductionFactorPhi(double m, double lambda) {
    static constexpr double kTable[5][5] = {
        {1.00, 0.74, 0.59, 0.44, 0.33},   {0.97, 0.71, 0.55, 0.39, 0.27},
        {0.86, 0.61, 0.45, 0.27, 0.16},   {0.69, 0.48, 0.32, 0.17, 0.001},
        {0.53, 0.36, 0.23, 0.001, 0.001},
    };
    constexpr double kMinimum = 0.001;
    if (std::isnan(m) || std::isnan(lambda)) return kMinimum;
    // The first interval holding the value, bounds included; past the table the last one.
    auto cell = [](double v, double step) {
        // A value on a grid line falls in the interval below it (m 0.5 uses column 0); the min
        // keeps huge values from overflowing the int.
        const int i = v <= 0.0 ? 0 : static_cast<int>(std::ceil(std::min(v, 1e6) / step)) - 1;
        return std::clamp(i, 0, 3);
    };
    const int i = cell(lambda, 5.0), j = cell(m, 0.5);
    const double dl = lambda - 5.0 * i, dm = m - 0.5 * j;
    const double v00 = kTable[i][j], v01 = kTable[i][j + 1], v10 = kTable[i + 1][j],
                 v11 = kTable[i + 1][j + 1];
    const double phi = v00 + (v01 - v00) * dm / 0.5 + (v10 - v00) * dl / 5.0 +
                       (v00 + v11 - v10 - v01) * dm * dl / (0.5 * 5.0);
    return std::max(phi, kMinimum);
}

double HeightEccentricity(double h) {
    return 0.005 * h;
}

double ShearStrengthFvk(double sigmaN, double fv0) {
    return 0.4 * sigmaN + fv0;
}

// Off by setting or for ml ≤ 1; beyond that, 3(0.5 − ml/6) falls from 1 at ml 1 to 0.5 at ml 2.
double ResistingLengthFactor(double ml) {
    if (projectSettings.shearPartialisation == 0 || ml <= 1.0) return 1.0;
    return 3.0 * (0.5 - ml / 6.0);
}

// Reinforced segments add their bar areas times a modular ratio n = 2100000/E capped at 100 (100
// when E is not positive). Example: E 50000 gives n 42.
double TransformedArea(const SegmentRec& seg) {
    double a = seg.thickness * seg.length;
    if (seg.armType > 0) {
        const double e = SegmentElasticModulus(seg);
        const double n = e > 0.0 ? std::min(2100000.0 / e, 100.0) : 100.0;
        const ArmRec* arm = SegmentMaterialOf(seg).arm;
        a += n * (EndBarArea(arm) + VerticalBarArea(arm, seg.length, seg.thickness));
    }
    return a;
}

// Only levels below 12; the segment is searched for in the wall named by rec.par.
SegmentRec* LiveSegment(const ElementCheckRec& rec, int level) {
    if (!rec.segment || level < 0 || level >= 12) return nullptr;
    auto& walls = parModelTable[static_cast<size_t>(level)];
    if (rec.par < 0 || static_cast<size_t>(rec.par) >= walls.size()) return nullptr;
    // Compared by address only: a record left over from a freed model matches nothing.
    for (SegmentRec& s : walls[static_cast<size_t>(rec.par)].segments)
        if (&s == rec.segment) return &s;
    return nullptr;
}

// For each variant the end section uses e = |me/n| + ea and is checked only when |n| exceeds 1,
// otherwise keeping only n. The mid section, taken with the top restraint, adds half the end
// eccentricity with ea signed like it. End and mid keep their worse variants separately.
void OutOfPlaneStaticCheck(ElementCheckRec& rec) {
    Piece p = PieceOf(rec, rec.level);
    if (!p.seg || p.seg->isShort) return;
    const SegmentRec& seg = *p.seg;
    const double t = seg.thickness, lambda = rec.slenderness, ea = rec.ea;
    const double area = TransformedArea(seg);
    const bool restrained = SegmentTopRestraint(seg, p.st) > 0;
    std::array<SectionResult, 2> end, mid;
    for (int i = 0; i < 2; ++i) {
        const SegmentSection s = GetSegmentSection(seg, p.st, kStaticLocal, i, true, false);
        const double e1s = Over(s.me, s.n);
        SectionResult& r = end[static_cast<size_t>(i)];
        r.check.n = s.n;
        if (std::abs(s.n) > 1.0)
            r = CheckedSection(s.n, std::abs(e1s) + ea, t, lambda, area, false);
        const SegmentSection h = GetSegmentSection(seg, p.st, kStaticLocal, i, true, restrained);
        const double signedEa = e1s > 0.0 ? ea : -ea;
        const double e2 = std::abs(Over(h.mh, h.n) + (e1s + signedEa) / 2.0);
        mid[static_cast<size_t>(i)] = CheckedSection(h.n, e2, t, lambda, area, true);
    }
    auto keep = [](const std::array<SectionResult, 2>& v, SectionCheck& out, int16_t& flag) {
        const SectionResult& r = v[static_cast<size_t>(KeptVariant(
            {v[0].notCheckable, v[1].notCheckable}, {v[0].check.sigma, v[1].check.sigma}))];
        out = r.check;
        flag = r.notCheckable ? 1 : 0;
    };
    keep(end, rec.outEnd, rec.endNotCheckable);
    keep(mid, rec.outMid, rec.midNotCheckable);
    rec.topRestrained = restrained ? 1 : 0;
}

// The wind shear scales rec.windShear by the combination's qMin or qMax and by the ψ0 of load
// category 7, stored in percent; its moment uses half the effective height for walls and beams and
// a quarter otherwise. Compression and shear may keep different variants: sigma decides the first
// and tau/fvd the second.
void InPlaneStaticCheck(ElementCheckRec& rec) {
    Piece p = PieceOf(rec, rec.level);
    if (!p.seg || p.seg->isShort) return;
    const SegmentRec& seg = *p.seg;
    const double t = seg.thickness, l = seg.length, lambda = rec.slenderness;
    const double area = TransformedArea(seg);
    const double lever = seg.isWallOrBeam ? seg.effHeight / 2.0 : seg.effHeight / 4.0;
    const CombinationRec& comb = combinations[kStaticLocal];
    const double psiWind = loadCategories[7].psi0 * 0.01;
    const double fv0 = ShearStrength(seg), gammaS = SegmentStaticFactor(seg);
    struct Variant {
        double n, et, el, sigma, phiT, phiL, v, tau, fvd, beta;
        bool notCheckable;
    };
    std::array<Variant, 2> v{};
    for (int i = 0; i < 2; ++i) {
        Variant& r = v[static_cast<size_t>(i)];
        r.v = psiWind * (i == 0 ? comb.qMin : comb.qMax) * rec.windShear;
        const double mw = r.v * lever;
        const SegmentSection s = GetSegmentSection(seg, p.st, kStaticLocal, i, true, false);
        r.n = s.n;
        r.et = std::abs(Over(s.me, s.n));
        r.el = std::abs(Over(mw, s.n));
        const double ml = EccentricityRatio(r.el, l);
        r.phiT = ReductionFactorPhi(EccentricityRatio(r.et, t), lambda);
        // phiT is already set, so a variant that cannot be checked still reports it; its sigma,
        // tau and fvd stay 0.
        if (lambda > 20.0 || !(ml <= 2.0)) {
            r.notCheckable = true;
            continue;
        }
        r.phiL = ReductionFactorPhi(ml, 0.0);
        r.sigma = Stress(s.n, area * r.phiT * r.phiL);
        r.beta = ResistingLengthFactor(std::abs(ml));
        r.tau = Stress(std::abs(r.v), area * r.beta);
        r.fvd = Design(ShearStrengthFvk(Stress(s.n, area), fv0), gammaS);
    }
    const std::array<bool, 2> flags{v[0].notCheckable, v[1].notCheckable};
    const Variant& b = v[static_cast<size_t>(KeptVariant(flags, {v[0].sigma, v[1].sigma}))];
    rec.inPlaneN = b.n;
    rec.et = b.et;
    rec.el = b.el;
    rec.inPlaneSigma = b.sigma;
    rec.phiT = b.phiT;
    rec.phiL = b.phiL;
    rec.inPlaneNotCheckable = b.notCheckable ? 1 : 0;
    const Variant& s = v[static_cast<size_t>(
        KeptVariant(flags, {ShearRatio(v[0].tau, v[0].fvd), ShearRatio(v[1].tau, v[1].fvd)}))];
    rec.shearV = s.v;
    rec.tau = s.tau;
    rec.fvd = s.fvd;
    rec.beta = s.beta;
}

// Per variant, e adds the seismic and static eccentricities, and the edge stresses are (1 ∓ 6e/t)
// times the mean. The factor is 100 when the seismic eccentricity is not positive; it is 0 when
// the mean stress is outside [ftk, fk] (ftk is negative, a tension limit), is 0, or the ratio is
// infinite; otherwise it is the nearer margin over the mean over the ratio. Example: fk 20, ftk
// −2, mean 5, ratio 0.5 give min(7, 15)/5/0.5 = 2.8.
void OutOfPlaneSeismicCheckOld(ElementCheckRec& rec) {
    Piece p = PieceOf(rec, rec.level);
    if (!p.seg) return;
    if (p.seg->isShort) {
        rec.oldFss = {1.0, 1.0};
        return;
    }
    const SegmentRec& seg = *p.seg;
    const double t = seg.thickness, area = TransformedArea(seg);
    const double gammaE = SegmentSeismicFactor(seg);
    const double fk = Design(Strength(seg), gammaE), ftk = -Design(ShearStrength(seg), gammaE);
    for (size_t i = 0; i < 2; ++i) {
        const int variant = static_cast<int>(i);
        const OutOfPlaneMoment mq = OutOfPlaneSeismicMoment(seg, p.st, kSeismicLocal, variant);
        const SegmentSection s =
            GetSegmentSection(seg, p.st, kSeismicLocal, variant, true, mq.section == 1);
        const double eE = Over(mq.m, s.n), eS = Over(s.mh, s.n);
        const double e = eE + eS;
        const double m = t > 0.0 ? 6.0 * e / t : 0.0;
        const double sm = Stress(s.n, area);
        rec.oldE[i] = e;
        rec.oldN[i] = s.n;
        rec.oldSigma0[i] = (1.0 - m) * sm;
        rec.oldSigma1[i] = (1.0 + m) * sm;
        rec.oldSection[i] = static_cast<int16_t>(mq.section);
        double fss = 100.0;
        if (eE > 0.0) {
            const double bending = EccentricityRatio(eE, t);
            if (sm > fk || sm < ftk || sm == 0.0 || !(bending < kInf))
                fss = 0.0;
            else
                fss = std::min(std::abs(sm - ftk), std::abs(fk - sm)) / sm / bending;
        }
        rec.oldFss[i] = fss;
    }
}

// The variant with the lower fs is kept, variant 1 on a tie. mr is floored at 10, and set to 10
// when the neutral axis falls past the thickness or the moment is not finite. The final factor is
// the reserve (mr − ms)/mq: 0 when x > t or ms exceeds mr, 100 when mq is 10 or less. Example: mr
// 50000, ms 20000, mq 15000 give 2.
void OutOfPlaneSeismicCheck(ElementCheckRec& rec) {
    Piece p = PieceOf(rec, rec.level);
    if (!p.seg) return;
    if (p.seg->isShort) {
        rec.ntcFss = 1.0;
        return;
    }
    const SegmentRec& seg = *p.seg;
    const double t = seg.thickness;
    const double fd = 0.85 * Design(Strength(seg), SegmentSeismicFactor(seg));
    struct Variant {
        double n, ms, mq, mr, x, fs;
        int section;
    };
    std::array<Variant, 2> v{};
    for (int i = 0; i < 2; ++i) {
        Variant& r = v[static_cast<size_t>(i)];
        const OutOfPlaneMoment mq = OutOfPlaneSeismicMoment(seg, p.st, kSeismicLocal, i);
        const SegmentSection s =
            GetSegmentSection(seg, p.st, kSeismicLocal, i, true, mq.section == 1);
        r.n = s.n;
        r.ms = std::abs(s.me + s.mh);
        r.mq = mq.m;
        r.section = mq.section;
        const Resisting res = ResistingMoment(seg, s.n, fd);
        r.x = res.x;
        r.mr = r.x > t || !std::isfinite(res.mr) ? 10.0 : std::max(res.mr, 10.0);
        const double demand = r.ms + r.mq;
        r.fs = demand > 1e-6 ? r.mr / demand : 100.0;
    }
    const Variant& b = v[0].fs < v[1].fs ? v[0] : v[1];
    rec.ntcN = b.n;
    rec.ntcMs = b.ms;
    rec.ntcMq = b.mq;
    rec.ntcMr = b.mr;
    rec.ntcSection = static_cast<int16_t>(b.section);
    if (b.x > t || b.ms > b.mr)
        rec.ntcFss = 0.0;
    else
        rec.ntcFss = b.mq > 10.0 ? (b.mr - b.ms) / b.mq : 100.0;
}

// mode 3 is the seismic check and anything else static. Moments are taken about the base's centre:
// xc is the wall centre's offset from it, each flange weight acts at its own centre, and the lean
// layer spans the whole base. The moment comes from the loads fetched with the last flag false,
// and the normal force from those fetched with it true.
void FoundationPressureCheck(ElementCheckRec& rec, int mode) {
    Piece p = PieceOf(rec, rec.level);
    if (!p.seg || p.seg->isShort) return;
    const SegmentRec& seg = *p.seg;
    const FndRec* f = FoundationOf(seg);
    if (!f) return;
    const bool seismic = mode == 3;
    const double qlim = FndAllowablePressure(*f, mode);
    const double t = seg.thickness, l = seg.length;
    const Flanges fl = FlangesOf(seg, *f);
    const double b = FoundationBaseWidth(seg, *f);
    const double xc = t / 2.0 + fl.b1 - b / 2.0;
    const double wl = f->leanHeight * 0.1 * l * b * f->leanUnitWeight * 1e-6;
    const MurRec* flangeMur = murTable.at(f->flangeMur);
    const double gamma = flangeMur ? flangeMur->unitWeight * 1e-6 : 0.0;
    const double wf1 = gamma * l * fl.b1 * fl.h1, wf2 = gamma * l * fl.b2 * fl.h2;
    const double flangeMoment =
        (-t / 2.0 - fl.b1 / 2.0 + xc) * wf1 + (xc + t / 2.0 + fl.b2 / 2.0) * wf2;
    const int comb = seismic ? kSeismicFoundation : kStaticFoundation;
    std::array<FoundationPressure, 2> v{};
    for (int i = 0; i < 2; ++i) {
        FoundationPressure& r = v[static_cast<size_t>(i)];
        const FoundationLoads without = SegmentFoundationLoads(seg, p.st, comb, i, false);
        const FoundationLoads with = SegmentFoundationLoads(seg, p.st, comb, i, true);
        const double m = without.n * xc + without.m + flangeMoment;
        r.n = with.n + wf1 + wf2 + wl;
        // A variant with no positive load or no base keeps zero pressures and e.
        if (!(r.n > 0.0) || !(b > 0.0) || !(l > 0.0)) continue;
        r.e = m / r.n;
        // Outside the base no pressure balances the load: both edges stay 0 and the readers
        // report the footing as failed from e.
        if (ResultantOutsideBase(r.e, b)) continue;
        // Within the middle third the pressure is linear. Example: n 12000, b 100, l 100, e 10
        // give mean 1.2, sigma1 0.48 and sigma2 1.92. Beyond it, e 25 gives a peak of
        // 12000/(1.5·25·100) = 3.2 on the side e points to.
        if (std::abs(r.e) <= b / 6.0) {
            const double mean = r.n / (b * l);
            r.sigma1 = (1.0 - 6.0 * r.e / b) * mean;
            r.sigma2 = (1.0 + 6.0 * r.e / b) * mean;
        } else {
            // Only the part of the base within 3 (B/2 - |e|) of the loaded edge is pressed.
            const double peak = r.n / (1.5 * (b / 2.0 - std::abs(r.e)) * l);
            (r.e >= 0.0 ? r.sigma2 : r.sigma1) = peak;
        }
    }
    auto peak = [](const FoundationPressure& r) { return std::max(r.sigma1, r.sigma2); };
    // A variant whose resultant leaves the base is the worst, its pressure unbounded.
    auto worst = [&](const FoundationPressure& r) {
        return r.n > 0.0 && ResultantOutsideBase(r.e, b) ? kInf : peak(r);
    };
    // The worse variant is kept, variant 1 on a tie.
    const FoundationPressure& kept = v[static_cast<size_t>(worst(v[1]) >= worst(v[0]) ? 1 : 0)];
    (seismic ? rec.seismicFnd : rec.staticFnd) = kept;
    rec.fndMarker = kNoLimit;
    if (!seismic) return;
    // The safety factor compares the allowable pressure with the pressure less its seismic axial
    // part ds. It is 0 if what is left already exceeds qlim, as it does for a resultant outside
    // the base; otherwise it is the margin over ds. Example: qlim 3, worst 2.5, ds 0.5 give (3 −
    // 2)/0.5 = 2.
    const double ds = l * b > 0.0 ? seg.seismicAxial / (l * b) : 0.0;
    const double d = worst(kept) - ds;
    if (d > qlim)
        rec.fndSafety = 0.0;
    else
        rec.fndSafety = ds > 0.0 ? (qlim - d) / ds : kNoLimit;
}

// The meter caption comes from the string table; every record gets both static checks, and
// foundation segments also get the static pressure check.
void RunStaticLocalChecks() {
    ShowMeter(LoadStr(40000));
    ForEachSegmentRecord([](ElementCheckRec& rec, const SegmentRec& seg) {
        OutOfPlaneStaticCheck(rec);
        InPlaneStaticCheck(rec);
        if (!seg.isWallOrBeam) FoundationPressureCheck(rec, 1);
    });
}

void RunSeismicLocalChecks() {
    ShowMeter(LoadStr(40001));
    // Seismic axial forces are computed once, before any record is checked.
    if (analisi) analisi->SeismicAxialForces();
    ForEachSegmentRecord([](ElementCheckRec& rec, const SegmentRec& seg) {
        if (Dm1996InForce())
            OutOfPlaneSeismicCheckOld(rec);
        else
            OutOfPlaneSeismicCheck(rec);
        if (!seg.isWallOrBeam) FoundationPressureCheck(rec, 3);
    });
}

// c and d default to 1 and 0, so a record with nothing to show reads as zero use. Eccentricity
// limits are a third of the thickness or of the length. c is floored at 1e-12 so that d/c stays
// finite.
void ElementUtilisation(const ElementCheckRec& rec, int kind, int level, double& c, double& d) {
    c = 1.0;
    d = 0.0;
    const SegmentRec* seg = Analysed() ? LiveSegment(rec, level) : nullptr;
    if (!seg || seg->isShort) return;
    auto stress = [&](double demand, double capacity) {
        d = KgfPerCm2ToUserStress(demand);
        c = KgfPerCm2ToUserStress(capacity);
    };
    auto length = [&](double demand, double capacity) {
        d = CmToUserLengthCm(demand);
        c = CmToUserLengthCm(capacity);
    };
    const double f = Strength(*seg), fv0 = ShearStrength(*seg);
    switch (kind) {
    case ckSlenderness:
        d = rec.slenderness;
        c = MaxSlenderness(*seg);
        break;
    case ckOutOfPlaneEccentricity:
        length(std::max(std::abs(rec.outEnd.e), std::abs(rec.outMid.e)), 0.3333 * seg->thickness);
        break;
    case ckInPlaneEccentricity:
        length(std::abs(rec.el), 0.3333 * seg->length);
        break;
    case ckShear:
        stress(std::abs(rec.tau), rec.fvd);
        break;
    case ckOutOfPlaneCompression:
    case ckInPlaneCompression: {
        // A section that cannot be checked reads -1 over 1, which the summary counts as failed.
        const bool out = kind == ckOutOfPlaneCompression;
        if (out ? rec.endNotCheckable || rec.midNotCheckable : rec.inPlaneNotCheckable != 0) {
            d = -1.0;
            break;
        }
        const double sigma = out ? std::max(std::abs(rec.outEnd.sigma), std::abs(rec.outMid.sigma))
                                 : std::abs(rec.inPlaneSigma);
        stress(sigma, Design(f, SegmentStaticFactor(*seg)));
        break;
    }
    case ckSeismicOutOfPlane:
        if (NtcCode()) {
            d = KgfCmToUserMoment(rec.ntcMs + rec.ntcMq);
            c = KgfCmToUserMoment(rec.ntcMr);
        } else {
            const double gammaE = SegmentSeismicFactor(*seg);
            const double ft = Design(fv0, gammaE), fk = Design(f, gammaE);
            const double s0 = std::min(rec.oldSigma0[0], rec.oldSigma0[1]);
            const double s1 = std::max(rec.oldSigma1[0], rec.oldSigma1[1]);
            // Under the older code the tension edge governs only when it is in tension and its
            // ratio to its limit exceeds the compressed edge's.
            const bool tension = s0 < 0.0 && ShearRatio(std::abs(s0), ft) > ShearRatio(s1, fk);
            if (tension)
                stress(std::abs(s0), ft);
            else
                stress(std::abs(s1), fk);
        }
        break;
    case ckStaticFoundation:
    case ckSeismicFoundation: {
        const bool seismic = kind == ckSeismicFoundation;
        const FndRec* fnd = FoundationOf(*seg);
        if (!fnd || (seismic && SeismicZone() == 0)) break;
        // A resultant outside the base reads as a section that cannot be checked.
        if (FoundationResultantOutside(rec, kind)) {
            d = -1.0;
            break;
        }
        const FoundationPressure& fp = seismic ? rec.seismicFnd : rec.staticFnd;
        stress(std::max(fp.sigma1, fp.sigma2), FndAllowablePressure(*fnd, seismic ? 3 : 1));
        break;
    }
    case ckStaticOverturning:
    case ckSeismicOverturning: {
        const RibRec* rib = ribTable.at(SectionOfElement(rec));
        // Overturning reads the section's stored moments at this level, row 1 for seismic and row
        // 0 for static.
        if (!rib || level >= 12 || (kind == ckSeismicOverturning && !SeismicOverturningChecked()))
            break;
        const size_t r = kind == ckSeismicOverturning ? 1 : 0;
        d = KgfCmToUserMoment(rib->mrib[r][static_cast<size_t>(level)]);
        c = KgfCmToUserMoment(rib->msta[r][static_cast<size_t>(level)]);
        break;
    }
    default:
        break;
    }
    c = std::max(c, 1e-12);
}

// Overturning also needs the element to belong to a section.
bool ElementCheckMade(const ElementCheckRec& rec, int kind) {
    if (!CheckMade(kind)) return false;
    if (kind == ckSeismicOverturning && !SeismicOverturningChecked()) return false;
    return (kind != ckStaticOverturning && kind != ckSeismicOverturning) ||
           SectionOfElement(rec) >= 0;
}

double ElementCheckLimit(const ElementCheckRec& rec, int kind) {
    // Spandrels, records of a freed model and segments too short to be checked carry no
    // seismic checks (the short ones hold a placeholder factor of 1).
    const SegmentRec* seg = Analysed() ? LiveSegment(rec, rec.level) : nullptr;
    if (!seg || seg->isShort) return kNoLimit;
    if (kind == ckSeismicOutOfPlane)
        return NtcCode() ? rec.ntcFss : std::min(rec.oldFss[0], rec.oldFss[1]);
    if (kind == ckSeismicFoundation && FoundationOf(*seg)) return FoundationSafetyFactor(rec);
    return kNoLimit;
}

// Read from the stored e, which stays 0 for a variant without positive load, so such a variant
// never counts as outside.
bool FoundationResultantOutside(const ElementCheckRec& rec, int kind) {
    if (kind != ckStaticFoundation && kind != ckSeismicFoundation) return false;
    const SegmentRec* seg = nullptr;
    const FndRec* fnd = LiveFoundation(rec, rec.level, seg);
    if (!fnd) return false;
    const FoundationPressure& fp = kind == ckSeismicFoundation ? rec.seismicFnd : rec.staticFnd;
    return fp.n > 0.0 && ResultantOutsideBase(fp.e, FoundationBaseWidth(*seg, *fnd));
}

double FoundationSafetyFactor(const ElementCheckRec& rec) {
    // Read from e, so that the results of a release that let such a footing pass say so too.
    return FoundationResultantOutside(rec, ckSeismicFoundation) ? 0.0 : rec.fndSafety;
}

// Returns false only for a footing whose resultant is outside its base, whose pressures then stay
// 0; c is the allowable pressure in user units.
bool FndUtilisation(const ElementCheckRec& rec, int kind, double& c, double& sigma2,
                    double& sigma1) {
    c = 1.0;
    sigma1 = sigma2 = 0.0;
    const SegmentRec* seg = Analysed() ? LiveSegment(rec, rec.level) : nullptr;
    const FndRec* fnd = seg ? FoundationOf(*seg) : nullptr;
    bool pressures = true;
    if (fnd && (kind == ckStaticFoundation || kind == ckSeismicFoundation)) {
        const bool seismic = kind == ckSeismicFoundation;
        const FoundationPressure& fp = seismic ? rec.seismicFnd : rec.staticFnd;
        c = KgfPerCm2ToUserStress(FndAllowablePressure(*fnd, seismic ? 3 : 1));
        // An older release kept the negative pressures of such a footing: none is given.
        pressures = !FoundationResultantOutside(rec, kind);
        if (pressures) {
            sigma1 = KgfPerCm2ToUserStress(fp.sigma1);
            sigma2 = KgfPerCm2ToUserStress(fp.sigma2);
        }
    }
    c = std::max(c, 1e-12);
    return pressures;
}

// Reads the pushover results of the current level for the case's distribution and limit state,
// clamped to 0..3. d is positive when the state byte is nonzero and negative otherwise. Only the
// in-plane ratio is used unless transverse participation is set or the segment is RC.
void PushoverUtilisation(int element, double& d, double& c, bool& exceeded) {
    c = 1.0;
    d = 0.0;
    exceeded = false;
    if (!Analysed() || !risAnalisi || SeismicZone() == 0) return;
    const int level = currentLiv;
    if (element < 0 || element >= analisi->ElementCheckCount(level)) return;
    const ElementCheckRec& rec =
        analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(element)];
    const SegmentRec* seg = LiveSegment(rec, level);
    const int dist = PushoverCaseDistribution(), ls = std::clamp(PushoverCaseLimitState(), 0, 3);
    const bool both = projectSettings.transverseParticipation > 0 || (seg && seg->isRc);
    // The element's value at one angle with its state byte; the limit state's capacity ratio.
    struct AtAngle {
        double value, ratio;
        bool shear;
        bool valid;
    };
    auto at = [&](int k) {
        AtAngle a{0, 0, false, false};
        const ElementResultRec* er = risAnalisi->ElementResult(dist, k, level, element);
        const PushoverBlock* b = risAnalisi->Block(dist, k);
        if (!er || !b) return a;
        const size_t i = static_cast<size_t>(ls);
        a.value =
            both ? std::max(er->ratioInPlane[i], er->ratioOutOfPlane[i]) : er->ratioInPlane[i];
        a.shear = er->segmentModes[i] != 0;
        a.ratio = LimitStateResult(*b, ls).slots[LimitSlot::kCapacityRatio];
        a.valid = true;
        return a;
    };
    if (!showEnvelope) {
        const AtAngle a = at(PushoverCaseAngle());
        if (!a.valid) return;
        d = a.shear ? a.value : -a.value;
        // Exceeded only where the limit state's capacity ratio is below 1 and the value passes c,
        // which is 1.
        exceeded = a.ratio < 1.0 && a.value > c;
        return;
    }
    // An angle whose ratio is at most 1 and whose value beats maxA updates maxA; every other valid
    // angle feeds maxB and sets shearB. Only maxA can mark the element exceeded, and its state
    // chooses the sign unless maxA is 0.
    double maxA = 0.0, maxB = 0.0;
    bool shearA = false, shearB = false;
    for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
        const AtAngle a = at(k);
        if (!a.valid) continue;
        if (a.ratio <= 1.0 && a.value > maxA) {
            maxA = a.value;
            shearA = a.shear;
        } else {
            maxB = std::max(maxB, a.value);
            shearB = a.shear;
        }
    }
    d = std::max(maxA, maxB);
    const bool shear = maxA > 0.0 ? shearA : shearB;
    exceeded = maxA > 0.0 && maxA > c;
    if (!shear) d = -d;
}

// Finds the record's index by address on the current level; a record not found there gives -1,
// which reads as no result.
void PushoverUtilisation(const ElementCheckRec& rec, double& d, double& c, bool& exceeded) {
    int element = -1;
    if (analisi) {
        const int n = analisi->ElementCheckCount(currentLiv);
        for (int e = 0; e < n && element < 0; ++e)
            if (&analisi->elementChecks[static_cast<size_t>(currentLiv)][static_cast<size_t>(e)] ==
                &rec)
                element = e;
    }
    PushoverUtilisation(element, d, c, exceeded);
}

// Returns a 1-based index, or 0 when the element has no record or the model is not analysed.
int FindElementCheck(int level, int par, int trt) {
    if (!Analysed()) return 0;
    const int n = analisi->ElementCheckCount(level);
    for (int k = 0; k < n; ++k) {
        const ElementCheckRec& r =
            analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k)];
        if (r.par == par && r.trt == trt) return k + 1;
    }
    return 0;
}

namespace {

// Calls f(k) for the 0-based record of every foundation segment of a level, in order.
template <class F> void ForFoundationElements(int level, F f) {
    if (!Analysed() || level < 0 || level >= 12) return;
    // Only records within both the record count and the segment count of the level are visited.
    const int n = std::min<int>(analisi->ElementCheckCount(level),
                                analisi->segmentCounts[static_cast<size_t>(level)]);
    for (int k = 0; k < n; ++k) {
        const ElementCheckRec& r =
            analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k)];
        const SegmentRec* seg = LiveSegment(r, level);
        if (seg && !seg->isWallOrBeam) f(k);
    }
}

} // namespace

// The list grows as needed but never shrinks, so entries past the returned count keep older
// values.
int ListFoundationElements() {
    int count = 0;
    ForFoundationElements(currentLiv, [&count](int k) {
        if (static_cast<size_t>(count) >= elementIndexList.size())
            elementIndexList.resize(static_cast<size_t>(count) + 1);
        elementIndexList[static_cast<size_t>(count++)] = k;
    });
    return count;
}

// The first level, among at most 12, that has a foundation segment; -1 when none has.
int FoundationResultLevel() {
    for (int level = 0; level < std::clamp<int>(modelCounts.livCount, 0, 12); ++level) {
        int count = 0;
        ForFoundationElements(level, [&count](int) { ++count; });
        if (count > 0) return level;
    }
    return -1;
}
