#include "shell/Usummary.h"


#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"

const std::array<int, kStaticSummaryRows> staticSummarySlots = {0, 1, 2, 4, 5, 3, 9, 7};

namespace {

constexpr int kNone = 26414;
constexpr int kAboveTen = 26415;
constexpr int kSle = 26427;
constexpr int kSlf = 26428;
constexpr int kSignificantDigits = 6;

SummaryCell None(SummaryColour colour = SummaryColour::Black) { return {LoadStr(kNone), colour}; }

// A safety factor: red below 1.
SummaryCell SafetyFactor(double v) {
    return {SummaryNumber(v), v < 1 ? SummaryColour::Red : SummaryColour::Black};
}

// The smallest factor of a local seismic check: none where it found no element with a limit,
// ">10" past 10 as the check tables show it.
SummaryCell LocalFactor(int slot) {
    if (!HasSafetyMinimum(checkSummary[static_cast<size_t>(slot)])) return None();
    double shown = 0;
    if (ShownSafetyMinimum(slot, shown) == Bound::kAtLeast) return {SafetyBoundText(slot)};
    return SafetyFactor(shown);
}

// The factor of a local seismic check made; "---" for one not made, as the report says.
SummaryCell MadeLocalFactor(int slot) {
    return CheckMade(slot) ? LocalFactor(slot) : None();
}

bool Selected(int ls) { return (projectSettings.limitStateMask >> ls) & 1; }

} // namespace

std::string SummaryNumber(double value) {
    return FormatSetting(value, 2, kSignificantDigits);
}

std::array<SummaryCell, kStaticSummaryRows> StaticSummaryCells() {
    std::array<SummaryCell, kStaticSummaryRows> rows;
    for (int i = 0; i < kStaticSummaryRows; ++i) {
        SummaryCell& cell = rows[static_cast<size_t>(i)];
        // A check not made (the overturning one without a section computed) shows no figure,
        // as the report says it was not made.
        if (!modelState[6] || !CheckMade(staticSummarySlots[static_cast<size_t>(i)])) {
            cell = None();
            continue;
        }
        const int slot = staticSummarySlots[static_cast<size_t>(i)];
        // A check some element cannot be made on has no ratio: it fails, and says why.
        if (ElementsNotCheckable(slot) > 0) {
            cell = {LoadStr(kNotCheckableText), SummaryColour::Red, NotCheckableSentence(slot)};
            continue;
        }
        const double v = checkSummary[static_cast<size_t>(slot)].worstRatio;
        cell.text = v < 10 ? SummaryNumber(v) : LoadStr(kAboveTen);
        cell.colour = v > 1 ? SummaryColour::Red : SummaryColour::Black;
    }
    return rows;
}

SeismicSummary SeismicSummaryCells(const std::array<double, 4>& qStarMaxima) {
    SeismicSummary s;
    const bool ntc = Ntc2008InForce();
    for (size_t c = 0; c < 4; ++c) s.localCaptions[c] = s.pushoverCaptions[c] = limitStateLabels[c];
    if (!ntc) {
        s.localCaptions = {"", "", "", limitStateLabels[3]};
        s.pushoverCaptions = {"", LoadStr(kSle), LoadStr(kSlf), limitStateLabels[3]};
    }
    s.structureFactorsEnabled = ntc;
    for (auto& row : s.local)
        for (SummaryCell& cell : row) cell = None();
    for (auto& row : s.pushover)
        for (SummaryCell& cell : row) cell = None();
    for (SummaryCell& cell : s.structureFactors) cell = None();
    if (!modelState[6] || SeismicZone() == 0) return s;

    // Local checks: NTC 2008 fills the SLV column, D.M. 1996 the SLC one.
    const size_t col = ntc ? 2 : 3;
    s.local[0][col] = MadeLocalFactor(6);
    s.local[1][col] = MadeLocalFactor(10);
    s.local[2][col] = MadeLocalFactor(8);
    // Its factor, 0 where a footing's resultant leaves its base, says why it is 0.
    s.local[2][col].hint = NotCheckableSentence(ckSeismicFoundation);

    const SeismicSite& site = projectSettings.seismicSite;
    if (ntc) {
        for (int i = 0; i < 4; ++i) {
            const size_t c = static_cast<size_t>(i);
            const double demand = NtcPgaDemand(i);
            const CheckSummaryRec& slot = checkSummary[static_cast<size_t>(12 + i)];
            const double rho = slot.minimum;
            const SummaryColour shown = Selected(i) ? SummaryColour::Black : SummaryColour::Gray;
            s.pushover[1][c] = {SummaryNumber(demand), shown};
            // A state no case gave a factor for has no capacity to show.
            if (!HasSafetyMinimum(slot)) {
                s.pushover[0][c] = s.pushover[2][c] = None(shown);
            } else {
                // A factor past the search's ceiling is a bound, and so is its capacity.
                double factor = 0;
                const Bound b = ShownSafetyMinimum(12 + i, factor);
                const bool bound = b == Bound::kAtLeast;
                s.pushover[0][c] = {BoundText(b, SummaryNumber(demand * factor)), shown};
                s.pushover[2][c] = {bound ? SafetyBoundText(12 + i) : SummaryNumber(rho),
                                    !Selected(i) ? SummaryColour::Gray
                                    : PushoverCheckPassed(12 + i, qStarMaxima)
                                        ? SummaryColour::Black
                                        : SummaryColour::Red};
            }
            const double q = qStarMaxima[c];
            s.structureFactors[c] = {SummaryNumber(q), !Selected(i)      ? SummaryColour::Gray
                                                       : q > kQStarLimit ? SummaryColour::Red
                                                                         : SummaryColour::Black};
        }
    } else {
        const double demand = site.regionalReduction * 0.01 * site.dmIntensity * 0.01;
        const double rho = checkSummary[15].minimum;
        for (size_t c = 0; c < 3; ++c)
            for (auto& row : s.pushover)
                row[c] = None(SummaryColour::Gray);
        s.pushover[1][3] = {SummaryNumber(demand), SummaryColour::Black};
        if (HasSafetyMinimum(checkSummary[15])) {
            s.pushover[0][3] = {SummaryNumber(demand * rho), SummaryColour::Black};
            s.pushover[2][3] = SafetyFactor(rho);
        }
        for (SummaryCell& cell : s.structureFactors) cell = None(SummaryColour::Gray);
    }
    return s;
}

SeismicSummary SeismicSummaryCells() {
    std::array<double, 4> q{};
    // The maxima read both load distributions: they count under NTC 2008 only.
    if (Ntc2008InForce() && modelState[6]) PushoverQStarMaxima(q);
    return SeismicSummaryCells(q);
}
