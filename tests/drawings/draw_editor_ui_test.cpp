// The plan editor and its property panels on a small building: every element is inserted,
// modified, moved and deleted with the mouse, through the model operations.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QKeyEvent>
#include <QComboBox>
#include <QLineEdit>
#include <QLocale>
#include <QMdiArea>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>
#include <cmath>
#include <cstdlib>
#include <functional>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

#include "drawings/F2dpianta.h"
#include "drawings/Ftbcur.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "grids/Udtaprpan.h"
#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Udtsol.h"
#include "grids/Udttir.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uliv.h"
#include "model/Uninout.h"
#include "output/Undxfreader.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/drawings/DxfFiles.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/MouseAt.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/WindowFixture.h"

namespace {

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

bool EndsWith(const std::string& s, const std::string& tail) {
    return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

class PlanEditor : public NewModelWindowTest {
protected:
    void SetUp() override {
        NewModelWindowTest::SetUp();
        statusText.clear();
        for (int kind = 1; kind <= 5; ++kind) ClearTypedValueNotes(kind);
        newSolNodeCount = 0;
        currentLiv = 1;
        LivRec level;
        DefaultLiv(level, 3.0);
        while (modelCounts.livCount < 2)
            ASSERT_EQ(InsertLiv(static_cast<int16_t>(modelCounts.livCount), &level), 1);
        // A 6 m x 4 m room (nodes 1..4 counter-clockwise from the origin, wall i from node i to
        // node i + 1, wall 4 from node 1 to node 4) and a 3 m annex wall from node 2 to node 5.
        for (IntPoint at : {IntPoint{0, 0}, {6000, 0}, {6000, 4000}, {0, 4000}, {9000, 0}}) {
            NodRec rec{};
            rec.x = at.x;
            rec.y = at.y;
            ASSERT_TRUE(InsertNod(nodTable.count() + 1, &rec));
        }
        const int ends[5][2] = {{1, 2}, {2, 3}, {3, 4}, {1, 4}, {2, 5}};
        for (const auto& e : ends)
            ASSERT_EQ(InsertPan(panTables[1].count() + 1, 1, e[0], e[1], panTemplate),
                      PanInsert::Inserted);
        FlatLintelAprType(800, 1200);
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1000, 700);
        m_frame->show();
        SetMdiFrame(m_frame.get());
        RegisterPlanWindow();
        ASSERT_TRUE(OpenWindow(WindowId::frmDisPia));
        Flush();
        w = static_cast<TfrmDisPia*>(FormWidget(frmDisPia));
    }
    void TearDown() override {
        SetMessageResponder({});
        CloseChildForms();
        CloseCurrentPanels();
        Flush();
        m_frame.reset();
        SetMdiFrame(nullptr);
        ClearWindowOpeners();
        dxfBackground = nullptr;
        NewModelWindowTest::TearDown();
    }
    // The target's property panel open in insert mode, as the main window's insert button does.
    void Insert(int target) {
        w->SetTargetKind(target);
        w->SetEditMode(1);
        w->ShowPropertyPanel();
        Flush();
    }
    void Mode(int target, int mode) {
        w->ResetPropertyPanels();
        w->SetTargetKind(target);
        w->SetEditMode(mode);
    }
    void Mouse(QEvent::Type type, IntPoint world, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        SendMouseAt(*w, type, world, mods);
    }
    void Click(IntPoint world, Qt::KeyboardModifiers mods = Qt::NoModifier) {
        Mouse(QEvent::MouseButtonPress, world, mods);
        Mouse(QEvent::MouseButtonRelease, world, mods);
    }
    void Drag(IntPoint from, IntPoint to) {
        Mouse(QEvent::MouseButtonPress, from);
        Mouse(QEvent::MouseMove, to);
        Mouse(QEvent::MouseButtonRelease, to);
    }
    std::string Status() const { return w->StatusPanel(2); }

    std::unique_ptr<QMdiArea> m_frame;
    TfrmDisPia* w = nullptr;
};

TEST_F(PlanEditor, EachPanelOpensForItsTargetAndClosingHandsThePlanBack) {
    const struct {
        int target;
        int insert, modify;
        TtbCur* (*global)();
    } cases[] = {
        {1, 23790, 23791, [] { return static_cast<TtbCur*>(tbCurNod); }},
        {2, 23800, 23801, [] { return static_cast<TtbCur*>(tbCurPan); }},
        {3, 23900, 23901, [] { return static_cast<TtbCur*>(tbCurSol); }},
        {4, 23780, 23781, [] { return static_cast<TtbCur*>(tbCurApn); }},
        {5, 24000, 24001, [] { return static_cast<TtbCur*>(tbCurTir); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Insert(c.target);
        TtbCur* panel = c.global();
        ASSERT_TRUE(panel);
        EXPECT_EQ(panel->windowTitle().toStdString(), LoadStr(c.insert));
        EXPECT_EQ(panel->BtnModo->text().toStdString(), LoadStr(23782));
        EXPECT_EQ(w->GetTargetKind(), c.target);
        EXPECT_EQ(w->GetEditMode(), 1);
        const QImage shot = panel->grab().toImage();
        EXPECT_GT(shot.width(), 40);
        if (const char* dir = std::getenv("VAK_PLAN_PNG"))
            shot.save(QString(dir) + "/panel" + QString::number(c.target) + ".png");
        panel->BtnModo->click();
        EXPECT_EQ(panel->modo, 1);
        EXPECT_EQ(panel->windowTitle().toStdString(), LoadStr(c.modify));
        EXPECT_EQ(panel->BtnModo->text().toStdString(), LoadStr(23783));
        panel->Form().CloseForm();
        Flush();
        EXPECT_EQ(c.global(), nullptr);
        EXPECT_EQ(w->GetTargetKind(), 0);
        EXPECT_EQ(w->GetEditMode(), 6);
    }
    // Another mode's command closes the panel, keeping the target.
    Insert(2);
    Mode(2, 2);
    EXPECT_EQ(tbCurPan, nullptr);
    EXPECT_EQ(w->GetTargetKind(), 2);
}

TEST_F(PlanEditor, NodesAreInsertedMovedAndDeleted) {
    Insert(1);
    const int count = nodTable.count();
    Click({3000, 2000});
    ASSERT_EQ(nodTable.count(), count + 1);
    EXPECT_EQ(nodTable[count].x, 3000);
    EXPECT_EQ(nodTable[count].y, 2000);
    // The panel shows the template the node was made from.
    EXPECT_EQ(tbCurNod->EditX->text().toStdString(), "3.00");
    Click({3000, 2000});
    EXPECT_EQ(nodTable.count(), count + 1);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10302)));

    Mode(1, 3);
    Drag({3000, 2000}, {3000, 1000});
    EXPECT_FALSE(w->dragging);
    EXPECT_EQ(nodTable[count].y, 1000);

    // A node with walls drags their bands along and takes them with it.
    Mouse(QEvent::MouseButtonPress, {9000, 0});
    Mouse(QEvent::MouseMove, {9000, 500});
    Mouse(QEvent::MouseMove, {9000, 1000});
    Mouse(QEvent::MouseButtonRelease, {9000, 1000});
    EXPECT_EQ(nodTable[4].y, 1000);
    EXPECT_EQ(panTables[1].count(), 5);

    Mode(1, 2);
    Click({3000, 1000});
    EXPECT_EQ(nodTable.count(), count);
    Click({3000, 1000});
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10303)));
}

TEST_F(PlanEditor, NodeModifyWithXLockMovesTheNode) {
    Insert(1);
    Click({2000, 3000});
    const int k = nodTable.count();
    tbCurNod->BtnModo->click();
    tbCurNod->ChkBoxX->setChecked(true);
    tbCurNod->EditX->setText("5.00");
    Click({2000, 3000});
    EXPECT_EQ(nodTable[k - 1].x, 5000);
    EXPECT_EQ(nodTable[k - 1].y, 3000);
}

TEST_F(PlanEditor, PanelDraggedFromANodeMakesOneNodeAndOnePanel) {
    Insert(2);
    const int nodes = nodTable.count(), pans = panTables[1].count();
    Mouse(QEvent::MouseButtonPress, {0, 0});
    EXPECT_TRUE(w->dragging);
    Mouse(QEvent::MouseMove, {0, -2000});
    // The read-out shows the band length in metres.
    const std::string readout = w->findChild<QLineEdit*>()->text().toStdString();
    EXPECT_NE(readout.find("L = "), std::string::npos) << readout;
    EXPECT_NE(readout.find("2.0 m"), std::string::npos) << readout;
    Mouse(QEvent::MouseButtonRelease, {0, -2000});
    EXPECT_FALSE(w->dragging);
    EXPECT_EQ(nodTable.count(), nodes + 1);
    EXPECT_EQ(panTables[1].count(), pans + 1);
}

TEST_F(PlanEditor, ClickOnAWallAsksWhetherToSplitIt) {
    Insert(2);
    const int nodes = nodTable.count(), pans = panTables[1].count();
    std::string asked;
    PAnswer answer = PAnswer::No;
    SetMessageResponder([&](const PMessage& m) {
        asked = m.text;
        return answer;
    });
    Click({3000, 0});
    EXPECT_EQ(asked, LoadStr(10300));
    EXPECT_EQ(nodTable.count(), nodes);
    EXPECT_EQ(panTables[1].count(), pans);

    answer = PAnswer::Yes;
    Click({3000, 0});
    EXPECT_EQ(nodTable.count(), nodes + 1);
    EXPECT_EQ(panTables[1].count(), pans + 1);
    // On empty ground a click leaves a lone node and asks nothing.
    asked.clear();
    Click({3000, -3000});
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(nodTable.count(), nodes + 2);
}

TEST_F(PlanEditor, RefusedSplitKeepsANodeThatWasThere) {
    // A node placed on the wall from node 3 to node 4, with no panel of its own.
    const int16_t placed = AddPlanNod(1500, 4000);
    Insert(2);
    const int nodes = nodTable.count(), pans = panTables[1].count();
    std::string asked;
    SetMessageResponder([&](const PMessage& m) {
        asked = m.text;
        return PAnswer::No;
    });
    Click({1500, 4000});
    EXPECT_EQ(asked, LoadStr(10300));
    ASSERT_EQ(nodTable.count(), nodes);
    EXPECT_EQ(nodTable[placed].x, 1500);
    EXPECT_EQ(nodTable[placed].y, 4000);
    EXPECT_EQ(panTables[1].count(), pans);
}

TEST_F(PlanEditor, DimensionCodesCycleThroughFivePlacements) {
    const struct {
        int target;
        IntPoint at;
        int16_t (*code)();
    } cases[] = {
        {2, {3000, 0}, [] { return PanDimensionCode(panTables[1][0]); }},
        {4, {3000, 0}, [] { return AprDimensionCode(panTables[1][0].aprs[0]); }},
    };
    AprEntry e{};
    e.centre = 0;
    e.sill = 800;
    ASSERT_TRUE(AddAprToPan(-1, 1, &e, 1));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Mode(c.target, 5);
        const int16_t start = c.code();
        Click(c.at);
        EXPECT_EQ(c.code(), (start + 1) % 5);
        EXPECT_EQ(modelState[0], 0);
        for (int i = 0; i < 4; ++i)
            Click(c.at);
        EXPECT_EQ(c.code(), start);
    }
}

TEST_F(PlanEditor, FloorChainClosesOnItsFirstNode) {
    Insert(3);
    // Back on the first node after one other: nothing.
    Click({0, 0});
    Click({6000, 0});
    Click({0, 0});
    EXPECT_EQ(newSolNodeCount, 2);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10309)));
    EXPECT_TRUE(w->dragging);
    Click({6000, 4000});
    EXPECT_EQ(solTables[1].count(), 0);
    Click({0, 0});
    ASSERT_EQ(solTables[1].count(), 1);
    EXPECT_EQ(newSolNodeCount, 0);
    EXPECT_FALSE(w->dragging);
    // The same triangle again, from another node: no second floor, the chain is emptied.
    for (IntPoint p : {IntPoint{6000, 0}, {6000, 4000}, {0, 0}, {6000, 0}})
        Click(p);
    EXPECT_EQ(solTables[1].count(), 1);
    EXPECT_EQ(newSolNodeCount, 0);
}

TEST_F(PlanEditor, FloorChainHoldsSixteenNodes) {
    for (int i = 0; i < 17; ++i) {
        NodRec rec{};
        rec.x = i * 1000;
        rec.y = 10000;
        ASSERT_TRUE(InsertNod(nodTable.count() + 1, &rec));
    }
    w->FitDrawing();
    w->Redraw();
    Insert(3);
    for (int i = 0; i < 17; ++i)
        Click({i * 1000, 10000});
    EXPECT_EQ(newSolNodeCount, 16);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10308)));
    // A click away from nodes is refused and keeps the chain.
    Click({500, 12000});
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10303)));
    EXPECT_EQ(newSolNodeCount, 16);
}

TEST_F(PlanEditor, RaiseNodesArePickedOnTheFloor) {
    const int16_t room[] = {0, 1, 2, 3};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, room, 4));
    Mode(3, 5);
    Click({3000, 2000});
    EXPECT_TRUE(w->selectSuspended);
    EXPECT_EQ(currentSol, 1);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10312)));
    Click({9000, 0});
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10313)));
    for (IntPoint p : {IntPoint{0, 0}, {6000, 0}, {6000, 4000}})
        Click(p);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10314)));
    EXPECT_FALSE(w->selectSuspended);
    const auto& nodes = solTables[1][0].raiseNodes;
    EXPECT_EQ(nodes[0], 0);
    EXPECT_EQ(nodes[1], 1);
    EXPECT_EQ(nodes[2], 2);
}

TEST_F(PlanEditor, CollinearThirdRaiseNodeIsRefused) {
    // Nodes 1, 2 and 5 lie on one line along the floor's lower edge.
    const int16_t poly[] = {0, 1, 4, 2};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, poly, 4));
    Mode(3, 5);
    Click({5000, 1000});
    ASSERT_TRUE(w->selectSuspended);
    for (IntPoint p : {IntPoint{0, 0}, {6000, 0}, {9000, 0}})
        Click(p);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10315)));
    EXPECT_EQ(w->raiseNodCount, 2);
    EXPECT_TRUE(w->selectSuspended);
    // A click on the floor away from nodes starts the choice over.
    Click({5000, 1000});
    EXPECT_EQ(w->raiseNodCount, 0);
}

TEST_F(PlanEditor, OpeningsAreInsertedMovedAndDeleted) {
    aprEntryTemplate = AprEntry{};
    aprEntryTemplate.sill = 800;
    Insert(4);
    Click({3000, 0});
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    Click({3000, 0});
    EXPECT_EQ(panTables[1][0].openingCount, 1);
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10316)));
    Click({3000, -5000});
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10317)));

    Mode(4, 3);
    const int32_t before = panTables[1][0].aprs[0].centre;
    Drag({3000, 0}, {4000, 0});
    EXPECT_EQ(panTables[1][0].aprs[0].centre, before + 1000);
    // Beyond the wall's end the opening stays where it was last valid.
    Drag({4000, 0}, {8000, 0});
    EXPECT_EQ(panTables[1][0].aprs[0].centre, before + 1000);

    Mode(4, 2);
    Click({4000, 0});
    EXPECT_EQ(panTables[1][0].openingCount, 0);
}

// A wall deleted in the plan with an opening in it asks first, naming what goes, as its table
// does: No keeps the wall and its opening; a wall without openings goes at once.
TEST_F(PlanEditor, AWallWithAnOpeningIsDeletedOnlyWhenTheUserSaysSo) {
    aprEntryTemplate = AprEntry{};
    aprEntryTemplate.sill = 800;
    Insert(4);
    Click({3000, 0});
    ASSERT_EQ(panTables[1][0].openingCount, 1);
    const int pans = panTables[1].count();
    ScriptedHost host;
    host.answer = false;
    Mode(2, 2);
    Click({3000, 0});
    const std::string asked =
        LoadStr(10000) + "|" +
        FillText(LoadStr(65200), {"il pannello 1 del livello 1", "1 " + LoadStr(65205)});
    EXPECT_EQ(host.questions, std::vector<std::string>{asked});
    EXPECT_EQ(panTables[1].count(), pans);
    EXPECT_EQ(panTables[1][0].openingCount, 1);

    host.answer = true;
    Click({3000, 0});
    EXPECT_EQ(host.questions.size(), 2u);
    EXPECT_EQ(panTables[1].count(), pans - 1);
    // The wall from node 2 to node 3 holds no opening.
    host.questions.clear();
    Click({6000, 2000});
    EXPECT_TRUE(host.questions.empty());
    EXPECT_EQ(panTables[1].count(), pans - 2);
}

TEST_F(PlanEditor, TieJoinsTwoWallsAndCtrlClickCopiesIt) {
    Insert(5);
    Drag({3000, 0}, {3000, 4000});
    ASSERT_EQ(tirTables[1].count(), 1);
    const TirRec& t = tirTables[1][0];
    EXPECT_EQ(t.pans[0], 0);
    EXPECT_EQ(t.pans[1], 2);
    // A release on the first wall inserts nothing.
    Drag({2000, 0}, {1000, 0});
    EXPECT_EQ(tirTables[1].count(), 1);

    tirTables[1][0].diameter = 27;
    Click({3000, 2000}, Qt::ControlModifier);
    EXPECT_EQ(tirTemplate.diameter, 27);
    EXPECT_EQ(tbCurTir->EditDf->text().toStdString(), "27");

    Mode(5, 2);
    Click({3000, 2000});
    EXPECT_EQ(tirTables[1].count(), 0);
}

TEST_F(PlanEditor, CtrlClickCopiesTheElementIntoItsTemplate) {
    const int16_t room[] = {0, 1, 2, 3};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, room, 4));
    solTables[1][0].joistAngle = 33;
    panTables[1][1].lineLoad = 777;
    AprEntry e{};
    e.sill = 650;
    ASSERT_TRUE(AddAprToPan(-1, 1, &e, 1));
    const struct {
        int target;
        IntPoint at;
        bool (*copied)();
    } cases[] = {
        {1, {6000, 4000}, [] { return nodTemplate.x == 6000 && nodTemplate.y == 4000; }},
        {2, {6000, 2000}, [] { return panTemplate.lineLoad == 777; }},
        {3, {3000, 2000}, [] { return solTemplate.joistAngle == 33; }},
        {4, {3000, 0}, [] { return aprEntryTemplate.sill == 650; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Insert(c.target);
        EXPECT_FALSE(c.copied());
        Click(c.at, Qt::ControlModifier);
        EXPECT_TRUE(c.copied());
    }
    EXPECT_EQ(currentNod, 3);
}

// The boxes read a number as the tables do: one separator of either kind and an exponent, a
// whole number without separator; any other text is refused. The box then shows what the
// template keeps, and what became of the text waits, the field named, for the change that
// applies the template.
TEST_F(PlanEditor, TieBoxesStoreWhatIsTypedOnLeaving) {
    Insert(5);
    const std::string diameter = "Tirante, diametro", start = "Tirante, posizione 1";
    const struct {
        QLineEdit* edit;
        const char* text;
        const int32_t* field;
        int32_t mm; // -1: refused, the field as it was
        std::string note;
    } cases[] = {
        {tbCurTir->EditH, "12", &tirTemplate.anchorHeight, 120, ""},
        {tbCurTir->EditB, "25", &tirTemplate.anchorWidth, 250, ""},
        {tbCurTir->EditXi, "150", &tirTemplate.abscissas[0], 1500, ""},
        {tbCurTir->EditXi, "12,5", &tirTemplate.abscissas[0], 125, ""},
        {tbCurTir->EditXi, "1e2", &tirTemplate.abscissas[0], 1000, ""},
        {tbCurTir->EditXi, "1.234,5", &tirTemplate.abscissas[0], -1,
         FillText(LoadStr(61200), {start, "1.234,5"})},
        {tbCurTir->EditXi, "12,5.3", &tirTemplate.abscissas[0], -1,
         FillText(LoadStr(61200), {start, "12,5.3"})},
        {tbCurTir->EditDf, "16", &tirTemplate.diameter, 16, ""},
        {tbCurTir->EditDf, "2e1", &tirTemplate.diameter, 20, ""},
        {tbCurTir->EditDf, "16.7", &tirTemplate.diameter, -1, // neither 16 nor 167
         FillText(LoadStr(61201), {diameter, "16.7"})},
        {tbCurTir->EditDf, "2.5", &tirTemplate.diameter, -1,
         FillText(LoadStr(61201), {diameter, "2.5"})},
        // An emptied box is 0, which a diameter takes as its least, 6 mm as in the table.
        {tbCurTir->EditDf, "", &tirTemplate.diameter, 6,
         FillText(LoadStr(61202), {diameter, "6 mm"})},
        {tbCurTir->EditDf, "40", &tirTemplate.diameter, 32,
         FillText(LoadStr(61202), {diameter, "32 mm"})},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        const int32_t before = *c.field;
        statusText.clear();
        c.edit->setText(c.text);
        emit c.edit->editingFinished();
        EXPECT_EQ(*c.field, c.mm < 0 ? before : c.mm);
        // The box shows what is kept, never the text refused or past a limit.
        if (!c.note.empty()) {
            EXPECT_NE(c.edit->text().toStdString(), c.text);
        }
        EXPECT_EQ(statusText, "");
        EXPECT_EQ(WithTypedValueNote(5, ""), c.note);
    }
}

// The notes of a panel name the box and its unit, every bad box is told, and they are told once,
// with the change that applies the panel: never with a change made through another panel.
TEST_F(PlanEditor, PanelNotesAreToldWithTheChangeThatAppliesThem) {
    unitSystem = 1;
    const std::string limit = LoadStr(61202);
    Insert(2);
    ASSERT_EQ(tbCurPan->modo, 0);
    tbCurPan->EditCp->setText("1e9");
    tbCurPan->EditPo->setText("abc");
    tbCurPan->EditSp->setText("");
    tbCurPan->FormDeactivate();
    EXPECT_EQ(tbCurPan->EditPo->text().toStdString(), "0");
    EXPECT_EQ(panTemplate.coreThick, 10); // the least thickness, 1 cm as in the table

    // A tie drawn meanwhile says nothing of the wall panel's boxes.
    Insert(5);
    Drag({3000, 0}, {3000, 4000});
    ASSERT_EQ(tirTables[1].count(), 1);
    EXPECT_EQ(Status().find("Pannello"), std::string::npos) << Status();

    // The wall drawn with the panel tells all three, then what it did.
    Insert(2);
    const int walls = panTables[1].count();
    Drag({6000, 4000}, {9000, 0});
    ASSERT_EQ(panTables[1].count(), walls + 1);
    const std::string said = statusText;
    const std::string notes =
        FillText(limit, {"Pannello, spessore anima", "1.0 cm"}) +
        FillText(limit, {"Pannello, carico distribuito", "99999 " + LineLoadUnitLabel()}) +
        FillText(LoadStr(61200), {"Pannello, precompressione orizzontale", "abc"});
    EXPECT_EQ(said.substr(0, notes.size()), notes) << said;
    // Once: the next wall says only what it did.
    Drag({9000, 0}, {9000, 4000});
    ASSERT_EQ(panTables[1].count(), walls + 2);
    EXPECT_EQ(statusText.find("Attenzione: Pannello"), std::string::npos) << statusText;
}

// A panel's box takes the same limits as the table's column of the same field, in both unit
// systems: the tie's diameter 6..32 mm, the wall's thickness 1..299 cm, the anchor plate 99 m.
TEST_F(PlanEditor, PanelBoxesKeepTheLimitsOfTheirTables) {
    struct Case {
        const char* name;
        int target;
        QLineEdit* (*box)();
        std::function<std::unique_ptr<zkData>()> table;
        int column;
        std::function<double()> shown; // the template's value in the column's units
    };
    const Case cases[] = {
        {"node x", 1, [] { return tbCurNod->EditX; }, [] { return std::make_unique<TdtNod>(); }, 1,
         [] { return StoredToUserLengthM(nodTemplate.x); }},
        {"wall thickness", 2, [] { return tbCurPan->EditSp; },
         [] { return std::make_unique<TdtPan>(true); }, 3,
         [] { return StoredToUserLengthCm(panTemplate.coreThick); }},
        {"wall line load", 2, [] { return tbCurPan->EditCp; },
         [] { return std::make_unique<TdtPan>(true); }, 6,
         [] { return StoredToUserLineLoad(panTemplate.lineLoad); }},
        {"wall pretension", 2, [] { return tbCurPan->EditPv; },
         [] { return std::make_unique<TdtPan>(true); }, 8,
         [] { return StoredToUserAreaLoad(panTemplate.pretensionV); }},
        {"strengthening layer", 2, [] { return tbCurPan->EditSps; },
         [] { return std::make_unique<TdtRinPan>(true); }, 2,
         [] { return StoredToUserLengthCm(panTemplate.layerLeft); }},
        {"floor direction", 3, [] { return tbCurSol->EditAlfa; },
         [] { return std::make_unique<TdtSol>(true); }, 3,
         [] { return double(solTemplate.joistAngle); }},
        {"floor load", 3, [] { return tbCurSol->EditCa; },
         [] { return std::make_unique<TdtSol>(true); }, 7,
         [] { return StoredToUserAreaLoad(solTemplate.varLoad); }},
        {"opening sill", 4, [] { return tbCurApn->EditY; },
         [] { return std::make_unique<TdtAprPan>(true); }, 2,
         [] { return StoredToUserLengthCm(aprEntryTemplate.sill); }},
        {"tie diameter", 5, [] { return tbCurTir->EditDf; },
         [] { return std::make_unique<TdtTir>(true); }, 5,
         [] { return double(tirTemplate.diameter); }},
        {"tie position", 5, [] { return tbCurTir->EditXj; },
         [] { return std::make_unique<TdtTir>(true); }, 4,
         [] { return StoredToUserLengthCm(tirTemplate.abscissas[1]); }},
        {"anchor plate", 5, [] { return tbCurTir->EditB; },
         [] { return std::make_unique<TdtTir>(true); }, 10,
         [] { return StoredToUserLengthCm(tirTemplate.anchorWidth); }},
    };
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in system " + std::to_string(system));
            Insert(c.target);
            auto table = c.table();
            table->PrepareColumns();
            const ColumnDesc& d = table->columns[static_cast<size_t>(c.column)];
            for (const auto& [typed, bound] : {std::pair{"1e9", d.maxValue},
                                               std::pair{"-1e9", d.minValue}}) {
                c.box()->setText(typed);
                emit c.box()->editingFinished();
                // Within the rounding of the stored unit.
                EXPECT_NEAR(c.shown(), bound, 0.01 + 1e-9 * std::abs(bound)) << typed;
            }
            CloseCurrentPanels();
            Flush();
        }
    }
    unitSystem = 0;
}

// A value brought to its limit as the panel changes an element in the plan: the status says so
// before what the change did, which once wrote over it, and says it once.
TEST_F(PlanEditor, AValueBroughtToItsLimitSaysSoWhenAppliedInThePlan) {
    Insert(5);
    Drag({3000, 0}, {3000, 4000});
    ASSERT_EQ(tirTables[1].count(), 1);
    Insert(2);
    const std::string note = "valore portato al limite di ";
    const struct {
        int target;
        TtbCur* (*panel)();
        QCheckBox* (*box)();
        QLineEdit* (*edit)();
        const char* typed;
        IntPoint at;
        bool (*stored)();
    } cases[] = {
        {5, [] { return static_cast<TtbCur*>(tbCurTir); }, [] { return tbCurTir->ChkDf; },
         [] { return tbCurTir->EditDf; }, "40", {3000, 2000},
         [] { return tirTables[1][0].diameter == 32; }},
        {2, [] { return static_cast<TtbCur*>(tbCurPan); }, [] { return tbCurPan->ChkCp; },
         [] { return tbCurPan->EditCp; }, "1e9", {6000, 2000},
         [] { return panTables[1][1].lineLoad == panTemplate.lineLoad && panTemplate.lineLoad > 0; }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.target);
        Insert(c.target);
        c.panel()->BtnModo->click();
        ASSERT_EQ(c.panel()->modo, 1);
        c.box()->setChecked(true);
        c.edit()->setText(c.typed);
        Click(c.at);
        EXPECT_TRUE(c.stored());
        const std::string said = Status();
        EXPECT_NE(said.find(note), std::string::npos) << said;
        // The next change says only what it did.
        Click(c.at);
        EXPECT_EQ(Status().find(note), std::string::npos) << Status();
    }
    // In insert mode the panel is read as the user leaves it for the plan, and the insert says
    // what it did after the note.
    Insert(2);
    ASSERT_EQ(tbCurPan->modo, 0);
    tbCurPan->EditCp->setText("1e9");
    tbCurPan->FormDeactivate();
    const int walls = panTables[1].count();
    Drag({6000, 4000}, {9000, 0});
    ASSERT_EQ(panTables[1].count(), walls + 1);
    EXPECT_NE(Status().find(note), std::string::npos) << Status();
}

// A floor's joist direction is signed, as in the floors table.
TEST_F(PlanEditor, FloorBoxesReadSignedWholeAngles) {
    Insert(3);
    for (const auto& [typed, angle] : {std::pair{"-30", -30}, std::pair{"4.5", -30},
                                       std::pair{"1e2", 100}, std::pair{"400", 360}}) {
        SCOPED_TRACE(typed);
        tbCurSol->EditAlfa->setText(typed);
        tbCurSol->FormDeactivate();
        EXPECT_EQ(solTemplate.joistAngle, angle);
    }
}

// Every box shows what the template keeps with the decimals of its table's column: a value typed
// finer than the table shows is stored to the field's unit and shown as the table shows it,
// within the limits of the column, and only a value brought to a limit is told.
TEST_F(PlanEditor, EveryBoxShowsTheStoredValueWithItsTablesDecimals) {
    QLocale::setDefault(QLocale(QLocale::Italian, QLocale::Italy));
    panTemplate.fixedEdge = kFixedLineAssigned; // the offset box takes typing
    const std::string limit = LoadStr(61202);
    struct Case {
        const char* name;
        int target;
        QLineEdit* (*box)();
        std::function<std::unique_ptr<zkData>()> table;
        int column;
        std::function<double()> kept; // the template's value in the column's units
        const char* typed;
        double value; // what is kept, in the column's units
        std::string note;
    };
    auto pan = [] { return std::make_unique<TdtPan>(true); };
    auto tir = [] { return std::make_unique<TdtTir>(true); };
    const Case cases[] = {
        {"node x", 1, [] { return tbCurNod->EditX; }, [] { return std::make_unique<TdtNod>(); },
         1, [] { return StoredToUserLengthM(nodTemplate.x); }, "2,507", 2.507, ""},
        {"node y", 1, [] { return tbCurNod->EditY; }, [] { return std::make_unique<TdtNod>(); },
         2, [] { return StoredToUserLengthM(nodTemplate.y); }, "-1,253", -1.253, ""},
        {"wall offset", 2, [] { return tbCurPan->EditDf; }, pan, 5,
         [] { return StoredToUserLengthCm(panTemplate.axisOffset); }, "-2,5", -2.5, ""},
        {"wall thickness", 2, [] { return tbCurPan->EditSp; }, pan, 3,
         [] { return StoredToUserLengthCm(panTemplate.coreThick); }, "25,5", 25.5, ""},
        {"left layer", 2, [] { return tbCurPan->EditSps; },
         [] { return std::make_unique<TdtRinPan>(true); }, 2,
         [] { return StoredToUserLengthCm(panTemplate.layerLeft); }, "3,5", 3.5, ""},
        {"right layer", 2, [] { return tbCurPan->EditSpd; },
         [] { return std::make_unique<TdtRinPan>(true); }, 3,
         [] { return StoredToUserLengthCm(panTemplate.layerRight); }, "4,56", 4.6, ""},
        {"wall line load", 2, [] { return tbCurPan->EditCp; }, pan, 6,
         [] { return StoredToUserLineLoad(panTemplate.lineLoad); }, "12,34", 12.34, ""},
        {"wall pretension", 2, [] { return tbCurPan->EditPo; }, pan, 7,
         [] { return StoredToUserAreaLoad(panTemplate.pretensionH); }, "-3,21", -3.21, ""},
        {"floor direction", 3, [] { return tbCurSol->EditAlfa; },
         [] { return std::make_unique<TdtSol>(true); }, 3,
         [] { return double(solTemplate.joistAngle); }, "-30", -30, ""},
        {"floor load", 3, [] { return tbCurSol->EditCp; },
         [] { return std::make_unique<TdtSol>(true); }, 6,
         [] { return StoredToUserAreaLoad(solTemplate.permLoad); }, "2,75", 2.75, ""},
        {"opening sill", 4, [] { return tbCurApn->EditY; },
         [] { return std::make_unique<TdtAprPan>(true); }, 2,
         [] { return StoredToUserLengthCm(aprEntryTemplate.sill); }, "-20,5", -20.5, ""},
        {"tie position 1", 5, [] { return tbCurTir->EditXi; }, tir, 3,
         [] { return StoredToUserLengthCm(tirTemplate.abscissas[0]); }, "2,5", 2.5, ""},
        {"tie position 2", 5, [] { return tbCurTir->EditXj; }, tir, 4,
         [] { return StoredToUserLengthCm(tirTemplate.abscissas[1]); }, "0,5", 0.5, ""},
        {"anchor plate base", 5, [] { return tbCurTir->EditB; }, tir, 10,
         [] { return StoredToUserLengthCm(tirTemplate.anchorWidth); }, "7,77", 7.8, ""},
        {"anchor plate height", 5, [] { return tbCurTir->EditH; }, tir, 11,
         [] { return StoredToUserLengthCm(tirTemplate.anchorHeight); }, "12,25", 12.3, ""},
        {"tie position past its limit", 5, [] { return tbCurTir->EditXi; }, tir, 3,
         [] { return StoredToUserLengthCm(tirTemplate.abscissas[0]); }, "1e9", 9900,
         FillText(limit, {"Tirante, posizione 1", "9900,0 cm"})},
    };
    for (int system : {0, 1}) {
        unitSystem = static_cast<int16_t>(system);
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(c.name) + " in system " + std::to_string(system));
            Insert(c.target);
            auto table = c.table();
            table->PrepareColumns();
            const int decimals = table->columns[static_cast<size_t>(c.column)].decimals;
            c.box()->setText(c.typed);
            emit c.box()->editingFinished();
            // Within the stored unit and the load units' conversion.
            EXPECT_NEAR(c.kept(), c.value, 0.5 * std::pow(10.0, -decimals) + 1e-9);
            EXPECT_EQ(c.box()->text(), ShownNumbers(FormatFixed(c.kept(), decimals)));
            EXPECT_EQ(WithTypedValueNote(c.target, ""), c.note);
            CloseCurrentPanels();
            Flush();
        }
    }
    unitSystem = 0;

    // Kept values the panel opens on, as a copied tie brings them.
    tirTemplate.abscissas = {25, 5};
    tirTemplate.anchorWidth = 78;
    tirTemplate.anchorHeight = 77;
    Insert(5);
    EXPECT_EQ(tbCurTir->EditXi->text(), "2,5");
    EXPECT_EQ(tbCurTir->EditXj->text(), "0,5");
    EXPECT_EQ(tbCurTir->EditB->text(), "7,8");
    EXPECT_EQ(tbCurTir->EditH->text(), "7,7");
    // Shown as kept, so leaving the boxes untouched changes nothing.
    tbCurTir->FormDeactivate();
    EXPECT_EQ(tirTemplate.abscissas, (std::array<int32_t, 2>{25, 5}));
    EXPECT_EQ(tirTemplate.anchorHeight, 77);
    QLocale::setDefault(QLocale::c());
}

// The arrows beside a box and the Up and Down keys in it step the value the box says within the
// box's own limits (those of its table's column), store it as typed, and tell a value brought to
// a limit as typing does.
TEST_F(PlanEditor, ArrowsAndKeysStepWithinTheBoxLimitsAndTellAClamp) {
    panTemplate.fixedEdge = kFixedLineAssigned;
    const std::string limit = LoadStr(61202);
    enum Press { Up, Down, KeyUp, KeyDown };
    struct Case {
        int target;
        QLineEdit* (*box)();
        QToolButton* (*up)();
        QToolButton* (*down)();
        const char* from;
        Press press;
        std::function<int32_t()> stored;
        int32_t kept;
        const char* shown;
        std::string note;
    };
    auto floor = [] { return tbCurSol->EditAlfa; };
    auto floorUp = [] { return tbCurSol->UpAlfa; };
    auto floorDown = [] { return tbCurSol->DownAlfa; };
    auto angle = [] { return int32_t{solTemplate.joistAngle}; };
    const std::string angleName = LoadStr(61279), degrees = LoadStr(61293);
    auto tie = [] { return tbCurTir->EditXi; };
    auto tieUp = [] { return tbCurTir->UpXi; };
    auto tieDown = [] { return tbCurTir->DownXi; };
    auto position = [] { return tirTemplate.abscissas[0]; };
    auto thick = [] { return tbCurPan->EditSp; };
    auto thickUp = [] { return tbCurPan->UpSp; };
    auto thickDown = [] { return tbCurPan->DownSp; };
    auto core = [] { return int32_t{panTemplate.coreThick}; };
    auto offset = [] { return tbCurPan->EditDf; };
    auto offsetUp = [] { return tbCurPan->UpDf; };
    auto offsetDown = [] { return tbCurPan->DownDf; };
    auto axis = [] { return int32_t{panTemplate.axisOffset}; };
    const Case cases[] = {
        // The floor's direction runs -360..360 degrees, as its box and the floors table.
        {3, floor, floorUp, floorDown, "180", Up, angle, 181, "181", ""},
        {3, floor, floorUp, floorDown, "-30", Up, angle, -29, "-29", ""},
        {3, floor, floorUp, floorDown, "360", Up, angle, 360, "360",
         FillText(limit, {angleName, "360 " + degrees})},
        {3, floor, floorUp, floorDown, "-360", Down, angle, -360, "-360",
         FillText(limit, {angleName, "-360 " + degrees})},
        {3, floor, floorUp, floorDown, "89", KeyUp, angle, 90, "90", ""},
        {3, floor, floorUp, floorDown, "-359", KeyDown, angle, -360, "-360", ""},
        // A text that is no number steps from the value kept, as a spin box's does.
        {3, floor, floorUp, floorDown, "x", Up, angle, -359, "-359", ""},
        // The tie's first position runs -9900..9900 cm and keeps its tenths.
        {5, tie, tieUp, tieDown, "998", Up, position, 9990, "999.0", ""},
        {5, tie, tieUp, tieDown, "2.5", Up, position, 35, "3.5", ""},
        {5, tie, tieUp, tieDown, "9899.5", Up, position, 99000, "9900.0",
         FillText(limit, {"Tirante, posizione 1", "9900.0 cm"})},
        {5, tie, tieUp, tieDown, "-9900", KeyDown, position, -99000, "-9900.0",
         FillText(limit, {"Tirante, posizione 1", "-9900.0 cm"})},
        {5, tie, tieUp, tieDown, "", Up, position, 10, "1.0", ""},
        // The wall's thickness 1..299 cm and its offset -900..900 cm, by half centimetres.
        {2, thick, thickUp, thickDown, "299", Up, core, 2990, "299.0",
         FillText(limit, {"Pannello, spessore anima", "299.0 cm"})},
        {2, thick, thickUp, thickDown, "40", Up, core, 405, "40.5", ""},
        {2, thick, thickUp, thickDown, "1.5", Down, core, 10, "1.0", ""},
        {2, thick, thickUp, thickDown, "1.2", Down, core, 10, "1.0",
         FillText(limit, {"Pannello, spessore anima", "1.0 cm"})},
        {2, offset, offsetUp, offsetDown, "900", Up, axis, 9000, "900.0",
         FillText(limit, {"Pannello, disassamento", "900.0 cm"})},
        {2, offset, offsetUp, offsetDown, "0", KeyDown, axis, -5, "-0.5", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.from) + " in panel " + std::to_string(c.target) + ", press " +
                     std::to_string(c.press));
        Insert(c.target);
        ClearTypedValueNotes(c.target);
        c.box()->setText(c.from);
        switch (c.press) {
        case Up: c.up()->click(); break;
        case Down: c.down()->click(); break;
        case KeyUp:
        case KeyDown: {
            QKeyEvent key(QEvent::KeyPress, c.press == KeyUp ? Qt::Key_Up : Qt::Key_Down,
                          Qt::NoModifier);
            QCoreApplication::sendEvent(c.box(), &key);
            break;
        }
        }
        EXPECT_EQ(c.stored(), c.kept);
        EXPECT_EQ(c.box()->text().toStdString(), c.shown);
        EXPECT_EQ(WithTypedValueNote(c.target, ""), c.note);
    }
}

TEST_F(PlanEditor, PanelNumbersFollowTheLocaleAndReadEitherSeparator) {
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "it_IT" : "C");
        // The C library's locale where the machine has it, Qt's own always.
        std::optional<ItalianLocale> cLocale;
        if (italian) cLocale.emplace();
        QLocale::setDefault(italian ? QLocale(QLocale::Italian, QLocale::Italy) : QLocale::c());
        ScriptedHost host;
        host.decimalSeparator = LocaleDecimalSeparator();
        ASSERT_EQ(host.decimalSeparator, italian ? ',' : '.');

        nodTemplate.x = 2500;
        nodTemplate.y = -1250;
        Insert(1);
        tbCurNod->FormActivate();
        EXPECT_EQ(tbCurNod->EditX->text().toStdString(), italian ? "2,50" : "2.50");
        EXPECT_EQ(tbCurNod->EditY->text().toStdString(), italian ? "-1,25" : "-1.25");
        // Typed with either separator, under either locale, the value is the same.
        for (const auto& [typed, mm] : {std::pair{"3,25", 3250}, std::pair{"3.75", 3750}}) {
            SCOPED_TRACE(typed);
            tbCurNod->EditX->setText(typed);
            tbCurNod->FormDeactivate();
            EXPECT_EQ(nodTemplate.x, mm);
        }
        // The tie's boxes that store what is typed on leaving each one read both too.
        Insert(5);
        for (const auto& [typed, mm] : {std::pair{"12,5", 125}, std::pair{"13.5", 135}}) {
            SCOPED_TRACE(typed);
            tbCurTir->EditXi->setText(typed);
            emit tbCurTir->EditXi->editingFinished();
            EXPECT_EQ(tirTemplate.abscissas[0], mm);
        }

        // The mouse position in the status bar, in metres with the same separator.
        Mouse(QEvent::MouseMove, {1500, 2250});
        const std::string shown = w->StatusPanel(0);
        EXPECT_EQ(DecimalSeparatorsIn(shown, italian ? ',' : '.'), 2) << shown;
        EXPECT_EQ(DecimalSeparatorsIn(shown, italian ? '.' : ','), 0) << shown;
        EXPECT_NE(shown.find(" , "), std::string::npos) << shown;
        CloseCurrentPanels();
        Flush();
    }
    QLocale::setDefault(QLocale::c());
}

TEST_F(PlanEditor, PanelModifyAppliesTheTickedThickness) {
    Insert(2);
    tbCurPan->BtnModo->click();
    EXPECT_FALSE(tbCurPan->ChkSp->isChecked());
    tbCurPan->ChkSp->setChecked(true);
    tbCurPan->EditSp->setText("45.0");
    Click({3000, 0});
    EXPECT_EQ(panTables[1][0].coreThick, 450);
    // An unticked field is left alone.
    tbCurPan->ChkSp->setChecked(false);
    tbCurPan->EditSp->setText("20.0");
    Click({3000, 0});
    EXPECT_EQ(panTables[1][0].coreThick, 450);
}

TEST_F(PlanEditor, PanelWindowRules) {
    currentLiv = 0;
    Insert(2);
    // On level 0 only foundations.
    EXPECT_EQ(tbCurPan->CmbTi->currentText().toStdString(), LoadStr(23811));
    currentLiv = 1;
    tbCurPan->CmbTi->setCurrentIndex(2);
    EXPECT_EQ(panTemplate.kind, pkBeam);
    EXPECT_EQ(tbCurPan->CmbMu->count(), trvTable.count());
    const int16_t thick = panTemplate.coreThick;
    tbCurPan->DownSp->click();
    EXPECT_EQ(panTemplate.coreThick, thick);
    // The offset follows its arrows only on an assigned fixed line.
    tbCurPan->CmbTi->setCurrentIndex(1);
    const int16_t offset = panTemplate.axisOffset;
    tbCurPan->UpDf->click();
    EXPECT_EQ(panTemplate.axisOffset, offset);
    tbCurPan->CmbFf->setCurrentIndex(kFixedLineAssigned);
    EXPECT_TRUE(tbCurPan->ChkDf->isChecked());
    const int16_t assigned = panTemplate.axisOffset;
    tbCurPan->UpDf->click();
    EXPECT_EQ(panTemplate.axisOffset, assigned + 5);
    // Thickness arrows: 1.5 cm down gives 1.0 cm.
    panTemplate.coreThick = 15;
    tbCurPan->DownSp->click();
    EXPECT_EQ(tbCurPan->EditSp->text().toStdString(), "1.0");
}

TEST_F(PlanEditor, BackgroundDragMovesItByTheSnappedVector) {
    dxfBackgroundSettings = DxfBackgroundSettings{};
    dxfBackgroundSettings.quadrant = 1;
    auto reader = LoadDxfBackground({{0, 0, 20, 0}, {20, 0, 20, 10}});
    ASSERT_TRUE(reader);
    dxfBackground = reader.get();
    Mode(7, 3);
    const int32_t x0 = dxfBackgroundSettings.offsetX, y0 = dxfBackgroundSettings.offsetY;
    Drag({20000, 0}, {20000, 10000});
    EXPECT_EQ(dxfBackgroundSettings.offsetX, x0);
    EXPECT_EQ(dxfBackgroundSettings.offsetY, y0 + 10000);
    // Away from any endpoint nothing moves. The pointer passes there first, as a hand would,
    // so the endpoint mark of the drag is gone.
    Mouse(QEvent::MouseMove, {5000, 5000}, Qt::NoModifier);
    Click({5000, 5000});
    EXPECT_TRUE(EndsWith(Status(), LoadStr(10320)));
    Mouse(QEvent::MouseMove, {20000, 20000}, Qt::NoModifier);
    Click({20000, 20000}, Qt::ControlModifier);
    EXPECT_EQ(dxfBackgroundSettings.offsetX, x0 - 20000);
    EXPECT_EQ(dxfBackgroundSettings.offsetY, y0 + 10000 - 20000);
}

// Gestures that end changing nothing say so and leave the project as saved: the floor's own
// raise nodes chosen again in their order, a tie let go on the wall it began on, a floor chain
// closed on the nodes of a floor there is, the background clicked on an endpoint without a move.
// The raise nodes were stored again and the results dropped; the others said nothing.
TEST_F(PlanEditor, GesturesThatChangeNothingSaySo) {
    const int16_t room[] = {0, 1, 2, 3};
    ASSERT_TRUE(InsertSol(1, 1, solTemplate, room, 4));
    solTables[1][0].raiseNodes = {0, 1, 2};
    dxfBackgroundSettings = DxfBackgroundSettings{};
    dxfBackgroundSettings.quadrant = 1;
    auto reader = LoadDxfBackground({{0, 0, 20, 0}, {20, 0, 20, 10}});
    ASSERT_TRUE(reader);
    const struct {
        const char* name;
        std::function<void()> gesture;
    } cases[] = {
        {"the raise nodes again",
         [&] {
             Mode(3, 5);
             for (IntPoint p : {IntPoint{3000, 2000}, {0, 0}, {6000, 0}, {6000, 4000}})
                 Click(p);
         }},
        {"a tie on its own wall",
         [&] {
             Insert(5);
             Drag({2000, 0}, {1000, 0});
         }},
        {"the floor's chain again",
         [&] {
             Insert(3);
             for (IntPoint p : {IntPoint{6000, 0}, {6000, 4000}, {0, 4000}, {0, 0}, {6000, 0}})
                 Click(p);
         }},
        {"the background clicked",
         [&] {
             dxfBackground = reader.get();
             Mode(7, 3);
             Click({20000, 0});
         }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const int32_t x0 = dxfBackgroundSettings.offsetX, y0 = dxfBackgroundSettings.offsetY;
        const int floors = solTables[1].count(), ties = tirTables[1].count();
        modelState[0] = 1;
        c.gesture();
        EXPECT_TRUE(EndsWith(Status(), LoadStr(65410))) << Status();
        EXPECT_EQ(modelState[0], 1);
        EXPECT_EQ(solTables[1].count(), floors);
        EXPECT_EQ(tirTables[1].count(), ties);
        EXPECT_EQ(dxfBackgroundSettings.offsetX, x0);
        EXPECT_EQ(dxfBackgroundSettings.offsetY, y0);
    }
    const auto& nodes = solTables[1][0].raiseNodes;
    EXPECT_EQ(std::vector<int16_t>(nodes.begin(), nodes.end()), (std::vector<int16_t>{0, 1, 2}));
}

TEST_F(PlanEditor, PaintsTheEditedPlan) {
    Insert(2);
    Drag({0, 0}, {0, -2000});
    Insert(5);
    Drag({3000, 0}, {3000, 4000});
    w->Redraw();
    Flush();
    QImage shot = w->grab().toImage();
    ASSERT_FALSE(shot.isNull());
    if (const char* dir = std::getenv("VAK_PLAN_PNG")) shot.save(QString(dir) + "/editor.png");
    // The new wall below the room shows where it was drawn.
    const IntPoint mid = w->Drawing()->WorldToClient(0, -1000);
    int dark = 0;
    for (int dx = -8; dx <= 8; ++dx)
        if (qGray(shot.pixel(mid.x + dx, mid.y)) < 200) ++dark;
    EXPECT_GT(dark, 0);
}

} // namespace
