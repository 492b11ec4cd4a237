/*
 * Lays report text out on pages of stored drawing steps, then paints those pages on a preview or a
 * printer. WriteLine, WriteTableLine and DrawLine go through TakeLine, which may start a page or
 * move the steps kept since BeginKeep. AddText and AddStep then append to one block store shared
 * by all pages; each PageRec holds a run of step indices and one QString of its texts. Painting
 * expands stored steps back into Step values, with fonts from the font table, and adds the header
 * and footer of the page. SetMargins only stores millimetres, so RefreshProperties or SetPage must
 * follow before the pixel margins change.
 */
#include "platform/Ppageprinter.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPagedPaintDevice>
#include <QPainter>
#include <QPrinter>
#include <QStringList>
#include <algorithm>
#include <cmath>

#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"

namespace {

constexpr int kLandscape = 51111, kPortrait = 51112;

} // namespace

// Uses the printer's single resolution for both axes.
PrinterMetrics ReadPrinterMetrics(const QPrinter& printer) {
    return SheetMetrics(printer.pageLayout(), printer.resolution());
}

// The full rectangle includes the margins, so the metrics cover the whole sheet.
PrinterMetrics SheetMetrics(const QPageLayout& layout, int dpi) {
    const QRect page = layout.fullRectPixels(dpi);
    return {dpi, dpi, page.width(), page.height()};
}

// A millimetre is more than a pixel of 96 dpi and less than any two paper sizes differ by.
bool SameSheet(const PrinterMetrics& a, const PrinterMetrics& b) {
    // The max guards a zero resolution. Example: 4961 px at 600 dpi is 210.0 mm and 794 px at 96
    // dpi is 210.06 mm, so both count as the same width.
    const auto mm = [](int px, int dpi) { return px * 25.4 / std::max(dpi, 1); };
    return std::abs(mm(a.pageWidthPx, a.dpiX) - mm(b.pageWidthPx, b.dpiX)) < 1.0 &&
           std::abs(mm(a.pageHeightPx, a.dpiY) - mm(b.pageHeightPx, b.dpiY)) < 1.0;
}

// Reads the program printer's metrics at each call, so a sheet changed since layout is seen.
bool PrinterHasSheet(const PrinterMetrics& laidOut) {
    return SameSheet(laidOut, ReadPrinterMetrics(ProgramPrinter()));
}

std::string PrinterSheetWords() {
    const QPageLayout layout = ProgramPrinter().pageLayout();
    // The orientation word is a string resource loaded by LoadStr.
    return ToCp1252(layout.pageSize().name()) + ", " +
           LoadStr(layout.orientation() == QPageLayout::Landscape ? kLandscape : kPortrait);
}

// SetPage runs RefreshProperties, which turns the 10 mm margins into int(10*600/25.4) = 236 px and
// sizes the font for 600 dpi.
PPagePrinter::PPagePrinter() : m_font("Arial") {
    // The font's own widths at every resolution: hinted to the pixels of a 96 dpi printer, a
    // 9 point digit is a third wider, and the columns laid out for the text would not hold it.
    m_font.setHintingPreference(QFont::PreferNoHinting);
    // At 600 dpi, 210 by 297 mm round to 4961 by 7016 px.
    SetPage({600, 600, 4961, 7016});
    SetFontSize(m_points);
}

void PPagePrinter::SetPage(const PrinterMetrics& page) {
    m_page = page;
    // A printer that reports no resolution is laid out as a 600 dpi one.
    if (m_page.dpiX <= 0) m_page.dpiX = 600;
    if (m_page.dpiY <= 0) m_page.dpiY = 600;
    // Margins in pixels and the font's pixel size both depend on the resolution, so both are
    // recomputed here.
    RefreshProperties();
}

void PPagePrinter::SetMargins(int left, int right, int top, int bottom) {
    m_marginMm = {left, right, top, bottom};
}

void PPagePrinter::RefreshProperties() {
    // Left and right use the horizontal resolution, top and bottom the vertical one; the pixels
    // are truncated.
    for (int i = 0; i < 4; ++i) {
        const int dpi = i < 2 ? m_page.dpiX : m_page.dpiY;
        m_marginPx[size_t(i)] = int(m_marginMm[size_t(i)] * dpi / 25.4);
    }
    SetFontSize(m_points);
    // During a print the write position stays where it is; otherwise it goes back to the top
    // margin.
    if (!m_printing) m_y = TopMarginY();
}

double PPagePrinter::PrintableWidthMm() const {
    return PrintableWidthPx() * 25.4 / m_page.dpiX;
}

double PPagePrinter::PrintableHeightMm() const {
    return (PageBottomY() - TopMarginY()) * 25.4 / m_page.dpiY;
}

void PPagePrinter::BeginDoc() {
    // A page is started at once, so a document with no output still has one page.
    m_printing = true;
    StartPage();
    m_y = TopMarginY();
}

void PPagePrinter::EndDoc() {
    m_printing = false;
}

void PPagePrinter::NewPage() {
    StartPage();
    m_y = TopMarginY();
    // What is kept begins again on the new page.
    if (m_keep.active) m_keep = {true, m_stepCount, m_y};
}

void PPagePrinter::StartPage() {
    // The pages of a report are much alike: the texts of the new one start with the room the
    // last one's took.
    const qsizetype texts = m_pages.empty() ? 0 : m_pages.back().texts.size();
    PageRec& page = m_pages.emplace_back();
    // The new page's steps begin at the next index of the store; its count grows in AddStep.
    page.first = m_stepCount;
    page.texts.reserve(texts);
}

void PPagePrinter::AddStep(const StoredStep& step) {
    // The store is full at multiples of 4096 steps, so step 4096 opens a second block at its index
    // 0. Blocks are never reallocated.
    if (m_stepCount == m_stepBlocks.size() * kBlockSteps)
        m_stepBlocks.push_back(std::make_unique<StoredStep[]>(kBlockSteps));
    m_stepBlocks.back()[m_stepCount % kBlockSteps] = step;
    ++m_stepCount;
    // A page must already exist; TakeLine, BeginKeep and DrawLine start one when there is none.
    ++m_pages.back().count;
}

void PPagePrinter::ClearPages() {
    m_pages.clear();
    m_stepBlocks.clear();
    m_stepCount = 0;
    m_fonts.clear();
    // The font table is emptied, so the current font must be looked up again.
    m_fontIndex = -1;
    m_y = TopMarginY();
    m_keep = {};
}

void PPagePrinter::SetFontName(const std::string& face) {
    m_font.setFamily(FromCp1252(face));
    // The next text looks the changed font up in the table, or adds it.
    m_fontIndex = -1;
}

void PPagePrinter::SetFontSize(int points) {
    m_fontIndex = -1;
    // Pixel sizes keep the layout the same on the preview and on any printer.
    m_points = std::max(points, 1);
    // Example: 10 points at 600 dpi is lround(83.33) = 83 px.
    m_font.setPixelSize(std::max(1, int(std::lround(m_points * m_page.dpiY / 72.0))));
}

int PPagePrinter::FontHeight() const {
    return QFontMetrics(m_font).height();
}

int PPagePrinter::TakeLine(int lines) {
    // The spacing's position in this table gives the line height in half font heights: an entry of
    // 2 with a 96 px font gives 96 px.
    static const int kHalfLines[] = {1, 2, 3, 4};
    const int height = std::max(1, FontHeight() * kHalfLines[int(m_spacing)] / 2);
    if (m_pages.empty()) StartPage();
    // No break happens at the top of a page, so lines taller than a page do not start page after
    // page. A movable kept block takes the break instead of a new empty page.
    if (m_y + lines * height > PageBottomY() && m_y > TopMarginY() &&
        !MoveKeptSteps(lines * height))
        NewPage();
    return height;
}

void PPagePrinter::BeginKeep() {
    if (m_pages.empty()) StartPage();
    // Remembers the first step and the position of the block to keep together.
    m_keep = {true, m_stepCount, m_y};
}

bool PPagePrinter::MoveKeptSteps(int linesHeight) {
    // Only a block that began below the top of the current page can move.
    if (!m_keep.active || m_keep.y <= TopMarginY() || m_keep.first < m_pages.back().first)
        return false;
    // Negative: a block kept from y 6000 with a 236 px top margin moves up by 5764.
    const int shift = TopMarginY() - m_keep.y;
    // Taller than a page: it breaks where it must.
    if (m_y + shift + linesHeight > PageBottomY()) return false;
    const size_t from = m_pages.size() - 1;
    const size_t moved = m_stepCount - m_keep.first;
    // The page's texts are stored in the order of its steps: the moved ones are its last.
    qsizetype cut = m_pages[from].texts.size();
    for (size_t k = m_keep.first; k < m_stepCount; ++k)
        if (!StepAt(k).isLine) {
            cut = qsizetype(StepAt(k).textStart);
            break;
        }
    PageRec& page = m_pages.emplace_back();
    // Taken after emplace_back, which may reallocate m_pages and leave an earlier reference
    // dangling.
    PageRec& before = m_pages[from];
    page.first = m_keep.first;
    page.count = moved;
    page.texts = before.texts.mid(cut);
    before.texts.truncate(cut);
    before.count -= moved;
    for (size_t k = m_keep.first; k < m_stepCount; ++k) {
        StoredStep& step = StepAt(k);
        step.at[1] += shift;
        if (step.isLine)
            step.at[3] += shift;
        else
            step.textStart -= uint32_t(cut);
    }
    m_y += shift;
    // The keep stays active but now starts at the top, so it cannot move a second time.
    m_keep.y = TopMarginY();
    return true;
}

uint16_t PPagePrinter::FontIndex() {
    if (m_fontIndex < 0) {
        // A font set again as it was before is the same entry: every property and which of
        // them are set, so that a painter resolves it the same way.
        const auto same = [this](const QFont& f) {
            // Equal properties with a different resolve mask stay separate entries.
            return f == m_font && f.resolveMask() == m_font.resolveMask();
        };
        const auto it = std::find_if(m_fonts.begin(), m_fonts.end(), same);
        // When no entry matches, the index is the table's size, which is the entry pushed next.
        m_fontIndex = int(it - m_fonts.begin());
        if (it == m_fonts.end()) m_fonts.push_back(m_font);
    }
    return uint16_t(m_fontIndex);
}

void PPagePrinter::AddText(int x, int y, int width, int height, const QString& text,
                           int flags) {
    PageRec& page = m_pages.back();
    StoredStep step;
    step.at = {x, y, width, height};
    // Each text is stored as an offset and length into the page's text store.
    step.textStart = uint32_t(page.texts.size());
    step.textLength = uint32_t(text.size());
    step.flags = uint16_t(flags);
    step.font = FontIndex();
    page.texts += text;
    AddStep(step);
}

PPagePrinter::Step PPagePrinter::Expand(const PageRec& page, const StoredStep& stored) const {
    Step step;
    step.isLine = stored.isLine;
    const auto& a = stored.at;
    if (stored.isLine) {
        step.line = QLineF(a[0], a[1], a[2], a[3]);
        return step;
    }
    step.box = QRectF(a[0], a[1], a[2], a[3]);
    step.text = page.texts.mid(qsizetype(stored.textStart), qsizetype(stored.textLength));
    // Stored steps have no colour, so expanded ones keep Step's default black.
    step.font = m_fonts[stored.font];
    step.flags = stored.flags;
    return step;
}

std::vector<PPagePrinter::Step> PPagePrinter::PageSteps(int index) const {
    std::vector<Step> steps;
    // An index out of range gives no steps.
    if (index < 0 || index >= PageCount()) return steps;
    const PageRec& page = m_pages[size_t(index)];
    steps.reserve(page.count);
    for (size_t k = page.first; k < page.first + page.count; ++k)
        steps.push_back(Expand(page, StepAt(k)));
    return steps;
}

namespace {

int AlignFlags(char align) {
    if (align == '>') return Qt::AlignRight;
    if (align == '^') return Qt::AlignHCenter;
    // Any other character aligns left.
    return Qt::AlignLeft;
}

} // namespace

QStringList PPagePrinter::WrapWords(const QString& text, double width) const {
    // Broken between words; a single word wider than the room keeps a line of its own.
    if (!text.contains(' ')) return {text};
    const QFontMetricsF metrics(m_font);
    // A text that fits whole is one line: each word added makes a line longer, never shorter,
    // so the lines below would be the same, measured once instead of once a word.
    if (metrics.horizontalAdvance(text) <= width) return {text};
    const QStringList words = text.split(' ');
    QStringList lines;
    QString line = words.front();
    for (qsizetype i = 1; i < words.size(); ++i) {
        const QString longer = line + ' ' + words[i];
        // A line made only of spaces, from doubled spaces, is not closed; the next word joins it
        // instead of starting an empty line.
        if (metrics.horizontalAdvance(longer) > width && !line.trimmed().isEmpty()) {
            lines << line;
            line = words[i];
        } else {
            line = longer;
        }
    }
    lines << line;
    return lines;
}

void PPagePrinter::WriteLine(const std::string& text) {
    const char align = m_alignment == PpAlignment::Right    ? '>'
                       : m_alignment == PpAlignment::Centre ? '^'
                                                            : '<';
    // A paragraph wider than the page goes on over as many lines as it needs.
    const double width = PrintableWidthPx();
    // TakeLine runs for each wrapped part, so a paragraph may break between pages.
    for (const QString& part : WrapWords(FromCp1252(text), width)) {
        const int height = TakeLine();
        AddText(LeftX(), m_y, PrintableWidthPx(), height, part,
                AlignFlags(align) | Qt::AlignBottom | Qt::TextSingleLine);
        m_y += height;
    }
}

void PPagePrinter::SetTableFormat(const std::string& format) {
    m_columns.clear();
    size_t pos = 0;
    while (pos < format.size()) {
        size_t bar = format.find('|', pos);
        if (bar == std::string::npos) bar = format.size();
        const std::string field = format.substr(pos, bar - pos);
        if (!field.empty()) {
            // A field such as ">25" takes its first character as the alignment and the rest as
            // millimetres; atoi reads 0 from digits it cannot read.
            const int mm = std::atoi(field.c_str() + 1);
            // Widths use the resolution at this call. Example: 25 mm at 600 dpi is int(590.55) =
            // 590 px. Negative widths become 0.
            m_columns.push_back({field[0], int(std::max(mm, 0) * m_page.dpiX / 25.4)});
        }
        pos = bar + 1;
    }
}

std::vector<QStringList> PPagePrinter::TableCells(const std::string& text) const {
    // A text wider than its column wraps inside it. Cells past the last column have nowhere to
    // go and are left out.
    std::vector<QStringList> cells;
    size_t start = 0;
    for (const Column& column : m_columns) {
        // After the last bar start is past the end. "a|" gives the cells "a" and "", then stops.
        if (start > text.size()) break;
        size_t bar = text.find('|', start);
        if (bar == std::string::npos) bar = text.size();
        cells.push_back(WrapWords(FromCp1252(text.substr(start, bar - start)), column.widthPx));
        start = bar + 1;
    }
    return cells;
}

int PPagePrinter::TableLineCount(const std::string& text) const {
    int lines = 1;
    // Counts the row's lines as WriteTableLine does, without writing it.
    for (const QStringList& cell : TableCells(text)) lines = std::max(lines, int(cell.size()));
    return lines;
}

void PPagePrinter::WriteTableLine(const std::string& text) {
    // The row grows to its longest cell.
    const std::vector<QStringList> cells = TableCells(text);
    int lines = 1;
    for (const QStringList& cell : cells) lines = std::max(lines, int(cell.size()));
    // Taking all the row's lines at once keeps the row on one page.
    const int height = TakeLine(lines);
    int x = LeftX();
    for (size_t c = 0; c < cells.size(); ++c) {
        const Column& column = m_columns[c];
        for (qsizetype k = 0; k < cells[c].size(); ++k)
            AddText(x, m_y + int(k) * height, column.widthPx, height, cells[c][k],
                    AlignFlags(column.align) | Qt::AlignBottom | Qt::TextSingleLine);
        x += column.widthPx;
    }
    m_y += lines * height;
}

void PPagePrinter::DrawLine(int x1, int y1, int x2, int y2) {
    // A line does not move the write position; its coordinates are page pixels.
    if (m_pages.empty()) StartPage();
    StoredStep step;
    step.isLine = true;
    step.at = {x1, y1, x2, y2};
    AddStep(step);
}

namespace {

// The left, centred and right parts of a header or footer text, with the page fields filled.
std::array<QString, 3> PageLineParts(const QString& text, int page, int count) {
    std::array<QString, 3> parts;
    size_t part = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A '&' that ends the text is kept as it is. An unknown code keeps its character without
        // the '&', which is how "&&" gives "&".
        if (text[i] != '&' || i + 1 == text.size()) {
            parts[part] += text[i];
            continue;
        }
        const QChar code = text[++i];
        if (code == 'l') part = 0;
        else if (code == 'c') part = 1;
        else if (code == 'r') part = 2;
        else if (code == 'p') parts[part] += QString::number(page);
        else if (code == 'P') parts[part] += QString::number(count);
        else parts[part] += code;
    }
    return parts;
}

} // namespace

void PPagePrinter::AddPageLine(std::vector<Step>& steps, const PageLine& line, int index, int y,
                               bool header) const {
    if (line.text.isEmpty()) return;
    const QFont font = PageLineFont(line);
    const int height = QFontMetrics(font).height();
    // A header's y is the bottom of its box, which is kept on the sheet.
    if (header) y = std::max(0, y - height);
    // Example: "&lPage &p&rof &P" on the third of ten pages gives "Page 3", "" and "of 10".
    const std::array<QString, 3> parts = PageLineParts(line.text, index + 1, PageCount());
    const int flags[3] = {Qt::AlignLeft, Qt::AlignHCenter, Qt::AlignRight};
    for (size_t k = 0; k < 3; ++k) {
        if (parts[k].isEmpty()) continue;
        Step step;
        step.box = QRectF(LeftX(), y, PrintableWidthPx(), height);
        step.text = parts[k];
        step.font = font;
        step.flags = flags[k] | Qt::AlignBottom | Qt::TextSingleLine;
        step.colour = line.colour;
        steps.push_back(step);
    }
    if (header) {
        Step rule;
        rule.isLine = true;
        // The rule runs along the bottom of the header box.
        rule.line = QLineF(LeftX(), y + height, LeftX() + PrintableWidthPx(), y + height);
        steps.push_back(rule);
    }
}

QFont PPagePrinter::PageLineFont(const PageLine& line) const {
    QFont font = line.font;
    font.setPixelSize(std::max(1, int(std::lround(line.points * m_page.dpiY / 72.0))));
    return font;
}

bool PPagePrinter::PageLinesFit() const {
    for (const PageLine* line : {&m_header, &m_footer}) {
        if (line->text.isEmpty()) continue;
        const QFontMetricsF metrics(PageLineFont(*line));
        double width = 0;
        int parts = 0;
        // Five-digit page numbers stand in for the largest numbers that must fit.
        for (const QString& part : PageLineParts(line->text, 99999, 99999)) {
            if (part.isEmpty()) continue;
            width += metrics.horizontalAdvance(part);
            ++parts;
        }
        // One space is allowed between each two parts.
        width += std::max(0, parts - 1) * metrics.horizontalAdvance(QLatin1Char(' '));
        if (width > PrintableWidthPx()) return false;
    }
    return true;
}

std::vector<PPagePrinter::Step> PPagePrinter::PageLines(int index) const {
    std::vector<Step> steps;
    if (index < 0 || index >= PageCount()) return steps;
    // Two millimetres off the text of the page, inside its margins.
    const int gap = int(2 * m_page.dpiY / 25.4);
    AddPageLine(steps, m_header, index, TopMarginY() - gap, true);
    AddPageLine(steps, m_footer, index, PageBottomY() + gap, false);
    return steps;
}

void PPagePrinter::PaintPage(int index, QPainter& painter) const {
    if (index < 0 || index >= PageCount()) return;
    painter.save();
    const PageRec& page = m_pages[size_t(index)];
    for (size_t k = page.first; k < page.first + page.count; ++k)
        PaintStep(painter, Expand(page, StepAt(k)));
    for (const Step& step : PageLines(index)) PaintStep(painter, step);
    painter.restore();
}

void PPagePrinter::PaintStep(QPainter& painter, const Step& step) const {
    if (step.isLine) {
        // The line width grows with the resolution: 4 px at 600 dpi, 1 px at 96 dpi.
        painter.setPen(QPen(step.colour, std::max(1, m_page.dpiY / 150)));
        painter.drawLine(step.line);
    } else {
        painter.setPen(step.colour);
        painter.setFont(step.font);
        painter.drawText(step.box, step.flags, step.text);
    }
}

bool PPagePrinter::Print(QPrinter& printer, int from, int to) const {
    std::vector<int> pages;
    // The range is clipped to the pages there are; from beyond to gives no pages.
    for (int page = std::max(from, 1); page <= std::min(to, PageCount()); ++page)
        pages.push_back(page);
    return Print(printer, pages);
}

bool PPagePrinter::Print(QPrinter& printer, const std::vector<int>& pages) const {
    // Without a callback the print cannot be stopped, so only Printed counts as success.
    return Print(printer, pages, {}) == PrintEnd::Printed;
}

PPagePrinter::PrintEnd PPagePrinter::Print(QPrinter& printer, const std::vector<int>& pages,
                                           const PageDone& pageDone,
                                           std::string* writeError) const {
    std::vector<int> printed;
    for (int page : pages)
        if (page >= 1 && page <= PageCount()) printed.push_back(page);
    // Each page in page pixels, stretched over the whole sheet of the device.
    const auto paint = [this](QPainter& painter, QPagedPaintDevice& device, int dpi, int page) {
        // The whole sheet of the device, in its own pixels, shows the page's pixels, so another
        // resolution scales the page and another sheet stretches it.
        painter.setViewport(device.pageLayout().fullRectPixels(dpi));
        painter.setWindow(0, 0, m_page.pageWidthPx, m_page.pageHeightPx);
        PaintPage(page - 1, painter);
    };
    return PrintPagesOn(printer, printed, paint, pageDone, writeError);
}
