#pragma once
// The surface the drawings draw on, in device pixels: a bitmap or page on the screen and the
// printer, a recording in the tests. Colours are 0x00BBGGRR; text is Windows-1252.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "model/Ungmtry.h"

using CanvasColour = uint32_t;

constexpr CanvasColour clBlack = 0x000000, clMaroon = 0x000080, clGreen = 0x008000,
                       clOlive = 0x008080, clNavy = 0x800000, clPurple = 0x800080,
                       clTeal = 0x808000, clGray = 0x808080, clSilver = 0xC0C0C0, clRed = 0x0000FF,
                       clLime = 0x00FF00, clYellow = 0x00FFFF, clBlue = 0xFF0000,
                       clFuchsia = 0xFF00FF, clAqua = 0xFFFF00, clWhite = 0xFFFFFF,
                       cl3DLight = 0xE3E3E3;

constexpr CanvasColour Rgb(int r, int g, int b) {
    return static_cast<CanvasColour>((r & 255) | (g & 255) << 8 | (b & 255) << 16);
}

// Copy draws the pen colour; NotXor inverts what lies under the pen's colour, so drawing the
// same figure twice erases it.
enum class PenMode { Copy, NotXor };
enum class PenStyle { Solid, Dash, Dot, DashDot, Clear };
// Hatch: the diagonal cross of the over-capacity maps and legends.
enum class BrushStyle { Solid, Clear, Hatch };

class cCanvas {
public:
    virtual ~cCanvas() = default;

    // The drawable size in pixels.
    virtual int Width() const = 0;
    virtual int Height() const = 0;

    // width 0 is the thinnest pen the device draws.
    virtual void SetPen(PenMode mode, PenStyle style, int width, CanvasColour colour) = 0;
    virtual void SetBrush(BrushStyle style, CanvasColour colour) = 0;
    // A font of the face, height in pixels and angle in tenths of a degree counter-clockwise.
    virtual void SetFont(const std::string& face, int height, int angle, bool italic) = 0;
    virtual void SetTextColour(CanvasColour colour) = 0;
    // Width in pixels of the text in the current font, along its baseline.
    virtual int TextWidth(const std::string& text) = 0;

    virtual void Line(IntPoint a, IntPoint b) = 0;
    virtual void Polyline(const IntPoint* points, int n) = 0;
    // Filled with the brush and outlined with the pen.
    virtual void Polygon(const IntPoint* points, int n) = 0;
    virtual void Rectangle(IntPoint a, IntPoint b) = 0;
    virtual void Ellipse(IntPoint a, IntPoint b) = 0;
    // The outline of the ellipse in the box, never filled.
    virtual void EllipseOutline(IntPoint a, IntPoint b) = 0;
    // Text whose top-left corner is at p, rotated about p, with a transparent background.
    virtual void Text(IntPoint p, const std::string& text) = 0;
    virtual void SetPixel(IntPoint p, CanvasColour colour) = 0;
    // Fills the whole surface with one colour.
    virtual void Clear(CanvasColour colour) = 0;
};

// An off-screen surface of its own size.
class cBitmap : public cCanvas {
public:
    virtual void Resize(int width, int height) = 0;
};

// Makes the off-screen bitmaps of the screen drawings; the window system installs its own.
// Without one, a bitmap keeps its size and draws nothing.
using BitmapFactory = std::function<std::unique_ptr<cBitmap>(int width, int height)>;
void SetBitmapFactory(BitmapFactory factory);
std::unique_ptr<cBitmap> CreateBitmap(int width, int height);
