/*
 * Declares the global option records with their defaults and the font tables. Each record's Layout
 * gives the byte offset of every field within an image of kImageSize bytes. binio uses that Layout
 * both to fill a record from an image and to write one out. The Self parameter lets one Layout
 * take the record const or not.
 */
#pragma once
// Display and page-layout option blocks saved with the project.
#include <array>
#include <cstddef>
#include <cstdint>

#include "drawings/Udrawopt.h"

// A 368-byte block of which only gridFontHeight is decoded.
struct TableOptions {
    std::array<uint8_t, 368> reservedImage; // bytes kept and saved as they are
    int16_t gridFontHeight;                 // 9..16

    static constexpr size_t kImageSize = 368;
    // The whole image is kept first, then the word at 256 is read or written over it, so every
    // other byte passes through unchanged.
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Keep(r.reservedImage);
        io.I16(256, r.gridFontHeight);
    }
};

struct ReportPageSetup {
    int16_t fontIndex, fontSize;
    int16_t marginLeft, marginRight, marginTop, marginBottom; // mm
    std::array<uint8_t, 8> reserved12;
    uint8_t portrait;  // 1 portrait, 0 landscape
    uint8_t rtfTables; // 1 tables, 0 tab stops
    std::array<uint8_t, 2> reserved22;

    // Fields sit back to back with no gaps: twelve bytes of words, eight reserved, two flags and
    // two reserved.
    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.fontIndex);
        io.I16(2, r.fontSize);
        io.I16(4, r.marginLeft);
        io.I16(6, r.marginRight);
        io.I16(8, r.marginTop);
        io.I16(10, r.marginBottom);
        io.Bytes(12, r.reserved12);
        io.U8(20, r.portrait);
        io.U8(21, r.rtfTables);
        io.Bytes(22, r.reserved22);
    }
};

struct DrawPageSetup {
    int16_t marginTop, marginBottom, marginLeft, marginRight; // mm
    int16_t spacingInside, spacingBetween;                    // mm
    int16_t arrangement;
    std::array<uint8_t, 6> reserved14;
    uint8_t framed, centred, pageBreakByKind;
    uint8_t reserved23;

    // Fourteen bytes of words, six reserved, then four single bytes filling the image to 24.
    static constexpr size_t kImageSize = 24;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.marginTop);
        io.I16(2, r.marginBottom);
        io.I16(4, r.marginLeft);
        io.I16(6, r.marginRight);
        io.I16(8, r.spacingInside);
        io.I16(10, r.spacingBetween);
        io.I16(12, r.arrangement);
        io.Bytes(14, r.reserved14);
        io.U8(20, r.framed);
        io.U8(21, r.centred);
        io.U8(22, r.pageBreakByKind);
        io.U8(23, r.reserved23);
    }
};

// Live values, which start as copies of the defaults below.
extern TableOptions tableOptions;
extern ReportPageSetup reportPageSetup;
extern DrawPageSetup drawPageSetup;
extern std::array<DrawOptRec, dkCount> drawOptTable;

extern const TableOptions tableOptionsDefaults;
extern const ReportPageSetup reportPageSetupDefaults;
extern const DrawPageSetup drawPageSetupDefaults;
extern const std::array<DrawOptRec, dkCount> drawOptDefaults;

// The six drawing and report fonts, by font index.
extern const char* const fontFaceNames[6];
// Their font files, written into the text style of a DXF file.
extern const char* const fontFileNames[6];
