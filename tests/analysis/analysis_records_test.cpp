// File images of the analysis model, the analysis state and the pushover results.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "tests/support/AnalysisFixture.h"
#include "tests/support/LayoutCheck.h"

using binio::Get16;
using binio::Get64;

namespace {

// The static_assert below requires each listed record type to be trivially copyable, so its byte
// image is just its storage.
template <class T> constexpr bool kPlain = std::is_trivially_copyable_v<T>;

// Reads the eight bytes at p as one 64-bit word through Get64 and reinterprets its bits as a
// double, so a test can read a double straight out of an image at a byte offset.
double F64At(const uint8_t* p) {
    uint64_t u = Get64(p);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}

} // namespace

TEST(AnalysisRecords, LayoutsCoverTheirImagesAndRoundTrip) {
    // ParModelRec and cAnalisi are left out: both hold vectors (resized below), so they are not
    // trivially copyable, though the image check still takes them.
    static_assert(kPlain<SegmentRec> && kPlain<SpandrelRec> && kPlain<ElementCheckRec> &&
                  kPlain<ModeRec> && kPlain<LimitStateRec> && kPlain<CurvePoint> &&
                  kPlain<PushoverBlock> && kPlain<StoreyResultRec> && kPlain<ElementResultRec> &&
                  kPlain<StoreyRec>);
    // A plain function pointer is enough because none of the lambdas captures anything.
    struct Case {
        const char* name;
        void (*check)();
    };
    const Case cases[] = {
        {"ParModelRec",
         [] {
             ExpectSoundRecord<ParModelRec>(24, {16, 20});
         }},
        {"SegmentRec", [] { ExpectSoundRecord<SegmentRec>(596); }},
        {"SpandrelRec", [] { ExpectSoundRecord<SpandrelRec>(168); }},
        {"ElementCheckRec",
         [] {
             ExpectSoundRecord<ElementCheckRec>(420, {16, 20});
         }},
        {"ModeRec", [] { ExpectSoundRecord<ModeRec>(344); }},
        {"LimitStateRec", [] { ExpectSoundRecord<LimitStateRec>(144); }},
        {"CurvePoint", [] { ExpectSoundRecord<CurvePoint>(24); }},
        {"PushoverBlock", [] { ExpectSoundRecord<PushoverBlock>(28288); }},
        {"StoreyResultRec", [] { ExpectSoundRecord<StoreyResultRec>(112); }},
        {"ElementResultRec", [] { ExpectSoundRecord<ElementResultRec>(196); }},
        {"cAnalisi",
         [] {
             // 1152 is the offset the state test below overwrites as a pointer slot.
             ExpectSoundRecord<cAnalisi>(1164, {1152, 1156, 1160});
         }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.check();
    }
}

TEST(AnalysisRecords, FieldsSitAtTheirOffsets) {
    SegmentRec seg{};
    seg.failureMode = 1;
    seg.number = 7;
    seg.effHeight = 250.0;
    seg.k1 = 1.5e5;
    seg.worstMu = -3.0;
    auto si = binio::ToImage(seg);
    EXPECT_EQ(si[9], 1);
    EXPECT_EQ(Get16(si.data() + 20), 7);
    EXPECT_EQ(F64At(si.data() + 76), 250.0);
    EXPECT_EQ(F64At(si.data() + 428), 1.5e5);
    // 588 is 596 minus 8: worstMu is the last double of the 596-byte record.
    EXPECT_EQ(F64At(si.data() + 588), -3.0);

    // The seismic foundation safety factor is the 8 bytes that end the record.
    ElementCheckRec ec{};
    ec.fndSafety = 2.25;
    ec.oldSection = {1, 0};
    ec.ntcSection = 1;
    auto ei = binio::ToImage(ec);
    EXPECT_EQ(F64At(ei.data() + 412), 2.25);
    // The first element of oldSection sits at 292 and ntcSection at 336.
    EXPECT_EQ(Get16(ei.data() + 292), 1);
    EXPECT_EQ(Get16(ei.data() + 336), 1);

    PushoverBlock block{};
    block.pointCount = 1024;
    block.curve[1023].baseShear = 9.5;
    block.statePoints[6].step = 812;
    block.limitStates[6].slots[17] = 0.31;
    block.shapes[6].shape[11][2] = 1e-4;
    auto bi = binio::ToImage(block);
    EXPECT_EQ(Get16(bi.data() + 18), 1024);
    // The curve starts at 128 with 24-byte points and baseShear 16 bytes in: point 1023 is at 128
    // + 24552 = 24680, its force at 24696.
    EXPECT_EQ(F64At(bi.data() + 128 + 24 * 1023 + 16), 9.5);
    // 24704 = 128 + 24 x 1024, so the state points follow a curve of exactly 1024 points.
    EXPECT_EQ(Get16(bi.data() + 24704 + 24 * 6), 812);
    // 24872 = 24704 + 24 x 7: seven state points, then limit states of 144 bytes, whose slot 17 is
    // the last of 18 doubles.
    EXPECT_EQ(F64At(bi.data() + 24872 + 144 * 6 + 8 * 17), 0.31);
    // 28280 is the final 8 bytes of the 28288-byte block.
    EXPECT_EQ(F64At(bi.data() + 28280), 1e-4);

    ElementResultRec er{};
    er.segmentModes[3] = 1;
    er.ratioOutOfPlane[3] = 1.25;
    auto ri = binio::ToImage(er);
    EXPECT_EQ(ri[3], 1);
    // 188 = 196 - 8: ratioOutOfPlane[3] closes the record, while segmentModes are single bytes
    // from its start.
    EXPECT_EQ(F64At(ri.data() + 188), 1.25);
}

TEST(AnalysisRecords, StateImageLeavesTheArraysAlone) {
    cAnalisi a;
    a.levelCount = 3;
    a.modeCount = 9;
    a.segmentCounts[11] = 40;
    a.meanCentreY = 512.5;
    a.storeyStiffnessCopy[11][8] = 7.0;
    auto img = binio::ToImage(a);
    EXPECT_EQ(Get16(img.data() + 26), 3);
    EXPECT_EQ(Get16(img.data() + 28), 9);
    // segmentCounts are 16-bit entries from offset 38, so index 11 is 22 bytes in.
    EXPECT_EQ(Get16(img.data() + 38 + 22), 40);
    EXPECT_EQ(F64At(img.data() + 280), 512.5);
    // Rows of 72 bytes (9 doubles) from 288: [11][8] lies at 1144 and ends at 1152, just before
    // the pointer slots.
    EXPECT_EQ(F64At(img.data() + 288 + 72 * 11 + 64), 7.0);

    // Reading an image over a state keeps its own arrays, whatever the pointer slots hold.
    cAnalisi b;
    b.storeys.resize(3);
    b.storeys[2].refX = 42.0;
    b.modes.resize(kMaxModes);
    // A stray byte in a pointer slot must not reach b: its vectors keep their sizes and contents
    // while the plain fields are read.
    img[1152] = 0xFF;
    ASSERT_TRUE(binio::FromImage(img, b));
    EXPECT_EQ(b.modeCount, 9);
    EXPECT_EQ(b.meanCentreY, 512.5);
    ASSERT_EQ(b.storeys.size(), 3u);
    EXPECT_EQ(b.storeys[2].refX, 42.0);
    EXPECT_EQ(b.modes.size(), static_cast<size_t>(kMaxModes));
}

class AnalysisObjects : public AnalysisTest {
protected:
    // Appends to level's wall list one wall with the given numbers of segments and spandrels, each
    // segment tagged pan, with the counts kept equal to the vector sizes.
    static void AddWall(int level, int segments, int spandrels, int16_t pan) {
        ParModelRec par{};
        par.segments.resize(static_cast<size_t>(segments));
        for (SegmentRec& s : par.segments)
            s.pan = pan;
        par.spandrels.resize(static_cast<size_t>(spandrels));
        par.segmentCount = static_cast<int16_t>(segments);
        par.spandrelCount = static_cast<int16_t>(spandrels);
        parModelTable[static_cast<size_t>(level)].push_back(std::move(par));
    }
};

TEST_F(AnalysisObjects, SizedFromTheModel) {
    modelCounts.livCount = 3;
    projectSettings.normativeCode = 0;
    projectSettings.incidenceAngleCount = 4;
    AddWall(1, 2, 1, 5);
    AddWall(1, 1, 0, 6);
    AddWall(2, 0, 2, 7);
    livTable[1].storeyMass = 1000;
    livTable[1].massCentre = {100, 200};
    livTable[2].storeyMass = 3000;
    livTable[2].massCentre = {500, 0};
    livTable[0].storeyMass = 1e9; // the foundation level has no say in the mean centre

    analisi = new cAnalisi;
    EXPECT_EQ(analisi->distributionCount, 2);
    EXPECT_EQ(analisi->angleCount, 4);
    EXPECT_EQ(analisi->levelCount, 3);
    EXPECT_EQ(analisi->storeys.size(), 3u);
    EXPECT_EQ(analisi->modes.size(), static_cast<size_t>(kMaxModes));
    // Level 1 has 2 + 1 segments and 1 spandrel, so it has 4 element checks; level 2 has only its
    // 2 spandrels, and level 12 has none.
    EXPECT_EQ(analisi->segmentCounts[1], 3);
    EXPECT_EQ(analisi->spandrelCounts[1], 1);
    EXPECT_EQ(analisi->spandrelCounts[2], 2);
    EXPECT_EQ(analisi->ElementCheckCount(1), 4);
    EXPECT_EQ(analisi->ElementCheckCount(2), 2);
    EXPECT_EQ(analisi->ElementCheckCount(12), 0);
    // Mean centre: (1000 x 100 + 3000 x 500) / 4000 = 400, (1000 x 200) / 4000 = 50.
    EXPECT_DOUBLE_EQ(analisi->meanCentreX, 400.0);
    EXPECT_DOUBLE_EQ(analisi->meanCentreY, 50.0);
    analisi->elementChecks[1][3].pan = 6;
    // Positions are 1-based: position 4 reads elementChecks[1][3], and 0 or one past the count
    // gives -1.
    EXPECT_EQ(analisi->ElementCheckPan(1, 4), 6);
    EXPECT_EQ(analisi->ElementCheckPan(1, 5), -1);
    EXPECT_EQ(analisi->ElementCheckPan(1, 0), -1);

    risAnalisi = new cRisAnalisi;
    ASSERT_EQ(risAnalisi->blocks.size(), 2u);
    ASSERT_EQ(risAnalisi->blocks[1].size(), 4u);
    EXPECT_EQ(risAnalisi->blocks[1][3].pointCount, 0);
    // Storey results hold one entry per level (3), and element results hold one entry per element
    // check of that level (4 on level 1).
    EXPECT_EQ(risAnalisi->storeyResults[1][3].size(), 3u);
    EXPECT_EQ(risAnalisi->elementResults[1][3][1].size(), 4u);
    EXPECT_EQ(risAnalisi->elementResults[1][3][2][1].ratioInPlane[0], 0.0);
}

TEST_F(AnalysisObjects, OneDistributionUnderTheOldCodeAndNoStoreWithoutAState) {
    modelCounts.livCount = 2;
    projectSettings.normativeCode = 1;
    projectSettings.incidenceAngleCount = 2;
    // A result store built without an analysis state has no blocks.
    cRisAnalisi empty;
    EXPECT_TRUE(empty.blocks.empty());
    analisi = new cAnalisi;
    EXPECT_EQ(analisi->distributionCount, 1);
    // Without storey weights the mean centre stays at the origin instead of 0/0.
    EXPECT_EQ(analisi->meanCentreX, 0.0);
    risAnalisi = new cRisAnalisi;
    EXPECT_EQ(risAnalisi->blocks.size(), 1u);
    // Level 1 has no walls here, so its element results are empty.
    EXPECT_EQ(risAnalisi->elementResults[0][1][1].size(), 0u);
}
