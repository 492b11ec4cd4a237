// One page setup for the report and one for the drawings, whichever window sets it, read back
// from the PDF files printed through the main window on the example: the sheet chosen in Qt's
// own print dialog with the report's preview closed or open, the orientation and margins of
// Stampa > Impaginazione tabulato with the preview open, and the preview closed after a choice;
// a sheet the report's margins leave no room on is refused with a word. The drawings print under
// the meter with its stop, into a file as the program saves one: a print that cannot be written
// leaves the earlier file as it was and tells why.
#include <gtest/gtest.h>

// Before Qt's headers, whose "slots" would stand for a word of the analysis' records.
#include "tests/support/LargeBuilding.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include <sys/wait.h>
#include <unistd.h>

#include "model/Uoptions.h"
#include "output/FtbDSprw.h"
#include "output/FtbPagTab.h"
#include "output/FtbPreviewDis.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Uhost.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/FolderEntries.h"
#include "tests/support/FullDisk.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/OutsideReader.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealPrintDialog.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/SlowPages.h"
#include "tests/support/UserClose.h"

namespace {

namespace fs = std::filesystem;
using C = CommandId;
using namespace pdfreadback;

const std::string kA4Portrait = "595 x 842", kA4Landscape = "842 x 595";

using mainwindow::Bytes;

// The left edge of the leftmost word of the first page, in points, as pdftotext -bbox reads it.
double LeftmostWord(const fs::path& pdf) {
    const outsidereader::Run read =
        outsidereader::Start({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf.string(), "-"});
    EXPECT_TRUE(read.ok()) << read.failure();
    static const std::regex box(R"re(<word xMin="([\d.]+)")re");
    double left = 1e9;
    for (auto it = std::sregex_iterator(read.output.begin(), read.output.end(), box);
         it != std::sregex_iterator(); ++it)
        left = std::min(left, std::stod((*it)[1]));
    return left;
}

class PageSetupPrint : public MainWindowProject {
public:
    void SetUp() override {
        MainWindowProject::SetUp();
        m_setup = reportPageSetup;
    }
    void TearDown() override {
        SetPrinterSetupResponder({});
        reportPageSetup = m_setup;
        MainWindowProject::TearDown();
    }
    // Stampa > Stampante, the sheet and the file chosen in Qt's own dialog and its Properties.
    void ChooseSheet(QPageSize::PageSizeId paper, QPageLayout::Orientation orientation) {
        realprintdialog::Seen seen;
        bool sheetSet = false;
        realprintdialog::SetSheetInNextDialog(paper, orientation, {m_pdf.string()}, seen, sheetSet);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown && sheetSet);
        ASSERT_FALSE(seen.leftOpen);
    }
    // Stampa > Tabulato, "Relazione" and "Dati generali" ticked, Preview.
    static TtbTprw* OpenPreview() {
        if (!Run(C::S_Tabulato)) return nullptr;
        auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!w) return nullptr;
        w->BtnAzzera->click();
        w->ChkRel->click();
        w->ChkGen->click();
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
    // Stampa > Disegni, the plans of the ground and first floor at 1:100 chosen.
    static TtbStampaDis* PlansComposer() {
        if (!Run(C::S_Disegni)) return nullptr;
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        if (!composer) return nullptr;
        composer->BtnAzzera->click();
        composer->ChkPia->click();
        composer->CbScalaPia->setCurrentIndex(composer->CbScalaPia->findText("1/100"));
        composer->EditLivPia->setText("0 .. 1");
        return composer;
    }
    // Stampa > Disegni: the plans of the ground and first floor at 1:100, "Stampa".
    static void PrintPlans() {
        TtbStampaDis* composer = PlansComposer();
        ASSERT_NE(composer, nullptr);
        composer->btnPrint->click();
        Settle(20);
        CloseForm(tbStampaDis);
        Settle(10);
    }
    // The same plans in the composer's "Preview"; null when it does not open.
    static TtbDprw* PlansPreview() {
        TtbStampaDis* composer = PlansComposer();
        if (!composer) return nullptr;
        composer->btnPreview->click();
        SettleUntil([] { return tbDprw && !UiBusy(); });
        return dynamic_cast<TtbDprw*>(tbDprw);
    }
    // The plan window's printer button; null when its preview does not open.
    static TtbDSprw* PlanPreview() {
        if (!Run(C::E_Pianta) || !Run(C::BtnPrinter)) return nullptr;
        SettleUntil([] { return tbDSprw && !UiBusy(); });
        return dynamic_cast<TtbDSprw*>(tbDSprw);
    }
    // "Foglio" in a drawings preview, "orizzontale" or "verticale" taken with the keys.
    static void ChooseFoglio(TDrawPreview* preview, bool landscape) {
        QTest::keyClick(preview->cbFoglio, landscape ? Qt::Key_Up : Qt::Key_Down);
        SettleUntil([] { return !UiBusy(); });
    }
    // Stampa > Impaginazione tabulato, the orientation and the left margin typed.
    static void SetReportPageSetup(int orientationItem, const char* leftMargin) {
        ASSERT_TRUE(Run(C::Impaginazionetabulato));
        auto* w = dynamic_cast<TtbPagTab*>(tbPagTab);
        ASSERT_NE(w, nullptr);
        w->CmbVdir->setFocus();
        QTest::keyClick(w->CmbVdir, orientationItem == 0 ? Qt::Key_Up : Qt::Key_Down);
        QTest::keyClick(w->EditMsin, Qt::Key_A, Qt::ControlModifier);
        QTest::keyClicks(w->EditMsin, leftMargin);
        QTest::keyClick(w->EditMsin, Qt::Key_Return);
        Settle(10);
    }

    ScriptedDialogs m_dialogs;
    fs::path m_pdf;

private:
    ReportPageSetup m_setup{};
};

// Each order in which the user sets a sheet, followed by the report and the drawings printed:
// what was chosen last for each is what its pages come out on, the report with its margins.
TEST_F(PageSetupPrint, WhatWasChosenLastIsWhatTheReportAndTheDrawingsComeOutOn) {
    if (!outsidereader::Installed("pdfinfo") || !outsidereader::Installed("pdftotext"))
        GTEST_SKIP() << "no pdfinfo or pdftotext to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/stampa.pdf";
    const double mmPt = 72 / 25.4;
    const struct {
        const char* name;
        std::function<void(PageSetupPrint&)> choose; // leaves the report's preview open or not
        std::string report, drawings;
        int leftMargin; // mm
    } orders[] = {
        {"dialog with the preview closed",
         [](PageSetupPrint& t) { t.ChooseSheet(QPageSize::A4, QPageLayout::Landscape); },
         kA4Landscape, kA4Landscape, 15},
        {"dialog with the preview open",
         [](PageSetupPrint& t) {
             ASSERT_NE(OpenPreview(), nullptr);
             t.ChooseSheet(QPageSize::A4, QPageLayout::Landscape);
         },
         kA4Landscape, kA4Landscape, 15},
        {"Impaginazione tabulato with the preview open",
         [](PageSetupPrint&) {
             ASSERT_NE(OpenPreview(), nullptr);
             SetReportPageSetup(0, "40");
         },
         kA4Landscape, kA4Portrait, 40},
        {"a margin alone in Impaginazione tabulato with the preview open",
         [](PageSetupPrint&) {
             ASSERT_NE(OpenPreview(), nullptr);
             SetReportPageSetup(1, "40");
         },
         kA4Portrait, kA4Portrait, 40},
        {"the preview closed after a choice",
         [](PageSetupPrint& t) {
             ASSERT_NE(OpenPreview(), nullptr);
             t.ChooseSheet(QPageSize::A4, QPageLayout::Landscape);
             CloseForm(tbTprw);
             Settle(20);
         },
         kA4Landscape, kA4Landscape, 15},
        // The dialog shows the printer as the closed preview left it: the choice made under it.
        {"the dialog opened again for the file alone after the preview closed",
         [](PageSetupPrint& t) {
             ASSERT_NE(OpenPreview(), nullptr);
             t.ChooseSheet(QPageSize::A4, QPageLayout::Landscape);
             CloseForm(tbTprw);
             Settle(20);
             realprintdialog::Seen seen;
             realprintdialog::SetInNextDialog({t.m_pdf.string()}, seen);
             ASSERT_TRUE(Run(C::S_Stampante));
             ASSERT_TRUE(seen.shown);
         },
         kA4Landscape, kA4Landscape, 15},
    };
    for (const auto& order : orders) {
        SCOPED_TRACE(order.name);
        // From A4 portrait with the report's own margins, the preview closed.
        if (tbTprw) CloseForm(tbTprw);
        if (tbPagTab) CloseForm(tbPagTab);
        Settle(20);
        reportPageSetup = reportPageSetupDefaults;
        ChooseSheet(QPageSize::A4, QPageLayout::Portrait);
        ASSERT_EQ(reportPageSetup.portrait, 1);

        order.choose(*this);
        if (HasFatalFailure()) return;
        // Back to the preview, or opened, Tutto, Invio.
        auto* p = dynamic_cast<TtbTprw*>(tbTprw);
        if (!p) p = OpenPreview();
        ASSERT_NE(p, nullptr);
        fs::remove(m_pdf);
        PrintAll(p);
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        m_dialogs.boxes.clear();
        const std::vector<std::string> report = PageSizes(m_pdf);
        ASSERT_FALSE(report.empty());
        EXPECT_EQ(report, std::vector<std::string>(report.size(), order.report));
        EXPECT_EQ(int(report.size()), p->PgPrn.PageCount());
        EXPECT_NEAR(LeftmostWord(m_pdf), order.leftMargin * mmPt, 2 * mmPt);

        // The drawings with the preview as the order left it, then closed.
        for (const bool previewOpen : {true, false}) {
            SCOPED_TRACE(previewOpen ? "the report's preview open" : "closed");
            if (!previewOpen) {
                CloseForm(tbTprw);
                Settle(20);
            }
            fs::remove(m_pdf);
            PrintPlans();
            EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
            m_dialogs.boxes.clear();
            const std::vector<std::string> drawings = PageSizes(m_pdf);
            ASSERT_FALSE(drawings.empty());
            EXPECT_EQ(drawings, std::vector<std::string>(drawings.size(), order.drawings));
        }
    }
}

// A sheet that cannot hold the report inside its margins (A10: 26 x 37 mm against margins of
// 15 + 15 and 20 + 25 mm), or whose printable width (A7: 74 - 30 = 44 mm) cannot hold the header
// every page carries, is refused with a word, chosen with the preview open or closed, and
// nothing is printed; a sheet that can (A5) holds the report again.
TEST_F(PageSetupPrint, ASheetTooSmallForTheReportsMarginsIsRefusedWithAWord) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/minuscolo.pdf";
    reportPageSetup = reportPageSetupDefaults;
    const auto refusal = [](QPageSize::PageSizeId paper) {
        const std::string sheet = ToCp1252(QPageSize(paper).name()) + ", " + LoadStr(51112);
        return Cp1252ToUtf8(LoadStr(51130) + "|" +
                            FillText(LoadStr(9391), {sheet, "15", "15", "20", "25"}));
    };
    for (const bool previewOpen : {true, false}) {
        SCOPED_TRACE(previewOpen ? "chosen with the preview open" : "closed");
        TtbTprw* p = previewOpen ? OpenPreview() : nullptr;
        ASSERT_TRUE(!previewOpen || p);
        for (const QPageSize::PageSizeId paper : {QPageSize::A10, QPageSize::A7}) {
            SCOPED_TRACE(QPageSize(paper).name().toStdString());
            m_dialogs.boxes.clear();
            ChooseSheet(paper, QPageLayout::Portrait);
            if (!previewOpen) {
                EXPECT_TRUE(m_dialogs.boxes.empty());
                p = OpenPreview();
                ASSERT_NE(p, nullptr);
            }
            // Told as the preview lays the report out, which lays out nothing.
            EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{refusal(paper)});
            EXPECT_EQ(p->PgPrn.PageCount(), 0);
            m_dialogs.boxes.clear();
            PrintAll(p);
            EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{refusal(paper)});
            EXPECT_FALSE(fs::exists(m_pdf));
            m_dialogs.boxes.clear();
            if (!previewOpen) {
                CloseForm(tbTprw);
                Settle(20);
                p = nullptr;
            }
        }
        // A5 holds it.
        ChooseSheet(QPageSize::A5, QPageLayout::Portrait);
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        if (!previewOpen) p = OpenPreview();
        ASSERT_NE(p, nullptr);
        ASSERT_GT(p->PgPrn.PageCount(), 0);
        PrintAll(p);
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        EXPECT_EQ(PdfPages(m_pdf), p->PgPrn.PageCount());
        CloseForm(tbTprw);
        Settle(20);
        fs::remove(m_pdf);
    }
}

// A drawings print into a file that cannot be written, over the file of an earlier print: on a
// disk that fills part way, and in a folder that has gone. Every path of the drawings, the sheets
// of the composer and the single plan's preview, leaves the earlier file as it was, tells the
// reason, and says nothing of a print done.
TEST_F(PageSetupPrint, ADrawingsPrintThatCannotBeWrittenLeavesTheEarlierFile) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path folder = m_dir.path().toStdString() + "/stampe";
    const fs::path earlierPdf = folder / "disegni.pdf";
    const struct {
        const char* name;
        std::function<void()> print;
        int caption;
    } paths[] = {
        {"Stampa > Disegni > Stampa", [] { PrintPlans(); }, 57822},
        {"the plan's printer button",
         [] {
             ASSERT_TRUE(Run(C::E_Pianta) && Run(C::BtnPrinter));
             Settle(20);
             auto* preview = dynamic_cast<TtbDSprw*>(tbDSprw);
             ASSERT_NE(preview, nullptr);
             preview->BrnStampaSingola->click();
             Settle(10);
             preview->CloseForm();
             Settle(10);
         },
         57823},
    };
    const struct {
        const char* name;
        bool fullDisk; // else the folder has gone
        int err;
    } failures[] = {{"a disk that fills", true, EFBIG}, {"a folder that has gone", false, ENOENT}};
    for (const auto& path : paths) {
        for (const auto& failure : failures) {
            SCOPED_TRACE(std::string(path.name) + ", " + failure.name);
            fs::create_directories(folder);
            ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
            ProgramPrinter().setOutputFileName(QString::fromStdString(earlierPdf.string()));
            // The earlier print, whole.
            path.print();
            ASSERT_GT(PdfPages(earlierPdf), 0);
            const std::string earlier = Bytes(earlierPdf);
            m_dialogs.boxes.clear();
            statusText.clear();
            {
                std::optional<FullDisk> full;
                if (failure.fullDisk)
                    full.emplace(rlim_t(earlier.size() / 2));
                else
                    fs::rename(folder, folder.string() + " via");
                path.print();
                if (!failure.fullDisk) fs::rename(folder.string() + " via", folder);
            }
            EXPECT_EQ(Bytes(earlierPdf), earlier);
            EXPECT_EQ(m_dialogs.boxes,
                      std::vector<std::string>{Cp1252ToUtf8(
                          LoadStr(path.caption) + "|" +
                          WriteFailureText(earlierPdf.string(), SystemErrorText(failure.err)))});
            EXPECT_EQ(statusText, "");
            EXPECT_EQ(frmMeter, nullptr);
            fs::remove_all(folder);
        }
    }
}

// The drawings of a large building, printed from the sheets' preview: under the meter, which
// moves and offers its stop; stopped half way, the print ends with the status told and the
// earlier file whole; printed again, the file holds every page.
TEST_F(PageSetupPrint, ALongDrawingsPrintRunsUnderTheMeterAndStopsWhenAsked) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    ASSERT_TRUE(BuildExampleRow(ExampleProjectPath(), 3, 12));
    ASSERT_TRUE(Run(C::M_Genera));
    ASSERT_TRUE(SettleUntil([] { return modelState[3] != 0 && !UiBusy(); }));
    m_dialogs.boxes.clear();
    const fs::path pdf = m_dir.path().toStdString() + "/fila.pdf";
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(Run(C::S_Disegni));
    auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
    ASSERT_NE(composer, nullptr);
    composer->BtnSelezione->click();
    for (QComboBox* scale : composer->scaleBoxes)
        scale->setCurrentIndex(scale->findText("1/50"));
    composer->btnPreview->click();
    Settle(20);
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(preview, nullptr);
    const int total = preview->PageCount();
    // The plans and walls asked at 1:50 that do not fit the sheet are drawn smaller, several to
    // a page.
    ASSERT_GE(total, 10);
    {
        std::ofstream earlier(pdf, std::ios::binary);
        earlier << "the earlier print";
    }
    for (const bool stop : {true, false}) {
        SCOPED_TRACE(stop ? "stopped half way" : "to the end");
        statusText.clear();
        std::vector<int> positions;
        bool stopPressed = false;
        // The meter looked at whenever the print gives the event loop its turn.
        QTimer look;
        look.setInterval(0);
        QObject::connect(&look, &QTimer::timeout, [&] {
            // The meter of the print: the one with the stop.
            auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
            if (!meter || !meter->BtnStop->isVisible()) return;
            if (positions.empty() || positions.back() != meter->Position())
                positions.push_back(meter->Position());
            if (stop && !stopPressed && meter->Position() * 2 >= meter->Maximum()) {
                stopPressed = true;
                // As the window system hands the click on, to a window no modal one blocks.
                QTest::mouseClick(meter->windowHandle(), Qt::LeftButton, {},
                                  meter->BtnStop->mapTo(meter, meter->BtnStop->rect().center()));
            }
        });
        look.start();
        // Ten sheets and more, each lasting 100 ms: a second of print at least.
        const SlowPages slow(std::chrono::milliseconds(100));
        preview->BtnStampaTutte->click();
        look.stop();
        Settle(10);
        EXPECT_EQ(frmMeter, nullptr);
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        EXPECT_GE(positions.size(), 3u);
        EXPECT_TRUE(std::is_sorted(positions.begin(), positions.end()));
        if (stop) {
            ASSERT_TRUE(stopPressed);
            const std::string head = LoadStr(9386).substr(0, LoadStr(9386).find("%s"));
            ASSERT_EQ(statusText.substr(0, head.size()), head);
            const int printed = std::atoi(statusText.c_str() + head.size());
            EXPECT_EQ(statusText,
                      FillText(LoadStr(9386), {std::to_string(printed), std::to_string(total),
                                               Utf8ToCp1252(pdf.string())}));
            EXPECT_GE(printed * 2, total);
            EXPECT_LT(printed, total);
            EXPECT_EQ(Bytes(pdf), "the earlier print");
        } else {
            EXPECT_EQ(statusText, "");
            EXPECT_EQ(PdfPages(pdf), total);
        }
    }
    preview->CloseForm();
    Settle(20);
}

// The drawings are printed, in a drawings preview, by the button the preview has.
void PrintInPreview(TDrawPreview* preview) {
    if (auto* sheets = dynamic_cast<TtbDprw*>(preview))
        sheets->BtnStampaTutte->click();
    else if (auto* plan = dynamic_cast<TtbDSprw*>(preview))
        plan->BrnStampaSingola->click();
    SettleUntil([] { return !UiBusy(); });
}

// The size every page of the PDF file has, as pdfinfo reads it; a word when they differ.
std::string OneSize(const fs::path& pdf) {
    const std::vector<std::string> sizes = PageSizes(pdf);
    if (sizes.empty()) return "no page";
    for (const std::string& size : sizes)
        if (size != sizes[0]) return "pages of several sizes";
    return sizes[0];
}

// "Foglio" turned in a drawings preview, the sheets' or the plan's printer button's, is the
// drawings' orientation from then on in every window that prints them, whatever the preview gave
// the printer back: the composer's Stampa and Preview and the printer button, also with the
// report's preview open all along or opened after, which keeps the orientation chosen for the
// report in Stampa > Stampante and prints on it unasked. Read back from the PDF files printed.
TEST_F(PageSetupPrint, TheDrawingsKeepTheOrientationLastChosenForThemInEveryWindow) {
    if (!outsidereader::Installed("pdfinfo")) GTEST_SKIP() << "no pdfinfo to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/disegni.pdf";
    enum Report { None, OpenBefore, OpenedAfter }; // the report's preview and "Foglio"
    const struct {
        const char* name;
        QPageLayout::Orientation chosen; // in Stampa > Stampante; "Foglio" turns it
        bool inPlanPreview;              // "Foglio" of the printer button's preview, or the sheets'
        Report report;
    } cases[] = {
        {"the sheets' preview", QPageLayout::Landscape, false, None},
        {"the printer button's preview", QPageLayout::Portrait, true, None},
        {"the sheets' preview, the report's preview open", QPageLayout::Landscape, false,
         OpenBefore},
        {"the printer button's preview, then the report's preview", QPageLayout::Portrait, true,
         OpenedAfter},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reportPageSetup = reportPageSetupDefaults;
        ChooseSheet(QPageSize::A4, c.chosen);
        const bool landscape = c.chosen == QPageLayout::Portrait;
        const std::string drawings = landscape ? kA4Landscape : kA4Portrait;
        const int foglio = landscape ? 0 : 1; // "orizzontale", "verticale"
        TtbTprw* report = c.report == OpenBefore ? OpenPreview() : nullptr;
        ASSERT_TRUE(c.report != OpenBefore || report);

        TDrawPreview* chooser = c.inPlanPreview ? static_cast<TDrawPreview*>(PlanPreview())
                                                : static_cast<TDrawPreview*>(PlansPreview());
        ASSERT_NE(chooser, nullptr);
        ChooseFoglio(chooser, landscape);
        fs::remove(m_pdf);
        PrintInPreview(chooser);
        EXPECT_EQ(OneSize(m_pdf), drawings);
        chooser->CloseForm();
        CloseForm(tbStampaDis);
        Settle(10);
        if (c.report == OpenedAfter) {
            report = OpenPreview();
            ASSERT_NE(report, nullptr);
        }

        fs::remove(m_pdf);
        PrintPlans();
        EXPECT_EQ(OneSize(m_pdf), drawings) << "the composer's Stampa";
        for (const bool plan : {true, false}) {
            SCOPED_TRACE(plan ? "the printer button" : "the composer's Preview");
            TDrawPreview* preview = plan ? static_cast<TDrawPreview*>(PlanPreview())
                                         : static_cast<TDrawPreview*>(PlansPreview());
            ASSERT_NE(preview, nullptr);
            EXPECT_EQ(preview->cbFoglio->currentIndex(), foglio);
            fs::remove(m_pdf);
            PrintInPreview(preview);
            EXPECT_EQ(OneSize(m_pdf), drawings);
            preview->CloseForm();
            CloseForm(tbStampaDis);
            Settle(10);
        }
        if (report) {
            fs::remove(m_pdf);
            PrintAll(report);
            EXPECT_EQ(OneSize(m_pdf), landscape ? kA4Portrait : kA4Landscape) << "the report";
            CloseForm(tbTprw);
            Settle(20);
        }
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        m_dialogs.boxes.clear();
    }
}

// A custom paper typed 240 x 180 mm in Qt's dialog and then turned: "Orizzontale" makes it
// 180 mm wide and 240 tall (510 x 680 pt), "Verticale" leaves it 240 wide and 180 tall. The
// report is laid out on the sheet as it is printed: every page of that size, no word past the
// right margin of 15 mm.
TEST_F(PageSetupPrint, TheReportIsLaidOutOnACustomSheetAsItIsPrinted) {
    if (!outsidereader::Installed("pdfinfo") || !outsidereader::Installed("pdftotext"))
        GTEST_SKIP() << "no pdfinfo or pdftotext to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/relazione.pdf";
    const double mmPt = 72 / 25.4;
    const struct {
        const char* name;
        QPageLayout::Orientation orientation;
        std::string size;
    } cases[] = {
        {"Orizzontale", QPageLayout::Landscape, "510 x 680"},
        {"Verticale", QPageLayout::Portrait, "680 x 510"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        reportPageSetup = reportPageSetupDefaults;
        realprintdialog::Seen seen;
        bool sheetSet = false;
        realprintdialog::SetSheetInNextDialog(realprintdialog::Paper(QSizeF(240, 180)),
                                              c.orientation, {m_pdf.string()}, seen, sheetSet);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown && sheetSet);
        TtbTprw* p = OpenPreview();
        ASSERT_NE(p, nullptr);
        fs::remove(m_pdf);
        PrintAll(p);
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        m_dialogs.boxes.clear();
        const std::vector<std::string> sizes = PageSizes(m_pdf);
        ASSERT_FALSE(sizes.empty());
        EXPECT_EQ(sizes, std::vector<std::string>(sizes.size(), c.size));
        EXPECT_EQ(int(sizes.size()), p->PgPrn.PageCount());
        // A millimetre allowed for the boxes the reader makes of the words (the header's italics
        // lean past its end).
        int past = 0;
        std::string first;
        for (const WordBox& w : WordBoxes(m_pdf)) {
            if (w.xMax <= w.pageWidth - 15 * mmPt + mmPt) continue;
            if (past++ == 0)
                first = w.word + " on page " + std::to_string(w.page) + ", " +
                        std::to_string(w.xMax - (w.pageWidth - 15 * mmPt)) + " pt past it";
        }
        EXPECT_EQ(past, 0) << "words past the right margin, the first " << first;
        CloseForm(tbTprw);
        Settle(20);
    }
}

// The report written as an RTF file takes the report's sheet, not the orientation the printer
// holds for the drawings: landscape set in Stampa > Impaginazione tabulato, the printer in
// portrait, the file's paper is wider than high.
TEST_F(PageSetupPrint, TheReportsRtfFileIsWrittenOnTheReportsSheet) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/stampa.pdf";
    reportPageSetup = reportPageSetupDefaults;
    ChooseSheet(QPageSize::A4, QPageLayout::Portrait);
    SetReportPageSetup(0, "15");
    CloseForm(tbPagTab);
    Settle(10);
    ASSERT_EQ(reportPageSetup.portrait, 0);
    ASSERT_EQ(ProgramPrinter().pageLayout().orientation(), QPageLayout::Portrait);
    const std::string rtf = m_dir.path().toStdString() + "/relazione.rtf";
    ASSERT_TRUE(Run(C::S_Tabulato));
    auto* w = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(w, nullptr);
    w->BtnAzzera->click();
    w->ChkRel->click();
    m_dialogs.files.push_back({rtf, 1});
    w->BtnRtf->click();
    SettleUntil([] { return !UiBusy(); });
    const std::string text = Bytes(rtf);
    static const std::regex paper(R"(\\paperw(\d+)\\paperh(\d+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_search(text, m, paper));
    // A4 is 297 x 210 mm in landscape: about 16838 x 11906 twips.
    EXPECT_NEAR(std::stod(m[1]), 297 * 1440 / 25.4, 100);
    EXPECT_NEAR(std::stod(m[2]), 210 * 1440 / 25.4, 100);
    CloseForm(tbStampaTab);
    Settle(10);
}

// The drawings of the analysed example at the composer's scales (1:100), printed by the
// composer on small sheets: each comes out whole inside the drawings' margins (5 mm left and
// right, 15 mm top and bottom, turned with the paper in landscape), those that do not fit at
// 1:100 at a smaller scale of the composer's, which their titles tell; where a drawing fits at no
// scale (the seismic demand plans' legend is 153 mm wide, A5 in portrait has 138 mm; a plan's
// title 82 mm, A7 has 64 mm) the print is refused with a word naming its page, and no file is
// written.
TEST_F(PageSetupPrint, TheDrawingsFitTheSheetChosenOrAreNotPrinted) {
    if (!outsidereader::Installed("pdftotext"))
        GTEST_SKIP() << "no pdftotext to read the file back";
    const realprintdialog::KeptPrinter kept;
    StartOn();
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_TRUE(SettleUntil([] { return modelState[6] != 0 && !UiBusy(); }));
    m_pdf = m_dir.path().toStdString() + "/disegni.pdf";
    const double mmPt = 72 / 25.4;
    enum Drawings { Every, PlansAndWalls, SeismicDemand };
    const struct {
        const char* name;
        QPageSize::PageSizeId paper;
        QPageLayout::Orientation orientation;
        Drawings drawings;
        int refusedPage; // the page named by the refusal; 0 when the drawings print
    } cases[] = {
        {"A5 landscape, every drawing", QPageSize::A5, QPageLayout::Landscape, Every, 0},
        {"A6 portrait, the plans and the walls", QPageSize::A6, QPageLayout::Portrait,
         PlansAndWalls, 0},
        {"A5 portrait, the seismic demand plans", QPageSize::A5, QPageLayout::Portrait,
         SeismicDemand, 1},
        {"A7 portrait, the plans and the walls", QPageSize::A7, QPageLayout::Portrait,
         PlansAndWalls, 1},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ChooseSheet(c.paper, c.orientation);
        m_dialogs.boxes.clear();
        fs::remove(m_pdf);
        ASSERT_TRUE(Run(C::S_Disegni));
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        ASSERT_NE(composer, nullptr);
        composer->BtnSelezione->click();
        std::vector<QCheckBox*> left;
        if (c.drawings == PlansAndWalls)
            left = {composer->ChkDom, composer->ChkImpS, composer->ChkImpV, composer->ChkPath};
        else if (c.drawings == SeismicDemand)
            left = {composer->ChkPia, composer->ChkPar, composer->ChkDom, composer->ChkImpV,
                    composer->ChkPath};
        for (QCheckBox* family : left)
            family->click();
        composer->btnPrint->click();
        SettleUntil([] { return !UiBusy(); });
        CloseForm(tbStampaDis);
        Settle(10);
        const bool landscape = c.orientation == QPageLayout::Landscape;
        if (c.refusedPage > 0) {
            EXPECT_FALSE(fs::exists(m_pdf));
            EXPECT_EQ(m_dialogs.boxes,
                      std::vector<std::string>{
                          std::string("Preview disegni|Il foglio della stampante (") +
                          QPageSize(c.paper).name().toStdString() +
                          (landscape ? ", Orizzontale" : ", Verticale") +
                          ") \u00e8 troppo piccolo per i disegni: tra i loro margini (sinistro 5, "
                          "destro 5, superiore 15, inferiore 15 mm) il disegno della pagina " +
                          std::to_string(c.refusedPage) +
                          " non entra nemmeno alla scala pi\u00f9 piccola. I disegni non sono "
                          "stati stampati: scegliere un foglio pi\u00f9 grande in Stampa > "
                          "Stampante o margini pi\u00f9 piccoli in Stampa > Impaginazione "
                          "disegni, o lasciare fuori quel disegno."});
            continue;
        }
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        const std::vector<WordBox> words = WordBoxes(m_pdf);
        ASSERT_FALSE(words.empty());
        // Left, right, top, bottom: in landscape the top margin goes to the left, the bottom
        // one to the right, the right one to the top and the left one to the bottom.
        const double margin[4] = {landscape ? 15 : 5.0, landscape ? 15 : 5.0, landscape ? 5 : 15.0,
                                  landscape ? 5 : 15.0};
        // A millimetre allowed for the boxes the reader makes of the words.
        const double tolerance = 1;
        int outside = 0;
        std::string first;
        std::set<std::string> scales;
        for (size_t k = 0; k < words.size(); ++k) {
            const WordBox& w = words[k];
            if (w.word == "Scala" && k + 1 < words.size()) scales.insert(words[k + 1].word);
            if (w.xMin >= (margin[0] - tolerance) * mmPt &&
                w.xMax <= w.pageWidth - (margin[1] - tolerance) * mmPt &&
                w.yMin >= (margin[2] - tolerance) * mmPt &&
                w.yMax <= w.pageHeight - (margin[3] - tolerance) * mmPt)
                continue;
            if (outside++ == 0) first = w.word + " on page " + std::to_string(w.page);
        }
        EXPECT_EQ(outside, 0) << "words outside the margins, the first " << first;
        // Scales of the composer's; on A6 (95 mm between the margins) no plan or wall keeps
        // 1:100, at which the ground floor's plan is 130 mm wide.
        ASSERT_FALSE(scales.empty());
        for (const std::string& scale : scales)
            EXPECT_TRUE(
                std::set<std::string>({"1:100", "1:125", "1:200", "1:250", "1:500"}).count(scale))
                << scale;
        if (c.paper == QPageSize::A6) {
            EXPECT_EQ(scales.count("1:100"), 0u);
        }
    }

    // The plan window's printer button keeps the scale its preview shows: on A6 the ground
    // floor's plan does not fit at 1:100 and its print is refused with a word; at 1:200 it
    // prints whole.
    ChooseSheet(QPageSize::A6, QPageLayout::Portrait);
    m_dialogs.boxes.clear();
    TtbDSprw* plan = PlanPreview();
    ASSERT_NE(plan, nullptr);
    for (const char* scale : {"1/100", "1/200"}) {
        SCOPED_TRACE(scale);
        plan->cbScala->setCurrentIndex(plan->cbScala->findText(scale));
        plan->cbScalaChange();
        fs::remove(m_pdf);
        PrintInPreview(plan);
        if (std::string(scale) == "1/100") {
            EXPECT_FALSE(fs::exists(m_pdf));
            EXPECT_EQ(
                m_dialogs.boxes,
                std::vector<std::string>{
                    "Prewiew disegno|Il foglio della stampante (A6, Verticale) \u00e8 troppo "
                    "piccolo per il disegno alla scala scelta: tra i margini dei disegni "
                    "(sinistro 5, destro 5, superiore 15, inferiore 15 mm) non entra. Il "
                    "disegno non \u00e8 stato stampato: scegliere una scala pi\u00f9 piccola, "
                    "un foglio pi\u00f9 grande in Stampa > Stampante o margini pi\u00f9 "
                    "piccoli in Stampa > Impaginazione disegni."});
            m_dialogs.boxes.clear();
            continue;
        }
        EXPECT_TRUE(m_dialogs.boxes.empty()) << m_dialogs.boxes.front();
        EXPECT_EQ(WordCount(m_pdf, "1:200"), 1);
    }
    plan->CloseForm();
    Settle(10);
}

// The main window closed by the user while the drawings print from the composer's preview,
// shown over it alone: the close is carried out once the print is over, with the unsaved-data
// question, and the preview goes with the main window, not left on the screen alone.
TEST_F(PageSetupPrint, ClosingTheMainWindowDuringADrawingsPrintTakesThePreviewWithIt) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/disegni.pdf";
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromStdString(pdf.string()));
    ASSERT_TRUE(Run(C::S_Disegni));
    auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
    ASSERT_NE(composer, nullptr);
    composer->BtnSelezione->click();
    composer->btnPreview->click();
    ASSERT_TRUE(SettleUntil([] { return tbDprw && !UiBusy(); }));
    auto* preview = dynamic_cast<TtbDprw*>(tbDprw);
    ASSERT_NE(preview, nullptr);
    const int pages = preview->PageCount();
    ASSERT_GE(pages, 5);
    modelState[0] = 0;
    m_dialogs.boxes.clear();
    m_dialogs.answers = {PAnswer::No};
    bool closed = false;
    // The close as the window manager gives it, while the pages are printed.
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [&] {
        auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
        if (closed || !meter || !meter->BtnStop->isVisible() || !UiBusy()) return;
        closed = true;
        CloseAsTheUser(frmMain);
    });
    look.start();
    {
        const SlowPages slow(std::chrono::milliseconds(20));
        preview->BtnStampaTutte->click();
    }
    look.stop();
    ASSERT_TRUE(closed);
    EXPECT_TRUE(SettleUntil([] { return !frmMain->isVisible(); }))
        << "the main window did not close after the print";
    EXPECT_EQ(m_dialogs.boxes,
              std::vector<std::string>{"Vak 2000|I dati sono stati modificati. Vuoi salvare?"});
    EXPECT_TRUE(SettleUntil([] { return tbDprw == nullptr; })) << "the preview was left open";
    for (QWidget* w : QApplication::topLevelWidgets())
        EXPECT_FALSE(w->isVisible()) << w->windowTitle().toStdString() << " left on the screen";
    // The print itself went on to its end.
    EXPECT_EQ(PdfPages(pdf), pages);
}

// What the child started by APrintKilledHalfWayLeavesNothingBesideTheFile tells by its exit:
// the system calls could not be filtered here.
constexpr int kNoFilter = 77;

// The child: the composer's drawings printed into the file named, the making of files without a
// name refused as a network share or a memory stick refuses it, and the child killed once half
// the pages are painted. Only the kill ends it well.
TEST_F(PageSetupPrint, DISABLED_PrintKilledHalfWay) {
    const char* target = std::getenv("VAK_KILLED_PRINT");
    ASSERT_NE(target, nullptr);
    StartOn();
    ProgramPrinter().setOutputFormat(QPrinter::PdfFormat);
    ProgramPrinter().setOutputFileName(QString::fromUtf8(target));
    ASSERT_TRUE(Run(C::S_Disegni));
    auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
    ASSERT_NE(composer, nullptr);
    composer->BtnSelezione->click();
    if (!refusedcalls::NoUnnamedFiles()) std::_Exit(kNoFilter);
    QTimer look;
    look.setInterval(0);
    QObject::connect(&look, &QTimer::timeout, [] {
        auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
        if (meter && meter->BtnStop->isVisible() && meter->Maximum() > 0 &&
            meter->Position() * 2 >= meter->Maximum())
            ::kill(::getpid(), SIGKILL);
    });
    look.start();
    const SlowPages slow(std::chrono::milliseconds(20));
    composer->btnPrint->click();
    std::_Exit(1);
}

// A drawings print into a file, killed half way (a power cut, the system's killer) where files
// cannot be made without a name: nothing of the print is left beside the file, which holds the
// earlier print as it was. The print runs in a child, this test program started again on
// DISABLED_PrintKilledHalfWay.
TEST_F(PageSetupPrint, APrintKilledHalfWayLeavesNothingBesideTheFile) {
    const fs::path folder = m_dir.path().toStdString() + "/stampe";
    const fs::path childTmp = m_dir.path().toStdString() + "/tmp";
    fs::create_directories(folder);
    fs::create_directories(childTmp);
    const fs::path pdf = folder / "disegni.pdf";
    {
        std::ofstream earlier(pdf, std::ios::binary);
        earlier << "the earlier print";
    }
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    ASSERT_GT(n, 0);
    self[n] = '\0';
    std::string filter = "--gtest_filter=PageSetupPrint.DISABLED_PrintKilledHalfWay";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv = {self, filter.data(), disabled.data(), nullptr};
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("VAK_KILLED_PRINT", pdf.c_str(), 1);
        // The child's own folders, which its kill leaves, go with this test's.
        ::setenv("TMPDIR", childTmp.c_str(), 1);
        ::execv(self, argv.data());
        ::_exit(126);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    if (WIFEXITED(status) && WEXITSTATUS(status) == kNoFilter)
        GTEST_SKIP() << "no filter of system calls here";
    ASSERT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)
        << "the child was not killed half way through the print; it ended with "
        << (WIFEXITED(status) ? "exit status " + std::to_string(WEXITSTATUS(status))
                              : "signal " + std::to_string(WTERMSIG(status)));
    EXPECT_EQ(FolderEntries(folder), std::set<std::string>{"disegni.pdf"});
    EXPECT_EQ(Bytes(pdf), "the earlier print");
}

} // namespace
