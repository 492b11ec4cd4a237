/*
 * Chart drawing on top of cDisegno: chart number formatting, a window-sized and a page-scaled
 * constructor, text-scale handling, extents for printing, and the pens and primitives for axes,
 * ticks and grid lines. The screen text percentage lives in the shared drawOptTable row of the
 * drawing's kind, while printer and DXF output keep their own copy in m_printTextPct, taken when
 * the page-scaled object is built. LoadChartOptions sets font, title and fills from the options.
 * The axis and tick helpers draw from the origin, sized by H() and W().
 */
#include "drawings/U2dchart.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "model/Uninout.h"
#include "model/Uoptions.h"

// A non-finite value prints as "0.00". Any other value gets two decimals and the drawing's decimal
// separator.
std::string ChartNumber(double v) {
    return LocaliseNumbers(std::isfinite(v) ? FormatFixed(v, 2) : std::string("0.00"),
                           DrawingDecimalSeparator());
}

cDisGrafico::cDisGrafico(int clientHeight, int clientWidth, DrawKind k)
    : cDisegno(clientHeight, clientWidth, k) {
    yAxisDown = false;
}

// The print percentage is at least 1, so later screen edits do not change this drawing. scaleY =
// -scaleX makes y grow upward.
cDisGrafico::cDisGrafico(double denominator, double ppm, DrawKind k)
    : cDisegno(denominator, ppm, k),
      m_printTextPct(
          std::max<int>(1, drawOptTable[static_cast<size_t>(k)].word(kWordScreenTextPct))) {
    yAxisDown = false;
    scaleY = -scaleX;
}

bool cDisGrafico::DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) {
    return DrawOnTarget(target, writer, x, y);
}

int cDisGrafico::TextScalePct() const {
    if (outputMode != omScreen) return m_printTextPct;
    return std::max<int>(1, drawOptTable[static_cast<size_t>(kind)].word(kWordScreenTextPct));
}

DrawOptRec cDisGrafico::LoadChartOptions() {
    DrawOptRec o = Options();
    fontFace = fontFaceNames[std::clamp<int>(o.fontIndex, 0, 5)];
    showTitle = outputMode != omScreen || o.showTexts[0];
    fillShapes = o.fills;
    // Printer and DXF scales come from the page; only the screen follows the options.
    if (outputMode == omScreen) textFactor = TextScalePct() * 0.001 * o.word(kWordScaleDenominator);
    return o;
}

// Non-finite factors and factors of 1 or less are ignored, so the scale only grows. Example: 150%
// times 1.2 is 180%. The product is capped at the int16_t maximum before narrowing.
void cDisGrafico::GrowTextScale(double factor) {
    if (!std::isfinite(factor) || factor <= 1) return;
    const auto grown = static_cast<int16_t>(
        std::min<double>(TextScalePct() * factor, std::numeric_limits<int16_t>::max()));
    if (outputMode == omScreen)
        drawOptTable[static_cast<size_t>(kind)].word(kWordScreenTextPct) = grown;
    else
        m_printTextPct = grown;
}

// Makes room for the title: yMax gains one title height H(0), and xMax widens to the title's width
// less reduce.
void cDisGrafico::AddTitleExtents(const std::string& title, int32_t reduce) {
    SelectFont(0, TruncToInt32(H(0) * std::abs(scaleX)));
    yMax += H(0);
    xMax = std::max(xMax, TextWidth(title) - reduce);
}

// Height is scaled by scaleX rather than scaleY, which the page constructor sets to -scaleX. The
// corner's y uses scaleY, so it carries that sign.
void cDisGrafico::PrintSize(int& outHeight, int& outWidth, IntPoint& outCorner) const {
    outWidth = TruncToInt32((xMax - double(xMin)) * scaleX);
    outHeight = TruncToInt32((yMax - double(yMin)) * scaleX);
    outCorner = {TruncToInt32(xMin * scaleX), TruncToInt32(yMin * scaleY)};
}

void cDisGrafico::SetLayers(int line, int fill, int text) {
    dxfLineLayer = line;
    dxfFillLayer = fill;
    dxfTextLayer = text;
}

void cDisGrafico::Pen(int32_t width, CanvasColour colour, PenStyle style) {
    SetPen(PenMode::Copy, style, width, colour);
}

void cDisGrafico::DrawVerticalAxis(int32_t tip, const std::string& name, const std::string& unit,
                                   int32_t unitHeight) {
    const int32_t h3 = H(3);
    Pen(W(3), clBlack);
    SetBrush(BrushStyle::Solid, clBlack);
    DrawLine({0, 0}, {0, tip});
    // The arrowhead is a filled triangle at the tip, h3 long and h3 wide. The name is placed just
    // left of the tip.
    const IntPoint head[3] = {{0, tip}, {-h3 / 2, tip - h3}, {h3 / 2, tip - h3}};
    DrawPolygon(head, 3);
    DrawText({-h3, tip}, 0, clBlack, H(1), taRight + taTop, name);
    // The unit line, under the name, is drawn only when a unit is given; the horizontal axis
    // always draws its unit.
    if (!unit.empty()) DrawText({-h3, tip - H(1)}, 0, clBlack, unitHeight, taRight + taTop, unit);
}

void cDisGrafico::DrawHorizontalAxis(int32_t tip, const std::string& name, const std::string& unit,
                                     int32_t unitHeight) {
    const int32_t h3 = H(3);
    Pen(W(3), clBlack);
    SetBrush(BrushStyle::Solid, clBlack);
    DrawLine({0, 0}, {tip, 0});
    const IntPoint head[3] = {{tip, 0}, {tip - h3, h3 / 2}, {tip - h3, -h3 / 2}};
    DrawPolygon(head, 3);
    DrawText({tip, -h3 / 2}, 0, clBlack, H(1), taRight + taTop, name);
    DrawText({tip, -h3 / 2 - H(1)}, 0, clBlack, unitHeight, taRight + taTop, unit);
}

void cDisGrafico::DrawYTick(int32_t y, const std::string& text) {
    // Labels sit left of a tick line that runs from -H(3) to the axis.
    DrawText({-H(3), y}, 0, clBlack, H(3), taRight + taTop, text);
    Pen(W(2), clBlack);
    DrawLine({-H(3), y}, {0, y});
}

void cDisGrafico::DrawXTick(int32_t x, const std::string& text) {
    DrawText({x, -H(3)}, 900, clBlack, H(3), taRight + taBottom, text);
    Pen(W(2), clBlack);
    DrawLine({x, -H(3)}, {x, 0});
}

void cDisGrafico::DrawGridLine(IntPoint a, IntPoint b) {
    // Grid lines use a width-0 silver pen, to stay lighter than the black axes and ticks.
    Pen(0, clSilver);
    DrawLine(a, b);
}
