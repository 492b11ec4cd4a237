#pragma once
// Load categories and load combinations: the two global tables with their defaults per code.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Ubinio.h"

// One load category: permanent (0), seven variable ones, prestress (8).
struct LoadCategoryRec {
    std::array<char, 34> name;
    int16_t kind;             // the category's index in the defaults
    int16_t psi0, psi1, psi2; // combination coefficients, hundredths
    int16_t crs; // D.M. 1996 reduction of the variable load in seismic combinations, hundredths
    std::array<uint8_t, 16> reserved44;
    uint8_t used; // some element of the model uses the category
    uint8_t reserved61;

    static constexpr size_t kImageSize = 62;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(34, r.kind);
        io.I16(36, r.psi0);
        io.I16(38, r.psi1);
        io.I16(40, r.psi2);
        io.I16(42, r.crs);
        io.Bytes(44, r.reserved44);
        io.U8(60, r.used);
        io.U8(61, r.reserved61);
    }
};

// One combination, tied to an analysis kind: 0 static local, 1 static foundations, 2 seismic
// local, 3 seismic foundations, 4 seismic pushover.
struct CombinationRec {
    std::array<char, 33> name;
    std::array<char, 13> limitStates; // the limit states the combination serves, a label
    int16_t
        psiSelector;   // variable loads of the storey masses: 0 none, 1 psi0, 2 psi1, 3 psi2, 4 crs
    double gMin, gMax; // permanent actions
    double pMin, pMax; // prestress
    double qMin, qMax; // variable actions
    double eMin, eMax; // seismic action, used only when eMax is not 0
    // The factors the combination holds for the code it is not under, in ten-millionths, in the
    // order of CombinationFactor, and 1 + that code, in bytes the releases before leave as they
    // are: a factor set for either code outlives a save under the other. A code byte that is
    // not the other code's (0 in a file of a release before) holds nothing: the reader gives the
    // combination that code's own (HoldCombinationFactors).
    std::array<int32_t, 7> otherFactors;
    uint8_t otherFactorsCode;
    std::array<uint8_t, 3> reserved141;

    static constexpr size_t kImageSize = 144;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.Text(33, r.limitStates);
        io.I16(46, r.psiSelector);
        io.F64(48, r.gMin);
        io.F64(56, r.gMax);
        io.F64(64, r.pMin);
        io.F64(72, r.pMax);
        io.F64(80, r.qMin);
        io.F64(88, r.qMax);
        io.F64(96, r.eMin);
        io.F64(104, r.eMax);
        for (size_t i = 0; i < r.otherFactors.size(); ++i) io.I32(112 + 4 * i, r.otherFactors[i]);
        io.U8(140, r.otherFactorsCode);
        io.Bytes(141, r.reserved141);
    }
};

constexpr int kLoadCategoryCount = 9;
constexpr int kCombinationCount = 5;

extern std::array<LoadCategoryRec, kLoadCategoryCount> loadCategories;
extern std::array<CombinationRec, kCombinationCount> combinations;
// The default record of load category i (clamped to 0..8), named by SetLoadCategoryNames.
const LoadCategoryRec& LoadCategoryDefault(int i);

// The combination defaults of each code, whose names the check catalogue fills in
// (LoadAnalysisKindNames) before copying the table of the code in force.
extern std::array<CombinationRec, kCombinationCount> combinationDefaultsNtc08;
extern std::array<CombinationRec, kCombinationCount> combinationDefaultsDm96;

// The factors of a combination the user sets, in the order of the table's columns: permanent
// actions min and max, prestress min and max, variable actions min and max, the seismic action
// (whose max follows its min). Null for a factor outside 0..kCombinationFactorCount - 1.
constexpr int kCombinationFactorCount = 7;
double* CombinationFactor(CombinationRec& c, int factor);
// A combination of row `row` (0-based) whose factors in force are the code's and which holds no
// sound factors for the other code (a combination of a file of a release before, one made
// afresh) takes that code's own there.
void HoldCombinationFactors(CombinationRec& c, int row, int code);
// One value of a combination a switch of the code replaced: a factor (0.. as above) with its two
// values, putBack when the new one was set for the code chosen (not that code's own); or the
// limit states' label (factor -1) the user set for the code left, with its two texts.
struct CombinationChange {
    int factor;
    double old, now;
    bool putBack;
    std::string oldLabel, newLabel;
};
// A combination of row `row` for the code chosen, leaving from: the factors it held for that
// code, and it keeps those it leaves for that code; the label and the load selector are the
// code's own, the name stays. Returns the replacements to tell: a factor set for the code left,
// one set for the code chosen put back, a label set for the code left.
std::vector<CombinationChange> SwitchCombination(CombinationRec& c, int row, int from, int to);

// Names the load-category defaults from the string table and copies them into loadCategories.
void SetLoadCategoryNames();

// Flags the categories some element uses: the permanent one always, a floor's variable-load
// category, prestress for a panel with pretension, wind for a level with a wind force.
void MarkUsedLoadCategories();

// A load vector of one combination: the nine categories (0 permanent, 1..7 variable, 8
// prestress) and the seismic action at 9; and the factors a combination chose for it.
using LoadVector = std::array<double, 10>;
using LoadFactors = std::array<double, 10>;

// The coefficient that selector (0 none, 1 psi0, 2 psi1, 3 psi2, 4 crs) gives the category of
// 1-based number n, x 0.01 applied; 0 for another selector or a number outside 1..9.
double LoadCategoryCoefficient(int selector, int n);
// Combination coefficient (x 0.01 applied) of category i when lead is the leading variable
// category: 1.0 or psi0 for the static combinations 0 and 1, psi2 for 2, 3 and 4, else 0.
double CombinationPsi(int kind, int lead, int i);
// Combines a load vector with combination kind; the factors chosen for every entry go to
// factors. Max gives the largest combined value, Min the smallest.
double CombineLoadsMax(int kind, const LoadVector& loads, LoadFactors& factors);
double CombineLoadsMin(int kind, const LoadVector& loads, LoadFactors& factors);
// The factors chosen for one vector applied to another: sum of the products.
double CombinedValue(const LoadFactors& factors, const LoadVector& values);
