#pragma once
// The site's elastic response spectra of the code in force against the period, in spectral
// acceleration or displacement, with the corner periods, a legend and, after a pushover, the
// working zones of the equivalent periods.
#include <string>

#include "drawings/U2dchart.h"

class cDisSpettro;

// The title of the drawing and caption of its window; without a drawing, from the options.
std::string SpectraTitle(const cDisSpettro* drawing);

// Curve colour of spectrum index 0 SLC, 1 SLV, 2 SLD, 3 SLO, 4 D.M. 1996.
CanvasColour SpectrumColour(int index);

class cDisSpettro : public cDisGrafico {
public:
    cDisSpettro(int clientHeight, int clientWidth);
    cDisSpettro(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                double pxPerMm, bool drawingFlag);

    void Layout() override;
    bool Draw() override;

    IntPoint SpectrumPoint(int index, double t) const;
    IntPoint DisplacementPoint(int index, double t) const;

    double xScale = 100000, yScale = 200000, xExtent = 0, yExtent = 0, maxPeriod = 0;
    bool showLabels1 = false, showTLabels = false, showYLabels = false, showGridX = false,
         showGridY = false, showAcceleration = true, horizontal = true, showWorkingZones = false,
         showLegend = false;
    IntPoint axisEnd{0, 0};

private:
    void LoadOptions();
    void ComputeScales();
    void DrawAxes();
    void DrawAccelerationSpectrum(int index, CanvasColour colour);
    void DrawDisplacementSpectrum(int index, CanvasColour colour);
    void DrawLegend();
    void DrawWorkingZones();
    // Lines from prev through the samples t0 + i (t1 - t0) / n, i = 1..n, up to the last period
    // plotted; prev ends at the last sample drawn.
    void DrawSamples(IntPoint& prev, int index, bool displacement, double t0, double t1, int n);
    void DrawMarkers(std::initializer_list<IntPoint> points, CanvasColour brush);
};
