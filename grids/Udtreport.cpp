/*
 * Fills the seismic report grids. They show site hazard parameters per limit state and elastic
 * spectra per state and direction, plus pushover forces, displacements and ratios per element.
 * They also summarise each made check, give each seismic check's safety factor with its capacity
 * return period, list storey masses and forces, and give the reinforcement of reinforced segments.
 * Each Tdt class sets its columns and row count in its constructor through SetTable, then answers
 * GetCell from shared globals such as currentLiv, projectSettings and the analysis results. The
 * globals vaSiSetSelector and masSisDistribution pick the pushover block and the force
 * distribution shown. Dm96() trims or remaps columns while D.M. 1996 is in force.
 */
#include "grids/Udtreport.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Undin.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unseg.h"
#include "analysis/Unsismici.h"
#include "grids/Udtris.h"
#include "grids/Udtver.h"
#include "grids/Udtvpt.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

// Entries 0 and 2 pick the pushover block and the element results. Entry 0 also chooses the title
// text.
std::array<int16_t, 3> vaSiSetSelector{};
// Zero reads index 0 of the storey force arrays; any other value reads index 1. It also chooses
// the title.
int16_t masSisDistribution = 0;

namespace {

constexpr int32_t kNoUnit = 12;
constexpr int kStateNames = 60190, kSpectrumRows = 60212;
constexpr int kInPlane = 60303, kOutOfPlane = 60304;
constexpr int kSeismicSuffix = 60371, kElementRef = 60373, kCaseRef = 60374;
constexpr int kYes = 60375, kNo = 60376, kLongReturn = 60450;

const std::array<ColumnDesc, 5> kPerSisColumns = {{
    {ckText, kNoUnit, 120, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, kNoUnit, 90, 0, 0, 0, 1, 1, nullptr},
    {ckReal, kNoUnit, 90, 0, 0, 3, 1, 1, nullptr},
    {ckReal, kNoUnit, 90, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 90, 0, 0, 2, 1, 1, nullptr},
}};

const std::array<ColumnDesc, 10> kSpettriColumns = {{
    {ckText, kNoUnit, 160, 0, 0, 0, 1, 0, nullptr},
    {ckReal, kNoUnit, 90, 0, 0, 3, 1, 1, nullptr},
    {ckReal, kNoUnit, 90, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 120, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 80, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 50, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 80, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kNoUnit, 50, 0, 0, 2, 1, 1, nullptr},
}};

// Index, panel and masonry, direction, then per limit state shear, displacement, ductility.
const std::array<ColumnDesc, 15> kVaSiSetColumns = [] {
    std::array<ColumnDesc, 15> t = {{{ckText, kNoUnit, 42, 0, 0, 0, 1, 0, nullptr},
                                     {ckText, kNoUnit, 60, 0, 0, 0, 1, 0, nullptr},
                                     {ckText, kNoUnit, 38, 0, 0, 0, 1, 0, nullptr}}};
    // Group g fills columns 3 + 3g to 5 + 3g: group 2 holds columns 9, 10 and 11.
    for (size_t g = 0; g < 4; ++g) {
        t[3 + 3 * g] = {ckReal, ucForce, 80, 0, 0, 0, 1, 1, nullptr};
        t[4 + 3 * g] = {ckReal, ucCentimetre, 45, 0, 0, 2, 1, 1, nullptr};
        t[5 + 3 * g] = {ckReal, kNoUnit, 45, 0, 0, 2, 1, 1, nullptr};
    }
    return t;
}();
// Under D.M. 1996 the grid keeps the three text columns and the first group only.
constexpr size_t kVaSiSetColumnsDm96 = 6;

constexpr int32_t kMassUnit = 24;
const std::array<ColumnDesc, 11> kMasSisColumns = {{
    {ckIndex, kNoUnit, 30, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucMetre, 60, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kMassUnit, 120, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucMetre, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, kMassUnit, 110, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucMetre, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 80, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMetre, 70, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucForce, 120, 0, 0, 0, 1, 1, nullptr},
}};

const std::array<ColumnDesc, 6> kQvixColumns = {{
    {ckText, kNoUnit, 320, 0, 0, 0, 1, 0, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
    {ckText, kNoUnit, 160, 0, 0, 0, 1, 1, nullptr},
    {ckText, kNoUnit, 180, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 22, 110, 0, 0, 2, 1, 1, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
}};

const std::array<ColumnDesc, 9> kQvasColumns = {{
    {ckText, kNoUnit, 300, 0, 0, 0, 1, 0, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 12, 150, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 12, 150, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucGravity, 60, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucGravity, 60, 0, 0, 3, 1, 1, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
    {ckInteger, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
}};

// GetCell maps these six columns onto the NTC case numbers so that one switch serves both tables.
const std::array<ColumnDesc, 6> kQvasColumnsDm96 = {{
    {ckText, kNoUnit, 300, 0, 0, 0, 1, 0, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 12, 150, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 12, 60, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 60, 0, 0, 3, 1, 1, nullptr},
    {ckText, kNoUnit, 60, 0, 0, 0, 1, 1, nullptr},
}};

const SeismicSite& Site() {
    return projectSettings.seismicSite;
}

bool Dm96() {
    return Dm1996InForce();
}

std::string YesNo(bool yes) {
    return LoadStr(yes ? kYes : kNo);
}

} // namespace

TdtPerSis::TdtPerSis() {
    // One row per limit state, four in all.
    SetTable(kPerSisColumns, 4, LoadStr(60160), 60171, 60181);
}

void TdtPerSis::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row > 3) return;
    const size_t s = static_cast<size_t>(row);
    switch (column) {
    case 0:
        // The state names are consecutive string ids, one per row.
        value = LoadStr(kStateNames + row);
        break;
    case 1:
        value = int32_t{Site().returnPeriod[s]};
        break;
    case 2:
        value = SiteActionAg(row);
        break;
    case 3:
        // F0 and Tc* are stored in hundredths: 250 shows as 2.5.
        value = Site().hazardF0[s] * 0.01;
        break;
    case 4:
        value = Site().hazardTcStar[s] * 0.01;
        break;
    default:
        break;
    }
}

TdtSpettri::TdtSpettri() {
    // Eight rows: the four limit states for the horizontal spectrum, then the four for the
    // vertical one.
    SetTable(kSpettriColumns, 8, LoadStr(60200), 60201, 60221);
}

void TdtSpettri::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row > 7) return;
    const int state = row % 4;
    // Example: row 5 gives state 1 and direction 1, the vertical spectrum.
    const size_t s = static_cast<size_t>(state), dir = static_cast<size_t>(row / 4);
    const bool horizontal = dir == 0;
    switch (column) {
    case 0:
        value = LoadStr(kSpectrumRows + row);
        break;
    case 1:
        value = Site().spectrumAg[s][dir] * 0.001;
        break;
    case 2:
    case 3:
    case 4:
        // Columns 2 to 4 read the three corner periods 0 to 2 of the state and direction.
        value = Site().cornerPeriods[s][dir][static_cast<size_t>(column - 2)] * 0.01;
        break;
    case 5:
        // The vertical spectrum takes its amplification from VerticalAmplification instead of the
        // stored F0.
        value = horizontal ? Site().hazardF0[s] * 0.01 : VerticalAmplification(state);
        break;
    case 6:
        value = (horizontal ? Site().soilFactorH[s] : Site().soilFactorV[s]) * 0.01;
        break;
    case 7:
        value = (horizontal ? Site().topoFactorH[s] : Site().topoFactorV[s]) * 0.01;
        break;
    case 8:
        // The damping factor of the serviceability states, the behaviour factor of the SLV.
        if (state <= 1) value = Site().spectrumFactor[s][dir] * 0.01;
        break;
    case 9:
        // This column is filled only for state 2, and the previous one only for states 0 and 1, so
        // each row shows one factor.
        if (state == 2) value = Site().spectrumFactor[s][dir] * 0.01;
        break;
    default:
        break;
    }
}

namespace {

const PushoverBlock* SelectedBlock() {
    // nullptr when the pushover results are not ready, which leaves the angle at 0 in the title.
    return PushoverReady() ? risAnalisi->Block(vaSiSetSelector[0], vaSiSetSelector[2]) : nullptr;
}

std::string VaSiSetTitle(bool current) {
    if (!current) return LoadStr(60300);
    const PushoverBlock* b = SelectedBlock();
    const int angle = b ? b->angleDegrees : 0;
    return FillText(LoadStr(vaSiSetSelector[0] == 0 ? 60302 : 60301),
                    {std::to_string(currentLiv), std::to_string(angle)});
}

} // namespace

TdtVaSiSet::TdtVaSiSet(bool current) {
    // Two rows per segment of the current level: in-plane, then out-of-plane.
    SetTable(kVaSiSetColumns, 2 * CurrentLevelSegmentCount(), VaSiSetTitle(current),
             Dm96() ? 60351 : 60311, Dm96() ? 60361 : 60331);
    if (Dm96()) {
        // columnCount must follow the resized vector, or the grid would still address the dropped
        // columns.
        columns.resize(kVaSiSetColumnsDm96);
        columnCount = static_cast<int32_t>(kVaSiSetColumnsDm96);
    }
}

bool TdtVaSiSet::SkipRow(int row) {
    // In-plane rows are always shown.
    if (row % 2 == 0) return false;
    const int k = row / 2;
    if (k < 0 || k >= CurrentLevelSegmentCount()) return false;
    const SegmentRec* s = LevelSegment(currentLiv, k);
    // The full-transverse flag is the segment's reserved byte 3.
    return projectSettings.transverseParticipation == 0 && !(s && s->reserved3);
}

void TdtVaSiSet::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const int k = row / 2;
    // row < 0 is tested first because row / 2 would give 0 for row -1.
    if (row < 0 || k >= CurrentLevelSegmentCount() || SkipRow(row)) return;
    const ElementCheckRec& r =
        analisi->elementChecks[static_cast<size_t>(currentLiv)][static_cast<size_t>(k)];
    const bool inPlane = row % 2 == 0;
    switch (column) {
    case 0:
        // The element index is shown 1-based, on the in-plane row only.
        value = inPlane ? std::to_string(r.index + 1) : std::string();
        return;
    case 1: {
        if (!inPlane) {
            value = std::string();
            return;
        }
        const PanRec* p = panTables[static_cast<size_t>(currentLiv)].at(r.pan);
        // Example: panel 2 of masonry 0 shows as "3/1".
        value = std::to_string(r.pan + 1) + "/" + std::to_string(PanMurIndex(p) + 1);
        return;
    }
    case 2:
        value = LoadStr(inPlane ? kInPlane : kOutOfPlane);
        return;
    default:
        break;
    }
    // Example: column 9 gives group 2, and (9 - 3) % 3 = 0 picks the force.
    const int group = (column - 3) / 3;
    if (group < 0 || group > 3) return;
    // Under NTC only the selected limit states show values. Under D.M. 1996 only group 0 is left
    // after the resize.
    if (!Dm96() && !IsLimitStateSelected(group)) return;
    const ElementResultRec* e =
        PushoverReady()
            ? risAnalisi->ElementResult(vaSiSetSelector[0], vaSiSetSelector[2], currentLiv, k)
            : nullptr;
    if (!e) return;
    const size_t g = static_cast<size_t>(group);
    switch ((column - 3) % 3) {
    case 0:
        value = KgfToUserForce(inPlane ? e->forceInPlane[g] : e->forceOutOfPlane[g]);
        break;
    case 1:
        value = CmToUserLengthCm(inPlane ? e->dispInPlane[g] : e->dispOutOfPlane[g]);
        break;
    default:
        value = inPlane ? e->ratioInPlane[g] : e->ratioOutOfPlane[g];
        break;
    }
}

TdtQvix::TdtQvix() {
    for (int s = 0; s < kCatalogChecks; ++s)
        if (CheckMade(s) && s != 11) checkSlots.push_back(s);
    SetTable(kQvixColumns, static_cast<int>(checkSlots.size()), LoadStr(60370), 60381, 60391);
}

void TdtQvix::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row >= static_cast<int>(checkSlots.size())) return;
    const int slot = checkSlots[static_cast<size_t>(row)];
    const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
    switch (column) {
    case 0:
        // Seismic checks get a suffix after their short name.
        value = CheckShortName(&r) + (r.seismicCheck ? LoadStr(kSeismicSuffix) : "");
        break;
    case 1:
        value = CheckLimitState(&r);
        break;
    case 2:
        value = CheckNormReference(&r);
        break;
    case 3:
        // Slots from 12 on are pushover checks and are referenced by block angle. A worst level of
        // 1 shows "C"; any other shows "L".
        if (slot >= 12) {
            const PushoverBlock* b =
                PushoverReady() ? risAnalisi->Block(r.worstLevel, r.worstElement) : nullptr;
            if (!b) break;
            std::string text = LoadStr(kCaseRef);
            const size_t c = text.find("%c");
            // Only the first "%c" becomes "%s", so FillText can take the letter as a string.
            if (c != std::string::npos) text.replace(c, 2, "%s");
            value =
                FillText(text, {std::to_string(b->angleDegrees), r.worstLevel == 1 ? "C" : "L"});
        } else {
            // The element is shown 1-based and the level as stored.
            value = FillText(LoadStr(kElementRef),
                             {std::to_string(r.worstElement + 1), std::to_string(r.worstLevel)});
        }
        break;
    case 4: {
        // A check some element cannot be made on has no ratio to give.
        if (slot < 12 && ElementsNotCheckable(slot) > 0) {
            value = LoadStr(kNotCheckableText);
            break;
        }
        double shown = 0;
        const Bound b = ShownWorstRatio(slot, shown);
        // The ratio is scaled by 100 with its bound kept: 0.87 shows as 87.
        value = BoundValue(shown * 100, b, columns[4].decimals);
        break;
    }
    case 5:
        // A local check passes at a worst ratio of 1 or less, so exactly 1.0 passes.
        value = YesNo(slot >= 12 ? PushoverCheckPassed(slot) : r.worstRatio <= 1);
        break;
    default:
        break;
    }
}

TdtQvas::TdtQvas() {
    for (int s = 0; s < kCatalogChecks; ++s) {
        const CheckSummaryRec& r = checkSummary[static_cast<size_t>(s)];
        // The rows are the made seismic checks in slot order, fixed when the table is built.
        if (CheckMade(s) && r.seismicCheck) checkSlots.push_back(s);
    }
    const int rows = static_cast<int>(checkSlots.size());
    if (Dm96())
        SetTable(kQvasColumnsDm96, rows, LoadStr(60400), 60431, 60441);
    else
        SetTable(kQvasColumns, rows, LoadStr(60400), 60411, 60421);
}

// The row is not bounds-checked; GetCell validates it before calling.
TdtQvas::Safety TdtQvas::RowSafety(int row) const {
    const int slot = checkSlots[static_cast<size_t>(row)];
    const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
    Safety s;
    s.found = HasSafetyMinimum(r);
    s.minimum = r.minimum;
    double shown = 0;
    // bound is true only when the shown minimum is a lower bound.
    s.bound = s.found && ShownSafetyMinimum(slot, shown) == Bound::kAtLeast;
    // The limit state of a pushover slot, SLV for the local checks.
    s.limitState = slot >= 12 ? slot - 12 : 2;
    // Slot 15, pushover state 3, falls back to the D.M. intensity when state 3 is not selected.
    s.dmDemand = Dm96() || (slot == 15 && !IsLimitStateSelected(3));
    // Example: a dmIntensity of 25 gives a demand of 0.25. Otherwise the demand is the site ag of
    // the state.
    s.demand = s.dmDemand ? Site().dmIntensity * 0.01 : SiteActionAg(s.limitState);
    return s;
}

std::optional<int> TdtQvas::CapacityReturnPeriod(int row) {
    // Every row is computed on the first request, and the results are kept for the life of this
    // table.
    if (!m_capacityReturnsLooked) {
        m_capacityReturnsLooked = true;
        m_capacityReturns.assign(checkSlots.size(), std::nullopt);
        const HazardNotice notice;
        std::optional<SiteHazardCurve> curve;
        for (size_t i = 0; i < checkSlots.size(); ++i) {
            const Safety s = RowSafety(static_cast<int>(i));
            // Rows without a minimum, or with a D.M. demand, stay nullopt and their cell stays
            // empty.
            if (!s.found || s.dmDemand) continue;
            // The hazard curve is built only when a row needs it, and any fault is recorded once.
            if (!curve) {
                curve.emplace();
                NoteHazardFault(curve->Fault(), curve->Reason());
            }
            // A factor shown as a bound gives the return period of its bound.
            const double factor = s.bound ? SafetyBoundOf(checkSlots[i]) : s.minimum;
            // Example: a factor of 0.8 on a demand of 0.25 looks up the return period of a PGA of
            // 0.2.
            m_capacityReturns[i] = curve->ReturnPeriodForPga(factor * s.demand);
        }
    }
    return m_capacityReturns[static_cast<size_t>(row)];
}

void TdtQvas::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row >= static_cast<int>(checkSlots.size())) return;
    const int slot = checkSlots[static_cast<size_t>(row)];
    const CheckSummaryRec& r = checkSummary[static_cast<size_t>(slot)];
    const Safety s = RowSafety(row);
    const double m = s.minimum, d = s.demand;
    double qStar = 0;
    // q* exists only for pushover slots under NTC, and it is read at the row's limit state.
    if (!s.dmDemand && slot >= 12) {
        std::array<double, 4> q{};
        PushoverQStarMaxima(q);
        qStar = q[static_cast<size_t>(s.limitState)];
    }
    // A local check passes when it found elements and its minimum is at least 1.
    const bool passed = slot >= 12 ? PushoverCheckPassed(slot) : s.found && m >= 1;
    // The D.M. 1996 table has no q* and no return periods.
    const int c = Dm96() ? (column <= 1 ? column : column == 5 ? 8 : column + 1) : column;
    switch (c) {
    case 0:
        value = CheckShortName(&r);
        break;
    case 1:
        value = CheckLimitState(&r);
        break;
    case 2:
        if (qStar != 0) value = qStar;
        break;
    case 3:
    case 4: {
        if (!s.found) break;
        double shown = 0;
        const Bound b = ShownSafetyMinimum(slot, shown);
        // Case 3 shows the factor and case 4 the factor times the demand. Decimals come from the
        // displayed column, not from the mapped case.
        value = BoundValue(c == 3 ? shown : shown * d, b,
                           columns[static_cast<size_t>(column)].decimals);
        break;
    }
    case 5:
        value = d;
        break;
    case 6: {
        if (!s.found || s.dmDemand) break;
        // Without the site hazard the cell stays empty: a 0 would read as a result.
        if (const std::optional<int> tr = CapacityReturnPeriod(row)) {
            // When the factor is itself a lower bound, the return period is shown as a lower bound
            // too.
            const Bound b = s.bound ? Bound::kAtLeast : Bound::kExact;
            // A return period past the last period of the hazard grid shows the long-return text.
            value = PgaReturnBound(*tr) == Bound::kAtLeast ? LoadStr(kLongReturn)
                                                           : BoundText(b, std::to_string(*tr));
        }
        break;
    }
    case 7:
        // The code's return period for the row's limit state, shown next to the capacity's.
        if (!s.dmDemand) value = int32_t{Site().returnPeriod[static_cast<size_t>(s.limitState)]};
        break;
    case 8:
        if (s.found) value = YesNo(passed);
        break;
    default:
        break;
    }
}

namespace {

int MasSisTitle(bool current) {
    if (!current) return 60242;
    return masSisDistribution == 0 ? 60240 : 60241;
}

} // namespace

TdtMasSis::TdtMasSis(bool current) {
    // The level count is clamped to 1..kMaxLiv, and the foundation level gets no row, so a single
    // level gives an empty grid.
    const int levels = std::clamp<int>(modelCounts.livCount, 1, kMaxLiv);
    SetTable(kMasSisColumns, levels - 1, LoadStr(MasSisTitle(current)), 60251, 60271);
}

void TdtMasSis::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row >= rowCount) return;
    // Example: row 0 is level 1.
    const int level = row + 1;
    const LivRec& l = livTable[static_cast<size_t>(level)];
    const size_t d = masSisDistribution == 0 ? 0 : 1;
    switch (column) {
    case 0:
        value = int32_t{level};
        break;
    case 1:
        value = StoredToUserLengthM(l.elevation);
        break;
    case 2:
        value = l.storeyMass;
        break;
    case 3:
        value = CmToUserLengthM(l.massCentre[0]);
        break;
    case 4:
        value = CmToUserLengthM(l.massCentre[1]);
        break;
    case 5:
        value = l.storeyForce[d];
        break;
    case 6:
        value = CmToUserLengthM(l.forcePointX[d]);
        break;
    case 7:
        value = CmToUserLengthM(l.forcePointY[d]);
        break;
    case 8:
        value = CmToUserLengthM(l.stiffnessCentre[0]);
        break;
    case 9:
        value = CmToUserLengthM(l.stiffnessCentre[1]);
        break;
    case 10:
        // The modal storey force uses the same distribution index as columns 5 to 7.
        value = KgfToUserForce(ModalStoreyForce(static_cast<int>(d), level));
        break;
    default:
        break;
    }
}

namespace {

const std::array<ColumnDesc, 15> kMasArmColumns = {{
    {ckText, kNoUnit, 42, 0, 0, 0, 1, 0, nullptr},
    {ckIndex, kNoUnit, 38, 0, 0, 0, 1, 0, nullptr},
    {ckIndex, kNoUnit, 38, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucCentimetre, 50, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucCentimetre, 65, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucCentimetre, 60, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 65, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 55, 0, 0, 2, 1, 1, nullptr},
    {ckText, 13, 110, 0, 0, 0, 1, 1, nullptr},
    {ckText, 13, 90, 0, 0, 0, 1, 1, nullptr},
    {ckText, 13, 90, 0, 0, 0, 1, 1, nullptr},
    {ckText, 13, 80, 0, 0, 0, 1, 1, nullptr},
    {ckText, 13, 75, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 22, 60, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 22, 60, 0, 0, 3, 1, 1, nullptr},
}};

const std::string kDiameter = "\xF8"; // the diameter sign of the Windows code page

// The area of one bar of a diameter in mm, cm2.
double BarArea(int diameter) {
    // Example: a 12 mm bar gives 144 · π · 0.0025 = 1.131 cm2.
    return diameter * diameter * std::numbers::pi * 0.0025;
}

// Bars added to cover a missing area; none without a missing area or a bar size.
int AddedBars(double missing, double barArea) {
    if (!(missing > 0) || !(barArea > 0)) return 0;
    // The count is truncated after adding one. Example: a missing 2.0 cm2 with 1.131 cm2 bars
    // gives 2.0 / 1.131 + 1 = 2.77, so 2 bars.
    return static_cast<int>(missing / barArea + 1);
}

// Example: count 4 and diameter 12 give "4", the diameter sign, then "12".
std::string BarText(int count, int diameter) {
    return std::to_string(count) + kDiameter + std::to_string(diameter);
}

} // namespace

TdtMasArm::TdtMasArm(bool current) {
    std::string t = LoadStr(current ? 60101 : 60100);
    if (current) t += std::to_string(currentLiv);
    SetTable(kMasArmColumns, CurrentLevelSegmentCount(), t, 60111, 60131);
}

void TdtMasArm::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    if (row < 0 || row >= CurrentLevelSegmentCount()) return;
    const SegmentRec* seg = LevelSegment(currentLiv, row);
    // Plain masonry has no bars to list.
    if (!seg || seg->armType < 1) return;
    const ArmRec* arm = SegmentMaterialOf(*seg).arm;
    if (!arm) return;
    const BarsAlong along = ArmBarsAlongPanel(*seg);
    const BarsAcross across = ArmBarsAcrossPanel(*seg);
    // Element 1 of a bar group is what BarText takes as the diameter, so dv and dh are the
    // diameters of the distributed bars.
    const int dv = arm->verticalBars[1], dh = arm->horizontalBars[1];
    // The extra area needed along the panel is covered with vertical bars, and the extra across it
    // with horizontal bars.
    const int nv = AddedBars(along.extra, BarArea(dv));
    const int nh = AddedBars(across.extra, BarArea(dh));
    const double t = seg->thickness, l = seg->length, h = seg->height;
    auto distributed = [](const BarGroup& g) {
        return BarText(g[0], g[1]) + "/" + std::to_string(g[2]);
    };
    switch (column) {
    case 0:
        value = std::to_string(row + 1);
        break;
    case 1:
        value = int32_t{seg->pan + 1};
        break;
    case 2: {
        const PanRec* p = panTables[static_cast<size_t>(currentLiv)].at(seg->pan);
        value = int32_t{PanMurIndex(p) + 1};
        break;
    }
    case 3:
        value = CmToUserLengthCm(t);
        break;
    case 4:
        value = CmToUserLengthCm(l);
        break;
    case 5:
        value = CmToUserLengthCm(h);
        break;
    case 6:
        // Dimensions are in cm, so 0.0001 gives m2: a height of 300 cm and a thickness of 30 cm
        // give 0.9.
        value = h * t * 0.0001;
        break;
    case 7:
        value = l * t * 0.0001;
        break;
    case 8:
        // The end bar count is repeated ne + 2 times along the panel.
        value = std::to_string(along.ne + 2) + " x " + BarText(arm->endBars[0], arm->endBars[1]);
        break;
    case 9:
        value = distributed(arm->verticalBars);
        break;
    case 10:
        value = distributed(arm->horizontalBars);
        break;
    case 11:
        if (nv > 0) value = BarText(nv, dv);
        break;
    case 12:
        if (nh > 0) value = BarText(nh, dh);
        break;
    case 13:
        value =
            RatioValue((along.endArea + along.verticalArea + nv * BarArea(dv) + 0.5) * 100, l * t);
        break;
    case 14:
        // The horizontal steel, with the added bars, is set against the section h·t in the same
        // way.
        value = RatioValue((across.horizontalArea + nh * BarArea(dh) + 0.5) * 100, h * t);
        break;
    default:
        break;
    }
}
