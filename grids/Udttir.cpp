#include "grids/Udttir.h"

#include <cmath>

#include "grids/Udtlevelrows.h"
#include "model/Uelimits.h"
#include "model/Uetir.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"

namespace {

constexpr int kTitleOfLevel = 20901, kTitle = 20902;
constexpr int kPanWord = 61211, kTwoPanels = 62304;
constexpr StoreCode kCmToMm = 17;
constexpr StoreCode kForce = 18;
constexpr int kSteelGrades = 6, kAnchorTypes = 3;
constexpr size_t kNameLength = 31;
constexpr double kMaxAbscissa = kTirMaxAbscissa, kMinExtinction = 0.5, kMaxExtinction = 30; // m
constexpr double kMaxAnchor = kTirMaxAnchor;                                              // m
constexpr double kMaxPull = 999999;                                            // kgf

enum TirColumn {
    tcIndex,
    tcName,
    tcPanels,
    tcStart,
    tcEnd,
    tcDiameter,
    tcSteel,
    tcPull,
    tcExtinction,
    tcAnchor,
    tcAnchorWidth,
    tcAnchorHeight
};

const std::array<ColumnDesc, 12> kTirColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckText, 13, 110, 0, 0, 0, 0, 0, nullptr},
    {ckText, 13, 46, 0, 0, 0, 0, 0, nullptr},
    {ckReal, ucCentimetre, 38, -9900, 9900, 1, 0, 1, nullptr},
    {ckReal, ucCentimetre, 38, -9900, 9900, 1, 0, 1, nullptr},
    {ckInteger, 18, 26, kTirMinDiameter, kTirMaxDiameter, 0, 0, 1, nullptr},
    {ckList, 15, 68, 0, 0, 0, 0, 1, nullptr},
    {ckReal, ucForce, 42, 0, 999999, 2, 0, 1, nullptr},
    {ckReal, ucCentimetre, 42, 50, 3000, 1, 0, 1, nullptr},
    {ckList, 15, 120, 0, 0, 0, 0, 1, nullptr},
    {ckReal, ucCentimetre, 42, 0, 9900, 1, 0, 1, nullptr},
    {ckReal, ucCentimetre, 42, 0, 9900, 1, 0, 1, nullptr},
}};

TirRec* TirAt(int row) {
    return LevelRow(tirTables, row);
}

std::string TirTitle() {
    return FillText(LoadStr(kTitleOfLevel), {std::to_string(currentLiv)});
}

// The column that shows what is wrong with an end of the tie: its panels for an end on no panel
// of a line, or on the other end's panel; its abscissa for one past its wall's end, and the final
// one for a tie too short.
int EndFaultColumn(int end, TirEndFault fault) {
    if (fault == TirEndFault::None) return -1;
    if (fault == TirEndFault::PastWallEnd || fault == TirEndFault::TooShort)
        return end == 0 ? tcStart : tcEnd;
    return tcPanels;
}

// The column of the row's tie the analysis refuses, column itself when it is one of them,
// else the first of them; -1 for a sound tie.
int FaultColumn(int level, int row, int column) {
    if (!TirAt(row)) return -1;
    int first = -1;
    for (int end = 0; end < 2; ++end) {
        const int c = EndFaultColumn(end, CheckTirEnd(level, row, end).fault);
        if (c == column) return c;
        if (c >= 0 && (first < 0 || c < first)) first = c;
    }
    return first;
}

// The end of tie row, given panel and abscissa, past its wall's end: why, as the model check
// says it, or empty. Nothing of the record changes.
std::string PastWallEndText(int level, int row, int end, int16_t pan, int32_t abscissa) {
    if (!TirAt(row)) return {};
    const TirEndCheck check = CheckTirEndAt(level, row, end, pan, abscissa);
    return check.fault == TirEndFault::PastWallEnd ? TirEndFaultText(end, check) : std::string();
}

} // namespace

TdtTir::TdtTir(bool current) {
    SetTable(kTirColumns, LevelRowCount(tirTables), current ? TirTitle() : LoadStr(kTitle), 20911,
             20931);
    SetColumnItems(tcSteel, kSteelGrades, 31520, 31520);
    SetColumnItems(tcAnchor, kAnchorTypes, 30520, 30520);
}

void TdtTir::PrepareColumns() {
    columns[tcPull].decimals = ForceDecimals();
    for (int c : {tcStart, tcEnd})
        SetLimits(c, -MToUserLengthCm(kMaxAbscissa), MToUserLengthCm(kMaxAbscissa));
    SetLimits(tcPull, 0, KgfToUserForce(kMaxPull));
    SetLimits(tcExtinction, MToUserLengthCm(kMinExtinction), MToUserLengthCm(kMaxExtinction));
    for (int c : {tcAnchorWidth, tcAnchorHeight})
        SetLimits(c, 0, MToUserLengthCm(kMaxAnchor));
}

void TdtTir::GetCell(int column, int row, bool& alert, CellValue& value) {
    const TirRec* t = TirAt(row);
    if (!t) return;
    alert = column == FaultColumn(TableLevel(), row, column);
    switch (column) {
    case tcIndex:
        value = int32_t{row + 1};
        break;
    case tcName:
        value = binio::GetText(t->name);
        break;
    case tcPanels: {
        // A missing end panel leaves the list at the panels that are set.
        int16_t pans[2] = {t->pans[0], t->pans[1]};
        const int n = pans[0] < 0 ? 0 : pans[1] < 0 ? 1 : 2;
        value = FormatIndexList(pans, n);
        break;
    }
    case tcStart:
    case tcEnd:
        value = StoredToUserLengthCm(t->abscissas[column == tcStart ? 0u : 1u]);
        break;
    case tcDiameter:
        value = t->diameter;
        break;
    case tcSteel:
        value = int32_t{t->steelType};
        break;
    case tcPull:
        value = StoredToUserForce(t->maxPull);
        break;
    case tcExtinction:
        value = StoredToUserLengthCm(t->extinction);
        break;
    case tcAnchor:
        value = int32_t{t->anchorType};
        break;
    case tcAnchorWidth:
        value = StoredToUserLengthCm(t->anchorWidth);
        break;
    case tcAnchorHeight:
        value = StoredToUserLengthCm(t->anchorHeight);
        break;
    default:
        break;
    }
}

TirGridRules::TirGridRules()
    : RecordGridRules({ikTir, 1, [] { return LevelRowCount(tirTables); },
                       [] { return int{currentTir}; }, TirTitle,
                       [](int k) {
                           const TirRec copy = tirTemplate;
                           return InsertTir(TableLevel(), k, copy);
                       },
                       [](int k) { return DeleteTir(TableLevel(), k, &tirTemplate); }}) {}

void TirGridRules::SetPanels(int row, const std::string& text) {
    const int level = TableLevel();
    int16_t pair[2] = {-1, -1};
    // A number that names no panel of the level refuses the text; an end that was not typed is
    // none, never a panel left over from an earlier edit.
    std::string refusal;
    const int found =
        ParseIndexList(text, pair, modelCounts.panCounts[static_cast<size_t>(level)] - 1, 2,
                       &refusal, LoadStr(kPanWord));
    if (found < 0) {
        statusText = RefusedListText(refusal);
        declined = true;
        return;
    }
    // A tie runs from one panel to another: a text of fewer would leave it anchored to nothing
    // or to one wall at both ends.
    if (found < 2 || pair[0] == pair[1]) {
        statusText = RefusedListText(LoadStr(kTwoPanels));
        declined = true;
        return;
    }
    // The placeholder row of an empty table makes the tie once its panels are read.
    if (LevelRowCount(tirTables) == 0 && !InsertRecord(1)) return;
    const TirRec* t = TirAt(row);
    if (!t) return;
    if (pair[0] == t->pans[0] && pair[1] == t->pans[1]) return;
    // An end taken onto a panel whose wall ends before its abscissa is refused, as typed past
    // its wall.
    for (int end = 0; end < 2; ++end) {
        if (pair[end] == t->pans[static_cast<size_t>(end)]) continue;
        const std::string past =
            PastWallEndText(level, row, end, pair[end], t->abscissas[static_cast<size_t>(end)]);
        if (past.empty()) continue;
        statusText = RefusedListText(past);
        declined = true;
        return;
    }
    const TirRec old = *t;
    if (!DeleteTir(level, row + 1, &tirTemplate)) return;
    // The tie comes back at its row with all its data (DeleteTir keeps most of it in the
    // template; the pull and the extinction distance are its own too) between the new panels.
    TirRec rec = tirTemplate;
    rec.pans = {pair[0], pair[1]};
    rec.maxPull = old.maxPull;
    rec.extinction = old.extinction;
    if (!InsertTir(level, row + 1, rec)) InsertTir(level, row + 1, old);
    RefitTir(level, row + 1);
    InvalidateModel(cdModel);
}

int TirGridRules::SetCellValue(int column, int row, const CellValue& value) {
    const int level = TableLevel();
    if (column == tcPanels) {
        SetPanels(row, ValueText(value));
        // A refusal is told as it is, the row's marks showing what else is wrong.
        if (declined) return 0;
        if (const std::string note = TirLengthNote(level, row); !note.empty()) statusText = note;
        return CheckRow(row);
    }
    if (LevelRowCount(tirTables) == 0 && !InsertRecord(1)) return 0;
    TirRec* t = TirAt(row);
    if (!t) return 0;
    const std::string text = ValueText(value);
    int depth = 0;
    switch (column) {
    case tcName: {
        binio::SetText(t->name, text.substr(0, kNameLength));
        depth = cdEdit;
        break;
    }
    case tcStart:
    case tcEnd: {
        const int end = column == tcStart ? 0 : 1;
        int32_t abscissa = t->abscissas[static_cast<size_t>(end)];
        if (!ParseCodedToInt(abscissa, text, kCmToMm, MToUserLengthCm(-kMaxAbscissa),
                             MToUserLengthCm(kMaxAbscissa)))
            break;
        // An anchorage past the end of its wall is refused where it is typed.
        const std::string past =
            PastWallEndText(level, row, end, t->pans[static_cast<size_t>(end)], abscissa);
        if (!past.empty()) {
            statusText = RefusedListText(past);
            declined = true;
            break;
        }
        t->abscissas[static_cast<size_t>(end)] = abscissa;
        RefitTir(level, row + 1);
        if (const std::string note = TirLengthNote(level, row); !note.empty()) statusText = note;
        depth = cdTopology;
        break;
    }
    case tcDiameter:
        if (ParseIntClamped(t->diameter, text, kTirMinDiameter, kTirMaxDiameter))
            depth = cdTopology;
        break;
    case tcSteel:
        // The steel grade bounds the tie's pull, which the storey loads spread on the walls.
        if (SetListIndex(t->steelType, ValueIndex(value), kSteelGrades)) depth = cdModel;
        break;
    case tcPull:
        if (ParseCodedToInt(t->maxPull, text, kForce, 0, KgfToUserForce(kMaxPull)))
            depth = cdTopology;
        break;
    case tcExtinction:
        if (ParseCodedToInt(t->extinction, text, kCmToMm, MToUserLengthCm(kMinExtinction),
                            MToUserLengthCm(kMaxExtinction)))
            depth = cdTopology;
        break;
    case tcAnchor:
        if (SetListIndex(t->anchorType, ValueIndex(value), kAnchorTypes)) depth = cdEdit;
        break;
    case tcAnchorWidth:
    case tcAnchorHeight:
        if (ParseCodedToInt(column == tcAnchorWidth ? t->anchorWidth : t->anchorHeight, text,
                            kCmToMm, 0, MToUserLengthCm(kMaxAnchor)))
            depth = cdTopology;
        break;
    default:
        break;
    }
    if (depth > 0) NotifyDataChanged(ccTir, depth);
    return declined ? 0 : CheckRow(row);
}

int TirGridRules::CheckRow(int row) {
    return FaultColumn(TableLevel(), row, -1) + 1;
}
