#include "grids/Fzkgrid.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMimeData>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QVBoxLayout>
#include <cmath>

#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "platform/Pdialogs.h"
#include "platform/Pgrid.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kSave = 23990, kCopy = 23991, kSaveTitle = 23992;
constexpr int kErrorCaption = 26477;
// The clipboard format of a list item copied in this program.
constexpr const char* kCopiedItemFormat = "application/x-vak2000-list-item";
constexpr int kNotWindows1252 = 23994;
constexpr int kCellLocked = 23995, kRowNotInserted = 23997, kRowNotDeleted = 23998;
const QColor kSilver(192, 192, 192);
const QColor kInfoBk(255, 255, 225);
const QColor kWindow(Qt::white);
// Past this many characters a column shows the rest of a value in its tooltip.
constexpr int kMaxColumnChars = 40;

// Set when the columns were rebuilt; the next load fits the window to them.
bool columnsRebuilt = false;

int FontHeight() {
    return std::clamp<int>(tableOptions.gridFontHeight, 6, 40);
}

QVariant CellToVariant(int kind, const CellValue& v) {
    switch (kind) {
    case ckIndex:
    case ckInteger:
    case ckList:
        return ValueIndex(v);
    case ckReal:
        if (const double* d = std::get_if<double>(&v)) return RoundToGrid(*d);
        if (const int32_t* i = std::get_if<int32_t>(&v)) return static_cast<double>(*i);
        // A bound in words (">2475"), where a number cannot say the value.
        if (const std::string* s = std::get_if<std::string>(&v)) return FromCp1252(*s);
        return {};
    case ckCheck:
        return ValueChecked(v);
    case ckText:
    case ckColour:
        return FromCp1252(ValueText(v));
    default:
        return {};
    }
}

// A key that types a character into a cell, rather than a command or a move.
bool IsTypedKey(const QKeyEvent& event) {
    const auto commands = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    return !(event.modifiers() & commands) && !event.text().isEmpty() &&
           event.text().at(0).isPrint();
}

Qt::Alignment AlignmentOf(int alignment) {
    return alignment == 1 ? Qt::AlignRight : alignment == 2 ? Qt::AlignHCenter : Qt::AlignLeft;
}

// The width a child window's frame needs to show its title whole beside the title bar's
// buttons; 0 for a window of its own, whose title the window manager shows.
int TitleWidth(QWidget* frame) {
    auto* sub = qobject_cast<QMdiSubWindow*>(frame);
    if (!sub || sub->windowTitle().isEmpty()) return 0;
    constexpr int kProbe = 2000;
    QStyleOptionTitleBar bar;
    bar.initFrom(sub);
    bar.rect = QRect(0, 0, kProbe, sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
    bar.text = sub->windowTitle();
    bar.titleBarFlags = sub->windowFlags();
    bar.subControls = QStyle::SC_All;
    const QRect label =
        sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
    // The active window's title is bold, the widest it is drawn.
    QFont font = sub->font();
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(sub->windowTitle()) + kProbe - label.width() + 4;
}

} // namespace

TzkGrid::TzkGrid(GridFormHandle** global, int capabilities, int hintId, GuideTopic topic,
                 std::unique_ptr<zkData> tableModel, std::unique_ptr<GridRules> tableRules)
    : PFormT(PFormStyle::MdiChild, global, capabilities), Grid(new PGrid(this)),
      PopupMenu1(new QMenu(this)), model(std::move(tableModel)), rules(std::move(tableRules)),
      m_hint(LoadStr(hintId)) {
    QFont f("Tahoma");
    f.setPixelSize(11);
    setFont(f);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(Grid);
    Grid->SetMetrics(FontHeight(), FontHeight() * 3 / 2);
    setToolTip(FromCp1252(m_hint));
    SetGuideTopic(this, topic);

    QAction* save = PopupMenu1->addAction(WindowStr(kSave));
    QAction* copy = PopupMenu1->addAction(WindowStr(kCopy));
    copy->setEnabled(false);
    connect(save, &QAction::triggered, this, [this] { puSalvaClick(); });
    Grid->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(Grid, &QWidget::customContextMenuRequested, this,
            [this](const QPoint& p) { PopupMenu1->popup(Grid->viewport()->mapToGlobal(p)); });

    Grid->beforeEdit = [this](int c, int r) { return GridBeforeEdit(c, r); };
    Grid->edited = [this](int c, const QString& t, int r) { GridEdit(c, t, r); };
    Grid->accepted = [this](int c, const QString& t, int r) { GridEditAccept(c, t, r); };
    Grid->exited = [this] { GridEditExit(); };
    Grid->beforeSelect = [this](int c, int r, int p) { GridBeforeSelect(c, r, p); };
    Grid->cellSelected = [this](int c, int r) { GridSelectCell(c, r); };
    Grid->keyDown = [this](QKeyEvent* e) { return GridKeyDown(e); };
    Grid->hover = [this](int c) { GridMouseMove(c); };
    // A column widened by the user widens the window to match.
    connect(Grid->horizontalHeader(), &QHeaderView::sectionResized, this, [this] {
        if (!rebuildingColumns && model) UpdateTotalWidth();
    });
    WatchActivation(this, [this](bool active) {
        if (active)
            FormActivate();
        else
            FormDeactivate();
    });
    if (rules && rules->BuildsColumnsOnce()) BuildColumns();
}

TzkGrid::~TzkGrid() {
    // The grid outlives this window's members while its widgets are torn down: it must not
    // call back into them.
    delete Grid;
    Grid = nullptr;
}

const ColumnDesc* TzkGrid::Desc(int column) const {
    if (!model || column < 0 || column >= static_cast<int>(model->columns.size())) return nullptr;
    return &model->columns[static_cast<size_t>(column)];
}

void TzkGrid::CellButtonClick(int column, int row) {
    if (rules) rules->CellButtonClick(column, row);
}

int TzkGrid::SetCellValue(int column, int row, const CellValue& value) {
    return model && rules ? CommitCellValue(*model, *rules, column, row, value).bad : 0;
}

bool TzkGrid::TakesValue(int column, int row, CellSource source) {
    if (!model || !rules) return false;
    if (noRecords && ((tag & fcRowEdit) == 0 || row != 0)) return false;
    return CellTakesValue(*model, *rules, column, row, source);
}

int TzkGrid::FirstInputColumn(int row) {
    for (int c = 0; c < Grid->ColumnCount(); ++c)
        if (TakesValue(c, row, CellSource::Typed)) return c;
    return 0;
}

void TzkGrid::CommitValue(int column, int row, const CellValue& value, CellSource source) {
    if (!model || !rules) return;
    if (!TakesValue(column, row, source)) {
        statusText = LoadStr(kCellLocked);
        LoadRow(row);
        return;
    }
    const int rowsBefore = model->rowCount;
    const CellCommitResult result = CommitCellValue(*model, *rules, column, row, value, source);
    if (result.status == CellCommit::NotANumber) {
        // The message says what the status says, from the one reader of typed values.
        const size_t start = statusText.find_first_not_of(' ');
        MessageOk(LoadStr(kErrorCaption),
                  start == std::string::npos ? "" : statusText.substr(start), Host::Icon::Error);
    }
    // A record made by typing into the placeholder row of an empty table, or one the edit
    // removed: the whole table is shown again.
    if (noRecords || rules->RowCount() != rowsBefore)
        Reload();
    else
        LoadRow(row);
    PostReloadRow();
}

bool TzkGrid::TextForTable(const QString& text, std::string& out) {
    QString refused;
    if (ToCp1252Exact(text, out, refused)) return true;
    // The message is Windows-1252 too: the character is named by its code point.
    const QString code =
        QString("U+%1").arg(refused.toUcs4().value(0), 4, 16, QChar('0')).toUpper();
    MessageOk(LoadStr(kErrorCaption), FillText(LoadStr(kNotWindows1252), {ToCp1252(code)}),
              Host::Icon::Error);
    return false;
}

void TzkGrid::PostReloadRow() {
    // A refresh the edit asked for reloads the row too.
    if (FormRequestCode(tag) != rqRefresh) PostFormRequest(this, rqReloadRow);
}

int TzkGrid::CheckRow(int row) {
    return rules ? rules->CheckRow(row) : 0;
}

void TzkGrid::RowSelected(int row) {
    if (rules) rules->RowSelected(row);
    // The selection's own refresh of this window is not needed: the row is already shown.
    PostFormRequest(this, rqNone);
}

bool TzkGrid::InsertRecord(int position) {
    if (rules) rules->rowAfter = -1;
    return rules && rules->InsertRecord(position);
}
int TzkGrid::InsertedRow(int asked) const {
    return rules && rules->rowAfter >= 0 ? rules->rowAfter : asked;
}
bool TzkGrid::DeleteRecord(int position) {
    // Every deletion of a row (its key, the bar's button) asks here first when it takes others.
    return rules && rules->ConfirmDeletion(position) && rules->DeleteRecord(position);
}
bool TzkGrid::NextLevel() {
    return rules && rules->NextLevel();
}
bool TzkGrid::PrevLevel() {
    return rules && rules->PrevLevel();
}
bool TzkGrid::NextItem() {
    return rules && rules->NextItem();
}
bool TzkGrid::PrevItem() {
    return rules && rules->PrevItem();
}

void TzkGrid::Reload() {
    if (!model || !rules) return;
    if (!rules->BuildsColumnsOnce()) BuildColumns();
    LoadRows(rules->CurrentRow(), rules->RowCount(), rules->Title());
}

PGridColumn TzkGrid::AddColumn(int column, const ColumnDesc& d) const {
    static const PGridColumnKind kinds[] = {PGridColumnKind::Number, PGridColumnKind::Text,
                                            PGridColumnKind::Number, PGridColumnKind::Number,
                                            PGridColumnKind::Check,  PGridColumnKind::List,
                                            PGridColumnKind::Button, PGridColumnKind::Colour};
    PGridColumn col;
    col.caption = FromCp1252(model->HeaderText(column));
    col.alignment = AlignmentOf(d.alignment);
    col.width = ColumnPixelWidth(d.width, FontHeight());
    col.kind = d.kind >= ckIndex && d.kind <= ckColour ? kinds[d.kind] : PGridColumnKind::Text;
    col.integer = d.kind == ckIndex || d.kind == ckInteger;
    col.decimals = d.decimals;
    col.madeText = d.kind == ckText && !ColumnHoldsNames(d);
    // Index cells are never edited; buttons are always clickable.
    col.editable = d.kind == ckButton || d.Editable();
    return col;
}

void TzkGrid::BuildColumns() {
    if (!model) return;
    // A table may show more or fewer columns as the project now calls for.
    model->PrepareColumns();
    const int n = model->columnCount;
    columnsRebuilt = n != Grid->ColumnCount();
    bool anyEditable = false;
    for (const ColumnDesc& d : model->columns)
        anyEditable = anyEditable || d.readOnly == 0;
    Grid->SetReadOnly(!anyEditable);
    Grid->BeginUpdate();
    if (n != Grid->ColumnCount()) {
        rebuildingColumns = true;
        std::vector<PGridColumn> cols;
        for (int c = 0; c < n; ++c) {
            cols.push_back(AddColumn(c, model->columns[static_cast<size_t>(c)]));
        }
        Grid->SetColumns(cols);
        rebuildingColumns = false;
        UpdateTotalWidth();
    }
    // Decimals follow the unit system in force; the limits are kept by the commit of a value.
    for (int c = 0; c < n; ++c) {
        const ColumnDesc& d = model->columns[static_cast<size_t>(c)];
        if (d.kind == ckReal) Grid->SetColumnDecimals(c, d.decimals);
    }
    Grid->EndUpdate();
}

void TzkGrid::LoadRow(int row) {
    if (!model || row < 0 || row >= Grid->RowCount()) return;
    Grid->BeginUpdate();
    const bool edited = rowEdited && row == Grid->SelectedRow();
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const ColumnDesc* d = Desc(c);
        PGridCell cell;
        bool alert = false;
        CellValue v;
        if (row < model->rowCount) model->GetCell(c, row, alert, v);
        if (!d || !IsAssigned(v)) {
            cell.empty = true;
            cell.back = kSilver;
        } else {
            cell.back = edited ? kInfoBk : kWindow;
            cell.value = CellToVariant(d->kind, v);
            cell.alert = alert;
        }
        Grid->SetCell(c, row, cell);
    }
    // A value edited or reloaded wider than its column widens it.
    if (!m_loadingRows) FitColumnWidths(row);
    Grid->EndUpdate();
}

void TzkGrid::PaintRowColours(int row) {
    if (!model || row < 0 || row >= Grid->RowCount()) return;
    const bool edited = rowEdited && row == Grid->SelectedRow();
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const bool applies = IsAssigned(model->Cell(c, row));
        Grid->SetCellBack(c, row, !applies ? kSilver : edited ? kInfoBk : kWindow);
    }
}

void TzkGrid::SelectRow(int row) {
    m_loading = true;
    // A table opens on the first cell the user can type into.
    const int column = Grid->SelectedColumn() >= 0 ? Grid->SelectedColumn() : FirstInputColumn(row);
    Grid->SelectCell(column, row);
    m_loading = false;
}

void TzkGrid::LoadRows(int current, int count, const std::string& title) {
    if (!model) return;
    model->rowCount = count;
    model->title = title;
    setWindowTitle(FromCp1252(title));
    Grid->BeginUpdate();
    if (Grid->Editing()) Grid->ApplyEdit();
    // The columns are fitted once, to every row.
    m_loadingRows = true;
    bool added = false;
    if (count > 0) {
        if (count != Grid->RowCount()) {
            Grid->SetRowCount(count);
            added = true;
        }
        for (int r = 0; r < count; ++r)
            LoadRow(r);
        noRecords = false;
        const int selected = current >= 1 && current <= count ? current - 1 : 0;
        SelectRow(selected);
        rowEdited = false;
        PaintRowColours(selected);
    } else {
        added = Grid->RowCount() != 1;
        Grid->SetRowCount(1);
        noRecords = true;
        // A table whose records the user makes takes the first one typed into this row.
        const bool typable = (tag & fcRowEdit) != 0;
        for (int c = 0; c < Grid->ColumnCount(); ++c) {
            const ColumnDesc* d = Desc(c);
            PGridCell placeholder;
            placeholder.empty = !typable || !d || !d->Editable();
            placeholder.back = kSilver;
            Grid->SetCell(c, 0, placeholder);
        }
        SelectRow(0);
        rowEdited = true;
    }
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const ColumnDesc* d = Desc(c);
        if (!d || !d->list) continue;
        QStringList items;
        for (const std::string& s : d->list->items)
            items << FromCp1252(s);
        Grid->SetColumnItems(c, items);
    }
    m_loadingRows = false;
    FitColumnWidths(-1, columnsRebuilt);
    if (added || columnsRebuilt) {
        FitHeightToRows();
        columnsRebuilt = false;
    }
    Grid->ScrollToRow(Grid->SelectedRow());
    Grid->EndUpdate();
    QApplication::restoreOverrideCursor();
    PostFormRequest(this, rqNone);
}

int TzkGrid::ExecuteCommand(int code) {
    // A command acts on the records as they stand: the text being typed goes to the record it
    // was typed on first, before an insertion, a deletion or another level or item makes the
    // row show another record. A reload of the row leaves the typing alone. What the commit
    // says of the value is told after the command's own word.
    const CommandNotes notes(this);
    if (code != rqNone && code != rqReloadRow) CommitEditor();
    if (Grid->RowCount() > 0 && Grid->SelectedRow() < 0) SelectRow(0);
    const int s = std::max(Grid->SelectedRow(), 0);
    switch (code) {
    case rqNone:
        return 0;
    case rqNext:
        return NextItem() ? 1 : 0;
    case rqPrevious:
        return PrevItem() ? 1 : 0;
    case rqInsertRow:
        statusText.clear();
        if (InsertRecord(s + 1)) {
            // A table that keeps its rows in an order of its own says where the record went.
            const int row = InsertedRow(s);
            Grid->InsertRow(s);
            Reload();
            SelectRow(row);
            Grid->ScrollToRow(row);
            FitHeightToRows();
        } else {
            SayRefused(kRowNotInserted);
        }
        return 0;
    case rqDeleteRow:
        statusText.clear();
        if (DeleteRecord(s + 1)) {
            Grid->DeleteRow(s);
            Reload();
            SelectRow(std::min(s, Grid->RowCount() - 1));
            FitHeightToRows();
        } else {
            SayRefused(kRowNotDeleted);
        }
        return 0;
    case rqReloadRow:
        LoadRow(s);
        return 0;
    case rqAppendRow:
        statusText.clear();
        if (InsertRecord(noRecords ? 1 : Grid->RowCount() + 1)) {
            const int row = InsertedRow(noRecords ? 0 : Grid->RowCount());
            Grid->InsertRow(Grid->RowCount());
            Reload();
            SelectRow(row);
            Grid->ScrollToRow(row);
            FitHeightToRows();
        } else {
            SayRefused(kRowNotInserted);
        }
        return 0;
    case 9:
    case 11:
    case 12:
    case 13:
        return 0;
    case rqNextLevel:
        return NextLevel() ? 1 : 0;
    case rqPrevLevel:
        return PrevLevel() ? 1 : 0;
    case rqClose:
        CloseNow();
        return 0;
    default:
        return code;
    }
}

void TzkGrid::OnRequest(int request) {
    if (ExecuteCommand(request) != 0 && model) Reload();
}

void TzkGrid::OnClose() {
    model.reset();
    commandsDirty = true;
}

// The frame around the client area: the title bar and borders of an MDI child.
QSize TzkGrid::FrameExtra() {
    QWidget* frame = Frame();
    if (frame == this) return {0, 0};
    const QMargins m = frame->contentsMargins();
    return {m.left() + m.right(), m.top() + m.bottom()};
}

void TzkGrid::UpdateTotalWidth() {
    FitHeightToRows();
}

QSize TzkGrid::AreaSize() const {
    const QRect area = VisibleArea();
    return area.isEmpty() ? QSize(1600, 1000) : area.size();
}

void TzkGrid::FitHeightToRows() {
    const int rowH = Grid->RowHeight();
    const int chrome = Grid->HeaderHeight() + 2 * Grid->frameWidth();
    const QSize extra = FrameExtra();
    QWidget* frame = Frame();
    // A maximised window fills the area; its limits come back when it is restored.
    if (frame->isMaximized()) return;
    // At least one row; at most every row, as far as the area the window lives in allows.
    const int least = chrome + rowH + extra.height();
    const int all = chrome + std::max(Grid->RowCount(), 1) * rowH + extra.height();
    const int most = std::max(least, std::min(all, AreaSize().height()));
    frame->setMinimumHeight(least);
    frame->setMaximumHeight(most);
    frame->resize(frame->width(), most);
    FitWidth();
}

void TzkGrid::FitWidth() {
    if (Frame()->isMaximized()) return;
    int sum = 0;
    for (int c = 0; c < Grid->ColumnCount(); ++c)
        sum += Grid->columnWidth(c);
    QWidget* frame = Frame();
    const int extra = FrameExtra().width() + 2 * Grid->frameWidth();
    // Room for the vertical scroll bar while not every row is in view.
    const int rowsShown = Grid->viewport()->height() / std::max(Grid->RowHeight(), 1);
    const bool scrolls = frame->height() < frame->maximumHeight() || rowsShown < Grid->RowCount();
    const int bar = scrolls ? Grid->style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    totalWidth = extra + sum + bar;
    // Wider than its area, the window keeps every column whole and scrolls sideways; a table
    // of few columns is as wide as its title, as far as the area allows.
    const int width = std::min(std::max(totalWidth, TitleWidth(frame)),
                               std::max(AreaSize().width(), extra + 60));
    Grid->setHorizontalScrollBarPolicy(width < totalWidth ? Qt::ScrollBarAsNeeded
                                                          : Qt::ScrollBarAlwaysOff);
    frame->setFixedWidth(std::max(width, extra + 60));
}

void TzkGrid::FitColumnWidths(int row, bool anew) {
    rebuildingColumns = true;
    const int h = FontHeight();
    // A column is as wide as its width in characters, and wider when its caption, its list or
    // a value it shows needs it, up to a width past which the tooltip shows the rest.
    const int cap = Grid->fontMetrics().averageCharWidth() * kMaxColumnChars;
    bool wider = false;
    for (int c = 0; c < Grid->ColumnCount(); ++c) {
        const ColumnDesc* d = Desc(c);
        if (!d) continue;
        const int base = ColumnPixelWidth(d->width, h);
        const int need = std::max(base, std::min(Grid->ContentWidth(c, row), std::max(base, cap)));
        // Columns only grow, keeping what the user widened, until they are fitted anew.
        const int width = anew ? need : std::max(need, Grid->columnWidth(c));
        if (width != Grid->columnWidth(c)) {
            Grid->SetColumnPixelWidth(c, width);
            wider = true;
        }
    }
    rebuildingColumns = false;
    if (wider) UpdateTotalWidth();
}

void TzkGrid::RescaleToFont() {
    if (!model) return;
    const int h = FontHeight();
    Grid->SetMetrics(h, h * 3 / 2);
    FitColumnWidths(-1, true);
    UpdateTotalWidth();
}

void TzkGrid::resizeEvent(QResizeEvent* event) {
    PFormT::resizeEvent(event);
    // The vertical scroll bar comes and goes with the height the user gives the window.
    if (model && !rebuildingColumns) FitWidth();
}

void TzkGrid::FormActivate() {
    commandsDirty = true;
    QApplication::restoreOverrideCursor();
}

bool TzkGrid::CommitEditor() {
    if (!model || !Grid->Editing()) return false;
    Grid->ApplyEdit();
    rowEdited = false;
    PaintRowColours(Grid->SelectedRow());
    return true;
}

void TzkGrid::FormDeactivate() {
    if (model && rowEdited) {
        const int s = Grid->SelectedRow();
        CommitEditor();
        const int bad = CheckRow(std::max(s, 0));
        if (bad != 0)
            Grid->SelectCell(bad - 1, std::max(s, 0));
        else
            PostFormRequest(this, rqRefresh);
    }
    if (model) commandsDirty = true;
}

bool TzkGrid::GridBeforeEdit(int column, int row) {
    return TakesValue(column, row, CellSource::Typed);
}

void TzkGrid::GridEdit(int column, const QString& text, int row) {
    if (column < 0 || row < 0) return;
    rowEdited = true;
    PaintRowColours(row);
    (void)text;
}

void TzkGrid::GridEditAccept(int column, const QString& text, int row) {
    if (!model || !rowEdited) return;
    std::string cp;
    if (!TextForTable(text, cp)) {
        LoadRow(row);
        return;
    }
    CommitValue(column, row, cp);
}

void TzkGrid::GridEditExit() {
    if (Grid->SelectedRow() >= 0) PostReloadRow();
}

void TzkGrid::GridSelectCell(int column, int row) {
    const ColumnDesc* d = Desc(column);
    if (!d || m_loading) return;
    if (d->kind == ckButton)
        CellButtonClick(column, row);
    else if (d->kind == ckCheck)
        rowEdited = true;
}

void TzkGrid::GridBeforeSelect(int column, int row, int previousRow) {
    (void)column;
    if (m_loading || row < 0) return;
    const int old = std::min(previousRow, Grid->RowCount() - 1);
    if (old < 0 || old == row) return;
    if (rowEdited) {
        const int bad = WarnInvalidRow(CheckRow(old));
        rowEdited = false;
        if (bad != 0) {
            m_loading = true;
            Grid->SelectCell(bad - 1, row);
            m_loading = false;
        }
    }
    PaintRowColours(old);
    RowSelected(row);
}

bool TzkGrid::GridKeyDown(QKeyEvent* event) {
    // A key that commits the value being typed and then acts tells what the commit said.
    const CommandNotes notes;
    const int key = event->key();
    const bool ctrl = event->modifiers() & Qt::ControlModifier;
    const int c = Grid->SelectedColumn(), r = Grid->SelectedRow();
    const int last = Grid->ColumnCount() - 1;
    const ColumnDesc* d = Desc(c);
    bool handled = false;
    Grid->BeginUpdate();
    if ((key == Qt::Key_Tab || key == Qt::Key_Return || key == Qt::Key_Enter) && c == last &&
        !Grid->Editing()) {
        rowEdited = false;
        if (r == Grid->RowCount() - 1) {
            ExecuteCommand(rqAppendRow);
            rowEdited = true;
        }
        // The next row's first input cell: what is typed next is its first value, not a key
        // lost on an index.
        const int next = std::min(r + 1, Grid->RowCount() - 1);
        Grid->SelectCell(FirstInputColumn(next), next);
        Grid->ScrollToRow(Grid->SelectedRow());
        handled = true;
    } else if (key == Qt::Key_Escape) {
        Grid->EndEdit();
        PostReloadRow();
    } else if (ctrl && key == Qt::Key_Home) {
        Grid->SelectCell(0, 0);
        handled = true;
    } else if (ctrl && key == Qt::Key_End) {
        Grid->SelectCell(last, Grid->RowCount() - 1);
        handled = true;
    } else if (key == Qt::Key_Up || key == Qt::Key_Down) {
        if (Grid->Editing()) Grid->ApplyEdit();
    } else if (key == Qt::Key_Insert && (tag & fcRowEdit)) {
        ExecuteCommand(rqInsertRow);
        handled = true;
    } else if (key == Qt::Key_Delete && (tag & fcRowEdit)) {
        ExecuteCommand(rqDeleteRow);
        handled = true;
    } else if (key >= Qt::Key_1 && key <= Qt::Key_9 && !ctrl && d && d->kind == ckList &&
               !Grid->Editing()) {
        // A digit picks that item of the list; one past the list is refused with a word.
        const int n = key - Qt::Key_0;
        CommitValue(c, r, int32_t{n - 1});
        handled = true;
    } else if (ctrl && key == Qt::Key_C && !Grid->Editing() && model) {
        const CellValue value = model->Cell(c, r);
        // A real, or a text the table made, goes out with the user's decimal separator, as the
        // cell shows it; a list cell as the item's text, which a paste reads back.
        const std::string text = d && d->kind == ckList && IsAssigned(value)
                                     ? ReportCellText(*d, value)
                                     : PlainCellText(value);
        const bool made = std::holds_alternative<double>(value) ||
                          (std::holds_alternative<std::string>(value) && d && !ColumnHoldsNames(*d));
        auto* copy = new QMimeData;
        copy->setText(made ? ShownNumbers(text) : FromCp1252(text));
        // An item also as the record it is, which a paste in this program takes over its name.
        if (const std::string item = CopiedItemData(*model, c, value); !item.empty())
            copy->setData(kCopiedItemFormat, QByteArray::fromStdString(item));
        QApplication::clipboard()->setMimeData(copy);
        rowEdited = true;
        handled = true;
    } else if (ctrl && key == Qt::Key_V && !Grid->Editing() && model) {
        PasteCell();
        handled = true;
    } else if (!Grid->Editing() && IsTypedKey(*event) && r >= 0 && !GridBeforeEdit(c, r)) {
        // A key typed on a cell that takes nothing is refused with a word, and does not move
        // the selection to a row it happens to begin.
        statusText = LoadStr(kCellLocked);
        handled = true;
    }
    Grid->EndUpdate();
    PaintRowColours(Grid->SelectedRow());
    return handled;
}

void TzkGrid::PasteCell() {
    const int c = Grid->SelectedColumn(), r = Grid->SelectedRow();
    if (r < 0) return;
    // A paste goes where typing may go, and into the columns the table fills by pastes, through
    // the same rules; anywhere else it is refused with a word.
    if (!TakesValue(c, r, CellSource::Pasted)) {
        statusText = LoadStr(kCellLocked);
        return;
    }
    // An item copied in this program is pasted as the record it was, whatever its name.
    const QMimeData* clipboard = QApplication::clipboard()->mimeData();
    const int item =
        clipboard && clipboard->hasFormat(kCopiedItemFormat)
            ? CopiedItemIndex(*model, c, clipboard->data(kCopiedItemFormat).left(100).toStdString())
            : -1;
    std::string text;
    if (item < 0 && !TextForTable(QApplication::clipboard()->text().trimmed(), text)) return;
    Grid->EndEdit();
    CommitValue(c, r, item >= 0 ? CellValue{int32_t{item}} : CellValue{text}, CellSource::Pasted);
    rowEdited = true;
}

void TzkGrid::GridMouseMove(int column) {
    const std::string hint = Desc(column) ? model->HintText(column) : m_hint;
    Grid->setToolTip(ShownNumbers(hint));
}

void TzkGrid::puSalvaClick() {
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(kSaveTitle) + ToCp1252(windowTitle());
    dialog.filters = {{"csv", "*.csv"}, {"html", "*.html"}, {"xml", "*.xml"}, {"*.*", "*.*"}};
    dialog.defaultExt = "csv";
    if (RunFileDialog(dialog)) ExportTo(dialog.fileName, dialog.filterIndex);
}

bool TzkGrid::ExportTo(const std::string& path, int filterIndex) {
    std::string reason;
    if (SaveGrid(*Grid, FromLocalPath(path), filterIndex, windowTitle(), &reason)) return true;
    ShowWriteFailure(LoadStr(kSaveTitle) + ToCp1252(windowTitle()), path, reason);
    return false;
}
