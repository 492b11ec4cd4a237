// Replacing a file: the new bytes land whole or not at all, links are followed, targets that
// are not regular files or that the user may not write are refused with a reason, a file in a
// folder the user may not write is written in place, and every failure says its own reason. A
// save keeps what the user set up on the file, and leaves nothing behind when it is killed.
#include <gtest/gtest.h>

#include <atomic>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <grp.h>
#include <pwd.h>
#include <sched.h>
#include <sys/file.h>
#include <sys/inotify.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "tests/support/FullDisk.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/RefusedCalls.h"

namespace fs = std::filesystem;

namespace {

// The errors the next syncs of a folder or of a file give, 0 for the system's own answer.
std::atomic<int> folderSyncError{0}, fileSyncError{0};
// The file as the last sync of a file found it: the new file before it takes the target's name.
struct stat lastFileSynced {};

} // namespace

// The writer's syncs come here in this test program, so that a disk that fails them can be
// played; every other sync goes to the system.
extern "C" int fsync(int fd) {
    struct stat st {};
    if (::fstat(fd, &st) == 0) {
        if (!S_ISDIR(st.st_mode)) lastFileSynced = st;
        const int err = S_ISDIR(st.st_mode) ? folderSyncError.load() : fileSyncError.load();
        if (err) {
            errno = err;
            return -1;
        }
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

namespace {

// The value of an access ACL giving the owner reading and writing and the user `user` the
// permissions perm (4 reading, 6 reading and writing): version 2, then the entries (tag,
// permissions, id) for the owner, that user, the group, the mask and the others.
std::string AclGiving(uint32_t user, uint16_t perm) {
    const auto entry = [](uint16_t tag, uint16_t p, uint32_t id) {
        std::string e(8, '\0');
        std::memcpy(&e[0], &tag, 2);
        std::memcpy(&e[2], &p, 2);
        std::memcpy(&e[4], &id, 4);
        return e;
    };
    const uint32_t version = 2, none = 0xFFFFFFFFu;
    return std::string(reinterpret_cast<const char*>(&version), 4) + entry(0x01, 6, none) +
           entry(0x02, perm, user) + entry(0x04, 4, none) + entry(0x10, perm, none) +
           entry(0x20, 0, none);
}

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
    EXPECT_EQ(reason, SystemErrorText(ENAMETOOLONG));
    EXPECT_EQ(Entries(), 1u);
}

// In a folder the user may not write the earlier content cannot be kept: the room for the new
// content is reserved first, so that a file that would grow past it is refused as it was; a
// write that fails later says the file is now incomplete.
TEST_F(SafeFileTest, AFailedWriteInPlaceSaysWhetherTheFileWasTouched) {
    std::string why;
    const fs::path dir = ordinaryuser::WorkFolder(m_dir, "in-place", why);
    if (dir.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    auto body = [dir]() -> std::string {
        std::string report;
        const struct {
            const char* name;
            size_t earlier; // bytes of the file before the save, which writes 100
            rlim_t room;
            bool touched;
        } rows[] = {{"growing, no room", 31, 0, false},
                    {"growing, room for 8 bytes", 31, 8, false},
                    {"shrinking, room for 8 bytes", 200, 8, true}};
        for (const auto& r : rows) {
            const fs::path folder = dir / r.name, file = folder / "a.vak";
            const std::string earlier(r.earlier, 'e');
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
            std::string expected = SystemErrorText(EFBIG);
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
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(dir, body, why);
    fs::remove_all(dir);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

// Each failure is told with the reason of the call that failed, whatever errno held before, and
// one after the rename with the new content in place says so; nothing is left beside the target.
TEST_F(SafeFileTest, SyncRenameAndWriteFailuresAreToldWithTheirOwnReason) {
    const struct {
        const char* name;
        int err;
        bool replaced; // the new bytes are under the name all the same, which is told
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
        EXPECT_EQ(file.Error(), SystemErrorText(r.err) + (r.replaced ? "\n" + LoadStr(63008) : ""));
        EXPECT_EQ(file.Placed(), r.replaced);
        if (name != "rename") {
            EXPECT_EQ(Read(f), r.replaced ? "new" : "earlier");
        }
        EXPECT_EQ(Entries(), 1u);
    }
}

// What the user set up on the file stays across a save: owner, group and mode (the new file
// has them before it has the name), extended attributes and the ACL, and a second name.
TEST_F(SafeFileTest, ASaveKeepsOwnerGroupModeAttributesAndLinks) {
    const fs::path f = m_dir / "a.vak";
    const struct {
        const char* name;
        mode_t mode;
        uid_t uid;
        gid_t gid;
    } rows[] = {{"a colleague's, shared with the group", 0664, 1000, 1000},
                {"private", 0600, 1234, 0},
                {"set-group-ID", 02640, 1000, 50}};
    const bool root = ::geteuid() == 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(f);
        Write(f, "earlier");
        ASSERT_EQ(::chmod(f.c_str(), r.mode), 0);
        // Only root may give a file to another user; a user keeps what is theirs.
        if (root) {
            ASSERT_EQ(::chown(f.c_str(), r.uid, r.gid), 0);
        }
        struct stat before {};
        ASSERT_EQ(::stat(f.c_str(), &before), 0);
        lastFileSynced = {};
        ASSERT_TRUE(Replace(f, "new"));
        struct stat after {};
        ASSERT_EQ(::stat(f.c_str(), &after), 0);
        EXPECT_NE(after.st_ino, before.st_ino);
        for (const struct stat* st : {&lastFileSynced, &after}) {
            EXPECT_EQ(st->st_uid, before.st_uid);
            EXPECT_EQ(st->st_gid, before.st_gid);
            EXPECT_EQ(st->st_mode & 07777, before.st_mode & 07777);
        }
        EXPECT_EQ(Read(f), "new");
        EXPECT_EQ(Entries(), 1u);
    }
    if (!root) std::cout << "[ NOTE ] not root: the owner kept was the user's own\n";

    // A user attribute, an ACL giving user 4321 reading, and an attribute of the trusted
    // space, which root alone reads and sets.
    const std::string acl = AclGiving(4321, 4);
    const struct {
        const char* name;
        std::string value;
    } attributes[] = {{"user.vak.note", "progetto del cantiere"},
                      {"system.posix_acl_access", acl},
                      {"trusted.vak.archivio", "pratica 2026/114"}};
    for (const auto& a : attributes) {
        for (const bool others : {false, true}) {
            SCOPED_TRACE(std::string(a.name) + (others ? ", another user's file" : ""));
            if (others && !root) continue;
            fs::remove(f);
            Write(f, "earlier");
            if (others) {
                ASSERT_EQ(::chown(f.c_str(), 1234, 1234), 0);
            }
            if (::setxattr(f.c_str(), a.name, a.value.data(), a.value.size(), 0) != 0) {
                std::cout << "[ NOTE ] " << a.name << " not kept here: " << std::strerror(errno)
                          << "\n";
                continue;
            }
            ASSERT_TRUE(Replace(f, "new"));
            std::string back(256, '\0');
            const ssize_t n = ::getxattr(f.c_str(), a.name, back.data(), back.size());
            ASSERT_GE(n, 0) << std::strerror(errno);
            back.resize(static_cast<size_t>(n));
            EXPECT_EQ(back, a.value);
        }
    }

    // A file with another name is written in place: both names show the new bytes.
    fs::remove(f);
    Write(f, "earlier");
    fs::create_hard_link(f, m_dir / "b.vak");
    ASSERT_TRUE(Replace(f, "new"));
    EXPECT_EQ(Read(m_dir / "b.vak"), "new");
    EXPECT_EQ(fs::hard_link_count(f), 2u);
    EXPECT_EQ(Entries(), 2u);
}

// A save killed part way leaves no file: the new file has no name until the commit where the
// file system allows it, and the next save of the target removes the temporaries no save holds.
TEST_F(SafeFileTest, ASaveKilledPartWayLeavesNothingBehind) {
    const fs::path f = m_dir / "a.vak";
    Write(f, "earlier");
    std::string why;
    ordinaryuser::InChild(
        [&]() -> std::string {
            cReplacingFile file;
            if (file.Open(f.string())) std::fputs(std::string(1 << 20, 'n').c_str(), file.File());
            ::raise(SIGKILL);
            return "";
        },
        why);
    EXPECT_EQ(Read(f), "earlier");
    const int probe = ::open(m_dir.c_str(), O_TMPFILE | O_WRONLY, 0600);
    if (probe >= 0) {
        ::close(probe);
        EXPECT_EQ(Entries(), 1u);
    }

    // Temporaries left where the file system has no unnamed files: one of this target is
    // removed, one another save still holds and one of another target stay.
    const std::string prefix = cReplacingFile::TempPrefix(f.string());
    const fs::path stale = m_dir / (prefix + "0badf00d.tmp"),
                   held = m_dir / (prefix + "12345678.tmp");
    const fs::path other = m_dir / (cReplacingFile::TempPrefix("b.vak") + "0badf00d.tmp");
    for (const fs::path& p : {stale, held, other})
        Write(p, "half");
    const int holder = ::open(held.c_str(), O_RDONLY);
    ASSERT_EQ(::flock(holder, LOCK_EX), 0);
    ASSERT_TRUE(Replace(f, "new"));
    ::close(holder);
    EXPECT_FALSE(fs::exists(stale));
    EXPECT_TRUE(fs::exists(held));
    EXPECT_TRUE(fs::exists(other));
    EXPECT_EQ(Read(f), "new");
    EXPECT_EQ(Entries(), 3u);
}

// Where locks do not work (each answer such a file system gives), a temporary a killed save
// left is cleared once it has stood unwritten for longer than any save takes; one written just
// now, which a running save could be writing, stays. Saves go through all the same.
TEST_F(SafeFileTest, WithoutLocksAnOldTemporaryIsClearedAndAFreshOneStays) {
    const fs::path f = m_dir / "a.vak";
    const std::string prefix = cReplacingFile::TempPrefix(f.string());
    const fs::path old = m_dir / (prefix + "0badf00d.tmp"),
                   fresh = m_dir / (prefix + "12345678.tmp");
    for (const int err : {ENOLCK, EOPNOTSUPP, EINVAL, EBADF}) {
        SCOPED_TRACE(SystemErrorText(err));
        Write(f, "earlier");
        Write(old, "a killed save's copy");
        Write(fresh, "a running save's copy");
        // Written last two hours ago.
        const timespec times[2] = {{::time(nullptr) - 7200, 0}, {::time(nullptr) - 7200, 0}};
        ASSERT_EQ(::utimensat(AT_FDCWD, old.c_str(), times, 0), 0);
        std::string why;
        const std::optional<std::string> report = ordinaryuser::InChild(
            [&]() -> std::string {
                if (!refusedcalls::NoLocks(err))
                    return "\x01"
                           "no filter of system calls here";
                std::string out, reason;
                if (::flock(::open(f.c_str(), O_RDONLY), LOCK_EX) == 0) out += "a lock taken\n";
                if (!Replace(f, "new", &reason)) out += "not saved: " + reason + "\n";
                return out;
            },
            why);
        if (!report) GTEST_SKIP() << why;
        EXPECT_EQ(*report, "");
        EXPECT_EQ(Read(f), "new");
        EXPECT_FALSE(fs::exists(old));
        EXPECT_EQ(Read(fresh), "a running save's copy");
        fs::remove(fresh);
    }
}

// A clearing takes only what a killed save of this user can have left: the program's exact
// name form (the target's prefix, eight lower-case hexadecimal digits, ".tmp"), a plain file of
// one name, the user's own. Look-alike names, and as root another user's file of that name
// (private, or with no permissions at all), stay as they were.
TEST_F(SafeFileTest, AClearingTakesOnlyWhatASaveOfThisUserLeft) {
    const fs::path f = m_dir / "a.vak";
    Write(f, "earlier");
    const std::string prefix = cReplacingFile::TempPrefix(f.string());
    const bool root = ::geteuid() == 0;
    const struct {
        const char* name;
        std::string file;
        bool removed;
        mode_t mode = 0600;
        uid_t owner = 0; // another user's, when not 0 (root alone can make one)
        bool fifo = false;
        bool linked = false;
    } rows[] = {
        {"left by a save", prefix + "0badf00d.tmp", true},
        {"left by a save, read-only", prefix + "00c0ffee.tmp", true, 0444},
        {"a user's notes", prefix + "notes!!!.tmp", false},
        {"capital digits", prefix + "0BADF00D.tmp", false},
        {"a longer name", prefix + "0badf00d.tmp.tmp", false},
        {"another user's private file", prefix + "1badf00d.tmp", false, 0600, 1234},
        {"another user's file without permissions", prefix + "2badf00d.tmp", false, 0, 1234},
        {"a FIFO", prefix + "3badf00d.tmp", false, 0600, 0, true},
        {"a user's file by a second name", prefix + "4badf00d.tmp", false, 0600, 0, false, true},
    };
    for (const auto& r : rows) {
        const fs::path p = m_dir / r.file;
        if (r.fifo)
            ASSERT_EQ(::mkfifo(p.c_str(), r.mode), 0);
        else
            Write(p, "half");
        if (r.linked) fs::create_hard_link(p, m_dir / "appunti.txt");
        if (r.owner && root) {
            ASSERT_EQ(::chown(p.c_str(), r.owner, r.owner), 0);
        }
        ASSERT_EQ(::chmod(p.c_str(), r.mode), 0);
    }
    if (!root) std::cout << "[ NOTE ] not root: no file of another user could be made\n";
    cReplacingFile::RemoveLeftTemporaries(f.string());
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        if (r.owner && !root) continue;
        EXPECT_EQ(fs::exists(fs::symlink_status(m_dir / r.file)), !r.removed);
    }
    EXPECT_EQ(Read(f), "earlier");
}

// A save under a name that had no file when the user chose it, as an ordinary user: a file
// another program puts there before the commit - one the user may read, may only write, or may
// neither read nor write - is not replaced: the commit fails as for a changed file, and that file
// stays byte for byte. With still no file there, the save goes through.
TEST_F(SafeFileTest, ASaveWhereThereWasNoFileReplacesNoneMadeMeanwhile) {
    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(m_dir, "meanwhile", why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const auto body = [&]() -> std::string {
        std::string report;
        const fs::path target = work / "progetto.bak.vak";
        const std::string other = "il progetto di un altro programma";
        for (const mode_t mode : {mode_t{0644}, mode_t{0200}, mode_t{0}}) {
            const std::string row = "a file of mode " + std::to_string(mode / 64) +
                                    std::to_string(mode / 8 % 8) + std::to_string(mode % 8);
            fs::remove(target);
            cReplacingFile file;
            file.RequireUnchanged(NoFileStamp());
            if (!file.Open(target.string())) return row + ": not opened: " + file.Error() + "\n";
            std::fputs("nuovo", file.File());
            Write(target, other);
            ::chmod(target.c_str(), mode);
            if (file.Commit() || !file.Changed()) report += row + " was written over\n";
            ::chmod(target.c_str(), 0644);
            if (Read(target) != other) report += row + " changed\n";
        }
        fs::remove(target);
        cReplacingFile file;
        file.RequireUnchanged(NoFileStamp());
        if (!file.Open(target.string()) || std::fputs("nuovo", file.File()) < 0 ||
            !file.Commit())
            report += "the new file was not written: " + file.Error() + "\n";
        if (Read(target) != "nuovo") report += "the new file does not hold the save\n";
        return report;
    };
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(work, body, why);
    std::error_code ec;
    fs::remove_all(work, ec);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

// Whether the target may be written is asked without opening it for writing: a watcher of the
// file sees no write from a save abandoned, nor from one that replaces it.
TEST_F(SafeFileTest, TheCheckDoesNotOpenTheTargetForWriting) {
    const fs::path f = m_dir / "a.vak";
    Write(f, "earlier");
    const int watcher = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    ASSERT_GE(watcher, 0);
    ASSERT_GE(::inotify_add_watch(watcher, f.c_str(), IN_MODIFY | IN_CLOSE_WRITE), 0);
    {
        cReplacingFile file;
        ASSERT_TRUE(file.Open(f.string()));
        std::fputs("abandoned", file.File());
    }
    ASSERT_TRUE(Replace(f, "new"));
    alignas(inotify_event) char events[4096];
    const ssize_t n = ::read(watcher, events, sizeof events);
    ::close(watcher);
    // The watch itself goes with the replaced file (IN_IGNORED), which is no write.
    int writes = 0;
    for (ssize_t at = 0; at < n;) {
        const auto* e = reinterpret_cast<const inotify_event*>(events + at);
        if (e->mask & (IN_MODIFY | IN_CLOSE_WRITE)) ++writes;
        at += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
    EXPECT_EQ(writes, 0);
    EXPECT_EQ(Read(f), "new");
}

// In a sticky folder (as /tmp) a file the user may write but neither owns nor holds the folder
// of cannot be renamed over: it is written in place.
TEST_F(SafeFileTest, AFileInAStickyFolderIsWrittenInPlace) {
    if (::geteuid() != 0) GTEST_SKIP() << "a file of another owner needs root to be made";
    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(m_dir, "sticky", why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const fs::path folder = work / "shared", f = folder / "a.vak";
    fs::create_directory(folder);
    Write(f, "earlier");
    ::chmod(folder.c_str(), 01777);
    ::chmod(f.c_str(), 0666);
    struct stat before {};
    ::stat(f.c_str(), &before);
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(
        work,
        [&]() -> std::string {
            std::string reason;
            return Replace(f, "new", &reason) ? "" : "not saved: " + reason + "\n";
        },
        why);
    if (!report) {
        fs::remove_all(work);
        GTEST_SKIP() << "not run as an ordinary user: " << why;
    }
    EXPECT_EQ(*report, "");
    struct stat after {};
    ::stat(f.c_str(), &after);
    EXPECT_EQ(after.st_ino, before.st_ino);
    EXPECT_EQ(after.st_uid, 0u);
    EXPECT_EQ(Read(f), "new");
    EXPECT_EQ(ordinaryuser::Entries(folder), 1u);
    fs::remove_all(work);
}

// A mount namespace for this process alone: root's own, or, for a user, with a user namespace
// in which the user is root.
bool OwnMounts() {
    if (::unshare(CLONE_NEWNS) == 0) return true;
    const std::string uid = std::to_string(::geteuid()), gid = std::to_string(::getegid());
    if (::unshare(CLONE_NEWUSER | CLONE_NEWNS) != 0) return false;
    const auto put = [](const char* file, const std::string& text) {
        std::ofstream out(file);
        return static_cast<bool>(out << text << std::flush);
    };
    return put("/proc/self/setgroups", "deny") && put("/proc/self/uid_map", "0 " + uid + " 1") &&
           put("/proc/self/gid_map", "0 " + gid + " 1");
}

// On a disk really full a save in place that needs more room is refused with the system's
// reason and the file whole; one that fits is written. The disk is a small tmpfs of the test's
// own, mounted where the system lets it be.
TEST_F(SafeFileTest, ASaveInPlaceOnAFullDiskKeepsTheFile) {
    const fs::path disk = m_dir / "disk";
    fs::create_directory(disk);
    std::string why;
    const std::optional<std::string> report = ordinaryuser::InChild(
        [&]() -> std::string {
            // A mount of the child's own, gone with it.
            if (!OwnMounts() ||
                ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("vak-full", disk.c_str(), "tmpfs", 0, "size=256k") != 0)
                return std::string("\x01"
                                   "no small file system to fill: ") +
                       std::strerror(errno);
            std::string out;
            const std::string earlier(16 << 10, 'e');
            const fs::path f = disk / "a.vak";
            Write(f, earlier);
            // A second name makes even root write in place.
            fs::create_hard_link(f, disk / "b.vak");
            {
                std::ofstream fill(disk / "fill", std::ios::binary);
                const std::string block(4096, 'f');
                while (fill.write(block.data(), block.size())) {
                }
            }
            std::string reason;
            if (Replace(f, std::string(64 << 10, 'n'), &reason))
                out += "the larger file was written\n";
            if (reason != SystemErrorText(ENOSPC)) out += "reason: " + reason + "\n";
            if (Read(f) != earlier) out += "the file changed\n";
            const std::string smaller(8 << 10, 's');
            if (!Replace(f, smaller, &reason))
                out += "the smaller file was refused: " + reason + "\n";
            if (Read(disk / "b.vak") != smaller) out += "the smaller file is not in place\n";
            if (ordinaryuser::Entries(disk) != 3) out += "files were left\n";
            return out;
        },
        why);
    if (!report) GTEST_SKIP() << why;
    EXPECT_EQ(*report, "");
}

// An ordinary user who may write another user's file (an ACL lets them, or the group they are
// in) saves it in place: a rename would give it to them, with their group, and the owner (or
// the rest of the group) could no longer write it. So too the user's own file of a group the
// user is not in. Owner, group and mode stay; nothing is left beside the file.
TEST_F(SafeFileTest, ASaveKeepsTheOwnerAndTheGroupARenameWouldTakeAway) {
    if (::geteuid() != 0) GTEST_SKIP() << "files of other owners need root to be made";
    std::string why;
    const passwd* pw = ordinaryuser::OrdinaryUser(why);
    if (!pw) GTEST_SKIP() << why;
    const uid_t user = pw->pw_uid;
    const gid_t ownGroup = pw->pw_gid, project = 4321, owner = 1234;
    const fs::path work = ordinaryuser::WorkFolder(m_dir, "owners", why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const struct {
        const char* name;
        uid_t uid;
        gid_t gid;
        mode_t mode;
        bool acl;    // the user may write by an ACL of their own
        gid_t runAs; // the user's group
    } rows[] = {
        {"the owner's private file, written by the ACL", owner, owner, 0600, true, ownGroup},
        {"a file of the project group, written by a member", owner, project, 0664, false, project},
        {"the user's own file of a group the user is not in", user, project, 0664, false, ownGroup},
    };
    ASSERT_EQ(::chown(work.c_str(), user, ownGroup), 0);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path folder = work / r.name, f = folder / "casa.vak";
        fs::create_directory(folder);
        ::chmod(folder.c_str(), 0777);
        Write(f, "earlier");
        ASSERT_EQ(::chown(f.c_str(), r.uid, r.gid), 0);
        ASSERT_EQ(::chmod(f.c_str(), r.mode), 0);
        const std::string acl = AclGiving(user, 6);
        if (r.acl &&
            ::setxattr(f.c_str(), "system.posix_acl_access", acl.data(), acl.size(), 0) != 0) {
            std::cout << "[ NOTE ] no ACL here: " << std::strerror(errno) << "\n";
            continue;
        }
        struct stat before {};
        ASSERT_EQ(::stat(f.c_str(), &before), 0);
        const std::optional<std::string> report = ordinaryuser::AsUser(
            user, r.runAs,
            [&]() -> std::string {
                std::string reason;
                return Replace(f, "new", &reason) ? "" : "not saved: " + reason + "\n";
            },
            why);
        ASSERT_TRUE(report) << why;
        EXPECT_EQ(*report, "");
        struct stat after {};
        ASSERT_EQ(::stat(f.c_str(), &after), 0);
        EXPECT_EQ(after.st_ino, before.st_ino);
        EXPECT_EQ(after.st_uid, r.uid);
        EXPECT_EQ(after.st_gid, r.gid);
        EXPECT_EQ(after.st_mode & 07777, before.st_mode & 07777);
        EXPECT_EQ(Read(f), "new");
        EXPECT_EQ(ordinaryuser::Entries(folder), 1u);
    }
    fs::remove_all(work);
}

// Where /proc is missing (a container, a chroot) a user of a kernel before 6.10 cannot name an
// unnamed file: the save makes a named temporary instead, and leaves nothing beside the file.
TEST_F(SafeFileTest, WithoutProcASaveGoesThroughANamedTemporary) {
    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(m_dir, "noproc", why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const passwd* pw = ::geteuid() == 0 ? ordinaryuser::OrdinaryUser(why) : nullptr;
    if (pw) ::chown(work.c_str(), pw->pw_uid, pw->pw_gid);
    const fs::path f = work / "casa.vak";
    const std::optional<std::string> report = ordinaryuser::InChild(
        [&]() -> std::string {
            if (!OwnMounts() || ::mount(nullptr, "/", nullptr, MS_REC | MS_PRIVATE, nullptr) != 0 ||
                ::mount("vak-noproc", "/proc", "tmpfs", 0, "size=16k") != 0)
                return std::string("\x01"
                                   "no mount namespace: ") +
                       std::strerror(errno);
            // As on kernels before 6.10, where a user names an unnamed file through /proc.
            if (!refusedcalls::NoLinkByDescriptor())
                return "\x01"
                       "no filter of system calls here";
            if (pw && (::setgroups(0, nullptr) != 0 || ::setgid(pw->pw_gid) != 0 ||
                       ::setuid(pw->pw_uid) != 0))
                return std::string("\x01"
                                   "cannot give up root's privileges: ") +
                       std::strerror(errno);
            std::string out, reason;
            if (fs::exists("/proc/self/fd")) out += "/proc is still there\n";
            for (const char* text : {"first", "second"})
                if (!Replace(f, text, &reason)) out += std::string(text) + ": " + reason + "\n";
            if (ordinaryuser::ReadAll(f) != "second") out += "not written\n";
            if (ordinaryuser::Entries(work) != 1) out += "files were left\n";
            return out;
        },
        why);
    fs::remove_all(work);
    if (!report) GTEST_SKIP() << why;
    EXPECT_EQ(*report, "");
}

// A writing that lasts (a print), where files cannot be made without a name: the bytes wait in a
// nameless file of the system's, and no file stands beside the target while they are written;
// given up, the target stays as it was; committed, it is replaced whole and keeps its mode.
TEST_F(SafeFileTest, ALongWritingWithoutUnnamedFilesNamesNoFileWhileItIsWritten) {
    const fs::path f = m_dir / "stampa.pdf";
    Write(f, "earlier");
    fs::permissions(f, fs::perms(0640));
    std::string why;
    const std::optional<std::string> report = ordinaryuser::InChild(
        [&]() -> std::string {
            if (!refusedcalls::NoUnnamedFiles())
                return "\x01"
                       "no filter of system calls here";
            std::string out;
            for (const bool commit : {false, true}) {
                cReplacingFile file;
                file.NamelessWhileWriting();
                if (!file.Open(f.string())) return "not opened: " + file.Error() + "\n";
                // A megabyte, written out in pieces as a print writes its pages.
                const std::string piece(64 * 1024, commit ? 'b' : 'a');
                for (int i = 0; i < 16; ++i) {
                    std::fwrite(piece.data(), 1, piece.size(), file.File());
                    std::fflush(file.File());
                }
                if (ordinaryuser::Entries(m_dir) != 1) out += "a file beside the target\n";
                if (commit && !file.Commit()) out += "not committed: " + file.Error() + "\n";
                if (!commit) {
                    file.Abort();
                    if (Read(f) != "earlier") out += "given up, the target changed\n";
                }
            }
            if (Read(f) != std::string(16 * 64 * 1024, 'b')) out += "not replaced whole\n";
            if ((fs::status(f).permissions() & fs::perms::all) != fs::perms(0640))
                out += "its mode not kept\n";
            if (ordinaryuser::Entries(m_dir) != 1) out += "files were left\n";
            return out;
        },
        why);
    if (!report) GTEST_SKIP() << why;
    EXPECT_EQ(*report, "");
}

// Where the file system has no unnamed files, a save's named temporary is made and locked
// before any clearing of the folder can see it: saves made while another thread clears the
// target's temporaries all the time all go through, and leave nothing.
TEST_F(SafeFileTest, AClearingNeverTakesTheTemporaryOfASave) {
    const fs::path f = m_dir / "casa.vak";
    std::string why;
    const std::optional<std::string> report = ordinaryuser::InChild(
        [&]() -> std::string {
            if (!refusedcalls::NoUnnamedFiles())
                return "\x01"
                       "no filter of system calls here";
            std::atomic<bool> stop{false};
            std::thread clearing([&] {
                while (!stop)
                    cReplacingFile::RemoveLeftTemporaries(f.string());
            });
            std::string out, reason;
            for (int i = 0; i < 600; ++i)
                if (!Replace(f, "save " + std::to_string(i), &reason))
                    out += "save " + std::to_string(i) + ": " + reason + "\n";
            stop = true;
            clearing.join();
            if (ordinaryuser::ReadAll(f) != "save 599") out += "not the last save\n";
            if (ordinaryuser::Entries(m_dir) != 1) out += "files were left\n";
            return out;
        },
        why);
    if (!report) GTEST_SKIP() << why;
    EXPECT_EQ(*report, "");
}

} // namespace

// The name every save writes: the extension added unless the name ends in it in any letter case,
// a dot of the user's own kept, dots at the end dropped; folders never touched; a filter of any
// name keeps the name as typed.
TEST(SaveNames, TheNameASaveWritesEndsInTheExtensionOnce) {
    const struct {
        const char* chosen;
        const char* ext;
        const char* written;
    } rows[] = {
        {"/home/ing/casa", "vak", "/home/ing/casa.vak"},
        {"/home/ing/casa.vak", "vak", "/home/ing/casa.vak"},
        {"/home/ing/X.VAK", "vak", "/home/ing/X.VAK"},
        {"x.Vak", "vak", "x.Vak"},
        {"casa 1.5", "vak", "casa 1.5.vak"},
        {"copia.bak", "vak", "copia.bak.vak"},
        {"/home/ing.rossi/casa", "vak", "/home/ing.rossi/casa.vak"},
        {"casa.", "vak", "casa.vak"},
        {"a.vak.", "vak", "a.vak"},
        {"a.VAK..", "vak", "a.VAK"},
        {"/home/ing/...", "vak", "/home/ing/....vak"},
        {"/home/ing.v/.", "dxf", "/home/ing.v/..dxf"},
        {"Pianta.DXF", "dxf", "Pianta.DXF"},
        {"tabella.", "", "tabella."},
        {"tabella", "", "tabella"},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.chosen) + " ." + r.ext);
        EXPECT_EQ(CompletedName(r.chosen, r.ext), r.written);
    }
}
