// The 3D view on a real X server (tools/xvfb-wm.sh, Mesa's software renderer), in a fresh
// process for each run as a user starts the program: the start-up with the example open, the
// program at rest, the time the view takes to show its first picture, and what the process holds
// beyond its rest while the view is open and once it is closed again: all of it ("closed +MB"),
// the memory of its own ("closed +anon MB") and the pages of files it maps ("closed +file MB"),
// and its threads ("closed +threads"). The goal is at most 25 MB of its own and 4 threads: the
// driver's threads and memory go with the view. What stays mapped is the code of the libraries
// the driver loaded and that cannot be unloaded (LLVM's), clean pages of the system's file
// cache that the system takes back when it needs them. A run past the goal is reported as an
// error. The row of copies is checked before the rest is taken, as the example arrives from its
// file: the wall model the check builds stays with the model for the analysis whether or not a
// view opens, and is given on its own ("check +anon MB"). Argument: the copies of the house in
// the row (1 for the example itself).
#include <benchmark/benchmark.h>

// Before Qt, whose keywords would otherwise rename its fields.
#include "analysis/Unana.h"
#include "analysis/Uncheck.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QTemporaryDir>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include <unistd.h>

#include "bench/FreshProcess.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgl.h"
#include "shell/FormMain.h"
#include "shell/Unflux.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"
#include "view3d/F3dmdl.h"

namespace {

constexpr double kGoalMb = 25;
constexpr long kGoalThreads = 4;

std::filesystem::path SourceFolder() {
    // The compiler names this file relative to the build folder, or absolutely.
    const std::filesystem::path source =
        std::filesystem::path(VAK_PROGRAM_FOLDER).parent_path() / __FILE__;
    return source.parent_path().parent_path();
}

long StatusValue(const char* field) {
    std::FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    const size_t n = std::strlen(field);
    long value = -1;
    char line[256];
    while (std::fgets(line, sizeof line, f))
        if (std::strncmp(line, field, n) == 0) value = std::atol(line + n);
    std::fclose(f);
    return value;
}

struct Figures {
    double startMs = 0, openMs = 0;
    long idleKb = 0, idleThreads = 0; // at rest, before the view opened
    long openKb = 0, openThreads = 0; // the view open, beyond the rest
    long closedKb = 0, closedThreads = 0; // the view closed again, beyond the rest
    long closedAnonKb = 0, closedFileKb = 0;
    long idleAnonKb = 0, idleFileKb = 0;
    long checkAnonKb = 0; // the row's model check, before the rest
};

// Runs the event loop until cond holds or a minute passes.
template <class Cond> bool SettleUntil(Cond cond) {
    QElapsedTimer waited;
    waited.start();
    while (!cond() && waited.elapsed() < 60000) Settle(5);
    return cond();
}

// The child: the program started on the example, or on a row of its copies built after the
// start; prints a Figures.
int ViewChild(int copies) {
    QElapsedTimer clock;
    clock.start();
    TestApp();
    if (QGuiApplication::platformName() != QLatin1String("xcb")) return 2;
    QTemporaryDir dir;
    // A box would wait for a user: it is answered, and the run is then no measure.
    ScriptedDialogs dialogs;
    StartupOptions options;
    options.programPath = dir.path().toStdString() + "/vak";
    options.showSplash = false;
    const std::string example = (SourceFolder() / "examples" / "casa-tre-piani.vak").string();
    if (copies <= 1) options.projectPath = example;
    if (!StartProgram(options) || !WaitForStartup()) return 3;
    Figures f;
    f.startMs = static_cast<double>(clock.elapsed());
    if (copies > 1) {
        if (!BuildExampleRow(example, copies, 12)) return 4;
        // Checked as the view would check it, before the rest.
        const long unchecked = StatusValue("RssAnon:");
        modelState[4] = CheckModel() ? 1 : 0;
        modelState[0] = 0;
        if (!modelState[4]) return 9;
        f.checkAnonKb = StatusValue("RssAnon:") - unchecked;
    }
    // At rest, as the user finds it before asking for the view.
    Settle(1500);
    f.idleKb = StatusValue("VmRSS:");
    f.idleAnonKb = StatusValue("RssAnon:");
    f.idleFileKb = StatusValue("RssFile:");
    f.idleThreads = StatusValue("Threads:");

    clock.restart();
    ShowView3dWindow();
    auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
    if (!view) return 5;
    if (!SettleUntil([] { return model3d && !UiBusy(); })) return 6;
    // The first picture on the screen.
    view->OpenGLCanvas->repaint();
    f.openMs = static_cast<double>(clock.elapsed());
    Settle(1000);
    f.openKb = StatusValue("VmRSS:") - f.idleKb;
    f.openThreads = StatusValue("Threads:") - f.idleThreads;

    if (!dialogs.boxes.empty()) return 8;
    CloseForm(d3Mdl);
    if (!SettleUntil([] { return d3Mdl == nullptr; })) return 7;
    Settle(1000);
    f.closedKb = StatusValue("VmRSS:") - f.idleKb;
    f.closedThreads = StatusValue("Threads:") - f.idleThreads;
    f.closedAnonKb = StatusValue("RssAnon:") - f.idleAnonKb;
    f.closedFileKb = StatusValue("RssFile:") - f.idleFileKb;
    std::printf("%.1f %.1f %ld %ld %ld %ld %ld %ld %ld %ld %ld\n", f.startMs, f.openMs, f.idleKb,
                f.idleThreads, f.openKb, f.openThreads, f.closedKb, f.closedThreads,
                f.closedAnonKb, f.closedFileKb, f.checkAnonKb);
    std::fflush(stdout);
    delete frmMain;
    Settle(0);
    return 0;
}

bool RunChild(int copies, Figures& f) {
    std::string out;
    return bench::RunThisProgramAgain({"--view3d", std::to_string(copies)}, out) &&
           std::sscanf(out.c_str(), "%lf %lf %ld %ld %ld %ld %ld %ld %ld %ld %ld", &f.startMs,
                       &f.openMs, &f.idleKb, &f.idleThreads, &f.openKb, &f.openThreads,
                       &f.closedKb, &f.closedThreads, &f.closedAnonKb, &f.closedFileKb,
                       &f.checkAnonKb) == 11;
}

void BM_View3dOpenAndClose(benchmark::State& state) {
    if (!std::getenv("DISPLAY")) {
        state.SkipWithError("no X server: run it under tools/xvfb-wm.sh (make bench does)");
        return;
    }
    Figures sum, worst;
    for (auto _ : state) {
        Figures f;
        if (!RunChild(static_cast<int>(state.range(0)), f)) {
            state.SkipWithError("the program did not open and close the 3D view");
            return;
        }
        state.SetIterationTime(f.openMs / 1000);
        sum.startMs += f.startMs;
        sum.openMs += f.openMs;
        sum.idleKb += f.idleKb;
        sum.idleThreads += f.idleThreads;
        sum.openKb += f.openKb;
        sum.openThreads += f.openThreads;
        sum.checkAnonKb += f.checkAnonKb;
        worst.closedKb = std::max(worst.closedKb, f.closedKb);
        worst.closedThreads = std::max(worst.closedThreads, f.closedThreads);
        worst.closedAnonKb = std::max(worst.closedAnonKb, f.closedAnonKb);
        worst.closedFileKb = std::max(worst.closedFileKb, f.closedFileKb);
    }
    const auto avg = benchmark::Counter::kAvgIterations;
    state.counters["start ms"] = benchmark::Counter(sum.startMs, avg);
    state.counters["idle MB"] = benchmark::Counter(static_cast<double>(sum.idleKb) / 1024, avg);
    state.counters["idle threads"] = benchmark::Counter(static_cast<double>(sum.idleThreads), avg);
    state.counters["open +MB"] = benchmark::Counter(static_cast<double>(sum.openKb) / 1024, avg);
    state.counters["open +threads"] =
        benchmark::Counter(static_cast<double>(sum.openThreads), avg);
    state.counters["check +anon MB"] =
        benchmark::Counter(static_cast<double>(sum.checkAnonKb) / 1024, avg);
    state.counters["closed +MB"] = static_cast<double>(worst.closedKb) / 1024;
    state.counters["closed +anon MB"] = static_cast<double>(worst.closedAnonKb) / 1024;
    state.counters["closed +file MB"] = static_cast<double>(worst.closedFileKb) / 1024;
    state.counters["closed +threads"] = static_cast<double>(worst.closedThreads);
    state.SetLabel(VAK_BUILD_TYPE);
    if (static_cast<double>(worst.closedAnonKb) / 1024 > kGoalMb ||
        worst.closedThreads > kGoalThreads)
        state.SkipWithError("the closed 3D view keeps more than 25 MB or 4 threads");
}
BENCHMARK(BM_View3dOpenAndClose)
    ->ArgName("copies")
    ->Arg(1)
    ->Arg(30)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(3);

} // namespace

// The benchmark, or one run of the program as its child.
int main(int argc, char** argv) {
    if (argc == 3 && std::strcmp(argv[1], "--view3d") == 0) {
        setenv("QT_QPA_PLATFORM", "xcb", 1);
        return ViewChild(std::atoi(argv[2]));
    }
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
