/*
 * Draws the current wall's elevation over all levels, a cross-section at sectionAbscissa beside it
 * and the rib-section markers, and maps clicks back to panels. Wall abscissas a run from the
 * wall's start; drawn x is a - L/2 while mirroredView is set and L/2 - a otherwise, so the middle
 * sits at x = 0, and each point's y is raised by its level's elevation. Layout sets the extents
 * and the foundation maxima. Draw must run DrawWallElevation first, because it sets bottomY and
 * topY, which the cross-section, the markers and the title read. DrawCrossSection fills
 * sectionBoxes for PickSectionBox, while PickPanelAt rebuilds the outlines itself.
 */
#include "drawings/U2dparete.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>

#include "analysis/Unverif.h"
#include "drawings/U2dpannello.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

int32_t Trunc(double v) {
    return TruncToInt32(v);
}

// The current wall, kept in 1..WallCount(); with no walls the range is 1..1, so a currentPar of 0
// or 5 gives 1.
int Wall() {
    return std::clamp<int>(currentPar, 1, std::max(1, WallCount()));
}

// The level count kept in 0..kMaxLiv, so loops over livTable stay within it.
int Levels() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

// The foundation record of a foundation panel, null for any other kind, so callers use it both as
// the test and as the record.
const FndRec* FndOf(const PanRec& p) {
    return p.kind == pkFoundation ? fndTable.at(p.type) : nullptr;
}

// The panels of the wall at a level with their entries.
template <class F> void ForEachEntry(int level, int wall, F f) {
    // FindParRec takes the 0-based wall; without a record the wall has nothing on this level.
    const ParRec* par = FindParRec(level, wall - 1);
    if (!par) return;
    // An entry spans nodes e and e+1, so it is visited only while both exist, as well as within
    // entryCount and the stored entries.
    const int n = std::min<int>(par->entryCount, int(par->entries.size()));
    for (int e = 0; e < n && e + 1 < int(par->nodes.size()); ++e) {
        const int pan = par->entries[static_cast<size_t>(e)].pan;
        const PanRec* p = panTables[static_cast<size_t>(level)].at(pan);
        if (pan >= 0 && p) f(*par, e, *p, pan);
    }
}

// The panel's first node lies at the drawn left end.
bool StartsLeft(const ParRec& par, int entry) {
    // True for a positive direction in the mirrored view or a non-positive one in the normal view:
    // mirroring reverses which end of the entry is drawn on the left.
    return (par.entries[static_cast<size_t>(entry)].dir > 0) == (mirroredView != 0);
}

} // namespace

int WallCount() {
    // Zero until modelState[3] is set; a negative stored count also gives 0.
    return modelState[3] ? std::max<int>(0, modelCounts.wallModelSizes.parCount) : 0;
}

int32_t WallLength(int w) {
    // Zero for a wall outside 1..WallCount() or past the end of parList, so callers get a
    // zero-length wall instead of reading past the list.
    return w >= 1 && w <= WallCount() && static_cast<size_t>(w) <= parList.size()
               ? parList[static_cast<size_t>(w - 1)].total
               : 0;
}

cDisPar::cDisPar(int clientHeight, int clientWidth) : cDisegno(clientHeight, clientWidth, dkWall) {
    StartOnScreen();
}

cDisPar::cDisPar(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator, double ppm,
                 bool flag, int32_t section)
    : cDisegno(denominator, ppm, dkWall) {
    sectionAbscissa = section;
    StartOnPaper(outHeight, outWidth, outCorner, denominator, flag);
}

bool cDisPar::DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) {
    return DrawOnTarget(target, writer, x, y);
}

void cDisPar::LoadOptions() {
    DrawOptRec o = Options();
    LoadCommonOptions(o);
    snapStep = o.snapStep;
    // Off screen the title is always drawn; on screen it follows the first text option.
    showTitle = outputMode != omScreen || o.showTexts[0];
    showNodeIndices = o.showTexts[1];
    showPanelIndices = o.showTexts[2];
    showGrid = o.showGrid;
    snapOn = o.snapOn;
    showOpenings = o.showElements[0];
    showCrossSection = o.showElements[1];
    showRibSections = o.showElements[2];
    showDimensions = o.showElements[3];
}

// Goes over every level's panels of the wall and takes the band each one occupies across the axis,
// shifted by the axis offset, whose sign follows the entry's direction. Thickness 300 and offset
// 20 give -170..130 forward and -130..170 reversed. lo starts at 0 and only falls, hi only rises,
// so the range always includes the axis.
void cDisPar::CrossSectionExtent(int32_t& x0, int32_t& lo, int32_t& hi) const {
    lo = hi = 0;
    for (int l = 0; l < Levels(); ++l)
        ForEachEntry(l, Wall(), [&](const ParRec& par, int e, const PanRec& p, int) {
            const int sign = par.entries[static_cast<size_t>(e)].dir < 0 ? -1 : 1;
            const int32_t t = p.totalThick, d = p.axisOffset * sign;
            int32_t a = -d - t / 2, b = -d + t / 2;
            // A foundation widens the band by its flanges; a reversed entry swaps which flange
            // lies on which side.
            if (const FndRec* f = FndOf(p)) {
                a -= sign > 0 ? f->leftFlangeBase : f->rightFlangeBase;
                b += sign > 0 ? f->rightFlangeBase : f->leftFlangeBase;
            }
            lo = std::min(lo, a);
            hi = std::max(hi, b);
        });
    // Places the axis so that the section's leftmost face lies 3 text heights plus 1000 right of
    // the wall's right end: with L = 10000, lo = -170 and h3 = 200, x0 = 6770 and x0 + lo = 6600 =
    // 5000 + 600 + 1000.
    x0 = std::abs(lo) + WallLength(Wall()) / 2 + 3 * textHeights[3] + 1000;
}

void cDisPar::Layout() {
    LoadOptions();
    UpdateSizes();
    const int32_t L = WallLength(Wall()), h0 = textHeights[0], h1 = textHeights[1],
                  h2 = textHeights[2], h3 = textHeights[3];
    maxFoundationDepth = maxLeanConcrete = 0;
    // The foundation depth and lean concrete are the largest over every wall's level-0 panels, not
    // only the current wall's.
    for (int w = 1; w <= WallCount(); ++w)
        ForEachEntry(0, w, [&](const ParRec&, int, const PanRec& p, int) {
            if (const FndRec* f = FndOf(p)) {
                maxFoundationDepth = std::max(maxFoundationDepth, f->height + f->raise);
                maxLeanConcrete = std::max(maxLeanConcrete, f->leanHeight);
            }
        });
    // Scales the font to device size at textHeights[2], so TextWidth measures the text that
    // DrawRibSectionMarkers writes at the wall's right end at that height.
    SelectFont(0, Trunc(h2 * std::abs(scaleX)));
    int32_t x0 = 0, lo = 0, hi = 0;
    CrossSectionExtent(x0, lo, hi);
    const int top = Levels() > 0 ? livTable[static_cast<size_t>(Levels() - 1)].elevation : 0;
    // The right edge covers whichever reaches further: the cross-section with its dimension line
    // and margin, or that text starting at L/2.
    xMax = std::max(x0 + hi + 3 * h3 + 1000, TextWidth(LoadStr(30160)) + L / 2);
    // Above the top level's elevation it leaves room for the markers at 2 and 3 text heights above
    // topY and for the two title lines.
    yMax = top + 5 * h2 + h0 + h1 + h3;
    xMin = -L / 2 - 3 * h3;
    // One more text height than the dimension's offset: its end lines run past the line.
    yMin = -maxFoundationDepth - maxLeanConcrete - h1 - 3 * h3;
}

IntPoint cDisPar::TitlePoint() const {
    // Reads topY, so the point is right only after DrawWallElevation has run; 5 h2 plus the two
    // title heights keep the title clear of the markers.
    return {-WallLength(Wall()) / 2, 5 * textHeights[2] + topY + textHeights[0] + textHeights[1]};
}

bool cDisPar::Draw() {
    LoadOptions();
    UpdateSizes();
    if (outputMode == omScreen) ClearBitmap();
    if (showGrid) DrawGrid(Options().gridStep);
    // The grid is drawn even when there are no walls, and then the method returns false.
    if (WallCount() == 0) return false;
    dxfLineLayer = 0, dxfFillLayer = 1, dxfTextLayer = 2;
    const int32_t L = WallLength(Wall()), h2 = textHeights[2];
    // Must come first: it sets topY, bottomY and halfLength, which every later step reads.
    DrawWallElevation();
    if (showCrossSection) {
        DrawCrossSection();
        // The line and its dimension appear only for a section more than 100 from the start; the
        // triangle is always drawn.
        DrawSectionMarker(clRed, sectionAbscissa > 100, sectionAbscissa - L / 2, 2 * h2 + topY);
    }
    if (showRibSections) DrawRibSectionMarkers();
    if (showTitle) {
        const IntPoint t = TitlePoint();
        DrawText(t, 0, clBlue, textHeights[0], taLeft + taTop,
                 LoadStr(30161) + std::to_string(Wall()));
        // The scale line is added only on paper, one title height under the title.
        if (outputMode == omPrint)
            DrawText({t.x, t.y - textHeights[0]}, 0, clBlue, textHeights[1], taLeft + taTop,
                     LoadStr(30152) + std::to_string(Trunc(scaleDenominator)));
    }
    return true;
}

std::vector<IntPoint> cDisPar::PanelElevationOutline(int level, int entry, const PanRec& p,
                                                     const ParRec& par) const {
    // Builds a panel's outline on one face as that face's profile points followed by two closing
    // corners, with y relative to the level's top (callers add the elevation). Fewer than two
    // profile points give an empty outline, which callers skip.
    const int32_t L = WallLength(Wall());
    const int32_t a0 = par.nodes[static_cast<size_t>(entry)].abscissa,
                  a1 = par.nodes[static_cast<size_t>(entry + 1)].abscissa;
    // The panel's node abscissas in drawn order: with L = 10000, a0 = 2000 and a1 = 5000 the
    // normal view gives 5000..8000 and the mirrored one 2000..5000; x1 <= x2 whenever a0 <= a1.
    const int32_t x1 = mirroredView ? a0 : L - a1, x2 = mirroredView ? a1 : L - a0;
    const bool side1 = StartsLeft(par, entry);
    const FndRec* fnd = FndOf(p);
    // Profile heights are lowered by the foundation height, or by the level height for other
    // panels.
    const int32_t b = p.kind == pkFoundation ? (fnd ? fnd->height : 0)
                                             : livTable[static_cast<size_t>(level)].height;
    // The face whose first node is drawn at the left supplies both the profile and the end
    // heights.
    const int k = std::clamp<int>(side1 ? p.profCount1 : p.profCount2, 0, kMaxProfPoints);
    if (k < 2) return {};
    const auto& xs = side1 ? p.prof1X : p.prof2X;
    const auto& ys = side1 ? p.prof1Y : p.prof2Y;
    const auto& ends = side1 ? p.top1Raise : p.top2Raise;
    // The profile's abscissas run along the seen face from its left end: they are placed
    // proportionally between the panel's ends, so that its steps fall on the nodes between.
    const double run = double(xs[k - 1]) - xs[0];
    std::vector<IntPoint> out;
    // With xs = 0, 1000, 4000 between x1 = 5000 and x2 = 8000 the middle point goes to 5000 +
    // 1000·3000/4000 = 5750; a zero run puts every middle point on x1.
    for (int i = 0; i < k; ++i) {
        const int32_t x = i == 0       ? x1
                          : i == k - 1 ? x2
                          : run != 0   ? x1 + RoundToInt((xs[i] - double(xs[0])) * (x2 - x1) / run)
                                       : x1;
        out.push_back({x, ys[i] - b});
    }
    // The closing points take the end raises unchanged, right end first, so the outline has k + 2
    // points and DrawPanelElevation finds the profile in all but the last two.
    out.push_back({x2, ends[1]});
    out.push_back({x1, ends[0]});
    return out;
}

void cDisPar::DrawWallElevation() {
    const int32_t L = WallLength(Wall());
    // Start at opposite extremes so the first outline point sets both; with nothing drawn they are
    // reset to 0.
    bottomY = 1 << 30;
    topY = -(1 << 30);
    std::vector<int> written;
    for (int l = 0; l < Levels(); ++l) {
        const int32_t E = livTable[static_cast<size_t>(l)].elevation;
        ForEachEntry(l, Wall(), [&](const ParRec& par, int e, const PanRec& p, int pan) {
            std::vector<IntPoint> o = PanelElevationOutline(l, e, p, par);
            for (IntPoint& q : o) {
                // Moves the outline from wall abscissas to drawn x about the middle and to
                // absolute height by the level's elevation.
                q = {q.x - L / 2, q.y + E};
                bottomY = std::min(bottomY, q.y);
                topY = std::max(topY, q.y);
            }
            // Only an empty outline is skipped, since any built one has at least two profile
            // points plus the two corners.
            if (o.size() >= 4) DrawPanelElevation(o, l, E, e, p, pan, par);
        });
    }
    if (bottomY > topY) bottomY = topY = 0;
    halfLength = L / 2;
    const int32_t h1 = textHeights[1], h3 = textHeights[3];
    if (showNodeIndices) {
        // A node shared by several levels is numbered once, at the lowest.
        for (int l = 0; l < Levels(); ++l) {
            const ParRec* par = FindParRec(l, Wall() - 1);
            if (!par || par->entryCount <= 0) continue;
            const int n = std::min<int>(par->entryCount + 1, int(par->nodes.size()));
            for (int i = 0; i < n; ++i) {
                const ParNode& node = par->nodes[static_cast<size_t>(i)];
                if (std::find(written.begin(), written.end(), node.node) != written.end()) continue;
                written.push_back(node.node);
                // The same abscissa-to-x mapping as the outlines, so each number sits under its
                // node.
                const int32_t x = mirroredView ? node.abscissa - L / 2 : L / 2 - node.abscissa;
                DrawText({x, bottomY - maxLeanConcrete}, 0, clBlue, h1, taCenter + taTop,
                         std::to_string(node.node + 1));
            }
        }
    }
    if (showDimensions) {
        // The overall length runs one text height below the lean concrete; the height dimension
        // runs up the left end from the lean concrete's bottom to topY.
        const int32_t yb = bottomY - maxLeanConcrete - h1;
        DrawDimension({-L / 2, yb}, {L / 2, yb}, clRed, clPurple, taCenter + taBottom, h3, -2 * h3);
        DrawDimension({-L / 2, bottomY - maxLeanConcrete}, {-L / 2, topY}, clRed, clPurple,
                      taCenter + taTop, h3, 2 * h3);
    }
}

void cDisPar::DrawPanelElevation(const std::vector<IntPoint>& o, int level, int32_t dy, int entry,
                                 const PanRec& p, int panel, const ParRec& par) {
    // Fills the outline, then a beam's depth face or a foundation's bands, then the openings and
    // the panel number, so later items cover earlier ones.
    const int n = int(o.size());
    // Beams are white; a panel whose strengthening kind is 1 or 2 takes the strengthening colour,
    // any other the panel colour.
    const CanvasColour fill = p.kind == pkBeam        ? clWhite
                              : PanRipKindIn(p, 1, 2) ? PanRipColor(&p)
                                                      : PanColor(&p);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
    FillPolygon(o.data(), n, BrushStyle::Solid, fill, clBlack);
    if (p.kind == pkBeam) {
        IntPoint depth[4];
        BeamElevationOutline(&p, n, o.data(), depth);
        FillPolygon(depth, 4, BrushStyle::Solid, PanColor(&p), clBlack);
    }
    if (const FndRec* f = FndOf(p)) {
        const bool front = StartsLeft(par, entry);
        const int32_t flange = front ? f->leftFlangeHeight : f->rightFlangeHeight;
        // Both bands follow the bottom profile: the lean concrete hangs below by its height, and
        // the flange of the face drawn from the left rises by its height. A zero band is skipped.
        for (int32_t band : {-f->leanHeight, flange}) {
            if (band == 0 || (band < 0 && f->leanHeight <= 0)) continue;
            // The band polygon runs along the profile, all but the two closing corners, and back
            // along it shifted by the band: with profile points at y = 0 and a band of -100 the
            // strip covers -100..0 throughout.
            std::vector<IntPoint> q(o.begin(), o.end() - 2);
            for (int i = n - 3; i >= 0; --i)
                q.push_back({o[static_cast<size_t>(i)].x, o[static_cast<size_t>(i)].y + band});
            FillPolygon(q.data(), int(q.size()), BrushStyle::Solid, clSilver, clBlack);
        }
    }
    if (showOpenings && p.kind == pkWall) {
        const bool aLeft = StartsLeft(par, entry);
        // xA is the drawn end where the panel's first node lies: o[0] is x1, and o[n - 3], the
        // last profile point, is x2.
        const int32_t xA = aLeft ? o[0].x : o[static_cast<size_t>(n - 3)].x;
        for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j)
            DrawOpeningElevation(p, xA, aLeft, dy - livTable[static_cast<size_t>(level)].height, j);
    }
    if (showPanelIndices) {
        IntPoint c{};
        PolygonAreaCentroid(o.data(), n, c);
        // Half a text height up, so the top-aligned number is centred on the centroid.
        DrawText({c.x, c.y + textHeights[2] / 2}, 0, clPurple, textHeights[2], taCenter + taTop,
                 std::to_string(panel + 1));
    }
}

void cDisPar::DrawOpeningElevation(const PanRec& p, int32_t xA, bool aLeft, int32_t base,
                                   int opening) {
    // Draws one opening in elevation: the lintel, the white hole under its intrados and, unless
    // the edge code rules them out for this view, the jamb and reveal lines.
    const AprEntry& e = p.aprs[static_cast<size_t>(opening)];
    const AprRec* type = aprTable.at(e.aprType);
    if (!type) return;
    // The arch of the elevation springs from the jambs themselves.
    AprRec t = *type;
    t.quadro = t.sguincio = 0;
    // The distance along the panel from its first node to the opening's centre, laid off
    // rightwards from a left start and leftwards from a right one.
    const int32_t dA = PanStartAbscissa(&p, e.centre);
    const int32_t xc = aLeft ? xA + dA : xA - dA, y0 = base + e.sill;
    int n = 0;
    // n receives the count of intrados points, which OpeningOutline needs to shape the top of the
    // hole.
    std::vector<IntPoint> lintel = LintelOutline(xc, y0, t, 0, n);
    const CanvasColour colour = AprLintelColour(p, t);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], colour);
    // The pen takes the lintel colour in either case; only a positive thickness fills the lintel.
    if (t.lintelThickness > 0)
        FillPolygon(lintel.data(), int(lintel.size()), BrushStyle::Solid, colour, colour);
    std::vector<IntPoint> hole = OpeningOutline(t.width, t.height, 0, n, lintel);
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
    FillPolygon(hole.data(), int(hole.size()), BrushStyle::Solid, clWhite, clBlack);
    // Edge code 2 with the start at the left, or 1 with it at the right, ends here without jamb
    // lines.
    if ((e.aprEdge == 2 && aLeft) || (e.aprEdge == 1 && !aLeft)) return;
    // These widths come from the unaltered type, so the lines show the quadro and sguincio that
    // the copy dropped: width 1000, quadro 50 and sguincio 100 give lines at xc ± 550 and xc ±
    // 650, joined along the sill.
    const int32_t w1 = t.width / 2 + type->quadro, w2 = w1 + type->sguincio;
    SetPen(PenMode::Copy, PenStyle::Solid, 0, clBlack);
    for (int32_t d : {-w2, -w1, w1, w2})
        DrawLine({xc + d, y0}, {xc + d, y0 + t.height});
    DrawLine({xc - w2, y0}, {xc + w2, y0});
}

void cDisPar::DrawCrossSection() {
    // Draws, level by level, the section of the panel that spans the section abscissa, placed
    // about x0 with its layers, foundation parts, dimensions, texts and openings, and stores each
    // level's box for picking. The axis line and the wall's end node numbers follow.
    const int32_t L = WallLength(Wall()), h2 = textHeights[2], h3 = textHeights[3];
    // Converts the section abscissa to a wall abscissa with the same mirroring rule as the
    // outlines.
    const int32_t s = mirroredView ? sectionAbscissa : L - sectionAbscissa;
    int32_t x0 = 0, lo = 0, hi = 0;
    CrossSectionExtent(x0, lo, hi);
    const int32_t xd = x0 + hi + h3 + 1000;
    int32_t leanMet = 0;
    for (int l = 0; l < Levels(); ++l) {
        SectionBoxRec& box = sectionBoxes[static_cast<size_t>(l)];
        // Reset first, so a level the section misses has panelNo 0 and cannot be picked.
        box = SectionBoxRec{};
        const int32_t E = livTable[static_cast<size_t>(l)].elevation;
        bool done = false;
        ForEachEntry(l, Wall(), [&](const ParRec& par, int e, const PanRec& p, int pan) {
            const int32_t a0 = par.nodes[static_cast<size_t>(e)].abscissa,
                          a1 = par.nodes[static_cast<size_t>(e + 1)].abscissa;
            // Only the first entry whose node span contains s is drawn; at a shared node both
            // spans contain it and the earlier entry wins.
            if (done || a1 < s || a0 > s) return;
            done = true;
            const bool forward = par.entries[static_cast<size_t>(e)].dir > 0;
            const AlignRec* al = alignTable.at(p.align);
            // The distance from the panel's first node along its direction; a reversed panel is
            // passed as the alignment's length less this, with 0 for a missing alignment.
            const int32_t fromA = forward ? s - a0 : a1 - s;
            IntPoint q[24];
            const int count = PanSectionOutline(&p, forward ? fromA : (al ? al->length : 0) - fromA,
                                                l, q, forward);
            // The outline comes in groups of four points: core, two layers and, with 24 points,
            // the lean concrete and both flanges. Below 12 points nothing is drawn.
            if (count < 12) return;
            for (int i = 0; i < count; ++i)
                q[i] = {q[i].x + x0, q[i].y + E};
            int32_t left = q[0].x, right = q[0].x;
            // The box's width comes from the core and the layers only; its bottom and top come
            // from the core's first and third points.
            for (int i = 0; i < 12; ++i) {
                left = std::min(left, q[i].x);
                right = std::max(right, q[i].x);
            }
            const int32_t bottom = q[0].y, top = q[2].y;
            box = {
                pan + 1, forward, {{{left, bottom}, {right, bottom}, {right, top}, {left, top}}}};
            SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clBlack);
            FillPolygon(q, 4, BrushStyle::Solid, PanColor(&p), clBlack);
            const FndRec* f = FndOf(p);
            if (p.kind != pkBeam) {
                FillPolygon(q + 4, 4, BrushStyle::Solid, PanRipColor(&p), clBlack);
                FillPolygon(q + 8, 4, BrushStyle::Solid, PanRipColor(&p), clBlack);
            }
            if (f && count == 24) {
                if (f->leanHeight > 0) {
                    FillPolygon(q + 12, 4, BrushStyle::Solid, clSilver, clBlack);
                    // leanMet adds up the lean heights met on the levels, so the axis line ends
                    // below them.
                    leanMet += f->leanHeight;
                }
                if (f->leftFlangeBase > 0)
                    FillPolygon(q + 16, 4, BrushStyle::Solid, FndMurColor(*f), clBlack);
                if (f->rightFlangeBase > 0)
                    FillPolygon(q + 20, 4, BrushStyle::Solid, FndMurColor(*f), clBlack);
            }
            if (showDimensions)
                DrawDimension({xd, bottom}, {xd, top}, clRed, clPurple, taCenter + taTop, h3, 0);
            std::string text;
            if (p.kind == pkBeam) {
                const TrvRec* trv = trvTable.at(p.type);
                if (trv)
                    text = DrawingText(
                        "%s: %dx%d",
                        LoadStr(30530 + std::clamp<int>(trv->sectionKind, 0, 3)).c_str(),
                        int(trv->totalWidth / 100), int(trv->totalHeight / 100));
            } else if (f) {
                // Stored lengths are shown divided by 10, swapped for a reversed panel so the
                // first value always belongs to the drawn left side.
                const int l1 = f->leftFlangeBase / 10, l2 = f->rightFlangeBase / 10;
                text = DrawingText("s: %d/%d/%d", forward ? l1 : l2, int(p.totalThick / 10),
                                   forward ? l2 : l1);
            } else {
                const int l1 = p.layerLeft / 10, l2 = p.layerRight / 10;
                text = DrawingText("s: %d/%d/%d", forward ? l1 : l2, int(p.coreThick / 10),
                                   forward ? l2 : l1);
            }
            const IntPoint at{left - h3 / 2, (bottom + top) / 2};
            DrawText(at, 0, clBlue, 2 * h3 / 3, taRight + taBottom, text);
            // The axis offset is signed by direction, as in CrossSectionExtent, and shown
            // multiplied by 0.1.
            DrawText(at, 0, clBlue, 2 * h3 / 3, taRight + taTop,
                     DrawingText("d: %.1f", p.axisOffset * (forward ? 1 : -1) * 0.1));
            // The level index is written along the dimension line; beams get none.
            if (p.kind != pkBeam)
                DrawTextAlong({xd, bottom}, {xd, top}, clRed, h3, taCenter + taBottom,
                              std::to_string(l));
            if (!showOpenings || p.kind != pkWall) return;
            for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j) {
                const AprEntry& ap = p.aprs[static_cast<size_t>(j)];
                const AprRec* t = aprTable.at(ap.aprType);
                // An opening is cut only when the section lies within half its width of the
                // opening's centre: centre 2000 and width 1000 take fromA from 1500 to 2500.
                if (!t || std::abs(fromA - PanStartAbscissa(&p, ap.centre)) > t->width / 2)
                    continue;
                // The sill counts from the level's bottom, as in the elevation.
                const int32_t y0 = E - livTable[static_cast<size_t>(l)].height + ap.sill;
                FillPolygon(
                    std::array<IntPoint, 4>{
                        {{left, y0}, {right, y0}, {right, y0 + t->height}, {left, y0 + t->height}}}
                        .data(),
                    4, BrushStyle::Solid, clWhite, clBlack);
                // The rebate line lies m in from the right face for edge code 1 and from the left
                // face otherwise, never past the other face.
                const int32_t m = std::min(t->mazzetta, right - left);
                const int32_t xm = ap.aprEdge == 1 ? right - m : left + m;
                SetPen(PenMode::Copy, PenStyle::Solid, 0, clBlack);
                DrawLine({xm, y0}, {xm, y0 + t->height});
                const int32_t yl = y0 + t->height;
                SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[3], clBlack);
                FillPolygon(std::array<IntPoint, 4>{{{left, yl},
                                                     {right, yl},
                                                     {right, yl + t->lintelThickness},
                                                     {left, yl + t->lintelThickness}}}
                                .data(),
                            4, BrushStyle::Solid, AprLintelColour(p, *t), clBlack);
            }
        });
    }
    DrawText({L / 2, topY + 3 * h2}, 0, clRed, h2, taLeft + taTop, LoadStr(30162));
    if (!showDimensions) return;
    // The axis starts below the elevation's lean concrete and the section's lean layers and runs
    // up to topY, with a dot at its foot.
    const int32_t yt = bottomY - maxLeanConcrete - leanMet;
    SetPen(PenMode::Copy, PenStyle::Dash, lineWidths[1], clBlack);
    DrawLine({x0, yt - h3 / 2}, {x0, topY});
    FillEllipse({x0, yt}, std::max(1, h3 / 8), BrushStyle::Solid, clRed, clRed,
                std::max(1, h3 / 8));
    // The wall's first and last nodes, 1-based, written in drawn left-to-right order; an empty
    // node list gives 0-0.
    const int first = parList[static_cast<size_t>(Wall() - 1)].nodes.empty()
                          ? 0
                          : parList[static_cast<size_t>(Wall() - 1)].nodes.front() + 1;
    const int last = parList[static_cast<size_t>(Wall() - 1)].nodes.empty()
                         ? 0
                         : parList[static_cast<size_t>(Wall() - 1)].nodes.back() + 1;
    DrawText({x0, yt - h3 / 2}, 0, clBlue, h3, taCenter + taTop,
             DrawingText("%d-%d", mirroredView ? first : last, mirroredView ? last : first));
}

void cDisPar::DrawSectionMarker(CanvasColour colour, bool withLine, int32_t x, int32_t y) {
    // A downward-pointing triangle with its tip at (x, y), one text height tall. With the line, it
    // also gets a dashed drop to below the lean concrete and a dimension from the wall's left end
    // to x.
    const int32_t L = WallLength(Wall()), h2 = textHeights[2], h3 = textHeights[3];
    if (withLine) {
        SetPen(PenMode::Copy, PenStyle::Dash, 0, clBlack);
        DrawLine({x, y}, {x, bottomY - maxLeanConcrete - 2 * h3});
        DrawDimension({-L / 2, y}, {x, y}, clRed, clPurple, taCenter + taTop, h3, 0);
    }
    const IntPoint tri[3] = {{x, y}, {x - h2 / 2, y + h2}, {x + h2 / 2, y + h2}};
    FillPolygon(tri, 3, BrushStyle::Solid, colour, clBlack);
}

void cDisPar::DrawRibSectionMarkers() {
    const int32_t L = WallLength(Wall()), h2 = textHeights[2], y = 3 * h2 + topY;
    int shown = 0;
    for (const RibRec& r : ribTable) {
        if (r.wall != Wall() - 1) continue;
        // Rib abscissas are stored divided by 10; this restores wall units before the same
        // mirroring as the nodes.
        const int32_t a = r.x * 10;
        DrawSectionMarker(clBlue, false, mirroredView ? a - L / 2 : L / 2 - a, y);
        ++shown;
    }
    if (!shown) return;
    SetPen(PenMode::Copy, PenStyle::Solid, lineWidths[1], clBlue);
    DrawLine({-L / 2, y}, {L / 2, y});
    DrawText({L / 2, y}, 0, clBlue, h2, taLeft + taBottom, LoadStr(30160));
}

int32_t cDisPar::StretchAt(int level, int32_t x) const {
    // Finds the 0-based stretch under a drawn x on the level: the first one whose end, mid +
    // length/2, lies past the abscissa, otherwise the last, and 0 with no stretches or no wall
    // record.
    const ParRec* par = FindParRec(level, Wall() - 1);
    if (!par) return 0;
    const int32_t L = WallLength(Wall());
    // The inverse of the outline mapping: with L = 10000 in the normal view, x = -2000 gives
    // abscissa 7000.
    const int32_t a = mirroredView ? x + L / 2 : L / 2 - x;
    const int n = std::min<int>(par->trtCount, int(par->trts.size()));
    for (int i = 0; i < n; ++i) {
        const TrtRec& t = par->trts[static_cast<size_t>(i)];
        if (t.mid + t.length / 2 > a) return i;
    }
    return std::max(0, n - 1);
}

bool cDisPar::PickPanelAt(IntPoint w, WallPick& hit) const {
    // Hit-tests the outlines, rebuilt as DrawWallElevation draws them, level by level from the
    // bottom, and stops at the first panel containing w. The hit holds the level, the 1-based
    // panel and stretch, the element check of the 0-based stretch, and whether the entry runs
    // forward.
    const int32_t L = WallLength(Wall());
    bool found = false;
    for (int l = 0; l < Levels() && !found; ++l) {
        const int32_t E = livTable[static_cast<size_t>(l)].elevation;
        ForEachEntry(l, Wall(), [&](const ParRec& par, int e, const PanRec& p, int pan) {
            if (found) return;
            std::vector<IntPoint> o = PanelElevationOutline(l, e, p, par);
            for (IntPoint& q : o)
                q = {q.x - L / 2, q.y + E};
            if (o.size() < 3 || !PointInPolygon(o.data(), int(o.size()), true, w.x, w.y)) return;
            found = true;
            const int trt = StretchAt(l, w.x);
            hit = {l, pan + 1, trt + 1, FindElementCheck(l, Wall() - 1, trt),
                   par.entries[static_cast<size_t>(e)].dir > 0};
        });
    }
    return found;
}

bool cDisPar::PickSectionBox(IntPoint w, WallPick& hit) const {
    // Tests the boxes stored by the last DrawCrossSection; the stretch is taken at the section's
    // own abscissa rather than at the click.
    const int32_t L = WallLength(Wall());
    for (int l = 0; l < Levels(); ++l) {
        const SectionBoxRec& b = sectionBoxes[static_cast<size_t>(l)];
        if (b.panelNo <= 0 || !PointInPolygon(b.corners.data(), 4, true, w.x, w.y)) continue;
        const int trt = StretchAt(l, sectionAbscissa - L / 2);
        hit = {l, b.panelNo, trt + 1, FindElementCheck(l, Wall() - 1, trt), b.forward};
        return true;
    }
    return false;
}
