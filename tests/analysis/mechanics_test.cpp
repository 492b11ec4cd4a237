// Wall-segment mechanics: strengths of piers of every masonry kind against the code formulas,
// reinforced sections, displacement limits and the soil terms.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unseg.h"
#include "tests/support/SegmentFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class PierTest : public SegmentTest {
protected:
    static const PanRec& PanOf(const SegmentRec& s) { return panTables[1][s.pan]; }
    static double F(const SegmentRec& s) { return PanOf(s).ownF * 1e-4; }
    static double Fv(const SegmentRec& s) { return PanOf(s).ownFv * 1e-4; }
};

// Mu = (l² t σ0 / 2)(1 − σ0 / (0.85 fd)) of NTC 2008 §7.8.2.2.1, never negative.
double NtcFlexure(double l, double t, double s0, double fd) {
    return std::max(l * l * t * s0 / 2.0 * (1.0 - s0 / (0.85 * fd)), 0.0);
}

// Vt = l t (1.5 τ0d / b) √(1 + σ0 / (1.5 τ0d)) of Circolare 617/2009 C8.7.1.16.
double DiagonalCracking(double l, double t, double s0, double tau0d, double b) {
    return l * t * 1.5 * tau0d / b * std::sqrt(1.0 + s0 / (1.5 * tau0d));
}

} // namespace

TEST_F(PierTest, InPlaneFlexureFollowsNtcFormulaAndNeverGoesNegative) {
    const int mur = 13; // irregular stone, existing
    SegmentRec s = Pier(mur, 200, 40, 300, 300, 0);
    const double fd = F(s) / (murTable[mur].confidence * 0.007);
    // σ0 from a tenth of the design strength up to above 0.85 fd, where no capacity is left.
    for (double ratio : {0.1, 0.4, 0.8, 0.99, 1.2}) {
        SCOPED_TRACE(ratio);
        const double s0 = ratio * 0.85 * fd;
        const double n = s0 * 200 * 40;
        const double expected = std::max(NtcFlexure(200, 40, s0, fd), 1.0);
        EXPECT_NEAR(UltimateMomentInPlane(s, n), expected, 1e-9 * expected + 1e-6);
        // Out of plane the same formula holds with t and l exchanged.
        const double out = std::max(NtcFlexure(40, 200, s0, fd), 1.0);
        EXPECT_NEAR(UltimateMomentOutOfPlane(s, n), out, 1e-9 * out + 1e-6);
    }
    EXPECT_DOUBLE_EQ(UltimateMomentInPlane(s, -5000.0), 1.0); // tension: no capacity
}

TEST_F(PierTest, ExistingMasonryShearIsDiagonalCrackingWithSlendernessFactor) {
    const int mur = 13;
    // Hn / L below 1 uses b = 1, between 1 and 1.5 the ratio, above 1.5 uses 1.5.
    struct Row {
        double l, hn, b;
    } rows[] = {{400, 300, 1.0}, {250, 300, 1.2}, {150, 300, 1.5}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.l);
        const double t = 40, s0 = 2.0;
        SegmentRec s = Pier(mur, r.l, t, 300, r.hn, s0 * r.l * t);
        SegmentPushoverUpdate(s, 4, 1.0);
        const double gamma = murTable[mur].confidence * 0.007;
        const double v = DiagonalCracking(r.l, t, s0, Fv(s) / gamma, r.b);
        EXPECT_NEAR(s.vu, v, 1e-9 * v); // tolerance: rounding only
        const double m = 2.0 * NtcFlexure(r.l, t, s0, F(s) / gamma) / r.hn;
        EXPECT_NEAR(s.f1Max, std::min(v, m), 1e-9 * v);
        EXPECT_EQ(s.failureMode, m > v ? 1 : 0);
        EXPECT_NEAR(s.axialForce, s0 * r.l * t, 1e-9);
    }
}

// Every masonry kind of the catalogue as a pier under NTC 2008, existing building: hand
// calculations from the code formulas for the unreinforced, reinforced and RC cases.
TEST_F(PierTest, PierOfEveryMasonryKindMatchesHandCalculation) {
    // One reinforcement type with end bars only, so that the reinforced section has a closed
    // form: two bars of 16 mm at each end, 2 x 8 mm horizontal bars every 20 cm.
    ArmRec& arm = armTable[1];
    arm.steelType = 3;
    arm.endBars = {2, 16, 0};
    arm.verticalBars = {0, 0, 0};
    arm.horizontalBars = {2, 8, 20};
    arm.minVerticalPct = arm.minHorizontalPct = 0;

    const double l = 300, t = 30, h = 300, hn = 280, n = 30000;
    for (int mur = 0; mur < kMurKindCount; ++mur) {
        const int kind = MurKind(murTable[mur]);
        SCOPED_TRACE(kind);
        if (kind == 0 || kind == 1) murTable[mur].armType = 1;
        SegmentRec s = Pier(mur, l, t, h, hn, n);
        SegmentPushoverUpdate(s, 4, 1.0);

        const MurRec& m = murTable[mur];
        const double gamma = m.confidence * 0.007;
        const double f = F(s), fv = Fv(s), fd = 0.85 * f / gamma;
        const double a = l * t, s0 = std::max(n / a, 0.01 * fv);
        double v1, v2, m1, m2;
        if (kind == 0 || kind == 1) {
            // NTC 2008 §7.8.3.2.2: V = d t fvd + 0.6 d Asw fyd / s, at most 0.3 fd t d.
            const double d = 0.95 * l, fvd = m.tanFriction * 0.01 * s0 + fv / gamma;
            const double fy = 4400 / 1.15, asw = 2 * kPi * 8 * 8 / 4 / 100; // cm² every 20 cm
            v1 = std::min(d * t * fvd + 0.6 * d * asw / 20 * fy / gamma, 0.3 * fd * t * d);
            v2 = std::min(0.95 * t * l * fvd, 0.3 * fd * l * 0.95 * t);
            // End bars: the tension bar at 0.95 l yields, the one at 0.05 l is compressed;
            // equilibrium N + As fy = fd t x, moment of the 0.8 x block and of the bar.
            const double as = 2 * kPi * 16 * 16 / 4 / 100;
            const double x = (n + as * fy) / (fd * t);
            ASSERT_GT(x, 0.05 * l);
            ASSERT_LT(x, 0.95 * l * 0.0035 / 0.0135);
            m1 = (l - 0.8 * x) * fd * t * 0.8 * x / 2 + as * fy * 0.45 * l;
            // Out of plane every bar lies at mid-thickness: yielding, x = (N + As fy) / (fd l);
            // below 1 % strain σ = 0.35 fy (t/2 - x) / x, a quadratic in x. The bars add no
            // moment about the middle.
            const double ao = 2 * as;
            double xo = (n + ao * fy) / (fd * l);
            if ((t / 2 - xo) * 0.0035 / xo < 0.01) {
                const double c = ao * fy * 0.35;
                const double bq = c - n, aq = fd * l;
                xo = (-bq + std::sqrt(bq * bq + 4 * aq * c * t / 2)) / (2 * aq);
            }
            m2 = (t - 0.8 * xo) * fd * l * 0.8 * xo / 2;
        } else {
            const double tau0 = 1.5 * fv / gamma; // Circolare C8.7.1.16 with b = 1
            const double tau = std::min(tau0 * std::sqrt(s0 / tau0 + 1.0),
                                        std::min(2.0 * PanOf(s).ownFbo * 1e-4, 22.0));
            v1 = v2 = tau * a;
            if (kind == 17) {
                // Reinforced concrete: 0.3 % of steel at 2720 kgf/cm², tension side only.
                const double rho = 0.003 * t, fy = 2720;
                const double x = (n + fy * rho * l) / (fd * t + fy * rho);
                m1 = fd * t * x * (l - x) / 2 + fy * rho * (l - x) * x / 2;
                const double rho2 = 0.003 * l, x2 = (n + fd * rho2 * t) / (fd * l + fy * rho2);
                m2 = fd * l * x2 * (t - x2) / 2 + fy * rho2 * l * t / 2;
            } else {
                m1 = NtcFlexure(l, t, s0, f / gamma);
                m2 = NtcFlexure(t, l, s0, f / gamma);
            }
        }
        // Tolerance: the secant search of the reinforced section stops within 0.1 kgf of
        // equilibrium, a relative 1e-4 on the moments; the closed forms are exact.
        const double tol = 1e-4 * v1;
        EXPECT_NEAR(s.vu, v1, tol);
        EXPECT_NEAR(s.mu, m1, 1e-4 * m1);
        EXPECT_NEAR(s.f1Max, std::min(v1, 2 * m1 / hn), tol);
        const double ct = kind == 17 ? 1.0 : 0.5; // RC counts its whole transverse strength
        const double f2 = std::max(std::min(v2, 2 * m2 / hn) * ct, 1e-4 * s.f1Max);
        EXPECT_NEAR(s.f2Max, f2, 1e-4 * f2);
        EXPECT_EQ(s.failureMode, 2 * m1 / hn > v1 ? 1 : 0);
    }
}

TEST_F(PierTest, NewBuildingShearIsFrictionPlusCohesion) {
    projectSettings.newBuilding = 1;
    const int mur = 2; // solid bricks
    SegmentRec s = Pier(mur, 300, 30, 300, 300, 27000);
    SegmentPushoverUpdate(s, 4, 1.0);
    const double gamma = murTable[mur].confidence * 0.007;
    const double tau = murTable[mur].tanFriction * 0.01 * 3.0 + Fv(s) / gamma;
    EXPECT_NEAR(s.vu, tau * 9000, 1e-6 * s.vu);
}

TEST_F(PierTest, Dm96ShearHasNoFlexuralLimit) {
    projectSettings.normativeCode = 1;
    const int mur = 13;
    SegmentRec s = Pier(mur, 250, 40, 300, 300, 20000);
    s.prestressH = 0;
    SegmentPushoverUpdate(s, 4, 1.0);
    // Turnšek-Čačovič: V = l t fv/γ √(1 + σ0 / (1.5 fv)), γ = γE x FC of the older code.
    const MurRec& m = murTable[mur];
    const double gamma = m.gammaSeismicOld * 0.01 * m.confidenceOld * 0.01;
    const double fv = Fv(s), s0 = 20000.0 / (250 * 40);
    const double v = 250 * 40 * fv / gamma * std::sqrt(1 + s0 / (1.5 * fv));
    EXPECT_NEAR(s.vu, v, 1e-9 * v);
    EXPECT_NEAR(s.f1Max, v, 1e-9 * v); // 1e12 of flexure never governs
    EXPECT_EQ(s.failureMode, 1);
}

TEST_F(PierTest, ZeroAxialForceStillGivesStrength) {
    SegmentRec s = Pier(13, 200, 40, 300, 300, 0);
    SegmentPushoverUpdate(s, 4, 1.0);
    EXPECT_GT(s.f1Max, 0.0);
    EXPECT_GT(s.vu, 0.0);
}

TEST_F(PierTest, OutOfPlaneStrengthKeepsAMinimumWithoutTransverseParticipation) {
    projectSettings.transverseParticipation = 0;
    SegmentRec s = Pier(13, 200, 40, 300, 300, 16000);
    SegmentPushoverUpdate(s, 4, 1.0);
    EXPECT_NEAR(s.f2Max, 1e-4 * s.f1Max, 1e-12);
    // The out-of-plane limits of such a wall are 1000 times its drift.
    const double theta = murTable[13].driftDamage * 1.0 / (1.25 * 1.25) * 0.001;
    EXPECT_NEAR(SegmentLimit(s, 3, 2), theta * 300 * 1000, 1e-9);
}

TEST_F(PierTest, FoundationSegmentIsStiffAndStrong) {
    SegmentRec wall = Pier(13, 200, 40, 100, 100, 8000);
    SegmentRec fnd = wall;
    fnd.isWallOrBeam = 0;
    SegmentPushoverUpdate(fnd, 4, 1.0);
    EXPECT_DOUBLE_EQ(fnd.f1Max, 15000.0 * 1.0 * 8000);
    EXPECT_DOUBLE_EQ(fnd.f2Max, fnd.f1Max);
    EXPECT_DOUBLE_EQ(fnd.mu, fnd.f1Max * 100 * 0.5);
    EXPECT_EQ(fnd.failureMode, 1);

    // Same strength and stiffness: limit 1 is 100 times the wall's, and so are limits 3 and 4
    // under D.M. 1996.
    wall.f1Max = fnd.f1Max = 1000;
    wall.k1 = fnd.k1 = 5000;
    EXPECT_NEAR(SegmentLimit(fnd, 1, 1), 100 * SegmentLimit(wall, 1, 1), 1e-9);
    projectSettings.normativeCode = 1;
    for (int k : {3, 4})
        EXPECT_NEAR(SegmentLimit(fnd, k, 1), 100 * SegmentLimit(wall, k, 1), 1e-9);
}

TEST_F(PierTest, SegmentWithoutStiffnessCarriesNothing) {
    SegmentRec s = Pier(13, 200, 40, 300, 300, 8000);
    s.k1 = s.k2 = 0; // a foundation segment before its soil terms
    for (int dir : {1, 2}) {
        for (int k = 0; k <= 4; ++k) {
            SCOPED_TRACE(k);
            const double lim = SegmentLimit(s, k, dir);
            EXPECT_TRUE(std::isfinite(lim));
            EXPECT_GT(lim, 0.0);
        }
        EXPECT_DOUBLE_EQ(SegmentLimit(s, 0, dir), 1e10);
    }
    // A panel without moduli: no stiffness ratio and no strength, not a division by zero.
    PanRec& p = panTables[1][s.pan];
    p.ownE = p.ownG = 0;
    SegmentPushoverUpdate(s, 4, 1.0);
    EXPECT_DOUBLE_EQ(s.f1Max, 0.0);
    EXPECT_TRUE(std::isfinite(s.mu));
    // No section at all.
    SegmentRec empty = s;
    empty.length = 0;
    SegmentPushoverUpdate(empty, 4, 1.0);
    EXPECT_DOUBLE_EQ(empty.f1Max, 0.0);
    EXPECT_DOUBLE_EQ(empty.f2Max, 0.0);
}

TEST_F(PierTest, DisplacementLimitsFollowDriftsAndDuctilities) {
    const int mur = 13;
    SegmentRec s = Pier(mur, 200, 40, 300, 280, 8000);
    s.f1Max = 4000;
    s.k1 = 20000;
    s.f2Max = 300;
    s.k2 = 1000;
    const MurRec& m = murTable[mur];
    // NTC 2008: drift x Hn reduced by the two ductility safety factors (1.25 each).
    const double dsafe = 1.25 * 1.25;
    EXPECT_DOUBLE_EQ(SegmentLimit(s, 0, 1), 0.2);
    EXPECT_DOUBLE_EQ(SegmentLimit(s, 0, 2), 0.3);
    EXPECT_NEAR(SegmentLimit(s, 1, 1), 0.2 * m.ductCrackOld * 0.01, 1e-12);
    EXPECT_NEAR(SegmentLimit(s, 3, 1), m.driftDamage / dsafe * 0.001 * 280, 1e-12);
    EXPECT_NEAR(SegmentLimit(s, 2, 1), 0.66666 * SegmentLimit(s, 3, 1), 1e-12);
    s.failureMode = 1;
    EXPECT_NEAR(SegmentLimit(s, 4, 1), m.driftShear / dsafe * 0.001 * 280, 1e-12);
    s.failureMode = 0;
    EXPECT_NEAR(SegmentLimit(s, 4, 1), m.driftFlexure / dsafe * 0.001 * 280, 1e-12);
    EXPECT_NEAR(SegmentLimit(s, 4, 2), 2 * SegmentLimit(s, 4, 1), 1e-12); // Cpt 0.5
    // D.M. 1996: elastic limit times the ultimate ductility.
    projectSettings.normativeCode = 1;
    EXPECT_NEAR(SegmentLimit(s, 4, 1), 0.2 * m.ductUltOld * 0.01, 1e-12);
    // Damaged safety factors read as no reduction instead of dividing by zero.
    projectSettings.normativeCode = 0;
    projectSettings.ductilitySafetyDamage = 0;
    EXPECT_NEAR(SegmentLimit(s, 3, 1), m.driftDamage * 0.001 * 280, 1e-12);
}

TEST_F(PierTest, StrengtheningRaisesDuctilities) {
    const int mur = 13; // ductilities 1.2 and 1.5
    SegmentRec s = Pier(mur, 200, 40, 300, 300, 8000);
    s.f1Max = 1000;
    s.k1 = 10000;
    projectSettings.normativeCode = 1;
    PanRec& p = panTables[1][s.pan];
    p.ripType = 2; // reinforced plaster
    ASSERT_EQ(ripTable[2].ripKind, 2);
    EXPECT_NEAR(SegmentLimit(s, 1, 1), 0.1 * 1.5, 1e-12);
    EXPECT_NEAR(SegmentLimit(s, 4, 1), 0.1 * 2.0 * p.ductFactor * 0.01, 1e-12);
    // An added leaf of solid bricks (1.3 and 2.0): the thickness-weighted mean.
    p.ripType = 1;
    ripTable[1].ripKind = 1;
    ripTable[1].material = 2;
    p.coreThick = 300;
    p.layerRight = 100;
    p.totalThick = 400;
    const double crack =
        (murTable[mur].ductCrackOld * 300.0 + murTable[2].ductCrackOld * 100.0) / 400;
    EXPECT_NEAR(SegmentLimit(s, 1, 1), 0.1 * crack * 0.01, 1e-12);
}

TEST_F(PierTest, StrengtheningSteelByKindAndFaces) {
    SegmentRec s = Pier(13, 200, 40, 300, 300);
    PanRec& p = panTables[1][s.pan];
    p.layerLeft = p.layerRight = 30;
    for (int k : {2, 3}) {
        RipRec& r = ripTable[k];
        r.ribArea = 1963;      // 19.63 mm2 per bar or strip
        r.spacingH = 100;      // mm
        r.strength = 45000000; // 4500 kgf/cm2
    }
    const double n = 20000, l = 200, t = 40, fd = 0.85 * F(s) / (murTable[13].confidence * 0.007);
    // Steel smeared along the pier, on the tension side of the neutral axis.
    auto inPlane = [&](double rho, double fy) {
        const double x = (n + fy * rho * l) / (fd * t + fy * rho);
        return fd * t * x * (l - x) / 2 + fy * rho * (l - x) * x / 2;
    };
    auto outOfPlane = [&](double rho, double fy) {
        const double x = (n + fd * rho * t) / (fd * l + fy * rho);
        return fd * l * x * (t - x) / 2 + fy * rho * l * t / 2;
    };
    const double bar = 1963 * 1e-4 / 10; // cm2 per cm of one face
    p.ripType = 2;                       // reinforced plaster: both faces in plane, one face across
    EXPECT_NEAR(UltimateMomentInPlane(s, n), inPlane(2 * bar, 3825), 1e-6);
    EXPECT_NEAR(UltimateMomentOutOfPlane(s, n), outOfPlane(bar, 4500), 1e-6);
    p.layerRight = 0; // plaster on one face: half the steel in plane, none across
    EXPECT_NEAR(UltimateMomentInPlane(s, n), inPlane(bar, 3825), 1e-6);
    EXPECT_NEAR(UltimateMomentOutOfPlane(s, n), outOfPlane(0, 4500), 1e-6);
    p.ripType = 3; // composites keep both faces in plane; across they need side 2
    EXPECT_NEAR(UltimateMomentInPlane(s, n), inPlane(2 * bar, 3825), 1e-6);
    EXPECT_NEAR(UltimateMomentOutOfPlane(s, n), outOfPlane(bar, 4500), 1e-6);
    p.layerLeft = 0;
    EXPECT_NEAR(UltimateMomentOutOfPlane(s, n), outOfPlane(0, 4500), 1e-6);
}

TEST(ReinforcedSection, ShearFollowsNtcFormula) {
    // NTC 2008 §7.8.3.2.2: V = d t fvd + 0.6 d (Asw / s) fyd, at most 0.3 fd t d, d = 0.95 l.
    const double d = 0.95 * 300;
    EXPECT_NEAR(ReinforcedShearStrength(0.01, 3826.0, 2.0, 50.0, 300, 30),
                d * 30 * 2.0 + 0.6 * d * 0.01 * 3826.0, 1e-9);
    EXPECT_NEAR(ReinforcedShearStrength(0.5, 3826.0, 2.0, 10.0, 300, 30), 0.3 * 10.0 * 30 * d,
                1e-9);
}

TEST(ReinforcedSection, NeutralAxisBalancesTheSection) {
    // Two layers, the tension one yielding: x = (N + As fy) / (fd t) in closed form.
    const BarLayer layers[] = {{4.0, 15.0}, {4.0, 285.0}};
    const double x = NeutralAxisDepth(layers, 3826.0, 40.0, 300, 30, 50000.0);
    EXPECT_NEAR(x, (50000.0 + 4.0 * 3826.0) / (40.0 * 30), 1e-3);
    EXPECT_NEAR(SectionMoment(layers, 3826.0, 40.0, 300, 30, x),
                (300 - 0.8 * x) * 40.0 * 30 * 0.8 * x / 2 + 4.0 * 3826.0 * 135, 1e-3 * 1e6);
    // A section without masonry or steel keeps the second starting point.
    EXPECT_DOUBLE_EQ(NeutralAxisDepth({}, 0, 0, 300, 30, 1000.0), 150.0);
}

TEST(ReinforcedSection, BarAreasOfTheReinforcementType) {
    ArmRec arm{};
    arm.endBars = {2, 16, 400};
    arm.verticalBars = {1, 10, 60};
    arm.horizontalBars = {2, 8, 20};
    arm.minVerticalPct = 5;   // 0.05 %
    arm.minHorizontalPct = 4; // 0.04 %
    const double ae = 2 * kPi * 16 * 16 * 0.0025, av = kPi * 100 * 0.0025;
    EXPECT_NEAR(EndBarArea(&arm), 2 * ae, 1e-12);
    // L = 500: one more end group inside, 500 / 60 - 1 = 7 distributed positions.
    const VerticalBars v = VerticalBarLayout(&arm, 500, 30);
    EXPECT_EQ(v.ne, 1);
    EXPECT_EQ(v.nv, 7);
    EXPECT_NEAR(v.total, 7 * av + ae + std::max(0.0, 0.0005 * 500 * 30 - (7 * av + 3 * ae)), 1e-12);
    const HorizontalBars h = HorizontalBarLayout(&arm, 300, 30);
    EXPECT_EQ(h.nh, 15);
    EXPECT_NEAR(h.total, std::max(15 * 2 * kPi * 64 * 0.0025, 0.0004 * 300 * 30), 1e-12);
    EXPECT_DOUBLE_EQ(VerticalBarArea(nullptr, 500, 30), 0.0);
    EXPECT_DOUBLE_EQ(SteelDesignStrength(nullptr), 0.0);
    arm.steelType = 7;
    EXPECT_DOUBLE_EQ(SteelDesignStrength(&arm), 4400 / 1.15);
}

TEST_F(PierTest, SoilAddsToFoundationStiffness) {
    PanRec& p = AddPan(0, 0, 0);
    p.totalThick = 600;
    FndRec& f = fndTable[0];
    f.leftFlangeBase = f.rightFlangeBase = 200;
    f.subgradeModulus = 5000000; // 5 kgf/cm3
    f.subgradeFactor = 1.0;
    f.soilStiffnessWeight = 2000000;
    f.soilStiffnessWeight = 20000;
    loadCategories[0].used = 1;
    SegmentRec s{};
    s.level = 0;
    s.pan = static_cast<int16_t>(panTables[0].count() - 1);
    s.length = 400;
    s.soilFactor1 = s.soilFactor2 = 1.0;
    s.k1 = s.k2 = 10;
    StretchLoads st;
    st.blocks[0][0] = 120000; // kgf on the foundation
    // kW = 5, q = 0.02, B = 100 cm; b = N0 / 3 / q / B / L = 50 cm, c = min(B, b) = 50.
    AddSoilStiffness(s, st);
    EXPECT_NEAR(s.k1, 10 + 10 * 5 * ((2 * 50 + 100) * 50 - 50 * 50), 1e-6);
    EXPECT_NEAR(s.k2, 10 + 10 * 5 * 50 * 400, 1e-6);
    // Without a load, or without a soil weight, the foundation does not rest on the soil.
    s.k1 = s.k2 = 10;
    AddSoilStiffness(s, StretchLoads{});
    f.soilStiffnessWeight = 0;
    AddSoilStiffness(s, st);
    EXPECT_DOUBLE_EQ(s.k1, 10.0);
    EXPECT_DOUBLE_EQ(s.k2, 10.0);
    // A wall segment is never given soil terms.
    f.soilStiffnessWeight = 20000;
    s.isWallOrBeam = 1;
    AddSoilStiffness(s, st);
    EXPECT_DOUBLE_EQ(s.k1, 10.0);
}
