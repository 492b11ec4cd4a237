/*
 * Defines the default option blocks, the live option globals copied from them at start-up, and the
 * two font tables. Table options are built by writing 16-bit words into a zeroed byte image and
 * decoding it through the record's Layout, so every byte not written is zero. Draw options are
 * filled field by field for every drawing kind.
 */
#include "model/Uoptions.h"

#include "model/Ubinio.h"

namespace {

TableOptions MakeTableOptionsDefaults() {
    binio::Image<TableOptions> img{};
    // Written two bytes apart from offset 272, inside the kept image; offset 256 below is
    // gridFontHeight, whose default is 11.
    const int16_t words[] = {9, 10, 11, 11, 3, 4, 6, 7, 8, 0, 1, 1, 12, 13, 15, 16, 17, 18, 19, 21, 22};
    for (size_t i = 0; i < std::size(words); ++i) binio::Put16(img.data() + 272 + 2 * i, words[i]);
    binio::Put16(img.data() + 256, 11);
    TableOptions t{};
    binio::FromImage(img, t);
    return t;
}

std::array<DrawOptRec, dkCount> MakeDrawOptDefaults() {
    std::array<DrawOptRec, dkCount> table{};
    // Every kind gets the same values except the few chosen per kind; the plan's snapStep of 100
    // is what PickReach doubles.
    for (int kind = 0; kind < dkCount; ++kind) {
        DrawOptRec& r = table[kind];
        r.textHeights = {60, 50, 40, 35};
        if (kind == dkDemandSeismic || kind == dkDemandCheck) r.textHeights[3] = 30;
        r.word(6) = 3;
        r.word(7) = 2;
        r.word(8) = 1;
        r.word(12) = (kind == dkSpectra || kind == dkHistogram || kind == dk3dImage) ? 200 : 100;
        r.word(13) = 160;
        r.word(14) = 90;
        r.word(15) = 50;
        r.word(16) = 80;
        r.gridStep = 1000;
        r.snapStep = 100;
        r.word29 = (kind == dkPushover || kind == dkSpectra || kind == dk3dImage) ? 2000
                   : kind == dkHistogram                                          ? 500
                                                                                  : 100;
        r.showTexts = kind == dkHistogram ? std::array<uint8_t, 4>{1, 1, 1, 1}
                                          : std::array<uint8_t, 4>{0, 1, 1, 1};
        r.showGrid = kind == dkPlan ? 1 : 0;
        r.snapOn = 1;
        r.showElements = {1, 1, 1, 1, 1, 1, 1, 0};
        r.fills = 1;
    }
    return table;
}

} // namespace

const TableOptions tableOptionsDefaults = MakeTableOptionsDefaults();
// Font index 0 at size 9, margins left 15, right 15, top 20 and bottom 25, portrait, with RTF
// tables.
const ReportPageSetup reportPageSetupDefaults = {0, 9, 15, 15, 20, 25, {}, 1, 1, {}};
// Margins 15, 15, 5 and 5, spacing 200 inside and 10 between, arrangement 0, centred but not
// framed, and no page break by kind.
const DrawPageSetup drawPageSetupDefaults = {15, 15, 5, 5, 200, 10, 0, {}, 0, 1, 0, 0};
const std::array<DrawOptRec, dkCount> drawOptDefaults = MakeDrawOptDefaults();

// The live copies are defined after the defaults in this file, so dynamic initialisation has
// already built the defaults they copy.
TableOptions tableOptions = tableOptionsDefaults;
ReportPageSetup reportPageSetup = reportPageSetupDefaults;
DrawPageSetup drawPageSetup = drawPageSetupDefaults;
std::array<DrawOptRec, dkCount> drawOptTable = drawOptDefaults;

const char* const fontFaceNames[6] = {"Arial", "Comic Sans MS", "Lucida Sans",
                                      "Italic", "Romans", "Simplex"};
// Paired with fontFaceNames by the same index.
const char* const fontFileNames[6] = {"Arial.ttf",  "Comic.ttf",  "Lsansi.ttf",
                                      "Italic.shx", "Romans.shx", "Simplex.shx"};
