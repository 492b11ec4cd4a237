#pragma once
// The static check windows: foundation soil, in-plane and out-of-plane checks of a level.
#include "grids/Fzkgrid.h"

class TgrxVerFnd : public TzkGrid {
public:
    TgrxVerFnd();
};

class TgrxVplSt : public TzkGrid {
public:
    TgrxVplSt();
};

class TgrxVptSt : public TzkGrid {
public:
    TgrxVptSt();
};

void ShowVerFndGrid();
void ShowVplStGrid();
void ShowVptStGrid();
