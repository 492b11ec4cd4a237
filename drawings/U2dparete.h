#pragma once
// The elevation of the current wall over all levels: its panels with their openings and
// foundation, node and panel numbers, overall dimensions, the vertical cross-section at a movable
// abscissa level by level, and the overturning-check sections placed on the wall. The wall's
// middle is at x = 0; while mirroredView is set its start is at the left end.
#include <array>
#include <vector>

#include "drawings/Undisegno.h"

struct PanRec;
struct ParRec;

// The box of the cross-section drawn on one level, for picking.
struct SectionBoxRec {
    int32_t panelNo = 0; // 1-based panel of the level, 0 when none
    bool forward = false;
    std::array<IntPoint, 4> corners{};
};

// What a click on the wall elevation hit: level (0-based), panel and stretch (1-based) and the
// element check (0 when none).
struct WallPick {
    int level = 0, panel = 0, stretch = 0, elementCheck = 0;
    bool forward = false;
};

// The walls of the built wall model (0 when it is not built) and the length of wall w (1-based).
int WallCount();
int32_t WallLength(int w);

class cDisPar : public cDisegno {
public:
    cDisPar(int clientHeight, int clientWidth);
    cDisPar(int& outHeight, int& outWidth, IntPoint& outCorner, double denominator, double pxPerMm,
            bool drawingFlag, int32_t sectionAbscissa);

    void Layout() override;
    bool Draw() override;
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override;

    IntPoint TitlePoint() const;
    // The outline of the panel of a wall entry on the level, relative to the level's top.
    std::vector<IntPoint> PanelElevationOutline(int level, int entry, const PanRec& p,
                                                const ParRec& wall) const;
    bool PickPanelAt(IntPoint w, WallPick& hit) const;
    bool PickSectionBox(IntPoint w, WallPick& hit) const;
    // The section's x (drawn, from the middle) and the extent of the cross-section about its
    // axis.
    void CrossSectionExtent(int32_t& x0, int32_t& lo, int32_t& hi) const;

    int32_t sectionAbscissa = 0;
    int32_t halfLength = 0;
    int32_t maxFoundationDepth = 0, maxLeanConcrete = 0;
    int32_t bottomY = 0, topY = 0;
    bool showTitle = false, showNodeIndices = false, showPanelIndices = false,
         showDimensions = false, showGrid = false, snapOn = false, showOpenings = false,
         showCrossSection = false, showRibSections = false;
    int16_t snapStep = 0;
    std::array<SectionBoxRec, 12> sectionBoxes{};

private:
    void LoadOptions();
    void DrawWallElevation();
    void DrawPanelElevation(const std::vector<IntPoint>& outline, int level, int32_t dy, int entry,
                            const PanRec& p, int panel, const ParRec& wall);
    void DrawOpeningElevation(const PanRec& p, int32_t xStart, bool aLeft, int32_t dy, int opening);
    void DrawCrossSection();
    void DrawSectionMarker(CanvasColour colour, bool withLine, int32_t x, int32_t y);
    void DrawRibSectionMarkers();
    int32_t StretchAt(int level, int32_t x) const;
};
