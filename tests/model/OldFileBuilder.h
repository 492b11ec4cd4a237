#pragma once
// Byte-by-byte builders of project files of older versions: a record is a zero-filled image of
// its old size with values put at their offsets, and a file is the header followed by blocks.
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "analysis/Unset.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uoptions.h"
#include "shell/Unflux.h"

namespace oldtest {

using Bytes = std::vector<uint8_t>;

// One old record of a fixed size.
class Rec {
public:
    explicit Rec(size_t size, uint8_t fill = 0) : m_b(size, fill) {}
    Rec& i16(size_t off, int v) {
        binio::Put16(at(off, 2), static_cast<int16_t>(v));
        return *this;
    }
    Rec& i32(size_t off, int64_t v) {
        binio::Put32(at(off, 4), static_cast<uint32_t>(v));
        return *this;
    }
    Rec& f64(size_t off, double v) {
        uint64_t u;
        std::memcpy(&u, &v, 8);
        binio::Put64(at(off, 8), u);
        return *this;
    }
    Rec& u8(size_t off, int v) {
        *at(off, 1) = static_cast<uint8_t>(v);
        return *this;
    }
    Rec& text(size_t off, const std::string& t) {
        std::memcpy(at(off, t.size() + 1), t.c_str(), t.size() + 1);
        return *this;
    }
    const Bytes& bytes() const { return m_b; }

private:
    uint8_t* at(size_t off, size_t n) {
        if (off + n > m_b.size()) throw std::out_of_range("field past the old record");
        return m_b.data() + off;
    }
    Bytes m_b;
};

// A file: the 128-byte header with the version's magic, then the blocks appended in order.
class File {
public:
    explicit File(int version) : m_b(kProjectHeaderSize, 0) {
        const char* magic = projectVersions[static_cast<size_t>(version)].magic;
        std::memcpy(m_b.data(), magic, std::strlen(magic));
    }
    File& add(const Rec& r) { return add(r.bytes()); }
    File& add(const Bytes& b) {
        m_b.insert(m_b.end(), b.begin(), b.end());
        return *this;
    }
    // A record in the current layout.
    template <class T> File& cur(const T& rec) {
        auto img = binio::ToImage(rec);
        m_b.insert(m_b.end(), img.begin(), img.end());
        return *this;
    }
    File& fill(size_t n, uint8_t v) {
        m_b.insert(m_b.end(), n, v);
        return *this;
    }
    size_t size() const { return m_b.size(); }
    const Bytes& bytes() const { return m_b; }

private:
    Bytes m_b;
};

// Loads the bytes as a file on disk, through LoadProject.
inline bool LoadAsFile(const Bytes& bytes) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() /
        ("vak_oldfile_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
         ::testing::UnitTest::GetInstance()->current_test_info()->name() + ".vak");
    {
        std::ofstream out(path, std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    const bool loaded = LoadProject(path.string());
    std::error_code ec;
    std::filesystem::remove(path, ec);
    return loaded;
}

inline Bytes SavedImage() {
    Bytes out;
    EXPECT_TRUE(BuildProjectImage(out));
    return out;
}

// Loads a file once after a new model and once after a project whose every global block and
// level record differs: both loads give the same model.
inline void ExpectSameAfterAnyProject(const Bytes& file) {
    FreeModel();
    NewModel();
    ASSERT_TRUE(LoadProjectImage(file));
    const Bytes first = SavedImage();
    loadCategories[3].psi0 = 1;
    loadCategories[8].crs = 7;
    combinations[4].gMax = 9;
    checkSummary[20].demand = 3;
    checkSummary[14].keptBytes = {0, 0, 0, 0, 0, 0, 0xF0, 0x3F}; // a capacity typed: 1.0
    tableOptions = TableOptions{};
    reportPageSetup = ReportPageSetup{};
    drawPageSetup = DrawPageSetup{};
    drawOptTable[7].gridStep = 1;
    projectSettings.seismicSite.dampingPct = 1;
    modelState[8] = 0;
    livTable[1].ampFactor = 7;
    livTable[1].failureMode = {1, 1};
    livTable[5].height = 1234;
    ASSERT_TRUE(LoadProjectImage(file));
    EXPECT_EQ(SavedImage(), first);
    EXPECT_EQ(livTable[5].height, 0);
}

// Every prefix of a file is refused and leaves the open model: one in `step` up to its last
// 200 bytes, then each of those.
inline void ExpectPrefixesRefused(const Bytes& file, size_t step) {
    const Bytes open = SavedImage();
    for (size_t n = kProjectHeaderSize; n < file.size(); n += n + 200 < file.size() ? step : 1)
        ASSERT_FALSE(
            LoadProjectImage(Bytes(file.begin(), file.begin() + static_cast<std::ptrdiff_t>(n))))
            << n;
    EXPECT_EQ(SavedImage(), open);
}

} // namespace oldtest
