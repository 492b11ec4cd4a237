#pragma once
// A PDF file the program printed, read back as a reader reads it: its pages (by the objects Qt
// writes), their sizes (pdfinfo) and the boxes of its words (pdftotext -bbox).
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/OutsideReader.h"

namespace pdfreadback {

namespace fs = std::filesystem;

// The pages of a PDF file as Qt writes them: one "/Type /Page" object each.
inline int PdfPages(const fs::path& pdf) {
    std::ifstream in(pdf, std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const std::string page = "/Type /Page";
    int pages = 0;
    for (size_t at = bytes.find(page); at != std::string::npos; at = bytes.find(page, at + 1))
        pages += at + page.size() < bytes.size() && bytes[at + page.size()] != 's';
    return pages;
}

// Every page's size in points, "W x H", as pdfinfo reads it.
inline std::vector<std::string> PageSizes(const fs::path& pdf) {
    const outsidereader::Run info =
        outsidereader::Start({"pdfinfo", "-f", "1", "-l", "100000", pdf.string()});
    EXPECT_TRUE(info.ok()) << info.failure();
    std::vector<std::string> sizes;
    static const std::regex line(R"(Page +\d+ size: +([\d.]+) x ([\d.]+) pts)");
    std::istringstream all(info.output);
    for (std::string l; std::getline(all, l);) {
        std::smatch m;
        if (std::regex_search(l, m, line))
            sizes.push_back(std::to_string(std::lround(std::stod(m[1]))) + " x " +
                            std::to_string(std::lround(std::stod(m[2]))));
    }
    return sizes;
}

// The width over the height of the first box of the word in the PDF, as pdftotext -bbox reads
// it; nothing when the word is not there.
inline std::optional<double> WordProportion(const fs::path& pdf, const std::string& word) {
    const outsidereader::Run read = outsidereader::Start({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_TRUE(read.ok()) << read.failure();
    static const std::regex box(
        R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re");
    for (auto it = std::sregex_iterator(read.output.begin(), read.output.end(), box);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[5] != word) continue;
        const double w = std::stod(m[3]) - std::stod(m[1]), h = std::stod(m[4]) - std::stod(m[2]);
        if (h > 0) return w / h;
    }
    return std::nullopt;
}

// Every box of the word in the PDF, as pdftotext -bbox reads them: the pages' words whole.
inline int WordCount(const fs::path& pdf, const std::string& word) {
    const outsidereader::Run read = outsidereader::Start({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_TRUE(read.ok()) << read.failure();
    int n = 0;
    const std::string box = ">" + word + "</word>";
    for (size_t at = read.output.find(box); at != std::string::npos;
         at = read.output.find(box, at + 1))
        ++n;
    return n;
}

// A word as pdftotext -bbox reads it: its page (from 1), the page's size and its box, in points
// from the page's top left corner.
struct WordBox {
    int page = 0;
    double pageWidth = 0, pageHeight = 0;
    double xMin = 0, yMin = 0, xMax = 0, yMax = 0;
    std::string word;
};

// Every word of the PDF with its box and page.
inline std::vector<WordBox> WordBoxes(const fs::path& pdf) {
    const outsidereader::Run read = outsidereader::Start({"pdftotext", "-bbox", pdf.string(), "-"});
    EXPECT_TRUE(read.ok()) << read.failure();
    static const std::regex item(R"re(<page width="([\d.]+)" height="([\d.]+)">)re"
                                 R"re(|<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)")re"
                                 R"re( yMax="([\d.]+)">([^<]*)</word>)re");
    std::vector<WordBox> words;
    int page = 0;
    double width = 0, height = 0;
    for (auto it = std::sregex_iterator(read.output.begin(), read.output.end(), item);
         it != std::sregex_iterator(); ++it) {
        const std::smatch& m = *it;
        if (m[1].matched) {
            ++page;
            width = std::stod(m[1]);
            height = std::stod(m[2]);
            continue;
        }
        words.push_back({page, width, height, std::stod(m[3]), std::stod(m[4]), std::stod(m[5]),
                         std::stod(m[6]), m[7]});
    }
    return words;
}

} // namespace pdfreadback
