#pragma once
// The floors table window.
#include "grids/Fzkgrid.h"

class TgrxSol : public TzkGrid {
public:
    TgrxSol();
};

// "Solai": brings the floors table to the front, or opens it.
void ShowSolGrid();
