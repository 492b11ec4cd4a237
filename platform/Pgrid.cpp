/*
 * A table widget on QTableView whose cells the owner fills and whose edits the owner judges
 * through callbacks. PGridModel holds the columns and rows of PGridCell, and turns each cell into
 * text, colours, check states and tooltips by its column's kind. PGridDelegate opens a combo box
 * for list columns and a line edit for the others, and records the open editor and its index in
 * the grid. Each key typed reaches edited at once; confirming a value passes its text to accepted,
 * and the owner writes cells back with SetCell. BeginUpdate and EndUpdate gather cell changes into
 * one repaint, and the grid exports itself as HTML, XML or tab-separated text, which SaveGrid
 * writes to a file.
 */
#include "platform/Pgrid.h"

#include <QAbstractTableModel>
#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QRegularExpression>
#include <QStringEncoder>
#include <QStyle>
#include <QStyledItemDelegate>
#include <cmath>
#include <span>

#include "model/Uninout.h"
#include "model/Usafefile.h"
#include "platform/Pqt.h"
#include "shell/Unflux.h"

namespace {

// A colour cell holds 0x00BBGGRR.
QColor FromBgr(qint64 bgr) {
    // Red is the low byte: 0x336699 gives red 153 (0x99), green 102 (0x66) and blue 51 (0x33).
    return QColor(static_cast<int>(bgr & 0xFF), static_cast<int>((bgr >> 8) & 0xFF),
                  static_cast<int>((bgr >> 16) & 0xFF));
}

// The numbers in a text with the separator, however they were written.
QString TextNumbers(const QString& text, char separator) {
    return QString::fromStdString(LocaliseNumbers(text.toStdString(), separator, true));
}

QString NumberText(const PGridColumn& col, const QVariant& v,
                   char separator = LocaleDecimalSeparator()) {
    bool ok = false;
    // ok is false for a text that is no number, such as a bound written in words.
    const double d = v.toDouble(&ok);
    // A bound in words (">2475") where a number cannot say the value.
    if (!ok) return TextNumbers(v.toString(), separator);
    // Integer columns round half away from zero: 2.5 shows 3, and -2.5 shows -3.
    if (col.integer) return QString::number(static_cast<qint64>(std::llround(d)));
    // Decimals are held to 0 to 4, and 'f' never writes thousands marks.
    QString s = QString::number(d, 'f', std::clamp(col.decimals, 0, 4));
    // A value rounding to zero shows without its sign.
    if (s.startsWith('-') && !s.contains(QRegularExpression("[1-9]"))) s.remove(0, 1);
    // The user's decimal separator, on screen and in every export, with no thousands marks: a
    // spreadsheet of the same locale reads the number whole.
    return s.replace(QLatin1Char('.'), QLatin1Char(separator));
}

// The room a cell's text leaves on either side: the item view's text margin and its frame.
int TextMargins(const QWidget* view) {
    // With a focus-frame margin of 2 this leaves 2 * 3 + 2 = 8 pixels.
    return 2 * (view->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, view) + 1) + 2;
}

QString Escaped(const QString& s) {
    return s.toHtmlEscaped();
}

// Returned for any position outside the grid; callers compare its address to tell such a position
// from a real cell.
const PGridCell kNoCell{};

} // namespace

class PGridModel : public QAbstractTableModel {
public:
    explicit PGridModel(PGrid* grid) : QAbstractTableModel(grid), m_grid(grid) {}

    std::vector<PGridColumn> columns;
    // Indexed [row][column] although the methods take the column first. Every row holds one cell
    // per column; SetColumns, SetRowCount and InsertRowAt keep that so.
    std::vector<std::vector<PGridCell>> rows;
    bool readOnly = false;

    int rowCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(rows.size());
    }
    int columnCount(const QModelIndex& parent = {}) const override {
        return parent.isValid() ? 0 : static_cast<int>(columns.size());
    }

    const PGridCell& CellAt(int c, int row) const {
        if (row < 0 || row >= static_cast<int>(rows.size()) || c < 0 ||
            c >= static_cast<int>(columns.size()))
            return kNoCell;
        return rows[static_cast<size_t>(row)][static_cast<size_t>(c)];
    }

    QString Text(int c, int row, char separator = LocaleDecimalSeparator()) const {
        const PGridCell& cell = CellAt(c, row);
        // An empty cell or an unset value shows no text, whatever the column's kind.
        if (cell.empty || !cell.value.isValid()) return {};
        const PGridColumn& col = columns[static_cast<size_t>(c)];
        switch (col.kind) {
        case PGridColumnKind::Number:
            return NumberText(col, cell.value, separator);
        case PGridColumnKind::Text:
            return col.madeText ? TextNumbers(cell.value.toString(), separator)
                                : cell.value.toString();
        case PGridColumnKind::Colour:
            return cell.value.toString();
        case PGridColumnKind::Check:
            // Copies and exports read a check as 1 or 0.
            return cell.value.toBool() ? "1" : "0";
        case PGridColumnKind::List: {
            const int i = cell.value.toInt();
            // A list cell holds an index into the column's items; an index out of range shows no
            // text.
            return i >= 0 && i < col.items.size() ? col.items[i] : QString();
        }
        case PGridColumnKind::Button:
            return {};
        }
        return {};
    }

    bool Editable(int c, int row) const {
        const PGridCell& cell = CellAt(c, row);
        // The column range check keeps the columns lookup in bounds, whatever kNoCell holds.
        return !readOnly && !cell.empty && c >= 0 && c < static_cast<int>(columns.size()) &&
               columns[static_cast<size_t>(c)].editable;
    }

    QVariant data(const QModelIndex& index, int role) const override {
        const int c = index.column(), row = index.row();
        const PGridCell& cell = CellAt(c, row);
        // A position outside the grid has no data in any role.
        if (&cell == &kNoCell) return {};
        const PGridColumn& col = columns[static_cast<size_t>(c)];
        switch (role) {
        case Qt::DisplayRole:
            // A check box shows its box only, a colour its swatch (its number is for copies);
            // a button its dots.
            if (col.kind == PGridColumnKind::Check || col.kind == PGridColumnKind::Colour) return {};
            if (col.kind == PGridColumnKind::Button) return cell.empty ? QString() : "...";
            return Text(c, row);
        case Qt::EditRole:
            // A list cell edits as its index, which setEditorData hands to the combo box.
            if (col.kind == PGridColumnKind::List) return cell.value;
            return Text(c, row);
        case Qt::CheckStateRole:
            if (col.kind != PGridColumnKind::Check || cell.empty) return {};
            return cell.value.toBool() ? Qt::Checked : Qt::Unchecked;
        case Qt::BackgroundRole:
            if (col.kind == PGridColumnKind::Colour && !cell.empty && cell.value.isValid())
                return FromBgr(cell.value.toLongLong());
            // Any other cell takes the owner's own background for it.
            return cell.back;
        case Qt::ForegroundRole:
            // A cell in alert shows red and, under FontRole, bold.
            return cell.alert ? QColor(Qt::red) : QColor(Qt::black);
        case Qt::FontRole:
            if (cell.alert) {
                QFont f = m_grid->font();
                f.setBold(true);
                return f;
            }
            return {};
        case Qt::TextAlignmentRole:
            return static_cast<int>(col.alignment | Qt::AlignVCenter);
        case Qt::ToolTipRole: {
            // A text the column cannot show whole is shown whole here.
            const QString text = data(index, Qt::DisplayRole).toString();
            QFont f = m_grid->font();
            f.setBold(cell.alert);
            // Measured in the same font the cell shows, against the column width less its margins:
            // a column 80 wide with margins of 8 leaves 72.
            const int room = m_grid->columnWidth(c) - TextMargins(m_grid);
            if (!text.isEmpty() && QFontMetrics(f).horizontalAdvance(text) > room) return text;
            return {};
        }
        default:
            return {};
        }
    }

    QVariant headerData(int section, Qt::Orientation o, int role) const override {
        // Only column captions, since the row header is hidden.
        if (o != Qt::Horizontal || section < 0 || section >= static_cast<int>(columns.size()))
            return {};
        if (role == Qt::DisplayRole) return columns[static_cast<size_t>(section)].caption;
        if (role == Qt::TextAlignmentRole)
            return static_cast<int>(columns[static_cast<size_t>(section)].alignment |
                                    Qt::AlignVCenter);
        return {};
    }

    Qt::ItemFlags flags(const QModelIndex& index) const override {
        Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
        const int c = index.column();
        // A cell that cannot be edited can still be selected.
        if (!Editable(c, index.row())) return f;
        if (columns[static_cast<size_t>(c)].kind == PGridColumnKind::Check)
            return f | Qt::ItemIsUserCheckable;
        // A button never opens an editor either; every other editable kind does.
        if (columns[static_cast<size_t>(c)].kind != PGridColumnKind::Button)
            return f | Qt::ItemIsEditable;
        return f;
    }

    // A check box clicked in place: the owner decides, then reloads the cell.
    bool setData(const QModelIndex& index, const QVariant& value, int role) override {
        // With no accepted callback a click changes nothing. The model itself is never written
        // here, so the box shows what the owner puts back with SetCell.
        if (role != Qt::CheckStateRole || !m_grid->accepted) return false;
        const QString text = value.toInt() == Qt::Checked ? "1" : "0";
        // A click edits the box in place: it is typed and confirmed at once.
        if (m_grid->edited) m_grid->edited(index.column(), text, index.row());
        m_grid->accepted(index.column(), text, index.row());
        return true;
    }

    void Changed(int row) {
        if (row < 0 || row >= rowCount()) return;
        // The whole row repaints. With no columns, the end column is held at 0 so the index stays
        // valid.
        emit dataChanged(index(row, 0), index(row, std::max(columnCount() - 1, 0)));
    }
    void Reset() {
        // The vectors were already changed in place; the empty reset makes the views read
        // everything again.
        beginResetModel();
        endResetModel();
    }
    void InsertRowAt(int row) {
        // A row out of range goes at the start or end: -5 inserts at 0, and 100 on 10 rows inserts
        // at 10.
        row = std::clamp(row, 0, rowCount());
        beginInsertRows({}, row, row);
        rows.insert(rows.begin() + row, std::vector<PGridCell>(columns.size()));
        endInsertRows();
    }
    void DeleteRowAt(int row) {
        if (row < 0 || row >= rowCount()) return;
        beginRemoveRows({}, row, row);
        rows.erase(rows.begin() + row);
        endRemoveRows();
    }

private:
    PGrid* m_grid;
};

class PGridDelegate : public QStyledItemDelegate {
public:
    explicit PGridDelegate(PGrid* grid) : QStyledItemDelegate(grid), m_grid(grid) {}

    QWidget* createEditor(QWidget* parent, const QStyleOptionViewItem&,
                          const QModelIndex& index) const override {
        const int c = index.column(), row = index.row();
        const PGridColumn& col = m_grid->Column(c);
        QWidget* editor = nullptr;
        if (col.kind == PGridColumnKind::List) {
            auto* box = new QComboBox(parent);
            box->addItems(col.items);
            // The drop-down shows at most 12 items before it scrolls.
            box->setMaxVisibleItems(12);
            // A pick takes effect at once.
            connect(box, &QComboBox::activated, box, [this, box, c, row](int i) {
                if (m_grid->edited) m_grid->edited(c, QString::number(i), row);
                // The edit is confirmed only while this box is still the grid's open editor.
                if (m_grid->m_editor == box) m_grid->ApplyEdit();
            });
            editor = box;
        } else {
            // Every key typed stays in the text: the owner judges the text as a whole when it
            // is confirmed, rather than the editor dropping a key and changing the number.
            auto* line = new QLineEdit(parent);
            // textEdited fires only on the user's own changes, so loading the value is not
            // reported.
            connect(line, &QLineEdit::textEdited, line, [this, c, row](const QString& text) {
                if (m_grid->edited) m_grid->edited(c, text, row);
            });
            editor = line;
        }
        // Recorded so ApplyEdit, EditorKey, Editing and closeEditor know which editor is open.
        m_grid->m_editor = editor;
        m_grid->m_editIndex = index;
        return editor;
    }

    // The editor takes the cell's value once, when it opens: repaints of the row while the
    // user types must not put the old value back.
    void setEditorData(QWidget* editor, const QModelIndex& index) const override {
        // The mark lives on the editor object, and each editor is made new, so each one loads
        // once.
        if (editor->property("pgridLoaded").toBool()) return;
        editor->setProperty("pgridLoaded", true);
        if (auto* box = qobject_cast<QComboBox*>(editor)) {
            box->setCurrentIndex(index.data(Qt::EditRole).toInt());
            return;
        }
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            line->setText(index.data(Qt::EditRole).toString());
    }

    void setModelData(QWidget* editor, QAbstractItemModel*,
                      const QModelIndex& index) const override {
        const int c = index.column(), row = index.row();
        // Does nothing without an accepted callback or while one is already running.
        if (!m_grid->accepted || m_grid->m_applying) return;
        QString text;
        if (auto* box = qobject_cast<QComboBox*>(editor))
            text = QString::number(box->currentIndex());
        else if (auto* line = qobject_cast<QLineEdit*>(editor))
            text = line->text();
        else
            return;
        // The owner may reload the grid meanwhile: the editor is then no longer open for it.
        m_grid->m_applying = true;
        // While this runs, Editing is false and ApplyEdit and EditorKey do nothing, so a reload
        // from the owner cannot commit again.
        m_grid->accepted(c, text, row);
        m_grid->m_applying = false;
    }

    bool eventFilter(QObject* object, QEvent* event) override {
        // QAbstractItemView installs the delegate as its editors' event filter; the keys EditorKey
        // acts on go no further.
        if (event->type() == QEvent::KeyPress &&
            m_grid->EditorKey(qobject_cast<QWidget*>(object), static_cast<QKeyEvent*>(event)))
            return true;
        return QStyledItemDelegate::eventFilter(object, event);
    }

    void paint(QPainter* painter, const QStyleOptionViewItem& option,
               const QModelIndex& index) const override {
        const PGridColumn& col = m_grid->Column(index.column());
        const PGridCell& cell = m_grid->Cell(index.column(), index.row());
        // Buttons draw as push buttons; empty button cells and every other kind paint as usual.
        if (col.kind != PGridColumnKind::Button || cell.empty) {
            QStyledItemDelegate::paint(painter, option, index);
            return;
        }
        QStyleOptionButton button;
        // Inset one pixel so the grid lines show.
        button.rect = option.rect.adjusted(1, 1, -1, -1);
        button.text = "...";
        button.state = QStyle::State_Enabled;
        QApplication::style()->drawControl(QStyle::CE_PushButton, &button, painter);
    }

private:
    PGrid* m_grid;
};

// The model is parented to the grid and lives as long as it does.
PGrid::PGrid(QWidget* parent) : QTableView(parent), m_model(new PGridModel(this)) {
    setModel(m_model);
    setItemDelegate(new PGridDelegate(this));
    verticalHeader()->hide();
    horizontalHeader()->setSectionsMovable(false);
    horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    horizontalHeader()->setHighlightSections(false);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectItems);
    // Any key typed on a cell opens its editor.
    setEditTriggers(QAbstractItemView::AnyKeyPressed | QAbstractItemView::DoubleClicked |
                    QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);
    setTabKeyNavigation(true);
    setMouseTracking(true);
    setWordWrap(false);
}

PGrid::~PGrid() = default;

void PGrid::SetColumns(const std::vector<PGridColumn>& columns) {
    // Closed first, as the open editor's index may not survive the new columns.
    EndEdit();
    m_model->columns = columns;
    // Each row is cut or filled out to the new count; new cells are default and the rest keep
    // their values.
    for (auto& r : m_model->rows)
        r.resize(columns.size());
    m_model->Reset();
    // Widths are set after the reset, once the header knows the new columns.
    for (int c = 0; c < ColumnCount(); ++c)
        setColumnWidth(c, columns[static_cast<size_t>(c)].width);
}

int PGrid::ColumnCount() const {
    return static_cast<int>(m_model->columns.size());
}

const PGridColumn& PGrid::Column(int c) const {
    // Out-of-range columns get this default, so the delegate can ask for any column.
    static const PGridColumn none;
    if (c < 0 || c >= ColumnCount()) return none;
    return m_model->columns[static_cast<size_t>(c)];
}

void PGrid::SetColumnDecimals(int c, int decimals) {
    if (c < 0 || c >= ColumnCount()) return;
    m_model->columns[static_cast<size_t>(c)].decimals = decimals;
    // The view reads data as it paints, so repainting shows the new decimals.
    viewport()->update();
}

void PGrid::SetColumnItems(int c, const QStringList& items) {
    if (c < 0 || c >= ColumnCount()) return;
    m_model->columns[static_cast<size_t>(c)].items = items;
    viewport()->update();
}

void PGrid::SetColumnPixelWidth(int c, int width) {
    if (c < 0 || c >= ColumnCount()) return;
    m_model->columns[static_cast<size_t>(c)].width = width;
    setColumnWidth(c, width);
}

int PGrid::ContentWidth(int c, int row) const {
    if (c < 0 || c >= ColumnCount()) return 0;
    const PGridColumn& col = Column(c);
    QFont bold = font();
    bold.setBold(true);
    const QFontMetrics plain(font()), alert(bold);
    const int margins = TextMargins(this);
    // Starts from the header's own width, which is all that check, button and colour columns need.
    int widest = horizontalHeader()->sectionSizeHint(c);
    if (col.kind == PGridColumnKind::Check || col.kind == PGridColumnKind::Button ||
        col.kind == PGridColumnKind::Colour)
        return widest;
    for (const QString& item : col.items)
        widest = std::max(widest, plain.horizontalAdvance(item) + margins);
    // A negative row measures every row, and any other measures that row alone: row 3 gives first
    // = last = 3, and a row past the end adds nothing.
    const int first = row < 0 ? 0 : row, last = row < 0 ? RowCount() - 1 : row;
    for (int r = first; r <= last && r < RowCount(); ++r) {
        // Alert cells show bold, so they are measured bold.
        const QFontMetrics& fm = Cell(c, r).alert ? alert : plain;
        widest = std::max(widest, fm.horizontalAdvance(CellText(c, r)) + margins);
    }
    return widest;
}

int PGrid::RowCount() const {
    return m_model->rowCount();
}

void PGrid::SetRowCount(int n) {
    n = std::max(n, 0);
    // A count that does not change keeps the content.
    if (n == RowCount()) return;
    EndEdit();
    // Every row is replaced by empty cells, including rows that were kept, so all content is
    // cleared.
    m_model->rows.assign(static_cast<size_t>(n), std::vector<PGridCell>(m_model->columns.size()));
    m_model->Reset();
}

void PGrid::InsertRow(int row) {
    m_model->InsertRowAt(row);
}

void PGrid::DeleteRow(int row) {
    m_model->DeleteRowAt(row);
}

void PGrid::SetCell(int c, int row, const PGridCell& cell) {
    // A position outside the grid is ignored.
    if (&m_model->CellAt(c, row) == &kNoCell) return;
    m_model->rows[static_cast<size_t>(row)][static_cast<size_t>(c)] = cell;
    // Inside BeginUpdate and EndUpdate, no row is signalled; EndUpdate signals them all at once.
    if (m_updates == 0) m_model->Changed(row);
}

const PGridCell& PGrid::Cell(int c, int row) const {
    return m_model->CellAt(c, row);
}

void PGrid::SetCellBack(int c, int row, const QColor& back) {
    if (&m_model->CellAt(c, row) == &kNoCell) return;
    m_model->rows[static_cast<size_t>(row)][static_cast<size_t>(c)].back = back;
    if (m_updates == 0) m_model->Changed(row);
}

QString PGrid::CellText(int c, int row) const {
    return m_model->Text(c, row);
}

void PGrid::SetReadOnly(bool readOnly) {
    m_model->readOnly = readOnly;
    viewport()->update();
}

bool PGrid::IsReadOnly() const {
    return m_model->readOnly;
}

void PGrid::SetMetrics(int fontHeight, int rowHeight) {
    QFont f = font();
    // At least 1 pixel.
    f.setPixelSize(std::max(fontHeight, 1));
    setFont(f);
    horizontalHeader()->setFont(f);
    // A minimum of 1 lets small row heights take effect.
    verticalHeader()->setMinimumSectionSize(1);
    verticalHeader()->setDefaultSectionSize(rowHeight);
    verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    // The header is 2 pixels taller than a row.
    horizontalHeader()->setFixedHeight(rowHeight + 2);
}

int PGrid::RowHeight() const {
    return verticalHeader()->defaultSectionSize();
}

int PGrid::HeaderHeight() const {
    return horizontalHeader()->height();
}

int PGrid::SelectedRow() const {
    // -1 when no cell is current.
    return currentIndex().isValid() ? currentIndex().row() : -1;
}

int PGrid::SelectedColumn() const {
    return currentIndex().isValid() ? currentIndex().column() : -1;
}

void PGrid::SelectCell(int c, int row) {
    const QModelIndex i = m_model->index(row, c);
    if (i.isValid()) setCurrentIndex(i);
}

void PGrid::ScrollToRow(int row) {
    // Scrolls in the selected column, or in the first when none is selected.
    const QModelIndex i = m_model->index(row, std::max(SelectedColumn(), 0));
    if (i.isValid()) scrollTo(i);
}

bool PGrid::Editing() const {
    // False while the accepted callback runs, so the owner sees no editor open during its own
    // commit.
    return m_editor != nullptr && !m_applying;
}

void PGrid::ApplyEdit() {
    // The QPointer turns null if the owner deletes the editor during setModelData, for instance by
    // reloading the grid.
    QPointer<QWidget> editor = m_editor;
    if (!editor || m_applying) return;
    itemDelegate()->setModelData(editor, m_model, m_editIndex);
    // Closed only while it is still the open editor; a reload may already have closed it.
    if (editor && m_editor == editor) closeEditor(editor, QAbstractItemDelegate::NoHint);
}

bool PGrid::EditorKey(QWidget* editor, QKeyEvent* event) {
    if (!editor || editor != m_editor || m_applying) return false;
    const int key = event->key();
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    bool leave = false;
    if (key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) {
        // Tab, Return and Enter always commit.
        leave = true;
    } else if ((key == Qt::Key_Left || key == Qt::Key_Right) && !shift) {
        // The cell is highlighted, not being worked on: the arrows move between cells.
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            const bool whole = !line->text().isEmpty() && line->selectedText() == line->text();
            const int at = line->cursorPosition();
            // Left or Right without Shift leaves when the whole text is selected, when the text is
            // empty, or when the cursor is at the edge it moves toward. With "12.5" and the cursor
            // at 4, Right leaves and Left moves within the text. A combo box never leaves on an
            // arrow.
            leave = whole || line->text().isEmpty() ||
                    (key == Qt::Key_Left ? at == 0 : at == line->text().size());
        }
    }
    if (!leave) return false;
    // The key commits the value and may then act (Tab on the last column adds a row): what the
    // commit said of the value is told after that.
    const CommandNotes notes;
    ApplyEdit();
    // Enter confirms the cell and stays; Tab and the arrows then act as they do on the grid
    // without an editor.
    if (key != Qt::Key_Return && key != Qt::Key_Enter) {
        // Replayed on the grid once the editor is closed, so Tab moves on and the arrows move
        // between cells.
        QKeyEvent again(QEvent::KeyPress, key, event->modifiers(), event->text());
        keyPressEvent(&again);
    }
    return true;
}

void PGrid::EndEdit() {
    if (m_editor) closeEditor(m_editor, QAbstractItemDelegate::NoHint);
}

bool PGrid::StartEdit() {
    // AllEditTriggers passes the trigger check; it is false with no current cell or when
    // beforeEdit refuses.
    return edit(currentIndex(), AllEditTriggers, nullptr);
}

void PGrid::BeginUpdate() {
    // Nested calls count up; only the outermost EndUpdate signals.
    ++m_updates;
}

void PGrid::EndUpdate() {
    // With no rows there is nothing to signal.
    if (m_updates > 0 && --m_updates == 0 && RowCount() > 0)
        emit m_model->dataChanged(m_model->index(0, 0),
                                  m_model->index(RowCount() - 1, std::max(ColumnCount() - 1, 0)));
}

bool PGrid::edit(const QModelIndex& index, EditTrigger trigger, QEvent* event) {
    if (!index.isValid()) return false;
    // Only the opening of an editor is asked about; selection changes come here too.
    if (trigger != CurrentChanged && (m_model->flags(index) & Qt::ItemIsEditable) && beforeEdit &&
        !beforeEdit(index.column(), index.row()))
        return false;
    return QTableView::edit(index, trigger, event);
}

void PGrid::keyPressEvent(QKeyEvent* event) {
    // keyDown sees every key first; true consumes it.
    if (keyDown && keyDown(event)) return;
    // Enter opens the editor on a cell when none is open.
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && !Editing()) {
        StartEdit();
        return;
    }
    QTableView::keyPressEvent(event);
}

void PGrid::keyboardSearch(const QString& search) {
    // A letter typed on a cell that opens no editor must not move the selection elsewhere.
    (void)search;
}

void PGrid::mouseMoveEvent(QMouseEvent* event) {
    // columnAt gives -1 where no column is under the cursor.
    if (hover) hover(columnAt(event->position().toPoint().x()));
    QTableView::mouseMoveEvent(event);
}

void PGrid::currentChanged(const QModelIndex& current, const QModelIndex& previous) {
    QTableView::currentChanged(current, previous);
    if (!current.isValid()) return;
    // previous.row() is -1 when no cell was current before.
    if (beforeSelect) beforeSelect(current.column(), current.row(), previous.row());
    if (cellSelected) cellSelected(current.column(), current.row());
}

void PGrid::closeEditor(QWidget* editor, QAbstractItemDelegate::EndEditHint hint) {
    // Editors that are not the recorded one are ignored, as when ApplyEdit has already closed it.
    if (editor != m_editor) return;
    // Cleared before the base call, so anything it sets off sees no editor open.
    m_editor = nullptr;
    QTableView::closeEditor(editor, hint);
    // exited hears of the close after the view is done with it.
    if (exited) exited();
}

QString PGrid::ToHtml(const QString& title) const {
    QString html = "<html>\n<head>\n<meta http-equiv=\"Content-Type\" content=\"text/html; "
                   "charset=utf-8\">\n<title>" +
                   Escaped(title) + "</title>\n</head>\n<body>\n<table border=\"1\">\n<tr>";
    for (int c = 0; c < ColumnCount(); ++c)
        html += "<th>" + Escaped(Column(c).caption) + "</th>";
    html += "</tr>\n";
    for (int r = 0; r < RowCount(); ++r) {
        html += "<tr>";
        for (int c = 0; c < ColumnCount(); ++c) {
            // CellText, not the display text, so checks come out as 1 or 0 and colours as their
            // numbers, with the user's separator.
            QString text = Escaped(CellText(c, r));
            text.replace('\n', "<br>");
            html += "<td>" + text + "</td>";
        }
        html += "</tr>\n";
    }
    return html + "</table>\n</body>\n</html>\n";
}

QByteArray PGrid::ToXml(const QString& title) const {
    QString xml = "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<table title=\"" + Escaped(title) +
                  "\">\n<columns>";
    for (int c = 0; c < ColumnCount(); ++c)
        xml += "<column>" + Escaped(Column(c).caption) + "</column>";
    xml += "</columns>\n";
    for (int r = 0; r < RowCount(); ++r) {
        xml += "<row>";
        for (int c = 0; c < ColumnCount(); ++c) {
            // XML is read by programs, which take the point whatever the user's locale.
            xml += "<cell>" + Escaped(m_model->Text(c, r, '.')) + "</cell>";
        }
        xml += "</row>\n";
    }
    xml += "</table>\n";
    return xml.toUtf8();
}

QString PGrid::ToText() const {
    auto line = [](QStringList cells) {
        for (QString& s : cells) {
            // CRLF is replaced first, so it becomes one bar rather than two.
            s.replace("\r\n", "|");
            s.replace('\n', '|');
            // Tabs become spaces, so a cell never splits into two columns.
            s.replace('\t', ' ');
        }
        return cells.join('\t') + "\r\n";
    };
    QStringList header;
    for (int c = 0; c < ColumnCount(); ++c)
        header << Column(c).caption;
    QString text = line(header);
    for (int r = 0; r < RowCount(); ++r) {
        QStringList cells;
        for (int c = 0; c < ColumnCount(); ++c)
            cells << CellText(c, r);
        text += line(cells);
    }
    return text;
}

bool SaveGrid(const PGrid& grid, const QString& path, int filterIndex, const QString& title,
              std::string* reason) {
    QByteArray bytes;
    // Filter 2 is HTML and 3 is XML; any other index writes tab-separated text as UTF-16LE with a
    // byte-order mark.
    if (filterIndex == 2) {
        bytes = grid.ToHtml(title).toUtf8();
    } else if (filterIndex == 3) {
        bytes = grid.ToXml(title);
    } else {
        QStringEncoder utf16(QStringEncoder::Utf16LE, QStringEncoder::Flag::WriteBom);
        bytes = utf16.encode(grid.ToText());
    }
    // The encoded bytes go as one span over the buffer, which lives until the call returns.
    return WriteFileReplacing(ToLocalPath(path),
                              std::span(reinterpret_cast<const uint8_t*>(bytes.constData()),
                                        static_cast<size_t>(bytes.size())),
                              reason);
}
