/*
 * Builds and maintains masonry type records: defaults from per-kind reference tables, strengths
 * and moduli for new and existing masonry, combined safety factors, display colours, and insertion
 * and deletion in murTable. DefaultMur clears a record and sets kind, reinforcement and mortar.
 * ApplyMurKindDefaults then fills the name, block strengths, drifts and categories, calls
 * MurDefaultsNew or MurDefaultsExistingNtc08 for f, fv, E and G, and finally writes the
 * project-setting factors. The functions share projectSettings, the editable murKindColors, and
 * the panel, rib, foundation and node tables whose masonry references RenumberMur walks and
 * MurInUse searches.
 */
#include "model/Umur.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>

#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

// Zero-initialized as a global; AllocMurTable registers it as the table's default before
// allocating.
MurRec murDefault;

// clang-format off
const std::array<std::array<int16_t, 12>, kMurKindCount> murKindTable = {{
    {1, 920, 200, 40, 13, 12, 12, 10, 10, 12, 150, 250},
    {1, 600, 150, 40, 19, 12, 12, 10, 10, 12, 150, 250},
    {0, 800, 800, 40, 15, 13, 13, 10, 10, 13, 130, 200},
    {0, 920, 200, 40, 12, 13, 13, 10, 10, 13, 130, 200},
    {0, 200, 100, 40, 11, 13, 13, 10, 10, 13, 120, 150},
    {0, 400, 400, 40, 18, 15, 15, 10, 13, 15, 120, 150},
    {0, 600, 400, 40, 20, 13, 13, 10, 10, 13, 120, 200},
    {0, 300, 200, 40, 14, 13, 13, 10, 10, 13, 130, 200},
    {0, 200, 100, 40, 12, 13, 13, 10, 10, 13, 120, 150},
    {0, 400, 400, 40, 22, 12, 12, 10, 12, 12, 120, 150},
    {0, 320, 320, 40, 16, 15, 17, 10, 15, 20, 130, 200},
    {0, 400, 400, 40, 21, 13, 15, 11, 13, 15, 120, 150},
    {0, 400, 400, 40, 21, 13, 15, 11, 13, 15, 130, 150},
    {0, 280, 280, 40, 19, 15, 20, 13, 15, 25, 120, 150},
    {0, 280, 280, 40, 19, 15, 20, 13, 15, 25, 120, 150},
    {0, 240, 240, 40, 20, 14, 17, 12, 15, 20, 120, 150},
    {0, 240, 240, 40, 20, 14, 17, 12, 15, 20, 130, 150},
    {0, 1500, 1500, 40, 25, 10, 10, 10, 10, 10, 150, 250},
}};

// Row 17 is identical here and in murRefOpcm, and MurDefaultsExisting reads only its [0] and [1]
// for that kind.
const std::array<std::array<int16_t, 8>, kMurKindCount> murRefNtc08 = {{
    {4000, 6000, 300, 400, 360, 540, 108, 162},
    {3000, 4400, 180, 240, 240, 352, 60, 88},
    {5000, 8000, 240, 320, 350, 560, 87, 140},
    {4000, 6000, 300, 400, 360, 540, 108, 162},
    {1000, 1500, 75, 100, 90, 135, 27, 40},
    {2400, 4000, 60, 92, 120, 180, 40, 60},
    {3450, 5060, 207, 276, 276, 404, 69, 101},
    {3000, 4400, 180, 240, 240, 352, 60, 88},
    {1500, 2000, 95, 125, 120, 160, 30, 44},
    {6000, 8000, 90, 120, 240, 320, 78, 94},
    {1400, 2400, 28, 42, 90, 126, 30, 42},
    {2600, 3800, 56, 74, 150, 198, 50, 66},
    {2860, 4180, 61, 81, 165, 217, 55, 72},
    {1000, 1800, 20, 32, 69, 105, 23, 35},
    {1100, 1980, 22, 35, 75, 115, 25, 38},
    {2000, 3000, 35, 51, 102, 144, 34, 48},
    {2200, 3300, 38, 56, 112, 158, 37, 52},
    {10000, 30000, 1250, 1820, 1800, 3100, 750, 1290},
}};

const std::array<std::array<int16_t, 8>, kMurKindCount> murRefOpcm = {{
    {4000, 6000, 300, 400, 340, 440, 68, 88},
    {3000, 4400, 180, 240, 270, 350, 54, 70},
    {3800, 5000, 240, 320, 280, 360, 56, 72},
    {4000, 6000, 300, 400, 340, 440, 68, 88},
    {460, 1500, 30, 100, 34, 110, 7, 22},
    {1800, 2800, 60, 92, 180, 240, 30, 40},
    {3450, 5100, 200, 280, 310, 400, 62, 80},
    {3000, 4400, 180, 240, 270, 350, 54, 70},
    {1500, 2000, 95, 125, 220, 280, 44, 56},
    {3000, 4000, 78, 98, 234, 282, 39, 47},
    {800, 1200, 28, 42, 90, 126, 15, 21},
    {1500, 2000, 56, 74, 150, 198, 25, 33},
    {1650, 2200, 61, 81, 150, 198, 25, 33},
    {600, 900, 20, 32, 69, 105, 11, 17},
    {780, 1170, 26, 41, 69, 105, 11, 17},
    {1100, 1550, 35, 51, 102, 144, 17, 24},
    {1320, 1860, 42, 61, 102, 144, 17, 24},
    {10000, 30000, 1250, 1820, 1800, 3100, 750, 1290},
}};

// Not const: SetMurKindColor overwrites rows here, and MurColorRGB lightens them by mortar class.
std::array<std::array<uint8_t, 3>, kMurKindCount> murKindColors = {{
    {178, 38, 38}, {41, 129, 85}, {255, 97, 1}, {255, 49, 49}, {255, 73, 160}, {255, 192, 192},
    {49, 97, 255}, {97, 194, 255}, {145, 254, 255}, {244, 244, 176}, {251, 200, 101},
    {255, 129, 245}, {218, 129, 255}, {189, 252, 100}, {141, 240, 0}, {220, 180, 132},
    {205, 149, 83}, {200, 216, 216},
}};

namespace {

// New masonry: block strength fbk, then fk for M2.5 .. M15, all in N/cm2. The first row
// differs between natural stone and the other elements.
using StrengthTable = std::array<std::array<double, 7>, 9>;
// Six fk columns, one per mortar class M2.5 .. M15, for rows 1..8 of the strength tables; kRowFbk
// holds the matching block strengths.
constexpr std::array<double, 6> kRows2to9[] = {
    {200, 220, 220, 220, 220, 220},   {300, 330, 330, 340, 340, 350},
    {350, 410, 430, 450, 460, 500},   {410, 470, 500, 530, 560, 620},
    {510, 600, 640, 670, 730, 820},   {610, 700, 760, 800, 870, 970},
    {720, 860, 940, 1000, 1080, 1200}, {720, 1040, 1130, 1200, 1290, 1430}};
constexpr double kRowFbk[] = {300, 500, 750, 1000, 1500, 2000, 3000, 4000};
// clang-format on

constexpr StrengthTable MakeStrengthTable(double fbk0, double fk0) {
    StrengthTable t{};
    // Row 0 is the lowest block strength, with one fk for every mortar class; a block strength
    // below it gives fk 0 in NtcMasonryStrength.
    t[0] = {fbk0, fk0, fk0, fk0, fk0, fk0, fk0};
    for (size_t i = 0; i < 8; ++i) {
        t[i + 1][0] = kRowFbk[i];
        for (size_t m = 0; m < 6; ++m)
            t[i + 1][m + 1] = kRows2to9[i][m];
    }
    return t;
}
// Kinds 9..16 use the stone table and every other kind the block table; only row 0 differs between
// them.
constexpr StrengthTable kStoneStrength = MakeStrengthTable(150, 100);
constexpr StrengthTable kBlockStrength = MakeStrengthTable(200, 120);

// Kilograms-force per newton (1/9.80665).
constexpr double kKgfPerN = 0.10197162129779283;

int SafeKind(int kind) {
    return kind >= 0 && kind < kMurKindCount ? kind : 13;
}
int SafeMortar(int mortar) {
    return mortar >= 0 && mortar < kMortarClassCount ? mortar : 0;
}
const std::array<int16_t, 12>& KindRow(const MurRec& rec) {
    return murKindTable[static_cast<size_t>(MurKind(rec))];
}
double Clamp01(double x) {
    return std::clamp(x, 0.0, 1.0);
}

void MurDefaultsExisting(MurRec& rec, const std::array<std::array<int16_t, 8>, kMurKindCount>& t) {
    const auto& r = t[static_cast<size_t>(MurKind(rec))];
    // A quality index outside 0..100 would reach beyond the reference values.
    double q = Clamp01(rec.qualityIndex / 100.0);
    auto lerp = [q](double lo, double hi) { return q * (hi - lo) + lo; };
    // Kind 17 derives everything from one fc in kgf/cm2; quality 50 gives fc = 20000 x 0.0102 =
    // 203.9, fv = 53.9 / 35 + 14 = 15.5, E = sqrt(203.9) x 18000 x 100 = about 25.7 million and G
    // = 5/12 of E. It returns before the friction, partial factors and confidence below, which
    // keep whatever the caller set.
    if (MurKind(rec) == 17) {
        double fc = lerp(r[0], r[1]) * 0.010197162129779282;
        rec.f = ScaleRound10000(fc);
        rec.fv = ScaleRound10000((fc - 150) / 35 + 14);
        rec.E = static_cast<int32_t>(std::trunc(std::sqrt(fc) * 18000 * 100));
        rec.G = static_cast<int32_t>(std::trunc(rec.E * 0.4166666666666667));
        return;
    }
    // Strengths take the mortar and connection coefficients, while the moduli below take the
    // mortar coefficient alone. For kind 0 with mortar class 4 and connection 1: b = (1.2 - 1) x
    // 0.8 + 1 = 1.16 and c = 1.16. At quality 50 this gives f = 5000 x 0.01183 = 59.1 kgf/cm2,
    // stored as about 414,000 after the x10000 and x0.7.
    double b = MurCoefMortar(rec);
    double c = b * MurCoefConnection(rec, rec.connection);
    double s = c * 0.1 * kKgfPerN;
    rec.f = static_cast<int32_t>(std::trunc(ScaleRound10000(lerp(r[0] * s, r[1] * s)) * 0.7));
    rec.fv = static_cast<int32_t>(std::trunc(ScaleRound10000(lerp(r[2] * s, r[3] * s)) * 0.7));
    // r[4..7] are in units of 10 N/mm2, which is 1000 N/cm2, so m converts them to kgf/cm2; the
    // x100 below makes hundredths.
    double m = b * 1000 * kKgfPerN;
    rec.E = static_cast<int32_t>(std::trunc(lerp(r[4] * m, r[5] * m) * 100));
    rec.G = static_cast<int32_t>(std::trunc(lerp(r[6] * m, r[7] * m) * 100));
    rec.tanFriction = 40;
    rec.gammaStatic = GammaMNtc08(rec.catElements, rec.catMortar, rec.execClass);
    rec.gammaSeismic = 200;
    rec.gammaPushover = 100;
    // The values of an existing masonry, whatever the type's state: the level's factor.
    MurRec existing = rec;
    existing.newMasonry = 0;
    rec.confidence =
        MurFactorsOfSettings(existing, projectSettings.newBuilding, projectSettings.knowledgeLevel)
            .confidence;
}

} // namespace

int MurKind(const MurRec& rec) {
    return SafeKind(rec.elementKind);
}
int MurMortar(const MurRec& rec) {
    return SafeMortar(rec.mortarClass);
}
const std::string& MurKindName(int kind) {
    return ListText(40510, kMurKindCount, kind);
}
const std::string& MortarName(int mortar) {
    return ListText(30561, kMortarClassCount, mortar);
}

// For example, existing masonry in an existing building at knowledge level 1 gives {120, 100,
// 100}.
MurSettingFactors MurFactorsOfSettings(const MurRec& rec, int newBuilding, int knowledgeLevel) {
    const bool isNew = newBuilding == 1;
    // LC1, LC2, LC3; a level outside them reads as LC1, the most cautious.
    const int16_t fc = knowledgeLevel == 2 ? 100 : knowledgeLevel == 1 ? 120 : 135;
    return {isNew || rec.newMasonry ? int16_t{100} : fc, 100, isNew ? int16_t{300} : int16_t{100}};
}

MurRec& DefaultMur(MurRec& rec, short kind) {
    // Clearing first makes every reserved and unset field zero before the kind defaults are
    // written.
    rec = MurRec{};
    int k = SafeKind(kind);
    rec.elementKind = static_cast<int16_t>(k);
    rec.armType = murKindTable[static_cast<size_t>(k)][0];
    // Mortar class by kind: 0 and 1 get M12, kinds 2..4 and 6..8 get M10, all others M5.
    rec.mortarClass = k <= 1 ? 4 : (k <= 4 || (k >= 6 && k <= 8)) ? 3 : 1;
    rec.newMasonry = 0;
    ApplyMurKindDefaults(rec);
    return rec;
}

MurRec MurTypeDefault() {
    MurRec rec;
    return DefaultMur(rec, 0);
}

void ApplyMurKindDefaults(MurRec& rec) {
    int k = MurKind(rec);
    const auto& t = KindRow(rec);
    const std::string& mortar = MortarName(MurMortar(rec));
    if (k == 17) {
        binio::SetText(rec.name, MurKindName(k));
    } else if (rec.armType < 1) {
        binio::SetText(rec.name, MurKindName(k) + " +" + mortar);
    } else {
        // Kinds 0 and 2..5, kind 1 and 6..8, and the remaining kinds each pick a different group
        // label, which fills the template with the reinforcement type and mortar name.
        int group = (k == 0 || (k >= 2 && k <= 5))   ? 40602
                    : (k == 1 || (k >= 6 && k <= 8)) ? 40603
                                                     : 40604;
        binio::SetText(rec.name, FillText(LoadStr(40605),
                                          {LoadStr(group), std::to_string(rec.armType), mortar}));
    }
    // fbv and fbo must be set before MurDefaultsNew below, which reads them back to compute fk and
    // fv0.
    rec.fbv = NPerCm2ToStoredStress(t[1]);
    rec.fbo = NPerCm2ToStoredStress(t[2]);
    rec.unitWeight = KnToStoredForce(t[4]);
    rec.ductCrackOld = t[10];
    rec.ductUltOld = t[11];
    rec.tanFriction = t[3];

    bool isNew = rec.newMasonry != 0;
    rec.driftDamage = 3;
    if (k == 17) {
        rec.driftShear = 8;
        rec.driftFlexure = 12;
    } else if (rec.armType >= 1) {
        rec.driftShear = isNew ? 8 : 6;
        rec.driftFlexure = isNew ? 12 : 10;
    } else {
        rec.driftShear = 4;
        rec.driftFlexure = isNew ? 8 : 6;
    }
    // The categories must be set before the gamma call and the mechanical defaults, which read
    // them; 1, 1, 1 gives a gamma of 300.
    rec.catElements = rec.catMortar = rec.execClass = rec.connection = 1;
    rec.qualityIndex = 50;
    rec.gammaStaticOld = 300;
    rec.gammaPushoverOld = 100;
    rec.gammaStatic = GammaMNtc08(rec.catElements, rec.catMortar, rec.execClass);
    rec.gammaSeismic = 200;
    rec.gammaPushover = 100;
    if (isNew)
        MurDefaultsNew(rec);
    else
        MurDefaultsExistingNtc08(rec);
    // The factors the building type and the knowledge level give, as every masonry type of the
    // project has them: a new building's D.M. 1996 gsi is 3,00 whatever the kind.
    PutMurSettingFactors(rec);
}

void PutMurSettingFactors(MurRec& rec) {
    const MurSettingFactors f =
        MurFactorsOfSettings(rec, projectSettings.newBuilding, projectSettings.knowledgeLevel);
    rec.confidence = f.confidence;
    rec.confidenceOld = f.confidenceOld;
    rec.gammaSeismicOld = f.gammaSeismicOld;
}

void MurDefaultsExistingNtc08(MurRec& rec) {
    MurDefaultsExisting(rec, murRefNtc08);
}
void MurDefaultsExistingOpcm(MurRec& rec) {
    MurDefaultsExisting(rec, murRefOpcm);
}

// Uses the stored block strengths rounded to N/cm2; kind 17 keeps whatever values it already has.
void MurDefaultsNew(MurRec& rec) {
    int k = MurKind(rec);
    if (k == 17) return;
    double fb = std::round(StoredStressToNPerCm2(rec.fbv));
    double fo = std::round(StoredStressToNPerCm2(rec.fbo));
    short mortar = static_cast<short>(MurMortar(rec));
    double fk = NtcMasonryStrength(static_cast<short>(k), mortar, fb);
    double fv0 = NtcShearStrength0(static_cast<short>(k), mortar, fo, fb);
    rec.f = NPerCm2ToStoredStress(fk);
    rec.fv = NPerCm2ToStoredStress(fv0);
    // E is taken as 1000 fk, converted to kgf/cm2 and stored in hundredths; G is 0.4 E.
    rec.E = static_cast<int32_t>(std::trunc(fk * 1000 * kKgfPerN * 100));
    rec.G = static_cast<int32_t>(std::trunc(rec.E * 0.4));
    rec.gammaStatic = GammaMNtc08(rec.catElements, rec.catMortar, rec.execClass);
    rec.gammaSeismic = 200;
    rec.gammaPushover = 100;
    rec.confidence = 100;
}

short GammaMNtc08(short catElements, short catMortar, short execClass) {
    // Any execClass other than 0 (class 2, not given, or out of range) takes the class-2 values.
    bool class1 = execClass == 0; // "not given" counts as class 2
    if (catElements == 0 && catMortar == 0) return class1 ? 200 : 250;
    if (catElements == 0 && catMortar == 1) return class1 ? 220 : 270;
    return class1 ? 250 : 300;
}

double NtcMasonryStrength(short kind, short mortar, double fbk) {
    int k = SafeKind(kind);
    const StrengthTable& t = (k >= 9 && k <= 16) ? kStoneStrength : kBlockStrength;
    size_t col = static_cast<size_t>(SafeMortar(mortar)) + 1;
    double fk;
    // Written as a negated comparison so that a NaN strength also gives 0.
    if (!(fbk >= t[0][0])) {
        fk = 0;
    } else if (fbk >= t[8][0]) {
        fk = t[8][col];
    } else {
        // Finds the bracketing rows. For fbk 920 with mortar class 4 on the block table the loop
        // stops at i = 3 (750 .. 1000), giving fk = 460 + 170 / 250 x 100 = 528 N/cm2.
        size_t i = 0;
        while (i < 7 && !(fbk <= t[i + 1][0]))
            ++i;
        double x0 = t[i][0], x1 = t[i + 1][0];
        fk = t[i][col] + (fbk - x0) / (x1 - x0) * (t[i + 1][col] - t[i][col]);
    }
    // Kinds 4 and 8 keep 75% of the table strength, and kinds 11, 13 and 15 keep 80%.
    if (k == 4 || k == 8) return fk * 0.75;
    if (k == 11 || k == 13 || k == 15) return fk * 0.8;
    return fk;
}

double NtcShearStrength0(short kind, short mortar, double fbo, double fbv) {
    int k = SafeKind(kind);
    int m = SafeMortar(mortar);
    bool clay = k == 0 || (k >= 2 && k <= 5);
    double v;
    // Both the block strength and the mortar class must pass a threshold. Kind 0 with fbv 920 and
    // mortar 4 takes the middle branch: 20, capped at 1.4 x fbo = 280.
    if (fbv > 1500 && m > 2)
        v = clay ? 30 : 20;
    else if (fbv > 750 && m > 0)
        v = clay ? 20 : 15;
    else
        v = 10;
    switch (k) {
    case 4:
    case 8:
        v *= 0.5;
        break;
    case 11:
    case 13:
    case 16:
        v *= 0.6;
        break;
    case 12:
    case 14:
        v *= 0.8;
        break;
    case 15:
        v *= 0.4;
        break;
    default:
        break;
    }
    // The result never exceeds 1.4 times the horizontal block strength.
    return std::min(v, 1.4 * fbo);
}

double MurCoefMortar(const MurRec& rec) {
    if (MurKind(rec) == 17) return 1;
    // Ramps from 1 at mortar class 0 to the full table coefficient at class 5; 0.2 x class is
    // clamped, so out-of-range classes stay within those ends.
    return (KindRow(rec)[5] * 0.1 - 1) * Clamp01(MurMortar(rec) * 0.2) + 1;
}

double MurCoefInjection(const MurRec& rec, int grade) {
    if (MurKind(rec) == 17) return 1;
    // Dividing by the mortar coefficient makes the product with MurCoefMortar equal the table
    // coefficient at grade 5 or above; grade 0 or below gives 1.
    return (KindRow(rec)[6] * 0.1 / MurCoefMortar(rec) - 1) * Clamp01(grade * 0.2) + 1;
}

double MurCoefConnection(const MurRec& rec, int connection) {
    if (MurKind(rec) == 17) return 1;
    // The connection is not clamped: 0 gives 1, 2 gives the full table value, e.g. 1.2 for kind 9.
    return (KindRow(rec)[8] * 0.1 - 1) * connection * 0.5 + 1;
}

double MurCoefPlaster(const MurRec& rec) {
    if (MurKind(rec) == 17) return 1;
    return KindRow(rec)[9] * 0.1;
}

double MurPlasterOverConnection(const MurRec& rec) {
    if (MurKind(rec) == 17) return 1;
    return static_cast<double>(KindRow(rec)[9]) / KindRow(rec)[8];
}

namespace {
double ExistingFactor(const MurRec& rec) {
    // The 0.7 applies to every existing masonry record, matching the 0.7 already stored in its f
    // and fv.
    return rec.newMasonry ? 1.0 : 0.7;
}
} // namespace

double MurStaticFactorOld(const MurRec& rec) {
    // Both factors are stored in hundredths, hence the two 0.01 terms; gamma 300, confidence 135
    // and existing masonry give 3.00 x 1.35 x 0.7 = 2.835.
    return rec.confidenceOld * 0.01 * 0.01 * rec.gammaStaticOld * ExistingFactor(rec);
}
double MurSeismicFactorOld(const MurRec& rec) {
    return rec.confidenceOld * 0.01 * 0.01 * rec.gammaSeismicOld * ExistingFactor(rec);
}
double MurStaticFactor(const MurRec& rec) {
    return rec.gammaStatic * 0.01 * 0.01 * rec.confidence * ExistingFactor(rec);
}
double MurSeismicFactor(const MurRec& rec) {
    return rec.confidence * 0.01 * 0.01 * rec.gammaSeismic * ExistingFactor(rec);
}

double MurDesignShear(const MurRec& rec) {
    double factor = Dm1996InForce() ? MurSeismicFactorOld(rec) : MurSeismicFactor(rec);
    // A factor of 0 or less would make the strength infinite: the masonry carries nothing.
    if (!(factor > 0)) return 0;
    // fv is in kgf/m2, so x0.0001 gives kgf/cm2; fv 150,000 with factor 2.835 gives 5.29.
    return rec.fv * 0.0001 / factor;
}

bool MurFactorsValid(const MurRec& rec) {
    for (int16_t v :
         {rec.gammaStaticOld, rec.gammaSeismicOld, rec.gammaPushoverOld, rec.confidenceOld,
          rec.gammaStatic, rec.gammaSeismic, rec.gammaPushover, rec.confidence})
        if (!FactorIsValid(v)) return false;
    return true;
}

void MurColorRGB(const MurRec& rec, uint8_t out[3]) {
    const auto& base = murKindColors[static_cast<size_t>(MurKind(rec))];
    // Each mortar class moves the colour 7.5% toward white, so class 5 moves it 37.5%: 178 becomes
    // 178 + 77 x 0.375 = 206.
    double d = MurMortar(rec) * 0.075;
    for (size_t i = 0; i < 3; ++i) {
        double c = base[i];
        out[i] = static_cast<uint8_t>(std::trunc(std::min(c + (255 - c) * d, 255.0)));
    }
}

uint32_t MurColor(const MurRec& rec) {
    uint8_t c[3];
    MurColorRGB(rec, c);
    // Red goes in the low byte, blue in the third.
    return c[0] + 256u * c[1] + 65536u * c[2];
}

void SetMurKindColor(const MurRec& rec, uint32_t colour) {
    // A kind outside the list has no colour of its own to set.
    if (rec.elementKind < 0 || rec.elementKind >= kMurKindCount) return;
    auto& base = murKindColors[static_cast<size_t>(rec.elementKind)];
    base = {static_cast<uint8_t>(colour), static_cast<uint8_t>(colour >> 8),
            static_cast<uint8_t>(colour >> 16)};
}

void RefreshAfterMurEdit() {
    // Every node is refreshed: the status keeps the edit's own text, not the last node's.
    const std::string status = statusText;
    // Bounded by both the model's level count and kMaxLiv, so the loop stays within the level
    // tables.
    for (int lv = 0; lv < modelCounts.livCount && lv < kMaxLiv; ++lv)
        for (NodRec& n : nodTable)
            UpdateNodMur(&n, lv);
    statusText = status;
    if (!host().PanelPropertiesOpen()) return;
    if (currentLiv < 0 || currentLiv >= kMaxLiv) return;
    auto& pans = panTables[static_cast<size_t>(currentLiv)];
    // currentPan is 1-based; the panel template is refreshed only when it names an existing panel
    // on a valid level.
    if (pans.count() == 0 || currentPan < 1 || currentPan > pans.count()) return;
    panTemplate = pans[currentPan - 1];
    host().RefreshPanelProperties();
}

namespace {

// Passes first and d to RenumberRef for every masonry reference: panels and ribs of kind 1 on 12
// levels, both foundation references, and each node's shown masonry.
void RenumberMur(int first, int d) {
    for (int lv = 0; lv < 12; ++lv)
        for (PanRec& p : panTables[lv])
            if (p.kind == 1) RenumberRef(p.type, first, d);
    for (RipRec& r : ripTable)
        if (r.ripKind == 1) RenumberRef(r.material, first, d);
    for (FndRec& f : fndTable) {
        RenumberRef(f.webMur, first, d);
        RenumberRef(f.flangeMur, first, d);
    }
    for (NodRec& n : nodTable)
        for (int16_t& m : n.murShown)
            RenumberRef(m, first, d);
}

} // namespace

// m is compared with the stored references as they are; only kind-1 panels and ribs count.
bool MurInUse(int m) {
    for (int lv = 0; lv < 12; ++lv)
        for (const PanRec& p : panTables[lv])
            if (p.kind == 1 && p.type == m) return true;
    for (const RipRec& r : ripTable)
        if (r.ripKind == 1 && r.material == m) return true;
    for (const FndRec& f : fndTable)
        if (f.webMur == m || f.flangeMur == m) return true;
    return false;
}

bool AllocMurTable() {
    // The default must be registered before Alloc.
    murTable.setDefault(&murDefault);
    return murTable.Alloc();
}
bool GrowMurTable() {
    return murTable.Grow();
}
void FreeMurTable() {
    murTable.Free();
}

bool InsertMur(int k, const MurRec& rec) {
    // TableInsert receives RenumberMur as its renumbering callback.
    return TableInsert(murTable, k, rec, {ikMur, ccMur, cdModel}, RenumberMur);
}

bool DeleteMur(int k, MurRec* out) {
    return TableDelete(
        murTable, k, out, {ikMur, ccMur, cdModel}, LoadStr(40600),
        [](int idx, std::string& text) {
            bool used = MurInUse(idx);
            if (used) text = LoadStr(40601);
            return used;
        },
        RenumberMur);
}
