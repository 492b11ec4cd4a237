/*
 * Draws the elastic response spectra, as spectral acceleration or spectral displacement against
 * period. Under NTC 2008 it draws four spectra (index 0 SLC to 3 SLO); otherwise it draws the
 * single spectrum of index 4. Layout and Draw both call LoadOptions, UpdateSizes and ComputeScales
 * in that order. ComputeScales sets the period range, the world scales and the axis tips that
 * every drawing method reads. When pushover results exist, the periods of the chosen cases are
 * marked as working zones under the period axis and as stars on the spectra.
 */
#include "drawings/U2dspettro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

bool Ntc() {
    return Ntc2008InForce();
}

// Horizontal corner period c (0 TB, 1 TC, 2 TD) of spectrum index 0 SLC .. 3 SLO, in seconds.
double Corner(int index, int c) {
    // Spectrum index and storage row run in opposite orders: index 0 (SLC) reads row 3. The stored
    // values are hundredths of a second, so a stored 40 gives TB = 0.40 s.
    const int s = 3 - std::clamp(index, 0, 3);
    return projectSettings.seismicSite
               .cornerPeriods[static_cast<size_t>(s)][0][static_cast<size_t>(c)] /
           100.0;
}

double Eta(int index) {
    // The spectrum of index 4 takes no damping correction; the NTC spectra share the one factor
    // derived from the site's damping percentage.
    return index == 4 ? 1.0 : DampingFactor(projectSettings.seismicSite.dampingPct);
}

double Se(int index, double t) {
    const double v = ElasticSpectrum(index, Eta(index), t);
    return std::isfinite(v) ? v : 0.0;
}

// Spectral displacement in cm of the acceleration se (g) at period t.
double Sd(double se, double t) {
    // 981 converts g to cm/s². For example, se = 1 g at t = 1 s gives w² ≈ 0.02533 and Sd ≈ 24.85
    // cm.
    const double w = t / (2 * std::numbers::pi);
    return se * 981 * w * w;
}

// SLD, SLV, SLC: record of the pushover block and spectrum index.
constexpr int kZoneStates[3] = {3, 5, 6};
// The two arrays are read in parallel by zone z: SLD pairs record 3 with spectrum 2, SLV pairs 5
// with 1, and SLC pairs 6 with 0.
constexpr int kZoneSpectra[3] = {2, 1, 0};

} // namespace

// Index 0 (SLC) and index 4 share the default colour.
CanvasColour SpectrumColour(int index) {
    switch (index) {
    case 1:
        return Rgb(0, 95, 192);
    case 2:
        return Rgb(0, 192, 192);
    case 3:
        return Rgb(128, 0, 0);
    default:
        return Rgb(192, 0, 190);
    }
}

std::string SpectraTitle(const cDisSpettro* d) {
    // With no drawing given, the stored option for the spectra drawing decides, so the title can
    // be built before a drawing exists.
    const bool acc = d ? d->showAcceleration : drawOptTable[dkSpectra].showElements[0] != 0;
    return FillText(LoadStr(30200), {LoadStr(acc ? 30201 : 30202)});
}

// The screen drawing is laid out, fitted to the client area and drawn at once.
cDisSpettro::cDisSpettro(int clientHeight, int clientWidth)
    : cDisGrafico(clientHeight, clientWidth, dkSpectra) {
    Layout();
    Fit(2);
    Draw();
}

// The print drawing is only laid out; its size and corner are returned through the out parameters.
cDisSpettro::cDisSpettro(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                         double ppm, bool flag)
    : cDisGrafico(denominator, ppm, dkSpectra) {
    drawingFlag = flag;
    Layout();
    PrintSize(outHeight, outWidth, outCorner);
}

void cDisSpettro::LoadOptions() {
    const DrawOptRec o = LoadChartOptions();
    auto e = [&o](int i) { return o.showElements[static_cast<size_t>(i)] != 0; };
    showLabels1 = o.showTexts[1];
    showGridX = showGridY = o.showGrid;
    showAcceleration = e(0);
    showWorkingZones = e(1);
    showLegend = e(2);
    showTLabels = e(3);
    showYLabels = e(4);
    // Always true here, whatever the options say.
    horizontal = true;
}

void cDisSpettro::ComputeScales() {
    axisEnd = {100, 100};
    // 100000 world units per second of period.
    xScale = 100000;
    const bool ntc = Ntc();
    if (ntc) {
        double td = 0;
        for (int index = 0; index < 4; ++index)
            td = std::max(td, Corner(index, 2));
        // The axis runs 0.1 s past the largest TD of the four spectra. The D.M. spectrum stops at
        // a fixed 2.6 s.
        maxPeriod = td + 0.1;
    } else {
        maxPeriod = 2.6;
    }
    // For example, 2.6 s gives xExtent = 260000.
    xExtent = xScale * maxPeriod;
    double largest = 0;
    if (showAcceleration) {
        // 200000 world units per g.
        yScale = 200000;
        if (ntc) {
            // SLO stays out: its spectrum lies under SLD's.
            for (int index = 0; index < 3; ++index)
                largest = std::max({largest, Se(index, 0), Se(index, Corner(index, 0))});
        } else {
            // The value at 0.8 s is taken as the peak, where DrawAccelerationSpectrum ends its
            // straight segment.
            largest = Se(4, 0.8);
        }
    } else {
        // 10000 world units per cm.
        yScale = 10000;
        if (ntc) {
            // Only SLC and SLV are searched, taking their displacement at TD.
            for (int index = 0; index < 2; ++index) {
                const double td = Corner(index, 2);
                largest = std::max(largest, Sd(Se(index, td), td));
            }
        } else {
            largest = Sd(Se(4, 2.5), 2.5);
        }
    }
    // A damaged site could give spectra beyond any world coordinate.
    yExtent = yScale * std::clamp(largest, 0.0, 1000.0);
    const int32_t h1 = H(1), h3 = H(3);
    // The margins leave room for the axis arrows and names beyond the plotted range.
    axisEnd = {Trunc(h1 + xExtent + 2 * h3), Trunc(h1 + yExtent + 3 * h3)};
}

void cDisSpettro::Layout() {
    LoadOptions();
    UpdateSizes();
    ComputeScales();
    const int32_t h1 = H(1), h3 = H(3);
    // The text scale is measured against 5% of the vertical extent.
    if (h3 > 0) GrowTextScale(0.05 * yExtent / h3);
    xMin = -4 * h3;
    xMax = axisEnd.x + h1 + h3;
    // The space under the axis holds the period labels and the working-zone arrows.
    yMin = -6 * h3;
    yMax = axisEnd.y + h3;
    if (showTitle) AddTitleExtents(SpectraTitle(this), 0);
}

bool cDisSpettro::Draw() {
    LoadOptions();
    UpdateSizes();
    ComputeScales();
    if (outputMode == omScreen) ClearBitmap();
    SetLayers(0, 0, 0);
    // The title is drawn before the empty-extent check, so even a drawing with no spectrum keeps
    // its title.
    if (showTitle)
        DrawText({0, axisEnd.y + H(0)}, 0, clBlue, H(0), taLeft + taTop, SpectraTitle(this));
    SetLayers(1, 3, 2);
    // A zero vertical extent means every spectrum peak was zero or not finite. No axes or curves
    // are drawn, and the caller gets false.
    if (yExtent == 0) return false;
    DrawAxes();
    const int first = Ntc() ? 0 : 4, last = Ntc() ? 3 : 4;
    for (int index = first; index <= last; ++index)
        if (showAcceleration)
            DrawAccelerationSpectrum(index, SpectrumColour(index));
        else
            DrawDisplacementSpectrum(index, SpectrumColour(index));
    if (showWorkingZones && Ntc() && analisi && risAnalisi && modelState[6]) DrawWorkingZones();
    if (showLegend) DrawLegend();
    SetBrush(BrushStyle::Solid, clWhite);
    return true;
}

void cDisSpettro::DrawAxes() {
    const int32_t h1 = H(1), h3 = H(3);
    const int32_t unitHeight = Trunc(0.8 * h1);
    DrawVerticalAxis(axisEnd.y, showAcceleration ? "Sa" : "Sd", showAcceleration ? "[g]" : "[cm]",
                     unitHeight);
    DrawHorizontalAxis(axisEnd.x, "T", "[sec]", unitHeight);
    // Each axis has ten intervals.
    const int32_t xTick = Trunc(xExtent / 10), yTick = Trunc(yExtent / 10);
    // A tick step under one world unit leaves the axes without ticks.
    if (xTick < 1 || yTick < 1) return;
    // ky and kx are how many ticks to skip so labels stand at least 2 h3 apart. Tick i is kept
    // when (i+1) is a multiple of k+1. With ky = 0 every tick is kept; with ky = 1 only ticks 1,
    // 3, 5, 7 and 9 are, so the origin gets no label.
    const int ky = 2 * h3 / yTick, kx = 2 * h3 / xTick;
    for (int i = 0; i <= 10; ++i) {
        if ((i + 1) % (ky + 1) != 0) continue;
        const int32_t y = i * yTick;
        // Grid lines span eleven tick steps, one past the last tick.
        if (i > 0 && showGridY) DrawGridLine({11 * xTick, y}, {0, y});
        if (showYLabels) {
            DrawYTick(y, DrawingText("%8.2f", y / yScale));
        }
    }
    for (int i = 0; i <= 10; ++i) {
        if ((i + 1) % (kx + 1) != 0) continue;
        const int32_t x = i * xTick;
        if (i > 0 && showGridX) DrawGridLine({x, 11 * yTick}, {x, 0});
        if (showTLabels) {
            DrawXTick(x, DrawingText("%8.2f", x / xScale));
        }
    }
}

IntPoint cDisSpettro::SpectrumPoint(int index, double t) const {
    // Adding 0.5 before the integer conversion rounds the non-negative coordinates.
    return {Trunc(t * xScale + 0.5), Trunc(yScale * Se(index, t) + 0.5)};
}

IntPoint cDisSpettro::DisplacementPoint(int index, double t) const {
    // Sd is linear in Se, so the rounded acceleration ordinate, already in yScale units, converts
    // straight into a displacement ordinate at the same scale.
    IntPoint p = SpectrumPoint(index, t);
    const double w = t / (2 * std::numbers::pi);
    p.y = Trunc(w * (p.y * 981 * w) + 0.5);
    return p;
}

void cDisSpettro::DrawMarkers(std::initializer_list<IntPoint> points, CanvasColour brush) {
    Pen(W(3), clBlack);
    SetBrush(BrushStyle::Solid, brush);
    for (IntPoint p : points)
        DrawEllipse(p, H(3) / 8, H(3) / 8);
}

void cDisSpettro::DrawSamples(IntPoint& prev, int index, bool displacement, double t0, double t1,
                              int n) {
    // The samples start one step after t0, because prev already holds the point at t0. prev is
    // passed by reference, so successive runs join into one polyline. For example, 0.8 to 2.5 s in
    // 50 steps gives a step of 0.034 s.
    for (int i = 1; i <= n; ++i) {
        const double t = t0 + i * (t1 - t0) / n;
        // Samples past the end of the period axis are dropped, which cuts the curve at the axis.
        if (t > maxPeriod) return;
        const IntPoint p = displacement ? DisplacementPoint(index, t) : SpectrumPoint(index, t);
        DrawLine(prev, p);
        prev = p;
    }
}

void cDisSpettro::DrawAccelerationSpectrum(int index, CanvasColour colour) {
    Pen(6, colour);
    auto s = [&](double t) { return SpectrumPoint(index, t); };
    IntPoint prev;
    auto run = [&](double t0, double t1, int n) { DrawSamples(prev, index, false, t0, t1, n); };
    if (index == 4) {
        DrawLine(s(0), s(0.8));
        prev = s(0.8);
        // Ends at 2.5 s, inside the fixed 2.6 s axis.
        run(0.8, 0.8 + 0.034 * 50, 50);
        DrawMarkers({s(0), s(0.8)}, clGray);
        return;
    }
    const double tb = Corner(index, 0), tc = Corner(index, 1), td = Corner(index, 2);
    // The branches up to TC are drawn as two straight segments; only the branches from TC on are
    // sampled.
    DrawLine(s(0), s(tb));
    DrawLine(s(tb), s(tc));
    prev = s(tc);
    run(tc, td, 50);
    // The run to 4.0 s usually stops early at maxPeriod, which is only 0.1 s past the largest TD.
    run(td, 4.0, 50);
    DrawMarkers({s(0), s(tb), s(tc), s(td)}, colour);
}

void cDisSpettro::DrawDisplacementSpectrum(int index, CanvasColour colour) {
    Pen(6, colour);
    auto d = [&](double t) { return DisplacementPoint(index, t); };
    IntPoint prev = d(0);
    auto run = [&](double t0, double t1, int n) { DrawSamples(prev, index, true, t0, t1, n); };
    if (index == 4) {
        run(0, 0.8, 10);
        run(0.8, maxPeriod, 5);
        DrawMarkers({d(0), d(0.8)}, clGray);
        return;
    }
    const double tb = Corner(index, 0), tc = Corner(index, 1), td = Corner(index, 2);
    // Here the branches past TC are straight segments, while the branch up to TC is sampled 100
    // times, starting from d(0).
    DrawLine(d(tc), d(td));
    DrawLine(d(td), d(maxPeriod));
    run(0, tc, 100);
    DrawMarkers({d(0), d(tb), d(tc), d(td)}, colour);
}

void cDisSpettro::DrawLegend() {
    const int32_t h2 = H(2);
    SelectFont(0, Trunc(h2 * std::abs(scaleX)));
    // In acceleration mode the legend is right-aligned under the axis tip, using the width of its
    // widest entry; otherwise it sits near the left, clear of the vertical axis.
    const int32_t x0 = showAcceleration ? axisEnd.x - TextWidth(" Slv (q=4.20)") : 3 * H(3) + h2;
    // Entries stack downwards from the axis tip, one text height each.
    int32_t y = axisEnd.y;
    auto sample = [&](int32_t width, CanvasColour colour) {
        Pen(width, colour);
        DrawLine({x0 - h2, y + h2 / 2}, {x0, y + h2 / 2});
    };
    const int align = taLeft + taBottom;
    if (!Ntc()) {
        DrawText({x0, y}, 0, SpectrumColour(4), h2, align, " Slu");
        sample(12, SpectrumColour(4));
        return;
    }
    const double eta = Eta(0);
    for (int index = 3; index >= 2; --index) {
        y -= h2;
        const CanvasColour c = SpectrumColour(index);
        const char* name = index == 3 ? " Slo " : " Sld ";
        // DXF output writes eta as a word; other outputs draw the Greek letter in the Symbol font.
        if (Dxf()) {
            DrawText({x0, y}, 0, c, h2, align,
                     DrawingText(index == 3 ? " Slo (eta=%.2f)" : " Sld (eta=%.2f)", eta));
        } else {
            // The Greek eta is the letter h of the Symbol font.
            DrawText({x0, y}, 0, c, h2, align, name);
            const int32_t h12 = Trunc(1.2 * h2);
            const std::string open = std::string(name) + "(";
            IntPoint p{x0 + TextWidth(name), y};
            DrawTextFace(p, 0, c, h12, align, "", "Symbol", true);
            DrawTextFace(p, 0, c, h2, align, "(", fontFace, true);
            // TextWidth measures with the selected font, so the label font is selected again
            // before each measurement.
            SelectFont(0, Trunc(h2 * std::abs(scaleX)));
            p.x = x0 + TextWidth(open);
            const int32_t w = DrawTextFace(p, 0, c, h12, align, "h", "Symbol", true);
            DrawTextFace({p.x + w, y}, 0, c, h2, align, DrawingText("=%.2f)", eta), fontFace, true);
            SelectFont(0, Trunc(h2 * std::abs(scaleX)));
        }
        sample(8, c);
    }
    // q is shown as the reciprocal of the damping factor: eta = 0.238 gives q = 4.20, and eta = 0
    // gives q = 0.
    const double q = eta > 0 ? 1 / eta : 0;
    y -= h2;
    DrawText({x0, y}, 0, SpectrumColour(1), h2, align, DrawingText(" Slv (q=%.2f)", q));
    sample(12, SpectrumColour(1));
    y -= h2;
    DrawText({x0, y}, 0, clFuchsia, h2, align, DrawingText(" Slc (q=%.2f)", q));
    sample(12, clFuchsia);
}

void cDisSpettro::DrawWorkingZones() {
    using namespace LimitSlot;
    const int32_t h3 = H(3);
    // Ranges start inverted (lo 1000 s, hi 0), so a zone where no case has a finite period keeps
    // lo > hi and is skipped.
    double lo[3] = {1000, 1000, 1000}, hi[3] = {0, 0, 0};
    for (const ChosenCase& c : ChosenPushoverCases())
        for (int z = 0; z < 3; ++z) {
            const double t = c.block->limitStates[kZoneStates[z]].slots[kPeriod];
            if (!std::isfinite(t)) continue;
            lo[z] = std::min(lo[z], t);
            hi[z] = std::max(hi[z], t);
        }
    SetBrush(BrushStyle::Solid, clWhite);
    // The three zones get their own depths under the period axis, so their arrows do not overlap.
    const int32_t ys[3] = {-h3 / 4, -h3 / 2, -3 * h3 / 4};
    for (int z = 0; z < 3; ++z) {
        if (lo[z] > hi[z]) continue;
        Pen(0, SpectrumColour(kZoneSpectra[z]));
        DrawArrow({Trunc(lo[z] * xScale), ys[z]}, {Trunc(hi[z] * xScale), ys[z]}, h3 / 8, true,
                  true, true);
    }
    // The stars mark only the current case, while the arrows cover all the chosen cases.
    const PushoverBlock* b = CurrentPushoverBlock();
    if (!b) return;
    for (int z = 0; z < 3; ++z) {
        const CanvasColour c = SpectrumColour(kZoneSpectra[z]);
        const auto& slots = b->limitStates[kZoneStates[z]].slots;
        const double t = slots[kPeriod], se = slots[kElasticSpectrum], demand = slots[kDemand];
        if (!std::isfinite(t) || !std::isfinite(se)) continue;
        Pen(0, c);
        SetBrush(BrushStyle::Solid, c);
        const double sd = Sd(se, t);
        const int32_t x = Trunc(xScale * t);
        DrawStar({x, Trunc(yScale * (showAcceleration ? se : sd))}, h3 / 24);
        // In displacement mode, a demand above the spectral displacement at that period gets its
        // own marker at the demand ordinate.
        if (!showAcceleration && std::isfinite(demand) && sd < demand)
            DrawNodeSymbol({x, Trunc(demand * yScale)}, h3 / 32, c);
    }
}
