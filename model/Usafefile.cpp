#include "model/Usafefile.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <string_view>
#include <system_error>
#include <thread>

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <zlib.h>

#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace fs = std::filesystem;

namespace {

constexpr int sNotRegularFile = 9300;
constexpr int sWrittenPartWay = 9302;
constexpr int sNotOnDiskYet = 63008;
constexpr int sChangedOnDisk = 61001;
constexpr int sHeldByAnother = 63000;
constexpr size_t kStreamBuffer = size_t{1} << 16;
// Where the copy written ahead of a save in place begins: the first page boundary past both
// the earlier content and the new one, where a reader looks for it.
constexpr off_t kAheadAlign = 4096;

// Follows the chain of symbolic links at the path (also a dangling one, whose target is then
// created), so that the rename replaces the file the user meant and keeps the link.
bool ResolveLinks(fs::path& p, int& err) {
    for (int hop = 0; hop < 40; ++hop) {
        std::error_code ec;
        fs::file_status st = fs::symlink_status(p, ec);
        if (ec || !fs::is_symlink(st)) return true;
        fs::path link = fs::read_symlink(p, ec);
        if (ec) {
            err = ec.value();
            return false;
        }
        p = link.is_absolute() ? link : p.parent_path() / link;
    }
    err = ELOOP;
    return false;
}

fs::path FolderOf(const std::string& file) {
    fs::path folder = fs::path(file).parent_path();
    return folder.empty() ? fs::path(".") : folder;
}

// The temporaries of a target are named after it, so that a save can find those a killed save
// of the same target left: hidden, ending in ".tmp" so that none is taken for a project, and
// short, so that beside a target of any valid length there is room for them.
std::string PrefixOf(const fs::path& target) {
    uint32_t h = 2166136261u; // FNV-1a of the file's name
    for (const char c : target.filename().string()) {
        h ^= static_cast<unsigned char>(c);
        h *= 16777619u;
    }
    char prefix[16];
    std::snprintf(prefix, sizeof prefix, ".vak%08x-", static_cast<unsigned>(h));
    return prefix;
}

// A name new in the folder: the target's prefix and eight random digits.
std::string TempName(const std::string& prefix) {
    static std::atomic<uint64_t> counter{0};
    uint64_t x = static_cast<uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(::getpid()) << 32) ^
                 (++counter * 0x9E3779B97F4A7C15ull);
    // A few rounds of mixing so that names made one after another differ in every digit.
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    char name[16];
    std::snprintf(name, sizeof name, "%08x.tmp", static_cast<unsigned>(x & 0xFFFFFFFFu));
    return prefix + name;
}

// How long the clearing of temporaries waits for a folder another program holds: it is
// housekeeping, done at the next opening as well.
constexpr std::chrono::milliseconds kClearingWait{500};

int Lock(int fd, int how) {
    return LockWithin(fd, how, kLockWait);
}

// Holds the folder open at fd while temporaries are named in it or cleared from it: a save
// holds it shared from the making of its named temporary to the lock on it, a clearing holds it
// alone, so that a clearing never meets a temporary that has a name and not yet its lock. The
// hold goes with the folder's descriptor: unlocking a number that another thread may have been
// given meanwhile could free that thread's file. Not held where the folder cannot be opened or
// locked (a folder the user may not read cannot be listed either, and NFS locks no folder),
// nor past the wait when another program holds it; false in that last case alone.
bool HoldFolder(int fd, int how, std::chrono::milliseconds wait) {
    return fd >= 0 && LockWithin(fd, how, wait) != EWOULDBLOCK;
}

// Whether the name is one this program gives the temporaries of the prefix: the prefix, eight
// lower-case hexadecimal digits and ".tmp" (TempName).
bool IsTempName(std::string_view name, const std::string& prefix) {
    if (name.size() != prefix.size() + 12 || !name.starts_with(prefix) || !name.ends_with(".tmp"))
        return false;
    const std::string_view digits = name.substr(prefix.size(), 8);
    return std::all_of(digits.begin(), digits.end(),
                       [](char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'); });
}

// Whether a file of a temporary's name can be one a save of this user left: a plain file with
// that one name, the user's own, without set-ID bits. As root, another user's file of that name
// stays: a temporary root's save gave that user (the target's owner) goes at their own opening.
bool LooksLeftBySave(const struct stat& st) {
    return S_ISREG(st.st_mode) && st.st_nlink == 1 && st.st_uid == ::geteuid() &&
           !(st.st_mode & (S_ISUID | S_ISGID));
}

// Whether the name in the folder is the file open at fd.
bool Names(int dfd, const char* name, int fd) {
    struct stat held {
    }, named{};
    return ::fstat(fd, &held) == 0 && ::fstatat(dfd, name, &named, AT_SYMLINK_NOFOLLOW) == 0 &&
           named.st_ino == held.st_ino && named.st_dev == held.st_dev;
}

// How long a temporary stands unwritten, at least, before a clearing takes it where no lock
// tells whether a save still holds it: a save writes its temporary and renames it within
// seconds, and one stopped longer than this only loses its rename, its target untouched.
constexpr std::chrono::hours kStaleAge{1};

// Whether no save holds the temporary open at fd: a save holds its own locked until it is
// renamed, so one that can be locked was left by a save that was killed. Where locks do not
// work (NoLocksHere) one written last past kStaleAge is taken instead.
bool NoSaveHolds(int fd, const struct stat& st) {
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) return true;
    if (!NoLocksHere(errno)) return false;
    const auto written = std::chrono::system_clock::time_point(
        std::chrono::duration_cast<std::chrono::system_clock::duration>(
            std::chrono::seconds(st.st_mtim.tv_sec)));
    return std::chrono::system_clock::now() - written > kStaleAge;
}

// Removes the target's temporaries that no save holds any more (NoSaveHolds).
void RemoveStaleTemps(const fs::path& folder, const std::string& prefix) {
    DIR* dir = ::opendir(folder.c_str());
    if (!dir) return;
    const int dfd = ::dirfd(dir);
    // A folder another program holds is left as it is: the next opening clears it.
    if (!HoldFolder(dfd, LOCK_EX, kClearingWait)) {
        ::closedir(dir);
        return;
    }
    while (const dirent* e = ::readdir(dir)) {
        if (!IsTempName(e->d_name, prefix)) continue;
        // Looked at before it is opened, which a device or a FIFO would feel.
        struct stat named {};
        if (::fstatat(dfd, e->d_name, &named, AT_SYMLINK_NOFOLLOW) != 0 || !LooksLeftBySave(named))
            continue;
        const int fd =
            ::openat(dfd, e->d_name, O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (fd < 0) continue;
        struct stat held {};
        if (::fstat(fd, &held) == 0 && LooksLeftBySave(held) && held.st_ino == named.st_ino &&
            held.st_dev == named.st_dev && NoSaveHolds(fd, held) && Names(dfd, e->d_name, fd))
            ::unlinkat(dfd, e->d_name, 0);
        ::close(fd);
    }
    ::closedir(dir);
}

// A new named temporary of the prefix in the folder, made and locked before any clearing can
// see it; its descriptor in fd and its path in name, or the errno of the failure. noLocks is set
// where the file system has no working locks.
int MakeNamedTemp(const fs::path& folder, const std::string& prefix, mode_t mode, int& fd,
                  std::string& name, bool& noLocks) {
    const int dfd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // Not held past the wait: the check of the name after the lock stands in for it.
    HoldFolder(dfd, LOCK_SH, kLockWait);
    int err = EEXIST;
    for (int i = 0; i < 100 && err == EEXIST; ++i) {
        const fs::path temp = folder / TempName(prefix);
        fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, mode);
        if (fd < 0) {
            err = errno;
            continue;
        }
        err = Lock(fd, LOCK_EX);
        // A file system without locks has no clearing that could take the file either.
        if (NoLocksHere(err)) {
            noLocks = true;
            err = 0;
        }
        // Where the folder could not be held, a clearing may have removed the file between
        // its making and its lock: another name is made.
        if (!err && !Names(AT_FDCWD, temp.c_str(), fd)) err = EEXIST;
        if (err) {
            // A lock that failed leaves the file this save made; one taken away is not ours.
            if (err != EEXIST) ::unlink(temp.c_str());
            ::close(fd);
            fd = -1;
            continue;
        }
        name = temp.string();
    }
    if (dfd >= 0) ::close(dfd);
    return err;
}

// Whether an unnamed file can be given a name at the commit through /proc, which may be
// missing (a container, a chroot); the descriptor itself is linked by the superuser of the
// whole system alone.
bool CanName(int fd) {
    struct stat held {
    }, seen{};
    const std::string self = "/proc/self/fd/" + std::to_string(fd);
    return ::fstat(fd, &held) == 0 && ::stat(self.c_str(), &seen) == 0 &&
           seen.st_ino == held.st_ino && seen.st_dev == held.st_dev;
}

// Whether the folder's sticky bit keeps this user from replacing a file of that owner in it.
bool StickyKeeps(const fs::path& folder, uid_t owner) {
    struct stat st {};
    if (::stat(folder.c_str(), &st) != 0 || !(st.st_mode & S_ISVTX)) return false;
    const uid_t user = ::geteuid();
    return user != 0 && owner != user && st.st_uid != user;
}

// The names of the extended attributes of a file (by path, or of fd when path is null).
std::vector<std::string> XattrNames(const char* path, int fd) {
    std::vector<char> list;
    for (int attempt = 0; attempt < 3; ++attempt) {
        const ssize_t size = path ? ::listxattr(path, nullptr, 0) : ::flistxattr(fd, nullptr, 0);
        if (size <= 0) return {};
        list.resize(static_cast<size_t>(size));
        const ssize_t got = path ? ::listxattr(path, list.data(), list.size())
                                 : ::flistxattr(fd, list.data(), list.size());
        if (got >= 0) {
            list.resize(static_cast<size_t>(got));
            break;
        }
        if (errno != ERANGE) return {};
        list.clear();
    }
    std::vector<std::string> names;
    for (size_t at = 0; at < list.size();) {
        const std::string name(list.data() + at);
        at += name.size() + 1;
        if (!name.empty()) names.push_back(name);
    }
    return names;
}

// Gives the new file the extended attributes of the target, its ACLs among them, and drops
// those it took from the folder (a default ACL) that the target has not; where the file
// system or the user's rights do not allow an attribute, the file goes without it.
void CopyXattrs(const std::string& target, int fd) {
    const std::vector<std::string> names = XattrNames(target.c_str(), -1);
    for (const std::string& name : XattrNames(nullptr, fd)) {
        if (std::find(names.begin(), names.end(), name) == names.end())
            ::fremovexattr(fd, name.c_str());
    }
    for (const std::string& name : names) {
        const ssize_t size = ::getxattr(target.c_str(), name.c_str(), nullptr, 0);
        if (size < 0) continue;
        std::vector<char> value(static_cast<size_t>(size));
        const ssize_t got = ::getxattr(target.c_str(), name.c_str(), value.data(), value.size());
        if (got >= 0) ::fsetxattr(fd, name.c_str(), value.data(), static_cast<size_t>(got), 0);
    }
}

// Writes the bytes whole at the offset, or where the file stands when at is negative; the
// errno of the call that failed, 0 when all went. done counts what reached the file.
int WriteAll(int fd, const void* data, size_t size, size_t& done, off_t at = -1) {
    const auto* p = static_cast<const char*>(data);
    done = 0;
    while (done < size) {
        const ssize_t n = at < 0
                              ? ::write(fd, p + done, size - done)
                              : ::pwrite(fd, p + done, size - done, at + static_cast<off_t>(done));
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

int CloseDescriptor(int fd) {
    if (::close(fd) == 0) return 0;
    return errno == EINTR ? 0 : errno;
}

// The reason of a failure that came once the new content was whole in the file, in place or
// under its name: the system's words, and that it may not be on the disk yet.
std::string NotOnDiskYet(int err) {
    return SystemErrorText(err) + "\n" + LoadStr(sNotOnDiskYet);
}

// Syncs the folder, so that a renamed name reaches the disk; the errno of the call that failed.
int SyncFolder(const fs::path& folder) {
    const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    // A folder the user may pass and write but not read cannot be opened to be synced; the file
    // itself has been.
    if (fd < 0) return errno == EACCES || errno == EPERM ? 0 : errno;
    int err = 0;
    if (::fsync(fd) != 0) err = errno;
    const int closed = CloseDescriptor(fd);
    if (!err) err = closed;
    // A file system without folders to sync (EINVAL) loses nothing by it.
    return err == EINVAL ? 0 : err;
}

// Makes the file at least size bytes long without changing a byte of what it holds; the errno
// of a failure, the file as it was.
int Reserve(int fd, off_t size) {
    struct stat st {};
    if (::fstat(fd, &st) != 0) return errno;
    if (size <= st.st_size) return 0;
    int err;
    do {
        err = ::fallocate(fd, 0, 0, size) == 0 ? 0 : errno;
    } while (err == EINTR);
    if (!err) return 0;
    if (err == EOPNOTSUPP || err == ENOSYS) {
        // Where space cannot be reserved, zeros past the end take it.
        const std::vector<char> zeros(static_cast<size_t>(size - st.st_size));
        size_t done = 0;
        err = ::lseek(fd, st.st_size, SEEK_SET) < 0
                  ? errno
                  : WriteAll(fd, zeros.data(), zeros.size(), done);
        if (!err && ::lseek(fd, 0, SEEK_SET) < 0) err = errno;
    }
    // A reservation that failed part way may have lengthened the file.
    if (err) ::ftruncate(fd, st.st_size);
    return err;
}

// The stamp of what the file open at fd holds, read through from its start; the errno of a
// read that failed.
int StampOfFile(int fd, FileStamp& stamp) {
    stamp = FileStamp{true, 0, static_cast<uint32_t>(::crc32_z(0, nullptr, 0))};
    std::vector<uint8_t> chunk(kStreamBuffer);
    uLong crc = stamp.crc;
    for (off_t at = 0;;) {
        const ssize_t n = ::pread(fd, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return errno;
        if (n == 0) break;
        crc = ::crc32_z(crc, chunk.data(), static_cast<size_t>(n));
        at += n;
        stamp.size += static_cast<uint64_t>(n);
    }
    stamp.crc = static_cast<uint32_t>(crc);
    return 0;
}

} // namespace

bool NoLocksHere(int err) {
    return err == ENOLCK || err == EOPNOTSUPP || err == EINVAL || err == EBADF;
}

int LockWithin(int fd, int how, std::chrono::milliseconds wait) {
    const auto end = std::chrono::steady_clock::now() + wait;
    for (std::chrono::milliseconds pause{1};; pause = std::min(pause * 2, decltype(pause){50})) {
        if (::flock(fd, how | LOCK_NB) == 0) return 0;
        if (errno == EINTR) continue;
        if (errno != EWOULDBLOCK) return errno;
        if (std::chrono::steady_clock::now() >= end) return EWOULDBLOCK;
        std::this_thread::sleep_for(pause);
    }
}

std::string CompletedName(const std::string& chosen, const std::string& ext) {
    if (ext.empty()) return chosen;
    // Dots the name ends with start no extension: they go, so that "casa." and "a.vak." are
    // not written as "casa..vak" and "a.vak..vak". A name of dots alone stays as typed.
    const size_t nameStart = chosen.find_last_of('/') + 1;
    const size_t lastKept = chosen.find_last_not_of('.');
    const std::string name = lastKept != std::string::npos && lastKept >= nameStart
                                 ? chosen.substr(0, lastKept + 1)
                                 : chosen;
    const std::string end = "." + ext;
    const bool ends = name.size() > end.size() &&
                      std::equal(end.rbegin(), end.rend(), name.rbegin(), [](char a, char b) {
                          return std::tolower(static_cast<unsigned char>(a)) ==
                                 std::tolower(static_cast<unsigned char>(b));
                      });
    return ends ? name : name + end;
}

bool SameFileNamed(const std::string& known, const std::string& path) {
    std::error_code ec;
    return !known.empty() && (known == path || fs::equivalent(known, path, ec));
}

bool NoFileNamed(const std::string& path) {
    std::error_code ec;
    return !fs::exists(fs::symlink_status(path, ec));
}

std::vector<std::string> WrittenOverUnasked(const std::vector<std::string>& paths,
                                            const std::vector<std::string>& agreed) {
    std::vector<std::string> found;
    for (const std::string& path : paths) {
        if (NoFileNamed(path)) continue;
        const bool known = std::any_of(agreed.begin(), agreed.end(),
                                       [&](const std::string& a) { return SameFileNamed(a, path); });
        if (!known) found.push_back(path);
    }
    return found;
}

std::string NotRegularReason(const struct stat& st) {
    if (S_ISREG(st.st_mode)) return {};
    return S_ISDIR(st.st_mode) ? SystemErrorText(EISDIR) : LoadStr(sNotRegularFile);
}

int OpenRegularForReading(const std::string& path, std::string& reason) {
    // Looked at first, so that a device is not even opened; then the file opened is looked at,
    // which is the one read whatever the name meanwhile came to name.
    struct stat st {};
    if (::stat(path.c_str(), &st) == 0 && !S_ISREG(st.st_mode)) {
        reason = NotRegularReason(st);
        return -1;
    }
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
    if (fd < 0) {
        reason = SystemErrorText(errno);
        return -1;
    }
    if (::fstat(fd, &st) != 0) {
        reason = SystemErrorText(errno);
    } else if (!S_ISREG(st.st_mode)) {
        reason = NotRegularReason(st);
    } else {
        return fd;
    }
    ::close(fd);
    return -1;
}

std::FILE* OpenRegularStream(const std::string& path, std::string& reason) {
    const int fd = OpenRegularForReading(path, reason);
    if (fd < 0) return nullptr;
    std::FILE* f = ::fdopen(fd, "rb");
    if (!f) {
        reason = SystemErrorText(errno);
        ::close(fd);
    }
    return f;
}

FileStamp StampOf(std::span<const uint8_t> bytes) {
    return {true, bytes.size(),
            static_cast<uint32_t>(::crc32_z(::crc32_z(0, nullptr, 0), bytes.data(), bytes.size()))};
}

cReplacingFile::~cReplacingFile() { Abort(); }

void cReplacingFile::Fail(int err) {
    m_error = err ? SystemErrorText(err) : LoadStr(sNotRegularFile);
}

void cReplacingFile::FailPartWay(int err) {
    m_error = SystemErrorText(err) + "\n" + LoadStr(sWrittenPartWay);
}

void cReplacingFile::FailPlaced(int err) {
    m_placed = true;
    m_error = NotOnDiskYet(err);
}

void cReplacingFile::CloseFd() {
    if (m_fd >= 0) ::close(m_fd);
    m_fd = -1;
}

ssize_t cReplacingFile::WriteCookie(void* self, const char* data, size_t size) {
    auto& f = *static_cast<cReplacingFile*>(self);
    // After a failure nothing more is written: the stream's error flag is set, and the reason
    // stays that of the call that failed.
    if (f.m_writeError) return 0;
    int err = 0;
    if (f.m_inPlace) {
        try {
            f.m_image.insert(f.m_image.end(), data, data + size);
        } catch (const std::bad_alloc&) {
            err = ENOMEM;
        }
    } else {
        size_t done = 0;
        err = WriteAll(f.m_fd, data, size, done);
        // The system's file full, the bytes go on beside the target.
        if (err && f.m_stage && (err = f.Unstage()) == 0)
            err = WriteAll(f.m_fd, data + done, size - done, done);
    }
    if (!err) return static_cast<ssize_t>(size);
    f.m_writeError = err;
    f.Fail(err);
    return 0;
}

std::string cReplacingFile::TempPrefix(const std::string& path) { return PrefixOf(path); }

void cReplacingFile::RemoveLeftTemporaries(const std::string& path) {
    fs::path target(path);
    int err = 0;
    if (target.filename().empty() || !ResolveLinks(target, err)) return;
    RemoveStaleTemps(FolderOf(target.string()), PrefixOf(target));
}

int cReplacingFile::OpenTemp(const struct stat* like) {
    const fs::path folder = FolderOf(m_target);
    const std::string prefix = PrefixOf(m_target);
    RemoveStaleTemps(folder, prefix);
    // Never wider than the target's mode, even for a moment; the umask may narrow it until
    // KeepAttributes sets it.
    const mode_t mode = like ? like->st_mode & 0777 : 0666;
    // Without a name until the commit, the file goes with the process should the save be killed.
    int fd = ::open(folder.c_str(), O_TMPFILE | O_WRONLY | O_CLOEXEC, mode);
    if (fd >= 0 && !CanName(fd)) {
        ::close(fd);
        fd = -1;
        errno = EOPNOTSUPP;
    }
    if (fd >= 0) {
        // Held until the rename: a clearing removes only the temporaries no save holds.
        const int err = Lock(fd, LOCK_EX);
        if (err && !NoLocksHere(err)) {
            ::close(fd);
            return err;
        }
        if (err) m_noLocks = true;
    } else {
        // A file system without unnamed files (or a kernel without them, which takes O_TMPFILE
        // for a folder to open) gets a named one.
        if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL) return errno;
        if (const int err = MakeNamedTemp(folder, prefix, mode, fd, m_temp, m_noLocks)) return err;
    }
    m_fd = fd;
    return like ? KeepAttributes(*like) : 0;
}

void cReplacingFile::Stage() {
    std::FILE* stage = std::tmpfile();
    if (!stage) return;
    m_mode = m_like ? m_like->st_mode & 0777 : 0666;
    ::unlink(m_temp.c_str());
    m_temp.clear();
    CloseFd();
    m_stage = stage;
    m_fd = ::fileno(stage);
}

// Makes the new file beside the target and copies into it what waited in the system's file,
// which goes; the errno of a failure, the new file then removed by Abort.
int cReplacingFile::Unstage() {
    const int staged = m_fd;
    int fd = -1;
    int err = MakeNamedTemp(FolderOf(m_target), PrefixOf(m_target), m_mode, fd, m_temp, m_noLocks);
    if (!err) {
        m_fd = fd;
        if (m_like) err = KeepAttributes(*m_like);
    }
    std::vector<char> chunk(kStreamBuffer);
    for (off_t at = 0; !err;) {
        const ssize_t n = ::pread(staged, chunk.data(), chunk.size(), at);
        if (n < 0 && errno == EINTR) continue;
        if (n <= 0) {
            err = n < 0 ? errno : 0;
            break;
        }
        size_t done = 0;
        err = WriteAll(m_fd, chunk.data(), static_cast<size_t>(n), done);
        at += n;
    }
    if (m_fd == staged) m_fd = -1;
    std::fclose(m_stage);
    m_stage = nullptr;
    return err;
}

int cReplacingFile::KeepAttributes(const struct stat& like) {
    // Root gives the file the target's owner and group; a user may give it a group of theirs.
    if (::fchown(m_fd, like.st_uid, like.st_gid) != 0)
        ::fchown(m_fd, static_cast<uid_t>(-1), like.st_gid);
    CopyXattrs(m_target, m_fd);
    // After the owner, which clears the set-user-ID bit, and the ACL, which sets the group bits.
    if (::fchmod(m_fd, like.st_mode & 07777) != 0) return errno;
    return 0;
}

bool cReplacingFile::OwnerKept(const struct stat& like) const {
    struct stat made {};
    return ::fstat(m_fd, &made) == 0 && made.st_uid == like.st_uid && made.st_gid == like.st_gid;
}

int cReplacingFile::OpenTarget(const struct stat& like) {
    // Opened once, here, and written through this descriptor at the commit: a file put in its
    // place meanwhile is not the one written.
    const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
    int fd = ::open(m_target.c_str(), O_RDWR | flags);
    // A file the user may write and not read is written all the same.
    if (fd < 0 && errno == EACCES) fd = ::open(m_target.c_str(), O_WRONLY | flags);
    if (fd < 0) return errno;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || st.st_dev != like.st_dev ||
        st.st_ino != like.st_ino) {
        ::close(fd);
        // Replaced between the look and the open: what it now is was not looked at.
        return EAGAIN;
    }
    m_fd = fd;
    return 0;
}

// Compares what the file open at fd holds with the stamp given, under the lock HoldTarget took;
// a file opened for writing alone cannot be compared: it was not read by this program either.
// Where there was to be no file, the one held is a change.
int cReplacingFile::CheckUnchanged(int fd) {
    if (!m_expected.known) return 0;
    if (m_expected.absent) {
        m_changed = true;
        return 0;
    }
    FileStamp now;
    const int err = StampOfFile(fd, now);
    if (err == EBADF) return 0;
    if (!err && now != m_expected) m_changed = true;
    return err;
}

// Takes the file now named by the target alone, so that neither this save nor another program's
// writes over it while the other is part way, and the changed-on-disk check is made with no
// save between it and the writing. fd receives the file held (the descriptor given, when it is
// still the one named), -1 where no file is named; a file renamed over the target meanwhile is
// the one held. The errno of a failure, EWOULDBLOCK when another program kept it past the wait.
int cReplacingFile::HoldTarget(int& fd) {
    const int given = fd;
    for (int attempt = 0; attempt < 10; ++attempt) {
        const int flags = O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
        int f = given >= 0 ? given : ::open(m_target.c_str(), O_RDONLY | flags);
        if (f < 0 && errno == EACCES) f = ::open(m_target.c_str(), O_WRONLY | flags);
        if (f < 0) {
            fd = -1;
            return errno == ENOENT || errno == EACCES ? 0 : errno;
        }
        int err = LockWithin(f, LOCK_EX, kLockWait);
        // A file system without locks: a save by rename goes on without.
        if (NoLocksHere(err)) {
            m_noLocks = true;
            err = 0;
        }
        if (!err && Names(AT_FDCWD, m_target.c_str(), f)) {
            fd = f;
            return 0;
        }
        if (f != given) ::close(f);
        if (err) return err;
        // The file written in place is no longer the one named: another program put a file
        // in its place, which this save has not read.
        if (given >= 0) {
            m_changed = true;
            return 0;
        }
    }
    return EAGAIN;
}

bool cReplacingFile::Open(const std::string& path) {
    Abort();
    m_error.clear();
    m_writeError = 0;
    m_inPlace = false;
    m_ready = false;
    m_changed = false;
    m_placed = false;
    m_noLocks = false;
    m_left = FileStamp{};
    m_target.clear();
    fs::path target(path);
    if (target.filename().empty()) {
        Fail(EISDIR);
        return false;
    }
    int err = 0;
    if (!ResolveLinks(target, err)) {
        Fail(err);
        return false;
    }
    m_target = target.string();
    struct stat st {};
    const bool exists = ::stat(m_target.c_str(), &st) == 0;
    if (exists) {
        if (!S_ISREG(st.st_mode)) {
            m_error = NotRegularReason(st);
            return false;
        }
        // A file the user may not write is not replaced either, though its folder would allow
        // the rename. Asked without opening it for writing, which watchers of it would see.
        if (::faccessat(AT_FDCWD, m_target.c_str(), W_OK, AT_EACCESS) != 0) {
            Fail(errno);
            return false;
        }
    } else if (errno != ENOENT) {
        Fail(errno);
        return false;
    }
    // A rename would split a file with other names from them, and a sticky folder refuses it
    // for a file neither the user's nor in the user's folder: both are written in place.
    if (exists && (st.st_nlink > 1 || StickyKeeps(FolderOf(m_target), st.st_uid))) {
        m_inPlace = true;
    } else if ((err = OpenTemp(exists ? &st : nullptr)) != 0) {
        Abort();
        // The target may be written but no file may be made beside it: it is written over in
        // place at the commit.
        if (exists && (err == EACCES || err == EPERM)) {
            m_inPlace = true;
        } else {
            Fail(err);
            return false;
        }
    } else if (exists && !OwnerKept(st)) {
        // A rename would give another user's file (or one of a group the user is not in) to
        // the user: the owner would lose it, the group its writing.
        Abort();
        m_inPlace = true;
    } else if (m_nameless && !m_temp.empty()) {
        // The named file told that one can be made here: it is made again when the bytes are.
        m_like = exists ? std::optional<struct stat>(st) : std::nullopt;
        Stage();
    }
    if (m_inPlace && (err = OpenTarget(st)) != 0) {
        Abort();
        Fail(err);
        return false;
    }
    cookie_io_functions_t io{};
    io.write = &cReplacingFile::WriteCookie;
    m_file = ::fopencookie(this, "w", io);
    if (!m_file) {
        err = errno;
        Abort();
        Fail(err);
        return false;
    }
    std::setvbuf(m_file, nullptr, _IOFBF, kStreamBuffer);
    return true;
}

bool cReplacingFile::Ready() {
    if (m_ready) return true;
    if (!m_file) {
        if (m_error.empty()) Fail(EBADF);
        return false;
    }
    // The buffer goes out through WriteCookie, which keeps the errno of a write that fails.
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    std::fclose(m_file);
    m_file = nullptr;
    int err = !flushed || m_writeError ? (m_writeError ? m_writeError : EIO) : 0;
    if (!err && m_stage) err = Unstage();
    // In place, the image waits in memory for the commit.
    if (!err && !m_inPlace && ::fsync(m_fd) != 0) err = errno;
    if (!err && !m_inPlace && m_temp.empty()) err = LinkTemp();
    if (err) {
        Abort();
        Fail(err);
        return false;
    }
    m_ready = true;
    return true;
}

bool cReplacingFile::Commit() {
    if (!Ready()) return false;
    m_ready = false;
    return m_inPlace ? CommitInPlace() : CommitReplacing();
}

// Gives the unnamed new file a name beside the target, for the rename.
int cReplacingFile::LinkTemp() {
    const fs::path folder = FolderOf(m_target);
    const std::string prefix = PrefixOf(m_target);
    const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
    int err = EEXIST;
    for (int i = 0; i < 100 && err == EEXIST; ++i) {
        const std::string temp = (folder / TempName(prefix)).string();
        // Linking the descriptor itself is root's; a user links it through /proc.
        if (::linkat(m_fd, "", AT_FDCWD, temp.c_str(), AT_EMPTY_PATH) == 0 ||
            ((errno == ENOENT || errno == EPERM) &&
             ::linkat(AT_FDCWD, self.c_str(), AT_FDCWD, temp.c_str(), AT_SYMLINK_FOLLOW) == 0)) {
            m_temp = temp;
            return 0;
        }
        err = errno;
    }
    return err;
}

// A lock on the target that another program kept past the wait, or a changed file, refuses
// the commit; the errno or the message says which.
void cReplacingFile::FailHeld(int err) {
    if (m_changed)
        m_error = LoadStr(sChangedOnDisk);
    else if (err == EWOULDBLOCK)
        m_error = LoadStr(sHeldByAnother);
    else
        Fail(err);
}

bool cReplacingFile::CommitReplacing() {
    // The file replaced is held through the rename: a save of another program in place is not
    // cut off part way, and one by rename finds this file changed when it comes next.
    int held = -1;
    int err = HoldTarget(held);
    if (!err && held >= 0) err = CheckUnchanged(held);
    // A file this user can neither read nor write is not held, but is there all the same.
    struct stat st {};
    if (!err && held < 0 && m_expected.absent && ::lstat(m_target.c_str(), &st) == 0)
        m_changed = true;
    if (!err && !m_changed && std::rename(m_temp.c_str(), m_target.c_str()) != 0) err = errno;
    if (held >= 0) ::close(held);
    if (err || m_changed) {
        Abort();
        FailHeld(err);
        return false;
    }
    m_temp.clear();
    // The file was synced: closing it now, its lock with it, tells nothing more.
    CloseFd();
    // Until the folder is on disk a crash could bring the earlier file back under the name;
    // the new one is in place, but the save is not complete.
    err = m_syncFolder ? SyncFolder(FolderOf(m_target)) : 0;
    if (err) {
        FailPlaced(err);
        return false;
    }
    m_error.clear();
    return true;
}

bool SyncFolderOfFile(const std::string& path, std::string* reason) {
    const int err = SyncFolder(FolderOf(path));
    if (err && reason) *reason = NotOnDiskYet(err);
    return err == 0;
}

// Puts the whole image past the content the reader takes from the target and syncs it there;
// earlierSize receives the target's length as it is to be kept until the new start is on disk.
// On a failure the target is cut back to it.
int cReplacingFile::WriteAhead(off_t& earlierSize) {
    struct stat st {};
    if (::fstat(m_fd, &st) != 0) return errno;
    earlierSize = st.st_size;
    const std::optional<ContentSpan> live =
        m_find ? m_find(m_fd, static_cast<uint64_t>(st.st_size)) : std::nullopt;
    if (live && live->at > 0 && m_image.size() <= live->at) {
        // The reader takes the copy a stopped save left past the start, which the new start
        // does not reach: it stands in for the copy written ahead.
        return 0;
    }
    if (live && live->at == 0 && static_cast<off_t>(live->size) < st.st_size) {
        // What a stopped save left past the content is read by nobody: cut off, so that the
        // save needs room for two contents and never for three.
        if (::ftruncate(m_fd, static_cast<off_t>(live->size)) != 0) return errno;
        earlierSize = static_cast<off_t>(live->size);
    }
    // Past the earlier content, and past where the new one will be written over it.
    const off_t past = std::max(earlierSize, static_cast<off_t>(m_image.size()));
    const off_t at = (past + kAheadAlign - 1) / kAheadAlign * kAheadAlign;
    // Room for both contents at once: a full disk refuses the save here.
    int err = Reserve(m_fd, at + static_cast<off_t>(m_image.size()));
    size_t done = 0;
    if (!err) err = WriteAll(m_fd, m_image.data(), m_image.size(), done, at);
    if (!err && ::fsync(m_fd) != 0) err = errno;
    if (err && ::ftruncate(m_fd, earlierSize) == 0) ::fsync(m_fd);
    return err;
}

bool cReplacingFile::CommitInPlace() {
    // The target is held alone and compared with what was read under that hold, then written
    // over itself: the room for the image is reserved first, so that a full disk refuses the
    // save with the file whole. Written ahead, the image stands whole past the earlier content
    // before the first byte of that is written over, and the new start is on disk before that
    // copy is cut off, in whichever order the disk takes the writes; otherwise a failure after
    // the first byte leaves the file incomplete, and says so. A failure once the reader takes
    // the new content from the file says that it may not be on the disk yet, and what the file
    // then holds is read back for the next save.
    bool touched = false, ahead = false, whole = false;
    off_t earlier = 0;
    int err = HoldTarget(m_fd);
    if (!err) err = CheckUnchanged(m_fd);
    if (err || m_changed) {
        CloseFd();
        m_image = {};
        FailHeld(err);
        return false;
    }
    if (m_writeAhead)
        err = WriteAhead(earlier);
    else
        err = Reserve(m_fd, static_cast<off_t>(m_image.size()));
    ahead = m_writeAhead && !err;
    if (!err) {
        size_t done = 0;
        err = WriteAll(m_fd, m_image.data(), m_image.size(), done, 0);
        touched = done > 0;
        whole = !err;
    }
    if (!err && m_writeAhead && ::fdatasync(m_fd) != 0) err = errno;
    if (!err) {
        if (::ftruncate(m_fd, static_cast<off_t>(m_image.size())) != 0)
            err = errno;
        else touched = true;
    }
    if (!err && ::fsync(m_fd) != 0) err = errno;
    // What the reader now takes from the file: with the copy ahead synced, the new content as
    // soon as the start is touched (from that copy until the start is whole); without it, once
    // the whole image is written and nothing of the earlier content is left past it.
    bool placed = !err;
    if (err) {
        struct stat st {};
        placed = ahead ? touched
                       : whole && ::fstat(m_fd, &st) == 0 &&
                             st.st_size == static_cast<off_t>(m_image.size());
        // A copy ahead that the start never reached is cut off again, the file as it was.
        if (ahead && !touched && ::ftruncate(m_fd, earlier) == 0) ::fsync(m_fd);
        // The next save compares the file with what it holds now.
        if (StampOfFile(m_fd, m_left) != 0) m_left = FileStamp{};
    }
    const int closed = CloseDescriptor(m_fd);
    m_fd = -1;
    if (!err && closed) {
        err = closed;
        m_left = StampOf(m_image);
    }
    m_image = {};
    if (err) {
        if (placed) FailPlaced(err);
        else if (touched) FailPartWay(err);
        else Fail(err);
        return false;
    }
    m_error.clear();
    return true;
}

void cReplacingFile::Abort() {
    if (m_file) {
        // What is still buffered is dropped, not written.
        if (!m_writeError) m_writeError = ECANCELED;
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (m_stage) {
        std::fclose(m_stage);
        m_stage = nullptr;
        m_fd = -1;
    }
    CloseFd();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_image = {};
    m_ready = false;
}

bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string* reason) {
    cReplacingFile file;
    if (file.Open(path)) {
        // A short write leaves the stream's error flag set, which Commit reports.
        if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file.File());
        if (file.Commit()) return true;
    }
    if (reason) *reason = file.Error();
    return false;
}
