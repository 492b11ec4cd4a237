#pragma once
// The storey tables: masses, stiffnesses and centres per level, and the regularity ratios of
// the storeys that the report prints.
#include "grids/Udtver.h"
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtCar : public zkData {
public:
    TdtCar();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// Report only: one row per storey above the foundation level.
class TdtRgs : public zkData {
public:
    TdtRgs();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// Read-only; a row makes its level current.
class CarGridRules : public ViewGridRules {
public:
    CarGridRules();
};
