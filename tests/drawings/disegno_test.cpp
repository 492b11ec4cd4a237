// The drawing base: fitting, transforms both ways, zoom limits, snapping, text placement and the
// primitives on a recording canvas and in a DXF file.
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>

#include "drawings/Undisegno.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PointNumber.h"

namespace {

// A drawing of fixed extents whose Draw runs what the test gives it.
class cBoxDrawing : public cDisegno {
public:
    // Screen drawing: Layout sets the extents from the two corners, then Fit(2) sets scale and
    // origin for them.
    cBoxDrawing(int clientHeight, int clientWidth, IntPoint lo, IntPoint hi)
        : cDisegno(clientHeight, clientWidth, dkPlan), m_lo(lo), m_hi(hi) {
        Layout();
        Fit(2);
    }
    // Print drawing at 1:denominator with pxPerMm device pixels per paper millimetre; y is flipped
    // by hand so world y grows upwards as on screen, and the extents run from the origin to hi.
    cBoxDrawing(double denominator, double pxPerMm, IntPoint hi = {1000, 1000})
        : cDisegno(denominator, pxPerMm, dkPlan), m_lo{0, 0}, m_hi(hi) {
        scaleY = -scaleX;
        // Called here, once m_lo and m_hi are set; a virtual call made while cDisegno is still
        // being constructed would not reach this override.
        Layout();
    }
    void Layout() override {
        xMin = m_lo.x;
        yMin = m_lo.y;
        xMax = m_hi.x;
        yMax = m_hi.y;
        UpdateSizes();
    }
    // An empty draw emits nothing but still reports success.
    bool Draw() override {
        if (draw) draw(*this);
        return true;
    }
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override {
        return DrawOnTarget(target, writer, x, y);
    }
    // A dynamic_cast on a reference throws std::bad_cast when the canvas is not a RecordingCanvas.
    RecordingCanvas& Rec() { return dynamic_cast<RecordingCanvas&>(*Canvas()); }
    // Set by each test before DrawOn; lambdas that capture loop variables by reference are run
    // only within that iteration.
    std::function<void(cBoxDrawing&)> draw;

private:
    IntPoint m_lo, m_hi;
};

class DrawingBase : public NewModelTest {
protected:
    // Constructed after the NewModelTest base, so every drawing made in a test body gets recording
    // canvases; destroyed before the base.
    RecordingBitmaps bitmaps;
};

TEST_F(DrawingBase, FitCentresTheExtentsInTheClientArea) {
    // 10 m by 10 m in 600 x 400 pixels: min(600, 400) / 10000 * 5/6 pixels per millimetre.
    cBoxDrawing d(400, 600, {0, 0}, {10000, 10000});
    // 400 / 10000 x 5/6 = 0.0333..., the 400 pixel height being the smaller side of the client
    // area.
    EXPECT_NEAR(d.scaleX, 0.0333333, 1e-6);
    EXPECT_DOUBLE_EQ(d.scaleY, -d.scaleX);
    EXPECT_EQ(d.marginOrigin.x, 200);
    EXPECT_EQ(d.marginOrigin.y, 200);
    // The centre of the extents lands in the middle of the 600 x 400 client area.
    IntPoint c = d.WorldToClient(5000, 5000);
    EXPECT_NEAR(c.x, 300, 1);
    EXPECT_NEAR(c.y, 200, 1);
    // World y grows upwards on the screen.
    EXPECT_LT(d.WorldToClient(5000, 9000).y, c.y);
    // Line widths keep their pixel size whatever the scale.
    EXPECT_NEAR(d.lineFactor * d.scaleX, cDisegno::kScreenPxPerMm * 0.1, 1e-12);
    // A fit resets the zoom accumulator to 1.
    EXPECT_DOUBLE_EQ(d.zoomAccumulator, 1.0);
}

TEST_F(DrawingBase, WorldAndClientTransformsInvertEachOther) {
    cBoxDrawing d(400, 600, {-3000, -2000}, {9000, 7000});
    // One client pixel spans 1/scaleX world millimetres, so a round trip through integer pixels
    // may miss by that much, plus one for rounding.
    const double mmPerPixel = 1 / d.scaleX;
    for (IntPoint p : {IntPoint{0, 0}, IntPoint{-3000, 7000}, IntPoint{9000, -2000},
                       IntPoint{1234, 5678}, IntPoint{-2999, -1}}) {
        SCOPED_TRACE(testing::Message() << p.x << "," << p.y);
        IntPoint c = d.WorldToClient(p);
        IntPoint back = d.ClientToWorld(c.x, c.y);
        EXPECT_NEAR(back.x, p.x, mmPerPixel + 1);
        EXPECT_NEAR(back.y, p.y, mmPerPixel + 1);
    }
    // Corners of the client area and an inner point; going back from integer world coordinates
    // lands within one pixel.
    for (IntPoint c : {IntPoint{0, 0}, IntPoint{599, 399}, IntPoint{17, 311}}) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        IntPoint w = d.ClientToWorld(c.x, c.y);
        IntPoint again = d.WorldToClient(w);
        EXPECT_NEAR(again.x, c.x, 1);
        EXPECT_NEAR(again.y, c.y, 1);
    }
}

TEST_F(DrawingBase, PrintScaleFollowsThePaperScale) {
    // 1:200 at 10 pixels per millimetre: 0.05 pixels per world millimetre; texts and lines in
    // tenths of a millimetre on paper are 20 world millimetres each.
    cBoxDrawing d(200, 10);
    EXPECT_DOUBLE_EQ(d.scaleX, 0.05);
    EXPECT_DOUBLE_EQ(d.textFactor, 20);
    EXPECT_DOUBLE_EQ(d.lineFactor, 20);
    EXPECT_EQ(d.textHeights[0], drawOptTable[dkPlan].textHeights[0] * 20);
    // The device origin is added after the scaled values are truncated.
    d.origin = {50, 60};
    IntPoint p = d.WorldToDevice(1234, 567);
    EXPECT_EQ(p.x, 61 + 50);  // 61.7 truncated
    EXPECT_EQ(p.y, -28 + 60); // -28.35 truncated toward zero
}

TEST_F(DrawingBase, WheelZoomInStopsAtAHundredButZoomOutNeverDoes) {
    cBoxDrawing d(400, 600, {0, 0}, {10000, 10000});
    d.zoomAnchorClient = {100, 100};
    // The anchor's world point must be the one under its client pixel, or the check that it stays
    // there would be meaningless.
    d.zoomAnchorWorld = d.ClientToWorld(100, 100);
    int carried = 0;
    for (int i = 0; i < 200; ++i) {
        double before = d.scaleX;
        d.ZoomIn(1.05);
        // Counts only the steps that changed the scale; once the accumulator reaches 100, ZoomIn
        // leaves the scale alone.
        if (d.scaleX != before) ++carried;
    }
    // 1.05^95 = 103.0 reaches 100; 1.05^94 = 98.1 does not.
    EXPECT_EQ(carried, 95);
    EXPECT_NEAR(d.zoomAccumulator, std::pow(1.05, 95), 1e-6);
    // The anchor stays under its pixel.
    IntPoint c = d.WorldToClient(d.zoomAnchorWorld);
    EXPECT_NEAR(c.x, 100, 1);
    EXPECT_NEAR(c.y, 100, 1);

    for (int i = 0; i < 300; ++i) {
        double before = d.scaleX;
        d.ZoomOut(1.05);
        // ASSERT stops at the first step that fails to shrink the scale instead of reporting up to
        // 300 failures.
        ASSERT_LT(d.scaleX, before) << "step " << i;
    }

    // After a zoom window, zoom-in has no limit until the next fit.
    d.ZoomToWorldRect({1000, 1000}, {3000, 2000});
    // A zoom window sets the accumulator to 0, which lifts the zoom-in limit.
    EXPECT_EQ(d.zoomAccumulator, 0);
    double before = d.scaleX;
    for (int i = 0; i < 150; ++i)
        d.ZoomIn(1.05);
    // 1.05^150 is about 1507; the tolerance is a thousandth of that ratio.
    EXPECT_NEAR(d.scaleX / before, std::pow(1.05, 150), 1e-3 * std::pow(1.05, 150));
    d.Fit(2);
    EXPECT_EQ(d.zoomAccumulator, 1.0);
}

TEST_F(DrawingBase, ZoomWindowsFillTheClientArea) {
    cBoxDrawing d(400, 600, {0, 0}, {10000, 10000});
    // In: a 4000 x 2000 box becomes min(600/4000, 400/2000) pixels per millimetre, centred.
    d.ZoomToWorldRect({1000, 3000}, {5000, 1000});
    EXPECT_DOUBLE_EQ(d.scaleX, 0.15);
    EXPECT_DOUBLE_EQ(d.scaleY, -0.15);
    // The box centre (3000, 2000) goes to the client centre (300, 200).
    IntPoint c = d.WorldToClient(3000, 2000);
    EXPECT_NEAR(c.x, 300, 1);
    EXPECT_NEAR(c.y, 200, 1);
    // Out: a 150 x 50 pixel box shrinks the scale by min(600/150, 400/50) = 4 and its centre
    // moves to the middle.
    double s = d.scaleX;
    // World point under the client box centre, ((100+250)/2, (100+150)/2), taken before the zoom
    // moves it.
    IntPoint mid = d.ClientToWorld(175, 125);
    d.ZoomOutToClientRect({100, 100}, {250, 150});
    EXPECT_DOUBLE_EQ(d.scaleX, s / 4);
    IntPoint m = d.WorldToClient(mid);
    EXPECT_NEAR(m.x, 300, 2);
    EXPECT_NEAR(m.y, 200, 2);
}

TEST_F(DrawingBase, SnapToGridRoundsHalvesAwayFromZero) {
    cBoxDrawing d(400, 600, {0, 0}, {10000, 10000});
    // Writes the shared option table for the plan kind, where SnapToGrid reads its step and
    // switch.
    drawOptTable[dkPlan].snapStep = 100;
    drawOptTable[dkPlan].snapOn = 1;
    const struct {
        int32_t in, out;
    } cases[] = {{149, 100}, {150, 200}, {-150, -200}, {-149, -100},
                 {0, 0},     {51, 100},  {-50, -100},  {12349, 12300}};
    // Each value goes to the nearest multiple of 100, and exact halves go away from zero: 150 to
    // 200, -150 to -200, -50 to -100.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.in);
        IntPoint p{c.in, c.in};
        d.SnapToGrid(p);
        EXPECT_EQ(p.x, c.out);
        EXPECT_EQ(p.y, c.out);
    }
    // With snapping off the point is left as it is, off-grid values included.
    drawOptTable[dkPlan].snapOn = 0;
    IntPoint p{149, -151};
    d.SnapToGrid(p);
    EXPECT_EQ(p.x, 149);
    EXPECT_EQ(p.y, -151);
}

TEST_F(DrawingBase, DirectionAngleInTenthsOfADegree) {
    const struct {
        double dy, dx;
        int angle;
    } cases[] = {{0, 0, 0}, {1, 0, 900}, {0, -1, 1800},  {-1, 0, 2700},
                 {0, 1, 0}, {1, 1, 450}, {-1, -1, 2250}, {-1, 1, 3150}};
    // Arguments come as dy then dx; results run counter-clockwise from +x within 0..3599, so
    // straight down is 2700 rather than -900, and a zero vector gives 0.
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dy << "," << c.dx);
        EXPECT_EQ(cDisegno::DirectionAngle(c.dy, c.dx), c.angle);
    }
}

TEST_F(DrawingBase, TextAlignmentPlacesTheTextAroundItsPoint) {
    // 1:100 at 1 pixel per millimetre: 0.01 pixels per world millimetre; a text 2000 high is
    // 20 pixels high and each of its characters 20 pixels (2000 world) wide.
    cBoxDrawing d(100, 1);
    RecordingCanvas target(1000, 1000);
    const struct {
        int angle, alignment;
        // Centre-bottom moves x back half of 8000, to 6000, and the top up one height, to 22000;
        // at 900 the text runs upwards, so right-top starts 8000 below the point and left-bottom
        // one height to its left.
        IntPoint anchor; // world top-left corner of the text "abcd" (8000 wide)
    } cases[] = {
        {0, taLeft + taTop, {10000, 20000}},      {0, taCenter + taBottom, {6000, 22000}},
        {0, taRight + taBaseline, {2000, 22000}}, {900, taRight + taTop, {10000, 12000}},
        {900, taLeft + taBottom, {8000, 20000}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.angle << " " << c.alignment);
        // The target is shared by all cases, so earlier ops are dropped first.
        target.ops.clear();
        d.draw = [&](cBoxDrawing& self) {
            self.DrawText({10000, 20000}, c.angle, clRed, 2000, c.alignment, "abcd");
        };
        d.DrawOn(&target, nullptr, 0, 0);
        auto texts = target.Of("text");
        ASSERT_EQ(texts.size(), 1u);
        // At scale 0.01 with scaleY negative, device x is world x / 100 and device y is minus
        // world y / 100.
        EXPECT_EQ(texts[0].points[0].x, c.anchor.x / 100);
        EXPECT_EQ(texts[0].points[0].y, -c.anchor.y / 100);
        // 2000 world units x 0.01 = 20 pixels.
        EXPECT_EQ(texts[0].fontHeight, 20);
        EXPECT_EQ(texts[0].fontAngle, c.angle);
        EXPECT_EQ(texts[0].textColour, clRed);
    }
}

TEST_F(DrawingBase, DxfTextIsShorterAndSitsAFifthOfItsHeightLower) {
    // Height 250: the MTEXT height is 250 * 6 / 10 = 150, the insertion 0.2 * 250 = 50 lower
    // than the canvas text's corner, in unscaled world units shifted by the page origin.
    cBoxDrawing d(100, 1);
    RecordingCanvas target(1000, 1000);
    auto dir = std::filesystem::temp_directory_path() / "vak_drawing_dxf_test";
    std::filesystem::create_directories(dir);
    const std::string path = (dir / "text.dxf").string();
    {
        // The writer lives in this block so Close runs and the file is complete before it is read.
        cDxfWriter writer(dir.string(), "text", {0, 0, 0}, {1000, 1000, 0});
        ASSERT_TRUE(writer.Open(path, dkPlan));
        d.draw = [](cBoxDrawing& self) {
            self.DrawText({1000, 2000}, 0, clBlue, 250, taLeft + taTop, "quota");
        };
        // The offset is added in the DXF: x = 1000 + 10, y = 2000 + 20 - 50.
        d.DrawOn(&target, &writer, 10, 20);
        ASSERT_TRUE(writer.Close());
    }
    EXPECT_EQ(d.outputMode, omDxf);
    auto mtext = DxfEntities(path, "MTEXT").at(0);
    EXPECT_DOUBLE_EQ(PointNumber(mtext["40"]), 150);
    EXPECT_DOUBLE_EQ(PointNumber(mtext["10"]), 1010);
    EXPECT_DOUBLE_EQ(PointNumber(mtext["20"]), 2020 - 50);
    EXPECT_EQ(mtext["1"], "quota");
    // With a writer the text goes only to the DXF, none to the canvas.
    EXPECT_TRUE(target.Of("text").empty());
    // Removes the temporary folder and the file written into it.
    std::filesystem::remove_all(dir);
}

TEST_F(DrawingBase, PrimitivesOnTheCanvas) {
    cBoxDrawing d(100, 1);
    RecordingCanvas target(1000, 1000);
    const IntPoint tri[3] = {{0, 0}, {1000, 0}, {0, 1000}};
    // Outlined shapes come out as closed polylines with the first point repeated: three corners
    // give 4 points, a rectangle 5; filled ones give one polygon or one two-corner rectangle.
    const struct {
        const char* name;
        bool fill;
        std::function<void(cBoxDrawing&)> draw;
        std::vector<std::pair<std::string, size_t>> expected; // operation, number of points
    } cases[] = {
        {"polygon of no points", true, [&](cBoxDrawing& s) { s.DrawPolygon(tri, 0); }, {}},
        {"filled polygon", true, [&](cBoxDrawing& s) { s.DrawPolygon(tri, 3); }, {{"polygon", 3}}},
        {"outlined polygon",
         false,
         [&](cBoxDrawing& s) { s.DrawPolygon(tri, 3); },
         {{"polyline", 4}}},
        {"outlined rectangle",
         false,
         [](cBoxDrawing& s) {
             s.DrawRectangle({0, 0}, {100, 200});
         },
         {{"polyline", 5}}},
        {"filled rectangle",
         true,
         [](cBoxDrawing& s) {
             s.DrawRectangle({0, 0}, {100, 200});
         },
         {{"rectangle", 2}}},
        {"circle never filled",
         true,
         [](cBoxDrawing& s) {
             // Circles are recorded as outlines even with fillShapes on.
             s.DrawCircle({0, 0}, 500);
         },
         {{"outline", 2}}},
        {"short arrow has no heads",
         true,
         [](cBoxDrawing& s) {
             // At 2900 long only the shaft is drawn; at 3100 the shaft comes with six more lines
             // for heads and bars.
             s.DrawArrow({0, 0}, {2900, 0}, 1000, true, true, false);
         },
         {{"line", 2}}},
        {"arrow with heads and bars",
         true,
         [](cBoxDrawing& s) {
             s.DrawArrow({0, 0}, {3100, 0}, 1000, true, true, true);
         },
         {{"line", 2},
          {"line", 2},
          {"line", 2},
          {"line", 2},
          {"line", 2},
          {"line", 2},
          {"line", 2}}},
        {"dimension of coincident points",
         true,
         [](cBoxDrawing& s) {
             // Coincident end points draw nothing at all.
             s.DrawDimension({5, 5}, {5, 5}, clRed, clBlue, taCenter, 100, 0);
         },
         {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        target.ops.clear();
        // The drawing is reused, so the fill setting is restated for each case.
        d.fillShapes = c.fill;
        d.draw = c.draw;
        d.DrawOn(&target, nullptr, 0, 0);
        // Count and order must match exactly, so any extra op fails the case.
        ASSERT_EQ(target.ops.size(), c.expected.size());
        for (size_t i = 0; i < c.expected.size(); ++i) {
            EXPECT_EQ(target.ops[i].op, c.expected[i].first);
            EXPECT_EQ(target.ops[i].points.size(), c.expected[i].second);
        }
    }
}

TEST_F(DrawingBase, DimensionShowsItsLengthInMetresAlongTheLine) {
    cBoxDrawing d(100, 1);
    RecordingCanvas target(1000, 1000);
    d.fillShapes = true;
    d.draw = [](cBoxDrawing& s) {
        // From y 1000 to 6250 is 5250 millimetres, shown as 5.25 metres; the line runs upwards, so
        // its text stands at 900.
        s.DrawDimension({0, 1000}, {0, 6250}, clRed, clBlue, taCenter + taBottom, 200, 100);
    };
    d.DrawOn(&target, nullptr, 0, 0);
    auto texts = target.Of("text");
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0].text, "5.25");
    EXPECT_EQ(texts[0].fontAngle, 900);
    EXPECT_EQ(texts[0].textColour, clRed);
    // The line, moved 100 to the left of its direction (upwards: towards -x), and two strokes.
    auto lines = target.Of("line");
    ASSERT_EQ(lines.size(), 3u);
    // 100 world units towards -x is -1 pixel at scale 0.01.
    EXPECT_EQ(lines[0].points[0].x, -1);
    EXPECT_EQ(lines[0].penColour, clBlue);
    // The two arrow heads are filled polygons in the line colour.
    auto heads = target.Of("polygon");
    ASSERT_EQ(heads.size(), 2u);
    EXPECT_EQ(heads[0].brushColour, clBlue);
}

TEST_F(DrawingBase, HelpGridIsSkippedWhenTooDenseOrTooFine) {
    // 10 m square at 1:100 and 1 pixel per millimetre: 100 x 100 pixels; a 1 m step is 10
    // pixels (10 x 10 dots), a 0.5 m step only 5 (none), a 2 m step 20 (5 x 5).
    cBoxDrawing d(100, 1, {10000, 10000});
    RecordingCanvas target(1000, 1000);
    const struct {
        int step;
        size_t dots;
    } cases[] = {{1000, 100}, {500, 0}, {2000, 25}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.step);
        target.ops.clear();
        // c is captured by reference, and the lambda runs only within this iteration.
        d.draw = [&](cBoxDrawing& s) { s.DrawGrid(c.step); };
        d.DrawOn(&target, nullptr, 0, 0);
        EXPECT_EQ(target.Of("pixel").size(), c.dots);
    }
    // More than 1000 dots along a row: none at all.
    cBoxDrawing wide(400, 600, {0, 0}, {100000, 100});
    // The scales are set directly, replacing those the fit gave.
    wide.scaleX = 1;
    wide.scaleY = -1;
    RecordingCanvas t2(10, 10);
    wide.draw = [](cBoxDrawing& s) { s.DrawGrid(10); };
    wide.DrawOn(&t2, nullptr, 0, 0);
    EXPECT_TRUE(t2.Of("pixel").empty());
}

} // namespace
