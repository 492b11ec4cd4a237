#include "analysis/Unset.h"

#include "resources/Ustrings.h"

std::array<LoadCategoryRec, kLoadCategoryCount> loadCategories{};
std::array<CombinationRec, kCombinationCount> combinations{};

namespace {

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

void SetLoadCategoryNames() {
    for (int i = 0; i < kLoadCategoryCount; ++i)
        binio::SetText(loadCategoryDefaults[static_cast<size_t>(i)].name, LoadStr(40410 + i));
    loadCategories = loadCategoryDefaults;
}
