#pragma once
// The project-wide tables of fixed rows: the general-data texts of the report, the load
// conditions with their combination factors, and the partial factors of the check combinations.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtGen : public zkData {
public:
    TdtGen();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class GenGridRules : public GridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CurrentRow() const override { return 0; }
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};

class TdtLod : public zkData {
public:
    TdtLod();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
    // Columns, headers and hints of the code in force (the window's reload calls it before the
    // columns are built).
    void FitToCode();
};

class LodGridRules : public RecordGridRules<> {
public:
    LodGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    // The fixed names of the permanent loads and of the first variable category, and the fixed
    // types of every category but the variable ones 1..6.
    bool CellLocked(int column, int row) const override;
};

class TdtComb : public zkData {
public:
    TdtComb();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void FitToCode();
};

class CombGridRules : public GridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    // The names and the limit states, shown read-only, change through a paste.
    bool PastesInto(int column) const override;
    // The first combination has no seismic action.
    bool CellLocked(int column, int row) const override;
    int CurrentRow() const override { return 1; }
    int RowCount() const override;
    std::string Title() const override;
};
