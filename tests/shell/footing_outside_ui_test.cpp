// A footing typed narrower than the eccentricity of its load, on the example house through the
// main window: its resultant falls outside the base, so no soil pressure stands under it. Its
// static and seismic checks fail, and the foundation table, both summaries and the report's
// conclusions say so; the footings whose resultant stays inside keep their figures. A file of the
// release before holding such a footing as passed, and a site that is not seismic, state it too.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>
#include <string>
#include <vector>

#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "drawings/U2disto.h"
#include "drawings/U2dpianta.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "output/FtbStampaTab.h"
#include "output/Unrel.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbQuadri.h"
#include "shell/Unflux.h"
#include "tests/support/ComposedReport.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/NonSeismicSite.h"
#include "tests/support/ReportSentences.h"

namespace {

using C = CommandId;
using mainwindow::Flush;

class FootingOutside : public HazardGridProject {
protected:
    // Dati > Pannelli at level 0, each footing's width typed in its row and confirmed by Enter.
    static void TypeWidths(const std::vector<const char*>& widths) {
        ASSERT_TRUE(Run(C::D_Pannelli));
        TzkGrid* pan = Grid(grxPan);
        ASSERT_NE(pan, nullptr);
        for (int guard = 0; currentLiv > 0 && guard < 20; ++guard) {
            PostFormRequest(grxPan, rqPrevLevel);
            Flush();
        }
        ASSERT_EQ(pan->windowTitle().toStdString(), "Pannelli al livello 0");
        ASSERT_EQ(pan->Grid->RowCount(), static_cast<int>(widths.size()));
        for (int r = 0; r < pan->Grid->RowCount(); ++r)
            ASSERT_NO_FATAL_FAILURE(KeysIntoCell(pan, kWidth, r, widths[static_cast<size_t>(r)]));
        CloseForm(grxPan);
        Flush();
    }
    // Risultati > Fondazione, every cell's text and alert.
    static std::vector<std::vector<std::string>> FoundationTable() {
        std::vector<std::vector<std::string>> rows;
        if (!Run(C::R_Fondazione)) return rows;
        TzkGrid* f = Grid(grxVerFnd);
        if (!f) return rows;
        f->Reload();
        Flush();
        for (int r = 0; r < f->Grid->RowCount(); ++r) {
            std::vector<std::string> row;
            for (int c = 0; c < f->Grid->ColumnCount(); ++c)
                row.push_back(ToCp1252(f->Grid->CellText(c, r)) +
                              (f->Grid->Cell(c, r).alert ? " !" : ""));
            rows.push_back(row);
        }
        return rows;
    }
    // The report's conclusions as the page printer receives them.
    static std::string Conclusions() {
        std::string all;
        for (const std::string& line : ::Conclusions())
            all += line + "\n";
        return all;
    }
    static constexpr int kWidth = 3;

    // The example started afresh under the code, its site as it is (seismic) or made not
    // seismic, every footing 120 cm wide but the footing of wall 2 (row 3 of level 0) typed 6,
    // and analysed.
    void AnalyseTheNarrowFooting(nonseismic::Code code, bool seismic) {
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        if (seismic) {
            ASSERT_NO_FATAL_FAILURE(nonseismic::ChooseCode(code));
        } else {
            ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(code));
        }
        ASSERT_EQ(SeismicZone() > 0, seismic);
        std::vector<const char*> narrow(10, "120");
        narrow[2] = "6";
        ASSERT_NO_FATAL_FAILURE(TypeWidths(narrow));
        ASSERT_TRUE(Analyse());
    }

public:
    // What the views state of the foundation checks, each as the user reads it.
    struct Stated {
        std::string staticFactor, staticHint, seismicFactor, seismicHint;
        bool staticRed = false, seismicRed = false;
        std::string report;                                  // the text chapters, collapsed
        std::vector<rtfcheck::Row> checkRows;                // the checks table's foundation rows
        std::vector<std::string> improvement;                // Miglioramento's foundation row
        std::string staticBar, seismicBar, seismicFactorBar; // Risultati > Grafici
        std::string staticMap, seismicMap;                   // the footing's label on the maps
        std::vector<std::string> staticRow, seismicRow;      // Risultati > Fondazione
    };

protected:
    // Every view read: Analisi first, which opens the summaries and, with the results current,
    // computes nothing.
    Stated ReadViews() {
        Stated v;
        EXPECT_TRUE(Run(C::A_Analisi));
        Flush();
        const auto label = [](QLabel* l, std::string& text, std::string& hint, bool& red) {
            text = ToCp1252(l->text());
            hint = ToCp1252(l->toolTip());
            red = l->palette().color(QPalette::WindowText) == QColor(Qt::red);
        };
        if (auto* q = dynamic_cast<TtbQst*>(FormWidget(tbQst)))
            label(q->Fpf, v.staticFactor, v.staticHint, v.staticRed);
        if (auto* q = dynamic_cast<TtbQph*>(FormWidget(tbQph)))
            label(Ntc2008InForce() ? q->Fvpf : q->Fcpf, v.seismicFactor, v.seismicHint,
                  v.seismicRed);
        const rtfcheck::Reading report = Report();
        v.report = report.text;
        // The rows of the checks table, whose fourth column names the worst element.
        for (const rtfcheck::Row& row : report.rows)
            if (row.size() > 3 && row[0].rfind("Portanza delle fondazioni", 0) == 0 &&
                row[3].rfind("Setto", 0) == 0)
                v.checkRows.push_back(row);
        if (Run(C::R_Miglioramento))
            if (TzkGrid* w = Grid(grxQms))
                for (int r = 0; r < w->Grid->RowCount(); ++r)
                    if (ToCp1252(w->Grid->CellText(0, r)) == LoadStr(30308))
                        for (int c = 0; c < w->Grid->ColumnCount(); ++c)
                            v.improvement.push_back(ToCp1252(w->Grid->CellText(c, r)));
        EXPECT_TRUE(Run(C::R_Grafici));
        v.staticBar = HistogramValueText(ckStaticFoundation, 0);
        v.seismicBar = HistogramValueText(ckSeismicFoundation, 0);
        v.seismicFactorBar = HistogramValueText(ckSeismicFoundation, 1);
        bool alarm = false;
        if (Run(C::V_ImpegnoV) && Run(C::BtnFndSt)) v.staticMap = VerifDemandQuery(0, 3, alarm);
        if (Run(C::V_ImpegnoV) && Run(C::BtnFndSi)) v.seismicMap = VerifDemandQuery(0, 3, alarm);
        const auto table = FoundationTable();
        if (table.size() > 5) {
            v.staticRow = table[4];
            v.seismicRow = table[5];
        }
        return v;
    }

    // Stampa > Tabulato, the text chapters and the tables of the checks, written into an RTF
    // file through Qt's dialog and read back.
    rtfcheck::Reading Report() {
        static int written = 0;
        auto* composer = Run(C::S_Tabulato) ? dynamic_cast<TtbStampaTab*>(tbStampaTab) : nullptr;
        if (!composer) return {};
        composer->BtnAzzera->click();
        composer->ChkRel->setChecked(true);
        composer->ChkQuadroVer->setChecked(true);
        const std::string file =
            m_dir.path().toStdString() + "/fondazioni" + std::to_string(++written) + ".rtf";
        return WriteComposedReport(*composer, file);
    }
};

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

// The words of the string table, as the report's reader gives them.
std::string Words(const char* cp1252) {
    return Cp1252ToUtf8(cp1252);
}

} // namespace

namespace {

// The string table's words, Windows-1252 as the windows give them: the count of the footings
// that cannot be checked (50228, one footing), the word in place of a ratio, the sentences of
// the two checks that cannot be made, and the map's label of the footing, the third segment of
// level 0.
const std::string kOneFooting = "Elementi di fondazione con la risultante dei carichi esterna "
                                "alla base, per i quali la verifica non \xE8 eseguibile: 1.";
const std::string kStaticSentence =
    "I risultati delle verifiche in fondazione per sole azioni statiche evidenziano elementi per "
    "i quali la verifica non \xE8 eseguibile. Tale verifica risulta pertanto non soddisfatta.";
const std::string kSeismicSentence =
    "I risultati delle verifiche in fondazione con azioni sismiche evidenziano elementi per i "
    "quali la verifica non \xE8 eseguibile. Tale verifica risulta pertanto non soddisfatta.";
const std::string kFootingLabel = " Setto 3 \n Non verificabile: \n risultante esterna alla base ";
// The opening of the sentences that give the checks' worst ratio.
const std::string kStaticRatio = "I risultati delle verifiche in fondazione per sole azioni "
                                 "statiche evidenziano, per l'elemento";
const std::string kSeismicRatio =
    "I risultati delle verifiche in fondazione con azioni sismiche evidenziano, per l'elemento";

// What every view states of the static check of the footing that cannot be checked: "n.v." in
// red with the count for the summary and the bar, the count in the chapter of the checks made,
// the words of the map.
void ExpectStaticFailureStated(const FootingOutside::Stated& v) {
    EXPECT_EQ(v.staticFactor, "n.v.");
    EXPECT_TRUE(v.staticRed);
    EXPECT_EQ(v.staticHint, kOneFooting);
    EXPECT_TRUE(Contains(v.report, Words("Verifica del terreno di fondazione. ") +
                                       Words(kOneFooting.c_str())))
        << v.report;
    EXPECT_EQ(v.staticBar, "n.v.");
    EXPECT_EQ(v.staticMap, kFootingLabel);
}

} // namespace

// Every footing of level 0 typed 120 cm wide, then the footing of wall 2 (row 3, under the
// 40 cm wall) typed 6: its load's resultant lies 4.9 cm off its axis statically and 3.9 cm
// under the earthquake, past B/2 = 3 cm. The triangle formula would give D = 1.5 (3 - 4.9) L < 0,
// a negative pressure and a factor above 1: the footing passed, and the building's seismic
// foundation factor rose. Now its checks fail and every view says why; the other rows of the
// footings keep their pressures; under both codes, in both unit systems.
TEST_F(FootingOutside, AFootingNarrowerThanItsLoadsEccentricityFailsInEveryView) {
    const std::vector<const char*> wide(10, "120");
    std::vector<const char*> narrow = wide;
    narrow[2] = "6";
    const std::string word = LoadStr(22443);
    for (short code : {0, 1}) {
        SCOPED_TRACE(code);
        ScriptedDialogs dialogs;
        Stop();
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SetNormativeCode(code);
        Flush();
        const bool seismic = SeismicZone() > 0;
        if (code == 0) {
            ASSERT_TRUE(seismic);
        }
        ASSERT_NO_FATAL_FAILURE(TypeWidths(wide));
        ASSERT_TRUE(Analyse());
        ASSERT_EQ(FoundationTable().size(), 20u);
        auto* qst = dynamic_cast<TtbQst*>(FormWidget(tbQst));
        ASSERT_NE(qst, nullptr);
        EXPECT_EQ(qst->Fpf->palette().color(QPalette::WindowText), QColor(Qt::black));
        EXPECT_TRUE(qst->Fpf->toolTip().isEmpty());
        const std::string conclusionsBefore = Conclusions();
        EXPECT_TRUE(Contains(conclusionsBefore, "in fondazione per sole azioni statiche"));
        EXPECT_FALSE(Contains(conclusionsBefore, "esterna alla base")) << conclusionsBefore;

        ASSERT_NO_FATAL_FAILURE(TypeWidths(narrow));
        ASSERT_TRUE(Analyse());
        const int16_t projectUnits = unitSystem;
        for (int16_t units : {projectUnits, int16_t(1 - projectUnits)}) {
            SCOPED_TRACE(units);
            unitSystem = units;
            const auto after = FoundationTable();
            ASSERT_EQ(after.size(), 20u);
            for (size_t r = 0; r < after.size(); ++r) {
                SCOPED_TRACE(r);
                // No pressure is shown below zero.
                for (int c : {7, 8})
                    EXPECT_NE(after[r][size_t(c)].front(), '-');
                if (r / 2 != 2) {
                    // The others stand on their bases: pressures, no word.
                    for (int c : {7, 8})
                        EXPECT_FALSE(Contains(after[r][size_t(c)], "n.v."));
                    continue;
                }
                const bool seismicRow = r % 2 == 1;
                if (seismicRow && !seismic) continue;
                // e < 0: the left edge is the loaded one, and says why.
                if (code == 0) {
                    EXPECT_EQ(after[r][6], seismicRow ? "-3.9" : "-4.9");
                }
                EXPECT_EQ(after[r][6].front(), '-');
                EXPECT_EQ(after[r][7], word + " !");
                EXPECT_EQ(after[r][8], "n.v. !");
                if (seismicRow) {
                    EXPECT_EQ(after[r][9], "0.00 !");
                }
            }
        }
        unitSystem = projectUnits;
        // The static summary: no ratio, the words of a check that cannot be made, in red; the
        // seismic one: a factor 0.
        PostFormRequest(tbQst, rqRefresh);
        Flush();
        EXPECT_EQ(ToCp1252(qst->Fpf->text()), "n.v.");
        EXPECT_EQ(qst->Fpf->palette().color(QPalette::WindowText), QColor(Qt::red));
        const std::string why = kOneFooting;
        EXPECT_EQ(ToCp1252(qst->Fpf->toolTip()), why);
        if (seismic) {
            auto* qph = dynamic_cast<TtbQph*>(FormWidget(tbQph));
            ASSERT_NE(qph, nullptr);
            QLabel* factor = code == 0 ? qph->Fvpf : qph->Fcpf;
            EXPECT_EQ(ToCp1252(factor->text()), "0.00");
            EXPECT_EQ(factor->palette().color(QPalette::WindowText), QColor(Qt::red));
            EXPECT_EQ(ToCp1252(factor->toolTip()), why);
        }
        // The check map's query of the footing, its third segment of level 0.
        const int32_t shownCheck = currentCheck;
        for (int check : {ckStaticFoundation, ckSeismicFoundation}) {
            if (check == ckSeismicFoundation && !seismic) continue;
            currentCheck = check;
            bool alarm = false;
            EXPECT_TRUE(Contains(VerifDemandQuery(0, 3, alarm), "risultante esterna alla base"));
            EXPECT_FALSE(Contains(VerifDemandQuery(0, 2, alarm), "Non verificabile"));
        }
        currentCheck = shownCheck;
        const std::string conclusions = Conclusions();
        EXPECT_TRUE(Contains(conclusions, kStaticSentence)) << conclusions;
        EXPECT_TRUE(Contains(conclusions, kOneFooting)) << conclusions;
        EXPECT_FALSE(Contains(conclusions, "120.00")) << conclusions;
        if (seismic) {
            EXPECT_TRUE(Contains(conclusions, kSeismicSentence));
        }
    }
}

// The example with every footing 120 cm wide but the footing of wall 2 (row 3 of level 0, under
// the 40 cm wall) typed 6, analysed and saved as the previous release saved it: its triangle
// formula gave that footing a negative pressure, 2N / (3 (3 - |e|) L) with |e| = 4.9 cm, and a
// factor above 1, so that the summary kept the worst ratios of other footings, 0.5694 (segment
// 9) and 0.6219, and their smallest factor 2.55. Opened by File > Apri, then after Modello >
// Genera and Analisi, every view states from the records that the footing cannot be checked:
// "n.v." in red with the count of footings for the ratios, which have no figure; 0 for the
// factor of a footing past its base; the checks table names the footing, segment 3 of level 0;
// under both codes. The file's figures were shown as stored: 0.57 and 2.55 in black, "56,94% ...
// soddisfatta" twice, "Setto 9 56,94 si", the improvement table's "si", the bars 0.57 and 0.62.
TEST_F(FootingOutside, APreviousReleasesFileStatesTheFootingsFailureInEveryView) {
    for (nonseismic::Code code : {nonseismic::Ntc2008, nonseismic::Dm1996}) {
        SCOPED_TRACE(code == nonseismic::Ntc2008 ? "NTC 2008" : "D.M. 1996");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(AnalyseTheNarrowFooting(code, true));

        // What that release saved: the footing's pressure past its base and its factor, and the
        // summary's figures of the other footings.
        ElementCheckRec& footing = analisi->elementChecks[0][2];
        const SegmentRec* seg = LiveSegment(footing, 0);
        ASSERT_NE(seg, nullptr);
        for (FoundationPressure* fp : {&footing.staticFnd, &footing.seismicFnd}) {
            ASSERT_GT(std::abs(fp->e), 3.0);
            (fp->e >= 0 ? fp->sigma2 : fp->sigma1) =
                2 * fp->n / (3 * (3.0 - std::abs(fp->e)) * seg->length);
        }
        footing.fndSafety = 4.81;
        CheckSummaryRec& fst = checkSummary[ckStaticFoundation];
        CheckSummaryRec& fsi = checkSummary[ckSeismicFoundation];
        fst.worstRatio = 0.5694;
        fsi.worstRatio = 0.6219;
        fst.worstElement = fsi.worstElement = fsi.minElement = 8;
        fsi.minimum = 2.55;
        ASSERT_TRUE(Run(C::F_Salva));
        Stop();

        ASSERT_NO_FATAL_FAILURE(StartOn(m_project));
        ASSERT_EQ(modelState[6], 1);
        ASSERT_EQ(projectSettings.normativeCode, code);
        const auto expectFailureStated = [code](const Stated& v) {
            ExpectStaticFailureStated(v);
            // A footing past its base: the seismic factor is 0.
            EXPECT_EQ(v.seismicFactor, "0.00");
            EXPECT_TRUE(v.seismicRed);
            EXPECT_EQ(v.seismicHint, kOneFooting);
            // The conclusions say each check cannot be made, with no ratio.
            EXPECT_TRUE(Contains(v.report, Words(kStaticSentence.c_str()) + " " +
                                               Words(kOneFooting.c_str())));
            EXPECT_TRUE(Contains(v.report, Words(kSeismicSentence.c_str()) + " " +
                                               Words(kOneFooting.c_str())));
            EXPECT_FALSE(Contains(v.report, Words(kStaticRatio.c_str())));
            EXPECT_FALSE(Contains(v.report, Words(kSeismicRatio.c_str())));
            const std::string norm = code == 0 ? "DM 14/01/08" : "DM 11/03/88";
            EXPECT_EQ(
                v.checkRows,
                (std::vector<rtfcheck::Row>{
                    {"Portanza delle fondazioni", "SLU", norm, "Setto 3 al piano 0", "n.v.", "no"},
                    {"Portanza delle fondazioni sismica", code == 0 ? "SLV" : "SLU", norm,
                     "Setto 3 al piano 0", "n.v.", "no"}}));
            // The capacity 0 x the demand, which it does not reach.
            ASSERT_EQ(v.improvement.size(), 7u);
            EXPECT_EQ(v.improvement[2], "0.000");
            EXPECT_EQ(v.improvement[5], "no");
            EXPECT_EQ(v.seismicBar, "n.v.");
            EXPECT_EQ(v.seismicFactorBar, "0.00");
            EXPECT_EQ(v.seismicMap, kFootingLabel);
            // e < 0: the left edge is the loaded one.
            ASSERT_EQ(v.staticRow.size(), 10u);
            ASSERT_EQ(v.seismicRow.size(), 10u);
            EXPECT_EQ(v.staticRow[7], "n.v.: risultante esterna alla base !");
            EXPECT_EQ(v.seismicRow[7], "n.v.: risultante esterna alla base !");
            EXPECT_EQ(v.seismicRow[9], "0.00 !");
        };
        {
            SCOPED_TRACE("opened");
            expectFailureStated(ReadViews());
        }
        ASSERT_TRUE(Run(C::M_Genera));
        ASSERT_EQ(modelState[6], 0);
        ASSERT_TRUE(Analyse());
        {
            SCOPED_TRACE("generated and analysed afresh");
            expectFailureStated(ReadViews());
        }
    }
}

// The example on a site made not seismic, under each code, with the footing of wall 2 typed 6
// and analysed. Risultati > Fondazione shows no seismic check as made: every "sismica" row says
// "non eseguita", with no force, eccentricity, pressure or factor; the static rows keep theirs.
// The report, which has no conclusions chapter here, states the footing's failure where it sums
// the checks up: the chapter of the checks made counts the footing, and the checks table says
// "n.v." and "no", with no seismic row; the static summary "n.v." in red. Every seismic row read
// N 0, 0.0 and fss 0.00 in red, and the failure was told nowhere in the report.
TEST_F(FootingOutside, ANonSeismicSiteStatesTheFailureAndNoSeismicCheck) {
    for (nonseismic::Code code : {nonseismic::Ntc2008, nonseismic::Dm1996}) {
        SCOPED_TRACE(code == nonseismic::Ntc2008 ? "NTC 2008" : "D.M. 1996");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(AnalyseTheNarrowFooting(code, false));

        const auto table = FoundationTable();
        ASSERT_EQ(table.size(), 20u);
        for (size_t r = 0; r < table.size(); ++r) {
            SCOPED_TRACE(r);
            if (r % 2 == 0) {
                for (int c : {5, 6, 7, 8})
                    EXPECT_NE(table[r][size_t(c)], "");
                continue;
            }
            EXPECT_EQ(table[r], (std::vector<std::string>{"", "", "", "", "sismica", "", "", "", "",
                                                          "non eseguita"}));
        }

        const Stated v = ReadViews();
        ExpectStaticFailureStated(v);
        EXPECT_FALSE(Contains(v.report, "Considerazioni conclusive"));
        const std::string norm = code == nonseismic::Ntc2008 ? "DM 14/01/08" : "DM 11/03/88";
        EXPECT_EQ(v.checkRows,
                  (std::vector<rtfcheck::Row>{{"Portanza delle fondazioni", "SLU", norm,
                                               "Setto 3 al piano 0", "n.v.", "no"}}));
    }
}
