/*
 * Records drawing calls as CanvasOp entries in call order, each stamped with the pen, brush, text
 * colour and font set before it, so tests can read back what a drawing produced without a window.
 * RecordingBitmaps installs a bitmap factory that returns a RecordingCanvas of the requested size.
 * Tests reach the canvas by casting a drawing's canvas back to this type, then filter ops by kind
 * with Of or Texts.
 */
#pragma once
// A canvas that records what is drawn on it, with the pen and brush in force, so that the
// drawings can be checked without a window system. Every character is 10 pixels wide times the
// font height over 10.
#include <string>
#include <vector>

#include "drawings/Ucanvas.h"

// Snapshot of one call: the points as passed, text filled only for text ops, and the drawing state
// at the moment of the call, so later Set calls never change entries already recorded.
struct CanvasOp {
    std::string op; // line, polyline, polygon, rectangle, ellipse, outline, text, pixel, clear
    std::vector<IntPoint> points;
    PenStyle penStyle;
    CanvasColour penColour;
    int penWidth;
    BrushStyle brushStyle;
    CanvasColour brushColour;
    std::string text;
    CanvasColour textColour;
    int fontHeight, fontAngle;
    std::string fontFace;
};

class RecordingCanvas : public cBitmap {
public:
    RecordingCanvas(int w, int h) : m_w(w), m_h(h) {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Resize(int w, int h) override {
        m_w = w;
        m_h = h;
    }
    // The pen mode is ignored; only style, width and colour reach later ops.
    void SetPen(PenMode, PenStyle style, int width, CanvasColour colour) override {
        m_penStyle = style;
        m_penWidth = width;
        m_penColour = colour;
    }
    void SetBrush(BrushStyle style, CanvasColour colour) override {
        m_brushStyle = style;
        m_brushColour = colour;
    }
    // The last flag is ignored; face, height and angle are stamped on every later op.
    void SetFont(const std::string& face, int height, int angle, bool) override {
        m_face = face;
        m_fontHeight = height;
        m_angle = angle;
    }
    void SetTextColour(CanvasColour colour) override { m_textColour = colour; }
    // Before any SetFont the height is 1, so the width is just the character count; after a height
    // of 20, "abcd" measures 80.
    int TextWidth(const std::string& text) override {
        return static_cast<int>(text.size()) * m_fontHeight;
    }
    void Line(IntPoint a, IntPoint b) override { Add("line", {a, b}); }
    // Copies the n points starting at p, in order.
    void Polyline(const IntPoint* p, int n) override { Add("polyline", {p, p + n}); }
    void Polygon(const IntPoint* p, int n) override { Add("polygon", {p, p + n}); }
    void Rectangle(IntPoint a, IntPoint b) override { Add("rectangle", {a, b}); }
    void Ellipse(IntPoint a, IntPoint b) override { Add("ellipse", {a, b}); }
    void EllipseOutline(IntPoint a, IntPoint b) override { Add("outline", {a, b}); }
    // Add records an empty text, so the text is written into the entry just pushed.
    void Text(IntPoint p, const std::string& text) override {
        Add("text", {p});
        ops.back().text = text;
    }
    void SetPixel(IntPoint p, CanvasColour) override { Add("pixel", {p}); }
    // Clearing drops every recorded op instead of recording one, so ops holds only what was drawn
    // since the last clear; the colour is ignored.
    void Clear(CanvasColour) override { ops.clear(); }

    // The operations of one kind, in order.
    std::vector<CanvasOp> Of(const std::string& op) const {
        std::vector<CanvasOp> out;
        for (const CanvasOp& o : ops)
            if (o.op == op) out.push_back(o);
        return out;
    }
    // Texts in drawing order, which tests compare as whole lists or search.
    std::vector<std::string> Texts() const {
        std::vector<std::string> out;
        for (const CanvasOp& o : Of("text"))
            out.push_back(o.text);
        return out;
    }

    // Public so tests can read it and empty it between draws on a reused target.
    std::vector<CanvasOp> ops;

private:
    // Takes the points by value and moves them into the entry; text stays empty for Text to fill.
    void Add(const char* op, std::vector<IntPoint> pts) {
        ops.push_back(CanvasOp{op,
                               std::move(pts),
                               m_penStyle,
                               m_penColour,
                               m_penWidth,
                               m_brushStyle,
                               m_brushColour,
                               {},
                               m_textColour,
                               m_fontHeight,
                               m_angle,
                               m_face});
    }
    int m_w, m_h;
    PenStyle m_penStyle = PenStyle::Solid;
    CanvasColour m_penColour = 0;
    int m_penWidth = 0;
    BrushStyle m_brushStyle = BrushStyle::Solid;
    CanvasColour m_brushColour = 0;
    CanvasColour m_textColour = 0;
    // Font height starts at 1, not 0, so TextWidth gives a nonzero width before any SetFont.
    int m_fontHeight = 1, m_angle = 0;
    std::string m_face;
};

// Installs recording bitmaps for the screen and print drawings while alive.
class RecordingBitmaps {
public:
    RecordingBitmaps() {
        SetBitmapFactory([](int w, int h) { return std::make_unique<RecordingCanvas>(w, h); });
    }
    // Passes an empty factory on destruction; copying is deleted so no copy can undo the
    // installation while the original is still alive.
    ~RecordingBitmaps() { SetBitmapFactory({}); }
    RecordingBitmaps(const RecordingBitmaps&) = delete;
    RecordingBitmaps& operator=(const RecordingBitmaps&) = delete;
};
