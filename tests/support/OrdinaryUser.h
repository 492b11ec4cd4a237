#pragma once
// File modes as an ordinary user meets them. The tests run as root here and in CI, and root
// writes any file and any folder: a writer's checks of what the user may write are seen only in
// a process that has given up root. PermissionReport runs a writer, in such a child when the
// tests run as root, on the two cases a user's modes make:
//   - a file of mode 0444 in a folder the user may write: refused with the reason (EACCES),
//     the file as it was;
//   - a file of mode 0644 in a folder of mode 0555: written in place, the same inode, no other
//     file left in the folder.
// The report is the list of what did not hold, empty when all did.
#include <functional>
#include <optional>
#include <string>
#include <utility>

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <fstream>
#include <iterator>

#include <grp.h>
#include <pwd.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include "resources/Cp1252.h"

namespace ordinaryuser {

// The writer under test: writes its file at path, true on success, the reason of a failure.
using Writer = std::function<bool(const std::string& path, std::string& reason)>;

inline std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), {}};
}

inline void WriteText(const std::filesystem::path& p, const std::string& text) {
    std::ofstream(p, std::ios::binary) << text;
}

inline size_t Entries(const std::filesystem::path& folder) {
    return static_cast<size_t>(std::distance(std::filesystem::directory_iterator(folder), {}));
}

// A child's text through a pipe: written whole, read to its end.
inline void SendText(int fd, const std::string& text) {
    size_t done = 0;
    while (done < text.size()) {
        const ssize_t n = ::write(fd, text.data() + done, text.size() - done);
        if (n <= 0) break;
        done += static_cast<size_t>(n);
    }
}

inline std::string ReceiveText(int fd) {
    std::string text;
    char buf[4096];
    for (;;) {
        const ssize_t n = ::read(fd, buf, sizeof buf);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) break;
        text.append(buf, static_cast<size_t>(n));
    }
    return text;
}

// A child with a pipe back to this process (fds[1] the child's end): the child's pid, 0 in the
// child, -1 with why when there is none.
inline pid_t ForkWithPipe(int fds[2], std::string& why) {
    if (::pipe(fds) != 0) {
        why = std::string("pipe: ") + std::strerror(errno);
        return -1;
    }
    const pid_t child = ::fork();
    if (child < 0) {
        why = std::string("fork: ") + std::strerror(errno);
        ::close(fds[0]);
        ::close(fds[1]);
    }
    return child;
}

// Runs body in a child process and returns its text. A body that cannot set up returns "\x01"
// and why: nullopt, with that why.
inline std::optional<std::string> InChild(const std::function<std::string()>& body,
                                          std::string& why) {
    int fds[2];
    const pid_t child = ForkWithPipe(fds, why);
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(fds[0]);
        std::string out;
        // Nothing may leave the child but through the pipe: an exception would run the rest of
        // the tests a second time in it.
        try {
            out = body();
        } catch (const std::exception& e) {
            out = std::string("exception: ") + e.what() + "\n";
        } catch (...) {
            out = "an exception\n";
        }
        SendText(fds[1], out);
        // No exit handlers: the parent's leak check and test report are not the child's.
        ::_exit(0);
    }
    ::close(fds[1]);
    std::string out = ReceiveText(fds[0]);
    ::close(fds[0]);
    int status = 0;
    while (::waitpid(child, &status, 0) < 0 && errno == EINTR) {
    }
    if (!out.empty() && out[0] == '\x01') {
        why = out.substr(1);
        return std::nullopt;
    }
    if (!WIFEXITED(status) || WEXITSTATUS(status) != 0)
        return out + "the child ended abnormally (status " + std::to_string(status) + ")";
    return out;
}

// The ordinary user root runs as: "nobody". Null, with why, when there is none.
inline const passwd* OrdinaryUser(std::string& why) {
    const passwd* pw = ::getpwnam("nobody");
    if (!pw || pw->pw_uid == 0) {
        why = "no user \"nobody\" to run as";
        return nullptr;
    }
    return pw;
}

// Runs body as that user in a child of root.
inline std::optional<std::string>
AsUser(uid_t uid, gid_t gid, const std::function<std::string()>& body, std::string& why) {
    return InChild(
        [&]() -> std::string {
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0)
                return std::string("\x01"
                                   "cannot give up root's privileges: ") +
                       std::strerror(errno);
            return body();
        },
        why);
}

// Runs body as an ordinary user and returns its text: in a child that drops root's privileges
// to "nobody" when the tests run as root, in this process otherwise. The work folder, which
// that user must be able to reach (see WorkFolder), is handed to them first. nullopt, with why,
// when root cannot give them up here.
inline std::optional<std::string> AsOrdinaryUser(const std::filesystem::path& work,
                                                 const std::function<std::string()>& body,
                                                 std::string& why) {
    if (::geteuid() != 0) return body();
    const passwd* pw = OrdinaryUser(why);
    if (!pw) return std::nullopt;
    if (::chown(work.c_str(), pw->pw_uid, pw->pw_gid) != 0) {
        why = std::string("chown: ") + std::strerror(errno);
        return std::nullopt;
    }
    return AsUser(pw->pw_uid, pw->pw_gid, body, why);
}

// A new, empty folder for an ordinary user's work, which the caller removes: base/name, or,
// when that user cannot reach base (a checkout under a private folder), a folder made for them
// in the system's temporary folder (make test's own: the home check fails the run for what is
// left there), named as no program of ours names its scratch folders. Empty, with why, if none.
inline std::filesystem::path WorkFolder(const std::filesystem::path& base, const std::string& name,
                                        std::string& why) {
    namespace fs = std::filesystem;
    auto fresh = [&](const fs::path& folder) {
        fs::remove_all(folder);
        fs::create_directories(folder);
        return folder;
    };
    if (::geteuid() != 0) return fresh(base / name);
    const passwd* pw = OrdinaryUser(why);
    if (!pw) return {};
    const uid_t uid = pw->pw_uid;
    const gid_t gid = pw->pw_gid;
    auto reaches = [&](const fs::path& folder) {
        std::string ignored;
        const std::optional<std::string> no = AsUser(
            uid, gid,
            [&] { return ::access(folder.c_str(), X_OK) == 0 ? "" : std::strerror(errno); },
            ignored);
        return no && no->empty();
    };
    if (reaches(base)) return fresh(base / name);
    for (const char* shared : {"/tmp", "/var/tmp", "/dev/shm"}) {
        if (!reaches(shared)) continue;
        std::string pattern = std::string(shared) + "/ordinary-user-" + name + "-XXXXXX";
        if (::mkdtemp(pattern.data())) return pattern;
    }
    why = "no folder the user \"" + std::string(pw->pw_name) + "\" can reach from " + base.string();
    return {};
}

// The two cases for a writer, in a work folder made under base or where the ordinary user can
// reach it (removed afterwards); name is the file's name. nullopt, with why, when the test
// cannot run as an ordinary user.
inline std::optional<std::string> PermissionReport(const std::filesystem::path& base,
                                                   const std::string& name, const Writer& write,
                                                   std::string& why) {
    namespace fs = std::filesystem;
    const fs::path root = WorkFolder(base, "vak-modes-" + std::to_string(::getpid()), why);
    if (root.empty()) return std::nullopt;
    const std::string old = "earlier content";
    auto body = [&]() -> std::string {
        std::string report;
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        const fs::path writable = root / "writable", closed = root / "closed";
        fs::create_directory(writable);
        fs::create_directory(closed);
        // Case 1: a read-only file in a folder the user may write.
        const fs::path locked = writable / name;
        WriteText(locked, old);
        ::chmod(locked.c_str(), 0444);
        std::string reason;
        expect(!write(locked.string(), reason), "a file of mode 0444 was written");
        expect(reason == SystemErrorText(EACCES), "the refusal of a 0444 file gave \"" + reason +
                                                      "\", not \"" + SystemErrorText(EACCES) +
                                                      "\"");
        expect(ReadAll(locked) == old, "the 0444 file changed");
        struct stat st {};
        expect(::stat(locked.c_str(), &st) == 0 && (st.st_mode & 07777) == 0444,
               "the 0444 file changed its mode");
        expect(Entries(writable) == 1, "a file was left beside the 0444 file");
        // Case 2: a writable file in a folder the user may not write.
        const fs::path open = closed / name;
        WriteText(open, old);
        ::chmod(open.c_str(), 0644);
        struct stat before {};
        ::stat(open.c_str(), &before);
        ::chmod(closed.c_str(), 0555);
        reason.clear();
        expect(write(open.string(), reason),
               "a writable file in a folder of mode 0555 was not written: " + reason);
        const std::string now = ReadAll(open);
        expect(now != old && !now.empty(), "the file in the 0555 folder kept its content");
        // What the writer writes over the same file in a folder it may write, for comparison.
        const fs::path fresh = writable / ("fresh-" + name);
        WriteText(fresh, old);
        reason.clear();
        expect(write(fresh.string(), reason), "a file was not replaced: " + reason);
        expect(ReadAll(fresh) == now, "the file written in place differs from the one replaced");
        struct stat after {};
        ::stat(open.c_str(), &after);
        expect(after.st_ino == before.st_ino, "the file in the 0555 folder was replaced");
        expect((after.st_mode & 07777) == 0644, "the file in the 0555 folder changed its mode");
        expect(Entries(closed) == 1, "a file was left in the 0555 folder");
        ::chmod(closed.c_str(), 0755);
        return report;
    };
    std::optional<std::string> report = AsOrdinaryUser(root, body, why);
    std::error_code ec;
    fs::permissions(root / "closed", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(root, ec);
    return report;
}

} // namespace ordinaryuser

// In a test: runs the two cases for the writer, or skips with the reason it cannot.
#define EXPECT_WRITER_HONOURS_MODES(base, name, writer)                                            \
    do {                                                                                           \
        std::string whyNot;                                                                        \
        const std::optional<std::string> report =                                                  \
            ordinaryuser::PermissionReport(base, name, writer, whyNot);                            \
        if (!report) GTEST_SKIP() << "not run as an ordinary user: " << whyNot;                    \
        EXPECT_EQ(*report, "");                                                                    \
    } while (0)
