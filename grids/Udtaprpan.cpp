/*
 * Two grid tables over the panels of the current level: one lists the openings of the selected
 * panel (centre, sill, type, edge), the other lists every panel's strengthening (type, layer
 * thicknesses, injection, and the panel's own mechanical values or their factors over its
 * masonry). Each table pairs a data class (TdtAprPan, TdtRinPan) that sets up columns and reads
 * cells with a rules class that writes typed values back. Both read shared model state:
 * currentPan, currentLiv, panTables and the type tables. A rules write keeps a change only when
 * the model's own check accepts it, then reports it through NotifyDataChanged with a depth.
 */
#include "grids/Udtaprpan.h"

#include <cmath>

#include "grids/Udtlevelrows.h"
#include "model/Ucatalog.h"
#include "model/Uelimits.h"
#include "model/Uepan.h"
#include "model/Umur.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"

namespace {

// Text ids: the OfPanel and OfLevel strings are filled with the current panel and level numbers,
// and the others stand as they are when the window is not tied to the current item.
constexpr int kAprTitleOfPanel = 20601, kAprTitle = 20602;
constexpr int kRinTitleOfLevel = 20501, kRinTitle = 20502;
// Item counts of the edge and injection lists; SetListIndex bounds the typed index by them.
constexpr int kAprEdges = 3, kInjections = 7;
constexpr int kAprWouldNotFit = 61215;
// Store codes for ParseCodedToInt and ParseCodedToShort: ductility is kept in hundredths, and
// layers are typed in centimetres and kept in millimetres.
constexpr StoreCode kHundredths = 1, kCmToMm = 17;
constexpr double kMaxLayer = kPanMaxLayer; // m
constexpr double kMaxOwnStrength = 999;   // kgf/cm2
constexpr double kMinOwnModulus = 1, kMaxOwnModulus = 999999; // kgf/cm2
constexpr double kMaxFactor = 20;
// Given to both layers when a strengthening of kind 2 is chosen.
constexpr int32_t kPlasterLayer = 30; // mm, both faces of a reinforced plaster
// Strengths of existing masonry are shown as mean values: the own value over 0.7.
constexpr double kExistingMasonryFactor = 0.7;

// Must follow the order of kAprColumns, whose entries are looked up by these values.
enum AprColumn { acIndex, acAbscissa, acSill, acType, acEdge };

const std::array<ColumnDesc, 5> kAprColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 2, nullptr},
    {ckReal, ucCentimetre, 42, 0, kAprMaxAbscissa, 1, 0, 1, nullptr},
    {ckReal, ucCentimetre, 42, -kAprMaxSill, kAprMaxSill, 1, 0, 1, nullptr},
    {ckList, 15, 140, 0, 0, 0, 0, 1, nullptr},
    {ckList, 15, 56, 0, 0, 0, 0, 1, nullptr},
}};

// The four factor columns must stay contiguous from rcFactorF to rcFactorG, because CellLocked
// tests them as a range.
enum RinColumn {
    rcIndex,
    rcType,
    rcLayerLeft,
    rcLayerRight,
    rcInjection,
    rcLock,
    rcFactorF,
    rcFactorFv,
    rcFactorE,
    rcFactorG,
    rcDuctility,
    rcOwnF,
    rcOwnFv,
    rcOwnE,
    rcOwnG
};

// One entry per RinColumn, in that order; PrepareColumns changes the limits and decimals of the
// layer and own-value entries by index at run time.
const std::array<ColumnDesc, 15> kRinColumns = {{
    {ckIndex, 17, 26, 0, 0, 0, 1, 0, nullptr},
    {ckList, 15, 140, 0, 0, 0, 0, 0, nullptr},
    {ckReal, ucCentimetre, 34, 0, 900, 1, 0, 1, nullptr},
    {ckReal, ucCentimetre, 34, 0, 900, 1, 0, 1, nullptr},
    {ckList, 15, 50, 0, 0, 0, 0, 1, nullptr},
    {ckCheck, 14, 26, 0, 0, 0, 0, 2, nullptr},
    {ckReal, 12, 34, 1, 20, 2, 0, 1, nullptr},
    {ckReal, 12, 34, 1, 20, 2, 0, 1, nullptr},
    {ckReal, 12, 34, 1, 20, 2, 0, 1, nullptr},
    {ckReal, 12, 34, 1, 20, 2, 0, 1, nullptr},
    {ckReal, 12, 34, 1, 20, 2, 0, 1, nullptr},
    {ckReal, ucStress, 40, 0, 999, 2, 0, 1, nullptr},
    {ckReal, ucStress, 40, 0, 999, 2, 0, 1, nullptr},
    {ckReal, ucStress, 42, 1, kMaxOwnModulus, 0, 0, 1, nullptr},
    {ckReal, ucStress, 42, 1, kMaxOwnModulus, 0, 0, 1, nullptr},
}};

PanRec* PanOfRow(int row) {
    return LevelRow(panTables, row);
}

// currentPan is 1-based, so panel n is row n-1.
PanRec* CurrentPanel() {
    return PanOfRow(currentPan - 1);
}

// The count is clamped to 0..kMaxPanAprs, and a missing panel has no rows.
int OpeningsOf(const PanRec* p) {
    return p ? std::clamp<int>(p->openingCount, 0, kMaxPanAprs) : 0;
}

// Null when there is no panel or the row is outside 0..count-1; for example, row 3 of a panel with
// 3 openings.
AprEntry* OpeningAt(int row) {
    PanRec* p = CurrentPanel();
    return p && row >= 0 && row < OpeningsOf(p) ? &p->aprs[static_cast<size_t>(row)] : nullptr;
}

std::string AprTitle() {
    return FillText(LoadStr(kAprTitleOfPanel),
                    {std::to_string(currentPan), std::to_string(currentLiv)});
}

std::string RinTitle() {
    return FillText(LoadStr(kRinTitleOfLevel), {std::to_string(currentLiv)});
}

const RipRec* RipOf(const PanRec& p) {
    return ripTable.allocated() ? ripTable.at(p.ripType) : nullptr;
}

// Only strengthening kinds 1 and 2 have layer thicknesses, and a beam never has them; layer cells
// are shown and taken only when this holds.
bool Layered(const PanRec& p) {
    const RipRec* r = RipOf(p);
    return p.kind != pkBeam && r && (r->ripKind == 1 || r->ripKind == 2);
}

const MurRec* MurOf(const PanRec& p) {
    return murTable.allocated() ? murTable.at(PanMurIndex(&p)) : nullptr;
}

// The own value of a mechanical column and the masonry's value it is compared with.
struct Mechanic {
    int32_t PanRec::*own;
    int32_t MurRec::*mur;
};

// A factor column and the own column of the same quantity map to one pair, and every other column
// falls to the G pair, so callers pass only mechanical columns.
Mechanic MechanicOf(int column) {
    switch (column) {
    case rcFactorF:
    case rcOwnF:
        return {&PanRec::ownF, &MurRec::f};
    case rcFactorFv:
    case rcOwnFv:
        return {&PanRec::ownFv, &MurRec::fv};
    case rcFactorE:
    case rcOwnE:
        return {&PanRec::ownE, &MurRec::E};
    default:
        return {&PanRec::ownG, &MurRec::G};
    }
}

// New masonry divides by 1; existing masonry, or none found, divides by 0.7. For example, a stored
// 14 shows as 20.
double StrengthDivisor(const MurRec* m) {
    return m && m->newMasonry ? 1.0 : kExistingMasonryFactor;
}

} // namespace

// One row per opening of the current panel; with current set, the title names the panel and level.
TdtAprPan::TdtAprPan(bool current) {
    SetTable(kAprColumns, OpeningsOf(CurrentPanel()), current ? AprTitle() : LoadStr(kAprTitle),
             20611, 20621);
    SetColumnItems(acEdge, kAprEdges, 30410, 31410);
}

// Rebuilds the type list from aprTable at each preparation, skipping entries the table does not
// return.
void TdtAprPan::PrepareColumns() {
    std::vector<std::string> types;
    for (int i = 0; i < modelCounts.aprCount; ++i)
        if (const AprRec* a = aprTable.at(i)) types.push_back(binio::GetText(a->name));
    ReplaceColumnItems(acType, std::move(types));
}

void TdtAprPan::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    // Rows outside the panel leave the value unset.
    const AprEntry* e = OpeningAt(row);
    if (!e) return;
    switch (column) {
    case acIndex:
        value = int32_t{row + 1};
        break;
    case acAbscissa:
        // The stored centre goes through PanStartAbscissa before the user's centimetre unit;
        // SetCellValue returns through ToPanAbscissa.
        value = StoredToUserLengthCm(PanStartAbscissa(CurrentPanel(), e->centre));
        break;
    case acSill:
        value = StoredToUserLengthCm(e->sill);
        break;
    case acType:
        value = int32_t{e->aprType};
        break;
    case acEdge:
        value = int32_t{e->aprEdge};
        break;
    default:
        break;
    }
}

bool AprPanGridRules::InsertRecord(int position) {
    const PanRec* p = CurrentPanel();
    if (!p) return false;
    // The step is a quarter of the lintel span of the selected opening's type (the first free
    // entry's, type 0, when appending).
    const size_t selected = static_cast<size_t>(std::clamp(position - 1, 0, kMaxPanAprs - 1));
    const AprRec* type = aprTable.at(p->aprs[selected].aprType);
    const int32_t step = type ? type->lintelSpan / 4 : 0;
    // A step of nothing would try one position for ever.
    if (step <= 0) return false;
    const AlignRec* al = alignTable.at(p->align);
    const int64_t length = al ? al->length : 0;
    // The sill starts at the mean of the two end heights the panel's geometry keeps.
    aprEntryTemplate.sill =
        static_cast<int32_t>((int64_t{p->reserved296[0]} + p->reserved296[1]) / 2);
    // Tries centres one step apart, beginning at the panel abscissa of one step and stopping
    // before length minus one step; the first one AddAprToPan accepts wins. A lintel span of 400
    // gives a step of 100. With no alignment the length is 0 and nothing is tried.
    for (int64_t a = ToPanAbscissa(p, step); a < length - step; a += step) {
        aprEntryTemplate.centre = static_cast<int32_t>(a);
        if (AddAprToPan(-1, currentPan, &aprEntryTemplate, TableLevel())) {
            TakeAprTemplate(aprEntryTemplate, p);
            return true;
        }
    }
    return false;
}

// Reports success whatever the removal did.
bool AprPanGridRules::DeleteRecord(int position) {
    RemoveAprFromPan(currentPan, position, TableLevel());
    return true;
}

int AprPanGridRules::SetCellValue(int column, int row, const CellValue& value) {
    // Writing to an empty panel first creates its opening; if that fails, the value is dropped.
    if (OpeningsOf(CurrentPanel()) == 0 && !InsertRecord(1)) return 0;
    const AprEntry* e = OpeningAt(row);
    if (!e) return 0;
    // The edit goes to a copy, so the fit check sees the new opening while the stored one stays as
    // it was.
    AprEntry copy = *e;
    // Stays 0 when the value is refused, and the change is then dropped.
    int depth = 0;
    int32_t mm = 0;
    switch (column) {
    case acAbscissa:
        if (ValueLengthCm(value, mm)) {
            copy.centre = ToPanAbscissa(CurrentPanel(), mm);
            depth = cdTopology;
        }
        break;
    case acSill:
        if (ValueLengthCm(value, mm)) {
            copy.sill = mm;
            depth = cdTopology;
        }
        break;
    case acType:
        if (SetListIndex(copy.aprType, ValueIndex(value), modelCounts.aprCount)) depth = cdModel;
        break;
    case acEdge:
        if (SetListIndex(copy.aprEdge, ValueIndex(value), kAprEdges)) depth = cdTopology;
        break;
    default:
        break;
    }
    // An opening that would not fit is refused, with the reason: the cell reloads with its old
    // value.
    if (depth == 0) return 0;
    // AprFitsInPan takes the 1-based opening number.
    if (!AprFitsInPan(&copy, currentPan, row + 1, TableLevel())) {
        statusText = LoadStr(kAprWouldNotFit);
        return 0;
    }
    if (AprEntry* target = OpeningAt(row)) *target = copy;
    NotifyDataChanged(ccPan, depth);
    // Returns 0 in every case, so no column is ever flagged.
    return 0;
}

void AprPanGridRules::RowSelected(int row) {
    // Type and opening are selected by 1-based numbers.
    if (const AprEntry* e = OpeningAt(row)) SelectCurrent(ikApr, e->aprType + 1);
    SelectCurrent(ikPanApr, row + 1);
}

bool AprPanGridRules::NextItem() {
    // Moves to the neighbouring panel; any bounds are left to SelectCurrent.
    SelectCurrent(ikPan, currentPan + 1);
    return true;
}

bool AprPanGridRules::PrevItem() {
    SelectCurrent(ikPan, currentPan - 1);
    return true;
}

int AprPanGridRules::CurrentRow() const {
    // A remembered opening past the end is brought down to the last one; 5 with 3 openings gives
    // 3.
    return std::min<int>(currentPanApr, OpeningsOf(CurrentPanel()));
}

int AprPanGridRules::RowCount() const {
    return OpeningsOf(CurrentPanel());
}

std::string AprPanGridRules::Title() const {
    return AprTitle();
}

TdtRinPan::TdtRinPan(bool current) {
    // One row per panel of the current level.
    SetTable(kRinColumns, LevelRowCount(panTables), current ? RinTitle() : LoadStr(kRinTitle),
             20511, 20531);
    SetColumnItems(rcInjection, kInjections, 30560, 30570);
}

void TdtRinPan::PrepareColumns() {
    std::vector<std::string> types;
    for (int i = 0; i < modelCounts.ripCount; ++i)
        if (const RipRec* r = ripTable.at(i)) types.push_back(binio::GetText(r->name));
    ReplaceColumnItems(rcType, std::move(types));
    for (int c : {rcLayerLeft, rcLayerRight})
        SetLimits(c, 0, MToUserLengthCm(kMaxLayer));
    for (int c : {rcOwnF, rcOwnFv}) {
        // Own strengths get one decimal more than the stress unit, at most 4.
        columns[static_cast<size_t>(c)].decimals = std::min(StressDecimals() + 1, 4);
        SetLimits(c, 0, KgfPerCm2ToUserStress(kMaxOwnStrength));
    }
    for (int c : {rcOwnE, rcOwnG})
        SetLimits(c, KgfPerCm2ToUserStress(kMinOwnModulus), KgfPerCm2ToUserStress(kMaxOwnModulus));
}

void TdtRinPan::GetCell(int column, int row, bool& alert, CellValue& value) {
    (void)alert;
    const PanRec* p = PanOfRow(row);
    if (!p) return;
    // The cells of the first switch are shown for beams too.
    const bool beam = p->kind == pkBeam;
    const MurRec* m = MurOf(*p);
    switch (column) {
    case rcIndex:
        value = int32_t{row + 1};
        return;
    case rcType:
        value = int32_t{p->ripType};
        return;
    case rcLayerLeft:
    case rcLayerRight:
        if (Layered(*p))
            value = StoredToUserLengthCm(column == rcLayerLeft ? p->layerLeft : p->layerRight);
        return;
    case rcInjection:
        value = int32_t{p->injection};
        return;
    default:
        break;
    }
    // A beam has no masonry of its own to strengthen.
    if (beam) return;
    switch (column) {
    case rcLock:
        value = p->lockMech != 0;
        break;
    case rcFactorF:
    case rcFactorFv:
    case rcFactorE:
    case rcFactorG: {
        // No factor of a masonry value of nothing.
        const Mechanic k = MechanicOf(column);
        // Factor is own over masonry; own 30 over masonry 20 gives 1.5.
        if (m && m->*k.mur != 0) value = static_cast<double>(p->*k.own) / (m->*k.mur);
        break;
    }
    case rcDuctility:
        // Kept in hundredths, so 150 shows as 1.5.
        value = p->ductFactor / 100.0;
        break;
    case rcOwnF:
    case rcOwnFv:
        value = StoredToUserStress(
            static_cast<int32_t>(std::trunc(p->*MechanicOf(column).own / StrengthDivisor(m))));
        break;
    case rcOwnE:
    case rcOwnG:
        // Moduli are kept in hundredths of kgf/cm2.
        value = KgfPerCm2ToUserStress(p->*MechanicOf(column).own / 100.0);
        break;
    default:
        break;
    }
}

// No insertion or deletion: the rows are the panels of the level.
RinPanGridRules::RinPanGridRules()
    : RecordGridRules({ikPan, 1, [] { return LevelRowCount(panTables); },
                       [] { return int{currentPan}; }, RinTitle, nullptr, nullptr}) {}

// Returns the change depth: cdEdit when a beam's type is cleared, cdModel for a new type, 0 for
// none.
int RinPanGridRules::SetStrengthening(PanRec& p, int index) {
    // A beam takes no strengthening: a type it carried is dropped.
    if (p.kind == pkBeam) return SetShortIfChanged(p.ripType, 0) ? cdEdit : 0;
    if (!SetListIndex(p.ripType, index, modelCounts.ripCount)) return 0;
    const RipRec* r = RipOf(p);
    const int kind = r ? r->ripKind : 0;
    // Kind 2 resets both layers to 30 mm, kind 1 keeps the layers already set, and any other kind
    // clears them.
    if (kind == 2)
        p.layerLeft = p.layerRight = kPlasterLayer;
    else if (kind != 1)
        p.layerLeft = p.layerRight = 0;
    // Derived values follow the type and layer change.
    UpdatePanDerived(&p);
    return cdModel;
}

int RinPanGridRules::SetMechanics(PanRec& p, int column, const std::string& text) {
    if (p.kind == pkBeam) return 0;
    const Mechanic k = MechanicOf(column);
    switch (column) {
    case rcFactorF:
    case rcFactorFv:
    case rcFactorE:
    case rcFactorG: {
        // The factor is not stored: the own value is the masonry's times the factor typed, so
        // typing the factor the cell shows again sets the value it names.
        const MurRec* m = MurOf(p);
        double factor = 0;
        // A factor is taken only on a locked panel with its masonry found; CellLocked also keeps
        // the cell closed until then.
        if (!p.lockMech || !m || !ValueNumber(text, factor)) return 0;
        // Factor 0.5 is raised to 1. Factor 1.5 on masonry 20 gives 150 hundredths and an own
        // value of trunc(1.5 * 20) = 30.
        const double hundredths = ScaleRound100(std::clamp(factor, 1.0, kMaxFactor));
        const auto own = static_cast<int32_t>(std::trunc(hundredths / 100.0 * (m->*k.mur)));
        return SetIntIfChanged(p.*k.own, own) ? cdModel : 0;
    }
    case rcDuctility:
        if (!ParseCodedToInt(p.ductFactor, text, kHundredths, 1, kMaxFactor)) return 0;
        break;
    case rcOwnF:
    case rcOwnFv: {
        // Shown as mean values of existing masonry (the own value over 0.7): a typed value is
        // stored times 0.7, so that the cell shows what was typed.
        double typed = 0;
        if (!ValueNumber(text, typed)) return 0;
        typed = std::clamp(typed, 0.0, KgfPerCm2ToUserStress(kMaxOwnStrength));
        // On existing masonry, typing 20 stores the stored-unit value of 14.
        if (!SetIntIfChanged(p.*k.own, UserStressToStored(typed * StrengthDivisor(MurOf(p)))))
            return 0;
        break;
    }
    case rcOwnE:
    case rcOwnG:
        // Shown in the stress unit from hundredths of kgf/cm2.
        if (!ParseScaledToInt(p.*k.own, text, KgfPerCm2ToUserStress(kMinOwnModulus),
                              KgfPerCm2ToUserStress(kMaxOwnModulus),
                              100.0 / KgfPerCm2ToUserStress(1)))
            return 0;
        break;
    default:
        return 0;
    }
    // Setting ductility, an own strength or a modulus locks the panel's mechanics, which opens its
    // factor cells.
    p.lockMech = 1;
    return cdModel;
}

int RinPanGridRules::SetCellValue(int column, int row, const CellValue& value) {
    PanRec* p = PanOfRow(row);
    if (!p) return 0;
    // ModifyPanAsked receives the panel as it was before this edit.
    const PanRec before = *p;
    const std::string text = ValueText(value);
    int depth = 0;
    switch (column) {
    case rcType:
        depth = SetStrengthening(*p, ValueIndex(value));
        break;
    case rcLayerLeft:
    case rcLayerRight:
        if (Layered(*p) && ParseCodedToShort(column == rcLayerLeft ? p->layerLeft : p->layerRight,
                                             text, kCmToMm, 0, MToUserLengthCm(kMaxLayer))) {
            UpdatePanDerived(p);
            depth = cdModel;
        }
        break;
    case rcInjection:
        if (p->kind == pkBeam)
            depth = SetShortIfChanged(p->injection, 0) ? cdEdit : 0;
        else if (SetListIndex(p->injection, ValueIndex(value), kInjections))
            depth = cdTopology;
        break;
    case rcLock:
        // A beam has no masonry values to lock.
        if (p->kind == pkBeam) break;
        p->lockMech = ValueChecked(value) ? 1 : 0;
        depth = cdModel;
        break;
    default:
        depth = SetMechanics(*p, column, text);
        break;
    }
    // Only a change is offered to ModifyPanAsked; a refusal sets declined instead of notifying.
    if (depth > 0) {
        if (ModifyPanAsked(row + 1, TableLevel(), before))
            NotifyDataChanged(ccPan, depth);
        else
            declined = true;
    }
    return CheckRow(row);
}

bool RinPanGridRules::CellLocked(int column, int row) const {
    // The factors name the panel's own values, which are typed only once they are locked.
    const PanRec* p = PanOfRow(row);
    // A range test over rcFactorF..rcFactorG, which relies on the RinColumn order.
    return p && !p->lockMech && column >= rcFactorF && column <= rcFactorG;
}

int RinPanGridRules::CheckRow(int row) {
    const PanRec* p = PanOfRow(row);
    // A panel with a negative align reports rcType + 1; any other panel reports 0.
    return p && p->align < 0 ? rcType + 1 : 0;
}
