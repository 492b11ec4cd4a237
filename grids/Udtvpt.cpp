/*
 * Fills two seismic out-of-plane check tables of the current level from the analysis records.
 * TdtVptSi08 shows one row per wall segment with its axial force, acting and resisting moments and
 * safety factor. TdtVptSi81 shows two rows per segment, the maximum and the minimum combination,
 * and picks from the record's two-entry old arrays by row parity. Both tables reach record and
 * segment through CheckAt and share the number and area columns, and VptSiGridRules maps rows to
 * element checks through m_rows, 1 or 2.
 */
#include "grids/Udtvpt.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unana.h"
#include "analysis/Unmas.h"
#include "grids/Udtris.h"
#include "grids/Udtver.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kMidHeight = 22141, kBase = 22142, kMaxText = 22143, kMinText = 22144;

enum Si08Column { s8Seg, s8Pan, s8Area, s8Section, s8N, s8Ma, s8Mru, s8Fss };
enum Si81Column { s1Seg, s1Pan, s1Area, s1Section, s1Comb, s1N, s1E, s1S0, s1S1, s1Fss };

const std::array<ColumnDesc, 8> kSi08Columns = {{
    {ckInteger, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, 13, 26, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 56, 0, 0, 2, 1, 1, nullptr},
    {ckText, 13, 52, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 58, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMoment, 50, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucMoment, 50, 0, 0, 2, 1, 1, nullptr},
    {ckText, 20, 42, 0, 0, 0, 1, 1, nullptr},
}};

const std::array<ColumnDesc, 10> kSi81Columns = {{
    {ckInteger, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, 13, 26, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 46, 0, 0, 2, 1, 1, nullptr},
    {ckText, 13, 42, 0, 0, 0, 1, 1, nullptr},
    {ckText, 13, 44, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 48, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucCentimetre, 42, 0, 0, 1, 1, 1, nullptr},
    {ckText, ucStress, 80, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucStress, 80, 0, 0, 0, 1, 1, nullptr},
    {ckText, 20, 50, 0, 0, 0, 1, 1, nullptr},
}};

// The check record of segment k of the current level, with its segment of the wall model.
struct SegmentCheck {
    const ElementCheckRec* rec = nullptr;
    const SegmentRec* seg = nullptr;
};

// The record is only taken when a segment exists, and a segment implies its record, so callers
// test seg alone.
SegmentCheck CheckAt(int k) {
    const SegmentRec* seg = LevelSegment(currentLiv, k);
    return seg ? SegmentCheck{LevelElementCheck(currentLiv, k), seg} : SegmentCheck{};
}

double AreaM2(const SegmentRec& s) {
    return s.thickness * s.length * 0.0001;
}

// The segment and panel numbers and the area, shared by both tables.
bool SegmentCell(const SegmentCheck& check, int column, CellValue& value) {
    // Requires a non-null record, which a non-null seg guarantees.
    const ElementCheckRec& r = *check.rec;
    switch (column) {
    case 0:
        value = int32_t{r.index + 1};
        return true;
    case 1:
        value = int32_t{r.pan + 1};
        return true;
    case 2:
        value = AreaM2(*check.seg);
        return true;
    default:
        return false;
    }
}

// A safety factor as the tables show it: two decimals up to 10, ">10" above; alert below 1.
void SafetyCell(double fss, bool& alert, CellValue& value) {
    // A NaN factor leaves the cell empty and the alert untouched.
    if (std::isnan(fss)) return;
    value = SafetyFactorText(fss, alert);
}

// A stress and, in parentheses, its limit.
std::string StressWithLimit(double stress, double limit) {
    const int d = StressDecimals();
    // One space before the parenthesis, unlike ValueWithLimit's two.
    return FormatFixed(stress, d) + " (" + FormatFixed(limit, d) + ")";
}

// The segment's seismic factor; a zero product from damaged data leaves the strength as it is.
double SeismicFactor(const SegmentRec& s) {
    const double f = SegmentSeismicFactor(s);
    // Zero, negative, infinite or NaN factors become 1, so the limits below never divide by zero.
    return f > 0 && std::isfinite(f) ? f : 1.0;
}

} // namespace

int CurrentLevelSegmentCount() {
    // Reads currentLiv directly; an out-of-range level yields 0 rows.
    return LevelSegmentCount(currentLiv);
}

TdtVptSi08::TdtVptSi08(bool current) {
    SetTable(kSi08Columns, CurrentLevelSegmentCount(),
             LevelTitle(current, kVptSi08Title, kVptSi08Title + 1), 22211, 22221);
}

void TdtVptSi08::PrepareColumns() {
    columns[s8N].decimals = ForceDecimals();
    columns[s8Ma].decimals = MomentDecimals();
    columns[s8Mru].decimals = MomentDecimals();
}

void TdtVptSi08::GetCell(int column, int row, bool& alert, CellValue& value) {
    const SegmentCheck check = CheckAt(row);
    if (!check.seg || SegmentCell(check, column, value)) return;
    const ElementCheckRec* r = check.rec;
    // The acting moment is the sum of the two parts, compared with the resisting moment.
    const double ma = r->ntcMs + r->ntcMq;
    switch (column) {
    case s8Section:
        value = LoadStr(r->ntcSection != 0 ? kMidHeight : kBase);
        break;
    case s8N:
        value = KgfToUserForce(r->ntcN);
        break;
    case s8Ma:
    case s8Mru:
        value = KgfCmToUserMoment(column == s8Ma ? ma : r->ntcMr);
        // Both moment cells alert together, comparing the stored values before conversion.
        alert = ma > r->ntcMr;
        break;
    case s8Fss:
        SafetyCell(r->ntcFss, alert, value);
        break;
    default:
        break;
    }
}

TdtVptSi81::TdtVptSi81(bool current) {
    SetTable(kSi81Columns, 2 * CurrentLevelSegmentCount(),
             LevelTitle(current, kVptSi81Title, kVptSi81Title + 1), 22111, 22131);
}

void TdtVptSi81::PrepareColumns() {
    columns[s1N].decimals = ForceDecimals();
}

void TdtVptSi81::GetCell(int column, int row, bool& alert, CellValue& value) {
    const SegmentCheck check = CheckAt(row / 2);
    if (!check.seg) return;
    // Row parity picks the combination: 0 is the maximum, 1 the minimum.
    const size_t c = static_cast<size_t>(row % 2);
    // The segment's own columns are shown once, on the row of the maximum.
    if (column <= s1Area) {
        if (c == 0) SegmentCell(check, column, value);
        return;
    }
    const ElementCheckRec* r = check.rec;
    const SegmentRec& s = *check.seg;
    switch (column) {
    case s1Section:
        value = LoadStr(r->oldSection[c] != 0 ? kMidHeight : kBase);
        break;
    case s1Comb:
        value = LoadStr(c == 0 ? kMaxText : kMinText);
        break;
    case s1N:
        value = KgfToUserForce(r->oldN[c]);
        break;
    case s1E:
        value = CmToUserLengthCm(r->oldE[c]);
        break;
    case s1S0: {
        const double sigma = KgfPerCm2ToUserStress(r->oldSigma0[c]);
        // The tensile limit is negative: a converted shear strength of 1.0 with factor 2 gives
        // -0.5, and a sigma of -0.8 alerts.
        const double limit = -StoredToUserStress(SegmentShearStrength(s)) / SeismicFactor(s);
        value = StressWithLimit(sigma, limit);
        alert = sigma < limit;
        break;
    }
    case s1S1: {
        const double sigma = KgfPerCm2ToUserStress(r->oldSigma1[c]);
        // The compressive limit is positive and alerts when sigma exceeds it.
        const double limit = StoredToUserStress(SegmentCompressiveStrength(s)) / SeismicFactor(s);
        value = StressWithLimit(sigma, limit);
        alert = sigma > limit;
        break;
    }
    case s1Fss:
        SafetyCell(r->oldFss[c], alert, value);
        break;
    default:
        break;
    }
}

void VptSiGridRules::RowSelected(int row) {
    // With two rows per segment, 0-based row 5 selects element check 3; with one row per segment,
    // row 5 selects 6.
    SelectCurrent(ikElemCheck, row / m_rows + 1);
}

int VptSiGridRules::CurrentRow() const {
    // The 1-based row of the current element check, its maximum row when there are two: check 3
    // gives row 5.
    return m_rows == 1 ? currentElemCheck : 2 * currentElemCheck - 1;
}

int VptSiGridRules::RowCount() const {
    return m_rows * CurrentLevelSegmentCount();
}

std::string VptSiGridRules::Title() const {
    return LevelTitle(true, m_title, m_title + 1);
}
