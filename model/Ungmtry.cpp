/*
 * Integer-coordinate 2D geometry helpers: saturating double-to-int32 conversion, small vector and
 * slope-plane math, line and segment intersection, angles, polygon area and centroid,
 * point-in-polygon tests, an ear-clipping triangulator, and a uniform grid (PointCells) for box
 * queries over a fixed point set. Orientation signs come from 128-bit exact cross products, while
 * constructed points go back to int32 through TruncToInt32, which saturates and maps NaN to 0.
 * PointInPolygon triangulates with TriangulatePolygon and then tests each triangle with
 * PointInTriangle. The triangulator keeps its ring in file-level arrays, so overlapping calls
 * interfere.
 */
#include "model/Ungmtry.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/Ueedf.h"

namespace {

// Coordinate differences need 33 bits and their products 66, so exact cross products are
// formed in 128 bits.
__int128 ExactCross(int64_t ax, int64_t ay, int64_t bx, int64_t by) {
    return static_cast<__int128>(ax) * by - static_cast<__int128>(ay) * bx;
}

// Sums in 64 bits so the addition cannot overflow; the division truncates toward zero, e.g. (3,4)
// gives 3 and (-3,-4) gives -3.
int32_t HalfSum(int32_t a, int32_t b) {
    return static_cast<int32_t>((static_cast<int64_t>(a) + b) / 2);
}

IntPoint Midpoint(IntPoint a, IntPoint b) { return {HalfSum(a.x, b.x), HalfSum(a.y, b.y)}; }

// Ties round away from zero (2.5 gives 3), unlike RoundToInt below.
int32_t RoundHalfAwayToInt(double x) { return TruncToInt32(std::round(x)); }

// Inclusive on all sides, and the corners may be given in either order.
bool InBox(IntPoint p, IntPoint a, IntPoint b) {
    return p.x >= std::min(a.x, b.x) && p.x <= std::max(a.x, b.x) && p.y >= std::min(a.y, b.y) &&
           p.y <= std::max(a.y, b.y);
}

} // namespace

// Buckets point indices by grid cell in a counting-sort layout: m_start[c] to m_start[c+1] is cell
// c's slice of m_points. Within a cell, indices keep their input order. Indices refer to the span
// given here, which is not kept.
PointCells::PointCells(std::span<const IntPoint> points) : m_count(points.size()) {
    if (points.empty()) return;
    int64_t x1 = points[0].x, y1 = points[0].y;
    m_x0 = x1;
    m_y0 = y1;
    for (const IntPoint& p : points) {
        m_x0 = std::min<int64_t>(m_x0, p.x);
        m_y0 = std::min<int64_t>(m_y0, p.y);
        x1 = std::max<int64_t>(x1, p.x);
        y1 = std::max<int64_t>(y1, p.y);
    }
    // About one point a cell, and never more cells than four times the points.
    const double area = static_cast<double>(x1 - m_x0 + 1) * static_cast<double>(y1 - m_y0 + 1);
    const double n = static_cast<double>(points.size());
    // Cell side is about sqrt(area per point): 100 points spread over 0..99 in x and y give area
    // 10000, size ceil(sqrt(100)) = 10, and a 10 by 10 grid.
    m_size = std::max<int64_t>(static_cast<int64_t>(std::ceil(std::sqrt(area / n))), 1);
    // Doubles the side until the cell count is at most 4n+16, which bounds memory for sparse,
    // widely spread points.
    for (;;) {
        m_columns = (x1 - m_x0) / m_size + 1;
        m_rows = (y1 - m_y0) / m_size + 1;
        if (static_cast<double>(m_columns) * static_cast<double>(m_rows) <= 4 * n + 16) break;
        m_size *= 2;
    }
    const auto cells = static_cast<size_t>(m_columns * m_rows);
    auto cellOf = [&](const IntPoint& p) {
        return static_cast<size_t>(((p.y - m_y0) / m_size) * m_columns + (p.x - m_x0) / m_size);
    };
    m_start.assign(cells + 1, 0);
    // Counts are stored one slot ahead so that the prefix sum below turns them into start offsets,
    // e.g. counts 2,0,1 become starts 0,2,2,3.
    for (const IntPoint& p : points)
        ++m_start[cellOf(p) + 1];
    for (size_t c = 0; c < cells; ++c)
        m_start[c + 1] += m_start[c];
    m_points.assign(points.size(), 0);
    // One write cursor per cell, starting at that cell's offset.
    std::vector<int32_t> next(m_start.begin(), m_start.end() - 1);
    for (size_t i = 0; i < points.size(); ++i)
        m_points[static_cast<size_t>(next[cellOf(points[i])]++)] = static_cast<int32_t>(i);
}

// Returns candidate indices from every cell the box touches, not only the points inside it, so
// callers must still test each point. Results are always ascending.
void PointCells::Within(double x0, double y0, double x1, double y1,
                        std::vector<int32_t>& out) const {
    out.clear();
    if (m_count == 0) return;
    // Clamping to -1..count keeps the cast in range for far or infinite coordinates; the max and
    // min below then trim to real cells.
    auto column = [&](double x) {
        const double c = std::floor((x - static_cast<double>(m_x0)) / static_cast<double>(m_size));
        return static_cast<int64_t>(std::clamp(c, -1.0, static_cast<double>(m_columns)));
    };
    auto row = [&](double y) {
        const double r = std::floor((y - static_cast<double>(m_y0)) / static_cast<double>(m_size));
        return static_cast<int64_t>(std::clamp(r, -1.0, static_cast<double>(m_rows)));
    };
    // A box that is not a box (a coordinate not a number) finds every point.
    if (!(x0 <= x1) || !(y0 <= y1)) {
        for (size_t i = 0; i < m_count; ++i)
            out.push_back(static_cast<int32_t>(i));
        return;
    }
    const int64_t c0 = std::max<int64_t>(column(x0), 0), c1 = std::min(column(x1), m_columns - 1);
    const int64_t r0 = std::max<int64_t>(row(y0), 0), r1 = std::min(row(y1), m_rows - 1);
    // The box lies wholly outside the grid.
    if (c0 > c1 || r0 > r1) return;
    // When the box spans at least as many cells as there are points, returning every index costs
    // no more than walking the cells.
    if (static_cast<double>(c1 - c0 + 1) * static_cast<double>(r1 - r0 + 1) >=
        static_cast<double>(m_count)) {
        for (size_t i = 0; i < m_count; ++i)
            out.push_back(static_cast<int32_t>(i));
        return;
    }
    for (int64_t r = r0; r <= r1; ++r) {
        const auto first = static_cast<size_t>(r * m_columns + c0);
        const auto last = static_cast<size_t>(r * m_columns + c1);
        // The cells c0..c1 of one row are contiguous in m_points, so one range from the first
        // cell's start to the last cell's end covers them.
        for (auto k = static_cast<size_t>(m_start[first]);
             k < static_cast<size_t>(m_start[last + 1]); ++k)
            out.push_back(m_points[k]);
    }
    // Rows are gathered in cell order, not index order, so sorting gives the same ascending order
    // as the all-points paths.
    std::sort(out.begin(), out.end());
}

// Truncates toward zero, saturates at the int32 limits, and returns 0 for NaN.
int32_t TruncToInt32(double x) {
    if (std::isnan(x)) return 0;
    if (x >= 2147483647.0) return std::numeric_limits<int32_t>::max();
    if (x <= -2147483648.0) return std::numeric_limits<int32_t>::min();
    return static_cast<int32_t>(x);
}

// Rounds to nearest with exact halves toward zero: 2.5 gives 2, 2.6 gives 3, -2.5 gives -2.
int32_t RoundToInt(double x) {
    double t = std::trunc(x);
    if (x - t > 0.5) return TruncToInt32(t + 1);
    if (x - t < -0.5) return TruncToInt32(t - 1);
    return TruncToInt32(t);
}

int32_t EvalLinearAt(const SlopePlane& plane, IntPoint p) {
    return RoundToInt(plane.z0 + plane.sx * p.x + plane.sy * p.y);
}

Vector2 SlopeSinCos(const SlopePlane& plane) {
    return {plane.sx / (plane.sx * plane.sx + 1), plane.sy / (plane.sy * plane.sy + 1)};
}

double SlopeCosFactor(const SlopePlane& plane) {
    double sx2 = plane.sx * plane.sx, sy2 = plane.sy * plane.sy;
    // Clamping at 0 keeps sqrt from seeing a negative value; sx = sy = 1 gives exactly 1 - 0.5 -
    // 0.5 = 0.
    return std::sqrt(std::max(0.0, 1 - sx2 / (sx2 + 1) - sy2 / (sy2 + 1)));
}

// Unit normal of z = z0 + sx*x + sy*y, always pointing toward positive z.
Vector3 SlopePlaneNormal(const SlopePlane& plane) {
    double l = std::sqrt(plane.sx * plane.sx + 1 + plane.sy * plane.sy);
    return {-plane.sx / l, -plane.sy / l, 1 / l};
}

void ClearVector2(Vector2& v) { v = Vector2{0, 0}; }
void ClearVector3(Vector3& v) { v = Vector3{0, 0, 0}; }
Vector3 SetVector3(double x, double y, double z) { return {x, y, z}; }
double Vector2Length(const Vector2& v) { return std::hypot(v.x, v.y); }
double Vector3Length(const Vector3& v) { return std::sqrt(v.x * v.x + v.y * v.y + v.z * v.z); }

void DivideVector2(Vector2& v, double s) {
    v.x /= s;
    v.y /= s;
}

Vector3 DivideVector3(const Vector3& v, double s) { return {v.x / s, v.y / s, v.z / s}; }
Vector3 NegateVector3(const Vector3& v) { return {-v.x, -v.y, -v.z}; }

Vector3 CrossVector3(const Vector3& a, const Vector3& b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// With s and c as sine and cosine of an angle, this turns the point by the negative angle, while
// RotateIntPoints turns by the positive one.
IntPoint RotateIntPoint(IntPoint p, double s, double c) {
    return {TruncToInt32(p.x * c + p.y * s), TruncToInt32(-p.x * s + p.y * c)};
}

void RotateIntPoints(IntPoint points[], int n, double s, double c) {
    for (int i = 0; i < n; ++i) {
        IntPoint p = points[i];
        points[i] = {TruncToInt32(c * p.x - s * p.y), TruncToInt32(s * p.x + c * p.y)};
    }
}

void TranslateIntPoints(IntPoint points[], int n, Vector2 offset) {
    for (int i = 0; i < n; ++i)
        points[i] = {TruncToInt32(points[i].x + offset.x), TruncToInt32(points[i].y + offset.y)};
}

// Extrapolates when x lies outside the segment; a vertical segment gives the mean of its two y
// values.
int32_t InterpolateYAtX(IntPoint p1, IntPoint p2, int32_t x) {
    if (p1.x == p2.x) return HalfSum(p1.y, p2.y);
    double dx = static_cast<double>(p2.x) - p1.x;
    double dy = static_cast<double>(p2.y) - p1.y;
    return TruncToInt32(p1.y + dy * (static_cast<double>(x) - p1.x) / dx);
}

// Returns the length; a zero-length segment returns 0 with direction (1,0), so callers test the
// length.
double SegmentUnitDirection(IntPoint a, IntPoint b, Vector2& dir) {
    double dx = static_cast<double>(b.x) - a.x;
    double dy = static_cast<double>(b.y) - a.y;
    double length = std::hypot(dx, dy);
    dir = length > 0 ? Vector2{dx / length, dy / length} : Vector2{1, 0};
    return length;
}

// Endpoints are set first and UpdateIntLine fills length and direction; after changing endpoints,
// call UpdateIntLine again.
IntLine MakeIntLine(IntPoint a, IntPoint b) {
    IntLine line{a, b, 0, 1, 0};
    UpdateIntLine(line);
    return line;
}

void UpdateIntLine(IntLine& line) {
    Vector2 dir;
    line.length = SegmentUnitDirection(line.start, line.end, dir);
    line.dx = dir.x;
    line.dy = dir.y;
}

// Cross product of (b-a) and (d-c), exact before the final conversion to double.
double Cross2(IntPoint a, IntPoint b, IntPoint c, IntPoint d) {
    return static_cast<double>(ExactCross(int64_t{b.x} - a.x, int64_t{b.y} - a.y,
                                          int64_t{d.x} - c.x, int64_t{d.y} - c.y));
}

// Signed area of triangle a, b, p: positive when p lies left of a to b (y up), zero when
// collinear.
double CrossTurn(IntPoint a, IntPoint b, IntPoint p) { return Cross2(a, b, b, p) * 0.5; }

// Solves p1 + t*d1 = p2 + s*d2 for t. With unit directions, den is the sine of the angle between
// them.
IntPoint IntersectLines(IntPoint p1, Vector2 d1, IntPoint p2, Vector2 d2) {
    double den = d1.x * d2.y - d1.y * d2.x;
    // Near-parallel lines (|den| at most 0.1) yield the midpoint of the two base points instead of
    // an intersection.
    if (std::fabs(den) <= 0.1) return Midpoint(p1, p2);
    double ex = static_cast<double>(p2.x) - p1.x, ey = static_cast<double>(p2.y) - p1.y;
    double t = (ex * d2.y - ey * d2.x) / den;
    return {TruncToInt32(p1.x + t * d1.x), TruncToInt32(p1.y + t * d1.y)};
}

IntPoint IntersectIntLines(const IntLine& l1, const IntLine& l2) {
    return IntersectLines(Midpoint(l1.start, l1.end), {l1.dx, l1.dy}, Midpoint(l2.start, l2.end),
                          {l2.dx, l2.dy});
}

// The directions arrive as d2 then d1. When they cross clearly, both points become the
// intersection; otherwise each point moves to the foot of the perpendicular from r onto its own
// line, and a zero direction leaves its point as is.
void IntersectOrProjectLines(IntPoint& p1, IntPoint& p2, Vector2 d2, Vector2 d1, IntPoint r) {
    if (std::fabs(d1.x * d2.y - d1.y * d2.x) > 0.2) {
        p1 = p2 = IntersectLines(p1, d1, p2, d2);
        return;
    }
    auto foot = [r](IntPoint& p, Vector2 d) {
        double dd = d.x * d.x + d.y * d.y;
        if (dd <= 0) return;
        double ex = static_cast<double>(r.x) - p.x, ey = static_cast<double>(r.y) - p.y;
        double t = (ex * d.x + ey * d.y) / dd;
        p = {TruncToInt32(p.x + std::trunc(t * d.x)), TruncToInt32(p.y + std::trunc(t * d.y))};
    };
    foot(p1, d1);
    foot(p2, d2);
}

bool IntersectSegments(IntPoint a, IntPoint b, IntPoint c, IntPoint d, IntPoint& out) {
    // Rejects early when the two bounding boxes do not overlap.
    if (std::max(std::min(a.x, b.x), std::min(c.x, d.x)) >
            std::min(std::max(a.x, b.x), std::max(c.x, d.x)) ||
        std::max(std::min(a.y, b.y), std::min(c.y, d.y)) >
            std::min(std::max(a.y, b.y), std::max(c.y, d.y)))
        return false;
    Vector2 u, v;
    double lu = SegmentUnitDirection(a, b, u), lv = SegmentUnitDirection(c, d, v);
    if (lu <= 0 || lv <= 0) return false;
    // Segments within about 0.001 radians of parallel, including collinear overlaps, report no
    // intersection.
    if (std::fabs(u.x * v.y - u.y * v.x) <= 0.001) return false;
    double cross = Cross2(a, b, c, d);
    // t is the position along a to b where the lines meet, from the ratio of cross products of
    // (c-a, d-c) and (b-a, d-c).
    double t = Cross2(a, c, c, d) / cross;
    IntPoint p{RoundHalfAwayToInt(a.x + t * (static_cast<double>(b.x) - a.x)),
               RoundHalfAwayToInt(a.y + t * (static_cast<double>(b.y) - a.y))};
    // out is written here even when the result is false.
    out = p;
    // The rounded point must lie in both boxes, which rejects line crossings beyond either
    // segment's ends.
    return InBox(p, a, b) && InBox(p, c, d);
}

// Angle of (dx, dy) in tenths of a degree, 0..3599, counterclockwise from +x. (1,1) takes the
// second branch: 900 - 450 = 450; (0,-1) gives 900 - 0 + 1800 = 2700.
int16_t AngleTenthsOfDegree(double dy, double dx) {
    if (dx == 0 && dy == 0) return 0;
    double a;
    if (std::fabs(dx) > std::fabs(dy))
        a = std::atan(dy / dx) * 1800 / std::numbers::pi + (dx <= 0 ? 1800 : 0);
    else
        a = 900 - std::atan(dx / dy) * 1800 / std::numbers::pi + (dy <= 0 ? 1800 : 0);
    int t = TruncToInt32(a);
    // Small negative angles wrap: dy = -0.1, dx = 1 gives about -57.3, truncated to -57, then
    // 3543.
    if (t < 0) t += 3600;
    return static_cast<int16_t>(t % 3600);
}

// Shoelace sums give a signed area, positive for counterclockwise vertices. The square
// (0,0),(2,0),(2,2),(0,2) gives area 4 and centroid (1,1).
double PolygonAreaCentroid(const IntPoint points[], int n, IntPoint& centroid) {
    long double sum = 0, sx = 0, sy = 0;
    for (int i = 0; i < n; ++i) {
        IntPoint p = points[i == 0 ? n - 1 : i - 1], q = points[i];
        // Products of two 32-bit coordinates are exact in the 64-bit mantissa.
        long double a = static_cast<long double>(p.x) * q.y - static_cast<long double>(q.x) * p.y;
        sum += a;
        sx += a * (static_cast<long double>(p.x) + q.x);
        sy += a * (static_cast<long double>(p.y) + q.y);
    }
    double area = static_cast<double>(sum * 0.5L);
    // Degenerate or empty polygons give area 0 and centroid (0,0).
    if (area == 0) {
        centroid = {0, 0};
        return 0;
    }
    centroid = {RoundToInt(static_cast<double>(sx / 6 / area)),
                RoundToInt(static_cast<double>(sy / 6 / area))};
    return area;
}

// p counts as inside only when no truncated turn is negative: for a counterclockwise triangle that
// means the interior and edges, plus points less than half a unit of area outside an edge.
double PointInTriangle(IntPoint p, IntPoint a, IntPoint b, IntPoint c) {
    // Each turn is truncated to an integer before the sign test, as the stored values were.
    bool inside = std::trunc(CrossTurn(a, b, p)) >= 0 && std::trunc(CrossTurn(b, c, p)) >= 0 &&
                  std::trunc(CrossTurn(c, a, p)) >= 0;
    return inside ? 1.0 : 0.0;
}

// Vertices must run counterclockwise, since the triangulator only emits left-turning ears; a
// polygon it cannot triangulate gives false.
bool PointInPolygon(const IntPoint points[], int n, bool boxTest, int32_t x, int32_t y) {
    if (n < 3) return false;
    if (boxTest) {
        int32_t minX = points[0].x, maxX = minX, minY = points[0].y, maxY = minY;
        for (int i = 1; i < n; ++i) {
            minX = std::min(minX, points[i].x);
            maxX = std::max(maxX, points[i].x);
            minY = std::min(minY, points[i].y);
            maxY = std::max(maxY, points[i].y);
        }
        // Cheap rejection against the polygon's bounding box.
        if (x < minX || x > maxX || y < minY || y > maxY) return false;
    }
    // Room for 85 triangles, the same cap the triangulator applies itself.
    int32_t tri[255];
    int count = TriangulatePolygon(n, nullptr, points, tri);
    IntPoint p{x, y};
    for (int i = 0; i + 2 < count; i += 3)
        if (PointInTriangle(p, points[tri[i]], points[tri[i + 1]], points[tri[i + 2]]) != 0)
            return true;
    return false;
}

// True when a node index is unusable or the nodes cannot define a plane.
bool NodsNearlyCollinear(const int16_t nods[3]) {
    IntPoint p[3];
    for (int i = 0; i < 3; ++i) {
        // A missing node cannot span a plane with the others.
        if (!nodTable.allocated() || nods[i] < 0 || nods[i] >= nodTable.count()) return true;
        p[i] = {nodTable[nods[i]].x, nodTable[nods[i]].y};
    }
    Vector2 u, v;
    double lu = SegmentUnitDirection(p[0], p[1], u), lv = SegmentUnitDirection(p[1], p[2], v);
    // Coincident nodes do not span a plane either.
    if (lu <= 0 || lv <= 0) return true;
    // Dot product of unit directions p0 to p1 and p1 to p2: an absolute value above 0.98 means the
    // turn at p1 is within about 11.5 degrees of straight, forward or back.
    return std::fabs(u.x * v.x + u.y * v.y) > 0.98;
}

// Cross product of the edges a to b and b to c: positive for a left turn at b.
double TessCross(const IntPoint points[], int a, int b, int c) {
    const IntPoint pa = points[a], pb = points[b], pc = points[c];
    return static_cast<double>(ExactCross(int64_t{pb.x} - pa.x, int64_t{pb.y} - pa.y,
                                          int64_t{pc.x} - pb.x, int64_t{pc.y} - pb.y));
}

namespace {

// The ring of the triangulation, indexed by vertex position; not re-entrant.
int32_t ringPrev[256], ringNext[256];
// Indexed by ring position 0..n-1; the map translates a position into a point index.
bool ringAlive[256];

// True when no remaining vertex other than p, v, q lies inside or on the triangle p, v, q.
bool EarIsEmpty(const IntPoint points[], const int32_t* map, int n, int p, int v, int q) {
    auto at = [map](int i) { return map ? map[i] : i; };
    for (int r = 0; r < n; ++r) {
        if (!ringAlive[r] || r == p || r == v || r == q) continue;
        // The tests use >= 0, so a vertex on the triangle's edge also blocks the ear.
        if (TessCross(points, at(p), at(v), at(r)) >= 0 &&
            TessCross(points, at(v), at(q), at(r)) >= 0 &&
            TessCross(points, at(q), at(p), at(r)) >= 0)
            return false;
    }
    return true;
}

} // namespace

// Ear clipping over positions 0..n-1, with map (when non-null) giving each position's point index.
// Returns the number of indices written, three per triangle. The square (0,0),(1,0),(1,1),(0,1)
// clips (3,0,1) and then (3,1,2), returning 6.
int32_t TriangulatePolygon(int n, const int32_t* map, const IntPoint points[],
                           std::span<int32_t> triangles) {
    // Polygons larger than the ring arrays are not triangulated at all.
    if (n < 3 || n > 256) return 0;
    auto at = [map](int i) { return map ? map[i] : i; };
    for (int i = 0; i < n; ++i) {
        ringPrev[i] = i == 0 ? n - 1 : i - 1;
        ringNext[i] = (i + 1) % n;
        ringAlive[i] = true;
    }
    // Output is capped at 255 indices even when the span is larger.
    const size_t room = std::min<size_t>(255, triangles.size());
    int remaining = n, v = 0, misses = 0;
    int32_t written = 0;
    // misses counts consecutive vertices that could not be clipped. Reaching the ring size means a
    // full pass without progress, e.g. a clockwise polygon, which returns 0.
    while (remaining > 2 && misses < remaining) {
        int p = ringPrev[v], q = ringNext[v];
        double c = TessCross(points, at(p), at(v), at(q));
        // A collinear vertex (cross exactly 0) is dropped from the ring without emitting a
        // triangle.
        if (c == 0 || (c > 0 && EarIsEmpty(points, map, n, p, v, q))) {
            // Stops without writing a partial triangle once the next one would not fit.
            if (static_cast<size_t>(written) + 3 > room) break;
            if (c > 0) {
                triangles[static_cast<size_t>(written)] = at(p);
                triangles[static_cast<size_t>(written) + 1] = at(v);
                triangles[static_cast<size_t>(written) + 2] = at(q);
                written += 3;
            }
            // Unlinks v; dead positions are skipped by EarIsEmpty through ringAlive.
            ringNext[p] = q;
            ringPrev[q] = p;
            ringAlive[v] = false;
            --remaining;
            misses = 0;
        } else {
            ++misses;
        }
        // A removed v still holds its next link, so the walk continues at q.
        v = ringNext[v];
    }
    return written;
}

// Steps i from 0 while FindMcp(currentLiv, i) succeeds and reports the first i for which
// McpHoldsPan holds, stored as i+1. On failure, mcp is the first index where FindMcp failed, plus
// one.
bool FindMcpOfPan(int k, int& mcp) {
    int i = 0;
    for (; FindMcp(currentLiv, i); ++i) {
        if (McpHoldsPan(currentLiv, i, k)) {
            mcp = i + 1;
            return true;
        }
    }
    mcp = i + 1;
    return false;
}
