#include "analysis/Unmdl.h"

#include <algorithm>
#include <cmath>
#include <new>
#include <numbers>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"

std::array<std::vector<ParModelRec>, 12> parModelTable;
std::vector<int32_t> elementIndexList;

namespace {

int LivCount() { return std::clamp<int>(modelCounts.livCount, 0, 12); }

ParModelRec* ParModel(int level, int par) {
    if (level < 0 || level >= 12) return nullptr;
    auto& t = parModelTable[static_cast<size_t>(level)];
    if (par < 0 || static_cast<size_t>(par) >= t.size()) return nullptr;
    return &t[static_cast<size_t>(par)];
}

// Set while a generation runs: a model edit that notifies from inside it must not start another.
bool generating = false;

} // namespace

double PierEffectiveHeight(double h, double l, double hp, double hn) {
    const double h1 = std::max(h, 1.0);
    if (hp == 0.0) hp = h1;
    if (hn == 0.0) hn = h1;
    const double tan30 = 1.0 / std::numbers::sqrt3;
    double he = std::min((hp + hn) / 2.0, std::min(hp, hn) + l * tan30 / 2.0);
    he = std::max(he, 1.0);
    const double hn2 = std::min(h1, he + l * (h1 / he - 1.0) / 3.0);
    return std::max(hn2, 20.0);
}

void FreeAnalysisModel() {
    modelState[5] = 0;
    modelState[6] = 0;
    for (auto& level : parModelTable)
        std::vector<ParModelRec>().swap(level);
    std::vector<int32_t>().swap(elementIndexList);
    ribTable.Free();
    modelCounts.ribCount = 0;
    modelCounts.ribCapacity = 0;
}

bool AllocParModelTable() {
    const int walls = std::max<int>(modelCounts.parCount, 0);
    try {
        for (int l = 0; l < LivCount(); ++l)
            parModelTable[static_cast<size_t>(l)].assign(static_cast<size_t>(walls), ParModelRec{});
    } catch (const std::bad_alloc&) {
        FreeAnalysisModel();
        return false;
    }
    return true;
}

int16_t FirstSegmentNumber(int level, int par) {
    int16_t n = 1;
    for (int w = 0; w < par; ++w)
        if (const ParModelRec* r = ParModel(level, w)) n = static_cast<int16_t>(n + r->segmentCount);
    return n;
}

void AllocElementIndexList() {
    if (!elementIndexList.empty()) return;
    int most = 0;
    for (const auto& level : parModelTable) {
        int sum = 0;
        for (const ParModelRec& r : level) sum += std::max<int>(r.segmentCount, 0);
        most = std::max(most, sum);
    }
    if (most <= 0) return;
    try {
        elementIndexList.assign(static_cast<size_t>(most), 0);
    } catch (const std::bad_alloc&) {
        elementIndexList.clear();
    }
}

bool LevelModelExists(int level) {
    return level >= 0 && level < 12 && !parModelTable[static_cast<size_t>(level)].empty();
}

int FirstSegmentOfPar(int level, int par) {
    return FirstSegmentNumber(level, std::max(par, 0));
}

// The wall stretches are not built yet: no wall has a segment or a spandrel.
bool AllocParSegments(ParModelRec& rec, int, int) {
    rec.segmentCount = rec.spandrelCount = 0;
    rec.segments.clear();
    rec.spandrels.clear();
    return true;
}
void BuildSegments(ParModelRec&, int, int) {}
void SetSegmentOrigin(ParModelRec&, int, int, int, int) {}

bool GenerateModel() {
    if (generating) return false;
    generating = true;
    struct Done {
        ~Done() { generating = false; }
    } done;
    FreeAnalysisModel();
    if (nodTable.count() <= 0 || alignTable.count() <= 0) return false;
    modelState[4] = CheckModel() ? 1 : 0;
    if (!modelState[4]) return false;
    if (!AllocParModelTable()) return false;
    const int walls = std::max<int>(modelCounts.parCount, 0);
    for (int l = 0; l < LivCount(); ++l) {
        for (int w = 0; w < walls; ++w) {
            ParModelRec& rec = *ParModel(l, w);
            rec.firstSegment = FirstSegmentNumber(l, w);
            bool ok = false;
            try {
                ok = AllocParSegments(rec, l, w);
            } catch (const std::bad_alloc&) {
                ok = false;
            }
            if (!ok) {
                FreeAnalysisModel();
                return false;
            }
        }
    }
    for (int l = 0; l < LivCount(); ++l)
        for (int w = 0; w < walls; ++w) BuildSegments(*ParModel(l, w), l, w);
    AllocElementIndexList();
    currentPar = std::min<int32_t>(currentPar, modelCounts.parCount);
    const int lv = std::clamp<int>(currentLiv, 0, 11);
    currentMcp = std::min<int32_t>(currentMcp, modelCounts.mcpCounts[static_cast<size_t>(lv)]);
    currentTrt = std::min<int32_t>(currentTrt, TrtCount(lv, currentPar - 1));
    currentElemCheck = 1;
    currentMode = 0;
    return true;
}
