/*
 * Fills the pushover result grids: the NTC 2008 global results, mass participation, limit-state
 * verification, and the D.M. 1996 factors. Each 2008 row is a scan block from PushoverRowBlock08,
 * whose limit-state records and slots GetCell reads; the 1996 table reads PushoverRowBlock96 the
 * same way. TdtPshMecc finds its largest first-mode participation once at construction so GetCell
 * can flag the rows that reach it. The grid rules tie rows to the global currentPshCase: a 2008
 * case packs four limit states per row, while a 1996 row is its case; the verification rules step
 * the limit state and rebuild the title from it.
 */
#include "grids/Udtpsh.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "grids/Udtris.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

// Base string id of four consecutive limit-state names, indexed by the clamped limit state.
constexpr int kLimitStateNames = 22751;
// Text appended to the whole-degree angle in the 1996 table.
constexpr int kDm96Suffix = 23547;

// Angle text, activated weight, two integer counts, a1, au, their ratio, and q, in GetCell's
// order.
const std::array<ColumnDesc, 8> kAnaColumns = {{
    {ckText, 17, 38, 0, 0, 0, 1, 0, nullptr},
    {ckReal, 18, 42, 0, 0, 1, 1, 1, nullptr},
    {ckInteger, 12, 28, 0, 0, 0, 1, 1, nullptr},
    {ckInteger, 12, 28, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 13, 40, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 13, 40, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 40, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 18, 38, 0, 0, 3, 1, 1, nullptr},
}};

// Angle text, then mode number and participation for the first and second dominant modes.
const std::array<ColumnDesc, 5> kMeccColumns = {{
    {ckText, 13, 48, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, 17, 42, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 12, 54, 0, 0, 2, 1, 1, nullptr},
    {ckInteger, 17, 42, 0, 0, 0, 1, 1, nullptr},
    {ckReal, 12, 54, 0, 0, 2, 1, 1, nullptr},
}};

// Angle text followed by the eleven slot-based values of the current limit state, two of them in
// centimetres.
const std::array<ColumnDesc, 12> kVer08Columns = {{
    {ckText, 17, 38, 0, 0, 0, 1, 0, nullptr},
    {ckReal, 12, 52, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 12, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 18, 42, 0, 0, 1, 1, 1, nullptr},
    {ckReal, 12, 42, 0, 0, 1, 1, 1, nullptr},
    {ckReal, 18, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucCentimetre, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucCentimetre, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 38, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 18, 44, 0, 0, 3, 1, 1, nullptr},
}};

// Angle text, three capacity ratios for the elastic, cracking and ultimate states, then the PGA
// capacity and demand.
const std::array<ColumnDesc, 6> kVer96Columns = {{
    {ckText, 17, 40, 0, 0, 0, 1, 0, nullptr},
    {ckReal, 18, 50, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 18, 50, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 18, 50, 0, 0, 2, 1, 1, nullptr},
    {ckReal, 12, 50, 0, 0, 3, 1, 1, nullptr},
    {ckReal, 12, 50, 0, 0, 3, 1, 1, nullptr},
}};

// The state records a1 and au are read from: first segment at its ultimate strength, peak.
constexpr size_t kFirstFailure = 1, kPeak = 4;

std::string LimitStateName() {
    // Clamping to 0..3 makes any out-of-range limit state still load one of the four names.
    return LoadStr(kLimitStateNames + std::clamp(PushoverCaseLimitState(), 0, 3));
}

std::string Ver08Title(bool current) {
    std::string t = LoadStr(kPshVer08Title);
    return current ? t + LimitStateName() : t;
}

} // namespace

TdtPshAna08::TdtPshAna08() {
    SetTable(kAnaColumns, PushoverRowCount08(), LoadStr(kPshAna08Title), 22611, 22621);
}

void TdtPshAna08::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const PushoverBlock* b = PushoverRowBlock08(row);
    if (!b) return;
    using namespace LimitSlot;
    const double a1 = b->limitStates[kFirstFailure].slots[kAcceleration];
    const double au = b->limitStates[kPeak].slots[kAcceleration];
    // Column 2 shows damaged minus collapsed, floored at 0: 7 and 3 give 4.
    const int damaged = b->limitCounts[1], collapsed = b->limitCounts[5];
    switch (column) {
    case 0:
        value = PushoverAngleText(*b, PushoverRowDistribution08(row));
        break;
    case 1:
        // The weight is scaled by 0.001, so 250000 shows as 250.
        value = b->activatedWeight * 0.001;
        break;
    case 2:
        value = int32_t{damaged > collapsed ? damaged - collapsed : 0};
        break;
    case 3:
        value = int32_t{collapsed};
        break;
    case 4:
        // A scan that brought no pier to its ultimate strength recorded no a1.
        if (a1 > 0)
            value = a1;
        else
            value = NotComputedText();
        break;
    case 5:
        value = au;
        break;
    case 6:
        value = RatioValue(au, a1);
        break;
    case 7:
        // q stands on the peak over the elastic limit: a scan without one has no q to show.
        if (b->loadFactors[0] > 0)
            value = b->behaviourFactor;
        else
            value = NotComputedText();
        break;
    default:
        break;
    }
}

TdtPshMecc::TdtPshMecc() {
    SetTable(kMeccColumns, PushoverRowCount08(), LoadStr(kPshMeccTitle), 23411, 23421);
    // Without pushover results pmax stays 0 and the scan loop is skipped.
    if (!PushoverReady()) return;
    for (const ChosenCase& c : ChosenPushoverCases())
        pmax = std::max(pmax, c.block->modeMeasures[0]);
}

void TdtPshMecc::GetCell(int column, int row, bool& alert, CellValue& value) {
    const PushoverBlock* b = PushoverRowBlock08(row);
    if (!b) return;
    switch (column) {
    case 0:
        value = PushoverAngleText(*b, PushoverRowDistribution08(row));
        break;
    case 1:
        // Modes are stored 0-based and shown 1-based.
        value = int32_t{b->dominantModes[0] + 1};
        break;
    case 2:
        // Participation is stored as a fraction: 0.73 shows as 73.
        value = b->modeMeasures[0] * 100.0;
        // The scans that reach the largest participation are flagged.
        alert = b->modeMeasures[0] == pmax;
        break;
    case 3:
        value = int32_t{b->dominantModes[1] + 1};
        break;
    case 4:
        value = b->modeMeasures[1] * 100.0;
        break;
    default:
        break;
    }
}

TdtPshVer08::TdtPshVer08(bool current) {
    SetTable(kVer08Columns, PushoverRowCount08(), Ver08Title(current), 22711, 22731);
}

void TdtPshVer08::GetCell(int column, int row, bool& alert, CellValue& value) {
    const PushoverBlock* b = PushoverRowBlock08(row);
    if (!b) return;
    using namespace LimitSlot;
    // Every column reads the record of the currently selected limit state.
    const LimitStateRec& rec = LimitStateResult(*b, PushoverCaseLimitState());
    const auto& v = rec.slots;
    const double fsa = PgaSafetyRatio(rec);
    // A factor past the search's ceiling is a bound, and so is every value made from it.
    const bool bound = PgaFactorUnbounded(rec);
    // With the factor unbounded, a value is replaced by its value at the ceiling, marked as at
    // least that, using the column's decimals.
    auto shown = [&](double value, double atCeiling) -> CellValue {
        if (!bound) return value;
        return BoundValue(atCeiling, Bound::kAtLeast,
                          columns[static_cast<size_t>(column)].decimals);
    };
    switch (column) {
    case 0:
        value = PushoverAngleText(*b, PushoverRowDistribution08(row));
        break;
    case 1:
        value = v[kEquivalentStiff] * 0.001;
        break;
    case 2:
        value = v[kPeriod];
        break;
    case 3:
        value = v[kElasticForce] * 0.001;
        break;
    case 4:
        value = v[kYieldForce] * 0.001;
        break;
    case 5:
        value = v[kQStar];
        // q* above kQStarLimit flags the cell.
        alert = v[kQStar] > kQStarLimit;
        break;
    case 6:
        // A non-finite factor leaves this cell empty.
        if (std::isfinite(fsa))
            value = shown(v[kElasticSpectrum] * fsa, v[kElasticSpectrum] * kPgaFactorCeiling);
        break;
    case 7:
        value = v[kCapacity];
        break;
    case 8:
        value = v[kDemand];
        break;
    case 9:
        value = shown(v[kPgaCapacity], ShownPgaCapacity(rec));
        break;
    case 10:
        value = v[kPgaDemand];
        break;
    case 11:
        // A state without PGA demand has no factor to show.
        if (std::isfinite(fsa)) value = shown(fsa, kPgaFactorCeiling);
        // The pass flag is set even when the factor cell is left empty.
        alert = !LimitStatePassed(rec);
        break;
    default:
        break;
    }
}

TdtPshVer96::TdtPshVer96() {
    SetTable(kVer96Columns, PushoverRowCount96(), LoadStr(kPshVer96Title), 22511, 22521);
}

void TdtPshVer96::GetCell(int column, int row, bool& alert, CellValue& value) {
    const PushoverBlock* b = PushoverRowBlock96(row);
    if (!b) return;
    using namespace LimitSlot;
    const SeismicSite& site = projectSettings.seismicSite;
    // Each factor is already over its minimum; it fails by the rule the check summary and
    // every other table apply.
    auto factor = [&](size_t state, int16_t minimum) {
        value = b->limitStates[state].slots[kCapacityRatio];
        alert = !Dm96StatePassed(b->limitStates[state], minimum);
    };
    const auto& ultimate = b->limitStates[kPeak].slots;
    switch (column) {
    case 0:
        value = std::to_string(b->angleDegrees) + LoadStr(kDm96Suffix);
        break;
    case 1:
        // The elastic, cracking and ultimate ratios come from states 0, 1 and 4, each against its
        // own site minimum.
        factor(0, site.dmSafetyElastic);
        break;
    case 2:
        factor(kFirstFailure, site.dmSafetyCracking);
        break;
    case 3:
        factor(kPeak, site.dmSafetyUltimate);
        break;
    case 4:
        value = ultimate[kPgaCapacity];
        break;
    case 5:
        value = ultimate[kPgaDemand];
        break;
    default:
        break;
    }
}

void Psh08GridRules::RowSelected(int row) {
    // Four cases per row, one per limit state: row 2 at limit state 1 selects case 9, and
    // CurrentRow maps 9 back to 9 / 4 + 1 = 3.
    SelectCurrent(ikPshCase, row * 4 + PushoverCaseLimitState());
}

int Psh08GridRules::CurrentRow() const {
    return currentPshCase / 4 + 1;
}

int Psh08GridRules::RowCount() const {
    return PushoverRowCount08();
}

std::string Psh08GridRules::Title() const {
    return LoadStr(m_title);
}

PshVer08GridRules::PshVer08GridRules() : Psh08GridRules(kPshVer08Title) {}

bool PshVer08GridRules::NextItem() {
    // Next and Previous change the limit state, not the row; the title follows through Title.
    NextLimitState();
    return true;
}

bool PshVer08GridRules::PrevItem() {
    PrevLimitState();
    return true;
}

std::string PshVer08GridRules::Title() const {
    return Ver08Title(true);
}

void PshVer96GridRules::RowSelected(int row) {
    // In the 1996 table each row is its own case, with no limit-state packing.
    SelectCurrent(ikPshCase, row);
}

int PshVer96GridRules::CurrentRow() const {
    return currentPshCase + 1;
}

int PshVer96GridRules::RowCount() const {
    return PushoverRowCount96();
}

std::string PshVer96GridRules::Title() const {
    return LoadStr(kPshVer96Title);
}
