// Byte images of the level, node, alignment, panel, floor, tie and section records.
#include <gtest/gtest.h>

#include <cstring>
#include <type_traits>

#include "model/Ubinio.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uliv.h"
#include "tests/support/LayoutCheck.h"

using binio::Get16;
using binio::Get32;

namespace {

// A record qualifies when it is both trivially copyable and standard layout: the conditions under
// which its bytes may be copied as a whole and its field offsets are well defined.
template <class T>
constexpr bool kPlainRecord = std::is_trivially_copyable_v<T>&& std::is_standard_layout_v<T>;

} // namespace

// Each size in the static_asserts is repeated in the run-time checks below, so changing a record's
// image means changing both places.
TEST(ModelRecords, LayoutsCoverTheirImagesExactly) {
    static_assert(LivRec::kImageSize == 392 && NodRec::kImageSize == 848);
    static_assert(AlignRec::kImageSize == 40 && PanRec::kImageSize == 1056);
    static_assert(AprEntry::kImageSize == 24 && SolPolyRec::kImageSize == 36);
    static_assert(SolRec::kImageSize == 444 && TirRec::kImageSize == 108);
    static_assert(RibRec::kImageSize == 656);
    static_assert(kPlainRecord<LivRec> && kPlainRecord<NodRec> && kPlainRecord<AlignRec> &&
                  kPlainRecord<PanRec> && kPlainRecord<AprEntry> && kPlainRecord<SolPolyRec> &&
                  kPlainRecord<SolRec> && kPlainRecord<TirRec> && kPlainRecord<RibRec>);
    {
        SCOPED_TRACE("LivRec");
        ExpectSoundLayout<LivRec>(392, true);
    }
    {
        SCOPED_TRACE("NodRec");
        ExpectSoundLayout<NodRec>(848, true);
    }
    {
        SCOPED_TRACE("AlignRec");
        ExpectSoundLayout<AlignRec>(40, true);
    }
    {
        SCOPED_TRACE("PanRec");
        ExpectSoundLayout<PanRec>(1056, true);
    }
    {
        SCOPED_TRACE("AprEntry");
        ExpectSoundLayout<AprEntry>(24, true);
    }
    {
        SCOPED_TRACE("SolPolyRec");
        ExpectSoundLayout<SolPolyRec>(36, true);
    }
    {
        SCOPED_TRACE("SolRec");
        ExpectSoundLayout<SolRec>(444, true);
    }
    {
        SCOPED_TRACE("TirRec");
        ExpectSoundLayout<TirRec>(108, true);
    }
    {
        SCOPED_TRACE("RibRec");
        ExpectSoundLayout<RibRec>(656, true);
    }
}

TEST(ModelRecords, EveryByteSurvivesARoundTrip) {
    ExpectRoundTrip<LivRec>();
    ExpectRoundTrip<NodRec>();
    ExpectRoundTrip<AlignRec>();
    // The bytes at 188 and 192 are exempted for the panel because its plane reference is not
    // written into the image, as the check at offset 188 further down shows.
    ExpectRoundTrip<PanRec>({188, 192});
    ExpectRoundTrip<AprEntry>();
    ExpectRoundTrip<SolPolyRec>();
    ExpectRoundTrip<SolRec>();
    ExpectRoundTrip<TirRec>();
    ExpectRoundTrip<RibRec>();
}

TEST(ModelRecords, FieldsSitAtTheirOffsets) {
    LivRec liv{};
    liv.height = 3500;
    liv.elevation = 6500;
    liv.slope = {6500.0, 0.25, -0.5};
    liv.vulnValues[23] = 1.5f;
    auto li = binio::ToImage(liv);
    // The level's height and elevation are adjacent 32-bit fields at 64 and 68.
    EXPECT_EQ(Get32(li.data() + 64), 3500u);
    EXPECT_EQ(Get32(li.data() + 68), 6500u);
    LivRec back{};
    ASSERT_TRUE(binio::FromImage(li, back));
    EXPECT_EQ(back.slope.sy, -0.5);
    EXPECT_EQ(back.vulnValues[23], 1.5f);

    NodRec nod{};
    nod.pans[11][7] = 99;
    nod.solRaise[11][7] = -250;
    auto ni = binio::ToImage(nod);
    // The panel rows start at 32 and hold eight 16-bit entries (16 bytes), so entry [11][7] sits
    // at 32 + 176 + 14 = 222.
    EXPECT_EQ(Get16(ni.data() + 32 + 11 * 16 + 14), 99);
    // Rows of eight 32-bit raises start at 464, so [11][7] is at 464 + 352 + 28 = 844. The cast
    // brings back the sign of -250.
    EXPECT_EQ(static_cast<int32_t>(Get32(ni.data() + 464 + 11 * 32 + 28)), -250);

    PanRec pan{};
    pan.side2Raise = {116, 148};
    pan.lockMech = 1;
    pan.corners[15] = {-1, 2};
    pan.aprs[7].centre = -600;
    pan.aprs[7].sill = 900;
    pan.top2Raise[1] = 77;
    pan.bottomPlane = {3, 2};
    auto pi = binio::ToImage(pan);
    EXPECT_EQ(Get32(pi.data() + 116), 116u);
    EXPECT_EQ(Get32(pi.data() + 148), 148u);
    EXPECT_EQ(pi[197], 1);
    // Corners are 8-byte pairs from 560, and openings are 24-byte entries from 688 with the centre
    // at +16 and the sill at +20. Entry 7's centre is at 688 + 168 + 16 = 872.
    EXPECT_EQ(static_cast<int32_t>(Get32(pi.data() + 560 + 15 * 8)), -1);
    EXPECT_EQ(static_cast<int32_t>(Get32(pi.data() + 688 + 7 * 24 + 16)), -600);
    EXPECT_EQ(Get32(pi.data() + 688 + 7 * 24 + 20), 900u);
    // The second top raise fills the last four bytes of the 1056-byte image.
    EXPECT_EQ(Get32(pi.data() + 1052), 77u);
    EXPECT_EQ(Get32(pi.data() + 188), 0u) << "a plane reference is not written into the file";

    SolRec sol{};
    sol.outline[31] = {5, 6};
    sol.slope.z0 = 3000.0;
    auto si = binio::ToImage(sol);
    // Outline points are 8 bytes from 188; point 31's second coordinate at 440 ends the 444-byte
    // image.
    EXPECT_EQ(Get32(si.data() + 188 + 31 * 8 + 4), 6u);

    TirRec tir{};
    tir.pans = {3, 4};
    tir.dir = {0.0, 1.0};
    auto ti = binio::ToImage(tir);
    EXPECT_EQ(Get16(ti.data() + 34), 4);

    RibRec rib{};
    rib.fs[1][11] = 2.5; // the last seismic safety factor ends the image
    auto ri = binio::ToImage(rib);
    // 648 + 8 = 656, the image's end. memcpy turns the raw bits back into a double.
    uint64_t bits = binio::Get64(ri.data() + 648);
    double fs = 0;
    std::memcpy(&fs, &bits, 8);
    EXPECT_EQ(fs, 2.5);
}

TEST(ModelRecords, ReadingAShortImageFails) {
    // One byte short of a panel image: both FromImage and the reader must refuse it, and the
    // reader then reports not ok.
    std::vector<uint8_t> bytes(PanRec::kImageSize - 1, 0);
    PanRec pan{};
    EXPECT_FALSE(binio::FromImage(bytes, pan));
    binio::ByteReader reader(bytes);
    EXPECT_FALSE(reader.record(pan));
    EXPECT_FALSE(reader.ok());
}
