#pragma once
// The window of every data table: it owns one table model, shows it in our grid control, passes
// edits to the table's rules, inserts and deletes rows, moves between levels and items, carries
// out the state hub's requests and exports the table.
#include <memory>
#include <string>

#include "grids/Ugridrules.h"
#include "grids/Undatatab.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/Uguide.h"

class QKeyEvent;
class QMenu;

class TzkGrid : public PFormT<GridFormHandle> {
public:
    ~TzkGrid() override;

    // What the core asks of a grid window.
    int CheckRow(int row) override;
    void RescaleToFont() override;
    void FormDeactivate() override;
    void puSalvaClick() override;

    // The table's operations; by default those of its rules.
    virtual void CellButtonClick(int column, int row);
    virtual int SetCellValue(int column, int row, const CellValue& value);
    virtual void RowSelected(int row);
    virtual bool InsertRecord(int position);
    // The row the record the last insertion made stands on: the one asked, unless the rules
    // put it elsewhere.
    int InsertedRow(int asked) const;
    virtual bool DeleteRecord(int position);
    virtual bool NextLevel();
    virtual bool PrevLevel();
    virtual bool NextItem();
    virtual bool PrevItem();
    virtual void Reload();

    void BuildColumns();
    // The grid column of a column of the table.
    PGridColumn AddColumn(int column, const ColumnDesc& descriptor) const;
    void LoadRow(int row);
    void LoadRows(int current, int count, const std::string& title);
    void PaintRowColours(int row);
    // Carries out a request; a non-zero result asks for a reload of the whole table.
    int ExecuteCommand(int code);
    // Gives the open editor's text to the record it was opened on, as its confirmation does,
    // and closes it; false when no editor was open.
    bool CommitEditor();
    void UpdateTotalWidth();
    void FitHeightToRows();
    // The width of the window: its columns, and the vertical scroll bar while not every row is
    // in view; no wider than the area it lives in, where it scrolls sideways.
    void FitWidth();
    // Widens the columns to show their captions, lists and values whole (of one row, or of all
    // rows), up to a width past which the tooltip shows the rest; anew also narrows them.
    void FitColumnWidths(int row = -1, bool anew = false);
    void FormActivate();
    // Writes the table by a save-dialog filter index (1 text, 2 HTML, 3 XML, 4 text); a file
    // that cannot be written is told, with the reason, and false returned.
    bool ExportTo(const std::string& path, int filterIndex);

    PGrid* Grid;
    QMenu* PopupMenu1;
    std::unique_ptr<zkData> model;
    std::unique_ptr<GridRules> rules;
    bool rowEdited = false;
    int totalWidth = 0;
    bool rebuildingColumns = false;
    bool noRecords = false;

protected:
    TzkGrid(GridFormHandle** global, int capabilities, int hintId, GuideTopic topic,
            std::unique_ptr<zkData> tableModel, std::unique_ptr<GridRules> tableRules);
    void OnRequest(int request) override;
    void OnClose() override;

private:
    bool GridBeforeEdit(int column, int row);
    void GridEdit(int column, const QString& text, int row);
    void GridEditAccept(int column, const QString& text, int row);
    void GridEditExit();
    void GridSelectCell(int column, int row);
    void GridBeforeSelect(int column, int row, int previousRow);
    bool GridKeyDown(QKeyEvent* event);
    void GridMouseMove(int column);
    void PasteCell();
    // Whether a value from that source may reach the cell; the placeholder row of an empty
    // table takes one only in a table whose records the user makes.
    bool TakesValue(int column, int row, CellSource source);
    // The first column of the row that takes a typed value; 0 when none does.
    int FirstInputColumn(int row);
    // Gives a typed or pasted value to the table, telling the user when a number column was
    // given no number or the cell takes nothing, and shows the row or the table again.
    void CommitValue(int column, int row, const CellValue& value,
                     CellSource source = CellSource::Typed);
    // The user's text as the table keeps it; a character the project's code page cannot hold
    // is refused with a message.
    bool TextForTable(const QString& text, std::string& out);
    // Reloads the selected row when the window paints, unless a whole refresh is due.
    void PostReloadRow();
    void SelectRow(int row);
    const ColumnDesc* Desc(int column) const;
    QSize FrameExtra();
    // The room the window may take: the area it is kept in view within.
    QSize AreaSize() const;
    void resizeEvent(QResizeEvent* event) override;

    std::string m_hint;
    bool m_loading = false;
    bool m_loadingRows = false;
};

// Shows the open window of a table or creates it.
template <class Window> void ShowGridWindow(GridFormHandle* open) {
    if (open)
        BringToFront(open);
    else
        (new Window)->ShowForm();
}
