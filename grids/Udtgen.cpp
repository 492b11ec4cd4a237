/*
 * Backs three tables of fixed rows with their edit rules: the six general-data texts in
 * modelCounts.generalTexts, the load categories in loadCategories, and the check combinations in
 * combinations. Each table reads a row through an accessor that returns null outside the fixed
 * count, and each rules class writes through the same accessor and reports the change with a
 * depth. When Dm1996InForce holds, the load and combination tables keep only their leading
 * columns, and the psi0 column shows crs. A combination factor change either sends the results
 * back with the model or, for the static foundation combination, reruns those checks in place.
 */
#include "grids/Udtgen.h"

#include <algorithm>

#include "analysis/Unset.h"
#include "analysis/Unverif.h"
#include "grids/Zkctrl.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kGenTitle = 20001, kGenLabels = 20031;
constexpr int kGenRows = 6;
constexpr int kLodTitle = 20301;
constexpr int kCombTitle = 23301;
constexpr int kLoadTypes = 9, kLoadTypeItems = 40400, kLoadTypeDescriptions = 40410;
constexpr size_t kLoadNameLength = 20;
constexpr size_t kCombNameLength = 30, kLimitStatesLength = 12;
// Load types and factors change the storey loads and masses: the results go with them.
constexpr int kLoadsDepth = cdModel;
// Same upper limit as the factor columns of kCombColumns, so a pasted value is held to what can be
// typed.
constexpr double kMaxCombFactor = 99;
// Row index of the combination whose factors only the static foundation checks read.
constexpr int kStaticFoundationCombination = 1;

enum GenColumn { gcLabel, gcText };

const std::array<ColumnDesc, 2> kGenColumns = {{
    {ckText, 13, 100, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 260, 0, 0, 0, 0, 0, nullptr},
}};

enum LodColumn { lcIndex, lcUsed, lcName, lcType, lcPsi0, lcPsi1, lcPsi2 };

const std::array<ColumnDesc, 7> kLodColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckCheck, 14, 22, 0, 0, 0, 1, 2, nullptr},
    {ckText, 13, 130, 0, 0, 0, 0, 0, nullptr},
    {ckList, 15, 54, 0, 0, 0, 0, 0, nullptr},
    {ckReal, 12, 40, 0, 1, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 1, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 1, 2, 0, 1, nullptr},
}};
// Keeps index, used, name, type and psi0; psi1 and psi2 go.
constexpr int kLodColumnsDm = 5;

enum CombColumn {
    ccIndex,
    ccName,
    ccLimitStates,
    ccGMin,
    ccGMax,
    ccPMin,
    ccPMax,
    ccQMin,
    ccQMax,
    ccSeismic,
    ccPsi
};

const std::array<ColumnDesc, 11> kCombColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 120, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 50, 0, 0, 0, 1, 0, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckReal, 12, 40, 0, 99, 2, 0, 1, nullptr},
    {ckText, 13, 60, 0, 0, 0, 1, 1, nullptr},
}};
// Keeps every column up to ccSeismic and drops the psi text column.
constexpr int kCombColumnsDm = 10;
// One text per combination, indexed by row; it is only shown, never stored in the record.
constexpr std::array<const char*, kCombinationCount> kPsiTexts = {
    "1.0/psi0", "1.0/psi0", "psi2/psi2", "psi2/psi2", "psi2/psi2"};

// D.M. 1996 drops the last columns of the NTC 2008 tables.
void KeepFirstColumns(zkData& t, int count) {
    // The column list and columnCount are cut together so the grid never reads a description that
    // has been dropped.
    t.columns.resize(static_cast<size_t>(count));
    t.columnCount = count;
}

bool UnderDm96() {
    return Dm1996InForce();
}

std::array<char, 64>* GeneralText(int row) {
    if (row < 0 || row >= kGenRows) return nullptr;
    return &modelCounts.generalTexts[static_cast<size_t>(row)];
}

LoadCategoryRec* LoadAt(int row) {
    return row >= 0 && row < kLoadCategoryCount ? &loadCategories[static_cast<size_t>(row)]
                                                : nullptr;
}

CombinationRec* CombAt(int row) {
    return row >= 0 && row < kCombinationCount ? &combinations[static_cast<size_t>(row)] : nullptr;
}

// Maps a column to the factor it edits. Null for the index, name, limit-state and psi columns, so
// callers also use it to test whether a column holds a factor. The single seismic column edits
// eMin.
double* CombFactor(CombinationRec& c, int column) {
    switch (column) {
    case ccGMin:
        return &c.gMin;
    case ccGMax:
        return &c.gMax;
    case ccPMin:
        return &c.pMin;
    case ccPMax:
        return &c.pMax;
    case ccQMin:
        return &c.qMin;
    case ccQMax:
        return &c.qMax;
    case ccSeismic:
        return &c.eMin;
    default:
        return nullptr;
    }
}

} // namespace

TdtGen::TdtGen() {
    SetTable(kGenColumns, kGenRows, LoadStr(kGenTitle), 20011, 20021);
}

void TdtGen::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    // A row outside 0..5 leaves value untouched.
    const std::array<char, 64>* text = GeneralText(row);
    if (!text) return;
    // Labels are consecutive resources, e.g. row 2 loads string 20032.
    if (column == gcLabel)
        value = LoadStr(kGenLabels + row);
    else if (column == gcText)
        value = binio::GetText(*text);
}

int GenGridRules::SetCellValue(int column, int row, const CellValue& value) {
    std::array<char, 64>* text = GeneralText(row);
    // Saved with the project and printed in the report.
    if (column == gcText && text && CopyTextIfChanged(*text, ValueText(value)))
        NotifyDataChanged(ccGeneralData, cdEdit);
    // Always 0; nothing in this table is ever flagged.
    return 0;
}

int GenGridRules::RowCount() const {
    return kGenRows;
}

std::string GenGridRules::Title() const {
    return LoadStr(kGenTitle);
}

TdtLod::TdtLod() {
    FitToCode();
}

void TdtLod::FitToCode() {
    const bool dm = UnderDm96();
    // The header and hint resource bases follow the code: 20331/20341 under D.M. 1996, otherwise
    // 20311/20321.
    SetTable(kLodColumns, kLoadCategoryCount, LoadStr(kLodTitle), dm ? 20331 : 20311,
             dm ? 20341 : 20321);
    if (dm) KeepFirstColumns(*this, kLodColumnsDm);
    // The type column is index 3, so it survives the cut to five columns.
    SetColumnItems(lcType, kLoadTypes, kLoadTypeItems, kLoadTypeDescriptions);
}

void TdtLod::PrepareColumns() {
    // Used flags are refreshed before the columns are built, so the check column reflects the
    // current model.
    MarkUsedLoadCategories();
}

void TdtLod::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const LoadCategoryRec* l = LoadAt(row);
    if (!l) return;
    // Kind 0 is permanent; permanent rows leave every psi cell empty.
    const bool permanent = l->kind == 0;
    switch (column) {
    case lcIndex:
        value = int32_t{row + 1};
        break;
    case lcUsed:
        value = l->used != 0;
        break;
    case lcName:
        value = binio::GetText(l->name);
        break;
    case lcType:
        value = int32_t{l->kind};
        break;
    case lcPsi0:
        // Stored in hundredths, e.g. 70 is shown as 0.70.
        if (!permanent) value = (UnderDm96() ? l->crs : l->psi0) / 100.0;
        break;
    case lcPsi1:
        if (!permanent && !UnderDm96()) value = l->psi1 / 100.0;
        break;
    case lcPsi2:
        if (!permanent && !UnderDm96()) value = l->psi2 / 100.0;
        break;
    default:
        break;
    }
}

// The nine categories are fixed: the first row is selected on opening.
LodGridRules::LodGridRules()
    : RecordGridRules({ikLod, 1, [] { return kLoadCategoryCount; }, [] { return 1; },
                       [] { return LoadStr(kLodTitle); }, nullptr, nullptr}) {}

bool LodGridRules::CellLocked(int column, int row) const {
    // Locks the names of rows 0 and 1, and the type of row 0 and of every row past 6.
    return (column == lcName && row < 2) || (column == lcType && (row < 1 || row > 6));
}

int LodGridRules::SetCellValue(int column, int row, const CellValue& value) {
    LoadCategoryRec* l = LoadAt(row);
    if (!l) return 0;
    const std::string text = ValueText(value);
    int depth = 0;
    switch (column) {
    case lcName:
        // The names of the permanent loads and of the first variable category are fixed.
        if (row >= 2) {
            // Names are cut to 20 characters before they are stored.
            binio::SetText(l->name, text.substr(0, kLoadNameLength));
            depth = cdEdit;
        }
        break;
    case lcType: {
        // Only the variable categories 1..6 change type, and only to one of them; any other
        // pick reloads the row with its old type.
        const int type = ValueIndex(value);
        if (row >= 1 && row <= 6 && type >= 1 && type <= 6 && type != l->kind) {
            *l = LoadCategoryDefault(type);
            depth = kLoadsDepth;
        }
        break;
    }
    case lcPsi0:
        // The field holds hundredths, matching GetCell's division by 100; any parse that fails
        // leaves depth at 0.
        if (ParseScaledToShort(UnderDm96() ? l->crs : l->psi0, text, 0, 1, 100))
            depth = kLoadsDepth;
        break;
    case lcPsi1:
    case lcPsi2:
        // Under D.M. 1996 these columns are not built, but the guard still stops a write that
        // bypasses the grid.
        if (!UnderDm96() &&
            ParseScaledToShort(column == lcPsi1 ? l->psi1 : l->psi2, text, 0, 1, 100))
            depth = kLoadsDepth;
        break;
    default:
        break;
    }
    // A name edit reports cdEdit; type and factor edits report kLoadsDepth.
    if (depth > 0) NotifyDataChanged(ccLoads, depth);
    return 0;
}

TdtComb::TdtComb() {
    FitToCode();
}

void TdtComb::FitToCode() {
    SetTable(kCombColumns, kCombinationCount, LoadStr(kCombTitle), 23311, 23331);
    if (UnderDm96()) KeepFirstColumns(*this, kCombColumnsDm);
}

void TdtComb::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    CombinationRec* c = CombAt(row);
    if (!c) return;
    switch (column) {
    case ccIndex:
        value = int32_t{row + 1};
        break;
    case ccName:
        value = binio::GetText(c->name);
        break;
    case ccLimitStates:
        value = binio::GetText(c->limitStates);
        break;
    case ccPsi:
        value = std::string(kPsiTexts[static_cast<size_t>(row)]);
        break;
    default:
        if (const double* f = CombFactor(*c, column)) value = *f;
        break;
    }
}

int CombGridRules::SetCellValue(int column, int row, const CellValue& value) {
    CombinationRec* c = CombAt(row);
    if (!c) return 0;
    bool changed = false;
    double v = 0;
    if (column == ccName) {
        // Cut to 30 characters; the limit states are cut to 12. CopyTextIfChanged tells whether
        // anything changed.
        changed = CopyTextIfChanged(c->name, ValueText(value).substr(0, kCombNameLength));
    } else if (column == ccLimitStates) {
        changed = CopyTextIfChanged(c->limitStates, ValueText(value).substr(0, kLimitStatesLength));
    } else if (double* f = CombFactor(*c, column); f && ValueNumber(value, v)) {
        // A pasted factor stays within the column's limits.
        v = std::clamp(v, 0.0, kMaxCombFactor);
        // The first combination has no seismic action.
        if (column == ccSeismic && row == 0) v = 0;
        if (v != *f) {
            *f = v;
            // The one seismic column sets both eMin and eMax.
            if (column == ccSeismic) c->eMax = v;
            changed = true;
        }
    }
    if (!changed) return 0;
    // The factors of every combination but the static foundation one also enter the
    // overturning, seismic or pushover results: those go with the analysis. The static
    // foundation checks, their only reader, are run again in place; names are shown only.
    const bool factor = CombFactor(*c, column) != nullptr;
    // A factor change on row 0 goes to cdModel; on row 1 it reports cdEdit and reruns the
    // foundation checks below. Name and limit-state edits also report only cdEdit.
    if (factor && row != kStaticFoundationCombination) {
        NotifyDataChanged(ccAnalysisSettings, cdModel);
        return 0;
    }
    NotifyDataChanged(ccAnalysisSettings, cdEdit);
    // The checks rerun only when a factor changed and modelState[6] is set.
    if (modelState[6] && factor) {
        RunStaticLocalChecks();
        ShowMeter("");
        ComputeCheckSummary();
        RefreshGridWindows();
        RefreshDrawingWindows();
    }
    return 0;
}

bool CombGridRules::CellLocked(int column, int row) const {
    // Matches the zeroing in SetCellValue, so a typed value and a pasted one end the same.
    return column == ccSeismic && row == 0;
}

bool CombGridRules::PastesInto(int column) const {
    // These columns are read-only in the table, so a paste is the only way they change.
    return column == ccName || column == ccLimitStates;
}

int CombGridRules::RowCount() const {
    return kCombinationCount;
}

std::string CombGridRules::Title() const {
    return LoadStr(kCombTitle);
}
