#pragma once
// The pushover result tables: global results (NTC 2008), mass participation of the scans,
// verification of the current limit state (NTC 2008) and the D.M. 1996 results.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

class TdtPshAna08 : public zkData {
public:
    TdtPshAna08();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtPshMecc : public zkData {
public:
    TdtPshMecc();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    // The largest first-mode mass participation over the computed scans.
    double pmax = 0;
};

class TdtPshVer08 : public zkData {
public:
    // The current table's title names the current limit state.
    explicit TdtPshVer08(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

class TdtPshVer96 : public zkData {
public:
    TdtPshVer96();
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
};

// The NTC 2008 tables: a row selects its angle and distribution at the current limit state.
class Psh08GridRules : public GridRules {
public:
    explicit Psh08GridRules(int titleId) : m_title(titleId) {}
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;

private:
    int m_title;
};

// The verification table also steps through the selected limit states.
class PshVer08GridRules : public Psh08GridRules {
public:
    PshVer08GridRules();
    bool NextItem() override;
    bool PrevItem() override;
    std::string Title() const override;
};

class PshVer96GridRules : public GridRules {
public:
    void RowSelected(int row) override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
};

// Title ids of the tables, which their windows load.
constexpr int kPshAna08Title = 22601, kPshMeccTitle = 23401, kPshVer08Title = 22701,
              kPshVer96Title = 22501;
