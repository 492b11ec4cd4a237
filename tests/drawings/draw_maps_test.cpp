// The check maps of the plan: the resisting-domain map on a small room and under both codes,
// and the demand maps on the analysed example house, on a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <cmath>
#include <memory>
#include <string>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unverif.h"
#include "drawings/U2dpianta.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "output/Undxfwriter.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/PointNumber.h"

namespace {

bool Same(const std::vector<IntPoint>& a, const std::vector<IntPoint>& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](IntPoint p, IntPoint q) {
               return p.x == q.x && p.y == q.y;
           });
}

RecordingCanvas& Rec(cDisegno& d) {
    return dynamic_cast<RecordingCanvas&>(*d.Canvas());
}

int CountText(const RecordingCanvas& r, const std::string& text) {
    auto t = r.Texts();
    return static_cast<int>(std::count(t.begin(), t.end(), text));
}

std::vector<CanvasOp> Filter(const RecordingCanvas& r, const std::string& op,
                             const std::function<bool(const CanvasOp&)>& keep) {
    std::vector<CanvasOp> out;
    for (const CanvasOp& o : r.Of(op))
        if (keep(o)) out.push_back(o);
    return out;
}

TEST(UtilisationColour, RunsFromWhiteToRedAndBlue) {
    struct Case {
        double r;
        CanvasColour colour;
    };
    // 1.25: a = 0.5, v = trunc(0.5 x 255) = 127; 1.0: v = trunc(0.6 x 255) = 153.
    const Case cases[] = {{0, Rgb(255, 255, 255)},    {1.25, Rgb(255, 127, 127)},
                          {1.0, Rgb(255, 153, 153)},  {2.5, Rgb(255, 0, 0)},
                          {7, Rgb(255, 0, 0)},        {-1.25, Rgb(127, 127, 255)},
                          {-2.5, Rgb(0, 0, 255)},     {INFINITY, Rgb(255, 0, 0)},
                          {-INFINITY, Rgb(0, 0, 255)}, {NAN, Rgb(255, 255, 255)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.r);
        EXPECT_EQ(UtilisationColour(c.r), c.colour);
    }
}

// A 6 m x 4 m room on level 1 with its wall model, no analysis.
class DomainMap : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        currentLiv = 1;
        AddPlanRoom(1);
        ASSERT_TRUE(BuildWallModel());
        projectSettings.normativeCode = 0;
        projectSettings.seismicSite.spectrumAg = {};
    }
    static void SetAg(int state, int16_t thousandths) {
        projectSettings.seismicSite.spectrumAg[static_cast<size_t>(state)][0] = thousandths;
    }
    RecordingBitmaps bitmaps;
};

TEST_F(DomainMap, GridRoundsTheLargestAccelerationUpToTheNextTenth) {
    struct Case {
        int16_t ag;
        int circles;
        double maxPga;
    };
    const Case cases[] = {{370, 4, 0.4}, {1030, 11, 1.1}, {0, 1, 0.1}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.ag);
        projectSettings.limitStateMask = 4; // SLV alone
        SetAg(2, c.ag);
        cDisPia d(dkDomain, 400, 600);
        EXPECT_NEAR(d.maxPga, c.maxPga, 1e-12);
        // The longest wall is 6 m: the domain's reach is 0.6 x 6000 = 3600 mm at maxPga.
        EXPECT_NEAR(d.mmPerG, 3600 / c.maxPga, 1e-6);
        const RecordingCanvas& r = Rec(d);
        auto grid = Filter(r, "outline", [](const CanvasOp& o) { return o.penStyle == PenStyle::Dot; });
        EXPECT_EQ(static_cast<int>(grid.size()), c.circles);
        EXPECT_EQ(CountText(r, "0.10"), 2);
        EXPECT_EQ(CountText(r, "1.00 g"), c.circles >= 10 ? 2 : 0);
        EXPECT_EQ(CountText(r, "1.00"), 0);
        EXPECT_EQ(CountText(r, "1.10"), c.circles == 11 ? 2 : 0);
        // One dashed demand circle for SLV, labelled with its acceleration.
        auto demand =
            Filter(r, "outline", [](const CanvasOp& o) { return o.penStyle == PenStyle::Dash; });
        ASSERT_EQ(demand.size(), 1u);
        EXPECT_EQ(demand[0].penColour, Rgb(0, 95, 192));
        char label[16];
        std::snprintf(label, sizeof label, "%.3f", c.ag * 0.001);
        EXPECT_EQ(CountText(r, label), 1);
        // The extents hold the outer circle around the centre of stiffness (0, 0) here.
        EXPECT_LE(d.xMin, -3600 - d.textHeights[2]);
        EXPECT_GE(d.yMax, 3600 + d.textHeights[2]);
    }
}

TEST_F(DomainMap, NtcLegendHasOneRowPerSelectedState) {
    struct Case {
        uint8_t mask;
        int rows;
    };
    for (const Case& c : {Case{4, 1}, Case{15, 4}, Case{3, 2}}) {
        SCOPED_TRACE(int(c.mask));
        projectSettings.limitStateMask = c.mask;
        SetAg(2, 250);
        cDisPia d(dkDomain, 400, 600);
        const RecordingCanvas& r = Rec(d);
        EXPECT_EQ(CountText(r, LoadStr(30172)), c.rows);
        EXPECT_EQ(CountText(r, LoadStr(30173)), c.rows);
        EXPECT_EQ(CountText(r, "SLV"), (c.mask & 4) ? 1 : 0);
        EXPECT_EQ(CountText(r, "SLO"), (c.mask & 1) ? 1 : 0);
        // The frame is (rows + 1) x H3 high.
        auto frames = Filter(r, "rectangle", [](const CanvasOp& o) {
            return o.brushStyle == BrushStyle::Clear && o.penColour == clBlack;
        });
        ASSERT_EQ(frames.size(), 1u);
        const int height = std::abs(frames[0].points[1].y - frames[0].points[0].y);
        const int expected = std::abs(d.WorldToDevice(0, (c.rows + 1) * d.textHeights[3]).y -
                                      d.WorldToDevice(0, 0).y);
        EXPECT_NEAR(height, expected, 1);
    }
}

TEST_F(DomainMap, DmMapAlwaysShowsTheThreeSafetyCircles) {
    projectSettings.normativeCode = 1;
    projectSettings.limitStateMask = 4;
    SeismicSite& s = projectSettings.seismicSite;
    // f = C x beta1 x beta2 x Fp x Ff x Rsr = 0.07 with C = 0.07 and the others 1.
    s.dmIntensity = 7;
    s.dmStructure1 = s.dmStructure2 = s.dmProtection = s.dmFoundation = s.regionalReduction = 100;
    s.dmSafetyElastic = 100;
    s.dmSafetyCracking = 200;
    s.dmSafetyUltimate = 400;
    cDisPia d(dkDomain, 400, 600);
    const RecordingCanvas& r = Rec(d);
    auto demand = Filter(r, "outline", [](const CanvasOp& o) { return o.penStyle == PenStyle::Dash; });
    ASSERT_EQ(demand.size(), 3u);
    EXPECT_EQ(demand[0].penColour, Rgb(255, 211, 5));
    EXPECT_EQ(demand[1].penColour, Rgb(0, 192, 0));
    EXPECT_EQ(demand[2].penColour, Rgb(192, 0, 190));
    // Labels s x f: 0.07, 0.14, 0.28; no grid label carries " g" under D.M. 1996.
    for (const char* label : {"0.07", "0.14", "0.28"})
        EXPECT_EQ(CountText(r, label), 1) << label;
    for (const std::string& t : r.Texts())
        EXPECT_EQ(t.find(" g"), std::string::npos) << t;
    // The legend has its three fixed rows whatever the limit-state mask.
    for (const char* name : {"SLE", "SLF", "SLU"})
        EXPECT_EQ(CountText(r, name), 1) << name;
    EXPECT_EQ(CountText(r, LoadStr(30172)), 3);
}

TEST_F(DomainMap, EmptyModelMapsDrawNoElements) {
    FreeModel();
    NewModel();
    currentLiv = 1;
    for (DrawKind kind : {dkDomain, dkDemandSeismic, dkDemandCheck}) {
        SCOPED_TRACE(int(kind));
        cDisPia d(kind, 400, 600);
        EXPECT_TRUE(Filter(Rec(d), "polygon", [](const CanvasOp&) { return true; }).empty());
        EXPECT_LT(d.xMin, d.xMax);
        EXPECT_LT(d.yMin, d.yMax);
    }
}

// The example house, loaded and analysed once for the whole suite.
class HouseMaps : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadAnalysedExample()); }
    static void TearDownTestSuite() { FreeModel(); }
    void SetUp() override {
        ASSERT_NE(analisi, nullptr);
        ASSERT_NE(risAnalisi, nullptr);
        currentLiv = 1;
        currentCheck = ckShear;
        currentElemCheck = 0;
        showEnvelope = true;
        saved = analisi->elementChecks;
        for (PanRec& p : panTables[1])
            p.noLocalChecks = 0;
    }
    void TearDown() override {
        analisi->elementChecks = saved;
        for (PanRec& p : panTables[1])
            p.noLocalChecks = 0;
    }
    // The element checks (1-based) of a level that the map draws: piers of the wall model
    // found back from their wall and stretch, which the check applies to.
    static std::vector<int> DrawnChecks(int level = 1,
                                        bool (*applies)(const ElementCheckRec&) = HasShear) {
        std::vector<int> out;
        const auto& recs = analisi->elementChecks[size_t(level)];
        for (size_t i = 0; i < recs.size(); ++i) {
            const ElementCheckRec& r = recs[i];
            const ParRec* wall = FindParRec(level, r.par);
            if (!r.segment || !wall || r.trt < 0 || r.trt >= wall->trtCount) continue;
            if (wall->trts[static_cast<size_t>(r.trt)].kind != tkPier) continue;
            if (FindElementCheck(level, r.par, r.trt) != int(i) + 1 || !applies(r)) continue;
            out.push_back(int(i) + 1);
        }
        return out;
    }
    static bool HasShear(const ElementCheckRec& r) { return r.fvd > 0; }
    // The diagonal-cross hatches of the drawing written as a DXF file.
    static std::vector<std::map<std::string, std::string>> CrossHatches(cDisegno& d) {
        const std::string path = testing::TempDir() + "vak_verification_map.dxf";
        {
            cDxfWriter writer("", "", {0, 0, 0}, {1, 1, 0});
            EXPECT_TRUE(writer.Open(path, dkDemandCheck));
            d.DrawOn(d.Canvas(), &writer, 0, 0);
            EXPECT_TRUE(writer.Close());
        }
        std::vector<std::map<std::string, std::string>> crosses;
        for (const auto& hatch : DxfEntities(path, "HATCH"))
            if (hatch.at("2") == "ANSI37") crosses.push_back(hatch);
        std::remove(path.c_str());
        return crosses;
    }
    static ElementCheckRec& Check(int e) { return analisi->elementChecks[1][size_t(e - 1)]; }
    static void SetShearRatio(int e, double r) { Check(e).tau = r * Check(e).fvd; }

    std::vector<std::vector<ElementCheckRec>> saved;
    RecordingBitmaps bitmaps;
};

TEST_F(HouseMaps, VerificationMapHatchesOnlyWhatExceedsTheCapacity) {
    auto drawn = DrawnChecks();
    ASSERT_GE(drawn.size(), 3u);
    for (int e : drawn)
        SetShearRatio(e, 0.5);
    SetShearRatio(drawn[0], 1.0);
    SetShearRatio(drawn[1], 1.01);
    SetShearRatio(drawn[2], 1.25);
    cDisPia d(dkDemandCheck, 500, 700);
    const RecordingCanvas& r = Rec(d);
    auto solid = [&](CanvasColour c) {
        return Filter(r, "polygon", [c](const CanvasOp& o) {
            return o.brushStyle == BrushStyle::Solid && o.brushColour == c;
        });
    };
    auto hatched =
        Filter(r, "polygon", [](const CanvasOp& o) { return o.brushStyle == BrushStyle::Hatch; });
    // The segments at 1.01 and 1.25 are hatched over their own fill; the one at 1.0 is not.
    ASSERT_EQ(hatched.size(), 2u);
    auto at101 = solid(UtilisationColour(1.01));
    ASSERT_FALSE(at101.empty());
    EXPECT_TRUE(std::any_of(at101.begin(), at101.end(),
                            [&](const CanvasOp& o) { return Same(o.points, hatched[0].points); }));
    EXPECT_FALSE(solid(UtilisationColour(1.0)).empty());
    EXPECT_FALSE(solid(Rgb(255, 127, 127)).empty());
    EXPECT_GE(solid(UtilisationColour(0.5)).size(), drawn.size() - 3);
    // The check legend: its title, its scale and the two sample boxes.
    EXPECT_EQ(CountText(r, LoadStr(30179)), 1);
    EXPECT_EQ(CountText(r, "1.0"), 1);
    EXPECT_EQ(CountText(r, LoadStr(30183)), 1);
    auto legendHatch =
        Filter(r, "rectangle", [](const CanvasOp& o) { return o.brushStyle == BrushStyle::Hatch; });
    EXPECT_EQ(legendHatch.size(), 6u);

    // In the DXF file the same eight hatches are the diagonal cross, as on the screen.
    const auto crosses = CrossHatches(d);
    for (const auto& hatch : crosses) {
        EXPECT_EQ(hatch.at("52"), "0.0");
        EXPECT_EQ(hatch.at("41"), "10.0");
        EXPECT_EQ(hatch.at("53"), "45"); // the first of the two lines; the other is at 135
    }
    EXPECT_EQ(crosses.size(), 8u);
}

TEST_F(HouseMaps, OverCapacityHatchLiesAsFarApartOnPaperAtEveryScale) {
    // The map of a sheet at 1:N writes world millimetres, N to a millimetre of paper: the
    // diagonal cross over what exceeds its capacity keeps its lines 70 x sqrt(2) / 100 = 0.99 mm
    // apart on paper, neither a solid fill at 1:500 nor sparse at 1:20.
    const auto drawn = DrawnChecks();
    ASSERT_FALSE(drawn.empty());
    SetShearRatio(drawn[0], 1.5);
    for (double n : {500.0, 200.0, 100.0, 50.0, 20.0}) {
        SCOPED_TRACE(n);
        int height = 0, width = 0;
        IntPoint corner{};
        cDisPia d(dkDemandCheck, height, width, corner, n, 600 / 25.4, false);
        const auto crosses = CrossHatches(d);
        for (const auto& hatch : crosses) {
            // The first of the two lines, at 45 degrees.
            ASSERT_EQ(hatch.at("53"), "45");
            const double across =
                (-PointNumber(hatch.at("45")) + PointNumber(hatch.at("46"))) / std::sqrt(2.0);
            EXPECT_NEAR(across / n, 0.99, 0.005);
        }
        // The segment over its capacity and the legend's six boxes past 1.0.
        EXPECT_EQ(crosses.size(), 7u);
    }
}

TEST_F(HouseMaps, SeismicOutOfPlaneFailureIsMarkedUnlessTheSchemeSaysOtherwise) {
    currentCheck = ckSeismicOutOfPlane;
    auto drawn = DrawnChecks(1, [](const ElementCheckRec& r) { return r.ntcMr > 0; });
    ASSERT_FALSE(drawn.empty());
    for (int e : drawn) {
        Check(e).ntcMs = 0.5 * Check(e).ntcMr;
        Check(e).ntcMq = 0;
    }
    ElementCheckRec& rec = Check(drawn[0]);
    rec.ntcMs = 2 * rec.ntcMr;
    for (int16_t scheme : {0, 1}) {
        SCOPED_TRACE(scheme);
        rec.ntcSection = scheme;
        cDisPia d(dkDemandCheck, 500, 700);
        auto dotted = Filter(Rec(d), "line", [](const CanvasOp& o) {
            return o.penStyle == PenStyle::Dot && o.penColour == clPurple;
        });
        // The two faces of the failing segment, moved 30 mm outwards.
        EXPECT_EQ(dotted.size(), scheme == 1 ? 0u : 2u);
    }
}

TEST_F(HouseMaps, FoundationMapShadesTheSoilPressureAcrossTheFooting) {
    currentLiv = 0;
    currentCheck = ckStaticFoundation;
    // The pressure of 1 kgf/cm2 in display units over the allowable one.
    auto unitRatio = [](const ElementCheckRec& r) {
        ElementCheckRec probe = r;
        probe.staticFnd.sigma1 = 0;
        probe.staticFnd.sigma2 = 1;
        double c = 1, s2 = 0, s1 = 0;
        FndUtilisation(probe, ckStaticFoundation, c, s2, s1);
        return s2 / c;
    };
    const auto& recs = analisi->elementChecks[0];
    std::vector<int> drawn;
    for (size_t i = 0; i < recs.size(); ++i)
        if (recs[i].segment && FindElementCheck(0, recs[i].par, recs[i].trt) == int(i) + 1 &&
            unitRatio(recs[i]) > 0)
            drawn.push_back(int(i) + 1);
    ASSERT_FALSE(drawn.empty());
    // Nothing under one face, twice the allowable pressure under the other.
    for (int e : drawn) {
        ElementCheckRec& r = analisi->elementChecks[0][size_t(e - 1)];
        r.staticFnd.sigma1 = 0;
        r.staticFnd.sigma2 = 2 / unitRatio(r);
    }
    cDisPia d(dkDemandCheck, 500, 700);
    const RecordingCanvas& r = Rec(d);
    // Six bands from 0 to 2 in steps of 0.4; the footing is hatched as it exceeds.
    for (double band : {0.4, 1.2, 2.0}) {
        SCOPED_TRACE(band);
        const CanvasColour c = UtilisationColour(band);
        auto filled = Filter(r, "polygon", [c](const CanvasOp& o) {
            return o.brushStyle == BrushStyle::Solid && o.brushColour == c;
        });
        EXPECT_GE(filled.size(), drawn.size());
    }
    EXPECT_GE(Filter(r, "polygon", [](const CanvasOp& o) {
                  return o.brushStyle == BrushStyle::Hatch;
              }).size(),
              drawn.size());
    EXPECT_EQ(d.TitleText(), VerifDemandCaption());
}

TEST_F(HouseMaps, ExemptPanelShowsYellowSegmentsWhateverTheirRatio) {
    auto drawn = DrawnChecks();
    ASSERT_FALSE(drawn.empty());
    const int e = drawn[0];
    SetShearRatio(e, 3.0);
    panTables[1][Check(e).pan].noLocalChecks = 1;
    cDisPia d(dkDemandCheck, 500, 700);
    auto yellow = Filter(Rec(d), "polygon", [](const CanvasOp& o) {
        return o.brushStyle == BrushStyle::Solid && o.brushColour == clYellow;
    });
    EXPECT_FALSE(yellow.empty());
    // Still past its capacity: the hatch stays.
    EXPECT_FALSE(
        Filter(Rec(d), "polygon", [](const CanvasOp& o) { return o.brushStyle == BrushStyle::Hatch; })
            .empty());
}

TEST_F(HouseMaps, CurrentElementIsOutlinedOnTheScreenOnly) {
    auto drawn = DrawnChecks();
    ASSERT_FALSE(drawn.empty());
    currentElemCheck = drawn[0];
    auto outlined = [](const RecordingCanvas& r) {
        return Filter(r, "polyline", [](const CanvasOp& o) {
            return o.penColour == Rgb(190, 255, 0) && o.points.size() == 5;
        });
    };
    for (DrawKind kind : {dkDemandSeismic, dkDemandCheck}) {
        SCOPED_TRACE(int(kind));
        cDisPia screen(kind, 500, 700);
        EXPECT_EQ(outlined(Rec(screen)).size(), kind == dkDemandCheck ? 1u : 0u);
        if (kind == dkDemandSeismic) {
            // The seismic map outlines the current segment with its fill polygon's pen.
            auto pen = Filter(Rec(screen), "polygon", [](const CanvasOp& o) {
                return o.penColour == Rgb(190, 255, 0) && o.penStyle == PenStyle::Dash;
            });
            EXPECT_EQ(pen.size(), 1u);
        }
        int h = 0, w = 0;
        IntPoint corner{};
        cDisPia print(kind, h, w, corner, 100, 10, false);
        RecordingCanvas page(w, h);
        ASSERT_TRUE(print.DrawOn(&page, nullptr, -corner.x, -corner.y));
        EXPECT_TRUE(outlined(page).empty());
        for (const CanvasOp& o : page.Of("polygon"))
            EXPECT_NE(o.penColour == Rgb(190, 255, 0) && o.penStyle == PenStyle::Dash, true);
    }
}

TEST_F(HouseMaps, SeismicMapFillsEverySegmentWithItsPushoverRatio) {
    cDisPia d(dkDemandSeismic, 500, 700);
    const RecordingCanvas& r = Rec(d);
    int exceeded = 0, collapsed = 0;
    for (int e : DrawnChecks()) {
        double dd = 0, c = 1;
        bool coll = false;
        PushoverUtilisation(Check(e), dd, c, coll);
        const CanvasColour colour = UtilisationColour(dd / c);
        SCOPED_TRACE(e);
        EXPECT_FALSE(Filter(r, "polygon", [colour](const CanvasOp& o) {
                         return o.brushStyle == BrushStyle::Solid && o.brushColour == colour;
                     }).empty());
        if (std::abs(dd) > c) (coll ? collapsed : exceeded)++;
    }
    // Collapsed segments are hatched; the others past their ductility get a dotted line.
    auto hatched =
        Filter(r, "polygon", [](const CanvasOp& o) { return o.brushStyle == BrushStyle::Hatch; });
    EXPECT_EQ(static_cast<int>(hatched.size()), collapsed);
    // The legend's two rows, the critical-collapse boxes and their words.
    EXPECT_EQ(CountText(r, LoadStr(30175)), 1);
    EXPECT_EQ(CountText(r, LoadStr(30174)), 1);
    EXPECT_EQ(CountText(r, LoadStr(30178)), 2);
    EXPECT_EQ(CountText(r, LoadStr(30176)), 1);
    EXPECT_EQ(Filter(r, "rectangle", [](const CanvasOp& o) {
                  return o.brushStyle == BrushStyle::Hatch;
              }).size(),
              2u);
    EXPECT_EQ(d.TitleText(), SeismicDemandCaption());
}

TEST_F(HouseMaps, DomainMapClosesOneCapacityPolygonPerSelectedState) {
    cDisPia d(dkDomain, 500, 700);
    const RecordingCanvas& r = Rec(d);
    const int angles = risAnalisi->AngleCount();
    ASSERT_GT(angles, 2);
    int states = 0;
    for (int s = 0; s < 4; ++s) {
        if (!((projectSettings.limitStateMask >> s) & 1)) continue;
        ++states;
        static constexpr CanvasColour colours[4] = {Rgb(0, 192, 81), Rgb(0, 192, 192),
                                                    Rgb(0, 95, 192), Rgb(192, 0, 190)};
        auto lines = Filter(r, "line", [s](const CanvasOp& o) {
            return o.penColour == colours[s] && o.penStyle == PenStyle::Solid &&
                   o.penWidth > 1;
        });
        SCOPED_TRACE(s);
        ASSERT_EQ(static_cast<int>(lines.size()), angles);
        // Each side starts where the previous one ended, the last closing on the first.
        for (int i = 0; i < angles; ++i)
            EXPECT_TRUE(Same({lines[size_t(i)].points[1]}, {lines[size_t((i + 1) % angles)].points[0]}));
    }
    EXPECT_GT(states, 0);
    EXPECT_GT(d.maxPga, 0.1 - 1e-9);
    EXPECT_EQ(d.TitleText(), DomainCaption());
    // "Dominio resistente per d. lineare": one blank before the distribution's name.
    EXPECT_EQ(DomainCaption().find("  "), std::string::npos) << DomainCaption();
    EXPECT_NE(DomainCaption().find(" d. "), std::string::npos) << DomainCaption();
}

// A direction whose PGA factor the search left unbounded has its capacity drawn at the bound,
// 100 times its demand, with a label saying so; every other direction has none.
TEST_F(HouseMaps, DomainMapDrawsAnUnboundedCapacityAsABound) {
    const uint8_t mask = projectSettings.limitStateMask;
    projectSettings.limitStateMask = 4; // SLV alone
    currentPshCase = 0;
    ASSERT_EQ(PushoverCaseDistribution(), 0);
    PushoverBlock& b = risAnalisi->blocks[0][1];
    const PushoverBlock kept = b;
    auto& v = b.limitStates[5].slots;
    const double demand = v[LimitSlot::kPgaDemand];
    ASSERT_GT(demand, 0);
    v[LimitSlot::kPgaFactor] = 150;
    v[LimitSlot::kPgaCapacity] = 150 * demand;
    cDisPia d(dkDomain, 500, 700);
    std::vector<CanvasOp> bounds;
    for (const CanvasOp& o : Rec(d).Of("text"))
        if (!o.text.empty() && o.text[0] == '>') bounds.push_back(o);
    ASSERT_EQ(bounds.size(), 1u);
    char label[32];
    std::snprintf(label, sizeof label, ">%.3f", 100 * demand);
    EXPECT_EQ(bounds[0].text, label);
    EXPECT_EQ(bounds[0].textColour, Rgb(0, 95, 192));
    // The grid reaches the bound, not the factor the search stopped at.
    EXPECT_NEAR(d.maxPga, std::trunc(100 * demand / 0.1 + 1) * 0.1, 1e-9);
    b = kept;
    projectSettings.limitStateMask = mask;
}

TEST_F(HouseMaps, QueryLabelsTellDemandCapacityAndRatio) {
    auto drawn = DrawnChecks();
    ASSERT_GE(drawn.size(), 3u);
    bool alarm = true;
    currentCheck = ckSlenderness;
    const std::string slender = VerifDemandQuery(1, 3, alarm);
    EXPECT_EQ(slender.rfind(" Setto 3 \n " + LoadStr(10430) + " ", 0), 0u) << slender;
    // No unit: nothing but blanks between the capacity and the line break.
    const size_t slash = slender.find('/'), brk = slender.find('\n', slash);
    ASSERT_NE(brk, std::string::npos);
    const std::string tail = slender.substr(slash + 1, brk - slash - 1);
    EXPECT_EQ(tail.find_first_not_of("0123456789. "), std::string::npos) << tail;

    currentCheck = ckShear;
    const int e = drawn[0];
    SetShearRatio(e, 12.5);
    const std::string big = VerifDemandQuery(1, e, alarm);
    EXPECT_TRUE(alarm);
    EXPECT_NE(big.find("i>10"), std::string::npos) << big;
    EXPECT_EQ(big.rfind(" Setto " + std::to_string(e) + " \n " + LoadStr(10434), 0), 0u);
    SetShearRatio(e, 0.5);
    EXPECT_NE(VerifDemandQuery(1, e, alarm).find("i=0.50"), std::string::npos);
    EXPECT_FALSE(alarm);

    const std::string seismic = SeismicDemandQuery(1, e, alarm);
    EXPECT_EQ(seismic.rfind(" Setto " + std::to_string(e) + " \n ", 0), 0u) << seismic;
    EXPECT_NE(seismic.find(LoadStr(31904 + PushoverCaseLimitState())), std::string::npos);
    EXPECT_TRUE(VerifDemandQuery(1, 100000, alarm).empty());
}

} // namespace
