// The result tables (static checks, overturning sections, storeys) and the model view tables,
// without windows: columns and units in both unit systems, empty tables before an analysis,
// values read from the analysed example house, alerts and the texts of values with limits.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <numbers>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unverif.h"
#include "grids/Udtcar.h"
#include "grids/Udtpar.h"
#include "grids/Udtrib.h"
#include "grids/Udtver.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uetir.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/support/FakeForms.h"

namespace {

// The example house, loaded and (on request) analysed.
class ResultTables : public ::testing::Test {
protected:
    void SetUp() override { LoadExampleHouse(); }
    void TearDown() override {
        DeleteCheckMessages();
        FreeModel();
        unitSystem = 0;
    }
    static void Analyse() {
        AnalyseExampleHouse();
        ASSERT_NE(analisi, nullptr);
    }
    static ElementCheckRec& Check(int level, int k) {
        return analisi->elementChecks[static_cast<size_t>(level)][static_cast<size_t>(k)];
    }
    static std::string Text(zkData& t, int column, int row, bool* alert = nullptr) {
        CellValue v = t.Cell(column, row, alert);
        EXPECT_TRUE(std::holds_alternative<std::string>(v)) << column << "/" << row;
        return std::holds_alternative<std::string>(v) ? std::get<std::string>(v) : "";
    }
    static double Real(zkData& t, int column, int row) {
        CellValue v = t.Cell(column, row);
        EXPECT_TRUE(std::holds_alternative<double>(v)) << column << "/" << row;
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    }
    static int Int(zkData& t, int column, int row) {
        CellValue v = t.Cell(column, row);
        EXPECT_TRUE(std::holds_alternative<int32_t>(v)) << column << "/" << row;
        return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -1;
    }
};

struct HintCase {
    int system;
    int column;
    const char* header;
    std::string hint;
};

void ExpectHints(zkData& t, std::initializer_list<HintCase> cases) {
    for (const HintCase& c : cases) {
        SCOPED_TRACE(c.hint);
        unitSystem = static_cast<int16_t>(c.system);
        EXPECT_EQ(t.HeaderText(c.column), c.header);
        EXPECT_EQ(t.HintText(c.column), c.hint);
    }
    unitSystem = 0;
}

} // namespace

// Static check tables ---------------------------------------------------------------------------

TEST_F(ResultTables, StaticCheckTablesAreEmptyWithoutAnAnalysis) {
    auto expectEmpty = [] {
        for (int level : {0, 1}) {
            SCOPED_TRACE(level);
            currentLiv = level;
            TdtVerFnd fnd(true);
            TdtVplSt vpl(true);
            TdtVptSt vpt(true);
            EXPECT_EQ(fnd.rowCount, 0);
            EXPECT_EQ(vpl.rowCount, 0);
            EXPECT_EQ(vpt.rowCount, 0);
            EXPECT_EQ(VerFndGridRules().RowCount(), 0);
            EXPECT_EQ(VplStGridRules().RowCount(), 0);
            EXPECT_EQ(VptStGridRules().RowCount(), 0);
            for (zkData* t : std::initializer_list<zkData*>{&fnd, &vpl, &vpt})
                EXPECT_FALSE(IsAssigned(t->Cell(5, 0)));
        }
    };
    expectEmpty();
    // Results dropped by an edit are not shown either, though their records still exist.
    Analyse();
    modelState[6] = 0;
    expectEmpty();
}

TEST_F(ResultTables, StaticCheckColumnsCarryTheirUnits) {
    TdtVplSt vpl(true);
    EXPECT_EQ(vpl.columnCount, 13);
    EXPECT_EQ(vpl.title, "Verifiche statiche a pressoflessione e taglio nel piano al livello 1");
    EXPECT_EQ(TdtVplSt(false).title,
              "Verifiche statiche a pressoflessione e taglio nel piano ai livelli");
    ExpectHints(vpl, {{0, 2, "Area", "Area del setto in mq"},
                      {0, 5, "N", "Sforzo normale in kN"},
                      {1, 5, "N", "Sforzo normale in kg"},
                      {0, 6, "e", "Eccentricit\xE0 in cm"},
                      {1, 12, " t", "Tensione tangenziale in kg/cmq"}});
    TdtVptSt vpt(true);
    EXPECT_EQ(vpt.columnCount, 10);
    ExpectHints(vpt, {{0, 5, "rif", "Riferimenti per la combinazione di verifica"},
                      {0, 9, " s", "Tensione normale in N/cmq"}});
    TdtVerFnd fnd(true);
    EXPECT_EQ(fnd.columnCount, 10);
    ExpectHints(fnd, {{0, 3, "Area", "Area di impronta sul terreno in mq"},
                      {1, 7, " s0",
                       "Tensione normale a sinistra (rispetto alla parete) in "
                       "kg/cmq"}});
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        vpl.PrepareColumns();
        vpt.PrepareColumns();
        fnd.PrepareColumns();
        EXPECT_EQ(vpl.columns[5].decimals, ForceDecimals());
        EXPECT_EQ(vpl.columns[10].decimals, ForceDecimals());
        EXPECT_EQ(vpt.columns[6].decimals, ForceDecimals());
        EXPECT_EQ(fnd.columns[5].decimals, ForceDecimals());
    }
    for (const ColumnDesc& c : vpl.columns)
        EXPECT_EQ(c.readOnly, 1);
}

TEST_F(ResultTables, InPlaneRowsShowTheSegmentChecksWithTheirLimits) {
    Analyse();
    const int n = analisi->segmentCounts[1];
    ASSERT_GT(n, 1);
    TdtVplSt t(true);
    ASSERT_EQ(t.rowCount, n);
    ElementCheckRec& r = Check(1, 1);
    const SegmentRec* seg = LiveSegment(r, 1);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(Int(t, 0, 1), r.index + 1);
    EXPECT_EQ(Int(t, 1, 1), r.pan + 1);
    EXPECT_NEAR(Real(t, 2, 1), seg->length * seg->thickness / 10000, 1e-12);
    EXPECT_EQ(Text(t, 4, 1), "piede");
    // kgf to kN in SI, kgf as they are in the technical system.
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        EXPECT_NEAR(Real(t, 5, 1), system == 0 ? r.inPlaneN * 0.00980665 : r.inPlaneN,
                    std::fabs(r.inPlaneN) * 1e-6);
    }
    unitSystem = 1;
    // An eccentricity beyond a third of the length is flagged, with the limit beside it.
    r.el = seg->length * 0.5;
    bool alert = false;
    EXPECT_EQ(Text(t, 6, 1, &alert), FormatFixed(seg->length * 0.5, 1) + "  (" +
                                         FormatFixed(seg->length * 0.3333, 1) + ")");
    EXPECT_TRUE(alert);
    r.el = 0;
    Text(t, 6, 1, &alert);
    EXPECT_FALSE(alert);
    // The compressive limit is the masonry strength over the static factor.
    const double fd =
        StoredToUserStress(SegmentCompressiveStrength(*seg)) / SegmentStaticFactor(*seg);
    r.inPlaneNotCheckable = 0;
    r.inPlaneSigma = fd * 2;
    const std::string sigma = Text(t, 9, 1, &alert);
    EXPECT_TRUE(alert);
    EXPECT_NE(sigma.find("  (" + FormatFixed(fd, StressDecimals()) + ")"), std::string::npos);
    r.tau = 1;
    r.fvd = 2;
    EXPECT_EQ(Text(t, 12, 1, &alert),
              FormatFixed(1, StressDecimals()) + "  (" + FormatFixed(2, StressDecimals()) + ")");
    EXPECT_FALSE(alert);
    // A section that cannot be verified shows so in both stress columns, unflagged.
    r.inPlaneNotCheckable = 1;
    EXPECT_EQ(Text(t, 9, 1, &alert), "n.v.");
    EXPECT_FALSE(alert);
    EXPECT_EQ(Text(t, 12, 1), "n.v.");
}

TEST_F(ResultTables, OutOfPlaneRowsListEverySegmentTwice) {
    Analyse();
    const int n = analisi->segmentCounts[1];
    TdtVptSt t(true);
    ASSERT_EQ(t.rowCount, 2 * n);
    ElementCheckRec& r = Check(1, 2);
    const SegmentRec* seg = LiveSegment(r, 1);
    ASSERT_NE(seg, nullptr);
    for (int c = 0; c < 4; ++c) {
        SCOPED_TRACE(c);
        EXPECT_TRUE(IsAssigned(t.Cell(c, 4)));
        EXPECT_FALSE(IsAssigned(t.Cell(c, 5)));
    }
    EXPECT_EQ(Int(t, 0, 4), r.index + 1);
    EXPECT_EQ(Text(t, 4, 4), "piede");
    EXPECT_EQ(Text(t, 5, 4), "e1");
    EXPECT_EQ(Text(t, 4, 5), "mezz.");
    EXPECT_EQ(Text(t, 5, 5), "e2");
    unitSystem = 1;
    EXPECT_NEAR(Real(t, 6, 4), r.outEnd.n, 1e-9);
    EXPECT_NEAR(Real(t, 6, 5), r.outMid.n, 1e-9);
    EXPECT_NEAR(Real(t, 8, 5), r.outMid.phi, 1e-12);
    // The out-of-plane eccentricity is limited by a third of the thickness.
    r.outMid.e = seg->thickness * 0.4;
    bool alert = false;
    EXPECT_EQ(Text(t, 7, 5, &alert), FormatFixed(seg->thickness * 0.4, 1) + "  (" +
                                         FormatFixed(seg->thickness * 0.3333, 1) + ")");
    EXPECT_TRUE(alert);
    r.midNotCheckable = 1;
    r.endNotCheckable = 0;
    EXPECT_EQ(Text(t, 9, 5), "n.v.");
    EXPECT_NE(Text(t, 9, 4), "n.v.");
    // A row makes its segment's check current; the window comes back to its first row.
    VptStGridRules rules;
    rules.RowSelected(5);
    EXPECT_EQ(currentElemCheck, 3);
    EXPECT_EQ(rules.CurrentRow(), 5);
}

TEST_F(ResultTables, FoundationRowsPairTheStaticAndSeismicConditions) {
    Analyse();
    currentLiv = 0;
    TdtVerFnd t(true);
    const int n = ListFoundationElements();
    ASSERT_GT(n, 1);
    ASSERT_EQ(t.rowCount, 2 * n);
    const int k = elementIndexList[1];
    ElementCheckRec& r = Check(0, k);
    const SegmentRec* seg = LiveSegment(r, 0);
    ASSERT_NE(seg, nullptr);
    EXPECT_EQ(Int(t, 0, 2), r.index + 1);
    EXPECT_EQ(Int(t, 1, 2), r.pan + 1);
    EXPECT_EQ(Int(t, 2, 2), r.par + 1);
    // The footprint: the segment's length times the strip with both flanges.
    const PanRec* p = panTables[0].at(r.pan);
    const FndRec* f = fndTable.at(p->type);
    ASSERT_NE(f, nullptr);
    EXPECT_NEAR(Real(t, 3, 2),
                seg->length / 100 * (p->totalThick + f->leftFlangeBase + f->rightFlangeBase) /
                    1000.0,
                1e-9);
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(IsAssigned(t.Cell(c, 3))) << c;
    EXPECT_EQ(Text(t, 4, 2), "statica");
    EXPECT_EQ(Text(t, 4, 3), "sismica");
    EXPECT_FALSE(IsAssigned(t.Cell(9, 2)));
    unitSystem = 1;
    EXPECT_NEAR(Real(t, 5, 2), r.staticFnd.n, 1e-9);
    EXPECT_NEAR(Real(t, 5, 3), r.seismicFnd.n, 1e-9);
    // Soil pressures against the allowable one of the condition.
    double allowable = 0, s1 = 0, s0 = 0;
    FndUtilisation(r, ckStaticFoundation, allowable, s1, s0);
    r.staticFnd.sigma1 = allowable * 2;
    bool alert = false;
    const std::string left = Text(t, 7, 2, &alert);
    EXPECT_TRUE(alert);
    EXPECT_EQ(left, FormatFixed(allowable * 2, StressDecimals()) + "  (" +
                        FormatFixed(allowable, StressDecimals()) + ")");
    r.staticFnd.sigma2 = allowable / 2;
    Text(t, 8, 2, &alert);
    EXPECT_FALSE(alert);
    struct Case {
        double fss;
        const char* text;
        bool alert;
        bool outside = false; // the seismic resultant 10 m off the footing's axis
    };
    // The last row: a record an earlier release saved for a footing whose resultant leaves its
    // base, with the factor it computed past it; the table reads 0 from e, as every view does.
    ASSERT_GT(r.seismicFnd.n, 0.0);
    const double e = r.seismicFnd.e;
    for (const Case& c : {Case{12.3, ">10", false}, Case{0.95, "0.95", true},
                          Case{1.0, "1.00", false}, Case{4.81, "0.00", true, true}}) {
        SCOPED_TRACE(c.text);
        r.fndSafety = c.fss;
        r.seismicFnd.e = c.outside ? 1000.0 : e;
        EXPECT_EQ(Text(t, 9, 3, &alert), c.text);
        EXPECT_EQ(alert, c.alert);
    }
    r.seismicFnd.e = e;
    // The seismic row selects its element too; the window returns to the element's static row.
    VerFndGridRules rules;
    rules.RowSelected(3);
    EXPECT_EQ(currentElemCheck, k + 1);
    EXPECT_EQ(rules.CurrentRow(), 3);
}

TEST_F(ResultTables, LevelWithoutFoundationsHasNoFoundationRows) {
    EXPECT_EQ(FoundationResultLevel(), -1); // nothing analysed yet
    Analyse();
    EXPECT_EQ(FoundationResultLevel(), 0);
    currentLiv = 2;
    TdtVerFnd t(true);
    EXPECT_EQ(t.rowCount, 0);
    // An empty table says so in its title.
    EXPECT_EQ(t.title, "Verifica delle fondazioni al livello 2: nessun risultato a questo livello");
    EXPECT_EQ(VerFndGridRules().Title(), t.title);
    currentLiv = 0;
    EXPECT_EQ(TdtVerFnd(true).title, "Verifica delle fondazioni al livello 0");
    currentLiv = 2;
    EXPECT_EQ(VerFndGridRules().RowCount(), 0);
    EXPECT_EQ(VerFndGridRules().CurrentRow(), 1);
    EXPECT_FALSE(IsAssigned(t.Cell(5, 0)));
}

TEST_F(ResultTables, TieChecksSplitThePullOnBothAnchorages) {
    currentLiv = 1;
    ASSERT_GE(modelCounts.panCounts[1], 2);
    TirRec tie{};
    InitTirTemplate(tie);
    binio::SetText(tie.name, "T1");
    tie.pans = {0, 1};
    tie.diameter = 20;
    tie.anchorWidth = 200;
    tie.anchorHeight = 300;
    ASSERT_TRUE(InsertTir(1, modelCounts.tirCounts[1] + 1, tie));
    const int row = modelCounts.tirCounts[1] - 1;
    const TirRec& rec = tirTables[1][row];
    TdtVerTir t(true);
    EXPECT_EQ(t.columnCount, 14);
    EXPECT_EQ(t.title, "Verifiche sui tiranti al livello 1");
    ASSERT_EQ(t.rowCount, row + 1);
    unitSystem = 1;
    EXPECT_EQ(Text(t, 1, row), "T1");
    const double pull = TirCapacity(row, 1);
    ASSERT_GT(pull, 0.0);
    EXPECT_NEAR(Real(t, 2, row), pull, 1e-9);
    // A 20 mm bar: 3.1416 cm2.
    EXPECT_NEAR(Real(t, 3, row), std::numbers::pi, 1e-12);
    EXPECT_NEAR(Real(t, 4, row), pull / std::numbers::pi, 1e-9);
    for (int end = 0; end < 2; ++end) {
        SCOPED_TRACE(end);
        const PanRec& p = panTables[1][rec.pans[static_cast<size_t>(end)]];
        const AlignRec& a = alignTable[p.align];
        const int c = 6 + 4 * end;
        const double to = std::fabs((rec.dir[1] * a.dirCos - rec.dir[0] * a.dirSin) * pull);
        // (a + b + 2 t) x 2 t, in cm2 from mm2.
        const double arp = (200.0 + 300 + 2 * p.totalThick) * 2 * p.totalThick / 100;
        EXPECT_NEAR(Real(t, c, row), to, 1e-9);
        EXPECT_NEAR(Real(t, c + 1, row), arp / 10000, 1e-12);
        EXPECT_NEAR(Real(t, c + 2, row), to / arp, 1e-9);
    }
    // Anchored in a beam, the punching limit is 10 % above the punching stress.
    panTables[1][rec.pans[1]].kind = pkBeam;
    EXPECT_NEAR(Real(t, 13, row), Real(t, 12, row) * 1.1, 1e-9);
    bool alert = true;
    for (int c = 0; c < t.columnCount; ++c) {
        alert = false;
        t.Cell(c, row, &alert);
        EXPECT_FALSE(alert) << c;
    }
}

// Overturning check table ------------------------------------------------------------------------

TEST_F(ResultTables, OverturningColumnsAndTheEmptyTable) {
    while (modelCounts.ribCount > 0)
        ASSERT_TRUE(DeleteRib(1, nullptr));
    TdtRib t;
    EXPECT_EQ(t.columnCount, 13);
    EXPECT_EQ(t.rowCount, 0);
    EXPECT_EQ(t.title, "Verifiche a ribaltamento");
    ExpectHints(
        t, {{0, 3, "X", "Ascissa locale della sezione a partire dall'estremo di sinistra in m"},
            {0, 6, "Msta", "Momento stabilizzante per azioni statiche in kN m"},
            {1, 11, "Mrib", "Momento ribaltante per azioni sismiche in kg m"},
            {1, 12, "fss",
             "Fattore di sicurezza sismica (verifica non soddisfatta se "
             "fss<1)"}});
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        t.PrepareColumns();
        for (int c : {6, 7, 10, 11})
            EXPECT_EQ(t.columns[static_cast<size_t>(c)].decimals, MomentDecimals());
    }
    // The placeholder row of the empty table shows the template; typing a name there makes
    // the first section.
    binio::SetText(ribTemplate.name, "modello");
    ribTemplate.state = 0;
    // Held inside the first wall: no section stands at a wall's end.
    ribTemplate.x = 100;
    bool alert = false;
    CellValue name;
    t.GetCell(1, 0, alert, name);
    EXPECT_EQ(PlainCellText(name), "modello");
    CellValue result;
    t.GetCell(4, 0, alert, result);
    EXPECT_FALSE(IsAssigned(result));
    RibGridRules rules;
    EXPECT_EQ(rules.SetCellValue(1, 0, std::string("una sezione dal nome troppo lungo")), 0);
    ASSERT_EQ(modelCounts.ribCount, 1) << statusText;
    EXPECT_EQ(binio::GetText(ribTable[0].name), "una sezione dal nome trop");
    EXPECT_FALSE(rules.InsertRecord(0));
    EXPECT_FALSE(rules.DeleteRecord(0));
}

TEST_F(ResultTables, PlacedSectionIsComputedAtOnceAndFlagsAWeakWall) {
    Analyse();
    // Deleted as Canc deletes them, the first one (on the first wall) last: held for Ins, which
    // puts it back.
    while (modelCounts.ribCount > 0)
        ASSERT_TRUE(DeleteRib(modelCounts.ribCount, &ribTemplate));
    // A section through the middle of a ground-storey pier.
    const SegmentRec* seg = LiveSegment(Check(1, 0), 1);
    ASSERT_NE(seg, nullptr);
    RibGridRules rules;
    ASSERT_TRUE(rules.InsertRecord(1));
    TdtRib t;
    t.rowCount = rules.RowCount();
    ASSERT_EQ(t.rowCount, 1);
    rules.SetCellValue(2, 0, int32_t{seg->par + 1});
    EXPECT_EQ(ribTable[0].wall, seg->par);
    const int32_t cm = static_cast<int32_t>(seg->mid);
    // Metres typed with a comma; the section keeps whole centimetres.
    std::string typed = FormatFixed(cm / 100.0, 2);
    std::replace(typed.begin(), typed.end(), '.', ',');
    rules.SetCellValue(3, 0, typed);
    EXPECT_EQ(ribTable[0].x, cm);
    EXPECT_NEAR(Real(t, 3, 0), cm / 100.0, 1e-12);
    ASSERT_EQ(ribTable[0].state, 2) << statusText;
    EXPECT_EQ(Int(t, 2, 0), seg->par + 1);
    EXPECT_EQ(Text(t, 4, 0), "statica");
    EXPECT_EQ(Text(t, 8, 0), "sismica");
    RibRec& r = ribTable[0];
    unitSystem = 1;
    // kgf m to kgf cm and back to the technical system's kgf m.
    EXPECT_NEAR(Real(t, 6, 0), r.msta[0][static_cast<size_t>(r.worstStatic)], 1e-6);
    EXPECT_NEAR(Real(t, 11, 0), r.mrib[1][static_cast<size_t>(r.worstSeismic)], 1e-6);
    EXPECT_EQ(Int(t, 9, 0), r.worstSeismic);
    struct Case {
        double fss;
        const char* text;
        bool alert;
    };
    bool alert = false;
    for (const Case& c : {Case{12.3, ">10", false}, Case{0.8, "0.80", true}}) {
        SCOPED_TRACE(c.text);
        r.fs[1][static_cast<size_t>(r.worstSeismic)] = c.fss;
        EXPECT_EQ(Text(t, 12, 0, &alert), c.text);
        EXPECT_EQ(alert, c.alert);
    }
    // Placing the section labelled it; a new name computes it again and stays.
    EXPECT_EQ(binio::GetText(r.name),
              "Par." + std::to_string(seg->par + 1) + " x=" + std::to_string(cm));
    const double msta = Real(t, 10, 0);
    r.msta[1][static_cast<size_t>(r.worstSeismic)] = 0;
    rules.SetCellValue(1, 0, std::string("S1"));
    EXPECT_EQ(binio::GetText(r.name), "S1");
    EXPECT_NEAR(Real(t, 10, 0), msta, 1e-9);
    // Off every wall the section cannot stand: it stays where it was, and is told so, as when
    // it is dragged there in the wall's drawing.
    const RibRec placed = r;
    statusText.clear();
    rules.SetCellValue(3, 0, std::string("-5"));
    EXPECT_EQ(ribTable[0].x, placed.x);
    EXPECT_EQ(ribTable[0].state, placed.state);
    EXPECT_EQ(statusText, " Operazione annullata [Punto esterno alla parete]");
    EXPECT_TRUE(IsAssigned(t.Cell(6, 0)));
    // The deleted section is the template of the next insertion.
    ASSERT_TRUE(rules.DeleteRecord(1));
    EXPECT_EQ(rules.RowCount(), 0);
    ASSERT_TRUE(rules.InsertRecord(1));
    EXPECT_EQ(ribTable[0].x, placed.x);
    rules.RowSelected(0);
    EXPECT_EQ(currentRib, 1);
}

// A section the analysis could not set up, its place fallen between two piers after an edit,
// says so where its results would be, on screen and in the report; it stays blank until the
// analysis is done. It was blank either way, nothing told.
TEST_F(ResultTables, ASectionTheAnalysisCouldNotSetUpSaysSo) {
    Analyse();
    ASSERT_GT(modelCounts.ribCount, 0);
    // The middle of the first gap between two piers of a wall on the ground storey.
    int wall = -1;
    double gap = 0;
    for (size_t w = 0; w < parModelTable[1].size() && wall < 0; ++w) {
        const auto& segs = parModelTable[1][w].segments;
        if (segs.size() < 2) continue;
        wall = static_cast<int>(w);
        gap = (segs[0].mid + segs[0].length / 2 + segs[1].mid - segs[1].length / 2) / 2;
    }
    ASSERT_GE(wall, 0);
    RibRec& r = ribTable[0];
    r.wall = static_cast<int16_t>(wall);
    r.x = static_cast<int32_t>(gap);
    r.state = 0;
    RunOverturningChecks();
    ASSERT_EQ(ribTable[0].state, 0);
    TdtRib t;
    EXPECT_EQ(Text(t, 4, 0), "non verificabile");
    for (int c = 5; c < t.columnCount; ++c)
        EXPECT_FALSE(IsAssigned(t.Cell(c, 0))) << c;
    modelState[6] = 0;
    EXPECT_FALSE(IsAssigned(t.Cell(4, 0)));
}

// Storey tables -----------------------------------------------------------------------------------

TEST_F(ResultTables, StoreyTableShowsStiffnessOnlyAboveTheFoundationOfAnAnalysedBuilding) {
    TdtCar t;
    EXPECT_EQ(t.columnCount, 10);
    EXPECT_EQ(t.title, "Rigidezze di piano");
    ExpectHints(t, {{0, 1, "ql", "Quota livello in m"},
                    {0, 2, "m", "Massa cumulata in kN"},
                    {1, 2, "m", "Massa cumulata in kg"},
                    {0, 9, "yr", "Coordinate del centro di rigidezza in m"}});
    EXPECT_EQ(t.HintText(3), "Rigidezza lungo X in " + StiffnessUnitLabel());
    const int n = modelCounts.livCount;
    ASSERT_GE(n, 3);
    ASSERT_EQ(t.rowCount, n);
    auto stiffnessShown = [&](int row) {
        return IsAssigned(t.Cell(3, row)) || IsAssigned(t.Cell(4, row)) ||
               IsAssigned(t.Cell(5, row));
    };
    for (int row = 0; row < n; ++row) {
        EXPECT_FALSE(stiffnessShown(row)) << row;
        EXPECT_TRUE(IsAssigned(t.Cell(1, row)));
        EXPECT_TRUE(IsAssigned(t.Cell(2, row)));
    }
    Analyse();
    EXPECT_FALSE(stiffnessShown(0));
    const LivRec& l = livTable[1];
    unitSystem = 1;
    EXPECT_NEAR(Real(t, 1, 1), l.elevation / 1000.0, 1e-12);
    // The storey's own weight, whole kgf.
    EXPECT_NEAR(Real(t, 2, 1), std::trunc(l.storeyMass), 1e-9);
    const auto& k = analisi->storeyStiffnessCopy[1];
    EXPECT_GT(k[0], 0.0);
    // Held in kgf/cm and kgf cm/rad: kg/cm and kg m/rad here (1 kgf cm = 0.01 kgf m); the
    // units of the SI are the window tests'.
    EXPECT_NEAR(Real(t, 3, 1), k[0], 1e-9 * k[0]);
    EXPECT_NEAR(Real(t, 4, 1), k[4], 1e-9 * k[4]);
    EXPECT_NEAR(Real(t, 5, 1), k[8] * 0.01, 1e-9 * k[8]);
    EXPECT_EQ(t.HintText(5), "Rigidezza rotazionale in kg m/rad");
    EXPECT_NEAR(Real(t, 6, 1), l.massCentre[0] / 100, 1e-12);
    EXPECT_NEAR(Real(t, 9, 1), l.stiffnessCentre[1] / 100, 1e-12);
    CarGridRules rules;
    rules.RowSelected(2);
    EXPECT_EQ(currentLiv, 2);
    EXPECT_EQ(rules.CurrentRow(), 3);
}

TEST_F(ResultTables, RegularityFlagsAVariationAboveThirtyPercent) {
    Analyse();
    const int n = modelCounts.livCount;
    TdtRgs t;
    EXPECT_EQ(t.columnCount, 13);
    ASSERT_EQ(t.rowCount, n - 1);
    // Storey 1: M 10 t over Kx 1000 gives 0.0100; storey 2: 13.5 t over 1000 gives 0.0135,
    // a variation of 35 %. Ky and the shear strengths vary in proportion to the mass.
    livTable[1].vulnValues[23] = 10000;
    livTable[2].vulnValues[23] = 13500;
    analisi->storeyStiffnessCopy[1][0] = analisi->storeyStiffnessCopy[2][0] = 1e6;
    analisi->storeyStiffnessCopy[1][4] = 1e6;
    analisi->storeyStiffnessCopy[2][4] = 1.35e6;
    livTable[1].storeyForce[0] = 10;
    livTable[2].storeyForce[0] = 13.5;
    EXPECT_EQ(Text(t, 0, 0), "1");
    EXPECT_NEAR(Real(t, 1, 0), 10.0, 1e-9);
    EXPECT_NEAR(Real(t, 2, 0), 1000.0, 1e-9);
    EXPECT_NEAR(Real(t, 6, 0), 0.01, 1e-12);
    EXPECT_NEAR(Real(t, 6, 1), 0.0135, 1e-12);
    ASSERT_GT(Real(t, 4, 0), 0.0);
    EXPECT_NEAR(Real(t, 8, 0), Real(t, 1, 0) / Real(t, 4, 0), 1e-12);
    EXPECT_EQ(Text(t, 10, 0), "35.000");
    EXPECT_EQ(Text(t, 11, 0), "0.000");
    EXPECT_EQ(Text(t, 12, 0), "!");
    // 30 % is not above the limit.
    livTable[2].vulnValues[23] = 13000;
    analisi->storeyStiffnessCopy[2][4] = 1.3e6;
    livTable[2].storeyForce[0] = 13;
    EXPECT_EQ(Text(t, 10, 0), "30.000");
    EXPECT_EQ(Text(t, 12, 0), "");
    // No stiffness: the ratio is 0, and so is its variation.
    analisi->storeyStiffnessCopy[1][0] = 0;
    EXPECT_NEAR(Real(t, 6, 0), 0.0, 0.0);
    // The top storey has nothing above it to compare with.
    for (int c = 10; c < 13; ++c)
        EXPECT_EQ(Text(t, c, n - 2), "") << c;
}

// The ultimate storey shears of the example, by hand from its analysis: the linear distribution's
// capacity curve at 0 degrees peaks at Vx = 116 667 kgf, at 90 degrees at Vy = 110 109 kgf; its
// cumulative storey forces are 248 075 kgf on level 1 and 195 111 kgf on level 2. Level 1 takes
// the whole base shear (Tux = 116.67 t beside M = 277.14 t, M/Tux = 2.376); level 2 its share
// 195 111 / 248 075 = 0.7865 of it (Tux = 91.76 t).
TEST_F(ResultTables, RegularityShearsAreTheStoreysShareOfThePeakInTonnes) {
    Analyse();
    TdtRgs t;
    ASSERT_EQ(t.rowCount, 3);
    EXPECT_EQ(Text(t, 0, 0), "1");
    EXPECT_NEAR(Real(t, 1, 0), 277.14, 0.01); // M, t
    EXPECT_NEAR(Real(t, 4, 0), 116.67, 0.01); // Tux, t
    EXPECT_NEAR(Real(t, 5, 0), 110.11, 0.01); // Tuy, t
    EXPECT_NEAR(Real(t, 8, 0), 2.376, 0.001); // M/Tux
    EXPECT_NEAR(Real(t, 9, 0), 2.517, 0.001); // M/Tuy
    EXPECT_NEAR(Real(t, 4, 1), 91.76, 0.01);  // Tux of level 2
    EXPECT_NEAR(Real(t, 5, 1), 86.60, 0.01);  // Tuy of level 2
    // The storey forces the shares come from are those of the linear distribution, whatever
    // distribution the pushover scanned last.
    EXPECT_NEAR(livTable[1].storeyForce[0], 248075, 1);
    EXPECT_NEAR(livTable[2].storeyForce[0], 195111, 1);
}

// Tuy is level 1's whole peak base shear (in tonnes) of the linear distribution's case at 90
// degrees (case k at 360 k / n), or of the nearest: 5 angles give 72 degrees, 7 give 102.9. 6
// and 10 angles have two cases equally near (60 and 120, 72 and 108): the weaker stands for y.
// Case k here peaks at n - k tonnes, so every choice reads differently.
TEST_F(ResultTables, RegularityShearYComesFromTheCaseNearestNinetyDegrees) {
    Analyse();
    TdtRgs t;
    auto& linear = risAnalisi->blocks[0];
    struct Case {
        int count;
        int k; // the case that stands for y
    } cases[] = {{4, 1}, {8, 2}, {5, 1}, {7, 2}, {6, 2}, {10, 3}, {360, 90}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.count);
        projectSettings.incidenceAngleCount = static_cast<int16_t>(c.count);
        linear.assign(static_cast<size_t>(c.count), PushoverBlock{});
        for (int k = 0; k < c.count; ++k) {
            PushoverBlock& b = linear[static_cast<size_t>(k)];
            b.pointCount = 2;
            b.curve[1].baseShear = 1000.0 * (c.count - k);
        }
        EXPECT_NEAR(Real(t, 4, 0), c.count, 1e-12);     // Tux: the case at 0 degrees
        EXPECT_NEAR(Real(t, 5, 0), c.count - c.k, 1e-12); // Tuy
    }
}

TEST(StoreyTables, TwoLevelBuildingHasOneRegularityRowWithoutVariations) {
    FreeModel();
    NewModel();
    ASSERT_EQ(modelCounts.livCount, 2);
    TdtRgs t;
    ASSERT_EQ(t.rowCount, 1);
    for (int c = 10; c < 13; ++c) {
        SCOPED_TRACE(c);
        CellValue v = t.Cell(c, 0);
        ASSERT_TRUE(std::holds_alternative<std::string>(v));
        EXPECT_EQ(std::get<std::string>(v), "");
    }
    // Nothing analysed: no ratio divides by zero.
    for (int c = 1; c < 10; ++c)
        EXPECT_EQ(std::get<double>(t.Cell(c, 0)), 0.0) << c;
    FreeModel();
}

// Model view tables -------------------------------------------------------------------------------

TEST_F(ResultTables, ModelViewColumnsAndUnits) {
    TdtPar par(true);
    TdtTrt trt(true);
    TdtMcp mcp(true);
    TdtMas mas(true);
    EXPECT_EQ(par.columnCount, 4);
    EXPECT_EQ(trt.columnCount, 10);
    EXPECT_EQ(mcp.columnCount, 8);
    EXPECT_EQ(mas.columnCount, 15);
    EXPECT_EQ(par.title, "Composizione delle pareti al livello 1");
    EXPECT_EQ(TdtPar(false).title, "Composizione delle pareti ai livelli");
    EXPECT_EQ(TdtMcp(false).title, "Successioni di pannelli controventati ai livelli");
    EXPECT_EQ(TdtMas(false).title, "Caratteristiche dei setti murari");
    ExpectHints(par, {{0, 3, "Ntr", "Numero di tratti della parete"}});
    ExpectHints(trt, {{0, 1, "s", "Ascissa progressiva punto medio in m"},
                      {1, 9, "Rm", "Rialzamento medio al solaio in m"}});
    ExpectHints(mcp, {{1, 7, "L", "Lunghezza del pannello controventato in m"},
                      {0, 5, "Cv i",
                       "Coefficiente di vincolo trasversale sul primo nodo : [0.0 ... 1.0]"}});
    ExpectHints(mas, {{0, 1, "Pa/Pr/Mu", "Indice del pannello, della parete e della muratura"},
                      {0, 13, "Kel", "Rigidezza longitudinale setto" + StiffnessUnitLabel()}});
    for (zkData* t : std::initializer_list<zkData*>{&par, &trt, &mcp, &mas})
        for (const ColumnDesc& c : t->columns)
            EXPECT_EQ(c.readOnly, 1);
}

TEST_F(ResultTables, WallsListTheirNodesPanelsAndStretches) {
    ASSERT_GT(modelCounts.parCount, 1);
    TdtPar t(true);
    ASSERT_EQ(t.rowCount, modelCounts.parCount);
    ParRec& w = parTables[1][0];
    ASSERT_GT(w.entryCount, 0);
    std::vector<int16_t> nodes;
    for (int i = 0; i <= w.entryCount; ++i)
        nodes.push_back(w.nodes[static_cast<size_t>(i)].node);
    EXPECT_EQ(Int(t, 0, 0), 1);
    EXPECT_EQ(Text(t, 1, 0), FormatIndexList(nodes.data(), static_cast<int>(nodes.size())));
    EXPECT_EQ(Text(t, 3, 0), std::to_string(w.trtCount));
    // A gap shows "#", panels 10 and 20 keep their zeros.
    w.entryCount = 3;
    w.entries.resize(3);
    w.nodes.resize(4);
    w.entries[0].pan = 9;
    w.entries[1].pan = -1;
    w.entries[2].pan = 19;
    EXPECT_EQ(Text(t, 2, 0), " 10 # 20 ");
    // A wall without a panel at the level keeps its row, empty.
    for (ParEntry& e : w.entries)
        e.pan = -1;
    for (int c = 0; c < 4; ++c)
        EXPECT_FALSE(IsAssigned(t.Cell(c, 0))) << c;
    EXPECT_TRUE(IsAssigned(t.Cell(0, 1)));
    ParGridRules rules;
    rules.RowSelected(1);
    EXPECT_EQ(currentPar, 2);
    EXPECT_EQ(rules.CurrentRow(), 2);
}

TEST_F(ResultTables, StretchWindowStepsFromWallToWall) {
    currentPar = 1;
    const ParRec& w = parTables[1][0];
    ASSERT_GT(w.trtCount, 0);
    TdtTrt t(true);
    ASSERT_EQ(t.rowCount, w.trtCount);
    EXPECT_EQ(t.title,
              "Tratti murari della parete 1 (nodi: " + std::to_string(w.nodes[0].node + 1) + "-" +
                  std::to_string(w.nodes[static_cast<size_t>(w.entryCount)].node + 1) +
                  ") al livello 1");
    const TrtRec& s = w.trts[0];
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        EXPECT_NEAR(Real(t, 1, 0), s.mid / 1000.0, 1e-12);
        EXPECT_NEAR(Real(t, 2, 0), std::trunc(s.x) / 1000.0, 1e-12);
        EXPECT_NEAR(Real(t, 4, 0), s.length / 1000.0, 1e-12);
        EXPECT_NEAR(Real(t, 6, 0), s.height / 1000.0, 1e-12);
    }
    TrtGridRules rules;
    EXPECT_TRUE(rules.NextItem());
    EXPECT_EQ(currentPar, 2);
    EXPECT_EQ(rules.RowCount(), parTables[1][1].trtCount);
    // Back before the first wall wraps to the last.
    EXPECT_TRUE(rules.PrevItem());
    EXPECT_TRUE(rules.PrevItem());
    EXPECT_EQ(currentPar, modelCounts.parCount);
    EXPECT_TRUE(rules.NextItem());
    EXPECT_EQ(currentPar, 1);
    // A wall without stretches at the level gives the empty table.
    parTables[1][0].trtCount = 0;
    EXPECT_EQ(rules.RowCount(), 0);
    EXPECT_EQ(TdtTrt(true).rowCount, 0);
    EXPECT_FALSE(IsAssigned(t.Cell(1, 0)));
}

TEST_F(ResultTables, MacroPanelsShowTheirListsAndRestraints) {
    const int n = modelCounts.mcpCounts[1];
    ASSERT_GT(n, 0);
    TdtMcp t(true);
    ASSERT_EQ(t.rowCount, n);
    const McpRec& m = mcpTables[1][0];
    EXPECT_EQ(Int(t, 1, 0), m.par + 1);
    EXPECT_EQ(Text(t, 2, 0), FormatIndexList(m.pans.data(), m.panCount));
    EXPECT_EQ(Text(t, 3, 0), FormatIndexList(m.nodes.data(), m.panCount + 1));
    EXPECT_EQ(Text(t, 4, 0), FormatIndexList(m.trts.data(), m.trtCount));
    EXPECT_NEAR(Real(t, 5, 0), m.cvStart, 0.0);
    EXPECT_NEAR(Real(t, 6, 0), m.cvEnd, 0.0);
    EXPECT_NEAR(Real(t, 7, 0), m.length / 1000.0, 1e-12);
    McpGridRules rules;
    rules.RowSelected(0);
    EXPECT_EQ(currentMcp, 1);
}

TEST_F(ResultTables, SegmentTableGivesDesignStrengthsOfTheAnalysedSegments) {
    EXPECT_EQ(TdtMas(true).rowCount, 0);
    Analyse();
    TdtMas t(true);
    ASSERT_EQ(t.rowCount, analisi->segmentCounts[1]);
    const SegmentRec* seg = LiveSegment(Check(1, 0), 1);
    ASSERT_NE(seg, nullptr);
    const PanRec* p = panTables[1].at(seg->pan);
    EXPECT_EQ(Text(t, 1, 0), std::to_string(seg->pan + 1) + "/" + std::to_string(seg->par + 1) +
                                 "/" + std::to_string(PanMurIndex(p) + 1));
    unitSystem = 1;
    EXPECT_NEAR(Real(t, 4, 0), seg->thickness, 1e-12);
    EXPECT_NEAR(Real(t, 5, 0), seg->length, 1e-12);
    EXPECT_NEAR(Real(t, 6, 0), seg->effHeight, 1e-12);
    const TrtRec& s =
        parTables[1][static_cast<size_t>(seg->par)].trts[static_cast<size_t>(seg->trt)];
    EXPECT_NEAR(Real(t, 2, 0), std::trunc(s.x) / 10, 1e-12);
    // Strengths divided by the partial factor are cut to whole stored units first.
    struct Case {
        int column;
        int32_t strength;
        double factor;
    };
    for (const Case& c :
         {Case{7, SegmentCompressiveStrength(*seg), SegmentStaticFactor(*seg)},
          Case{10, SegmentShearStrength(*seg), SegmentSeismicFactor(*seg)},
          Case{11, SegmentCompressiveStrength(*seg), SegmentPushoverFactor(*seg)}}) {
        SCOPED_TRACE(c.column);
        ASSERT_GT(c.factor, 0.0);
        EXPECT_NEAR(Real(t, c.column, 0),
                    StoredToUserStress(static_cast<int32_t>(c.strength / c.factor)), 1e-12);
    }
    // The segment's stiffness G t L / h (5/6) is held in kgf/cm: shown as it is in kg/cm, and
    // divided by 101.97 kgf per kN in kN/cm.
    ASSERT_EQ(unitSystem, 1);
    EXPECT_NEAR(Real(t, 13, 0), seg->k1, 1e-9 * seg->k1);
    EXPECT_NEAR(Real(t, 14, 0), seg->k2, 1e-9 * seg->k2);
    unitSystem = 0;
    EXPECT_NEAR(Real(t, 13, 0), seg->k1 * 9.80665e-3, 1e-5 * seg->k1 * 9.80665e-3);
    unitSystem = 1;
}
