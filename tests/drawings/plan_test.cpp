// The plan drawing of a small building, screen and print, on a recording canvas.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <memory>

#include "drawings/U2dpianta.h"
#include "model/Ucatalog.h"
#include "model/Uesol.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "resources/Ustrings.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

class PlanDrawing : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        currentLiv = 1;
    }

    // A 6 m x 4 m room on level 1: nodes 0..3 counter-clockwise from the origin, a 300 mm wall
    // on every side (panel i from node i to node i + 1).
    static void Room() { AddPlanRoom(1); }

    std::unique_ptr<cDisPia> Screen(DrawKind kind = dkPlan) {
        return std::make_unique<cDisPia>(kind, 400, 600);
    }
    static RecordingCanvas& Rec(cDisegno& d) { return dynamic_cast<RecordingCanvas&>(*d.Canvas()); }

    RecordingBitmaps bitmaps;
};

TEST_F(PlanDrawing, EmptyModelDrawsOnlyTheOriginMark) {
    auto d = Screen();
    // Text heights at 100 % and 1:100 are ten world millimetres per tenth: H1 = 500, H2 = 400;
    // dimensions are on by default, so the margins are 3 x H2 on every side.
    EXPECT_EQ(d->textHeights[1], 500);
    EXPECT_EQ(d->textHeights[2], 400);
    EXPECT_EQ(d->xMin, -5000 - 1200);
    EXPECT_EQ(d->yMin, -5000 - 1200);
    EXPECT_EQ(d->xMax, 5000 + 1200);
    EXPECT_EQ(d->yMax, 5000 + 1200);
    // Besides the help grid's dots, only the small blue square at the origin.
    std::vector<CanvasOp> ops;
    for (const CanvasOp& op : Rec(*d).ops)
        if (op.op != "pixel") ops.push_back(op);
    EXPECT_FALSE(Rec(*d).Of("pixel").empty());
    ASSERT_EQ(ops.size(), 1u);
    EXPECT_EQ(ops[0].op, "rectangle");
    EXPECT_EQ(ops[0].brushColour, clBlue);
    IntPoint o = d->WorldToDevice(0, 0);
    EXPECT_EQ(ops[0].points[0].x, o.x - 2);
    EXPECT_EQ(ops[0].points[1].y, o.y + 2);
}

TEST_F(PlanDrawing, PrintAlwaysShowsTheTitleAndTheScale) {
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPia d(dkPlan, h, w, corner, 50, 10, false);
    // 1:50 at 10 pixels per millimetre: 0.2 pixels per world millimetre over the extents.
    EXPECT_EQ(w, static_cast<int>((d.xMax - d.xMin) * 0.2));
    EXPECT_EQ(h, static_cast<int>((d.yMax - d.yMin) * 0.2));
    EXPECT_EQ(corner.x, static_cast<int>(d.xMin * 0.2));
    EXPECT_EQ(corner.y, static_cast<int>(d.yMin * -0.2));
    RecordingCanvas page(2000, 2000);
    EXPECT_TRUE(d.DrawOn(&page, nullptr, -corner.x, -corner.y));
    EXPECT_EQ(page.Texts(), (std::vector<std::string>{PlanCaption(), LoadStr(30152) + "50"}));
    EXPECT_EQ(PlanCaption().rfind(LoadStr(30184) + "1 - ", 0), 0u);
    auto texts = page.Of("text");
    EXPECT_EQ(texts[0].textColour, clBlue);
    // The scale line stands one title height below the title.
    EXPECT_EQ(texts[1].points[0].y - texts[0].points[0].y,
              static_cast<int>(d.textHeights[0] * 0.2));
}

TEST_F(PlanDrawing, ExtentsHoldTheWallOutlinesWithTextMargins) {
    Room();
    drawOptTable[dkPlan].showElements[5] = 0; // no dimensions: margins of H1
    auto d = Screen();
    // Walls 300 thick centred on the node lines: outline from -150 to 6150 and 4150.
    EXPECT_EQ(d->xMin, -150 - 500);
    EXPECT_EQ(d->xMax, 6150 + 500);
    EXPECT_EQ(d->yMin, -150 - 500);
    EXPECT_EQ(d->yMax, 4150 + 400 + 500);
    drawOptTable[dkPlan].showElements[5] = 1; // with dimensions: 3 x H2 on every side
    d->Layout();
    EXPECT_EQ(d->xMin, -150 - 1200);
    EXPECT_EQ(d->yMax, 4150 + 1200);
}

TEST_F(PlanDrawing, NodeWithoutPanelsIsLime) {
    Room();
    AddPlanNod(9000, 0);
    auto d = Screen();
    const int32_t c = drawOptTable[dkPlan].snapStep; // half the node square
    int lime = 0, black = 0;
    for (const CanvasOp& op : Rec(*d).Of("rectangle")) {
        if (op.brushColour == clLime) {
            ++lime;
            EXPECT_EQ(op.points[0].x, d->WorldToDevice(9000 - c, 0).x);
        } else if (op.brushColour == clBlack) {
            ++black;
        }
    }
    EXPECT_EQ(lime, 1);
    EXPECT_EQ(black, 4);
}

TEST_F(PlanDrawing, FloorWithoutJoistSpacingShowsTheSpanSymbol) {
    Room();
    const int16_t nodes[] = {0, 1, 2, 3};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, nodes, 4));
    SolRec& s = solTables[1][0];
    ASSERT_GE(s.outlineCount, 3);
    ImpRec& imp = impTable[s.impType];
    imp.joistType = 1;
    drawOptTable[dkPlan].showElements[2] = 1; // joists asked for
    const CanvasColour joistColour = Rgb(255, 160, 0), symbolColour = Rgb(128, 0, 0);
    const struct {
        int32_t spacing;
        bool joists;
    } cases[] = {{0, false}, {500, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.spacing);
        imp.joistSpacing = c.spacing;
        imp.joistBase = 120;
        auto d = Screen();
        auto& ops = Rec(*d).ops;
        long joists = std::count_if(ops.begin(), ops.end(), [&](const CanvasOp& o) {
            return o.op == "polygon" && o.brushColour == joistColour;
        });
        long symbols = std::count_if(ops.begin(), ops.end(), [&](const CanvasOp& o) {
            return o.op == "polyline" && o.points.size() == 4 && o.penColour == symbolColour;
        });
        if (c.joists) {
            // Joists across the 4 m depth (or the 6 m width), 500 apart.
            EXPECT_GE(joists, 6);
            EXPECT_EQ(symbols, 0);
        } else {
            EXPECT_EQ(joists, 0);
            EXPECT_EQ(symbols, 1);
        }
    }
}

TEST_F(PlanDrawing, PanelDimensionsNeedPanelNumbers) {
    Room();
    panTables[1][0].reserved50[0] = 1; // dimension of the 6 m wall on side 1
    drawOptTable[dkPlan].showElements[5] = 1;
    for (bool numbers : {true, false}) {
        SCOPED_TRACE(numbers);
        drawOptTable[dkPlan].showTexts[2] = numbers;
        auto d = Screen();
        auto texts = Rec(*d).Texts();
        bool length = std::find(texts.begin(), texts.end(), "6.30") != texts.end();
        EXPECT_EQ(length, numbers);
        // Panel 1 is labelled by its dimension, the others along their faces.
        long ones = std::count(texts.begin(), texts.end(), "1");
        EXPECT_EQ(ones, numbers ? 2 : 1); // node 1 and, with numbers, panel 1's dimension
    }
}

TEST_F(PlanDrawing, BeamsAreDrawnBeforeWalls) {
    Room();
    // A beam across the room, listed after the walls.
    const int16_t a = AddPlanNod(3000, 0), b = AddPlanNod(3000, 4000);
    const int16_t beam = AddPlanPan(1, a, b, pkBeam, 200);
    const PanRec& bp = panTables[1][beam];
    const PanRec& wall = panTables[1][0];
    auto d = Screen();
    auto polygons = Rec(*d).Of("polygon");
    auto body = [&](const PanRec& p) {
        IntPoint first = d->WorldToDevice(p.corners[0]);
        for (size_t i = 0; i < polygons.size(); ++i)
            if (polygons[i].points.size() == 4 && polygons[i].points[0].x == first.x &&
                polygons[i].points[0].y == first.y)
                return static_cast<long>(i);
        return -1L;
    };
    ASSERT_GE(body(bp), 0);
    ASSERT_GE(body(wall), 0);
    EXPECT_LT(body(bp), body(wall));
}

} // namespace

namespace {

TEST_F(PlanDrawing, DxfOutputPutsEachGroupOnItsLayer) {
    Room();
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPia d(dkPlan, h, w, corner, 100, 10, false);
    RecordingCanvas page(2000, 2000);
    auto dir = std::filesystem::temp_directory_path() / "vak_plan_dxf_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "plan.dxf").string();
    {
        cDxfWriter writer(dir.string(), "plan", {-1000, -1000, 0}, {7000, 5000, 0});
        ASSERT_TRUE(writer.Open(path, dkPlan));
        EXPECT_TRUE(d.DrawOn(&page, &writer, 0, 0));
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_TRUE(page.ops.empty()); // everything went to the file
    auto layer = [](int i) {
        return std::string(dxfLayerTable[dkPlan][static_cast<size_t>(i)].name);
    };
    // The title on layer 0, without the scale line of the printed sheet.
    auto texts = DxfEntities(path, "MTEXT");
    ASSERT_FALSE(texts.empty());
    EXPECT_EQ(texts[0]["8"], layer(0));
    for (auto& t : texts)
        EXPECT_EQ(t["1"].find(LoadStr(30152)), std::string::npos);
    // Lines are two-vertex polylines in unscaled millimetres; the wall faces go to the panel
    // line layer (1); the filled wall bodies, node regions and node squares are hatched on the
    // fill layer (8).
    int faces = 0;
    bool wallFace = false;
    for (auto& l : DxfEntities(path, "LWPOLYLINE")) {
        if (l["8"] != layer(1) || l["90"] != "2") continue;
        ++faces;
        wallFace |= l["10"] == "-150" && l["20"] == "-150";
    }
    EXPECT_EQ(faces, 2 * 4);
    EXPECT_TRUE(wallFace);
    int bodies = 0;
    for (auto& hatch : DxfEntities(path, "HATCH"))
        if (hatch["8"] == layer(8)) ++bodies;
    EXPECT_EQ(bodies, 4 + 4 + 4);
    std::filesystem::remove_all(dir);
}

} // namespace

namespace {

TEST_F(PlanDrawing, PanelBandFollowsThicknessAndAxisOffset) {
    PanRec pan{};
    pan.totalThick = 300;
    pan.axisOffset = 50;
    IntPoint band[4];
    // At 0.5 pixels per millimetre a 300 mm wall is 75 pixels each side of its axis, and an
    // axis offset of 50 shifts the band by 25 pixels toward the left of Q -> P.
    EXPECT_DOUBLE_EQ(PanBandCorners(pan, {300, 100}, {100, 100}, 0.5, band), 0.4);
    const IntPoint expected[4] = {{100, 100 - 100}, {300, 0}, {300, 100 + 50}, {100, 150}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(band[i].x, expected[i].x);
        EXPECT_EQ(band[i].y, expected[i].y);
    }
    EXPECT_EQ(PanBandCorners(pan, {7, 7}, {7, 7}, 0.5, band), 0);
}

TEST_F(PlanDrawing, OpeningSymbolSitsAsItsFixedEdgeSays) {
    Room();
    AprRec& type = aprTable[0];
    type.width = 1000;
    type.quadro = 100;
    type.sguincio = 200;
    type.mazzetta = 100;
    PanRec& wall = panTables[1][0]; // along +x, 300 thick
    AprEntry e{};
    e.aprType = 0;
    IntPoint pts[12];
    // Scale 1: w1 = 500, w2 = 600, w3 = 800, t = 300, m = 100.
    const struct {
        int16_t code;
        int32_t jambY[2];     // across the axis at points 2 and 3: the jamb band
        int32_t splayEndY[2]; // points 0 and 5: where the splays meet the faces
    } cases[] = {
        {0, {-50, 50}, {-150, 150}}, {1, {-150, -50}, {-150, 150}}, {2, {50, 150}, {-150, 150}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.code);
        e.aprEdge = c.code;
        AprSymbolPoints(1000, wall, e, {0, 0}, 1.0, pts);
        // Client y grows across the axis as the local y: the wall runs along +x.
        EXPECT_EQ(pts[2].y, c.jambY[0]);
        EXPECT_EQ(pts[3].y, c.jambY[1]);
        EXPECT_EQ(pts[0].y, c.splayEndY[0]);
        EXPECT_EQ(pts[5].y, c.splayEndY[1]);
        EXPECT_EQ(pts[2].x, 500);
        EXPECT_EQ(pts[9].x, 1500);
    }
    // The centred symbol reaches the splays' full width on both faces.
    e.aprEdge = 0;
    AprSymbolPoints(1000, wall, e, {0, 0}, 1.0, pts);
    EXPECT_EQ(pts[0].x, 200);
    EXPECT_EQ(pts[11].x, 1800);
}

} // namespace

namespace {

TEST(PlanDxfColours, FollowTheColourList) {
    // "Viola" to "Nero", as red, green, blue; out of range falls back to the first.
    const int rgb[16][3] = {{128, 0, 128}, {255, 0, 0},     {255, 255, 0},   {0, 255, 0},
                            {128, 128, 0}, {0, 128, 128},   {0, 128, 0},     {0, 255, 255},
                            {0, 0, 128},   {0, 0, 255},     {255, 0, 255},   {128, 128, 128},
                            {192, 192, 192}, {192, 192, 192}, {128, 0, 0},   {0, 0, 0}};
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(DxfBackgroundColour(i), Rgb(rgb[i][0], rgb[i][1], rgb[i][2]));
    }
    EXPECT_EQ(DxfBackgroundColour(16), DxfBackgroundColour(0));
}

TEST_F(PlanDrawing, DxfBackgroundWidensTheExtentsWhenShown) {
    Room();
    // Two lines in metres, placed with their lower left corner at the origin.
    dxfBackgroundSettings = DxfBackgroundSettings{};
    dxfBackgroundSettings.quadrant = 1;
    auto reader = LoadDxfBackground({{0, 0, 20, 0}, {20, 0, 20, 10}});
    ASSERT_TRUE(reader);
    dxfBackground = reader.get();
    const CanvasColour colour = DxfBackgroundColour(dxfBackgroundSettings.colour);
    for (bool shown : {true, false}) {
        SCOPED_TRACE(shown);
        drawOptTable[dkPlan].showElements[7] = shown;
        auto d = Screen();
        EXPECT_EQ(d->xMax, (shown ? 20000 : 6150) + 1200);
        EXPECT_EQ(d->yMax, (shown ? 10000 : 4150) + 1200);
        std::vector<IntPoint> ends;
        for (const CanvasOp& op : Rec(*d).Of("line"))
            if (op.penColour == colour) ends.push_back(op.points[1]);
        ASSERT_EQ(ends.size(), shown ? 2u : 0u);
        if (shown) {
            IntPoint far = d->WorldToDevice(20000, 10000);
            EXPECT_EQ(ends[1].x, far.x);
            EXPECT_EQ(ends[1].y, far.y);
        }
    }
    dxfBackground = nullptr;
}

} // namespace
