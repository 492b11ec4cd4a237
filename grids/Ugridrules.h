#pragma once
// The table-specific half of a grid window, free of the window system: how a typed value is
// written through the model operations, how a row is validated, how records are inserted and
// deleted, and what the window reloads. The window (TzkGrid) calls these; tests call them too.
#include <string>

#include "grids/Undatatab.h"
#include "shell/Unflux.h"

class GridRules {
public:
    virtual ~GridRules() = default;

    // Writes a typed or pasted value into the record of the row; returns CheckRow(row).
    virtual int SetCellValue(int column, int row, const CellValue& value) {
        (void)column, (void)value;
        return CheckRow(row);
    }
    // 0 when the row is valid, else the 1-based column of its first invalid cell.
    virtual int CheckRow(int row) {
        (void)row;
        return 0;
    }
    // The row's record becomes the current item of its kind.
    virtual void RowSelected(int row) { (void)row; }
    virtual void CellButtonClick(int column, int row) { (void)column, (void)row; }
    // Positions are 1-based; true when the model did it.
    virtual bool InsertRecord(int position) {
        (void)position;
        return false;
    }
    virtual bool DeleteRecord(int position) {
        (void)position;
        return false;
    }
    // Asked by the table's deletion before it deletes: a record that takes others with it (a
    // level's panels and floors, a panel's openings) goes only when the user says so. True for
    // a record that takes nothing else, and for one its deletion refuses with its own reason.
    virtual bool ConfirmDeletion(int position) {
        (void)position;
        return true;
    }
    // Navigation; true when the table is to be reloaded.
    virtual bool NextLevel() { return false; }
    virtual bool PrevLevel() { return false; }
    virtual bool NextItem() { return false; }
    virtual bool PrevItem() { return false; }

    // What a reload shows: the current record (1-based), the rows and the title.
    virtual int CurrentRow() const = 0;
    virtual int RowCount() const = 0;
    virtual std::string Title() const = 0;
    // Tables whose columns never change build them once, when the window is created.
    virtual bool BuildsColumnsOnce() const { return false; }
    // A column shown read-only that the table changes only through a paste.
    virtual bool PastesInto(int column) const {
        (void)column;
        return false;
    }
    // A cell of an input column that shows a value the table keeps by a rule of its own on this
    // row (a value computed, or owned by a setting of another column): it takes nothing typed
    // or pasted, as a read-only column does.
    virtual bool CellLocked(int column, int row) const {
        (void)column, (void)row;
        return false;
    }

    // Set by SetCellValue when it takes nothing on purpose (a question the user declined, a
    // place refused): the limit a value was brought to is not told then, since nothing was
    // stored.
    bool declined = false;
    // Set by SetCellValue when the edit moved the record to another row (0-based): the row the
    // stored value is read back from.
    int rowAfter = -1;
    // Set by SetCellValue when its status already tells what the cell stored other than given.
    bool told = false;
};

// A table whose level buttons move the current level up and down (wrapping).
class LevelGridRules : public GridRules {
public:
    bool NextLevel() override;
    bool PrevLevel() override;
};

// The rows of a table of model records: the kind a selected row makes current (row + first),
// the number of rows, the current record's row (1-based), the title, and the model's insertion
// and deletion at a 1-based position (none for a table whose rows the user does not make).
struct RecordRows {
    int kind;
    int first;
    int (*count)();
    int (*current)();
    std::string (*title)();
    bool (*insert)(int position);
    bool (*remove)(int position);
};

// The rules every table of model records shares; a table adds its edits and its row check.
template <class Base = GridRules> class RecordGridRules : public Base {
public:
    explicit RecordGridRules(const RecordRows& rows) : m_rows(rows) {}
    void RowSelected(int row) override { SelectCurrent(m_rows.kind, row + m_rows.first); }
    bool InsertRecord(int position) override { return m_rows.insert && m_rows.insert(position); }
    bool DeleteRecord(int position) override { return m_rows.remove && m_rows.remove(position); }
    int CurrentRow() const override { return m_rows.current(); }
    int RowCount() const override { return m_rows.count(); }
    std::string Title() const override { return m_rows.title(); }

private:
    RecordRows m_rows;
};

// The status text of a list the table reads whole and refused, with the reason.
std::string RefusedListText(const std::string& reason);

// Sets the status text "Attenzione" when bad (a 1-based column) is not 0; returns bad.
int WarnInvalidRow(int bad);

// What became of a value typed or pasted into a cell.
enum class CellCommit {
    Applied,       // the table's rules took it (they may still have changed nothing)
    NotApplicable, // the cell is silver, read-only, or no item of its list
    NotANumber,    // a number column was given a text that reads as no number
};

// How a value reaches a cell: typed into its editor or picked from its list, or pasted.
enum class CellSource { Typed, Pasted };

struct CellCommitResult {
    CellCommit status = CellCommit::NotApplicable;
    int bad = 0; // CheckRow of the row after the edit
};

// Whether a value from that source may reach the cell: an input column, or a paste into a
// column the table changes only through pastes, on a row the cell applies to (or the
// placeholder row of an empty table).
bool CellTakesValue(zkData& table, GridRules& rules, int column, int row, CellSource source);

// The one path of a typed or pasted value into a table. A cell that does not take the value
// refuses it, as does a list index outside the list, and the status text says so. A number
// column reads the value as a number (integer columns as a whole number) and keeps it within
// the column's limits before the rules see it, so no value is stored outside them whatever its
// source. An emptied cell is read as 0; a paste of no text is refused, the cell keeping its
// value. A list cell takes a pasted item's text. Every status names the column: the limit a
// value was brought to, a value the table stored other than given (read back from the cell),
// and a value the table did not take, with its reason. The placeholder row of an empty table takes
// the value too: the rules then create the first record. A row left invalid sets the status text
// "Attenzione" (the user is warned, never blocked).
CellCommitResult CommitCellValue(zkData& table, GridRules& rules, int column, int row,
                                 const CellValue& value, CellSource source = CellSource::Typed);
// A list cell copied within this program carries its item's identity beside the text, so that a
// paste takes the very record copied even where two items share a name (a copied record):
// the column's table kind, the list as it was and the item's place in it. Empty for a cell that
// is no item of a list.
std::string CopiedItemData(zkData& table, int column, const CellValue& value);
// The item of the cell's list that copied data names: its index when the copy came from this
// column of a table of the same kind and the list is still the one copied from; -1 otherwise
// (a copy from elsewhere, a list changed since, data that is not ours), and the paste then
// reads the text, refusing a name that more than one item has.
int CopiedItemIndex(zkData& table, int column, const std::string& copied);
// Writes the status text of a table action that was refused: the reason the model gave, or
// else the text id given.
void SayRefused(int textId);
// An edited row being left: CheckRow, with the same warning.
int CheckEditedRow(GridRules& rules, int row);
