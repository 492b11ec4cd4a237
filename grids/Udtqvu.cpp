/*
 * Builds the seismic improvement grid and the two storey vulnerability grids, along with the rules
 * that let some of their cells be edited. The improvement grid has one row per seismic check that
 * has been made. It compares the check's capacity times its demand with an entered pre-existing
 * capacity. The NTC 2008 grid has two rows per level, X then Y, read from each level's
 * vulnerability array. The D.M. 1996 grid has one row per level and weighs resistance, weight and
 * amplification as C against a site reference. The Tdt classes only read the model in GetCell; the
 * GridRules classes write edits back, rerun the matching vulnerability analysis and raise a
 * data-changed notice.
 */
#include "grids/Udtqvu.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "analysis/Unvuln.h"
#include "grids/Udtris.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kQmsTitle = 22901, kQvu08Title = 22851, kQvu96Title = 22801;
constexpr int kYes = 50301, kNo = 50302;
constexpr int kDirectionX = 22856, kDirectionY = 22857;
constexpr int kLongReturn = 60450, kShortReturn = 61400; // ">2475", "<30"
constexpr int kFailureItems = 22852, kSpandrelItems = 22854, kMasonryItems = 40700;
// Eight masonry kinds fill the list of the D.M. 1996 grid. Kinds below 7 take their strength from
// the seven entries of kMasonryTauRef. Kind 7, or any kind outside 0..6, uses the strengths
// computed per direction.
constexpr int kMasonryKinds = 8, kComputedMasonry = 7;
constexpr int32_t kNoUnit = 12;
// Input limits: the existing capacity in g, the reference shear strength in kgf/cm2 and the
// amplification d.
constexpr double kMaxCapacity = 100, kMaxTauRef = 99;
// These bounds serve twice: as the limits of the q6D column, and as the range ParseCodedToInt
// accepts when d is edited.
constexpr double kMinAmplification = 0.5, kMaxAmplification = 5;

// Each enum's values index the matching ColumnDesc array below. A column added here needs a
// descriptor at the same position.
enum QmsColumn { qmName, qmState, qmCa, qmCe, qmD, qmCaD, qmCaCe };
enum Qvu08Column {
    q8Liv,
    q8Dir,
    q8Failure,
    q8Spandrel,
    q8Mu,
    q8Beta,
    q8K,
    q8As,
    q8Sv,
    q8Tau,
    q8EStar,
    q8Fr,
    q8Ser,
    q8Prr,
    q8Agr,
    q8IsSlv,
    q8FaSlv
};
enum Qvu96Column { q6Liv, q6Mur, q6Tau, q6AsX, q6AsY, q6Tres, q6Peso, q6D, q6C, q6Crif, q6Ok };

// The seventh field is 0 only on the columns the rules classes accept edits for. Here that is
// qmCe; below it is q8Failure and q8Spandrel, and q6Mur, q6Tau and q6D.
const std::array<ColumnDesc, 7> kQmsColumns = {{
    {ckText, kNoUnit, 160, 0, 0, 0, 1, 0, nullptr},
    {ckText, kNoUnit, 30, 0, 0, 0, 1, 1, nullptr},
    {ckReal, kNoUnit, 42, 0, 0, 3, 1, 1, nullptr},
    {ckReal, kNoUnit, 42, 0, kMaxCapacity, 3, 0, 1, nullptr},
    {ckReal, kNoUnit, 42, 0, 0, 3, 1, 1, nullptr},
    {ckText, kNoUnit, 46, 0, 0, 0, 1, 2, nullptr},
    {ckText, kNoUnit, 46, 0, 0, 0, 1, 2, nullptr},
}};

// The decimals of Sv, Tau and Fr set here are only defaults. PrepareColumns overwrites them from
// the user's stress and force settings.
const std::array<ColumnDesc, 17> kQvu08Columns = {{
    {ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, kNoUnit, 22, 0, 0, 0, 1, 0, nullptr},
    {ckList, kNoUnit, 50, 0, 0, 0, 0, 0, nullptr},
    {ckList, kNoUnit, 60, 0, 0, 0, 0, 0, nullptr},
    {ckReal, kNoUnit, 34, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 34, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 34, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucForce, 52, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 52, 0, 0, 3, 1, 1, nullptr},
    {ckReal, kNoUnit, 52, 0, 0, 0, 1, 1, nullptr},
    {ckReal, kNoUnit, 52, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 42, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 42, 0, 0, 2, 1, 1, nullptr},
}};

// The q6Tau limit given here in kgf/cm2 is replaced in PrepareColumns by the same limit converted
// to the user's stress unit.
const std::array<ColumnDesc, 11> kQvu96Columns = {{
    {ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr},
    {ckList, kNoUnit, 120, 0, 0, 0, 0, 0, nullptr},
    {ckReal, ucStress, 32, 0, kMaxTauRef, 2, 0, 1, nullptr},
    {ckReal, ucSquareMetre, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucForce, 52, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucForce, 52, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 34, kMinAmplification, kMaxAmplification, 2, 0, 1, nullptr},
    {ckReal, kNoUnit, 40, 0, 0, 3, 1, 1, nullptr},
    {ckReal, kNoUnit, 40, 0, 0, 3, 1, 1, nullptr},
    {ckText, kNoUnit, 44, 0, 0, 0, 1, 2, nullptr},
}};

const SeismicSite& Site() {
    return projectSettings.seismicSite;
}

// The level must be below both the model's level count and kMaxLiv. Any other index gives nullptr,
// and the callers then leave the cell empty or ignore the edit.
LivRec* LevelAt(int level) {
    if (level < 0 || level >= modelCounts.livCount || level >= kMaxLiv) return nullptr;
    return &livTable[static_cast<size_t>(level)];
}

// No bounds check is made. Callers pass a base offset plus j, where j is 0 for X and 1 for Y.
double Vuln(const LivRec& l, int index) {
    return l.vulnValues[static_cast<size_t>(index)];
}

// A return period or acceleration of the capacity, which the site hazard may have failed to
// give (a negative mark): the cell then shows no number.
bool HazardGave(const LivRec& l, int index) {
    return Vuln(l, index) >= 0;
}

std::string YesNo(bool yes) {
    return LoadStr(yes ? kYes : kNo);
}

// Where the return period of a level's capacity in direction j lies against the grid's periods.
Bound LevelReturnBound(const LivRec& l, int j) {
    // A missing return period counts as kExact. So q8Agr still shows a plain acceleration when
    // only the acceleration was given.
    return HazardGave(l, vvReturnPeriod + j) ? SpectrumReturnBound(Vuln(l, vvReturnPeriod + j))
                                             : Bound::kExact;
}

// Mean vertical stress of a level over the walls of both directions, kgf/cm2; -1 without walls.
double MeanStress(const LivRec& l) {
    // Example: a weight of 120000 kgf over X and Y areas of 20000 and 30000 cm2 gives 2.4 kgf/cm2.
    const double area = Vuln(l, vvArea) + Vuln(l, vvArea + 1);
    return area > 0 ? Vuln(l, vvWeight) / area : -1.0;
}

// τ of a D.M. 1996 level, kgf/cm2: the stored one for the kinds of the table, else the one
// computed for the direction of the larger resistance.
double Dm96Tau(const LivRec& l) {
    // tauRef is stored in kgf/m2, so scaling by 0.0001 gives kgf/cm2: 8000 becomes 0.8.
    if (l.vulnMurType >= 0 && l.vulnMurType < kComputedMasonry) return l.tauRef * 0.0001;
    // The comparison is strict, so equal resistances take the Y strength.
    const bool x = Vuln(l, vvResistance) > Vuln(l, vvResistance + 1);
    return Vuln(l, vvTau + (x ? 0 : 1));
}

// C of a D.M. 1996 level; false when the level has no weight or no amplification.
bool Dm96C(const LivRec& l, double& c) {
    // ampFactor is stored in hundredths, so 150 gives d = 1.5. The negated tests also reject NaN.
    const double w = Vuln(l, vvWeight), d = l.ampFactor * 0.01;
    if (!(w > 0) || !(d > 0)) return false;
    // Example: resistances 60000 and 45000 kgf, weight 100000 kgf and d 1.5 give C = 45000 /
    // 150000 = 0.3.
    c = std::min(Vuln(l, vvResistance), Vuln(l, vvResistance + 1)) / (d * w);
    return true;
}

// The check slot of a row of the improvement table; -1 past its rows.
int ImprovementSlotOfRow(int row) {
    // The list is rebuilt on every call, so a row past the current number of checks maps to -1 and
    // its cells stay blank.
    const std::vector<int> slots = ImprovementCheckSlots();
    return row >= 0 && row < static_cast<int>(slots.size()) ? slots[static_cast<size_t>(row)] : -1;
}

} // namespace

// The slots come in ascending order, so row r is the r-th made seismic check in catalogue order.
std::vector<int> ImprovementCheckSlots() {
    std::vector<int> slots;
    for (int s = 0; s < kCatalogChecks; ++s)
        if (CheckMade(s) && checkSummary[static_cast<size_t>(s)].seismicCheck) slots.push_back(s);
    return slots;
}

TdtQms::TdtQms() {
    // The row count is fixed when the table is built. GetCell still re-reads the slots for each
    // cell.
    SetTable(kQmsColumns, static_cast<int>(ImprovementCheckSlots().size()), LoadStr(kQmsTitle),
             22911, 22921);
}

void TdtQms::GetCell(int column, int row, bool& alert, CellValue& value) {
    const int slot = ImprovementSlotOfRow(row);
    if (slot < 0) return;
    const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
    const double d = ImprovementDemand(slot);
    // A check that found no element has no capacity to compare.
    const bool found = HasSafetyMinimum(r);
    // ca is the capacity as a demand: the check's minimum safety factor times the demand d.
    const double ca = d * r.minimum, ce = PreexistingCapacity(slot);
    switch (column) {
    case qmName:
        value = CheckShortName(&r);
        break;
    case qmState:
        value = CheckLimitState(&r);
        break;
    case qmCa: {
        if (!found) break;
        double shown = 0;
        // The shown minimum may be a bound. The product keeps that bound and is formatted with the
        // column's decimals. Example: d 1.2 and shown 0.85 give 1.02.
        const Bound b = ShownSafetyMinimum(slot, shown);
        value = BoundValue(d * shown, b, columns[qmCa].decimals);
        break;
    }
    case qmCe:
        value = ce;
        break;
    case qmD:
        value = d;
        break;
    // A local check passes when ca >= d, that is when its minimum is at least 1. With d 0.25 and
    // minimum 1.1, ca is 0.275 and the check passes. Slots from 12 on are pushover checks.
    case qmCaD: {
        if (!found) break;
        // A pushover row also fails on its q*, as every other table says.
        const bool passed = slot >= 12 ? PushoverCheckPassed(slot) : ca >= d;
        value = YesNo(passed);
        alert = !passed;
        break;
    }
    case qmCaCe:
        if (!found) break;
        // Example: ca 0.275 against an entered ce of 0.3 reads no and raises the alert.
        value = YesNo(ca >= ce);
        alert = ca < ce;
        break;
    default:
        break;
    }
}

TdtQvu08::TdtQvu08() {
    // Each level gives an X row and a Y row, the foundation level included.
    SetTable(kQvu08Columns, 2 * modelCounts.livCount, LoadStr(kQvu08Title), 22861, 22881);
    // Both lists hold two items, which matches the 0..1 range that Qvu08GridRules::SetCellValue
    // accepts.
    SetColumnItems(q8Failure, 2, kFailureItems, 0);
    SetColumnItems(q8Spandrel, 2, kSpandrelItems, 0);
}

void TdtQvu08::PrepareColumns() {
    // Stress columns show one decimal more than the user's stress setting.
    columns[q8Sv].decimals = StressDecimals() + 1;
    columns[q8Tau].decimals = StressDecimals() + 1;
    columns[q8Fr].decimals = ForceDecimals();
}

void TdtQvu08::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    // Example: row 5 gives level 2, direction Y.
    const int level = row / 2, j = row % 2;
    // Negative rows are rejected here because integer division would turn row -1 into level 0.
    const LivRec* l = row >= 0 ? LevelAt(level) : nullptr;
    if (!l) return;
    const size_t dj = static_cast<size_t>(j);
    // The foundation level has no storey to assess.
    const bool storey = level > 0;
    switch (column) {
    case q8Liv:
        // The level number appears only on the X row, so each level reads as one block of two
        // rows.
        if (j == 0) value = int32_t{level};
        break;
    case q8Dir:
        value = LoadStr(j == 0 ? kDirectionX : kDirectionY);
        break;
    case q8Failure:
        if (storey) value = int32_t{l->failureMode[dj]};
        break;
    case q8Spandrel:
        if (storey) value = int32_t{l->spandrelMode[dj]};
        break;
    case q8Mu:
        if (storey) value = Vuln(*l, vvRegularity + j);
        break;
    case q8Beta:
        if (storey) value = Vuln(*l, vvTorsion + j);
        break;
    case q8K:
        // The shear share is one value per level, shown the same on both rows.
        if (storey) value = Vuln(*l, vvShearShare);
        break;
    case q8As:
        value = Cm2ToM2(Vuln(*l, vvArea + j));
        break;
    case q8Sv:
        // A negative mean stress marks a level without walls, and its cell stays blank.
        if (MeanStress(*l) >= 0) value = KgfPerCm2ToUserStress(MeanStress(*l));
        break;
    case q8Tau:
        value = KgfPerCm2ToUserStress(Vuln(*l, vvTau + j));
        break;
    case q8EStar:
        value = StoreyCountFactor();
        break;
    case q8Fr:
        if (storey) value = KgfToUserForce(Vuln(*l, vvResistance + j));
        break;
    case q8Ser:
        if (storey) value = Vuln(*l, vvSpectral + j);
        break;
    case q8Prr:
        // The search stops at the grid's first and last periods: a capacity there lies at or
        // beyond them, and so does what the row reads off it.
        if (storey && HazardGave(*l, vvReturnPeriod + j)) {
            // kAtLeast shows the long-period text and kAtMost the short-period text; an exact
            // value shows the number itself.
            const Bound b = LevelReturnBound(*l, j);
            if (b == Bound::kAtLeast)
                value = LoadStr(kLongReturn);
            else if (b == Bound::kAtMost)
                value = LoadStr(kShortReturn);
            else
                value = Vuln(*l, vvReturnPeriod + j);
        }
        break;
    case q8Agr:
        // The stored acceleration is scaled by 0.001 and carries the return-period bound.
        if (storey && HazardGave(*l, vvSiteAg + j))
            value = BoundValue(Vuln(*l, vvSiteAg + j) * 0.001, LevelReturnBound(*l, j),
                               columns[q8Agr].decimals);
        break;
    case q8IsSlv:
        // Index 2 of the site arrays is the SLV state, the same index RowSafety uses for the local
        // checks.
        if (storey && HazardGave(*l, vvReturnPeriod + j))
            value = RatioValue(Vuln(*l, vvReturnPeriod + j), Site().returnPeriod[2],
                               LevelReturnBound(*l, j), columns[q8IsSlv].decimals);
        break;
    case q8FaSlv:
        // spectrumAg[2][0] is the SLV horizontal spectrum, since direction 0 is the horizontal one
        // in TdtSpettri.
        if (storey && HazardGave(*l, vvSiteAg + j))
            value = RatioValue(Vuln(*l, vvSiteAg + j), Site().spectrumAg[2][0],
                               LevelReturnBound(*l, j), columns[q8FaSlv].decimals);
        break;
    default:
        break;
    }
}

TdtQvu96::TdtQvu96() {
    // There is one row per level; row 0 is the foundation level.
    SetTable(kQvu96Columns, modelCounts.livCount, LoadStr(kQvu96Title), 22811, 22831);
    SetColumnItems(q6Mur, kMasonryKinds, kMasonryItems, 0);
}

void TdtQvu96::PrepareColumns() {
    columns[q6Tau].decimals = StressDecimals() + 1;
    // The limit is converted on every prepare, so a change of stress unit moves it too.
    SetLimits(q6Tau, 0, KgfPerCm2ToUserStress(kMaxTauRef));
    columns[q6Tres].decimals = ForceDecimals();
    columns[q6Peso].decimals = ForceDecimals();
}

void TdtQvu96::GetCell(int column, int row, bool& alert, CellValue& value) {
    const LivRec* l = LevelAt(row);
    if (!l) return;
    const bool storey = row > 0;
    double c = 0;
    // hasC is false on row 0 and on levels lacking a weight or an amplification. This blanks both
    // C and the verdict.
    const bool hasC = storey && Dm96C(*l, c);
    // The reference comes from the site's D.M. intensity alone, so every storey row shows the same
    // value.
    const double crif = 2 * Unscale100C(Site().dmIntensity);
    switch (column) {
    case q6Liv:
        value = int32_t{row};
        break;
    case q6Mur:
        value = int32_t{l->vulnMurType};
        break;
    case q6Tau:
        value = KgfPerCm2ToUserStress(Dm96Tau(*l));
        break;
    case q6AsX:
        value = Cm2ToM2(Vuln(*l, vvArea));
        break;
    case q6AsY:
        value = Cm2ToM2(Vuln(*l, vvArea + 1));
        break;
    case q6Tres:
        if (storey)
            value = KgfToUserForce(std::min(Vuln(*l, vvResistance), Vuln(*l, vvResistance + 1)));
        break;
    case q6Peso:
        if (storey) value = KgfToUserForce(Vuln(*l, vvWeight));
        break;
    case q6D:
        if (storey) value = l->ampFactor * 0.01;
        break;
    case q6C:
        if (hasC) value = c;
        break;
    case q6Crif:
        if (storey) value = crif;
        break;
    case q6Ok:
        if (!hasC) break;
        // The verdict reads yes when C exceeds the reference: C 0.3 against a reference of 0.2
        // passes.
        value = YesNo(c > crif);
        alert = c < crif;
        break;
    default:
        break;
    }
}

bool QmsGridRules::CellLocked(int column, int row) const {
    const int slot = ImprovementSlotOfRow(row);
    // Only the capacity column can lock, and only for a row that maps to a check slot.
    if (column != qmCe || slot < 0) return false;
    return ImprovementDemand(slot) == 0;
}

int QmsGridRules::SetCellValue(int column, int row, const CellValue& value) {
    const int slot = ImprovementSlotOfRow(row);
    if (column != qmCe || slot < 0) return 0;
    const double d = ImprovementDemand(slot);
    double c = 0;
    // Without a demand there is nothing to compare a capacity with.
    if (!ValueNumber(value, c) || d == 0) return 0;
    // Storing an unchanged capacity is skipped, so no refresh or change notice is raised.
    if (c == PreexistingCapacity(slot)) return 0;
    SetPreexistingCapacity(slot, c);
    // The refresh recomputes the ca >= ce comparison from the new capacity.
    PostFormRequest(grxQms, rqRefresh);
    // Kept with the check summary in the project.
    NotifyDataChanged(ccAnalysisSettings, cdEdit);
    return 0;
}

int QmsGridRules::CurrentRow() const {
    return 0;
}

int QmsGridRules::RowCount() const {
    // The count is read live, so it can differ from the count fixed when the TdtQms was built.
    return static_cast<int>(ImprovementCheckSlots().size());
}

std::string QmsGridRules::Title() const {
    return LoadStr(kQmsTitle);
}

int Qvu08GridRules::SetCellValue(int column, int row, const CellValue& value) {
    // Rows 0 and 1 belong to the foundation level, which takes no failure or spandrel mode.
    // Negative rows are excluded too.
    LivRec* l = row >= 2 ? LevelAt(row / 2) : nullptr;
    const int i = ValueIndex(value);
    // Every path returns CheckRow(row), whether or not the edit was taken.
    if (!l || (column != q8Failure && column != q8Spandrel) || i < 0 || i > 1) return CheckRow(row);
    // row % 2 picks the X or Y entry of the chosen mode array.
    auto& field = column == q8Failure ? l->failureMode : l->spandrelMode;
    // An unchanged mode skips the rerun of the NTC 2008 analysis.
    if (!SetShortIfChanged(field[static_cast<size_t>(row % 2)], static_cast<int16_t>(i)))
        return CheckRow(row);
    RunVulnerabilityNtc08();
    // The vulnerability inputs are saved with the levels.
    NotifyDataChanged(ccAnalysisSettings, cdEdit);
    return CheckRow(row);
}

bool Qvu96GridRules::CellLocked(int column, int row) const {
    const LivRec* l = LevelAt(row);
    // The masonry kind is never locked, even on the foundation row. The foundation row locks all
    // its other cells.
    if (!l || column == q6Mur) return false;
    // τ is also locked on a computed or negative kind, since its strength then comes from the
    // analysis.
    return row == 0 ||
           (column == q6Tau && (l->vulnMurType < 0 || l->vulnMurType >= kComputedMasonry));
}

int Qvu96GridRules::SetCellValue(int column, int row, const CellValue& value) {
    LivRec* l = LevelAt(row);
    // On row 0, only the masonry kind is written.
    if (!l || (row == 0 && column != q6Mur)) return CheckRow(row);
    bool changed = false;
    switch (column) {
    case q6Mur: {
        const int kind = ValueIndex(value);
        if (kind < 0 || kind >= kMasonryKinds) break;
        changed = SetShortIfChanged(l->vulnMurType, static_cast<int16_t>(kind));
        // Choosing a table kind also resets tauRef to that kind's strength: kind 2 stores 8000
        // kgf/m2, shown as 0.8 kgf/cm2. Kind 7 keeps the current tauRef.
        if (kind < kComputedMasonry) changed |= SetIntIfChanged(l->tauRef, kMasonryTauRef[kind]);
        break;
    }
    case q6Tau: {
        double tau = 0;
        // The computed masonry keeps the strength of the building.
        if (l->vulnMurType < 0 || l->vulnMurType >= kComputedMasonry || !ValueNumber(value, tau))
            break;
        // The entry is clamped to 0..kMaxTauRef in user units before it is converted to the stored
        // integer.
        changed = SetIntIfChanged(
            l->tauRef, UserStressToStored(std::clamp(tau, 0.0, KgfPerCm2ToUserStress(kMaxTauRef))));
        break;
    }
    case q6D:
        // The text is parsed into the hundredths-coded ampFactor within the amplification bounds.
        // The result tells whether the stored value changed.
        changed = ParseCodedToInt(l->ampFactor, ValueText(value), 1, kMinAmplification,
                                  kMaxAmplification);
        break;
    default:
        break;
    }
    // One rerun covers every field that changed; a kind change can alter both vulnerMurType and
    // tauRef.
    if (changed) {
        RunVulnerabilityDm96();
        // The vulnerability inputs are saved with the levels.
        NotifyDataChanged(ccAnalysisSettings, cdEdit);
    }
    return CheckRow(row);
}

// Two rows per level, X and Y.
Qvu08GridRules::Qvu08GridRules() : VulnGridRules(2, kQvu08Title) {}

Qvu96GridRules::Qvu96GridRules() : VulnGridRules(1, kQvu96Title) {}

void VulnGridRules::RowSelected(int row) {
    // Example: row 5 of the NTC 2008 grid selects level 2; in the D.M. 1996 grid it selects level
    // 5.
    SelectCurrent(ikLiv, row / m_rows);
}

int VulnGridRules::CurrentRow() const {
    return m_rows * currentLiv + 1;
}

int VulnGridRules::RowCount() const {
    // Rows are m_rows per level over all levels, the foundation included.
    return m_rows * modelCounts.livCount;
}

std::string VulnGridRules::Title() const {
    return LoadStr(m_title);
}
