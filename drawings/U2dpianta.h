#pragma once
// The plan of the current level: nodes and node regions, panels with their openings, floors,
// ties, dimensions, centres and the DXF background. One class serves the editable plan and the
// three check maps drawn over it.
#include <string>

#include "drawings/Undisegno.h"

struct PanRec;
struct AprEntry;
struct TirRec;

// Where the plan dimension of a panel, an opening or a tie is placed: 0 none, 1..4 the side.
// It is kept in the first spare word after the element's own fields.
int16_t PanDimensionCode(const PanRec& p);
int16_t AprDimensionCode(const AprEntry& e);
int16_t TirDimensionCode(const TirRec& t);

// Colours of the DXF background by its colour index.
CanvasColour DxfBackgroundColour(int index);

// The rubber band of a panel between client points P and Q at scale pixels per millimetre: its
// thickness about the axis moved by the axis offset. Returns the length in metres; 0, and no
// corners, when P = Q.
double PanBandCorners(const PanRec& pan, IntPoint p, IntPoint q, double scale, IntPoint out[4]);
// The plan symbol of an opening at pixel abscissa a along the panel's axis from its client start
// point s: the open polyline 0..11 plus the lines 2-9 and 3-8.
void AprSymbolPoints(int a, const PanRec& pan, const AprEntry& e, IntPoint s, double scale,
                     IntPoint out[12]);

std::string PlanCaption();
std::string DomainCaption();
std::string VerifDemandCaption();
std::string SeismicDemandCaption();

// The fill of a utilisation ratio: white at 0, turning to red at 2.5 for positive ratios and to
// blue at -2.5 for negative (flexural) ones.
CanvasColour UtilisationColour(double r);
// The hover texts of element check e (1-based) of a level on the demand maps, with whether
// they tell a collapse or a failed check; empty without that check.
std::string SeismicDemandQuery(int level, int e, bool& alarm);
std::string VerifDemandQuery(int level, int e, bool& alarm);

class cDisPia : public cDisegno {
public:
    // Screen: laid out, fitted to the client area and drawn.
    cDisPia(DrawKind kind, int clientHeight, int clientWidth);
    // Print: laid out at the paper scale; gives the size of the extents and their lower corner
    // in device pixels.
    cDisPia(DrawKind kind, int& outHeight, int& outWidth, IntPoint& outCorner, double denominator,
            double pxPerMm, bool drawingFlag);

    void Layout() override;
    bool Draw() override;
    bool DrawOn(cCanvas* target, cDxfWriter* writer, int x, int y) override;

    std::string TitleText() const;
    void DrawOpening(int panel, int opening);

    int32_t nodeSize = 0;
    bool showTitle = false, showNodeNumbers = false, showPanelNumbers = false,
         showFloorNumbers = false, showSegmentNumbers = false, showGrid = false, snapOn = false,
         showNodes = false, showPanels = false, showJoists = false, showOpenings = false,
         showTiesAndRingBeams = false, showDimensions = false, showCentres = false,
         showDxfBackground = false;
    bool showCircleLabels = false, showGridLabels = false, showWalls = false,
         showDemandCircles = false, showCapacityDomains = false, showCircularGrid = false;
    bool showLegend = false;
    double maxPga = 0, gridStepPga = 0.1, mmPerG = 0;

    // The check maps (kinds 1..3), in U2dmappe.cpp.
    void DrawDomainMapNtc();
    void DrawDomainMapDm();
    void DrawDomainLegendNtc(int32_t x0, int32_t y0);
    void DrawDomainLegendDm(int32_t x0, int32_t y0);
    void DrawWallSegments(int panel);
    CanvasColour NodeUtilisationColour(int level, int node);
    void DrawSeismicLegend(int32_t x0, int32_t y0);
    void DrawCheckLegend(int32_t x0, int32_t y0);
    IntPoint LegendPosition();

private:
    void LayoutDomain();
    // The circles of the acceleration grid every tenth of g; the tenth one's label ends in the
    // unit given.
    void DrawCircularGrid(IntPoint c, const char* unitAtOne);
    void DrawMap();
    // The legend rows of the limit states: their names, colours and the widest name.
    void DrawDomainLegend(int32_t x0, int32_t y0, const char* const names[],
                          const CanvasColour colours[], int count, const std::string& widest);
    // The 16 boxes of a utilisation scale from x1, the last six marked as past the limit.
    void DrawScaleBoxes(int32_t x1, int32_t y, int32_t h, double sign, bool hatchTail);
    // The tick at 1.0, the scale's labels and the two words either side of the tick.
    void DrawScaleLabels(int32_t x1, int32_t y0, int32_t h, double tickTop, double tickBottom,
                         const std::string& left, const std::string& right);

    void LoadOptions();
    bool DxfBackgroundVisible() const;
    IntPoint TitlePosition();
    void SetLayers(int line, int fill, int text);
    void DrawDxfBackground();
    void DrawNode(int i);
    void DrawNodeRegion(int i, bool inner);
    void DrawPanelBody(int k);
    void DrawPanelEdges(int k);
    void DrawPanelDimension(int k);
    // Tie k of the level: a sound one in black with its diameter, one the analysis refuses
    // (TirIsValid) marked in red with what is known of it.
    void DrawTie(int k);
    void DrawFaultyTie(int k);
    void DrawFloorSymbol(int k);
    void DrawFloorJoists(int k);
    // Every floor of the level: its joists, or its span symbol.
    void DrawFloors();
    void DrawJoist(IntPoint a, IntPoint b, int32_t base);
    void DrawCentres();
    int Level() const;
};
