// The panel and wall elevations of small buildings, screen and print, on a recording canvas,
// and the lintel and opening outlines they share with the panel editor.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <ostream>

#include "analysis/Uncheck.h"
#include "drawings/U2dpannello.h"
#include "drawings/U2dparete.h"
#include "model/Ucatalog.h"
#include "model/Uliv.h"
#include "model/Unfiles.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/NoCommandWindows.h"

inline bool operator==(IntPoint a, IntPoint b) {
    return a.x == b.x && a.y == b.y;
}
inline std::ostream& operator<<(std::ostream& o, IntPoint p) {
    return o << "(" << p.x << ", " << p.y << ")";
}

namespace {

RecordingCanvas& Rec(cDisegno& d) {
    return dynamic_cast<RecordingCanvas&>(*d.Canvas());
}

bool HasText(const RecordingCanvas& c, const std::string& text) {
    auto t = c.Texts();
    return std::find(t.begin(), t.end(), text) != t.end();
}

const CanvasOp* FindText(const RecordingCanvas& c, const std::string& text) {
    for (const CanvasOp& o : c.ops)
        if (o.op == "text" && o.text == text) return &o;
    return nullptr;
}

AprRec ArchedType(int32_t width, int32_t rise) {
    AprRec t{};
    t.width = t.lintelSpan = width;
    t.height = 1200;
    t.lintelThickness = 200;
    t.lintelRise = rise;
    return t;
}

TEST(LintelOutline, FlatLintelIsSixPointsAboveTheOpening) {
    AprRec t = ArchedType(1000, 0);
    t.lintelSpan = 1400;
    int n = 0;
    auto pts = LintelOutline(0, 100, t, 0, n);
    ASSERT_EQ(pts.size(), 6u);
    EXPECT_EQ(n, 2);
    // The intrados spans the opening at its top (100 + 1200), the lintel its span.
    EXPECT_EQ(pts[0], (IntPoint{-500, 1300}));
    EXPECT_EQ(pts[1], (IntPoint{500, 1300}));
    EXPECT_EQ(pts[3], (IntPoint{700, 1500}));
    EXPECT_EQ(pts[4], (IntPoint{-700, 1500}));
    // On the screen the heights go downward, in pixels.
    auto px = LintelOutline(0, 100, t, 2.0, n);
    EXPECT_EQ(px[0], (IntPoint{-1000, 100 - 2400}));
    EXPECT_EQ(px[4], (IntPoint{-1400, 100 - 2400 - 400}));
    auto hole = OpeningOutline(t.width, t.height, 0, n, pts);
    ASSERT_EQ(hole.size(), 4u);
    EXPECT_EQ(hole[2], (IntPoint{500, 100}));
    EXPECT_EQ(hole[3], (IntPoint{-500, 100}));
}

TEST(LintelOutline, ArchWithRiseHalfTheChordIsASemicircle) {
    // Chord 1000 and rise 500: radius 1000^2 / 8 / 500 + 250 = 500, centre on the springing
    // line, start angle 0 and 180 / 5 + 1 = 37 intrados points.
    AprRec t = ArchedType(1000, 500);
    int n = 0;
    auto pts = LintelOutline(0, 0, t, 0, n);
    ASSERT_EQ(n, 37);
    EXPECT_EQ(pts[0], (IntPoint{-500, 1200}));
    EXPECT_EQ(pts[18], (IntPoint{0, 1700}));
    EXPECT_EQ(pts[36], (IntPoint{500, 1200}));
    // Every intrados point lies on the circle.
    for (int i = 0; i < n; ++i)
        EXPECT_NEAR(std::hypot(pts[i].x, pts[i].y - 1200.0), 500.0, 1.5) << i;
    // The lintel closes back on the first springing point.
    EXPECT_EQ(pts.back(), pts[0]);
    // The opening's top follows the arch between its jambs, then down to the sill.
    auto hole = OpeningOutline(t.width, t.height, 0, n, pts);
    ASSERT_GE(hole.size(), 4u);
    EXPECT_EQ(hole.front().x, -500);
    EXPECT_EQ(hole[hole.size() - 3].x, 500);
    EXPECT_EQ(hole[hole.size() - 1], (IntPoint{-500, 0}));
}

TEST(LintelOutline, UnevenSpanEndsExactlyOnTheLastAngle) {
    // A flat arch: the start angle is no multiple of 5 degrees, the middle step takes the rest.
    AprRec t = ArchedType(1000, 100);
    int n = 0;
    auto pts = LintelOutline(0, 0, t, 0, n);
    ASSERT_GT(n, 2);
    // Symmetric about the centre: the last point mirrors the first.
    EXPECT_NEAR(pts[n - 1].x, -pts[0].x, 1);
    EXPECT_NEAR(pts[n - 1].y, pts[0].y, 1);
    // Radius 1000^2 / 8 / 100 + 50 = 1300, springing 1200 below the centre: the angles run
    // from atan(2400 / 1000) = 67.3 degrees to 112.7 in 5-degree steps, 673..1127: 10 points.
    EXPECT_EQ(n, (1800 - 2 * 673) / 50 + 1);
}

class PanelDrawing : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        currentLiv = 1;
        currentPan = 1;
        drawOptTable[dkPanel].showTexts[0] = 1;
    }
    // A 6 m wall on level 1 from node 1 at the origin to node 2, with a window 1 m wide and
    // 1.2 m high at abscissa 1000, sill 900.
    static void Wall() {
        AddPlanNod(0, 0);
        AddPlanNod(6000, 0);
        AddPlanPan(1, 0, 1, pkWall, 300);
        DerivePlan();
        FlatLintelAprType(1000, 1200);
        AprEntry e{};
        e.centre = 1000;
        e.sill = 900;
        ASSERT_TRUE(AddAprToPan(-1, 1, &e, 1)) << statusText;
    }
    static std::unique_ptr<cDisPan> Screen() { return std::make_unique<cDisPan>(400, 600); }
    // The white polygon of the opening.
    static const CanvasOp* Hole(const RecordingCanvas& c) {
        for (const CanvasOp& o : c.ops)
            if (o.op == "polygon" && o.brushColour == clWhite && o.points.size() == 4) return &o;
        return nullptr;
    }
    RecordingBitmaps bitmaps;
};

TEST_F(PanelDrawing, LevelWithoutPanelsDrawsOnlyTheGrid) {
    auto d = Screen();
    EXPECT_EQ(d->xMin, -2000);
    EXPECT_EQ(d->xMax, 2000);
    EXPECT_EQ(d->yMin, -1000);
    EXPECT_EQ(d->yMax, 1000);
    EXPECT_FALSE(d->Draw());
    for (const CanvasOp& o : Rec(*d).ops)
        EXPECT_EQ(o.op, "pixel");
}

TEST_F(PanelDrawing, WallWithItsOpeningTitleAndSection) {
    Wall();
    mirroredView = 0;
    auto d = Screen();
    ASSERT_TRUE(d->Draw());
    const RecordingCanvas& c = Rec(*d);
    EXPECT_TRUE(HasText(c, LoadStr(30150) + "1" + LoadStr(30153) + "1"));
    // The panel's 6 m lie inside the extents, and so does its section to the right.
    EXPECT_LT(d->xMin, -3000);
    EXPECT_GT(d->xMax, 3000);
    EXPECT_GT(d->sectionAbscissa, 3000);
    EXPECT_LT(d->sectionAbscissa, d->xMax);
    // Seen from the front the abscissas are mirrored: the opening's centre is at -1000 and its
    // sill 900 above the level base, half the storey height below the drawing's origin.
    const CanvasOp* hole = Hole(c);
    ASSERT_NE(hole, nullptr);
    const int32_t sill = 900 - livTable[1].height / 2;
    EXPECT_EQ(hole->points[3], d->WorldToDevice(-1500, sill));
    EXPECT_EQ(hole->points[2], d->WorldToDevice(-500, sill));
    // The cross-section's label: both end nodes, and the layers and core in centimetres.
    EXPECT_TRUE(HasText(c, "1-2"));
    EXPECT_TRUE(HasText(c, " s: 0/30/0"));
    // The chain along the top: 1.5 m of wall, the 1 m opening, 3.5 m of wall; the level marks
    // of the storey's base and top.
    for (const char* t : {"1.50", "1.00", "3.50", "0.00", "3.00", "0.90"})
        EXPECT_TRUE(HasText(c, t)) << t;
}

TEST_F(PanelDrawing, BackViewMirrorsAbscissasAndSwapsTheEndNodes) {
    Wall();
    struct Case {
        int mirrored;
        int32_t holeLeft;
        const char* leftNode;
    } cases[] = {{0, -1500, "2"}, {1, 500, "1"}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.mirrored);
        mirroredView = k.mirrored;
        auto d = Screen();
        const RecordingCanvas& c = Rec(*d);
        const CanvasOp* hole = Hole(c);
        ASSERT_NE(hole, nullptr);
        EXPECT_EQ(hole->points[3].x, d->WorldToDevice(k.holeLeft, 0).x);
        const CanvasOp* one = FindText(c, "1");
        const CanvasOp* two = FindText(c, "2");
        ASSERT_TRUE(one && two);
        const bool oneLeft = one->points[0].x < two->points[0].x;
        EXPECT_EQ(oneLeft, std::string(k.leftNode) == "1");
    }
    mirroredView = 1;
}

TEST_F(PanelDrawing, PaperAlwaysShowsTheTitleAndTheScale) {
    Wall();
    drawOptTable[dkPanel].showTexts[0] = 0;
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPan d(h, w, corner, 50, 10, false);
    EXPECT_EQ(w, static_cast<int>((d.xMax - d.xMin) * 0.2));
    EXPECT_EQ(h, static_cast<int>((d.yMax - d.yMin) * 0.2));
    RecordingCanvas page(w, h);
    ASSERT_TRUE(d.DrawOn(&page, nullptr, -corner.x, -corner.y));
    EXPECT_TRUE(HasText(page, LoadStr(30150) + "1" + LoadStr(30153) + "1"));
    EXPECT_TRUE(HasText(page, LoadStr(30152) + "50"));
}

TEST_F(PanelDrawing, FoundationStripShowsItsFootingAndLeanConcrete) {
    AddPlanNod(0, 0);
    AddPlanNod(5000, 0);
    currentLiv = 0;
    AddPlanPan(0, 0, 1, pkFoundation, 400);
    DerivePlan();
    FndRec& f = fndTable[0];
    f.leanHeight = 100;
    f.leftFlangeBase = f.rightFlangeBase = 200;
    f.leftFlangeHeight = f.rightFlangeHeight = 300;
    auto d = Screen();
    const RecordingCanvas& c = Rec(*d);
    EXPECT_TRUE(HasText(c, LoadStr(30151) + "1" + LoadStr(30153) + "0"));
    // Lean concrete in silver under the elevation and the section, the footing in its masonry.
    int silver = 0, footing = 0;
    for (const CanvasOp& o : c.Of("polygon")) {
        silver += o.brushColour == clSilver;
        footing += o.brushColour == FndMurColor(f);
    }
    EXPECT_EQ(silver, 2);
    EXPECT_GE(footing, 3);
    EXPECT_TRUE(HasText(c, " s: 20/" + std::to_string(panTables[0][0].totalThick / 10) + "/20"));
}

} // namespace

namespace {

class WallDrawing : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        PlanLevels(3);
        currentPar = 1;
        mirroredView = 1;
        for (int i = 0; i < 4; ++i)
            drawOptTable[dkWall].showTexts[static_cast<size_t>(i)] = 1;
        for (int i = 0; i < 4; ++i)
            drawOptTable[dkWall].showElements[static_cast<size_t>(i)] = 1;
    }
    void TearDown() override {
        DeleteCheckMessages();
        mirroredView = 1;
        NewModelTest::TearDown();
    }
    // A 7 m wall along x: nodes 1, 2, 3 at 0, 4 m and 7 m; foundation strips under both panels,
    // walls on levels 1 and 2, a window in the first wall of level 1.
    static void Build() {
        StraightWall(2);
        FlatLintelAprType(1000, 1200);
        AprEntry e{};
        e.sill = 900;
        ASSERT_TRUE(AddAprToPan(-1, 1, &e, 1)) << statusText;
        ASSERT_TRUE(BuildWallModel());
        ASSERT_EQ(WallCount(), 1);
    }
    static std::unique_ptr<cDisPar> Screen() { return std::make_unique<cDisPar>(400, 600); }
    RecordingBitmaps bitmaps;
};

TEST_F(WallDrawing, NoWallModelDrawsNothing) {
    AddPlanNod(0, 0);
    auto d = Screen();
    EXPECT_FALSE(d->Draw());
    for (const CanvasOp& o : Rec(*d).ops)
        EXPECT_EQ(o.op, "pixel");
}

TEST_F(WallDrawing, WallOverAllLevelsWithNodesDimensionsAndSection) {
    Build();
    auto d = Screen();
    const RecordingCanvas& c = Rec(*d);
    EXPECT_EQ(WallLength(1), 7000);
    EXPECT_EQ(d->halfLength, 3500);
    EXPECT_TRUE(HasText(c, LoadStr(30161) + "1"));
    // Every node is numbered once although it stands on three levels, at the bottom.
    for (const char* n : {"1", "2", "3"}) {
        int count = 0;
        for (const CanvasOp& o : c.Of("text"))
            count += o.text == n && o.textColour == clBlue;
        EXPECT_EQ(count, 1) << n;
    }
    // The wall's length and its total height, foundation included.
    EXPECT_TRUE(HasText(c, "7.00"));
    char height[16];
    std::snprintf(height, sizeof height, "%.2f",
                  (livTable[2].elevation + fndTable[0].height + fndTable[0].raise) / 1000.0);
    EXPECT_TRUE(HasText(c, height));
    // The extents hold the wall and its foundation, and the section to the right.
    EXPECT_LE(d->xMin, -3500);
    EXPECT_GE(d->yMax, livTable[2].elevation);
    EXPECT_LT(d->yMin, -fndTable[0].height);
    int32_t x0 = 0, lo = 0, hi = 0;
    d->CrossSectionExtent(x0, lo, hi);
    EXPECT_GT(x0, 3500);
    EXPECT_LT(x0 + hi, d->xMax);
    // A section box on each level, at the wall's start.
    for (int l = 0; l < 3; ++l)
        EXPECT_EQ(d->sectionBoxes[static_cast<size_t>(l)].panelNo, 1) << l;
    EXPECT_TRUE(HasText(c, "s: 0/30/0"));
    EXPECT_TRUE(HasText(c, LoadStr(30162)));
}

TEST_F(WallDrawing, SectionBeyondTheFirstTenthOfAMetreShowsItsDistance) {
    Build();
    struct Case {
        int32_t abscissa;
        bool distance;
    } cases[] = {{100, false}, {101, true}, {2500, true}};
    for (const Case& k : cases) {
        SCOPED_TRACE(k.abscissa);
        int h = 0, w = 0;
        IntPoint corner{};
        cDisPar d(h, w, corner, 100, 10, false, k.abscissa);
        RecordingCanvas page(w, h);
        ASSERT_TRUE(d.DrawOn(&page, nullptr, -corner.x, -corner.y));
        char text[16];
        std::snprintf(text, sizeof text, "%.2f", k.abscissa / 1000.0);
        EXPECT_EQ(HasText(page, text), k.distance);
        // On paper the title is always there, with the scale.
        EXPECT_TRUE(HasText(page, LoadStr(30161) + "1"));
        EXPECT_TRUE(HasText(page, LoadStr(30152) + "100"));
    }
}

TEST_F(WallDrawing, ViewSideDecidesWhereTheWallStarts) {
    Build();
    for (int mirrored : {1, 0}) {
        SCOPED_TRACE(mirrored);
        mirroredView = mirrored;
        auto d = Screen();
        const CanvasOp* first = nullptr;
        const CanvasOp* last = nullptr;
        const std::vector<CanvasOp> texts = Rec(*d).Of("text");
        for (const CanvasOp& o : texts) {
            if (o.textColour != clBlue) continue;
            if (o.text == "1") first = &o;
            if (o.text == "3") last = &o;
        }
        ASSERT_TRUE(first && last);
        EXPECT_EQ(first->points[0].x < last->points[0].x, mirrored == 1);
        // A click on the middle of the second storey's first panel picks it.
        const int32_t x = mirrored ? -1500 : 1500;
        WallPick hit;
        ASSERT_TRUE(d->PickPanelAt({x, livTable[2].elevation - 1500}, hit));
        EXPECT_EQ(hit.level, 2);
        EXPECT_EQ(hit.panel, 1);
        EXPECT_GE(hit.stretch, 1);
        EXPECT_FALSE(d->PickPanelAt({x, livTable[2].elevation + 1500}, hit));
    }
}

TEST_F(WallDrawing, DxfPutsLinesFillsAndTextsOnTheirLayers) {
    Build();
    currentLiv = 1;
    currentPan = 1;
    auto dir = std::filesystem::temp_directory_path() / "vak_elev_dxf_test";
    std::filesystem::create_directories(dir);
    for (DrawKind kind : {dkPanel, dkWall}) {
        SCOPED_TRACE(kind);
        int h = 0, w = 0;
        IntPoint corner{};
        std::unique_ptr<cDisegno> d;
        if (kind == dkPanel)
            d = std::make_unique<cDisPan>(h, w, corner, 100, 10, false);
        else
            d = std::make_unique<cDisPar>(h, w, corner, 100, 10, false, 0);
        RecordingCanvas page(2000, 2000);
        const std::string path = (dir / "elev.dxf").string();
        {
            cDxfWriter writer(dir.string(), "elev", {-5000, -5000, 0}, {15000, 10000, 0});
            ASSERT_TRUE(writer.Open(path, kind));
            EXPECT_TRUE(d->DrawOn(&page, &writer, 0, 0));
            ASSERT_TRUE(writer.Close());
        }
        EXPECT_TRUE(page.ops.empty());
        auto layer = [kind](int i) {
            return std::string(dxfLayerTable[kind][static_cast<size_t>(i)].name);
        };
        // Texts on layer 2, the title among them without the printed sheet's scale line.
        auto texts = DxfEntities(path, "MTEXT");
        ASSERT_FALSE(texts.empty());
        bool title = false;
        for (auto& t : texts) {
            EXPECT_EQ(t["8"], layer(2));
            EXPECT_EQ(t["1"].find(LoadStr(30152)), std::string::npos);
            title |= t["1"].find(LoadStr(kind == dkPanel ? 30150 : 30161)) != std::string::npos;
        }
        EXPECT_TRUE(title);
        // The filled bodies go to the fill layer 1.
        int fills = 0;
        for (auto& hatch : DxfEntities(path, "HATCH"))
            fills += hatch["8"] == layer(1);
        EXPECT_GT(fills, 0);
    }
    std::filesystem::remove_all(dir);
}

// The analysis command without its summary windows.
// Every point drawn lies on the page the print constructor asked for, with the lower-left corner
// of the extents at the page's lower-left corner.
void ExpectOnPage(const RecordingCanvas& page, int w, int h) {
    for (const CanvasOp& o : page.ops)
        for (IntPoint p : o.points) {
            EXPECT_TRUE(p.x >= -2 && p.x <= w + 2 && p.y >= -2 && p.y <= h + 2)
                << o.op << " " << o.text << " at " << p << " on " << w << "x" << h;
        }
}

TEST(ElevationsOfTheExample, EveryPanelAndWallStaysOnItsPageAndPicksItsChecks) {
    ScriptedHost host;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    ASSERT_GT(WallCount(), 0);
    RecordingBitmaps bitmaps;
    for (int mirrored : {0, 1}) {
        mirroredView = mirrored;
        for (int l = 0; l < modelCounts.livCount; ++l)
            for (int k = 1; k <= panTables[static_cast<size_t>(l)].count(); ++k) {
                SCOPED_TRACE(testing::Message() << "level " << l << " panel " << k);
                currentLiv = l;
                currentPan = k;
                int h = 0, w = 0;
                IntPoint corner{};
                cDisPan d(h, w, corner, 100, 10, false);
                RecordingCanvas page(w, h);
                ASSERT_TRUE(d.DrawOn(&page, nullptr, -corner.x, h - corner.y));
                ExpectOnPage(page, w, h);
            }
        currentLiv = 1;
        int checks = 0;
        for (int wall = 1; wall <= WallCount(); ++wall) {
            SCOPED_TRACE(testing::Message() << "wall " << wall);
            currentPar = wall;
            int h = 0, w = 0;
            IntPoint corner{};
            cDisPar d(h, w, corner, 100, 10, false, WallLength(wall) / 3);
            RecordingCanvas page(w, h);
            ASSERT_TRUE(d.DrawOn(&page, nullptr, -corner.x, h - corner.y));
            ExpectOnPage(page, w, h);
            // The middle of every storey of the wall names its check once analysed.
            for (int l = 1; l < modelCounts.livCount; ++l) {
                WallPick hit;
                const int32_t y = livTable[static_cast<size_t>(l)].elevation -
                                  livTable[static_cast<size_t>(l)].height / 2;
                if (d.PickPanelAt({0, y}, hit) && hit.elementCheck > 0) ++checks;
            }
        }
        EXPECT_GT(checks, 0);
    }
    mirroredView = 1;
    FreeModel();
}

} // namespace
