/*
 * Serves four catalog tables of types: openings, ring beams, foundations and floor decks. Each Tdt
 * class lays out its columns, fills limits and lists in its constructor or PrepareColumns, and
 * turns a record into cells in user units through RecordCell. Each GridRules Edit parses a typed
 * cell back into the record. It returns a change depth: 0 for nothing stored, cdEdit for a change
 * the analysis ignores, and cdModel or cdTopology for one that changes the model. A nonzero depth
 * leads to ModifyApr, ModifyCor or ModifyImp with the 1-based row, or to FndGridRules::Finish for
 * foundations. Length columns are reached through member pointers, so reading and writing a length
 * follow one path.
 */
#include "grids/Udttypes.h"

#include <algorithm>

#include "shell/Uhost.h"

namespace {

// Store codes handed to ParseCodedToInt and ParseCodedToShort along with the typed text; they
// select how the text becomes the stored integer.
constexpr StoreCode kHundredths = 1;
constexpr StoreCode kCmToMm = 17;
constexpr StoreCode kStress = 23;
constexpr StoreCode kSubgrade = 24;
// String id of the status shown when ModifyApr refuses an edit of an opening type.
constexpr int kAprTypeKept = 61218;
// kLintelSpan is the lintel-span column, entry 9 of kAprLengths. kAprHeaders plus a column number
// gives the string id of that column's header, as the span notice uses it.
constexpr int kLintelSpan = 9, kAprHeaders = 21411, kSpanFromOpening = 62306;

// Shared first column of every catalog table; Edit and RecordCell here never handle column 0.
const ColumnDesc kIndexColumn = {ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr};

// Opening types: the length fields by column.
constexpr int kAprMaterial = 7;
// Indexed by column. The index, name and material columns (0, 1 and 7) hold nullptr and are
// handled apart, so each use checks the column is below 11 and the entry is set.
int32_t AprRec::*const kAprLengths[11] = {nullptr,
                                          nullptr,
                                          &AprRec::width,
                                          &AprRec::height,
                                          &AprRec::mazzetta,
                                          &AprRec::quadro,
                                          &AprRec::sguincio,
                                          nullptr,
                                          &AprRec::lintelThickness,
                                          &AprRec::lintelSpan,
                                          &AprRec::lintelRise};

// The sizes of an opening type, cm; the lintel is at least as long as the opening with its
// reveals on both sides and 5 cm of bearing at each end.
constexpr double kMaxAprLength = 999, kMaxLintelSpan = kMaxAprLength * 5 + 10;

// Every length column stops at kMaxAprLength except the span column, which allows kMaxLintelSpan
// (999 * 5 + 10 = 5005).
const std::array<ColumnDesc, 11> kAprColumns = {
    {kIndexColumn,
     {ckText, kNoUnit, 120, 0, 0, 0, 0, 0, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckList, kNoUnit, 70, 0, 0, 0, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxLintelSpan, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxAprLength, 1, 0, 1, nullptr}}};

// Ring-beam types.
enum { crName = 1, crKind, crWidth, crHeight, crForce, crAnchorage, crConstraint };

// The real columns carry limits of 0 here; PrepareColumns sets the actual limits and the force
// column's decimals.
const std::array<ColumnDesc, 8> kCorColumns = {{kIndexColumn,
                                                {ckText, kNoUnit, 110, 0, 0, 0, 0, 0, nullptr},
                                                {ckList, kNoUnit, 75, 0, 0, 0, 0, 0, nullptr},
                                                {ckReal, ucCentimetre, 45, 0, 0, 1, 0, 1, nullptr},
                                                {ckReal, ucCentimetre, 45, 0, 0, 1, 0, 1, nullptr},
                                                {ckReal, ucLineLoad, 56, 0, 0, 0, 0, 1, nullptr},
                                                {ckList, kNoUnit, 90, 0, 0, 0, 0, 1, nullptr},
                                                {ckList, kNoUnit, 90, 0, 0, 0, 0, 1, nullptr}}};

// Foundation types.
enum {
    // Order follows kFndColumns. fnHeight through fnLean are contiguous, so PrepareColumns can
    // bound all six with one loop.
    fnName = 1,
    fnWeb,
    fnFlange,
    fnHeight,
    fnLeftBase,
    fnLeftHeight,
    fnRightBase,
    fnRightHeight,
    fnLean,
    fnRaise,
    fnLimitStatic,
    fnLimitSeismic,
    fnFactorStatic,
    fnFactorSeismic,
    fnSubgrade
};

// Returns the length field of a column, or nullptr. RecordCell and Edit test it first, so their
// switches never see length columns.
int32_t FndRec::*FndLength(int column) {
    switch (column) {
    case fnHeight:
        return &FndRec::height;
    case fnLeftBase:
        return &FndRec::leftFlangeBase;
    case fnLeftHeight:
        return &FndRec::leftFlangeHeight;
    case fnRightBase:
        return &FndRec::rightFlangeBase;
    case fnRightHeight:
        return &FndRec::rightFlangeHeight;
    case fnLean:
        return &FndRec::leanHeight;
    case fnRaise:
        return &FndRec::raise;
    default:
        return nullptr;
    }
}

// Length, stress and subgrade limits are filled in PrepareColumns. The two factor columns keep 1
// to 10 with 2 decimals, the same range Edit parses them to.
const std::array<ColumnDesc, 16> kFndColumns = {{kIndexColumn,
                                                 {ckText, kNoUnit, 150, 0, 0, 0, 0, 0, nullptr},
                                                 {ckList, kNoUnit, 120, 0, 0, 0, 0, 0, nullptr},
                                                 {ckList, kNoUnit, 120, 0, 0, 0, 0, 0, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 40, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucCentimetre, 36, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucStress, 42, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, ucStress, 42, 0, 0, 1, 0, 1, nullptr},
                                                 {ckReal, kNoUnit, 36, 1, 10, 2, 0, 1, nullptr},
                                                 {ckReal, kNoUnit, 36, 1, 10, 2, 0, 1, nullptr},
                                                 {ckReal, ucSubgrade, 36, 0, 0, 0, 0, 1, nullptr}}};

// Floor-deck types.
enum { imName = 1, imJoist, imFactor, imSpacing, imBase, imHeight, imSlab, imWeight };

// Returns the deck's length field for a column, or nullptr for any other column.
int32_t ImpRec::*ImpLength(int column) {
    switch (column) {
    case imSpacing:
        return &ImpRec::joistSpacing;
    case imBase:
        return &ImpRec::joistBase;
    case imHeight:
        return &ImpRec::joistHeight;
    case imSlab:
        return &ImpRec::slabThickness;
    default:
        return nullptr;
    }
}

// The distribution factor column runs from 0 to 1 with 2 decimals. The self-weight decimals are
// replaced in PrepareColumns.
const std::array<ColumnDesc, 9> kImpColumns = {
    {kIndexColumn,
     {ckText, kNoUnit, 140, 0, 0, 0, 0, 0, nullptr},
     {ckList, kNoUnit, 90, 0, 0, 0, 0, 0, nullptr},
     {ckReal, kNoUnit, 40, 0, 1, 2, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, 999999, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, 999999, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, 999999, 1, 0, 1, nullptr},
     {ckReal, ucCentimetre, 32, 0, 999999, 1, 0, 1, nullptr},
     {ckReal, ucAreaLoad, 46, 0, 999999, 0, 0, 1, nullptr}}};

// Names in masonry-table order, for the web and flange lists. It runs at each PrepareColumns, so
// the lists follow the current masonry table.
std::vector<std::string> MurNames() {
    std::vector<std::string> names;
    for (int i = 0; i < murTable.count(); ++i)
        if (const MurRec* m = murTable.at(i)) names.push_back(binio::GetText(m->name));
    return names;
}

} // namespace

// The material list holds 5 items, the bound Edit passes to PickListIndex.
TdtApr::TdtApr() {
    SetCatalogTable(kAprColumns, 21411, 21431);
    SetColumnItems(kAprMaterial, 5, 30210, 30210);
}

// Column 1 gives the name, column 7 the material index, and any column with a kAprLengths entry
// its length in user centimetres.
void TdtApr::RecordCell(int column, const AprRec& r, CellValue& value) {
    if (column == 1)
        value = binio::GetText(r.name);
    else if (column == kAprMaterial)
        value = int32_t{r.lintelMaterial};
    else if (column < 11 && kAprLengths[column])
        value = StoredToUserLengthCm(r.*kAprLengths[column]);
}

// The span is the only field one edit can change beside the typed one. Editing width, quadro or
// sguincio, or typing a span of 0, recomputes it.
int AprGridRules::Edit(int column, int row, AprRec& p, const CellValue& value) {
    if (column == 1) return SetCatalogName(p.name, value);
    if (column == kAprMaterial) return PickListIndex(value, p.lintelMaterial, 5) ? cdEdit : 0;
    if (column < 2 || column > 10 || !kAprLengths[column]) return 0;
    // Kept so that ModifyApr can restore the record and so that the span can be compared after the
    // edit.
    const AprRec old = p;
    if (!ValueLengthCm(value, p.*kAprLengths[column])) return 0;
    // The span right after parsing, before any recomputing; for the span column it is what the
    // user typed.
    const int32_t typed = p.lintelSpan;
    // A span of 0 is the opening's own (its width with the reveals and 5 cm of bearing at each
    // end), which the model check would fill in: it is stored at once, so that the cell shows
    // the span the checks use, and told.
    if (column == kLintelSpan && p.lintelSpan < 0) p.lintelSpan = 0;
    // For example, typing a width recomputes the span through AprLintelLength, so a lintel sized
    // for the old width never remains.
    if (column == 2 || column == 5 || column == 6 || (column == kLintelSpan && p.lintelSpan == 0))
        p.lintelSpan = AprLintelLength(p);
    // Openings of the type that no longer fit are removed, or, the user declining, the edit is
    // undone: no limit is told of a value not stored. The change is reported all the same.
    if (!ModifyApr(row + 1, old)) {
        declined = true;
        statusText = LoadStr(kAprTypeKept);
        return cdTopology;
    }
    // The notice appears when the stored span differs from what was typed (span column) or from
    // the span before the edit (other columns). told is set only when the span column itself was
    // edited, such as a typed 0 that was replaced.
    if (p.lintelSpan != (column == kLintelSpan ? typed : old.lintelSpan)) {
        // The span in user centimetres with one decimal, using the host's decimal separator,
        // followed by the unit label.
        const std::string shown =
            LocaliseNumbers(FormatFixed(StoredToUserLengthCm(p.lintelSpan), 1),
                            host().DecimalSeparator()) +
            " " + UnitLabel(ucCentimetre);
        statusText =
            FillText(LoadStr(kSpanFromOpening), {LoadStr(kAprHeaders + kLintelSpan), shown});
        told = column == kLintelSpan;
    }
    // cdTopology is returned even when the span is unchanged: every stored length of an opening
    // type counts as a topology change.
    return cdTopology;
}

// The list sizes 6, 4 and 4 match the bounds Edit passes to PickListIndex.
TdtCor::TdtCor() {
    SetCatalogTable(kCorColumns, 21511, 21521);
    SetColumnItems(crKind, 6, 30250, 30250);
    SetColumnItems(crAnchorage, 4, 30260, 30260);
    SetColumnItems(crConstraint, 4, 30270, 30270);
}

// Fixed bounds of 999.9 cm and 99999 kgf are converted into the user's units each time the columns
// are prepared.
void TdtCor::PrepareColumns() {
    SetLimits(crWidth, 0, CmToUserLengthCm(999.9));
    SetLimits(crHeight, 0, CmToUserLengthCm(999.9));
    SetLimits(crForce, 0, KgfToUserForce(99999));
    columns[crForce].decimals = LineLoadDecimals();
}

void TdtCor::RecordCell(int column, const CorRec& r, CellValue& value) {
    if (column == crName) value = binio::GetText(r.name);
    if (column == crKind) value = int32_t{r.corKind};
    if (r.corKind == 0) return; // no ring beam: nothing else applies
    switch (column) {
    case crWidth:
        value = StoredToUserLengthCm(r.width);
        break;
    case crHeight:
        value = StoredToUserLengthCm(r.height);
        break;
    case crForce:
        value = StoredToUserLineLoad(r.limitTransverseForce);
        break;
    case crAnchorage:
        value = int32_t{r.anchorage};
        break;
    case crConstraint:
        value = int32_t{r.constraint};
        break;
    default:
        break;
    }
}

// couple keeps force, anchorage and constraint consistent. For example, a force of 0 clears both
// lists, while picking anchorage 2 with force 0 raises the force to 1 stored unit and the
// constraint to 1.
int CorGridRules::Edit(int column, int row, CorRec& p, const CellValue& value) {
    int depth = 0;
    // A ring beam transmits a transverse force only with an anchorage and a constraint: the
    // three are cleared together, or raised together to at least 1.
    auto couple = [&p](bool on) {
        if (!on) {
            p.limitTransverseForce = p.anchorage = p.constraint = 0;
            return;
        }
        p.limitTransverseForce = std::max(p.limitTransverseForce, 1);
        p.anchorage = std::max<int16_t>(p.anchorage, 1);
        p.constraint = std::max<int16_t>(p.constraint, 1);
    };
    switch (column) {
    case crName:
        depth = SetCatalogName(p.name, value);
        break;
    case crKind: {
        // A ring beam of kind "nullo" restrains nothing: the analysis changes when the kind
        // turns to or from it.
        const bool none = p.corKind == 0;
        // Only a change to or from kind 0 reaches the analysis as cdModel; a switch between two
        // nonzero kinds is cdEdit.
        if (PickListIndex(value, p.corKind, 6)) depth = none != (p.corKind == 0) ? cdModel : cdEdit;
        break;
    }
    case crWidth:
        depth = ValueLengthCm(value, p.width) ? cdModel : 0;
        break;
    case crHeight:
        depth = ValueLengthCm(value, p.height) ? cdModel : 0;
        break;
    case crForce: {
        double x = 0;
        if (!ValueNumber(value, x)) break;
        p.limitTransverseForce = UserLineLoadToStored(x);
        couple(p.limitTransverseForce > 0);
        depth = cdModel;
        break;
    }
    case crAnchorage:
    case crConstraint:
        if (!PickListIndex(value, column == crAnchorage ? p.anchorage : p.constraint, 4)) break;
        // Picking item 0 in either list clears all three fields; any other pick raises the other
        // two to at least 1.
        couple((column == crAnchorage ? p.anchorage : p.constraint) != 0);
        depth = cdModel;
        break;
    default:
        break;
    }
    // The record is reported only when something was stored.
    if (depth != 0) ModifyCor(row + 1);
    return depth;
}

TdtFnd::TdtFnd() {
    SetCatalogTable(kFndColumns, 21211, 21231);
}

// The web and flange lists are rebuilt from the masonry table. Lengths are bounded by 99 m in user
// centimetres, and only the raise may be negative.
void TdtFnd::PrepareColumns() {
    ReplaceColumnItems(fnWeb, MurNames());
    ReplaceColumnItems(fnFlange, MurNames());
    const double length = MToUserLengthCm(99);
    for (int c = fnHeight; c <= fnLean; ++c)
        SetLimits(c, 0, length);
    SetLimits(fnRaise, -length, length);
    SetLimits(fnLimitStatic, 0, KgfPerCm2ToUserStress(99));
    SetLimits(fnLimitSeismic, 0, KgfPerCm2ToUserStress(99));
    SetLimits(fnSubgrade, 0, KgfPerCm3ToUserSubgrade(200));
    columns[fnSubgrade].decimals = SubgradeDecimals();
}

void TdtFnd::RecordCell(int column, const FndRec& r, CellValue& value) {
    if (int32_t FndRec::*length = FndLength(column)) {
        value = StoredToUserLengthCm(r.*length);
        return;
    }
    switch (column) {
    case fnName:
        value = binio::GetText(r.name);
        break;
    case fnWeb:
        value = int32_t{r.webMur};
        break;
    case fnFlange:
        value = int32_t{r.flangeMur};
        break;
    case fnLimitStatic:
        value = StoredToUserStress(r.limitLoadStatic);
        break;
    case fnLimitSeismic:
        value = StoredToUserStress(r.limitLoadSeismic);
        break;
    case fnFactorStatic:
        value = Unscale100C(r.safetyFactorStatic);
        break;
    case fnFactorSeismic:
        value = Unscale100C(r.safetyFactorSeismic);
        break;
    case fnSubgrade:
        value = StoredToUserSubgrade(r.subgradeModulus);
        break;
    default:
        break;
    }
}

// Length columns return cdTopology; the other columns return cdModel, or 0 when the text is
// refused.
int FndGridRules::Edit(int column, int row, FndRec& p, const CellValue& value) {
    (void)row;
    const std::string text = ValueText(value);
    if (int32_t FndRec::*length = FndLength(column)) {
        const double max = MToUserLengthCm(99);
        const double min = column == fnRaise ? -max : 0;
        return ParseCodedToInt(p.*length, text, kCmToMm, min, max) ? cdTopology : 0;
    }
    switch (column) {
    case fnName:
        return SetCatalogName(p.name, value);
    case fnWeb:
    case fnFlange: {
        int16_t& mur = column == fnWeb ? p.webMur : p.flangeMur;
        const int i = ValueIndex(value);
        // An index outside the masonry table leaves the record as it was.
        if (i < 0 || i >= murTable.count()) return 0; // no masonry of that number
        mur = static_cast<int16_t>(i);
        // The chosen masonry becomes current, 1-based like the other selections.
        SelectCurrent(ikMur, i + 1);
        return cdModel;
    }
    case fnLimitStatic:
    case fnLimitSeismic:
        return ParseCodedToInt(column == fnLimitStatic ? p.limitLoadStatic : p.limitLoadSeismic,
                               text, kStress, 0, KgfPerCm2ToUserStress(99))
                   ? cdModel
                   : 0;
    case fnFactorStatic:
    case fnFactorSeismic:
        // Both factors are kept between 1 and 10 and read back through Unscale100C.
        return ParseCodedToShort(column == fnFactorStatic ? p.safetyFactorStatic
                                                          : p.safetyFactorSeismic,
                                 text, kHundredths, 1, 10)
                   ? cdModel
                   : 0;
    case fnSubgrade:
        return ParseCodedToInt(p.subgradeModulus, text, kSubgrade, 0, KgfPerCm3ToUserSubgrade(200))
                   ? cdModel
                   : 0;
    default:
        return 0;
    }
}

// Foundation panels are recomputed only after a length change, before the change is announced; the
// returned value is the row check.
int FndGridRules::Finish(int row, int depth) {
    if (depth == cdTopology) RecomputeFndPans();
    NotifyDataChanged(ccFnd, depth);
    return CheckRow(row);
}

// Three joist types, with their names taken from the string range given here.
TdtImp::TdtImp() {
    SetCatalogTable(kImpColumns, 21311, 21321);
    SetColumnItems(imJoist, 3, 30390, 30395);
}

// Only the self-weight decimals depend on the user's units; the other limits are fixed in
// kImpColumns.
void TdtImp::PrepareColumns() {
    columns[imWeight].decimals = AreaLoadDecimals();
}

void TdtImp::RecordCell(int column, const ImpRec& r, CellValue& value) {
    if (int32_t ImpRec::*length = ImpLength(column)) {
        value = StoredToUserLengthCm(r.*length);
        return;
    }
    switch (column) {
    case imName:
        value = binio::GetText(r.name);
        break;
    case imJoist:
        value = int32_t{r.joistType};
        break;
    case imFactor:
        value = Unscale100C(r.distributionFactor);
        break;
    case imWeight:
        value = StoredToUserAreaLoad(r.selfWeight);
        break;
    default:
        break;
    }
}

// Unlike foundation lengths, deck lengths return cdModel. The joist type only returns cdEdit.
int ImpGridRules::Edit(int column, int row, ImpRec& p, const CellValue& value) {
    int depth = 0;
    if (int32_t ImpRec::*length = ImpLength(column)) {
        depth = ValueLengthCm(value, p.*length) ? cdModel : 0;
    } else if (column == imName) {
        depth = SetCatalogName(p.name, value);
    } else if (column == imJoist) {
        depth = PickListIndex(value, p.joistType, 3) ? cdEdit : 0;
    } else if (column == imFactor) {
        depth = ParseScaledToShort(p.distributionFactor, ValueText(value), 0, 1, 100) ? cdModel : 0;
    } else if (column == imWeight) {
        double x = 0;
        if (ValueNumber(value, x)) {
            p.selfWeight = UserAreaLoadToStored(x);
            depth = cdModel;
        }
    }
    // ModifyImp takes the 1-based row and runs only when a value was stored.
    if (depth != 0) ModifyImp(row + 1);
    return depth;
}
