// The element-type catalogue tables without windows: columns and units in both unit systems,
// the cells that do not apply, the parsers' limits, the edits through the catalogue operations
// and the insertion and deletion of types.
#include <gtest/gtest.h>

#include <cmath>

#include "grids/Udtarm.h"
#include "grids/Udtmur.h"
#include "grids/Udttypes.h"
#include "grids/Ugrids.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/PlanBuild.h"

namespace {

// Fixture for the catalogue tables. Tests switch the global unitSystem between 0 (SI labels such
// as kN/m and N/cmq) and 1 (technical labels such as kg/m and kg/cmq). The helpers read one cell
// of a table and check which type it holds. Cells that do not apply come back unassigned, and
// IsAssigned checks for that.
class CatalogTables : public NewModelTest {
protected:
    // unitSystem is global state, so it is put back to 0 before the base teardown. Otherwise a
    // test that ends in the technical system would change what the next test parses and shows.
    void TearDown() override {
        unitSystem = 0;
        NewModelTest::TearDown();
    }
    // If the cell does not hold a double, the failure names the column and row and 0.0 is
    // returned. The caller's comparison then fails too, and std::get never throws.
    static double Real(zkData& t, int column, int row) {
        CellValue v = t.Cell(column, row);
        EXPECT_TRUE(std::holds_alternative<double>(v)) << "column " << column << " row " << row;
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    }
    // Same as Real for whole-number cells. On a type mismatch it returns -1, a value no checked
    // cell holds here.
    static int32_t Int(zkData& t, int column, int row) {
        CellValue v = t.Cell(column, row);
        EXPECT_TRUE(std::holds_alternative<int32_t>(v)) << "column " << column << " row " << row;
        return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -1;
    }
    // Typed input reaches SetCellValue and CommitCellValue as the std::string alternative of
    // CellValue. Pick lists pass int32_t and check boxes pass bool.
    static CellValue Text(const char* s) { return std::string(s); }
};

// Counts the change notifications that reach a catalogue window.
struct ChangeSpy {
    // Built on the address of a window's global handle. requests() is the number of invalidations
    // the fake form has counted, so a test can tell whether an edit told that window to repaint.
    explicit ChangeSpy(GridFormHandle** global) : grid(global) {}
    FakeGridForm grid;
    int requests() const { return grid.invalidations; }
};

} // namespace

// Each case sets the unit system before reading. Header and hint are read from the same table
// object each time, so the unit words in a hint follow the current system without rebuilding the
// table. The column counts below do not change with the system.
TEST_F(CatalogTables, HeadersHintsAndUnitLabelsInBothUnitSystems) {
    struct Case {
        int system;
        zkData* table;
        int column;
        const char* header;
        const char* hint;
    };
    TdtApr apr;
    TdtCor cor;
    TdtFnd fnd;
    TdtImp imp;
    for (const Case& c : {
             Case{0, &apr, 2, "b", "Larghezza dell'apertura in cm"},
             Case{1, &apr, 7, "materiale", "Materiale dell'architrave"},
             Case{0, &cor, 5, "Str", "Sforzo trasversale resistente limite in kN/m"},
             Case{1, &cor, 5, "Str", "Sforzo trasversale resistente limite in kg/m"},
             Case{0, &fnd, 11, "qlim1",
                  "Carico limite sul terreno per verifiche non sismiche in N/cmq"},
             Case{1, &fnd, 12, "qlim2",
                  "Carico limite sul terreno per verifiche sismiche in kg/cmq"},
             Case{0, &fnd, 15, "kw", "Costante di sottofondo del terreno in N/cmc"},
             Case{1, &fnd, 15, "kw", "Costante di sottofondo del terreno in kg/cmc"},
             Case{0, &imp, 8, "pp", "Peso proprio in kN/mq"},
             Case{1, &imp, 8, "pp", "Peso proprio in kg/mq"},
             Case{0, &imp, 3, "frt",
                  "Fattore di ripartizione trasversale: 0=scarico monodirezionale puro, 1=scarico "
                  "bidirezionale puro"},
         }) {
        SCOPED_TRACE(c.hint);
        // Consecutive cases can read the same column in both systems, for example cor column 5 in
        // kN/m and then in kg/m.
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(c.table->HeaderText(c.column), c.header);
        EXPECT_EQ(c.table->HintText(c.column), c.hint);
    }
    EXPECT_EQ(apr.columnCount, 11);
    EXPECT_EQ(cor.columnCount, 8);
    EXPECT_EQ(fnd.columnCount, 16);
    EXPECT_EQ(imp.columnCount, 9);
    EXPECT_EQ(apr.title, "Tipi di aperture");
    // The floor-deck kind column is a pick list of three fixed items.
    EXPECT_EQ(imp.columns[2].list->items,
              (std::vector<std::string>{"tr. c.a.", "tr. legno", "tr. acciaio"}));
    EXPECT_EQ(imp.columns[2].list->descriptionBase, 30395);
}

// Column limits are computed by PrepareColumns, so it is called again after every change of unit
// system. In the technical system the force limit is 99999 kg/m, which in SI is 99999 × 9.80665 /
// 1000 = 980.655 kN/m, shown with 2 decimals instead of 0.
TEST_F(CatalogTables, LimitsAndDecimalsFollowTheUnitSystem) {
    TdtCor cor;
    TdtFnd fnd;
    TdtImp imp;
    // SI: 99 kgf/cm2 = 99 * 10000 / 1019.716 N/cm2 = 970.86; technical: 99 kg/cmq.
    // Subgrade 200 kgf/cm3 = 200e6 / 101971.6 = 1961.3 N/cm3.
    struct Case {
        int system;
        double force, stress, subgrade;
        int forceDecimals;
    };
    for (const Case& c : {Case{0, 980.655, 970.859, 1961.33, 2}, Case{1, 99999, 99, 200, 0}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        // Without these calls the columns would keep the limits of the previous case's system.
        cor.PrepareColumns();
        fnd.PrepareColumns();
        imp.PrepareColumns();
        EXPECT_DOUBLE_EQ(cor.columns[3].maxValue, 999.9); // in both systems
        EXPECT_NEAR(cor.columns[5].maxValue, c.force, 0.001);
        EXPECT_EQ(cor.columns[5].decimals, c.forceDecimals);
        // The foundation height and raise bounds are plain lengths, so they are the same in both
        // systems.
        EXPECT_EQ(fnd.columns[4].maxValue, 9900);
        EXPECT_EQ(fnd.columns[10].minValue, -9900);
        EXPECT_NEAR(fnd.columns[11].maxValue, c.stress, 0.001);
        EXPECT_NEAR(fnd.columns[15].maxValue, c.subgrade, 0.01);
        EXPECT_EQ(imp.columns[8].decimals, AreaLoadDecimals());
    }
}

// With no floor-deck types, each cell of the placeholder row is unassigned. The first value typed
// into it creates the first record instead of being dropped.
TEST_F(CatalogTables, EmptyCatalogueHasNoCellsAndItsFirstEditStartsIt) {
    modelCounts.impCount = 0; // as a project saved without floor-deck types reads
    TdtImp imp;
    imp.rowCount = 1; // the grid's placeholder row
    for (int c = 0; c < imp.columnCount; ++c)
        EXPECT_FALSE(IsAssigned(imp.Cell(c, 0))) << c;
    ImpGridRules rules;
    // A return of 0 goes with the record being created and named as typed.
    EXPECT_EQ(rules.SetCellValue(1, 0, Text("Solaio laterocemento")), 0);
    ASSERT_EQ(impTable.count(), 1);
    EXPECT_EQ(binio::GetText(impTable[0].name), "Solaio laterocemento");
}

// The ring-beam cells are read live from corTable, so changing corKind on the record changes what
// the same table object shows. Kind 0 hides columns 3 to 7, and kind 1 shows all of them.
TEST_F(CatalogTables, RingBeamOfKindNoneShowsOnlyNameAndKind) {
    CorRec& r = corTable[0];
    r.corKind = 0;
    TdtCor cor;
    EXPECT_TRUE(IsAssigned(cor.Cell(1, 0)));
    EXPECT_EQ(Int(cor, 2, 0), 0);
    for (int c = 3; c < 8; ++c)
        EXPECT_FALSE(IsAssigned(cor.Cell(c, 0))) << c;
    r.corKind = 1;
    for (int c = 3; c < 8; ++c)
        EXPECT_TRUE(IsAssigned(cor.Cell(c, 0))) << c;
}

// The limit force (column 5), the anchorage (6) and the constraint (7) are kept consistent. A
// force of 0 clears the other two. Anchorage 2 while the force is 0 raises the force to 1 and sets
// the constraint to 1. A later force of 750 keeps anchorage 2. Constraint 0 clears all three.
TEST_F(CatalogTables, RingBeamForceAnchorageAndConstraintGoTogether) {
    CorRec& r = corTable[0];
    r.corKind = 1;
    r.limitTransverseForce = 500;
    r.anchorage = 2;
    r.constraint = 3;
    CorGridRules rules;
    // In the technical system the force is stored as typed, so "750" becomes 750.
    unitSystem = 1; // kg/m, stored as typed
    rules.SetCellValue(5, 0, Text("0"));
    EXPECT_EQ(r.limitTransverseForce, 0);
    EXPECT_EQ(r.anchorage, 0);
    EXPECT_EQ(r.constraint, 0);
    rules.SetCellValue(6, 0, int32_t{2});
    EXPECT_EQ(r.anchorage, 2);
    EXPECT_EQ(r.limitTransverseForce, 1);
    EXPECT_EQ(r.constraint, 1);
    rules.SetCellValue(5, 0, Text("750"));
    EXPECT_EQ(r.limitTransverseForce, 750);
    EXPECT_EQ(r.anchorage, 2);
    rules.SetCellValue(7, 0, int32_t{0});
    EXPECT_EQ(r.limitTransverseForce, 0);
    EXPECT_EQ(r.anchorage, 0);
    EXPECT_EQ(r.constraint, 0);
    // Picks past the end of a list change nothing.
    rules.SetCellValue(2, 0, int32_t{6});
    rules.SetCellValue(6, 0, int32_t{4});
    EXPECT_EQ(r.corKind, 1);
    EXPECT_EQ(r.anchorage, 0);
}

// The comma in "120,5" is taken as the decimal separator, and 120.5 cm is stored as 1205. The
// minimum lintel span comes from the width and both jambs.
TEST_F(CatalogTables, OpeningWidthRaisesTheLintelSpan) {
    AprRec& a = aprTable[0];
    a.quadro = 50;
    a.sguincio = 100;
    a.lintelSpan = 0;
    AprGridRules rules;
    statusText.clear();
    rules.SetCellValue(2, 0, Text("120,5"));
    EXPECT_EQ(a.width, 1205);
    // At least width + 2 (quadro + sguincio) + 100 mm, and the span raised is told.
    EXPECT_EQ(a.lintelSpan, 1205 + 2 * 150 + 100);
    // 1205 + 2 × (50 + 100) + 100 = 1605 is reported in centimetres as 160.5. The message appears
    // only because the span had to be raised.
    EXPECT_EQ(statusText, " Attenzione: la: luce ricavata dal vano, 160.5 cm.");
    statusText.clear();
    // A typed span of 300 cm (3000) is above the minimum, so it is kept and no message is shown.
    rules.SetCellValue(9, 0, Text("300"));
    EXPECT_EQ(a.lintelSpan, 3000);
    EXPECT_EQ(statusText, "");
    // Unparsable text in column 3 leaves the record as it was. The table read next shows 120.5 and
    // 300 unchanged.
    rules.SetCellValue(3, 0, Text("abc")); // no number: nothing changes
    TdtApr apr;
    EXPECT_DOUBLE_EQ(Real(apr, 2, 0), 120.5);
    EXPECT_DOUBLE_EQ(Real(apr, 9, 0), 300.0);
    // Narrowed again, the opening leaves the longer span as it is, and nothing is told.
    rules.SetCellValue(2, 0, Text("100"));
    EXPECT_EQ(a.lintelSpan, 3000);
    EXPECT_EQ(statusText, "");
}

// A typed width that no longer lets an opening fit its wall asks first: No keeps the type and
// the opening, Yes keeps the width and removes the opening.
TEST_F(CatalogTables, WideningAnOpeningAsksBeforeRemovingOpenings) {
    // Two plan nodes 3000 apart and a wall between them. AddPlanPan returns a 0-based index, and k
    // is 1-based, so the panel is read back as panTables[1][k - 1].
    const int16_t a = AddPlanNod(0, 0), b = AddPlanNod(3000, 0);
    const int k = AddPlanPan(1, a, b, pkWall, 400) + 1; // core from -1500 to 1500
    DerivePlan();
    FlatLintelAprType(1000, 1200);
    AprEntry e{};
    e.aprType = 0;
    e.sill = 900;
    ASSERT_TRUE(AddAprToPan(-1, k, &e, 1)) << statusText;
    ChangeSpy spy(&grxApr);
    // ScriptedHost records every question and answers with host.answer, where false stands for No.
    // In the technical system "400" is 400 cm, stored 4000, which is wider than the wall.
    ScriptedHost host;
    host.answer = false;
    AprGridRules rules;
    unitSystem = 1;
    rules.SetCellValue(2, 0, Text("400"));
    ASSERT_EQ(host.questions.size(), 1u);
    // With No, the width stays 1000 and the opening stays in the wall, but the window is still
    // notified.
    EXPECT_EQ(aprTable[0].width, 1000);
    EXPECT_EQ(panTables[1][k - 1].openingCount, 1);
    EXPECT_GT(spy.requests(), 0); // reported all the same
    // With Yes, the same input is stored and the opening that no longer fits is removed from the
    // panel.
    host.answer = true;
    rules.SetCellValue(2, 0, Text("400"));
    EXPECT_EQ(aprTable[0].width, 4000);
    EXPECT_EQ(panTables[1][k - 1].openingCount, 0);
}

// Technical system. Lengths are stored ×10 and clamped: 20000 stops at 99000. Loads in kg/cmq are
// stored ×10000: 3 becomes 30000, and 500 stops at 990000. The subgrade modulus 300 stops at 200 ×
// 1e6.
TEST_F(CatalogTables, FoundationParsersClampAndSelectTheMasonry) {
    FndRec& f = fndTable[0];
    FndGridRules rules;
    struct Case {
        int column;
        const char* text;
        int32_t FndRec::*field;
        int32_t stored;
    };
    unitSystem = 1;
    for (const Case& c :
         {Case{4, "60", &FndRec::height, 600}, Case{4, "20000", &FndRec::height, 99000},
          Case{10, "-20000", &FndRec::raise, -99000},
          Case{11, "3", &FndRec::limitLoadStatic, 30000},
          Case{12, "500", &FndRec::limitLoadSeismic, 990000},
          Case{15, "300", &FndRec::subgradeModulus, 200000000}}) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(c.column, 0, Text(c.text));
        EXPECT_EQ(f.*c.field, c.stored);
    }
    // Safety factors are stored in hundredths and clamped at both ends. 0.2 would be 20 and is
    // raised to 100. 12 would be 1200 and is lowered to 1000.
    rules.SetCellValue(13, 0, Text("0.2"));
    EXPECT_EQ(f.safetyFactorStatic, 100);
    rules.SetCellValue(14, 0, Text("12"));
    EXPECT_EQ(f.safetyFactorSeismic, 1000);
    // Text that is not a number leaves the previous 30000 in place.
    rules.SetCellValue(11, 0, Text("xyz"));
    EXPECT_EQ(f.limitLoadStatic, 30000);

    ASSERT_GT(murTable.count(), 2);
    // Picking item 2 in the flange list stores 2 and moves currentMur to 3.
    rules.SetCellValue(3, 0, int32_t{2});
    EXPECT_EQ(f.flangeMur, 2);
    EXPECT_EQ(currentMur, 3);
    const int16_t web = f.webMur;
    // An item equal to the count is one past the last masonry, so the web masonry keeps its value.
    rules.SetCellValue(2, 0, int32_t{murTable.count()}); // no such masonry
    EXPECT_EQ(f.webMur, web);
    TdtFnd fnd;
    // Both masonry lists are rebuilt from murTable names when the columns are prepared, one item
    // per masonry in table order.
    fnd.PrepareColumns();
    ASSERT_EQ(fnd.columns[2].list->items.size(), static_cast<size_t>(murTable.count()));
    EXPECT_EQ(fnd.columns[3].list->items[2], binio::GetText(murTable[2].name));
}

// The distribution factor is stored in hundredths and capped: 0.5 becomes 50, and 7 stops at 100.
// An edit that stores the same value again sends no notification. A real change, such as joist
// spacing 50 becoming 500, does.
TEST_F(CatalogTables, FloorDeckEditsNotifyTheirWindow) {
    ChangeSpy spy(&grxImp);
    ImpRec& r = impTable[0];
    ImpGridRules rules;
    unitSystem = 0;
    rules.SetCellValue(3, 0, Text("0.5"));
    EXPECT_EQ(r.distributionFactor, 50);
    rules.SetCellValue(3, 0, Text("7"));
    EXPECT_EQ(r.distributionFactor, 100);
    rules.SetCellValue(8, 0, Text("3.5"));
    // 3.5 kN/mq = 3.5 * 101.9716 kgf/m2.
    EXPECT_EQ(r.selfWeight, static_cast<int32_t>(std::lround(3.5 * 101.9716)));
    // Taken after the last real change, so the retyped "1" (stored 100, as before) can be checked
    // to add nothing.
    const int before = spy.requests();
    rules.SetCellValue(3, 0, Text("1")); // the stored value again
    EXPECT_EQ(spy.requests(), before);
    rules.SetCellValue(4, 0, Text("50"));
    EXPECT_EQ(r.joistSpacing, 500);
    EXPECT_GT(spy.requests(), before);
}

// "Porta 90" is placed at row 2 and then deleted there. InsertRecord(1) brings back the deleted
// record, name and width included, at the first position.
TEST_F(CatalogTables, DeletedTypeIsTheNextInserted) {
    AprRec extra = aprTable[0];
    binio::SetText(extra.name, "Porta 90");
    extra.width = 900;
    ASSERT_TRUE(InsertApr(2, extra));
    AprGridRules rules;
    const int count = aprTable.count();
    ASSERT_TRUE(rules.DeleteRecord(2));
    EXPECT_EQ(aprTable.count(), count - 1);
    ASSERT_TRUE(rules.InsertRecord(1));
    EXPECT_EQ(binio::GetText(aprTable[0].name), "Porta 90");
    EXPECT_EQ(aprTable[0].width, 900);
    // Selecting row 1 reads back as currentApr 2 and CurrentRow 2.
    rules.RowSelected(1);
    EXPECT_EQ(currentApr, 2);
    EXPECT_EQ(rules.CurrentRow(), 2);
}

// Floor-deck types are deleted until one is left. Deleting the last one through the rules is
// refused: the catalogue keeps one record and the status line gives the reason.
TEST_F(CatalogTables, RefusedDeletionLeavesTheCatalogueAndSaysWhy) {
    while (impTable.count() > 1) {
        ImpRec out;
        ASSERT_TRUE(DeleteImp(2, &out));
    }
    ImpGridRules rules;
    EXPECT_FALSE(rules.DeleteRecord(1));
    EXPECT_EQ(impTable.count(), 1);
    EXPECT_EQ(statusText, "Operazione annullata [Impalcato unico]");
}

namespace {

// Masonry fixture. It also resets the global normativeCode, since its tests switch between code 0
// (28 columns) and code 1 (26 columns).
class MasonryTable : public CatalogTables {
protected:
    void TearDown() override {
        projectSettings.normativeCode = 0;
        CatalogTables::TearDown();
    }
    // An existing masonry of irregular stone, unlocked.
    static MurRec& Existing() {
        // The first masonry is reset to kind 13, marked existing and unlocked, with quality index
        // 50. Its mechanical values then come from the existing-masonry defaults, which later
        // tests compare against.
        MurRec& m = murTable[0];
        DefaultMur(m, 13);
        m.newMasonry = 0;
        m.lockMechanical = 0;
        m.qualityIndex = 50;
        MurDefaultsExistingNtc08(m);
        return m;
    }
};

} // namespace

// The column layout is fixed when a table object is built, which is why the code is set before
// each one is made. Hints then follow unitSystem on the same object.
TEST_F(MasonryTable, LayoutFollowsTheCodeAndUnitsTheSystem) {
    projectSettings.normativeCode = 1;
    TdtMur dm;
    EXPECT_EQ(dm.columnCount, 26);
    EXPECT_EQ(dm.HeaderText(24), "df");
    EXPECT_EQ(dm.HeaderText(25), "du");
    projectSettings.normativeCode = 0;
    TdtMur ntc;
    EXPECT_EQ(ntc.columnCount, 28);
    EXPECT_EQ(ntc.HeaderText(27), "duf");
    struct Case {
        int system;
        int column;
        const char* hint;
    };
    for (const Case& c :
         {Case{0, 11, "Peso muratura per unit\xE0 di volume in kN/mc"},
          Case{1, 11, "Peso muratura per unit\xE0 di volume in kg/mc"},
          Case{0, 18, "Modulo elastico normale E in N/cmq"},
          Case{1, 12, "Resistenza a compressione blocchi in dir. verticale in kg/cmq"},
          Case{1, 14,
               "Contrassegnare per bloccare i valori meccanici (disabilita correlazioni "
               "automatiche)"}}) {
        SCOPED_TRACE(c.hint);
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(ntc.HintText(c.column), c.hint);
    }
    unitSystem = 1;
    // Technical system: the strength column runs from 0.1 to 9999 kg/cmq and shows one more
    // decimal than StressDecimals().
    ntc.PrepareColumns();
    // 0.1 .. 9999 kgf/cm2 in kg/cmq.
    EXPECT_EQ(ntc.columns[16].maxValue, 9999);
    EXPECT_DOUBLE_EQ(ntc.columns[16].minValue, 0.1);
    EXPECT_EQ(ntc.columns[16].decimals, StressDecimals() + 1);
    EXPECT_EQ(ntc.columns[11].maxValue, 9999);
    // The reinforcement pick list has one item per entry of armTable.
    EXPECT_EQ(ntc.columns[5].list->items.size(), static_cast<size_t>(armTable.count()));
    unitSystem = 0;
    ntc.PrepareColumns();
    // 9999 kgf/cm2 = 9999 * 10000 / 1019.716 N/cm2 = 98056.7.
    EXPECT_NEAR(ntc.columns[16].maxValue, 98056.7, 0.05);
    EXPECT_EQ(ntc.columns[4].list->items, (std::vector<std::string>{"esist.", "nuova"}));
}

// Column 15 (the quality index) is hidden when the values are locked or the masonry is new. Kind
// 17 hides columns 5 to 10, 12, 13 and 15, and every other column stays assigned.
TEST_F(MasonryTable, CellsThatDoNotApply) {
    MurRec& m = Existing();
    TdtMur t;
    EXPECT_EQ(Int(t, 15, 0), 50);
    m.lockMechanical = 1;
    EXPECT_FALSE(IsAssigned(t.Cell(15, 0))); // locked: no quality index
    m.lockMechanical = 0;
    m.newMasonry = 1;
    EXPECT_FALSE(IsAssigned(t.Cell(15, 0))); // new masonry: none either
    m.elementKind = 17;
    for (int c = 0; c < t.columnCount; ++c) {
        SCOPED_TRACE(c);
        const bool absent = (c >= 5 && c <= 10) || c == 12 || c == 13 || c == 15;
        EXPECT_EQ(IsAssigned(t.Cell(c, 0)), !absent);
    }
}

// f and fv are stored with the 0.7 factor applied and shown divided by it, 10000 kgf/m2 to each
// kg/cmq. Typing 12 gives 12 × 10000 × 0.7 = 84000.
TEST_F(MasonryTable, ExistingStrengthShowsAndTakesTheTypedValue) {
    unitSystem = 1; // kg/cmq: 10000 kgf/m2 each
    MurRec& m = Existing();
    m.f = 70000;
    m.fv = 1000;
    TdtMur t;
    // Stored values carry 0.7: 70000 / 0.7 = 100000 kgf/m2 = 10 kg/cmq.
    EXPECT_NEAR(Real(t, 16, 0), 10.0, 1e-9);
    EXPECT_NEAR(Real(t, 17, 0), 0.1428, 1e-9); // truncate(1000 / 0.7) = 1428
    MurGridRules rules;
    // Unlocked, the correlation owns f: the cell takes no typing.
    EXPECT_TRUE(rules.CellLocked(16, 0));
    m.lockMechanical = 1;
    EXPECT_FALSE(rules.CellLocked(16, 0));
    m.lockMechanical = 0;
    // Committed through the table while unlocked, the value is refused as NotApplicable and f
    // keeps 70000. After locking, SetCellValue takes it.
    EXPECT_EQ(CommitCellValue(t, rules, 16, 0, Text("12")).status, CellCommit::NotApplicable);
    EXPECT_EQ(m.f, 70000);
    m.lockMechanical = 1;
    EXPECT_EQ(rules.SetCellValue(16, 0, Text("12")), 0);
    EXPECT_EQ(m.f, 84000);
    EXPECT_NEAR(Real(t, 16, 0), 12.0, 1e-3);
    // E carries no 0.7 factor: 15000 is stored as 1500000 and shown back as 15000.
    EXPECT_EQ(rules.SetCellValue(18, 0, Text("15000")), 0);
    EXPECT_EQ(m.E, 1500000); // hundredths of kgf/cm2
    EXPECT_NEAR(Real(t, 18, 0), 15000.0, 1e-9);
}

// The expected values are copied before they are overwritten with 1. Ticking the lock again while
// locked keeps f at 1. Unticking sets lockMechanical to 0 and restores f, fv, E and G from the
// correlation.
TEST_F(MasonryTable, LockKeepsValuesAndUnlockRecomputesThem) {
    MurRec& m = Existing();
    MurRec expected = m;
    m.lockMechanical = 1;
    m.f = m.fv = m.E = m.G = 1;
    MurGridRules rules;
    EXPECT_EQ(rules.SetCellValue(14, 0, true), 0);
    EXPECT_EQ(m.f, 1);
    rules.SetCellValue(14, 0, false);
    EXPECT_EQ(m.lockMechanical, 0);
    EXPECT_EQ(m.f, expected.f);
    EXPECT_EQ(m.fv, expected.fv);
    EXPECT_EQ(m.E, expected.E);
    EXPECT_EQ(m.G, expected.G);
}

// The quality index takes whole numbers only, so 45.67891 is NotANumber and 50 stays. The value 45
// is applied, and f then equals the existing-masonry defaults computed for 45 on a copy.
TEST_F(MasonryTable, CorrelationsFollowKindMortarAndQuality) {
    MurRec& m = Existing();
    MurGridRules rules;
    // The quality index is a whole number: 45.7 is refused, 45 taken, and the values move with it.
    const int32_t f50 = m.f;
    TdtMur t;
    EXPECT_EQ(CommitCellValue(t, rules, 15, 0, Text("45.67891")).status, CellCommit::NotANumber);
    EXPECT_EQ(m.qualityIndex, 50);
    EXPECT_EQ(CommitCellValue(t, rules, 15, 0, Text("45")).status, CellCommit::Applied);
    EXPECT_EQ(m.qualityIndex, 45);
    MurRec expected = m;
    expected.qualityIndex = 45;
    MurDefaultsExistingNtc08(expected);
    EXPECT_EQ(m.f, expected.f);
    EXPECT_NE(m.f, f50);
    // A new kind unlocks and takes every default of the kind.
    m.lockMechanical = 1;
    // Choosing kind 2 clears the lock and applies the kind's defaults, the name included.
    rules.SetCellValue(3, 0, int32_t{2});
    EXPECT_EQ(m.elementKind, 2);
    EXPECT_EQ(m.lockMechanical, 0);
    expected = m;
    ApplyMurKindDefaults(expected);
    EXPECT_EQ(m.f, expected.f);
    EXPECT_EQ(binio::GetText(m.name), binio::GetText(expected.name));
    // Picking an item past the list, or the same item, changes nothing.
    modelState[0] = 1;
    EXPECT_EQ(rules.SetCellValue(6, 0, int32_t{6}), 0);
    EXPECT_EQ(rules.SetCellValue(3, 0, int32_t{2}), 0);
    EXPECT_EQ(modelState[0], 1);
}

// Each value outside its column's bounds is stored as the nearest bound. "9" in column 20 stops at
// 400, the stored form of 4, and the retype below uses that 4. "0" in column 22 is raised to 100.
TEST_F(MasonryTable, ParsersClampToTheirBounds) {
    MurRec& m = Existing();
    MurGridRules rules;
    struct Case {
        int column;
        const char* text;
        int32_t stored;
        int32_t (*read)(const MurRec&);
    };
    for (const Case& c : {
             Case{20, "9", 400, [](const MurRec& r) { return int32_t{r.gammaStatic}; }},
             Case{22, "0", 100, [](const MurRec& r) { return int32_t{r.gammaPushover}; }},
             Case{23, "1.35", 135, [](const MurRec& r) { return int32_t{r.confidence}; }},
             Case{25, "1", 4, [](const MurRec& r) { return r.driftDamage; }},
             Case{26, "0.1", 3, [](const MurRec& r) { return r.driftShear; }},
             Case{27, "2", 13, [](const MurRec& r) { return r.driftFlexure; }},
         }) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(c.column, 0, Text(c.text));
        EXPECT_EQ(c.read(m), c.stored);
    }
    // Typing the stored value again changes nothing, and says nothing: no bare "Attenzione".
    TdtMur table;
    const int32_t before = m.gammaStatic;
    // "4" is already stored as 400: the commit reports nothing bad and leaves the status line
    // empty.
    EXPECT_EQ(CommitCellValue(table, rules, 20, 0, Text("4")).bad, 0);
    EXPECT_EQ(m.gammaStatic, before);
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(CommitCellValue(table, rules, 20, 0, Text("abc")).status, CellCommit::NotANumber);
    EXPECT_EQ(m.gammaStatic, before);

    // With code 1, the same column numbers write the older fields: "7" in column 24 is stored as
    // 300 in ductCrackOld, and "2.5" in column 20 as 250 in gammaStaticOld.
    projectSettings.normativeCode = 1;
    MurGridRules older;
    older.SetCellValue(24, 0, Text("7"));
    EXPECT_EQ(m.ductCrackOld, 300);
    older.SetCellValue(20, 0, Text("2.5"));
    EXPECT_EQ(m.gammaStaticOld, 250);
}

// A strengthened panel with values of its own keeps their ratio to its masonry's.
TEST_F(MasonryTable, PanelsWithTheirOwnValuesFollowTheMasonry) {
    // The masonry shows f as 10 kg/cmq and E as 1000000. The panel with its own locked values
    // holds twice that f (140000) and three times that E (3000000).
    unitSystem = 1;
    MurRec& m = Existing();
    m.lockMechanical = 1;
    m.f = 70000; // shows 10 kg/cmq
    m.E = 1000000;
    PanRec& p = AddPan(1, pkWall, 0);
    p.ripType = 1;
    p.lockMech = 1;
    p.ownF = 140000;
    p.ownE = 3000000;
    MurGridRules rules;
    // 20 × 10000 × 0.7 = 140000, double the old f, so the panel's own f doubles from 140000 to
    // 280000. E typed 5000 is stored 500000, half the old value, so ownE halves to 1500000.
    rules.SetCellValue(16, 0, Text("20")); // f doubles
    EXPECT_EQ(m.f, 140000);
    EXPECT_EQ(panTables[1][panTables[1].count() - 1].ownF, 280000);
    rules.SetCellValue(18, 0, Text("5000")); // E halves
    EXPECT_EQ(panTables[1][panTables[1].count() - 1].ownE, 1500000);
}

// The lock state left by each default set depends on the set and on newMasonry. Each case starts
// from the opposite lock state, so the check only passes if the set really decides it.
TEST_F(MasonryTable, DefaultSetsLockByState) {
    struct Case {
        MurDefaultSet set;
        uint8_t newMasonry;
        uint8_t locked;
    };
    for (const Case& c :
         {Case{mdExistingNtc08, 1, 1}, Case{mdExistingNtc08, 0, 0}, Case{mdExistingOpcm, 0, 1},
          Case{mdNewNtc08, 0, 1}, Case{mdNewNtc08, 1, 0}, Case{mdNewDm87, 1, 1}}) {
        SCOPED_TRACE(static_cast<int>(c.set) * 10 + c.newMasonry);
        MurRec& m = Existing();
        m.newMasonry = c.newMasonry;
        m.lockMechanical = 1 - c.locked;
        // currentMur 1 points ApplyMurDefaultSet at the first masonry, the one Existing() returns.
        currentMur = 1;
        ApplyMurDefaultSet(c.set);
        EXPECT_EQ(m.lockMechanical, c.locked);
    }
    // The OPCM existing-masonry set replaces a placeholder f of 1 with the value
    // MurDefaultsExistingOpcm computes on a copy.
    MurRec& m = Existing();
    m.f = 1;
    ApplyMurDefaultSet(mdExistingOpcm);
    MurRec expected = m;
    MurDefaultsExistingOpcm(expected);
    EXPECT_EQ(m.f, expected.f);
    EXPECT_NE(m.f, 1);
}

// The foundation's web masonry value 1 refers to the masonry at row 2. Deleting that row is
// refused, the count stays the same and the status shows the loaded message.
TEST_F(MasonryTable, DeletingAUsedMasonryIsRefused) {
    MurGridRules rules;
    const int count = murTable.count();
    fndTable[0].webMur = 1;
    EXPECT_FALSE(rules.DeleteRecord(2));
    EXPECT_EQ(murTable.count(), count);
    EXPECT_EQ(statusText, LoadStr(40601));
}

// Hints of the strengthening, beam and reinforcement tables in both systems. Limits are checked
// after PrepareColumns in each system: the pretension limit is 20000 kg/cmq, half the strength
// limit. Spacing stops at 900 cm in both systems.
TEST_F(CatalogTables, StrengtheningAndBeamColumnsInBothUnitSystems) {
    TdtRip rip;
    TdtTrv trv;
    TdtArm arm;
    struct Case {
        int system;
        zkData* table;
        int column;
        const char* hint;
    };
    for (const Case& c : {
             Case{0, &rip, 10,
                  "Resistenza caratteristica acciaio o resistenza di calcolo Frp in N/cmq"},
             Case{1, &rip, 11, "Pretensione nastri Cam in kg/cmq"},
             Case{1, &rip, 5,
                  "Passo della rete o dei rinforzi Frp/Cam in direzione orizzontale in cm"},
             Case{0, &trv, 4, "Larghezza totale in cm"},
             Case{0, &arm, 2, "Tipo di acciaio"},
         }) {
        SCOPED_TRACE(c.hint);
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(c.table->HintText(c.column), c.hint);
    }
    // 40000 kgf/cm2 = 40000 * 10000 / 1019.716 N/cm2 = 392266.1; 9 m = 900 cm in both.
    struct Limits {
        int system;
        double strength, pretension;
    };
    for (const Limits& l : {Limits{0, 392266.1, 196133.0}, Limits{1, 40000, 20000}}) {
        SCOPED_TRACE(l.system);
        unitSystem = static_cast<int16_t>(l.system);
        rip.PrepareColumns();
        EXPECT_NEAR(rip.columns[10].maxValue, l.strength, 0.1);
        EXPECT_NEAR(rip.columns[11].maxValue, l.pretension, 0.1);
        EXPECT_EQ(rip.columns[5].maxValue, 900);
    }
    // Column 1 is read-only.
    EXPECT_EQ(rip.columns[1].readOnly, 1); // the kind follows the material chosen
}

// The first reinforcement type shows only its name, in column 1. Row 1 can be neither replaced by
// an insertion nor deleted, while inserting at row 2 adds a record. Other types show a bar group
// as one string joining its three numbers.
TEST_F(CatalogTables, FirstReinforcementTypeIsOnlyANameAndStaysFirst) {
    ArmRec second = armTable[0];
    second.endBars = {4, 12, 20};
    ASSERT_TRUE(InsertArm(2, second));
    TdtArm arm;
    EXPECT_EQ(arm.columnCount, 8);
    for (int c = 2; c < 8; ++c)
        EXPECT_FALSE(IsAssigned(arm.Cell(c, 0))) << c;
    EXPECT_TRUE(IsAssigned(arm.Cell(1, 0)));
    EXPECT_EQ(std::get<std::string>(arm.Cell(3, 1)), "4\xF8"
                                                     "12/20");
    ArmGridRules rules;
    const int count = armTable.count();
    EXPECT_FALSE(rules.InsertRecord(1));
    EXPECT_FALSE(rules.DeleteRecord(1));
    EXPECT_EQ(armTable.count(), count);
    EXPECT_TRUE(rules.InsertRecord(2));
    EXPECT_EQ(armTable.count(), count + 1);
    // Pasted into the first type, a bar group changes nothing.
    rules.SetCellValue(3, 0, Text("4 12 20"));
    EXPECT_EQ(armTable[0].endBars, armDefault.endBars);
}

// A bar group is parsed as three numbers, either separated by spaces or written in the marked
// forms. If the group is out of range or has fewer than three numbers, it is refused and {5, 14,
// 25} is kept. The group 512 32 700 lies within every bound.
TEST_F(CatalogTables, BarGroupsReadTheirThreeNumbersWhole) {
    ArmRec second = armTable[0];
    second.verticalBars = {2, 10, 30};
    ASSERT_TRUE(InsertArm(2, second));
    ArmGridRules rules;
    struct Case {
        const char* text;
        BarGroup stored;
    };
    // A group out of its ranges, or short of a number, is refused and the group kept.
    for (const Case& c : {Case{"4 12 20", {4, 12, 20}},
                          Case{"5\xF8"
                               "14/25",
                               {5, 14, 25}},
                          Case{"0\xF8"
                               "40/5",
                               {5, 14, 25}},
                          Case{"600 1 900", {5, 14, 25}},
                          Case{"3", {5, 14, 25}},
                          Case{"512 32 700", {512, 32, 700}},
                          Case{"1\xD8"
                               "5/10",
                               {1, 5, 10}}}) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(4, 1, Text(c.text));
        EXPECT_EQ(armTable[1].verticalBars, c.stored);
    }
    // The percentages are stored in hundredths and capped: 0.35 becomes 35, and 4 stops at 100.
    rules.SetCellValue(6, 1, Text("0.35"));
    EXPECT_EQ(armTable[1].minVerticalPct, 35);
    rules.SetCellValue(7, 1, Text("4"));
    EXPECT_EQ(armTable[1].minHorizontalPct, 100);
}

// The list holds one item per masonry first, then 7 fixed materials. RipMaterialAt and
// RipMaterialPosition convert a list position to its kind and material and back, for every
// position from 0 to m + 6. Position m + 7 is past the list and is refused.
TEST_F(CatalogTables, StrengtheningMaterialsListEncodesKindAndMaterial) {
    TdtRip rip;
    rip.PrepareColumns();
    const int m = murTable.count();
    const auto& items = rip.columns[3].list->items;
    ASSERT_EQ(items.size(), static_cast<size_t>(m + 7));
    EXPECT_EQ(items[0], "[AffM] " + binio::GetText(murTable[0].name));
    EXPECT_EQ(items[static_cast<size_t>(m + 1)], "[IntA] Cls e rete in acciaio");
    EXPECT_EQ(items[static_cast<size_t>(m + 3)], "[Frp] Fibre di carbonio");
    EXPECT_EQ(items[static_cast<size_t>(m + 6)], "[Cam] Lamine inox pretese");
    for (int d = 0; d < m + 7; ++d) {
        short kind = -1;
        int material = -1;
        ASSERT_TRUE(RipMaterialAt(d, m, kind, material)) << d;
        EXPECT_EQ(RipMaterialPosition(kind, material, m), d);
    }
    short kind;
    int material;
    EXPECT_FALSE(RipMaterialAt(m + 7, m, kind, material));
}

// Item m + 3 is kind 3, material 1. The whole record is replaced by DefaultRip for that pair, name
// and strength included, and the panels window is told. Afterwards only columns 0 to 3, 5, 6, 9
// and 10 apply.
TEST_F(CatalogTables, ChoosingCarbonFibreReplacesTheStrengtheningType) {
    ChangeSpy panels(&grxPan);
    RipGridRules rules;
    ASSERT_GE(ripTable.count(), 2);
    const int m = murTable.count();
    rules.SetCellValue(3, 1, int32_t{m + 3});
    RipRec expected{};
    DefaultRip(expected, 3, 1);
    const RipRec& r = ripTable[1];
    EXPECT_EQ(r.ripKind, 3);
    EXPECT_EQ(r.material, 1);
    EXPECT_EQ(binio::GetText(r.name), binio::GetText(expected.name));
    EXPECT_EQ(r.strength, expected.strength);
    EXPECT_GT(panels.requests(), 0);
    TdtRip rip;
    for (int c = 0; c < 12; ++c) {
        SCOPED_TRACE(c);
        const bool applies = c <= 3 || c == 5 || c == 6 || c == 9 || c == 10;
        EXPECT_EQ(IsAssigned(rip.Cell(c, 1)), applies);
    }
    // The rib area of composites is typed; the mesh of plaster does not apply to them.
    rules.SetCellValue(9, 1, Text("12.5"));
    EXPECT_EQ(r.ribArea, 1250);
    const RipRec before = r;
    rules.SetCellValue(4, 1, Text("8"));
    EXPECT_EQ(r.meshDiameter, before.meshDiameter);
}

// Item m + 1 gives kind 2. Here the rib area is derived from the mesh diameter, so a typed area of
// 99 is ignored. Out-of-range values are clamped: 40 stops at 32, 25 cm spacing is stored as 250
// and shown back as 25, 5000 stops at 9000, 0 is raised to 1, and 1 to 3.
TEST_F(CatalogTables, PlasterMeshDiameterSetsTheRibArea) {
    RipGridRules rules;
    const int m = murTable.count();
    rules.SetCellValue(3, 1, int32_t{m + 1}); // reinforced plaster, steel mesh
    const RipRec& r = ripTable[1];
    ASSERT_EQ(r.ripKind, 2);
    rules.SetCellValue(4, 1, Text("8"));
    EXPECT_EQ(r.meshDiameter, 8);
    // pi * 8^2 / 4 = 50.27 mm2, in hundredths truncated.
    EXPECT_EQ(r.ribArea, 5026);
    const int32_t area = r.ribArea;
    rules.SetCellValue(9, 1, Text("99"));
    EXPECT_EQ(r.ribArea, area);
    struct Case {
        int column;
        const char* text;
        int stored;
        int (*read)(const RipRec&);
    };
    for (const Case& c : {
             Case{4, "40", 32, [](const RipRec& x) { return int{x.meshDiameter}; }},
             Case{5, "25", 250, [](const RipRec& x) { return int{x.spacingH}; }},
             Case{6, "5000", 9000, [](const RipRec& x) { return int{x.spacingV}; }},
             Case{7, "0", 1, [](const RipRec& x) { return int{x.connectorDensity}; }},
             Case{8, "1", 3, [](const RipRec& x) { return int{x.connectorDiameter}; }},
         }) {
        SCOPED_TRACE(c.text);
        rules.SetCellValue(c.column, 1, Text(c.text));
        EXPECT_EQ(c.read(r), c.stored);
    }
    TdtRip rip;
    EXPECT_EQ(std::get<int32_t>(rip.Cell(5, 1)), 25);
    EXPECT_FALSE(IsAssigned(rip.Cell(11, 1))); // pretension: stitching only
    // A fresh rules object refuses to delete row 1.
    RipGridRules first;
    EXPECT_FALSE(first.DeleteRecord(1));
}

// Widths are stored in tenths of a millimetre: 35.5 cm becomes 3550. Only the beam panel's
// thickness follows, as 355. The wall added next to it keeps its thickness.
TEST_F(CatalogTables, BeamWidthBecomesTheThicknessOfItsPanels) {
    ASSERT_GE(trvTable.count(), 1);
    ASSERT_GE(modelCounts.livCount, 2);
    PanRec& beam = AddPan(1, pkBeam, 0);
    PanRec& other = AddPan(1, pkWall, 0);
    const int32_t wallThickness = other.totalThick;
    TrvGridRules rules;
    rules.SetCellValue(4, 0, Text("35.5"));
    EXPECT_EQ(trvTable[0].totalWidth, 3550);
    EXPECT_EQ(beam.totalThick, 355);
    EXPECT_EQ(other.totalThick, wallThickness);
    rules.SetCellValue(5, 0, Text("60"));
    EXPECT_EQ(trvTable[0].totalHeight, 6000);
    // A huge value stops at the column's 9999 cm, in tenths of a millimetre.
    rules.SetCellValue(6, 0, Text("1e12"));
    EXPECT_EQ(trvTable[0].webThickness, 999900);
    TdtTrv trv;
    EXPECT_DOUBLE_EQ(Real(trv, 4, 0), 35.5);
    EXPECT_EQ(trv.HeaderText(3), "Sezione");
}
