// Levels edited through the main window as the user does it: the copy tool's Clona and Aggiungi
// between the levels picked, a panel drawn with the mouse on the foundations and above them, a
// storey height typed in the levels table. What is stored is what the user picked or drew, what
// the user is told is what happened, and it is so again once saved and opened by the File menu.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "drawings/F2dpianta.h"
#include "drawings/Ftbcur.h"
#include "drawings/Udrawings.h"
#include "drawings/Undisegno.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Ureshape.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/FormMain.h"
#include "shell/FtbCopia.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/ModelSnapshot.h"
#include "tests/support/MouseAt.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

namespace {

using C = CommandId;

using mainwindow::Flush;

std::string NodKey(int16_t n) {
    const NodRec* r = nodTable.at(n);
    return r ? "(" + std::to_string(r->x) + "," + std::to_string(r->y) + ")" : "(-)";
}

std::string AlignKey(int16_t align) {
    const AlignRec* a = alignTable.at(align);
    return a ? NodKey(a->nodA) + NodKey(a->nodB) : "-";
}

std::string PanKey(int level, int pan) {
    const PanRec* p = panTables[static_cast<size_t>(level)].at(pan);
    return p ? AlignKey(p->align) : "-";
}

// What a level holds, in order: each panel by its nodes, kind, type, thickness and openings,
// each floor by its nodes.
std::vector<std::string> LevelContent(int level) {
    std::vector<std::string> out;
    for (const PanRec& p : panTables[static_cast<size_t>(level)]) {
        std::string s = AlignKey(p.align) + " k" + std::to_string(p.kind) + " t" +
                        std::to_string(p.type) + " s" + std::to_string(p.coreThick);
        for (int j = 0; j < std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j) {
            const AprEntry& e = p.aprs[static_cast<size_t>(j)];
            s += " [" + std::to_string(e.aprType) + " " + std::to_string(e.centre) + " " +
                 std::to_string(e.sill) + "]";
        }
        out.push_back(s);
    }
    for (const SolRec& f : solTables[static_cast<size_t>(level)]) {
        std::string s = "solaio";
        if (const SolPolyRec* poly = solPolyTable.at(f.poly))
            for (int i = 0; i < poly->count; ++i) s += NodKey(poly->nodes[static_cast<size_t>(i)]);
        out.push_back(s);
    }
    return out;
}

// The panels of a level by their nodes only.
std::vector<std::string> LevelLines(int level) {
    std::vector<std::string> out;
    for (int p = 0; p < panTables[static_cast<size_t>(level)].count(); ++p)
        out.push_back(PanKey(level, p));
    return out;
}

// Each tie of a level by the panels it is anchored to and where, and whether the model check
// takes it.
std::vector<std::string> Ties(int level) {
    std::vector<std::string> out;
    const auto& ties = tirTables[static_cast<size_t>(level)];
    for (int i = 0; i < ties.count(); ++i) {
        const TirRec& t = ties[i];
        std::string s;
        for (size_t e = 0; e < 2; ++e)
            s += PanKey(level, t.pans[e]) + "@" + std::to_string(t.abscissas[e]) + " ";
        s += "d" + std::to_string(t.diameter);
        if (!TirIsValid(level, i) || t.length < 300) s += " staccato";
        out.push_back(s);
    }
    return out;
}

int LevelOpenings(int level) {
    int n = 0;
    for (const PanRec& p : panTables[static_cast<size_t>(level)]) n += p.openingCount;
    return n;
}

using mainwindow::Activate;
using mainwindow::Pick;

} // namespace

class LevelsAsDone : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        std::filesystem::copy_file(ExampleProjectPath(), m_project);
        m_panelAt = {panelWindowLeft, panelWindowTop};
    }
    void TearDown() override {
        // The property panels outlive the main window; where they were left goes with them.
        CloseCurrentPanels();
        Stop();
        panelWindowLeft = m_panelAt.first;
        panelWindowTop = m_panelAt.second;
    }

    // The program started on a copy of the example house, or with no project.
    void Start(bool withProject) { withProject ? StartOn() : StartEmpty(); }
    // File > Apri of the project, what is open left unsaved.
    void Open(const std::string& path) {
        if (!modelState[0]) m_dialogs.answers.push_back(PAnswer::No);
        m_dialogs.files.push_back({path, 1});
        frmMain->Execute(C::F_Apri);
        Flush();
        m_dialogs.answers.clear();
        ASSERT_EQ(frmMain->fileName, path);
    }
    void SaveAndOpen() {
        frmMain->Execute(C::F_Salva);
        ASSERT_EQ(modelState[0], 1);
        Open(m_project);
    }

    // The copy window, opened by Dati > Copia piano and active.
    TtbCopia* CopyWindow() {
        frmMain->Execute(C::D_Copia);
        Flush();
        auto* w = dynamic_cast<TtbCopia*>(FormWidget(tbCopia));
        if (w) Activate(w);
        return w;
    }
    // The level to copy onto and the level to read from, picked in this order.
    static void PickLevels(TtbCopia* w, int source, int target) {
        Pick(w->CmbCopiaSu, target);
        Pick(w->CmbCopiaDa, source);
        ASSERT_EQ(currentLiv, target);
    }

    ScriptedDialogs m_dialogs;
    std::pair<int32_t, int32_t> m_panelAt;
};

// Clona from level 1 onto level 3 after a look at the panels table: the levels picked are the
// ones copied and named in the question. Level 1 has its east wall split in two and no inner
// north wall: the tie on the east and inner south walls of level 3 follows the new panels on
// those lines, the tie on the inner north wall has nothing to hold it and is named. No leaves
// level 3 as it was; Yes copies, and the file keeps it.
TEST_F(LevelsAsDone, CloneCopiesThePickedLevelsAndTellsWhichTiesGo) {
    Start(true);
    // Level 1 as the user changed it.
    NodRec mid{};
    mid.x = 10000;
    mid.y = 4000;
    ASSERT_TRUE(InsertNod(nodTable.count() + 1, &mid));
    const int east = 2, innerNorth = 8; // 0-based, as the example lays its walls
    ASSERT_EQ(PanKey(1, east), "(10000,0)(10000,8000)");
    ASSERT_EQ(PanKey(1, innerNorth), "(5500,8000)(5500,4500)");
    ASSERT_TRUE(SplitPanAtNod(&panTables[1][east], nodTable.count(), 1));
    ASSERT_TRUE(DeletePan(innerNorth + 2, 1, nullptr));
    NotifyDataChanged(ccPan, cdTopology);
    const std::vector<std::string> level1 = LevelContent(1);
    const std::vector<std::string> level3 = LevelContent(3);
    const std::vector<std::string> ties = Ties(3);
    ASSERT_EQ(ties.size(), 2u);
    ASSERT_EQ(level3.size(), 13u); // 10 walls with 10 openings, 3 floors
    ASSERT_NE(level1, level3);

    TtbCopia* w = CopyWindow();
    ASSERT_NE(w, nullptr);
    PickLevels(w, 1, 3);
    // A look at another window, then back.
    frmMain->Execute(C::D_Pannelli);
    Flush();
    Activate(frmMain);
    Activate(w);
    EXPECT_EQ(w->CmbCopiaDa->currentIndex(), 1);
    EXPECT_EQ(w->CmbCopiaSu->currentIndex(), 3);

    const std::string question =
        "Attenzione!|Leggi dal liv. 1 e copia sul liv. 3.\nI tiranti n. 2 del liv. 3 saranno "
        "eliminati: la copia non ha pannelli su cui ancorarli.\nTutti i pannelli e i solai del "
        "livello corrente saranno eliminati e sostituiti.\nVuoi procedere? ";
    m_dialogs.answers = {PAnswer::No};
    QTest::mouseClick(w->BtnClona, Qt::LeftButton);
    Flush();
    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
    EXPECT_EQ(m_dialogs.boxes[0], question);
    EXPECT_EQ(LevelContent(3), level3);
    EXPECT_EQ(Ties(3), ties);

    m_dialogs.answers = {PAnswer::Yes};
    QTest::mouseClick(w->BtnClona, Qt::LeftButton);
    Flush();
    ASSERT_EQ(m_dialogs.boxes.size(), 2u);
    EXPECT_EQ(m_dialogs.boxes[1], question);
    // The first tie, on the first part of the east wall at the same place.
    std::string kept = ties[0];
    kept.replace(kept.find("(10000,8000)"), 12, "(10000,4000)");
    for (bool reopened : {false, true}) {
        SCOPED_TRACE(reopened ? "opened again" : "as copied");
        EXPECT_EQ(LevelContent(3), level1);
        EXPECT_EQ(LevelContent(1), level1);
        EXPECT_EQ(Ties(3), std::vector<std::string>{kept});
        if (!reopened) SaveAndOpen();
    }

    // Aggiungi from level 2 brings the inner north wall back among the others: the tie keeps its
    // walls as the panels after it move down the list.
    m_dialogs.boxes.clear();
    w = CopyWindow();
    ASSERT_NE(w, nullptr);
    PickLevels(w, 2, 3);
    QTest::mouseClick(w->BtnAggiungi, Qt::LeftButton);
    Flush();
    EXPECT_TRUE(m_dialogs.boxes.empty());
    std::vector<std::string> added = LevelLines(1);
    added.insert(added.begin() + 8, "(5500,8000)(5500,4500)");
    EXPECT_EQ(LevelLines(3), added);
    EXPECT_EQ(Ties(3), std::vector<std::string>{kept});
}

// Clona and Aggiungi between every pair of levels of the example, with its ties given to every
// storey: the copy reads the level picked, asks naming both levels, and every tie of the target
// keeps its walls and places, its walls being on the same lines on every level.
TEST_F(LevelsAsDone, EveryPairOfLevelsKeepsTheTargetsTies) {
    Start(true);
    const int levels = modelCounts.livCount;
    ASSERT_EQ(levels, 4);
    for (bool clone : {true, false}) {
        for (int s = 0; s < levels; ++s) {
            for (int t = 0; t < levels; ++t) {
                if (s == t) continue;
                SCOPED_TRACE((clone ? "Clona " : "Aggiungi ") + std::to_string(s) + " -> " +
                             std::to_string(t));
                Open(m_project);
                const std::vector<TirRec> top(tirTables[3].begin(), tirTables[3].end());
                for (int l = 1; l < 3; ++l)
                    for (const TirRec& tie : top)
                        ASSERT_TRUE(InsertTir(l, tirTables[static_cast<size_t>(l)].count() + 1,
                                              tie));
                NotifyDataChanged(ccTir, cdModel);
                const std::vector<std::string> ties = Ties(t);
                const std::vector<std::string> target = LevelLines(t);
                const std::vector<std::string> source = LevelLines(s);
                m_dialogs.boxes.clear();
                TtbCopia* w = CopyWindow();
                ASSERT_NE(w, nullptr);
                PickLevels(w, s, t);
                m_dialogs.answers = {PAnswer::Yes};
                QTest::mouseClick(clone ? w->BtnClona : w->BtnAggiungi, Qt::LeftButton);
                Flush();
                m_dialogs.answers.clear();
                if (clone) {
                    ASSERT_EQ(m_dialogs.boxes.size(), 1u);
                    const std::string asked = "Attenzione!|Leggi dal liv. " + std::to_string(s) +
                                              " e copia sul liv. " + std::to_string(t) +
                                              ".\nTutti ";
                    EXPECT_EQ(m_dialogs.boxes[0].substr(0, asked.size()), asked);
                    EXPECT_EQ(LevelLines(t), source);
                } else {
                    EXPECT_TRUE(m_dialogs.boxes.empty());
                    EXPECT_EQ(LevelLines(t), target); // every wall was there
                }
                EXPECT_EQ(Ties(t), ties);
            }
        }
    }
}

// A panel drawn with the mouse on level 0 is a foundation strip; one drawn next on level 1 is a
// wall of the masonry the panel template had, also after another project is opened. Above
// level 0 a foundation strip is drawn only when the user chose or copied one there.
TEST_F(LevelsAsDone, APanelDrawnAboveTheFoundationsIsAWall) {
    Start(false);
    auto openPlan = [] {
        frmMain->Execute(C::E_Pianta);
        Flush();
        frmMain->Execute(C::BtnPan);
        frmMain->Execute(C::BtnIns);
        Flush();
        return static_cast<TfrmDisPia*>(FormWidget(frmDisPia));
    };
    auto mouse = [](TfrmDisPia* w, QEvent::Type type, IntPoint at, Qt::KeyboardModifiers keys) {
        SendMouseAt(*w, type, at, keys);
    };
    auto drag = [mouse](TfrmDisPia* w, IntPoint from, IntPoint to) {
        mouse(w, QEvent::MouseButtonPress, from, Qt::NoModifier);
        mouse(w, QEvent::MouseMove, to, Qt::NoModifier);
        mouse(w, QEvent::MouseButtonRelease, to, Qt::NoModifier);
        Flush();
    };
    auto toLevel = [](int level) {
        while (currentLiv > level) frmMain->Execute(C::BtnInferiore);
        while (currentLiv < level) frmMain->Execute(C::BtnSuperiore);
        Flush();
    };
    // The last panel of a level: kind, type and thickness.
    auto last = [](int level) {
        const auto& pans = panTables[static_cast<size_t>(level)];
        if (pans.count() == 0) return std::string("-");
        const PanRec& p = pans[pans.count() - 1];
        return AlignKey(p.align) + " k" + std::to_string(p.kind) + " t" + std::to_string(p.type);
    };
    const int16_t wallType = panTemplate.type;
    ASSERT_EQ(panTemplate.kind, pkWall);

    TfrmDisPia* w = openPlan();
    ASSERT_NE(w, nullptr);
    ASSERT_NE(tbCurPan, nullptr);
    toLevel(0);
    drag(w, {0, 0}, {5000, 0});
    EXPECT_EQ(last(0), "(0,0)(5000,0) k0 t0");
    toLevel(1);
    drag(w, {0, 0}, {5000, 0});
    EXPECT_EQ(last(1), "(0,0)(5000,0) k1 t" + std::to_string(wallType));
    // Down and up again, then another project.
    toLevel(0);
    drag(w, {0, 0}, {0, 4000});
    EXPECT_EQ(last(0), "(0,0)(0,4000) k0 t0");
    Open(m_project);
    w = openPlan();
    ASSERT_NE(w, nullptr);
    toLevel(1);
    drag(w, {2000, 1500}, {4000, 1500});
    const std::string drawn = "(2000,1500)(4000,1500) k1 t" + std::to_string(wallType);
    EXPECT_EQ(last(1), drawn);
    // The foundation kind chosen in the panel's list up here is the user's own.
    Pick(tbCurPan->CmbTi, pkFoundation);
    drag(w, {2000, 3000}, {4000, 3000});
    const std::string chosen = "(2000,3000)(4000,3000) k0 t0";
    EXPECT_EQ(last(1), chosen);
    // So is a foundation strip of this level copied by a click with Ctrl.
    Pick(tbCurPan->CmbTi, pkWall);
    mouse(w, QEvent::MouseButtonPress, {3000, 3000}, Qt::ControlModifier);
    mouse(w, QEvent::MouseButtonRelease, {3000, 3000}, Qt::ControlModifier);
    drag(w, {6500, 1500}, {8500, 1500});
    const std::string copied = "(6500,1500)(8500,1500) k0 t0";
    EXPECT_EQ(last(1), copied);
    const int count = panTables[1].count();
    SaveAndOpen();
    ASSERT_EQ(panTables[1].count(), count);
    EXPECT_EQ(last(1), copied);
    const PanRec& wall = panTables[1][count - 3];
    EXPECT_EQ(AlignKey(wall.align) + " k" + std::to_string(wall.kind) + " t" +
                  std::to_string(wall.type),
              drawn);
}

// A storey height typed in the levels table that leaves both a floor raise of the level below
// and the level's openings without room asks about both, the second naming how many openings
// would go; No to either keeps the height and every opening, Yes to both sets it and tells how
// many openings went.
TEST_F(LevelsAsDone, AHeightAgainstARaiseAndOpeningsAsksAboutBoth) {
    struct Case {
        const char* name;
        std::vector<PAnswer> answers;
        size_t asked;
        int32_t height;
        int openings;
        const char* status;
    };
    // The raise itself leaves two windows of level 2 without room, which go as its question
    // is answered Yes: the height is asked about the eight left, every one it reshapes.
    const std::string raises = "Vak 2000 Win|Alcune quote di solaio sono incompatibili in "
                               "altezza!\n Procedere con l'eliminazione?";
    const std::string openings = "Vak 2000 Win|8 aperture sono incompatibili in altezza!\n "
                                 "Procedere con la loro eliminazione?";
    const Case cases[] = {
        {"No", {PAnswer::No}, 1, 3000, 8,
         " Operazione annullata [Altezza del piano non modificata]"},
        {"Yes, No", {PAnswer::Yes, PAnswer::No}, 2, 3000, 8,
         " Operazione annullata [Altezza del piano non modificata]"},
        {"Yes, Yes", {PAnswer::Yes, PAnswer::Yes}, 2, 1400, 0,
         " Operazione effettuata [Quote dei solai del livello 1 azzerate; aperture non più "
         "contenute eliminate: 8]"},
    };
    Start(false);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::filesystem::copy_file(ExampleProjectPath(), m_project,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(m_project);
        // The first room of level 1 raised 1.5 m: level 2 must stay above it.
        SolRec& room = solTables[1][0];
        const SolRec was = room;
        const SolPolyRec* poly = solPolyTable.at(room.poly);
        ASSERT_NE(poly, nullptr);
        for (size_t i = 0; i < 3; ++i) {
            room.raiseNodes[i] = poly->nodes[i];
            room.raises[i] = 1500;
        }
        m_dialogs.answers = {PAnswer::Yes};
        ASSERT_TRUE(RaiseSolAsked(1, 1, was));
        NotifyDataChanged(ccSol, cdTopology);
        ASSERT_EQ(LevelOpenings(2), 8);
        const std::vector<uint8_t> before = ModelSnapshot();

        frmMain->Execute(C::D_Livelli);
        Flush();
        auto* grid = dynamic_cast<TzkGrid*>(FormWidget(grxLiv));
        ASSERT_NE(grid, nullptr);
        QLineEdit* editor = mainwindow::TypeWithoutConfirming(grid, 2, 2, "1,4");
        ASSERT_NE(editor, nullptr);
        m_dialogs.boxes.clear();
        m_dialogs.answers.assign(c.answers.begin(), c.answers.end());
        QTest::keyClick(editor, Qt::Key_Return);
        Flush();
        frmMain->Timer1Timer();
        m_dialogs.answers.clear();
        std::vector<std::string> asked = {raises, openings};
        asked.resize(c.asked);
        EXPECT_EQ(m_dialogs.boxes, asked);
        EXPECT_EQ(frmMain->StatusPanelText(1).toStdString(), c.status);
        if (c.height == 3000) {
            EXPECT_TRUE(ModelSnapshot() == before);
        }
        for (bool reopened : {false, true}) {
            SCOPED_TRACE(reopened ? "opened again" : "as typed");
            EXPECT_EQ(livTable[2].height, c.height);
            EXPECT_EQ(LevelOpenings(2), c.openings);
            EXPECT_EQ(LevelOpenings(3), 10);
            // Yes to the raises question takes them away, as it says.
            EXPECT_EQ(HasFloorRaises(1), c.height == 3000);
            if (!reopened) SaveAndOpen();
        }
    }
}
