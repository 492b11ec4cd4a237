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

// Whether results may be shown: the analysis exists and is done.
bool ResultsShown();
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

// The rules of a read-only table of items of one kind: the window shows rows() rows under
// title() with row current() (1-based) selected, and a row makes item itemOfRow(row) current
// (none when negative).
class ViewGridRules : public GridRules {
public:
    struct Source {
        int kind;
        int (*itemOfRow)(int row);
        int (*current)();
        int (*rows)();
        std::string (*title)();
    };
    explicit ViewGridRules(const Source& source) : m_source(source) {}
    void RowSelected(int row) override;
    int CurrentRow() const override { return m_source.current(); }
    int RowCount() const override { return m_source.rows(); }
    std::string Title() const override { return m_source.title(); }

private:
    Source m_source;
};

// The three windows follow the current level; a row makes its element check current.
class VerFndGridRules : public ViewGridRules {
public:
    VerFndGridRules();
};

class VplStGridRules : public ViewGridRules {
public:
    VplStGridRules();
};

class VptStGridRules : public ViewGridRules {
public:
    VptStGridRules();
};
