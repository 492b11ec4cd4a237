#pragma once
// The overturning check window.
#include "grids/Fzkgrid.h"

class TgrxRib : public TzkGrid {
public:
    TgrxRib();
};

// "Ribaltamento delle pareti": brings the table to the front, or opens it.
void ShowRibGrid();
