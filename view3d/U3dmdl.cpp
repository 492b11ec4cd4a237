/*
 * Builds a solid model of the building from the global level, panel, floor and node tables, and
 * supplies the numbers the 3D view needs to size, move and animate it. Each object holds integer
 * vertices in mm and coloured faces. cModello3d first sizes its object slots from the tables.
 * Build then measures the extents and walks the levels in order: each panel gives its foundation,
 * wall leaves or beam, each core wall its lintels, then come the floors, then a joint and a lean
 * pad at each node. Face references count from 0 in the object's own vertex list, so a slot's
 * vertices are laid out before the faces that read them. The animation helpers turn a storey shape
 * into plan offsets for each vertex over frames 0 to 8.
 */
#include "view3d/U3dmdl.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Unris.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"

FormHandle* d3Mdl;
// DeleteModel3d frees this and sets it to null, so a second call deletes nothing.
cModello3d* model3d;
int16_t ambientLightPct = 50, floorOpacityPct = 60, fogDensityPct = 15;

void DeleteModel3d() {
    delete model3d;
    model3d = nullptr;
}

// Tables indexed through Pick, so an index outside the table gives white. Floors index this one by
// joist type, lean pads and foundation lean boxes use entry 0, lintels index the next one by
// lintel material and beams index the last one by beam material.
const std::array<Rgb3, 3> floorJoistColors{{{200, 218, 200}, {255, 160, 0}, {0, 160, 255}}};
const std::array<Rgb3, 5> lintelMaterialColors3d{
    {{250, 250, 250}, {200, 216, 216}, {192, 255, 192}, {255, 49, 49}, {220, 160, 60}}};
const std::array<Rgb3, 9> beamMaterialColors{{{195, 245, 255},
                                              {150, 240, 255},
                                              {100, 235, 255},
                                              {192, 255, 192},
                                              {160, 255, 160},
                                              {128, 255, 128},
                                              {255, 230, 160},
                                              {255, 200, 120},
                                              {255, 170, 80}}};

namespace {

constexpr Rgb3 kWhite{255, 255, 255};
constexpr Rgb3 kPlasterColour{200, 216, 216};

int32_t T(double v) { return TruncToInt32(v); }

// A sum of file values, saturated to 32 bits rather than overflowing.
template <class... V> int32_t Sat(V... v) {
    // The fold starts from a 64-bit zero, so each term is widened before adding. Sat(base, e.sill,
    // 1) sums three 32-bit values without wrapping, and only the total passes through T.
    return T(static_cast<double>((int64_t{0} + ... + static_cast<int64_t>(v))));
}

IntPoint3 At(IntPoint p, int32_t z) { return {p.x, p.y, z}; }

// The low byte is red, the next green, the third blue: 0x00FF8040 gives {0x40, 0x80, 0xFF}.
Rgb3 RgbOf(Colour c) {
    return {static_cast<uint8_t>(c & 0xFF), static_cast<uint8_t>((c >> 8) & 0xFF),
            static_cast<uint8_t>((c >> 16) & 0xFF)};
}

Rgb3 MurRgb(int mur) {
    const MurRec* rec = murTable.at(mur);
    // A wall type missing from the table is drawn white.
    if (!rec) return kWhite;
    uint8_t c[3];
    MurColorRGB(*rec, c);
    return {c[0], c[1], c[2]};
}

// Out-of-range indices, negative ones included, give white: Pick(floorJoistColors, 3) is white.
template <size_t N> Rgb3 Pick(const std::array<Rgb3, N>& table, int i) {
    return i >= 0 && static_cast<size_t>(i) < N ? table[static_cast<size_t>(i)] : kWhite;
}

int Clamp(int v, int lo, int hi) { return std::clamp(v, lo, hi); }

const RipRec* RipOf(const PanRec& p) { return ripTable.at(p.ripType); }
int RipKind(const PanRec& p) {
    const RipRec* rip = RipOf(p);
    return rip ? rip->ripKind : 0;
}

int32_t PlaneAt(const SlopePlane& plane, IntPoint p) { return EvalLinearAt(plane, p); }

// The openings of a panel whose type exists, as positions in its list, by ascending centre.
std::vector<int> OpeningsByAbscissa(const PanRec& p) {
    // Openings whose type is missing are dropped, so every index returned has an existing type. A
    // position in this result is the j that BuildWall uses for its vertex block 4 + 22 j and that
    // Build passes to BuildLintel.
    std::vector<int> order;
    const int n = Clamp(p.openingCount, 0, kMaxPanAprs);
    for (int i = 0; i < n; ++i)
        if (aprTable.at(p.aprs[static_cast<size_t>(i)].aprType)) order.push_back(i);
    // A stable sort keeps openings with equal centres in list order.
    std::stable_sort(order.begin(), order.end(), [&p](int a, int b) {
        return p.aprs[static_cast<size_t>(a)].centre < p.aprs[static_cast<size_t>(b)].centre;
    });
    return order;
}

bool HasLintel(const AprRec& t) { return t.lintelThickness != 0 || t.lintelRise != 0; }

// One point of a joint or pad ring with the heights it spans.
struct RingPoint {
    IntPoint p;
    int32_t top, bottom;
};

bool SamePlan(IntPoint a, IntPoint b) { return a.x == b.x && a.y == b.y; }

// Coincident neighbours take the higher top and the lower bottom of the two; then only the
// points that differ from their predecessor are kept.
std::vector<RingPoint> MergeRing(std::vector<RingPoint> ring) {
    // The ring is closed: the first point's predecessor is the last. For A(top 10, bottom 0),
    // A(12, 2), B, the first pass gives both A points top 12 and bottom 0. The second pass keeps
    // the first A, because its predecessor B differs, drops the second A and keeps B. If every
    // point shares one plan position, none is kept and callers see fewer than 3.
    const size_t n = ring.size();
    if (n == 0) return ring;
    for (size_t i = 0; i < n; ++i) {
        RingPoint& a = ring[i];
        RingPoint& prev = ring[(i + n - 1) % n];
        if (!SamePlan(a.p, prev.p)) continue;
        a.top = prev.top = std::max(a.top, prev.top);
        a.bottom = prev.bottom = std::min(a.bottom, prev.bottom);
    }
    std::vector<RingPoint> kept;
    for (size_t i = 0; i < n; ++i)
        if (!SamePlan(ring[i].p, ring[(i + n - 1) % n].p)) kept.push_back(ring[i]);
    return kept;
}

// The two plan points a panel gives a node's ring: its start corners when its alignment starts
// at the node, else its end corners.
std::array<IntPoint, 2> RingCorners(const PanRec& p, int node, int a, int b, int c, int d) {
    // With no alignment record the end corners are used.
    const AlignRec* al = alignTable.at(p.align);
    const auto& k = p.corners;
    if (al && al->nodA == node) return {k[static_cast<size_t>(a)], k[static_cast<size_t>(b)]};
    return {k[static_cast<size_t>(c)], k[static_cast<size_t>(d)]};
}

// Three ring points make triangles, four a quad, any other count a polygon.
int32_t GlKindOfRing(int m) { return m == 3 ? kGlTriangles : m == 4 ? kGlQuads : kGlPolygon; }

// The panels listed at a node on a level.
std::vector<const PanRec*> NodPans(const NodRec& nod, int level) {
    // Panels whose index is missing from the level's table are skipped. The count read is clamped
    // to 0..kMaxNodPans.
    std::vector<const PanRec*> out;
    const size_t l = static_cast<size_t>(level);
    const int n = Clamp(nod.panCount[l], 0, kMaxNodPans);
    for (int i = 0; i < n; ++i)
        if (const PanRec* p = panTables[l].at(nod.pans[l][static_cast<size_t>(i)])) out.push_back(p);
    return out;
}

// The bottom and top heights at each end of a panel, from its elevation profiles: at each end
// the lower of the two faces' bottoms and the higher of their tops (the faces run opposite).
struct EndHeights {
    int32_t bottomStart, bottomEnd, topStart, topEnd;
};

EndHeights PanEndHeights(const PanRec& p) {
    // Profile 1 runs from start to end and profile 2 from end to start, so their ends are crossed.
    // With prof1Y {-100, ..., -50} and prof2Y {-40, ..., -120}, bottomStart is -120 and bottomEnd
    // is -50. An empty profile contributes 0.
    const int n1 = Clamp(p.profCount1, 0, kMaxProfPoints);
    const int n2 = Clamp(p.profCount2, 0, kMaxProfPoints);
    const int32_t s1 = n1 ? p.prof1Y[0] : 0, e1 = n1 ? p.prof1Y[static_cast<size_t>(n1 - 1)] : 0;
    const int32_t e2 = n2 ? p.prof2Y[0] : 0, s2 = n2 ? p.prof2Y[static_cast<size_t>(n2 - 1)] : 0;
    return {std::min(s1, s2), std::min(e1, e2), std::max(p.top1Raise[0], p.top2Raise[1]),
            std::max(p.top1Raise[1], p.top2Raise[0])};
}

} // namespace

Rgb3 Darken(Rgb3 c) {
    // Each channel drops by 20, floored at 0: {255, 10, 100} becomes {235, 0, 80}.
    for (uint8_t& ch : c)
        ch = ch > 20 ? static_cast<uint8_t>(ch - 20) : 0;
    return c;
}

Vector3 FaceNormal(const IntPoint3& a, const IntPoint3& b, const IntPoint3& c) {
    // The normal is (c - b) × (a - b), normalised, so its direction follows the order of a, b and
    // c.
    Vector3 u{double(c.x) - b.x, double(c.y) - b.y, double(c.z) - b.z};
    Vector3 v{double(a.x) - b.x, double(a.y) - b.y, double(a.z) - b.z};
    Vector3 n = CrossVector3(u, v);
    double len = std::sqrt(n.x * n.x + n.y * n.y + n.z * n.z);
    // Coincident or collinear points give a zero length, and the negated test also catches NaN.
    // Both fall back to straight up.
    if (!(len > 0)) return {0, 0, 1};
    return {n.x / len, n.y / len, n.z / len};
}

IntPoint3 TruncVector3(const Vector3& v) { return {T(v.x), T(v.y), T(v.z)}; }

int32_t LevelTop(int level) {
    // Sums the heights of levels 1..level, leaving out level 0's height, so LevelTop(0) is 0.
    // Levels past the last one give the last top. With level heights 3000 and 2800 at levels 1 and
    // 2, LevelTop(1) is 3000, and both LevelTop(2) and LevelTop(5) are 5800.
    int64_t z = 0;
    const int top = std::min(level, std::min<int>(modelCounts.livCount, kMaxLiv) - 1);
    for (int i = 1; i <= top; ++i)
        z += livTable[static_cast<size_t>(i)].height;
    return T(static_cast<double>(z));
}

// The top of the level below. Level 1 and any level at or below 0 start at 0.
int32_t LevelBase(int level) { return level <= 0 ? 0 : LevelTop(level - 1); }

void BuildLintelOutline(IntPoint3* out, IntPoint3 m, Vector2 dir, int32_t w, int32_t r) {
    // Straight case: nine points stepped w/8 apart along dir, centred on m at m.z. For w = 800
    // they run -400, -300, ... 400. w/2 is an integer division.
    if (r == 0 || w <= 0) {
        for (int k = 0; k < 9; ++k) {
            double a = -(w / 2) + k * (w / 8.0);
            out[k] = {T(m.x + dir.x * a), T(m.y + dir.y * a), m.z};
        }
        return;
    }
    const double wd = w, rd = r;
    // Arc case: a circle through both ends of the opening whose crown rises r above m.z. g is the
    // drop of its centre below m.z and rho its radius, since rho = w²/(8r) + r/2 and rho - g = r.
    // For w = 1000 and r = 200, g is 525, rho is 725 and the middle point sits at m.z + 200.
    const double g = wd * wd / (8 * rd) - static_cast<double>(r / 2);
    const double rho = std::sqrt(wd * wd / 4 + g * g);
    const double zc = static_cast<double>(T(m.z - g));
    // Angles are kept in tenths of a degree, with 1800 standing for pi. phi sweeps from alpha to
    // 1800 - alpha, so u runs from -w/2 to +w/2 and both ends come back to m.z.
    const double alpha = std::atan(2 * g / wd) * 1800 / std::numbers::pi;
    for (int k = 0; k < 9; ++k) {
        double phi = (alpha + k * (1800 - 2 * alpha) / 8) * std::numbers::pi / 1800;
        double u = -std::cos(phi) * rho;
        out[k] = {T(m.x + dir.x * u), T(m.y + dir.y * u), T(zc + std::sin(phi) * rho)};
    }
}

// --- objects ---

cFaccia3d& cOggetto3d::AddFace(int32_t kind, std::initializer_list<int32_t> refs, Rgb3 colour) {
    // The normal is taken from the first three referenced vertices, so they must already be in the
    // list. The reference returned is the face just added.
    cFaccia3d& f = faces.emplace_back();
    f.kind = kind;
    f.refs.assign(refs.begin(), refs.end());
    f.colour = colour;
    f.normal = NormalOf(f);
    return f;
}

Vector3 cOggetto3d::NormalOf(const cFaccia3d& f) const {
    if (f.refs.size() < 3) return {0, 0, 1};
    auto v = [&](size_t i) { return vertices[static_cast<size_t>(f.refs[i])]; };
    return FaceNormal(v(0), v(1), v(2));
}

void cOggetto3d::AddBox(IntPoint p0, IntPoint p1, IntPoint p2, IntPoint p3, int32_t zTopEnd,
                        int32_t zTopStart, int32_t zBottom, Rgb3 colour) {
    // The first four vertices are at p0 and p1 and the last four at p3 and p2. p0 and p3 rise to
    // zTopStart, p1 and p2 rise to zTopEnd, and all bottoms sit at zBottom. zTopEnd comes before
    // zTopStart in the argument list.
    const int32_t b = VertexCount();
    for (IntPoint3 v : {At(p0, zTopStart), At(p0, zBottom), At(p1, zBottom), At(p1, zTopEnd),
                        At(p3, zTopStart), At(p3, zBottom), At(p2, zBottom), At(p2, zTopEnd)})
        vertices.push_back(v);
    const Vector3 side = AddFace(kGlQuads, {b, b + 1, b + 2, b + 3}, colour).normal;
    // The opposite side repeats the winding of the first side, so its normal is set to the reverse
    // explicitly rather than computed.
    AddFace(kGlQuads, {b + 4, b + 5, b + 6, b + 7}, colour).normal = NegateVector3(side);
    AddFace(kGlQuads, {b + 5, b + 1, b, b + 4}, colour);
    AddFace(kGlQuads, {b, b + 3, b + 7, b + 4}, colour);
    AddFace(kGlQuads, {b + 3, b + 2, b + 6, b + 7}, colour);
    AddFace(kGlQuads, {b + 1, b + 2, b + 6, b + 5}, colour);
}

void cOggetto3d::BuildFoundation(const PanRec& pan, int lv) {
    const FndRec* fnd = fndTable.at(pan.type);
    if (!fnd) return;
    // The bottom is the mean of the two ends' L - height + bottom. With L = 0, height 800 and end
    // bottoms -100 and -300, zB is (-900 - 1100) / 2 = -1000. The body box reaches 2 below that
    // and rises to L plus each end's top.
    const int32_t L = LevelTop(lv);
    const EndHeights e = PanEndHeights(pan);
    const double zB = ((double(L) - fnd->height + e.bottomStart) +
                       (double(L) - fnd->height + e.bottomEnd)) /
                      2;
    const int32_t zTS = Sat(L, e.topStart), zTE = Sat(L, e.topEnd);
    const auto& c = pan.corners;
    AddBox(c[0], c[1], c[2], c[3], zTE, zTS, T(zB - 2), Darken(MurRgb(fnd->webMur)));

    const int kind = RipKind(pan);
    // Facing layers are drawn only for facing kinds 1 and 2, as boxes from zB to the top on the
    // left corners 0, 4, 5, 1 and the right corners 7, 3, 2, 6, each only with a positive
    // thickness.
    if (kind == 1 || kind == 2) {
        Rgb3 leaf = murKindColors[17];
        if (kind == 1) {
            // Kind 1 came from an existing facing record, so RipOf is not null here. A wall type
            // with an element kind out of range keeps entry 17.
            const MurRec* m = murTable.at(RipOf(pan)->material);
            if (m && m->elementKind >= 0 && m->elementKind < kMurKindCount)
                leaf = murKindColors[static_cast<size_t>(m->elementKind)];
        }
        if (pan.layerLeft > 0) AddBox(c[0], c[4], c[5], c[1], zTE, zTS, T(zB), leaf);
        if (pan.layerRight > 0) AddBox(c[7], c[3], c[2], c[6], zTE, zTS, T(zB), leaf);
    }
    const Rgb3 flange = Darken(MurRgb(fnd->flangeMur));
    // A flange is drawn only when its base and its height are both positive. It runs from 2 above
    // zB up to zB plus its height.
    const bool right = fnd->rightFlangeBase > 0 && fnd->rightFlangeHeight > 0;
    const bool left = fnd->leftFlangeBase > 0 && fnd->leftFlangeHeight > 0;
    if (right) {
        int32_t z = T(zB + fnd->rightFlangeHeight);
        AddBox(c[4], c[8], c[9], c[5], z, z, T(zB + 2), flange);
    }
    if (left) {
        int32_t z = T(zB + fnd->leftFlangeHeight);
        AddBox(c[7], c[6], c[10], c[11], z, z, T(zB + 2), flange);
    }
    // The lean box hangs leanHeight below zB under the flange corners 8 to 11.
    if (right || left || fnd->leanHeight > 0)
        AddBox(c[8], c[9], c[10], c[11], T(zB), T(zB), T(zB - fnd->leanHeight),
               floorJoistColors[0]);
}

void cOggetto3d::BuildBeam(const PanRec& pan) {
    const TrvRec* trv = trvTable.at(pan.type);
    if (!trv) return;
    // Up to 16 section points; fewer than 3 leave the beam without geometry.
    std::array<IntPoint, 16> section{};
    const int m = std::clamp(TrvSectionOutline(*trv, section.data(), 3), 0, 16);
    if (m < 3) return;
    const auto& c = pan.corners;
    Vector2 u{1, 0};
    SegmentUnitDirection(c[0], c[1], u);
    std::array<IntPoint, 4> r{c[0], c[1], c[2], c[3]};
    // The corners are turned into the beam's own frame, where x runs along c[0]→c[1]. The start
    // takes the smaller x of corners 0 and 3 less 1, and the end the larger x of corners 1 and 2
    // plus 1. Both points are turned back to plan afterwards.
    RotateIntPoints(r.data(), 4, -u.y, u.x);
    IntPoint S = RotateIntPoint({Sat(std::min(r[0].x, r[3].x), -1), Sat(r[0].y, -1)}, u.y, u.x);
    IntPoint E = RotateIntPoint({Sat(std::max(r[1].x, r[2].x), 1), Sat(r[1].y, -1)}, u.y, u.x);
    const SlopePlane& top = PlaneOf(pan.topPlane);
    // Each end sits 1 above the higher top-plane height of its two corners.
    const int32_t zS = Sat(std::max(PlaneAt(top, c[0]), PlaneAt(top, c[3])), 1);
    const int32_t zE = Sat(std::max(PlaneAt(top, c[1]), PlaneAt(top, c[2])), 1);
    // m vertices at the start, then m at the end. A section point (a, d) is placed a across the
    // axis, along (-u.y, u.x), and d above the end's height.
    for (auto [P, z] : {std::pair{S, zS}, std::pair{E, zE}})
        for (int k = 0; k < m; ++k) {
            const double a = section[static_cast<size_t>(k)].x, d = section[static_cast<size_t>(k)].y;
            vertices.push_back({T(P.x - a * u.y), T(P.y + a * u.x), T(z + d)});
        }
    const Rgb3 colour = Pick(beamMaterialColors, trv->material);
    // Only the m side quads between the two end rings are added. Quad k joins points k and k+1 at
    // both ends, wrapping to 0 after m-1.
    for (int k = 0; k < m; ++k)
        AddFace(kGlQuads, {k, m + k, m + (k + 1) % m, (k + 1) % m}, colour);
}

void cOggetto3d::BuildFloor(int floor, int lv) {
    const SolRec* sol = solTables[static_cast<size_t>(lv)].at(floor);
    if (!sol) return;
    // The count is clamped to the outline's storage, and fewer than 3 points give no floor.
    const int n = Clamp(sol->outlineCount, 0, static_cast<int>(sol->outline.size()));
    if (n < 3) return;
    const ImpRec* imp = impTable.at(sol->impType);
    const int32_t joist = imp ? imp->joistHeight : 0;
    const Rgb3 colour = Pick(floorJoistColors, imp ? imp->joistType : 0);
    const IntPoint* p = sol->outline.data();
    // Vertices 0..n-1 are the top ring, 2 below the slope plane. Vertices n..2n-1 repeat the ring
    // a further joist height down.
    for (int k = 0; k < n; ++k)
        vertices.push_back(At(p[k], Sat(PlaneAt(sol->slope, p[k]), -2)));
    for (int k = 0; k < n; ++k)
        vertices.push_back(At(p[k], Sat(PlaneAt(sol->slope, p[k]), -2, -int64_t{joist})));

    // The triangulation wants a counter-clockwise ring: a clockwise outline is read backwards.
    IntPoint centroid;
    std::array<int32_t, 32> map{};
    const bool clockwise = PolygonAreaCentroid(p, n, centroid) < 0;
    for (int k = 0; k < n; ++k)
        map[static_cast<size_t>(k)] = clockwise ? n - 1 - k : k;
    std::array<int32_t, 96> tri{};
    // count is the number of vertex references, three per triangle. For a square, n = 4, it is 6.
    const int32_t count = TriangulatePolygon(n, map.data(), p, tri);
    cFaccia3d& top = faces.emplace_back();
    top.kind = kGlTriangles;
    top.refs.assign(tri.begin(), tri.begin() + count);
    top.normal = SlopePlaneNormal(sol->slope);
    top.colour = colour;
    cFaccia3d& bottom = faces.emplace_back();
    bottom.kind = kGlTriangles;
    // The bottom reuses the top's triangles shifted by n, with the same winding, so its normal is
    // set as the top's reversed.
    for (int32_t i = 0; i < count; ++i)
        bottom.refs.push_back(tri[static_cast<size_t>(i)] + n);
    bottom.normal = NegateVector3(faces[0].normal);
    bottom.colour = colour;
    // Side k joins point k to the one before it. For a square, k = 0 gives {3, 7, 4, 0}.
    for (int k = 0; k < n; ++k) {
        const int prev = k == 0 ? n - 1 : k - 1;
        AddFace(kGlPolygon, {prev, n + prev, n + k, k}, colour);
    }
    objectClass = ocFloor;
}

void cOggetto3d::AddPrismFaces(int m, Vector3 topNormal, Vector3 bottomNormal, Rgb3 colour) {
    // Expects the caller to have laid out the top ring as vertices 0..m-1 and the bottom ring as
    // m..2m-1.
    cFaccia3d& top = faces.emplace_back();
    top.kind = GlKindOfRing(m);
    top.colour = colour;
    top.normal = topNormal;
    cFaccia3d bottom = top;
    bottom.normal = bottomNormal;
    for (int k = 0; k < m; ++k) {
        top.refs.push_back(k);
        bottom.refs.push_back(m + k);
    }
    faces.push_back(std::move(bottom));
    // Side quads take the reverse of the computed normal.
    for (int k = 0; k < m; ++k)
        AddFace(kGlQuads, {k, (k + 1) % m, m + (k + 1) % m, m + k}, colour).normal =
            NegateVector3(FaceNormal(vertices[static_cast<size_t>(k)],
                                     vertices[static_cast<size_t>((k + 1) % m)],
                                     vertices[static_cast<size_t>(m + (k + 1) % m)]));
}

void cOggetto3d::BuildNodeJoint(int node, int lv) {
    const NodRec* nod = nodTable.at(node);
    if (!nod) return;
    // Beams take no part in a joint, and fewer than three other panels give none.
    std::vector<const PanRec*> pans = NodPans(*nod, lv);
    std::erase_if(pans, [](const PanRec* p) { return p->kind == pkBeam; });
    if (pans.size() < 3) return;
    int foundations = 0;
    std::vector<RingPoint> ring;
    for (const PanRec* p : pans) {
        SlopePlane B = PlaneOf(p->bottomPlane), Tp = PlaneOf(p->topPlane);
        // A foundation's bottom plane moves to the level top plus raise less height, and its top
        // plane rises by the raise. Any other panel's bottom is set, not added, to the level base
        // plus its mid-height bottom.
        if (p->kind == pkFoundation) {
            const FndRec* fnd = fndTable.at(p->type);
            const int32_t rv = fnd ? fnd->raise : 0, hf = fnd ? fnd->height : 0;
            B.z0 += LevelTop(lv) + (rv - hf);
            Tp.z0 += rv;
            ++foundations;
        } else {
            int32_t mb = 0;
            PanMidHeightLine(p, &mb, nullptr);
            B.z0 = LevelBase(lv) + mb;
        }
        // Each panel adds two ring points, its start corners 0 and 3 or its end corners 2 and 1,
        // topped and bottomed by its planes.
        for (IntPoint q : RingCorners(*p, node, 0, 3, 2, 1))
            ring.push_back({q, PlaneAt(Tp, q), PlaneAt(B, q)});
    }
    ring = MergeRing(std::move(ring));
    const int m = static_cast<int>(ring.size());
    if (m < 3) return;
    for (const RingPoint& r : ring)
        vertices.push_back(At(r.p, r.top));
    for (const RingPoint& r : ring)
        vertices.push_back(At(r.p, r.bottom));
    Rgb3 colour = MurRgb(nod->murShown[static_cast<size_t>(lv)]);
    // Two or more foundations meeting at the node darken the joint.
    if (foundations > 1) colour = Darken(colour);
    // On level 0 the top faces straight up; above it the normal comes from the first three
    // top-ring vertices. With two or more foundations the bottom takes the same normal as the top
    // instead of its reverse.
    const Vector3 up = lv == 0 ? Vector3{0, 0, 1} : FaceNormal(vertices[0], vertices[1], vertices[2]);
    AddPrismFaces(m, up, foundations < 2 ? NegateVector3(up) : up, colour);
}

bool cOggetto3d::BuildLeanPad(int node, int lv) {
    const NodRec* nod = nodTable.at(node);
    if (!nod) return false;
    std::vector<const PanRec*> pans = NodPans(*nod, lv);
    // Only foundation panels count, and three are needed.
    std::erase_if(pans, [](const PanRec* p) { return p->kind != pkFoundation; });
    if (pans.size() < 3) return false;
    std::vector<RingPoint> ring;
    int32_t refTop = 0, refBottom = 0;
    for (size_t i = 0; i < pans.size(); ++i) {
        const FndRec* fnd = fndTable.at(pans[i]->type);
        const int32_t rv = fnd ? fnd->raise : 0, hf = fnd ? fnd->height : 0;
        const int32_t hm = fnd ? fnd->leanHeight : 0;
        // Each pad spans from the level top plus raise less height down by the lean height. A zero
        // lean height on any panel cancels the whole pad.
        int32_t top = Sat(LevelTop(lv), rv, -int64_t{hf}), bottom = Sat(top, -int64_t{hm});
        if (top == bottom) return false;
        if (i == 0) {
            refTop = top;
            refBottom = bottom;
        }
        // No panel's pad rises above the first panel's top or bottom.
        top = std::min(top, refTop);
        bottom = std::min(bottom, refBottom);
        for (IntPoint q : RingCorners(*pans[i], node, 8, 11, 10, 9))
            ring.push_back({q, top, bottom});
    }
    ring = MergeRing(std::move(ring));
    const int m = static_cast<int>(ring.size());
    if (m < 3) return false;
    for (const RingPoint& r : ring)
        vertices.push_back(At(r.p, r.top));
    for (const RingPoint& r : ring)
        vertices.push_back(At(r.p, r.bottom));
    // The top is given a downward normal and the bottom an upward one.
    AddPrismFaces(m, {0, 0, -1}, {0, 0, 1}, floorJoistColors[0]);
    return true;
}

// --- walls with openings ---

void cOggetto3d::BuildWall(const PanRec& pan, int lv, int side) {
    const AlignRec* al = alignTable.at(pan.align);
    if (!al) return;
    const double dx = al->dirCos, dy = al->dirSin;
    // side 0 builds the left facing leaf, 1 the core and 2 the right leaf. tau is that leaf's
    // thickness, and lines picks the corner indices of its front and back lines.
    const int tau = side == 0 ? pan.layerLeft : side == 2 ? pan.layerRight : pan.coreThick;
    const std::vector<int> order = OpeningsByAbscissa(pan);
    const int n = static_cast<int>(order.size());
    // Front vertices are 0..H-1 and back vertices H..2H-1. 0 and 1 are the start top and bottom
    // and 2 and 3 the end bottom and top; opening j takes 22 from t = 4 + 22 j. With n = 2, H is
    // 48, opening 1 uses 26..47 and its back copy 74..95.
    const int H = 4 + 22 * n;
    const Rgb3 colour = RgbOf(side == 1 ? PanColor(&pan) : PanRipColor(&pan));

    int32_t mb = 0, mt = 0;
    PanMidHeightLine(&pan, &mb, &mt);
    const int32_t base = LevelBase(lv);
    const int32_t zBot = Sat(base, mb);
    const int32_t wallTop = Sat(LevelTop(lv), mt);
    const SlopePlane& top = PlaneOf(pan.topPlane);

    const auto& c = pan.corners;
    const std::array<std::array<int, 4>, 3> lines{{{3, 2, 7, 6}, {0, 1, 3, 2}, {4, 5, 0, 1}}};
    const auto& L = lines[static_cast<size_t>(side)];
    IntPoint fs = c[static_cast<size_t>(L[0])], fe = c[static_cast<size_t>(L[1])];
    IntPoint bs = c[static_cast<size_t>(L[2])], be = c[static_cast<size_t>(L[3])];

    // The object's vertex list is replaced whole, so anything already in it is discarded.
    vertices.assign(static_cast<size_t>(2 * H), IntPoint3{});
    auto V = [&](int i) -> IntPoint3& { return vertices[static_cast<size_t>(i)]; };
    V(0) = At(fs, Sat(PlaneAt(top, fs), 2));
    V(1) = At(fs, Sat(zBot, 2));
    V(2) = At(fe, Sat(zBot, 2));
    V(3) = At(fe, Sat(PlaneAt(top, fe), 2));
    V(H) = At(bs, Sat(PlaneAt(top, bs), 2));
    V(H + 1) = At(bs, Sat(zBot, 2));
    V(H + 2) = At(be, Sat(zBot, 2));
    V(H + 3) = At(be, Sat(PlaneAt(top, be), 2));

    IntPoint P{};
    if (side == 1) PanAxisEnds(&pan, &P);
    else if (side == 0) PanFace2Ends(&pan, &P);
    else PanFace1Ends(&pan, &P);
    // O is the axis start moved half the thickness across the wall. The shift below moves a point
    // the full thickness, by tau times (-dy, dx), onto the back face.
    const IntPoint O{T(P.x + dy * tau / 2), T(P.y - dx * tau / 2)};
    const int32_t shiftX = -T(dy * tau), shiftY = -T(-dx * tau);

    std::vector<bool> sill(static_cast<size_t>(n)), above(static_cast<size_t>(n));
    for (int j = 0; j < n; ++j) {
        const AprEntry& e = pan.aprs[static_cast<size_t>(order[static_cast<size_t>(j)])];
        // OpeningsByAbscissa kept only openings with an existing type, so this dereference has a
        // record.
        const AprRec& a = *aprTable.at(e.aprType);
        // t and t+1 are the bottom left and right at zBot, and t+2 and t+3 the right and left at
        // sill + 1. With O at the origin, direction (1, 0), centre 1500 and width 800, left is
        // 1100 and right 1900.
        const int t = 4 + 22 * j;
        const int32_t left = Sat(e.centre, -(a.width / 2)), right = Sat(e.centre, a.width / 2);
        V(t) = {T(O.x + dx * left), T(O.y + dy * left), zBot};
        V(t + 1) = {T(O.x + dx * right), T(O.y + dy * right), zBot};
        V(t + 2) = {V(t + 1).x, V(t + 1).y, Sat(base, e.sill, 1)};
        V(t + 3) = {V(t).x, V(t).y, Sat(base, e.sill, 1)};
        IntPoint3 M{Sat((int64_t{V(t + 2).x} + V(t + 3).x) / 2),
                    Sat((int64_t{V(t + 2).y} + V(t + 3).y) / 2),
                    Sat(base, e.sill, 1, a.height, a.lintelThickness, 2)};
        // t+4..t+12 are the nine lintel-outline points, 2 above sill + height + lintel thickness.
        // t+13..t+21 are the same plan points lifted to the top plane + 2.
        BuildLintelOutline(&V(t + 4), M, {dx, dy}, a.width, a.lintelRise);
        for (int k = 0; k < 9; ++k) {
            const IntPoint3 q = V(t + 4 + k);
            V(t + 13 + k) = {q.x, q.y, Sat(PlaneAt(top, {q.x, q.y}), 2)};
        }
        // The back face of the opening: the front moved across the thickness.
        for (int k = 0; k < 22; ++k) {
            IntPoint3 q = V(t + k);
            q.x = Sat(q.x, shiftX);
            q.y = Sat(q.y, shiftY);
            if (k >= 13) q.z = Sat(PlaneAt(top, {q.x, q.y}), 2);
            V(H + t + k) = q;
        }
        // An opening with a zero sill gets no sill faces. above holds only when wall remains above
        // the lintel, below the wall top.
        sill[static_cast<size_t>(j)] = e.sill != 0;
        above[static_cast<size_t>(j)] =
            int64_t{base} + e.sill + a.height + a.lintelThickness < wallTop;
    }

    // front is read four at a time. {0, 1} with the first opening's {t, t+13} is the pier before
    // it, and {t+21, t+1} with the next pair closes the pier after it. With no openings this gives
    // the single quad {0, 1, 2, 3}.
    std::vector<int32_t> front{0, 1};
    for (int j = 0; j < n; ++j) {
        const int t = 4 + 22 * j;
        front.insert(front.end(), {t, t + 13});
        if (sill[static_cast<size_t>(j)]) front.insert(front.end(), {t, t + 1, t + 2, t + 3});
        if (above[static_cast<size_t>(j)])
            for (int k = 0; k < 8; ++k)
                front.insert(front.end(), {t + 4 + k, t + 5 + k, t + 14 + k, t + 13 + k});
        front.insert(front.end(), {t + 21, t + 1});
    }
    // The last pier ends at the wall end, vertices 2 and 3.
    front.insert(front.end(), {2, 3});
    cFaccia3d& ff = faces.emplace_back();
    ff.kind = kGlQuads;
    ff.refs = front;
    ff.colour = colour;
    ff.normal = NormalOf(ff);
    const Vector3 frontNormal = ff.normal;
    cFaccia3d& bf = faces.emplace_back();
    bf.kind = kGlQuads;
    for (int32_t i : front)
        bf.refs.push_back(i + H);
    bf.colour = colour;
    // The back face reuses the front's quads moved by H, so its normal is set as the front's
    // reversed. The front normal is copied before the back face is added.
    bf.normal = NegateVector3(frontNormal);

    auto quad = [&](std::initializer_list<int32_t> r) { return AddFace(kGlQuads, r, colour).normal; };
    auto under = [&](std::initializer_list<int32_t> r) {
        cFaccia3d& f = AddFace(kGlQuads, r, colour);
        f.normal = NegateVector3(f.normal);
    };
    // Start end, top and end faces. With openings the top stops at 17, the first opening's t+13,
    // and each later top strip runs from t+21 to the next opening's t+13 (t+35).
    quad({H + 1, 1, 0, H});
    if (n > 0) quad({0, 17, H + 17, H});
    else quad({0, 3, H + 3, H});
    quad({3, 2, H + 2, H + 3});
    // The underside runs to the first opening's bottom left, then between openings from t+1 to the
    // next t (t+22).
    if (n > 0) under({1, 4, H + 4, H + 1});
    else under({1, 2, H + 2, H + 1});
    for (int j = 0; j < n; ++j) {
        const int t = 4 + 22 * j;
        const bool s = sill[static_cast<size_t>(j)];
        const bool last = j == n - 1;
        // The left jamb starts at the sill point when there is a sill, else at the bottom. It ends
        // at the lintel start t+4, and the right jamb is given the opposite normal.
        Vector3 leftNormal = s ? quad({t + 3, H + t + 3, H + t + 4, t + 4})
                               : quad({t, H + t, H + t + 4, t + 4});
        if (s) AddFace(kGlQuads, {H + t + 2, t + 2, t + 12, H + t + 12}, colour);
        else AddFace(kGlQuads, {H + t + 1, t + 1, t + 12, H + t + 12}, colour);
        faces.back().normal = NegateVector3(leftNormal);
        if (s) {
            quad({t + 3, t + 2, H + t + 2, H + t + 3});
            under({t, t + 1, H + t + 1, H + t});
        }
        // The strip over the opening at the top plane is drawn only when wall remains above it.
        if (above[static_cast<size_t>(j)]) quad({t + 13, t + 21, H + t + 21, H + t + 13});
        if (last) {
            quad({t + 21, 3, H + 3, H + t + 21});
            under({t + 1, 2, H + 2, H + t + 1});
        } else {
            quad({t + 21, t + 35, H + t + 35, H + t + 21});
            under({t + 1, t + 22, H + t + 22, H + t + 1});
        }
    }
}

void cOggetto3d::BuildLintel(const AprRec& type, const cOggetto3d& wall, int j) {
    // H is half the wall's vertex count, matching BuildWall's layout. A position whose block does
    // not fit, or a wall without its front and back faces, gives nothing.
    const int H = wall.VertexCount() / 2;
    const int t = 4 + 22 * j;
    if (j < 0 || t + 13 > H || wall.faces.size() < 2) return;
    const int32_t e = type.lintelThickness;
    auto w = [&](int i) { return wall.vertices[static_cast<size_t>(i)]; };
    // 0..8 are the front lintel outline lowered by the lintel thickness and 9..17 the outline as
    // the wall has it. 18..35 are the same for the back, so a thickness of 150 puts 0..8 150 mm
    // lower.
    vertices.resize(36);
    for (int k = 0; k < 9; ++k) {
        const size_t s = static_cast<size_t>(k);
        vertices[s] = vertices[9 + s] = w(t + 4 + k);
        vertices[s].z = Sat(vertices[s].z, -int64_t{e});
        vertices[18 + s] = vertices[27 + s] = w(H + t + 4 + k);
        vertices[18 + s].z = Sat(vertices[18 + s].z, -int64_t{e});
    }
    // Without a lintel material and a thickness the lintel takes the wall's front colour.
    const Rgb3 colour = type.lintelMaterial != 0 && e != 0
                            ? Pick(lintelMaterialColors3d, type.lintelMaterial)
                            : wall.faces[0].colour;
    // Strip 0 is the front and strip 1 the back, each taking the normal of the matching wall face.
    for (int strip = 0; strip < 2; ++strip) {
        cFaccia3d& f = faces.emplace_back();
        f.kind = kGlQuadStrip;
        f.colour = colour;
        f.normal = wall.faces[static_cast<size_t>(strip)].normal;
        const int32_t b = 18 * strip;
        for (int k = 0; k < 9; ++k)
            f.refs.insert(f.refs.end(), {b + 9 + k, b + k});
    }
    // The underside: eight quads joining the lowered front and back points.
    for (int k = 0; k < 8; ++k)
        AddFace(kGlQuads, {k, 18 + k, 19 + k, k + 1}, colour);
}

// --- the model ---

cModello3d::cModello3d() {
    // Slots counted: one per node, plus for each level three per panel, one per floor, one per
    // node and one per opening. Two levels with 10 nodes reserve 30 node slots, while a joint and
    // a pad at every node on both levels would take 40, which NextObject adds as needed.
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    const int nodes = std::max<int>(nodTable.count(), 0);
    int64_t capacity = nodes;
    for (int lv = 0; lv < levels; ++lv) {
        const auto& pans = panTables[static_cast<size_t>(lv)];
        capacity += 3 * int64_t{pans.count()} + solTables[static_cast<size_t>(lv)].count() + nodes;
        for (int k = 0; k < pans.count(); ++k)
            if (const PanRec* p = pans.at(k)) capacity += Clamp(p->openingCount, 0, kMaxPanAprs);
    }
    m_capacity = static_cast<int32_t>(capacity);
    objects.resize(static_cast<size_t>(m_capacity));
}

cOggetto3d& cModello3d::NextObject(int lv) {
    // Pads of foundation strips on more than one level may ask for more than the capacity.
    if (m_used >= objects.size()) objects.emplace_back();
    // The slot's vertices and faces are left as they are; the level and class are reset on each
    // call.
    cOggetto3d& o = objects[m_used++];
    o.level = lv;
    o.objectClass = ocSolid;
    return o;
}

double cModello3d::ComputeExtents() {
    // Levels stack from 0 here, level 0's height included. Only levels that have panels, and only
    // the first four corners of each panel, widen the box.
    int64_t h = 0;
    bool any = false;
    int64_t x0 = 0, x1 = 0, y0 = 0, y1 = 0, z0 = 0, z1 = 0;
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    for (int lv = 0; lv < levels; ++lv) {
        const int64_t bottom = h, top = h + livTable[static_cast<size_t>(lv)].height;
        h = top;
        const auto& pans = panTables[static_cast<size_t>(lv)];
        for (int k = 0; k < pans.count(); ++k) {
            const PanRec* pan = pans.at(k);
            for (size_t i = 0; pan && i < 4; ++i) {
                const IntPoint p = pan->corners[i];
                if (!any) {
                    x0 = x1 = p.x;
                    y0 = y1 = p.y;
                    z0 = bottom;
                    z1 = top;
                    any = true;
                }
                x0 = std::min<int64_t>(x0, p.x);
                x1 = std::max<int64_t>(x1, p.x);
                y0 = std::min<int64_t>(y0, p.y);
                y1 = std::max<int64_t>(y1, p.y);
                z0 = std::min(z0, bottom);
                z1 = std::max(z1, top);
            }
        }
    }
    // With no panels the box is 10 m wide about the origin.
    if (!any) {
        x0 = y0 = z0 = -5000;
        x1 = y1 = z1 = 5000;
    }
    xmin = T(double(x0));
    xmax = T(double(x1));
    ymin = T(double(y0));
    ymax = T(double(y1));
    zmin = T(double(z0));
    zmax = T(double(z1));
    // The centre uses integer halves. A box of 0..10000 by 0..6000 by 0..3000 has centre (5000,
    // 3000, 1500) and diagonal size about 12042.
    centre = {static_cast<double>((x0 + x1) / 2), static_cast<double>((y0 + y1) / 2),
              static_cast<double>((z0 + z1) / 2)};
    const double ddx = double(x1 - x0), ddy = double(y1 - y0), ddz = double(z1 - z0);
    size = std::sqrt(ddx * ddx + ddy * ddy + ddz * ddz);
    // A single point or a flat box still needs room to be looked at.
    if (!(size > 0)) size = 1000;
    return size;
}

double cModello3d::ViewRadius() const {
    double r2 = 0;
    // Every slot is scanned, empty ones included, for the vertex farthest from the centre. With no
    // vertices at all the radius is half the diagonal.
    for (const cOggetto3d& o : objects)
        for (const IntPoint3& v : o.vertices) {
            const double dx = v.x - centre[0], dy = v.y - centre[1], dz = v.z - centre[2];
            r2 = std::max(r2, dx * dx + dy * dy + dz * dz);
        }
    return r2 > 0 ? std::sqrt(r2) : 0.5 * size;
}

void cModello3d::Build(const std::function<void(int level)>& levelDone) {
    // The extents come first, since the centre and size they set are read later by ViewRadius and
    // the animation.
    size = ComputeExtents();
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    for (int lv = 0; lv < levels; ++lv) {
        const auto& pans = panTables[static_cast<size_t>(lv)];
        for (int k = 0; k < pans.count(); ++k) {
            if (!pans.at(k)) continue;
            const PanRec& p = pans[k];
            // last is set for a foundation, for the core leaf of a wall and for a beam; lintels
            // follow only walls.
            cOggetto3d* last = nullptr;
            switch (p.kind) {
            case pkFoundation:
                (last = &NextObject(lv))->BuildFoundation(p, lv);
                break;
            case pkWall: {
                const int kind = RipKind(p);
                if (kind == 1 || kind == 2) {
                    if (p.layerLeft > 0) NextObject(lv).BuildWall(p, lv, 0);
                    if (p.layerRight > 0) NextObject(lv).BuildWall(p, lv, 2);
                }
                (last = &NextObject(lv))->BuildWall(p, lv, 1);
                break;
            }
            case pkBeam:
                (last = &NextObject(lv))->BuildBeam(p);
                break;
            default: break;
            }
            if (!last || p.kind != pkWall) continue;
            // The core leaf was the last slot taken. The wall is read back by slot index while
            // more slots are taken for its lintels.
            const size_t wallSlot = m_used - 1;
            const std::vector<int> order = OpeningsByAbscissa(p);
            const int count = Clamp(p.openingCount, 0, kMaxPanAprs);
            for (int i = 0; i < count; ++i) {
                const AprRec* a = aprTable.at(p.aprs[static_cast<size_t>(i)].aprType);
                if (!a || !HasLintel(*a)) continue;
                // Openings with a missing type were skipped just above, so the opening is always
                // found among the sorted positions.
                const auto pos = std::find(order.begin(), order.end(), i) - order.begin();
                cOggetto3d& lintel = NextObject(lv);
                lintel.BuildLintel(*a, objects[wallSlot], static_cast<int>(pos));
            }
        }
        const auto& sols = solTables[static_cast<size_t>(lv)];
        for (int k = 0; k < sols.count(); ++k)
            NextObject(lv).BuildFloor(k, lv);
        for (int node = 0; node < nodTable.count(); ++node) {
            NextObject(lv).BuildNodeJoint(node, lv);
            cOggetto3d& pad = NextObject(lv);
            // A joint slot is kept even when it stays empty; only a pad that was not built is
            // returned.
            if (!pad.BuildLeanPad(node, lv)) {
                // The slot goes back for the next object.
                pad = cOggetto3d{};
                --m_used;
            }
        }
        // Called once per level, after its floors, joints and pads.
        if (levelDone) levelDone(lv);
    }
}

// --- animation ---

namespace {

std::array<double, 3> ShapeAt(StoreyShape shape, int k) {
    // Storeys count from 1 into the shape, which holds entry k - 1. Level 0 and levels past the
    // shape do not move.
    if (k < 1 || static_cast<size_t>(k) > shape.size()) return {0, 0, 0};
    return shape[static_cast<size_t>(k - 1)];
}

} // namespace

double AnimationAmplitude(StoreyShape shape, const cModello3d& m, double xG, double yG) {
    // Starts at 1e9, so with one level or none no bound applies.
    double A = 1e9;
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    // The two opposite plan corners of the model box, in tenths of their mm values, with integer
    // division first.
    const std::array<std::array<double, 2>, 2> corners{
        {{double(m.xmin / 10), double(m.ymin / 10)}, {double(m.xmax / 10), double(m.ymax / 10)}}};
    for (int k = 1; k < levels; ++k) {
        const auto s = ShapeAt(shape, k), sb = ShapeAt(shape, k - 1);
        const double E = LevelTop(k) / 10, Hk = livTable[static_cast<size_t>(k)].height / 10;
        for (const auto& c : corners) {
            // A corner moves by the storey's translation plus its rotation about (xG, yG).
            const double ux = s[0] + (c[1] - yG) * s[2], uy = s[1] - (c[0] - xG) * s[2];
            const double bx = sb[0] + (c[1] - yG) * sb[2], by = sb[1] - (c[0] - xG) * sb[2];
            const double M = std::max({std::abs(ux), std::abs(uy), 1e-6});
            const double D = std::max({std::abs(ux - bx), std::abs(uy - by), 1e-6});
            // The amplitude is capped by two limits: the largest corner shift may reach a fifth of
            // the level's elevation, and the shift between a storey and the one below a third of
            // its height. With E = 300 and M = 0.02 the first limit is 3000; with Hk = 300 and D =
            // 0.01 the second is 10000, so A is 3000. The 1e-6 floors keep the divisions finite.
            A = std::min({A, E / (5 * M), Hk / (3 * D)});
        }
    }
    return A;
}

Vector2 DeformOffset(StoreyShape shape, double a, const IntPoint3& v, double xG, double yG) {
    const int levels = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    // Points at or below 0, and models of fewer than two levels, stay in place.
    if (v.z <= 0 || levels < 2) return {0, 0};
    // Vertices above every level top use the last pair of levels, where t exceeds 1 and carries
    // the shape on.
    int lo = levels - 2;
    for (int i = 0; i + 1 < levels; ++i)
        if (LevelTop(i) <= v.z && v.z <= LevelTop(i + 1)) {
            lo = i;
            break;
        }
    const double ev = LevelTop(lo), ew = LevelTop(lo + 1);
    // With level tops 0, 3000 and 6000, a vertex at 4500 takes lo = 1 and t = 0.5, halfway between
    // storey 1's and storey 2's shapes.
    const double t = ew != ev ? (v.z - ev) / (ew - ev) : 0.0;
    const auto sv = ShapeAt(shape, lo), sw = ShapeAt(shape, lo + 1);
    std::array<double, 3> d{};
    for (size_t i = 0; i < 3; ++i)
        d[i] = a * sv[i] + t * (a * sw[i] - a * sv[i]);
    // The plan offset of translation plus rotation about (xG, yG), worked in tenths of the vertex
    // coordinates and scaled back by 10.
    return {((v.y * 0.1 - yG) * d[2] + d[0]) * 10, (d[1] - d[2] * (v.x * 0.1 - xG)) * 10};
}

double FrameAmplitude(int animationMode, double a, int frame) {
    // Mode 1 swings as a cosine: frame 0 gives a, 4 gives 0 and 8 gives -a. Any other mode grows
    // linearly from 0 at frame 0 to a at frame 8.
    if (animationMode == 1) return a * std::cos(frame * std::numbers::pi / 8);
    return a * frame / 8;
}

void AdvanceAnimFrame(int& frame, int& step) {
    // Bounces between 0 and 8: step turns to +1 at 0 and to -1 at 8, so frame 8 goes to 7 and a
    // full cycle is 16 steps.
    if (frame <= 0) step = 1;
    if (frame >= 8) step = -1;
    frame += step;
}

double FittingDistance(double radius, double aspect) {
    // With radius 1000 and aspect 1 the distance is -1.05 × 1000 / sin 12.5°, about -4851. With
    // aspect 0.5 the narrower angle across, about 6.3°, gives about -9530.
    constexpr double kHalfFov = 12.5 * std::numbers::pi / 180;
    constexpr double kMargin = 1.05;
    // A missing, infinite or non-positive radius is taken as 500 and such an aspect as 1.
    if (!(radius > 0) || !std::isfinite(radius)) radius = 500;
    if (!(aspect > 0) || !std::isfinite(aspect)) aspect = 1;
    // A narrow view sees less across than up and down.
    const double across = std::atan(aspect * std::tan(kHalfFov));
    const double half = std::min(kHalfFov, across);
    // At this distance the sphere touches the cone of sight.
    return -kMargin * radius / std::sin(half);
}

double FlyDistance(double distance, double dy) {
    constexpr double kMinFactor = 0.5, kMaxFactor = 2.0, kClosest = 1.0;
    const double factor = std::clamp(1 + 0.01 * dy, kMinFactor, kMaxFactor);
    // Each unit of dy changes the distance by 1 %, between half and double per call, and the eye
    // never comes nearer than -1. From -4000, dy 20 gives -4800 and dy -80 gives -2000; from -1.5,
    // dy -50 gives -1.
    return std::min(distance * factor, -kClosest);
}

bool CurrentAnimationShape(int animationMode, AnimationShape& out) {
    constexpr int kCaptionMode = 10500, kCaptionPushover = 10501, kLinear = 10502;
    constexpr int kConstant = 10503;
    // No analysis, or modelState[6] unset, gives no shape, as does any mode other than 1 or 2.
    if (!analisi || !modelState[6]) return false;
    const ModeRec* rec = nullptr;
    if (animationMode == 1) {
        // The mode index must lie within both the reported mode count and the stored modes. The
        // caption numbers modes from 1.
        if (currentMode < 0 || currentMode >= analisi->ModeCount() ||
            static_cast<size_t>(currentMode) >= analisi->modes.size())
            return false;
        rec = &analisi->modes[static_cast<size_t>(currentMode)];
        out.caption = LoadStr(kCaptionMode) + std::to_string(currentMode + 1);
    } else if (animationMode == 2) {
        const PushoverBlock* block = CurrentPushoverBlock();
        if (!block) return false;
        const int state = PushoverCaseLimitState();
        const int slot = ShapeRecordOfLimitState(state);
        // The record slot of the case's limit state must lie within the pushover shapes. The state
        // name is clamped into the four-name table.
        if (slot < 0 || slot >= kPushoverStates) return false;
        rec = &block->shapes[static_cast<size_t>(slot)];
        static const char* const kNames[] = {"slo", "sld", "slv", "slc"};
        const std::string name =
            Dm1996InForce() ? "slu" : kNames[std::clamp(state, 0, 3)];
        out.caption = FillText(LoadStr(kCaptionPushover),
                               {name, std::to_string(block->angleDegrees),
                                LoadStr(PushoverCaseDistribution() == 1 ? kConstant : kLinear)});
    }
    if (!rec) return false;
    // The number of storeys is one less than the number of levels, kept within 0..12, and that
    // many leading entries of the record's shape are copied.
    const auto storeys = static_cast<ptrdiff_t>(std::clamp<int>(modelCounts.livCount - 1, 0, 12));
    out.storeys.assign(rec->shape.begin(), rec->shape.begin() + storeys);
    // The rotation centre for the offsets is taken from the analysis.
    out.xG = analisi->meanCentreX;
    out.yG = analisi->meanCentreY;
    return true;
}
