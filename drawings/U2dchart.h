#pragma once
// What the chart drawings (pushover curve, response spectra, histogram) share: their options,
// the automatic growth of the text scale, arrowed axes with labelled ticks, and the sizes the
// print constructor hands back.
#include <string>

#include "drawings/Undisegno.h"

// A number with two decimals, as the status bar and the chart values show it.
std::string ChartNumber(double v);

class cDisGrafico : public cDisegno {
public:
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override;

    bool showTitle = false;

protected:
    cDisGrafico(int clientHeight, int clientWidth, DrawKind kind);
    // The print scale follows the denominator: pixels per millimetre over it, y upwards.
    cDisGrafico(double denominator, double pxPerMm, DrawKind kind);

    // Title flag, fills and font of the kind; on the screen also the text factor from the
    // text scale percentage and the scale denominator.
    DrawOptRec LoadChartOptions();
    // Multiplies the text scale percentage by factor when it is above 1, so that the texts grow
    // with the chart's range; the percentage never shrinks. On the screen it is the kind's
    // saved option; a print or DXF run grows a copy of its own, so that printing leaves the
    // options as the user set them.
    void GrowTextScale(double factor);
    int TextScalePct() const;
    // Raises the top by the title height and widens the right edge to at least the title's
    // width less reduce.
    void AddTitleExtents(const std::string& title, int32_t reduce);
    // Width, height and lower-left corner of the extents in device pixels.
    void PrintSize(int& outHeight, int& outWidth, IntPoint& outCorner) const;
    void SetLayers(int line, int fill, int text);

    // The vertical axis from the origin to y = tip, with a filled arrowhead, and its name and
    // unit ending at (-H3, tip), one above the other.
    void DrawVerticalAxis(int32_t tip, const std::string& name, const std::string& unit,
                          int32_t unitHeight);
    // The horizontal axis from the origin to x = tip, with its name and unit under the tip.
    void DrawHorizontalAxis(int32_t tip, const std::string& name, const std::string& unit,
                            int32_t unitHeight);
    // A label left of the vertical axis at height y, with its tick.
    void DrawYTick(int32_t y, const std::string& text);
    // A vertical label under the horizontal axis at x, with its tick.
    void DrawXTick(int32_t x, const std::string& text);
    void DrawGridLine(IntPoint a, IntPoint b);
    void Pen(int32_t width, CanvasColour colour, PenStyle style = PenStyle::Solid);

    int32_t H(int i) const { return textHeights[i]; }
    int32_t W(int i) const { return lineWidths[i]; }

private:
    int m_printTextPct = 1;
};
