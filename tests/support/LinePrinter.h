#pragma once
// A page printer for the report tests: records lines and table lines only, and moves down
// 10 px a line on pages 100..400 px.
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
    void WriteTableLine(const std::string& text) override { Advance(text); }
    void DrawLine(int, int, int, int) override {}
    void Skip(int pixels) override { y += pixels; }
    int CurrentY() const override { return y; }
    int TopMarginY() const override { return 100; }

private:
    void Advance(const std::string& text) {
        if (y + 10 > 400) NewPage();
        y += 10;
        log.push_back(text);
    }
};

