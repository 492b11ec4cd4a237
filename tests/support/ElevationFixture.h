#pragma once
// The elevation window tests' building: two levels, a 7 m wall on level 1 in two panels (nodes
// 1-2-3) on foundation strips, a 1 m x 1.2 m opening type, the front view, and the panel and
// wall windows registered in an MDI area.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QMdiArea>
#include <memory>

#include "analysis/Uncheck.h"
#include "drawings/F2dpannello.h"
#include "drawings/F2dparete.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "model/Uoptions.h"
#include "platform/Pform.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/QtTestApp.h"

class ElevationFixture : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        FreeModel();
        NewModel();
        ResetCurrentItems();
        PlanLevels(2);
        currentLiv = 1;
        currentPan = 1;
        currentPar = 1;
        mirroredView = 0;
        StraightWall(1);
        FlatLintelAprType(1000, 1200);
        aprEntryTemplate = AprEntry{};
        for (DrawKind k : {dkPanel, dkWall}) {
            drawOptTable[k].snapOn = 0;
            drawOptTable[k].showTexts[0] = 1;
        }
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1000, 700);
        m_frame->show();
        SetMdiFrame(m_frame.get());
        RegisterPanelWindow();
        RegisterWallWindow();
    }
    void TearDown() override {
        CloseChildForms();
        Flush();
        m_frame.reset();
        SetMdiFrame(nullptr);
        ClearWindowOpeners();
        DeleteCheckMessages();
        mirroredView = 1;
        FreeModel();
    }
    static void Flush() {
        QCoreApplication::processEvents();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::unique_ptr<QMdiArea> m_frame;
};
