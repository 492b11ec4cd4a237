// The wall model: its records and their file images, the allocation of a stored model, the
// walls, runs and stretches built from small plans, the braced macro-panels and the tie forces
// spread over the stretches.
#include <gtest/gtest.h>

#include <cstring>

#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "shell/Unflux.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModelFixture.h"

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
