// The whole RTF report of the example and of the L-shaped house under both codes, read by
// programs that are not ours: unrtf, pandoc and LibreOffice find every table row with its cells
// and every accented letter. The file itself is 7-bit text, defines every row it writes and
// keeps each table's title and column labels with its first row.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "grids/Undatatab.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "tests/output/TieChecks.h"
#include "tests/support/ReportBuildings.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/WriterPages.h"

namespace {

// The lines of text before a table: from those that leave a page room for its title, labels
// and rows to those that fill the page to its foot.
constexpr int kFirstFiller = 52, kLastFiller = 66;

size_t Occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

class ReportReaders : public ::testing::TestWithParam<ReportBuilding> {
protected:
    static void TearDownTestSuite() {
        for (const auto& [building, path] : files) std::remove(path.c_str());
        files.clear();
    }

    // The building's report, written once for every reader.
    static std::string File(ReportBuilding b) {
        if (auto it = files.find(b); it != files.end()) return it->second;
        const std::string path = testing::TempDir() + "vak_" + BuildingName(b) + ".rtf";
        EXPECT_TRUE(LoadAnalysedBuilding(b));
        WholeReportRtf(path);
        FreeBuilding();
        return files[b] = path;
    }

    // Every row of the RTF's tables among the reading's rows, in order, and every accented
    // word in its text.
    static void ExpectReadWhole(const std::string& rtf, const rtfcheck::Reading& reading) {
        ASSERT_EQ(reading.failure, "");
        const std::vector<rtfcheck::Row> rows = rtfcheck::RtfRows(rtf);
        EXPECT_GT(rows.size(), 1000u);
        for (const std::string& row : rtfcheck::MissingRows(rows, reading))
            ADD_FAILURE() << "row not read: " << row;
        const std::set<std::string> words = rtfcheck::AccentedWords(rtf);
        EXPECT_GT(words.size(), 20u);
        for (const std::string& word : words)
            EXPECT_NE(reading.text.find(word), std::string::npos) << "word not read: " << word;
    }

    static inline std::map<ReportBuilding, std::string> files;
};

TEST_P(ReportReaders, FileIsSevenBitAndDefinesEveryRow) {
    const std::string rtf = rtfcheck::ReadWhole(File(GetParam()));
    for (size_t i = 0; i < rtf.size(); ++i)
        ASSERT_LT(static_cast<unsigned char>(rtf[i]), 128) << rtf.substr(i - std::min<size_t>(i, 40), 80);
    const size_t rows = Occurrences(rtf, "\\row\r\n");
    EXPECT_GT(rows, 1000u);
    EXPECT_EQ(Occurrences(rtf, "\\trowd"), rows);
    // Each row's own definition stands right before it.
    for (size_t at = rtf.find("\\pard\\plain\\intbl"); at != std::string::npos;
         at = rtf.find("\\pard\\plain\\intbl", at + 1)) {
        const size_t definition = rtf.rfind("\\trowd", at), row = rtf.rfind("\\row\r\n", at);
        ASSERT_NE(definition, std::string::npos);
        ASSERT_TRUE(row == std::string::npos || row < definition) << rtf.substr(at, 120);
    }
}

TEST_P(ReportReaders, TitlesAndLabelsKeepWithTheFirstRow) {
    // The labels of a table are its header rows ("\trhdr"), which a word processor repeats on
    // every page the table runs onto, with a rule over the first and under the last; the
    // heading before them is kept with the table.
    const std::string rtf = rtfcheck::ReadWhole(File(GetParam()));
    const std::string header = "\\trowd\\trhdr";
    size_t labels = 0, tables = 0;
    for (size_t at = rtf.find(header); at != std::string::npos; at = rtf.find(header, at + 1)) {
        ++labels;
        // The table's second labels row follows its first with no paragraph between them.
        const size_t previous = rtf.rfind("\\trowd", at - 1);
        if (previous != std::string::npos && rtf.compare(previous, header.size(), header) == 0 &&
            rtf.find("\\par\r\n", previous) > at)
            continue;
        ++tables;
        const size_t style = rtf.rfind("\\pard", at);
        ASSERT_NE(style, std::string::npos);
        const std::string words = rtf.substr(style, rtf.find("\r\n", style) - style);
        EXPECT_NE(words.find("\\keepn"), std::string::npos) << words;
        const std::string definition = rtf.substr(at, rtf.find("\\pard", at) - at);
        EXPECT_NE(definition.find("\\clbrdrt\\brdrs\\brdrw10"), std::string::npos) << definition;
    }
    EXPECT_GT(labels, 200u);
    EXPECT_GT(tables, 100u);
    for (size_t at = rtf.find("\\s18"); at != std::string::npos; at = rtf.find("\\s18", at + 1)) {
        const std::string words = rtf.substr(at, rtf.find("\r\n", at) - at);
        if (words.find("\\keep") != std::string::npos) {
            EXPECT_NE(words.find("\\keepn"), std::string::npos) << words;
        }
    }
}

TEST_P(ReportReaders, UnrtfReadsEveryRowAndLetter) {
    if (!rtfcheck::Installed("unrtf")) GTEST_SKIP() << "unrtf is not installed";
    const std::string path = File(GetParam());
    ExpectReadWhole(rtfcheck::ReadWhole(path), rtfcheck::ReadWithUnrtf(path));
}

TEST_P(ReportReaders, PandocReadsEveryRowAndLetter) {
    if (!rtfcheck::Installed("pandoc")) GTEST_SKIP() << "pandoc is not installed";
    const std::string path = File(GetParam());
    const rtfcheck::Reading reading = rtfcheck::ReadWithPandoc(path);
    ExpectReadWhole(rtfcheck::ReadWhole(path), reading);
    // A table of pandoc's is a table of the report: as many rows as the file has.
    EXPECT_EQ(reading.rows.size(), rtfcheck::RtfRows(rtfcheck::ReadWhole(path)).size());
}

TEST_P(ReportReaders, LibreOfficeReadsEveryRowAndLetter) {
    if (!rtfcheck::Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    // It takes a good many seconds a report: the example's stands for the others.
    if (GetParam() != ReportBuilding::Example) GTEST_SKIP() << "LibreOffice reads the example";
    const std::string path = File(GetParam());
    ExpectReadWhole(rtfcheck::ReadWhole(path), rtfcheck::ReadWithLibreOffice(path));
}

// Writer lays out each cell as the RTF aligns it: a left cell after a right one stays left
// ("Permanente" by "si", a ring beam's name by a number), so no value runs into its neighbour.
TEST_P(ReportReaders, LibreOfficeAlignsEachCellAsTheFileSays) {
    if (!rtfcheck::Installed("soffice")) GTEST_SKIP() << "LibreOffice is not installed";
    if (GetParam() != ReportBuilding::Example) GTEST_SKIP() << "LibreOffice reads the example";
    const std::string path = File(GetParam());
    const std::string rtf = rtfcheck::ReadWhole(path);
    // The texts of the file's cells, each with the alignments it has there.
    std::map<std::string, std::set<char>> aligns;
    for (size_t at = rtf.find("\\pard\\plain\\intbl"); at != std::string::npos;
         at = rtf.find("\\pard\\plain\\intbl", at + 1)) {
        const std::string line = rtf.substr(at, rtf.find("\\row", at) - at);
        const size_t first = line.find(" \\q");
        if (first == std::string::npos) continue;
        for (size_t start = first, cell; (cell = line.find("\\cell", start)) != std::string::npos;
             start = cell + 5) {
            const std::string part = line.substr(start, cell - start);
            ASSERT_EQ(part.compare(0, 3, " \\q"), 0) << part; // the alignment before the text
            const std::string text = rtfcheck::Collapse(Cp1252ToUtf8(rtfcheck::Unescape(part.substr(5))));
            if (!text.empty()) aligns[text].insert(part[3]);
        }
    }
    const rtfcheck::Reading reading = rtfcheck::ReadWithLibreOffice(path);
    ASSERT_EQ(reading.failure, "");
    const std::string& html = reading.source;
    size_t checked = 0;
    std::set<std::string> named;
    for (size_t at = html.find("<td"); at != std::string::npos; at = html.find("<td", at + 3)) {
        const std::string cell = html.substr(at, html.find("</td>", at) - at);
        const std::string text = rtfcheck::Collapse(rtfcheck::HtmlText(cell.substr(cell.find('>') + 1)));
        const auto it = aligns.find(text);
        if (it == aligns.end() || it->second.size() != 1) continue;
        const bool right = cell.find("align=\"right\"") != std::string::npos;
        EXPECT_EQ(right, *it->second.begin() == 'r') << text;
        ++checked;
        for (const char* name : {"Permanente", "Cordolo"})
            if (text == name && !right) named.insert(name);
    }
    EXPECT_GT(checked, 1000u);
    EXPECT_EQ(named, (std::set<std::string>{"Permanente", "Cordolo"}));
}

// Writer lays out a data table and a legend begun at every line near a page's foot, as table
// rows and as tabbed lines: no page ends with a table's title or labels.
TEST(ReportInWriter, NoPageEndsWithATitleOrLabels) {
    if (!writerpages::Available()) GTEST_SKIP() << "no LibreOffice Writer or pdftotext";
    ScriptedHost host;
    const ReportPageSetup saved = reportPageSetup;
    reportPageSetup = reportPageSetupDefaults;
    const std::string file = testing::TempDir() + "vak_writer_feet.rtf";
    struct Variant {
        bool rtfTables, legend;
        int filler;
    };
    std::vector<Variant> variants;
    for (const bool rtfTables : {true, false})
        for (const bool legend : {true, false})
            for (int filler = kFirstFiller; filler <= kLastFiller; ++filler)
                variants.push_back({rtfTables, legend, filler});
    cRelazione r;
    r.cellSeparator = "\t";
    ASSERT_TRUE(r.WriteRtfFile(file, {600, 600, 4961, 7016}, [&] {
        r.WriteRtfHeader();
        for (const Variant& v : variants) {
            // Each on a page of its own.
            r.WriteHeading1("Prova");
            reportPageSetup.rtfTables = v.rtfTables;
            r.SetParagraphStyle(raLeft, rsSingle, reportPageSetup.fontSize, false, false);
            for (int i = 0; i < v.filler; ++i) r.WriteLine("Testo " + std::to_string(i + 1));
            if (v.legend) {
                r.headerLines = {LoadStr(50254)};
                r.columnFormats = {"<170   |<660   |<170"};
                r.WriteLegendTable(std::make_unique<TieChecks>(0));
            } else {
                r.WriteDataTable(std::make_unique<TieChecks>(30));
            }
        }
    }));
    reportPageSetup = saved;
    const auto pages = writerpages::Pages(file);
    std::remove(file.c_str());
    ASSERT_GE(pages.size(), variants.size());
    auto has = [](const std::string& line, const char* word) {
        return line.find(word) != std::string::npos;
    };
    int feet = 0;
    for (size_t k = 0; k < pages.size(); ++k) {
        SCOPED_TRACE("page " + std::to_string(k + 1));
        const std::vector<std::string>& lines = pages[k];
        ASSERT_FALSE(lines.empty());
        // The last line of a page: not the title, not the labels ("Simbolo ... Descrizione",
        // "Tir ... Taup1 ... Taur2") nor the units under them.
        const std::string& last = lines.back();
        EXPECT_FALSE(has(last, "Verifiche sui tiranti")) << last;
        EXPECT_FALSE(has(last, "Simbolo")) << last;
        EXPECT_FALSE(has(last, "Taup1") && has(last, "Taur2")) << last;
        std::string units = last;
        for (size_t at; (at = units.find("cm")) != std::string::npos;) units.erase(at, 2);
        EXPECT_NE(units.find_first_not_of(' '), std::string::npos) << last;
        for (size_t i = 0; i + 1 < lines.size(); ++i)
            if (has(lines[i], "Taup1") && has(lines[i], "Taur2")) {
                // The units line ("cm" in every column), then a row.
                ASSERT_LT(i + 2, lines.size()) << lines[i];
                EXPECT_TRUE(has(lines[i + 1], "cm")) << lines[i + 1];
                EXPECT_TRUE(has(lines[i + 2], "riga")) << lines[i + 2];
            }
        feet += has(last, "Testo");
    }
    // Some tables began on the next page, after the text filled this one to its foot.
    EXPECT_GT(feet, 0);
}

INSTANTIATE_TEST_SUITE_P(Buildings, ReportReaders,
                         ::testing::Values(ReportBuilding::Example, ReportBuilding::LShapedNtc08,
                                           ReportBuilding::LShapedDm96),
                         [](const auto& info) { return BuildingName(info.param); });

} // namespace
