#pragma once
// The levels table window.
#include "grids/Fzkgrid.h"

class TgrxLiv : public TzkGrid {
public:
    TgrxLiv();
};

// "Livelli": brings the levels table to the front, or opens it.
void ShowLivGrid();
