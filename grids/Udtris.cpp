/*
 * Gives the result tables the test that results exist, the mapping from a pushover row to its
 * block, and the cell values of ratios and bounds. In an NTC 2008 table, row r takes its
 * distribution from ScannedDistribution(r) and its angle index from r / ShownDistributions(). D.M.
 * 1996 rows use distribution 0, one row per angle.
 */
#include "grids/Udtris.h"
#include "grids/Udtver.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unana.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kLinearSuffix = 23545, kConstantSuffix = 23546;
constexpr int kNotComputed = 26414; // "---", as the summaries show a state not computed

int ShownDistributions() {
    return ScannedDistributionCount();
}

int Angles() {
    // A negative angle count gives no rows rather than a negative row count.
    return std::max<int>(projectSettings.incidenceAngleCount, 0);
}

} // namespace

bool AnalysisReady() {
    return ResultsShown();
}

bool PushoverReady() {
    return AnalysisReady() && risAnalisi != nullptr;
}

int PushoverRowCount08() {
    return PushoverReady() ? ShownDistributions() * Angles() : 0;
}

int PushoverRowDistribution08(int row) {
    return ScannedDistribution(row);
}

const PushoverBlock* PushoverRowBlock08(int row) {
    // A row count of 0 covers both a missing risAnalisi and no shown distributions, so the
    // division below never runs with a divisor of 0. With 2 distributions, rows 4 and 5 both read
    // angle index 2.
    if (row < 0 || row >= PushoverRowCount08()) return nullptr;
    return risAnalisi->Block(PushoverRowDistribution08(row), row / ShownDistributions());
}

int PushoverRowCount96() {
    return PushoverReady() ? Angles() : 0;
}

const PushoverBlock* PushoverRowBlock96(int row) {
    if (row < 0 || row >= PushoverRowCount96()) return nullptr;
    return risAnalisi->Block(0, row);
}

std::string PushoverAngleText(const PushoverBlock& block, int distribution) {
    return std::to_string(block.angleDegrees) +
           LoadStr(distribution == 1 ? kConstantSuffix : kLinearSuffix);
}

CellValue BoundValue(double value, Bound bound, int decimals) {
    if (bound == Bound::kExact) return value;
    // Only bounded values become text, with 0..4 decimals; an exact value stays a number at full
    // precision.
    return BoundText(bound, FormatFixed(value, std::clamp(decimals, 0, 4)));
}

CellValue RatioValue(double numerator, double denominator) {
    return RatioValue(numerator, denominator, Bound::kExact, 0);
}

CellValue RatioValue(double numerator, double denominator, Bound bound, int decimals) {
    // For example, 3 over 0 shows "---" rather than an infinity.
    if (denominator == 0 || !std::isfinite(numerator) || !std::isfinite(denominator))
        return NotComputedText();
    return BoundValue(numerator / denominator, bound, decimals);
}

std::string NotComputedText() {
    return LoadStr(kNotComputed);
}
