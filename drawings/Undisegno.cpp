/*
 * Shared engine of the drawings. It maps integer world coordinates (scaled by scaleX and scaleY,
 * then offset by origin) to device pixels, or with dxfScale to DXF units, and sends every
 * primitive either to a cCanvas or to a cDxfWriter. A screen drawing owns a bitmap sized and
 * scaled by Fit and the zoom methods. A paper drawing takes its scale from the scale denominator
 * and pixels per mm, and its size from StartOnPaper. DrawOnTarget then switches canvas and, with a
 * writer, output mode before calling the kind's Draw. Pen, brush and font are kept in members, and
 * text is turned upright and placed by alignment before it is drawn.
 */
#include "drawings/Undisegno.h"

#include <algorithm>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <numbers>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfwriter.h"
#include "shell/Uhost.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

IntPoint Add(IntPoint a, IntPoint b) {
    return {a.x + b.x, a.y + b.y};
}

// A point of a figure's own frame (x along the direction (c, s)) placed at base.
IntPoint FromFrame(IntPoint base, double c, double s, double x, double y) {
    // A rotation by the angle whose cosine and sine are c and s, then a shift; for example, c 0
    // and s 1 take frame point (10, 0) to base + (0, 10).
    return {base.x + Trunc(x * c - y * s), base.y + Trunc(x * s + y * c)};
}

} // namespace

char DrawingDecimalSeparator() {
    return host().DecimalSeparator();
}

// printf-style formatting through FormatNumbersV, with the decimal separator the host gives.
std::string DrawingText(const char* format, ...) {
    va_list args;
    va_start(args, format);
    std::string text = FormatNumbersV(DrawingDecimalSeparator(), format, args);
    va_end(args);
    return text;
}

// Fixed two decimals unless they need more significant digits than allowed. For example, a value
// of 1234.567 prints "1234.57", which has 6 significant digits; with digits 4, the %.4g format
// gives "1235" instead.
std::string MetresText(int32_t mm, int digits) {
    const double v = Unscale1000(mm);
    std::string s = DrawingText("%.2f", v);
    int significant = 0;
    // Leading zeros are not counted, so "0.05" has one significant digit; the sign and the
    // separator are skipped.
    for (char ch : s)
        if (ch >= '0' && ch <= '9' && (significant > 0 || ch != '0')) ++significant;
    // Too many digits for the fixed format: the general format keeps the digits allowed.
    if (significant > digits) s = DrawingText("%.*g", digits, v);
    return s;
}

// The arguments come height first, while CreateBitmap takes width first. The bitmap is
// kBitmapMargin larger than the client area each way, and canvas points into it.
cDisegno::cDisegno(int clientHeight, int clientWidth, DrawKind k)
    : kind(k), outputMode(omScreen), pxPerMm(kScreenPxPerMm), drawingFlag(true) {
    DrawOptRec o = Options();
    textFactor = o.word(kWordScreenTextPct) * 0.001 * o.word(kWordScaleDenominator);
    bitmap = CreateBitmap(clientWidth + kBitmapMargin, clientHeight + kBitmapMargin);
    canvas = bitmap.get();
}

// scaleX is device pixels per world unit: pxPerMm 10 at denominator 100 gives 0.1. textFactor and
// lineFactor come to pxPerMm / (scaleX·10), which is denominator / 10, here 10. A denominator of 0
// or less leaves all three at 0.
cDisegno::cDisegno(double denominator, double ppm, DrawKind k)
    : kind(k), outputMode(omPrint), scaleDenominator(denominator), pxPerMm(ppm) {
    scaleX = denominator > 0 ? pxPerMm / denominator : 0;
    textFactor = lineFactor = scaleX > 0 ? pxPerMm / (scaleX * 10) : 0;
    // A 16×16 scratch bitmap gives Layout a canvas to measure text on until DrawOnTarget supplies
    // the real one.
    scratchBitmap = CreateBitmap(16, 16);
    canvas = scratchBitmap.get();
}

cDisegno::~cDisegno() = default;

const DrawOptRec& cDisegno::Options() const {
    // The kind is clamped to the table, so an out-of-range kind reads the first or last kind's
    // options.
    return drawOptTable[static_cast<size_t>(std::clamp<int>(kind, 0, dkCount - 1))];
}

// Draws on an outside canvas at the origin given. With a writer, the output mode becomes omDxf and
// stays so afterwards, text scales by denominator / 10 and lines by 0.1.
bool cDisegno::DrawOnTarget(cCanvas* target, cDxfWriter* writer, int x, int y) {
    canvas = target;
    origin = {x, y};
    if (writer) {
        outputMode = omDxf;
        dxf = writer;
        textFactor = scaleDenominator * 0.1;
        lineFactor = 0.1;
        // The file's units per paper millimetre, which the hatch patterns follow.
        if (scaleDenominator > 0) writer->SetPaperScale(scaleDenominator * dxfScale);
    }
    return Draw();
}

// The order is needed: Layout sets the world extents that Fit reads, and Fit sets the scale that
// Draw uses. Mode 2 fits both directions.
void cDisegno::StartOnScreen() {
    yAxisDown = false;
    drawingFlag = true;
    Layout();
    Fit(2);
    Draw();
}

// The page size in pixels is the world extents times scaleX, e.g. extents 0..10000 at 0.1 give
// 1000. scaleY is negated so that world y grows up the page. outCorner is where (xMin, yMin) falls
// on the device. scaleDenominator is stored only after Layout has run.
void cDisegno::StartOnPaper(int& outHeight, int& outWidth, IntPoint& outCorner,
                            double denominator, bool flag) {
    yAxisDown = false;
    scaleY = -scaleX;
    drawingFlag = flag;
    Layout();
    outWidth = Trunc((xMax - double(xMin)) * scaleX);
    outHeight = Trunc((yMax - double(yMin)) * scaleX);
    outCorner = {Trunc(xMin * scaleX), Trunc(yMin * scaleY)};
    scaleDenominator = denominator;
}

// The font index is clamped to 0..5. On screen the text percentage is raised to at least 1, so a
// stored 0 does not zero the text; paper and DXF factors are kept.
void cDisegno::LoadCommonOptions(DrawOptRec o) {
    fontFace = fontFaceNames[std::clamp<int>(o.fontIndex, 0, 5)];
    if (outputMode == omScreen)
        textFactor =
            std::max<int>(1, o.word(kWordScreenTextPct)) * 0.001 * o.word(kWordScaleDenominator);
    fillShapes = o.fills;
}

// DXF output scales by dxfScale instead of scaleX and scaleY. The sums are taken in 64 bits and
// saturated, so far points clip to the int32 range instead of wrapping.
IntPoint cDisegno::WorldToDevice(int32_t x, int32_t y) const {
    if (outputMode == omDxf)
        return {SaturateToInt32(int64_t{Trunc(x * dxfScale)} + origin.x),
                SaturateToInt32(int64_t{Trunc(y * dxfScale)} + origin.y)};
    return {SaturateToInt32(int64_t{Trunc(x * scaleX)} + origin.x),
            SaturateToInt32(int64_t{Trunc(y * scaleY)} + origin.y)};
}

// The device position less marginOrigin, i.e. relative to the client area, which Fit places
// kBitmapMargin/2 inside the bitmap.
IntPoint cDisegno::WorldToClient(int32_t x, int32_t y) const {
    return {Trunc(origin.x + x * scaleX - marginOrigin.x),
            Trunc(origin.y + y * scaleY - marginOrigin.y)};
}

// The inverse of WorldToClient; with a zero scale it returns the world origin instead of dividing
// by 0.
IntPoint cDisegno::ClientToWorld(int32_t x, int32_t y) const {
    if (scaleX == 0 || scaleY == 0) return {0, 0};
    return {Trunc((x + marginOrigin.x - origin.x) / scaleX),
            Trunc((y + marginOrigin.y - origin.y) / scaleY)};
}

// Words 0..3 are the title and text-class heights, scaled by textFactor. The four words from
// kWordLineWidth0 are the line widths, scaled by lineFactor. These must be recomputed after either
// factor changes, as the zoom methods do.
void cDisegno::UpdateSizes() {
    DrawOptRec o = Options();
    for (int i = 0; i < 4; ++i) {
        textHeights[i] = Trunc(o.word(i) * textFactor);
        lineWidths[i] = Trunc(o.word(kWordLineWidth0 + i) * lineFactor);
    }
}

void cDisegno::SelectFont(int angle, int height) {
    SelectFontFace(angle, height, fontFace, false);
}

void cDisegno::SelectFontFace(int angle, int height, const std::string& face, bool italic) {
    if (!canvas) return;
    // The height is at least 1 pixel; on a y-down canvas the angle is mirrored so that the text
    // keeps its world direction.
    canvas->SetFont(face, std::max(1, height), yAxisDown ? -angle : angle, italic);
}

int32_t cDisegno::TextWidth(const std::string& text) {
    if (scaleX == 0 || !canvas) return 0;
    // Measured in device pixels, then turned back into world units.
    return Trunc(canvas->TextWidth(text) / scaleX);
}

int cDisegno::DirectionAngle(double dy, double dx) {
    return AngleTenthsOfDegree(dy, dx);
}

void cDisegno::Fit(int mode) {
    if (!bitmap) return;
    origin = {0, 0};
    marginOrigin = {kBitmapMargin / 2, kBitmapMargin / 2};
    // Layout always leaves margins, so the extents are never empty; guard anyway.
    double w = std::max(1, xMax - xMin), h = std::max(1, yMax - yMin);
    double rx = (bitmap->Width() - kBitmapMargin) / w;
    double ry = (bitmap->Height() - kBitmapMargin) / h;
    if (mode == 0)
        scaleX = rx * 5 / 6;
    else if (mode == 1)
        scaleX = ry * 5 / 6;
    else if (mode == 2)
        scaleX = std::min(rx, ry) * 5 / 6;
    // A client area no larger than the margin would give no scale at all.
    if (scaleX <= 0) scaleX = 1e-3;
    // StartOnScreen clears yAxisDown, so scaleY is negative and world y grows up the screen.
    scaleY = yAxisDown ? scaleX : -scaleX;
    lineFactor = pxPerMm * 0.1 / scaleX;
    CentreOn({(xMin + xMax) / 2, (yMin + yMax) / 2});
    zoomAccumulator = 1.0;
}

// Shifts origin so that the world point lands at the bitmap's centre; the scale is unchanged.
void cDisegno::CentreOn(IntPoint world) {
    if (!bitmap) return;
    IntPoint d = WorldToDevice(world);
    origin.x += bitmap->Width() / 2 - d.x;
    origin.y += bitmap->Height() / 2 - d.y;
}

// Zooms about the anchor: after scaling, origin moves by the anchor's drift, so zoomAnchorWorld
// stays under zoomAnchorClient. The caller sets both anchors first. Refused once zoomAccumulator
// has reached 100.
void cDisegno::ZoomIn(double factor) {
    if (zoomAccumulator >= 100 || factor <= 0) return;
    scaleX *= factor;
    scaleY *= factor;
    lineFactor /= factor;
    IntPoint c = WorldToClient(zoomAnchorWorld);
    origin.x += zoomAnchorClient.x - c.x;
    origin.y += zoomAnchorClient.y - c.y;
    UpdateSizes();
    zoomAccumulator *= factor;
}

// The mirror of ZoomIn, without a limit. Dividing the accumulator makes ZoomIn's limit count the
// net zoom.
void cDisegno::ZoomOut(double factor) {
    if (factor <= 0) return;
    scaleX /= factor;
    scaleY /= factor;
    lineFactor *= factor;
    IntPoint c = WorldToClient(zoomAnchorWorld);
    origin.x += zoomAnchorClient.x - c.x;
    origin.y += zoomAnchorClient.y - c.y;
    UpdateSizes();
    zoomAccumulator /= factor;
}

// Each side is taken as at least a twentieth of the bitmap size and at least 1, so a zero or tiny
// box still gives a finite scale. The scale signs are kept, lineFactor follows the change, and the
// box's centre is centred.
void cDisegno::ZoomToWorldRect(IntPoint c1, IntPoint c2) {
    if (!bitmap || scaleX == 0) return;
    double bw = std::max(std::abs(double(c1.x) - c2.x), bitmap->Width() / 20.0);
    double bh = std::max(std::abs(double(c1.y) - c2.y), bitmap->Height() / 20.0);
    bw = std::max(bw, 1.0);
    bh = std::max(bh, 1.0);
    double rx = (bitmap->Width() - kBitmapMargin) / bw;
    double ry = (bitmap->Height() - kBitmapMargin) / bh;
    double s = std::min(rx, ry);
    if (s <= 0) return;
    double change = s / std::abs(scaleX);
    scaleX = scaleX < 0 ? -s : s;
    scaleY = scaleY < 0 ? -s : s;
    lineFactor /= change;
    CentreOn({Trunc((double(c1.x) + c2.x) / 2), Trunc((double(c1.y) + c2.y) / 2)});
    zoomAccumulator = 0;
}

// The whole visible area is squeezed into the client box. With a usable 900×700 and a box of
// 300×350, f is min(3, 2) = 2, which halves the scale. The corners are turned to world points
// before the scale changes, so the new centre is the box's own.
void cDisegno::ZoomOutToClientRect(IntPoint c1, IntPoint c2) {
    if (!bitmap) return;
    double bw = std::abs(c1.x - c2.x), bh = std::abs(c1.y - c2.y);
    if (bw <= 0 || bh <= 0) return;
    double f =
        std::min((bitmap->Width() - kBitmapMargin) / bw, (bitmap->Height() - kBitmapMargin) / bh);
    if (f <= 0) return;
    IntPoint w1 = ClientToWorld(c1.x, c1.y), w2 = ClientToWorld(c2.x, c2.y);
    scaleX /= f;
    scaleY /= f;
    lineFactor *= f;
    CentreOn({Trunc((double(w1.x) + w2.x) / 2), Trunc((double(w1.y) + w2.y) / 2)});
    zoomAccumulator = 0;
}

void cDisegno::ResizeBitmap(int clientHeight, int clientWidth) {
    // Height then width, as in the constructor; the margin is added again.
    if (bitmap) bitmap->Resize(clientWidth + kBitmapMargin, clientHeight + kBitmapMargin);
}

void cDisegno::ClearBitmap() {
    if (canvas) canvas->Clear(clWhite);
}

void cDisegno::SnapToGrid(IntPoint& p) const {
    const DrawOptRec& o = Options();
    if (!o.snapOn) return;
    // The options window keeps the step at 1 or more; a file could still hold 0.
    int64_t s = std::max<int64_t>(1, o.snapStep);
    // Rounds to the nearest multiple of the step, halves away from zero. With step 10: 15 gives
    // 20, -15 gives -20, 14 gives 10. The work is done in 64 bits.
    auto snap = [s](int32_t v) {
        int64_t half = (v > 0 ? 1 : -1) * (s / 2);
        return static_cast<int32_t>((v + half) / s * s);
    };
    p = {snap(p.x), snap(p.y)};
}

void cDisegno::DrawGrid(int step) {
    // Nothing is drawn when the dots would be 5 pixels apart or closer.
    if (!canvas || step <= 0 || step * std::abs(scaleX) <= 5) return;
    // Integer division truncates toward zero, so the corner multiples are taken toward zero from
    // the extents.
    IntPoint a = WorldToDevice(step * (xMin / step), step * (yMax / step));
    IntPoint b = WorldToDevice(step * (xMax / step), step * (yMin / step));
    double pitch = step * std::abs(scaleX);
    double nx = (b.x - a.x) / pitch, ny = (b.y - a.y) / pitch;
    // More than 1000 dots along either side draws nothing.
    if (nx > 1000 || ny > 1000 || nx <= 0) return;
    // Each dot is rounded from i·pitch, so the rounding does not add up along a row.
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            canvas->SetPixel({a.x + TruncToInt32(std::round(i * pitch)),
                              a.y + TruncToInt32(std::round(j * pitch))},
                             clGray);
}

int32_t cDisegno::PixelWidth(int32_t worldWidth) const {
    // abs keeps widths positive whatever the sign of the scale.
    return Trunc(worldWidth * std::abs(scaleX));
}

void cDisegno::ApplyPen() {
    if (canvas) canvas->SetPen(m_penMode, m_penStyle, m_penWidth, m_penColour);
}

// A negative colour or width keeps the current one; colour is int64 so that every CanvasColour
// fits beside -1. The width is in world units and becomes pixels at the current scale. In DXF it
// goes to the writer unconverted.
void cDisegno::SetPen(PenMode mode, PenStyle style, int32_t width, int64_t colour) {
    if (Dxf()) {
        DxfSetPen(style, width, colour);
        return;
    }
    m_penMode = mode;
    m_penStyle = style;
    if (colour >= 0) m_penColour = static_cast<CanvasColour>(colour);
    if (width >= 0) m_penWidth = PixelWidth(width);
    ApplyPen();
}

void cDisegno::SetBrush(BrushStyle style, CanvasColour colour) {
    if (Dxf()) {
        DxfSetBrush(style, colour);
        return;
    }
    m_brushStyle = style;
    m_brushColour = colour;
    if (canvas) canvas->SetBrush(style, colour);
}

void cDisegno::DrawLine(IntPoint p1, IntPoint p2) {
    if (Dxf()) {
        DxfLine(WorldToDevice(p1), WorldToDevice(p2));
        return;
    }
    if (canvas) canvas->Line(WorldToDevice(p1), WorldToDevice(p2));
}

namespace {

// Device points, with the first repeated at the end when close is set; n + 1 places are reserved
// for it.
std::vector<IntPoint> Devices(const cDisegno& d, const IntPoint* points, int n, bool close) {
    std::vector<IntPoint> out;
    out.reserve(static_cast<size_t>(n) + 1);
    for (int i = 0; i < n; ++i)
        out.push_back(d.WorldToDevice(points[i]));
    if (close && n > 0) out.push_back(out.front());
    return out;
}

} // namespace

void cDisegno::DrawPolyline(const IntPoint* points, int n) {
    if (n <= 0) return;
    std::vector<IntPoint> dev = Devices(*this, points, n, false);
    if (Dxf()) {
        DxfPolyline(dev);
        return;
    }
    if (canvas) canvas->Polyline(dev.data(), n);
}

// dev holds n + 1 points. A filled canvas polygon takes n, the outline polyline takes all n + 1 to
// close the ring, and the DXF writer takes n and decides on the fill itself.
void cDisegno::DrawPolygon(const IntPoint* points, int n) {
    if (n <= 0) return;
    std::vector<IntPoint> dev = Devices(*this, points, n, true);
    if (Dxf()) {
        DxfPolygon(dev, n);
        return;
    }
    if (!canvas) return;
    if (fillShapes)
        canvas->Polygon(dev.data(), n);
    else
        canvas->Polyline(dev.data(), n + 1);
}

// The pen width is set to 1 pixel directly, bypassing PixelWidth; the pen mode and style stay as
// last set. The drawing still follows fillShapes, so with fills off only the outline shows.
void cDisegno::FillPolygon(const IntPoint* points, int n, BrushStyle style, CanvasColour brush,
                           CanvasColour pen) {
    if (Dxf()) {
        dxf->SetPenColor(pen);
        DxfSetBrush(style, brush);
    } else {
        m_penWidth = 1;
        m_penColour = pen;
        ApplyPen();
        SetBrush(style, brush);
    }
    DrawPolygon(points, n);
}

// The DXF writer receives the corners with p2 first. Without fills, a closed five-point ring goes
// through DrawPolyline, which converts the world corners itself.
void cDisegno::DrawRectangle(IntPoint p1, IntPoint p2) {
    if (Dxf()) {
        DxfRectangle(WorldToDevice(p2), WorldToDevice(p1));
        return;
    }
    if (!canvas) return;
    if (fillShapes) {
        canvas->Rectangle(WorldToDevice(p1), WorldToDevice(p2));
        return;
    }
    IntPoint ring[5] = {p1, {p2.x, p1.y}, p2, {p1.x, p2.y}, p1};
    DrawPolyline(ring, 5);
}

// DXF has circles only: the radius is the mean of rx and ry, e.g. 100 and 60 give 80.
void cDisegno::DrawEllipse(IntPoint centre, int32_t rx, int32_t ry) {
    if (Dxf()) {
        DxfCircle(WorldToDevice(centre), (rx + ry) / 2);
        return;
    }
    if (!canvas) return;
    IntPoint a = WorldToDevice(centre.x - rx, centre.y - ry);
    IntPoint b = WorldToDevice(centre.x + rx, centre.y + ry);
    if (fillShapes)
        canvas->Ellipse(a, b);
    else
        canvas->EllipseOutline(a, b);
}

// The DXF branch sets only the pen colour; the writer's brush stays as it was.
void cDisegno::FillEllipse(IntPoint centre, int32_t rx, BrushStyle style, CanvasColour brush,
                           CanvasColour pen, int32_t ry) {
    if (Dxf()) {
        dxf->SetPenColor(pen);
    } else {
        m_penWidth = 1;
        m_penColour = pen;
        ApplyPen();
        SetBrush(style, brush);
    }
    DrawEllipse(centre, rx, ry);
}

// Always an outline, whatever fillShapes says.
void cDisegno::DrawCircle(IntPoint centre, int32_t radius) {
    if (Dxf()) {
        DxfCircle(WorldToDevice(centre), radius);
        return;
    }
    if (!canvas) return;
    canvas->EllipseOutline(WorldToDevice(centre.x - radius, centre.y - radius),
                           WorldToDevice(centre.x + radius, centre.y + radius));
}

// MText attachment numbers 1..9, by rows top, middle, bottom and by columns left, centre, right.
// Baseline maps to the middle row and bottom to the last, e.g. taRight with taBottom gives 9. Any
// other horizontal value counts as left.
int cDisegno::TextAlignToAttachment(int horizontal, int vertical) {
    int a = vertical == taBottom ? 7 : vertical == taBaseline ? 4 : 1;
    if (horizontal == taCenter)
        a += 1;
    else if (horizontal == taRight)
        a += 2;
    return a;
}

void cDisegno::DrawText(IntPoint p, int angle, CanvasColour colour, int32_t height, int alignment,
                        const std::string& text) {
    DrawTextFace(p, angle, colour, height, alignment, text, fontFace, false);
}

// Text that would read upside down (a seen angle of more than 900 and up to 2700 tenths) is turned
// half a turn, and its anchor is mirrored so that the same point still anchors it. For example,
// angle 1800 with top-left becomes angle 0 with bottom-right.
void cDisegno::Upright(int& angle, int& alignment) const {
    // The direction as the reader sees it: a y axis pointing down mirrors the angle.
    const int seen = (((yAxisDown ? -angle : angle) % 3600) + 3600) % 3600;
    if (seen <= 900 || seen > 2700) return;
    angle = angle > 0 ? angle - 1800 : angle + 1800;
    int v = alignment >= taBaseline ? taBaseline : alignment >= taBottom ? taBottom : taTop;
    int a = alignment - v;
    // Turned about the box the text covers: its left end goes to the right and its top to the
    // bottom (baseline and bottom stand at the same place in these texts).
    a = a == taLeft ? taRight : a == taRight ? taLeft : a;
    v = v == taTop ? taBottom : taTop;
    alignment = a + v;
}

// Height is in world units; the font is chosen in pixels at the current scale. The anchor moves
// back along the direction by half the width or by all of it, then down one height for bottom or
// baseline, since the canvas places text by its top-left corner. Returns the width in world units.
int32_t cDisegno::DrawTextFace(IntPoint p, int angle, CanvasColour colour, int32_t height,
                               int alignment, const std::string& text, const std::string& face,
                               bool italic) {
    Upright(angle, alignment);
    SelectFontFace(angle, Trunc(height * std::abs(scaleX)), face, italic);
    int32_t w = TextWidth(text);
    int v = alignment >= taBaseline ? taBaseline : alignment >= taBottom ? taBottom : taTop;
    int a = alignment - v;
    double rad = angle / 10.0 * std::numbers::pi / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    if (a == taCenter)
        p = {p.x - Trunc(w / 2.0 * c), p.y - Trunc(w / 2.0 * s)};
    else if (a == taRight)
        p = {p.x - Trunc(w * c), p.y - Trunc(w * s)};
    // Example: at angle 0 with y up, the top-left corner goes one height above p.
    if (v != taTop) {
        double k = yAxisDown ? height : -height;
        p = {p.x + Trunc(k * s), p.y - Trunc(k * c)};
    }
    if (Dxf()) {
        // In DXF the point moves a further fifth of the height before the writer gets it.
        int32_t k = Trunc(0.2 * (yAxisDown ? -height : height));
        p = {p.x + Trunc(k * s), p.y - Trunc(k * c)};
        DxfText(text, face, Trunc(std::round(height * dxfScale)) * 6 / 10, c, yAxisDown ? -s : s,
                WorldToDevice(p), colour);
    } else if (canvas) {
        canvas->SetTextColour(colour);
        canvas->Text(WorldToDevice(p), text);
    }
    // Puts the drawing's own face back after a different face or italic.
    if (face != fontFace || italic) SelectFont(angle, Trunc(height * std::abs(scaleX)));
    return w;
}

// Two runs on one baseline, each in its own face and height. The alignment places their total
// width, then each run is drawn left-aligned at that vertical alignment, the second one w1 further
// along. Both are already upright, so the inner calls do not turn them again. Returns the total
// world width.
int32_t cDisegno::DrawCompositeText(IntPoint p, int angle, CanvasColour colour, int alignment,
                                    int32_t height1, int32_t height2, const std::string& text1,
                                    const std::string& text2, const std::string& face1,
                                    const std::string& face2) {
    // The two parts turn together, or the second would stand before the first.
    Upright(angle, alignment);
    int scale1 = Trunc(height1 * std::abs(scaleX)), scale2 = Trunc(height2 * std::abs(scaleX));
    SelectFontFace(angle, scale1, face1, false);
    int32_t w1 = TextWidth(text1);
    SelectFontFace(angle, scale2, face2, false);
    int32_t w2 = TextWidth(text2);
    int v = alignment >= taBaseline ? taBaseline : alignment >= taBottom ? taBottom : taTop;
    int a = alignment - v;
    double rad = angle / 10.0 * std::numbers::pi / 180.0;
    double c = std::cos(rad), s = std::sin(rad);
    int32_t total = w1 + w2;
    if (a == taCenter)
        p = {p.x - Trunc(total / 2.0 * c), p.y - Trunc(total / 2.0 * s)};
    else if (a == taRight)
        p = {p.x - Trunc(total * c), p.y - Trunc(total * s)};
    DrawTextFace(p, angle, colour, height1, v, text1, face1);
    DrawTextFace({p.x + Trunc(w1 * c), p.y + Trunc(w1 * s)}, angle, colour, height2, v, text2,
                 face2);
    return total;
}

void cDisegno::DrawTextAlong(IntPoint p1, IntPoint p2, CanvasColour colour, int32_t height,
                             int alignment, const std::string& text) {
    // The direction runs p1 to p2; the anchor is p1, the midpoint or p2 by the horizontal
    // alignment. DrawText may still turn the text upright about that anchor.
    int angle = DirectionAngle(double(p2.y) - p1.y, double(p2.x) - p1.x);
    int v = alignment >= taBaseline ? taBaseline : alignment >= taBottom ? taBottom : taTop;
    int a = alignment - v;
    IntPoint anchor = a == taRight    ? p2
                      : a == taCenter ? IntPoint{Trunc((double(p1.x) + p2.x) / 2),
                                                 Trunc((double(p1.y) + p2.y) / 2)}
                                      : p1;
    DrawText(anchor, angle, colour, height, alignment, text);
}

// Coincident points give no dimension. Otherwise both ends shift by offset along the left normal
// (-u.y, u.x): p1 (0, 0), p2 (1000, 0) and offset 200 give a shift of (0, 200). length stays the
// unshifted distance, and the line pen is set at width 0.
bool cDisegno::PrepareDimension(IntPoint& p1, IntPoint& p2, CanvasColour lineColour, int32_t offset,
                                double& length, Vector2& u) {
    if (p1.x == p2.x && p1.y == p2.y) return false;
    length = SegmentUnitDirection(p1, p2, u);
    IntPoint shift{Trunc(-offset * u.y), Trunc(offset * u.x)};
    p1 = Add(p1, shift);
    p2 = Add(p2, shift);
    SetPen(PenMode::Copy, PenStyle::Solid, 0, lineColour);
    return true;
}

// Text at the midpoint, with at most 8 significant digits. Arrowheads are h/4 long and h/16 to
// each side, filled in the line colour. End bars cross each end h/4 to each side, so h 400 gives
// heads 100 long and bars 200 long.
void cDisegno::DrawDimension(IntPoint p1, IntPoint p2, CanvasColour textColour,
                             CanvasColour lineColour, int alignment, int32_t h, int32_t offset) {
    double length;
    Vector2 u;
    if (!PrepareDimension(p1, p2, lineColour, offset, length, u)) return;
    IntPoint mid{Trunc((double(p1.x) + p2.x) / 2), Trunc((double(p1.y) + p2.y) / 2)};
    DrawText(mid, DirectionAngle(u.y, u.x), textColour, h, alignment, MetresText(Trunc(length), 8));
    DrawLine(p1, p2);
    if (Dxf())
        DxfSetPen(PenStyle::Solid, -1, lineColour);
    else
        SetBrush(BrushStyle::Solid, lineColour);
    int32_t a = Trunc(h * u.x / 4), c = Trunc(h * u.y / 4);
    int32_t b1 = c / 4, b = a / 4;
    IntPoint head1[3] = {p1, {p1.x + a - b1, p1.y + c + b}, {p1.x + a + b1, p1.y + c - b}};
    IntPoint head2[3] = {p2, {p2.x - a + b1, p2.y - c - b}, {p2.x - a - b1, p2.y - c + b}};
    DrawPolygon(head1, 3);
    DrawPolygon(head2, 3);
    for (IntPoint q : {p1, p2})
        DrawLine({q.x - c, q.y + a}, {q.x + c, q.y - a});
}

// Left alignment ends the text at p1, before the line; right starts it at p2, after the line;
// centre places it at the midpoint.
void cDisegno::DrawTickDimension(IntPoint p1, IntPoint p2, bool showText, CanvasColour textColour,
                                 CanvasColour lineColour, int alignment, int32_t h,
                                 int32_t offset) {
    double length;
    Vector2 u;
    if (!PrepareDimension(p1, p2, lineColour, offset, length, u)) return;
    if (showText) {
        int v = alignment & taBottom;
        int a = alignment - (alignment >= taBaseline ? taBaseline
                             : alignment >= taBottom ? taBottom
                                                     : 0);
        std::string text = MetresText(Trunc(length), 8);
        int angle = DirectionAngle(u.y, u.x);
        if (a == taCenter)
            DrawText({Trunc((double(p1.x) + p2.x) / 2), Trunc((double(p1.y) + p2.y) / 2)}, angle,
                     textColour, h, taCenter + v, text);
        else if (a == taLeft)
            DrawText(p1, angle, textColour, h, taRight + v, text);
        else
            DrawText(p2, angle, textColour, h, taLeft + v, text);
    }
    DrawLine(p1, p2);
    // A 45° tick from (-h/6, -h/6) to (h/6, h/6) in the line's own frame at each end.
    for (IntPoint q : {p1, p2})
        DrawLine(FromFrame(q, u.x, u.y, -h / 6, -h / 6), FromFrame(q, u.x, u.y, h / 6, h / 6));
}

// A filled purple triangle with its apex at p, and base half-width and height of 0.2·b. A bar
// 0.3·b from p and the triangle's base lie on the +y side of p. The value goes at the bar in red,
// with at most 4 significant digits. The pen and brush stay purple afterwards.
void cDisegno::DrawLevelMark(IntPoint p, int32_t value, int alignment, int32_t b) {
    int32_t d = Trunc(0.2 * b), bar = Trunc(0.3 * b);
    SetPen(PenMode::Copy, PenStyle::Solid, -1, clPurple);
    SetBrush(BrushStyle::Solid, clPurple);
    IntPoint tri[3] = {p, {p.x - d, p.y + d}, {p.x + d, p.y + d}};
    DrawPolygon(tri, 3);
    DrawLine({p.x - d, p.y + bar}, {p.x + d, p.y + bar});
    DrawText({p.x, p.y + bar}, 0, clRed, b, alignment, MetresText(value, 4));
}

// The outer ellipse uses the current pen and brush. The pen is then set to colour at width size/4
// for an inner ellipse of radius size/8, and stays so after the call.
void cDisegno::DrawNodeSymbol(IntPoint centre, int32_t size, CanvasColour colour) {
    DrawEllipse(centre, size / 2, size / 2);
    SetPen(PenMode::Copy, PenStyle::Solid, size / 4, colour);
    DrawEllipse(centre, size / 8, size / 8);
}

void cDisegno::DrawStar(IntPoint c, int32_t r) {
    // 0.707 is about √2/2, so the diagonals reach about r from the centre like the axes.
    int32_t d = Trunc(0.707 * r);
    DrawLine({c.x - r, c.y}, {c.x + r, c.y});
    DrawLine({c.x, c.y - r}, {c.x, c.y + r});
    DrawLine({c.x - d, c.y - d}, {c.x + d, c.y + d});
    DrawLine({c.x - d, c.y + d}, {c.x + d, c.y - d});
}

void cDisegno::DrawSquare(IntPoint c, int32_t r) {
    DrawRectangle({c.x - r, c.y - r}, {c.x + r, c.y + r});
}

void cDisegno::DrawArrow(IntPoint from, IntPoint to, int32_t a, bool headAtStart, bool headAtEnd,
                         bool endBars) {
    Vector2 u;
    double len = SegmentUnitDirection(from, to, u);
    if (len == 0) return;
    auto at = [&](double x, double y) { return FromFrame(from, u.x, u.y, x, y); };
    // Heads only when the arrow is longer than three head lengths; each stroke reaches back a and
    // opens a/2 to the side. End bars are drawn at any length, and a zero length draws nothing.
    bool heads = 3.0 * a < len;
    if (heads && headAtStart) {
        DrawLine(at(0, 0), at(a, a / 2.0));
        DrawLine(at(0, 0), at(a, -a / 2.0));
    }
    if (heads && headAtEnd) {
        DrawLine(at(len, 0), at(len - a, a / 2.0));
        DrawLine(at(len, 0), at(len - a, -a / 2.0));
    }
    if (endBars) {
        DrawLine(at(0, a / 2.0), at(0, -a / 2.0));
        DrawLine(at(len, a / 2.0), at(len, -a / 2.0));
    }
    DrawLine(from, to);
}

namespace {

// The pen style numbers the DXF writer records.
int32_t DxfPenStyle(PenStyle style) {
    switch (style) {
    case PenStyle::Solid:
        return 0;
    case PenStyle::Dash:
        return 1;
    case PenStyle::Dot:
        return 2;
    case PenStyle::DashDot:
        return 3;
    case PenStyle::Clear:
        return 5;
    }
    return 0;
}

int32_t DxfBrush(BrushStyle style) {
    switch (style) {
    case BrushStyle::Solid:
        return dbsSolid;
    case BrushStyle::Clear:
        return dbsClear;
    case BrushStyle::Hatch:
        return dbsDiagCross;
    }
    return dbsSolid;
}

} // namespace

// The style is always sent; a negative colour or width leaves the writer's value, as in SetPen.
void cDisegno::DxfSetPen(PenStyle style, int32_t width, int64_t colour) {
    dxf->SetPenStyle(DxfPenStyle(style));
    if (colour >= 0) dxf->SetPenColor(static_cast<uint32_t>(colour));
    if (width >= 0) dxf->SetPenWidth(width);
}

void cDisegno::DxfSetBrush(BrushStyle style, CanvasColour colour) {
    dxf->SetBrushColor(colour);
    dxf->SetBrushStyle(DxfBrush(style));
}

void cDisegno::DxfLine(IntPoint p1, IntPoint p2) {
    dxf->WriteLine(dxfLineLayer, p1, p2);
}

void cDisegno::DxfPolyline(const std::vector<IntPoint>& points) {
    dxf->WritePolyline(points.data(), static_cast<int32_t>(points.size()), dxfLineLayer);
}

// n leaves out the closing point that Devices repeated at the end.
void cDisegno::DxfPolygon(const std::vector<IntPoint>& points, int n) {
    dxf->WritePolygon(points.data(), n, fillShapes, dxfFillLayer, dxfLineLayer);
}

void cDisegno::DxfRectangle(IntPoint p2, IntPoint p1) {
    dxf->WriteRectangle(dxfLineLayer, dxfFillLayer, fillShapes, p2, p1);
}

void cDisegno::DxfCircle(IntPoint centre, int32_t radius) {
    // Only the radius is scaled here; the centre already comes in DXF units from WorldToDevice.
    dxf->WriteCircle(dxfLineLayer, centre, radius * dxfScale);
}

void cDisegno::DxfText(const std::string& text, const std::string& face, int32_t height,
                       double dirX, double dirY, IntPoint at, CanvasColour colour) {
    dxf->SetTextColor(colour);
    // The attachment is TextAlignToAttachment(0, 0) whatever the text's alignment, because
    // DrawTextFace has already moved the point for it.
    dxf->WriteMText(text, face, at, dirX, dirY, 0, TextAlignToAttachment(0, 0), height,
                    dxfTextLayer);
}
