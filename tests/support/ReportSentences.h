#pragma once
// The conclusions chapter of the report as the page printer receives it, and the paragraph of it
// that a string-table format opens: the tests read the report's verdicts and values there.
#include <string>
#include <vector>

#include "output/Unrel.h"
#include "resources/Ustrings.h"
#include "tests/support/LinePrinter.h"

// The conclusions chapter, one line a paragraph.
inline std::vector<std::string> Conclusions() {
    cRelazione r;
    LinePrinter printer;
    r.outputMode = PagePrinterOutput;
    r.pagePrinter = &printer;
    r.printableMm = {180, 250};
    r.lineHeight = 10;
    r.pageBottom = 400;
    r.WriteConclusionsChapter();
    return printer.log;
}

// The paragraph that opens as format `id` does, or empty; `value` gets the text that fills the
// format's first placeholder.
inline std::string Sentence(const std::vector<std::string>& lines, int id, std::string& value) {
    const std::string format = LoadStr(id);
    const size_t first = format.find('%'), after = format.find('f', first) + 1;
    const std::string head = format.substr(0, first);
    std::string tail = format.substr(after, format.find('%', after) - after);
    // A percentage closes on its sign.
    if (tail.empty() && format.compare(after, 2, "%%") == 0) tail = "%";
    for (const std::string& line : lines) {
        if (line.rfind(head, 0) != 0) continue;
        value = line.substr(head.size(), line.find(tail, head.size()) - head.size());
        return line;
    }
    return {};
}

inline bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() &&
           text.compare(text.size() - end.size(), end.size(), end) == 0;
}
