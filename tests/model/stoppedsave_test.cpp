// A project save stopped at any moment keeps the user's work. Killed at every step of a save by
// rename and of one in place, the next opening finds the earlier project or the new one whole
// and nothing left beside it; a file a stopped save cut is refused with its reason, or taken
// from the whole copy a save in place puts at its end first; and a save over a file another
// program wrote since it was read waits for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iostream>
#include <iterator>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "tests/model/ProjectBytes.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FullDisk.h"
#include "tests/support/KilledChild.h"
#include "tests/support/RefusedCalls.h"

namespace fs = std::filesystem;
using namespace projectbytes;

namespace {

// In a process that sets it, each write at an offset and each reservation waits up to 3 ms
// first, as on a busy disk, so that the saves of two programs overlap.
std::atomic<bool> slowWrites{false};

void MaybeSlow() {
    if (!slowWrites) return;
    thread_local unsigned seed = static_cast<unsigned>(::getpid());
    ::usleep(static_cast<useconds_t>(::rand_r(&seed) % 3000));
}

} // namespace

extern "C" ssize_t pwrite(int fd, const void* data, size_t size, off_t at) {
    MaybeSlow();
    return static_cast<ssize_t>(::syscall(SYS_pwrite64, fd, data, size, at));
}

extern "C" int fallocate(int fd, int mode, off_t at, off_t length) {
    MaybeSlow();
    return static_cast<int>(::syscall(SYS_fallocate, fd, mode, at, length));
}

namespace {

// Another program: a child that opens the path, takes it alone (flock) and keeps it until the
// holder goes.
class OtherHolder {
public:
    explicit OtherHolder(const fs::path& path) {
        int ready[2], go[2];
        if (::pipe(ready) != 0 || ::pipe(go) != 0) return;
        m_pid = ::fork();
        if (m_pid == 0) {
            ::close(ready[0]);
            ::close(go[1]);
            const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
            const char ok = fd >= 0 && ::flock(fd, LOCK_EX) == 0 ? 'y' : 'n';
            (void)!::write(ready[1], &ok, 1);
            char c;
            (void)!::read(go[0], &c, 1);
            ::_exit(0);
        }
        ::close(ready[1]);
        ::close(go[0]);
        m_go = go[1];
        char ok = 'n';
        m_held = ::read(ready[0], &ok, 1) == 1 && ok == 'y';
        ::close(ready[0]);
    }
    ~OtherHolder() {
        if (m_go >= 0) ::close(m_go);
        if (m_pid > 0) ::waitpid(m_pid, nullptr, 0);
    }
    bool Held() const { return m_held; }

private:
    pid_t m_pid = -1;
    int m_go = -1;
    bool m_held = false;
};

std::vector<std::string> Names(const fs::path& folder) {
    std::vector<std::string> names;
    for (const auto& e : fs::directory_iterator(folder))
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string out;
    for (const std::string& n : names)
        out += (out.empty() ? "" : ", ") + n;
    return out;
}

void FreeAll() {
    DeleteAnalysisObjects();
    FreeAnalysisModel();
    FreeModel();
}

// Two projects of the example house: the whole one (its wall model, analysis model and
// results, 190 kB) and a lean one without them (40 kB), as the model writes them, unsealed.
class StoppedSave : public ::testing::Test {
protected:
    void SetUp() override {
        FreeAll();
        NewModel();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        m_whole = Image();
        modelState[3] = modelState[4] = modelState[5] = modelState[6] = 0;
        m_lean = Image();
        ASSERT_LT(m_lean.size(), m_whole.size() / 2);
        m_dir = fs::temp_directory_path() /
                ("vak-stopped-" + std::to_string(::getpid()) + "-" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        fs::remove_all(m_dir);
        FreeAll();
        NewModel();
    }

    // Before a save: the project file holding earlier (with a second name at link, when
    // linked), the open model after.
    static void PutBack(const fs::path& file, const fs::path& link, const Bytes& earlier,
                        bool linked, const Bytes& after) {
        fs::remove(file);
        fs::remove(link);
        WriteFile(file, earlier);
        if (linked) fs::create_hard_link(file, link);
        ASSERT_TRUE(LoadProjectImage(after));
    }

    Bytes m_whole, m_lean;
    fs::path m_dir;
};

} // namespace

// Killed at every step that changes a file, in every kind of save: the next opening loads the
// earlier project or the new one, whole, and leaves the folder as it was before the save. A
// save in place (a hard-linked project: the rename would split the names) writes the new
// content past the end first, so a kill while the start is written leaves it whole there.
TEST_F(StoppedSave, AKillAtAnyStepLeavesTheEarlierOrTheNewProjectWhole) {
    const struct {
        const char* name;
        const Bytes* before;
        bool sealedBefore;
        const Bytes* after;
        bool linked;    // a second name: written in place
        bool noUnnamed; // a file system without unnamed files: a named temporary
    } rows[] = {
        {"rename, growing", &m_lean, true, &m_whole, false, false},
        {"rename, no unnamed files", &m_whole, true, &m_lean, false, true},
        {"in place, growing", &m_lean, true, &m_whole, true, false},
        {"in place, shrinking", &m_whole, true, &m_lean, true, false},
        {"in place over an older unsealed file", &m_whole, false, &m_lean, true, false},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
        const Bytes earlier = r.sealedBefore ? Sealed(*r.before) : *r.before;
        const auto prepare = [&] { PutBack(file, link, earlier, r.linked, *r.after); };
        prepare();
        const std::vector<std::string> names = Names(m_dir);
        std::map<std::string, int> outcomes;
        const auto body = [&]() -> std::string {
            if (r.noUnnamed && !refusedcalls::NoUnnamedFiles())
                return "no filter of system calls here\n";
            ProjectFileNotes notes;
            return SaveProject(file.string(), &notes) ? "" : "not saved: " + notes.error + "\n";
        };
        const auto check = [&](int, const killedchild::Run& run) -> std::string {
            std::string found;
            ProjectFileNotes notes;
            if (!LoadProject(file.string(), &notes))
                return "not loaded: " + Cp1252ToUtf8(LoadFailureReason(notes)) + "\n";
            const Bytes now = Image();
            if (now == *r.after)
                outcomes[notes.recovered ? "new, from the copy at the end" : "new"]++;
            else if (now == *r.before)
                outcomes["earlier"]++;
            else
                found += "loaded neither the earlier nor the new project\n";
            if (!run.killed && now != *r.after) found += "the save that ran to its end\n";
            if (Names(m_dir) != names) found += "left: " + Joined(Names(m_dir)) + "\n";
            if (r.linked && (fs::hard_link_count(file) != 2 || ReadFile(link) != ReadFile(file)))
                found += "the names were split\n";
            prepare();
            return found;
        };
        std::string why;
        int steps = 0;
        const std::optional<std::string> report =
            killedchild::KillAtEachStep(body, check, steps, why);
        if (!report) GTEST_SKIP() << why;
        EXPECT_EQ(*report, "");
        std::cout << "[ NOTE ] " << r.name << ": " << steps << " steps;";
        for (const auto& [what, n] : outcomes)
            std::cout << " " << what << " " << n;
        std::cout << "\n";
    }
}

// A disk that fails each step of a save in turn (EIO), in both kinds of save: the save tells what
// the file then holds. Holding the earlier project, the save is refused with the system's reason
// alone; holding the new one whole (the folder's sync after the rename failed, or in place the
// sync, the cut or the last sync after the new start was written), it says the save may not be
// on the disk yet, never that the earlier content is lost. The stamp it gives (or, not given,
// the one the window had) is what the file holds: the next save is not taken for another
// program's writing.
TEST_F(StoppedSave, AFailingDiskIsToldAsWhatTheFileHolds) {
    const struct {
        const char* name;
        const Bytes* before;
        const Bytes* after;
        bool linked; // a second name: written in place
    } rows[] = {
        {"rename", &m_lean, &m_whole, false},
        {"in place, growing", &m_lean, &m_whole, true},
        {"in place, shrinking", &m_whole, &m_lean, true},
    };
    const std::string eio = SystemErrorText(EIO);
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
        const Bytes earlier = Sealed(*r.before);
        const FileStamp read = StampOf(earlier);
        const auto prepare = [&] { PutBack(file, link, earlier, r.linked, *r.after); };
        prepare();
        const std::vector<std::string> names = Names(m_dir);
        std::map<std::string, int> outcomes;
        const auto body = [&]() -> std::string {
            ProjectFileNotes notes;
            const bool saved = SaveProject(file.string(), &notes, &read);
            std::ostringstream out;
            out << (saved               ? "saved"
                    : notes.unconfirmed ? "unconfirmed"
                                        : "refused")
                << ' ' << notes.stamp.known << ' ' << notes.stamp.size << ' ' << notes.stamp.crc
                << '\n'
                << notes.error;
            return out.str();
        };
        const auto check = [&](int, const killedchild::Run& run) -> std::string {
            std::istringstream in(run.out);
            std::string outcome;
            FileStamp given;
            in >> outcome >> given.known >> given.size >> given.crc;
            in.get();
            const std::string error(std::istreambuf_iterator<char>(in), {});
            std::string found;
            if (Names(m_dir) != names) found += "left: " + Joined(Names(m_dir)) + "\n";
            if (r.linked && (fs::hard_link_count(file) != 2 || ReadFile(link) != ReadFile(file)))
                found += "the names were split\n";
            const FileStamp now = StampOf(ReadFile(file));
            ProjectFileNotes notes;
            const bool loaded = LoadProject(file.string(), &notes);
            const std::string holds = !loaded                ? "nothing"
                                      : Image() == *r.after  ? "new"
                                      : Image() == *r.before ? "earlier"
                                                             : "another";
            outcomes[outcome + ", the file holding the " + holds + " project"]++;
            if (outcome == "saved" && holds != "new")
                found += "saved, the file holding " + holds + "\n";
            if (outcome == "unconfirmed" &&
                (holds != "new" || error != eio + "\n" + LoadStr(63008)))
                found += "unconfirmed, the file holding " + holds + ": " + error + "\n";
            if (outcome == "refused" && (holds != "earlier" || error != eio))
                found += "refused, the file holding " + holds + ": " + error + "\n";
            // The stamp the window keeps after the save.
            const FileStamp followed = given.known            ? given
                                       : outcome == "refused" ? read
                                                              : FileStamp{};
            if (followed != now) found += "the stamp is not what the file holds\n";
            ProjectFileNotes next;
            if (loaded && !SaveProject(file.string(), &next, &followed))
                found += "the next save: " + next.error + "\n";
            prepare();
            return found;
        };
        std::string why;
        int steps = 0;
        const std::optional<std::string> report =
            killedchild::KillAtEachStep(body, check, steps, why, EIO);
        if (!report) GTEST_SKIP() << why;
        EXPECT_EQ(*report, "");
        std::cout << "[ NOTE ] " << r.name << ": " << steps << " steps;";
        for (const auto& [what, n] : outcomes)
            std::cout << " " << what << " " << n << ";";
        std::cout << "\n";
    }
}

// A sealed file is taken only whole; anything else is refused with its own reason, the open
// model untouched. A save of this program never leaves such a file (a kill leaves the earlier
// or the new content whole), so the reason names the disk or another program: a file shorter
// than its seal, bytes that differ from it, a damaged mark (one byte of it changed must not
// turn the check off). A file a stopped save left longer than its content loads, and says how
// much was left. An unsealed file (of an older release) is read as before.
TEST_F(StoppedSave, ASealedFileIsTakenOnlyWhole) {
    const Bytes whole = Sealed(m_whole), lean = Sealed(m_lean);
    const size_t half = whole.size() / 2;
    const size_t ahead = (whole.size() + 4095) / 4096 * 4096;
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(half));
    // The start written over the lean file, the rest of the room zeros: no save does that.
    Bytes torn = cut;
    torn.resize(whole.size(), 0);
    // The same save written ahead: the new content whole past the earlier one, the start torn.
    Bytes tornAhead = lean;
    tornAhead.resize(ahead, 0);
    tornAhead.insert(tornAhead.end(), whole.begin(), whole.end());
    std::copy(cut.begin(), cut.end(), tornAhead.begin());
    // Stopped before the file was cut to its new length.
    Bytes longer = lean;
    longer.insert(longer.end(), 4096, 0x5A);
    Bytes flipped = whole;
    flipped[half] ^= 0x01;
    std::vector<Bytes> markFlipped;
    for (const size_t at : {size_t{108}, size_t{111}, size_t{115}}) {
        markFlipped.push_back(whole);
        markFlipped.back()[at] ^= 0x20;
    }
    Bytes unsealedCut(m_whole.begin(), m_whole.begin() + static_cast<std::ptrdiff_t>(half));
    const auto text = [](int id, std::initializer_list<std::string> values) {
        return Cp1252ToUtf8(FillText(LoadStr(id), values));
    };
    const std::string size = std::to_string(whole.size());
    const struct {
        const char* name;
        const Bytes* file;
        const Bytes* loads; // the project it loads, null when refused
        bool recovered;
        size_t leftOver;
        LoadFailure failure;
        std::string reason;
    } rows[] = {
        {"whole", &whole, &m_whole, false, 0, LoadFailure::None, ""},
        {"longer than its seal", &longer, &m_lean, false, 4096, LoadFailure::None, ""},
        {"torn, the new content at its end", &tornAhead, &m_whole, true, 0, LoadFailure::None, ""},
        {"cut", &cut, nullptr, false, 0, LoadFailure::Incomplete,
         text(63001, {std::to_string(half), size})},
        {"torn in place", &torn, nullptr, false, 0, LoadFailure::SealBroken, text(63002, {size})},
        {"a byte changed", &flipped, nullptr, false, 0, LoadFailure::SealBroken,
         text(63002, {size})},
        {"the mark's first byte changed", &markFlipped[0], nullptr, false, 0,
         LoadFailure::MarkDamaged, text(63003, {})},
        {"a byte inside the mark changed", &markFlipped[1], nullptr, false, 0,
         LoadFailure::MarkDamaged, text(63003, {})},
        {"the mark's last byte changed", &markFlipped[2], nullptr, false, 0,
         LoadFailure::MarkDamaged, text(63003, {})},
    };
    const fs::path file = m_dir / "casa.vak";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        WriteFile(file, *r.file);
        ASSERT_TRUE(LoadProjectImage(m_lean));
        ProjectFileNotes notes;
        const bool loaded = LoadProject(file.string(), &notes);
        EXPECT_EQ(loaded, r.loads != nullptr);
        EXPECT_EQ(Image(), r.loads ? *r.loads : m_lean);
        EXPECT_EQ(notes.recovered, r.recovered);
        EXPECT_EQ(notes.leftOver, r.leftOver);
        EXPECT_EQ(notes.failure, r.failure);
        EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(notes)), r.reason);
    }
    // An older file cut short is found out by its counts, as it always was.
    WriteFile(file, unsealedCut);
    ProjectFileNotes notes;
    EXPECT_FALSE(LoadProject(file.string(), &notes));
    EXPECT_EQ(notes.failure, LoadFailure::Truncated);
}

// Two editors of one project: A opens it, B saves it changed, A's save is refused until the
// user says so (the window asks); a file written again with the same content, or removed, is
// saved over without asking. The same holds for a file written in place.
TEST_F(StoppedSave, ASaveOverAFileChangedSinceItWasReadWaitsForTheUser) {
    for (const bool linked : {false, true}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        const fs::path file = m_dir / "casa.vak";
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
        WriteFile(file, Sealed(m_whole));
        if (linked) fs::create_hard_link(file, m_dir / "copia.vak");
        ProjectFileNotes a;
        ASSERT_TRUE(LoadProject(file.string(), &a)); // A opens it
        const FileStamp read = a.stamp;
        ASSERT_TRUE(LoadProjectImage(m_lean));
        ASSERT_TRUE(SaveProject(file.string())); // B saves it changed
        const Bytes saidByB = ReadFile(file);
        ASSERT_TRUE(LoadProjectImage(m_whole));
        modelCounts.generalTexts[0][0] = 'A'; // A's own change
        const Bytes byA = Sealed(Image());
        ProjectFileNotes notes;
        EXPECT_FALSE(SaveProject(file.string(), &notes, &read));
        EXPECT_TRUE(notes.changedOnDisk);
        EXPECT_EQ(notes.error, LoadStr(61001));
        EXPECT_EQ(ReadFile(file), saidByB);
        // The user agrees: saved without the stamp; the next save compares with this one.
        ASSERT_TRUE(SaveProject(file.string(), &notes));
        EXPECT_EQ(ReadFile(file), byA);
        const FileStamp saved = notes.stamp;
        EXPECT_TRUE(SaveProject(file.string(), &notes, &saved));
        EXPECT_FALSE(notes.changedOnDisk);
        // Written again as it was (a copy put back), or removed: nothing is lost by the save.
        WriteFile(file, byA);
        EXPECT_TRUE(SaveProject(file.string(), &notes, &saved));
        if (!linked) {
            fs::remove(file);
            EXPECT_TRUE(SaveProject(file.string(), &notes, &saved));
        }
        EXPECT_EQ(ReadFile(file), byA);
        EXPECT_EQ(Names(m_dir).size(), linked ? 2u : 1u);
    }
}

// A save in place needs room for the earlier content and the new one at once, past each other;
// where the disk has not that much it is refused before a byte of the file changes, with the
// system's reason. A save by rename needs room for the new file only. A file a stopped save
// left double (or with its start torn and the content at its end) needs no more than that: what
// is past the content read is cut off first, or the copy at the end stands in for the one
// written ahead.
TEST_F(StoppedSave, ASaveInPlaceWithoutRoomForBothIsRefusedWithTheFileWhole) {
    const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
    const Bytes lean = Sealed(m_lean), whole = Sealed(m_whole);
    const size_t ahead = (whole.size() + 4095) / 4096 * 4096;
    // Killed after the copy was written past the end, before the start: lean, then whole.
    Bytes leftDouble = lean;
    leftDouble.resize(ahead, 0);
    leftDouble.insert(leftDouble.end(), whole.begin(), whole.end());
    // Killed while the start was written: the same with the start torn.
    Bytes tornStart = leftDouble;
    std::copy(whole.begin(), whole.begin() + 1000, tornStart.begin());
    const rlim_t both = ahead + whole.size();
    const struct {
        const char* name;
        const Bytes* earlier;
        bool linked;
        rlim_t room;
        bool saved;
    } rows[] = {
        {"in place, room for the new content alone", &lean, true, whole.size() + 4096, false},
        {"in place, room for both", &lean, true, both, true},
        {"by rename, room for the new content alone", &lean, false, whole.size() + 4096, true},
        {"in place over a file left double, room for both", &leftDouble, true, both, true},
        {"in place over a torn start, room for both", &tornStart, true, both, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(file);
        fs::remove(link);
        WriteFile(file, *r.earlier);
        if (r.linked) fs::create_hard_link(file, link);
        ASSERT_TRUE(LoadProjectImage(m_whole));
        ProjectFileNotes notes;
        bool saved;
        {
            const FullDisk disk(r.room);
            saved = SaveProject(file.string(), &notes);
        }
        EXPECT_EQ(saved, r.saved) << notes.error;
        EXPECT_EQ(ReadFile(file), r.saved ? whole : *r.earlier);
        if (!r.saved) {
            EXPECT_EQ(notes.error, SystemErrorText(EFBIG));
        }
        EXPECT_EQ(Names(m_dir).size(), r.linked ? 2u : 1u);
    }
}

// A power cut keeps what reached the disk at the last sync, and of the steps since any part:
// the disk may put a cut on it before writes made earlier. Played from the steps an in-place
// save takes, each moment's worst cases (nothing since the last sync, the cuts and reservations
// alone, everything) leave the earlier project or the new one whole.
TEST_F(StoppedSave, APowerCutAtAnyMomentOfASaveInPlaceLeavesOneProjectWhole) {
    const Bytes lean = Sealed(m_lean), whole = Sealed(m_whole);
    Bytes leftDouble = lean;
    leftDouble.resize((whole.size() + 4095) / 4096 * 4096, 0);
    leftDouble.insert(leftDouble.end(), whole.begin(), whole.end());
    const struct {
        const char* name;
        const Bytes* earlier;
        const Bytes* after;
    } rows[] = {
        {"growing", &lean, &m_whole},
        {"shrinking", &whole, &m_lean},
        {"over a file left double", &leftDouble, &m_whole},
    };
    const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(file);
        fs::remove(link);
        WriteFile(file, *r.earlier);
        fs::create_hard_link(file, link);
        ASSERT_TRUE(LoadProjectImage(*r.after));
        const Bytes image = Sealed(*r.after);
        std::string why;
        const std::optional<killedchild::Run> run = killedchild::KillAtStep(
            [&]() -> std::string {
                ProjectFileNotes notes;
                return SaveProject(file.string(), &notes) ? "" : notes.error;
            },
            0, why);
        if (!run) GTEST_SKIP() << why;
        ASSERT_EQ(run->out, "");
        ASSERT_EQ(ReadFile(file), image);
        // The bytes each write put: the image, from its start at offset 0 or at the copy's.
        uint64_t copyAt = 0;
        for (const auto& c : run->calls)
            if (c.name == "pwrite64" && c.at > 0 && !copyAt) copyAt = c.at;
        using Step = std::function<void(Bytes&)>;
        std::vector<std::pair<bool, Step>> pending; // (a cut or reservation, the step)
        Bytes disk = *r.earlier;
        std::string found;
        const auto check = [&](const std::string& moment) {
            for (const int worst : {0, 1, 2}) {
                Bytes cut = disk;
                for (const auto& [metadata, step] : pending)
                    if (worst == 2 || (worst == 1 && metadata)) step(cut);
                ASSERT_TRUE(LoadProjectImage(m_lean));
                ProjectFileNotes notes;
                const bool loaded = LoadProjectImage(cut, &notes);
                const Bytes now = Image();
                if (!loaded || (now != m_lean && now != m_whole))
                    found += moment + ", case " + std::to_string(worst) + ": " +
                             (loaded ? "another project" : Cp1252ToUtf8(LoadFailureReason(notes))) +
                             "\n";
            }
        };
        for (size_t i = 0; i < run->calls.size(); ++i) {
            const auto& c = run->calls[i];
            const std::string moment = "after step " + std::to_string(i + 1) + " " + c.name;
            if (c.name == "pwrite64") {
                const uint64_t from = c.at >= copyAt && copyAt ? c.at - copyAt : c.at;
                pending.emplace_back(false, [c, from, &image](Bytes& b) {
                    if (b.size() < c.at + c.length) b.resize(c.at + c.length, 0);
                    std::copy_n(image.begin() + static_cast<std::ptrdiff_t>(from), c.length,
                                b.begin() + static_cast<std::ptrdiff_t>(c.at));
                });
            } else if (c.name == "ftruncate") {
                pending.emplace_back(true, [c](Bytes& b) { b.resize(c.length, 0); });
            } else if (c.name == "fallocate") {
                pending.emplace_back(true, [c](Bytes& b) {
                    if (b.size() < c.length) b.resize(c.length, 0);
                });
            } else if (c.name == "fsync" || c.name == "fdatasync") {
                for (const auto& [metadata, step] : pending)
                    step(disk);
                pending.clear();
            } else {
                found += "unexpected step " + c.name + "\n";
            }
            check(moment);
        }
        EXPECT_EQ(found, "");
    }
}

// Another program holding the project's folder, or the project itself, never makes an opening
// or a save wait for more than a few seconds: without the folder both go on (the clearing of
// temporaries waits for the next opening); a project held is read all the same, and a save of
// it is refused with the reason, the file as it was. A project held whose seal does not hold is
// being written by that program, and is said so.
TEST_F(StoppedSave, ALockAnotherProgramHoldsIsWaitedForAFewSecondsAtMost) {
    const Bytes lean = Sealed(m_lean);
    Bytes torn = lean;
    std::fill(torn.begin() + 200, torn.begin() + 400, uint8_t{0});
    const std::string held = Cp1252ToUtf8(LoadStr(63000));
    const struct {
        const char* name;
        bool holdFolder;
        bool linked;
        const Bytes* earlier;
        bool opens;
        std::string saveError; // empty: saved
    } rows[] = {
        {"the folder, by rename", true, false, &lean, true, ""},
        {"the folder, in place", true, true, &lean, true, ""},
        {"the project, by rename", false, false, &lean, true, held},
        {"the project, in place", false, true, &lean, true, held},
        {"the project, its seal not holding", false, false, &torn, false, held},
    };
    const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(file);
        fs::remove(link);
        WriteFile(file, *r.earlier);
        if (r.linked) fs::create_hard_link(file, link);
        const OtherHolder other(r.holdFolder ? m_dir : file);
        ASSERT_TRUE(other.Held());
        ASSERT_TRUE(LoadProjectImage(m_whole));
        const auto started = std::chrono::steady_clock::now();
        ProjectFileNotes opened;
        EXPECT_EQ(LoadProject(file.string(), &opened), r.opens);
        if (!r.opens) {
            EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(opened)), Cp1252ToUtf8(LoadStr(63004)));
        }
        const auto openTook = std::chrono::steady_clock::now() - started;
        ASSERT_TRUE(LoadProjectImage(m_whole));
        ProjectFileNotes notes;
        const bool saved = SaveProject(file.string(), &notes);
        // The other program never lets go while these run: that both came back is the bound.
        // A project held is waited for first, to give the other program time to finish.
        if (!r.holdFolder) {
            EXPECT_GE(openTook, kLockWait);
        }
        EXPECT_EQ(saved, r.saveError.empty());
        EXPECT_EQ(Cp1252ToUtf8(notes.error), r.saveError);
        EXPECT_EQ(ReadFile(file), saved ? Sealed(m_whole) : *r.earlier);
        EXPECT_EQ(Names(m_dir).size(), r.linked ? 2u : 1u);
    }
}

// Two programs saving one project at once, their writes slowed at random so that the saves
// overlap, while a third opens it all the while. Each reads the file, changes it and saves it
// over what it read: a save goes through, or is refused as the file changed (the window asks)
// or is held by the other; no two saves go through over the same file, which would lose one of
// them. The third loads one project whole at every opening, and so does the file at the end.
TEST_F(StoppedSave, TwoProgramsSavingOneProjectAtOnceLoseNeither) {
    for (const bool linked : {true, false}) {
        SCOPED_TRACE(linked ? "in place" : "by rename");
        const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak", stop = m_dir / "stop";
        fs::remove(file);
        fs::remove(link);
        fs::remove(stop);
        WriteFile(file, Sealed(m_lean));
        if (linked) fs::create_hard_link(file, link);
        const auto saver = [&](char who) -> std::string {
            slowWrites = true;
            std::string log;
            for (int round = 0; round < 60; ++round) {
                ProjectFileNotes read;
                if (!LoadProject(file.string(), &read)) {
                    log += "not opened: " + Cp1252ToUtf8(LoadFailureReason(read)) + "\n";
                    continue;
                }
                modelCounts.generalTexts[0][0] = who;
                modelCounts.generalTexts[0][1] = static_cast<char>('0' + round / 10);
                modelCounts.generalTexts[0][2] = static_cast<char>('0' + round % 10);
                ProjectFileNotes notes;
                if (SaveProject(file.string(), &notes, &read.stamp))
                    log += "saved over " + std::to_string(read.stamp.crc) + "\n";
                else if (!notes.changedOnDisk && notes.error != LoadStr(63000))
                    log += "not saved: " + Cp1252ToUtf8(notes.error) + "\n";
            }
            return log;
        };
        const auto reader = [&]() -> std::string {
            std::string log;
            int opened = 0;
            while (!fs::exists(stop) || opened == 0) {
                ProjectFileNotes notes;
                if (LoadProject(file.string(), &notes))
                    ++opened;
                else
                    log += "not opened: " + Cp1252ToUtf8(LoadFailureReason(notes)) + "\n";
            }
            return log;
        };
        std::vector<std::pair<pid_t, int>> children;
        std::string why;
        for (const std::function<std::string()>& body : std::vector<std::function<std::string()>>{
                 [&] { return saver('A'); }, [&] { return saver('B'); }, reader}) {
            int fds[2];
            const pid_t pid = ordinaryuser::ForkWithPipe(fds, why);
            ASSERT_GE(pid, 0) << why;
            if (pid == 0) {
                ::close(fds[0]);
                ordinaryuser::SendText(fds[1], body());
                ::_exit(0);
            }
            ::close(fds[1]);
            children.emplace_back(pid, fds[0]);
        }
        std::vector<std::string> logs;
        for (auto& [pid, fd] : children) {
            // The reader stops once both savers are done.
            if (logs.size() == 2) ordinaryuser::WriteText(stop, "");
            logs.push_back(ordinaryuser::ReceiveText(fd));
            ::close(fd);
            ::waitpid(pid, nullptr, 0);
        }
        std::map<std::string, int> savedOver;
        std::string failures;
        for (const std::string& log : logs) {
            std::istringstream lines(log);
            for (std::string line; std::getline(lines, line);) {
                if (line.starts_with("saved over "))
                    savedOver[line]++;
                else
                    failures += line + "\n";
            }
        }
        EXPECT_EQ(failures, "");
        int saves = 0;
        for (const auto& [line, n] : savedOver) {
            EXPECT_EQ(n, 1) << "two saves went through over one file: " << line;
            saves += n;
        }
        EXPECT_GE(saves, 2);
        std::cout << "[ NOTE ] " << (linked ? "in place" : "by rename") << ": " << saves
                  << " of 120 saves went through\n";
        ProjectFileNotes notes;
        EXPECT_TRUE(LoadProject(file.string(), &notes)) << Cp1252ToUtf8(LoadFailureReason(notes));
        if (linked) {
            EXPECT_EQ(ReadFile(link), ReadFile(file));
        }
    }
}
