#pragma once
// The floors table (one row per floor of the current level) and the floor-raises table (one row
// per node of the current floor's polygon).
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

struct SolRec;

class TdtSol : public zkData {
public:
    // current: the title names the current level; false gives the collective title.
    explicit TdtSol(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class SolGridRules : public RecordGridRules<LevelGridRules> {
public:
    SolGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
};

class TdtQuoSol : public zkData {
public:
    explicit TdtQuoSol(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class QuoSolGridRules : public LevelGridRules {
public:
    // The raise of a node is typed only at the floor's reference nodes.
    bool CellLocked(int column, int row) const override;
    int SetCellValue(int column, int row, const CellValue& value) override;
    void RowSelected(int row) override;
    bool NextItem() override;
    bool PrevItem() override;
    // Brings the current floor into the level's range.
    void SelectValidFloor();
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};

// The floor the raises table shows: floor currentSol of the current level, or the floor
// template while the level has none.
SolRec& CurrentRaisesFloor();
