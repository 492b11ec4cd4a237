/*
 * Computes storey-level seismic vulnerability figures for every level of the analysis model and
 * stores them in each level's vulnValues slots, two per figure (x, then y). StoreyVulnerability
 * walks each level's segments twice: first for shear areas, mean shear strength, regularity and
 * centre of stiffness per direction, then for torsional inertia and the torsion factor.
 * RunVulnerabilityDm96 and RunVulnerabilityNtc08 each call it first and turn its figures into a
 * storey shear resistance per direction. The NTC 2008 variant also scales that resistance to a
 * spectral acceleration and reads its return period off the site hazard curve. Both do nothing
 * unless modelState[6] is set.
 */
#include "analysis/Unvuln.h"

#include <algorithm>
#include <cmath>
#include <optional>

#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"

namespace {

int LevelCount() {
    // Clamping keeps every level loop within kMaxLiv entries of livTable and parModelTable, and at
    // zero when the count is negative.
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

float& Value(LivRec& liv, int i) {
    return liv.vulnValues[static_cast<size_t>(i)];
}

// A value not above the floor becomes the floor.
double AtLeast(double v, double floor) {
    return v <= floor ? floor : v;
}

// The plan centre of a segment (cm), from its wall stretch as the analysis model forms it.
void SegmentCentre(int level, const SegmentRec& g, double& x, double& y) {
    x = y = 0;
    const ParRec* r = FindParRec(level, g.par);
    // An unknown wall, or a stretch index outside either trtCount or the trts vector, leaves the
    // centre at (0, 0).
    if (!r || g.trt < 0 || g.trt >= r->trtCount || static_cast<size_t>(g.trt) >= r->trts.size())
        return;
    const TrtRec& t = r->trts[static_cast<size_t>(g.trt)];
    // Stored coordinates are truncated to whole units before the division by 10.
    x = std::trunc(t.x) / 10.0;
    y = std::trunc(t.y) / 10.0;
}

// Mean shear strength of the masonry of a segment's panel (kgf/cm2), and its shear modulus as
// stored.
void SegmentMasonry(int level, const SegmentRec& g, double& tau, double& shearModulus) {
    tau = shearModulus = 0;
    const PanRec* pan = panTables[static_cast<size_t>(level)].at(g.pan);
    const MurRec* m = pan ? murTable.at(PanMurIndex(pan)) : nullptr;
    if (!m) return;
    // gamma is the confidence percentage as a fraction; non-new masonry is divided by 0.7 as well.
    // Example: unscaled fv 0.7, existing masonry, confidence 100 gives tau = 0.7 / 0.7 / 1.0 =
    // 1.0. With a confidence of 0 or less, tau stays 0.
    const int conf = Ntc2008InForce() ? m->confidence : m->confidenceOld;
    const double gamma = conf * 0.01;
    const double reduction = m->newMasonry == 1 ? 1.0 : 0.7;
    if (gamma > 0) tau = Unscale10000(m->fv) / reduction / gamma;
    shearModulus = m->G;
}

template <class Fn> void ForEachSegment(int level, Fn fn) {
    for (const ParModelRec& par : parModelTable[static_cast<size_t>(level)])
        for (const SegmentRec& g : par.segments)
            fn(g);
}

// Resisting shear of one direction by the D.M. 1996 formula, A τ √(σ0 / (1.5 τ) + 1).
double ShearResistance(double area, double tau, double sigma0) {
    if (tau <= 0) return 0.0;
    // Example: area 100, tau 1, sigma0 3 gives 100 × 1 × √(3 / 1.5 + 1) = 173.2. A tau of 0 from
    // SegmentMasonry yields no resistance.
    return area * tau * std::sqrt(std::max(sigma0 / (1.5 * tau) + 1.0, 0.0));
}

} // namespace

// Share of the storey shear at level l, as the sum of indices from l up over the sum of all
// indices. Example: 4 levels gives den 0+1+2+3 = 6 and, for l = 2, num 2+3 = 5, so 5/6. Level 0,
// or a model of one level, gives 1.
double StoreyShearShare(int l) {
    const int n = LevelCount();
    double num = 0, den = 0;
    for (int i = 0; i < n; ++i) {
        den += i;
        if (i >= l) num += i;
    }
    return den > 0 ? num / den : 1.0;
}

double StoreyCountFactor() {
    const int storeys = LevelCount() - 1;
    // A model with the foundation level alone has no storey to share the shear with.
    if (storeys < 1) return 1.0;
    // Example: 16 storeys gives 16^-0.75 = 1/8, so 0.75 + 0.03125 = 0.78125. One storey gives
    // exactly 1.
    return 0.75 + 0.25 * std::pow(storeys, -0.75);
}

StoreyDirections StoreyVulnerability() {
    StoreyDirections walls{};
    const int n = LevelCount();
    for (int l = 0; l < n; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        // The areas are accumulated with += below, so they must start from zero on every call.
        Value(liv, vvArea) = Value(liv, vvArea + 1) = 0;
    }
    // A storey without an amplification takes its place's; one typed stays.
    FillLivDefaultPercent(projectSettings.normativeCode);
    for (int l = 0; l < n; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        int nx = 0, ny = 0;
        double sxx = 0, syy = 0, tx = 0, ty = 0, gxa = 0, gya = 0, gay = 0, gax = 0;
        ForEachSegment(l, [&](const SegmentRec& g) {
            double tau, gm, x, y;
            SegmentMasonry(l, g, tau, gm);
            SegmentCentre(l, g, x, y);
            // The segment's plan area t × L is split over x and y by the absolute direction
            // cosines.
            const double ax = std::fabs(g.thickness * g.length * g.dirCos);
            const double ay = std::fabs(g.thickness * g.length * g.dirSin);
            // The areas add up in the level's single-precision values.
            Value(liv, vvArea) += static_cast<float>(ax);
            Value(liv, vvArea + 1) += static_cast<float>(ay);
            nx += ax > 0;
            ny += ay > 0;
            sxx += ax * ax;
            syy += ay * ay;
            tx += ax * tau;
            ty += ay * tau;
            // Walls resisting along y, weighted by shear modulus, place the stiffness centre in x,
            // and x-walls place it in y.
            gxa += gm * x * ay;
            gya += gm * y * ax;
            gay += gm * ay;
            gax += gm * ax;
        });
        walls[static_cast<size_t>(l)] = {nx > 0, ny > 0};
        const double xG = liv.massCentre[0], yG = liv.massCentre[1];
        // Without stiffness in a direction there is no centre to measure an eccentricity from.
        const double xR = gay > 0 ? gxa / gay : xG;
        const double yR = gax > 0 ? gya / gax : yG;
        // The 0.01 floor, written back to the level, keeps the divisions here and in both callers'
        // sigma0 off zero.
        const double ax = AtLeast(Value(liv, vvArea), 0.01);
        const double ay = AtLeast(Value(liv, vvArea + 1), 0.01);
        Value(liv, vvArea) = static_cast<float>(ax);
        Value(liv, vvArea + 1) = static_cast<float>(ay);
        Value(liv, vvTau) = static_cast<float>(AtLeast(tx / ax, 0.01));
        Value(liv, vvTau + 1) = static_cast<float>(AtLeast(ty / ay, 0.01));
        auto regularity = [](int count, double squares, double area) {
            // cv2 is the squared coefficient of variation of the wall areas. Example: areas 100
            // and 300 give 2 × 100000 / 160000 − 1 = 0.25, so a factor of 1 − 0.2 × 0.5 = 0.9. The
            // factor never goes below 0.8.
            const double cv2 = std::max(count * squares / (area * area) - 1.0, 0.0);
            return AtLeast(1.0 - 0.2 * std::sqrt(cv2), 0.8);
        };
        Value(liv, vvRegularity) = static_cast<float>(regularity(nx, sxx, ax));
        Value(liv, vvRegularity + 1) = static_cast<float>(regularity(ny, syy, ay));
        Value(liv, vvShearShare) = static_cast<float>(StoreyShearShare(l));
        double ix = 0, iy = 0, xmax = 0, ymax = 0;
        ForEachSegment(l, [&](const SegmentRec& g) {
            double x, y;
            SegmentCentre(l, g, x, y);
            const double ex = x - xR, ey = y - yR, a = g.thickness * g.length;
            const double c = std::fabs(g.dirCos), s = std::fabs(g.dirSin);
            ix += ey * ey * a * c;
            iy += ex * ex * a * s;
            // 0.707 is about cos 45°, so only walls running mainly along a direction set that
            // direction's farthest lever arm.
            if (c > 0.707) ymax = std::max(ymax, std::fabs(ey));
            if (s > 0.707) xmax = std::max(xmax, std::fabs(ex));
        });
        // With no centre of stiffness or no torsional inertia in a direction the factor is 1.
        auto torsion = [](double offset, double lever, double area, double inertia) {
            if (inertia <= 0) return 1.0;
            // The amplification is capped at 1.25.
            return std::min(1.0 + offset * lever * area / inertia, 1.25);
        };
        Value(liv, vvTorsion) =
            static_cast<float>(gax > 0 ? torsion(std::fabs(yG - yR), ymax, ax, ix) : 1.0);
        Value(liv, vvTorsion + 1) =
            static_cast<float>(gay > 0 ? torsion(std::fabs(xG - xR), xmax, ay, iy) : 1.0);
    }
    return walls;
}

void RunVulnerabilityDm96() {
    if (!modelState[6]) return;
    const StoreyDirections walls = StoreyVulnerability();
    for (int l = 0; l < LevelCount(); ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        // Level weight over the total floored area of both directions.
        const double sigma0 = Value(liv, vvWeight) / (Value(liv, vvArea) + Value(liv, vvArea + 1));
        for (int j = 0; j < 2; ++j) {
            const double tau =
                liv.vulnMurType < 7 ? Unscale10000(liv.tauRef) : Value(liv, vvTau + j);
            const double fr = walls[static_cast<size_t>(l)][static_cast<size_t>(j)]
                                  ? ShearResistance(Value(liv, vvArea + j), tau, sigma0)
                                  : 0.0;
            Value(liv, vvResistance + j) = static_cast<float>(fr);
        }
    }
}

void RunVulnerabilityNtc08() {
    if (!modelState[6]) return;
    const int n = LevelCount();
    if (n < 1) return;
    const double h = Unscale1000(livTable[static_cast<size_t>(n - 1)].elevation);
    // The period estimate 0.05 h^0.75 is taken from the top level's elevation. It is 0 when that
    // elevation is not positive.
    const double t1 = h > 0 ? 0.05 * std::pow(h, 0.75) : 0.0;
    const double eStar = StoreyCountFactor();
    const StoreyDirections walls = StoreyVulnerability();
    const double f0 = livTable[0].storeyForce[0];
    const double qo = projectSettings.seismicSite.spectrumFactor[2][0] * 0.01;
    // The site hazard is read once, when a storey first needs it; a fault is told once a run.
    const HazardNotice notice;
    std::optional<SiteHazardCurve> hazard;
    for (int l = 0; l < n; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        const double sigma0 = liv.storeyForce[1] / (Value(liv, vvArea) + Value(liv, vvArea + 1));
        const double k = Value(liv, vvShearShare);
        for (int j = 0; j < 2; ++j) {
            // A failure mode or spandrel mode marked for a direction reduces its resistance by 0.8
            // each.
            const double kf = liv.failureMode[static_cast<size_t>(j)] != 0 ? 0.8 : 1.0;
            const double ks = liv.spandrelMode[static_cast<size_t>(j)] != 0 ? 0.8 : 1.0;
            const double beta = Value(liv, vvTorsion + j);
            double fr = 0, sa = 0;
            SiteHazardCurve::SpectrumReturn reached;
            if (walls[static_cast<size_t>(l)][static_cast<size_t>(j)] && beta * k > 0) {
                // Strength per unit area; the segment areas are applied in the next step.
                const double td = ShearResistance(1.0, Value(liv, vvTau + j), sigma0);
                // fr = regularity × kf × ks × A × td / (torsion factor × shear share). The guard
                // above keeps the divisor positive.
                fr = Value(liv, vvRegularity + j) * kf * ks * Value(liv, vvArea + j) * td /
                     (beta * k);
                // Without a base shear there is no demand to scale the resistance by.
                if (eStar * f0 > 0) sa = qo * fr / (eStar * f0);
            }
            if (sa > 0) {
                if (!hazard) {
                    hazard.emplace();
                    NoteHazardFault(hazard->Fault(), hazard->Reason());
                }
                // A lookup with no result stores kNoHazardValue in both fields. When sa is 0,
                // reached keeps its default-constructed value.
                reached = hazard->ReturnPeriodForSpectrum(t1, sa).value_or(
                    SiteHazardCurve::SpectrumReturn{kNoHazardValue, kNoHazardValue});
            }
            // All four slots are written for every level and direction, so no value from an
            // earlier run stays behind.
            Value(liv, vvResistance + j) = static_cast<float>(fr);
            Value(liv, vvSpectral + j) = static_cast<float>(sa);
            Value(liv, vvSiteAg + j) = reached.ag;
            Value(liv, vvReturnPeriod + j) = static_cast<float>(reached.years);
        }
    }
}
