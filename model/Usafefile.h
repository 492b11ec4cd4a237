#pragma once
// Writing a file so that a failure never leaves a truncated file where a complete one stood:
// the bytes go to a new file beside the target, which replaces the target by a rename once it
// is complete on disk. A symbolic link is followed (the file it points to is replaced, the link
// stays); a target that exists but is not a regular file (a folder, a FIFO, a device) is refused.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>

class cReplacingFile {
public:
    cReplacingFile() = default;
    cReplacingFile(const cReplacingFile&) = delete;
    cReplacingFile& operator=(const cReplacingFile&) = delete;
    // An uncommitted file is discarded.
    ~cReplacingFile();

    // Opens the new file beside the target; false, with Error() set, when the target cannot be
    // replaced or the folder is not writable.
    bool Open(const std::string& path);
    // The open new file, for buffered writes; null when not open.
    std::FILE* File() const { return m_file; }
    // Flushes and syncs the new file, renames it over the target and syncs the folder; false,
    // with Error() set and the target untouched, when any of it fails (write errors included).
    bool Commit();
    // Closes and removes the new file; the target stays as it was.
    void Abort();

    // The file actually replaced (the target with its links followed).
    const std::string& Target() const { return m_target; }
    // Why the last Open or Commit failed, in the system's words; empty after a success.
    const std::string& Error() const { return m_error; }

private:
    void Fail(int err);

    std::FILE* m_file = nullptr;
    std::string m_target;
    std::string m_temp;
    std::string m_error;
};

// Writes the bytes in place of the file at the path, as cReplacingFile does; the reason of a
// failure goes to *reason when given.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string* reason = nullptr);
