#pragma once
// The drawing options of one drawing kind, stored as an 88-byte image in the project file.
#include <array>
#include <cstddef>
#include <cstdint>

// Kinds of drawing: plan, resisting domain, seismic demand, verification demand, panel
// elevation, wall elevation, pushover curve, response spectra, histogram, 3D view image.
enum DrawKind : int {
    dkPlan = 0, dkDomain, dkDemandSeismic, dkDemandCheck, dkPanel, dkWall, dkPushover,
    dkSpectra, dkHistogram, dk3dImage, dkCount
};

struct DrawOptRec {
    std::array<int16_t, 4> textHeights; // tenths of a mm: title and text classes 0, 1, 2
    std::array<int16_t, 16> words4to19; // read by the drawings by position
    int16_t gridStep;                   // help-grid step, mm
    int16_t snapStep;                   // coordinate resolution and snap step, mm
    std::array<int16_t, 4> words22to25;
    int16_t fontIndex; // 0..5 into the drawing fonts
    int16_t detail;
    int16_t arrangement; // 0 by rows, 1 by columns
    int16_t word29;
    std::array<uint8_t, 4> bytes60to63;
    std::array<uint8_t, 4> showTexts; // title and text classes 0, 1, 2
    uint8_t showGrid;
    uint8_t snapOn;
    std::array<uint8_t, 8> showElements; // element classes 0..7 (plan: 7 is the DXF background)
    std::array<uint8_t, 5> bytes78to82;
    uint8_t fills;
    std::array<uint8_t, 4> bytes84to87;

    // Words by position 0..29, as the drawings address them.
    int16_t& word(int i) {
        return i < 4 ? textHeights[i] : i < 20 ? words4to19[i - 4] : i == 20 ? gridStep
               : i == 21 ? snapStep : i < 26 ? words22to25[i - 22] : i == 26 ? fontIndex
               : i == 27 ? detail : i == 28 ? arrangement : word29;
    }

    static constexpr size_t kImageSize = 88;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16s(0, r.textHeights);
        io.I16s(8, r.words4to19);
        io.I16(40, r.gridStep);
        io.I16(42, r.snapStep);
        io.I16s(44, r.words22to25);
        io.I16(52, r.fontIndex);
        io.I16(54, r.detail);
        io.I16(56, r.arrangement);
        io.I16(58, r.word29);
        io.Bytes(60, r.bytes60to63);
        io.Bytes(64, r.showTexts);
        io.U8(68, r.showGrid);
        io.U8(69, r.snapOn);
        io.Bytes(70, r.showElements);
        io.Bytes(78, r.bytes78to82);
        io.U8(83, r.fills);
        io.Bytes(84, r.bytes84to87);
    }
};
