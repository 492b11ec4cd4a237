// One verdict for a pushover limit state in every table that shows it: the example house, whose
// SLD and SLV pass, and the same with its masonry's compressive strength at 0,1 kgf/cm2, whose
// capacity curves peak below 0,1 kgf and whose q* runs to hundreds of thousands (NTC 2008
// 7.8.1.6: past 3 the check fails, whatever the PGA factor). Over the family of softened,
// weakened and D.M. 1996 buildings, the same verdict and the same bound in the tables, the
// summaries, the histogram and the report's sentences; the local checks' ratios at the
// summary's ceiling read as a bound in each of those views; and every pushover row whose scan
// passed its first limit shows a1 (its cracking factor under D.M. 1996), while a row without
// that record shows no a1 and no au/a1.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cmath>
#include <functional>
#include <string>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "drawings/U2disto.h"
#include "drawings/U2dpianta.h"
#include "drawings/U2dpushover.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "grids/Udtris.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "output/Unrel.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Usummary.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/PushoverFamily.h"
#include "tests/support/ReportSentences.h"

namespace {

std::string Text(zkData& t, int column, int row, bool* alert = nullptr) {
    return ReportCellText(t.columns[static_cast<size_t>(column)], t.Cell(column, row, alert));
}

// A number cell's value, NaN for any other cell.
double Number(zkData& t, int column, int row) {
    const CellValue v = t.Cell(column, row);
    return std::holds_alternative<double>(v) ? std::get<double>(v) : std::nan("");
}

int RowOf(const std::vector<int>& slots, int slot) {
    const auto it = std::find(slots.begin(), slots.end(), slot);
    return it == slots.end() ? -1 : static_cast<int>(it - slots.begin());
}

// The drawings printed on the sheets give the tables' verdict and bound too: the pushover
// curve's check diagrams and the resisting domains.
RecordingCanvas& Recorded(cDisegno& d) {
    return dynamic_cast<RecordingCanvas&>(*d.Canvas());
}

// The texts under limit state `name`'s bars in the check diagrams of the pushover drawing of
// the current case, acceleration diagram first: the name and, drawn after it, the capacity.
struct DiagramLabels {
    std::vector<CanvasOp> names, capacities;
};

DiagramLabels PushoverDiagramLabels(const std::string& name) {
    cDisPushover d(400, 600);
    const std::vector<CanvasOp> texts = Recorded(d).Of("text");
    DiagramLabels out;
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text == name) {
            out.names.push_back(texts[i]);
            out.capacities.push_back(texts[i + 1]);
        }
    return out;
}

// How many capacities the resisting domains of the first distribution shown mark as bounds.
int DomainBoundLabels() {
    currentPshCase = 0;
    currentLiv = 1;
    cDisPia d(dkDomain, 400, 600);
    int n = 0;
    for (const std::string& t : Recorded(d).Texts())
        n += !t.empty() && t[0] == '>';
    return n;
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
            EXPECT_EQ(Text(qms, 5, RowOf(ImprovementCheckSlots(), slot), &alert),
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

// A stored code that is neither 0 nor 1, as a damaged file may hold, reads as NTC 2008 in every
// branch: the analysis scans both distributions, and every row of the pushover table, every
// summary slot and every drawn case finds the results of its case.
TEST(PushoverVerdict, ACodeOfNeitherValueReadsAsNtc2008Everywhere) {
    ScriptedHost host;
    RecordingBitmaps bitmaps;
    ASSERT_TRUE(AnalyseChangedExample([] { projectSettings.normativeCode = 2; }));
    ASSERT_TRUE(Ntc2008InForce());
    EXPECT_EQ(analisi->distributionCount, 2);
    currentPshCase = 2;
    TdtPshVer08 table(true);
    ASSERT_EQ(table.rowCount, 2 * projectSettings.incidenceAngleCount);
    for (int row = 0; row < table.rowCount; ++row) {
        SCOPED_TRACE(row);
        ASSERT_NE(PushoverRowBlock08(row), nullptr);
        EXPECT_FALSE(Text(table, 11, row).empty());
        currentPshCase = row * 4 + 2;
        EXPECT_EQ(PushoverDiagramLabels("SLV").names.size(), 2u);
    }
    currentPshCase = 0;
    EXPECT_TRUE(HasSafetyMinimum(checkSummary[14]));
    FreeModel();
}

TEST(PushoverVerdict, OneVerdictAndOneBoundInEveryViewOverTheFamily) {
    ScriptedHost host;
    RecordingBitmaps bitmaps;
    int passes = 0, failures = 0, boundRows = 0, drawnFailures = 0;
    for (const PushoverFamilyCase& c : PushoverFamily()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.analyse());
        const bool ntc = c.code == 0;
        TdtQms qms;
        TdtQvix qvix;
        TdtQvas qvas;
        const SeismicSummary summary = SeismicSummaryCells();
        const std::vector<std::string> report = Conclusions();
        const std::vector<int> histogram = HistogramSlots(1);
        // The capacities the tables show as bounds in the distribution the domains show.
        int boundVertices = 0;
        int checked = 0;
        for (int ls = ntc ? 0 : 3; ls < 4; ++ls) {
            const int slot = 12 + ls;
            const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
            if (!r.active) continue;
            SCOPED_TRACE(limitStateLabels[static_cast<size_t>(ls)]);
            ++checked;
            // Every case that was scanned gives the slot a factor, whatever the selection.
            ASSERT_TRUE(HasSafetyMinimum(r));
            const bool passed = PushoverCheckPassed(slot);
            (passed ? passes : failures) += 1;
            const std::string yes = LoadStr(passed ? 60375 : 60376);
            bool alert = false;
            EXPECT_EQ(Text(qms, 5, RowOf(ImprovementCheckSlots(), slot), &alert),
                      LoadStr(passed ? 50301 : 50302));
            EXPECT_EQ(alert, !passed);
            EXPECT_EQ(Text(qvix, 5, RowOf(qvix.checkSlots, slot)), yes);
            const int qvasRow = RowOf(qvas.checkSlots, slot);
            EXPECT_EQ(Text(qvas, ntc ? 8 : 5, qvasRow), yes);
            const SummaryCell& factor = summary.pushover[2][static_cast<size_t>(ls)];
            EXPECT_EQ(factor.colour, passed ? SummaryColour::Black : SummaryColour::Red);
            EXPECT_NE(std::find(histogram.begin(), histogram.end(), slot), histogram.end());
            // Both pages of the histogram draw the bar as the tables judge it.
            EXPECT_EQ(HistogramBarFailed(slot, 0), !passed);
            EXPECT_EQ(HistogramBarFailed(slot, 1), !passed);

            // A factor past the search's ceiling reads as the same bound everywhere.
            const bool bound = ntc && r.minimum > kPgaFactorCeiling;
            const std::string above = LoadStr(61460);
            EXPECT_EQ(factor.text == above, bound) << factor.text;
            EXPECT_EQ(summary.pushover[0][static_cast<size_t>(ls)].text[0] == '>', bound);
            EXPECT_EQ(HistogramValueText(slot, 1) == above, bound);
            // Its share of the demand on the histogram's other page is the bound's share.
            EXPECT_EQ(HistogramValueText(slot, 0) == "<0.01", bound) << HistogramValueText(slot, 0);
            // The factor and the capacity (one column to the left under D.M. 1996).
            EXPECT_EQ(Text(qvas, ntc ? 3 : 2, qvasRow)[0] == '>', bound);
            EXPECT_EQ(Text(qvas, ntc ? 4 : 3, qvasRow)[0] == '>', bound);
            EXPECT_EQ(Text(qvix, 4, RowOf(qvix.checkSlots, slot))[0] == '<', bound);
            EXPECT_EQ(Text(qms, 2, RowOf(ImprovementCheckSlots(), slot))[0] == '>', bound);

            // The report's sentence: the summary's factor, or its bound, and the verdict.
            std::string value;
            if (ntc) {
                const std::string line = Sentence(report, 50232 + ls, value);
                ASSERT_FALSE(line.empty());
                EXPECT_TRUE(EndsWith(line, " " + LoadStr(passed ? 50211 : 50212) + ".")) << line;
                EXPECT_EQ(value, factor.text) << line;
            } else {
                const std::string line = Sentence(report, 50239, value);
                ASSERT_FALSE(line.empty());
                EXPECT_TRUE(EndsWith(line, " " + LoadStr(passed ? 50211 : 50212) + ".")) << line;
                EXPECT_NE(line.find(", " + LoadStr(passed ? 50236 : 50237)), std::string::npos)
                    << line;
            }

            // Every case of the pushover table, marked where it fails; its factor a bound where
            // the search did not bound it.
            if (ntc) {
                currentPshCase = ls;
                TdtPshVer08 cases08(true);
                bool anyFailed = false;
                for (int row = 0; row < cases08.rowCount; ++row) {
                    bool failed = false;
                    const std::string fsa = Text(cases08, 11, row, &failed);
                    anyFailed = anyFailed || failed;
                    const LimitStateRec& rec = LimitStateResult(*PushoverRowBlock08(row), ls);
                    const bool rowBound = rec.slots[LimitSlot::kPgaFactor] > kPgaFactorCeiling;
                    boundRows += rowBound;
                    EXPECT_EQ(fsa[0] == '>', rowBound) << "row " << row << " " << fsa;
                    EXPECT_EQ(Text(cases08, 9, row)[0] == '>', rowBound) << "row " << row;
                    boundVertices +=
                        rowBound && PushoverRowDistribution08(row) == ScannedDistribution(0);
                    // The row's case drawn: both diagrams give its state the row's verdict,
                    // and its PGA capacity the row's bound.
                    currentPshCase = row * 4 + ls;
                    const DiagramLabels drawn =
                        PushoverDiagramLabels(limitStateLabels[static_cast<size_t>(ls)]);
                    ASSERT_EQ(drawn.names.size(), 2u) << "row " << row;
                    for (const CanvasOp& name : drawn.names)
                        EXPECT_EQ(name.textColour, failed ? clRed : clBlack) << "row " << row;
                    EXPECT_EQ(drawn.capacities[0].textColour, failed ? clRed : clBlack);
                    EXPECT_EQ(drawn.capacities[0].text[0] == '>', rowBound)
                        << "row " << row << " " << drawn.capacities[0].text;
                    drawnFailures += failed;
                }
                currentPshCase = ls;
                EXPECT_EQ(anyFailed, !passed);
            } else {
                TdtPshVer96 cases96;
                ASSERT_GT(cases96.rowCount, 0);
                bool anyFailed = false;
                for (int row = 0; row < cases96.rowCount; ++row) {
                    bool failed = false;
                    Text(cases96, 3, row, &failed);
                    anyFailed = anyFailed || failed;
                    // The row's case drawn: its one state, with the row's verdict.
                    currentPshCase = row;
                    const DiagramLabels drawn = PushoverDiagramLabels(limitStateLabels[4]);
                    ASSERT_EQ(drawn.names.size(), 1u) << "row " << row;
                    EXPECT_EQ(drawn.names[0].textColour, failed ? clRed : clBlack)
                        << "row " << row;
                    EXPECT_EQ(drawn.capacities[0].textColour, failed ? clRed : clBlack);
                    EXPECT_NE(drawn.capacities[0].text[0], '>');
                    drawnFailures += failed;
                }
                currentPshCase = 0;
                EXPECT_EQ(anyFailed, !passed);
            }
        }
        EXPECT_GE(checked, 1);
        // Each direction whose capacity the tables show as a bound is marked as one.
        EXPECT_EQ(DomainBoundLabels(), boundVertices);
        currentPshCase = 0;
    }
    currentPshCase = 0;
    // The drawings were checked against failing rows too.
    EXPECT_GT(drawnFailures, 0);
    // The family holds verdicts both ways and factors the search did not bound.
    EXPECT_GT(passes, 0);
    EXPECT_GT(failures, 0);
    EXPECT_GT(boundRows, 0);
    FreeModel();
}

// The summary keeps a local check's demand over capacity at 100 at most. Where an element's
// demand is a hundred times its capacity or more (the masonry's compressive strength at 0,1 or
// 0,01 kgf/cm2, both buildings, both codes), the check overview, the histogram's demand page
// and the report's sentence read that ceiling as a bound of it, never as a measured ratio.
TEST(CheckBounds, ALocalRatioAtTheCeilingReadsAsABoundInEveryView) {
    ScriptedHost host;
    int ceilings = 0, measured = 0;
    for (const bool lShaped : {false, true}) {
        for (const int code : {0, 1}) {
            for (const int32_t strength : {1000, 100}) { // kgf/m2
                SCOPED_TRACE(testing::Message() << (lShaped ? "L-shaped house" : "example")
                                                << ", code " << code << ", f " << strength);
                const auto weaken = [=] {
                    if (!lShaped && code == 1) {
                        CommitNormativeCode(1);
                        CommitDmZone(2);
                    }
                    for (MurRec& m : murTable)
                        m.f = strength;
                };
                ASSERT_TRUE(lShaped ? pushoverfamily::LShapedWith(code, weaken)
                                    : AnalyseChangedExample(weaken));
                ASSERT_EQ(projectSettings.normativeCode, code);
                TdtQvix qvix;
                const std::vector<std::string> report = Conclusions();
                const std::vector<int> bars = HistogramSlots(0);
                for (int slot = 0; slot < 12; ++slot) {
                    const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
                    if (!r.active) continue;
                    SCOPED_TRACE(testing::Message() << "slot " << slot);
                    const bool ceiling = r.worstRatio == 100.0;
                    (ceiling ? ceilings : measured) += 1;
                    // The overview's share in percent and its verdict.
                    if (const int row = RowOf(qvix.checkSlots, slot); row >= 0) {
                        const std::string share = Text(qvix, 4, row);
                        if (ceiling) {
                            EXPECT_EQ(share, ">10000.00");
                            EXPECT_EQ(Text(qvix, 5, row), LoadStr(60376));
                        } else {
                            EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(share[0])))
                                << share;
                        }
                    }
                    if (std::find(bars.begin(), bars.end(), slot) != bars.end()) {
                        const std::string bar = HistogramValueText(slot, 0);
                        EXPECT_EQ(bar == ">100.00", ceiling) << bar;
                        EXPECT_NE(bar, "100.00");
                        EXPECT_TRUE(!ceiling || HistogramBarFailed(slot, 0));
                    }
                    // Slots 3 to 10 have a sentence of their own, 50213 to 50220.
                    if (slot < 3 || slot > 10) continue;
                    std::string value;
                    if (Sentence(report, 50210 + slot, value).empty()) continue;
                    if (ceiling) {
                        EXPECT_EQ(value, ">10000.00");
                    } else {
                        EXPECT_TRUE(std::isdigit(static_cast<unsigned char>(value[0]))) << value;
                    }
                }
            }
        }
    }
    // The family holds ratios at the ceiling and below it.
    EXPECT_GT(ceilings, 0);
    EXPECT_GT(measured, 0);
    FreeModel();
}

// Over the family, every row of the pushover tables whose scan passed its first limit (a segment
// past it at the end) shows that state's record: under NTC 2008 a1 above 0 and no greater than
// au, with au/a1 (the L-shaped house with E = 5 000 kgf/cm2, whose scans at 0° and 270° of the
// constant distribution reach the first limit in the step of another state, among them); under
// D.M. 1996 the cracking factor fsf above 0 (the cracking ductility 2,0, whose limit comes with
// SLO, among them). A block that holds no first limit, as a project saved with the record lost
// keeps it, shows no a1 and no au/a1; every other row shows its numbers.
TEST(PushoverTable, EveryScanPastItsFirstLimitShowsA1OrItsCrackingFactor) {
    ScriptedHost host;
    int ntcRows = 0, dmRows = 0;
    for (const PushoverFamilyCase& c : PushoverFamily()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.analyse());
        // Whether the scan passed its first limit; its record then holds 0 < a1 <= au.
        auto firstLimit = [](const PushoverBlock& b) {
            if (b.limitCounts[1] == 0) return false;
            const auto a1 = b.limitStates[1].slots[LimitSlot::kAcceleration];
            EXPECT_GT(a1, 0.0);
            EXPECT_LE(a1, b.limitStates[4].slots[LimitSlot::kAcceleration]);
            return true;
        };
        if (c.code == 1) {
            TdtPshVer96 t;
            for (int row = 0; row < t.rowCount; ++row) {
                SCOPED_TRACE(Text(t, 0, row));
                if (!firstLimit(*PushoverRowBlock96(row))) continue;
                EXPECT_GT(Number(t, 2, row), 0.0);
                ++dmRows;
            }
            continue;
        }
        TdtPshAna08 t;
        for (int row = 0; row < t.rowCount; ++row) {
            SCOPED_TRACE(Text(t, 0, row));
            if (!firstLimit(*PushoverRowBlock08(row))) continue;
            // The values themselves: a curve that peaks below 0,1 kgf shows 0.000 for both.
            for (int column : {4, 5, 6, 7})
                EXPECT_GT(Number(t, column, row), 0.0) << column;
            EXPECT_LE(Number(t, 4, row), Number(t, 5, row));
            ++ntcRows;
        }
    }
    EXPECT_GT(ntcRows, 0);
    EXPECT_GT(dmRows, 0);

    // The L-shaped house again, its scans at 0° and 270° of the constant distribution without
    // their first-limit record.
    ASSERT_TRUE(pushoverfamily::LShapedWith(0, pushoverfamily::Softened(-500000, 1)));
    TdtPshAna08 t;
    int without = 0;
    for (int row = 0; row < t.rowCount; ++row) {
        auto& lost = const_cast<PushoverBlock&>(*PushoverRowBlock08(row));
        if (lost.angleDegrees != 0 && lost.angleDegrees != 270) continue;
        lost.statePoints[1] = CurvePoint{};
        lost.loadFactors[1] = 0;
        lost.limitStates[1] = LimitStateRec{};
    }
    for (int row = 0; row < t.rowCount; ++row) {
        const PushoverBlock& b = *PushoverRowBlock08(row);
        const std::string angle = Text(t, 0, row);
        SCOPED_TRACE(angle);
        const bool noYield = b.limitStates[1].slots[LimitSlot::kAcceleration] == 0;
        without += noYield;
        for (int column : {4, 6}) {
            const std::string cell = Text(t, column, row);
            EXPECT_EQ(cell == "---", noYield) << column << " " << cell;
            if (!noYield) {
                EXPECT_GT(std::stod(cell), 0.0) << column;
            }
        }
        EXPECT_GT(std::stod(Text(t, 5, row)), 0.0);
        EXPECT_GT(std::stod(Text(t, 7, row)), 0.0);
    }
    EXPECT_EQ(without, 2);
    FreeModel();
}
