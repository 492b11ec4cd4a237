// Element-type catalogues: kind defaults, the hooks after an edit and the small computations.
#include <gtest/gtest.h>

#include <cmath>

#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

using binio::GetText;

using Catalogs = NewModelTest;

TEST_F(Catalogs, NewModelLoadsTheKindDefaults) {
    EXPECT_EQ(GetText(aprTable[0].name), "Finestra 80x120");
    EXPECT_EQ(GetText(aprTable[3].name), "Arco 90x220");
    EXPECT_EQ(aprTable[3].lintelRise, 300);
    EXPECT_EQ(aprTable[1].height, 2200);
    // Every opening type in the table must carry lintel material 1, not only the ones named above.
    for (const AprRec& a : aprTable)
        EXPECT_EQ(a.lintelMaterial, 1);

    EXPECT_EQ(GetText(armTable[1].name), "Ma08");
    EXPECT_EQ(armTable[1].steelType, 4);
    EXPECT_EQ(armTable[2].endBars, (BarGroup{2, 16, 500}));
    EXPECT_EQ(armTable[2].minVerticalPct, 4);

    EXPECT_EQ(GetText(corTable[4].name), "FE p. ammorsato");
    EXPECT_EQ(corTable[4].corKind, 2);
    EXPECT_EQ(corTable[4].height, 10);
    EXPECT_EQ(corTable[3].limitTransverseForce, 5000);

    const FndRec& tee = fndTable[1];
    EXPECT_EQ(GetText(tee.name), "Fondazione a T rinforzata");
    EXPECT_EQ(tee.webMur, 9);
    EXPECT_EQ(tee.flangeMur, 17);
    EXPECT_EQ(tee.rightFlangeHeight, 600);
    EXPECT_EQ(tee.safetyFactorStatic, 230);
    EXPECT_EQ(tee.limitLoadSeismic, 45000);  // 4.5 kgf/cm2
    EXPECT_EQ(tee.subgradeModulus, 5000000); // 5 kgf/cm3
    EXPECT_EQ(tee.unused96, 50);
    EXPECT_EQ(tee.subgradeFactor, 0.5);
    EXPECT_EQ(fndTable[0].leftFlangeBase, 0);

    EXPECT_EQ(GetText(impTable[0].name), "Latero-cementizio");
    EXPECT_EQ(impTable[0].distributionFactor, 10);
    EXPECT_EQ(impTable[2].joistType, 2);
    EXPECT_EQ(impTable[1].selfWeight, 280);

    EXPECT_EQ(GetText(trvTable[2].name), "Trave IPN200 Fe360");
    EXPECT_EQ(trvTable[2].flangeThickness, 113); // 11.3 mm in tenths

    // The second strengthening type is an added leaf of masonry type 1, the fifth active
    // stitching on pretensioned stainless strips.
    EXPECT_EQ(ripTable[0].ripKind, 0);
    EXPECT_EQ(GetText(ripTable[0].name), "-");
    EXPECT_EQ(ripTable[1].ripKind, 1);
    EXPECT_EQ(ripTable[1].material, 1);
    const RipRec& stitch = ripTable[4];
    EXPECT_EQ(GetText(stitch.name), "Cuciture attive");
    EXPECT_EQ(stitch.material, 1);
    // The material's text is string 30479 plus the material index, so material 1 reads string
    // 30480.
    EXPECT_EQ(LoadStr(30479 + stitch.material), "Lamine inox pretese");
    EXPECT_EQ(stitch.spacingH, 800);
    EXPECT_EQ(stitch.spacingV, 800);
    EXPECT_EQ(stitch.pretension, 100000); // 10 kgf/cm2
    EXPECT_EQ(ripTable[2].ribArea, 2827);
    EXPECT_EQ(ripTable[2].strength, 38000000);
    EXPECT_EQ(ripTable[3].strength, 240000000); // carbon fibres
}

TEST_F(Catalogs, StaticDefaultRecords) {
    EXPECT_EQ(GetText(aprDefault.name), "Finestra 80x120");
    EXPECT_EQ(GetText(corDefault.name), "Assente");
    EXPECT_EQ(ripDefault.ripKind, 2);
    EXPECT_EQ(ripDefault.material, 1);
    // The static beam default must be all zero bytes, compared through its whole image.
    EXPECT_EQ(binio::ToImage(trvDefault), binio::Image<TrvRec>{});
    // Slot 0 of a fresh table is the static default.
    modelCounts.trvCount = 0;
    ASSERT_TRUE(AllocTrvTable());
    EXPECT_EQ(binio::ToImage(trvTable[0]), binio::Image<TrvRec>{});
}

TEST(CatalogDefaults, KindsWithoutDefaults) {
    AprRec apr{};
    // Kind 7 still yields a record for openings, but DefaultCor leaves the record untouched for 7
    // and for -1. This is checked by comparing the whole image before and after.
    DefaultApr(apr, 7);
    EXPECT_EQ(GetText(apr.name), "fittizia");
    EXPECT_EQ(apr.width, 20);
    EXPECT_EQ(apr.lintelMaterial, 1);

    CorRec cor{};
    binio::SetText(cor.name, "mio");
    cor.width = 123;
    auto before = binio::ToImage(cor);
    DefaultCor(cor, 7);
    DefaultCor(cor, -1);
    EXPECT_EQ(binio::ToImage(cor), before);

    RipRec rip{};
    // reserved124[0] is set beforehand so that the test can see DefaultRip clear it.
    rip.reserved124[0] = 9;
    DefaultRip(rip, 3, 2); // glass fibres
    EXPECT_EQ(rip.strength, 155000000);
    EXPECT_EQ(rip.reserved124[0], 0); // the whole record is cleared first
    // For kind 9, which has no defaults, only the kind and material are stored and the name is
    // left empty.
    DefaultRip(rip, 9, 5);
    EXPECT_EQ(rip.ripKind, 9);
    EXPECT_EQ(rip.material, 5);
    EXPECT_EQ(GetText(rip.name), "");
}

TEST(CatalogDefaults, FoundationFactorsFollowTheCode) {
    int16_t saved = projectSettings.normativeCode;
    // The normative code is a global setting, so it is saved and put back after the check to keep
    // other tests independent of this one.
    projectSettings.normativeCode = 1;
    FndRec fnd{};
    DefaultFnd(fnd, 0);
    EXPECT_EQ(fnd.safetyFactorStatic, 300);
    EXPECT_EQ(fnd.safetyFactorSeismic, 240);
    projectSettings.normativeCode = saved;
}

TEST(CatalogHelpers, LintelLength) {
    AprRec apr{};
    apr.width = 800;
    apr.quadro = 100;
    apr.sguincio = 50;
    apr.lintelSpan = 1500;
    // The result is the span when that is the longer value. Otherwise it is the opening width plus
    // twice the frame and the splay plus 100: 800 + 2 x (100 + 50) + 100 = 1200.
    EXPECT_EQ(AprLintelLength(apr), 1500);
    apr.lintelSpan = 1000;
    EXPECT_EQ(AprLintelLength(apr), 1200); // 80 + 2 x (10 + 5) + 10 cm
}

TEST(CatalogHelpers, AllowablePressureNeverDividesByABadFactor) {
    FndRec fnd{};
    DefaultFnd(fnd, 0);
    fnd.limitLoadStatic = 45000;
    fnd.safetyFactorStatic = 300;
    // The factor is stored in hundredths, so case 1 gives 4.5 / 3.00 = 1.5. Case 2 expects the
    // default seismic factor 2.30.
    EXPECT_NEAR(FndAllowablePressure(fnd, 1), 1.5, 1e-12); // 4.5 kgf/cm2 / 3.00
    EXPECT_NEAR(FndAllowablePressure(fnd, 2), 4.5 / 2.3, 1e-12);
    EXPECT_TRUE(FndFactorsValid(fnd));
    // A zero or negative seismic factor makes case 0 return 0.0 instead of dividing, and
    // FndFactorsValid reports the record invalid.
    for (int16_t bad : {0, -230}) {
        SCOPED_TRACE(bad);
        fnd.safetyFactorSeismic = bad;
        EXPECT_EQ(FndAllowablePressure(fnd, 0), 0.0);
        EXPECT_FALSE(FndFactorsValid(fnd));
    }
}

// The default steel beams against the European section tables (EN 10365): h, b, tw, tf in mm and
// the section area in cm2. The beam's area leaves out the root fillets, (4 - pi) r^2 for the
// four fillets of radius r (IPN: tapered flanges, mean thickness, so only a loose match).
TEST(CatalogHelpers, SteelBeamsMatchTheSectionTables) {
    // Each row gives the kind passed to DefaultTrv, the section dimensions in mm, the fillet
    // radius, the tabulated area in cm2 and a relative tolerance.
    struct Row {
        int kind;
        double h, b, tw, tf, r, area, tolerance;
    };
    const Row rows[] = {{2, 200, 90, 7.5, 11.3, 0, 33.4, 0.01},
                        {3, 200, 100, 5.6, 8.5, 12, 28.5, 0.002},
                        {4, 200, 200, 9, 15, 18, 78.1, 0.002}};
    for (const Row& row : rows) {
        SCOPED_TRACE(row.kind);
        TrvRec trv{};
        DefaultTrv(trv, row.kind);
        // Dimensions are stored in tenths of a millimetre, so 11.3 mm becomes 113.
        EXPECT_EQ(trv.totalHeight, std::lround(row.h * 10));
        EXPECT_EQ(trv.totalWidth, std::lround(row.b * 10));
        EXPECT_EQ(trv.webThickness, std::lround(row.tw * 10));
        EXPECT_EQ(trv.flangeThickness, std::lround(row.tf * 10));
        // The weight per metre divided by the steel density 7780 gives the area in m2, and times
        // 1e4 gives cm2. The fillet area in mm2 over 100 is then added; for HEB200 this is (4 -
        // pi) x 18 x 18 / 100, about 2.78 cm2.
        double areaCm2 = TrvWeightPerLength(trv) / 7780 * 1e4 + (4 - M_PI) * row.r * row.r / 100;
        EXPECT_NEAR(areaCm2, row.area, row.area * row.tolerance);
    }
    TrvRec heb{};
    DefaultTrv(heb, 4);
    // The weight is the web 0.009 x 0.2 plus four flange halves, each 95.5 mm wide, which is (200
    // - 9) / 2, and 0.015 thick, all times 7780.
    EXPECT_NEAR(TrvWeightPerLength(heb), (0.009 * 0.2 + 4 * 0.0955 * 0.015) * 7780, 1e-9);
}

TEST(CatalogHelpers, WeightByMaterialAndSection) {
    TrvRec trv{};
    DefaultTrv(trv, 0); // 30 x 50 concrete
    // The weight is the 0.3 x 0.5 section times a density chosen by material: 2500 for concrete
    // and 800 for material 7.
    EXPECT_NEAR(TrvWeightPerLength(trv), 0.3 * 0.5 * 2500, 1e-9);
    trv.material = 7;
    EXPECT_NEAR(TrvWeightPerLength(trv), 0.3 * 0.5 * 800, 1e-9);
    trv.sectionKind = 1; // T: web 0 and flange 0 leave no area
    EXPECT_EQ(TrvWeightPerLength(trv), 0.0);
    // Values out of their lists read as concrete and rectangle.
    trv.material = 40;
    trv.sectionKind = -3;
    EXPECT_NEAR(TrvWeightPerLength(trv), 0.3 * 0.5 * 2500, 1e-9);
    // Colours are packed as red + (green << 8) + (blue << 16), so an out-of-list material gets the
    // same colour as concrete.
    EXPECT_EQ(TrvColor(trv), 195u + (245u << 8) + (255u << 16));
    trv.material = 8;
    EXPECT_EQ(TrvColor(trv), 255u + (170u << 8) + (80u << 16));
}

TEST(CatalogHelpers, SectionOutlines) {
    TrvRec trv{};
    DefaultTrv(trv, 4); // HEB200: b 200, h 200, w 9, f 15, e 95
    IntPoint pts[12];
    // The 12 outline points run along the top flange, down the web and round the bottom flange.
    // The web's edges sit at e = 95 and b - e = 105, and y grows negative downwards.
    ASSERT_EQ(TrvSectionOutline(trv, pts, 0), 12);
    const IntPoint ipe[12] = {{0, 0},      {200, 0},    {200, -15},  {105, -15},
                              {105, -185}, {200, -185}, {200, -200}, {0, -200},
                              {0, -185},   {95, -185},  {95, -15},   {0, -15}};
    for (int i = 0; i < 12; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(pts[i].x, ipe[i].x);
        EXPECT_EQ(pts[i].y, ipe[i].y);
    }
    trv.sectionKind = 2; // inverted T, inset 1: b 199, h 199, w 8, f 14, e 94
    ASSERT_EQ(TrvSectionOutline(trv, pts, 1), 8);
    EXPECT_EQ(pts[0].x, 94);
    EXPECT_EQ(pts[1].x, 102);
    EXPECT_EQ(pts[2].y, -185);
    EXPECT_EQ(pts[4].y, -199);
    trv.sectionKind = 1;
    ASSERT_EQ(TrvSectionOutline(trv, pts, 0), 8);
    EXPECT_EQ(pts[4].x, 105);
    EXPECT_EQ(pts[4].y, -200);
    // An unknown section kind falls back to a four-point rectangle whose far corner is (b, -h).
    trv.sectionKind = 77;
    ASSERT_EQ(TrvSectionOutline(trv, pts, 0), 4);
    EXPECT_EQ(pts[2].x, 200);
    EXPECT_EQ(pts[2].y, -200);
}

TEST_F(Catalogs, BeamEditSetsTheThicknessOfItsPanels) {
    PanRec& beam = AddPan(1, 2, 3);
    beam.layerLeft = 40;
    beam.layerRight = 50;
    PanRec& other = AddPan(1, 2, 1);
    other.coreThick = 7;
    PanRec& wall = AddPan(2, 1, 3);
    wall.coreThick = 9;
    trvTable[3].totalWidth = 1234; // 123.4 mm
    // ModifyTrv takes a 1-based type number, so 4 edits trvTable[3]. Only the first panel is
    // updated: its core and total thickness become 1234 tenths truncated to 123 mm, and both
    // layers are cleared. The other two panels keep their core thickness.
    ModifyTrv(4);
    EXPECT_EQ(panTables[1][0].coreThick, 123);
    EXPECT_EQ(panTables[1][0].totalThick, 123);
    EXPECT_EQ(panTables[1][0].layerLeft, 0);
    EXPECT_EQ(panTables[1][0].layerRight, 0);
    EXPECT_EQ(panTables[1][1].coreThick, 7);
    EXPECT_EQ(panTables[2][0].coreThick, 9);
    // Type numbers 0 and 99 are out of range, so these calls must return without changing any
    // panel.
    ModifyTrv(0); // out of range: nothing
    ModifyTrv(99);
}

TEST_F(Catalogs, FoundationColourIsItsFlangeMasonry) {
    // flangeMur indexes murTable. An index past the table falls back to the colour of an empty
    // MurRec.
    EXPECT_EQ(FndMurColor(fndTable[1]), MurColor(murTable[17]));
    FndRec bad = fndTable[1];
    bad.flangeMur = 500;
    EXPECT_EQ(FndMurColor(bad), MurColor(MurRec{}));
}

TEST_F(Catalogs, RefusalsCarryTheirTexts) {
    EXPECT_EQ(LoadStr(30215), "Operazione annullata [Apertura utilizzata]");
    // Floor-deck types: used by a floor, then the last one.
    auto& sols = solTables[1];
    // One floor record at level 1 is given deck type 2. DeleteImp takes a 1-based number, so
    // deleting 3 is refused because the floor holds that type. Deleting type 1 shifts the floor's
    // reference down to 1, and InsertImp at 1 shifts it back to 2.
    modelCounts.solCounts[1] = 1;
    ASSERT_TRUE(sols.Grow());
    sols[0] = SolRec{};
    sols[0].impType = 2;
    EXPECT_FALSE(DeleteImp(3, nullptr));
    EXPECT_EQ(statusText, "Operazione annullata [Impalcato utilizzato]");
    ASSERT_TRUE(DeleteImp(1, nullptr));
    EXPECT_EQ(sols[0].impType, 1);
    ASSERT_TRUE(InsertImp(1, impTable[0]));
    EXPECT_EQ(sols[0].impType, 2);
    // Types are deleted from the end, and the floor's reference is cleared each time so that no
    // deletion is refused for use. Once only one type is left, deleting it is refused.
    while (modelCounts.impCount > 1) {
        sols[0].impType = 0;
        ASSERT_TRUE(DeleteImp(modelCounts.impCount, nullptr));
    }
    EXPECT_FALSE(DeleteImp(1, nullptr));
    EXPECT_EQ(statusText, "Operazione annullata [Impalcato unico]");

    // Ring beams: refused without a text.
    AddPan(1, 1, 0).corType = 2;
    statusText.clear();
    EXPECT_FALSE(DeleteCor(3, nullptr));
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(modelCounts.corCount, 5);
}

// Widening opening type 1 so that two openings of one wall and the one of another no longer
// fit: the user is asked once; No restores the type, Yes removes exactly those three.
TEST_F(Catalogs, WideningAnOpeningTypeRemovesWhatNoLongerFits) {
    int16_t a = AddPlanNod(0, 0), b = AddPlanNod(6000, 0);
    int16_t c = AddPlanNod(0, 5000), d = AddPlanNod(3000, 5000);
    // Cores are measured along the wall from its centre. The three openings on the long wall,
    // 1000, 800 and 1000 wide at -1500, 0 and 1500, fit within -3000 to 3000.
    int kLong = AddPlanPan(1, a, b, pkWall, 400) + 1;  // core from -3000 to 3000
    int kShort = AddPlanPan(1, c, d, pkWall, 400) + 1; // core from -1500 to 1500
    DerivePlan();
    for (int t : {0, 1}) {
        AprRec& r = aprTable[t];
        r.width = r.lintelSpan = t == 0 ? 1000 : 800;
        r.height = 1200;
        r.lintelThickness = 200;
        r.lintelRise = 0;
    }
    // Each opening is added with its centre relative to the wall's centre and a sill of 900. The
    // lambda asserts success and prints statusText on failure.
    auto add = [](int k, int16_t type, int32_t centre) {
        AprEntry e{};
        e.aprType = type;
        e.centre = centre;
        e.sill = 900;
        ASSERT_TRUE(AddAprToPan(-1, k, &e, 1)) << statusText;
    };
    add(kLong, 0, -1500);
    add(kLong, 1, 0);
    add(kLong, 0, 1500);
    add(kShort, 0, 0);

    AprRec old = aprTable[0];
    ScriptedHost h;
    h.answer = false;
    // At 3200 wide, the opening at -1500 spans -3100 to 100, past the core end at -3000. The short
    // wall's opening spans -1600 to 1600, past its ±1500. With No, ModifyApr returns false and
    // restores the type from old.
    aprTable[0].width = aprTable[0].lintelSpan = 3200;
    EXPECT_FALSE(ModifyApr(1, old));
    ASSERT_EQ(h.questions.size(), 1u);
    EXPECT_EQ(h.questions[0], "Vak 2000|Alcune aperture saranno cancellate. Vuoi continuare?");
    EXPECT_EQ(aprTable[0].lintelSpan, 1000);
    EXPECT_EQ(panTables[1][kLong - 1].openingCount, 3);
    EXPECT_EQ(panTables[1][kShort - 1].openingCount, 1);

    // With Yes, both type-1 openings on the long wall and the one on the short wall are removed,
    // leaving only the type-2 opening.
    h.answer = true;
    aprTable[0].width = aprTable[0].lintelSpan = 3200;
    EXPECT_TRUE(ModifyApr(1, old));
    EXPECT_EQ(h.questions.size(), 2u); // once more, not once per opening
    EXPECT_EQ(aprTable[0].lintelSpan, 3200);
    ASSERT_EQ(panTables[1][kLong - 1].openingCount, 1);
    EXPECT_EQ(panTables[1][kLong - 1].aprs[0].aprType, 1);
    EXPECT_EQ(panTables[1][kShort - 1].openingCount, 0);

    // Everything fitting: no question.
    EXPECT_TRUE(ModifyApr(2, aprTable[1]));
    EXPECT_EQ(h.questions.size(), 2u);
}
