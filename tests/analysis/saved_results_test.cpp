// The saved files of two analysed buildings, to the byte: the example house (also under D.M.
// 1996), and the large building of the speed benchmarks (nine copies of its plan over 12 levels). The digests were
// taken from the analysis as it stood before it was made faster; a change of any stored result,
// of any thread count or build, shows here. They were taken again, the results unchanged, when
// the sections the analysis makes came to be saved marked as its own, and when each element's
// overturning section came to be written as the section table gives it: spandrels had named
// section 0, where a spandrel has none (-1). They were taken again when the files came to keep
// what each code's values are in bytes the releases before leave alone (whose the D.M. 1996 zone
// is, the site's ag at 475 years, the other code's foundation and combination factors): with
// those bytes zero the files are those of the release before, to the byte.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <span>
#include <string>
#include <vector>

#include "analysis/Unset.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Umur.h"
#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/NoCommandWindows.h"

namespace {

// FNV-1a, 64 bits: any change of a byte changes it.
uint64_t Fnv1a(std::span<const uint8_t> bytes) {
    uint64_t h = 0xCBF29CE484222325ull;
    for (uint8_t b : bytes) {
        h ^= b;
        h *= 0x100000001B3ull;
    }
    return h;
}

struct Digest {
    size_t size = 0;
    uint64_t fnv = 0;
    uint64_t before = 0; // of the image with the bytes the release before left zero
};

// The bytes this release writes where the release before wrote zeros: the settings block's
// 142..143 and 240..249, each combination's 112..140, each foundation type's 108..111 and 120.
void ZeroTheNewBytes(std::vector<uint8_t>& image) {
    auto zero = [&image](size_t at, size_t n) {
        for (size_t i = 0; i < n && at + i < image.size(); ++i)
            image[at + i] = 0;
    };
    constexpr size_t kSettingsAt = 842, kCombinationsAt = 1506;
    zero(kSettingsAt + 142, 2);
    zero(kSettingsAt + 240, 10);
    for (size_t c = 0; c < kCombinationCount; ++c)
        zero(kCombinationsAt + CombinationRec::kImageSize * c + 112, 29);
    const size_t fndAt = kProjectFixedPartEnd + size_t(modelCounts.livCount) * LivRec::kImageSize +
                         size_t(murTable.count()) * MurRec::kImageSize;
    for (size_t f = 0; f < size_t(fndTable.count()); ++f) {
        zero(fndAt + FndRec::kImageSize * f + 108, 4);
        zero(fndAt + FndRec::kImageSize * f + 120, 1);
    }
}

Digest SavedImage() {
    std::vector<uint8_t> image;
    EXPECT_TRUE(BuildProjectImage(image));
    Digest d{image.size(), Fnv1a(image)};
    ZeroTheNewBytes(image);
    d.before = Fnv1a(image);
    return d;
}

TEST(SavedResults, TheAnalysedExampleSavesTheSameBytes) {
    ASSERT_TRUE(LoadAnalysedExample());
    const Digest d = SavedImage();
    EXPECT_EQ(d.size, 1020255u);
    EXPECT_EQ(d.fnv, 0x2bb8747dd145d94aull) << std::hex << d.fnv;
    EXPECT_EQ(d.before, 0x376c2aabf54b6103ull) << std::hex << d.before;
    FreeModel();
}

// Under D.M. 1996 one load distribution is scanned, its cases starting from the analysis model
// itself rather than from a copy of it.
TEST(SavedResults, TheExampleAnalysedUnderDm1996SavesTheSameBytesOnOneAndOnFourThreads) {
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        setenv("VAK_THREADS", threads, 1);
        ScriptedHost host;
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        projectSettings.normativeCode = 1;
        projectSettings.seismicSite.dmZone = 2;
        modelState[5] = modelState[6] = 0;
        NoCommandWindows windows;
        AnalysisCommand(windows);
        unsetenv("VAK_THREADS");
        ASSERT_EQ(modelState[6], 1);
        const Digest d = SavedImage();
        EXPECT_EQ(d.size, 633567u);
        EXPECT_EQ(d.fnv, 0x4c195d99ec0ecadcull) << std::hex << d.fnv;
        EXPECT_EQ(d.before, 0x27a1fae3e3f885f5ull) << std::hex << d.before;
    }
    FreeModel();
}

TEST(SavedResults, TheAnalysedLargeBuildingSavesTheSameBytes) {
    ScriptedHost host;
    ASSERT_TRUE(BuildExampleRow(ExampleProjectPath(), 9, 12));
    NoCommandWindows windows;
    modelState[5] = modelState[6] = 0;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    const Digest d = SavedImage();
    EXPECT_EQ(d.size, 16407799u);
    EXPECT_EQ(d.fnv, 0x0bf776c9c1170829ull) << std::hex << d.fnv;
    EXPECT_EQ(d.before, 0x31a8bec79b575afcull) << std::hex << d.before;
    FreeModel();
}

} // namespace
