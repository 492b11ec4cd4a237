#pragma once
// The floor-raises table window: the nodes of the current floor's polygon.
#include "grids/Fzkgrid.h"

class TgrxQuoSol : public TzkGrid {
public:
    TgrxQuoSol();
    void Reload() override;
};

// "Rialzi solai": brings the floor-raises table to the front, or opens it.
void ShowQuoSolGrid();
