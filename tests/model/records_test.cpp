// File images of the catalogue records and the masonry record.
#include <gtest/gtest.h>

#include <type_traits>

#include "model/Ubinio.h"
#include "model/Ucatalog.h"
#include "model/Umur.h"
#include "tests/support/LayoutCheck.h"

// Each record is checked in its own traced block, so a failure names the record type it came from.
TEST(Records, LayoutsCoverTheirImagesAndRoundTrip) {
    // The byte images are made from the record objects, so every record must be trivially
    // copyable; a type that is not stops the build rather than failing at run time.
    static_assert(std::is_trivially_copyable_v<AprRec> && std::is_trivially_copyable_v<ArmRec> &&
                  std::is_trivially_copyable_v<CorRec> && std::is_trivially_copyable_v<FndRec> &&
                  std::is_trivially_copyable_v<ImpRec> && std::is_trivially_copyable_v<RipRec> &&
                  std::is_trivially_copyable_v<TrvRec> && std::is_trivially_copyable_v<MurRec>);
    {
        SCOPED_TRACE("AprRec");
        // 76 is the length of the AprRec image; the refusal test below uses a 75-byte image.
        ExpectSoundRecord<AprRec>(76);
    }
    {
        SCOPED_TRACE("ArmRec");
        ExpectSoundRecord<ArmRec>(134);
    }
    {
        SCOPED_TRACE("CorRec");
        ExpectSoundRecord<CorRec>(68);
    }
    {
        SCOPED_TRACE("FndRec");
        ExpectSoundRecord<FndRec>(128);
    }
    {
        SCOPED_TRACE("ImpRec");
        ExpectSoundRecord<ImpRec>(72);
    }
    {
        SCOPED_TRACE("RipRec");
        ExpectSoundRecord<RipRec>(132);
    }
    {
        SCOPED_TRACE("TrvRec");
        ExpectSoundRecord<TrvRec>(112);
    }
    {
        SCOPED_TRACE("MurRec");
        ExpectSoundRecord<MurRec>(280);
    }
}

TEST(Records, FieldsSitAtTheirOffsets) {
    FndRec fnd{};
    fnd.safetyFactorSeismic = 240;
    fnd.limitLoadSeismic = 45000;
    fnd.subgradeFactor = 0.5;
    auto f = binio::ToImage(fnd);
    // Offsets are counted from the start of the image. A 16-bit field at 38 and a 32-bit one at
    // 104 show the fields in between are laid out as declared.
    EXPECT_EQ(binio::Get16(f.data() + 38), 240);
    EXPECT_EQ(binio::Get32(f.data() + 104), 45000u);
    // 0x3FE0000000000000 is the IEEE 754 double bit pattern of the 0.5 set above.
    EXPECT_EQ(binio::Get64(f.data() + 112), 0x3FE0000000000000u);

    MurRec mur{};
    mur.newMasonry = 1;
    mur.confidence = 120;
    mur.connection = 2;
    mur.driftFlexure = 8;
    auto m = binio::ToImage(mur);
    EXPECT_EQ(m[66], 1);
    EXPECT_EQ(binio::Get16(m.data() + 92), 120);
    EXPECT_EQ(m[127], 2);
    EXPECT_EQ(binio::Get32(m.data() + 180), 8u);

    ArmRec arm{};
    arm.horizontalBars = {2, 5, 60};
    arm.minHorizontalPct = 4;
    auto a = binio::ToImage(arm);
    // The three values of horizontalBars land at 92, 94 and 96; only the first and the last are
    // checked here.
    EXPECT_EQ(binio::Get16(a.data() + 92), 2);
    EXPECT_EQ(binio::Get16(a.data() + 96), 60);
    EXPECT_EQ(binio::Get16(a.data() + 124), 4);

    RipRec rip{};
    rip.pretension = 100000;
    EXPECT_EQ(binio::Get32(binio::ToImage(rip).data() + 120), 100000u);
}

TEST(Records, ShortImagesAreRefused) {
    // 279 and 75 are each one byte short of the record lengths, 280 and 76.
    std::array<uint8_t, 279> shortMur{};
    MurRec m{};
    EXPECT_FALSE(binio::FromImage(shortMur, m));
    std::array<uint8_t, 75> shortApr{};
    AprRec a{};
    EXPECT_FALSE(binio::FromImage(shortApr, a));
}
