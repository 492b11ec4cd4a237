#include "analysis/Unana.h"

#include <algorithm>

#include "model/Ueedf.h"

cAnalisi* analisi = nullptr;
cRisAnalisi* risAnalisi = nullptr;

cAnalisi::cAnalisi()
    : cAnalisi(projectSettings,
               std::span<const LivRec>(livTable).first(
                   static_cast<size_t>(std::clamp<int>(modelCounts.livCount, 0, kMaxLiv))),
               parModelTable) {}

cAnalisi::cAnalisi(const ProjectSettings& settings, std::span<const LivRec> levels,
                   const std::array<std::vector<ParModelRec>, 12>& walls) {
    distributionCount = settings.normativeCode == 0 ? 2 : 1;
    angleCount = static_cast<int16_t>(std::max<int>(settings.incidenceAngleCount, 0));
    levelCount = static_cast<int16_t>(std::min<size_t>(levels.size(), kMaxLiv));
    storeys.resize(static_cast<size_t>(levelCount));
    modes.resize(kMaxModes);
    elementChecks.resize(static_cast<size_t>(levelCount));
    double w = 0, wx = 0, wy = 0;
    for (int l = 0; l < levelCount; ++l) {
        int segs = 0, spans = 0;
        for (const ParModelRec& par : walls[static_cast<size_t>(l)]) {
            segs += static_cast<int>(par.segments.size());
            spans += static_cast<int>(par.spandrels.size());
        }
        segmentCounts[static_cast<size_t>(l)] = static_cast<int16_t>(segs);
        spandrelCounts[static_cast<size_t>(l)] = static_cast<int16_t>(spans);
        elementChecks[static_cast<size_t>(l)].resize(static_cast<size_t>(segs + spans));
        if (l == 0) continue;
        const LivRec& liv = levels[static_cast<size_t>(l)];
        w += liv.storeyMass;
        wx += liv.storeyMass * liv.massCentre[0];
        wy += liv.storeyMass * liv.massCentre[1];
    }
    // A building without storey weights has no mean centre; the origin stands in for it.
    if (w > 0) {
        meanCentreX = wx / w;
        meanCentreY = wy / w;
    }
}

int cAnalisi::ElementCheckCount(int level) const {
    if (level < 0 || static_cast<size_t>(level) >= elementChecks.size()) return 0;
    return static_cast<int>(elementChecks[static_cast<size_t>(level)].size());
}

int cAnalisi::ElementCheckPan(int level, int k) const {
    if (k < 1 || k > ElementCheckCount(level)) return -1;
    return elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k - 1)].pan;
}

int cAnalisi::ModeCount() const {
    return modeCount;
}

cRisAnalisi::cRisAnalisi() {
    if (analisi) *this = cRisAnalisi(*analisi);
}

cRisAnalisi::cRisAnalisi(const cAnalisi& a) {
    const auto dists = static_cast<size_t>(std::max<int>(a.distributionCount, 0));
    const auto angles = static_cast<size_t>(std::max<int>(a.angleCount, 0));
    const auto levels = static_cast<size_t>(std::clamp<int>(a.levelCount, 0, kMaxLiv));
    // Value-initialised vectors: every record starts as zero bytes.
    blocks.assign(dists, std::vector<PushoverBlock>(angles));
    storeyResults.assign(dists, std::vector<std::vector<StoreyResultRec>>(
                                    angles, std::vector<StoreyResultRec>(levels)));
    std::vector<std::vector<ElementResultRec>> perLevel(levels);
    for (size_t l = 0; l < levels; ++l) {
        auto elements =
            std::max(a.segmentCounts[l], int16_t{0}) + std::max(a.spandrelCounts[l], int16_t{0});
        perLevel[l].resize(static_cast<size_t>(elements));
    }
    elementResults.assign(
        dists, std::vector<std::vector<std::vector<ElementResultRec>>>(angles, perLevel));
}

void DeleteAnalysisObjects() {
    // The results store is always deleted first.
    DeleteRisAnalisi();
    DeleteAnalisi();
}

void DeleteRisAnalisi() {
    delete risAnalisi;
    risAnalisi = nullptr;
}

void DeleteAnalisi() {
    delete analisi;
    analisi = nullptr;
}

