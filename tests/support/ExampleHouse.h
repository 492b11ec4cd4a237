#pragma once
// The example house of the repository, loaded and analysed from the command as a user would:
// the fixture of the tests that draw or list analysis results.
#include <functional>
#include <string>

#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/NoCommandWindows.h"

// Replaces the model with the example as its file holds it; false when it does not load.
inline bool LoadExampleFile() {
    FreeModel();
    NewModel();
    ResetCurrentItems();
    return LoadProject(ExampleProjectPath());
}

// Replaces the model with the example and runs the whole analysis; false when either fails.
inline bool LoadAnalysedExample() {
    ScriptedHost host;
    if (!LoadExampleFile()) return false;
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
}

// The example with a change made to its data, its analysis model generated again and analysed;
// false when the load or the analysis fails.
inline bool AnalyseChangedExample(const std::function<void()>& change) {
    ScriptedHost host;
    if (!LoadExampleFile()) return false;
    change();
    NoCommandWindows windows;
    modelState[4] = modelState[5] = modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
}
