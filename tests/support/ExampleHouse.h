#pragma once
// The example house of the repository, loaded and analysed from the command as a user would:
// the fixture of the tests that draw or list analysis results.
#include <string>

#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/NoCommandWindows.h"

// Replaces the model with the example and runs the whole analysis; false when either fails.
inline bool LoadAnalysedExample() {
    ScriptedHost host;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    if (!LoadProject(std::string(VAK_TEST_DATA) + "/../../examples/casa-tre-piani.vak"))
        return false;
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
}
