#pragma once
// The model view windows: walls, stretches of a wall and braced macro-panels of a level.
#include "grids/Fzkgrid.h"

class TgrxPar : public TzkGrid {
public:
    TgrxPar();
};

class TgrxTrt : public TzkGrid {
public:
    TgrxTrt();
};

class TgrxMcp : public TzkGrid {
public:
    TgrxMcp();
};

void ShowParGrid();
void ShowTrtGrid();
void ShowMcpGrid();
