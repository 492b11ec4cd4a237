#pragma once
// The ties table window.
#include "grids/Fzkgrid.h"

class TgrxTir : public TzkGrid {
public:
    TgrxTir();
};

// "Tiranti": brings the ties table to the front, or opens it.
void ShowTirGrid();
