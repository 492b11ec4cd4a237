// The pushover curve, response spectra and histogram drawings on a recording canvas, from
// pushover results and check summaries filled by hand.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "drawings/U2disto.h"
#include "drawings/U2dpushover.h"
#include "drawings/U2dspettro.h"
#include "model/Ucheck.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "resources/Ustrings.h"
#include "tests/drawings/ChartResults.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PointNumber.h"

namespace {

using namespace LimitSlot;

RecordingCanvas& Rec(cDisegno& d) {
    return dynamic_cast<RecordingCanvas&>(*d.Canvas());
}

bool HasText(const RecordingCanvas& r, const std::string& t) {
    const auto texts = r.Texts();
    return std::find(texts.begin(), texts.end(), t) != texts.end();
}

const CanvasOp* FindText(const RecordingCanvas& r, const std::string& t) {
    for (const CanvasOp& o : r.ops)
        if (o.op == "text" && o.text == t) return &o;
    return nullptr;
}

class ChartTest : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        projectSettings.normativeCode = 0;
        projectSettings.pushoverDistribution = 2;
        projectSettings.limitStateMask = 15;
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        NewModelTest::TearDown();
    }

    static void Results() { FillChartResults(); }

    RecordingBitmaps bitmaps;
};

// ---- pushover curve ----

using PushoverDrawing = ChartTest;

TEST_F(PushoverDrawing, WithoutResultsOnlyTheBareAxesAreDrawn) {
    cDisPushover d(400, 600);
    // 100 % text scale at 1:2000: 200 world units per tenth of a millimetre.
    ASSERT_EQ(d.textHeights[3], 7000);
    EXPECT_EQ(d.axisEnd.x, 100);
    EXPECT_EQ(d.axisEnd.y, 100);
    EXPECT_EQ(d.xMin, -7000 - 200);
    EXPECT_EQ(d.xMax, 100 + 10000 + 7000);
    EXPECT_EQ(d.yMin, -6 * 7000);
    EXPECT_EQ(d.yMax, 100 + 7000);
    EXPECT_FALSE(d.Draw());
    const RecordingCanvas& r = Rec(d);
    EXPECT_EQ(r.Of("line").size(), 2u);
    EXPECT_EQ(r.Of("polygon").size(), 2u);
    EXPECT_EQ(r.Texts(), (std::vector<std::string>{"f", "[t]", "u", "[cm]"}));
}

TEST_F(PushoverDrawing, CurveLimitPointsAndDiagramsOfTheCurrentCase) {
    Results();
    cDisPushover d(400, 600);
    // Largest force of the peak and SLC points over every block: 60000 x 1.1; SLC displacement 3.
    EXPECT_DOUBLE_EQ(d.maxForce, 66000);
    EXPECT_DOUBLE_EQ(d.maxDisp, 3.0);
    EXPECT_DOUBLE_EQ(d.xScale, 22000);
    EXPECT_EQ(d.forceTicks, 7);
    EXPECT_EQ(d.dispTicks, 61);
    // Legend plus four limit states.
    EXPECT_EQ(d.diagramWidth, 5 * 3 * 7000);
    EXPECT_TRUE(d.Draw());
    const RecordingCanvas& r = Rec(d);
    int blue = 0, dashed = 0;
    for (const CanvasOp& o : r.Of("line")) {
        blue += o.penColour == clBlue;
        dashed += o.penStyle == PenStyle::Dash;
    }
    EXPECT_EQ(blue, 4);           // the curve's four segments
    EXPECT_EQ(dashed, 4 * 2 + 4); // two per bilinear system and the SLV star
    for (const char* label : {" SLE", " SLO", " SLD", " SLV", " SLC"})
        EXPECT_TRUE(HasText(r, label)) << label;
    EXPECT_FALSE(HasText(r, " SLF"));
    // Force labels every kf = int(2 x 7000 / 10000 + 1) = 2 ticks, in tonnes.
    EXPECT_TRUE(HasText(r, "  20"));
    EXPECT_FALSE(HasText(r, "  10"));
    // Both diagrams, five groups of two bars each.
    EXPECT_TRUE(HasText(r, LoadStr(30190)));
    EXPECT_TRUE(HasText(r, LoadStr(30191)));
    EXPECT_EQ(r.Of("rectangle").size(), 2u * 5 * 2);
}

TEST_F(PushoverDrawing, ForceRangeSetsTheTicks) {
    Results();
    // A peak of 95 000 kgf: ticks at 0, 10, ..., 100 tonnes.
    risAnalisi->blocks[1][0].statePoints[4].baseShear = 95000;
    cDisPushover d(400, 600);
    EXPECT_EQ(d.forceTicks, 10);
    EXPECT_EQ(d.axisEnd.y, 100000 + d.textHeights[1] + d.textHeights[2]);
}

TEST_F(PushoverDrawing, OnlySlvSelectedGivesTwoGroups) {
    projectSettings.limitStateMask = 4;
    Results();
    cDisPushover d(400, 600);
    EXPECT_EQ(d.diagramWidth, 2 * d.barPitch);
    const RecordingCanvas& r = Rec(d);
    EXPECT_EQ(r.Of("rectangle").size(), 2u * 2 * 2);
    EXPECT_TRUE(HasText(r, "SLV"));
    EXPECT_FALSE(HasText(r, "SLO"));
}

// The labels under a state's bars take the verdict the tables give its record, in both
// diagrams whatever their bars show: under NTC 2008 its PGA factor at least 1 and its q* at most
// 3 (7.8.1.6), under D.M. 1996 its capacity over demand at least the minimum ultimate factor.
// Here the displacement capacity always covers its demand.
TEST_F(PushoverDrawing, LabelsTakeTheVerdictOfTheTables) {
    projectSettings.limitStateMask = 4;
    struct Case {
        const char* name;
        int code;
        double pgaCapacity, pgaDemand, qStar;
        int16_t gammaU;
        CanvasColour colour;
    } cases[] = {
        {"NTC 2008, capacity above demand", 0, 0.25, 0.2, 2.0, 0, clBlack},
        {"NTC 2008, capacity equal to demand, q* 3", 0, 0.2, 0.2, 3.0, 0, clBlack},
        {"NTC 2008, capacity short of demand", 0, 0.199, 0.2, 2.0, 0, clRed},
        {"NTC 2008, q* past 3", 0, 0.25, 0.2, 3.01, 0, clRed},
        // 0.20 / 0.16 = 1.25: at least 1.20, short of 1.30.
        {"D.M. 1996, 1.25 against 1.20", 1, 0.2, 0.16, 0, 120, clBlack},
        {"D.M. 1996, 1.25 against 1.30", 1, 0.2, 0.16, 0, 130, clRed},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAnalysisObjects();
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        projectSettings.pushoverDistribution = c.code == 0 ? 2 : 0;
        projectSettings.seismicSite.dmSafetyUltimate = c.gammaU;
        Results();
        const int state = c.code == 0 ? 5 : 4;
        for (auto& row : risAnalisi->blocks)
            for (PushoverBlock& b : row) {
                auto& v = b.limitStates[static_cast<size_t>(state)].slots;
                v[kCapacity] = 1.5;
                v[kDemand] = 1.0;
                v[kPgaCapacity] = c.pgaCapacity;
                v[kPgaDemand] = c.pgaDemand;
                v[kPgaFactor] = c.code == 0 ? c.pgaCapacity / c.pgaDemand : 0;
                v[kQStar] = c.qStar;
            }
        ASSERT_EQ(LimitStatePassed(LimitStateResult(risAnalisi->blocks[0][0], 2)),
                  c.colour == clBlack);
        cDisPushover d(400, 600);
        const std::vector<CanvasOp> texts = Rec(d).Of("text");
        const std::string name = c.code == 0 ? "SLV" : "SLU";
        int named = 0;
        for (size_t i = 0; i + 2 < texts.size(); ++i) {
            if (texts[i].text != name) continue;
            ++named;
            // The name, the capacity and the demand under the bars.
            for (size_t k = i; k < i + 3; ++k)
                EXPECT_EQ(texts[k].textColour, c.colour) << texts[k].text;
        }
        EXPECT_EQ(named, c.code == 0 ? 2 : 1);
        EXPECT_TRUE(HasText(Rec(d), ChartNumber(c.pgaCapacity)));
    }
}

// A PGA factor the search left unbounded (past 100) draws its capacity at the bound, 100 times
// the demand, and labels it as one; the displacement diagram's values are measured.
TEST_F(PushoverDrawing, AnUnboundedPgaFactorDrawsItsCapacityAsABound) {
    projectSettings.limitStateMask = 4;
    Results();
    for (auto& row : risAnalisi->blocks)
        for (PushoverBlock& b : row) {
            auto& v = b.limitStates[5].slots;
            v[kPgaDemand] = 0.2;
            v[kPgaFactor] = 101;
            v[kPgaCapacity] = 101 * 0.2;
        }
    cDisPushover d(400, 600);
    const std::vector<CanvasOp> texts = Rec(d).Of("text");
    std::vector<std::string> capacities;
    for (size_t i = 0; i + 1 < texts.size(); ++i)
        if (texts[i].text == "SLV") capacities.push_back(texts[i + 1].text);
    ASSERT_EQ(capacities.size(), 2u);
    EXPECT_EQ(capacities[0], ">" + ChartNumber(20.0));
    EXPECT_EQ(capacities[1], ChartNumber(1.5));
    EXPECT_FALSE(HasText(Rec(d), ChartNumber(20.2)));
    // The SLV capacity bar (the legend's two rectangles first, then SLV's wide one) stands at
    // the bound.
    const std::vector<CanvasOp> bars = Rec(d).Of("rectangle");
    ASSERT_GE(bars.size(), 4u);
    const IntPoint base = d.WorldToDevice(0, 0);
    const IntPoint top = d.WorldToDevice(0, static_cast<int32_t>(20.0 * d.pgaScale));
    EXPECT_NEAR(bars[2].points[1].y - bars[2].points[0].y, top.y - base.y, 1);
}

TEST_F(PushoverDrawing, OldCodeHasNoBilinearNorDisplacementDiagram) {
    projectSettings.normativeCode = 1;
    projectSettings.pushoverDistribution = 0;
    Results();
    cDisPushover d(400, 600);
    const RecordingCanvas& r = Rec(d);
    for (const CanvasOp& o : r.Of("line"))
        EXPECT_NE(o.penStyle, PenStyle::Dash);
    EXPECT_FALSE(HasText(r, LoadStr(30190)));
    EXPECT_TRUE(HasText(r, LoadStr(30191)));
    for (const char* label : {" SLE", " SLF", " SLU"})
        EXPECT_TRUE(HasText(r, label)) << label;
    EXPECT_FALSE(HasText(r, " SLV"));
    // Legend and the one "SLU" group.
    EXPECT_EQ(r.Of("rectangle").size(), 2u * 2);
    EXPECT_NE(PushoverCurveTitle().find(LoadStr(30195)), std::string::npos);
}

// No limit state's label lies over another state's marker: under either code, and on the
// short curve of an old code's building where the elastic and ultimate states stand side by side.
TEST_F(PushoverDrawing, LabelsLeaveTheMarkersClear) {
    struct Case {
        int code;
        double ultimateShift; // displacement of the last state past the first, 0 as filled
    } cases[] = {{0, 0}, {1, 0}, {1, 0.5}, {1, 0.25}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + " " + std::to_string(c.ultimateShift));
        projectSettings.normativeCode = int16_t(c.code);
        projectSettings.pushoverDistribution = 0;
        Results();
        if (c.ultimateShift > 0) {
            for (auto& blocks : risAnalisi->blocks)
                for (PushoverBlock& b : blocks)
                    b.statePoints[6] = {0, {}, b.statePoints[0].displacement + c.ultimateShift,
                                        b.statePoints[0].baseShear};
        }
        cDisPushover d(400, 600);
        const RecordingCanvas& r = Rec(d);
        // The markers' rings, by their corners on the device.
        std::vector<std::pair<IntPoint, IntPoint>> markers;
        for (const CanvasOp& o : r.ops)
            if ((o.op == "ellipse" || o.op == "outline") && o.points.size() == 2)
                markers.push_back({o.points[0], o.points[1]});
        ASSERT_FALSE(markers.empty());
        int labels = 0;
        for (const CanvasOp& o : r.Of("text")) {
            if (o.text.rfind(" SL", 0) != 0) continue;
            ++labels;
            // The text's box: its top left point, as wide as the recording canvas measures.
            const int x1 = o.points[0].x, y1 = o.points[0].y;
            const int x2 = x1 + int(o.text.size()) * o.fontHeight, y2 = y1 + o.fontHeight;
            for (const auto& [a, b] : markers)
                EXPECT_FALSE(std::min(a.x, b.x) < x2 && x1 < std::max(a.x, b.x) &&
                             std::min(a.y, b.y) < y2 && y1 < std::max(a.y, b.y))
                    << o.text << " over the marker at " << a.x << "," << a.y;
        }
        EXPECT_EQ(labels, c.code == 0 ? 5 : 3);
        DeleteAnalysisObjects();
    }
}

// The limit states' labels stand in the chart, right of the force axis and over the
// displacement axis, whose tick labels and names lie outside it, and clear of every other
// text and of each other: on the example, and on a building whose SLO lies by the force axis,
// where the label's own place (up and left) would run across the axis and its labels.
TEST_F(PushoverDrawing, LabelsStayClearOfTheAxesTheirLabelsAndEachOther) {
    struct Case {
        const char* name;
        std::function<bool()> results;
    } cases[] = {
        {"example", [] { return LoadAnalysedExample(); }},
        {"SLO by the axis",
         [] {
             FillChartResults();
             for (auto& blocks : risAnalisi->blocks)
                 for (PushoverBlock& b : blocks) {
                     b.statePoints[0] = {0, {}, 0.01, 8000};
                     b.statePoints[2] = {0, {}, 0.02, 12000};
                 }
             return true;
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.results());
        drawOptTable[dkPushover].showElements[1] = drawOptTable[dkPushover].showElements[2] = 1;
        cDisPushover d(400, 600);
        const RecordingCanvas& r = Rec(d);
        const IntPoint origin = d.WorldToDevice(0, 0);
        // Texts upright as the recording canvas measures them: a font height per character.
        struct Box {
            std::string text;
            int x1, y1, x2, y2;
        };
        std::vector<Box> labels, others;
        for (const CanvasOp& o : r.Of("text")) {
            const Box b{o.text, o.points[0].x, o.points[0].y,
                        o.points[0].x + int(o.text.size()) * o.fontHeight,
                        o.points[0].y + o.fontHeight};
            if (o.text.rfind(" SL", 0) == 0)
                labels.push_back(b);
            else if (o.fontAngle == 0)
                others.push_back(b);
        }
        EXPECT_EQ(labels.size(), 5u);
        auto overlap = [](const Box& a, const Box& b) {
            return a.x1 < b.x2 && b.x1 < a.x2 && a.y1 < b.y2 && b.y1 < a.y2;
        };
        for (size_t i = 0; i < labels.size(); ++i) {
            const Box& l = labels[i];
            SCOPED_TRACE(l.text);
            EXPECT_GE(l.x1, origin.x) << "across the force axis at " << origin.x;
            EXPECT_LE(l.y2, origin.y) << "across the displacement axis at " << origin.y;
            for (const Box& o : others) EXPECT_FALSE(overlap(l, o)) << "over \"" << o.text << "\"";
            for (size_t j = i + 1; j < labels.size(); ++j)
                EXPECT_FALSE(overlap(l, labels[j])) << "over" << labels[j].text;
        }

        // The sheet's DXF: every label's text starts right of the force axis and stands over
        // the displacement axis (a text's height is 0.6 of its line's, hanging from its
        // insertion point).
        int h = 0, w = 0;
        IntPoint corner{};
        cDisPushover sheet(h, w, corner, 100, 10, false);
        RecordingCanvas page(2000, 2000);
        const auto dir = std::filesystem::temp_directory_path() / "vak_pushover_dxf_test";
        std::filesystem::create_directories(dir);
        const std::string path = (dir / "curva.dxf").string();
        {
            cDxfWriter writer(dir.string(), "curva", {-1000, -1000, 0}, {300000, 200000, 0});
            ASSERT_TRUE(writer.Open(path, dkPushover));
            EXPECT_TRUE(sheet.DrawOn(&page, &writer, 0, 0));
            ASSERT_TRUE(writer.Close());
        }
        const IntPoint axes = sheet.WorldToDevice(0, 0);
        // The labels by their texts as written, with their leading blank (the diagrams' state
        // names have none): each MTEXT's insertion point and height come before its text.
        std::ifstream in(path);
        int written = 0;
        double x = 0, y = 0, height = 0;
        for (std::string code, value; std::getline(in, code) && std::getline(in, value);) {
            if (!value.empty() && value.back() == '\r') value.pop_back();
            const int group = std::atoi(code.c_str());
            if (group == 10) x = PointNumber(value);
            if (group == 20) y = PointNumber(value);
            if (group == 40) height = PointNumber(value);
            if (group != 1 || value.rfind(" SL", 0) != 0) continue;
            SCOPED_TRACE(value);
            ++written;
            EXPECT_GE(x, axes.x);
            EXPECT_GE(y - height / 0.6, axes.y);
        }
        EXPECT_EQ(written, 5);
        std::filesystem::remove_all(dir);
        DeleteAnalysisObjects();
    }
}

TEST_F(PushoverDrawing, TitleNamesTheAngleAndDistribution) {
    Results();
    currentPshCase = 4 + 8; // distribution 1, angle 1
    EXPECT_EQ(PushoverCurveTitle(), FillText(LoadStr(30194), {"90", LoadStr(30196)}));
    drawOptTable[dkPushover].showTexts[0] = 1;
    cDisPushover d(400, 600);
    EXPECT_TRUE(HasText(Rec(d), PushoverCurveTitle()));
}

TEST_F(PushoverDrawing, TextScaleGrowsWithTheForceRangeAndSettles) {
    Results();
    for (auto& row : risAnalisi->blocks)
        for (PushoverBlock& b : row)
            b.statePoints[6].baseShear = 300000;
    cDisPushover d(400, 600);
    // 5 % of 300 000 over H3 = 7000 at 100 %: x 2.14.
    const int16_t grown = drawOptTable[dkPushover].word(12);
    EXPECT_EQ(grown, 214);
    d.Layout();
    d.Layout();
    EXPECT_EQ(drawOptTable[dkPushover].word(12), grown);
    // A smaller range never shrinks it.
    for (auto& row : risAnalisi->blocks)
        for (PushoverBlock& b : row)
            b.statePoints[6].baseShear = 52000;
    d.Layout();
    EXPECT_EQ(drawOptTable[dkPushover].word(12), grown);
}

TEST_F(PushoverDrawing, PrintScaleFollowsTheCollapseForce) {
    Results();
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPushover d(h, w, corner, 10, 10, false);
    // 10 x 52 000 x 0.0005 = 260 kgf per paper millimetre.
    EXPECT_DOUBLE_EQ(d.scaleDenominator, 260);
    EXPECT_DOUBLE_EQ(d.scaleX, 10 / 260.0);
    EXPECT_EQ(w, static_cast<int>((d.xMax - d.xMin) * d.scaleX));
    EXPECT_TRUE(d.showTitle);
    RecordingCanvas page(2000, 2000);
    EXPECT_TRUE(d.DrawOn(&page, nullptr, 0, 0));
    EXPECT_TRUE(HasText(page, PushoverCurveTitle()));
}

TEST_F(ChartTest, PrintingAChartLeavesTheSavedTextScale) {
    Results();
    SetChartSite();
    CheckSummaryRec& check = checkSummary[0];
    check.active = 1;
    check.worstRatio = 40;
    using Make = std::function<std::unique_ptr<cDisegno>(int&, int&, IntPoint&)>;
    const struct {
        const char* name;
        DrawKind kind;
        Make make;
    } cases[] = {
        {"pushover curve", dkPushover,
         [](int& h, int& w, IntPoint& o) {
             return std::make_unique<cDisPushover>(h, w, o, 10, 10, false);
         }},
        {"spectra", dkSpectra,
         [](int& h, int& w, IntPoint& o) {
             return std::make_unique<cDisSpettro>(h, w, o, 10, 10, false);
         }},
        {"histogram", dkHistogram,
         [](int& h, int& w, IntPoint& o) {
             return std::make_unique<cDisIsto>(h, w, o, 10, 10, false);
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int16_t saved = drawOptTable[c.kind].word(12);
        int h = 0, w = 0;
        IntPoint corner{};
        std::unique_ptr<cDisegno> d = c.make(h, w, corner);
        RecordingCanvas page(2000, 2000);
        d->DrawOn(&page, nullptr, 0, 0);
        EXPECT_EQ(drawOptTable[c.kind].word(12), saved);
    }
    // The print run keeps the scale it grew to: the curve's pen, 4 x the percentage in world
    // units, is wider on the page than the saved percentage gives.
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPushover d(h, w, corner, 10, 10, false);
    RecordingCanvas page(2000, 2000);
    d.DrawOn(&page, nullptr, 0, 0);
    int widest = 0;
    for (const CanvasOp& o : page.Of("line"))
        if (o.penColour == clBlue) widest = std::max(widest, o.penWidth);
    EXPECT_GT(widest, static_cast<int>(4 * drawOptTable[dkPushover].word(12) * d.scaleX) + 1);
}

TEST_F(PushoverDrawing, DamagedResultsStayInsideTheWorld) {
    Results();
    struct Case {
        const char* name;
        double force, displacement;
    } cases[] = {{"huge force", 1e15, 3.0},
                 {"no displacement", 52000, 0},
                 {"not a number", std::nan(""), std::nan("")},
                 {"tiny displacement", 52000, 1e-300}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        drawOptTable[dkPushover] = drawOptDefaults[dkPushover];
        for (auto& row : risAnalisi->blocks)
            for (PushoverBlock& b : row)
                for (int k : {3, 4, 5, 6}) {
                    b.statePoints[static_cast<size_t>(k)].baseShear = c.force;
                    b.statePoints[static_cast<size_t>(k)].displacement = c.displacement;
                }
        cDisPushover d(400, 600);
        EXPECT_TRUE(std::isfinite(d.xScale));
        EXPECT_GT(d.axisEnd.x, 0);
        EXPECT_GT(d.axisEnd.y, 0);
        EXPECT_LT(d.forceTicks, 100000);
        EXPECT_LT(Rec(d).ops.size(), 5000u);
    }
}

// ---- response spectra ----

using SpectraWithoutSite = ChartTest;

TEST_F(SpectraWithoutSite, ZeroSpectraDrawOnlyTheTitle) {
    auto& site = projectSettings.seismicSite;
    site.hazardAg = {0, 0, 0, 0};
    UpdateSiteSpectra();
    drawOptTable[dkSpectra].showTexts[0] = 1;
    cDisSpettro d(400, 600);
    EXPECT_EQ(d.yExtent, 0);
    EXPECT_FALSE(d.Draw());
    EXPECT_EQ(Rec(d).Texts(), std::vector<std::string>{SpectraTitle(&d)});
}

class SpectraDrawing : public ChartTest {
protected:
    void SetUp() override {
        ChartTest::SetUp();
        SetChartSite();
        SetTd();
    }
    // TD of 1.8, 1.9, 1.95 and 2.0 s for SLO .. SLC.
    static void SetTd() {
        const int16_t td[4] = {180, 190, 195, 200};
        for (size_t s = 0; s < 4; ++s)
            projectSettings.seismicSite.cornerPeriods[s][0][2] = td[s];
    }
    // The end points of the lines in a colour and pen width, as drawn.
    static std::vector<CanvasOp> Curve(const RecordingCanvas& r, CanvasColour c, int width) {
        std::vector<CanvasOp> out;
        for (const CanvasOp& o : r.Of("line"))
            if (o.penColour == c && o.penWidth == width) out.push_back(o);
        return out;
    }
};

TEST_F(SpectraDrawing, CurvesEndAtTheLastSampleWithinTheLongestPeriod) {
    cDisSpettro d(400, 600);
    EXPECT_DOUBLE_EQ(d.maxPeriod, 2.1);
    const RecordingCanvas& r = Rec(d);
    const int width = static_cast<int>(6 * std::abs(d.scaleX));
    const std::vector<CanvasOp> slc = Curve(r, SpectrumColour(0), width);
    ASSERT_FALSE(slc.empty());
    // After TD = 2.0 s the samples step by (4 - 2) / 50 = 0.04 s: the last is 2.08 s.
    EXPECT_EQ(slc.back().points[1].x, d.WorldToDevice(d.SpectrumPoint(0, 2.08)).x);
    for (int index = 0; index < 4; ++index) {
        SCOPED_TRACE(index);
        const std::vector<CanvasOp> c = Curve(r, SpectrumColour(index), width);
        ASSERT_FALSE(c.empty());
        EXPECT_LE(c.back().points[1].x, d.WorldToDevice(d.SpectrumPoint(index, 2.1)).x);
    }
    EXPECT_EQ(r.Of("ellipse").size(), 4u * 4);
}

TEST_F(SpectraDrawing, OrdinateLabelsStandTwoTextHeightsApart) {
    int h = 0, w = 0;
    IntPoint corner{};
    const double yTick = std::trunc(cDisSpettro(h, w, corner, 100, 10, false).yExtent / 10);
    ASSERT_GT(yTick, 10);
    // In print H3 is 3.5 mm at the denominator: 35 x denominator / 10 world units, so 2 x H3 is
    // 7 x denominator.
    struct Case {
        const char* name;
        double twoH3OverTick;
        size_t labels;
        bool zeroLabelled;
    } cases[] = {{"text under one step", 0.5, 11, true},
                 {"text between one and two steps", 1.5, 5, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDisSpettro d(h, w, corner, c.twoH3OverTick * yTick / 7, 10, false);
        RecordingCanvas page(4000, 4000);
        ASSERT_TRUE(d.DrawOn(&page, nullptr, 0, 0));
        std::vector<std::string> labels;
        for (const CanvasOp& o : page.Of("text"))
            if (o.fontAngle == 0 && o.text.size() == 8 && o.text.find('.') == 5)
                labels.push_back(o.text);
        EXPECT_EQ(labels.size(), c.labels);
        EXPECT_EQ(std::count(labels.begin(), labels.end(), "    0.00"), c.zeroLabelled ? 1 : 0);
    }
}

TEST_F(SpectraDrawing, DxfPutsTheTitleOnLayerZeroAndWritesEtaInFull) {
    int h = 0, w = 0;
    IntPoint corner{};
    cDisSpettro d(h, w, corner, 100, 10, false);
    RecordingCanvas page(2000, 2000);
    auto dir = std::filesystem::temp_directory_path() / "vak_spectra_dxf_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "spectra.dxf").string();
    {
        cDxfWriter writer(dir.string(), "spectra", {-1000, -1000, 0}, {300000, 200000, 0});
        ASSERT_TRUE(writer.Open(path, dkSpectra));
        EXPECT_TRUE(d.DrawOn(&page, &writer, 0, 0));
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_TRUE(page.ops.empty());
    auto layer = [](int i) {
        return std::string(dxfLayerTable[dkSpectra][static_cast<size_t>(i)].name);
    };
    auto texts = DxfEntities(path, "MTEXT");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]["1"], SpectraTitle(&d));
    EXPECT_EQ(texts[0]["8"], layer(0));
    bool slo = false;
    for (auto& t : texts) {
        if (t["1"] == SpectraTitle(&d)) continue;
        EXPECT_EQ(t["8"], layer(2)) << t["1"];
        // The reader of the test drops the leading blank.
        slo |= t["1"] == "Slo (eta=1.00)";
    }
    EXPECT_TRUE(slo);
    std::filesystem::remove_all(dir);
}

TEST_F(SpectraDrawing, SloStaysOutOfTheAccelerationScale) {
    cDisSpettro before(400, 600);
    const double extent = before.yExtent;
    // SLO stronger than every other state.
    projectSettings.seismicSite.hazardAg[0] = 900;
    UpdateSiteSpectra();
    SetTd();
    cDisSpettro after(400, 600);
    EXPECT_DOUBLE_EQ(after.yExtent, extent);
    EXPECT_GT(ElasticSpectrum(3, 1, 0.3), ElasticSpectrum(0, 1, 0.3));
}

TEST_F(SpectraDrawing, LegendMovesToTheLeftForDisplacements) {
    cDisSpettro acc(400, 600);
    const CanvasOp* a = FindText(Rec(acc), " Slo ");
    ASSERT_NE(a, nullptr);
    drawOptTable[dkSpectra].showElements[0] = 0;
    cDisSpettro disp(400, 600);
    EXPECT_EQ(SpectraTitle(&disp), FillText(LoadStr(30200), {LoadStr(30202)}));
    const CanvasOp* b = FindText(Rec(disp), " Slo ");
    ASSERT_NE(b, nullptr);
    // World abscissae of the two legends: under the axis tip for accelerations, a few text
    // heights from the ordinate axis for displacements.
    auto worldX = [](cDisegno& d, const CanvasOp& o) {
        return (o.points[0].x - d.WorldToDevice(0, 0).x) / d.scaleX;
    };
    // The widest entry, " Slv (q=4.20)", ends at the tip of the period axis (the recording
    // canvas makes a character as wide as the font is high).
    const double widest = 13.0 * a->fontHeight / acc.scaleX;
    EXPECT_NEAR(worldX(acc, *a) + widest, acc.axisEnd.x, 2 / acc.scaleX);
    EXPECT_NEAR(worldX(disp, *b), 3 * disp.textHeights[3] + disp.textHeights[2], 1 / disp.scaleX);
    for (const char* entry : {" Slv (q=", " Slc (q="})
        EXPECT_TRUE(std::any_of(Rec(disp).ops.begin(), Rec(disp).ops.end(), [&](const CanvasOp& o) {
            return o.text.rfind(entry, 0) == 0;
        })) << entry;
}

TEST_F(SpectraDrawing, DisplacementScaleFromSlvAndSlcAtTheirTd) {
    drawOptTable[dkSpectra].showElements[0] = 0;
    cDisSpettro d(400, 600);
    // Sd(TD) = Se(TD) x 981 x (TD / 2 pi)^2 cm, the larger of SLV and SLC.
    auto sd = [](int index, double td) {
        const double w = td / (2 * 3.14159265358979);
        return ElasticSpectrum(index, DampingFactor(projectSettings.seismicSite.dampingPct), td) *
               981 * w * w;
    };
    EXPECT_NEAR(d.yExtent, 10000 * std::max(sd(0, 2.0), sd(1, 1.95)), 1e-6);
    EXPECT_EQ(d.axisEnd.y, static_cast<int>(d.textHeights[1] + d.yExtent + 3 * d.textHeights[3]));
}

TEST_F(SpectraDrawing, OldCodeDrawsOneSpectrum) {
    projectSettings.normativeCode = 1;
    projectSettings.seismicSite.dmZone = 2;
    cDisSpettro d(400, 600);
    EXPECT_DOUBLE_EQ(d.maxPeriod, 2.6);
    const RecordingCanvas& r = Rec(d);
    EXPECT_TRUE(HasText(r, " Slu"));
    EXPECT_FALSE(HasText(r, " Slo "));
    // The two grey markers at 0 and 0.8 s.
    EXPECT_EQ(r.Of("ellipse").size(), 2u);
}

TEST_F(SpectraDrawing, WorkingZonesAfterAPushover) {
    Results();
    // Coloured horizontal lines under the period axis: the ranges of T* of SLD, SLV and SLC.
    auto zoneLines = [](cDisSpettro& d) {
        const int axis = d.WorldToDevice(0, 0).y;
        int n = 0;
        for (const CanvasOp& o : Rec(d).Of("line"))
            n += o.points[0].y > axis && o.points[0].y == o.points[1].y && o.penColour != clBlack;
        return n;
    };
    cDisSpettro d(400, 600);
    EXPECT_GE(zoneLines(d), 3);
    // The stars of the current case: four strokes each, in the colours of the three states.
    for (int index : {0, 1, 2}) {
        int strokes = 0;
        for (const CanvasOp& o : Rec(d).Of("line"))
            strokes += o.penColour == SpectrumColour(index) && o.penWidth <= 1;
        EXPECT_GE(strokes, 4) << index;
    }
    drawOptTable[dkSpectra].showElements[1] = 0;
    cDisSpettro none(400, 600);
    EXPECT_EQ(zoneLines(none), 0);
}

// ---- histogram ----

class HistogramDrawing : public ChartTest {
protected:
    static void Check(int slot, double ix, double fs, bool seismic = false) {
        CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
        c.active = 1;
        c.seismicCheck = seismic;
        c.worstRatio = ix;
        c.minimum = fs;
    }
    void SetUp() override {
        ChartTest::SetUp();
        for (CheckSummaryRec& c : checkSummary)
            c.active = 0;
    }
};

TEST_F(HistogramDrawing, NothingWithoutAnAnalysis) {
    Check(0, 0.5, 2);
    cDisIsto d(400, 600);
    EXPECT_EQ(d.barCount, 0);
    EXPECT_FALSE(d.Draw());
    EXPECT_TRUE(Rec(d).ops.empty());
}

TEST_F(HistogramDrawing, BarsOfTheVerificationDemands) {
    Results();
    Check(0, 1.0, 0);
    Check(1, 1.01, 0);
    Check(2, 0, 0);
    Check(11, 0.5, 0); // ties: never a bar
    cDisIsto d(400, 600);
    ASSERT_EQ(d.barCount, 3);
    EXPECT_DOUBLE_EQ(d.maxValue, 1.1);
    // (3 x 12000 div 2) / 1.1 world units per unit of value.
    EXPECT_DOUBLE_EQ(d.yScale, 18000 / 1.1);
    const std::vector<CanvasOp> bars = Rec(d).Of("rectangle");
    ASSERT_EQ(bars.size(), 3u);
    EXPECT_EQ(bars[0].brushColour, clAqua);
    EXPECT_EQ(bars[1].brushColour, clRed);
    EXPECT_EQ(bars[2].brushColour, clAqua);
    // A value of 0 still stands 0.01 high.
    const IntPoint top = d.WorldToDevice(0, static_cast<int>(d.yScale * 0.01));
    EXPECT_EQ(bars[2].points[1].y, top.y);
    EXPECT_FALSE(HasText(Rec(d), "Tir"));
    EXPECT_TRUE(HasText(Rec(d), "Snl"));
    // The limit line at the value 1, red.
    const std::vector<CanvasOp> lines = Rec(d).Of("line");
    EXPECT_EQ(lines.back().penColour, clRed);
    EXPECT_EQ(lines.back().points[0].y, d.WorldToDevice(0, static_cast<int>(d.yScale)).y);
    // The title and its explanation lines lie inside the extents.
    for (const std::string& t : {HistogramTitle(), LoadStr(30102), LoadStr(30103)}) {
        const CanvasOp* o = FindText(Rec(d), t);
        ASSERT_NE(o, nullptr) << t;
        EXPECT_LE(o->points[0].x + static_cast<int>(t.size()) * o->fontHeight,
                  d.WorldToDevice(d.xMax, 0).x + 1)
            << t;
    }
    EXPECT_EQ(d.SlotAt(d.textHeights[3] / 2 + 12000 + 6000), 1);
    EXPECT_EQ(d.SlotAt(d.textHeights[3] / 2 + 12000), -1);
}

TEST_F(HistogramDrawing, CheckWithoutValueKeepsTheAxisShort) {
    Results();
    projectSettings.seismicSite.zoneChoice = 2;
    Check(12, 0.5, 1000000, true); // no element found: the factor stays at 10^6
    Check(14, 0.5, 2, true);
    currentIstoPage = 1;
    cDisIsto d(400, 600);
    // The check without a factor has no bar to scale the others by, and says so.
    EXPECT_DOUBLE_EQ(d.maxValue, 2);
    EXPECT_TRUE(HasText(Rec(d), LoadStr(26414)));
    EXPECT_FALSE(HasText(Rec(d), ChartNumber(1000000)));
    // Labels stand two text heights apart whatever the range: a handful of ticks.
    EXPECT_LT(Rec(d).Of("line").size(), 200u);
    EXPECT_TRUE(HasText(Rec(d), "  0.00"));
}

TEST_F(HistogramDrawing, SafetyFactorsOnTheSeismicPage) {
    Results();
    projectSettings.seismicSite.zoneChoice = 2;
    ASSERT_NE(SeismicZone(), 0);
    Check(0, 0.5, 5);           // static: not on page 1
    Check(11, 0.5, 0.5, false); // ties
    Check(12, 0.5, 1.0, true);
    Check(14, 0.5, 0.99, true);
    currentIstoPage = 1;
    cDisIsto d(400, 600);
    ASSERT_EQ(d.barCount, 2);
    const std::vector<CanvasOp> bars = Rec(d).Of("rectangle");
    ASSERT_EQ(bars.size(), 2u);
    EXPECT_EQ(bars[0].brushColour, clAqua);
    EXPECT_EQ(bars[1].brushColour, clRed);
    EXPECT_EQ(HistogramTitle(), LoadStr(30104));
    EXPECT_TRUE(HasText(Rec(d), LoadStr(30100)));
    // A site without seismicity counts no bars on page 1.
    projectSettings.seismicSite.zoneChoice = -1;
    EXPECT_TRUE(HistogramSlots(1).empty());
}

} // namespace
