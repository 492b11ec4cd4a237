// The report printed from its preview as the user prints it, through the main window on the
// example: the sheet and orientation chosen in Qt's own print dialog with the preview open lay
// the report out again on that sheet, read back from the PDF file (page sizes by pdfinfo, a
// word's proportions by pdftotext), and the orientation stays the report's; a long print runs
// under the meter, the event loop taking its turns between pages, and the meter's stop ends it
// with the status told and the file of the name left as it was. The drawings' previews keep to
// the same rule: a sheet changed under them is laid out again and the print refused with a word.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QMenuBar>
#include <QPageLayout>
#include <QPageSize>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <cstdlib>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "model/Uoptions.h"
#include "output/FtbDSprw.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Uhost.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/OutsideReader.h"
#include "tests/support/PaperPrinter.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealPrintDialog.h"
#include "tests/support/SlowPages.h"

namespace {

namespace fs = std::filesystem;
using C = CommandId;
using namespace pdfreadback;
using realprintdialog::SetSheetInNextDialog;

using mainwindow::Bytes;

std::set<std::string> Entries(const fs::path& dir) {
    std::set<std::string> names;
    for (const auto& e : fs::directory_iterator(dir)) names.insert(e.path().filename().string());
    return names;
}

class ReportPrint : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        m_portrait = reportPageSetup.portrait;
    }
    void TearDown() override {
        SetPrinterSetupResponder({});
        reportPageSetup.portrait = m_portrait;
        MainWindowProject::TearDown();
    }
    static TtbStampaTab* Composer() {
        return Run(C::S_Tabulato) ? dynamic_cast<TtbStampaTab*>(tbStampaTab) : nullptr;
    }
    // The preview of the chapters ticked after "Azzera"; null when it does not open.
    static TtbTprw* PreviewOf(TtbStampaTab* w, const std::vector<QCheckBox*>& chapters) {
        w->BtnAzzera->click();
        for (QCheckBox* box : chapters) box->click();
        w->BtnPrw->click();
        Settle(30);
        return dynamic_cast<TtbTprw*>(tbTprw);
    }
    // "Tutto" and "Invio" in the preview.
    static void PrintAll(TtbTprw* p) {
        p->RGPrn->button(TtbTprw::prAll)->click();
        p->BtnPrn->click();
        Settle(20);
    }

    ScriptedDialogs m_dialogs;

private:
    uint8_t m_portrait = 1;
};

// A4 landscape, then Letter portrait, chosen in the print dialog with the preview open: the
// preview lays the report out on that sheet, and every page of the file is of that sheet with
// the text in its own proportions. The orientation is the report's from then on: the next
// preview opens on it.
TEST_F(ReportPrint, TheSheetChosenWithThePreviewOpenIsTheOneLaidOutAndPrinted) {
    if (!outsidereader::Installed("pdfinfo") || !outsidereader::Installed("pdftotext"))
        GTEST_SKIP() << "no pdfinfo or pdftotext to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/relazione.pdf";
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel, w->ChkGen});
    ASSERT_NE(p, nullptr);
    // A4 portrait, the report's own: the word's proportions as they should be.
    realprintdialog::Seen seen;
    bool sheetSet = false;
    SetSheetInNextDialog(QPageSize::A4, QPageLayout::Portrait, {pdf.string()}, seen, sheetSet);
    ASSERT_TRUE(Run(C::S_Stampante));
    ASSERT_TRUE(seen.shown && sheetSet);
    PrintAll(p);
    const int portraitPages = p->PgPrn.PageCount();
    ASSERT_EQ(PageSizes(pdf), std::vector<std::string>(size_t(portraitPages), "595 x 842"));
    const std::optional<double> proportion = WordProportion(pdf, "Premessa");
    ASSERT_TRUE(proportion.has_value());

    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        std::string size;
        uint8_t portrait;
    } cases[] = {
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, "842 x 595", 0},
        {"Letter portrait", QPageSize::Letter, QPageLayout::Portrait, "612 x 792", 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pdf);
        SetSheetInNextDialog(c.paper, c.orientation, {pdf.string()}, seen, sheetSet);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown && sheetSet);
        EXPECT_FALSE(seen.leftOpen);
        EXPECT_EQ(reportPageSetup.portrait, c.portrait);
        // The preview shows the sheet it will print.
        const PrinterMetrics& page = p->PgPrn.Page();
        EXPECT_EQ(page.pageWidthPx > page.pageHeightPx,
                  c.orientation == QPageLayout::Landscape);
        PrintAll(p);
        EXPECT_TRUE(m_dialogs.boxes.empty());
        EXPECT_EQ(PageSizes(pdf), std::vector<std::string>(size_t(p->PgPrn.PageCount()), c.size));
        const std::optional<double> now = WordProportion(pdf, "Premessa");
        ASSERT_TRUE(now.has_value());
        EXPECT_NEAR(*now, *proportion, *proportion * 0.02);
        if (c.orientation == QPageLayout::Landscape) {
            // Closed and opened again, the preview keeps the orientation chosen.
            CloseForm(tbTprw);
            Settle(20);
            p = PreviewOf(w, {w->ChkRel, w->ChkGen});
            ASSERT_NE(p, nullptr);
            EXPECT_GT(p->PgPrn.Page().pageWidthPx, p->PgPrn.Page().pageHeightPx);
        }
    }
}

// The sheet turned under the preview by another window (the drawings' preview turns the
// printer's page): the report is not printed stretched to it but laid out again, and the user
// told.
TEST_F(ReportPrint, ASheetTurnedUnderThePreviewIsLaidOutAgainNotStretched) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/relazione.pdf";
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel, w->ChkGen});
    ASSERT_NE(p, nullptr);
    ASSERT_LT(p->PgPrn.Page().pageWidthPx, p->PgPrn.Page().pageHeightPx);
    ProgramPrinter().setPageOrientation(QPageLayout::Landscape);
    PrintAll(p);
    EXPECT_FALSE(fs::exists(pdf));
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_NE(m_dialogs.boxes[0].find(Cp1252ToUtf8(LoadStr(51112))), std::string::npos);
    // Laid out again on the report's own orientation, which the printer takes again.
    EXPECT_LT(p->PgPrn.Page().pageWidthPx, p->PgPrn.Page().pageHeightPx);
    PrintAll(p);
    EXPECT_EQ(PdfPages(pdf), p->PgPrn.PageCount());
    EXPECT_EQ(m_dialogs.boxes.size(), 1u);
}

// The whole report of the analysed example, twice over, printed into a file: the meter moves
// while the event loop goes on (a timer reads it at the loop's turns), and its stop, pressed
// half way, ends the print with the status told and the earlier file whole, nothing else left
// in the folder. Printed again to the end, the file holds every page. How long the loop waits
// between turns is the print benchmark's measure. The odd pages, two collated copies on a
// printer that makes none, are a job each, sent twice over: after the stop no later job puts
// out a page, and what came out is what the status says.
TEST_F(ReportPrint, ALongPrintRunsUnderTheMeterAndStopsWhenAsked) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    Run(C::A_Analisi);
    ASSERT_TRUE(SettleUntil([] { return modelState[6] != 0 && !UiBusy(); }));
    const fs::path pdf = m_dir.path().toStdString() + "/relazione lunga.pdf";
    SetPrinterSetupResponder([pdf](QPrinter& printer) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QString::fromStdString(pdf.string()));
        printer.setCopyCount(2);
        return true;
    });
    ASSERT_TRUE(Run(C::S_Stampante));
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    w->BtnDefault->click();
    w->BtnPrw->click();
    Settle(30);
    auto* p = dynamic_cast<TtbTprw*>(tbTprw);
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(2 * pages, 100);
    const struct {
        const char* name;
        int range;    // the preview's choice
        bool onPaper; // a printer that makes no copies, or the file
    } rows[] = {
        {"all of it into a file, two copies", TtbTprw::prAll, false},
        {"the odd pages, two collated copies, on a printer that makes none", TtbTprw::prOdd, true},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        // The sheets as they come out: the odd pages 1, 3, 5 ... once, then once again.
        std::vector<int> sequence;
        for (int copy = 0; copy < 2; ++copy)
            for (int page = 1; page <= pages; page += row.range == TtbTprw::prOdd ? 2 : 1)
                sequence.push_back(page);
        const int total = int(sequence.size());
        {
            std::ofstream earlier(pdf, std::ios::binary);
            earlier << "the earlier print";
        }
        const std::set<std::string> before = Entries(m_dir.path().toStdString());
        // What the analysis and the report told of the hazard tables missing from the test's
        // folder.
        m_dialogs.boxes.clear();
        ProgramPrinter().setCollateCopies(true);
        std::optional<PaperPrinter> paper;
        for (const bool stop : {true, false}) {
            SCOPED_TRACE(stop ? "stopped half way" : "to the end");
            statusText.clear();
            if (row.onPaper) paper.emplace(false, PaperPrinter::Paints::Yes);
            std::vector<int> positions;
            bool stopPressed = false;
            // A hundred pages and more, each lasting 10 ms: a second of print at least.
            const SlowPages slow(std::chrono::milliseconds(10));
            QTimer beat;
            beat.setInterval(10);
            QObject::connect(&beat, &QTimer::timeout, [&] {
                // The pages are printed as the command's work: the meter opens before it and
                // takes its stop back after it.
                auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
                if (!meter || !UiBusy()) return;
                EXPECT_TRUE(meter->BtnStop->isVisible());
                if (positions.empty() || positions.back() != meter->Position())
                    positions.push_back(meter->Position());
                if (stop && !stopPressed && meter->Position() * 2 >= meter->Maximum()) {
                    stopPressed = true;
                    // VAK_KEEP_METER=path.png keeps a picture of the meter with its stop.
                    if (const char* keep = std::getenv("VAK_KEEP_METER")) meter->grab().save(keep);
                    QTest::mouseClick(meter->BtnStop, Qt::LeftButton);
                }
            });
            beat.start();
            p->RGPrn->button(row.range)->click();
            p->BtnPrn->click();
            Settle(20);
            beat.stop();
            EXPECT_EQ(frmMeter, nullptr);
            EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
            // The meter moved on many times, the event loop going on all through the print.
            EXPECT_GE(positions.size(), 10u);
            EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
            EXPECT_EQ(Entries(m_dir.path().toStdString()), before);
            if (stop) {
                ASSERT_TRUE(stopPressed);
                // "Stampa interrotta dopo N delle M pagine: ..."
                const std::string head = "Stampa interrotta dopo ";
                ASSERT_EQ(statusText.substr(0, head.size()), head);
                const int printed = std::atoi(statusText.c_str() + head.size());
                const std::string told =
                    head + std::to_string(printed) + " delle " + std::to_string(total) +
                    " pagine: " +
                    (row.onPaper ? "alla stampante " + Utf8ToCp1252(pdf.string()) +
                                       " sono state inviate solo quelle."
                                 : "il file " + Utf8ToCp1252(pdf.string()) +
                                       " non \xe8 stato scritto (se esiste, \xe8 quello di una "
                                       "stampa precedente).");
                EXPECT_EQ(statusText, told);
                EXPECT_GE(printed * 2, total);
                EXPECT_LT(printed, total);
                EXPECT_TRUE(Bytes(pdf) == "the earlier print")
                    << PdfPages(pdf) << " pages in the file";
                if (row.onPaper) {
                    // What came out is the start of the print, as many pages as told: every job
                    // sent after the stop left the paper blank.
                    EXPECT_EQ(paper->sheets,
                              std::vector<int>(sequence.begin(), sequence.begin() + printed));
                }
            } else if (row.onPaper) {
                EXPECT_EQ(statusText, "");
                EXPECT_EQ(paper->sheets, sequence);
                EXPECT_EQ(Bytes(pdf), "the earlier print");
            } else {
                EXPECT_EQ(statusText, "");
                EXPECT_EQ(PdfPages(pdf), total);
            }
        }
    }
}

// A file in a folder that has gone since the printer was set: the user is told it was not
// written and why, the meter closed, and nothing is made.
TEST_F(ReportPrint, AFileThatCannotBeWrittenIsToldWithItsReason) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path folder = m_dir.path().toStdString() + "/stampe";
    const fs::path pdf = folder / "relazione.pdf";
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel});
    ASSERT_NE(p, nullptr);
    PrintAll(p);
    EXPECT_EQ(frmMeter, nullptr);
    EXPECT_FALSE(fs::exists(folder));
    EXPECT_EQ(m_dialogs.boxes,
              std::vector<std::string>{Cp1252ToUtf8(
                  LoadStr(51130) + "|" + WriteFailureText(pdf.string(), SystemErrorText(ENOENT)))});
}

// The drawings' previews, the sheets of the composer (all of them or one) and the single
// drawing, each with the sheet changed in Qt's print dialog while it is open (Letter, then A4
// landscape): the sheet chosen becomes the drawings', laid out again on it, and stays the
// printer's when the preview closes. The whole print comes out on that sheet, every drawing on
// it whole with its text in its own proportions, and the preview shows that sheet; a single page
// of the sheets, which may now hold other drawings, is refused with the word and no file, and
// printed on the next Invio. The previews are modal: the dialog is reached here through its
// command, the main window's menus taking no click while they are open.
TEST_F(ReportPrint, TheDrawingsPreviewsTakeTheSheetChangedUnderThem) {
    if (!outsidereader::Installed("pdfinfo") || !outsidereader::Installed("pdftotext"))
        GTEST_SKIP() << "no pdfinfo or pdftotext to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/disegni.pdf";
    realprintdialog::Seen seen;
    bool sheetSet = false;

    // Every plan on the composer's sheets; the plan of the ground floor on its own; at 1:100.
    const auto sheets = []() -> TDrawPreview* {
        if (!Run(C::S_Disegni)) return nullptr;
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        composer->BtnAzzera->click();
        composer->ChkPia->click();
        composer->CbScalaPia->setCurrentIndex(composer->CbScalaPia->findText("1/100"));
        composer->EditLivPia->setText("0 .. 2");
        composer->btnPreview->click();
        Settle(20);
        return dynamic_cast<TtbDprw*>(tbDprw);
    };
    const auto plan = []() -> TDrawPreview* {
        if (!Run(C::E_Pianta) || !Run(C::BtnPrinter)) return nullptr;
        Settle(20);
        auto* preview = dynamic_cast<TtbDSprw*>(tbDSprw);
        if (!preview) return nullptr;
        preview->cbScala->setCurrentIndex(preview->cbScala->findText("1/100"));
        preview->cbScalaChange();
        return preview;
    };
    const struct {
        const char* name;
        std::function<TDrawPreview*()> open;
        std::function<QPushButton*(TDrawPreview*)> invio;
        bool whole; // every page of the preview
        int caption;
    } previews[] = {
        {"Preview disegni, tutte", sheets,
         [](TDrawPreview* p) { return static_cast<TtbDprw*>(p)->BtnStampaTutte; }, true, 57822},
        {"Preview disegni, singola", sheets,
         [](TDrawPreview* p) { return static_cast<TtbDprw*>(p)->BrnStampaSingola; }, false,
         57822},
        {"Prewiew disegno, pianta", plan,
         [](TDrawPreview* p) { return static_cast<TtbDSprw*>(p)->BrnStampaSingola; }, true,
         57823},
    };
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        std::string size;
    } changes[] = {
        {"Letter portrait", QPageSize::Letter, QPageLayout::Portrait, "612 x 792"},
        {"A4 landscape", QPageSize::A4, QPageLayout::Landscape, "842 x 595"},
    };
    for (const auto& preview : previews) {
        SCOPED_TRACE(preview.name);
        SetSheetInNextDialog(QPageSize::A4, QPageLayout::Portrait, {pdf.string()}, seen, sheetSet);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown && sheetSet);
        TDrawPreview* p = preview.open();
        ASSERT_NE(p, nullptr);
        // The main window's Stampa menu does not open on the user's click.
        QMenuBar* bar = frmMain->menuBar();
        const QList<QAction*> titles = bar->actions();
        const auto stampa = std::find_if(titles.begin(), titles.end(), [](QAction* a) {
            return a->text().remove('&') == "Stampa";
        });
        ASSERT_NE(stampa, titles.end());
        QTest::mouseClick(bar->window()->windowHandle(), Qt::LeftButton, {},
                          bar->mapTo(bar->window(), bar->actionGeometry(*stampa).center()));
        Settle(5);
        EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
        if (QWidget* menu = QApplication::activePopupWidget()) menu->close();

        // Every plan of the preview on A4 portrait, each with its scale written under its title.
        fs::remove(pdf);
        preview.invio(p)->click();
        Settle(10);
        ASSERT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes[0];
        const std::vector<std::string> portrait = PageSizes(pdf);
        ASSERT_FALSE(portrait.empty());
        EXPECT_EQ(portrait, std::vector<std::string>(portrait.size(), "595 x 842"));
        const std::optional<double> proportion = WordProportion(pdf, "Scala");
        ASSERT_TRUE(proportion.has_value());
        const int drawings = WordCount(pdf, "Scala");
        for (const auto& c : changes) {
            SCOPED_TRACE(c.name);
            SetSheetInNextDialog(c.paper, c.orientation, {pdf.string()}, seen, sheetSet);
            ASSERT_TRUE(Run(C::S_Stampante));
            ASSERT_TRUE(seen.shown && sheetSet);
            fs::remove(pdf);
            preview.invio(p)->click();
            Settle(10);
            if (!preview.whole) {
                EXPECT_FALSE(fs::exists(pdf));
                const std::string sheet =
                    ToCp1252(QPageSize(c.paper).name()) + ", " +
                    LoadStr(c.orientation == QPageLayout::Landscape ? 51111 : 51112);
                EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{Cp1252ToUtf8(
                                               LoadStr(preview.caption) + "|" +
                                               FillText(LoadStr(9389), {sheet}))});
                m_dialogs.boxes.clear();
                preview.invio(p)->click();
                Settle(10);
            }
            EXPECT_TRUE(m_dialogs.boxes.empty());
            // The preview shows the sheet printed.
            const QSize shown = p->ShownPageSize();
            const QPageSize paper(c.paper);
            const QSizeF mm = paper.size(QPageSize::Millimeter);
            const double aspect = c.orientation == QPageLayout::Landscape
                                      ? mm.width() / mm.height()
                                      : mm.height() / mm.width();
            EXPECT_NEAR(double(shown.height()) / shown.width(), aspect, 0.01);
            const std::vector<std::string> sizes = PageSizes(pdf);
            ASSERT_FALSE(sizes.empty());
            EXPECT_EQ(sizes, std::vector<std::string>(sizes.size(), c.size));
            if (preview.whole) {
                EXPECT_EQ(int(sizes.size()), p->PageCount());
                EXPECT_EQ(WordCount(pdf, "Scala"), drawings);
            }
            const std::optional<double> now = WordProportion(pdf, "Scala");
            ASSERT_TRUE(now.has_value());
            EXPECT_NEAR(*now, *proportion, *proportion * 0.02);
        }
        p->CloseForm();
        Settle(20);
        // The sheet chosen last stays the printer's, for the next preview.
        EXPECT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Landscape);
        CloseForm(tbStampaDis);
        Settle(10);
    }
}

} // namespace
