// The report writer: the RTF text of every primitive, the page-printer output of the same
// primitives, the page geometry and the column formats.
#include <gtest/gtest.h>

#include <cstdio>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "model/Uoptions.h"
#include "output/Unrel.h"
#include "tests/support/OrdinaryUser.h"

namespace {

// How many times a text holds a word.
size_t Occurrences(const std::string& text, const std::string& word) {
    size_t n = 0;
    for (size_t at = text.find(word); at != std::string::npos; at = text.find(word, at + 1)) ++n;
    return n;
}

// A4 on a 600 dpi printer.
const PrinterMetrics kA4At600 = {600, 600, 4961, 7016};

// A page printer that keeps what a page would show: every printed line with the style it was
// printed in, page starts, rules and table formats. The page runs from y 100 to 1100 and the
// font is 2 pixels high per point; a line advances by the font height times the spacing.
class RecordingPrinter : public PagePrinter {
public:
    static constexpr int kTop = 100, kBottom = 1100;

    std::vector<std::string> log;
    int y = kTop;
    int pages = 1;

    void BeginDoc() override { printing = true; }
    void EndDoc() override { printing = false; }
    bool Printing() const override { return printing; }
    void NewPage() override {
        ++pages;
        y = kTop;
        log.push_back("page " + std::to_string(pages));
    }
    void ClearPages() override { pages = 1; }
    int PageCount() const override { return pages; }
    void SetMargins(int, int, int, int) override {}
    void RefreshProperties() override {}
    double PrintableWidthMm() const override { return 180; }
    double PrintableHeightMm() const override { return 250; }
    void SetFontName(const std::string& f) override { face = f; }
    void SetFontSize(int points) override { size = points; }
    void SetBold(bool on) override { bold = on; }
    void SetItalic(bool on) override { italic = on; }
    void SetLineSpacing(PpLineSpacing s) override { spacing = s; }
    void SetAlignment(PpAlignment a) override { alignment = a; }
    int FontHeight() const override { return 2 * size; }
    void WriteLine(const std::string& text) override { Print("line", text); }
    void SetTableFormat(const std::string& f) override { format = f; }
    void WriteTableLine(const std::string& text) override { Print("table " + format, text); }
    int TableLineCount(const std::string&) const override { return 1; }
    void BeginKeep() override {}
    void EndKeep() override {}
    void DrawLine(int x1, int y1, int x2, int y2) override {
        log.push_back("rule " + std::to_string(x1) + "," + std::to_string(y1) + " " +
                      std::to_string(x2) + "," + std::to_string(y2));
    }
    void Skip(int pixels) override {
        y += pixels;
        log.push_back("skip " + std::to_string(pixels));
    }
    int CurrentY() const override { return y; }
    int TopMarginY() const override { return kTop; }

private:
    bool printing = false, bold = false, italic = false;
    std::string face = "?", format;
    int size = 10;
    PpLineSpacing spacing = PpLineSpacing::Single;
    PpAlignment alignment = PpAlignment::Left;

    void Print(const std::string& kind, const std::string& text) {
        static const int kHalfLines[] = {1, 2, 3, 4}; // half, single, 1.5, double in half lines
        int advance = FontHeight() * kHalfLines[int(spacing)] / 2;
        if (y + advance > kBottom) NewPage();
        y += advance;
        const char* align = alignment == PpAlignment::Left    ? "L"
                            : alignment == PpAlignment::Right ? "R"
                                                              : "C";
        log.push_back(kind + " [" + face + " " + std::to_string(size) + (bold ? "b" : "") +
                      (italic ? "i" : "") + " s" + std::to_string(int(spacing)) + " " + align +
                      "] " + text);
    }
};

class ReportWriter : public ::testing::Test {
protected:
    void SetUp() override {
        m_savedSetup = reportPageSetup;
        reportPageSetup = reportPageSetupDefaults;
        m_file = testing::TempDir() + "vak_report_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".rtf";
    }
    void TearDown() override {
        reportPageSetup = m_savedSetup;
        std::remove(m_file.c_str());
    }

    // Runs the writing through an RTF file on the sheet (A4 portrait) and returns the file's
    // bytes.
    std::string Rtf(const std::function<void(cRelazione&)>& body,
                    const PrinterMetrics& sheet = kA4At600) {
        cRelazione r;
        r.cellSeparator = "\t"; // as a report run in RTF sets it
        EXPECT_TRUE(r.WriteRtfFile(m_file, sheet, [&] { body(r); }));
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    // The RTF of the body alone, without the closing brace.
    std::string RtfBody(const std::function<void(cRelazione&)>& body) {
        std::string text = Rtf(body);
        EXPECT_EQ(text.back(), '}');
        return text.substr(0, text.size() - 1);
    }

    // A page-printer report on the recorder, with the geometry of a 180 mm printable width.
    void PagePrinterReport(cRelazione& r, RecordingPrinter& printer) {
        r.outputMode = PagePrinterOutput;
        r.pagePrinter = &printer;
        r.cellSeparator = "|";
        r.printableMm = {180, 250};
        r.printablePx = {900, 1000};
        r.marginPx = {100, 100, 50, 50};
        r.pageBottom = RecordingPrinter::kBottom;
        r.lineHeight = 18;
    }

    std::string m_file;

private:
    ReportPageSetup m_savedSetup{};
};

TEST_F(ReportWriter, PrologueCarriesFontStylesPageSetupAndHeader) {
    std::string text = Rtf([](cRelazione& r) { r.WriteRtfHeader(); });
    // A4 at 600 dpi: 211 x 298 mm, so \paperw = trunc(211 * 56.6929 + 1) = 11963 and \paperh
    // 16895; margins 15, 15, 20, 25 mm give 851, 851, 1134, 1418 twips.
    const std::string style =
        "\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ";
    const std::string lang = "\\lang1040\\langfe1040\\cgrid\\langnp1040\\langfenp1040 ";
    const std::string expected =
        "{\\rtf1\\ansi \\deff5\\deflang1040{\\fonttbl{\\f5\\fswiss\\fcharset0\\fprq2 Arial;}}\r\n"
        "{\\stylesheet\r\n"
        "{\\ql \\li0\\ri0" +
        style + "\\fs24" + lang +
        "\\snext0 Normal;}\r\n"
        "{\\*\\cs10 \\additive Default Paragraph Font;}\r\n"
        "{\\s16\\ql \\li0\\ri0" +
        style + "\\fs18" + lang +
        "\\sbasedon0 \\snext16 Normale;}\r\n"
        "{\\s17\\ql \\li0\\ri0\\sb120\\sa120" +
        style + "\\b\\fs26" + lang +
        "\\sbasedon0 \\snext16 Titolo 1;}\r\n"
        "{\\s18\\ql \\li0\\ri0\\sb360\\sa60" +
        style + "\\b\\fs22" + lang +
        "\\sbasedon0 \\snext16 Titolo 2;}\r\n"
        "{\\s19\\ql \\li0\\ri0\\sb180" +
        style + "\\i\\b\\fs20" + lang +
        "\\sbasedon0 \\snext16 Titolo 3;}\r\n"
        "}\r\n"
        "{\\info{\\title Relazione di calcolo per analisi strutturale}}\r\n"
        "\\paperw11963\\paperh16895\\margl851\\margr851\\margt1134\\margb1418\r\n"
        "\\widowctrl\\ftnbj\\aenddoc\\hyphhotz283\\hyphcaps0\\formshade \\fet0\r\n"
        "\\sectd \\psz9\\linex0\\headery709\\footery709\\colsx709\\endnhere\r\n"
        "\\pgnstarts1\\pgnrestart\\pgnstarts1\r\n"
        "{\\header \\pard\\plain \\s5\\nowidctlpar\\brdrb\\brdrs\\brdrw45\\brsp20\\tqc\\tx4819"
        "\\tqr\\tx10348 \\f5\\fs20\\ \r\n"
        "Vak 2000\tRelazione di calcolo per edificio in muratura\t"
        "{\\field{\\*\\fldinst{  PAGE }}{\\fldrslt {1}}}\\par }\r\n"
        "}";
    EXPECT_EQ(text, expected);
}

TEST_F(ReportWriter, PrologueFollowsFontIndexBaseSizeAndLandscape) {
    reportPageSetup.fontIndex = 2;
    reportPageSetup.fontSize = 12;
    reportPageSetup.portrait = 0;
    // The A4 sheet in landscape, as the composer hands it over (ReportSheetMetrics).
    std::string text = Rtf([](cRelazione& r) { r.WriteRtfHeader(); }, {600, 600, 7016, 4961});
    EXPECT_NE(text.find("\\fprq2 Lucida Sans;}}"), std::string::npos);
    // Base 12: Normale 24, Titolo 1 32, Titolo 2 28, Titolo 3 26 half-points.
    for (const char* s : {"\\fs24\\lang1040\\langfe1040\\cgrid\\langnp1040\\langfenp1040 "
                          "\\sbasedon0 \\snext16 Normale",
                          "\\b\\fs32\\lang1040", "\\b\\fs28\\lang1040", "\\i\\b\\fs26\\lang1040"}) {
        SCOPED_TRACE(s);
        EXPECT_NE(text.find(s), std::string::npos);
    }
    // Landscape turns the A4 page: 298 x 211 mm.
    EXPECT_NE(text.find("\\paperw16895\\paperh11963\\"), std::string::npos);
}

// The page is measured as the sheet is printed, whatever the orientation asked: a custom paper
// the print dialog makes 180 wide and 240 tall in landscape is laid out 180 mm wide.
TEST_F(ReportWriter, MeasurePageTakesTheSheetAsPrinted) {
    struct Case {
        const char* name;
        PrinterMetrics printer;
        uint8_t portrait;
        std::array<int32_t, 2> pageMm, pagePx, printableMm, printablePx;
    };
    // Margins 15 mm at 600 dpi: trunc(15 * 600 / 25.4) = 354 px; top 20 -> 472, bottom 25 -> 590.
    const Case cases[] = {
        {"A4 portrait", kA4At600, 1, {211, 298}, {4961, 7016}, {181, 253}, {4253, 5954}},
        {"A4 landscape",
         {600, 600, 7016, 4961},
         0,
         {298, 211},
         {7016, 4961},
         {268, 166},
         {6308, 3899}},
        // 180 x 240 mm at 600 dpi: 4251 x 5669 px, trunc(4251 * 25.4 / 600 + 1) = 180 mm wide.
        {"custom paper 180 x 240 in landscape",
         {600, 600, 4251, 5669},
         0,
         {180, 240},
         {4251, 5669},
         {150, 195},
         {3543, 4607}},
        {"square page never turned",
         {600, 600, 6000, 6000},
         0,
         {255, 255},
         {6000, 6000},
         {225, 210},
         {5292, 4938}},
        {"printer without resolution",
         {0, 0, 4961, 7016},
         1,
         {0, 0},
         {4961, 7016},
         {-30, -45},
         {4961, 7016}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        reportPageSetup.portrait = c.portrait;
        cRelazione r;
        r.MeasurePage(c.printer);
        EXPECT_EQ(r.pageMm, c.pageMm);
        EXPECT_EQ(r.pagePx, c.pagePx);
        EXPECT_EQ(r.printableMm, c.printableMm);
        EXPECT_EQ(r.printablePx, c.printablePx);
    }
}

TEST_F(ReportWriter, ParagraphStylesInRtf) {
    struct Case {
        int alignment, spacing, size;
        bool bold, italic;
        const char* expected;
    };
    // Line step L = 20 * size + 40 twips: 220 for 9 points, 240 for 10.
    const Case cases[] = {
        {raLeft, rsOneAndHalf, 9, false, false,
         "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs18 \\sl330\r\n"},
        {raLeft, rsSingle, 9, false, false,
         "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs18 \r\n"},
        {raRight, rsHalf, 10, true, false,
         "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\qr \\f5\\fs20 \\sl120\\b\r\n"},
        {raCentre, rsDouble, 10, true, true,
         "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\qc \\f5\\fs20 \\sl480\\b\\i\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        EXPECT_EQ(RtfBody([&](cRelazione& r) {
                      r.SetParagraphStyle(c.alignment, c.spacing, c.size, c.bold, c.italic);
                  }),
                  c.expected);
    }
}

TEST_F(ReportWriter, HeadingsLinesAndPageBreaksInRtf) {
    std::string text = RtfBody([](cRelazione& r) {
        r.WriteHeading1("Relazione di calcolo");
        r.WriteHeading2("Premessa");
        r.WriteHeading3("Dettagli");
        r.WriteHeading2("");
        r.WriteLine("Testo al 50%s");
        r.cellBuffer = {"Primo", "Secondo"};
        r.WriteParagraph(1);
        r.WriteParagraph(7);
        r.FlushParagraphs();
        r.PageBreak();
    });
    EXPECT_EQ(text, "\\pard\\plain \\s17\\sb120\\sa120\\keep\\keepn\\pagebb\\widctlpar "
                    "\\b\\f5\\kerning28\\fs26\r\n"
                    "Relazione di calcolo \\par\r\n"
                    "\\pard\\plain \\s18\\sb360\\sa60\\keep\\keepn\\widctlpar \\b\\f5\\fs22\r\n"
                    "Premessa \\par\r\n"
                    "\\pard\\plain \\s19\\sb180\\keep\\keepn\\widctlpar \\i\\f5\\fs20 \r\n"
                    "Dettagli \\par\r\n"
                    "\\pard\\plain \\s18\\sb360\\sa60\\keep\\keepn\\widctlpar \\b\\f5\\fs22\r\n"
                    "Testo al 50%s \\par \r\n"
                    "Secondo \\par \r\n"
                    "Primo \\par \r\n"
                    "Secondo \\par \r\n"
                    "\\pard\\plain \\pagebb\r\n");
}

TEST_F(ReportWriter, UserTextsCannotBreakTheRtfGroups) {
    // A brace or backslash in a model text would otherwise close the document early; code
    // page 1252 letters go as \'hh escapes, so that the whole file is 7-bit text.
    std::string text = RtfBody([](cRelazione& r) {
        r.WriteLine("Muro {A}\\1 \xE0");
        r.printableMm = {180, 250};
        r.SetColumnFormat("<500|<500");
        r.cellBuffer = {"}", "c:\\x \xF8\xB0"};
        r.WriteCellRow(9, false, false);
    });
    EXPECT_NE(text.find("Muro \\{A\\}\\\\1 \\'e0 \\par "), std::string::npos);
    EXPECT_NE(text.find(" \\ql \\}\\cell \\ql  c:\\\\x \\'f8\\'b0\\cell\\row\r\n"), std::string::npos);

    // Every byte above 127, from 0x80 to 0xFF, in two lower-case hex digits.
    std::string high;
    for (int c = 128; c < 256; ++c) high += char(c);
    const std::string escaped = RtfText(high);
    ASSERT_EQ(escaped.size(), 128u * 4);
    EXPECT_EQ(escaped.substr(0, 8), "\\'80\\'81");
    EXPECT_EQ(escaped.substr(escaped.size() - 8), "\\'fe\\'ff");
    for (char c : escaped) EXPECT_LT(static_cast<unsigned char>(c), 128);
}

TEST_F(ReportWriter, ColumnFormatParsing) {
    struct Case {
        const char* format;
        std::string aligns;
        std::vector<int32_t> widths;
    };
    const Case cases[] = {
        {"<900|<100", "<<", {900, 100}},
        {"<170   |<660   |<170", "<<<", {170, 660, 170}},
        {"<500|>300|^200|", "<>^", {500, 300, 200}},
        {"<250|>", "<", {250}},         // an alignment as the very last character is no column
        {"x<10| y>20", "<>", {10, 20}}, // characters outside a field are skipped
        {"<abc|>-5|^+40", "<>^", {0, 0, 40}},
        {"", "", {}},
    };
    cRelazione r;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        r.ParseColumnFormat(c.format);
        ASSERT_EQ(r.formatColumnCount, int(c.widths.size()));
        for (size_t i = 0; i < c.widths.size(); ++i) {
            EXPECT_EQ(r.columnAlign[i], c.aligns[i]);
            EXPECT_EQ(r.columnWidth[i], c.widths[i]);
        }
    }
    std::string forty;
    for (int i = 0; i < 40; ++i)
        forty += "<25|";
    r.ParseColumnFormat(forty);
    EXPECT_EQ(r.formatColumnCount, 32);
}

TEST_F(ReportWriter, ColumnWidthsInTwipsAndMillimetres) {
    // 500, 300 and 200 thousandths of 180 mm: trunc(90 * 56.6929) = 5102, trunc(54 * 56.6929) =
    // 3061, trunc(36 * 56.6929) = 2040 twips; the right stop 10 twips before the end of the
    // unpadded cell, 5102 + 3061 - 10; centre 5102 + 3061 + 2040 / 2. The row definition goes
    // with the row.
    std::string text = RtfBody([](cRelazione& r) {
        r.printableMm = {180, 250};
        r.SetColumnFormat("<500|>300|^200");
        r.ApplyTabStops();
        r.cellBuffer = {"a", "b", "c"};
        r.WriteCellRow(9, false, false);
    });
    const std::string cell =
        "\\clvertalt\\clbrdrt\\brdrnone \\clbrdrl\\brdrnone \\clbrdrb\\brdrnone\\clbrdrr"
        "\\brdrnone \\cltxlrtb\\clftsWidth3";
    EXPECT_EQ(text, "\\tx0 \\tqr\\tx8153 \\tqc\\tx9183 "
                    "\\trowd\\trgaph0\\trleft0\\trftsWidth1\\trautofit1\\trpaddl0\\trpaddr0"
                    "\\trpaddfl3\\trpaddfr3\r\n" +
                        cell + "\\clwWidth5102\\cellx5102\r\n" + cell +
                        "\\clwWidth3061\\cellx8163\r\n" + cell +
                        "\\clwWidth2040\\cellx10203\r\n"
                        "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\fs18\\b0\\i0 \\ql a\\cell \\qr b\\cell"
                        " \\qc c\\cell\\row\r\n");

    // With tab stops chosen no row definition is written.
    reportPageSetup.rtfTables = 0;
    EXPECT_EQ(RtfBody([](cRelazione& r) {
                  r.printableMm = {180, 250};
                  r.SetColumnFormat("<500|>300|^200");
              }),
              "");

    // The page printer gets the same columns in whole millimetres.
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    r.SetColumnFormat("<500|>300|^200");
    r.cellBuffer = {"a", "b", "c"};
    r.WriteTabbedRow(false, false);
    ASSERT_EQ(printer.log.size(), 1u);
    EXPECT_EQ(printer.log[0], "table <90|>54|^36| [? 10 s1 L] a|b|c");
}

// One table as the report writes it: title, a header line and a unit line, two body rows.
void WriteSampleTable(cRelazione& r) {
    r.headerLines = {"Nome|Area|", "|mq|"};
    r.columnFormats = {"<500|>500", "<500|>500"};
    r.BeginTable("Tipi");
    r.cellBuffer = {"A", "1.50"};
    r.WriteTableRow();
    r.cellBuffer = {"B", "2.00"};
    r.WriteTableRow();
}

TEST_F(ReportWriter, TableWithRtfRows) {
    std::string text = RtfBody([](cRelazione& r) { WriteSampleTable(r); });
    // Printable width 181 mm: 500 thousandths are trunc(90.5 * 56.6929) = 5130 twips.
    const std::string cell =
        "\\clvertalt\\clbrdrt\\brdrnone \\clbrdrl\\brdrnone \\clbrdrb\\brdrnone\\clbrdrr"
        "\\brdrnone \\cltxlrtb\\clftsWidth3";
    const std::string row = "\\trgaph0\\trleft0\\trftsWidth1\\trautofit1\\trpaddl0\\trpaddr0"
                            "\\trpaddfl3\\trpaddfr3\r\n";
    const std::string definition = "\\trowd" + row + cell + "\\clwWidth5130\\cellx5130\r\n" + cell +
                                   "\\clwWidth5130\\cellx10260\r\n";
    // The labels' cells: a rule over the first line's, under the last's.
    const std::string over = "\\clvertalt\\clbrdrt\\brdrs\\brdrw10 \\clbrdrl\\brdrnone \\clbrdrb"
                             "\\brdrnone\\clbrdrr\\brdrnone \\cltxlrtb\\clftsWidth3";
    const std::string under = "\\clvertalt\\clbrdrt\\brdrnone \\clbrdrl\\brdrnone \\clbrdrb"
                              "\\brdrs\\brdrw10 \\clbrdrr\\brdrnone \\cltxlrtb\\clftsWidth3";
    EXPECT_EQ(text,
              "\\pard\\plain \\s18\\sb360\\sa60\\keep\\keepn\\widctlpar \\b\\f5\\fs22\r\n"
              "Tipi \\par\r\n"
              // the header lines are the table's header rows, which word processors repeat on
              // each page the table runs onto, each whole on the page of the row after it
              // (\trkeep, \trkeepfollow), their paragraphs kept with the next
              "\\trowd\\trhdr\\trkeep\\trkeepfollow" + row + over + "\\clwWidth5130\\cellx5130\r\n" +
                  over +
                  "\\clwWidth5130\\cellx10260\r\n"
                  "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\keepn\\fs18\\b0\\i0 \\ql Nome\\cell \\qr "
                  "Area\\cell\\row\r\n"
                  "\\trowd\\trhdr\\trkeep\\trkeepfollow" + row + under + "\\clwWidth5130\\cellx5130\r\n" +
                  under +
                  "\\clwWidth5130\\cellx10260\r\n"
                  "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\keepn\\fs14\\b0\\i \\ql \\cell \\qr "
                  "mq\\cell\\row\r\n"
                  "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs18 \r\n" +
                  // every row with its own definition, each cell's alignment before its text
                  definition +
                  "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\fs18\\b0\\i0 \\ql A\\cell \\qr 1.50\\cell"
                  "\\row\r\n" +
                  definition +
                  "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\fs18\\b0\\i0 \\ql B\\cell \\qr 2.00\\cell"
                  "\\row\r\n");
}

TEST_F(ReportWriter, TableWithTabStops) {
    reportPageSetup.rtfTables = 0;
    std::string text = RtfBody([](cRelazione& r) { WriteSampleTable(r); });
    const std::string body = "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs18 \r\n"
                             "\\tx0 \\tqr\\tx10250  A\t1.50\\par\r\n"
                             " B\t2.00\\par\r\n";
    ASSERT_GE(text.size(), body.size());
    EXPECT_EQ(text.substr(text.size() - body.size()), body);
    EXPECT_EQ(text.find("\\trowd"), std::string::npos);
    EXPECT_EQ(text.find("\\intbl"), std::string::npos);
}

TEST_F(ReportWriter, RowsOfATableOpeningWithARightColumnReachEveryStop) {
    // A tab takes the first value to the first column's stop; left texts after the first
    // column keep a blank off the value before them, in every kind of row.
    auto table = [](cRelazione& r) {
        r.headerLines = {"id|Tipo|Xm"};
        r.columnFormats = {">200|<500|>300"};
        r.BeginTable("");
        r.cellBuffer = {"1", "Porta", "2.50"};
        r.WriteTableRow();
    };
    const std::string rtfRows = RtfBody(table);
    EXPECT_NE(rtfRows.find("\\b0\\i0 \\qr id\\cell \\ql  Tipo\\cell \\qr Xm\\cell\\row"),
              std::string::npos);
    EXPECT_NE(rtfRows.find(" \\qr 1\\cell \\ql  Porta\\cell \\qr 2.50\\cell\\row"),
              std::string::npos);
    reportPageSetup.rtfTables = 0;
    const std::string tabbed = RtfBody(table);
    EXPECT_NE(tabbed.find("\\tqr\\tx10250  \t1\t Porta\t2.50\\par"), std::string::npos) << tabbed;

    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    table(r);
    EXPECT_EQ(printer.log.back(), "table >36|<90|>54| [Arial 9 s1 L] 1| Porta|2.50");
}

TEST_F(ReportWriter, CellGridWritesRowsOfTheFormatsColumnCount) {
    std::string text = RtfBody([](cRelazione& r) {
        r.columnFormats = {"<170   |<660   |<170"};
        r.cellBuffer = {"H", "Altezza", "m", "B", "Base", "m", "x"};
        r.WriteCellGrid();
    });
    EXPECT_NE(text.find(" \\ql H\\cell \\ql  Altezza\\cell \\ql  m\\cell\\row\r\n"),
              std::string::npos);
    EXPECT_NE(text.find(" \\ql B\\cell \\ql  Base\\cell \\ql  m\\cell\\row\r\n"), std::string::npos);
    EXPECT_NE(text.find(" \\ql x\\cell\\row\r\n"), std::string::npos);
    // Each row defines the cells it has: three, three, then one.
    EXPECT_EQ(Occurrences(text, "\\trowd"), 3u);
    EXPECT_EQ(Occurrences(text, "\\cellx"), 7u);

    // Without any format the cells make one row instead of never ending, its cells sharing the
    // printable width of 181 mm (10261 twips).
    std::string single = RtfBody([](cRelazione& r) {
        r.cellBuffer = {"a", "b"};
        r.WriteCellGrid();
    });
    EXPECT_NE(single.find("\\clwWidth5130\\cellx5130\r\n"), std::string::npos);
    EXPECT_NE(single.find("\\clwWidth5131\\cellx10261\r\n"
                          "\\pard\\plain\\intbl\\s16\\sb0\\sa0\\fs18\\b0\\i0 \\ql a\\cell \\ql b\\cell"
                          "\\row\r\n"),
              std::string::npos);
}

TEST_F(ReportWriter, SummaryInRtf) {
    EXPECT_EQ(RtfBody([](cRelazione& r) { r.WriteSummary(); }),
              "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs26 \\sl600\\b\\i\r\n"
              "\\pagebb Sommario \\par\r\n"
              "\\pard\\plain\\s16\\sb0\\sa0 \\keep\\widctlpar\\ql \\f5\\fs18 \\i\r\n"
              "(Inserire il sommario con i comandi dell'editore testi utilizzato) \\par\r\n"
              "\\par\r\n");
}

TEST_F(ReportWriter, FileThatCannotBeCreated) {
    cRelazione r;
    bool bodyRan = false;
    EXPECT_FALSE(r.WriteRtfFile(testing::TempDir() + "no_such_folder/report.rtf", kA4At600,
                                [&] { bodyRan = true; }));
    EXPECT_FALSE(bodyRan);
    EXPECT_EQ(r.rtfFile, nullptr);
}

// As an ordinary user: a report file of mode 0444 is not replaced, and one the user may write
// in a folder the user may not write is written in place.
TEST_F(ReportWriter, HonoursTheUsersFileModes) {
    EXPECT_WRITER_HONOURS_MODES(testing::TempDir(), "Relazione.rtf",
                                [](const std::string& path, std::string& why) {
                                    cRelazione r;
                                    return r.WriteRtfFile(
                                        path, kA4At600, [&] { r.WriteSummary(); }, &why);
                                });
}

TEST_F(ReportWriter, PagePrinterWritesTheSameSequence) {
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    r.WriteHeading1("Relazione");
    r.WriteHeading2("Premessa");
    r.WriteHeading3("Dettagli");
    r.SetParagraphStyle(raLeft, rsOneAndHalf, 9, false, false);
    r.WriteLine("Testo");
    WriteSampleTable(r);
    r.PageBreak();
    // Base size 9: heading 1 at 13 points, heading 2 at 11, heading 3 at 10; 500 thousandths of
    // 180 mm are 90 mm; the rules span the printable width from the left margin (50 + 900 px),
    // each in a gap of a quarter line (18 / 4 px) above and below it.
    const std::vector<std::string> expected = {
        "line [Arial 13b s2 L] Relazione",
        "line [Arial 11b s2 L]  ",
        "line [Arial 11b s2 L] Premessa",
        "line [Arial 10i s0 L]  ",
        "line [Arial 10i s2 L] Dettagli",
        "line [Arial 9 s2 L] Testo",
        "line [Arial 11b s2 L]  ",
        "line [Arial 11b s2 L] Tipi",
        "skip 4",
        "rule 50,342 950,342",
        "skip 4",
        "table <90|>90| [Arial 9 s1 L] Nome|Area",
        "table <90|>90| [Arial 7i s1 L] |mq",
        "skip 4",
        "rule 50,382 950,382",
        "skip 4",
        "table <90|>90| [Arial 9 s1 L] A|1.50",
        "table <90|>90| [Arial 9 s1 L] B|2.00",
        "page 2",
    };
    EXPECT_EQ(printer.log, expected);
    EXPECT_EQ(r.summaryTitles,
              (std::vector<std::string>{"Relazione", "Premessa", "Dettagli", "Tipi"}));
    EXPECT_EQ(r.summaryLevels, (std::vector<std::string>{"1", "2", "3", "2"}));
}

TEST_F(ReportWriter, PagePrinterMakesNoEmptyPages) {
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    // At the top of the first page neither a heading 1 nor a page break starts a page.
    r.PageBreak();
    r.WriteHeading1("Capitolo");
    r.PageBreak();
    r.WriteHeading1("Secondo");
    EXPECT_EQ(printer.pages, 2);
    EXPECT_EQ(r.summaryPages, (std::vector<std::string>{"1", "2"}));

    // A heading 2 that leaves no room for 4 lines of the font in use goes to the next page.
    r.SetParagraphStyle(raLeft, rsSingle, 9, false, false);
    printer.y = RecordingPrinter::kBottom - 4 * 18 + 1;
    r.WriteHeading2("Dati");
    EXPECT_EQ(printer.pages, 3);
    EXPECT_EQ(r.summaryPages.back(), "3");

    // An empty heading prints nothing but is listed for the summary.
    size_t lines = printer.log.size();
    r.WriteHeading3("");
    EXPECT_EQ(printer.log.size(), lines);
    EXPECT_EQ(r.summaryLevels.back(), "3");
}

TEST_F(ReportWriter, PagePrinterTableStartsOnANewPageWhenItsHeadFails) {
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    r.headerLines = {"a|b", "m|m"};
    // Two header lines and four rows need (2 * 1.5 + 4) * 18 = 126 pixels.
    printer.y = RecordingPrinter::kBottom - 126;
    EXPECT_FALSE(r.NeedPageBreak(4));
    printer.y += 1;
    EXPECT_TRUE(r.NeedPageBreak(4));
    EXPECT_EQ(printer.pages, 2);
    // On an empty page nothing better can be done.
    EXPECT_EQ(printer.y, RecordingPrinter::kTop);
    r.lineHeight = 1000;
    EXPECT_FALSE(r.NeedPageBreak(4));
    EXPECT_EQ(printer.pages, 2);

    // RTF leaves page breaking to the word processor.
    r.outputMode = RtfFileOutput;
    printer.y = RecordingPrinter::kBottom;
    EXPECT_FALSE(r.NeedPageBreak(4));
}

TEST_F(ReportWriter, MeasureLineHeightFindsTheLastLineOfAPage) {
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    r.pageBottom = 5000;
    r.MeasureLineHeight();
    // Base 9 points, 18 px single lines: 55 lines fit between 100 and 1100, the last ends at
    // 100 + 55 * 18 = 1090.
    EXPECT_EQ(r.lineHeight, 18);
    EXPECT_EQ(r.pageBottom, 1090);
    EXPECT_EQ(printer.log.size(), 57u); // 56 lines and the page the last one went to
    EXPECT_EQ(printer.log.front(), "line [Arial 9 s1 L] |");
}

TEST_F(ReportWriter, PagePrinterSummaryListsTheHeadingsWithTheirPages) {
    RecordingPrinter printer;
    cRelazione r;
    PagePrinterReport(r, printer);
    r.WriteHeading1("Relazione");
    r.WriteHeading2("Premessa");
    r.WriteHeading1("Dati");
    r.WriteHeading3("Murature");
    printer.log.clear();
    r.WriteSummary();
    const std::vector<std::string> expected = {
        "page 3",
        "line [Arial 13bi s3 L] Sommario",
        "table <162|<18| [Arial 11b s1 L] Relazione|1",
        "table <162|<18| [Arial 10 s1 L] Premessa|1",
        "table <162|<18| [Arial 11b s1 L] Dati|2",
        "table <162|<18| [Arial 9 s1 L] Murature|2",
    };
    EXPECT_EQ(printer.log, expected);
}

} // namespace

namespace {

TEST(ReportColumnFit, TextWidthsFollowTheStandardMetrics) {
    const ReportPageSetup saved = reportPageSetup;
    reportPageSetup = reportPageSetupDefaults; // Arial
    // Helvetica's widths in thousandths of the em: V 667, a 556, k 500, blank 278, digits 556;
    // 4225 thousandths at 10 points of 20 twips are 845 twips.
    EXPECT_EQ(ReportTextTwips("Vak 2000", 10), 845);
    // The accented letters of code page 1252 as wide as their plain ones, the degree 400.
    EXPECT_EQ(ReportTextTwips("citt\xE0", 9), ReportTextTwips("citta", 9));
    EXPECT_EQ(ReportTextTwips("\xB0", 10), 80);
    reportPageSetup = saved;
}

TEST(ReportColumnFit, ColumnsGetTheRoomTheirTextsNeed) {
    struct Case {
        const char* name;
        std::vector<int32_t> share, whole, least, widths;
    };
    const Case cases[] = {
        // Every text fits: the table's own widths.
        {"fits", {500, 250, 250}, {100, 200, 250}, {100, 200, 250}, {500, 250, 250}},
        // A number too wide for its column takes the room the others spare, in proportion to
        // what they spare: 150 from 400 + 150 spare, ceil(400 * 150 / 550) = 110 and
        // ceil(150 * 150 / 550) = 41.
        {"widened", {500, 250, 250}, {100, 400, 100}, {100, 400, 100}, {390, 400, 209}},
        // A name cannot have its whole width; it wraps with as much of it as the number beside
        // it leaves: 1000 - 400.
        {"wraps", {500, 500}, {900, 400}, {300, 400}, {600, 400}},
        // Not even the least fits: in proportion to the least, 800 : 400.
        {"squeezed", {500, 500}, {800, 400}, {800, 400}, {666, 333}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::vector<int32_t> widths = FitColumnWidths(c.share, c.whole, c.least);
        ASSERT_EQ(widths.size(), c.widths.size());
        int64_t sum = 0;
        for (size_t i = 0; i < widths.size(); ++i) {
            EXPECT_NEAR(widths[i], c.widths[i], 1) << i;
            sum += widths[i];
        }
        EXPECT_LE(sum, 1000);
    }
}

} // namespace
