// The check summary: the worst ratio of every active check over the element records (capped at
// 100, a section that cannot be checked the worst, kept as 1.2), the seismic minima, the pushover
// ratios per limit state, and a wall built to fail a check.
#include <gtest/gtest.h>

#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unseg.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Uninout.h"
#include "tests/support/LocalCheckFixture.h"

namespace {

class CheckSummary : public LocalCheckTest {
protected:
    // A seismic NTC 2008 site with SLD and SLV selected: slots 6, 8, 10, 13 and 14 active.
    static void SeismicSite() {
        projectSettings.seismicSite.zoneChoice = 2;
        projectSettings.limitStateMask = 6;
        SetActiveChecks();
    }
    static const CheckSummaryRec& S(int slot) { return checkSummary[static_cast<size_t>(slot)]; }
};

TEST_F(CheckSummary, NothingBeforeTheAnalysis) {
    AddPier(1, 100, 30, 300, 10);
    Analyse();
    Rec(1, 0).slenderness = 10;
    SetActiveChecks();
    checkSummary[0].worstRatio = 3.5;
    EXPECT_EQ(ComputeCheckSummary(), 0);
    EXPECT_DOUBLE_EQ(S(0).worstRatio, 3.5);
    modelState[6] = 1;
    EXPECT_EQ(ComputeCheckSummary(), 1);
    EXPECT_NEAR(S(0).worstRatio, 10.0 / MaxSlenderness(Segment(1, 0)), 1e-12);
}

TEST_F(CheckSummary, WorstRatiosAreCappedAndUncheckableSectionsCountAsFailed) {
    const int a = AddPier(1, 100, 30, 300, 10);
    const int b = AddPier(1, 100, 30, 300, 5000); // 250 times a limit of 20
    const int skipped = AddPier(1, 100, 30, 300, 99999);
    Analyse();
    SetActiveChecks();
    panTables[1][Segment(1, skipped).pan].noLocalChecks = 1;
    for (int k : {a, b, skipped})
        Rec(1, k).slenderness = Segment(1, k).slenderness;
    Rec(1, a).inPlaneNotCheckable = 1;
    Rec(1, b).outEnd.e = 5.0; // 5 / (0.3333 x 30)
    modelState[6] = 1;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    ASSERT_DOUBLE_EQ(MaxSlenderness(Segment(1, b)), 20.0);
    EXPECT_DOUBLE_EQ(S(0).worstRatio, 100.0);
    EXPECT_DOUBLE_EQ(S(0).demand, 5000.0);
    EXPECT_DOUBLE_EQ(S(0).capacity, 20.0);
    EXPECT_EQ(S(0).worstLevel, 1);
    EXPECT_EQ(S(0).worstElement, b);
    EXPECT_DOUBLE_EQ(S(5).worstRatio, 1.2);
    EXPECT_DOUBLE_EQ(S(5).demand, -1.0);
    EXPECT_EQ(S(5).worstElement, a);
    EXPECT_NEAR(S(1).worstRatio, 5.0 / (0.3333 * 30), 1e-12);
    EXPECT_DOUBLE_EQ(S(4).worstRatio, 0.0);
    for (int j = 0; j < 16; ++j)
        EXPECT_DOUBLE_EQ(S(j).minimum, 1000000.0) << j;
    // Every view shows the ceiling as a bound of it, a ratio below it as it is.
    double shown = 0;
    EXPECT_EQ(ShownWorstRatio(0, shown), Bound::kAtLeast);
    EXPECT_DOUBLE_EQ(shown, 100.0);
    EXPECT_EQ(ShownWorstRatio(1, shown), Bound::kExact);
    EXPECT_DOUBLE_EQ(shown, S(1).worstRatio);
    // The section that cannot be checked has no ratio to show: the views state the words, from
    // the records; 1.2 is what the file keeps for the releases before.
    EXPECT_EQ(ElementsNotCheckable(5), 1);
    EXPECT_EQ(ElementsNotCheckable(4), 0);
    EXPECT_EQ(ElementsNotCheckable(0), 0);
}

// Slots 6 and 8 keep the smallest safety factor; spandrels and piers under 5 cm, which are not
// checked, take no part; slot 16 is the smallest of all.
TEST_F(CheckSummary, SeismicMinima) {
    SeismicSite();
    const int w0 = AddPier(1, 100, 30, 300, 10);
    const int w1 = AddPier(1, 100, 30, 300, 10);
    const int sliver = AddPier(1, 4, 30, 300, 10);
    const int f = AddPier(0, 100, 60, 100, 2);
    Segment(1, sliver).isShort = 1; // as the generation marks a pier under 5 cm
    Analyse({0, 2});
    OutOfPlaneSeismicCheck(Rec(1, sliver));
    ASSERT_DOUBLE_EQ(Rec(1, sliver).ntcFss, 1.0);
    Rec(1, w0).ntcFss = 0.8;
    Rec(1, w1).ntcFss = 0.55;
    Rec(0, f).ntcFss = 3.0;
    Rec(0, f).fndSafety = 0.7;
    Rec(1, w0).fndSafety = 0.1; // not a foundation segment: ignored
    modelState[6] = 1;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_DOUBLE_EQ(S(6).minimum, 0.55);
    EXPECT_EQ(S(6).minLevel, 1);
    EXPECT_EQ(S(6).minElement, w1);
    EXPECT_DOUBLE_EQ(S(8).minimum, 0.7);
    EXPECT_EQ(S(8).minLevel, 0);
    EXPECT_EQ(S(8).minElement, f);
    EXPECT_DOUBLE_EQ(S(16).minimum, 0.55);

    // Every checked element above 1: the sliver's placeholder 1.0 does not read as the minimum.
    Rec(1, w0).ntcFss = 1.6;
    Rec(1, w1).ntcFss = 1.3;
    Rec(0, f).fndSafety = 2.0;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_DOUBLE_EQ(S(6).minimum, 1.3);
    EXPECT_EQ(S(6).minElement, w1);
    EXPECT_DOUBLE_EQ(S(16).minimum, 1.3);
    Rec(1, w0).ntcFss = 0.8;
    Rec(1, w1).ntcFss = 0.55;
    Rec(0, f).fndSafety = 0.7;

    // Under D.M. 1996 the smaller fss of the two variants.
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    SetActiveChecks();
    Rec(1, w0).oldFss = {2.0, 0.4};
    Rec(1, w1).oldFss = {5, 5};
    Rec(0, f).oldFss = {5, 5};
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_DOUBLE_EQ(S(6).minimum, 0.4);
    EXPECT_EQ(S(6).minElement, w0);
}

// Pushover slots: the smallest PGA capacity-to-demand ratio of each limit state over the
// selected distributions and all angles, its inverse as the worst ratio.
TEST_F(CheckSummary, PushoverRatiosPerLimitState) {
    SeismicSite();
    projectSettings.pushoverDistribution = 0;
    projectSettings.incidenceAngleCount = 4;
    AddPier(1, 100, 30, 300, 10);
    Analyse();
    risAnalisi = new cRisAnalisi(*analisi);
    ASSERT_EQ(risAnalisi->DistributionCount(), 2);
    auto set = [](int d, int k, int state, double demand, double capacity) {
        LimitStateRec& r = risAnalisi->Block(d, k)->limitStates[static_cast<size_t>(state)];
        r.slots[LimitSlot::kPgaDemand] = demand;
        r.slots[LimitSlot::kPgaCapacity] = capacity;
    };
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < 4; ++k)
            for (int state : {2, 3, 5, 6})
                set(d, k, state, 0.25, 0.5);
    set(0, 2, 3, 0.25, 0.2); // SLD at angle 2: 0.8
    set(0, 3, 3, 0.25, 0.22);
    set(1, 1, 3, 0.25, 0.05); // the other distribution is not selected
    set(0, 1, 5, 0.25, 0.0);  // SLV without capacity
    modelState[6] = 1;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_NEAR(S(13).minimum, 0.8, 1e-12);
    EXPECT_NEAR(S(13).worstRatio, 1.25, 1e-12);
    EXPECT_EQ(S(13).worstLevel, 0);
    EXPECT_EQ(S(13).worstElement, 2);
    EXPECT_DOUBLE_EQ(S(14).minimum, 0.0);
    EXPECT_DOUBLE_EQ(S(14).worstRatio, 100.0) << "no capacity: the cap, not an infinity";
    EXPECT_DOUBLE_EQ(S(12).minimum, 2.0) << "written though SLO is not selected";
    EXPECT_DOUBLE_EQ(S(16).minimum, 0.0);
    // A ratio at the cap is shown as at least the cap; the share of a factor past the PGA
    // search's ceiling as at most the share of that ceiling, 1/100.
    double shown = 0;
    EXPECT_EQ(ShownWorstRatio(14, shown), Bound::kAtLeast);
    EXPECT_DOUBLE_EQ(shown, 100.0);
    EXPECT_EQ(ShownWorstRatio(13, shown), Bound::kExact);
    EXPECT_NEAR(shown, 1.25, 1e-12);
    for (int k = 0; k < 4; ++k)
        set(0, k, 2, 0.25, 0.25 * 150);
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_EQ(ShownWorstRatio(12, shown), Bound::kAtMost);
    EXPECT_DOUBLE_EQ(shown, 0.01);

    // D.M. 1996: one distribution, the collapse ratio over the required safety factor.
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    projectSettings.seismicSite.dmSafetyUltimate = 150;
    projectSettings.pushoverDistribution = 0;
    SetActiveChecks();
    for (int k = 0; k < 4; ++k)
        set(0, k, 4, 1.0, k == 1 ? 1.2 : 3.0);
    ComputeCheckSummary();
    EXPECT_NEAR(S(15).minimum, 1.2 / 1.5, 1e-12);
    EXPECT_EQ(S(15).worstElement, 1);
    EXPECT_TRUE(S(15).active);
}

// Overturning: the static ratio of the section assigned to a record, and the smallest seismic
// safety factor at each computed section's governing level.
TEST_F(CheckSummary, OverturningSections) {
    SeismicSite();
    const int a = AddPier(1, 100, 30, 300, 10);
    const int b = AddPier(1, 100, 30, 300, 10);
    Analyse();
    auto addRib = [](int16_t state, int16_t level, int16_t seg, double fs) {
        modelCounts.ribCount++;
        EXPECT_TRUE(ribTable.Grow());
        RibRec& r = ribTable[ribTable.count() - 1];
        r = RibRec{};
        r.segs.fill(-1);
        // Crossing the pier from the level below: a base on it at level.
        r.firstLevel = static_cast<int16_t>(level - 1);
        r.lastLevel = level;
        r.state = state;
        r.worstStatic = r.worstSeismic = level;
        r.segs[static_cast<size_t>(level)] = seg;
        r.fs[1][static_cast<size_t>(level)] = fs;
        r.msta[0][static_cast<size_t>(level)] = 100;
        r.mrib[0][static_cast<size_t>(level)] = 150;
        return static_cast<int16_t>(ribTable.count() - 1);
    };
    addRib(2, 1, static_cast<int16_t>(a), 0.6);
    addRib(0, 1, static_cast<int16_t>(b), 0.0); // never computed: holds no factor
    Rec(1, a).ntcFss = Rec(1, b).ntcFss = 5.0;
    modelState[6] = 1;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    EXPECT_NEAR(S(9).worstRatio, 1.5, 1e-12);
    EXPECT_EQ(S(9).worstElement, a);
    EXPECT_DOUBLE_EQ(S(10).minimum, 0.6);
    EXPECT_EQ(S(10).minLevel, 1);
    EXPECT_EQ(S(10).minElement, a);
    EXPECT_DOUBLE_EQ(S(16).minimum, 0.6);
    // A section on a panel excluded from the local checks does not count.
    panTables[1][Segment(1, a).pan].noLocalChecks = 1;
    ComputeCheckSummary();
    EXPECT_DOUBLE_EQ(S(10).minimum, 1000000.0);
    EXPECT_DOUBLE_EQ(S(9).worstRatio, 0.0);
}

// A pier too weak for its load fails the static compression checks, and the summary says where.
TEST_F(CheckSummary, AWallBuiltToFailShowsInTheSummary) {
    SetActiveChecks();
    const int sound = AddPier(1, 100, 30, 300, 10);
    const int weak = AddPier(1, 100, 30, 300, 10);
    Load(1, sound, 10000, 15);
    Load(1, weak, 60000, 15);
    panTables[1][Segment(1, weak).pan].ownF = 60000; // 6 kgf/cm2
    Analyse();
    RunStaticLocalChecks();
    modelState[6] = 1;
    ASSERT_EQ(ComputeCheckSummary(), 1);
    const double fd = 6.0 / SegmentStaticFactor(Segment(1, weak));
    // 78 t on 3000 cm2 with Phi 0.695: about 37 kgf/cm2 against fd.
    EXPECT_GT(S(4).worstRatio, 1.0);
    EXPECT_EQ(S(4).worstLevel, 1);
    EXPECT_EQ(S(4).worstElement, weak);
    EXPECT_NEAR(S(4).capacity, KgfPerCm2ToUserStress(fd), 1e-9);
    EXPECT_NEAR(S(4).worstRatio, Rec(1, weak).outEnd.sigma / fd, 1e-9);
    EXPECT_GT(S(5).worstRatio, 1.0);
    EXPECT_EQ(S(5).worstElement, weak);
    // The sound pier's own ratio stays below 1.
    double c = 0, d = 0;
    ElementUtilisation(Rec(1, sound), ckOutOfPlaneCompression, 1, c, d);
    EXPECT_LT(d / c, 1.0);
}

} // namespace
