// Whether the overturning check was made, as every view reads it through the main window: the
// summaries, the report's list of the checks made, its conclusions and tables, the histogram of
// Risultati > Grafici, the drawings Stampa > Disegni composes and the improvement table. After
// an analysis the check stands made where a section of the table as it stands was computed; a
// view of a check not made shows no figure of it, and an open view follows the sections as
// they change.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QLabel>
#include <QPalette>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "analysis/Unverif.h"
#include "drawings/U2disto.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbQuadri.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ComposedReport.h"
#include "tests/support/ExampleProgram.h"
#include "tests/support/NonSeismicSite.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RtfReaders.h"

namespace {

using C = CommandId;
using Table = std::vector<std::vector<std::string>>;

// Columns of the overturning table, of the panels table and of the openings of a panel.
constexpr int kRibName = 1, kRibCondition = 4;
constexpr int kPanNodes = 1;
constexpr int kAprAbscissa = 1;
// "---", "non verificabile", the overturning check's name in the tables.
constexpr int kNone = 26414, kNotComputed = 65101, kOverturningName = 30309;
// The report: the list's line of the overturning check, its two verdicts and the sentence of a
// check not made.
constexpr int kListed = 50071, kStaticVerdict = 50219, kSeismicVerdict = 50220, kNotMade = 50227;

using mainwindow::Utf8;

// Whether the report's text holds the sentence the format `id` opens.
bool HasSentence(const std::string& text, int id) {
    const std::string format = Utf8(id);
    return text.find(format.substr(0, format.find('%'))) != std::string::npos;
}

// What the views say of the overturning check.
struct Views {
    std::string staticSummary, seismicSummary; // the values of "Ribaltamento pareti"
    QColor staticColour;
    bool listed = false;     // among the report's checks made
    bool notMade = false;    // the report says it was not made
    bool verdicts = false;   // the report states a verdict of it
    size_t tableRows = 0;    // its rows in the report's tables of the checks
    bool staticBar = false;  // a bar of the histogram's static page
    bool seismicBar = false; // a bar of the histogram's seismic page
    int drawingPages = 0;    // the pages of its drawings Stampa > Disegni composes
    bool improvementRow = false;
};

// Every view says the check was not made, and shows no figure of it; the summaries where they
// were read.
void ExpectNotMade(const Views& v, bool seismic, bool summaries) {
    if (summaries) {
        EXPECT_EQ(v.staticSummary, Utf8(kNone));
        EXPECT_EQ(v.staticColour, QColor(Qt::black));
    }
    if (seismic && summaries) {
        EXPECT_EQ(v.seismicSummary, Utf8(kNone));
    }
    EXPECT_FALSE(v.listed);
    EXPECT_EQ(v.notMade, seismic); // the conclusions are written on a seismic site
    EXPECT_FALSE(v.verdicts);
    EXPECT_EQ(v.tableRows, 0u);
    EXPECT_FALSE(v.staticBar);
    EXPECT_FALSE(v.seismicBar);
    EXPECT_EQ(v.drawingPages, 0);
    EXPECT_FALSE(v.improvementRow);
}

// Every view shows the check made.
void ExpectMade(const Views& v, bool seismic) {
    EXPECT_NE(v.staticSummary, Utf8(kNone));
    if (seismic) {
        EXPECT_NE(v.seismicSummary, Utf8(kNone));
    }
    EXPECT_TRUE(v.listed);
    EXPECT_FALSE(v.notMade);
    EXPECT_EQ(v.verdicts, seismic);
    EXPECT_GT(v.tableRows, 0u);
    EXPECT_TRUE(v.staticBar);
    EXPECT_EQ(v.seismicBar, seismic);
    EXPECT_GT(v.drawingPages, 0);
    EXPECT_EQ(v.improvementRow, seismic);
}

} // namespace

class OverturningMade : public ExampleProgram {
protected:

    // Canc on every row of Risultati > Ribaltamento but the section named keep.
    static void DeleteSectionsBut(const std::string& keep) {
        const int left = keep.empty() ? 0 : 1;
        while (modelCounts.ribCount > left) {
            TzkGrid* w = RibGrid();
            ASSERT_NE(w, nullptr);
            int row = 0;
            while (row < Rows(w) && w->Grid->CellText(kRibName, row).toStdString() == keep)
                ++row;
            ASSERT_LT(row, Rows(w));
            const int before = modelCounts.ribCount;
            w->Grid->SelectCell(kRibName, row);
            KeyIntoGrid(w->Grid, Qt::Key_Delete);
            Flush();
            ASSERT_EQ(modelCounts.ribCount, before - 1) << statusText;
        }
    }

    // A computed section on a panel of level 1 with one opening, which has room to stand over
    // it: the section's name, the panel and the opening's abscissa (cm from the panel's first
    // node) that puts it there.
    struct UnderAnOpening {
        std::string name;
        int pan = -1;
        int abscissa = 0;
    };
    static UnderAnOpening SectionToCover() {
        for (const RibRec& r : ribTable) {
            if (r.state < 2) continue;
            for (int k = 0; k < panTables[1].count(); ++k) {
                const PanRec& p = panTables[1][k];
                if (ParOfPan(1, k) != r.wall || p.openingCount != 1) continue;
                const AlignRec* al = alignTable.at(p.align);
                const AprRec* type = aprTable.at(p.aprs[0].aprType);
                if (!al || !type) continue;
                const int64_t start = PanAbscissaOnPar(1, k, 0);
                const int64_t end = PanAbscissaOnPar(1, k, al->length);
                const int64_t x = int64_t{r.x} * 10;
                const int64_t a = end > start ? x - start : start - x;
                const int64_t room = type->width / 2 + 300;
                if (a < room || a > al->length - room) continue;
                return {binio::GetText(r.name), k, static_cast<int>(a / 10)};
            }
        }
        return {};
    }
    // The panel chosen in Dati > Pannelli of level 1, its opening moved by its abscissa typed
    // in Dati > Aperture pannello.
    static void MoveTheOpening(const UnderAnOpening& target) {
        ASSERT_TRUE(Run(C::D_Pannelli));
        for (int i = 0; i < kMaxLiv && currentLiv > 1; ++i)
            frmMain->Execute(C::BtnInferiore);
        for (int i = 0; i < kMaxLiv && currentLiv < 1; ++i)
            frmMain->Execute(C::BtnSuperiore);
        Flush();
        ASSERT_EQ(currentLiv, 1);
        TzkGrid* p = Grid(grxPan);
        ASSERT_NE(p, nullptr);
        p->Grid->SelectCell(kPanNodes, target.pan);
        Flush();
        ASSERT_EQ(currentPan, target.pan + 1);
        const int32_t before = panTables[1][target.pan].aprs[0].centre;
        ASSERT_TRUE(Run(C::D_AprPan));
        TzkGrid* a = Grid(grxAprPan);
        ASSERT_NE(a, nullptr);
        a->Grid->SelectCell(kAprAbscissa, 0);
        ASSERT_TRUE(a->Grid->StartEdit());
        TypeIntoGrid(a->Grid, QString::number(target.abscissa));
        Flush();
        ASSERT_NE(panTables[1][target.pan].aprs[0].centre, before) << statusText;
        ASSERT_EQ(modelState[6], 0);
    }

    // The report's text and tables, written by Stampa > Tabulato into an RTF file through Qt's
    // dialog and read back by unrtf: its chapters of text and its table of every check.
    rtfcheck::Reading WrittenReport() {
        static int written = 0;
        if (!Run(C::S_Tabulato)) return {};
        auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!composer) return {};
        composer->BtnAzzera->click();
        for (QCheckBox* box : {composer->ChkRel, composer->ChkQuadroVer})
            box->setChecked(true);
        return WriteComposedReport(
            *composer, m_dir.path().toStdString() + "/made" + std::to_string(++written) + ".rtf");
    }

    // The checks of the bars of the histogram's page as Risultati > Grafici shows it; the next
    // page is reached by the button that turns to the next item.
    static std::set<int> HistogramBars(int page) {
        std::set<int> bars;
        if (!Run(C::R_Grafici) || !histogramDrawing) return bars;
        for (int i = 0; i < 2 && currentIstoPage != page; ++i)
            Run(C::BtnSuccessivo);
        if (currentIstoPage != page) return bars;
        const cDisIsto& d = *histogramDrawing;
        for (int i = 0; i < d.barCount; ++i)
            bars.insert(d.SlotAt(d.textHeights[3] / 2 + i * d.barPitch + d.barPitch / 2));
        return bars;
    }

    // The pages of the overturning checks' drawings on every level: Stampa > Disegni with
    // "Selezione", then the demand maps of the two overturning checks alone, previewed.
    static int OverturningDrawingPages() {
        if (!Run(C::S_Disegni)) return -1;
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        if (!composer) return -1;
        composer->BtnSelezione->click();
        for (int f = 0; f < dfCount; ++f)
            composer->familyBoxes[static_cast<size_t>(f)]->setChecked(f == dfVerif);
        for (size_t i = 0; i < composer->checkBoxes.size(); ++i)
            composer->checkBoxes[i]->setChecked(i == ckStaticOverturning ||
                                                i == ckSeismicOverturning);
        composer->btnPreview->click();
        Flush();
        auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
        if (!preview) return -1;
        const int pages = preview->PageCount();
        preview->CloseForm();
        Flush();
        composer->CloseForm();
        Flush();
        return pages;
    }

    // The improvement table's rows as the open window shows them.
    static Table ImprovementRows() {
        Table rows;
        TzkGrid* w = Grid(grxQms);
        for (int row = 0; w && row < Rows(w); ++row)
            rows.push_back(RowTexts(w, row));
        return rows;
    }
    // Its row of the overturning check; empty when it has none.
    static std::vector<std::string> OverturningRow(const Table& rows) {
        for (const auto& row : rows)
            if (!row.empty() && row[0] == Utf8(kOverturningName)) return row;
        return {};
    }

    // The views as they show; the summaries only where they are open (Analisi opens them).
    Views ReadViews(bool seismic, bool summaries) {
        Views v;
        auto* summary = dynamic_cast<TtbQst*>(FormWidget(tbQst));
        EXPECT_EQ(summary != nullptr, summaries);
        if (summary) {
            v.staticSummary = summary->Frp->text().toStdString();
            v.staticColour = summary->Frp->palette().color(QPalette::WindowText);
        }
        if (seismic && summaries) {
            auto* seismicSummary = dynamic_cast<TtbQph*>(FormWidget(tbQph));
            EXPECT_NE(seismicSummary, nullptr);
            if (seismicSummary) v.seismicSummary = seismicSummary->Fvrp->text().toStdString();
        }
        const rtfcheck::Reading report = WrittenReport();
        EXPECT_FALSE(report.text.empty());
        v.listed = report.text.find(Utf8(kListed)) != std::string::npos;
        v.notMade = report.text.find(Utf8(kNotMade)) != std::string::npos;
        v.verdicts =
            HasSentence(report.text, kStaticVerdict) || HasSentence(report.text, kSeismicVerdict);
        const std::string name = Utf8(kOverturningName);
        v.tableRows = static_cast<size_t>(
            std::count_if(report.rows.begin(), report.rows.end(), [&](const rtfcheck::Row& row) {
                return !row.empty() && row[0].rfind(name, 0) == 0;
            }));
        v.staticBar = HistogramBars(0).contains(ckStaticOverturning);
        if (seismic) v.seismicBar = HistogramBars(1).contains(ckSeismicOverturning);
        v.drawingPages = OverturningDrawingPages();
        if (seismic) {
            EXPECT_TRUE(Run(C::R_Miglioramento));
            v.improvementRow = !OverturningRow(ImprovementRows()).empty();
        }
        return v;
    }
};

// Each view read after the analysis of the example, where the check is made, then where it was
// not: every section but one deleted with Canc in Risultati > Ribaltamento, an opening of its
// panel moved over the last one in Dati > Aperture pannello and Analisi, which finds it "non
// verificabile"; the same on a site made non-seismic; and a file of the release before, saved
// with every section deleted and the checks still marked made with their last figures, opened
// by File > Apri. The static summary showed "Ribaltamento pareti 0.00" in black, the report
// listed "Verifica a ribaltamento." among the checks made, the histogram drew its bar and the
// drawings its maps, while the report said the check was not made.
TEST_F(OverturningMade, EveryViewSaysWhetherTheCheckWasMade) {
    struct Case {
        const char* name;
        bool seismic;
        bool oldFile;
    } cases[] = {
        {"one section left, under an opening", true, false},
        {"one section left, under an opening, non-seismic site", false, false},
        {"a file of the release before, every section deleted", true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        if (!c.seismic) {
            ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(nonseismic::Ntc2008));
        }
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        {
            SCOPED_TRACE("analysed");
            ExpectMade(ReadViews(c.seismic, true), c.seismic);
        }
        if (c.oldFile) {
            ASSERT_NO_FATAL_FAILURE(DeleteSectionsBut(""));
            // What that release saved: the checks marked made, their figures as they were.
            checkSummary[ckStaticOverturning].active = 1;
            checkSummary[ckStaticOverturning].worstRatio = 0.5;
            checkSummary[ckSeismicOverturning].active = 1;
            checkSummary[ckSeismicOverturning].minimum = 5.0;
            ASSERT_TRUE(Run(C::F_Salva));
            ASSERT_TRUE(OpenThroughTheDialog(m_project));
            ASSERT_EQ(modelState[6], 1);
            ASSERT_EQ(modelCounts.ribCount, 0);
        } else {
            const UnderAnOpening target = SectionToCover();
            ASSERT_FALSE(target.name.empty());
            ASSERT_NO_FATAL_FAILURE(DeleteSectionsBut(target.name));
            ASSERT_NO_FATAL_FAILURE(MoveTheOpening(target));
            ASSERT_TRUE(Run(C::A_Analisi));
            ASSERT_EQ(modelState[6], 1);
            ASSERT_EQ(modelCounts.ribCount, 1);
            TzkGrid* w = RibGrid();
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(w->Grid->CellText(kRibCondition, 0).toStdString(), Utf8(kNotComputed));
        }
        {
            // File > Apri closes the summaries, and only Analisi shows them, which makes the
            // sections again.
            SCOPED_TRACE("not made");
            ExpectNotMade(ReadViews(c.seismic, !c.oldFile), c.seismic, !c.oldFile);
        }
        Stop();
    }
}

// Risultati > Miglioramento sismico and the seismic page of Risultati > Grafici left open while
// every section is deleted with Canc in Risultati > Ribaltamento: the table's overturning row
// and the histogram's bar go, and the row stays gone when the table is chosen again from the
// menu; Analisi makes the sections again, and the open windows show them again, as they were.
// Opened while no section stands, the table gains the row when Analisi makes them. The rows
// were those of the table's making: "Ribaltamento pareti ... si" stayed, and a table opened
// without sections never showed the row.
TEST_F(OverturningMade, OpenWindowsFollowTheSections) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_TRUE(HistogramBars(1).contains(ckSeismicOverturning));
    const int bars = histogramDrawing->barCount;
    ASSERT_TRUE(Run(C::R_Miglioramento));
    const Table analysed = ImprovementRows();
    const std::vector<std::string> row = OverturningRow(analysed);
    ASSERT_FALSE(row.empty());

    ASSERT_NO_FATAL_FAILURE(DeleteSectionsBut(""));
    ASSERT_NE(grxQms, nullptr);
    EXPECT_TRUE(OverturningRow(ImprovementRows()).empty());
    EXPECT_EQ(ImprovementRows().size(), analysed.size() - 1);
    ASSERT_NE(histogramDrawing, nullptr);
    EXPECT_EQ(histogramDrawing->barCount, bars - 1);
    ASSERT_TRUE(Run(C::R_Miglioramento));
    EXPECT_TRUE(OverturningRow(ImprovementRows()).empty());

    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_GT(modelCounts.ribCount, 0);
    ASSERT_NE(grxQms, nullptr);
    EXPECT_EQ(ImprovementRows(), analysed);
    EXPECT_EQ(histogramDrawing->barCount, bars);

    // Opened while none stands.
    ASSERT_NO_FATAL_FAILURE(DeleteSectionsBut(""));
    CloseForm(grxQms);
    Flush();
    ASSERT_EQ(grxQms, nullptr);
    ASSERT_TRUE(Run(C::R_Miglioramento));
    EXPECT_TRUE(OverturningRow(ImprovementRows()).empty());
    ASSERT_TRUE(Run(C::A_Analisi));
    EXPECT_EQ(ImprovementRows(), analysed);
}
