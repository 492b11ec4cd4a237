// What the property panels do to a clicked element: the ticked fields of a template are copied
// into it, with the change depth the rest of the program refits by.
#include <gtest/gtest.h>

#include "drawings/Utbcur.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uliv.h"
#include "resources/Ustrings.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

class PropertyApply : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        currentLiv = 1;
        LivRec level;
        DefaultLiv(level, 3.0);
        while (modelCounts.livCount < 2)
            ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &level), 1);
        // A 6 m x 4 m room on level 1 built by the model operations, walls from node i to
        // node i + 1.
        for (IntPoint at : {IntPoint{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}}) {
            NodRec rec{};
            rec.x = at.x;
            rec.y = at.y;
            ASSERT_TRUE(InsertNod(nodTable.count() + 1, &rec));
        }
        const int ends[4][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}};
        for (const auto& e : ends)
            ASSERT_EQ(InsertPan(panTables[1].count() + 1, 1, e[0], e[1], panTemplate),
                      PanInsert::Inserted);
    }
};

TEST_F(PropertyApply, NodeMovesOnlyByItsLockedCoordinate) {
    const int16_t free = AddPlanNod(2000, 3000);
    const int k = free + 1;
    nodTemplate.x = 5000;
    nodTemplate.y = 1000;
    // Without a lock the template takes the node's place: nothing moves, nothing is notified.
    EXPECT_EQ(ApplyNodTemplate(k, {}), 0);
    EXPECT_EQ(nodTable[free].x, 2000);
    EXPECT_EQ(nodTemplate.x, 2000);
    EXPECT_EQ(nodTemplate.y, 3000);

    nodTemplate.x = 5000;
    EXPECT_EQ(ApplyNodTemplate(k, {true, false, false}), cdTopology);
    EXPECT_EQ(nodTable[free].x, 5000);
    EXPECT_EQ(nodTable[free].y, 3000);
}

TEST_F(PropertyApply, NodeMovedOntoAnotherIsMerged) {
    const int16_t a = AddPlanNod(2000, 3000);
    AddPlanNod(5020, 3000);
    const int before = nodTable.count();
    nodTemplate.x = 5000;
    EXPECT_EQ(ApplyNodTemplate(a + 1, {true, false, false}), cdTopology);
    EXPECT_EQ(nodTable.count(), before - 1);
}

TEST_F(PropertyApply, PanelTakesTickedFieldsWithTheirDepth) {
    const struct {
        const char* what;
        void (*edit)(PanRec&);
        PanApplyBoxes boxes;
        int depth;
    } cases[] = {
        {"nothing ticked", [](PanRec& t) { t.coreThick = 450; }, {}, 0},
        {"same value", [](PanRec&) {}, PanApplyBoxes{.sp = true}, 0},
        {"thickness", [](PanRec& t) { t.coreThick = 450; }, PanApplyBoxes{.sp = true}, cdModel},
        {"fixed line", [](PanRec& t) { t.fixedEdge = 1; }, PanApplyBoxes{.ff = true}, cdTopology},
        // The deepest box sets the depth passed on, whatever box comes after it.
        {"fixed line then load",
         [](PanRec& t) {
             t.fixedEdge = 1;
             t.lineLoad = 1200;
         },
         PanApplyBoxes{.ff = true, .cp = true}, cdTopology},
        {"ring beam then prestress",
         [](PanRec& t) {
             t.corType = 1;
             t.pretensionV = 500;
         },
         PanApplyBoxes{.co = true, .pv = true}, cdTopology},
        // An offset is copied only onto a panel whose fixed line is assigned.
        {"offset", [](PanRec& t) { t.axisOffset = 50; }, PanApplyBoxes{.df = true}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        panTables[1][0].coreThick = 300;
        panTables[1][0].fixedEdge = 0;
        panTables[1][0].lineLoad = 0;
        panTables[1][0].corType = 0;
        panTables[1][0].pretensionV = 0;
        panTemplate = panTables[1][0];
        c.edit(panTemplate);
        EXPECT_EQ(ApplyPanTemplate(1, 1, c.boxes), c.depth);
        if (c.boxes.sp) {
            EXPECT_EQ(panTables[1][0].coreThick, panTemplate.coreThick);
        }
        if (c.boxes.cp) {
            EXPECT_EQ(panTables[1][0].lineLoad, 1200);
        }
        EXPECT_NE(panTables[1][0].axisOffset, 50);
    }
}

TEST_F(PropertyApply, PanelTurnedIntoBeamLosesItsOpenings) {
    panTables[1][0].openingCount = 1;
    panTemplate = panTables[1][0];
    panTemplate.kind = pkBeam;
    EXPECT_EQ(ApplyPanTemplate(1, 1, PanApplyBoxes{.ti = true}), cdModel);
    EXPECT_EQ(panTables[1][0].kind, pkBeam);
    EXPECT_EQ(panTables[1][0].openingCount, 0);
}

TEST_F(PropertyApply, StrengtheningThicknessesFollowTheTypeKind) {
    ASSERT_GE(ripTable.count(), 1);
    ASSERT_TRUE(ripTable.Grow());
    const int16_t rip = static_cast<int16_t>(ripTable.count() - 1);
    const struct {
        int16_t kind;
        bool ticked;
        int16_t mm;
        bool boxes;
    } cases[] = {
        {1, true, 300, true}, {2, true, 30, true}, {3, true, 0, false}, {1, false, 0, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kind);
        ripTable[rip].ripKind = c.kind;
        PanRec t = panTables[1][0];
        t.ripType = rip;
        t.layerLeft = t.layerRight = 77;
        EXPECT_EQ(SetRipThicknesses(t, c.ticked), c.boxes);
        EXPECT_EQ(t.layerLeft, c.mm);
        EXPECT_EQ(t.layerRight, c.mm);
    }
}

TEST_F(PropertyApply, FloorAndTieCopyEveryTickedField) {
    AddPlanSol(1, {0, 1, 2, 3});
    solTemplate = solTables[1][0];
    solTemplate.joistAngle = 45;
    solTemplate.permLoad = 350;
    EXPECT_EQ(ApplySolTemplate(1, 1, {}), 0);
    EXPECT_EQ(ApplySolTemplate(1, 1, SolApplyBoxes{.alfa = true}), cdModel);
    EXPECT_EQ(solTables[1][0].joistAngle, 45);
    EXPECT_NE(solTables[1][0].permLoad, 350);

    TirRec tie{};
    tie.pans = {0, 2};
    tie.abscissas = {3000, 3000};
    ASSERT_TRUE(InsertTir(1, 1, tie));
    tirTemplate = tirTables[1][0];
    tirTemplate.diameter = 24;
    tirTemplate.abscissas = {1000, 1000};
    // The end abscissas are copied only when asked for.
    EXPECT_EQ(ApplyTirTemplate(1, 1, TirApplyBoxes{.df = true}), cdModel);
    EXPECT_EQ(tirTables[1][0].diameter, 24);
    EXPECT_EQ(tirTables[1][0].abscissas[0], 3000);
    EXPECT_EQ(currentTir, 1);
    // An end past its wall's end is refused as the ties table refuses it, the tie unchanged.
    const TirRec before = tirTables[1][0];
    tirTemplate.abscissas = {1000, 9000};
    EXPECT_EQ(ApplyTirTemplate(1, 1, TirApplyBoxes{.xi = true, .xj = true}), 0);
    EXPECT_EQ(binio::ToImage(tirTables[1][0]), binio::ToImage(before));
    EXPECT_EQ(statusText,
              FillText(LoadStr(61208), {TirEndFaultText(1, {TirEndFault::PastWallEnd, 2, 3000})}));
    EXPECT_EQ(ApplyTirTemplate(1, 1, TirApplyBoxes{.xi = true}), cdModel);
    EXPECT_EQ(tirTables[1][0].abscissas[0], 1000);
}

TEST_F(PropertyApply, OpeningChangeThatNoLongerFitsIsDropped) {
    FlatLintelAprType(1000, 2000);
    AprEntry e{};
    e.centre = 0;
    e.sill = 800;
    ASSERT_TRUE(AddAprToPan(-1, 1, &e, 1)) << statusText;
    TakeAprTemplate(panTables[1][0].aprs[0], &panTables[1][0]);
    // The template's abscissa is kept from the first node of the wall.
    aprTemplateAbscissa = AprAbscissaShown(1, 1, 1000);
    EXPECT_EQ(ApplyAprTemplate(1, 1, AprApplyBoxes{.x = true}), cdTopology);
    EXPECT_EQ(panTables[1][0].aprs[0].centre, 1000);
    // Beyond the 6 m wall's end.
    aprTemplateAbscissa = AprAbscissaShown(1, 1, 5000);
    EXPECT_EQ(ApplyAprTemplate(1, 1, AprApplyBoxes{.x = true}), 0);
    EXPECT_EQ(panTables[1][0].aprs[0].centre, 1000);
}

TEST_F(PropertyApply, OpeningAbscissaReadsBackAsShown) {
    for (int32_t stored : {-1500, 0, 2750}) {
        const int32_t shown = AprAbscissaShown(1, 1, stored);
        EXPECT_EQ(AprAbscissaStored(1, 1, shown), stored);
    }
    // From the wall's first node the centre of the 6 m wall lies near 3 m.
    EXPECT_NEAR(AprAbscissaShown(1, 1, 0), 3000, 200);
    // Without a panel the value is shown as stored.
    EXPECT_EQ(AprAbscissaShown(9, 1, 123), 123);
}

} // namespace
