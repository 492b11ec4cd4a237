#pragma once
// The example house for the tests of the result tables: loaded fresh on level 1 in SI units,
// and analysed without the summary windows.
#include <gtest/gtest.h>

#include <string>

#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/NoCommandWindows.h"

inline void LoadExampleHouse() {
    FreeModel();
    NewModel();
    ResetCurrentItems();
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    modelState[6] = 0;
    unitSystem = 0;
    currentLiv = 1;
    statusText.clear();
}

inline void AnalyseExampleHouse() {
    NoCommandWindows windows;
    AnalysisCommand(windows);
    ASSERT_EQ(modelState[6], 1);
}
