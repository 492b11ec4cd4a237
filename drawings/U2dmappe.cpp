// The check maps drawn over the simplified plan: the resisting domains around the centre of
// stiffness, and the seismic and verification demand of every wall segment.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <limits>
#include <numbers>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "drawings/U2dpianta.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

// The colours of the limit states: NTC 2008 SLO, SLD, SLV, SLC, and D.M. 1996 SLE, SLF, SLU.
constexpr CanvasColour kNtcStateColours[4] = {Rgb(0, 192, 81), Rgb(0, 192, 192), Rgb(0, 95, 192),
                                              Rgb(192, 0, 190)};
constexpr CanvasColour kDmStateColours[3] = {Rgb(255, 211, 5), Rgb(0, 192, 0), Rgb(192, 0, 190)};
constexpr const char* kNtcStateNames[4] = {"SLO", "SLD", "SLV", "SLC"};
constexpr const char* kDmStateNames[3] = {"SLE", "SLF", "SLU"};
// The colour of the outline around the current element on the screen.
constexpr CanvasColour kHighlight = Rgb(190, 255, 0);
// The hover label of a pier the check was not made on.
constexpr int kCheckNotMadeText = 10444;
// Width of the current element's outline, world millimetres.
constexpr int32_t kHighlightWidth = 150;

bool DmCode() {
    return Dm1996InForce();
}

// Foundation checks draw segments on the panel's outer corners and pass false to DrawNodeRegion.
bool FoundationCheck() {
    return currentCheck == ckStaticFoundation || currentCheck == ckSeismicFoundation;
}

// Demand over capacity; a capacity of 0 gives an infinite ratio of the demand's sign, and no
// demand over no capacity gives 0 rather than NaN.
double Ratio(double d, double c) {
    // For example, Ratio(3, 0) is +∞ and Ratio(0, 0) is 0; UtilisationColour turns +∞ into pure
    // red.
    if (c != 0) return d / c;
    if (d == 0 || std::isnan(d)) return 0;
    return d > 0 ? std::numeric_limits<double>::infinity()
                 : -std::numeric_limits<double>::infinity();
}

// Element numbers start at 1 and read record e − 1; 0, a negative number or one past the level's
// list gives null, as does a missing level.
const ElementCheckRec* CheckRecord(int level, int e) {
    if (!analisi || e <= 0 || level < 0) return nullptr;
    const auto& levels = analisi->elementChecks;
    if (static_cast<size_t>(level) >= levels.size()) return nullptr;
    const auto& recs = levels[static_cast<size_t>(level)];
    return static_cast<size_t>(e) <= recs.size() ? &recs[static_cast<size_t>(e - 1)] : nullptr;
}

// The longest total among the used walls; it sets the radius of the domain map.
int32_t LongestWall() {
    int32_t longest = 0;
    for (const ParListRec& w : UsedItems(parList, modelCounts.parListCount))
        longest = std::max(longest, w.total);
    return longest;
}

const LivRec& LevelRec(int level) {
    return livTable[static_cast<size_t>(level)];
}

// A state is selected when bit s of the project's mask is set.
bool StateSelected(int s) {
    return (projectSettings.limitStateMask >> s) & 1;
}

// Null when there are no results or the distribution has no list.
const std::vector<PushoverBlock>* Blocks(int distribution) {
    if (!risAnalisi || distribution < 0 ||
        static_cast<size_t>(distribution) >= risAnalisi->blocks.size())
        return nullptr;
    return &risAnalisi->blocks[static_cast<size_t>(distribution)];
}

// The D.M. 1996 states of the map's rows: elastic, cracking and ultimate.
constexpr int kDmStates[3] = {0, 1, 4};

// The D.M. 1996 capacity of a direction in row `row`: its record's acceleration, already the
// site's coefficient f times the base shear over the weight, as its demand is f times the
// minimum factor; their ratio is the table's factor.
double DmCapacity(const PushoverBlock& b, int row) {
    return b.limitStates[static_cast<size_t>(kDmStates[row])].slots[LimitSlot::kAcceleration];
}

// The acceleration the same row must reach, the radius of its demand circle.
double DmDemand(int row) {
    return Dm96StateDemand(kDmStates[row]);
}

// One wall segment of a panel as a quadrilateral in plan (a[4] repeats a[0]).
struct SegmentQuad {
    // a[4] closes the outline, so DrawPolyline can take five points.
    IntPoint a[5];
    int par = 0, trt = 0;
    bool pier = true;
};

// The wall segments of a panel: its wall, whether it runs along its alignment, and its
// stretches in wall order (indexes into the wall's list).
struct PanelStretches {
    const PanRec* p = nullptr;
    const AlignRec* al = nullptr;
    const PanTrtRec* own = nullptr;
    const ParRec* wall = nullptr;
    bool along = true;
    std::vector<int16_t> list;
};

// The stretches of panel k; false when the panel has no place in the wall model.
bool FindPanelStretches(int level, int k, PanelStretches& out) {
    // The chain runs from panel to alignment, to its own stretches record, to the wall; a missing
    // link returns false with an empty list.
    out.list.clear();
    out.p = panTables[static_cast<size_t>(level)].at(k);
    out.al = out.p ? alignTable.at(out.p->align) : nullptr;
    out.own = out.al ? FindPanTrt(level, k) : nullptr;
    out.wall = out.own ? FindParRec(level, out.own->par) : nullptr;
    const ParRec* wall = out.wall;
    if (!wall) return false;
    const auto entries = UsedItems(wall->entries, wall->entryCount);
    // The panel's position among the wall's entries; the wall node at the same index is where the
    // panel starts in wall order.
    size_t place = entries.size();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i].pan == k) {
            place = i;
            break;
        }
    if (place == entries.size() || place >= wall->nodes.size()) return false;
    out.along = entries[place].dir > 0;
    const bool alignStarts = out.al->nodA == wall->nodes[place].node;
    // The list is reversed when the entry's direction flag and whether the alignment starts at
    // that wall node disagree. For example, along with the alignment starting elsewhere gives
    // backwards.
    const bool backwards = out.along != alignStarts;
    // The stretch count is clamped to 0..trts.size(), and stretch indexes outside that range are
    // dropped.
    const size_t used = std::min<size_t>(std::max<int16_t>(wall->trtCount, 0), wall->trts.size());
    for (int16_t s : UsedItems(out.own->trts, out.own->count))
        if (s >= 0 && static_cast<size_t>(s) < used) out.list.push_back(s);
    if (backwards) std::reverse(out.list.begin(), out.list.end());
    return true;
}

// The quadrilaterals of the wall segments of panel k in the order of its stretch list; false
// when the panel has no place in the wall model.
bool PanelSegments(int level, int k, bool outer, std::vector<SegmentQuad>& out) {
    out.clear();
    PanelStretches stretches;
    if (!FindPanelStretches(level, k, stretches)) return false;
    const PanRec* p = stretches.p;
    const AlignRec* al = stretches.al;
    const PanTrtRec* own = stretches.own;
    const ParRec* wall = stretches.wall;
    const bool along = stretches.along;
    const std::vector<int16_t>& list = stretches.list;
    IntPoint q[4];
    for (size_t i = 0; i < 4; ++i)
        q[i] = p->corners[(outer ? 8 : 4) + i];
    RotateIntPoints(q, 4, -al->dirSin, al->dirCos);
    const int32_t yA = along ? q[0].y : q[2].y, yB = along ? q[3].y : q[1].y;
    for (size_t n = 0; n < list.size(); ++n) {
        const TrtRec& t = wall->trts[static_cast<size_t>(list[n])];
        IntPoint c{Trunc(t.x), Trunc(t.y)};
        RotateIntPoints(&c, 1, -al->dirSin, al->dirCos);
        // The half length is negative when not along, so a[0]→a[1] still runs the same way as the
        // panel's own corners.
        const int32_t h = along ? Trunc(t.length / 2.0) : Trunc(-t.length / 2.0);
        SegmentQuad sq;
        sq.a[0] = {c.x - h, yA};
        sq.a[1] = {c.x + h, yA};
        sq.a[2] = {c.x + h, yB};
        sq.a[3] = {c.x - h, yB};
        // The first and last segments take the panel's corners, so the row of segments reaches the
        // panel's ends exactly.
        if (n == 0) {
            sq.a[0] = along ? q[0] : q[2];
            sq.a[3] = along ? q[3] : q[1];
        }
        if (n + 1 == list.size()) {
            sq.a[1] = along ? q[1] : q[3];
            sq.a[2] = along ? q[2] : q[0];
        }
        RotateIntPoints(sq.a, 4, al->dirSin, al->dirCos);
        sq.a[4] = sq.a[0];
        sq.par = own->par;
        sq.trt = list[n];
        sq.pier = t.kind == tkPier;
        out.push_back(sq);
    }
    return true;
}

IntPoint Mid(IntPoint a, IntPoint b) {
    // Sums in double, so two large coordinates cannot overflow int32 before halving.
    return {Trunc((double(a.x) + b.x) / 2), Trunc((double(a.y) + b.y) / 2)};
}

// The quantity label and unit of the verification label by check.
void CheckQuantity(int check, std::string& label, std::string& unit) {
    label.clear();
    unit.clear();
    switch (check) {
    case ckSlenderness: label = LoadStr(10430); break;
    case ckOutOfPlaneEccentricity:
    case ckInPlaneEccentricity:
        label = LoadStr(10431);
        unit = "cm";
        break;
    case ckShear:
        label = LoadStr(10434);
        unit = StressUnitLabel();
        break;
    case ckOutOfPlaneCompression:
    case ckInPlaneCompression:
    case ckStaticFoundation:
    case ckSeismicFoundation:
        label = LoadStr(10432);
        unit = StressUnitLabel();
        break;
    case ckSeismicOutOfPlane:
        // Under D.M. 1996 this check is shown as a stress, otherwise as a moment.
        label = LoadStr(DmCode() ? 10432 : 10433);
        unit = DmCode() ? StressUnitLabel() : MomentUnitLabel();
        break;
    case ckStaticOverturning:
    case ckSeismicOverturning:
        label = LoadStr(10435);
        unit = MomentUnitLabel();
        break;
    case 13:
    case 14:
    case 15: label = LoadStr(10436); break;
    default: break;
    }
}

} // namespace

// Positive ratios shade from white to red and negative ones from white to blue, at 0.4 per unit,
// saturating at ±2.5. For example, 1 gives Rgb(255,153,153), −1 gives Rgb(153,153,255), and 0 or
// NaN gives white.
CanvasColour UtilisationColour(double r) {
    if (std::isnan(r)) r = 0;
    const double a = 0.4 * r;
    if (r > 0) {
        const int v = Trunc(std::max(1 - a, 0.0) * 255);
        return Rgb(255, v, v);
    }
    const int v = Trunc(std::max(1 + a, 0.0) * 255);
    return Rgb(v, v, 255);
}

void cDisPia::LayoutDomain() {
    const int32_t h2 = textHeights[2], h3 = textHeights[3];
    // The grid's outer circle gets 0.6 of the longest wall as its radius, around the level's
    // stiffness centre scaled by 10.
    const int32_t d = Trunc(0.6 * LongestWall());
    const LivRec& liv = LevelRec(Level());
    const IntPoint c{Trunc(liv.stiffnessCentre[0] * 10), Trunc(liv.stiffnessCentre[1] * 10)};
    auto contain = [this, c](int32_t r) {
        xMin = std::min(xMin, c.x - r);
        xMax = std::max(xMax, c.x + r);
        yMin = std::min(yMin, c.y - r);
        yMax = std::max(yMax, c.y + r);
    };
    contain(d + h2);
    // The grid holds every demand circle and the capacities of the distributions chosen.
    maxPga = 0;
    const bool dm = DmCode();
    for (int s = 0; s < (dm ? 3 : 4); ++s)
        maxPga = std::max(maxPga, dm ? DmDemand(s) : NtcPgaDemand(s));
    for (const ChosenCase& cs : ChosenPushoverCases())
        for (int s = 0; s < (dm ? 3 : 4); ++s)
            maxPga = std::max(maxPga, dm ? DmCapacity(*cs.block, s)
                                         : ShownPgaCapacity(LimitStateResult(*cs.block, s)));
    // An unbounded capacity would make the grid infinite, so it falls back to 0, which the next
    // step turns into one 0.1 step.
    if (!std::isfinite(maxPga)) maxPga = 0;
    gridStepPga = 0.1;
    // Rounds up to a whole 0.1 step above the value: 0.35 gives Trunc(4.5)·0.1 = 0.4.
    maxPga = Trunc(maxPga / 0.1 + 1) * 0.1;
    // Millimetres per g, so the outermost circle has radius d.
    mmPerG = d / maxPga;
    contain(Trunc(maxPga * mmPerG));
    xMin -= h2;
    yMin -= h2;
    xMax += h2;
    yMax += h2;
    // The legend needs its title width plus seven text heights, and four text heights below the
    // map.
    if (showLegend) {
        SelectFont(0, Trunc(h3 * std::abs(scaleX)));
        xMax = std::max(xMax, xMin + TextWidth(LoadStr(30170)) + 7 * h3);
        yMin -= 4 * h3;
    }
}

// The legend goes two text heights below the lowest x and lowest y of all nodes and panel corners,
// each taken separately. On the domain map, it also goes below the grid's reach around the
// stiffness centre.
IntPoint cDisPia::LegendPosition() {
    const int level = Level();
    bool any = false;
    IntPoint low{0, 0};
    auto add = [&](IntPoint p) {
        low = any ? IntPoint{std::min(low.x, p.x), std::min(low.y, p.y)} : p;
        any = true;
    };
    for (const NodRec& n : nodTable)
        add({n.x, n.y});
    for (const PanRec& p : panTables[static_cast<size_t>(level)]) {
        if (!alignTable.at(p.align)) continue;
        for (size_t i = 0; i < 12; ++i)
            add(p.corners[i]);
    }
    IntPoint at{low.x, low.y - 2 * textHeights[2]};
    if (kind == dkDomain) {
        const LivRec& liv = LevelRec(level);
        const double reach = 0.6 * LongestWall() + textHeights[2];
        // The same reach LayoutDomain gives the grid; dividing by 0.1 is the same ×10 scaling.
        at.x = std::min(at.x, Trunc(liv.stiffnessCentre[0] / 0.1 - reach));
        at.y = std::min(at.y, Trunc(liv.stiffnessCentre[1] / 0.1 - reach));
    }
    return at;
}

// Drawn back to front, so later items cover earlier ones. The domain map ends with the node
// regions on top and returns; the demand maps draw the floors, panel bodies, node regions and
// edges, then ties, nodes and the legend.
void cDisPia::DrawMap() {
    const int level = Level();
    const size_t l = static_cast<size_t>(level);
    const int panels = panTables[l].count();
    if (kind == dkDomain) {
        if (showWalls) {
            SetLayers(0, 7, 0);
            for (int k = 0; k < panels; ++k) {
                DrawPanelBody(k);
                DrawPanelEdges(k);
            }
        }
        if (DmCode())
            DrawDomainMapDm();
        else
            DrawDomainMapNtc();
        // The centres appear only once modelState[6] is set and on a seismic site.
        if (showCentres && modelState[6] && SeismicZone() != 0) {
            SetLayers(5, 5, 5);
            DrawCentres();
        }
        if (showLegend) {
            SetLayers(5, 5, 5);
            const IntPoint p = LegendPosition();
            if (DmCode())
                DrawDomainLegendDm(p.x, p.y);
            else
                DrawDomainLegendNtc(p.x, p.y);
        }
        SetLayers(0, 8, 4);
        for (int i = 0; i < nodTable.count(); ++i)
            DrawNodeRegion(i, true);
        return;
    }
    DrawFloors();
    SetLayers(0, 1, 2);
    for (int k = 0; k < panels; ++k)
        DrawPanelBody(k);
    for (int i = 0; i < nodTable.count(); ++i)
        DrawNodeRegion(i, !FoundationCheck());
    for (int k = 0; k < panels; ++k)
        DrawPanelEdges(k);
    if (showTiesAndRingBeams)
        for (int k = 0; k < tirTables[l].count(); ++k)
            DrawTie(k);
    if (showNodes) {
        SetLayers(0, 8, 4);
        for (int i = 0; i < nodTable.count(); ++i)
            DrawNode(i);
    }
    if (showLegend) {
        SetLayers(5, 5, 5);
        const IntPoint p = LegendPosition();
        if (kind == dkDemandSeismic)
            DrawSeismicLegend(p.x, p.y);
        else
            DrawCheckLegend(p.x, p.y);
    }
}

// Dotted circles every 0.1 g up to maxPga, each labelled above and below the centre; unitAtOne is
// appended only at 1.00.
void cDisPia::DrawCircularGrid(IntPoint c, const char* unitAtOne) {
    if (!showCircularGrid) return;
    const int32_t h3 = textHeights[3];
    SetLayers(1, 1, 1);
    SetPen(PenMode::Copy, PenStyle::Dot, lineWidths[3], clGray);
    SetBrush(BrushStyle::Clear, clWhite);
    // The step count is a whole number that the division may miss by an ulp.
    const int n = Trunc(maxPga / 0.1 + 1e-9);
    for (int i = 1; i <= n; ++i) {
        const int32_t r = Trunc(mmPerG * 0.1 * i);
        DrawCircle(c, r);
        if (!showGridLabels) continue;
        const std::string label = DrawingText("%.2f", 0.1 * i) + (i == 10 ? unitAtOne : "");
        DrawText({c.x, c.y + r}, 0, clBlue, h3, taCenter + taBottom, label);
        DrawText({c.x, c.y - r}, 0, clBlue, h3, taCenter + taBottom, label);
    }
}

void cDisPia::DrawDomainMapNtc() {
    const LivRec& liv = LevelRec(Level());
    const IntPoint c{RoundToInt(liv.stiffnessCentre[0] * 10), RoundToInt(liv.stiffnessCentre[1] * 10)};
    const int32_t h2 = textHeights[2];
    // States 0 and 1 share layer 2.
    static constexpr int layers[4] = {2, 2, 3, 4};
    DrawCircularGrid(c, " g");
    if (showDemandCircles)
        for (int s = 0; s < 4; ++s) {
            if (!StateSelected(s)) continue;
            SetLayers(layers[s], layers[s], layers[s]);
            SetPen(PenMode::Copy, PenStyle::Dash, lineWidths[2], kNtcStateColours[s]);
            SetBrush(BrushStyle::Clear, clWhite);
            const double ag = NtcPgaDemand(s);
            const int32_t r = Trunc(mmPerG * ag);
            DrawCircle(c, r);
            if (showCircleLabels)
                DrawText({Trunc(c.x - 0.866 * r), Trunc(c.y + 0.5 * r)}, 600, kNtcStateColours[s],
                         h2, taCenter + taBottom, DrawingText("%.3f", ag));
        }
    // Distribution 1 is shown only when the pushover case uses it; any other value shows
    // distribution 0.
    const auto* blocks = Blocks(PushoverCaseDistribution() == 1 ? 1 : 0);
    if (!showCapacityDomains || !blocks || blocks->empty()) return;
    const size_t n = blocks->size();
    for (int s = 0; s < 4; ++s) {
        if (!StateSelected(s)) continue;
        SetLayers(layers[s], layers[s], layers[s]);
        SetPen(PenMode::Copy, PenStyle::Solid, 2 * lineWidths[0], kNtcStateColours[s]);
        auto at = [&](const PushoverBlock& b) {
            const double g = ShownPgaCapacity(LimitStateResult(b, s));
            // Each block is a vertex at its own angle, with the radius truncated to whole
            // millimetres before the trigonometry.
            const double r = Trunc(mmPerG * g), th = b.angleDegrees * std::numbers::pi / 180;
            return IntPoint{RoundToInt(c.x + r * std::cos(th)), RoundToInt(c.y + r * std::sin(th))};
        };
        // The modulo joins the last block back to the first, closing the polygon.
        for (size_t i = 0; i < n; ++i)
            DrawLine(at((*blocks)[i]), at((*blocks)[(i + 1) % n]));
        // A direction whose factor the search left unbounded has its capacity at the bound,
        // and says so.
        for (const PushoverBlock& b : *blocks) {
            const LimitStateRec& rec = LimitStateResult(b, s);
            if (!PgaFactorUnbounded(rec)) continue;
            DrawText(at(b), 0, kNtcStateColours[s], h2, taCenter + taBottom,
                     ">" + DrawingText("%.3f", ShownPgaCapacity(rec)));
        }
    }
}

void cDisPia::DrawDomainMapDm() {
    const LivRec& liv = LevelRec(Level());
    const IntPoint c{RoundToInt(liv.stiffnessCentre[0] * 10), RoundToInt(liv.stiffnessCentre[1] * 10)};
    const int32_t h2 = textHeights[2];
    DrawCircularGrid(c, "");
    // Where each label sits on its circle, and its angle in tenths of a degree.
    static constexpr double place[3][2] = {{-0.866, 0.5}, {-0.707, 0.707}, {-0.5, 0.866}};
    static constexpr int angles[3] = {600, 450, 300};
    if (showDemandCircles)
        for (int s = 0; s < 3; ++s) {
            SetLayers(2 + s, 2 + s, 2 + s);
            SetPen(PenMode::Copy, PenStyle::Dash, lineWidths[2], kDmStateColours[s]);
            SetBrush(BrushStyle::Clear, clWhite);
            const int32_t r = Trunc(DmDemand(s) * mmPerG);
            DrawCircle(c, r);
            if (showCircleLabels)
                DrawText({Trunc(c.x + place[s][0] * r), Trunc(c.y + place[s][1] * r)}, angles[s],
                         kDmStateColours[s], h2, taCenter + taBottom,
                         DrawingText("%.2f", DmDemand(s)));
        }
    // The D.M. 1996 domain always uses distribution 0, and it draws all three states without the
    // selection mask.
    const auto* blocks = Blocks(0);
    if (!showCapacityDomains || !blocks || blocks->empty()) return;
    const size_t n = blocks->size();
    for (int s = 0; s < 3; ++s) {
        SetLayers(2 + s, 2 + s, 2 + s);
        SetPen(PenMode::Copy, PenStyle::Solid, 2 * lineWidths[0], kDmStateColours[s]);
        for (size_t i = 0; i < n; ++i) {
            auto at = [&](const PushoverBlock& b) {
                const double r = Trunc(mmPerG * DmCapacity(b, s));
                const double th = b.angleDegrees * std::numbers::pi / 180;
                return IntPoint{RoundToInt(c.x + r * std::cos(th)),
                                RoundToInt(c.y + r * std::sin(th))};
            };
            DrawLine(at((*blocks)[i]), at((*blocks)[(i + 1) % n]));
        }
    }
}

void cDisPia::DrawDomainLegend(int32_t x0, int32_t y0, const char* const names[],
                               const CanvasColour colours[], int count,
                               const std::string& widest) {
    // h is half a text height, so each row is one text height tall; the columns hold the name, a
    // solid capacity sample with its word, and a dashed demand sample with its word.
    const int32_t h3 = textHeights[3];
    SelectFont(0, Trunc(h3 * std::abs(scaleX)));
    const int32_t h = RoundToInt(h3 / 2.0);
    const std::string capacity = LoadStr(30172), demand = LoadStr(30173);
    const int32_t w1 = TextWidth(widest), w2 = TextWidth(capacity), w3 = TextWidth(demand);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], clBlack);
    SetBrush(BrushStyle::Clear, clWhite);
    DrawRectangle({x0 + h, y0}, {x0 + 14 * h + w1 + w2 + w3, y0 - (count + 1) * h3});
    int32_t y = y0 - 2 * h;
    for (int row = 0; row < count; ++row, y -= 2 * h) {
        DrawText({x0 + 2 * h, y - h}, 0, clBlack, h3, taLeft + taBottom, names[row]);
        const int32_t xc = x0 + 2 * h + w1, xd = x0 + 8 * h + w1 + w2;
        SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[0], colours[row]);
        DrawLine({xc, y}, {xc + 3 * h, y});
        DrawText({xc + 4 * h, y - h}, 0, clBlack, h3, taLeft + taBottom, capacity);
        SetPen(PenMode::Copy, PenStyle::Dash, lineWidths[2], colours[row]);
        DrawLine({xd, y}, {xd + 3 * h, y});
        DrawText({xd + 4 * h, y - h}, 0, clBlack, h3, taLeft + taBottom, demand);
    }
}

void cDisPia::DrawDomainLegendNtc(int32_t x0, int32_t y0) {
    const char* names[4];
    CanvasColour colours[4];
    int n = 0;
    for (int s = 0; s < 4; ++s)
        if (StateSelected(s)) {
            names[n] = kNtcStateNames[s];
            colours[n++] = kNtcStateColours[s];
        }
    // The widest name with its trailing spaces sets the width of the name column.
    DrawDomainLegend(x0, y0, names, colours, n, "SLC  ");
}

void cDisPia::DrawDomainLegendDm(int32_t x0, int32_t y0) {
    DrawDomainLegend(x0, y0, kDmStateNames, kDmStateColours, 3, "SLU  ");
}

void cDisPia::DrawWallSegments(int panel) {
    const int level = Level();
    const PanRec* p = panTables[static_cast<size_t>(level)].at(panel);
    std::vector<SegmentQuad> quads;
    // Only piers with a check record are drawn; other segments and panels outside the wall model
    // draw nothing.
    if (!p || !PanelSegments(level, panel, FoundationCheck(), quads)) return;
    const int32_t w1 = lineWidths[1], w3 = lineWidths[3];
    const bool screen = outputMode == omScreen;
    for (SegmentQuad& q : quads) {
        if (!q.pier) continue;
        const int e = FindElementCheck(level, q.par, q.trt);
        const ElementCheckRec* rec = CheckRecord(level, e);
        if (!rec) continue;
        IntPoint* a = q.a;
        // The current element is outlined only on the screen.
        const bool current = screen && e == currentElemCheck;
        if (kind == dkDemandCheck) {
            // A check not made on the pier shows as not asked for, with no figure of it.
            const bool made = ElementCheckMade(*rec, currentCheck);
            double c = 1, d = 0;
            if (made) ElementUtilisation(*rec, currentCheck, level, c, d);
            const double r = Ratio(d, c);
            // An excluded panel or a check not made is yellow and ignores the ratio; a negative
            // ratio is plain blue; any other ratio uses the scale.
            const CanvasColour colour = p->noLocalChecks || !made ? clYellow
                                        : r < 0                   ? clBlue
                                                                  : UtilisationColour(r);
            // A clear pen, so the fill has no outline.
            SetPen(PenMode::Copy, PenStyle::Clear, w3, -1);
            double cap = 1, s2 = 0, s1 = 0;
            // A footing whose resultant leaves its base has no pressures: it shows as a section
            // that cannot be checked.
            if (FoundationCheck() && made && FndUtilisation(*rec, currentCheck, cap, s2, s1)) {
                const double r1 = Ratio(s1, cap), r2 = Ratio(s2, cap);
                // The segment is split into six bands from the a[0]–a[1] side towards a[3]–a[2],
                // with colours stepping 0.2 of the way each: band 0 gets r1 and band 5 gets r2.
                const IntPoint d0{(a[3].x - a[0].x) / 6, (a[3].y - a[0].y) / 6};
                const IntPoint d1{(a[2].x - a[1].x) / 6, (a[2].y - a[1].y) / 6};
                for (int k = 0; k < 6; ++k) {
                    IntPoint band[4] = {{a[0].x + k * d0.x, a[0].y + k * d0.y},
                                        {a[1].x + k * d1.x, a[1].y + k * d1.y},
                                        {a[1].x + (k + 1) * d1.x, a[1].y + (k + 1) * d1.y},
                                        {a[0].x + (k + 1) * d0.x, a[0].y + (k + 1) * d0.y}};
                    SetBrush(BrushStyle::Solid, UtilisationColour(r1 + k * 0.2 * (r2 - r1)));
                    DrawPolygon(band, 4);
                }
            } else {
                SetBrush(BrushStyle::Solid, colour);
                DrawPolygon(a, 4);
            }
            const int flag = DmCode() ? std::max(rec->oldSection[0], rec->oldSection[1])
                                      : rec->ntcSection;
            if (currentCheck == ckSeismicOutOfPlane && r >= 1 && flag != 1) {
                const double cs = rec->segment ? rec->segment->dirCos : 1;
                const double sn = rec->segment ? rec->segment->dirSin : 0;
                SetBrush(BrushStyle::Solid, clWhite);
                SetPen(PenMode::Copy, PenStyle::Dot, w3, clPurple);
                auto moved = [](IntPoint pt, double dx, double dy) {
                    return IntPoint{Trunc(pt.x + dx), Trunc(pt.y + dy)};
                };
                DrawLine(moved(a[0], 30 * sn, -30 * cs), moved(a[1], 30 * sn, -30 * cs));
                DrawLine(moved(a[2], -30 * sn, 30 * cs), moved(a[3], -30 * sn, 30 * cs));
            }
            if (current) {
                SetPen(PenMode::Copy, PenStyle::Dash, kHighlightWidth, kHighlight);
                DrawPolyline(a, 5);
            }
            // The hatching goes over both the fill and the highlight whenever the demand exceeds
            // the capacity.
            if (d > c) {
                SetPen(PenMode::Copy, PenStyle::Clear, w3, -1);
                SetBrush(BrushStyle::Hatch, clBlack);
                DrawPolygon(a, 4);
            }
        } else {
            // The pushover map compares the absolute demand, so a negative demand is over capacity
            // too. Over capacity, a collapsed segment is hatched, and otherwise a dotted line runs
            // along its middle.
            double d = 0, c = 1;
            bool collapsed = false;
            PushoverUtilisation(*rec, d, c, collapsed);
            SetBrush(BrushStyle::Solid, UtilisationColour(Ratio(d, c)));
            if (current)
                SetPen(PenMode::Copy, PenStyle::Dash, kHighlightWidth, kHighlight);
            else
                SetPen(PenMode::Copy, PenStyle::Clear, w3, clBlack);
            DrawPolygon(a, 4);
            if (std::abs(d) > c) {
                if (collapsed) {
                    SetPen(PenMode::Copy, PenStyle::Clear, w3, -1);
                    SetBrush(BrushStyle::Hatch, clBlack);
                    DrawPolygon(a, 4);
                } else {
                    SetPen(PenMode::Copy, PenStyle::Dot, w1, clBlack);
                    DrawLine(Mid(a[0], a[3]), Mid(a[1], a[2]));
                }
            }
        }
        // The element number is written along the a[0]–a[1] side.
        if (showSegmentNumbers)
            DrawTextAlong(a[0], a[1], clPurple, textHeights[2], taCenter + taTop,
                          std::to_string(e));
    }
}

// The mean ratio of the segments that meet the node, one per panel: the end of the panel's list
// lying at that node. It is white when none qualify; for example, 0.5 and 1.5 average to 1.0,
// which is Rgb(255,153,153).
CanvasColour cDisPia::NodeUtilisationColour(int level, int node) {
    double sum = 0;
    int count = 0;
    const auto& pans = panTables[static_cast<size_t>(level)];
    PanelStretches stretches;
    for (int k = 0; k < pans.count(); ++k) {
        const AlignRec* al = alignTable.at(pans[k].align);
        if (!al || (al->nodA != node && al->nodB != node)) continue;
        // FindPanelStretches clears the reused list itself, so no entries carry over between
        // panels.
        if (!FindPanelStretches(level, k, stretches) || stretches.list.empty()) continue;
        // The segments are in wall order: the first one lies at the run's start node.
        const bool alignAtNode = al->nodA == node;
        const bool first = stretches.along == alignAtNode;
        const int trt = first ? stretches.list.front() : stretches.list.back();
        const int e = FindElementCheck(level, stretches.own->par, trt);
        const ElementCheckRec* rec = CheckRecord(level, e);
        if (!rec) continue;
        double d = 0, c = 1;
        if (kind == dkDemandCheck) {
            if (!ElementCheckMade(*rec, currentCheck)) continue;
            ElementUtilisation(*rec, currentCheck, level, c, d);
        } else {
            bool collapsed = false;
            PushoverUtilisation(*rec, d, c, collapsed);
        }
        sum += Ratio(d, c);
        ++count;
    }
    return count == 0 ? clWhite : UtilisationColour(sum / count);
}

// Sixteen boxes h wide for ratios 0.1 to 1.6, times sign. Boxes past 1 (k ≥ 10) are hatched or get
// a dotted middle line, as overloaded segments are drawn.
void cDisPia::DrawScaleBoxes(int32_t x1, int32_t y, int32_t h, double sign, bool hatchTail) {
    for (int k = 0; k < 16; ++k) {
        const IntPoint p1{x1 + k * h, y}, p2{x1 + (k + 1) * h, y - 2 * h};
        SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[3], -1);
        SetBrush(BrushStyle::Solid, UtilisationColour(sign * 0.1 * (k + 1)));
        DrawRectangle(p1, p2);
        if (k < 10) continue;
        if (hatchTail) {
            SetBrush(BrushStyle::Hatch, clBlack);
            DrawRectangle(p1, p2);
        } else {
            SetPen(PenMode::Copy, PenStyle::Dot, lineWidths[1], clBlack);
            DrawLine({p1.x, y - h}, {p2.x, y - h});
        }
    }
}

void cDisPia::DrawScaleLabels(int32_t x1, int32_t y0, int32_t h, double tickTop,
                              double tickBottom, const std::string& left,
                              const std::string& right) {
    // The tick at 10h marks ratio 1, the end of the tenth box; the labels 0.5, 1.0 and 1.5 sit at
    // the ends of boxes 5, 10 and 15.
    const int32_t small = 2 * textHeights[3] / 3, x = x1 + 10 * h;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
    DrawLine({x, Trunc(y0 - tickTop * h)}, {x, Trunc(y0 - tickBottom * h)});
    for (int i = 0; i < 3; ++i)
        DrawText({x1 + 5 * (i + 1) * h, y0}, 0, clBlue, small, taCenter + taBottom,
                 DrawingText("%.1f", 0.5 * (i + 1)));
    const int32_t y = Trunc(y0 - tickBottom * h);
    DrawText({x, y}, 0, clBlue, small, taRight + taTop, left);
    DrawText({x, y}, 0, clBlue, small, taLeft + taTop, right);
}

void cDisPia::DrawSeismicLegend(int32_t x0, int32_t y0) {
    const int32_t h3 = textHeights[3];
    SelectFont(0, Trunc(h3 * std::abs(scaleX)));
    const int32_t h = RoundToInt(h3 / 2.0);
    const int32_t x1 = x0 + TextWidth(LoadStr(30174)) + h, small = 2 * h3 / 3;
    static constexpr int titles[2] = {30175, 30174};
    // The first row shows positive ratios and the second negative ones, with their titles in that
    // order.
    for (int row = 0; row < 2; ++row) {
        const int32_t y = y0 - row * h3;
        DrawText({x0, y}, 0, clBlue, h3, taLeft + taTop, LoadStr(titles[row]));
        DrawScaleBoxes(x1, y, h, row == 0 ? 1 : -1, false);
    }
    DrawScaleLabels(x1, y0, h, 5.6, 4, LoadStr(30176), LoadStr(30177));
    for (int row = 0; row < 2; ++row) {
        const int32_t y = y0 - row * h3;
        // An extra hatched box at ±1.2 stands for a collapsed segment.
        const IntPoint p1{x1 + 18 * h, y}, p2{x1 + 19 * h, y - 2 * h};
        SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[3], -1);
        SetBrush(BrushStyle::Solid, UtilisationColour(row == 0 ? 1.2 : -1.2));
        DrawRectangle(p1, p2);
        SetBrush(BrushStyle::Hatch, clBlack);
        DrawRectangle(p1, p2);
        DrawText({x1 + 19 * h, y - h / 4}, 0, clBlue, small, taLeft + taTop, LoadStr(30178));
    }
}

void cDisPia::DrawCheckLegend(int32_t x0, int32_t y0) {
    const int32_t h3 = textHeights[3];
    SelectFont(0, Trunc(h3 * std::abs(scaleX)));
    const int32_t h = RoundToInt(h3 / 2.0), small = 2 * h3 / 3;
    const std::string notDone = LoadStr(30180);
    const int32_t x1 = x0 + TextWidth(LoadStr(30179)) + h, w2 = TextWidth(notDone);
    DrawText({x0, y0}, 0, clBlue, h3, taLeft + taTop, LoadStr(30179));
    DrawScaleBoxes(x1, y0, h, 1, true);
    DrawScaleLabels(x1, y0, h, 3.6, 2, LoadStr(30181), LoadStr(30182));
    // The blue and yellow boxes match the colours DrawWallSegments gives a negative ratio and a
    // check not made or an excluded panel.
    int32_t x = x1 + 20 * h;
    SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[3], -1);
    SetBrush(BrushStyle::Solid, clBlue);
    DrawRectangle({x, y0}, {x + h, y0 - 2 * h});
    DrawText({x + h, y0}, 0, clBlue, small, taLeft + taTop, notDone);
    x += w2;
    SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[3], -1);
    SetBrush(BrushStyle::Solid, clYellow);
    DrawRectangle({x, y0}, {x + h, y0 - 2 * h});
    DrawText({x + h, y0}, 0, clBlue, small, taLeft + taTop, LoadStr(30183));
}

std::string SeismicDemandQuery(int level, int e, bool& alarm) {
    alarm = false;
    const ElementCheckRec* rec = CheckRecord(level, e);
    if (!rec) return {};
    double d = 0, c = 1;
    PushoverUtilisation(*rec, d, c, alarm);
    // D.M. 1996 uses one state string; otherwise the case's limit state is clamped to 0..3 to
    // choose among four strings.
    const int state = DmCode() ? 31908 : 31904 + std::clamp(PushoverCaseLimitState(), 0, 3);
    // The sign of the ratio chooses which of the two mechanism strings is shown.
    const std::string tag = LoadStr(state), mechanism = LoadStr(Ratio(d, c) > 0 ? 10441 : 10442);
    return DrawingTextOf(10440, e, tag.c_str(), std::abs(d), c, mechanism.c_str());
}

std::string VerifDemandQuery(int level, int e, bool& alarm) {
    alarm = false;
    const ElementCheckRec* rec = CheckRecord(level, e);
    if (!rec) return {};
    if (!ElementCheckMade(*rec, currentCheck)) return DrawingTextOf(kCheckNotMadeText, e);
    double c = 1, d = 0;
    ElementUtilisation(*rec, currentCheck, level, c, d);
    const double r = Ratio(d, c);
    // The alarm is raised when the ratio exceeds 1, including an infinite ratio from zero
    // capacity.
    alarm = r > 1;
    std::string label, unit;
    CheckQuantity(currentCheck, label, unit);
    if (r < 0)
        return DrawingTextOf(FoundationResultantOutside(*rec, currentCheck) ? 10443 : 10437, e);
    // Ratios under 10 are written out; from 10 up, including infinity, only the demand and
    // capacity are shown.
    if (r < 10) return DrawingTextOf(10438, e, label.c_str(), d, c, unit.c_str(), r);
    return DrawingTextOf(10439, e, label.c_str(), d, c, unit.c_str());
}
