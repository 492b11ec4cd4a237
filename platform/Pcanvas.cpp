/*
 * Draws the drawings' lines, shapes, text and pixels through one QPainter, on the canvas's own
 * RGB32 image, on a device the caller owns, or with a painter the caller has begun. The painter is
 * made lazily by Painter() or Begin() and ended by Finish(), which leaves a caller's painter
 * alone. Pen, brush, font and NotXor mode are kept in members and given to each new painter by
 * SetUpPainter, so drawing after Finish, Image() or Resize goes on in the same state. Fonts are
 * made once per face, height and italic, each with its own cache of text widths.
 */
#include "platform/Pcanvas.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QHash>
#include <QPolygon>
#include <QPrinter>
#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/Pprinter.h"
#include "platform/Pqt.h"

namespace {

QPoint Q(IntPoint p) {
    return {p.x, p.y};
}

// Orders the corners, so (10,5) and (2,8) give the rectangle from (2,5) to (10,8) whichever corner
// comes first.
QRect Box(IntPoint a, IntPoint b) {
    return QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)),
                 QPoint(std::max(a.x, b.x), std::max(a.y, b.y)));
}

QPolygon Poly(const IntPoint* points, int n) {
    // A negative count gives an empty polygon rather than a bad size.
    QPolygon poly(std::max(0, n));
    for (int i = 0; i < n; ++i)
        poly.setPoint(i, points[i].x, points[i].y);
    return poly;
}

Qt::PenStyle ToQt(PenStyle s) {
    switch (s) {
    case PenStyle::Solid:
        return Qt::SolidLine;
    case PenStyle::Dash:
        return Qt::DashLine;
    case PenStyle::Dot:
        return Qt::DotLine;
    case PenStyle::DashDot:
        return Qt::DashDotLine;
    case PenStyle::Clear:
        return Qt::NoPen;
    }
    // Only for a value outside the enumeration.
    return Qt::SolidLine;
}

} // namespace

QColor ToQColor(CanvasColour c) {
    // Red is in the low byte, then green, then blue: 0x0000FF is pure red.
    return QColor(c & 255, (c >> 8) & 255, (c >> 16) & 255);
}

PCanvas::PCanvas(int width, int height)
    : m_image(std::max(1, width), std::max(1, height), QImage::Format_RGB32), m_pen(Qt::black, 0),
      m_brush(Qt::white), m_textColour(Qt::black) {
    m_image.fill(Qt::white);
}

PCanvas::PCanvas(QPaintDevice* device)
    : m_device(device), m_pen(Qt::black, 0), m_brush(Qt::white), m_textColour(Qt::black) {}

PCanvas::PCanvas(QPainter& painter)
    : m_device(painter.device()), m_callers(&painter), m_pen(Qt::black, 0), m_brush(Qt::white),
      m_textColour(Qt::black) {
    SetUpPainter();
}

PCanvas::~PCanvas() {
    Finish();
}

bool PCanvas::Finish() {
    // True when there is nothing to end; a caller's painter is never ended here.
    if (m_callers || !m_painter) return true;
    const bool ended = m_painter->end();
    m_painter.reset();
    return ended;
}

void PCanvas::SetUpPainter() {
    // Gives a freshly made painter the state kept in the members.
    QPainter& painter = m_callers ? *m_callers : *m_painter;
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(m_pen);
    painter.setBrush(m_brush);
    painter.setFont(m_font);
    if (m_notXor) painter.setCompositionMode(QPainter::RasterOp_NotSourceXorDestination);
}

QPainter& PCanvas::Painter() {
    if (m_callers) return *m_callers;
    if (!m_painter) {
        m_painter = std::make_unique<QPainter>(m_device ? m_device : &m_image);
        SetUpPainter();
    }
    return *m_painter;
}

bool PCanvas::Begin() {
    // An existing painter is reported as it stands, not begun again.
    if (m_callers) return m_callers->isActive();
    if (m_painter) return m_painter->isActive();
    auto painter = std::make_unique<QPainter>();
    auto* printer = dynamic_cast<QPrinter*>(m_device);
    // A printer starts through BeginPrinting, not QPainter::begin.
    const bool started = printer ? BeginPrinting(*painter, *printer)
                                 : painter->begin(m_device ? m_device : &m_image);
    if (!started) {
        // The printer may be gone, made anew: nothing more goes to it, nor is measured on it.
        m_device = nullptr;
        m_fonts.clear();
        m_measured = nullptr;
        return false;
    }
    m_painter = std::move(painter);
    SetUpPainter();
    return true;
}

const QImage& PCanvas::Image() {
    Finish();
    return m_image;
}

QImage& PCanvas::MutableImage() {
    Finish();
    return m_image;
}

int PCanvas::Width() const {
    return m_device ? m_device->width() : m_image.width();
}
int PCanvas::Height() const {
    return m_device ? m_device->height() : m_image.height();
}

void PCanvas::Resize(int width, int height) {
    // Only the canvas's own image can be resized; the painter is ended before the image it paints
    // on is replaced.
    if (m_device) return;
    Finish();
    m_image = QImage(std::max(1, width), std::max(1, height), QImage::Format_RGB32);
    m_image.fill(Qt::white);
}

void PCanvas::SetPen(PenMode mode, PenStyle style, int width, CanvasColour colour) {
    m_pen = QPen(ToQColor(colour), std::max(0, width), ToQt(style));
    m_pen.setCapStyle(Qt::RoundCap);
    m_pen.setJoinStyle(Qt::RoundJoin);
    Painter().setPen(m_pen);
    bool notXor = mode == PenMode::NotXor;
    // The composition mode is touched only when the mode actually changes.
    if (notXor != m_notXor) {
        m_notXor = notXor;
        Painter().setCompositionMode(notXor ? QPainter::RasterOp_NotSourceXorDestination
                                            : QPainter::CompositionMode_SourceOver);
    }
}

void PCanvas::SetBrush(BrushStyle style, CanvasColour colour) {
    // Any other style draws a diagonal cross hatch.
    Qt::BrushStyle s = style == BrushStyle::Solid   ? Qt::SolidPattern
                       : style == BrushStyle::Clear ? Qt::NoBrush
                                                    : Qt::DiagCrossPattern;
    m_brush = QBrush(ToQColor(colour), s);
    Painter().setBrush(m_brush);
}

namespace {

// The height of a font's character cell (ascent and descent) per pixel of its em, by face.
double CellPerEm(const QFont& font) {
    // Shared by all canvases and kept for the program's life, keyed by family and italic only,
    // since the ratio does not depend on size.
    static QHash<QString, double> known;
    const QString key = font.family() + (font.italic() ? "/i" : "");
    if (auto it = known.constFind(key); it != known.constEnd()) return *it;
    QFont probe = font;
    constexpr int kProbe = 200;
    probe.setPixelSize(kProbe);
    const QFontMetricsF metrics(probe);
    // Measured once at 200 pixels: a cell of 230 gives 1.15, floored at 0.5.
    const double ratio = std::max(0.5, (metrics.ascent() + metrics.descent()) / kProbe);
    known.insert(key, ratio);
    return ratio;
}

} // namespace

void PCanvas::SetFont(const std::string& face, int height, int angle, bool italic) {
    m_angle = angle;
    // The map's elements never move, so m_measured stays valid as more fonts are added.
    auto [it, added] = m_fonts.try_emplace(FontKey{face, height, italic});
    MeasuredFont& f = it->second;
    if (added) {
        f.font = QFont(FromCp1252(face));
        // A TrueType face stands in for the plotter fonts the machine may not have.
        f.font.setStyleHint(QFont::SansSerif);
        f.font.setItalic(italic);
        // The height asked for is the character cell's, accents and descenders included, not
        // the em's, which is smaller by the face's leading.
        f.font.setPixelSize(
            std::max(1, int(std::lround(std::max(1, height) / CellPerEm(f.font)))));
        // Measured for the canvas's device, so widths match what is painted on it.
        f.metrics.emplace(f.font, m_device);
    }
    // The painter's font is set again only when a different font is chosen.
    if (&f == m_measured) return;
    m_measured = &f;
    m_font = f.font;
    Painter().setFont(m_font);
}

void PCanvas::SetTextColour(CanvasColour colour) {
    m_textColour = ToQColor(colour);
}

int PCanvas::TextWidth(const std::string& text) {
    // A font not chosen through SetFont has no cache and is measured each time.
    if (!m_measured) return QFontMetrics(m_font, m_device).horizontalAdvance(FromCp1252(text));
    // The drawings measure the same labels over and over (a DXF export of a large building,
    // millions of times); a font's widths are kept, within a bound.
    constexpr size_t kKeptWidths = 1 << 14;
    auto& widths = m_measured->widths;
    if (auto it = widths.find(text); it != widths.end()) return it->second;
    // At 16384 kept widths the whole cache is dropped and refilled.
    if (widths.size() >= kKeptWidths) widths.clear();
    const int w = m_measured->metrics->horizontalAdvance(FromCp1252(text));
    widths.emplace(text, w);
    return w;
}

void PCanvas::Line(IntPoint a, IntPoint b) {
    Painter().drawLine(Q(a), Q(b));
}

void PCanvas::Polyline(const IntPoint* points, int n) {
    if (n > 0) Painter().drawPolyline(Poly(points, n));
}

void PCanvas::Polygon(const IntPoint* points, int n) {
    if (n > 0) Painter().drawPolygon(Poly(points, n));
}

void PCanvas::Rectangle(IntPoint a, IntPoint b) {
    Painter().drawRect(Box(a, b));
}

void PCanvas::DrawImage(IntPoint topLeft, int w, int h, const QImage& image) {
    Painter().drawImage(QRect(topLeft.x, topLeft.y, w, h), image);
}

void PCanvas::Ellipse(IntPoint a, IntPoint b) {
    Painter().drawEllipse(Box(a, b));
}

void PCanvas::EllipseOutline(IntPoint a, IntPoint b) {
    QPainter& p = Painter();
    p.setBrush(Qt::NoBrush);
    p.drawEllipse(Box(a, b));
    p.setBrush(m_brush);
}

void PCanvas::Text(IntPoint at, const std::string& text) {
    QPainter& p = Painter();
    p.save();
    // Text is always drawn plainly in the text colour, even under a NotXor pen; save and restore
    // put the painter's state back.
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
    p.setPen(m_textColour);
    p.translate(at.x, at.y);
    // The angle is in tenths of a degree, counterclockwise on screen: 900 turns the text to run
    // upwards.
    p.rotate(-m_angle / 10.0);
    const int ascent = m_measured ? m_measured->metrics->ascent()
                                  : QFontMetrics(m_font, m_device).ascent();
    // The point given is the top of the character cell, so the baseline sits an ascent below it.
    p.drawText(QPoint(0, ascent), FromCp1252(text));
    p.restore();
}

void PCanvas::SetPixel(IntPoint at, CanvasColour colour) {
    // With no painter open on the own image the pixel is written straight into it, and a point
    // outside the image is ignored.
    if (!m_device && !m_painter) {
        if (m_image.rect().contains(at.x, at.y))
            m_image.setPixel(at.x, at.y, ToQColor(colour).rgb());
        return;
    }
    QPainter& p = Painter();
    p.setPen(QPen(ToQColor(colour), 0));
    p.drawPoint(Q(at));
    // Puts back the drawing pen the one-pixel pen replaced.
    p.setPen(m_pen);
}

void PCanvas::Clear(CanvasColour colour) {
    if (!m_device) {
        // The own image is filled directly once painting ends; the next drawing opens a new
        // painter.
        Finish();
        m_image.fill(ToQColor(colour));
        return;
    }
    QPainter& p = Painter();
    p.save();
    // Source mode replaces the pixels instead of blending over them.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.fillRect(QRect(0, 0, Width(), Height()), ToQColor(colour));
    p.restore();
}

void InstallQtBitmaps() {
    // Each bitmap the drawings ask for becomes a PCanvas with an image of its own.
    SetBitmapFactory([](int w, int h) { return std::make_unique<PCanvas>(w, h); });
}
