#pragma once
// The windows of the general data, the load conditions and the check combinations.
#include "grids/Fzkgrid.h"

class TgrxGen : public TzkGrid {
public:
    TgrxGen();
};

// The columns of these two depend on the code in force: every reload fits them to it.
class TgrxLod : public TzkGrid {
public:
    TgrxLod();
    void Reload() override;
};

class TgrxComb : public TzkGrid {
public:
    TgrxComb();
    void Reload() override;
};

// "Generali", "Carichi", "Combinazioni di carico": bring the table to the front, or open it.
void ShowGenGrid();
void ShowLodGrid();
void ShowCombGrid();
