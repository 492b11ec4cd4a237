#pragma once
// The print sheet: drawings laid out on printer pages, drawn on a page canvas or, for the DXF
// export, into a DXF writer. One sheet exists at a time, made by the drawing previews.
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

#include "drawings/Ucanvas.h"
#include "drawings/Udrawopt.h"
#include "model/Ungmtry.h"

class cDisegno;
class cDxfWriter;

// The placement and selectors of one drawing on the sheet.
struct SheetItemFields {
    int32_t page = 0;   // 0-based, set by the layout
    int32_t row = 0;    // row (column with the column arrangement) on its page, from 0
    int32_t height = 0; // printer pixels
    int32_t width = 0;
    int32_t scale = 0; // scale denominator; per cent for the 3D image
    // The scale asked; scale is the one the drawing is made at, a smaller one where the asked
    // one does not fit the sheet's printable area (FitItems).
    int32_t chosenScale = 0;
    bool fitted = false; // scale was chosen for the sheet's printable area of the last fit
    int32_t drawMode = 1;
    int32_t kind = 0; // DrawKind
    int32_t param1 = 0, param2 = 0;
    bool framed = false, newRow = false, newPage = false;
    // A seismic demand plan drawn as the envelope of every direction, whatever the plan window
    // shows; otherwise it follows the window's choice.
    bool envelope = false;
    IntPoint origin{0, 0}; // device point of the drawing that lands on the item's position
    int32_t x = 0, y = 0;  // lower-left corner on the page canvas, y downward
};

struct SheetItemRec : SheetItemFields {
    std::unique_ptr<cDisegno> drawing; // none for the 3D image
};

// The resolution and physical page of the printer in its current orientation.
struct SheetPageMetrics {
    int32_t dpiX = 600, dpiY = 600;
    int32_t offsetX = 0, offsetY = 0; // unprintable offsets
    int32_t width = 4961, height = 7016;
};

// The 3D view's print image while the 3D window is open.
class cSheetImage {
public:
    virtual ~cSheetImage() = default;
    virtual int Width() const = 0;
    virtual int Height() const = 0;
    // Stretches the image into the rectangle from topLeft, size w x h.
    virtual void StretchDraw(cCanvas& canvas, IntPoint topLeft, int w, int h) const = 0;
};
extern const cSheetImage* sheetImage;

// Makes the print drawing of a kind: sets height, width and lower corner in device pixels.
using SheetDrawingFactory = std::function<std::unique_ptr<cDisegno>(
    const SheetItemFields& item, int& height, int& width, IntPoint& origin, double denominator,
    double pxPerMm, bool drawingFlag)>;
// Replaces the maker of a kind's drawing (kinds 0..8) and returns the one it replaced; every
// kind's print constructor is built in.
SheetDrawingFactory SetSheetDrawingFactory(int kind, SheetDrawingFactory factory);
bool HasSheetDrawingFactory(int kind);

class cDrawSheet {
public:
    cDrawSheet(const SheetPageMetrics& page, int capacity, bool drawingFlag);
    ~cDrawSheet();
    cDrawSheet(const cDrawSheet&) = delete;
    cDrawSheet& operator=(const cDrawSheet&) = delete;

    // Resolution, margins from the drawing page setup (turned in landscape) and printable area.
    void ReadPageMetrics(const SheetPageMetrics& page);
    // Appends a copy of the template and makes its drawing; false, dropping it, when it cannot.
    bool AddItem(const SheetItemFields& tmpl);
    bool EnsureCapacity(int n);
    // 1-based index; makes the drawing again at the new scale.
    void SetItemPlacement(int index, int drawMode, int scale, int x, int y);
    // Fits the drawings to the printable area (FitItems) and lays them out on the pages.
    void Layout(int startX, int startY);
    // On a sheet that fits its scales: makes each drawing that does not fit the printable area
    // at the scale asked again at the largest smaller scale of its kind (SmallerSheetScales) at
    // which it does, and back at the scale asked where the area has room for it again; a
    // drawing that fits at none is left at the smallest.
    void FitItems();
    // Whether every drawing on the page (0-based) fits the printable area at its scale.
    bool PageFits(int page) const;
    void CentreOnPages();

    int ItemCount() const { return static_cast<int>(items.size()); }
    SheetItemRec& Item(int i) { return items[static_cast<size_t>(i)]; }
    const SheetItemRec& Item(int i) const { return items[static_cast<size_t>(i)]; }

    int32_t pageCount = 0;
    int32_t capacity = 0;
    int32_t printableWidth = 0, printableHeight = 0;
    int32_t marginLeft = 0, marginRight = 0, marginTop = 0, marginBottom = 0;
    int32_t dpiX = 0, dpiY = 0;
    bool drawingFlag = false;
    // The composer's sheets take smaller scales to fit (FitItems); a single drawing keeps the
    // scale its preview shows.
    bool fitScales = false;
    double pxPerMm = 0;
    int32_t canvasOffsetX = 0, canvasOffsetY = 0;

private:
    void LayoutLines(bool columns, int a, int b, int gap);
    bool Fits(const SheetItemRec& item) const;
    void FitItem(SheetItemRec& item);

    // The printable area the drawings were last fitted to.
    int32_t m_fittedWidth = -1, m_fittedHeight = -1;

    std::vector<SheetItemRec> items;
};

extern cDrawSheet* drawSheet;
extern SheetItemFields sheetItemTemplate;

void InitSheetItemTemplate();
// brk 1 starts a new row, 2 a new page.
void SetSheetItemTemplate(SheetItemFields& tmpl, int kind, int drawMode, int brk, int scale,
                          int param2, int param1, int page, int x, int y);
// Sets the current level, wall, panel, pushover case or check the item's kind reads (and the
// envelope view for an envelope item); the caller keeps and restores them.
void ApplySheetItemCurrents(const SheetItemFields& item);
// Makes the item's drawing; the current items are as they were afterwards.
bool CreateSheetItemDrawing(SheetItemRec& item, bool drawingFlag, double pxPerMm);
// Draws the item on the canvas or, with a writer, into the DXF file; the current items are as
// they were afterwards.
void DrawSheetItem(SheetItemRec& item, cCanvas* canvas, cDxfWriter* writer);
void DrawSheetItemFrame(const SheetItemRec& item, cCanvas* canvas);
void StretchDrawBitmap(const cSheetImage& bitmap, cCanvas& canvas, IntPoint topLeft, int w, int h);
// Where the item's drawing puts world (0, 0) in its DXF file: its place on the page in paper
// millimetres times the item's scale.
IntPoint SheetItemDxfOrigin(const SheetItemRec& item);
// The item's extents in its DXF file, z 0; false without a drawing.
bool SheetItemDxfExtents(const SheetItemRec& item, Vector3& extMin, Vector3& extMax);
// The extents of all the drawings of a page in its DXF file; false when the page has none.
bool SheetPageDxfExtents(const cDrawSheet& sheet, int page, Vector3& extMin, Vector3& extMax);

// The composer's program-wide settings (not saved with the project). Families: 0 plans,
// 1 resisting domains, 2 seismic demand, 3 verification demand, 4 walls, 5 pushover curves.
enum DrawFamily : int { dfPlans, dfDomains, dfSeismic, dfVerif, dfWalls, dfPushover, dfCount };
extern std::array<uint8_t, dfCount> drawFamilyFlags;
// Indices into drawScaleDenominators: 0..9 the single preview's per kind, 10 plans, 11 domains,
// 12 seismic demand, 13 verification demand, 15 walls, 16 pushover curves.
extern std::array<int32_t, 17> drawScaleIndex;
extern const std::array<int32_t, 9> drawScaleDenominators;
// The scales of the 3D image on a sheet, per cent: it stands 200 / scale times its size there.
extern const std::array<int32_t, 9> drawImagePercents;
// The scales of the kind's drawings smaller on paper than the one given, the largest first: the
// composer's denominators (twenty times them for the spectra) or the 3D image's percents.
std::vector<int32_t> SmallerSheetScales(int kind, int32_t scale);
// The single preview's placement per kind: 5 centred, 6 top left, 7 bottom left, 8 top right,
// 9 bottom right, 0 placed by hand.
extern std::array<int32_t, dkCount> singleDrawingAlignment;
int DrawFamilyScaleEntry(int family);

// What the composer's window selects besides the families.
struct SheetSelection {
    std::array<uint8_t, 12> planLevels{}, seismicLevels{}, checkLevels{};
    std::vector<uint8_t> walls; // by wall number, 1-based
    std::array<uint8_t, 11> checks{};
    std::array<uint8_t, 4> limitStates{}; // Slo, Sld, Slv, Slc
};

// Adds the drawings of the chosen families to the sheet, calling step once per item; the
// current items are as they were afterwards.
void ComposeSheet(cDrawSheet& sheet, const SheetSelection& sel, int startX, int startY,
                  const std::function<void()>& step);
// Places the item on its page by an alignment of singleDrawingAlignment; 0 keeps it.
void AlignSheetItem(const cDrawSheet& sheet, SheetItemRec& item, int alignment);
