// What the mouse does in the drawings of the main window is what the model keeps and what the
// status tells: a drag let go by Escape or by the window closing leaves the project as it was,
// byte for byte once saved; a completed move drops the results; a typed opening abscissa is
// measured on the wall it is applied to; every refusal and every removal is told.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <deque>
#include <filesystem>
#include <string>
#include <vector>

#include "drawings/F2dpannello.h"
#include "drawings/F2dparete.h"
#include "drawings/F2dpianta.h"
#include "drawings/Ftbcur.h"
#include "drawings/U2dparete.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uerib.h"
#include "model/Uoptions.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/MouseAt.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/Startup.h"

namespace {

using C = CommandId;

using mainwindow::Flush;

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// The example house, 10 m x 8 m: its east wall (panel 3 of every storey, from (10, 0) to
// (10, 8)) has windows 2 m and 6 m from its start; the inner wall from (0; 4,5) to (5,5; 4,5)
// (panel 10) a door 2,75 m from its start, as has the south wall of the ground floor (panel 1).
constexpr int kEast = 3, kInnerWest = 10, kSouthWest = 1;

PanRec& Pan(int k, int level = 1) {
    return panTables[static_cast<size_t>(level)][k - 1];
}

int Openings(int level = 1) {
    int n = 0;
    for (const PanRec& p : panTables[static_cast<size_t>(level)])
        n += p.openingCount;
    return n;
}

// Where the opening stands, from its wall's first node, as the tables show it.
int32_t FromStart(int k, int j, int level = 1) {
    return PanStartAbscissa(&Pan(k, level), Pan(k, level).aprs[static_cast<size_t>(j - 1)].centre);
}

// The plan point on the panel's axis at an abscissa from its first node.
IntPoint OnAxis(int k, int32_t fromStart, int level = 1) {
    IntPoint p;
    PanPointAtAbscissa(&Pan(k, level), fromStart, &p);
    return p;
}

class MouseEdits : public MainWindowProject {
protected:
    // The program started on a copy of the example house.
    void Start() { StartOn(); }
    // File > Apri, the project named in Qt's own dialog; changes since the save are let go.
    bool OpenAgain(ScriptedDialogs& dialogs) {
        if (!modelState[0]) dialogs.answers.push_back(PAnswer::No);
        realdialog::Seen seen;
        realdialog::TypeInNextDialog(m_project, seen);
        return Run(C::F_Apri) && seen.shown && frmMain->fileName == m_project;
    }
    // The plan of a level (the ground floor unless told), in front.
    static TfrmDisPia* Plan(int level = 1) {
        if (!Run(C::E_Pianta)) return nullptr;
        for (int i = 0; i < kMaxLiv && currentLiv != level; ++i)
            Run(currentLiv < level ? C::BtnSuperiore : C::BtnInferiore);
        auto* w = dynamic_cast<TfrmDisPia*>(FormWidget(frmDisPia));
        return currentLiv == level ? w : nullptr;
    }
    // The plan with an object and an action of the Oggetti bar chosen.
    static TfrmDisPia* PlanEditing(CommandId object, CommandId action, int level = 1) {
        TfrmDisPia* w = Plan(level);
        return w && Run(object) && Run(action) ? w : nullptr;
    }
    static void Mouse(Tfrm2d* w, QEvent::Type type, IntPoint world,
                      Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendMouseAt(*w, type, world, mods);
    }
    static void Click(Tfrm2d* w, IntPoint world, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(w, QEvent::MouseButtonPress, world, mods);
        Mouse(w, QEvent::MouseButtonRelease, world, mods);
    }
    // What the window's status bar tells of the last operation.
    static std::string Told(Tfrm2d* w) { return w->StatusPanel(2); }
};

// An opening of the plan dragged from (10, 2) to (10, 3) and let go by Escape or by Finestra >
// Chiudi tutte, before or after the analysis: the project stays as it was (saved, the same
// bytes; its results kept), and the analysis and the file opened again are of the untouched
// house. The drag wrote the opening's place into the model as it went: let go, the opening
// stayed moved under the old results, "Operazione effettuata". Released, the move is one
// change: the results go, and the file keeps the opening where it was let go.
TEST_F(MouseEdits, AnOpeningDragLetGoLeavesTheProjectAsItWas) {
    enum class End { Escape, Closed, Released };
    const struct {
        const char* name;
        bool analysed;
        End end;
    } cases[] = {
        {"Esc", false, End::Escape},
        {"Esc after the analysis", true, End::Escape},
        {"Chiudi tutte", false, End::Closed},
        {"Chiudi tutte after the analysis", true, End::Closed},
        {"released after the analysis", true, End::Released},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(Start());
        if (c.analysed) {
            ASSERT_TRUE(Run(C::A_Analisi));
        }
        const uint8_t results = modelState[6];
        const std::string before = Saved();
        ASSERT_EQ(FromStart(kEast, 1), 2000);

        TfrmDisPia* w = PlanEditing(C::BtnApr, C::BtnMov);
        ASSERT_NE(w, nullptr);
        Mouse(w, QEvent::MouseButtonPress, OnAxis(kEast, 2000));
        Mouse(w, QEvent::MouseMove, OnAxis(kEast, 2500));
        Mouse(w, QEvent::MouseMove, OnAxis(kEast, 3000));
        switch (c.end) {
        case End::Closed:
            ASSERT_TRUE(Run(C::Eliminatutte));
            EXPECT_EQ(frmDisPia, nullptr);
            break;
        case End::Escape:
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_TRUE(EndsWith(Told(w), LoadStr(65400))) << Told(w);
            Mouse(w, QEvent::MouseButtonRelease, OnAxis(kEast, 3000));
            break;
        case End::Released:
            // Completed, the move is one change: the results go, the new place is saved.
            Mouse(w, QEvent::MouseButtonRelease, OnAxis(kEast, 3000));
            EXPECT_TRUE(EndsWith(Told(w), LoadStr(30433))) << Told(w);
            EXPECT_EQ(FromStart(kEast, 1), 3000);
            EXPECT_EQ(modelState[6], 0);
            ASSERT_TRUE(Run(C::F_Salva));
            ASSERT_TRUE(OpenAgain(dialogs));
            EXPECT_EQ(FromStart(kEast, 1), 3000);
            EXPECT_EQ(modelState[6], 0);
            delete frmMain;
            Flush();
            continue;
        }
        EXPECT_EQ(FromStart(kEast, 1), 2000);
        EXPECT_EQ(modelState[6], results);
        EXPECT_EQ(modelState[0], 1);
        EXPECT_TRUE(Saved() == before);
        // The analysis of the house as it stands gives what the saved one had.
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        if (c.analysed) {
            EXPECT_TRUE(Saved() == before);
        }
        ASSERT_TRUE(OpenAgain(dialogs));
        EXPECT_EQ(FromStart(kEast, 1), 2000);
        delete frmMain;
        Flush();
    }
}

// In the plan's modify mode with only the abscissa applied, the window at (10, 2) taken by
// Ctrl+click, 300 typed and the door of the inner 5,5 m wall clicked: the door goes 3 m from
// that wall's start and the box still shows 300. The typed value was kept from the start of the
// east wall: the door went to 1,75 m.
TEST_F(MouseEdits, ATypedOpeningAbscissaIsMeasuredOnTheWallItIsAppliedTo) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(Start());
    TfrmDisPia* w = PlanEditing(C::BtnApr, C::BtnIns);
    ASSERT_NE(w, nullptr);
    ASSERT_NE(tbCurApn, nullptr);
    tbCurApn->BtnModo->click();
    ASSERT_EQ(tbCurApn->modo, 1);
    tbCurApn->ChkBoxX->setChecked(true);
    Click(w, OnAxis(kEast, 2000), Qt::ControlModifier);
    const QString picked = tbCurApn->EditX->text();
    EXPECT_TRUE(picked.startsWith("200")) << picked.toStdString();
    tbCurApn->EditX->setFocus();
    tbCurApn->EditX->selectAll();
    QTest::keyClicks(tbCurApn->EditX, "300");
    QTest::keyClick(tbCurApn->EditX, Qt::Key_Return);
    const QString typed = tbCurApn->EditX->text();
    ASSERT_TRUE(typed.startsWith("300")) << typed.toStdString();

    ASSERT_EQ(FromStart(kInnerWest, 1), 2750);
    Click(w, OnAxis(kInnerWest, 2750));
    EXPECT_EQ(FromStart(kInnerWest, 1), 3000);
    EXPECT_EQ(tbCurApn->EditX->text(), typed);
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(30433))) << Told(w);
    // Applied again on another wall, from that wall's start again.
    Click(w, OnAxis(kSouthWest, 2750));
    EXPECT_EQ(FromStart(kSouthWest, 1), 3000);
    EXPECT_EQ(FromStart(kEast, 1), 2000);
}

// The east wall's panel elevation, its first window dragged by steps (opening abscissa, sill;
// mm) and let go at the last: where the drag stops short at the top or at the next window the
// opening stays at the last place that fits, told as such; refused from the first step it stays
// where it was and the refusal is told, and nothing changed; a drag let go by Escape leaves it.
// The partial move was told "Operazione annullata [Ingombro esterno al pannello]", the refused
// one "Operazione effettuata" with a change reported.
TEST_F(MouseEdits, PanelElevationDragsTellWhereTheOpeningWent) {
    const struct {
        const char* name;
        std::vector<IntPoint> steps;
        bool escape;
        IntPoint moved;
        int told;
    } cases[] = {
        {"up past the top", {{0, 500}, {0, 1000}, {0, 1500}}, false, {0, 500}, 65401},
        {"past the top at once", {{0, 1500}}, false, {0, 0}, 30431},
        {"along, onto the next window", {{1000, 0}, {2000, 0}, {3000, 0}}, false, {2000, 0}, 65401},
        {"where it fits", {{500, 0}, {1000, 200}}, false, {1000, 200}, 30433},
        {"Esc", {{500, 0}, {1000, 200}}, true, {0, 0}, 65400},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(Start());
        TfrmDisPia* plan = Plan();
        ASSERT_NE(plan, nullptr);
        ASSERT_TRUE(Run(C::BtnFind));
        Click(plan, OnAxis(kEast, 4000));
        ASSERT_EQ(currentPan, kEast);
        ASSERT_TRUE(Run(C::E_Pannello));
        auto* w = dynamic_cast<TfrmDisPan*>(FormWidget(frmDisPan));
        ASSERT_NE(w, nullptr);
        ASSERT_TRUE(Run(C::BtnApr));
        ASSERT_TRUE(Run(C::BtnMov));
        const AprEntry was = Pan(kEast).aprs[0];
        const int32_t sign = mirroredView ? 1 : -1, half = livTable[1].height / 2;
        // A point of the window's glass on the grid the pointer snaps to.
        auto onGrid = [](int32_t v) { return (v + (v >= 0 ? 50 : -50)) / 100 * 100; };
        const IntPoint grab{onGrid(was.centre * sign), onGrid(was.sill - half + 700)};
        Mouse(w, QEvent::MouseButtonPress, grab);
        IntPoint at = grab;
        for (IntPoint step : c.steps) {
            at = {grab.x + step.x * sign, grab.y + step.y};
            Mouse(w, QEvent::MouseMove, at);
        }
        if (c.escape) QTest::keyClick(w, Qt::Key_Escape);
        Mouse(w, QEvent::MouseButtonRelease, at);
        const AprEntry& now = Pan(kEast).aprs[0];
        EXPECT_EQ(now.centre - was.centre, c.moved.x);
        EXPECT_EQ(now.sill - was.sill, c.moved.y);
        EXPECT_TRUE(EndsWith(Told(w), LoadStr(c.told))) << Told(w);
        // Only a move is a change to save.
        const bool moved = c.moved.x != 0 || c.moved.y != 0;
        EXPECT_EQ(modelState[0], moved ? 0 : 1);
        if (moved) {
            ASSERT_TRUE(Run(C::F_Salva));
            ASSERT_TRUE(OpenAgain(dialogs));
            EXPECT_EQ(Pan(kEast).aprs[0].sill - was.sill, c.moved.y);
            EXPECT_EQ(Pan(kEast).aprs[0].centre - was.centre, c.moved.x);
        }
        delete frmMain;
        Flush();
    }
}

// Overturning sections in the wall elevation after the analysis: each insert says what became
// of it. Over an opening, on a section already there and outside the wall nothing was inserted
// and nothing said; a delete or a move where no section is now says so too.
TEST_F(MouseEdits, EverySectionRefusedInTheWallElevationIsTold) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_EQ(modelState[5], 1);
    ASSERT_TRUE(Run(C::V_Parete));
    auto* w = dynamic_cast<TfrmDisPar*>(FormWidget(frmDisPar));
    ASSERT_NE(w, nullptr);
    ASSERT_TRUE(Run(C::BtnRib));
    ASSERT_TRUE(Run(C::BtnIns));
    const int wall = currentPar - 1;
    const int32_t half = WallLength(currentPar) / 2, y = livTable[1].elevation - 1000;
    // The drawn abscissa of a point of the wall, as the window reads it (cm from its start).
    auto along = [&](int32_t x) { return (mirroredView ? half + x : half - x) / 10; };
    int32_t overOpening = 0, clear = 0;
    for (int32_t x = -half + 200; x < half - 200 && (!overOpening || !clear); x += 100) {
        RibRec probe{};
        (InitRibSection(&probe, wall, along(x)) ? clear : overOpening) = x;
    }
    ASSERT_NE(overOpening, 0);
    ASSERT_NE(clear, 0);
    const int sections = ribTable.count();
    struct Step {
        const char* name;
        CommandId button; // the action: insert, delete or move
        int32_t x;
        int added;
        int told;
    };
    const Step steps[] = {
        {"over an opening", C::BtnIns, overOpening, 0, 10485},
        {"on the wall", C::BtnIns, clear, 1, 10484},
        {"on that section", C::BtnIns, clear, 0, 9301},
        {"outside the wall", C::BtnIns, half + 1000, 0, 65404},
        {"delete where none is", C::BtnCan, overOpening, 0, 65405},
        {"move where none is", C::BtnMov, overOpening, 0, 65405},
    };
    int expected = sections;
    for (const Step& st : steps) {
        SCOPED_TRACE(st.name);
        ASSERT_TRUE(Run(st.button));
        Click(w, {st.x, y});
        expected += st.added;
        EXPECT_EQ(ribTable.count(), expected);
        EXPECT_TRUE(EndsWith(Told(w), LoadStr(st.told))) << Told(w);
    }
    // The section inserted, moved and let go by Escape, stays and is told so.
    auto sectionAt = [&](int32_t x) {
        for (const RibRec& r : ribTable)
            if (r.wall == wall && r.x == along(x)) return true;
        return false;
    };
    ASSERT_TRUE(sectionAt(clear));
    ASSERT_TRUE(Run(C::BtnMov));
    Mouse(w, QEvent::MouseButtonPress, {clear, y});
    Mouse(w, QEvent::MouseMove, {clear + 500, y});
    QTest::keyClick(w, Qt::Key_Escape);
    Mouse(w, QEvent::MouseButtonRelease, {clear + 500, y});
    EXPECT_TRUE(sectionAt(clear));
    EXPECT_EQ(ribTable.count(), expected);
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(65400))) << Told(w);
}

// A wall split inside its door: the question of the split, then the one every reshaping edit
// asks before openings go, counted; Yes, and the status counts the openings the split removed;
// No, and nothing is left of the click, no node either. The door went without a word,
// "Operazione effettuata".
TEST_F(MouseEdits, AWallSplitInsideADoorAsksAndTellsTheRemoval) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(Start());
    TfrmDisPia* w = PlanEditing(C::BtnPan, C::BtnIns);
    ASSERT_NE(w, nullptr);
    const int nodes = nodTable.count(), panels = panTables[1].count(), openings = Openings();
    const IntPoint door = OnAxis(kInnerWest, 2700);
    const std::string split = LoadStr(10301) + "|" + LoadStr(10300);
    const std::string removal = LoadStr(20140) + "|" + LoadStr(65730);

    dialogs.answers = {PAnswer::Yes, PAnswer::No};
    Click(w, door);
    EXPECT_EQ(dialogs.boxes,
              (std::vector<std::string>{Cp1252ToUtf8(split), Cp1252ToUtf8(removal)}));
    EXPECT_EQ(nodTable.count(), nodes);
    EXPECT_EQ(panTables[1].count(), panels);
    EXPECT_EQ(Pan(kInnerWest).openingCount, 1);
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(40728))) << Told(w);

    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::Yes, PAnswer::Yes};
    Click(w, door);
    EXPECT_EQ(dialogs.boxes.size(), 2u);
    EXPECT_EQ(nodTable.count(), nodes + 1);
    EXPECT_EQ(panTables[1].count(), panels + 1);
    EXPECT_EQ(Openings(), openings - 1);
    EXPECT_NE(Told(w).find(LoadStr(40726) + "1"), std::string::npos) << Told(w);
}

// Escape or Finestra > Chiudi tutte while a panel is being drawn from empty ground: no node is
// left behind. The start node was made at the press and stayed, untold.
TEST_F(MouseEdits, APanelInsertLetGoLeavesNoNode) {
    for (bool closed : {false, true}) {
        SCOPED_TRACE(closed ? "Chiudi tutte" : "Esc");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(Start());
        TfrmDisPia* w = PlanEditing(C::BtnPan, C::BtnIns);
        ASSERT_NE(w, nullptr);
        const int nodes = nodTable.count(), panels = panTables[1].count();
        Mouse(w, QEvent::MouseButtonPress, {2000, 2000});
        Mouse(w, QEvent::MouseMove, {3000, 2000});
        if (closed) {
            ASSERT_TRUE(Run(C::Eliminatutte));
        } else {
            QTest::keyClick(w, Qt::Key_Escape);
            EXPECT_TRUE(EndsWith(Told(w), LoadStr(65400))) << Told(w);
            Mouse(w, QEvent::MouseButtonRelease, {3000, 2000});
        }
        EXPECT_EQ(nodTable.count(), nodes);
        EXPECT_EQ(panTables[1].count(), panels);
        EXPECT_EQ(modelState[0], 1);
        delete frmMain;
        Flush();
    }
}

// The example analysed, then a mouse edit that ends changing nothing: a wall split refused (on
// the plain wall, inside a door, inside a window, or agreed and the opening then kept; also let
// go a step from the press, still on the node it would make), a node, a tie end or an opening
// clicked without a move, the node and the tie end also a little off their places, a node
// or a tie end taken a little off and let go on its own place. The results stay, the project stays saved and saved again is the same bytes,
// and the status says nothing was done. The refused split made its node and deleted it, the
// clicked node and tie end were stored where they were, or where the pointer was: each dropped
// the results (the file went from about 1 MB to 0,19 MB), with "Operazione annullata" or
// nothing said.
TEST_F(MouseEdits, AMouseEditThatChangesNothingKeepsTheResultsAndTheFile) {
    // Where to click, once the project is open: along a wall from its first node (pan > 0), or
    // a plan point moved by snap steps.
    struct At {
        int pan;
        int32_t along;
        IntPoint point, steps;
        IntPoint Plan() const {
            if (pan > 0) return OnAxis(pan, along);
            const int32_t step = drawOptTable[dkPlan].snapStep;
            return {point.x + step * steps.x, point.y + step * steps.y};
        }
    };
    const struct {
        const char* name;
        CommandId object, action;
        int level;
        At at;
        std::deque<PAnswer> answers;
        int told;
        IntPoint slide{}; // snap steps from the press to the release
    } cases[] = {
        {"split refused on the wall", C::BtnPan, C::BtnIns, 1, {kEast, 4000, {}, {}},
         {PAnswer::No}, 65400},
        {"split refused inside a door", C::BtnPan, C::BtnIns, 1, {kInnerWest, 2700, {}, {}},
         {PAnswer::No}, 65400},
        {"split refused inside a window", C::BtnPan, C::BtnIns, 1, {kEast, 2000, {}, {}},
         {PAnswer::No}, 65400},
        {"split agreed, the door kept", C::BtnPan, C::BtnIns, 1, {kInnerWest, 2700, {}, {}},
         {PAnswer::Yes, PAnswer::No}, 40728},
        {"split refused, let go a step along", C::BtnPan, C::BtnIns, 1, {kEast, 4000, {}, {}},
         {PAnswer::No}, 65400, {0, 1}},
        {"a node clicked", C::BtnNod, C::BtnMov, 1, {0, 0, {10000, 0}, {}}, {}, 65410},
        {"a node clicked a little off", C::BtnNod, C::BtnMov, 1, {0, 0, {10000, 0}, {1, 0}}, {},
         65410},
        {"a node taken a little off, let go on its place", C::BtnNod, C::BtnMov, 1,
         {0, 0, {10000, 0}, {1, 0}}, {}, 65410, {-1, 0}},
        {"a tie end clicked", C::BtnTir, C::BtnMov, 3, {0, 0, {10000, 2000}, {}}, {}, 65410},
        {"a tie end clicked a little off", C::BtnTir, C::BtnMov, 3, {0, 0, {10000, 2000}, {0, 1}},
         {}, 65410},
        {"a tie end taken a little off, let go on its place", C::BtnTir, C::BtnMov, 3,
         {0, 0, {10000, 2000}, {0, 1}}, {}, 65410, {0, -1}},
        {"an opening clicked", C::BtnApr, C::BtnMov, 1, {kEast, 2000, {}, {}}, {}, 65410},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(Start());
        ASSERT_TRUE(Run(C::A_Analisi));
        ASSERT_EQ(modelState[6], 1);
        const std::string before = Saved();
        ASSERT_GT(before.size(), 500000u);
        TfrmDisPia* w = PlanEditing(c.object, c.action, c.level);
        ASSERT_NE(w, nullptr);
        const int nodes = nodTable.count();
        dialogs.answers = c.answers;
        const IntPoint at = c.at.Plan(), step{c.slide.x * drawOptTable[dkPlan].snapStep,
                                              c.slide.y * drawOptTable[dkPlan].snapStep};
        const IntPoint to{at.x + step.x, at.y + step.y};
        Mouse(w, QEvent::MouseButtonPress, at);
        if (step.x || step.y) Mouse(w, QEvent::MouseMove, to);
        Mouse(w, QEvent::MouseButtonRelease, to);
        EXPECT_TRUE(dialogs.answers.empty()) << dialogs.boxes.size();
        EXPECT_EQ(dialogs.boxes.size(), c.answers.size());
        EXPECT_TRUE(EndsWith(Told(w), LoadStr(c.told))) << Told(w);
        EXPECT_EQ(nodTable.count(), nodes);
        EXPECT_EQ(modelState[6], 1);
        EXPECT_EQ(modelState[0], 1);
        EXPECT_TRUE(Saved() == before);
        delete frmMain;
        Flush();
    }
}

// The wall elevation after the analysis, an overturning section placed: the drawing's section
// line clicked elsewhere, or the section clicked without a move, and the project stays as it
// was saved (the line marked it changed, the click marked the section placed by the user); moved and let go by Escape, then the
// move tool again and a drag from a point away from every section: no section moves. The
// Escape left the move armed, and that drag moved the section let go.
TEST_F(MouseEdits, ASectionMoveLetGoByEscapeIsOver) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(Start());
    ASSERT_TRUE(Run(C::A_Analisi));
    ASSERT_TRUE(Run(C::V_Parete));
    auto* w = dynamic_cast<TfrmDisPar*>(FormWidget(frmDisPar));
    ASSERT_NE(w, nullptr);
    const int wall = currentPar - 1;
    const int32_t half = WallLength(currentPar) / 2, y = livTable[1].elevation - 1000;
    auto along = [&](int32_t x) { return (mirroredView ? half + x : half - x) / 10; };
    // Three points of the wall where a section can stand, a metre apart at least.
    std::vector<int32_t> clear;
    for (int32_t x = -half + 200; x < half - 200 && clear.size() < 3; x += 100) {
        RibRec probe{};
        if (InitRibSection(&probe, wall, along(x)) && (clear.empty() || x - clear.back() >= 1000))
            clear.push_back(x);
    }
    ASSERT_EQ(clear.size(), 3u);
    const int32_t placed = clear[0], away = clear[1], to = clear[2];
    ASSERT_TRUE(Run(C::BtnRib));
    ASSERT_TRUE(Run(C::BtnIns));
    Click(w, {placed, y});
    const int sections = ribTable.count();
    auto sectionAt = [&](int32_t x) {
        for (const RibRec& r : ribTable)
            if (r.wall == wall && r.x == along(x)) return true;
        return false;
    };
    ASSERT_TRUE(sectionAt(placed));
    const std::string before = Saved();
    // The section line of the drawing brought to a click is the window's view, not the project.
    QTest::keyClick(w, Qt::Key_Escape);
    const int32_t line = w->Wall()->sectionAbscissa;
    Click(w, {to, y});
    EXPECT_NE(w->Wall()->sectionAbscissa, line);
    EXPECT_EQ(modelState[0], 1);

    ASSERT_TRUE(Run(C::BtnRib));
    ASSERT_TRUE(Run(C::BtnMov));
    Click(w, {placed, y});
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(65410))) << Told(w);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_EQ(modelState[6], 1);
    EXPECT_TRUE(Saved() == before);

    Mouse(w, QEvent::MouseButtonPress, {placed, y});
    Mouse(w, QEvent::MouseMove, {placed + 500, y});
    QTest::keyClick(w, Qt::Key_Escape);
    Mouse(w, QEvent::MouseButtonRelease, {placed + 500, y});
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(65400))) << Told(w);
    ASSERT_TRUE(Run(C::BtnRib));
    ASSERT_TRUE(Run(C::BtnMov));
    Mouse(w, QEvent::MouseButtonPress, {away, y});
    Mouse(w, QEvent::MouseMove, {to, y});
    Mouse(w, QEvent::MouseButtonRelease, {to, y});
    EXPECT_TRUE(EndsWith(Told(w), LoadStr(65405))) << Told(w);
    EXPECT_TRUE(sectionAt(placed));
    EXPECT_FALSE(sectionAt(to));
    EXPECT_EQ(ribTable.count(), sections);
    EXPECT_TRUE(Saved() == before);
}

} // namespace
