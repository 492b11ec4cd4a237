// The analysis chain of the analysis command up to the pushover (model generation, panel values,
// storey masses, element checks, wind distribution, pushover for 2 distributions x 8 angles)
// on buildings made with the model operations: an n x n grid of nodes 4 m apart with a 300 mm
// wall on every grid edge of every storey (one opening in every other wall), foundation strips
// under them and a floor on every cell. Arguments: levels (foundation included), n.
// 12 levels and n = 5 is the 12-level building of 40 walls per level; 4 levels and n = 3 a
// three-storey house.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unforces.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unverif.h"
#include "bench/GridBuilding.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"

namespace {

using gridbuilding::BuildBuilding;

// Until the analysis computes the storey weights, each storey weighs 700 kgf/m2 of the plan's
// bounding box with its centre in the middle, every stretch carries its share of the storeys
// above it and the segments get elastic stiffnesses of their own.
void StandInStoreyLoads() {
    const int levels = modelCounts.livCount;
    double x0 = 1e30, y0 = 1e30, x1 = -1e30, y1 = -1e30;
    for (const NodRec& nod : nodTable) {
        x0 = std::min(x0, nod.x / 10.0);
        x1 = std::max(x1, nod.x / 10.0);
        y0 = std::min(y0, nod.y / 10.0);
        y1 = std::max(y1, nod.y / 10.0);
    }
    const double a = x1 - x0, b = y1 - y0; // cm
    const double weight = 0.07 * a * b;    // kgf
    for (int l = 1; l < levels; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        liv.storeyMass = weight;
        liv.massCentre = {(x0 + x1) / 2, (y0 + y1) / 2};
        liv.rotInertia = weight * (a * a + b * b) / 12.0;
    }
    StoreyForceDistributions();
    // Piers with their shear and flexural stiffness, half the flexural one across their plane;
    // foundation strips with the soil's.
    for (int l = 0; l < levels; ++l) {
        for (ParModelRec& par : parModelTable[static_cast<size_t>(l)]) {
            for (SegmentRec& s : par.segments) {
                if (!s.isWallOrBeam) {
                    AddSoilStiffness(s);
                    continue;
                }
                const double e = SegmentElasticModulus(s), g = SegmentShearModulus(s);
                const double h = s.effHeight, len = s.length, t = s.thickness;
                if (!(h > 0) || !(len > 0) || !(t > 0)) continue;
                const double ks = g * len * t / h * 5.0 / 6.0;
                const double kf = e * t * len * len * len / (h * h * h);
                const double kfo = e * len * t * t * t / (h * h * h);
                s.k1 = 1.0 / (1.0 / ks + 1.0 / kf);
                s.k2 = 0.5 / (1.0 / ks + 1.0 / kfo);
            }
        }
    }
    for (int l = 0; l < levels; ++l) {
        for (ParRec& par : parTables[static_cast<size_t>(l)]) {
            for (int i = 0; i < par.trtCount; ++i) {
                TrtRec& t = par.trts[static_cast<size_t>(i)];
                // About 1500 kgf per metre of wall for each storey it carries.
                t.loads[0][0] = 1.5 * t.length * (levels - std::max(l, 1));
            }
        }
    }
}

// The analysis chain on the current model, 2 distributions x 8 angles.
void RunChain(benchmark::State& state) {
    projectSettings.normativeCode = 0;
    projectSettings.incidenceAngleCount = 8;
    // The storey loads of the analysis when it computes them, else the stand-in.
    bool standIn = false;
    if (GenerateModel()) {
        RecomputeAllPans();
        ComputeStoreyMasses();
        standIn = !(livTable[1].storeyMass > 0);
    }
    int segments = 0, points = 0;
    for (auto _ : state) {
        if (!GenerateModel()) {
            state.SkipWithError("model check failed");
            break;
        }
        RecomputeAllPans();
        ComputeStoreyMasses();
        if (standIn) StandInStoreyLoads();
        DeleteAnalysisObjects();
        analisi = new cAnalisi;
        risAnalisi = new cRisAnalisi;
        BuildElementChecks();
        SetupElasticStoreys();
        RunPushover();
        segments = 0;
        for (int l = 0; l < analisi->levelCount; ++l)
            segments += analisi->segmentCounts[static_cast<size_t>(l)];
        points = 0;
        for (const auto& angles : risAnalisi->blocks)
            for (const PushoverBlock& b : angles)
                points += b.pointCount;
    }
    state.counters["segments"] = segments;
    state.counters["curve points"] = points;
    state.counters["walls/level"] = modelCounts.panCounts[1];
    state.counters["stand-in loads"] = standIn;
    DeleteAnalysisObjects();
    FreeModel();
}

void BM_AnalysisChain(benchmark::State& state) {
    if (!BuildBuilding(static_cast<int>(state.range(0)), static_cast<int>(state.range(1)))) {
        state.SkipWithError("building not made");
        return;
    }
    RunChain(state);
}
BENCHMARK(BM_AnalysisChain)->Args({12, 5})->Args({4, 3})->Unit(benchmark::kMillisecond);

// The three-storey example project of the repository.
void BM_AnalysisChainExample(benchmark::State& state) {
    // The compiler names this file relative to the build folder, or absolutely.
    const std::filesystem::path source =
        std::filesystem::path(VAK_PROGRAM_FOLDER).parent_path() / __FILE__;
    const auto path = source.parent_path().parent_path() / "examples" / "casa-tre-piani.vak";
    FreeModel();
    NewModel();
    if (!LoadProject(path.string())) {
        state.SkipWithError("examples/casa-tre-piani.vak not read");
        return;
    }
    RunChain(state);
}
BENCHMARK(BM_AnalysisChainExample)->Unit(benchmark::kMillisecond);

} // namespace
