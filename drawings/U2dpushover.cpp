#include "drawings/U2dpushover.h"

#include <algorithm>
#include <bit>
#include <cmath>
#include <cstdio>
#include <span>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"

namespace {

// World coordinates from results, kept where the sums of the drawing primitives cannot
// overflow even when the results are damaged.
int32_t Trunc(double v) {
    return TruncToInt32(std::clamp(v, -5e8, 5e8));
}

bool Ntc() {
    return Ntc2008InForce();
}

double Finite(double v) {
    return std::isfinite(v) ? v : 0.0;
}

double Slot(const PushoverBlock& b, int state, size_t slot) {
    return Finite(b.limitStates[static_cast<size_t>(state)].slots[slot]);
}

const CurvePoint& StatePoint(const PushoverBlock& b, int k) {
    return b.statePoints[static_cast<size_t>(k)];
}

// The record of each NTC 2008 limit state (bit i of the mask): SLO, SLD, SLV, SLC.
constexpr int kNtcStates[4] = {2, 3, 5, 6};

// The block of the current case, when the analysis has results.
const PushoverBlock* ResultBlock() {
    if (!analisi || !risAnalisi) return nullptr;
    return CurrentPushoverBlock();
}

} // namespace

CanvasColour LimitStateColour(int k) {
    switch (k) {
    case 0:
        return Rgb(255, 211, 5);
    case 1:
        return Rgb(0, 192, 0);
    case 2:
        return Rgb(0, 192, 81);
    case 3:
        return Rgb(0, 192, 192);
    case 5:
        return Rgb(0, 95, 192);
    default:
        return Rgb(192, 0, 190);
    }
}

CanvasColour LimitStateTint(int k) {
    switch (k) {
    case 2:
        return Rgb(217, 255, 226);
    case 3:
        return Rgb(217, 255, 255);
    case 5:
        return Rgb(217, 236, 255);
    default:
        return Rgb(255, 217, 255);
    }
}

std::string PushoverCurveTitle() {
    const PushoverBlock* b = risAnalisi ? CurrentPushoverBlock() : nullptr;
    const int angle = b ? b->angleDegrees : 0;
    const int d = Ntc() ? PushoverCaseDistribution() : 0;
    return FillText(LoadStr(30194), {std::to_string(angle), LoadStr(d == 0 ? 30195 : 30196)});
}

cDisPushover::cDisPushover(int clientHeight, int clientWidth)
    : cDisGrafico(clientHeight, clientWidth, dkPushover) {
    Layout();
    Fit(2);
    Layout();
    Fit(2);
    Draw();
}

cDisPushover::cDisPushover(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                           double ppm, bool flag)
    : cDisGrafico(denominator, ppm, dkPushover) {
    // One paper millimetre per denominator x F6 / 2000 kgf, so that the curve keeps its size on
    // the sheet whatever the building's strength; without a collapse force the given one holds.
    // The first case of the distributions the user chose, whose curves the sheet shows.
    const std::vector<ChosenCase> cases = ChosenPushoverCases();
    const double f6 = cases.empty() ? 0 : StatePoint(*cases.front().block, 6).baseShear;
    if (std::isfinite(f6) && f6 > 0 && denominator > 0) {
        scaleDenominator = denominator * f6 * 0.0005;
        scaleX = pxPerMm / scaleDenominator;
        scaleY = -scaleX;
        textFactor = lineFactor = pxPerMm / (scaleX * 10);
        dxfScale = denominator / scaleDenominator;
    }
    drawingFlag = flag;
    Layout();
    PrintSize(outHeight, outWidth, outCorner);
}

void cDisPushover::LoadOptions() {
    const DrawOptRec o = LoadChartOptions();
    auto e = [&o](int i) { return o.showElements[static_cast<size_t>(i)] != 0; };
    showLabels1 = o.showTexts[1];
    showGrid = o.showGrid;
    showLimitPoints = e(0);
    showULabels = e(1);
    showFLabels = e(2);
    showBilinear = e(3);
    showPgaDiagram = e(4);
    showUDiagram = e(5);
}

IntPoint cDisPushover::World(double u, double f) const {
    return {Trunc(u * xScale), Trunc(f * yScale)};
}

bool cDisPushover::ComputeScales() {
    axisEnd = {100, 100};
    forceTicks = dispTicks = 0;
    const PushoverBlock* cur = ResultBlock();
    if (!cur) return false;
    const bool ntc = Ntc();
    auto force = [](const PushoverBlock& b, int k) {
        const double f = StatePoint(b, k).baseShear;
        return std::isfinite(f) ? f : 0.0;
    };
    auto disp = [](const PushoverBlock& b, int k) {
        const double u = StatePoint(b, k).displacement;
        return std::isfinite(u) ? u : 0.0;
    };
    maxForce = ntc ? std::max({force(*cur, 3), force(*cur, 5), force(*cur, 6)})
                   : std::max(force(*cur, 1), force(*cur, 6));
    maxDisp = 0;
    double accMax = 0, dispMax = 0;
    const int peak = ntc ? 6 : 4, state = ntc ? 6 : 4;
    for (const ChosenCase& c : ChosenPushoverCases()) {
        const PushoverBlock& b = *c.block;
        maxDisp = std::max(maxDisp, disp(b, peak));
        maxForce = std::max({maxForce, force(b, 4), force(b, peak)});
        accMax =
            std::max({accMax, Finite(ShownPgaCapacity(b.limitStates[static_cast<size_t>(state)])),
                      Slot(b, state, LimitSlot::kPgaDemand)});
        dispMax = std::max(
            {dispMax, Slot(b, state, LimitSlot::kCapacity), Slot(b, state, LimitSlot::kDemand)});
    }
    uStep = 0.05;
    fStep = 10000;
    yScale = 1.0;
    // A case that reached no limit state has no range: one tick step keeps the axes drawable.
    // Damaged results could overflow the world coordinates: no masonry building is stronger
    // than 10^8 kgf, and a range under one tick is drawn as one tick.
    maxForce = std::clamp(maxForce, fStep, 1e8);
    maxDisp = std::clamp(maxDisp, uStep, 1e4);
    xScale = maxForce * yScale / maxDisp;
    pgaScale = accMax > 0 ? 0.4 * maxForce / accMax : 0;
    dispScale = ntc && dispMax > 0 ? 0.4 * maxForce / dispMax : 0;
    const int32_t h1 = H(1), h2 = H(2), h3 = H(3);
    const int groups = ntc ? 1 + std::popcount(unsigned(projectSettings.limitStateMask & 15u)) : 2;
    barPitch = 3 * h3;
    diagramWidth = groups * barPitch;
    diagramHeight = Trunc(0.4 * maxForce * yScale + 4 * h3);
    forceTicks = Trunc(maxForce / fStep + 1);
    dispTicks = Trunc(maxDisp / uStep + 1);
    axisEnd.x = Trunc(dispTicks * uStep * xScale + h1 + h2 + 2 * h3);
    axisEnd.y = Trunc(forceTicks * fStep * yScale + h1 + h2);
    pgaDiagramOrigin = {-5 * h3 - 100 - diagramWidth, -4 * h3};
    uDiagramOrigin = {pgaDiagramOrigin.x, diagramHeight - 3 * h3 + 100};
    return true;
}

void cDisPushover::Layout() {
    LoadOptions();
    UpdateSizes();
    ComputeScales();
    const int32_t h1 = H(1), h3 = H(3);
    if (h3 > 0) GrowTextScale(0.05 * maxForce / h3);
    xMin = pgaDiagramOrigin.x - h3 - 200;
    xMax = axisEnd.x + h1 + h3;
    yMin = -6 * h3;
    yMax = std::max(axisEnd.y + h3, uDiagramOrigin.y + diagramHeight);
    if (showTitle) AddTitleExtents(PushoverCurveTitle(), 5 * h3 - 100);
}

bool cDisPushover::Draw() {
    LoadOptions();
    UpdateSizes();
    const bool results = ComputeScales();
    if (outputMode == omScreen) ClearBitmap();
    SetLayers(0, 0, 0);
    if (showTitle)
        DrawText({-5 * H(3), axisEnd.y + H(0)}, 0, clBlue, H(0), taLeft + taTop,
                 PushoverCurveTitle());
    SetLayers(1, 3, 2);
    DrawAxes();
    const PushoverBlock* b = ResultBlock();
    if (!results || !b) return false;
    const bool ntc = Ntc();
    if (showBilinear && ntc) DrawBilinear(*b);
    DrawCurve(*b);
    if (showLimitPoints) DrawLimitPoints(*b);
    if (showPgaDiagram) DrawCheckDiagram(*b, 0);
    if (showUDiagram && ntc) DrawCheckDiagram(*b, 1);
    SetBrush(BrushStyle::Solid, clWhite);
    return true;
}

void cDisPushover::DrawAxes() {
    DrawVerticalAxis(axisEnd.y, "f", "[t]", H(2));
    DrawHorizontalAxis(axisEnd.x, "u", "[cm]", H(2));
    if (forceTicks <= 0 || dispTicks <= 0) return;
    const int32_t h3 = H(3);
    const int kf = std::max(1, Trunc(2 * h3 / (fStep * yScale) + 1));
    const int ku = std::max(1, Trunc(2 * h3 / (uStep * xScale) + 1));
    const int32_t right = Trunc(dispTicks * uStep * xScale);
    const int32_t top = Trunc(forceTicks * fStep);
    // Grid lines and labels stand only on every kf-th and ku-th tick.
    for (int i = 0; i <= forceTicks; i += kf) {
        const int32_t y = Trunc(i * fStep * yScale);
        if (showGrid && i > 0) DrawGridLine({0, y}, {right, y});
        if (showFLabels) {
            DrawYTick(y, DrawingText("%4.0f", y * 0.001));
        }
    }
    for (int i = 0; i <= dispTicks; i += ku) {
        const int32_t x = Trunc(i * uStep * xScale);
        if (showGrid && i > 0) DrawGridLine({x, 0}, {x, top});
        if (showULabels) {
            DrawXTick(x, DrawingText("%8.2f", x / xScale));
        }
    }
}

void cDisPushover::DrawCurve(const PushoverBlock& b) {
    Pen(4 * TextScalePct(), clBlue);
    const int n = std::clamp<int>(b.pointCount, 0, kMaxCurvePoints);
    for (int i = 0; i + 1 < n; ++i) {
        const CurvePoint& p = b.curve[static_cast<size_t>(i)];
        const CurvePoint& q = b.curve[static_cast<size_t>(i + 1)];
        DrawLine(World(p.displacement, p.baseShear), World(q.displacement, q.baseShear));
    }
}

namespace {
// Keypad directions with y upwards: the step from a point to its label's anchor and the label's
// alignment there, so that the text stays clear of the point.
struct LabelPlace {
    int dx, dy, align;
};
LabelPlace PlaceOf(int position) {
    switch (position) {
    case 1: return {-1, -1, taRight + taTop};
    case 2: return {0, -1, taCenter + taTop};
    case 3: return {1, -1, taLeft + taTop};
    case 4: return {-1, 0, taRight + taBottom};
    case 6: return {1, 0, taLeft + taBottom};
    case 7: return {-1, 1, taRight + taBottom};
    case 8: return {0, 1, taCenter + taBottom};
    case 9: return {1, 1, taLeft + taBottom};
    default: return {0, 0, taCenter + taBottom};
    }
}

struct Box {
    double x1, y1, x2, y2;
    bool Overlaps(const Box& o) const { return x1 < o.x2 && o.x1 < x2 && y1 < o.y2 && o.y1 < y2; }
};
} // namespace

void cDisPushover::DrawLimitPoints(const PushoverBlock& b) {
    struct Mark {
        int k;
        const char* label;
        int position;
    };
    static constexpr Mark ntc[] = {
        {0, " SLE", 6}, {2, " SLO", 7}, {3, " SLD", 8}, {5, " SLV", 9}, {6, " SLC", 6}};
    static constexpr Mark dm[] = {{0, " SLE", 6}, {1, " SLF", 7}, {6, " SLU", 6}};
    const std::span<const Mark> marks = Ntc() ? std::span<const Mark>(ntc) : std::span<const Mark>(dm);
    std::vector<IntPoint> points;
    for (const Mark& m : marks) {
        const CurvePoint& p = StatePoint(b, m.k);
        points.push_back(World(p.displacement, p.baseShear));
    }
    // Each label where it covers no other state's marker, nor a label placed before it, nor
    // an axis with its tick labels and name; its own place first. On a short curve (an old
    // code's building seen across) the states crowd, and the first label would lie over the
    // ultimate state's marker; a state near the origin would put it across the force axis.
    const int32_t h3 = H(3);
    const double r = h3 / 4.0;
    SelectFont(0, Trunc(h3 * std::abs(scaleX)));
    // What DrawAxes drew, as boxes: both axes with their arrow heads and names, the force
    // labels left of their axis (right-aligned, hanging from their tick) and the displacement
    // labels under theirs (turned upright, hanging from a text height under the axis).
    std::vector<Box> axes;
    const double wing = h3 / 2.0, t = h3;
    const double tipY = axisEnd.y, tipX = axisEnd.x;
    // The names in the font of the labels, at their own heights.
    const double nameWidth =
        h3 > 0 ? std::max(double(H(1)) / h3 * std::max(TextWidth("f"), TextWidth("u")),
                          double(H(2)) / h3 * TextWidth("[cm]"))
               : 0.0;
    axes.push_back({-wing, 0, wing, tipY});
    axes.push_back({0, -wing, tipX, wing});
    axes.push_back({-t - nameWidth, tipY - H(1) - H(2), -t, tipY});
    axes.push_back({tipX - nameWidth, -wing - H(1) - H(2), tipX, -wing});
    if (forceTicks > 0 && dispTicks > 0) {
        const double top = forceTicks * fStep * yScale, right = dispTicks * uStep * xScale;
        // The last tick's label has the most digits.
        if (showFLabels)
            axes.push_back({-t - TextWidth(DrawingText("%4.0f", top * 0.001)), -t, 0, top});
        if (showULabels)
            axes.push_back(
                {-t, -t - TextWidth(DrawingText("%8.2f", right / xScale)), right + t, 0});
    }
    std::vector<Box> placed;
    auto box = [&](const std::string& text, int position, IntPoint p) {
        const LabelPlace l = PlaceOf(position);
        const double w = TextWidth(text), ax = p.x + l.dx * h3, ay = p.y + l.dy * h3;
        const int v = l.align >= taBottom ? taBottom : taTop, a = l.align - v;
        const double x1 = a == taLeft ? ax : a == taRight ? ax - w : ax - w / 2;
        const double y1 = v == taTop ? ay - h3 : ay;
        return Box{x1, y1, x1 + w, y1 + h3};
    };
    for (size_t i = 0; i < marks.size(); ++i) {
        const std::string text = marks[i].label;
        int chosen = 0;
        for (bool labelsToo : {true, false}) {
            for (int position : {marks[i].position, 6, 9, 3, 8, 2, 4, 7, 1}) {
                const Box lb = box(text, position, points[i]);
                bool clear = true;
                for (size_t j = 0; j < points.size() && clear; ++j)
                    clear = j == i || !lb.Overlaps({points[j].x - r, points[j].y - r, points[j].x + r,
                                                     points[j].y + r});
                for (size_t j = 0; j < axes.size() && clear; ++j)
                    clear = !lb.Overlaps(axes[j]);
                for (size_t j = 0; j < placed.size() && clear && labelsToo; ++j)
                    clear = !lb.Overlaps(placed[j]);
                if (clear) {
                    chosen = position;
                    break;
                }
            }
            if (chosen) break;
        }
        if (!chosen) chosen = marks[i].position;
        placed.push_back(box(text, chosen, points[i]));
        DrawLimitPoint(text, LimitStateColour(marks[i].k), chosen, points[i]);
    }
}

void cDisPushover::DrawLimitPoint(const std::string& text, CanvasColour colour, int position,
                                  IntPoint p) {
    const int32_t h3 = H(3);
    Pen(W(3), clBlack);
    SetBrush(BrushStyle::Solid, colour);
    DrawNodeSymbol(p, h3 / 2, colour);
    const LabelPlace l = PlaceOf(position);
    const IntPoint anchor{p.x + l.dx * h3, p.y + l.dy * h3};
    DrawText(anchor, 0, clBlack, h3, l.align, text);
    Pen(W(2), clBlack);
    SetBrush(BrushStyle::Solid, clBlack);
    DrawArrow(anchor, p, h3 / 8, false, true, false);
}

void cDisPushover::DrawBilinear(const PushoverBlock& b) {
    using namespace LimitSlot;
    for (int ls = 0; ls < 4; ++ls) {
        if (!((projectSettings.limitStateMask >> ls) & 1)) continue;
        const int s = kNtcStates[ls];
        Pen(0, LimitStateColour(s), PenStyle::Dash);
        if (ls == 2) DrawStar(World(Slot(b, s, kDisplacement07), Slot(b, s, kForce07)), H(3) / 8);
        const IntPoint yield = World(Slot(b, s, kYieldDisplacement), Slot(b, s, kYieldForce));
        DrawLine({0, 0}, yield);
        DrawLine(yield, World(Slot(b, s, kCapacity), Slot(b, s, kYieldForce)));
    }
}

void cDisPushover::DrawCheckDiagram(const PushoverBlock& b, int which) {
    using namespace LimitSlot;
    const bool ntc = Ntc(), disp = which == 1;
    const IntPoint o = disp ? uDiagramOrigin : pgaDiagramOrigin;
    const double scale = disp ? dispScale : pgaScale;
    const size_t capSlot = disp ? kCapacity : kPgaCapacity, demSlot = disp ? kDemand : kPgaDemand;
    const int32_t h3 = H(3);
    DrawText({o.x + Trunc((ntc ? 5.5 : 2.5) * h3), Trunc(o.y + 0.9 * h3)}, 0, clBlack, h3,
             taCenter + taTop, LoadStr(disp ? 30190 : 30191));
    const int32_t y = o.y + 4 * h3;
    int32_t x = o.x;
    const double ref = Slot(b, ntc ? 5 : 4, demSlot);
    DrawBarPair(clSilver, clGray, LoadStr(30193), LoadStr(30192), Trunc(ref * scale),
                Trunc(1.5 * ref * scale), x, y);
    const std::string unit = disp ? " [cm]" : " [g]";
    DrawText({x + h3, y - h3}, 0, clBlack, h3, taCenter + taTop, LoadStr(30192) + unit);
    DrawText({x + h3, y - 2 * h3}, 0, clBlack, h3, taCenter + taTop, LoadStr(30193) + unit);
    // Limit state ls of the code (its record under D.M. 1996), with the verdict the tables give
    // it; a PGA capacity the search left unbounded stands at its bound and reads as one.
    auto group = [&](int ls, const char* name) {
        x += barPitch;
        const LimitStateRec& rec = LimitStateResult(b, ls);
        const int state = ntc ? kNtcStates[ls] : 4;
        const bool bound = !disp && PgaFactorUnbounded(rec);
        const double cap = bound ? Finite(ShownPgaCapacity(rec)) : Slot(b, state, capSlot);
        const double dem = Slot(b, state, demSlot);
        DrawBarPair(LimitStateTint(state), LimitStateColour(state), "", "", Trunc(dem * scale),
                    Trunc(cap * scale), x, y);
        const CanvasColour c = LimitStatePassed(rec) ? clBlack : clRed;
        DrawText({x + h3, y}, 0, c, h3, taCenter + taTop, name);
        DrawText({x + h3, y - h3}, 0, c, h3, taCenter + taTop,
                 (bound ? ">" : "") + ChartNumber(cap));
        DrawText({x + h3, y - 2 * h3}, 0, c, h3, taCenter + taTop, ChartNumber(dem));
    };
    if (!ntc) {
        group(0, limitStateLabels[4]);
        return;
    }
    for (int ls = 0; ls < 4; ++ls)
        if ((projectSettings.limitStateMask >> ls) & 1)
            group(ls, limitStateLabels[static_cast<size_t>(ls)]);
}

void cDisPushover::DrawBarPair(CanvasColour tint, CanvasColour colour,
                               const std::string& narrowLabel, const std::string& wideLabel,
                               int32_t a, int32_t b, int32_t x, int32_t y) {
    const int32_t h3 = H(3);
    Pen(0, clBlack);
    SetBrush(BrushStyle::Solid, tint);
    DrawRectangle({x, y}, {x + 2 * h3, y + b});
    SetBrush(BrushStyle::Solid, colour);
    DrawRectangle({x + h3 / 2, y}, {x + 3 * h3 / 2, y + a});
    if (!wideLabel.empty()) {
        DrawLine({x - h3, y + b}, {x - h3 / 4, y + b});
        DrawText({x - h3, y + b}, 0, clBlack, h3, taLeft + taBottom, wideLabel);
    }
    if (!narrowLabel.empty()) {
        DrawLine({x - h3, y + a}, {x - h3 / 4, y + a});
        DrawText({x - h3, y + a}, 0, clBlack, h3, taLeft + taTop, narrowLabel);
    }
}
