#pragma once
// The elevation of the current panel with its openings, lintels, footing, end nodes, dimensions
// and level marks, and beside it the panel's cross-section. The panel is seen from its front, or
// from the back while mirroredView is set: the view mirrors the abscissas.
#include <array>
#include <vector>

#include "drawings/Undisegno.h"
#include "model/Uepan.h"

struct AprRec;

// The colour of a lintel by its material 0..4 (0 none).
CanvasColour LintelMaterialColour(int material);
// An opening's lintel colour in the panel: its material's with a lintel, else the masonry's.
CanvasColour AprLintelColour(const PanRec& p, const AprRec& t);
// Whether the panel's strengthening type has a kind in lo..hi.
bool PanRipKindIn(const PanRec& p, int lo, int hi);

// The lintel of an opening of the type whose sill is at (x, y): in world millimetres, or with
// pxPerMm > 0 in pixels with the y axis down. Returns the points (intrados first, left to right,
// then the extrados back) and gives the number of intrados points.
std::vector<IntPoint> LintelOutline(int32_t x, int32_t y, const AprRec& type, double pxPerMm,
                                    int& intrados);
// The opening under the first n points (the intrados) of its lintel outline: its top along the
// intrados, then the two bottom corners.
std::vector<IntPoint> OpeningOutline(int32_t width, int32_t height, double pxPerMm, int n,
                                     const std::vector<IntPoint>& lintel);

class cDisPan : public cDisegno {
public:
    // Screen: laid out, fitted to the client area and drawn.
    cDisPan(int clientHeight, int clientWidth);
    // Print: laid out at the paper scale; gives the size of the extents and their lower corner
    // in device pixels.
    cDisPan(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator, double pxPerMm,
            bool drawingFlag);

    void Layout() override;
    bool Draw() override;
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override;

    // The opening (0-based, -1 for the opening template) of the panel (0-based) in elevation.
    void DrawOpening(int panel, int opening);
    // Whether the world point lies inside the panel's elevation (either face).
    bool InsidePanel(IntPoint p) const;

    // The viewed face and the other face mirrored into the same view, counter-clockwise.
    std::array<IntPoint, kMaxElevationPoints> topProfile{}, bottomProfile{};
    int topProfileCount = 0, bottomProfileCount = 0;
    int32_t sectionAbscissa = 0;
    IntPoint titleAnchor{0, 0};
    bool showTitle = false, showIndices = false, showPanelDims = false, showAprDims = false,
         showGrid = false, snapOn = false, showNodes = false, showOpenings = false,
         showPanelSizes = false, showAprSizes = false, showPositionMarks = false;
    int16_t snapStep = 0;

private:
    void LoadOptions();
    void ReadProfiles(const PanRec& p);
    void DrawElevation(const PanRec& p, int panel);
    void DrawSection(const PanRec& p);
    void DrawNodMarker(int node, int32_t x, int32_t y);
    void DrawAprChain(const PanRec& p);
};
