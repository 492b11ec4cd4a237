/*
 * Draws the histogram of the catalogue's checks, one bar per check that was made. The free
 * functions choose the slots a page shows and give each bar's value, text and verdict; cDisIsto
 * reads them in the same slot order to draw the bars and, in SlotAt, to find the bar under the
 * mouse. Layout loads the options, computes the scales and sets the extents, and Draw repeats the
 * scales before drawing the title, axes, bars and a red line at 1. The page comes from
 * currentIstoPage, so every method reads the same page until that global changes.
 */
#include "drawings/U2disto.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "analysis/Unana.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

// The slot HistogramSlots leaves out of page 0.
constexpr int kTieSlot = 11;
constexpr int kNoValue = 26414; // "---"

} // namespace

std::string HistogramTitle() {
    return LoadStr(currentIstoPage == 1 ? 30104 : 30105);
}

std::vector<int> HistogramSlots(int page) {
    std::vector<int> out;
    // A site with seismic zone 0 has no bars on page 1, so Draw returns false and draws nothing.
    if (page == 1 && SeismicZone() == 0) return out;
    for (int slot = 0; slot < kCatalogChecks; ++slot) {
        const CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
        if (!CheckMade(slot)) continue;
        // Page 1 keeps only checks flagged seismic; page 0 keeps every check made except kTieSlot.
        if (page == 1 ? c.seismicCheck != 0 : slot != kTieSlot) out.push_back(slot);
    }
    return out;
}

namespace {

// A ratio bar of a check some element cannot be made on: no ratio to draw or write.
bool NotCheckableBar(int slot, int page) {
    return page != 1 && ElementsNotCheckable(slot) > 0;
}

} // namespace

double HistogramValue(int slot, int page) {
    // Clamps the slot into 0..15 before indexing checkSummary, as the other two bar functions do.
    slot = std::clamp(slot, 0, 15);
    const CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
    // This comes before the page test, but it is always false on page 1, so factors there are
    // never zeroed by it.
    if (NotCheckableBar(slot, page)) return 0.0;
    if (page == 1) {
        if (!HasSafetyMinimum(c)) return 0.0;
        double shown = 0;
        ShownSafetyMinimum(slot, shown);
        return shown;
    }
    double shown = 0;
    ShownWorstRatio(slot, shown);
    // A non-finite shown ratio gives a bar of 0 rather than an unbounded height.
    return std::isfinite(shown) ? shown : 0.0;
}

std::string HistogramValueText(int slot, int page) {
    slot = std::clamp(slot, 0, 15);
    double shown = 0;
    if (page == 1) {
        if (!HasSafetyMinimum(checkSummary[static_cast<size_t>(slot)])) return LoadStr(kNoValue);
        // A minimum shown only as a lower bound is written as that bound, not as the number.
        if (ShownSafetyMinimum(slot, shown) == Bound::kAtLeast) return SafetyBoundText(slot);
        return ChartNumber(HistogramValue(slot, page));
    }
    if (NotCheckableBar(slot, page)) return LoadStr(kNotCheckableText);
    const Bound bound = ShownWorstRatio(slot, shown);
    // The value, with two decimals, is wrapped by BoundText when the tables show it as a bound.
    return BoundText(bound, ChartNumber(HistogramValue(slot, page)));
}

bool HistogramBarFailed(int slot, int page) {
    slot = std::clamp(slot, 0, 15);
    const CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
    // A pushover bar fails as the tables say, on its q* too.
    if (slot >= 12) return HasSafetyMinimum(c) && !PushoverCheckPassed(slot);
    // From here on, only local checks: on page 0 a check some element cannot be made on fails.
    if (NotCheckableBar(slot, page)) return true;
    const double v = HistogramValue(slot, page);
    // Page 1 fails a factor under 1 only when a minimum exists; page 0 fails a ratio over 1, so
    // 1.00 passes and 1.01 fails.
    return page == 1 ? HasSafetyMinimum(c) && v < 1 : v > 1;
}

cDisIsto::cDisIsto(int clientHeight, int clientWidth)
    : cDisGrafico(clientHeight, clientWidth, dkHistogram) {
    // Layout and Fit run twice before drawing, so the second pass lays out with the sizes the
    // first one left.
    Layout();
    Fit(2);
    Layout();
    Fit(2);
    Draw();
}

cDisIsto::cDisIsto(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                   double ppm, bool flag)
    : cDisGrafico(5 * denominator, ppm, dkHistogram) {
    drawingFlag = flag;
    Layout();
    PrintSize(outHeight, outWidth, outCorner);
}

int cDisIsto::Page() const {
    // Any page other than 1 is treated as page 0.
    return currentIstoPage == 1 ? 1 : 0;
}

void cDisIsto::LoadOptions() {
    const DrawOptRec o = LoadChartOptions();
    showGrid = o.showGrid;
    // The kind's first element flag shows the axes, its second the tick labels.
    showAxes = o.showElements[0];
    showTickLabels = o.showElements[1];
}

void cDisIsto::ComputeScales() {
    // With no analysis, the extents keep a small, non-empty 100 by 100 area and the bar data is
    // left as it was.
    axisEnd = {100, 100};
    if (!analisi || !risAnalisi) return;
    barCount = 0;
    maxValue = 0;
    if (modelState[6]) {
        const std::vector<int> slots = HistogramSlots(Page());
        barCount = static_cast<int32_t>(slots.size());
        for (int slot : slots)
            maxValue = std::max(maxValue, HistogramValue(slot, Page()));
    }
    // A floor of 1.1 keeps the red line at 1 and a margin above it inside the chart.
    maxValue = std::max(maxValue, 1.1);
    majorStep = 0.5;
    minorStep = 0.1;
    barPitch = 12000;
    // The highest bar is half as tall as the row of bars is wide.
    yScale = (barCount * barPitch / 2) / maxValue;
    const int32_t h1 = H(1), h3 = H(3);
    // The axis reaches the tallest bar plus two text heights for its value. For example, 4 bars
    // give 4·12000/2 = 24000; over maxValue 1.2, yScale is 20000 per unit, and the tallest bar is
    // 24000.
    axisTop = Trunc(maxValue * yScale + 2 * h3);
    // The width is a half-height left margin, the bars and one text height; the height is the axis
    // plus room for its name.
    axisEnd = {h3 / 2 + barCount * barPitch + h3, std::max(h1, h3) + axisTop};
}

void cDisIsto::Layout() {
    LoadOptions();
    UpdateSizes();
    ComputeScales();
    const int32_t h0 = H(0), h2 = H(2), h3 = H(3);
    // Integer division: the factor exceeds 1 only when the chart is at least 40 text heights tall.
    // For example, 80·h3 gives a factor of 4.
    if (h3 > 0) GrowTextScale((axisEnd.y / h3) / 20);
    // The margins leave room for the tick labels on the left, the vertical bar labels below and
    // the title lines above.
    xMin = -3 * h3 - 100;
    xMax = axisEnd.x + 100;
    yMin = -5 * h3 - 100;
    yMax = axisEnd.y + 2 * h2 + h0 + 100;
    if (!showTitle) return;
    // The title and its two lines start at x = 0: the drawing is as wide as the widest of them.
    AddTitleExtents(HistogramTitle(), -100);
    SelectFont(0, Trunc(h2 * std::abs(scaleX)));
    const int page = Page();
    for (int id : {page == 1 ? 30100 : 30102, page == 1 ? 30101 : 30103})
        xMax = std::max(xMax, TextWidth(LoadStr(id)) + 100);
}

bool cDisIsto::Draw() {
    // Returns before clearing the bitmap, so a screen with no bars keeps its previous contents.
    if (!modelState[6] || barCount == 0) return false;
    LoadOptions();
    UpdateSizes();
    ComputeScales();
    if (outputMode == omScreen) ClearBitmap();
    SetLayers(0, 0, 0);
    const int page = Page();
    const int32_t h0 = H(0), h2 = H(2), h3 = H(3);
    if (showTitle) {
        const int32_t top = axisEnd.y + 2 * h2 + 100;
        DrawText({0, top + h0}, 0, clBlue, h0, taLeft + taTop, HistogramTitle());
        DrawText({0, top}, 0, clBlue, h2, taLeft + taTop, LoadStr(page == 1 ? 30100 : 30102));
        DrawText({0, top - h2}, 0, clBlue, h2, taLeft + taTop, LoadStr(page == 1 ? 30101 : 30103));
    }
    SetLayers(1, 3, 2);
    DrawAxes();
    if (!analisi || !risAnalisi) return false;
    int32_t x = h3 / 2;
    for (int slot : HistogramSlots(page)) {
        const CheckSummaryRec& c = checkSummary[static_cast<size_t>(slot)];
        // A bar with no ratio stands as high as the chart, past the limit, with its words.
        const double height = NotCheckableBar(slot, page) ? maxValue : HistogramValue(slot, page);
        DrawBar(HistogramBarFailed(slot, page) ? clRed : clAqua, CheckAbbreviation(&c), height,
                HistogramValueText(slot, page), x, 0);
        x += barPitch;
    }
    Pen(10, clRed);
    // The red line marks a value of 1, since yScale is the height of one unit.
    DrawLine({0, Trunc(yScale)}, {axisEnd.x, Trunc(yScale)});
    SetBrush(BrushStyle::Solid, clWhite);
    return true;
}

void cDisIsto::DrawBar(CanvasColour colour, const std::string& label, double value,
                       const std::string& valueText, int32_t x, int32_t y) {
    const int32_t h3 = H(3);
    // A floor of 0.01 keeps a zero bar visible as a sliver.
    const int32_t h = Trunc(yScale * std::max(value, 0.01));
    Pen(0, clBlack);
    SetBrush(BrushStyle::Solid, colour);
    DrawRectangle({x + barPitch / 8, y}, {x + 7 * barPitch / 8, y + h});
    // Both texts are turned 90 degrees, since the angle is in tenths: the value sits above the bar
    // and the label below the axis.
    const int32_t tx = x + barPitch / 2 + h3 / 2;
    DrawText({tx, y + h + h3 / 2}, 900, clBlack, h3, taLeft + taBottom, valueText);
    if (!label.empty()) DrawText({tx, y - h3 / 4}, 900, clBlack, h3, taRight + taBottom, label);
}

void cDisIsto::DrawAxes() {
    Pen(W(3), clBlack);
    SetBrush(BrushStyle::Solid, clBlack);
    DrawLine({0, 0}, {axisEnd.x, 0});
    if (!showAxes) return;
    DrawVerticalAxis(axisEnd.y, LoadStr(Page() == 1 ? 30106 : 30107), "", 0);
    if (yScale <= 0) return;
    const int32_t h3 = H(3);
    // k is how many major steps lie between labels, so that they sit at least two text heights
    // apart. For example, a 10000-high step with h3 = 3000 gives Trunc(1.6) = 1.
    const int k = std::max(1, Trunc(2 * h3 / (majorStep * yScale) + 1));
    const int majors = Trunc(axisTop / (majorStep * yScale));
    // Only every k-th step is labelled: a safety factor of 10^6 (no value found) would
    // otherwise mean millions of steps.
    for (int i = 0; i <= majors; i += k) {
        const int32_t y = Trunc(i * majorStep * yScale);
        if (showGrid && i > 0) DrawGridLine({axisEnd.x, y}, {0, y});
        if (showTickLabels) {
            DrawYTick(y, DrawingText("%6.2f", i * majorStep));
        }
    }
    if (!showTickLabels) return;
    // Minor ticks take every k/2-th step, at least every one.
    const int k2 = std::max(1, k / 2);
    const int minors = Trunc(axisTop / (minorStep * yScale));
    Pen(W(2), clBlack);
    for (int i = 0; i <= minors; i += k2) {
        const int32_t y = Trunc(i * minorStep * yScale);
        DrawLine({-h3 / 4, y}, {0, y});
    }
}

// Walks the bars as Draw places them and matches only strictly inside the rectangle's inner three
// quarters, so gaps and edges give -1.
int cDisIsto::SlotAt(int32_t wx) const {
    int32_t x = H(3) / 2;
    for (int slot : HistogramSlots(Page())) {
        if (wx > x + barPitch / 8 && wx < x + 7 * barPitch / 8) return slot;
        x += barPitch;
    }
    return -1;
}
