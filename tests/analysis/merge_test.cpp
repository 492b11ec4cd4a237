// Coincident nodes merged by the model check, and the check, the generation and the storey
// loads run end to end on built plans.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uewall.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

// A 5 m x 4 m box on foundation strips, levels 0..top, nodes n[0..3] counter-clockwise from the
// origin; the plan's snap step is 100 mm.
class MergeTest : public AnalysisTest {
protected:
    void Box(int top) {
        modelCounts.livCount = static_cast<int16_t>(top + 1);
        for (int l = 2; l <= top; ++l)
            DefaultLiv(livTable[static_cast<size_t>(l)], 3.0);
        n[0] = AddPlanNod(0, 0);
        n[1] = AddPlanNod(5000, 0);
        n[2] = AddPlanNod(5000, 4000);
        n[3] = AddPlanNod(0, 4000);
        for (int l = 0; l <= top; ++l)
            for (int i = 0; i < 4; ++i) {
                const int16_t a = n[i], b = n[(i + 1) % 4];
                AddPlanPan(l, std::min(a, b), std::max(a, b), l == 0 ? pkFoundation : pkWall, 300);
            }
        drawOptTable[dkPlan].snapStep = 100;
    }
    static void Floors(int top) {
        for (int l = 1; l <= top; ++l) {
            std::vector<int16_t> nodes{0, 1, 2, 3};
            ASSERT_TRUE(InsertSol(l, solTables[static_cast<size_t>(l)].count() + 1, solTemplate,
                                  nodes.data(), 4));
        }
    }
    static std::vector<std::string> Messages() {
        return checkMessages ? *checkMessages : std::vector<std::string>{};
    }
    static void ExpectEachOnce(std::vector<std::string> lines) {
        std::sort(lines.begin(), lines.end());
        EXPECT_EQ(std::adjacent_find(lines.begin(), lines.end()), lines.end());
    }
    static std::string Lost(int pan, int level, int gone, int kept) {
        return FillNumbers(40119, {pan, level, gone, kept});
    }
    static std::string Merged(int gone, int kept) { return FillNumbers(40135, {gone, kept}); }
    static std::string FillNumbers(int id, std::initializer_list<int> values) {
        std::string s = LoadStr(id);
        for (int v : values)
            s.replace(s.find("%d"), 2, std::to_string(v));
        return s;
    }
    // Runs what the analysis command runs up to the storey loads; false when no model.
    static bool Analyse() {
        const bool ok = GenerateModel();
        modelState[5] = ok ? 1 : 0;
        if (!ok) return false;
        RecomputeAllPans();
        ComputeStoreyMasses();
        return true;
    }
    // Analyses the model twice: the same messages, each once, but for the repairs the first
    // run made and told (onlyFirst), and sound storeys both times; also runs the test's own
    // expectations after each run.
    static void AnalyseTwice(const std::function<void()>& expect,
                             const std::vector<std::string>& onlyFirst = {}) {
        std::vector<std::string> first;
        for (int run = 0; run < 2; ++run) {
            SCOPED_TRACE(testing::Message() << "run " << run);
            ASSERT_TRUE(Analyse()) << (Messages().empty() ? "" : Messages().front());
            ExpectEachOnce(Messages());
            if (run == 0) {
                first = Messages();
                for (const std::string& line : onlyFirst) {
                    EXPECT_EQ(std::count(first.begin(), first.end(), line), 1) << line;
                    std::erase(first, line);
                }
            } else {
                EXPECT_EQ(Messages(), first);
            }
            ExpectSoundStoreys();
            expect();
        }
        FreeAnalysisModel();
    }
    // Every storey above the foundations weighs something, at a finite centre, and every
    // segment has a finite stiffness.
    static void ExpectSoundStoreys() {
        for (int l = 1; l < modelCounts.livCount; ++l) {
            SCOPED_TRACE(testing::Message() << "level " << l);
            const LivRec& liv = livTable[static_cast<size_t>(l)];
            EXPECT_GT(liv.storeyMass, 0.0);
            EXPECT_GT(liv.rotInertia, 0.0);
            EXPECT_TRUE(std::isfinite(liv.massCentre[0]) && std::isfinite(liv.massCentre[1]));
            for (size_t d = 0; d < 2; ++d)
                EXPECT_TRUE(std::isfinite(liv.storeyForce[d]));
            for (const ParModelRec& w : parModelTable[static_cast<size_t>(l)])
                for (const SegmentRec& s : w.segments) {
                    EXPECT_TRUE(std::isfinite(s.k1) && std::isfinite(s.k2));
                    EXPECT_TRUE(std::isfinite(s.slenderness));
                }
        }
        // The storey weights pile up from the top.
        for (int l = 1; l + 1 < modelCounts.livCount; ++l)
            EXPECT_GT(livTable[static_cast<size_t>(l)].vulnValues[23],
                      livTable[static_cast<size_t>(l + 1)].vulnValues[23]);
    }

    int16_t n[4]{};
};

// A node near n1 with a wall running on to a node further along x.
TEST_F(MergeTest, NodesCloserThanHalfTheSnapStepAreMerged) {
    const struct {
        int32_t dx, dy;
        bool merged;
    } cases[] = {{40, 0, true}, {50, 0, false}, {-49, 30, true}, {0, -50, false}, {0, 0, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "offset " << c.dx << ", " << c.dy);
        FreeModel();
        NewModel();
        Box(1);
        const int16_t e = AddPlanNod(5000 + c.dx, c.dy);
        const int16_t x = AddPlanNod(8000, 0);
        for (int l = 0; l < 2; ++l)
            AddPlanPan(l, e, x, l == 0 ? pkFoundation : pkWall, 300);
        DerivePlan();
        DeleteCheckMessages();
        MergeCoincidentNods();
        ASSERT_EQ(nodTable.count(), c.merged ? 5 : 6);
        // The merge is told, with the node numbers the table showed.
        EXPECT_EQ(Messages(), c.merged ? std::vector<std::string>{Merged(e + 1, n[1] + 1)}
                                       : std::vector<std::string>{});
        for (int l = 0; l < 2; ++l) {
            ASSERT_EQ(panTables[l].count(), 5);
            const AlignRec& al = alignTable[panTables[l][4].align];
            // The panel keeps its other end and now starts at n1 (the lower index survives).
            EXPECT_EQ(al.nodA, c.merged ? n[1] : e);
            EXPECT_EQ(nodTable[al.nodB].x, 8000);
        }
    }
}

// A panel n0-e next to panel n0-n1 becomes its twin when e merges into n1: it is lost, and the
// check says so once.
TEST_F(MergeTest, PanelLostInAMergeIsReportedOnce) {
    Box(1);
    const int16_t e = AddPlanNod(5030, 20);
    AddPlanPan(1, n[0], e, pkWall, 300);
    DerivePlan();
    CheckModel();
    EXPECT_EQ(nodTable.count(), 4);
    EXPECT_EQ(panTables[1].count(), 4);
    const std::vector<std::string> first = Messages();
    EXPECT_EQ(std::count(first.begin(), first.end(), Lost(5, 1, e + 1, n[1] + 1)), 1);
    ExpectEachOnce(first);
    CheckModel();
    EXPECT_EQ(nodTable.count(), 4);
    EXPECT_EQ(std::count(checkMessages->begin(), checkMessages->end(), Lost(5, 1, e + 1, n[1] + 1)),
              0);
}

// A floor with a corner at the near node keeps it and its panels where they are.
TEST_F(MergeTest, FloorCornerIsNotMerged) {
    Box(1);
    const int16_t e = AddPlanNod(5040, 0);
    const int16_t x = AddPlanNod(5040, -3000);
    for (int l = 0; l < 2; ++l)
        AddPlanPan(l, e, x, l == 0 ? pkFoundation : pkWall, 300);
    AddPlanSol(1, {e, x, AddPlanNod(8000, -3000)});
    DerivePlan();
    MergeCoincidentNods();
    EXPECT_EQ(nodTable.count(), 7);
    for (int l = 0; l < 2; ++l) {
        ASSERT_EQ(panTables[l].count(), 5);
        EXPECT_EQ(alignTable[panTables[l][4].align].nodA, e);
    }
}

// A small building with floors and an opening, checked, generated and loaded twice.
TEST_F(MergeTest, SmallBuildingEndToEnd) {
    Box(1);
    DerivePlan();
    Floors(1);
    FlatLintelAprType(1000, 1200);
    AprEntry a{};
    a.sill = 900;
    ASSERT_TRUE(AddAprToPan(-1, 1, &a, 1)) << statusText;
    AnalyseTwice([] {});
}

// Twelve levels with a cross wall; on level 6 the cross wall was drawn to a node 20 mm off the
// top wall's mid node, which the check merges once.
TEST_F(MergeTest, TwelveLevelBuildingEndToEnd) {
    Box(11);
    const int16_t m0 = AddPlanNod(2500, 0), m1 = AddPlanNod(2500, 4000);
    const int16_t off = AddPlanNod(2520, 4000);
    for (int l = 0; l < 12; ++l)
        AddPlanPan(l, m0, l == 6 ? off : m1, l == 0 ? pkFoundation : pkWall, 300);
    DerivePlan();
    Floors(11);
    AnalyseTwice(
        [&] {
            EXPECT_EQ(nodTable.count(), 6);
            for (const NodRec& nod : nodTable)
                EXPECT_NE(nod.x, 2520);
            EXPECT_GE(PanOnAlign(
                          6, FindAlign(static_cast<int16_t>(m0 + 1), static_cast<int16_t>(m1 + 1))),
                      0);
        },
        {Merged(off + 1, m1 + 1)});
}

} // namespace
