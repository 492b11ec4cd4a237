// Project files of versions 0 to 6 ("Vak 98 Win beta" to "VAK2000/4.12"): older count and
// general blocks and old layouts of most records. Versions 0 and 1 keep lengths as reals in
// units of their own and store neither the node lists of panels and floors nor ties (version 0).
#include <algorithm>
#include <cstring>

#include "model/Umur.h"
#include "model/Unfold.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"

namespace oldfile {
namespace {

// Version codes for the parameter v. The ReadProject functions at the end pass 0 to 6. Tests such
// as v <= kV2kc pick the layouts of versions 0 and 1, which store lengths in old units.
constexpr int kV98Beta = 0, kV2kc = 1, kV30 = 2, kV31 = 3, kV32 = 4, kV40 = 5, kV412 = 6;

// The old unit factors of versions 0 and 1: an old value divided by its factor is in the
// current storage unit. They are constants of those versions.
constexpr double F0 = 1000, F1 = 1000, F3 = 0.001, F4 = 1e-9, F5 = 1e-15, F6 = 1e-9;

// The per-level arrays of versions 0 and 1 hold nine levels. Later versions are sized with
// kMaxLiv.
constexpr int kMaxLiv98 = 9; // levels of versions 0 and 1

// A length stored as a real in old units (versions 0 and 1) or as whole millimetres.
int32_t Length(const OldRec& o, size_t off, bool real) {
    // Both cases read a 32-bit word. Only the old-unit case divides by F0 before passing to T; for
    // example, a stored 2500 becomes 2.5.
    return real ? T(o.i32(off) / F0) : o.i32(off);
}

// --- count blocks -----------------------------------------------------------------------------

struct PerLevelOffsets {
    // Byte offsets of the per-level arrays of 16-bit words in an old count block. An offset of 0
    // makes every level read as 0, which is how version 0 gets no ties.
    size_t pan, panCap, sol, solCap, tir, tirCap, mcp, mcpCap; // 0: the word is 0
    // Offset of the first of the six general texts, and the byte distance from one text to the
    // next.
    size_t texts, textStep;
    int levels; // levels the block holds
};

// Copies each of the 12 per-level slots only when its index is below both livCount and z.levels;
// the rest become 0. For example, livCount 4 in a nine-level block copies slots 0 to 3 and zeroes
// 4 to 11. livCount must already be set, so each caller fills the leading words before this call.
void ConvertPerLevel(const OldRec& o, const PerLevelOffsets& z) {
    ModelCounts& c = modelCounts;
    // Reads word i of an array at base; a base of 0 stands for an array the block lacks.
    auto word = [&](size_t base, size_t i) { return base ? o.i16(base + 2 * i) : int16_t{0}; };
    for (size_t i = 0; i < 12; ++i) {
        const bool stored = static_cast<int>(i) < c.livCount && static_cast<int>(i) < z.levels;
        c.panCounts[i] = stored ? word(z.pan, i) : int16_t{0};
        c.panCapacities[i] = stored ? word(z.panCap, i) : int16_t{0};
        c.solCounts[i] = stored ? word(z.sol, i) : int16_t{0};
        c.solCapacities[i] = stored ? word(z.solCap, i) : int16_t{0};
        c.tirCounts[i] = stored ? word(z.tir, i) : int16_t{0};
        c.tirCapacities[i] = stored ? word(z.tirCap, i) : int16_t{0};
        c.mcpCounts[i] = stored ? word(z.mcp, i) : int16_t{0};
        c.mcpCapacities[i] = stored ? word(z.mcpCap, i) : int16_t{0};
    }
    // Texts are read at texts + textStep * k. With version 0's 152 and 65, they start at 152, 217,
    // 282, 347, 412 and 477.
    for (size_t k = 0; k < 6; ++k)
        o.Text(z.texts + z.textStep * k, 63, c.generalTexts[k]);
}

// The first 24 words, livCount .. corCapacity, as the current block has them.
void CopyLeadingCounts(const OldRec& o) {
    // Round-trips the whole counts structure through its byte image and overwrites only the first
    // 48 bytes (24 words) with the old block. Later fields keep their current values. The min
    // guards an old block shorter than 48 bytes. The old block's first 24 words must match the
    // current order.
    auto img = binio::ToImage(modelCounts);
    std::copy_n(o.bytes().begin(), std::min<size_t>(48, o.bytes().size()), img.begin());
    binio::FromImage(img, modelCounts);
}

// Version 0 scatters its counts. The gaps at 24 to 59 and 64 to 99 hold the nine-level panel and
// floor arrays, each count array followed by its capacities. The macro-panel arrays are at 116 and
// 134, and the texts start at 152.
void ConvertCounts98Beta(const OldRec& o) {
    ModelCounts& c = modelCounts;
    c.livCount = o.i16(0);
    c.reserved0 = o.i16(2);
    c.murCount = o.i16(4);
    c.murCapacity = o.i16(6);
    c.fndCount = o.i16(8);
    c.fndCapacity = o.i16(10);
    c.impCount = o.i16(12);
    c.impCapacity = o.i16(14);
    c.aprCount = o.i16(16);
    c.aprCapacity = o.i16(18);
    c.nodCount = o.i16(20);
    c.nodCapacity = o.i16(22);
    c.alignCount = o.i16(60);
    c.alignCapacity = o.i16(62);
    c.solPolyCount = o.i16(100);
    c.solPolyCapacity = o.i16(102);
    c.parLineCount = o.i16(104);
    c.parLineCapacity = o.i16(106);
    c.parListCount = o.i16(108);
    c.parListCapacity = o.i16(110);
    c.parCount = o.i16(112);
    c.parCapacity = o.i16(114);
    // Version 0 keeps no ring-beam records: FileSizes gives them size 0, and ReadCatalogs98 calls
    // SetCorDefaults instead. The count is therefore fixed at five here.
    c.corCount = 5;
    ConvertPerLevel(o, {24, 42, 64, 82, 0, 0, 116, 134, 152, 65, kMaxLiv98});
}

// Version 1 keeps the 24 leading words in the current order. Its eight per-level arrays follow
// from byte 72, each 18 bytes (nine levels) apart, with the texts at 216.
void ConvertCounts2kc(const OldRec& o) {
    CopyLeadingCounts(o);
    ConvertPerLevel(o, {72, 90, 108, 126, 144, 162, 180, 198, 216, 65, kMaxLiv98});
}

// From version 2 the rib words sit right after the 24 leading words. Each per-level array takes 24
// bytes, room for 12 words.
void ConvertCounts30(const OldRec& o) {
    CopyLeadingCounts(o);
    modelCounts.ribCount = o.i16(48);
    modelCounts.ribCapacity = o.i16(50);
    ConvertPerLevel(o, {64, 88, 112, 136, 160, 184, 208, 232, 256, 64, kMaxLiv});
}

// Wall-model sizes: the five leading words, then per level the panel and macro-panel copies.
void ConvertWallSizes(const OldRec& o, size_t mcpAt, int levels) {
    WallModelSizes& w = modelCounts.wallModelSizes;
    w.parLineCount = o.i16(0);
    w.parListCount = o.i16(2);
    w.parCount = o.i16(4);
    w.livCount = o.i16(6);
    w.incidenceAngleCount = o.i16(8);
    for (size_t i = 0; i < static_cast<size_t>(levels); ++i) {
        w.panCounts[i] = o.i16(10 + 2 * i);
        w.mcpCounts[i] = o.i16(mcpAt + 2 * i);
    }
}

// Per-level words and node data of the levels above the level count.
void ClearUnusedLivCounts() {
    ModelCounts& c = modelCounts;
    for (int l = std::max<int>(c.livCount, 0); l < 12; ++l) {
        const size_t ls = static_cast<size_t>(l);
        c.panCounts[ls] = c.panCapacities[ls] = c.solCounts[ls] = c.solCapacities[ls] = 0;
        c.tirCounts[ls] = c.tirCapacities[ls] = c.mcpCounts[ls] = c.mcpCapacities[ls] = 0;
        for (NodRec& n : nodTable)
            n.panCount[ls] = n.solCount[ls] = 0;
    }
}

// The early end of versions 0 and 1, for a file without nodes or alignments: nothing of the
// plan is read, so no table claims records of it.
bool ClearPlanIfEmpty() {
    ModelCounts& c = modelCounts;
    if (c.nodCount != 0 && c.alignCount != 0) return false;
    c.nodCount = c.alignCount = c.solPolyCount = c.ribCount = 0;
    c.panCounts.fill(0);
    c.solCounts.fill(0);
    c.tirCounts.fill(0);
    return true;
}

// --- general data ----------------------------------------------------------------------------

// Offsets of the reals (f64) of an old general block; regional 0 means the constant 100.
struct GeneralOffsets {
    size_t transverse, storey, above, regional, intensity, structure1, structure2, foundation,
        protection, safetyElastic, safetyCracking, safetyUltimate, dimMax, dimMin;
    double dimFactor;
    int16_t topography;
};

// Starts from projectSettingsDefaults, so every setting the old block lacks keeps its default. It
// then fixes the normative code, the knowledge level and the old default factors before reading
// the reals.
void ConvertGeneralOld(const OldRec& g, const GeneralOffsets& z, int16_t unitSystem,
                       int16_t newBuilding) {
    ProjectSettings& s = projectSettings;
    s = projectSettingsDefaults;
    s.unitSystem = unitSystem;
    s.normativeCode = kDm1996;
    s.newBuilding = newBuilding;
    s.knowledgeLevel = 1;
    SetSettingsWord(kDefConfidenceOld, 100);
    SetSettingsWord(kDefGammaStaticOld, 300);
    SetSettingsWord(kDefGammaSeismicOld, 100);
    // The default confidence value depends on the building flag: 100 for a new building, 120
    // otherwise.
    SetSettingsWord(kDefConfidence, newBuilding ? 100 : 120);
    SetSettingsWord(kDefGammaSeismic, 200);
    s.transverseParticipation = H(g.f64(z.transverse));
    s.liveLoadReductionStorey = H(g.f64(z.storey));
    s.liveLoadReductionAbove = H(g.f64(z.above));
    s.nodeLoadSharing = 0;
    s.shearPartialisation = 0;
    SeismicSite& site = s.seismicSite;
    // A zero offset marks a block without the regional factor (version 0), which then gets 100.
    site.regionalReduction = z.regional ? H(g.f64(z.regional)) : int16_t{100};
    site.dmIntensity = H(g.f64(z.intensity));
    site.dmZone = OldDmZone(site.dmIntensity);
    site.dmStructure1 = H(g.f64(z.structure1));
    site.dmStructure2 = H(g.f64(z.structure2));
    site.dmFoundation = H(g.f64(z.foundation));
    site.dmProtection = H(g.f64(z.protection));
    site.dmSafetyElastic = H(g.f64(z.safetyElastic));
    site.dmSafetyCracking = H(g.f64(z.safetyCracking));
    site.dmSafetyUltimate = H(g.f64(z.safetyUltimate));
    site.planDimMax = T(g.f64(z.dimMax) / z.dimFactor);
    site.planDimMin = T(g.f64(z.dimMin) / z.dimFactor);
    site.zoneChoice = site.dmZone;
    // Derived from dmProtection: up to 100 gives 1, 101 to 120 gives 2, and above that gives 3.
    // For example, 110 gives class 2.
    site.useClass = static_cast<int16_t>(site.dmProtection <= 100   ? 1
                                         : site.dmProtection <= 120 ? 2
                                                                    : 3);
    site.constructionType = 1;
    // A foundation coefficient up to 100 gives soil category 0; anything higher gives 1.
    site.soilCategory = static_cast<int16_t>(site.dmFoundation <= 100 ? 0 : 1);
    site.topography = z.topography;
    s.pushoverDistribution = 0;
}

void ConvertGeneral98Beta(const OldRec& g) {
    // Version 0 has no regional real (offset 0). Its unit system is fixed at 1, it is never a new
    // building, and its topography is 0.
    ConvertGeneralOld(g, {0, 8, 16, 0, 24, 32, 40, 56, 64, 88, 96, 104, 112, 120, F0, 0}, 1, 0);
    projectSettings.incidenceAngleCount = g.i16(130);
    FinishGeneral();
}

// Version 1 keeps the unit system in the count block, at byte 664 of its 668 bytes, rather than in
// the general block.
void ConvertGeneral2kc(const OldRec& g, const OldRec& counts) {
    ConvertGeneralOld(g, {0, 8, 16, 32, 24, 40, 48, 56, 64, 88, 96, 104, 112, 120, F0, 1},
                      counts.i16(664), 0);
    projectSettings.incidenceAngleCount = g.i16(146);
    FinishGeneral();
}

void ConvertGeneral30(const OldRec& g) {
    // From version 2, the unit system is word 0 of the general block. The new-building flag is set
    // only when the real at 104 equals exactly 3.0.
    ConvertGeneralOld(g, {24, 32, 40, 56, 48, 64, 72, 80, 88, 112, 120, 128, 136, 144, 1, 1},
                      g.i16(0), g.f64(104) == 3.0 ? 1 : 0);
    projectSettings.nodeLoadSharing = g.i16(14);
    projectSettings.shearPartialisation = g.i16(12);
    // Versions 0 and 1 read the incidence-angle count from the block, but later versions get a
    // fixed 4.
    projectSettings.incidenceAngleCount = 4;
    FinishGeneral();
}

// --- levels and catalogues -------------------------------------------------------------------

void ConvertLivReal(const OldRec& o, LivRec& rec, int v) {
    rec = LivRec{};
    // The reals follow the height and the elevation.
    const size_t at = v == kV98Beta ? 0 : 28;
    if (v == kV98Beta) {
        rec.height = T(o.i32(0) * 0.1);
        rec.elevation = T(o.i32(4) * 0.1);
    } else {
        o.Text(0, 25, rec.name);
        rec.height = T(o.i32(28) / F0);
        rec.elevation = T(o.i32(32) / F0);
    }
    const size_t reals = at + 8, reserved = v == kV98Beta ? 124 : 152;
    for (size_t i = 0; i < 3; ++i)
        rec.reserved32[i] = o.i16(reserved + 2 * i);
    rec.show3d = 3;
    // For version 0 the four reals sit at 8, 16, 24 and 32; for version 1 they sit at 36, 44, 52
    // and 60. The force uses F1 and the point uses F0.
    rec.windForce = {R(o.f64(reals) / F1), R(o.f64(reals + 8) / F1)};
    rec.windPoint = {R(o.f64(reals + 16) / F0), R(o.f64(reals + 24) / F0)};
    rec.tauRef = 3000;
}

// Versions 2 to 6; the values of versions 5 and 6 start 8 bytes further on.
void ConvertLivInt(const OldRec& o, LivRec& rec, int v) {
    // Every value is copied as stored, with no unit factor. tauRef comes from the file here,
    // whereas the real-valued versions fix it at 3000.
    rec = LivRec{};
    o.Text(0, 31, rec.name);
    for (size_t i = 0; i < 3; ++i)
        rec.reserved32[i] = o.i16(32 + 2 * i);
    rec.vulnMurType = o.i16(38);
    rec.show3d = 3;
    const size_t at = v >= kV40 ? 48 : 40;
    rec.height = o.i32(at);
    rec.elevation = o.i32(at + 4);
    rec.windForce = {o.i32(at + 8), o.i32(at + 12)};
    rec.windPoint = {o.i32(at + 16), o.i32(at + 20)};
    rec.tauRef = o.i32(at + 24);
}

// The element kind is read first so that ApplyMurKindDefaults can use it. The file's values
// written afterwards then override those defaults. newMasonry reads projectSettings, so the
// general block must be converted before the catalogues.
void ConvertMurOld(const OldRec& o, MurRec& rec, int v) {
    rec = MurRec{};
    rec.elementKind = OldElementKind98Beta(o.i16(v <= kV2kc ? 26 : 32));
    rec.mortarClass = 1;
    rec.newMasonry = projectSettings.newBuilding != 0 ? 1 : 0;
    ApplyMurKindDefaults(rec);
    // The older code's seismic factor the release of the file used for every type, whatever the
    // building type.
    rec.gammaSeismicOld = SettingsWord(kDefGammaSeismicOld);
    o.Text(0, 25, rec.name);
    if (v <= kV2kc) {
        // E is kept as a ratio to G.
        const size_t d = v == kV98Beta ? 0 : 4;
        // F6 is 1e-9, so these divisions scale the old reals up by 1e9. In version 1 every value
        // sits 4 bytes further on than in version 0.
        rec.fv = S(o.f64(32 + d) / F6);
        rec.f = S(o.f64(56 + d) / F6);
        rec.unitWeight = S(o.f64(64 + d) / F5);
        rec.G = T(o.f64(88 + d) / F6 * 100);
        rec.E = T(rec.G * o.f64(80 + d));
        rec.ductCrackOld = H(o.f64(40 + d));
        rec.ductUltOld = H(o.f64(48 + d));
    } else {
        rec.fv = o.i32(52);
        rec.f = o.i32(56);
        rec.unitWeight = o.i32(60);
        rec.G = T(0.01 * o.f64(100));
        rec.E = T(0.01 * o.f64(92) * o.f64(100));
        rec.ductCrackOld = H(o.f64(68));
        rec.ductUltOld = H(o.f64(76));
    }
    rec.lockMechanical = 1;
}

void ConvertFndOld(const OldRec& o, FndRec& rec, int v) {
    // Both safety factors are fixed rather than read. In both branches, both limit loads come from
    // one old value tripled.
    rec = FndRec{};
    rec.safetyFactorStatic = 300;
    rec.safetyFactorSeismic = 240;
    if (v <= kV2kc) {
        o.Text(0, 25, rec.name);
        rec.webMur = rec.flangeMur = o.i16(26);
        rec.height = R(o.i32(36) / F0);
        rec.leanHeight = R(o.i32(32) / F0);
        rec.leftFlangeBase = rec.rightFlangeBase = R(o.i32(28) / F0);
        rec.limitLoadStatic = rec.limitLoadSeismic = R(3.0 * o.f64(40) / F6);
        rec.subgradeModulus = R(o.f64(48) / F5);
        rec.leanUnitWeight = R(o.f64(64) / F5);
        rec.soilStiffnessWeight = R(o.f64(72) / F5);
        rec.subgradeFactor = o.f64(56);
        return;
    }
    // From version 5, values sit 4 bytes further on. The raise is read only there, because in
    // earlier layouts byte 68 holds the subgrade real.
    const size_t d = v >= kV40 ? 4 : 0;
    o.Text(0, 31, rec.name);
    rec.webMur = rec.flangeMur = o.i16(32);
    rec.leftFlangeBase = rec.rightFlangeBase = o.i32(36 + d);
    rec.leanHeight = o.i32(40 + d);
    rec.height = o.i32(44 + d);
    rec.limitLoadStatic = rec.limitLoadSeismic = Times(o.i32(48 + d), 3);
    rec.subgradeModulus = o.i32(52 + d);
    rec.leanUnitWeight = o.i32(56 + d);
    rec.soilStiffnessWeight = o.i32(60 + d);
    rec.raise = v >= kV40 ? o.i32(68) : 0;
    rec.subgradeFactor = o.f64(v >= kV40 ? 80 : 68);
}

// Only versions 0 to 2 reach this, since SizesOf gives versions 3 to 6 a deck size of 0 and
// ReadCatalogs98 reads them straight. Versions 0 and 1 divide lengths by F0 and the self weight by
// F4.
void ConvertImpOld(const OldRec& o, ImpRec& rec, int v) {
    rec = ImpRec{};
    if (v <= kV2kc) {
        o.Text(0, 25, rec.name);
        rec.joistType = o.i16(26);
        rec.joistSpacing = R(o.i32(28) / F0);
        rec.joistBase = R(o.i32(32) / F0);
        rec.joistHeight = R(o.i32(36) / F0);
        rec.slabThickness = R(o.i32(40) / F0);
        rec.selfWeight = R(o.f64(44) / F4);
        return;
    }
    o.Text(0, 31, rec.name);
    rec.joistType = o.i16(32);
    rec.joistSpacing = o.i32(36);
    rec.joistBase = o.i32(40);
    rec.joistHeight = o.i32(44);
    rec.slabThickness = o.i32(48);
    rec.selfWeight = o.i32(52);
}

// Called only for versions 0 and 1. Later versions read openings straight. Every length is divided
// by F0.
void ConvertAprOld(const OldRec& o, AprRec& rec) {
    rec = AprRec{};
    o.Text(0, 25, rec.name);
    rec.lintelMaterial = o.i16(26);
    rec.width = R(o.i32(28) / F0);
    rec.height = R(o.i32(32) / F0);
    rec.lintelThickness = R(o.i32(44) / F0);
    rec.lintelSpan = R(o.i32(48) / F0);
    rec.lintelRise = R(o.i32(52) / F0);
    rec.mazzetta = R(o.i32(56) / F0);
    rec.quadro = R(o.i32(60) / F0);
    rec.sguincio = R(o.i32(64) / F0);
}

// Called only for version 1. The three kind words sit after the sizes, and the transverse-force
// limit is divided by F3 (0.001), which multiplies it by 1000.
void ConvertCor2kc(const OldRec& o, CorRec& rec) {
    rec = CorRec{};
    o.Text(0, 25, rec.name);
    rec.corKind = o.i16(60);
    rec.anchorage = o.i16(62);
    rec.constraint = o.i16(64);
    rec.width = T(o.i32(28) / F0);
    rec.height = T(o.i32(32) / F0);
    rec.limitTransverseForce = T(o.f64(44) / F3);
}

// --- plan ------------------------------------------------------------------------------------

void ConvertNodOld(const OldRec& o, NodRec& rec, int v) {
    // Only the first nine levels are filled; the rest keep NodRec defaults. The raises take 32
    // bytes per level, eight 4-byte words each, starting at 352 or 368. In version 0 the last
    // raise ends at 352 + 288 = 640, the record size.
    rec = NodRec{};
    rec.x = T(o.i32(0) / F0);
    rec.y = T(o.i32(4) / F0);
    const size_t raises = v == kV98Beta ? 352 : 368;
    for (size_t l = 0; l < static_cast<size_t>(kMaxLiv98); ++l) {
        rec.panCount[l] = o.i16(8 + 2 * l);
        rec.murShown[l] = o.i16(170 + 2 * l);
        rec.solCount[l] = o.i16(188 + 2 * l);
        for (size_t j = 0; j < 8; ++j)
            rec.solRaise[l][j] = T(o.i32(raises + 32 * l + 4 * j) / F0);
    }
}

void ConvertAlignOld(const OldRec& o, AlignRec& rec) {
    // Both node indices and the angle are copied as stored. Only the length is divided by F0, and
    // the direction cosine and sine are kept as reals.
    rec = AlignRec{};
    rec.nodA = o.i16(0);
    rec.nodB = o.i16(2);
    rec.angle = o.i16(4);
    rec.reserved6 = {o.i16(6), o.i16(8)};
    rec.useCount = o.i16(44);
    rec.length = R(o.i32(16) / F0);
    rec.dirCos = o.f64(28);
    rec.dirSin = o.f64(36);
}

// Where a panel of versions 0 to 6 keeps its values.
struct PanOffsets {
    // Byte offsets inside an old panel record. The aprs entries are aprStep apart, and their
    // aprEdge, aprWord, aprCentre and aprSill are relative to each entry. An aprWord of 0 means
    // the entry has no such word.
    size_t core, marker, lineLoad, openings, prof1, prof2, nodsOnCount, nodsOn, word296, prof1X,
        prof2X, corners, aprs, aprStep, aprEdge, aprWord, aprCentre, aprSill, offset;
};
constexpr PanOffsets kPan98Beta = {12,  40, 16,  144, 776, 778, 516, 452, 140, 520,
                                   648, 44, 148, 16,  12,  0,   4,   8,   8};
constexpr PanOffsets kPan2kc = {100, 20,  368, 18, 88, 90, 22, 24, 108, 112,
                                240, 392, 520, 20, 12, 14, 4,  8,  96};
constexpr PanOffsets kPan30 = {100, 20,  104, 18, 88, 90, 22, 24, 120, 128,
                               256, 384, 512, 16, 2,  4,  8,  12, 96};

// Versions 2 to 6 share the kPan30 layout. Versions 0 and 1 read lengths as old-unit words through
// Length and the loads as reals.
void ConvertPanOld(const OldRec& o, PanRec& p, int v) {
    const bool real = v <= kV2kc;
    const PanOffsets& z = v == kV98Beta ? kPan98Beta : v == kV2kc ? kPan2kc : kPan30;
    p = PanRec{};
    // One index runs over the masonry types and then the foundation types.
    const int16_t t = o.i16(2);
    // For example, with murCount 4 a stored index of 6 becomes foundation type 2, and an index of
    // 3 becomes wall type 3.
    p.kind = t < modelCounts.murCount ? pkWall : pkFoundation;
    p.type = t < modelCounts.murCount ? t : static_cast<int16_t>(t - modelCounts.murCount);
    p.align = o.i16(0);
    p.fixedEdge = o.i16(4);
    p.corType = v == kV98Beta ? int16_t{1} : o.i16(6);
    p.corAlign = v == kV98Beta ? int16_t{0} : o.i16(12);
    p.coreThick = static_cast<int16_t>(real ? T(o.i32(z.core) / F0) : o.i16(z.core));
    p.totalThick = p.coreThick;
    p.marker = o.i16(z.marker);
    if (real) {
        p.lineLoad = R(o.f64(z.lineLoad) / F3);
        p.pretensionH = R(o.f64(z.lineLoad + 8) / F4);
        p.pretensionV = R(o.f64(z.lineLoad + 16) / F4);
    } else {
        p.lineLoad = o.i32(z.lineLoad);
        p.pretensionH = o.i32(z.lineLoad + 4);
        p.pretensionV = o.i32(z.lineLoad + 8);
        // Byte 94 is read for every integer version. ReadPlan98 clears it again for versions 2 to
        // 5.
        p.noLocalChecks = o.u8(94);
    }
    p.ductFactor = 100;
    if (v != kV98Beta) {
        p.floorsLeft = o.i16(14);
        p.floorsRight = o.i16(16);
    }
    p.openingCount = o.i16(z.openings);
    p.profCount1 = o.i16(z.prof1);
    p.profCount2 = o.i16(z.prof2);
    p.nodsOnCount = o.i16(z.nodsOnCount);
    for (size_t i = 0; i < 32; ++i) {
        p.nodsOn[i] = o.i16(z.nodsOn + 2 * i);
        p.prof1X[i] = Length(o, z.prof1X + 4 * i, real);
        p.prof2X[i] = Length(o, z.prof2X + 4 * i, real);
    }
    p.reserved296[0] = Length(o, z.word296, real);
    for (size_t i = 0; i < 16; ++i)
        p.corners[i] = {Length(o, z.corners + 8 * i, real), Length(o, z.corners + 8 * i + 4, real)};
    for (size_t i = 0; i < 8; ++i) {
        const size_t at = z.aprs + z.aprStep * i;
        AprEntry& a = p.aprs[i];
        a.aprType = o.i16(at);
        a.aprEdge = o.i16(at + z.aprEdge);
        a.reserved4 = z.aprWord ? o.i16(at + z.aprWord) : int16_t{0};
        a.centre = Length(o, at + z.aprCentre, real);
        a.sill = Length(o, at + z.aprSill, real);
    }
    // An offset other than the one the fixed line imposes was set by hand.
    const int16_t imposed = FixedEdgeOffset(&p);
    // FixedEdgeOffset is given the panel as filled so far, so it must run after the thickness,
    // corners and openings are set.
    p.axisOffset = imposed;
    if (real) {
        // For example, a stored 200000 gives 200.0. If the imposed offset is 150, the panel
        // switches to fixedEdge 6 with axisOffset 200.
        const double stored = o.i32(z.offset) / F0;
        if (stored != imposed) {
            p.fixedEdge = 6;
            p.axisOffset = static_cast<int16_t>(T(stored));
        }
    } else if (o.i32(z.offset) != imposed) {
        p.fixedEdge = 6;
        p.axisOffset = static_cast<int16_t>(o.i32(z.offset));
    }
}

struct SolOffsets {
    // Offsets inside an old floor record. Versions 2 to 6 share kSol30, and an unsupported offset
    // of 0 makes the flag 0.
    size_t varCoef, unsupported, raiseNodes, perm, raises, netArea, centroid; // unsupported 0: none
};
constexpr SolOffsets kSol98Beta = {56, 0, 128, 40, 64, 136, 144};
constexpr SolOffsets kSol2kc = {60, 38, 132, 44, 68, 140, 148};
constexpr SolOffsets kSol30 = {120, 38, 40, 48, 56, 128, 136};

// Version 0 kept reference nodes that need not span the raise plane: the first two polygon
// nodes and the first further one not in line with them.
void ChooseRaiseNodes(SolRec& s) {
    // A missing polygon gives count 0, and the count is clamped to kMaxSolPolyNods. Nothing
    // changes unless at least two nodes exist and one of their raises is nonzero.
    const SolPolyRec* poly = solPolyTable.at(s.poly);
    const int count = poly ? std::clamp<int>(poly->count, 0, kMaxSolPolyNods) : 0;
    bool raised = false;
    for (int i = 0; i < count; ++i)
        raised = raised || s.raises[static_cast<size_t>(i)] != 0;
    if (!raised || count < 2) return;
    s.raiseNodes[0] = poly->nodes[0];
    s.raiseNodes[1] = poly->nodes[1];
    // If every further node is nearly collinear, the last polygon node stays as the third. For
    // example, with nodes 3, 7, 9 and 12, where 9 is in line with 3 and 7, node 12 is chosen.
    for (int i = 2; i < count; ++i) {
        s.raiseNodes[2] = poly->nodes[static_cast<size_t>(i)];
        if (!NodsNearlyCollinear(s.raiseNodes.data())) break;
    }
}

// The polygon table must be read before the floors, since version 0 looks up each floor's polygon
// in ChooseRaiseNodes. ReadPlan98 reads polygons before any level.
void ConvertSolOld(const OldRec& o, SolRec& s, int v) {
    const bool real = v <= kV2kc;
    const SolOffsets& z = v == kV98Beta ? kSol98Beta : v == kV2kc ? kSol2kc : kSol30;
    s = SolRec{};
    s.poly = o.i16(0);
    s.impType = o.i16(2);
    s.joistAngle = o.i16(4);
    s.eccLeft = s.eccRight = 33;
    // The old coefficient is a fraction, so 0.3 becomes 30 before the nearest load category is
    // picked.
    s.varLoadCategory = NearestLoadCategory(T(o.f64(z.varCoef) * 100));
    s.unsupported = z.unsupported ? o.i16(z.unsupported) : int16_t{0};
    for (size_t i = 0; i < 3; ++i)
        s.raiseNodes[i] = o.i16(z.raiseNodes + 2 * i);
    for (size_t i = 0; i < 16; ++i) {
        s.edgePans[i] = o.i16(6 + 2 * i);
        s.raises[i] = Length(o, z.raises + 4 * i, real);
    }
    if (real) {
        s.permLoad = R(o.f64(z.perm) / F4);
        s.varLoad = R(o.f64(z.perm + 8) / F4);
        // The old area is in squared old units, so it is divided by F0 * F0. For example, 2.5e7
        // becomes 25.
        s.netArea = R(o.f64(z.netArea) / (F0 * F0));
    } else {
        s.permLoad = o.i32(z.perm);
        s.varLoad = o.i32(z.perm + 4);
        s.netArea = o.f64(z.netArea);
    }
    s.centroid = {Length(o, z.centroid, real), Length(o, z.centroid + 4, real)};
    if (v == kV98Beta) ChooseRaiseNodes(s);
}

// Called only for version 1. Lengths are divided by F0 and the pull by F1. The extinction is fixed
// at ScaleRound10(500), the same value ReadPlan98 sets for ties of later versions.
void ConvertTir2kc(const OldRec& o, TirRec& t) {
    t = TirRec{};
    o.Text(0, 25, t.name);
    t.pans = {o.i16(26), o.i16(28)};
    t.anchorType = o.i16(68);
    t.steelType = o.i16(70);
    t.reserved40 = o.i16(60);
    t.abscissas = {T(o.i32(32) / F0), T(o.i32(36) / F0)};
    t.diameter = T(o.i32(40) / F0);
    t.anchorWidth = T(o.i32(44) / F0);
    t.anchorHeight = T(o.i32(48) / F0);
    t.length = T(o.i32(52) / F0);
    t.maxPull = T(o.i32(56) / F1);
    t.extinction = ScaleRound10(500);
    t.ends = {IntPoint{T(o.i32(72) / F0), T(o.i32(76) / F0)},
              IntPoint{T(o.i32(80) / F0), T(o.i32(84) / F0)}};
    t.dir = {o.f64(88), o.f64(96)};
}

// --- readers ---------------------------------------------------------------------------------

// Record sizes by version: levels, masonry, foundations, floor decks, openings, ring beams
// (0: from the defaults or straight), nodes, alignments, panels, floors, ties.
struct Sizes98 {
    // Each row gives record sizes in bytes. A 0 means the current image size is used, or that the
    // records are absent or read straight.
    int liv, mur, fnd, imp, apr, cor, nod, align, pan, sol, tir;
};
constexpr Sizes98 kSizes[] = {
    {132, 96, 80, 52, 68, 0, 640, 48, 780, 280, 0},
    {160, 124, 80, 52, 68, 72, 764, 48, 856, 284, 104},
    {200, 116, 84, 60, 0, 0, 0, 0, 816, 272, 0},
    {216, 116, 96, 0, 0, 0, 0, 0, 816, 272, 0},
};
const Sizes98& SizesOf(int v) {
    // Versions 0 and 1 have their own rows, versions 2 to 4 share row 2, and versions 5 and 6
    // share row 3.
    return kSizes[v <= kV2kc ? v : v <= kV32 ? 2 : 3];
}

OldSizes FileSizes(int v) {
    const Sizes98& z = SizesOf(v);
    auto orCurrent = [](int old, size_t current) { return old ? old : static_cast<int>(current); };
    // From version 2, nodes and alignments use the current image size. Version 0 has neither ring
    // beams nor ties, and only versions 2 to 6 have ribs.
    const bool plainPlan = v >= kV30; // nodes and alignments in the current layout
    return {z.liv,
            z.mur,
            z.fnd,
            orCurrent(z.imp, ImpRec::kImageSize),
            orCurrent(z.apr, AprRec::kImageSize),
            v == kV98Beta ? 0 : orCurrent(z.cor, CorRec::kImageSize),
            0,
            0,
            0,
            plainPlan ? static_cast<int>(NodRec::kImageSize) : z.nod,
            plainPlan ? static_cast<int>(AlignRec::kImageSize) : z.align,
            static_cast<int>(SolPolyRec::kImageSize),
            z.pan,
            z.sol,
            v == kV98Beta ? 0 : orCurrent(z.tir, TirRec::kImageSize),
            v >= kV30 ? static_cast<int>(RibRec::kImageSize) : 0};
}

template <class Rec, class Fn>
bool ReadConverted(binio::ByteReader& file, ModelTable<Rec>& t, int size, Fn convert) {
    // Reads as many records of size bytes as the table holds, converting each into t[i]. The table
    // must already be allocated, so AllocModelTables has to run first.
    return ForOldRecords(file, t.count(), size, [&](const OldRec& o, int i) { convert(o, t[i]); });
}

bool ReadCatalogs98(binio::ByteReader& file, int v) {
    const Sizes98& z = SizesOf(v);
    // The catalogue order here must follow the file: levels, masonry, foundations, decks, openings
    // and ring beams. Each level record is taken on its own, and a short read stops with false.
    for (size_t l = 0; l < static_cast<size_t>(modelCounts.livCount); ++l) {
        auto b = file.take(static_cast<size_t>(z.liv));
        if (b.empty()) return false;
        if (v <= kV2kc)
            ConvertLivReal(OldRec(b), livTable[l], v);
        else
            ConvertLivInt(OldRec(b), livTable[l], v);
    }
    // Adapts the three-argument converters to the two-argument form ReadConverted expects, binding
    // the version.
    auto withVersion = [v](auto fn) { return [v, fn](const OldRec& o, auto& r) { fn(o, r, v); }; };
    bool ok = ReadConverted(file, murTable, z.mur, withVersion(ConvertMurOld)) &&
              ReadConverted(file, fndTable, z.fnd, withVersion(ConvertFndOld));
    ok = ok && (z.imp ? ReadConverted(file, impTable, z.imp, withVersion(ConvertImpOld))
                      : ReadStraight(file, impTable, impTable.count()));
    ok = ok && (v <= kV2kc ? ReadConverted(file, aprTable, z.apr, ConvertAprOld)
                           : ReadStraight(file, aprTable, aprTable.count()));
    if (v == kV98Beta)
        SetCorDefaults();
    else
        ok = ok && (v == kV2kc ? ReadConverted(file, corTable, z.cor, ConvertCor2kc)
                               : ReadStraight(file, corTable, corTable.count()));
    // Tie types always come from SetTrvDefaults, since none of these versions stores them.
    SetTrvDefaults();
    return ok;
}

bool ReadPlan98(binio::ByteReader& file, int v) {
    const ModelCounts& c = modelCounts;
    const Sizes98& z = SizesOf(v);
    // Versions 0 and 1 convert as many nodes as the allocated table holds. Later versions read
    // nodCount records in the current layout.
    bool ok = v <= kV2kc
                  ? ReadConverted(file, nodTable, z.nod,
                                  [v](const OldRec& o, NodRec& r) { ConvertNodOld(o, r, v); })
                  : ReadStraight(file, nodTable, c.nodCount);
    if (!ok) return false;
    // Runs after the nodes are read, so the node per-level counts of unused levels are cleared
    // too.
    ClearUnusedLivCounts();
    ok = v <= kV2kc ? ReadConverted(file, alignTable, z.align, ConvertAlignOld)
                    : ReadStraight(file, alignTable, c.alignCount);
    if (!ok || !ReadStraight(file, solPolyTable, c.solPolyCount)) return false;
    // Each level's panels, floors and ties follow one another in the file, so the order within
    // this loop matters.
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        ok = ReadConverted(file, panTables[l], z.pan,
                           [v](const OldRec& o, PanRec& r) { ConvertPanOld(o, r, v); }) &&
             ReadConverted(file, solTables[l], z.sol,
                           [v](const OldRec& o, SolRec& r) { ConvertSolOld(o, r, v); });
        if (!ok) return false;
        // Version 0 has no ties. Version 1 converts them. Later versions read them straight and
        // then reset the extinction to the same fixed value.
        if (v == kV2kc) {
            ok = ReadConverted(file, tirTables[l], z.tir, ConvertTir2kc);
        } else if (v >= kV30) {
            ok = ReadStraight(file, tirTables[l], c.tirCounts[l]);
            for (TirRec& t : tirTables[l])
                t.extinction = ScaleRound10(500);
        }
        if (!ok) return false;
    }
    if (v >= kV30 && !ReadStraight(file, ribTable, c.ribCount)) return false;
    // Only version 6 keeps the flag that skips a panel's local checks.
    if (v >= kV30 && v <= kV40)
        for (auto& t : panTables)
            for (PanRec& p : t)
                p.noLocalChecks = 0;
    return true;
}

bool ReadBlocks98(binio::ByteReader& file, int v) {
    // The count and general block sizes depend on the family: version 0 uses 600 and 220, version
    // 1 uses 668 and 172, and versions 2 to 6 use 640 and 184.
    static constexpr size_t kCountSize[] = {600, 668, 640}, kGeneralSize[] = {220, 172, 184};
    const size_t family = static_cast<size_t>(std::min(v, kV30));
    auto counts = file.take(kCountSize[family]);
    auto general = file.take(kGeneralSize[family]);
    if (counts.empty() || general.empty()) return false;
    const OldRec oldCounts(counts), oldGeneral(general);
    if (v == kV98Beta) {
        ConvertCounts98Beta(oldCounts);
        ConvertGeneral98Beta(oldGeneral);
        // The stretches between the blocks are skipped unread. ClearAnalysisFlags runs between the
        // two skips.
        if (!Discard(file, 312 + 116)) return false;
        ClearAnalysisFlags();
        if (!Discard(file, 46 + 600)) return false;
    } else {
        if (v == kV2kc) {
            ConvertCounts2kc(oldCounts);
            ConvertGeneral2kc(oldGeneral, oldCounts);
        } else {
            ConvertCounts30(oldCounts);
            ConvertGeneral30(oldGeneral);
        }
        if (!Discard(file, v == kV2kc ? 2 * 76 : 2 * 80) || !ReadModelState(file)) return false;
        ClearAnalysisFlags();
        // Version 2 takes a snapshot of the wall counts. Version 1 reads a 46-byte sizes block,
        // and versions 3 to 6 read a 58-byte one.
        if (v == kV30) {
            SnapshotWallCounts();
        } else {
            auto sizes = file.take(v == kV2kc ? 46 : 58);
            if (sizes.empty()) return false;
            if (v == kV2kc)
                ConvertWallSizes(OldRec(sizes), 28, kMaxLiv98);
            else
                ConvertWallSizes(OldRec(sizes), 34, kMaxLiv);
        }
        if (!Discard(file, 600)) return false;
        // Versions 5 and 6 have one more block after the 600 skipped bytes, which is also skipped.
        if (v >= kV40 && !Discard(file, 16 * 44 + 4 * 20)) return false;
    }
    if (v <= kV2kc) modelCounts.ribCount = 0;
    // Ribs are zeroed and the empty-plan check runs before CheckOldCounts, so the counts checked
    // and allocated are the final ones.
    const bool noPlan = v <= kV2kc && ClearPlanIfEmpty();
    if (!CheckOldCounts(file, FileSizes(v), v <= kV2kc ? kMaxLiv98 : kMaxLiv) ||
        !AllocModelTables())
        return false;
    // Version 0 has no strengthening: its five types are empty records.
    if (v == kV98Beta)
        std::fill(ripTable.begin(), ripTable.end(), RipRec{});
    else
        SetRipDefaults();
    // The plan is read only when ClearPlanIfEmpty left it. SetArmDefaults runs after every
    // successful read.
    if (!ReadCatalogs98(file, v) || (!noPlan && !ReadPlan98(file, v))) return false;
    SetArmDefaults();
    return true;
}

bool Read98(binio::ByteReader& file, ProjectData& into, int v) {
    // ReadOldProject is given ReadBlocks98 as the reader of the version-specific blocks. The last
    // flag is true only for versions 0 and 1.
    return ReadOldProject(file, into, v, ReadBlocks98, {true, true, v <= kV2kc});
}

} // namespace
} // namespace oldfile

// Each public entry point passes its version code, from 0 for the oldest file through to 6.
bool ReadProjectV98Beta(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 0);
}
bool ReadProjectV2kc(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 1);
}
bool ReadProjectV30(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 2);
}
bool ReadProjectV31(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 3);
}
bool ReadProjectV32(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 4);
}
bool ReadProjectV40(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 5);
}
bool ReadProjectV412(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read98(file, into, 6);
}
