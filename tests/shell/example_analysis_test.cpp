// The whole analysis on the example house, from the command to the check summary.
#include <gtest/gtest.h>

#include <cmath>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"

namespace {

class SummaryWindows : public CommandWindows {
public:
    void ShowCheckWindow() override { ++checks; }
    void ShowStaticSummary() override { ++statics; }
    void ShowSeismicSummary() override { ++seismics; }
    int checks = 0, statics = 0, seismics = 0;
};

} // namespace

TEST(ExampleAnalysis, RunsFromTheCommandToTheCheckSummary) {
    ScriptedHost host;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    ASSERT_TRUE(LoadProject(std::string(VAK_TEST_DATA) + "/../../examples/casa-tre-piani.vak"));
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
