// The rigid-floor storey model: stiffness and its centre, transfer forces of foundation
// segments, the elastic-plastic step and the counts of segments past their limits.
#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unstorey.h"
#include "model/Ueedf.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/Segments.h"

namespace {

using StoreyModel = AnalysisTest;

// Two walls along x at y = 0 and 600 and two along y at x = 0 and 800; every out-of-plane
// stiffness a tenth of the in-plane one; measured from the reference point (100, 50).
std::vector<ParModelRec> SimplePlan() {
    const double ox = 100, oy = 50;
    std::vector<ParModelRec> walls;
    walls.push_back(WallOf({MakeSegment(400, 0, 1, 0, 1000, 100, ox, oy)}));
    walls.push_back(WallOf({MakeSegment(400, 600, 1, 0, 3000, 300, ox, oy)}));
    walls.push_back(WallOf({MakeSegment(0, 300, 0, 1, 2000, 200, ox, oy),
                            MakeSegment(800, 300, 0, 1, 2000, 200, ox, oy)}));
    return walls;
}

} // namespace

TEST_F(StoreyModel, StiffnessCentreOfASimplePlan) {
    auto walls = SimplePlan();
    StoreyRec storey{};
    storey.refX = 100;
    storey.refY = 50;
    std::array<double, 9> copy{};
    ASSERT_TRUE(StoreyStiffness(storey, walls, false, &copy));
    EXPECT_FALSE(storey.singular);
    // Stiffness along x: 1000 + 3000 + 200 + 200; along y: 100 + 300 + 2000 + 2000.
    EXPECT_DOUBLE_EQ(copy[0], 4400.0);
    EXPECT_DOUBLE_EQ(copy[4], 4400.0);
    EXPECT_DOUBLE_EQ(copy[1], 0.0);
    // Centre: x = (100·400 + 300·400 + 2000·0 + 2000·800) / 4400 = 400;
    // y = (1000·0 + 3000·600 + 200·300 + 200·300) / 4400 = 1920000 / 4400.
    EXPECT_NEAR(storey.stiffnessCentreX, 400.0, 1e-9);
    EXPECT_NEAR(storey.stiffnessCentreY, 1920000.0 / 4400.0, 1e-9);

    // matrix now holds the flexibility: applied to K·v it gives v back, with the work v·K·v.
    storey.flexibility = storey.matrix;
    const StoreyVector v{0.3, -0.2, 0.001};
    StoreyVector kv{};
    for (size_t i = 0; i < 3; ++i)
        for (size_t j = 0; j < 3; ++j)
            kv[i] += copy[3 * i + j] * v[j];
    StoreyVector back{};
    double work = ApplyStoreyFlexibility(storey, kv, back);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_NEAR(back[i], v[i], 1e-12 * (1 + std::abs(v[i])));
    EXPECT_NEAR(work, kv[0] * v[0] + kv[1] * v[1] + kv[2] * v[2], 1e-9 * work);
}

TEST_F(StoreyModel, StiffnessOfALevelGoesToTheStateAndTheLevelRecord) {
    modelCounts.livCount = 2;
    parModelTable[1] = SimplePlan();
    analisi = new cAnalisi;
    analisi->storeys[1].refX = 100;
    analisi->storeys[1].refY = 50;
    ASSERT_TRUE(StoreyStiffness(1, false));
    EXPECT_DOUBLE_EQ(analisi->storeyStiffnessCopy[1][0], 4400.0);
    EXPECT_NEAR(livTable[1].stiffnessCentre[0], 400.0, 1e-9);
    EXPECT_NEAR(livTable[1].stiffnessCentre[1], 1920000.0 / 4400.0, 1e-9);
    EXPECT_EQ(checkMessages, nullptr);
}

TEST_F(StoreyModel, SingularStoreyIsReportedAndSkipped) {
    struct Case {
        const char* name;
        std::vector<ParModelRec> walls;
    };
    std::vector<Case> cases;
    cases.push_back({"no segments", {}});
    // Parallel walls without out-of-plane stiffness resist nothing along y.
    cases.push_back(
        {"parallel walls",
         {WallOf({MakeSegment(0, 0, 1, 0, 1000, 0), MakeSegment(0, 500, 1, 0, 1000, 0)})}});
    // Walls through one point resist no rotation about it.
    cases.push_back(
        {"concurrent walls",
         {WallOf({MakeSegment(0, 0, 1, 0, 1000, 0), MakeSegment(0, 0, 0, 1, 1000, 0)})}});
    modelCounts.livCount = 3;
    for (Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteAnalysisObjects();
        DeleteCheckMessages();
        parModelTable[2] = c.walls;
        analisi = new cAnalisi;
        StoreyRec& storey = analisi->storeys[2];
        storey.refX = 250;
        storey.refY = -75;
        EXPECT_FALSE(StoreyStiffness(2, true));
        EXPECT_TRUE(storey.singular);
        for (const auto& row : storey.matrix)
            for (double v : row)
                EXPECT_EQ(v, 0.0);
        EXPECT_EQ(livTable[2].stiffnessCentre[0], 250.0);
        EXPECT_EQ(livTable[2].stiffnessCentre[1], -75.0);
        ASSERT_NE(checkMessages, nullptr);
        ASSERT_EQ(checkMessages->size(), 1u);
        EXPECT_EQ(checkMessages->front().substr(0, 2), "  "); // a warning
        EXPECT_EQ(checkMessages->front().back(), '2');
    }
}

TEST_F(StoreyModel, CollapsedSegmentsLeftOutOnRequest) {
    auto walls = SimplePlan();
    walls[1].segments[0].collapsed = 1;
    StoreyRec all{}, standing{};
    std::array<double, 9> kAll{}, kStanding{};
    ASSERT_TRUE(StoreyStiffness(all, walls, false, &kAll));
    ASSERT_TRUE(StoreyStiffness(standing, walls, true, &kStanding));
    EXPECT_DOUBLE_EQ(kAll[0], 4400.0);
    EXPECT_DOUBLE_EQ(kStanding[0], 1400.0);
}

// Level 1 stands on a foundation segment along x whose centre is (100, 200) from the level's
// reference point; that point lies (30, -40) from the reference point of level 0.
TEST_F(StoreyModel, TransferForcesOfFoundationSegmentsAboutTheLevelBelow) {
    modelCounts.livCount = 2;
    SegmentRec fnd = MakeSegment(100, 200, 1, 0, 10, 5);
    fnd.isWallOrBeam = 0;
    SegmentRec wall = MakeSegment(-50, 80, 0, 1, 1e6, 1e5); // carries nothing to the level below
    parModelTable[1].push_back(WallOf({fnd, wall}));
    analisi = new cAnalisi;
    analisi->storeys[0].refX = 470;
    analisi->storeys[0].refY = 340;
    analisi->storeys[1].refX = 500;
    analisi->storeys[1].refY = 300;

    // u = (0.1, 0.2, 0.001): in plane 0.1 + 0.001·200 = 0.3, f1 = 3; out of plane
    // -0.2 + 0.001·100 = -0.1, f2 = -0.5; so fx = 3, fy = 0.5. About level 0's point the
    // force acts at (130, 160): torque 160·3 - 130·0.5 = 415.
    StoreyVector out{};
    StoreyTransferForces(1, {0.1, 0.2, 0.001}, out);
    EXPECT_NEAR(out[0], -3.0, 1e-12);
    EXPECT_NEAR(out[1], -0.5, 1e-12);
    EXPECT_NEAR(out[2], -415.0, 1e-9);

    // Level 0 has no level below: the torque is about its own reference point, 200·3 - 100·0.5.
    StoreyVector base{};
    StoreyTransferForces(parModelTable[1], {0.1, 0.2, 0.001}, 0, 0, base);
    EXPECT_NEAR(base[2], -550.0, 1e-9);
}

TEST_F(StoreyModel, ElasticPlasticStepCommitAndInterpolation) {
    SegmentRec s = MakeSegment(0, 100, 1, 0, 1000, 200);
    s.f1Max = 50;
    s.f2Max = 8;
    std::vector<ParModelRec> walls{WallOf({s})};
    StoreyRec storey{};
    storey.loadVector = {60, 0, 0};
    storey.stepDisplacement = {0.02, 0.01, 0};
    // Trial forces: in plane 1000·0.02 = 20 (elastic), out of plane 200·(-0.01) = -2; the
    // storey loses (f1·c + f2·s, f1·s - f2·c, f1·r1 + f2·r2) = (20, 2, 20·100).
    StoreyResidual(storey, walls, 1.0);
    EXPECT_NEAR(storey.residual[0], 40.0, 1e-12);
    EXPECT_NEAR(storey.residual[1], -2.0, 1e-12);
    EXPECT_NEAR(storey.residual[2], -2000.0, 1e-9);

    storey.stepDisplacement = {0.08, 0, 0}; // 80 in plane: clamped at 50
    CommitStoreyStep(storey, walls);
    const SegmentRec& c = walls[0].segments[0];
    EXPECT_DOUBLE_EQ(c.f1, 50.0);
    EXPECT_DOUBLE_EQ(c.dF1, 50.0);
    EXPECT_DOUBLE_EQ(c.d1, 0.08);
    EXPECT_DOUBLE_EQ(storey.displacement[0], 0.08);

    InterpolateStoreyStep(storey, walls, -0.25);
    EXPECT_DOUBLE_EQ(c.f1, 37.5);
    EXPECT_DOUBLE_EQ(c.d1, 0.06);
    EXPECT_DOUBLE_EQ(storey.displacement[0], 0.06);
}

// Limit 1 against displacements at its edges: a ratio above 1 counts, exactly 1 does not; a
// limit that is not positive is passed by any displacement, and a displacement that is not a
// number passes nothing.
TEST_F(StoreyModel, SegmentsAtTheEdgesOfALimit) {
    const double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    struct Row {
        const char* name;
        double d1, limit;
        bool past;
        double ratio; // the storey's largest ratio of limit 1 when past
    } rows[] = {
        {"at the limit", 0.3, 0.3, false, 0},
        {"just past it", std::nextafter(0.3, 1.0), 0.3, true, std::nextafter(0.3, 1.0) / 0.3},
        {"backwards past it", -0.6, 0.3, true, 2.0},
        {"zero limit, no displacement", 0, 0, false, 0},
        {"zero limit", 1e-300, 0, true, 1e30},
        {"negative limit", 0.1, -1, true, 1e30},
        {"limit not a number", 0.1, nan, true, 1e30},
        {"endless limit", 1e300, inf, false, 0},
        {"endless displacement", inf, 0.3, true, inf},
        {"displacement not a number", nan, 0.3, false, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        const double limit1 = r.limit;
        SegmentLimitFn limit = [limit1](const SegmentRec&, int k, int) {
            return k == 1 ? limit1 : 1e300;
        };
        SegmentRec s = MakeSegment(0, 0, 1, 0, 1, 1);
        s.d1 = r.d1;
        std::vector<ParModelRec> walls{WallOf({s})};
        StoreyRec storey{};
        std::array<int, 6> counts{};
        CountSegmentsPastLimits(storey, walls, limit, counts);
        EXPECT_EQ(counts[1], r.past ? 1 : 0);
        EXPECT_EQ(walls[0].segments[0].pastLimit1, r.past ? 1 : 0);
        EXPECT_EQ(storey.maxRatio[0], r.ratio);
    }
}

TEST_F(StoreyModel, SegmentsPastTheirLimits) {
    // Limits 1, 2, 3, 4, 5 cm for k = 0..4 in plane, ten times more out of plane.
    SegmentLimitFn limit = [](const SegmentRec&, int k, int direction) {
        return (k + 1.0) * (direction == 1 ? 1.0 : 10.0);
    };
    SegmentRec elastic = MakeSegment(0, 0, 1, 0, 1, 1);
    elastic.d1 = 0.5;
    SegmentRec pastTwo = MakeSegment(0, 0, 1, 0, 1, 1);
    pastTwo.d1 = -3.5; // ratios 3.5, 1.75, 1.17, 0.875, 0.7
    SegmentRec pastFour = MakeSegment(0, 0, 1, 0, 1, 1);
    pastFour.d2 = 60; // out of plane: ratios 6, 3, 2, 1.5, 1.2
    SegmentRec collapsed = MakeSegment(0, 0, 1, 0, 1, 1);
    collapsed.collapsed = 1;
    std::vector<ParModelRec> walls{WallOf({elastic, pastTwo, pastFour, collapsed})};
    StoreyRec storey{};
    storey.maxRatio = {9, 9, 9, 9, 9}; // cleared first
    std::array<int, 6> counts{};
    CountSegmentsPastLimits(storey, walls, limit, counts);
    EXPECT_EQ(counts, (std::array<int, 6>{3, 3, 3, 2, 2, 2}));
    const auto& seg = walls[0].segments;
    EXPECT_FALSE(seg[0].pastLimit1);
    EXPECT_TRUE(seg[1].pastLimit1 && seg[1].pastLimit2 && !seg[1].pastLimit3);
    EXPECT_FALSE(seg[1].collapsed);
    // Past limit 4 and collapsed in the same call.
    EXPECT_TRUE(seg[2].pastLimit4);
    EXPECT_TRUE(seg[2].collapsed);
    EXPECT_DOUBLE_EQ(storey.maxRatio[0], 3.0);
    EXPECT_DOUBLE_EQ(storey.maxRatio[1], 2.0);
    EXPECT_DOUBLE_EQ(storey.maxRatio[2], 1.5);
    EXPECT_DOUBLE_EQ(storey.maxRatio[3], 1.2);
    EXPECT_DOUBLE_EQ(storey.maxRatio[4], 1.2);
}
