// What is being typed in a window when the user leaves it, or leaves the project, is kept:
// every way of leaving commits it first (or asks to save it with the rest), and the saved file,
// opened again, holds it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTest>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/FtbPagTab.h"
#include "output/Uoutput.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "shell/FormMain.h"
#include "shell/FtbOpzioni.h"
#include "shell/FtbStatici.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"
#include "tests/support/UserClose.h"

namespace {

using C = CommandId;

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The open editor of a grid window, opened on a cell as a key would.
QLineEdit* GridEditor(GridFormHandle* handle, int column, int row) {
    auto* w = dynamic_cast<TzkGrid*>(FormWidget(handle));
    if (!w) return nullptr;
    w->Grid->SelectCell(column, row);
    if (!w->Grid->StartEdit()) return nullptr;
    for (QLineEdit* e : w->Grid->findChildren<QLineEdit*>())
        if (e->isVisible()) return e;
    return nullptr;
}

// A window with a box the user types into.
struct TypedWindow {
    const char* name;
    WindowId id;
    std::function<FormHandle*()> shown;
    // The box, ready for the keys (an editor opened on the cell, the focus in the field).
    std::function<QLineEdit*()> box;
    const char* typed;
    // The value the model holds, read after the file is opened again.
    std::function<std::string()> stored;
    std::string expected;
    bool childOfTheFrame;
};

enum class Way { CtrlF4, CloseBox, Escape, CloseAll, New, Open, Quit };

struct Leaving {
    const char* name;
    Way way;
};

} // namespace

class LeavingWindows : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        options = ProgramIn(m_dir);
        project = m_dir.path().toStdString() + "/casa.vak";
    }
    void TearDown() override {
        delete frmMain;
        Flush();
    }

    QTemporaryDir m_dir;
    StartupOptions options;
    std::string project;
};

// Each window holding a text typed and not confirmed, left each way it can be: the project
// saved after it (or by the answer to the question the way asks) and opened again holds the
// text. Ctrl+F4 once left the tables' text behind, and so did the project's ways out.
TEST_F(LeavingWindows, TheTextBeingTypedIsKeptWhicheverWayTheWindowIsLeft) {
    const std::string example = ExampleProjectPath();
    auto focused = [](QLineEdit* e) {
        if (e) {
            e->setFocus();
            e->selectAll();
        }
        return e;
    };
    const TypedWindow windows[] = {
        {"Dati generali, Comune", WindowId::grxGen, [] { return static_cast<FormHandle*>(grxGen); },
         [] { return GridEditor(grxGen, 1, 1); }, "Rieti",
         [] { return binio::GetText(modelCounts.generalTexts[1]); }, "Rieti", true},
        // Node 1 moved within its walls' room: past node 2 its wall would lose its door, which
        // the move asks about first.
        {"Nodi, x", WindowId::grxNod, [] { return static_cast<FormHandle*>(grxNod); },
         [] { return GridEditor(grxNod, 1, 0); }, "0,25",
         [] { return std::to_string(nodTable[0].x); }, "250", true},
        {"Opzioni di analisi, eccentricit\xC3\xA0", WindowId::tbStatici, [] { return tbStatici; },
         [focused] {
             auto* w = dynamic_cast<TtbStatici*>(FormWidget(tbStatici));
             return focused(w ? w->Ema : nullptr);
         },
         "7", [] { return std::to_string(projectSettings.seismicSite.accidentalEccentricityPct); },
         "7", true},
        {"Opzioni delle tabelle, carattere", WindowId::tbOpDati, [] { return tbOpDati; },
         [focused] {
             auto* w = dynamic_cast<TtbOpDati*>(FormWidget(tbOpDati));
             return focused(w ? w->EditDimFo : nullptr);
         },
         "14", [] { return std::to_string(tableOptions.gridFontHeight); }, "14", false},
        {"Pagina del tabulato, margine superiore", WindowId::tbPagTab, [] { return tbPagTab; },
         [focused] {
             auto* w = dynamic_cast<TtbPagTab*>(FormWidget(tbPagTab));
             return focused(w ? w->EditMsup : nullptr);
         },
         "33", [] { return std::to_string(reportPageSetup.marginTop); }, "33", false},
    };
    const Leaving ways[] = {
        {"Ctrl+F4", Way::CtrlF4},
        {"pulsante di chiusura", Way::CloseBox},
        {"Esc", Way::Escape},
        {"Finestra, Chiudi tutte", Way::CloseAll},
        {"Nuovo", Way::New},
        {"Apri", Way::Open},
        {"chiusura del programma", Way::Quit},
    };
    for (const TypedWindow& w : windows) {
        for (const Leaving& l : ways) {
            // Ctrl+F4 closes the frame's children; the tables close with their box, not Escape
            // (which ends the cell's edit); Chiudi tutte leaves the report's page box open.
            if (l.way == Way::CtrlF4 && !w.childOfTheFrame) continue;
            if (l.way == Way::Escape && w.id != WindowId::tbStatici && w.childOfTheFrame) continue;
            if (l.way == Way::CloseAll && w.id == WindowId::tbPagTab) continue;
            SCOPED_TRACE(std::string(w.name) + ", " + l.name);
            std::filesystem::copy_file(example, project,
                                       std::filesystem::copy_options::overwrite_existing);
            options.projectPath = project;
            ScriptedDialogs dialogs;
            ASSERT_TRUE(StartProgram(options));
            ASSERT_TRUE(WaitForStartup());
            Flush();
            ASSERT_TRUE(OpenWindow(w.id));
            Flush();
            QWidget* window = FormWidget(w.shown());
            ASSERT_NE(window, nullptr);
            BringToFront(w.shown());
            window->window()->activateWindow();
            ASSERT_TRUE(SettleUntil(
                [window] { return QApplication::activeWindow() == window->window(); }, 5000));
            Settle(20);
            QLineEdit* box = w.box();
            ASSERT_NE(box, nullptr);
            QTest::keyClicks(box, w.typed);
            Flush();
            dialogs.answers = {PAnswer::Yes};
            switch (l.way) {
            case Way::CtrlF4:
                QTest::keyClick(box, Qt::Key_F4, Qt::ControlModifier);
                break;
            case Way::CloseBox:
                CloseAsTheUser(FormWidget(w.shown())->Frame());
                break;
            case Way::Escape:
                QTest::keyClick(box, Qt::Key_Escape);
                break;
            case Way::CloseAll:
                frmMain->Execute(C::Eliminatutte);
                break;
            case Way::New:
                frmMain->Execute(C::F_Nuovo);
                break;
            case Way::Open:
                frmMain->Execute(C::F_Apri);
                break;
            case Way::Quit:
                frmMain->close();
                break;
            }
            Flush();
            const bool leavesTheProject =
                l.way == Way::New || l.way == Way::Open || l.way == Way::Quit;
            if (leavesTheProject) {
                // The typed text is a change of the project, asked about with the others.
                ASSERT_EQ(dialogs.boxes.size(), 1u);
                EXPECT_NE(dialogs.boxes[0].find("salvare"), std::string::npos) << dialogs.boxes[0];
            } else {
                EXPECT_EQ(w.shown(), nullptr);
                EXPECT_TRUE(frmMain->F_SalvaClick());
            }
            Flush();
            FreeModel();
            NewModel();
            ASSERT_TRUE(LoadProject(project));
            EXPECT_EQ(w.stored(), w.expected);
            delete frmMain;
            Flush();
        }
    }
}
