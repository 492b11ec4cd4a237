// The pushover cases of the example house on one thread and on several, and the displacement
// limits the scans read once per case.
#include <gtest/gtest.h>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <string>
#include <vector>

#include <sched.h>

#include "analysis/Unana.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unpack.h"
#include "analysis/Unpush.h"
#include "model/Ueedf.h"
#include "model/Umapped.h"
#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/NoCommandWindows.h"

namespace {

// The saved file of the example analysed with VAK_THREADS = threads.
std::vector<uint8_t> AnalysedExampleImage(const char* threads) {
    setenv("VAK_THREADS", threads, 1);
    std::vector<uint8_t> image;
    EXPECT_EQ(PushoverThreadCount(), std::atoi(threads));
    EXPECT_TRUE(LoadAnalysedExample());
    EXPECT_TRUE(BuildProjectImage(image));
    unsetenv("VAK_THREADS");
    return image;
}

TEST(ParallelCases, ExampleSavesTheSameBytesOnOneAndOnFourThreads) {
    const std::vector<uint8_t> serial = AnalysedExampleImage("1");
    const std::vector<uint8_t> parallel = AnalysedExampleImage("4");
    ASSERT_EQ(serial.size(), parallel.size());
    size_t first = 0;
    while (first < serial.size() && serial[first] == parallel[first])
        ++first;
    EXPECT_EQ(first, serial.size()) << "the images differ from byte " << first;
    // The workers' arrays on the heap, as when the system refuses them mappings of their own.
    ArenaScope::RefuseMappings(true);
    const std::vector<uint8_t> heap = AnalysedExampleImage("4");
    ArenaScope::RefuseMappings(false);
    EXPECT_TRUE(heap == serial);
    FreeModel();
}

TEST(ParallelCases, ThreadCountComesFromTheEnvironment) {
    struct Row {
        const char* value;
        bool machine; // the machine's count
        int count;
    } rows[] = {{"1", false, 1}, {"3", false, 3}, {"0", true, 0}, {"-2", true, 0},
                {"x", true, 0},  {"2x", true, 0}, {"", true, 0},  {"100000", false, 64}};
    unsetenv("VAK_THREADS");
    const int machine = PushoverThreadCount();
    EXPECT_GE(machine, 1);
    for (const Row& r : rows) {
        SCOPED_TRACE(r.value);
        setenv("VAK_THREADS", r.value, 1);
        EXPECT_EQ(PushoverThreadCount(), r.machine ? machine : r.count);
    }
    unsetenv("VAK_THREADS");
}

// Without VAK_THREADS the cases run on as many threads as the CPUs the process may use, as
// under "taskset -c 0,1" on a machine of eight; VAK_THREADS still says otherwise.
TEST(ParallelCases, ThreadCountFollowsTheCpusTheProcessMayRunOn) {
    cpu_set_t saved;
    CPU_ZERO(&saved);
    ASSERT_EQ(sched_getaffinity(0, sizeof saved, &saved), 0);
    std::vector<int> cpus;
    for (int c = 0; c < CPU_SETSIZE; ++c)
        if (CPU_ISSET(c, &saved)) cpus.push_back(c);
    unsetenv("VAK_THREADS");
    EXPECT_EQ(PushoverThreadCount(), std::min<int>(static_cast<int>(cpus.size()), 64));
    for (size_t n : {size_t{1}, size_t{2}}) {
        if (n > cpus.size()) continue;
        SCOPED_TRACE(n);
        cpu_set_t set;
        CPU_ZERO(&set);
        for (size_t i = 0; i < n; ++i)
            CPU_SET(cpus[i], &set);
        ASSERT_EQ(sched_setaffinity(0, sizeof set, &set), 0);
        EXPECT_EQ(PushoverThreadCount(), static_cast<int>(n));
        setenv("VAK_THREADS", "3", 1);
        EXPECT_EQ(PushoverThreadCount(), 3);
        unsetenv("VAK_THREADS");
    }
    ASSERT_EQ(sched_setaffinity(0, sizeof saved, &saved), 0);
}

// The analysis command's meter, on one thread and on several: each range it is given is filled
// exactly, the phases before the local checks step a range of their own, and the pushover's
// range gives each case its steps. On one thread a case steps as its scan records limit states, before
// it ends: more steps than cases.
TEST(ParallelCases, AnalysisMeterFillsEveryRangeAndMovesWithinTheCases) {
    for (const char* threads : {"1", "4"}) {
        SCOPED_TRACE(threads);
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        setenv("VAK_THREADS", threads, 1);
        ScriptedHost host;
        NoCommandWindows windows;
        modelState[5] = modelState[6] = 0;
        AnalysisCommand(windows);
        unsetenv("VAK_THREADS");
        ASSERT_EQ(modelState[6], 1);
        // The command's own caption, the static local checks', the pushover's, the seismic
        // local checks', and the meter closed.
        ASSERT_EQ(host.meter.size(), 5u);
        EXPECT_EQ(host.meter[2], "Analisi nonlineare pushover a scansione");
        EXPECT_EQ(host.meter[4], "");
        // Their ranges in the same order, each with the steps that follow it.
        std::vector<std::vector<int>> ranges;
        for (int n : host.steps) {
            if (n < 0) ranges.emplace_back(1, -n);
            else if (!ranges.empty()) ranges.back().push_back(n);
        }
        ASSERT_EQ(ranges.size(), 4u);
        for (const std::vector<int>& r : ranges)
            EXPECT_EQ(std::accumulate(r.begin() + 1, r.end(), 0), r.front());
        EXPECT_GT(ranges[0].size(), 2u) << "the early phases step one by one";
        const int cases = analisi->distributionCount * analisi->angleCount;
        EXPECT_EQ(ranges[2].front(),
                  PushoverMeterSteps(analisi->distributionCount, analisi->angleCount));
        if (std::string(threads) == "1") {
            // The set-ups' copies of the walls step it part by part (the last distribution's
            // set-up copies none), then the first case's copy, before any scan has run.
            std::vector<int> first(
                static_cast<size_t>(analisi->distributionCount - 1) * kCopyMeterSteps, 1);
            first.push_back(kCopyMeterSteps);
            first.insert(first.end(), kCopyMeterSteps, 1);
            ASSERT_GT(ranges[2].size(), first.size());
            EXPECT_EQ(
                std::vector<int>(ranges[2].begin() + 1,
                                 ranges[2].begin() + 1 + static_cast<std::ptrdiff_t>(first.size())),
                first);
            EXPECT_GT(static_cast<int>(ranges[2].size()) - 1, cases);
        }
    }
    FreeModel();
}

// The limits a scan reads from its packed storeys are those SegmentLimit gives, to the bit,
// for every segment of the analysed example in every direction.
TEST(ParallelCases, LimitsReadOncePerCaseAreThoseComputedOnDemand) {
    ASSERT_TRUE(LoadAnalysedExample());
    int segments = 0;
    for (int level = 1; level < modelCounts.livCount; ++level) {
        const auto& walls = parModelTable[static_cast<size_t>(level)];
        StoreyPack pack;
        pack.Load(walls);
        int i = 0;
        for (const ParModelRec& par : walls) {
            for (const SegmentRec& s : par.segments) {
                for (int k = 0; k < 5; ++k) {
                    SCOPED_TRACE(testing::Message()
                                 << "level " << level << " segment " << i << " limit " << k);
                    const StoreyPack::Result r = pack.ResultOf(i, k);
                    EXPECT_EQ(std::bit_cast<uint64_t>(r.limit1),
                              std::bit_cast<uint64_t>(SegmentLimit(s, k, 1)));
                    EXPECT_EQ(std::bit_cast<uint64_t>(r.limit2),
                              std::bit_cast<uint64_t>(SegmentLimit(s, k, 2)));
                }
                ++i;
                ++segments;
            }
        }
    }
    EXPECT_GT(segments, 50);
    FreeModel();
}

} // namespace
