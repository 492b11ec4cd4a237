// JPEG files of the 3D view's image, read back with the same library.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <jpeglib.h>
#include <string>
#include <vector>

#include "resources/Cp1252.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "view3d/Ujpeg.h"

namespace {

// Pixels as read back: width times height times 3 bytes of red, green and blue, rows packed with
// no padding.
struct Decoded {
    int width = 0, height = 0;
    std::vector<uint8_t> rgb;
};

// Gives zero size and empty pixels when the file cannot be opened; otherwise decodes one scanline
// at a time.
Decoded ReadJpeg(const std::string& path) {
    Decoded out;
    std::FILE* f = std::fopen(path.c_str(), "rb");
    if (!f) return out;
    jpeg_decompress_struct cinfo{};
    jpeg_error_mgr err{};
    cinfo.err = jpeg_std_error(&err);
    jpeg_create_decompress(&cinfo);
    jpeg_stdio_src(&cinfo, f);
    jpeg_read_header(&cinfo, TRUE);
    // Set between reading the header and starting decompression, where libjpeg takes output
    // settings, so that every file comes back as RGB.
    cinfo.out_color_space = JCS_RGB;
    jpeg_start_decompress(&cinfo);
    out.width = static_cast<int>(cinfo.output_width);
    out.height = static_cast<int>(cinfo.output_height);
    out.rgb.resize(static_cast<size_t>(out.width) * out.height * 3);
    while (cinfo.output_scanline < cinfo.output_height) {
        // Row y starts y·width·3 bytes in: with width 37, row 10 starts at byte 1110.
        JSAMPROW row = out.rgb.data() + static_cast<size_t>(cinfo.output_scanline) * out.width * 3;
        jpeg_read_scanlines(&cinfo, &row, 1);
    }
    jpeg_finish_decompress(&cinfo);
    jpeg_destroy_decompress(&cinfo);
    std::fclose(f);
    return out;
}

} // namespace

// Stride 3·37+5 = 116 puts 5 bytes of 0xEE after each row's 111, so a writer that read rows as
// packed would shift every row after the first.
TEST(JpegFile, KeepsSizeAndColoursOfRowsWithPadding) {
    // Rows padded past their pixels, as the image classes lay them out.
    const int w = 37, h = 21, stride = 3 * w + 5;
    std::vector<uint8_t> image(static_cast<size_t>(stride) * h, 0xEE);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) {
            uint8_t* p = &image[static_cast<size_t>(y) * stride + 3 * static_cast<size_t>(x)];
            // Left half red, right half blue, so that the colour order shows.
            p[0] = x < w / 2 ? 220 : 20;
            // Green stays at 30 on both halves, so only red and blue tell the halves apart.
            p[1] = 30;
            p[2] = x < w / 2 ? 20 : 220;
        }
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_view3d_test.jpg").string();
    ASSERT_TRUE(SaveJpegFile(path, w, h, image.data(), stride, 95));
    const Decoded d = ReadJpeg(path);
    std::filesystem::remove(path);
    ASSERT_EQ(d.width, w);
    ASSERT_EQ(d.height, h);
    // Pixels 4 and 32 of row 10 lie on either side of w/2 = 18, the first at byte (10·37+4)·3 =
    // 1122.
    const uint8_t* left = &d.rgb[(10 * static_cast<size_t>(w) + 4) * 3];
    const uint8_t* right = &d.rgb[(10 * static_cast<size_t>(w) + 32) * 3];
    // A tolerance of 12 allows for JPEG's loss, but red and blue swapped would miss by 200.
    EXPECT_NEAR(left[0], 220, 12);
    EXPECT_NEAR(left[2], 20, 12);
    EXPECT_NEAR(right[0], 20, 12);
    EXPECT_NEAR(right[2], 220, 12);
}

// A missing folder, a zero width and a stride of 2, shorter than one pixel's 3 bytes, are each
// refused.
TEST(JpegFile, RefusesWhatItCannotWrite) {
    const std::vector<uint8_t> pixel(3, 0);
    const std::string dir = std::filesystem::temp_directory_path().string();
    EXPECT_FALSE(SaveJpegFile(dir + "/no-such-folder/x.jpg", 1, 1, pixel.data(), 3));
    EXPECT_FALSE(SaveJpegFile(dir + "/vak_empty.jpg", 0, 1, pixel.data(), 3));
    EXPECT_FALSE(SaveJpegFile(dir + "/vak_empty.jpg", 1, 1, pixel.data(), 2));
    // None of the refused calls leaves the file behind.
    EXPECT_FALSE(std::filesystem::exists(dir + "/vak_empty.jpg"));
}

// As an ordinary user: an image file of mode 0444 is not replaced, and one the user may write
// in a folder the user may not write is written in place.
TEST(JpegFile, HonoursTheUsersFileModes) {
    const std::vector<uint8_t> pixels(3 * 8 * 8, 128);
    EXPECT_WRITER_HONOURS_MODES(std::filesystem::temp_directory_path(), "Tavola.jpg",
                                [&pixels](const std::string& path, std::string& why) {
                                    return SaveJpegFile(path, 8, 8, pixels.data(), 24, 90, &why);
                                });
}

// An older file at the path must survive a write that fails partway.
TEST(JpegFile, FailureMidwayKeepsTheEarlierFileAndSaysWhy) {
    const std::string dir = std::filesystem::temp_directory_path().string();
    const std::string path = dir + "/vak_full_disk.jpg";
    std::FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    std::fputs("earlier image", f);
    std::fclose(f);
    const int w = 64, h = 64;
    std::vector<uint8_t> image(3 * w * h);
    // i·37 taken modulo 256 (0, 37, 74, …) gives varied bytes for the file to hold.
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<uint8_t>(i * 37);
    std::string reason;
    // Listed before the attempt, so any file it leaves in the folder shows up as a difference.
    const auto entries = FolderEntries(dir);
    {
        // While disk is in scope the write fails, with the EFBIG text checked below.
        const FullDisk disk(200);
        EXPECT_FALSE(SaveJpegFile(path, w, h, image.data(), 3 * w, 90, &reason));
    }
    EXPECT_EQ(reason, SystemErrorText(EFBIG));
    f = std::fopen(path.c_str(), "rb");
    ASSERT_NE(f, nullptr);
    char back[32] = {};
    // 13 is the length of "earlier image"; the zero-filled buffer ends the string for the
    // comparison.
    EXPECT_EQ(std::fread(back, 1, sizeof back, f), 13u);
    std::fclose(f);
    EXPECT_STREQ(back, "earlier image");
    // Nothing of the attempt is left beside it.
    EXPECT_EQ(FolderEntries(dir), entries);
    std::filesystem::remove(path);
}
