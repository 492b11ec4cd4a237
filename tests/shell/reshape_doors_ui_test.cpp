// The edits that reach a wall's openings and ties by other doors than the tables of walls and
// nodes go through the one question too: a storey height keeps what did not fit before, a split
// asks with the count, a tie too short for the analysis is named wherever it shows, a node's
// move tells each tie end it carries with its length, and Clona answered No changes nothing.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <vector>

#include "drawings/F2dpianta.h"
#include "drawings/Udrawings.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uetir.h"
#include "model/Ureshape.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/FtbCopia.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/MouseAt.h"

namespace {

using C = CommandId;

using mainwindow::Box;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

int Openings(int level) {
    int n = 0;
    for (const PanRec& p : panTables[static_cast<size_t>(level)])
        n += std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    return n;
}

// The openings of every level that their panel does not hold, by level, panel and entry.
std::vector<std::pair<std::array<int, 2>, AprEntry>> UnfitOpenings() {
    std::vector<std::pair<std::array<int, 2>, AprEntry>> unfit;
    for (int l = 0; l < modelCounts.livCount; ++l) {
        const auto& pans = panTables[static_cast<size_t>(l)];
        for (int k = 1; k <= pans.count(); ++k)
            for (int j = 1; j <= std::clamp<int>(pans[k - 1].openingCount, 0, kMaxPanAprs); ++j)
                if (const AprEntry& e = pans[k - 1].aprs[static_cast<size_t>(j - 1)];
                    AprFitInPan(&e, k, j, l) != AprFit::Fits)
                    unfit.push_back({{l, k}, e});
    }
    return unfit;
}

// Where they lie: level, panel and centre.
std::vector<std::array<int, 3>>
Where(const std::vector<std::pair<std::array<int, 2>, AprEntry>>& u) {
    std::vector<std::array<int, 3>> at;
    for (const auto& [pan, e] : u)
        at.push_back({pan[0], pan[1], e.centre});
    return at;
}

// The nodes every panel of every level finds lying on it.
std::vector<std::vector<int16_t>> NodsOn() {
    std::vector<std::vector<int16_t>> on;
    for (int l = 0; l < modelCounts.livCount; ++l)
        for (const PanRec& p : panTables[static_cast<size_t>(l)])
            on.emplace_back(p.nodsOn.begin(), p.nodsOn.begin() + p.nodsOnCount);
    return on;
}

using mainwindow::TieLines;

// An end of tie k (1-based) carried by a wall edit other than its nodes retyped, as told.
std::string EndCarried(int k, int level, int end, int from, int to) {
    std::string told =
        FillText(LoadStr(65765), {std::to_string(k), std::to_string(level), TirEndName(end),
                                  std::to_string(from), std::to_string(to)});
    if (TirTooShort(to)) told += FillText(LoadStr(65764), {TirTooShortText(to)});
    return told + "\n ";
}

} // namespace

class ReshapeDoors : public MainWindowProject {
protected:
    static void Drag(TfrmDisPia& w, IntPoint from, IntPoint to) {
        SendMouseAt(w, QEvent::MouseButtonPress, from);
        if (from.x != to.x || from.y != to.y) SendMouseAt(w, QEvent::MouseMove, to);
        SendMouseAt(w, QEvent::MouseButtonRelease, to);
        SettleGrid();
    }
    // The example analysed and saved; its bytes and records kept for an edit answered No.
    struct Kept {
        std::string saved;
        std::vector<uint8_t> records;
    };
    Kept AnalysedAndSaved() {
        Kept kept;
        EXPECT_TRUE(Analyse());
        kept.saved = Saved();
        EXPECT_FALSE(kept.saved.empty());
        kept.records = ModelSnapshot();
        return kept;
    }
    // Dati > Copia piano, the levels picked with the keys, Clona clicked.
    static void Clone(int from, int to) {
        ASSERT_TRUE(Run(C::D_Copia));
        auto* w = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
        ASSERT_NE(w, nullptr);
        w->window()->activateWindow();
        ASSERT_TRUE(SettleUntil([w] { return QApplication::activeWindow() == w->window(); }, 5000));
        for (auto [list, index] : {std::pair{w->CmbCopiaSu, to}, std::pair{w->CmbCopiaDa, from}}) {
            QTest::keyClick(list, Qt::Key_Home);
            for (int i = 0; i < index; ++i)
                QTest::keyClick(list, Qt::Key_Down);
            ASSERT_EQ(list->currentIndex(), index);
        }
        ASSERT_EQ(currentLiv, to);
        QTest::mouseClick(w->BtnClona, Qt::LeftButton);
        mainwindow::Flush();
    }
    // No kept every record, the results and every byte of the saved project.
    void ExpectUnchanged(const Kept& kept) {
        EXPECT_TRUE(ModelSnapshot() == kept.records);
        EXPECT_EQ(modelState[6], 1);
        EXPECT_TRUE(Saved() == kept.saved);
    }
};

// A file saved by the previous release with the door of level 1's south-west wall moved 20 m
// along it, past the wall's end (as a thickness typed on a wall it meets left it there). Dati >
// Livelli, level 1's height typed: the door went unasked under "Operazione effettuata". Now a
// height that leaves every other opening in its wall asks nothing and keeps the door, which the
// model check goes on naming; a height that leaves other openings without room counts only
// those, and Yes removes only those.
TEST_F(ReshapeDoors, AStoreyHeightKeepsTheOpeningThatDidNotFitBefore) {
    const struct {
        const char* height;
        bool asks;
    } cases[] = {{"3,1", false}, {"3,3", false}, {"2,2", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.height);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        PanRec& wall = panTables[1][0];
        ASSERT_GT(wall.openingCount, 0);
        wall.aprs[static_cast<size_t>(wall.openingCount - 1)].centre += 20000;
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
        const auto unfit = UnfitOpenings();
        ASSERT_EQ(unfit.size(), 1u);
        const int openings = Openings(1);
        ASSERT_TRUE(Run(C::D_Livelli));
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxLiv, 2, 1, c.height));
        const int went = openings - Openings(1);
        if (c.asks) {
            ASSERT_GT(went, 1);
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(
                                         20140, FillText(LoadStr(65712), {std::to_string(went)}))});
            EXPECT_EQ(Status(), MisfitAprsDroppedText(went));
        } else {
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
            EXPECT_EQ(went, 0);
            EXPECT_EQ(Status().find(LoadStr(40726)), std::string::npos) << Status();
        }
        EXPECT_EQ(Where(UnfitOpenings()), Where(unfit));
        Stop();
    }
}

// Edit > Pianta, level 1: a wall drawn with Pannello + Inserisci across the inner wall 2-8
// through its door, then "Spezza i pannelli che si incrociano". The door, which neither part
// holds, went with no question, told only afterwards. Now the split asks first with the count:
// No keeps every record, the results and the saved bytes; Yes splits both walls and tells it.
TEST_F(ReshapeDoors, TheCrossingWallsSplitByTheButtonAskForTheDoorFirst) {
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 1);
        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, {4000, 3000}, {7000, 3000});
        ASSERT_EQ(panTables[1].count(), 11);
        ASSERT_TRUE(SaveAndReopen());
        const Kept kept = AnalysedAndSaved();
        const int openings = Openings(1);
        ASSERT_NE(PlanEditing(1, C::BtnPan, C::BtnIns), nullptr);
        dialogs.boxes.clear();
        dialogs.answers = {answer};
        ASSERT_TRUE(Run(C::BtnCheck));
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, LoadStr(65730))});
        if (answer == PAnswer::No) {
            EXPECT_EQ(Status(), LoadStr(40728));
            ExpectUnchanged(kept);
        } else {
            EXPECT_EQ(panTables[1].count(), 13);
            EXPECT_EQ(Openings(1), openings - 1);
            EXPECT_TRUE(UnfitOpenings().empty());
            EXPECT_EQ(Status(), MisfitAprsDroppedText(1));
        }
        Stop();
    }
}

// Edit > Pianta, level 1, Pannello + Inserisci, a click on the inner wall 2-8 just past its
// door's edge, outside the door but under its lintel's bearing: the split was asked ("Vuoi
// spezzare...") but not the door, which neither part holds, and it went. Now the split's question
// is followed by the count; No leaves no node and every byte; Yes removes the door and tells it.
TEST_F(ReshapeDoors, AClickAtAnOpeningsEdgeAsksForWhatTheSplitTakes) {
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 1);
        const Kept kept = AnalysedAndSaved();
        // Wall 2-8 is panel 8, from (5,5; 0) north.
        const PanRec& wall = panTables[1][7];
        ASSERT_EQ(wall.openingCount, 1);
        const AprRec& door = aprTable[wall.aprs[0].aprType];
        IntPoint centre;
        PanPointAtAbscissa(&wall, PanStartAbscissa(&wall, wall.aprs[0].centre), &centre);
        // Between the door's jamb and the end of its lintel's bearing.
        ASSERT_GT(door.lintelSpan, door.width);
        const IntPoint edge{centre.x, centre.y + (door.width + door.lintelSpan) / 4};
        const int nodes = nodTable.count(), openings = Openings(1);
        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes, answer};
        Drag(*w, edge, edge);
        EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{Box(10301, LoadStr(10300)),
                                                           Box(20140, LoadStr(65730))}));
        if (answer == PAnswer::No) {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), LoadStr(40728))) << w->StatusPanel(2);
            ExpectUnchanged(kept);
        } else {
            EXPECT_EQ(nodTable.count(), nodes + 1);
            EXPECT_EQ(Openings(1), openings - 1);
            EXPECT_TRUE(UnfitOpenings().empty());
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), MisfitAprsDroppedText(1))) << w->StatusPanel(2);
        }
        Stop();
    }
}

// Dati > Tiranti, level 3, tie 1: panels "3 2", Fine 450, Inizio 10: a tie 100 mm long, from
// (10; 0,10) to the corner (10; 0). Every cell was accepted and black and the tie drawn as
// sound; Genera said only "non definito correttamente". Now the status names the length, the
// cell is marked, the tie is invalid wherever it is drawn and Genera names why.
TEST_F(ReshapeDoors, ATieTypedTooShortIsNamedWithItsLength) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    SelectCurrent(ikLiv, 3);
    ASSERT_TRUE(Run(C::D_Tiranti));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxTir, 2, 0, "3 2"));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxTir, 4, 0, "450"));
    EXPECT_TRUE(TirIsValid(3, 0));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxTir, 3, 0, "10"));
    EXPECT_EQ(tirTables[3][0].length, 100);
    const std::string why = TirTooShortText(100);
    EXPECT_EQ(Status(), FillText(LoadStr(65763), {"1", why}));
    const PGrid* rows = Grid(grxTir)->Grid;
    for (int column = 0; column < rows->ColumnCount(); ++column)
        EXPECT_EQ(rows->Cell(column, 0).alert, column == 4) << column;
    EXPECT_FALSE(TirIsValid(3, 0));
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(TieLines(3), std::vector<std::string>{FillText(LoadStr(40160), {"1", "3", why})});
}

// Dati > Pannelli, level 3, the east wall (row 3, "3 4") typed "2 5": both ties' starts land on
// their own ends, 0 mm long. It was told as "lunghezza da 4500 a 0 mm" with nothing saying that
// the ties then block the analysis. Now the question says so, by the same rule as Genera.
TEST_F(ReshapeDoors, APairRetypedToAZeroLengthTieSaysThatItBlocksTheAnalysis) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    SelectCurrent(ikLiv, 3);
    ASSERT_TRUE(Run(C::D_Pannelli));
    dialogs.answers = {PAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxPan, 1, 2, "2 5"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    for (const char* tie : {"1", "2"}) {
        SCOPED_TRACE(tie);
        const std::string told = FillText(LoadStr(65760), {tie, LoadStr(40164), "4500", "0"}) +
                                 FillText(LoadStr(65764), {TirTooShortText(0)});
        EXPECT_NE(dialogs.boxes[0].find(Cp1252ToUtf8(told)), std::string::npos) << dialogs.boxes[0];
    }
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(TieLines(3),
              (std::vector<std::string>{FillText(LoadStr(40160), {"1", "3", TirTooShortText(0)}),
                                        FillText(LoadStr(40160), {"2", "3", TirTooShortText(0)})}));
}

// Edit > Pianta, level 3, Nodo + Sposta: the east wall's first node (10; 0) dragged 50 cm south
// along the wall. Both ties' starts kept their abscissa from that node and went 4 500 -> 4 527 mm
// and oblique, untold. Now the move is asked with each end it carries and its length, as a wall
// typed onto other nodes tells them: No keeps every byte and the results, Yes moves them.
TEST_F(ReshapeDoors, ANodeDraggedAlongATiesWallTellsTheEndsItCarries) {
    const int32_t moved = static_cast<int32_t>(std::hypot(4500.0, 500.0));
    const std::string asked =
        EndCarried(1, 3, 0, 4500, moved) + EndCarried(2, 3, 0, 4500, moved) + LoadStr(65766);
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 3);
        const Kept kept = AnalysedAndSaved();
        TfrmDisPia* w = PlanEditing(3, C::BtnNod, C::BtnMov);
        ASSERT_NE(w, nullptr);
        dialogs.boxes.clear();
        dialogs.answers = {answer};
        Drag(*w, {10000, 0}, {10000, -500});
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, asked)});
        if (answer == PAnswer::No) {
            ExpectUnchanged(kept);
        } else {
            EXPECT_EQ(nodTable[2].y, -500);
            for (const TirRec& t : tirTables[3])
                EXPECT_EQ(t.length, moved);
        }
        Stop();
    }
}

// A previous release's file whose tie 1 starts 9 m up the 8 m east wall, 1 m past its end. Node
// 4 at that wall's far end (10; 8) typed to (10; 8,5) in Dati > Nodi: the wall grows but still
// does not reach the anchorage, which did not fit before the move and is not the move's to ask
// about or remove; tie 2, anchored 6 m from the wall's first node, stays where it is. Nothing is
// asked, and Genera still names the end, 50 cm past the wall now.
TEST_F(ReshapeDoors, AMoveOfAWallHoldingATieEndPastItAsksNothingAboutThatEnd) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    TirRec& tie = tirTables[3][0];
    tie.pans = {2, 7};
    tie.abscissas = {9000, 2000};
    RefitTir(3, 1);
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    SelectCurrent(ikLiv, 3);
    const auto ties = std::vector<TirRec>(tirTables[3].begin(), tirTables[3].end());
    ASSERT_TRUE(Run(C::D_Nodi));
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::Yes};
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 2, 3, "8,5"));
    EXPECT_EQ(nodTable[3].y, 8500);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    for (size_t t = 0; t < ties.size(); ++t) {
        SCOPED_TRACE(t);
        EXPECT_EQ(tirTables[3][static_cast<int>(t)].pans, ties[t].pans);
        EXPECT_EQ(tirTables[3][static_cast<int>(t)].length, ties[t].length);
    }
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(
        TieLines(3),
        std::vector<std::string>{FillText(
            LoadStr(40160), {"1", "3", TirEndFaultText(0, {TirEndFault::PastWallEnd, 2, 500})})});
}

// Dati > Nodi, level 1: node 6 (0; 8) brought to (2; 8), then its Y typed 4,5: onto the line of
// wall 7-8, which then finds it lying on it. No to the question keeps every record as it was,
// that wall's list of the nodes on it included, and the saved bytes.
TEST_F(ReshapeDoors, NoToANodeTypedOntoAnotherWallsLineKeepsThatWallAsItWas) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    SelectCurrent(ikLiv, 1);
    dialogs.answers = {PAnswer::Yes};
    ASSERT_TRUE(MoveNod(6, 2000, 8000));
    ASSERT_TRUE(SaveAndReopen());
    SelectCurrent(ikLiv, 1);
    const Kept kept = AnalysedAndSaved();
    const auto on = NodsOn();
    ASSERT_TRUE(Run(C::D_Nodi));
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::No};
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 2, 5, "4,5"));
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(nodTable[5].y, 8000);
    EXPECT_EQ(NodsOn(), on);
    ExpectUnchanged(kept);
}

// Dati > Copia piano, Clona from level 1 onto level 2 (and 3 onto 2), No to "Tutti i pannelli
// ... sostituiti. Vuoi procedere?": the results went and the file shrank, with nothing changed.
// Now No keeps every record, the results and the saved bytes. With a window of level 3 left
// without room before (saved so), Yes asks nothing about it and keeps it.
TEST_F(ReshapeDoors, ClonaAnsweredNoChangesNothing) {
    for (const int from : {1, 3}) {
        SCOPED_TRACE(from);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        const Kept kept = AnalysedAndSaved();
        dialogs.answers = {PAnswer::No};
        ASSERT_NO_FATAL_FAILURE(Clone(from, 2));
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(Status(), FillText(LoadStr(65506), {std::to_string(from)}));
        ExpectUnchanged(kept);
        if (from == 3) {
            Stop();
            continue;
        }

        // A window of level 3 past its wall's end, as a previous release saved it.
        PanRec& wall = panTables[3][0];
        wall.aprs[static_cast<size_t>(wall.openingCount - 1)].centre += 20000;
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
        const auto unfit = UnfitOpenings();
        ASSERT_EQ(unfit.size(), 1u);
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes, PAnswer::Yes};
        ASSERT_NO_FATAL_FAILURE(Clone(1, 2));
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(Where(UnfitOpenings()), Where(unfit));
        Stop();
    }
}
