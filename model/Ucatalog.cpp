/*
 * Keeps the element-type catalogues: opening, reinforcement, ring-beam, foundation, floor-deck,
 * beam and strengthening types, each held in a global table with alloc, grow, free, insert and
 * delete calls. Each insert and delete goes through TableInsert or TableDelete with a renumber
 * callback. The callback shifts the type references held by panels, masonry records or floor
 * records so they still name the same type. Each delete also passes a usage predicate that refuses
 * to remove a type still in use and can fill in the refusal text. The rest builds each kind's
 * default records, switches a foundation type's two safety-factor pairs between codes, and derives
 * lintel, soil-pressure and beam values.
 */
#include "model/Ucatalog.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"

// Static records whose addresses the Alloc functions register with setDefault, so they must live
// as long as the tables; BuildCatalogDefaults overwrites them.
AprRec aprDefault;
ArmRec armDefault;
CorRec corDefault;
FndRec fndDefault;
ImpRec impDefault;
TrvRec trvDefault;
RipRec ripDefault;

namespace {

// Visits the panels of the first twelve level tables in level order, then panel order. A level
// whose table is not allocated is skipped, because allocated() is part of the loop condition.
template <class F> void ForEachPan(F f) {
    for (int lv = 0; lv < 12; ++lv)
        for (int i = 0; i < panTables[lv].count() && panTables[lv].allocated(); ++i)
            f(lv, i, panTables[lv][i]);
}

// Visits every floor record of the first twelve level tables. Unlike ForEachPan, there is no
// allocated() check.
template <class F> void ForEachSol(F f) {
    for (int lv = 0; lv < 12; ++lv)
        for (SolRec& s : solTables[lv])
            f(s);
}

// Clamps the stored opening count to 0..8, so every loop over aprs uses at most eight entries. For
// example, -3 gives 0 and 12 gives 8.
int OpeningCount(const PanRec& p) {
    return p.openingCount < 0 ? 0 : p.openingCount > 8 ? 8 : p.openingCount;
}

// The first panel (level order, then panel order) whose reference matches, for the refusal text.
template <class Pred> bool FindPan(Pred pred, int& level, int& index) {
    // Once a match is found, the flag makes later panels count for nothing, but ForEachPan still
    // walks them all. level and index are left untouched when nothing matches.
    bool found = false;
    ForEachPan([&](int lv, int i, PanRec& p) {
        if (!found && pred(p)) {
            found = true;
            level = lv;
            index = i;
        }
    });
    return found;
}

// Passed as TableDelete's text argument by the opening, reinforcement and ring-beam catalogues,
// which give no text of their own there.
const std::string kNoText;

} // namespace

bool AllocAprTable() {
    // The default must be registered before Alloc, because allocation copies it into slot 0.
    aprTable.setDefault(&aprDefault);
    return aprTable.Alloc();
}
bool GrowAprTable() {
    return aprTable.Grow();
}
void FreeAprTable() {
    aprTable.Free();
}

bool InsertApr(int k, const AprRec& rec) {
    // After the record goes in at k, the callback gets the first index affected and the shift.
    // RenumberRef then moves each panel opening's aprType so it keeps naming the same type.
    return TableInsert(aprTable, k, rec, {ikApr, ccApr, cdTopology}, [](int first, int d) {
        ForEachPan([&](int, int, PanRec& p) {
            for (int a = 0; a < OpeningCount(p); ++a)
                RenumberRef(p.aprs[a].aprType, first, d);
        });
    });
}

bool DeleteApr(int k, AprRec* out) {
    // The predicate receives the 0-based index of the type being deleted and returns true to
    // refuse the delete. The renumber callback then closes the gap left in the opening entries.
    return TableDelete(
        aprTable, k, out, {ikApr, ccApr, cdTopology}, kNoText,
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan(
                [&](const PanRec& p) {
                    for (int a = 0; a < OpeningCount(p); ++a)
                        if (p.aprs[a].aprType == idx) return true;
                    return false;
                },
                lv, i);
            if (used) text = LoadStr(30215);
            return used;
        },
        [](int first, int d) {
            ForEachPan([&](int, int, PanRec& p) {
                for (int a = 0; a < OpeningCount(p); ++a)
                    RenumberRef(p.aprs[a].aprType, first, d);
            });
        });
}

bool AllocArmTable() {
    armTable.setDefault(&armDefault);
    return armTable.Alloc();
}
bool GrowArmTable() {
    return armTable.Grow();
}
void FreeArmTable() {
    armTable.Free();
}

namespace {
// Reinforcement types are referenced only by masonry records, through armType.
void RenumberArm(int first, int d) {
    for (MurRec& m : murTable)
        RenumberRef(m.armType, first, d);
}
} // namespace

bool InsertArm(int k, const ArmRec& rec) {
    // Reference 0 means "unreinforced": a type put before it would reinforce every masonry.
    if (k == 1) return false;
    return TableInsert(armTable, k, rec, {ikArm, ccArm, cdModel}, RenumberArm);
}

bool DeleteArm(int k, ArmRec* out) {
    // Refuses while any masonry record uses the type. The predicate writes no text, so the refusal
    // text is whatever TableDelete gives.
    return TableDelete(
        armTable, k, out, {ikArm, ccArm, cdModel}, kNoText,
        [](int idx, std::string&) {
            for (const MurRec& m : murTable)
                if (m.armType == idx) return true;
            return false;
        },
        RenumberArm);
}

bool AllocCorTable() {
    corTable.setDefault(&corDefault);
    return corTable.Alloc();
}
bool GrowCorTable() {
    return corTable.Grow();
}
void FreeCorTable() {
    corTable.Free();
}

namespace {
void RenumberCor(int first, int d) {
    // Every panel's corType is shifted, whatever the panel's kind.
    ForEachPan([&](int, int, PanRec& p) { RenumberRef(p.corType, first, d); });
}
} // namespace

bool InsertCor(int k, const CorRec& rec) {
    return TableInsert(corTable, k, rec, {ikCor, ccCor, cdModel}, RenumberCor);
}

const CorRec* RingBeamInForce(int k) {
    // Returns the record only when at() finds one and its kind is not 0, which means no ring beam.
    const CorRec* c = corTable.at(k);
    return c && c->corKind != 0 ? c : nullptr;
}

bool DeleteCor(int k, CorRec* out) {
    return TableDelete(
        corTable, k, out, {ikCor, ccCor, cdModel}, kNoText,
        [](int idx, std::string&) {
            int lv, i;
            return FindPan([&](const PanRec& p) { return p.corType == idx; }, lv, i);
        },
        RenumberCor);
}

bool AllocFndTable() {
    fndTable.setDefault(&fndDefault);
    return fndTable.Alloc();
}
bool GrowFndTable() {
    return fndTable.Grow();
}
void FreeFndTable() {
    fndTable.Free();
}

namespace {
void RenumberFnd(int first, int d) {
    // A panel's type field names a foundation type only for kind 0; kind-2 panels use the same
    // field for beam types, as RenumberTrv shows. A renumber must therefore test the kind before
    // touching it.
    ForEachPan([&](int, int, PanRec& p) {
        if (p.kind == 0) RenumberRef(p.type, first, d);
    });
}
} // namespace

bool InsertFnd(int k, const FndRec& rec) {
    // A type deleted under the other code comes back with what it held for the code in force.
    FndRec type = rec;
    const int code = projectSettings.normativeCode;
    // The pair in force is moved onto the code in force when it belongs to the other code. Then
    // HoldFndFactors makes sure the other code's pair exists before the record is stored.
    const int held = FndFactorsCode(type, code);
    if (held != code) SwitchFndFactors(type, held, code);
    HoldFndFactors(type, code);
    return TableInsert(fndTable, k, type, {ikFnd, ccFnd, cdTopology}, RenumberFnd);
}

bool DeleteFnd(int k, FndRec* out) {
    // The title text is 30370, and the refusal text 30371 is set only when a kind-0 panel still
    // uses the type.
    return TableDelete(
        fndTable, k, out, {ikFnd, ccFnd, cdTopology}, LoadStr(30370),
        [](int idx, std::string& text) {
            int lv, i;
            bool used =
                FindPan([&](const PanRec& p) { return p.kind == 0 && p.type == idx; }, lv, i);
            if (used) text = LoadStr(30371);
            return used;
        },
        RenumberFnd);
}

bool AllocImpTable() {
    impTable.setDefault(&impDefault);
    return impTable.Alloc();
}
bool GrowImpTable() {
    return impTable.Grow();
}
void FreeImpTable() {
    impTable.Free();
}

namespace {
void RenumberImp(int first, int d) {
    // Floor-deck types are referenced only by floor records, through impType.
    ForEachSol([&](SolRec& s) { RenumberRef(s.impType, first, d); });
}
} // namespace

bool InsertImp(int k, const ImpRec& rec) {
    return TableInsert(impTable, k, rec, {ikImp, ccImp, cdModel}, RenumberImp);
}

bool DeleteImp(int k, ImpRec* out) {
    return TableDelete(
        impTable, k, out, {ikImp, ccImp, cdModel}, LoadStr(30398),
        [](int idx, std::string& text) {
            bool used = false;
            // ForEachSol cannot stop early, so once a match is found the flag short-circuits the
            // comparison for the remaining records.
            ForEachSol([&](SolRec& s) { used = used || s.impType == idx; });
            if (used) text = LoadStr(30399);
            return used;
        },
        RenumberImp);
}

bool AllocTrvTable() {
    trvTable.setDefault(&trvDefault);
    return trvTable.Alloc();
}
bool GrowTrvTable() {
    return trvTable.Grow();
}
void FreeTrvTable() {
    trvTable.Free();
}

namespace {
void RenumberTrv(int first, int d) {
    ForEachPan([&](int, int, PanRec& p) {
        if (p.kind == 2) RenumberRef(p.type, first, d);
    });
}
} // namespace

bool InsertTrv(int k, const TrvRec& rec) {
    return TableInsert(trvTable, k, rec, {ikTrv, ccTrv, cdModel}, RenumberTrv);
}

bool DeleteTrv(int k, TrvRec* out) {
    return TableDelete(
        trvTable, k, out, {ikTrv, ccTrv, cdModel}, LoadStr(30540),
        [](int idx, std::string& text) {
            int lv, i;
            bool used =
                FindPan([&](const PanRec& p) { return p.kind == 2 && p.type == idx; }, lv, i);
            // The refusal names the 0-based level, as ForEachPan counts levels, of the first beam
            // panel of that type.
            if (used) text = LoadStr(30541) + std::to_string(lv) + " ]";
            return used;
        },
        RenumberTrv);
}

bool AllocRipTable() {
    ripTable.setDefault(&ripDefault);
    return ripTable.Alloc();
}
bool GrowRipTable() {
    return ripTable.Grow();
}
void FreeRipTable() {
    ripTable.Free();
}

namespace {
void RenumberRip(int first, int d) {
    // Every panel's ripType is shifted, whatever the panel's kind.
    ForEachPan([&](int, int, PanRec& p) { RenumberRef(p.ripType, first, d); });
}
} // namespace

bool InsertRip(int k, const RipRec& rec) {
    // Reference 0 means "no strengthening": a type put before it would strengthen every panel.
    if (k == 1) return false;
    return TableInsert(ripTable, k, rec, {ikRip, ccRip, cdModel}, RenumberRip);
}

bool DeleteRip(int k, RipRec* out) {
    return TableDelete(
        ripTable, k, out, {ikRip, ccRip, cdModel}, LoadStr(30490),
        [](int idx, std::string& text) {
            int lv, i;
            bool used = FindPan([&](const PanRec& p) { return p.ripType == idx; }, lv, i);
            // The panel number is shown 1-based (i + 1), while the level stays 0-based.
            if (used)
                text = LoadStr(30491) + std::to_string(i + 1) + LoadStr(30492) +
                       std::to_string(lv) + "]";
            return used;
        },
        RenumberRip);
}

// ---------------------------------------------------------------------------------------------

const std::string& ListText(int firstId, int count, int index) {
    // A static local, so the out-of-range result still exists after the function returns. For
    // example, firstId 30230, count 5 and index 2 loads text 30232, while index 5 or -1 gives
    // none.
    static const std::string none;
    return index >= 0 && index < count ? LoadStr(firstId + index) : none;
}

AprRec AprTypeDefault() {
    // Each starts from a value-initialised record, so the bytes the kind defaults do not set stay
    // zero.
    AprRec rec{};
    return DefaultApr(rec, 0);
}
ArmRec ArmTypeDefault() {
    ArmRec rec{};
    return DefaultArm(rec, 0);
}
CorRec CorTypeDefault() {
    CorRec rec{};
    return DefaultCor(rec, 0);
}
FndRec FndTypeDefault() {
    FndRec rec{};
    return DefaultFnd(rec, 0);
}
ImpRec ImpTypeDefault() {
    ImpRec rec{};
    return DefaultImp(rec, 0);
}
TrvRec TrvTypeDefault() {
    return TrvRec{};
}
RipRec RipTypeDefault() {
    RipRec rec{};
    // Strengthening types start as kind 2 on material 1, not kind 0.
    return DefaultRip(rec, 2, 1);
}

// Also refreshes the masonry default, so one call rebuilds every catalogue's slot-0 record.
void BuildCatalogDefaults() {
    aprDefault = AprTypeDefault();
    armDefault = ArmTypeDefault();
    corDefault = CorTypeDefault();
    fndDefault = FndTypeDefault();
    impDefault = ImpTypeDefault();
    trvDefault = TrvTypeDefault();
    ripDefault = RipTypeDefault();
    murDefault = MurTypeDefault();
}

namespace {
// The defaults exist from start-up, before any model is made.
[[maybe_unused]] const bool catalogDefaultsBuilt = (BuildCatalogDefaults(), true);
} // namespace

AprRec& DefaultApr(AprRec& rec, int kind) {
    // Row sizes are in cm; ScaleRound10 stores them in the mm fields, so a width of 80 becomes
    // 800.
    struct Row {
        int name;
        double width, height, thickness, span, rise, mazzetta, quadro, sguincio; // cm
    };
    static constexpr Row rows[] = {{30230, 80, 120, 20, 120, 0, 10, 10, 5},
                                   {30231, 90, 220, 20, 120, 0, 10, 10, 5},
                                   {30232, 80, 120, 20, 120, 30, 10, 10, 5},
                                   {30233, 90, 220, 20, 120, 30, 10, 10, 5},
                                   {30234, 2, 2, 2, 2, 0, 0, 0, 0}};
    // Any kind outside 0..3 takes row 4. Unlike the other Default functions, this one never leaves
    // the record unchanged.
    const Row& r = rows[kind >= 0 && kind < 4 ? kind : 4];
    binio::SetText(rec.name, LoadStr(r.name));
    // Every kind gets a reinforced-concrete lintel.
    rec.lintelMaterial = 1;
    rec.width = ScaleRound10(r.width);
    rec.height = ScaleRound10(r.height);
    rec.lintelThickness = ScaleRound10(r.thickness);
    rec.lintelSpan = ScaleRound10(r.span);
    rec.lintelRise = ScaleRound10(r.rise);
    rec.mazzetta = ScaleRound10(r.mazzetta);
    rec.quadro = ScaleRound10(r.quadro);
    rec.sguincio = ScaleRound10(r.sguincio);
    return rec;
}

ArmRec& DefaultArm(ArmRec& rec, int kind) {
    struct Row {
        int name;
        int16_t steel;
        BarGroup ends, vertical, horizontal;
        int16_t minVertical, minHorizontal;
    };
    static constexpr Row rows[] = {{30240, 3, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}, 0, 0},
                                   {30241, 4, {1, 16, 400}, {1, 5, 60}, {2, 5, 60}, 5, 4},
                                   {30242, 3, {2, 16, 500}, {1, 5, 60}, {2, 5, 60}, 4, 4}};
    // A kind outside 0..2 returns the record untouched. In-range kinds still keep the reserved
    // bytes as they were.
    if (kind < 0 || kind > 2) return rec;
    const Row& r = rows[kind];
    binio::SetText(rec.name, LoadStr(r.name));
    rec.steelType = r.steel;
    rec.endBars = r.ends;
    rec.verticalBars = r.vertical;
    rec.horizontalBars = r.horizontal;
    rec.minVerticalPct = r.minVertical;
    rec.minHorizontalPct = r.minHorizontal;
    return rec;
}

CorRec& DefaultCor(CorRec& rec, int kind) {
    struct Row {
        int name;
        int16_t corKind, anchorage, constraint;
        double width, height; // cm
        double force;         // kgf
    };
    static constexpr Row rows[] = {{30280, 0, 0, 0, 0, 0, 0},
                                   {30281, 1, 1, 1, 30, 20, 3000},
                                   {30282, 1, 2, 2, 30, 20, 3000},
                                   {30283, 3, 3, 1, 15, 15, 5000},
                                   {30284, 2, 3, 1, 15, 1, 5000}};
    // Row 0 leaves every value zero, so the kind reads as "none". The force is already in kgf and
    // is only rounded.
    if (kind < 0 || kind > 4) return rec;
    const Row& r = rows[kind];
    binio::SetText(rec.name, LoadStr(r.name));
    rec.corKind = r.corKind;
    rec.anchorage = r.anchorage;
    rec.constraint = r.constraint;
    rec.width = ScaleRound10(r.width);
    rec.height = ScaleRound10(r.height);
    rec.limitTransverseForce = RoundHalfAway(r.force);
    return rec;
}

std::array<int16_t, 2> FndSafetyFactorDefaults(int code) {
    // In hundredths: the NTC 2008 code gives 230 static and 230 seismic, and any other code gives
    // 300 and 240.
    const bool ntc = IsNtc2008(code);
    return {static_cast<int16_t>(ScaleRound100(ntc ? 2.30 : 3.00)),
            static_cast<int16_t>(ScaleRound100(ntc ? 2.30 : 2.40))};
}

namespace {
int OtherCode(int code) {
    // Any code that is not DM 1996 counts as NTC 2008 here, so the other of an unknown code is DM
    // 1996.
    return IsDm1996(code) ? kNtc2008 : kDm1996;
}

// Whether the type holds a sound pair for code.
bool HoldsFndFactorsFor(const FndRec& rec, int code) {
    // The code byte must match 1 + code exactly, and both factors must be positive. A pair with a
    // factor of 0 is treated as not held and gets replaced.
    return rec.otherFactorsCode == 1 + code && FactorIsValid(rec.otherFactorStatic) &&
           FactorIsValid(rec.otherFactorSeismic);
}

// The pair the type holds for the code it is not under.
void PutOtherFndFactors(FndRec& rec, int code, std::array<int16_t, 2> factors) {
    // Writes the pair and its code byte together, so the byte never labels a pair it does not
    // hold.
    rec.otherFactorStatic = factors[0];
    rec.otherFactorSeismic = factors[1];
    rec.otherFactorsCode = static_cast<uint8_t>(1 + code);
}

// The safety factors on the limit load of the soil under the code in force; a new type holds
// the other code's own for that code.
void PutFndSafetyFactors(FndRec& rec) {
    // A new type gets the code in force's factors as its working pair. The other code's own
    // factors are stored as its held pair.
    const int code = projectSettings.normativeCode;
    const auto factors = FndSafetyFactorDefaults(code);
    rec.safetyFactorStatic = factors[0];
    rec.safetyFactorSeismic = factors[1];
    PutOtherFndFactors(rec, OtherCode(code), FndSafetyFactorDefaults(OtherCode(code)));
}
} // namespace

int FndFactorsCode(const FndRec& rec, int code) {
    // A stored code byte decides the answer. For example, byte 1 + kNtc2008 means the pair in
    // force is DM 1996's. With no match, the given code is normalised: DM 1996 stays, and anything
    // else becomes NTC 2008.
    for (int other : {kNtc2008, kDm1996})
        if (rec.otherFactorsCode == 1 + other) return OtherCode(other);
    return IsDm1996(code) ? kDm1996 : kNtc2008;
}

void HoldFndFactors(FndRec& rec, int code) {
    // Writes only when no sound pair is held, so an other-code pair the user set survives.
    const int other = OtherCode(code);
    if (!HoldsFndFactorsFor(rec, other))
        PutOtherFndFactors(rec, other, FndSafetyFactorDefaults(other));
}

std::vector<FndFactorChange> SwitchFndFactors(FndRec& rec, int from, int to) {
    // left holds the defaults of the code being left, and taken those of the code chosen. held is
    // the pair stored for the chosen code when it is sound, and otherwise taken.
    const auto left = FndSafetyFactorDefaults(from), taken = FndSafetyFactorDefaults(to);
    const std::array<int16_t, 2> held = HoldsFndFactorsFor(rec, to)
                                            ? std::array{rec.otherFactorStatic, rec.otherFactorSeismic}
                                            : taken;
    const std::array<int16_t*, 2> fields = {&rec.safetyFactorStatic, &rec.safetyFactorSeismic};
    // Must run after held is read, because it overwrites the stored pair, and before the loop
    // changes the fields, because it saves the values in force for the code being left.
    PutOtherFndFactors(rec, from, {*fields[0], *fields[1]});
    std::vector<FndFactorChange> told;
    for (size_t c = 0; c < 2; ++c) {
        const int16_t old = *fields[c], now = held[c];
        *fields[c] = now;
        // Each code's own giving way to the other's is what the user never set.
        const bool putBack = now != taken[c];
        // A change is reported only when the old value was user-set (not left's default) or the
        // new one is a stored value put back. For example, DM 1996 to NTC 2008 with static 300 and
        // nothing held gives 230 and no report; with static 350 it reports {0, 350, 230, false}.
        if (old != now && (old != left[c] || putBack))
            told.push_back({static_cast<int>(c), old, now, putBack});
    }
    return told;
}

FndRec& DefaultFnd(FndRec& rec, int kind) {
    // Only kinds 0 and 1 exist; any other kind returns the record untouched. webMur and flangeMur
    // are masonry-table indices (FndMurColor indexes with flangeMur).
    if (kind < 0 || kind > 1) return rec;
    if (kind == 0) {
        binio::SetText(rec.name, LoadStr(30372));
        rec.webMur = 2;
        rec.flangeMur = 2;
        rec.leftFlangeBase = rec.leftFlangeHeight = 0;
        rec.rightFlangeBase = rec.rightFlangeHeight = 0;
    } else {
        binio::SetText(rec.name, LoadStr(30373));
        rec.webMur = 9;
        rec.flangeMur = 17;
        rec.leftFlangeBase = ScaleRound10(30);
        rec.leftFlangeHeight = ScaleRound10(50);
        rec.rightFlangeBase = ScaleRound10(40);
        rec.rightFlangeHeight = ScaleRound10(60);
    }
    // Takes the code in force from projectSettings, so defaults built under the two codes differ.
    PutFndSafetyFactors(rec);
    rec.height = ScaleRound10(100);
    rec.leanHeight = ScaleRound10(20);
    // 4.5 is scaled by 10000 into kgf/m2 (45000). FndAllowablePressure scales it back by 0.0001
    // into kgf/cm2.
    rec.limitLoadStatic = ScaleRound10000(4.5);
    rec.limitLoadSeismic = ScaleRound10000(4.5);
    rec.subgradeModulus = ScaleRound1e6(5);
    rec.leanUnitWeight = 2400;
    rec.soilStiffnessWeight = 1800;
    rec.unused96 = 50;
    rec.raise = 0;
    rec.subgradeFactor = 0.5;
    return rec;
}

ImpRec& DefaultImp(ImpRec& rec, int kind) {
    // Sizes are in cm, stored ×10 in mm. The distribution factor is stored in hundredths, so 0.10
    // becomes 10.
    struct Row {
        int name;
        int16_t joists;
        double distribution;
        double spacing, base, height, slab; // cm
        double selfWeight;                  // kgf/m2
    };
    static constexpr Row rows[] = {{30380, 0, 0.10, 50, 10, 16, 5, 350},
                                   {30381, 1, 0.05, 100, 20, 20, 3, 280},
                                   {30382, 2, 0.05, 100, 20, 20, 3, 280}};
    if (kind < 0 || kind > 2) return rec;
    const Row& r = rows[kind];
    binio::SetText(rec.name, LoadStr(r.name));
    rec.joistType = r.joists;
    rec.distributionFactor = static_cast<int16_t>(ScaleRound100(r.distribution));
    rec.joistSpacing = ScaleRound10(r.spacing);
    rec.joistBase = ScaleRound10(r.base);
    rec.joistHeight = ScaleRound10(r.height);
    rec.slabThickness = ScaleRound10(r.slab);
    rec.selfWeight = RoundHalfAway(r.selfWeight);
    return rec;
}

TrvRec& DefaultTrv(TrvRec& rec, int kind) {
    // Sizes are in mm, stored ×10 in tenths of a millimetre. For example, a web of 7.5 mm becomes
    // 75.
    struct Row {
        int name;
        int16_t material, section;
        double width, height, web, flange; // mm
    };
    static constexpr Row rows[] = {{30550, 0, 0, 300, 500, 0, 0},
                                   {30551, 7, 0, 200, 300, 0, 0},
                                   {30552, 3, 3, 90, 200, 7.5, 11.3},
                                   {30553, 4, 3, 100, 200, 5.6, 8.5},
                                   {30554, 5, 3, 200, 200, 9, 15}};
    if (kind < 0 || kind > 4) return rec;
    const Row& r = rows[kind];
    binio::SetText(rec.name, LoadStr(r.name));
    rec.material = r.material;
    rec.sectionKind = r.section;
    rec.totalWidth = ScaleRound10(r.width);
    rec.totalHeight = ScaleRound10(r.height);
    rec.webThickness = ScaleRound10(r.web);
    rec.flangeThickness = ScaleRound10(r.flange);
    return rec;
}

RipRec& DefaultRip(RipRec& rec, short kind, int material) {
    // The record is cleared first, so kinds 0 and 1 keep every numeric field at zero. Unknown
    // kinds keep only ripKind and material.
    rec = RipRec{};
    rec.ripKind = kind;
    rec.material = static_cast<int16_t>(material);
    auto put = [&](int name, double spacing, double area, double strength) {
        binio::SetText(rec.name, LoadStr(name));
        rec.meshDiameter = 6;
        // The spacing is given in cm and stored in mm, so 15 becomes 150 for both directions.
        rec.spacingH = rec.spacingV = static_cast<int16_t>(ScaleRound10(spacing));
        rec.ribArea = ScaleRound100(area);
        rec.strength = ScaleRound10000(strength);
    };
    switch (kind) {
    case 0:
        binio::SetText(rec.name, "-");
        break;
    case 1:
        binio::SetText(rec.name, LoadStr(30500));
        break;
    case 2:
        put(30501, 15, 28.27, 3800);
        rec.connectorDensity = 4;
        rec.connectorDiameter = 8;
        break;
    case 3:
        // The composite's strength depends on the material passed in: 24000 for material 1, 15500
        // for any other.
        put(30502, 30, 12.00, material == 1 ? 24000 : 15500);
        break;
    case 4:
        put(30503, 80, 20.00, 2600);
        rec.pretension = ScaleRound10000(10);
        break;
    default:
        break;
    }
    return rec;
}

bool ModifyApr(int k, const AprRec& old) {
    // Nothing to check for a k outside the table or an unallocated table; returning true keeps the
    // edit.
    if (k < 1 || k > aprTable.count() || !aprTable.allocated()) return true;
    const int16_t type = static_cast<int16_t>(k - 1);
    bool asked = false;
    // Starts at level 1, so level-0 panels are never checked. It stops at whichever comes first,
    // livCount or kMaxLiv.
    for (int lv = 1; lv < modelCounts.livCount && lv < kMaxLiv; ++lv) {
        auto& pans = panTables[static_cast<size_t>(lv)];
        for (int p = 0; p < pans.count(); ++p) {
            int j = 0;
            while (j < OpeningCount(pans[p])) {
                AprEntry e = pans[p].aprs[static_cast<size_t>(j)];
                // AprFitsInPan is called with a copy of the entry and 1-based panel and opening
                // numbers.
                if (e.aprType != type || AprFitsInPan(&e, p + 1, j + 1, lv)) {
                    ++j;
                    continue;
                }
                // The question comes before the first removal, so a No restores slot k-1 with
                // every panel still as it was.
                if (!asked) {
                    asked = true;
                    if (!host().AskYesNo(LoadStr(10000), LoadStr(30216))) {
                        aprTable[k - 1] = old;
                        return false;
                    }
                }
                int before = pans[p].openingCount;
                RemoveAprFromPan(p + 1, j + 1, lv);
                // The opening that moved into place j is examined next; a removal that did
                // nothing must not hold the scan on the same entry.
                if (pans[p].openingCount >= before) ++j;
            }
        }
    }
    return true;
}

void ModifyCor(int) {}
void ModifyImp(int) {}

void ModifyTrv(int k) {
    if (k < 1 || k > trvTable.count() || !trvTable.allocated()) return;
    // The width is in tenths of a millimetre and is cut to whole mm, clamped to the int16 range.
    // For example, 3000 gives 300.
    int mm = std::clamp(trvTable[k - 1].totalWidth / 10, 0, 32767);
    ForEachPan([&](int, int, PanRec& p) {
        if (p.kind != 2 || p.type != k - 1) return;
        p.coreThick = p.totalThick = static_cast<int16_t>(mm);
        p.layerLeft = p.layerRight = 0;
    });
}

// Kinds 1 and 2 are skipped. Panels whose alignment or either end node is outside its table get
// their outline redone but no node work. A node shared by several panels is refreshed once for
// each.
void RecomputeFndPans() {
    // The nodes refreshed here are not the edit's: the status keeps the edit's own text.
    const std::string status = statusText;
    for (int lv = 0; lv < kMaxLiv; ++lv) {
        auto& pans = panTables[static_cast<size_t>(lv)];
        for (int i = 0; i < pans.count(); ++i) {
            PanRec& p = pans[i];
            if (p.kind == 1 || p.kind == 2) continue;
            UpdatePanOutline(&p);
            if (p.align < 0 || p.align >= alignTable.count()) continue;
            const AlignRec& al = alignTable[p.align];
            if (al.nodA < 0 || al.nodA >= nodTable.count() || al.nodB < 0 ||
                al.nodB >= nodTable.count())
                continue;
            NodRec* a = &nodTable[al.nodA];
            NodRec* b = &nodTable[al.nodB];
            UpdateNodCorners(a, lv);
            UpdateNodCorners(b, lv);
            UpdateNodMur(a, lv);
            UpdateNodMur(b, lv);
            RebuildPansAtNod(a, lv);
            RebuildPansAtNod(b, lv);
        }
    }
    statusText = status;
}

int AprLintelLength(const AprRec& apr) {
    // The clear opening plus both reveals plus 100 mm, computed in 64 bits. For the kind-0
    // default, 800 + 2 × (100 + 50) + 100 = 1200, and the longer of that and the span (1200) is
    // returned.
    int64_t reveal = int64_t{apr.width} + 2 * (int64_t{apr.quadro} + apr.sguincio) + 100;
    return static_cast<int>(
        std::clamp<int64_t>(std::max<int64_t>(apr.lintelSpan, reveal), INT32_MIN, INT32_MAX));
}

double FndAllowablePressure(const FndRec& fnd, int mode) {
    bool statics = mode == 1;
    // kgf/m2 × 0.0001 gives kgf/cm2, and the factor in hundredths is scaled by 0.01. The static
    // default gives 45000 × 0.0001 / 2.30 ≈ 1.96.
    double load = (statics ? fnd.limitLoadStatic : fnd.limitLoadSeismic) * 0.0001;
    int factor = statics ? fnd.safetyFactorStatic : fnd.safetyFactorSeismic;
    // A factor of 0 or less would make the capacity infinite: no pressure is allowed instead.
    if (!FactorIsValid(factor)) return 0;
    return load / (factor * 0.01);
}

bool FndFactorsValid(const FndRec& fnd) {
    return FactorIsValid(fnd.safetyFactorStatic) && FactorIsValid(fnd.safetyFactorSeismic);
}

uint32_t FndMurColor(const FndRec& fnd) {
    // A flangeMur outside the masonry table, or an unallocated table, gives the colour of a
    // value-initialised masonry record.
    if (fnd.flangeMur >= 0 && fnd.flangeMur < murTable.count() && murTable.allocated())
        return MurColor(murTable[fnd.flangeMur]);
    return MurColor(MurRec{});
}

namespace {
// A material or section kind outside its list reads as the first entry, the default kind's.
int TrvMaterial(const TrvRec& trv) {
    return trv.material >= 0 && trv.material <= 8 ? trv.material : 0;
}
int TrvSection(const TrvRec& trv) {
    return trv.sectionKind >= 0 && trv.sectionKind <= 3 ? trv.sectionKind : 0;
}
} // namespace

uint32_t TrvColor(const TrvRec& trv) {
    static constexpr uint8_t rgb[9][3] = {{195, 245, 255}, {150, 240, 255}, {100, 235, 255},
                                          {192, 255, 192}, {160, 255, 160}, {128, 255, 128},
                                          {255, 230, 160}, {255, 200, 120}, {255, 170, 80}};
    const uint8_t* c = rgb[TrvMaterial(trv)];
    // Packs the row's first entry into the low byte, matching the header's 0x00BBGGRR layout.
    return c[0] | (uint32_t{c[1]} << 8) | (uint32_t{c[2]} << 16);
}

double TrvWeightPerLength(const TrvRec& trv) {
    // ×0.0001 turns tenths of a millimetre into metres, so the area is in m2 and area × kgf/m3
    // gives kgf/m.
    double b = trv.totalWidth * 0.0001, h = trv.totalHeight * 0.0001;
    double tw = trv.webThickness * 0.0001, tf = trv.flangeThickness * 0.0001;
    double area = 0;
    switch (TrvSection(trv)) {
    case 1:
    case 2:
        area = tw * h + 2 * ((b - tw) / 2) * tf;
        break;
    case 3:
        area = tw * h + 4 * ((b - tw) / 2) * tf;
        break;
    default:
        area = b * h;
        break;
    }
    int m = TrvMaterial(trv);
    // Materials 0..2 weigh 2500, 3..5 weigh 7780 and 6..8 weigh 800. The kind-0 default, 0.3 × 0.5
    // m × 2500, gives 375 kgf/m.
    double unitWeight = m <= 2 ? 2500 : m <= 5 ? 7780 : 800;
    return area * unitWeight;
}

int TrvSectionOutline(const TrvRec& trv, IntPoint* out, int inset) {
    int b = trv.totalWidth / 10, h = trv.totalHeight / 10;
    int w = trv.webThickness / 10, f = trv.flangeThickness / 10;
    // e is one flange overhang in whole mm. For the kind-2 default it is (90 - 7) / 2 = 41, with
    // the 7.5 mm web cut to 7. The inset is taken off e as well as off each dimension.
    int e = (b - w) / 2;
    b -= inset;
    h -= inset;
    w -= inset;
    f -= inset;
    e -= inset;
    auto put = [&](std::initializer_list<IntPoint> pts) {
        // Copies the points into out from index 0 and returns their count. The caller's buffer
        // must take 12.
        int n = 0;
        for (IntPoint p : pts)
            out[n++] = p;
        return n;
    };
    switch (TrvSection(trv)) {
    case 1:
        return put({{0, 0}, {b, 0}, {b, -f}, {b - e, -f}, {b - e, -h}, {e, -h}, {e, -f}, {0, -f}});
    case 2:
        return put({{e, 0},
                    {e + w, 0},
                    {e + w, f - h},
                    {b, f - h},
                    {b, -h},
                    {0, -h},
                    {0, f - h},
                    {e, f - h}});
    case 3:
        return put({{0, 0},
                    {b, 0},
                    {b, -f},
                    {b - e, -f},
                    {b - e, f - h},
                    {b, f - h},
                    {b, -h},
                    {0, -h},
                    {0, f - h},
                    {e, f - h},
                    {e, -f},
                    {0, -f}});
    default:
        return put({{0, 0}, {b, 0}, {b, -h}, {0, -h}});
    }
}
