// The rules of the tool windows without a display: the check summary texts and colours, the
// clamps of the table, drawing and 3D options, and the DXF background settings and loading.
#include <gtest/gtest.h>

#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <limits>
#include <string>
#include <vector>

#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Udxfback.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uoptwin.h"
#include "shell/Usummary.h"
#include "tests/support/FakeForms.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/UnreadableFiles.h"
#include "view3d/U3dmdl.h"

namespace {

using C = SummaryColour;

class ToolWindows : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        batchEditActive = false;
    }
    void TearDown() override {
        delete dxfBackground;
        dxfBackground = nullptr;
        dxfFileName = LoadStr(24010);
        dxfBackgroundSettings = DxfBackgroundSettings{};
        for (const std::string& f : m_files) std::remove(f.c_str());
        DefaultView3dOptions();
        FreeModel();
    }

    // A seismic site under the code given, analysed, every summary slot at 1000000.
    static void Analysed(int code) {
        projectSettings.normativeCode = static_cast<int16_t>(code);
        SeismicSite& s = projectSettings.seismicSite;
        s.zoneChoice = 2;
        s.dmZone = 2;
        s.regionalReduction = 100;
        s.dmIntensity = 7;
        s.spectrumAg = {{{50, 0}, {80, 0}, {250, 0}, {320, 0}}};
        projectSettings.limitStateMask = 0b0110; // SLD and SLV
        SetActiveChecks();
        for (CheckSummaryRec& slot : checkSummary) {
            slot.worstRatio = 0;
            slot.minimum = 1000000;
        }
        modelState[6] = 1;
        // A section computed: the overturning checks stand made.
        RibRec rib{};
        rib.state = 2;
        EXPECT_TRUE(SetRibSections({rib}));
    }
    // The one section left where the analysis could not compute it: the overturning checks
    // were not made.
    static void NoSectionComputed() { ribTable[0].state = 1; }

    std::string Write(const std::string& name, const std::string& text) {
        std::string path = testing::TempDir() + "vak_toolwin_" + name;
        std::ofstream(path, std::ios::binary) << text;
        m_files.push_back(path);
        return path;
    }

    std::vector<std::string> m_files;
};

} // namespace

TEST_F(ToolWindows, SummaryNumbersKeepTwoDecimalsAndSixDigits) {
    const struct {
        double v;
        const char* text;
    } cases[] = {{1.0, "1.00"},     {1.005, "1.00"},       {0.994999, "0.99"},
                 {12.345, "12.35"}, {1234.5678, "1234.57"}, {1000000, "1000000.00"},
                 {-0.5, "-0.50"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.v);
        EXPECT_EQ(SummaryNumber(c.v), c.text);
    }
}

TEST_F(ToolWindows, StaticSummaryShowsDashesUntilAnAnalysis) {
    modelState[6] = 0;
    checkSummary[0].worstRatio = 3;
    for (const SummaryCell& cell : StaticSummaryCells()) {
        EXPECT_EQ(cell.text, "---");
        EXPECT_EQ(cell.colour, C::Black);
    }
}

TEST_F(ToolWindows, StaticSummaryColoursEachUtilisation) {
    Analysed(0);
    const struct {
        int slot;
        double ratio;
        const char* text;
        C colour;
    } rows[] = {{0, 0.5, "0.50", C::Black}, {1, 1.0, "1.00", C::Black},
                {2, 1.01, "1.01", C::Red},  {4, 9.99, "9.99", C::Red},
                {5, 10.0, ">10", C::Red},   {3, 100.0, ">10", C::Red},
                {9, 0.25, "0.25", C::Black}, {7, 0.0, "0.00", C::Black}};
    for (const auto& r : rows) checkSummary[static_cast<size_t>(r.slot)].worstRatio = r.ratio;
    const auto cells = StaticSummaryCells();
    for (size_t i = 0; i < cells.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(staticSummarySlots[i], rows[i].slot);
        EXPECT_EQ(cells[i].text, rows[i].text);
        EXPECT_EQ(cells[i].colour, rows[i].colour);
    }
    // Without a section computed the overturning check was not made: the row shows no
    // figure, in black, whatever the slot holds.
    NoSectionComputed();
    EXPECT_EQ(StaticSummaryCells()[6].text, "---");
    EXPECT_EQ(StaticSummaryCells()[6].colour, C::Black);
}

TEST_F(ToolWindows, SeismicSummaryUnderNtc2008) {
    Analysed(0);
    checkSummary[6].minimum = 0.99;
    checkSummary[8].minimum = 1.0;
    checkSummary[10].minimum = 2.5;
    checkSummary[12].minimum = 0.5;
    checkSummary[13].minimum = 1.2;
    checkSummary[14].minimum = 0.8;
    checkSummary[15].minimum = 1.1;
    const SeismicSummary s = SeismicSummaryCells({3.5, 3.0, 3.01, 2.0});

    EXPECT_EQ(s.localCaptions[0], "SLO");
    EXPECT_EQ(s.pushoverCaptions[3], "SLC");
    EXPECT_TRUE(s.structureFactorsEnabled);
    // Local checks in the SLV column only.
    EXPECT_EQ(s.local[0][2].text, "0.99");
    EXPECT_EQ(s.local[0][2].colour, C::Red);
    EXPECT_EQ(s.local[1][2].text, "2.50");
    EXPECT_EQ(s.local[2][2].text, "1.00");
    EXPECT_EQ(s.local[2][2].colour, C::Black);
    for (size_t r = 0; r < 3; ++r) EXPECT_EQ(s.local[r][3].text, "---");

    // SLD: demand 1.00 x 80 x 0.001 = 0.08 g, capacity 0.08 x 1.2 = 0.096 g.
    EXPECT_EQ(s.pushover[0][1].text, "0.10");
    EXPECT_EQ(s.pushover[1][1].text, "0.08");
    EXPECT_EQ(s.pushover[2][1].text, "1.20");
    EXPECT_EQ(s.pushover[2][1].colour, C::Black);
    // SLV selected and failed; SLO not selected, so grey although it fails.
    EXPECT_EQ(s.pushover[2][2].colour, C::Red);
    EXPECT_EQ(s.pushover[1][2].text, "0.25");
    for (auto& row : s.pushover) {
        EXPECT_EQ(row[0].colour, C::Gray);
        EXPECT_EQ(row[3].colour, C::Gray);
    }
    EXPECT_EQ(s.pushover[2][0].text, "0.50");

    EXPECT_EQ(s.structureFactors[0].colour, C::Gray);
    EXPECT_EQ(s.structureFactors[1].text, "3.00");
    EXPECT_EQ(s.structureFactors[1].colour, C::Black);
    EXPECT_EQ(s.structureFactors[2].colour, C::Red);
    EXPECT_EQ(s.structureFactors[3].colour, C::Gray);

    NoSectionComputed();
    EXPECT_EQ(SeismicSummaryCells({}).local[1][2].text, "---");
}

TEST_F(ToolWindows, SeismicSummaryUnderDm1996FillsTheCollapseColumn) {
    Analysed(1);
    checkSummary[6].minimum = 1.5;
    checkSummary[10].minimum = 0.7;
    checkSummary[15].minimum = 2.0;
    const SeismicSummary s = SeismicSummaryCells({9, 9, 9, 9});

    EXPECT_EQ(s.localCaptions[0], "");
    EXPECT_EQ(s.localCaptions[3], "SLC");
    EXPECT_EQ(s.pushoverCaptions[1], "SLE");
    EXPECT_EQ(s.pushoverCaptions[2], "SLF");
    EXPECT_FALSE(s.structureFactorsEnabled);
    EXPECT_EQ(s.local[0][2].text, "---");
    EXPECT_EQ(s.local[0][3].text, "1.50");
    EXPECT_EQ(s.local[1][3].text, "0.70");
    EXPECT_EQ(s.local[1][3].colour, C::Red);
    // A slot no element lowered has no factor to show.
    EXPECT_EQ(s.local[2][3].text, "---");
    // Demand 1.00 x 7 x 0.01 = 0.07 g; capacity 0.07 x 2 = 0.14 g.
    EXPECT_EQ(s.pushover[0][3].text, "0.14");
    EXPECT_EQ(s.pushover[1][3].text, "0.07");
    EXPECT_EQ(s.pushover[2][3].text, "2.00");
    for (size_t c = 0; c < 3; ++c) {
        EXPECT_EQ(s.pushover[0][c].text, "---");
        EXPECT_EQ(s.pushover[0][c].colour, C::Gray);
    }
    for (const SummaryCell& q : s.structureFactors) EXPECT_EQ(q.colour, C::Gray);
    // Without a section computed, as under NTC 2008, the check was not made.
    NoSectionComputed();
    EXPECT_EQ(SeismicSummaryCells({9, 9, 9, 9}).local[1][3].text, "---");
}

// No value the checks keep for "no limit" reads as a number: a check that found no element
// shows dashes, a local factor past 10 (100 where a wall takes no seismic moment) ">10" as the
// check tables show it; a pushover factor fails as the tables say, on its q* too.
TEST_F(ToolWindows, SeismicSummaryShowsNoSentinelAndOneVerdict) {
    Analysed(0);
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double minimum;
        const char* text;
        C colour;
    } local[] = {{100, ">10", C::Black},         {1000000, "---", C::Black},
                 {10.0, "10.00", C::Black},      {10.01, ">10", C::Black},
                 {inf, "---", C::Black},         {0.5, "0.50", C::Red},
                 {std::nan(""), "---", C::Black}};
    for (const auto& c : local) {
        SCOPED_TRACE(c.minimum);
        for (int slot : {6, 8, 10})
            checkSummary[static_cast<size_t>(slot)].minimum = c.minimum;
        const SeismicSummary s = SeismicSummaryCells({});
        for (size_t r = 0; r < 3; ++r) {
            EXPECT_EQ(s.local[r][2].text, c.text);
            EXPECT_EQ(s.local[r][2].colour, c.colour);
        }
    }
    // SLD: no case gave a factor; SLV: 1.5, but q* 3.2 of some case fails it.
    checkSummary[13].minimum = 1000000;
    checkSummary[14].minimum = 1.5;
    const SeismicSummary s = SeismicSummaryCells({0, 0, 3.2, 0});
    EXPECT_EQ(s.pushover[0][1].text, "---");
    EXPECT_EQ(s.pushover[1][1].text, "0.08");
    EXPECT_EQ(s.pushover[2][1].text, "---");
    EXPECT_EQ(s.pushover[2][2].text, "1.50");
    EXPECT_EQ(s.pushover[2][2].colour, C::Red);
    EXPECT_EQ(SeismicSummaryCells({0, 0, 3.0, 0}).pushover[2][2].colour, C::Black);
}

TEST_F(ToolWindows, SeismicSummaryShowsDashesForAStaticSiteOrNoAnalysis) {
    for (bool analysed : {false, true}) {
        SCOPED_TRACE(analysed);
        Analysed(0);
        if (analysed) projectSettings.seismicSite.zoneChoice = 0;
        else modelState[6] = 0;
        const SeismicSummary s = SeismicSummaryCells({1, 1, 1, 1});
        for (auto& row : s.pushover)
            for (const SummaryCell& cell : row) {
                EXPECT_EQ(cell.text, "---");
                EXPECT_EQ(cell.colour, C::Black);
            }
        EXPECT_EQ(s.local[0][2].text, "---");
        EXPECT_EQ(s.structureFactors[2].text, "---");
    }
}

TEST_F(ToolWindows, GridFontHeightIsHeldWithinNineToSixteen) {
    FakeGridForm grid(&grxLiv);
    const struct {
        const char* typed;
        int step;
        bool parsed;
        int stored;
    } cases[] = {{"20", 0, true, 16},  {"16", +1, true, 16}, {"5", 0, true, 9},
                 {"12", -1, true, 11}, {"abc", 0, false, 11}, {" 13", 0, true, 13},
                 {"abc", +1, false, 13},
                 // An emptied box is 0 to the arrows too, as typed: 1, brought to 9.
                 {"", +1, true, 9}};
    int rescales = 0;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        const int before = tableOptions.gridFontHeight;
        const bool parsed = c.step == 0 ? CommitGridFontText(c.typed)
                                        : StepGridFont(c.typed, c.step);
        EXPECT_EQ(parsed, c.parsed);
        EXPECT_EQ(tableOptions.gridFontHeight, c.stored);
        if (before != c.stored) ++rescales;
        EXPECT_EQ(grid.rescales, rescales);
    }
    EXPECT_EQ(" " + NotAnIntegerText("abc"), FillText(LoadStr(61201), {LoadStr(61256), "abc"}));

    unitSystem = 0;
    DefaultTableOptions();
    EXPECT_EQ(unitSystem, 1);
    EXPECT_EQ(tableOptions.gridFontHeight, gridFontDefault);
}

TEST_F(ToolWindows, DrawingOptionEditsAreClampedAndRedrawOnlyOnAChange) {
    FakeForm elevation(&frmDisPan);
    const struct {
        DrawOptEdit edit;
        const char* typed;
        int stored;
    } cases[] = {{DrawOptEdit::Title, "200", 150}, {DrawOptEdit::Title, "10", 30},
                 {DrawOptEdit::Text0, "121", 120}, {DrawOptEdit::Text1, "19", 20},
                 {DrawOptEdit::Text2, "61", 60},   {DrawOptEdit::Grid, "20", 50},
                 {DrawOptEdit::Grid, "5000", 1000}, {DrawOptEdit::Snap, "0", 1},
                 {DrawOptEdit::Snap, "250", 200}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        elevation.invalidations = 0;
        EXPECT_TRUE(CommitDrawOptEdit(dkWall, c.edit, c.typed));
        EXPECT_EQ(DrawOptEditText(dkWall, c.edit), std::to_string(c.stored));
        EXPECT_EQ(elevation.invalidations, 1);
        // The same value again, or no number, changes and redraws nothing.
        EXPECT_FALSE(CommitDrawOptEdit(dkWall, c.edit, std::to_string(c.stored)));
        EXPECT_FALSE(CommitDrawOptEdit(dkWall, c.edit, "x"));
        EXPECT_EQ(elevation.invalidations, 1);
    }
    EXPECT_FALSE(CommitDrawOptEdit(9, DrawOptEdit::Title, "50"));
}

TEST_F(ToolWindows, DrawingOptionDefaultsRestoreOneKind) {
    for (int kind : {dkPlan, dkDemandSeismic}) {
        CommitDrawOptBox(kind, dbFill, false);
        CommitDrawOptEdit(kind, DrawOptEdit::Snap, "7");
        CommitDrawOptFont(kind, 3);
        CommitDrawOptArrangement(kind, 1);
    }
    drawOptTable[dkDemandSeismic].word(12) = 555; // a word the window does not show
    DefaultDrawOptions(dkDemandSeismic);
    EXPECT_EQ(drawOptTable[dkDemandSeismic].word(12), 100);
    EXPECT_TRUE(DrawOptBoxChecked(dkDemandSeismic, dbFill));
    EXPECT_EQ(drawOptTable[dkDemandSeismic].snapStep, 100);
    EXPECT_EQ(drawOptTable[dkDemandSeismic].textHeights[3], 30);
    // The plan keeps its own options.
    EXPECT_FALSE(DrawOptBoxChecked(dkPlan, dbFill));
    EXPECT_EQ(drawOptTable[dkPlan].snapStep, 7);
    EXPECT_EQ(drawOptTable[dkPlan].fontIndex, 3);
    EXPECT_EQ(drawOptTable[dkPlan].arrangement, 1);
}

TEST_F(ToolWindows, DrawingOptionCaptionsFollowTheKind) {
    auto shown = [](const auto& captions) {
        int n = 0;
        for (const std::string& c : captions) n += c.empty() ? 0 : 1;
        return n;
    };
    const struct {
        int kind, texts, elements;
        const char* caption;
    } kinds[] = {{0, 3, 8, "Opzioni disegno pianta"},
                 {1, 2, 6, "Opzioni disegno domini"},
                 {2, 2, 4, "Opzioni disegno impegni sismici"},
                 {3, 2, 4, "Opzioni disegno impegni verifiche"},
                 {4, 3, 5, "Opzioni disegno pannelli"},
                 {5, 3, 4, "Opzioni disegno pareti"},
                 {6, 3, 6, "Opzioni disegno percorso di equilibrio"},
                 {7, 3, 3, "Opzioni disegno spettri di risposta"},
                 {8, 3, 2, "Opzioni disegno istogrammi"}};
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        EXPECT_EQ(DrawOptCaption(k.kind), k.caption);
        EXPECT_EQ(shown(DrawOptTextCaptions(k.kind)), k.texts);
        EXPECT_EQ(shown(DrawOptElementCaptions(k.kind)), k.elements);
    }
    EXPECT_EQ(DrawOptTextCaptions(1)[0], "");
    EXPECT_EQ(DrawOptElementCaptions(0)[7], "Sfondo Dxf");
    // The plan's element class 7 is the DXF background flag.
    CommitDrawOptBox(dkPlan, dbElement0 + 7, true);
    EXPECT_TRUE(DxfBackgroundShown());
    CommitDrawOptBox(dkPlan, dbElement0 + 7, false);
    EXPECT_FALSE(DxfBackgroundShown());
}

TEST_F(ToolWindows, View3dTracksMoveInStepsOfFive) {
    FakeForm view(&d3Mdl);
    EXPECT_TRUE(MoveView3dTrack(View3dTrack::Floors, 75));
    EXPECT_EQ(floorOpacityPct, 75);
    EXPECT_EQ(View3dShownValue(View3dTrack::Floors), 50);
    EXPECT_EQ(view.request(), rqRefresh);
    view.tag = 0;
    for (View3dTrack t : {View3dTrack::Ambient, View3dTrack::Floors, View3dTrack::Fog}) {
        const int before = View3dTrackValue(t);
        EXPECT_FALSE(MoveView3dTrack(t, 73));
        EXPECT_EQ(View3dTrackValue(t), before);
    }
    EXPECT_EQ(view.request(), rqNone);
    EXPECT_TRUE(MoveView3dTrack(View3dTrack::Fog, 40));
    EXPECT_EQ(View3dShownValue(View3dTrack::Fog), 40);
    DefaultView3dOptions();
    EXPECT_EQ(ambientLightPct, 50);
    EXPECT_EQ(floorOpacityPct, 60);
    EXPECT_EQ(fogDensityPct, 15);
    EXPECT_EQ(View3dShownValue(View3dTrack::Floors), 80);
}

TEST_F(ToolWindows, DxfControlsAreTakenWithClamps) {
    EXPECT_EQ(DxfUnitScale(6), 1000000);
    EXPECT_EQ(DxfMetresText(DxfUnitScale(6) * 0.001), "1000.000");
    EXPECT_EQ(DxfUnitScale(-1), 1);
    EXPECT_EQ(DxfMetresText(-0.0125), "-0.013");

    DxfControls c;
    c.unitFromList = false;
    c.unitText = "0.05";
    c.xText = "2.5";
    c.yText = "-2000000";
    c.quadrant = 5;
    c.colour = 11;
    TakeDxfControls(c);
    const DxfBackgroundSettings& s = dxfBackgroundSettings;
    EXPECT_EQ(s.unitMode, 0);
    EXPECT_DOUBLE_EQ(s.scale, 50);
    EXPECT_EQ(s.offsetX, 2500);
    EXPECT_EQ(s.offsetY, -1000000000);
    EXPECT_EQ(s.quadrant, 5);
    EXPECT_EQ(s.colour, 11);

    // Unreadable texts leave the values, an emptied box is 0; out-of-range units are held in
    // bounds. A box not typed into keeps the value it shows rounded.
    c.unitText = "5000000";
    c.xText = "abc";
    c.yText = "";
    TakeDxfControls(c);
    EXPECT_DOUBLE_EQ(s.scale, 1e9);
    EXPECT_EQ(s.offsetX, 2500);
    EXPECT_EQ(s.offsetY, 0);
    dxfBackgroundSettings.offsetY = 1234;
    c.yText.reset();
    TakeDxfControls(c);
    EXPECT_EQ(s.offsetY, 1234);
    c.unitText = "0";
    TakeDxfControls(c);
    EXPECT_DOUBLE_EQ(s.scale, 1e-4);

    // With the unit chosen from the list a typed length is replaced.
    c.unitFromList = true;
    c.unitIndex = 1;
    TakeDxfControls(c);
    EXPECT_EQ(s.unitMode, 1);
    EXPECT_DOUBLE_EQ(s.scale, 10);
}

TEST_F(ToolWindows, DxfBackgroundLoadsPlacesAndSurvivesAFailedLoad) {
    ScriptedHost host;
    FakePlanForm plan(&frmDisPia);
    const std::string good = Write(
        "room.dxf", "0\nSECTION\n2\nENTITIES\n0\nLINE\n8\n0\n10\n0.0\n20\n0.0\n11\n4.0\n21\n2.0\n"
                    "0\nLINE\n10\n4.0\n20\n2.0\n11\n4.0\n21\n0.0\n0\nENDSEC\n0\nEOF\n");
    const std::string empty = Write("empty.dxf", "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n");
    DxfControls c; // metres, quadrant X+ Y+ below
    c.quadrant = 1;
    c.xText = "1";
    c.yText = "0";

    // Nothing loaded yet: a failed load leaves none, with the plan's flag off.
    drawOptTable[dkPlan].showElements[7] = 1;
    EXPECT_FALSE(OpenDxfBackground(empty, c));
    EXPECT_EQ(dxfBackground, nullptr);
    EXPECT_EQ(dxfFileName, "nessuno");
    EXPECT_FALSE(DxfBackgroundShown());
    EXPECT_EQ(host.messages.size(), 1u);

    drawOptTable[dkPlan].fills = 1;
    plan.tag = 0;
    ASSERT_TRUE(OpenDxfBackground(good, c));
    ASSERT_NE(dxfBackground, nullptr);
    EXPECT_EQ(dxfFileName, "vak_toolwin_room.dxf");
    EXPECT_TRUE(DxfBackgroundShown());
    EXPECT_EQ(drawOptTable[dkPlan].fills, 0);
    EXPECT_EQ(plan.request(), rqRefresh);
    // 4 m x 2 m with its lower-left corner on the origin, shifted 1 m along x.
    EXPECT_EQ(dxfBackground->Line(0).planStart.x, 1000);
    EXPECT_EQ(dxfBackground->Line(0).planStart.y, 0);
    EXPECT_EQ(dxfBackground->Line(0).planEnd.x, 5000);
    EXPECT_EQ(dxfBackground->Line(0).planEnd.y, 2000);

    // A file without lines keeps the background there was, and says so.
    const cDxfReader* kept = dxfBackground;
    EXPECT_FALSE(OpenDxfBackground(empty, c));
    EXPECT_FALSE(OpenDxfBackground(Write("missing/none.dxf", ""), c));
    EXPECT_EQ(dxfBackground, kept);
    EXPECT_EQ(dxfBackground->LineCount(), 2);
    EXPECT_EQ(dxfFileName, "vak_toolwin_room.dxf");
    EXPECT_TRUE(DxfBackgroundShown());
    EXPECT_EQ(host.messages.size(), 3u);

    // Hiding turns filled drawing back on; showing places the drawing with the controls.
    ToggleDxfBackground(c);
    EXPECT_FALSE(DxfBackgroundShown());
    EXPECT_EQ(drawOptTable[dkPlan].fills, 1);
    c.quadrant = 3;
    c.xText = "0";
    ToggleDxfBackground(c);
    EXPECT_TRUE(DxfBackgroundShown());
    EXPECT_EQ(dxfBackground->Line(0).planStart.x, -4000);
    EXPECT_EQ(dxfBackground->Line(0).planStart.y, -2000);

    // While hidden, a new shift is not placed until the next show.
    ToggleDxfBackground(c);
    dxfBackgroundSettings.offsetX = 700;
    ReplaceDxfBackground();
    EXPECT_EQ(dxfBackground->Line(0).planStart.x, -4000);
}

// A drawing that could not be read is told with the reason, in the project opener's words and
// never as a file without lines: a FIFO, a socket, a device and a folder are refused at once
// (never waited on), a file the user may not read gives the system's reason. With a background
// already there, the message says it stays; a file read whole without a line says that.
TEST_F(ToolWindows, DxfBackgroundTellsWhyAFileCouldNotBeRead) {
    ScriptedHost host;
    FakePlanForm plan(&frmDisPia);
    const std::string noLines = "0\nSECTION\n2\nENTITIES\n0\nENDSEC\n0\nEOF\n";
    const UnreadableFiles files("vak-dxf-reasons", ".dxf",
                                "0\nSECTION\n2\nENTITIES\n0\nLINE\n10\n0\n20\n0\n11\n4\n21\n2\n"
                                "0\nENDSEC\n0\nEOF\n");
    ASSERT_TRUE(files.Made()) << files.why;
    const std::string empty = (files.dir / "vuoto.dxf").string();
    ordinaryuser::WriteText(empty, noLines);
    const std::string caption = LoadStr(26520) + "|";
    const struct {
        std::string path, reason; // no reason: read whole, without a line
    } rows[] = {
        {files.fifo, LoadStr(9300)},
        {files.socket, LoadStr(9300)},
        {"/dev/zero", LoadStr(9300)},
        {files.folder, SystemErrorText(EISDIR)},
        {files.closed, SystemErrorText(EACCES)},
        {(files.dir / "nessuno.dxf").string(), SystemErrorText(ENOENT)},
        {empty, ""},
    };
    DxfControls c;
    // As an ordinary user, whom a file's modes bind; the report says what did not hold.
    const auto body = [&]() -> std::string {
        std::string report;
        for (const bool kept : {false, true}) {
            if (kept && !OpenDxfBackground(files.readable, c))
                return "the readable drawing did not load\n";
            const cDxfReader* before = dxfBackground;
            for (const auto& r : rows) {
                host.messages.clear();
                const bool loaded = OpenDxfBackground(r.path, c);
                const std::string told = r.reason.empty()
                                             ? caption + LoadStr(kept ? 26566 : 26567)
                                             : caption + OpenFailureText(r.path, r.reason) +
                                                   (kept ? "\n" + LoadStr(26568) : std::string());
                if (loaded || host.messages != std::vector<std::string>{told})
                    report += r.path + (kept ? " (kept)" : "") + ": " +
                              (host.messages.empty() ? "nothing told" : host.messages[0]) + "\n";
                if (dxfBackground != before) report += r.path + ": the background changed\n";
            }
        }
        return report;
    };
    std::string why;
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(files.dir, body, why);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}
