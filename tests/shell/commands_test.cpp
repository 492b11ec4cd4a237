// The analysis and model-check commands, and the small rules of the file and language commands.
#include <gtest/gtest.h>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "resources/Ustrings.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"

namespace {

class RecordingWindows : public CommandWindows {
public:
    void ShowCheckWindow() override { calls.push_back("check"); }
    void ShowStaticSummary() override { calls.push_back("static"); }
    void ShowSeismicSummary() override { calls.push_back("seismic"); }
    std::vector<std::string> calls;
};

class Commands : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        commandsDirty = false;
    }
    void TearDown() override {
        DeleteCheckMessages();
        FreeModel();
    }
    ScriptedHost host;
    RecordingWindows windows;
};

} // namespace

// Generation fails while no model can pass the check: the command must not analyse nothing.
TEST_F(Commands, FailedGenerationStopsAfterTheCheck) {
    modelState = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    statusText = "old";
    AnalysisCommand(windows);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    // The meter the command opened for the check closes with it: no phase of the analysis ran,
    // the bar went no further than the check's part of its range.
    ASSERT_EQ(host.meter.size(), 2u);
    EXPECT_EQ(host.meter.back(), "");
    ASSERT_FALSE(host.steps.empty());
    EXPECT_EQ(host.steps.front(), -(CheckAndGenerationSteps() + 3 + modelCounts.livCount));
    int moved = 0;
    for (size_t i = 1; i < host.steps.size(); ++i) moved += host.steps[i];
    EXPECT_EQ(moved, CheckAndGenerationSteps());
    EXPECT_EQ(analisi, nullptr);
    ASSERT_EQ(windows.calls, std::vector<std::string>{"check"});
    ASSERT_NE(checkMessages, nullptr);
    bool error = false; // a line that marks an error says why
    for (const std::string& line : *checkMessages) error = error || line.rfind('!', 0) == 0;
    EXPECT_TRUE(error);
    EXPECT_TRUE(statusText.empty());
    EXPECT_TRUE(commandsDirty);
}

TEST_F(Commands, FailedGenerationKeepsTheCheckersOwnMessages) {
    checkMessages = new std::vector<std::string>{"! Piano 1 privo di elementi murari"};
    AnalysisCommand(windows);
    ASSERT_EQ(checkMessages->size(), 1u);
    EXPECT_EQ(checkMessages->front(), "! Piano 1 privo di elementi murari");
}

// An analysis model that holds nothing to analyse (here none at all behind the flag) ends with
// the reason in the check window, not with a summary of zeros.
TEST_F(Commands, AnalysisOfNothingSaysWhy) {
    modelState = {1, 0, 0, 1, 1, 1, 0, 0, 0};
    AnalysisCommand(windows);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"check"});
    ASSERT_NE(checkMessages, nullptr);
    ASSERT_FALSE(checkMessages->empty());
    EXPECT_EQ(checkMessages->back(), FillText(LoadStr(40127), {"1"}));
}

TEST_F(Commands, AnalysisOfAGeneratedModel) {
    // The example house on a site that is not seismic, its analysis model generated.
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    projectSettings.seismicSite.zoneChoice = 0;
    ASSERT_EQ(SeismicZone(), 0);
    ASSERT_TRUE(GenerateModel());
    modelState = {1, 0, 0, 1, 1, 1, 0, 0, 0};
    commandsDirty = false;
    AnalysisCommand(windows);
    // The static local checks retitle the meter; a non-seismic site runs no seismic ones.
    EXPECT_EQ(host.meter,
              (std::vector<std::string>{"Analisi", "Verifiche statiche locali dei setti", ""}));
    EXPECT_EQ(modelState[6], 1);
    EXPECT_EQ(modelState[0], 0); // new results are unsaved data
    EXPECT_NE(analisi, nullptr);
    EXPECT_NE(risAnalisi, nullptr);
    // A non-seismic site: only the static summary.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"static"});
    EXPECT_TRUE(commandsDirty);
}

// The check and the generation of a model not yet checked move the meter storey by storey,
// within their part of its range: the bar is full when the local checks take it over.
TEST_F(Commands, TheCheckAndGenerationMoveTheMeterStoreyByStorey) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    modelState[5] = modelState[6] = 0;
    const int storeys = modelCounts.livCount;
    ASSERT_GT(storeys, 1);
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
    ASSERT_GE(host.steps.size(), 2u);
    const int range = -host.steps.front();
    // The check and generation's, three of the analysis and one a level of the new state's.
    EXPECT_EQ(range, CheckAndGenerationSteps() + 3 + storeys);
    EXPECT_GT(range, 4 * storeys);
    int moved = 0, moves = 0;
    for (size_t i = 1; i < host.steps.size() && host.steps[i] > 0; ++i) {
        moved += host.steps[i];
        ++moves;
    }
    EXPECT_EQ(moved, range);
    EXPECT_EQ(moves, range) << "one step at a time";
}

TEST_F(Commands, DoneAnalysisOnlyShowsTheSummaries) {
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    int deleted = 0;
    struct Counted : cAnalisi {
        explicit Counted(int& d) : n(d) {}
        ~Counted() override { ++n; }
        int& n;
    };
    analisi = new Counted(deleted);
    AnalysisCommand(windows);
    EXPECT_TRUE(host.meter.empty());
    EXPECT_EQ(deleted, 0);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_EQ(windows.calls, std::vector<std::string>{"static"});
    DeleteAnalysisObjects();
}

TEST_F(Commands, ModelCheckRegeneratesAndDropsTheResults) {
    modelState = {1, 0, 0, 1, 1, 1, 1, 0, 0};
    analisi = new cAnalisi;
    risAnalisi = new cRisAnalisi;
    ModelCheckCommand(windows);
    EXPECT_EQ(analisi, nullptr);
    EXPECT_EQ(risAnalisi, nullptr);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_TRUE(host.meter.empty());
    // Nothing could be generated from the empty model: the check window says so.
    EXPECT_EQ(windows.calls, std::vector<std::string>{"check"});
    EXPECT_TRUE(host.messages.empty());
}

TEST_F(Commands, ModelCheckSaysSoWhenItFindsNothing) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ModelCheckCommand(windows);
    ASSERT_EQ(modelState[5], 1);
    ASSERT_EQ(modelState[1] + modelState[2], 0);
    EXPECT_TRUE(windows.calls.empty());
    EXPECT_EQ(host.messages,
              std::vector<std::string>{"Controllo modello|Nessun errore riscontrato: il modello "
                                       "di calcolo \xe8 stato generato."});
}

// The check that repairs a model reports what it repaired; generating the model a second time in
// the same command would check the repaired model and lose the report.
TEST_F(Commands, ModelCheckKeepsTheReportOfItsRepairs) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    panTables[0][0].kind = pkWall; // a wall on the foundation level, made a foundation strip
    ModelCheckCommand(windows);
    EXPECT_EQ(panTables[0][0].kind, pkFoundation);
    EXPECT_EQ(modelState[5], 1);
    EXPECT_EQ(modelState[1], 1);
    ASSERT_NE(checkMessages, nullptr);
    EXPECT_EQ(*checkMessages,
              std::vector<std::string>{"  Assegnato un tipo di fondazione al pannello 1 del livello 0"});
    EXPECT_EQ(windows.calls, std::vector<std::string>{"check"});
}
