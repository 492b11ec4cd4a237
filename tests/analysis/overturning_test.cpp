// The overturning check of the sections: moments per unit length about each storey base under
// the static and seismic local combinations (D.M. 1996 site coefficient), the governing
// levels, and the automatic sections of an analysis.
#include <gtest/gtest.h>

#include <vector>

#include "analysis/Unrib.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Uerib.h"
#include "tests/support/SectionFixture.h"

namespace {

class OverturningTest : public SectionTest {
protected:
    // D.M. 1996 with a site coefficient c = C R ε β I = 0.10 and the code's combinations: the
    // static local one has no seismic action, the seismic one takes it at 1 with G at 1.0 or 1.4.
    void SetUp() override {
        SectionTest::SetUp();
        projectSettings.normativeCode = 1;
        combinations = combinationDefaultsDm96;
        SeismicSite& s = projectSettings.seismicSite;
        s.dmIntensity = 10;
        s.dmStructure1 = s.dmStructure2 = s.dmProtection = s.dmFoundation = 100;
        s.regionalReduction = 100;
        ASSERT_NEAR(SiteAccelerationFactor(4), kC, 1e-12);
    }

    // A free-standing wall 100 cm long, 40 cm thick and 300 cm high per storey on a
    // foundation strip, storeys 1..storeys.
    void FreeWall(int storeys) {
        Walls(storeys + 1, 1);
        AddPier({.level = 0, .from = 0, .to = 100, .thickness = 60, .height = 100});
        for (int l = 1; l <= storeys; ++l)
            AddPier({.level = l, .from = 0, .to = 100});
        // Each base carries the weight of its storey and of those above.
        for (int l = 1; l <= storeys; ++l)
            Stretch(l, 0, 0).loads[0][0] = kW * (storeys - l + 1);
        Generate();
        Analyse();
    }

    static RibRec Computed(double x) {
        RibRec r{};
        EXPECT_TRUE(InitRibSection(&r, 0, x));
        EXPECT_TRUE(ComputeRibSection(&r));
        return r;
    }

    static constexpr double kC = 0.10;
    static constexpr double kT = 40, kH = 300, kL = 100;
    static constexpr double kW = kL * kT * kUnitWeight * kH; // one storey's weight, 2160 kgf
};

// A rigid block of thickness t and height H overturns about its toe when the horizontal
// acceleration c g gives c W H/2 = W t/2: the safety factor is t / (c H).
TEST_F(OverturningTest, FreeStandingWallByHand) {
    FreeWall(1);
    const RibRec r = Computed(50);
    EXPECT_EQ(r.state, 2);
    EXPECT_EQ(r.firstLevel, 0);
    EXPECT_EQ(r.lastLevel, 1);
    // Seismic: W t/2 per unit length against c W H/2; the lighter envelope (G at 1.0) governs.
    EXPECT_NEAR(r.msta[1][1], kW * kT / 2 / kL, 1e-9);
    EXPECT_NEAR(r.mrib[1][1], kC * kW * kH / 2 / kL, 1e-9);
    EXPECT_NEAR(r.fs[1][1], kT / (kC * kH), 1e-9);
    // Static: no seismic action, nothing overturns; the heavier envelope (G at 1.4) is kept on
    // the tie of the two ratios.
    EXPECT_NEAR(r.msta[0][1], 1.4 * kW * kT / 2 / kL, 1e-9);
    EXPECT_EQ(r.mrib[0][1], 0.0);
    EXPECT_EQ(r.fs[0][1], 1000000.0);
    // The foundation level starts the range and is no base.
    EXPECT_EQ(r.fs[1][0], 0.0);
    EXPECT_EQ(r.worstStatic, 1);
    EXPECT_EQ(r.worstSeismic, 1);
    EXPECT_EQ(SectionOfElement(analisi->elementChecks[1][0]), -1); // a scratch record is no section
}

// NTC 2008 takes the action on the wall as Sa W / qa with qa = 2 (§7.2.3); without a pushover
// period the wall follows the ground, Sa = ag S = 0.25 here, so F = t / (0.125 H).
TEST_F(OverturningTest, FreeStandingWallUnderNtc08) {
    projectSettings.normativeCode = 0;
    combinations = combinationDefaultsNtc08;
    SeismicSite& s = projectSettings.seismicSite;
    s.zoneChoice = 2;
    s.spectrumAg[2][0] = 250;
    s.soilFactorH[2] = s.topoFactorH[2] = 100;
    FreeWall(1);
    const RibRec r = Computed(50);
    EXPECT_NEAR(r.fs[1][1], kT / (0.25 / 2 * kH), 1e-9);
    EXPECT_EQ(r.fs[0][1], 1000000.0);
    // A site that is not seismic overturns nothing.
    s.zoneChoice = 0;
    EXPECT_EQ(Computed(50).fs[1][1], 1000000.0);
}

// What the floors and the top restraint add to the one-storey wall; moments per cm.
TEST_F(OverturningTest, FloorsThrustAndRestraint) {
    const double m0 = kW * kT / 2 / kL;           // own weight about the toe, 432
    const double ms = kC * kW * kH / 2 / kL;      // seismic moment of the wall, 324
    const double p = 1000, me = 200, thrust = 50; // floor load (kgf), its moment (kgf cm), kgf
    struct Case {
        const char* name;
        int left, right;
        double floor, moment, push, tie;
        double msta, mrib, fs;
    };
    const Case cases[] = {
        // The floor bears from the left: its load stabilises about the far face less its
        // eccentric moment, and its mass adds c P H at the top.
        {"floor from the left", 1, 0, p, me, 0, 0, m0 + (p * kT / 2 - me) / kL,
         ms + kC * p * kH / kL, (m0 + (p * kT / 2 - me) / kL) / (ms + kC * p * kH / kL)},
        {"floor from the right", 0, 1, p, me, 0, 0, m0 + (p * kT / 2 + me) / kL,
         ms + kC * p * kH / kL, (m0 + (p * kT / 2 + me) / kL) / (ms + kC * p * kH / kL)},
        // A thrust at the top overturns without the seismic action: it comes off the
        // stabilising moment before the seismic moment is compared.
        {"thrust", 1, 0, 0, 0, thrust, 0, m0, thrust * kH / kL + ms, (m0 - thrust * kH / kL) / ms},
        // A tie of 0.5 kgf/cm holds the top: R H adds to the stabilising moment.
        {"tied top", 0, 0, 0, 0, 0, 0.5, m0 + 0.5 * kH, ms, (m0 + 0.5 * kH) / ms},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreeWall(1); // a fresh wall on new panels each time
        PanRec& pan = panTables[1][Segment(1, 0, 0).pan];
        pan.floorsLeft = static_cast<int16_t>(c.left);
        pan.floorsRight = static_cast<int16_t>(c.right);
        TrtRec& t = Stretch(1, 0, 0);
        t.loads[0][0] += c.floor;
        t.loads[1][0] = c.moment / 100; // kgf m
        t.loads[2][0] = c.floor;        // the storey's own floors
        t.loads[3][0] = c.push;
        t.tieForce = c.tie;
        const RibRec r = Computed(50);
        EXPECT_EQ(r.side, c.left - c.right);
        EXPECT_NEAR(r.msta[1][1], c.msta, 1e-9);
        EXPECT_NEAR(r.mrib[1][1], c.mrib, 1e-9);
        EXPECT_NEAR(r.fs[1][1], c.fs, 1e-9);
    }
}

// Two storeys: the base of storey 1 carries the block 2H high, whose safety factor is
// t / (c 2H); the base of storey 2 alone keeps t / (c H). Storey 1 governs.
TEST_F(OverturningTest, TwoStoreysGovernedByTheLowerBase) {
    FreeWall(2);
    const RibRec r = Computed(50);
    EXPECT_NEAR(r.fs[1][1], kT / (kC * 2 * kH), 1e-9);
    EXPECT_NEAR(r.fs[1][2], kT / (kC * kH), 1e-9);
    // Weight 2W at H/2 and 3H/2 gives c W (H/2 + 3H/2) / L.
    EXPECT_NEAR(r.mrib[1][1], kC * kW * 2 * kH / kL, 1e-9);
    EXPECT_EQ(r.worstSeismic, 1);
    EXPECT_EQ(r.worstStatic, 1); // no static overturning moment: the first base stays

    // A level held by floors on both faces cuts the block: only storey 2, with a floor on one
    // face, is a base.
    PanRec& held = panTables[1][Segment(1, 0, 0).pan];
    held.floorsLeft = held.floorsRight = 1;
    panTables[2][Segment(2, 0, 0).pan].floorsLeft = 1;
    const RibRec cut = Computed(50);
    EXPECT_EQ(cut.firstLevel, 1);
    EXPECT_EQ(cut.segs[1], -1);
    EXPECT_NEAR(cut.fs[1][2], kT / (kC * kH), 1e-9);
    EXPECT_EQ(cut.fs[1][1], 0.0);
    EXPECT_EQ(cut.worstSeismic, 2);
}

// Without sections the analysis makes one at the middle of every segment of the level with
// the most segments, computes them and assigns them to their base elements.
TEST_F(OverturningTest, AnalysisMakesAndComputesTheSections) {
    Walls(3, 2);
    AddPier({.level = 0, .wall = 0, .from = 0, .to = 500});
    AddPier({.level = 0, .wall = 1, .from = 0, .to = 300});
    AddPier({.level = 1, .wall = 0, .from = 0, .to = 100});
    AddPier({.level = 1, .wall = 0, .from = 200, .to = 300});
    AddPier({.level = 1, .wall = 0, .from = 400, .to = 500});
    AddPier({.level = 1, .wall = 1, .from = 0, .to = 300, .floorsLeft = 1, .floorsRight = 1});
    AddPier({.level = 2, .wall = 0, .from = 0, .to = 500});
    Generate();
    Analyse();
    modelState[6] = 0; // the analysis command runs the checks before it marks them done
    checkSummary[9].active = checkSummary[10].active = 0;
    RunOverturningChecks();
    // Four segments on level 1; the one of wall 1 is held by floors on both faces and the
    // foundation below is no base, so it gives no section.
    ASSERT_EQ(modelCounts.ribCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(ribTable[i].wall, 0);
        EXPECT_EQ(ribTable[i].x, 50 + 200 * i);
        EXPECT_EQ(ribTable[i].state, 2);
    }
    EXPECT_EQ(checkSummary[9].active, 1);
    EXPECT_EQ(checkSummary[10].active, 1);
    EXPECT_EQ(ElementRibs(1), (std::vector<int16_t>{0, 1, 2, -1}));
    // The level-2 element is the base of every section; the last computed keeps it.
    EXPECT_EQ(ElementRibs(2), (std::vector<int16_t>{2}));

    // A section in state 0 is set up again by the next run; one that cannot be stays so.
    ribTable[1].state = 0;
    ribTable[2].x = 150;
    ribTable[2].state = 0;
    RunOverturningChecks();
    EXPECT_EQ(ribTable[1].state, 2);
    EXPECT_EQ(ribTable[2].state, 0);
}

// Sections of which none can be set up (each in the gap of level 1) make no overturning check:
// the analysis leaves both checks inactive, and nothing states a verdict of them. A section
// placed where it computes makes them again at the summary after the change. They stood active
// over a table none of whose sections was computed.
TEST_F(OverturningTest, OnlyAComputedSectionMakesTheChecks) {
    Walls(3, 2);
    AddPier({.level = 0, .wall = 0, .from = 0, .to = 500});
    AddPier({.level = 1, .wall = 0, .from = 0, .to = 100});
    AddPier({.level = 1, .wall = 0, .from = 200, .to = 300});
    AddPier({.level = 2, .wall = 0, .from = 0, .to = 500});
    Generate();
    Analyse();
    modelState[6] = 0;
    RunOverturningChecks();
    ASSERT_EQ(modelCounts.ribCount, 2);
    for (RibRec& r : ribTable) {
        r.x = 150;
        r.state = 0;
    }
    RunOverturningChecks();
    for (const RibRec& r : ribTable)
        EXPECT_EQ(r.state, 0);
    for (int slot : {ckStaticOverturning, ckSeismicOverturning}) {
        EXPECT_EQ(checkSummary[static_cast<size_t>(slot)].active, 0) << slot;
        EXPECT_FALSE(CheckMade(slot)) << slot;
    }

    modelState[6] = 1;
    ribTable[0].x = 50;
    ribTable[0].state = 0;
    RunOverturningCheck(0);
    ASSERT_EQ(ribTable[0].state, 2);
    ComputeCheckSummary();
    for (int slot : {ckStaticOverturning, ckSeismicOverturning})
        EXPECT_TRUE(CheckMade(slot)) << slot;
}

TEST_F(OverturningTest, NothingToCheckWithoutAnAnalysis) {
    FreeWall(1);
    DeleteAnalysisObjects();
    RunOverturningChecks();
    EXPECT_EQ(modelCounts.ribCount, 0);

    // An analysis with no segment makes no section and activates no check.
    Analyse();
    parModelTable[1][0].segments.clear();
    parModelTable[1][0].segmentCount = 0;
    parModelTable[0][0].segments.clear();
    parModelTable[0][0].segmentCount = 0;
    Analyse();
    checkSummary[9].active = 1;
    RunOverturningChecks();
    EXPECT_EQ(modelCounts.ribCount, 0);
}

// Segments built again after the analysis state was made: its records name the old segments,
// the check computes the section all the same, and no record of the old segments shows it.
TEST_F(OverturningTest, RecordsOfOlderSegmentsAreNotWritten) {
    FreeWall(1);
    auto& segments = parModelTable[1][0].segments;
    segments = ArenaVector<SegmentRec>(segments);
    RunOverturningChecks();
    ASSERT_EQ(modelCounts.ribCount, 1);
    EXPECT_EQ(ribTable[0].state, 2);
    EXPECT_EQ(SectionOfElement(analisi->elementChecks[1][0]), -1);
}

// The current section is computed again when it changes, but only on a completed analysis:
// after a change that regenerated the segments the old element records are left alone.
TEST_F(OverturningTest, CurrentSectionOnlyOnACompletedAnalysis) {
    FreeWall(1);
    RibRec r{};
    ASSERT_TRUE(InitRibSection(&r, 0, 50));
    modelState[6] = 0;
    ASSERT_TRUE(InsertRib(1, &r));
    RunOverturningCheck(0);
    EXPECT_EQ(ribTable[0].state, 1);
    EXPECT_EQ(SectionOfElement(analisi->elementChecks[1][0]), -1);
    modelState[6] = 1;
    RunOverturningCheck(0);
    EXPECT_EQ(ribTable[0].state, 2);
    EXPECT_EQ(SectionOfElement(analisi->elementChecks[1][0]), 0);
    RunOverturningCheck(1); // past the table: nothing
    RunOverturningCheck(-1);
}

} // namespace
