/*
 * Supplies the off-screen bitmaps of the drawings. A factory installed with SetBitmapFactory makes
 * them when one is set; otherwise a bitmap that only keeps its size and draws nothing is returned.
 * The factory is held in a function-local static, so it is built on first use by either function.
 */
#include "drawings/Ucanvas.h"

namespace {

// Keeps its size and draws nothing: the drawings stay usable where no window system exists.
class cNullBitmap : public cBitmap {
public:
    cNullBitmap(int w, int h) : m_w(w), m_h(h) {}
    int Width() const override { return m_w; }
    int Height() const override { return m_h; }
    void Resize(int w, int h) override {
        m_w = w;
        m_h = h;
    }
    void SetPen(PenMode, PenStyle, int, CanvasColour) override {}
    void SetBrush(BrushStyle, CanvasColour) override {}
    void SetFont(const std::string&, int, int, bool) override {}
    void SetTextColour(CanvasColour) override {}
    int TextWidth(const std::string&) override { return 0; }
    void Line(IntPoint, IntPoint) override {}
    void Polyline(const IntPoint*, int) override {}
    void Polygon(const IntPoint*, int) override {}
    void Rectangle(IntPoint, IntPoint) override {}
    void Ellipse(IntPoint, IntPoint) override {}
    void EllipseOutline(IntPoint, IntPoint) override {}
    void Text(IntPoint, const std::string&) override {}
    void SetPixel(IntPoint, CanvasColour) override {}
    void Clear(CanvasColour) override {}

private:
    int m_w, m_h;
};

// Built on the first call, whichever of SetBitmapFactory and CreateBitmap comes first.
BitmapFactory& Factory() {
    static BitmapFactory factory;
    return factory;
}

} // namespace

void SetBitmapFactory(BitmapFactory factory) {
    Factory() = std::move(factory);
}

std::unique_ptr<cBitmap> CreateBitmap(int width, int height) {
    // An empty std::function tests false, so without an installed factory the null bitmap is made.
    if (Factory()) return Factory()(width, height);
    return std::make_unique<cNullBitmap>(width, height);
}
