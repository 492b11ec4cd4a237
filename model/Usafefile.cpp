#include "model/Usafefile.h"

#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <new>
#include <system_error>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace fs = std::filesystem;

namespace {

constexpr int sNotRegularFile = 9300;
constexpr int sWrittenPartWay = 9302;
constexpr size_t kStreamBuffer = size_t{1} << 16;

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

// A short name, new in the folder: beside a target of any valid length there is room for it.
// Hidden, and ending in ".tmp", so that one left by a crash is not taken for a project.
std::string TempName() {
    static std::atomic<uint64_t> counter{0};
    uint64_t x = static_cast<uint64_t>(
                     std::chrono::steady_clock::now().time_since_epoch().count()) ^
                 (static_cast<uint64_t>(::getpid()) << 32) ^
                 (++counter * 0x9E3779B97F4A7C15ull);
    // A few rounds of mixing so that names made one after another differ in every digit.
    x ^= x >> 31;
    x *= 0xBF58476D1CE4E5B9ull;
    x ^= x >> 29;
    char name[24];
    std::snprintf(name, sizeof name, ".vak%08x.tmp", static_cast<unsigned>(x & 0xFFFFFFFFu));
    return name;
}

// Writes the bytes whole; the errno of the call that failed, 0 when all went. done counts what
// reached the file.
int WriteAll(int fd, const void* data, size_t size, size_t& done) {
    const auto* p = static_cast<const char*>(data);
    done = 0;
    while (done < size) {
        const ssize_t n = ::write(fd, p + done, size - done);
        if (n < 0) {
            if (errno == EINTR) continue;
            return errno;
        }
        if (n == 0) return EIO;
        done += static_cast<size_t>(n);
    }
    return 0;
}

// Closes a descriptor; the errno of a close that failed (an interrupted close has closed it).
int CloseDescriptor(int fd) {
    if (::close(fd) == 0) return 0;
    return errno == EINTR ? 0 : errno;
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

} // namespace

cReplacingFile::~cReplacingFile() { Abort(); }

void cReplacingFile::Fail(int err) {
    m_error = err ? SystemErrorText(err) : LoadStr(sNotRegularFile);
}

void cReplacingFile::FailPartWay(int err) {
    m_error = SystemErrorText(err) + "\n" + LoadStr(sWrittenPartWay);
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
    }
    if (!err) return static_cast<ssize_t>(size);
    f.m_writeError = err;
    f.Fail(err);
    return 0;
}

bool cReplacingFile::OpenTemp(int mode) {
    const fs::path folder = FolderOf(m_target);
    int err = EEXIST;
    for (int i = 0; i < 100 && err == EEXIST; ++i) {
        const fs::path temp = folder / TempName();
        const int fd = ::open(temp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        if (fd < 0) {
            err = errno;
            continue;
        }
        // The replacement keeps the permissions of the file it replaces.
        if (mode >= 0) ::fchmod(fd, static_cast<mode_t>(mode));
        CloseFd();
        m_fd = fd;
        m_temp = temp.string();
        return true;
    }
    errno = err;
    return false;
}

bool cReplacingFile::Open(const std::string& path) {
    Abort();
    m_error.clear();
    m_writeError = 0;
    m_inPlace = false;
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
    int mode = -1; // a new file takes the usual permissions
    if (::stat(m_target.c_str(), &st) == 0) {
        if (!S_ISREG(st.st_mode)) {
            Fail(S_ISDIR(st.st_mode) ? EISDIR : 0);
            return false;
        }
        // Asked as the shell asks before it writes: a file the user may not write is not
        // replaced either, though its folder would allow the rename.
        m_fd = ::open(m_target.c_str(), O_WRONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
        if (m_fd < 0) {
            Fail(errno);
            return false;
        }
        mode = static_cast<int>(st.st_mode & 07777);
    } else if (errno != ENOENT) {
        Fail(errno);
        return false;
    }
    if (!OpenTemp(mode)) {
        err = errno;
        // The target may be written but no file may be made beside it: it is written over in
        // place at the commit (m_fd stays the target).
        if (m_fd >= 0 && (err == EACCES || err == EPERM)) {
            m_inPlace = true;
        } else {
            CloseFd();
            Fail(err);
            return false;
        }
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

bool cReplacingFile::Commit() {
    if (!m_file) {
        if (m_error.empty()) Fail(EBADF);
        return false;
    }
    // The buffer goes out through WriteCookie, which keeps the errno of a write that fails.
    const bool flushed = std::fflush(m_file) == 0 && !std::ferror(m_file);
    std::fclose(m_file);
    m_file = nullptr;
    if (!flushed || m_writeError) {
        const int err = m_writeError ? m_writeError : EIO;
        Abort();
        Fail(err);
        return false;
    }
    return m_inPlace ? CommitInPlace() : CommitReplacing();
}

bool cReplacingFile::CommitReplacing() {
    int err = 0;
    if (::fsync(m_fd) != 0) err = errno;
    const int closed = CloseDescriptor(m_fd);
    m_fd = -1;
    if (!err) err = closed;
    if (!err && std::rename(m_temp.c_str(), m_target.c_str()) != 0) err = errno;
    if (err) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
        Fail(err);
        return false;
    }
    m_temp.clear();
    // Until the folder is on disk a crash could bring the earlier file back under the name;
    // the new one is in place, but the save is not complete.
    err = SyncFolder(FolderOf(m_target));
    if (err) {
        Fail(err);
        return false;
    }
    m_error.clear();
    return true;
}

bool cReplacingFile::CommitInPlace() {
    // No new file may be made in the target's folder, so none can take the target's place by a
    // rename: the image, complete in memory, is written over the target itself, and the earlier
    // content cannot be kept. A failure after the first byte leaves the file incomplete, and
    // says so.
    size_t done = 0;
    int err = WriteAll(m_fd, m_image.data(), m_image.size(), done);
    bool touched = done > 0;
    if (!err) {
        if (::ftruncate(m_fd, static_cast<off_t>(m_image.size())) != 0) err = errno;
        else touched = true;
    }
    if (!err && ::fsync(m_fd) != 0) err = errno;
    const int closed = CloseDescriptor(m_fd);
    m_fd = -1;
    if (!err) err = closed;
    m_image = {};
    if (err) {
        if (touched) FailPartWay(err);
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
    CloseFd();
    if (!m_temp.empty()) {
        ::unlink(m_temp.c_str());
        m_temp.clear();
    }
    m_image = {};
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
