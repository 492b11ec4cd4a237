// Input through the grid windows as a user gives it: pasting into a cell that does not apply,
// Tab on the last cell while typing, letters with accents from the keyboard, and result tables
// whose every value is shown whole.
#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QTest>

#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "grids/Fgrxrinpan.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/grids/GridTestSupport.h"
#include "tests/grids/GridUiSupport.h"

namespace {

class GridInput : public GridWindowTest {
protected:
    // The open editor of a grid (editors closed before may wait for their deletion, hidden).
    static QLineEdit* Editor(TzkGrid* w) {
        for (QLineEdit* e : w->Grid->findChildren<QLineEdit*>())
            if (e->isVisible()) return e;
        return nullptr;
    }
    // Types as a keyboard does: one key press per character, carrying its text; letters past
    // ASCII come with the key code of their capital, as Qt gives it.
    static void Keys(QWidget* widget, const QString& text) {
        for (QChar c : text) {
            const auto key = c.unicode() < 0x80 ? QTest::asciiToKey(c.toLatin1())
                                                : static_cast<Qt::Key>(c.toUpper().unicode());
            QTest::sendKeyEvent(QTest::Click, widget, key, QString(c), Qt::NoModifier);
        }
    }
};

} // namespace

// A cell the table draws grey refuses a paste as it refuses typing: the lock of a beam has no
// masonry to lock.
TEST_F(GridInput, PasteIntoAGreyCellChangesNothing) {
    AddGridNods({{0, 0}, {4000, 0}});
    PanRec beam = panTemplate;
    beam.kind = pkBeam;
    ASSERT_NE(InsertPan(1, 1, 1, 2, beam), PanInsert::Refused);
    SelectCurrent(ikLiv, 1);
    ShowRinPanGrid();
    TzkGrid* w = Window(grxRinPan);
    ASSERT_NE(w, nullptr);
    const int lock = 5;
    ASSERT_EQ(w->Grid->Cell(lock, 0).back, QColor(192, 192, 192));
    const PanRec before = panTables[1][0];
    modelState[0] = 1;
    ScriptedDialogs dialogs;
    w->Grid->SelectCell(lock, 0);
    QApplication::clipboard()->setText("1");
    Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(panTables[1][0].lockMech, before.lockMech);
    EXPECT_EQ(panTables[1][0].ownF, before.ownF);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(w->Grid->Cell(lock, 0).back, QColor(192, 192, 192));
}

// Tab on the last cell while its editor is open applies what was typed to that row and appends
// a row, as Tab without an editor does; the first row keeps its values.
TEST_F(GridInput, TabOnTheLastCellWhileTypingAppendsARow) {
    AddGridNods({{1000, 2000}, {3000, 4000}});
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    w->Grid->SelectCell(2, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    QLineEdit* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert("7,5");
    QTest::keyClick(editor, Qt::Key_Tab);
    SettleGrid();
    ASSERT_EQ(modelCounts.nodCount, 3);
    EXPECT_EQ(nodTable[1].y, 7500);
    EXPECT_EQ(nodTable[0].x, 1000);
    EXPECT_EQ(nodTable[0].y, 2000);
    EXPECT_EQ(w->Grid->RowCount(), 3);
    EXPECT_EQ(w->Grid->SelectedRow(), 2);
    EXPECT_EQ(w->Grid->SelectedColumn(), 0);
    EXPECT_FALSE(w->Grid->Editing());

    // Right at the end of the typed text leaves the cell for the next one, applying it.
    w->Grid->SelectCell(1, 0);
    ASSERT_TRUE(w->Grid->StartEdit());
    editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    editor->insert("2");
    QTest::keyClick(editor, Qt::Key_Left); // inside the text: the caret moves
    EXPECT_TRUE(w->Grid->Editing());
    QTest::keyClick(editor, Qt::Key_Right);
    QTest::keyClick(editor, Qt::Key_Right);
    SettleGrid();
    EXPECT_EQ(nodTable[0].x, 2000);
    EXPECT_EQ(w->Grid->SelectedColumn(), 2);
    EXPECT_FALSE(w->Grid->Editing());
}

// The empty nodes table takes the first node typed into its placeholder row.
TEST_F(GridInput, TypingIntoAnEmptyTableMakesItsFirstRecord) {
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->noRecords);
    w->Grid->SelectCell(1, 0);
    QTest::keyClicks(w->Grid, "6");
    QLineEdit* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, ",25");
    QTest::keyClick(editor, Qt::Key_Return);
    SettleGrid();
    ASSERT_EQ(modelCounts.nodCount, 1);
    EXPECT_EQ(nodTable[0].x, 6250);
    EXPECT_FALSE(w->noRecords);
    EXPECT_EQ(w->Grid->CellText(1, 0), "6.25");
}

// Letters with accents typed on the keyboard reach the level's name in Windows-1252; a
// character that code page cannot hold is refused with a message, the name left as it was.
TEST_F(GridInput, AccentedLettersTypedIntoATextCellAreKept) {
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    w->Grid->SelectCell(1, 1);
    Keys(w->Grid, "P"); // the first key opens the editor
    QLineEdit* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    Keys(editor, QString::fromUtf8("iù già è là, ì ò"));
    QTest::keyClick(editor, Qt::Key_Return);
    SettleGrid();
    EXPECT_EQ(binio::GetText(livTable[1].name), "Pi\xF9 gi\xE0 \xE8 l\xE0, \xEC \xF2");
    EXPECT_EQ(w->Grid->CellText(1, 1), QString::fromUtf8("Più già è là, ì ò"));

    ScriptedDialogs dialogs;
    w->Grid->SelectCell(1, 1);
    ASSERT_TRUE(w->Grid->StartEdit());
    editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    Keys(editor, QString::fromUtf8("Piano ő"));
    QTest::keyClick(editor, Qt::Key_Return);
    SettleGrid();
    EXPECT_EQ(binio::GetText(livTable[1].name), "Pi\xF9 gi\xE0 \xE8 l\xE0, \xEC \xF2");
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Errore|Il carattere U+0151 non pu\xC3\xB2 "
                                                      "essere conservato nei testi del progetto"});
}

// Every value of the result tables of the analysed example shows whole in its column: the text
// of every cell fits the width of its column.
TEST_F(GridInput, ResultTablesShowEveryValueWhole) {
    LoadExampleHouse();
    AnalyseExampleHouse();
    for (WindowId id : {WindowId::grxVplSt, WindowId::grxVptSt, WindowId::grxVerFnd,
                        WindowId::grxCar, WindowId::grxDin, WindowId::grxPshAna08,
                        WindowId::grxPshVer08, WindowId::grxMcp, WindowId::grxQvu08})
        ASSERT_TRUE(OpenWindow(id));
    SettleGrid();
    for (GridFormHandle* g : {grxVplSt, grxVptSt, grxVerFnd, grxCar, grxDin, grxPshAna08,
                              grxPshVer08, grxMcp, grxQvu08}) {
        TzkGrid* w = Window(g);
        ASSERT_NE(w, nullptr);
        SCOPED_TRACE(w->windowTitle().toStdString());
        ASSERT_GT(w->Grid->RowCount(), 0);
        for (int c = 0; c < w->Grid->ColumnCount(); ++c) {
            SCOPED_TRACE(c);
            EXPECT_LE(w->Grid->ContentWidth(c), w->Grid->columnWidth(c));
            // No value takes the tooltip for want of room.
            for (int r = 0; r < w->Grid->RowCount(); ++r)
                EXPECT_FALSE(w->Grid->model()->index(r, c).data(Qt::ToolTipRole).isValid());
        }
    }
}
