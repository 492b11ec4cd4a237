// Model check and repair: one small plan per message, the repairs, the load categories.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <functional>
#include <string>

#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/PlanBuild.h"

namespace {

// A 5 m x 4 m box: foundation strips on level 0, 300 mm walls on level 1, nodes 0..3
// counter-clockwise from the origin.
class CheckTest : public AnalysisTest {
protected:
    void SetUp() override {
        AnalysisTest::SetUp();
        n[0] = AddPlanNod(0, 0);
        n[1] = AddPlanNod(5000, 0);
        n[2] = AddPlanNod(5000, 4000);
        n[3] = AddPlanNod(0, 4000);
        for (int l = 0; l < 2; ++l)
            for (int i = 0; i < 4; ++i) {
                const int16_t a = n[i], b = n[(i + 1) % 4];
                AddPlanPan(l, std::min(a, b), std::max(a, b), l == 0 ? pkFoundation : pkWall,
                           300);
            }
        DerivePlan();
    }

    // The messages of the last run of a step, started from an empty list.
    static std::vector<std::string> Run(const std::function<void()>& step) {
        DeleteCheckMessages();
        modelState[1] = modelState[2] = 0;
        step();
        return checkMessages ? *checkMessages : std::vector<std::string>{};
    }
    static std::string Text(int id, std::initializer_list<int> args) {
        std::string out;
        const std::string& f = LoadStr(id);
        auto next = args.begin();
        for (size_t i = 0; i < f.size(); ++i) {
            if (f[i] == '%' && i + 1 < f.size() && f[i + 1] == 'd') {
                out += std::to_string(*next++);
                ++i;
            } else {
                out += f[i];
            }
        }
        return out;
    }
    // A floor on the level over the given nodes; its 0-based index.
    static int AddFloor(int level, std::vector<int16_t> nodes) {
        const int k = solTables[static_cast<size_t>(level)].count() + 1;
        EXPECT_TRUE(InsertSol(level, k, solTemplate, nodes.data(), static_cast<int>(nodes.size())));
        return k - 1;
    }

    // Takes panel k (0-based) out of the level's table and relists the nodes' panels.
    static void RemovePan(int level, int k) {
        auto& t = panTables[static_cast<size_t>(level)];
        t.moveDown(k + 1);
        t.countRef() = static_cast<int16_t>(t.count() - 1);
        RebuildNodLists();
        DeleteCheckMessages();
    }

    int16_t n[4]{};
};

TEST_F(CheckTest, MessageTextsKeepTheirMarks) {
    for (int id = 40100; id <= 40128; ++id) {
        SCOPED_TRACE(id);
        const std::string& s = LoadStr(id);
        ASSERT_FALSE(s.empty());
        EXPECT_TRUE(s[0] == '!' || s[0] == ' ');
    }
    EXPECT_EQ(LoadStr(40116).back(), ' ');
    EXPECT_EQ(LoadStr(40101).substr(0, 3), "  A");
    EXPECT_EQ(LoadStr(40102).substr(0, 2), " M");
}

TEST_F(CheckTest, EmptyLevelIsAnErrorAndLevelsGetTheirPlanes) {
    modelCounts.livCount = 3;
    DefaultLiv(livTable[2], 3.5);
    livTable[2].tauRef = 0;
    livTable[2].vulnMurType = 2;
    const auto m = Run(CheckLevels);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40100, {2}));
    EXPECT_EQ(modelState[2], 1);
    EXPECT_EQ(livTable[0].elevation, 0);
    EXPECT_EQ(livTable[2].elevation, livTable[1].height + livTable[2].height);
    EXPECT_DOUBLE_EQ(livTable[2].slope.z0, livTable[2].elevation);
    EXPECT_EQ(livTable[2].tauRef, 8000);
}

TEST_F(CheckTest, WallOnFoundationLevelBecomesAFoundation) {
    panTables[0][1].kind = pkWall;
    panTables[0][1].type = 40;
    FreeFndTable();
    modelCounts.fndCount = 0;
    ASSERT_TRUE(AllocFndTable());
    const auto m = Run(CheckFoundationLevel);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40101, {2}));
    EXPECT_EQ(modelState[1], 1);
    EXPECT_EQ(modelState[2], 0);
    EXPECT_EQ(panTables[0][1].kind, pkFoundation);
    EXPECT_EQ(fndTable.count(), 1);
    EXPECT_EQ(panTables[0][1].type, 0);
}

TEST_F(CheckTest, FoundationMessagesFollowTheLines) {
    panTables[0][0].kind = pkWall; // a wall with nothing under it
    panTables[1][2].kind = pkFoundation;
    const auto m = Run(CheckFoundations);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], Text(40102, {ParOfPan(0, 0) + 1, 1, 0}));
    EXPECT_EQ(m[1], Text(40103, {ParOfPan(1, 2) + 1, 3, 1}));
    EXPECT_EQ(fndTable[0].leanUnitWeight, 2400);
    EXPECT_DOUBLE_EQ(fndTable[0].subgradeFactor, 0.5);
}

TEST_F(CheckTest, WallContinuityMessages) {
    modelCounts.livCount = 3;
    DefaultLiv(livTable[2], 3.0);
    // Level 2 holds a panel over the wall at 0..1 but level 1 lacks it there.
    const int16_t k = AddPlanPan(2, n[0], n[1], pkWall, 300);
    RemovePan(1, 0);
    panTables[2][k].noLocalChecks = 1;
    DerivePlan();
    const auto m = Run(CheckWallContinuity);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], Text(40104, {2}));
    EXPECT_EQ(m[1], Text(40105, {ParOfPan(2, k) + 1, k + 1, 2}));
}

TEST_F(CheckTest, OverhangingPanelIsReported) {
    PanRec& up = panTables[1][0];
    up.fixedEdge = 6;
    up.axisOffset = 200; // 200 mm off a 300 mm wall standing on a 300 mm strip
    panTables[0][0].totalThick = 300;
    panTables[0][0].axisOffset = 0;
    const auto m = Run(CheckWallContinuity);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40106, {1, 1, ParOfPan(1, 0) + 1}));
}

TEST_F(CheckTest, FloorOnEveryEdgeGivesNoMessage) {
    AddFloor(1, {n[0], n[1], n[2], n[3]});
    const auto m = Run([] {
        RelinkFloors();
        CheckFloorSupports();
    });
    EXPECT_TRUE(m.empty()) << m[0];
    EXPECT_EQ(solTables[1][0].unsupported, 0);
}

TEST_F(CheckTest, FloorOnOneSideIsPartlyUnsupported) {
    // A floor whose only support is the wall 0..1: joists across it (90 degrees).
    const int16_t far1 = AddPlanNod(5000, -3000), far0 = AddPlanNod(0, -3000);
    DerivePlan();
    SolRec rec = solTemplate;
    rec.joistAngle = 90;
    solTemplate = rec;
    AddFloor(1, {n[0], far0, far1, n[1]});
    const auto m = Run([] {
        RelinkFloors();
        CheckFloorSupports();
    });
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], Text(40109, {1, 1}));
    EXPECT_EQ(m[1], Text(40111, {1, 1, 3}));
    EXPECT_EQ(solTables[1][0].unsupported, 1);
}

TEST_F(CheckTest, FloorWithoutSupportsIsAnError) {
    const int16_t a = AddPlanNod(20000, 0), b = AddPlanNod(25000, 0), c = AddPlanNod(25000, 5000);
    DerivePlan();
    AddFloor(1, {a, b, c});
    const auto m = Run([] {
        RelinkFloors();
        CheckFloorSupports();
    });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40108, {1, 1}));
    EXPECT_EQ(modelState[2], 1);
}

TEST_F(CheckTest, FloorWithOneFreeEdgeBetweenCrossingWalls) {
    // Three walls support it; the fourth edge (3..0) has no panel under it.
    RemovePan(1, 3);
    AddFloor(1, {n[0], n[1], n[2], n[3]});
    const auto m = Run([] {
        RelinkFloors();
        CheckFloorSupports();
    });
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40110, {1, 1, 1}));
}

TEST_F(CheckTest, FloorsOnBothSidesWithCrossingRaisesKeepTheLargerSum) {
    // A second box beside the first shares the wall 1..2.
    const int16_t e = AddPlanNod(10000, 0), f = AddPlanNod(10000, 4000);
    AddPlanPan(1, n[1], e, pkWall, 300);
    AddPlanPan(1, e, f, pkWall, 300);
    AddPlanPan(1, n[2], f, pkWall, 300);
    DerivePlan();
    const int s0 = AddFloor(1, {n[0], n[1], n[2], n[3]});
    const int s1 = AddFloor(1, {n[1], e, f, n[2]});
    RelinkFloors();
    // Raises at nodes 1 and 2: floor 1 at 100 and 0, floor 2 at 0 and 300.
    auto setRaise = [](int s, int16_t node, int32_t r) {
        SolRec& sol = solTables[1][s];
        const SolPolyRec& poly = solPolyTable[sol.poly];
        for (int i = 0; i < poly.count; ++i)
            if (poly.nodes[static_cast<size_t>(i)] == node) sol.raises[static_cast<size_t>(i)] = r;
    };
    setRaise(s0, n[1], 100);
    setRaise(s0, n[2], 0);
    setRaise(s1, n[1], 0);
    setRaise(s1, n[2], 300);
    const int shared = 1; // panel 1..2 of level 1
    const auto m = Run(LinkFloorsToPans);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40107, {shared + 1, 1}));
    const PanRec& p = panTables[1][shared];
    const int kept = p.solSide1 + p.solSide2;
    EXPECT_EQ(kept, s1 + 1);
    EXPECT_TRUE(p.solSide1 == 0 || p.solSide2 == 0);
    EXPECT_EQ(p.solSide1Copy, p.solSide1);
    EXPECT_EQ(p.topPlane.sol, s1 + 1);
    EXPECT_EQ(p.bottomPlane.level, 0);
}

TEST_F(CheckTest, ShortOrBrokenTieIsAnError) {
    TirRec tie = tirTemplate;
    tie.pans = {0, 2};
    ASSERT_TRUE(InsertTir(1, 1, tie));
    RefitTir(1, 1);
    ASSERT_TRUE(TirIsValid(1, 0));
    // Across the corner (5; 0): from 4,9 m along the south wall to 0,2 m up the east one,
    // hypot(100, 200) = 223 mm, shorter than the 300 the analysis takes; named with its length.
    TirRec& t = tirTables[1][0];
    t.pans = {0, 1};
    t.abscissas = {4900, 200};
    RefitTir(1, 1);
    ASSERT_EQ(t.length, 223);
    auto m = Run(CheckTies);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], FillText(LoadStr(40160), {"1", "1", TirTooShortText(223)}));
    t.pans = {0, 2};
    t.abscissas = tie.abscissas;
    RefitTir(1, 1);
    EXPECT_TRUE(Run(CheckTies).empty());
    for (int32_t diameter : {0, -16}) { // a negative one would act as its positive
        tirTables[1][0].diameter = diameter;
        EXPECT_EQ(Run(CheckTies).size(), 1u) << diameter;
    }
}

TEST_F(CheckTest, BeamWithoutWallsIsReportedOnce) {
    const int16_t a = AddPlanNod(20000, 0), b = AddPlanNod(25000, 0);
    const int16_t k = AddPlanPan(1, a, b, pkBeam, 300);
    DerivePlan();
    const auto m = Run(RebuildNodLists);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40116, {k + 1, 1}));
    // The beam outline runs between the two nodes.
    const PanRec& p = panTables[1][k];
    EXPECT_EQ(p.corners[0].x, 20000);
    EXPECT_EQ(p.corners[1].x, 25000);
}

TEST_F(CheckTest, NonPositiveCatalogueFactorsAreErrors) {
    murTable[1].gammaSeismic = 0;
    fndTable[0].safetyFactorStatic = -100;
    const auto m = Run(CheckCatalogueFactors);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], Text(40117, {2}));
    EXPECT_EQ(m[1], Text(40118, {1}));
    EXPECT_EQ(modelState[2], 1);
}

TEST_F(CheckTest, CleanPanTablesDropsBrokenPanelsAndUnusedAlignments) {
    const int before = panTables[1].count();
    panTables[1][2].align = -1;
    // A copy of panel 0 on the same alignment: the first one survives.
    modelCounts.panCounts[1]++;
    ASSERT_TRUE(panTables[1].Grow());
    panTables[1][panTables[1].count() - 1] = panTables[1][0];
    const int aligns = alignTable.count();
    CleanPanTables();
    EXPECT_EQ(panTables[1].count(), before - 1);
    EXPECT_EQ(alignTable.count(), aligns); // the alignment is still used on level 0
    for (int l = 0; l < 2; ++l)
        for (const PanRec& p : panTables[l]) EXPECT_TRUE(alignTable.at(p.align));
}

// Ties follow the panels the repair removes: an anchor on a removed panel becomes "none" and
// the others move down with their panels, so the repaired model can be saved.
TEST_F(CheckTest, CleanPanTablesKeepsTiesOnTheirPanels) {
    TirRec tie = tirTemplate;
    tie.pans = {0, 2};
    ASSERT_TRUE(InsertTir(1, 1, tie));
    tie.pans = {1, 3};
    ASSERT_TRUE(InsertTir(1, 2, tie));
    const PanRec third = panTables[1][3];
    panTables[1][2].align = -1;
    CleanPanTables();
    const auto& ties = tirTables[1];
    EXPECT_EQ(ties[0].pans[0], 0);
    EXPECT_EQ(ties[0].pans[1], -1);
    EXPECT_EQ(ties[1].pans[0], 1);
    ASSERT_EQ(ties[1].pans[1], 2);
    EXPECT_EQ(panTables[1][2].align, third.align);
}

// What the check removes as incomplete is first listed, the model untouched (what a check the
// user did not ask for does in its place), and the check then removes just that, telling each
// record by the number its table showed: two floors without nodes were both told as floor 2, a
// panel without nodes, its twin on one alignment, a coincident node and the openings of a
// foundation strip went without a word.
TEST_F(CheckTest, WhatTheCheckRemovesIsListedUntouchedAndToldAtItsRemoval) {
    AddFloor(1, {n[0], n[1], n[2], n[3]});
    ASSERT_TRUE(InsertSol(1, 2, solTemplate, nullptr, 0));
    ASSERT_TRUE(InsertSol(1, 3, solTemplate, nullptr, 0));
    ASSERT_NE(InsertPan(5, 1, 0, 0, panTemplate), PanInsert::Refused);
    modelCounts.panCounts[1]++;
    ASSERT_TRUE(panTables[1].Grow());
    panTables[1][5] = panTables[1][0];
    panTables[0][0].openingCount = 1;
    AddPlanNod(5030, 20); // node 5, beside node 2
    const std::vector<std::string> listed = {
        Text(40137, {5, 2}),    Text(40139, {1, 0, 1}), Text(40133, {5, 1}),
        Text(40134, {6, 1, 1}), Text(40132, {2, 1}),    Text(40132, {3, 1}),
    };
    const std::vector<uint8_t> before = ModelSnapshot();
    ASSERT_TRUE(ListIncompleteRecords());
    EXPECT_TRUE(ModelSnapshot() == before);
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(*checkMessages, listed);
    EXPECT_EQ(modelState[2], 1);

    CheckModel();
    ASSERT_NE(checkMessages, nullptr);
    const std::vector<std::string> told = {
        Text(40135, {5, 2}),    Text(40138, {1, 0, 1}), Text(40130, {5, 1}),
        Text(40131, {6, 1, 1}), Text(40129, {2, 1}),    Text(40129, {3, 1}),
    };
    for (const std::string& line : told)
        EXPECT_EQ(std::count(checkMessages->begin(), checkMessages->end(), line), 1) << line;
    EXPECT_EQ(nodTable.count(), 4);
    EXPECT_EQ(panTables[1].count(), 4);
    EXPECT_EQ(solTables[1].count(), 1);
    EXPECT_EQ(panTables[0][0].openingCount, 0);
    EXPECT_FALSE(ListIncompleteRecords());
}

TEST_F(CheckTest, CheckModelHoldsNotificationsAndStartsAFreshList) {
    aprTable[0].lintelSpan = 0;
    modelCounts.livCount = 3;
    DefaultLiv(livTable[2], 3.0);
    for (int run = 0; run < 2; ++run) {
        CheckModel();
        ASSERT_TRUE(checkMessages);
        EXPECT_EQ(std::count(checkMessages->begin(), checkMessages->end(), Text(40100, {2})), 1);
    }
    EXPECT_FALSE(changeNotificationHeld);
    EXPECT_GT(aprTable[0].lintelSpan, 0);
}

TEST_F(CheckTest, GenerateModelRefusesAnEmptyModel) {
    FreeModel();
    NewModel();
    EXPECT_FALSE(GenerateModel());
    EXPECT_EQ(modelState[5], 0);
    EXPECT_FALSE(LevelModelExists(0));
}

// A 12-level box with a cross wall and a floor on each half of every storey.
TEST_F(CheckTest, TwelveLevelBuildingChecksWithEveryMessageOnce) {
    const int16_t m0 = AddPlanNod(2500, 0), m1 = AddPlanNod(2500, 4000);
    modelCounts.livCount = 12;
    for (int l = 2; l < 12; ++l) DefaultLiv(livTable[static_cast<size_t>(l)], 3.0);
    for (int l = 2; l < 12; ++l)
        for (int i = 0; i < 4; ++i) {
            const int16_t a = n[i], b = n[(i + 1) % 4];
            AddPlanPan(l, std::min(a, b), std::max(a, b), pkWall, 300);
        }
    for (int l = 0; l < 12; ++l) AddPlanPan(l, m0, m1, l == 0 ? pkFoundation : pkWall, 300);
    DerivePlan();
    for (int l = 1; l < 12; ++l) AddFloor(l, {n[0], n[1], n[2], n[3]});
    std::vector<std::string> first;
    for (int run = 0; run < 2; ++run) {
        const bool ok = GenerateModel();
        modelState[5] = ok ? 1 : 0;
        ASSERT_TRUE(checkMessages);
        std::vector<std::string> lines = *checkMessages;
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
        if (run == 0) first = *checkMessages;
        else EXPECT_EQ(*checkMessages, first);
        EXPECT_EQ(ok, modelState[3] == 1 && modelState[2] == 0);
        EXPECT_EQ(LevelModelExists(11), ok);
    }
    FreeAnalysisModel();
}

// A value that would make the analysis meaningless, set on the box with a floor on level 1: the
// check refuses the model with one error that names the level, floor, panel or type.
struct MeaninglessValue {
    const char* what;
    std::function<void()> spoil;
    std::function<std::string()> message;
};

class MeaninglessValueTest : public CheckTest,
                             public ::testing::WithParamInterface<MeaninglessValue> {};

TEST_P(MeaninglessValueTest, IsAnErrorNamingTheElement) {
    AddFloor(1, {n[0], n[1], n[2], n[3]});
    ASSERT_TRUE(CheckModel()) << "the box itself checks";
    GetParam().spoil();
    EXPECT_FALSE(CheckModel());
    EXPECT_EQ(modelState[2], 1);
    ASSERT_TRUE(checkMessages);
    const std::vector<std::string> errors = [] {
        std::vector<std::string> out;
        for (const std::string& line : *checkMessages)
            if (!line.empty() && line[0] == '!') out.push_back(line);
        return out;
    }();
    EXPECT_EQ(errors, std::vector<std::string>{GetParam().message()});
}

std::string LevelHeightText() {
    return FillText(LoadStr(40121), {"1"});
}

INSTANTIATE_TEST_SUITE_P(
    CheckTest, MeaninglessValueTest,
    ::testing::Values(
        MeaninglessValue{"storey of no height", [] { livTable[1].height = 0; }, LevelHeightText},
        MeaninglessValue{"negative storey height", [] { livTable[1].height = -3000; },
                         LevelHeightText},
        MeaninglessValue{"storey below the table's 2 cm", [] { livTable[1].height = 10; },
                         LevelHeightText},
        MeaninglessValue{"negative permanent floor load", [] { solTables[1][0].permLoad = -50; },
                         [] { return FillText(LoadStr(40122), {"1", "1"}); }},
        MeaninglessValue{"negative variable floor load", [] { solTables[1][0].varLoad = -200; },
                         [] { return FillText(LoadStr(40123), {"1", "1"}); }},
        MeaninglessValue{"negative line load", [] { panTables[1][2].lineLoad = -500; },
                         [] { return FillText(LoadStr(40124), {"3", "1"}); }},
        MeaninglessValue{"wall without thickness",
                         [] { panTables[1][1].coreThick = panTables[1][1].totalThick = 0; },
                         [] { return FillText(LoadStr(30441), {"2", "1"}); }},
        MeaninglessValue{"masonry of negative weight",
                         [] { murTable[PanMurIndex(&panTables[1][0])].unitWeight = -1800; },
                         [] {
                             return FillText(LoadStr(40125),
                                             {std::to_string(PanMurIndex(&panTables[1][0]) + 1)});
                         }},
        // Weightless masonry: no mass and no axial load, so a capacity higher than it is.
        MeaninglessValue{"masonry of no weight",
                         [] { murTable[PanMurIndex(&panTables[1][0])].unitWeight = 0; },
                         [] {
                             return FillText(LoadStr(40125),
                                             {std::to_string(PanMurIndex(&panTables[1][0]) + 1)});
                         }},
        MeaninglessValue{"floor deck of negative weight",
                         [] { impTable[solTables[1][0].impType].selfWeight = -300; },
                         [] {
                             return FillText(LoadStr(40126),
                                             {std::to_string(solTables[1][0].impType + 1)});
                         }}),
    [](const ::testing::TestParamInfo<MeaninglessValue>& info) {
        std::string name;
        for (const char* c = info.param.what; *c; ++c)
            if (std::isalnum(static_cast<unsigned char>(*c))) name += *c;
        return name;
    });

// A wall model made by hand on the box: walls 0..walls-1 on every level, built.
class HandWallTest : public CheckTest {
protected:
    void Build(int walls) {
        modelCounts.parCount = modelCounts.parCapacity = static_cast<int16_t>(walls);
        for (int l = 0; l < modelCounts.livCount; ++l)
            parTables[static_cast<size_t>(l)].assign(static_cast<size_t>(walls), ParRec{});
        modelState[3] = 1;
        SnapshotWallCounts();
    }
    static TrtRec Trt(int16_t pan, int16_t kind, int32_t length, int32_t open, double c, double s) {
        TrtRec t{};
        t.pan = pan;
        t.kind = kind;
        t.length = length;
        t.thickness = 300;
        t.height = 3000;
        t.openHeight = open;
        t.cos = c;
        t.sin = s;
        return t;
    }
    static void SetTrts(int level, int par, std::vector<TrtRec> trts) {
        ParRec& r = parTables[static_cast<size_t>(level)][static_cast<size_t>(par)];
        r.trts = std::move(trts);
        r.trtCount = r.trtCapacity = static_cast<int16_t>(r.trts.size());
    }
};

TEST_F(HandWallTest, ParallelWallsGiveNoStiffnessAcross) {
    Build(2);
    SetTrts(1, 0, {Trt(0, tkPier, 5000, 0, 1, 0)});
    SetTrts(1, 1, {Trt(2, tkPier, 5000, 0, -1, 0), Trt(2, tkOpeningStrip, 900, 1200, 0, 1)});
    auto m = Run(CheckWallBracing);
    ASSERT_EQ(m.size(), 1u);
    EXPECT_EQ(m[0], Text(40115, {1}));
    projectSettings.transverseParticipation = 10;
    EXPECT_TRUE(Run(CheckWallBracing).empty());
}

TEST_F(HandWallTest, MisalignedFacesAndUnbracedWall) {
    Build(1);
    ParRec& r = parTables[1][0];
    r.entries = {ParEntry{0, 1, 0}, ParEntry{1, 1, 0}, ParEntry{-1, 0, 0}, ParEntry{2, -1, 0}};
    r.entryCount = r.entryCapacity = 4;
    panTables[1][0].fixedEdge = 1;
    panTables[1][1].fixedEdge = 2;
    panTables[1][2].fixedEdge = 1; // after a gap: not compared
    SetTrts(1, 0, {Trt(0, tkPier, 5000, 0, 1, 0), Trt(1, tkPier, 4000, 0, 0, 1)});
    modelCounts.mcpCounts[1] = 1;
    mcpTables[1].assign(1, McpRec{});
    r.mcps = {0};
    r.mcpCount = r.mcpCapacity = 1;
    SnapshotWallCounts();
    auto m = Run(CheckWallBracing);
    ASSERT_EQ(m.size(), 2u);
    EXPECT_EQ(m[0], Text(40113, {1, 1, 2, 1}));
    EXPECT_EQ(m[1], Text(40114, {1, 1}));
    mcpTables[1][0].cvEnd = 1.0;
    panTables[1][1].fixedEdge = 0;
    EXPECT_TRUE(Run(CheckWallBracing).empty());
}

TEST_F(HandWallTest, SegmentsSpandrelsAndEffectiveHeights) {
    Build(2);
    // Wall 0: pier 100 cm, opening 100 cm high, pier 10 cm, opening 200 cm high, pier 80 cm.
    SetTrts(1, 0, {Trt(0, tkPier, 1000, 0, 1, 0), Trt(0, tkOpeningStrip, 900, 1000, 1, 0),
                   Trt(0, tkPier, 100, 0, 1, 0), Trt(0, tkOpeningStrip, 900, 2000, 1, 0),
                   Trt(0, tkPier, 800, 0, 1, 0)});
    SetTrts(1, 1, {Trt(1, tkOpeningStrip, 900, 1000, 0, 1)}); // only a spandrel
    SetTrts(0, 0, {Trt(0, tkPier, 5000, 0, 1, 0)});
    ASSERT_TRUE(AllocParModelTable());
    for (int l = 0; l < 2; ++l)
        for (int w = 0; w < 2; ++w) {
            ParModelRec& rec = parModelTable[static_cast<size_t>(l)][static_cast<size_t>(w)];
            rec.firstSegment = FirstSegmentNumber(l, w);
            ASSERT_TRUE(AllocParSegments(rec, l, w));
        }
    for (int l = 0; l < 2; ++l)
        for (int w = 0; w < 2; ++w)
            BuildSegments(parModelTable[static_cast<size_t>(l)][static_cast<size_t>(w)], l, w);
    const ParModelRec& w0 = parModelTable[1][0];
    const ParModelRec& w1 = parModelTable[1][1];
    EXPECT_EQ(w0.segmentCount, 3);
    EXPECT_EQ(w0.spandrelCount, 2);
    EXPECT_EQ(w1.segmentCount, 0);
    EXPECT_EQ(w1.spandrelCount, 1);
    EXPECT_EQ(w1.firstSegment, 4);
    EXPECT_EQ(parModelTable[0][0].foundationStretches, 1);
    EXPECT_EQ(w0.segments[2].number, 2);
    EXPECT_EQ(w0.segments[1].trt, 2);
    EXPECT_EQ(w0.spandrels[1].trt, 3);
    EXPECT_DOUBLE_EQ(w0.spandrels[0].length, 90.0);
    // The 10 cm pier between openings of 100 and 200 cm: Hn = 109.27 (see EffectiveHeight).
    EXPECT_NEAR(w0.segments[1].effHeight, 109.27, 0.01);
    EXPECT_EQ(w0.segments[1].isShort, 0);
    EXPECT_NEAR(w0.segments[0].length, 100.0, 1e-12);
    AllocElementIndexList();
    EXPECT_EQ(elementIndexList.size(), 3u);
    FreeAnalysisModel();
    EXPECT_FALSE(LevelModelExists(1));
    EXPECT_TRUE(elementIndexList.empty());
}

TEST_F(HandWallTest, ActiveStitchingIsAddedOncePerBuild) {
    Build(1);
    SetTrts(1, 0, {Trt(0, tkPier, 2000, 0, 1, 0)});
    RipRec& rip = ripTable[ripTable.count() - 1];
    rip.ripKind = 4;
    rip.ribArea = 5000; // 50 mm2
    rip.spacingV = 500;
    rip.spacingH = 500;
    rip.strength = 40000000; // 4000 kgf/cm2
    rip.pretension = 1000000;
    panTables[1][0].ripType = static_cast<int16_t>(ripTable.count() - 1);
    panTables[1][0].lockMech = 0;
    int32_t strength[2]{};
    double prestress[2]{};
    for (int run = 0; run < 2; ++run) {
        RecomputeAllPans();
        const int32_t base = panTables[1][0].ownFv;
        ASSERT_TRUE(AllocParModelTable());
        ParModelRec& rec = parModelTable[1][0];
        ASSERT_TRUE(AllocParSegments(rec, 1, 0));
        BuildSegments(rec, 1, 0);
        strength[run] = panTables[1][0].ownFv;
        prestress[run] = rec.segments[0].prestressH;
        EXPECT_GT(strength[run], base);
        FreeAnalysisModel();
    }
    EXPECT_EQ(strength[0], strength[1]);
    // sigma_p A2 H / sz = 100 x (2 x 0.5) x 300 / 50.
    EXPECT_NEAR(prestress[0], 600.0, 1e-9);
    EXPECT_EQ(prestress[0], prestress[1]);
}

// Effective heights of piers between openings.
TEST(EffectiveHeight, Cases) {
    struct Case {
        const char* name;
        double h, l, hp, hn, expected;
    } cases[] = {
        // No opening beside it: h' = H and Hn = H.
        {"end pier", 300, 120, 0, 0, 300},
        // h' = min(150, 100 + 10 tan30 / 2) = 102.887; Hn = 102.887 + 10 (300/102.887 - 1) / 3.
        {"between openings", 300, 10, 100, 200, 109.27},
        // A very low pier still gets 20 cm.
        {"low pier", 12, 50, 0, 0, 20},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_NEAR(PierEffectiveHeight(c.h, c.l, c.hp, c.hn), c.expected, 0.01);
    }
}

// Load categories and combinations.
class LoadCategoryTest : public AnalysisTest {};

TEST_F(LoadCategoryTest, DefaultsMatchNtc2008Table25I) {
    // psi0, psi1, psi2 of NTC 2008 Table 2.5.I: A residential, C crowded, E archives, F parking,
    // snow up to and above 1000 m, wind; permanent and prestress are taken whole.
    const int expected[9][3] = {{100, 100, 100}, {70, 50, 30}, {70, 70, 60},
                                {100, 90, 80},   {70, 70, 60}, {50, 20, 0},
                                {70, 50, 20},    {60, 20, 0},  {100, 100, 100}};
    for (int i = 0; i < 9; ++i) {
        SCOPED_TRACE(i);
        const LoadCategoryRec& c = loadCategories[static_cast<size_t>(i)];
        EXPECT_EQ(c.kind, i);
        EXPECT_NEAR(c.psi0 * 0.01, expected[i][0] * 0.01, 1e-9);
        EXPECT_NEAR(c.psi1 * 0.01, expected[i][1] * 0.01, 1e-9);
        EXPECT_NEAR(c.psi2 * 0.01, expected[i][2] * 0.01, 1e-9);
        EXPECT_EQ(std::string(c.name.data()), LoadStr(40410 + i));
    }
}

TEST_F(LoadCategoryTest, UsedCategoriesFollowTheModel) {
    MarkUsedLoadCategories();
    for (int i = 0; i < 9; ++i) EXPECT_EQ(loadCategories[static_cast<size_t>(i)].used, i == 0);
    const int16_t a = AddPlanNod(0, 0), b = AddPlanNod(4000, 0), c = AddPlanNod(0, 4000);
    AddPlanPan(1, a, b, pkWall, 300);
    panTables[1][0].pretensionV = 5000;
    SolRec rec = solTemplate;
    rec.varLoadCategory = 3;
    solTemplate = rec;
    const int16_t tri[] = {a, b, c};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, tri, 3));
    livTable[1].windForce[1] = 100;
    MarkUsedLoadCategories();
    const bool used[9] = {true, false, true, false, false, false, false, true, true};
    for (int i = 0; i < 9; ++i) EXPECT_EQ(loadCategories[static_cast<size_t>(i)].used, used[i]);
}

TEST_F(LoadCategoryTest, NegativeCategoryIsComparedAfterTheWholeSum) {
    combinations[0].qMin = 0.5; // a negative variable load then counts in the maximum
    MarkUsedLoadCategories();
    loadCategories[1].used = loadCategories[2].used = 1;
    LoadVector loads{};
    loads[0] = 100;
    loads[1] = 10;
    loads[2] = -20;
    LoadFactors f{};
    // Lead 1: 1.5 x 10 + 0.5 x 0.7 x (-20) = 8; lead 2: 1.5 x 0.7 x 10 + 0.5 x (-20) = 0.5.
    const double v = CombineLoadsMax(0, loads, f);
    EXPECT_NEAR(v, 1.3 * 100 + 8, 1e-9);
    EXPECT_NEAR(f[1], 1.5, 1e-12);
    EXPECT_NEAR(f[2], 0.35, 1e-12);
    EXPECT_NEAR(CombinedValue(f, loads), v, 1e-9);
    // The minimum: lead 1 gives 0.5 x 10 - 1.5 x 0.7 x 20 = -16, lead 2 0.35 x 10 - 30 = -26.5.
    const double w = CombineLoadsMin(0, loads, f);
    EXPECT_NEAR(w, 1.0 * 100 - 26.5, 1e-9);
    EXPECT_NEAR(CombinedValue(f, loads), w, 1e-9);
}

} // namespace
