#pragma once
// One bar per check of the catalogue: on page 0 the largest verification demand ix of each
// active check, on page 1 (seismic sites) the seismic safety factors fs.
#include <string>
#include <vector>

#include "drawings/U2dchart.h"

// The title of the drawing and caption of its window, by the current page.
std::string HistogramTitle();
// The slots of the checks page shows, in slot order.
std::vector<int> HistogramSlots(int page);
// The value of a slot's bar on the page: fs on page 1, ix on page 0, each as the check tables
// show it. A safety factor no element gave is 0, a local one past 10 is 10; a demand ratio at
// the summary's ceiling is that ceiling, a pushover one whose factor is shown as a bound that
// bound's share. A check some element cannot be made on has no ratio: 0 here, its bar drawn
// as high as the chart and failed.
double HistogramValue(int slot, int page);
// The text over the bar: its value, "---" for a factor no element gave, a bound as the tables
// show it (">10", ">100", "<0.01"), and the words of a check some element cannot be made on.
std::string HistogramValueText(int slot, int page);
// Whether a slot's bar is drawn as failed: a pushover check on either page by the verdict of the
// tables, a local check by its ratio over 1 or its factor under 1.
bool HistogramBarFailed(int slot, int page);

class cDisIsto : public cDisGrafico {
public:
    cDisIsto(int clientHeight, int clientWidth);
    cDisIsto(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator, double pxPerMm,
             bool drawingFlag);

    void Layout() override;
    bool Draw() override;
    // The slot of the bar covering world abscissa x, or -1 between bars.
    int SlotAt(int32_t x) const;

    int32_t barCount = 0, barPitch = 12000, axisTop = 0;
    double maxValue = 0, yScale = 0, majorStep = 0.5, minorStep = 0.1;
    bool showAxes = false, showTickLabels = false, showGrid = false;
    IntPoint axisEnd{0, 0};

private:
    void LoadOptions();
    void ComputeScales();
    void DrawAxes();
    void DrawBar(CanvasColour colour, const std::string& label, double value,
                 const std::string& valueText, int32_t x, int32_t y);
    int Page() const;
};
