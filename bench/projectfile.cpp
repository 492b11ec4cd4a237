// Saving and loading a project of 12 levels on an n x n grid of nodes: a wall on every grid
// edge of every level (two openings each), a floor on every cell, a tie per cell row. With
// n = 30 that is 1740 panels and 841 floors per level, a file of about 28 MB.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unverif.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"

namespace {

template <class Rec> Rec& Append(ModelTable<Rec>& t) {
    ++t.countRef();
    t.Grow();
    return t[t.count() - 1];
}

void BuildGridModel(int n) {
    FreeModel();
    NewModel();
    modelCounts.livCount = kMaxLiv;
    for (int l = 1; l < kMaxLiv; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        DefaultLiv(liv, 3.0);
        liv.elevation = 3000 * l;
    }
    auto node = [n](int i, int j) { return static_cast<int16_t>(i * n + j); };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            NodRec& r = Append(nodTable);
            r.x = 4000 * j;
            r.y = 4000 * i;
        }
    }
    auto link = [&](int16_t a, int16_t b) {
        AlignRec& al = Append(alignTable);
        al.nodA = a;
        al.nodB = b;
        al.useCount = kMaxLiv;
        return static_cast<int16_t>(alignTable.count() - 1);
    };
    std::vector<std::pair<int16_t, int16_t>> edges;
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            if (j + 1 < n) edges.emplace_back(node(i, j), node(i, j + 1));
            if (i + 1 < n) edges.emplace_back(node(i, j), node(i + 1, j));
        }
    }
    for (auto [a, b] : edges)
        link(a, b);
    for (int i = 0; i + 1 < n; ++i) {
        for (int j = 0; j + 1 < n; ++j) {
            SolPolyRec& p = Append(solPolyTable);
            p.nodes = {node(i, j), node(i, j + 1), node(i + 1, j + 1), node(i + 1, j)};
            p.count = 4;
        }
    }
    for (size_t l = 0; l < static_cast<size_t>(kMaxLiv); ++l) {
        for (size_t e = 0; e < edges.size(); ++e) {
            PanRec& p = Append(panTables[l]);
            p = panTemplate;
            p.kind = l == 0 ? pkFoundation : pkWall;
            p.align = static_cast<int16_t>(e);
            p.type = 0;
            p.corType = 0;
            if (l > 0) {
                p.openingCount = 2;
                p.aprs[0].aprType = 0;
                p.aprs[0].centre = 1000;
                p.aprs[1].aprType = 1;
                p.aprs[1].centre = 3000;
            }
            const int16_t k = static_cast<int16_t>(panTables[l].count() - 1);
            for (int16_t end : {edges[e].first, edges[e].second}) {
                NodRec& r = nodTable[end];
                r.pans[l][static_cast<size_t>(r.panCount[l]++)] = k;
            }
        }
        for (int c = 0; c < solPolyTable.count(); ++c) {
            SolRec& s = Append(solTables[l]);
            s = solTemplate;
            s.poly = static_cast<int16_t>(c);
            s.raiseNodes = {-1, -1, -1};
            s.edgePans.fill(-1);
            for (int16_t v : {solPolyTable[c].nodes[0], solPolyTable[c].nodes[1],
                              solPolyTable[c].nodes[2], solPolyTable[c].nodes[3]}) {
                NodRec& r = nodTable[v];
                r.sols[l][static_cast<size_t>(r.solCount[l]++)] = static_cast<int16_t>(c);
            }
        }
        for (int i = 0; i + 1 < n; ++i) {
            TirRec& t = Append(tirTables[l]);
            t = tirTemplate;
            t.pans = {static_cast<int16_t>(2 * i), static_cast<int16_t>(2 * i + 1)};
        }
    }
}

void BM_SaveProject(benchmark::State& state) {
    BuildGridModel(static_cast<int>(state.range(0)));
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_bench_save.vak").string();
    std::vector<uint8_t> image;
    BuildProjectImage(image);
    for (auto _ : state)
        if (!SaveProject(path)) state.SkipWithError("save failed");
    state.counters["MB"] = static_cast<double>(image.size()) / 1e6;
    std::remove(path.c_str());
    FreeModel();
}
BENCHMARK(BM_SaveProject)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LoadProject(benchmark::State& state) {
    BuildGridModel(static_cast<int>(state.range(0)));
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_bench_load.vak").string();
    if (!SaveProject(path)) state.SkipWithError("save failed");
    for (auto _ : state)
        if (!LoadProject(path)) state.SkipWithError("load failed");
    state.counters["panels"] = modelCounts.panCounts[1] * kMaxLiv;
    std::remove(path.c_str());
    FreeModel();
}
BENCHMARK(BM_LoadProject)->Arg(10)->Arg(30)->Unit(benchmark::kMillisecond);

// The two halves without the disk: the image built from the tables and read back into them.
void BM_BuildProjectImage(benchmark::State& state) {
    BuildGridModel(static_cast<int>(state.range(0)));
    std::vector<uint8_t> image;
    for (auto _ : state) {
        BuildProjectImage(image);
        benchmark::DoNotOptimize(image.data());
    }
    FreeModel();
}
BENCHMARK(BM_BuildProjectImage)->Arg(30)->Unit(benchmark::kMillisecond);

void BM_LoadProjectImage(benchmark::State& state) {
    BuildGridModel(static_cast<int>(state.range(0)));
    std::vector<uint8_t> image;
    BuildProjectImage(image);
    for (auto _ : state)
        if (!LoadProjectImage(image)) state.SkipWithError("load failed");
    FreeModel();
}
BENCHMARK(BM_LoadProjectImage)->Arg(30)->Unit(benchmark::kMillisecond);

// A large analysed project as a save meets it: the grid building of n x n nodes with its wall
// and analysis models generated, and the analysis objects of 16 pushover cases (two load
// distributions at 8 angles), with the segments linked to their element checks. The values are
// left as made: the work of a save does not depend on them.
bool BuildAnalysedGrid(int n) {
    BuildGridModel(n);
    // The grid's ties join panels that do not face each other: the check would refuse them.
    for (auto& ties : tirTables)
        ties.countRef() = 0;
    projectSettings.normativeCode = 0;
    projectSettings.incidenceAngleCount = 8;
    if (!GenerateModel()) return false;
    modelState[5] = 1;
    analisi = new cAnalisi;
    risAnalisi = new cRisAnalisi;
    BuildElementChecks();
    for (auto& blocks : risAnalisi->blocks)
        for (PushoverBlock& b : blocks)
            b.pointCount = 2;
    modelState[6] = 1;
    return true;
}

// Saving it: the image built, checked by reading it back in memory (not from the disk), written
// beside the target, synced and renamed over it. With n = 6 the file is about 14 MB, 1380
// segments on 11 storeys with 16 pushover cases; the goal is 50 ms.
void BM_SaveAnalysedProject(benchmark::State& state) {
    if (!BuildAnalysedGrid(static_cast<int>(state.range(0)))) {
        const std::string why = checkMessages && !checkMessages->empty() ? checkMessages->front() : "";
        state.SkipWithError(("the model does not generate: " + why).c_str());
        return;
    }
    const std::string path =
        (std::filesystem::temp_directory_path() / "vak_bench_analysed.vak").string();
    std::vector<uint8_t> image;
    ProjectFileNotes notes;
    BuildProjectImage(image, &notes);
    if (notes.resultsLeftOut) state.SkipWithError("the results would be left out");
    for (auto _ : state)
        if (!SaveProject(path)) state.SkipWithError("save failed");
    state.counters["MB"] = static_cast<double>(image.size()) / 1e6;
    int segments = 0;
    for (const auto& level : parModelTable)
        for (const ParModelRec& w : level)
            segments += w.segmentCount;
    state.counters["segments"] = segments;
    std::remove(path.c_str());
    FreeModel();
}
BENCHMARK(BM_SaveAnalysedProject)->Arg(6)->Unit(benchmark::kMillisecond);

// The image alone, without the read-back check and the disk.
void BM_AnalysedProjectImage(benchmark::State& state) {
    if (!BuildAnalysedGrid(static_cast<int>(state.range(0)))) {
        state.SkipWithError("the model does not generate");
        return;
    }
    std::vector<uint8_t> image;
    for (auto _ : state) {
        BuildProjectImage(image);
        benchmark::DoNotOptimize(image.data());
    }
    state.counters["MB"] = static_cast<double>(image.size()) / 1e6;
    FreeModel();
}
BENCHMARK(BM_AnalysedProjectImage)->Arg(6)->Unit(benchmark::kMillisecond);

} // namespace
