// The pushover results store: its shape from the analysis state, its accessors, and the
// numbering of element results and shape records.
#include <gtest/gtest.h>

#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <limits>
#include <memory>
#include <vector>

#include <fcntl.h>
#include <sys/mman.h>
#include <sys/wait.h>
#include <unistd.h>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unris.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"

namespace {

// Three levels: level 1 with two walls (3 + 1 segments, 2 spandrels), level 2 with spandrels
// only, the foundation level empty.
class ResultsStoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        modelCounts.livCount = 3;
        projectSettings.incidenceAngleCount = 5;
        parModelTable[1].push_back(Wall(3, 2));
        parModelTable[1].push_back(Wall(1, 0));
        parModelTable[2].push_back(Wall(0, 3));
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        for (auto& level : parModelTable)
            level.clear();
        FreeModel();
    }
    static ParModelRec Wall(int segments, int spandrels) {
        ParModelRec w{};
        w.segments.resize(static_cast<size_t>(segments));
        w.spandrels.resize(static_cast<size_t>(spandrels));
        w.segmentCount = static_cast<int16_t>(segments);
        w.spandrelCount = static_cast<int16_t>(spandrels);
        return w;
    }
    static bool AllZero(const auto& rec) {
        const auto* p = reinterpret_cast<const unsigned char*>(&rec);
        for (size_t i = 0; i < sizeof rec; ++i)
            if (p[i] != 0) return false;
        return true;
    }
};

TEST_F(ResultsStoreTest, ShapedByTheAnalysisAndZeroFilled) {
    const struct { int code, distributions; } cases[] = {{0, 2}, {1, 1}};
    for (auto c : cases) {
        SCOPED_TRACE(c.code);
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        analisi = new cAnalisi();
        risAnalisi = new cRisAnalisi();
        const cRisAnalisi& r = *risAnalisi;
        EXPECT_EQ(r.DistributionCount(), c.distributions);
        EXPECT_EQ(r.AngleCount(), 5);
        EXPECT_EQ(r.LevelCount(), 3);
        EXPECT_EQ(r.ElementCount(0), 0);
        EXPECT_EQ(r.ElementCount(1), 6);
        EXPECT_EQ(r.ElementCount(2), 3);
        EXPECT_TRUE(r.Fits(*analisi));
        for (int d = 0; d < c.distributions; ++d) {
            for (int k = 0; k < 5; ++k) {
                ASSERT_NE(r.Block(d, k), nullptr);
                EXPECT_TRUE(AllZero(*r.Block(d, k)));
                EXPECT_EQ(r.Block(d, k)->pointCount, 0);
                for (int l = 0; l < 3; ++l) {
                    EXPECT_TRUE(AllZero(*r.StoreyResult(d, k, l)));
                    for (int e = 0; e < r.ElementCount(l); ++e)
                        EXPECT_TRUE(AllZero(*r.ElementResult(d, k, l, e)));
                }
            }
        }
        DeleteAnalysisObjects();
    }
}

TEST_F(ResultsStoreTest, AccessorsRefuseCasesOutsideTheStore) {
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    cRisAnalisi& r = *risAnalisi;
    EXPECT_EQ(r.Block(1, 4), &r.blocks[1][4]);
    EXPECT_EQ(r.StoreyResult(1, 4, 2), &r.storeyResults[1][4][2]);
    EXPECT_EQ(r.ElementResult(1, 4, 1, 5), &r.elementResults[1][4][1][5]);
    EXPECT_EQ(r.Block(2, 0), nullptr);
    EXPECT_EQ(r.Block(0, 5), nullptr);
    EXPECT_EQ(r.Block(-1, 0), nullptr);
    EXPECT_EQ(r.StoreyResult(0, 0, 3), nullptr);
    EXPECT_EQ(r.ElementResult(0, 0, 0, 0), nullptr);
    EXPECT_EQ(r.ElementResult(0, 0, 1, 6), nullptr);
    EXPECT_EQ(r.ElementResult(0, 0, 3, 0), nullptr);
    EXPECT_EQ(r.ElementCount(-1), 0);
    // A store built for other counts does not fit the analysis state.
    cAnalisi other = *analisi;
    other.segmentCounts[1] = 5;
    EXPECT_FALSE(r.Fits(other));
    other = *analisi;
    other.angleCount = 6;
    EXPECT_FALSE(r.Fits(other));
}

TEST_F(ResultsStoreTest, StoreOutlivesTheAnalysisState) {
    // The store keeps its own counts: it reads and frees itself after analisi is gone.
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    DeleteAnalisi();
    EXPECT_EQ(risAnalisi->ElementCount(1), 6);
    risAnalisi->ElementResult(1, 4, 1, 5)->ratioInPlane[3] = 1.5;
    DeleteRisAnalisi();
    EXPECT_EQ(risAnalisi, nullptr);
    DeleteRisAnalisi();
    // Without an analysis state the store is empty.
    auto empty = std::make_unique<cRisAnalisi>();
    EXPECT_EQ(empty->DistributionCount(), 0);
    EXPECT_EQ(empty->LevelCount(), 0);
    EXPECT_EQ(empty->Block(0, 0), nullptr);
}

// The finite check reads the element records of the cases written, and finds there a value that
// is not a number, also in a copy of the store; the records of the cases nobody wrote it leaves
// unread.
TEST_F(ResultsStoreTest, FiniteCheckReadsTheCasesWritten) {
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    cRisAnalisi& r = *risAnalisi;
    EXPECT_FALSE(r.ElementsWritten(1, 3));
    r.MarkElementsWritten(1, 3);
    r.MarkElementsWritten(2, 0); // outside the store: nothing
    EXPECT_TRUE(r.ElementsWritten(1, 3));
    EXPECT_FALSE(r.ElementsWritten(0, 3));
    EXPECT_FALSE(r.ElementsWritten(1, 4));
    EXPECT_FALSE(r.ElementsWritten(2, 0));
    EXPECT_EQ(FindNonFiniteResult(nullptr, nullptr, &r).kind, NonFiniteResult::kNone);
    r.ElementResult(1, 3, 2, 1)->dispOutOfPlane[2] = std::numeric_limits<double>::quiet_NaN();
    const cRisAnalisi copy(r);
    const cRisAnalisi* stores[] = {&r, &copy};
    for (const cRisAnalisi* store : stores) {
        const NonFiniteResult at = FindNonFiniteResult(nullptr, nullptr, store);
        EXPECT_EQ(at.kind, NonFiniteResult::kElementResult);
        EXPECT_EQ(at.distribution, 1);
        EXPECT_EQ(at.angle, 3);
        EXPECT_EQ(at.level, 2);
        EXPECT_EQ(at.index, 1);
    }
    // Every case marked, as a file read marks them: the first of them is found.
    r.ElementResult(0, 2, 1, 4)->forceInPlane[0] = std::numeric_limits<double>::infinity();
    r.MarkAllElementsWritten();
    const NonFiniteResult first = FindNonFiniteResult(nullptr, nullptr, &r);
    EXPECT_EQ(first.distribution, 0);
    EXPECT_EQ(first.angle, 2);
}

// A store of some 40 MB that no case has written yet, as the analysis checks it before the
// pushover: the check reads none of its element records, which would map pages the analysis has
// not touched. The pages wholly inside the records are made unreadable and the check runs in a
// child process: a read there ends the child on a fault. Once a case is marked written, the
// same check reads its records and the child faults, which shows the guard works.
TEST_F(ResultsStoreTest, FiniteCheckReadsNoRecordOfCasesNotWritten) {
    parModelTable[1].push_back(Wall(20000, 0));
    analisi = new cAnalisi();
    risAnalisi = new cRisAnalisi();
    cRisAnalisi& r = *risAnalisi;
    ASSERT_EQ(r.ElementCount(1), 20006);
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const auto& first = r.elementResults.front().front()[1];
    const auto& last = r.elementResults.back().back()[1];
    const uintptr_t from = (reinterpret_cast<uintptr_t>(first.data()) + page - 1) & ~(page - 1);
    const uintptr_t to =
        reinterpret_cast<uintptr_t>(last.data() + last.size()) & ~(page - 1);
    ASSERT_LT(from, to);
    // The check's outcome in a child whose element pages cannot be read: its exit status.
    auto checkWithRecordsUnreadable = [&] {
        void* pages = reinterpret_cast<void*>(from);
        if (::mprotect(pages, to - from, PROT_NONE) != 0) return -1;
        std::fflush(nullptr);
        const pid_t child = ::fork();
        if (child == 0) {
            // The fault is expected in the second run: it ends the child at once, with no report.
            std::signal(SIGSEGV, SIG_DFL);
            const int null = ::open("/dev/null", O_WRONLY);
            if (null >= 0) ::dup2(null, STDERR_FILENO);
            const bool none = FindNonFiniteResult(nullptr, nullptr, &r).kind ==
                              NonFiniteResult::kNone;
            ::_exit(none ? 0 : 2);
        }
        int status = -1;
        if (child > 0) ::waitpid(child, &status, 0);
        ::mprotect(pages, to - from, PROT_READ | PROT_WRITE);
        return status;
    };
    const int untouched = checkWithRecordsUnreadable();
    EXPECT_TRUE(WIFEXITED(untouched) && WEXITSTATUS(untouched) == 0) << untouched;
    r.MarkElementsWritten(1, 4);
    const int read = checkWithRecordsUnreadable();
    EXPECT_FALSE(WIFEXITED(read) && WEXITSTATUS(read) == 0) << read;
}

TEST_F(ResultsStoreTest, StatesNumberTheElementResultsAndShapes) {
    const int ntcElements[7] = {-1, -1, 0, 1, -1, 2, 3};
    const int shapes[7] = {0, -1, 2, 3, 5, 4, 6};
    for (int s = 0; s < 7; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(ElementResultIndex(s), ntcElements[s]);
        EXPECT_EQ(ShapeRecordOfState(s), shapes[s]);
    }
    const int shown[4] = {2, 3, 4, 6};
    for (int ls = 0; ls < 4; ++ls)
        EXPECT_EQ(ShapeRecordOfLimitState(ls), shown[ls]);
    projectSettings.normativeCode = 1;
    for (int s = 0; s < 7; ++s)
        EXPECT_EQ(ElementResultIndex(s), s == 6 ? 0 : -1);
    for (int ls = 0; ls < 4; ++ls)
        EXPECT_EQ(ShapeRecordOfLimitState(ls), 6);
}

} // namespace
