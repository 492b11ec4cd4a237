/*
 * Fills the read-only result tables of a level from the analysis records: foundation soil
 * pressures, in-plane and out-of-plane static checks of the wall segments, and tie checks, plus
 * shared helpers reused by other table files. Each data constructor calls SetTable with a column
 * layout, a row count taken from the current results and a title. GetCell then fills one cell at a
 * time: it looks up the row's element check record and segment, and sets alert when a figure
 * passes its limit. The rules classes hand ViewGridRules function pointers that map rows to
 * 1-based element checks and back. The foundation table reads elementIndexList and
 * foundationCount, which RefreshFoundationElements refills; its constructor and the rule lambdas
 * that size, title or select rows call it first.
 */
#include "grids/Udtver.h"

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int ucNone = 17;
// Arguments to LoadStr for the condition cell, the outside-resultant cell, the not-made cell and
// the section cells.
constexpr int kStatic = 22441, kSeismic = 22442;
constexpr int kResultantOutside = 22443;
constexpr int kCheckNotMade = 66306;
constexpr int kMid = 22141, kBase = 22142;
constexpr double kLimitShare = 0.3333; // eccentricity limit as a share of the section

// The foundation elements listed by the last refresh.
int foundationCount = 0;

// The marker written where a check could not be computed, in place of a value with its limit.
std::string NotVerifiable() {
    return "n.v.";
}

// Each foundation element takes two rows, static then seismic; the entries of kFndColumns follow
// this order, as GetCell's switch does.
enum FndColumn { fcSet, fcPan, fcPar, fcArea, fcCond, fcN, fcE, fcS0, fcS1, fcFss };

const std::array<ColumnDesc, 10> kFndColumns = {{
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckIndex, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucSquareMetre, 38, 0, 0, 2, 1, 0, nullptr},
    {ckText, ucNone, 50, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucForce, 50, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucCentimetre, 38, 0, 0, 1, 1, 1, nullptr},
    {ckText, ucStress, 62, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucStress, 62, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucNone, 48, 0, 0, 0, 1, 1, nullptr},
}};

enum VplColumn {
    vlSet,
    vlPan,
    vlArea,
    vlLambda,
    vlSection,
    vlN,
    vlE,
    vlPhi1,
    vlPhi2,
    vlSigma,
    vlT,
    vlBeta,
    vlTau
};

// One row per wall segment, in VplColumn order; the first four columns match the out-of-plane
// layout, so SegmentIdentity serves both.
const std::array<ColumnDesc, 13> kVplColumns = {{
    {ckInteger, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, ucNone, 26, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 42, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 38, 0, 0, 2, 1, 1, nullptr},
    {ckText, ucNone, 44, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 46, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucCentimetre, 66, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucNone, 44, 0, 0, 3, 1, 1, nullptr},
    {ckReal, ucNone, 44, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucStress, 66, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 42, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucNone, 42, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucStress, 66, 0, 0, 0, 1, 1, nullptr},
}};

// Two rows per segment, base section then mid-height, in VptColumn order.
enum VptColumn { vtSet, vtPan, vtArea, vtLambda, vtSection, vtRef, vtN, vtE, vtPhi, vtSigma };

const std::array<ColumnDesc, 10> kVptColumns = {{
    {ckInteger, ucNone, 26, 0, 0, 0, 1, 0, nullptr},
    {ckInteger, ucNone, 26, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 42, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucNone, 38, 0, 0, 2, 1, 1, nullptr},
    {ckText, ucNone, 42, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucNone, 38, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 44, 0, 0, 0, 1, 1, nullptr},
    {ckText, ucCentimetre, 60, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucNone, 42, 0, 0, 3, 1, 1, nullptr},
    {ckText, ucStress, 66, 0, 0, 0, 1, 1, nullptr},
}};

// No enum: GetCell addresses these columns by number. Columns 0 to 5 describe the tie itself, then
// four columns follow for each of its two panels.
const std::array<ColumnDesc, 14> kTirColumns = {{
    {ckIndex, ucNone, 30, 0, 0, 0, 1, 2, nullptr},
    {ckText, ucNone, 150, 0, 0, 0, 1, 0, nullptr},
    {ckReal, ucForce, 70, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareCentimetre, 60, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 75, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucStress, 75, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucForce, 80, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 60, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 60, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucStress, 60, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucForce, 80, 0, 0, 0, 1, 1, nullptr},
    {ckReal, ucSquareMetre, 60, 0, 0, 2, 1, 1, nullptr},
    {ckReal, ucStress, 60, 0, 0, 1, 1, 1, nullptr},
    {ckReal, ucStress, 60, 0, 0, 1, 1, 1, nullptr},
}};

// Columns shared by the segment tables: the element, its panel, area and slenderness.
bool SegmentIdentity(int column, const ElementCheckRec& r, const SegmentRec& seg,
                     CellValue& value) {
    // Returns true when it filled the column, so callers stop there; columns 4 and up return false
    // and fall to the caller's own switch.
    switch (column) {
    case 0:
        // Element and panel numbers are stored 0-based and shown 1-based.
        value = int32_t{r.index + 1};
        return true;
    case 1:
        value = int32_t{r.pan + 1};
        return true;
    case 2:
        // Length times thickness in cm² scaled to m²: 300 cm by 30 cm gives 9000 cm², shown as
        // 0.9.
        value = seg.length * seg.thickness * 0.0001;
        return true;
    case 3:
        value = r.slenderness;
        return true;
    default:
        return false;
    }
}

// An eccentricity (cm) against a share of a section dimension (cm), both displayed.
std::string EccentricityText(double e, double dimension, bool& alert) {
    // Both sides go through the same conversion, so the alert compares what the user sees. A 30 cm
    // dimension gives a limit of 0.3333 × 30 ≈ 10.0 cm, and an eccentricity of 12 cm alerts.
    const double shown = CmToUserLengthCm(e), limit = CmToUserLengthCm(kLimitShare * dimension);
    alert = shown > limit;
    return ValueWithLimit(shown, limit, 1);
}

// A compressive stress (kgf/cm2) against the segment's static design strength.
std::string CompressionText(double sigma, const SegmentRec& seg, bool& alert) {
    const double shown = KgfPerCm2ToUserStress(sigma);
    // The limit is already in displayed units; a segment whose static factor is zero or less gets
    // a limit of 0, so any positive stress alerts.
    const double fd = DesignStress(SegmentCompressiveStrength(seg), SegmentStaticFactor(seg));
    alert = shown > fd;
    return ValueWithLimit(shown, fd, StressDecimals());
}

} // namespace

int TableLevel() {
    // A level of -1 reads as level 0 and one past the last as the last, so table lookups always
    // index a valid level.
    return std::clamp<int>(currentLiv, 0, kMaxLiv - 1);
}

std::string LevelTitle(bool current, int ofLevel, int collective) {
    return current ? FillText(LoadStr(ofLevel), {std::to_string(currentLiv)}) : LoadStr(collective);
}

bool ResultsShown() {
    // Every result accessor below starts here, so none reads analisi while it is null.
    return analisi != nullptr && modelState[6] != 0;
}

int LevelSegmentCount(int level) {
    if (!ResultsShown() || level < 0 || level >= kMaxLiv) return 0;
    // The stored segment count is held to the record count, so any k below it is also a valid
    // record index; 12 stored segments over 10 records gives 10.
    return std::clamp<int>(analisi->segmentCounts[static_cast<size_t>(level)], 0,
                           analisi->ElementCheckCount(level));
}

const ElementCheckRec* LevelElementCheck(int level, int k) {
    if (!ResultsShown() || k < 0 || k >= analisi->ElementCheckCount(level)) return nullptr;
    return &analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k)];
}

const SegmentRec* LevelSegment(int level, int k) {
    const ElementCheckRec* r = LevelElementCheck(level, k);
    // Null for records past the segment count, and when LiveSegment finds none.
    return r && k < LevelSegmentCount(level) ? LiveSegment(*r, level) : nullptr;
}

double DesignStress(int32_t strength, double factor) {
    // A strength shown as 2.0 with factor 2 gives 1.0; a zero or negative factor gives 0 rather
    // than dividing.
    return factor > 0 ? StoredToUserStress(strength) / factor : 0.0;
}

std::string ValueWithLimit(double value, double limit, int decimals) {
    // Two spaces separate value and limit: 1.5 and 2 with one decimal give "1.5  (2.0)".
    return FormatFixed(value, decimals) + "  (" + FormatFixed(limit, decimals) + ")";
}

std::string SafetyFactorText(double factor, bool& alert) {
    // Exactly 10 still shows as "10.00"; a NaN factor neither alerts nor shows ">10", since both
    // comparisons are false.
    alert = factor < 1.0;
    return factor > 10.0 ? std::string(">10") : FormatFixed(factor, 2);
}

void ViewGridRules::RowSelected(int row) {
    const int item = m_source.itemOfRow(row);
    // A negative item means the row maps to nothing, and the current item is left as it was.
    if (item >= 0) SelectCurrent(m_source.kind, item);
}

int RefreshFoundationElements() {
    // The cached count bounds GetCell and the row mapping, which do not refresh the list
    // themselves.
    foundationCount = ListFoundationElements();
    return foundationCount;
}

// Foundation soil -------------------------------------------------------------------------

namespace {

// The foundation table's title; a level without foundation results says so, so that an empty
// table is never taken for one that failed to load.
std::string FoundationTitle(bool current, int elements) {
    std::string title = LevelTitle(current, 22401, 22402);
    if (current && elements == 0) title += LoadStr(22403);
    return title;
}

} // namespace

TdtVerFnd::TdtVerFnd(bool current) {
    // Refreshed before sizing, so the row count and the list GetCell reads agree: 4 foundation
    // elements give 8 rows.
    const int elements = RefreshFoundationElements();
    SetTable(kFndColumns, 2 * elements, FoundationTitle(current, elements), 22411, 22431);
}

void TdtVerFnd::PrepareColumns() {
    // The force column's decimals follow the current setting, not the fixed layout.
    columns[fcN].decimals = ForceDecimals();
}

void TdtVerFnd::GetCell(int column, int row, bool& alert, CellValue& value) {
    const int i = row / 2;
    // Row 5 is element 2's seismic row. The row < 0 test comes first because -1 / 2 truncates to
    // 0, and the list size is checked as well as the cached count.
    if (row < 0 || i >= foundationCount || static_cast<size_t>(i) >= elementIndexList.size())
        return;
    const int level = TableLevel();
    const int k = elementIndexList[static_cast<size_t>(i)];
    const ElementCheckRec* r = LevelElementCheck(level, k);
    const SegmentRec* seg = LevelSegment(level, k);
    if (!r || !seg) return;
    const bool seismic = row % 2 == 1;
    const FoundationPressure& fp = seismic ? r->seismicFnd : r->staticFnd;
    // The identity and area columns appear only on the static row, so each element's numbers show
    // once.
    if (seismic && column <= fcArea) return;
    // A seismic check not made (a site that is not seismic) has no figures: its row says so,
    // as the map and the summary do.
    if (seismic && !CheckMade(ckSeismicFoundation) && column != fcCond) {
        if (column == fcFss) value = LoadStr(kCheckNotMade);
        return;
    }
    switch (column) {
    case fcSet:
        value = int32_t{r->index + 1};
        break;
    case fcPan:
        value = int32_t{r->pan + 1};
        break;
    case fcPar:
        value = int32_t{r->par + 1};
        break;
    case fcArea: {
        // Width is the panel's total thickness plus both base flanges of its foundation type, when
        // p->type is found in fndTable. The sum is taken in 64 bits and saturated to int32 before
        // conversion.
        const PanRec* p = panTables[static_cast<size_t>(level)].at(r->pan);
        if (!p) return;
        int64_t width = p->totalThick;
        if (const FndRec* f = fndTable.at(p->type))
            width += int64_t{f->leftFlangeBase} + f->rightFlangeBase;
        value = CmToUserLengthM(seg->length) * StoredToUserLengthM(SaturateToInt32(width));
        break;
    }
    case fcCond:
        value = LoadStr(seismic ? kSeismic : kStatic);
        break;
    case fcN:
        value = KgfToUserForce(fp.n);
        break;
    case fcE:
        value = CmToUserLengthCm(fp.e);
        break;
    case fcS0:
    case fcS1: {
        double allowable = 0, s1 = 0, s0 = 0;
        const int kind = seismic ? ckSeismicFoundation : ckStaticFoundation;
        // A false return means no stress pair is available for this condition.
        if (!FndUtilisation(*r, kind, allowable, s1, s0)) {
            // No pressure balances a resultant outside the base: the loaded edge says why.
            alert = true;
            // The edge on the resultant's side is the loaded one. With e = 5, S1 reads the
            // outside-resultant text and S0 "n.v."; with e = -3 they swap, and both cells alert.
            const bool loaded = (column == fcS1) == (fp.e >= 0.0);
            value = loaded ? LoadStr(kResultantOutside) : NotVerifiable();
            break;
        }
        const double sigma = column == fcS0 ? s0 : s1;
        // Stress and allowable are used as FndUtilisation returns them, with no unit conversion
        // here.
        alert = sigma > allowable;
        value = ValueWithLimit(sigma, allowable, StressDecimals());
        break;
    }
    case fcFss:
        // Only the seismic row shows a safety factor; the static row leaves it empty.
        if (seismic) value = SafetyFactorText(FoundationSafetyFactor(*r), alert);
        break;
    default:
        break;
    }
}

VerFndGridRules::VerFndGridRules()
    : ViewGridRules({ikElemCheck,
                     [](int row) {
                         // Maps a 0-based row back to its 1-based element check, for both rows of
                         // an element; rows outside the list give -1, which RowSelected ignores.
                         const int i = row / 2;
                         return row >= 0 && i < foundationCount &&
                                        static_cast<size_t>(i) < elementIndexList.size()
                                    ? elementIndexList[static_cast<size_t>(i)] + 1
                                    : -1;
                     },
                     [] {
                         // The static row of the current element check, else the first row.
                         const int n = RefreshFoundationElements();
                         // Element i's static row is 0-based row 2i, so 1-based row 2i + 1: a
                         // match at list position 3 returns row 7.
                         for (int i = 0; i < n; ++i)
                             if (elementIndexList[static_cast<size_t>(i)] + 1 == currentElemCheck)
                                 return 2 * i + 1;
                         return 1;
                     },
                     [] { return 2 * RefreshFoundationElements(); },
                     [] { return FoundationTitle(true, RefreshFoundationElements()); }}) {}

// In-plane static checks --------------------------------------------------------------------

TdtVplSt::TdtVplSt(bool current) {
    // One row per segment of the clamped current level.
    SetTable(kVplColumns, LevelSegmentCount(TableLevel()), LevelTitle(current, 22001, 22002), 22011,
             22031);
}

void TdtVplSt::PrepareColumns() {
    // Both force columns, N and T, take the current force decimals.
    columns[vlN].decimals = columns[vlT].decimals = ForceDecimals();
}

void TdtVplSt::GetCell(int column, int row, bool& alert, CellValue& value) {
    const int level = TableLevel();
    const ElementCheckRec* r = LevelElementCheck(level, row);
    const SegmentRec* seg = LevelSegment(level, row);
    // Columns 0 to 3 are filled by SegmentIdentity and end the call here.
    if (!r || !seg || SegmentIdentity(column, *r, *seg, value)) return;
    // The not-checkable flag blanks only the two stress checks; forces, eccentricity and the
    // factors are still shown.
    const bool nv = r->inPlaneNotCheckable != 0;
    switch (column) {
    case vlSection:
        // Every in-plane row names the base section.
        value = LoadStr(kBase);
        break;
    case vlN:
        value = KgfToUserForce(r->inPlaneN);
        break;
    case vlE:
        // In plane the eccentricity is measured against the segment length, so the limit is a
        // third of that length.
        value = EccentricityText(r->el, seg->length, alert);
        break;
    case vlPhi1:
        value = r->phiT;
        break;
    case vlPhi2:
        value = r->phiL;
        break;
    case vlSigma:
        value = nv ? NotVerifiable() : CompressionText(r->inPlaneSigma, *seg, alert);
        break;
    case vlT:
        value = KgfToUserForce(r->shearV);
        break;
    case vlBeta:
        value = r->beta;
        break;
    case vlTau: {
        if (nv) {
            value = NotVerifiable();
            break;
        }
        // Shear stress and its limit are converted alike, and alert compares the displayed values.
        const double tau = KgfPerCm2ToUserStress(r->tau), limit = KgfPerCm2ToUserStress(r->fvd);
        alert = tau > limit;
        value = ValueWithLimit(tau, limit, StressDecimals());
        break;
    }
    default:
        break;
    }
}

VplStGridRules::VplStGridRules()
    : ViewGridRules({ikElemCheck, [](int row) { return row + 1; }, [] { return currentElemCheck; },
                     [] { return LevelSegmentCount(TableLevel()); },
                     [] { return LevelTitle(true, 22001, 22002); }}) {}

// Out-of-plane static checks ------------------------------------------------------------------

TdtVptSt::TdtVptSt(bool current) {
    SetTable(kVptColumns, 2 * LevelSegmentCount(TableLevel()), LevelTitle(current, 21901, 21902),
             21911, 21931);
}

void TdtVptSt::PrepareColumns() {
    columns[vtN].decimals = ForceDecimals();
}

void TdtVptSt::GetCell(int column, int row, bool& alert, CellValue& value) {
    // Negative rows are turned away first, since row / 2 truncates toward zero and row -1 would
    // read segment 0.
    if (row < 0) return;
    const int level = TableLevel();
    const ElementCheckRec* r = LevelElementCheck(level, row / 2);
    const SegmentRec* seg = LevelSegment(level, row / 2);
    if (!r || !seg) return;
    // The first combination checks the base section, the second mid-height.
    const bool mid = row % 2 == 1;
    if (column <= vtLambda) {
        // The identity columns are shown on the base row only.
        if (!mid) SegmentIdentity(column, *r, *seg, value);
        return;
    }
    const SectionCheck& s = mid ? r->outMid : r->outEnd;
    switch (column) {
    case vtSection:
        value = LoadStr(mid ? kMid : kBase);
        break;
    case vtRef:
        value = std::string(mid ? "e2" : "e1");
        break;
    case vtN:
        value = KgfToUserForce(s.n);
        break;
    case vtE:
        // Out of plane the limit is a third of the thickness: 30 cm gives about 10 cm.
        value = EccentricityText(s.e, seg->thickness, alert);
        break;
    case vtPhi:
        value = s.phi;
        break;
    case vtSigma:
        // Each section has its own not-checkable flag, so one row can show "n.v." while the other
        // shows its stress.
        if ((mid ? r->midNotCheckable : r->endNotCheckable) != 0)
            value = NotVerifiable();
        else
            value = CompressionText(s.sigma, *seg, alert);
        break;
    default:
        break;
    }
}

VptStGridRules::VptStGridRules()
    : ViewGridRules({ikElemCheck, [](int row) { return row / 2 + 1; },
                     [] { return 2 * currentElemCheck - 1; },
                     [] { return 2 * LevelSegmentCount(TableLevel()); },
                     [] { return LevelTitle(true, 21901, 21902); }}) {}

// Tie checks ------------------------------------------------------------------------------------

TdtVerTir::TdtVerTir(bool current) {
    SetTable(kTirColumns, modelCounts.tirCounts[static_cast<size_t>(TableLevel())],
             LevelTitle(current, 60001, 60000), 60011, 60031);
}

void TdtVerTir::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const int level = TableLevel();
    const TirRec* tie = tirTables[static_cast<size_t>(level)].at(row);
    // A row beyond the level's tie count leaves the cell empty even when the table holds a record
    // there.
    if (!tie || row >= modelCounts.tirCounts[static_cast<size_t>(level)]) return;
    const double t = TirCapacity(row, level);
    const double d = tie->diameter;
    // π d² / 4 scaled by 1/100: d = 16 gives 256 × π × 0.0025 ≈ 2.01, shown in the cm² column.
    const double af = d * d * std::numbers::pi * 0.0025;
    if (column < 6) {
        switch (column) {
        case 0:
            value = int32_t{row + 1};
            break;
        case 1:
            value = binio::GetText(tie->name);
            break;
        case 2:
            value = KgfToUserForce(t);
            break;
        case 3:
            value = af;
            break;
        case 4:
            // The stress is capacity over area, 0 when the diameter is 0.
            value = KgfPerCm2ToUserStress(af > 0 ? t / af : 0.0);
            break;
        case 5:
            value = KgfPerCm2ToUserStress(TirSteelStrength(tie->steelType));
            break;
        default:
            break;
        }
        return;
    }
    // Columns 6..9 check the first panel, 10..13 the second.
    const int end = column < 10 ? 0 : 1;
    const PanRec* p = panTables[static_cast<size_t>(level)].at(tie->pans[static_cast<size_t>(end)]);
    const AlignRec* line = p ? alignTable.at(p->align) : nullptr;
    if (!p || !line) return;
    // The tie direction crossed with the alignment direction gives the force component normal to
    // the panel's line. A tie at right angles to the line carries all of t; one lying along it
    // carries none.
    const double to = std::fabs((tie->dir[1] * line->dirCos - tie->dir[0] * line->dirSin) * t);
    const double thick = p->totalThick;
    // With anchor sides of 20 and 20 and a thickness of 30 this gives (20 + 20 + 60) × 60 × 0.01 =
    // 60.
    const double arp =
        (static_cast<double>(tie->anchorWidth) + tie->anchorHeight + 2 * thick) * 2 * thick * 0.01;
    const double taup = arp > 0 ? to / arp : 0.0;
    // A beam panel's limit is its stress raised by a tenth; any other panel takes the design shear
    // of its masonry, or 0 when that is missing.
    double taur = taup * 1.1;
    if (p->kind != pkBeam) {
        const MurRec* mur = murTable.at(PanMurIndex(p));
        taur = mur ? MurDesignShear(*mur) : 0.0;
    }
    // Each group of four runs force, area, stress, limit: columns 8 and 12 both give the stress.
    switch ((column - 6) % 4) {
    case 0:
        value = KgfToUserForce(to);
        break;
    case 1:
        value = Cm2ToM2(arp);
        break;
    case 2:
        value = KgfPerCm2ToUserStress(taup);
        break;
    default:
        value = KgfPerCm2ToUserStress(taur);
        break;
    }
}
