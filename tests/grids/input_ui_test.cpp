// Input through the grid windows as a user gives it: pasting into a cell that does not apply,
// Tab on the last cell while typing, numbers typed key by key, the guide's way of entering
// nodes, pastes into the columns filled by pastes, refusals that say so, letters with accents
// from the keyboard, and result tables whose every value is shown whole.
#include <gtest/gtest.h>

#include <functional>
#include <optional>

#include <QApplication>
#include <QClipboard>
#include <QFontMetrics>
#include <QLineEdit>
#include <QLocale>
#include <QTest>

#include "grids/Fgrxgen.h"
#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "grids/Fgrxrinpan.h"
#include "grids/Fgrxsol.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "tests/grids/ExampleHouse.h"
#include "tests/grids/GridTestSupport.h"
#include "tests/grids/GridUiSupport.h"
#include "tests/support/ItalianLocale.h"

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
    EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
    EXPECT_EQ(w->Grid->Cell(lock, 0).back, QColor(192, 192, 192));
}

// Ctrl+V with an empty clipboard pastes no value: the cell keeps its own and the user is told
// why; a cell that shows a value the table keeps by its own rule (a strengthening factor of an
// unlocked panel) refuses typing with the word of every cell that takes nothing.
TEST_F(GridInput, AnEmptyClipboardAndACellKeptByItsRuleAreRefused) {
    AddGridNods({{1000, 2000}, {4000, 0}});
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    modelState[0] = 1;
    ScriptedDialogs dialogs;
    w->Grid->SelectCell(1, 0);
    QApplication::clipboard()->setText(QString());
    Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nodTable[0].x, 1000);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_EQ(statusText, LoadStr(61209));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("gli appunti non contengono testo"), std::string::npos)
        << dialogs.boxes[0];
    EXPECT_EQ(w->Grid->CellText(1, 0).toStdString(), "1.00");

    ASSERT_NE(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Refused);
    panTables[1][0].lockMech = 0;
    SelectCurrent(ikLiv, 1);
    ShowRinPanGrid();
    TzkGrid* rin = Window(grxRinPan);
    ASSERT_NE(rin, nullptr);
    const int factor = 6;
    ASSERT_FALSE(rin->Grid->CellText(factor, 0).isEmpty()); // it shows a value
    const int32_t own = panTables[1][0].ownF;
    statusText.clear();
    rin->Grid->SelectCell(factor, 0);
    KeyboardIntoGrid(rin->Grid, "2");
    EXPECT_FALSE(rin->Grid->Editing());
    EXPECT_EQ(panTables[1][0].ownF, own);
    EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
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
    EXPECT_EQ(w->Grid->SelectedColumn(), 1);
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

// Numbers typed key by key reach the cell as typed, and the text is judged whole when it is
// confirmed: a whole-number cell refuses "2.5" and "3,7" with its warning (never 25 or 37), a
// real cell reads either separator, and an exponent is read in full and then kept within the
// column's limits; under the C and the Italian locale alike.
TEST_F(GridInput, TypedNumbersAreJudgedWhole) {
    struct Case {
        const char* text;
        int64_t stored; // what the field holds afterwards; -1: the value before, refused
        const char* box;
    };
    // The height of level 1 of a new model, in millimetres: 0 .. 99 m.
    const Case heights[] = {
        {"2.5", 2500, nullptr},
        {"3,7", 3700, nullptr},
        {"1e9", 99000, nullptr},
        {"1.5e1", 15000, nullptr},
        {"1.234,5", -1, "Errore|Attenzione: h: '1.234,5' non è un numero valido (un solo separatore decimale, punto o virgola); valore non modificato."},
        {"2,5m", -1, "Errore|Attenzione: h: '2,5m' non è un numero valido (un solo separatore decimale, punto o virgola); valore non modificato."},
    };
    // The left eccentricity of the example's first floor, a whole number 0 .. 50.
    const Case eccentricities[] = {
        {"12", 12, nullptr},
        {"2.5", -1, "Errore|Attenzione: ess: '2.5' non è un numero intero valido; valore non modificato."},
        {"3,7", -1, "Errore|Attenzione: ess: '3,7' non è un numero intero valido; valore non modificato."},
        {"1e9", 50, nullptr},
        {"1e1", 10, nullptr},
    };
    const auto run = [](GridFormHandle* g, int column, int row, const Case& c,
                        const std::function<int64_t()>& field) {
        SCOPED_TRACE(c.text);
        TzkGrid* w = Window(g);
        ASSERT_NE(w, nullptr);
        const int64_t before = field();
        const QString shown = w->Grid->CellText(column, row);
        ScriptedDialogs dialogs;
        w->Grid->SelectCell(column, row);
        KeyboardIntoGrid(w->Grid, QString(c.text) + "\n");
        EXPECT_FALSE(w->Grid->Editing());
        if (c.stored < 0) {
            EXPECT_EQ(field(), before);
            EXPECT_EQ(w->Grid->CellText(column, row), shown);
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{c.box});
        } else {
            EXPECT_EQ(field(), c.stored);
            EXPECT_TRUE(dialogs.boxes.empty());
        }
    };
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        std::optional<ItalianLocale> locale;
        if (italian && !locale.emplace().active()) continue;
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());

        FreeModel();
        NewModel();
        ResetCurrentItems();
        unitSystem = 0;
        ShowLivGrid();
        for (const Case& c : heights)
            run(grxLiv, 2, 1, c, [] { return int64_t{livTable[1].height}; });
        CloseForm(grxLiv);
        SettleGrid();

        LoadExampleHouse();
        ShowSolGrid();
        for (const Case& c : eccentricities)
            run(grxSol, 4, 0, c, [] { return int64_t{solTables[1][0].eccLeft}; });
        CloseForm(grxSol);
        SettleGrid();
    }
    QLocale::setDefault(QLocale::c());
}

// The guide's way of filling the nodes table of a new model: x, Tab, y, and Tab on the last
// cell for a new row whose first cell takes the next x. The nodes made are exactly the ones
// typed; Tab on the last cell of a row that is not the last goes on to the next row's x.
TEST_F(GridInput, TheGuidesNodeRecipeMakesTheNodesTyped) {
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(w->noRecords);
    ScriptedDialogs dialogs;
    KeyboardIntoGrid(w->Grid, "8\t0\t8\t6\t0\t6\n");
    ASSERT_EQ(modelCounts.nodCount, 3);
    const std::pair<int32_t, int32_t> typed[] = {{8000, 0}, {8000, 6000}, {0, 6000}};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(nodTable[i].x, typed[i].first);
        EXPECT_EQ(nodTable[i].y, typed[i].second);
    }
    EXPECT_EQ(w->Grid->RowCount(), 3);
    EXPECT_TRUE(dialogs.boxes.empty());

    w->Grid->SelectCell(1, 0);
    KeyboardIntoGrid(w->Grid, "1\t2,5\t9\n");
    EXPECT_EQ(modelCounts.nodCount, 3);
    EXPECT_EQ(nodTable[0].x, 1000);
    EXPECT_EQ(nodTable[0].y, 2500);
    EXPECT_EQ(nodTable[1].x, 9000);
    EXPECT_EQ(nodTable[1].y, 6000);
}

// The names of the check combinations and their limit states are shown read-only and change
// through a paste, cut as the table keeps them, marking the project modified; typing into them
// is refused with a word.
TEST_F(GridInput, PastesRenameCombinationsAndTheirLimitStates) {
    ShowCombGrid();
    TzkGrid* w = Window(grxComb);
    ASSERT_NE(w, nullptr);
    struct Case {
        int column;
        const char* pasted;
        std::function<std::string()> stored;
        const char* expected;
    };
    const Case cases[] = {
        {1, "Combinazione rara per le verifiche in esercizio",
         [] { return binio::GetText(combinations[2].name); }, "Combinazione rara per le verif"},
        {2, "SLE rara e frequente", [] { return binio::GetText(combinations[2].limitStates); },
         "SLE rara e f"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.column);
        modelState[0] = 1;
        w->Grid->SelectCell(c.column, 2);
        QApplication::clipboard()->setText(c.pasted);
        Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.stored(), c.expected);
        EXPECT_EQ(modelState[0], 0);
        EXPECT_EQ(w->Grid->CellText(c.column, 2).toStdString(), c.expected);

        const std::string kept = c.stored();
        KeyboardIntoGrid(w->Grid, "X");
        EXPECT_FALSE(w->Grid->Editing());
        EXPECT_EQ(c.stored(), kept);
        EXPECT_EQ(statusText, " Operazione annullata [Cella non modificabile]");
    }
}

// Every table action that is refused says why in the status text: the model's own reason where
// it gives one, else the table's.
TEST_F(GridInput, RefusedTableActionsSaySo) {
    // A wall of level 1 between nodes 1 and 2.
    const auto wall = [] {
        AddGridNods({{0, 0}, {4000, 0}});
        EXPECT_NE(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Refused);
    };
    struct Case {
        const char* name;
        std::function<TzkGrid*()> act;
        std::string status;
        std::function<void(TzkGrid*)> unchanged;
    };
    const Case cases[] = {
        {"deleting the foundation level",
         [] {
             ShowLivGrid();
             TzkGrid* w = Window(grxLiv);
             w->Grid->SelectCell(1, 0);
             Key(w->Grid, Qt::Key_Delete);
             return w;
         },
         LoadStr(20143), [](TzkGrid*) { EXPECT_EQ(modelCounts.livCount, 2); }},
        {"a thirteenth level",
         [] {
             ShowLivGrid();
             TzkGrid* w = Window(grxLiv);
             while (modelCounts.livCount < 12) {
                 w->Grid->SelectCell(1, 1);
                 Key(w->Grid, Qt::Key_Insert);
             }
             w->Grid->SelectCell(1, 1);
             Key(w->Grid, Qt::Key_Insert);
             return w;
         },
         " Operazione annullata [Raggiunto il numero massimo di livelli]",
         [](TzkGrid* w) {
             EXPECT_EQ(modelCounts.livCount, 12);
             EXPECT_EQ(w->Grid->RowCount(), 12);
         }},
        {"pasting into the node numbers",
         [] {
             AddGridNods({{0, 0}, {4000, 0}});
             ShowNodGrid();
             TzkGrid* w = Window(grxNod);
             w->Grid->SelectCell(0, 1);
             QApplication::clipboard()->setText("5");
             Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
             return w;
         },
         " Operazione annullata [Cella non modificabile]",
         [](TzkGrid* w) {
             EXPECT_EQ(w->Grid->CellText(0, 1), "2");
             EXPECT_EQ(nodTable[1].x, 4000);
         }},
        {"typing on a node number",
         [] {
             AddGridNods({{0, 0}, {4000, 0}, {4000, 3000}});
             ShowNodGrid();
             TzkGrid* w = Window(grxNod);
             w->Grid->SelectCell(0, 0);
             KeyboardIntoGrid(w->Grid, "3");
             return w;
         },
         " Operazione annullata [Cella non modificabile]",
         [](TzkGrid* w) {
             // The selection stays where it was, on no row that begins with the key.
             EXPECT_EQ(w->Grid->SelectedRow(), 0);
             EXPECT_EQ(w->Grid->SelectedColumn(), 0);
             EXPECT_FALSE(w->Grid->Editing());
         }},
        {"a digit past a list",
         [&] {
             wall();
             SelectCurrent(ikLiv, 1);
             ShowPanGrid();
             TzkGrid* w = Window(grxPan);
             w->Grid->SelectCell(11, 0);
             Key(w->Grid, Qt::Key_7);
             return w;
         },
         " Operazione annullata [Voce non presente nell'elenco]",
         [](TzkGrid*) { EXPECT_EQ(panTables[1][0].corAlign, panTemplate.corAlign); }},
        {"deleting a node that ends a panel",
         [&] {
             wall();
             ShowNodGrid();
             TzkGrid* w = Window(grxNod);
             w->Grid->SelectCell(1, 0);
             Key(w->Grid, Qt::Key_Delete);
             return w;
         },
         LoadStr(40723), [](TzkGrid*) { EXPECT_EQ(modelCounts.nodCount, 2); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TearDown();
        SetUp();
        statusText.clear();
        ScriptedDialogs dialogs;
        TzkGrid* w = c.act();
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(statusText, c.status);
        c.unchanged(w);
        EXPECT_TRUE(dialogs.boxes.empty());
    }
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

// A name is kept on one line, and the status says which control characters of it became
// blanks, as the user knows them: a tab and a line break by their names, the codes typed with
// Ctrl by the key ("Ctrl+A"), the others by their code. Ctrl+A typed in the cell's editor selects
// its text, as in every Qt box, and enters nothing.
TEST_F(GridInput, ControlCharactersOfANameAreToldAsTheUserKnowsThem) {
    ShowLivGrid();
    TzkGrid* w = Window(grxLiv);
    ASSERT_NE(w, nullptr);
    const std::string field = w->model->HeaderText(1);
    const struct {
        const char* pasted;
        const char* kept;
        std::string said;
    } cases[] = {
        {"Piano\tterra", "Piano terra", FillText(LoadStr(62323), {field})},
        {"Piano\r\nterra", "Piano terra", FillText(LoadStr(62323), {field})},
        {"Piano\x01terra", "Piano terra", FillText(LoadStr(62351), {field, "Ctrl+A"})},
        {"A\tB\x1b\x01" "C\x1a" "D\x7f", "A B C D ",
         FillText(LoadStr(62351), {field, "tabulazione, U+001B, Ctrl+A, Ctrl+Z, U+007F"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.kept);
        w->Grid->SelectCell(1, 1);
        statusText.clear();
        QApplication::clipboard()->setText(QString::fromLatin1(c.pasted));
        Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
        SettleGrid();
        EXPECT_EQ(binio::GetText(livTable[1].name), c.kept);
        EXPECT_EQ(statusText, c.said);
    }

    w->Grid->SelectCell(1, 1);
    Keys(w->Grid, "P"); // the first key opens the editor
    QLineEdit* editor = Editor(w);
    ASSERT_NE(editor, nullptr);
    Keys(editor, "iano");
    statusText.clear();
    QTest::keyClick(editor, Qt::Key_A, Qt::ControlModifier);
    EXPECT_EQ(editor->selectedText(), "Piano");
    Keys(editor, "Terreno");
    QTest::keyClick(editor, Qt::Key_Return);
    SettleGrid();
    EXPECT_EQ(binio::GetText(livTable[1].name), "Terreno");
    EXPECT_EQ(statusText, "");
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

// Texts typed into the example's lists and sizes that would lose or change a record in silence:
// each is refused with its reason and the record kept, or stored and told with the value
// stored, naming the column; the cell shows what the record holds.
TEST_F(GridInput, TypedTextsThatWouldLoseARecordAreRefusedWithTheirReason) {
    struct Case {
        const char* name;
        WindowId window;
        GridFormHandle** handle;
        int level, column, row;
        std::function<QString()> text;
        std::function<std::string()> stored;
        std::function<std::string()> storedAfter; // null: as before
        std::string said;                         // a part of the status
    };
    const auto typed = [](const char* text) { return [text] { return QString(text); }; };
    const auto outline = [] { return std::to_string(solTables[1][0].poly); };
    const auto tie = [] {
        return std::to_string(tirTables[3][0].pans[0]) + "-" +
               std::to_string(tirTables[3][0].pans[1]);
    };
    // The ends of the first wall of level 1, either way round, typed for the second.
    const auto firstEnds = [](bool reversed) {
        return [reversed] {
            const AlignRec& a = alignTable[panTables[1][0].align];
            const int x = a.nodA + 1, y = a.nodB + 1;
            return reversed ? QString("%1 %2").arg(y).arg(x) : QString("%1 %2").arg(x).arg(y);
        };
    };
    const auto secondEnds = [] {
        const AlignRec& a = alignTable[panTables[1][1].align];
        return std::to_string(a.nodA) + "-" + std::to_string(a.nodB);
    };
    const auto span = [] { return std::to_string(aprTable[0].lintelSpan); };
    // The span of an opening with its reveals and 5 cm of bearing at each end.
    const auto reveal = [] {
        const AprRec& t = aprTable[0];
        return std::to_string(t.width + 2 * (t.quadro + t.sguincio) + 100);
    };
    const std::string threeNodes = LoadStr(62303), twoPanels = LoadStr(62304);
    const Case cases[] = {
        {"floor emptied", WindowId::grxSol, &grxSol, 1, 1, 0, typed(""), outline, nullptr,
         threeNodes},
        {"floor of two nodes", WindowId::grxSol, &grxSol, 1, 1, 0, typed("1 2"), outline, nullptr,
         threeNodes},
        {"floor of two nodes the other way", WindowId::grxSol, &grxSol, 1, 1, 0, typed("2 1"),
         outline, nullptr, threeNodes},
        {"floor of two nodes by a comma", WindowId::grxSol, &grxSol, 1, 1, 0, typed("1,2"), outline,
         nullptr, threeNodes},
        {"floor of two nodes by a semicolon", WindowId::grxSol, &grxSol, 1, 1, 0, typed("1;2"),
         outline, nullptr, threeNodes},
        {"floor of one node twice", WindowId::grxSol, &grxSol, 1, 1, 0, typed("1 1"), outline,
         nullptr, threeNodes},
        {"floor of two nodes, repeated", WindowId::grxSol, &grxSol, 1, 1, 0, typed("1 2 2 1"),
         outline, nullptr, threeNodes},
        {"panel on the ends of another", WindowId::grxPan, &grxPan, 1, 1, 1, firstEnds(false),
         secondEnds, nullptr, "Pannello gi\xE0 presente tra i nodi"},
        {"panel on the ends of another, the other way", WindowId::grxPan, &grxPan, 1, 1, 1,
         firstEnds(true), secondEnds, nullptr, "Pannello gi\xE0 presente tra i nodi"},
        {"tie from a panel to itself", WindowId::grxTir, &grxTir, 3, 2, 0, typed("1 1"), tie,
         nullptr, twoPanels},
        {"tie emptied", WindowId::grxTir, &grxTir, 3, 2, 0, typed(""), tie, nullptr, twoPanels},
        {"tie of one panel", WindowId::grxTir, &grxTir, 3, 2, 0, typed("2"), tie, nullptr,
         twoPanels},
        // A lintel span of 0 is the opening's own: stored at once and told, with its value.
        {"lintel span emptied", WindowId::grxApr, &grxApr, 1, 9, 0, typed(""), span, reveal,
         " Attenzione: la: luce ricavata dal vano, "},
        {"lintel span of 0", WindowId::grxApr, &grxApr, 1, 9, 0, typed("0"), span, reveal,
         " Attenzione: la: luce ricavata dal vano, "},
        {"lintel span of almost 0", WindowId::grxApr, &grxApr, 1, 9, 0, typed("1e-9"), span, reveal,
         " Attenzione: la: luce ricavata dal vano, "},
        {"lintel span below 0", WindowId::grxApr, &grxApr, 1, 9, 0, typed("-1"), span, reveal,
         " Attenzione: la: valore portato al limite di 0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        LoadExampleHouse();
        SelectCurrent(ikLiv, c.level);
        ASSERT_TRUE(OpenWindow(c.window));
        SettleGrid();
        TzkGrid* w = Window(*c.handle);
        ASSERT_NE(w, nullptr);
        const std::string before = c.stored();
        const QString shown = w->Grid->CellText(c.column, c.row);
        const QString text = c.text();
        w->Grid->SelectCell(c.column, c.row);
        ASSERT_TRUE(w->Grid->StartEdit());
        Type(w->Grid, text);
        EXPECT_EQ(c.stored(), c.storedAfter ? c.storedAfter() : before);
        if (c.storedAfter) {
            // The cell shows the value stored, which the status gives too.
            const QString now = w->Grid->CellText(c.column, c.row);
            EXPECT_NE(statusText.find(now.toStdString()), std::string::npos) << statusText;
        } else {
            EXPECT_EQ(w->Grid->CellText(c.column, c.row), shown);
        }
        EXPECT_EQ(statusText.substr(0, 1), " ") << statusText;
        EXPECT_NE(statusText.find(c.said), std::string::npos) << statusText;
        CloseForm(*c.handle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
}

// A list cell copied holds the item's text, as the cell shows it; pasted back, on its own row
// or another, or typed so in a spreadsheet, it picks the same item. A text that is no item of
// the list (an index, say) is refused with the column and the text.
TEST_F(GridInput, ListCellsCopyTheTextShownAndPasteItBack) {
    AddGridNods({{0, 0}, {4000, 0}, {4000, 3000}});
    ASSERT_NE(InsertPan(1, 1, 1, 2, panTemplate), PanInsert::Refused);
    ASSERT_NE(InsertPan(2, 1, 2, 3, panTemplate), PanInsert::Refused);
    panTables[1][0].corAlign = 2;
    panTables[1][1].corAlign = 0;
    SelectCurrent(ikLiv, 1);
    ShowPanGrid();
    TzkGrid* w = Window(grxPan);
    ASSERT_NE(w, nullptr);
    const int align = 11;
    const QString shown = w->Grid->CellText(align, 0);
    ASSERT_EQ(shown, "des");
    w->Grid->SelectCell(align, 0);
    Key(w->Grid, Qt::Key_C, Qt::ControlModifier);
    EXPECT_EQ(QApplication::clipboard()->text(), shown);
    struct Case {
        QString pasted;
        int16_t stored;
        const char* said; // a part of the status; empty: none
    };
    const Case cases[] = {
        {shown, 2, ""},
        {" DES ", 2, ""}, // as a spreadsheet may give it back
        {"2", 0, "non \xE8 una voce dell'elenco"},
        {"Allineamento", 0, "'Allineamento' non \xE8 una voce dell'elenco"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pasted.toStdString());
        panTables[1][1].corAlign = 0;
        PostFormRequest(grxPan, rqRefresh);
        Settle();
        w->Grid->SelectCell(align, 1);
        QApplication::clipboard()->setText(c.pasted);
        Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(panTables[1][1].corAlign, c.stored);
        EXPECT_EQ(w->Grid->CellText(align, 1),
                  FromCp1252(ReportCellText(w->model->columns[align], int32_t{c.stored})));
        if (*c.said) {
            EXPECT_NE(statusText.find(c.said), std::string::npos) << statusText;
            EXPECT_NE(statusText.find(w->model->HeaderText(align)), std::string::npos)
                << statusText;
        }
    }
}

// A block of cells pasted into one cell that takes no such text is quoted by its start only,
// in the error box and in the status alike, which say the same.
TEST_F(GridInput, APastedBlockIsQuotedShort) {
    AddGridNods({{1000, 2000}});
    ShowNodGrid();
    TzkGrid* w = Window(grxNod);
    ASSERT_NE(w, nullptr);
    QString block;
    for (int r = 0; r < 40; ++r) {
        QStringList row;
        for (int c = 0; c < 60; ++c)
            row << (r == 20 && c == 30 ? QString("x") : QString::number(r * 60 + c));
        block += row.join('\t') + "\r\n";
    }
    ScriptedDialogs dialogs;
    w->Grid->SelectCell(1, 0);
    QApplication::clipboard()->setText(block);
    Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
    EXPECT_EQ(nodTable[0].x, 1000);
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("'0 1 2 3"), std::string::npos) << dialogs.boxes[0];
    EXPECT_LT(statusText.size(), 200u) << statusText;
    EXPECT_NE(statusText.find(" x: "), std::string::npos) << statusText; // the column
    // The box says what the status says.
    EXPECT_EQ(dialogs.boxes[0], "Errore|" + FromCp1252(statusText.substr(1)).toStdString());
}

// Two decks of one name (the second a copy of the first), and two ring beams alike: a floor's
// "Tipo" set to the second, copied with Ctrl+C and pasted with Ctrl+V on another floor, gives
// that floor the second, not the first of the name; the same with the panels' "Cordolo". The
// name alone, pasted from outside the program, is refused, the items of that name told.
TEST_F(GridInput, ACopiedItemIsPastedAsTheRecordCopiedNotTheFirstOfItsName) {
    LoadExampleHouse();
    ASSERT_GE(modelCounts.impCount, 2);
    ASSERT_GE(modelCounts.corCount, 2);
    ASSERT_GE(modelCounts.solCounts[1], 2);
    ASSERT_GE(modelCounts.panCounts[1], 2);
    impTable[1].name = impTable[0].name;
    corTable[1].name = corTable[0].name;
    solTables[1][0].impType = 1;
    solTables[1][1].impType = 0;
    panTables[1][0].corType = 1;
    panTables[1][1].corType = 0;
    SelectCurrent(ikLiv, 1);
    struct Case {
        const char* name;
        std::function<void()> show;
        GridFormHandle** handle;
        int column;
        std::function<int16_t()> pasted; // the field of the second row
    };
    const Case cases[] = {
        {"floors", [] { ShowSolGrid(); }, &grxSol, 2, [] { return solTables[1][1].impType; }},
        {"panels", [] { ShowPanGrid(); }, &grxPan, 10, [] { return panTables[1][1].corType; }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.show();
        TzkGrid* w = Window(*c.handle);
        ASSERT_NE(w, nullptr);
        ASSERT_EQ(w->Grid->CellText(c.column, 0), w->Grid->CellText(c.column, 1));
        w->Grid->SelectCell(c.column, 0);
        Key(w->Grid, Qt::Key_C, Qt::ControlModifier);
        w->Grid->SelectCell(c.column, 1);
        Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_EQ(c.pasted(), 1) << statusText;
        // Pasted where the copy came from, from another program: the name is ambiguous.
        const QString name = QApplication::clipboard()->text();
        ASSERT_FALSE(name.isEmpty());
        QApplication::clipboard()->setText(name);
        w->Grid->SelectCell(c.column, 0);
        Key(w->Grid, Qt::Key_V, Qt::ControlModifier);
        EXPECT_NE(statusText.find("(1, 2)"), std::string::npos) << statusText;
        EXPECT_EQ(c.pasted(), 1);
        CloseForm(*c.handle);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    EXPECT_EQ(solTables[1][0].impType, 1);
    EXPECT_EQ(panTables[1][0].corType, 1);
}
