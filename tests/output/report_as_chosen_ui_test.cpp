// The report printed and written as the user chose it, through the main window on the example:
// every page range of the preview printed to a PDF file, as Stampa > Stampante leaves the
// printer, with the pages, copies and order set in Qt's own dialog; a print that keeps no page
// told; the chapters chosen in the composer kept through a typed level height and the analysis
// after it, with the preview open or the composer visited meanwhile; "Default" ticking the
// chapters offered, and "Rtf" writing those alone.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QCheckBox>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QToolButton>
#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "analysis/Unsismici.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/NonSeismicSite.h"
#include "tests/support/OutsideReader.h"
#include "tests/support/PaperPrinter.h"
#include "tests/support/PdfReadBack.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealPrintDialog.h"

namespace {

namespace fs = std::filesystem;
using C = CommandId;
using mainwindow::Flush;

using mainwindow::Bytes;
using pdfreadback::PdfPages;

// The number printed at the foot of every page of the PDF, in the file's order, as pdftotext
// reads it; none when pdftotext is not installed.
std::optional<std::vector<int>> PageNumbers(const fs::path& pdf) {
    if (!outsidereader::Installed("pdftotext")) return std::nullopt;
    std::vector<int> numbers;
    const outsidereader::Run read =
        outsidereader::Start({"pdftotext", "-layout", pdf.string(), "-"});
    EXPECT_TRUE(read.ok()) << read.failure();
    std::istringstream all(read.output);
    for (std::string page; std::getline(all, page, '\f');) {
        std::istringstream lines(page);
        std::string last;
        for (std::string line; std::getline(lines, line);)
            if (line.find_first_not_of(" \t\r") != std::string::npos) last = line;
        if (!last.empty()) numbers.push_back(std::atoi(last.c_str()));
    }
    return numbers;
}

// The pages of the PDF are the report's pages given, counted in the file; their order is read
// by their numbers where pdftotext is installed, and false returned where it is not.
bool ExpectPrinted(const fs::path& pdf, const std::vector<int>& pages) {
    EXPECT_EQ(PdfPages(pdf), int(pages.size()));
    const std::optional<std::vector<int>> numbers = PageNumbers(pdf);
    if (numbers) {
        EXPECT_EQ(*numbers, pages);
    }
    return numbers.has_value();
}

// Whether a page of the open report preview shows the text.
bool PreviewShows(const std::string& text) {
    auto* p = dynamic_cast<TtbTprw*>(tbTprw);
    if (!p) return false;
    for (int k = 0; k < p->PgPrn.PageCount(); ++k)
        for (const PPagePrinter::Step& s : p->PgPrn.PageSteps(k))
            if (s.text.contains(QString::fromLatin1(text.c_str()))) return true;
    return false;
}

class ReportAsChosen : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        m_format = ProgramPrinter().outputFormat();
        m_file = ProgramPrinter().outputFileName();
    }
    void TearDown() override {
        SetPrinterSetupResponder({});
        ProgramPrinter().setOutputFormat(m_format);
        ProgramPrinter().setOutputFileName(m_file);
        MainWindowProject::TearDown();
    }

    // Stampa > Stampante, the printer set to print into a PDF file, as its dialog leaves it.
    static bool PrintIntoFile(const fs::path& pdf) {
        SetPrinterSetupResponder([pdf](QPrinter& printer) {
            printer.setOutputFormat(QPrinter::PdfFormat);
            printer.setOutputFileName(QString::fromStdString(pdf.string()));
            return true;
        });
        return Run(C::S_Stampante);
    }
    static TtbStampaTab* Composer() {
        return Run(C::S_Tabulato) ? dynamic_cast<TtbStampaTab*>(tbStampaTab) : nullptr;
    }
    static TtbStampaDis* DrawingComposer() {
        return Run(C::S_Disegni) ? dynamic_cast<TtbStampaDis*>(tbStampaDis) : nullptr;
    }
    // The drawing composer's families, ticked or not.
    static std::vector<bool> Families(TtbStampaDis* d) {
        std::vector<bool> ticked;
        for (QCheckBox* box : d->familyBoxes) ticked.push_back(box->isChecked());
        return ticked;
    }
    // The texts of the report composer's ticked boxes.
    static std::set<std::string> Ticked(TtbStampaTab* w) {
        std::set<std::string> ticked;
        for (QCheckBox* box : w->findChildren<QCheckBox*>())
            if (box->isChecked()) ticked.insert(box->text().toStdString());
        return ticked;
    }
    // Dati > Livelli, a height typed into a level's row and left with Enter.
    static void TypeLevelHeight(int level, const char* height) {
        ASSERT_TRUE(Run(C::D_Livelli));
        TzkGrid* grid = Grid(grxLiv);
        ASSERT_NE(grid, nullptr);
        ASSERT_NO_FATAL_FAILURE(KeysIntoCell(grid, 2, level, height));
        frmMain->Timer1Timer();
        Settle(50);
    }
    // "Rtf" of the composer into a file of the test's folder; the size of what it wrote.
    uintmax_t WriteRtf(TtbStampaTab* w, const std::string& name) {
        const std::string file = m_dir.path().toStdString() + "/" + name;
        m_dialogs.files.push_back({file, 1});
        w->BtnRtf->click();
        Settle(20);
        std::error_code error;
        const uintmax_t size = fs::file_size(file, error);
        EXPECT_FALSE(error) << file;
        return error ? 0 : size;
    }

    // The report's preview of the chapters ticked after "Azzera", of every level; null when it
    // does not open.
    static TtbTprw* PreviewOf(TtbStampaTab* w, const std::vector<QCheckBox*>& chapters) {
        w->BtnAzzera->click();
        for (QCheckBox* box : chapters)
            box->click();
        QTest::keyClicks(w->EditLiv, "*");
        w->BtnPrw->click();
        Settle(30);
        return dynamic_cast<TtbTprw*>(tbTprw);
    }

    ScriptedDialogs m_dialogs;

private:
    QPrinter::OutputFormat m_format = QPrinter::PdfFormat;
    QString m_file;
};

// Every range of the preview printed into a file gives every page it names, in order, in that
// one file: pages 1, 3, 5 ... for "Dispari", 2, 4 ... for "Pari".
TEST_F(ReportAsChosen, EveryPageRangeOfThePreviewPrintsWholeIntoAFile) {
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/relazione.pdf";
    ASSERT_TRUE(PrintIntoFile(pdf));
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    // The introduction and the general data: a few pages.
    w->BtnAzzera->click();
    w->ChkRel->click();
    w->ChkGen->click();
    w->BtnPrw->click();
    Settle(30);
    auto* p = dynamic_cast<TtbTprw*>(tbTprw);
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(pages, 4);
    p->BtnRigth->click(); // to page 2
    std::vector<int> all, even, odd;
    for (int k = 1; k <= pages; ++k) {
        all.push_back(k);
        (k % 2 ? odd : even).push_back(k);
    }
    const struct {
        int range;
        std::vector<int> printed;
    } cases[] = {{TtbTprw::prCurrent, {2}},
                 {TtbTprw::prAll, all},
                 {TtbTprw::prOdd, odd},
                 {TtbTprw::prEven, even}};
    bool ordered = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(p->RGPrn->button(c.range)->text().toStdString());
        fs::remove(pdf);
        p->RGPrn->button(c.range)->click();
        p->BtnPrn->click();
        Settle(20);
        EXPECT_TRUE(m_dialogs.boxes.empty());
        ordered = ExpectPrinted(pdf, c.printed) && ordered;
    }
    if (!ordered) GTEST_SKIP() << "no pdftotext: the pages were counted, their order not read";
}

// The chapters chosen stay chosen through a typed level height, which takes the results away,
// and the analysis after it: with the preview open, which lays the report out again at each
// step, and with the composer visited while the results are missing, the drawing composer's
// families too. The report written after the new analysis holds them all again.
TEST_F(ReportAsChosen, ChosenChaptersOutliveANewAnalysis) {
    StartOn();
    ASSERT_TRUE(Analyse());
    // The title of the overturning checks' table, a chapter of the results.
    const std::string overturning = LoadStr(22301);
    const struct {
        bool previewOpen;
        const char* typed;
        int32_t height;
    } cases[] = {{true, "3,35", 3350}, {false, "3,4", 3400}};
    for (const auto& [previewOpen, typed, height] : cases) {
        SCOPED_TRACE(previewOpen ? "preview open" : "composer visited");
        TtbStampaTab* w = Composer();
        ASSERT_NE(w, nullptr);
        // Every chapter but the segments' limit values and the ties' stresses.
        w->BtnDefault->click();
        w->ChkValoriSis->click();
        w->ChkVerTir->click();
        const std::set<std::string> chosen = Ticked(w);
        ASSERT_TRUE(chosen.count(w->ChkVerPsh->text().toStdString()));
        ASSERT_FALSE(chosen.count(w->ChkValoriSis->text().toStdString()));
        const uintmax_t before = WriteRtf(w, "prima.rtf");
        int pages = 0;
        TtbStampaDis* d = nullptr;
        std::vector<bool> families;
        if (!previewOpen) {
            d = DrawingComposer();
            ASSERT_NE(d, nullptr);
            d->BtnSelezione->click();
            families = Families(d);
            ASSERT_EQ(families, std::vector<bool>(dfCount, true));
        }
        if (previewOpen) {
            w->BtnPrw->click();
            Settle(30);
            ASSERT_NE(tbTprw, nullptr);
            pages = dynamic_cast<TtbTprw*>(tbTprw)->PgPrn.PageCount();
            ASSERT_TRUE(PreviewShows(overturning));
        }

        TypeLevelHeight(1, typed);
        ASSERT_EQ(livTable[1].height, height);
        ASSERT_EQ(modelState[6], 0);
        // Without results their chapters are shown unticked.
        EXPECT_FALSE(w->ChkVerPsh->isChecked());
        if (previewOpen) {
            ASSERT_NE(tbTprw, nullptr);
            // The report shows what the composer does: no chapter it shows unticked.
            EXPECT_LT(dynamic_cast<TtbTprw*>(tbTprw)->PgPrn.PageCount(), pages);
            EXPECT_FALSE(PreviewShows(overturning));
        } else {
            // The composers looked at and left for the levels.
            EXPECT_FALSE(d->ChkDom->isChecked());
            ASSERT_EQ(Composer(), w);
            ASSERT_EQ(DrawingComposer(), d);
            ASSERT_TRUE(Run(C::D_Livelli));
        }

        ASSERT_TRUE(Analyse());
        Settle(50);
        EXPECT_EQ(Ticked(w), chosen);
        if (d) {
            EXPECT_EQ(Families(d), families);
            CloseForm(tbStampaDis);
        }
        if (previewOpen) {
            ASSERT_NE(tbTprw, nullptr);
            EXPECT_EQ(dynamic_cast<TtbTprw*>(tbTprw)->PgPrn.PageCount(), pages);
            EXPECT_TRUE(PreviewShows(overturning));
            CloseForm(tbTprw);
            Settle(20);
        }
        const uintmax_t after = WriteRtf(w, "dopo.rtf");
        EXPECT_GT(after, before * 9 / 10);
        EXPECT_LT(after, before * 11 / 10);
        CloseForm(tbStampaTab);
        Settle(20);
    }
}

// Stampa > Stampante through Qt's own dialog into a PDF file: the pages from .. to, the copies,
// collated or not, and the last page first reach the file under every range of the preview. A
// print that leaves pages out says so in the status bar; one that keeps none is told, and the
// file of the earlier print is left as it was.
TEST_F(ReportAsChosen, ThePrinterDialogsPagesCopiesAndOrderReachTheFile) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/relazione.pdf";
    const std::string file = pdf.string();
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel, w->ChkGen, w->ChkMur, w->ChkPan, w->ChkSol});
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(pages, 6);
    p->BtnRigth->click(); // to page 2
    std::vector<int> all, even, odd;
    for (int k = 1; k <= pages; ++k) {
        all.push_back(k);
        (k % 2 ? odd : even).push_back(k);
    }
    std::vector<int> evenTwice = even, evenBackPageByPage;
    evenTwice.insert(evenTwice.end(), even.begin(), even.end());
    for (auto k = even.rbegin(); k != even.rend(); ++k)
        evenBackPageByPage.insert(evenBackPageByPage.end(), 2, *k);
    using S = realprintdialog::Settings;
    const struct {
        const char* name;
        S dialog;
        int range;
        std::vector<int> printed;
        std::string note; // of the pages left out
    } cases[] = {
        {"pages 3 to 5, Tutto",
         {file, 3, 5},
         TtbTprw::prAll,
         {3, 4, 5},
         FillText(LoadStr(9369), {"3", std::to_string(pages), "da 3 a 5"})},
        {"pages 3 to 5 last first, Dispari",
         {file, 3, 5, 1, true, true},
         TtbTprw::prOdd,
         {5, 3},
         FillText(LoadStr(9369), {"2", std::to_string(odd.size()), "da 3 a 5"})},
        {"2 copies, Corrente", {file, 0, 0, 2}, TtbTprw::prCurrent, {2, 2}, ""},
        {"2 copies, Pari", {file, 0, 0, 2}, TtbTprw::prEven, evenTwice, ""},
        {"2 copies page by page, last first, Pari",
         {file, 0, 0, 2, false, true},
         TtbTprw::prEven,
         evenBackPageByPage,
         ""},
        {"every page, Tutto", {file}, TtbTprw::prAll, all, ""},
    };
    bool ordered = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(pdf);
        realprintdialog::Seen seen;
        realprintdialog::SetInNextDialog(c.dialog, seen);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown);
        EXPECT_FALSE(seen.leftOpen);
        EXPECT_TRUE(seen.qtBoxes.empty());
        statusText.clear();
        p->RGPrn->button(c.range)->click();
        p->BtnPrn->click();
        Settle(20);
        EXPECT_TRUE(m_dialogs.boxes.empty());
        ordered = ExpectPrinted(pdf, c.printed) && ordered;
        EXPECT_EQ(statusText, c.note);
    }

    // Pages 3 to 5 and the current page, 2: none is printed, and the file of every page stays.
    const std::string before = Bytes(pdf);
    realprintdialog::Seen seen;
    realprintdialog::SetInNextDialog({file, 3, 5}, seen);
    ASSERT_TRUE(Run(C::S_Stampante));
    EXPECT_EQ(seen.qtBoxes.size(), 1u); // the file there, to write over
    p->RGPrn->button(TtbTprw::prCurrent)->click();
    p->BtnPrn->click();
    Settle(20);
    EXPECT_EQ(m_dialogs.boxes,
              std::vector<std::string>{Cp1252ToUtf8(
                  LoadStr(51130) + "|" + FillText(LoadStr(9354), {"Corrente", "da 3 a 5"}) + "\n" +
                  FillText(LoadStr(9355), {Utf8ToCp1252(file)}))});
    EXPECT_EQ(Bytes(pdf), before);
    if (!ordered) GTEST_SKIP() << "no pdftotext: the pages were counted, their order not read";
}

// Every range of the preview, under every setting of Qt's own dialog (pages from .. to, the
// last first, one to three copies, collated or not), on a printer that makes its copies itself
// and on one that does not: the sheets are the pages chosen, in order, and collated copies come
// out whole, one after another (Pari: 2, 4, 6, 2, 4, 6, not 2, 2, 4, 4, 6, 6).
TEST_F(ReportAsChosen, CopiesComeOutWholeAndInOrderOnEveryPrinter) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const std::string file = m_dir.path().toStdString() + "/relazione.pdf";
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel, w->ChkGen, w->ChkMur, w->ChkPan, w->ChkSol});
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(pages, 6);
    p->BtnRigth->click(); // to page 2
    // The sheets a printer on paper should put out: the pages of the preview's range within
    // the dialog's, the last first when asked, then the copies, whole or page by page.
    auto sheetsOf = [pages](int range, const realprintdialog::Settings& d) {
        std::vector<int> run, sheets;
        for (int k = 1; k <= pages; ++k)
            if ((range == TtbTprw::prAll || (range == TtbTprw::prCurrent && k == 2) ||
                 (range == TtbTprw::prOdd && k % 2 == 1) ||
                 (range == TtbTprw::prEven && k % 2 == 0)) &&
                (d.from == 0 || (k >= d.from && k <= d.to)))
                run.push_back(k);
        if (d.reverse) std::reverse(run.begin(), run.end());
        for (int c = 0; d.collate && c < d.copies; ++c)
            sheets.insert(sheets.end(), run.begin(), run.end());
        for (int k : run)
            if (!d.collate) sheets.insert(sheets.end(), size_t(d.copies), k);
        return sheets;
    };
    std::vector<realprintdialog::Settings> dialogs;
    for (int from : {0, 3})
        for (int copies = 1; copies <= 3; ++copies)
            for (bool collate : {true, false})
                for (bool reverse : {false, true})
                    dialogs.push_back({file, from, from ? 5 : 0, copies, collate, reverse});
    for (const realprintdialog::Settings& dialog : dialogs) {
        realprintdialog::Seen seen;
        realprintdialog::SetInNextDialog(dialog, seen);
        ASSERT_TRUE(Run(C::S_Stampante));
        ASSERT_TRUE(seen.shown);
        for (int range : {TtbTprw::prCurrent, TtbTprw::prEven, TtbTprw::prOdd, TtbTprw::prAll})
            for (bool makesCopies : {true, false}) {
                SCOPED_TRACE(p->RGPrn->button(range)->text().trimmed().toStdString() +
                             (dialog.from ? ", pages 3 to 5, " : ", ") +
                             std::to_string(dialog.copies) +
                             (dialog.collate ? " copies collated" : " copies page by page") +
                             (dialog.reverse ? ", the last first" : "") +
                             (makesCopies ? ", on a printer that makes copies"
                                          : ", on a printer that makes none"));
                const std::vector<int> expected = sheetsOf(range, dialog);
                PaperPrinter printer(makesCopies);
                m_dialogs.boxes.clear();
                p->RGPrn->button(range)->click();
                p->BtnPrn->click();
                Settle(5);
                EXPECT_EQ(printer.sheets, expected);
                // A range with no page of the dialog's is told, and prints nothing.
                EXPECT_EQ(m_dialogs.boxes.size(), expected.empty() ? 1u : 0u);
            }
    }
    // The program's own printer, into the PDF file, keeps the copies the user asked for from
    // one print to the next: of pages 3 to 5, three copies page by page, the last first.
    for (int print = 0; print < 2; ++print) {
        SCOPED_TRACE("Dispari into the file, print " + std::to_string(print + 1));
        m_dialogs.boxes.clear();
        p->RGPrn->button(TtbTprw::prOdd)->click();
        p->BtnPrn->click();
        Settle(20);
        EXPECT_TRUE(m_dialogs.boxes.empty());
        EXPECT_EQ(ProgramPrinter().copyCount(), 3);
        if (!ExpectPrinted(file, {5, 5, 5, 3, 3, 3}))
            GTEST_SKIP() << "no pdftotext: the pages were counted, their order not read";
    }
}

// A list of pages for the print server that cannot be read is refused with a word, and the
// file of the earlier print is left as it was; a list with blanks, or open at an end, is read
// as the server reads it. No print server runs here: the list is handed over as Qt's dialog
// hands it to one, after the dialog set the printer to print into a PDF file.
TEST_F(ReportAsChosen, AnUnreadableListOfPagesIsRefusedAndPrintsNothing) {
    const realprintdialog::KeptPrinter kept;
    struct ServerListDropped {
        ~ServerListDropped() { TakeServerOptions({}); }
    } dropped;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/relazione.pdf";
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkRel, w->ChkGen, w->ChkMur, w->ChkPan, w->ChkSol});
    ASSERT_NE(p, nullptr);
    const int pages = p->PgPrn.PageCount();
    ASSERT_GE(pages, 6);
    realprintdialog::Seen seen;
    realprintdialog::SetInNextDialog({pdf.string()}, seen);
    ASSERT_TRUE(Run(C::S_Stampante));
    ASSERT_TRUE(seen.shown);
    std::vector<int> fromFive;
    for (int k = 5; k <= pages; ++k) fromFive.push_back(k);
    const struct {
        const char* list;
        int range;
        std::vector<int> printed; // none: refused
    } cases[] = {
        {"1 - 3", TtbTprw::prAll, {1, 2, 3}},
        {" 2-3 , 5", TtbTprw::prOdd, {3, 5}},
        {"5-", TtbTprw::prAll, fromFive},
        {"-2", TtbTprw::prAll, {1, 2}},
        {"a-b", TtbTprw::prAll, {}},
        {"3-1", TtbTprw::prAll, {}},
        {"0", TtbTprw::prAll, {}},
        {"1,,3", TtbTprw::prAll, {}},
        {"", TtbTprw::prAll, {}},
    };
    bool ordered = true;
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string("\"") + c.list + "\"");
        // An earlier print of every page, then the list as the dialog leaves it for the server.
        TakeServerOptions({});
        p->RGPrn->button(TtbTprw::prAll)->click();
        p->BtnPrn->click();
        Settle(20);
        const std::string before = Bytes(pdf);
        ASSERT_EQ(PdfPages(pdf), pages);
        EXPECT_EQ(TakeServerOptions({"media", "A4", "page-ranges", c.list}),
                  (std::vector<std::string>{"media", "A4"}));
        m_dialogs.boxes.clear();
        statusText.clear();
        p->RGPrn->button(c.range)->click();
        p->BtnPrn->click();
        Settle(20);
        if (c.printed.empty()) {
            EXPECT_EQ(m_dialogs.boxes,
                      std::vector<std::string>{Cp1252ToUtf8(
                          LoadStr(51130) + "|" + FillText(LoadStr(9376), {c.list}) + "\n" +
                          FillText(LoadStr(9355), {Utf8ToCp1252(pdf.string())}))});
            EXPECT_EQ(Bytes(pdf), before);
        } else {
            EXPECT_TRUE(m_dialogs.boxes.empty());
            ordered = ExpectPrinted(pdf, c.printed) && ordered;
        }
    }
    if (!ordered) GTEST_SKIP() << "no pdftotext: the pages were counted, their order not read";
}

// "Pari" on a report of one page, the printer a PDF file an earlier print wrote: no page is
// printed, the user is told so and that the file there is the earlier print, which stays whole.
TEST_F(ReportAsChosen, EvenPagesOfAOnePageReportAreToldAndLeaveTheEarlierFile) {
    const realprintdialog::KeptPrinter kept;
    StartOn();
    const fs::path pdf = m_dir.path().toStdString() + "/sommario.pdf";
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    TtbTprw* p = PreviewOf(w, {w->ChkSom});
    ASSERT_NE(p, nullptr);
    ASSERT_EQ(p->PgPrn.PageCount(), 1);
    realprintdialog::Seen seen;
    realprintdialog::SetInNextDialog({pdf.string()}, seen);
    ASSERT_TRUE(Run(C::S_Stampante));
    ASSERT_TRUE(seen.shown);
    // The earlier print: "Dispari", its one page.
    p->RGPrn->button(TtbTprw::prOdd)->click();
    p->BtnPrn->click();
    Settle(20);
    ASSERT_EQ(PdfPages(pdf), 1);
    const std::string earlier = Bytes(pdf);

    p->RGPrn->button(TtbTprw::prEven)->click();
    p->BtnPrn->click();
    Settle(20);
    EXPECT_EQ(m_dialogs.boxes, std::vector<std::string>{Cp1252ToUtf8(
                                   LoadStr(51130) + "|" + FillText(LoadStr(9353), {"Pari", "1"}) +
                                   "\n" + FillText(LoadStr(9355), {Utf8ToCp1252(pdf.string())}))});
    EXPECT_EQ(Bytes(pdf), earlier);
}

// "Default" ticks exactly the chapters the composer offers, by the rule that offers them: without
// results the data and the wall descriptions, with them every chapter, on a site made
// non-seismic every chapter but the seismic ones.
TEST_F(ReportAsChosen, DefaultTicksExactlyTheChaptersOffered) {
    StartOn();
    TtbStampaTab* w = Composer();
    ASSERT_NE(w, nullptr);
    const std::vector<QCheckBox*> results = {w->ChkSet,
                                             w->ChkVerFnd,
                                             w->ChkVerPreFlexStaTrs,
                                             w->ChkVerPreFlexStaLng,
                                             w->ChkVerTaglioStaLng,
                                             w->ChkVerRib,
                                             w->ChkVerTir};
    const std::vector<QCheckBox*> seismic = {w->ChkForzeSis, w->ChkVerPsh, w->ChkValoriSis,
                                             w->ChkVerPreFlexSisTrs, w->ChkVulnerabilita};
    std::vector<QCheckBox*> withoutResults = results;
    withoutResults.insert(withoutResults.end(), seismic.begin(), seismic.end());
    const struct {
        const char* name;
        std::function<void()> make;
        std::vector<QCheckBox*> notOffered;
    } rows[] = {
        {"without results", [] {}, withoutResults},
        {"with results", [] { ASSERT_TRUE(Analyse()); }, {}},
        {"on a non-seismic site",
         [] {
             ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(nonseismic::Dm1996));
             ASSERT_EQ(SeismicZone(), 0);
             ASSERT_TRUE(Analyse());
         },
         seismic},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_NO_FATAL_FAILURE(row.make());
        ASSERT_EQ(Composer(), w);
        w->BtnAzzera->click();
        w->BtnDefault->click();
        for (QCheckBox* box : w->findChildren<QCheckBox*>()) {
            SCOPED_TRACE(box->text().toStdString());
            const bool offered = std::find(row.notOffered.begin(), row.notOffered.end(), box) ==
                                 row.notOffered.end();
            EXPECT_EQ(box->isEnabled(), offered);
            EXPECT_EQ(box->isChecked(), offered);
        }
    }
}

// "Rtf" writes the chapters the composer offers, whatever was chosen before: with every chapter
// chosen, while the results are missing and on a site made non-seismic, it writes the file that
// "Default" then writes, without the results' chapters or the seismic ones.
TEST_F(ReportAsChosen, RtfWritesOnlyTheChaptersOffered) {
    StartOn();
    const std::string overturning = LoadStr(22301), pushover = LoadStr(22701),
                      masses = LoadStr(23401);
    const struct {
        const char* name;
        const char* file;
        std::function<void()> make;
        std::vector<std::string> absent, present;
    } rows[] = {
        {"results missing",
         "senza risultati",
         [] { TypeLevelHeight(1, "3,35"); },
         {overturning, pushover, masses},
         {}},
        {"a non-seismic site",
         "non sismico",
         [] {
             ASSERT_NO_FATAL_FAILURE(nonseismic::MakeTheSiteNonSeismic(nonseismic::Dm1996));
             ASSERT_EQ(SeismicZone(), 0);
             ASSERT_TRUE(Analyse());
         },
         {pushover, masses},
         {overturning}},
    };
    for (const auto& row : rows) {
        SCOPED_TRACE(row.name);
        ASSERT_TRUE(Analyse());
        TtbStampaTab* w = Composer();
        ASSERT_NE(w, nullptr);
        w->BtnDefault->click();
        ASSERT_TRUE(w->ChkVerPsh->isChecked());
        ASSERT_NO_FATAL_FAILURE(row.make());
        const std::string dir = m_dir.path().toStdString() + "/" + row.file;
        ASSERT_GT(WriteRtf(w, row.file + std::string(" scelti.rtf")), 0u);
        w->BtnAzzera->click();
        w->BtnDefault->click();
        ASSERT_GT(WriteRtf(w, row.file + std::string(" offerti.rtf")), 0u);
        const std::string chosen = Bytes(dir + " scelti.rtf");
        EXPECT_TRUE(chosen == Bytes(dir + " offerti.rtf"));
        for (const std::string& title : row.absent)
            EXPECT_EQ(chosen.find(title), std::string::npos) << title;
        for (const std::string& title : row.present)
            EXPECT_NE(chosen.find(title), std::string::npos) << title;
        CloseForm(tbStampaTab);
        Settle(20);
    }
}

} // namespace
