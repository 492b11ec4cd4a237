// Storey loads and masses on small generated buildings: floor loads onto the walls, the
// reduction of variable loads down the storeys, openings and beams handing their loads to the
// piers, node sharing, storey weights worked by hand, the segments' slenderness and stiffness,
// and the two pushover load distributions.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unloads.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/PlanBuild.h"

namespace {

// A 5 m x 4 m box of 300 mm walls on foundation strips, 3 m storeys, every masonry 1800 kgf/m3,
// the floor deck 300 kgf/m2. Nodes n0..n3 counter-clockwise from the origin; with mid nodes the
// long walls are split at x = 2.5 m (m0 at the bottom, m1 at the top) for a beam between them.
class StoreyLoadsTest : public AnalysisTest {
protected:
    void Box(int top, bool midNodes = false) {
        modelCounts.livCount = static_cast<int16_t>(top + 1);
        for (int l = 1; l <= top; ++l)
            DefaultLiv(livTable[static_cast<size_t>(l)], 3.0);
        n0 = AddPlanNod(0, 0);
        n1 = AddPlanNod(5000, 0);
        n2 = AddPlanNod(5000, 4000);
        n3 = AddPlanNod(0, 4000);
        std::vector<int16_t> ring{n0, n1, n2, n3};
        if (midNodes) {
            m0 = AddPlanNod(2500, 0);
            m1 = AddPlanNod(2500, 4000);
            ring = {n0, m0, n1, n2, m1, n3};
        }
        for (int l = 0; l <= top; ++l)
            for (size_t i = 0; i < ring.size(); ++i) {
                const int16_t a = ring[i], b = ring[(i + 1) % ring.size()];
                AddPlanPan(l, std::min(a, b), std::max(a, b), l == 0 ? pkFoundation : pkWall, 300);
            }
        for (MurRec& m : murTable)
            m.unitWeight = 1800;
        impTable[0].selfWeight = 300;
        impTable[0].distributionFactor = 0;
        DerivePlan();
    }
    // A beam 300 x 400 mm of concrete (300 kgf/m) between the mid nodes on a level.
    void Beam(int level) {
        TrvRec& t = trvTable[0];
        t.material = 0;
        t.sectionKind = 0;
        t.totalWidth = 3000;
        t.totalHeight = 4000;
        AddPlanPan(level, std::min(m0, m1), std::max(m0, m1), pkBeam, 300);
        DerivePlan();
    }
    // A floor over the nodes with joists along x, 100 + 300 kgf/m2 permanent, var kgf/m2 of
    // category 2 (homes: psi2 0.3).
    static SolRec& Floor(int level, std::vector<int16_t> nodes, int32_t var = 200) {
        auto& t = solTables[static_cast<size_t>(level)];
        EXPECT_TRUE(InsertSol(level, t.count() + 1, solTemplate, nodes.data(),
                              static_cast<int>(nodes.size())));
        SolRec& s = t[t.count() - 1];
        s.joistAngle = 0;
        s.permLoad = 100;
        s.varLoad = var;
        s.varLoadCategory = 2;
        return s;
    }
    // An opening 1 m wide and 1.2 m high, sill 0.9 m, centred at c from the middle of panel k.
    static void Opening(int level, int k, int32_t c) {
        FlatLintelAprType(1000, 1200);
        AprEntry e{};
        e.centre = c;
        e.sill = 900;
        ASSERT_TRUE(AddAprToPan(-1, k + 1, &e, level)) << statusText;
    }
    static void Generate() {
        ASSERT_TRUE(GenerateModel())
            << (checkMessages && !checkMessages->empty() ? checkMessages->front() : std::string());
        modelState[5] = 1;
        RecomputeAllPans();
    }
    static ParRec& Wall(int level, int w) {
        return parTables[static_cast<size_t>(level)][static_cast<size_t>(w)];
    }
    static std::vector<TrtRec*> Stretches(int level) {
        std::vector<TrtRec*> out;
        for (int w = 0; w < modelCounts.parCount; ++w)
            for (int k = 0; k < Wall(level, w).trtCount; ++k)
                out.push_back(&Wall(level, w).trts[k]);
        return out;
    }
    static double Sum(int level, size_t block, size_t cat) {
        double s = 0;
        for (const TrtRec* t : Stretches(level))
            s += t->loads[block][cat];
        return s;
    }
    // The wall holding panel pan of a level.
    static ParRec& WallOfPan(int level, int pan) {
        return Wall(level, FindPanTrt(level, pan)->par);
    }
    static double WallSum(const ParRec& r, size_t block, size_t cat) {
        double s = 0;
        for (int k = 0; k < r.trtCount; ++k)
            s += r.trts[k].loads[block][cat];
        return s;
    }
    static int Count(const std::string& line) {
        return checkMessages ? static_cast<int>(
                                   std::count(checkMessages->begin(), checkMessages->end(), line))
                             : 0;
    }

    int16_t n0 = 0, n1 = 0, n2 = 0, n3 = 0, m0 = -1, m1 = -1;
};

TEST_F(StoreyLoadsTest, LoadCategoryCoefficientBySelector) {
    // Category 2 (homes, NTC 2008 Table 2.5.I cat. A): psi0 0.7, psi1 0.5, psi2 0.3; crs 0.33.
    const struct {
        int selector, n;
        double value;
    } cases[] = {{0, 2, 1.0}, {1, 2, 0.7},  {2, 2, 0.5}, {3, 2, 0.3}, {4, 2, 0.33},
                 {5, 2, 0.0}, {-1, 2, 0.0}, {3, 6, 0.0}, {3, 0, 0.0}, {3, 10, 0.0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "selector " << c.selector << " category " << c.n);
        EXPECT_DOUBLE_EQ(LoadCategoryCoefficient(c.selector, c.n), c.value);
    }
}

// The inner outline is 470 x 370 cm (173900 cm2); joists along x bear on the y walls across
// them (370 cm each) and, through the transverse factor tr, on the x walls (470 tr each).
TEST_F(StoreyLoadsTest, OneWayFloorSplitBetweenTwoWalls) {
    Box(1);
    Floor(1, {n0, n1, n2, n3});
    Generate();
    const double g = 0.04 * 173900, q = 0.02 * 173900;
    for (int tr : {0, 50, 100}) {
        SCOPED_TRACE(testing::Message() << "transverse factor " << tr);
        impTable[0].distributionFactor = static_cast<int16_t>(tr);
        ClearStretchLoads();
        FloorLoadsToStretches();
        const double total = 2 * 370 + 2 * 470 * tr * 0.01;
        const double across = 370 / total, along = 470 * tr * 0.01 / total;
        for (int pan = 0; pan < 4; ++pan) {
            SCOPED_TRACE(testing::Message() << "panel " << pan);
            const double share = pan % 2 == 0 ? along : across; // panels 0, 2 lie along x
            const ParRec& r = WallOfPan(1, pan);
            EXPECT_NEAR(WallSum(r, 2, 0), g * share, 1.0);
            EXPECT_NEAR(WallSum(r, 2, 1), q * share, 1.0);
            EXPECT_EQ(WallSum(r, 0, 0), WallSum(r, 2, 0));
            // Bearing at 0.33 of the 0.30 m wall from its axis; a flat floor pushes nothing.
            EXPECT_NEAR(std::fabs(WallSum(r, 1, 0)), 0.099 * WallSum(r, 2, 0), 1e-9);
            EXPECT_EQ(WallSum(r, 3, 0), 0.0);
        }
    }
}

TEST_F(StoreyLoadsTest, VariableLoadOfAnUnknownCategoryIsLeftOut) {
    Box(1);
    SolRec& s = Floor(1, {n0, n1, n2, n3});
    Generate();
    for (int16_t cat : {0, 10, -3}) {
        SCOPED_TRACE(testing::Message() << "category " << cat);
        solTables[1][0].varLoadCategory = cat;
        ClearStretchLoads();
        FloorLoadsToStretches();
        for (size_t c = 1; c < 9; ++c)
            for (size_t b = 0; b < 5; ++b)
                EXPECT_EQ(Sum(1, b, c), 0.0) << "block " << b;
        EXPECT_NEAR(Sum(1, 2, 0), 0.04 * 173900, 4.0);
        DeleteCheckMessages();
        CheckFloorLoadCategories();
        ASSERT_TRUE(checkMessages);
        EXPECT_EQ(*checkMessages,
                  std::vector<std::string>{"  Solaio 1 al livello 1 con categoria del carico "
                                           "variabile " +
                                           std::to_string(cat) +
                                           " inesistente: carico variabile trascurato"});
    }
    s.varLoad = 0;
    DeleteCheckMessages();
    CheckFloorLoadCategories();
    EXPECT_FALSE(checkMessages && !checkMessages->empty());
}

// A variable load on level 3 is taken at Ra1 there and at Ra2 on every storey below.
TEST_F(StoreyLoadsTest, LiveLoadReductionChain) {
    Box(3);
    Floor(3, {n0, n1, n2, n3}, 1000).permLoad = 0;
    impTable[0].selfWeight = 0;
    Generate();
    projectSettings.liveLoadReductionStorey = 80;
    projectSettings.liveLoadReductionAbove = 60;
    ComputeStoreyMasses();
    const double v = Sum(3, 2, 1);
    EXPECT_NEAR(v, 0.1 * 173900, 4.0);
    EXPECT_NEAR(Sum(3, 0, 1), 0.8 * v, 1e-6);
    EXPECT_NEAR(Sum(3, 4, 1), -0.2 * v, 1e-6);
    for (int l = 2; l >= 0; --l) {
        SCOPED_TRACE(testing::Message() << "level " << l);
        EXPECT_NEAR(Sum(l, 0, 1), 0.6 * v, 1e-6);
        EXPECT_EQ(Sum(l, 2, 1), 0.0);
    }
    FreeAnalysisModel();
}

// Wall 0 of level 1: pier 2 m | opening strip 1 m (opening 1.2 m on a 0.9 m sill) | pier 2 m.
TEST_F(StoreyLoadsTest, OpeningHandsItsLoadsToThePiersBeside) {
    Box(1);
    impTable[0].distributionFactor = 50; // the x walls carry some of the floor
    Floor(1, {n0, n1, n2, n3});
    Opening(1, 0, 0);
    Generate();
    ClearStretchLoads();
    FloorLoadsToStretches();
    const ParRec& r = WallOfPan(1, 0);
    ASSERT_EQ(r.trtCount, 3);
    const TrtRec before[3] = {r.trts[0], r.trts[1], r.trts[2]};
    ASSERT_GT(before[1].loads[2][0], 0.0);
    StoreyStretchLoads(1);
    const double gt = 1800 * 0.3; // kgf per m2 of wall face
    const TrtRec& open = r.trts[1];
    EXPECT_NEAR(open.loads[0][0], 1.0 * gt * 0.9, 1e-9); // the masonry below the opening
    for (size_t c = 1; c < 8; ++c)
        EXPECT_EQ(open.loads[0][c], 0.0);
    for (size_t c = 0; c < 8; ++c)
        EXPECT_EQ(open.loads[1][c], 0.0);
    const double above = 1.0 * gt * (3.0 - 1.2 - 0.9); // the masonry over the opening
    for (int k : {0, 2}) {
        SCOPED_TRACE(testing::Message() << "pier " << k);
        const TrtRec& p = r.trts[k];
        const TrtRec& b = before[k];
        EXPECT_NEAR(p.loads[0][0],
                    b.loads[0][0] + 2.0 * gt * 3.0 + (above + before[1].loads[0][0]) / 2, 1e-9);
        EXPECT_NEAR(p.loads[0][1], b.loads[0][1] + before[1].loads[0][1] / 2, 1e-9);
        EXPECT_NEAR(p.loads[1][0], b.loads[1][0] + before[1].loads[1][0] / 2, 1e-9);
    }
}

// A beam between the mid nodes carries half of each floor beside it; the sharing at the nodes
// hands all of it to the piers and moves nothing in or out of the storey, whatever the factor.
TEST_F(StoreyLoadsTest, NodeSharingConservesTheLoads) {
    Box(1, true);
    Beam(1);
    Floor(1, {n0, m0, m1, n3});
    Floor(1, {m0, n1, n2, m1});
    Generate();
    for (int f : {100, 0, 50}) {
        SCOPED_TRACE(testing::Message() << "sharing " << f);
        projectSettings.nodeLoadSharing = static_cast<int16_t>(f);
        ClearStretchLoads();
        FloorLoadsToStretches();
        StoreyStretchLoads(1);
        const std::vector<TrtRec*> trts = Stretches(1);
        std::vector<TrtRec> before;
        for (const TrtRec* t : trts)
            before.push_back(*t);
        std::array<double, 8> totals{};
        for (size_t c = 0; c < 8; ++c)
            totals[c] = Sum(1, 0, c);
        ShareNodeLoads(1);
        for (size_t c = 0; c < 8; ++c)
            EXPECT_NEAR(Sum(1, 0, c), totals[c], 1e-6) << c;
        int beams = 0;
        size_t i = 0;
        for (int w = 0; w < modelCounts.parCount; ++w)
            for (int k = 0; k < Wall(1, w).trtCount; ++k, ++i) {
                const TrtRec& t = *trts[i];
                if (t.kind == tkBeamStrip) {
                    ++beams;
                    EXPECT_GT(before[i].loads[0][0], 0.0);
                    EXPECT_NEAR(t.loads[0][0], 0.0, 1e-9);
                    EXPECT_NEAR(t.loads[0][1], 0.0, 1e-9);
                } else if (f == 0) {
                    // Without sharing a pier gains only what the beam hands it at its nodes.
                    const std::array<int, 2> ends = StretchEndNodes(1, w, k);
                    const bool atBeam = std::count(ends.begin(), ends.end(), m0) +
                                            std::count(ends.begin(), ends.end(), m1) >
                                        0;
                    if (atBeam)
                        EXPECT_GT(t.loads[0][0], before[i].loads[0][0]);
                    else
                        EXPECT_EQ(t.loads[0][0], before[i].loads[0][0]);
                }
            }
        EXPECT_EQ(beams, 1);
    }
}

// The corners of the box at level 1: walls of 500 cm (panels 0, 2) and 400 cm (1, 3), each one
// pier meeting two others. Near each node a pier shares lb = min(L/2, 2 x 30 cm) = 60 cm, that
// is tau 0.12 of a 500 cm pier and 0.15 of a 400 cm one, over equal areas (sigma 0.5); with
// factor f a 500 cm pier changes by f (0.5 (0.12 x 1000 + 0.15 x 2000) - 0.12 x 1000) = 90 f
// at each of its two nodes, and a 400 cm pier by -90 f.
TEST_F(StoreyLoadsTest, NodeSharingWorkedCase) {
    Box(1);
    Generate();
    for (int f : {100, 50, 0}) {
        SCOPED_TRACE(testing::Message() << "sharing " << f);
        projectSettings.nodeLoadSharing = static_cast<int16_t>(f);
        ClearStretchLoads();
        for (int pan = 0; pan < 4; ++pan) {
            ParRec& r = WallOfPan(1, pan);
            ASSERT_EQ(r.trtCount, 1);
            r.trts[0].loads[0][0] = pan % 2 == 0 ? 1000 : 2000;
        }
        ShareNodeLoads(1);
        for (int pan = 0; pan < 4; ++pan)
            EXPECT_NEAR(WallOfPan(1, pan).trts[0].loads[0][0],
                        pan % 2 == 0 ? 1000 + 180 * f * 0.01 : 2000 - 180 * f * 0.01, 1e-9)
                << "panel " << pan;
    }
}

// Two storeys with a beam on the upper one; the storey weights summed by hand from what the
// floors, walls and beam carry.
TEST_F(StoreyLoadsTest, StoreyWeightsAddUpWhatFloorsWallsAndBeamsCarry) {
    Box(2, true);
    Beam(2);
    Floor(1, {n0, m0, n1, n2, m1, n3});
    Floor(2, {n0, m0, m1, n3});
    Floor(2, {m0, n1, n2, m1});
    Opening(1, 0, 0); // in panel n0-m0 of level 1
    Generate();
    panTables[2][1].lineLoad = 500; // kgf/m on panel m0-n1 of level 2
    ComputeStoreyMasses();

    // Masonry 1800 kgf/m3 x 0.30 m = 540 kgf/m2 of wall face.
    const double face = 540;
    // Level 2: its floors (permanent 400, variable 200 x psi2 0.3 kgf/m2), the upper half of
    // its 18 m of walls, the beam (0.3 x 0.4 x 2500 = 300 kgf/m) and the line load 500 x 2.5 m.
    double area2 = 0;
    for (const SolRec& s : solTables[2])
        area2 += s.netArea * 1e-4;
    double beam = 0;
    for (const TrtRec* t : Stretches(2))
        if (t->kind == tkBeamStrip) beam += t->length * 0.001 * 300;
    EXPECT_GT(beam, 0.0);
    const double w2 = area2 * (400 + 200 * 0.3) + 18 * face * 1.5 + beam + 500 * 2.5;
    EXPECT_NEAR(livTable[2].storeyMass, w2, 2.0);
    // Level 1: its floor, the upper half of its walls (over the opening 1 m x 0.9 m instead of
    // 1 m x 1.5 m) and the lower half of the walls of level 2.
    const double area1 = solTables[1][0].netArea * 1e-4;
    EXPECT_NEAR(area1, 4.7 * 3.7, 1e-9);
    const double w1 = area1 * (400 + 200 * 0.3) + (17 * 1.5 + 1 * 0.9) * face + 18 * face * 1.5;
    EXPECT_NEAR(livTable[1].storeyMass, w1, 2.0);
    EXPECT_EQ(livTable[0].storeyMass, 0.0);
    // Permanent weight from the top down.
    const double g2 = w2 - area2 * 60, g1 = w1 - area1 * 60;
    EXPECT_NEAR(livTable[2].vulnValues[23], g2, 2.0);
    EXPECT_NEAR(livTable[1].vulnValues[23], g1 + g2, 4.0);
    // The floors' permanent loads, the walls and the beam all reach the foundations: the
    // foundation stretches carry everything permanent, and their own weight.
    double footings = 0;
    for (const TrtRec* t : Stretches(0)) {
        const PanRec& p = panTables[0][t->pan];
        footings += p.ownWeight * 0.3 * t->length * 0.001 * t->height * 0.001;
    }
    double floors = 0;
    for (int l = 1; l <= 2; ++l)
        for (const SolRec& s : solTables[static_cast<size_t>(l)])
            floors += s.netArea * 1e-4 * 400;
    const double walls = 2 * 18 * 3.0 * face - 1.0 * 1.2 * face;
    EXPECT_NEAR(Sum(0, 0, 0), footings + floors + walls + beam + 500 * 2.5, 10.0);
    // Level 2 is symmetric about x = 250 cm but for the line load, 1250 kgf at x = 375 cm.
    EXPECT_NEAR(livTable[2].massCentre[0], 250 + 1250 * 125 / livTable[2].storeyMass, 1e-6);
    EXPECT_GT(livTable[1].rotInertia, 0.0);
    FreeAnalysisModel();
}

TEST_F(StoreyLoadsTest, StoreyWithItsMassInOnePointHasNoInertia) {
    Box(1);
    Generate();
    for (PanRec& p : panTables[1])
        p.ownWeight = 0;
    panTables[1][0].ownWeight = 1800;
    DeleteCheckMessages();
    StoreyWeights();
    EXPECT_NEAR(livTable[1].storeyMass, 5.0 * 540 * 1.5, 1e-6);
    EXPECT_EQ(livTable[1].rotInertia, 0.0);
    EXPECT_EQ(Count(LoadStr(41300) + "1"), 1);
}

// Pier of wall n1-n2: L 400, t 30, H = Hn 300 cm, E 15000 and G 5000 kgf/cm2. A pier fixed at
// both ends with shear deformation: K = 1 / (H^3 / (12 E J) + 1.2 H / (G A)).
TEST_F(StoreyLoadsTest, PierStiffnessWorkedCase) {
    Box(1);
    Generate();
    PanRec& p = panTables[1][1];
    p.ownE = 1500000;
    p.ownG = 500000;
    projectSettings.transverseParticipation = 50;
    const int w = FindPanTrt(1, 1)->par;
    ParModelRec& rec = parModelTable[1][static_cast<size_t>(w)];
    BuildSegments(rec, 1, w);
    SegmentStiffness(rec, 1, w);
    ASSERT_EQ(rec.segments.size(), 1u);
    const SegmentRec& s = rec.segments[0];
    ASSERT_EQ(s.length, 400.0);
    ASSERT_EQ(s.effHeight, 300.0);
    const double h = 300, a = 30 * 400;
    const double jIn = 30.0 * 400 * 400 * 400 / 12, jOut = 400.0 * 30 * 30 * 30 / 12;
    const double kShear = 5000 * a / (1.2 * h);
    const double kIn = 1 / (h * h * h / (12 * 15000 * jIn) + 1 / kShear);
    const double kOut = 1 / (h * h * h / (12 * 15000 * jOut) + 1 / kShear);
    EXPECT_NEAR(s.k1, kIn, 1e-6 * kIn);         // 144144.1
    EXPECT_NEAR(s.k2, 0.5 * kOut, 1e-6 * kOut); // participation 0.50 x 5791.5
    EXPECT_NEAR(s.soilFactor1, kIn / kShear, 1e-12);
    EXPECT_NEAR(s.soilFactor2, kOut / kShear, 1e-12);
    FreeAnalysisModel();
}

// Wall n0-n1 with two openings: piers of 1 m at both ends and one between the openings.
TEST_F(StoreyLoadsTest, SlendernessOfPiersWithAndWithoutRestraint) {
    Box(1);
    Opening(1, 0, -1000);
    Opening(1, 0, 1000);
    Generate();
    const int w = FindPanTrt(1, 0)->par;
    McpRec* mcp = nullptr;
    for (int m = 0; m < modelCounts.mcpCounts[1]; ++m)
        if (mcpTables[1][static_cast<size_t>(m)].par == w)
            mcp = &mcpTables[1][static_cast<size_t>(m)];
    ASSERT_NE(mcp, nullptr);
    ParModelRec& rec = parModelTable[1][static_cast<size_t>(w)];
    ASSERT_EQ(rec.segments.size(), 3u);
    // H/t = 300/30; a restrained end pier with 2a = 200 cm: h/a = 1.5 > 1, rho = 1/(1 + 1.5^2).
    const double free = 10, held = 10 / (1 + 1.5 * 1.5);
    const struct {
        double cvStart, cvEnd, first, last;
    } cases[] = {{0, 0, free, free}, {1, 1, held, held}, {1, 0, held, free}, {0, 1, free, held}};
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "restraints " << c.cvStart << " " << c.cvEnd);
        mcp->cvStart = c.cvStart;
        mcp->cvEnd = c.cvEnd;
        SegmentSlenderness(rec, 1, w);
        EXPECT_NEAR(rec.segments[0].slenderness, c.first, 1e-9);
        EXPECT_NEAR(rec.segments[1].slenderness, free, 1e-9);
        EXPECT_NEAR(rec.segments[2].slenderness, c.last, 1e-9);
    }
    // A wall without openings braced at an end: a = 400 cm, h/a = 0.75, rho = 1.5 - 0.75.
    const int w1 = FindPanTrt(1, 1)->par;
    SegmentSlenderness(parModelTable[1][static_cast<size_t>(w1)], 1, w1);
    EXPECT_NEAR(parModelTable[1][static_cast<size_t>(w1)].segments[0].slenderness, 0.75 * 10, 1e-9);
    FreeAnalysisModel();
}

// NTC 2008 7.3.4.1 (with 7.3.3.2): the linear distribution Fi = Fh zi Wi / sum zj Wj, here
// with Fh = c0 sum W and c0 = (sum W z)^2 / (sum W sum W z^2); the other proportional to the
// masses, Fi = Fh Wi / sum W with Fh = sum W. Storey forces are cumulative from the top.
TEST_F(StoreyLoadsTest, PushoverLoadDistributionsFollowNtc2008) {
    Box(3);
    for (int l = 1; l <= 3; ++l)
        Floor(l, {n0, n1, n2, n3}, 100 * l);
    Generate();
    projectSettings.normativeCode = 0;
    ComputeStoreyMasses();
    double sw = 0, swz = 0, swz2 = 0;
    for (int l = 1; l <= 3; ++l) {
        const double wl = livTable[static_cast<size_t>(l)].storeyMass;
        const double z = livTable[static_cast<size_t>(l)].elevation / 10.0;
        EXPECT_EQ(z, 300.0 * l);
        sw += wl;
        swz += wl * z;
        swz2 += wl * z * z;
    }
    const double c0 = swz * swz / (sw * swz2);
    for (int l = 3; l >= 1; --l) {
        SCOPED_TRACE(testing::Message() << "level " << l);
        const LivRec& liv = livTable[static_cast<size_t>(l)];
        const double above = l < 3 ? livTable[static_cast<size_t>(l + 1)].storeyForce[0] : 0;
        const double aboveW = l < 3 ? livTable[static_cast<size_t>(l + 1)].storeyForce[1] : 0;
        EXPECT_NEAR(liv.storeyForce[0] - above,
                    c0 * sw * (liv.elevation / 10.0) * liv.storeyMass / swz, 1e-6 * sw);
        EXPECT_NEAR(liv.storeyForce[1] - aboveW, liv.storeyMass, 1e-6 * sw);
    }
    EXPECT_NEAR(livTable[1].storeyForce[1], sw, 1e-6 * sw);
    EXPECT_NEAR(livTable[1].storeyForce[0], c0 * sw, 1e-6 * sw);
    FreeAnalysisModel();
}

TEST_F(StoreyLoadsTest, FloorCountsOnThePanelSides) {
    Box(1);
    Floor(1, {n0, n1, n2, n3});
    Generate();
    CountFloorSides();
    int left = 0, right = 0;
    for (const PanRec& p : panTables[1]) {
        EXPECT_EQ(p.floorsLeft + p.floorsRight, 1);
        left += p.floorsLeft;
        right += p.floorsRight;
    }
    // Panels run from the lower node to the higher: n0-n3 runs against the polygon.
    EXPECT_EQ(left, 3);
    EXPECT_EQ(right, 1);
    EXPECT_EQ(panTables[1][3].floorsRight, 1);
    FreeAnalysisModel();
}

// The example house (three storeys, openings, ties): whatever the storeys weigh reaches the
// footings. The footings carry the permanent weight of every storey, the lower half of the
// ground-floor walls (counted with the foundation level, which has no mass) and their own.
TEST_F(StoreyLoadsTest, ExampleHouseWeighsOnItsFootings) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    Generate();
    ComputeStoreyMasses();
    ASSERT_EQ(modelCounts.livCount, 4);
    for (int l = 1; l < 4; ++l) {
        SCOPED_TRACE(testing::Message() << "level " << l);
        const LivRec& liv = livTable[static_cast<size_t>(l)];
        EXPECT_GT(liv.storeyMass, 0.0);
        EXPECT_GT(liv.rotInertia, 0.0);
        EXPECT_GT(liv.massCentre[0], 0.0);
        EXPECT_LT(liv.massCentre[0], 1000.0);
        EXPECT_GT(liv.massCentre[1], 0.0);
        EXPECT_LT(liv.massCentre[1], 800.0);
    }
    double below = 0, own = 0;
    for (const TrtRec* t : Stretches(1)) {
        const PanRec& p = panTables[1][t->pan];
        const double face = p.ownWeight * t->thickness * 1e-3 * t->length * 1e-3;
        below += face * (t->openHeight != 0 ? t->sill - t->base : t->height / 2.0) * 1e-3;
    }
    for (const TrtRec* t : Stretches(0)) {
        const PanRec& p = panTables[0][t->pan];
        own += t->length * 1e-3 * (p.ownWeight * t->thickness * 1e-6 * t->height + p.lineLoad);
    }
    const double stretches =
        static_cast<double>(Stretches(1).size() + Stretches(2).size() + Stretches(3).size());
    // Floor loads reach a stretch in whole kilograms: less than 1 kgf lost per floor beside it.
    EXPECT_NEAR(Sum(0, 0, 0), livTable[1].vulnValues[23] + below + own, 2 * stretches);
    FreeAnalysisModel();
}

} // namespace
