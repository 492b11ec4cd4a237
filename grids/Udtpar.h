#pragma once
// The model view tables: the walls of a level, the stretches of one wall, the braced
// macro-panels of a level, and the wall segments with their strengths for the report.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtPar : public zkData {
public:
    explicit TdtPar(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtTrt : public zkData {
public:
    explicit TdtTrt(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtMcp : public zkData {
public:
    explicit TdtMcp(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// Report only; needs the analysis.
class TdtMas : public zkData {
public:
    explicit TdtMas(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class ParGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

// The stretch window steps from wall to wall with Next and Previous.
class TrtGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    bool NextItem() override;
    bool PrevItem() override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

class McpGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};
