#pragma once
// Load categories and load combinations: the two global tables with their defaults per code.
#include <array>
#include <cstddef>
#include <cstdint>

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
    std::array<uint8_t, 32> reserved112;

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
        io.Bytes(112, r.reserved112);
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
