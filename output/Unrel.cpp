#include "output/Unrel.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cmath>
#include <limits>
#include <utility>

#include "drawings/Udrawings.h"
#include "grids/Undatatab.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "model/Usafefile.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"

std::array<uint8_t, 12> reportLevels{};
cRelazione* calcReport = nullptr;

void UnrelStaticInit() {
    if (!calcReport) calcReport = new cRelazione;
}

void UnrelStaticFinal() {
    delete calcReport;
    calcReport = nullptr;
}

namespace {

// The report lives from start-up to shutdown, as the unit's own initialiser and finaliser.
struct UnrelUnit {
    UnrelUnit() { UnrelStaticInit(); }
    ~UnrelUnit() { UnrelStaticFinal(); }
} unrelUnit;

constexpr double kTwipsPerMm = 56.6929;
constexpr double kInchesPerMm = 0.03937007874015748;
constexpr const char* kCrLf = "\r\n";

// A right tab stop stands this much before its column's end, so that the left stop of the
// next column, at that end, is still a stop of its own.
constexpr int kRightStopInset = 10;
// The narrowest cell a row definition gives a cell past its column format.
constexpr int kMinCellTwips = 200;

// Truncation toward zero that saturates instead of overflowing on absurd page data.
int32_t Trunc(double v) {
    if (!std::isfinite(v)) return 0;
    v = std::clamp(v, double(std::numeric_limits<int32_t>::min()),
                   double(std::numeric_limits<int32_t>::max()));
    return static_cast<int32_t>(v);
}

std::string Num(long long v) {
    return std::to_string(v);
}

std::string Join(const std::vector<std::string>& cells, const std::string& separator) {
    std::string text;
    for (size_t i = 0; i < cells.size(); ++i) {
        if (i) text += separator;
        text += cells[i];
    }
    return text;
}

// Cells of a header line; a trailing "|" closes the last cell and opens none.
std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    size_t start = 0;
    while (start < line.size()) {
        size_t bar = line.find('|', start);
        if (bar == std::string::npos) bar = line.size();
        cells.push_back(line.substr(start, bar - start));
        start = bar + 1;
    }
    return cells;
}

// The width of a column format field: blanks, then a whole number; anything else reads 0.
int32_t FieldWidth(const std::string& field) {
    size_t p = field.find_first_not_of(" \t");
    if (p == std::string::npos) return 0;
    if (field[p] == '+') ++p;
    int32_t value = 0;
    auto r = std::from_chars(field.data() + p, field.data() + field.size(), value);
    if (r.ec != std::errc()) return 0;
    return std::max(value, 0);
}

bool IsAlignChar(char c) {
    return c == '<' || c == '>' || c == '^';
}

const char* AlignWord(char c) {
    if (c == '<') return "ql";
    if (c == '>') return "qr";
    return "qc";
}

std::string SpacingText(int spacing, int size) {
    int l = 20 * size + 40;
    switch (spacing) {
    case rsHalf:
        return "\\sl" + Num(l / 2);
    case rsOneAndHalf:
        return "\\sl" + Num(3 * l / 2);
    case rsDouble:
        return "\\sl" + Num(2 * l);
    default:
        return "";
    }
}

const char* FaceName() {
    int i = std::clamp<int>(reportPageSetup.fontIndex, 0, int(std::size(fontFaceNames)) - 1);
    return fontFaceNames[size_t(i)];
}

int MmToTwips(int32_t mm) {
    return Trunc(mm * kTwipsPerMm + 1);
}

} // namespace

std::string RtfText(const std::string& text) {
    static constexpr char kHex[] = "0123456789abcdef";
    std::string out;
    out.reserve(text.size());
    for (char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        if (byte > 127) {
            // Readers that take the file as 7-bit text (unrtf, pandoc) lose raw code page bytes.
            out += "\\'";
            out += kHex[byte >> 4];
            out += kHex[byte & 15];
            continue;
        }
        if (c == '\\' || c == '{' || c == '}') out += '\\';
        out += c;
    }
    return out;
}

char ReportDecimalSeparator() {
    return host().DecimalSeparator();
}

std::string ReportNumber(double value, int decimals) {
    return LocaliseNumbers(FormatFixed(value, decimals), ReportDecimalSeparator());
}

cRelazione::cRelazione() = default;

int cRelazione::BaseSize() const {
    return reportPageSetup.fontSize;
}

void cRelazione::Put(const std::string& rtf) {
    if (rtfFile) std::fwrite(rtf.data(), 1, rtf.size(), rtfFile);
}

void cRelazione::PutLine(const std::string& rtf) {
    Put(rtf + kCrLf);
}

void cRelazione::MeasurePage(const PrinterMetrics& printer) {
    dpi = {printer.dpiX, printer.dpiY};
    pagePx = {printer.pageWidthPx, printer.pageHeightPx};
    // The page as it is printed: a custom paper may stand the other way round than the
    // orientation asked, and the lines must fit the width it has.
    for (int a = 0; a < 2; ++a)
        pageMm[a] = dpi[a] > 0 ? Trunc(pagePx[a] * 25.4 / dpi[a] + 1) : 0;

    marginMm[mLeft] = reportPageSetup.marginLeft;
    marginMm[mRight] = reportPageSetup.marginRight;
    marginMm[mTop] = reportPageSetup.marginTop;
    marginMm[mBottom] = reportPageSetup.marginBottom;
    for (int s : {mLeft, mRight})
        marginPx[s] = Trunc(marginMm[s] * dpi[0] * kInchesPerMm);
    for (int s : {mTop, mBottom})
        marginPx[s] = Trunc(marginMm[s] * dpi[1] * kInchesPerMm);

    printablePx = {pagePx[0] - marginPx[mLeft] - marginPx[mRight],
                   pagePx[1] - marginPx[mTop] - marginPx[mBottom]};
    printableMm = {pageMm[0] - marginMm[mLeft] - marginMm[mRight],
                   pageMm[1] - marginMm[mTop] - marginMm[mBottom]};
}

void cRelazione::MeasureLineHeight() {
    if (Rtf() || !pagePrinter) return;
    SetParagraphStyle(raLeft, rsSingle, BaseSize(), false, false);
    for (int i = 0; i < 1000; ++i) {
        int before = pagePrinter->CurrentY();
        pagePrinter->WriteLine("|");
        int after = pagePrinter->CurrentY();
        if (i == 0) lineHeight = after - before;
        if (after < before) {
            pageBottom = before;
            break;
        }
    }
}

bool cRelazione::WriteRtfFile(const std::string& fileName, const PrinterMetrics& printer,
                              const std::function<void()>& body, std::string* reason) {
    // Binary: the line ends are written as CR LF by the primitives themselves.
    cReplacingFile file;
    bool ok = file.Open(fileName);
    if (ok) {
        outputMode = RtfFileOutput;
        rtfFile = file.File();
        MeasurePage(printer);
        if (body) body();
        Put("}");
        rtfFile = nullptr;
        ok = file.Commit();
    }
    if (!ok && reason) *reason = file.Error();
    return ok;
}

void cRelazione::WriteRtfHeader() {
    if (!Rtf()) return;
    const int base2 = 2 * BaseSize();
    const std::string styleBody =
        "\\widctlpar\\aspalpha\\aspnum\\faauto\\adjustright\\rin0\\lin0\\itap0 ";
    const std::string lang = "\\lang1040\\langfe1040\\cgrid\\langnp1040\\langfenp1040 ";
    Put("{\\rtf1\\ansi \\deff5\\deflang1040");
    PutLine(std::string("{\\fonttbl{\\f5\\fswiss\\fcharset0\\fprq2 ") + FaceName() + ";}}");
    PutLine("{\\stylesheet");
    PutLine("{\\ql \\li0\\ri0" + styleBody + "\\fs24" + lang + "\\snext0 Normal;}");
    PutLine("{\\*\\cs10 \\additive Default Paragraph Font;}");
    PutLine("{\\s16\\ql \\li0\\ri0" + styleBody + "\\fs" + Num(base2) + lang +
            "\\sbasedon0 \\snext16 Normale;}");
    PutLine("{\\s17\\ql \\li0\\ri0\\sb120\\sa120" + styleBody + "\\b\\fs" + Num(base2 + 8) + lang +
            "\\sbasedon0 \\snext16 Titolo 1;}");
    PutLine("{\\s18\\ql \\li0\\ri0\\sb360\\sa60" + styleBody + "\\b\\fs" + Num(base2 + 4) + lang +
            "\\sbasedon0 \\snext16 Titolo 2;}");
    PutLine("{\\s19\\ql \\li0\\ri0\\sb180" + styleBody + "\\i\\b\\fs" + Num(base2 + 2) + lang +
            "\\sbasedon0 \\snext16 Titolo 3;}");
    PutLine("}");
    PutLine("{\\info{\\title " + RtfText(LoadStr(50000)) + "}}");
    PutLine("\\paperw" + Num(MmToTwips(pageMm[0])) + "\\paperh" + Num(MmToTwips(pageMm[1])) +
            "\\margl" + Num(MmToTwips(marginMm[mLeft])) + "\\margr" +
            Num(MmToTwips(marginMm[mRight])) + "\\margt" + Num(MmToTwips(marginMm[mTop])) +
            "\\margb" + Num(MmToTwips(marginMm[mBottom])));
    PutLine("\\widowctrl\\ftnbj\\aenddoc\\hyphhotz283\\hyphcaps0\\formshade \\fet0");
    PutLine("\\sectd \\psz9\\linex0\\headery709\\footery709\\colsx709\\endnhere");
    PutLine("\\pgnstarts" + Num(firstPage) + "\\pgnrestart\\pgnstarts" + Num(firstPage));
    PutLine("{\\header \\pard\\plain \\s5\\nowidctlpar\\brdrb\\brdrs\\brdrw45\\brsp20\\tqc\\tx4819"
            "\\tqr\\tx10348 \\f5\\fs20\\ ");
    PutLine("Vak 2000\t" + RtfText(LoadStr(50001)) +
            "\t{\\field{\\*\\fldinst{  PAGE }}{\\fldrslt {" + Num(firstPage) + "}}}\\par }");
}

void cRelazione::SetParagraphStyle(int alignment, int spacing, int size, bool bold, bool italic,
                                   bool keepWithNext) {
    if (Rtf()) {
        const char* word = alignment == raRight ? "qr" : alignment == raCentre ? "qc" : "ql";
        PutLine(std::string("\\pard\\plain\\s16\\sb0\\sa0 \\keep") +
                (keepWithNext ? "\\keepn" : "") + "\\widctlpar\\" + word +
                " \\f5\\fs" + Num(2 * size) + " " + SpacingText(spacing, size) +
                (bold ? "\\b" : "") + (italic ? "\\i" : ""));
        return;
    }
    if (!pagePrinter) return;
    pagePrinter->SetFontName(FaceName());
    pagePrinter->SetFontSize(size);
    pagePrinter->SetBold(bold);
    pagePrinter->SetItalic(italic);
    pagePrinter->SetLineSpacing(static_cast<PpLineSpacing>(std::clamp(spacing, 0, 3)));
    pagePrinter->SetAlignment(alignment == raRight    ? PpAlignment::Right
                              : alignment == raCentre ? PpAlignment::Centre
                                                      : PpAlignment::Left);
}

void cRelazione::NewPageUnlessAtTop() {
    if (pagePrinter && pagePrinter->CurrentY() > pagePrinter->TopMarginY()) pagePrinter->NewPage();
}

void cRelazione::RecordHeading(int level, const std::string& text) {
    if (m_continuing) return;
    summaryTitles.push_back(text);
    summaryPages.push_back(Num(pagePrinter->PageCount()));
    summaryLevels.push_back(Num(level));
}

void cRelazione::WriteHeading(int level, const std::string& rtfParagraph, const std::string& text) {
    if (Rtf()) {
        PutLine(rtfParagraph);
        if (!text.empty()) PutLine(RtfText(text) + " \\par");
        return;
    }
    if (!pagePrinter) return;
    const int base = BaseSize();
    if (level == 1) {
        NewPageUnlessAtTop();
        SetParagraphStyle(raLeft, rsOneAndHalf, base + 4, true, false);
    } else {
        // Room for the heading and a few lines under it, measured in the font still in use.
        int room = (level == 2 ? 4 : 3) * pagePrinter->FontHeight();
        if (pagePrinter->CurrentY() + room > pageBottom) NewPageUnlessAtTop();
        if (level == 2)
            SetParagraphStyle(raLeft, rsOneAndHalf, base + 2, true, false);
        else
            SetParagraphStyle(raLeft, rsHalf, base + 1, false, true);
    }
    RecordHeading(level, text);
    if (text.empty()) return;
    if (level > 1) pagePrinter->WriteLine(" ");
    if (level == 3) pagePrinter->SetLineSpacing(PpLineSpacing::OneAndHalf);
    pagePrinter->WriteLine(text);
}

void cRelazione::WriteHeading1(const std::string& text) {
    WriteHeading(1,
                 "\\pard\\plain \\s17\\sb120\\sa120\\keep\\keepn\\pagebb\\widctlpar "
                 "\\b\\f5\\kerning28\\fs" +
                     Num(2 * BaseSize() + 8),
                 text);
}

void cRelazione::WriteHeading2(const std::string& text) {
    WriteHeading(2,
                 "\\pard\\plain \\s18\\sb360\\sa60\\keep\\keepn\\widctlpar \\b\\f5\\fs" +
                     Num(2 * BaseSize() + 4),
                 text);
}

void cRelazione::WriteHeading3(const std::string& text) {
    WriteHeading(3,
                 "\\pard\\plain \\s19\\sb180\\keep\\keepn\\widctlpar \\i\\f5\\fs" +
                     Num(2 * BaseSize() + 2) + " ",
                 text);
}

void cRelazione::WriteLine(const std::string& text) {
    if (Rtf())
        PutLine(RtfText(text) + " \\par ");
    else if (pagePrinter)
        pagePrinter->WriteLine(text);
}

void cRelazione::WriteParagraph(int index) {
    if (index >= 0 && size_t(index) < cellBuffer.size()) WriteLine(cellBuffer[size_t(index)]);
}

void cRelazione::FlushParagraphs() {
    for (const std::string& paragraph : cellBuffer)
        WriteLine(paragraph);
    cellBuffer.clear();
}

void cRelazione::PageBreak() {
    if (Rtf())
        PutLine("\\pard\\plain \\pagebb");
    else
        NewPageUnlessAtTop();
}

void cRelazione::ParseColumnFormat(const std::string& format) {
    formatColumnCount = 0;
    size_t pos = 0;
    while (pos + 1 < format.size() && formatColumnCount < kMaxFormatColumns) {
        if (!IsAlignChar(format[pos])) {
            ++pos;
            continue;
        }
        size_t bar = format.find('|', pos);
        size_t end = bar == std::string::npos ? format.size() : bar;
        columnAlign[size_t(formatColumnCount)] = format[pos];
        columnWidth[size_t(formatColumnCount)] = FieldWidth(format.substr(pos + 1, end - pos - 1));
        ++formatColumnCount;
        if (bar == std::string::npos) break;
        pos = bar + 1;
    }
}

int cRelazione::ColumnTwips(int i) const {
    return Trunc(columnWidth[size_t(i)] * 0.001 * printableMm[0] * kTwipsPerMm);
}

std::string cRelazione::PrinterTableFormat() const {
    std::string format;
    int64_t sum = 0;
    int32_t previous = 0;
    for (int i = 0; i < formatColumnCount; ++i) {
        sum += columnWidth[size_t(i)];
        int32_t p = Trunc(double(sum) * 0.001 * printableMm[0]);
        format += columnAlign[size_t(i)] + Num(p - previous) + "|";
        previous = p;
    }
    return format;
}

void cRelazione::ApplyTabStops() {
    if (formatColumnCount == 0) return;
    if (!Rtf()) {
        if (pagePrinter) pagePrinter->SetTableFormat(PrinterTableFormat());
        return;
    }
    std::string stops;
    int s = 0;
    for (int i = 0; i < formatColumnCount; ++i) {
        int w = ColumnTwips(i);
        char a = columnAlign[size_t(i)];
        if (a == '<')
            stops += "\\tx" + Num(s) + " ";
        else if (a == '>')
            stops += "\\tqr\\tx" + Num(w + s - kRightStopInset) + " ";
        else
            stops += "\\tqc\\tx" + Num(w / 2 + s) + " ";
        s += w;
    }
    Put(stops);
}

void cRelazione::BeginTableRows() {
    if (formatColumnCount == 0) return;
    // In RTF every row carries its own definition (WriteCellRow): readers that build a table
    // from the definitions (pandoc) take rows without one for a single long row.
    if (!Rtf() && pagePrinter) pagePrinter->SetTableFormat(PrinterTableFormat());
}

std::string cRelazione::RowDefinition(size_t cells, TableRowRules rules) const {
    // Cells without padding: a value no wider than its column never wraps, and a header's
    // right tab stop is where its column's values end (LaidOutCells keeps texts apart).
    // A labels row is whole on a page and on the page of the row after it.
    std::string text = std::string("\\trowd") + (rules.header ? "\\trhdr\\trkeep\\trkeepfollow" : "") +
                       "\\trgaph0\\trleft0\\trftsWidth1\\trautofit1\\trpaddl0\\trpaddr0"
                       "\\trpaddfl3\\trpaddfr3\r\n";
    const char* top = rules.topRule ? "\\clbrdrt\\brdrs\\brdrw10 " : "\\clbrdrt\\brdrnone ";
    const char* bottom = rules.bottomRule ? "\\clbrdrb\\brdrs\\brdrw10 " : "\\clbrdrb\\brdrnone";
    const size_t formatted = std::min(cells, size_t(std::max(formatColumnCount, 0)));
    int s = 0;
    for (size_t i = 0; i < cells; ++i) {
        // Cells past the format share what the format leaves of the printable width.
        const int rest = Trunc(printableMm[0] * kTwipsPerMm) - s;
        const int w = i < formatted ? ColumnTwips(int(i))
                                    : std::max(rest / int(cells - i), kMinCellTwips);
        s += w;
        text += std::string("\\clvertalt") + top + "\\clbrdrl\\brdrnone " + bottom +
                "\\clbrdrr\\brdrnone \\cltxlrtb\\clftsWidth3\\clwWidth" + Num(w) + "\\cellx" + Num(s) +
                "\r\n";
    }
    return text;
}

void cRelazione::SetColumnFormat(const std::string& format) {
    ParseColumnFormat(format);
    BeginTableRows();
}

void cRelazione::WriteCellRow(int size, bool bold, bool italic, TableRowRules rules) {
    if (cellBuffer.empty()) return;
    if (Rtf()) {
        const std::vector<std::string> cells = LaidOutCells();
        // The paragraphs of a labels row keep with the next, as word processors that keep a
        // row with the next by its paragraphs read it.
        std::string row = RowDefinition(cells.size(), rules) +
                          "\\pard\\plain\\intbl\\s16\\sb0\\sa0" + (rules.header ? "\\keepn" : "") +
                          "\\fs" + Num(2 * size) + (bold ? "\\b" : "\\b0") + (italic ? "\\i" : "\\i0");
        // Each cell's alignment before its text: a word processor aligns a paragraph by the
        // word in force when its text begins (Writer would right-align a left cell after a
        // right one).
        for (size_t i = 0; i < cells.size(); ++i) {
            char a = int(i) < formatColumnCount ? columnAlign[i] : '<';
            row += std::string(" \\") + AlignWord(a) + " " + RtfText(cells[i]) + "\\cell";
        }
        PutLine(row + "\\row");
    } else if (pagePrinter) {
        SetParagraphStyle(raLeft, rsSingle, size, bold, italic);
        pagePrinter->WriteTableLine(Join(LaidOutCells(), cellSeparator));
    }
    cellBuffer.clear();
}

std::vector<std::string> cRelazione::LaidOut(std::vector<std::string> cells) const {
    for (size_t i = 1; i < cells.size() && int(i) < formatColumnCount; ++i)
        if (columnAlign[i] == '<') cells[i].insert(0, " ");
    return cells;
}

void cRelazione::WritePlainCellRow() {
    WriteCellRow(BaseSize(), false, false);
}

void cRelazione::WriteTabbedRow(bool topRule, bool bottomRule) {
    if (cellBuffer.empty()) return;
    std::string text = Join(LaidOutCells(), cellSeparator);
    // Left text starts at the margin; a first column aligned to a tab stop needs a tab to
    // reach it, or every cell would stand one column to the left.
    if (Rtf() && formatColumnCount > 0 && columnAlign[0] != '<') text.insert(0, "\t");
    if (Rtf())
        PutLine(" " + RtfText(text) + (topRule ? "\\brdrt\\brdrs\\brdrw10\\brsp20 " : "") +
                (bottomRule ? "\\brdrb\\brdrs\\brdrw10\\brsp20 " : "") + "\\par");
    else if (pagePrinter)
        pagePrinter->WriteTableLine(text);
}

void cRelazione::WriteTableRow() {
    if (reportPageSetup.rtfTables)
        WritePlainCellRow();
    else
        WriteTabbedRow(false, false);
    cellBuffer.clear();
}

void cRelazione::BeginTable(const std::string& title) {
    tableTitle = title;
    WriteTableHeader();
}

void cRelazione::ContinueTable() {
    // The contents lists a table once, at the page where it starts.
    m_continuing = true;
    BeginTable(LoadStr(50310));
    m_continuing = false;
}

void cRelazione::WriteTableHeader() {
    if (!tableTitle.empty()) WriteHeading2(tableTitle);
    const int base = BaseSize();
    if (!headerLines.empty() && (Rtf() || pagePrinter)) {
        const size_t last = headerLines.size() - 1;
        const int left = marginPx[mLeft], right = marginPx[mLeft] + printablePx[0];
        // The rules over and under the labels stand in gaps of their own, clear of the title's
        // descenders and of the first row's capitals at any zoom of the preview.
        const int gap = std::max(3, lineHeight / 4);
        auto rule = [&] {
            pagePrinter->Skip(gap);
            const int y = pagePrinter->CurrentY();
            pagePrinter->DrawLine(left, y, right, y);
            pagePrinter->Skip(gap);
        };
        if (!Rtf()) rule();
        for (size_t i = 0; i <= last; ++i) {
            // A header line without its own format keeps the one parsed before.
            if (i < columnFormats.size()) ParseColumnFormat(columnFormats[i]);
            if (Rtf() && reportPageSetup.rtfTables) {
                // In a table the labels are its header rows, which word processors repeat on
                // every page the table runs onto.
                cellBuffer = SplitCells(headerLines[i]);
                WriteCellRow(i == 0 ? base : base - 2, false, i != 0, {true, i == 0, i == last});
                cellBuffer.clear();
                continue;
            }
            SetParagraphStyle(raLeft, rsSingle, i == 0 ? base : base - 2, false, i != 0, true);
            ApplyTabStops();
            if (Rtf()) {
                cellBuffer = SplitCells(headerLines[i]);
                WriteTabbedRow(i == 0, i == last);
                cellBuffer.clear();
            } else if (!headerLines[i].empty()) {
                // Laid out as the rows below, so that a label keeps off the one before it.
                pagePrinter->WriteTableLine(Join(LaidOut(SplitCells(headerLines[i])), "|"));
            }
        }
        if (!Rtf()) rule();
    }
    SetParagraphStyle(raLeft, rsSingle, base, false, false);
    if (columnFormats.empty()) return;
    if (reportPageSetup.rtfTables) {
        SetColumnFormat(columnFormats.back());
    } else {
        ParseColumnFormat(columnFormats.back());
        ApplyTabStops();
    }
}

bool cRelazione::NeedPageBreak(int lines) {
    if (Rtf() || !pagePrinter) return false;
    double needed = (double(headerLines.size()) * 1.5 + lines) * lineHeight;
    if (pageBottom >= needed + pagePrinter->CurrentY()) return false;
    // On a page still empty a new one would only add a blank page.
    if (pagePrinter->CurrentY() <= pagePrinter->TopMarginY()) return false;
    pagePrinter->NewPage();
    return true;
}

void cRelazione::KeepWithFirstRow() {
    if (Rtf() || !pagePrinter) return;
    pagePrinter->BeginKeep();
    m_keeping = true;
    m_keptHeadings = summaryTitles.size();
}

void cRelazione::EndKeep() {
    if (!m_keeping) return;
    m_keeping = false;
    pagePrinter->EndKeep();
    for (size_t k = m_keptHeadings; k < summaryPages.size(); ++k)
        summaryPages[k] = Num(pagePrinter->PageCount());
}

void cRelazione::WriteTableRows(std::vector<std::vector<std::string>> rows) {
    for (size_t k = 0; k < rows.size(); ++k) {
        if (k > 0 && !Rtf() && pagePrinter &&
            NeedPageBreak(pagePrinter->TableLineCount(Join(LaidOut(rows[k]), cellSeparator))))
            ContinueTable();
        cellBuffer = std::move(rows[k]);
        WriteTableRow();
        if (k == 0) EndKeep();
    }
    EndKeep();
}

void cRelazione::WriteCellGrid() {
    std::vector<std::string> cells = std::move(cellBuffer);
    cellBuffer.clear();
    SetParagraphStyle(raLeft, rsSingle, BaseSize(), false, false);
    if (!columnFormats.empty()) {
        ParseColumnFormat(columnFormats.front());
        ApplyTabStops();
    }
    const size_t group = formatColumnCount > 0 ? size_t(formatColumnCount) : cells.size();
    std::vector<std::vector<std::string>> rows;
    for (size_t start = 0; start < cells.size(); start += group) {
        size_t end = std::min(cells.size(), start + group);
        rows.emplace_back(cells.begin() + long(start), cells.begin() + long(end));
    }
    WriteTableRows(std::move(rows));
}

void cRelazione::WriteSummary() {
    const int base = BaseSize();
    SetParagraphStyle(raLeft, rsDouble, base + 4, true, true);
    if (Rtf()) {
        PutLine("\\pagebb " + RtfText(LoadStr(50002)) + " \\par");
        SetParagraphStyle(raLeft, rsSingle, base, false, true);
        PutLine("(" + RtfText(LoadStr(50004)) + ") \\par");
        PutLine("\\par");
        return;
    }
    if (!pagePrinter) return;
    NewPageUnlessAtTop();
    pagePrinter->WriteLine(LoadStr(50002));
    headerLines = {"    |    "};
    columnFormats = {"<900|<100"};
    SetColumnFormat("<900|<100");
    for (size_t k = 0; k < summaryTitles.size(); ++k) {
        const std::string level = k < summaryLevels.size() ? summaryLevels[k] : "3";
        if (level == "1")
            SetParagraphStyle(raLeft, rsSingle, base + 2, true, false);
        else if (level == "2")
            SetParagraphStyle(raLeft, rsSingle, base + 1, false, false);
        else
            SetParagraphStyle(raLeft, rsSingle, base, false, false);
        const std::string page = k < summaryPages.size() ? summaryPages[k] : "";
        pagePrinter->WriteTableLine(summaryTitles[k] + cellSeparator + page);
    }
}

std::string ReportUnitLabel(int unit) {
    constexpr int kPercent = 22, kKilogram = 24, kKilogramLabel = 9412;
    if (unit == kPercent) return "%";
    if (unit == ucGravity) return "g";
    if (unit == kKilogram) return LoadStr(kKilogramLabel);
    const std::string& label = UnitLabel(unit);
    return label.empty() ? " " : label;
}

void cRelazione::WriteDataTable(std::unique_ptr<zkData> table) {
    if (!table) return;
    table->PrepareColumns();
    headerLines.clear();
    columnFormats.clear();
    const int count = std::min<int>(table->columnCount, int(table->columns.size()));
    int64_t total = 0;
    for (int c = 0; c < count; ++c)
        total += std::max(table->columns[size_t(c)].width, 0);
    std::string format, header, units;
    for (int c = 0; c < count; ++c) {
        const ColumnDesc& column = table->columns[size_t(c)];
        if (c) {
            format += "|";
            header += "|";
            units += "|";
        }
        // Right and centred columns both print right-aligned.
        format += column.alignment == 0 ? "<" : ">";
        format += Num(total > 0 ? int64_t(std::max(column.width, 0)) * 1000 / total : 0);
        header += LoadStr(table->headerBase + c);
        units += ReportUnitLabel(column.unit);
    }
    // The cells first: the columns are fitted to them before the table is written.
    std::vector<std::vector<std::string>> rows;
    const char separator = ReportDecimalSeparator();
    for (int r = 0; r < table->rowCount; ++r) {
        if (table->SkipRow(r)) continue;
        std::vector<std::string>& cells = rows.emplace_back();
        for (int c = 0; c < count; ++c) {
            bool alert = false;
            CellValue value;
            table->GetCell(c, r, alert, value);
            const ColumnDesc& column = table->columns[size_t(c)];
            cells.push_back(ShownCellText(column, ReportCellText(column, value), separator));
        }
    }
    const std::vector<std::string> headerCells = SplitCells(header), unitCells = SplitCells(units);
    std::vector<FitLine> lines = {{&headerCells, BaseSize(), false},
                                  {&unitCells, BaseSize() - 2, false}};
    for (const std::vector<std::string>& cells : rows) lines.push_back({&cells, BaseSize(), true});
    format = FittedFormat(format, lines);
    columnFormats = {format, format};
    headerLines = {header, units};

    NeedPageBreak(4);
    KeepWithFirstRow();
    BeginTable(table->title);
    // A page turned before a row, never after the last: a continuation has a row under it.
    WriteTableRows(std::move(rows));
    StepMeter(1);
    headerLines.clear();
    columnFormats.clear();
    table.reset();
    StepMeter(1);
}

void cRelazione::WriteLegendTable(std::unique_ptr<zkData> table) {
    if (!table) return;
    table->PrepareColumns();
    cellBuffer.clear();
    const int count = std::min<int>(table->columnCount, int(table->columns.size()));
    std::vector<std::vector<std::string>> rows;
    for (int c = 0; c < count; ++c) {
        // A description may hold bounds, "[0.0 ... 1.0]": numbers with the report's separator.
        const std::string description =
            LocaliseNumbers(LoadStr(table->hintBase + c), ReportDecimalSeparator(), true);
        rows.push_back({LoadStr(table->headerBase + c), description,
                        ReportUnitLabel(table->columns[size_t(c)].unit)});
    }
    // The chapter's one format, fitted to this legend's symbols, descriptions and units.
    const std::vector<std::string> chapterFormats = columnFormats;
    if (!columnFormats.empty()) {
        std::vector<std::vector<std::string>> header;
        for (const std::string& line : headerLines) header.push_back(SplitCells(line));
        std::vector<FitLine> lines;
        for (const std::vector<std::string>& cells : header) lines.push_back({&cells, BaseSize(), false});
        for (const std::vector<std::string>& cells : rows) lines.push_back({&cells, BaseSize(), true});
        const std::string fitted = FittedFormat(columnFormats.front(), lines);
        for (std::string& format : columnFormats) format = fitted;
    }
    // As a data table: on a new page unless its head and a few rows fit, its title and labels
    // never alone at the foot of a page.
    NeedPageBreak(4);
    KeepWithFirstRow();
    BeginTable(LoadStr(50255) + table->title);
    for (std::vector<std::string>& cells : rows)
        cellBuffer.insert(cellBuffer.end(), cells.begin(), cells.end());
    WriteCellGrid();
    columnFormats = chapterFormats;
}
