#pragma once
// What the two check summary windows show, kept apart from the window system: the text and
// colour of every value label, read from the check summary and the site after an analysis.
#include <array>
#include <string>

// The three colours of a value label.
enum class SummaryColour { Black, Red, Gray };

struct SummaryCell {
    std::string text;
    SummaryColour colour = SummaryColour::Black;
    std::string hint = {}; // why the figure is what it is, where a number alone does not say
};

// The static summary: utilisation factors, demand over capacity, passed at most 1. Rows in the
// window's order: slenderness, transverse and longitudinal eccentricity, transverse and
// longitudinal bending, shear, overturning, foundation bearing.
constexpr int kStaticSummaryRows = 8;
std::array<SummaryCell, kStaticSummaryRows> StaticSummaryCells();
// The checkSummary slot each row of the static summary shows.
extern const std::array<int, kStaticSummaryRows> staticSummarySlots;

// The seismic summary: safety factors, capacity over demand, passed at least 1. Columns are the
// limit states SLO, SLD, SLV, SLC.
struct SeismicSummary {
    // Captions of the columns of the local-check box and of the pushover box.
    std::array<std::string, 4> localCaptions, pushoverCaptions;
    // Whether the structure-factor box is enabled (NTC 2008 only).
    bool structureFactorsEnabled = true;
    // Local checks by row (transverse bending, overturning, foundation bearing) and column; the
    // SLO and SLD columns always show "---".
    std::array<std::array<SummaryCell, 4>, 3> local;
    // Pushover by row (PGA capacity, PGA demand, safety factor) and column.
    std::array<std::array<SummaryCell, 4>, 3> pushover;
    // Largest structure factor q* of the equivalent system per limit state.
    std::array<SummaryCell, 4> structureFactors;
};

// The seismic summary with the largest q* per limit state given (they count under NTC 2008 only).
SeismicSummary SeismicSummaryCells(const std::array<double, 4>& qStarMaxima);
// The same with the q* maxima of the pushover results.
SeismicSummary SeismicSummaryCells();

// A summary value: fixed notation with two decimals, at most six significant digits kept.
std::string SummaryNumber(double value);
