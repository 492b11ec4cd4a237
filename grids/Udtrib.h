#pragma once
// The overturning check table: the user's sections across the walls with their results.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtRib : public zkData {
public:
    TdtRib();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

// Name, wall and abscissa are edited; every edit places and computes the section again.
class RibGridRules : public GridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    void RowSelected(int row) override;
    bool InsertRecord(int position) override;
    bool DeleteRecord(int position) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};
