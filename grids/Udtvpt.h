#pragma once
// The seismic out-of-plane checks of the wall segments of the current level: one row per
// segment under NTC 2008, two (maximum and minimum combination) under D.M. 1996.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtVptSi08 : public zkData {
public:
    explicit TdtVptSi08(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class TdtVptSi81 : public zkData {
public:
    explicit TdtVptSi81(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

// rowsPerSegment is 1 for the NTC 2008 table, 2 for the D.M. 1996 one.
class VptSiGridRules : public LevelGridRules {
public:
    VptSiGridRules(int rowsPerSegment, int titleId) : m_rows(rowsPerSegment), m_title(titleId) {}
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;

private:
    int m_rows, m_title;
};

// Wall segments of the current level with a check record; 0 before an analysis.
int CurrentLevelSegmentCount();

constexpr int kVptSi08Title = 22201, kVptSi81Title = 22101;
