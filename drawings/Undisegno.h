#pragma once
// The base of every 2D drawing: the mapping from world coordinates (millimetres, or chart units)
// to device pixels, text heights and line widths from the drawing options of its kind, and the
// primitives a drawing calls, each working on the screen bitmap, a printer or metafile canvas,
// or a DXF writer.
#include <memory>
#include <string>
#include <vector>

#include "drawings/Ucanvas.h"
#include "drawings/Udrawopt.h"
#include "model/Ungmtry.h"
#include "resources/Ustrings.h"

class cDxfWriter;

enum OutputMode : int { omScreen = 0, omPrint = 2, omDxf = 3 };

// Canvas text-alignment flags: horizontal 0 left, 2 right, 6 centre; vertical 0 top, 8 bottom,
// 24 baseline. An alignment is the sum of one of each.
enum TextAlign : int {
    taLeft = 0,
    taRight = 2,
    taCenter = 6,
    taTop = 0,
    taBottom = 8,
    taBaseline = 24
};

// The numbers of a drawing's texts take the user's decimal separator on the screen, on paper and
// in the DXF texts alike, so that a sheet reads the same in print and in CAD.
char DrawingDecimalSeparator();
// A printf text for a drawing: its real numbers with the user's decimal separator.
std::string DrawingText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// DrawingText of a format from the string table.
template <class... A> std::string DrawingTextOf(int id, A... args) {
    return DrawingText(LoadStr(id).c_str(), args...);
}
// Millimetres as metres with 2 decimals, in the general form when that needs more than the
// given significant digits; with the user's decimal separator.
std::string MetresText(int32_t mm, int digits);

class cDisegno {
public:
    virtual ~cDisegno();
    cDisegno(const cDisegno&) = delete;
    cDisegno& operator=(const cDisegno&) = delete;

    // Reads the options and computes the world extents, margins for texts included.
    virtual void Layout() = 0;
    // Draws everything on the current target; false when there was nothing to draw.
    virtual bool Draw() = 0;
    // Draws on another canvas (and, with a writer, into a DXF file) with world (0, 0) at (x, y).
    virtual bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) = 0;

    IntPoint WorldToDevice(int32_t x, int32_t y) const;
    IntPoint WorldToDevice(IntPoint p) const { return WorldToDevice(p.x, p.y); }
    IntPoint WorldToClient(int32_t x, int32_t y) const;
    IntPoint WorldToClient(IntPoint p) const { return WorldToClient(p.x, p.y); }
    IntPoint ClientToWorld(int32_t x, int32_t y) const;
    void UpdateSizes();
    void SelectFont(int angle, int height);
    void SelectFontFace(int angle, int height, const std::string& face, bool italic);
    // World width of the text in the selected font; 0 before the scale is known.
    int32_t TextWidth(const std::string& text);
    static int DirectionAngle(double dy, double dx);

    // View operations of the screen drawing.
    void Fit(int mode);
    void CentreOn(IntPoint world);
    void ZoomIn(double factor);
    void ZoomOut(double factor);
    void ZoomToWorldRect(IntPoint c1, IntPoint c2);
    void ZoomOutToClientRect(IntPoint c1, IntPoint c2);
    void ResizeBitmap(int clientHeight, int clientWidth);
    void ClearBitmap();
    // The nearest multiple of the snap step, halves away from zero; only with snapping on.
    void SnapToGrid(IntPoint& p) const;
    void DrawGrid(int step);

    // Primitives on world points. A width < 0 or a colour < 0 keeps the current one.
    void SetPen(PenMode mode, PenStyle style, int32_t width, int64_t colour);
    void SetBrush(BrushStyle style, CanvasColour colour);
    void DrawLine(IntPoint p1, IntPoint p2);
    void DrawPolyline(const IntPoint* points, int n);
    void DrawPolygon(const IntPoint* points, int n);
    void FillPolygon(const IntPoint* points, int n, BrushStyle style, CanvasColour brush,
                     CanvasColour pen);
    void DrawRectangle(IntPoint p1, IntPoint p2);
    void DrawEllipse(IntPoint centre, int32_t rx, int32_t ry);
    void FillEllipse(IntPoint centre, int32_t rx, BrushStyle style, CanvasColour brush,
                     CanvasColour pen, int32_t ry);
    void DrawCircle(IntPoint centre, int32_t radius);
    void DrawText(IntPoint p, int angle, CanvasColour colour, int32_t height, int alignment,
                  const std::string& text);
    static int TextAlignToAttachment(int horizontal, int vertical);
    // A text that would read upside down, its direction in (90°, 270°], turned half round about
    // the place it covers: the angle by 180° and the alignment to the opposite corner.
    void Upright(int& angle, int& alignment) const;

    // Figures made of the primitives.
    void DrawTextAlong(IntPoint p1, IntPoint p2, CanvasColour colour, int32_t height, int alignment,
                       const std::string& text);
    void DrawDimension(IntPoint p1, IntPoint p2, CanvasColour textColour, CanvasColour lineColour,
                       int alignment, int32_t height, int32_t offset);
    void DrawTickDimension(IntPoint p1, IntPoint p2, bool showText, CanvasColour textColour,
                           CanvasColour lineColour, int alignment, int32_t height, int32_t offset);
    void DrawLevelMark(IntPoint p, int32_t value, int alignment, int32_t height);
    void DrawNodeSymbol(IntPoint centre, int32_t size, CanvasColour colour);
    void DrawStar(IntPoint centre, int32_t r);
    void DrawSquare(IntPoint centre, int32_t r);
    void DrawArrow(IntPoint from, IntPoint to, int32_t head, bool headAtStart, bool headAtEnd,
                   bool endBars);
    int32_t DrawTextFace(IntPoint p, int angle, CanvasColour colour, int32_t height, int alignment,
                         const std::string& text, const std::string& face, bool italic = false);
    int32_t DrawCompositeText(IntPoint p, int angle, CanvasColour colour, int alignment,
                              int32_t height1, int32_t height2, const std::string& text1,
                              const std::string& text2, const std::string& face1,
                              const std::string& face2);

    cBitmap* Bitmap() const { return bitmap.get(); }
    cCanvas* Canvas() const { return canvas; }

    DrawKind kind;
    OutputMode outputMode;
    int32_t textHeights[4] = {};
    int32_t lineWidths[4] = {};
    int dxfLineLayer = 0, dxfFillLayer = 0, dxfTextLayer = 0;
    double scaleX = 0, scaleY = 0;
    double textFactor = 0, lineFactor = 1.0;
    double scaleDenominator = 0;
    // DXF units per world unit: 1 for the drawings in world millimetres; a drawing whose world
    // is of another unit (the pushover curve's forces) sets it so that its DXF file comes out in
    // the paper millimetres times the sheet's scale, as every other sheet's does.
    double dxfScale = 1.0;
    double pxPerMm = 0;
    double zoomAccumulator = 1.0;
    bool drawingFlag = false;
    bool yAxisDown = false;
    bool fillShapes = false;
    IntPoint origin{0, 0};
    IntPoint marginOrigin{0, 0};
    int32_t xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    IntPoint zoomAnchorClient{0, 0};
    IntPoint zoomAnchorWorld{0, 0};
    std::string fontFace;

    // Words of the drawing options by position: the line widths start at 6.
    static constexpr int kWordLineWidth0 = 6, kWordScreenTextPct = 12, kWordSnapStep = 21,
                         kWordScaleDenominator = 29;

    // Pixels per millimetre of the screen bitmap (96 dots per inch).
    static constexpr double kScreenPxPerMm = 3.77952;
    // The bitmap is this much wider and higher than the client area, which sits at half of it.
    static constexpr int kBitmapMargin = 400;

protected:
    // Screen: an off-screen bitmap 400 pixels larger than the client area.
    cDisegno(int clientHeight, int clientWidth, DrawKind kind);
    // Print: the caller's canvas comes with DrawOn; until then texts are measured on a scratch
    // bitmap.
    cDisegno(double denominator, double pxPerMm, DrawKind kind);

    // The common body of DrawOn.
    bool DrawOnTarget(cCanvas* target, cDxfWriter* writer, int x, int y);
    // The end of a subclass's screen constructor: y up, laid out, fitted and drawn.
    void StartOnScreen();
    // The end of a subclass's print constructor: y up, laid out at the paper scale; the device
    // size of the extents and their lower corner.
    void StartOnPaper(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                      bool flag);
    // Font face, screen text factor and fill flag of the options, as every drawing reads them.
    void LoadCommonOptions(DrawOptRec o);
    const DrawOptRec& Options() const;
    bool Dxf() const { return outputMode == omDxf && dxf; }

    std::unique_ptr<cBitmap> bitmap;
    std::unique_ptr<cBitmap> scratchBitmap;
    cCanvas* canvas = nullptr;
    cDxfWriter* dxf = nullptr;

private:
    // Moves both points by offset to the left of p1 -> p2 and sets the thin solid pen; false
    // for coincident points.
    bool PrepareDimension(IntPoint& p1, IntPoint& p2, CanvasColour lineColour, int32_t offset,
                          double& length, Vector2& u);
    int32_t PixelWidth(int32_t worldWidth) const;
    void ApplyPen();

    // The DXF side of the primitives: points already placed by WorldToDevice.
    void DxfSetPen(PenStyle style, int32_t width, int64_t colour);
    void DxfSetBrush(BrushStyle style, CanvasColour colour);
    void DxfLine(IntPoint p1, IntPoint p2);
    void DxfPolyline(const std::vector<IntPoint>& points);
    // points holds the n corners and the first again.
    void DxfPolygon(const std::vector<IntPoint>& points, int n);
    void DxfRectangle(IntPoint p2, IntPoint p1);
    void DxfCircle(IntPoint centre, int32_t radius);
    void DxfText(const std::string& text, const std::string& face, int32_t height, double dirX,
                 double dirY, IntPoint at, CanvasColour colour);

    // The canvas pen and brush as last set, so that a primitive can keep part of them.
    PenMode m_penMode = PenMode::Copy;
    PenStyle m_penStyle = PenStyle::Solid;
    int m_penWidth = 0;
    CanvasColour m_penColour = clBlack;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    CanvasColour m_brushColour = clWhite;
};
