#pragma once
// The vibration modes table: period and participation factors of each computed mode.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtDin : public zkData {
public:
    // The current table shows the factors only; the report's legend adds the mass shares.
    explicit TdtDin(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class DinGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    bool NextItem() override;
    bool PrevItem() override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

// Modes computed by the analysis; 0 before one.
int ComputedModeCount();
