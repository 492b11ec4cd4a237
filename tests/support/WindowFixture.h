#pragma once
// The fixture of the window tests: the one application object and a fresh default model, with
// the units and code left by a test put back afterwards (freeing the model drops its results).
#include <QCoreApplication>

#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/QtTestApp.h"

class NewModelWindowTest : public NewModelTest {
protected:
    void SetUp() override {
        TestApp();
        NewModelTest::SetUp();
        unitSystem = 0;
        projectSettings.normativeCode = 0;
    }
    void TearDown() override {
        // Windows closed by the test are deleted before the model they show goes.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        modelState[6] = 0;
        unitSystem = 0;
        projectSettings.normativeCode = 0;
        NewModelTest::TearDown();
    }
};
