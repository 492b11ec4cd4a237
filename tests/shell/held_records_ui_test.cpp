// A project holding a record the model check would remove (a wall of the foundation level with
// openings) keeps it until the user's own check: opening it by File > Apri shows the check
// window listing it, and the plan and the panel elevations opened then check nothing and remove
// nothing. Modello > Controllo modello removes it and tells it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/HeldOpenings.h"
#include "tests/support/MainWindowProject.h"

namespace {

using C = CommandId;

bool Holds(const std::vector<std::string>& lines, const std::string& line) {
    return std::find(lines.begin(), lines.end(), line) != lines.end();
}

} // namespace

class HeldRecords : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        m_held = m_dir.path().toStdString() + "/fondazione.vak";
        FreeModel();
        NewModel();
        ASSERT_TRUE(LoadProject(ExampleProjectPath()));
        m_openings = PutOpeningsInAFoundationWall();
        ASSERT_GT(m_openings, 0);
        ASSERT_TRUE(SaveProject(m_held));
        FreeModel();
        NewModel();
        m_listed = FillText(LoadStr(40139), {"1", "0", std::to_string(m_openings)});
        m_removed = FillText(LoadStr(40138), {"1", "0", std::to_string(m_openings)});
    }

    std::string m_held, m_listed, m_removed;
    int m_openings = 0;
};

// File > Apri of the project: the check window comes up listing the wall, its openings kept.
// Without it the project opened with no word of what was held back.
TEST_F(HeldRecords, OpeningTheProjectShowsTheCheckWindow) {
    ScriptedDialogs dialogs;
    ASSERT_NO_FATAL_FAILURE(StartOn());
    ASSERT_EQ(frmCheck, nullptr);
    ASSERT_TRUE(mainwindow::OpenThroughTheDialog(m_held));
    ASSERT_NE(frmCheck, nullptr);
    EXPECT_TRUE(Holds(mainwindow::CheckWindowLines(), m_listed)) << m_listed;
    EXPECT_EQ(panTables[0][0].openingCount, m_openings);
    EXPECT_EQ(modelState[0], 1); // the project as the file holds it
}

// Modifica > Pianta and Modifica > Pannello opened on the project: the views check nothing, the
// wall keeps its openings and the check window lists them; Modello > Controllo modello then
// removes them and tells it. The views' check removed them without a word.
TEST_F(HeldRecords, TheViewsRemoveNothingAndTheUsersCheckTellsTheRemoval) {
    for (const CommandId view : {C::E_Pianta, C::E_Pannello}) {
        SCOPED_TRACE(Command(view).name);
        ScriptedDialogs dialogs;
        ASSERT_NO_FATAL_FAILURE(StartOn(m_held));
        ASSERT_EQ(panTables[0][0].openingCount, m_openings);
        ASSERT_TRUE(Run(view));
        EXPECT_EQ(panTables[0][0].openingCount, m_openings);
        EXPECT_EQ(modelState[4], 0);
        EXPECT_TRUE(Holds(mainwindow::CheckWindowLines(), m_listed)) << m_listed;

        ASSERT_TRUE(Run(C::M_Genera));
        EXPECT_EQ(panTables[0][0].openingCount, 0);
        EXPECT_TRUE(Holds(mainwindow::CheckWindowLines(), m_removed)) << m_removed;
        Stop();
    }
}
