// Masonry types: kind defaults, the code tables behind them, the correction coefficients, the
// combined factors and the colours.
#include <gtest/gtest.h>

#include <cmath>

#include "model/Ueedf.h"
#include "model/Umur.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"

using binio::GetText;

namespace {

constexpr double kNPerKgf = 9.80665;

// Shown strength of an existing masonry (the stored value carries 0.7), N/cm2.
double ShownNPerCm2(int32_t stored, bool existing) {
    return stored * 0.0001 * kNPerKgf / (existing ? 0.7 : 1.0);
}
// A modulus stored in hundredths of kgf/cm2, in N/mm2.
double ModulusNPerMm2(int32_t stored) {
    return stored * 0.01 * kNPerKgf / 100;
}

MurRec Existing(short kind, int16_t quality, int16_t mortar, uint8_t connection) {
    MurRec m{};
    DefaultMur(m, kind);
    m.qualityIndex = quality;
    m.mortarClass = mortar;
    m.connection = connection;
    MurDefaultsExistingNtc08(m);
    return m;
}

} // namespace

using Masonry = NewModelTest;

TEST_F(Masonry, NewModelHasOneTypePerKind) {
    for (int k = 0; k < kMurKindCount; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(murTable[k].elementKind, k);
        EXPECT_EQ(murTable[k].newMasonry, 0);
        EXPECT_TRUE(MurFactorsValid(murTable[k]));
    }
    EXPECT_EQ(GetText(murTable[2].name), "Laterizi pieni +M10");
    EXPECT_EQ(GetText(murTable[17].name), "In c.a.");
}

TEST(MasonryDefaults, IrregularStoneOfKind13) {
    MurRec m{};
    DefaultMur(m, 13);
    EXPECT_EQ(GetText(m.name), "Pme disord. +M5");
    EXPECT_EQ(m.newMasonry, 0);
    EXPECT_EQ(m.armType, 0);
    EXPECT_EQ(m.mortarClass, 1);
    EXPECT_EQ(m.qualityIndex, 50);
    EXPECT_EQ(LoadStr(40640 + m.connection), "M");
    EXPECT_EQ(m.confidence, 120);  // knowledge level LC2 of a new project
    EXPECT_EQ(m.gammaStatic, 300); // categories II, CP, class 2
    EXPECT_EQ(m.unitWeight, 1937); // 19 kN/m3
    EXPECT_EQ(m.driftShear, 4);
    EXPECT_EQ(m.driftFlexure, 6);
    EXPECT_EQ(m.gammaStaticOld, 300);
}

TEST(MasonryDefaults, ReinforcedKinds) {
    const char* names[] = {"Armata Lat+A1+M12", "Armata Cls+A1+M12"};
    for (short k : {0, 1}) {
        SCOPED_TRACE(k);
        MurRec m{};
        DefaultMur(m, k);
        EXPECT_EQ(m.armType, 1);
        EXPECT_EQ(m.mortarClass, 4);
        EXPECT_EQ(GetText(m.name), names[k]);
        EXPECT_EQ(m.driftShear, 6);
        EXPECT_EQ(m.driftFlexure, 10);
    }
    MurRec m{};
    DefaultMur(m, 11);
    m.armType = 2;
    m.newMasonry = 1;
    ApplyMurKindDefaults(m);
    EXPECT_EQ(GetText(m.name), "Armata Pme+A2+M5");
    EXPECT_EQ(m.driftShear, 8);
    EXPECT_EQ(m.driftFlexure, 12);
}

// Concrete (kind 17) keeps its own rule: no 0.7 on its strengths.
TEST(MasonryDefaults, ConcreteKindHasNoExistingFactor) {
    MurRec m{};
    DefaultMur(m, 17);
    double fc = (0.5 * (30000 - 10000) + 10000) * 0.010197162129779282; // kgf/cm2
    EXPECT_EQ(m.f, std::lround(fc * 10000));
    EXPECT_EQ(m.fv, std::lround(((fc - 150) / 35 + 14) * 10000));
    EXPECT_EQ(m.E, static_cast<int32_t>(std::sqrt(fc) * 18000 * 100));
    EXPECT_EQ(m.G, static_cast<int32_t>(m.E * 0.4166666666666667));
    EXPECT_EQ(MurCoefMortar(m), 1.0);
    EXPECT_EQ(MurCoefConnection(m, 2), 1.0);
}

// Circolare 617/2009 Table C8A.2.1: fm and tau0 in N/cm2, E and G in N/mm2, the minimum and
// maximum of each row. With mortar M2.5 and low connection every coefficient is 1, so quality 0
// and 100 must give the row's ends (strengths shown divided by 0.7). The program holds E and G
// in units of 10 N/mm2, so a published 875 is held as 870: 5 N/mm2 of tolerance.
TEST(MasonryCodeTables, ExistingMasonryMatchesCircolareC8A21) {
    struct Row {
        short kind;
        const char* row;
        double fMin, fMax, tMin, tMax, eMin, eMax, gMin, gMax;
    };
    const Row rows[] = {
        {13, "pietrame disordinata", 100, 180, 2.0, 3.2, 690, 1050, 230, 350},
        {15, "conci sbozzati, nucleo interno", 200, 300, 3.5, 5.1, 1020, 1440, 340, 480},
        {11, "pietre a spacco, buona tessitura", 260, 380, 5.6, 7.4, 1500, 1980, 500, 660},
        {10, "conci di pietra tenera", 140, 240, 2.8, 4.2, 900, 1260, 300, 420},
        {9, "blocchi lapidei squadrati", 600, 800, 9.0, 12.0, 2400, 3200, 780, 940},
        {5, "mattoni pieni e malta di calce", 240, 400, 6.0, 9.2, 1200, 1800, 400, 600},
        {2, "mattoni semipieni, malta cementizia", 500, 800, 24, 32, 3500, 5600, 875, 1400},
        {3, "blocchi laterizi semipieni", 400, 600, 30, 40, 3600, 5400, 1080, 1620},
        {7, "blocchi di calcestruzzo semipieni", 300, 440, 18, 24, 2400, 3520, 600, 880},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.row);
        MurRec lo = Existing(r.kind, 0, 0, 0);
        MurRec hi = Existing(r.kind, 100, 0, 0);
        EXPECT_NEAR(ShownNPerCm2(lo.f, true), r.fMin, 0.01);
        EXPECT_NEAR(ShownNPerCm2(hi.f, true), r.fMax, 0.01);
        EXPECT_NEAR(ShownNPerCm2(lo.fv, true), r.tMin, 0.01);
        EXPECT_NEAR(ShownNPerCm2(hi.fv, true), r.tMax, 0.01);
        EXPECT_NEAR(ModulusNPerMm2(lo.E), r.eMin, 5.01);
        EXPECT_NEAR(ModulusNPerMm2(hi.E), r.eMax, 5.01);
        EXPECT_NEAR(ModulusNPerMm2(lo.G), r.gMin, 5.01);
        EXPECT_NEAR(ModulusNPerMm2(hi.G), r.gMax, 5.01);
    }
}

// Circolare 617/2009 Table C8A.2.2, coefficients for good mortar, injections, courses,
// transverse connection and reinforced plaster ("-" is 1.0), against the kind table (x10).
TEST(MasonryCodeTables, CoefficientsMatchCircolareC8A22) {
    struct Row {
        short kind;
        int16_t mortar, injection, courses, connection, plaster;
    };
    const Row rows[] = {{13, 15, 20, 13, 15, 25}, {15, 14, 17, 12, 15, 20},
                        {11, 13, 15, 11, 13, 15}, {10, 15, 17, 10, 15, 20},
                        {9, 12, 12, 10, 12, 12},  {5, 15, 15, 10, 13, 15}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.kind);
        const auto& t = murKindTable[static_cast<size_t>(r.kind)];
        EXPECT_EQ(t[5], r.mortar);
        EXPECT_EQ(t[6], r.injection);
        EXPECT_EQ(t[7], r.courses);
        EXPECT_EQ(t[8], r.connection);
        EXPECT_EQ(t[9], r.plaster);
    }
    // The kinds "with courses" are their base kind times a flat 1.1 (truncated to the table's
    // units), at or below the code's courses coefficient of that masonry (1.1, 1.3, 1.2).
    struct Courses {
        int base, coursed;
        double codeCoefficient;
    };
    for (Courses c : {Courses{11, 12, 1.1}, Courses{13, 14, 1.3}, Courses{15, 16, 1.2}}) {
        SCOPED_TRACE(c.coursed);
        for (size_t i = 0; i < 8; ++i) {
            double base = murRefNtc08[static_cast<size_t>(c.base)][i];
            EXPECT_EQ(murRefNtc08[static_cast<size_t>(c.coursed)][i],
                      static_cast<int16_t>(std::trunc(base * 1.1 + 1e-9)));
            EXPECT_LE(murRefNtc08[static_cast<size_t>(c.coursed)][i], base * c.codeCoefficient);
        }
    }
}

// The coefficients apply as the Circolare says: good mortar on strengths and moduli, the
// transverse connection on strengths only. Kind 13 with M15 (full mortar coefficient 1.5) and
// high connection (1.5) at quality 0: fm = 100 x 1.5 x 1.5, E = 690 x 1.5.
TEST(MasonryCodeTables, CoefficientsScaleTheReferenceValues) {
    MurRec m = Existing(13, 0, 5, 2);
    EXPECT_NEAR(MurCoefMortar(m), 1.5, 1e-12);
    EXPECT_NEAR(MurCoefConnection(m, 2), 1.5, 1e-12);
    EXPECT_NEAR(ShownNPerCm2(m.f, true), 225, 0.01);
    EXPECT_NEAR(ShownNPerCm2(m.fv, true), 2.0 * 2.25, 0.01);
    EXPECT_NEAR(ModulusNPerMm2(m.E), 1035, 0.01);
    // Injections: the code's 2.0 over the mortar improvement already counted.
    EXPECT_NEAR(MurCoefInjection(m, 5), 2.0 / 1.5, 1e-12);
    EXPECT_NEAR(MurCoefInjection(m, 0), 1.0, 1e-12);
    EXPECT_NEAR(MurCoefPlaster(m), 2.5, 1e-12);
    EXPECT_NEAR(MurPlasterOverConnection(m), 25.0 / 15.0, 1e-12);
    m.mortarClass = 2; // clamp(0.4): 40 % of the way
    EXPECT_NEAR(MurCoefMortar(m), 1.2, 1e-12);
}

TEST(MasonryCodeTables, OlderOrdinanceTable) {
    MurRec m{};
    DefaultMur(m, 13);
    m.qualityIndex = 100;
    m.mortarClass = 0;
    m.connection = 0;
    MurDefaultsExistingOpcm(m);
    EXPECT_NEAR(ShownNPerCm2(m.f, true), 90, 0.01);
    // Quality outside 0..100 stays at the ends of the table.
    m.qualityIndex = 250;
    MurDefaultsExistingOpcm(m);
    EXPECT_NEAR(ShownNPerCm2(m.f, true), 90, 0.01);
}

TEST(MasonryCodeTables, ConfidenceFollowsTheKnowledgeLevel) {
    int16_t saved = projectSettings.knowledgeLevel;
    const int16_t expected[] = {135, 120, 100};
    for (int16_t lc = 0; lc < 3; ++lc) {
        projectSettings.knowledgeLevel = lc;
        MurRec m{};
        DefaultMur(m, 5);
        EXPECT_EQ(m.confidence, expected[lc]) << "LC" << lc + 1;
    }
    projectSettings.knowledgeLevel = saved;
}

// NTC 2008 Table 11.10.VI, fk in N/mm2 for fbk in N/mm2 and the mortars M15, M10, M5, M2.5
// (the table gives no M2.5 value for fbk 40).
TEST(MasonryCodeTables, NewMasonryStrengthMatchesNtcTable11_10_VI) {
    struct Row {
        double fbk, m15, m10, m5, m25;
    };
    const Row rows[] = {
        {2.0, 1.2, 1.2, 1.2, 1.2},  {3.0, 2.2, 2.2, 2.2, 2.0},    {5.0, 3.5, 3.4, 3.3, 3.0},
        {7.5, 5.0, 4.5, 4.1, 3.5},  {10.0, 6.2, 5.3, 4.7, 4.1},   {15.0, 8.2, 6.7, 6.0, 5.1},
        {20.0, 9.7, 8.0, 7.0, 6.1}, {30.0, 12.0, 10.0, 8.6, 7.2}, {40.0, 14.3, 12.0, 10.4, -1}};
    for (const Row& r : rows) {
        SCOPED_TRACE(r.fbk);
        double fbk = r.fbk * 100; // N/cm2
        EXPECT_NEAR(NtcMasonryStrength(2, 5, fbk), r.m15 * 100, 1e-9);
        EXPECT_NEAR(NtcMasonryStrength(2, 3, fbk), r.m10 * 100, 1e-9);
        EXPECT_NEAR(NtcMasonryStrength(2, 1, fbk), r.m5 * 100, 1e-9);
        if (r.m25 > 0) {
            EXPECT_NEAR(NtcMasonryStrength(2, 0, fbk), r.m25 * 100, 1e-9);
        }
    }
    // Natural stone (Table 11.10.VII) starts at fbk 1.5 with fk 1.0.
    EXPECT_NEAR(NtcMasonryStrength(9, 0, 150), 100, 1e-9);
    EXPECT_EQ(NtcMasonryStrength(2, 0, 150), 0.0);
    // Linear between rows, the last row above it, reductions for hollow and rough elements.
    EXPECT_NEAR(NtcMasonryStrength(2, 3, 1250), (530 + 670) / 2.0, 1e-9);
    EXPECT_NEAR(NtcMasonryStrength(2, 5, 9000), 1430, 1e-9);
    EXPECT_NEAR(NtcMasonryStrength(4, 5, 1000), 620 * 0.75, 1e-9);
    EXPECT_NEAR(NtcMasonryStrength(13, 5, 1000), 620 * 0.8, 1e-9);
}

// NTC 2008 Table 4.5.II: gamma_M by element category, mortar and execution class.
TEST(MasonryCodeTables, PartialFactorMatchesNtcTable4_5_II) {
    struct Row {
        short el, mo, ex, gamma;
    };
    const Row rows[] = {{0, 0, 0, 200}, {0, 0, 1, 250}, {0, 1, 0, 220}, {0, 1, 1, 270},
                        {1, 0, 0, 250}, {1, 1, 1, 300}, {1, 0, 1, 300}, {2, 2, 2, 300}};
    for (const Row& r : rows) {
        SCOPED_TRACE(testing::Message() << r.el << r.mo << r.ex);
        EXPECT_EQ(GammaMNtc08(r.el, r.mo, r.ex), r.gamma);
    }
}

// NTC 2008 Table 11.10.VIII: fvk0 of clay elements 0.30, 0.20, 0.10 N/mm2 by mortar.
TEST(MasonryCodeTables, InitialShearStrength) {
    EXPECT_EQ(NtcShearStrength0(2, 3, 2000, 2000), 30);
    EXPECT_EQ(NtcShearStrength0(2, 1, 2000, 1000), 20);
    EXPECT_EQ(NtcShearStrength0(2, 0, 2000, 2000), 10);
    EXPECT_EQ(NtcShearStrength0(7, 3, 2000, 2000), 20);
    EXPECT_NEAR(NtcShearStrength0(15, 3, 2000, 2000), 20 * 0.4, 1e-12);
    EXPECT_NEAR(NtcShearStrength0(2, 3, 10, 2000), 14, 1e-12); // at most 1.4 fbo
}

TEST(MasonryDefaults, NewMasonryFromBlocksAndMortar) {
    MurRec m{};
    DefaultMur(m, 2); // solid clay, M10, fbv = fbo = 800 N/cm2
    m.newMasonry = 1;
    ApplyMurKindDefaults(m);
    double fk = 450 + (800 - 750) / 250.0 * (530 - 450); // Table 11.10.VI between 7.5 and 10
    EXPECT_NEAR(ShownNPerCm2(m.f, false), fk, 0.01);
    EXPECT_NEAR(ShownNPerCm2(m.fv, false), 20, 0.01);
    EXPECT_NEAR(ModulusNPerMm2(m.E), 1000 * fk / 100, 0.01); // E = 1000 fk
    EXPECT_NEAR(m.G, m.E * 0.4, 1);
    EXPECT_EQ(m.confidence, 100);
    EXPECT_EQ(m.driftFlexure, 8);
}

TEST(MasonryFactors, CombinedFactorsAndDesignShear) {
    MurRec m{};
    DefaultMur(m, 13); // existing: gamma 3.00 static, 2.00 seismic, FC 1.20
    EXPECT_NEAR(MurStaticFactor(m), 3.0 * 1.2 * 0.7, 1e-12);
    EXPECT_NEAR(MurSeismicFactor(m), 2.0 * 1.2 * 0.7, 1e-12);
    EXPECT_NEAR(MurStaticFactorOld(m), 3.0 * 0.7, 1e-12);
    EXPECT_NEAR(MurSeismicFactorOld(m), 1.0 * 0.7, 1e-12);
    // A stored fv divided by its factor is the nominal strength over gamma and FC.
    EXPECT_NEAR(MurDesignShear(m), m.fv * 0.0001 / (2.0 * 1.2 * 0.7), 1e-12);
    int16_t saved = projectSettings.normativeCode;
    projectSettings.normativeCode = 1;
    EXPECT_NEAR(MurDesignShear(m), m.fv * 0.0001 / 0.7, 1e-12);
    projectSettings.normativeCode = saved;
    m.newMasonry = 1;
    EXPECT_NEAR(MurSeismicFactor(m), 2.4, 1e-12);

    // A factor of 0 or less is invalid data and never gives an infinite strength.
    for (int16_t bad : {0, -120}) {
        SCOPED_TRACE(bad);
        MurRec b = m;
        b.confidence = bad;
        EXPECT_FALSE(MurFactorsValid(b));
        EXPECT_EQ(MurDesignShear(b), 0.0);
        b = m;
        b.gammaPushoverOld = bad;
        EXPECT_FALSE(MurFactorsValid(b));
    }
}

TEST(MasonryColours, MortarLightensTheKindColour) {
    MurRec m{};
    m.elementKind = 2;
    m.mortarClass = 0;
    EXPECT_EQ(MurColor(m), 255u + 97u * 256 + 1u * 65536);
    m.mortarClass = 5; // 37.5 % of the way to 255
    uint8_t rgb[3];
    MurColorRGB(m, rgb);
    EXPECT_EQ(rgb[0], 255);
    EXPECT_EQ(rgb[1], static_cast<int>(97 + 158 * 0.375));
    EXPECT_EQ(rgb[2], static_cast<int>(1 + 254 * 0.375));
    auto saved = murKindColors;
    m.mortarClass = 0;
    SetMurKindColor(m, 0x00112233);
    EXPECT_EQ(MurColor(m), 0x00112233u);
    MurRec other{};
    other.elementKind = 2;
    EXPECT_EQ(MurColor(other), 0x00112233u);
    murKindColors = saved;
}

// Enumerations read from a file are checked before they index a table.
TEST(MasonryDefaults, ValuesOutOfTheirListsAreSafe) {
    for (int16_t kind : {-1, 18, 32000}) {
        SCOPED_TRACE(kind);
        MurRec m{};
        m.elementKind = kind;
        m.mortarClass = 77;
        m.connection = 1;
        ApplyMurKindDefaults(m);
        EXPECT_EQ(GetText(m.name), "Pme disord. +M2.5");
        MurRec ref{};
        ref.elementKind = 13;
        ref.connection = 1;
        ApplyMurKindDefaults(ref);
        EXPECT_EQ(m.f, ref.f);
        EXPECT_EQ(MurColor(m), MurColor(ref));
        SetMurKindColor(m, 0); // no kind of its own: nothing changes
        EXPECT_EQ(MurColor(m), MurColor(ref));
    }
    EXPECT_EQ(NtcMasonryStrength(99, -4, 1000), NtcMasonryStrength(13, 0, 1000));
    EXPECT_EQ(MurKindName(18), "");
    EXPECT_EQ(MortarName(-1), "");
    MurRec d{};
    DefaultMur(d, 40);
    EXPECT_EQ(d.elementKind, 13);
}

TEST_F(Masonry, DeleteRefusedForAStrengtheningLeafOnly) {
    // The defaults use masonry 1 (added leaf), 2, 9 and 17 (foundations).
    for (int used : {1, 2, 9, 17})
        EXPECT_TRUE(MurInUse(used)) << used;
    EXPECT_FALSE(MurInUse(5));
    ripTable[1].material = 5;
    EXPECT_FALSE(DeleteMur(6, nullptr));
    EXPECT_EQ(statusText, "Operazione annullata [Muratura utilizzata]");
    ripTable[1].ripKind = 3; // no longer a leaf: masonry 5 is free
    EXPECT_TRUE(DeleteMur(6, nullptr));
}

TEST_F(Masonry, RefreshReloadsTheOpenPanelPanel) {
    auto& pans = panTables[1];
    modelCounts.panCounts[1] = 2;
    ASSERT_TRUE(pans.Grow());
    pans[1].kind = 1;
    pans[1].type = 4;
    currentLiv = 1;
    currentPan = 2;
    ScriptedHost h;
    RefreshAfterMurEdit();
    EXPECT_EQ(h.panelRefreshes, 0); // closed: the template, the next new panel, is left alone
    EXPECT_EQ(panTemplate.type, 0);
    h.panelPropertiesOpen = true;
    RefreshAfterMurEdit();
    EXPECT_EQ(h.panelRefreshes, 1);
    EXPECT_EQ(panTemplate.type, 4);
    currentPan = 3; // past the level's panels
    RefreshAfterMurEdit();
    EXPECT_EQ(h.panelRefreshes, 1);
}
