// The whole analysis on the example house, from the command to the check summary.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <string>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"
#include "shell/Usummary.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"

namespace {

class SummaryWindows : public CommandWindows {
public:
    void ShowCheckWindow() override { ++checks; }
    void ShowStaticSummary() override { ++statics; }
    void ShowSeismicSummary() override { ++seismics; }
    int checks = 0, statics = 0, seismics = 0;
};

void LoadExample() {
    FreeModel();
    NewModel();
    ResetCurrentItems();
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
}

} // namespace

// A value that makes the analysis meaningless stops the command before any result, with the
// check window open on a line that names what to correct.
TEST(ExampleAnalysis, MeaninglessValuesStopTheCommandWithAMessage) {
    struct Case {
        const char* what;
        std::function<void()> spoil;
        std::function<std::string()> message;
    };
    const Case cases[] = {
        // Level 2 at 0 m raised the SLV safety factor from 1.52 to 2.00.
        {"level 2 at 0 m", [] { livTable[2].height = 0; },
         [] { return FillText(LoadStr(40121), {"2"}); }},
        {"every storey at 0 m",
         [] {
             for (int l = 1; l < modelCounts.livCount; ++l)
                 livTable[static_cast<size_t>(l)].height = 0;
         },
         [] { return FillText(LoadStr(40121), {"1"}); }},
        {"negative floor load", [] { solTables[1][0].permLoad = -300; },
         [] {
             return FillText(LoadStr(40122), {"1", "1"});
         }},
        // A weightless masonry raised the SLV safety factor from 1.52 to 1.85.
        {"masonry without weight",
         [] { murTable[PanMurIndex(&panTables[1][0])].unitWeight = 0; },
         [] {
             return FillText(LoadStr(40125), {std::to_string(PanMurIndex(&panTables[1][0]) + 1)});
         }},
        // Nothing weighs anything: the check names the weightless masonry first.
        {"a building without weight",
         [] {
             for (MurRec& m : murTable)
                 m.unitWeight = 0;
             for (ImpRec& i : impTable)
                 i.selfWeight = 0;
             for (int l = 0; l < modelCounts.livCount; ++l)
                 for (SolRec& s : solTables[static_cast<size_t>(l)])
                     s.permLoad = s.varLoad = 0;
         },
         [] {
             return FillText(LoadStr(40125), {std::to_string(PanMurIndex(&panTables[1][0]) + 1)});
         }},
    };
    ScriptedHost host;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        LoadExample();
        c.spoil();
        modelState[5] = modelState[6] = 0;
        SummaryWindows windows;
        AnalysisCommand(windows);
        EXPECT_EQ(modelState[6], 0);
        EXPECT_EQ(windows.statics, 0);
        EXPECT_EQ(windows.seismics, 0);
        EXPECT_GE(windows.checks, 1);
        ASSERT_TRUE(checkMessages);
        EXPECT_NE(std::find(checkMessages->begin(), checkMessages->end(), c.message()),
                  checkMessages->end());
    }
    DeleteCheckMessages();
    FreeModel();
}

// A capacity curve that never took a base shear is no result: the analysis stops and says
// which case.
TEST(ExampleAnalysis, AnEmptyCapacityCurveIsNamed) {
    ScriptedHost host;
    LoadExample();
    SummaryWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    DeleteCheckMessages();
    EXPECT_TRUE(CapacityCurvesFound());
    EXPECT_EQ(checkMessages, nullptr);
    PushoverBlock* b = risAnalisi->Block(1, 2);
    ASSERT_NE(b, nullptr);
    for (CurvePoint& p : b->curve)
        p.baseShear = 0;
    EXPECT_FALSE(CapacityCurvesFound());
    ASSERT_TRUE(checkMessages);
    EXPECT_EQ(*checkMessages, std::vector<std::string>{FillText(
                                  LoadStr(40128), {"2", std::to_string(b->angleDegrees)})});
    DeleteCheckMessages();
    FreeModel();
}

TEST(ExampleAnalysis, RunsFromTheCommandToTheCheckSummary) {
    ScriptedHost host;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_NE(SeismicZone(), 0);
    SummaryWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[5], 1);
    ASSERT_EQ(modelState[6], 1);
    ASSERT_NE(analisi, nullptr);
    ASSERT_NE(risAnalisi, nullptr);
    EXPECT_EQ(windows.statics, 1);
    EXPECT_EQ(windows.seismics, 1);

    for (size_t i = 0; i < checkSummary.size(); ++i) {
        const CheckSummaryRec& s = checkSummary[i];
        if (!s.active) continue;
        SCOPED_TRACE("slot " + std::to_string(i));
        EXPECT_TRUE(std::isfinite(s.demand) && std::isfinite(s.capacity));
        EXPECT_GE(s.worstRatio, 0.0);
        EXPECT_LE(s.worstRatio, 100.0);
    }
    for (int d = 0; d < risAnalisi->DistributionCount(); ++d)
        for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
            const PushoverBlock* b = risAnalisi->Block(d, k);
            ASSERT_NE(b, nullptr);
            SCOPED_TRACE("case " + std::to_string(d) + "/" + std::to_string(k));
            EXPECT_GT(b->pointCount, 1);
            // The house is a real one: its SLV bilinear system has a period, a demand and a
            // capacity (L'Aquila, soil B: ag about 0.26 g).
            const LimitStateRec& slv = LimitStateResult(*b, 2);
            EXPECT_GT(slv.slots[LimitSlot::kPeriod], 0.0);
            EXPECT_NEAR(slv.slots[LimitSlot::kPgaDemand], 0.26, 0.01);
            EXPECT_GT(slv.slots[LimitSlot::kPgaCapacity], 0.0);
            for (const LimitStateRec& l : b->limitStates)
                for (double v : l.slots) EXPECT_TRUE(std::isfinite(v));
        }
    DeleteCheckMessages();
    FreeModel();
}

// The example house moved to 40,010 N 15,890 E, typed as the site window takes it: the SLV
// hazard of the grid mesh that holds the site (0,252 g; the corner search gave 0,236 g there and
// 1,03 for the transverse bending) leaves "Pressoflessione trs." below 1, as 111 m north.
TEST(ExampleAnalysis, TheSeismicVerdictFollowsTheHazardOfTheSite) {
    ScriptedHost host;
    const char* built = std::getenv("VAK_PROGRAM_FOLDER");
    ASSERT_NE(built, nullptr);
    programFolder = std::string(built) + "/";
    const std::string longitude = "15.890";
    for (const std::string latitude : {"40.010", "40.011"}) {
        SCOPED_TRACE(latitude);
        LoadExample();
        ASSERT_TRUE(CommitSiteCoordinates(&latitude, &longitude));
        EXPECT_EQ(projectSettings.seismicSite.hazardAg[2], 252);
        SummaryWindows windows;
        AnalysisCommand(windows);
        ASSERT_EQ(modelState[6], 1);
        const SummaryCell bending = SeismicSummaryCells().local[0][2];
        EXPECT_EQ(bending.text, "0.97");
        EXPECT_EQ(bending.colour, SummaryColour::Red);
    }
    programFolder.clear();
    DeleteCheckMessages();
    FreeModel();
}
