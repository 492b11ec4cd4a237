// Replacing a file: the new bytes land whole or not at all, links are followed, targets that
// are not regular files or that the user may not write are refused with a reason, a file in a
// folder the user may not write is written in place, and every failure says its own reason.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include "model/Usafefile.h"
#include "resources/Ustrings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"

namespace fs = std::filesystem;

namespace {

// The errors the next syncs of a folder or of a file give, 0 for the system's own answer.
std::atomic<int> folderSyncError{0}, fileSyncError{0};

} // namespace

// The writer's syncs come here in this test program, so that a disk that fails them can be
// played; every other sync goes to the system.
extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        const int err = S_ISDIR(st.st_mode) ? folderSyncError.load() : fileSyncError.load();
        if (err) {
            errno = err;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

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

TEST_F(SafeFileTest, AWriteProtectedFileIsRefusedAndAFileInAClosedFolderIsWrittenInPlace) {
    EXPECT_WRITER_HONOURS_MODES(m_dir, "house.vak", [](const std::string& path, std::string& why) {
        return Replace(path, "the new bytes", &why);
    });
}

TEST_F(SafeFileTest, TheLongestValidNameIsWrittenAndReplaced) {
    const fs::path longest = m_dir / (std::string(251, 'c') + ".vak"); // 255 bytes
    ASSERT_TRUE(Replace(longest, "first"));
    ASSERT_TRUE(Replace(longest, "second"));
    EXPECT_EQ(Read(longest), "second");
    EXPECT_EQ(Entries(), 1u);
    std::string reason;
    EXPECT_FALSE(Replace(m_dir / (std::string(252, 'c') + ".vak"), "x", &reason));
    EXPECT_EQ(reason, std::strerror(ENAMETOOLONG));
    EXPECT_EQ(Entries(), 1u);
}

// In a folder the user may not write the earlier content cannot be kept: a write that fails
// before the first byte leaves the file as it was, one that fails later says the file is now
// incomplete.
TEST_F(SafeFileTest, AFailedWriteInPlaceSaysWhetherTheFileWasTouched) {
    const fs::path dir = m_dir;
    auto body = [dir]() -> std::string {
        std::string report;
        const std::string earlier = "the earlier content of the file";
        const struct {
            const char* name;
            rlim_t room;
            bool touched;
        } rows[] = {{"no room", 0, false}, {"room for 8 bytes", 8, true}};
        for (const auto& r : rows) {
            const fs::path folder = dir / r.name, file = folder / "a.vak";
            fs::create_directory(folder);
            ordinaryuser::WriteText(file, earlier);
            ::chmod(folder.c_str(), 0555);
            std::string reason;
            bool written;
            {
                const FullDisk disk(r.room);
                written = Replace(file, std::string(100, 'n'), &reason);
            }
            ::chmod(folder.c_str(), 0755);
            std::string expected = std::strerror(EFBIG);
            if (r.touched) expected += "\n" + LoadStr(9302);
            const std::string now = ordinaryuser::ReadAll(file);
            if (written) report += std::string(r.name) + ": written\n";
            if (reason != expected) report += std::string(r.name) + ": reason " + reason + "\n";
            if ((now == earlier) == r.touched)
                report += std::string(r.name) + ": content \"" + now + "\"\n";
            if (ordinaryuser::Entries(folder) != 1) report += std::string(r.name) + ": entries\n";
        }
        return report;
    };
    std::string why;
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(m_dir, body, why);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

// Each failure is told with the reason of the call that failed, whatever errno held before;
// nothing is left beside the target.
TEST_F(SafeFileTest, SyncRenameAndWriteFailuresAreToldWithTheirOwnReason) {
    const struct {
        const char* name;
        int err;
        bool replaced; // the new bytes are under the name all the same
    } rows[] = {{"file sync", EIO, false},
                {"folder sync", EIO, true},
                {"rename", EISDIR, false},
                {"write", EFBIG, false}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path f = m_dir / "a.vak";
        fs::remove_all(f);
        Write(f, "earlier");
        cReplacingFile file;
        ASSERT_TRUE(file.Open(f.string()));
        const std::string name = r.name;
        if (name == "write") {
            const FullDisk disk(4);
            std::fputs(std::string(100000, 'n').c_str(), file.File());
            std::fflush(file.File());
        } else {
            std::fputs("new", file.File());
        }
        if (name == "file sync") fileSyncError = r.err;
        if (name == "folder sync") folderSyncError = r.err;
        if (name == "rename") {
            // The target became a folder with something in it meanwhile.
            fs::remove(f);
            fs::create_directory(f);
            Write(f / "inside", "x");
        }
        errno = ENOENT; // a stale reason that must not show
        EXPECT_FALSE(file.Commit());
        fileSyncError = 0;
        folderSyncError = 0;
        EXPECT_EQ(file.Error(), std::strerror(r.err));
        if (name != "rename") {
            EXPECT_EQ(Read(f), r.replaced ? "new" : "earlier");
        }
        EXPECT_EQ(Entries(), 1u);
    }
}

} // namespace
