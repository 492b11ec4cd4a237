// One verdict for a pushover limit state in every table that shows it: the example house, whose
// SLD and SLV pass, and the same with its masonry's compressive strength at 0,1 kgf/cm2, whose
// capacity curves peak below 0,1 kgf and whose q* runs to hundreds of thousands (NTC 2008
// 7.8.1.6: past 3 the check fails, whatever the PGA factor).
#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Usummary.h"
#include "tests/support/ExampleHouse.h"

namespace {

std::string Text(zkData& t, int column, int row, bool* alert = nullptr) {
    return ReportCellText(t.columns[static_cast<size_t>(column)], t.Cell(column, row, alert));
}

int RowOf(const std::vector<int>& slots, int slot) {
    const auto it = std::find(slots.begin(), slots.end(), slot);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

} // namespace

TEST(PushoverVerdict, EveryTableGivesTheSameVerdict) {
    const struct {
        const char* name;
        int32_t strength;
        bool passes;
    } cases[] = {{"catalogue masonry", 0, true}, {"compressive strength 0,1 kgf/cm2", 1000, false}};
    ScriptedHost host;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // The compressive strength of every masonry set (kgf/m2), or as it is for 0.
        ASSERT_TRUE(AnalyseChangedExample([&c] {
            for (MurRec& m : murTable)
                if (c.strength > 0) m.f = c.strength;
        }));
        ASSERT_EQ(projectSettings.normativeCode, 0);
        ASSERT_EQ(projectSettings.pushoverDistribution, 2);
        TdtQms qms;
        TdtQvix qvix;
        TdtQvas qvas;
        const SeismicSummary summary = SeismicSummaryCells();
        int checked = 0;
        for (int ls = 0; ls < 4; ++ls) {
            const int slot = 12 + ls;
            if (!checkSummary[static_cast<size_t>(slot)].active) continue;
            SCOPED_TRACE(limitStateLabels[static_cast<size_t>(ls)]);
            ++checked;
            EXPECT_EQ(PushoverCheckPassed(slot), c.passes);
            // The improvement summary's "Ca>=D", the check overview, the seismic safety table.
            bool alert = false;
            EXPECT_EQ(Text(qms, 5, RowOf(activeCheckSlots, slot), &alert),
                      LoadStr(c.passes ? 50301 : 50302));
            EXPECT_EQ(alert, !c.passes);
            EXPECT_EQ(Text(qvix, 5, RowOf(qvix.checkSlots, slot)),
                      LoadStr(c.passes ? 60375 : 60376));
            EXPECT_EQ(Text(qvas, 8, RowOf(qvas.checkSlots, slot)),
                      LoadStr(c.passes ? 60375 : 60376));
            // The seismic summary's safety factor, in black or red.
            EXPECT_EQ(summary.pushover[2][static_cast<size_t>(ls)].colour,
                      c.passes ? SummaryColour::Black : SummaryColour::Red);
            // Every case of the pushover check table, marked where it fails.
            currentPshCase = ls;
            TdtPshVer08 cases08(true);
            ASSERT_EQ(cases08.rowCount, 2 * projectSettings.incidenceAngleCount);
            for (int row = 0; row < cases08.rowCount; ++row) {
                bool failed = false;
                cases08.Cell(11, row, &failed);
                EXPECT_EQ(failed, !c.passes) << "row " << row;
            }
        }
        EXPECT_GE(checked, 2);
    }
    FreeModel();
}
