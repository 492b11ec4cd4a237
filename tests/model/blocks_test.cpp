// Byte images of the count, settings and option blocks: layouts and default values.
#include <gtest/gtest.h>

#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Uoptions.h"
#include "tests/support/LayoutCheck.h"

using binio::Get16;
using binio::Get32;

// The static_asserts fail the build if a block's image size changes. ExpectSoundLayout then checks
// each type at run time with that same size and a flag, which is true for the counts, both page
// setups and the drawing options.
TEST(Blocks, LayoutsStayInsideTheirImages) {
    static_assert(ModelCounts::kImageSize == 714);
    static_assert(ProjectSettings::kImageSize == 664);
    static_assert(TableOptions::kImageSize == 368);
    static_assert(DrawOptRec::kImageSize == 88);
    ExpectSoundLayout<ModelCounts>(714, true);
    ExpectSoundLayout<ProjectSettings>(664, false);
    ExpectSoundLayout<TableOptions>(368, false);
    ExpectSoundLayout<ReportPageSetup>(24, true);
    ExpectSoundLayout<DrawPageSetup>(24, true);
    ExpectSoundLayout<DrawOptRec>(88, true);
}

// The defaults are turned into their byte image and read back as 16-bit words at fixed offsets, so
// the test checks bytes rather than field names. The zero entries at offsets 4, 52, 80 and 656
// check that those words stay clear.
TEST(Blocks, ModelCountsDefaultImage) {
    auto img = binio::ToImage(modelCountsDefaults);
    struct { size_t off; int16_t value; } words[] = {
        {0, 2}, {28, 18}, {32, 2}, {36, 3}, {40, 4}, {44, 5}, {48, 5}, {56, 5}, {60, 3},
        {64, 7}, {66, 7}, {4, 0}, {52, 0}, {80, 0}, {656, 0}};
    for (auto w : words) {
        // SCOPED_TRACE adds the offset to any failure message, so a wrong word is reported by
        // where it sits in the image.
        SCOPED_TRACE(w.off);
        EXPECT_EQ(Get16(img.data() + w.off), w.value);
    }
}

TEST(Blocks, ProjectSettingsDefaultImage) {
    auto img = binio::ToImage(projectSettingsDefaults);
    struct { size_t off; int16_t value; } words[] = {
        {0, 1}, {2, 0}, {6, 1}, {16, 100}, {18, 300}, {24, 200}, {34, 100}, {36, 85},
        {46, 4}, {128, 100}, {144, 2}, {146, 7}, {162, 100}, {380, 1}, {384, 3}, {408, 30},
        {414, 975}, {440, 180}, {446, 135}, {470, 100}, {488, 10}, {500, 10}, {512, 20}, {534, 100},
        {536, 66}, {544, 360}, {546, 150}, {548, 324}, {550, 100}, {578, 100}, {582, 180}, {600, 5}, {604, 100},
        {610, 5}, {632, 8}, {634, 2}, {648, 125}, {654, 90}};
    for (auto w : words) {
        SCOPED_TRACE(w.off);
        EXPECT_EQ(Get16(img.data() + w.off), w.value);
    }
    // These two values are read as 32-bit words and offset 662 as a single byte, so they are kept
    // out of the 16-bit list above.
    EXPECT_EQ(Get32(img.data() + 232), 10000u);
    EXPECT_EQ(Get32(img.data() + 364), 41854u);
    EXPECT_EQ(img[662], 6);
    // The named fields read the same bytes.
    EXPECT_EQ(projectSettingsDefaults.unitSystem, 1);
    EXPECT_EQ(projectSettingsDefaults.seismicSite.siteLongitude, 12522);
    EXPECT_EQ(projectSettingsDefaults.seismicSite.cornerPeriods[2][0][1], 80); // SLV TC
    EXPECT_EQ(projectSettingsDefaults.seismicSite.spectrumFactor[2][0], 360);
}

// Bytes that no field names must come back unchanged after FromImage followed by ToImage. Offset
// 663 is the last byte of the 664-byte image, so the struct has to carry every byte it does not
// interpret.
TEST(Blocks, UnnamedBytesSurviveARoundTrip) {
    auto img = binio::ToImage(projectSettingsDefaults);
    img[100] = 0xAB; // an analysis option no field names yet
    img[663] = 0x5A;
    ProjectSettings s{};
    ASSERT_TRUE(binio::FromImage(img, s));
    EXPECT_EQ(binio::ToImage(s), img);

    binio::Image<TableOptions> t{};
    // Each byte holds i * 7 truncated to 8 bits; for example, byte 40 holds 280 - 256 = 24.
    // Neighbouring bytes always differ, so a shifted or dropped byte shows up in the comparison.
    for (size_t i = 0; i < t.size(); ++i) t[i] = static_cast<uint8_t>(i * 7);
    TableOptions opts{};
    ASSERT_TRUE(binio::FromImage(t, opts));
    EXPECT_EQ(binio::ToImage(opts), t);
}

// 100 bytes is less than the 714 bytes a ModelCounts image needs, so FromImage must return false.
TEST(Blocks, ShortImageIsRefused) {
    std::vector<uint8_t> bytes(100, 0);
    ModelCounts c = modelCountsDefaults;
    EXPECT_FALSE(binio::FromImage(bytes, c));
}

TEST(Blocks, PageSetupDefaults) {
    // Both page setups begin with 16-bit words, six for the report and seven for the drawing
    // sheet, followed by single flag bytes at offsets 20 to 22.
    auto r = binio::ToImage(reportPageSetupDefaults);
    const int16_t report[] = {0, 9, 15, 15, 20, 25};
    for (size_t i = 0; i < 6; ++i) EXPECT_EQ(Get16(r.data() + 2 * i), report[i]) << i;
    EXPECT_EQ(r[20], 1);
    EXPECT_EQ(r[21], 1);

    auto d = binio::ToImage(drawPageSetupDefaults);
    const int16_t sheet[] = {15, 15, 5, 5, 200, 10, 0};
    for (size_t i = 0; i < 7; ++i) EXPECT_EQ(Get16(d.data() + 2 * i), sheet[i]) << i;
    EXPECT_EQ(d[20], 0);
    EXPECT_EQ(d[21], 1);
    EXPECT_EQ(d[22], 0);

    auto t = binio::ToImage(tableOptionsDefaults);
    // The table options are checked only at these four word offsets.
    EXPECT_EQ(Get16(t.data() + 256), 11);
    EXPECT_EQ(Get16(t.data() + 272), 9);
    EXPECT_EQ(Get16(t.data() + 312), 22);
    EXPECT_EQ(Get16(t.data() + 314), 0);
}

TEST(Blocks, DrawingOptionDefaultsByKind) {
    struct Row { int kind; int16_t text3, word12, word29; uint8_t showText0, showGrid; };
    // Each row holds, for one drawing kind, the words and flags that vary by kind. The other
    // values checked in the loop must be equal for every listed kind. Kinds 1, 4 and 5 are not
    // among the rows.
    const Row rows[] = {{0, 35, 100, 100, 0, 1}, {2, 30, 100, 100, 0, 0}, {3, 30, 100, 100, 0, 0},
                        {6, 35, 100, 2000, 0, 0}, {7, 35, 200, 2000, 0, 0},
                        {8, 35, 200, 500, 1, 0},  {9, 35, 200, 2000, 0, 0}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        auto img = binio::ToImage(drawOptDefaults[row.kind]);
        EXPECT_EQ(Get16(img.data() + 0), 60);
        EXPECT_EQ(Get16(img.data() + 6), row.text3);
        EXPECT_EQ(Get16(img.data() + 12), 3); // word 6
        EXPECT_EQ(Get16(img.data() + 24), row.word12);
        EXPECT_EQ(Get16(img.data() + 26), 160); // word 13
        EXPECT_EQ(Get16(img.data() + 40), 1000);
        EXPECT_EQ(Get16(img.data() + 42), 100);
        EXPECT_EQ(Get16(img.data() + 58), row.word29);
        EXPECT_EQ(img[64], row.showText0);
        EXPECT_EQ(img[65], 1);
        EXPECT_EQ(img[68], row.showGrid);
        EXPECT_EQ(img[69], 1);
        EXPECT_EQ(img[76], 1);
        EXPECT_EQ(img[77], 0);
        EXPECT_EQ(img[83], 1);
    }
}
