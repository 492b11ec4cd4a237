// Plane geometry: rounding, angles, intersections, polygons and the ear-clipping triangulation.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

#include "model/Ueedf.h"
#include "model/Ungmtry.h"

namespace {

// Area of the triangles of a triangulation, each counted positive for counter-clockwise order.
double TrianglesArea(const std::vector<int32_t>& tri, const IntPoint* pts) {
    double sum = 0;
    for (size_t i = 0; i + 2 < tri.size(); i += 3) {
        IntPoint t[3] = {pts[tri[i]], pts[tri[i + 1]], pts[tri[i + 2]]};
        IntPoint c;
        double a = PolygonAreaCentroid(t, 3, c);
        EXPECT_GT(a, 0) << "triangle " << i / 3 << " is degenerate or clockwise";
        sum += a;
    }
    return sum;
}

std::vector<int32_t> Triangulate(const IntPoint* pts, int n, const int32_t* map = nullptr) {
    std::vector<int32_t> tri(255);
    tri.resize(static_cast<size_t>(TriangulatePolygon(n, map, pts, tri)));
    return tri;
}

} // namespace

TEST(Geometry, RoundToIntSendsHalvesTowardZero) {
    struct {
        double x;
        int32_t want;
    } cases[] = {{2.5, 2},   {-2.5, -2}, {2.51, 3},         {-2.51, -3},       {0.5, 0},
                 {1.49, 1},  {-0.6, -1}, {1e20, INT32_MAX}, {-1e20, INT32_MIN},
                 {std::numeric_limits<double>::quiet_NaN(), 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        EXPECT_EQ(RoundToInt(c.x), c.want);
    }
}

TEST(Geometry, AngleInTenthsOfDegree) {
    struct {
        double dy, dx;
        int16_t want;
    } cases[] = {{1, -1, 1350}, {-1, 0, 2700}, {0, -5, 1800}, {0, 0, 0},    {0, 7, 0},
                 {3, 0, 900},   {-1, -1, 2250}, {-1, 1, 3150}, {1, 1, 450},
                 {-1, 1000, 0}, {-10, 1000, 3595}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.dy << ", " << c.dx);
        EXPECT_EQ(AngleTenthsOfDegree(c.dy, c.dx), c.want);
    }
}

TEST(Geometry, SlopePlane) {
    // A plane rising 30 degrees along x: sx = tan 30.
    const double a = std::numbers::pi / 6;
    SlopePlane p{500, std::tan(a), 0};
    EXPECT_EQ(EvalLinearAt(p, {1000, 7}), RoundToInt(500 + 1000 * std::tan(a)));
    EXPECT_EQ(EvalLinearAt(SlopePlane{0.5, 0, 0}, {0, 0}), 0);
    // tan / (1 + tan^2) = sin cos; sqrt(1 - sin^2) = cos.
    EXPECT_NEAR(SlopeSinCos(p).x, std::sin(a) * std::cos(a), 1e-12);
    EXPECT_NEAR(SlopeCosFactor(p), std::cos(a), 1e-12);
    SlopePlane q{0, 0.3, -0.2};
    Vector3 n = SlopePlaneNormal(q);
    EXPECT_NEAR(Vector3Length(n), 1, 1e-12);
    // Normal to both in-plane directions (1, 0, sx) and (0, 1, sy).
    EXPECT_NEAR(n.x + n.z * q.sx, 0, 1e-12);
    EXPECT_NEAR(n.y + n.z * q.sy, 0, 1e-12);
    Vector3 c = CrossVector3({1, 0, 0}, {0, 1, 0});
    EXPECT_EQ(c.z, 1);
    EXPECT_EQ(NegateVector3(c).z, -1);
    EXPECT_EQ(DivideVector3({2, 4, 6}, 2).z, 3);
}

TEST(Geometry, PointsAndLines) {
    // (1000, 0) seen from a frame whose x axis points along +y.
    IntPoint r = RotateIntPoint({1000, 0}, 1, 0);
    EXPECT_EQ(r.x, 0);
    EXPECT_EQ(r.y, -1000);
    IntPoint pts[2] = {{1000, 0}, {-7, 3}};
    RotateIntPoints(pts, 2, std::sin(std::numbers::pi / 2), std::cos(std::numbers::pi / 2));
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[0].y, 1000);
    TranslateIntPoints(pts, 2, {0.9, -0.9});
    EXPECT_EQ(pts[0].x, 0);
    EXPECT_EQ(pts[0].y, 999);

    EXPECT_EQ(InterpolateYAtX({0, 0}, {1000, 500}, 300), 150);
    EXPECT_EQ(InterpolateYAtX({5, 1}, {5, 2}, 5), 1);   // vertical: mean toward zero
    EXPECT_EQ(InterpolateYAtX({5, -1}, {5, -2}, 5), -1);

    IntLine l = MakeIntLine({3, 4}, {3, 4});
    EXPECT_EQ(l.length, 0);
    EXPECT_EQ(l.dx, 1);
    EXPECT_EQ(l.dy, 0);
    l.end = {6, 8};
    UpdateIntLine(l);
    EXPECT_DOUBLE_EQ(l.length, 5);
    EXPECT_DOUBLE_EQ(l.dx, 0.6);
    EXPECT_GT(CrossTurn({0, 0}, {10, 0}, {10, 5}), 0); // to the left
    EXPECT_LT(CrossTurn({0, 0}, {10, 0}, {10, -5}), 0);
    // Differences of 4e9 mm: the product needs more than 64 bits.
    EXPECT_DOUBLE_EQ(Cross2({-2000000000, 0}, {2000000000, 0}, {0, -2000000000}, {0, 2000000000}),
                     1.6e19);
}

TEST(Geometry, LineIntersections) {
    IntPoint x = IntersectLines({0, 1000}, {1, 0}, {300, 0}, {0, 1});
    EXPECT_EQ(x.x, 300);
    EXPECT_EQ(x.y, 1000);
    // Parallel: the midpoint, halved toward zero.
    IntPoint m = IntersectLines({-3, 0}, {1, 0}, {0, 5}, {1, 0});
    EXPECT_EQ(m.x, -1);
    EXPECT_EQ(m.y, 2);
    IntPoint c =
        IntersectIntLines(MakeIntLine({0, 0}, {1000, 1000}), MakeIntLine({0, 1000}, {1000, 0}));
    EXPECT_EQ(c.x, 500);
    EXPECT_EQ(c.y, 500);

    // Two wall faces meeting at a right angle are both trimmed to their crossing.
    IntPoint p1{0, 150}, p2{150, 0};
    IntersectOrProjectLines(p1, p2, {0, 1}, {1, 0}, {0, 0});
    EXPECT_EQ(p1.x, 150);
    EXPECT_EQ(p1.y, 150);
    EXPECT_EQ(p2.x, 150);
    EXPECT_EQ(p2.y, 150);
    // Nearly straight on: each point is squared to the node.
    IntPoint q1{-500, 150}, q2{700, 150};
    IntersectOrProjectLines(q1, q2, {1, 0.1}, {1, 0}, {0, 0});
    EXPECT_EQ(q1.x, 0);
    EXPECT_EQ(q1.y, 150);
    // t = (-700 - 15) / 1.01 along (1, 0.1): a move of (-707.9, -70.8), truncated.
    EXPECT_EQ(q2.x, -7);
    EXPECT_EQ(q2.y, 80);
}

TEST(Geometry, SegmentIntersections) {
    struct {
        const char* name;
        IntPoint a, b, c, d;
        bool meet;
        IntPoint at;
    } cases[] = {
        {"crossing", {0, 0}, {1000, 1000}, {0, 1000}, {1000, 0}, true, {500, 500}},
        {"touching ends", {0, 0}, {1000, 0}, {1000, 0}, {1000, 800}, true, {1000, 0}},
        {"T junction", {0, 0}, {1000, 0}, {400, -300}, {400, 0}, true, {400, 0}},
        {"parallel", {0, 0}, {1000, 0}, {0, 10}, {1000, 10}, false, {}},
        {"collinear overlap", {0, 0}, {1000, 0}, {500, 0}, {1500, 0}, false, {}},
        {"apart", {0, 0}, {100, 100}, {200, 0}, {300, 100}, false, {}},
        {"lines cross outside", {0, 0}, {1000, 100}, {0, 50}, {200, 40}, false, {}},
        {"zero length", {5, 5}, {5, 5}, {0, 0}, {10, 10}, false, {}},
        {"rounded half away", {0, 0}, {3, 1}, {0, 1}, {3, 0}, true, {2, 1}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        IntPoint got{-1, -1};
        EXPECT_EQ(IntersectSegments(c.a, c.b, c.c, c.d, got), c.meet);
        if (c.meet) {
            EXPECT_EQ(got.x, c.at.x);
            EXPECT_EQ(got.y, c.at.y);
        }
    }
}

TEST(Geometry, AreaAndCentroid) {
    const IntPoint ccw[] = {{0, 0}, {4000, 0}, {4000, 2000}, {0, 2000}};
    const IntPoint cw[] = {{0, 0}, {0, 2000}, {4000, 2000}, {4000, 0}};
    IntPoint c;
    EXPECT_DOUBLE_EQ(PolygonAreaCentroid(ccw, 4, c), 8e6);
    EXPECT_EQ(c.x, 2000);
    EXPECT_EQ(c.y, 1000);
    EXPECT_DOUBLE_EQ(PolygonAreaCentroid(cw, 4, c), -8e6);
    EXPECT_EQ(c.x, 2000);
    // A 1 km square 100 km from the origin: the coordinate products pass 32 bits.
    const int32_t o = 100000000, s = 1000000;
    const IntPoint far[] = {{o, o}, {o + s, o}, {o + s, o + s}, {o, o + s}};
    EXPECT_DOUBLE_EQ(PolygonAreaCentroid(far, 4, c), 1e12);
    EXPECT_EQ(c.x, o + s / 2);
    EXPECT_EQ(c.y, o + s / 2);
    const IntPoint flat[] = {{0, 0}, {10, 10}, {20, 20}};
    EXPECT_EQ(PolygonAreaCentroid(flat, 3, c), 0);
    EXPECT_EQ(c.x, 0);
    EXPECT_EQ(c.y, 0);
}

TEST(Geometry, Containment) {
    const IntPoint ccw[] = {{0, 0}, {1000, 0}, {1000, 1000}, {0, 1000}};
    const IntPoint cw[] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    for (IntPoint p : ccw) EXPECT_TRUE(PointInPolygon(ccw, 4, true, p.x, p.y));
    EXPECT_TRUE(PointInPolygon(ccw, 4, true, 500, 500));
    EXPECT_TRUE(PointInPolygon(ccw, 4, false, 500, 0)); // on an edge
    EXPECT_FALSE(PointInPolygon(ccw, 4, false, 1500, 500));
    EXPECT_FALSE(PointInPolygon(cw, 4, true, 500, 500));
    // An L: the notch is outside although inside the bounding box.
    const IntPoint ell[] = {{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}};
    EXPECT_TRUE(PointInPolygon(ell, 6, true, 500, 1500));
    EXPECT_FALSE(PointInPolygon(ell, 6, true, 1500, 1500));
    EXPECT_EQ(PointInTriangle({5, 0}, {0, 0}, {10, 0}, {0, 10}), 1.0);
    EXPECT_EQ(PointInTriangle({5, -1}, {0, 0}, {10, 0}, {0, 10}), 0.0);
}

TEST(Geometry, TriangulationDropsCollinearVertices) {
    // A triangle whose first vertex lies on the line of its neighbours: one triangle.
    const IntPoint three[] = {{500, 0}, {1000, 0}, {0, 1000}, {0, 0}};
    auto tri = Triangulate(three, 4);
    EXPECT_EQ(tri, (std::vector<int32_t>{3, 1, 2}));
    // A square with the midpoint of every side: covered exactly, no degenerate triangle.
    const IntPoint pts[] = {{500, 0},     {1000, 0},   {1000, 500}, {1000, 1000},
                            {500, 1000}, {0, 1000}, {0, 500},   {0, 0}};
    tri = Triangulate(pts, 8);
    EXPECT_LT(tri.size(), 18u);
    EXPECT_DOUBLE_EQ(TrianglesArea(tri, pts), 1e6);
    // A concave outline is covered exactly.
    const IntPoint ell[] = {{0, 0}, {2000, 0}, {2000, 1000}, {1000, 1000}, {1000, 2000}, {0, 2000}};
    tri = Triangulate(ell, 6);
    EXPECT_EQ(tri.size(), 12u);
    EXPECT_DOUBLE_EQ(TrianglesArea(tri, ell), 3e6);
    // Clockwise: no ear, no triangle.
    const IntPoint cw[] = {{0, 0}, {0, 1000}, {1000, 1000}, {1000, 0}};
    EXPECT_TRUE(Triangulate(cw, 4).empty());
}

TEST(Geometry, TriangulationLimits) {
    // Corners 4e9 mm apart: 32- or 64-bit cross products would overflow.
    const IntPoint big[] = {{-2000000000, -2000000000},
                            {2000000000, -2000000000},
                            {2000000000, 2000000000},
                            {-2000000000, 2000000000}};
    EXPECT_EQ(Triangulate(big, 4).size(), 6u);
    EXPECT_TRUE(PointInPolygon(big, 4, true, 0, 0));

    // Through an index map the triangles name the mapped points.
    IntPoint pool[10] = {};
    const int32_t map[] = {7, 2, 9, 4};
    pool[7] = {0, 0};
    pool[2] = {100, 0};
    pool[9] = {100, 100};
    pool[4] = {0, 100};
    auto tri = Triangulate(pool, 4, map);
    ASSERT_EQ(tri.size(), 6u);
    for (int32_t v : tri) EXPECT_TRUE(v == 7 || v == 2 || v == 9 || v == 4) << v;
    EXPECT_DOUBLE_EQ(TrianglesArea(tri, pool), 1e4);

    // A convex polygon of 200 vertices: the output stops at 85 triangles.
    std::vector<IntPoint> circle;
    for (int i = 0; i < 200; ++i) {
        double a = 2 * std::numbers::pi * i / 200;
        circle.push_back({static_cast<int32_t>(100000 * std::cos(a)),
                          static_cast<int32_t>(100000 * std::sin(a))});
    }
    EXPECT_EQ(Triangulate(circle.data(), 200).size(), 255u);
    // Beyond the 256 ring slots nothing is triangulated.
    std::vector<IntPoint> huge(300, IntPoint{0, 0});
    EXPECT_TRUE(Triangulate(huge.data(), 300).empty());
    // The output never passes the room given.
    std::vector<int32_t> small(4);
    EXPECT_EQ(TriangulatePolygon(4, nullptr, big, small), 3);
}

TEST(Geometry, NodsNearlyCollinear) {
    FreeModel();
    NewModel();
    const IntPoint at[] = {{0, 0}, {1000, 0}, {2000, 30}, {1000, 1000}, {1000, 0}};
    for (IntPoint p : at) {
        modelCounts.nodCount++;
        ASSERT_TRUE(nodTable.Grow());
        nodTable[nodTable.count() - 1] = NodRec{};
        nodTable[nodTable.count() - 1].x = p.x;
        nodTable[nodTable.count() - 1].y = p.y;
    }
    const int16_t straight[3] = {0, 1, 2}, square[3] = {0, 1, 3}, coincident[3] = {0, 1, 4},
                  missing[3] = {0, 1, 40};
    EXPECT_TRUE(NodsNearlyCollinear(straight));
    EXPECT_FALSE(NodsNearlyCollinear(square));
    EXPECT_TRUE(NodsNearlyCollinear(coincident));
    EXPECT_TRUE(NodsNearlyCollinear(missing));
    FreeModel();
}
