#pragma once
// Helpers of the grid window tests: the input helpers, and the window behind a grid handle.
#include "grids/Fzkgrid.h"
#include "tests/grids/GridInput.h"

inline TzkGrid* GridWindow(GridFormHandle* g) {
    return dynamic_cast<TzkGrid*>(FormWidget(g));
}
