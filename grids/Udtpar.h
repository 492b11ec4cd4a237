#pragma once
// The model view tables: the walls of a level, the stretches of one wall, the braced
// macro-panels of a level, and the wall segments with their strengths for the report.
#include "grids/Udtver.h"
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

class ParGridRules : public ViewGridRules {
public:
    ParGridRules();
};

// The stretch window steps from wall to wall with Next and Previous.
class TrtGridRules : public ViewGridRules {
public:
    TrtGridRules();
    bool NextItem() override;
    bool PrevItem() override;
};

class McpGridRules : public ViewGridRules {
public:
    McpGridRules();
    bool BuildsColumnsOnce() const override { return true; }
};
