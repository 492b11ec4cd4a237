/*
 * Draws one panel of the current level as an elevation beside its cross-section, on screen, on
 * paper or into DXF through the cDisegno base. Layout works out the extents from the panel's face
 * profiles and stores sectionAbscissa. Draw then reloads the options, reads the profiles again and
 * draws the elevation, which sets the title anchor, before the section placed at that abscissa.
 * Openings are built by LintelOutline, whose intrados point count feeds OpeningOutline, either in
 * millimetres with y up or in pixels with y down. Profile heights are taken from the middle of the
 * storey, so heights are shifted by half a storey where absolute values are needed.
 */
#include "drawings/U2dpannello.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <numbers>

#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Umur.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

// Clamps currentLiv to a valid index of panTables and livTable, so an out-of-range level reads the
// nearest one.
int Level() {
    return std::clamp(currentLiv, 0, kMaxLiv - 1);
}

// currentPan counts from 1 while the table counts from 0; callers treat a null result as no panel.
const PanRec* CurrentPan() {
    return panTables[static_cast<size_t>(Level())].at(currentPan - 1);
}

int32_t HalfLevelHeight() {
    return livTable[static_cast<size_t>(Level())].height / 2;
}

// The angles of an arc from a0 to 1800 - a0 in steps of 5 degrees, the remainder of the span
// added once at the middle step so that the last angle is exact.
std::vector<int> ArcAngles(int a0) {
    // Angles are in tenths of a degree, so 1800 is a half turn and 50 a 5-degree step. For a0 =
    // 310: span is 1180, n is 24 and rest is 30; the rest joins step 11, and the last angle is 310
    // + 23*50 + 30 = 1490 = 1800 - 310.
    const int span = std::max(0, 1800 - 2 * a0), n = span / 50 + 1, rest = span % 50;
    std::vector<int> out;
    int a = a0;
    for (int i = 0; i < n; ++i) {
        out.push_back(a);
        a += 50 + (i == n / 2 - 1 ? rest : 0);
    }
    if (n == 1) out.back() = a0;
    return out;
}

// Converts tenths of a degree to radians.
double Rad(int tenths) {
    return tenths * std::numbers::pi / 1800.0;
}

// A band of the given height above (or, negative, below) the polyline base[0..n).
std::vector<IntPoint> Band(const IntPoint* base, int n, int32_t height) {
    // Walks the base forward, then back along the same points shifted by height, giving a closed
    // strip whose two ends are vertical.
    std::vector<IntPoint> out(base, base + n);
    for (int i = n - 1; i >= 0; --i)
        out.push_back({base[i].x, base[i].y + height});
    return out;
}

const FndRec* PanFnd(const PanRec& p) {
    return p.kind == pkFoundation ? fndTable.at(p.type) : nullptr;
}

CanvasColour MurColour(const PanRec& p) {
    // Falls back to silver when the wall's mur record is missing.
    const MurRec* m = murTable.at(PanMurIndex(&p));
    if (!m) return clSilver;
    uint8_t rgb[3] = {};
    MurColorRGB(*m, rgb);
    return Rgb(rgb[0], rgb[1], rgb[2]);
}

} // namespace

CanvasColour LintelMaterialColour(int material) {
    static constexpr CanvasColour colours[5] = {Rgb(250, 250, 250), Rgb(200, 216, 216),
                                                Rgb(192, 255, 192), Rgb(255, 49, 49),
                                                Rgb(220, 160, 60)};
    // Material indexes outside 0..4 are clamped to the nearest colour.
    return colours[std::clamp(material, 0, 4)];
}

bool PanRipKindIn(const PanRec& p, int lo, int hi) {
    const RipRec* r = ripTable.at(p.ripType);
    // A missing rip record counts as out of range.
    return r && r->ripKind >= lo && r->ripKind <= hi;
}

CanvasColour AprLintelColour(const PanRec& p, const AprRec& t) {
    // A lintel with both its own material and a thickness takes that material's colour; otherwise
    // it is drawn in the wall's colour.
    return t.lintelMaterial > 0 && t.lintelThickness > 0 ? LintelMaterialColour(t.lintelMaterial)
                                                         : MurColour(p);
}

std::vector<IntPoint> LintelOutline(int32_t x, int32_t y, const AprRec& type, double pxPerMm,
                                    int& intrados) {
    // A positive pxPerMm gives screen pixels with y growing downwards, so up is -1. Zero or less
    // keeps millimetres with y upwards, which is how DrawOpening calls it.
    const bool screen = pxPerMm > 0;
    const double k = screen ? pxPerMm : 1.0, up = screen ? -1.0 : 1.0;
    const double w = type.width * k, H = type.height * k, h = type.lintelRise * k,
                 t = type.lintelThickness * k, S = type.lintelSpan * k;
    // yTop is the springing line, at the top of the opening.
    const double yTop = y + up * H;
    std::vector<IntPoint> out;
    // A flat lintel gives two points along the underside over the opening (the intrados, hence
    // intrados = 2), then the rectangle of the full span S and thickness t.
    if (type.lintelRise == 0) {
        const int32_t yt = Trunc(yTop), ye = Trunc(yTop + up * t);
        out = {{Trunc(x - w / 2), yt}, {Trunc(x + w / 2), yt}, {Trunc(x + S / 2), yt},
               {Trunc(x + S / 2), ye}, {Trunc(x - S / 2), ye}, {Trunc(x - S / 2), yt}};
        intrados = 2;
        return out;
    }
    // The chord spans the opening plus both reveals, is at least one unit wide and is truncated to
    // whole units.
    const double c = Trunc(std::max(w + 2 * (type.quadro + type.sguincio) * k, 1.0));
    // R is the radius of the circle through a chord c with rise h, and kk is the distance from its
    // centre to the chord. For c = 1000 and h = 250: R = 1000000*0.125/250 + 125 = 625, and kk =
    // 375.
    const double R = c * c * 0.125 / h + h / 2, kk = R - h;
    const double yc = Trunc(yTop - up * kk);
    // B is the angle from the horizontal to the chord's ends, seen from the centre. With the
    // numbers above, atan(750/1000) is 36.87 degrees, so B = 368, and the arc runs from x - c/2
    // over the crown to x + c/2 at yTop.
    const int B = Trunc(std::atan(2 * kk / c) * 1800 / std::numbers::pi);
    for (int a : ArcAngles(B))
        out.push_back({Trunc(x - R * std::cos(Rad(a))), Trunc(yc + up * R * std::sin(Rad(a)))});
    // The intrados is the arc points pushed so far; OpeningOutline reads only these.
    intrados = static_cast<int>(out.size());
    const double Ro = t + R, G = S / 2;
    // F is the half width of the outer circle at the lintel's top, t above the springing; Hh is
    // how far the half span G reaches beyond it.
    double e = t + kk, F = std::sqrt(std::max(0.0, Ro * Ro - e * e)), Hh = G - F;
    const int32_t I = (Trunc(S) - Trunc(c)) / 2;
    // When the outer circle is wider than the span at that height, the outer arc ends instead at x
    // ± G, higher up, and a vertical edge meets it.
    if (Hh < 0) {
        e = std::sqrt(std::max(0.0, Ro * Ro - G * G));
        Hh = 0;
    }
    // J is the angle at which the outer arc meets the ends chosen above.
    const int J = Trunc(std::atan2(2 * e, S - 2 * Hh) * 1800 / std::numbers::pi);
    const IntPoint first = out.front(), last = out.back();
    const int32_t dt = Trunc(up * t);
    // From the right springing the outline goes out to the span's end, up by t, then back over the
    // outer arc from right to left (angles reversed), down the left end and back to the left
    // springing, closing the polygon.
    out.push_back({last.x + I, last.y});
    out.push_back({last.x + I, last.y + dt});
    std::vector<int> outer = ArcAngles(J);
    for (auto it = outer.rbegin(); it != outer.rend(); ++it)
        out.push_back(
            {Trunc(x - Ro * std::cos(Rad(*it))), Trunc(yc + up * Ro * std::sin(Rad(*it)))});
    out.push_back({first.x - I, first.y + dt});
    out.push_back({first.x - I, first.y});
    return out;
}

std::vector<IntPoint> OpeningOutline(int32_t width, int32_t height, double pxPerMm, int n,
                                     const std::vector<IntPoint>& lintel) {
    // n is the intrados point count from LintelOutline; fewer than two points yield no hole.
    n = std::clamp(n, 0, static_cast<int>(lintel.size()));
    if (n < 2) return {};
    const double w = pxPerMm > 0 ? width * pxPerMm : width;
    // h follows the same sign convention as LintelOutline, so lintel[0].y - h lands back on the
    // sill.
    const int32_t h = Trunc(pxPerMm > 0 ? -height * pxPerMm : height);
    std::vector<IntPoint> top;
    // A flat lintel's two intrados points already span the opening's width.
    if (n == 2) {
        top = {lintel[0], lintel[1]};
    } else {
        const double xc = (lintel[0].x + double(lintel[n - 1].x)) / 2;
        // The opening is narrower than the arc's chord, which includes the reveals, so the arc is
        // cut at the opening's own edges, centred under the chord.
        const double x0 = xc - w / 2, x1 = xc + w / 2;
        // The height of the intrados at x, on the segment that holds it.
        auto at = [&](double x) {
            for (int i = 0; i + 1 < n; ++i) {
                const IntPoint a = lintel[i], b = lintel[i + 1];
                if (x < std::min(a.x, b.x) || x > std::max(a.x, b.x)) continue;
                if (a.x == b.x) return IntPoint{Trunc(x), a.y};
                return IntPoint{Trunc(x), Trunc(a.y + (x - a.x) * (b.y - a.y) / (b.x - a.x))};
            }
            // A point beyond the intrados takes the height of its nearer end.
            return IntPoint{Trunc(x), lintel[x < xc ? 0 : n - 1].y};
        };
        top.push_back(at(x0));
        // Only intrados points strictly inside the cut are kept, so the cut edges are not doubled.
        for (int i = 0; i < n; ++i)
            if (lintel[i].x > x0 && lintel[i].x < x1) top.push_back(lintel[i]);
        top.push_back(at(x1));
    }
    // Two corners straight below the ends of the top close the hole down to the sill. In
    // millimetres, with y = 0 and height 2100, the springing is at 2100 and yb is 0.
    const int32_t yb = lintel[0].y - h;
    top.push_back({top.back().x, yb});
    top.push_back({top.front().x, yb});
    return top;
}

cDisPan::cDisPan(int clientHeight, int clientWidth) : cDisegno(clientHeight, clientWidth, dkPanel) {
    // Screen drawing sized to the client area.
    StartOnScreen();
}

cDisPan::cDisPan(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator, double ppm,
                 bool flag)
    : cDisegno(denominator, ppm, dkPanel) {
    // Paper drawing at the given scale denominator; the output references are passed on to
    // StartOnPaper.
    StartOnPaper(outHeight, outWidth, outCorner, denominator, flag);
}

bool cDisPan::DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) {
    return DrawOnTarget(target, writer, x, y);
}

void cDisPan::LoadOptions() {
    DrawOptRec o = Options();
    LoadCommonOptions(o);
    snapStep = o.snapStep;
    // The title is always drawn outside screen output; on screen it follows the first text switch.
    showTitle = outputMode != omScreen || o.showTexts[0];
    showIndices = o.showTexts[1];
    showPanelDims = o.showTexts[2];
    showAprDims = o.showTexts[3];
    showGrid = o.showGrid;
    snapOn = o.snapOn;
    showNodes = o.showElements[0];
    showOpenings = o.showElements[1];
    showPanelSizes = o.showElements[2];
    showAprSizes = o.showElements[3];
    showPositionMarks = o.showElements[4];
}

void cDisPan::ReadProfiles(const PanRec& p) {
    // mirroredView selects which face becomes topProfile; the opposite face goes to bottomProfile.
    const bool side1 = mirroredView != 0;
    topProfileCount = PanElevationProfileLocal(&p, Level(), topProfile, side1);
    bottomProfileCount = PanElevationProfileLocal(&p, Level(), bottomProfile, !side1);
    // The other face into this view: mirrored, and reversed to stay counter-clockwise.
    for (int i = 0; i < bottomProfileCount; ++i)
        bottomProfile[static_cast<size_t>(i)].x = -bottomProfile[static_cast<size_t>(i)].x;
    std::reverse(bottomProfile.begin(), bottomProfile.begin() + bottomProfileCount);
}

bool cDisPan::InsidePanel(IntPoint w) const {
    // A point counts as inside when it lies in either face's profile.
    return PointInPolygon(topProfile.data(), topProfileCount, true, w.x, w.y) ||
           PointInPolygon(bottomProfile.data(), bottomProfileCount, true, w.x, w.y);
}

void cDisPan::Layout() {
    const PanRec* p = CurrentPan();
    // With no panel the profiles are emptied and fixed default extents are used.
    if (!p) {
        topProfileCount = bottomProfileCount = 0;
        xMin = -2000, yMin = -1000, xMax = 2000, yMax = 1000;
        return;
    }
    LoadOptions();
    UpdateSizes();
    ReadProfiles(*p);
    const int32_t h0 = textHeights[0], h1 = textHeights[1], h2 = textHeights[2];
    int32_t left = 0, right = 0, bottom = 0, top = 0;
    for (int i = 0; i < topProfileCount; ++i) {
        const IntPoint q = topProfile[static_cast<size_t>(i)];
        // The first point seeds the box, so the zero starting values never count.
        left = i ? std::min(left, q.x) : q.x;
        right = i ? std::max(right, q.x) : q.x;
        bottom = i ? std::min(bottom, q.y) : q.y;
        top = i ? std::max(top, q.y) : q.y;
    }
    // The footing's lean layer hangs below the profile.
    if (const FndRec* f = PanFnd(*p)) bottom -= f->leanHeight;
    const int32_t s = PanStartAbscissa(p, 0);
    // With nodes shown, the box reaches -s so that a node marker placed there stays inside.
    if (showNodes) left = std::min(left, -s);
    // Each edge is scaled by 1.1, moving it away from the origin.
    left = Trunc(left * 1.1), right = Trunc(right * 1.1), bottom = Trunc(bottom * 1.1),
    top = Trunc(top * 1.1);
    UpdateSizes();
    int32_t end = s;
    if (topProfileCount >= 2)
        end = std::max({end, topProfile[static_cast<size_t>(topProfileCount - 1)].x,
                        topProfile[static_cast<size_t>(topProfileCount - 2)].x});
    // The section stands six text heights plus one wall thickness to the right of the farther of
    // the start abscissa and the two top corners.
    sectionAbscissa = end + 6 * h2 + p->totalThick;
    // The whole section, footing included, stays inside the extents.
    const FndRec* f = PanFnd(*p);
    right = std::max(right, sectionAbscissa + p->totalThick / 2 + std::abs(p->axisOffset) +
                                (f ? std::max(f->leftFlangeBase, f->rightFlangeBase) : 0));
    // The height dimensions stand beyond the level marks' values ("12,50" is 2.5 text heights).
    const int32_t marks = showPanelDims && showPositionMarks ? 3 * h2 : 0;
    // With h2 = 100 and level marks on, marks is 300, so each side gains 800 beyond the box.
    xMin = left - 5 * h2 - marks;
    yMin = bottom - (2 * h1 + h2);
    xMax = right + 5 * h2 + marks;
    yMax = top + (showPanelDims ? 2 * h2 : 0) + h1 + h0;
}

bool cDisPan::Draw() {
    LoadOptions();
    UpdateSizes();
    if (outputMode == omScreen) ClearBitmap();
    if (showGrid) DrawGrid(Options().gridStep);
    const PanRec* p = CurrentPan();
    if (!p) return false;
    dxfLineLayer = 0, dxfFillLayer = 1, dxfTextLayer = 2;
    ReadProfiles(*p);
    // DrawElevation sets titleAnchor, so it must run before the title is drawn.
    DrawElevation(*p, currentPan - 1);
    DrawSection(*p);
    if (showTitle) {
        // The title joins a resource text for the panel kind, the 1-based panel number, another
        // resource text and the level index.
        const std::string title = LoadStr(p->kind == pkFoundation ? 30151 : 30150) +
                                  std::to_string(currentPan) + LoadStr(30153) +
                                  std::to_string(Level());
        DrawText(titleAnchor, 0, clBlue, textHeights[0], taLeft + taTop, title);
        // Only printed output adds the scale line beneath the title.
        if (outputMode == omPrint)
            DrawText({titleAnchor.x, titleAnchor.y - textHeights[0]}, 0, clBlue, textHeights[1],
                     taLeft + taTop, LoadStr(30152) + std::to_string(Trunc(scaleDenominator)));
    }
    return true;
}

void cDisPan::DrawElevation(const PanRec& p, int panel) {
    const int n = topProfileCount;
    const IntPoint* pts = topProfile.data();
    const int32_t h0 = textHeights[0], h1 = textHeights[1], h2 = textHeights[2];
    // Fewer than three points cannot form a face; the code below also takes the last two points as
    // the top corners.
    if (n < 3) return;
    int32_t xl = pts[0].x, xr = pts[0].x, ytop = pts[0].y;
    for (int i = 0; i < n; ++i) {
        xl = std::min(xl, pts[i].x);
        xr = std::max(xr, pts[i].x);
        ytop = std::max(ytop, pts[i].y);
    }
    titleAnchor = {xl, ytop + (showPanelDims ? 2 * h2 : 0) + h1 + h0};
    // Beams fill white and have their depth drawn on top; panels whose rip kind is 1 or 2 take the
    // rip colour.
    const CanvasColour fill = p.kind == pkBeam        ? clWhite
                              : PanRipKindIn(p, 1, 2) ? PanRipColor(&p)
                                                      : PanColor(&p);
    FillPolygon(pts, n, BrushStyle::Solid, fill, fill);
    if (p.kind == pkBeam) {
        IntPoint depth[4];
        BeamElevationOutline(&p, n, pts, depth);
        FillPolygon(depth, 4, BrushStyle::Solid, PanColor(&p), PanColor(&p));
    }
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[2], clBlack);
    for (int i = 0; i < n; ++i)
        DrawLine(pts[i], pts[(i + 1) % n]);
    // The base line runs from the first point to the last bottom one (the top closes the rest).
    const int baseCount = n - 2;
    const FndRec* fnd = PanFnd(p);
    const int32_t lean = fnd ? fnd->leanHeight : 0;
    // A footing adds its lean band below the base and, for the side in view, its flange band above
    // it.
    if (fnd) {
        if (lean > 0) {
            auto band = Band(pts, baseCount, -lean);
            FillPolygon(band.data(), int(band.size()), BrushStyle::Solid, clSilver, clBlack);
        }
        const int32_t flange = mirroredView ? fnd->leftFlangeHeight : fnd->rightFlangeHeight;
        if (flange > 0) {
            auto band = Band(pts, baseCount, flange);
            FillPolygon(band.data(), int(band.size()), BrushStyle::Solid, FndMurColor(*fnd),
                        clBlack);
        }
    }
    if (showNodes) {
        const AlignRec* al = alignTable.at(p.align);
        const int32_t s = PanStartAbscissa(&p, 0), L = al ? al->length : 0;
        const int16_t a = al ? al->nodA : -1, b = al ? al->nodB : -1;
        // Mirroring swaps which end node sits at which corner and flips the signs of the
        // abscissas.
        if (mirroredView) {
            DrawNodMarker(a, -s, pts[0].y - lean);
            DrawNodMarker(b, L - s, pts[baseCount - 1].y - lean);
        } else {
            DrawNodMarker(b, s - L, pts[0].y - lean);
            DrawNodMarker(a, s, pts[baseCount - 1].y - lean);
        }
    }
    const int32_t half = HalfLevelHeight();
    const IntPoint bl = pts[0], tl = pts[n - 1], br = pts[baseCount - 1], tr = pts[n - 2];
    const int level = Level();
    int32_t storeys = 0;
    // storeys sums the heights of levels 1 up to the current one.
    for (int l = 1; l <= level; ++l)
        storeys += livTable[static_cast<size_t>(l)].height;
    // For a footing, H is the footing's height rather than the storey's.
    const int32_t H = fnd ? fnd->height : livTable[static_cast<size_t>(level)].height;
    // Profile heights are measured from the middle of the storey (or the footing).
    auto levelText = [&](IntPoint q) { return storeys - H + q.y + H / 2; };
    const bool marks = showPanelDims && showPositionMarks;
    // The level marks' values stand beside the corners, outside the wall: the height
    // dimensions stand beyond them, clear of their texts.
    int32_t leftRoom = 0, rightRoom = 0;
    if (marks) {
        // The font is selected at h2 before measuring. The room needed is each mark's text width
        // less the corner's inset from the wall's edge.
        SelectFont(0, Trunc(h2 * std::abs(scaleX)));
        for (IntPoint q : {bl, tl})
            leftRoom = std::max(leftRoom, TextWidth(MetresText(levelText(q), 4)) - (q.x - bl.x));
        for (IntPoint q : {br, tr})
            rightRoom = std::max(rightRoom, TextWidth(MetresText(levelText(q), 4)) - (br.x - q.x));
    }
    if (showPanelDims && showPanelSizes) {
        // The overall dimension goes below the lowest base point and the lowest sill, which is
        // shifted down by half a storey like the openings.
        int32_t low = pts[0].y;
        for (int i = 0; i < baseCount; ++i)
            low = std::min(low, pts[i].y);
        for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j)
            low = std::min(low, p.aprs[static_cast<size_t>(j)].sill - half);
        const int32_t yb = low - std::max(h2, 2 * h1);
        DrawDimension({xl, yb}, {xr, yb}, clPurple, clPurple, taCenter + taTop, h2, 0);
        const int32_t xa = bl.x - h2 - leftRoom, xb = br.x + h2 + rightRoom;
        DrawDimension({xa, tl.y}, {xa, bl.y}, clPurple, clPurple, taCenter + taBottom, h2, 0);
        DrawDimension({xb, br.y}, {xb, tr.y}, clPurple, clPurple, taCenter + taBottom, h2, 0);
    }
    if (marks) {
        auto mark = [&](IntPoint q, int align) { DrawLevelMark(q, levelText(q), align, h2); };
        mark(bl, taRight + taBottom);
        mark(br, taLeft + taBottom);
        mark(tr, taLeft + taBottom);
        mark(tl, taRight + taBottom);
    }
    if (showOpenings && p.kind == pkWall) {
        for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j)
            DrawOpening(panel, j);
        if (p.openingCount > 0 && showAprDims && showPositionMarks) DrawAprChain(p);
    }
    // The other face is drawn dotted, its abscissas negated as in ReadProfiles.
    std::array<IntPoint, kMaxElevationPoints> other{};
    const int m = PanElevationProfileLocal(&p, Level(), other, mirroredView == 0);
    if (m >= 2) {
        std::vector<IntPoint> line;
        for (int i = 0; i < m; ++i)
            line.push_back({-other[static_cast<size_t>(i)].x, other[static_cast<size_t>(i)].y});
        line.push_back(line.front());
        SetPen(PenMode::Copy, PenStyle::Dot, 0, clBlack);
        DrawPolyline(line.data(), int(line.size()));
    }
}

// The wall pieces and opening widths along the top, in the order of the openings' abscissas.
void cDisPan::DrawAprChain(const PanRec& p) {
    const int n = topProfileCount;
    const int32_t h3 = textHeights[3];
    std::vector<std::pair<int32_t, int32_t>> spans; // left and right end of each opening
    for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j) {
        const AprEntry& e = p.aprs[static_cast<size_t>(j)];
        const AprRec* t = aprTable.at(e.aprType);
        if (!t) continue;
        // Centres change sign with the view, as in DrawOpening.
        const int32_t c = mirroredView ? e.centre : -e.centre;
        spans.push_back({c - t->width / 2, c + t->width / 2});
    }
    // Sorting by left end orders the chain along the top.
    std::sort(spans.begin(), spans.end());
    // The chain sits one text height above the higher of the two top corners.
    const int32_t y = std::max(topProfile[static_cast<size_t>(n - 1)].y,
                               topProfile[static_cast<size_t>(n - 2)].y) +
                      h3;
    // The chain starts at the top-left corner, alternates wall piece and opening, and ends at the
    // top-right corner.
    int32_t x = topProfile[static_cast<size_t>(n - 1)].x;
    for (auto [a, b] : spans) {
        DrawDimension({x, y}, {a, y}, clPurple, clPurple, taCenter + taBottom, h3, 0);
        DrawDimension({a, y}, {b, y}, clPurple, clPurple, taCenter + taBottom, h3, 0);
        x = b;
    }
    DrawDimension({x, y}, {topProfile[static_cast<size_t>(n - 2)].x, y}, clPurple, clPurple,
                  taCenter + taBottom, h3, 0);
}

void cDisPan::DrawOpening(int panel, int opening) {
    // panel is a 0-based index into the current level's table.
    const PanRec* p = panTables[static_cast<size_t>(Level())].at(panel);
    if (!p) return;
    // A negative opening draws aprEntryTemplate with no dimensions; other indexes are clamped to
    // the eight stored entries.
    const AprEntry& e =
        opening < 0 ? aprEntryTemplate : p->aprs[static_cast<size_t>(std::clamp(opening, 0, 7))];
    const AprRec* t = aprTable.at(e.aprType);
    if (!t) return;
    const int32_t h3 = textHeights[3];
    // Half a storey is taken off the sill so that it matches the profile's coordinates, which are
    // measured from mid-storey.
    const int32_t x = mirroredView ? e.centre : -e.centre, y = e.sill - HalfLevelHeight();
    int intrados = 0;
    // A pxPerMm of 0 builds the lintel in millimetres with y up.
    std::vector<IntPoint> lintel = LintelOutline(x, y, *t, 0, intrados);
    const CanvasColour colour = AprLintelColour(*p, *t);
    FillPolygon(lintel.data(), int(lintel.size()), BrushStyle::Solid, colour, colour);
    std::vector<IntPoint> hole = OpeningOutline(t->width, t->height, 0, intrados, lintel);
    // The hole is filled white over the lintel, so the lintel shows only above and around it.
    FillPolygon(hole.data(), int(hole.size()), BrushStyle::Solid, clWhite, clBlack);
    if (opening >= 0 && showAprDims) {
        if (showPositionMarks) DrawLevelMark({x, y}, e.sill, taCenter + taTop, h3);
        if (showAprSizes) {
            const int32_t xe = x - t->width / 2 + h3 / 2;
            DrawDimension({xe, y + t->height}, {xe, y}, clPurple, clPurple, taCenter + taBottom, h3,
                          0);
        }
    }
    // The reveals are seen only from the face the frame is not set against.
    if ((e.aprEdge == 1 && !mirroredView) || (e.aprEdge == 2 && mirroredView)) return;
    SetPen(PenMode::Copy, PenStyle::Solid, 0, clBlack);
    // Reveal lines are drawn at the frame offset and at frame plus splay, on both sides, over the
    // opening's height.
    for (int32_t d : {t->width / 2 + t->quadro, t->width / 2 + t->quadro + t->sguincio})
        for (int sign : {-1, 1})
            DrawLine({x + sign * d, y}, {x + sign * d, y + t->height});
}

void cDisPan::DrawNodMarker(int node, int32_t x, int32_t y) {
    // The marker scales with snapStep: for 200, the square is 200 wide and the red cross 400.
    const int32_t s = snapStep;
    const NodRec* nod = nodTable.at(node);
    // Green marks a node with no panels on this level; a missing node draws black and unlabelled.
    const bool loose = nod && nod->panCount[static_cast<size_t>(Level())] == 0;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
    SetBrush(BrushStyle::Solid, loose ? clGreen : clBlack);
    DrawRectangle({x - s / 2, y - s / 2}, {x + s / 2, y + s / 2});
    SetPen(PenMode::Copy, PenStyle::Solid, 0, clRed);
    DrawLine({x - s, y}, {x + s, y});
    DrawLine({x, y - s}, {x, y + s});
    // Node labels are 1-based.
    if (nod)
        DrawText({x, y - s / 2}, 0, clBlue, textHeights[1], taCenter + taTop,
                 std::to_string(node + 1));
}

void cDisPan::DrawSection(const PanRec& p) {
    IntPoint q[24];
    // The outline comes as groups of four points: the core, two claddings, then the lean layer and
    // two footing flanges. At least the first three groups are needed.
    const int count = PanSectionOutline(&p, 0, Level(), q, mirroredView != 0);
    if (count < 12) return;
    const FndRec* fnd = PanFnd(p);
    // The section is raised by half the footing or storey height.
    const int32_t raise = fnd ? fnd->height / 2 : HalfLevelHeight();
    for (int i = 0; i < count; ++i)
        q[i] = {q[i].x + sectionAbscissa, q[i].y + raise};
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clBlack);
    FillPolygon(q, 4, BrushStyle::Solid, PanColor(&p), clBlack);
    // Cladding groups are filled only for non-beams whose rip kind is 1.
    if (p.kind != pkBeam && PanRipKindIn(p, 1, 1)) {
        FillPolygon(q + 4, 4, BrushStyle::Solid, PanRipColor(&p), clBlack);
        FillPolygon(q + 8, 4, BrushStyle::Solid, PanRipColor(&p), clBlack);
    }
    // Footing parts need all 24 points; the lean layer is skipped when it has no height.
    if (fnd && count == 24) {
        if (fnd->leanHeight > 0) FillPolygon(q + 12, 4, BrushStyle::Solid, clSilver, clBlack);
        FillPolygon(q + 16, 4, BrushStyle::Solid, FndMurColor(*fnd), clBlack);
        FillPolygon(q + 20, 4, BrushStyle::Solid, FndMurColor(*fnd), clBlack);
    }
    if (!showPanelDims) return;
    const int32_t h3 = textHeights[3];
    int32_t left = q[0].x, right = q[0].x, bottom = q[0].y, top = q[0].y;
    for (int i = 0; i < count; ++i) {
        left = std::min(left, q[i].x);
        right = std::max(right, q[i].x);
        bottom = std::min(bottom, q[i].y);
        top = std::max(top, q[i].y);
    }
    const int32_t x = sectionAbscissa;
    SetPen(PenMode::Copy, PenStyle::Dash, 0, clBlack);
    DrawLine({x, bottom - h3}, {x, top + h3});
    // A red dot marks the top of the axis line.
    FillEllipse({x, top + h3}, std::max(1, h3 / 8), BrushStyle::Solid, clRed, clRed,
                std::max(1, h3 / 8));
    const AlignRec* al = alignTable.at(p.align);
    if (al)
        DrawText({x, top + 2 * h3}, 0, clBlue, h3, taCenter + taBottom,
                 DrawingText("%d-%d", al->nodA + 1, al->nodB + 1));
    DrawTickDimension({left, bottom - h3}, {right, bottom - h3}, false, clPurple, clPurple,
                      taCenter + taTop, h3, 0);
    std::string line1;
    const bool front = mirroredView == 0;
    if (p.kind == pkBeam) {
        const TrvRec* trv = trvTable.at(p.type);
        if (trv)
            line1 = DrawingText(" %s: %dx%d",
                                LoadStr(30530 + std::clamp<int>(trv->sectionKind, 0, 3)).c_str(),
                                int(trv->totalWidth / 100), int(trv->totalHeight / 100));
    } else if (fnd) {
        // Flange bases and thickness are divided by 10; which flange comes first depends on the
        // side in view.
        const int32_t l = fnd->leftFlangeBase / 10, r = fnd->rightFlangeBase / 10;
        line1 = DrawingText(" s: %d/%d/%d", int(front ? r : l), int(p.totalThick / 10),
                            int(front ? l : r));
    } else {
        const int32_t l = p.layerLeft / 10, r = p.layerRight / 10;
        line1 = DrawingText(" s: %d/%d/%d", int(front ? r : l), int(p.coreThick / 10),
                            int(front ? l : r));
    }
    // Two text lines sit right of the section, one above and one below its mid-height, at two
    // thirds of h3.
    const int32_t th = 2 * h3 / 3, mid = (bottom + top) / 2;
    DrawText({right, mid}, 0, clBlue, th, taLeft + taBottom, line1);
    DrawText({right, mid}, 0, clBlue, th, taLeft + taTop,
             DrawingText(" d: %.1f", p.axisOffset * 0.1));
}
