#pragma once
// The check catalogue: sixteen checks with their names, limit states and references under each
// code, which of them are active, the summary of their worst results, and the code-dependent
// resets that go with it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Ubinio.h"
#include "model/Uninout.h"

// One check of the catalogue (slots 0..15), the minimum over the seismic checks (slot 16), or an
// unused slot (17..23). A check is identified by its slot.
struct CheckSummaryRec {
    uint8_t active;       // the check is run and shown
    uint8_t seismicCheck; // slots 6, 8, 10 and 12..15
    std::array<uint8_t, 2> reserved2;
    int16_t worstLevel;   // pushover slots: the load distribution
    int16_t worstElement; // element check record; pushover slots: the incidence angle
    int16_t minLevel;
    int16_t minElement;
    std::array<uint8_t, 20> reserved12;
    double demand;                    // of the worst ratio
    double capacity;                  // of the worst ratio
    double worstRatio;                // largest demand over capacity, at most 100
    double minimum;                   // smallest safety value; 1000000 when none was found
    std::array<uint8_t, 8> keptBytes; // left alone when the catalogue is reset
    std::array<uint8_t, 88> reserved72;

    static constexpr size_t kImageSize = 160;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.U8(0, r.active);
        io.U8(1, r.seismicCheck);
        io.Bytes(2, r.reserved2);
        io.I16(4, r.worstLevel);
        io.I16(6, r.worstElement);
        io.I16(8, r.minLevel);
        io.I16(10, r.minElement);
        io.Bytes(12, r.reserved12);
        io.F64(32, r.demand);
        io.F64(40, r.capacity);
        io.F64(48, r.worstRatio);
        io.F64(56, r.minimum);
        io.Bytes(64, r.keptBytes);
        io.Bytes(72, r.reserved72);
    }
};

constexpr int kCheckSlots = 24;
constexpr int kCatalogChecks = 16;

extern std::array<CheckSummaryRec, kCheckSlots> checkSummary;

// Limit-state labels "SLO", "SLD", "SLV", "SLC", "SLU", in this order.
extern const std::array<const char*, 5> limitStateLabels;
// The suffix of load distribution d (0 linear, 1 constant); empty for any other value.
const std::string& DistributionSuffix(int d);

// Resets the catalogue for the current code, site and limit states.
void SetActiveChecks();
// The overturning checks are made where there are sections: the static one then, the seismic
// one on a seismic site only, as every seismic check.
void SetOverturningChecksActive(bool sections);
// Whether a section was computed: after the analysis the overturning checks stand made only
// then.
bool OverturningSectionsComputed();
// Whether a check of the analysis stands made, with a verdict to state: active and, for the
// overturning checks after an analysis, with a section computed. Before an analysis, whether it
// will be made. Every view that lists, charts, draws or states a check (the report's list of
// checks and its conclusions, the summaries, the tables of the checks and of the improvement,
// the histogram, the drawings) reads this one rule.
bool CheckMade(int slot);
// Whether the site calls for the seismic overturning check: the tables, the report and the
// drawings show a seismic factor of the sections only then.
bool SeismicOverturningChecked();
// The demand PGA (g) of a check slot under the code in force; 0 outside the seismic slots.
double ImprovementDemand(int slot);
// The capacity of the building before the intervention (g) the engineer typed for a slot: it
// stays as typed whatever the demand becomes.
double PreexistingCapacity(int slot);
void SetPreexistingCapacity(int slot, double capacity);
// The project file keeps it as a ratio to the slot's demand under the settings saved with it, as
// the releases before kept it (they show that ratio times the demand), or as it is where those
// settings give no demand. The file's fields of the capacities held, for the current settings;
// and the capacities of the file's fields once its settings are the current ones.
void PreexistingCapacitiesToFile(std::array<CheckSummaryRec, kCheckSlots>& summary);
void PreexistingCapacitiesFromFile();
// Derives every slot from the records as they stand: the worst ratio of every active check, the
// seismic minima and the pushover factors; 0 when no analysis is done. The one source of the
// summary: the analysis, every edit of the results and File > Apri call it, whatever release
// wrote the figures a file keeps.
int ComputeCheckSummary();
// The elements a check (slot 0..15) cannot be made on, from the records as they stand: a section
// the load leaves no stress for, a footing whose resultant leaves its base. Such a check fails,
// and every view says so in words, with no ratio. 0 without results or for a check not made.
int ElementsNotCheckable(int slot);
// The checked foundation segments whose resultant leaves their base in either foundation check
// made; 0 without analysis results. (ElementsNotCheckable counts them per check.)
int FoundationsOutsideBase();
// The word every view states, in place of a ratio, for a check some element cannot be made on.
constexpr int kNotCheckableText = 66300;
// The sentence that counts the elements a check cannot be made on, as the summaries' hint and
// the report give it (for a foundation check, the footings whose resultant leaves the base);
// empty when there are none.
std::string NotCheckableSentence(int slot);
// Whether a slot's smallest safety value is one: its check found an element with a limit (the
// value is not the 1000000 of none found, and is a number).
bool HasSafetyMinimum(const CheckSummaryRec& r);
// The smallest safety value of a slot as the tables show it: a local check's past 10 only as a
// bound of 10, as the check tables show a factor (">10"), and an NTC 2008 pushover factor past
// the PGA search's ceiling as a bound of 100 (">100"); any other as it is.
Bound ShownSafetyMinimum(int slot, double& shown);
// The bound a slot's safety value is shown at (10 for a local check, 100 for an NTC 2008
// pushover state), 0 for one shown as it is; and the text of that bound, ">10" or ">100".
double SafetyBoundOf(int slot);
std::string SafetyBoundText(int slot);
// The largest demand over capacity of a slot as every view shows it: one at the ceiling the
// summary records it to as a bound of that ceiling (at least 100, a local check that found an
// element past it or a pushover factor of 0,01 or less), and the share of a pushover factor
// shown as a bound (">100") as a bound of that share (at most 0,01); any other as it is.
Bound ShownWorstRatio(int slot, double& shown);
// The text ids of the two bounds.
constexpr int kAboveTenText = 26415, kAboveHundredText = 61460;
// Whether check slot 12..15 (pushover SLO, SLD, SLV, SLC) passes after an analysis: a worst case
// was found, its PGA safety factor is at least 1 and, under NTC 2008, no chosen case's q* of that
// limit state exceeds 3. Every table and summary gives this one verdict. The largest q* of
// each limit state are those of the results, or the ones given.
bool PushoverCheckPassed(int slot);
bool PushoverCheckPassed(int slot, const std::array<double, 4>& qStarMaxima);
// Catalogue texts of a slot under the current code; empty for a slot above 15 or a pointer that
// is not a slot of checkSummary.
std::string CheckLongName(const CheckSummaryRec* slot);
std::string CheckShortName(const CheckSummaryRec* slot);
std::string CheckLimitState(const CheckSummaryRec* slot);
std::string CheckNormReference(const CheckSummaryRec* slot);
std::string CheckAbbreviation(const CheckSummaryRec* slot);
// The load distributions whose pushover cases are checked and shown, in the order of the cases:
// under NTC 2008 those pushoverDistribution selects (0 linear, 1 constant, 2 both, linear
// first), under D.M. 1996 the linear alone, whatever a file selects. Their count, the i-th of
// them (i taken modulo the count), and whether distribution d is one of them.
int ScannedDistributionCount();
int ScannedDistribution(int i);
bool IsDistributionScanned(int d);
// A pushover case of the results: its distribution, its incidence angle and its block.
struct PushoverBlock;
struct ChosenCase {
    int distribution, angle;
    const PushoverBlock* block;
};
// The cases of the results whose distribution is one of those above, distribution by
// distribution, angle by angle; none without results. The analysis scans both distributions
// under NTC 2008 whatever the choice: every verdict, q*, factor, scale and zone shown reads
// these cases alone.
std::vector<ChosenCase> ChosenPushoverCases();
// Resets the names and factors of the load combinations for the code in force, each holding the
// other code's own for that code.
void LoadAnalysisKindNames();
// Resets the safety factors of every foundation type.
void SetFndSafetyFactors();
// Resets the amplification percentage of every level.
void SetLivDefaultPercent();
// The default amplification percentage of level i among n levels under a code.
int LivDefaultPercent(int i, int n, int code);
// Before the levels move or the code changes: a storey whose amplification is its place's under
// the code (never typed) lets it go; a typed one stays with its storey wherever it moves.
void ReleaseLivDefaultPercent(int code);
// The storeys without an amplification take their place's under the code; the others keep theirs.
void FillLivDefaultPercent(int code);
