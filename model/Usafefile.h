#pragma once
// Writing a file so that a failure never leaves a truncated file where a complete one stood:
// the bytes go to a new file beside the target, which replaces the target by a rename once it
// is complete on disk. The new file has the target's owner and group, its mode from the start
// and its extended attributes (ACLs among them); it has no name until the commit where the
// file system allows, and a temporary of the target left by a save that was killed (of the
// program's own name form, and the user's own) is removed by the next save, or by the next
// reading of the target that asks for it (where locks do not work, once it is old enough that
// no save can still be writing it). The target is held alone (flock) while it is compared
// with what was read and replaced, so that two programs saving it at once never both win; a
// lock another program holds is waited for kLockWait at most. A symbolic link is
// followed (the file it points to is replaced, the link stays); a target that exists but is not
// a regular file (a folder, a FIFO, a device), or that the user may not write, is refused. A
// file the rename would not keep whole - in a folder the user may not write, with other names
// (hard links), in a sticky folder where the user may not replace it, or whose owner or group
// the new file cannot be given (another user's file, or one of a group the user is not in) -
// is written over in place from the complete image kept in memory, once the room for it is
// reserved, through the descriptor opened when the save began.
#include <chrono>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/types.h>

// What a file held when it was read or written - its length and the CRC-32 of its bytes - to
// tell at the next save whether another program has written it since. absent: there was no
// file when the user chose to save there, so any file found there is another program's.
struct FileStamp {
    bool known = false;
    uint64_t size = 0;
    uint32_t crc = 0;
    bool absent = false;
    bool operator==(const FileStamp&) const = default;
};
FileStamp StampOf(std::span<const uint8_t> bytes);
inline FileStamp NoFileStamp() { return FileStamp{true, 0, 0, true}; }

// Why a file of that kind is neither read nor written where a project or an export is meant: a
// folder, or what is not a regular file (a FIFO, a socket, a device), whose opening or reading
// could wait for good; empty for a regular file.
std::string NotRegularReason(const struct stat& st);
// Opens the file at path for reading without ever waiting on it: what is not a regular file is
// refused at once, with NotRegularReason. The descriptor, or -1 with the reason in reason.
int OpenRegularForReading(const std::string& path, std::string& reason);
// The same as a buffered stream for reading ("rb"), which every reader of a user's file opens it
// with, so that each tells why it could not in the same words: null, with the reason.
std::FILE* OpenRegularStream(const std::string& path, std::string& reason);

// The name every save command writes for a name chosen or read (Save, Save As, every export):
// the name with ".ext" added unless it ends so already, in any letter case, so that a dot of the
// user's own ("casa 1.5", "copia.bak") stays; dots at its end are dropped first. Without an
// extension (a filter of any name), the name as it is.
std::string CompletedName(const std::string& chosen, const std::string& ext);
// Whether path names the file `known` names: the same spelling, or the same file by another
// (a file system that ignores case, a link).
bool SameFileNamed(const std::string& known, const std::string& path);
// Whether nothing (no file, folder or link, even a dangling one) has the name: a save there
// must find none when it writes.
bool NoFileNamed(const std::string& path);
// The names among paths whose writing would replace an existing entry (a dangling link among
// them) that is, by no spelling, one of the files agreed (the file the command read, which it
// writes again): those the user is asked about, once, before anything is written.
std::vector<std::string> WrittenOverUnasked(const std::vector<std::string>& paths,
                                            const std::vector<std::string>& agreed);

// How long an opening or a save waits for a lock another program holds on a project or on its
// folder, before it goes on without it or refuses with the reason: never for ever, and never
// long on the interface thread.
inline constexpr std::chrono::milliseconds kLockWait{2000};
// Whether flock's error says the file system has no working locks: NFS without its lock
// service, other lock-less file systems, and NFS again (EBADF), which takes a file alone only
// when it is open for writing. There is then nothing to wait for, nor to hold, and a save of
// another program made at the same moment as one of this program is not seen by it.
bool NoLocksHere(int err);
// flock(fd, how), waited for at most `wait` while another holder keeps it: 0, EWOULDBLOCK when
// the wait ran out, or the errno of the failure.
int LockWithin(int fd, int how, std::chrono::milliseconds wait);

// Where the content a reader takes stands in a file: its offset and length.
struct ContentSpan {
    uint64_t at = 0;
    uint64_t size = 0;
};
// Finds it in the file open at fd, of that size; nothing when no whole content is found.
using ContentFinder = std::function<std::optional<ContentSpan>(int fd, uint64_t fileSize)>;

class cReplacingFile {
public:
    cReplacingFile() = default;
    cReplacingFile(const cReplacingFile&) = delete;
    cReplacingFile& operator=(const cReplacingFile&) = delete;
    // An uncommitted file is discarded.
    ~cReplacingFile();

    // Opens the new file beside the target (or the image in memory, when the target is written
    // in place); false, with Error() set, when the target cannot be replaced.
    bool Open(const std::string& path);
    // Before Open: a target that exists and no longer holds what the stamp says (another
    // program wrote it since it was read or saved), or any target for NoFileStamp(), is not
    // replaced: Commit fails, with Changed(). The comparison is made at the commit, with the
    // target held alone.
    void RequireUnchanged(const FileStamp& stamp) { m_expected = stamp; }
    bool Changed() const { return m_changed; }
    // Before Open, for a file whose reader takes a whole copy of it from its end (the project
    // file, which carries its own length and checksum): written in place, the new content goes
    // past the end of the file and is synced there before it is written over the start, so that
    // a save stopped at any moment leaves the earlier content or the new one whole in the file.
    // find tells where the content the reader takes stands in the file, so that what a stopped
    // save left past it is cut off first and the save needs room for two contents at most.
    void WriteAheadInPlace(ContentFinder find = {}) {
        m_writeAhead = true;
        m_find = std::move(find);
    }
    // Before Open, for a writing that lasts (a print of many pages): where the file system gives
    // no file without a name, the bytes wait in one of the system's that has none (tmpfile)
    // and the new file beside the target is made at Ready to take them, so that a writing
    // killed part way leaves nothing beside the target. Where the system's file cannot be made,
    // or has no room left, the bytes go on beside the target.
    void NamelessWhileWriting() { m_nameless = true; }
    // The open new file, for buffered writes; null when not open. A write that fails sets its
    // error flag, and Error() says why.
    std::FILE* File() const { return m_file; }
    // Flushes and syncs the new file: everything but putting it in place. False, with Error()
    // set, when that fails (write errors included); the target is untouched either way.
    bool Ready();
    // Readies the file when that is still to do, renames it over the target and syncs the
    // folder (or writes the target over in place), holding the target alone meanwhile (a lock
    // another program keeps past kLockWait refuses the commit); false, with Error() set, when
    // any of it fails. The target is untouched by a failure before the rename; a failed sync of the
    // folder after it is told all the same, with Placed().
    bool Commit();
    // After a Commit that failed: the target holds the new content whole all the same (the
    // reader takes it), as what failed came after it was written - the sync of the folder after
    // the rename, or in place the sync, the cut or the closing - so that it may not be on the
    // disk yet; Error() says so.
    bool Placed() const { return m_placed; }
    // After a Commit that failed in place once the target was held and found unchanged: what
    // the target holds now, read back, for the next save to compare with; not known where it
    // was not read back (a target the user may not read, or a save by rename, which leaves the
    // earlier file or, Placed, the new content exactly).
    const FileStamp& StampLeft() const { return m_left; }
    // Closes and removes the new file; the target stays as it was.
    void Abort();
    // For a writer that puts many files in one folder: Commit leaves the folder unsynced, and
    // the writer syncs it once after the last (SyncFolderOfFile).
    void LeaveFolderUnsynced() { m_syncFolder = false; }

    // Whether a lock this save took was refused as where the file system has none (NoLocksHere).
    bool LocksMissing() const { return m_noLocks; }

    // The file actually replaced (the target with its links followed).
    const std::string& Target() const { return m_target; }
    // Whether the target is written over in place rather than replaced.
    bool InPlace() const { return m_inPlace; }
    // Why the last Open, write or Commit failed, in the system's words; empty after a success.
    const std::string& Error() const { return m_error; }

    // How the names of the temporary files of the target at path begin, in its folder.
    static std::string TempPrefix(const std::string& path);
    // Removes the temporaries of the target at path (its links followed) that saves killed
    // part way left and no save holds any more.
    static void RemoveLeftTemporaries(const std::string& path);

private:
    static ssize_t WriteCookie(void* self, const char* data, size_t size);
    void Fail(int err);
    void FailPartWay(int err);
    void FailPlaced(int err);
    int OpenTemp(const struct stat* like);
    void Stage();
    int Unstage();
    int KeepAttributes(const struct stat& like);
    bool OwnerKept(const struct stat& like) const;
    int OpenTarget(const struct stat& like);
    int CheckUnchanged(int fd);
    int HoldTarget(int& fd);
    void FailHeld(int err);
    int LinkTemp();
    bool CommitReplacing();
    bool CommitInPlace();
    int WriteAhead(off_t& earlierSize);
    void CloseFd();

    std::FILE* m_file = nullptr;
    int m_fd = -1;        // the new file, or the target written in place
    int m_writeError = 0; // errno of the first write that failed
    bool m_inPlace = false;
    bool m_ready = false;
    bool m_syncFolder = true;
    bool m_writeAhead = false;
    bool m_changed = false;
    bool m_placed = false;
    bool m_noLocks = false;
    bool m_nameless = false;
    std::FILE* m_stage = nullptr; // the system's nameless file the bytes wait in; m_fd is its own
    mode_t m_mode = 0666;         // of the new file
    std::optional<struct stat> m_like; // the target the new file takes its owner and mode from
    FileStamp m_expected;
    FileStamp m_left;
    ContentFinder m_find;
    std::vector<uint8_t> m_image; // in place: the whole file, written at the commit
    std::string m_target;
    std::string m_temp; // the new file's name, once it has one
    std::string m_error;
};

// Syncs the folder of the file, so that the names given in it reach the disk; false, with the
// reason in *reason when given (the system's, and that the files put in place may not be on the
// disk yet), when that fails.
bool SyncFolderOfFile(const std::string& path, std::string* reason = nullptr);

// Writes the bytes in place of the file at the path, as cReplacingFile does; the reason of a
// failure goes to *reason when given.
bool WriteFileReplacing(const std::string& path, std::span<const uint8_t> bytes,
                        std::string* reason = nullptr);
