#pragma once
// The panels table: one row per panel of the current level.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

struct PanRec;

class TdtPan : public zkData {
public:
    // current: the title names the current level; false gives the collective title.
    explicit TdtPan(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class PanGridRules : public RecordGridRules<LevelGridRules> {
public:
    PanGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    bool ConfirmDeletion(int position) override;
    bool CellLocked(int column, int row) const override;

private:
    // Column 1: the end nodes typed as 1-based numbers.
    void SetEndNodes(int row, const std::string& text);
    // Column 2: the combined foundation, masonry and beam type index; the change depth.
    int SetElementType(PanRec& p, int index);
};
