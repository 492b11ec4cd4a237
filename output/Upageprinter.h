#pragma once
// The page printer the report writes on in preview mode: lines and table lines laid out down
// the page in the current font, spacing and alignment, with automatic page breaks. The program
// implements it over the platform printer; the tests record the calls. Texts are Windows-1252.
#include <string>

enum class PpAlignment { Left, Right, Centre };

// Line spacing in the report's order: half, single, one and a half, double.
enum class PpLineSpacing { Half, Single, OneAndHalf, Double };

class PagePrinter {
public:
    virtual ~PagePrinter() = default;

    // Document and pages. NewPage starts a page even when the current one is empty.
    virtual void BeginDoc() = 0;
    virtual void EndDoc() = 0;
    virtual bool Printing() const = 0;
    virtual void NewPage() = 0;
    // Drops every page of the last document.
    virtual void ClearPages() = 0;
    virtual int PageCount() const = 0;

    // Page setup: margins in millimetres, then RefreshProperties makes them count.
    virtual void SetMargins(int left, int right, int top, int bottom) = 0;
    virtual void RefreshProperties() = 0;
    virtual double PrintableWidthMm() const = 0;
    virtual double PrintableHeightMm() const = 0;

    // Font and paragraph style of the lines that follow.
    virtual void SetFontName(const std::string& face) = 0;
    virtual void SetFontSize(int points) = 0;
    virtual void SetBold(bool on) = 0;
    virtual void SetItalic(bool on) = 0;
    virtual void SetLineSpacing(PpLineSpacing spacing) = 0;
    virtual void SetAlignment(PpAlignment alignment) = 0;
    // Height of the current font, pixels.
    virtual int FontHeight() const = 0;

    // One line of text; a line that does not fit goes onto a new page.
    virtual void WriteLine(const std::string& text) = 0;
    // Columns of the table lines: per column an alignment character ('<', '>', '^') and a width
    // in millimetres, each followed by "|", as "<90|>54|^36|".
    virtual void SetTableFormat(const std::string& format) = 0;
    // One table line, cells separated by "|".
    virtual void WriteTableLine(const std::string& text) = 0;
    // The lines a table line takes in the current format and font, its cells wrapped.
    virtual int TableLineCount(const std::string& text) const = 0;
    // What is written from BeginKeep to EndKeep stays on one page: when a line of it does not
    // fit, what came before it moves to the next page with it (a table's title and labels go
    // with its first row), unless it began at the top of a page.
    virtual void BeginKeep() = 0;
    virtual void EndKeep() = 0;
    // A straight line on the current page, pixels from the page's top left corner.
    virtual void DrawLine(int x1, int y1, int x2, int y2) = 0;
    // Moves the place of the next line down by pixels on the current page.
    virtual void Skip(int pixels) = 0;

    // Where the next line goes, pixels from the top of the page, and where the first line of a
    // page goes (the top margin).
    virtual int CurrentY() const = 0;
    virtual int TopMarginY() const = 0;
};
