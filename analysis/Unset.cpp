/*
 * Keeps the load-category and combination tables in force, with defaults per code, and combines
 * load vectors with them. SetLoadCategoryNames fills loadCategories from its defaults, then
 * MarkUsedLoadCategories flags the categories the model uses. CombineLoads reads both tables to
 * choose one factor per entry of a load vector. SwitchCombination moves a combination between the
 * two codes: it saves the factors it leaves in otherFactors, scaled by kOtherFactorScale, and
 * restores those it held for the target code. HoldCombinationFactors seeds that slot with the
 * other code's defaults when the slot holds nothing sound.
 */
#include "analysis/Unset.h"

#include <algorithm>
#include <cmath>

#include "model/Ueedf.h"
#include "resources/Ustrings.h"

std::array<LoadCategoryRec, kLoadCategoryCount> loadCategories{};
std::array<CombinationRec, kCombinationCount> combinations{};

namespace {

// name and used stay zero here; SetLoadCategoryNames fills the name and MarkUsedLoadCategories
// sets used.
LoadCategoryRec Category(int16_t kind, int16_t psi0, int16_t psi1, int16_t psi2, int16_t crs) {
    LoadCategoryRec r{};
    r.kind = kind;
    r.psi0 = psi0;
    r.psi1 = psi1;
    r.psi2 = psi2;
    r.crs = crs;
    return r;
}

std::array<LoadCategoryRec, kLoadCategoryCount> loadCategoryDefaults = {
    Category(0, 100, 100, 100, 100), Category(1, 70, 50, 30, 33),  Category(2, 70, 70, 60, 50),
    Category(3, 100, 90, 80, 100),   Category(4, 70, 70, 60, 100), Category(5, 50, 20, 0, 0),
    Category(6, 70, 50, 20, 33),     Category(7, 60, 20, 0, 0),    Category(8, 100, 100, 100, 100)};

CombinationRec Combination(const char* limitStates, int16_t selector, double gMin, double gMax,
                           double pMin, double pMax, double qMin, double qMax, double eMin,
                           double eMax) {
    CombinationRec r{};
    binio::SetText(r.limitStates, limitStates);
    r.psiSelector = selector;
    r.gMin = gMin;
    r.gMax = gMax;
    r.pMin = pMin;
    r.pMax = pMax;
    r.qMin = qMin;
    r.qMax = qMax;
    r.eMin = eMin;
    r.eMax = eMax;
    return r;
}

} // namespace

// Any index gives a valid reference: -3 gives category 0 and 12 gives category 8.
const LoadCategoryRec& LoadCategoryDefault(int i) {
    const int k = i < 0 ? 0 : i >= kLoadCategoryCount ? kLoadCategoryCount - 1 : i;
    return loadCategoryDefaults[static_cast<size_t>(k)];
}

std::array<CombinationRec, kCombinationCount> combinationDefaultsNtc08 = {
    Combination("SLU", 0, 1.0, 1.3, 0.9, 1.2, 0.0, 1.5, 0, 0),
    Combination("SLU", 0, 1.0, 1.3, 0.9, 1.2, 0.0, 1.5, 0, 0),
    Combination("SLV", 3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0),
    Combination("SLV", 3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0),
    Combination("SLD/SLV", 3, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0)};

std::array<CombinationRec, kCombinationCount> combinationDefaultsDm96 = {
    Combination("SLU", 0, 1.0, 1.4, 0.9, 1.2, 0.0, 1.5, 0, 0),
    Combination("SLU", 0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 0, 0),
    Combination("SLU", 4, 1.0, 1.4, 0.9, 1.2, 0.0, 1.5, 1.0, 1.0),
    Combination("SLU", 4, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0),
    Combination("SLF/SLC", 4, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0, 1.0)};

// eMax has no entry, so factors 0..6 cover the table's columns; -1 or 7 gives null.
double* CombinationFactor(CombinationRec& c, int factor) {
    const std::array<double*, kCombinationFactorCount> fields = {&c.gMin, &c.gMax, &c.pMin, &c.pMax,
                                                                 &c.qMin, &c.qMax, &c.eMin};
    return factor >= 0 && factor < kCombinationFactorCount ? fields[static_cast<size_t>(factor)]
                                                           : nullptr;
}

namespace {

// The other code's factors are kept to the ten-millionth: a factor typed with up to seven
// decimals comes back as the same double. The grid keeps them within 0..99.
constexpr double kOtherFactorScale = 1e7;
// The largest stored value, 200 x 1e7 = 2e9, still fits an int32_t, whose limit is 2147483647.
constexpr double kOtherFactorLargest = 200;

// Zero, negative and NaN all store 0, because !(v > 0) holds for each; 1.35 stores 13500000.
int32_t StoredOtherFactor(double v) {
    if (!(v > 0)) return 0;
    return static_cast<int32_t>(std::llround(std::min(v, kOtherFactorLargest) * kOtherFactorScale));
}

// Any code that is not D.M. 1996 counts as NTC 2008, so its other code is D.M. 1996.
int OtherCode(int code) {
    return IsDm1996(code) ? kNtc2008 : kDm1996;
}

// The row is clamped to 0..4, so an out-of-range row reads the first or last default.
const CombinationRec& CombinationDefault(int row, int code) {
    const size_t r = static_cast<size_t>(std::clamp(row, 0, kCombinationCount - 1));
    return IsDm1996(code) ? combinationDefaultsDm96[r] : combinationDefaultsNtc08[r];
}

// Whether the combination holds sound factors for code.
bool HoldsFactorsFor(const CombinationRec& c, int code) {
    // The byte is 1 + code, so 0 never matches a code. A single value outside 0..2e9 rejects the
    // whole set.
    if (c.otherFactorsCode != 1 + code) return false;
    return std::all_of(c.otherFactors.begin(), c.otherFactors.end(), [](int32_t v) {
        return v >= 0 && v <= kOtherFactorLargest * kOtherFactorScale;
    });
}

// The factors in force of c kept as those it holds for code.
void PutOtherFactors(CombinationRec& c, int code, CombinationRec factors) {
    // factors is taken by value, so a caller may pass c itself, as SwitchCombination does.
    for (int f = 0; f < kCombinationFactorCount; ++f)
        c.otherFactors[static_cast<size_t>(f)] = StoredOtherFactor(*CombinationFactor(factors, f));
    c.otherFactorsCode = static_cast<uint8_t>(1 + code);
}

} // namespace

// The factors in force are never touched; only a slot that is not sound is overwritten.
void HoldCombinationFactors(CombinationRec& c, int row, int code) {
    const int other = OtherCode(code);
    if (!HoldsFactorsFor(c, other)) PutOtherFactors(c, other, CombinationDefault(row, other));
}

std::vector<CombinationChange> SwitchCombination(CombinationRec& c, int row, int from, int to) {
    // left and taken are the two codes' defaults for this row. held starts as the target's
    // defaults and is replaced by the stored factors when they are sound.
    CombinationRec left = CombinationDefault(row, from), taken = CombinationDefault(row, to);
    CombinationRec held = taken;
    if (HoldsFactorsFor(c, to)) {
        for (int f = 0; f < kCombinationFactorCount; ++f)
            *CombinationFactor(held, f) = c.otherFactors[static_cast<size_t>(f)] / kOtherFactorScale;
        // CombinationFactor has no eMax, so the seismic maximum follows the restored minimum.
        held.eMax = held.eMin;
    }
    // This must follow the read of otherFactors above, since it overwrites them. It must also
    // precede the loop, which replaces the factors being saved.
    PutOtherFactors(c, from, c);
    std::vector<CombinationChange> told;
    for (int f = 0; f < kCombinationFactorCount; ++f) {
        double& field = *CombinationFactor(c, f);
        const double old = field, now = *CombinationFactor(held, f);
        field = now;
        // Each code's own giving way to the other's is what the user never set.
        const bool putBack = now != *CombinationFactor(taken, f);
        // A factor that moves is told when the old value was not the left code's default, or when
        // the new one was put back. For example, gMax 1.3 (NTC default) becoming 1.4 (DM default)
        // with nothing held is not told.
        if (old != now && (old != *CombinationFactor(left, f) || putBack))
            told.push_back({f, old, now, putBack, {}, {}});
    }
    c.eMax = held.eMax;
    c.psiSelector = taken.psiSelector;
    const std::string label = binio::GetText(c.limitStates);
    const std::string own = binio::GetText(taken.limitStates);
    // A label is reported only when it differs from both codes' defaults, that is, when the user
    // set it.
    if (label != own && label != binio::GetText(left.limitStates))
        told.push_back({-1, 0, 0, false, label, own});
    // Only name survives the switch; the label and psiSelector come from the target's defaults.
    c.limitStates = taken.limitStates;
    return told;
}

// One string id per category, 40410..40418. The copy replaces every value already in
// loadCategories.
void SetLoadCategoryNames() {
    for (int i = 0; i < kLoadCategoryCount; ++i)
        binio::SetText(loadCategoryDefaults[static_cast<size_t>(i)].name, LoadStr(40410 + i));
    loadCategories = loadCategoryDefaults;
}

void MarkUsedLoadCategories() {
    for (LoadCategoryRec& c : loadCategories) c.used = 0;
    // Category 0 is always used, and its kind is forced to 0 because CombineLoads takes the
    // permanent factor only through used(0, 0).
    loadCategories[0].used = 1;
    loadCategories[0].kind = 0;
    // Levels beyond kMaxLiv are ignored. varLoadCategory is 1-based, so 0 and values above 9 flag
    // nothing.
    for (int l = std::min<int>(modelCounts.livCount, kMaxLiv) - 1; l >= 0; --l) {
        const size_t ls = static_cast<size_t>(l);
        for (const SolRec& sol : solTables[ls])
            if (sol.varLoadCategory >= 1 && sol.varLoadCategory <= kLoadCategoryCount)
                loadCategories[static_cast<size_t>(sol.varLoadCategory - 1)].used = 1;
        for (const PanRec& p : panTables[ls])
            if (p.pretensionH != 0 || p.pretensionV != 0) loadCategories[8].used = 1;
        if (livTable[ls].windForce[0] != 0 || livTable[ls].windForce[1] != 0)
            loadCategories[7].used = 1;
    }
}

// For example, selector 3 with psi2 = 30 gives 0.30.
double LoadCategoryCoefficient(int selector, int n) {
    if (n < 1 || n > kLoadCategoryCount) return 0.0;
    const LoadCategoryRec& c = loadCategories[static_cast<size_t>(n - 1)];
    switch (selector) {
    case 0: return 1.0;
    case 1: return c.psi0 * 0.01;
    case 2: return c.psi1 * 0.01;
    case 3: return c.psi2 * 0.01;
    case 4: return c.crs * 0.01;
    default: return 0.0;
    }
}

// lead and i are both 0-based indices into loadCategories. Only the leading category takes 1.0 in
// kinds 0 and 1.
double CombinationPsi(int kind, int lead, int i) {
    if (i < 0 || i >= kLoadCategoryCount) return 0.0;
    const LoadCategoryRec& c = loadCategories[static_cast<size_t>(i)];
    switch (kind) {
    case 0:
    case 1:
        return i == lead ? 1.0 : c.psi0 * 0.01;
    case 2:
    case 3:
    case 4:
        return c.psi2 * 0.01;
    default:
        return 0.0;
    }
}

namespace {

// Both envelopes in one routine: the maximum takes the upper factor of a positive load and
// keeps the largest variable sum, the minimum mirrors every choice.
double CombineLoads(int kind, const LoadVector& loads, LoadFactors& factors, bool largest) {
    // An invalid kind returns 0 with every factor 0. Entries of unused categories also keep 0.
    factors.fill(0.0);
    if (kind < 0 || kind >= kCombinationCount) return 0.0;
    const CombinationRec& c = combinations[static_cast<size_t>(kind)];
    // When the maximum is wanted, a positive load takes hi and a zero or negative one takes lo.
    // For example, loads[0] = -50 takes gMin and gives perm = -50 x gMin.
    auto pick = [largest](double load, double lo, double hi) {
        return (largest ? load > 0.0 : load < 0.0) ? hi : lo;
    };
    auto used = [](int i, int kindOf) {
        const LoadCategoryRec& r = loadCategories[static_cast<size_t>(i)];
        return r.used != 0 && (kindOf < 0 || r.kind == kindOf);
    };

    LoadFactors work{};
    double perm = 0.0;
    // The permanent factor needs category 0 to be flagged used and to keep kind 0.
    if (used(0, 0)) {
        work[0] = pick(loads[0], c.gMin, c.gMax);
        perm = work[0] * loads[0];
    }
    factors[0] = work[0];

    // The leading category is chosen by its complete sum, so that the value returned and the
    // factors kept always describe the same combination.
    bool found = false;
    double best = 0.0;
    // Each used variable category is tried as lead, and kindOf -1 ignores the kind. On a tie the
    // later lead wins (>= or <=). With no used variable category, best stays 0 and factors 1..7
    // stay 0.
    for (int lead = 1; lead <= 7; ++lead) {
        if (!used(lead, -1)) continue;
        double sum = 0.0;
        for (int i = 1; i <= 7; ++i) {
            const auto k = static_cast<size_t>(i);
            // work is shared across lead rounds, so each entry is cleared before the used check;
            // otherwise an unused category would keep a stale factor.
            work[k] = 0.0;
            if (!used(i, -1)) continue;
            work[k] = pick(loads[k], c.qMin, c.qMax) * CombinationPsi(kind, lead, i);
            sum += work[k] * loads[k];
        }
        if (!found || (largest ? sum >= best : sum <= best)) {
            found = true;
            best = sum;
            std::copy(work.begin() + 1, work.begin() + 8, factors.begin() + 1);
        }
    }

    double prest = 0.0;
    // Prestress counts only when category 8 is used and its kind is 8.
    if (used(8, 8)) {
        factors[8] = pick(loads[8], c.pMin, c.pMax);
        prest = factors[8] * loads[8];
    }
    double seis = 0.0;
    // A zero eMax turns the seismic action off whatever eMin holds; this is how the static
    // defaults exclude it.
    if (c.eMax != 0.0) {
        factors[9] = pick(loads[9], c.eMin, c.eMax);
        seis = factors[9] * loads[9];
    }
    return perm + best + prest + seis;
}

} // namespace

double CombineLoadsMax(int kind, const LoadVector& loads, LoadFactors& factors) {
    return CombineLoads(kind, loads, factors, true);
}

double CombineLoadsMin(int kind, const LoadVector& loads, LoadFactors& factors) {
    return CombineLoads(kind, loads, factors, false);
}

// All ten products are summed, so the factors chosen for one vector, for example axial forces, can
// be applied unchanged to a companion vector such as moments.
double CombinedValue(const LoadFactors& factors, const LoadVector& values) {
    double s = 0.0;
    for (size_t k = 0; k < factors.size(); ++k)
        s += factors[k] * values[k];
    return s;
}
