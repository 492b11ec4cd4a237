// The result tables of the modal and pushover analyses and of the seismic out-of-plane checks,
// read from analysis records filled by hand: rows per angle and distribution, values and units
// in both unit systems, alerts, the cells that do not apply, the empty tables before an
// analysis and what a row selection makes current.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <numbers>
#include <optional>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unsismici.h"
#include "analysis/Unvuln.h"
#include "grids/Udtdin.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "grids/Udtvpt.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uliv.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "resources/Cp1252.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/ModelFixture.h"

namespace {

using namespace LimitSlot;

class ModalPushoverTables : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        DeleteAnalysisObjects();
        unitSystem = 0;
        projectSettings.normativeCode = 0;
        projectSettings.incidenceAngleCount = 3;
        projectSettings.pushoverDistribution = 2;
        projectSettings.limitStateMask = 0xF;
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        modelState[6] = 0;
        unitSystem = 0;
        NewModelTest::TearDown();
    }
    // An analysis state and a results store shaped by the settings, marked as done.
    static void Analyse() {
        analisi = new cAnalisi();
        modelState[6] = 1;
        NewResults();
    }
    // A results store shaped by the analysis state, its blocks at 0, 45, 90.. degrees.
    static void NewResults() {
        DeleteRisAnalisi();
        risAnalisi = new cRisAnalisi(*analisi);
        for (int d = 0; d < risAnalisi->DistributionCount(); ++d)
            for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
                PushoverBlock* b = risAnalisi->Block(d, k);
                b->angleDegrees = static_cast<int16_t>(k * 45);
                b->distribution = static_cast<int16_t>(d);
            }
    }
    static PushoverBlock& Block(int d, int k) { return *risAnalisi->Block(d, k); }
    static std::string Text(zkData& t, int column, int row, bool* alert = nullptr) {
        CellValue v = t.Cell(column, row, alert);
        EXPECT_TRUE(std::holds_alternative<std::string>(v)) << "column " << column;
        return std::holds_alternative<std::string>(v) ? Cp1252ToUtf8(std::get<std::string>(v)) : "";
    }
    static double Real(zkData& t, int column, int row, bool* alert = nullptr) {
        CellValue v = t.Cell(column, row, alert);
        EXPECT_TRUE(std::holds_alternative<double>(v)) << "column " << column << " row " << row;
        return std::holds_alternative<double>(v) ? std::get<double>(v) : 0.0;
    }
    static int Int(zkData& t, int column, int row) {
        CellValue v = t.Cell(column, row);
        EXPECT_TRUE(std::holds_alternative<int32_t>(v)) << "column " << column << " row " << row;
        return std::holds_alternative<int32_t>(v) ? std::get<int32_t>(v) : -1;
    }
};

} // namespace

TEST_F(ModalPushoverTables, EveryTableIsEmptyBeforeAnAnalysis) {
    auto rows = [] {
        return std::vector<int>{TdtDin(true).rowCount,          TdtPshAna08().rowCount,
                                TdtPshMecc().rowCount,          TdtPshVer08(true).rowCount,
                                TdtPshVer96().rowCount,         TdtVptSi08(true).rowCount,
                                TdtVptSi81(true).rowCount,      PshVer08GridRules().RowCount(),
                                VptSiGridRules(2, 0).RowCount()};
    };
    for (int n : rows())
        EXPECT_EQ(n, 0);
    // Analysis records left from a dropped analysis are not read.
    Analyse();
    analisi->modeCount = 3;
    modelState[6] = 0;
    for (int n : rows())
        EXPECT_EQ(n, 0);
    TdtPshAna08 t;
    EXPECT_FALSE(IsAssigned(t.Cell(0, 0)));
}

TEST_F(ModalPushoverTables, ModesShowFactorsAndTheirMassShares) {
    Analyse();
    analisi->modeCount = 2;
    ModeRec& m = analisi->modes[1];
    m.period = 0.25;
    m.partUniformX = -0.8;
    m.partUniformY = 0.1;
    m.partLinearX = 0.5;
    m.partLinearY = -0.3;
    TdtDin legend(false), current(true);
    EXPECT_EQ(legend.columnCount, 10);
    EXPECT_EQ(current.columnCount, 6);
    EXPECT_EQ(current.rowCount, 2);
    EXPECT_EQ(current.title, "Modi di vibrare");
    EXPECT_EQ(Int(legend, 0, 1), 2);
    EXPECT_DOUBLE_EQ(Real(legend, 1, 1), 0.25);
    const double expected[] = {0.8, 0.1, 0.5, 0.3, 64, 1, 25, 9};
    for (int c = 2; c < 10; ++c) {
        SCOPED_TRACE(legend.HeaderText(c));
        EXPECT_NEAR(Real(legend, c, 1), expected[c - 2], 1e-12);
    }
    EXPECT_FALSE(IsAssigned(current.Cell(6, 1)));
    EXPECT_EQ(legend.HeaderText(9), "myL");
    EXPECT_EQ(legend.HintText(1), "periodo proprio in [s]");
    EXPECT_EQ(legend.columns[1].readOnly, 1);

    DinGridRules rules;
    rules.RowSelected(1);
    EXPECT_EQ(currentMode, 1);
    EXPECT_EQ(rules.CurrentRow(), 2);
}

TEST_F(ModalPushoverTables, PushoverRowsFollowTheDistributionsShown) {
    struct Case {
        int shown;
        int rows;
        int row;
        const char* text; // of that row
        int distribution, angle;
    };
    for (const Case& c : {Case{2, 6, 3, "45°C", 1, 1}, Case{2, 6, 4, "90°L", 0, 2},
                          Case{0, 3, 1, "45°L", 0, 1}, Case{1, 3, 2, "90°C", 1, 2}}) {
        SCOPED_TRACE(std::to_string(c.shown) + " row " + std::to_string(c.row));
        DeleteAnalysisObjects();
        projectSettings.pushoverDistribution = static_cast<int16_t>(c.shown);
        Analyse();
        Block(c.distribution, c.angle).activatedWeight = 12345;
        TdtPshAna08 ana;
        TdtPshVer08 ver(true);
        TdtPshMecc mecc;
        EXPECT_EQ(ana.rowCount, c.rows);
        EXPECT_EQ(ver.rowCount, c.rows);
        EXPECT_EQ(mecc.rowCount, c.rows);
        EXPECT_EQ(Text(ana, 0, c.row), c.text);
        EXPECT_EQ(Text(mecc, 0, c.row), c.text);
        EXPECT_DOUBLE_EQ(Real(ana, 1, c.row), 12.345); // kg to t
    }
    // Both distributions alternate, linear first.
    DeleteAnalysisObjects();
    projectSettings.pushoverDistribution = 2;
    Analyse();
    for (int r = 0; r < 6; ++r) {
        TdtPshVer08 ver(true);
        const std::string t = Text(ver, 0, r);
        EXPECT_EQ(t.substr(t.size() - 1), r % 2 == 0 ? "L" : "C");
    }
}

TEST_F(ModalPushoverTables, GlobalPushoverResults) {
    Analyse();
    struct Case {
        int16_t damaged, collapsed;
        int nsd;
    };
    const Case cases[] = {{5, 2, 3}, {2, 2, 0}, {0, 1, 0}};
    for (int k = 0; k < 3; ++k) {
        PushoverBlock& b = Block(0, k);
        b.limitCounts[1] = cases[k].damaged;
        b.limitCounts[5] = cases[k].collapsed;
    }
    PushoverBlock& b = Block(1, 0);
    b.limitStates[1].slots[kAcceleration] = 0.08;
    b.limitStates[4].slots[kAcceleration] = 0.2;
    b.loadFactors[0] = 0.1;
    b.behaviourFactor = 2.7;
    TdtPshAna08 t;
    EXPECT_EQ(t.columnCount, 8);
    for (int k = 0; k < 3; ++k) {
        SCOPED_TRACE(k);
        EXPECT_EQ(Int(t, 2, 2 * k), cases[k].nsd);
        EXPECT_EQ(Int(t, 3, 2 * k), cases[k].collapsed);
    }
    EXPECT_DOUBLE_EQ(Real(t, 4, 1), 0.08);
    EXPECT_DOUBLE_EQ(Real(t, 5, 1), 0.2);
    EXPECT_DOUBLE_EQ(Real(t, 6, 1), 2.5);
    EXPECT_DOUBLE_EQ(Real(t, 7, 1), 2.7);
    // A scan that recorded no first yield has no a1, and so no au/a1; one without an elastic
    // limit has no q: each reads as not computed, not as 0.
    PushoverBlock& noYield = Block(0, 1);
    noYield.limitStates[4].slots[kAcceleration] = 0.15;
    noYield.loadFactors[0] = 0.1;
    noYield.behaviourFactor = 2.0;
    for (int column : {4, 6, 7})
        EXPECT_EQ(Text(t, column, 0), "---") << column;
    EXPECT_EQ(Text(t, 4, 2), "---");
    EXPECT_DOUBLE_EQ(Real(t, 5, 2), 0.15);
    EXPECT_EQ(Text(t, 6, 2), "---");
    EXPECT_DOUBLE_EQ(Real(t, 7, 2), 2.0);
    EXPECT_EQ(t.HintText(1), "Massa totale attivata [t]");
}

TEST_F(ModalPushoverTables, LargestFirstModeParticipationIsFlaggedAmongTheScansShown) {
    projectSettings.pushoverDistribution = 0;
    Analyse();
    Block(0, 0).modeMeasures = {0.62, 0.2};
    Block(0, 1).modeMeasures = {0.75, 0.1};
    Block(0, 2).modeMeasures = {0.75, 0.05};
    Block(0, 1).dominantModes = {2, 0};
    // The constant distribution is not shown: its larger share is not the maximum.
    Block(1, 0).modeMeasures = {0.9, 0.0};
    TdtPshMecc t;
    EXPECT_DOUBLE_EQ(t.pmax, 0.75);
    const bool flagged[] = {false, true, true};
    for (int r = 0; r < 3; ++r) {
        SCOPED_TRACE(r);
        bool alert = false;
        Real(t, 2, r, &alert);
        EXPECT_EQ(alert, flagged[r]);
    }
    EXPECT_EQ(Int(t, 1, 1), 3);
    EXPECT_EQ(Int(t, 3, 1), 1);
    EXPECT_DOUBLE_EQ(Real(t, 2, 1), 75);
    EXPECT_DOUBLE_EQ(Real(t, 4, 1), 10);
}

TEST_F(ModalPushoverTables, VerificationShowsTheCurrentLimitState) {
    Analyse();
    // SLV is state record 5, SLD record 3.
    auto& slv = Block(0, 1).limitStates[5].slots;
    slv[kEquivalentStiff] = 25000;
    slv[kPeriod] = 0.4;
    slv[kElasticForce] = 90000;
    slv[kYieldForce] = 25000;
    slv[kQStar] = 3.6;
    slv[kElasticSpectrum] = 0.7;
    slv[kCapacity] = 2.5;
    slv[kDemand] = 3.1;
    slv[kPgaCapacity] = 0.2;
    slv[kPgaDemand] = 0.25;
    Block(0, 1).limitStates[3].slots[kQStar] = 1.5;
    Block(0, 0).limitStates[5].slots[kPgaCapacity] = 0.1;
    currentPshCase = 2 * 4 + 2; // row 2, SLV
    TdtPshVer08 t(true);
    EXPECT_EQ(t.title, "Risultati verifica pushover SLV: S.Vita");
    EXPECT_EQ(TdtPshVer08(false).title, "Risultati verifica pushover");
    struct Col {
        int column;
        double value;
        bool alert;
    };
    for (const Col& c :
         {Col{1, 25, false}, Col{2, 0.4, false}, Col{3, 90, false}, Col{4, 25, false},
          Col{5, 3.6, true}, Col{6, 0.7 * 0.8, false}, Col{7, 2.5, false}, Col{8, 3.1, false},
          Col{9, 0.2, false}, Col{10, 0.25, false}, Col{11, 0.8, true}}) {
        SCOPED_TRACE(t.HeaderText(c.column));
        bool alert = false;
        EXPECT_NEAR(Real(t, c.column, 2, &alert), c.value, 1e-12);
        EXPECT_EQ(alert, c.alert);
    }
    EXPECT_EQ(Cp1252ToUtf8(t.HintText(7)), "Capacità di spostamento in cm");
    // A state without demand shows no factor.
    EXPECT_FALSE(IsAssigned(t.Cell(11, 0)));

    currentPshCase = 2 * 4 + 1; // SLD: q* 1.5 passes
    bool alert = true;
    EXPECT_DOUBLE_EQ(Real(t, 5, 2, &alert), 1.5);
    EXPECT_FALSE(alert);
}

TEST_F(ModalPushoverTables, PushoverRowsSelectTheirCaseAtTheCurrentLimitState) {
    Analyse();
    currentPshCase = 2; // row 0, SLV
    Psh08GridRules ana(kPshAna08Title);
    ana.RowSelected(3);
    EXPECT_EQ(currentPshCase, 3 * 4 + 2);
    EXPECT_EQ(ana.CurrentRow(), 4);
    EXPECT_EQ(ana.Title(), "Risultati analisi pushover");

    // Only SLD and SLC are selected: the items step between them within the row.
    projectSettings.limitStateMask = 0b1010;
    currentPshCase = 3 * 4 + 1;
    PshVer08GridRules ver;
    EXPECT_TRUE(ver.NextItem());
    EXPECT_EQ(currentPshCase, 3 * 4 + 3);
    EXPECT_EQ(ver.Title(), "Risultati verifica pushover SLC: Collasso");
    EXPECT_TRUE(ver.NextItem());
    EXPECT_EQ(currentPshCase, 3 * 4 + 1);
    EXPECT_TRUE(ver.PrevItem());
    EXPECT_EQ(currentPshCase, 3 * 4 + 3);
}

TEST_F(ModalPushoverTables, Dm96ResultsAgainstTheMinimaOfTheSite) {
    projectSettings.normativeCode = 1;
    Analyse();
    ASSERT_EQ(risAnalisi->DistributionCount(), 1);
    SeismicSite& site = projectSettings.seismicSite;
    site.dmSafetyElastic = 100;
    site.dmSafetyCracking = 120;
    site.dmSafetyUltimate = 150;
    PushoverBlock& b = Block(0, 2);
    // Each state's capacity and demand as the analysis writes them, its factor already over its
    // minimum: the elastic limit at its minimum passes, the cracking limit's 1,1 below its 1,2
    // fails, the ultimate's 1,6 over its 1,5 passes, as the check summary reads them.
    auto state = [&b](size_t s, double capacity, double minimum) {
        b.limitStates[s].slots[kPgaCapacity] = capacity;
        b.limitStates[s].slots[kPgaDemand] = 0.2;
        b.limitStates[s].slots[kCapacityRatio] = capacity / (minimum * 0.2);
    };
    state(0, 0.2, 1.0);
    state(1, 0.22, 1.2);
    state(4, 0.32, 1.5);
    TdtPshVer96 t;
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.columnCount, 6);
    EXPECT_EQ(Text(t, 0, 2), "90 °L");
    struct Col {
        int column;
        double value;
        bool alert;
    };
    for (const Col& c : {Col{1, 1.0, false}, Col{2, 1.1 / 1.2, true}, Col{3, 1.6 / 1.5, false},
                         Col{4, 0.32, false}, Col{5, 0.2, false}}) {
        SCOPED_TRACE(t.HeaderText(c.column));
        bool alert = false;
        EXPECT_DOUBLE_EQ(Real(t, c.column, 2, &alert), c.value);
        EXPECT_EQ(alert, c.alert);
    }
    PshVer96GridRules rules;
    rules.RowSelected(2);
    EXPECT_EQ(currentPshCase, 2);
    EXPECT_EQ(rules.CurrentRow(), 3);
}

namespace {

// A level of segments with their out-of-plane check records, on panels of known strengths.
class OutOfPlaneTables : public ModalPushoverTables {
protected:
    void SetUp() override {
        ModalPushoverTables::SetUp();
        currentLiv = 1;
        PanRec& p = AddPan(1, 1, 1);
        p.ownF = 40000; // 4 kgf/cm2
        p.ownFv = 1500; // 0.15 kgf/cm2
        // The segments live in the wall model, where the tables look their records up.
        parModelTable[1].assign(1, ParModelRec{});
        Segs().resize(3);
        for (int i = 0; i < 3; ++i) {
            SegmentRec& s = Segs()[static_cast<size_t>(i)];
            s = SegmentRec{};
            s.level = 1;
            s.pan = 0;
            s.number = static_cast<int16_t>(i);
            s.thickness = 30;
            s.length = 100.0 * (i + 1);
        }
    }
    void Build(int count) {
        Analyse();
        analisi->segmentCounts[1] = static_cast<int16_t>(count);
        NewResults();
        // One spandrel follows the segments and is no row.
        auto& recs = analisi->elementChecks[1];
        recs.assign(static_cast<size_t>(count + 1), ElementCheckRec{});
        for (int i = 0; i < count; ++i) {
            ElementCheckRec& r = recs[static_cast<size_t>(i)];
            r.index = static_cast<int16_t>(i);
            r.pan = 4;
            r.par = 0;
            r.segment = &Segs()[static_cast<size_t>(i)];
        }
    }
    void TearDown() override {
        for (auto& level : parModelTable)
            level.clear();
        ModalPushoverTables::TearDown();
    }
    static ElementCheckRec& Check(int i) {
        return analisi->elementChecks[1][static_cast<size_t>(i)];
    }
    static ArenaVector<SegmentRec>& Segs() { return parModelTable[1][0].segments; }
};

} // namespace

TEST_F(OutOfPlaneTables, OneRowPerSegmentOrOnePerCombination) {
    Build(3);
    TdtVptSi08 ntc(true);
    TdtVptSi81 dm(true);
    EXPECT_EQ(ntc.rowCount, 3);
    EXPECT_EQ(dm.rowCount, 6);
    EXPECT_EQ(ntc.title, "Verifiche sismiche pressoflessione f.piano al livello 1");
    EXPECT_EQ(dm.title, "Verifiche sismiche a pressoflessione fuori piano al livello 1");
    EXPECT_EQ(TdtVptSi81(false).title,
              "Verifiche sismiche a pressoflessione fuori piano ai livelli");
    for (int r = 0; r < 6; ++r) {
        SCOPED_TRACE(r);
        const bool odd = r % 2 == 1;
        for (int c = 0; c < 3; ++c)
            EXPECT_EQ(IsAssigned(dm.Cell(c, r)), !odd);
        EXPECT_EQ(Text(dm, 4, r), odd ? "min" : "max");
    }
    EXPECT_EQ(Int(dm, 0, 4), 3);
    EXPECT_EQ(Int(dm, 1, 4), 5);
    EXPECT_DOUBLE_EQ(Real(dm, 2, 4), 0.9); // 30 x 300 cm
    EXPECT_EQ(Int(ntc, 0, 1), 2);
    EXPECT_DOUBLE_EQ(Real(ntc, 2, 1), 0.6);
    EXPECT_EQ(ntc.HintText(2), "Area del setto in mq");

    // Another level has no records.
    currentLiv = 2;
    EXPECT_EQ(TdtVptSi08(true).rowCount, 0);
}

TEST_F(OutOfPlaneTables, SafetyFactorsAboveTenAreCappedAndBelowOneFlagged) {
    Build(3);
    struct Case {
        double fss;
        const char* text;
        bool alert;
    };
    const Case cases[] = {{12.5, ">10", false}, {0.85, "0.85", true}, {10, "10.00", false}};
    for (int i = 0; i < 3; ++i) {
        Check(i).ntcFss = cases[i].fss;
        Check(i).oldFss = {cases[i].fss, 1.0};
    }
    TdtVptSi08 ntc(true);
    TdtVptSi81 dm(true);
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(cases[i].text);
        bool alert = !cases[i].alert;
        EXPECT_EQ(Text(ntc, 7, i, &alert), cases[i].text);
        EXPECT_EQ(alert, cases[i].alert);
        alert = !cases[i].alert;
        EXPECT_EQ(Text(dm, 9, 2 * i, &alert), cases[i].text);
        EXPECT_EQ(alert, cases[i].alert);
    }
}

TEST_F(OutOfPlaneTables, NtcForcesAndMomentsInBothUnitSystems) {
    Build(1);
    ElementCheckRec& r = Check(0);
    r.ntcN = 10197.16; // 100 kN
    r.ntcMs = 60000;   // kgf cm
    r.ntcMq = 41971.6; // with the part above: 1019.716 kgf m = 10 kN m
    r.ntcMr = 90000;
    r.ntcSection = 1;
    struct Case {
        int system;
        double n, ma, mr;
        int forceDecimals, momentDecimals;
        const char* nHint;
    };
    for (const Case& c : {Case{0, 100, 10, 900 / 101.9716, 2, 3, "Sforzo normale in kN"},
                          Case{1, 10197.16, 1019.716, 900, 0, 1, "Sforzo normale in kg"}}) {
        SCOPED_TRACE(c.system);
        unitSystem = static_cast<int16_t>(c.system);
        TdtVptSi08 t(true);
        t.PrepareColumns();
        EXPECT_EQ(t.columns[4].decimals, c.forceDecimals);
        EXPECT_EQ(t.columns[5].decimals, c.momentDecimals);
        EXPECT_EQ(t.columns[6].decimals, c.momentDecimals);
        EXPECT_EQ(t.HintText(4), c.nHint);
        EXPECT_NEAR(Real(t, 4, 0), c.n, 1e-9);
        bool alert = false;
        EXPECT_NEAR(Real(t, 5, 0, &alert), c.ma, 1e-9);
        EXPECT_TRUE(alert); // Ma 101971.6 > Mru 90000
        EXPECT_NEAR(Real(t, 6, 0, &alert), c.mr, 1e-9);
        EXPECT_TRUE(alert);
        EXPECT_EQ(Text(t, 3, 0), "mezz.");
    }
    r.ntcMr = 120000;
    r.ntcSection = 0;
    TdtVptSi08 t(true);
    bool alert = true;
    Real(t, 6, 0, &alert);
    EXPECT_FALSE(alert);
    EXPECT_EQ(Text(t, 3, 0), "piede");
}

TEST_F(OutOfPlaneTables, Dm96StressesBesideTheirSeismicLimits) {
    Build(1);
    ElementCheckRec& r = Check(0);
    r.oldN = {2000, 1500};
    r.oldE = {4.5, 1.2};
    r.oldSection = {1, 0};
    r.oldSigma0 = {-0.2, 0.5};
    r.oldSigma1 = {3.0, 4.5};
    const double factor = SegmentSeismicFactor(Segs()[0]);
    // The limits: 0.15 and 4 kgf/cm2 over the masonry's seismic factor (1 without one).
    const double f = factor > 0 ? factor : 1.0;
    unitSystem = 1;
    TdtVptSi81 t(true);
    t.PrepareColumns();
    EXPECT_EQ(t.columns[5].decimals, 0);
    EXPECT_DOUBLE_EQ(Real(t, 5, 1), 1500);
    EXPECT_DOUBLE_EQ(Real(t, 6, 0), 4.5);
    EXPECT_EQ(Text(t, 3, 0), "mezz.");
    EXPECT_EQ(Text(t, 3, 1), "piede");
    bool alert = false;
    EXPECT_EQ(Text(t, 7, 0, &alert), FormatFixed(-0.2, 1) + " (" + FormatFixed(-0.15 / f, 1) + ")");
    EXPECT_EQ(alert, -0.2 < -0.15 / f);
    EXPECT_EQ(Text(t, 8, 1, &alert), "4.5 (" + FormatFixed(4.0 / f, 1) + ")");
    EXPECT_EQ(alert, 4.5 > 4.0 / f);
    EXPECT_EQ(t.HintText(7), "Tensione normale mimima (negativa per trazione) in kg/cmq");

    // SI: N/cmq with no decimals; 4 kgf/cm2 is 39.2266 N/cm2.
    unitSystem = 0;
    EXPECT_EQ(Text(t, 8, 0), "29 (" + FormatFixed(39.2266 / f, 0) + ")");
    EXPECT_DOUBLE_EQ(Real(t, 6, 0), 4.5);
}

TEST_F(OutOfPlaneTables, RowsSelectTheirElementCheck) {
    Build(3);
    VptSiGridRules dm(2, kVptSi81Title), ntc(1, kVptSi08Title);
    dm.RowSelected(5);
    EXPECT_EQ(currentElemCheck, 3);
    EXPECT_EQ(dm.CurrentRow(), 5);
    EXPECT_EQ(ntc.CurrentRow(), 3);
    ntc.RowSelected(0);
    EXPECT_EQ(currentElemCheck, 1);
    EXPECT_EQ(dm.RowCount(), 6);
    EXPECT_EQ(ntc.Title(), "Verifiche sismiche pressoflessione f.piano al livello 1");
}

namespace {

// The improvement and vulnerability tables on hand-set check summaries and level values.
class AssessmentTables : public ModalPushoverTables {
protected:
    void SetUp() override {
        ModalPushoverTables::SetUp();
        SeismicSite& site = projectSettings.seismicSite;
        site.regionalReduction = 100;
        site.spectrumAg[0][0] = 80;  // SLO
        site.spectrumAg[1][0] = 100; // SLD
        site.spectrumAg[2][0] = 250; // SLV
        site.spectrumAg[3][0] = 320; // SLC
        site.returnPeriod[2] = 475;
        // D.M. 1996: C 0.07, beta1 1.4 (masonry), beta2 1, Fp 1, Ff 1.
        site.dmIntensity = 7;
        site.dmStructure1 = 140;
        site.dmStructure2 = 100;
        site.dmProtection = 100;
        site.dmFoundation = 100;
        LivRec rec;
        DefaultLiv(rec, 3.0);
        ASSERT_EQ(InsertLiv(2, &rec), 1);
        // The new level resets the check catalogue; the tests set the slots they need.
        for (CheckSummaryRec& s : checkSummary)
            s = CheckSummaryRec{};
    }
    void TearDown() override {
        for (CheckSummaryRec& s : checkSummary)
            s = CheckSummaryRec{};
        programFolder.clear();
        ModalPushoverTables::TearDown();
    }
    static void Activate(int slot, bool seismic, double minimum) {
        CheckSummaryRec& s = checkSummary[static_cast<size_t>(slot)];
        s.active = 1;
        s.seismicCheck = seismic ? 1 : 0;
        s.minimum = minimum;
    }
    static LivRec& Liv(int l) { return livTable[static_cast<size_t>(l)]; }
    static float& V(int l, int i) { return Liv(l).vulnValues[static_cast<size_t>(i)]; }
};

} // namespace

TEST_F(AssessmentTables, ImprovementRowsAreTheActiveSeismicChecks) {
    Activate(3, false, 2.0);
    Activate(6, true, 1.2);
    Activate(8, true, 0.8);
    Activate(10, true, 1.5);
    Activate(14, true, 1000000.0); // no element found
    // The table of an analysis: its overturning row needs a section computed.
    modelState[6] = 1;
    TdtQms t;
    ASSERT_EQ(ImprovementCheckSlots(), (std::vector<int>{6, 8, 14}));
    EXPECT_EQ(t.rowCount, 3);
    EXPECT_EQ(t.columnCount, 7);
    EXPECT_EQ(Text(t, 0, 0), Cp1252ToUtf8(CheckShortName(&checkSummary[6])));
    // A section the analysis could not compute makes no row; a computed one does.
    RibRec rib{};
    rib.state = 1;
    ASSERT_TRUE(SetRibSections({rib}));
    EXPECT_EQ(ImprovementCheckSlots(), (std::vector<int>{6, 8, 14}));
    ribTable[0].state = 2;
    TdtQms withRib;
    EXPECT_EQ(ImprovementCheckSlots(), (std::vector<int>{6, 8, 10, 14}));
    EXPECT_EQ(withRib.rowCount, 4);
    FreeRibTable();
    TdtQms again;
    ASSERT_EQ(again.rowCount, 3);

    // NTC 2008 demand of the seismic local checks: the SLV ag, 0.25 g, times Rsr 1.
    struct Row {
        int row;
        double ca, d;
        const char* caD;
        bool alert;
    };
    for (const Row& r : {Row{0, 0.3, 0.25, "si", false}, Row{1, 0.2, 0.25, "no", true}}) {
        SCOPED_TRACE(r.row);
        EXPECT_NEAR(Real(again, 2, r.row), r.ca, 1e-12);
        EXPECT_NEAR(Real(again, 4, r.row), r.d, 1e-12);
        bool alert = !r.alert;
        EXPECT_EQ(Text(again, 5, r.row, &alert), r.caD);
        EXPECT_EQ(alert, r.alert);
    }
    // A check without a worst element shows no capacity and no outcome.
    for (int c : {2, 5, 6})
        EXPECT_FALSE(IsAssigned(again.Cell(c, 2)));
    EXPECT_NEAR(Real(again, 4, 2), 0.25, 1e-12);

    // Under D.M. 1996 the demand is C beta1 beta2 Fp Ff Rsr = 0.07 x 1.4 = 0.098 g.
    projectSettings.normativeCode = 1;
    EXPECT_NEAR(ImprovementDemand(6), 0.098, 1e-12);
    EXPECT_NEAR(ImprovementDemand(15), 0.098, 1e-12);
    projectSettings.normativeCode = 0;
    const double expected[] = {0.08, 0.10, 0.25, 0.32};
    for (int s = 12; s <= 15; ++s)
        EXPECT_NEAR(ImprovementDemand(s), expected[s - 12], 1e-12);
}

TEST_F(AssessmentTables, TypedPreexistingCapacityIsKeptAsTyped) {
    Activate(6, true, 1.2);
    TdtQms t;
    QmsGridRules rules;
    struct Case {
        const char* typed;
        double capacity;
        const char* caCe;
        bool alert;
    };
    // D = 0.25 g, Ca = 1.2 D = 0.30 g.
    for (const Case& c : {Case{"0,3", 0.3, "si", false}, Case{"0.35", 0.35, "no", true},
                          Case{"0.2", 0.2, "si", false}, Case{"abc", 0.2, "si", false}}) {
        SCOPED_TRACE(c.typed);
        EXPECT_EQ(rules.SetCellValue(3, 0, std::string(c.typed)), 0);
        EXPECT_EQ(PreexistingCapacity(6), c.capacity);
        EXPECT_EQ(Real(t, 3, 0), c.capacity);
        bool alert = !c.alert;
        EXPECT_EQ(Text(t, 6, 0, &alert), c.caCe);
        EXPECT_EQ(alert, c.alert);
    }
    // A new demand leaves the capacity as typed: D = 0.40 g, Ca = 0.48 g.
    projectSettings.seismicSite.spectrumAg[2][0] = 400;
    EXPECT_EQ(Real(t, 3, 0), 0.2);
    // Other columns change nothing; without demand none is typed.
    rules.SetCellValue(2, 0, 5.0);
    EXPECT_EQ(PreexistingCapacity(6), 0.2);
    projectSettings.seismicSite.spectrumAg[2][0] = 0;
    rules.SetCellValue(3, 0, 0.5);
    EXPECT_EQ(PreexistingCapacity(6), 0.2);
}

TEST_F(AssessmentTables, Lv1RowsPerLevelAndDirection) {
    V(1, vvArea) = 20000; // cm2
    V(1, vvArea + 1) = 30000;
    V(1, vvWeight) = 100000; // kgf: 2 kgf/cm2 over both directions
    V(1, vvTau + 1) = 0.9;
    V(1, vvRegularity + 1) = 0.85;
    V(1, vvTorsion + 1) = 1.1;
    V(1, vvShearShare) = 0.6;
    V(1, vvResistance + 1) = 20394.32f; // 200 kN
    V(1, vvSpectral + 1) = 0.3f;
    V(1, vvReturnPeriod + 1) = 237.5f;
    V(1, vvSiteAg + 1) = 200;
    Liv(1).failureMode = {0, 1};
    Liv(1).spandrelMode = {1, 0};
    V(0, vvArea) = 40000;
    V(0, vvWeight) = 120000;
    TdtQvu08 t;
    EXPECT_EQ(t.rowCount, 6);
    EXPECT_EQ(t.columnCount, 17);
    // Level 0 shows the index, the direction, the areas, the stresses and e* only.
    for (int c = 0; c < 17; ++c) {
        SCOPED_TRACE(t.HeaderText(c));
        const bool shown = c <= 1 || (c >= 7 && c <= 10);
        EXPECT_EQ(IsAssigned(t.Cell(c, 0)), shown);
    }
    EXPECT_FALSE(IsAssigned(t.Cell(0, 3)));
    EXPECT_EQ(Int(t, 0, 2), 1);
    EXPECT_EQ(Text(t, 1, 3), "Y");
    EXPECT_EQ(Int(t, 2, 3), 1);
    EXPECT_EQ(Int(t, 3, 3), 0);
    ASSERT_TRUE(t.columns[2].list);
    EXPECT_EQ(t.columns[2].list->items, (std::vector<std::string>{"taglio", "pressofl."}));
    EXPECT_EQ(t.columns[3].list->items, (std::vector<std::string>{"resistenti", "deboli"}));

    struct Col {
        int column;
        double value;
    };
    for (const Col& c : {Col{4, 0.85}, Col{5, 1.1}, Col{6, 0.6}, Col{7, 3.0}, Col{8, 2.0},
                         Col{9, 0.9}, Col{11, 20394.32}, Col{12, 0.3}, Col{13, 237.5}, Col{14, 0.2},
                         Col{15, 0.5}, Col{16, 0.8}}) {
        SCOPED_TRACE(t.HeaderText(c.column));
        unitSystem = 1;
        EXPECT_NEAR(Real(t, c.column, 3), c.value, 1e-3); // stored as float
    }
    // e* = 0.75 + 0.25 x 2^-0.75 for three levels.
    EXPECT_NEAR(Real(t, 10, 3), 0.75 + 0.25 * std::pow(2.0, -0.75), 1e-12);
    // SI: 200 kN, 2 kgf/cm2 = 19.6133 N/cm2.
    unitSystem = 0;
    t.PrepareColumns();
    EXPECT_NEAR(Real(t, 11, 3), 200.0, 1e-3);
    EXPECT_NEAR(Real(t, 8, 3), 19.6133, 1e-4);
    EXPECT_EQ(t.columns[8].decimals, 1);
    EXPECT_EQ(t.columns[11].decimals, 2);
    EXPECT_EQ(t.HintText(11), "Capacita': Forza resistente a taglio in kN");
    unitSystem = 1;
    t.PrepareColumns();
    EXPECT_EQ(t.columns[8].decimals, 2);
    EXPECT_EQ(t.columns[11].decimals, 0);
    // Without walls the mean stress is not shown; without a site period no index either: it
    // reads as not computed, not as 0.
    EXPECT_FALSE(IsAssigned(t.Cell(8, 4)));
    projectSettings.seismicSite.returnPeriod[2] = 0;
    EXPECT_EQ(Text(t, 15, 3), "---");
    // A capacity at or beyond the grid's last period, where the search stops, reads as the
    // check table reads it; one short of it is a number.
    V(1, vvReturnPeriod + 1) = 2475;
    EXPECT_EQ(Text(t, 13, 3), ">2475");
    EXPECT_EQ(ReportCellText(t.columns[13], t.Cell(13, 3)), ">2475");
    V(1, vvReturnPeriod + 1) = 2474.5f;
    EXPECT_NEAR(Real(t, 13, 3), 2474.5, 1e-9);
    // A return period and acceleration the site hazard could not give: no number in their
    // cells nor in the ratios made of them; the storey's own capacity stays.
    V(1, vvReturnPeriod + 1) = kNoHazardValue;
    V(1, vvSiteAg + 1) = kNoHazardValue;
    for (int c : {13, 14, 15, 16})
        EXPECT_FALSE(IsAssigned(t.Cell(c, 3))) << t.HeaderText(c);
    EXPECT_NEAR(Real(t, 12, 3), 0.3, 1e-6);
}

TEST_F(AssessmentTables, Lv1ChoicesGoToTheirLevelAndDirection) {
    Qvu08GridRules rules;
    struct Case {
        int column, row;
        CellValue value;
        std::array<int16_t, 2> failure, spandrel;
    };
    const Case cases[] = {
        {2, 3, int32_t{1}, {0, 1}, {0, 0}},
        {3, 2, std::string("1"), {0, 1}, {1, 0}},
        {2, 3, int32_t{5}, {0, 1}, {1, 0}}, // not an item
        {3, 1, int32_t{1}, {0, 1}, {1, 0}}, // the foundation level takes no choice
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.column) + "/" + std::to_string(c.row));
        EXPECT_EQ(rules.SetCellValue(c.column, c.row, c.value), 0);
        EXPECT_EQ(Liv(1).failureMode, c.failure);
        EXPECT_EQ(Liv(1).spandrelMode, c.spandrel);
    }
    EXPECT_EQ(Liv(0).spandrelMode, (std::array<int16_t, 2>{0, 0}));
    rules.RowSelected(5);
    EXPECT_EQ(currentLiv, 2);
    EXPECT_EQ(rules.CurrentRow(), 5);
    EXPECT_EQ(rules.RowCount(), 6);
}

TEST_F(AssessmentTables, ConventionalVulnerabilityAgainstTheReferenceCoefficient) {
    V(1, vvArea) = 20000;
    V(1, vvArea + 1) = 30000;
    V(1, vvResistance) = 14000;
    V(1, vvResistance + 1) = 10000;
    V(1, vvTau) = 0.5;
    V(1, vvTau + 1) = 0.4;
    V(1, vvWeight) = 50000;
    Liv(1).ampFactor = 100;
    Liv(1).vulnMurType = 7;
    V(2, vvWeight) = 0; // no weight: no C
    Liv(2).ampFactor = 100;
    TdtQvu96 t;
    EXPECT_EQ(t.rowCount, 3);
    ASSERT_TRUE(t.columns[1].list);
    EXPECT_EQ(t.columns[1].list->items.size(), 8u);
    unitSystem = 1;
    // C = min(14000, 10000) / (1 x 50000) = 0.2; Crif = 2 x 0.07.
    EXPECT_NEAR(Real(t, 8, 1), 0.2, 1e-12);
    EXPECT_NEAR(Real(t, 9, 1), 0.14, 1e-12);
    bool alert = true;
    EXPECT_EQ(Text(t, 10, 1, &alert), "si");
    EXPECT_FALSE(alert);
    // The computed masonry takes the strength of the direction with the larger resistance.
    EXPECT_NEAR(Real(t, 2, 1), 0.5, 1e-6);
    EXPECT_NEAR(Real(t, 5, 1), 10000, 1e-9);
    EXPECT_NEAR(Real(t, 6, 1), 50000, 1e-9);
    for (int c : {5, 6, 7, 8, 9, 10})
        EXPECT_FALSE(IsAssigned(t.Cell(c, 0)));
    for (int c : {8, 10})
        EXPECT_FALSE(IsAssigned(t.Cell(c, 2)));
    EXPECT_NEAR(Real(t, 9, 2), 0.14, 1e-12);

    // C equal to Crif does not pass, and is no alert; below it is.
    projectSettings.seismicSite.dmIntensity = 10;
    alert = true;
    EXPECT_EQ(Text(t, 10, 1, &alert), "no");
    EXPECT_FALSE(alert);
    projectSettings.seismicSite.dmIntensity = 11;
    EXPECT_EQ(Text(t, 10, 1, &alert), "no");
    EXPECT_TRUE(alert);
}

TEST_F(AssessmentTables, ConventionalEditsSetMasonryStrengthAndAmplification) {
    Qvu96GridRules rules;
    unitSystem = 1;
    Liv(1).ampFactor = 100;
    // A masonry of the table brings its strength; typing then changes it.
    rules.SetCellValue(1, 1, int32_t{2});
    EXPECT_EQ(Liv(1).vulnMurType, 2);
    EXPECT_EQ(Liv(1).tauRef, 8000);
    TdtQvu96 t;
    EXPECT_NEAR(Real(t, 2, 1), 0.8, 1e-12);
    rules.SetCellValue(2, 1, std::string("1,25"));
    EXPECT_EQ(Liv(1).tauRef, 12500);
    // The building's own masonry keeps the computed strength: typing changes nothing.
    rules.SetCellValue(1, 1, int32_t{7});
    rules.SetCellValue(2, 1, std::string("3"));
    EXPECT_EQ(Liv(1).vulnMurType, 7);
    EXPECT_EQ(Liv(1).tauRef, 12500);

    struct Case {
        const char* typed;
        int32_t stored;
    };
    for (const Case& c : {Case{"1.5", 150}, Case{"9", 500}, Case{"0.1", 50}, Case{"x", 50}}) {
        SCOPED_TRACE(c.typed);
        rules.SetCellValue(7, 1, std::string(c.typed));
        EXPECT_EQ(Liv(1).ampFactor, c.stored);
    }
    // The foundation level takes the masonry only.
    Liv(0).vulnMurType = 1;
    Liv(0).tauRef = 5000;
    const int32_t amplification = Liv(0).ampFactor;
    rules.SetCellValue(7, 0, std::string("2.5"));
    rules.SetCellValue(2, 0, std::string("2"));
    EXPECT_EQ(Liv(0).ampFactor, amplification);
    EXPECT_EQ(Liv(0).tauRef, 5000);
    rules.SetCellValue(1, 0, int32_t{0});
    EXPECT_EQ(Liv(0).vulnMurType, 0);
    EXPECT_EQ(Liv(0).tauRef, 3000);
    rules.RowSelected(2);
    EXPECT_EQ(currentLiv, 2);
    EXPECT_EQ(rules.CurrentRow(), 3);
}

TEST_F(AssessmentTables, ChoicesRerunTheVulnerabilityOfTheAnalysedModel) {
    // The levels have no walls: a rerun leaves no resistance.
    Analyse();
    struct Case {
        int normativeCode;
        int column, row;
        CellValue value;
    };
    for (const Case& c : {Case{1, 1, 1, int32_t{3}}, Case{1, 7, 1, std::string("1.2")},
                          Case{0, 2, 2, int32_t{1}}, Case{0, 3, 3, int32_t{1}}}) {
        SCOPED_TRACE(c.column);
        projectSettings.normativeCode = static_cast<int16_t>(c.normativeCode);
        V(1, vvResistance) = V(1, vvResistance + 1) = 999;
        if (c.normativeCode == 1)
            Qvu96GridRules().SetCellValue(c.column, c.row, c.value);
        else
            Qvu08GridRules().SetCellValue(c.column, c.row, c.value);
        EXPECT_EQ(V(1, vvResistance), 0.0f);
        EXPECT_EQ(V(1, vvResistance + 1), 0.0f);
    }
}

TEST_F(AssessmentTables, HazardAndSpectraOfTheSite) {
    SeismicSite& site = projectSettings.seismicSite;
    site.returnPeriod = {30, 50, 475, 975};
    site.hazardAg = {60, 75, 250, 320};
    site.hazardF0 = {240, 245, 250, 255};
    site.hazardTcStar = {25, 27, 30, 32};
    site.spectrumAg[2] = {250, 250};
    site.cornerPeriods[2] = {{{15, 45, 260}, {5, 15, 100}}};
    site.soilFactorH[2] = 120;
    site.soilFactorV[2] = 100;
    site.topoFactorH[2] = 110;
    site.topoFactorV[2] = 100;
    site.spectrumFactor[0] = {100, 100};
    site.spectrumFactor[2] = {280, 150};
    TdtPerSis hazard;
    EXPECT_EQ(hazard.rowCount, 4);
    EXPECT_EQ(Text(hazard, 0, 2), "SLV");
    EXPECT_EQ(Int(hazard, 1, 2), 475);
    EXPECT_DOUBLE_EQ(Real(hazard, 2, 2), 0.25);
    EXPECT_DOUBLE_EQ(Real(hazard, 3, 2), 2.5);
    EXPECT_DOUBLE_EQ(Real(hazard, 4, 2), 0.3);

    TdtSpettri spectra;
    EXPECT_EQ(spectra.rowCount, 8);
    EXPECT_EQ(Text(spectra, 0, 6), "SLV verticale");
    const double horizontal[] = {0.25, 0.15, 0.45, 2.6, 2.5, 1.2, 1.1};
    for (int c = 1; c <= 7; ++c)
        EXPECT_NEAR(Real(spectra, c, 2), horizontal[c - 1], 1e-12) << spectra.HeaderText(c);
    // Vertical amplification Fv = 1.35 F0 (ag/g)^0.5 = 1.35 x 2.5 x 0.5 (NTC 2008 (3.2.10)).
    EXPECT_NEAR(Real(spectra, 5, 6), 1.6875, 1e-3);
    EXPECT_NEAR(Real(spectra, 9, 6), 1.5, 1e-12);
    // The damping factor belongs to SLO and SLD, the behaviour factor to SLV.
    EXPECT_DOUBLE_EQ(Real(spectra, 8, 0), 1.0);
    for (int r : {2, 3})
        EXPECT_FALSE(IsAssigned(spectra.Cell(8, r)));
    for (int r : {0, 1, 3, 7})
        EXPECT_FALSE(IsAssigned(spectra.Cell(9, r)));
}

TEST_F(OutOfPlaneTables, LimitValuesOfTheSegmentsForOnePushoverCase) {
    Build(2);
    Segs()[1].reserved3 = 1; // takes part out of its plane in full
    Block(1, 2).angleDegrees = 90;
    ElementResultRec* e = risAnalisi->ElementResult(1, 2, 1, 0);
    ASSERT_NE(e, nullptr);
    e->forceInPlane = {1000, 2000, 3000, 4000};
    e->dispInPlane = {0.1, 0.2, 0.3, 0.4};
    e->ratioInPlane = {0.5, 0.6, 0.7, 0.8};
    e->forceOutOfPlane = {10, 20, 30, 40};
    vaSiSetSelector = {1, 0, 2};
    projectSettings.transverseParticipation = 0;
    projectSettings.limitStateMask = 0b0100; // SLV only
    unitSystem = 1;
    TdtVaSiSet t(true);
    EXPECT_EQ(t.columnCount, 15);
    EXPECT_EQ(t.rowCount, 4);
    EXPECT_EQ(Cp1252ToUtf8(t.title),
              "Valori limiti nei setti al livello 1 per sisma orientato a 90° (acc. costante)");
    // Out-of-plane rows are left out unless the segment takes part in full.
    const bool skipped[] = {false, true, false, false};
    for (int r = 0; r < 4; ++r)
        EXPECT_EQ(t.SkipRow(r), skipped[r]) << r;
    EXPECT_FALSE(IsAssigned(t.Cell(2, 1)));
    EXPECT_EQ(Text(t, 0, 0), "1");
    EXPECT_EQ(Text(t, 2, 0), "lgn");
    EXPECT_EQ(Text(t, 2, 3), "trs");
    EXPECT_EQ(Text(t, 0, 3), "");
    // Only the SLV group (columns 9..11) is filled.
    for (int c = 3; c < 15; ++c)
        EXPECT_EQ(IsAssigned(t.Cell(c, 0)), c >= 9 && c <= 11) << c;
    EXPECT_DOUBLE_EQ(Real(t, 9, 0), 3000);
    EXPECT_DOUBLE_EQ(Real(t, 10, 0), 0.3);
    EXPECT_DOUBLE_EQ(Real(t, 11, 0), 0.7);
    projectSettings.transverseParticipation = 100;
    EXPECT_FALSE(t.SkipRow(1));
    EXPECT_DOUBLE_EQ(Real(t, 9, 1), 30);

    // D.M. 1996: one group, the first position, whatever the limit states.
    DeleteAnalysisObjects();
    projectSettings.normativeCode = 1;
    Build(2);
    risAnalisi->ElementResult(0, 1, 1, 1)->forceInPlane[0] = 1500;
    vaSiSetSelector = {0, 0, 1};
    TdtVaSiSet dm(false);
    EXPECT_EQ(dm.columnCount, 6);
    EXPECT_EQ(dm.title, "Valori limite nei setti per sisma orientato");
    EXPECT_EQ(dm.HeaderText(3), "T");
    EXPECT_DOUBLE_EQ(Real(dm, 3, 2), 1500);
}

TEST_F(AssessmentTables, SummariesOfTheChecks) {
    Analyse();
    projectSettings.seismicSite.coordinateMode = 0;
    projectSettings.seismicSite.zoneChoice = 2;
    Activate(0, false, 2.0);
    checkSummary[0].worstRatio = 0.45;
    checkSummary[0].worstElement = 6;
    checkSummary[0].worstLevel = 2;
    Activate(11, false, 1.0); // ties: not in the utilisation summary
    Activate(6, true, 1.2);
    checkSummary[6].worstRatio = 1.3;
    Activate(14, true, 0.9);
    checkSummary[14].worstLevel = 1; // constant distribution
    checkSummary[14].worstElement = 1;
    Block(1, 1).angleDegrees = 45;
    Block(0, 0).limitStates[5].slots[LimitSlot::kQStar] = 2.4;

    TdtQvix ix;
    EXPECT_EQ(ix.checkSlots, (std::vector<int>{0, 6, 14}));
    EXPECT_EQ(Text(ix, 3, 0), "Setto 7 al piano 2");
    EXPECT_EQ(Text(ix, 3, 2), "Sisma 45°C");
    EXPECT_NEAR(Real(ix, 4, 0), 45, 1e-12);
    EXPECT_EQ(Text(ix, 5, 0), "si");
    EXPECT_EQ(Text(ix, 5, 1), "no");
    EXPECT_EQ(Text(ix, 0, 1), Cp1252ToUtf8(CheckShortName(&checkSummary[6])) + " sismica");

    TdtQvas fs;
    EXPECT_EQ(fs.columnCount, 9);
    EXPECT_EQ(fs.checkSlots, (std::vector<int>{6, 14}));
    // SLV: ag 0.25 g; capacity 1.2 x 0.25.
    EXPECT_NEAR(Real(fs, 3, 0), 1.2, 1e-12);
    EXPECT_NEAR(Real(fs, 4, 0), 0.3, 1e-12);
    EXPECT_NEAR(Real(fs, 5, 0), 0.25, 1e-12);
    EXPECT_EQ(Int(fs, 7, 0), 475);
    EXPECT_FALSE(IsAssigned(fs.Cell(2, 0)));
    EXPECT_EQ(Text(fs, 8, 0), "si");
    EXPECT_NEAR(Real(fs, 2, 1), 2.4, 1e-12);
    EXPECT_EQ(Text(fs, 8, 1), "no");
    // The return period of the capacity: the site's curve that reaches 0.3 g (zone 2: 0.250 g
    // at 475 years, 0.330 g at 975).
    const std::optional<int> tr = SiteHazardCurve().ReturnPeriodForPga(0.3);
    ASSERT_TRUE(tr);
    EXPECT_GT(*tr, 475);
    EXPECT_LT(*tr, 975);
    EXPECT_EQ(Text(fs, 6, 0), std::to_string(*tr));

    projectSettings.normativeCode = 1;
    TdtQvas dm;
    EXPECT_EQ(dm.columnCount, 6);
    EXPECT_EQ(dm.HeaderText(5), "Esito");
    EXPECT_NEAR(Real(dm, 4, 0), 0.07, 1e-12);
    EXPECT_NEAR(Real(dm, 3, 0), 1.2 * 0.07, 1e-12);
    EXPECT_EQ(Text(dm, 5, 0), "si");
}

// A local factor the checks keep for "no limit" is no number: 100 where no wall takes a seismic
// moment reads as past 10, as the check tables show a factor, and so does its capacity; 1000000
// where no element was checked shows nothing.
TEST_F(AssessmentTables, SafetyValuesWithoutALimitAreNoNumbers) {
    Analyse();
    projectSettings.seismicSite.coordinateMode = 0;
    projectSettings.seismicSite.zoneChoice = 2;
    Activate(6, true, 100.0);
    Activate(8, true, 1000000.0);
    TdtQvas fs;
    ASSERT_EQ(fs.checkSlots, (std::vector<int>{6, 8}));
    // SLV: ag 0.25 g.
    EXPECT_EQ(Text(fs, 3, 0), ">10.000");
    EXPECT_EQ(Text(fs, 4, 0), ">2.500");
    EXPECT_EQ(Text(fs, 8, 0), "si");
    for (int c : {3, 4, 6, 8})
        EXPECT_FALSE(IsAssigned(fs.Cell(c, 1))) << c;
    TdtQms ms;
    ASSERT_EQ(ImprovementCheckSlots(), (std::vector<int>{6, 8}));
    EXPECT_EQ(Text(ms, 2, 0), ">2.500");
    EXPECT_EQ(Text(ms, 5, 0), "si");
    EXPECT_FALSE(IsAssigned(ms.Cell(2, 1)));
    EXPECT_FALSE(IsAssigned(ms.Cell(5, 1)));
}

TEST_F(AssessmentTables, SeismicMassesOfTheLevelsAboveTheFoundation) {
    LivRec& l = Liv(2);
    l.storeyMass = 80000;
    l.massCentre = {500, 700};
    l.storeyForce = {90000, 120000};
    l.forcePointX = {450, 480};
    l.forcePointY = {650, 660};
    l.stiffnessCentre = {520, 710};
    struct Case {
        int16_t distribution;
        double mc, xg;
        const char* title;
    };
    for (const Case& c :
         {Case{0, 90000, 4.5,
               "Masse sismiche ai livelli equivalenti ad una distribuzione lineare delle "
               "accelerazioni"},
          Case{3, 120000, 4.8,
               "Masse sismiche ai livelli equivalenti ad una distribuzione costante delle "
               "accelerazioni"}}) {
        SCOPED_TRACE(c.distribution);
        masSisDistribution = c.distribution;
        TdtMasSis t(true);
        EXPECT_EQ(t.title, c.title);
        EXPECT_EQ(t.rowCount, 2);
        EXPECT_EQ(Int(t, 0, 1), 2);
        EXPECT_DOUBLE_EQ(Real(t, 1, 1), 6.0); // two storeys of 3 m
        EXPECT_DOUBLE_EQ(Real(t, 2, 1), 80000);
        EXPECT_DOUBLE_EQ(Real(t, 3, 1), 5.0);
        EXPECT_DOUBLE_EQ(Real(t, 5, 1), c.mc);
        EXPECT_DOUBLE_EQ(Real(t, 6, 1), c.xg);
        EXPECT_DOUBLE_EQ(Real(t, 9, 1), 7.1);
        // No modes, no modal storey force.
        EXPECT_DOUBLE_EQ(Real(t, 10, 1), 0.0);
    }
    masSisDistribution = 0;
    EXPECT_EQ(TdtMasSis(false).title, "Masse sismiche ai livelli");
    EXPECT_EQ(TdtMasSis(false).HintText(1), "Quota del livello sulla fondazione in m");
}

TEST_F(OutOfPlaneTables, ReinforcedSegmentsWithTheirBars) {
    Build(2);
    ArmRec* arm = armTable.at(1);
    ASSERT_NE(arm, nullptr);
    arm->endBars = {2, 12, 0};        // only at the ends
    arm->verticalBars = {2, 10, 50};  // 200 / 50 - 1 = 3 dispositions
    arm->horizontalBars = {2, 8, 60}; // 300 / 60 = 5
    arm->minVerticalPct = 30;         // 0.30 % of 30 x 200 cm: 18 cm2
    arm->minHorizontalPct = 0;
    SegmentRec& s = Segs()[1];
    s.armType = 1;
    s.length = 200;
    s.height = 300;
    unitSystem = 1;
    TdtMasArm t(true);
    EXPECT_EQ(t.title, "Caratteristiche dei setti in muratura armata al livello 1");
    EXPECT_EQ(t.rowCount, 2);
    // Plain masonry: a row of empty cells.
    for (int c = 0; c < 15; ++c)
        EXPECT_FALSE(IsAssigned(t.Cell(c, 0))) << c;
    EXPECT_EQ(Text(t, 0, 1), "2");
    EXPECT_EQ(Int(t, 1, 1), 1);
    EXPECT_DOUBLE_EQ(Real(t, 4, 1), 200);
    EXPECT_DOUBLE_EQ(Real(t, 6, 1), 0.9);
    EXPECT_DOUBLE_EQ(Real(t, 7, 1), 0.6);
    EXPECT_EQ(Text(t, 8, 1), "2 x 2ø12");
    EXPECT_EQ(Text(t, 9, 1), "2ø10/50");
    EXPECT_EQ(Text(t, 10, 1), "2ø8/60");
    // Vertical: 3 x 2 bars of 10 and 2 x 2 of 12 give 9.24 cm2; 8.76 more need 12 bars of 10.
    const double a10 = 100 * std::numbers::pi / 400, a12 = 144 * std::numbers::pi / 400;
    EXPECT_EQ(Text(t, 11, 1), "12ø10");
    EXPECT_NEAR(Real(t, 13, 1), (4 * a12 + 6 * a10 + 12 * a10 + 0.5) * 100 / 6000, 1e-12);
    // Horizontal bars already cover their (zero) minimum.
    EXPECT_FALSE(IsAssigned(t.Cell(12, 1)));
    const double a8 = 64 * std::numbers::pi / 400;
    EXPECT_NEAR(Real(t, 14, 1), (10 * a8 + 0.5) * 100 / 9000, 1e-12);
    EXPECT_EQ(TdtMasArm(false).title, "Caratteristiche dei setti in muratura armata");
}

TEST_F(AssessmentTables, ReturnPeriodOfAVeryLargeCapacityIsShownAsBeyondTheHazard) {
    // The hazard grid of the built program.
    const char* dir = std::getenv("VAK_PROGRAM_FOLDER");
    if (!dir) GTEST_SKIP() << "VAK_PROGRAM_FOLDER is not set";
    programFolder = std::string(dir) + "/";
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    projectSettings.normativeCode = 0;
    for (CheckSummaryRec& s : checkSummary)
        s = CheckSummaryRec{};
    Activate(6, true, 10.0); // ten times the SLV demand of L'Aquila
    Activate(8, true, 0.5);
    TdtQvas t;
    ASSERT_EQ(t.rowCount, 2);
    EXPECT_EQ(Text(t, 6, 0), ">2475");
    // Half the SLV demand is reached well before the SLV return period.
    const std::string half = Text(t, 6, 1);
    ASSERT_FALSE(half.empty());
    EXPECT_NE(half, ">2475");
    EXPECT_GT(std::stoi(half), 0);
    EXPECT_LT(std::stoi(half), Int(t, 7, 1));
    EXPECT_EQ(Text(t, 8, 1), "no");
}

TEST_F(OutOfPlaneTables, RecordOfASegmentNoLongerInTheWallModelShowsNothing) {
    Build(2);
    SegmentRec stale = Segs()[0];
    Check(0).segment = &stale; // a segment that is not the wall model's
    TdtVptSi08 ntc(true);
    TdtVptSi81 dm(true);
    TdtMasArm arm(true);
    for (int c = 0; c < 8; ++c)
        EXPECT_FALSE(IsAssigned(ntc.Cell(c, 0))) << c;
    for (int c = 0; c < 10; ++c)
        EXPECT_FALSE(IsAssigned(dm.Cell(c, 0))) << c;
    EXPECT_FALSE(IsAssigned(arm.Cell(0, 0)));
    EXPECT_TRUE(IsAssigned(ntc.Cell(0, 1)));
}
