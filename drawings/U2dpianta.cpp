/*
 * Draws a level's plan for several drawing kinds. The plan proper gets the DXF background, floors,
 * panels, ties, dimensions, node regions, nodes and centres; the domain and demand kinds get a
 * title and a body drawn by DrawMap. LoadOptions reads the option flags, whose indices mean
 * different things for each kind. Layout grows a box over the nodes, the panel corners and the
 * background to set the extents, plus room for legend and title. Draw then paints in a fixed
 * order, so later items cover earlier ones, and the free functions build panel bands, opening
 * symbols and captions from the shared tables and the current level.
 */
#include "drawings/U2dpianta.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>
#include <vector>

#include "analysis/Unsismici.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Umur.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

std::string Number(long v) {
    return std::to_string(v);
}

std::string DistributionName() {
    // Picks between two texts by whether the pushover case's distribution is 1.
    return LoadStr(PushoverCaseDistribution() == 1 ? 30299 : 30298);
}

bool Same(IntPoint a, IntPoint b) {
    return a.x == b.x && a.y == b.y;
}

// A box grown point by point; empty until the first point.
struct Box {
    int32_t left = 0, bottom = 0, right = 0, top = 0;
    bool empty = true;
    void Add(IntPoint p) {
        // The first point sets all four sides, so the box takes in the origin only when some point
        // lies there.
        if (empty) {
            left = right = p.x;
            bottom = top = p.y;
            empty = false;
            return;
        }
        left = std::min(left, p.x);
        right = std::max(right, p.x);
        bottom = std::min(bottom, p.y);
        top = std::max(top, p.y);
    }
};

const PanRec* LevelPan(int level, int k) {
    return panTables[static_cast<size_t>(level)].at(k);
}

const AlignRec* PanAlign(const PanRec& p) {
    return alignTable.at(p.align);
}

// The nodes, the outlines of the level's panels and, when shown, the DXF background.
Box ElementsBox(int level, bool withDxf) {
    // Nodes come from the whole node table, not only this level's; panels without an alignment
    // record are left out, and for the rest all 12 stored corners count, layer and flange corners
    // included.
    Box box;
    for (const NodRec& n : nodTable)
        box.Add({n.x, n.y});
    for (const PanRec& p : panTables[static_cast<size_t>(level)]) {
        if (!PanAlign(p)) continue;
        for (int i = 0; i < 12; ++i)
            box.Add(p.corners[static_cast<size_t>(i)]);
    }
    if (withDxf) {
        box.Add(dxfBackground->PlanBoxMin());
        box.Add(dxfBackground->PlanBoxMax());
    }
    return box;
}

} // namespace

// Side codes 1..4 choose where a dimension is drawn; any other value draws none, and 0 lets
// DrawPanelBody write the panel number instead.
int16_t PanDimensionCode(const PanRec& p) {
    return p.reserved50[0];
}
int16_t AprDimensionCode(const AprEntry& e) {
    return e.reserved4;
}
int16_t TirDimensionCode(const TirRec& t) {
    return static_cast<int16_t>(t.reserved40);
}

// Fills the four corners of the panel's band along segment p-q, offset along the normal by g - l
// on one side and -(g + l) on the other, so the band's centre is moved by the axis offset:
// thickness 300, offset 20 and scale 1 give 170 and -130. Returns the segment's length unscaled, 0
// for a non-positive scale, and 0 with out untouched for a zero-length segment.
double PanBandCorners(const PanRec& pan, IntPoint p, IntPoint q, double scale, IntPoint out[4]) {
    Vector2 u;
    const double len = SegmentUnitDirection(q, p, u);
    if (len == 0) return 0;
    const double g = Trunc(pan.totalThick * scale / 2), l = Trunc(-pan.axisOffset * scale);
    const double nx = u.y, ny = -u.x;
    auto at = [&](IntPoint b, double k) {
        return IntPoint{Trunc(b.x + nx * k), Trunc(b.y + ny * k)};
    };
    out[0] = at(q, g - l);
    out[1] = at(p, g - l);
    out[2] = at(p, -(g + l));
    out[3] = at(q, -(g + l));
    return scale > 0 ? Unscale1000(Trunc(len / scale)) : 0;
}

// Fills the 12 points of an opening's plan symbol around s at offset a along the panel's axis.
// Along the axis the widths are the half width w1, plus the quadro in w2 and the sguincio in w3;
// across it ys holds the thickness and mazzetta positions. A missing type gives zero widths and a
// missing alignment an unrotated symbol.
void AprSymbolPoints(int a, const PanRec& pan, const AprEntry& e, IntPoint s, double scale,
                     IntPoint out[12]) {
    const AprRec* type = aprTable.at(e.aprType);
    const AlignRec* al = alignTable.at(pan.align);
    const double c = al ? al->dirCos : 1, sn = al ? al->dirSin : 0;
    const int32_t w1 = type ? Trunc(type->width * scale / 2) : 0;
    const int32_t w2 = Trunc(w1 + (type ? type->quadro : 0) * scale);
    const int32_t w3 = Trunc(w2 + (type ? type->sguincio : 0) * scale);
    const int32_t t = Trunc(pan.totalThick * scale), m = type ? Trunc(type->mazzetta * scale) : 0;
    // Across the axis: -t/2, t/2, -m/2, m/2, m - t/2, t/2 - m.
    const int32_t ys[6] = {-t / 2, t / 2, -m / 2, m / 2, m - t / 2, t / 2 - m};
    const int32_t ws[4] = {0, w1, w2, w3};
    // Per fixed-edge code and point: the signed reveal width and the cross position.
    static constexpr int shape[3][12][2] = {{{-3, 0},
                                             {-2, 2},
                                             {-1, 2},
                                             {-1, 3},
                                             {-2, 3},
                                             {-3, 1},
                                             {3, 1},
                                             {2, 3},
                                             {1, 3},
                                             {1, 2},
                                             {2, 2},
                                             {3, 0}},
                                            {{-1, 0},
                                             {-1, 0},
                                             {-1, 0},
                                             {-1, 4},
                                             {-2, 4},
                                             {-3, 1},
                                             {3, 1},
                                             {2, 4},
                                             {1, 4},
                                             {1, 0},
                                             {1, 0},
                                             {1, 0}},
                                            {{-3, 0},
                                             {-2, 5},
                                             {-1, 5},
                                             {-1, 1},
                                             {-1, 1},
                                             {-1, 1},
                                             {1, 1},
                                             {1, 1},
                                             {1, 1},
                                             {1, 5},
                                             {2, 5},
                                             {3, 0}}};
    // Edge codes outside 0..2 take the nearest row. For code 0, point 1 is {-2, 2}: a - w2 along
    // the axis and -m/2 across it.
    const int code = std::clamp<int>(e.aprEdge, 0, 2);
    for (int i = 0; i < 12; ++i) {
        const int k = shape[code][i][0];
        const double x = a + (k < 0 ? -ws[-k] : ws[k]), y = ys[shape[code][i][1]];
        // Rotates by the alignment's direction: the axis runs along (c, -sn) and the cross
        // direction along (sn, c).
        out[i] = {RoundToInt(s.x + x * c + y * sn), RoundToInt(s.y - x * sn + y * c)};
    }
}

CanvasColour DxfBackgroundColour(int index) {
    static constexpr CanvasColour colours[16] = {
        clPurple, clRed,  clYellow,  clLime, clOlive,  clTeal,   clGreen,  clAqua,
        clNavy,   clBlue, clFuchsia, clGray, clSilver, clSilver, clMaroon, clBlack};
    // Out-of-range indices get the same colour as index 0.
    return index >= 0 && index < 16 ? colours[index] : clPurple;
}

std::string PlanCaption() {
    const LivRec& liv = livTable[static_cast<size_t>(std::clamp(currentLiv, 0, kMaxLiv - 1))];
    // strnlen stops at the buffer's end, so a name that fills it without a terminator is cut
    // there.
    std::string name(liv.name.data(), strnlen(liv.name.data(), liv.name.size()));
    // The clamped level selects the name, while the number shown is currentLiv as it stands.
    return LoadStr(30184) + Number(currentLiv) + " - " + name;
}

std::string DomainCaption() {
    // The distribution's name opens with the blank that joins it to a state's name; here the
    // text's own blank stands before it.
    const std::string name = DistributionName();
    // Skips the leading blanks; an empty or all-blank name makes find_first_not_of return npos,
    // and the min then points at the end, giving an empty text.
    return DrawingTextOf(30185, name.c_str() + std::min(name.find_first_not_of(' '), name.size()));
}

std::string VerifDemandCaption() {
    const CheckSummaryRec* slot = currentCheck >= 0 && currentCheck < kCheckSlots
                                      ? &checkSummary[static_cast<size_t>(currentCheck)]
                                      : nullptr;
    // With no valid check slot the check's name is left out.
    return (slot ? CheckLongName(slot) : std::string()) + LoadStr(30186) + Number(currentLiv);
}

std::string SeismicDemandCaption() {
    static const char* const states[4] = {"SLO", "SLD", "SLV", "SLC"};
    // The limit state is clamped to the four names; while Dm1996InForce holds a single fixed name
    // is used instead.
    const char* state =
        Dm1996InForce() ? "SLU" : states[std::clamp(PushoverCaseLimitState(), 0, 3)];
    std::string dist = DistributionName();
    if (showEnvelope) return DrawingTextOf(30187, int(currentLiv), state, dist.c_str());
    // The angle shown is the case's angle index times 360 over the angle count, at least 1: index
    // 3 of 8 gives 135.
    int n = std::max<int>(1, projectSettings.incidenceAngleCount);
    return DrawingTextOf(30188, int(currentLiv), state, dist.c_str(),
                         PushoverCaseAngle() * 360 / n);
}

cDisPia::cDisPia(DrawKind k, int clientHeight, int clientWidth)
    : cDisegno(clientHeight, clientWidth, k) {
    StartOnScreen();
}

cDisPia::cDisPia(DrawKind k, int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                 double ppm, bool flag)
    : cDisegno(denominator, ppm, k) {
    StartOnPaper(outHeight, outWidth, outCorner, denominator, flag);
}

bool cDisPia::DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) {
    return DrawOnTarget(target, writer, x, y);
}

int cDisPia::Level() const {
    return std::clamp(currentLiv, 0, kMaxLiv - 1);
}

void cDisPia::LoadOptions() {
    DrawOptRec o = Options();
    // The font index is clamped to the six face names.
    fontFace = fontFaceNames[std::clamp<int>(o.fontIndex, 0, 5)];
    showTitle = outputMode != omScreen || o.showTexts[0];
    showGrid = o.showGrid;
    snapOn = o.snapOn;
    fillShapes = o.fills;
    // Node squares are twice the snap-step option wide.
    nodeSize = 2 * o.word(kWordSnapStep);
    if (outputMode == omScreen)
        textFactor =
            std::max<int>(1, o.word(kWordScreenTextPct)) * 0.001 * o.word(kWordScaleDenominator);
    auto t = [&o](int i) { return o.showTexts[static_cast<size_t>(i)] != 0; };
    auto e = [&o](int i) { return o.showElements[static_cast<size_t>(i)] != 0; };
    // Flags that a kind's branch does not set keep their previous values, except these, which are
    // cleared for every kind.
    showFloorNumbers = showDimensions = showDxfBackground = false;
    showPanelNumbers = false;
    switch (kind) {
    case dkPlan:
        showNodeNumbers = t(1);
        showPanelNumbers = t(2);
        showFloorNumbers = t(3);
        showNodes = e(0);
        showPanels = e(1);
        showJoists = e(2);
        showOpenings = e(3);
        showTiesAndRingBeams = e(4);
        showDimensions = e(5);
        showCentres = e(6);
        showDxfBackground = e(7);
        break;
    case dkDomain:
        showCircleLabels = t(2);
        showGridLabels = t(3);
        showWalls = e(0);
        showDemandCircles = e(1);
        showCapacityDomains = e(2);
        showCircularGrid = e(3);
        showLegend = e(4);
        showCentres = e(5);
        showNodes = showJoists = showTiesAndRingBeams = false;
        // The domain always shows panels and openings, whatever the element options say.
        showPanels = showOpenings = true;
        break;
    default:
        showNodeNumbers = t(1);
        showSegmentNumbers = t(2);
        showNodes = e(0);
        showJoists = e(1);
        showOpenings = e(2);
        showLegend = e(3);
        showPanels = true;
        // Ties appear only in the check-demand view.
        showTiesAndRingBeams = kind == dkDemandCheck;
        break;
    }
}

bool cDisPia::DxfBackgroundVisible() const {
    // Needs the option, a loaded background and at least one line.
    return showDxfBackground && dxfBackground && dxfBackground->LineCount() > 0;
}

std::string cDisPia::TitleText() const {
    switch (kind) {
    case dkPlan:
        return PlanCaption();
    case dkDomain:
        return DomainCaption();
    case dkDemandSeismic:
        return SeismicDemandCaption();
    case dkDemandCheck:
        return VerifDemandCaption();
    default:
        return {};
    }
}

void cDisPia::Layout() {
    LoadOptions();
    UpdateSizes();
    const int level = Level();
    const int32_t h0 = textHeights[0], h1 = textHeights[1], h2 = textHeights[2],
                  h3 = textHeights[3];
    Box box = ElementsBox(level, DxfBackgroundVisible());
    // With no visible background and fewer than two nodes, or with an empty box, a default box
    // from -5000 to 5000 each way is used.
    if (!DxfBackgroundVisible() && nodTable.count() < 2) box = Box{-5000, -5000, 5000, 5000, false};
    if (box.empty) box = Box{-5000, -5000, 5000, 5000, false};
    // Dimensions need a wider margin, three text heights, than the single h1 used otherwise.
    const int32_t m = showDimensions ? 3 * h2 : h1;
    xMax = box.right + m;
    yMax = box.top + (showDimensions ? m : h2 + h1);
    xMin = box.left - m;
    yMin = box.bottom - m;
    if ((kind == dkDemandSeismic || kind == dkDemandCheck) && showLegend) {
        SelectFont(0, Trunc(h3 * std::abs(scaleX)));
        int32_t w1 = TextWidth(LoadStr(30171)), w2 = TextWidth(" >100%");
        // The legend is sized as its caption followed by five entries, each 2.5 text heights plus
        // the width of " >100%", and takes 5 text heights below.
        xMax = std::max(xMax, box.left + w1 + ((h3 / 2) * 5 + w2) * 5 + h3 / 2);
        yMin -= 5 * h3;
    }
    if (kind == dkDomain) LayoutDomain();
    if (showTitle) {
        SelectFont(0, Trunc(h0 * std::abs(scaleX)));
        // Room for the title and the line under it.
        yMax += h1 + h0;
        xMax = std::max(xMax, box.left + TextWidth(TitleText()));
    }
}

IntPoint cDisPia::TitlePosition() {
    // Places the title's top-left corner: for the domain at the top-left of the extents, otherwise
    // above the element box, two text heights higher when dimensions are drawn, matching the room
    // Layout left.
    const int32_t h0 = textHeights[0], h1 = textHeights[1], h2 = textHeights[2];
    IntPoint p;
    if (kind == dkDomain) {
        p = {xMin, yMax - h1 - h0};
    } else {
        Box box = ElementsBox(Level(), DxfBackgroundVisible());
        p = {box.left, box.top + h2 + (showDimensions ? 2 * h2 : 0)};
    }
    p.y += h1 + h0;
    return p;
}

void cDisPia::SetLayers(int line, int fill, int text) {
    dxfLineLayer = line;
    dxfFillLayer = fill;
    dxfTextLayer = text;
}

bool cDisPia::Draw() {
    // Layers are reset first, so the background, the grid and the title share layer 0.
    SetLayers(0, 0, 0);
    LoadOptions();
    UpdateSizes();
    if (outputMode == omScreen) ClearBitmap();
    const int level = Level();
    const size_t l = static_cast<size_t>(level);
    DrawDxfBackground();
    if (showGrid) DrawGrid(Options().gridStep);
    // An empty model shows a small blue square at the world origin, drawn straight on the canvas
    // in device pixels and left out of DXF output.
    if (nodTable.count() == 0 && canvas && outputMode != omDxf) {
        IntPoint d = WorldToDevice(0, 0);
        canvas->SetPen(PenMode::Copy, PenStyle::Solid, 1, clBlue);
        canvas->SetBrush(BrushStyle::Solid, clBlue);
        canvas->Rectangle({d.x - 2, d.y - 2}, {d.x + 2, d.y + 2});
    }
    if (showTitle) {
        IntPoint t = TitlePosition();
        DrawText(t, 0, clBlue, textHeights[0], taLeft + taTop, TitleText());
        if (outputMode == omPrint)
            DrawText({t.x, t.y - textHeights[0]}, 0, clBlue, textHeights[2], taLeft + taTop,
                     LoadStr(30152) + Number(std::lround(scaleDenominator)));
    }
    // Every kind but the plan draws its body through DrawMap and stops here.
    if (kind != dkPlan) {
        DrawMap();
        return true;
    }
    // Floors come first, so panels, ties and nodes are painted over them.
    DrawFloors();
    if (showPanels) {
        SetLayers(1, 8, 5);
        // Beams first, so that the walls they run into cover their ends.
        for (int pass = 0; pass < 2; ++pass)
            for (int k = 0; k < panTables[l].count(); ++k) {
                bool beam = panTables[l][k].kind == 2;
                if (beam != (pass == 0)) continue;
                DrawPanelBody(k);
                DrawPanelEdges(k);
            }
    }
    if (showTiesAndRingBeams)
        for (int k = 0; k < tirTables[l].count(); ++k)
            DrawTie(k);
    if (showDimensions) {
        SetLayers(7, 7, 7);
        for (int k = 0; k < panTables[l].count(); ++k)
            DrawPanelDimension(k);
    }
    SetLayers(0, 8, 4);
    // Node regions come after the panels, so they cover the panel ends meeting at each node; the
    // node marks go on top.
    if (showPanels)
        for (int i = 0; i < nodTable.count(); ++i)
            DrawNodeRegion(i, true);
    if (showNodes)
        for (int i = 0; i < nodTable.count(); ++i)
            DrawNode(i);
    // The centres need modelState[6] and a non-zero seismic zone.
    if (showCentres && modelState[6] && SeismicZone() != 0) DrawCentres();
    return true;
}

void cDisPia::DrawDxfBackground() {
    if (!DxfBackgroundVisible()) return;
    SetPen(PenMode::Copy, PenStyle::Solid, 0, DxfBackgroundColour(dxfBackgroundSettings.colour));
    for (int32_t i = 0; i < dxfBackground->LineCount(); ++i)
        DrawLine(dxfBackground->Line(i).planStart, dxfBackground->Line(i).planEnd);
}

void cDisPia::DrawNode(int i) {
    // A square nodeSize wide, lime when no panel on the level uses the node and black otherwise,
    // under a red cross twice as wide.
    const NodRec& n = nodTable[i];
    const int32_t c = nodeSize / 2;
    SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[3], -1);
    SetBrush(BrushStyle::Solid, n.panCount[static_cast<size_t>(Level())] == 0 ? clLime : clBlack);
    DrawRectangle({n.x - c, n.y - c}, {n.x + c, n.y + c});
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clRed);
    DrawLine({n.x - 2 * c, n.y}, {n.x + 2 * c, n.y});
    DrawLine({n.x, n.y - 2 * c}, {n.x, n.y + 2 * c});
    if (showNodeNumbers)
        DrawText({n.x + c, n.y}, 0, clBlue, textHeights[1], taLeft + taBottom, Number(i + 1));
}

void cDisPia::DrawNodeRegion(int i, bool inner) {
    // Fills the polygon of panel corners around node i, from the inner or outer corner call, in a
    // colour by kind: the shown material in the plan, light grey in the domain, the node's
    // utilisation in the demand views.
    const NodRec& n = nodTable[i];
    IntPoint pts[2 * kMaxNodPans];
    const int level = Level();
    int count = inner ? NodPanCorners(&n, static_cast<int16_t>(i), level, pts)
                      : NodPanOuterCorners(&n, static_cast<int16_t>(i), level, pts);
    if (count < 2) return;
    CanvasColour fill = clWhite;
    if (kind == dkPlan) {
        const MurRec* mur = murTable.at(n.murShown[static_cast<size_t>(level)]);
        fill = mur ? MurColor(*mur) : clWhite;
    } else if (kind == dkDomain) {
        fill = cl3DLight;
    } else {
        fill = NodeUtilisationColour(level, i);
    }
    SetBrush(BrushStyle::Solid, fill);
    SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[2], -1);
    DrawPolygon(pts, count);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
    // Two corners make a single line.
    if (count == 2) {
        DrawLine(pts[0], pts[1]);
        return;
    }
    // Only the edges from each odd point to the next are stroked, zero-length ones skipped; with 6
    // points these are 1-2, 3-4 and 5-0.
    for (int j = 1; j < count; j += 2) {
        IntPoint a = pts[j], b = pts[(j + 1) % count];
        if (!Same(a, b)) DrawLine(a, b);
    }
}

void cDisPia::DrawPanelBody(int k) {
    // Paints a panel's layers and foundation flanges, then, in the plan and domain, its core over
    // them, or in the demand views its wall segments instead. Corners 0..3 are the core, 4-5 and
    // 6-7 the layer faces and 8..11 the flange faces, each part closed against the part inside it.
    const PanRec* pp = LevelPan(Level(), k);
    if (!pp) return;
    const PanRec& p = *pp;
    const AlignRec* al = PanAlign(p);
    if (!al) return;
    const auto& P = p.corners;
    CanvasColour body = clWhite, layer = clWhite, flange = clWhite;
    const FndRec* fnd = p.kind == 0 ? fndTable.at(p.type) : nullptr;
    // The demand views keep every part white.
    if (kind == dkPlan) {
        body = PanColor(&p);
        layer = PanRipColor(&p);
        if (fnd) flange = FndMurColor(*fnd);
    } else if (kind == dkDomain) {
        body = layer = flange = cl3DLight;
    }
    SetPen(PenMode::Copy, PenStyle::Clear, lineWidths[1], -1);
    SetBrush(BrushStyle::Solid, layer);
    // The right layer is drawn for any non-zero thickness, the left only for a positive one.
    if (p.layerRight != 0) {
        IntPoint q[4] = {P[4], P[5], P[1], P[0]};
        DrawPolygon(q, 4);
    }
    if (p.layerLeft > 0) {
        IntPoint q[4] = {P[3], P[2], P[6], P[7]};
        DrawPolygon(q, 4);
    }
    if (fnd) {
        SetBrush(BrushStyle::Solid, flange);
        if (fnd->rightFlangeBase != 0) {
            IntPoint q[4] = {P[8], P[9], P[5], P[4]};
            DrawPolygon(q, 4);
        }
        if (fnd->leftFlangeBase != 0) {
            IntPoint q[4] = {P[7], P[6], P[10], P[11]};
            DrawPolygon(q, 4);
        }
    }
    if (kind == dkDemandSeismic || kind == dkDemandCheck) DrawWallSegments(k);
    if (kind == dkPlan || kind == dkDomain) {
        SetBrush(BrushStyle::Solid, body);
        DrawPolygon(P.data(), 4);
        const RipRec* rip = ripTable.at(p.ripType);
        // Strengthening kind 4 with a spacing draws strips across the core. Rotating the core into
        // its axis frame makes a..b the length shared by both long faces, and the strips are
        // centred in it: a = 0, b = 1000 and spacing 300 give four strips, at 50, 350, 650 and
        // 950.
        if (rip && rip->ripKind == 4 && rip->spacingH > 0) {
            SetPen(PenMode::Copy, PenStyle::Solid, 6, clGray);
            IntPoint q[4] = {P[0], P[1], P[2], P[3]};
            RotateIntPoints(q, 4, -al->dirSin, al->dirCos);
            int32_t a = std::max(q[0].x, q[3].x), b = std::min(q[1].x, q[2].x);
            int32_t s = rip->spacingH;
            if (b >= a) {
                int32_t n = (b - a) / s + 1;
                for (int32_t j = 0; j < n; ++j) {
                    int32_t x = a + ((b - a) % s) / 2 + j * s;
                    IntPoint st[2] = {{x, q[0].y}, {x, q[3].y}};
                    // Each strip is rotated back into the plan before it is drawn.
                    RotateIntPoints(st, 2, al->dirSin, al->dirCos);
                    DrawLine(st[0], st[1]);
                }
            }
        }
    }
    // A panel with a dimension code gets its number from DrawPanelDimension instead.
    if (showPanelNumbers && PanDimensionCode(p) == 0)
        DrawTextAlong(P[0], P[1], clPurple, textHeights[2], taCenter + taTop, Number(k + 1));
}

void cDisPia::DrawPanelEdges(int k) {
    // Strokes the layer and flange faces, the dotted ring-beam lines and the core's long faces
    // with the heavier pen, then draws the openings over them.
    const PanRec* pp = LevelPan(Level(), k);
    if (!pp || !PanAlign(*pp)) return;
    const PanRec& p = *pp;
    const auto& P = p.corners;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clBlack);
    if (p.layerRight > 0) DrawLine(P[4], P[5]);
    if (p.layerLeft > 0) DrawLine(P[6], P[7]);
    if (const FndRec* fnd = p.kind == 0 ? fndTable.at(p.type) : nullptr) {
        if (fnd->rightFlangeBase != 0) DrawLine(P[8], P[9]);
        if (fnd->leftFlangeBase != 0) DrawLine(P[10], P[11]);
    }
    if (showTiesAndRingBeams && RingBeamInForce(p.corType)) {
        SetPen(PenMode::Copy, PenStyle::Dot, lineWidths[1], -1);
        DrawLine(P[12], P[13]);
        DrawLine(P[14], P[15]);
    }
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], -1);
    DrawLine(P[0], P[1]);
    DrawLine(P[2], P[3]);
    if (showOpenings)
        for (int a = 0; a < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++a)
            DrawOpening(k, a);
}

void cDisPia::DrawOpening(int panel, int opening) {
    const int level = Level();
    const PanRec* pp = LevelPan(level, panel);
    if (!pp || opening < 0 || opening >= std::clamp<int>(pp->openingCount, 0, kMaxPanAprs)) return;
    const AlignRec* al = PanAlign(*pp);
    if (!al) return;
    IntPoint pts[12];
    AprPlanOutline(panel, opening, level, pts);
    SetBrush(BrushStyle::Solid, clWhite);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clBlack);
    if (kind == dkPlan || kind == dkDomain)
        DrawPolygon(pts, 12);
    else
        DrawPolyline(pts, 12);
    DrawLine(pts[0], pts[10]);
    DrawLine(pts[4], pts[9]);
    const AprEntry& e = pp->aprs[static_cast<size_t>(opening)];
    const int side = AprDimensionCode(e);
    const AprRec* type = aprTable.at(e.aprType);
    if (!showDimensions || side < 1 || side > 4 || !type) return;
    const double d = 2.0 * textHeights[3] + pp->totalThick / 2.0;
    const double nx = -al->dirSin, ny = al->dirCos;
    // The mean of the four jamb points, the opening's middle.
    IntPoint c{Trunc((double(pts[0].x) + pts[10].x + pts[4].x + pts[9].x) / 4),
               Trunc((double(pts[0].y) + pts[10].y + pts[4].y + pts[9].y) / 4)};
    IntPoint minus{c.x - Trunc(d * nx), c.y - Trunc(d * ny)};
    IntPoint plus{c.x + Trunc(d * nx), c.y + Trunc(d * ny)};
    // Codes 1 and 2 run from the middle out to one side, 3 and 4 from that side in to the middle;
    // each side lies two text heights past the face along the normal (-sin, cos).
    IntPoint from = side == 3 ? minus : side == 4 ? plus : c;
    IntPoint to = side == 1 ? minus : side == 2 ? plus : c;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clRed);
    DrawLine(from, to);
    const int32_t h3 = textHeights[3];
    // The width goes on one side of the line and the height on the other, both in user
    // centimetres.
    DrawTextAlong(from, to, clPurple, h3, taCenter + taBottom,
                  Number(Trunc(StoredToUserLengthCm(type->width))));
    DrawTextAlong(from, to, clPurple, h3, taCenter + taTop,
                  Number(Trunc(StoredToUserLengthCm(type->height))));
}

void cDisPia::DrawPanelDimension(int k) {
    // Draws a panel's length dimension beside a flange face, two text heights out, with the
    // panel's number on the other side of the line; it needs panel numbers shown and a code in
    // 1..4.
    const PanRec* pp = LevelPan(Level(), k);
    if (!pp || !showPanelNumbers) return;
    const AlignRec* al = PanAlign(*pp);
    const int code = PanDimensionCode(*pp);
    if (!al || code < 1 || code > 4) return;
    const auto& P = pp->corners;
    const double e = 2.0 * textHeights[2];
    const double nx = -al->dirSin, ny = al->dirCos;
    // Codes 1 and 3 move the line to the negative normal side, 2 and 4 to the positive one.
    const double sign = code == 1 || code == 3 ? -1 : 1;
    auto moved = [&](IntPoint p) {
        return IntPoint{Trunc(p.x + sign * e * nx), Trunc(p.y + sign * e * ny)};
    };
    // For each code, the two corners the line joins: 1 runs from 8 to 9, 2 from 11 to 10, and 3
    // and 4 run the same faces reversed; row 0 is not used.
    static constexpr int ends[5][2] = {{0, 0}, {8, 9}, {11, 10}, {9, 8}, {10, 11}};
    IntPoint from = moved(P[static_cast<size_t>(ends[code][0])]);
    IntPoint to = moved(P[static_cast<size_t>(ends[code][1])]);
    // Codes 1 and 4 write the length on one side and 2 and 3 on the other, with the number always
    // opposite it.
    const bool lengthBelow = code == 1 || code == 4;
    const int lengthAlign = taCenter + (lengthBelow ? taBottom : taTop);
    const int numberAlign = taCenter + (lengthBelow ? taTop : taBottom);
    DrawDimension(from, to, clPurple, clPurple, lengthAlign, textHeights[2], 0);
    DrawTextAlong(from, to, clPurple, textHeights[2], numberAlign, Number(k + 1));
}

void cDisPia::DrawTie(int k) {
    // Draws the tie as a line between its ends with a circle at each, a quarter of that end's
    // panel thickness across. A tie that TirIsValid rejects goes to DrawFaultyTie, and one with a
    // missing panel is not drawn.
    const int level = Level();
    const TirRec* t = tirTables[static_cast<size_t>(level)].at(k);
    if (!t) return;
    if (!TirIsValid(level, k)) {
        DrawFaultyTie(k);
        return;
    }
    const PanRec* p1 = LevelPan(level, t->pans[0]);
    const PanRec* p2 = LevelPan(level, t->pans[1]);
    if (!p1 || !p2) return;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[0], clBlack);
    DrawLine(t->ends[0], t->ends[1]);
    FillEllipse(t->ends[0], p1->totalThick / 4, BrushStyle::Solid, clBlack, clGray,
                p1->totalThick / 4);
    FillEllipse(t->ends[1], p2->totalThick / 4, BrushStyle::Solid, clBlack, clGray,
                p2->totalThick / 4);
    const int side = TirDimensionCode(*t);
    if (!showDimensions || side < 1 || side > 4) return;
    char text[32];
    // The diameter with a one-character prefix, truncated to an int.
    std::snprintf(text, sizeof text, "%c%d", static_cast<char>(248), int(t->diameter));
    // Codes 1 and 3 write along ends 0 to 1, codes 2 and 4 along 1 to 0; codes 1 and 2 use the top
    // alignment, 3 and 4 the bottom one.
    bool forward = side == 1 || side == 3;
    DrawTextAlong(forward ? t->ends[0] : t->ends[1], forward ? t->ends[1] : t->ends[0], clBlack,
                  textHeights[3], taCenter + (side <= 2 ? taTop : taBottom), text);
}

// A tie the analysis refuses, in red, that the user finds it: its number and the ends whose
// panel is known, joined when both are, even past their walls.
void cDisPia::DrawFaultyTie(int k) {
    const int level = Level();
    const TirRec& t = tirTables[static_cast<size_t>(level)][k];
    IntPoint ends[2];
    bool known[2];
    for (int e = 0; e < 2; ++e)
        known[e] = TirKnownEnd(level, k, e, &ends[e]);
    SetPen(PenMode::Copy, PenStyle::Dash, lineWidths[0], clRed);
    if (known[0] && known[1]) DrawLine(ends[0], ends[1]);
    for (int e = 0; e < 2; ++e) {
        if (!known[e]) continue;
        const PanRec* p = LevelPan(level, t.pans[static_cast<size_t>(e)]);
        // At least half a node size, so the dot shows even without a panel.
        const int32_t r = std::max<int32_t>(p ? p->totalThick / 4 : 0, nodeSize / 2);
        FillEllipse(ends[e], r, BrushStyle::Solid, clRed, clRed, r);
    }
    // The number goes at the first known end; with neither end known there is no number.
    const int first = known[0] ? 0 : known[1] ? 1 : -1;
    if (first >= 0)
        DrawText(ends[first], 0, clRed, textHeights[3], taLeft + taBottom, Number(k + 1));
}

namespace {

const SolRec* LevelSol(int level, int k) {
    const SolRec* s = solTables[static_cast<size_t>(level)].at(k);
    // A floor with a negative poly index is treated as absent.
    return s && s->poly >= 0 ? s : nullptr;
}

int OutlineCount(const SolRec& s) {
    return std::clamp<int>(s.outlineCount, 0, static_cast<int>(s.outline.size()));
}

int JoistType(const SolRec& s) {
    const ImpRec* imp = impTable.at(s.impType);
    // Kept in 0..2 so it can index the three-colour tables; a missing type gives 0.
    return imp ? std::clamp<int>(imp->joistType, 0, 2) : 0;
}

} // namespace

void cDisPia::DrawFloorSymbol(int k) {
    // Draws a floor's joist-direction symbol: rotates the outline into the joist frame, finds
    // where the outline crosses its mid height, and draws the middle third of that chord with
    // short hooks at its ends, rotated back.
    const SolRec* s = LevelSol(Level(), k);
    if (!s) return;
    static constexpr CanvasColour colours[3] = {clGray, Rgb(128, 0, 0), Rgb(0, 0, 160)};
    const int n = OutlineCount(*s);
    if (n < 2) return;
    const double th = s->joistAngle * std::numbers::pi / 180.0;
    const double c = std::cos(th), sn = std::sin(th);
    std::vector<IntPoint> q(static_cast<size_t>(n));
    int32_t lo = 0, hi = 0;
    for (int i = 0; i < n; ++i) {
        IntPoint p = s->outline[static_cast<size_t>(i)];
        // Rotation by minus the joist angle, so the joists run along x.
        q[static_cast<size_t>(i)] = {Trunc(p.x * c + p.y * sn), Trunc(-p.x * sn + p.y * c)};
        lo = i == 0 ? q[0].y : std::min(lo, q[static_cast<size_t>(i)].y);
        hi = i == 0 ? q[0].y : std::max(hi, q[static_cast<size_t>(i)].y);
    }
    const int32_t ymid = Trunc((double(lo) + hi) / 2);
    bool haveA = false, haveB = false;
    int32_t xa = 0, xb = 0;
    for (int i = 0; i < n; ++i) {
        IntPoint a = q[static_cast<size_t>(i == 0 ? n - 1 : i - 1)], b = q[static_cast<size_t>(i)];
        auto crossing = [&](bool rising) {
            // A near-flat edge has no single crossing, so the right end is taken going up and the
            // left end going down.
            if (std::abs(b.y - a.y) <= 1) return rising ? std::max(a.x, b.x) : std::min(a.x, b.x);
            return Trunc(a.x + (double(b.x) - a.x) * (double(ymid) - a.y) / (double(b.y) - a.y));
        };
        // Only the first upward and the first downward crossings are kept; without both nothing is
        // drawn.
        if (!haveA && a.y < ymid && b.y >= ymid) {
            xa = crossing(true);
            haveA = true;
        } else if (!haveB && a.y >= ymid && b.y < ymid) {
            xb = crossing(false);
            haveB = true;
        }
    }
    if (!haveA || !haveB) return;
    // With xa = 0 and xb = 3000: t = 1000 and kk = 200, so the line runs from (800, ymid+200)
    // through (1000, ymid) and (2000, ymid) to (2200, ymid-200).
    const int32_t t = (xb - xa) / 3, kk = std::abs(t / 5);
    const int32_t xa1 = xa + t, xb1 = xb - t;
    auto plan = [&](int32_t x, int32_t y) {
        return IntPoint{Trunc(x * c - y * sn), Trunc(x * sn + y * c)};
    };
    IntPoint line[4] = {plan(xa1 - kk, ymid + kk), plan(xa1, ymid), plan(xb1, ymid),
                        plan(xb1 + kk, ymid - kk)};
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], colours[JoistType(*s)]);
    DrawPolyline(line, 4);
    if (showFloorNumbers)
        DrawTextAlong(line[2], line[1], Rgb(0, 128, 0), textHeights[3], taCenter + taTop,
                      Number(k + 1));
}

void cDisPia::DrawFloors() {
    SetLayers(2, 9, 6);
    for (int k = 0; k < solTables[static_cast<size_t>(Level())].count(); ++k) {
        // Joists need a floor type with a spacing; DrawFloorJoists falls back to the symbol
        // otherwise.
        if (showJoists)
            DrawFloorJoists(k);
        else
            DrawFloorSymbol(k);
    }
}

void cDisPia::DrawJoist(IntPoint a, IntPoint b, int32_t base) {
    // A rectangle base wide, centred on a-b; a zero-length segment draws nothing.
    Vector2 u;
    if (SegmentUnitDirection(a, b, u) == 0) return;
    const double h = base / 2.0;
    IntPoint q[4] = {{Trunc(a.x - h * u.y), Trunc(a.y + h * u.x)},
                     {Trunc(b.x - h * u.y), Trunc(b.y + h * u.x)},
                     {Trunc(b.x + h * u.y), Trunc(b.y - h * u.x)},
                     {Trunc(a.x + h * u.y), Trunc(a.y - h * u.x)}};
    DrawPolygon(q, 4);
}

void cDisPia::DrawFloorJoists(int k) {
    // Cuts each joist line across the floor outline, draws the pieces inside it, then the number
    // and the outline on top.
    const int level = Level();
    const SolRec* s = LevelSol(level, k);
    if (!s) return;
    const ImpRec* imp = impTable.at(s->impType);
    if (!imp || imp->joistSpacing < 1) {
        DrawFloorSymbol(k);
        return;
    }
    static constexpr CanvasColour colours[3] = {Rgb(200, 218, 200), Rgb(255, 160, 0),
                                                Rgb(0, 160, 255)};
    const CanvasColour colour = colours[JoistType(*s)];
    const int n = OutlineCount(*s);
    int start = 0, count = 0;
    // JoistLayout gives the first line's offset, the edge to start from and the number of lines,
    // which are spaced by the type's spacing.
    const int32_t d0 = JoistLayout(k, start, count);
    const double th = s->joistAngle * std::numbers::pi / 180.0;
    const double c = std::cos(th), sn = std::sin(th);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], colour);
    SetBrush(BrushStyle::Solid, colour);
    for (int j = 0; j < count && n >= 3; ++j) {
        const double d = d0 + double(j) * imp->joistSpacing;
        std::vector<IntPoint> hits;
        for (int e = 0; e < n; ++e) {
            IntPoint p0 = s->outline[static_cast<size_t>((start + e) % n)];
            IntPoint p1 = s->outline[static_cast<size_t>((start + e + 1) % n)];
            const double ex = double(p1.x) - p0.x, ey = double(p1.y) - p0.y;
            // Each line holds the points at distance d along the normal (-sn, c); an edge parallel
            // to the line gives no hit.
            const double a = -sn * ex + c * ey;
            if (std::abs(a) <= 1e-6) continue;
            const double cr = double(p0.x) * ey - double(p0.y) * ex;
            IntPoint x{RoundToInt((cr * c + ex * d) / a), RoundToInt((cr * sn + ey * d) / a)};
            // A hit outside the edge's bounding box lies past its ends; a vertex shared by two
            // edges is kept only once.
            if (x.x < std::min(p0.x, p1.x) || x.x > std::max(p0.x, p1.x) ||
                x.y < std::min(p0.y, p1.y) || x.y > std::max(p0.y, p1.y))
                continue;
            if (std::none_of(hits.begin(), hits.end(), [x](IntPoint h) { return Same(h, x); }))
                hits.push_back(x);
        }
        if (hits.size() < 2) continue;
        auto norm = [](IntPoint p) { return std::hypot(double(p.x), double(p.y)); };
        // Sorting by distance from the hit farthest from the origin orders the hits along the
        // line, so pairs 0-1, 2-3 and so on are the pieces inside the outline; an odd last hit is
        // dropped.
        IntPoint far = *std::max_element(hits.begin(), hits.end(),
                                         [&](IntPoint a, IntPoint b) { return norm(a) < norm(b); });
        auto dist = [far](IntPoint p) {
            return std::hypot(double(p.x) - far.x, double(p.y) - far.y);
        };
        std::stable_sort(hits.begin(), hits.end(),
                         [&](IntPoint a, IntPoint b) { return dist(a) < dist(b); });
        for (size_t h = 0; h + 1 < hits.size(); h += 2)
            DrawJoist(hits[h], hits[h + 1], imp->joistBase);
    }
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], clBlack);
    if (showFloorNumbers) {
        const int32_t h3 = textHeights[3];
        FillEllipse(s->centroid, h3 / 2, BrushStyle::Solid, clWhite, clGray, h3 / 2);
        DrawText({s->centroid.x, s->centroid.y + h3 / 2}, 0, Rgb(0, 128, 0), h3, taCenter + taTop,
                 Number(k + 1));
    }
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], clBlack);
    for (int e = 0; e < n; ++e)
        DrawLine(s->outline[static_cast<size_t>(e)], s->outline[static_cast<size_t>((e + 1) % n)]);
}

void cDisPia::DrawCentres() {
    const LivRec& liv = livTable[static_cast<size_t>(Level())];
    const int32_t s = textHeights[2] / 6, h2 = textHeights[2];
    // The stored centre coordinates are multiplied by 10 into plan units.
    IntPoint r{RoundToInt(liv.stiffnessCentre[0] * 10), RoundToInt(liv.stiffnessCentre[1] * 10)};
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clRed);
    SetBrush(BrushStyle::Solid, clRed);
    DrawSquare(r, 2 * s);
    SetBrush(BrushStyle::Solid, clWhite);
    DrawText({r.x + s, r.y + s}, 0, clRed, h2, taLeft + taBottom, "R");
    // The force point follows the pushover distribution: index 1 for distribution 1, else 0.
    const size_t d = PushoverCaseDistribution() == 1 ? 1 : 0;
    IntPoint m{RoundToInt(liv.forcePointX[d] * 10), RoundToInt(liv.forcePointY[d] * 10)};
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clMaroon);
    SetBrush(BrushStyle::Solid, clMaroon);
    DrawNodeSymbol(m, 2 * s, clMaroon);
    DrawText({m.x - 4 * s, m.y + s}, 0, Rgb(128, 0, 0), h2, taLeft + taBottom, "M");
}
