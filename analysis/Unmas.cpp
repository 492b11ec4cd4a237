/*
 * Computes the mechanical side of the masonry segments: their materials, strengths, ultimate
 * moments, pushover spring strengths, displacement limits and soil stiffness. SegmentMaterialOf
 * resolves a segment's panel and the masonry, foundation, strengthening and reinforcement records
 * it points to, and nearly every other function starts from that lookup. SegmentPushoverUpdate
 * combines the shear capacities with the ultimate moments and the stiffness terms into the spring
 * strengths f1Max and f2Max and the failure mode. The displacement limits are then derived from
 * f1Max, f2Max, k1, k2 and failureMode, so they reflect the latest pushover update and any soil
 * stiffness added by AddSoilStiffness.
 */
#include "analysis/Unmas.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numbers>

#include "analysis/Unmdl.h"
#include "analysis/Unseg.h"
#include "model/Ueedf.h"

namespace {

constexpr double kNoLimit = 1e10; // the displacement limit of a spring that carries nothing

// Chooses between the NTC 2008 branches and the D.M. 1996 branches in the factors, capacities and
// limits below.
bool NtcCode() {
    return Ntc2008InForce();
}

// x / d, or 0 when the divisor is not positive: the guarded divisions of the mechanics, where
// a vanishing area, stiffness or strength means the segment carries nothing.
double Ratio(double x, double d) {
    return d > 0.0 ? x / d : 0.0;
}

// trunc(x) as a count: 0 below zero (or for a damaged value), bounded above.
int Count(double x) {
    // A NaN fails the test and gives 0; for example 3.7 gives 3 and -2 gives 0.
    return x > 0.0 ? static_cast<int>(std::min(std::trunc(x), 1e6)) : 0;
}

double BarArea(int16_t diameterMm) {
    // Area of one bar in cm2 from its diameter in mm, pi d2 / 4 / 100; a 10 mm bar gives about
    // 0.785.
    return std::numbers::pi * diameterMm * diameterMm * 0.0025;
}

// Steel of a section smeared along it (reinforced concrete, strengthening): steel per unit
// length rho and its strength fy.
struct SmearedSteel {
    double rho, fy;
};

// In plane: depth L, width t, tension steel over the part of L beyond the neutral axis.
double MomentWithSteelInPlane(double n, double fd, double l, double t, const SmearedSteel& s) {
    const double den = fd * t + s.fy * s.rho;
    if (den <= 0.0) return 0.0;
    // Equilibrium fd t x + fy rho x = n + fy rho L: the compressed depth x balances the axial
    // force plus the steel in tension over L - x.
    const double x = (n + s.fy * s.rho * l) / den;
    // The compression block and the steel resultant are both taken about mid-depth; if x grows
    // past L the result turns negative and UltimateMoment raises it to 1.
    return fd * t * x * (l - x) / 2.0 + s.fy * s.rho * (l - x) * x / 2.0;
}

// Out of plane, the program's own section model: depth t, width L.
double MomentWithSteelOutOfPlane(double n, double fd, double l, double t, const SmearedSteel& s) {
    const double den = fd * l + s.fy * s.rho;
    if (den <= 0.0) return 0.0;
    // Neutral axis from n + fd rho t = (fd L + fy rho) x; the steel term of the moment does not
    // depend on x.
    const double x = (n + fd * s.rho * t) / den;
    return fd * l * x * (t - x) / 2.0 + s.fy * s.rho * l * t / 2.0;
}

double UnreinforcedMoment(double n, double fd, double depth, double width) {
    if (fd <= 0.0 || width <= 0.0) return 0.0;
    // Stress-block depth for the axial force; for n = 3000, fd = 10, width = 30 this gives x = 10,
    // and a depth of 100 gives 3000 * 90 / 2 = 135000.
    const double x = n / (fd * width);
    return fd * width * x * (depth - x) / 2.0;
}

double UltimateMoment(const SegmentRec& seg, double n, bool outOfPlane) {
    const SegmentMaterial m = SegmentMaterialOf(seg);
    const double l = seg.length, t = seg.thickness;
    // Design strength, 0 when the pushover factor is not positive, which makes every branch below
    // give at most the floor of 1.
    const double fd =
        0.85 * Ratio(SegmentCompressiveStrength(seg) * 0.0001, SegmentPushoverFactor(seg));
    const double depth = outOfPlane ? t : l, width = outOfPlane ? l : t;
    auto smeared = outOfPlane ? MomentWithSteelOutOfPlane : MomentWithSteelInPlane;

    double mu;
    if (seg.isRc) {
        // Reinforced concrete uses a fixed smeared steel ratio that grows with the width, and a
        // fixed steel strength.
        mu = smeared(n, fd, l, t, {0.003 * width, 2720.0});
    } else if (seg.armType > 0) {
        const double ae = EndBarArea(m.arm), av = VerticalBarArea(m.arm, l, t);
        std::array<BarLayer, 5> layers;
        // Out of plane every layer sits at mid-thickness, where SectionMoment gives it no lever
        // arm; the layers still shift the neutral axis.
        if (outOfPlane) {
            layers = {{{ae / 2, 0.5 * t},
                       {ae / 2, 0.5 * t},
                       {av / 3, 0.5 * t},
                       {av / 3, 0.5 * t},
                       {av / 3, 0.5 * t}}};
        } else {
            // In plane the end bars sit at 5 % and 95 % of L and the vertical bars at its quarter
            // points.
            layers = {{{ae / 2, 0.05 * l},
                       {ae / 2, 0.95 * l},
                       {av / 3, 0.25 * l},
                       {av / 3, 0.5 * l},
                       {av / 3, 0.75 * l}}};
        }
        const double fy = SteelDesignStrength(m.arm);
        const double x = NeutralAxisDepth(layers, fy, fd, depth, width, n);
        mu = SectionMoment(layers, fy, fd, depth, width, x);
    } else if (m.rip && m.ripKind >= 2 && m.ripKind <= 4) {
        const RipRec& r = *m.rip;
        // In plane both faces of the strengthening count, out of plane only one.
        const double faces = outOfPlane ? 1.0 : 2.0;
        SmearedSteel s{Ratio(r.ribArea * faces * 0.0001, r.spacingH * 0.1),
                       r.strength * 0.0001 * 0.85};
        const bool oneFacePlaster = m.pan->layerLeft == 0 || m.pan->layerRight == 0;
        if (!outOfPlane) {
            if (m.ripKind == 2 && oneFacePlaster) s.rho *= 0.5;
        } else if (m.ripKind != 4) {
            s.fy = r.strength * 0.0001;
            if ((m.ripKind == 2 && oneFacePlaster) || (m.ripKind == 3 && m.pan->layerLeft == 0))
                s.rho = 0.0;
        }
        mu = smeared(n, fd, l, t, s);
    } else {
        mu = UnreinforcedMoment(n, fd, depth, width);
    }
    // The floor keeps the moment at least 1 when a zero strength or an oversized axial force makes
    // it zero or negative.
    return std::max(mu, 1.0);
}

// Stress of a bar at depth d for neutral axis x: linear up to a strain of 1 %, tension only.
double BarStress(double d, double x, double fy) {
    if (x <= 0.0) return 0.0;
    // Strain grows linearly from the neutral axis with 0.0035 at the compressed edge; d = 50 and x
    // = 20 give 0.00525, so the stress is 0.525 fy.
    const double eps = (d - x) * 0.0035 / x;
    if (!(eps > 0.0)) return 0.0;
    return eps < 0.01 ? fy * eps * 100.0 : fy;
}

// The D.M. 1996 ductilities of the panel's masonry, with the added leaf or the strengthening.
struct Ductility {
    double crack, ult; // ratios to the elastic-limit displacement
};

// Without a masonry record both ductilities stay 0; the stored values are percentages, hence the
// factors of 0.01.
Ductility PanelDuctility(const SegmentMaterial& m) {
    Ductility d{0.0, 0.0};
    if (!m.mur) return d;
    d = {m.mur->ductCrackOld * 0.01, m.mur->ductUltOld * 0.01};
    if (m.ripKind == 1 && m.pan && m.rip) {
        const MurRec* leaf = murTable.at(m.rip->material);
        const double core = m.pan->coreThick, layers = m.pan->layerLeft + m.pan->layerRight;
        const double total = m.pan->totalThick;
        if (leaf && total > 0.0) {
            // With an added leaf, the core and the leaf are weighted by thickness: core 30 at 150
            // and layers 10 at 200 over 40 give 1.625.
            d.crack = (m.mur->ductCrackOld * core + leaf->ductCrackOld * layers) / total * 0.01;
            d.ult = (m.mur->ductUltOld * core + leaf->ductUltOld * layers) / total * 0.01;
        }
    } else if (m.ripKind >= 2 && m.ripKind <= 4) {
        // Strengthening kinds 2 to 4 raise the ductilities to at least 1.5 and 2.0.
        d.crack = std::max(d.crack, 1.5);
        d.ult = std::max(d.ult, 2.0);
    }
    return d;
}

// One of the panel's own mechanical values, 0 without a panel.
int32_t PanValue(const SegmentRec& seg, int32_t PanRec::*field) {
    const PanRec* p = SegmentMaterialOf(seg).pan;
    // Reads the field through a member pointer, so each strength accessor below is the same lookup
    // on a different field.
    return p ? p->*field : 0;
}

} // namespace

SegmentMaterial SegmentMaterialOf(const SegmentRec& seg) {
    SegmentMaterial m;
    // A level outside 0 to 11 or a missing panel returns the record with nothing resolved.
    if (seg.level < 0 || seg.level >= 12) return m;
    m.pan = panTables[static_cast<size_t>(seg.level)].at(seg.pan);
    if (!m.pan) return m;
    // Only panels of kind 0 have a foundation record, and only kinds 0 and 1 a masonry record.
    if (m.pan->kind == 0) m.fnd = fndTable.at(m.pan->type);
    if (m.pan->kind == 0 || m.pan->kind == 1) m.mur = murTable.at(PanMurIndex(m.pan));
    m.rip = ripTable.at(m.pan->ripType);
    m.ripKind = m.rip ? m.rip->ripKind : 0;
    if (seg.armType > 0) m.arm = armTable.at(seg.armType);
    return m;
}

int32_t SegmentCompressiveStrength(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownF);
}
int32_t SegmentShearStrength(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownFv);
}
int32_t SegmentBlockStrength(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownFbo);
}
int32_t SegmentUnitWeight(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownWeight);
}
double SegmentElasticModulus(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownE) * 0.01;
}
double SegmentShearModulus(const SegmentRec& seg) {
    return PanValue(seg, &PanRec::ownG) * 0.01;
}

double SegmentFriction(const SegmentRec& seg) {
    const MurRec* m = SegmentMaterialOf(seg).mur;
    return m ? m->tanFriction * 0.01 : 0.0;
}

double SegmentPushoverFactor(const SegmentRec& seg) {
    const MurRec* m = SegmentMaterialOf(seg).mur;
    if (!m) return 0.0;
    // NTC 2008 uses the confidence factor with a fixed 0.7, the older code the product of the
    // seismic gamma and the old confidence factor.
    if (NtcCode()) return m->confidence * 0.01 * 0.7;
    return m->gammaSeismicOld * 0.01 * m->confidenceOld * 0.01;
}

double SegmentStaticFactor(const SegmentRec& seg) {
    const MurRec* m = SegmentMaterialOf(seg).mur;
    if (!m) return 0.0;
    return NtcCode() ? MurStaticFactor(*m) : MurStaticFactorOld(*m);
}

double SegmentSeismicFactor(const SegmentRec& seg) {
    const MurRec* m = SegmentMaterialOf(seg).mur;
    if (!m) return 0.0;
    return NtcCode() ? MurSeismicFactor(*m) : MurSeismicFactorOld(*m);
}

double SteelDesignStrength(const ArmRec* arm) {
    if (!arm) return 0.0;
    switch (arm->steelType) {
    case 1:
        return 3200.0 / 1.15;
    case 2:
        return 3800.0 / 1.15;
    default:
        // A type below 0 read from a damaged file counts as the weakest steel.
        return (arm->steelType >= 3 ? 4400.0 : 2200.0) / 1.15;
    }
}

double SteelDesignStrength(const SegmentRec& seg) {
    return SteelDesignStrength(SegmentMaterialOf(seg).arm);
}

VerticalBars VerticalBarLayout(const ArmRec* arm, double length, double thickness) {
    VerticalBars v;
    if (!arm) return v;
    const BarGroup& e = arm->endBars;
    const BarGroup& d = arm->verticalBars;
    // Element 2 of a group divides the length as a spacing, element 0 multiplies the single bar
    // area as a count and element 1 is the diameter; a length of 300 at spacing 100 gives ne = 3
    // and nv = 2.
    v.ne = e[2] != 0 ? Count(length / e[2]) : 0;
    v.nv = d[2] != 0 ? Count(length / d[2] - 1.0) : 0;
    v.ae = e[0] * BarArea(e[1]);
    v.av = d[0] * BarArea(d[1]);
    v.minimum = arm->minVerticalPct * 0.0001 * length * thickness;
    // The top-up to the minimum percentage counts two more end groups than the total on the next
    // line does.
    v.extra = std::max(0.0, v.minimum - (v.nv * v.av + (v.ne + 2) * v.ae));
    v.total = v.nv * v.av + v.ne * v.ae + v.extra;
    return v;
}

HorizontalBars HorizontalBarLayout(const ArmRec* arm, double height, double thickness) {
    HorizontalBars h;
    if (!arm) return h;
    const BarGroup& g = arm->horizontalBars;
    h.nh = g[2] != 0 ? Count(height / g[2]) : 0;
    h.ah = g[0] * BarArea(g[1]);
    h.minimum = arm->minHorizontalPct * 0.0001 * height * thickness;
    // The provided horizontal steel, or the minimum percentage when that is larger.
    h.total = std::max(h.nh * h.ah, h.minimum);
    return h;
}

double EndBarArea(const ArmRec* arm) {
    // One group of end bars at each end of the section.
    return arm ? 2.0 * arm->endBars[0] * BarArea(arm->endBars[1]) : 0.0;
}

double VerticalBarArea(const ArmRec* arm, double length, double thickness) {
    return VerticalBarLayout(arm, length, thickness).total;
}

double HorizontalBarArea(const ArmRec* arm, double height, double thickness) {
    return HorizontalBarLayout(arm, height, thickness).total;
}

double NeutralAxisDepth(std::span<const BarLayer> layers, double fy, double fd, double depth,
                        double width, double n) {
    // Force residual at neutral axis x: axial force minus masonry compression plus the bars in
    // tension.
    auto g = [&](double x) {
        double s = n - fd * width * x;
        for (const BarLayer& b : layers)
            s += b.area * BarStress(b.depth, x, fy);
        return s;
    };
    // Secant iteration from a quarter and a half of the depth, stopped at a residual of 0.1, after
    // 20 rounds or when the two points coincide. Without bars, n = 3000, fd = 10, width = 30 and
    // depth = 100 give g(25) = -4500 and g(50) = -12000, and the next point, 10, is exact.
    double x0 = 0.25 * depth, x1 = 0.5 * depth;
    double g0 = g(x0);
    for (int round = 0; round < 20; ++round) {
        if (std::abs(x1 - x0) < 1e-20) break;
        const double g1 = g(x1);
        if (std::abs(g1) <= 0.1) break;
        const double slope = (g1 - g0) / (x1 - x0);
        // A flat secant keeps x1, so the next round stops on coinciding points; the last iterate
        // is returned even when it has not converged.
        const double x2 = std::abs(slope) < 1e-20 ? x1 : x1 - g1 / slope;
        x0 = x1;
        g0 = g1;
        x1 = x2;
    }
    return x1;
}

double SectionMoment(std::span<const BarLayer> layers, double fy, double fd, double depth,
                     double width, double x) {
    // Stress block of depth 0.8 x about mid-depth; each bar adds its tension times its distance
    // from mid-depth.
    double m = (depth - 0.8 * x) * fd * width * 0.8 * x / 2.0;
    for (const BarLayer& b : layers)
        m += b.area * BarStress(b.depth, x, fy) * (b.depth - depth / 2);
    return m;
}

double ReinforcedShearStrength(double ashOverS, double fyd, double fvd, double fd, double l,
                               double b) {
    // Effective depth 0.95 L; the masonry and steel shear is capped by the crushing limit 0.3 fd b
    // d, and the out-of-plane call passes t and L swapped and without steel.
    const double d = 0.95 * l;
    return std::min(fvd * b * d + 0.6 * d * ashOverS * fyd, 0.3 * fd * b * d);
}

double UltimateMomentInPlane(const SegmentRec& seg, double n) {
    return UltimateMoment(seg, n, false);
}

double UltimateMomentOutOfPlane(const SegmentRec& seg, double n) {
    return UltimateMoment(seg, n, true);
}

void SegmentPushoverUpdate(SegmentRec& seg, int combination, double lambda) {
    const double l = seg.length, t = seg.thickness, hn = seg.effHeight;
    const double a = t * l;
    const double fv = SegmentShearStrength(seg) * 0.0001;
    const double n = SegmentAxialForce(seg, combination, 0, lambda, false, false);
    // The axial force is stored before the early returns, so it is kept even for a segment that
    // carries nothing.
    seg.axialForce = n;
    if (a <= 0.0 || hn <= 0.0) {
        // No section or no height: the spring carries nothing.
        seg.f1Max = seg.f2Max = seg.vu = seg.mu = 0.0;
        seg.failureMode = 1;
        return;
    }
    // The compression stress is floored at 1 % of fv, so the tension cases below still give a
    // positive normal stress.
    const double s0 = std::max(n / a, 0.01 * fv);
    const double spv = seg.prestressV / a, sph = seg.prestressH / a;
    // Reinforced concrete takes its full out-of-plane strength; other segments take the project's
    // transverse participation percentage.
    const double ct = seg.isRc ? 1.0 : projectSettings.transverseParticipation * 0.01;

    if (!seg.isWallOrBeam) {
        // Segments that are not walls or beams get a very large strength from their compression,
        // with the moment taken at mid-height.
        seg.f1Max = seg.f2Max = 15000.0 * s0 * a;
        seg.failureMode = 1;
        seg.vu = seg.f1Max;
        seg.mu = seg.f1Max * hn * 0.5;
        return;
    }

    const double gamma = SegmentPushoverFactor(seg);
    const double fvg = Ratio(fv, gamma); // fv / gamma, 0 for a factor that is not positive
    double v1, v2, m1, m2;
    if (seg.armType > 0) {
        const SegmentMaterial m = SegmentMaterialOf(seg);
        const double fd = 0.85 * Ratio(SegmentCompressiveStrength(seg) * 0.0001, gamma);
        const double fvd = SegmentFriction(seg) * (s0 + spv) + fvg;
        const double fyd = Ratio(SteelDesignStrength(m.arm), gamma);
        const double ash = Ratio(HorizontalBarArea(m.arm, seg.height, t), seg.height);
        v1 = ReinforcedShearStrength(ash, fyd, fvd, fd, l, t);
        v2 = ReinforcedShearStrength(0.0, 0.0, fvd, fd, t, l);
        m1 = UltimateMomentInPlane(seg, n);
        m2 = UltimateMomentOutOfPlane(seg, n);
    } else if (NtcCode()) {
        double tau;
        if (projectSettings.newBuilding == 1) {
            tau = SegmentFriction(seg) * (s0 + spv) + fvg;
        } else {
            // Diagonal cracking of existing masonry (Circolare 617/2009 C8.7.1.16).
            const double b = std::clamp(hn / l, 1.0, 1.5);
            // For fvg = 1 and a stress of 3: tau0 = 1.5, sqrt(3 / 1.5 + 1) = 1.732, and with hn /
            // l = 1.2 tau = 2.598 / 1.2 = 2.165.
            const double tau0 = 1.5 * fvg;
            tau = tau0 > 0.0 ? tau0 * std::sqrt(std::max((s0 + spv) / tau0 + 1.0, 0.0)) / b : 0.0;
        }
        // Shear stress capped by twice the block strength and by a fixed ceiling.
        tau = std::min(tau, std::min(2.0 * SegmentBlockStrength(seg) * 0.0001, 22.0));
        v1 = v2 = tau * a;
        m1 = UltimateMomentInPlane(seg, n);
        m2 = UltimateMomentOutOfPlane(seg, n);
    } else {
        v1 = v2 = 0.0;
        if (fv > 0.0) {
            // In plane the horizontal prestress adds to the capacity; out of plane only the
            // vertical stress counts, and both terms are floored at 1e-5.
            const double a1 = std::max(
                (s0 + spv + sph) / (1.5 * fv) + (s0 + spv) * sph / (2.25 * fv * fv), 0.00001);
            const double a2 = std::max((s0 + spv) / (1.5 * fv), 0.00001);
            v1 = a * fvg * std::sqrt(a1 + 1.0);
            v2 = a * fvg * std::sqrt(a2 + 1.0);
        }
        m1 = m2 = 1e12; // no flexural limit under D.M. 1996
    }

    // Shear reached when the ultimate moment forms at both ends of height hn.
    const double mm1 = 2.0 * m1 / hn, mm2 = 2.0 * m2 / hn;
    // Flexural and shear stiffness of the pier, the shear term with the 5 / 6 factor for a
    // rectangular section.
    const double kf = SegmentElasticModulus(seg) * t * l * l * l / (hn * hn * hn);
    const double ks = SegmentShearModulus(seg) * l * t / hn * 5.0 / 6.0;
    // The segment's stiffness over its unreduced elastic stiffness; a pier without shear or
    // flexural stiffness is a spring of zero stiffness and takes no moment.
    const double rk = ks > 0.0 && kf > 0.0 ? (1.0 / ks + 1.0 / kf) * seg.k1 : 0.0;
    // Spring strength is the smaller of the shear capacity and the scaled flexural capacity.
    seg.f1Max = std::min(v1, mm1 * rk);
    // The floor at 1e-4 f1Max keeps the out-of-plane strength positive, so its elastic limit stays
    // finite.
    seg.f2Max = std::max(std::min(v2, mm2) * ct, 0.0001 * seg.f1Max);
    // Mode 1 when shear governs, 0 when flexure does; LimitBasisOf picks the collapse drift from
    // it.
    seg.failureMode = mm1 * rk > v1 ? 1 : 0;
    seg.vu = v1;
    seg.mu = m1 * rk;
}

namespace {

// What the displacement limits of a segment are made of, read once from its records.
struct LimitBasis {
    std::array<double, 2> limit0; // elastic limit in plane and out of plane
    double factor;                // 100 under a foundation segment, else 1
    double duct;                  // the panel's ductility factor
    Ductility ductility;          // D.M. 1996
    std::array<double, 2> theta;  // NTC 2008 drift: damage, collapse
    std::array<double, 2> across; // NTC 2008 drift factor in plane and out of plane
    bool ntc;
};

LimitBasis LimitBasisOf(const SegmentRec& seg) {
    LimitBasis b{};
    // A spring without stiffness never reaches its strength: it carries nothing.
    b.limit0[0] = seg.k1 > 0.0 ? seg.f1Max / seg.k1 : kNoLimit;
    b.limit0[1] = seg.k2 > 0.0 ? seg.f2Max / seg.k2 : kNoLimit;
    const SegmentMaterial m = SegmentMaterialOf(seg);
    b.factor = seg.isWallOrBeam ? 1.0 : 100.0;
    // A missing panel counts as a ductility factor of 100 %, that is 1.
    b.duct = (m.pan ? m.pan->ductFactor : 100) * 0.01;
    b.ductility = PanelDuctility(m);
    b.ntc = NtcCode();
    if (!b.ntc) return b;
    double dsafe = projectSettings.ductilitySafetyLocalisation *
                   projectSettings.ductilitySafetyDamage * 0.0001;
    if (dsafe <= 0.0) dsafe = 1.0; // a damaged factor reduces nothing
    for (size_t collapse = 0; collapse < 2; ++collapse) {
        int32_t drift = 0;
        if (m.mur) {
            // The collapse drift is the shear drift or the flexure drift according to the mode set
            // by SegmentPushoverUpdate.
            drift = !collapse              ? m.mur->driftDamage
                    : seg.failureMode == 1 ? m.mur->driftShear
                                           : m.mur->driftFlexure;
        }
        b.theta[collapse] = drift * b.duct / dsafe * 0.001;
    }
    const int16_t cpt = projectSettings.transverseParticipation;
    // Out of plane the drift is scaled by 100 over the participation percentage, so 50 doubles it;
    // a value below 1 gives 1000.
    b.across = {1.0, cpt < 1 ? 1000.0 : 100.0 / cpt};
    return b;
}

double LimitOf(const LimitBasis& b, const SegmentRec& seg, int k, int direction) {
    // Direction 2 is out of plane and every other value in plane; k is clamped to 0 to 4.
    k = std::clamp(k, 0, 4);
    const size_t dir = direction != 2 ? 0 : 1;
    const double limit0 = b.limit0[dir];
    if (k == 0) return limit0;
    if (k == 1) return limit0 * b.factor * b.ductility.crack;
    auto upper = [&](bool collapse) {
        if (!b.ntc) return limit0 * b.factor * b.ductility.ult * b.duct;
        return b.theta[collapse ? 1 : 0] * seg.effHeight * b.across[dir];
    };
    // k 2 is two thirds of the damage limit, k 3 the damage limit, k 4 the collapse limit; under
    // D.M. 1996 k 3 and k 4 coincide. With a damage drift of 0.003 and an effective height of 300,
    // k 3 gives 0.9 and k 2 0.6.
    if (k == 2) return 0.66666 * upper(false);
    return upper(k == 4);
}

} // namespace

double SegmentLimit(const SegmentRec& seg, int k, int direction) {
    // Builds the basis afresh on each call; SegmentLimitTable builds it once for all ten limits.
    return LimitOf(LimitBasisOf(seg), seg, k, direction);
}

SegmentLimits SegmentLimitTable(const SegmentRec& seg) {
    const LimitBasis b = LimitBasisOf(seg);
    SegmentLimits t;
    for (int k = 0; k < 5; ++k)
        for (int direction = 1; direction <= 2; ++direction)
            t[LimitIndex(k, direction)] = LimitOf(b, seg, k, direction);
    return t;
}

void AddSoilStiffness(SegmentRec& seg) {
    StretchLoads st;
    // Collects the segment's stretch loads first, then uses the overload below.
    SegmentStretchLoads(seg, st);
    AddSoilStiffness(seg, st);
}

void AddSoilStiffness(SegmentRec& seg, const StretchLoads& st) {
    const SegmentMaterial m = SegmentMaterialOf(seg);
    if (seg.isWallOrBeam || !m.fnd || !m.pan) return;
    const FndRec& f = *m.fnd;
    const double kw = f.subgradeModulus * 1e-6 * f.subgradeFactor;
    const double q = f.soilStiffnessWeight * 1e-6;
    const double n0 = SegmentAxialLoad(seg, st, 4, 0, false);
    // Summed in 64 bits, so large stored widths cannot overflow an int.
    const double b = (int64_t{f.leftFlangeBase} + f.rightFlangeBase + m.pan->totalThick) * 0.1;
    const double l = seg.length;
    // Without a contact width (no load on the soil, no base) the soil adds nothing.
    const double w = Ratio(Ratio(Ratio(n0 / 3.0, q), b), l);
    if (w <= 0.0) return;
    // The in-plane term grows with the contact width w and uses the base width b, capped by w.
    const double c = std::min(b, w);
    seg.k1 += 10.0 * kw * seg.soilFactor1 * ((2.0 * c + b) * w - c * c);
    seg.k2 += 10.0 * kw * seg.soilFactor2 * w * l;
}
