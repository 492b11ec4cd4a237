// Load combinations and the segment load helpers: section forces, top restraint, out-of-plane
// seismic moment and period, local seismic coefficient, slenderness limits, bar layout.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unseg.h"
#include "analysis/Unsismici.h"
#include "tests/support/SegmentFixture.h"

namespace {

constexpr double kPi = std::numbers::pi;

class SegmentLoadsTest : public SegmentTest {
protected:
    // A pier of masonry type 13 with ring-beam type cor.
    static SegmentRec Pier(int16_t cor, double l = 200, double t = 40, double h = 300) {
        SegmentRec s = SegmentTest::Pier(13, l, t, h, h);
        s.corType = cor;
        return s;
    }
};

} // namespace

TEST_F(SegmentLoadsTest, CombinationTakesTheWorstLeadingVariableLoad) {
    loadCategories[1].used = loadCategories[3].used = 1;
    const LoadVector loads{1000, 300, 0, 200, 0, 0, 0, 0, 0, 0};
    LoadFactors f;
    // Static local (NTC 2008): G 1.3; leading Q 1.5, the other 1.5 psi0 (0.7 and 1.0).
    const double lead1 = 1.5 * 300 + 1.5 * 1.0 * 200; // psi0 of category 3 is 1.0
    const double lead3 = 1.5 * 0.7 * 300 + 1.5 * 200;
    EXPECT_NEAR(CombineLoadsMax(0, loads, f), 1.3 * 1000 + std::max(lead1, lead3), 1e-9);
    EXPECT_NEAR(CombinedValue(f, loads), CombineLoadsMax(0, loads, f), 1e-9);
    EXPECT_DOUBLE_EQ(f[0], 1.3);
    // The minimum takes G at 1.0 and the variable loads at 0.
    EXPECT_NEAR(CombineLoadsMin(0, loads, f), 1000, 1e-9);
    // Seismic local: every variable load at psi2 whatever the lead.
    EXPECT_NEAR(CombineLoadsMax(2, loads, f), 1000 + 0.3 * 300 + 0.8 * 200, 1e-9);
    // A negative permanent load takes the lower factor in the maximum, the upper in the minimum.
    const LoadVector uplift{-1000, 0, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_NEAR(CombineLoadsMax(0, uplift, f), -1000, 1e-9);
    EXPECT_NEAR(CombineLoadsMin(0, uplift, f), -1300, 1e-9);
}

TEST_F(SegmentLoadsTest, CombinedValueAndFactorsDescribeOneCombination) {
    // Seismic combination with a negative variable load: every variable factor is 1.0 psi2, and
    // the value returned is the one the factors give.
    loadCategories[1].used = loadCategories[2].used = 1;
    combinations[2].qMin = 1.0;
    const LoadVector loads{500, 400, -300, 0, 0, 0, 0, 0, 0, 50};
    LoadFactors f;
    const double v = CombineLoadsMax(2, loads, f);
    EXPECT_NEAR(v, CombinedValue(f, loads), 1e-9);
    EXPECT_NEAR(v, 500 + 0.3 * 400 - 0.6 * 300 + 50, 1e-9);
    EXPECT_NEAR(CombineLoadsMin(2, loads, f), CombinedValue(f, loads), 1e-9);
}

TEST_F(SegmentLoadsTest, TopRestraintFromTieOrRingBeam) {
    const SegmentRec free = Pier(0); // ring-beam type 0 is free
    StretchLoads st;
    EXPECT_EQ(SegmentTopRestraint(free, st), 0);
    st.tieForce = 2.5;
    EXPECT_EQ(SegmentTopRestraint(free, st), 1);
    corTable[2].constraint = 3;
    EXPECT_EQ(SegmentTopRestraint(Pier(2), st), 3);
    // The ring beam's limit force (hundredths, per cm) and the tie both restrain.
    corTable[2].limitTransverseForce = 3000;
    EXPECT_NEAR(SegmentLoadTimesLength(Pier(2), st), (2.5 + 30.0) * 200, 1e-9);
    // Without the wall model the stretch reads as unloaded and untied.
    EXPECT_EQ(SegmentTopRestraint(free), 0);
    const SegmentRec outside = [] {
        SegmentRec s{};
        s.corType = 99;
        return s;
    }();
    EXPECT_EQ(SegmentTopRestraint(outside, StretchLoads{}), 0);
}

TEST_F(SegmentLoadsTest, SectionForcesOfTheStretchLoads) {
    SegmentRec s = Pier(0);
    s.overturningAxial = 2000;
    s.seismicAxial = 3000;
    StretchLoads st;
    st.blocks[0][0] = 10000; // kgf
    st.blocks[1][0] = 25;    // kgf m
    st.blocks[3][0] = 400;   // kgf of floor thrust
    const double weight = 200 * 40 * 300 * (panTables[1][s.pan].ownWeight * 1e-6);
    // Seismic local (combination 2, all factors 1): the seismic axial force enters as it is.
    const SegmentSection base = GetSegmentSection(s, st, 2, 0, true, false);
    EXPECT_NEAR(base.n, 13000, 1e-9);
    EXPECT_NEAR(base.me, 2500, 1e-9);
    EXPECT_NEAR(base.mh, 400 * 300, 1e-9); // free top: the thrust acts over the height
    const SegmentSection mid = GetSegmentSection(s, st, 2, 0, false, true);
    EXPECT_NEAR(mid.n, 12000 - weight / 2, 1e-9);
    // Static local, maximum envelope: the half weight goes with the permanent factor 1.3.
    const SegmentSection st0 = GetSegmentSection(s, st, 0, 1, false, true);
    EXPECT_NEAR(st0.n, 1.3 * 10000 - 1.3 * weight / 2, 1e-9);
    // A restrained top takes no thrust moment.
    st.tieForce = 1.0;
    EXPECT_DOUBLE_EQ(GetSegmentSection(s, st, 2, 0, false, false).mh, 0.0);
    // The pushover axial force scales the overturning force by the load factor.
    EXPECT_NEAR(SegmentAxialForce(s, st, 4, 0, 2.5, false, false), 10000 + 2.5 * 2000, 1e-9);
    EXPECT_NEAR(SegmentAxialLoad(s, st, 2, 0, true), 13000, 1e-9);
    const FoundationLoads fl = SegmentFoundationLoads(s, st, 3, 1, false);
    EXPECT_NEAR(fl.n, 10000, 1e-9);
    EXPECT_NEAR(fl.m, 2500, 1e-9);
}

TEST_F(SegmentLoadsTest, OutOfPlaneMomentOfAFreeAndARestrainedTop) {
    projectSettings.normativeCode = 1; // D.M. 1996: c = the site coefficient
    SegmentRec s = Pier(0);
    StretchLoads st;
    st.blocks[2][0] = 6000; // own floors
    const double c = SiteAccelerationFactor(4);
    ASSERT_GT(c, 0.0);
    const double fa = s.weightPerHeight * c, fb = 6000 * c, h = 300;
    // A free top: cantilever moment at the base.
    OutOfPlaneMoment m = OutOfPlaneSeismicMoment(s, st, 2, 1);
    EXPECT_EQ(m.section, 0);
    EXPECT_NEAR(m.m, fb * h + fa * h * h / 2, 1e-6);
    // Restrained and strong enough: mid-height moment fa h² / D, D = 8, 10, 12 by code; codes
    // above 3 take the last divisor.
    st.tieForce = 1000;
    const double divisors[] = {8, 8, 10, 12, 12, 12};
    for (int16_t code : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(code);
        corTable[1].constraint = code;
        s.corType = 1;
        m = OutOfPlaneSeismicMoment(s, st, 2, 1);
        EXPECT_EQ(m.section, 1);
        EXPECT_NEAR(m.m, fa * h * h / divisors[std::min<int>(code, 5)], 1e-6);
    }
    // A restraint too weak for the inertia forces gives the base moment again.
    st.tieForce = 0.0001;
    corTable[1].limitTransverseForce = 0;
    EXPECT_EQ(OutOfPlaneSeismicMoment(s, st, 2, 1).section, 0);
}

TEST_F(SegmentLoadsTest, OutOfPlanePeriodOfSimplySupportedAndCantileverPier) {
    SegmentRec s = Pier(0, 200, 30, 320);
    const double e = SegmentElasticModulus(s), i = 200 * 30.0 * 30 * 30 / 12;
    const double m = s.weightPerHeight / 981;
    StretchLoads st;
    st.tieForce = 1; // pinned at both ends: ω = π² √(EI / m) / H²
    const double pinned = 2 * kPi / (kPi * kPi * std::sqrt(e * i / m) / (320.0 * 320));
    EXPECT_NEAR(OutOfPlanePeriod(s, st), pinned, 1e-9 * pinned);
    // Cantilever: ω = 1.8751² √(EI / m) / H²; the coefficient 0.597² π² is within 0.1 %.
    const double cantilever = 2 * kPi / (1.8751 * 1.8751 * std::sqrt(e * i / m) / (320.0 * 320));
    EXPECT_NEAR(OutOfPlanePeriod(s, StretchLoads{}), cantilever, 1e-3 * cantilever);
    s.weightPerHeight = 0;
    EXPECT_DOUBLE_EQ(OutOfPlanePeriod(s, st), 0.0);
}

TEST(FloorSpectrum, FollowsNtcFormulaForNonStructuralElements) {
    // NTC 2008 (7.2.2): Sa = α S [3 (1 + Z/H) / (1 + (1 - Ta/T1)²) - 0.5], at least α S.
    EXPECT_NEAR(FloorSpectrumAcceleration(0.2, 5, 10, 0.4, 0.4), 0.2 * (3 * 1.5 - 0.5), 1e-12);
    EXPECT_NEAR(FloorSpectrumAcceleration(0.2, 10, 10, 0.0, 0.4), 0.2 * (3 * 2 / 2.0 - 0.5), 1e-12);
    EXPECT_NEAR(FloorSpectrumAcceleration(0.2, 0, 10, 2.0, 0.4), 0.2, 1e-12);
    // Without a building period or height nothing is amplified, nothing divides by zero.
    EXPECT_NEAR(FloorSpectrumAcceleration(0.2, 5, 10, 0.3, 0.0), 0.2, 1e-12);
    EXPECT_NEAR(FloorSpectrumAcceleration(0.2, 5, 0, 0.4, 0.4), 0.2 * 2.5, 1e-12);
}

TEST_F(SegmentLoadsTest, LocalSeismicCoefficientReadsTheSlvPeriod) {
    SegmentRec s = Pier(0);
    projectSettings.seismicSite.zoneChoice = 0;
    EXPECT_DOUBLE_EQ(LocalSeismicCoefficient(s, 0), 0.0); // not seismic under NTC 2008
    projectSettings.seismicSite.zoneChoice = 2;
    projectSettings.seismicSite.spectrumAg[2][0] = 250; // SLV ag 0.25 g
    livTable[1].elevation = 6000;                       // the top level at 6 m
    StretchLoads st;
    st.tieForce = 1;
    const double sa = SiteAccelerationFactor(1);
    ASSERT_GT(sa, 0.0);
    const double ta = OutOfPlanePeriod(s, st);
    // Without pushover results the element follows the ground.
    EXPECT_NEAR(LocalSeismicCoefficient(s, st, 0), sa, 1e-12);
    risAnalisi = new cRisAnalisi();
    risAnalisi->blocks.assign(2, std::vector<PushoverBlock>(8));
    const int k = FacingAngleIndex(s);
    risAnalisi->blocks[1][static_cast<size_t>(k)].limitStates[5].slots[11] = 0.5;
    const double z = 600 - 150.0; // mid-height of a 3 m pier under the 6 m top
    EXPECT_NEAR(LocalSeismicCoefficient(s, st, 1),
                sa * std::max(1.0, 3 * (1 + z / 600) / (1 + std::pow(1 - ta / 0.5, 2)) - 0.5),
                1e-9);
    DeleteRisAnalisi();
    // A pier below mid-height of a level at zero elevation counts from Z = 0.
    livTable[1].elevation = 0;
    EXPECT_NEAR(SegmentMidElevation(s, st), -150.0, 1e-12);
    projectSettings.normativeCode = 1;
    EXPECT_DOUBLE_EQ(LocalSeismicCoefficient(s, st, 0), SiteAccelerationFactor(4));
}

TEST_F(SegmentLoadsTest, FacingAngleOfTheWall) {
    SegmentRec s = Pier(0);
    modelCounts.alignCount = 1;
    ASSERT_TRUE(alignTable.Grow());
    alignTable[0] = AlignRec{};
    panTables[1][s.pan].align = 0;
    projectSettings.incidenceAngleCount = 4;
    EXPECT_EQ(FacingAngleIndex(s), 1); // a wall at 0 degrees faces 90 degrees
    alignTable[0].angle = 900;
    EXPECT_EQ(FacingAngleIndex(s), 2);
    alignTable[0].angle = 2700; // 270 - 180 = 90
    EXPECT_EQ(FacingAngleIndex(s), 2);
    projectSettings.incidenceAngleCount = 0;
    EXPECT_EQ(FacingAngleIndex(s), 0);
}

TEST_F(SegmentLoadsTest, SlendernessLimitsOfNtcTable) {
    // NTC 2008 Table 7.8.II on a seismic site; 20 elsewhere, 30 for reinforced concrete.
    struct Row {
        int kind, zone;
        double limit;
    } rows[] = {{0, 2, 15},  {2, 2, 12},  {2, 4, 20},  {6, 3, 12},  {4, 4, 12},
                {8, 1, 12},  {9, 2, 10},  {9, 3, 12},  {10, 4, 12}, {13, 4, 10},
                {16, 1, 10}, {17, 1, 30}, {13, 0, 20}, {2, 0, 20}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind * 10 + r.zone);
        projectSettings.seismicSite.zoneChoice = static_cast<int16_t>(r.zone);
        PanRec& p = AddPan(1, 1, static_cast<int16_t>(r.kind));
        SegmentRec s{};
        s.level = 1;
        s.pan = static_cast<int16_t>(panTables[1].count() - 1);
        EXPECT_DOUBLE_EQ(MaxSlenderness(s), r.limit);
        p.type = -1; // no masonry at all
        EXPECT_DOUBLE_EQ(MaxSlenderness(s), 20.0);
    }
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    AddPan(1, 1, 13);
    SegmentRec s{};
    s.level = 1;
    s.pan = static_cast<int16_t>(panTables[1].count() - 1);
    EXPECT_DOUBLE_EQ(MaxSlenderness(s), 20.0);
}

TEST_F(SegmentLoadsTest, BarLayoutForTheReport) {
    ArmRec& arm = armTable[1];
    arm.endBars = {2, 16, 400};
    arm.verticalBars = {1, 10, 60};
    arm.horizontalBars = {2, 8, 20};
    arm.minVerticalPct = 20;
    arm.minHorizontalPct = 4;
    SegmentRec s = Pier(0, 500, 30, 300);
    s.armType = 1;
    const double ae = 2 * kPi * 64 * 0.01, av = kPi * 25 * 0.01, ah = 2 * kPi * 16 * 0.01;
    const BarsAlong along = ArmBarsAlongPanel(s);
    EXPECT_EQ(along.ne, 1);
    EXPECT_EQ(along.nv, 7);
    EXPECT_NEAR(along.verticalArea, 7 * av, 1e-12);
    EXPECT_NEAR(along.endArea, 3 * ae, 1e-12);
    EXPECT_NEAR(along.extra, std::max(0.0, 0.002 * 500 * 30 - (7 * av + 3 * ae)), 1e-12);
    const BarsAcross across = ArmBarsAcrossPanel(s);
    EXPECT_EQ(across.nh, 15);
    EXPECT_NEAR(across.horizontalArea, 15 * ah, 1e-12);
    EXPECT_NEAR(across.extra, std::max(0.0, 0.0004 * 300 * 30 - 15 * ah), 1e-12);
    s.armType = 0;
    EXPECT_EQ(ArmBarsAlongPanel(s).nv, 0);
    EXPECT_DOUBLE_EQ(ArmBarsAcrossPanel(s).horizontalArea, 0.0);
}
