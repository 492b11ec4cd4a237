#pragma once
// Our grid control: a table view over its own cell store, with number, text, check-box,
// drop-down list, button and colour columns, per-cell colours and bold red alerts, and the
// exports of the table as HTML, XML and tab-separated text. The owner decides what an edit
// means through the hooks below; the grid itself never changes a value on its own.
#include <QColor>
#include <QString>
#include <QStringList>
#include <QTableView>
#include <QVariant>
#include <functional>
#include <string>
#include <vector>

class PGridModel;

enum class PGridColumnKind { Number, Text, Check, List, Button, Colour };

struct PGridColumn {
    PGridColumnKind kind = PGridColumnKind::Text;
    QString caption;
    Qt::Alignment alignment = Qt::AlignLeft;
    int width = 60; // pixels
    bool editable = false;
    bool integer = false; // a number column without decimals
    int decimals = 0;
    // A text column whose texts the table makes ("5.0  (21.7)"): their numbers are shown with
    // the user's decimal separator, as numbers are; names keep what the user typed.
    bool madeText = false;
    QStringList items; // a list column's items
};

struct PGridCell {
    // Number: double; Text and Colour: QString (a colour cell's text is its 0x00BBGGRR value);
    // Check: bool; List: int index; Button: none.
    QVariant value;
    bool empty = false; // shows nothing and refuses editing
    QColor back = Qt::white;
    bool alert = false; // bold red text
};

class PGrid : public QTableView {
public:
    explicit PGrid(QWidget* parent = nullptr);
    ~PGrid() override;

    void SetColumns(const std::vector<PGridColumn>& columns);
    int ColumnCount() const;
    const PGridColumn& Column(int c) const;
    // Decimals and items of a column, keeping its caption and width.
    void SetColumnDecimals(int c, int decimals);
    void SetColumnItems(int c, const QStringList& items);
    void SetColumnPixelWidth(int c, int width);
    // The pixels a column needs to show its caption, its list's items and the text of its
    // cells whole (of one row, or of every row when row is negative).
    int ContentWidth(int c, int row = -1) const;

    int RowCount() const;
    void SetRowCount(int n);
    void InsertRow(int row);
    void DeleteRow(int row);
    void SetCell(int c, int row, const PGridCell& cell);
    const PGridCell& Cell(int c, int row) const;
    void SetCellBack(int c, int row, const QColor& back);
    // The text the grid shows in a cell.
    QString CellText(int c, int row) const;

    // The whole grid refuses editing.
    void SetReadOnly(bool readOnly);
    bool IsReadOnly() const;
    // Row height, header height and font.
    void SetMetrics(int fontHeight, int rowHeight);
    int RowHeight() const;
    int HeaderHeight() const;

    int SelectedRow() const;
    int SelectedColumn() const;
    void SelectCell(int c, int row);
    void ScrollToRow(int row);
    // An editor is open.
    bool Editing() const;
    // Applies the open editor's text, as the user's confirmation does, and closes it. While the
    // text is being applied the grid reports no editor, so that the owner may reload it.
    void ApplyEdit();
    // Closes the open editor without applying it.
    void EndEdit();
    // Opens the editor of the selected cell, as a key or a click does.
    bool StartEdit();

    // Groups changes so that the view repaints once.
    void BeginUpdate();
    void EndUpdate();

    // Exports: the HTML table with its headers, the XML document in UTF-8 (its numbers with the
    // point), and the text with cells separated by TAB and the lines of a cell joined by "|".
    // The HTML and the text keep the user's decimal separator, as a spreadsheet of the same
    // locale reads them.
    QString ToHtml(const QString& title) const;
    QByteArray ToXml(const QString& title) const;
    QString ToText() const;

    // Hooks. beforeEdit: may the cell be edited. edited: the editor's text changed.
    // accepted: the editor's text (a list's index, a check box's "1" or "0") is confirmed; the
    // owner decides what it means (the grid neither reads nor limits the number).
    // exited: an editor closed. beforeSelect: the selection moves to a new cell (the previous
    // row given). cellClicked: a cell was selected by the mouse or keys. keyDown: true when the
    // key was dealt with and the grid is to ignore it. hover: the column under the pointer.
    std::function<bool(int c, int row)> beforeEdit;
    std::function<void(int c, const QString& text, int row)> edited;
    std::function<void(int c, const QString& text, int row)> accepted;
    std::function<void()> exited;
    std::function<void(int c, int row, int previousRow)> beforeSelect;
    std::function<void(int c, int row)> cellSelected;
    std::function<bool(QKeyEvent* event)> keyDown;
    std::function<void(int c)> hover;

protected:
    bool edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void keyboardSearch(const QString& search) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) override;

private:
    friend class PGridDelegate;
    // A key given to the open editor: Enter applies the edit; Tab applies it and acts as on the
    // grid; Left and Right do so when the editor's text is selected whole or the caret stands
    // at its end in that direction. True when the key was dealt with.
    bool EditorKey(QWidget* editor, QKeyEvent* event);

    PGridModel* m_model;
    QWidget* m_editor = nullptr;
    bool m_applying = false;
    QModelIndex m_editIndex;
    int m_updates = 0;
};

// Writes the grid to a file by the save dialog's filter (1 text, 2 HTML, 3 XML, 4 text);
// the text is written as UTF-16 with its byte-order mark. The file is replaced whole or not at
// all: false, with the system's reason in *reason when given, when it cannot be written.
bool SaveGrid(const PGrid& grid, const QString& path, int filterIndex, const QString& title,
              std::string* reason = nullptr);
