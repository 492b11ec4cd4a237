/*
 * Builds the analysis state from a model's levels and walls, builds the pushover results store
 * from that state's counts, and runs the stop checks used around an analysis. The cAnalisi
 * constructor records per-level segment and spandrel counts and the mass-weighted mean centre.
 * cRisAnalisi reads distributionCount, angleCount, levelCount and those counts to size its blocks
 * and storey results, and to size one zeroed element block that it splits into per-level spans.
 * The globals analisi and risAnalisi hold the current pair. Each check stops at the first fault,
 * records one message through ReportStop and returns false.
 */
#include "analysis/Unana.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <new>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"

cAnalisi* analisi = nullptr;
cRisAnalisi* risAnalisi = nullptr;

// Delegates with livTable cut to livCount, clamped at 0 and kMaxLiv, so a negative count yields an
// empty span.
cAnalisi::cAnalisi()
    : cAnalisi(projectSettings,
               std::span<const LivRec>(livTable).first(
                   static_cast<size_t>(std::clamp<int>(modelCounts.livCount, 0, kMaxLiv))),
               parModelTable) {}

cAnalisi::cAnalisi(const ProjectSettings& settings, std::span<const LivRec> levels,
                   const std::array<std::vector<ParModelRec>, 12>& walls) {
    // NTC 2008 runs two load distributions; any other code runs one.
    distributionCount = IsNtc2008(settings.normativeCode) ? 2 : 1;
    angleCount = static_cast<int16_t>(std::max<int>(settings.incidenceAngleCount, 0));
    // Levels beyond kMaxLiv are ignored, even if the span is longer.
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
        // Sizes one check record for each segment and spandrel of the level: 10 segments and 4
        // spandrels give 14 records.
        elementChecks[static_cast<size_t>(l)].resize(static_cast<size_t>(segs + spans));
        // The records of a large building are megabytes of new memory: a meter's step a level.
        StepShare();
        // Level 0 adds its element counts but no mass, so the foundation never moves the mean
        // centre.
        if (l == 0) continue;
        const LivRec& liv = levels[static_cast<size_t>(l)];
        w += liv.storeyMass;
        wx += liv.storeyMass * liv.massCentre[0];
        wy += liv.storeyMass * liv.massCentre[1];
    }
    // A building without storey weights has no mean centre; the origin stands in for it.
    if (w > 0) {
        // Example: masses 100 at x 0 and 300 at x 400 give wx 120000 over w 400, so meanCentreX is
        // 300.
        meanCentreX = wx / w;
        meanCentreY = wy / w;
    }
}

int cAnalisi::ElementCheckCount(int level) const {
    if (level < 0 || static_cast<size_t>(level) >= elementChecks.size()) return 0;
    return static_cast<int>(elementChecks[static_cast<size_t>(level)].size());
}

int cAnalisi::ElementCheckPan(int level, int k) const {
    // k is 1-based, so k 1 reads record 0. A bad level has a count of 0, so every k fails and -1
    // comes back.
    if (k < 1 || k > ElementCheckCount(level)) return -1;
    return elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k - 1)].pan;
}

int cAnalisi::ModeCount() const {
    return modeCount;
}

cRisAnalisi::cRisAnalisi() {
    // With no analisi the store is left with empty arrays.
    if (analisi) Allocate(*analisi);
}

cRisAnalisi::cRisAnalisi(const cAnalisi& a) { Allocate(a); }

void cRisAnalisi::Allocate(const cAnalisi& a) {
    // Negative counts become zero, so a damaged state gives empty arrays instead of huge ones.
    const auto dists = static_cast<size_t>(std::max<int>(a.distributionCount, 0));
    const auto angles = static_cast<size_t>(std::max<int>(a.angleCount, 0));
    const auto levels = static_cast<size_t>(std::clamp<int>(a.levelCount, 0, kMaxLiv));
    // Value-initialised vectors: every record starts as zero bytes. Each array is made in its
    // place, never as a temporary copied in.
    blocks.assign(dists, {});
    storeyResults.assign(dists, {});
    for (size_t d = 0; d < dists; ++d) {
        blocks[d].resize(angles);
        storeyResults[d].resize(angles);
        for (auto& perLevel : storeyResults[d])
            perLevel.resize(levels);
    }
    // Gives each level segments plus spandrels, with a negative count taken as 0.
    std::array<size_t, kMaxLiv> elements{};
    for (size_t l = 0; l < levels; ++l)
        elements[l] = static_cast<size_t>(std::max(a.segmentCounts[l], int16_t{0}) +
                                          std::max(a.spandrelCounts[l], int16_t{0}));
    AllocateElements(dists, angles, std::span(elements).first(levels));
}

void cRisAnalisi::AllocateElements(size_t dists, size_t angles, std::span<const size_t> levels) {
    size_t perCase = 0;
    for (size_t n : levels)
        perCase += n;
    // Example: 2 distributions, 4 angles and levels of 0, 14 and 10 records give perCase 24 and
    // total 192 records.
    const size_t total = dists * angles * perCase;
    // Guards the byte count before multiplying, and throws bad_alloc instead of wrapping.
    if (total > SIZE_MAX / sizeof(ElementResultRec)) throw std::bad_alloc();
    // Zero bytes are zero records: the records are plain data.
    m_elements = ZeroedBlock(total * sizeof(ElementResultRec));
    auto* next = static_cast<ElementResultRec*>(m_elements.Data());
    // One written flag per case, indexed d * angles + k, all cleared.
    m_written.assign(dists * angles, 0);
    elementResults.assign(dists, {});
    for (auto& perAngle : elementResults) {
        perAngle.resize(angles);
        for (auto& perLevel : perAngle) {
            perLevel.reserve(levels.size());
            for (size_t n : levels) {
                // Each span views n records of the shared block. next runs on level after level
                // and case after case, so the spans tile the block with no gaps.
                perLevel.emplace_back(next, n);
                next += n;
            }
        }
    }
}

// Every case of a store has the same levels (AllocateElements), those of its first case.
cRisAnalisi::cRisAnalisi(const cRisAnalisi& other)
    : blocks(other.blocks), storeyResults(other.storeyResults) {
    const size_t dists = other.elementResults.size();
    // The case shape comes from the source's first case; a store with no angles copies no levels.
    const size_t angles = dists ? other.elementResults.front().size() : 0;
    std::vector<size_t> levels;
    if (angles)
        for (const auto& records : other.elementResults.front().front())
            levels.push_back(records.size());
    AllocateElements(dists, angles, levels);
    m_written = other.m_written;
    // Records are copied span by span into this store's own block, never by sharing the source's.
    for (size_t d = 0; d < dists; ++d)
        for (size_t k = 0; k < angles; ++k)
            for (size_t l = 0; l < levels.size(); ++l)
                std::copy(other.elementResults[d][k][l].begin(), other.elementResults[d][k][l].end(),
                          elementResults[d][k][l].begin());
}

cRisAnalisi& cRisAnalisi::operator=(const cRisAnalisi& other) {
    // Builds a complete copy first and then move-assigns it, so a throw during the copy leaves
    // this object unchanged.
    if (this != &other) *this = cRisAnalisi(other);
    return *this;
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


namespace {

void ReportStop(int id, std::initializer_list<std::string> args) {
    // The message list is created on first use. Setting modelState[2] marks the model as refused,
    // the same flag ReportLine sets for '!' lines.
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    checkMessages->push_back(FillText(LoadStr(id), args));
    modelState[2] = 1;
}

std::string N(int v) { return std::to_string(v); }

} // namespace

bool StoreyWeightsFound() {
    // Level 0 stands on the ground; every storey above it carries its weight.
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    // Starts at level 1, and the message names the first weightless storey by its level number.
    for (int l = 1; l < n; ++l) {
        if (livTable[static_cast<size_t>(l)].storeyMass > 0) continue;
        ReportStop(40127, {N(l)});
        return false;
    }
    return true;
}

bool CapacityCurvesFound() {
    if (!risAnalisi) return true;
    for (size_t d = 0; d < risAnalisi->blocks.size(); ++d) {
        for (const PushoverBlock& b : risAnalisi->blocks[d]) {
            const int n = std::clamp<int>(b.pointCount, 0, kMaxCurvePoints);
            double peak = 0;
            for (int i = 0; i < n; ++i)
                peak = std::max(peak, b.curve[static_cast<size_t>(i)].baseShear);
            // A curve needs at least two points and some positive base shear; a single point fails
            // even when it carries shear.
            if (n >= 2 && peak > 0) continue;
            // The distribution is shown 1-based and the angle in degrees.
            ReportStop(40128, {N(static_cast<int>(d) + 1), N(b.angleDegrees)});
            return false;
        }
    }
    return true;
}

bool AnalysisResultsFinite() {
    // Only the first non-finite value found is reported. The switch turns its kind into one
    // message and returns false.
    const NonFiniteResult at = FindNonFiniteResult(&parModelTable, analisi, risAnalisi);
    switch (at.kind) {
    case NonFiniteResult::kNone: break;
    case NonFiniteResult::kSegment: {
        const auto& w = parModelTable[static_cast<size_t>(at.level)][static_cast<size_t>(at.wall)];
        // A segment is named by its own number field, the wall 1-based and the level as stored.
        ReportStop(9456, {N(w.segments[static_cast<size_t>(at.index)].number), N(at.wall + 1),
                          N(at.level)});
        return false;
    }
    case NonFiniteResult::kSpandrel:
        ReportStop(9457, {N(at.index + 1), N(at.wall + 1), N(at.level)});
        return false;
    case NonFiniteResult::kElement:
    case NonFiniteResult::kElementResult: {
        const ElementCheckRec& e =
            analisi->elementChecks[static_cast<size_t>(at.level)][static_cast<size_t>(at.index)];
        // A segment check record gives the segment's number; otherwise the spandrel is named by
        // its 1-based index in its wall.
        if (e.segment)
            ReportStop(9456, {N(e.segment->number), N(e.par + 1), N(at.level)});
        else
            ReportStop(9457, {N(e.index + 1), N(e.par + 1), N(at.level)});
        return false;
    }
    case NonFiniteResult::kCase:
        ReportStop(
            9458,
            {N(at.distribution + 1),
             N(risAnalisi
                   ->blocks[static_cast<size_t>(at.distribution)][static_cast<size_t>(at.angle)]
                   .angleDegrees)});
        return false;
    case NonFiniteResult::kMode:
        ReportStop(9459, {N(at.index + 1)});
        return false;
    case NonFiniteResult::kState:
        ReportStop(9460, {});
        return false;
    }
    // Runs only when the analysis objects hold no non-finite value. The first overturning section
    // with a non-finite field is reported by its 1-based position.
    for (int i = 0; i < ribTable.count(); ++i) {
        if (binio::AllFieldsFinite(ribTable[i])) continue;
        ReportStop(9461, {N(i + 1)});
        return false;
    }
    return true;
}
