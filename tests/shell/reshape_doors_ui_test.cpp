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
#include <regex>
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
#include "tests/support/UserClose.h"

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

// The same previous release's file, level 1's south-west wall (0; 0)-(5,5; 0) split by a click
// of Pannello + Inserisci at (3; 0), Yes to "Vuoi spezzare...": the door that never fitted is
// not the split's to ask about or remove, and goes on to the part its centre lies on, as it
// was, for the model check to name. Its centre, 20 m past the wall's middle at x = 2,75 m, is at
// x = 22,75 m, beyond the split at 3 m: on the part between node 2 (5,5; 0) and the new node,
// panel 2, which runs west from node 2, its middle at x = 4,25 m: centre -(22 750 - 4 250).
TEST_F(ReshapeDoors, ASplitLeavesTheOpeningThatDidNotFitOnThePartItsCentreLiesOn) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    PanRec& wall = panTables[1][0];
    ASSERT_EQ(wall.openingCount, 1);
    wall.aprs[0].centre += 20000;
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    ASSERT_EQ(Where(UnfitOpenings()), (std::vector<std::array<int, 3>>{{1, 1, 20000}}));
    SelectCurrent(ikLiv, 1);
    TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
    ASSERT_NE(w, nullptr);
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::Yes};
    Drag(*w, {3000, 0}, {3000, 0});
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{"Attenzione!|Vuoi spezzare il pannello cliccato?"});
    EXPECT_EQ(panTables[1].count(), 11);
    EXPECT_EQ(Where(UnfitOpenings()), (std::vector<std::array<int, 3>>{{1, 2, -18500}}));
}

// Edit > Pianta, level 1: a wall drawn with Pannello + Inserisci across the inner wall 2-8
// through its door, then "Spezza i pannelli che si incrociano". The door, which neither part
// holds, went with no question, told only afterwards. Now the split asks first with the count:
// No keeps every record, the results and the saved bytes; Yes splits both walls and tells it.
// The same for a window put (Apertura + Inserisci) on a wall drawn across wall 7-8 at x = 1 m,
// its lintel 10 cm from the crossing: it fits that wall's part, until the crossed wall split at
// the node takes the first 15 cm of it.
TEST_F(ReshapeDoors, TheCrossingWallsSplitByTheButtonAskForTheDoorFirst) {
    const struct {
        const char* name;
        IntPoint from, to;
        bool window; // one put on the drawn wall, above the crossing at (1; 4,5)
    } walls[] = {{"across the door of 2-8", {4000, 3000}, {7000, 3000}, false},
                 {"a window by the crossing of 7-8", {1000, 3000}, {1000, 6000}, true}};
    for (const auto& c : walls)
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(c.name);
            SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            SelectCurrent(ikLiv, 1);
            TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
            ASSERT_NE(w, nullptr);
            Drag(*w, c.from, c.to);
            ASSERT_EQ(panTables[1].count(), 11);
            if (c.window) {
                ASSERT_TRUE(Run(C::BtnApr) && Run(C::BtnIns));
                // Clicked where the lintel begins 10 cm past the crossing, on the snap grid.
                const int32_t half = aprTable[aprEntryTemplate.aprType].lintelSpan / 2;
                ASSERT_EQ(half % 100, 0);
                Drag(*w, {1000, 4600 + half}, {1000, 4600 + half});
                ASSERT_EQ(panTables[1][10].openingCount, 1) << w->StatusPanel(2);
            }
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
    EXPECT_EQ(Status(), " Operazione effettuata [Tirante 1: lunghezza di 100 mm, inferiore ai 300 "
                        "mm che l'analisi richiede]");
    const PGrid* rows = Grid(grxTir)->Grid;
    for (int column = 0; column < rows->ColumnCount(); ++column)
        EXPECT_EQ(rows->Cell(column, 0).alert, column == 4) << column;
    EXPECT_FALSE(TirIsValid(3, 0));
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(TieLines(3),
              std::vector<std::string>{"! Tirante 1 al livello 3: lunghezza di 100 mm, "
                                       "inferiore ai 300 mm che l'analisi richiede"});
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
    for (const std::string tie : {"1", "2"}) {
        SCOPED_TRACE(tie);
        const std::string told =
            "Tirante " + tie +
            ": l'ancoraggio iniziale si sposta con il pannello sui nuovi nodi, lunghezza da 4500 a "
            "0 mm. Il tirante blocca l'analisi: lunghezza di 0 mm, inferiore ai 300 mm che "
            "l'analisi richiede.";
        EXPECT_NE(dialogs.boxes[0].find(told), std::string::npos) << dialogs.boxes[0];
    }
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(TieLines(3),
              (std::vector<std::string>{
                  "! Tirante 1 al livello 3: lunghezza di 0 mm, inferiore ai 300 mm che l'analisi "
                  "richiede",
                  "! Tirante 2 al livello 3: lunghezza di 0 mm, inferiore ai 300 mm che l'analisi "
                  "richiede"}));
}

// Edit > Pianta, level 3, Nodo + Sposta: the east wall's first node (10; 0) dragged 50 cm south
// along the wall. Both ties' starts kept their abscissa from that node and went 4 500 -> 4 527 mm
// and oblique, untold. Now the move is asked with each end it carries and its length, as a wall
// typed onto other nodes tells them: No keeps every byte and the results, Yes moves them.
TEST_F(ReshapeDoors, ANodeDraggedAlongATiesWallTellsTheEndsItCarries) {
    // Each start 50 cm further along the wall, the other end where it was: hypot(4500, 500) =
    // 4527,7.
    const int32_t moved = 4527;
    const std::string asked =
        "Vak 2000 Win|Tirante 1 al livello 3: l'ancoraggio iniziale si sposta con la parete, "
        "lunghezza da 4500 a 4527 mm.\n Tirante 2 al livello 3: l'ancoraggio iniziale si sposta "
        "con la parete, lunghezza da 4500 a 4527 mm.\n Procedere con la modifica?";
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
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{asked});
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
    // 9 m up the wall, which now ends 8,5 m from its first node.
    ASSERT_EQ(TieLines(3).size(), 1u);
    EXPECT_EQ(Cp1252ToUtf8(TieLines(3)[0]), "! Tirante 1 al livello 3: ancoraggio iniziale oltre "
                                            "l'estremità della parete del pannello 3 di 50 cm");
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

namespace {

// A question as ScriptedDialogs records it, under the program's caption.
std::string Asked(const std::string& text) {
    return "Vak 2000 Win|" + text;
}

// A tie end a question tells: tie and level as numbered there, "iniziale" or "finale", and the
// tie's length before and after, mm.
struct ToldEnd {
    int tie, level;
    std::string end;
    int from, to;
};

// The tie ends a question tells as carried with their walls, in its order.
std::vector<ToldEnd> EndsTold(const std::string& box) {
    std::vector<ToldEnd> told;
    const std::regex line("Tirante (\\d+) al livello (\\d+): l'ancoraggio (iniziale|finale) si "
                          "sposta con la parete, lunghezza da (\\d+) a (\\d+) mm\\.");
    for (std::sregex_iterator m(box.begin(), box.end(), line), end; m != end; ++m)
        told.push_back({std::stoi((*m)[1]), std::stoi((*m)[2]), (*m)[3], std::stoi((*m)[4]),
                        std::stoi((*m)[5])});
    return told;
}

} // namespace

// Edit > Pianta, level 1: a wall drawn with Pannello + Inserisci from (-1; 0,1) to (11; 0,1),
// 10 cm north of the south walls, then "Spezza i pannelli che si incrociano". Its crossings took
// nodes 3 (10; 0) and 1 (0; 0), each put on the new wall's line after a question of its own (node
// 3 carries the starts of level 3's ties); No to it refused that split alone: node 1 still went
// to (0; 0,1), the level had 12 walls, the results went and the status said "Operazione
// effettuata". Now one question names both nodes and the tie ends they carry: No keeps every
// byte, the results and the saved flag, so that closing asks nothing; Yes moves both nodes.
TEST_F(ReshapeDoors, ACrossingNearNodesAsksOnceNamingTheNodesItMoves) {
    // The east wall starts 100 mm higher, each tie's start 2 and 6 m up it with it:
    // hypot(4500, 100) = 4501.1.
    const std::string asked = Asked(
        "Nodo 1: si sposta sulla linea della parete spezzata, da (0; 0) a (0; 100) mm.\n "
        "Nodo 3: si sposta sulla linea della parete spezzata, da (10000; 0) a (10000; 100) mm.\n "
        "Tirante 1 al livello 3: l'ancoraggio iniziale si sposta con la parete, lunghezza da 4500 "
        "a 4501 mm.\n "
        "Tirante 2 al livello 3: l'ancoraggio iniziale si sposta con la parete, lunghezza da 4500 "
        "a 4501 mm.\n "
        "Procedere con la modifica?");
    const struct {
        const char* name;
        PAnswer answer;
        bool closed;
    } cases[] = {{"No, then closed", PAnswer::No, true},
                 {"No, then saved", PAnswer::No, false},
                 {"Yes", PAnswer::Yes, false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 1);
        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, {-1000, 100}, {11000, 100});
        ASSERT_EQ(panTables[1].count(), 11);
        ASSERT_TRUE(SaveAndReopen());
        const Kept kept = AnalysedAndSaved();
        ASSERT_NE(PlanEditing(1, C::BtnPan, C::BtnIns), nullptr);
        dialogs.boxes.clear();
        dialogs.answers = {c.answer};
        ASSERT_TRUE(Run(C::BtnCheck));
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{asked});
        if (c.answer == PAnswer::Yes) {
            EXPECT_EQ(nodTable[0].y, 100);
            EXPECT_EQ(nodTable[2].y, 100);
            for (const TirRec& t : tirTables[3])
                EXPECT_EQ(t.length, 4501);
            // The drawn wall in three, from its west end to node 1, on to node 3 and beyond.
            EXPECT_EQ(panTables[1].count(), 13);
            EXPECT_EQ(modelState[6], 0);
        } else if (c.closed) {
            EXPECT_EQ(Status(), " Operazione annullata [Pannello non spezzato]");
            dialogs.boxes.clear();
            EXPECT_TRUE(CloseAsTheUser(frmMain));
            mainwindow::Flush();
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
            EXPECT_TRUE(mainwindow::Bytes(m_project) == kept.saved);
        } else {
            ExpectUnchanged(kept);
        }
        Stop();
    }
}

// Edit > Pianta, a wall drawn across a floor's side, then "Spezza i pannelli che si incrociano",
// Yes to the question about the opening it takes: each floor on that side was deleted and laid
// again over the new node, a floor that could not be laid again lost with its loads and counted
// as kept. Now each floor over the side holds the node, with its loads, and no floor goes.
TEST_F(ReshapeDoors, ACrossingOverAFloorsSideLaysEveryFloorOverItsNode) {
    const struct {
        int level;
        IntPoint from, to;
        // Where the wall crosses the side: level 1's wall 7-8 at y = 4,5 m, 2,3 m of its 5 m fall
        // from y = 6,8 m, 0,46 of its 3,3 m run: x = 2000 + 0,46 * 3300; level 3's wall 2-3 at
        // y = 0, 1,4 of its 1,9 m rise: x = 5700 + 1400 / 1900 * 2300 = 7394,7.
        IntPoint node;
        std::vector<int> floors; // those on the side, 1-based
    } cases[] = {{1, {2000, 6800}, {5300, 1800}, {3518, 4500}, {1, 2}},
                 {3, {5700, -1400}, {8000, 500}, {7394, 0}, {3}}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.level);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, c.level);
        TfrmDisPia* w = PlanEditing(c.level, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, c.from, c.to);
        const auto floors =
            std::vector<SolRec>(solTables[c.level].begin(), solTables[c.level].end());
        ASSERT_EQ(floors.size(), 3u);
        dialogs.answers = {PAnswer::Yes};
        ASSERT_TRUE(Run(C::BtnCheck));
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{
                                     Asked("Un'apertura non è più contenuta nel suo "
                                           "pannello!\n Procedere con la sua eliminazione?")});
        EXPECT_EQ(Cp1252ToUtf8(Status()),
                  " Operazione effettuata [Aperture non più contenute eliminate: 1]");
        ASSERT_EQ(nodTable.count(), 11);
        EXPECT_EQ(nodTable[10].x, c.node.x);
        EXPECT_EQ(nodTable[10].y, c.node.y);
        ASSERT_EQ(solTables[c.level].count(), 3);
        for (int k = 1; k <= 3; ++k) {
            SCOPED_TRACE(k);
            const SolRec& f = solTables[c.level][k - 1];
            const SolPolyRec& poly = solPolyTable[f.poly];
            const auto end = poly.nodes.begin() + poly.count;
            const bool onSide = std::find(c.floors.begin(), c.floors.end(), k) != c.floors.end();
            EXPECT_EQ(std::find(poly.nodes.begin(), end, 10) != end, onSide);
            EXPECT_EQ(f.permLoad, floors[static_cast<size_t>(k - 1)].permLoad);
            EXPECT_EQ(f.varLoad, floors[static_cast<size_t>(k - 1)].varLoad);
        }
        Stop();
    }
}

// Level 3 given two walls of its own, (16; 0)-(16; 8) and (22; 0)-(22; 8), drawn with Pannello
// + Inserisci, and a tie between their midpoints (Tirante + Inserisci), 6 000 mm. Node (16; 8)
// dragged (Nodo + Sposta) onto a neighbour merges into it, its wall leaning onto that node: the
// tie's start followed the wall, its length changing untold (the 2 000 mm tie became
// 2 472 or 3 429 mm, nothing asked). Now the merge tells the end, with the length before and
// after as a node's move tells it, and says when the tie becomes too short for the analysis; No
// keeps every byte, Yes merges and the tie is as long as told.
TEST_F(ReshapeDoors, ANodeDroppedOntoANeighbourTellsTheTieEndsItsWallCarries) {
    const struct {
        const char* name;
        int32_t other; // x of the second wall
        IntPoint onto;
        // The tie's new length, by hand: the wall's new axis runs through its midpoint m with
        // direction d, the start (16; 4) goes to m + ((16; 4) - m)·d d, and the tie to the other
        // wall's midpoint is as long as the distance, truncated.
        int to, tolerance;
        std::vector<PAnswer> answers;
    } cases[] = {
        // m (19; 4), d (0,6; 0,8): start (17,92; 2,56), hypot(4080, 1440) = 4326,7.
        {"onto (22; 8), No", 22000, {22000, 8000}, 4326, 0, {PAnswer::No}},
        {"onto (22; 8)", 22000, {22000, 8000}, 4326, 0, {PAnswer::Yes}},
        // m (19; 0), d (1; 0): start (16; 0), hypot(6000, 4000) = 7211,1.
        {"onto (22; 0)", 22000, {22000, 0}, 7211, 0, {PAnswer::Yes}},
        // Node 4: m (13; 4), d (0,6; -0,8): start (14,08; 2,56), hypot(7920, 1440) = 8049,8.
        {"onto node 4 (10; 8)", 22000, {10000, 8000}, 8049, 0, {PAnswer::Yes}},
        // Node 3: m (13; 0), d (1; 0): start (16; 0), hypot(6000, 4000) = 7211,1.
        {"onto node 3 (10; 0)", 22000, {10000, 0}, 7211, 0, {PAnswer::Yes}},
        // The second wall 50 cm away, the tie 500 mm: m (16,25; 4), d (0,0624; 0,9981): start
        // (16,249; 3,984), hypot(251, 16) = 251,5, within the walls' rounding of their axes.
        {"onto (16,5; 8), too short", 16500, {16500, 8000}, 251, 2, {PAnswer::Yes}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 3);
        TfrmDisPia* w = PlanEditing(3, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, {16000, 0}, {16000, 8000});
        Drag(*w, {c.other, 0}, {c.other, 8000});
        ASSERT_EQ(nodTable.count(), 12);
        ASSERT_TRUE(Run(C::BtnTir) && Run(C::BtnIns));
        Drag(*w, {16000, 4000}, {c.other, 4000});
        ASSERT_EQ(tirTables[3].count(), 3);
        const int32_t length = c.other - 16000;
        ASSERT_EQ(tirTables[3][2].length, length);
        ASSERT_TRUE(SaveAndReopen());
        const Kept kept = AnalysedAndSaved();

        w = PlanEditing(3, C::BtnNod, C::BtnMov);
        ASSERT_NE(w, nullptr);
        dialogs.boxes.clear();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        Drag(*w, {16000, 8000}, c.onto);
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        const std::string& box = dialogs.boxes[0];
        const std::vector<ToldEnd> told = EndsTold(box);
        ASSERT_EQ(told.size(), 1u) << box;
        EXPECT_EQ(told[0].tie, 3);
        EXPECT_EQ(told[0].level, 3);
        EXPECT_EQ(told[0].end, "iniziale");
        EXPECT_EQ(told[0].from, length);
        EXPECT_NEAR(told[0].to, c.to, c.tolerance) << box;
        const std::string tooShort = " Il tirante blocca l'analisi: lunghezza di " +
                                     std::to_string(told[0].to) +
                                     " mm, inferiore ai 300 mm che l'analisi richiede.";
        EXPECT_EQ(box.find(tooShort) != std::string::npos, c.to < 300) << box;
        if (c.answers[0] == PAnswer::No) {
            ExpectUnchanged(kept);
        } else {
            EXPECT_EQ(nodTable.count(), 11);
            EXPECT_EQ(tirTables[3][2].length, told[0].to);
        }
        Stop();
    }
}

// Edit > Pianta, level 3, Tirante + Inserisci from (10; 0,2) on the east wall to (9,8; 0) on the
// south wall: a tie of hypot(200, 200) = 282,8 mm, drawn red and named by Genera, while the
// status said only "Inserimento o modifica tirante :". Now the tool says what Dati > Tiranti
// says of it, whose row marks the final end.
TEST_F(ReshapeDoors, ATieDrawnTooShortWithThePlansToolIsNamedWithItsLength) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    SelectCurrent(ikLiv, 3);
    TfrmDisPia* w = PlanEditing(3, C::BtnTir, C::BtnIns);
    ASSERT_NE(w, nullptr);
    Drag(*w, {10000, 200}, {9800, 0});
    ASSERT_EQ(tirTables[3].count(), 3);
    EXPECT_EQ(tirTables[3][2].length, 282);
    EXPECT_TRUE(EndsWith(w->StatusPanel(2), " Operazione effettuata [Tirante 3: lunghezza di 282 "
                                            "mm, inferiore ai 300 mm che l'analisi richiede]"))
        << w->StatusPanel(2);
    ASSERT_TRUE(Run(C::D_Tiranti));
    const PGrid* rows = Grid(grxTir)->Grid;
    for (int column = 0; column < rows->ColumnCount(); ++column)
        EXPECT_EQ(rows->Cell(column, 2).alert, column == 4) << column;
}

// Level 3 given two parallel walls leaning 2,3 m over their 8 m, (12; 0)-(14,3; 8) and
// (14; 0)-(16,3; 8), drawn with Pannello + Inserisci on levels 2 and 3, and on level 3 a tie
// between them drawn with Tirante + Inserisci: 2 000 mm, the walls 2 m apart along x and its
// ends abreast. A split of its wall by a click re-pointed its end at the rounded abscissa of the
// part's new axis: 1 999 or 2 001 mm, untold. Now the tie keeps its 2 000 mm through a split, a
// wall drawn across both and split by "Spezza i pannelli che si incrociano", and Clona from
// level 2, and no question names it.
TEST_F(ReshapeDoors, ATieOnLeaningWallsKeepsItsLengthThroughSplitsAndClona) {
    enum class Edit { Click, Crossing, Clona };
    const struct {
        const char* name;
        Edit edit;
        IntPoint at; // the click, or the drawn wall's west end (its east end 6 m east)
        // Level 3's walls after it: a split adds one, the drawn wall comes in three and splits
        // both, Clona brings level 2's own twelve.
        int walls;
    } cases[] = {
        {"a click at 1,3 m up", Edit::Click, {12400, 1300}, 13},
        {"a click at 2,6 m up", Edit::Click, {12700, 2600}, 13},
        {"a click at 4,3 m up", Edit::Click, {13200, 4300}, 13},
        {"a click at 6,6 m up", Edit::Click, {13900, 6600}, 13},
        {"a wall across at 4,3 m up", Edit::Crossing, {11000, 4300}, 17},
        {"Clona from level 2", Edit::Clona, {}, 12},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        for (int level : {2, 3}) {
            SelectCurrent(ikLiv, level);
            TfrmDisPia* w = PlanEditing(level, C::BtnPan, C::BtnIns);
            ASSERT_NE(w, nullptr);
            Drag(*w, {12000, 0}, {14300, 8000});
            Drag(*w, {14000, 0}, {16300, 8000});
        }
        TfrmDisPia* w = PlanEditing(3, C::BtnTir, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, {13200, 4000}, {15200, 4000});
        ASSERT_EQ(tirTables[3].count(), 3);
        ASSERT_EQ(tirTables[3][2].length, 2000);
        dialogs.answers = {PAnswer::Yes, PAnswer::Yes};
        switch (c.edit) {
        case Edit::Click:
            ASSERT_NE(PlanEditing(3, C::BtnPan, C::BtnIns), nullptr);
            Drag(*w, c.at, c.at);
            break;
        case Edit::Crossing:
            ASSERT_NE(PlanEditing(3, C::BtnPan, C::BtnIns), nullptr);
            Drag(*w, c.at, {c.at.x + 6000, c.at.y});
            ASSERT_TRUE(Run(C::BtnCheck));
            SettleGrid();
            break;
        case Edit::Clona:
            ASSERT_NO_FATAL_FAILURE(Clone(2, 3));
            break;
        }
        EXPECT_EQ(panTables[3].count(), c.walls) << Status();
        // A click asks only whether to split: the node it makes goes onto the wall's line with
        // the split, no move of the user's; the other edits ask what they always ask.
        if (c.edit == Edit::Click) {
            EXPECT_EQ(dialogs.boxes,
                      std::vector<std::string>{"Attenzione!|Vuoi spezzare il pannello cliccato?"});
        }
        for (const std::string& box : dialogs.boxes)
            EXPECT_TRUE(EndsTold(box).empty()) << box;

        for (int t = 0; t < 2; ++t)
            EXPECT_EQ(tirTables[3][t].length, 4500) << t;
        EXPECT_EQ(tirTables[3][2].length, 2000);
        Stop();
    }
}

// A previous release's file whose tie 1 of level 3 stands a millimetre off where its walls put
// it, as that release rounded its ends. Dati > Copia piano, Clona from level 2 onto level 3,
// answered No: the look at level 3's ties refitted that tie before the question, and the file
// saved after the No was not the one read. Now No changes no byte.
TEST_F(ReshapeDoors, ClonaAnsweredNoLeavesATiesEndsAsTheFileHadThem) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    tirTables[3][0].ends[0].y += 1;
    ASSERT_TRUE(Run(C::F_Salva));
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    ASSERT_EQ(tirTables[3][0].ends[0].y, 2001);
    const Kept kept = AnalysedAndSaved();
    dialogs.answers = {PAnswer::No};
    ASSERT_NO_FATAL_FAILURE(Clone(2, 3));
    EXPECT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_EQ(Status(), " Operazione annullata [Nessuna copia dal liv. 2]");
    ExpectUnchanged(kept);
}

// Edit > Pianta, level 1: a node put with Nodo + Inserisci at (4,5; 0,1), 10 cm north of the
// south wall's axis, within its thickness and clear of its door, then clicked with Pannello +
// Inserisci, Yes to "Vuoi spezzare...":
// the split put the node on the wall's line, 10 cm south, untold. Now the split names the move:
// No leaves the node where it was and every byte, Yes splits the wall there.
TEST_F(ReshapeDoors, AClickSplitNamesTheNodeItPutsOnTheWallsLine) {
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn());
        SelectCurrent(ikLiv, 1);
        TfrmDisPia* w = PlanEditing(1, C::BtnNod, C::BtnIns);
        ASSERT_NE(w, nullptr);
        Drag(*w, {4500, 100}, {4500, 100});
        ASSERT_EQ(nodTable.count(), 9);
        ASSERT_TRUE(SaveAndReopen());
        const Kept kept = AnalysedAndSaved();
        w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes, answer};
        Drag(*w, {4500, 100}, {4500, 100});
        EXPECT_EQ(dialogs.boxes,
                  (std::vector<std::string>{
                      "Attenzione!|Vuoi spezzare il pannello cliccato?",
                      Asked("Nodo 9: si sposta sulla linea della parete spezzata, da (4500; 100) "
                            "a (4500; 0) mm.\n Procedere con la modifica?")}));
        if (answer == PAnswer::No) {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), " Operazione annullata [Pannello non spezzato]"))
                << w->StatusPanel(2);
            ExpectUnchanged(kept);
        } else {
            EXPECT_EQ(nodTable[8].y, 0);
            EXPECT_EQ(panTables[1].count(), 11);
        }
        Stop();
    }
}
