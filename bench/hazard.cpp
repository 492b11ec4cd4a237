// The site hazard is read from the whole grid file at every call: one LoadHazardTable for a
// site given by its coordinates; the grid search alone, for sites all over the grid; and a
// return period committed in the site window, which reads the grid for the new period and for
// the former one (to tell a typed value it replaces).
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <random>
#include <utility>
#include <vector>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"

namespace {

void UseBuiltProgramFolder() {
    const char* env = std::getenv("VAK_PROGRAM_FOLDER");
    programFolder = std::string(env ? env : VAK_PROGRAM_FOLDER) + "/";
}

// A new project's site given by coordinates, L'Aquila, with its hazard; false without the grid.
bool SiteAtLAquila(benchmark::State& state) {
    UseBuiltProgramFolder();
    projectSettings = projectSettingsDefaults;
    SeismicSite& site = projectSettings.seismicSite;
    site.coordinateMode = 1;
    site.zoneChoice = 5;
    site.siteLongitude = 13400;
    site.siteLatitude = 42350;
    if (LoadHazardTable()) return true;
    state.SkipWithError("hazard grid file not found");
    return false;
}

void BM_LoadHazardTableByCoordinates(benchmark::State& state) {
    if (!SiteAtLAquila(state)) return;
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadHazardTable());
}
BENCHMARK(BM_LoadHazardTableByCoordinates)->Unit(benchmark::kMillisecond);

// The four points of a thousand sites spread over the grid's extent, one search each.
void BM_FindHazardGridPoints(benchmark::State& state) {
    UseBuiltProgramFolder();
    std::vector<HazardRec> grid;
    if (!ReadHazardGrid(grid)) {
        state.SkipWithError("hazard grid file not found");
        return;
    }
    std::mt19937 random(2008);
    std::uniform_int_distribution<int32_t> lon(6600, 18500), lat(36700, 47000);
    std::vector<std::pair<int32_t, int32_t>> sites;
    for (int i = 0; i < 1000; ++i)
        sites.emplace_back(lon(random), lat(random));
    HazardIndices idx{};
    for (auto _ : state)
        for (auto [x, y] : sites)
            benchmark::DoNotOptimize(FindHazardGridPoints(grid, x, y, idx));
    state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(sites.size()));
}
BENCHMARK(BM_FindHazardGridPoints)->Unit(benchmark::kMillisecond);

void BM_ReturnPeriodCommit(benchmark::State& state) {
    if (!SiteAtLAquila(state)) return;
    bool odd = false;
    for (auto _ : state) {
        odd = !odd;
        benchmark::DoNotOptimize(CommitSiteEdit(SiteEdit::Prv, 2, odd ? "500" : "475"));
    }
}
BENCHMARK(BM_ReturnPeriodCommit)->Unit(benchmark::kMillisecond);

} // namespace
