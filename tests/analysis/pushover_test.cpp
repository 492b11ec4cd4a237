// The pushover scan: the load step control, the capacity curve of an elastic-perfectly plastic
// storey, the completion of a scan that runs out of steps, cases without seismic capacity, a
// limit state undone by a later state's step back, the element check records and the wind
// distribution of the static checks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unforces.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unpush.h"
#include "analysis/Unverif.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "tests/support/FakeForms.h"
#include "tests/support/SegmentFixture.h"
#include "tests/support/Segments.h"

namespace {

constexpr double kWeight = 60000; // kgf, the one storey's weight

// One storey 3 m high over the foundation level, its mass centred on the origin, under NTC 2008
// with two incidence angles, no accidental eccentricity and Kr = Ka = 1. The walls of level 1
// are added by the tests, each with one stretch of a hand-made wall model.
class PushoverTest : public SegmentTest {
protected:
    void SetUp() override {
        SegmentTest::SetUp();
        Clear();
        projectSettings.incidenceAngleCount = 2;
        projectSettings.residualForceSlv = 80;
        projectSettings.residualForceSlc = 60;
        SeismicSite& site = projectSettings.seismicSite;
        site.accidentalEccentricityPct = 0;
        site.regularityFactor = 100;
        site.overstrengthFactor = 100;
        site.dampingPct = 5;
        modelCounts.livCount = 2;
        LivRec& liv = livTable[1];
        liv.height = liv.elevation = 3000;
        liv.storeyMass = kWeight;
        liv.massCentre = {0, 0};
        liv.rotInertia = kWeight * 300.0 * 300.0;
        modelState[3] = 1;
        modelCounts.wallModelSizes.livCount = 2;
    }
    void TearDown() override {
        Clear();
        SegmentTest::TearDown();
    }

    static void Clear() {
        DeleteAnalysisObjects();
        for (auto& level : parModelTable)
            level.clear();
        DeleteCheckMessages();
    }

    // A masonry pier of level 1 as a wall of its own, centred at (x, y) cm along (c, s), on a
    // stretch that carries the permanent load n (kgf) and the tie restraint tie.
    SegmentRec& AddPier(double x, double y, double c, double s, double n, double tie = 0) {
        const auto par = static_cast<int16_t>(parModelTable[1].size());
        SegmentRec seg = Pier(kMur, 200, 30, 300, 300);
        seg.par = par;
        seg.trt = 0;
        seg.number = par;
        seg.dirCos = c;
        seg.dirSin = s;
        seg.k2 = seg.k1 * 0.1;
        modelCounts.wallModelSizes.parCount = static_cast<int16_t>(par + 1);
        parTables[1].resize(static_cast<size_t>(par + 1));
        ParRec& r = parTables[1].back();
        r.trtCount = r.trtCapacity = 1;
        r.trts.assign(1, TrtRec{});
        TrtRec& t = r.trts[0];
        t.pan = seg.pan;
        t.x = x * 10;
        t.y = y * 10;
        t.tieForce = tie;
        t.loads[0][0] = n;
        parModelTable[1].push_back(WallOf({seg}));
        SetSegmentOrigin(parModelTable[1].back(), 1, par, 0, 0);
        return parModelTable[1].back().segments[0];
    }

    // Pier A along x at the mass centre carries every x load; the transverse wall B along y at
    // x = 5 m has no stiffness across its plane, so it only steadies the floor in y and torsion.
    void OnePierStorey() {
        AddPier(0, 0, 1, 0, 20000);
        AddPier(500, 0, 0, 1, 20000).k2 = 0;
    }

    // The analysis command's order, without the local checks.
    static void Analyse() {
        StoreyForceDistributions();
        analisi = new cAnalisi();
        risAnalisi = new cRisAnalisi();
        BuildElementChecks();
        SetupElasticStoreys();
        RunPushover();
    }

    static SegmentRec& Segment(int par) {
        return parModelTable[1][static_cast<size_t>(par)].segments[0];
    }

    static const PushoverBlock& Block(int d, int k) { return *risAnalisi->Block(d, k); }

    // Every double of a block is a number.
    static void ExpectFinite(const PushoverBlock& b) {
        auto finite = [](double v) { return std::isfinite(v); };
        EXPECT_TRUE(std::all_of(b.loadFactors.begin(), b.loadFactors.end(), finite));
        EXPECT_TRUE(finite(b.behaviourFactor) && finite(b.activatedWeight));
        for (const CurvePoint& p : b.curve)
            ASSERT_TRUE(finite(p.displacement) && finite(p.baseShear)) << p.step;
        for (const CurvePoint& p : b.statePoints)
            EXPECT_TRUE(finite(p.displacement) && finite(p.baseShear)) << p.step;
        for (const LimitStateRec& r : b.limitStates)
            EXPECT_TRUE(std::all_of(r.slots.begin(), r.slots.end(), finite));
        for (const ModeRec& m : b.shapes)
            for (const auto& t : m.shape)
                EXPECT_TRUE(std::all_of(t.begin(), t.end(), finite));
    }

    static constexpr int kMur = 13; // irregular stone, existing
};

TEST(PushoverStep, StepSizeFollowsTheIterationsOfTheLastStep) {
    // f = 1 - 0.2 (n - 32) / (n + 32): easy steps grow, hard ones shrink.
    struct Row {
        int n;
        double f;
    } rows[] = {{16, 1.0666667}, {32, 1.0}, {200, 0.8551724}, {0, 1.2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.n);
        EXPECT_NEAR(StepSizeFactor(r.n), r.f, 1e-7);
    }
}

TEST_F(PushoverTest, AdaptStepSizeScalesTheLoadStepAndEveryStoreyIncrement) {
    modelCounts.livCount = 3;
    analisi = new cAnalisi();
    analisi->loadFactorStep = 0.02;
    for (auto& st : analisi->storeys)
        st.stepDisplacement = {1.0, -2.0, 0.001};
    EXPECT_NEAR(analisi->AdaptStepSize(200), 0.8551724, 1e-7);
    EXPECT_NEAR(analisi->loadFactorStep, 0.02 * 0.8551724, 1e-9);
    for (int l = 1; l < 3; ++l) {
        SCOPED_TRACE(l);
        const auto& u = analisi->storeys[static_cast<size_t>(l)].stepDisplacement;
        EXPECT_NEAR(u[0], 0.8551724, 1e-7);
        EXPECT_NEAR(u[1], -2 * 0.8551724, 1e-7);
        EXPECT_NEAR(u[2], 0.001 * 0.8551724, 1e-10);
    }
    // The foundation level is not a storey of the scan.
    EXPECT_EQ(analisi->storeys[0].stepDisplacement[0], 1.0);
}

TEST_F(PushoverTest, ShapeAccumulatesStoreysAboutTheMeanAxis) {
    modelCounts.livCount = 3;
    analisi = new cAnalisi();
    analisi->meanCentreX = 100;
    analisi->meanCentreY = 40;
    livTable[1].forcePointX[1] = 300;
    livTable[1].forcePointY[1] = 90;
    livTable[2].forcePointX[1] = 150;
    livTable[2].forcePointY[1] = 40;
    analisi->storeys[1].displacement = {0.5, 0.2, 0.001};
    analisi->storeys[2].displacement = {0.3, -0.1, -0.002};
    ModeRec shape{};
    analisi->RecordShape(1, shape);
    // A point (dx, dy) from the reference point moves by (ux + θ dy, uy − θ dx); the mean axis
    // is at (−200, −50) from storey 1's point and (−50, 0) from storey 2's.
    const double x1 = 0.5 + 0.001 * -50, y1 = 0.2 - 0.001 * -200;
    EXPECT_NEAR(shape.shape[0][0], x1, 1e-12);
    EXPECT_NEAR(shape.shape[0][1], y1, 1e-12);
    EXPECT_NEAR(shape.shape[0][2], 0.001, 1e-15);
    EXPECT_NEAR(shape.shape[1][0], x1 + 0.3, 1e-12);
    EXPECT_NEAR(shape.shape[1][1], y1 - 0.1 - 0.002 * 50, 1e-12);
    EXPECT_NEAR(shape.shape[1][2], -0.001, 1e-15);
    EXPECT_EQ(shape.shape[2][0], 0.0);
}

// Pier A alone takes the x loads, so the curve at angle 0 and 180 degrees is elastic up to its
// strength and flat after it, until it collapses; the states after the peak fall where the
// load factor crosses the residual shares of the peak.
TEST_F(PushoverTest, OnePierCurveIsElasticPerfectlyPlasticAtThePierStrength) {
    struct Row {
        int code;
        double slv, slc; // share of the peak at SLV and at state 6
    } rows[] = {{0, 0.80, 0.60}, {1, 0.0, 0.85}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.code);
        Clear();
        projectSettings.normativeCode = row.code;
        if (row.code == 1) {
            SeismicSite& s = projectSettings.seismicSite;
            s.dmIntensity = 9;
            s.dmStructure1 = s.dmStructure2 = s.dmProtection = s.dmFoundation = 100;
            s.regionalReduction = 100;
        }
        OnePierStorey();
        SegmentRec strength = Segment(0);
        SegmentPushoverUpdate(strength, 4, 0.0);
        const double fy = strength.f1Max, k = strength.k1;
        ASSERT_GT(fy, 100.0);

        ScriptedHost host;
        Analyse();
        const int dists = row.code == 0 ? 2 : 1;
        ASSERT_EQ(analisi->distributionCount, dists);
        EXPECT_EQ(host.meter, std::vector<std::string>{"Analisi nonlineare pushover a scansione"});
        // The range of every case's steps, filled exactly.
        ASSERT_FALSE(host.steps.empty());
        EXPECT_EQ(host.steps.front(), -PushoverMeterSteps(dists, 2));
        EXPECT_EQ(std::accumulate(host.steps.begin() + 1, host.steps.end(), 0),
                  PushoverMeterSteps(dists, 2));

        for (int d = 0; d < dists; ++d) {
            for (int angle = 0; angle < 2; ++angle) {
                SCOPED_TRACE(testing::Message() << "distribution " << d << " angle " << angle);
                const PushoverBlock& b = Block(d, angle);
                ExpectFinite(b);
                const double v = b.activatedWeight;
                EXPECT_NEAR(v, row.code == 0 ? kWeight : kWeight * 0.09, 1e-6);
                // The elastic limit: the pier at its strength, its displacement fy / k.
                EXPECT_NEAR(b.curve[1].baseShear, fy, 1e-9 * fy);
                EXPECT_NEAR(b.curve[1].displacement, fy / k, 1e-9 * fy / k);
                EXPECT_NEAR(b.loadFactors[0], fy / v, 1e-9);
                EXPECT_NEAR(b.loadFactors[4], fy / v, 1e-9);
                // The plateau holds the strength up to the peak's last step, and nothing
                // rises above it.
                const int last = b.pointCount - 1;
                const int flat = b.statePoints[row.code == 0 ? 5 : 6].step - 1;
                ASSERT_GT(flat, 2);
                ASSERT_LT(last, kMaxCurvePoints - 1) << "the pier must collapse";
                for (int i = 1; i <= last; ++i) {
                    SCOPED_TRACE(i);
                    const CurvePoint& p = b.curve[static_cast<size_t>(i)];
                    EXPECT_EQ(p.step, i);
                    EXPECT_LE(p.baseShear, fy * (1 + 1e-9));
                    if (i <= flat) {
                        EXPECT_NEAR(p.baseShear, fy, 1e-9 * fy);
                    }
                    EXPECT_GE(p.displacement, b.curve[static_cast<size_t>(i - 1)].displacement);
                }
                // The scan stops at state 6, interpolated back to its share of the peak.
                EXPECT_EQ(b.statePoints[6].step, last);
                EXPECT_NEAR(b.statePoints[6].baseShear, row.slc * fy, 1e-6 * fy);
                EXPECT_NEAR(b.loadFactors[6], row.slc * fy / v, 1e-9);
                if (row.code == 0) {
                    EXPECT_NEAR(b.statePoints[5].baseShear, row.slv * fy, 1e-6 * fy);
                    EXPECT_GT(b.statePoints[5].displacement, b.statePoints[4].displacement);
                    EXPECT_LT(b.statePoints[2].step, b.statePoints[3].step);
                    EXPECT_LE(b.statePoints[3].step, b.statePoints[5].step);
                }
                // au/a1 of a flat curve is 0.9.
                EXPECT_NEAR(b.behaviourFactor, 0.9, 1e-9);
                // Converged steps make 17 passes and count 16 each.
                if (d == dists - 1 && angle == 1) {
                    EXPECT_EQ(analisi->iterationTotal, std::min(16 * (last - 1), 32767));
                }
                // The pier's results at the last state: past its collapse limit.
                const int index = row.code == 0 ? 3 : 0;
                const ElementResultRec* e = risAnalisi->ElementResult(d, angle, 1, 0);
                ASSERT_NE(e, nullptr);
                EXPECT_GT(e->ratioInPlane[static_cast<size_t>(index)], 1.0);
                if (row.code == 1) {
                    // D.M. 1996 fills only the collapse's index.
                    EXPECT_EQ(e->ratioInPlane[1] + e->ratioInPlane[2] + e->ratioInPlane[3], 0.0);
                }
                EXPECT_NEAR(e->forceOutOfPlane[static_cast<size_t>(index)], 0.0, 1e-9 * fy);
            }
        }
        // Shapes of the recorded states move the floor along x only.
        const PushoverBlock& b = Block(0, 0);
        EXPECT_NEAR(b.shapes[0].shape[0][0], fy / k, 1e-9 * fy / k);
        EXPECT_EQ(b.shapes[1].shape[0][0], 0.0) << "state 1 records no shape";
        EXPECT_GT(b.shapes[6].shape[0][0], b.shapes[5].shape[0][0]);
        EXPECT_NEAR(b.shapes[6].shape[0][1], 0.0, 1e-12);
    }
}

// A stiff pier and a soft one side by side: once the stiff one yields the initial flexibility
// converges too slowly, every step gives up after 200 iterations and the steps shrink, so the
// scan runs out of steps without reaching the states after the peak.
TEST_F(PushoverTest, ScanWithoutCollapseIsCompletedAt1024Points) {
    AddPier(0, 100, 1, 0, 20000);
    AddPier(0, -100, 1, 0, 20000);
    AddPier(100, 0, 0, 1, 20000);
    Segment(0).k1 *= 1000;
    Segment(2).k2 = 0;
    Analyse();
    const PushoverBlock& b = Block(0, 0);
    ExpectFinite(b);
    EXPECT_EQ(b.pointCount, kMaxCurvePoints);
    EXPECT_EQ(analisi->iterationTotal, 32767) << "saturated, not wrapped";
    // State 6 was never reached: its point is the last one, with no load factor or shape.
    EXPECT_EQ(b.statePoints[6].step, kMaxCurvePoints - 1);
    EXPECT_EQ(b.statePoints[6].displacement, b.curve[kMaxCurvePoints - 1].displacement);
    EXPECT_EQ(b.statePoints[6].baseShear, b.curve[kMaxCurvePoints - 1].baseShear);
    EXPECT_EQ(b.loadFactors[6], 0.0);
    for (const auto& t : b.shapes[6].shape)
        EXPECT_EQ(t, (std::array<double, 3>{0, 0, 0}));
    // SLO, SLD and SLV take the peak's point, load factor and shape.
    const CurvePoint& peak = b.statePoints[4];
    EXPECT_GT(peak.step, 1);
    for (size_t s : {2u, 3u, 5u}) {
        SCOPED_TRACE(s);
        EXPECT_EQ(b.statePoints[s].step, peak.step);
        EXPECT_EQ(b.statePoints[s].baseShear, peak.baseShear);
        EXPECT_EQ(b.loadFactors[s], b.loadFactors[4]);
    }
    for (size_t shape : {2u, 3u, 4u})
        EXPECT_EQ(b.shapes[shape].shape, b.shapes[5].shape);
    EXPECT_NE(b.shapes[5].shape[0][0], 0.0);
}

// Without a pattern that stresses a segment there is no elastic limit to scale: the case
// records no capacity and nothing is divided by the zero utilisation.
TEST_F(PushoverTest, NoStressedSegmentRecordsNoCapacity) {
    struct Row {
        const char* name;
        double weight;
        double stiffness; // factor on the piers' stiffness
    } rows[] = {{"weightless storey", 0.0, 1.0}, {"piers without stiffness", kWeight, 0.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        Clear();
        livTable[1].storeyMass = row.weight;
        OnePierStorey();
        for (ParModelRec& par : parModelTable[1]) {
            par.segments[0].k1 *= row.stiffness;
            par.segments[0].k2 *= row.stiffness;
        }
        ScriptedHost host;
        Analyse();
        ASSERT_FALSE(host.steps.empty());
        EXPECT_EQ(std::accumulate(host.steps.begin() + 1, host.steps.end(), 0),
                  PushoverMeterSteps(2, 2))
            << "every case still steps the meter";
        for (int d = 0; d < 2; ++d) {
            for (int k = 0; k < 2; ++k) {
                SCOPED_TRACE(d * 2 + k);
                const PushoverBlock& b = Block(d, k);
                ExpectFinite(b);
                EXPECT_EQ(b.pointCount, 0);
                EXPECT_TRUE(std::all_of(b.loadFactors.begin(), b.loadFactors.end(),
                                        [](double v) { return v == 0; }));
                EXPECT_EQ(b.curve[1].baseShear, 0.0);
                EXPECT_EQ(b.behaviourFactor, 0.0);
                EXPECT_EQ(b.limitStates[5].slots[LimitSlot::kPgaFactor], 0.0);
            }
        }
    }
}

// SLV needs a segment past its last limit as well as the drop of the load factor: when the
// segment comes after the drop, the crossing lies within this step, so the step goes back at
// most to its start and never along its increment past it.
TEST_F(PushoverTest, LateCrossingMovesBackAtMostOneStep) {
    OnePierStorey();
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    risAnalisi->Block(0, 0)->loadFactors[4] = 1.0;
    analisi->reachedSlo = analisi->reachedSld = 1;
    analisi->loadFactor = 0.1; // far below 80 % of the peak
    analisi->loadFactorStep = -0.05;
    StoreyRec& st = analisi->storeys[1];
    st.displacement = {2.0, 0, 0};
    st.stepDisplacement = {0.1, 0, 0};
    Segment(0).collapsed = 1;
    EXPECT_EQ(CheckLimitStates(0, 0), 5);
    EXPECT_NEAR(analisi->loadFactor, 0.15, 1e-12);
    EXPECT_NEAR(st.displacement[0], 1.9, 1e-12);
    const PushoverBlock& b = Block(0, 0);
    EXPECT_NEAR(b.loadFactors[5], 0.15, 1e-12);
    EXPECT_EQ(b.limitCounts[5], 1);
}

// A step that passes the pier's first limit and, nearer its start, its SLO drift goes back to
// SLO, where the pier is short of its first limit again: that limit is looked for again, and
// the next step, where the pier passes it, records it there. Kept as reached, it was never
// recorded: a1 and au/a1 went missing.
TEST_F(PushoverTest, AFirstLimitAStepBackUndoesIsFoundWhereThePierPassesIt) {
    OnePierStorey();
    SegmentRec& pier = Segment(0);
    // The pier's strength puts its first limit between its SLO and SLD drifts.
    const double slo = SegmentLimit(pier, 2, 1), sld = SegmentLimit(pier, 3, 1);
    ASSERT_GT(slo, 0.0);
    pier.f1Max = pier.k1;
    const double perCm = SegmentLimit(pier, 1, 1);
    ASSERT_GT(perCm, 0.0);
    pier.f1Max = pier.k1 * (slo + sld) / 2 / perCm;
    const double first = SegmentLimit(pier, 1, 1);
    ASSERT_LT(slo, first);
    ASSERT_LT(first, sld);

    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    const PushoverBlock& b = Block(0, 0);
    risAnalisi->Block(0, 0)->loadFactors[4] = 1.0; // the peak, not passed again
    analisi->loadFactor = 1.0;
    analisi->loadFactorStep = 0.01;
    // The curve's displacement is the storey's.
    analisi->patternWeight = 1;
    StoreyRec& st = analisi->storeys[1];
    st.loadVector = {1, 0, 0};
    // One step of the storey and its pier along x from u0 to u1; the state it reaches.
    auto step = [&](int index, double u0, double u1) {
        analisi->stepIndex = index;
        st.displacement = {u1, 0, 0};
        st.stepDisplacement = {u1 - u0, 0, 0};
        pier.d1 = u1;
        pier.dd1 = u1 - u0;
        return CheckLimitStates(0, 0);
    };
    const double end = (first + sld) / 2;
    EXPECT_EQ(step(5, slo / 2, end), 2);
    EXPECT_EQ(b.statePoints[2].step, 5);
    const double back = pier.d1;
    EXPECT_GT(back, slo);
    EXPECT_LT(back, first);
    EXPECT_EQ(analisi->reachedState1, 0);
    EXPECT_EQ(b.statePoints[1].step, 0);

    EXPECT_EQ(step(6, back, end), 1);
    EXPECT_EQ(analisi->reachedState1, 1);
    EXPECT_EQ(b.statePoints[1].step, 6);
    EXPECT_GE(pier.d1, first);
    EXPECT_LT(pier.d1, end);
    EXPECT_NEAR(b.statePoints[1].displacement, pier.d1, 1e-12);
    EXPECT_EQ(b.loadFactors[1], analisi->loadFactor);
    EXPECT_EQ(b.limitCounts[1], 1);
}

// Every result of the pushover and the state it ends in, as the project file stores them.
std::vector<uint8_t> PushoverImage() {
    std::vector<uint8_t> out;
    auto add = [&out](const auto& image) { out.insert(out.end(), image.begin(), image.end()); };
    add(binio::ToImage(*analisi));
    for (const auto& angles : risAnalisi->blocks)
        for (const PushoverBlock& b : angles)
            add(binio::ToImage(b));
    for (const auto& angles : risAnalisi->storeyResults)
        for (const auto& levels : angles)
            for (const StoreyResultRec& r : levels)
                add(binio::ToImage(r));
    for (const auto& angles : risAnalisi->elementResults)
        for (const auto& levels : angles)
            for (const auto& elements : levels)
                for (const ElementResultRec& r : elements)
                    add(binio::ToImage(r));
    for (const auto& level : parModelTable)
        for (const ParModelRec& par : level)
            for (const SegmentRec& s : par.segments)
                add(binio::ToImage(s));
    return out;
}

// Limit 2 passed at the first step of every scan makes each scan depend on the ratio the one
// before it left: a scan along y inherits limit 2 passed from the scan along x before it and
// finds no SLO there, a scan along x inherits it not passed (the pier that passed it in y has
// collapsed) and finds SLO at once. The cases run side by side come out as they do one after
// another.
TEST_F(PushoverTest, ScansThatDependOnTheOneBeforeComeOutAsOneAfterAnother) {
    projectSettings.incidenceAngleCount = 4;
    murTable[kMur].driftDamage = 1; // damage limits far below the elastic displacement
    OnePierStorey();
    const ParModelTables model = parModelTable;
    std::vector<uint8_t> images[2];
    const char* threads[2] = {"1", "4"};
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(threads[i]);
        DeleteAnalysisObjects();
        parModelTable = model;
        setenv("VAK_THREADS", threads[i], 1);
        Analyse();
        unsetenv("VAK_THREADS");
        for (int d = 0; d < 2; ++d)
            for (int k = 0; k < 4; ++k)
                EXPECT_EQ(Block(d, k).statePoints[2].step == 2, k % 2 == 0) << d << k;
        images[i] = PushoverImage();
    }
    ASSERT_EQ(images[0].size(), images[1].size());
    EXPECT_TRUE(images[0] == images[1]);
}

TEST_F(PushoverTest, ElementChecksListSegmentsThenSpandrelsOfEachLevel) {
    AddPier(0, 0, 1, 0, 1000, -35.5);
    AddPier(500, 0, 0, 1, 1000, 12.0);
    // A spandrel over an opening of wall 1, on a second stretch of that wall.
    ParRec& wall = parTables[1][1];
    wall.trtCount = 2;
    wall.trts.resize(2);
    wall.trts[1].pan = 7;
    wall.trts[1].tieForce = -4.0;
    SpandrelRec sp{};
    sp.trt = 1;
    parModelTable[1][1].spandrels.push_back(sp);
    analisi = new cAnalisi();
    ASSERT_EQ(analisi->ElementCheckCount(1), 3);
    BuildElementChecks();
    const auto& checks = analisi->elementChecks[1];
    struct Row {
        int16_t index, level, par, pan, trt, rib;
        double tie;
        bool segment;
    } rows[] = {{0, 1, 0, Segment(0).pan, 0, -1, 35.5, true},
                {1, 1, 1, Segment(1).pan, 0, -1, 12.0, true},
                {0, 0, 1, 7, 1, -1, 4.0, false}};
    for (size_t i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const Row& r = rows[i];
        const ElementCheckRec& c = checks[i];
        EXPECT_EQ(c.index, r.index);
        EXPECT_EQ(c.level, r.level);
        EXPECT_EQ(c.par, r.par);
        EXPECT_EQ(c.pan, r.pan);
        EXPECT_EQ(c.trt, r.trt);
        EXPECT_EQ(c.storedRib, r.rib);
        EXPECT_EQ(c.tieForce, r.tie);
        EXPECT_EQ(c.segment, r.segment ? &Segment(r.par) : nullptr);
        EXPECT_EQ(c.spandrel, r.segment ? nullptr : &parModelTable[1][1].spandrels[0]);
    }
}

// The wind of the storey acts at its application point: pier A alone resists along x, and the
// y force splits between A (across its plane) and B by the lever rule.
TEST_F(PushoverTest, WindShearsFollowTheStoreyEquilibrium) {
    struct Row {
        int32_t wx, wy, xp; // kgf, kgf, mm
        double shearA, shearB;
    } rows[] = {{0, 0, 0, 0, 0}, {5000, 2000, 2000, 5000, 2000 * 200.0 / 500.0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.wx);
        Clear();
        livTable[1].windForce = {row.wx, row.wy};
        livTable[1].windPoint = {row.xp, 0};
        OnePierStorey();
        const double k1b = Segment(1).k1, k2a = Segment(0).k2;
        analisi = new cAnalisi();
        BuildElementChecks();
        SetupElasticStoreys();
        const auto& checks = analisi->elementChecks[1];
        EXPECT_NEAR(checks[0].windShear, row.shearA, 1e-6);
        EXPECT_NEAR(checks[1].windShear, row.shearB, 1e-6);
        // The centre of stiffness lies in plan coordinates whatever the wind's point.
        EXPECT_NEAR(livTable[1].stiffnessCentre[0], 500 * k1b / (k1b + k2a), 1e-9);
        EXPECT_NEAR(livTable[1].stiffnessCentre[1], 0.0, 1e-9);
    }
}

} // namespace
