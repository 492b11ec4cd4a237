// Ties: template, insert and delete, refit from the panels, validity, resisting force and the
// hit test, on a level with two parallel walls, a cross wall and a beam.
#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

class Ties : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        // Walls 0 and 1 along x at y = 0 and y = 4000, wall 2 along y at x = 6000, beam 3
        // along y at x = 0; all 300 mm thick.
        int16_t a = AddPlanNod(0, 0), b = AddPlanNod(6000, 0);
        int16_t c = AddPlanNod(0, 4000), d = AddPlanNod(6000, 4000);
        trvTable[0].totalWidth = 3000;
        AddPlanPan(1, a, b, pkWall, 300);
        AddPlanPan(1, c, d, pkWall, 300);
        AddPlanPan(1, b, d, pkWall, 300);
        AddPlanPan(1, a, c, pkBeam, 300);
        // Masonry 0 with fv = 1000 (0.1 kgf/cm2) so that punching governs over the bar.
        murTable[0].fv = 1000;
    }

    // A tie of level 1 between panels p and q (0-based) at the given abscissas, refitted.
    static TirRec& Tie(int16_t p, int16_t q, int32_t ap = 2000, int32_t aq = 2000) {
        TirRec rec = tirTemplate;
        rec.pans = {p, q};
        rec.abscissas = {ap, aq};
        EXPECT_TRUE(InsertTir(1, tirTables[1].count() + 1, rec));
        return tirTables[1][tirTables[1].count() - 1];
    }
};

} // namespace

TEST_F(Ties, TemplateDefaults) {
    tirTemplate.maxPull = 1;
    FreeModel();
    NewModel();
    EXPECT_EQ(binio::GetText(tirTemplate.name), "#16 con piastra");
    EXPECT_EQ(tirTemplate.pans, (std::array<int16_t, 2>{-1, -1}));
    EXPECT_EQ(tirTemplate.anchorType, 0);
    EXPECT_EQ(tirTemplate.steelType, 1);
    EXPECT_EQ(tirTemplate.diameter, 16);
    EXPECT_EQ(tirTemplate.anchorWidth, 300);
    EXPECT_EQ(tirTemplate.anchorHeight, 300);
    EXPECT_EQ(tirTemplate.maxPull, 5000);
    EXPECT_EQ(tirTemplate.extinction, 5000);
    EXPECT_EQ(LoadStr(31520 + tirTemplate.steelType), "FeB32k");
    EXPECT_EQ(LoadStr(30520 + tirTemplate.anchorType), "Piastra metallica");
}

TEST_F(Ties, RefitPlacesTheEndsOnThePanelAxes) {
    TirRec& t = Tie(0, 1, 2000, 2000);
    EXPECT_EQ(t.ends[0].x, 2000);
    EXPECT_EQ(t.ends[0].y, 0);
    EXPECT_EQ(t.ends[1].x, 2000);
    EXPECT_EQ(t.ends[1].y, 4000);
    EXPECT_EQ(t.length, 4000);
    EXPECT_EQ(t.dir[0], 0.0);
    EXPECT_EQ(t.dir[1], 1.0);
    EXPECT_TRUE(TirIsValid(1, 0));

    // A reference equal to the panel count names no panel: the dummy position.
    t.pans[1] = static_cast<int16_t>(panTables[1].count());
    RefitTir(1, 1);
    EXPECT_EQ(t.ends[0].x, 0);
    EXPECT_EQ(t.ends[1].x, 100);
    EXPECT_EQ(t.ends[1].y, 0);
    EXPECT_EQ(t.length, 100);
    EXPECT_EQ(t.dir[0], 1.0);
    EXPECT_FALSE(TirIsValid(1, 0));
}

TEST_F(Ties, InsertAndDeleteThroughTheTemplate) {
    Tie(0, 1);
    TirRec second = tirTemplate;
    binio::SetText(second.name, "T2");
    second.pans = {0, 2};
    second.diameter = 20;
    ASSERT_TRUE(InsertTir(1, 1, second));
    ASSERT_EQ(tirTables[1].count(), 2);
    EXPECT_EQ(binio::GetText(tirTables[1][0].name), "T2");
    EXPECT_EQ(tirTables[1][1].pans[1], 1);
    EXPECT_EQ(currentTir, 1);

    // The template takes the tie's data but keeps its own pull and extinction distance.
    tirTemplate.maxPull = 7777;
    tirTemplate.extinction = 1234;
    ASSERT_TRUE(DeleteTir(1, 1, &tirTemplate));
    EXPECT_EQ(binio::GetText(tirTemplate.name), "T2");
    EXPECT_EQ(tirTemplate.diameter, 20);
    EXPECT_EQ(tirTemplate.pans, (std::array<int16_t, 2>{-1, -1}));
    EXPECT_EQ(tirTemplate.maxPull, 7777);
    EXPECT_EQ(tirTemplate.extinction, 1234);
    ASSERT_EQ(tirTables[1].count(), 1);
    EXPECT_EQ(tirTables[1][0].pans[1], 1);
    ASSERT_TRUE(DeleteTir(1, 1, nullptr));
    EXPECT_FALSE(DeleteTir(1, 1, nullptr));
    EXPECT_FALSE(InsertTir(1, 3, tirTemplate));
}

TEST_F(Ties, Validity) {
    struct Case {
        const char* what;
        int16_t p, q, steel, anchor;
        bool valid;
    };
    const Case cases[] = {
        {"two walls", 0, 1, 5, 1, true},        {"one panel twice", 0, 0, 1, 0, false},
        {"no first panel", -1, 1, 1, 0, false}, {"past the last panel", 0, 4, 1, 0, false},
        {"steel grade 6", 0, 1, 6, 0, false},   {"anchorage 2", 0, 1, 1, 2, false},
    };
    TirRec& t = Tie(0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.pans = {k.p, k.q};
        t.steelType = k.steel;
        t.anchorType = k.anchor;
        EXPECT_EQ(TirIsValid(1, 0), k.valid);
    }
    EXPECT_FALSE(TirIsValid(1, 1));
    EXPECT_FALSE(TirIsValid(1, -1));
}

// What keeps each end from the analysis, told by one rule: no panel, a panel on no line, the
// other end's panel, or how far past its wall's end; the abscissa of a 6 m wall counts from its
// first node, so that 6001 lies 1 mm past it, -500 half a metre before it.
TEST_F(Ties, EachEndIsToldWhatKeepsItFromTheAnalysis) {
    using F = TirEndFault;
    struct Case {
        const char* what;
        std::array<int16_t, 2> pans;
        std::array<int32_t, 2> abscissas;
        std::array<TirEndCheck, 2> ends;
    };
    const Case cases[] = {
        {"two walls", {0, 1}, {2000, 2000}, {{{F::None, 0}, {F::None, 1}}}},
        {"end past", {0, 2}, {2000, 5000}, {{{F::None, 0}, {F::PastWallEnd, 2, 1000}}}},
        {"1 mm past", {0, 1}, {6001, 2000}, {{{F::PastWallEnd, 0, 1}, {F::None, 1}}}},
        {"before the start", {0, 1}, {-500, 2000}, {{{F::PastWallEnd, 0, 500}, {F::None, 1}}}},
        {"no first panel", {-1, 1}, {2000, 2000}, {{{F::NoPanel, -1}, {F::None, 1}}}},
        {"past the last panel", {0, 4}, {2000, 2000}, {{{F::None, 0}, {F::NoPanel, 4}}}},
        {"one panel twice", {0, 0}, {2000, 2000}, {{{F::None, 0}, {F::SamePanel, 0}}}},
        {"a panel on no line", {0, 2}, {2000, 2000}, {{{F::None, 0}, {F::PanelOffLine, 2}}}},
    };
    Tie(0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        TirRec& t = tirTables[1][0];
        t.pans = k.pans;
        t.abscissas = k.abscissas;
        const int16_t line = panTables[1][2].align;
        if (k.ends[1].fault == F::PanelOffLine) panTables[1][2].align = -1;
        for (int end = 0; end < 2; ++end) {
            const TirEndCheck got = CheckTirEnd(1, 0, end);
            EXPECT_EQ(got.fault, k.ends[static_cast<size_t>(end)].fault) << end;
            EXPECT_EQ(got.pan, k.ends[static_cast<size_t>(end)].pan) << end;
            EXPECT_EQ(got.past, k.ends[static_cast<size_t>(end)].past) << end;
            EXPECT_EQ(TirEndOffPan(1, 0, end), got.fault == F::PastWallEnd) << end;
        }
        EXPECT_EQ(TirIsValid(1, 0), k.ends[0].fault == F::None && k.ends[1].fault == F::None);
        panTables[1][2].align = line;
    }
    // Whole centimetres, up: a millimetre past is told.
    EXPECT_EQ(TirEndFaultText(0, {F::PastWallEnd, 0, 1}),
              FillText(LoadStr(40169), {LoadStr(40164), "1", "1"}));
    EXPECT_EQ(TirEndFaultText(1, {F::PastWallEnd, 2, 1000}),
              FillText(LoadStr(40169), {LoadStr(40165), "3", "100"}));
    EXPECT_EQ(TirEndFaultText(1, {F::None, 2}), "");
}

TEST_F(Ties, SteelStrengthIsTheCharacteristicOverOnePointFifteen) {
    const double fyk[] = {2200, 3200, 3800, 4400, 4500, 4500, 2200};
    for (int grade = 0; grade <= 6; ++grade)
        EXPECT_DOUBLE_EQ(TirSteelStrength(grade), fyk[grade] / 1.15) << grade;
    EXPECT_DOUBLE_EQ(TirSteelStrength(1), 2782.608695652174);
    EXPECT_DOUBLE_EQ(TirSteelStrength(-1), 1913.0434782608697);
}

TEST_F(Ties, Capacity) {
    // Bar: area pi x 1.6^2 / 4 = 2.0106 cm2 at fyd = 3200 / 1.15 (FeB32k) gives 5594.8 kgf.
    const double steel = std::numbers::pi * 16 * 16 * 0.0025 * 3200 / 1.15;
    // Punching of a 300 x 300 plate on a 300 mm wall: A = (300 + 300 + 600) x 600 mm2 = 7200
    // cm2 at the masonry's design shear strength.
    const double tau = MurDesignShear(murTable[0]);
    const double punching = tau * 7200;
    ASSERT_GT(tau, 0.0);
    ASSERT_LT(punching, 5000.0);

    struct Case {
        const char* what;
        int16_t p, q;
        double dirX, dirY; // set after the refit
        int32_t maxPull;
        double expected;
    };
    const Case cases[] = {
        {"to a beam: nominal pull", 0, 3, 1, 0, 5000, 5000},
        {"to a beam: steel", 0, 3, 1, 0, 99999, steel},
        {"square to both walls", 0, 1, 0, 1, 5000, punching},
        // sin = 0.8 between the tie and both walls: the punching limit grows by 1 / 0.8.
        {"oblique to both walls", 0, 1, 0.6, 0.8, 5000, punching / 0.8},
        // Along wall 0 (no limit there) and square to wall 2.
        {"along one wall", 0, 2, 1, 0, 5000, punching},
        {"no second panel", 0, -1, 0, 1, 5000, 0},
        {"past the last panel", 0, 4, 0, 1, 5000, 0},
    };
    TirRec& t = Tie(0, 1);
    for (const Case& k : cases) {
        SCOPED_TRACE(k.what);
        t.pans = {k.p, k.q};
        t.dir = {k.dirX, k.dirY};
        t.maxPull = k.maxPull;
        EXPECT_NEAR(TirCapacity(0, 1), k.expected, 1e-9);
    }
    // A wall whose masonry type is missing has no known punching strength.
    t.pans = {0, 1};
    t.dir = {0, 1};
    panTables[1][1].type = 99;
    EXPECT_EQ(TirCapacity(0, 1), 0.0);
    EXPECT_EQ(TirCapacity(5, 1), 0.0);
}

TEST_F(Ties, HitTest) {
    TirRec t{};
    t.ends = {IntPoint{1000, 1000}, IntPoint{4000, 1000}};
    t.dir = {1, 0};
    struct Case {
        int32_t x, y;
        bool hit;
    };
    const Case straight[] = {
        {2500, 1000, true}, {1000, 1000, true}, {4000, 1050, true}, {4001, 1000, false},
        {2500, 950, true},  {2500, 949, false}, {999, 1000, false},
    };
    for (const Case& k : straight)
        EXPECT_EQ(TirHit(t, k.x, k.y), k.hit) << k.x << ", " << k.y;

    // A 3-4-5 diagonal: 40 mm across it is on the tie, 60 mm is not.
    t.ends = {IntPoint{0, 0}, IntPoint{3000, 4000}};
    t.dir = {0.6, 0.8};
    EXPECT_TRUE(TirHit(t, 1500, 2000));
    EXPECT_TRUE(TirHit(t, 1500 - 32, 2000 + 24));
    EXPECT_FALSE(TirHit(t, 1500 - 48, 2000 + 36));
    EXPECT_FALSE(TirHit(t, 3000 + 60, 4000 + 80));
}
