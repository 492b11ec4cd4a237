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
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <regex>
#include <string>
#include <vector>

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
#include "tests/support/FullDisk.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/OutsideReader.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealPrintDialog.h"
#include "tests/support/SlowPages.h"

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
    // Stampa > Disegni: the plans of the ground and first floor at 1:100, "Stampa".
    static void PrintPlans() {
        ASSERT_TRUE(Run(C::S_Disegni));
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        ASSERT_NE(composer, nullptr);
        composer->BtnAzzera->click();
        composer->ChkPia->click();
        composer->CbScalaPia->setCurrentIndex(composer->CbScalaPia->findText("1/100"));
        composer->EditLivPia->setText("0 .. 1");
        composer->btnPrint->click();
        Settle(20);
        CloseForm(tbStampaDis);
        Settle(10);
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
        {"the preview closed after a choice",
         [](PageSetupPrint& t) {
             ASSERT_NE(OpenPreview(), nullptr);
             t.ChooseSheet(QPageSize::A4, QPageLayout::Landscape);
             CloseForm(tbTprw);
             Settle(20);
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
// 15 + 15 and 20 + 25 mm) is refused with a word, chosen with the preview open or closed, and
// nothing is printed; a sheet that can holds the report again.
TEST_F(PageSetupPrint, ASheetTooSmallForTheReportsMarginsIsRefusedWithAWord) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    m_pdf = m_dir.path().toStdString() + "/minuscolo.pdf";
    reportPageSetup = reportPageSetupDefaults;
    const auto refusal = [] {
        const std::string sheet =
            ToCp1252(QPageSize(QPageSize::A10).name()) + ", " + LoadStr(51112);
        return Cp1252ToUtf8(LoadStr(51130) + "|" +
                            FillText(LoadStr(9391), {sheet, "15", "15", "20", "25"}));
    };
    for (const bool previewOpen : {true, false}) {
        SCOPED_TRACE(previewOpen ? "chosen with the preview open" : "closed");
        TtbTprw* p = previewOpen ? OpenPreview() : nullptr;
        ASSERT_TRUE(!previewOpen || p);
        m_dialogs.boxes.clear();
        ChooseSheet(QPageSize::A10, QPageLayout::Portrait);
        if (!previewOpen) {
            EXPECT_TRUE(m_dialogs.boxes.empty());
            p = OpenPreview();
            ASSERT_NE(p, nullptr);
        }
        // Told as the preview lays the report out, which lays out nothing.
        EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{refusal()});
        EXPECT_EQ(p->PgPrn.PageCount(), 0);
        m_dialogs.boxes.clear();
        PrintAll(p);
        EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{refusal()});
        EXPECT_FALSE(fs::exists(m_pdf));
        m_dialogs.boxes.clear();
        // A7 holds it.
        ChooseSheet(QPageSize::A7, QPageLayout::Portrait);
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
    ASSERT_GE(total, 20);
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
        // Twenty sheets and more, each lasting 40 ms: near a second of print at least.
        const SlowPages slow(std::chrono::milliseconds(40));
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

} // namespace
