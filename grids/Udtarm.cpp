/*
 * Grid tables for three catalogues: reinforcement types, strengthening types and beam types. Each
 * Tdt class turns one record into cell values in RecordCell, and each GridRules class parses typed
 * cells back into the record in Edit. Edit returns a change depth: cdModel or cdTopology when a
 * field changed, 0 when nothing did. Column enums index the ColumnDesc arrays, and member-pointer
 * helpers let one code path serve several bar or length columns. The strengthening material list
 * puts the masonry types first, then fixed entries per kind; RipMaterialPosition, RipMaterialAt
 * and TdtRip::PrepareColumns must all follow the kRipEntries layout.
 */
#include "grids/Udtarm.h"

#include <algorithm>
#include <cstdint>
#include <numbers>
#include <vector>

namespace {

constexpr StoreCode kHundredths = 1;
constexpr StoreCode kWhole = 2;
constexpr StoreCode kCmToMm = 17;
constexpr StoreCode kStress = 23;
constexpr double kMaxSpacing = 9;       // m
constexpr double kMaxBeamLength = 9999; // cm
// Bar area of the strengthening, mm2; none for a plaster without mesh.
constexpr double kMaxArea = 320000;
constexpr double kMaxStrength = 40000, kMaxPretension = 20000; // kgf/cm2

// Column numbering starts at 1 because column 0 is the ckIndex row-number column of kArmColumns;
// the enum order must match the descriptor order.
enum { amName = 1, amSteel, amEndBars, amVerticalBars, amHorizontalBars, amMinV, amMinH };
// ParseBarGroup uses three consecutive strings, kBarsWord, kBarsWord + 1 and kBarsWord + 2, as the
// labels of count, diameter and spacing.
constexpr int kBarsWord = 61212; // "numero di barre", "diametro [mm]", "passo [cm]"

const std::array<ColumnDesc, 8> kArmColumns = {{{ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr},
                                                {ckText, kNoUnit, 70, 0, 0, 0, 0, 0, nullptr},
                                                {ckList, kNoUnit, 60, 0, 0, 0, 0, 0, nullptr},
                                                {ckText, kNoUnit, 84, 0, 0, 0, 0, 1, nullptr},
                                                {ckText, kNoUnit, 64, 0, 0, 0, 0, 1, nullptr},
                                                {ckText, kNoUnit, 64, 0, 0, 0, 0, 1, nullptr},
                                                {ckReal, kNoUnit, 34, 0, 1, 2, 0, 1, nullptr},
                                                {ckReal, kNoUnit, 34, 0, 1, 2, 0, 1, nullptr}}};

// Returns null for every column that is not a bar group, so callers fall through to their switch
// on the remaining columns.
BarGroup ArmRec::*BarsOf(int column) {
    switch (column) {
    case amEndBars:
        return &ArmRec::endBars;
    case amVerticalBars:
        return &ArmRec::verticalBars;
    case amHorizontalBars:
        return &ArmRec::horizontalBars;
    default:
        return nullptr;
    }
}

enum {
    rpKind = 1,
    rpName,
    rpMaterial,
    rpMesh,
    rpSpacingH,
    rpSpacingV,
    rpConnectorDensity,
    rpConnectorDiameter,
    rpArea,
    rpStrength,
    rpPretension
};
// These values are also bit positions in the masks that Kinds builds, so they must stay within
// 0..4 for the shift in RipColumnApplies.
enum { rkNone, rkLeaf, rkPlaster, rkComposite, rkStitching };

const std::array<ColumnDesc, 12> kRipColumns = {
    {{ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr},
     {ckList, kNoUnit, 50, 0, 0, 0, 1, 0, nullptr},
     {ckText, kNoUnit, 140, 0, 0, 0, 0, 0, nullptr},
     {ckList, kNoUnit, 170, 0, 0, 0, 0, 0, nullptr},
     {ckInteger, kNoUnit, 26, 0, 32, 0, 0, 1, nullptr},
     {ckInteger, ucCentimetre, 32, 0, 0, 0, 0, 1, nullptr},
     {ckInteger, ucCentimetre, 32, 0, 0, 0, 0, 1, nullptr},
     {ckInteger, kNoUnit, 26, 1, 32, 0, 0, 1, nullptr},
     {ckInteger, kNoUnit, 26, 3, 32, 0, 0, 1, nullptr},
     {ckReal, kNoUnit, 42, 0, kMaxArea, 1, 0, 1, nullptr},
     {ckReal, ucStress, 42, 0, 0, 0, 0, 1, nullptr},
     {ckReal, ucStress, 42, 0, 0, 0, 0, 1, nullptr}}};

// The kinds each column applies to, one bit per kind.
constexpr int Kinds(std::initializer_list<int> kinds) {
    // Example: Kinds({rkPlaster, rkComposite, rkStitching}) = 1<<2 | 1<<3 | 1<<4 = 28.
    int bits = 0;
    for (int k : kinds)
        bits |= 1 << k;
    return bits;
}

int RipColumnKinds(int column) {
    switch (column) {
    case rpKind:
    case rpName:
        // Kind and name apply to every kind, including rkNone; the material column starts at
        // rkLeaf.
        return Kinds({0, 1, 2, 3, 4});
    case rpMaterial:
        return Kinds({1, 2, 3, 4});
    case rpMesh:
    case rpConnectorDensity:
    case rpConnectorDiameter:
        return Kinds({rkPlaster});
    case rpSpacingH:
    case rpSpacingV:
    case rpArea:
    case rpStrength:
        return Kinds({rkPlaster, rkComposite, rkStitching});
    case rpPretension:
        return Kinds({rkStitching});
    default:
        return 0;
    }
}

bool RipColumnApplies(int column, int kind) {
    // The range check keeps the shift defined for stored kinds outside 0..4. Example: pretension
    // (mask 16) with a plaster (kind 2) gives 16 >> 2 = 4, whose low bit is 0, so it does not
    // apply.
    return kind >= 0 && kind <= rkStitching && (RipColumnKinds(column) >> kind & 1) != 0;
}

// First position and count of each kind's entries after the masonry types.
struct KindEntries {
    int kind, offset, count;
};
// With m masonry types, plaster fills positions m..m+1, composite m+2..m+4 and stitching m+5..m+6.
// Each offset is the sum of the earlier counts.
constexpr KindEntries kRipEntries[] = {{rkPlaster, 0, 2}, {rkComposite, 2, 3}, {rkStitching, 5, 2}};

enum { tvName = 1, tvMaterial, tvSection, tvWidth, tvHeight, tvWeb, tvFlange };

const std::array<ColumnDesc, 8> kTrvColumns = {
    {{ckIndex, kNoUnit, 26, 0, 0, 0, 1, 0, nullptr},
     {ckText, kNoUnit, 130, 0, 0, 0, 0, 0, nullptr},
     {ckList, kNoUnit, 80, 0, 0, 0, 0, 0, nullptr},
     {ckList, kNoUnit, 66, 0, 0, 0, 0, 0, nullptr},
     {ckReal, ucCentimetre, 42, 0, kMaxBeamLength, 2, 0, 1, nullptr},
     {ckReal, ucCentimetre, 42, 0, kMaxBeamLength, 2, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, kMaxBeamLength, 2, 0, 1, nullptr},
     {ckReal, ucCentimetre, 40, 0, 9999, 2, 0, 1, nullptr}}};

int32_t TrvRec::*TrvLength(int column) {
    switch (column) {
    case tvWidth:
        return &TrvRec::totalWidth;
    case tvHeight:
        return &TrvRec::totalHeight;
    case tvWeb:
        return &TrvRec::webThickness;
    case tvFlange:
        return &TrvRec::flangeThickness;
    default:
        return nullptr;
    }
}

} // namespace

std::string BarGroupText(const BarGroup& bars) {
    // The three numbers are written in stored order: count, diameter, spacing. This matches the
    // parse order of ParseBarGroup, so a shown cell reads back unchanged.
    return std::to_string(bars[0]) + "\xF8" + std::to_string(bars[1]) + "/" +
           std::to_string(bars[2]);
}

bool ParseBarGroup(BarGroup& bars, const std::string& text, std::string& refusal) {
    // Cleared first: Edit tests an empty refusal to decide whether to report a reason.
    refusal.clear();
    // Each part has a label and the allowed whole range, in the order of bars[0], bars[1] and
    // bars[2].
    const std::vector<WholePart> parts = {
        {LoadStr(kBarsWord), 1, 512}, {LoadStr(kBarsWord + 1), 5, 32}, {LoadStr(kBarsWord + 2), 10, 700}};
    std::vector<int> read;
    // The diameter sign (either case), the slash and blanks part the three numbers.
    if (!ReadWholeParts(text, " \t\xF8\xD8/", parts, read, refusal)) return false;
    bool changed = false;
    // The changes are ORed together, so a single differing number is enough to report a change.
    // All ranges fit in int16_t.
    for (size_t i = 0; i < 3; ++i) changed |= SetShortIfChanged(bars[i], static_cast<int16_t>(read[i]));
    return changed;
}

TdtArm::TdtArm() {
    SetCatalogTable(kArmColumns, 21811, 21821);
    SetColumnItems(amSteel, 5, 40420, 40430);
}

void TdtArm::RecordCell(int column, const ArmRec& r, CellValue& value) {
    if (column == amName) {
        value = binio::GetText(r.name);
        return;
    }
    if (&r == armTable.at(0)) return; // no reinforcement: nothing but the name
    if (BarGroup ArmRec::*bars = BarsOf(column)) {
        value = BarGroupText(r.*bars);
        return;
    }
    switch (column) {
    case amSteel:
        value = int32_t{r.steelType};
        break;
    case amMinV:
        value = Unscale100C(r.minVerticalPct);
        break;
    case amMinH:
        value = Unscale100C(r.minHorizontalPct);
        break;
    default:
        break;
    }
}

// A refused bar group leaves the group unchanged, so it returns 0 even though a status text was
// set.
int ArmGridRules::Edit(int column, int row, ArmRec& p, const CellValue& value) {
    if (column == amName) return SetCatalogName(p.name, value);
    // Row 0 is the record that RecordCell shows by name only; only its name can be edited.
    if (row == 0) return 0; // the first type reinforces nothing
    if (BarGroup ArmRec::*bars = BarsOf(column)) {
        std::string refusal;
        const bool changed = ParseBarGroup(p.*bars, ValueText(value), refusal);
        if (!refusal.empty()) statusText = RefusedListText(refusal);
        return changed ? cdModel : 0;
    }
    switch (column) {
    case amSteel:
        // The steel's design strength enters the strengths of reinforced masonry.
        return PickListIndex(value, p.steelType, 5) ? cdModel : 0;
    case amMinV:
    case amMinH:
        return ParseCodedToShort(column == amMinV ? p.minVerticalPct : p.minHorizontalPct,
                                 ValueText(value), kHundredths, 0, 1)
                   ? cdModel
                   : 0;
    default:
        return 0;
    }
}

// Example with m = 3: leaf material 2 gives 2; composite material 1 gives 3 + 2 + 1 = 6; plaster
// material 2 gives -1 because plaster has 2 entries. rkNone is in no table, so it gives -1.
int RipMaterialPosition(int kind, int material, int m) {
    if (kind == rkLeaf) return material >= 0 && material < m ? material : -1;
    for (const KindEntries& e : kRipEntries)
        if (e.kind == kind)
            return material >= 0 && material < e.count ? m + e.offset + material : -1;
    return -1;
}

// Inverse of RipMaterialPosition. With m = 3, position 6 gives d = 4 for plaster (too large) and d
// = 1 for composite, so the result is composite material 1. Position 10 matches no entry and gives
// false.
bool RipMaterialAt(int position, int m, short& kind, int& material) {
    if (position < 0) return false;
    if (position < m) {
        kind = rkLeaf;
        material = position;
        return true;
    }
    for (const KindEntries& e : kRipEntries) {
        const int d = position - m - e.offset;
        if (d >= 0 && d < e.count) {
            kind = static_cast<short>(e.kind);
            material = d;
            return true;
        }
    }
    return false;
}

TdtRip::TdtRip() {
    SetCatalogTable(kRipColumns, 21711, 21731);
    SetColumnItems(rpKind, 5, 30450, 30450);
}

void TdtRip::PrepareColumns() {
    std::vector<std::string> items;
    // Every label is prefixed with its kind's name, taken from the same base string that the kind
    // column uses in the constructor.
    auto prefix = [](int kind) { return "[" + LoadStr(30450 + kind) + "] "; };
    for (int i = 0; i < murTable.count(); ++i)
        if (const MurRec* mur = murTable.at(i))
            items.push_back(prefix(rkLeaf) + binio::GetText(mur->name));
    // Row k holds the material strings of kRipEntries[k] by index. Entry j = 0 always shows "-",
    // so the first element of each row is unused.
    const int materials[][3] = {{0, 30460, 0}, {0, 30470, 30471}, {0, 30480, 0}};
    for (size_t k = 0; k < 3; ++k) {
        const KindEntries& e = kRipEntries[k];
        for (int j = 0; j < e.count; ++j)
            items.push_back(prefix(e.kind) +
                            (j == 0 ? std::string("-") : LoadStr(materials[k][j])));
    }
    ReplaceColumnItems(rpMaterial, std::move(items));
    // The spacing limits are computed here in the user's length unit, so they follow the current
    // unit setting each time the columns are prepared.
    for (int c : {rpSpacingH, rpSpacingV})
        SetLimits(c, 0, MToUserLengthCm(kMaxSpacing));
    SetLimits(rpStrength, 0, KgfPerCm2ToUserStress(kMaxStrength));
    SetLimits(rpPretension, 0, KgfPerCm2ToUserStress(kMaxPretension));
}

void TdtRip::RecordCell(int column, const RipRec& r, CellValue& value) {
    // Cells of columns that do not apply to the record's kind stay empty.
    if (!RipColumnApplies(column, r.ripKind)) return;
    switch (column) {
    case rpKind:
        value = int32_t{r.ripKind};
        break;
    case rpName:
        value = binio::GetText(r.name);
        break;
    case rpMaterial: {
        const int d = RipMaterialPosition(r.ripKind, r.material, murTable.count());
        // A kind and material outside the list leave the cell empty instead of pointing at a wrong
        // entry.
        if (d >= 0) value = int32_t{d};
        break;
    }
    case rpMesh:
        value = int32_t{r.meshDiameter};
        break;
    case rpSpacingH:
        value = TruncSaturated(StoredToUserLengthCm(r.spacingH));
        break;
    case rpSpacingV:
        value = TruncSaturated(StoredToUserLengthCm(r.spacingV));
        break;
    case rpConnectorDensity:
        value = int32_t{r.connectorDensity};
        break;
    case rpConnectorDiameter:
        value = int32_t{r.connectorDiameter};
        break;
    case rpArea:
        value = Unscale100(r.ribArea);
        break;
    case rpStrength:
        value = StoredToUserStress(r.strength);
        break;
    case rpPretension:
        value = StoredToUserStress(r.pretension);
        break;
    default:
        break;
    }
}

bool RipGridRules::CellLocked(int column, int row) const {
    const RipRec* r = ripTable.at(row);
    // A row without a record is never locked.
    return column == rpArea && r && r->ripKind == rkPlaster;
}

int RipGridRules::Edit(int column, int row, RipRec& p, const CellValue& value) {
    (void)row;
    const int kind = p.ripKind;
    if (column == rpName) return SetCatalogName(p.name, value);
    if (column == rpMaterial) {
        short newKind = 0;
        int material = 0;
        // Picking a material also picks the kind. DefaultRip then resets the record for that kind
        // and material, so the values entered before are replaced.
        if (!RipMaterialAt(ValueIndex(value), murTable.count(), newKind, material)) return 0;
        DefaultRip(p, newKind, material);
        return cdTopology;
    }
    // The kind is chosen through the materials; a column of another kind changes nothing.
    if (column == rpKind || !RipColumnApplies(column, kind)) return 0;
    const std::string text = ValueText(value);
    switch (column) {
    case rpMesh:
        if (!ParseCodedToShort(p.meshDiameter, text, kWhole, 0, 32)) return 0;
        // Area of one bar in hundredths of mm2. Example: mesh 6 gives 6*6*100*pi/4 = 2827.4,
        // truncated to 2827, which shows as 28.27 through Unscale100. A mesh of 0 gives area 0.
        p.ribArea = TruncSaturated(p.meshDiameter * p.meshDiameter * 100 * std::numbers::pi / 4);
        return cdTopology;
    case rpSpacingH:
    case rpSpacingV:
        return ParseCodedToShort(column == rpSpacingH ? p.spacingH : p.spacingV, text, kCmToMm, 0,
                                 MToUserLengthCm(kMaxSpacing))
                   ? cdTopology
                   : 0;
    case rpConnectorDensity:
        return ParseShortClamped(p.connectorDensity, text, 1, 32) ? cdTopology : 0;
    case rpConnectorDiameter:
        return ParseCodedToShort(p.connectorDiameter, text, kWhole, 3, 32) ? cdTopology : 0;
    case rpArea:
        // Reinforced plaster: the area follows the mesh diameter.
        if (kind == rkPlaster) return 0;
        // Scaled by 100, the same hundredths that RecordCell divides back with Unscale100.
        return ParseScaledToInt(p.ribArea, text, 0, kMaxArea, 100) ? cdTopology : 0;
    case rpStrength:
        return ParseCodedToInt(p.strength, text, kStress, 0, KgfPerCm2ToUserStress(kMaxStrength))
                   ? cdTopology
                   : 0;
    case rpPretension:
        return ParseCodedToInt(p.pretension, text, kStress, 0,
                               KgfPerCm2ToUserStress(kMaxPretension))
                   ? cdTopology
                   : 0;
    default:
        return 0;
    }
}

TdtTrv::TdtTrv() {
    SetCatalogTable(kTrvColumns, 21611, 21621);
    SetColumnItems(tvMaterial, 9, 31530, 31530);
    SetColumnItems(tvSection, 4, 30530, 30530);
}

void TdtTrv::RecordCell(int column, const TrvRec& r, CellValue& value) {
    // The four length columns share this path through the member pointer. Name, material and
    // section go to the switch below.
    if (int32_t TrvRec::*length = TrvLength(column)) {
        value = StoredToUserLengthCm(r.*length) * 0.1;
        return;
    }
    switch (column) {
    case tvName:
        value = binio::GetText(r.name);
        break;
    case tvMaterial:
        value = int32_t{r.material};
        break;
    case tvSection:
        value = int32_t{r.sectionKind};
        break;
    default:
        break;
    }
}

int TrvGridRules::Edit(int column, int row, TrvRec& p, const CellValue& value) {
    switch (column) {
    case tvName:
        return SetCatalogName(p.name, value);
    // Material and section give the beam's own weight, which the storey loads carry.
    case tvMaterial:
        return PickListIndex(value, p.material, 9) ? cdModel : 0;
    case tvSection:
        return PickListIndex(value, p.sectionKind, 4) ? cdModel : 0;
    default:
        break;
    }
    // Only the length columns reach this point. A null member pointer or a non-numeric value
    // changes nothing.
    int32_t TrvRec::*length = TrvLength(column);
    double cm = 0;
    if (!length || !ValueNumber(value, cm)) return 0;
    // Tenths of a millimetre, as many as the two decimals of the column show.
    const int32_t tenths = RoundScaled(std::clamp(cm, 0.0, kMaxBeamLength), 100);
    // An unchanged value returns 0 before the width is passed on to panels.
    if (!SetIntIfChanged(p.*length, tenths)) return 0;
    // Beam panels of the type take its width as their thickness.
    if (column == tvWidth) ModifyTrv(row + 1);
    return cdModel;
}
