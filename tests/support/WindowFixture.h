#pragma once
// The fixture of the window tests: the one application object and a fresh default model, freed
// again (with its results) once the windows the test closed are gone.
#include <QCoreApplication>

#include "tests/support/ModelFixture.h"
#include "tests/support/QtTestApp.h"

class NewModelWindowTest : public NewModelTest {
protected:
    void SetUp() override {
        TestApp();
        NewModelTest::SetUp();
    }
    void TearDown() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        NewModelTest::TearDown();
    }
};
