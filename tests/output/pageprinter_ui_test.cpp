// The Qt page printer under the report writer: lines and tables laid out on pages within the
// margins, page breaks, and printing the pages to a PDF file.
#include <gtest/gtest.h>

#include <QPrinter>
#include <climits>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

#include "grids/Undatatab.h"
#include "model/Uoptions.h"
#include "output/Unrel.h"
#include "platform/Ppageprinter.h"
#include "platform/Pprinter.h"
#include "tests/output/TieChecks.h"
#include "tests/support/FakeForms.h"
#include "tests/support/QtTestApp.h"

namespace {

class PagePrinterRun : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        m_savedSetup = reportPageSetup;
        reportPageSetup = reportPageSetupDefaults;
        // The preview run's preparation: page geometry, margins, line height.
        printer.SetPage({600, 600, 4961, 7016});
        report.MeasurePage(printer.Page());
        report.outputMode = PagePrinterOutput;
        report.pagePrinter = &printer;
        report.cellSeparator = "|";
        printer.SetMargins(reportPageSetup.marginLeft, reportPageSetup.marginRight,
                           reportPageSetup.marginTop, reportPageSetup.marginBottom);
        printer.RefreshProperties();
        report.pageBottom = int(printer.PrintableHeightMm() * 600 / 25.4);
        printer.BeginDoc();
        report.MeasureLineHeight();
        printer.EndDoc();
        printer.ClearPages();
        printer.BeginDoc();
    }
    void TearDown() override { reportPageSetup = m_savedSetup; }

    PPagePrinter printer;
    cRelazione report;

private:
    ReportPageSetup m_savedSetup{};
};

TEST_F(PagePrinterRun, LinesStayInsideTheMarginsAcrossPages) {
    EXPECT_GT(report.lineHeight, 0);
    // 20 mm top and 25 mm bottom margins at 600 dpi: lines run from y 472 to 7016 - 590.
    EXPECT_GT(report.pageBottom, 472);
    EXPECT_LE(report.pageBottom, 7016 - 590);
    EXPECT_EQ(printer.PageCount(), 1);

    report.WriteHeading1("Relazione di calcolo");
    report.SetParagraphStyle(raLeft, rsOneAndHalf, 9, false, false);
    for (int i = 0; i < 300; ++i)
        report.WriteLine("Riga " + std::to_string(i));
    printer.EndDoc();

    EXPECT_GT(printer.PageCount(), 2);
    for (int k = 0; k < printer.PageCount(); ++k) {
        const std::vector<PPagePrinter::Step> page = printer.PageSteps(k);
        ASSERT_FALSE(page.empty());
        for (const PPagePrinter::Step& step : page) {
            EXPECT_GE(step.box.top(), 472);
            EXPECT_LE(step.box.bottom(), 7016 - 590);
            EXPECT_GE(step.box.left(), 354);
        }
    }
    EXPECT_EQ(printer.PageSteps(0)[0].text, QString("Relazione di calcolo"));
    EXPECT_TRUE(printer.PageSteps(0)[0].font.bold());
}

TEST_F(PagePrinterRun, TableCellsTakeTheirColumns) {
    report.headerLines = {"Nome|Area|", "|mq|"};
    report.columnFormats = {"<500|>500", "<500|>500"};
    report.BeginTable("Tipi");
    report.cellBuffer = {"Muratura \xE0", "1.50"};
    report.WriteTableRow();
    printer.EndDoc();

    const std::vector<PPagePrinter::Step> page = printer.PageSteps(0);
    ASSERT_GE(page.size(), 2u);
    const PPagePrinter::Step& name = page[page.size() - 2];
    const PPagePrinter::Step& area = page.back();
    // Printable width 211 - 30 = 181 mm; half of it is trunc(90.5) = 90 mm = 2125 px at 600 dpi.
    EXPECT_EQ(name.text, QString::fromUtf8("Muratura à"));
    EXPECT_DOUBLE_EQ(name.box.left(), 354);
    EXPECT_DOUBLE_EQ(area.box.left(), 354 + int(90 * 600 / 25.4));
    EXPECT_TRUE(area.flags & Qt::AlignRight);
    // The header carries its two rules.
    int rules = 0;
    for (const PPagePrinter::Step& s : page)
        rules += s.isLine;
    EXPECT_EQ(rules, 2);
}

TEST_F(PagePrinterRun, EveryStepKeepsItsTextAndFontAcrossFontChangesAndPages) {
    // Fonts set, changed and set back as the report does it, over several thousand steps and
    // many pages: each step comes back with the text and the font it was written in.
    struct Written {
        std::string text;
        bool bold, italic;
        int pixelSize;
    };
    std::vector<Written> written;
    for (int i = 0; i < 5000; ++i) {
        printer.SetBold(i % 3 == 0);
        printer.SetItalic(i % 7 == 0);
        printer.SetFontSize(i % 11 == 0 ? 12 : 9);
        const std::string text = "riga " + std::to_string(i) + (i % 5 ? "" : " \xE8");
        printer.WriteLine(text);
        const int points = i % 11 == 0 ? 12 : 9;
        written.push_back({text, i % 3 == 0, i % 7 == 0, int(std::lround(points * 600 / 72.0))});
    }
    printer.EndDoc();
    ASSERT_GT(printer.PageCount(), 20);
    size_t n = 0;
    for (int k = 0; k < printer.PageCount(); ++k)
        for (const PPagePrinter::Step& s : printer.PageSteps(k)) {
            ASSERT_LT(n, written.size());
            const Written& w = written[n++];
            EXPECT_EQ(s.text, QString::fromLatin1(w.text.c_str())) << n;
            EXPECT_EQ(s.font.bold(), w.bold) << n;
            EXPECT_EQ(s.font.italic(), w.italic) << n;
            EXPECT_EQ(s.font.pixelSize(), w.pixelSize) << n;
        }
    EXPECT_EQ(n, written.size());
}

TEST_F(PagePrinterRun, PrintsPagesToAPdf) {
    report.WriteHeading1("Relazione");
    report.WriteLine("Testo");
    report.PageBreak();
    report.WriteLine("Seconda pagina");
    printer.EndDoc();
    ASSERT_EQ(printer.PageCount(), 2);

    const std::string file = testing::TempDir() + "vak_pageprinter.pdf";
    QPrinter pdf(QPrinter::HighResolution);
    pdf.setOutputFormat(QPrinter::PdfFormat);
    pdf.setOutputFileName(QString::fromStdString(file));
    EXPECT_FALSE(printer.Print(pdf, 3, 4));
    EXPECT_TRUE(printer.Print(pdf, 1, 2));
    std::ifstream in(file, std::ios::binary);
    std::string head(4, '\0');
    in.read(head.data(), 4);
    EXPECT_EQ(head, "%PDF");
    std::remove(file.c_str());
}

// A legend and a data table begun at every height near a page's foot, a third of a line apart:
// no page ends with the title or the labels, and a page the table goes on onto opens with
// its continuation heading and labels.
TEST_F(PagePrinterRun, NoPageEndsWithATitleOrLabels) {
    ScriptedHost host;
    const std::string legendTitle = "Legenda - Verifiche sui tiranti";
    for (const bool legend : {true, false})
        for (int third = 0; third < 3 * 14; ++third) {
            SCOPED_TRACE(std::string(legend ? "legend" : "data table") + " after " +
                         std::to_string(third) + " thirds of a line");
            printer.ClearPages();
            printer.BeginDoc();
            cRelazione r;
            r.MeasurePage(printer.Page());
            r.outputMode = PagePrinterOutput;
            r.pagePrinter = &printer;
            r.cellSeparator = "|";
            r.pageBottom = report.pageBottom;
            r.lineHeight = report.lineHeight;
            r.SetParagraphStyle(raLeft, rsSingle, reportPageSetup.fontSize, false, false);
            while (printer.CurrentY() + 14 * r.lineHeight < r.pageBottom) r.WriteLine("Riga");
            printer.Skip(third * r.lineHeight / 3);
            if (legend) {
                r.headerLines = {"Simbolo|Descrizione|Unit\xE0 di misura"};
                r.columnFormats = {"<170   |<660   |<170"};
                r.WriteLegendTable(std::make_unique<TieChecks>(0));
            } else {
                r.WriteDataTable(std::make_unique<TieChecks>(40));
            }
            printer.EndDoc();
            ASSERT_GE(printer.PageCount(), 2);
            int rowsAfterRules = 0;
            for (int k = 0; k < printer.PageCount(); ++k) {
                SCOPED_TRACE("page " + std::to_string(k + 1));
                const std::vector<PPagePrinter::Step> steps = printer.PageSteps(k);
                ASSERT_FALSE(steps.empty());
                // The labels stand between two rules: a row stands under the last.
                double lastRule = -1;
                for (const PPagePrinter::Step& s : steps)
                    if (s.isLine) lastRule = s.line.y1();
                const PPagePrinter::Step* lastText = nullptr;
                const PPagePrinter::Step* firstText = nullptr;
                for (const PPagePrinter::Step& s : steps) {
                    if (s.isLine) continue;
                    if (!firstText) firstText = &s;
                    lastText = &s;
                    rowsAfterRules += lastRule >= 0 && s.box.top() > lastRule;
                }
                ASSERT_NE(lastText, nullptr);
                if (lastRule >= 0) {
                    EXPECT_GT(lastText->box.top(), lastRule);
                }
                EXPECT_NE(lastText->text.toStdString(), legendTitle);
                EXPECT_NE(lastText->text.toStdString(), "Verifiche sui tiranti");
                EXPECT_NE(lastText->text.toStdString(), "... continua");
                // A page opens with the text before the table, its title, or its continuation.
                const std::string first = firstText->text.toStdString();
                EXPECT_TRUE(first == "Riga" || first == " ") << first;
            }
            EXPECT_GT(rowsAfterRules, 0);
        }
}

// The printer's settings over the pages a window chooses: on paper the jobs asked for, into a
// file one job; a page is chosen by its number in the document (a print server's odd pages are
// the document's odd pages in any order), then the order turns and the copies repeat the pages
// or the whole run. Pages 2, 4 and 6 are "Pari" on paper, a job each.
TEST(PrintJobs, TheSettingsChooseOrderAndRepeatThePagesChosen) {
    using Jobs = std::vector<std::vector<int>>;
    const Jobs even = {{2}, {4}, {6}}, all = {{1, 2, 3, 4, 5, 6}};
    const struct {
        const char* name;
        PageSettings settings;
        Jobs chosen, printed;
    } cases[] = {
        {"no setting", {}, even, even},
        {"into a file", {.oneJob = true}, even, {{2, 4, 6}}},
        {"pages 3 to 5", {.from = 3, .to = 5}, all, {{3, 4, 5}}},
        {"pages 3 to 5 of Pari", {.from = 3, .to = 5}, even, {{4}}},
        {"pages 3 to 3 of Pari", {.from = 3, .to = 3}, even, {}},
        {"odd pages, the last first", {.pageSet = 1, .lastFirst = true}, all, {{5, 3, 1}}},
        {"even pages from 2 to 5", {.from = 2, .to = 5, .pageSet = 2}, all, {{2, 4}}},
        {"odd pages of Pari", {.pageSet = 1}, even, {}},
        {"the list 1-2,5", {.pageList = {{1, 2}, {5, 5}}}, all, {{1, 2, 5}}},
        {"Pari on paper, the last first", {.lastFirst = true}, even, {{6}, {4}, {2}}},
        {"2 copies", {.copies = 2}, {{1, 2, 3}}, {{1, 2, 3, 1, 2, 3}}},
        {"2 copies page by page",
         {.copies = 2, .collate = false},
         {{1, 2, 3}},
         {{1, 1, 2, 2, 3, 3}}},
        {"2 copies of Pari on paper", {.copies = 2}, even, {{2}, {4}, {6}, {2}, {4}, {6}}},
        {"2 copies of Pari into a file, the last first",
         {.lastFirst = true, .copies = 2, .oneJob = true},
         even,
         {{6, 4, 2, 6, 4, 2}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(PrintJobs(c.settings, c.chosen), c.printed);
    }
}

// On a printer that makes the copies of each job it is sent, collated copies of several jobs
// are made by the program, a job after another, the printer making one of each; the printer
// makes them of a single job, and of every job when they go page by page.
TEST(PrintJobs, ThePrinterMakesOnlyCopiesThatComeOutWhole) {
    using Jobs = std::vector<std::vector<int>>;
    const Jobs even = {{2}, {4}, {6}}, all = {{1, 2, 3, 4, 5, 6}};
    const struct {
        const char* name;
        PageSettings settings;
        Jobs chosen, printed;
        int printerCopies;
    } cases[] = {
        {"2 copies of Tutto", {.copies = 2, .printerCopies = true}, all, all, 2},
        {"2 copies of Pari",
         {.copies = 2, .printerCopies = true},
         even,
         {{2}, {4}, {6}, {2}, {4}, {6}},
         1},
        {"3 copies of Pari page by page",
         {.copies = 3, .collate = false, .printerCopies = true},
         even,
         even,
         3},
        {"2 copies of Pari into a file",
         {.copies = 2, .oneJob = true, .printerCopies = true},
         even,
         {{2, 4, 6}},
         2},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int printerCopies = 0;
        EXPECT_EQ(PrintJobs(c.settings, c.chosen, &printerCopies), c.printed);
        EXPECT_EQ(printerCopies, c.printerCopies);
    }
}

// A print server's list of pages read as the server reads it, blanks anywhere between its
// parts; anything else is no list.
TEST(PrintJobs, APageListIsReadWholeOrNotAtAll) {
    using List = std::vector<std::pair<int, int>>;
    const struct {
        const char* text;
        std::optional<List> list;
    } cases[] = {{"1-3,5", List{{1, 3}, {5, 5}}},
                 {"7", List{{7, 7}}},
                 {"2-2", List{{2, 2}}},
                 {"1 - 3", List{{1, 3}}},
                 {" 1-3 , 5 ", List{{1, 3}, {5, 5}}},
                 {"\t4", List{{4, 4}}},
                 {"-3", List{{1, 3}}},
                 {"8-", List{{8, INT_MAX}}},
                 {"8 - ,2", List{{8, INT_MAX}, {2, 2}}},
                 {"9999999", List{{9999999, 9999999}}},
                 {"", std::nullopt},
                 {" ", std::nullopt},
                 {"0", std::nullopt},
                 {"0-3", std::nullopt},
                 {"3-1", std::nullopt},
                 {"1,", std::nullopt},
                 {",1", std::nullopt},
                 {"1,,3", std::nullopt},
                 {"-", std::nullopt},
                 {"1-3-5", std::nullopt},
                 {"1 3", std::nullopt},
                 {"a", std::nullopt},
                 {"a-b", std::nullopt},
                 {"1-b", std::nullopt},
                 {"+2", std::nullopt},
                 {"99999999999", std::nullopt}};
    for (const auto& c : cases)
        EXPECT_EQ(ParsePageList(c.text), c.list) << '"' << c.text << '"';
}

} // namespace
