// Floors and floor polygons on small buildings made by filling the tables: polygon sharing and
// removal, refusals, renumbering, the raise plane, the inner outline and openings under a floor.
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/PlanBuild.h"

namespace {

class Floors : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        modelCounts.livCount = 3;
        livTable[2] = livTable[1];
        livTable[1].elevation = 4000;
        livTable[1].slope = {4000.0, 0.0, 0.0};
        // The floor operations are tested on their own: a change notice would regenerate the
        // analysis model, whose check repairs these hand-made plans (elevations, empty floors).
        changeNotificationHeld = true;
    }
    void TearDown() override {
        changeNotificationHeld = false;
        NewModelTest::TearDown();
    }

    static int16_t Nod(int32_t x, int32_t y) { return AddPlanNod(x, y); }

    // A 300 mm wall on level 1.
    static int16_t Wall(int16_t a, int16_t b) { return AddPlanPan(1, a, b, pkWall, 300); }

    // A 6 m x 4 m room, nodes 0..3 counter-clockwise from the origin; edge i runs from node i
    // to node i+1 and gets a wall on level 1 when bit i of walls is set. Wall indices follow
    // the edges that have one.
    static void Room(unsigned walls = 0xF) {
        Nod(0, 0);
        Nod(6000, 0);
        Nod(6000, 4000);
        Nod(0, 4000);
        const int16_t ends[4][2] = {{0, 1}, {1, 2}, {2, 3}, {0, 3}};
        for (unsigned i = 0; i < 4; ++i)
            if (walls & (1u << i)) Wall(ends[i][0], ends[i][1]);
    }

    static bool Ins(int level, int k, std::initializer_list<int16_t> nodes) {
        return InsertSol(level, k, solTemplate, nodes.begin(), static_cast<int>(nodes.size()));
    }

    static SolRec& Sol(int level, int k) { return solTables[static_cast<size_t>(level)][k - 1]; }

    static std::vector<int16_t> NodSols(int n, int level) {
        const NodRec& nod = nodTable[n];
        const auto& s = nod.sols[static_cast<size_t>(level)];
        return {s.begin(), s.begin() + nod.solCount[static_cast<size_t>(level)]};
    }
};

} // namespace

TEST_F(Floors, TemplateDefaults) {
    solTemplate.permLoad = 999;
    FreeModel();
    NewModel();
    EXPECT_EQ(solTemplate.poly, 0);
    EXPECT_EQ(solTemplate.impType, 0);
    EXPECT_EQ(solTemplate.joistAngle, 0);
    EXPECT_EQ(solTemplate.eccLeft, 33);
    EXPECT_EQ(solTemplate.eccRight, 33);
    EXPECT_EQ(solTemplate.varLoadCategory, 2);
    EXPECT_EQ(solTemplate.permLoad, 100);
    EXPECT_EQ(solTemplate.varLoad, 200);
    EXPECT_EQ(solTemplate.raiseNodes[0], 0);
    EXPECT_EQ(solTemplate.netArea, 0.0);
}

TEST_F(Floors, PolygonsAreNormalisedSharedAndRemoved) {
    Room(0);
    int16_t t0 = Nod(10000, 0), t1 = Nod(14000, 0), t2 = Nod(12000, 3000);

    // Clockwise and starting at node 2: stored counter-clockwise from the lowest node.
    ASSERT_TRUE(Ins(1, 1, {2, 1, 0, 3}));
    EXPECT_EQ(statusText, LoadStr(30510));
    EXPECT_EQ(currentSol, 1);
    ASSERT_EQ(solPolyTable.count(), 1);
    EXPECT_EQ(solPolyTable[0].count, 4);
    EXPECT_EQ(
        std::vector<int16_t>(solPolyTable[0].nodes.begin(), solPolyTable[0].nodes.begin() + 4),
        (std::vector<int16_t>{0, 1, 2, 3}));
    EXPECT_EQ(Sol(1, 1).poly, 0);
    for (int n = 0; n < 4; ++n)
        EXPECT_EQ(NodSols(n, 1), std::vector<int16_t>{0}) << n;

    // The same nodes in another order are the same polygon: refused on this level, shared on
    // another one.
    EXPECT_FALSE(Ins(1, 2, {3, 0, 1, 2}));
    ASSERT_TRUE(Ins(2, 1, {1, 2, 3, 0}));
    EXPECT_EQ(Sol(2, 1).poly, 0);
    EXPECT_EQ(solPolyTable.count(), 1);

    ASSERT_TRUE(Ins(1, 2, {t0, t1, t2}));
    EXPECT_EQ(Sol(1, 2).poly, 1);

    // Deleting one of two floors on a polygon keeps it; deleting the last one removes it and
    // lowers the polygon index of every later floor.
    ASSERT_TRUE(DeleteSol(2, 1, nullptr));
    EXPECT_EQ(solPolyTable.count(), 2);
    ASSERT_TRUE(DeleteSol(1, 1, nullptr));
    ASSERT_EQ(solPolyTable.count(), 1);
    EXPECT_EQ(solPolyTable[0].nodes[0], t0);
    EXPECT_EQ(Sol(1, 1).poly, 0);
    for (int n = 0; n < 4; ++n)
        EXPECT_TRUE(NodSols(n, 1).empty()) << n;
    EXPECT_EQ(NodSols(t0, 1), std::vector<int16_t>{0});

    // A row of the floor table: no polygon, outline or node registration.
    ASSERT_TRUE(InsertSol(1, 2, solTemplate, nullptr, 0));
    EXPECT_EQ(Sol(1, 2).poly, -1);
    EXPECT_EQ(Sol(1, 2).outlineCount, 0);
    EXPECT_EQ(solPolyTable.count(), 1);
    EXPECT_FALSE(ModifySol(1, 2));
    EXPECT_FALSE(DeleteSol(0, 1, nullptr)); // no floors on level 0
}

TEST_F(Floors, RefusalsLeaveTheTablesAsTheyWere) {
    Room();
    ASSERT_TRUE(Ins(1, 1, {0, 1, 2, 3}));
    // Eight floors fanned round node c.
    int16_t c = Nod(20000, 0);
    std::vector<int16_t> ring;
    for (int i = 0; i < 10; ++i)
        ring.push_back(Nod(20000 + 3000 - 600 * i, 3000));
    for (int i = 0; i < 8; ++i)
        ASSERT_TRUE(Ins(1, 2 + i, {c, ring[i], ring[i + 1]})) << i;
    int16_t s0 = Nod(30000, 0), s1 = Nod(30100, 0), s2 = Nod(30000, 100);

    struct Case {
        const char* what;
        std::vector<int16_t> nodes;
        int text; // 0: no status text
    };
    const Case cases[] = {
        {"two nodes", {0, 1}, 0},
        {"repeats leaving two nodes", {0, 1, 0, 1, 1}, 0},
        {"a node that does not exist", {0, 1, 99}, 0},
        {"under 100 cm2", {s0, s1, s2}, 0},
        {"a polygon already used on the level", {1, 2, 3, 0}, 0},
        {"a ninth floor at a node", {c, ring[8], ring[9]}, 30511},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        statusText.clear();
        std::vector<uint8_t> before = ModelSnapshot();
        EXPECT_FALSE(
            InsertSol(1, 1, solTemplate, k.nodes.data(), static_cast<int>(k.nodes.size())));
        EXPECT_EQ(ModelSnapshot(), before);
        EXPECT_EQ(statusText, k.text ? LoadStr(k.text) : std::string());
    }

    // Moving the room's floor onto a polygon through the crowded node is refused as well.
    const int16_t moved[] = {c, ring[8], ring[9]};
    int16_t poly = FindOrAddSolPoly(moved, 3);
    ASSERT_GE(poly, 0);
    Sol(1, 1).poly = poly;
    statusText.clear();
    std::vector<uint8_t> before = ModelSnapshot();
    EXPECT_FALSE(ModifySol(1, 1));
    EXPECT_EQ(ModelSnapshot(), before);
    EXPECT_EQ(statusText, LoadStr(30511));
    EXPECT_EQ(nodTable[c].solCount[1], 8);
}

TEST_F(Floors, InsertAndDeleteRenumberNodeListsAndPanelSides) {
    Room();
    ASSERT_TRUE(Ins(1, 1, {0, 1, 2, 3}));
    auto& pans = panTables[1];
    // The bottom wall runs along the floor's edge (on its side 2), the left wall against it.
    EXPECT_EQ(pans[0].solSide2, 1);
    EXPECT_EQ(pans[3].solSide1, 1);
    EXPECT_EQ(pans[0].solSide1, 0);
    for (int e = 0; e < 4; ++e)
        EXPECT_EQ(Sol(1, 1).edgePans[static_cast<size_t>(e)], e);
    pans[0].topPlane = PlaneRef{1, 1};

    ASSERT_TRUE(InsertSol(1, 1, solTemplate, nullptr, 0));
    EXPECT_EQ(NodSols(0, 1), std::vector<int16_t>{1});
    EXPECT_EQ(pans[0].solSide2, 2);
    EXPECT_EQ(pans[3].solSide1, 2);
    EXPECT_EQ(pans[0].topPlane.sol, 2);

    ASSERT_TRUE(DeleteSol(1, 1, nullptr));
    EXPECT_EQ(NodSols(0, 1), std::vector<int16_t>{0});
    EXPECT_EQ(pans[0].solSide2, 1);
    EXPECT_EQ(pans[3].solSide1, 1);
    EXPECT_EQ(pans[0].topPlane.sol, 1);

    ASSERT_TRUE(DeleteSol(1, 1, &solTemplate));
    EXPECT_EQ(solTemplate.poly, 0);
    EXPECT_TRUE(NodSols(0, 1).empty());
    EXPECT_EQ(pans[0].solSide2, 0);
    EXPECT_EQ(pans[3].solSide1, 0);
    EXPECT_EQ(pans[0].topPlane.sol, 0);
    EXPECT_EQ(solPolyTable.count(), 0);
}

TEST_F(Floors, PlaneThroughThreeRaiseNodes) {
    Room();
    ASSERT_TRUE(Ins(1, 1, {0, 1, 2, 3}));
    SolRec& s = Sol(1, 1);
    // With no reference nodes the floor lies in the level's plane.
    EXPECT_EQ(s.slope.z0, 4000.0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(s.raises[static_cast<size_t>(i)], 0);

    // Through (0, 0, 0), (6000, 0, 600), (6000, 4000, 1000): sx = 600/6000, sy = 400/4000, so
    // node 3 at (0, 4000) is raised 0.1 x 4000 = 400.
    s.raiseNodes = {0, 1, 2};
    s.raises[0] = 0;
    s.raises[1] = 600;
    s.raises[2] = 1000;
    ASSERT_TRUE(ModifySol(1, 1));
    EXPECT_NEAR(s.slope.sx, 0.1, 1e-12);
    EXPECT_NEAR(s.slope.sy, 0.1, 1e-12);
    EXPECT_NEAR(s.slope.z0, 4000.0, 1e-9);
    EXPECT_EQ(s.raises[3], 400);
    EXPECT_EQ(nodTable[3].solRaise[1][0], 400);
    EXPECT_EQ(nodTable[2].solRaise[1][0], 1000);
    // The top wall (2 -> 3) carries the floor on its side 2, the left wall (0 -> 3) on side 1.
    EXPECT_EQ(panTables[1][2].side2Raise, (std::array<int32_t, 2>{1000, 400}));
    EXPECT_EQ(panTables[1][3].side1Raise, (std::array<int32_t, 2>{0, 400}));

    // Fewer than three reference nodes: the level's own sloped plane, the nodes of the outline
    // kept for the third (a node outside it is let go).
    livTable[1].slope = {4000.0, 0.01, 0.0};
    s.raiseNodes = {0, 1, -1};
    EXPECT_TRUE(SetSolRaises(s, 1));
    EXPECT_EQ(s.raiseNodes, (std::array<int16_t, 3>{0, 1, -1}));
    EXPECT_EQ(s.slope.sx, 0.01);
    EXPECT_EQ(s.raises[1], 60);
    EXPECT_EQ(s.raises[3], 0);
    const int16_t away = Nod(9000, 9000);
    s.raiseNodes = {away, 2, -1};
    EXPECT_TRUE(SetSolRaises(s, 1));
    EXPECT_EQ(s.raiseNodes, (std::array<int16_t, 3>{-1, 2, -1}));
}

TEST_F(Floors, RaiseNodesThatGiveNoPlaneAreRefused) {
    Room(0);
    int16_t mid = Nod(3000, 0), away = Nod(9000, 0);
    ASSERT_TRUE(Ins(1, 1, {0, mid, 1, 2, 3}));
    SolRec& s = Sol(1, 1);
    struct Case {
        const char* what;
        std::array<int16_t, 3> nodes;
        int text;
    };
    const Case cases[] = {
        {"three nodes on one line", {0, mid, 1}, 30512},
        {"a node outside the polygon", {0, 1, away}, 30513},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        s.raiseNodes = k.nodes;
        for (int i = 0; i < 5; ++i)
            s.raises[static_cast<size_t>(i)] = 100 * (i + 1);
        EXPECT_FALSE(SetSolRaises(s, 1));
        EXPECT_EQ(statusText, LoadStr(k.text));
        EXPECT_EQ(s.raiseNodes, (std::array<int16_t, 3>{-1, -1, -1}));
        EXPECT_EQ(s.slope.z0, 4000.0);
        EXPECT_EQ(s.slope.sx, 0.0);
        EXPECT_EQ(s.slope.sy, 0.0);
        for (int i = 0; i < 5; ++i)
            EXPECT_EQ(s.raises[static_cast<size_t>(i)], 0) << i;
    }
}

TEST_F(Floors, OutlineAlongThePanelFaces) {
    struct Case {
        const char* what;
        unsigned walls;
        std::vector<IntPoint> outline;
        double netArea; // cm2
    };
    // 300 mm walls on the room's edges: their inner faces lie 150 mm inside the nodes.
    const Case cases[] = {
        {"a wall under every edge",
         0xF,
         {{150, 150},
          {5850, 150},
          {5850, 150},
          {5850, 3850},
          {5850, 3850},
          {150, 3850},
          {150, 3850},
          {150, 150}},
         5700.0 * 3700.0 / 100},
        {"no wall under the top edge",
         0xB,
         {{150, 150},
          {5850, 150},
          {5850, 150},
          {5850, 4000},
          {5850, 4000},
          {150, 4000},
          {150, 4000},
          {150, 150}},
         5700.0 * 3850.0 / 100},
        {"no walls",
         0x0,
         {{0, 0}, {6000, 0}, {6000, 0}, {6000, 4000}, {6000, 4000}, {0, 4000}, {0, 4000}, {0, 0}},
         6000.0 * 4000.0 / 100},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        FreeModel();
        NewModel();
        Room(k.walls);
        ASSERT_TRUE(Ins(1, 1, {0, 1, 2, 3}));
        const SolRec& s = Sol(1, 1);
        ASSERT_EQ(s.outlineCount, 8);
        for (size_t i = 0; i < 8; ++i) {
            EXPECT_EQ(s.outline[i].x, k.outline[i].x) << i;
            EXPECT_EQ(s.outline[i].y, k.outline[i].y) << i;
        }
        EXPECT_EQ(s.netArea, k.netArea);
    }
    EXPECT_EQ(Sol(1, 1).centroid.x, 3000);
    EXPECT_EQ(Sol(1, 1).centroid.y, 2000);
}

TEST_F(Floors, LargeFloorKeepsItsArea) {
    // A 50 m square with 16 nodes: 2.5e9 mm2 is past the 32-bit range.
    std::vector<int16_t> nodes;
    const int32_t side = 50000, step = side / 4;
    for (int i = 0; i < 4; ++i)
        nodes.push_back(Nod(i * step, 0));
    for (int i = 0; i < 4; ++i)
        nodes.push_back(Nod(side, i * step));
    for (int i = 0; i < 4; ++i)
        nodes.push_back(Nod(side - i * step, side));
    for (int i = 0; i < 4; ++i)
        nodes.push_back(Nod(0, side - i * step));
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, nodes.data(), 16));
    EXPECT_EQ(Sol(1, 1).outlineCount, 32);
    EXPECT_EQ(Sol(1, 1).netArea, 25000000.0);
    EXPECT_TRUE(SolAreaOk(solPolyTable[0]));
}

TEST_F(Floors, OpeningsThatNoLongerFitUnderTheFloorAreDropped) {
    Room();
    ASSERT_TRUE(RebuildWalls());
    AprRec& type = aprTable[0];
    type.width = type.lintelSpan = 1000;
    type.height = 2200;
    type.lintelThickness = 200;
    type.lintelRise = 0;
    // Lintel tops at 500 + 2200 + 200 = 2900 mm and 100 + 2200 + 200 = 2500 mm in a 3 m storey.
    AprEntry high{}, low{};
    high.sill = 500;
    low.sill = 100;
    for (int k : {1, 2}) {
        PanRec& p = panTables[1][k - 1];
        RebuildPanGeometry(&p, 1);
        ASSERT_TRUE(AddAprToPan(-1, k, k == 1 ? &high : &low, 1));
    }
    ASSERT_TRUE(Ins(1, 1, {0, 1, 2, 3}));
    // The whole floor is lowered by 300 mm: the high opening no longer fits under it.
    SolRec& s = Sol(1, 1);
    s.raiseNodes = {0, 1, 2};
    s.raises[0] = s.raises[1] = s.raises[2] = -300;
    ASSERT_TRUE(SetSolRaises(s, 1));
    for (PanRec& p : panTables[1])
        RebuildPanGeometry(&p, 1);
    DropMisfitAprUnderSol(1, 1);
    EXPECT_EQ(panTables[1][0].openingCount, 0);
    EXPECT_EQ(panTables[1][1].openingCount, 1);
}
