// The solid model of the 3D view, built headlessly from small plans made in code and from the
// example house: walls with their openings cut, lintels on their own openings, node joints and
// lean-concrete pads, floor slabs, extents, and the arithmetic of the deformed-shape animation.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <map>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"
#include "view3d/U3dmdl.h"

namespace {

constexpr int32_t kStorey = 3000;

// The edges of a face as its primitive draws them, each as a sorted pair of vertex indices.
std::vector<std::pair<int, int>> FaceEdges(const cFaccia3d& f) {
    std::vector<std::pair<int, int>> out;
    auto edge = [&](int a, int b) { out.emplace_back(std::min(a, b), std::max(a, b)); };
    const auto& r = f.refs;
    const int n = f.VertexCount();
    switch (f.kind) {
    case kGlTriangles:
        for (int i = 0; i + 2 < n; i += 3) {
            edge(r[i], r[i + 1]);
            edge(r[i + 1], r[i + 2]);
            edge(r[i + 2], r[i]);
        }
        break;
    case kGlQuads:
        for (int i = 0; i + 3 < n; i += 4)
            for (int k = 0; k < 4; ++k)
                edge(r[i + k], r[i + (k + 1) % 4]);
        break;
    default:
        for (int i = 0; i < n; ++i)
            edge(r[i], r[(i + 1) % n]);
    }
    return out;
}

// Closed: every edge of the object, taken by its end points, borders an even number of face
// pieces (a degenerate face between two coincident outline points borders its edge twice).
bool IsClosed(const cOggetto3d& o) {
    using P = std::array<int32_t, 3>;
    std::map<std::pair<P, P>, int> uses;
    for (const cFaccia3d& f : o.faces)
        for (auto [a, b] : FaceEdges(f)) {
            const IntPoint3 u = o.vertices[static_cast<size_t>(a)];
            const IntPoint3 v = o.vertices[static_cast<size_t>(b)];
            P pu{u.x, u.y, u.z}, pv{v.x, v.y, v.z};
            if (pu == pv) continue;
            ++uses[{std::min(pu, pv), std::max(pu, pv)}];
        }
    return !uses.empty() && std::all_of(uses.begin(), uses.end(),
                                        [](const auto& u) { return u.second % 2 == 0; });
}

// Normals of unit length and references inside the object's vertices.
void ExpectWellFormed(const cOggetto3d& o) {
    for (const cFaccia3d& f : o.faces) {
        const Vector3& n = f.normal;
        EXPECT_NEAR(n.x * n.x + n.y * n.y + n.z * n.z, 1.0, 1e-9);
        for (int32_t r : f.refs) {
            EXPECT_GE(r, 0);
            EXPECT_LT(r, o.VertexCount());
        }
    }
}

// The area of the quads of a GL_QUADS face (half the cross product of the diagonals).
double QuadsArea(const cOggetto3d& o, const cFaccia3d& f) {
    double area = 0;
    auto v = [&](int i) { return o.vertices[static_cast<size_t>(f.refs[static_cast<size_t>(i)])]; };
    for (int i = 0; i + 3 < f.VertexCount(); i += 4) {
        IntPoint3 a = v(i), b = v(i + 1), c = v(i + 2), d = v(i + 3);
        Vector3 p{double(c.x) - a.x, double(c.y) - a.y, double(c.z) - a.z};
        Vector3 q{double(d.x) - b.x, double(d.y) - b.y, double(d.z) - b.z};
        Vector3 x = CrossVector3(p, q);
        area += 0.5 * std::sqrt(x.x * x.x + x.y * x.y + x.z * x.z);
    }
    return area;
}

// A model whose level 0 is 500 mm of foundations and level 1 a storey of kStorey.
class SolidModelTest : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        livTable[0].height = 500;
        livTable[1].height = kStorey;
        UpdateLivElevations();
    }
    void TearDown() override {
        DeleteModel3d();
        NewModelTest::TearDown();
    }

    // A wall of level 1 from a to b (0-based nodes) closed by the level's own plane.
    static PanRec& Wall(int16_t a, int16_t b, int16_t core = 300) {
        PanRec& p = panTables[1][AddPlanPan(1, a, b, pkWall, core)];
        p.bottomPlane = {0, 0};
        p.topPlane = {1, 0};
        p.ripType = 0;
        p.injection = 0;
        return p;
    }
    static PanRec& Strip(int16_t a, int16_t b) {
        PanRec& p = panTables[0][AddPlanPan(0, a, b, pkFoundation, 600)];
        p.type = 0;
        return p;
    }
    static void OpeningType(int k, int32_t width, int32_t height, int32_t lintel, int32_t rise) {
        AprRec& t = aprTable[k];
        t.width = width;
        t.height = height;
        t.lintelThickness = lintel;
        t.lintelRise = rise;
        t.lintelMaterial = 1;
    }
    static void AddOpening(PanRec& p, int16_t type, int32_t centre, int32_t sill) {
        AprEntry& e = p.aprs[static_cast<size_t>(p.openingCount++)];
        e = AprEntry{};
        e.aprType = type;
        e.centre = centre;
        e.sill = sill;
    }
};

} // namespace

TEST_F(SolidModelTest, WallWithoutOpeningsIsOneClosedBox) {
    AddPlanNod(0, 0);
    AddPlanNod(5000, 0);
    PanRec& p = Wall(0, 1);
    cOggetto3d o;
    o.BuildWall(p, 1, 1);
    ASSERT_EQ(o.VertexCount(), 8);
    ASSERT_EQ(o.FaceCount(), 6);
    EXPECT_EQ(o.faces[0].refs, (std::vector<int32_t>{0, 1, 2, 3}));
    EXPECT_TRUE(IsClosed(o));
    ExpectWellFormed(o);
    // From the storey's base (the top of the foundations, 0) to its top plane, lifted by 2 mm.
    EXPECT_EQ(o.vertices[1].z, 2);
    EXPECT_EQ(o.vertices[0].z, kStorey + 2);
    // Front and back lie the core's thickness apart.
    EXPECT_NEAR(std::abs(o.vertices[0].y - o.vertices[4].y), 300, 1);
}

TEST_F(SolidModelTest, OpeningsAreCutOutOfTheWallFront) {
    struct Case {
        const char* name;
        int32_t sill, height, lintel; // one opening of width 1000 at the wall's middle
        int faces;                    // 6 plus the opening's own
        int frontVertices;
        double hole; // area missing from the front, mm2
    };
    // Window: both reveals, sill, bottom under it, top over it, top and bottom to the end.
    // Door: no sill nor bottom under it. Full height: no quads and no top over the lintel.
    const Case cases[] = {
        {"window", 900, 1200, 200, 6 + 7, 44, 1000.0 * (1200 + 200 + 2)},
        {"door", 0, 2100, 200, 6 + 5, 40, 1000.0 * (2100 + 200 + 3)},
        {"to the top", 900, 1900, 300, 6 + 6, 12, 1000.0 * (kStorey + 2 - 901)},
    };
    AddPlanNod(0, 0);
    AddPlanNod(5000, 0);
    PanRec& p = Wall(0, 1);
    cOggetto3d plain;
    plain.BuildWall(p, 1, 1);
    const double full = QuadsArea(plain, plain.faces[0]);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        OpeningType(0, 1000, c.height, c.lintel, 0);
        p.openingCount = 0;
        AddOpening(p, 0, 0, c.sill);
        cOggetto3d o;
        o.BuildWall(p, 1, 1);
        EXPECT_EQ(o.VertexCount(), 2 * (4 + 22));
        EXPECT_EQ(o.FaceCount(), c.faces);
        EXPECT_EQ(o.faces[0].VertexCount(), c.frontVertices);
        EXPECT_EQ(o.faces[1].VertexCount(), c.frontVertices);
        ExpectWellFormed(o);
        EXPECT_NEAR(full - QuadsArea(o, o.faces[0]), c.hole, 0.005 * full);
        EXPECT_NEAR(QuadsArea(o, o.faces[1]), QuadsArea(o, o.faces[0]), 0.005 * full);
    }
}

TEST_F(SolidModelTest, OpeningsAreCutInAbscissaOrderAndEachLintelSitsOnItsOwn) {
    AddPlanNod(0, 0);
    AddPlanNod(8000, 0);
    PanRec& p = Wall(0, 1);
    OpeningType(0, 1000, 1200, 200, 0);
    OpeningType(1, 1600, 2100, 250, 0);
    OpeningType(2, 1200, 1200, 0, 0); // no lintel object
    AddOpening(p, 0, 2000, 900);  // stored first, cut second
    AddOpening(p, 1, -2000, 0);   // stored second, cut first
    AddOpening(p, 2, 0, 900);     // cut in the middle
    model3d = new cModello3d;
    model3d->Build();
    std::vector<const cOggetto3d*> built;
    for (const cOggetto3d& o : model3d->objects)
        if (!o.Empty() && o.level == 1) built.push_back(&o);
    // The wall and two lintels; the joints of two-panel nodes stay empty.
    ASSERT_EQ(built.size(), 3u);
    const cOggetto3d& wall = *built[0];
    const int H = wall.VertexCount() / 2;
    ASSERT_EQ(H, 4 + 22 * 3);
    // Cut left to right along the wall's direction.
    EXPECT_LT(wall.vertices[4].x, wall.vertices[26].x);
    EXPECT_LT(wall.vertices[26].x, wall.vertices[48].x);
    EXPECT_EQ(wall.vertices[5].x - wall.vertices[4].x, 1600);
    // The first stored opening's lintel lies on the last cut, the second's on the first.
    for (auto [lintel, j] : {std::pair{built[1], 2}, std::pair{built[2], 0}}) {
        SCOPED_TRACE(j);
        const int t = 4 + 22 * j;
        ASSERT_EQ(lintel->VertexCount(), 36);
        ASSERT_EQ(lintel->FaceCount(), 10);
        EXPECT_EQ(lintel->vertices[9], wall.vertices[static_cast<size_t>(t + 4)]);
        EXPECT_EQ(lintel->vertices[27], wall.vertices[static_cast<size_t>(H + t + 4)]);
        const int32_t e = j == 0 ? 250 : 200;
        EXPECT_EQ(lintel->vertices[9].z - lintel->vertices[0].z, e);
        EXPECT_EQ(lintel->faces[0].kind, kGlQuadStrip);
        EXPECT_EQ(lintel->faces[0].VertexCount(), 18);
        EXPECT_EQ(lintel->faces[0].colour, lintelMaterialColors3d[1]);
        ExpectWellFormed(*lintel);
    }
}

TEST_F(SolidModelTest, OutlandishFileValuesStayWithinTheIntegers) {
    // Values a damaged file may hold: every sum saturates instead of overflowing.
    AddPlanNod(0, 0);
    AddPlanNod(5000, 0);
    PanRec& p = Wall(0, 1);
    OpeningType(0, INT32_MAX, INT32_MAX, INT32_MAX, INT32_MAX);
    AddOpening(p, 0, INT32_MAX, INT32_MAX);
    livTable[1].height = INT32_MAX;
    fndTable[0].height = INT32_MIN;
    fndTable[0].raise = INT32_MAX;
    fndTable[0].leanHeight = INT32_MAX;
    Strip(0, 1);
    model3d = new cModello3d;
    model3d->Build();
    for (const cOggetto3d& o : model3d->objects) ExpectWellFormed(o);
    EXPECT_GT(model3d->size, 0);
}

TEST(LintelOutline, FlatAndArchedLinesSpanTheOpening) {
    struct Case {
        int32_t w, r;
    };
    const IntPoint3 m{1000, 2000, 3000};
    for (Case c : {Case{1200, 0}, Case{1200, 300}, Case{1000, 500}, Case{1500, 80}}) {
        SCOPED_TRACE(std::to_string(c.w) + " rise " + std::to_string(c.r));
        IntPoint3 pts[9];
        BuildLintelOutline(pts, m, {1, 0}, c.w, c.r);
        // From springing point to springing point on the springing line...
        EXPECT_NEAR(pts[0].x, m.x - c.w / 2, 1);
        EXPECT_NEAR(pts[8].x, m.x + c.w / 2, 1);
        EXPECT_NEAR(pts[0].z, m.z, 1);
        EXPECT_NEAR(pts[8].z, m.z, 1);
        // ... through the crown r above it, at the middle.
        EXPECT_NEAR(pts[4].x, m.x, 1);
        EXPECT_NEAR(pts[4].z, m.z + c.r, 1);
        for (int k = 0; k < 9; ++k) {
            EXPECT_EQ(pts[k].y, m.y);
            if (k > 0) {
                EXPECT_GT(pts[k].x, pts[k - 1].x);
            }
        }
    }
}

TEST_F(SolidModelTest, JointsNeedThreeWallsAndDropCoincidentCorners) {
    const int16_t a = AddPlanNod(0, 0);
    const int16_t b = AddPlanNod(5000, 0);
    const int16_t c = AddPlanNod(0, 5000);
    const int16_t d = AddPlanNod(-4000, -3000);
    Wall(a, b);
    PanRec& second = Wall(a, c);
    {
        cOggetto3d o;
        o.BuildNodeJoint(a, 1);
        EXPECT_TRUE(o.Empty()); // two walls meet in a corner, not a joint
    }
    PanRec& third = Wall(a, d);
    {
        cOggetto3d o;
        o.BuildNodeJoint(a, 1);
        ASSERT_EQ(o.VertexCount(), 12);
        EXPECT_EQ(o.FaceCount(), 6 + 2);
        EXPECT_EQ(o.faces[0].kind, kGlPolygon);
        EXPECT_TRUE(IsClosed(o));
        ExpectWellFormed(o);
        EXPECT_EQ(o.vertices[0].z, kStorey);
        EXPECT_EQ(o.vertices[6].z, 0);
    }
    // The end corners of one wall falling on the start corners of the next are dropped.
    third.corners[0] = second.corners[3];
    cOggetto3d o;
    o.BuildNodeJoint(a, 1);
    EXPECT_EQ(o.VertexCount(), 10);
    EXPECT_EQ(o.FaceCount(), 5 + 2);
    EXPECT_TRUE(IsClosed(o));
    for (int k = 0; k < 5; ++k) {
        const IntPoint3 p = o.vertices[static_cast<size_t>(k)];
        const IntPoint3 q = o.vertices[static_cast<size_t>((k + 4) % 5)];
        EXPECT_FALSE(p.x == q.x && p.y == q.y) << k;
    }
}

TEST_F(SolidModelTest, LeanPadsWhereThreeStripsMeetOnConcrete) {
    const int16_t a = AddPlanNod(0, 0);
    for (auto [x, y] : {std::pair{5000, 0}, std::pair{0, 5000}, std::pair{-5000, 0}})
        Strip(a, AddPlanNod(x, y));
    struct Case {
        int32_t lean;
        bool pad;
    };
    for (Case c : {Case{0, false}, Case{150, true}}) {
        SCOPED_TRACE(c.lean);
        fndTable[0].leanHeight = c.lean;
        cOggetto3d o;
        EXPECT_EQ(o.BuildLeanPad(a, 0), c.pad);
        if (!c.pad) continue;
        EXPECT_TRUE(IsClosed(o));
        const int m = o.VertexCount() / 2;
        EXPECT_EQ(o.vertices[0].z - o.vertices[static_cast<size_t>(m)].z, c.lean);
        EXPECT_EQ(o.faces[0].colour, floorJoistColors[0]);
    }
    // Three strips also make a joint, darkened as a meeting of foundations.
    cOggetto3d joint;
    joint.BuildNodeJoint(a, 0);
    EXPECT_TRUE(IsClosed(joint));
    EXPECT_EQ(joint.faces[0].normal.z, 1.0);
    EXPECT_EQ(joint.faces[1].normal.z, 1.0);
}

TEST_F(SolidModelTest, PadsOnTwoLevelsStayInsideTheObjects) {
    // Foundation strips on two levels ask for more pads than the capacity holds.
    fndTable[0].leanHeight = 100;
    const int16_t a = AddPlanNod(0, 0);
    std::vector<int16_t> ends;
    for (auto [x, y] : {std::pair{5000, 0}, std::pair{0, 5000}, std::pair{-5000, 0}})
        ends.push_back(AddPlanNod(x, y));
    for (int16_t e : ends) Strip(a, e);
    for (int16_t e : ends) {
        PanRec& p = panTables[1][AddPlanPan(1, a, e, pkFoundation, 600)];
        p.type = 0;
    }
    // A node that belongs to no panel takes its slots too.
    AddPlanNod(9000, 9000);
    model3d = new cModello3d;
    model3d->Build();
    int pads = 0;
    for (const cOggetto3d& o : model3d->objects)
        if (!o.Empty() && o.faces[0].colour == floorJoistColors[0] && o.faces[0].normal.z == -1.0)
            ++pads;
    EXPECT_EQ(pads, 2);
    EXPECT_GE(model3d->ObjectCount(), model3d->Capacity());
}

TEST_F(SolidModelTest, FloorSlabsAreClosedAndTransparent) {
    struct Case {
        std::vector<IntPoint> outline;
        int triangles;
    };
    const Case cases[] = {
        {{{0, 0}, {4000, 0}, {0, 3000}}, 1},
        {{{0, 0}, {4000, 0}, {4000, 3000}, {2000, 2000}, {0, 3000}}, 3},
        // Clockwise outlines are slabs too.
        {{{0, 0}, {0, 3000}, {4000, 3000}, {4000, 0}}, 2},
    };
    impTable[0].joistHeight = 200;
    impTable[0].joistType = 1;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.outline.size());
        const int16_t k = AddPlanSol(1, {0, 1, 2});
        SolRec& s = solTables[1][k];
        s.impType = 0;
        s.outlineCount = static_cast<int16_t>(c.outline.size());
        std::copy(c.outline.begin(), c.outline.end(), s.outline.begin());
        s.slope = livTable[1].slope;
        cOggetto3d o;
        o.BuildFloor(k, 1);
        const int n = static_cast<int>(c.outline.size());
        ASSERT_EQ(o.VertexCount(), 2 * n);
        ASSERT_EQ(o.FaceCount(), n + 2);
        EXPECT_EQ(o.objectClass, ocFloor);
        EXPECT_EQ(o.faces[0].VertexCount(), 3 * c.triangles);
        EXPECT_EQ(o.faces[0].normal.z, 1.0);
        EXPECT_EQ(o.faces[1].normal.z, -1.0);
        EXPECT_EQ(o.faces[0].colour, floorJoistColors[1]);
        EXPECT_EQ(o.vertices[0].z - o.vertices[static_cast<size_t>(n)].z, 200);
        EXPECT_EQ(o.vertices[0].z, kStorey - 2);
        EXPECT_TRUE(IsClosed(o));
        ExpectWellFormed(o);
    }
}

TEST_F(SolidModelTest, ExtentsCoverOnlyLevelsWithPanels) {
    modelCounts.livCount = 3;
    livTable[2].height = kStorey;
    UpdateLivElevations();
    AddPlanNod(1000, 2000);
    AddPlanNod(7000, 2000);
    Wall(0, 1, 400);
    cModello3d m;
    const double size = m.ComputeExtents();
    // Level 1 alone, its height range counted above the foundation level's height.
    EXPECT_EQ(m.zmin, 500);
    EXPECT_EQ(m.zmax, 500 + kStorey);
    EXPECT_EQ(m.ymax - m.ymin, 400);
    EXPECT_EQ(m.centre[2], 500 + kStorey / 2);
    EXPECT_NEAR(size,
                std::sqrt(std::pow(m.xmax - m.xmin, 2) + 400.0 * 400 + double(kStorey) * kStorey),
                1e-9);
}

TEST_F(SolidModelTest, AModelWithoutPanelsCanStillBeViewed) {
    cModello3d m;
    m.Build();
    EXPECT_GT(m.size, 0);
    for (double c : m.centre) EXPECT_TRUE(std::isfinite(c));
    for (const cOggetto3d& o : m.objects) EXPECT_TRUE(o.Empty());
}

TEST(ExampleHouse, EverySolidIsWellFormed) {
    DeleteAnalysisObjects();
    DeleteCheckMessages();
    FreeModel();
    NewModel();
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_TRUE(CheckModel());
    cModello3d m;
    m.Build();
    EXPECT_EQ(m.ObjectCount(), m.Capacity());
    int floors = 0, prisms = 0, built = 0, wallPanels = 0, floorCount = 0;
    for (int lv = 0; lv < modelCounts.livCount; ++lv) {
        for (const PanRec& p : panTables[static_cast<size_t>(lv)]) wallPanels += p.kind == pkWall;
        floorCount += solTables[static_cast<size_t>(lv)].count();
    }
    for (const cOggetto3d& o : m.objects) {
        if (o.Empty()) continue;
        ++built;
        ExpectWellFormed(o);
        EXPECT_GE(o.level, 0);
        EXPECT_LT(o.level, modelCounts.livCount);
        const int32_t first = o.faces[0].kind;
        if (o.objectClass == ocFloor) {
            ++floors;
            // The triangles of the top cover the outline (which may hold collinear points).
            const int n = o.VertexCount() / 2;
            std::vector<IntPoint> outline;
            for (int k = 0; k < n; ++k)
                outline.push_back({o.vertices[static_cast<size_t>(k)].x,
                                   o.vertices[static_cast<size_t>(k)].y});
            IntPoint centroid;
            const double area = std::abs(PolygonAreaCentroid(outline.data(), n, centroid));
            double covered = 0;
            const auto& t = o.faces[0].refs;
            for (size_t i = 0; i + 2 < t.size(); i += 3) {
                IntPoint a = outline[static_cast<size_t>(t[i])];
                IntPoint b = outline[static_cast<size_t>(t[i + 1])];
                IntPoint c = outline[static_cast<size_t>(t[i + 2])];
                covered += std::abs(Cross2(a, b, a, c)) / 2;
            }
            EXPECT_GT(area, 0);
            EXPECT_NEAR(covered, area, 1e-6 * area);
        } else if (first == kGlTriangles || first == kGlPolygon) {
            // Joints and pads of three or more corners.
            ++prisms;
            EXPECT_TRUE(IsClosed(o));
        }
        for (const IntPoint3& v : o.vertices) {
            EXPECT_GE(v.x, m.xmin - 2000);
            EXPECT_LE(v.x, m.xmax + 2000);
            EXPECT_LE(v.z, m.zmax + 10);
        }
    }
    EXPECT_EQ(floors, floorCount);
    EXPECT_GT(prisms, 0);
    EXPECT_GE(built, wallPanels + floorCount);
    FreeModel();
}

// --- the animation of deformed shapes ---

class AnimationTest : public SolidModelTest {
protected:
    void SetUp() override {
        SolidModelTest::SetUp();
        AddPlanNod(0, 0);
        AddPlanNod(10000, 0);
        Wall(0, 1);
        model.ComputeExtents();
    }
    cModello3d model;
};

TEST_F(AnimationTest, AmplitudeKeepsDisplacementAndDriftWithinTheStorey) {
    struct Case {
        std::array<double, 3> shape; // x, y (cm), rotation about the centre
        double expected;
    };
    // Level 1 (elevation and height 300 cm) over the ground: the drift is the displacement, so
    // the displacement bound, 300 / 5 = 60 cm, holds before the drift bound of 100 cm.
    const Case cases[] = {
        {{2.0, 0.0, 0.0}, 60.0 / 2.0},
        {{0.0, -0.5, 0.0}, 60.0 / 0.5},
        // A rotation of 0.001 about x = 500 cm moves the corners of x 0 and 1000 by 0.5 cm.
        {{0.0, 0.0, 0.001}, 60.0 / 0.5},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        const std::array<std::array<double, 3>, 1> shape{c.shape};
        EXPECT_NEAR(AnimationAmplitude(shape, model, 500.0, -1.0), c.expected, 1e-3);
    }
    // No motion at all leaves a finite amplitude.
    const std::array<std::array<double, 3>, 1> still{};
    EXPECT_TRUE(std::isfinite(AnimationAmplitude(still, model, 0, 0)));
}

TEST_F(AnimationTest, VerticesMoveWithTheStoreysAroundThem) {
    const std::array<std::array<double, 3>, 1> shape{{{1.0, 2.0, 0.0}}};
    struct Case {
        int32_t z;
        double t; // share of storey 1's displacement
    };
    // The ground stays; the level's elevation moves with it; above the top it goes on.
    const Case cases[] = {{-300, 0}, {0, 0}, {150, 0.05}, {1500, 0.5}, {3000, 1.0}, {6000, 2.0}};
    for (Case c : cases) {
        SCOPED_TRACE(c.z);
        Vector2 d = DeformOffset(shape, 3.0, {100, 100, c.z}, 0, 0);
        EXPECT_NEAR(d.x, 3.0 * 10 * c.t, 1e-9);
        EXPECT_NEAR(d.y, 3.0 * 20 * c.t, 1e-9);
    }
    // A rotation turns a point about the centre of mass: dx = (y - yG)·θ, dy = -(x - xG)·θ,
    // centimetres made millimetres.
    const std::array<std::array<double, 3>, 1> twist{{{0, 0, 0.01}}};
    Vector2 d = DeformOffset(twist, 1.0, {2000, 1000, 3000}, 100.0, 50.0);
    EXPECT_NEAR(d.x, (100.0 - 50.0) * 0.01 * 10, 1e-9);
    EXPECT_NEAR(d.y, -(200.0 - 100.0) * 0.01 * 10, 1e-9);
}

TEST(Animation, FramesSwingAndPingPong) {
    EXPECT_DOUBLE_EQ(FrameAmplitude(1, 2.0, 0), 2.0);
    EXPECT_NEAR(FrameAmplitude(1, 2.0, 4), 0.0, 1e-12);
    EXPECT_DOUBLE_EQ(FrameAmplitude(1, 2.0, 8), -2.0);
    EXPECT_DOUBLE_EQ(FrameAmplitude(2, 2.0, 0), 0.0);
    EXPECT_DOUBLE_EQ(FrameAmplitude(2, 2.0, 4), 1.0);
    EXPECT_DOUBLE_EQ(FrameAmplitude(2, 2.0, 8), 2.0);
    int frame = 0, step = 1;
    std::vector<int> seen;
    for (int i = 0; i < 18; ++i) {
        AdvanceAnimFrame(frame, step);
        seen.push_back(frame);
    }
    EXPECT_EQ(seen, (std::vector<int>{1, 2, 3, 4, 5, 6, 7, 8, 7, 6, 5, 4, 3, 2, 1, 0, 1, 2}));
}

TEST(View3dView, FittingDistanceSeesTheWholeModel) {
    // The sphere round the view's centre must lie inside the cone of the narrower half angle:
    // r / |d| = sin(half angle) / 1.05.
    const double r = 10000;
    const double halfV = 12.5 * std::numbers::pi / 180;
    struct Case {
        const char* name;
        double aspect, halfAngle;
    } cases[] = {
        {"square", 1.0, halfV},
        {"wide: the height limits", 2.0, halfV},
        {"tall: the width limits", 0.5, std::atan(0.5 * std::tan(halfV))},
        {"no height yet", 0.0, halfV},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const double d = FittingDistance(r, c.aspect);
        EXPECT_LT(d, 0);
        EXPECT_NEAR(r / -d, std::sin(c.halfAngle) / 1.05, 1e-12);
    }
    // The old default, twice the box diagonal, cut the building: the view is now further back.
    EXPECT_LT(FittingDistance(r, 4.0 / 3), -2 * (2 * r));
}

TEST(View3dView, AFlyDragNeverTurnsTheEyeAround) {
    struct Case {
        const char* name;
        double dy, expected;
    } cases[] = {
        {"down: away", 10, -11000},
        {"up: closer", -10, -9000},
        {"far up in one move: at most twice as close", -150, -5000},
        {"far down in one move: at most twice as far", 400, -20000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_DOUBLE_EQ(FlyDistance(-10000, c.dy), c.expected);
    }
    double d = -10000;
    for (int i = 0; i < 100; ++i) d = FlyDistance(d, -1000);
    EXPECT_LE(d, -1.0);
}
