// The whole report of the example and of the L-shaped house as a word processor lays it out:
// every heading over its column, no value past its column, names wrapped inside their cells only
// where the table has no room for them, one decimal separator whatever the process locale. The
// RTF is read back with a small reader of its header lines and table rows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "output/Unrel.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/ReportBuildings.h"
#include "tests/support/RtfReaders.h"

namespace {

// Width of a text in twips at a size in half points (RTF \fs), in the report's own measure
// (Arial's metrics), which ReportColumnFit.TextWidthsFollowTheStandardMetrics holds to the
// published ones.
int TextTwips(const std::string& text, int halfPoints) {
    return ReportTextTwips(text, halfPoints / 2);
}

using rtfcheck::Unescape;

std::vector<std::string> Split(const std::string& text, const std::string& separator) {
    std::vector<std::string> parts;
    size_t start = 0, at;
    while ((at = text.find(separator, start)) != std::string::npos) {
        parts.push_back(text.substr(start, at - start));
        start = at + separator.size();
    }
    parts.push_back(text.substr(start));
    return parts;
}

struct TabStop {
    char align; // '<', '>' or '^'
    int pos;    // twips from the left margin
};

// A tabbed paragraph of a table header: its tab stops, its size and its text.
struct HeaderLine {
    std::vector<TabStop> stops;
    int halfPoints = 0;
    std::string text;
};

// A row definition: the left edge of the row, the cells' right edges and their padding.
struct RowDef {
    int left = 0, padding = 0;
    bool header = false; // a labels row, repeated on each page the table runs onto
    std::vector<int> rights;
    int CellLeft(size_t i) const { return i == 0 ? left : rights[i - 1]; }
};

// Where a word processor puts a part of a tabbed line: the stop it hangs on (-1 for the margin,
// -2 when no stop is left) and the span of its text.
struct PartPlace {
    int stop = -2;
    int start = 0, end = 0;
};

// The text before the first tab stands at the margin, each later part at the next stop beyond
// the end of the text before it.
std::vector<PartPlace> PlacesOfParts(const std::vector<TabStop>& stops, const std::string& text,
                                     int halfPoints) {
    std::vector<PartPlace> places;
    int x = 0;
    for (const std::string& part : Split(text, "\t")) {
        const int w = TextTwips(part, halfPoints);
        if (places.empty()) {
            places.push_back({-1, 0, w});
            x = w;
            continue;
        }
        int k = 0;
        while (k < int(stops.size()) && stops[size_t(k)].pos <= x) ++k;
        if (k == int(stops.size())) {
            places.push_back({});
            continue;
        }
        const TabStop& stop = stops[size_t(k)];
        const int start = stop.align == '<' ? stop.pos : stop.align == '>' ? stop.pos - w : stop.pos - w / 2;
        places.push_back({k, start, start + w});
        x = start + w;
    }
    return places;
}

// Takes a tab stop word ("\\tx N ", "\\tqr\\tx N ", "\\tqc\\tx N ") off the front of the text.
bool TakeTabStop(std::string& text, TabStop& stop) {
    stop.align = '<';
    size_t at = 0;
    if (text.rfind("\\tqr", 0) == 0 || text.rfind("\\tqc", 0) == 0) {
        stop.align = text[3] == 'r' ? '>' : '^';
        at = 4;
    }
    if (text.compare(at, 3, "\\tx") != 0) return false;
    char* end = nullptr;
    stop.pos = int(std::strtol(text.c_str() + at + 3, &end, 10));
    if (end == text.c_str() + at + 3 || *end != ' ') return false;
    text.erase(0, size_t(end - text.c_str()) + 1);
    return true;
}

// A decimal separator between two digits.
bool HasSeparator(const std::string& text, char separator) {
    return DecimalSeparatorsIn(text, separator) > 0;
}

bool Blank(const std::string& text) {
    return text.find_first_not_of(' ') == std::string::npos;
}

// The report's RTF read back: header lines checked against the row definition under them, and
// the cells of every table row.
struct RtfTables {
    int tables = 0, rightFirstTables = 0;
    std::vector<std::string> misplaced; // header labels not over their column
    std::vector<std::string> overlaps;  // cells whose text runs past their column
    std::vector<std::string> wrapped;   // texts wrapped in a table that had room for them
    std::vector<std::string> wrappedForRoom; // texts wrapped in a table too full to hold them
    std::vector<std::string> cells;     // every table cell's text

    explicit RtfTables(const std::string& rtf) {
        std::vector<HeaderLine> headers;
        RowDef row;
        int halfPoints = 18;
        bool inLabels = false;
        for (const std::string& line : Split(rtf, "\r\n")) {
            // Tab stops open the line; a header's text or a table row follows them.
            HeaderLine h;
            std::string rest = line;
            for (TabStop stop; TakeTabStop(rest, stop);) h.stops.push_back(stop);
            if (rest.rfind("\\pard\\plain\\intbl", 0) == 0) {
                if (!headers.empty()) {
                    FinishTable();
                    CheckHeaders(headers, row);
                }
                headers.clear();
                // A table's labels rows begin it: the table opens with a right-aligned column
                // when its first label is.
                if (row.header && !inLabels) {
                    FinishTable();
                    ++tables;
                }
                if (row.header && rest.find(" \\ql ") != rest.find(" \\q")) ++rightFirstTables;
                inLabels = row.header;
                ReadCells(rest, row);
            } else if (rest.rfind("\\pard", 0) == 0) {
                const size_t fs = rest.find("\\fs");
                if (fs != std::string::npos) halfPoints = std::atoi(rest.c_str() + fs + 3);
            } else if (!h.stops.empty() && rest.size() > 4 &&
                       rest.compare(rest.size() - 4, 4, "\\par") == 0) {
                h.halfPoints = halfPoints;
                rest = rest.substr(0, rest.find("\\brdr"));
                h.text = Unescape(rest.substr(0, rest.find("\\par")));
                headers.push_back(h);
            } else if (rest.rfind("\\trowd", 0) == 0) {
                row = RowDef{};
                row.header = rest.rfind("\\trowd\\trhdr", 0) == 0;
                row.left = std::atoi(rest.c_str() + rest.find("\\trleft") + 7);
                row.padding = std::atoi(rest.c_str() + rest.find("\\trpaddl") + 8);
            } else if (rest.find("\\cellx") != std::string::npos) {
                row.rights.push_back(std::atoi(rest.c_str() + rest.find("\\cellx") + 6));
            }
        }
        FinishTable();
    }

    // The widest text of each column of the table being read, its row's width and the texts
    // that wrapped in it.
    std::vector<int> tableWhole;
    int tableWidth = 0;
    std::vector<std::string> tableWraps;

    // A text may wrap only where the table cannot give every column its widest text with a
    // little room to spare.
    void FinishTable() {
        constexpr int kRoom = 120;
        int needed = 0;
        for (int w : tableWhole) needed += w + kRoom;
        if (needed <= tableWidth)
            wrapped.insert(wrapped.end(), tableWraps.begin(), tableWraps.end());
        else
            wrappedForRoom.insert(wrappedForRoom.end(), tableWraps.begin(), tableWraps.end());
        tableWhole.clear();
        tableWraps.clear();
    }

    // Each label of a header line hangs on the stop of its own column, one label a column,
    // and that stop lies inside the column's cell of the rows below.
    void CheckHeaders(const std::vector<HeaderLine>& lines, const RowDef& row) {
        ++tables;
        const size_t columns = row.rights.size();
        for (const HeaderLine& line : lines) {
            if (!line.stops.empty() && line.stops[0].align != '<') ++rightFirstTables;
            const std::vector<std::string> parts = Split(line.text, "\t");
            const std::vector<PartPlace> places =
                PlacesOfParts(line.stops, line.text, line.halfPoints);
            std::vector<PartPlace> columnOf; // where each column's label stands
            for (size_t p = 0; p < parts.size(); ++p) {
                // A blank part at the margin that only carries the tab to the first stop.
                if (p == 0 && Blank(parts[0]) && parts.size() == columns + 1) continue;
                columnOf.push_back(places[p]);
            }
            const auto where = [&](size_t c) {
                return "'" + parts[std::min(parts.size() - 1, c)] + "' of column " +
                       std::to_string(c) + " in '" + line.text + "'";
            };
            if (columnOf.size() != columns) {
                misplaced.push_back(std::to_string(columnOf.size()) + " labels for " +
                                    std::to_string(columns) + " columns: '" + line.text + "'");
                continue;
            }
            for (size_t c = 0; c < columns; ++c) {
                const int k = columnOf[c].stop;
                // The margin serves a first column whose stop is a left one at the margin.
                const int anchor = k == -1 ? 0 : k >= 0 ? line.stops[size_t(k)].pos : -1000000;
                const bool ownStop = k == int(c) || (k == -1 && c == 0 && !line.stops.empty() &&
                                                     line.stops[0].align == '<' &&
                                                     line.stops[0].pos == 0);
                if (!ownStop || anchor < row.CellLeft(c) || anchor > row.rights[c])
                    misplaced.push_back(where(c) + " at " + std::to_string(anchor));
                // A label wider than its column would run into the next one.
                else if (columnOf[c].start < row.CellLeft(c) || columnOf[c].end > row.rights[c])
                    misplaced.push_back(where(c) + " from " + std::to_string(columnOf[c].start) +
                                        " to " + std::to_string(columnOf[c].end));
            }
        }
    }

    void ReadCells(const std::string& line, const RowDef& row) {
        const int size = std::atoi(line.c_str() + line.find("\\fs") + 3);
        // Each cell's alignment word, then its text: " \qX text\cell".
        std::vector<std::string> parts = Split(line.substr(line.find(" \\q")), "\\cell");
        parts.pop_back(); // "\row"
        if (!row.rights.empty()) tableWidth = row.rights.back() - row.left;
        tableWhole.resize(std::max(tableWhole.size(), std::min(parts.size(), row.rights.size())));
        for (size_t c = 0; c < parts.size() && c < row.rights.size(); ++c) {
            const std::string text = Unescape(parts[c].substr(5));
            cells.push_back(text);
            // The room the cell's padding leaves; a text wider than that wraps between its
            // words, and a word wider than that runs into the next column.
            const int room = row.rights[c] - row.CellLeft(c) - 2 * row.padding;
            const int width = TextTwips(text, size);
            int widest = 0;
            for (const std::string& word : Split(text, " "))
                widest = std::max(widest, TextTwips(word, size));
            const std::string what = "'" + text + "' " + std::to_string(width) + " in " +
                                     std::to_string(room) + " of column " + std::to_string(c);
            tableWhole[c] = std::max(tableWhole[c], width);
            // A label stands whole over its column.
            if (row.header && width > room)
                misplaced.push_back(what);
            else if (widest > room)
                overlaps.push_back(what);
            else if (width > room)
                tableWraps.push_back(what);
        }
    }
};

// A building loaded and analysed once for the tests of its report.
class ReportLayout : public ::testing::TestWithParam<ReportBuilding> {
protected:
    static void TearDownTestSuite() { FreeBuilding(); }
    void SetUp() override {
        if (loaded != GetParam()) {
            loaded.reset();
            ASSERT_TRUE(LoadAnalysedBuilding(GetParam()));
            loaded = GetParam();
        }
    }
    static std::string Report(char separator) {
        return WholeReportRtf(testing::TempDir() + "vak_report_layout.rtf", separator);
    }
    static inline std::optional<ReportBuilding> loaded;
};

TEST_P(ReportLayout, EveryHeadingAndValueStandsInsideItsColumn) {
    const std::string rtf = Report('.');
    // VAK_KEEP_REPORT=folder keeps a copy of each report to open in a word processor.
    if (const char* keep = std::getenv("VAK_KEEP_REPORT"))
        std::ofstream(std::string(keep) + "/" + BuildingName(GetParam()) + ".rtf",
                      std::ios::binary)
            << rtf;
    RtfTables tables(rtf);
    EXPECT_GT(tables.tables, 100);
    // Openings per panel, floor raises, ties and others start with a right-aligned column.
    EXPECT_GE(tables.rightFirstTables, 31);
    for (const std::string& m : tables.misplaced) ADD_FAILURE() << m;
    for (const std::string& o : tables.overlaps) ADD_FAILURE() << o;
    // Names wrap inside their cells only in the tables too full for them: the foundation
    // types with their masonry names, never the ring beams of the panels' tables.
    for (const std::string& w : tables.wrapped) ADD_FAILURE() << w;
    for (const std::string& w : tables.wrappedForRoom)
        EXPECT_EQ(w.find("Cordolo"), std::string::npos) << w;
    // Every page carries the header line with the product, the subtitle and the page number.
    const size_t header = rtf.find("{\\header ");
    ASSERT_NE(header, std::string::npos);
    const std::string group = rtf.substr(header, rtf.find("\\par }", header) - header);
    EXPECT_NE(group.find("Vak 2000\t"), std::string::npos);
    EXPECT_NE(group.find("{\\field{\\*\\fldinst{  PAGE }}"), std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(Buildings, ReportLayout,
                         ::testing::Values(ReportBuilding::Example, ReportBuilding::LShapedNtc08,
                                           ReportBuilding::LShapedDm96),
                         [](const auto& info) { return BuildingName(info.param); });

class ExampleReportLayout : public ::testing::Test {
protected:
    static void SetUpTestSuite() { ASSERT_TRUE(LoadAnalysedExample()); }
    static void TearDownTestSuite() { FreeBuilding(); }
    static std::string Report(char separator) {
        return WholeReportRtf(testing::TempDir() + "vak_report_layout.rtf", separator);
    }
};
TEST_F(ExampleReportLayout, OneDecimalSeparatorWhateverTheProcessLocale) {
    const std::string point = Report('.'), comma = Report(',');
    {
        // The process locale (as Qt sets it from the environment) changes nothing.
        ItalianLocale italian;
        if (italian.active()) {
            EXPECT_TRUE(Report('.') == point);
            EXPECT_TRUE(Report(',') == comma);
        }
    }
    // The two reports differ only in the separators of their numbers.
    ASSERT_EQ(point.size(), comma.size());
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    size_t differences = 0;
    for (size_t i = 0; i < point.size(); ++i) {
        if (point[i] == comma[i]) continue;
        ++differences;
        ASSERT_TRUE(point[i] == '.' && comma[i] == ',' && i > 0 && digit(point[i - 1]) &&
                    digit(point[i + 1]))
            << point.substr(i - std::min<size_t>(i, 40), 80);
    }
    EXPECT_GT(differences, 1000u);
    // No cell keeps the other separator, chapters and analysis parameters included.
    for (const std::string& cell : RtfTables(comma).cells) EXPECT_FALSE(HasSeparator(cell, '.')) << cell;
    for (const std::string& cell : RtfTables(point).cells) EXPECT_FALSE(HasSeparator(cell, ',')) << cell;
}

// The meter's range is the steps the report takes: its last step fills the bar as the report
// ends, on the example and on a building of a hundred walls a level alike.
TEST(ReportMeter, TheLastStepReachesTheRange) {
    const std::string example = ExampleProjectPath();
    const struct {
        const char* name;
        std::function<bool()> make;
    } buildings[] = {
        {"example", [] { return LoadAnalysedExample(); }},
        {"large building",
         [&example] {
             ScriptedHost host;
             if (!BuildExampleRow(example, 9, 12)) return false;
             NoCommandWindows windows;
             AnalysisCommand(windows);
             return modelState[6] == 1;
         }},
    };
    for (const auto& b : buildings) {
        SCOPED_TRACE(b.name);
        ASSERT_TRUE(b.make());
        std::vector<int> steps;
        WholeReportRtf(testing::TempDir() + "vak_report_meter.rtf", '.', &steps);
        ASSERT_GT(steps.size(), 1u);
        ASSERT_LT(steps.front(), 0);
        int taken = 0;
        for (size_t i = 1; i < steps.size(); ++i) {
            EXPECT_GT(steps[i], 0);
            taken += steps[i];
        }
        EXPECT_EQ(taken, -steps.front());
        FreeBuilding();
    }
}

} // namespace
