// Every view states a check as the records stand, through the main window: a file whose stored
// overturning figures came through the section links of the release before, the check maps of a
// check not made, the report printed without current results, and Ins in the overturning table
// with nothing deleted, with the places at a wall's two ends in the table and the elevation.
// The analysis records name a field "slots", which Qt's keyword macro would rewrite: they come
// before any Qt header.
#include "analysis/Unana.h"
#include "analysis/Unmdl.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QColor>
#include <QImage>
#include <QLabel>
#include <QPushButton>
#include <QString>
#include <QToolButton>
#include <algorithm>
#include <cmath>
#include <filesystem>
#include <string>
#include <vector>

#include "analysis/Unrib.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "drawings/F2dparete.h"
#include "drawings/U2disto.h"
#include "drawings/U2dparete.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "drawings/Undisegno.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uewall.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbQuadri.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ComposedReport.h"
#include "tests/support/ExampleProgram.h"
#include "tests/support/MouseAt.h"
#include "tests/support/NonSeismicSite.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RtfReaders.h"

namespace {

using C = CommandId;
using Table = std::vector<std::vector<std::string>>;

// Columns of the overturning table.
constexpr int kRibName = 1, kRibWall = 2, kRibX = 3, kRibCondition = 4;
// The overturning check's name in the tables; the report's verdicts of the two overturning
// checks, its sentence of a report without current results and the sentences and lines that
// state checks as made.
constexpr int kOverturningName = 30309;
constexpr int kStaticVerdict = 50219, kSeismicVerdict = 50220, kNotAnalysed = 50229;
// The words of the refusals.
constexpr int kOffTheWall = 65404, kNotCheckable = 10485;

using mainwindow::Utf8;

// The text of a format up to its first placeholder.
std::string Opening(int id) {
    const std::string format = Utf8(id);
    return format.substr(0, format.find('%'));
}

// The sentence of the report's text that the format `id` opens, to the end of its verdict;
// empty when the text has none.
std::string SentenceOf(const std::string& text, int id) {
    const size_t at = text.find(Opening(id));
    if (at == std::string::npos) return {};
    const size_t verdict = text.find("pertanto", at);
    return text.substr(at, text.find('.', verdict) + 1 - at);
}

// The rows of the report's tables of the checks that name the overturning of the walls.
std::vector<rtfcheck::Row> OverturningRows(const std::vector<rtfcheck::Row>& rows) {
    const std::string name = Utf8(kOverturningName);
    std::vector<rtfcheck::Row> found;
    for (const rtfcheck::Row& row : rows)
        if (!row.empty() && row[0].rfind(name, 0) == 0) found.push_back(row);
    return found;
}

// What the views state of the overturning checks.
struct Stated {
    std::string staticSentence, seismicSentence;
    std::vector<rtfcheck::Row> reportRows;
    std::string staticSummary, seismicSummary;
    std::string staticBar, seismicBar;
    std::vector<std::string> improvementRow;
    std::vector<std::string> maps;
};

void ExpectSame(const Stated& shown, const Stated& expected) {
    EXPECT_EQ(shown.staticSentence, expected.staticSentence);
    EXPECT_EQ(shown.seismicSentence, expected.seismicSentence);
    EXPECT_EQ(shown.reportRows, expected.reportRows);
    EXPECT_EQ(shown.staticSummary, expected.staticSummary);
    EXPECT_EQ(shown.seismicSummary, expected.seismicSummary);
    EXPECT_EQ(shown.staticBar, expected.staticBar);
    EXPECT_EQ(shown.seismicBar, expected.seismicBar);
    EXPECT_EQ(shown.improvementRow, expected.improvementRow);
    EXPECT_EQ(shown.maps, expected.maps);
}

} // namespace

class ChecksAsTheyStand : public ExampleProgram {
protected:

    static Table ShownSections() {
        Table rows;
        TzkGrid* w = RibGrid();
        for (int row = 0; w && row < Rows(w); ++row)
            rows.push_back(RowTexts(w, row));
        return rows;
    }

    // A key pressed on a row of the overturning table.
    static void KeyOnSection(int row, int key) {
        TzkGrid* w = RibGrid();
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(kRibName, row);
        KeyIntoGrid(w->Grid, key);
        Flush();
    }
    // Canc on every row of Risultati > Ribaltamento.
    static void DeleteEverySection() {
        while (modelCounts.ribCount > 0) {
            const int before = modelCounts.ribCount;
            ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Delete));
            ASSERT_EQ(modelCounts.ribCount, before - 1) << statusText;
        }
    }

    // The report Stampa > Tabulato composes, written into an RTF file through Qt's dialog and
    // read back: the default chapters ("Predefinito"), or the text and the tables of the checks.
    rtfcheck::Reading WrittenReport(bool byDefault) {
        static int written = 0;
        if (!Run(C::S_Tabulato)) return {};
        auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!composer) return {};
        if (byDefault) {
            composer->BtnDefault->click();
        } else {
            composer->BtnAzzera->click();
            for (QCheckBox* box : {composer->ChkRel, composer->ChkQuadroVer, composer->ChkVerRib})
                box->setChecked(true);
        }
        return WriteComposedReport(
            *composer, m_dir.path().toStdString() + "/stated" + std::to_string(++written) + ".rtf");
    }

    // The hover label of every pier of every level on the map of check `check`, chosen by its
    // button in Visualizza > Impegno verifiche.
    static std::vector<std::string> MapLabels(CommandId button) {
        std::vector<std::string> told;
        if (!Run(C::V_ImpegnoV) || !Run(button)) return told;
        for (int l = 0; analisi && l < modelCounts.livCount; ++l)
            for (int e = 1; e <= analisi->ElementCheckCount(l); ++e) {
                bool alarm = false;
                told.push_back(VerifDemandQuery(l, e, alarm));
            }
        return told;
    }

    // The views as they show; Analisi opens the summaries, which a file opened closes, and
    // changes nothing of results that are current.
    Stated ReadViews() {
        Stated v;
        EXPECT_TRUE(Run(C::A_Analisi));
        if (auto* s = dynamic_cast<TtbQst*>(FormWidget(tbQst))) v.staticSummary = s->Frp->text().toStdString();
        if (auto* s = dynamic_cast<TtbQph*>(FormWidget(tbQph))) v.seismicSummary = s->Fvrp->text().toStdString();
        EXPECT_FALSE(v.staticSummary.empty());
        EXPECT_FALSE(v.seismicSummary.empty());
        const rtfcheck::Reading report = WrittenReport(false);
        v.staticSentence = SentenceOf(report.text, kStaticVerdict);
        v.seismicSentence = SentenceOf(report.text, kSeismicVerdict);
        v.reportRows = OverturningRows(report.rows);
        EXPECT_TRUE(Run(C::R_Grafici));
        v.staticBar = HistogramValueText(ckStaticOverturning, 0);
        v.seismicBar = HistogramValueText(ckSeismicOverturning, 1);
        EXPECT_TRUE(Run(C::R_Miglioramento));
        TzkGrid* w = Grid(grxQms);
        for (int row = 0; w && row < Rows(w); ++row) {
            const auto texts = RowTexts(w, row);
            if (!texts.empty() && texts[0] == Utf8(kOverturningName)) v.improvementRow = texts;
        }
        for (CommandId b : {C::BtnRibSt, C::BtnRibSi})
            for (const std::string& label : MapLabels(b))
                v.maps.push_back(label);
        return v;
    }

    // The elevation of wall w (0-based) with the sections' tools chosen.
    static TfrmDisPar* ElevationOf(int w) {
        if (!Run(C::V_Parete)) return nullptr;
        for (int i = 0; i < modelCounts.parCount && currentPar != w + 1; ++i)
            Run(C::BtnSuccessivo);
        auto* e = dynamic_cast<TfrmDisPar*>(FormWidget(frmDisPar));
        return e && currentPar == w + 1 && Run(C::BtnRib) ? e : nullptr;
    }
    // A click with Ins in the elevation of wall w, on level 1, at the pixel nearest abscissa x
    // (cm from the wall's first node) that points within 5 cm of x (at x itself at the wall's
    // start), or at the wall's end and past it when x is there; pointed receives the abscissa
    // the pixel stands for.
    static void InsertOnTheWall(int w, int32_t x, int32_t& pointed) {
        TfrmDisPar* e = ElevationOf(w);
        ASSERT_NE(e, nullptr);
        ASSERT_TRUE(Run(C::BtnIns));
        const int32_t length = WallLength(w + 1), half = length / 2;
        const bool atTheEnd = int64_t{x} * 10 >= length;
        const cDisegno& d = *e->Drawing();
        const auto world = [&](int32_t a) {
            return IntPoint{mirroredView ? a * 10 - half : half - a * 10,
                            livTable[1].elevation - 1000};
        };
        const IntPoint aimed = d.WorldToClient(world(x));
        // The abscissa a pixel stands for, as the elevation reads a point along the wall.
        const auto abscissaAt = [&](int px) {
            const IntPoint p = d.ClientToWorld(px, aimed.y);
            return (mirroredView ? half + p.x : half - p.x) / 10;
        };
        int chosen = -1;
        for (int step = 0; step < 8 && chosen < 0; ++step)
            for (int px : {aimed.x - step, aimed.x + step}) {
                const int32_t a = abscissaAt(px);
                const bool near = x == 0 ? a == 0 : std::abs(a - x) <= 5;
                if (atTheEnd ? int64_t{a} * 10 >= length && a <= x + 2 : near) {
                    chosen = px;
                    pointed = a;
                    break;
                }
            }
        ASSERT_GE(chosen, 0) << "no pixel points at " << x;
        SendMouse(*e, QEvent::MouseButtonPress, QPoint(chosen, aimed.y));
        SendMouse(*e, QEvent::MouseButtonRelease, QPoint(chosen, aimed.y));
        Flush();
    }
};

// The example analysed, then saved as the release before saved it after its sections were
// edited: the overturning figures of the summary taken through the section links it kept, here
// the worst ratios set on another pier and the smallest factor made larger. Opened by File >
// Apri, every view states the verdicts a fresh analysis gives: the report's sentences and
// summary rows, both summaries, the bars of Risultati > Grafici, the improvement table and the
// maps; and the same after Modello > Genera and Analisi. The file's figures were shown as stored.
TEST_F(ChecksAsTheyStand, AFileOfThePreviousReleaseStatesTheVerdictsOfAFreshAnalysis) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    const Stated analysed = ReadViews();
    ASSERT_FALSE(analysed.staticSentence.empty());
    ASSERT_FALSE(analysed.seismicSentence.empty());
    ASSERT_FALSE(analysed.reportRows.empty());
    ASSERT_FALSE(analysed.improvementRow.empty());

    // What that release saved: figures of another pier, which the links it kept pointed to.
    for (int slot : {ckStaticOverturning, ckSeismicOverturning}) {
        CheckSummaryRec& s = checkSummary[static_cast<size_t>(slot)];
        s.worstRatio *= 0.9;
        s.demand *= 0.9;
        s.worstElement = static_cast<int16_t>(s.worstElement == 0 ? 1 : 0);
    }
    CheckSummaryRec& seismic = checkSummary[ckSeismicOverturning];
    seismic.minimum *= 1.25;
    seismic.minElement = static_cast<int16_t>(seismic.minElement == 0 ? 1 : 0);
    checkSummary[16].minimum = std::min(checkSummary[16].minimum * 1.25, 1000000.0);
    ASSERT_TRUE(Run(C::F_Salva));
    Stop();

    ASSERT_NO_FATAL_FAILURE(StartOn(m_project));
    ASSERT_EQ(modelState[6], 1);
    {
        SCOPED_TRACE("opened");
        ExpectSame(ReadViews(), analysed);
    }
    ASSERT_TRUE(Run(C::M_Genera));
    ASSERT_EQ(modelState[6], 0);
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    {
        SCOPED_TRACE("generated and analysed afresh");
        ExpectSame(ReadViews(), analysed);
    }
}

// Visualizza > Impegno verifiche on the overturning checks, after Analisi and after every
// section is deleted with Canc in Risultati > Ribaltamento, on a seismic and a non-seismic site,
// and on the seismic soil check: a pier shows the check's figures only where a section computed
// on it gives them, and otherwise says the check was not made, painted as a check not asked for
// (yellow), never as passed. Every pier read "Mrib/Msta: 0.00/1.00 kg m i=0.00" in the passed
// colour, the seismic button did so on a non-seismic site, and the seismic soil map would read
// the footings' figures there.
//
// The piers that carry a section, by hand: the analysis sets one at the middle of every pier of
// the storey with the most piers, level 1 (20 piers, the records 1 to 20 of each storey, wall by
// wall). The 15 piers of the four outer walls (4 south, 3 east, 4 north, 4 west) hold floors on
// one face and take it; the 5 of the two inner walls, held by floors on both faces, do not. The
// windows stand one above the other, so every outer pier of levels 1 to 3 is crossed: records 1
// to 15 of each storey show the figures; 16 to 20, the spandrels (21 to 30) and the footings of
// level 0 do not.
TEST_F(ChecksAsTheyStand, TheMapsShowACheckNotMadeAsNotMade) {
    const struct {
        const char* name;
        bool seismic;
    } cases[] = {{"seismic site", true}, {"non-seismic site", false}};
    const auto notMade = [](int e) {
        return " Setto " + std::to_string(e) + " \n Verifica non eseguita ";
    };
    // The map's labels, record by record, against the piers above: with the section's figures
    // where `sections` and the record carries one, else the words of a check not made.
    const auto expectLabels = [&](const std::vector<std::string>& labels, bool sections) {
        size_t i = 0;
        for (int l = 0; l < modelCounts.livCount; ++l)
            for (int e = 1; e <= analisi->ElementCheckCount(l); ++e, ++i) {
                SCOPED_TRACE(std::to_string(l) + "/" + std::to_string(e));
                ASSERT_LT(i, labels.size());
                if (sections && l > 0 && e <= 15) {
                    EXPECT_EQ(labels[i].rfind(" Setto " + std::to_string(e) + " \n Mrib/Msta: ", 0),
                              0u)
                        << labels[i];
                } else {
                    EXPECT_EQ(labels[i], notMade(e));
                }
            }
        EXPECT_EQ(i, labels.size());
    };
    // The yellow of a check not asked for on the map window as it paints.
    const auto yellow = [] {
        QWidget* w = FormWidget(frmDisImpV);
        if (!w) return -1;
        const QImage shot = w->grab().toImage();
        int n = 0;
        for (int y = 0; y < shot.height(); y += 2)
            for (int x = 0; x < shot.width(); x += 2)
                if (shot.pixelColor(x, y) == QColor(255, 255, 0)) ++n;
        return n;
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        if (!c.seismic) {
            ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(nonseismic::Ntc2008));
        }
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        ASSERT_EQ(modelCounts.livCount, 4);
        ASSERT_NO_FATAL_FAILURE(expectLabels(MapLabels(C::BtnRibSt), true));
        const int yellowMade = yellow();
        ASSERT_NO_FATAL_FAILURE(expectLabels(MapLabels(C::BtnRibSi), c.seismic));
        // The seismic soil check of the ten footings of level 0: made on the seismic site only.
        const std::vector<std::string> soil = MapLabels(C::BtnFndSi);
        ASSERT_GE(soil.size(), 10u);
        for (int e = 1; e <= 10; ++e) {
            SCOPED_TRACE("footing " + std::to_string(e));
            const std::string& label = soil[static_cast<size_t>(e - 1)];
            EXPECT_EQ(label.rfind(" Setto " + std::to_string(e) + " \n ", 0), 0u) << label;
            EXPECT_EQ(label == notMade(e), !c.seismic) << label;
        }
        ASSERT_NO_FATAL_FAILURE(DeleteEverySection());
        for (CommandId b : {C::BtnRibSt, C::BtnRibSi}) {
            ASSERT_NO_FATAL_FAILURE(expectLabels(MapLabels(b), false));
            Flush();
            EXPECT_GT(yellow(), yellowMade);
        }
        Stop();
    }
}

// Stampa > Tabulato > Predefinito written into a file on the example never analysed, then after
// Analisi, then after a panel's thickness typed in Dati > Pannelli dropped the results: without
// current results the report says the analysis was not run or is out of date, and states no
// check as made: no sentence of the checks made or of the method, no list of them, no legend
// of the tables of the checks. With results the chapter is the one it always was. It said "Sono
// eseguite tutte le verifiche richieste", listed 11 checks and the legends of three tables.
TEST_F(ChecksAsTheyStand, AReportWithoutCurrentResultsStatesNoCheckAsMade) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    // The sentences and lines that state checks as made, and the legends of the summary
    // tables' headings.
    std::vector<std::string> claims = {Opening(50048), Opening(50049), Opening(50054),
                                       Opening(50055), Utf8(50056), Opening(50192),
                                       Utf8(50197)};
    for (int id = 50057; id <= 50072; ++id)
        claims.push_back(Utf8(id));
    const auto claimed = [&](const std::string& text) {
        std::vector<std::string> found;
        for (const std::string& c : claims)
            if (text.find(c) != std::string::npos) found.push_back(c);
        return found;
    };
    const auto report = [&] {
        const rtfcheck::Reading r = WrittenReport(true);
        EXPECT_FALSE(r.text.empty());
        return r;
    };
    const auto expectNoCheck = [&](const rtfcheck::Reading& r) {
        EXPECT_NE(r.text.find(Utf8(kNotAnalysed)), std::string::npos);
        EXPECT_EQ(claimed(r.text), std::vector<std::string>{});
        EXPECT_TRUE(OverturningRows(r.rows).empty());
    };
    ASSERT_EQ(modelState[6], 0);
    {
        SCOPED_TRACE("never analysed");
        expectNoCheck(report());
    }
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    {
        SCOPED_TRACE("analysed");
        const rtfcheck::Reading r = report();
        EXPECT_EQ(r.text.find(Utf8(kNotAnalysed)), std::string::npos);
        EXPECT_NE(r.text.find(Opening(50048)), std::string::npos);
        EXPECT_NE(r.text.find(Utf8(50071)), std::string::npos);
        EXPECT_FALSE(OverturningRows(r.rows).empty());
    }
    // A thickness typed: the first panel of level 1 made 5 cm thicker.
    ASSERT_NO_FATAL_FAILURE(ThickerPanel());
    {
        SCOPED_TRACE("an edit dropped the results");
        expectNoCheck(report());
    }
}

// Ins in Risultati > Ribaltamento after Analisi with nothing deleted, on the first row: a new
// section where the placing rule accepts one, made current, and the status line says where; its
// name and X typed into its row, then Analisi and Modello > Genera + Analisi keep it, named and
// placed, and compute it. Canc and Ins put it back; a second Ins adds a new one again; its wall
// typed moves it there. Ins said
// "Nessuna sezione eliminata da rimettere" and added nothing; after Canc + Ins a second Ins
// said "già presente".
//
// By hand: the first row is the section of wall 1, the south wall, 10 m long; its middle, 5.00
// m, lies in the pier between the entrance and the window of panel 2 on every storey, where no
// section stands: the new section "Par.1 x=500" goes there, among the wall's sections at 1.02,
// 4.47, 6.27 and 9.22 m, on the third row.
TEST_F(ChecksAsTheyStand, InsWithNothingDeletedAddsASectionToNameAndPlace) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    const Table before = ShownSections();
    ASSERT_EQ(before.size(), 15u);
    ASSERT_EQ(before[0][kRibName], "Par.1 x=102");
    const auto x = [](const std::string& metres) { return Local(metres).toStdString(); };
    const std::string placed =
        " Operazione effettuata [Nuova sezione sulla parete 1, X = " + x("5.00") + " m]";
    ASSERT_NO_FATAL_FAILURE(KeyOnSection(0, Qt::Key_Insert));
    EXPECT_EQ(statusText, placed);
    Table after = ShownSections();
    ASSERT_EQ(after.size(), 16u);
    EXPECT_EQ(after[2][kRibName], "Par.1 x=500");
    EXPECT_EQ(after[2][kRibWall], "1");
    EXPECT_EQ(after[2][kRibX], x("5.00"));
    EXPECT_EQ(RibGrid()->Grid->SelectedRow(), 2);
    EXPECT_EQ(currentRib, 3);
    EXPECT_TRUE(RibTableIsUsers());
    // Named and moved to 5.20 m, still between 4.47 and 6.27: its row stays.
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibName, 2, "Sezione nuova"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibX, 2, QString::fromStdString(x("5.20"))));
    ASSERT_TRUE(Run(C::A_Analisi));
    const auto expectNamed = [&] {
        const Table shown = ShownSections();
        ASSERT_EQ(shown.size(), 16u);
        EXPECT_EQ(shown[2][kRibName], "Sezione nuova");
        EXPECT_EQ(shown[2][kRibWall], "1");
        EXPECT_EQ(shown[2][kRibX], x("5.20"));
        // Computed: the static condition and its figures stand in the row.
        EXPECT_EQ(shown[2][kRibCondition], "statica");
        EXPECT_NE(shown[2][kRibCondition + 2], "");
    };
    {
        SCOPED_TRACE("Analisi");
        expectNamed();
    }
    ASSERT_TRUE(Run(C::M_Genera));
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[6], 1);
    {
        SCOPED_TRACE("Genera and Analisi");
        expectNamed();
    }

    // Canc, then Ins, puts the section deleted back; Ins again adds a new one at the wall's middle.
    ASSERT_NO_FATAL_FAILURE(KeyOnSection(2, Qt::Key_Delete));
    ASSERT_EQ(ShownSections().size(), 15u);
    ASSERT_NO_FATAL_FAILURE(KeyOnSection(2, Qt::Key_Insert));
    {
        SCOPED_TRACE("put back");
        expectNamed();
    }
    ASSERT_NO_FATAL_FAILURE(KeyOnSection(2, Qt::Key_Insert));
    EXPECT_EQ(statusText, placed);
    after = ShownSections();
    ASSERT_EQ(after.size(), 17u);
    EXPECT_EQ(after[2][kRibName], "Par.1 x=500");
    EXPECT_EQ(after[3][kRibName], "Sezione nuova");

    // Its wall typed: wall 2, 8 m long, whose sections stand at 0.65, 4.00 and 7.34 m; 5.20 m
    // lies in its middle pier (2.69 to 5.31 m), so the section goes between the second and the
    // third, on the eighth row (the five sections of wall 1 first).
    ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibWall, 3, "2"));
    after = ShownSections();
    ASSERT_EQ(after.size(), 17u);
    EXPECT_EQ(after[7][kRibName], "Sezione nuova");
    EXPECT_EQ(after[7][kRibWall], "2");
    EXPECT_EQ(after[7][kRibX], x("5.20"));
    EXPECT_EQ(after[6][kRibName], "Par.2 x=400");
    EXPECT_EQ(after[8][kRibName], "Par.2 x=734");
}

// A place at either end of a wall, and past its end, typed as the X of a section in Risultati >
// Ribaltamento and pointed with Ins in the wall's elevation: both tools refuse it with the same
// words, "Punto esterno alla parete", and keep the sections as they were; in an opening both
// say the section cannot be checked there. The table took 0,00 at a wall's start, refused its
// end as a section not to be checked, and the elevation refused both as outside the wall.
TEST_F(ChecksAsTheyStand, BothEndsOfAWallFollowOneRuleInTheTableAndTheElevation) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_GT(modelCounts.ribCount, 0);
    const RibRec first = ribTable[0];
    const int wall = first.wall;
    WallLine line;
    ASSERT_TRUE(WallLineOf(wall, line));
    // The first whole centimetre at or past the wall's end.
    const auto length = static_cast<int32_t>(std::ceil(line.length / 10));
    // The middle of the first run of 30 cm or more of the wall where no section can be checked
    // (an opening of some level).
    const auto checkable = [&](int32_t x) {
        RibRec probe{};
        return InitRibSection(&probe, wall, x);
    };
    int32_t inOpening = -1;
    for (int32_t x = 10, from = -1; x < length - 10 && inOpening < 0; ++x) {
        if (checkable(x))
            from = -1;
        else if (from < 0)
            from = x;
        else if (x - from >= 30)
            inOpening = from + 15;
    }
    ASSERT_GE(inOpening, 0) << "wall " << wall + 1 << " has no opening";
    const struct {
        const char* name;
        int32_t x;
        int words;
    } places[] = {{"the wall's start", 0, kOffTheWall},
                  {"the wall's end", length, kOffTheWall},
                  {"past the wall's end", length + 100, kOffTheWall},
                  {"in an opening", inOpening, kNotCheckable}};
    const Table before = ShownSections();
    for (const auto& p : places) {
        SCOPED_TRACE(p.name);
        {
            SCOPED_TRACE("typed in the table");
            const QString shown = RibGrid()->Grid->CellText(kRibX, 0);
            QString typed = QString::number(p.x / 100.0, 'f', 2);
            if (shown.contains(',')) typed.replace('.', ',');
            statusText.clear();
            ASSERT_NO_FATAL_FAILURE(TypeIntoSection(kRibX, 0, typed));
            EXPECT_EQ(statusText, LoadStr(p.words));
            EXPECT_EQ(ShownSections(), before);
        }
        if (p.x > length) continue; // the elevation shows no place past the wall
        {
            SCOPED_TRACE("pointed in the elevation");
            statusText.clear();
            int32_t pointed = -1;
            ASSERT_NO_FATAL_FAILURE(InsertOnTheWall(wall, p.x, pointed));
            SCOPED_TRACE("at " + std::to_string(pointed));
            if (p.words == kNotCheckable) {
                ASSERT_FALSE(checkable(pointed));
            }
            EXPECT_EQ(statusText, LoadStr(p.words));
            EXPECT_EQ(ShownSections(), before);
        }
    }
    EXPECT_FALSE(RibTableIsUsers());
}
