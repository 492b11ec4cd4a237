#pragma once
// The closing tables of the seismic assessment: the seismic improvement of each active seismic
// check, and the storey vulnerability under NTC 2008 (LV1) and under D.M. 1996 (conventional).
#include <vector>

#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"
#include "model/Ucheck.h"

// The check slots of the improvement table, one a row: the seismic checks made as the model
// stands when the table is read, so that an open table follows the sections as they change.
std::vector<int> ImprovementCheckSlots();

class TdtQms : public zkData {
public:
    TdtQms();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtQvu08 : public zkData {
public:
    TdtQvu08();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class TdtQvu96 : public zkData {
public:
    TdtQvu96();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class QmsGridRules : public GridRules {
public:
    // Without a demand there is nothing to compare a capacity with.
    bool CellLocked(int column, int row) const override;
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};

// The vulnerability tables: rowsPerLevel rows per level, a row selects its level.
class VulnGridRules : public GridRules {
public:
    VulnGridRules(int rowsPerLevel, int titleId) : m_rows(rowsPerLevel), m_title(titleId) {}
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;

private:
    int m_rows, m_title;
};

class Qvu08GridRules : public VulnGridRules {
public:
    Qvu08GridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
};

class Qvu96GridRules : public VulnGridRules {
public:
    // The foundation level takes only its masonry kind; the strength of the computed kind is
    // the building's own.
    bool CellLocked(int column, int row) const override;
    Qvu96GridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
};

// Reference shear strength (kgf/m2) of the prevalent masonry kinds 0..6 of D.M. 1996.
constexpr int32_t kMasonryTauRef[7] = {3000, 5000, 8000, 11000, 11000, 12000, 20000};
