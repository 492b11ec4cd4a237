// The wall model: its records and their file images, the allocation of a stored model, the
// walls, runs and stretches built from small plans, the braced macro-panels and the tie forces
// spread over the stretches.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <numbers>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Umcp.h"
#include "model/Ungmtry.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

using binio::Get16;
using binio::Get32;
using binio::Get64;

TEST(WallRecords, LayoutsCoverTheirImagesAndRoundTrip) {
    {
        SCOPED_TRACE("ParLineRec");
        ExpectSoundRecord<ParLineRec>(40);
    }
    {
        SCOPED_TRACE("ParListRec");
        ExpectSoundRecord<ParListRec>(24, {4, 8, 12, 16});
    }
    {
        SCOPED_TRACE("ParEntry");
        ExpectSoundRecord<ParEntry>(8);
    }
    {
        SCOPED_TRACE("ParNode");
        ExpectSoundRecord<ParNode>(8);
    }
    {
        SCOPED_TRACE("TrtRec");
        ExpectSoundRecord<TrtRec>(672);
    }
    {
        SCOPED_TRACE("ParRec");
        ExpectSoundRecord<ParRec>(28, {12, 16, 20, 24});
    }
    {
        SCOPED_TRACE("PanTrtRec");
        ExpectSoundRecord<PanTrtRec>(12, {4});
    }
    {
        SCOPED_TRACE("McpRec");
        ExpectSoundRecord<McpRec>(40, {4, 8, 12});
    }
}

TEST(WallRecords, FieldsSitAtTheirOffsets) {
    TrtRec t{};
    t.kind = tkBeamStrip;
    t.height = 3100;
    t.tieForce = 2.5;
    t.loads[4][8] = -7.25;
    auto ti = binio::ToImage(t);
    EXPECT_EQ(Get16(ti.data() + 6), -1);
    EXPECT_EQ(Get32(ti.data() + 36), 3100u);
    double v;
    uint64_t u = Get64(ti.data() + 40);
    std::memcpy(&v, &u, 8);
    EXPECT_EQ(v, 2.5);
    u = Get64(ti.data() + 312 + 8 * 44);
    std::memcpy(&v, &u, 8);
    EXPECT_EQ(v, -7.25);

    McpRec m{};
    m.panCount = 3;
    m.trtCount = 5;
    m.pans = {1, 2, 3}; // the arrays never reach the image
    m.cvEnd = 1.0;
    auto mi = binio::ToImage(m);
    EXPECT_EQ(Get16(mi.data() + 16), 3);
    EXPECT_EQ(Get16(mi.data() + 18), 5);
    EXPECT_EQ(Get32(mi.data() + 4), 0u);
    u = Get64(mi.data() + 32);
    std::memcpy(&v, &u, 8);
    EXPECT_EQ(v, 1.0);
}

namespace {

class WallRead : public NewModelTest {};

} // namespace

// The project reader sizes everything from stored counts; a count that does not fit its
// capacity, or a negative one, is refused without touching memory beyond the arrays.
TEST_F(WallRead, AllocatesFromStoredCountsAndRefusesBadOnes) {
    modelCounts.livCount = 2;
    modelCounts.parLineCount = 3;
    modelCounts.parLineCapacity = 16;
    modelCounts.parListCount = 2;
    modelCounts.parListCapacity = 4;
    modelCounts.parCount = 2;
    modelCounts.parCapacity = 4;
    modelCounts.panCounts = {1, 2};
    modelCounts.mcpCounts = {0, 1};
    modelCounts.mcpCapacities = {0, 8};
    ASSERT_TRUE(AllocWallModelForRead());
    EXPECT_GE(parLines.capacity(), 3);
    EXPECT_EQ(parList.size(), 4u);
    EXPECT_EQ(parTables[1].size(), 4u);
    EXPECT_EQ(panTrtTables[1].size(), 2u);
    EXPECT_EQ(mcpTables[1].size(), 1u);
    EXPECT_TRUE(parTables[2].empty()) << "only the levels in use";

    parList[0].count = 2;
    parTables[1][0].entryCount = 3;
    parTables[1][0].entryCapacity = 16;
    parTables[1][0].trtCount = 4;
    parTables[1][0].trtCapacity = 16;
    panTrtTables[1][1].count = 4;
    mcpTables[1][0].panCount = 2;
    mcpTables[1][0].trtCount = 3;
    ASSERT_TRUE(AllocWallListsForRead());
    EXPECT_EQ(parList[0].lines.size(), 2u);
    EXPECT_EQ(parList[0].abscissas.size(), 3u);
    EXPECT_EQ(parList[1].nodes.size(), 1u) << "a wall without lines still has its first node";
    EXPECT_EQ(parTables[1][0].entries.size(), 16u);
    EXPECT_EQ(parTables[1][0].nodes.size(), 17u);
    EXPECT_EQ(parTables[1][0].trts.size(), 16u);
    EXPECT_EQ(panTrtTables[1][1].trts.size(), 4u);
    EXPECT_EQ(mcpTables[1][0].nodes.size(), 3u);
    EXPECT_EQ(mcpTables[1][0].trts.size(), 3u);

    parTables[1][1].entryCount = 17;
    parTables[1][1].entryCapacity = 16;
    modelState[3] = 1;
    EXPECT_FALSE(AllocWallListsForRead());
    EXPECT_EQ(modelState[3], 0);
    EXPECT_TRUE(parList.empty());
    EXPECT_EQ(modelCounts.parListCount, 0);

    struct Row {
        const char* name;
        void (*spoil)(ModelCounts&);
    };
    const Row rows[] = {
        {"lines above capacity", [](ModelCounts& c) { c.parLineCount = 20; }},
        {"negative walls", [](ModelCounts& c) { c.parListCount = -1; }},
        {"no levels", [](ModelCounts& c) { c.livCount = 0; }},
        {"13 levels", [](ModelCounts& c) { c.livCount = 13; }},
        {"negative panels", [](ModelCounts& c) { c.panCounts[1] = -2; }},
        {"macro-panels above capacity", [](ModelCounts& c) { c.mcpCounts[1] = 9; }},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.name);
        ModelData scratch;
        ModelCounts& c = scratch.counts;
        c.livCount = 2;
        c.parLineCount = 3;
        c.parLineCapacity = 16;
        c.parListCount = c.parCount = 1;
        c.parListCapacity = c.parCapacity = 4;
        c.mcpCounts[1] = 1;
        c.mcpCapacities[1] = 8;
        EXPECT_TRUE(AllocWallModelForRead(scratch));
        r.spoil(c);
        EXPECT_FALSE(AllocWallModelForRead(scratch));
        EXPECT_FALSE(scratch.walls.parLines.allocated());
        EXPECT_TRUE(scratch.walls.parList.empty());
    }
}

TEST_F(WallRead, ReadersStayWithinTheRecordedSizes) {
    modelCounts.livCount = 2;
    modelCounts.parListCount = modelCounts.parCount = 1;
    modelCounts.parListCapacity = modelCounts.parCapacity = 4;
    modelCounts.panCounts = {0, 2};
    ASSERT_TRUE(AllocWallModelForRead());
    ParRec& r = parTables[1][0];
    r.entryCount = r.entryCapacity = 1;
    r.entries = {ParEntry{1, 1, 500}};
    r.nodes.resize(2);
    panTrtTables[1][1].par = 0;
    panTrtTables[1][1].count = 0;
    EXPECT_EQ(ParOfPan(1, 1), -1) << "nothing is read before the model is marked built";
    modelState[3] = 1;
    SnapshotWallCounts();
    EXPECT_EQ(ParOfPan(1, 1), 0);
    EXPECT_EQ(ParOfPan(1, 0), -1) << "a zeroed record names wall 0, which does not hold it";
    EXPECT_EQ(FirstPanOfPar(1, 0), 1);
    EXPECT_TRUE(ParHoldsPan(1, 0, 1));
    // A panel inserted after the build is beyond the recorded count and the table.
    modelCounts.panCounts[1] = 3;
    EXPECT_EQ(FindPanTrt(1, 2), nullptr);
    EXPECT_EQ(ParOfPan(1, 2), -1);
    EXPECT_EQ(FindParRec(1, 1), nullptr);
    EXPECT_EQ(FindParRec(5, 0), nullptr);
    EXPECT_EQ(FindMcp(1, 0), nullptr);
    EXPECT_EQ(FirstPanOfMcp(1, 0), -1);
    EXPECT_EQ(DiscardWallModel(), 0);
    EXPECT_EQ(modelState[3], 0);
    EXPECT_EQ(FindParRec(1, 0), nullptr);
}

namespace {

constexpr int32_t kStorey = 3000; // default storey height of level 1

class Walls : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        DeleteCheckMessages();
        modelCounts.livCount = 3;
        livTable[2] = livTable[1];
    }
    void TearDown() override {
        DeleteCheckMessages();
        NewModelTest::TearDown();
    }

    static int16_t Nod(int32_t x, int32_t y) { return AddPlanNod(x, y); }
    static int16_t Pan(int level, int16_t a, int16_t b, int16_t kind = pkWall, int16_t core = 400) {
        return AddPlanPan(level, a, b, kind, core);
    }
    static PanRec& P(int level, int k) { return panTables[static_cast<size_t>(level)][k]; }
    // Straight bottom profiles over a 6 m panel: side 1 from y1 to y2, side 2 level at y3.
    static void Profiles(PanRec& p, int32_t y1, int32_t y2, int32_t y3) {
        p.profCount1 = p.profCount2 = 2;
        p.prof1X = {-3000, 3000};
        p.prof1Y = {y1, y2};
        p.prof2X = {-3000, 3000};
        p.prof2Y = {y3, y3};
    }

    // Derives the plan and builds the wall model.
    static bool Build() {
        DerivePlan();
        return BuildWallModel();
    }
    // The wall holding node pair a-b at a level, by its panel there.
    static const ParRec& WallOf(int level, int pan) {
        const ParRec* r = FindParRec(level, ParOfPan(level, pan));
        EXPECT_NE(r, nullptr);
        static const ParRec none{};
        return r ? *r : none;
    }
    static std::vector<TrtRec> Stretches(const ParRec& r) {
        return {r.trts.begin(), r.trts.begin() + r.trtCount};
    }
    // Opening type 0: width, height and the three reveal depths.
    static int16_t AprType(int32_t width, int32_t height, int32_t mazzetta = 0, int32_t quadro = 0,
                           int32_t sguincio = 0) {
        AprRec& t = aprTable[0];
        t.width = width;
        t.height = height;
        t.mazzetta = mazzetta;
        t.quadro = quadro;
        t.sguincio = sguincio;
        return 0;
    }
    static void AddApr(int level, int k, int32_t centre, int32_t sill = 0, int16_t type = 0) {
        PanRec& p = P(level, k);
        AprEntry& e = p.aprs[static_cast<size_t>(p.openingCount++)];
        e = AprEntry{};
        e.aprType = type;
        e.centre = centre;
        e.sill = sill;
    }
    static bool HasMessage(int id) {
        if (!checkMessages) return false;
        for (const std::string& m : *checkMessages)
            if (m.rfind(LoadStr(id).substr(0, 12), 0) == 0) return true;
        return false;
    }
};

struct Cut {
    int16_t kind;
    int32_t mid, length, sill, openHeight;
};

void ExpectCuts(const std::vector<TrtRec>& trts, std::initializer_list<Cut> cuts) {
    ASSERT_EQ(trts.size(), cuts.size());
    size_t i = 0;
    for (const Cut& c : cuts) {
        SCOPED_TRACE(i);
        const TrtRec& t = trts[i++];
        EXPECT_EQ(t.kind, c.kind);
        EXPECT_EQ(t.mid, c.mid);
        EXPECT_EQ(t.length, c.length);
        EXPECT_EQ(t.sill, c.sill);
        EXPECT_EQ(t.openHeight, c.openHeight);
    }
}

} // namespace

// Two alignments meeting at a node form one wall below 2 degrees between them and two walls
// from 2 degrees on; the wall lists its nodes with their abscissas.
TEST_F(Walls, LinkedByTheTwoDegreeThreshold) {
    struct Row {
        double degrees; // direction of the second alignment; its angle truncates to tenths
        int walls;
    };
    const Row rows[] = {{1.95, 1}, {2.05, 2}, {-1.95, 1}, {-2.05, 2}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.degrees);
        FreeModel();
        NewModel();
        modelCounts.livCount = 3;
        const double rad = row.degrees * std::numbers::pi / 180;
        int16_t a = Nod(0, 0), b = Nod(4000, 0);
        int16_t c = Nod(4000 + static_cast<int32_t>(std::lround(5000 * std::cos(rad))),
                        static_cast<int32_t>(std::lround(5000 * std::sin(rad))));
        Pan(1, a, b);
        Pan(1, b, c);
        ASSERT_TRUE(Build());
        EXPECT_EQ(modelCounts.parCount, row.walls);
        EXPECT_EQ(modelState[3], 1);
        if (row.walls == 1) {
            const ParListRec& w = parList[0];
            ASSERT_EQ(w.count, 2);
            EXPECT_EQ(w.nodes, (std::vector<int16_t>{a, b, c}));
            EXPECT_EQ(w.abscissas[1], 4000);
            EXPECT_EQ(w.total, w.abscissas[2]);
            EXPECT_NEAR(w.total, 9000, 2);
            EXPECT_EQ(ParOfPan(1, 0), ParOfPan(1, 1));
        } else {
            EXPECT_NE(ParOfPan(1, 0), ParOfPan(1, 1));
        }
    }
}

// Runs of lines under one panel make the entries of a wall at a level; a gap is a -1 entry
// without stretches, and the stretches are numbered along the whole wall.
TEST_F(Walls, RunsGapsAndStretchNumbering) {
    int16_t a = Nod(0, 0), b = Nod(3000, 0), c = Nod(5000, 0), d = Nod(9000, 0);
    int16_t ab = Pan(1, a, b), cd = Pan(1, c, d);
    Pan(2, a, d);               // one panel over the three lines on the level above
    Pan(0, a, b, pkFoundation); // made first, its line starts the wall at A
    AprType(1000, 1200);
    AddApr(1, cd, 0);
    ASSERT_TRUE(Build());
    ASSERT_EQ(modelCounts.parCount, 1);

    const ParRec& r1 = WallOf(1, ab);
    ASSERT_EQ(r1.entryCount, 3);
    EXPECT_EQ(r1.entries[0].pan, ab);
    EXPECT_EQ(r1.entries[1].pan, -1);
    EXPECT_EQ(r1.entries[1].dir, 0);
    EXPECT_EQ(r1.entries[2].pan, cd);
    EXPECT_EQ(r1.entries[0].mid, 1500);
    EXPECT_EQ(r1.entries[2].mid, 7000);
    const int32_t abscissas[] = {0, 3000, 5000, 9000};
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ(r1.nodes[static_cast<size_t>(i)].abscissa, abscissas[i]);
    // A-B: one pier; the gap nothing; C-D: pier, opening strip, pier.
    ExpectCuts(Stretches(r1), {{tkPier, 1500, 3000, 0, 0},
                               {tkPier, 5750, 1500, 0, 0},
                               {tkOpeningStrip, 7000, 1000, 0, 1200},
                               {tkPier, 8250, 1500, 0, 0}});
    const PanTrtRec* t = FindPanTrt(1, cd);
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->count, 3);
    EXPECT_EQ(t->trts, (std::vector<int16_t>{1, 2, 3}));
    EXPECT_EQ(TrtCount(1, 0), 4);

    const ParRec& r2 = WallOf(2, 0);
    ASSERT_EQ(r2.entryCount, 1);
    EXPECT_EQ(r2.trtCount, 1);
    EXPECT_EQ(r2.trts[0].length, 9000);
    const ParRec& r0 = WallOf(0, 0);
    ASSERT_EQ(r0.entryCount, 2);
    EXPECT_EQ(r0.entries[1].pan, -1);
    ASSERT_EQ(r0.trtCount, 1);
    EXPECT_EQ(r0.trts[0].height, fndTable[0].height) << "a foundation strip is as high as its type";
}

// The reveal formula: U = m/t, w = trunc(q U + (U + 1) s / 2), half extent b/2 + q + s - w.
TEST_F(Walls, PierAndOpeningStripsWithTheRevealFormula) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int16_t k = Pan(1, a, b);
    // t = 400, m = 100, q = 100, s = 200: U = 0.25, w = trunc(25 + 125) = 150, r = 650.
    AprType(1000, 1200, 100, 100, 200);
    struct Row {
        const char* name;
        std::vector<int32_t> centres;
        std::vector<Cut> cuts;
    };
    const Row rows[] = {
        {"one opening",
         {-1000},
         {{1, 675, 1350, 0, 0}, {0, 2000, 1300, 900, 1200}, {1, 4325, 3350, 0, 0}}},
        {"overlapping",
         {800, 0},
         {{1, 1175, 2350, 0, 0},
          {0, 3000, 1300, 900, 1200},
          {0, 3800, 1300, 900, 1200},
          {1, 5225, 1550, 0, 0}}},
        {"at both ends",
         {2350, -2350},
         {{0, 650, 1300, 900, 1200}, {1, 3000, 3400, 0, 0}, {0, 5350, 1300, 900, 1200}}},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        P(1, k).openingCount = 0;
        for (int32_t c : row.centres)
            AddApr(1, k, c, 900);
        ASSERT_TRUE(Build());
        const std::vector<TrtRec> trts = Stretches(WallOf(1, k));
        ASSERT_EQ(trts.size(), row.cuts.size());
        for (size_t i = 0; i < trts.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(trts[i].kind, row.cuts[i].kind);
            EXPECT_EQ(trts[i].mid, row.cuts[i].mid);
            EXPECT_EQ(trts[i].length, row.cuts[i].length);
            EXPECT_EQ(trts[i].sill, row.cuts[i].sill);
            EXPECT_EQ(trts[i].openHeight, row.cuts[i].openHeight);
            EXPECT_EQ(trts[i].thickness, 400);
            EXPECT_EQ(trts[i].height, kStorey) << "no floor, nothing below";
        }
    }
}

// A panel whose alignment runs against the wall: the opening abscissa and the axis offset turn
// with it, the floor raises give the top, the bottom profiles the base.
TEST_F(Walls, DirectionRaisesAndBase) {
    // Node indices make B-A run against the wall A-B-C that starts at A.
    int16_t b = Nod(3000, 0), c = Nod(9000, 0), a = Nod(0, 0);
    int16_t ba = Pan(1, b, a), bc = Pan(1, b, c);
    // 300 core with 30 mm plaster on side 1, centred on the core: t = 330, offset -15.
    for (int16_t k : {ba, bc}) {
        PanRec& p = P(1, k);
        p.coreThick = 300;
        p.layerRight = 30;
        p.fixedEdge = 0;
        UpdatePanDerived(&p);
        UpdatePanOutline(&p);
    }
    ASSERT_EQ(P(1, ba).axisOffset, -15);
    AprType(800, 1000);
    AddApr(1, ba, 1100); // 1100 toward A from the middle of B-A: the strip starts at A
    // A floor over A-B-C-x with raises 200 at A, 600 at B and 900 at C.
    AddPlanSol(1, {a, b, c, Nod(4000, 5000)}, {200, 600, 900, 0});
    DerivePlan();
    // Base profiles of B-C set by hand: side 1 rises from 0 to 600 over the panel.
    Profiles(P(1, bc), 0, 600, 100);
    ASSERT_TRUE(BuildWallModel());

    const ParRec& r = WallOf(1, ba);
    ASSERT_EQ(r.entryCount, 2);
    EXPECT_EQ(r.nodes[0].node, a);
    EXPECT_EQ(r.entries[0].dir, -1);
    EXPECT_EQ(r.entries[1].dir, 1);
    ExpectCuts(Stretches(r), {{tkOpeningStrip, 400, 800, 0, 1000},
                              {tkPier, 1900, 2200, 0, 0},
                              {tkPier, 6000, 6000, 0, 0}});
    const TrtRec& strip = r.trts[0];
    // Against the wall the offset toward side 2 of B-A points to -y along A-B-C.
    EXPECT_DOUBLE_EQ(strip.x, 400);
    EXPECT_DOUBLE_EQ(strip.y, 15);
    EXPECT_DOUBLE_EQ(r.trts[2].y, -15);
    EXPECT_DOUBLE_EQ(strip.cos, 1.0);
    // Top: raises 200 at A and 600 at B, at 400 of 3000: trunc(2600 * 200 / 3000 + 400 * 600 /
    // 3000) = trunc(173.3 + 80) = 253.
    EXPECT_EQ(strip.top, 253);
    EXPECT_EQ(strip.height, 253 + kStorey);
    // B-C over its whole length: side 1 averages 300, side 2 100; the top 600 to 900 gives 750.
    const TrtRec& pier = r.trts[2];
    EXPECT_EQ(pier.base, 300);
    EXPECT_EQ(pier.top, 750);
    EXPECT_EQ(pier.height, 750 - 300 + kStorey);
}

// The base of a stretch is the mean of the profile over its own extent, rounded with exact
// halves toward zero: over [-3000, -1650] the line 0..600 averages 67.5, so 67.
TEST_F(Walls, BaseIsTheProfileMeanOverTheStretch) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0);
    int16_t k = Pan(1, a, b);
    AprType(1000, 1200, 100, 100, 200); // half extent 650
    AddApr(1, k, -1000);                // pier 0..1350 first
    DerivePlan();
    Profiles(P(1, k), 0, 600, 0);
    ASSERT_TRUE(BuildWallModel());
    const ParRec& r = WallOf(1, k);
    ASSERT_EQ(r.trtCount, 3);
    EXPECT_EQ(r.trts[0].base, 67);
    EXPECT_EQ(r.trts[0].height, kStorey - 67);
    // The strip 1350..2650: the line at -1650 and -350 gives 135 and 265, mean 200.
    EXPECT_EQ(r.trts[1].base, 200);
}

// A beam strip's clear height is its height less the beam's depth (tenths of a millimetre).
TEST_F(Walls, BeamStrip) {
    int16_t a = Nod(0, 0), b = Nod(5000, 0);
    int16_t k = Pan(1, a, b, pkBeam);
    trvTable[P(1, k).type].totalHeight = 4005; // 400 mm
    ASSERT_TRUE(Build());
    const ParRec& r = WallOf(1, k);
    ExpectCuts(Stretches(r), {{tkBeamStrip, 2500, 5000, 0, kStorey - 400}});
    EXPECT_EQ(r.trts[0].height, kStorey);
    EXPECT_EQ(r.trts[0].thickness, P(1, k).totalThick);
}

// A panel without thickness is never divided by: it gets no stretch and an error message, the
// rest of the wall is built.
TEST_F(Walls, PanelWithoutThicknessIsSkippedAndReported) {
    int16_t a = Nod(0, 0), b = Nod(3000, 0), c = Nod(6000, 0);
    int16_t ab = Pan(1, a, b), bc = Pan(1, b, c, pkWall, 0);
    AprType(800, 1000, 100, 100, 100);
    AddApr(1, bc, 0);
    ASSERT_EQ(P(1, bc).totalThick, 0);
    ASSERT_TRUE(Build());
    EXPECT_EQ(modelState[2], 1);
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(checkMessages->back(), FillText(LoadStr(30441), {"2", "1"}));
    EXPECT_EQ(FindPanTrt(1, bc)->count, 0);
    EXPECT_EQ(ParOfPan(1, bc), ParOfPan(1, ab)) << "still a panel of its wall";
    EXPECT_EQ(FindPanTrt(1, ab)->count, 1);
    EXPECT_EQ(TrtCount(1, 0), 1);
}

// Three lines that link into a circle (each pair within 2 degrees) belong to no wall start; the
// bounded walk fails the build with the wall message instead of running on.
TEST_F(Walls, LinksInACircleFailTheBuild) {
    int16_t a = Nod(0, 0), b = Nod(16000, 0), c = Nod(8000, 120);
    Pan(1, a, b);
    Pan(1, a, c);
    Pan(1, b, c);
    modelState[3] = 1;
    EXPECT_FALSE(Build());
    EXPECT_EQ(modelState[3], 0);
    EXPECT_EQ(modelState[2], 1);
    ASSERT_NE(checkMessages, nullptr);
    ASSERT_FALSE(checkMessages->empty());
    EXPECT_EQ(checkMessages->back().rfind("! Impossibile costruire la parete", 0), 0u);
    EXPECT_EQ(modelCounts.parCount, 0);
    EXPECT_TRUE(parList.empty());
    EXPECT_EQ(ParOfPan(1, 0), -1);
}

PanRec& Thick(PanRec& p, int16_t core, int16_t offset) {
    p.coreThick = core;
    p.fixedEdge = 6; // keeps the stored offset
    p.axisOffset = offset;
    UpdatePanDerived(&p);
    return p;
}

TEST(WallFaces, OffsetsTurnWithTheEntry) {
    FreeModel();
    NewModel();
    modelCounts.panCounts[1] = 1;
    ASSERT_TRUE(panTables[1].Grow());
    Thick(panTables[1][0], 400, 50);
    struct Row {
        ParEntry entry;
        double a, b;
    };
    const Row rows[] = {{{0, 1, 0}, 250, 150}, {{0, -1, 0}, 150, 250}, {{-1, 0, 0}, 0, 0}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.entry.dir);
        FaceOffsets f = PanFaceOffsets(1, r.entry);
        EXPECT_EQ(f.a, r.a);
        EXPECT_EQ(f.b, r.b);
    }
    FreeModel();
}

// Solid transverse walls at every node: one macro-panel per panel, braced at both ends; the
// transverse walls are braced where they meet the wall.
TEST_F(Walls, MacroPanelsBracedAtEveryNode) {
    int16_t n[4], t[4];
    for (int i = 0; i < 4; ++i)
        n[i] = Nod(4000 * i, 0);
    for (int i = 0; i < 4; ++i)
        t[i] = Nod(4000 * i, 5000);
    int16_t first = Pan(1, n[0], n[1]);
    Pan(1, n[1], n[2]);
    Pan(1, n[2], n[3]);
    for (int i = 0; i < 4; ++i)
        Pan(1, n[i], t[i]);
    ASSERT_TRUE(Build());
    const int wall = ParOfPan(1, first);
    const ParRec& r = WallOf(1, first);
    ASSERT_EQ(r.mcpCount, 3);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        const McpRec* m = FindMcp(1, r.mcps[static_cast<size_t>(i)]);
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->par, wall);
        EXPECT_EQ(m->panCount, 1);
        EXPECT_EQ(m->nodes, (std::vector<int16_t>{n[i], n[i + 1]}));
        EXPECT_EQ(m->cvStart, 1.0);
        EXPECT_EQ(m->cvEnd, 1.0);
        EXPECT_EQ(m->trtCount, 1);
        EXPECT_EQ(m->length, 4000);
    }
    EXPECT_EQ(modelCounts.mcpCounts[1], 7);
    const McpRec* side = FindMcp(1, WallOf(1, 3).mcps[0]);
    ASSERT_NE(side, nullptr);
    EXPECT_EQ(side->cvStart, 1.0) << "braced by the wall it meets";
    EXPECT_EQ(side->cvEnd, 0.0) << "a free end";
    int mcp = 0;
    currentLiv = 1;
    EXPECT_TRUE(FindMcpOfPan(first, mcp));
    EXPECT_EQ(mcp, r.mcps[0] + 1);
    EXPECT_FALSE(FindMcpOfPan(40, mcp));
    EXPECT_EQ(mcp, 8) << "the count plus one";
}

// A transverse wall braces only when its first opening taller than half its stretch begins at
// least L = 0.2 h beyond the braced wall's face: 1600 + c - 200 >= 600 for an opening of width
// 800 centred c from the middle of the 4 m transverse wall.
TEST_F(Walls, TransverseOpeningNearTheFaceDoesNotBrace) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0), c = Nod(8000, 0), e = Nod(4000, 4000);
    int16_t ab = Pan(1, a, b);
    Pan(1, b, c);
    int16_t be = Pan(1, b, e);
    struct Row {
        int32_t centre, height;
        bool braced;
    };
    const Row rows[] = {{-800, 2100, true}, {-801, 2100, false}, {-1200, 1500, true}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.centre << " " << row.height);
        AprType(800, row.height);
        P(1, be).openingCount = 0;
        AddApr(1, be, row.centre);
        ASSERT_TRUE(Build());
        const int wall = ParOfPan(1, ab);
        EXPECT_EQ(IsBracedAtNod(1, wall, b), row.braced);
        const ParRec& r = WallOf(1, ab);
        ASSERT_EQ(r.mcpCount, row.braced ? 2 : 1);
        const McpRec* m = FindMcp(1, r.mcps[0]);
        EXPECT_EQ(m->cvStart, 0.0);
        EXPECT_EQ(m->cvEnd, row.braced ? 1.0 : 0.0);
        EXPECT_EQ(m->length, row.braced ? 4000 : 8000);
    }
}

// At an inner node where no two consecutive stretches have their middles on both sides (an
// opening strip centred on the node), L comes from the nearest stretch: the strip, 3000 high,
// not the 4000 high pier beyond under its raised floor.
TEST_F(Walls, BracingLengthAtANodeWithoutStretchesAround) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0), c = Nod(8000, 0), e = Nod(4000, 4000);
    int16_t f = Nod(8000, 3000);
    int16_t ab = Pan(1, a, b);
    Pan(1, b, c);
    int16_t be = Pan(1, b, e);
    AprType(800, 2100);
    AddApr(1, ab, 2000); // strip 3600..4400, centred on B
    AddPlanSol(1, {b, c, f}, {1000, 1000, 1000});
    for (const auto& [centre, braced] : {std::pair{-800, true}, std::pair{-801, false}}) {
        SCOPED_TRACE(centre);
        P(1, be).openingCount = 0;
        AddApr(1, be, centre);
        ASSERT_TRUE(Build());
        const ParRec& r = WallOf(1, ab);
        ASSERT_EQ(r.trtCount, 3);
        EXPECT_EQ(r.trts[1].mid, 4000);
        EXPECT_EQ(r.trts[2].height, 4000);
        EXPECT_EQ(IsBracedAtNod(1, ParOfPan(1, ab), b), braced);
    }
}

// A gap at the start yields no macro-panel; the next run starts at the first panel after it
// with its own bracing test. A run of beams lists no stretches.
TEST_F(Walls, MacroPanelsAfterAGapAndOfBeams) {
    int16_t a = Nod(0, 0), b = Nod(4000, 0), c = Nod(8000, 0), d = Nod(12000, 0);
    int16_t e = Nod(8000, 4000);
    Pan(2, a, b); // the line A-B exists, empty on level 1
    int16_t bc = Pan(1, b, c, pkBeam);
    Pan(1, c, d);
    Pan(1, c, e);
    ASSERT_TRUE(Build());
    const ParRec& r = WallOf(1, bc);
    ASSERT_EQ(r.entryCount, 3);
    EXPECT_EQ(r.entries[0].pan, -1);
    ASSERT_EQ(r.mcpCount, 2);
    const McpRec* beams = FindMcp(1, r.mcps[0]);
    EXPECT_EQ(beams->nodes, (std::vector<int16_t>{b, c}));
    EXPECT_EQ(beams->cvStart, 0.0);
    EXPECT_EQ(beams->cvEnd, 1.0);
    EXPECT_EQ(beams->trtCount, 0);
    EXPECT_EQ(beams->length, 0);
    const McpRec* last = FindMcp(1, r.mcps[1]);
    EXPECT_EQ(last->cvStart, 1.0);
    EXPECT_EQ(last->cvEnd, 0.0);
    EXPECT_EQ(last->trtCount, 1);
    EXPECT_EQ(last->length, 4000);
    EXPECT_EQ(ParOfMcp(1, r.mcps[1]), ParOfPan(1, bc));
    EXPECT_TRUE(McpHoldsPan(1, r.mcps[1], 1));
    EXPECT_EQ(FirstPanOfMcp(1, r.mcps[0]), bc);
}

namespace {

// A tie from panel p0 to panel p1 of level 1 at the given abscissas from their first nodes.
int AddTie(int16_t p0, int16_t p1, int32_t x0, int32_t x1, int32_t extinction) {
    modelCounts.tirCounts[1]++;
    EXPECT_TRUE(tirTables[1].Grow());
    const int i = tirTables[1].count() - 1;
    TirRec& t = tirTables[1][i];
    InitTirTemplate(t);
    t.pans = {p0, p1};
    t.abscissas = {x0, x1};
    t.extinction = extinction;
    RefitTir(1, i + 1);
    return i;
}

std::vector<double> TieForces(int wall) {
    std::vector<double> f;
    const ParRec* r = FindParRec(1, wall);
    for (int k = 0; r && k < r->trtCount; ++k)
        f.push_back(r->trts[static_cast<size_t>(k)].tieForce);
    return f;
}

void SpreadAll() {
    for (auto& r : parTables[1])
        for (TrtRec& t : r.trts)
            t.tieForce = 0;
    for (int i = 0; i < tirTables[1].count(); ++i)
        if (TirIsValid(1, i)) {
            SpreadTirForce(i, 0, 1);
            SpreadTirForce(i, 1, 1);
        }
}

} // namespace

// The tie's force normal to the wall, spread over the stretches within reach of the anchor: at
// most 24 of them in wall order, in kgf per cm of their summed length.
TEST_F(Walls, TieForceSpreadOverTheStretchesNearTheAnchor) {
    int16_t a = Nod(0, 0), m = Nod(6000, 0), b = Nod(12000, 0);
    int16_t c = Nod(0, 5000), d = Nod(12000, 5000);
    int16_t am = Pan(1, a, m), mb = Pan(1, m, b), cd = Pan(1, c, d);
    AprType(200, 1200);
    for (int16_t k : {am, mb})
        for (int i = 0; i < 8; ++i)
            AddApr(1, k, -2450 + 700 * i); // 17 stretches per panel
    const int tie = AddTie(am, cd, 3000, 3000, 100000);
    ASSERT_TRUE(Build());
    const int wall = ParOfPan(1, am);
    ASSERT_EQ(TrtCount(1, wall), 34);
    EXPECT_EQ(PanAbscissaOnPar(1, am, 3000), 3000);
    EXPECT_EQ(PanAbscissaOnPar(1, mb, 1000), 7000);

    SpreadAll();
    const double pull = TirCapacity(tie, 1); // the tie is square to both walls
    ASSERT_GT(pull, 0);
    const ParRec& r = *FindParRec(1, wall);
    int64_t sum = 0;
    for (int k = 0; k < 24; ++k)
        sum += r.trts[static_cast<size_t>(k)].length;
    EXPECT_EQ(sum, 6000 + 2550);
    const std::vector<double> near = TieForces(wall);
    for (int k = 0; k < 34; ++k) {
        SCOPED_TRACE(k);
        EXPECT_DOUBLE_EQ(near[static_cast<size_t>(k)], k < 24 ? pull / (sum * 0.1) : 0.0);
    }
    // The other end: one stretch of 1200 cm.
    EXPECT_DOUBLE_EQ(TieForces(ParOfPan(1, cd))[0], pull / 1200);

    // The storey loads start every analysis from zero: the same forces again.
    SpreadAll();
    EXPECT_EQ(TieForces(wall), near);
    // Spreading adds to what is there.
    SpreadTirForce(tie, 0, 1);
    EXPECT_DOUBLE_EQ(TieForces(wall)[0], 2 * near[0]);
}

// Only the stretches reaching the anchor within the extinction distance, strictly, take force;
// with none in reach nothing is added, and a tie along the wall adds nothing.
TEST_F(Walls, TieForceWithinReachOnly) {
    int16_t a = Nod(0, 0), b = Nod(6000, 0), c = Nod(0, 5000), d = Nod(6000, 5000);
    int16_t e = Nod(9000, 0);
    int16_t ab = Pan(1, a, b), cd = Pan(1, c, d);
    int16_t be = Pan(1, b, e);
    AprType(1000, 1200);
    AddApr(1, ab, 0); // pier 0..2500, strip 2500..3500, pier 3500..6000
    struct Row {
        int32_t at, extinction;
        std::vector<bool> loaded;
    };
    // Reach of a stretch: mid - length/2 - extinction < x < mid + length/2 + extinction.
    const Row rows[] = {{1000, 0, {true, false, false}},
                        {2500, 0, {false, false, false}}, // on the joint, inside neither
                        {3000, 600, {true, true, true}},
                        {1000, 1500, {true, false, false}},
                        {1000, 1501, {true, true, false}}};
    for (const Row& row : rows) {
        SCOPED_TRACE(testing::Message() << row.at << " " << row.extinction);
        modelCounts.tirCounts[1] = 0;
        AddTie(ab, cd, row.at, 3000, row.extinction);
        ASSERT_TRUE(Build());
        SpreadAll();
        const std::vector<double> f = TieForces(ParOfPan(1, ab));
        ASSERT_EQ(f.size(), 4u) << "three stretches of A-B and the pier of B-E";
        for (size_t k = 0; k < 3; ++k)
            EXPECT_EQ(f[k] > 0, row.loaded[k]) << k;
        EXPECT_EQ(f[3], 0.0);
    }
    // A tie lying along its end wall pulls nothing out of it.
    modelCounts.tirCounts[1] = 0;
    const int along = AddTie(ab, be, 1000, 1000, 5000);
    ASSERT_TRUE(Build());
    for (auto& r : parTables[1])
        for (TrtRec& t : r.trts)
            t.tieForce = 0;
    SpreadTirForce(along, 0, 1);
    for (double v : TieForces(ParOfPan(1, ab)))
        EXPECT_EQ(v, 0.0);
}

// A 12-level building on a 4 x 3 grid: foundation strips, walls with openings and floors on
// every storey. Built, rebuilt and discarded; the sanitizer checks that nothing leaks.
TEST_F(Walls, TwelveLevelBuildingBuildsRebuildsAndDiscards) {
    modelCounts.livCount = 12;
    for (size_t l = 2; l < 12; ++l)
        livTable[l] = livTable[1];
    int16_t g[3][4];
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            g[y][x] = Nod(5000 * x, 4000 * y);
    AprType(1200, 2100, 80, 60, 100);
    for (int l = 0; l < 12; ++l) {
        const int16_t kind = l == 0 ? pkFoundation : pkWall;
        for (int y = 0; y < 3; ++y)
            for (int x = 0; x < 3; ++x) {
                int16_t k = Pan(l, g[y][x], g[y][x + 1], kind);
                if (l > 0 && y != 1) AddApr(l, k, (x - 1) * 500, 900);
            }
        for (int x = 0; x < 4; ++x)
            for (int y = 0; y < 2; ++y) {
                int16_t k = Pan(l, g[y][x], g[y + 1][x], kind);
                if (l > 0 && (x == 0 || x == 3)) AddApr(l, k, 0, 900);
            }
        if (l == 0) continue;
        for (int y = 0; y < 2; ++y)
            for (int x = 0; x < 3; ++x)
                AddPlanSol(l, {g[y][x], g[y][x + 1], g[y + 1][x + 1], g[y + 1][x]},
                           {0, 0, 150, 150});
    }
    for (int pass = 0; pass < 2; ++pass) {
        SCOPED_TRACE(pass);
        ASSERT_TRUE(Build());
        EXPECT_EQ(modelCounts.parCount, 7);
        for (int l = 0; l < 12; ++l) {
            SCOPED_TRACE(l);
            EXPECT_EQ(modelCounts.wallModelSizes.panCounts[static_cast<size_t>(l)], 17);
            // Every node is braced: one macro-panel per panel.
            EXPECT_EQ(modelCounts.mcpCounts[static_cast<size_t>(l)], 17);
            int stretches = 0;
            for (int w = 0; w < 7; ++w)
                stretches += TrtCount(l, w);
            EXPECT_EQ(stretches, l == 0 ? 17 : 17 + 2 * (6 + 4)); // ten panels with an opening
            for (int k = 0; k < 17; ++k)
                EXPECT_GE(ParOfPan(l, k), 0) << k;
        }
    }
    currentLiv = 5;
    ASSERT_TRUE(SelectCurrent(ikPan, 5));
    EXPECT_EQ(currentPar, ParOfPan(5, 4) + 1);
    EXPECT_TRUE(McpHoldsPan(5, currentMcp - 1, 4));
    ASSERT_TRUE(SelectCurrent(ikMcp, currentMcp == 1 ? 2 : 1));
    EXPECT_EQ(currentPar, ParOfMcp(5, currentMcp - 1) + 1);
    EXPECT_TRUE(McpHoldsPan(5, currentMcp - 1, currentPan - 1));

    EXPECT_EQ(DiscardWallModel(), 0);
    EXPECT_EQ(modelState[3], 0);
    EXPECT_EQ(modelCounts.parCount, 0);
    for (int l = 0; l < 12; ++l) {
        EXPECT_TRUE(parTables[static_cast<size_t>(l)].empty());
        EXPECT_TRUE(panTrtTables[static_cast<size_t>(l)].empty());
        EXPECT_TRUE(mcpTables[static_cast<size_t>(l)].empty());
    }
    EXPECT_EQ(TrtCount(5, 0), 0);
}

// The analysis numbers the piers of a level, and counts its piers and spandrels, in 16 bits: a
// level with more is refused when the walls are built, with a message, so that no analysis can
// produce results that would not save. 3641 walls of 8 openings make 32769 piers on level 1.
TEST_F(Walls, LevelWithMorePiersThanSixteenBitsCountIsRefused) {
    AprType(1000, 2000);
    constexpr int kWalls = 3641;
    for (int w = 0; w < kWalls; ++w) {
        const int16_t a = Nod(0, 3000 * w), b = Nod(20000, 3000 * w);
        const int16_t k = Pan(1, a, b);
        for (int i = 0; i < 8; ++i) AddApr(1, k, -7000 + 2000 * i);
    }
    EXPECT_FALSE(Build());
    EXPECT_EQ(modelState[3], 0);
    EXPECT_TRUE(HasMessage(9455));
    // One wall without its openings: 32761 piers, which fit.
    DeleteCheckMessages();
    P(1, kWalls - 1).openingCount = 0;
    EXPECT_TRUE(Build());
    EXPECT_FALSE(HasMessage(9455));
    int piers = 0;
    for (int w = 0; w < modelCounts.parCount; ++w)
        for (const TrtRec& t : Stretches(parTables[1][static_cast<size_t>(w)]))
            piers += t.kind == tkPier && t.openHeight == 0 ? 1 : 0;
    EXPECT_EQ(piers, 32761);
}
