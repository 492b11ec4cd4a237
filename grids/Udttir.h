#pragma once
// The ties table: one row per tie of the current level.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtTir : public zkData {
public:
    explicit TdtTir(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class TirGridRules : public RecordGridRules<LevelGridRules> {
public:
    TirGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;

private:
    // Column 2: the tie re-created between the typed panels.
    void SetPanels(int row, const std::string& text);
};
