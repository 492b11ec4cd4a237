#pragma once
// The tables of single panels of the current level: the openings of the current panel, and the
// strengthening and own mechanical values of every panel.
#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"

struct PanRec;

class TdtAprPan : public zkData {
public:
    explicit TdtAprPan(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class AprPanGridRules : public LevelGridRules {
public:
    int SetCellValue(int column, int row, const CellValue& value) override;
    void RowSelected(int row) override;
    bool InsertRecord(int position) override;
    bool DeleteRecord(int position) override;
    bool NextItem() override;
    bool PrevItem() override;
    int CurrentRow() const override;
    int RowCount() const override;
    std::string Title() const override;
    bool BuildsColumnsOnce() const override { return true; }
};

class TdtRinPan : public zkData {
public:
    explicit TdtRinPan(bool current);
    void GetCell(int column, int row, bool& alert, CellValue& value) override;
    void PrepareColumns() override;
};

class RinPanGridRules : public RecordGridRules<LevelGridRules> {
public:
    RinPanGridRules();
    int SetCellValue(int column, int row, const CellValue& value) override;
    int CheckRow(int row) override;
    bool CellLocked(int column, int row) const override;

private:
    // Column 1: the strengthening type and the layers it brings; the change depth.
    int SetStrengthening(PanRec& p, int index);
    // Columns 6..14: the own mechanical values; the change depth.
    int SetMechanics(PanRec& p, int column, const std::string& text);
};
