// Drawing sheets: page metrics from the drawing page setup, the layout of items on pages in
// rows and columns, centring, the 3D image item, frames, current items and the DXF output of a
// sheet holding the plan.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "drawings/U2dpianta.h"
#include "drawings/Undisegno.h"
#include "drawings/Unsheet.h"
#include "model/Ucheck.h"
#include "model/Uerib.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "output/Uoutput.h"
#include "shell/Unflux.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/drawings/RecordingCanvas.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

// A print drawing of a given pixel size that remembers the level current while it is drawn.
class cSizedDrawing : public cDisegno {
public:
    // Passes the fixed arguments 100 and 10 to cDisegno and keeps the pixel size that Layout turns
    // into extents. The y scale is given the opposite sign of the x scale before the extents are
    // computed.
    cSizedDrawing(DrawKind kind, int w, int h) : cDisegno(100, 10, kind), m_w(w), m_h(h) {
        scaleY = -scaleX;
        Layout();
    }
    // Makes the world extents span exactly m_w x m_h device pixels at the current scale. With
    // scaleX 0.5, a 400-pixel width becomes xMax 800. A scale that is not yet positive counts as
    // 1, so the extents then equal the pixel size. Both divisions truncate.
    void Layout() override {
        // Before the page gives a scale the extents are the pixel size itself.
        const double scale = scaleX > 0 ? scaleX : 1.0;
        xMin = yMin = 0;
        xMax = static_cast<int32_t>(m_w / scale);
        yMax = static_cast<int32_t>(m_h / scale);
    }
    // Records currentLiv at drawing time so tests can see which level the sheet made current. It
    // puts one zero-length line on the canvas so a recording canvas holds an operation. In DXF
    // output mode nothing is drawn.
    bool Draw() override {
        levelSeen = currentLiv;
        if (canvas && outputMode != omDxf) canvas->Line(WorldToDevice(0, 0), WorldToDevice(0, 0));
        return true;
    }
    // Forwards to DrawOnTarget with the same target, writer and offsets.
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override {
        return DrawOnTarget(target, writer, x, y);
    }
    // Stays -1 until Draw runs.
    int levelSeen = -1;

private:
    int m_w, m_h;
};

// A 400 x 300 image that records where it is stretched.
class cFakeImage : public cSheetImage {
public:
    // The fixed 400 x 300 size keeps scaled sizes easy to compute: at a factor of 4 the item is
    // 1600 x 1200.
    int Width() const override { return 400; }
    int Height() const override { return 300; }
    // Records the call instead of drawing. The fields are mutable because this override is const.
    void StretchDraw(cCanvas&, IntPoint topLeft, int w, int h) const override {
        drawnAt = topLeft;
        drawnW = w;
        drawnH = h;
    }
    mutable IntPoint drawnAt{-1, -1};
    mutable int drawnW = 0, drawnH = 0;
};

// 254 dpi is 10 pixels per millimetre: the default margins (15, 15, 5, 5 mm) are 150, 150, 50 and
// 50 pixels, an A4 page 2100 x 2970. The 10 mm spacing truncates to 99 pixels.
constexpr SheetPageMetrics kA4{254, 254, 0, 0, 2100, 2970};

class Sheets : public NewModelTest {
protected:
    // Every test starts from the default page setup with centring off, so row and column positions
    // come out unshifted. The saved printer orientation is 0, the portrait case of the margin
    // test.
    void SetUp() override {
        NewModelTest::SetUp();
        drawPageSetup = drawPageSetupDefaults;
        drawPageSetup.centred = 0;
        savedPrinterOrientation = 0;
        // Kinds whose drawings are built elsewhere stand in as sized boxes: param 1 x param 2.
        for (DrawKind k : {dkPanel, dkPushover, dkHistogram})
            saved[k] = SetSheetDrawingFactory(k, [](const SheetItemFields& it, int& h, int& w,
                                                    IntPoint& o, double, double, bool) {
                // The box is built from param 1 and param 2, and the same numbers are reported
                // back as width and height with the origin at 0, 0. The scale arguments are
                // ignored.
                auto d = std::make_unique<cSizedDrawing>(static_cast<DrawKind>(it.kind), it.param1,
                                                         it.param2);
                w = it.param1;
                h = it.param2;
                o = {0, 0};
                return d;
            });
    }
    void TearDown() override {
        for (DrawKind k : {dkPanel, dkPushover, dkHistogram})
            SetSheetDrawingFactory(k, saved[k]);
        sheetImage = nullptr;
        savedPrinterOrientation = 0;
        NewModelTest::TearDown();
    }

    // brk is passed as the item's break code: the row test shows 1 starting a new row and 2 a new
    // page.
    struct Box {
        int w, h, brk;
    };
    // Holds the expected page, the row (the column in the column layout), and the x, y of the
    // item's lower-left corner. An 800 x 500 box placed at the top margin 150 reports y 650.
    struct Placed {
        int page, row, x, y;
    };
    // Each box becomes a histogram item at scale 100, with its height and width passed as the two
    // sizes the factory reads back. An ASSERT failure here returns from Fill only, not from the
    // calling test.
    static void Fill(cDrawSheet& sheet, const std::vector<Box>& boxes) {
        for (const Box& b : boxes) {
            SetSheetItemTemplate(sheetItemTemplate, dkHistogram, 1, b.brk, 100, b.h, b.w, 0, 0, 0);
            ASSERT_TRUE(sheet.AddItem(sheetItemTemplate));
        }
    }
    // Compares item by item, in insertion order, once the counts match.
    static void ExpectPlaced(const cDrawSheet& sheet, const std::vector<Placed>& want) {
        ASSERT_EQ(sheet.ItemCount(), static_cast<int>(want.size()));
        for (int i = 0; i < sheet.ItemCount(); ++i) {
            SCOPED_TRACE(i);
            const SheetItemRec& it = sheet.Item(i);
            const Placed& p = want[static_cast<size_t>(i)];
            EXPECT_EQ(it.page, p.page);
            EXPECT_EQ(it.row, p.row);
            EXPECT_EQ(it.x, p.x);
            EXPECT_EQ(it.y, p.y);
        }
    }
    RecordingBitmaps bitmaps;
    // Indexed by kind, so it has room for every kind below dk3dImage even though SetUp replaces
    // only three.
    std::array<SheetDrawingFactory, dk3dImage> saved;
};

// Each margin is the millimetre margin times the dots per millimetre of its axis, or the
// unprintable offset when that is larger, and both sides of an axis get the same value. The
// printable size is the paper less both margins, for example 2100 - 2 x 80 = 1940.
TEST_F(Sheets, MarginsTurnWithThePaperAndRespectTheUnprintableOffsets) {
    struct Case {
        const char* name;
        uint8_t landscape;
        SheetPageMetrics page;
        int left, right, top, bottom, width, height;
    } cases[] = {
        // Portrait: top 15 mm at 508 dpi is 300 px, left 5 mm at 254 dpi 50 px.
        {"portrait", 0, {254, 508, 0, 0, 2100, 5940}, 50, 50, 300, 300, 2000, 5340},
        {"portrait, offsets", 0, {254, 254, 80, 200, 2100, 2970}, 80, 80, 200, 200, 1940, 2570},
        // Landscape: top and bottom from the right and left margins (5 mm), left and right from
        // the top and bottom ones (15 mm).
        {"landscape", 1, {254, 508, 0, 0, 2970, 4200}, 150, 150, 100, 100, 2670, 4000},
        {"landscape, offsets", 1, {254, 254, 160, 60, 2970, 2100}, 160, 160, 60, 60, 2650, 1980},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Landscape changes which millimetre margins go to which side, as the case data show.
        savedPrinterOrientation = c.landscape;
        // A capacity of 0 still yields an array of one, which is checked at the end.
        cDrawSheet sheet(c.page, 0, false);
        EXPECT_EQ(sheet.marginLeft, c.left);
        EXPECT_EQ(sheet.marginRight, c.right);
        EXPECT_EQ(sheet.marginTop, c.top);
        EXPECT_EQ(sheet.marginBottom, c.bottom);
        EXPECT_EQ(sheet.printableWidth, c.width);
        EXPECT_EQ(sheet.printableHeight, c.height);
        EXPECT_EQ(sheet.capacity, 1);
    }
}

// Items sit side by side 99 pixels apart, and a row ends when the next item would pass x 2050. For
// example, 949 + 800 + 99 + 800 = 2648 sends the third 800-wide box to a new row whose bottom is
// 650 + 99 + 500 = 1249.
TEST_F(Sheets, RowLayoutBreaksRowsAndPages) {
    // Printable area: x 50..2050, y 150..2820; items start at (50, 150).
    struct Case {
        const char* name;
        std::vector<Box> boxes;
        int pages;
        std::vector<Placed> placed;
    } cases[] = {
        {"empty sheet", {}, 0, {}},
        {"third item goes to a second row",
         {{800, 500, 0}, {800, 500, 0}, {800, 500, 0}},
         1,
         {{0, 0, 50, 650}, {0, 0, 949, 650}, {0, 1, 50, 1249}}},
        {"too tall for the page: stays as the first row, its neighbour too",
         {{600, 3000, 0}, {600, 500, 0}, {1000, 100, 0}},
         2,
         {{0, 0, 50, 3150}, {0, 0, 749, 650}, {1, 0, 50, 250}}},
        {"too wide for the page: alone in its row",
         {{2500, 400, 0}, {100, 100, 0}},
         1,
         {{0, 0, 50, 550}, {0, 1, 50, 749}}},
        {"new page, then new row",
         {{100, 100, 0}, {100, 100, 2}, {100, 100, 1}},
         2,
         {{0, 0, 50, 250}, {1, 0, 50, 250}, {1, 1, 50, 449}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        cDrawSheet sheet(kA4, 16, false);
        Fill(sheet, c.boxes);
        // In the tall case the third box would need 3150 + 99 + 100 = 3349, past 2820, so it opens
        // page 1 with its bottom at 150 + 100 = 250. A box taller than the page stays on page 0
        // with its bottom at 3150.
        sheet.Layout(sheet.marginLeft, sheet.marginTop);
        EXPECT_EQ(sheet.pageCount, c.pages);
        ExpectPlaced(sheet, c.placed);
    }
}

// Arrangement 1 stacks items down a column. The second 1200-high box ends at 1350 + 99 + 1200 =
// 2649. The third would reach 3948, past 2820, so it starts a column at 50 + 800 + 99 = 949,
// counted in the row field.
TEST_F(Sheets, ColumnLayoutFillsColumnsDownThePage) {
    drawPageSetup.arrangement = 1;
    cDrawSheet sheet(kA4, 2, false);
    // Four items grow the array past its capacity of 2.
    Fill(sheet, {{800, 1200, 0}, {800, 1200, 0}, {800, 1200, 0}, {1500, 100, 0}});
    // After the fourth item the array holds 18 slots, grown from the 2 given to the constructor.
    EXPECT_EQ(sheet.capacity, 18);
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    EXPECT_EQ(sheet.pageCount, 2);
    // The fourth item still fits its column's height but not the page's width.
    ExpectPlaced(sheet, {{0, 0, 50, 1350}, {0, 0, 50, 2649}, {0, 1, 949, 1350}, {1, 0, 50, 250}});
}

TEST_F(Sheets, CentringCentresEachRowThenThePageBlock) {
    drawPageSetup.centred = 1;
    cDrawSheet sheet(kA4, 16, false);
    Fill(sheet, {{800, 500, 0}, {800, 500, 0}, {800, 500, 0}});
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    // Row 0 ends at 1749: (2050 - 1749) / 2 = 150 right; row 1 ends at 850: 600 right. The
    // lowest bottom 1249 leaves (2820 - 1249) / 2 = 785 below.
    ExpectPlaced(sheet, {{0, 0, 200, 1435}, {0, 0, 1099, 1435}, {0, 1, 650, 2034}});
}

// Layout subtracts the canvas offset from every position: (50, 650) becomes (50 - 30, 650 - 40).
TEST_F(Sheets, CanvasOffsetShiftsThePositions) {
    cDrawSheet sheet(kA4, 16, false);
    sheet.canvasOffsetX = 30;
    sheet.canvasOffsetY = 40;
    Fill(sheet, {{800, 500, 0}});
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    ExpectPlaced(sheet, {{0, 0, 20, 610}});
}

// With no factory for its kind the item gets no drawing, AddItem returns false and the sheet stays
// empty.
TEST_F(Sheets, ItemWithoutADrawingIsRefused) {
    SetSheetDrawingFactory(dkHistogram, {});
    cDrawSheet sheet(kA4, 16, false);
    SetSheetItemTemplate(sheetItemTemplate, dkHistogram, 1, 0, 100, 0, 0, 0, 0, 0);
    EXPECT_FALSE(sheet.AddItem(sheetItemTemplate));
    EXPECT_EQ(sheet.ItemCount(), 0);
}

// The template scale is 50, and the item takes 200 divided by it as the factor on the image size.
// The image is left unframed even though the page setup frames items.
TEST_F(Sheets, The3dImageIsScaledAndNeverFramed) {
    cFakeImage image;
    sheetImage = &image;
    drawPageSetup.framed = 1;
    cDrawSheet sheet(kA4, 16, false);
    // 200 / 50 = 4 times the 400 x 300 image.
    SetSheetItemTemplate(sheetItemTemplate, dk3dImage, 1, 2, 50, 0, 0, 0, 0, 0);
    ASSERT_TRUE(sheet.AddItem(sheetItemTemplate));
    SheetItemRec& it = sheet.Item(0);
    EXPECT_EQ(it.width, 1600);
    EXPECT_EQ(it.height, 1200);
    EXPECT_FALSE(it.framed);
    EXPECT_EQ(it.drawing, nullptr);
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    RecordingCanvas page(2100, 2970);
    // StretchDraw receives the top-left corner: the item's bottom, 150 + 1200 = 1350, less its
    // height gives 150. Nothing else reaches the canvas, so no frame is drawn.
    DrawSheetItem(it, &page, nullptr);
    EXPECT_EQ(image.drawnAt.x, 50);
    EXPECT_EQ(image.drawnAt.y, 150);
    EXPECT_EQ(image.drawnW, 1600);
    EXPECT_EQ(image.drawnH, 1200);
    EXPECT_TRUE(page.ops.empty());
}

// The frame is one closed polyline that starts at the lower-left corner (50, 650), runs along the
// right side and the top edge at 150, and returns to its start.
TEST_F(Sheets, FramedItemGetsADottedRedOutline) {
    drawPageSetup.framed = 1;
    cDrawSheet sheet(kA4, 16, false);
    Fill(sheet, {{800, 500, 0}});
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    RecordingCanvas page(2100, 2970);
    DrawSheetItem(sheet.Item(0), &page, nullptr);
    auto frames = page.Of("polyline");
    ASSERT_EQ(frames.size(), 1u);
    EXPECT_EQ(frames[0].penStyle, PenStyle::Dot);
    EXPECT_EQ(frames[0].penColour, clRed);
    const std::vector<IntPoint> want = {{50, 650}, {850, 650}, {850, 150}, {50, 150}, {50, 650}};
    ASSERT_EQ(frames[0].points.size(), want.size());
    for (size_t i = 0; i < want.size(); ++i) {
        EXPECT_EQ(frames[0].points[i].x, want[i].x);
        EXPECT_EQ(frames[0].points[i].y, want[i].y);
    }
}

TEST_F(Sheets, DrawingAnItemKeepsTheCurrentItems) {
    cDrawSheet sheet(kA4, 16, false);
    SetSheetItemTemplate(sheetItemTemplate, dkPanel, 1, 0, 100, 300, 400, 0, 0, 0);
    ASSERT_TRUE(sheet.AddItem(sheetItemTemplate));
    // The panel item's level is its width here (param 1 = 400).
    currentLiv = 1;
    currentPan = 0;
    RecordingCanvas page(2100, 2970);
    // Drawing makes the item's level current while the drawing is made and restores the previous
    // current items afterwards, as levelSeen and the checks below show.
    DrawSheetItem(sheet.Item(0), &page, nullptr);
    auto& d = dynamic_cast<cSizedDrawing&>(*sheet.Item(0).drawing);
    EXPECT_EQ(d.levelSeen, 400);
    // Printing changes nothing the windows show: the panel is the user's again too.
    EXPECT_EQ(currentLiv, 1);
    EXPECT_EQ(currentPan, 0);
}

// Template scale 100 gives a factor of 2, so the item is 800 wide. SetItemPlacement with 400 gives
// 200 / 400 = 0.5, so 400 x 300 becomes 200 x 150, and the new x and y are stored as given.
TEST_F(Sheets, SetItemPlacementRemakesTheDrawingAtTheNewScale) {
    cFakeImage image;
    sheetImage = &image;
    cDrawSheet sheet(kA4, 16, false);
    SetSheetItemTemplate(sheetItemTemplate, dk3dImage, 1, 2, 100, 0, 0, 0, 0, 0);
    ASSERT_TRUE(sheet.AddItem(sheetItemTemplate));
    EXPECT_EQ(sheet.Item(0).width, 800);
    sheet.SetItemPlacement(1, 1, 400, 70, 900);
    EXPECT_EQ(sheet.Item(0).width, 200);
    EXPECT_EQ(sheet.Item(0).height, 150);
    EXPECT_EQ(sheet.Item(0).x, 70);
    EXPECT_EQ(sheet.Item(0).y, 900);
}

TEST_F(Sheets, DxfOfAPlanSheetIsInWorldMillimetresShiftedByThePlace) {
    currentLiv = 1;
    AddPlanRoom(1);
    // currentLiv goes back to 0 after the room is built, so the plan item's own level 1 must be
    // made current by the sheet.
    currentLiv = 0;
    drawPageSetup.framed = 1;

    cDrawSheet sheet(kA4, 16, false);
    SetSheetItemTemplate(sheetItemTemplate, dkPlan, 1, 2, 100, 0, 1, 0, 0, 0);
    ASSERT_TRUE(sheet.AddItem(sheetItemTemplate));
    sheet.Layout(sheet.marginLeft, sheet.marginTop);
    SheetItemRec& it = sheet.Item(0);
    ASSERT_NE(it.drawing, nullptr);

    RecordingCanvas before(2100, 2970);
    DrawSheetItem(it, &before, nullptr);
    EXPECT_GT(before.ops.size(), 1u);

    Vector3 lo{}, hi{};
    // The extents handed to the writer come from the item, shifted by its place on the page, as
    // the checks on lo and hi below confirm.
    ASSERT_TRUE(SheetItemDxfExtents(it, lo, hi));
    auto dir = std::filesystem::temp_directory_path() / "vak_sheet_dxf_test";
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    RecordingCanvas page(2100, 2970);
    {
        cDxfWriter writer(dir.string() + "/", "Tavola", lo, hi);
        ASSERT_TRUE(writer.OpenPage(0, it.kind));
        DrawSheetItem(it, &page, &writer);
        ASSERT_TRUE(writer.Close());
    }
    // Only the frame reaches the page; the plan went to the file.
    ASSERT_EQ(page.ops.size(), 1u);
    EXPECT_EQ(page.ops[0].op, "polyline");
    const std::string path = (dir / "Tavola0.dxf").string();
    ASSERT_TRUE(std::filesystem::exists(path));
    // The wall faces' corner (-150, -150) moved by the item's place over the drawing's scale.
    const int ox = static_cast<int>(it.x / it.drawing->scaleX);
    const int oy = static_cast<int>(it.y / it.drawing->scaleY);
    bool corner = false;
    for (auto& l : DxfEntities(path, "LWPOLYLINE"))
        corner |= l["10"] == std::to_string(-150 + ox) && l["20"] == std::to_string(-150 + oy);
    EXPECT_TRUE(corner);
    EXPECT_EQ(lo.x, it.drawing->xMin + ox);
    EXPECT_EQ(hi.y, it.drawing->yMax + oy);

    // The drawing prints on the page again as before the export.
    RecordingCanvas after(2100, 2970);
    DrawSheetItem(it, &after, nullptr);
    // The same number of operations, with the same points, shows the export left the drawing's
    // scale and offsets as they were.
    ASSERT_EQ(after.ops.size(), before.ops.size());
    for (size_t i = 0; i < after.ops.size(); ++i) {
        ASSERT_EQ(after.ops[i].points.size(), before.ops[i].points.size());
        for (size_t k = 0; k < after.ops[i].points.size(); ++k) {
            EXPECT_EQ(after.ops[i].points[k].x, before.ops[i].points[k].x);
            EXPECT_EQ(after.ops[i].points[k].y, before.ops[i].points[k].y);
        }
    }
}

// Every kind drawn as a 100 x 100 box, so that the composition can be counted.
class Composition : public Sheets {
protected:
    // Replaces the factory of every kind below dk3dImage with a 100 x 100 box and declares three
    // levels. All family flags are cleared, so only the families a test sets compose anything.
    void SetUp() override {
        Sheets::SetUp();
        for (int k = 0; k < dk3dImage; ++k)
            savedAll[static_cast<size_t>(k)] =
                SetSheetDrawingFactory(k, [](const SheetItemFields& it, int& h, int& w, IntPoint& o,
                                             double, double, bool) {
                    w = h = 100;
                    o = {0, 0};
                    return std::make_unique<cSizedDrawing>(static_cast<DrawKind>(it.kind), 100,
                                                           100);
                });
        modelCounts.livCount = 3;
        savedFlags = drawFamilyFlags;
        drawFamilyFlags.fill(0);
    }
    // Restores the factories and family flags, frees the analysis made by Analysed, and clears
    // modelState, which the tests set.
    void TearDown() override {
        for (int k = 0; k < dk3dImage; ++k)
            SetSheetDrawingFactory(k, savedAll[static_cast<size_t>(k)]);
        drawFamilyFlags = savedFlags;
        delete analisi;
        analisi = nullptr;
        modelState.fill(0);
        Sheets::TearDown();
    }
    // Analysis done, one incidence angle and the given distributions.
    static void Analysed(int distributions) {
        modelState[6] = 1;
        analisi = new cAnalisi();
        analisi->angleCount = 1;
        analisi->distributionCount = static_cast<int16_t>(distributions);
    }
    struct Want {
        int kind, param1, param2;
        bool newPage;
    };
    static void ExpectItems(const cDrawSheet& sheet, const std::vector<Want>& want) {
        ASSERT_EQ(sheet.ItemCount(), static_cast<int>(want.size()));
        for (int i = 0; i < sheet.ItemCount(); ++i) {
            SCOPED_TRACE(i);
            const SheetItemRec& it = sheet.Item(i);
            const Want& w = want[static_cast<size_t>(i)];
            EXPECT_EQ(it.kind, w.kind);
            EXPECT_EQ(it.param1, w.param1);
            EXPECT_EQ(it.param2, w.param2);
            EXPECT_EQ(it.newPage, w.newPage);
        }
    }
    std::array<SheetDrawingFactory, dk3dImage> savedAll;
    std::array<uint8_t, dfCount> savedFlags{};
};

// Plan levels are chosen by position, so {1, 0, 1} gives items for levels 0 and 2 in param 1.
// Walls are chosen by position too, giving walls 2 and 3 in param 2. The progress callback runs
// once for each of the four items.
TEST_F(Composition, PlansAndWallsEachStartAPageAndKeepTheCurrentItems) {
    modelCounts.parCount = 3;
    modelState[3] = 1;
    drawFamilyFlags[dfPlans] = drawFamilyFlags[dfWalls] = 1;
    drawScaleIndex[10] = 7; // plans at 1/20
    SheetSelection sel;
    sel.planLevels = {1, 0, 1};
    sel.walls = {0, 0, 1, 1};
    currentLiv = 1;
    currentPar = 1;
    int steps = 0;
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, sel, 50, 150, [&] { ++steps; });
    ExpectItems(
        sheet,
        {{dkPlan, 0, 0, true}, {dkPlan, 2, 0, false}, {dkWall, 0, 2, true}, {dkWall, 0, 3, false}});
    EXPECT_EQ(sheet.Item(0).scale, 20);
    EXPECT_EQ(sheet.Item(2).scale, 100);
    EXPECT_EQ(steps, 4);
    EXPECT_EQ(currentLiv, 1);
    EXPECT_EQ(currentPar, 1);
    drawScaleIndex[10] = 4;
}

// With every family flag set and an analysis in place, the composed kinds are gathered into a bit
// mask to show that each family appears. The current items and showEnvelope are checked after
// composing and again after drawing every item.
TEST_F(Composition, EveryFamilyComposedAndDrawnLeavesTheCurrentItems) {
    projectSettings.normativeCode = 0;
    projectSettings.pushoverDistribution = 2;
    projectSettings.seismicSite.zoneChoice = 2;
    Analysed(2);
    modelState[3] = 1;
    modelCounts.parCount = 2;
    checkSummary[1].active = 1;
    // The seismic demand plans note the view they are made in.
    std::vector<bool> envelopeSeen;
    // The factory records showEnvelope at each call. Seeing only true while the outer value is
    // false shows that composition turns the envelope view on for these items and back off
    // afterwards.
    SetSheetDrawingFactory(dkDemandSeismic, [&](const SheetItemFields& it, int& h, int& w,
                                                IntPoint& o, double, double, bool) {
        envelopeSeen.push_back(showEnvelope);
        w = h = 100;
        o = {0, 0};
        return std::make_unique<cSizedDrawing>(static_cast<DrawKind>(it.kind), 100, 100);
    });
    drawFamilyFlags.fill(1);
    SheetSelection sel;
    sel.planLevels = sel.seismicLevels = sel.checkLevels = {1, 1, 1};
    sel.walls = {0, 1, 1};
    sel.checks[1] = 1;
    sel.limitStates = {1, 1, 1, 1};
    currentLiv = 2;
    currentPan = 5;
    currentPar = 1;
    currentPshCase = 3;
    currentCheck = 4;
    showEnvelope = false;
    auto expectUntouched = [] {
        EXPECT_EQ(currentLiv, 2);
        EXPECT_EQ(currentPan, 5);
        EXPECT_EQ(currentPar, 1);
        EXPECT_EQ(currentPshCase, 3);
        EXPECT_EQ(currentCheck, 4);
        EXPECT_FALSE(showEnvelope);
    };
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, sel, 50, 150, {});
    sheet.Layout(50, 150);
    int kinds = 0;
    for (int i = 0; i < sheet.ItemCount(); ++i)
        kinds |= 1 << sheet.Item(i).kind;
    // Plans, domains, seismic and check demand, walls and pushover curves.
    ASSERT_EQ(kinds, (1 << dkPlan) | (1 << dkDomain) | (1 << dkDemandSeismic) |
                         (1 << dkDemandCheck) | (1 << dkWall) | (1 << dkPushover));
    expectUntouched();
    ASSERT_FALSE(envelopeSeen.empty());
    for (bool seen : envelopeSeen)
        EXPECT_TRUE(seen);
    RecordingCanvas page(2100, 2970);
    for (int i = 0; i < sheet.ItemCount(); ++i)
        DrawSheetItem(sheet.Item(i), &page, nullptr);
    expectUntouched();
}

// Level 0 is selected yet yields no item, and only distribution 0 is used.
TEST_F(Composition, OldCodeSeismicDemandYieldsOnlyTheSldDrawings) {
    projectSettings.normativeCode = 1;
    projectSettings.pushoverDistribution = 0;
    projectSettings.seismicSite.dmZone = 2;
    Analysed(1);
    drawFamilyFlags[dfSeismic] = 1;
    SheetSelection sel;
    sel.seismicLevels = {1, 1, 1};
    sel.limitStates = {1, 1, 1, 1};
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, sel, 50, 150, {});
    // Levels from 1 up; param 2 = limit state 1 + m (1 under D.M. 1996) x distribution 0.
    ExpectItems(sheet, {{dkDemandSeismic, 1, 1, true}, {dkDemandSeismic, 2, 1, false}});
}

// Nothing is selected in the selection, yet pushover curves and domains still come from the
// analysis cases: two of each, with the first of each family starting a page.
TEST_F(Composition, PushoverCurvesAndDomainsFollowTheCasesOfTheAnalysis) {
    projectSettings.normativeCode = 0;
    projectSettings.pushoverDistribution = 2;
    projectSettings.seismicSite.zoneChoice = 2;
    Analysed(2);
    drawFamilyFlags[dfPushover] = drawFamilyFlags[dfDomains] = 1;
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, SheetSelection{}, 50, 150, {});
    // Cases m x (d + D x a) with m = 4 and D = 2 for both distributions; domains m x d.
    ExpectItems(sheet, {{dkPushover, 0, 0, true},
                        {dkPushover, 0, 4, false},
                        {dkDomain, 1, 0, true},
                        {dkDomain, 1, 4, false}});
}

// One curve for each angle and distribution whose cases are shown, each naming its own, and
// one domain map a distribution: under NTC 2008 the analysis scans both distributions when one
// is shown, and under D.M. 1996 the linear alone whatever a file selects.
TEST_F(Composition, PushoverSheetsDrawTheCasesShownOnce) {
    struct Case {
        const char* name;
        int code, setting, analysed;
        std::vector<std::pair<int, int>> curves; // angle, distribution
        int domains;
    } cases[] = {
        {"NTC 2008, both", 0, 2, 2, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}, 2},
        {"NTC 2008, constant alone", 0, 1, 2, {{0, 1}, {1, 1}}, 1},
        {"NTC 2008, linear alone", 0, 0, 2, {{0, 0}, {1, 0}}, 1},
        {"D.M. 1996, both in the file", 1, 2, 1, {{0, 0}, {1, 0}}, 1},
        {"D.M. 1996, constant in the file", 1, 1, 1, {{0, 0}, {1, 0}}, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case replaces the analysis with one having the case's distribution count and two
        // angles.
        delete analisi;
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        projectSettings.pushoverDistribution = static_cast<int16_t>(c.setting);
        projectSettings.seismicSite.zoneChoice = 2;
        projectSettings.seismicSite.dmZone = 2;
        Analysed(c.analysed);
        analisi->angleCount = 2;
        drawFamilyFlags[dfPushover] = drawFamilyFlags[dfDomains] = 1;
        cDrawSheet sheet(kA4, 16, false);
        ComposeSheet(sheet, SheetSelection{}, 50, 150, {});
        std::vector<std::pair<int, int>> curves;
        int domains = 0;
        const CurrentItemsKeeper kept;
        // ApplySheetItemCurrents makes each item's case current, so PushoverCaseAngle and
        // PushoverCaseDistribution read that item's angle and distribution. kept is declared
        // before the loop and lives through all of it.
        for (int i = 0; i < sheet.ItemCount(); ++i) {
            const SheetItemRec& it = sheet.Item(i);
            ApplySheetItemCurrents(it);
            if (it.kind == dkPushover)
                curves.emplace_back(PushoverCaseAngle(), PushoverCaseDistribution());
            domains += it.kind == dkDomain;
        }
        EXPECT_EQ(curves, c.curves);
        EXPECT_EQ(domains, c.domains);
    }
}

// The expected items show check 7 only on level 0, which holds the foundation strips, and check 9
// only on level 1, which holds the wall. Check 0 is selected but inactive, and level 2 is not
// selected.
TEST_F(Composition, FoundationAndOverturningChecksSkipTheirLevels) {
    Analysed(1);
    // Level 0 holds only foundation strips, level 1 walls.
    AddPan(0, pkFoundation, 0);
    AddPan(1, pkWall, 0);
    for (int i : {7, 9})
        checkSummary[static_cast<size_t>(i)].active = 1;
    // The overturning check stands made with a section computed.
    RibRec rib{};
    rib.state = 2;
    ASSERT_TRUE(SetRibSections({rib}));
    drawFamilyFlags[dfVerif] = 1;
    SheetSelection sel;
    sel.checkLevels = {1, 1, 0};
    sel.checks[7] = sel.checks[9] = 1;
    sel.checks[0] = 1; // selected but not active: no drawing
    checkSummary[0].active = 0;
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, sel, 50, 150, {});
    ExpectItems(sheet, {{dkDemandCheck, 0, 7, true}, {dkDemandCheck, 1, 9, false}});
}

// An empty selection, with every family flag cleared, yields no items and, after Layout, no pages.
TEST_F(Composition, NothingChosenComposesNothing) {
    cDrawSheet sheet(kA4, 16, false);
    ComposeSheet(sheet, SheetSelection{}, 50, 150, {});
    sheet.Layout(50, 150);
    EXPECT_EQ(sheet.ItemCount(), 0);
    EXPECT_EQ(sheet.pageCount, 0);
}

// Alignment codes place the 800 x 500 item in the printable area. Code 5 centres it: x = 50 +
// (2000 - 800) / 2 = 650, bottom = 150 + (2670 - 500) / 2 + 500 = 1735. Code 6 is top-left, 7
// bottom-left, 8 top-right at 2050 - 800 = 1250, and 9 bottom-right.
TEST_F(Sheets, AlignmentPlacesTheItemInTheCornersOrTheCentre) {
    cDrawSheet sheet(kA4, 16, false);
    Fill(sheet, {{800, 500, 0}});
    SheetItemRec& it = sheet.Item(0);
    it.x = 123;
    it.y = 456;
    // Printable area x 50..2050, y 150..2820.
    struct Case {
        int alignment, x, y;
    } cases[] = {{5, 650, 1735}, {6, 50, 650},    {7, 50, 2820},
                 {8, 1250, 650}, {9, 1250, 2820}, {0, 1250, 2820}};
    // The cases run in order on the same item, so code 0 is expected at the place code 9 left it.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.alignment);
        AlignSheetItem(sheet, it, c.alignment);
        EXPECT_EQ(it.x, c.x);
        EXPECT_EQ(it.y, c.y);
    }
}

} // namespace
