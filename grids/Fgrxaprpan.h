#pragma once
// The window of the openings of the current panel.
#include "grids/Fzkgrid.h"

class TgrxAprPan : public TzkGrid {
public:
    TgrxAprPan();
};

// "Aperture pannelli": brings the openings table to the front, or opens it.
void ShowAprPanGrid();
