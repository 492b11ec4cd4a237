#pragma once
// The nodes table: one row per plan node, with its plan coordinates.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtNod : public zkData {
public:
    TdtNod();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class NodGridRules : public GridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    void RowSelected(int row) override;
    bool InsertRecord(int position) override;
    bool DeleteRecord(int position) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};
