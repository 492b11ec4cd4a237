// Local checks of the wall segments: the reduction factor and restraint tables, the static
// out-of-plane and in-plane checks, the seismic out-of-plane checks of both codes, the soil
// pressure under foundation segments, the run under the progress meter and the accessors.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <string>

#include "analysis/Unmas.h"
#include "analysis/Unseg.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Uninout.h"
#include "shell/Uhost.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LocalCheckFixture.h"

namespace {

// The reduction factor of NTC 2008 Table 4.5.III; the cells the code leaves empty read 0.001.
TEST(ReductionFactor, MatchesNtc2008Table) {
    const double table[5][5] = {
        {1.00, 0.74, 0.59, 0.44, 0.33},   {0.97, 0.71, 0.55, 0.39, 0.27},
        {0.86, 0.61, 0.45, 0.27, 0.16},   {0.69, 0.48, 0.32, 0.17, 0.001},
        {0.53, 0.36, 0.23, 0.001, 0.001},
    };
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 5; ++j) {
            SCOPED_TRACE("lambda " + std::to_string(5 * i) + " m " + std::to_string(0.5 * j));
            EXPECT_NEAR(ReductionFactorPhi(0.5 * j, 5.0 * i), table[i][j], 1e-12);
        }
    }
}

TEST(ReductionFactor, InterpolatesWithinCellsAndExtrapolatesPastTheTable) {
    struct Case {
        double m, lambda, phi;
        const char* why;
    };
    const Case cases[] = {
        {0.25, 2.5, (1.00 + 0.74 + 0.97 + 0.71) / 4, "the centre of a cell is the mean"},
        {0.33, 10, 0.86 + (0.61 - 0.86) * 0.66, "along the row lambda 10"},
        {2.0, 12.5, (0.16 + 0.001) / 2, "between the 0.16 cell and an empty one"},
        {1.75, 7.5, (0.39 + 0.27 + 0.27 + 0.16) / 4, "the cell holding the code's 0.16"},
        {0.5, 5, 0.71, "bounds belong to the first interval"},
        // lambda 25 from the last row: 0.53 + (0.53 - 0.69) = 0.37 at m 0.
        {0, 25, 0.37, "extrapolated past lambda 20"},
        {1.0, 25, 0.23 + (0.23 - 0.32), "extrapolated down the column m 1"},
        {1.5, 25, 0.001, "extrapolated below zero is floored"},
        {2.5, 0, 0.33 + (0.33 - 0.44), "extrapolated past m 2"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        EXPECT_NEAR(ReductionFactorPhi(c.m, c.lambda), c.phi, 1e-12);
    }
    EXPECT_DOUBLE_EQ(ReductionFactorPhi(std::nan(""), 5), 0.001);
}

// rho of NTC 2008 Table 4.5.IV: 1 up to h/a 0.5, 1.5 - h/a up to 1, 1 / (1 + (h/a)²) above.
TEST(LateralRestraint, MatchesNtc2008Table) {
    struct Case {
        bool braced;
        double a, h, rho;
    };
    const Case cases[] =
        {
            {true, 600, 300, 1.0}, {true, 400, 300, 0.75}, {true, 300, 300, 0.5},
            {true, 150, 300, 0.2}, {true, 100, 300, 0.1},  {false, 100, 300, 1.0},
            {true, 0, 300, 1.0}, // no bracing distance: no benefit, no division
        };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.a);
        EXPECT_NEAR(LateralRestraintFactor(c.braced, c.a, c.h), c.rho, 1e-12);
    }
}

class LocalChecks : public LocalCheckTest {};

// The static out-of-plane check of a 100 x 30 cm pier, 300 cm high, lambda 10, under 10 t:
// variant 1 (G x 1.3) governs both sections. ea = 300 / 200 = 1.5 cm.
TEST_F(LocalChecks, OutOfPlaneEccentricitiesByHand) {
    struct Case {
        const char* name;
        double me, thrust, tie;
        double e1, phi1; // end section
        double e2, phi2; // mid-height section
        double nMid;     // its normal force, variant 1
        int16_t restrained;
    };
    // e1s = Me / N = 0.15 cm; e1 = 0.15 + 1.5; m = 6 e / 30; Phi along the row lambda 10:
    // 0.86 - 0.25 m / 0.5. With a thrust of 10 kgf, Mh / N = 10 x 300 / 10000 = 0.3 cm.
    const Case cases[] = {
        {"moment only", 15, 0, 0, 1.65, 0.695, 0.825, 0.7775, 13000, 0},
        {"thrust adds", 15, 10, 0, 1.65, 0.695, 1.125, 0.7475, 13000, 0},
        // e1s <= 0 takes ea with its sign: |0.3 + (-0.15 - 1.5) / 2| = 0.525.
        {"thrust against a negative moment", -15, 10, 0, 1.65, 0.695, 0.525, 0.8075, 13000, 0},
        // A tied top: no thrust moment, half the pier's weight (1620 kgf) x 1.3 off N.
        {"tied top", 15, 10, 5, 1.65, 0.695, 0.825, 0.7775, 13000 - 810 * 1.3, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        const int k = AddPier(1, 100, 30, 300, 10);
        Load(1, k, 10000, c.me, c.thrust);
        Stretch(1, k).tieForce = c.tie;
        Analyse();
        ElementCheckRec& r = Rec(1, k);
        r.slenderness = 10;
        r.ea = 1.5;
        OutOfPlaneStaticCheck(r);
        EXPECT_NEAR(r.outEnd.e, c.e1, 1e-9);
        EXPECT_NEAR(r.outEnd.n, 13000, 1e-9);
        EXPECT_NEAR(r.outEnd.phi, c.phi1, 1e-9);
        EXPECT_NEAR(r.outEnd.sigma, 13000 / (3000 * c.phi1), 1e-9);
        EXPECT_NEAR(r.outMid.e, c.e2, 1e-9);
        EXPECT_NEAR(r.outMid.phi, c.phi2, 1e-9);
        EXPECT_NEAR(r.outMid.sigma, c.nMid / (3000 * c.phi2), 1e-9);
        EXPECT_EQ(r.endNotCheckable, 0);
        EXPECT_EQ(r.midNotCheckable, 0);
        EXPECT_EQ(r.topRestrained, c.restrained);
    }
}

TEST_F(LocalChecks, SectionsPastTheTableAreFlagged) {
    const int slender = AddPier(1, 100, 30, 300, 21);
    const int eccentric = AddPier(1, 100, 30, 300, 10);
    const int edge = AddPier(1, 100, 30, 300, 10);
    Load(1, slender, 10000);
    // e1 = 10 + ea 1.5: m = 2.3 at the end; mid-height (10 + 1.5) / 2 = 5.75, m = 1.15.
    Load(1, eccentric, 10000, 1000);
    // No moment and ea = 10 cm: the end has m = 2.0 exactly and is checked at the table's
    // last column.
    Load(1, edge, 10000);
    Analyse();
    for (int k : {slender, eccentric, edge}) {
        Rec(1, k).slenderness = Segment(1, k).slenderness;
        Rec(1, k).ea = k == edge ? 10 : 1.5;
        OutOfPlaneStaticCheck(Rec(1, k));
    }
    EXPECT_EQ(Rec(1, slender).endNotCheckable, 1);
    EXPECT_EQ(Rec(1, slender).midNotCheckable, 1);
    EXPECT_DOUBLE_EQ(Rec(1, slender).outEnd.sigma, 0.0);
    EXPECT_DOUBLE_EQ(Rec(1, slender).outEnd.phi, 0.0);
    EXPECT_EQ(Rec(1, eccentric).endNotCheckable, 1);
    EXPECT_EQ(Rec(1, eccentric).midNotCheckable, 0);
    EXPECT_EQ(Rec(1, edge).endNotCheckable, 0);
    EXPECT_NEAR(Rec(1, edge).outEnd.phi, 0.16, 1e-9);

    // The accessor shows a section that cannot be checked as -1 over 1.
    modelState[6] = 1;
    double c = 0, d = 0;
    ElementUtilisation(Rec(1, eccentric), ckOutOfPlaneCompression, 1, c, d);
    EXPECT_DOUBLE_EQ(d, -1.0);
    EXPECT_DOUBLE_EQ(c, 1.0);
    ElementUtilisation(Rec(1, edge), ckOutOfPlaneCompression, 1, c, d);
    EXPECT_GT(d, 0.0);
    unitSystem = 1; // technical units show kgf/cm2 as they are
    ElementUtilisation(Rec(1, edge), ckOutOfPlaneCompression, 1, c, d);
    EXPECT_NEAR(c, 24.0 / SegmentStaticFactor(Segment(1, edge)), 1e-9);
    EXPECT_NEAR(d, std::max(Rec(1, edge).outEnd.sigma, Rec(1, edge).outMid.sigma), 1e-9);
}

// In plane: the wind shear times psi0 of wind (0.6) and the variable-load factor (0, 1.5), its
// moment over half the effective height, and the shear over the resisting length.
TEST_F(LocalChecks, InPlaneCompressionBendingAndShearByHand) {
    struct Case {
        const char* name;
        double wind;
        int16_t partialisation;
        double v, phiL, beta;
    };
    // V = 0.9 x wind; el = 150 V / 13000; ml = 6 el / 100; Phi at lambda 0 between m 0.5
    // (0.74) and 1.0 (0.59), or 1.5 (0.44) and 2.0 (0.33); beta = 3 (0.5 - ml / 6) past ml 1.
    const double ml1 = 6 * 150 * 900 / 13000.0 / 100, ml2 = 6 * 150 * 2250 / 13000.0 / 100;
    const Case cases[] = {
        {"no wind", 0, 0, 0, 1.0, 1.0},
        {"wind", 1000, 0, 900, 0.74 - 0.15 * (ml1 - 0.5) / 0.5, 1.0},
        {"wind, uncracked", 2500, 0, 2250, 0.44 - 0.11 * (ml2 - 1.5) / 0.5, 1.0},
        {"wind, cracked", 2500, 1, 2250, 0.44 - 0.11 * (ml2 - 1.5) / 0.5, 3 * (0.5 - ml2 / 6)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        projectSettings.shearPartialisation = c.partialisation;
        const int k = AddPier(1, 100, 30, 300, 10);
        Load(1, k, 10000, 15);
        Analyse();
        ElementCheckRec& r = Rec(1, k);
        r.slenderness = 10;
        r.windShear = c.wind;
        InPlaneStaticCheck(r);
        // et = 0.15 cm: Phi_t = 0.86 - 0.25 x 0.03 / 0.5.
        const double phiT = 0.86 - 0.25 * 0.06;
        EXPECT_EQ(r.inPlaneNotCheckable, 0);
        EXPECT_NEAR(r.inPlaneN, 13000, 1e-9);
        EXPECT_NEAR(r.et, 0.15, 1e-12);
        EXPECT_NEAR(r.el, 150 * c.v / 13000, 1e-9);
        EXPECT_NEAR(r.phiT, phiT, 1e-12);
        EXPECT_NEAR(r.phiL, c.phiL, 1e-9);
        EXPECT_NEAR(r.inPlaneSigma, 13000 / (3000 * phiT * c.phiL), 1e-9);
        EXPECT_NEAR(r.shearV, c.v, 1e-9);
        EXPECT_NEAR(r.beta, c.beta, 1e-9);
        EXPECT_NEAR(r.tau, c.v / (3000 * c.beta), 1e-9);
        // fvd = (0.4 N / A + fv0) / gamma_s
        const double gamma = SegmentStaticFactor(Segment(1, k));
        EXPECT_NEAR(r.fvd, (0.4 * 13000 / 3000 + 0.6) / gamma, 1e-9);
    }
}

TEST_F(LocalChecks, InPlaneCheckNotPossibleStillStoresTheShear) {
    const int k = AddPier(1, 100, 30, 300, 10);
    Load(1, k, 1000);
    Analyse();
    ElementCheckRec& r = Rec(1, k);
    r.slenderness = 10;
    r.windShear = 10000; // el = 150 x 9000 / 1300: far past L / 3
    InPlaneStaticCheck(r);
    EXPECT_EQ(r.inPlaneNotCheckable, 1);
    EXPECT_NEAR(r.shearV, 9000, 1e-9);
    EXPECT_DOUBLE_EQ(r.inPlaneSigma, 0.0);
    EXPECT_DOUBLE_EQ(r.tau, 0.0);
    EXPECT_DOUBLE_EQ(r.fvd, 0.0);
    EXPECT_DOUBLE_EQ(r.phiL, 0.0);
}

// Soil pressure under a foundation web 60 cm thick and 100 cm long on a base B = 120 cm:
// sigma = N / (B L) (1 -+ 6e / B) while |e| <= B / 6, else 2N / (3 (B/2 - |e|) L) at one edge.
// At |e| >= B/2 no width is pressed (the formula would give 2N / (3 (60 - 70) 100) = -8.67, or
// a division by 0 at the edge): no pressure, and the check fails as one that cannot be made.
// The variant kept is the worse check of G x 1.0 and G x 1.3: the heavier one with the same
// eccentricity, or the one whose resultant leaves the base whatever the other's pressure.
TEST_F(LocalChecks, FoundationPressureTrapezoidAndTriangle) {
    FndRec& f = fndTable[kFnd];
    f.leftFlangeBase = f.rightFlangeBase = 300;
    f.leftFlangeHeight = f.rightFlangeHeight = 0;
    f.leanHeight = 0;
    struct Case {
        const char* name;
        double me; // kgf m; e = 100 Me / G for both variants without lean concrete
        double s1, s2;
        bool outside = false;
        double lean = 0; // cm of lean concrete at 2500 kgf/m3, its weight centred, unfactored
    };
    const double bl = 120.0 * 100;
    const double n = 13000;
    const Case cases[] = {
        {"centred", 0, n / bl, n / bl},
        {"small eccentricity", 50, (1 - 6 * 0.5 / 120) * n / bl, (1 + 6 * 0.5 / 120) * n / bl},
        {"exactly B/6", 2000, 0, 2 * n / bl},
        {"past B/6", 3000, 0, 2 * n / (3 * (60 - 30) * 100)},
        {"past B/6 on the other side", -3000, 2 * n / (3 * (60 - 30) * 100), 0},
        {"past B/2", 7000, 0, 0, true},
        {"past B/2 on the other side", -7000, 0, 0, true},
        {"exactly B/2", 6000, 0, 0, true},
        // 100 cm of lean concrete, 100 x 100 x 120 x 0.0025 = 3000 kgf in both variants: G x 1.0
        // gives e = 750000 / 13000 = 57.7 cm, inside, a triangle of 2 x 13000 / (3 x 2.3 x 100)
        // = 37.5 kgf/cm2; G x 1.3 gives e = 975000 / 16000 = 60.9 cm, past B/2. The footing
        // fails, though the other variant has the larger pressure.
        {"past B/2 in the heavier variant only", 7500, 0, 0, true, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        FndRec& fnd = fndTable[kFnd];
        fnd.leftFlangeBase = fnd.rightFlangeBase = 300;
        fnd.leftFlangeHeight = fnd.rightFlangeHeight = 0;
        fnd.leanHeight = static_cast<int32_t>(c.lean * 10);
        fnd.leanUnitWeight = 2500;
        const int k = AddPier(0, 100, 60, 100, 2);
        Load(0, k, 10000, c.me);
        Analyse();
        ElementCheckRec& r = Rec(0, k);
        FoundationPressureCheck(r, 1);
        // The variant G x 1.3 is kept: N = 13000 + the lean concrete, e = 130 Me / N.
        const double kept = n + c.lean * bl * 0.0025;
        EXPECT_NEAR(r.staticFnd.n, kept, 1e-9);
        EXPECT_NEAR(r.staticFnd.e, 130 * c.me / kept, 1e-9);
        EXPECT_NEAR(r.staticFnd.sigma1, c.s1, 1e-9);
        EXPECT_NEAR(r.staticFnd.sigma2, c.s2, 1e-9);
        EXPECT_DOUBLE_EQ(r.fndMarker, 1000000.0);
        modelState[6] = 1;
        EXPECT_EQ(FoundationResultantOutside(r, ckStaticFoundation), c.outside);
        double cap = 0, demand = 0, s2 = 0, s1 = 0;
        EXPECT_EQ(FndUtilisation(r, ckStaticFoundation, cap, s2, s1), !c.outside);
        ElementUtilisation(r, ckStaticFoundation, 0, cap, demand);
        if (c.outside) {
            EXPECT_DOUBLE_EQ(demand / cap, -1.0) << "reads as a section that cannot be checked";
        } else {
            EXPECT_NEAR(demand, KgfPerCm2ToUserStress(std::max(c.s1, c.s2)), 1e-9);
        }
    }
}

// A flange on one side only moves the web off the base centre: xc = t/2 + b1 - B/2 = +-30 cm,
// on the side the panel's run in the wall puts it. The flange (50 cm high, 2000 kgf/m3) and
// the lean concrete (10 cm, 2400 kgf/m3) add their weights and the flange its moment.
TEST_F(LocalChecks, FoundationFlangesFollowThePanelsDirection) {
    for (int16_t dir : {1, -1}) {
        SCOPED_TRACE(dir);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        FndRec& f = fndTable[kFnd];
        f.leftFlangeBase = 600;
        f.leftFlangeHeight = 500;
        f.rightFlangeBase = f.rightFlangeHeight = 0;
        f.leanHeight = 100;
        f.leanUnitWeight = 2400;
        murTable[f.flangeMur].unitWeight = 2000;
        const int k = AddPier(0, 100, 60, 100, 2);
        Load(0, k, 10000);
        parTables[0][0].entries[static_cast<size_t>(k)].dir = dir;
        Analyse();
        ElementCheckRec& r = Rec(0, k);
        FoundationPressureCheck(r, 1);
        const double xc = 30.0 * dir;
        const double wf = 0.002 * 100 * 60 * 50, wl = 10 * 100 * 120 * 0.0024; // 600, 288
        // The flange's centre lies 30 cm from the base centre, on the side away from the web.
        const double m = 13000 * xc - 30.0 * dir * wf;
        const double ntot = 13000 + wf + wl;
        const double e = m / ntot; // 26.6 cm, past B / 6
        EXPECT_NEAR(r.staticFnd.e, e, 1e-9);
        EXPECT_NEAR(r.staticFnd.n, ntot, 1e-9);
        const double peak = ntot / (1.5 * (60 - std::abs(e)) * 100);
        EXPECT_NEAR(dir > 0 ? r.staticFnd.sigma2 : r.staticFnd.sigma1, peak, 1e-9);
        EXPECT_DOUBLE_EQ(dir > 0 ? r.staticFnd.sigma1 : r.staticFnd.sigma2, 0.0);
    }
}

// Seismic: the pressure with the segment's seismic axial force against the allowable seismic
// pressure; the safety factor is the multiple of the seismic pressure the margin allows.
TEST_F(LocalChecks, SeismicFoundationSafetyFactor) {
    FndRec& f = fndTable[kFnd];
    f.leftFlangeBase = f.rightFlangeBase = 300;
    f.leftFlangeHeight = f.rightFlangeHeight = 0;
    f.leanHeight = 0;
    f.limitLoadSeismic = 30000; // 3 kgf/cm2
    f.safetyFactorSeismic = 230;
    const double qlim = 3.0 / 2.3;
    struct Case {
        double g, axial, me, safety;
    };
    const double bl = 120.0 * 100;
    // Combination 3 of NTC 2008 takes every factor at 1.0; e = 100 Me / (G + axial).
    auto peak = [&](double g, double axial, double me) {
        const double ntot = g + axial, e = me * 100 / ntot;
        return (1 + 6 * e / 120) * ntot / bl;
    };
    const Case cases[] = {
        {10000, 1200, 50, (qlim - (peak(10000, 1200, 50) - 0.1)) / 0.1},
        {10000, 0, 50, 1000000.0}, // no seismic pressure
        {20000, 1200, 0, 0.0},     // the static part alone, 1.67, exceeds the limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.g + c.axial);
        const int k = AddPier(0, 100, 60, 100, 2);
        Load(0, k, c.g, c.me);
        Segment(0, k).seismicAxial = c.axial;
        Analyse();
        ElementCheckRec& r = Rec(0, k);
        FoundationPressureCheck(r, 3);
        EXPECT_NEAR(r.seismicFnd.n, c.g + c.axial, 1e-9);
        EXPECT_NEAR(r.seismicFnd.sigma2, peak(c.g, c.axial, c.me), 1e-9);
        EXPECT_NEAR(r.fndSafety, c.safety, 1e-6);
    }
}

// A seismic resultant past B/2 (e = 100 x 8000 / 11200 = 71.4 cm > 60): no pressure and a factor
// 0, under either code; a record an older release saved with the negative pressure of the
// triangle formula and a factor above 1 reads the same.
TEST_F(LocalChecks, SeismicFoundationFailsWithTheResultantOutsideTheBase) {
    for (int16_t code : {0, 1}) {
        SCOPED_TRACE(code);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        projectSettings.normativeCode = code;
        FndRec& f = fndTable[kFnd];
        f.leftFlangeBase = f.rightFlangeBase = 300;
        f.leftFlangeHeight = f.rightFlangeHeight = 0;
        f.leanHeight = 0;
        projectSettings.seismicSite.zoneChoice = projectSettings.seismicSite.dmZone = 2;
        const int k = AddPier(0, 100, 60, 100, 2);
        Load(0, k, 10000, 8000);
        Segment(0, k).seismicAxial = 1200;
        Analyse();
        modelState[6] = 1;
        ElementCheckRec& r = Rec(0, k);
        FoundationPressureCheck(r, 3);
        EXPECT_NEAR(r.seismicFnd.e, 800000.0 / 11200, 1e-9);
        EXPECT_DOUBLE_EQ(r.seismicFnd.sigma1, 0.0);
        EXPECT_DOUBLE_EQ(r.seismicFnd.sigma2, 0.0);
        EXPECT_DOUBLE_EQ(r.fndSafety, 0.0);
        EXPECT_DOUBLE_EQ(ElementCheckLimit(r, ckSeismicFoundation), 0.0);

        r.seismicFnd.sigma2 = 11200 / (1.5 * (60 - r.seismicFnd.e) * 100); // -6.6
        r.fndSafety = 4.81;
        EXPECT_DOUBLE_EQ(FoundationSafetyFactor(r), 0.0);
        EXPECT_DOUBLE_EQ(ElementCheckLimit(r, ckSeismicFoundation), 0.0);
        double c = 0, s2 = 1, s1 = 1, d = 0;
        EXPECT_FALSE(FndUtilisation(r, ckSeismicFoundation, c, s2, s1));
        EXPECT_DOUBLE_EQ(s2, 0.0);
        ElementUtilisation(r, ckSeismicFoundation, 0, c, d);
        EXPECT_DOUBLE_EQ(d / c, -1.0);
    }
}

// D.M. 1996 out of plane: e = (Mq + Mh) / N, sigma = N/A (1 -+ 6e/t) and the factor by which
// the seismic eccentricity can grow before the section leaves the band -ft/gamma .. f/gamma.
TEST_F(LocalChecks, DmSeismicOutOfPlaneStressesByHand) {
    projectSettings.normativeCode = 1;
    LoadAnalysisKindNames();
    for (auto& c : loadCategories)
        c.used = 0;
    loadCategories[0].used = 1;
    SeismicSite& site = projectSettings.seismicSite;
    site.dmIntensity = site.dmStructure1 = site.dmStructure2 = 100;
    site.dmProtection = site.dmFoundation = site.regionalReduction = 100;
    site.dmIntensity = 7; // c = 0.07
    const int k = AddPier(1, 100, 30, 300, 10);
    Load(1, k, 10000, 0, 20);
    Analyse();
    ElementCheckRec& r = Rec(1, k);
    OutOfPlaneSeismicCheckOld(r);
    const SegmentRec& s = Segment(1, k);
    const double c = 0.07, w = s.weightPerHeight, gammaE = SegmentSeismicFactor(s);
    // Free top: cantilever moment at the base, Mq = Fa H² / 2 (no own floors); combination 2
    // of D.M. 1996 takes G at 1.0 and 1.4 and the seismic action at 1.0.
    for (size_t i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        const double g = i == 0 ? 1.0 : 1.4;
        const double n = 10000 * g, mq = w * c * 300 * 300 / 2, mh = 20 * g * 300;
        const double eE = mq / n, e = eE + mh / n, sm = n / 3000;
        EXPECT_EQ(r.oldSection[i], 0);
        EXPECT_NEAR(r.oldN[i], n, 1e-9);
        EXPECT_NEAR(r.oldE[i], e, 1e-9);
        EXPECT_NEAR(r.oldSigma0[i], (1 - 6 * e / 30) * sm, 1e-9);
        EXPECT_NEAR(r.oldSigma1[i], (1 + 6 * e / 30) * sm, 1e-9);
        const double fk = 24 / gammaE, ftk = -0.6 / gammaE;
        const double fss = std::min(std::abs(sm - ftk), std::abs(fk - sm)) / sm / (6 * eE / 30);
        EXPECT_NEAR(r.oldFss[i], fss, 1e-9);
    }
    // No seismic moment: 100.
    site.dmIntensity = 0;
    OutOfPlaneSeismicCheckOld(r);
    EXPECT_DOUBLE_EQ(r.oldFss[0], 100.0);
}

// NTC 2008 out of plane: Mr = fd L x (t - x) / 2 with x = N / (L fd) for plain masonry;
// fss = (Mr - Ms) / Mq; the variant with the smaller Mr / (Ms + Mq) is kept.
TEST_F(LocalChecks, NtcSeismicOutOfPlaneResistingMomentByHand) {
    SeismicSite& site = projectSettings.seismicSite;
    site.zoneChoice = 2;
    site.spectrumAg[2][0] = 250;
    site.soilFactorH[2] = site.topoFactorH[2] = site.regionalReduction = 100;
    livTable[1].elevation = 3000;
    const int k = AddPier(1, 100, 30, 300, 10);
    Load(1, k, 10000, 10, 0);
    Analyse();
    ElementCheckRec& r = Rec(1, k);
    OutOfPlaneSeismicCheck(r);
    const SegmentRec& s = Segment(1, k);
    const OutOfPlaneMoment mq = OutOfPlaneSeismicMoment(s, 2, 0);
    ASSERT_GT(mq.m, 10.0);
    // Combination 2 of NTC 2008 takes every factor at 1.0: N = 10000, Ms = 1000.
    const double fd = 0.85 * 24 / SegmentSeismicFactor(s);
    const double x = 10000 / (100 * fd), mr = 0.5 * fd * 100 * x * (30 - x);
    EXPECT_NEAR(r.ntcN, 10000, 1e-9);
    EXPECT_NEAR(r.ntcMs, 1000, 1e-9);
    EXPECT_NEAR(r.ntcMq, mq.m, 1e-9);
    EXPECT_NEAR(r.ntcMr, mr, 1e-6);
    EXPECT_EQ(r.ntcSection, mq.section);
    EXPECT_NEAR(r.ntcFss, (mr - 1000) / mq.m, 1e-9);

    // Reinforced concrete: smeared steel As = 0.003 L t / (2 (L + t)) per cm at 2720 kgf/cm2.
    Segment(1, k).isRc = 1;
    OutOfPlaneSeismicCheck(r);
    const double as = 0.003 * 100 * 30 / (2 * 130.0), fs = 2720;
    const double xrc = (as * fs * 100 + 10000) / (100 * fd);
    const double mrc = 0.5 * fd * 100 * xrc * (30 - xrc) + 0.5 * 30 * 100 * as * fs;
    EXPECT_NEAR(r.ntcMr, mrc, 1e-6);
    EXPECT_NEAR(r.ntcFss, (mrc - 1000) / r.ntcMq, 1e-9);
    Segment(1, k).isRc = 0;

    // A static moment above the resistance: 0, and the accessor compares Ms + Mq with Mr.
    Load(1, k, 10000, 100000, 0);
    OutOfPlaneSeismicCheck(r);
    EXPECT_DOUBLE_EQ(r.ntcFss, 0.0);
    modelState[6] = 1;
    unitSystem = 1;
    double c = 0, d = 0;
    ElementUtilisation(r, ckSeismicOutOfPlane, 1, c, d);
    EXPECT_NEAR(d, KgfCmToUserMoment(r.ntcMs + r.ntcMq), 1e-9);
    EXPECT_NEAR(c, KgfCmToUserMoment(r.ntcMr), 1e-9);
    EXPECT_GT(d / c, 1.0);
}

// Strengthening resists out of plane only where its layers are: reinforced plaster with both
// faces, composites with the first face, active stitching always; the steel As per cm of
// length = rib area / horizontal spacing works at 0.85 of its strength.
TEST_F(LocalChecks, NtcResistingMomentOfStrengthenedMasonry) {
    struct Case {
        int16_t kind, left, right;
        bool steel;
    };
    const Case cases[] = {
        {2, 10, 10, true}, {2, 10, 0, false}, {3, 10, 0, true},
        {3, 0, 10, false}, {4, 0, 0, true},   {1, 10, 10, false},
    };
    const double as = 0.5 / 50, fs = 0.85 * 4000;
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << "kind " << c.kind << " faces " << c.left << c.right);
        LocalCheckTest::TearDown();
        LocalCheckTest::SetUp();
        RipRec& rip = ripTable[ripTable.count() - 1];
        rip.ripKind = c.kind;
        rip.ribArea = 5000;      // 50 mm2
        rip.spacingH = 500;      // 50 cm
        rip.strength = 40000000; // 4000 kgf/cm2
        const int k = AddPier(1, 100, 30, 300, 10);
        PanRec& p = panTables[1][Segment(1, k).pan];
        p.ripType = static_cast<int16_t>(ripTable.count() - 1);
        p.layerLeft = c.left;
        p.layerRight = c.right;
        Load(1, k, 10000);
        Analyse();
        OutOfPlaneSeismicCheck(Rec(1, k));
        const double fd = 0.85 * 24 / SegmentSeismicFactor(Segment(1, k));
        const double a = c.steel ? as : 0.0, f = c.steel ? fs : 0.0;
        const double x = (a * f * 100 + 10000) / (100 * fd);
        EXPECT_NEAR(Rec(1, k).ntcMr, 0.5 * fd * 100 * x * (30 - x) + 0.5 * 30 * 100 * a * f, 1e-6);
    }
}

// D.M. 1996 seismic demand: the tensile stress against the tensile strength when that is the
// larger share of its strength, else the compressive one.
TEST_F(LocalChecks, DmSeismicUtilisationPicksTheGoverningStress) {
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    const int k = AddPier(1, 100, 30, 300, 10);
    Analyse();
    modelState[6] = 1;
    unitSystem = 1;
    const double gammaE = SegmentSeismicFactor(Segment(1, k));
    const double ft = 0.6 / gammaE, fk = 24 / gammaE;
    struct Case {
        std::array<double, 2> s0, s1;
        double d, c;
    };
    const Case cases[] = {
        {{-0.3, 0.5}, {2.0, 1.0}, 0.3, ft},  // 0.3 / ft = 0.5 gammaE > 2 / fk
        {{-0.01, 0.5}, {6.0, 1.0}, 6.0, fk}, // 0.01 / ft below 6 / fk
        {{0.2, 0.5}, {3.0, 4.0}, 4.0, fk},   // no tension
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.d);
        Rec(1, k).oldSigma0 = c.s0;
        Rec(1, k).oldSigma1 = c.s1;
        double cap = 0, dem = 0;
        ElementUtilisation(Rec(1, k), ckSeismicOutOfPlane, 1, cap, dem);
        EXPECT_NEAR(dem, c.d, 1e-9);
        EXPECT_NEAR(cap, c.c, 1e-9);
    }
}

TEST_F(LocalChecks, ShortSegmentGetsNoChecks) {
    const int k = AddPier(1, 4, 30, 300, 10);
    Segment(1, k).isShort = 1;
    Load(1, k, 10000, 15);
    Analyse();
    ElementCheckRec& r = Rec(1, k);
    r.outEnd.sigma = 7.0; // left as it was
    r.slenderness = 10;
    OutOfPlaneStaticCheck(r);
    InPlaneStaticCheck(r);
    OutOfPlaneSeismicCheck(r);
    OutOfPlaneSeismicCheckOld(r);
    EXPECT_DOUBLE_EQ(r.outEnd.sigma, 7.0);
    EXPECT_DOUBLE_EQ(r.inPlaneN, 0.0);
    EXPECT_DOUBLE_EQ(r.ntcFss, 1.0);
    EXPECT_DOUBLE_EQ(r.oldFss[0], 1.0);
    EXPECT_DOUBLE_EQ(r.oldFss[1], 1.0);
    modelState[6] = 1;
    double c = 0, d = 0;
    ElementUtilisation(r, ckOutOfPlaneCompression, 1, c, d);
    EXPECT_DOUBLE_EQ(c, 1.0);
    EXPECT_DOUBLE_EQ(d, 0.0);
}

// The static checks run level by level from the top under their meter, whose one range spans
// every level (a range a level, quicker than the meter repaints, left the bar empty), and the
// foundation pressure only under foundation segments; records of a model freed since are left
// alone.
TEST_F(LocalChecks, StaticRunUnderTheMeter) {
    ScriptedHost h;
    Host* previous = SetHost(&h);
    const int f = AddPier(0, 100, 60, 100, 2);
    const int w0 = AddPier(1, 100, 30, 300, 10);
    const int w1 = AddPier(1, 80, 30, 300, 12);
    for (auto [l, k] : {std::pair{0, f}, {1, w0}, {1, w1}})
        Load(l, k, 10000, 15);
    Analyse({0, 2});
    RunStaticLocalChecks();
    SetHost(previous);
    ASSERT_EQ(h.meter.size(), 1u);
    EXPECT_EQ(h.meter[0], "Verifiche statiche locali dei setti");
    EXPECT_EQ(h.steps, (std::vector<int>{-3, 1, 1, 1}));
    EXPECT_DOUBLE_EQ(Rec(1, w1).slenderness, 12.0);
    EXPECT_DOUBLE_EQ(Rec(1, w1).ea, 1.5);
    EXPECT_GT(Rec(1, w1).outEnd.sigma, 0.0);
    EXPECT_GT(Rec(0, f).staticFnd.sigma1, 0.0);
    EXPECT_DOUBLE_EQ(Rec(1, w0).staticFnd.n, 0.0);
    EXPECT_DOUBLE_EQ(Rec(1, 2).outEnd.sigma, 0.0) << "a spandrel";

    // Regenerating the model (a depth-2 change) leaves records naming freed segments.
    const ElementCheckRec before = Rec(1, w0);
    parModelTable[1][0].segments = ArenaVector<SegmentRec>(parModelTable[1][0].segments);
    Load(1, w0, 50000, 15);
    RunStaticLocalChecks();
    EXPECT_DOUBLE_EQ(Rec(1, w0).outEnd.sigma, before.outEnd.sigma);
    modelState[6] = 1;
    double c = 0, d = 0;
    ElementUtilisation(Rec(1, w0), ckSlenderness, 1, c, d);
    EXPECT_DOUBLE_EQ(d, 0.0);
    EXPECT_DOUBLE_EQ(ElementCheckLimit(Rec(1, w0), ckSeismicOutOfPlane), 1000000.0);
}

TEST_F(LocalChecks, SeismicRunTakesTheCodesVariant) {
    ScriptedHost h;
    Host* previous = SetHost(&h);
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmIntensity = 7;
    const int k = AddPier(1, 100, 30, 300, 10);
    Load(1, k, 10000);
    Analyse();
    RunSeismicLocalChecks();
    SetHost(previous);
    ASSERT_EQ(h.meter.size(), 1u);
    EXPECT_EQ(h.meter[0], "Verifiche sismiche locali dei setti");
    EXPECT_GT(Rec(1, k).oldN[1], 0.0);
    EXPECT_DOUBLE_EQ(Rec(1, k).ntcN, 0.0);
}

TEST_F(LocalChecks, AccessorsWaitForTheAnalysis) {
    const int f0 = AddPier(0, 100, 60, 100, 2);
    const int f1 = AddPier(0, 100, 60, 100, 2);
    const int w = AddPier(1, 100, 30, 300, 10);
    Analyse({0, 1});
    EXPECT_EQ(FindElementCheck(1, 0, w), 0) << "analysis not done";
    currentLiv = 0;
    EXPECT_EQ(ListFoundationElements(), 0);
    modelState[6] = 1;
    EXPECT_EQ(FindElementCheck(1, 0, w), 1);
    EXPECT_EQ(FindElementCheck(0, 0, f1), 2);
    EXPECT_EQ(FindElementCheck(1, 0, 7), 0);
    EXPECT_EQ(FindElementCheck(5, 0, 0), 0);
    ASSERT_EQ(ListFoundationElements(), 2);
    EXPECT_EQ(elementIndexList[0], f0);
    EXPECT_EQ(elementIndexList[1], f1);
    currentLiv = 1;
    EXPECT_EQ(ListFoundationElements(), 0);

    // Foundation pressures in display units against the allowable pressure.
    ElementCheckRec& r = Rec(0, f1);
    r.staticFnd = {1.0, 13000, 1.2, 1.5};
    unitSystem = 0;
    double c = 0, s1 = 0, s2 = 0;
    FndUtilisation(r, ckStaticFoundation, c, s2, s1);
    EXPECT_NEAR(s1, KgfPerCm2ToUserStress(1.2), 1e-12);
    EXPECT_NEAR(s2, KgfPerCm2ToUserStress(1.5), 1e-12);
    EXPECT_NEAR(c, KgfPerCm2ToUserStress(FndAllowablePressure(fndTable[kFnd], 1)), 1e-12);
    FndUtilisation(Rec(1, w), ckStaticFoundation, c, s2, s1);
    EXPECT_DOUBLE_EQ(c, 1.0);
    EXPECT_DOUBLE_EQ(s2, 0.0);
    modelState[6] = 0;
    FndUtilisation(r, ckStaticFoundation, c, s2, s1);
    EXPECT_DOUBLE_EQ(s1, 0.0);
}

// The pushover ratio of an element: the larger of its two ratios when the transverse strength
// counts, negative when flexure governed; with the envelope, the largest over the angles.
TEST_F(LocalChecks, PushoverUtilisationOfTheCurrentCase) {
    SeismicSite& site = projectSettings.seismicSite;
    site.zoneChoice = 2;
    projectSettings.transverseParticipation = 50;
    projectSettings.incidenceAngleCount = 2;
    const int k = AddPier(1, 100, 30, 300, 10);
    Analyse();
    risAnalisi = new cRisAnalisi(*analisi);
    modelState[6] = 1;
    currentLiv = 1;
    const int ls = PushoverCaseLimitState(), dist = PushoverCaseDistribution();
    const int angle = PushoverCaseAngle();
    ASSERT_GE(ls, 0);
    ASSERT_LT(ls, 4);
    const int state[] = {2, 3, 5, 6};
    for (int a = 0; a < 2; ++a) {
        ElementResultRec* er = risAnalisi->ElementResult(dist, a, 1, k);
        ASSERT_NE(er, nullptr);
        er->ratioInPlane[static_cast<size_t>(ls)] = a == angle ? 0.6 : 2.0;
        er->ratioOutOfPlane[static_cast<size_t>(ls)] = a == angle ? 1.4 : 0.1;
        er->segmentModes[static_cast<size_t>(ls)] = a == angle ? 0 : 1;
        risAnalisi->Block(dist, a)->limitStates[static_cast<size_t>(state[ls])].slots[9] =
            a == angle ? 0.8 : 1.2;
    }
    double d = 0, c = 0;
    bool exceeded = false;
    showEnvelope = false;
    PushoverUtilisation(k, d, c, exceeded);
    EXPECT_DOUBLE_EQ(c, 1.0);
    EXPECT_DOUBLE_EQ(d, -1.4) << "out of plane governs; flexure";
    EXPECT_TRUE(exceeded);
    projectSettings.transverseParticipation = 0;
    PushoverUtilisation(Rec(1, k), d, c, exceeded);
    EXPECT_DOUBLE_EQ(d, -0.6);
    EXPECT_FALSE(exceeded);
    // The envelope: the angle whose limit state holds (ratio <= 1) feeds A, the other B.
    showEnvelope = true;
    PushoverUtilisation(k, d, c, exceeded);
    EXPECT_DOUBLE_EQ(d, -2.0) << "max(A 0.6, B 2.0), signed by A's flexure";
    EXPECT_FALSE(exceeded);
    showEnvelope = false;
    modelState[6] = 0;
    PushoverUtilisation(k, d, c, exceeded);
    EXPECT_DOUBLE_EQ(d, 0.0);
}

} // namespace
