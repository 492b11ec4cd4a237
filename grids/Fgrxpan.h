#pragma once
// The nodes and panels table windows.
#include "grids/Fzkgrid.h"

class TgrxNod : public TzkGrid {
public:
    TgrxNod();
};

class TgrxPan : public TzkGrid {
public:
    TgrxPan();
};

// "Nodi" and "Pannelli": bring the table to the front, or open it.
void ShowNodGrid();
void ShowPanGrid();
