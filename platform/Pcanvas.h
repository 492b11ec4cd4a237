#pragma once
// The drawings' canvas on Qt: a QPainter on an image of its own (the screen drawings' off-screen
// bitmap, a window's client image) or on a device the caller owns (a printer page, a picture).
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <compare>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>

#include "drawings/Ucanvas.h"

class PCanvas : public cBitmap {
public:
    // An image of its own, white.
    PCanvas(int width, int height);
    // Paints on a device the caller owns and keeps alive while the canvas is used.
    explicit PCanvas(QPaintDevice* device);
    // Paints with a painter the caller has begun on its device, and ends (a page of a print).
    explicit PCanvas(QPainter& painter);
    ~PCanvas() override;
    PCanvas(const PCanvas&) = delete;
    PCanvas& operator=(const PCanvas&) = delete;

    // The image (own image only); painting is finished first, so it can be read or copied.
    const QImage& Image();
    QImage& MutableImage();

    int Width() const override;
    int Height() const override;
    void Resize(int width, int height) override;
    void SetPen(PenMode mode, PenStyle style, int width, CanvasColour colour) override;
    void SetBrush(BrushStyle style, CanvasColour colour) override;
    // height: the character cell's, as the drawings' text heights are.
    void SetFont(const std::string& face, int height, int angle, bool italic) override;
    const QFont& Font() const { return m_font; }
    void SetTextColour(CanvasColour colour) override;
    int TextWidth(const std::string& text) override;
    void Line(IntPoint a, IntPoint b) override;
    void Polyline(const IntPoint* points, int n) override;
    void Polygon(const IntPoint* points, int n) override;
    void Rectangle(IntPoint a, IntPoint b) override;
    void Ellipse(IntPoint a, IntPoint b) override;
    void EllipseOutline(IntPoint a, IntPoint b) override;
    void Text(IntPoint p, const std::string& text) override;
    void SetPixel(IntPoint p, CanvasColour colour) override;
    void Clear(CanvasColour colour) override;

    // Starts painting now; false when the device does not start (a printer that cannot print,
    // which BeginPrinting then makes anew: the canvas then paints on nothing of the caller's).
    bool Begin();
    // Ends painting, as before the device is read or goes away; false when the device could not
    // take what was painted (a file not written). A caller's painter is left to the caller.
    bool Finish();
    // Stretches an image into the rectangle of the given size from topLeft.
    void DrawImage(IntPoint topLeft, int w, int h, const QImage& image);

private:
    QPainter& Painter();
    void SetUpPainter();

    QImage m_image;
    QPaintDevice* m_device = nullptr;
    std::unique_ptr<QPainter> m_painter;
    QPainter* m_callers = nullptr; // the caller's painter, when it paints with one
    QPen m_pen;
    QBrush m_brush;
    QFont m_font;
    // The fonts set so far, made once each, with the widths measured in them.
    struct FontKey {
        std::string face;
        int height;
        bool italic;
        auto operator<=>(const FontKey&) const = default;
    };
    struct MeasuredFont {
        QFont font;
        std::optional<QFontMetrics> metrics;
        std::unordered_map<std::string, int> widths;
    };
    std::map<FontKey, MeasuredFont> m_fonts;
    MeasuredFont* m_measured = nullptr; // of m_font, when set by SetFont
    QColor m_textColour;
    bool m_notXor = false;
    int m_angle = 0;
};

QColor ToQColor(CanvasColour colour);
// Makes the screen drawings draw on Qt images.
void InstallQtBitmaps();
