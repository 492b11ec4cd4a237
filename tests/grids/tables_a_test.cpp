// The floors, floor-raises, ties, openings, strengthening, general-data, load-condition and
// combination tables without windows: columns and units in both unit systems, the limits of
// typed cells, the edits through the model operations, insertion, deletion and row checks.
#include <gtest/gtest.h>

#include "analysis/Unana.h"
#include "analysis/Unset.h"
#include "analysis/Unverif.h"
#include "grids/Udtaprpan.h"
#include "grids/Udtgen.h"
#include "grids/Udtsol.h"
#include "grids/Udttir.h"
#include "grids/Ugrids.h"
#include "grids/Zkctrl.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uliv.h"
#include "model/Umur.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/grids/GridTestSupport.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/NoCommandWindows.h"

namespace {

class TablesA : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        unitSystem = 0;
    }
    void TearDown() override {
        unitSystem = 0;
        NewModelTest::TearDown();
    }
    // Nodes 1..4 on a 4 m square, counter-clockwise from the origin, and 5 in its middle.
    static void SquareNods() {
        AddGridNods({{0, 0}, {4000, 0}, {4000, 4000}, {0, 4000}, {2000, 2000}});
    }
    static double Real(zkData& t, int column, int row) { return RealCell(t, column, row); }
    static std::string Text(zkData& t, int column, int row) {
        return PlainCellText(t.Cell(column, row));
    }
    // A floor of level 1 on the typed nodes, through the table.
    static SolRec& TypedFloor(SolGridRules& rules, const char* nodes) {
        rules.SetCellValue(1, modelCounts.solCounts[1] == 0 ? 0 : modelCounts.solCounts[1] - 1,
                           std::string(nodes));
        return solTables[1][modelCounts.solCounts[1] - 1];
    }
};

struct HeaderCase {
    int system;
    int column;
    const char* header;
    const char* hint;
};

void ExpectHeaders(zkData& t, std::initializer_list<HeaderCase> cases) {
    for (const HeaderCase& c : cases) {
        SCOPED_TRACE(c.hint);
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(t.HeaderText(c.column), c.header);
        EXPECT_EQ(t.HintText(c.column), c.hint);
    }
}

} // namespace

TEST_F(TablesA, FloorColumnsAndUnits) {
    SelectCurrent(ikLiv, 1);
    TdtSol sol(true);
    EXPECT_EQ(sol.columnCount, 10);
    EXPECT_EQ(sol.title, "Solai al livello 1");
    EXPECT_EQ(TdtSol(false).title, "Solai ai livelli");
    ExpectHeaders(sol, {{0, 0, "id", "Indice del solaio"},
                        {0, 3, "alfa", "Angolo di orditura dei travetti rispetto ad X in gradi"},
                        {0, 6, "sp", "Sovraccarico permanente in kN/mq"},
                        {1, 7, "sa", "Sovraccarico accidentale in kg/mq"},
                        {0, 9, "nos", "Contrassegnare se il solaio \xE8 non spingente"}});
    TdtQuoSol raises(true);
    EXPECT_EQ(raises.columnCount, 3);
    ExpectHeaders(raises, {{0, 2, "Rialzo", "Rialzo (+) o ribassamento (-) del nodo in cm"}});

    // Limits of the surcharges: 99999 kgf/m2 is 99999 / 101.9716 = 980.655 kN/m2.
    struct Case {
        int system;
        double limit;
    };
    for (const Case& c : {Case{0, 980.655}, Case{1, 99999}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        sol.PrepareColumns();
        EXPECT_NEAR(sol.columns[6].maxValue, c.limit, 0.001);
        EXPECT_NEAR(sol.columns[7].minValue, -c.limit, 0.001);
        EXPECT_EQ(sol.columns[6].decimals, AreaLoadDecimals());
    }
    // The variable-load list offers categories 1..7 only.
    ASSERT_TRUE(sol.columns[8].list);
    ASSERT_EQ(sol.columns[8].list->items.size(), 7u);
    EXPECT_EQ(sol.columns[8].list->items.front(), "Abitazioni, uffici");
    EXPECT_EQ(sol.columns[8].list->items.back(), "Vento");
    EXPECT_EQ(sol.columns[2].list->items.size(), static_cast<size_t>(modelCounts.impCount));
}

TEST_F(TablesA, FloorNodesAreStoredCounterClockwiseFromTheLowestAndChecked) {
    SquareNods();
    SelectCurrent(ikLiv, 1);
    SolGridRules rules;
    TdtSol sol(true);
    // The empty level: no cell applies, a typed cell first inserts a floor.
    EXPECT_FALSE(IsAssigned(sol.Cell(1, 0)));
    SolRec& s = TypedFloor(rules, "3 2 1 4 3"); // clockwise, node 3 repeated
    ASSERT_EQ(modelCounts.solCounts[1], 1);
    sol.rowCount = 1;
    EXPECT_EQ(Text(sol, 1, 0), " 1 2 3 4 ");
    const SolPolyRec& poly = solPolyTable[s.poly];
    ASSERT_EQ(poly.count, 4);
    EXPECT_EQ(poly.nodes[0], 0);
    EXPECT_EQ(poly.nodes[1], 1); // counter-clockwise: 1, 2, 3, 4
    EXPECT_EQ(poly.nodes[2], 2);
    EXPECT_EQ(poly.nodes[3], 3);
    EXPECT_EQ(rules.CheckRow(0), 0);

    struct Case {
        const char* nodes;
        int bad;
    };
    // A second floor: fewer than three nodes, numbers outside the model, or the first floor's
    // polygon are all flagged on the nodes column.
    ASSERT_TRUE(rules.InsertRecord(2));
    EXPECT_EQ(rules.CheckRow(1), 2);
    for (const Case& c : {Case{"1 2", 2}, Case{"1 2 99", 2}, Case{"4 1 2 3", 2}, Case{"1 2 5", 0},
                          Case{"1 2 3 4 5", 0}}) {
        SCOPED_TRACE(c.nodes);
        rules.SetCellValue(1, 1, std::string(c.nodes));
        EXPECT_EQ(rules.CheckRow(1), c.bad);
    }
    // Fewer than three distinct nodes would take the floor's outline away: refused, with the
    // reason, and the floor keeps its polygon.
    const int16_t kept = solTables[1][1].poly;
    for (const char* nodes : {"1", "", "2 1", "1,2", "1;2", "1 1", "1 2 1 2"}) {
        SCOPED_TRACE(nodes);
        statusText.clear();
        rules.SetCellValue(1, 1, std::string(nodes));
        EXPECT_EQ(solTables[1][1].poly, kept);
        EXPECT_EQ(statusText,
                  " Attenzione: servono almeno tre nodi diversi; valore non modificato.");
        EXPECT_EQ(CheckEditedRow(rules, 1), 0);
    }
    // A floor inserted without nodes is left with the warning.
    ASSERT_TRUE(rules.InsertRecord(3));
    statusText.clear();
    EXPECT_EQ(CheckEditedRow(rules, 2), 2);
    EXPECT_EQ(statusText, "Attenzione");
    EXPECT_EQ(rules.CheckRow(5), 0); // beyond the last row
}

TEST_F(TablesA, FloorEditsAreClampedAndStored) {
    SquareNods();
    SelectCurrent(ikLiv, 1);
    SolGridRules rules;
    SolRec& s = TypedFloor(rules, "1 2 3 4");
    struct Case {
        int column;
        const char* text;
        int16_t SolRec::*field;
        int expected;
    };
    for (const Case& c :
         {Case{3, "400", &SolRec::joistAngle, 360}, Case{3, "90", &SolRec::joistAngle, 90},
          Case{4, "70", &SolRec::eccLeft, 50}, Case{5, "0", &SolRec::eccRight, 0},
          Case{5, "abc", &SolRec::eccRight, 0}, Case{4, "", &SolRec::eccLeft, 0}}) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(c.column, 0, std::string(c.text));
        EXPECT_EQ(s.*c.field, c.expected);
    }
    // "Vento", the last item, is category 8 (1-based); out-of-list picks change nothing.
    rules.SetCellValue(8, 0, int32_t{6});
    EXPECT_EQ(s.varLoadCategory, 8);
    rules.SetCellValue(8, 0, int32_t{7});
    EXPECT_EQ(s.varLoadCategory, 8);
    rules.SetCellValue(2, 0, int32_t{2});
    EXPECT_EQ(s.impType, 2);
    rules.SetCellValue(2, 0, int32_t{modelCounts.impCount});
    EXPECT_EQ(s.impType, 2);
    // 2.5 kN/m2 = 2500 / 9.80665 kgf/m2 = 254.93 -> 255; kg/m2 stored as typed.
    rules.SetCellValue(6, 0, std::string("2.5"));
    EXPECT_EQ(s.permLoad, 255);
    unitSystem = 1;
    rules.SetCellValue(7, 0, std::string("300"));
    EXPECT_EQ(s.varLoad, 300);
    rules.SetCellValue(7, 0, std::string("200000"));
    EXPECT_EQ(s.varLoad, 99999);
    rules.SetCellValue(9, 0, true);
    EXPECT_EQ(s.nonThrusting, 1);
    TdtSol sol(true);
    EXPECT_EQ(ValueIndex(sol.Cell(8, 0)), 6);
    EXPECT_EQ(sol.Cell(9, 0), CellValue{true});
    EXPECT_NEAR(Real(sol, 7, 0), 99999, 1e-9);
}

TEST_F(TablesA, FloorInsertAndDeleteGoThroughTheTemplate) {
    SquareNods();
    SelectCurrent(ikLiv, 1);
    SolGridRules rules;
    SolRec& s = TypedFloor(rules, "1 2 3 4");
    s.joistAngle = 45;
    ASSERT_TRUE(rules.DeleteRecord(1));
    EXPECT_EQ(modelCounts.solCounts[1], 0);
    EXPECT_EQ(solTemplate.joistAngle, 45);
    ASSERT_TRUE(rules.InsertRecord(1));
    EXPECT_EQ(solTables[1][0].joistAngle, 45);
    EXPECT_EQ(solTables[1][0].poly, -1); // no polygon until its nodes are typed
    EXPECT_FALSE(rules.InsertRecord(5));
}

TEST_F(TablesA, RaisesFollowThreeReferenceNodes) {
    SquareNods();
    SelectCurrent(ikLiv, 1);
    SolGridRules sols;
    SolRec& s = TypedFloor(sols, "1 2 3 4");
    SelectCurrent(ikSol, 1);
    QuoSolGridRules rules;
    TdtQuoSol table(true);
    EXPECT_EQ(table.rowCount, 4);
    EXPECT_EQ(table.title, "Rialzi sol.1 liv.1");
    EXPECT_EQ(table.Cell(0, 3), CellValue{int32_t{4}});

    // Two reference nodes recompute nothing; the third puts the floor on their plane.
    s.raises[2] = 123;
    rules.SetCellValue(1, 0, true);
    rules.SetCellValue(1, 1, true);
    EXPECT_EQ(s.raises[2], 123);
    rules.SetCellValue(1, 3, true);
    EXPECT_EQ(s.raises[2], 0);
    EXPECT_EQ(table.Cell(1, 1), CellValue{true});
    EXPECT_EQ(table.Cell(1, 2), CellValue{false});

    // Nodes 1, 2 and 4 raised 0, 20 and 0 cm: node 3 follows the plane at 20 cm.
    rules.SetCellValue(2, 1, std::string("20"));
    EXPECT_EQ(s.raises[1], 200);
    EXPECT_EQ(s.raises[2], 200);
    EXPECT_NEAR(Real(table, 2, 2), 20.0, 1e-9);

    // A fourth tick finds no slot; a raise typed on a node that is not a reference changes
    // nothing in it, though the floor is recomputed.
    rules.SetCellValue(1, 2, true);
    EXPECT_EQ(table.Cell(1, 2), CellValue{false});
    rules.SetCellValue(2, 2, std::string("-50"));
    EXPECT_EQ(s.raises[2], 200);

    // Unticking all three recomputes the floor on the level's plane.
    for (int row : {0, 1, 3})
        rules.SetCellValue(1, row, false);
    EXPECT_EQ(s.raises[1], 0);
    EXPECT_EQ(s.raises[2], 0);
}

TEST_F(TablesA, RaisesTableOfAFloorWithoutPolygonIsEmptyAndInRange) {
    SquareNods();
    SelectCurrent(ikLiv, 1);
    SolGridRules sols;
    ASSERT_TRUE(sols.InsertRecord(1));
    QuoSolGridRules rules;
    currentSol = 7;
    rules.SelectValidFloor();
    EXPECT_EQ(currentSol, 1);
    TdtQuoSol table(true);
    EXPECT_EQ(table.rowCount, 0);
    EXPECT_EQ(rules.RowCount(), 0);
    EXPECT_EQ(rules.SetCellValue(1, 0, true), 0);
    EXPECT_EQ(solTables[1][0].raiseNodes[0], -1);
}

namespace {

// Two wall panels of level 1 on a square of nodes, and the ties rules on that level.
class TieTable : public TablesA {
protected:
    void SetUp() override {
        TablesA::SetUp();
        SquareNods();
        SelectCurrent(ikLiv, 1);
        for (auto [a, b] : {std::pair{1, 2}, std::pair{4, 3}, std::pair{2, 3}}) {
            PanRec p = panTemplate;
            p.kind = pkWall;
            ASSERT_NE(InsertPan(modelCounts.panCounts[1] + 1, 1, a, b, p), PanInsert::Refused);
        }
    }
    TirGridRules rules;
};

} // namespace

TEST_F(TieTable, ColumnsUnitsAndLimits) {
    TdtTir tir(true);
    EXPECT_EQ(tir.columnCount, 12);
    EXPECT_EQ(tir.title, "Tiranti al livello 1");
    ExpectHeaders(tir, {{0, 2, "Pannelli", "Indici pannelli di ancoraggio iniziale e finale"},
                        {0, 5, "f", "Diametro del tondino in mm"},
                        {0, 7, "Txn", "Tiro massimo nominale in kN"},
                        {1, 7, "Txn", "Tiro massimo nominale in kg"},
                        {0, 9, "Ancoraggio", "Tipo di ancoraggio terminale"},
                        {1, 11, "Ha", "Altezza dell'ancoraggio in cm"}});
    ASSERT_TRUE(tir.columns[6].list);
    EXPECT_EQ(tir.columns[6].list->items.back(), "B450C");
    EXPECT_EQ(tir.columns[9].list->items.size(), 3u);
    struct Case {
        int system;
        double pullMax;
        int decimals;
    };
    // 999999 kgf = 999999 / 101.9716 = 9806.64 kN.
    for (const Case& c : {Case{0, 9806.64, ForceDecimals()}, Case{1, 999999, 0}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        tir.PrepareColumns();
        EXPECT_NEAR(tir.columns[7].maxValue, c.pullMax, 0.01);
        EXPECT_EQ(tir.columns[7].decimals, c.system == 1 ? 0 : ForceDecimals());
        EXPECT_EQ(tir.columns[8].minValue, 50);
        EXPECT_EQ(tir.columns[8].maxValue, 3000);
        EXPECT_EQ(tir.columns[3].minValue, -9900);
    }
}

TEST_F(TieTable, EditsAreClampedAndFlagTheMissingPanel) {
    TdtTir tir(true);
    EXPECT_FALSE(IsAssigned(tir.Cell(1, 0)));
    // A typed cell on the empty level first inserts a tie from the template.
    EXPECT_EQ(rules.SetCellValue(1, 0, std::string("Catena lunga oltre trentuno caratteri")), 3);
    ASSERT_EQ(modelCounts.tirCounts[1], 1);
    TirRec& t = tirTables[1][0];
    EXPECT_EQ(binio::GetText(t.name), "Catena lunga oltre trentuno car");
    struct Case {
        int column;
        const char* text;
        int32_t TirRec::*field;
        int32_t expected;
    };
    for (const Case& c :
         {Case{5, "40", &TirRec::diameter, 32}, Case{5, "4", &TirRec::diameter, 6},
          Case{8, "10", &TirRec::extinction, 500}, Case{8, "5000", &TirRec::extinction, 30000},
          Case{10, "25", &TirRec::anchorWidth, 250}, Case{11, "x", &TirRec::anchorHeight, 300},
          Case{7, "9.80665", &TirRec::maxPull, 1000}}) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(c.column, 0, std::string(c.text));
        EXPECT_EQ(t.*c.field, c.expected);
    }
    rules.SetCellValue(6, 0, int32_t{5});
    EXPECT_EQ(t.steelType, 5);
    rules.SetCellValue(9, 0, int32_t{3});
    EXPECT_EQ(t.anchorType, 0);
    tir.rowCount = 1;
    EXPECT_EQ(ReportCellText(tir.columns[6], tir.Cell(6, 0)), "B450C");
    EXPECT_EQ(rules.CheckRow(0), 3);
    EXPECT_EQ(rules.CheckRow(4), 0);
    statusText.clear();
    EXPECT_EQ(CommitCellValue(tir, rules, 5, 0, std::string("12")).bad, 3);
    EXPECT_EQ(statusText, "Attenzione");
}

TEST_F(TieTable, NewPanelsKeepTheTieAndItsRow) {
    for (int k : {1, 2})
        ASSERT_TRUE(rules.InsertRecord(k));
    TirRec& first = tirTables[1][0];
    binio::SetText(first.name, "T1");
    first.abscissas = {1000, 3000};
    first.diameter = 20;
    first.steelType = 4;
    first.anchorType = 2;
    first.maxPull = 7777;
    first.extinction = 2500;
    rules.SetCellValue(2, 0, std::string("1 2"));
    ASSERT_EQ(modelCounts.tirCounts[1], 2);
    const TirRec& t = tirTables[1][0];
    EXPECT_EQ(binio::GetText(t.name), "T1");
    EXPECT_EQ(t.pans[0], 0);
    EXPECT_EQ(t.pans[1], 1);
    EXPECT_EQ(t.abscissas[1], 3000);
    EXPECT_EQ(t.diameter, 20);
    EXPECT_EQ(t.steelType, 4);
    EXPECT_EQ(t.anchorType, 2);
    EXPECT_EQ(t.maxPull, 7777);
    EXPECT_EQ(t.extinction, 2500);
    EXPECT_EQ(rules.CheckRow(0), 0);
    TdtTir tir(true);
    EXPECT_EQ(PlainCellText(tir.Cell(2, 0)), " 1 2 ");
    // The tie is fitted between its panels: 1 m along the first, 3 m along the second.
    EXPECT_NE(t.length, 0);

    // A panel number outside the level refuses the text, and so does a text of fewer than two
    // different panels: the tie keeps both its ends, never one left over from an earlier edit.
    for (const char* text : {"9 3", "3", "", "2 2"}) {
        SCOPED_TRACE(text);
        statusText.clear();
        rules.SetCellValue(2, 0, std::string(text));
        EXPECT_EQ(tirTables[1][0].pans[0], 0);
        EXPECT_EQ(tirTables[1][0].pans[1], 1);
        EXPECT_NE(statusText.find("valore non modificato"), std::string::npos) << statusText;
    }
    rules.SetCellValue(2, 0, std::string("3 2"));
    EXPECT_EQ(tirTables[1][0].pans[0], 2);
    EXPECT_EQ(tirTables[1][0].pans[1], 1);

    ASSERT_TRUE(rules.DeleteRecord(1));
    EXPECT_EQ(binio::GetText(tirTemplate.name), "T1");
    EXPECT_EQ(tirTemplate.diameter, 20);
    EXPECT_EQ(modelCounts.tirCounts[1], 1);
}

namespace {

// Level 1 with a 4 m wall from node 1 to node 2, a wall from node 2 to node 3 and a beam from
// node 3 to node 4.
class PanelTables : public TablesA {
protected:
    void SetUp() override {
        TablesA::SetUp();
        SquareNods();
        SelectCurrent(ikLiv, 1);
        for (auto [a, b, kind] :
             {std::tuple{1, 2, pkWall}, std::tuple{2, 3, pkWall}, std::tuple{3, 4, pkBeam}}) {
            PanRec p = panTemplate;
            p.kind = static_cast<int16_t>(kind);
            p.type = 0;
            ASSERT_NE(InsertPan(modelCounts.panCounts[1] + 1, 1, a, b, p), PanInsert::Refused);
        }
        SelectCurrent(ikPan, 1);
    }
    static int RipOfKind(int kind) {
        for (int i = 0; i < modelCounts.ripCount; ++i)
            if (ripTable[i].ripKind == kind) return i;
        ADD_FAILURE() << "no strengthening type of kind " << kind;
        return 0;
    }
    static PanRec& Pan(int row) { return panTables[1][row]; }
};

} // namespace

TEST_F(PanelTables, OpeningColumnsAndInsertion) {
    TdtAprPan empty(true);
    EXPECT_EQ(empty.columnCount, 5);
    EXPECT_EQ(empty.title, "Aperture nel pannello 1 al liv. 1");
    EXPECT_EQ(empty.rowCount, 0);
    ExpectHeaders(empty, {{0, 1, "Xm",
                           "Ascissa del centro apertura rispetto al primo nodo del pannello in cm"},
                          {1, 2, "Hd", "Altezza del davanzale rispetto a base pannello in cm"},
                          {0, 4, "Filo", "Filo fisso apertura"}});
    ASSERT_TRUE(empty.columns[4].list);
    EXPECT_EQ(empty.columns[4].list->items.size(), 3u);
    empty.PrepareColumns();
    EXPECT_EQ(empty.columns[3].list->items.size(), static_cast<size_t>(modelCounts.aprCount));

    AprPanGridRules rules;
    // Two openings fit side by side along the 4 m wall, each placed where it does not overlap.
    ASSERT_TRUE(rules.InsertRecord(1));
    ASSERT_TRUE(rules.InsertRecord(2));
    ASSERT_EQ(Pan(0).openingCount, 2);
    TdtAprPan t(true);
    ASSERT_EQ(t.rowCount, 2);
    EXPECT_LT(Real(t, 1, 0), Real(t, 1, 1));
    EXPECT_EQ(PlainCellText(t.Cell(0, 1)), "2");
    // A beam takes no opening.
    SelectCurrent(ikPan, 3);
    EXPECT_FALSE(rules.InsertRecord(1));
    EXPECT_EQ(Pan(2).openingCount, 0);
}

TEST_F(PanelTables, OpeningEditsThatDoNotFitAreRefused) {
    AprPanGridRules rules;
    // A typed cell on a panel without openings first places one.
    rules.SetCellValue(4, 0, int32_t{1});
    ASSERT_EQ(Pan(0).openingCount, 1);
    EXPECT_EQ(Pan(0).aprs[0].aprEdge, 1);
    TdtAprPan t(true);
    rules.SetCellValue(1, 0, std::string("200"));
    EXPECT_NEAR(Real(t, 1, 0), 200.0, 1e-9);
    // Centred 10 cm from the first node, the 80 cm opening would stand out of the wall.
    rules.SetCellValue(1, 0, std::string("10"));
    EXPECT_NEAR(Real(t, 1, 0), 200.0, 1e-9);
    rules.SetCellValue(2, 0, std::string("90,5"));
    EXPECT_EQ(Pan(0).aprs[0].sill, 905);
    rules.SetCellValue(2, 0, std::string("5000"));
    EXPECT_EQ(Pan(0).aprs[0].sill, 905);
    rules.SetCellValue(4, 0, int32_t{3});
    EXPECT_EQ(Pan(0).aprs[0].aprEdge, 1);

    ASSERT_TRUE(rules.DeleteRecord(1));
    EXPECT_EQ(Pan(0).openingCount, 0);
    EXPECT_EQ(aprEntryTemplate.sill, 905);
}

TEST_F(PanelTables, OpeningWindowMovesFromPanelToPanelWrapping) {
    AprPanGridRules rules;
    struct Case {
        bool next;
        int panel;
    };
    for (const Case& c : {Case{true, 2}, Case{true, 3}, Case{true, 1}, Case{false, 3}}) {
        SCOPED_TRACE(c.panel);
        EXPECT_TRUE(c.next ? rules.NextItem() : rules.PrevItem());
        EXPECT_EQ(currentPan, c.panel);
    }
}

TEST_F(PanelTables, StrengtheningTypeSetsItsLayersAndBeamsKeepNone) {
    TdtRinPan t(true);
    EXPECT_EQ(t.columnCount, 15);
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.title, "Rinforzi sui pannelli al livello 1");
    ExpectHeaders(t, {{0, 2, "sps", "Spessore del paramento di sinistra in cm"},
                      {0, 11, "f",
                       "Resistenza normale finale: v.caratteristico per m.nuove, v.medio per "
                       "m.esistenti in N/cmq"},
                      {1, 13, "E", "Modulo elastico normale E finale in kg/cmq"}});
    struct LimitCase {
        int system;
        double strength;
        int decimals;
    };
    // 999 kgf/cm2 = 999 * 10000 / 1019.716 = 9796.85 N/cm2.
    for (const LimitCase& c : {LimitCase{0, 9796.85, StressDecimals() + 1}, LimitCase{1, 999, 0}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        t.PrepareColumns();
        EXPECT_NEAR(t.columns[11].maxValue, c.strength, 0.01);
        EXPECT_EQ(t.columns[12].decimals, std::min(StressDecimals() + 1, 4));
        EXPECT_EQ(t.columns[2].maxValue, 900);
    }
    EXPECT_EQ(t.columns[1].list->items.size(), static_cast<size_t>(modelCounts.ripCount));
    unitSystem = 0;

    RinPanGridRules rules;
    rules.SetCellValue(1, 0, int32_t{RipOfKind(2)});
    EXPECT_EQ(Pan(0).layerLeft, 30);
    EXPECT_EQ(Pan(0).layerRight, 30);
    EXPECT_NEAR(Real(t, 2, 0), 3.0, 1e-9);
    rules.SetCellValue(3, 0, std::string("4.5"));
    EXPECT_EQ(Pan(0).layerRight, 45);
    rules.SetCellValue(1, 0, int32_t{RipOfKind(3)});
    EXPECT_EQ(Pan(0).layerLeft, 0);
    EXPECT_EQ(Pan(0).layerRight, 0);
    EXPECT_FALSE(IsAssigned(t.Cell(2, 0))); // no layers for composites
    rules.SetCellValue(2, 0, std::string("5"));
    EXPECT_EQ(Pan(0).layerLeft, 0);
    rules.SetCellValue(4, 0, int32_t{6});
    EXPECT_EQ(Pan(0).injection, 6);
    rules.SetCellValue(4, 0, int32_t{7});
    EXPECT_EQ(Pan(0).injection, 6);

    // The beam row: index, type and injection only; a change puts both back to none.
    for (int c = 0; c < t.columnCount; ++c) {
        SCOPED_TRACE(c);
        EXPECT_EQ(IsAssigned(t.Cell(c, 2)), c == 0 || c == 1 || c == 4);
    }
    Pan(2).ripType = 2;
    Pan(2).injection = 3;
    rules.SetCellValue(1, 2, int32_t{1});
    rules.SetCellValue(4, 2, int32_t{4});
    EXPECT_EQ(Pan(2).ripType, 0);
    EXPECT_EQ(Pan(2).injection, 0);
}

TEST_F(PanelTables, LockedMechanicalValuesFollowTheFactors) {
    RinPanGridRules rules;
    TdtRinPan t(true);
    const MurRec& m = murTable[PanMurIndex(&Pan(0))];
    ASSERT_GT(m.f, 0);
    // Unlocked: a typed factor changes nothing.
    const int32_t ownF = Pan(0).ownF;
    rules.SetCellValue(6, 0, std::string("2"));
    EXPECT_EQ(Pan(0).ownF, ownF);
    rules.SetCellValue(5, 0, true);
    EXPECT_EQ(Pan(0).lockMech, 1);
    // 25 is clamped to 20: 20 times the masonry's strength.
    rules.SetCellValue(6, 0, std::string("25"));
    EXPECT_EQ(Pan(0).ownF, 20 * m.f);
    EXPECT_NEAR(Real(t, 6, 0), 20.0, 1e-9);
    rules.SetCellValue(9, 0, std::string("1.5"));
    EXPECT_EQ(Pan(0).ownG, static_cast<int32_t>(1.5 * m.G));

    // The final values lock the panel too. E in N/cm2: 98066.5 N/cm2 = 10000 kgf/cm2, stored
    // in hundredths.
    rules.SetCellValue(5, 0, false);
    rules.SetCellValue(13, 0, std::string("98066.5"));
    EXPECT_EQ(Pan(0).ownE, 1000000);
    EXPECT_EQ(Pan(0).lockMech, 1);
    EXPECT_NEAR(Real(t, 13, 0), 98066.5, 0.05);
    unitSystem = 1;
    rules.SetCellValue(14, 0, std::string("0"));
    EXPECT_EQ(Pan(0).ownG, 100); // at least 1 kgf/cm2
    rules.SetCellValue(10, 0, std::string("3"));
    EXPECT_EQ(Pan(0).ductFactor, 300);

    // The final strength of an existing masonry is shown as a mean, the own value / 0.7: a
    // typed value is stored times 0.7 and shows again as typed.
    rules.SetCellValue(11, 0, std::string("7"));
    EXPECT_EQ(Pan(0).ownF, m.newMasonry ? 70000 : 49000); // 7 kgf/cm2 in kgf/m2, times 0.7
    EXPECT_NEAR(Real(t, 11, 0), 7.0, 1e-9);
}

TEST_F(PanelTables, PanelWithoutAlignmentIsFlagged) {
    RinPanGridRules rules;
    EXPECT_EQ(rules.CheckRow(0), 0);
    Pan(1).align = -1;
    EXPECT_EQ(rules.CheckRow(1), 2);
    EXPECT_EQ(rules.SetCellValue(6, 1, std::string("x")), 2);
    EXPECT_FALSE(rules.InsertRecord(1));
}

namespace {

class ProjectTables : public TablesA {
protected:
    void TearDown() override {
        projectSettings.normativeCode = 0;
        TablesA::TearDown();
    }
};

} // namespace

TEST_F(ProjectTables, GeneralTextsAreCutToTheirField) {
    TdtGen t;
    EXPECT_EQ(t.columnCount, 2);
    EXPECT_EQ(t.rowCount, 6);
    EXPECT_EQ(t.title, "Dati generali struttura");
    EXPECT_EQ(PlainCellText(t.Cell(0, 0)), "Titolo del lavoro");
    EXPECT_EQ(PlainCellText(t.Cell(0, 5)), "Direttore lavori");
    EXPECT_EQ(t.columns[0].readOnly, 1);
    GenGridRules rules;
    EXPECT_EQ(rules.SetCellValue(1, 1, std::string("Citt\xE0 di Castello")), 0);
    EXPECT_EQ(binio::GetText(modelCounts.generalTexts[1]), "Citt\xE0 di Castello");
    EXPECT_EQ(PlainCellText(t.Cell(1, 1)), "Citt\xE0 di Castello");
    // The label is no field of the project; a text past the 63 characters of a field is cut.
    rules.SetCellValue(0, 2, std::string("x"));
    EXPECT_EQ(PlainCellText(t.Cell(0, 2)), "Committente");
    rules.SetCellValue(1, 3, std::string(80, 'a'));
    EXPECT_EQ(binio::GetText(modelCounts.generalTexts[3]), std::string(63, 'a'));
    EXPECT_TRUE(CopyTextIfChanged(modelCounts.generalTexts[4], "Ing. Rossi"));
    EXPECT_FALSE(CopyTextIfChanged(modelCounts.generalTexts[4], "Ing. Rossi"));
}

TEST_F(ProjectTables, LoadColumnsFollowTheCode) {
    struct Case {
        int code;
        int columns;
        const char* header4;
        const char* hint4;
    };
    for (const Case& c :
         {Case{0, 7, "psi0", "valore raro del fattore di combinazione"},
          Case{1, 5, "crs", "coefficiente di riduzione sovraccarico per comb. sismiche"}}) {
        SCOPED_TRACE(c.code);
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        TdtLod t;
        EXPECT_EQ(t.columnCount, c.columns);
        EXPECT_EQ(t.columns.size(), static_cast<size_t>(c.columns));
        EXPECT_EQ(t.HeaderText(4), c.header4);
        EXPECT_EQ(t.HintText(4), c.hint4);
        EXPECT_EQ(t.HeaderText(3), "tipo");
        EXPECT_EQ(ReportCellText(t.columns[3], t.Cell(3, 5)), "Vne1");
        EXPECT_FALSE(IsAssigned(t.Cell(4, 0))); // the permanent loads have no coefficient
        TdtComb comb;
        EXPECT_EQ(comb.columnCount, c.code == 0 ? 11 : 10);
    }
}

TEST_F(ProjectTables, LoadTypeReplacesTheRecordByItsDefaults) {
    LodGridRules rules;
    TdtLod t;
    t.PrepareColumns();
    EXPECT_EQ(t.Cell(1, 0), CellValue{true}); // the permanent loads are always used
    // "Vne1" on row 3: the snow defaults, name and factors.
    rules.SetCellValue(3, 3, int32_t{5});
    const LoadCategoryRec& snow = LoadCategoryDefault(5);
    EXPECT_EQ(binio::GetText(loadCategories[3].name), binio::GetText(snow.name));
    EXPECT_EQ(loadCategories[3].kind, 5);
    EXPECT_EQ(loadCategories[3].psi0, snow.psi0);
    EXPECT_EQ(loadCategories[3].psi2, snow.psi2);
    struct Refused {
        int row;
        int type;
    };
    // Rows 0, 7 and 8 keep their type; types 0, 7 and 8 are not offered to the others.
    for (const Refused& r : {Refused{0, 2}, Refused{7, 1}, Refused{8, 3}, Refused{2, 7},
                             Refused{2, 0}, Refused{2, 8}}) {
        SCOPED_TRACE(r.row * 10 + r.type);
        const int16_t kind = loadCategories[static_cast<size_t>(r.row)].kind;
        rules.SetCellValue(3, r.row, int32_t{r.type});
        EXPECT_EQ(loadCategories[static_cast<size_t>(r.row)].kind, kind);
    }
    // The names of rows 0 and 1 are fixed; others are cut to 20 characters.
    const std::string permanent = binio::GetText(loadCategories[0].name);
    const std::string first = binio::GetText(loadCategories[1].name);
    rules.SetCellValue(2, 0, std::string("Altro"));
    rules.SetCellValue(2, 1, std::string("Altro"));
    rules.SetCellValue(2, 2, std::string("Carico di prova molto lungo"));
    EXPECT_EQ(binio::GetText(loadCategories[0].name), permanent);
    EXPECT_EQ(binio::GetText(loadCategories[1].name), first);
    EXPECT_EQ(binio::GetText(loadCategories[2].name), "Carico di prova molt");
}

TEST_F(ProjectTables, LoadCoefficientsAreClampedToOne) {
    LodGridRules rules;
    struct Case {
        int code;
        int column;
        const char* text;
        int16_t LoadCategoryRec::*field;
        int16_t expected;
    };
    for (const Case& c : {Case{0, 4, "0.35", &LoadCategoryRec::psi0, 35},
                          Case{0, 5, "1.5", &LoadCategoryRec::psi1, 100},
                          Case{0, 6, "-0.2", &LoadCategoryRec::psi2, 0},
                          Case{0, 6, "abc", &LoadCategoryRec::psi2, 0},
                          Case{1, 4, "0,8", &LoadCategoryRec::crs, 80}}) {
        SCOPED_TRACE(c.text);
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        rules.SetCellValue(c.column, 2, std::string(c.text));
        EXPECT_EQ(loadCategories[2].*c.field, c.expected);
    }
    TdtLod t;
    EXPECT_NEAR(std::get<double>(t.Cell(4, 2)), 0.8, 1e-12);
}

TEST_F(ProjectTables, CombinationFactors) {
    TdtComb t;
    EXPECT_EQ(t.title, "Combinazioni di carico per le verifiche");
    EXPECT_EQ(t.HeaderText(9), "Sis + -");
    EXPECT_EQ(PlainCellText(t.Cell(10, 0)), "1.0/psi0");
    EXPECT_EQ(PlainCellText(t.Cell(10, 4)), "psi2/psi2");
    CombGridRules rules;
    modelState[6] = 0;
    rules.SetCellValue(4, 1, std::string("1,35"));
    EXPECT_DOUBLE_EQ(combinations[1].gMax, 1.35);
    EXPECT_DOUBLE_EQ(std::get<double>(t.Cell(4, 1)), 1.35);
    // The first combination has no seismic action; the others keep both copies equal.
    rules.SetCellValue(9, 0, std::string("1.5"));
    EXPECT_EQ(combinations[0].eMin, 0.0);
    EXPECT_EQ(combinations[0].eMax, 0.0);
    rules.SetCellValue(9, 2, std::string("0.8"));
    EXPECT_DOUBLE_EQ(combinations[2].eMin, 0.8);
    EXPECT_DOUBLE_EQ(combinations[2].eMax, 0.8);
    rules.SetCellValue(3, 2, std::string("x"));
    EXPECT_DOUBLE_EQ(combinations[2].gMin, combinationDefaultsNtc08[2].gMin);
    rules.SetCellValue(5, 2, std::string("500"));
    EXPECT_DOUBLE_EQ(combinations[2].pMin, 99.0);
    // Name and limit states change only by a paste, cut to their fields.
    rules.SetCellValue(1, 3, std::string(40, 'n'));
    rules.SetCellValue(2, 3, std::string("SLD/SLV/SLC/SLO"));
    EXPECT_EQ(binio::GetText(combinations[3].name), std::string(30, 'n'));
    EXPECT_EQ(binio::GetText(combinations[3].limitStates), "SLD/SLV/SLC/");
}

namespace {

} // namespace

TEST_F(ProjectTables, CombinationFactorAfterAnAnalysisRerunsOnlyTheChecksThatReadIt) {
    ScriptedHost host;
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    NoCommandWindows windows;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    const auto before = checkSummary;
    FakeGridForm grid(&grxLiv);
    CombGridRules rules;
    // Twice the permanent and variable loads of the static foundation combination, which only
    // the static foundation checks read: they run again, the rest of the analysis stays.
    rules.SetCellValue(4, 1, std::string("2.6"));
    rules.SetCellValue(8, 1, std::string("3"));
    EXPECT_EQ(modelState[6], 1);
    EXPECT_GT(checkSummary[ckStaticFoundation].worstRatio, before[ckStaticFoundation].worstRatio);
    EXPECT_GT(grid.invalidations, 0);
    // An unchanged factor runs nothing.
    const int refreshes = grid.invalidations;
    rules.SetCellValue(4, 1, std::string("2.6"));
    EXPECT_EQ(grid.invalidations, refreshes);
    // The static combination also enters the overturning checks: the results go.
    rules.SetCellValue(4, 0, std::string("2.6"));
    EXPECT_EQ(modelState[6], 0);
    DeleteAnalysisObjects();
}
