#pragma once
// The windows of the seismic improvement and storey vulnerability tables.
#include "grids/Fzkgrid.h"

class TgrxQms : public TzkGrid {
public:
    TgrxQms();
};

class TgrxQvu08 : public TzkGrid {
public:
    TgrxQvu08();
};

class TgrxQvu96 : public TzkGrid {
public:
    TgrxQvu96();
};

// Registers their openers: the improvement table only for an analysed model, the vulnerability
// tables after running the computation of the code in force.
void RegisterAssessmentGridOpeners();
