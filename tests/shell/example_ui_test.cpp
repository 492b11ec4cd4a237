// The example project end to end through the main window: opened from the command line, the
// analysis command run on it, the program closed. Run under a real X server by
// tools/xvfb-smoke.sh, which asks for a screenshot through VAK_SCREENSHOT.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTemporaryDir>
#include <cstdlib>
#include <filesystem>
#include <string>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "platform/Pcursor.h"
#include "shell/FormCheck.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/GlDriverKept.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

TEST(ExampleInTheProgram, OpensAnalysesAndCloses) {
    TestApp();
    // On a screen (the smoke run) the tour's 3D view loads Mesa's driver and unloads it again.
    if (QGuiApplication::platformName() == QLatin1String("xcb")) GlDriverKept::Install();
    ScriptedDialogs dialogs;
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QDir(dir.path()).mkpath("bin");
    const std::string example = std::filesystem::weakly_canonical(ExampleProjectPath()).string();
    StartupOptions options;
    options.programPath = dir.path().toStdString() + "/bin/vak";
    options.projectPath = example;
    options.showSplash = false;

    ASSERT_TRUE(StartProgram(options));
    ASSERT_NE(frmMain, nullptr);
    ASSERT_TRUE(WaitForStartup());
    Settle(50);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(frmMain->windowTitle().toStdString(), "Quarzel 2000 >> " + example);
    EXPECT_EQ(frmMain->fileName, example);
    EXPECT_EQ(modelState[0], 1);
    EXPECT_EQ(modelCounts.livCount, 4);

    frmMain->A_AnalisiClick();
    Settle(50);
    EXPECT_EQ(modelState[5], 1);
    EXPECT_EQ(modelState[6], 1);
    EXPECT_EQ(modelState[0], 0); // the results are new data
    // No check errors; the check window is open only for warnings.
    EXPECT_EQ(modelState[2], 0);
    EXPECT_EQ(frmCheck != nullptr, modelState[1] != 0);
    EXPECT_EQ(frmMeter, nullptr);
    EXPECT_EQ(ScreenCursor(), crDefault);
    // L'Aquila is a seismic site: both summaries open.
    EXPECT_NE(tbQst, nullptr);
    EXPECT_NE(tbQph, nullptr);
    EXPECT_TRUE(dialogs.boxes.empty());

    if (const char* shot = std::getenv("VAK_SCREENSHOT")) {
        Settle(500);
        QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(screen.save(QString::fromLocal8Bit(shot), "PNG")) << shot;
    }

    // Closing asks about the unsaved results; No closes the program.
    dialogs.answers = {PAnswer::No};
    EXPECT_TRUE(frmMain->close());
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{"Vak 2000|I dati sono stati modificati. Vuoi salvare?"});
    EXPECT_EQ(tbQst, nullptr);
    EXPECT_EQ(tbQph, nullptr);
    delete frmMain;
    Settle(0);
    DeleteCheckMessages();
}
