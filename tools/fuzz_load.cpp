// libFuzzer target over the project loader: any input either is refused with the open model
// left as it was, or loads a model on which the check, the analysis, the drawings and the report
// run and which then saves and loads again, results and all. Built by the VAK_FUZZ option with
// clang (make fuzz). With VAK_FUZZ_SEED_DIR set, start-up writes seed files there.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <span>
#include <string>
#include <vector>

#include <unistd.h>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "shell/Uprogram.h"
#include "tests/support/ProjectWorkout.h"

namespace {

std::vector<uint8_t> Image() {
    std::vector<uint8_t> out;
    if (!BuildProjectImage(out)) std::abort();
    return out;
}

// A small building: a room on two levels with foundation strips, walls with an opening, a
// floor and an overturning section.
void BuildSeedModel() {
    FreeModel();
    NewModel();
    const int32_t xy[4][2] = {{0, 0}, {5000, 0}, {5000, 4000}, {0, 4000}};
    for (const auto& p : xy) {
        ++modelCounts.nodCount;
        nodTable.Grow();
        nodTable[nodTable.count() - 1].x = p[0];
        nodTable[nodTable.count() - 1].y = p[1];
    }
    const int16_t ends[4][2] = {{0, 1}, {1, 2}, {3, 2}, {0, 3}};
    for (const auto& e : ends) {
        int al = FindOrAddAlign(static_cast<int16_t>(e[0] + 1), static_cast<int16_t>(e[1] + 1));
        for (size_t l = 0; l < 2; ++l) {
            ++modelCounts.panCounts[l];
            panTables[l].Grow();
            const int16_t k = static_cast<int16_t>(panTables[l].count() - 1);
            PanRec& p = panTables[l][k];
            p = panTemplate;
            p.kind = l == 0 ? pkFoundation : pkWall;
            p.align = static_cast<int16_t>(al);
            p.type = 0;
            p.openingCount = l == 1 ? 1 : 0;
            p.aprs[0].centre = 1500;
            for (int16_t n : e) {
                NodRec& r = nodTable[n];
                r.pans[l][static_cast<size_t>(r.panCount[l]++)] = k;
            }
        }
    }
    const int16_t room[] = {0, 1, 2, 3};
    InsertSol(1, 1, solTemplate, room, 4);
    ++modelCounts.ribCount;
    ribTable.Grow();
}

// The room with a wall model: one wall over the first panel of each level, with a stretch and
// a macro-panel.
void BuildSeedWalls() {
    BuildSeedModel();
    if (!RebuildWalls()) std::abort();
    ModelCounts& c = modelCounts;
    c.parListCount = c.parListCapacity = c.parCount = c.parCapacity = 1;
    parList.resize(1);
    parList[0].count = 1;
    parList[0].lines = {static_cast<int16_t>(FindParLine(0, 1))};
    parList[0].lengths = {5000};
    parList[0].nodes = {0, 1};
    parList[0].abscissas = {0, 5000};
    for (size_t l = 0; l < 2; ++l) {
        ParRec r{};
        r.entryCount = r.entryCapacity = r.trtCount = r.trtCapacity = 1;
        r.mcpCount = r.mcpCapacity = 1;
        r.entries = {ParEntry{0, 1, 2500}};
        r.nodes = {ParNode{0, 0, 0}, ParNode{1, 0, 5000}};
        r.trts.resize(1);
        r.trts[0].length = 5000;
        r.mcps = {0};
        parTables[l] = {r};
        panTrtTables[l].assign(static_cast<size_t>(c.panCounts[l]), PanTrtRec{});
        panTrtTables[l][0].count = 1;
        panTrtTables[l][0].trts = {0};
        McpRec m{};
        m.panCount = m.trtCount = 1;
        m.pans = {0};
        m.nodes = {0, 1};
        m.trts = {0};
        mcpTables[l] = {m};
        c.mcpCounts[l] = c.mcpCapacities[l] = 1;
    }
    modelState[3] = 1;
    SnapshotWallCounts();
}

// The walls with an analysis model and the results of a D.M. 1996 analysis over four angles.
void BuildSeedAnalysis() {
    BuildSeedWalls();
    projectSettings.normativeCode = 1;
    projectSettings.incidenceAngleCount = 4;
    for (size_t l = 0; l < 2; ++l)
        parTables[l][0].trts[0].kind = tkPier;
    if (!AllocParModelTable()) std::abort();
    for (int l = 0; l < modelCounts.livCount; ++l) {
        for (int w = 0; w < modelCounts.parCount; ++w) {
            ParModelRec& rec = parModelTable[static_cast<size_t>(l)][static_cast<size_t>(w)];
            rec.firstSegment = FirstSegmentNumber(l, w);
            if (!AllocParSegments(rec, l, w)) std::abort();
            BuildSegments(rec, l, w);
        }
    }
    modelState[5] = 1;
    analisi = new cAnalisi;
    risAnalisi = new cRisAnalisi;
    analisi->modeCount = 2;
    for (auto& blocks : risAnalisi->blocks)
        for (PushoverBlock& b : blocks)
            b.pointCount = 3;
    modelState[6] = 1;
}

void WriteSeeds(const std::string& dir) {
    std::filesystem::create_directories(dir);
    auto write = [&](const char* name) {
        const std::vector<uint8_t> img = Image();
        std::ofstream out(std::filesystem::path(dir) / name, std::ios::binary);
        out.write(reinterpret_cast<const char*>(img.data()),
                  static_cast<std::streamsize>(img.size()));
    };
    FreeModel();
    NewModel();
    write("default.vak");
    BuildSeedModel();
    write("room.vak");
    BuildSeedWalls();
    write("walls.vak");
    BuildSeedAnalysis();
    write("analysed.vak");
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    // The hazard grid of a site given by coordinates is read from the program's folder.
    const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
    programFolder = std::string(folder ? folder : VAK_PROGRAM_FOLDER) + "/";
    NewModel();
    if (const char* dir = std::getenv("VAK_FUZZ_SEED_DIR")) WriteSeeds(dir);
    FreeModel();
    NewModel();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static const std::vector<uint8_t> open = Image();
    static const std::string report =
        (std::filesystem::temp_directory_path() / ("vak_fuzz_" + std::to_string(::getpid()) + ".rtf"))
            .string();
    workout::Findings found;
    // A sealed seed changed by the fuzzer would be refused by its seal alone: sealed again, its
    // changes reach the readers behind it.
    std::vector<uint8_t> input(data, data + size);
    if (size >= kProjectHeaderSize && std::memcmp(data + kProjectSealAt, "VAKCRC32", 8) == 0)
        SealProjectImage(input);
    if (!workout::Run(input, report, found)) {
        if (Image() != open) std::abort(); // a refused file changed the open model
        return 0;
    }
    // A model that loaded and was analysed saves, and reads back, whole.
    if (!found.lines.empty()) std::abort();
    if (!LoadProjectImage(open)) std::abort();
    return 0;
}
