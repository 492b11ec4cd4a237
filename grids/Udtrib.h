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
class RibGridRules : public RecordGridRules<> {
public:
    RibGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    // Ins puts the section deleted last back, or adds a new one and says where: the row it
    // lands on is rowAfter.
    bool InsertRecord(int position) override;
};
