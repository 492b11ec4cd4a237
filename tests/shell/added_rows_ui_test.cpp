// A row the user adds to a table, with a value typed into it, is what the tables show after the
// project is saved and opened again through the main window; the model check removes an
// incomplete one only at the user's command (Controllo modello, Analisi), which tells it in the
// check window.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLineEdit>
#include <QPrinter>
#include <algorithm>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "platform/Papp.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ExampleProgram.h"
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;

// A table that adds rows: the menu item that opens it, its window, the row the Insert key adds
// a row above (the first, or the second where the first is fixed), the cell typed into in the
// new row, and the message of the check that removes the row as incomplete (0: it stays).
struct AddedRow {
    const char* name;
    CommandId menu;
    GridFormHandle** handle;
    int row;
    int column;
    const char* typed;
    int removal;
};

const AddedRow kTables[] = {
    {"Livelli", C::D_Livelli, &grxLiv, 1, 1, "Ammezzato", 0},
    {"Nodi", C::D_Nodi, &grxNod, 0, 1, "6,25", 0},
    {"Pannelli", C::D_Pannelli, &grxPan, 0, 3, "40", 40130},
    {"Aperture del pannello", C::D_AprPan, &grxAprPan, 0, 2, "5", 0},
    {"Solai", C::D_Solai, &grxSol, 0, 3, "12", 40129},
    {"Tiranti", C::D_Tiranti, &grxTir, 0, 3, "20", 0},
    {"Ribaltamento", C::R_Ribaltamento, &grxRib, 0, 1, "sezione A", 0},
    {"Murature", C::D_Murature, &grxMur, 0, 2, "Tufo", 0},
    {"Fondazioni", C::D_Fondazioni, &grxFnd, 0, 1, "Plinto", 0},
    {"Impalcati", C::D_Impalcati, &grxImp, 0, 1, "Legno", 0},
    {"Tipi di aperture", C::D_Aperture, &grxApr, 0, 1, "Porta", 0},
    {"Cordoli", C::D_Cordoli, &grxCor, 0, 1, "Acciaio", 0},
    {"Travi", C::D_Travi, &grxTrv, 0, 1, "Architrave", 0},
    {"Rinforzi", C::D_Rinforzi, &grxRip, 1, 2, "Intonaco nuovo", 0},
    {"Armature", C::D_Armature, &grxArm, 1, 1, "Rete", 0},
};

} // namespace

class AddedRows : public ExampleProgram {};

// Every table that adds rows: a row added with the Insert key and a value typed into it, the
// project saved (File > Salva) and opened again (File > Apri, in the program's dialog). The
// tables show what the file holds; the floor and the panel added without their nodes are
// removed only by Modello > Controllo modello or the analysis, each telling it in the check
// window. Opening the file checked the model, which dropped them without a word, and the
// project stood as saved; the overturning section typed in was dropped with the analysis model
// the check generated again, the analysis making its own in its place.
TEST_F(AddedRows, AnAddedRowIsWhatTheOpenedFileShowsAndGoesOnlyToldByACheckTheUserRuns) {
    const struct {
        const char* name;
        std::vector<CommandId> commands;
    } ways[] = {
        {"Controllo modello, Analisi", {C::M_Genera, C::A_Analisi}},
        {"Analisi", {C::A_Analisi}},
    };
    for (const AddedRow& t : kTables) {
        for (const auto& way : ways) {
            SCOPED_TRACE(std::string(t.name) + ", " + way.name);
            ScriptedDialogs dialogs;
            ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
            // The overturning sections are a result of the analysis.
            if (t.menu == C::R_Ribaltamento) {
                ASSERT_TRUE(Run(C::A_Analisi));
                // Ins there puts back the section deleted last: one is deleted first.
                ASSERT_TRUE(Run(t.menu));
                TzkGrid* sections = Grid(*t.handle);
                ASSERT_NE(sections, nullptr);
                sections->Grid->SelectCell(1, t.row);
                KeyIntoGrid(sections->Grid, Qt::Key_Delete);
            }
            ASSERT_TRUE(Run(t.menu));
            TzkGrid* w = Grid(*t.handle);
            ASSERT_NE(w, nullptr);
            const int before = Rows(w);
            w->Grid->SelectCell(1, t.row);
            KeyIntoGrid(w->Grid, Qt::Key_Insert);
            ASSERT_EQ(Rows(w), before + 1) << statusText;
            w->Grid->SelectCell(t.column, t.row);
            ASSERT_TRUE(w->Grid->StartEdit());
            TypeIntoGrid(w->Grid, QString::fromUtf8(t.typed));
            EXPECT_EQ(statusText.find("annullata"), std::string::npos) << statusText;
            const std::vector<std::string> shown = RowTexts(w, t.row);
            const int rows = Rows(w);

            ASSERT_TRUE(Run(C::F_Salva));
            ASSERT_EQ(modelState[0], 1);
            ASSERT_TRUE(OpenThroughTheDialog(m_project));
            EXPECT_EQ(modelState[0], 1); // nothing changed since the save
            ASSERT_TRUE(Run(t.menu));
            w = Grid(*t.handle);
            ASSERT_NE(w, nullptr);
            EXPECT_EQ(Rows(w), rows);
            EXPECT_EQ(RowTexts(w, t.row), shown);

            const std::string told =
                t.removal ? FillText(LoadStr(t.removal), {std::to_string(t.row + 1), "1"}) : "";
            for (CommandId command : way.commands) {
                SCOPED_TRACE(Command(command).name);
                dialogs.boxes.clear();
                // The analysis of a model whose check fails is not offered (a tie still to be
                // placed, a storey still without walls).
                if (!Run(command)) {
                    EXPECT_EQ(command, C::A_Analisi);
                    EXPECT_EQ(modelState[5], 0);
                }
                const std::vector<std::string> lines = CheckWindowLines();
                if (t.removal) {
                    EXPECT_NE(std::find(lines.begin(), lines.end(), told), lines.end()) << told;
                    for (const std::string& box : dialogs.boxes)
                        EXPECT_EQ(box.find("Nessun errore"), std::string::npos) << box;
                }
                // A result table opens after the analysis only.
                if (!Run(t.menu)) continue;
                w = Grid(*t.handle);
                ASSERT_NE(w, nullptr);
                EXPECT_EQ(Rows(w), t.removal ? rows - 1 : rows);
                if (!t.removal) {
                    EXPECT_EQ(RowTexts(w, t.row), shown);
                }
            }
            delete frmMain;
            Flush();
        }
    }
}

// Every command of the main menu given while a cell of the nodes table is being typed into
// works on the typed value: committed to the node being edited first, the editor closed.
// Modello > Controllo modello left the editor open and checked the node where it stood; the
// analysis ran on the old value and the commit that followed dropped its results.
TEST_F(AddedRows, EveryMenuCommandCommitsTheCellBeingTyped) {
    ScriptedDialogs dialogs;
    SetDocumentOpener([](const std::string&) { return true; });
    SetPrinterSetupResponder([](QPrinter&) { return false; });
    ASSERT_NO_FATAL_FAILURE(StartOnTheExample());
    int given = 0;
    int32_t x = nodTable[0].x;
    for (const CommandDesc& d : CommandTable()) {
        if (d.kind != CommandKind::Item) continue;
        // The 3D view needs OpenGL, which the offscreen screen has not.
        if (d.id == C::V_Solido) continue;
        SCOPED_TRACE(d.name);
        // A result command waits for an analysis, made before the typing.
        frmMain->UpdateCommands();
        if (!frmMain->CommandAction(d.id)->isEnabled()) Run(C::A_Analisi);
        frmMain->UpdateCommands();
        if (!frmMain->CommandAction(d.id)->isEnabled()) continue;
        ASSERT_TRUE(Run(C::D_Nodi));
        TzkGrid* w = Grid(grxNod);
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(1, 0);
        ASSERT_TRUE(w->Grid->StartEdit());
        x += 10;
        auto* edit = w->Grid->findChild<QLineEdit*>();
        ASSERT_NE(edit, nullptr);
        edit->selectAll();
        edit->insert(QString::number(x / 1000.0, 'f', 2).replace('.', ','));
        dialogs.answers.clear();
        frmMain->CommandAction(d.id)->trigger();
        Flush();
        ++given;
        EXPECT_EQ(nodTable[0].x, x);
        if (TzkGrid* still = Grid(grxNod)) {
            EXPECT_FALSE(still->Grid->Editing());
        }
        if (d.id == C::M_Genera) {
            EXPECT_EQ(modelState[5], 1);
        }
        if (d.id == C::A_Analisi) {
            EXPECT_EQ(modelState[6], 1);
        }
    }
    EXPECT_GT(given, 40);
    SetDocumentOpener({});
    SetPrinterSetupResponder({});
}
