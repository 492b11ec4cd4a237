#pragma once
// Writing a file so that a failure never leaves a truncated file where a complete one stood:
// the bytes go to a new file beside the target, which replaces the target by a rename once it
// is complete on disk. A symbolic link is followed (the file it points to is replaced, the link
// stays); a target that exists but is not a regular file (a folder, a FIFO, a device), or that
// the user may not write, is refused. A file the user may write in a folder the user may not
// write is written over in place from the complete image kept in memory.
#include <cstdint>
#include <cstdio>
#include <span>
#include <string>
#include <vector>

#include <sys/types.h>

class cReplacingFile {
public:
    cReplacingFile() = default;
    cReplacingFile(const cReplacingFile&) = delete;
    cReplacingFile& operator=(const cReplacingFile&) = delete;
    // An uncommitted file is discarded.
    ~cReplacingFile();

    // Opens the new file beside the target (or the image in memory, when only the target may
    // be written); false, with Error() set, when the target cannot be replaced.
    bool Open(const std::string& path);
    // The open new file, for buffered writes; null when not open. A write that fails sets its
    // error flag, and Error() says why.
    std::FILE* File() const { return m_file; }
    // Flushes and syncs the new file, renames it over the target and syncs the folder; false,
    // with Error() set, when any of it fails (write errors included). The target is untouched
    // by a failure before the rename; a failed sync of the folder after it is told all the same.
    bool Commit();
    // Closes and removes the new file; the target stays as it was.
    void Abort();

    // The file actually replaced (the target with its links followed).
    const std::string& Target() const { return m_target; }
    // Whether the target is written over in place, its folder not being writable.
    bool InPlace() const { return m_inPlace; }
    // Why the last Open, write or Commit failed, in the system's words; empty after a success.
    const std::string& Error() const { return m_error; }

private:
    static ssize_t WriteCookie(void* self, const char* data, size_t size);
    void Fail(int err);
    void FailPartWay(int err);
    bool OpenTemp(int mode);
    bool CommitReplacing();
    bool CommitInPlace();
    void CloseFd();

    std::FILE* m_file = nullptr;
    int m_fd = -1;        // the new file, or the target written in place
    int m_writeError = 0; // errno of the first write that failed
    bool m_inPlace = false;
    std::vector<uint8_t> m_image; // in place: the whole file, written at the commit
    std::string m_target;
    std::string m_temp;
    std::string m_error;
};

// Writes the bytes in place of the file at the path, as cReplacingFile does; the reason of a
// failure goes to *reason when given.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string* reason = nullptr);
