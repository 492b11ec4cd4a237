// Every opening fits its panel: an edit that would leave one without room asks first, counting
// what the whole edit leaves so after every rebuild it starts, No keeps every byte of the saved
// project and its results, Yes removes exactly what was named; the model check names every
// opening that does not fit and no analysis runs on it. A copy that brings nothing changes
// nothing and says so.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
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

#include <QApplication>
#include <QComboBox>
#include <QPushButton>
#include <QTest>

namespace {

using C = CommandId;

int Openings() {
    int n = 0;
    for (int l = 0; l < modelCounts.livCount; ++l)
        for (const PanRec& p : panTables[static_cast<size_t>(l)])
            n += std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    return n;
}

// The tie ends of every level anchored on no panel.
int LooseTieEnds() {
    int n = 0;
    for (int l = 0; l < modelCounts.livCount; ++l)
        for (const TirRec& t : tirTables[static_cast<size_t>(l)])
            n += (t.pans[0] < 0) + (t.pans[1] < 0);
    return n;
}

// The openings of every level that their panel does not hold, by level, panel and number.
std::vector<std::array<int, 3>> UnfitOpenings() {
    std::vector<std::array<int, 3>> unfit;
    for (int l = 0; l < modelCounts.livCount; ++l) {
        const auto& pans = panTables[static_cast<size_t>(l)];
        for (int k = 1; k <= pans.count(); ++k)
            for (int j = 1; j <= std::clamp<int>(pans[k - 1].openingCount, 0, kMaxPanAprs); ++j)
                if (AprFitInPan(&pans[k - 1].aprs[static_cast<size_t>(j - 1)], k, j, l) !=
                    AprFit::Fits)
                    unfit.push_back({l, k, j});
    }
    return unfit;
}

using mainwindow::Box;

// The box of the question of a change in plan that names these.
std::string PlanQuestion(int openings, int anchors) {
    std::string text;
    if (openings + anchors == 1)
        text = LoadStr(openings == 1 ? 65730 : 65732);
    else if (anchors == 0)
        text = FillText(LoadStr(65731), {std::to_string(openings)});
    else
        text = FillText(LoadStr(65733), {CountedList({{openings, 65205}, {anchors, 65713}})});
    return Box(20140, text);
}

// The boxes as they ask about what goes: the tie ends a move tells it carries, and its question
// when that is all it asks, left out.
std::vector<std::string> WithoutCarriedEnds(const std::vector<std::string>& boxes) {
    std::vector<std::string> asked;
    const std::string tie = "Tirante ", moveAsk = Cp1252ToUtf8(LoadStr(65766));
    for (const std::string& box : boxes) {
        const size_t bar = box.find('|');
        std::string text = box.substr(bar + 1);
        while (text.rfind(tie, 0) == 0 && text.find("\n ") != std::string::npos)
            text = text.substr(text.find("\n ") + 2);
        if (text != moveAsk) asked.push_back(box.substr(0, bar + 1) + text);
    }
    return asked;
}

// The lines of the check window that name an opening.
std::vector<std::string> OpeningLines() {
    std::vector<std::string> named;
    for (const std::string& line : mainwindow::CheckWindowLines())
        if (line.rfind("! Apertura", 0) == 0) named.push_back(line);
    return named;
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The check's line of string id, its numbers given.
std::string CheckLine(int id, std::initializer_list<int> numbers) {
    std::string text = LoadStr(id);
    for (int n : numbers)
        text.replace(text.find("%d"), 2, std::to_string(n));
    return text;
}

} // namespace

class FitRule : public MainWindowProject {
protected:
    // One edit typed, answered as given: the question it asks names what then goes; No keeps
    // the saved project's every byte and the results; Yes leaves no opening without room.
    void TypedEdit(ScriptedDialogs& dialogs, PAnswer answer, GridFormHandle* handle, int column,
                   int row, const QString& text, bool* asked = nullptr) {
        const std::string saved = Saved();
        ASSERT_FALSE(saved.empty());
        const std::vector<uint8_t> records = ModelSnapshot();
        const int openings = Openings(), loose = LooseTieEnds(), results = modelState[6];
        ASSERT_TRUE(UnfitOpenings().empty());
        dialogs.boxes.clear();
        dialogs.answers = {answer};
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(handle, column, row, text));
        if (asked) *asked = !WithoutCarriedEnds(dialogs.boxes).empty();
        if (answer == PAnswer::No && !dialogs.boxes.empty()) {
            EXPECT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], results);
            EXPECT_TRUE(Saved() == saved);
            return;
        }
        const int went = openings - Openings(), unanchored = LooseTieEnds() - loose;
        EXPECT_EQ(WithoutCarriedEnds(dialogs.boxes),
                  went + unanchored == 0
                      ? std::vector<std::string>{}
                      : std::vector<std::string>{PlanQuestion(went, unanchored)});
        EXPECT_TRUE(UnfitOpenings().empty()) << UnfitOpenings().size();
    }
    // Saved and opened again, every opening still fits and none is named by Modello > Genera;
    // an analysis the check lets run runs.
    void ReopenedAndAnalysed() {
        const int openings = Openings();
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(Openings(), openings);
        EXPECT_TRUE(UnfitOpenings().empty());
        ASSERT_TRUE(Run(C::M_Genera));
        EXPECT_EQ(OpeningLines(), std::vector<std::string>{});
        if (modelState[5] == 1) {
            EXPECT_TRUE(Analyse());
        }
    }
};

// Dati > Nodi, level 1: a node typed X then Y onto another wall's line. Node 1 at (5,50; 2,00)
// made wall 1-2 2 m long along wall 2-8, keeping the door of level 1 and the windows above,
// none of which fit, with no question: the count was made before the wall lines and the
// elevations were rebuilt. Each step now asks with what goes after them; No keeps the project
// byte for byte; after Yes nothing is left without room, saved, reopened, checked, analysed.
TEST_F(FitRule, ANodeTypedOntoAnotherWallsLineAsksForEveryOpeningItLeavesWithoutRoom) {
    // Node 2 at (5,5; 7,5) asked about 3 openings and removed 1: counted over the whole move,
    // every opening keeps its room there.
    const struct {
        int node;
        const char* x;
        const char* y;
        bool asks;
    } moves[] = {{1, "5,5", "2", true}, {2, "2,5", "4,5", true}, {2, "12", "-2", true},
                 {3, "5,5", "2", true}, {6, "2", "4,5", true},   {2, "5,5", "7,5", false}};
    for (const auto& m : moves) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE("node " + std::to_string(m.node) + " to (" + m.x + "; " + m.y + ")" +
                         (answer == PAnswer::Yes ? ", Yes" : ", No"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            SelectCurrent(ikLiv, 1);
            ASSERT_TRUE(Analyse());
            ASSERT_TRUE(Run(C::D_Nodi));
            int asked = 0;
            for (const auto& [column, value] : {std::pair{1, m.x}, std::pair{2, m.y}}) {
                bool step = false;
                ASSERT_NO_FATAL_FAILURE(
                    TypedEdit(dialogs, answer, grxNod, column, m.node - 1, value, &step));
                asked += step;
            }
            EXPECT_EQ(asked > 0, m.asks);
            if (answer == PAnswer::Yes) {
                ASSERT_NO_FATAL_FAILURE(ReopenedAndAnalysed());
            }
            Stop();
        }
    }
}

// Dati > Pannelli, level 1, the thickness typed: wall 7-8 at 180 cm took one opening of the
// walls it meets out of its panel, at 200 cm two, with no question. Now the question names them.
// A window of wall 1-7 as near node 1 as it fits is left without room by wall 1-2 at 45 cm:
// asked too, and a storey height typed after No asks nothing, for nothing it changes misfits.
TEST_F(FitRule, AThicknessTypedAsksForTheOpeningsOfTheWallsItMeets) {
    const struct {
        const char* name;
        int row;
        const char* thickness;
        bool window;
        int asked;
    } cases[] = {
        {"wall 7-8 at 180 cm", 10, "180", false, 1},
        {"wall 7-8 at 200 cm", 10, "200", false, 2},
        {"wall 1-2 at 45 cm, a window of wall 1-7 at node 1", 1, "45", true, 1},
    };
    for (const auto& c : cases) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.name) + (answer == PAnswer::Yes ? ", Yes" : ", No"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOn());
            SelectCurrent(ikLiv, 1);
            if (c.window) {
                // Wall 1-7 is panel 7: its window taken from node 1's end along it to the
                // first place it fits.
                AprEntry& window = panTables[1][6].aprs[0];
                for (window.centre = -5000; !AprFitsInPan(&window, 7, 1, 1); window.centre += 10)
                    ASSERT_LT(window.centre, 5000);
                ASSERT_TRUE(SaveAndReopen());
            }
            ASSERT_TRUE(Analyse());
            ASSERT_TRUE(Run(C::D_Pannelli));
            bool asked = false;
            ASSERT_NO_FATAL_FAILURE(
                TypedEdit(dialogs, answer, grxPan, 3, c.row - 1, c.thickness, &asked));
            EXPECT_TRUE(asked);
            if (answer == PAnswer::Yes) {
                EXPECT_EQ(dialogs.boxes,
                          std::vector<std::string>{PlanQuestion(c.asked, 0)});
                ASSERT_NO_FATAL_FAILURE(ReopenedAndAnalysed());
            } else {
                EXPECT_TRUE(EndsWith(Status(), LoadStr(65737))) << Status();
                // The storey's height typed then leaves every opening in its panel: nothing asked.
                ASSERT_TRUE(Run(C::D_Livelli));
                dialogs.boxes.clear();
                ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxLiv, 2, 1, "3,3"));
                EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
                EXPECT_TRUE(UnfitOpenings().empty());
            }
            Stop();
        }
    }
}

// An opening its panel does not hold, as a file of the previous release may keep with its
// results (here the last opening of level 1's first wall past the wall's end, saved so): the
// file opened says that its results are not loaded, Modello > Genera names the opening with its
// level, panel and number and why, as an error, and Analisi cannot run on it. An edit that
// reshapes that wall does not ask about it, as it was not the edit's.
TEST_F(FitRule, TheModelCheckNamesEveryOpeningItsPanelDoesNotHold) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    PanRec& wall = panTables[1][0];
    ASSERT_GT(wall.openingCount, 0);
    const int j = wall.openingCount;
    wall.aprs[static_cast<size_t>(j - 1)].centre += 20000;
    ASSERT_TRUE(Run(C::F_Salva));
    dialogs.boxes.clear();
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(10005, LoadStr(61401))});
    ASSERT_EQ(UnfitOpenings(), (std::vector<std::array<int, 3>>{{1, 1, j}}));
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(OpeningLines(), std::vector<std::string>{CheckLine(40141, {j, 1, 1})});
    EXPECT_EQ(modelState[5], 0);
    EXPECT_FALSE(mainwindow::Give(C::A_Analisi));
    EXPECT_EQ(modelState[6], 0);

    // Node 1 typed 1 cm east reshapes that wall: the edit asks nothing about what it found
    // without room, which stays, named by the check.
    ASSERT_TRUE(Run(C::D_Nodi));
    dialogs.boxes.clear();
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 1, 0, "0,01"));
    EXPECT_EQ(nodTable[0].x, 10);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    EXPECT_EQ(UnfitOpenings(), (std::vector<std::array<int, 3>>{{1, 1, j}}));
    ASSERT_TRUE(Run(C::M_Genera));
    EXPECT_EQ(OpeningLines(), std::vector<std::string>{CheckLine(40141, {j, 1, 1})});
}

// Dati > Copia piano, Aggiungi from level 1 onto level 2, which holds every panel and floor of
// it already: the copy brings nothing. It said "Operazione effettuata", dropped the results and
// changed the file. Now it says that nothing was added and keeps every byte and the results.
TEST_F(FitRule, ACopyThatAddsNothingChangesNothingAndSaysSo) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    ASSERT_TRUE(Analyse());
    const std::string saved = Saved();
    const std::vector<uint8_t> records = ModelSnapshot();
    ASSERT_TRUE(Run(C::D_Copia));
    auto* w = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
    ASSERT_NE(w, nullptr);
    w->window()->activateWindow();
    ASSERT_TRUE(SettleUntil([w] { return QApplication::activeWindow() == w->window(); }, 5000));
    for (auto [list, index] : {std::pair{w->CmbCopiaSu, 2}, std::pair{w->CmbCopiaDa, 1}}) {
        QTest::keyClick(list, Qt::Key_Home);
        for (int i = 0; i < index; ++i)
            QTest::keyClick(list, Qt::Key_Down);
        ASSERT_EQ(list->currentIndex(), index);
    }
    ASSERT_EQ(currentLiv, 2);
    QTest::mouseClick(w->BtnAggiungi, Qt::LeftButton);
    mainwindow::Flush();
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
    EXPECT_TRUE(EndsWith(Status(), FillText(LoadStr(65507), {"1"}))) << Status();
    EXPECT_TRUE(ModelSnapshot() == records);
    EXPECT_EQ(modelState[6], 1);
    EXPECT_TRUE(Saved() == saved);
}
