#pragma once
// The page printer of the report preview over Qt: lines and table lines laid out on pages kept
// as lists of drawing steps in page pixels, which the preview paints and the printer prints.
#include <QColor>
#include <QFont>
#include <QLineF>
#include <QRectF>
#include <QString>
#include <QStringList>
#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "output/Unrel.h"
#include "output/Upageprinter.h"
#include "platform/Pprinter.h"

class QPageLayout;
class QPainter;
class QPrinter;

// The resolution and physical page of a printer in its current orientation.
PrinterMetrics ReadPrinterMetrics(const QPrinter& printer);
// The sheet of a page layout at the resolution: its full page, as Qt turns it.
PrinterMetrics SheetMetrics(const QPageLayout& layout, int dpi);
// Whether two pages are the same sheet, whatever the resolution of either: its width and
// height within a millimetre.
bool SameSheet(const PrinterMetrics& a, const PrinterMetrics& b);
// Whether pages laid out on the page print on the program's printer as they were laid out: a
// page of another sheet would come out stretched to the printer's. Every preview asks it at
// its print, the printer's sheet being the user's to change while it is open.
bool PrinterHasSheet(const PrinterMetrics& laidOut);
// The program printer's sheet in words, in Windows-1252: "A4, Verticale".
std::string PrinterSheetWords();

class PPagePrinter : public PagePrinter {
public:
    // One drawing step of a page: a text in its box, or a line.
    struct Step {
        bool isLine = false;
        QRectF box;
        QLineF line;
        QString text;
        QFont font;
        int flags = 0; // Qt alignment flags of the text
        QColor colour = Qt::black;
    };

    // A line repeated on every page above the top margin (the header) or below the bottom
    // margin (the footer). "&l", "&c" and "&r" start its left, centred and right part; "&p"
    // stands for the page number, "&P" for the page count and "&&" for "&". The header is
    // underlined by a rule across the printable width.
    struct PageLine {
        QString text;
        QFont font;
        int points = 9;
        QColor colour = Qt::black;
    };
    void SetHeader(const PageLine& line) { m_header = line; }
    void SetFooter(const PageLine& line) { m_footer = line; }
    // The header and footer steps of page index (0-based), as PaintPage draws them.
    std::vector<Step> PageLines(int index) const;
    // Whether the parts of the header and of the footer fit side by side between the left and
    // right margins, page numbers of five digits included.
    bool PageLinesFit() const;

    // A4 portrait at 600 dpi, 10 mm margins, until SetPage or a printer says otherwise.
    PPagePrinter();

    void SetPage(const PrinterMetrics& page);
    void SetPageFromPrinter(const QPrinter& printer) { SetPage(ReadPrinterMetrics(printer)); }
    const PrinterMetrics& Page() const { return m_page; }

    // The steps of page index (0-based) so far, without its header and footer.
    std::vector<Step> PageSteps(int index) const;
    // Paints page index (0-based) with the painter's window in page pixels.
    void PaintPage(int index, QPainter& painter) const;
    // Prints pages from..to (1-based, inclusive) on the printer; false when none is in range or
    // the printer cannot be painted on (the program's printer is then made anew, BeginPrinting).
    bool Print(QPrinter& printer, int from, int to) const;
    // Prints the pages (1-based, in the order given; those out of range are skipped) in one job.
    bool Print(QPrinter& printer, const std::vector<int>& pages) const;
    using PrintEnd = ::PrintEnd;
    using PageDone = ::PageDone;
    // The same, page by page, as PrintPagesOn prints them: into a file as the program saves
    // one, told after each page.
    PrintEnd Print(QPrinter& printer, const std::vector<int>& pages, const PageDone& pageDone,
                   std::string* writeError = nullptr) const;

    void BeginDoc() override;
    void EndDoc() override;
    bool Printing() const override { return m_printing; }
    void NewPage() override;
    void ClearPages() override;
    int PageCount() const override { return int(m_pages.size()); }

    void SetMargins(int left, int right, int top, int bottom) override;
    void RefreshProperties() override;
    double PrintableWidthMm() const override;
    double PrintableHeightMm() const override;

    void SetFontName(const std::string& face) override;
    void SetFontSize(int points) override;
    void SetBold(bool on) override {
        m_font.setBold(on);
        m_fontIndex = -1;
    }
    void SetItalic(bool on) override {
        m_font.setItalic(on);
        m_fontIndex = -1;
    }
    void SetLineSpacing(PpLineSpacing spacing) override { m_spacing = spacing; }
    void SetAlignment(PpAlignment alignment) override { m_alignment = alignment; }
    int FontHeight() const override;

    void WriteLine(const std::string& text) override;
    void SetTableFormat(const std::string& format) override;
    void WriteTableLine(const std::string& text) override;
    int TableLineCount(const std::string& text) const override;
    void BeginKeep() override;
    void EndKeep() override { m_keep.active = false; }
    void DrawLine(int x1, int y1, int x2, int y2) override;
    void Skip(int pixels) override { m_y += std::max(pixels, 0); }

    int CurrentY() const override { return m_y; }
    int TopMarginY() const override { return m_marginPx[2]; }

private:
    struct Column {
        char align;
        int widthPx;
    };
    // A step as a page keeps it, for a report of a thousand pages and more: the box of a text
    // or the ends of a line in whole page pixels, the text in the page's text store and the
    // font in the printer's table of fonts; the colour is always black.
    struct StoredStep {
        std::array<int32_t, 4> at; // left, top, width, height; or x1, y1, x2, y2
        uint32_t textStart = 0, textLength = 0;
        uint16_t flags = 0;
        uint16_t font = 0;
        bool isLine = false;
    };
    // A page's steps are a run of the printer's step store, blocks that are never moved.
    struct PageRec {
        size_t first = 0, count = 0;
        QString texts;
    };

    PrinterMetrics m_page;
    std::array<int, 4> m_marginMm{10, 10, 10, 10}; // left, right, top, bottom
    std::array<int, 4> m_marginPx{};               // as m_marginMm
    std::vector<PageRec> m_pages;
    static constexpr size_t kBlockSteps = 4096;
    std::vector<std::unique_ptr<StoredStep[]>> m_stepBlocks;
    size_t m_stepCount = 0;
    const StoredStep& StepAt(size_t k) const { return m_stepBlocks[k / kBlockSteps][k % kBlockSteps]; }
    StoredStep& StepAt(size_t k) { return m_stepBlocks[k / kBlockSteps][k % kBlockSteps]; }
    // The steps written since BeginKeep: the first of them and where the page stood then.
    struct Keep {
        bool active = false;
        size_t first = 0;
        int y = 0;
    } m_keep;
    std::vector<Column> m_columns;
    QFont m_font;
    std::vector<QFont> m_fonts; // of the stored steps
    int m_fontIndex = -1;       // of m_font in m_fonts, -1 until looked up
    int m_points = 10;
    PpLineSpacing m_spacing = PpLineSpacing::Single;
    PpAlignment m_alignment = PpAlignment::Left;
    bool m_printing = false;
    int m_y = 0;

    int PageBottomY() const { return m_page.pageHeightPx - m_marginPx[3]; }
    int LeftX() const { return m_marginPx[0]; }
    int PrintableWidthPx() const { return m_page.pageWidthPx - m_marginPx[0] - m_marginPx[1]; }
    // The height of a line; starts a page first when the next lines do not fit.
    int TakeLine(int lines = 1);
    // A text as the lines that fit a width in the current font.
    QStringList WrapWords(const QString& text, double width) const;
    // The cells of a table line, each as the lines it wraps into in its column.
    std::vector<QStringList> TableCells(const std::string& text) const;
    // Moves the steps kept since BeginKeep to a new page, when they began below its top and
    // fit there with the lines to come; false when they stay.
    bool MoveKeptSteps(int linesHeight);
    // A page after those so far, with room for as many texts as the last one.
    void StartPage();
    void AddStep(const StoredStep& step);
    void AddText(int x, int y, int width, int height, const QString& text, int flags);
    uint16_t FontIndex();
    Step Expand(const PageRec& page, const StoredStep& stored) const;
    void PaintStep(QPainter& painter, const Step& step) const;
    // The steps of one header or footer line whose box starts at y.
    void AddPageLine(std::vector<Step>& steps, const PageLine& line, int index, int y,
                     bool header) const;
    QFont PageLineFont(const PageLine& line) const;

    PageLine m_header, m_footer;
};
