// Replacing a file: the new bytes land whole or not at all, links are followed, and targets
// that are not regular files are refused with a reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "model/Usafefile.h"

namespace fs = std::filesystem;

namespace {

class SafeFileTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_dir = fs::temp_directory_path() /
                ("vak-safefile-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override { fs::remove_all(m_dir); }

    static std::string Read(const fs::path& p) {
        std::ifstream in(p, std::ios::binary);
        return {std::istreambuf_iterator<char>(in), {}};
    }
    static void Write(const fs::path& p, const std::string& text) {
        std::ofstream(p, std::ios::binary) << text;
    }
    static bool Replace(const fs::path& p, const std::string& text, std::string* reason = nullptr) {
        std::vector<uint8_t> bytes(text.begin(), text.end());
        return WriteFileReplacing(p.string(), bytes, reason);
    }
    // Only the target (and what the test made) remains: no temporary file is left behind.
    size_t Entries() const { return std::distance(fs::directory_iterator(m_dir), {}); }

    fs::path m_dir;
};

TEST_F(SafeFileTest, WritesNewAndReplacesExistingKeepingPermissions) {
    fs::path f = m_dir / "a.vak";
    ASSERT_TRUE(Replace(f, "first"));
    EXPECT_EQ(Read(f), "first");
    fs::permissions(f, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    ASSERT_TRUE(Replace(f, "second"));
    EXPECT_EQ(Read(f), "second");
    EXPECT_EQ(fs::status(f).permissions(),
              fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read);
    EXPECT_EQ(Entries(), 1u);
}

TEST_F(SafeFileTest, FollowsSymbolicLinksAndKeepsThem) {
    fs::create_directory(m_dir / "real");
    fs::path real = m_dir / "real" / "house.vak";
    Write(real, "old");
    fs::create_symlink("real/house.vak", m_dir / "link.vak");
    fs::create_symlink(m_dir / "link.vak", m_dir / "link2.vak");
    ASSERT_TRUE(Replace(m_dir / "link2.vak", "new"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "link.vak")));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "link2.vak")));
    EXPECT_EQ(Read(real), "new");

    // A dangling link gets its target created.
    fs::create_symlink("real/missing.vak", m_dir / "dangling.vak");
    ASSERT_TRUE(Replace(m_dir / "dangling.vak", "made"));
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_dir / "dangling.vak")));
    EXPECT_EQ(Read(m_dir / "real" / "missing.vak"), "made");
}

TEST_F(SafeFileTest, RefusesWhatCannotBeReplacedWithAReason) {
    fs::path fifo = m_dir / "pipe.vak";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    fs::create_directory(m_dir / "folder.vak");
    fs::create_symlink("loop2.vak", m_dir / "loop1.vak");
    fs::create_symlink("loop1.vak", m_dir / "loop2.vak");
    const struct {
        const char* name;
        fs::path path;
    } cases[] = {
        {"fifo", fifo},
        {"folder", m_dir / "folder.vak"},
        {"missing folder", m_dir / "none" / "a.vak"},
        {"link loop", m_dir / "loop1.vak"},
        {"no file name", m_dir / ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::string reason;
        EXPECT_FALSE(Replace(c.path, "x", &reason));
        EXPECT_FALSE(reason.empty());
    }
    EXPECT_TRUE(fs::is_fifo(fs::status(fifo)));
    EXPECT_TRUE(fs::is_directory(m_dir / "folder.vak"));
    EXPECT_EQ(Entries(), 4u);
}

TEST_F(SafeFileTest, AnAbortedOrUncommittedFileLeavesTheTargetAsItWas) {
    fs::path f = m_dir / "a.dxf";
    Write(f, "complete");
    {
        cReplacingFile file;
        ASSERT_TRUE(file.Open(f.string()));
        std::fputs("half", file.File());
    }
    EXPECT_EQ(Read(f), "complete");
    cReplacingFile file;
    ASSERT_TRUE(file.Open(f.string()));
    std::fputs("half", file.File());
    file.Abort();
    EXPECT_FALSE(file.Commit());
    EXPECT_EQ(Read(f), "complete");
    EXPECT_EQ(Entries(), 1u);
}

} // namespace
