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

class LivGridRules : public RecordGridRules<LevelGridRules> {
public:
    LivGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    bool ConfirmDeletion(int position) override;
};
