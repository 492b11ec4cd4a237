// Limit states of a pushover block and the equivalent bilinear system, against Circolare
// 617/2009 C7.3.4.1 and C7.8.1.5.4 and NTC 2008 §3.2.3.2.
#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <memory>
#include <numbers>
#include <utility>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "model/Ueedf.h"

using namespace LimitSlot;

namespace {

constexpr double kPi = std::numbers::pi;

// A site whose four horizontal spectra are set by hand: soil and topography 1, no regional
// reduction, TB 0.15 s, TC 0.45 s, TD 2.60 s, F0 2.5; ag 0.05, 0.06, 0.25, 0.30 g for SLO..SLC.
class BilinearTest : public ::testing::Test {
protected:
    void SetUp() override {
        projectSettings = projectSettingsDefaults;
        projectSettings.normativeCode = 0;
        site.regionalReduction = 100;
        site.dampingPct = 5;
        const int ag[4] = {50, 60, 250, 300};
        for (size_t s = 0; s < 4; ++s) {
            site.hazardF0[s] = 250;
            site.soilFactorH[s] = 100;
            site.topoFactorH[s] = 100;
            site.spectrumAg[s][0] = static_cast<int16_t>(ag[s]);
            site.cornerPeriods[s][0] = {15, 45, 260};
        }
        block = std::make_unique<PushoverBlock>();
        block->activatedWeight = kWeight;
    }
    void TearDown() override { projectSettings = projectSettingsDefaults; }

    // The curve points after the origin, (displacement, base shear); every state at the last.
    void SetCurve(std::initializer_list<std::pair<double, double>> points) {
        int i = 1;
        for (auto [d, f] : points) {
            block->curve[static_cast<size_t>(i)] = {static_cast<int16_t>(i), {}, d, f};
            ++i;
        }
        block->pointCount = static_cast<int16_t>(i);
        for (CurvePoint& p : block->statePoints)
            p = block->curve[static_cast<size_t>(i - 1)];
    }
    // Horizontal elastic spectrum of NTC 2008 (3.2.4) for limit state s of this site, eta 1.
    static double Se(double agG, double t) {
        const double tb = 0.15, tc = 0.45, td = 2.60, f0 = 2.5;
        if (t < tb) return agG * (t / tb + (1 - t / tb) / f0) * f0;
        if (t < tc) return agG * f0;
        if (t < td) return agG * f0 * tc / t;
        return agG * f0 * tc * td / (t * t);
    }
    const auto& Slots(int state) const {
        return block->limitStates[static_cast<size_t>(state)].slots;
    }

    static constexpr double kWeight = 100000.0; // kgf
    SeismicSite& site = projectSettings.seismicSite;
    std::unique_ptr<PushoverBlock> block;
};

TEST(Bilinear, DampingFactorKeepsTheLowerBound) {
    // NTC 2008 (3.2.6): eta = sqrt(10 / (5 + xi)) >= 0.55; 0.55 is reached at xi = 28.06 %.
    const struct {
        double xi, eta;
    } cases[] = {
        {5, 1.0},   {0, std::sqrt(2.0)}, {10, std::sqrt(10.0 / 15.0)}, {28, std::sqrt(10.0 / 33.0)},
        {30, 0.55}, {55, 0.55},          {-20, std::sqrt(2.0)}};
    for (auto c : cases) {
        SCOPED_TRACE(c.xi);
        EXPECT_NEAR(DampingFactor(c.xi), c.eta, 1e-12);
    }
}

TEST(Bilinear, ShortPeriodDemandFactor) {
    // C7.3.4.1: d*max = d*e,max / q* (1 + (q* - 1) TC / T*) >= d*e,max below TC, d*e,max above.
    EXPECT_DOUBLE_EQ(ShortPeriodDemandFactor(3.0, 0.45, 0.45), 1.0);
    EXPECT_DOUBLE_EQ(ShortPeriodDemandFactor(3.0, 0.45, 0.9), 1.0);
    EXPECT_NEAR(ShortPeriodDemandFactor(3.0, 0.45, 0.3), (1 + 2 * 1.5) / 3.0, 1e-12);
    // An elastic response (q* < 1) keeps the elastic demand, and so does no response at all.
    EXPECT_DOUBLE_EQ(ShortPeriodDemandFactor(0.5, 0.45, 0.3), 1.0);
    EXPECT_DOUBLE_EQ(ShortPeriodDemandFactor(0.0, 0.45, 0.3), 1.0);
}

TEST_F(BilinearTest, ElasticPerfectlyPlasticCurveAboveTc) {
    // k = 1000 kgf/cm up to Fy = 10000 kgf at 10 cm, then flat to 40 cm; SLC (ag 0.30 g).
    SetCurve({{10, 10000}, {20, 10000}, {30, 10000}, {40, 10000}});
    EvaluateLimitState(*block, 6);
    const auto& v = Slots(6);
    // 0.7 Fmax = 7000 on the elastic branch at 7 cm, so k* is the elastic stiffness.
    EXPECT_NEAR(v[kForce07], 7000.0, 1e-9);
    EXPECT_NEAR(v[kDisplacement07], 7.0, 1e-9);
    EXPECT_NEAR(v[kStiffness], 1000.0, 1e-9);
    EXPECT_NEAR(v[kEquivalentStiff], 1000.0, 1e-9);
    // Equal areas: an elastic-perfectly plastic curve is its own bilinear system.
    EXPECT_NEAR(v[kYieldForce], 10000.0, 1e-6);
    EXPECT_NEAR(v[kYieldDisplacement], 10.0, 1e-9);
    // T* = 2 pi sqrt(m* / k*), m* = W / g.
    const double tStar = 2 * kPi * std::sqrt(kWeight / 981.0 / 1000.0);
    EXPECT_NEAR(v[kPeriod], tStar, 1e-9);
    ASSERT_GT(tStar, 0.45);
    // T* >= TC: d*max = Se(T*) (T*/2 pi)^2 g.
    const double se = Se(0.30, tStar);
    const double dMax = se * std::pow(tStar / (2 * kPi), 2) * 981.0;
    EXPECT_NEAR(v[kElasticSpectrum], se, 1e-9);
    EXPECT_NEAR(v[kElasticForce], se * kWeight, 1e-6);
    EXPECT_NEAR(v[kQStar], se * kWeight / 10000.0, 1e-9);
    EXPECT_NEAR(v[kDemand], dMax, 1e-9);
    EXPECT_NEAR(v[kCapacity], 40.0, 1e-12);
    EXPECT_NEAR(v[kCapacityRatio], 40.0 / dMax, 1e-9);
    // Equal displacements: the spectrum may grow until d*max = du*; the bisection stops at a
    // step below 0.001.
    EXPECT_NEAR(v[kPgaFactor], 40.0 / dMax, 2e-3);
    EXPECT_NEAR(v[kPgaDemand], 0.30, 1e-12);
    EXPECT_NEAR(v[kPgaCapacity], v[kPgaFactor] * 0.30, 1e-12);
    EXPECT_NEAR(v[kAcceleration], 10000.0 / kWeight, 1e-12);
    // SLC reduces its spectrum by 1/q*.
    EXPECT_NEAR(v[kReducedSpectrum], se / v[kQStar], 1e-9);
}

TEST_F(BilinearTest, ShortPeriodAndQStarAboveThree) {
    // k = 40000 kgf/cm: T* = 0.317 s, on the plateau between TB and TC; SLV (ag 0.25 g).
    SetCurve({{0.5, 20000}, {1.0, 20000}, {2.0, 20000}, {3.0, 20000}});
    EvaluateLimitState(*block, 5);
    const auto& v = Slots(5);
    const double tStar = 2 * kPi * std::sqrt(kWeight / 981.0 / 40000.0);
    ASSERT_LT(tStar, 0.45);
    EXPECT_NEAR(v[kPeriod], tStar, 1e-9);
    // Se = ag F0 = 0.625 g; Fe = 62500 kgf; q* = 3.125 is kept although it fails q* <= 3.
    const double fe = 0.625 * kWeight;
    const double q = fe / 20000.0;
    EXPECT_NEAR(v[kQStar], q, 1e-9);
    EXPECT_GT(v[kQStar], kQStarLimit);
    // T* < TC: d*max = d*e,max / q* (1 + (q* - 1) TC / T*), above d*e,max = Fe / k*.
    const double de = fe / 40000.0;
    const double dMax = de / q * (1 + (q - 1) * 0.45 / tStar);
    EXPECT_GT(dMax, de);
    EXPECT_NEAR(v[kDemand], dMax, 1e-9);
    // At the PGA capacity x: Fy*/k* (1 + (x q* - 1) TC / T*) = du*, solved for x.
    const double x = ((3.0 / 0.5 - 1) * tStar / 0.45 + 1) / q;
    EXPECT_NEAR(v[kPgaFactor], x, 2e-3);
    EXPECT_NEAR(v[kPgaCapacity], v[kPgaFactor] * 0.25, 1e-12);
}

TEST_F(BilinearTest, HardeningCurveGivesEqualAreas) {
    // 0.7 Fmax = 7000 lies between points 1 (1 cm, 5000) and 2 (3 cm, 9000): at 2 cm.
    SetCurve({{1, 5000}, {3, 9000}, {6, 10000}, {10, 10000}});
    EvaluateLimitState(*block, 6);
    const auto& v = Slots(6);
    EXPECT_NEAR(v[kDisplacement07], 2.0, 1e-12);
    EXPECT_NEAR(v[kStiffness], 3500.0, 1e-9);
    // Trapezoids: 2500 + 14000 + 28500 + 40000 = 85000 kgf cm under the curve to 10 cm; the
    // bilinear (k*, Fy*) up to 10 cm encloses Fy* du - Fy*^2 / 2k* of it.
    const double fy = v[kYieldForce];
    EXPECT_NEAR(fy * 10.0 - fy * fy / (2 * 3500.0), 85000.0, 1e-6);
    EXPECT_LT(fy, 10000.0);
}

TEST_F(BilinearTest, FirstPointAboveSeventyPercentUsesTheOrigin) {
    // A curve whose only point past the origin is the state point (N = 1).
    SetCurve({{2, 8000}});
    EvaluateLimitState(*block, 2);
    const auto& v = Slots(2);
    EXPECT_NEAR(v[kDisplacement07], 1.4, 1e-12);
    EXPECT_NEAR(v[kStiffness], 4000.0, 1e-9);
    // An elastic curve: the root vanishes and Fy* = k* dmax (up to the root of a rounding
    // residue of (k* dmax)^2 = 6.4e7).
    EXPECT_NEAR(v[kYieldForce], 8000.0, 1e-3);
    // SLO reduces its spectrum by the SLD spectral factor (0.66 by default).
    EXPECT_NEAR(v[kReducedSpectrum] / v[kElasticSpectrum], 0.66, 1e-9);
}

TEST_F(BilinearTest, StatesWithoutABilinearSystemRecordNoCapacity) {
    struct Case {
        const char* name;
        void (*spoil)(PushoverBlock&);
    };
    const Case cases[] = {
        {"state at the origin", [](PushoverBlock& b) { b.statePoints[5].step = 0; }},
        {"no stored curve", [](PushoverBlock& b) { b.pointCount = 0; }},
        {"no weight", [](PushoverBlock& b) { b.activatedWeight = 0; }},
        {"no force",
         [](PushoverBlock& b) {
             for (CurvePoint& p : b.curve)
                 p.baseShear = 0;
         }},
        {"no displacement",
         [](PushoverBlock& b) {
             for (CurvePoint& p : b.curve)
                 p.displacement = 0;
         }},
        // 50000 kgf cm gained to 10 cm and lost again to 20 cm: no equal-area yield force.
        {"no area under the curve", [](PushoverBlock& b) { b.curve[2].baseShear = -20000; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetCurve({{10, 10000}, {20, 10000}});
        // Each case spoils one thing only: the weight of the case before is put back.
        block->activatedWeight = kWeight;
        block->limitStates[5].slots.fill(7.0);
        c.spoil(*block);
        EvaluateLimitState(*block, 5);
        const auto& v = Slots(5);
        for (size_t i = 0; i < v.size(); ++i) {
            if (i == kAcceleration || i == kPgaDemand) continue;
            EXPECT_EQ(v[i], 0.0) << "slot " << i;
        }
        EXPECT_NEAR(v[kPgaDemand], 0.25, 1e-12);
        EXPECT_EQ(PgaSafetyRatio(block->limitStates[5]), 0.0);
    }
}

// A curve of almost no force keeps the stiffness and yield force it has: a floor would set the
// bilinear system above the curve and its q* and period off it.
TEST_F(BilinearTest, CurveOfAlmostNoForceIsReadAsItIs) {
    // Elastic to F = 0.088 kgf at 0.5 cm, then flat to 1 cm: k* = 0.176 kgf/cm, Fy* = F.
    const double f = 0.088;
    SetCurve({{0.5, f}, {0.75, f}, {1.0, f}});
    EvaluateLimitState(*block, 5);
    const auto& v = Slots(5);
    EXPECT_NEAR(v[kStiffness], f / 0.5, 1e-12);
    EXPECT_NEAR(v[kYieldForce], f, 1e-9);
    const double tStar = 2 * kPi * std::sqrt(kWeight / 981.0 / (f / 0.5));
    EXPECT_NEAR(v[kPeriod], tStar, 1e-6);
    // Above TD: Se = ag F0 TC TD / T*^2; q* = Se W / Fy*, far past 3: the check fails.
    EXPECT_NEAR(v[kQStar], Se(0.25, tStar) * kWeight / f, 1e-6 * v[kQStar]);
    EXPECT_GT(v[kQStar], kQStarLimit);
    EXPECT_FALSE(LimitStatePassed(block->limitStates[5]));
}

// NTC 2008 7.8.1.6: the check of unreinforced masonry fails where the capacity does not cover
// the demand, or where q* exceeds 3. Under D.M. 1996 the capacity over the demand must reach the
// minimum safety factor of the ultimate limit, once.
TEST(Bilinear, LimitStatePassesOnItsPgaFactorAndItsQStar) {
    const int16_t code = projectSettings.normativeCode;
    projectSettings.normativeCode = 0;
    const struct {
        double capacity, demand, q;
        bool passed;
    } cases[] = {
        {0.30, 0.20, 2.0, true},    {0.20, 0.20, 1.0, true},
        {0.19, 0.20, 1.0, false},   {0.30, 0.20, 3.0, true},
        {0.30, 0.20, 3.001, false}, {0.30, 0.00, 1.0, true},
        {0.00, 0.20, 0.0, false},   {0.30, 0.20, std::numeric_limits<double>::quiet_NaN(), false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.demand << " " << c.q);
        LimitStateRec r{};
        r.slots[kPgaCapacity] = c.capacity;
        r.slots[kPgaDemand] = c.demand;
        r.slots[kQStar] = c.q;
        EXPECT_EQ(LimitStatePassed(r), c.passed);
    }

    projectSettings.normativeCode = 1;
    SeismicSite& site = projectSettings.seismicSite;
    const int16_t gammaU = site.dmSafetyUltimate;
    const struct {
        double capacity, demand;
        int16_t minimum;
        bool passed;
    } dm96[] = {{0.25, 0.20, 120, true},
                {0.23, 0.20, 120, false},
                {0.20, 0.20, 100, true},
                {0.19, 0.20, 100, false},
                {0.00, 0.20, 100, false}};
    for (const auto& c : dm96) {
        SCOPED_TRACE(testing::Message() << c.capacity << " " << c.demand << " " << c.minimum);
        site.dmSafetyUltimate = c.minimum;
        LimitStateRec r{};
        r.slots[kPgaCapacity] = c.capacity;
        r.slots[kPgaDemand] = c.demand;
        EXPECT_EQ(LimitStatePassed(r), c.passed);
        EXPECT_EQ(Dm96StatePassed(r, c.minimum), c.passed);
    }
    site.dmSafetyUltimate = gammaU;
    projectSettings.normativeCode = code;
}

TEST_F(BilinearTest, StatePointBeyondTheCurveIsCapped) {
    SetCurve({{10, 10000}, {20, 10000}});
    block->statePoints[6].step = 900;
    EvaluateLimitState(*block, 6);
    EXPECT_NEAR(Slots(6)[kCapacity], 20.0, 1e-12);
}

TEST_F(BilinearTest, EachLimitStateUsesItsOwnSpectrum) {
    SetCurve({{10, 10000}, {20, 10000}, {30, 10000}, {40, 10000}});
    const double tStar = 2 * kPi * std::sqrt(kWeight / 981.0 / 1000.0);
    const struct {
        int state;
        double ag;
    } cases[] = {{2, 0.05}, {3, 0.06}, {5, 0.25}, {6, 0.30}};
    for (auto c : cases) {
        SCOPED_TRACE(c.state);
        EvaluateLimitState(*block, c.state);
        EXPECT_NEAR(Slots(c.state)[kElasticSpectrum], Se(c.ag, tStar), 1e-9);
        EXPECT_NEAR(Slots(c.state)[kPgaDemand], c.ag, 1e-12);
    }
    // The other states hold only the acceleration at their point.
    for (int s : {0, 1, 4}) {
        SCOPED_TRACE(s);
        EvaluateLimitState(*block, s);
        EXPECT_NEAR(Slots(s)[kAcceleration], 0.1, 1e-12);
        EXPECT_EQ(Slots(s)[kPeriod], 0.0);
    }
}

TEST_F(BilinearTest, HighDampingUsesTheBoundedFactor) {
    SetCurve({{10, 10000}, {40, 10000}});
    site.dampingPct = 40;
    EvaluateLimitState(*block, 6);
    const double tStar = 2 * kPi * std::sqrt(kWeight / 981.0 / 1000.0);
    EXPECT_NEAR(Slots(6)[kElasticSpectrum], 0.55 * Se(0.30, tStar), 1e-9);
}

TEST_F(BilinearTest, Dm96SafetyFactorsAgainstTheDesignCoefficient) {
    projectSettings.normativeCode = 1;
    // s = the product of the site's D.M. 1996 coefficients: 0.07 x 1 x 2 x 1 x 1 x 1.
    site.dmIntensity = 7;
    site.dmStructure1 = 100;
    site.dmStructure2 = 200;
    site.dmProtection = 100;
    site.dmFoundation = 100;
    site.dmSafetyElastic = 90;
    site.dmSafetyCracking = 95;
    site.dmSafetyUltimate = 100;
    const double s = 0.14;
    SetCurve({{1, 60000}, {2, 120000}, {3, 140000}});
    block->statePoints[0] = block->curve[1];
    block->statePoints[1] = block->curve[2];
    for (int state = 0; state < kPushoverStates; ++state)
        EvaluateLimitState(*block, state);
    const struct {
        int state;
        double load, minimum;
    } cases[] = {{0, 0.6, 0.90}, {1, 1.2, 0.95}, {4, 1.4, 1.00}};
    for (auto c : cases) {
        SCOPED_TRACE(c.state);
        const auto& v = Slots(c.state);
        EXPECT_NEAR(v[kAcceleration], c.load * s, 1e-12);
        EXPECT_NEAR(v[kReducedSpectrum], c.minimum * s, 1e-12);
        EXPECT_NEAR(v[kCapacityRatio], c.load / c.minimum, 1e-12);
        EXPECT_NEAR(v[kPgaDemand], s, 1e-12);
        EXPECT_NEAR(v[kPgaCapacity], c.load * s, 1e-12);
    }
    // The NTC 2008 records hold their acceleration only; the SLV safety factor stays 0.
    EXPECT_NEAR(Slots(5)[kAcceleration], 1.4, 1e-12);
    EXPECT_EQ(Slots(5)[kPgaFactor], 0.0);
    EXPECT_EQ(Slots(5)[kPeriod], 0.0);
    // Every limit state reads the ultimate record.
    for (int ls = 0; ls < 4; ++ls)
        EXPECT_EQ(&LimitStateResult(*block, ls), &block->limitStates[4]);
    EXPECT_NEAR(PgaSafetyRatio(LimitStateResult(*block, 2)), 1.4, 1e-12);
}

TEST_F(BilinearTest, LimitStateResultPicksTheNtcRecords) {
    const std::pair<int, int> cases[] = {{0, 2}, {1, 3}, {2, 5}, {3, 6}, {7, 6}, {-1, 6}};
    for (auto [ls, state] : cases) {
        SCOPED_TRACE(ls);
        EXPECT_EQ(&LimitStateResult(*block, ls), &block->limitStates[static_cast<size_t>(state)]);
    }
}

TEST(Bilinear, PgaSafetyRatio) {
    LimitStateRec r{};
    r.slots[kPgaCapacity] = 0.3;
    r.slots[kPgaDemand] = 0.2;
    EXPECT_NEAR(PgaSafetyRatio(r), 1.5, 1e-12);
    r.slots[kPgaDemand] = 0;
    EXPECT_EQ(PgaSafetyRatio(r), std::numeric_limits<double>::infinity());
}

TEST(Bilinear, PgaCapacityBisectionFindsTheEqualDisplacementFactor) {
    // Above TC the demand is x Se W / k*: the factor is du k* / (Se W).
    const double x = PgaCapacityBisection(12.0, 0.45, 1.0, 2000.0, 5000.0, 0.2, 100000.0);
    EXPECT_NEAR(x, 12.0 * 2000.0 / (0.2 * 100000.0), 1e-3);
    // A demand already past the capacity at the code's spectrum gives a factor below 1.
    const double y = PgaCapacityBisection(3.0, 0.45, 1.0, 2000.0, 5000.0, 0.2, 100000.0);
    EXPECT_NEAR(y, 3.0 * 2000.0 / (0.2 * 100000.0), 1e-3);
    EXPECT_EQ(PgaCapacityBisection(3.0, 0.45, 1.0, 0.0, 5000.0, 0.2, 100000.0), 0.0);
}

TEST(Bilinear, AlphaRatioAtNinetyPercentOfThePeakCappedAt25) {
    // NTC 2008 §7.8.1.3: au/a1 with au at 90 % of the peak, at most 2.5.
    projectSettings = projectSettingsDefaults;
    auto b = std::make_unique<PushoverBlock>();
    const struct {
        double l0, l4, ratio;
    } cases[] = {{0.10, 0.20, 1.8}, {0.10, 0.50, 2.5}, {0.0, 0.30, 0.0}, {0.10, 0.10, 0.9}};
    for (auto c : cases) {
        SCOPED_TRACE(c.l4);
        b->loadFactors[0] = c.l0;
        b->loadFactors[4] = c.l4;
        EXPECT_NEAR(AlphaUOverAlpha1(*b), c.ratio, 1e-12);
    }
    // q = au/a1 x Kr x Ka: 1.8 x 0.8 x 1.25.
    projectSettings.seismicSite.regularityFactor = 80;
    projectSettings.seismicSite.overstrengthFactor = 125;
    b->loadFactors[0] = 0.10;
    b->loadFactors[4] = 0.20;
    EXPECT_NEAR(PushoverBehaviourFactor(*b), 1.8 * 0.8 * 1.25, 1e-12);
    projectSettings = projectSettingsDefaults;
}

// The members of cAnalisi work on risAnalisi; PushoverQStarMaxima reads every block of it.
class StoreLimitTest : public BilinearTest {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        BilinearTest::SetUp();
        projectSettings.incidenceAngleCount = 3;
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        FreeModel();
        BilinearTest::TearDown();
    }
};

TEST_F(StoreLimitTest, MemberEvaluatesTheBlockOfTheCase) {
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    SetCurve({{10, 10000}, {40, 10000}});
    risAnalisi->blocks[1][2] = *block;
    analisi->EvaluateLimitState(1, 6, 2);
    EXPECT_GT(risAnalisi->blocks[1][2].limitStates[6].slots[kPeriod], 0.0);
    EXPECT_EQ(risAnalisi->blocks[1][1].limitStates[6].slots[kPeriod], 0.0);
    // A case outside the store changes nothing.
    analisi->EvaluateLimitState(2, 6, 0);
    analisi->EvaluateLimitState(0, 6, 3);
    analisi->EvaluateLimitState(0, 9, 0);
}

TEST_F(StoreLimitTest, QStarMaximaOverEveryCase) {
    std::array<double, 4> q{9, 9, 9, 9};
    PushoverQStarMaxima(q);
    EXPECT_EQ(q, (std::array<double, 4>{}));
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    risAnalisi->blocks[0][1].limitStates[2].slots[kQStar] = 1.5;
    risAnalisi->blocks[1][2].limitStates[2].slots[kQStar] = 2.5;
    risAnalisi->blocks[1][0].limitStates[3].slots[kQStar] = 1.1;
    risAnalisi->blocks[0][2].limitStates[5].slots[kQStar] = 3.4;
    risAnalisi->blocks[0][0].limitStates[6].slots[kQStar] = 0.7;
    PushoverQStarMaxima(q);
    EXPECT_EQ(q, (std::array<double, 4>{2.5, 1.1, 3.4, 0.7}));
    // Under D.M. 1996 the store holds one distribution: nothing is read past it.
    DeleteAnalysisObjects();
    projectSettings.normativeCode = 1;
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    ASSERT_EQ(risAnalisi->blocks.size(), 1u);
    PushoverQStarMaxima(q);
    EXPECT_EQ(q, (std::array<double, 4>{}));
}

} // namespace
