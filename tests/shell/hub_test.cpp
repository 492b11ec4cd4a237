// The state hub: selection with wrap-around, change depths, requests and pushover cases.
#include <gtest/gtest.h>

#include "analysis/Unana.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "view3d/U3dmdl.h"

namespace {

// Each test starts from a freshly emptied model with the current items reset, batch editing off
// and commandsDirty cleared, and TearDown frees the model again, so the hub's global state never
// carries from one test to the next.
class Hub : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        batchEditActive = false;
        commandsDirty = false;
    }
    void TearDown() override {
        batchEditActive = false;
        FreeModel();
    }
    // Sets the level's panel count before growing its table, then gives each of the n panels align
    // -1.
    void AddPans(int level, int n) {
        modelCounts.panCounts[level] = static_cast<int16_t>(n);
        ASSERT_TRUE(panTables[level].Grow());
        for (int i = 0; i < n; ++i) panTables[level][i].align = -1;
    }
};

// Counts its own destruction in an int owned by the test, so a test can tell whether the hub
// deleted the 3D model it was handed.
class Counted3d : public cModello3d {
public:
    explicit Counted3d(int& deleted) : m_deleted(deleted) {}
    ~Counted3d() override { ++m_deleted; }

private:
    int& m_deleted;
};

// Same counting for the analysis object, to tell the depths that keep it from those that delete
// it.
class CountedAnalysis : public cAnalisi {
public:
    explicit CountedAnalysis(int& deleted) : m_deleted(deleted) {}
    ~CountedAnalysis() override { ++m_deleted; }

private:
    int& m_deleted;
};

} // namespace

// Levels run from 0 and panels from 1: with 4 levels, 4 wraps to 0; with 5 panels, 0 wraps to 5
// and 6 wraps to 1.
TEST_F(Hub, SelectionWrapsAtBothEnds) {
    modelCounts.livCount = 4;
    EXPECT_TRUE(SelectCurrent(ikLiv, 3));
    EXPECT_TRUE(SelectCurrent(ikLiv, currentLiv + 1)); // next from the top level
    EXPECT_EQ(currentLiv, 0);

    AddPans(0, 5);
    EXPECT_TRUE(SelectCurrent(ikPan, 0)); // previous from panel 1
    EXPECT_EQ(currentPan, 5);
    EXPECT_TRUE(SelectCurrent(ikPan, 6));
    EXPECT_EQ(currentPan, 1);
}

TEST_F(Hub, SelectingTheCurrentItemAgainRefreshesNothing) {
    FakeForm view(&d3Mdl);
    FakeGridForm nodes(&grxNod);
    modelCounts.nodCount = 3;
    EXPECT_TRUE(SelectCurrent(ikNod, 2));
    EXPECT_EQ(nodes.request(), rqRefresh);
    EXPECT_EQ(view.request(), rqRefresh);
    // Clears both requests so that any refresh after the repeated selection would show.
    PostFormRequest(&view, rqNone);
    PostFormRequest(&nodes, rqNone);
    int before = view.invalidations;
    EXPECT_FALSE(SelectCurrent(ikNod, 2));
    EXPECT_EQ(view.invalidations, before);
    EXPECT_EQ(view.request(), rqNone);
    EXPECT_EQ(pendingChangeCode, 0);
}

// An emptied range still leaves 1 current, and unknown kinds (99, 23) are refused.
TEST_F(Hub, EmptyRangeCollapsesToOne) {
    currentSol = 3;
    SelectCurrent(ikSol, 0); // the only floor of the level was deleted
    EXPECT_EQ(currentSol, 1);
    EXPECT_FALSE(SelectCurrent(99, 1));
    EXPECT_FALSE(SelectCurrent(23, 1));
}

// Masonry 5 is row 4; its reinforcement type 2 makes reinforcement 3 current.
TEST_F(Hub, MasonrySelectionFollowsItsReinforcement) {
    murTable[4].armType = 2;
    EXPECT_TRUE(SelectCurrent(ikMur, 5));
    EXPECT_EQ(currentArm, 3);
}

// Depth one (cdEdit) clears only the saved flag, modelState[0], and leaves open result windows
// alone.
TEST_F(Hub, DepthOneOnlyClearsTheSavedFlag) {
    FakeForm domain(&frmDisDom);
    FakeGridForm nodes(&grxNod);
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_TRUE(NotifyDataChanged(ccNod, cdEdit));
    std::array<uint8_t, 9> expected{0, 0, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_EQ(modelState, expected);
    EXPECT_EQ(frmDisDom, &domain); // result windows stay open
    EXPECT_EQ(nodes.request(), rqRefresh);
}

// Depth two (cdModel) closes result windows and grids, clears flags 0, 5 and 6, keeps flag 3,
// refreshes the site table and keeps the analysis object, which is deleted by hand at the end.
TEST_F(Hub, DepthTwoRegeneratesAndClosesResults) {
    FakeForm domain(&frmDisDom);
    FakeGridForm vpt(&grxVptSt);
    FakeForm wall(&frmDisPar);
    FakeForm site(&tbSismici);
    int deleted = 0;
    analisi = new CountedAnalysis(deleted);
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_TRUE(NotifyDataChanged(ccMur, cdModel));
    EXPECT_EQ(frmDisDom, nullptr);
    EXPECT_EQ(grxVptSt, nullptr);
    // No analysis model could be generated, so the model windows close too.
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(frmDisPar, nullptr);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(modelState[0], 0);
    EXPECT_EQ(modelState[3], 1); // the wall model stands at depth 2
    EXPECT_EQ(site.request(), rqRefresh);
    EXPECT_EQ(deleted, 0); // the analysis objects stay at depth 2
    EXPECT_TRUE(commandsDirty);
    DeleteAnalysisObjects();
}

// Depth three (cdTopology) deletes the analysis, sets analisi to null and clears flags 3 to 6.
TEST_F(Hub, DepthThreeDropsTheAnalysisAndWallFlags) {
    int deleted = 0;
    analisi = new CountedAnalysis(deleted);
    modelState = {1, 1, 0, 1, 1, 1, 1, 0, 0};
    EXPECT_TRUE(NotifyDataChanged(ccPan, cdTopology));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_EQ(modelState[3], 0);
    EXPECT_EQ(modelState[4], 0);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
}

// A node grid with a bad row keeps flag 5, since no regeneration happens, yet flag 6 is still
// cleared.
TEST_F(Hub, InvalidOpenGridKeepsTheModelFlag) {
    FakeGridForm nodes(&grxNod);
    modelCounts.nodCount = 2;
    nodes.badRow = 1;
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    NotifyDataChanged(ccNod, cdModel);
    EXPECT_EQ(modelState[5], 1); // not regenerated
    EXPECT_EQ(modelState[6], 0); // the analysis is dropped all the same
}

// During a batch edit a change returns false and only deletes the 3D model; the saved flag stays 1
// and selections are refused.
TEST_F(Hub, BatchEditOnlyDropsThe3dModel) {
    int deleted = 0;
    model3d = new Counted3d(deleted);
    batchEditActive = true;
    modelState = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    EXPECT_FALSE(NotifyDataChanged(ccSol, cdTopology));
    EXPECT_EQ(deleted, 1);
    EXPECT_EQ(model3d, nullptr);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_FALSE(SelectCurrent(ikNod, 1));
}

// The plan window is flashed once per selection, in the order the selections are made.
TEST_F(Hub, PlanWindowFlashesTheCurrentElement) {
    FakePlanForm plan(&frmDisPia);
    modelCounts.nodCount = 3;
    SelectCurrent(ikNod, 2);
    AddPans(1, 2);
    SelectCurrent(ikPan, 2);
    ASSERT_EQ(plan.flashes.size(), 2u);
    EXPECT_EQ(plan.flashes[0], "nod");
    EXPECT_EQ(plan.flashes[1], "pan");
}

// Panel 2 is row 1; its type 6 and cordolo type 2 make masonry 7 and cordolo 3 current.
TEST_F(Hub, PanelSelectionMakesItsTypesCurrent) {
    AddPans(1, 2);
    panTables[1][1].kind = 1;
    panTables[1][1].type = 6;
    panTables[1][1].corType = 2;
    SelectCurrent(ikPan, 2);
    EXPECT_EQ(currentMur, 7);
    EXPECT_EQ(currentCor, 3);
}

// The request code sits over the window's own tag bits: 96 plus rqInsertRow's code 5 gives 101.
// rqNone returns the tag to 96 with no new invalidation and without dirtying the commands.
TEST_F(Hub, RequestsKeepTheCapabilityBits) {
    FakeForm f(nullptr, 96);
    PostFormRequest(&f, rqInsertRow);
    EXPECT_EQ(f.tag, 101);
    EXPECT_EQ(FormRequestCode(f.tag), 5);
    EXPECT_EQ(f.invalidations, 1);
    EXPECT_TRUE(commandsDirty);
    commandsDirty = false;
    PostFormRequest(&f, rqNone);
    EXPECT_EQ(f.tag, 96);
    EXPECT_EQ(f.invalidations, 1);
    EXPECT_FALSE(commandsDirty);
    PostFormRequest(nullptr, rqRefresh); // a closed window: nothing
}

// A case is 4*(angle*2+distribution)+limit state. With 8 angles, 2 distributions and mask 6
// (states 1 and 2), the valid cases run from 1 (angle 0, distribution 0, state 1) to 62 (angle 7,
// distribution 1, state 2); next from 2 is 5, and next from 62 wraps to 1.
TEST_F(Hub, PushoverCasesUnderNtc) {
    projectSettings.limitStateMask = 6; // SLD and SLV
    projectSettings.incidenceAngleCount = 8;
    projectSettings.pushoverDistribution = 2;
    RevalidatePushoverCase();
    EXPECT_EQ(currentPshCase, 1);
    SelectCurrent(ikPshCase, 2);
    NextPushoverCase();
    EXPECT_EQ(currentPshCase, 5);
    SelectCurrent(ikPshCase, 62);
    NextPushoverCase();
    EXPECT_EQ(currentPshCase, 1);
    PrevPushoverCase();
    EXPECT_EQ(currentPshCase, 62);
    SelectCurrent(ikPshCase, 63); // past the range wraps to the first
    EXPECT_EQ(currentPshCase, 1);

    // 4*(3*2+1)+2 = 30.
    SelectCurrent(ikPshCase, 4 * (3 * 2 + 1) + 2); // angle 3, distribution 1, SLV
    EXPECT_EQ(PushoverCaseAngle(), 3);
    EXPECT_EQ(PushoverCaseDistribution(), 1);
    EXPECT_EQ(PushoverCaseLimitState(), 2);
    // With only states 1 and 2 selected, the next limit state after 2 wraps to 1, and the angle is
    // kept.
    NextLimitState();
    EXPECT_EQ(PushoverCaseLimitState(), 1); // SLC and SLO are not selected
    EXPECT_EQ(PushoverCaseAngle(), 3);
    PrevLimitState();
    EXPECT_EQ(PushoverCaseLimitState(), 2);
}

// Switching to code 1 sets it, closes tbQph and clears the saved flag; setting the code already in
// force changes nothing.
TEST_F(Hub, SwitchingToTheOlderCode) {
    projectSettings.seismicSite.zoneChoice = 5;
    FakeForm qph(&tbQph);
    SetNormativeCode(1);
    EXPECT_EQ(projectSettings.normativeCode, 1);
    EXPECT_EQ(tbQph, nullptr);
    EXPECT_EQ(modelState[0], 0);

    // D.M. 1996 cases are the angles alone.
    projectSettings.incidenceAngleCount = 4;
    // Under code 1 a case is the angle alone: with 4 angles, 4 wraps to 0, and previous from 0
    // gives 3.
    SelectCurrent(ikPshCase, 4);
    EXPECT_EQ(currentPshCase, 0);
    PrevPushoverCase();
    EXPECT_EQ(currentPshCase, 3);

    modelState[0] = 1;
    SetNormativeCode(1); // already in force: nothing at all
    EXPECT_EQ(modelState[0], 1);
    SetNormativeCode(0);
    EXPECT_EQ(projectSettings.normativeCode, 0);
    EXPECT_EQ(modelState[0], 0);
}

// Resetting puts the level and node back to 1, sets mirroredView to 1, turns on showEnvelope and
// marks the commands dirty.
TEST_F(Hub, ResetCurrentItems) {
    currentLiv = 0;
    currentNod = 7;
    mirroredView = 0;
    showEnvelope = false;
    ResetCurrentItems();
    EXPECT_EQ(currentLiv, 1);
    EXPECT_EQ(currentNod, 1);
    EXPECT_EQ(mirroredView, 1);
    EXPECT_TRUE(showEnvelope);
    EXPECT_TRUE(commandsDirty);
}

// Both open grids are rescaled exactly once.
TEST_F(Hub, RescaleReachesEveryOpenGrid) {
    FakeGridForm gen(&grxGen);
    FakeGridForm din(&grxDin);
    RescaleOpenGrids();
    EXPECT_EQ(gen.rescales, 1);
    EXPECT_EQ(din.rescales, 1);
}
