// Column widths of the report's tables fitted to what the columns hold: the widths of the table
// models are kept where the texts fit them, and widened, at the expense of columns with room to
// spare, where a value or a label would otherwise run into the next column.
#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/Uoptions.h"
#include "output/Unrel.h"

namespace {

constexpr double kTwipsPerMm = 56.6929;

// Advance widths, thousandths of the em, of Arial (which shares the standard Helvetica metrics)
// for the Windows-1252 characters 32..255; a code without a glyph counts as a digit.
constexpr int16_t kArialWidths[224] = {
    278,  278, 355, 556, 556, 889, 667, 191, 333, 333, 389, 584, 278, 333, 278, 278, // ' '../
    556,  556, 556, 556, 556, 556, 556, 556, 556, 556, 278, 278, 584, 584, 584, 556, // 0..?
    1015, 667, 667, 722, 722, 667, 611, 778, 722, 278, 500, 667, 556, 833, 722, 778, // @..O
    667,  778, 722, 667, 611, 722, 667, 944, 667, 667, 611, 278, 278, 278, 469, 556, // P.._
    333,  556, 556, 500, 556, 556, 278, 556, 556, 222, 222, 500, 222, 833, 556, 556, // `..o
    556,  556, 333, 500, 278, 556, 500, 722, 500, 500, 500, 334, 260, 334, 584, 556, // p..127
    556,  556, 222, 556, 333, 1000, 556, 556, 333, 1000, 667, 333, 1000, 556, 611, 556, // 0x80
    556,  222, 222, 333, 333, 350, 556, 1000, 333, 1000, 500, 333, 944, 556, 500, 667, // 0x90
    278,  333, 556, 556, 556, 556, 260, 556, 333, 737, 370, 556, 584, 333, 737, 333, // 0xA0
    400,  584, 333, 333, 333, 556, 537, 278, 333, 333, 365, 556, 834, 834, 834, 611, // 0xB0
    667,  667, 667, 667, 667, 667, 1000, 722, 667, 667, 667, 667, 278, 278, 278, 278, // 0xC0
    722,  722, 778, 778, 778, 778, 778, 584, 778, 722, 722, 722, 722, 667, 667, 611, // 0xD0
    556,  556, 556, 556, 556, 556, 889, 500, 556, 556, 556, 556, 278, 278, 278, 278, // 0xE0
    556,  556, 556, 556, 556, 556, 556, 584, 611, 556, 556, 556, 556, 500, 556, 500, // 0xF0
};

// The other faces of the page setup are measured as Arial a little widened: none of them is
// narrower.
constexpr double kOtherFaceFactor = 1.15;

// Room a cell keeps beyond its text: what one reader's line layout may add to another's, and
// the whole millimetres the page printer rounds its columns to.
constexpr int kCellSlackTwips = 80;

// The widest blank-separated word of a text; with its blank, when the line that wraps before a
// word begins with the blank (the page printer's lines do).
int WidestWordTwips(const std::string& text, int points, bool withBlank) {
    int widest = 0;
    size_t start = 0;
    while (start <= text.size()) {
        size_t blank = text.find(' ', start);
        if (blank == std::string::npos) blank = text.size();
        const size_t from = withBlank && start > 0 ? start - 1 : start;
        widest = std::max(widest, ReportTextTwips(text.substr(from, blank - from), points));
        start = blank + 1;
    }
    return widest;
}

// Widths (thousandths) giving every column at least its need, taken from the columns whose
// share exceeds their need in proportion to what they can spare; empty when they cannot spare
// enough.
std::vector<int32_t> GiveNeeds(const std::vector<int32_t>& share, const std::vector<int32_t>& need) {
    int64_t deficit = 0, surplus = 0;
    for (size_t c = 0; c < share.size(); ++c) {
        if (need[c] > share[c]) deficit += need[c] - share[c];
        else surplus += share[c] - need[c];
    }
    if (deficit == 0) return share;
    if (surplus < deficit) return {};
    std::vector<int32_t> widths(share.size());
    for (size_t c = 0; c < share.size(); ++c) {
        if (need[c] >= share[c]) {
            widths[c] = need[c];
            continue;
        }
        // Rounded up, so that the columns given up add to at least the deficit.
        const int64_t spare = share[c] - need[c];
        widths[c] = share[c] - int32_t((spare * deficit + surplus - 1) / surplus);
    }
    return widths;
}

} // namespace

int ReportTextTwips(const std::string& text, int points) {
    int64_t sum = 0;
    for (unsigned char c : text) sum += c >= 32 ? kArialWidths[c - 32] : 0;
    // thousandths of the em at `points` points of 20 twips
    double twips = double(sum) * points * 20 / 1000;
    if (reportPageSetup.fontIndex != 0) twips *= kOtherFaceFactor;
    return int(std::ceil(twips));
}

std::vector<int32_t> FitColumnWidths(const std::vector<int32_t>& share,
                                     const std::vector<int32_t>& whole,
                                     const std::vector<int32_t>& least) {
    if (share.size() != whole.size() || share.size() != least.size()) return share;
    if (std::vector<int32_t> widths = GiveNeeds(share, whole); !widths.empty()) return widths;
    std::vector<int32_t> widths = GiveNeeds(share, least);
    if (widths.empty()) {
        // Not even the least fits: every column in proportion to what it needs at least.
        int64_t total = 0;
        for (int32_t l : least) total += std::max(l, 1);
        for (size_t c = 0; c < least.size(); ++c)
            widths.push_back(int32_t(int64_t(std::max(least[c], 1)) * 1000 / total));
        return widths;
    }
    // Texts that wrap get as much of their whole width as the others can spare: the largest
    // fraction of the way from least to whole that still fits.
    double low = 0, high = 1;
    for (int i = 0; i < 20; ++i) {
        const double t = (low + high) / 2;
        std::vector<int32_t> need(least.size());
        for (size_t c = 0; c < least.size(); ++c)
            need[c] = least[c] + int32_t(std::ceil(t * (whole[c] - least[c])));
        std::vector<int32_t> fitted = GiveNeeds(share, need);
        if (fitted.empty()) {
            high = t;
        } else {
            low = t;
            widths = std::move(fitted);
        }
    }
    return widths;
}

std::string cRelazione::FittedFormat(const std::string& format,
                                     const std::vector<FitLine>& lines) {
    ParseColumnFormat(format);
    const size_t columns = size_t(formatColumnCount);
    const double printable = printableMm[0] * kTwipsPerMm;
    if (columns == 0 || printable <= 0) return format;
    // Body texts wrap inside their cells on the printed page and in the rows of an RTF table,
    // not under tab stops.
    const bool wrapping = !Rtf() || reportPageSetup.rtfTables;
    std::vector<int32_t> share(columns), whole(columns), least(columns);
    std::vector<int> wholeTwips(columns, 0), leastTwips(columns, 0);
    for (const FitLine& line : lines) {
        const std::vector<std::string> cells = LaidOut(*line.cells);
        for (size_t c = 0; c < cells.size() && c < columns; ++c) {
            const int w = ReportTextTwips(cells[c], line.points);
            wholeTwips[c] = std::max(wholeTwips[c], w);
            const int l = line.wraps && wrapping ? WidestWordTwips(cells[c], line.points, !Rtf()) : w;
            leastTwips[c] = std::max(leastTwips[c], l);
        }
    }
    const int blank = ReportTextTwips(" ", BaseSize());
    for (size_t c = 0; c < columns; ++c) {
        share[c] = columnWidth[c];
        // A left text after the first column brings its own blank; the others keep one off
        // the text before them.
        const int gap = kCellSlackTwips + (columnAlign[c] == '<' ? 0 : blank);
        auto thousandths = [&](int twips) {
            return twips == 0 ? 0 : int32_t(std::ceil((twips + gap) * 1000.0 / printable));
        };
        whole[c] = thousandths(wholeTwips[c]);
        least[c] = thousandths(leastTwips[c]);
    }
    const std::vector<int32_t> widths = FitColumnWidths(share, whole, least);
    if (widths == share) return format;
    std::string fitted;
    for (size_t c = 0; c < columns; ++c) {
        if (c) fitted += "|";
        fitted += columnAlign[c] + std::to_string(widths[c]);
    }
    return fitted;
}
