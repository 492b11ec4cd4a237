// Project files of versions 7 to 15, built byte by byte in their old layouts: the converted
// values, the blocks an old file does not store, saving back in the current version, and the
// refusal of truncated and corrupted files with the open model left as it was.
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "analysis/Unset.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Unfold.h"
#include "model/Uoptions.h"
#include "shell/Unflux.h"
#include "tests/model/OldFileBuilder.h"
#include "tests/support/ModelFixture.h"

namespace {

using oldtest::Bytes;
using oldtest::File;
using oldtest::Rec;

constexpr int kV500 = 7, kV520 = 8, kV600 = 10, kV699 = 11, kV699c = 13, kV700a = 14, kV714a = 15;

Bytes Image() {
    return oldtest::SavedImage();
}

// What a fixture may vary besides its version.
struct Options {
    int topography = 110; // hundredths, versions 7 to 13
    int code = 0;         // 0 NTC 2008, 1 D.M. 1996
    std::function<void(ModelCounts&)> counts;
};

// Where some blocks of a built file start.
struct Built {
    Bytes bytes;
    size_t murAt = 0, wallsAt = 0, solAt = 0;
};

ModelCounts Counts500() {
    ModelCounts c{};
    c.livCount = 2;
    c.nodCount = c.alignCount = 3;
    c.solPolyCount = 1;
    c.murCount = 2;
    c.fndCount = c.impCount = c.aprCount = c.corCount = c.trvCount = c.armCount = 1;
    c.ripCount = 2;
    c.ribCount = 1;
    c.panCounts[0] = 1;
    c.panCounts[1] = 3;
    c.solCounts[1] = c.tirCounts[1] = 1;
    // A wall model the file does not hold, and a level above the level count.
    c.parLineCount = 7;
    c.parCount = 3;
    c.panCounts[5] = 4;
    return c;
}

Rec General500(const Options& o) {
    Rec g(344);
    g.i16(0, 1).i16(2, o.code).i16(4, 0).i16(6, 2);
    g.i16(16, 250).i16(18, 150).i16(20, 135);
    g.i16(22, 40).i16(26, 60).i16(28, 70).i16(30, 50).i16(32, 1);
    g.i16(36, 8);
    g.i16(128, 2).i16(130, 7).i16(132, 90).i16(134, 110).i16(136, 120).i16(138, 130);
    g.i16(140, 120).i16(142, 200).i16(144, 210).i16(146, 220);
    g.i32(216, 20000).i32(220, 10000);
    g.i16(248, 3).i16(250, 2).i16(260, o.topography);
    g.i16(302, 7).i16(310, 1).i16(316, 5);
    return g;
}

ProjectSettings Settings700(int v) {
    ProjectSettings s = projectSettingsDefaults;
    s.normativeCode = 0;
    s.newBuilding = 0;
    s.seismicSite.useClass = static_cast<int16_t>(v == kV700a ? 1 : 3);
    s.limitStateMask = 0xFF;
    s.residualForceSlc = s.residualForceSlv = 50;
    binio::Put16(s.reservedImage.data() + 18, 260); // D.M. 1996 static partial factor
    binio::Put16(s.reservedImage.data() + 22, 125); // NTC 2008 confidence factor
    return s;
}

// Masonry 0: element kind 2, mortar word 0. Masonry 1: kind 17 ("In c.a."), mortar
// word 1. Kinds in the codes of each version: version 7 its own, 8 to 13 shifted by two.
Rec Mur500(int v, int i) {
    Rec r(184);
    r.text(0, i ? "Muratura B" : "Muratura A");
    const int kind = v == kV500 ? (i ? 11 : 0) : v < kV700a ? (i ? 15 : 0) : (i ? 17 : 2);
    r.i16(68, kind).i16(70, i).i16(74, 70).i16(76, 0);
    r.u8(92, 0).u8(93, 0).u8(94, 0).u8(95, 2);
    r.i32(100, 1000).i32(104, 2000).i32(108, 300000).i32(112, 4000).i32(116, 1800);
    r.i32(120, 5000 + i).i32(124, 15000).i32(128, 150).i32(132, 300).i32(136, 55);
    r.i32(140, 2).i32(144, 3).i32(148, 5);
    return r;
}

Rec Pan500(int kind, int align, int type) {
    Rec r(972);
    r.i16(0, kind).i16(2, align).i16(4, type).i16(6, 0).i16(8, 0).i16(10, 0);
    r.i16(32, 400).i16(38, 400).i16(56, 9).i32(64, 1500);
    r.i32(104, 1234).i32(108, 4321).i32(112, 90);
    return r;
}

Rec Sol500(int v) {
    Rec r(320);
    r.i16(0, 0).i16(2, 0).i16(4, 90).i16(6, 30).i16(8, 35);
    r.i16(22, v <= kV600 ? 66 : 5); // a reduction coefficient before 6.99, a category after
    r.i16(66, -1).i16(68, -1).i16(70, -1);
    for (int i = 0; i < 16; ++i)
        r.i16(32 + 2 * static_cast<size_t>(i), i < 3 ? i : -1);
    r.i32(80, 30000).i32(84, 20000).i32(92, 10);
    r.f64(152, 1e7).i32(184, 1666).i32(188, 1333);
    return r;
}

NodRec Nod(int x, int y, std::initializer_list<int16_t> pans0,
           std::initializer_list<int16_t> pans1) {
    NodRec n{};
    n.x = x;
    n.y = y;
    for (int16_t p : pans0)
        n.pans[0][static_cast<size_t>(n.panCount[0]++)] = p;
    for (int16_t p : pans1)
        n.pans[1][static_cast<size_t>(n.panCount[1]++)] = p;
    n.solCount[1] = 1;
    return n;
}

AlignRec Align(int16_t a, int16_t b, int16_t angle, int32_t length) {
    AlignRec r{};
    r.nodA = a;
    r.nodB = b;
    r.angle = angle;
    r.useCount = 1;
    r.length = length;
    return r;
}

// Nodes, alignments and the polygon of a triangular plan: a foundation strip on level 0, three
// walls and a floor on level 1.
void AddPlan(File& f) {
    f.cur(Nod(0, 0, {0}, {0, 2})).cur(Nod(5000, 0, {0}, {0, 1})).cur(Nod(0, 4000, {}, {1, 2}));
    f.cur(Align(0, 1, 0, 5000)).cur(Align(1, 2, 1387, 6403)).cur(Align(0, 2, 900, 4000));
    SolPolyRec p{};
    p.nodes = {0, 1, 2};
    p.count = 3;
    f.cur(p);
}

Built Build500(int v, const Options& o = {}) {
    File f(v);
    ModelCounts c = Counts500();
    if (o.counts) o.counts(c);
    f.cur(c);
    if (v < kV700a)
        f.add(General500(o));
    else
        f.cur(Settings700(v));
    for (int i = 0; i < (v < kV700a ? 4 : 5); ++i) {
        CombinationRec k{};
        binio::SetText(k.name, "Combinazione " + std::to_string(i));
        k.gMax = 1.1 + i;
        f.cur(k);
    }
    f.add(Bytes{0, 1, 0, 1, 1, 1, 1, 1, 1});
    if (v < kV700a) {
        f.fill(16 * 44 + 4 * 20, 0xAB);
    } else {
        for (int i = 0; i < kCheckSlots; ++i) {
            CheckSummaryRec s{};
            s.active = 1;
            s.demand = 2.5 + i;
            f.cur(s);
        }
    }
    f.cur(tableOptionsDefaults).cur(reportPageSetupDefaults).cur(drawPageSetupDefaults);
    for (size_t k = 0; k < (v == kV500 ? 7u : 10u); ++k) {
        DrawOptRec d = drawOptDefaults[k];
        d.gridStep = static_cast<int16_t>(1000 + k);
        f.cur(d);
    }
    for (int l = 0; l < 2; ++l) {
        LivRec liv{};
        binio::SetText(liv.name, l ? "Piano 1" : "Fondazione");
        liv.height = l ? 3000 : 0;
        liv.elevation = l ? 3000 : 0;
        liv.ampFactor = l ? 0 : 100;
        f.cur(liv);
    }
    Built b;
    b.murAt = f.size();
    f.add(Mur500(v, 0)).add(Mur500(v, 1));
    FndRec fnd{};
    DefaultFnd(fnd, 0);
    fnd.webMur = fnd.flangeMur = 0;
    ImpRec imp{};
    AprRec apr{};
    CorRec cor{};
    TrvRec trv{};
    f.cur(fnd).cur(DefaultImp(imp, 0)).cur(DefaultApr(apr, 0)).cur(DefaultCor(cor, 0));
    f.cur(DefaultTrv(trv, 0));
    if (v > kV500) {
        RipRec rip{};
        DefaultRip(rip, 3, 2);
        rip.strength = 0;
        f.cur(rip);
        DefaultRip(rip, 2, 1);
        rip.strength = 1234;
        f.cur(rip);
    }
    if (v >= kV700a) {
        ArmRec arm{};
        f.cur(DefaultArm(arm, 1));
    }
    AddPlan(f);
    f.add(Pan500(0, 0, 0));
    b.wallsAt = f.size();
    Rec wall0 = Pan500(1, 0, 0);
    wall0.i16(136, 1).i16(142, 2).i16(148, 0).i16(150, 1);
    wall0.i32(476, 10).i32(480, -200);
    wall0.i16(604, 0).i16(606, 1).i32(620, 2500).i32(624, 900);
    wall0.i32(804, 77).i32(964, 55);
    Rec wall1 = Pan500(1, 1, 1);
    // Version 7 keeps the masonry of an added leaf (1-based) after the strengthening type.
    wall1.i16(20, v == kV500 ? 2 : 0).i16(22, 2).u8(128, 1).u8(129, 1);
    f.add(wall0).add(wall1).add(Pan500(1, 2, 0));
    b.solAt = f.size();
    f.add(Sol500(v));
    TirRec tir{};
    binio::SetText(tir.name, "Catena");
    tir.pans = {0, 1};
    tir.diameter = 20;
    tir.extinction = 5000;
    f.cur(tir);
    RibRec rib{};
    binio::SetText(rib.name, "Sezione");
    rib.firstLevel = 0;
    rib.lastLevel = 1;
    rib.segs.fill(-1);
    rib.x = 100;
    f.cur(rib);
    if (v >= kV699) {
        for (int i = 0; i < (v == kV714a ? 8 : 6); ++i) {
            LoadCategoryRec k = LoadCategoryDefault(i);
            k.psi0 = static_cast<int16_t>(11 + i);
            if (i == 0) k.kind = 5;
            f.cur(k);
        }
    }
    b.bytes = f.bytes();
    return b;
}

class OldFiles500 : public NewModelTest {};

TEST(OldFileCodes, MapsOfTheOlderCodes) {
    const struct {
        int16_t in, kind500, mortar, zone;
    } rows[] = {
        {0, 2, 4, 0},    {1, 3, 2, 3},   {2, 4, 1, 3},   {3, 6, 0, 3},
        {4, 7, -1, 3},   {7, 9, -4, 2},  {8, 12, -5, 1}, {10, 15, -7, 1},
        {11, 17, -8, 1}, {12, 0, -9, 1}, {-1, 0, 4, 3},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.in);
        EXPECT_EQ(OldElementKind500(r.in), r.kind500);
        EXPECT_EQ(OldDmZone(r.in), r.zone);
        if (r.in >= 0 && r.in <= 3) {
            EXPECT_EQ(OldMortarClass(r.in), r.mortar);
        }
    }
    // The reduction coefficients of the default categories 2..9 are 33, 50, 100, 100, 0, 33, 0
    // and 100: the first of equally near ones wins, and nothing within 100 gives category 2.
    const struct {
        int v, category;
    } nearest[] = {{33, 2},  {50, 3},   {100, 4}, {0, 6},  {66, 3},         {200, 2},
                   {-99, 6}, {-100, 2}, {41, 2},  {42, 3}, {2147483647, 2}, {-2147483647 - 1, 2}};
    for (const auto& n : nearest)
        EXPECT_EQ(NearestLoadCategory(n.v), n.category) << n.v;
}

TEST_F(OldFiles500, EachVersionLoadsWithItsConversions) {
    for (int v = kV500; v <= kV714a; ++v) {
        SCOPED_TRACE(projectVersions[static_cast<size_t>(v)].magic);
        FreeModel();
        NewModel();
        const Built b = Build500(v);
        ASSERT_TRUE(oldtest::LoadAsFile(b.bytes));
        const bool old = v < kV700a;

        // Counts: stored ones, defaults for the catalogues the version does not store, no wall
        // model and nothing above the level count.
        EXPECT_EQ(modelCounts.livCount, 2);
        EXPECT_EQ(modelCounts.panCounts[1], 3);
        EXPECT_EQ(modelCounts.panCounts[5], 0);
        EXPECT_EQ(modelCounts.parLineCount, 0);
        EXPECT_EQ(modelCounts.ripCount, v == kV500 ? modelCountsDefaults.ripCount : 2);
        EXPECT_EQ(modelCounts.armCount, old ? modelCountsDefaults.armCount : 1);

        // Settings.
        const ProjectSettings& s = projectSettings;
        const SeismicSite& site = s.seismicSite;
        EXPECT_EQ(s.residualForceSlv, 100);
        EXPECT_EQ(s.residualForceSlc, 85);
        // Whose its D.M. 1996 zone is, an old file does not say: one a switch replaces is told.
        EXPECT_EQ(s.seismicSite.dmZoneOwner, 0);
        if (old) {
            EXPECT_EQ(s.unitSystem, 1);
            EXPECT_EQ(s.knowledgeLevel, 2);
            EXPECT_EQ(s.liveLoadReductionStorey, 60);
            EXPECT_EQ(site.dmZone, 2);
            EXPECT_EQ(site.planDimMin, 10000);
            EXPECT_EQ(site.topography, 5);
            EXPECT_EQ(site.useClass, 2);
            EXPECT_EQ(site.constructionType, 1);
            EXPECT_EQ(site.dampingPct, 7);
            EXPECT_EQ(site.accidentalEccentricityPct, 5);
            EXPECT_EQ(s.incidenceAngleCount, 8);
            EXPECT_EQ(s.pushoverDistribution, 2);
        } else {
            // SLD and SLV below use class 2, SLO and SLV from it on; the high bits stay.
            EXPECT_EQ(s.limitStateMask, v == kV700a ? 0xF6 : 0xF5);
        }

        // Masonry: codes, partial factors, moduli and drifts.
        const MurRec& m0 = murTable[0];
        const MurRec& m1 = murTable[1];
        EXPECT_EQ(binio::GetText(m0.name), "Muratura A");
        EXPECT_EQ(m0.elementKind, 2);
        EXPECT_EQ(m1.elementKind, 17);
        EXPECT_EQ(m0.mortarClass, v == kV500 ? 1 : old ? 4 : 0);
        EXPECT_EQ(m1.mortarClass, v == kV500 ? 4 : old ? 2 : 1);
        EXPECT_EQ(m0.qualityIndex, v == kV500 ? 50 : 70);
        EXPECT_EQ(m0.tanFriction, v <= kV600 ? 40 : 55);
        EXPECT_EQ(m0.catElements, old ? 1 : 0);
        EXPECT_EQ(m0.connection, old ? 1 : 2);
        // NTC 2008 Table 4.5.II: category II elements, class 2 execution give 3.0; category I
        // elements with mortar of guaranteed performance and class 1 execution give 2.0.
        EXPECT_EQ(m0.gammaStatic, old ? 300 : 200);
        EXPECT_EQ(m0.gammaStaticOld, old ? 250 : 260);
        auto defaultWord = [](size_t off) {
            return binio::Get16(projectSettingsDefaults.reservedImage.data() + off);
        };
        EXPECT_EQ(m0.gammaSeismicOld, old ? 150 : defaultWord(20));
        EXPECT_EQ(m0.confidence, old ? 135 : 125);
        EXPECT_EQ(m0.gammaSeismic, old ? 200 : defaultWord(24));
        EXPECT_EQ(m0.gammaPushover, 100);
        EXPECT_EQ(m0.f, 300000);
        EXPECT_EQ(m0.G, 500000);
        EXPECT_EQ(m1.G, 500100);
        EXPECT_EQ(m0.E, 1500000);
        EXPECT_EQ(m0.lockMechanical, 1);
        EXPECT_EQ(m0.newMasonry, 0);
        EXPECT_EQ(m0.driftDamage, old ? 3 : 2);
        EXPECT_EQ(m0.driftShear, old ? 4 : 3);
        EXPECT_EQ(m0.driftFlexure, old ? 6 : 5);
        EXPECT_EQ(m1.driftFlexure, old ? 8 : 5);

        // Strengthening types: defaults in version 7, stored later; version 14 fills a
        // strength left at 0 with the default of its kind (composites, not carbon: 15500) and keeps
        // a stored one.
        if (v == kV500) {
            RipRec def{};
            DefaultRip(def, 1, 1);
            EXPECT_EQ(binio::ToImage(ripTable[1]), binio::ToImage(def));
        } else {
            EXPECT_EQ(ripTable[0].ripKind, 3);
            EXPECT_EQ(ripTable[0].strength, v == kV700a ? 155000000 : 0);
            EXPECT_EQ(ripTable[1].strength, 1234);
        }

        // Levels: the default amplification where the reader sets it.
        const bool amp = v <= kV520 || v == kV700a;
        EXPECT_EQ(livTable[1].ampFactor, amp ? 93 : 0);
        EXPECT_EQ(binio::GetText(livTable[1].name), "Piano 1");

        // Panels: byte ranges moved, moduli a hundred times the stored ones, fix-ups of
        // strengthening and injections before version 14.
        const PanRec& w0 = panTables[1][0];
        const PanRec& w1 = panTables[1][1];
        EXPECT_EQ(panTables[0][0].kind, 0);
        EXPECT_EQ(w0.coreThick, 400);
        EXPECT_EQ(w0.totalThick, 400);
        EXPECT_EQ(w0.marker, 9);
        EXPECT_EQ(w0.lineLoad, 1500);
        EXPECT_EQ(w0.openingCount, 1);
        EXPECT_EQ(w0.aprs[0].aprEdge, 1);
        EXPECT_EQ(w0.aprs[0].centre, 2500);
        EXPECT_EQ(w0.aprs[0].sill, 900);
        EXPECT_EQ(w0.nodsOnCount, 2);
        EXPECT_EQ(w0.nodsOn[1], 1);
        EXPECT_EQ(w0.corners[0].x, 10);
        EXPECT_EQ(w0.corners[0].y, -200);
        EXPECT_EQ(w0.prof1Y[0], 77);
        EXPECT_EQ(w0.top2Raise[0], 55);
        EXPECT_EQ(w1.ownG, 123400);
        EXPECT_EQ(w1.ownE, 432100);
        EXPECT_EQ(w1.noLocalChecks, 1);
        EXPECT_EQ(w1.lockMech, 1);
        EXPECT_EQ(w1.ductFactor, old ? 100 : 90);
        EXPECT_EQ(w1.injection, old ? 3 : 2);
        EXPECT_EQ(w1.ripType, v == kV500 ? 2 : 0);
        EXPECT_EQ(w1.reserved28, v == kV500 ? 1 : 0);

        // Floors.
        const SolRec& sol = solTables[1][0];
        EXPECT_EQ(sol.eccLeft, 30);
        EXPECT_EQ(sol.eccRight, 35);
        EXPECT_EQ(sol.varLoadCategory, v <= kV600 ? 3 : 5);
        EXPECT_EQ(sol.raises[1], 10);
        EXPECT_EQ(sol.netArea, 1e7);
        EXPECT_EQ(sol.centroid.x, 1666);
        EXPECT_EQ(sol.outlineCount, 0);
        EXPECT_EQ(tirTables[1][0].pans[1], 1);
        EXPECT_EQ(ribTable[0].x, 100);

        // Fixed blocks.
        const size_t drawnFromFile = v == kV500 ? 7 : 8;
        for (size_t k = 0; k < dkCount; ++k)
            EXPECT_EQ(drawOptTable[k].gridStep,
                      k < drawnFromFile ? 1000 + static_cast<int>(k) : drawOptDefaults[k].gridStep)
                << k;
        if (old) {
            // The completion steps name the combinations of the code in force.
            EXPECT_EQ(binio::ToImage(combinations[0]), binio::ToImage(combinationDefaultsNtc08[0]));
            EXPECT_EQ(modelState[1], 0);
        } else {
            EXPECT_EQ(combinations[4].gMax, 5.1);
            EXPECT_EQ(checkSummary[3].demand, 5.5);
            EXPECT_EQ(modelState[1], v == kV714a ? 1 : 0);
        }
        EXPECT_EQ(modelState[3], 0);
        EXPECT_EQ(modelState[8], 1);
        EXPECT_EQ(loadCategories[0].kind, 0);
        EXPECT_EQ(loadCategories[1].psi0, v >= kV699 ? 12 : LoadCategoryDefault(1).psi0);
        EXPECT_EQ(loadCategories[6].psi0, v == kV714a ? 17 : LoadCategoryDefault(6).psi0);

        // Saved back it is a current file that reads back unchanged.
        const Bytes saved = Image();
        ASSERT_TRUE(LoadProjectImage(saved));
        EXPECT_EQ(Image(), saved);
    }
}

TEST_F(OldFiles500, GeneralDataOfVersions7To13) {
    const struct {
        int topography, code, expectTopography, expectDistribution;
    } rows[] = {{100, 0, 0, 2}, {110, 1, 5, 0}, {120, 0, 5, 2}, {140, 1, 11, 0}};
    for (const auto& r : rows) {
        SCOPED_TRACE(r.topography);
        Options o;
        o.topography = r.topography;
        o.code = r.code;
        ASSERT_TRUE(LoadProjectImage(Build500(kV699c, o).bytes));
        EXPECT_EQ(projectSettings.seismicSite.topography, r.expectTopography);
        EXPECT_EQ(projectSettings.pushoverDistribution, r.expectDistribution);
        EXPECT_EQ(projectSettings.normativeCode, r.code);
        // The foundation factors follow the code in force.
        EXPECT_EQ(fndTable[0].safetyFactorStatic, r.code == 0 ? 230 : 300);
    }
}

TEST_F(OldFiles500, SameFileLoadsTheSameAfterAnyProject) {
    for (int v = kV500; v <= kV714a; ++v) {
        SCOPED_TRACE(v);
        oldtest::ExpectSameAfterAnyProject(Build500(v).bytes);
    }
}

TEST_F(OldFiles500, TruncatedFilesLeaveTheModel) {
    for (int v = kV500; v <= kV714a; ++v) {
        SCOPED_TRACE(v);
        oldtest::ExpectPrefixesRefused(Build500(v).bytes, 29);
    }
}

TEST_F(OldFiles500, CorruptCountsAndReferencesAreRefused) {
    const Bytes open = Image();
    using Counts = std::function<void(ModelCounts&)>;
    const struct {
        const char* what;
        Counts counts;
    } countCases[] = {
        {"no level", [](ModelCounts& c) { c.livCount = 0; }},
        {"13 levels", [](ModelCounts& c) { c.livCount = 13; }},
        {"negative nodes", [](ModelCounts& c) { c.nodCount = -1; }},
        {"negative panels", [](ModelCounts& c) { c.panCounts[1] = -3; }},
        {"no masonry", [](ModelCounts& c) { c.murCount = 0; }},
        {"more panels than the file", [](ModelCounts& c) { c.panCounts[1] = 30000; }},
        {"more nodes than the file", [](ModelCounts& c) { c.nodCount = 32000; }},
        {"one masonry type less", [](ModelCounts& c) { c.murCount = 1; }},
    };
    for (int v : {kV500, kV699, kV714a}) {
        for (const auto& k : countCases) {
            SCOPED_TRACE(std::to_string(v) + " " + k.what);
            Options o;
            o.counts = k.counts;
            EXPECT_FALSE(LoadProjectImage(Build500(v, o).bytes));
            EXPECT_EQ(Image(), open);
        }
        // References past their tables.
        const Built b = Build500(v);
        const struct {
            const char* what;
            size_t at;
            int16_t value;
        } refs[] = {
            {"panel type", b.wallsAt + 4, 2},     {"panel alignment", b.wallsAt + 2, 3},
            {"opening type", b.wallsAt + 604, 1}, {"floor polygon", b.solAt, 1},
            {"floor deck", b.solAt + 2, 1},       {"floor edge panel", b.solAt + 36, 3},
        };
        for (const auto& r : refs) {
            SCOPED_TRACE(std::to_string(v) + " " + r.what);
            Bytes bad = b.bytes;
            binio::Put16(bad.data() + r.at, r.value);
            EXPECT_FALSE(LoadProjectImage(bad));
            EXPECT_EQ(Image(), open);
        }
    }
}

} // namespace
