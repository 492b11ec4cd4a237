#pragma once
// The levels table: one row per storey level, the foundation level first.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtLiv : public zkData {
public:
    TdtLiv();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class LivGridRules : public LevelGridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    void RowSelected(int row) override;
    bool InsertRecord(int position) override;
    bool DeleteRecord(int position) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};
