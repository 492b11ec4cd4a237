// Edits that reshape walls on the example house's plan in a row of copies over 12 levels (100
// copies: 12 000 panels), each typed as the tables take it and answered Yes: a storey height in
// Dati > Livelli, a floor raise in Dati > Rialzi, a node's X in Dati > Nodi, a wall's thickness
// in Dati > Pannelli, each to a new value and back, removing no opening. Each edit reports to the hub, which checks the model and
// generates the analysis model again. Measured in the process that made the building, after many
// edits, and in a fresh process that opens the saved project and makes four edits, as a user
// does: the time, the process CPU and the page faults per edit, to be compared side by side with
// another build's (`make bench` builds this as the program is built).
#include <benchmark/benchmark.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "bench/FreshProcess.h"
#include "bench/ProcessUsage.h"
#include "grids/Udtliv.h"
#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Udtsol.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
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

// Answers every question Yes, counting them.
class YesHost : public Host {
public:
    bool AskYesNo(const std::string&, const std::string&) override {
        ++asked;
        return true;
    }
    void ShowMessage(const std::string&, const std::string&, Icon) override {}
    void ShowMeter(const std::string&) override {}
    void StepMeter(int) override {}
    void RefreshPanelProperties() override {}
    int asked = 0;
};

// The wall time besides what bench::UsageNow reads.
struct Usage {
    double ms = 0, cpuMs = 0;
    long faults = 0;
};

Usage UsageNow() {
    const bench::Usage u = bench::UsageNow();
    const double ms = std::chrono::duration<double, std::milli>(
                          std::chrono::steady_clock::now().time_since_epoch())
                          .count();
    return {ms, u.cpuMs, u.faults};
}

int Openings() {
    int n = 0;
    for (int l = 0; l < modelCounts.livCount; ++l)
        for (const PanRec& p : panTables[static_cast<size_t>(l)])
            n += p.openingCount;
    return n;
}

int Panels() {
    int n = 0;
    for (int l = 0; l < modelCounts.livCount; ++l)
        n += modelCounts.panCounts[static_cast<size_t>(l)];
    return n;
}

enum Edit { kHeight, kRaise, kNode, kThick };

// The tables the edits are typed into, and the value each edit goes back to.
class Editor {
public:
    explicit Editor(Edit edit) : m_edit(edit), m_x(nodTable[1].x / 1000.0) {
        if (edit == kRaise) {
            // Floor 1 of level 2 gets its first three nodes as references, as set up before.
            SelectCurrent(ikLiv, 2);
            SelectCurrent(ikSol, 1);
            for (int row = 0; row < 3; ++row)
                m_raises.SetCellValue(1, row, true);
        }
    }
    // Level 5 to 3,10 m, node 1 of floor 1 of level 2 raised 10 cm, node 2 10 mm east, the
    // first wall of level 2 (40 cm) 1 cm thicker; or back.
    void Type() {
        m_there = !m_there;
        switch (m_edit) {
        case kHeight:
            SelectCurrent(ikLiv, 5);
            m_levels.SetCellValue(2, 5, m_there ? 3.1 : 3.0);
            break;
        case kRaise:
            m_raises.SetCellValue(2, 0, m_there ? 10.0 : 0.0);
            break;
        case kNode:
            m_nodes.SetCellValue(1, 1, m_there ? m_x + 0.01 : m_x);
            break;
        case kThick:
            SelectCurrent(ikLiv, 2);
            m_pans.SetCellValue(3, 0, m_there ? 41.0 : 40.0);
            break;
        }
    }

private:
    Edit m_edit;
    double m_x;
    bool m_there = false;
    LivGridRules m_levels;
    QuoSolGridRules m_raises;
    NodGridRules m_nodes;
    PanGridRules m_pans;
};

constexpr int kFreshEdits = 4;

// The child of BM_ReshapeEdit's fresh runs: the project at path opened and checked as the user
// finds it, then kFreshEdits edits; prints their time, CPU and faults, and the questions asked
// and openings lost.
int FreshChild(const char* path, Edit edit) {
    programFolder = std::string(VAK_PROGRAM_FOLDER) + "/";
    if (!LoadProject(path)) return 1;
    NoCommandWindows windows;
    ModelCheckCommand(windows);
    YesHost yes;
    SetHost(&yes);
    Editor editor(edit);
    const int openings = Openings();
    const Usage before = UsageNow();
    for (int i = 0; i < kFreshEdits; ++i)
        editor.Type();
    const Usage after = UsageNow();
    std::printf("%.3f %.3f %ld %d %d %d\n", after.ms - before.ms, after.cpuMs - before.cpuMs,
                after.faults - before.faults, yes.asked, openings - Openings(), modelState[5]);
    SetHost(nullptr);
    FreeModel();
    return 0;
}

// Arguments: the edit (0 a storey height, 1 a floor raise, 2 a node's X, 3 a wall's thickness),
// the copies of the house in the row, and 1 for the edits of a fresh process, 0 for those of
// this one.
void BM_ReshapeEdit(benchmark::State& state) {
    programFolder = std::string(VAK_PROGRAM_FOLDER) + "/";
    const std::string example = (SourceFolder() / "examples" / "casa-tre-piani.vak").string();
    if (!BuildExampleRow(example, static_cast<int>(state.range(1)), 12)) {
        state.SkipWithError("large building not made");
        return;
    }
    const auto edit = static_cast<Edit>(state.range(0));
    const int panels = Panels();
    Usage sum;
    int edits = 0, asked = 0, lost = 0, generated = 0;
    if (state.range(2) == 0) {
        YesHost yes;
        Host* previous = SetHost(&yes);
        InvalidateModel(cdTopology);
        Editor editor(edit);
        const int openings = Openings();
        const Usage before = UsageNow();
        for (auto _ : state) {
            editor.Type();
            ++edits;
        }
        const Usage after = UsageNow();
        sum = {after.ms - before.ms, after.cpuMs - before.cpuMs, after.faults - before.faults};
        asked = yes.asked;
        lost = openings - Openings();
        generated = modelState[5];
        SetHost(previous);
        FreeModel();
    } else {
        const std::string path = bench::SaveCheckedAndFree("vak_bench_reshape");
        if (path.empty()) {
            state.SkipWithError("large building not saved");
            return;
        }
        for (auto _ : state) {
            std::string out;
            Usage m;
            int a = 0, l = 0, g = 0;
            if (!bench::RunThisProgramAgain({"--reshape-edit", path, std::to_string(edit)}, out) ||
                std::sscanf(out.c_str(), "%lf %lf %ld %d %d %d", &m.ms, &m.cpuMs, &m.faults, &a, &l,
                            &g) != 6) {
                state.SkipWithError("the fresh process did not edit");
                break;
            }
            state.SetIterationTime(m.ms / 1000 / kFreshEdits);
            sum.ms += m.ms;
            sum.cpuMs += m.cpuMs;
            sum.faults += m.faults;
            edits += kFreshEdits;
            asked += a;
            lost += l;
            generated = g;
        }
        std::remove(path.c_str());
    }
    state.counters["CPU ms/edit"] = edits > 0 ? sum.cpuMs / edits : 0;
    state.counters["faults/edit"] = edits > 0 ? static_cast<double>(sum.faults) / edits : 0;
    state.counters["panels"] = panels;
    state.counters["asked"] = asked;
    state.counters["openings lost"] = lost;
    state.counters["generated"] = generated;
    state.SetLabel(VAK_BUILD_TYPE);
}
BENCHMARK(BM_ReshapeEdit)
    ->ArgNames({"edit", "copies", "fresh"})
    ->ArgsProduct({{kHeight, kRaise, kNode, kThick}, {100}, {0}})
    ->Unit(benchmark::kMillisecond)
    ->MinTime(3.0);
BENCHMARK(BM_ReshapeEdit)
    ->ArgNames({"edit", "copies", "fresh"})
    ->ArgsProduct({{kHeight, kRaise, kNode, kThick}, {100}, {1}})
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime()
    ->Iterations(5);

} // namespace

// The benchmarks, or the edits of a fresh process as the child of BM_ReshapeEdit.
int main(int argc, char** argv) {
    if (argc == 4 && std::strcmp(argv[1], "--reshape-edit") == 0)
        return FreshChild(argv[2], static_cast<Edit>(std::atoi(argv[3])));
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv)) return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
