#include "model/Usafefile.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <system_error>

#include <fcntl.h>
#include <unistd.h>

#include "resources/Ustrings.h"

namespace fs = std::filesystem;

namespace {

constexpr int sNotRegularFile = 9300;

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

void SyncFolder(const fs::path& file) {
    fs::path folder = file.parent_path();
    if (folder.empty()) folder = ".";
    int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0) return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

cReplacingFile::~cReplacingFile() { Abort(); }

void cReplacingFile::Fail(int err) { m_error = err ? std::strerror(err) : LoadStr(sNotRegularFile); }

bool cReplacingFile::Open(const std::string& path) {
    Abort();
    m_error.clear();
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
    std::error_code ec;
    fs::file_status st = fs::status(target, ec);
    if (fs::exists(st) && !fs::is_regular_file(st)) {
        Fail(fs::is_directory(st) ? EISDIR : 0);
        return false;
    }
    m_target = target.string();
    for (int i = 0; i < 100 && !m_file; ++i) {
        m_temp = m_target + "." + std::to_string(i) + ".tmp";
        m_file = std::fopen(m_temp.c_str(), "wbx");
        if (!m_file && errno != EEXIST) break;
    }
    if (!m_file) {
        Fail(errno);
        m_temp.clear();
        return false;
    }
    return true;
}

bool cReplacingFile::Commit() {
    if (!m_file) {
        if (m_error.empty()) Fail(EBADF);
        return false;
    }
    int err = 0;
    if (std::ferror(m_file) || std::fflush(m_file) != 0) err = errno ? errno : EIO;
    if (!err && ::fsync(::fileno(m_file)) != 0) err = errno;
    if (std::fclose(m_file) != 0 && !err) err = errno ? errno : EIO;
    m_file = nullptr;
    std::error_code ec;
    if (!err) {
        // The replacement keeps the permissions of the file it replaces.
        fs::file_status old = fs::status(m_target, ec);
        if (!ec && fs::is_regular_file(old)) fs::permissions(m_temp, old.permissions(), ec);
        if (std::rename(m_temp.c_str(), m_target.c_str()) != 0) err = errno;
    }
    if (err) {
        fs::remove(m_temp, ec);
        m_temp.clear();
        Fail(err);
        return false;
    }
    m_temp.clear();
    SyncFolder(m_target);
    m_error.clear();
    return true;
}

void cReplacingFile::Abort() {
    if (m_file) {
        std::fclose(m_file);
        m_file = nullptr;
    }
    if (!m_temp.empty()) {
        std::error_code ec;
        fs::remove(m_temp, ec);
        m_temp.clear();
    }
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
