// The menu and tool-bar commands that open windows or act on the active child window, and the
// pushover-curve export.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Uoptions.h"
#include "resources/Cp1252.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/OrdinaryUser.h"
#include "view3d/U3dmdl.h"

namespace {

using C = CommandId;
using W = WindowId;

// Every window opens by recording its name (and the argument, for the drawing options).
class CommandActions : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        ClearWindowOpeners();
        for (int w = 0; w < kWindowCount; ++w)
            SetWindowOpener(static_cast<W>(w), [this, w](int arg) {
                opened.push_back(arg ? std::to_string(w) + ":" + std::to_string(arg)
                                     : std::to_string(w));
            });
    }
    void TearDown() override {
        ClearWindowOpeners();
        DeleteAnalysisObjects();
        NewModelTest::TearDown();
    }
    static std::string Name(W w) { return std::to_string(static_cast<int>(w)); }
    static std::vector<std::string> Names(std::initializer_list<W> ws) {
        std::vector<std::string> v;
        for (W w : ws)
            v.push_back(Name(w));
        return v;
    }

    ScriptedHost host;
    std::vector<std::string> opened;
};

} // namespace

// The Azioni Vista and Oggetti bars on the active drawing window.
TEST_F(CommandActions, DrawingBars) {
    struct Case {
        const char* name;
        CommandId command;
        ChildKind child;
        int target;
        std::vector<std::string> ops;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"identify", C::BtnFind, ChildKind::Plan, 2, {"reset", "kind 0", "mode 6"}, {}},
        {"zoom window", C::BtnZoomWin, ChildKind::Plan, 2, {"reset", "mode 9"}, {}},
        {"fit", C::BtnDefault, ChildKind::PanelElevation, 0, {"fit", "redraw"}, {}},
        {"flip an elevation", C::BtnRev, ChildKind::WallElevation, 0, {"flip"}, {}},
        {"no back view of the plan", C::BtnRev, ChildKind::Plan, 0, {}, {}},
        {"tie target", C::BtnTir, ChildKind::Plan, 0, {"kind 5", "raise pick", "reset"}, {}},
        {"DXF target only on the plan", C::BtnDxf, ChildKind::PanelElevation, 0, {}, {}},
        {"overturning sections", C::BtnRib, ChildKind::WallElevation, 0, {"kind 6"}, {}},
        {"insert", C::BtnIns, ChildKind::Plan, 1, {"mode 1", "panel"}, {}},
        {"insert a background", C::BtnIns, ChildKind::Plan, 7, {}, Names({W::tbDxfRead})},
        {"delete on the plan", C::BtnCan, ChildKind::Plan, 2, {"mode 2", "reset", "mode 2"}, {}},
        {"delete elsewhere", C::BtnCan, ChildKind::PanelElevation, 4, {"mode 2"}, {}},
        {"move", C::BtnMov, ChildKind::Plan, 1, {"mode 3", "panel"}, {}},
        {"dimension", C::BtnQuota, ChildKind::Plan, 2, {"reset", "mode 5"}, {}},
        {"wall offset", C::BtnDisassa, ChildKind::WallElevation, 0, {"kind 2", "mode 3"}, {}},
        {"wall offset only on walls", C::BtnDisassa, ChildKind::Plan, 0, {}, {}},
        {"split crossing panels",
         C::BtnCheck,
         ChildKind::Plan,
         2,
         {"reset", "kind 0", "mode 6", "reset", "redraw"},
         {}},
        {"copy floors",
         C::BtnCopia,
         ChildKind::Plan,
         1,
         {"reset", "kind 0", "mode 6"},
         Names({W::tbCopia})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        FakePlanForm plan(&frmDisPia);
        FakeDrawForm panel(&frmDisPan);
        FakeDrawForm wall(&frmDisPar);
        plan.target = panel.target = wall.target = c.target;
        const bool onPlan = c.child == ChildKind::Plan;
        FakeDrawForm& elevation = c.child == ChildKind::PanelElevation ? panel : wall;
        EXPECT_TRUE(RunCommand(c.command, onPlan ? static_cast<FormHandle*>(&plan) : &elevation));
        EXPECT_EQ(onPlan ? plan.ops : elevation.ops, c.ops);
        EXPECT_EQ(opened, c.opened);
    }
}

TEST_F(CommandActions, FloorDrawingRestartsAndTheBackgroundHides) {
    FakePlanForm plan(&frmDisPia);
    plan.target = 3;
    newSolNodeCount = 5;
    RunCommand(C::BtnIns, &plan);
    EXPECT_EQ(newSolNodeCount, 0);
    newSolNodeCount = 4;
    RunCommand(C::BtnCan, &plan);
    EXPECT_EQ(newSolNodeCount, 0);

    // Deleting the DXF background hides it and turns filled drawing back on.
    plan.target = 7;
    plan.ops.clear();
    drawOptTable[dkPlan].showElements[7] = 1;
    drawOptTable[dkPlan].fills = 0;
    RunCommand(C::BtnCan, &plan);
    EXPECT_EQ(drawOptTable[dkPlan].showElements[7], 0);
    EXPECT_EQ(drawOptTable[dkPlan].fills, 1);
    EXPECT_EQ(plan.ops, (std::vector<std::string>{"mode 2", "redraw", "mode 0"}));
    EXPECT_EQ(plan.mode, 0);
}

TEST_F(CommandActions, View3dAnimations) {
    FakeView3dForm view(&d3Mdl);
    RunCommand(C::BtnRot, &view);
    EXPECT_EQ(view.viewMode, 2);
    RunCommand(C::BtnMoveDin, &view);
    EXPECT_EQ(view.animationMode, 1);
    EXPECT_EQ(view.request(), rqRefresh);
    RunCommand(C::BtnMoveDin, &view); // twice: back to the static model
    EXPECT_EQ(view.animationMode, 0);
    RunCommand(C::BtnMoveDin, &view);
    RunCommand(C::BtnMovePsh, &view); // straight on to the pushover deformation
    EXPECT_EQ(view.animationMode, 2);
    RunCommand(C::BtnDefault3D, &view);
    EXPECT_EQ(view.resets, 1);

    // The bar does nothing on another window.
    FakeDrawForm spectra(&frmDisSpettro);
    RunCommand(C::BtnEli, &spectra);
    EXPECT_TRUE(spectra.ops.empty());
    EXPECT_EQ(view.viewMode, 2);
}

TEST_F(CommandActions, CheckMapsAndNavigation) {
    RunCommand(C::BtnTagSt, nullptr);
    EXPECT_EQ(currentCheck, 3);
    RunCommand(C::BtnRibSi, nullptr);
    EXPECT_EQ(currentCheck, 10);

    FakeGridForm grid(&grxLiv, fcRowEdit | fcLevelNav);
    commandsDirty = false;
    RunCommand(C::BtnEliminaRiga, &grid);
    EXPECT_EQ(grid.request(), rqDeleteRow);
    EXPECT_EQ(grid.tag & ~31, fcRowEdit | fcLevelNav);
    EXPECT_TRUE(commandsDirty);
    RunCommand(C::BtnSuccessivo, nullptr); // no active child: nothing to post to

    // The level buttons move the current level (what is being typed was committed by the main
    // window before any command: InWindowCommands in the window tests).
    currentLiv = 0;
    RunCommand(C::BtnSuperiore, &grid);
    EXPECT_EQ(currentLiv, 1);
    RunCommand(C::BtnInferiore, &grid);
    EXPECT_EQ(currentLiv, 0);
}

TEST_F(CommandActions, OptionsOfTheActiveWindow) {
    FakeDrawForm spectra(&frmDisSpettro);
    spectra.drawKind = dkSpectra;
    RunCommand(C::BtnOpzioni, &spectra);
    EXPECT_EQ(opened, std::vector<std::string>{Name(W::tbOpDis) + ":" + std::to_string(dkSpectra)});
    opened.clear();
    FakeView3dForm view(&d3Mdl);
    RunCommand(C::BtnOpzioni, &view);
    EXPECT_EQ(opened, Names({W::tbOp3d}));
    opened.clear();
    FakeGridForm grid(&grxNod);
    RunCommand(C::BtnOpzioni, &grid);
    EXPECT_EQ(opened, Names({W::tbSismici, W::tbStatici}));
}

TEST_F(CommandActions, WindowsOfTheMenus) {
    struct Case {
        const char* name;
        CommandId command;
        short code;
        uint8_t analysed;
        std::vector<std::string> opened;
    };
    const Case cases[] = {
        {"pushover, NTC 2008", C::R_Pushover, 0, 1, Names({W::grxPshAna08, W::grxPshVer08})},
        {"pushover, D.M. 1996", C::R_Pushover, 1, 1, Names({W::grxPshVer96})},
        {"seismic out of plane, D.M. 1996", C::R_PreFlexSisFP, 1, 1, Names({W::grxVptSi81})},
        {"vulnerability, NTC 2008", C::R_Vulnerabilita, 0, 1, Names({W::grxQvu08})},
        {"improvement before an analysis", C::R_Miglioramento, 0, 0, {}},
        {"improvement", C::R_Miglioramento, 0, 1, Names({W::grxQms})},
        {"modes", C::A_Dinamica, 0, 1, Names({W::grxDin, W::grxPshMecc})},
        {"a button runs its item", C::BtnGrafici, 0, 1, Names({W::frmDisIsto})},
        {"masonry types", C::D_Murature, 0, 0, Names({W::grxMur})},
        {"page layout", C::Impaginazionedisegni, 0, 0, Names({W::tbPagDis})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        opened.clear();
        projectSettings.normativeCode = c.code;
        modelState[6] = c.analysed;
        EXPECT_TRUE(RunCommand(c.command, nullptr));
        EXPECT_EQ(opened, c.opened);
    }
    // Open tables are asked to reload before they come to the front.
    FakeGridForm modes(&grxDin);
    RunCommand(C::A_Dinamica, nullptr);
    EXPECT_EQ(modes.request(), rqRefresh);

    // The File, Window and Help commands belong to the main window.
    for (CommandId id : {C::F_Salva, C::Eliminatutte, C::H_Guida, C::BtnPrinter, C::BtnExcel})
        EXPECT_FALSE(RunCommand(id, nullptr)) << Command(id).name;
}

TEST_F(CommandActions, ViewsCheckTheModelFirst) {
    modelState = {1, 0, 0, 1, 1, 1, 0, 0, 0};
    RunCommand(C::BtnPianta, nullptr);
    EXPECT_EQ(opened, Names({W::frmDisPia}));
    EXPECT_EQ(modelState[0], 1); // nothing to check again

    // A model not yet checked is checked, and the result is new unsaved data.
    opened.clear();
    modelState = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    RunCommand(C::E_Pannello, nullptr);
    EXPECT_EQ(modelState[0], 0);
    EXPECT_EQ(opened, Names({W::frmDisPan}));
}

namespace {

PushoverBlock CurveBlock(std::initializer_list<std::pair<double, double>> points) {
    PushoverBlock b{};
    for (const auto& [u, f] : points) {
        CurvePoint& p = b.curve[static_cast<size_t>(b.pointCount++)];
        p.displacement = u;
        p.baseShear = f;
    }
    return b;
}

} // namespace

// The curve is kept in centimetres: the export writes millimetres with three decimals, one line
// per point, all of them, each label over its own column and the user's decimal separator.
TEST(PushoverCurveExport, Lines) {
    PushoverBlock b = CurveBlock({{0, 0}, {0.5, 1000}, {2.0625, 1500.4}, {-0.125, -20}});
    const std::string expected = " u [mm] \t  f [kg] \n"
                                 "  0.000 \t       0 \n"
                                 "  5.000 \t    1000 \n"
                                 " 20.625 \t    1500 \n"
                                 " -1.250 \t     -20 \n";
    EXPECT_EQ(PushoverCurveText(b), expected);
    {
        // The process locale changes nothing; the user's separator, as the host tells it, does.
        ItalianLocale italian;
        EXPECT_EQ(PushoverCurveText(b), expected);
        ScriptedHost host;
        host.decimalSeparator = ',';
        std::string comma = expected;
        std::replace(comma.begin(), comma.end(), '.', ',');
        EXPECT_EQ(PushoverCurveText(b), comma);
    }
    // Every line has its two fields, the header's as wide as the values'.
    std::istringstream lines(expected);
    for (std::string line; std::getline(lines, line);) {
        SCOPED_TRACE(line);
        ASSERT_EQ(std::count(line.begin(), line.end(), '\t'), 1);
        EXPECT_EQ(line.find('\t'), 8u);
    }

    PushoverBlock empty{};
    EXPECT_EQ(PushoverCurveText(empty), " u [mm] \t  f [kg] \n");
    // A count beyond the curve reads no further than its 1024 points.
    PushoverBlock full{};
    full.pointCount = 2000;
    std::string text = PushoverCurveText(full);
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 1 + kMaxCurvePoints);
}

TEST(PushoverCurveExport, File) {
    PushoverBlock b = CurveBlock({{0, 0}, {1, 250}});
    std::string path = ::testing::TempDir() + "curva_export.txt";
    ASSERT_TRUE(WritePushoverCurve(path, b));
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    EXPECT_EQ(text.str(), PushoverCurveText(b));
    std::remove(path.c_str());
    // The failure carries the system's reason for the message that names the file.
    const std::string missing = ::testing::TempDir() + "no/such/folder/curva città.txt";
    std::string reason;
    EXPECT_FALSE(WritePushoverCurve(missing, b, &reason));
    EXPECT_EQ(reason, SystemErrorText(ENOENT));
    const std::string message = WriteFailureText(missing, reason);
    // The text is Windows-1252 like every other: the path's UTF-8 letter is converted.
    EXPECT_NE(message.find("curva citt\xE0.txt"), std::string::npos) << message;
    EXPECT_NE(message.find(reason), std::string::npos) << message;
}

// As an ordinary user: a curve file of mode 0444 is not replaced, and one the user may write in
// a folder the user may not write is written in place.
TEST(PushoverCurveExport, HonoursTheUsersFileModes) {
    const PushoverBlock b = CurveBlock({{0, 0}, {1, 250}});
    EXPECT_WRITER_HONOURS_MODES(::testing::TempDir(), "curva.txt",
                                [&b](const std::string& path, std::string& why) {
                                    return WritePushoverCurve(path, b, &why);
                                });
}

TEST_F(CommandActions, CurveOfTheCurrentCase) {
    EXPECT_EQ(CurrentPushoverBlock(), nullptr);
    risAnalisi = new cRisAnalisi;
    risAnalisi->blocks.assign(2, std::vector<PushoverBlock>(1));
    risAnalisi->blocks[0][0].pointCount = 3;
    risAnalisi->blocks[1][0].pointCount = 7;
    projectSettings.normativeCode = 0;
    projectSettings.pushoverDistribution = 1;
    currentPshCase = 0;
    ASSERT_NE(CurrentPushoverBlock(), nullptr);
    EXPECT_EQ(CurrentPushoverBlock()->pointCount, 7);
    currentPshCase = 5; // an angle the store does not hold
    EXPECT_EQ(CurrentPushoverBlock(), nullptr);
    // D.M. 1996 scans the linear distribution alone, whatever a file selects.
    projectSettings.normativeCode = 1;
    currentPshCase = 0;
    ASSERT_NE(CurrentPushoverBlock(), nullptr);
    EXPECT_EQ(CurrentPushoverBlock()->pointCount, 3);
}
