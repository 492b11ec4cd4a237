// A typed value the program brings to a limit or refuses is told however it was confirmed: by
// Enter, or by a command that commits it first and then acts (a key or a button of the table's
// window, a command of the main window), whose own word would clear it. A floor raise typed
// before three reference nodes are ticked is refused with its reason, the ticks kept. Each case
// is saved and opened again through the File menu before it is compared.
#include <gtest/gtest.h>

#include <QLineEdit>
#include <QTest>
#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FtbStatici.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/MainWindowProject.h"

namespace {

using C = CommandId;

using mainwindow::TypeWithoutConfirming;

// A panel of level 1 by its alignment, which no insertion or deletion around it changes.
const PanRec* PanelOn(int16_t align) {
    for (const PanRec& p : panTables[1])
        if (p.align == align) return &p;
    return nullptr;
}

} // namespace

class ToldValues : public MainWindowProject {
protected:
    void StartOnTheExample() {
        StartOn();
        SelectCurrent(ikLiv, 1);
    }
    // What the status bar shows once the windows have run their requests.
    static std::string Status() {
        Settle(30);
        frmMain->Timer1Timer();
        return ToCp1252(frmMain->StatusPanelText(1));
    }
};

// Pannelli, s = 350 (the most is 299,0 cm): the value stored is told in the status bar whichever
// way confirms it. The Insert key, "Inserisci riga" and Modello > Genera stored 299,0 and cleared
// the word, the key and the button leaving the bar empty, Genera with only its box of no error
// found; Enter, File > Salva and the analysis kept it. A command that gives its own word tells
// it after the value's. Solai, alfa = 1e99 (360 at most) with the Insert key, which said
// "Operazione effettuata" alone; Nodi, y = 1e99 with Tab on the last cell, which adds a node; an
// option of the analysis beyond its limit, then Genera.
TEST_F(ToldValues, AValueBroughtToItsLimitIsToldByEveryCommandThatConfirmsIt) {
    const std::string thickness = " s: valore portato al limite di 299";
    const struct {
        const char* name;
        std::function<void(QLineEdit*)> confirm;
        bool deletes = false;
    } ways[] = {
        {"Invio", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Return); }},
        {"tasto Ins", [](QLineEdit* e) { QTest::keyClick(e, Qt::Key_Insert); }},
        {"Inserisci riga", [](QLineEdit*) { ASSERT_TRUE(Run(C::BtnInserisciRiga)); }},
        {"Elimina riga", [](QLineEdit*) { ASSERT_TRUE(Run(C::BtnEliminaRiga)); }, true},
        {"Superiore", [](QLineEdit*) { ASSERT_TRUE(Run(C::BtnSuperiore)); }},
        {"Dati > Nodi", [](QLineEdit*) { ASSERT_TRUE(Run(C::D_Nodi)); }},
        {"Modello > Genera", [](QLineEdit*) { ASSERT_TRUE(Run(C::M_Genera)); }},
        {"File > Salva", [](QLineEdit*) { ASSERT_TRUE(Run(C::F_Salva)); }},
        {"Analisi", [](QLineEdit*) { Run(C::A_Analisi); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::D_Pannelli));
        // So thick a wall leaves the openings of the walls it meets without room: they go.
        dialogs.answers = {PAnswer::Yes};
        TzkGrid* w = Grid(grxPan);
        ASSERT_NE(w, nullptr);
        const int16_t align = panTables[1][0].align;
        QLineEdit* editor = TypeWithoutConfirming(w, 3, 0, "350");
        ASSERT_NE(editor, nullptr);
        way.confirm(editor);
        ASSERT_TRUE(SettleUntil([] { return !UiBusy(); }));
        const std::string status = Status();
        EXPECT_NE(status.find(thickness), std::string::npos) << status;
        // The panel is gone only where the command deletes it (one with openings is asked about,
        // and answered No).
        if (way.deletes && !PanelOn(align)) {
            Stop();
            continue;
        }
        ASSERT_NE(PanelOn(align), nullptr);
        EXPECT_EQ(PanelOn(align)->coreThick, 2990);
        ASSERT_TRUE(SaveAndReopen());
        ASSERT_NE(PanelOn(align), nullptr);
        EXPECT_EQ(PanelOn(align)->coreThick, 2990);
        Stop();
    }

    {
        SCOPED_TRACE("Solai, alfa, tasto Ins");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::D_Solai));
        TzkGrid* w = Grid(grxSol);
        ASSERT_NE(w, nullptr);
        const int floors = solTables[1].count();
        QLineEdit* editor = TypeWithoutConfirming(w, 3, 0, "1e99");
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Insert);
        const std::string status = Status();
        EXPECT_EQ(status.find(" Attenzione:"), 0u) << status;
        EXPECT_NE(status.find("valore portato al limite di 360"), std::string::npos) << status;
        ASSERT_EQ(solTables[1].count(), floors + 1);
        EXPECT_EQ(solTables[1][1].joistAngle, 360);
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(solTables[1][1].joistAngle, 360);
        Stop();
    }

    {
        SCOPED_TRACE("Nodi, y, Tab sull'ultima colonna dell'ultima riga");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::D_Nodi));
        TzkGrid* w = Grid(grxNod);
        ASSERT_NE(w, nullptr);
        const int nodes = nodTable.count();
        QLineEdit* editor = TypeWithoutConfirming(w, 2, nodes - 1, "1e99");
        ASSERT_NE(editor, nullptr);
        // The node carries tie ends: the move tells them first, and is agreed.
        dialogs.answers = {PAnswer::Yes};
        QTest::keyClick(editor, Qt::Key_Tab);
        EXPECT_EQ(dialogs.boxes.size(), 1u);
        const std::string status = Status();
        EXPECT_NE(status.find("valore portato al limite di 9999"), std::string::npos) << status;
        ASSERT_EQ(nodTable.count(), nodes + 1);
        EXPECT_EQ(nodTable[nodes - 1].y, 9999000);
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(nodTable[nodes - 1].y, 9999000);
        Stop();
    }

    {
        SCOPED_TRACE("Opzioni di analisi, eccentricit\xC3\xA0, Modello > Genera");
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        ASSERT_TRUE(Run(C::A_OpzAnalisi));
        auto* w = dynamic_cast<TtbStatici*>(FormWidget(tbStatici));
        ASSERT_NE(w, nullptr);
        BringToFront(tbStatici);
        w->window()->activateWindow();
        ASSERT_TRUE(SettleUntil([w] { return QApplication::activeWindow() == w->window(); }));
        w->Ema->setFocus();
        w->Ema->selectAll();
        QTest::keyClicks(w->Ema, "99");
        ASSERT_TRUE(Run(C::M_Genera));
        const std::string status = Status();
        EXPECT_NE(status.find("valore portato al limite di 20"), std::string::npos) << status;
        EXPECT_EQ(projectSettings.seismicSite.accidentalEccentricityPct, 20);
        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(projectSettings.seismicSite.accidentalEccentricityPct, 20);
        Stop();
    }
}

// Dati > Rialzi with one and with two reference nodes ticked: a raise typed then is refused,
// saying that three reference nodes are needed, and the ticks and every raise stay, through
// Modello > Genera and in the file. The raise was dropped with the ticks, under "Operazione
// effettuata", and the check dropped ticks waiting for the third. Once the third node is ticked
// the raise typed makes the floor's plane.
TEST_F(ToldValues, ARaiseTypedBeforeThreeReferenceNodesIsRefusedAndTheTicksStay) {
    const std::string refused = FillText(LoadStr(61208), {LoadStr(65220)});
    for (const int ticks : {1, 2, 3}) {
        SCOPED_TRACE(ticks);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
        SelectCurrent(ikSol, 1);
        ASSERT_TRUE(Run(C::D_QuoSol));
        TzkGrid* w = Grid(grxQuoSol);
        ASSERT_NE(w, nullptr);
        const SolRec& floor = solTables[1][0];
        ASSERT_EQ(floor.raiseNodes, (std::array<int16_t, 3>{-1, -1, -1}));
        const SolPolyRec* poly = solPolyTable.at(floor.poly);
        ASSERT_NE(poly, nullptr);
        const std::array<int32_t, 16> raises = floor.raises;
        // Each tick as the user gives it, the space bar on the reference cell.
        for (int row = 0; row < ticks; ++row) {
            w->Grid->SelectCell(1, row);
            KeyIntoGrid(w->Grid, Qt::Key_Space);
            ASSERT_TRUE(ContainsShort(solTables[1][0].raiseNodes.data(), 3,
                                      poly->nodes[static_cast<size_t>(row)]))
                << row;
        }
        const std::array<int16_t, 3> references = solTables[1][0].raiseNodes;
        w->Grid->SelectCell(2, 0);
        ASSERT_TRUE(w->Grid->StartEdit());
        TypeIntoGrid(w->Grid, "15");
        const std::string status = Status();
        if (ticks < 3) {
            EXPECT_EQ(status, refused);
            EXPECT_EQ(solTables[1][0].raises, raises);
        } else {
            EXPECT_EQ(status.find("Attenzione"), std::string::npos) << status;
            EXPECT_EQ(solTables[1][0].raises[0], 150);
        }
        EXPECT_EQ(solTables[1][0].raiseNodes, references);
        EXPECT_EQ(w->Grid->CellText(1, 0), w->Grid->CellText(1, ticks - 1));
        const std::array<int32_t, 16> kept = solTables[1][0].raises;
        // The model's check and generation keep the ticks waiting for the third too.
        ASSERT_TRUE(Run(C::M_Genera));
        EXPECT_EQ(solTables[1][0].raiseNodes, references);
        EXPECT_EQ(solTables[1][0].raises, kept);

        ASSERT_TRUE(SaveAndReopen());
        EXPECT_EQ(solTables[1][0].raiseNodes, references);
        EXPECT_EQ(solTables[1][0].raises, kept);
        Stop();
    }
}
