// The table models of the levels, nodes and panels and their edits, without windows: typed
// columns and units in both unit systems, the cells that do not apply, the edits through the
// model operations, insertion and deletion of rows, and the validation of a row.
#include <gtest/gtest.h>

#include "grids/Udtliv.h"
#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"
#include "tests/grids/GridTestSupport.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"

namespace {

class GridTables : public NewModelTest {
protected:
    void TearDown() override {
        unitSystem = 0;
        NewModelTest::TearDown();
    }
    static void AddNods(std::initializer_list<std::pair<int32_t, int32_t>> points) {
        AddGridNods(points);
    }
    static double Real(zkData& t, int column, int row) { return RealCell(t, column, row); }
};

// A counter of the state hub's change notifications, seen through the windows it refreshes.
struct LevelWindowSpy {
    FakeGridForm grid{&grxLiv};
    int requests() const { return grid.invalidations; }
};

} // namespace

TEST_F(GridTables, ColumnsCarryHeadersHintsAndUnitLabelsOfTheUnitSystem) {
    struct Case {
        int system;
        int column;
        const char* header;
        const char* hint;
    };
    TdtLiv liv;
    for (const Case& c :
         {Case{0, 0, "id", "Indice livello"}, Case{0, 2, "h", "Altezza lorda di interpiano in m"},
          Case{0, 3, "Fvx", "Forza orizzontale da vento in direzione X in kN"},
          Case{1, 3, "Fvx", "Forza orizzontale da vento in direzione X in kg"},
          Case{0, 8, "vs", "Visualizzazione solai in disegno solido"}}) {
        SCOPED_TRACE(c.hint);
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(liv.HeaderText(c.column), c.header);
        EXPECT_EQ(liv.HintText(c.column), c.hint);
    }
    EXPECT_EQ(liv.columnCount, 9);
    EXPECT_EQ(TdtNod().columnCount, 3);
    TdtPan pan(true);
    EXPECT_EQ(pan.columnCount, 13);
    unitSystem = 0;
    EXPECT_EQ(pan.HintText(6), "Carico permanente distribuito in kN/m");
    EXPECT_EQ(pan.HeaderText(12), "NV");
}

TEST_F(GridTables, LevelValuesAndDecimalsFollowTheUnitSystem) {
    LivRec& l = livTable[1];
    l.windForce = {1000, -500};
    l.windPoint = {2500, 7000};
    struct Case {
        int system;
        double force;
        int decimals;
    };
    // 1000 kgf = 1000 * 9.80665 N = 9.80665 kN in SI; kgf shown as they are in the technical
    // system.
    for (const Case& c : {Case{0, 9.80665, 2}, Case{1, 1000.0, 0}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        TdtLiv t;
        t.PrepareColumns();
        EXPECT_NEAR(Real(t, 3, 1), c.force, 1e-4);
        EXPECT_NEAR(Real(t, 4, 1), -c.force / 2, 1e-4);
        EXPECT_EQ(t.columns[3].decimals, c.decimals);
        EXPECT_EQ(t.columns[4].decimals, c.decimals);
        EXPECT_NEAR(Real(t, 2, 1), 3.0, 1e-12);
        EXPECT_NEAR(Real(t, 5, 1), 2.5, 1e-12);
        EXPECT_NEAR(Real(t, 6, 1), 7.0, 1e-12);
    }
}

TEST_F(GridTables, FoundationLevelHasNoHeightNorWind) {
    TdtLiv t;
    t.PrepareColumns();
    ASSERT_EQ(t.rowCount, 2);
    for (int c = 0; c < t.columnCount; ++c) {
        SCOPED_TRACE(c);
        const bool applies = c < 2 || c > 6;
        EXPECT_EQ(IsAssigned(t.Cell(c, 0)), applies);
        EXPECT_TRUE(IsAssigned(t.Cell(c, 1)));
        if (!applies) {
            EXPECT_EQ(ReportCellText(t.columns[static_cast<size_t>(c)], t.Cell(c, 0)), "-");
        }
    }
    // A paste does not go by the silver cells: the foundation level still gets no height.
    LivGridRules rules;
    const LivRec before = livTable[0];
    rules.SetCellValue(2, 0, std::string("4"));
    rules.SetCellValue(3, 0, std::string("4"));
    EXPECT_EQ(livTable[0].height, before.height);
    EXPECT_EQ(livTable[0].windForce[0], before.windForce[0]);
}

TEST_F(GridTables, ReportTextsOfCells) {
    ColumnDesc real{ckReal, 0, 10, kNoMinimum, kNoMaximum, 2, 0, 1, nullptr};
    ColumnDesc check{ckCheck, 14, 10, 0, 0, 0, 0, 2, nullptr};
    TdtPan pan(false);
    const ColumnDesc& edge = pan.columns[4];
    struct Case {
        const ColumnDesc* column;
        CellValue value;
        const char* text;
    };
    for (const Case& c :
         {Case{&real, 1.23456, "1.23"}, Case{&real, -0.001, "0.00"}, Case{&real, CellValue{}, "-"},
          Case{&check, true, "si"}, Case{&check, int32_t{0}, "no"}, Case{&edge, int32_t{6}, "---"},
          Case{&edge, int32_t{1}, "sin-a"}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ReportCellText(*c.column, c.value), c.text);
    }
    EXPECT_EQ(RoundToGrid(1.23456), 1.2346);
    EXPECT_EQ(ColumnPixelWidth(42, 11), 42);
    EXPECT_EQ(ColumnPixelWidth(26, 16), 38); // 26 * 16 / 11 = 37.8
    EXPECT_EQ(ColumnPixelWidth(11, 9), 9);   // 11 * 9 / 11 = 9 exactly
}

TEST_F(GridTables, LevelEditsGoThroughTheModelWithUnitConversion) {
    LivGridRules rules;
    SelectCurrent(ikLiv, 1);
    LevelWindowSpy spy;
    EXPECT_EQ(rules.SetCellValue(1, 1, std::string("Primo piano")), 0);
    EXPECT_EQ(binio::GetText(livTable[1].name), "Primo piano");
    // The comma is the decimal separator as well as the point.
    EXPECT_EQ(rules.SetCellValue(2, 1, std::string("3,45")), 0);
    EXPECT_EQ(livTable[1].height, 3450);
    EXPECT_EQ(livTable[1].elevation, 3450);
    unitSystem = 0;
    rules.SetCellValue(3, 1, std::string("9.80665")); // kN: 1000 kgf
    EXPECT_EQ(livTable[1].windForce[0], 1000);
    unitSystem = 1;
    rules.SetCellValue(4, 1, std::string("250"));
    EXPECT_EQ(livTable[1].windForce[1], 250);
    rules.SetCellValue(6, 1, std::string("-1.5"));
    EXPECT_EQ(livTable[1].windPoint[1], -1500);
    EXPECT_GT(spy.requests(), 0);

    // Not a number: nothing changes.
    rules.SetCellValue(5, 1, std::string("abc"));
    EXPECT_EQ(livTable[1].windPoint[0], 0);

    // The 3D display flags, each its own bit.
    livTable[1].show3d = 3;
    rules.SetCellValue(7, 1, false);
    EXPECT_EQ(livTable[1].show3d, 2);
    rules.SetCellValue(7, 1, std::string("1"));
    rules.SetCellValue(8, 1, int32_t{0});
    EXPECT_EQ(livTable[1].show3d, 1);
}

TEST_F(GridTables, TooLowStoreyIsFlaggedOnItsHeightColumn) {
    LivGridRules rules;
    TdtLiv table;
    SelectCurrent(ikLiv, 1);
    statusText.clear();
    EXPECT_EQ(CommitCellValue(table, rules, 2, 1, std::string("0.019")).bad, 3);
    EXPECT_EQ(livTable[1].height, 19); // stored all the same
    EXPECT_EQ(statusText, "Attenzione");
    statusText.clear();
    EXPECT_EQ(CommitCellValue(table, rules, 2, 1, std::string("0.02")).bad, 0);
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(CheckEditedRow(rules, 0), 0);
}

TEST_F(GridTables, HeightThatNoLongerFitsTheFloorRaisesAsksFirst) {
    AddNods({{0, 0}});
    // A floor of the foundation level raised 2 m at the node: level 1 must stay above it.
    nodTable[0].solCount[0] = 1;
    nodTable[0].solRaise[0][0] = 2000;
    SelectCurrent(ikLiv, 1);
    LivGridRules rules;
    for (bool yes : {false, true}) {
        SCOPED_TRACE(yes);
        ScriptedHost host;
        host.answer = yes;
        LevelWindowSpy spy;
        rules.SetCellValue(2, 1, std::string("1.5"));
        ASSERT_EQ(host.questions.size(), 1u);
        EXPECT_EQ(host.questions[0], "Vak 2000 Win|Alcune quote di solaio sono incompatibili in "
                                     "altezza!\n Procedere con l'eliminazione?");
        EXPECT_EQ(livTable[1].height, yes ? 1500 : 3000);
        EXPECT_EQ(spy.requests() > 0, yes);
    }
}

TEST_F(GridTables, DeletedLevelComesBackAtTheInsertedRow) {
    LivRec rec;
    DefaultLiv(rec, 3.0);
    ASSERT_EQ(InsertLiv(2, &rec), 1);
    binio::SetText(livTable[2].name, "Sottotetto");
    livTable[2].height = 2400;
    livTable[2].windForce = {120, 130};
    LivGridRules rules;
    ASSERT_TRUE(rules.DeleteRecord(3));
    EXPECT_EQ(modelCounts.livCount, 2);
    ASSERT_TRUE(rules.InsertRecord(2)); // before level 1
    ASSERT_EQ(modelCounts.livCount, 3);
    EXPECT_EQ(binio::GetText(livTable[1].name), "Sottotetto");
    EXPECT_EQ(livTable[1].height, 2400);
    EXPECT_EQ(livTable[1].windForce[1], 130);

    // The only level cannot go.
    while (modelCounts.livCount > 1)
        ASSERT_TRUE(rules.DeleteRecord(modelCounts.livCount));
    EXPECT_FALSE(rules.DeleteRecord(1));
    EXPECT_EQ(statusText, "Operazione annullata [Livello unico]");
    EXPECT_EQ(rules.RowCount(), 1);
}

TEST_F(GridTables, NodeCoordinatesAreClampedAndDuplicatesFlagged) {
    NodGridRules rules;
    // Typing into the empty table creates node 1.
    ASSERT_EQ(modelCounts.nodCount, 0);
    TdtNod empty;
    EXPECT_FALSE(IsAssigned(empty.Cell(1, 0)));
    rules.SetCellValue(1, 0, std::string("2,5"));
    ASSERT_EQ(modelCounts.nodCount, 1);
    EXPECT_EQ(nodTable[0].x, 2500);

    AddNods({{1000, 1000}, {3000, 0}, {4000, 0}, {2000, 3000}});
    struct Case {
        const char* text;
        int32_t stored;
    };
    for (const Case& c :
         {Case{"12345", 9999000}, Case{"-12345", -9999000}, Case{"1,25", 1250}, Case{"x", 1250}}) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(2, 1, std::string(c.text));
        EXPECT_EQ(nodTable[1].y, c.stored);
    }

    // Node 1 moved onto node 5: both rows are flagged on their X column.
    rules.SetCellValue(1, 0, std::string("2"));
    EXPECT_EQ(rules.SetCellValue(2, 0, std::string("3")), 2);
    EXPECT_EQ(rules.CheckRow(4), 2);
    EXPECT_EQ(rules.CheckRow(2), 0);
    TdtNod t;
    EXPECT_NEAR(std::get<double>(t.Cell(2, 0)), 3.0, 1e-12);
    EXPECT_EQ(std::get<int32_t>(t.Cell(0, 4)), 5);
}

TEST_F(GridTables, NodeDeletionRefusedForPanelEndsAndUndoneByInsertion) {
    AddNods({{0, 0}, {5000, 0}, {0, 1000}, {1000, 1000}, {2000, 1000}, {3000, 1000}, {7100, 7200}});
    ASSERT_EQ(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Inserted);
    NodGridRules rules;
    EXPECT_FALSE(rules.DeleteRecord(2));
    EXPECT_EQ(statusText, "Operazione annullata [Nodo appartenente a pannello]");
    EXPECT_EQ(modelCounts.nodCount, 7);

    ASSERT_TRUE(rules.DeleteRecord(7));
    ASSERT_TRUE(rules.InsertRecord(3));
    ASSERT_EQ(modelCounts.nodCount, 7);
    EXPECT_EQ(nodTable[2].x, 7100);
    EXPECT_EQ(nodTable[2].y, 7200);
}

class PanelTable : public GridTables {
protected:
    void SetUp() override {
        GridTables::SetUp();
        AddNods({{0, 0}, {4000, 0}, {4000, 3000}, {0, 3000}, {8000, 0}});
        SelectCurrent(ikLiv, 1);
    }
    static std::string Nodes(int row) {
        TdtPan t(true);
        CellValue v = t.Cell(1, row);
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "?";
    }
};

TEST_F(PanelTable, NodesTypedInAnyOrderGiveTheOrderedPanel) {
    PanGridRules rules;
    // The placeholder row of the empty level creates the panel; it has no nodes yet.
    panTemplate.fixedEdge = 1;
    panTemplate.axisOffset = 0;
    EXPECT_EQ(rules.SetCellValue(3, 0, std::string("30")), 2);
    ASSERT_EQ(modelCounts.panCounts[1], 1);
    EXPECT_EQ(Nodes(0), "");
    EXPECT_EQ(rules.CheckRow(0), 2);

    EXPECT_EQ(rules.SetCellValue(1, 0, std::string("5 2")), 0);
    EXPECT_EQ(Nodes(0), " 2 5 ");
    PanRec& p = panTables[1][0];
    EXPECT_EQ(p.fixedEdge, 2); // "sin-a" seen from node 5 is "des-a" seen from node 2
    EXPECT_EQ(p.coreThick, 300);
    EXPECT_EQ(nodTable[1].panCount[1], 1);
    EXPECT_EQ(nodTable[4].panCount[1], 1);

    // The same pair changes nothing; the reverse pair rebuilds the panel on the same nodes.
    const int16_t align = p.align;
    rules.SetCellValue(1, 0, std::string("2 5"));
    EXPECT_EQ(panTables[1][0].align, align);
    rules.SetCellValue(1, 0, std::string("5 2"));
    EXPECT_EQ(Nodes(0), " 2 5 ");
    EXPECT_EQ(modelCounts.panCounts[1], 1);
    EXPECT_EQ(panTables[1][0].coreThick, 300);

    // New nodes move the panel with its data.
    rules.SetCellValue(1, 0, std::string("1 2"));
    EXPECT_EQ(Nodes(0), " 1 2 ");
    EXPECT_EQ(nodTable[4].panCount[1], 0);
    EXPECT_EQ(panTables[1][0].coreThick, 300);
}

TEST_F(PanelTable, PanelKeptWhenItsNewNodesAreRefused) {
    // Node 1 holds 8 panels: a ninth is refused and the edited panel stays as it was.
    AddNods({{-1000, 0}, {-1000, -1000}, {0, -1000}, {1000, -1000}, {-1000, 1000}, {1000, 1000}});
    for (int n : {2, 4, 6, 7, 8, 9, 10, 11})
        ASSERT_NE(InsertPan(modelCounts.panCounts[1] + 1, 1, 1, n, panTemplate),
                  PanInsert::Refused);
    ASSERT_NE(InsertPan(9, 1, 3, 5, panTemplate), PanInsert::Refused);
    panTables[1][8].lineLoad = 1234;
    PanGridRules rules;
    EXPECT_EQ(rules.SetCellValue(1, 8, std::string("1 3")), 0);
    ASSERT_EQ(modelCounts.panCounts[1], 9);
    EXPECT_EQ(Nodes(8), " 3 5 ");
    EXPECT_EQ(panTables[1][8].lineLoad, 1234);
}

TEST_F(PanelTable, TypeThicknessOffsetAndLoadsFollowTheirRules) {
    PanGridRules rules;
    ASSERT_NE(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Refused);
    const int f = modelCounts.fndCount, m = modelCounts.murCount;

    // A beam type: the thickness comes from the beam and typing ignores it.
    rules.SetCellValue(2, 0, int32_t{f + m + 1});
    PanRec& p = panTables[1][0];
    EXPECT_EQ(p.kind, pkBeam);
    EXPECT_EQ(p.type, 1);
    EXPECT_EQ(p.coreThick, trvTable[1].totalWidth / 10);
    const int16_t beamThick = p.coreThick;
    rules.SetCellValue(3, 0, std::string("55"));
    EXPECT_EQ(p.coreThick, beamThick);
    TdtPan t(true);
    EXPECT_FALSE(IsAssigned(t.Cell(10, 0)));
    EXPECT_FALSE(IsAssigned(t.Cell(11, 0)));

    // Back to a wall; the thickness is typed in centimetres, limited to the column's 299 cm.
    rules.SetCellValue(2, 0, int32_t{f + 2});
    EXPECT_EQ(p.kind, pkWall);
    EXPECT_EQ(p.type, 2);
    EXPECT_EQ(std::get<int32_t>(t.Cell(2, 0)), f + 2);
    rules.SetCellValue(3, 0, std::string("45,5"));
    EXPECT_EQ(p.coreThick, 455);
    rules.SetCellValue(3, 0, std::string("5000"));
    EXPECT_EQ(p.coreThick, 2990);

    // The offset takes a value only while the fixed edge is free.
    rules.SetCellValue(4, 0, int32_t{0});
    rules.SetCellValue(3, 0, std::string("40"));
    const int16_t centred = p.axisOffset;
    rules.SetCellValue(5, 0, std::string("12"));
    EXPECT_EQ(p.axisOffset, centred);
    rules.SetCellValue(4, 0, int32_t{6});
    rules.SetCellValue(5, 0, std::string("12"));
    EXPECT_EQ(p.axisOffset, 120);
    rules.SetCellValue(5, 0, std::string("-2000")); // limited to 9 m
    EXPECT_EQ(p.axisOffset, -9000);

    // Loads in the unit system in force: 1 kN/m = 101.9716 kgf/m stored as 102.
    unitSystem = 0;
    rules.SetCellValue(6, 0, std::string("1"));
    EXPECT_EQ(p.lineLoad, 102);
    unitSystem = 1;
    rules.SetCellValue(7, 0, std::string("300"));
    EXPECT_EQ(p.pretensionH, 300);
    rules.SetCellValue(8, 0, std::string("9999999")); // limited to 99 kgf/cm2
    EXPECT_EQ(p.pretensionV, 990000);
    t.PrepareColumns();
    EXPECT_EQ(t.columns[6].decimals, 0);
    EXPECT_EQ(t.columns[7].decimals, 0);
    EXPECT_EQ(t.columns[7].maxValue, 990000);
    unitSystem = 0;
    t.PrepareColumns();
    EXPECT_EQ(t.columns[6].decimals, 2);
    EXPECT_EQ(t.columns[5].maxValue, 900);

    rules.SetCellValue(12, 0, true);
    EXPECT_EQ(p.noLocalChecks, 1);
    rules.SetCellValue(10, 0, int32_t{3});
    EXPECT_EQ(p.corType, 3);
    EXPECT_EQ(currentCor, 4);
}

TEST_F(PanelTable, FoundationLevelTakesFoundationTypesOnly) {
    SelectCurrent(ikLiv, 0);
    ASSERT_NE(InsertPan(1, 0, 1, 2, panTemplate), PanInsert::Refused);
    PanGridRules rules;
    TdtPan t(true);
    t.PrepareColumns();
    const int f = modelCounts.fndCount, m = modelCounts.murCount, b = modelCounts.trvCount;
    ASSERT_TRUE(t.columns[2].list);
    ASSERT_EQ(t.columns[2].list->itemCount, f + m + b);
    EXPECT_EQ(t.columns[2].list->items[0].rfind("[fond] ", 0), 0u);
    EXPECT_EQ(t.columns[2].list->items[static_cast<size_t>(f)].rfind("[muro] ", 0), 0u);
    EXPECT_EQ(t.columns[2].list->items[static_cast<size_t>(f + m)].rfind("[trave] ", 0), 0u);
    EXPECT_EQ(t.title, "Pannelli al livello 0");
    for (int choice : {f, f + m}) {
        SCOPED_TRACE(choice);
        rules.SetCellValue(2, 0, int32_t{choice});
        EXPECT_EQ(panTables[0][0].kind, pkFoundation);
    }
    rules.SetCellValue(2, 0, int32_t{1});
    EXPECT_EQ(panTables[0][0].type, 1);
    EXPECT_EQ(TdtPan(false).title, "Pannelli");
}

TEST_F(PanelTable, DeletedPanelIsTheTemplateOfTheNextInsertion) {
    PanGridRules rules;
    ASSERT_NE(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Refused);
    panTables[1][0].lineLoad = 777;
    ASSERT_TRUE(rules.DeleteRecord(1));
    EXPECT_EQ(modelCounts.panCounts[1], 0);
    EXPECT_EQ(panTemplate.lineLoad, 777);
    ASSERT_TRUE(rules.InsertRecord(1));
    EXPECT_EQ(panTables[1][0].lineLoad, 777);
    EXPECT_EQ(rules.CheckRow(0), 2); // inserted without nodes
    EXPECT_EQ(rules.CheckRow(5), 0);
}

// The foundation level is neither put nor taken away through the table; a new storey is as high
// as the one below it (the default 3 m over the foundation), and a deleted level comes back
// with its own height.
TEST_F(GridTables, LevelRowsKeepTheFoundationAndGetAUsableHeight) {
    LivGridRules rules;
    ASSERT_EQ(modelCounts.livCount, 2);
    for (auto refused : {+[](LivGridRules& r) { return r.InsertRecord(1); },
                         +[](LivGridRules& r) { return r.DeleteRecord(1); }}) {
        statusText.clear();
        EXPECT_FALSE(refused(rules));
        EXPECT_EQ(modelCounts.livCount, 2);
        EXPECT_EQ(statusText, " Operazione annullata [Livello di fondazione]");
    }
    // Appended over level 1 (3.2 m), then inserted between the foundation and level 1.
    livTable[1].height = 3200;
    ASSERT_TRUE(rules.InsertRecord(3));
    EXPECT_EQ(livTable[2].height, 3200);
    ASSERT_TRUE(rules.InsertRecord(2));
    EXPECT_EQ(livTable[1].height, 3000);
    EXPECT_EQ(rules.CheckRow(1), 0); // nothing for the model check to refuse
    // A deleted level is what the next insertion puts back.
    livTable[3].height = 2700;
    ASSERT_TRUE(rules.DeleteRecord(4));
    ASSERT_TRUE(rules.InsertRecord(4));
    EXPECT_EQ(livTable[3].height, 2700);
}
