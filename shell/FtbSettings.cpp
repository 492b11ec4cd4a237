/*
 * Builds and runs the shared machinery of the settings windows: factory helpers make edits,
 * read-only displays, lists and grid-based group boxes, and text helpers move core strings in and
 * out of edits. Each edit made by NewEdit is stored with its exit handler in m_exits and watched
 * by eventFilter, which hands focus-out and Enter to RunExit. RunExit runs the handler inside a
 * CommitBatch, so a RequestReload made by the handler is held until the outermost batch ends, and
 * ShowValues then runs once.
 */
#include "shell/FtbSettings.h"

#include <QApplication>
#include <QComboBox>
#include <QFocusEvent>
#include <QGridLayout>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>

#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormTools.h"
#include "shell/Unflux.h"

namespace {

// Letters of the Symbol font and the Greek letters it draws for them.
QChar SymbolLetter(char c) {
    static constexpr char16_t kGreek[26] = {
        u'\u03B1', u'\u03B2', u'\u03C7', u'\u03B4', u'\u03B5', u'\u03C6', u'\u03B3',
        u'\u03B7', u'\u03B9', u'\u03D5', u'\u03BA', u'\u03BB', u'\u03BC', u'\u03BD',
        u'\u03BF', u'\u03C0', u'\u03B8', u'\u03C1', u'\u03C3', u'\u03C4', u'\u03C5',
        u'\u03D6', u'\u03C9', u'\u03BE', u'\u03C8', u'\u03B6'};
    // Only lower-case ASCII letters are mapped, by their offset from 'a' ('b' reads kGreek[1]);
    // digits, capitals and any other byte pass through unchanged as Latin-1, so the '1' after a
    // letter stays a '1'.
    if (c >= 'a' && c <= 'z') return QChar(kGreek[c - 'a']);
    return QChar::fromLatin1(c);
}

// The row the next widget of a grid goes into. An empty grid still counts one row.
int NextRow(const QGridLayout* grid) { return grid->count() == 0 ? 0 : grid->rowCount(); }

} // namespace

TtbSettingsForm::TtbSettingsForm(FormHandle** global) : PForm(PFormStyle::MdiChild, global) {
    tag = 0;
    // Settings windows are sized to their contents: no minimise or maximise box.
    SetCloseOnlyFrame();
    // The lambda sends the activation flag to the virtual hooks, which are empty here and
    // overridden by derived windows.
    WatchActivation(this, [this](bool active) {
        if (active) FormActivate();
        else FormDeactivate();
    });
}

TtbSettingsForm::~TtbSettingsForm() {
    // Only edits registered by NewEdit have this window as their filter; each is unhooked so no
    // event of an edit still alive reaches eventFilter after this point.
    for (auto& entry : m_exits) entry.first->removeEventFilter(this);
}

QLineEdit* TtbSettingsForm::NewEdit(std::function<void()> exit) {
    auto* edit = new QLineEdit(this);
    // The handler is keyed by the edit; eventFilter looks events up in this map, so an edit not
    // made here never runs an exit.
    m_exits[edit] = std::move(exit);
    edit->installEventFilter(this);
    return edit;
}

QLineEdit* TtbSettingsForm::NewDisplay() {
    auto* edit = new QLineEdit(this);
    edit->setReadOnly(true);
    // Not focusable, so tabbing skips it and no focus-out from it reaches an exit handler.
    edit->setFocusPolicy(Qt::NoFocus);
    SetButtonFace(edit, true);
    return edit;
}

QComboBox* TtbSettingsForm::NewList(const std::vector<int>& itemIds) {
    auto* list = new QComboBox(this);
    // Items follow the order of itemIds, so list index i holds the text of itemIds[i].
    for (int id : itemIds) list->addItem(Str(id));
    return list;
}

QGroupBox* TtbSettingsForm::NewBox(int titleId) {
    auto* box = new QGroupBox(Str(titleId));
    // The grid becomes the box's layout; GridOf recovers it by a static cast, so every box given
    // to AddRow or AddWideRow must come from here.
    auto* grid = new QGridLayout(box);
    // Rows close together, so that the longest settings windows fit a laptop's screen.
    grid->setVerticalSpacing(2);
    grid->setContentsMargins(9, 6, 9, 6);
    return box;
}

QGridLayout* TtbSettingsForm::GridOf(QGroupBox* box) {
    return static_cast<QGridLayout*>(box->layout());
}

void TtbSettingsForm::AddWideRow(QGroupBox* box, QWidget* widget) {
    QGridLayout* grid = GridOf(box);
    // Row span 1 and column span -1 stretch the widget to the grid's last column.
    grid->addWidget(widget, NextRow(grid), 0, 1, -1);
}

void TtbSettingsForm::AddRow(QGroupBox* box, QWidget* label, QWidget* field, QWidget* extra,
                             QWidget* extra2) {
    QGridLayout* grid = GridOf(box);
    const int row = NextRow(grid);
    // A text label becomes the buddy of its field, so its mnemonic moves the focus there; a
    // control used as label, such as a check box, is left as it is.
    if (auto* text = qobject_cast<QLabel*>(label)) text->setBuddy(field);
    grid->addWidget(label, row, 0);
    grid->addWidget(field, row, 1);
    if (extra) grid->addWidget(extra, row, 2);
    if (extra2) grid->addWidget(extra2, row, 3);
}

void TtbSettingsForm::AddRow(QGroupBox* box, int labelId, QWidget* field, QWidget* extra,
                             QWidget* extra2) {
    // The label is made without a parent and takes the box as parent when the grid adds it.
    AddRow(box, new QLabel(Str(labelId)), field, extra, extra2);
}

std::vector<int> TtbSettingsForm::IdRange(int first, int count) {
    std::vector<int> ids;
    // IdRange(24120, 3) gives {24120, 24121, 24122}; a count of zero or less gives an empty list.
    for (int i = 0; i < count; ++i) ids.push_back(first + i);
    return ids;
}

QString TtbSettingsForm::Shown(const std::string& text) { return ShownNumbers(text); }

void TtbSettingsForm::SetText(QLineEdit* edit, const std::string& text) {
    edit->setText(Shown(text));
}

void TtbSettingsForm::SetPlainText(QLineEdit* edit, const std::string& text) {
    edit->setText(FromCp1252(text));
}

std::string TtbSettingsForm::Text(QLineEdit* edit) { return ToCp1252(edit->text()); }

bool TtbSettingsForm::Modified(QLineEdit* edit) { return edit->isModified(); }

void TtbSettingsForm::SetButtonFace(QWidget* field, bool buttonFace) {
    QPalette palette = field->palette();
    const QPalette standard = QApplication::palette(field);
    // Base colours an edit, Button the face of a list.
    const QColor colour = standard.color(buttonFace ? QPalette::Button : QPalette::Base);
    // Both roles take the one colour, so the field looks alike whether it paints Base or Button.
    palette.setColor(QPalette::Base, colour);
    palette.setColor(QPalette::Button, colour);
    field->setPalette(palette);
}

QString TtbSettingsForm::Str(int id) { return FromCp1252(LoadStr(id)); }

QString TtbSettingsForm::SymbolStr(int id) {
    QString shown;
    // Each byte of the loaded text maps on its own, so the result has as many characters as the
    // text has bytes.
    for (char c : LoadStr(id)) shown += SymbolLetter(c);
    return shown;
}

void TtbSettingsForm::OnRequest(int request) {
    if (request == rqRefresh) ShowValues();
    else PForm::OnRequest(request);
}

void TtbSettingsForm::RequestReload() {
    // Inside a batch the reload is only marked, and CommitBatch's destructor runs it; several
    // requests in one batch still give one ShowValues.
    if (m_batchDepth > 0) m_reloadPending = true;
    else ShowValues();
}

TtbSettingsForm::CommitBatch::CommitBatch(TtbSettingsForm& form) : m_form(form) {
    ++m_form.m_batchDepth;
}

TtbSettingsForm::CommitBatch::~CommitBatch() {
    // Only the outermost batch acts: with two nested batches the inner end drops the depth to 1
    // and returns, the outer end drops it to 0 and, if a reload was asked, clears the mark before
    // reloading so the next batch starts clean.
    if (--m_form.m_batchDepth > 0 || !m_form.m_reloadPending) return;
    m_form.m_reloadPending = false;
    m_form.ShowValues();
}

void TtbSettingsForm::FitToContents() {
    // A panel just shown or hidden must count in the size at once.
    if (QLayout* l = layout()) {
        // invalidate drops cached size hints and activate recomputes them now rather than at a
        // later event-loop pass.
        l->invalidate();
        l->activate();
    }
    ::FitToContents(this);
}

void TtbSettingsForm::SetGuideTopic(GuideTopic topic) { ::SetGuideTopic(this, topic); }

bool TtbSettingsForm::eventFilter(QObject* watched, QEvent* event) {
    auto found = m_exits.find(watched);
    // Events of widgets that are not registered edits go straight to the base filter.
    if (found == m_exits.end()) return PForm::eventFilter(watched, event);
    if (event->type() == QEvent::FocusOut) {
        // Focus taken by a popup or by another top-level window (a message box of a commit
        // among them) does not leave the field.
        Qt::FocusReason reason = static_cast<QFocusEvent*>(event)->reason();
        if (reason != Qt::PopupFocusReason && reason != Qt::ActiveWindowFocusReason)
            RunExit(watched, QApplication::focusWidget());
    } else if (event->type() == QEvent::KeyPress) {
        int key = static_cast<QKeyEvent*>(event)->key();
        // Enter commits with no focus target; the edit keeps the focus.
        if (key == Qt::Key_Return || key == Qt::Key_Enter) RunExit(watched, nullptr);
    }
    // The event is never swallowed: the edit still gets its focus-out or key press after the
    // handler ran.
    return PForm::eventFilter(watched, event);
}

void TtbSettingsForm::RunExit(QObject* edit, QWidget* focusTarget) {
    // A commit in progress owns the window: its own focus moves run nothing more.
    if (m_batchDepth > 0) return;
    auto found = m_exits.find(edit);
    if (found == m_exits.end()) return;
    // The batch holds reloads asked by the handler until it returns, and raises the depth so that
    // focus moves caused by the handler come back here and stop at the guard above.
    CommitBatch batch(*this);
    // FocusTarget() reads this only while the handler runs; it is reset right after.
    m_focusTarget = focusTarget;
    found->second();
    m_focusTarget = nullptr;
}

