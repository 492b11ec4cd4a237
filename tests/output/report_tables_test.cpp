// Table models printed into the report: column formats from the column widths, header and unit
// lines, the report's cell texts, skipped rows, continuation on a new printed page, legends.
#include <gtest/gtest.h>

#include <cctype>
#include <cstdio>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "grids/Undatatab.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Unrel.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LinePrinter.h"

namespace {

// Headers and hints are borrowed from the unit labels of the string table (9400 "m", 9401
// "cm", 9402 "mq", 9403 "cmq", 9404 "kN", 9405 "kN m", ...).
constexpr int kHeaders = 9400, kHints = 9405;

ColumnDesc Column(int kind, int width, int alignment, int unit, int decimals = 0) {
    ColumnDesc c{};
    c.kind = kind;
    c.width = width;
    c.alignment = alignment;
    c.unit = unit;
    c.decimals = decimals;
    return c;
}

using CellFn = std::function<CellValue(int column, int row)>;

class SampleTable : public zkData {
public:
    SampleTable(std::vector<ColumnDesc> cols, int rows, CellFn cell, bool* deleted = nullptr)
        : m_cell(std::move(cell)), m_deleted(deleted) {
        columns = std::move(cols);
        columnCount = int(columns.size());
        rowCount = rows;
        headerBase = kHeaders;
        hintBase = kHints;
        title = "Tabella";
    }
    ~SampleTable() override {
        if (m_deleted) *m_deleted = true;
    }
    void GetCell(int column, int row, bool& alert, CellValue& value) override {
        alert = true; // the report ignores alerts
        value = m_cell(column, row);
    }
    bool SkipRow(int row) override { return skipped.count(row) > 0; }

    std::set<int> skipped;

private:
    CellFn m_cell;
    bool* m_deleted;
};

class ReportTables : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedSetup = reportPageSetup;
        m_savedUnits = unitSystem;
        reportPageSetup = reportPageSetupDefaults;
        unitSystem = 0;
        m_file = testing::TempDir() + "vak_report_tables_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".rtf";
    }
    void TearDown() override {
        reportPageSetup = m_savedSetup;
        unitSystem = m_savedUnits;
        std::remove(m_file.c_str());
    }

    std::string Rtf(const std::function<void(cRelazione&)>& body) {
        cRelazione r;
        r.cellSeparator = "\t";
        EXPECT_TRUE(r.WriteRtfFile(m_file, {600, 600, 4961, 7016}, [&] { body(r); }));
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    void OnLinePrinter(cRelazione& r, LinePrinter& printer) {
        r.outputMode = PagePrinterOutput;
        r.pagePrinter = &printer;
        r.cellSeparator = "|";
        r.printableMm = {180, 30};
        r.lineHeight = 10;
        r.pageBottom = 400;
    }

    std::string m_file;

private:
    ReportPageSetup m_savedSetup{};
    int16_t m_savedUnits = 0;
};

std::shared_ptr<ColumnList> Items(std::vector<std::string> items) {
    auto list = std::make_shared<ColumnList>();
    list->itemCount = int(items.size());
    list->items = std::move(items);
    return list;
}

TEST_F(ReportTables, ColumnFormatHeaderAndUnitLines) {
    // Widths 10, 20, 10 of 40 with alignments left, centre, left: 250, 500, 250 thousandths,
    // the centred column printed right-aligned.
    cRelazione r;
    LinePrinter printer;
    OnLinePrinter(r, printer);
    r.WriteDataTable(std::make_unique<SampleTable>(
        std::vector<ColumnDesc>{Column(ckText, 10, 0, -1), Column(ckReal, 20, 2, ucSquareMetre),
                                Column(ckInteger, 10, 0, 22)},
        0, [](int, int) { return CellValue{}; }));
    // An empty table prints its title and its two header lines only, a label of a left column
    // after the first a blank off the one before it, as in the rows.
    EXPECT_EQ(printer.log, (std::vector<std::string>{" ", "Tabella", "m|cm| mq", " |mq| %"}));
    EXPECT_TRUE(r.headerLines.empty());
    EXPECT_TRUE(r.columnFormats.empty());
    EXPECT_EQ(r.formatColumnCount, 3);
    EXPECT_EQ(std::string(r.columnAlign.data(), 3), "<><");
    EXPECT_EQ(r.columnWidth[0], 250);
    EXPECT_EQ(r.columnWidth[1], 500);
    EXPECT_EQ(r.columnWidth[2], 250);
}

TEST_F(ReportTables, CellTextsFollowTheCellConvention) {
    auto list = Items({"nessuno", "calcestruzzo armato"});
    std::vector<ColumnDesc> cols = {Column(ckText, 10, 0, -1), Column(ckReal, 10, 1, 4, 2),
                                    Column(ckList, 10, 0, -1), Column(ckCheck, 5, 1, -1),
                                    Column(ckInteger, 5, 1, -1)};
    cols[2].list = list;
    // Row 0 full, row 1 not applicable in every column, row 2 left out by the model.
    auto cell = [](int c, int r) -> CellValue {
        if (r == 1) return {};
        switch (c) {
        case 0:
            return std::string("Muro {1}");
        case 1:
            return 1.5;
        case 2:
            return int32_t(1);
        case 3:
            return r == 0;
        default:
            return int32_t(-7);
        }
    };
    bool deleted = false;
    std::string text = Rtf([&](cRelazione& r) {
        auto table = std::make_unique<SampleTable>(cols, 3, cell, &deleted);
        table->skipped = {2};
        r.WriteDataTable(std::move(table));
    });
    EXPECT_TRUE(deleted);
    // Left texts after the first column keep a blank off the value before them.
    // Each cell's alignment stands before its text.
    EXPECT_NE(text.find(" \\ql Muro \\{1\\}\\cell \\qr 1.50\\cell \\ql  calcestruzzo armato\\cell "
                        "\\qr si\\cell \\qr -7\\cell\\row\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(" \\ql -\\cell \\qr -\\cell \\ql  -\\cell \\qr -\\cell \\qr -\\cell\\row\r\n"),
              std::string::npos);
    // Two header rows and two body rows, each with its row definition, and no continuation
    // heading in RTF.
    auto count = [&text](const std::string& word) {
        size_t n = 0;
        for (size_t p = text.find(word); p != std::string::npos; p = text.find(word, p + 1)) ++n;
        return n;
    };
    EXPECT_EQ(count("\\row\r\n"), 4u);
    EXPECT_EQ(count("\\trowd"), 4u);
    EXPECT_EQ(count("\\trowd\\trhdr"), 2u);
    EXPECT_EQ(text.find("continua"), std::string::npos);
    // The unit line in the units of the system in use: code 4 is a force, kN in SI.
    EXPECT_NE(text.find("\\i \\ql  \\cell \\qr kN\\cell"), std::string::npos) << text;
}

TEST_F(ReportTables, UnitLabelsOfBothSystems) {
    struct Case {
        int unit;
        const char* si;
        const char* technical;
    };
    const Case cases[] = {{0, "m", "m"},         {2, "mq", "mq"},        {4, "kN", "kg"},
                          {7, "kN/mq", "kg/mq"}, {9, "N/cmq", "kg/cmq"}, {10, "N/cmq", "kg/cmq"},
                          {22, "%", "%"},        {23, "kN/cm", "kg/cm"}, {24, "kg", "kg"},
                          {26, "g", "g"},        {12, " ", " "},         {-1, " ", " "}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.unit);
        unitSystem = 0;
        EXPECT_EQ(ReportUnitLabel(c.unit), c.si);
        unitSystem = 1;
        EXPECT_EQ(ReportUnitLabel(c.unit), c.technical);
    }
}

TEST_F(ReportTables, LongTableContinuesOnTheNextPrintedPage) {
    ScriptedHost host;
    cRelazione r;
    LinePrinter printer;
    OnLinePrinter(r, printer);
    r.WriteDataTable(
        std::make_unique<SampleTable>(std::vector<ColumnDesc>{Column(ckInteger, 10, 1, -1)}, 40,
                                      [](int, int row) { return CellValue{int32_t(row)}; }));
    // Pages hold 30 lines of 10 px; a row is followed by a new page when the two header lines
    // (3 line heights) and one more row no longer fit. The two rules of the labels take a gap
    // of 3 px above and below each.
    std::vector<std::string> expected = {" ", "Tabella", "m", " "};
    int y = 100 + 4 * 10 + 4 * 3;
    int row = 0;
    for (; y + 10 + 40 <= 400; y += 10)
        expected.push_back(std::to_string(row++));
    expected.push_back(std::to_string(row++));
    expected.insert(expected.end(), {"page", " ", "... continua", "m", " "});
    for (; row < 40; ++row)
        expected.push_back(std::to_string(row));
    EXPECT_EQ(printer.log, expected);
    EXPECT_EQ(printer.pages, 2);
    // Two meter steps per table.
    EXPECT_EQ(host.steps, (std::vector<int>{1, 1}));
    // The contents lists the table once, at its first page, not its continuation.
    EXPECT_EQ(r.summaryTitles, std::vector<std::string>{"Tabella"});
    EXPECT_EQ(r.summaryPages, std::vector<std::string>{"1"});
}

TEST_F(ReportTables, AContinuationAlwaysHasARowUnderIt) {
    // Tables ending at every line of the first page and of the second: the one that fills the
    // first page to its last row ends there, with no labels on the next page.
    for (int count = 20; count <= 70; ++count) {
        SCOPED_TRACE(count);
        ScriptedHost host;
        cRelazione r;
        LinePrinter printer;
        OnLinePrinter(r, printer);
        r.WriteDataTable(std::make_unique<SampleTable>(
            std::vector<ColumnDesc>{Column(ckInteger, 10, 1, -1)}, count,
            [](int, int row) { return CellValue{int32_t(row)}; }));
        const std::vector<std::string>& log = printer.log;
        int rows = 0;
        for (size_t i = 0; i < log.size(); ++i) {
            if (log[i] == "... continua") {
                // The labels, then a row of the table.
                ASSERT_LT(i + 3, log.size());
                EXPECT_EQ(log[i + 3], std::to_string(rows));
            }
            if (!log[i].empty() && std::isdigit(static_cast<unsigned char>(log[i][0]))) ++rows;
        }
        EXPECT_EQ(rows, count);
        EXPECT_NE(log.back(), " ");
    }
}

TEST_F(ReportTables, LegendListsSymbolDescriptionAndUnit) {
    cRelazione r;
    LinePrinter printer;
    OnLinePrinter(r, printer);
    r.headerLines = {"Simbolo|Descrizione|Unit\xE0 di misura"};
    r.columnFormats = {"<170   |<660   |<170"};
    bool deleted = false;
    r.WriteLegendTable(std::make_unique<SampleTable>(
        std::vector<ColumnDesc>{Column(ckText, 10, 0, -1), Column(ckReal, 10, 1, ucForce)}, 5,
        [](int, int) { return CellValue{}; }, &deleted));
    EXPECT_TRUE(deleted);
    EXPECT_EQ(printer.log, (std::vector<std::string>{" ", "Legenda - Tabella",
                                                     "Simbolo| Descrizione| Unit\xE0 di misura",
                                                     "m| kN m|  ", "cm| kN/m| kN"}));
}

} // namespace

namespace {

// How a printed page's lines read for the page tests: the table's title and continuation
// heading, its labels, the rows, the text before it.
enum class Line { Page, Blank, Title, Labels, Row, Filler };

// The lines of the log, the labels being the lineCount lines under a title.
std::vector<Line> Classify(const std::vector<std::string>& log, int labelLines) {
    std::vector<Line> lines;
    int labels = 0;
    for (const std::string& text : log) {
        if (labels > 0) {
            lines.push_back(Line::Labels);
            --labels;
        } else if (text == "page") {
            lines.push_back(Line::Page);
        } else if (text == " ") {
            lines.push_back(Line::Blank);
        } else if (text == "Tabella" || text == "Legenda - Tabella" || text == "... continua") {
            lines.push_back(Line::Title);
            labels = labelLines;
        } else {
            lines.push_back(text == "x" ? Line::Filler : Line::Row);
        }
    }
    return lines;
}

} // namespace

// A data table and a legend begun at every line near a page's foot, their rows of one line and
// of several: no page ends with a table's title or labels, and every page the table goes on
// onto opens with "... continua" and the labels before its rows.
TEST_F(ReportTables, NoPageEndsWithATitleOrLabels) {
    for (const bool legend : {false, true})
        for (const int cellWidth : {0, 4}) {
            for (int filler = 18; filler <= 30; ++filler) {
                SCOPED_TRACE(std::string(legend ? "legend" : "data table") + ", cells of " +
                             std::to_string(cellWidth) + " characters a line, after " +
                             std::to_string(filler) + " lines");
                ScriptedHost host;
                cRelazione r;
                LinePrinter printer;
                OnLinePrinter(r, printer);
                printer.cellWidth = cellWidth;
                for (int i = 0; i < filler; ++i) printer.WriteLine("x");
                // Legend rows: a unit symbol and its description, "kN/mq" wrapping into two
                // lines of 4 characters; data rows of 11 characters, three lines.
                std::vector<ColumnDesc> columns(legend ? 8 : 1, Column(ckText, 10, 0, -1));
                auto table = std::make_unique<SampleTable>(
                    columns, legend ? 0 : 12,
                    [](int, int row) { return CellValue{"riga " + std::to_string(100 + row)}; });
                if (legend) {
                    r.headerLines = {"Simbolo|Descrizione|Unit\xE0 di misura"};
                    r.columnFormats = {"<170   |<660   |<170"};
                    r.WriteLegendTable(std::move(table));
                } else {
                    r.WriteDataTable(std::move(table));
                }
                const std::vector<std::string>& log = printer.log;
                const std::vector<Line> lines = Classify(log, legend ? 1 : 2);
                int rows = 0;
                for (size_t i = 0; i < lines.size(); ++i) {
                    rows += lines[i] == Line::Row;
                    if (lines[i] != Line::Page) continue;
                    // The last line of the page before.
                    ASSERT_GT(i, 0u);
                    EXPECT_TRUE(lines[i - 1] == Line::Row || lines[i - 1] == Line::Filler)
                        << "page ends with \"" << log[i - 1] << "\"";
                    // A table that goes on: its heading again, the labels, then a row.
                    if (lines[i - 1] == Line::Row) {
                        ASSERT_LT(i + 2, lines.size());
                        EXPECT_EQ(log[i + 2], "... continua");
                    }
                }
                EXPECT_EQ(rows, legend ? 8 : 12);
                EXPECT_EQ(lines.back(), Line::Row);
                // The contents gives the page the title stands on.
                int titlePage = 1;
                for (size_t i = 0; i < log.size() && log[i] != "Tabella" && log[i] != "Legenda - Tabella"; ++i)
                    titlePage += log[i] == "page";
                ASSERT_FALSE(r.summaryPages.empty());
                EXPECT_EQ(r.summaryPages.front(), std::to_string(titlePage));
            }
        }
}
