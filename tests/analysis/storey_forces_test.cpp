// Storey loads of the pushover: the two load distributions (NTC 2008 §7.3.4.1), the incidence
// angles, the force pattern with its accidental torque, and the wind sums of the static checks.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <numbers>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unforces.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "analysis/Unstorey.h"
#include "model/Ueedf.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/Segments.h"

using namespace StoreySlot;

namespace {

// Four levels: the foundation and three storeys 3 m high, with their weights and centres.
class StoreyForcesTest : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        projectSettings.normativeCode = 0;
        projectSettings.incidenceAngleCount = 4;
        modelCounts.livCount = 4;
        const double w[4] = {0, 100000, 90000, 60000};
        const double x[4] = {0, 500, 520, 600};
        const double y[4] = {0, 300, 310, 280};
        for (size_t l = 0; l < 4; ++l) {
            LivRec& liv = livTable[l];
            liv.elevation = static_cast<int32_t>(3000 * l);
            liv.height = l == 0 ? 0 : 3000;
            liv.storeyMass = w[l];
            liv.massCentre = {x[l], y[l]};
        }
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        for (auto& level : parModelTable)
            level.clear();
        NewModelTest::TearDown();
    }
    // Builds analisi and risAnalisi for the current model and sets every storey shear of d.
    void NewAnalysis(int d) {
        analisi = new cAnalisi();
        risAnalisi = new cRisAnalisi();
        for (int l = 0; l < analisi->levelCount; ++l)
            analisi->SetStoreyShear(d, l);
        for (int dd = 0; dd < analisi->distributionCount; ++dd) {
            for (int k = 0; k < analisi->angleCount; ++k)
                analisi->SetIncidenceAngle(dd, k);
        }
    }
    const StoreyResultRec& Result(int d, int k, int level) const {
        return *risAnalisi->StoreyResult(d, k, level);
    }
};

TEST_F(StoreyForcesTest, LinearDistributionFollowsTheHeightTimesTheWeight) {
    StoreyForceDistributions();
    // NTC 2008 (7.3.7): Fi = Fh zi Wi / sum zj Wj, Fh the base force of the distribution, which
    // is the total weight times the linear shape's effective weight ratio (sum W z)^2 /
    // (sum W x sum W z^2).
    const double w[4] = {0, 100000, 90000, 60000}, z[4] = {0, 300, 600, 900};
    double sw = 0, swz = 0, swz2 = 0;
    for (int i = 1; i < 4; ++i) {
        sw += w[i];
        swz += w[i] * z[i];
        swz2 += w[i] * z[i] * z[i];
    }
    const double c0 = swz * swz / (sw * swz2);
    EXPECT_NEAR(LinearModeMassRatio(false), c0, 1e-12);
    EXPECT_EQ(LinearModeMassRatio(true), 1.0);
    const double fh = c0 * sw;
    EXPECT_NEAR(livTable[1].storeyForce[0], fh, 1e-6);
    EXPECT_NEAR(livTable[0].storeyForce[0], fh, 1e-6);
    for (int i = 1; i < 4; ++i) {
        SCOPED_TRACE(i);
        const double above = i == 3 ? 0.0 : livTable[static_cast<size_t>(i + 1)].storeyForce[0];
        const double fi = livTable[static_cast<size_t>(i)].storeyForce[0] - above;
        EXPECT_NEAR(fi, fh * z[i] * w[i] / swz, 1e-6);
    }
    // The force of the top two storeys acts at their force-weighted centre.
    const double f2 = z[2] * w[2], f3 = z[3] * w[3];
    EXPECT_NEAR(livTable[2].forcePointX[0], (f2 * 520 + f3 * 600) / (f2 + f3), 1e-9);
    EXPECT_NEAR(livTable[2].forcePointY[0], (f2 * 310 + f3 * 280) / (f2 + f3), 1e-9);
}

TEST_F(StoreyForcesTest, UniformDistributionFollowsTheWeights) {
    StoreyForceDistributions();
    // Fi = Fh Wi / sum Wj with Fh the total weight.
    const double w[4] = {0, 100000, 90000, 60000};
    EXPECT_NEAR(livTable[1].storeyForce[1], 250000.0, 1e-9);
    for (int i = 1; i < 4; ++i) {
        const double above = i == 3 ? 0.0 : livTable[static_cast<size_t>(i + 1)].storeyForce[1];
        EXPECT_NEAR(livTable[static_cast<size_t>(i)].storeyForce[1] - above, w[i], 1e-9);
    }
    EXPECT_NEAR(livTable[1].forcePointX[1],
                (100000.0 * 500 + 90000.0 * 520 + 60000.0 * 600) / 250000.0, 1e-9);
    EXPECT_NEAR(livTable[3].forcePointY[1], 280.0, 1e-12);
}

TEST_F(StoreyForcesTest, Dm96ScalesTheStoreyShearsBySiteFactor) {
    projectSettings.normativeCode = 1;
    auto& s = projectSettings.seismicSite;
    s.dmIntensity = 7;
    s.dmStructure1 = s.dmStructure2 = s.dmProtection = s.dmFoundation = s.regionalReduction = 100;
    StoreyForceDistributions();
    // The linear distribution keeps the whole weight under D.M. 1996.
    EXPECT_NEAR(livTable[1].storeyForce[0], 250000.0, 1e-6);
    NewAnalysis(0);
    ASSERT_EQ(analisi->distributionCount, 1);
    for (int l = 1; l < 4; ++l) {
        const auto i = static_cast<size_t>(l);
        EXPECT_NEAR(analisi->storeyShear[i], livTable[i].storeyForce[0] * 0.07, 1e-9);
        EXPECT_EQ(analisi->storeys[i].refX, livTable[i].forcePointX[0]);
    }
}

TEST_F(StoreyForcesTest, IncidenceAnglesKeepWholeDegreesAndExactDirections) {
    const struct {
        int count;
        std::vector<int> degrees;
    } cases[] = {{4, {0, 90, 180, 270}}, {7, {0, 51, 102, 154, 205, 257, 308}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.count);
        projectSettings.incidenceAngleCount = static_cast<int16_t>(c.count);
        NewAnalysis(0);
        for (int d = 0; d < 2; ++d) {
            for (int k = 0; k < c.count; ++k) {
                const PushoverBlock& b = *risAnalisi->Block(d, k);
                const double theta = 2 * std::numbers::pi * k / c.count;
                EXPECT_EQ(b.angleDegrees, c.degrees[static_cast<size_t>(k)]);
                EXPECT_EQ(b.distribution, d);
                EXPECT_NEAR(b.cosAngle, std::cos(theta), 1e-15);
                EXPECT_NEAR(b.sinAngle, std::sin(theta), 1e-15);
            }
        }
        DeleteAnalysisObjects();
    }
}

TEST_F(StoreyForcesTest, PatternAlongTheAngleWithAccidentalTorque) {
    StoreyForceDistributions();
    NewAnalysis(1);
    const double e = AccidentalEccentricity();
    ASSERT_GT(e, 0.0);
    // Storey 1's stiffness centre below its reference point (in y), storey 2's on it, storey
    // 3's above it.
    analisi->storeys[1].stiffnessCentreY = analisi->storeys[1].refY - 50;
    analisi->storeys[2].stiffnessCentreX = analisi->storeys[2].refX;
    analisi->storeys[2].stiffnessCentreY = analisi->storeys[2].refY;
    analisi->storeys[3].stiffnessCentreY = analisi->storeys[3].refY + 50;
    analisi->StoreyForcePattern(1, 0);
    EXPECT_EQ(analisi->currentAngle, 0);
    const double sign[4] = {0, 1, -1, -1};
    for (int l = 1; l < 4; ++l) {
        SCOPED_TRACE(l);
        const double v = analisi->storeyShear[static_cast<size_t>(l)];
        const auto& r = Result(1, 0, l).slots;
        EXPECT_NEAR(r[kPattern], v, 1e-9);
        EXPECT_NEAR(r[kPattern + 1], 0.0, 1e-9);
        EXPECT_NEAR(r[kPattern + 2], sign[l] * e * v, 1e-6);
    }
    // At 90 degrees the force runs along y and the sign follows the offset in x.
    analisi->storeys[1].stiffnessCentreX = analisi->storeys[1].refX + 10;
    analisi->StoreyForcePattern(1, 1);
    const auto& r = Result(1, 1, 1).slots;
    EXPECT_NEAR(r[kPattern], 0.0, 1e-9);
    EXPECT_NEAR(r[kPattern + 1], analisi->storeyShear[1], 1e-9);
    EXPECT_GT(r[kPattern + 2], 0.0);
    // The foundation level gets no pattern.
    for (double slot : Result(1, 1, 0).slots)
        EXPECT_EQ(slot, 0.0);
}

TEST_F(StoreyForcesTest, PatternStartsEveryScanFromAnUnloadedBuilding) {
    ParModelRec wall{};
    SegmentRec seg{};
    seg.level = 1;
    seg.reserved3 = seg.pastLimit1 = seg.pastLimit2 = seg.pastLimit3 = seg.pastLimit4 = 1;
    seg.collapsed = 1;
    seg.failureMode = 1;
    seg.f1 = seg.dF1 = seg.f2 = seg.dF2 = seg.d1 = seg.dd1 = seg.d2 = seg.dd2 = 3.0;
    seg.overturningAxial = seg.seismicAxial = 5.0;
    seg.k1 = 1000;
    wall.segments = {seg, seg};
    wall.segmentCount = 2;
    parModelTable[1].push_back(wall);
    NewAnalysis(0);
    analisi->maxLimitRatio = {1, 2, 3, 4};
    analisi->storeys[1].maxRatio = {1, 2, 3, 4, 5};
    analisi->StoreyForcePattern(0, 2);
    EXPECT_EQ(analisi->currentAngle, 2);
    EXPECT_EQ(analisi->maxLimitRatio, (std::array<double, 4>{0, 2, 0, 4}));
    EXPECT_EQ(analisi->storeys[1].maxRatio, (std::array<double, 5>{0, 0, 0, 4, 0}));
    for (const SegmentRec& s : parModelTable[1][0].segments) {
        EXPECT_EQ(s.reserved3 + s.pastLimit1 + s.pastLimit2 + s.pastLimit3 + s.pastLimit4, 0);
        EXPECT_EQ(s.collapsed, 0);
        EXPECT_EQ(s.failureMode, 1);
        for (double v : {s.f1, s.dF1, s.f2, s.dF2, s.d1, s.dd1, s.d2, s.dd2, s.overturningAxial,
                         s.seismicAxial})
            EXPECT_EQ(v, 0.0);
        EXPECT_EQ(s.k1, 1000.0);
    }
}

TEST_F(StoreyForcesTest, WindOfTheLevelAndTheLevelsAbove) {
    // Level 2: 1000 kgf along x at y = 4 m; level 3: 500 kgf along x at y = 10 m and 800 kgf
    // along y at x = 6 m.
    livTable[2].windForce = {1000, 0};
    livTable[2].windPoint = {0, 4000};
    livTable[3].windForce = {500, 800};
    livTable[3].windPoint = {6000, 10000};
    const StoreyWind w1 = CumulativeWind(1);
    EXPECT_EQ(w1.wx, 1500.0);
    EXPECT_EQ(w1.wy, 800.0);
    EXPECT_NEAR(w1.yp, (1000.0 * 400 + 500.0 * 1000) / 1500.0, 1e-12);
    EXPECT_NEAR(w1.xp, 600.0, 1e-12);
    const StoreyWind w3 = CumulativeWind(3);
    EXPECT_EQ(w3.wx, 500.0);
    EXPECT_NEAR(w3.yp, 1000.0, 1e-12);
    // Without wind the point defaults to the origin.
    livTable[2].windForce = livTable[3].windForce = {0, 0};
    const StoreyWind none = CumulativeWind(1);
    EXPECT_EQ(none.wx + none.wy + none.xp + none.yp, 0.0);
}

// Patterns and carried loads set by hand; flexibility 1/1000 cm/kgf in x and y.
class StoreyLoadPathTest : public StoreyForcesTest {
protected:
    void NewPath(int levels) {
        modelCounts.livCount = static_cast<int16_t>(levels);
        NewAnalysis(0);
        for (StoreyRec& st : analisi->storeys)
            st.flexibility = {{{1e-3, 0, 0}, {0, 1e-3, 0}, {0, 0, 1e-8}}};
    }
    void SetPattern(int level, double fx, double fy) {
        auto& v = risAnalisi->StoreyResult(0, 0, level)->slots;
        v[kPattern] = fx;
        v[kPattern + 1] = fy;
    }
    const std::array<double, 14>& Slots(int level) const { return Result(0, 0, level).slots; }
    // Four equal piers 100 x 30 cm at (+-200, +-100) under storey 1, on panel 0 of the level.
    static void AddPiers(bool onFoundation) {
        std::vector<SegmentRec> piers;
        for (double x : {-200.0, 200.0}) {
            for (double y : {-100.0, 100.0}) {
                SegmentRec s = MakeSegment(x, y, 1, 0, 1000, 100);
                s.isWallOrBeam = onFoundation ? 0 : 1;
                s.level = 1;
                s.length = 100;
                s.thickness = 30;
                piers.push_back(s);
            }
        }
        parModelTable[1].push_back(WallOf(piers));
    }
};

TEST_F(StoreyLoadPathTest, FoundationSegmentsCarryLoadsToTheStoreyBelow) {
    NewPath(4);
    // A foundation segment along x under storey 2 (k1 = 400), one under the top storey.
    SegmentRec fnd = MakeSegment(0, 0, 1, 0, 400, 0);
    fnd.isWallOrBeam = 0;
    parModelTable[2].push_back(WallOf({fnd}));
    parModelTable[3].push_back(WallOf({fnd}));
    SetPattern(3, 100, 0);
    SetPattern(2, 250, 0);
    SetPattern(1, 400, 20);
    analisi->TransferStoreyLoads(0, 0);
    // Top: its own pattern, nothing carried although a foundation segment stands under it.
    EXPECT_EQ(Slots(3)[kLoadVector], 100.0);
    EXPECT_EQ(Slots(3)[kCarried], 0.0);
    // Storey 2 moves 250 / 1000 = 0.25 cm; its foundation segment takes 400 x 0.25 = 100 kgf
    // off the storey below.
    EXPECT_EQ(Slots(2)[kLoadVector], 250.0);
    EXPECT_NEAR(analisi->storeys[2].unitDisplacement[0], 0.25, 1e-12);
    EXPECT_NEAR(Slots(2)[kCarried], -100.0, 1e-9);
    // Storey 1: its pattern less what storey 2 handed down; without foundation segments of its
    // own it passes that on unchanged.
    EXPECT_NEAR(Slots(1)[kLoadVector], 300.0, 1e-9);
    EXPECT_NEAR(Slots(1)[kLoadVector + 1], 20.0, 1e-12);
    EXPECT_NEAR(Slots(1)[kCarried], -100.0, 1e-9);
    EXPECT_NEAR(analisi->storeys[1].unitDisplacement[0], 0.3, 1e-12);
    for (double v : Slots(0))
        EXPECT_EQ(v, 0.0);
}

TEST_F(StoreyLoadPathTest, OverturningMomentsOfTheForcesAbove) {
    NewPath(3);
    // Storey shears 300 (storey 1) and 100 (storey 2) kgf along x, 40 along y from the top
    // floor alone, 3 m storeys: the x floor forces are 200 at 3 m and 100 at 6 m.
    SetPattern(2, 100, 40);
    SetPattern(1, 300, 40);
    analisi->OverturningMoments(0, 0);
    EXPECT_EQ(Slots(2)[kOverturningX], 0.0);
    EXPECT_NEAR(Slots(1)[kOverturningX], 100.0 * 300, 1e-9);
    EXPECT_NEAR(Slots(1)[kOverturningY], 40.0 * 300, 1e-9);
    // At the base: sum of F z = 200 x 300 + 100 x 600.
    EXPECT_NEAR(Slots(0)[kOverturningX], 200.0 * 300 + 100.0 * 600, 1e-9);
    EXPECT_NEAR(Slots(0)[kOverturningY], 40.0 * 600, 1e-9);
}

TEST_F(StoreyLoadPathTest, AxialForcesSpreadTheMomentLikeNavier) {
    // E = 30000 kgf/cm2.
    AddPan(1, 1, 0).ownE = 3000000;
    AddPiers(false);
    NewPath(3);
    StoreyAxialDistribution(analisi->storeys[1], parModelTable[1]);
    SetPattern(2, 100, 50);
    SetPattern(1, 300, 0);
    analisi->OverturningMoments(0, 0);
    analisi->OverturningAxialForces(0, 0);
    // Navier: N = Mx x / sum x^2 + My y / sum y^2 at floor 1 (Mx = 30000, My = 15000), of which
    // a storey of walls takes a quarter.
    for (const SegmentRec& s : parModelTable[1][0].segments) {
        SCOPED_TRACE(s.dx);
        const double n = 30000.0 * s.dx / (4 * 200.0 * 200) + 15000.0 * s.dy / (4 * 100.0 * 100);
        EXPECT_NEAR(s.overturningAxial, 0.25 * n, 1e-9);
    }
    // Walls do not take the moment off the base.
    EXPECT_NEAR(Slots(0)[kOverturningX], 120000.0, 1e-9);
}

TEST_F(StoreyLoadPathTest, FoundationSegmentsTakeTheWholeMomentIntoTheSoil) {
    // The same piers standing on a foundation strip: soil weight k L (flanges + t).
    fndTable[0].subgradeModulus = 2000000;
    fndTable[0].leftFlangeBase = fndTable[0].rightFlangeBase = 100;
    AddPan(1, 0, 0);
    AddPiers(true);
    NewPath(3);
    StoreyAxialDistribution(analisi->storeys[1], parModelTable[1]);
    ASSERT_GT(SegmentAxialWeight(parModelTable[1][0].segments[0]), 0.0);
    SetPattern(2, 100, 0);
    SetPattern(1, 300, 0);
    analisi->OverturningMoments(0, 0);
    analisi->OverturningAxialForces(0, 0);
    // The soil under storey 1 takes the moment of storeys 1 and 2: nothing reaches level 0.
    EXPECT_NEAR(Slots(1)[kOverturningX], 30000.0, 1e-9);
    EXPECT_NEAR(Slots(0)[kOverturningX], 0.0, 1e-6);
    for (const SegmentRec& s : parModelTable[1][0].segments)
        EXPECT_NEAR(s.overturningAxial, 30000.0 * s.dx / (4 * 200.0 * 200), 1e-9);
}

TEST_F(StoreyLoadPathTest, WindShearsFromTheStoreyDisplacement) {
    SegmentRec a = MakeSegment(0, 100, 1, 0, 2000, 10);
    SegmentRec b = MakeSegment(300, 0, 0, 1, 500, 10);
    a.number = 0;
    b.number = 1;
    parModelTable[1].push_back(WallOf({a, b}));
    NewPath(2);
    analisi->storeys[1].unitDisplacement = {0.1, 0.2, 0.001};
    SegmentWindShears(1);
    // a: along x, lever arm 100: 0.1 + 0.001 x 100 = 0.2 cm; b: along y, arm -300: 0.2 - 0.3.
    const auto& segs = parModelTable[1][0].segments;
    EXPECT_NEAR(segs[0].d1, 0.2, 1e-12);
    EXPECT_NEAR(segs[1].d1, -0.1, 1e-12);
    EXPECT_NEAR(analisi->elementChecks[1][0].windShear, 400.0, 1e-9);
    EXPECT_NEAR(analisi->elementChecks[1][1].windShear, -50.0, 1e-9);
    // Without wind the storey does not move and every shear is zero.
    analisi->storeys[1].unitDisplacement = {};
    SegmentWindShears(1);
    EXPECT_EQ(analisi->elementChecks[1][0].windShear, 0.0);
}

TEST_F(StoreyLoadPathTest, SeismicAxialForcesFromTheAngleFacingTheWall) {
    // The piers stand on a wall at 0 degrees: with 4 angles the facing index is 1 (90 degrees).
    AddPan(1, 1, 0).ownE = 3000000;
    AddPiers(false);
    auto& site = projectSettings.seismicSite;
    site.hazardF0[2] = 250;
    site.soilFactorH[2] = site.topoFactorH[2] = site.regionalReduction = 100;
    site.spectrumAg[2][0] = 250;
    site.cornerPeriods[2][0] = {15, 45, 260};
    site.spectrumFactor[2][0] = 324;
    NewPath(3);
    StoreyAxialDistribution(analisi->storeys[1], parModelTable[1]);
    risAnalisi->StoreyResult(0, 0, 1)->slots[kOverturningX] = 999999;
    risAnalisi->StoreyResult(0, 1, 1)->slots[kOverturningX] = 30000;
    risAnalisi->Block(0, 1)->limitStates[5].slots[11] = 0.3;
    analisi->SeismicAxialForces();
    // |N| of Navier's quarter times the SLV plateau ag F0 / qo = 0.25 x 2.5 / 3.24 at T* 0.3 s.
    for (const SegmentRec& s : parModelTable[1][0].segments) {
        SCOPED_TRACE(s.dx);
        const double n = 0.25 * 30000.0 * std::abs(s.dx) / (4 * 200.0 * 200);
        EXPECT_NEAR(s.seismicAxial, n * 0.25 * 2.5 / 3.24, 1e-9);
        EXPECT_EQ(s.overturningAxial, 0.0);
    }

    // Under D.M. 1996 a foundation segment's force is scaled by 2 / (beta1 beta2), no spectrum.
    DeleteAnalysisObjects();
    for (auto& level : parModelTable)
        level.clear();
    projectSettings.normativeCode = 1;
    site.dmStructure1 = 100;
    site.dmStructure2 = 400;
    fndTable[0].subgradeModulus = 2000000;
    panTables[1][0].kind = 0;
    AddPiers(true);
    NewPath(3);
    StoreyAxialDistribution(analisi->storeys[1], parModelTable[1]);
    risAnalisi->StoreyResult(0, 1, 1)->slots[kOverturningX] = 30000;
    analisi->SeismicAxialForces();
    for (const SegmentRec& s : parModelTable[1][0].segments)
        EXPECT_NEAR(s.seismicAxial, 30000.0 * 200 / (4 * 200.0 * 200) * 2 / 4.0, 1e-9);
}

} // namespace
