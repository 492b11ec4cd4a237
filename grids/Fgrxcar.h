#pragma once
// The storey mass and stiffness window.
#include "grids/Fzkgrid.h"

class TgrxCar : public TzkGrid {
public:
    TgrxCar();
};

// "Rigidezze di piano": refreshes and brings the table to the front, or opens it.
void ShowCarGrid();
