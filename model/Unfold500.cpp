// Project files of versions 7 to 15 ("VAK2000/5.00" to "VAK2000/7.14a"): the current fixed
// blocks and catalogues, with masonry types, panels and floors in layouts of their own.
#include <cstring>

#include "model/Ucheck.h"
#include "model/Umur.h"
#include "model/Unfold.h"
#include "model/Uninout.h"

namespace oldfile {
namespace {

// These are the layouts' positions in projectVersions. Versions 9, 12 and 13 fall on whichever
// side of each comparison their numbers put them.
constexpr int kV500 = 7, kV520 = 8, kV600 = 10, kV699 = 11, kV700a = 14, kV714a = 15;

// Each old general block and each masonry, panel and floor record is taken whole at these sizes
// and then converted field by field.
constexpr size_t kGeneral500Size = 344;
constexpr int kMur500Size = 184, kPan500Size = 972, kSol500Size = 320;

// Starts from the default settings, so every field the old block lacks keeps its default. The old
// fields are read at fixed byte offsets.
void ConvertGeneral500(const OldRec& g) {
    ProjectSettings& s = projectSettings;
    s = projectSettingsDefaults;
    s.unitSystem = g.i16(0);
    s.normativeCode = g.i16(2);
    s.newBuilding = g.i16(4);
    s.knowledgeLevel = g.i16(6);
    // The old factors go into words of the settings block, from which ConvertMur500 copies them
    // into each masonry record. This conversion must therefore run before the masonry is read.
    SetSettingsWord(kDefConfidenceOld, 100);
    SetSettingsWord(kDefGammaStaticOld, g.i16(16));
    SetSettingsWord(kDefGammaSeismicOld, g.i16(18));
    // A new building takes a confidence of 100 whatever the file holds.
    SetSettingsWord(kDefConfidence, s.newBuilding ? int16_t{100} : g.i16(20));
    SetSettingsWord(kDefGammaSeismic, 200);
    s.transverseParticipation = g.i16(22);
    s.liveLoadReductionStorey = g.i16(26);
    s.liveLoadReductionAbove = g.i16(28);
    s.nodeLoadSharing = g.i16(30);
    s.shearPartialisation = g.i16(32);
    SeismicSite& site = s.seismicSite;
    site.dmZone = g.i16(128);
    site.dmIntensity = g.i16(130);
    site.regionalReduction = g.i16(132);
    site.dmStructure1 = g.i16(134);
    site.dmStructure2 = g.i16(136);
    site.dmFoundation = g.i16(138);
    site.dmProtection = g.i16(140);
    site.dmSafetyElastic = g.i16(142);
    site.dmSafetyCracking = g.i16(144);
    site.dmSafetyUltimate = g.i16(146);
    site.planDimMax = g.i32(216);
    site.planDimMin = g.i32(220);
    site.zoneChoice = g.i16(248);
    site.soilCategory = g.i16(250);
    // The old topographic factor, in hundredths, to the nearest category.
    const int topo = g.i16(260);
    // For example, 100 or less gives 0, 115 gives 5 and 130 gives 11.
    site.topography = static_cast<int16_t>(topo <= 100 ? 0 : topo <= 120 ? 5 : 11);
    site.dampingPct = g.i16(302);
    // The stored use class is one lower than the current code: stored 1 becomes 2.
    site.useClass = static_cast<int16_t>(g.i16(310) + 1);
    site.constructionType = 1;
    site.accidentalEccentricityPct = g.i16(316);
    s.incidenceAngleCount = g.i16(36);
    s.pushoverDistribution = static_cast<int16_t>(IsNtc2008(s.normativeCode) ? 2 : 0);
    // This runs last, because it derives periods, hazard and spectra from the site fields set
    // above.
    FinishGeneral();
}

// flag is true for versions 7 to 13. Their drift limits take fixed defaults, and the words at
// 140..148 are not read.
void ConvertMur500(const OldRec& old, MurRec& rec, bool flag) {
    rec = MurRec{};
    old.Text(0, 63, rec.name);
    rec.newMasonry = projectSettings.newBuilding != 0 ? 1 : 0;
    rec.elementKind = old.i16(68);
    rec.mortarClass = old.i16(70);
    rec.qualityIndex = old.i16(74);
    rec.armType = old.i16(76);
    rec.gammaStaticOld = SettingsWord(kDefGammaStaticOld);
    rec.gammaSeismicOld = SettingsWord(kDefGammaSeismicOld);
    rec.gammaPushoverOld = 100;
    rec.confidenceOld = SettingsWord(kDefConfidenceOld);
    // The static factor comes from the three category bytes, which AdjustMur500 sets to 1 for
    // versions 7 to 13.
    rec.gammaStatic = GammaMNtc08(old.u8(92), old.u8(93), old.u8(94));
    rec.gammaSeismic = SettingsWord(kDefGammaSeismic);
    rec.gammaPushover = 100;
    rec.confidence = SettingsWord(kDefConfidence);
    rec.catElements = old.u8(92);
    rec.catMortar = old.u8(93);
    rec.execClass = old.u8(94);
    rec.connection = old.u8(95);
    rec.fbv = old.i32(100);
    rec.fbo = old.i32(104);
    rec.f = old.i32(108);
    rec.fv = old.i32(112);
    rec.unitWeight = old.i32(116);
    // The moduli are multiplied by 100, saturating at the 32-bit limits.
    rec.G = Times(old.i32(120), 100);
    rec.E = Times(old.i32(124), 100);
    rec.ductCrackOld = old.i32(128);
    rec.ductUltOld = old.i32(132);
    rec.tanFriction = old.i32(136);
    if (flag) {
        rec.driftDamage = 3;
        rec.driftShear = 4;
        // A new masonry, or an old one of element kind 17, takes 8; any other takes 6.
        rec.driftFlexure = rec.newMasonry == 1 || rec.elementKind == 17 ? 8 : 6;
    } else {
        rec.driftDamage = old.i32(140);
        rec.driftShear = old.i32(144);
        rec.driftFlexure = old.i32(148);
    }
    rec.lockMechanical = 1;
}

// The old panel is the current one with some ranges left out; the moduli were stored in units
// a hundred times larger.
void ConvertPan500(const OldRec& old, PanRec& rec) {
    // Each range copies n bytes from old offset from to image offset to. Image bytes that no range
    // covers stay zero.
    struct Range {
        size_t to, from, n;
    };
    static constexpr Range ranges[] = {
        {0, 0, 12},      {26, 18, 6},     {40, 32, 10},   {64, 48, 6},
        {80, 56, 2},     {96, 64, 40},    {144, 112, 4},  {196, 128, 2},
        {200, 132, 12},  {232, 148, 64},  {296, 212, 4},  {304, 220, 256},
        {560, 476, 128}, {688, 604, 192}, {880, 796, 88}, {968, 884, 88},
    };
    binio::Image<PanRec> img{};
    const auto b = old.bytes();
    // A range that would run past the old record is skipped whole, not copied in part. A full
    // record fits every range, the last one ending at 884 + 88 = 972.
    for (const Range& r : ranges)
        if (r.from + r.n <= b.size()) std::memcpy(img.data() + r.to, b.data() + r.from, r.n);
    // Image offsets 136..143, which no range fills, take the moduli at old offsets 104 and 108
    // times 100. Old bytes 104..111 are copied nowhere else.
    binio::Put32(img.data() + 136, static_cast<uint32_t>(Times(old.i32(104), 100)));
    binio::Put32(img.data() + 140, static_cast<uint32_t>(Times(old.i32(108), 100)));
    rec = PanRec{};
    binio::FromImage(img, rec);
}

void ConvertSol500(const OldRec& old, SolRec& rec) {
    rec = SolRec{};
    rec.poly = old.i16(0);
    rec.impType = old.i16(2);
    rec.joistAngle = old.i16(4);
    rec.eccLeft = old.i16(6);
    rec.eccRight = old.i16(8);
    rec.varLoadCategory = old.i16(22);
    rec.unsupported = old.i16(64);
    for (size_t i = 0; i < 3; ++i)
        rec.raiseNodes[i] = old.i16(66 + 2 * i);
    for (size_t i = 0; i < 16; ++i) {
        rec.edgePans[i] = old.i16(32 + 2 * i);
        rec.raises[i] = old.i32(88 + 4 * i);
    }
    rec.permLoad = old.i32(80);
    rec.varLoad = old.i32(84);
    rec.netArea = old.f64(152);
    rec.centroid = {old.i32(184), old.i32(188)};
}

// The record of versions 7 to 13 as ConvertMur500 expects it: old mortar and element-kind
// codes mapped, the categories of elements, mortar, execution and connection unknown (1).
void AdjustMur500(std::array<uint8_t, kMur500Size>& b, int v) {
    const int16_t mortar = binio::Get16(b.data() + 70);
    const int16_t kind = binio::Get16(b.data() + 68);
    for (size_t i = 92; i <= 95; ++i)
        b[i] = 1;
    // Version 7 codes mortar one step off: stored 0 becomes class 1, and stored 1 passes through
    // OldMortarClass(0) to 4. Its element kinds go through the version 7 table, and its quality
    // index is set to 50.
    if (v == kV500) {
        binio::Put16(b.data() + 70, mortar == 0 ? int16_t{1} : OldMortarClass(mortar - 1));
        binio::Put16(b.data() + 68, OldElementKind500(kind));
        binio::Put16(b.data() + 74, 50);
    } else {
        // Versions 8 to 13 shift the element kind by 2, so stored 0 becomes 2.
        binio::Put16(b.data() + 70, OldMortarClass(mortar));
        binio::Put16(b.data() + 68, static_cast<int16_t>(kind + 2));
    }
    // Up to version 10, the word at 136, which ConvertMur500 reads as tanFriction, is set to 40.
    if (v <= kV600) binio::Put32(b.data() + 136, 40);
}

// Strengthening and injections of a version 7 to 13 panel in the current codes.
void FixPan500(PanRec& p, int v) {
    // Only version 7 stores an added leaf. In versions 8 to 13 only an injection sets lockMech.
    if (v == kV500) {
        // The old word after the strengthening type names the masonry of an added leaf, 1-based.
        int16_t& leaf = p.reserved28;
        if (leaf > 0 || p.injection > 0) {
            p.lockMech = 1;
            // The masonry becomes 0-based: stored 3 names murTable[2], and stored 1, 0 or a
            // negative value names record 0.
            leaf = static_cast<int16_t>(leaf > 1 ? leaf - 1 : 0);
            // The masonry table is read before the levels, so this sees the converted records. An
            // index outside the table gives null and ripType 1.
            const MurRec* m = murTable.at(leaf);
            p.ripType = static_cast<int16_t>(m && m->elementKind == 17 ? 2 : 1);
        } else {
            p.ripType = 0;
        }
    } else if (p.injection > 0) {
        p.lockMech = 1;
    }
    // Injection 0 stays. Stored k becomes OldMortarClass(k - 1) + 1, so 1 gives 5 and 2 gives 3.
    if (p.injection > 0)
        p.injection =
            static_cast<int16_t>(OldMortarClass(static_cast<int16_t>(p.injection - 1)) + 1);
    p.ductFactor = 100;
}

// Per level: panels, floors and ties, and then the overturning sections.
bool ReadLevels500(binio::ByteReader& file, int v) {
    const ModelCounts& c = modelCounts;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        auto& pans = panTables[l];
        auto& sols = solTables[l];
        // Each level is read as panels, floors and ties, and && stops at the first short read. The
        // panel fixes apply only below version 14.
        const bool ok = ForOldRecords(file, c.panCounts[l], kPan500Size,
                                      [&](const OldRec& o, int i) {
                                          ConvertPan500(o, pans[i]);
                                          if (v < kV700a) FixPan500(pans[i], v);
                                      }) &&
                        ForOldRecords(file, c.solCounts[l], kSol500Size,
                                      [&](const OldRec& o, int i) {
                                          ConvertSol500(o, sols[i]);
                                          // Before version 11 the stored value is mapped to the
                                          // default category whose reduction coefficient is
                                          // nearest.
                                          if (v < kV699)
                                              sols[i].varLoadCategory =
                                                  NearestLoadCategory(sols[i].varLoadCategory);
                                      }) &&
                        ReadStraight(file, tirTables[l], c.tirCounts[l]);
        if (!ok) return false;
    }
    // The overturning sections follow all the levels, once.
    return ReadStraight(file, ribTable, c.ribCount);
}

bool ReadLivRecords(binio::ByteReader& file) {
    for (size_t l = 0; l < static_cast<size_t>(modelCounts.livCount); ++l) {
        // Each record starts from a default LivRec before the stored image is read over it.
        livTable[l] = LivRec{};
        if (!file.record(livTable[l])) return false;
    }
    return true;
}

bool ReadNodRecords(binio::ByteReader& file) {
    const ModelCounts& c = modelCounts;
    return ReadStraight(file, nodTable, c.nodCount) &&
           ReadStraight(file, alignTable, c.alignCount) &&
           ReadStraight(file, solPolyTable, c.solPolyCount);
}

// A size of 0 makes CheckOldCounts count no bytes for that table. Version 7 stores no rip records,
// and only versions 14 and 15 store arm records.
OldSizes Sizes500(int v) {
    return {LivRec::kImageSize,
            kMur500Size,
            FndRec::kImageSize,
            ImpRec::kImageSize,
            AprRec::kImageSize,
            CorRec::kImageSize,
            TrvRec::kImageSize,
            v == kV500 ? 0 : static_cast<int>(RipRec::kImageSize),
            v >= kV700a ? static_cast<int>(ArmRec::kImageSize) : 0,
            NodRec::kImageSize,
            AlignRec::kImageSize,
            SolPolyRec::kImageSize,
            kPan500Size,
            kSol500Size,
            TirRec::kImageSize,
            RibRec::kImageSize};
}

// Versions 7 to 13.
bool ReadBlocks500(binio::ByteReader& file, int v) {
    ModelCounts& c = modelCounts;
    // The count block is read in the current layout. The arm counts, which these files' tables
    // lack, take the defaults.
    if (!file.record(c)) return false;
    c.armCount = modelCountsDefaults.armCount;
    c.armCapacity = modelCountsDefaults.armCapacity;
    auto general = file.take(kGeneral500Size);
    if (general.empty()) return false;
    ConvertGeneral500(OldRec(general));
    // Only four combinations are stored. The analysis flags of the model state are then cleared,
    // so the model read claims no wall model, analysis model or results.
    if (!ReadStraight(file, combinations, 4) || !ReadModelState(file)) return false;
    ClearAnalysisFlags();
    // 784 bytes (16 × 44 + 4 × 20) are skipped unread before the table and page options.
    if (!Discard(file, 16 * 44 + 4 * 20) || !file.record(tableOptions) ||
        !file.record(reportPageSetup) || !file.record(drawPageSetup))
        return false;
    // Version 7 stores 7 drawing-option records and later versions dkCount. From the smaller of
    // that count and dkHistogram onward, the defaults are used instead.
    const size_t drawOpts = v == kV500 ? 7 : dkCount;
    if (!ReadStraight(file, drawOptTable, drawOpts)) return false;
    for (size_t k = std::min<size_t>(drawOpts, dkHistogram); k < dkCount; ++k)
        drawOptTable[k] = drawOptDefaults[k];
    // Version 7 stores no rip catalogue, so its counts come from the defaults, and SetRipDefaults
    // fills the records once they are allocated.
    if (v == kV500) {
        c.ripCount = modelCountsDefaults.ripCount;
        c.ripCapacity = modelCountsDefaults.ripCapacity;
    }
    // The counts are checked against the rest of the file before AllocModelTables, so a file cut
    // short is refused without allocating for its counts.
    if (!CheckOldCounts(file, Sizes500(v), kMaxLiv) || !AllocModelTables()) return false;
    if (v == kV500) SetRipDefaults();
    if (!ReadLivRecords(file)) return false;
    // Each record is copied into a full-size buffer, so AdjustMur500 can rewrite its codes before
    // ConvertMur500 reads it.
    bool ok = ForOldRecords(file, c.murCount, kMur500Size, [&](const OldRec& o, int i) {
        std::array<uint8_t, kMur500Size> b{};
        std::copy(o.bytes().begin(), o.bytes().end(), b.begin());
        AdjustMur500(b, v);
        ConvertMur500(OldRec(b), murTable[i], true);
    });
    ok = ok && ReadStraight(file, fndTable, c.fndCount) &&
         ReadStraight(file, impTable, c.impCount) && ReadStraight(file, aprTable, c.aprCount) &&
         ReadStraight(file, corTable, c.corCount) && ReadStraight(file, trvTable, c.trvCount) &&
         (v == kV500 || ReadStraight(file, ripTable, c.ripCount));
    if (!ok || !ReadNodRecords(file) || !ReadLevels500(file, v)) return false;
    // From version 11 six load categories are stored, and category 0's kind is set to 0 whatever
    // the file holds.
    if (v >= kV699) {
        if (!ReadStraight(file, loadCategories, 6)) return false;
        loadCategories[0].kind = 0;
    }
    // No version 7 to 13 file stores arm records, so every record takes its kind's defaults.
    SetArmDefaults();
    return true;
}

// The stored strength of a strengthening type the release before 7.14 left at 0: the default
// of its kind and material, in kgf/cm2.
void FillRipStrengths() {
    // Only strengths of 0 or less are filled, and kinds other than 2, 3 and 4 are left alone. Kind
    // 3 takes 24000 with material 1 and 15500 otherwise. Kind 4 also gets a pretension of 10 when
    // it has none.
    for (RipRec& r : ripTable) {
        if (r.strength > 0) continue;
        switch (r.ripKind) {
        case 2:
            r.strength = ScaleRound10000(3800);
            break;
        case 3:
            r.strength = ScaleRound10000(r.material == 1 ? 24000 : 15500);
            break;
        case 4:
            r.strength = ScaleRound10000(2600);
            if (r.pretension <= 0) r.pretension = ScaleRound10000(10);
            break;
        default:
            break;
        }
    }
}

// Versions 14 and 15.
bool ReadBlocks700(binio::ByteReader& file, int v) {
    ModelCounts& c = modelCounts;
    ProjectSettings& s = projectSettings;
    // Counts and settings are stored in the current layout. The residual forces and the
    // limit-state mask are then overwritten.
    if (!file.record(c) || !file.record(s)) return false;
    s.residualForceSlv = 100;
    s.residualForceSlc = 85;
    // SLD and SLV for the lower use classes, SLO and SLV for the others.
    s.limitStateMask =
        static_cast<uint8_t>((s.limitStateMask & 0xF0) | (s.seismicSite.useClass < 2 ? 0x6 : 0x5));
    if (!ReadStraight(file, combinations, kCombinationCount) || !ReadModelState(file)) return false;
    // Version 14 loses its analysis flags. Version 15 keeps them, unless flag 3 is set (see
    // below).
    if (v == kV700a) ClearAnalysisFlags();
    if (!ReadStraight(file, checkSummary, kCheckSlots) || !file.record(tableOptions) ||
        !file.record(reportPageSetup) || !file.record(drawPageSetup) ||
        !ReadStraight(file, drawOptTable, dkCount))
        return false;
    // The histogram and 3D-image options always take their defaults.
    drawOptTable[dkHistogram] = drawOptDefaults[dkHistogram];
    drawOptTable[dk3dImage] = drawOptDefaults[dk3dImage];
    if (!CheckOldCounts(file, Sizes500(v), kMaxLiv) || !AllocModelTables() || !ReadLivRecords(file))
        return false;
    bool ok = ForOldRecords(file, c.murCount, kMur500Size,
                            [](const OldRec& o, int i) { ConvertMur500(o, murTable[i], false); });
    ok = ok && ReadStraight(file, fndTable, c.fndCount) &&
         ReadStraight(file, impTable, c.impCount) && ReadStraight(file, aprTable, c.aprCount) &&
         ReadStraight(file, corTable, c.corCount) && ReadStraight(file, trvTable, c.trvCount) &&
         ReadStraight(file, ripTable, c.ripCount);
    if (!ok) return false;
    // Only version 14 fills the strengths left at 0 and the missing level amplifications.
    if (v == kV700a) {
        FillRipStrengths();
        // Only the levels without an amplification take their default; the others keep theirs.
        for (int l = 0; l < c.livCount; ++l) {
            LivRec& liv = livTable[static_cast<size_t>(l)];
            if (liv.ampFactor <= 0)
                liv.ampFactor = LivDefaultPercent(l, c.livCount, s.normativeCode);
        }
    }
    // Version 14 stores six load categories and version 15 eight.
    if (!ReadStraight(file, armTable, c.armCount) || !ReadNodRecords(file) ||
        !ReadLevels500(file, v) || !ReadStraight(file, loadCategories, v == kV700a ? 6 : 8))
        return false;
    loadCategories[0].kind = 0;
    // A version 15 file with flag 3 set has flags 3 to 6 cleared; one without it keeps them as
    // stored.
    if (v == kV714a && modelState[3])
        for (size_t i = 3; i <= 6; ++i)
            modelState[i] = 0;
    return true;
}

// Versions 7 to 13 take ReadBlocks500 and run the completion steps, with the level percentages
// only for versions 7 and 8. Versions 14 and 15 take ReadBlocks700 without completion. No version
// here rebuilds the node lists.
bool Read500(binio::ByteReader& file, ProjectData& into, int v) {
    const bool complete = v < kV700a;
    return ReadOldProject(file, into, v, v < kV700a ? ReadBlocks500 : ReadBlocks700,
                          {complete, v <= kV520, false});
}

} // namespace
} // namespace oldfile

// Each of these passes its position in projectVersions, 7 to 15, as v.
bool ReadProjectV500(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 7);
}
bool ReadProjectV520(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 8);
}
bool ReadProjectV537(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 9);
}
bool ReadProjectV600(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 10);
}
bool ReadProjectV699(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 11);
}
bool ReadProjectV699b(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 12);
}
bool ReadProjectV699c(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 13);
}
bool ReadProjectV700a(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 14);
}
bool ReadProjectV714a(binio::ByteReader& file, ProjectData& into) {
    return oldfile::Read500(file, into, 15);
}
