// The large building: the example house's plan in a row of nine copies over 12 levels (90 walls
// a level, about 2 070 wall segments, 16 pushover cases), made with the model operations. Its
// analysis command from the model check to the check summary on one thread and on the threads of
// the CPUs the process may use, the first one in a fresh process against a later one (there and
// on the row of 30 copies, with the memory the process keeps once the model is freed), the same
// with a meter that costs a repaint at every call, one edit (a node moved, with the check and the
// regeneration it starts), the save and load of the analysed project, and its whole report
// written as RTF. Edits on the grid buildings of GridBuilding.h: a node moved on the 1 344-panel
// model, a panel inserted into the 9 120-panel one and one put between other nodes there.
// `make bench` builds this as the program is built (its label says how).
#include <benchmark/benchmark.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <sys/stat.h>

#include "analysis/Unana.h"
#include "analysis/Unpush.h"
#include "bench/FreshProcess.h"
#include "bench/GridBuilding.h"
#include "bench/ProcessUsage.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Unfiles.h"
#include "output/Unrel.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/NoCommandWindows.h"

namespace {

std::filesystem::path SourceFolder() {
    // The compiler names this file relative to the build folder, or absolutely.
    const std::filesystem::path source =
        std::filesystem::path(VAK_PROGRAM_FOLDER).parent_path() / __FILE__;
    return source.parent_path().parent_path();
}

bool BuildLarge(benchmark::State& state, int copies = 9) {
    programFolder = std::string(VAK_PROGRAM_FOLDER) + "/";
    const std::string example = (SourceFolder() / "examples" / "casa-tre-piani.vak").string();
    if (BuildExampleRow(example, copies, 12)) return true;
    state.SkipWithError("large building not made");
    return false;
}

// The analysis command on a model that has not been checked since it changed.
void AnalysisCommandFromScratch() {
    NoCommandWindows windows;
    modelState[5] = modelState[6] = 0;
    AnalysisCommand(windows);
}

int Panels() {
    int n = 0;
    for (int l = 0; l < modelCounts.livCount; ++l)
        n += modelCounts.panCounts[static_cast<size_t>(l)];
    return n;
}

int Segments() {
    int n = 0;
    if (analisi)
        for (int l = 0; l < analisi->levelCount; ++l)
            n += analisi->segmentCounts[static_cast<size_t>(l)];
    return n;
}

// Argument: threads, 0 for the machine's.
void BM_LargeAnalysisCommand(benchmark::State& state) {
    if (!BuildLarge(state)) return;
    const int threads = static_cast<int>(state.range(0));
    if (threads > 0)
        setenv("VAK_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("VAK_THREADS");
    for (auto _ : state)
        AnalysisCommandFromScratch();
    state.counters["threads"] = PushoverThreadCount();
    state.counters["segments"] = Segments();
    state.counters["done"] = modelState[6];
    state.SetLabel(VAK_BUILD_TYPE);
    unsetenv("VAK_THREADS");
    FreeModel();
}
BENCHMARK(BM_LargeAnalysisCommand)
    ->Arg(1)
    ->Arg(0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->MinTime(2.0);

double MillisecondsOf(void (*work)()) {
    const auto start = std::chrono::steady_clock::now();
    work();
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - start)
        .count();
}

// The resident size of the process and its high-water mark, in kB.
long StatusKb(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return 0;
    const size_t n = std::strlen(field);
    long kb = 0;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) kb = std::atol(line + n);
    std::fclose(f);
    return kb;
}

using bench::Usage;
using bench::UsageNow;

// The high-water mark of the process's resident size set back to what it holds now, so that
// the peak of what follows can be read on its own; false where the system cannot.
bool ResetPeak() {
    std::FILE* f = std::fopen("/proc/self/clear_refs", "w");
    if (!f) return false;
    const bool done = std::fputs("5", f) >= 0;
    return std::fclose(f) == 0 && done;
}

// One analysis as it was measured: wall time, process CPU and page faults.
struct Measured {
    double ms = 0, cpuMs = 0;
    long faults = 0;
};

// What the child of BM_LargeFirstAnalysis measures: the first analysis, and the median by CPU
// of three later ones; the memory the process held at the peak of each (of the first, or of the
// later ones from the resident size the first left) beyond what it held before reading the
// project, and what it holds beyond that once the model and its results are freed.
struct FirstAnalysis {
    Measured first, warm;
    long firstPeakKb = 0, warmPeakKb = 0, heldKb = 0;
};

Measured Measure(void (*work)()) {
    const Usage before = UsageNow();
    const double ms = MillisecondsOf(work);
    const Usage after = UsageNow();
    return {ms, after.cpuMs - before.cpuMs, after.faults - before.faults};
}

// The child of BM_LargeFirstAnalysis, a fresh process as when the user opens a project and
// analyses it: the project read, its first analysis and three more measured (with the model
// check and generation when check is set), then the model freed; prints a FirstAnalysis.
int FirstAnalysisChild(const char* path, bool check) {
    programFolder = std::string(VAK_PROGRAM_FOLDER) + "/";
    const long before = StatusKb("VmRSS:");
    if (!LoadProject(path)) return 1;
    auto analyse = check ? AnalysisCommandFromScratch : [] {
        NoCommandWindows windows;
        modelState[6] = 0;
        AnalysisCommand(windows);
    };
    FirstAnalysis m;
    m.first = Measure(analyse);
    m.firstPeakKb = StatusKb("VmHWM:") - before;
    const bool reset = ResetPeak();
    std::array<Measured, 3> later{};
    for (Measured& l : later)
        l = Measure(analyse);
    std::sort(later.begin(), later.end(),
              [](const Measured& a, const Measured& b) { return a.cpuMs < b.cpuMs; });
    m.warm = later[1];
    m.warmPeakKb = reset ? StatusKb("VmHWM:") - before : 0;
    const int done = modelState[6];
    // The analysed project, to compare two builds' results byte for byte.
    if (const char* keep = std::getenv("VAK_BENCH_ANALYSED"); keep && !SaveProject(keep)) return 1;
    FreeModel();
    m.heldKb = StatusKb("VmRSS:") - before;
    std::printf("%.3f %.3f %ld %.3f %.3f %ld %ld %ld %ld %d\n", m.first.ms, m.first.cpuMs,
                m.first.faults, m.warm.ms, m.warm.cpuMs, m.warm.faults, m.firstPeakKb, m.warmPeakKb,
                m.heldKb, done);
    return 0;
}

// Runs this program again as a fresh process for one first analysis of the project at path;
// false when it cannot.
bool RunFirstAnalysisChild(const std::string& path, bool check, FirstAnalysis& m) {
    std::string out;
    if (!bench::RunThisProgramAgain({"--first-analysis", path, check ? "1" : "0"}, out))
        return false;
    int done = 0;
    return std::sscanf(out.c_str(), "%lf %lf %ld %lf %lf %ld %ld %ld %ld %d", &m.first.ms,
                       &m.first.cpuMs, &m.first.faults, &m.warm.ms, &m.warm.cpuMs, &m.warm.faults,
                       &m.firstPeakKb, &m.warmPeakKb, &m.heldKb, &done) == 10 &&
           done == 1;
}

// The first analysis of the large building in a fresh process, where nothing the analysis
// allocates has been touched before, against later ones: the wall time of each ("first/warm";
// the goal is at most 1.3), its process CPU (every thread's) and page faults, the peak of the
// first and of the later ones, and what the process holds once the model is freed ("held MB";
// the goal is under 64 MB), beyond what it held before reading the project. The project is
// saved checked, with its analysis model, as the user saves it, and each process reads it;
// VAK_BENCH_ANALYSED names a file to save the analysed project in, to compare two builds'
// results byte for byte. Arguments: threads (0 for the CPUs the process may use); 1 to run the
// model check and generation before each analysis; the copies of the house in the row.
void BM_LargeFirstAnalysis(benchmark::State& state) {
    if (!BuildLarge(state, static_cast<int>(state.range(2)))) return;
    const std::string path = bench::SaveCheckedAndFree("vak_bench_first_analysis");
    if (path.empty()) {
        state.SkipWithError("large building not saved");
        return;
    }
    const int threads = static_cast<int>(state.range(0));
    if (threads > 0)
        setenv("VAK_THREADS", std::to_string(threads).c_str(), 1);
    else
        unsetenv("VAK_THREADS");
    FirstAnalysis sum;
    for (auto _ : state) {
        FirstAnalysis m;
        if (!RunFirstAnalysisChild(path, state.range(1) != 0, m)) {
            state.SkipWithError("the fresh process did not analyse");
            break;
        }
        state.SetIterationTime(m.first.ms / 1000);
        for (auto [to, from] : {std::pair{&sum.first, &m.first}, std::pair{&sum.warm, &m.warm}}) {
            to->ms += from->ms;
            to->cpuMs += from->cpuMs;
            to->faults += from->faults;
        }
        sum.firstPeakKb = std::max(sum.firstPeakKb, m.firstPeakKb);
        sum.warmPeakKb = std::max(sum.warmPeakKb, m.warmPeakKb);
        sum.heldKb = std::max(sum.heldKb, m.heldKb);
    }
    const auto avg = [](double v) {
        return benchmark::Counter(v, benchmark::Counter::kAvgIterations);
    };
    state.counters["threads"] = PushoverThreadCount();
    state.counters["warm ms"] = avg(sum.warm.ms);
    state.counters["first/warm"] = sum.warm.ms > 0 ? sum.first.ms / sum.warm.ms : 0;
    state.counters["first CPU ms"] = avg(sum.first.cpuMs);
    state.counters["warm CPU ms"] = avg(sum.warm.cpuMs);
    state.counters["first/warm CPU"] = sum.warm.cpuMs > 0 ? sum.first.cpuMs / sum.warm.cpuMs : 0;
    state.counters["first faults"] = avg(static_cast<double>(sum.first.faults));
    state.counters["warm faults"] = avg(static_cast<double>(sum.warm.faults));
    state.counters["first peak MB"] = static_cast<double>(sum.firstPeakKb) / 1024;
    state.counters["warm peak MB"] = static_cast<double>(sum.warmPeakKb) / 1024;
    state.counters["held MB"] = static_cast<double>(sum.heldKb) / 1024;
    state.SetLabel(VAK_BUILD_TYPE);
    unsetenv("VAK_THREADS");
    std::remove(path.c_str());
}
BENCHMARK(BM_LargeFirstAnalysis)
    ->ArgNames({"threads", "check", "copies"})
    ->Args({1, 0, 9})
    ->Args({0, 0, 9})
    ->Args({1, 1, 9})
    ->Args({0, 1, 9})
    ->Args({1, 0, 30})
    ->Args({0, 0, 30})
    ->Args({0, 1, 30})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(7);

// The program's meter repaints at every call, about 0.4 ms on this machine; the hub lets it
// repaint at most every 30 ms. It keeps when its bar first moved after the command started and
// the longest the bar stood still from the command's start to the meter's close, with where it
// stood: its caption and position.
class RepaintingMeter : public Host {
public:
    using Clock = std::chrono::steady_clock;
    bool AskYesNo(const std::string&, const std::string&) override { return false; }
    void ShowMessage(const std::string&, const std::string&, Icon) override {}
    // The command starts: the user waits for the bar from now.
    void Start() {
        m_started = m_moved = Clock::now();
        m_firstStep = -1;
        m_caption = "-";
        m_range = m_position = 0;
        m_movedAt = Where();
    }
    void ShowMeter(const std::string& caption) override {
        Paint();
        const auto now = Clock::now();
        if (caption.empty()) {
            Still(now);
            m_open = false;
        } else {
            m_open = true;
            m_caption = caption;
        }
    }
    void StepMeter(int n) override {
        Paint();
        ++calls;
        if (n < 0) {
            m_range = -n;
            m_position = 0;
        }
        if (n <= 0 || !m_open) return;
        const auto now = Clock::now();
        if (m_firstStep < 0) {
            m_firstStep = Ms(now - m_started);
            firstStepMs = std::max(firstStepMs, m_firstStep);
        }
        Still(now);
        m_moved = now;
        m_position += n;
        m_movedAt = Where();
    }
    void RefreshPanelProperties() override {}
    bool MeterRepaints() const override { return true; }
    int calls = 0;
    double firstStepMs = 0, longestStillMs = 0; // the most of every run
    std::string longestAt; // where the bar stood at the start and the end of the longest

private:
    static double Ms(Clock::duration d) {
        return std::chrono::duration<double, std::milli>(d).count();
    }
    void Still(Clock::time_point now) {
        const double ms = Ms(now - m_moved);
        if (ms <= longestStillMs) return;
        longestStillMs = ms;
        longestAt = m_movedAt + " to " + Where();
    }
    std::string Where() const {
        return m_caption + " " + std::to_string(m_position) + "/" + std::to_string(m_range);
    }
    static void Paint() {
        const auto until = Clock::now() + std::chrono::microseconds(400);
        while (Clock::now() < until) {
        }
    }
    bool m_open = false;
    Clock::time_point m_started{}, m_moved{};
    double m_firstStep = -1;
    std::string m_caption, m_movedAt; // m_movedAt: where the bar last moved
    int m_range = 0, m_position = 0;
};

// Arguments: the copies of the house in the row; 1 for the analysis command on a model not
// checked since it changed (the model check and generation run under the meter first), 0 for
// one checked, as a project arrives from its file.
void BM_LargeAnalysisCommandWithMeter(benchmark::State& state) {
    if (!BuildLarge(state, static_cast<int>(state.range(0)))) return;
    const bool check = state.range(1) != 0;
    RepaintingMeter meter;
    Host* previous = SetHost(&meter);
    NoCommandWindows windows;
    if (!check) ModelCheckCommand(windows);
    for (auto _ : state) {
        modelState[6] = 0;
        if (check) modelState[5] = 0;
        meter.Start();
        AnalysisCommand(windows);
    }
    state.counters["meter calls"] =
        benchmark::Counter(meter.calls, benchmark::Counter::kAvgIterations);
    state.counters["first step ms"] = meter.firstStepMs;
    state.counters["longest still ms"] = meter.longestStillMs;
    state.counters["done"] = modelState[6];
    state.SetLabel(meter.longestAt);
    SetHost(previous);
    FreeModel();
}
BENCHMARK(BM_LargeAnalysisCommandWithMeter)
    ->ArgNames({"copies", "check"})
    ->Args({9, 1})
    ->Args({30, 1})
    ->Args({30, 0})
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime();

// A node moved by 10 mm and back: each move refits what hangs on the node and reports to the
// hub, which checks the model and generates the analysis model again.
void MoveNodeBackAndForth(benchmark::State& state, int node) {
    const int32_t x = nodTable[node - 1].x, y = nodTable[node - 1].y;
    bool there = false;
    for (auto _ : state) {
        there = !there;
        if (!MoveNod(node, there ? x + 10 : x, y)) state.SkipWithError("node not moved");
    }
    state.counters["panels"] = Panels();
    state.counters["generated"] = modelState[5];
}

void BM_LargeEdit(benchmark::State& state) {
    if (!BuildLarge(state)) return;
    InvalidateModel(cdTopology);
    MoveNodeBackAndForth(state, 2);
    FreeModel();
}
BENCHMARK(BM_LargeEdit)->Unit(benchmark::kMillisecond);

// The analysed large project written and read back. Argument: 0 a save by rename, 1 a save in
// place (the file has a second name), which puts the whole new content past the end first, 2 a
// save by rename that first reads the file to see that no other program changed it, 3 a save in
// place over a file a stopped save left double (the copy past the end still there), which cuts
// it back first; the file is left double again before each save, outside the time measured.
// The second argument: the copies in the row.
void BM_LargeSave(benchmark::State& state) {
    if (!BuildLarge(state, static_cast<int>(state.range(1)))) return;
    AnalysisCommandFromScratch();
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / "vak_bench_large.vak";
    const std::filesystem::path link =
        std::filesystem::temp_directory_path() / "vak_bench_large_link.vak";
    // The first save of a new file finds no room ready for it: not what the loop measures.
    ProjectFileNotes notes;
    if (!SaveProject(path.string(), &notes)) state.SkipWithError("save failed");
    std::filesystem::remove(link);
    const int64_t how = state.range(0);
    if (how == 1 || how == 3) std::filesystem::create_hard_link(path, link);
    const FileStamp* since = how == 2 ? &notes.stamp : nullptr;
    const auto size = static_cast<uintmax_t>(std::filesystem::file_size(path));
    // In place, the file's own blocks are watched while the save runs: the most it held is the
    // disk space the save needs. By rename, the new file stands complete beside the earlier one
    // before the rename: their sum.
    std::atomic<bool> saving{false}, stop{false};
    std::atomic<uintmax_t> peak{0};
    std::thread watch([&] {
        while (!stop) {
            struct stat st {};
            if (saving && ::stat(path.c_str(), &st) == 0)
                peak = std::max<uintmax_t>(peak, static_cast<uintmax_t>(st.st_blocks) * 512);
            std::this_thread::yield();
        }
    });
    for (auto _ : state) {
        if (how == 3) {
            state.PauseTiming();
            std::filesystem::resize_file(path, (size + 4095) / 4096 * 4096 + size);
            state.ResumeTiming();
        }
        saving = true;
        if (!SaveProject(path.string(), nullptr, since)) state.SkipWithError("save failed");
        saving = false;
    }
    stop = true;
    watch.join();
    state.counters["MB"] = static_cast<double>(size) / 1e6;
    const bool inPlace = how == 1 || how == 3;
    state.counters["peakMB"] = static_cast<double>(inPlace ? peak.load() : 2 * size) / 1e6;
    std::filesystem::remove(link);
    std::filesystem::remove(path);
    FreeModel();
}
BENCHMARK(BM_LargeSave)
    ->Args({0, 30})
    ->Args({1, 30})
    ->Args({2, 30})
    ->Args({3, 30})
    ->Unit(benchmark::kMillisecond);

void BM_LargeLoad(benchmark::State& state) {
    if (!BuildLarge(state)) return;
    AnalysisCommandFromScratch();
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_bench_large_load.vak").string();
    if (!SaveProject(path)) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!LoadProject(path)) state.SkipWithError("load failed");
    state.counters["results"] = modelState[6];
    std::remove(path.c_str());
    FreeModel();
}
BENCHMARK(BM_LargeLoad)->Unit(benchmark::kMillisecond);

// The whole report of the analysed large building, every chapter and every level, written as an
// RTF file, as the composer's "RTF" writes it.
void BM_LargeRtfReport(benchmark::State& state) {
    if (!BuildLarge(state)) return;
    AnalysisCommandFromScratch();
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_bench_large_report.rtf").string();
    cRelazione report;
    std::memset(&report.sections, 1, sizeof report.sections);
    reportLevels.fill(1);
    for (auto _ : state)
        if (!report.WriteRtfFile(path, {600, 600, 4961, 7016}, [&] { report.WriteReport(); }))
            state.SkipWithError("report not written");
    std::error_code error;
    state.counters["MB"] = static_cast<double>(std::filesystem::file_size(path, error)) / 1e6;
    state.SetLabel(VAK_BUILD_TYPE);
    std::filesystem::remove(path);
    FreeModel();
}
BENCHMARK(BM_LargeRtfReport)->Unit(benchmark::kMillisecond)->UseRealTime();

// Argument: n of the grid building (8: 1 344 panels).
void BM_GridEdit(benchmark::State& state) {
    if (!gridbuilding::BuildBuilding(12, static_cast<int>(state.range(0)))) {
        state.SkipWithError("building not made");
        return;
    }
    InvalidateModel(cdTopology);
    MoveNodeBackAndForth(state, 2);
    FreeModel();
}
BENCHMARK(BM_GridEdit)->Arg(8)->Unit(benchmark::kMillisecond);

// A panel inserted across the first cell of level 1 and taken away again. Arguments: n of the
// grid building (20: 9 120 panels); 0 for the model operation alone, as within a batch of edits
// (the copy of floors, the plan editor's repeated inserts), 1 with what it starts: the hub
// checks the whole model and generates the analysis model again.
void BM_GridInsertPan(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!gridbuilding::BuildBuilding(12, n)) {
        state.SkipWithError("building not made");
        return;
    }
    InvalidateModel(cdTopology);
    PanRec rec = panTables[1][0];
    rec.openingCount = 0;
    changeNotificationHeld = state.range(1) == 0;
    for (auto _ : state) {
        const int k = panTables[1].count() + 1;
        if (InsertPan(k, 1, 1, n + 2, rec) == PanInsert::Refused)
            state.SkipWithError("panel refused");
        state.PauseTiming();
        DeletePan(k, 1, nullptr);
        state.ResumeTiming();
    }
    changeNotificationHeld = false;
    state.counters["panels"] = Panels();
    FreeModel();
}
BENCHMARK(BM_GridInsertPan)->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond);

// A wall of level 1 put between other nodes and back, as Dati > Pannelli does with the nodes
// typed into its row. Arguments: n of the grid building (20: 9 120 panels); 0 for the panel
// taken out and put back bare, as the table did, 1 for the edit that keeps its ties and the
// records of the building to answer the question with; 0 for the model operation alone, 1 with
// what it starts (the hub checks the model and generates it again at each change it is told).
// The page faults are counted an edit.
void BM_GridPanNods(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!gridbuilding::BuildBuilding(12, n)) {
        state.SkipWithError("building not made");
        return;
    }
    InvalidateModel(cdTopology);
    changeNotificationHeld = state.range(2) == 0;
    const bool asked = state.range(1) == 1;
    bool there = false;
    rusage before{}, after{};
    getrusage(RUSAGE_SELF, &before);
    for (auto _ : state) {
        there = !there;
        const int b = there ? n + 2 : 2;
        if (asked) {
            if (SetPanNods(1, 1, 1, b) != PanNods::Moved) state.SkipWithError("panel not moved");
        } else {
            PanRec rec{};
            DeletePan(1, 1, &rec);
            if (InsertPan(1, 1, 1, b, rec) == PanInsert::Refused)
                state.SkipWithError("panel refused");
        }
    }
    getrusage(RUSAGE_SELF, &after);
    changeNotificationHeld = false;
    state.counters["panels"] = Panels();
    const auto faults = static_cast<double>(after.ru_minflt - before.ru_minflt);
    state.counters["faults"] = benchmark::Counter(faults, benchmark::Counter::kAvgIterations);
    FreeModel();
}
BENCHMARK(BM_GridPanNods)
    ->Args({20, 0, 0})
    ->Args({20, 1, 0})
    ->Args({20, 0, 1})
    ->Args({20, 1, 1})
    ->Unit(benchmark::kMillisecond);

// A node of its own 6 cm from the first grid node, with a wall of level 1 across the first cell,
// dropped onto that node as the plan editor does; the wall is taken away and the node made again
// outside the time measured. Arguments: n of the grid building (20: 9 120 panels); 0 for the
// model operation alone, 1 with what it starts (the hub checks the model and generates it
// again). The page faults are counted a merge.
void BM_GridMergeNod(benchmark::State& state) {
    const int n = static_cast<int>(state.range(0));
    if (!gridbuilding::BuildBuilding(12, n)) {
        state.SkipWithError("building not made");
        return;
    }
    InvalidateModel(cdTopology);
    const bool notified = state.range(1) == 1;
    PanRec rec = panTables[1][0];
    rec.openingCount = 0;
    long faults = 0;
    for (auto _ : state) {
        state.PauseTiming();
        changeNotificationHeld = true;
        NodRec stray{};
        stray.x = stray.y = 60;
        const int s = nodTable.count() + 1;
        if (!InsertNod(s, &stray) ||
            InsertPan(panTables[1].count() + 1, 1, s, n + 2, rec) == PanInsert::Refused)
            state.SkipWithError("wall not made");
        changeNotificationHeld = !notified;
        rusage before{}, after{};
        getrusage(RUSAGE_SELF, &before);
        state.ResumeTiming();
        if (MergeNod(s, 0, 0) != NodMerge::Merged) state.SkipWithError("node not merged");
        state.PauseTiming();
        getrusage(RUSAGE_SELF, &after);
        faults += after.ru_minflt - before.ru_minflt;
        changeNotificationHeld = true;
        DeletePan(panTables[1].count(), 1, nullptr);
        changeNotificationHeld = false;
        state.ResumeTiming();
    }
    state.counters["panels"] = Panels();
    state.counters["faults"] =
        benchmark::Counter(static_cast<double>(faults), benchmark::Counter::kAvgIterations);
    FreeModel();
}
BENCHMARK(BM_GridMergeNod)->Args({20, 0})->Args({20, 1})->Unit(benchmark::kMillisecond);

} // namespace

// The benchmarks, or one first analysis as the child of BM_LargeFirstAnalysis.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--first-analysis") == 0)
        return FirstAnalysisChild(argv[2], std::strcmp(argv[3], "1") == 0);
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
