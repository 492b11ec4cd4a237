// What is being typed in a table when the user gives a command inside its window (a key of the
// table, a button of the main window's bar) goes to the record it was typed on before the command
// acts: never to the record an insertion, a deletion, another item or another level brings into
// its row. Each case is saved and opened again through the File menu before it is checked.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uerib.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/FormMain.h"
#include "shell/FtbStatici.h"
#include "shell/Ucommands.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/CatalogRows.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/MainWindowProject.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

namespace {

using C = CommandId;

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A record of a table: where the window shows it (level, item and row, for the record typed
// into), what tells it from every other record whatever is inserted or deleted around it, and
// the field typed into as the record keeps it.
struct Held {
    int level, item, row;
    std::string key, value;
};

std::string Point(int16_t node) {
    const NodRec* n = nodTable.at(node);
    return n ? "(" + std::to_string(n->x) + "," + std::to_string(n->y) + ")" : "(-)";
}

std::string AlignKey(int16_t align) {
    const AlignRec* a = alignTable.at(align);
    return a ? Point(a->nodA) + Point(a->nodB) : "-";
}

std::string PolyKey(const SolRec& s) {
    const SolPolyRec* p = solPolyTable.at(s.poly);
    std::string key = "[";
    for (int i = 0; p && i < p->count; ++i)
        key += Point(p->nodes[static_cast<size_t>(i)]);
    return key + "]";
}

int Levels() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

std::vector<Held> LevelRecords() {
    std::vector<Held> held;
    for (int l = 1; l < Levels(); ++l)
        held.push_back({-1, 0, l, binio::GetText(livTable[static_cast<size_t>(l)].name),
                        std::to_string(livTable[static_cast<size_t>(l)].height)});
    return held;
}

// A node by the panels it ends on every level: the inserted one ends none.
std::vector<Held> NodeRecords() {
    std::vector<Held> held;
    for (int n = 0; n < nodTable.count(); ++n) {
        const NodRec& r = nodTable[n];
        std::string key = "y" + std::to_string(r.y);
        for (int l = 0; l < Levels(); ++l)
            for (int i = 0; i < std::clamp<int>(r.panCount[static_cast<size_t>(l)], 0, 8); ++i)
                key += " " + std::to_string(r.pans[static_cast<size_t>(l)][static_cast<size_t>(i)]);
        held.push_back({-1, 0, n, key, std::to_string(r.x)});
    }
    return held;
}

// The records of every level of a per-level table, by their key and value.
template <class Rec>
std::vector<Held> PerLevel(const std::array<ModelTable<Rec>, 12>& tables,
                           std::function<std::string(const Rec&, int level)> key,
                           std::function<long long(const Rec&)> value) {
    std::vector<Held> held;
    for (int l = 0; l < Levels(); ++l)
        for (int i = 0; i < tables[static_cast<size_t>(l)].count(); ++i) {
            const Rec& r = tables[static_cast<size_t>(l)][i];
            held.push_back(
                {l, 0, i, "L" + std::to_string(l) + " " + key(r, l), std::to_string(value(r))});
        }
    return held;
}

// A panel by its alignment; the value is a field of its own.
std::function<std::vector<Held>()> PanelRecords(std::function<long long(const PanRec&)> field) {
    return [field] {
        return PerLevel<PanRec>(
            panTables, [](const PanRec& p, int) { return AlignKey(p.align); }, field);
    };
}

// An opening by its panel, its type, edge and sill; the value is the abscissa the table shows.
std::vector<Held> OpeningRecords() {
    std::vector<Held> held;
    for (int l = 0; l < Levels(); ++l)
        for (int p = 0; p < panTables[static_cast<size_t>(l)].count(); ++p) {
            const PanRec& pan = panTables[static_cast<size_t>(l)][p];
            for (int i = 0; i < std::clamp<int>(pan.openingCount, 0, kMaxPanAprs); ++i) {
                const AprEntry& e = pan.aprs[static_cast<size_t>(i)];
                held.push_back({l, p + 1, i,
                                "L" + std::to_string(l) + " " + AlignKey(pan.align) + " t" +
                                    std::to_string(e.aprType) + " e" + std::to_string(e.aprEdge) +
                                    " s" + std::to_string(e.sill),
                                std::to_string(PanStartAbscissa(&pan, e.centre))});
            }
        }
    return held;
}

std::vector<Held> FloorRecords() {
    return PerLevel<SolRec>(
        solTables, [](const SolRec& s, int) { return PolyKey(s); },
        [](const SolRec& s) { return s.joistAngle; });
}

// A tie by the panels it anchors to.
std::vector<Held> TieRecords() {
    return PerLevel<TirRec>(
        tirTables,
        [](const TirRec& t, int level) {
            std::string key;
            for (int16_t p : t.pans) {
                const PanRec* pan = panTables[static_cast<size_t>(level)].at(p);
                key += " " + (pan ? AlignKey(pan->align) : std::string("-"));
            }
            return key;
        },
        [](const TirRec& t) { return t.diameter; });
}

// The raise typed at a reference node of a floor's plane (the other nodes' follow the plane).
std::vector<Held> RaiseRecords() {
    std::vector<Held> held;
    for (int l = 0; l < Levels(); ++l)
        for (int f = 0; f < solTables[static_cast<size_t>(l)].count(); ++f) {
            const SolRec& s = solTables[static_cast<size_t>(l)][f];
            const SolPolyRec* p = solPolyTable.at(s.poly);
            for (int i = 0; p && i < p->count; ++i) {
                const int16_t n = p->nodes[static_cast<size_t>(i)];
                if (!ContainsShort(s.raiseNodes.data(), 3, n)) continue;
                held.push_back({l, f + 1, i, "L" + std::to_string(l) + " " + PolyKey(s) + Point(n),
                                std::to_string(s.raises[static_cast<size_t>(i)])});
            }
        }
    return held;
}

// An overturning section by its wall and abscissa; the name is typed.
std::vector<Held> SectionRecords() {
    std::vector<Held> held;
    for (int i = 0; i < ribTable.count(); ++i) {
        const RibRec& r = ribTable[i];
        held.push_back({-1, 0, i, "w" + std::to_string(r.wall) + " x" + std::to_string(r.x),
                        binio::GetText(r.name)});
    }
    return held;
}

// A catalogue entry by its place: a new entry may hold all that another holds but its name,
// which is typed, and the opening of a project takes no entry away.
template <class Rec> std::function<std::vector<Held>()> NameRecords(const ModelTable<Rec>& table) {
    return [&table] {
        std::vector<Held> held;
        for (int i = 0; i < table.count(); ++i)
            held.push_back({-1, 0, i, "#" + std::to_string(i), binio::GetText(table[i].name)});
        return held;
    };
}

// A table, the cell typed into and what the record keeps of the text.
struct Table {
    const char* name;
    CommandId open;
    GridFormHandle** handle;
    int level;
    ItemKind itemKind; // of the item the window shows, when it shows one
    int item;          // 0: none
    int row, column;
    const char* typed;
    std::string stored;
    std::function<std::vector<Held>()> records;
};

enum class Act { InsertKey, Button, Export };

// A command given inside the window with the cell's editor open, and the capability of the
// window that has it.
struct InWindow {
    const char* name;
    Act act;
    CommandId button;
    int capability;
};

} // namespace

class InWindowCommands : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ResetCatalogInsertRows();
        ASSERT_TRUE(m_dir.isValid());
        m_options = ProgramIn(m_dir);
        m_prepared = m_dir.path().toStdString() + "/preparata.vak";
        m_project = m_dir.path().toStdString() + "/casa.vak";
        m_export = m_dir.path().toStdString() + "/tabella.csv";
    }
    void TearDown() override {
        delete frmMain;
        Flush();
    }

    // The example house with a reference plane on every floor of the first level (its first
    // three corners at height 0), so that its raises are typed.
    void Prepare() {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        for (int f = 0; f < solTables[1].count(); ++f) {
            SolRec& s = solTables[1][f];
            const SolPolyRec* p = solPolyTable.at(s.poly);
            ASSERT_NE(p, nullptr);
            for (size_t i = 0; i < 3; ++i) {
                s.raiseNodes[i] = p->nodes[i];
                s.raises[i] = 0;
            }
            SetSolRaises(s, 1);
        }
        // Two overturning sections on the first wall.
        ASSERT_TRUE(BuildWallModel());
        for (const auto& [k, x] : {std::pair{1, 150.0}, std::pair{2, 450.0}}) {
            RibRec rec{};
            ASSERT_TRUE(InitRibSection(&rec, 0, x));
            binio::SetText(rec.name, "Sezione " + std::to_string(k));
            ASSERT_TRUE(InsertRib(k, &rec));
        }
        ASSERT_TRUE(SaveProject(m_prepared));
        FreeModel();
        NewModel();
    }

    // The project opened as the user opens one, by File > Apri.
    void Open(ScriptedDialogs& dialogs) {
        if (!modelState[0]) dialogs.answers.push_back(PAnswer::No);
        dialogs.files.push_back({m_project, 1});
        frmMain->Execute(C::F_Apri);
        Flush();
        dialogs.answers.clear();
    }

    static void Click(CommandId button) {
        frmMain->UpdateCommands();
        QAction* action = frmMain->CommandAction(button);
        ASSERT_NE(action, nullptr);
        ASSERT_TRUE(action->isEnabled());
        QToolBar* bar = frmMain->CommandToolBar(Command(button).parent);
        ASSERT_NE(bar, nullptr);
        QWidget* widget = bar->widgetForAction(action);
        ASSERT_NE(widget, nullptr);
        QTest::mouseClick(widget, Qt::LeftButton);
    }

    // Opens the prepared project, types into the table's cell and gives the command with the
    // editor open, then saves, opens the project again and checks where the text went; ran
    // counts the cases the window has the command for.
    void RunCase(const Table& t, const InWindow& c, ScriptedDialogs& dialogs, int& ran) {
        SCOPED_TRACE(std::string(t.name) + ", " + c.name);
        std::filesystem::copy_file(m_prepared, m_project,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(dialogs);
        ASSERT_EQ(frmMain->fileName, m_project);
        SelectCurrent(ikLiv, t.level);
        if (t.item > 0) SelectCurrent(t.itemKind, t.item);
        frmMain->Execute(t.open);
        Flush();
        auto* w = dynamic_cast<TzkGrid*>(FormWidget(*t.handle));
        ASSERT_NE(w, nullptr);
        if (c.capability && !(w->tag & c.capability)) return;
        if (c.button == C::BtnSuperiore && t.level + 1 >= Levels()) return;
        ++ran;
        QWidget* frame = w->Frame();
        BringToFront(*t.handle);
        frame->window()->activateWindow();
        ASSERT_TRUE(
            SettleUntil([frame] { return QApplication::activeWindow() == frame->window(); }, 5000));
        Settle(20);

        // The record typed into, which no other shares a key with.
        std::vector<Held> before = t.records();
        std::string edited;
        for (const Held& h : before)
            if ((h.level < 0 || h.level == t.level) && h.item == t.item && h.row == t.row)
                edited = h.key;
        ASSERT_FALSE(edited.empty());
        ASSERT_EQ(std::count_if(before.begin(), before.end(),
                                [&](const Held& h) { return h.key == edited; }),
                  1);
        for (const Held& h : before)
            ASSERT_NE(h.value, t.stored) << h.key;

        QLineEdit* editor =
            mainwindow::TypeWithoutConfirming(w, t.column, t.row, QString::fromUtf8(t.typed));
        ASSERT_NE(editor, nullptr);
        ASSERT_EQ(editor->text(), QString::fromUtf8(t.typed));
        const QString shownBefore = w->Grid->CellText(t.column, t.row);

        dialogs.answers = {PAnswer::Yes};
        // A node's move tells the tie ends it carries first, and is agreed.
        if (t.open == C::D_Nodi) dialogs.answers.push_back(PAnswer::Yes);
        switch (c.act) {
        case Act::InsertKey:
            QTest::keyClick(editor, Qt::Key_Insert);
            break;
        case Act::Button:
            Click(c.button);
            break;
        case Act::Export:
            dialogs.files.push_back({m_export, 1});
            Click(c.button);
            break;
        }
        Settle(50);
        dialogs.answers.clear();
        if (c.act == Act::Export) {
            // The file holds what the row shows once typed, not what it held before.
            std::ifstream in(m_export, std::ios::binary);
            const std::string bytes((std::istreambuf_iterator<char>(in)), {});
            const QStringList lines =
                QString::fromUtf16(reinterpret_cast<const char16_t*>(bytes.data()),
                                   static_cast<qsizetype>(bytes.size() / 2))
                    .split("\r\n");
            ASSERT_GT(lines.size(), t.row + 1);
            const QStringList cells = lines[t.row + 1].split('\t');
            ASSERT_GT(cells.size(), t.column);
            EXPECT_NE(cells[t.column], shownBefore);
            EXPECT_EQ(cells[t.column], w->Grid->CellText(t.column, t.row));
        }

        frmMain->Execute(C::F_Salva);
        EXPECT_EQ(modelState[0], 1);
        Open(dialogs);
        // An entry of a catalogue is where the command left it: after the one inserted before
        // it, or gone with its deletion.
        const std::vector<Held> after = t.records();
        if (edited[0] == '#') {
            const auto moved = static_cast<int>(after.size()) - static_cast<int>(before.size());
            edited = moved < 0 ? std::string() : "#" + std::to_string(t.row + moved);
        }
        // The record typed into holds the text, unless the command deleted it; no other does.
        for (const Held& h : after) {
            if (h.key == edited) {
                EXPECT_EQ(h.value, t.stored) << h.key;
            } else {
                EXPECT_NE(h.value, t.stored) << h.key;
            }
        }
        const bool kept =
            std::any_of(after.begin(), after.end(), [&](const Held& h) { return h.key == edited; });
        EXPECT_TRUE(kept || c.button == C::BtnEliminaRiga);
    }

    QTemporaryDir m_dir;
    StartupOptions m_options;
    std::string m_prepared, m_project, m_export;
};

TEST_F(InWindowCommands, WhatIsTypedGoesToItsOwnRecordBeforeTheCommandActs) {
    Prepare();
    const Table tables[] = {
        {"Livelli, h", C::D_Livelli, &grxLiv, 1, ikLiv, 0, 1, 2, "3,35", "3350", LevelRecords},
        {"Nodi, x", C::D_Nodi, &grxNod, 1, ikLiv, 0, 1, 1, "6,25", "6250", NodeRecords},
        {"Pannelli, s", C::D_Pannelli, &grxPan, 1, ikLiv, 0, 0, 3, "45", "450",
         PanelRecords([](const PanRec& p) { return p.coreThick; })},
        {"Aperture del pannello, Xm", C::D_AprPan, &grxAprPan, 1, ikPan, 1, 0, 1, "250", "2500",
         OpeningRecords},
        {"Ripristini dei pannelli, duttilit\xC3\xA0", C::D_RinPan, &grxRinPan, 1, ikLiv, 0, 0, 10,
         "2,75", "275", PanelRecords([](const PanRec& p) { return p.ductFactor; })},
        {"Solai, orditura", C::D_Solai, &grxSol, 1, ikLiv, 0, 0, 3, "45", "45", FloorRecords},
        {"Quote dei solai, quota", C::D_QuoSol, &grxQuoSol, 1, ikSol, 1, 0, 2, "12", "120",
         RaiseRecords},
        {"Tiranti, diametro", C::D_Tiranti, &grxTir, 3, ikLiv, 0, 0, 5, "24", "24", TieRecords},
        {"Ribaltamento, nome", C::R_Ribaltamento, &grxRib, 1, ikLiv, 0, 1, 1, "Sezione battuta",
         "Sezione battuta", SectionRecords},
        {"Murature, nome", C::D_Murature, &grxMur, 1, ikLiv, 0, 1, 2, "Muro battuto",
         "Muro battuto", NameRecords(murTable)},
        {"Fondazioni, nome", C::D_Fondazioni, &grxFnd, 1, ikLiv, 0, 0, 1, "Plinto battuto",
         "Plinto battuto", NameRecords(fndTable)},
        {"Impalcati, nome", C::D_Impalcati, &grxImp, 1, ikLiv, 0, 1, 1, "Solaio battuto",
         "Solaio battuto", NameRecords(impTable)},
        {"Aperture, nome", C::D_Aperture, &grxApr, 1, ikLiv, 0, 1, 1, "Porta battuta",
         "Porta battuta", NameRecords(aprTable)},
        {"Cordoli, nome", C::D_Cordoli, &grxCor, 1, ikLiv, 0, 1, 1, "Cordolo battuto",
         "Cordolo battuto", NameRecords(corTable)},
        {"Travi, nome", C::D_Travi, &grxTrv, 1, ikLiv, 0, 1, 1, "Trave battuta", "Trave battuta",
         NameRecords(trvTable)},
        {"Rinforzi, nome", C::D_Rinforzi, &grxRip, 1, ikLiv, 0, 1, 2, "Rinforzo battuto",
         "Rinforzo battuto", NameRecords(ripTable)},
        {"Armature, nome", C::D_Armature, &grxArm, 1, ikLiv, 0, 1, 1, "Armatura battuta",
         "Armatura battuta", NameRecords(armTable)},
    };
    const InWindow commands[] = {
        {"tasto Ins", Act::InsertKey, C::None, fcRowEdit},
        {"Inserisci riga", Act::Button, C::BtnInserisciRiga, fcRowEdit},
        {"Elimina riga", Act::Button, C::BtnEliminaRiga, fcRowEdit},
        {"Successivo", Act::Button, C::BtnSuccessivo, fcItemNav},
        {"Precedente", Act::Button, C::BtnPrecedente, fcItemNav},
        {"Superiore", Act::Button, C::BtnSuperiore, fcLevelNav},
        {"Inferiore", Act::Button, C::BtnInferiore, fcLevelNav},
        {"Esporta", Act::Export, C::BtnExcel, 0},
    };
    std::filesystem::copy_file(m_prepared, m_project);
    ScriptedDialogs dialogs;
    ASSERT_TRUE(StartProgram(m_options));
    ASSERT_TRUE(WaitForStartup());
    // Each command meets at least one table that has it.
    std::map<std::string, int> ran;
    for (const Table& t : tables) {
        for (const InWindow& c : commands)
            RunCase(t, c, dialogs, ran[c.name]);
    }
    for (const InWindow& c : commands)
        EXPECT_GT(ran[c.name], 0) << c.name;
}

// The analysis button of the bar runs the analysis with the option being typed in the analysis
// options window: the option is taken first, and the results are of it. Taken only when the
// window was left afterwards, it dropped the results it had just given.
TEST_F(InWindowCommands, TheAnalysisButtonTakesTheOptionBeingTyped) {
    std::filesystem::copy_file(ExampleProjectPath(), m_project);
    m_options.projectPath = m_project;
    ScriptedDialogs dialogs;
    ASSERT_TRUE(StartProgram(m_options));
    ASSERT_TRUE(WaitForStartup());
    ASSERT_NE(projectSettings.seismicSite.accidentalEccentricityPct, 7);
    frmMain->Execute(C::A_OpzAnalisi);
    Flush();
    auto* w = dynamic_cast<TtbStatici*>(FormWidget(tbStatici));
    ASSERT_NE(w, nullptr);
    BringToFront(tbStatici);
    w->window()->activateWindow();
    ASSERT_TRUE(SettleUntil([w] { return QApplication::activeWindow() == w->window(); }, 5000));
    w->Ema->setFocus();
    w->Ema->selectAll();
    QTest::keyClicks(w->Ema, "7");
    Click(C::BtnAnalisi);
    ASSERT_TRUE(SettleUntil([] { return !UiBusy(); }));
    Settle(50);
    EXPECT_EQ(projectSettings.seismicSite.accidentalEccentricityPct, 7);
    EXPECT_EQ(modelState[6], 1);
}
