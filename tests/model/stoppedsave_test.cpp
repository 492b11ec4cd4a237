// A project save stopped at any moment keeps the user's work. Killed at every step of a save by
// rename and of one in place, the next opening finds the earlier project or the new one whole
// and nothing left beside it; a file a stopped save cut is refused with its reason, or taken
// from the whole copy a save in place puts at its end first; and a save over a file another
// program wrote since it was read waits for the user.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include <sys/stat.h>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "tests/model/ProjectBytes.h"
#include "tests/support/FullDisk.h"
#include "tests/support/KilledChild.h"
#include "tests/support/RefusedCalls.h"

namespace fs = std::filesystem;
using namespace projectbytes;

namespace {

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
        ASSERT_TRUE(LoadProject(std::string(VAK_TEST_DATA) + "/../../examples/casa-tre-piani.vak"));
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
        const auto prepare = [&] {
            fs::remove(file);
            fs::remove(link);
            WriteFile(file, earlier);
            if (r.linked) fs::create_hard_link(file, link);
            ASSERT_TRUE(LoadProjectImage(*r.after));
        };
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

// A sealed file is taken only whole; what a stopped save cut is refused with the reason, the
// open model untouched. An unsealed file (of an older release) is read as before.
TEST_F(StoppedSave, ASealedFileIsTakenOnlyWhole) {
    const Bytes whole = Sealed(m_whole), lean = Sealed(m_lean);
    const size_t half = whole.size() / 2;
    const size_t ahead = (whole.size() + 4095) / 4096 * 4096;
    Bytes cut(whole.begin(), whole.begin() + static_cast<std::ptrdiff_t>(half));
    // A save in place over the lean file, stopped: the new start, then the reserved room.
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
    Bytes unsealedCut(m_whole.begin(), m_whole.begin() + static_cast<std::ptrdiff_t>(half));
    const std::string incomplete = Cp1252ToUtf8(LoadStr(61002));
    const struct {
        const char* name;
        const Bytes* file;
        const Bytes* loads; // the project it loads, null when refused
        bool recovered;
        std::string reason;
    } rows[] = {
        {"whole", &whole, &m_whole, false, ""},
        {"longer than its seal", &longer, &m_lean, false, ""},
        {"torn, the new content at its end", &tornAhead, &m_whole, true, ""},
        {"cut", &cut, nullptr, false, std::to_string(half)},
        {"torn in place", &torn, nullptr, false, std::to_string(whole.size())},
        {"a byte changed", &flipped, nullptr, false, std::to_string(whole.size())},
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
        if (!r.loads) {
            EXPECT_EQ(notes.failure, LoadFailure::Incomplete);
            std::string expected = incomplete;
            expected.replace(expected.find("%s"), 2, r.reason);
            EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(notes)), expected);
        }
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
// system's reason. A save by rename needs room for the new file only.
TEST_F(StoppedSave, ASaveInPlaceWithoutRoomForBothIsRefusedWithTheFileWhole) {
    const fs::path file = m_dir / "casa.vak", link = m_dir / "copia.vak";
    const Bytes earlier = Sealed(m_lean);
    const rlim_t both = (m_whole.size() + 4095) / 4096 * 4096 + m_whole.size();
    const struct {
        const char* name;
        bool linked;
        rlim_t room;
        bool saved;
    } rows[] = {
        {"in place, room for the new content alone", true, m_whole.size() + 4096, false},
        {"in place, room for both", true, both, true},
        {"by rename, room for the new content alone", false, m_whole.size() + 4096, true},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        fs::remove(file);
        fs::remove(link);
        WriteFile(file, earlier);
        if (r.linked) fs::create_hard_link(file, link);
        ASSERT_TRUE(LoadProjectImage(m_whole));
        ProjectFileNotes notes;
        bool saved;
        {
            const FullDisk disk(r.room);
            saved = SaveProject(file.string(), &notes);
        }
        EXPECT_EQ(saved, r.saved);
        EXPECT_EQ(ReadFile(file), r.saved ? Sealed(m_whole) : earlier);
        if (!r.saved) {
            EXPECT_EQ(notes.error, SystemErrorText(EFBIG));
        }
        EXPECT_EQ(Names(m_dir).size(), r.linked ? 2u : 1u);
    }
}
