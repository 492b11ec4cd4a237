// Panels: alignments, derived geometry, bottom profiles, mechanical values and openings, on
// small buildings made by filling the tables.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

class Panels : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        modelCounts.livCount = 3;
        livTable[2] = livTable[1];
    }

    int16_t Nod(int32_t x, int32_t y) { return AddPlanNod(x, y); }

    int16_t Pan(int level, int16_t a, int16_t b, int16_t kind = pkWall, int16_t core = 400) {
        return AddPlanPan(level, a, b, kind, core);
    }

    PanRec& P(int level, int k) { return panTables[level][k]; }

    void Derive() { DerivePlan(); }

    // An opening type of the given width and height with a flat lintel as wide as the opening.
    int16_t AprType(int32_t span, int32_t height, int32_t rise = 0) {
        AprRec& t = aprTable[0];
        t.width = span;
        t.lintelSpan = span;
        t.height = height;
        t.lintelThickness = 200;
        t.lintelRise = rise;
        return 0;
    }
};

AprEntry Opening(int32_t centre, int32_t sill) {
    AprEntry e{};
    e.centre = centre;
    e.sill = sill;
    return e;
}

} // namespace

TEST_F(Panels, TemplateAndSmallHelpers) {
    EXPECT_EQ(panTemplate.kind, pkWall);
    EXPECT_EQ(panTemplate.align, -1);
    EXPECT_EQ(panTemplate.corType, 1);
    EXPECT_EQ(panTemplate.coreThick, 400);
    EXPECT_EQ(panTemplate.totalThick, 400);

    const int16_t mirrored[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 3}, {4, 5}, {5, 4}, {6, 6}};
    for (auto m : mirrored)
        EXPECT_EQ(MirrorPanSideCode(m[0]), m[1]) << m[0];
    // Ring-beam sides: cen, sin, des, sin++, des++.
    const int16_t ringMirrored[][2] = {{0, 0}, {1, 2}, {2, 1}, {3, 4}, {4, 3}, {5, 5}};
    for (auto m : ringMirrored)
        EXPECT_EQ(MirrorCorAlign(m[0]), m[1]) << m[0];

    int16_t a = Nod(0, 0), b = Nod(0, 0);
    int al = FindOrAddAlign(a + 1, b + 1);
    EXPECT_EQ(FindAlign(a + 1, b + 1), al);
    EXPECT_EQ(FindAlign(b + 1, a + 1), -1);
    EXPECT_EQ(FindOrAddAlign(a + 1, b + 1), al);
    EXPECT_EQ(alignTable.count(), 1);
    // Coincident nodes: direction (1, 0), angle 0, length 0.
    alignTable[al].useCount = 1;
    alignTable[al].dirCos = 0.3;
    UpdateAlignGeometry(&alignTable[al]);
    EXPECT_EQ(alignTable[al].length, 0);
    EXPECT_EQ(alignTable[al].dirCos, 1.0);
    EXPECT_EQ(alignTable[al].dirSin, 0.0);
    EXPECT_EQ(alignTable[al].angle, 0);

    PanRec strip{};
    strip.kind = pkFoundation;
    strip.type = 1;
    fndTable[1].webMur = 9;
    EXPECT_EQ(PanMurIndex(&strip), 9);
    strip.type = 9; // no such foundation type
    EXPECT_EQ(PanMurIndex(&strip), -1);
    // Plane references: a level's own plane, a floor's, and the level's for a missing floor.
    livTable[2].slope = {6000.0, 0.0, 0.0};
    modelCounts.solCounts[2] = 1;
    ASSERT_TRUE(solTables[2].Grow());
    solTables[2][0].slope = {6100.0, 0.01, 0.0};
    EXPECT_EQ(PlaneOf(PlaneRef{2, 0}).z0, 6000.0);
    EXPECT_EQ(PlaneOf(PlaneRef{2, 1}).z0, 6100.0);
    EXPECT_EQ(PlaneOf(PlaneRef{2, 2}).z0, 6000.0);
    EXPECT_EQ(PlaneOf(PlaneRef{-4, 0}).z0, livTable[0].slope.z0);
}

TEST_F(Panels, NodeOnAlignmentBand) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int al = FindOrAddAlign(a + 1, b + 1);
    alignTable[al].useCount = 1;
    UpdateAlignGeometry(&alignTable[al]);
    struct Row {
        int32_t x, y;
        bool on;
    };
    const Row rows[] = {
        {60, 100, true}, {40, 0, false}, {60, 101, false}, {5950, -100, true}, {5951, 0, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.x << "," << r.y);
        int16_t n = Nod(r.x, r.y);
        EXPECT_EQ(NodOnAlign(&alignTable[al], n + 1), r.on);
    }
    EXPECT_FALSE(NodOnAlign(&alignTable[al], a + 1)) << "an end is never on its own alignment";
}

TEST_F(Panels, ThicknessAndFixedLineOffset) {
    PanRec p{};
    DefaultPan(p);
    p.coreThick = 300;
    p.layerRight = 30; // plaster on side 1 only
    struct Row {
        int16_t code, offset;
    };
    // t = 330, k = 300, r = 30.
    const Row rows[] = {{0, 165 - 150 - 30},
                        {1, 165 - 30 - 300},
                        {2, 165 - 30},
                        {3, 0},
                        {4, -165},
                        {5, 165},
                        {6, 77}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        p.fixedEdge = r.code;
        p.axisOffset = 77;
        UpdatePanDerived(&p);
        EXPECT_EQ(p.totalThick, 330);
        EXPECT_EQ(p.axisOffset, r.offset);
    }

    p.kind = pkBeam;
    p.type = 4;
    trvTable[4].totalWidth = 2005; // tenths of a millimetre
    p.layerLeft = 20;
    UpdatePanThickness(&p);
    EXPECT_EQ(p.coreThick, 200);
    EXPECT_EQ(p.layerLeft, 0);
    EXPECT_EQ(p.layerRight, 0);
    EXPECT_EQ(p.totalThick, p.coreThick);
}

TEST_F(Panels, LJunctionCornersAndReferencePoints) {
    // Two 400 mm walls meeting at node o at a right angle, the second with 50 mm plaster on
    // its side 1 and its core set against it (fixed line 2).
    int16_t o = Nod(0, 0), e = Nod(5000, 0), n = Nod(0, 4000);
    int16_t w1 = Pan(1, o, e);
    PanRec& east = P(1, w1);
    EXPECT_EQ(alignTable[east.align].length, 5000);
    EXPECT_EQ(alignTable[east.align].angle, 0);
    const IntPoint eastCore[4] = {{0, -200}, {5000, -200}, {5000, 200}, {0, 200}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(east.corners[i].x, eastCore[i].x);
        EXPECT_EQ(east.corners[i].y, eastCore[i].y);
        EXPECT_EQ(east.corners[4 + i].x, eastCore[i].x) << "no layers: outline = core";
        EXPECT_EQ(east.corners[8 + i].y, eastCore[i].y) << "a wall's footing is its outline";
    }

    int16_t w2 = Pan(1, o, n);
    PanRec& north = P(1, w2);
    north.layerRight = 50;
    north.fixedEdge = 2;
    UpdatePanDerived(&north);
    EXPECT_EQ(north.totalThick, 450);
    EXPECT_EQ(north.axisOffset, 225 - 50);
    UpdatePanOutline(&north);
    EXPECT_EQ(alignTable[north.align].angle, 900);
    // Side 1 of a wall running north is east (+x): the plaster lies in x 0..50, the core
    // in x -400..0, so the alignment line is the core's side-1 face.
    EXPECT_EQ(north.corners[0].x, 0);
    EXPECT_EQ(north.corners[3].x, -400);
    EXPECT_EQ(north.corners[4].x, 50);
    EXPECT_EQ(north.corners[7].x, -400);
    EXPECT_EQ(north.corners[5].y, 4000);

    // The outer faces (east's side 1, north's side 2) meet at the L's outer corner, the inner
    // faces (east's side 2, north's side 1 outline) at the inner one.
    auto meet = [](IntPoint a0, IntPoint a1, IntPoint b0, IntPoint b1) {
        return IntersectIntLines(MakeIntLine(a0, a1), MakeIntLine(b0, b1));
    };
    IntPoint outer = meet(east.corners[4], east.corners[5], north.corners[7], north.corners[6]);
    EXPECT_EQ(outer.x, -400);
    EXPECT_EQ(outer.y, -200);
    IntPoint inner = meet(east.corners[7], east.corners[6], north.corners[4], north.corners[5]);
    EXPECT_EQ(inner.x, 50);
    EXPECT_EQ(inner.y, 200);

    // The axis reference point lies on the outline's centre line abreast of the midpoint, and
    // abscissas from the first node are measured on the side-1 face.
    IntPoint ref{};
    PanAxisEnds(&north, &ref);
    EXPECT_EQ(ref.x, -175);
    EXPECT_EQ(ref.y, 2000);
    EXPECT_EQ(PanStartAbscissa(&north, 0), 2000);
    EXPECT_EQ(ToPanAbscissa(&north, 2500), 500);
    EXPECT_EQ(PanAbscissaOfPoint(&north, 300, 9999), 4000) << "clamped to the panel's end";
    IntPoint at{};
    PanPointAtAbscissa(&north, 1000, &at);
    EXPECT_EQ(at.x, -175);
    EXPECT_EQ(at.y, 1000);
}

TEST_F(Panels, RingBeamAndFootingOutlines) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0);
    int16_t k = Pan(1, a, b);
    PanRec& p = P(1, k);
    p.corType = 1;
    corTable[1].width = 300; // on a 400 mm core
    struct Row {
        int16_t code;
        int32_t side1, side2;
    };
    // shift toward side 2: 0, 50, -50, 50 - 100, 100 - 50.
    const Row rows[] = {
        {0, -150, 150}, {1, -100, 200}, {2, -200, 100}, {3, -200, 100}, {4, -100, 200}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.code);
        p.corAlign = r.code;
        UpdatePanOutline(&p);
        EXPECT_EQ(p.corners[12].y, r.side1);
        EXPECT_EQ(p.corners[13].y, r.side1);
        EXPECT_EQ(p.corners[14].y, r.side2);
        EXPECT_EQ(p.corners[15].y, r.side2);
    }
    corTable[1].width = 400; // as wide as the wall: 50 mm narrower
    p.corAlign = 0;
    UpdatePanOutline(&p);
    EXPECT_EQ(p.corners[12].y, -175);
    EXPECT_EQ(p.corners[14].y, 175);

    int16_t f = Pan(0, a, b, pkFoundation, 600);
    PanRec& strip = P(0, f);
    strip.type = 1;
    fndTable[1].leftFlangeBase = 300;  // side 2
    fndTable[1].rightFlangeBase = 400; // side 1
    UpdatePanOutline(&strip);
    EXPECT_EQ(strip.corners[8].y, -300 - 400);
    EXPECT_EQ(strip.corners[9].y, -300 - 400);
    EXPECT_EQ(strip.corners[10].y, 300 + 300);
    EXPECT_EQ(strip.corners[11].y, 300 + 300);
    strip.corType = 99; // no such ring-beam type: a beam of no width, no fault
    UpdatePanOutline(&strip);
    EXPECT_EQ(strip.corners[12].y, strip.corners[15].y);
}

TEST_F(Panels, BottomProfileOverTwoPanelsBelow) {
    // Level 1: a wall from 1 m before A to M and one from M to B. Level 2: a wall from A to B.
    int16_t n0 = Nod(-1000, 0), a = Nod(0, 0), m = Nod(3000, 0), b = Nod(6000, 0);
    int16_t q1 = Pan(1, n0, m), q2 = Pan(1, m, b);
    int16_t w = Pan(2, a, b);
    Derive();
    P(1, q1).top1Raise = {0, 800}; // the floor over q1 rises toward M
    P(1, q1).top2Raise = {800, 0};
    P(1, q2).top1Raise = {-300, -300};
    P(1, q2).top2Raise = {-300, -300};
    RebuildPanGeometry(&P(2, w), 2);
    const PanRec& p = P(2, w);
    ASSERT_EQ(p.nodsOnCount, 1);
    EXPECT_EQ(p.nodsOn[0], m);
    ASSERT_EQ(p.profCount1, 4);
    const int32_t x1[] = {-3000, 0, 0, 3000};
    // At A, 1 m along q1's 4 m top line from 0 to 800: 200.
    const int32_t y1[] = {200, 800, -300, -300};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.prof1X[i], x1[i]);
        EXPECT_EQ(p.prof1Y[i], y1[i]);
    }
    ASSERT_EQ(p.profCount2, 4);
    const int32_t x2[] = {-3000, 0, 0, 3000};
    const int32_t y2[] = {-300, -300, 800, 200};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(p.prof2X[i], x2[i]);
        EXPECT_EQ(p.prof2Y[i], y2[i]);
    }

    // The elevation of side 1: the base at -h/2 + profile, the top at h/2.
    std::array<IntPoint, kMaxElevationPoints> out{};
    ASSERT_EQ(PanElevationProfile(&p, 2, out, true), 6);
    EXPECT_EQ(out[0].y, -1500 + 200);
    EXPECT_EQ(out[4].x, 3000);
    EXPECT_EQ(out[4].y, 1500);
    EXPECT_EQ(out[5].x, -3000);

    // The level-1 walls stand on level 0 without panels: flat bases.
    const PanRec& low = P(1, q2);
    ASSERT_EQ(low.profCount1, 2);
    EXPECT_EQ(low.prof1Y[0], 0);
    EXPECT_EQ(low.prof1Y[1], 0);
}

TEST_F(Panels, TopRaisesFromTheFloorsAbove) {
    int16_t a = Nod(0, 0), b = Nod(5000, 0), c = Nod(5000, 4000), d = Nod(0, 4000);
    int16_t w = Pan(1, a, b);
    // One floor over a-b-c-d (counter-clockwise: it lies on the wall's side 2).
    AddPlanSol(1, {a, b, c, d});
    for (int16_t n : {a, b}) {
        nodTable[n].solCount[1] = 1;
        nodTable[n].sols[1][0] = 0;
    }
    nodTable[a].solRaise[1][0] = 100;
    nodTable[b].solRaise[1][0] = 250;
    Derive();
    const PanRec& p = P(1, w);
    EXPECT_EQ(p.top2Raise[0], 250) << "side 2 at B";
    EXPECT_EQ(p.top2Raise[1], 100) << "side 2 at A";
    // Without a floor on side 1, that face takes side 2's raises at the same nodes.
    EXPECT_EQ(p.top1Raise[0], 100);
    EXPECT_EQ(p.top1Raise[1], 250);

    int32_t bottom = 0, top = 0;
    double slope = PanMidHeightLine(&p, &bottom, &top);
    EXPECT_EQ(bottom, 0);
    EXPECT_EQ(top, 175);
    // (250 - 100) over the profile's run of 5000 mm.
    EXPECT_NEAR(slope, 0.03, 1e-12);
}

TEST_F(Panels, NodesOnAPanelStopAtTheirCapacity) {
    // A 20 m wall over 40 short walls: 39 nodes lie on it, 32 fit in the record.
    std::vector<int16_t> nodes;
    for (int i = 0; i <= 40; ++i)
        nodes.push_back(Nod(i * 500, 0));
    for (int i = 0; i < 40; ++i)
        Pan(1, nodes[i], nodes[i + 1]);
    int16_t w = Pan(2, nodes.front(), nodes.back());
    PanRec& p = P(2, w);
    p.nodsOn.fill(-7);
    int16_t n = NodsOnPan(&p, 2, p.nodsOn);
    EXPECT_EQ(n, kMaxNodsOnPan);
    EXPECT_EQ(statusText, LoadStr(30436));
    for (int i = 0; i < n; ++i)
        EXPECT_EQ(p.nodsOn[i], nodes[i + 1]) << "in position order";
}

TEST_F(Panels, BottomProfileStopsAtItsCapacity) {
    // A wall over 12 panels below: the profile keeps 9 segments and still reaches the wall's
    // second node.
    std::vector<int16_t> nodes;
    for (int i = 0; i <= 12; ++i)
        nodes.push_back(Nod(i * 1000, 0));
    for (int i = 0; i < 12; ++i)
        Pan(1, nodes[i], nodes[i + 1]);
    int16_t w = Pan(2, nodes.front(), nodes.back());
    Derive();
    for (int i = 0; i < 12; ++i) {
        P(1, i).top1Raise = {i * 10, i * 10};
        P(1, i).top2Raise = {i * 10, i * 10};
    }
    statusText.clear();
    RebuildPanGeometry(&P(2, w), 2);
    const PanRec& p = P(2, w);
    EXPECT_EQ(p.profCount1, kMaxProfPoints);
    EXPECT_EQ(p.profCount2, kMaxProfPoints);
    EXPECT_EQ(p.prof1X[17], 6000) << "the last point is the wall's second node";
    EXPECT_EQ(p.prof1Y[16], 80);
    EXPECT_EQ(p.prof2X[0], -6000);
    EXPECT_EQ(statusText, LoadStr(30437));
    std::array<IntPoint, kMaxElevationPoints> out{};
    EXPECT_EQ(PanElevationProfile(&p, 2, out, false), kMaxElevationPoints);
}

TEST_F(Panels, ZeroLengthPanelIsFlat) {
    int16_t a = Nod(1000, 1000), b = Nod(1000, 1000);
    int16_t k = Pan(1, a, b);
    PanRec& p = P(1, k);
    p.profCount1 = p.profCount2 = 2;
    p.prof1X = {};
    p.prof1Y[0] = 10;
    p.prof1Y[1] = 90;
    p.top1Raise = {40, 400};
    IntPoint out[24]{};
    EXPECT_EQ(PanSectionOutline(&p, 500, 1, out, true), 12);
    EXPECT_EQ(out[0].y, 10 - 3000) << "the base at the first node";
    EXPECT_EQ(out[2].y, 40) << "the top at the first node";
    int32_t bottom = 0, top = 0;
    EXPECT_EQ(PanMidHeightLine(&p, &bottom, &top), 0.0);
}

TEST_F(Panels, SectionOutlineOfAFoundationStripAndABeam) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0);
    int16_t f = Pan(0, a, b, pkFoundation, 600);
    PanRec& strip = P(0, f);
    strip.type = 1;
    strip.layerLeft = 0;
    strip.profCount1 = 2;
    strip.prof1Y = {};
    strip.top1Raise = {};
    FndRec& F = fndTable[1];
    F.height = 1000;
    F.leanHeight = 200;
    F.leftFlangeBase = 300;
    F.leftFlangeHeight = 500;
    F.rightFlangeBase = 400;
    F.rightFlangeHeight = 600;
    IntPoint out[24]{};
    ASSERT_EQ(PanSectionOutline(&strip, 2000, 0, out, true), 24);
    EXPECT_EQ(out[0].x, -300);
    EXPECT_EQ(out[1].x, 300);
    EXPECT_EQ(out[0].y, -F.height);
    EXPECT_EQ(out[12].x, -300 - F.leftFlangeBase);
    EXPECT_EQ(out[12].y, -F.height - F.leanHeight);
    EXPECT_EQ(out[22].y, -F.height + F.rightFlangeHeight);
    IntPoint mirrored[24]{};
    PanSectionOutline(&strip, 2000, 0, mirrored, false);
    EXPECT_EQ(mirrored[12].x, 300 + F.leftFlangeBase);

    int16_t t = Pan(1, a, b, pkBeam);
    PanRec& beam = P(1, t);
    beam.type = 0;
    trvTable[0].totalWidth = 3000; // tenths of a millimetre
    trvTable[0].totalHeight = 5000;
    UpdatePanDerived(&beam);
    beam.profCount1 = 2;
    ASSERT_EQ(PanSectionOutline(&beam, 0, 1, out, true), 24);
    EXPECT_EQ(out[0].y, -500);
    EXPECT_EQ(out[2].y, 0);
    EXPECT_EQ(out[23].x, out[3].x);
}

TEST_F(Panels, MechanicalValuesOfAnInjectedPanel) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0);
    PanRec& p = P(1, Pan(1, a, b));
    MurRec& m = murTable[13];
    m.elementKind = 13; // rubble masonry
    m.mortarClass = 1;  // M5
    m.f = 200000;
    m.fv = 3000;
    m.E = 1000000;
    m.G = 300000;
    p.type = 13;
    p.injection = 4; // mortar improved to class 3
    UpdatePanMechanics(&p);
    // Kind 13 has a good-mortar coefficient 1.5 and an injection coefficient 2.0:
    // mortar = 0.5 x 0.2 + 1 = 1.1, injection = (2.0 / 1.1 - 1) x 0.6 + 1.
    const double e = (2.0 / 1.1 - 1.0) * 0.6 + 1.0;
    EXPECT_EQ(p.ownF, static_cast<int32_t>(200000 * e));
    EXPECT_EQ(p.ownFv, static_cast<int32_t>(3000 * e));
    EXPECT_EQ(p.ownE, static_cast<int32_t>(1000000 * e));
    EXPECT_EQ(p.ownG, static_cast<int32_t>(300000 * e));
    EXPECT_EQ(p.ownWeight, m.unitWeight);
    EXPECT_EQ(p.ductFactor, 100);

    p.injection = 2; // class 1 is what the mortar already is: no gain
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownF, 200000);

    p.lockMech = 1;
    p.injection = 4;
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownF, 200000) << "locked values stay";
}

TEST_F(Panels, MechanicalValuesOfAPlasteredPanel) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0);
    PanRec& p = P(1, Pan(1, a, b));
    MurRec& m = murTable[13];
    m.elementKind = 13;
    m.f = 150001;
    m.unitWeight = 1900;
    p.type = 13;
    p.ripType = 2;
    ripTable[2].ripKind = 2; // reinforced plaster with connectors
    ripTable[2].connectorDiameter = 8;
    ripTable[2].connectorDensity = 4;

    struct Row {
        int16_t left, right;
        double coef;
        int32_t duct;
    };
    // Kind 13: plaster coefficient 2.5, connection coefficient 1.5; on one face the plaster
    // counts over the connection, 2.5 / 1.5, and a 30 mm layer for half of it.
    const Row rows[] = {{30, 30, 2.5, 140}, {0, 30, (2.5 / 1.5 - 1) * 0.5 + 1, 100}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.left);
        p.layerLeft = r.left;
        p.layerRight = r.right;
        UpdatePanDerived(&p);
        UpdatePanMechanics(&p);
        int t = 400 + r.left + r.right;
        EXPECT_EQ(p.ownWeight, ((r.left + r.right) * 2500 + 400 * 1900) / t);
        EXPECT_EQ(p.ownF, static_cast<int32_t>(150001 * r.coef));
        EXPECT_EQ(p.ductFactor, r.duct);
    }
}

TEST_F(Panels, MechanicalValuesOfAnAddedLeafComposites) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0);
    PanRec& p = P(1, Pan(1, a, b, pkWall, 250));
    murTable[2].f = 200000;
    murTable[3].f = 400000;
    // Moduli in hundredths of kgf/cm2 near the 32-bit limit: the mix must not overflow.
    murTable[2].E = 2000000000;
    murTable[3].E = 2100000000;
    p.type = 2;
    ripTable[1].ripKind = 1;
    ripTable[1].material = 3;
    p.ripType = 1;
    p.layerRight = 50;
    UpdatePanDerived(&p);
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownF, (200000LL * 250 + 400000LL * 50) / 300); // 233 333
    EXPECT_EQ(p.ownE, (2000000000LL * 250 + 2100000000LL * 50) / 300);

    ripTable[1].material = 99; // no such masonry: the leaf adds nothing
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownF, 200000);

    // Fibre composites over a masonry without shear strength gain nothing.
    p.ripType = 3;
    RipRec& frp = ripTable[3];
    frp.ripKind = 3;
    frp.ribArea = 1200;       // 12 mm2
    frp.strength = 240000000; // 24000 kgf/cm2
    frp.spacingV = 300;       // 30 cm
    murTable[2].elementKind = 2;
    murTable[2].fv = 0;
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownFv, 0);
    EXPECT_EQ(p.ownF, 200000);
    murTable[2].fv = 10000; // 1 kgf/cm2
    UpdatePanMechanics(&p);
    // a = 0.6 x 50 x 0.12 cm2 x 24000 / 30 cm / (30 cm x 100) = 0.96, below b = 20 x 0.15 = 3:
    // the shear strength grows by (0.96 + 1) / 1.
    EXPECT_EQ(p.ownFv, 19600);
    EXPECT_EQ(p.ownE, INT32_MAX) << "a modulus beyond 32 bits saturates";
    murTable[2].E = 1000003;
    UpdatePanMechanics(&p);
    EXPECT_NEAR(p.ownE, 1000003 * 0.8 * 1.96, 1.0) << "the moduli grow by 0.8 g";
    EXPECT_EQ(p.ductFactor, 140);
    murTable[2].f = 2000000; // b = 30: a governs still
    frp.spacingV = 10;       // a = 2.88, g = 3.88, capped at 3
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownFv, 30000);
    frp.spacingV = 0; // strips without spacing add nothing
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownFv, 10000);
    frp.spacingV = 300;

    p.ripType = 77; // no such strengthening type
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownFv, 10000);
    p.type = 500; // no such masonry type: values kept
    UpdatePanMechanics(&p);
    EXPECT_EQ(p.ownFv, 10000);
}

TEST_F(Panels, OpeningFitOverlapAndTouch) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int16_t k = Pan(1, a, b) + 1;
    Derive();
    AprType(1000, 1200);
    // The core runs from -3000 to 3000 about the axis reference point.
    AprEntry first = Opening(-1500, 900);
    ASSERT_TRUE(AddAprToPan(-1, k, &first, 1));
    EXPECT_EQ(statusText, LoadStr(30433));

    struct Row {
        const char* what;
        int32_t centre, sill;
        int id;
    };
    const Row rows[] = {
        {"touching the first", -500, 900, 30432},    {"clear of the first", -490, 900, 30433},
        {"reaching the core end", 2500, 900, 30430}, {"through the top", 1000, 1700, 30431},
        {"below the base", 1000, -10, 30431},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        AprEntry e = Opening(r.centre, r.sill);
        EXPECT_EQ(AprFitsInPan(&e, k, P(1, k - 1).openingCount + 1, 1), r.id == 30433);
        EXPECT_EQ(statusText, LoadStr(r.id));
    }
    // Refitting an opening leaves its own entry out of the overlap test.
    EXPECT_TRUE(AprFitsInPan(&P(1, k - 1).aprs[0], k, 1, 1));

    // An opening reaching exactly to the core end is refused but not listed as out of length.
    P(1, k - 1).aprs[0].centre = 2500;
    std::array<int32_t, kMaxPanAprs> unfit{};
    EXPECT_EQ(UnfitAprAlongPan(k, 1, unfit), 0);
    P(1, k - 1).aprs[0].centre = 2501;
    ASSERT_EQ(UnfitAprAlongPan(k, 1, unfit), 1);
    EXPECT_EQ(unfit[0], 0);
}

TEST_F(Panels, OpeningUnderALoweredFloorOnOneSide) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int16_t k = Pan(1, a, b) + 1;
    Derive();
    AprType(1000, 2200);
    PanRec& p = P(1, k - 1);
    // The lintel's top at 800 + 2200 + 200 = 3200 mm is above a 3000 mm storey on both faces.
    AprEntry e = Opening(0, 800);
    EXPECT_FALSE(AprFitsVert(k, &e, 1));
    // The floor on side 2 is raised 300 mm: side 2 holds the opening, side 1 does not.
    p.top2Raise = {300, 300};
    EXPECT_TRUE(AprFitsVert(k, &e, 1));
    p.top2Raise = {0, 0};
    p.top1Raise = {300, 300};
    EXPECT_TRUE(AprFitsVert(k, &e, 1));
    p.top1Raise = {-500, -500};
    EXPECT_FALSE(AprFitsVert(k, &e, 1));
}

TEST_F(Panels, AddingAndRemovingOpenings) {
    int16_t a = Nod(0, 0), b = Nod(20000, 0);
    int16_t k = Pan(1, a, b) + 1;
    Derive();
    AprType(800, 1200);
    for (int i = 0; i < 3; ++i) {
        AprEntry e = Opening(-8000 + 2000 * i, 900);
        ASSERT_TRUE(AddAprToPan(-1, k, &e, 1)) << i;
    }
    AprEntry e = Opening(5000, 900);
    e.aprEdge = 2;
    ASSERT_TRUE(AddAprToPan(0, k, &e, 1));
    PanRec& p = P(1, k - 1);
    EXPECT_EQ(p.openingCount, 4);
    EXPECT_EQ(p.aprs[0].centre, 5000) << "inserted first";
    EXPECT_EQ(p.aprs[1].centre, -8000);
    EXPECT_EQ(currentPanApr, 4) << "the last opening becomes current";

    for (int i = 4; i < kMaxPanAprs; ++i) {
        AprEntry more = Opening(-2000 + 1500 * (i - 4), 900);
        ASSERT_TRUE(AddAprToPan(-1, k, &more, 1)) << i;
    }
    AprEntry ninth = Opening(8500, 900);
    EXPECT_FALSE(AddAprToPan(-1, k, &ninth, 1));
    EXPECT_EQ(statusText, LoadStr(30434));
    EXPECT_EQ(p.openingCount, kMaxPanAprs);

    RemoveAprFromPan(k, 1, 1);
    EXPECT_EQ(aprEntryTemplate.centre, 5000);
    EXPECT_EQ(aprEntryTemplate.aprEdge, 2);
    EXPECT_EQ(p.openingCount, 7);
    EXPECT_EQ(p.aprs[0].centre, -8000);
    RemoveAprFromPan(k, 9, 1); // no such opening
    EXPECT_EQ(p.openingCount, 7);

    int16_t beam = Pan(1, a, Nod(0, 5000), pkBeam) + 1;
    AprEntry e2 = Opening(0, 0);
    EXPECT_FALSE(AddAprToPan(-1, beam, &e2, 1));
    EXPECT_EQ(statusText, LoadStr(30435));
    EXPECT_FALSE(AddAprToPan(-1, 99, &e2, 1)) << "no such panel";
}

TEST_F(Panels, OpeningPlanOutline) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int16_t k = Pan(1, a, b);
    AprRec& t = aprTable[0];
    t.width = 800;
    t.quadro = 100;
    t.sguincio = 50;
    t.mazzetta = 100;
    PanRec& p = P(1, k);
    p.openingCount = 1;
    p.aprs[0] = Opening(1000, 900);
    // Axis reference point (3000, 0); v toward side 1 is -y.
    struct Row {
        int16_t edge;
        IntPoint p0, p3, p5;
    };
    const Row rows[] = {
        {0, {3450, 200}, {3600, -50}, {3450, -200}},
        {1, {3600, 200}, {3600, 100}, {3450, -200}},
        {2, {3450, 200}, {3600, -200}, {3600, -200}},
        {7, {4000, 0}, {4000, 0}, {4000, 0}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.edge);
        p.aprs[0].aprEdge = r.edge;
        IntPoint out[12]{};
        AprPlanOutline(k, 0, 1, out);
        EXPECT_EQ(out[0].x, r.p0.x);
        EXPECT_EQ(out[0].y, r.p0.y);
        EXPECT_EQ(out[3].x, r.p3.x);
        EXPECT_EQ(out[3].y, r.p3.y);
        EXPECT_EQ(out[5].x, r.p5.x);
        EXPECT_EQ(out[5].y, r.p5.y);
    }
    IntPoint untouched[12]{};
    AprPlanOutline(k, 0, 2, untouched); // no panel k on level 2
    EXPECT_EQ(untouched[0].x, 0);
}

TEST_F(Panels, WallLinesAndTheirLinks) {
    // A-B and B-C in line, C-D at 2 degrees off the line, B-E square to it.
    int16_t a = Nod(0, 0), b = Nod(3000, 0), c = Nod(6000, 0);
    int16_t d =
        Nod(9000, static_cast<int32_t>(std::lround(3000 * std::tan(2.0 * std::numbers::pi / 180))));
    int16_t e = Nod(3000, 4000);
    Pan(1, a, b);
    Pan(1, b, c);
    Pan(1, c, d);
    Pan(1, b, e);
    ASSERT_TRUE(RebuildWalls());
    ASSERT_EQ(parLines.count(), 4);
    int ab = FindParLine(a, b), bc = FindParLine(c, b), cd = FindParLine(c, d),
        be = FindParLine(b, e);
    ASSERT_GE(ab, 0);
    EXPECT_EQ(parLines[ab].next, bc);
    EXPECT_EQ(parLines[bc].prev, ab);
    EXPECT_EQ(parLines[bc].next, -1) << "2 degrees start another wall";
    EXPECT_EQ(parLines[cd].prev, -1);
    EXPECT_EQ(parLines[be].prev, -1);
    EXPECT_EQ(parLines[be].next, -1);
    EXPECT_EQ(parLines[ab].pans[1], 0);
    EXPECT_EQ(parLines[ab].pans[0], -1);
    EXPECT_EQ(parLines[ab].length, 3000);

    // A long wall over B is cut there only because B-C continues it on level 1.
    Pan(2, a, c);
    ASSERT_TRUE(RebuildWalls());
    EXPECT_EQ(parLines.count(), 4) << "A-B and B-C are shared with level 2";
    EXPECT_EQ(parLines[ab].pans[2], 0);

    batchEditActive = true;
    EXPECT_FALSE(RebuildWalls());
    batchEditActive = false;
    EXPECT_EQ(parLines.count(), 4) << "a batch edit leaves the lines";
}

TEST_F(Panels, CollinearAlignmentsAtANode) {
    int16_t a = Nod(0, 0), b = Nod(1000, 0), c = Nod(2000, 0);
    int first = FindOrAddAlign(a + 1, b + 1), second = FindOrAddAlign(b + 1, c + 1);
    struct Row {
        int16_t angle1, angle2;
        bool collinear;
    };
    // Directions compared modulo 1800: 100 and 1895 differ by 0.5 degrees.
    const Row rows[] = {{100, 1895, true}, {100, 2800, false}, {0, 19, true},
                        {0, 20, false},    {0, 1781, true},    {0, 1780, false}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.angle1 << " " << r.angle2);
        alignTable[first].angle = r.angle1;
        alignTable[second].angle = r.angle2;
        EXPECT_EQ(CollinearAlignAtNod(b, static_cast<int16_t>(first)), r.collinear);
        EXPECT_FALSE(CollinearAlignAtNod(a, static_cast<int16_t>(first))) << "no other at a";
    }
    EXPECT_TRUE(NodIsAlignEnd(c));
    EXPECT_FALSE(NodIsAlignEnd(Nod(5, 5)));
}

TEST_F(Panels, ElevationWithEndsAtTheCoreAndBeamDepth) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    PanRec& p = P(1, Pan(1, a, b));
    Derive();
    p.top1Raise = {0, 600};
    // As if the junctions had cut the core 200 mm inside both nodes.
    p.corners[0].x = 200;
    p.corners[1].x = 5800;
    std::array<IntPoint, kMaxElevationPoints> out{};
    ASSERT_EQ(PanElevationProfileLocal(&p, 1, out, true), 4);
    // The top line runs from (-3000, 1500) to (3000, 2100).
    const IntPoint expected[4] = {{-2800, -1500}, {2800, -1500}, {2800, 2080}, {-2800, 1520}};
    for (int i = 0; i < 4; ++i) {
        SCOPED_TRACE(i);
        EXPECT_NEAR(out[i].x, expected[i].x, 1);
        EXPECT_NEAR(out[i].y, expected[i].y, 1);
    }

    PanRec& beam = P(1, Pan(1, a, Nod(0, 5000), pkBeam));
    trvTable[0].totalHeight = 5000; // 500 mm
    beam.type = 0;
    const IntPoint top[4] = {{-2500, -1500}, {2500, -1500}, {2500, 1500}, {-2500, 1500}};
    IntPoint outline[4]{};
    BeamElevationOutline(&beam, 4, top, outline);
    // The top line runs from the last point to the one before it, along +x: 500 mm below it.
    EXPECT_EQ(outline[0].y, 1000);
    EXPECT_EQ(outline[1].y, 1000);
    EXPECT_EQ(outline[2].x, 2500);
    EXPECT_EQ(outline[3].x, -2500);
}

TEST_F(Panels, ColoursMarkTheStrengthening) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    PanRec& p = P(1, Pan(1, a, b));
    p.type = 2;
    const Colour base = MurColor(murTable[2]);
    auto channel = [](Colour c, int i) { return static_cast<int>((c >> (8 * i)) & 0xFF); };
    auto darker = [&](int v) { return v > 20 ? v - 20 : 0; };
    ripTable[3].ripKind = 3;
    ripTable[4].ripKind = 4;
    struct Row {
        int16_t injection, rip;
        int channel;
    };
    const Row rows[] = {{1, 0, 0}, {0, 3, 1}, {0, 4, 2}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.channel);
        p.injection = r.injection;
        p.ripType = r.rip;
        Colour c = PanColor(&p);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(channel(c, i), i == r.channel ? darker(channel(base, i)) : channel(base, i));
    }
    p.injection = 0;
    ripTable[2].ripKind = 2;
    p.ripType = 2;
    EXPECT_EQ(PanRipColor(&p), Colour{200} | (216u << 8) | (216u << 16));
    p.ripType = 99; // no such strengthening type
    EXPECT_EQ(PanRipColor(&p), 0x00FFFFFFu);
    EXPECT_EQ(PanColor(&p), base);

    PanRec& beam = P(1, Pan(1, a, Nod(0, 5000), pkBeam));
    beam.type = 1;
    beam.injection = 1;
    EXPECT_EQ(PanColor(&beam), TrvColor(trvTable[1])) << "a beam's colour is its type's";
    EXPECT_EQ(PanRipColor(&beam), 0x00FFFFFFu);
}
