// What an edit takes with it besides what the user typed or picked is named before it goes: the
// openings a floor raise or a level insert leaves without room, the openings and tie anchorages
// a node moved in plan or dropped onto another leaves without room, the tie anchorage in a wall
// deleted by any of its three ways, the raises of a floor copied onto a storey that cannot hold
// them, the openings a wall typed onto other nodes no longer holds; a copy names the openings it
// could not bring, the model check what its merge of near nodes takes. No keeps every record;
// Yes does it, and each case is saved and opened again through the File menu before it is
// compared.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <array>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "drawings/F2dpianta.h"
#include "drawings/Ftbcur.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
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
#include "tests/drawings/RecordingCanvas.h"
#include "tests/grids/GridInput.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/MouseAt.h"

namespace {

using C = CommandId;

int Openings(int level) {
    int n = 0;
    for (const PanRec& p : panTables[static_cast<size_t>(level)])
        n += std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    return n;
}

// The raises of floor k of the level at the nodes of its outline, mm.
std::vector<int32_t> Raises(int level, int k) {
    const SolRec* s = solTables[static_cast<size_t>(level)].at(k - 1);
    const SolPolyRec* poly = s ? solPolyTable.at(s->poly) : nullptr;
    if (!poly) return {};
    return {s->raises.begin(), s->raises.begin() + poly->count};
}

// Every tie of the level by the walls (1-based, 0 none) it is anchored to.
std::vector<std::array<int, 2>> TieWalls(int level) {
    std::vector<std::array<int, 2>> out;
    for (const TirRec& t : tirTables[static_cast<size_t>(level)])
        out.push_back({t.pans[0] + 1, t.pans[1] + 1});
    return out;
}

// The openings of the level that their wall no longer holds.
int UnfitOpenings(int level) {
    int n = 0;
    const auto& pans = panTables[static_cast<size_t>(level)];
    for (int k = 1; k <= pans.count(); ++k)
        for (int j = 1; j <= std::clamp<int>(pans[k - 1].openingCount, 0, kMaxPanAprs); ++j)
            if (!AprFitsInPan(&pans[k - 1].aprs[static_cast<size_t>(j - 1)], k, j, level)) ++n;
    return n;
}

// Every tie end of the level lies in the wall it is anchored to: within its thickness of the
// line between the wall's nodes, and between them.
bool TieEndsInTheirWalls(int level) {
    for (const TirRec& t : tirTables[static_cast<size_t>(level)]) {
        for (size_t e = 0; e < 2; ++e) {
            const PanRec* p = panTables[static_cast<size_t>(level)].at(t.pans[e]);
            const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
            if (!al) return false;
            const NodRec& a = nodTable[al->nodA];
            const double dx = static_cast<double>(t.ends[e].x) - a.x;
            const double dy = static_cast<double>(t.ends[e].y) - a.y;
            const double along = dx * al->dirCos + dy * al->dirSin;
            if (std::fabs(dy * al->dirCos - dx * al->dirSin) > p->totalThick / 2.0 || along < 0 ||
                along > al->length)
                return false;
        }
    }
    return true;
}

using mainwindow::Activate;
using mainwindow::Pick;

using mainwindow::Box;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The openings of levels 1, 2 and 3.
std::array<int, 3> StoreyOpenings() {
    return {Openings(1), Openings(2), Openings(3)};
}

// The model check's line naming an end of tie k (1-based) of the level and what is wrong with it.
std::string TieEndLine(int k, int level, int end, const TirEndCheck& check) {
    return FillText(LoadStr(40160),
                    {std::to_string(k), std::to_string(level), TirEndFaultText(end, check)});
}

// Dati > Tiranti's refusal of an end typed past its wall, as the status says it.
std::string PastWallRefusal(int end, int pan, int32_t past) {
    return FillText(LoadStr(61208),
                    {TirEndFaultText(end, {TirEndFault::PastWallEnd, pan - 1, past})});
}

// What the plan of the current level draws printed at 1:50, 10 pixels a millimetre, on a
// recording canvas: 0,2 pixels a millimetre of the plan.
std::vector<CanvasOp> PrintedPlan() {
    int h = 0, w = 0;
    IntPoint corner{};
    cDisPia d(dkPlan, h, w, corner, 50, 10, false);
    RecordingCanvas page(w + 10, h + 10);
    d.DrawOn(&page, nullptr, -corner.x, -corner.y);
    return page.ops;
}

// The lines of the plan drawn in a colour and pen style, each as its run in x and y, pixels.
std::vector<std::array<int, 2>> PlanLines(const std::vector<CanvasOp>& ops, CanvasColour colour,
                                          PenStyle style) {
    std::vector<std::array<int, 2>> runs;
    for (const CanvasOp& op : ops)
        if (op.op == "line" && op.penColour == colour && op.penStyle == style)
            runs.push_back({op.points[1].x - op.points[0].x, op.points[1].y - op.points[0].y});
    return runs;
}

using mainwindow::TieLines;

} // namespace

class AskedRemoval : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        m_panelAt = {panelWindowLeft, panelWindowTop};
    }
    void TearDown() override {
        // The property panels outlive the main window; where they were left goes with them.
        CloseCurrentPanels();
        Stop();
        panelWindowLeft = m_panelAt.first;
        panelWindowTop = m_panelAt.second;
    }
    void StartOnLevel(int level) {
        StartOn();
        SelectCurrent(ikLiv, level);
    }
    // Modello > Genera: the box it ends with.
    static std::vector<std::string> Generated(ScriptedDialogs& dialogs) {
        dialogs.boxes.clear();
        if (!Run(C::M_Genera)) return {};
        return dialogs.boxes;
    }
    static std::string NoErrors() { return Box(9128, LoadStr(9129)); }
    // Modello > Genera on a building it may warn about: the model is generated over the openings
    // and ties the tables show, and no tie is named as wrong.
    static void GeneratedAsTheTablesShow() {
        const std::string before = OpeningsAndTies();
        ASSERT_TRUE(Run(C::M_Genera));
        EXPECT_EQ(modelState[5], 1);
        EXPECT_EQ(OpeningsAndTies(), before);
        const std::string wrongTie = LoadStr(40112).substr(0, LoadStr(40112).find('%'));
        for (const std::string& line : mainwindow::CheckWindowLines())
            EXPECT_EQ(line.find(wrongTie), std::string::npos) << line;
    }
    // Each level's openings by wall and ties by wall and end point.
    static std::string OpeningsAndTies() {
        std::string text;
        for (int l = 0; l < modelCounts.livCount; ++l) {
            text += "|" + std::to_string(l) + ":";
            for (const PanRec& p : panTables[static_cast<size_t>(l)])
                text += " " + std::to_string(p.openingCount);
            for (const TirRec& t : tirTables[static_cast<size_t>(l)])
                for (size_t e = 0; e < 2; ++e)
                    text += " " + std::to_string(t.pans[e]) + "@" + std::to_string(t.ends[e].x) +
                            "," + std::to_string(t.ends[e].y);
        }
        return text;
    }
    // Dati > Pannelli of the current level, the nodes of a row (1-based) typed and confirmed.
    static void TypeNodes(int row, const QString& nodes) {
        ASSERT_TRUE(Run(C::D_Pannelli));
        TzkGrid* w = Grid(grxPan);
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(1, row - 1);
        ASSERT_TRUE(w->Grid->StartEdit());
        TypeIntoGrid(w->Grid, nodes);
    }
    // The nodes the row shows.
    static std::string ShownNodes(int row) {
        TzkGrid* w = Grid(grxPan);
        return w ? w->Grid->CellText(1, row - 1).toStdString() : std::string();
    }
    // The example started on level 1 with the three references of its floor 1 raised by the
    // same amount, cm; the openings the raise leaves without room go, as the user agrees.
    void StartRaised(ScriptedDialogs& dialogs, const QString& raise) {
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        dialogs.answers.assign(3, PAnswer::Yes);
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {raise, raise, raise}));
        dialogs.answers.clear();
        dialogs.boxes.clear();
    }
    // Dati > Copia piano from one level onto another, picked with the keys, and a click on
    // Clona or Aggiungi.
    static void CopyLevel(int from, int to, QPushButton* TtbCopia::*button) {
        ASSERT_TRUE(Run(C::D_Copia));
        auto* w = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
        ASSERT_NE(w, nullptr);
        ASSERT_NO_FATAL_FAILURE(Activate(w->window()));
        ASSERT_NO_FATAL_FAILURE(Pick(w->CmbCopiaSu, to));
        ASSERT_NO_FATAL_FAILURE(Pick(w->CmbCopiaDa, from));
        ASSERT_EQ(currentLiv, to);
        QTest::mouseClick(w->*button, Qt::LeftButton);
        mainwindow::Flush();
    }
    // Modello > Genera, its work waited for.
    static bool Generate() {
        return Run(C::M_Genera) && SettleUntil([] { return !UiBusy(); });
    }

    std::pair<int32_t, int32_t> m_panelAt;
    // Dati > Rialzi on floor k of the current level: the first three nodes of its outline
    // ticked as references with the space bar unless they are, then the raises given, cm, typed
    // from the first node on and each confirmed by Enter.
    static void RaiseFloor(int k, const std::vector<QString>& raises) {
        SelectCurrent(ikSol, k);
        ASSERT_TRUE(Run(C::D_QuoSol));
        TzkGrid* w = Grid(grxQuoSol);
        ASSERT_NE(w, nullptr);
        const auto& references = solTables[static_cast<size_t>(currentLiv)][k - 1].raiseNodes;
        if (references == std::array<int16_t, 3>{-1, -1, -1}) {
            for (int row = 0; row < 3; ++row) {
                w->Grid->SelectCell(1, row);
                KeyIntoGrid(w->Grid, Qt::Key_Space);
            }
        }
        ASSERT_EQ(std::count(references.begin(), references.end(), -1), 0);
        for (size_t row = 0; row < raises.size(); ++row) {
            w->Grid->SelectCell(2, static_cast<int>(row));
            ASSERT_TRUE(w->Grid->StartEdit());
            TypeIntoGrid(w->Grid, raises[row]);
        }
    }
};

// Dati > Rialzi, level 1, floor 1, its first three nodes ticked, -90 typed at node 1: the plane
// so tilted leaves a door and a window under it without room. They went unasked, under
// "Operazione effettuata". Now the question names them: No keeps the raise and both openings,
// Yes lowers the floor and tells that two went. A raise of 15 removes nothing and asks nothing.
TEST_F(AskedRemoval, AFloorRaiseRemovesOpeningsOnlyWhenTheUserSaysSo) {
    const struct {
        const char* name;
        const char* raise;
        std::vector<PAnswer> answers;
        bool asked;
        int openings;
        int32_t raised;
        std::string status;
    } cases[] = {
        {"-90, No", "-90", {PAnswer::No}, true, 10, 0, LoadStr(65710)},
        {"-90, Yes", "-90", {PAnswer::Yes}, true, 8, -900, LoadStr(40726) + "2" + LoadStr(40713)},
        {"15", "15", {}, false, 10, 150, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        ASSERT_EQ(Openings(1), 10);
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {}));
        const std::vector<uint8_t> ticked = ModelSnapshot();
        const std::vector<int32_t> flat = Raises(1, 1);
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {c.raise}));
        const std::vector<std::string> asked = {Box(20140, FillText(LoadStr(65712), {"2"}))};
        EXPECT_EQ(dialogs.boxes, c.asked ? asked : std::vector<std::string>{});
        const std::string status = Status();
        if (!c.status.empty()) {
            EXPECT_EQ(status, c.status);
        } else {
            EXPECT_EQ(status.find("aperture"), std::string::npos) << status;
        }
        if (c.answers == std::vector<PAnswer>{PAnswer::No}) {
            EXPECT_TRUE(ModelSnapshot() == ticked);
            EXPECT_EQ(Raises(1, 1), flat);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as typed");
            EXPECT_EQ(Openings(1), c.openings);
            EXPECT_EQ(Raises(1, 1).at(0), c.raised);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Level 3's inner north wall (row 9, no openings) anchors tie 2. Deleted by Canc, by "Elimina
// riga" or by the plan's delete tool, it went at once and the tie silently lost that anchor.
// Each way asks the same question, naming the anchorage and what the tie then needs: No keeps
// every record, Yes deletes the wall and the tie keeps its other anchor, which Genera names.
// The level's own deletion names its two ties.
TEST_F(AskedRemoval, AWallThatAnchorsATieGoesOnlyWhenTheUserSaysSo) {
    enum class Way { CancKey, Button, Plan };
    const std::string question = Box(
        10000, FillText(LoadStr(65762), {"il pannello 9 del livello 3", "1 " + LoadStr(65713)}));
    for (const Way way : {Way::CancKey, Way::Button, Way::Plan}) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(std::string(way == Way::CancKey  ? "Canc"
                                     : way == Way::Button ? "Elimina riga"
                                                          : "pianta") +
                         (answer == PAnswer::Yes ? ", Yes" : ", No"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
            ASSERT_EQ(panTables[3].count(), 10);
            ASSERT_EQ(panTables[3][8].openingCount, 0);
            const std::vector<std::array<int, 2>> ties = {{3, 8}, {3, 9}};
            ASSERT_EQ(TieWalls(3), ties);
            const std::vector<uint8_t> before = ModelSnapshot();
            if (way == Way::Plan) {
                ASSERT_TRUE(Run(C::E_Pianta));
                for (int i = 0; i < kMaxLiv && currentLiv != 3; ++i)
                    ASSERT_TRUE(Run(currentLiv < 3 ? C::BtnSuperiore : C::BtnInferiore));
                ASSERT_EQ(currentLiv, 3);
                auto* w = dynamic_cast<TfrmDisPia*>(FormWidget(frmDisPia));
                ASSERT_NE(w, nullptr);
                ASSERT_TRUE(Run(C::BtnPan));
                ASSERT_TRUE(Run(C::BtnCan));
                IntPoint middle;
                PanAxisEnds(&panTables[3][8], &middle);
                dialogs.answers = {answer};
                SendMouseAt(*w, QEvent::MouseButtonPress, middle);
                SendMouseAt(*w, QEvent::MouseButtonRelease, middle);
            } else {
                ASSERT_TRUE(Run(C::D_Pannelli));
                TzkGrid* w = Grid(grxPan);
                ASSERT_NE(w, nullptr);
                w->Grid->SelectCell(3, 8);
                SettleGrid();
                dialogs.answers = {answer};
                if (way == Way::CancKey) {
                    KeyIntoGrid(w->Grid, Qt::Key_Delete);
                } else {
                    ASSERT_TRUE(Run(C::BtnEliminaRiga));
                }
            }
            SettleGrid();
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{question});
            if (answer == PAnswer::No) {
                EXPECT_TRUE(ModelSnapshot() == before);
            }
            const std::vector<std::array<int, 2>> kept =
                answer == PAnswer::No ? ties : std::vector<std::array<int, 2>>{{3, 8}, {3, 0}};
            for (bool reopened : {false, true}) {
                SCOPED_TRACE(reopened ? "opened again" : "as deleted");
                EXPECT_EQ(panTables[3].count(), answer == PAnswer::No ? 10 : 9);
                EXPECT_EQ(TieWalls(3), kept);
                if (answer == PAnswer::Yes && reopened) {
                    ASSERT_TRUE(Generate());
                    EXPECT_EQ(TieLines(3), std::vector<std::string>{
                                               TieEndLine(2, 3, 1, {TirEndFault::NoPanel})});
                }
                if (!reopened) {
                    ASSERT_TRUE(SaveAndReopen());
                }
            }
            Stop();
        }
    }

    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
    ASSERT_TRUE(Run(C::D_Livelli));
    TzkGrid* w = Grid(grxLiv);
    ASSERT_NE(w, nullptr);
    const std::vector<uint8_t> before = ModelSnapshot();
    w->Grid->SelectCell(2, 3);
    SettleGrid();
    KeyIntoGrid(w->Grid, Qt::Key_Delete);
    SettleGrid();
    const std::string level = std::to_string(panTables[3].count()) + " pannelli, " +
                              std::to_string(Openings(3)) + " aperture, " +
                              std::to_string(solTables[3].count()) + " solai e 2 tiranti";
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{
                                 Box(10000, FillText(LoadStr(65200), {"il livello 3", level}))});
    EXPECT_TRUE(ModelSnapshot() == before);
}

// Floor 1 of level 1 raised 2,90 m, then Dati > Copia piano, Clona 1 -> 3, Yes: the copy on
// level 3 has the same raises, where it had none. Lowered 3,10 m instead, which the 3,20 m ground
// storey holds and the 3,00 m top storey does not, the question names the floor that is copied
// without its raises: No leaves level 3 as it was, Yes copies it flat.
TEST_F(AskedRemoval, ClonaCopiesTheRaisesTheTargetHoldsAndNamesTheFloorsThatLoseThem) {
    const std::string replaced = "Tutti i pannelli e i solai del livello corrente saranno "
                                 "eliminati e sostituiti.\nVuoi procedere? ";
    const struct {
        const char* name;
        const char* raise;
        PAnswer answer;
        bool flat;
    } cases[] = {
        {"290", "290", PAnswer::Yes, false},
        {"-310, No", "-310", PAnswer::No, true},
        {"-310, Yes", "-310", PAnswer::Yes, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartRaised(dialogs, c.raise));
        const std::vector<int32_t> raised = Raises(1, 1);
        ASSERT_EQ(raised.size(), 4u);
        for (int32_t r : raised)
            ASSERT_EQ(r, std::stoi(c.raise) * 10);
        ASSERT_EQ(Raises(3, 1), std::vector<int32_t>(4, 0));
        const std::vector<uint8_t> before = ModelSnapshot();

        dialogs.answers = {c.answer};
        ASSERT_NO_FATAL_FAILURE(CopyLevel(1, 3, &TtbCopia::BtnClona));
        const std::string flat = c.flat ? "I solai n. 1 del liv. 1 saranno copiati senza quote: "
                                          "il liv. 3 non ne ha l'altezza.\n"
                                        : "";
        EXPECT_EQ(dialogs.boxes,
                  std::vector<std::string>{"Attenzione!|Leggi dal liv. 1 e copia sul liv. 3.\n" +
                                           flat + replaced});
        if (c.answer == PAnswer::No) {
            EXPECT_TRUE(ModelSnapshot() == before);
        }
        const std::vector<int32_t> copied =
            c.answer == PAnswer::Yes && !c.flat ? raised : std::vector<int32_t>(4, 0);
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as copied");
            EXPECT_EQ(Raises(1, 1), raised);
            EXPECT_EQ(Raises(3, 1), copied);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Dati > Pannelli, level 3, after the analysis: the east wall (row 3, nodes "3 4") holds an end of
// both ties, the inner north wall (row 9, "5 8") an end of tie 2. Its own nodes typed again, in
// either order, the wall was taken out and put back: both ties lost that end in silence and the
// results went. Typed onto the nodes of another wall, which refuses it, the same. Now nothing
// changes: no box, the row as it was, the file the same bytes with its results, the ties
// anchored as before once opened again, and Modello > Genera finds nothing wrong.
TEST_F(AskedRemoval, AWallTypedAgainOnItsOwnNodesChangesNothing) {
    const struct {
        int row;
        const char* typed;
        const char* shown;
        std::string status;
    } cases[] = {
        {3, "4 3", " 3 4 ", ""},
        {3, "3 4", " 3 4 ", ""},
        {9, "8 5", " 5 8 ", ""},
        {9, "3 4", " 5 8 ", LoadStr(40715)},
    };
    const std::vector<std::array<int, 2>> ties = {{3, 8}, {3, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.row) + ": " + c.typed);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        const std::string before = Saved();
        ASSERT_FALSE(before.empty());
        const std::vector<uint8_t> records = ModelSnapshot();
        ASSERT_EQ(TieWalls(3), ties);

        ASSERT_NO_FATAL_FAILURE(TypeNodes(c.row, c.typed));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(ShownNodes(c.row), c.shown);
        EXPECT_TRUE(ModelSnapshot() == records);
        EXPECT_EQ(modelState[6], 1);
        EXPECT_EQ(modelState[0], 1);
        EXPECT_TRUE(Saved() == before);
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(TieWalls(3), ties);
        EXPECT_TRUE(TieEndsInTheirWalls(3));
        EXPECT_EQ(Generated(dialogs), std::vector<std::string>{NoErrors()});
        Stop();
    }
}

// The east wall of level 3 (row 3, two windows, an end of each tie) typed onto nodes 4 and 8, a
// wall 5,7 m long that holds neither window: they went without a word. Now the question the
// raises and the storey heights use names them: No leaves the file the same bytes with its
// results; Yes removes them and tells it. Either way the ties keep their ends in the wall, which
// they lost, as they do when the inner north wall (row 9) is typed onto nodes 8 and 4, where no
// opening is lost. The tie ends the wall carries to its new place moved in silence, their ties
// 4,5 m long no more: the same question names each, with the tie's new length, and Yes leaves
// the ties as long as it said. Modello > Genera then works on the same openings and ties and
// names no tie as wrong, as it did (it warns of the walls and floors the moved wall left).
TEST_F(AskedRemoval, AWallTypedOntoOtherNodesKeepsItsTiesAndAsksForTheOpenings) {
    // The line of the question that tells a tie end moved with its wall.
    const auto moved = [](const char* tie, int end, const char* from, const char* to) {
        return FillText(LoadStr(65760), {tie, LoadStr(40164 + end), from, to}) + "\n ";
    };
    const std::string eastWall = moved("1", 0, "4500", "4063") + moved("2", 0, "4500", "3743") +
                                 FillText(LoadStr(65731), {"2"});
    const struct {
        const char* name;
        int row;
        const char* typed;
        std::vector<PAnswer> answers;
        std::string asked;
        const char* shown;
        int openings;
        std::string status;
        std::vector<int32_t> lengths;
    } cases[] = {
        {"row 3, No", 3, "4 8", {PAnswer::No}, eastWall, " 3 4 ", 10, LoadStr(61219), {4500, 4500}},
        {"row 3, Yes",
         3,
         "4 8",
         {PAnswer::Yes},
         eastWall,
         " 4 8 ",
         8,
         MisfitAprsDroppedText(2),
         {4063, 3743}},
        {"row 9",
         9,
         "8 4",
         {PAnswer::Yes},
         moved("2", 1, "4500", "3887") + LoadStr(65761),
         " 4 8 ",
         10,
         "",
         {4500, 3887}},
    };
    const std::vector<std::array<int, 2>> ties = {{3, 8}, {3, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
        ASSERT_TRUE(Run(C::A_Analisi));
        const std::string before = Saved();
        const std::vector<uint8_t> records = ModelSnapshot();
        ASSERT_EQ(Openings(3), 10);

        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_NO_FATAL_FAILURE(TypeNodes(c.row, c.typed));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, c.asked)});
        EXPECT_EQ(Status(), c.status);
        EXPECT_EQ(ShownNodes(c.row), c.shown);
        const bool kept = c.answers == std::vector<PAnswer>{PAnswer::No};
        if (kept) {
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == before);
        } else {
            EXPECT_EQ(modelState[6], 0);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as typed");
            EXPECT_EQ(Openings(3), c.openings);
            EXPECT_EQ(UnfitOpenings(3), 0);
            EXPECT_EQ(TieWalls(3), ties);
            EXPECT_TRUE(TieEndsInTheirWalls(3));
            EXPECT_EQ(tirTables[3][0].length, c.lengths[0]);
            EXPECT_EQ(tirTables[3][1].length, c.lengths[1]);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        ASSERT_NO_FATAL_FAILURE(GeneratedAsTheTablesShow());
        Stop();
    }
}

// Dati > Rialzi, level 1, floor 1 (the south-west room), its three references raised 90 cm:
// nothing is asked. Dati > Copia piano, Clona 1 -> 2: the ground floor's entrance door went onto
// level 2 through the floor laid 90 cm higher there, checked against the ground floor's wall,
// under "Operazione effettuata". Raised 3,10 m, the user first agrees to remove two openings of
// level 2; the copy brought them back. Now each opening is placed in the wall the copy built, on
// its floors: those that do not fit stay out and the status names them. Aggiungi, onto level 2
// without its south-west wall, the same. The ties stay as they were; Modello > Genera then finds
// nothing wrong.
TEST_F(AskedRemoval, ACopyOntoRaisedFloorsBringsOnlyTheOpeningsThatFit) {
    const struct {
        const char* name;
        const char* raise;
        bool add;
        int before, after;
        std::string left;
    } cases[] = {
        {"+90, Clona", "90", false, 10, 9, "1 " + LoadStr(65205)},
        {"+310, Clona", "310", false, 8, 8, "2 " + LoadStr(65206)},
        {"+90, Aggiungi", "90", true, 9, 9, "1 " + LoadStr(65205)},
    };
    const std::vector<std::array<int, 2>> ties = {{3, 8}, {3, 9}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartRaised(dialogs, c.raise));
        if (c.add) {
            // Level 2's south-west wall, with its window, deleted by Canc.
            SelectCurrent(ikLiv, 2);
            ASSERT_TRUE(Run(C::D_Pannelli));
            TzkGrid* w = Grid(grxPan);
            ASSERT_NE(w, nullptr);
            w->Grid->SelectCell(3, 0);
            SettleGrid();
            dialogs.answers = {PAnswer::Yes};
            KeyIntoGrid(w->Grid, Qt::Key_Delete);
            SettleGrid();
            ASSERT_EQ(panTables[2].count(), 9);
        }
        dialogs.answers.clear();
        dialogs.boxes.clear();
        ASSERT_EQ(Openings(2), c.before);
        ASSERT_EQ(UnfitOpenings(2), 0);

        dialogs.answers = {PAnswer::Yes};
        ASSERT_NO_FATAL_FAILURE(
            CopyLevel(1, 2, c.add ? &TtbCopia::BtnAggiungi : &TtbCopia::BtnClona));
        EXPECT_EQ(Status(), FillText(LoadStr(65504), {"1", c.left}));
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as copied");
            EXPECT_EQ(panTables[2].count(), 10);
            EXPECT_EQ(Openings(2), c.after);
            for (int l = 0; l < modelCounts.livCount; ++l)
                EXPECT_EQ(UnfitOpenings(l), 0) << "level " << l;
            EXPECT_EQ(TieWalls(3), ties);
            EXPECT_TRUE(TieEndsInTheirWalls(3));
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        EXPECT_EQ(Generated(dialogs), std::vector<std::string>{NoErrors()});
        Stop();
    }
}

// Floor 1 of level 1 lowered 90 cm (its openings without room removed, as the user agrees), then
// Dati > Copia piano, Solai alone, Clona 1 -> 2: level 2 took the lowered floor over its own walls,
// and two of their windows were left cutting it, under "Operazione effettuata". Raised 2 m and
// copied with the walls, the floor left two windows of level 3 cutting it. Now the copy asks
// first with the question of the raises: No takes the whole copy back, Yes removes them and the
// status tells it, after the openings of the copied walls that did not fit.
TEST_F(AskedRemoval, ACopyAsksForTheOpeningsItsFloorsLeaveWithoutRoom) {
    const struct {
        const char* name;
        const char* raise;
        bool walls;
        PAnswer answer;
        int level, openings;
        std::string status;
    } cases[] = {
        {"-90, Solai, No", "-90", false, PAnswer::No, 2, 10, FillText(LoadStr(65506), {"1"})},
        {"-90, Solai, Yes", "-90", false, PAnswer::Yes, 2, 8, MisfitAprsDroppedText(2)},
        {"200, Pannelli e Solai, Yes", "200", true, PAnswer::Yes, 3, 8,
         FillText(LoadStr(65504), {"1", "2 " + LoadStr(65206)}) + FillText(LoadStr(65505), {"2"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartRaised(dialogs, c.raise));
        ASSERT_EQ(Openings(c.level), 10);
        ASSERT_TRUE(Run(C::D_Copia));
        auto* w = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
        ASSERT_NE(w, nullptr);
        if (!c.walls) {
            QTest::mouseClick(w->ChkPan, Qt::LeftButton);
            ASSERT_FALSE(w->ChkPan->isChecked());
        }
        std::string saved;
        if (c.answer == PAnswer::No) {
            ASSERT_TRUE(Analyse());
            saved = Saved();
            ASSERT_FALSE(saved.empty());
        }
        const std::vector<uint8_t> before = ModelSnapshot();

        dialogs.answers = {PAnswer::Yes, c.answer};
        ASSERT_NO_FATAL_FAILURE(CopyLevel(1, 2, &TtbCopia::BtnClona));
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1], Box(20140, FillText(LoadStr(65712), {"2"})));
        EXPECT_EQ(Status(), c.status);
        if (c.answer == PAnswer::No) {
            // No takes the whole copy back: the records, the results and the file as they were.
            EXPECT_TRUE(ModelSnapshot() == before);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == saved);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as copied");
            EXPECT_EQ(Openings(c.level), c.openings);
            for (int l = 0; l < modelCounts.livCount; ++l)
                EXPECT_EQ(UnfitOpenings(l), 0) << "level " << l;
            EXPECT_EQ(Raises(2, 1).at(0), c.answer == PAnswer::No ? 0 : std::stoi(c.raise) * 10);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Node 1, the south-west corner, moved to (5,1; 0), 40 cm from node 2: the south wall between
// them (panel 1 of every storey) no longer holds its door or windows. The move took the three
// openings and told it afterwards, with the results gone. Dragged in Edit > Pianta (Nodo +
// Sposta), typed in Dati > Nodi, or given in the node's property panel (Modifica, X ticked, the
// node clicked), it asks first, naming them: No leaves the project as saved and its results,
// Yes moves the node and the openings go.
TEST_F(AskedRemoval, ANodeMovedSoThatOpeningsLoseTheirRoomAsksFirst) {
    enum class Way { Drag, NodesTable, PropertyPanel };
    const IntPoint from{0, 0}, to{5100, 0};
    const std::vector<std::string> asked = {Box(20140, FillText(LoadStr(65731), {"3"}))};
    for (const Way way : {Way::Drag, Way::NodesTable, Way::PropertyPanel}) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(std::string(way == Way::Drag         ? "dragged"
                                     : way == Way::NodesTable ? "Dati > Nodi"
                                                              : "property panel") +
                         (answer == PAnswer::Yes ? ", Yes" : ", No"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
            std::string before;
            if (answer == PAnswer::No) {
                ASSERT_TRUE(Analyse());
                before = Saved();
                ASSERT_FALSE(before.empty());
            }
            const std::vector<uint8_t> records = ModelSnapshot();
            ASSERT_EQ(StoreyOpenings(), (std::array<int, 3>{10, 10, 10}));
            dialogs.answers = {answer};
            std::string told;
            if (way == Way::NodesTable) {
                ASSERT_TRUE(Run(C::D_Nodi));
                ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 1, 0, "5,1"));
                told = Status();
            } else {
                TfrmDisPia* w = PlanEditing(1, C::BtnNod, way == Way::Drag ? C::BtnMov : C::BtnIns);
                ASSERT_NE(w, nullptr);
                if (way == Way::Drag) {
                    SendMouseAt(*w, QEvent::MouseButtonPress, from);
                    SendMouseAt(*w, QEvent::MouseMove, to);
                    SendMouseAt(*w, QEvent::MouseButtonRelease, to);
                } else {
                    ASSERT_NE(tbCurNod, nullptr);
                    tbCurNod->BtnModo->click();
                    tbCurNod->ChkBoxX->setChecked(true);
                    tbCurNod->EditX->setText("5,10");
                    SendMouseAt(*w, QEvent::MouseButtonPress, from);
                    SendMouseAt(*w, QEvent::MouseButtonRelease, from);
                }
                told = w->StatusPanel(2);
            }
            SettleGrid();
            EXPECT_EQ(dialogs.boxes, asked);
            if (answer == PAnswer::No) {
                EXPECT_TRUE(EndsWith(told, LoadStr(65735))) << told;
                EXPECT_TRUE(ModelSnapshot() == records);
                EXPECT_EQ(modelState[6], 1);
                EXPECT_TRUE(Saved() == before);
            } else {
                EXPECT_TRUE(EndsWith(told, MisfitAprsDroppedText(3))) << told;
            }
            const IntPoint at = answer == PAnswer::No ? from : to;
            const int left = answer == PAnswer::No ? 10 : 9;
            for (bool reopened : {false, true}) {
                SCOPED_TRACE(reopened ? "opened again" : "as moved");
                EXPECT_EQ(nodTable[0].x, at.x);
                EXPECT_EQ(nodTable[0].y, at.y);
                EXPECT_EQ(StoreyOpenings(), (std::array<int, 3>{left, left, left}));
                EXPECT_EQ(panTables[1][0].openingCount, left - 9);
                if (!reopened) {
                    ASSERT_TRUE(SaveAndReopen());
                }
            }
            Stop();
        }
    }
}

// Node 5, (5,5; 8), ends the inner wall of level 3 (panel 9) that anchors tie 2 2 m from that
// node. Its y typed 5,5 in Dati > Nodi left the wall 1 m long and the tie's end where it was,
// 1 m past the wall, on no wall; Modello > Genera found no error and the analysis counted the
// tie. Now the question names the anchorage: No keeps the project as saved and its results, Yes
// takes the tie's end off the wall, and Modello > Genera names the tie as the tables show it,
// with one wall. y typed 7 leaves the anchorage on the 2,5 m wall, 1 m nearer the east wall's
// end: the move tells it with the tie's new length, as a wall's nodes retyped do. An end typed
// past its wall's end in Dati > Tiranti is refused there (ATieEndTypedPastItsWallIsRefused...).
TEST_F(AskedRemoval, ANodeMovedSoThatATieEndsPastItsWallAsksFirst) {
    const std::vector<std::array<int, 2>> anchored = {{3, 8}, {3, 9}};
    const std::string carried =
        FillText(LoadStr(65765),
                 {"2", "3", LoadStr(40165), "4500",
                  std::to_string(static_cast<int32_t>(std::hypot(4500.0, 1000.0)))}) +
        "\n " + LoadStr(65766);
    const struct {
        const char* name;
        const char* y;
        std::vector<PAnswer> answers;
        std::vector<std::array<int, 2>> ties;
        bool named;
        std::string asked;
    } cases[] = {
        {"5,5, No", "5,5", {PAnswer::No}, anchored, false, LoadStr(65732)},
        {"5,5, Yes", "5,5", {PAnswer::Yes}, {{3, 8}, {3, 0}}, true, LoadStr(65732)},
        {"7", "7", {PAnswer::Yes}, anchored, false, carried},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
        ASSERT_EQ(TieWalls(3), anchored);
        std::string before;
        if (c.answers == std::vector<PAnswer>{PAnswer::No}) {
            ASSERT_TRUE(Analyse());
            before = Saved();
        }
        const std::vector<uint8_t> records = ModelSnapshot();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        ASSERT_TRUE(Run(C::D_Nodi));
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 2, 4, c.y));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, c.asked)});
        if (!before.empty()) {
            EXPECT_TRUE(EndsWith(Status(), LoadStr(65735))) << Status();
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == before);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as typed");
            EXPECT_EQ(TieWalls(3), c.ties);
            ASSERT_TRUE(Generate());
            EXPECT_EQ(TieLines(3).size(), c.named ? 1u : 0u);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// What the raise's question counts, on level 1's floor 1 (its first three nodes the
// references): one opening is named in the singular (-80 at node 1: the door under it), and the
// walls of level 2 that stand on the floor are counted too (+140 there: two windows of level 2
// and none of level 1). No keeps every record; Yes takes them from their own storey.
TEST_F(AskedRemoval, ARaiseNamesOneOpeningAndThoseOfTheStoreyAbove) {
    const struct {
        const char* name;
        const char* raise;
        PAnswer answer;
        std::string question;
        std::array<int, 3> openings;
    } cases[] = {
        {"-80, No", "-80", PAnswer::No, LoadStr(65711), {10, 10, 10}},
        {"-80, Yes", "-80", PAnswer::Yes, LoadStr(65711), {9, 10, 10}},
        {"140, No", "140", PAnswer::No, FillText(LoadStr(65712), {"2"}), {10, 10, 10}},
        {"140, Yes", "140", PAnswer::Yes, FillText(LoadStr(65712), {"2"}), {10, 8, 10}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {}));
        const std::vector<uint8_t> ticked = ModelSnapshot();
        dialogs.answers = {c.answer};
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {c.raise}));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, c.question)});
        if (c.answer == PAnswer::No) {
            EXPECT_TRUE(ModelSnapshot() == ticked);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as typed");
            EXPECT_EQ(StoreyOpenings(), c.openings);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Level 1's floor 1 raised 1 m (its windows and doors of level 2 let go), then the west window
// of level 1 (panel 7) given a sill of 1,90 m in Dati > Aperture pannello, which the raised
// floor leaves room for. A level inserted before level 2 in Dati > Livelli takes the raises
// back, as its first question says, and with them that window's room: the second question
// names it. No to either keeps every record; Yes inserts the level without the window.
TEST_F(AskedRemoval, ALevelInsertedUnderRaisedFloorsNamesTheOpeningsItTakes) {
    const std::string raises = Box(10000, LoadStr(40720) + "1" + LoadStr(40721));
    const std::string window = Box(20140, LoadStr(65711));
    const struct {
        const char* name;
        std::vector<PAnswer> answers;
        std::vector<std::string> boxes;
        bool inserted;
    } cases[] = {
        {"No", {PAnswer::No}, {raises}, false},
        {"Yes, No", {PAnswer::Yes, PAnswer::No}, {raises, window}, false},
        {"Yes, Yes", {PAnswer::Yes, PAnswer::Yes}, {raises, window}, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        dialogs.answers.assign(3, PAnswer::Yes);
        ASSERT_NO_FATAL_FAILURE(RaiseFloor(1, {"100", "100", "100"}));
        SelectCurrent(ikPan, 7);
        ASSERT_TRUE(Run(C::D_AprPan));
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxAprPan, 2, 0, "190"));
        ASSERT_EQ(panTables[1][6].aprs[0].sill, 1900);
        const int openings = Openings(1);
        const std::vector<uint8_t> before = ModelSnapshot();
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        dialogs.boxes.clear();
        ASSERT_TRUE(Run(C::D_Livelli));
        TzkGrid* w = Grid(grxLiv);
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(1, 2);
        SettleGrid();
        ASSERT_TRUE(Run(C::BtnInserisciRiga));
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, c.boxes);
        if (!c.inserted) {
            EXPECT_TRUE(ModelSnapshot() == before);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as inserted");
            EXPECT_EQ(modelCounts.livCount, c.inserted ? 5 : 4);
            EXPECT_EQ(Openings(1), c.inserted ? openings - 1 : openings);
            EXPECT_EQ(panTables[1][6].openingCount, c.inserted ? 0 : 1);
            EXPECT_EQ(Raises(1, 1).at(0), c.inserted ? 0 : 1000);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// A node of its own 10 cm south of the south wall's axis, within its thickness, where a wall of
// level 2 begins: the 1,7 m wall up to (1; 1,6), whose window (a 1,6 m lintel) has 5 cm to spare
// at each end. Level 1's south wall split at that node (Pannello + Inserisci, the node clicked,
// Yes to the split) takes the node onto the wall's line, which leaves that window no room. The
// split asks about it after its own question: No keeps every record, Yes splits without it.
TEST_F(AskedRemoval, ASplitThatTakesItsNodeOntoTheLineAsksAboutTheOpeningsItLeavesNoRoom) {
    const IntPoint off{1000, -100};
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        for (const IntPoint at : {off, IntPoint{1000, 1600}}) {
            NodRec rec{};
            rec.x = at.x;
            rec.y = at.y;
            ASSERT_TRUE(InsertNod(nodTable.count() + 1, &rec));
        }
        PanRec wall = panTables[2][0];
        wall.openingCount = 0;
        ASSERT_EQ(InsertPan(11, 2, 9, 10, wall), PanInsert::Inserted);
        AprEntry window = panTables[2][2].aprs[0];
        window.centre = 0;
        ASSERT_TRUE(AddAprToPan(-1, 11, &window, 2));
        ASSERT_TRUE(SaveAndReopen());
        std::string saved;
        if (answer == PAnswer::No) {
            ASSERT_TRUE(Analyse());
            saved = Saved();
            ASSERT_FALSE(saved.empty());
        }
        const std::vector<uint8_t> before = ModelSnapshot();

        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        dialogs.answers = {PAnswer::Yes, answer};
        SendMouseAt(*w, QEvent::MouseButtonPress, off);
        SendMouseAt(*w, QEvent::MouseButtonRelease, off);
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{Box(10301, LoadStr(10300)),
                                                           Box(20140, LoadStr(65730))}));
        if (answer == PAnswer::No) {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), LoadStr(65735))) << w->StatusPanel(2);
            EXPECT_TRUE(ModelSnapshot() == before);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == saved);
        } else {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), MisfitAprsDroppedText(1))) << w->StatusPanel(2);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as split");
            EXPECT_EQ(panTables[1].count(), answer == PAnswer::No ? 10 : 11);
            EXPECT_EQ(nodTable[8].y, answer == PAnswer::No ? off.y : 0);
            EXPECT_EQ(panTables[2][10].openingCount, answer == PAnswer::No ? 1 : 0);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Level 1 of the east room given, in Edit > Pianta, a wall from its south-east corner (10; 0) to
// a node of its own at (6; 7), drawn with Pannello + Inserisci; a window 7 m along it
// (Apertura + Inserisci) and a tie from 7,7 m along it to the east wall (Tirante + Inserisci).
// That node dragged (Nodo + Sposta) onto node 8 at (5,5; 4,5) merges into it: the wall, now
// 6,36 m long, holds neither the window nor the tie's end. They went without a word, the results
// with them. Now the node move's question names both: No leaves the project as saved and its
// results, Yes merges and the status names what went beside the merge. Dropped onto node 5 at
// (5,5; 8) instead, the 9,18 m wall keeps both and nothing is asked.
TEST_F(AskedRemoval, ANodeDroppedOntoAnotherAsksForWhatItsWallsNoLongerHold) {
    const IntPoint corner{10000, 0}, made{6000, 7000};
    // A point of the new wall, mm from the corner.
    const auto along = [&](double s) {
        const double dx = made.x - corner.x, dy = made.y - corner.y, l = std::hypot(dx, dy);
        return IntPoint{static_cast<int32_t>(std::lround(corner.x + s * dx / l)),
                        static_cast<int32_t>(std::lround(corner.y + s * dy / l))};
    };
    const IntPoint window = along(7000), anchor = along(7700);
    const std::string both =
        Box(20140, FillText(LoadStr(65733), {CountedList({{1, 65205}, {1, 65713}})}));
    const struct {
        const char* name;
        IntPoint onto;
        std::vector<PAnswer> answers;
        bool merged;
        int openings;
        std::vector<std::array<int, 2>> ties;
        std::string told;
    } cases[] = {
        {"onto node 8, No", {5500, 4500}, {PAnswer::No}, false, 1, {{11, 3}}, LoadStr(65735)},
        {"onto node 8, Yes", {5500, 4500}, {PAnswer::Yes}, true, 0, {{0, 3}},
         LoadStr(40716) + "8]" + PlanMisfitsDroppedNote({1, 1})},
        {"onto node 5", {5500, 8000}, {}, true, 1, {{11, 3}}, LoadStr(40716) + "5]"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        SendMouseAt(*w, QEvent::MouseButtonPress, corner);
        SendMouseAt(*w, QEvent::MouseMove, made);
        SendMouseAt(*w, QEvent::MouseButtonRelease, made);
        ASSERT_EQ(nodTable.count(), 9);
        ASSERT_EQ(panTables[1].count(), 11);
        ASSERT_TRUE(Run(C::BtnApr) && Run(C::BtnIns));
        SendMouseAt(*w, QEvent::MouseButtonPress, window);
        SendMouseAt(*w, QEvent::MouseButtonRelease, window);
        ASSERT_EQ(panTables[1][10].openingCount, 1) << w->StatusPanel(2);
        ASSERT_TRUE(Run(C::BtnTir) && Run(C::BtnIns));
        SendMouseAt(*w, QEvent::MouseButtonPress, anchor);
        SendMouseAt(*w, QEvent::MouseMove, {corner.x, anchor.y});
        SendMouseAt(*w, QEvent::MouseButtonRelease, {corner.x, anchor.y});
        ASSERT_EQ(TieWalls(1), (std::vector<std::array<int, 2>>{{11, 3}}));
        ASSERT_TRUE(SaveAndReopen());
        ASSERT_TRUE(Analyse());
        const std::string before = Saved();
        ASSERT_FALSE(before.empty());
        const std::vector<uint8_t> records = ModelSnapshot();

        w = PlanEditing(1, C::BtnNod, C::BtnMov);
        ASSERT_NE(w, nullptr);
        dialogs.answers.assign(c.answers.begin(), c.answers.end());
        SendMouseAt(*w, QEvent::MouseButtonPress, made);
        SendMouseAt(*w, QEvent::MouseMove, c.onto);
        SendMouseAt(*w, QEvent::MouseButtonRelease, c.onto);
        SettleGrid();
        EXPECT_EQ(dialogs.boxes,
                  c.answers.empty() ? std::vector<std::string>{} : std::vector<std::string>{both});
        EXPECT_TRUE(EndsWith(w->StatusPanel(2), c.told)) << w->StatusPanel(2);
        if (!c.merged) {
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == before);
        } else {
            EXPECT_EQ(modelState[6], 0);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as dropped");
            EXPECT_EQ(nodTable.count(), c.merged ? 8 : 9);
            EXPECT_EQ(panTables[1][10].openingCount, c.openings);
            EXPECT_EQ(UnfitOpenings(1), 0);
            EXPECT_EQ(TieWalls(1), c.ties);
            ASSERT_TRUE(Generate());
            EXPECT_EQ(TieLines(1).size(), c.ties[0][0] == 0 ? 1u : 0u);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// A node dropped onto the node at the other end of its wall joins the two: the wall between
// them goes with its openings, which the question names with those the other walls no longer
// hold. A wall from the east room's corner (10; 0) to a node of its own at (6; 7) holds a
// window; its node dragged onto the corner asks about that window: No keeps the project as
// saved and its results, Yes takes the wall and its window and tells both.
TEST_F(AskedRemoval, ANodeDroppedOntoTheOtherEndOfItsWallNamesTheWallsOpenings) {
    const IntPoint corner{10000, 0}, made{6000, 7000};
    const IntPoint window{8000, 3500};
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::Yes ? "Yes" : "No");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
        TfrmDisPia* w = PlanEditing(1, C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        SendMouseAt(*w, QEvent::MouseButtonPress, corner);
        SendMouseAt(*w, QEvent::MouseMove, made);
        SendMouseAt(*w, QEvent::MouseButtonRelease, made);
        ASSERT_EQ(panTables[1].count(), 11);
        ASSERT_TRUE(Run(C::BtnApr) && Run(C::BtnIns));
        SendMouseAt(*w, QEvent::MouseButtonPress, window);
        SendMouseAt(*w, QEvent::MouseButtonRelease, window);
        ASSERT_EQ(panTables[1][10].openingCount, 1) << w->StatusPanel(2);
        ASSERT_TRUE(SaveAndReopen());
        ASSERT_TRUE(Analyse());
        const std::string before = Saved();
        ASSERT_FALSE(before.empty());
        const std::vector<uint8_t> records = ModelSnapshot();

        w = PlanEditing(1, C::BtnNod, C::BtnMov);
        ASSERT_NE(w, nullptr);
        dialogs.answers = {answer};
        SendMouseAt(*w, QEvent::MouseButtonPress, made);
        SendMouseAt(*w, QEvent::MouseMove, corner);
        SendMouseAt(*w, QEvent::MouseButtonRelease, corner);
        SettleGrid();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, LoadStr(65730))});
        if (answer == PAnswer::No) {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), LoadStr(65735))) << w->StatusPanel(2);
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == before);
        } else {
            EXPECT_TRUE(EndsWith(w->StatusPanel(2), LoadStr(40716) + "3]" + LoadStr(40717) +
                                                        "1]" + PlanMisfitsDroppedNote({1, 0})))
                << w->StatusPanel(2);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as dropped");
            EXPECT_EQ(nodTable.count(), answer == PAnswer::Yes ? 8 : 9);
            EXPECT_EQ(panTables[1].count(), answer == PAnswer::Yes ? 10 : 11);
            EXPECT_EQ(Openings(1), answer == PAnswer::Yes ? 10 : 11);
            EXPECT_EQ(UnfitOpenings(1), 0);
            if (!reopened) {
                ASSERT_TRUE(SaveAndReopen());
            }
        }
        Stop();
    }
}

// Where nothing can be asked, the model check names what it takes. A wall of level 1 from the
// east room's corner (10; 0) to a node of its own 4 cm from node 8 at (5,5; 4,5), on the line
// from the corner to node 8, holds a window as near that end as it fits and a tie's end 2 cm
// from it. Modello > Genera merges the two nodes, as it says: the wall then ends at node 8, at
// the face of the walls there. The window stayed, cutting through them, and the tie's end was
// taken to the wall's end, untold. Now the window goes and the check names it with its wall; the
// tie's end stays where it was, past the wall, and the check names the tie as wrong.
TEST_F(AskedRemoval, TheChecksMergeOfNearNodesNamesWhatTheWallNoLongerHolds) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnLevel(1));
    const IntPoint corner{10000, 0}, near{5460, 4540};
    NodRec rec{};
    rec.x = near.x;
    rec.y = near.y;
    ASSERT_TRUE(InsertNod(9, &rec));
    PanRec wall = panTables[1][1];
    wall.openingCount = 0;
    ASSERT_EQ(InsertPan(11, 1, 3, 9, wall), PanInsert::Inserted);
    AprEntry window = panTables[2][2].aprs[0];
    for (window.centre = 4000; !AprFitsInPan(&window, 11, 1, 1); window.centre -= 10)
        ASSERT_GT(window.centre, 0);
    ASSERT_TRUE(AddAprToPan(-1, 11, &window, 1));
    const double length = std::hypot(near.x - corner.x, near.y - corner.y) - 20;
    const IntPoint end{static_cast<int32_t>(std::lround(corner.x - length / std::sqrt(2.0))),
                       static_cast<int32_t>(std::lround(corner.y + length / std::sqrt(2.0)))};
    TirRec tie = tirTables[3][0];
    tie.pans = {10, 2};
    tie.abscissas = {PanAbscissaOfPoint(&panTables[1][10], end.x, end.y),
                     PanAbscissaOfPoint(&panTables[1][2], corner.x, end.y)};
    ASSERT_TRUE(InsertTir(1, 1, tie));
    ASSERT_FALSE(TirEndOffPan(1, 0, 0));
    ASSERT_TRUE(SaveAndReopen());
    ASSERT_EQ(nodTable.count(), 9);
    ASSERT_EQ(panTables[1][10].openingCount, 1);

    ASSERT_TRUE(Run(C::M_Genera));
    const std::vector<std::string> lines = mainwindow::CheckWindowLines();
    // The check's line of string id, its numbers given.
    const auto line = [](int id, std::initializer_list<const char*> numbers) {
        std::string text = LoadStr(id);
        for (const char* n : numbers)
            text.replace(text.find("%d"), 2, n);
        return text;
    };
    for (const std::string& named :
         {line(40135, {"9", "8"}), line(40140, {"11", "1", "1", "9", "8"})})
        EXPECT_NE(std::find(lines.begin(), lines.end(), named), lines.end()) << Cp1252ToUtf8(named);
    EXPECT_EQ(TieLines(1).size(), 1u);
    EXPECT_EQ(modelState[5], 0);
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "as checked");
        EXPECT_EQ(nodTable.count(), 8);
        EXPECT_EQ(panTables[1][10].openingCount, 0);
        EXPECT_EQ(UnfitOpenings(1), 0);
        EXPECT_EQ(TieWalls(1), (std::vector<std::array<int, 2>>{{11, 3}}));
        EXPECT_TRUE(TirEndOffPan(1, 0, 0));
        if (!reopened) {
            ASSERT_TRUE(SaveAndReopen());
        }
    }
}

// Dati > Tiranti on level 3, after the analysis. Tie 1 runs from the 8 m east wall (panel 3),
// 2 m from its first node, to the inner wall 2-8; tie 2 from 6 m along the east wall to the
// 3,5 m inner north wall (panel 9). "Inizio" 900 on the east wall, "Fine" 400 on the 3,5 m wall
// and the panels "6 9" (the 3,5 m west wall under tie 2's 6 m start) were taken with an empty
// status, the tie's end past its wall, and the analysis then stopped on the tie naming neither
// end nor why. Now each is refused where it is typed, saying which end, on which wall and by how
// much: the cell keeps its value, the file its bytes and the results. A value the wall holds is
// taken, and the analysis runs on it.
TEST_F(AskedRemoval, ATieEndTypedPastItsWallIsRefusedWhereItIsTyped) {
    const struct {
        const char* name;
        int row, column;
        const char* typed;
        std::string refusal; // empty: taken
    } cases[] = {
        {"tie 1, Inizio 900", 0, 3, "900", PastWallRefusal(0, 3, 1000)},
        {"tie 2, Fine 400", 1, 4, "400", PastWallRefusal(1, 9, 500)},
        {"tie 2, panels 6 9", 1, 2, "6 9", PastWallRefusal(0, 6, 2500)},
        {"tie 1, Inizio 700", 0, 3, "700", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
        ASSERT_TRUE(Analyse());
        const std::string before = Saved();
        const std::vector<uint8_t> records = ModelSnapshot();
        ASSERT_TRUE(Run(C::D_Tiranti));
        const QString shown = Grid(grxTir)->Grid->CellText(c.column, c.row);
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxTir, c.column, c.row, c.typed));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
        if (!c.refusal.empty()) {
            EXPECT_EQ(Cp1252ToUtf8(Status()), Cp1252ToUtf8(c.refusal));
            EXPECT_EQ(Grid(grxTir)->Grid->CellText(c.column, c.row), shown);
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_EQ(modelState[6], 1);
            EXPECT_TRUE(Saved() == before);
        } else {
            EXPECT_EQ(Status().find(LoadStr(61208).substr(0, 12)), std::string::npos) << Status();
            ASSERT_TRUE(SaveAndReopen());
            SelectCurrent(ikLiv, 3);
            EXPECT_EQ(tirTables[3][0].abscissas[0], 7000);
            EXPECT_TRUE(TieEndsInTheirWalls(3));
            EXPECT_TRUE(Analyse());
        }
        Stop();
    }
}

// Node 5's y typed 5,5 in Dati > Nodi, answered Yes: tie 2 loses its anchorage on the inner
// north wall, now 1 m long. The question did not say that the tie then stops the analysis,
// Genera stopped on "Tirante 2 al livello 3 non definito correttamente", the plan drew the tie no
// more and its row of Dati > Tiranti looked as the others. Now the question says what the tie
// needs; Genera stops naming the end and why (Analisi waiting for it); the plan draws the end
// that is left in red, and the row shows its panels in red; so again once saved and opened.
TEST_F(AskedRemoval, ATieLeftWithOneAnchorageIsNamedMarkedAndDrawn) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
    const auto redEnds = [] {
        int n = 0;
        for (const CanvasOp& op : PrintedPlan())
            n += op.op == "ellipse" && op.brushColour == clRed ? 1 : 0;
        return n;
    };
    ASSERT_EQ(redEnds(), 0);
    dialogs.answers.assign(1, PAnswer::Yes);
    ASSERT_TRUE(Run(C::D_Nodi));
    ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxNod, 2, 4, "5,5"));
    const std::string asked = LoadStr(65732);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, asked)});
    // What the tie then needs, before the question.
    EXPECT_LT(asked.find("(Dati > Tiranti)"), asked.rfind("Procedere"));
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "as answered");
        SelectCurrent(ikLiv, 3);
        ASSERT_EQ(TieWalls(3), (std::vector<std::array<int, 2>>{{3, 8}, {3, 0}}));
        // Analisi waits for a model Genera accepts.
        EXPECT_FALSE(Analyse());
        EXPECT_EQ(modelState[6], 0);
        ASSERT_TRUE(Generate());
        EXPECT_EQ(modelState[5], 0);
        EXPECT_EQ(TieLines(3),
                  std::vector<std::string>{TieEndLine(2, 3, 1, {TirEndFault::NoPanel})});
        EXPECT_EQ(redEnds(), 1);
        ASSERT_TRUE(Run(C::D_Tiranti));
        const PGrid* rows = Grid(grxTir)->Grid;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < rows->ColumnCount(); ++column)
                EXPECT_EQ(rows->Cell(column, row).alert, row == 1 && column == 2)
                    << row << ", " << column;
        if (!reopened) {
            ASSERT_TRUE(SaveAndReopen());
        }
    }
}

// Dati > Pannelli on level 3: the inner north wall (row 9, "5 8"), which anchors tie 2 2 m from
// node 5, typed onto nodes 5 and 7, 2 and 6, or 1 and 8. The question named the openings only:
// the tie's end went with the wall in silence, the tie 4,5 m long no more, and on the wall 1-8,
// which does not reach abreast of it, the end was brought to the wall's end. Now the node move's
// question tells each: the end carried with the wall and the tie's new length, or the end the new
// wall does not hold, which goes on Yes. No keeps the file's bytes and the results; Yes, saved
// and opened again, leaves the tie as long as told and the analysis runs, or Genera stops naming
// the tie left with one end.
TEST_F(AskedRemoval, AWallTypedOntoOtherNodesTellsWhatBecomesOfEachTieEnd) {
    const auto moved = [](const char* to) {
        return FillText(LoadStr(65760), {"2", LoadStr(40165), "4500", to}) + "\n " + LoadStr(65761);
    };
    const struct {
        const char* typed;
        std::string asked;
        std::vector<std::array<int, 2>> ties;
        int32_t length; // tie 2's after Yes; 0: not analysed
    } cases[] = {
        {"5 7", moved("5589"), {{3, 8}, {3, 9}}, 5589},
        {"2 6", moved("7551"), {{3, 8}, {3, 9}}, 7551},
        {"1 8", LoadStr(65732), {{3, 8}, {3, 0}}, 0},
    };
    for (const auto& c : cases) {
        for (PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(std::string(c.typed) + (answer == PAnswer::No ? ", No" : ", Yes"));
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
            ASSERT_TRUE(Analyse());
            const std::string before = Saved();
            const std::vector<uint8_t> records = ModelSnapshot();
            dialogs.answers.assign(1, answer);
            ASSERT_NO_FATAL_FAILURE(TypeNodes(9, c.typed));
            EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, c.asked)});
            if (answer == PAnswer::No) {
                EXPECT_EQ(Status(), LoadStr(61219));
                EXPECT_TRUE(ModelSnapshot() == records);
                EXPECT_EQ(modelState[6], 1);
                EXPECT_TRUE(Saved() == before);
                Stop();
                continue;
            }
            ASSERT_TRUE(SaveAndReopen());
            SelectCurrent(ikLiv, 3);
            EXPECT_EQ(TieWalls(3), c.ties);
            if (c.length > 0) {
                EXPECT_EQ(tirTables[3][1].length, c.length);
                EXPECT_TRUE(TieEndsInTheirWalls(3));
                EXPECT_TRUE(Analyse());
            } else {
                EXPECT_FALSE(Analyse());
                ASSERT_TRUE(Generate());
                EXPECT_EQ(TieLines(3),
                          std::vector<std::string>{TieEndLine(2, 3, 1, {TirEndFault::NoPanel})});
            }
            Stop();
        }
    }
}

// A file of the previous release, saved with its results, whose tie lies with an end past its
// wall: tie 1's start typed 900 on the 8 m east wall (1 m past), or tie 2's panels typed "6 9"
// (its 6 m start on the 3,5 m west wall, 2,5 m past). It showed its results as valid, drew no
// tie, and at Genera stopped on "Tirante ... non definito correttamente". Now File > Apri says
// that the saved results do not hold and the check window names the tie, the end and how far
// past; the printed plan draws the tie in red between its ends, as far as they lie; its row is
// marked at that end; Analisi waits for Genera, which stops with the same words.
TEST_F(AskedRemoval, APreviousReleasesFileWithATieEndPastItsWallSaysSo) {
    const struct {
        const char* name;
        int tie;                     // 0-based
        std::array<int16_t, 2> pans; // 0-based
        std::array<int32_t, 2> abscissas;
        std::string named;
        int column;             // of Dati > Tiranti marked
        std::array<int, 2> run; // of the tie drawn, pixels of the print at 1:50
    } cases[] = {
        {"Inizio 900",
         0,
         {2, 7},
         {9000, 2000},
         TieEndLine(1, 3, 0, {TirEndFault::PastWallEnd, 2, 1000}),
         3,
         {900, 1400}},
        {"panels 6 9",
         1,
         {5, 8},
         {6000, 2000},
         TieEndLine(2, 3, 0, {TirEndFault::PastWallEnd, 5, 2500}),
         3,
         {1100, 800}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnLevel(3));
        ASSERT_TRUE(Analyse());
        // As the previous release took it from its table.
        TirRec& tie = tirTables[3][c.tie];
        tie.pans = c.pans;
        tie.abscissas = c.abscissas;
        RefitTir(3, c.tie + 1);
        modelState[0] = 0;
        ASSERT_TRUE(Run(C::F_Salva));
        ASSERT_EQ(modelState[6], 1);
        Stop();

        ASSERT_NO_FATAL_FAILURE(StartEmpty());
        dialogs.boxes.clear();
        ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_project));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(10005, LoadStr(61401))});
        EXPECT_EQ(modelState[6], 0);
        SelectCurrent(ikLiv, 3);
        EXPECT_EQ(TieLines(3), std::vector<std::string>{c.named});
        std::vector<std::array<int, 2>> drawn;
        for (const std::array<int, 2>& run : PlanLines(PrintedPlan(), clRed, PenStyle::Dash))
            drawn.push_back({std::abs(run[0]), std::abs(run[1])});
        EXPECT_EQ(drawn, (std::vector<std::array<int, 2>>{c.run}));
        ASSERT_TRUE(Run(C::D_Tiranti));
        const PGrid* rows = Grid(grxTir)->Grid;
        for (int row = 0; row < 2; ++row)
            for (int column = 0; column < rows->ColumnCount(); ++column)
                EXPECT_EQ(rows->Cell(column, row).alert, row == c.tie && column == c.column)
                    << row << ", " << column;
        EXPECT_FALSE(Analyse());
        ASSERT_TRUE(Generate());
        EXPECT_EQ(modelState[5], 0);
        EXPECT_EQ(TieLines(3), std::vector<std::string>{c.named});
        Stop();
    }
}

// Floor 1 of level 1 lowered 90 cm, so that the south wall of level 2 (1-2) stands 90 cm lower
// over it, and its window's sill typed at -30 cm in Dati > Aperture. The south wall of the
// ground floor (row 1, "1 2"), which carries it, typed onto nodes 2 and 7: the wall of level 2
// stands on nothing there, its base back at its level, and the window no longer has room. The
// question counts that window of the storey above; No keeps the file's bytes, Yes removes it,
// and after a save and an opening no window of either storey lies outside its wall.
TEST_F(AskedRemoval, AGroundFloorWallTypedOntoOtherNodesNamesTheWindowAboveItLeaves) {
    for (PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::No ? "No" : "Yes");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartRaised(dialogs, "-90"));
        SelectCurrent(ikLiv, 2);
        SelectCurrent(ikPan, 1);
        ASSERT_TRUE(Run(C::D_AprPan));
        ASSERT_NO_FATAL_FAILURE(TypeIntoCell(grxAprPan, 2, 0, "-30"));
        ASSERT_EQ(panTables[2][0].aprs[0].sill, -300);
        SelectCurrent(ikLiv, 1);
        const std::array<int, 3> openings = StoreyOpenings();
        const std::string before = Saved();
        const std::vector<uint8_t> records = ModelSnapshot();

        dialogs.answers.assign(1, answer);
        ASSERT_NO_FATAL_FAILURE(TypeNodes(1, "2 7"));
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{Box(20140, LoadStr(65730))});
        if (answer == PAnswer::No) {
            EXPECT_TRUE(ModelSnapshot() == records);
            EXPECT_TRUE(Saved() == before);
            Stop();
            continue;
        }
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(StoreyOpenings(),
                  (std::array<int, 3>{openings[0], openings[1] - 1, openings[2]}));
        EXPECT_EQ(UnfitOpenings(1), 0);
        EXPECT_EQ(UnfitOpenings(2), 0);
        Stop();
    }
}
