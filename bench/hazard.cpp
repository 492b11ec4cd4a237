// The site hazard is read from the whole grid file at every call: one LoadHazardTable for a
// site given by its coordinates.
#include <benchmark/benchmark.h>

#include <cstdlib>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "shell/Uprogram.h"

namespace {

void BM_LoadHazardTableByCoordinates(benchmark::State& state) {
    const char* env = std::getenv("VAK_PROGRAM_FOLDER");
    programFolder = std::string(env ? env : VAK_PROGRAM_FOLDER) + "/";
    projectSettings = projectSettingsDefaults;
    SeismicSite& site = projectSettings.seismicSite;
    site.coordinateMode = 1;
    site.zoneChoice = 5;
    site.siteLongitude = 13400; // L'Aquila
    site.siteLatitude = 42350;
    if (!LoadHazardTable()) {
        state.SkipWithError("hazard grid file not found");
        return;
    }
    for (auto _ : state)
        benchmark::DoNotOptimize(LoadHazardTable());
}
BENCHMARK(BM_LoadHazardTableByCoordinates)->Unit(benchmark::kMillisecond);

} // namespace
