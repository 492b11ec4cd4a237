#pragma once
// A fixture holding a fresh default model, for the tests of model operations.
#include <gtest/gtest.h>

#include "model/Ueedf.h"
#include "shell/Unflux.h"

class NewModelTest : public ::testing::Test {
protected:
    void SetUp() override {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        statusText.clear();
    }
    void TearDown() override { FreeModel(); }

    // Appends a panel of the given kind and type, without an alignment, to a level.
    static PanRec& AddPan(int level, int16_t kind, int16_t type) {
        auto& t = panTables[static_cast<size_t>(level)];
        modelCounts.panCounts[static_cast<size_t>(level)]++;
        EXPECT_TRUE(t.Grow());
        PanRec& p = t[t.count() - 1];
        p = PanRec{};
        p.kind = kind;
        p.type = type;
        p.align = -1;
        return p;
    }
};
