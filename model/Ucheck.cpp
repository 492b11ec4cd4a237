#include "model/Ucheck.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

std::array<CheckSummaryRec, kCheckSlots> checkSummary{};

const std::array<const char*, 5> limitStateLabels = {"SLO", "SLD", "SLV", "SLC", "SLU"};

const std::string& DistributionSuffix(int d) {
    return ListText(30298, 2, d);
}

namespace {

bool IsNtc() {
    return Ntc2008InForce();
}

// The slot of a pointer into checkSummary, or -1.
int SlotOf(const CheckSummaryRec* slot) {
    for (int i = 0; i < kCheckSlots; ++i)
        if (slot == &checkSummary[static_cast<size_t>(i)]) return i;
    return -1;
}

int CatalogSlot(const CheckSummaryRec* slot) {
    int i = SlotOf(slot);
    return i < kCatalogChecks ? i : -1;
}

// The closing words of the pushover slots 12..15 under the current code.
int PushoverPiece(int slot) {
    static constexpr int ntc[] = {30313, 30315, 30316, 30318};
    static constexpr int dm[] = {30314, 30314, 30317, 30319};
    return (IsNtc() ? ntc : dm)[slot - 12];
}

} // namespace

void SetActiveChecks() {
    bool seismic = SeismicZone() > 0;
    bool ntc = IsNtc();
    uint8_t mask = projectSettings.limitStateMask;
    for (CheckSummaryRec& s : checkSummary) {
        auto kept = s.keptBytes;
        s = CheckSummaryRec{};
        s.keptBytes = kept;
    }
    auto set = [](int slot, bool active, bool seismicCheck) {
        checkSummary[static_cast<size_t>(slot)].active = active ? 1 : 0;
        checkSummary[static_cast<size_t>(slot)].seismicCheck = seismicCheck ? 1 : 0;
    };
    for (int slot : {0, 1, 2, 3, 4, 5, 7, 11})
        set(slot, true, false);
    for (int slot : {6, 8})
        set(slot, seismic, true);
    SetOverturningChecksActive(true);
    checkSummary[static_cast<size_t>(ckSeismicOverturning)].seismicCheck = 1;
    for (int ls = 0; ls < 3; ++ls)
        set(12 + ls, ntc && seismic && (mask & (1u << ls)), true);
    set(15, seismic && (ntc ? (mask & 8u) != 0 : true), true);
}

void SetOverturningChecksActive(bool sections) {
    checkSummary[static_cast<size_t>(ckStaticOverturning)].active = sections ? 1 : 0;
    checkSummary[static_cast<size_t>(ckSeismicOverturning)].active =
        sections && SeismicOverturningChecked() ? 1 : 0;
}

bool SeismicOverturningChecked() {
    return SeismicZone() > 0;
}

bool OverturningSectionsComputed() {
    for (int i = 0; i < modelCounts.ribCount; ++i)
        if (const RibRec* r = ribTable.at(i); r && r->state >= 2) return true;
    return false;
}

bool CheckMade(int slot) {
    if (slot < 0 || slot >= kCheckSlots || !checkSummary[static_cast<size_t>(slot)].active)
        return false;
    const bool overturning = slot == ckStaticOverturning || slot == ckSeismicOverturning;
    // Before an analysis the active checks are those it will make. After it the overturning
    // checks stand made where a section of the table as it stands was computed, whatever the
    // flag says: a file an earlier release saved after every section was deleted, or with none
    // it could check, holds them active.
    return !overturning || !modelState[6] || OverturningSectionsComputed();
}

std::string CheckShortName(const CheckSummaryRec* slot) {
    int i = CatalogSlot(slot);
    if (i < 0) return {};
    if (i < 12) return LoadStr(30300 + i);
    return LoadStr(30312) + LoadStr(PushoverPiece(i));
}

std::string CheckLongName(const CheckSummaryRec* slot) {
    int i = CatalogSlot(slot);
    if (i < 0) return {};
    if (i < 12) return LoadStr(30330 + i);
    return LoadStr(30342) + LoadStr(PushoverPiece(i));
}

std::string CheckAbbreviation(const CheckSummaryRec* slot) {
    int i = CatalogSlot(slot);
    return i < 0 ? std::string() : LoadStr(30350 + i);
}

std::string CheckLimitState(const CheckSummaryRec* slot) {
    static constexpr const char* ntc[] = {"SLU", "SLU", "SLU", "SLU", "SLU", "SLU", "SLV", "SLU",
                                          "SLV", "SLU", "SLV", "SLU", "SLO", "SLD", "SLV", "SLC"};
    static constexpr const char* dm[] = {"SLU", "SLU", "SLU", "SLU", "SLU", "SLU", "SLU", "SLU",
                                         "SLU", "SLU", "SLU", "SLU", "SLE", "SLE", "SLF", "SLC"};
    int i = CatalogSlot(slot);
    return i < 0 ? std::string() : (IsNtc() ? ntc : dm)[i];
}

std::string CheckNormReference(const CheckSummaryRec* slot) {
    int i = CatalogSlot(slot);
    if (i < 0) return {};
    if (IsNtc()) return "DM 14/01/08";
    if (i <= 5) return "DM 20/11/87";
    if (i == 7 || i == 8) return "DM 11/03/88";
    return "DM 16/01/96";
}

namespace {

constexpr double kNoMinimum = 1000000.0;
constexpr double kMaxRatio = 100.0;
// The ratio a slot keeps for a check an element cannot be made on: the releases before state
// it, and fail the check, from the files this program writes; this program states the words.
constexpr double kNotCheckableRatio = 1.2;
// The sentences that count the elements a check cannot be made on.
constexpr int kFootingsOutsideText = 50228, kNotCheckableCountText = 66305;

CheckSummaryRec& Slot(int i) {
    return checkSummary[static_cast<size_t>(i)];
}

// A slot's figures before the summary looks for its worst: nothing of an earlier summary stays,
// not even the element of a worst that no element now gives.
void ClearFigures(CheckSummaryRec& s) {
    s.demand = s.capacity = s.worstRatio = 0.0;
    s.minimum = kNoMinimum;
    s.worstLevel = s.worstElement = s.minLevel = s.minElement = 0;
}

// Whether an element's utilisation marks a check that cannot be made on it (ElementUtilisation's
// -1 over 1: a section the load leaves no stress for, a footing whose resultant leaves its base).
bool NotCheckable(double c, double d) {
    return d / c == -1.0;
}

// Calls f(level, k, record) for every element record whose panel is checked.
template <class F> void ForEachCheckedElement(F f) {
    const int levels =
        std::min<int>(analisi->levelCount, static_cast<int>(analisi->elementChecks.size()));
    for (int l = 0; l < levels; ++l) {
        const auto& recs = analisi->elementChecks[static_cast<size_t>(l)];
        for (size_t k = 0; k < recs.size(); ++k) {
            const ElementCheckRec& r = recs[k];
            const PanRec* pan = panTables[static_cast<size_t>(l)].at(r.pan);
            if (pan && pan->noLocalChecks) continue;
            f(l, static_cast<int>(k), r);
        }
    }
}

// The worst ratios of the element checks, and the minima of slots 6 and 8. An element a check
// cannot be made on is the worst of its slot, the first one found named.
void SummariseElements() {
    std::array<bool, kCatalogChecks> notCheckable{};
    ForEachCheckedElement([&](int l, int k, const ElementCheckRec& r) {
        for (int j = 0; j < kCatalogChecks; ++j) {
            CheckSummaryRec& s = Slot(j);
            if (!s.active) continue;
            double c = 1.0, d = 0.0;
            ElementUtilisation(r, j, l, c, d);
            const bool none = NotCheckable(c, d);
            if (none ? !notCheckable[static_cast<size_t>(j)]
                     : !notCheckable[static_cast<size_t>(j)] && d / c > s.worstRatio) {
                notCheckable[static_cast<size_t>(j)] = none;
                s.worstRatio = none ? kNotCheckableRatio : std::min(d / c, kMaxRatio);
                s.demand = d;
                s.capacity = c;
                s.worstLevel = static_cast<int16_t>(l);
                s.worstElement = static_cast<int16_t>(k);
            }
            if (j == ckSeismicOutOfPlane || j == ckSeismicFoundation) {
                const double v = ElementCheckLimit(r, j);
                if (v < s.minimum) {
                    s.minimum = v;
                    s.minLevel = static_cast<int16_t>(l);
                    s.minElement = static_cast<int16_t>(k);
                }
            }
        }
    });
}

} // namespace

int ElementsNotCheckable(int slot) {
    if (!modelState[6] || !analisi || slot < 0 || slot >= kCatalogChecks || !CheckMade(slot))
        return 0;
    int count = 0;
    ForEachCheckedElement([&](int l, int, const ElementCheckRec& r) {
        double c = 1.0, d = 0.0;
        ElementUtilisation(r, slot, l, c, d);
        if (NotCheckable(c, d)) ++count;
    });
    return count;
}

std::string NotCheckableSentence(int slot) {
    const int none = ElementsNotCheckable(slot);
    if (none == 0) return {};
    // A footing cannot be checked for one reason only: the report and the hints name it.
    const bool footings = slot == ckStaticFoundation || slot == ckSeismicFoundation;
    return FillText(LoadStr(footings ? kFootingsOutsideText : kNotCheckableCountText),
                    {std::to_string(none)});
}

int FoundationsOutsideBase() {
    if (!modelState[6] || !analisi) return 0;
    int count = 0;
    ForEachCheckedElement([&](int, int, const ElementCheckRec& r) {
        bool outside = false;
        for (int kind : {ckStaticFoundation, ckSeismicFoundation})
            outside = outside || (CheckMade(kind) && FoundationResultantOutside(r, kind));
        if (outside) ++count;
    });
    return count;
}

namespace {

// The smallest capacity-to-demand ratios of the chosen pushover cases, per limit state.
void SummarisePushover() {
    const bool ntc = IsNtc();
    for (const ChosenCase& c : ChosenPushoverCases()) {
        for (int ls = ntc ? 0 : 3; ls < 4; ++ls) {
            CheckSummaryRec& s = Slot(12 + ls);
            const double rho = PgaSafetyRatio(LimitStateResult(*c.block, ls));
            if (!(rho < s.minimum)) continue;
            s.minimum = rho;
            s.worstRatio = rho > 1.0 / kMaxRatio ? 1.0 / rho : kMaxRatio;
            s.worstLevel = static_cast<int16_t>(c.distribution);
            s.worstElement = static_cast<int16_t>(c.angle);
        }
    }
}

// The governing seismic safety factor of every overturning section on a checked panel.
void SummariseOverturning() {
    CheckSummaryRec& s = Slot(ckSeismicOverturning);
    for (int i = 0; i < modelCounts.ribCount; ++i) {
        const RibRec* rib = ribTable.at(i);
        // A section never computed holds no safety factor.
        if (!rib || rib->state < 2) continue;
        const int lv = rib->worstSeismic;
        if (lv < 0 || lv >= 12) continue;
        const int e = rib->segs[static_cast<size_t>(lv)];
        if (e < 0 || e >= analisi->ElementCheckCount(lv)) continue;
        const ElementCheckRec& r =
            analisi->elementChecks[static_cast<size_t>(lv)][static_cast<size_t>(e)];
        const PanRec* pan = panTables[static_cast<size_t>(lv)].at(r.pan);
        if (pan && pan->noLocalChecks) continue;
        const double fs = rib->fs[1][static_cast<size_t>(lv)];
        if (fs < s.minimum) {
            s.minimum = fs;
            s.minLevel = static_cast<int16_t>(lv);
            s.minElement = static_cast<int16_t>(e);
        }
    }
}

// The smallest safety value over the seismic checks.
void SummariseSeismicMinimum() {
    CheckSummaryRec& all = Slot(16);
    all.minimum = kNoMinimum;
    for (int j : {6, 8, 10, 13, 14, 15})
        if (Slot(j).active) all.minimum = std::min(all.minimum, Slot(j).minimum);
}

} // namespace

int ComputeCheckSummary() {
    // Records of an analysis that a later change dropped may name freed segments.
    if (!modelState[6] || !analisi) return 0;
    // Every section deleted, or none the analysis could set up: no overturning check was made.
    SetOverturningChecksActive(OverturningSectionsComputed());
    for (int j = 0; j < kCatalogChecks; ++j)
        ClearFigures(Slot(j));
    SummariseElements();
    if (SeismicZone() > 0) {
        SummarisePushover();
        if (Slot(ckSeismicOverturning).active) SummariseOverturning();
    }
    if (!IsNtc()) {
        // The collapse ratio against the code's minimum safety factor.
        CheckSummaryRec& s = Slot(15);
        if (s.minimum < kNoMinimum)
            s.minimum = OverDm96Minimum(s.minimum, projectSettings.seismicSite.dmSafetyUltimate);
    }
    SummariseSeismicMinimum();
    return 1;
}

double ImprovementDemand(int slot) {
    const bool dm96 = Dm1996InForce();
    switch (slot) {
    case 6:
    case 8:
    case 10:
        return dm96 ? SiteAccelerationFactor(4) : NtcPgaDemand(2);
    case 12:
        return NtcPgaDemand(0);
    case 13:
        return NtcPgaDemand(1);
    case 14:
        return NtcPgaDemand(2);
    case 15:
        return dm96 ? SiteAccelerationFactor(4) : NtcPgaDemand(3);
    default:
        return 0.0;
    }
}

namespace {

double KeptValue(const CheckSummaryRec& r) {
    double v = 0;
    std::memcpy(&v, r.keptBytes.data(), sizeof v);
    return v;
}

void SetKeptValue(CheckSummaryRec& r, double v) {
    std::memcpy(r.keptBytes.data(), &v, sizeof v);
}

} // namespace

double PreexistingCapacity(int slot) {
    if (slot < 0 || slot >= kCheckSlots) return 0.0;
    const double c = KeptValue(Slot(slot));
    return std::isfinite(c) ? c : 0.0;
}

void SetPreexistingCapacity(int slot, double capacity) {
    if (slot < 0 || slot >= kCheckSlots) return;
    SetKeptValue(checkSummary[static_cast<size_t>(slot)], capacity);
}

void PreexistingCapacitiesToFile(std::array<CheckSummaryRec, kCheckSlots>& summary) {
    for (int s = 0; s < kCheckSlots; ++s) {
        CheckSummaryRec& r = summary[static_cast<size_t>(s)];
        const double d = ImprovementDemand(s);
        if (d != 0 && std::isfinite(d)) SetKeptValue(r, KeptValue(r) / d);
    }
}

void PreexistingCapacitiesFromFile() {
    for (int s = 0; s < kCheckSlots; ++s) {
        CheckSummaryRec& r = checkSummary[static_cast<size_t>(s)];
        const double d = ImprovementDemand(s);
        if (d != 0 && std::isfinite(d)) SetKeptValue(r, KeptValue(r) * d);
    }
}

bool HasSafetyMinimum(const CheckSummaryRec& r) {
    return r.minimum < kNoMinimum && std::isfinite(r.minimum);
}

Bound ShownSafetyMinimum(int slot, double& shown) {
    shown = slot >= 0 && slot < kCheckSlots ? Slot(slot).minimum : 0.0;
    const double largest = SafetyBoundOf(slot);
    if (!(largest > 0) || !(shown > largest)) return Bound::kExact;
    shown = largest;
    return Bound::kAtLeast;
}

Bound ShownWorstRatio(int slot, double& shown) {
    shown = 0.0;
    if (slot < 0 || slot >= kCheckSlots) return Bound::kExact;
    const CheckSummaryRec& r = Slot(slot);
    shown = r.worstRatio;
    if (shown >= kMaxRatio) {
        shown = kMaxRatio;
        return Bound::kAtLeast;
    }
    double factor = 0;
    if (slot >= 12 && HasSafetyMinimum(r) && ShownSafetyMinimum(slot, factor) == Bound::kAtLeast) {
        shown = 1.0 / factor;
        return Bound::kAtMost;
    }
    return Bound::kExact;
}

double SafetyBoundOf(int slot) {
    if (slot < 12) return 10.0;
    // Under D.M. 1996 slot 15 is a ratio of accelerations, not a factor the search bounded.
    return slot <= 15 && IsNtc() ? kPgaFactorCeiling : 0.0;
}

std::string SafetyBoundText(int slot) {
    return LoadStr(slot >= 12 ? kAboveHundredText : kAboveTenText);
}

bool PushoverCheckPassed(int slot) {
    std::array<double, 4> q{};
    if (IsNtc()) PushoverQStarMaxima(q);
    return PushoverCheckPassed(slot, q);
}

bool PushoverCheckPassed(int slot, const std::array<double, 4>& qStarMaxima) {
    if (slot < 12 || slot > 15) return false;
    if (!HasSafetyMinimum(Slot(slot)) || !(Slot(slot).minimum >= 1.0)) return false;
    return !IsNtc() || qStarMaxima[static_cast<size_t>(slot - 12)] <= kQStarLimit;
}

int ScannedDistributionCount() {
    return IsNtc() && projectSettings.pushoverDistribution == 2 ? 2 : 1;
}

int ScannedDistribution(int i) {
    const int n = ScannedDistributionCount();
    if (n == 2) return ((i % n) + n) % n;
    return IsNtc() && projectSettings.pushoverDistribution == 1 ? 1 : 0;
}

bool IsDistributionScanned(int d) {
    const int n = ScannedDistributionCount();
    for (int i = 0; i < n; ++i)
        if (ScannedDistribution(i) == d) return true;
    return false;
}

std::vector<ChosenCase> ChosenPushoverCases() {
    std::vector<ChosenCase> cases;
    if (!risAnalisi) return cases;
    for (int d = 0; d < risAnalisi->DistributionCount(); ++d) {
        if (!IsDistributionScanned(d)) continue;
        for (int k = 0; k < risAnalisi->AngleCount(); ++k)
            if (const PushoverBlock* b = risAnalisi->Block(d, k)) cases.push_back({d, k, b});
    }
    return cases;
}

void LoadAnalysisKindNames() {
    for (size_t i = 0; i < kCombinationCount; ++i) {
        const std::string& name = LoadStr(30290 + static_cast<int>(i));
        binio::SetText(combinationDefaultsNtc08[i].name, name);
        binio::SetText(combinationDefaultsDm96[i].name, name);
        // Each code's defaults hold the other code's own for that code.
        HoldCombinationFactors(combinationDefaultsNtc08[i], static_cast<int>(i), kNtc2008);
        HoldCombinationFactors(combinationDefaultsDm96[i], static_cast<int>(i), kDm1996);
    }
    combinations = IsNtc() ? combinationDefaultsNtc08 : combinationDefaultsDm96;
}

void SetFndSafetyFactors() {
    const int code = projectSettings.normativeCode;
    const auto factors = FndSafetyFactorDefaults(code);
    for (FndRec& f : fndTable) {
        f.safetyFactorStatic = factors[0];
        f.safetyFactorSeismic = factors[1];
        f.otherFactorsCode = 0;
        HoldFndFactors(f, code);
    }
}

int LivDefaultPercent(int i, int n, int code) {
    if (i <= 0 || n <= 0) return 100;
    double base = 100.0 / n * (i - 1) + 100;
    if (IsDm1996(code)) return static_cast<int>(std::trunc(base + 0.51));
    double k = n < 3 ? 0.93 : 0.85;
    return static_cast<int>(std::trunc(k * base + 0.51));
}

void ReleaseLivDefaultPercent(int code) {
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    for (int i = 0; i < n; ++i) {
        int32_t& amplification = livTable[static_cast<size_t>(i)].ampFactor;
        if (amplification == LivDefaultPercent(i, n, code)) amplification = 0;
    }
}

void FillLivDefaultPercent(int code) {
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    for (int i = 0; i < n; ++i) {
        int32_t& amplification = livTable[static_cast<size_t>(i)].ampFactor;
        if (amplification < 1) amplification = LivDefaultPercent(i, n, code);
    }
}

void SetLivDefaultPercent() {
    int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    if (n > 0) livTable[0].ampFactor = 100;
    for (int i = 1; i < n; ++i)
        livTable[static_cast<size_t>(i)].ampFactor =
            LivDefaultPercent(i, n, projectSettings.normativeCode);
}
