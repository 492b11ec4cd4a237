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
#include "model/Ueedf.h"

using namespace StoreySlot;

namespace {

// Four levels: the foundation and three storeys 3 m high, with their weights and centres.
class StoreyForcesTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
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
        FreeModel();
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

} // namespace
