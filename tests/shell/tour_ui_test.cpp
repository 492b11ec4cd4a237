// Every menu item of the main window on the example project, as a new user on a 1600x1000
// screen, or a laptop's 1366x768, meets them: each window a command opens lies inside the visible MDI area (a tool
// window inside the area's place on the screen). tools/xvfb-smoke.sh runs the tour under a real
// X server and keeps a screenshot after every item in the folder VAK_TOUR_DIR.
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would clash with a field of the results.
#include "analysis/Unana.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pprinter.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"
#include "tests/support/WidgetOverlap.h"

namespace {

using C = CommandId;

std::string Describe(const QWidget* w, const QRect& r) {
    std::ostringstream s;
    s << w->windowTitle().toStdString() << " at " << r.x() << "," << r.y() << " " << r.width()
      << "x" << r.height();
    return s.str();
}

// The windows shown outside the visible MDI area: child windows outside its viewport, tool
// windows outside the viewport's place on the screen.
std::vector<std::string> WindowsOutsideTheArea() {
    std::vector<std::string> outside;
    QMdiArea* area = frmMain->MdiArea();
    const QRect inner = area->viewport()->rect();
    for (QMdiSubWindow* sub : area->subWindowList())
        if (sub->isVisible() && !inner.contains(sub->geometry()))
            outside.push_back(Describe(sub, sub->geometry()) + " in " +
                              Describe(area, inner));
    const QRect onScreen(area->viewport()->mapToGlobal(QPoint(0, 0)), inner.size());
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == frmMain || !dynamic_cast<PFormBase*>(w)) continue;
        if (!onScreen.contains(w->frameGeometry()))
            outside.push_back(Describe(w, w->frameGeometry()) + " in " +
                              Describe(area, onScreen));
    }
    return outside;
}

// The child windows whose title bar cuts their title short.
std::vector<std::string> TitlesCutShort() {
    std::vector<std::string> cut;
    for (QMdiSubWindow* sub : frmMain->MdiArea()->subWindowList()) {
        if (!sub->isVisible() || sub->windowTitle().isEmpty()) continue;
        QStyleOptionTitleBar bar;
        bar.initFrom(sub);
        bar.rect = QRect(0, 0, sub->width(), sub->style()->pixelMetric(QStyle::PM_TitleBarHeight, &bar, sub));
        bar.text = sub->windowTitle();
        bar.titleBarFlags = sub->windowFlags();
        bar.subControls = QStyle::SC_All;
        const QRect label = sub->style()->subControlRect(QStyle::CC_TitleBar, &bar, QStyle::SC_TitleBarLabel, sub);
        QFont font = sub->font();
        font.setBold(true); // the active window's title, the widest
        if (QFontMetrics(font).horizontalAdvance(sub->windowTitle()) > label.width())
            cut.push_back(Describe(sub, sub->geometry()) + ": label " + std::to_string(label.width()));
    }
    return cut;
}

// Pairs of controls laid over each other in the windows shown.
std::vector<std::string> OverlapsInTheWindowsShown() {
    std::vector<std::string> found;
    for (QWidget* w : QApplication::allWidgets()) {
        if (!w->isVisible() || !dynamic_cast<PFormBase*>(w)) continue;
        for (const std::string& pair : OverlappingWidgets(w))
            found.push_back(w->windowTitle().toStdString() + ": " + pair);
    }
    return found;
}

// The program's host, looking at the meter on the screen at its first step, made by the
// analysis from the thread it runs on; the look is taken on the user-interface thread once the
// meter has taken the step.
class MeterWatch : public TProgramHost {
public:
    MeterWatch() { m_previous = SetHost(this); }
    ~MeterWatch() override { SetHost(m_previous); }
    void StepMeter(int n) override {
        TProgramHost::StepMeter(n);
        if (n > 0) OnUiThread([this] { Look(); });
    }
    void Look() {
        QWidget* meter = FormWidget(frmMeter);
        if (looked || !meter) return;
        looked = true;
        meter->repaint();
        const QPoint at = meter->mapToGlobal(QPoint(0, 0));
        shot = QGuiApplication::primaryScreen()
                   ->grabWindow(0, at.x(), at.y(), meter->width(), meter->height())
                   .toImage();
        captionWhole = meter->findChild<QLabel*>() &&
                       meter->findChild<QLabel*>()->text() == meter->windowTitle();
    }
    // The share of black pixels in the meter's picture.
    double BlackShare() const {
        long black = 0;
        for (int y = 0; y < shot.height(); ++y)
            for (int x = 0; x < shot.width(); ++x) black += (shot.pixel(x, y) & 0xffffff) == 0;
        return shot.isNull() ? 1.0 : double(black) / (double(shot.width()) * shot.height());
    }
    bool looked = false, captionWhole = false;
    QImage shot;

private:
    Host* m_previous;
};

// Closes the child windows and the tool windows the last menu opened.
void CloseAll() {
    frmMain->EliminatutteClick();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && dynamic_cast<PFormBase*>(w)) w->close();
    Settle(50);
}

// Commands the tour leaves out: they end the program, discard or overwrite the example, or
// change the language for the next start.
bool LeftOut(CommandId id) {
    switch (id) {
    case C::F_Nuovo:
    case C::F_Apri:
    case C::F_Salva:
    case C::F_SalvaCome:
    case C::F_Esci:
    case C::Italian1:
    case C::English1:
    case C::Spanish1: return true;
    // The 3D view needs OpenGL, which only the real X server has.
    case C::V_Solido: return QGuiApplication::platformName() == QLatin1String("offscreen");
    default: return false;
    }
}

class MenuTour : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("bin");
        example = std::filesystem::weakly_canonical(std::string(VAK_TEST_DATA) +
                                                    "/../../examples/casa-tre-piani.vak")
                      .string();
        options.programPath = m_dir.path().toStdString() + "/bin/vak";
        options.projectPath = example;
        options.showSplash = false;
        SetDocumentOpener([](const std::string&) { return true; });
        SetPrinterSetupResponder([](QPrinter&) { return false; });
        if (const char* dir = std::getenv("VAK_TOUR_DIR")) shots = dir;
    }
    void TearDown() override {
        delete frmMain;
        Settle(0);
        DeleteCheckMessages();
        DeleteAnalysisObjects();
        SetDocumentOpener({});
        SetPrinterSetupResponder({});
    }
    void Shot(const std::string& name) {
        if (shots.empty()) return;
        Settle(300);
        QPixmap screen = QGuiApplication::platformName() == QLatin1String("offscreen")
                             ? frmMain->grab()
                             : QGuiApplication::primaryScreen()->grabWindow(0);
        char number[16];
        std::snprintf(number, sizeof number, "%03d-", ++m_shot);
        screen.save(QString::fromStdString(shots + "/" + number + name + ".png"), "PNG");
    }

    QTemporaryDir m_dir;
    std::string example;
    std::string shots;
    int m_shot = 0;
    StartupOptions options;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(MenuTour, EveryWindowOpensInsideTheMdiArea) {
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitForStartup());
    Settle(100);
    // A desktop's screen, and a laptop's where the test runs again.
    const QSize screen = QGuiApplication::primaryScreen()->geometry().size();
    EXPECT_TRUE(screen == QSize(1600, 1000) || screen == QSize(1366, 768))
        << screen.width() << "x" << screen.height();
    const QSize mainSize = frmMain->size();
    Shot("start");
    CommandId menu = C::None;
    for (const CommandDesc& d : CommandTable()) {
        if (d.kind != CommandKind::Item) continue;
        if (d.parent != menu && Command(d.parent).kind == CommandKind::Menu) {
            CloseAll();
            menu = d.parent;
            // The window commands arrange a few windows of each kind.
            if (menu == C::Finestra)
                for (CommandId open : {C::D_Generali, C::D_Nodi, C::D_Pannelli, C::E_Pianta,
                                       C::V_EqPath, C::A_OpzAnalisi})
                    frmMain->Execute(open);
        }
        if (LeftOut(d.id)) continue;
        SCOPED_TRACE(d.name);
        frmMain->UpdateCommands();
        QAction* action = frmMain->CommandAction(d.id);
        ASSERT_NE(action, nullptr);
        // In menu order each item is enabled by its turn: the analysis runs before the results.
        ASSERT_TRUE(action->isEnabled());
        std::unique_ptr<MeterWatch> meter;
        if (d.id == C::A_Analisi) meter = std::make_unique<MeterWatch>();
        action->trigger();
        Settle(150);
        for (const std::string& w : WindowsOutsideTheArea()) ADD_FAILURE() << w;
        for (const std::string& pair : OverlapsInTheWindowsShown()) ADD_FAILURE() << pair;
        for (const std::string& w : TitlesCutShort()) ADD_FAILURE() << "title cut short: " << w;
        Shot(d.name);
        // Nothing the menus open makes the main window grow.
        EXPECT_EQ(frmMain->size(), mainSize);
        // The model check of the example finds nothing, and says so.
        if (d.id == C::M_Genera) {
            ASSERT_FALSE(dialogs.boxes.empty());
            EXPECT_EQ(dialogs.boxes.back().rfind("Controllo modello|Nessun errore", 0), 0u);
        }
        if (meter) {
            ASSERT_TRUE(meter->looked);
            if (!shots.empty()) meter->shot.save(QString::fromStdString(shots + "/meter.png"));
            EXPECT_LT(meter->BlackShare(), 0.2);
            EXPECT_TRUE(meter->captionWhole);
        }
    }
    CloseAll();
}
