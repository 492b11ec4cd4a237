#pragma once
// A fixture holding a fresh default model with no analysis model, analysis objects or check
// messages, for the tests that fill the analysis records by hand.
#include <gtest/gtest.h>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"

class AnalysisTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        Clear();
    }
    void TearDown() override {
        Clear();
        FreeModel();
    }

private:
    static void Clear() {
        DeleteAnalysisObjects();
        for (auto& level : parModelTable)
            level.clear();
        DeleteCheckMessages();
    }
};
