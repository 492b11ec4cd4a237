/*
 * Accessors of the pushover results store, which holds blocks, storey results and element results
 * as nested vectors indexed by distribution, angle, level and element. Each lookup checks every
 * index and returns null or zero instead of reading out of range. Counts are read from the first
 * entry of each dimension, and Fits compares that shape with an analysis's distribution, angle,
 * level and per-level element counts. A flag per block, at d * AngleCount() + k, tells whether its
 * element results were written. Three free functions map scan states and limit states to
 * element-result and shape-record indices.
 */
#include "analysis/Unris.h"

#include <algorithm>
#include <utility>

#include "model/Ueedf.h"

namespace {

// A negative i is rejected before the cast, so it cannot wrap to a huge size_t and pass the size
// test.
template <class V> bool InRange(const V& v, int i) {
    return i >= 0 && static_cast<size_t>(i) < v.size();
}

} // namespace

int cRisAnalisi::DistributionCount() const {
    return static_cast<int>(blocks.size());
}

int cRisAnalisi::AngleCount() const {
    // The angle count comes from distribution 0; no distributions gives 0.
    return blocks.empty() ? 0 : static_cast<int>(blocks.front().size());
}

int cRisAnalisi::LevelCount() const {
    // Levels are counted at distribution 0, angle 0.
    if (storeyResults.empty() || storeyResults.front().empty()) return 0;
    return static_cast<int>(storeyResults.front().front().size());
}

int cRisAnalisi::ElementCount(int level) const {
    if (elementResults.empty() || elementResults.front().empty()) return 0;
    const auto& perLevel = elementResults.front().front();
    return InRange(perLevel, level) ? static_cast<int>(perLevel[static_cast<size_t>(level)].size())
                                    : 0;
}

// Negative counts of the analysis read as 0 and its levels are clamped to kMaxLiv; each level must
// hold its segments plus its spandrels, e.g. 3 segments and 2 spandrels need 5 element results.
bool cRisAnalisi::Fits(const cAnalisi& a) const {
    if (DistributionCount() != std::max<int>(a.distributionCount, 0) ||
        AngleCount() != std::max<int>(a.angleCount, 0) ||
        LevelCount() != std::clamp<int>(a.levelCount, 0, kMaxLiv))
        return false;
    for (int l = 0; l < LevelCount(); ++l) {
        const auto i = static_cast<size_t>(l);
        const int e = std::max<int>(a.segmentCounts[i], 0) + std::max<int>(a.spandrelCounts[i], 0);
        if (ElementCount(l) != e) return false;
    }
    return true;
}

const PushoverBlock* cRisAnalisi::Block(int d, int k) const {
    if (!InRange(blocks, d) || !InRange(blocks[static_cast<size_t>(d)], k)) return nullptr;
    return &blocks[static_cast<size_t>(d)][static_cast<size_t>(k)];
}

PushoverBlock* cRisAnalisi::Block(int d, int k) {
    // The non-const overload reuses the const lookup and drops the const, which holds because
    // *this is non-const here.
    return const_cast<PushoverBlock*>(std::as_const(*this).Block(d, k));
}

const StoreyResultRec* cRisAnalisi::StoreyResult(int d, int k, int level) const {
    if (!InRange(storeyResults, d)) return nullptr;
    const auto& angles = storeyResults[static_cast<size_t>(d)];
    if (!InRange(angles, k)) return nullptr;
    const auto& levels = angles[static_cast<size_t>(k)];
    return InRange(levels, level) ? &levels[static_cast<size_t>(level)] : nullptr;
}

StoreyResultRec* cRisAnalisi::StoreyResult(int d, int k, int level) {
    return const_cast<StoreyResultRec*>(std::as_const(*this).StoreyResult(d, k, level));
}

const ElementResultRec* cRisAnalisi::ElementResult(int d, int k, int level, int e) const {
    if (!InRange(elementResults, d)) return nullptr;
    const auto& angles = elementResults[static_cast<size_t>(d)];
    if (!InRange(angles, k)) return nullptr;
    const auto& levels = angles[static_cast<size_t>(k)];
    if (!InRange(levels, level)) return nullptr;
    const auto& elements = levels[static_cast<size_t>(level)];
    return InRange(elements, e) ? &elements[static_cast<size_t>(e)] : nullptr;
}

ElementResultRec* cRisAnalisi::ElementResult(int d, int k, int level, int e) {
    return const_cast<ElementResultRec*>(std::as_const(*this).ElementResult(d, k, level, e));
}

bool cRisAnalisi::ElementsWritten(int d, int k) const {
    if (!Block(d, k)) return false;
    // Row-major flat index: with 4 angles, d = 2, k = 1 gives 9. The Block test rejects negative d
    // and k, and m_written may be shorter than the blocks, hence the size test.
    const size_t i = static_cast<size_t>(d * AngleCount() + k);
    return i < m_written.size() && m_written[i] != 0;
}

void cRisAnalisi::MarkElementsWritten(int d, int k) {
    if (!Block(d, k)) return;
    const size_t i = static_cast<size_t>(d * AngleCount() + k);
    if (i < m_written.size()) m_written[i] = 1;
}

void cRisAnalisi::MarkAllElementsWritten() {
    // Marks every flag, whatever blocks exist.
    std::fill(m_written.begin(), m_written.end(), uint8_t{1});
}

int ElementResultIndex(int state) {
    if (Dm1996InForce()) return state == 6 ? 0 : -1;
    switch (state) {
    case 2:
        return 0;
    case 3:
        return 1;
    case 5:
        return 2;
    case 6:
        return 3;
    default:
        return -1;
    }
}

int ShapeRecordOfState(int state) {
    switch (state) {
    case 0:
    case 2:
    case 3:
    case 6:
        return state;
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return -1;
    }
}

int ShapeRecordOfLimitState(int limitState) {
    // Limit states 0, 1, 2 give records 2, 3, 4 and every other value, negative ones included,
    // gives 6; limit state 2 thus shows record 4, the one ShapeRecordOfState assigns to state 5.
    if (Dm1996InForce()) return 6;
    switch (limitState) {
    case 0:
        return 2;
    case 1:
        return 3;
    case 2:
        return 4;
    default:
        return 6;
    }
}
