#pragma once
// The static check tables of the current level: foundation soil pressures, in-plane and
// out-of-plane checks of the wall segments, and the tie checks the report prints.
#include <cstdint>
#include <string>

#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

struct ElementCheckRec;
struct SegmentRec;

// The current level as a table index, and a table's title of the current level (current) or its
// collective title.
int TableLevel();
std::string LevelTitle(bool current, int ofLevel, int collective);

// The analysis results of a level, while the analysis is done: its wall-segment count and its
// element check records (the segments first); 0 and null otherwise.
int LevelSegmentCount(int level);
const ElementCheckRec* LevelElementCheck(int level, int k);
// The live segment of element check k of a level, or null.
const SegmentRec* LevelSegment(int level, int k);
// A stored masonry strength divided by a partial factor, in displayed units; 0 without factor.
double DesignStress(int32_t strength, double factor);
// "value  (limit)" with the given decimals.
std::string ValueWithLimit(double value, double limit, int decimals);
// A safety factor as shown: ">10" above 10, else two decimals; alert below 1.
std::string SafetyFactorText(double factor, bool& alert);

// Refills elementIndexList with the foundation elements of the current level and returns
// their number, which the foundation table shows.
int RefreshFoundationElements();

class TdtVerFnd : public zkData {
public:
    explicit TdtVerFnd(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class TdtVplSt : public zkData {
public:
    explicit TdtVplSt(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class TdtVptSt : public zkData {
public:
    explicit TdtVptSt(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

// Report only: the ties of the current level with their pull and punching checks.
class TdtVerTir : public zkData {
public:
    explicit TdtVerTir(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// The three windows: read-only, following the current level; a row makes its element check
// current.
class VerFndGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

class VplStGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

class VptStGridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};
