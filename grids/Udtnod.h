#pragma once
// The nodes table: one row per plan node, with its plan coordinates.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtNod : public zkData {
public:
    TdtNod();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class NodGridRules : public RecordGridRules<> {
public:
    NodGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    bool BuildsColumnsOnce() const override { return true; }
};
