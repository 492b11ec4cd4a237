#pragma once
// A page printer for the report tests: records lines and table lines only, and moves down
// 10 px a line on pages 100..400 px. A table line wraps into one line per cellWidth characters
// of its longest cell, when cellWidth is set. What is kept together moves to the next page as
// the program's printer moves it: "page" goes in before it.
#include <algorithm>
#include <string>
#include <vector>

#include "output/Upageprinter.h"

class LinePrinter : public PagePrinter {
public:
    std::vector<std::string> log;
    int y = 100, pages = 1;
    void BeginDoc() override {}
    void EndDoc() override {}
    bool Printing() const override { return true; }
    void NewPage() override {
        ++pages;
        y = 100;
        log.push_back("page");
        if (keep.active) keep = {true, log.size(), y};
    }
    void ClearPages() override {}
    int PageCount() const override { return pages; }
    void SetMargins(int, int, int, int) override {}
    void RefreshProperties() override {}
    double PrintableWidthMm() const override { return 180; }
    double PrintableHeightMm() const override { return 100; }
    void SetFontName(const std::string&) override {}
    void SetFontSize(int) override {}
    void SetBold(bool) override {}
    void SetItalic(bool) override {}
    void SetLineSpacing(PpLineSpacing) override {}
    void SetAlignment(PpAlignment) override {}
    int FontHeight() const override { return 10; }
    void WriteLine(const std::string& text) override { Advance(text); }
    void SetTableFormat(const std::string&) override {}
    void WriteTableLine(const std::string& text) override { Advance(text, TableLineCount(text)); }
    int TableLineCount(const std::string& text) const override {
        if (cellWidth <= 0) return 1;
        size_t longest = 0, start = 0;
        for (size_t bar; (bar = text.find('|', start)) != std::string::npos; start = bar + 1)
            longest = std::max(longest, bar - start);
        longest = std::max(longest, text.size() - start);
        return std::max(1, int((longest + size_t(cellWidth) - 1) / size_t(cellWidth)));
    }
    void BeginKeep() override { keep = {true, log.size(), y}; }
    void EndKeep() override { keep.active = false; }
    int cellWidth = 0;
    void DrawLine(int, int, int, int) override {}
    void Skip(int pixels) override { y += pixels; }
    int CurrentY() const override { return y; }
    int TopMarginY() const override { return 100; }

private:
    struct {
        bool active = false;
        size_t at = 0;
        int y = 0;
    } keep;
    void Advance(const std::string& text, int lines = 1) {
        if (y + 10 * lines > 400 && y > 100) {
            if (keep.active && keep.y > 100 && y - keep.y + 100 + 10 * lines <= 400) {
                ++pages;
                log.insert(log.begin() + long(keep.at), "page");
                y += 100 - keep.y;
                keep = {true, keep.at + 1, 100};
            } else {
                NewPage();
            }
        }
        y += 10 * lines;
        log.push_back(text);
    }
};

