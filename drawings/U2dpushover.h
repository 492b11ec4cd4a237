#pragma once
// The capacity curve of the current pushover case: force against control displacement, the
// limit-state points, the bilinear systems of the limit states and two bar diagrams comparing
// capacity with demand in peak ground acceleration and in displacement.
#include <string>

#include "drawings/U2dchart.h"

struct PushoverBlock;

// The title of the drawing and caption of its window.
std::string PushoverCurveTitle();

// Colours of limit-state point k (0..6) and the paler tint of its capacity bars.
CanvasColour LimitStateColour(int k);
CanvasColour LimitStateTint(int k);

class cDisPushover : public cDisGrafico {
public:
    cDisPushover(int clientHeight, int clientWidth);
    cDisPushover(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
                 double pxPerMm, bool drawingFlag);

    void Layout() override;
    bool Draw() override;

    double maxForce = 0, maxDisp = 0, xScale = 0, yScale = 1.0, pgaScale = 0, dispScale = 0;
    bool showLabels1 = false, showULabels = false, showFLabels = false, showBilinear = false,
         showPgaDiagram = false, showUDiagram = false, showGrid = false, showLimitPoints = false;
    double uStep = 0.05, fStep = 10000;
    int32_t barPitch = 0, diagramWidth = 0, diagramHeight = 0;
    IntPoint pgaDiagramOrigin{0, 0}, uDiagramOrigin{0, 0}, axisEnd{0, 0};
    // Tick counts of the force and displacement axes; 0 without results.
    int forceTicks = 0, dispTicks = 0;

private:
    void LoadOptions();
    // False without results: only the axis tips are set then.
    bool ComputeScales();
    void DrawAxes();
    void DrawCurve(const PushoverBlock& b);
    void DrawLimitPoints(const PushoverBlock& b);
    void DrawLimitPoint(const std::string& text, CanvasColour colour, int position, IntPoint p);
    void DrawBilinear(const PushoverBlock& b);
    void DrawCheckDiagram(const PushoverBlock& b, int which);
    void DrawBarPair(CanvasColour tint, CanvasColour colour, const std::string& narrowLabel,
                     const std::string& wideLabel, int32_t a, int32_t b, int32_t x, int32_t y);
    IntPoint World(double u, double f) const;
};
