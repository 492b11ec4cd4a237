/*
 * Builds, sizes and places the drawings of a printed sheet. Each item record names a drawing kind
 * with its level, wall or case, and a per-kind factory makes its print drawing at the item's
 * scale. The sheet then flows the items in rows or columns over pages inside the printer margins.
 * ComposeSheet fills a sheet from the chosen families, AddItem makes each drawing, Layout shrinks
 * what does not fit before flowing and optionally centring the items, and DrawSheetItem paints one
 * item on a page canvas or into a DXF writer. Item positions are page pixels less the canvas
 * offset, with (x, y) the lower-left corner and y growing downward. The item's kind reads global
 * currents (level, wall, panel, check, case), which ApplySheetItemCurrents sets from the item
 * while a CurrentItemsKeeper is held.
 */
#include "drawings/Unsheet.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <new>
#include <utility>

#include "analysis/Unana.h"
#include "analysis/Unsismici.h"
#include "drawings/U2disto.h"
#include "drawings/U2dpannello.h"
#include "drawings/U2dparete.h"
#include "drawings/U2dpianta.h"
#include "drawings/U2dpushover.h"
#include "drawings/U2dspettro.h"
#include "drawings/Undisegno.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uoptions.h"
#include "output/Uoutput.h"
#include "shell/Unflux.h"

cDrawSheet* drawSheet = nullptr;
// The fields the next AddItem copies; ComposeSheet refills it through SetSheetItemTemplate before
// each item it adds.
SheetItemFields sheetItemTemplate;
// The picture that dk3dImage items show; while it is null they get zero size and paint nothing.
const cSheetImage* sheetImage = nullptr;

namespace {

// The number of items the reserved capacity grows by whenever EnsureCapacity finds it full.
constexpr int kGrowth = 16;

// The plan-type kinds share one class, which is told the item's kind; h, w and o receive the
// device height, width and lower corner of the drawing's extents.
std::unique_ptr<cDisegno> MakePlan(const SheetItemFields& item, int& h, int& w, IntPoint& o,
                                   double denominator, double ppm, bool flag) {
    return std::make_unique<cDisPia>(static_cast<DrawKind>(item.kind), h, w, o, denominator, ppm,
                                     flag);
}

// The print constructors of the charts and elevations share one signature.
template <class D>
std::unique_ptr<cDisegno> Make(const SheetItemFields&, int& h, int& w, IntPoint& o,
                               double denominator, double ppm, bool flag) {
    return std::make_unique<D>(h, w, o, denominator, ppm, flag);
}

std::unique_ptr<cDisegno> MakeWall(const SheetItemFields& item, int& h, int& w, IntPoint& o,
                                   double denominator, double ppm, bool flag) {
    return std::make_unique<cDisPar>(h, w, o, denominator, ppm, flag, item.param1);
}

// One factory per kind below dk3dImage, indexed by kind; slots past the nine listed stay null, so
// HasSheetDrawingFactory reports them as missing. The array is static, so replacements made by
// SetSheetDrawingFactory last.
std::array<SheetDrawingFactory, dk3dImage>& Factories() {
    static std::array<SheetDrawingFactory, dk3dImage> f = {
        MakePlan, MakePlan,           MakePlan,          MakePlan,      Make<cDisPan>,
        MakeWall, Make<cDisPushover>, Make<cDisSpettro>, Make<cDisIsto>};
    return f;
}

// Whole millimetres to pixels, truncated: 10 mm at 600 dpi gives 60000 / 254 = 236.
int32_t MmToPx(int mm, int dpi) {
    return mm * dpi * 10 / 254;
}

// Returns v / s truncated toward zero, and 0 for a zero divisor rather than dividing by it.
int32_t DivTrunc(int32_t v, double s) {
    return s != 0 ? static_cast<int32_t>(std::trunc(v / s)) : 0;
}

} // namespace

// Returns the factory it replaces; for an out-of-range kind, dk3dImage included, it stores nothing
// and returns an empty factory.
SheetDrawingFactory SetSheetDrawingFactory(int kind, SheetDrawingFactory factory) {
    if (kind < 0 || kind >= dk3dImage) return {};
    std::swap(Factories()[static_cast<size_t>(kind)], factory);
    return factory;
}

// Images need no factory, because CreateSheetItemDrawing sizes them from sheetImage.
bool HasSheetDrawingFactory(int kind) {
    if (kind == dk3dImage) return true;
    return kind >= 0 && kind < dk3dImage && Factories()[static_cast<size_t>(kind)] != nullptr;
}

void InitSheetItemTemplate() {
    sheetItemTemplate = SheetItemFields{};
}

// A brk of 1 starts a new row, 2 starts a new page, and any other value flows on. chosenScale
// keeps the requested scale so FitItem can return to it after shrinking; only drawing kinds take
// the page setup's frame.
void SetSheetItemTemplate(SheetItemFields& t, int kind, int drawMode, int brk, int scale,
                          int param2, int param1, int page, int x, int y) {
    t.kind = kind;
    t.drawMode = drawMode;
    t.newRow = brk == 1;
    t.newPage = brk == 2;
    t.scale = scale;
    t.chosenScale = scale;
    t.fitted = false;
    t.param2 = param2;
    t.param1 = param1;
    t.page = page;
    t.x = x;
    t.y = y;
    t.framed = kind >= 0 && kind < dk3dImage && drawPageSetup.framed != 0;
    t.envelope = false;
}

// Kinds not listed leave the currents alone. The envelope flag is only switched on here, never
// off.
void ApplySheetItemCurrents(const SheetItemFields& item) {
    switch (item.kind) {
    case dkPlan:
        currentLiv = item.param1;
        break;
    case dkDomain:
    case dkDemandSeismic:
        currentLiv = item.param1;
        currentPshCase = item.param2;
        if (item.kind == dkDemandSeismic && item.envelope) showEnvelope = true;
        break;
    case dkDemandCheck:
        currentLiv = item.param1;
        currentCheck = item.param2;
        break;
    case dkPanel:
        currentLiv = item.param1;
        currentPan = item.param2;
        break;
    case dkWall:
        currentPar = item.param2;
        break;
    case dkPushover:
    case dkSpectra:
        currentPshCase = item.param2;
        break;
    default:
        break;
    }
}

// An image's scale is a percent, with 100 used when it is not positive; its size is its pixels
// times 200 / scale, so an 800-pixel-high image takes 1600 at 100 and 800 at 200. Images always
// return true, even with no picture loaded.
bool CreateSheetItemDrawing(SheetItemRec& item, bool drawingFlag, double pxPerMm) {
    item.drawing.reset();
    if (item.kind == dk3dImage) {
        const int scale = item.scale > 0 ? item.scale : 100;
        item.height = sheetImage ? sheetImage->Height() * 200 / scale : 0;
        item.width = sheetImage ? sheetImage->Width() * 200 / scale : 0;
        item.origin = {0, 0};
        return true;
    }
    if (!HasSheetDrawingFactory(item.kind) || item.scale <= 0) return false;
    // It is created before the currents change, so it spans the factory call that reads them.
    const CurrentItemsKeeper kept;
    ApplySheetItemCurrents(item);
    int h = 0, w = 0;
    IntPoint o{0, 0};
    // The item's scale is passed as the drawing's scale denominator.
    item.drawing = Factories()[static_cast<size_t>(item.kind)](item, h, w, o, item.scale, pxPerMm,
                                                               drawingFlag);
    // A drawing of absurd results could ask for a page of billions of pixels: the sizes and
    // the origin are held where the page layout's sums stay within 32 bits.
    constexpr int kLargest = 1 << 24;
    // 1 << 24 is 16,777,216 pixels, and negative sizes become 0.
    item.height = std::clamp(h, 0, kLargest);
    item.width = std::clamp(w, 0, kLargest);
    item.origin = {std::clamp(o.x, -kLargest, kLargest), std::clamp(o.y, -kLargest, kLargest)};
    return item.drawing != nullptr;
}

void StretchDrawBitmap(const cSheetImage& bitmap, cCanvas& canvas, IntPoint topLeft, int w, int h) {
    bitmap.StretchDraw(canvas, topLeft, w, h);
}

// A dotted red hairline around the item. Its top edge lies at y - height because page y grows
// downward, and the first corner is repeated to close the outline.
void DrawSheetItemFrame(const SheetItemRec& item, cCanvas* canvas) {
    if (!canvas) return;
    canvas->SetPen(PenMode::Copy, PenStyle::Dot, 1, clRed);
    const IntPoint p[5] = {{item.x, item.y},
                           {item.x + item.width, item.y},
                           {item.x + item.width, item.y - item.height},
                           {item.x, item.y - item.height},
                           {item.x, item.y}};
    canvas->Polyline(p, 5);
}

namespace {

// The item's drawing or image, with the current items its kind reads set meanwhile.
void DrawSheetItemContent(SheetItemRec& item, cCanvas* canvas, cDxfWriter* writer) {
    const CurrentItemsKeeper kept;
    ApplySheetItemCurrents(item);
    if (item.kind >= 0 && item.kind < dk3dImage && item.drawing) {
        cDisegno& d = *item.drawing;
        if (writer) {
            // Drawing into a writer switches the drawing to world units; it is put back so the
            // same drawing can go on the page again.
            const OutputMode mode = d.outputMode;
            const double tf = d.textFactor, lf = d.lineFactor;
            // The item's page position converted to DXF units, so the items of a page keep their
            // places in the file.
            const IntPoint at = SheetItemDxfOrigin(item);
            d.DrawOn(canvas, writer, at.x, at.y);
            d.outputMode = mode;
            d.textFactor = tf;
            d.lineFactor = lf;
        } else if (canvas) {
            // The origin o is the device offset of the drawing's lower corner, so putting world
            // (0, 0) at (x, y) less o lands that corner on the item's corner.
            d.DrawOn(canvas, nullptr, item.x - item.origin.x, item.y - item.origin.y);
        }
    } else if (item.kind == dk3dImage && !writer && canvas && sheetImage) {
        // Images go only onto canvases, never into a DXF writer; their top-left corner is height
        // above the lower edge.
        StretchDrawBitmap(*sheetImage, *canvas,
                          {item.x - item.origin.x, item.y - item.origin.y - item.height},
                          item.width, item.height);
    }
}

} // namespace

void DrawSheetItem(SheetItemRec& item, cCanvas* canvas, cDxfWriter* writer) {
    DrawSheetItemContent(item, canvas, writer);
    // The frame is a page mark only: it never goes into the DXF file.
    if (item.framed) DrawSheetItemFrame(item, canvas);
}

// Page pixels to DXF units as x * dxfScale / scaleX, truncated. A zero dxfScale counts as 1, and a
// zero scale gives 0. With scaleX at 2 pixels per world unit and dxfScale 1, x = 1000 becomes 500.
IntPoint SheetItemDxfOrigin(const SheetItemRec& item) {
    if (!item.drawing) return {0, 0};
    const cDisegno& d = *item.drawing;
    const double k = d.dxfScale != 0 ? d.dxfScale : 1;
    return {DivTrunc(item.x, d.scaleX / k), DivTrunc(item.y, d.scaleY / k)};
}

// False when the item has no drawing, which is always so for images.
bool SheetItemDxfExtents(const SheetItemRec& item, Vector3& extMin, Vector3& extMax) {
    if (!item.drawing) return false;
    const cDisegno& d = *item.drawing;
    const IntPoint o = SheetItemDxfOrigin(item);
    extMin = {d.xMin * d.dxfScale + o.x, d.yMin * d.dxfScale + o.y, 0};
    extMax = {d.xMax * d.dxfScale + o.x, d.yMax * d.dxfScale + o.y, 0};
    return true;
}

// The union of the page items' extents. When no item on the page has a drawing, false is returned
// and extMin and extMax are left untouched.
bool SheetPageDxfExtents(const cDrawSheet& sheet, int page, Vector3& extMin, Vector3& extMax) {
    bool any = false;
    for (int i = 0; i < sheet.ItemCount(); ++i) {
        Vector3 lo{}, hi{};
        if (sheet.Item(i).page != page || !SheetItemDxfExtents(sheet.Item(i), lo, hi)) continue;
        extMin = any ? Vector3{std::min(extMin.x, lo.x), std::min(extMin.y, lo.y), 0} : lo;
        extMax = any ? Vector3{std::max(extMax.x, hi.x), std::max(extMax.y, hi.y), 0} : hi;
        any = true;
    }
    return any;
}

cDrawSheet::cDrawSheet(const SheetPageMetrics& page, int cap, bool flag) : drawingFlag(flag) {
    ReadPageMetrics(page);
    // Capacity is at least 1 whatever cap says.
    capacity = std::max(cap, 1);
    items.reserve(static_cast<size_t>(capacity));
}

cDrawSheet::~cDrawSheet() = default;

void cDrawSheet::ReadPageMetrics(const SheetPageMetrics& page) {
    // A printer that reports no resolution is taken as a 600 dpi one.
    dpiX = page.dpiX > 0 ? page.dpiX : 600;
    dpiY = page.dpiY > 0 ? page.dpiY : 600;
    pxPerMm = dpiX / 25.4;
    const DrawPageSetup& s = drawPageSetup;
    // With the printer orientation saved, the setup's margins turn a quarter: right becomes top,
    // left bottom, top left, and bottom right.
    if (savedPrinterOrientation) {
        marginTop = MmToPx(s.marginRight, dpiY);
        marginBottom = MmToPx(s.marginLeft, dpiY);
        marginLeft = MmToPx(s.marginTop, dpiX);
        marginRight = MmToPx(s.marginBottom, dpiX);
    } else {
        marginTop = MmToPx(s.marginTop, dpiY);
        marginBottom = MmToPx(s.marginBottom, dpiY);
        marginLeft = MmToPx(s.marginLeft, dpiX);
        marginRight = MmToPx(s.marginRight, dpiX);
    }
    // No margin is less than the printer's unprintable offset on its axis: a 236-pixel margin with
    // an offset of 150 stays 236, and with an offset of 300 becomes 300.
    marginLeft = std::max(marginLeft, page.offsetX);
    marginRight = std::max(marginRight, page.offsetX);
    marginTop = std::max(marginTop, page.offsetY);
    marginBottom = std::max(marginBottom, page.offsetY);
    printableWidth = page.width - marginLeft - marginRight;
    printableHeight = page.height - marginTop - marginBottom;
}

// It grows by kGrowth once per call, which is enough for AddItem's single new item; if the
// reservation fails, capacity stays unchanged and false is returned.
bool cDrawSheet::EnsureCapacity(int n) {
    if (n <= capacity) return true;
    try {
        items.reserve(static_cast<size_t>(capacity) + kGrowth);
    } catch (const std::bad_alloc&) {
        return false;
    }
    capacity += kGrowth;
    return true;
}

// The record takes the template's fields but no drawing. If the drawing cannot be made, the item
// is dropped and the sheet stays unchanged.
bool cDrawSheet::AddItem(const SheetItemFields& tmpl) {
    if (!EnsureCapacity(ItemCount() + 1)) return false;
    SheetItemRec item;
    static_cast<SheetItemFields&>(item) = tmpl;
    item.drawing.reset();
    if (!CreateSheetItemDrawing(item, drawingFlag, pxPerMm)) return false;
    items.push_back(std::move(item));
    return true;
}

void cDrawSheet::SetItemPlacement(int index, int drawMode, int scale, int x, int y) {
    // The index counts from 1, and one outside the items is ignored. Clearing fitted makes the
    // next FitItems look at the item again.
    if (index < 1 || index > ItemCount()) return;
    SheetItemRec& item = Item(index - 1);
    item.drawMode = drawMode;
    item.scale = scale;
    item.chosenScale = scale;
    item.fitted = false;
    item.x = x;
    item.y = y;
    CreateSheetItemDrawing(item, drawingFlag, pxPerMm);
}

bool cDrawSheet::Fits(const SheetItemRec& item) const {
    return item.width <= printableWidth && item.height <= printableHeight;
}

// It starts again from the chosen scale, then walks the smaller scales in order until the item
// fits, keeping the smallest if none does. A plan chosen at 1:100 that does not fit at 1:100 or
// 1:125 but fits at 1:200 ends at 1:200.
void cDrawSheet::FitItem(SheetItemRec& item) {
    if (item.chosenScale <= 0) item.chosenScale = item.scale;
    if (item.scale != item.chosenScale) {
        item.scale = item.chosenScale;
        CreateSheetItemDrawing(item, drawingFlag, pxPerMm);
    }
    for (const int32_t smaller : SmallerSheetScales(item.kind, item.chosenScale)) {
        if (Fits(item)) break;
        item.scale = smaller;
        CreateSheetItemDrawing(item, drawingFlag, pxPerMm);
    }
    item.fitted = true;
}

void cDrawSheet::FitItems() {
    // With fitting off, every item keeps the scale it was given.
    if (!fitScales) return;
    // Only what the last fit did not see is made again: a sheet laid out anew on the same area
    // keeps its drawings.
    const bool sameArea = printableWidth == m_fittedWidth && printableHeight == m_fittedHeight;
    for (SheetItemRec& item : items)
        if (!sameArea || !item.fitted) FitItem(item);
    m_fittedWidth = printableWidth;
    m_fittedHeight = printableHeight;
}

bool cDrawSheet::PageFits(int page) const {
    // A page with no items counts as fitting.
    return std::all_of(items.begin(), items.end(), [this, page](const SheetItemRec& item) {
        return item.page != page || Fits(item);
    });
}

void cDrawSheet::Layout(int startX, int startY) {
    // The order matters: fitting sets the sizes the flow uses, and centring moves what the flow
    // placed. The gap is the setup's spacing converted from millimetres to pixels, so 5 mm at 600
    // dpi gives 118.
    FitItems();
    const int gap = static_cast<int>(drawPageSetup.spacingBetween * (1 / 25.4) * dpiX);
    LayoutLines(drawPageSetup.arrangement == 1, startX, startY, gap);
    if (drawPageSetup.centred) CentreOnPages();
}

void cDrawSheet::LayoutLines(bool columns, int a, int b, int gap) {
    // Items follow each other along a line (a row, or a column) and lines stack across the page;
    // the two arrangements are the same walk with the axes exchanged.
    const int right = marginLeft + printableWidth, bottom = marginTop + printableHeight;
    const int alongStart = columns ? b : a, acrossStart = columns ? a : b;
    const int alongEnd = columns ? bottom : right, acrossEnd = columns ? right : bottom;
    // page starts at -1 so that the first item's newPage makes it 0. along is the next free place
    // on the line, lineStart the line's across position, and thickest the line's thickest item so
    // far.
    int page = -1, line = 0, lineStart = acrossStart, thickest = 0, along = alongStart;
    auto newPage = [&] {
        ++page;
        line = 0;
        lineStart = acrossStart;
        along = alongStart;
    };
    for (size_t i = 0; i < items.size(); ++i) {
        SheetItemRec& it = items[i];
        const int length = columns ? it.height : it.width;
        const int thickness = columns ? it.width : it.height;
        if (it.newPage || i == 0) {
            newPage();
            thickest = 0;
        }
        // An item joins the line unless it asks for a new row or would pass the end, and the
        // line's first item joins however long it is. With the right edge at 4724, a gap of 118
        // and widths 2000, 2000, 1000 starting at 236, the third item would run from 4472 to 5472,
        // so it opens a new line.
        if (!it.newRow && (along + length < alongEnd || along == alongStart)) {
            // The first line of a page keeps whatever does not fit across it.
            if (lineStart + thickness > acrossEnd && line > 0) newPage();
            thickest = std::max(thickest, thickness);
        } else {
            // The next line starts past the last line's thickest item plus the gap; if this item
            // cannot fit across from there, it opens a new page.
            lineStart += thickest + gap;
            along = alongStart;
            ++line;
            if (lineStart + thickness > acrossEnd) newPage();
            thickest = thickness;
        }
        it.page = page;
        it.row = line;
        const int left = columns ? lineStart : along, top = columns ? along : lineStart;
        // x is the left edge and y the lower edge, both converted to canvas coordinates.
        it.x = left - canvasOffsetX;
        it.y = top + it.height - canvasOffsetY;
        along += length + gap;
    }
    // With no items, page stays -1 and the count is 0.
    pageCount = page + 1;
}

void cDrawSheet::CentreOnPages() {
    const int right = marginLeft + printableWidth, bottom = marginTop + printableHeight;
    const bool columns = drawPageSetup.arrangement == 1;
    size_t first = 0;
    // This relies on items being grouped by page, as LayoutLines leaves them.
    while (first < items.size()) {
        size_t end = first;
        int maxRight = 0, maxBottom = 0;
        while (end < items.size() && items[end].page == items[first].page) {
            maxRight = std::max(maxRight, items[end].x + items[end].width);
            maxBottom = std::max(maxBottom, items[end].y);
            ++end;
        }
        // Each row (column) is centred across the page, then the page's block the other way.
        for (size_t r = first; r < end;) {
            size_t runEnd = r;
            int edge = 0;
            while (runEnd < end && items[runEnd].row == items[r].row) {
                edge = std::max(edge,
                                columns ? items[runEnd].y : items[runEnd].x + items[runEnd].width);
                ++runEnd;
            }
            // A run moves by half the room between its far end and the printable edge: a row
            // ending at 3354 with the edge at 4724 moves 685.
            const int shift = ((columns ? bottom : right) - edge) / 2;
            for (size_t k = r; k < runEnd; ++k)
                (columns ? items[k].y : items[k].x) += shift;
            r = runEnd;
        }
        const int shift = columns ? (right - maxRight) / 2 : (bottom - maxBottom) / 2;
        for (size_t k = first; k < end; ++k)
            (columns ? items[k].x : items[k].y) += shift;
        first = end;
    }
}

// There is one flag per family, and ComposeSheet adds a family's items only while its flag is
// nonzero.
std::array<uint8_t, dfCount> drawFamilyFlags{};
// Indices into drawScaleDenominators, so 4 stands for 1:100 and 2 for 1:200.
std::array<int32_t, 17> drawScaleIndex = {4, 4, 4, 4, 4, 4, 4, 2, 4, 2, 4, 4, 4, 4, 4, 4, 4};
const std::array<int32_t, 9> drawScaleDenominators = {500, 250, 200, 125, 100, 50, 25, 20, 10};
// A larger percent makes a smaller image, since its size is the pixels times 200 / percent.
const std::array<int32_t, 9> drawImagePercents = {25, 50, 75, 100, 125, 150, 200, 250, 500};

std::vector<int32_t> SmallerSheetScales(int kind, int32_t scale) {
    // Both lists grow smaller on paper as their numbers grow.
    std::vector<int32_t> scales;
    if (kind == dk3dImage) {
        for (const int32_t percent : drawImagePercents)
            if (percent > scale) scales.push_back(percent);
        return scales;
    }
    // For a plan at 100 the list is 125, 200, 250, 500. Spectra use twenty times each denominator,
    // so 2000 gives 2500, 4000, 5000, 10000. An image at 100 percent gets 125, 150, 200, 250, 500.
    const int32_t times = kind == dkSpectra ? 20 : 1;
    for (auto d = drawScaleDenominators.rbegin(); d != drawScaleDenominators.rend(); ++d)
        if (*d * times > scale) scales.push_back(*d * times);
    return scales;
}
// Alignment per kind for AlignSheetItem, where 5 centres the item.
std::array<int32_t, dkCount> singleDrawingAlignment = {5, 5, 5, 5, 5, 5, 5, 5, 5, 5};

// Maps a family to its entry in drawScaleIndex, with unknown families getting entry 10. In the
// default table every listed entry holds 4, so each family starts at 1:100.
int DrawFamilyScaleEntry(int family) {
    static constexpr int entries[dfCount] = {10, 11, 12, 13, 15, 16};
    return family >= 0 && family < dfCount ? entries[family] : 10;
}

namespace {

// An index outside the list counts as not selected.
bool Selected(const auto& list, int i) {
    return i >= 0 && static_cast<size_t>(i) < list.size() && list[static_cast<size_t>(i)] != 0;
}

bool LevelHasWallOrBeam(int level) {
    const auto& t = panTables[static_cast<size_t>(level)];
    for (int p = 0; p < t.count(); ++p)
        if (IsWallOrBeamPan(&t[p])) return true;
    return false;
}

} // namespace

// Families are added one after another, each starting on a new page. When an item's drawing cannot
// be made, that item is left out and the rest are still added.
void ComposeSheet(cDrawSheet& sheet, const SheetSelection& sel, int startX, int startY,
                  const std::function<void()>& step) {
    const CurrentItemsKeeper kept;
    const int levels = std::clamp<int>(modelCounts.livCount, 0, 12);
    const int walls = modelCounts.parCount;
    const bool dm96 = Dm1996InForce();
    // The stride of the case numbers: 1 when Dm1996InForce is true, 4 otherwise.
    const int m = dm96 ? 1 : 4;
    // The distributions the cases run over: the analysis scans both under NTC 2008 even when
    // one is shown, and a case of the other would name another angle.
    const int D = ScannedDistributionCount();
    const bool analysed = modelState[6] != 0 && analisi != nullptr;
    const bool seismic = analysed && SeismicZone() != 0;
    bool first = true;
    // Each item takes its family's scale, clamped to the table, in mode 1 at the start point. The
    // family's first item asks for a new page and later items flow on; step runs once for each
    // item tried.
    auto add = [&](int family, int kind, int param1, int param2) {
        const int index =
            std::clamp(drawScaleIndex[static_cast<size_t>(DrawFamilyScaleEntry(family))], 0,
                       static_cast<int>(drawScaleDenominators.size()) - 1);
        SetSheetItemTemplate(sheetItemTemplate, kind, 1, first ? 2 : 0,
                             drawScaleDenominators[static_cast<size_t>(index)], param2, param1, 0,
                             startX, startY);
        // The composed seismic demand sheets show every direction at once.
        sheetItemTemplate.envelope = kind == dkDemandSeismic;
        first = false;
        sheet.AddItem(sheetItemTemplate);
        if (step) step();
    };
    auto family = [&](int f) {
        // This resets first whether or not the family is drawn.
        first = true;
        return drawFamilyFlags[static_cast<size_t>(f)] != 0;
    };

    if (family(dfPlans))
        for (int i = 0; i < levels; ++i)
            if (Selected(sel.planLevels, i)) add(dfPlans, dkPlan, i, 0);
    if (family(dfWalls) && modelState[3] != 0)
        for (int w = 1; w <= walls; ++w)
            if (Selected(sel.walls, w)) add(dfWalls, dkWall, 0, w);
    // The case of angle a and distribution d is m * (d + D * a); with D = 2 and m = 4, angle 1
    // with distribution 1 gives 12.
    if (family(dfPushover) && seismic)
        for (int a = 0; a < analisi->angleCount; ++a)
            for (int d = 0; d < D; ++d)
                add(dfPushover, dkPushover, 0, m * (d + D * a));
    if (family(dfDomains) && seismic)
        for (int d = 0; d < D; ++d)
            add(dfDomains, dkDomain, 1, m * d);
    if (family(dfSeismic) && seismic) {
        for (int i = 0; i < D; ++i)
            for (int j = 0; j < 4; ++j) {
                // Under Dm1996InForce only limit state 1 is drawn; levels start at 1, and the case
                // is j + m * i, so i = 1, j = 2 and m = 4 give 6.
                if (!Selected(sel.limitStates, j) || (dm96 && j != 1)) continue;
                for (int k = 1; k < levels; ++k)
                    if (Selected(sel.seismicLevels, k))
                        add(dfSeismic, dkDemandSeismic, k, j + m * i);
            }
    }
    if (family(dfVerif) && analysed)
        for (int i = 0; i <= 10; ++i)
            for (int j = 0; j < levels; ++j) {
                if (!Selected(sel.checkLevels, j) || !Selected(sel.checks, i)) continue;
                if (!CheckMade(i)) continue;
                // Checks 7 and 8 are skipped on levels that have a wall or beam panel, and checks
                // 9 and 10 on level 0.
                if ((i == 7 || i == 8) && LevelHasWallOrBeam(j)) continue;
                if ((i == 9 || i == 10) && j == 0) continue;
                add(dfVerif, dkDemandCheck, j, i);
            }
}

void AlignSheetItem(const cDrawSheet& s, SheetItemRec& item, int alignment) {
    // L and T are the margins in canvas coordinates, and item.y is the lower edge. Alignment 5
    // centres the item, 6 puts it top-left, 7 bottom-left, 8 top-right and 9 bottom-right, and any
    // other value leaves it in place. Centred with L = 236, W = 4488 and width 2000, x is 236 +
    // 2244 - 1000 = 1480.
    const int L = s.marginLeft - s.canvasOffsetX, T = s.marginTop - s.canvasOffsetY;
    const int W = s.printableWidth, H = s.printableHeight;
    switch (alignment) {
    case 5:
        item.x = L + W / 2 - item.width / 2;
        item.y = T + H / 2 + item.height / 2;
        break;
    case 6:
        item.x = L;
        item.y = T + item.height;
        break;
    case 7:
        item.x = L;
        item.y = T + H;
        break;
    case 8:
        item.x = L + W - item.width;
        item.y = T + item.height;
        break;
    case 9:
        item.x = L + W - item.width;
        item.y = T + H;
        break;
    default:
        break;
    }
}
