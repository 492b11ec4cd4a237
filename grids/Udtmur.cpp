/*
 * Drives the masonry type grid. TdtMur shows each murTable record in 28 columns when NTC 2008 is
 * in force and in 26 otherwise, turning stored integers into user units. MurGridRules writes cell
 * edits back into the record. Edits to the kind, armature, state, the classes or the quality index
 * reset defaults or rerun the automatic correlation (the correlation is skipped for a locked
 * type). Each reset goes through ResetTold, and TellReplacedMurValues reports any user-given value
 * the reset overwrote. Edit copies the record into m_old before changing it. Finish uses that copy
 * to rescale panels and then recompute them. ApplyMurDefaultSet applies a menu reference set to
 * the current type and reports the replaced values in the same way.
 */
#include "grids/Udtmur.h"

#include <algorithm>
#include <type_traits>

#include "model/Ucatalog.h"
#include "shell/Uhost.h"

namespace {

// StoreCode values handed to the ParseCoded helpers. Each one selects how typed text becomes the
// stored integer.
constexpr StoreCode kHundredths = 1;
// Hundredths in a 32-bit field: no 16-bit cut.
constexpr StoreCode kHundredthsWide = 8;
constexpr StoreCode kUnitWeight = 22;
constexpr StoreCode kStress = 23;
// Compared with elementKind. RecordCell leaves the masonry-only cells of such a type empty.
constexpr int kConcrete = 17; // "In c.a.": none of the masonry properties apply

// The input limits, each held by its column and kept by its edit.
constexpr double kMinUnitWeight = 1, kMaxUnitWeight = 9999; // kgf/m3
// Kept in kgf/cm2. PrepareColumns and Edit convert them to the user's stress unit each time, so a
// unit change is followed.
constexpr double kMinStrength = 0.1, kMaxStrength = 9999; // kgf/cm2
constexpr double kMaxModulus = 9999999;                   // kgf/cm2: E and G in 32-bit hundredths
// Indexed by column minus mcGammaStatic. For example mcGammaPushover reads index 2, so the limits
// are 1 to 2.
constexpr double kFactorMax[4] = {4, 4, 2, 2};            // gst, gsi, gph, gco
constexpr double kMaxFriction = 1000;
// Indexed by column minus mcDrift; mcDriftShear takes {0.3, 0.7}. Used only in the NTC 2008
// layout.
constexpr double kDriftLimits[3][2] = {{0.2, 0.4}, {0.3, 0.7}, {0.5, 1.3}}; // dd, dut, duf

// Numbering starts at 1 because column 0 is the index column. mcGammaStatic is 20, so the 20 fixed
// columns run from 0 to mcG (19). The appended factor descriptors fill 20..27 under NTC 2008 and
// 20..25 otherwise. mcDriftShear and mcDriftFlexure therefore exist only in the NTC layout.
enum {
    mcColour = 1,
    mcName,
    mcKind,
    mcState,
    mcArm,
    mcMortar,
    mcCatElements,
    mcCatMortar,
    mcExecClass,
    mcConnection,
    mcWeight,
    mcFbv,
    mcFbo,
    mcLock,
    mcQuality,
    mcF,
    mcFv,
    mcE,
    mcG,
    mcGammaStatic,
    mcGammaSeismic,
    mcGammaPushover,
    mcConfidence,
    mcFriction, // NTC 2008; D.M. 1996: cracking ductility
    mcDrift,    // NTC 2008; D.M. 1996: ultimate ductility
    mcDriftShear,
    mcDriftFlexure
};
// In the older layout the friction and drift positions hold the two ductilities.
constexpr int mcDuctCrack = mcFriction, mcDuctUlt = mcDrift;

// The descriptors follow the enum order. A single factor descriptor is appended 8 times under NTC
// 2008 and 6 times otherwise, which gives 28 or 26 columns. Limits here are zero; PrepareColumns
// fills them in.
std::vector<ColumnDesc> MurColumns(bool ntc) {
    const ColumnDesc factor = {ckReal, kNoUnit, 34, 0, 0, 2, 0, 1, nullptr};
    std::vector<ColumnDesc> c = {{ckIndex, kNoUnit, 26, 0, 0, 0, 1, 2, nullptr},
                                 {ckColour, kNoUnit, 40, 0, 0, 0, 1, 2, nullptr},
                                 {ckText, kNoUnit, 120, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 100, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 50, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 50, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 44, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 28, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 28, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 28, 0, 0, 0, 0, 0, nullptr},
                                 {ckList, kNoUnit, 28, 0, 0, 0, 0, 0, nullptr},
                                 {ckReal, ucUnitWeight, 38, 0, 0, 0, 0, 0, nullptr},
                                 {ckReal, ucStress, 34, 0, 0, 0, 0, 0, nullptr},
                                 {ckReal, ucStress, 34, 0, 0, 0, 0, 0, nullptr},
                                 {ckCheck, kNoUnit, 20, 0, 0, 1, 0, 0, nullptr},
                                 {ckInteger, kNoUnit, 30, 0, 0, 0, 0, 2, nullptr},
                                 {ckReal, ucStress, 44, 0, 0, 0, 0, 1, nullptr},
                                 {ckReal, ucStress, 44, 0, 0, 0, 0, 1, nullptr},
                                 {ckReal, ucStress, 50, 0, 0, 0, 0, 1, nullptr},
                                 {ckReal, ucStress, 44, 0, 0, 0, 0, 1, nullptr}};
    c.insert(c.end(), ntc ? 8 : 6, factor);
    return c;
}

// Stored f and fv of existing masonry carry the 0.7 of its combined factors.
double StrengthShare(const MurRec& r) {
    // FieldCell divides the stored f and fv by this share, and Edit multiplies a typed value by
    // it. For existing masonry, a typed 10 is stored as 7, and a stored 7 shows as 10.
    return r.newMasonry ? 1.0 : 0.7;
}

// The automatic correlation of a type's mechanical values.
void Correlate(MurRec& r) {
    // Only the unlocked path of Edit calls this. New masonry takes the new-masonry defaults;
    // existing masonry takes the NTC 2008 existing defaults.
    if (r.newMasonry)
        MurDefaultsNew(r);
    else
        MurDefaultsExistingNtc08(r);
}

// A reset of the type's defaults run on the edited record: a value it replaces that was not what
// the same reset gave the type before the edit (one typed, or one a file brought) is told, which
// value replaced which.
template <class Reset> void ResetTold(int row, const MurRec& old, MurRec& p, Reset reset) {
    // The reset runs first on a copy of the pre-edit record and then on the edited one. A value
    // equal to what the reset would already have given is treated as the reset's own and is not
    // reported.
    MurRec former = old;
    reset(former);
    reset(p);
    TellReplacedMurValues(row, old, former, p);
}

// LoadStr ids used as follows: the whole note (row number and items), one replaced value (name,
// old, new), the wrapper that marks an older-code heading, and the wrapper that quotes a name.
constexpr int kMurValuesNote = 66100, kReplacedValue = 66101, kOlderCodeValue = 66102,
              kQuotedText = 66103;

// A value of the note as its cell shows it: a name between quotes, a list's item, a number with
// the column's decimals, the user's separator and its unit.
std::string NoteText(const ColumnDesc& d, const CellValue& value, char separator) {
    // A name is quoted. Other kinds go through the shown-cell text with the user's separator, and
    // only real columns with a non-empty unit label get the unit appended.
    if (d.kind == ckText) return FillText(LoadStr(kQuotedText), {ValueText(value)});
    std::string text = ShownCellText(d, ReportCellText(d, value), separator);
    const std::string& unit = UnitLabel(d.unit);
    if (d.kind == ckReal && !unit.empty()) text += " " + unit;
    return text;
}

// Used only in Edit, inside the scale that parses E and G into their hundredths.
double StressFactor() {
    return CurrentUnitSystem().factors[7];
}

} // namespace

bool MurLayoutIsNtc(int normativeCode) {
    return IsNtc2008(normativeCode);
}

// Reads the code once, at construction. The object keeps that layout even if the project's code
// changes later.
TdtMur::TdtMur() : TdtMur(MurLayoutIsNtc(projectSettings.normativeCode)) {}

TdtMur::TdtMur(bool ntc) : m_ntc(ntc) {
    const std::vector<ColumnDesc> table = MurColumns(m_ntc);
    columns = table;
    columnCount = static_cast<int32_t>(table.size());
    rowCount = murTable.count();
    title = LoadStr(CatalogTraits<MurRec>::kTitle);
    // The heading and hint string blocks differ by layout, so each layout takes its own texts.
    headerBase = m_ntc ? 21011 : 21071;
    hintBase = m_ntc ? 21041 : 21101;
    SetColumnItems(mcKind, kMurKindCount, 40510, 40510);
    SetColumnItems(mcState, 2, 40530, 40530);
    SetColumnItems(mcMortar, kMortarClassCount, 30561, 30561);
    SetColumnItems(mcCatElements, 3, 40610, 40610);
    SetColumnItems(mcCatMortar, 3, 40620, 40620);
    SetColumnItems(mcExecClass, 3, 40630, 40630);
    SetColumnItems(mcConnection, 3, 40640, 40640);
}

// Called before display and by TellReplacedMurValues. It rebuilds the armature list from armTable,
// leaving out empty slots. It also converts every limit into current user units and sets decimals:
// f and fv get one more decimal than fbv and fbo.
void TdtMur::PrepareColumns() {
    std::vector<std::string> arms;
    for (int i = 0; i < armTable.count(); ++i)
        if (const ArmRec* a = armTable.at(i)) arms.push_back(binio::GetText(a->name));
    ReplaceColumnItems(mcArm, std::move(arms));

    // A weightless masonry stops the analysis: the least weight is the least one stored.
    SetLimits(mcWeight, KgfPerM3ToUserUnitWeight(kMinUnitWeight),
              KgfPerM3ToUserUnitWeight(kMaxUnitWeight));
    for (int c : {mcFbv, mcFbo, mcF, mcFv})
        SetLimits(c, KgfPerCm2ToUserStress(kMinStrength), KgfPerCm2ToUserStress(kMaxStrength));
    SetLimits(mcE, 1, KgfPerCm2ToUserStress(kMaxModulus));
    SetLimits(mcG, 1, KgfPerCm2ToUserStress(kMaxModulus));
    SetLimits(mcQuality, 0, 100);
    // Pairs each factor column with its maximum, for example mcConfidence with kFactorMax[3] = 2.
    // The minimum is always 1.
    for (int c = mcGammaStatic; c <= mcConfidence; ++c)
        SetLimits(c, 1, kFactorMax[c - mcGammaStatic]);
    // The NTC layout has friction and three drifts. The older layout reuses the first two of those
    // positions for cracking ductility (1 to 3) and ultimate ductility (1 to 5).
    if (m_ntc) {
        SetLimits(mcFriction, 0, kMaxFriction);
        for (int c = mcDrift; c <= mcDriftFlexure; ++c)
            SetLimits(c, kDriftLimits[c - mcDrift][0], kDriftLimits[c - mcDrift][1]);
    } else {
        SetLimits(mcDuctCrack, 1, 3);
        SetLimits(mcDuctUlt, 1, 5);
    }
    columns[mcWeight].decimals = UnitWeightDecimals();
    columns[mcFbv].decimals = columns[mcFbo].decimals = StressDecimals();
    columns[mcF].decimals = columns[mcFv].decimals = StressDecimals() + 1;
}

// Leaves the cell empty in two cases. The first is a concrete type's masonry-only columns:
// armature through connection, plus fbv and fbo. The second is the quality index, which shows only
// for an unlocked existing masonry.
void TdtMur::RecordCell(int column, const MurRec& r, CellValue& value) {
    const bool concrete = r.elementKind == kConcrete;
    const bool masonryOnly = concrete && ((column >= mcArm && column <= mcConnection) ||
                                          column == mcFbv || column == mcFbo);
    if (masonryOnly) return;
    // The quality index sets the values of an existing masonry the correlation owns alone.
    if (column == mcQuality && (r.lockMechanical || r.newMasonry)) return;
    FieldCell(column, r, value);
}

// Fills every field regardless of whether it applies, so that TellReplacedMurValues can compare
// the records column by column. E and G are stored in hundredths of kgf/cm2: a stored 1500000
// shows as 15000 kgf/cm2 in the user's unit.
void TdtMur::FieldCell(int column, const MurRec& r, CellValue& value) const {
    switch (column) {
    case mcColour:
        value = static_cast<int32_t>(MurColor(r));
        break;
    case mcName:
        value = binio::GetText(r.name);
        break;
    case mcKind:
        value = int32_t{r.elementKind};
        break;
    case mcState:
        value = int32_t{r.newMasonry ? 1 : 0};
        break;
    case mcArm:
        value = int32_t{r.armType};
        break;
    case mcMortar:
        value = int32_t{r.mortarClass};
        break;
    case mcCatElements:
        value = int32_t{r.catElements};
        break;
    case mcCatMortar:
        value = int32_t{r.catMortar};
        break;
    case mcExecClass:
        value = int32_t{r.execClass};
        break;
    case mcConnection:
        value = int32_t{r.connection};
        break;
    case mcWeight:
        value = StoredToUserUnitWeight(r.unitWeight);
        break;
    case mcFbv:
        value = StoredToUserStress(r.fbv);
        break;
    case mcFbo:
        value = StoredToUserStress(r.fbo);
        break;
    case mcLock:
        value = r.lockMechanical != 0;
        break;
    case mcQuality:
        value = int32_t{r.qualityIndex};
        break;
    case mcF:
        // The stored value is divided by the share before it is converted, so an existing masonry
        // shows the value as typed.
        value = StoredToUserStress(TruncSaturated(r.f / StrengthShare(r)));
        break;
    case mcFv:
        value = StoredToUserStress(TruncSaturated(r.fv / StrengthShare(r)));
        break;
    case mcE:
        value = KgfPerCm2ToUserStress(r.E * 0.01);
        break;
    case mcG:
        value = KgfPerCm2ToUserStress(r.G * 0.01);
        break;
    case mcGammaStatic:
        // The two codes keep separate factor fields. The layout chooses which field is read.
        value = Unscale100(m_ntc ? r.gammaStatic : r.gammaStaticOld);
        break;
    case mcGammaSeismic:
        value = Unscale100(m_ntc ? r.gammaSeismic : r.gammaSeismicOld);
        break;
    case mcGammaPushover:
        value = Unscale100(m_ntc ? r.gammaPushover : r.gammaPushoverOld);
        break;
    case mcConfidence:
        value = Unscale100(m_ntc ? r.confidence : r.confidenceOld);
        break;
    case mcFriction:
        value = Unscale100(m_ntc ? r.tanFriction : r.ductCrackOld);
        break;
    case mcDrift:
        // Under NTC the drift is in tenths. Under the older code the same column shows the
        // ultimate ductility in hundredths.
        value = m_ntc ? Unscale10(r.driftDamage) : Unscale100(r.ductUltOld);
        break;
    case mcDriftShear:
        if (m_ntc) value = Unscale10(r.driftShear);
        break;
    case mcDriftFlexure:
        if (m_ntc) value = Unscale10(r.driftFlexure);
        break;
    default:
        break;
    }
}

MurGridRules::MurGridRules() : m_ntc(MurLayoutIsNtc(projectSettings.normativeCode)) {}

// Returns the change depth: 0 for nothing, cdEdit, or cdModel. The record is copied into m_old
// first, both for the report and for Finish's panel rescale.
int MurGridRules::Edit(int column, int row, MurRec& p, const CellValue& value) {
    m_old = p;
    const std::string text = ValueText(value);
    const int index = ValueIndex(value);
    // A list pick: stored when it is an item of the list and differs from the field.
    auto pick = [index](auto& field, int count) {
        if (index < 0 || index >= count || index == static_cast<int>(field)) return false;
        field = static_cast<std::remove_reference_t<decltype(field)>>(index);
        return true;
    };
    const MurRec& old = m_old;
    // Reruns the correlation only for an unlocked type, reporting any values it overwrote.
    auto correlated = [&] {
        if (!p.lockMechanical) ResetTold(row, old, p, Correlate);
    };
    // Used by the class and quality edits. It recorrelates, redraws and reports a model change.
    auto recomputed = [&] {
        correlated();
        RefreshDrawingWindows();
        return cdModel;
    };
    const double stressMin = KgfPerCm2ToUserStress(kMinStrength),
                 stressMax = KgfPerCm2ToUserStress(kMaxStrength);
    switch (column) {
    case mcColour:
        // A negative index is treated as colour 0. The change is only cdEdit, so no model
        // recompute follows.
        SetMurKindColor(p, static_cast<uint32_t>(std::max(0, index)));
        return cdEdit;
    case mcName:
        return SetCatalogName(p.name, value);
    case mcKind:
    case mcArm:
        if (column == mcKind ? !pick(p.elementKind, kMurKindCount)
                             : !pick(p.armType, armTable.count()))
            return 0;
        // A new kind or armature unlocks the type, so the kind defaults apply in full whatever the
        // lock was. armTable ids are 1-based, hence index + 1.
        p.lockMechanical = 0;
        ResetTold(row, old, p, ApplyMurKindDefaults);
        RefreshDrawingWindows();
        if (column == mcArm) SelectCurrent(ikArm, index + 1);
        return cdModel;
    case mcState: {
        // Any positive index means new masonry. An unchanged state, or no pick at all, returns 0.
        // A locked type keeps its values.
        const uint8_t state = index > 0 ? 1 : 0;
        if (index < 0 || state == p.newMasonry) return 0;
        p.newMasonry = state;
        if (!p.lockMechanical) ResetTold(row, old, p, ApplyMurKindDefaults);
        RefreshDrawingWindows();
        return cdModel;
    }
    case mcMortar:
        return pick(p.mortarClass, kMortarClassCount) ? recomputed() : 0;
    case mcCatElements:
        return pick(p.catElements, 3) ? recomputed() : 0;
    case mcCatMortar:
        return pick(p.catMortar, 3) ? recomputed() : 0;
    case mcExecClass:
        return pick(p.execClass, 3) ? recomputed() : 0;
    case mcConnection:
        return pick(p.connection, 3) ? recomputed() : 0;
    // The typed weight is parsed in user units within the converted limits. A refused or unchanged
    // parse returns 0.
    case mcWeight:
        return ParseCodedToInt(p.unitWeight, text, kUnitWeight,
                               KgfPerM3ToUserUnitWeight(kMinUnitWeight),
                               KgfPerM3ToUserUnitWeight(kMaxUnitWeight))
                   ? cdModel
                   : 0;
    case mcFbv:
    case mcFbo:
        return ParseCodedToInt(column == mcFbv ? p.fbv : p.fbo, text, kStress, stressMin, stressMax)
                   ? cdModel
                   : 0;
    // Unlocking reruns the correlation over f, fv, E and G at once. Locking leaves them as they
    // are.
    case mcLock:
        p.lockMechanical = ValueChecked(value) ? 1 : 0;
        correlated();
        return cdModel;
    // The value is clamped to 0..100 and truncated by the cast, so 120 becomes 100. An unchanged
    // index returns 0 and runs no correlation.
    case mcQuality: {
        // A whole number, as its column reads it ("45.7" is refused before it gets here).
        double q = 0;
        if (!ValueNumber(value, q)) return 0;
        if (!SetShortIfChanged(p.qualityIndex, static_cast<int16_t>(std::clamp(q, 0.0, 100.0))))
            return 0;
        return recomputed();
    }
    case mcF:
    case mcFv: {
        // The typed number is multiplied by the share and formatted with 6 decimals so it can be
        // parsed as text. For existing masonry, 10 becomes "7.000000".
        if (!p.lockMechanical) return 0; // the correlation owns them
        double x = 0;
        if (!ValueNumber(value, x)) return 0;
        return ParseCodedToInt(column == mcF ? p.f : p.fv, FormatFixed(x * StrengthShare(p), 6),
                               kStress, stressMin, stressMax)
                   ? cdModel
                   : 0;
    }
    case mcE:
    case mcG:
        // E and G are refused while the correlation owns them. The scale 0.01 × StressFactor()
        // takes the user's stress into the stored hundredths.
        if (!p.lockMechanical) return 0;
        return ParseScaledToInt(column == mcE ? p.E : p.G, text, 1,
                                KgfPerCm2ToUserStress(kMaxModulus), 0.01 * StressFactor())
                   ? cdModel
                   : 0;
    default:
        break;
    }
    // The pointer table picks the active code's field. For example mcGammaPushover gives f = 2,
    // which parses with limits 1 to kFactorMax[2] = 2.
    if (column >= mcGammaStatic && column <= mcConfidence) {
        int16_t* const factors[] = {
            m_ntc ? &p.gammaStatic : &p.gammaStaticOld,
            m_ntc ? &p.gammaSeismic : &p.gammaSeismicOld,
            m_ntc ? &p.gammaPushover : &p.gammaPushoverOld,
            m_ntc ? &p.confidence : &p.confidenceOld,
        };
        const int f = column - mcGammaStatic;
        return ParseCodedToShort(*factors[f], text, kHundredths, 1, kFactorMax[f]) ? cdModel : 0;
    }
    // Under the older code only the two ductility columns remain editable here. Any other column
    // returns 0.
    if (!m_ntc) {
        if (column == mcDuctCrack)
            return ParseCodedToInt(p.ductCrackOld, text, kHundredths, 1, 3) ? cdModel : 0;
        if (column == mcDuctUlt)
            return ParseCodedToInt(p.ductUltOld, text, kHundredths, 1, 5) ? cdModel : 0;
        return 0;
    }
    switch (column) {
    case mcFriction:
        // The friction field is 32-bit, so the wide hundredths code is used, with limits 0 to
        // 1000.
        return ParseCodedToInt(p.tanFriction, text, kHundredthsWide, 0, kMaxFriction) ? cdModel : 0;
    case mcDrift:
    case mcDriftShear:
    case mcDriftFlexure: {
        // The field and its limits are both indexed by column minus mcDrift, and the value is
        // stored in tenths. mcDriftFlexure takes 0.5 to 1.3.
        int32_t* const drifts[] = {&p.driftDamage, &p.driftShear, &p.driftFlexure};
        const double* limits = kDriftLimits[column - mcDrift];
        return ParseScaledToInt(*drifts[column - mcDrift], text, limits[0], limits[1], 10) ? cdModel
                                                                                           : 0;
    }
    default:
        return 0;
    }
}

// A missing row reports unlocked.
bool MurGridRules::CellLocked(int column, int row) const {
    const MurRec* p = murTable.at(row);
    return p && !p->lockMechanical &&
           (column == mcF || column == mcFv || column == mcE || column == mcG);
}

// A depth of 0 only checks the row. Otherwise panels are rescaled against the pre-edit E, G, fv
// and f held in m_old before all panels are recomputed. Without Edit having filled m_old, the
// rescale would use stale values.
int MurGridRules::Finish(int row, int depth) {
    if (depth == 0) return CheckRow(row);
    // Panels of this masonry with values of their own keep their ratio to the masonry's.
    RescalePanMurParams(row, m_old.E, m_old.G, m_old.fv, m_old.f);
    RecomputeAllPans();
    RefreshAfterMurEdit();
    NotifyDataChanged(ccMur, depth);
    return CheckRow(row);
}

// Builds a throwaway table of each layout only to read its headings and formats. The NTC pass
// covers every column from the name on. The older pass starts at mcGammaStatic, so only that
// code's own factors and ductilities are added.
void TellReplacedMurValues(int row, const MurRec& before, const MurRec& former, const MurRec& now) {
    const char separator = host().DecimalSeparator();
    std::string said;
    for (const bool ntc : {true, false}) {
        TdtMur table(ntc);
        table.PrepareColumns();
        // The columns of both layouts are told once, by the NTC 2008 table; the older code's own
        // (its factors and ductilities) after, by their heading and the code.
        for (int c = ntc ? mcName : mcGammaStatic; c < table.columnCount; ++c) {
            // The lock says whose f, fv, E and G are; its change is the edit's own.
            if (c == mcLock) continue;
            std::array<CellValue, 3> cells;
            table.FieldCell(c, before, cells[0]);
            table.FieldCell(c, former, cells[1]);
            table.FieldCell(c, now, cells[2]);
            const ColumnDesc& d = table.columns[static_cast<size_t>(c)];
            const std::string was = NoteText(d, cells[0], separator),
                              gave = NoteText(d, cells[1], separator),
                              is = NoteText(d, cells[2], separator);
            // f, fv, E and G are the user's while the type holds them locked, else the
            // correlation's.
            const bool mechanical = c >= mcF && c <= mcG;
            // f, fv, E and G are reported only when the type was locked before the edit and their
            // shown text changed. Other columns are reported when ReplacesSetValue accepts the
            // three texts. Comparison is by shown text, so a change below the column's decimals is
            // not reported.
            if (mechanical ? !before.lockMechanical || is == was
                           : !ReplacesSetValue(was, gave, is))
                continue;
            std::string name = table.HeaderText(c);
            // Trailing spaces are trimmed from the heading. An older-code heading is wrapped so it
            // names that code.
            name.erase(name.find_last_not_of(' ') + 1);
            if (!ntc) name = FillText(LoadStr(kOlderCodeValue), {name});
            said += (said.empty() ? "" : "; ") + FillText(LoadStr(kReplacedValue), {name, was, is});
        }
    }
    // One note per call, with the row shown 1-based. Nothing is said when no value qualified.
    if (!said.empty())
        TellTypedValue(FillText(LoadStr(kMurValuesNote), {std::to_string(row + 1), said}));
}

void ApplyMurDefaultSet(MurDefaultSet set) {
    // currentMur is 1-based. Without a current record nothing is applied.
    MurRec* p = CatalogAt<MurRec>(currentMur - 1);
    if (!p) return;
    const MurRec before = *p;
    switch (set) {
    case mdExistingNtc08:
        MurDefaultsExistingNtc08(*p);
        // The lock after each set depends on the set. The NTC existing set locks only new masonry,
        // so an existing type stays under the correlation. The new NTC set locks only existing
        // masonry. The OPCM and D.M. 1987 sets always lock.
        p->lockMechanical = p->newMasonry ? 1 : 0;
        break;
    case mdExistingOpcm:
        MurDefaultsExistingOpcm(*p);
        p->lockMechanical = 1;
        break;
    case mdNewNtc08:
        MurDefaultsNew(*p);
        p->lockMechanical = p->newMasonry ? 0 : 1;
        break;
    case mdNewDm87:
        MurDefaultsNew(*p);
        p->lockMechanical = 1;
        break;
    }
    // The set is what the type's values become: each one it changes that the user gave is told.
    TellReplacedMurValues(currentMur - 1, before, *p, *p);
    NotifyDataChanged(ccMur, cdModel);
}
