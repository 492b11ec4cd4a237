#pragma once
// The window of the strengthening of the panels of the current level.
#include "grids/Fzkgrid.h"

class TgrxRinPan : public TzkGrid {
public:
    TgrxRinPan();
};

// "Rinforzi pannelli": brings the strengthening table to the front, or opens it.
void ShowRinPanGrid();
