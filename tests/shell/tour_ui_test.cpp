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
#include <QHeaderView>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QStatusBar>
#include <QStyle>
#include <QStyleOption>
#include <QTemporaryDir>
#include <QTest>
#include <algorithm>
#include <array>
#include <cstdlib>
#include <memory>
#include <filesystem>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Pprinter.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/GlDriverKept.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"
#include "tests/support/WidgetOverlap.h"
#include "view3d/U3dmdl.h"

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

// The windows of their own whose title the window manager's title bar would cut short.
std::vector<std::string> ToolWindowTitlesCutShort() {
    std::vector<std::string> cut;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible() || w == frmMain || !dynamic_cast<PFormBase*>(w) ||
            w->windowTitle().isEmpty())
            continue;
        if (w->width() < TitleBarWidth(*w, w->windowTitle()))
            cut.push_back(Describe(w, w->geometry()) + ": title needs " +
                          std::to_string(TitleBarWidth(*w, w->windowTitle())));
    }
    return cut;
}

// The texts of the tables shown that their columns cut short: the captions, and the cells of
// the first rows, but for a column as wide as a column grows (40 letters), whose cells show
// the rest in their tooltip.
std::vector<std::string> TableTextsCutShort() {
    std::vector<std::string> cut;
    for (QWidget* w : QApplication::allWidgets()) {
        auto* grid = dynamic_cast<PGrid*>(w);
        if (!grid || !grid->isVisible()) continue;
        const QAbstractItemModel* model = grid->model();
        const int margins =
            2 * (grid->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, grid) + 1) + 2;
        const int widest = grid->fontMetrics().averageCharWidth() * 40;
        const std::string table = grid->window()->windowTitle().toStdString();
        for (int c = 0; c < model->columnCount(); ++c) {
            if (grid->isColumnHidden(c)) continue;
            const int width = grid->columnWidth(c);
            const QString caption = model->headerData(c, Qt::Horizontal).toString();
            if (grid->horizontalHeader()->sectionSizeHint(c) > width)
                cut.push_back(table + ": caption " + caption.toStdString());
            for (int r = 0; r < std::min(model->rowCount(), 60); ++r) {
                const QModelIndex at = model->index(r, c);
                const QString text = model->data(at, Qt::DisplayRole).toString();
                QFont font = grid->font();
                font.setBold(model->data(at, Qt::FontRole).value<QFont>().bold());
                if (width < widest && QFontMetrics(font).horizontalAdvance(text) + margins > width)
                    cut.push_back(table + ": " + caption.toStdString() + " row " +
                                  std::to_string(r + 1) + " \"" + text.toStdString() + "\"");
            }
        }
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
        // On a screen (the smoke run) the tour's 3D view loads Mesa's driver and unloads it.
        if (QGuiApplication::platformName() == QLatin1String("xcb")) GlDriverKept::Install();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("bin");
        example = std::filesystem::weakly_canonical(ExampleProjectPath()).string();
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
        for (const std::string& w : ToolWindowTitlesCutShort())
            ADD_FAILURE() << "title cut short: " << w;
        for (const std::string& t : TableTextsCutShort()) ADD_FAILURE() << "cut short: " << t;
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

// The status bar's texts, alone and together as a command leaves them: the close asked during
// the work beside the messages of the check, an operation's refusal, the units, the longest
// hint of the menus. Each is shown whole in its panel, on a laptop's screen too.
TEST_F(MenuTour, EveryStatusTextShowsWhole) {
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitForStartup());
    Settle(100);
    const auto text = [](int id) { return QString::fromStdString(Cp1252ToUtf8(LoadStr(id))); };
    QString longestHint;
    for (const QAction* a : frmMain->findChildren<QAction*>())
        if (a->statusTip().size() > longestHint.size()) longestHint = a->statusTip();
    const QString messages = text(10014) + "12" + text(10015) + text(10016);
    struct Case {
        const char* name;
        std::array<QString, 4> panels; // empty: as the program left it
    } cases[] = {
        {"chiusura richiesta", {"", text(61601), "", ""}},
        {"chiusura richiesta con i messaggi", {"", text(61601), messages, text(9015)}},
        {"operazione annullata", {"", text(30511), messages, text(9016)}},
        {"suggerimento", {longestHint, text(30510), "", ""}},
    };
    QStatusBar* bar = frmMain->statusBar();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        for (int i = 0; i < 4; ++i)
            frmMain->SetStatusPanel(i, c.panels[static_cast<size_t>(i)]);
        // Laid out, with no timer let run: the main timer would put its own texts back.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        for (int i = 0; i < 4; ++i) {
            const QString& shown = c.panels[static_cast<size_t>(i)];
            if (shown.isEmpty()) continue;
            SCOPED_TRACE(shown.toStdString());
            QLabel* panel = nullptr;
            for (QLabel* l : bar->findChildren<QLabel*>())
                if (l->text() == shown) panel = l;
            ASSERT_NE(panel, nullptr);
            EXPECT_GE(panel->contentsRect().width(),
                      panel->fontMetrics().horizontalAdvance(shown) + 2 * panel->margin());
            EXPECT_LE(panel->geometry().right(), bar->contentsRect().right());
        }
    }
}

// Escape closes the previews as it closes the small tool windows; Ctrl+F4 closes the child
// window it is typed in, whichever it is, the 3D view (on a real X server) among them.
TEST_F(MenuTour, EscapeAndCtrlF4CloseWhatTheyCloseElsewhere) {
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitForStartup());
    Settle(100);
    frmMain->A_AnalisiClick();
    ASSERT_EQ(modelState[6], 1);
    const auto reportPreview = [] {
        ShowReportComposer();
        auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
        if (!composer) return;
        composer->BtnDefaultClick();
        composer->BtnPrwClick();
    };
    const auto drawingPreview = [] {
        ShowDrawingComposer();
        auto* composer = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        if (!composer) return;
        composer->BtnSelezioneClick();
        composer->btnPreviewClick();
    };
    const auto command = [](CommandId id) { return [id] { frmMain->Execute(id); }; };
    using Shown = FormHandle* (*)();
    struct Case {
        const char* name;
        std::function<void()> open;
        Shown window;
        QKeyCombination key;
    } cases[] = {
        {"anteprima disegni, Esc", drawingPreview, [] { return tbDprw; }, Qt::Key_Escape},
        {"anteprima tabulato, Esc", reportPreview, [] { return tbTprw; }, Qt::Key_Escape},
        {"anteprima tabulato, Ctrl+F4", reportPreview, [] { return tbTprw; },
         Qt::CTRL | Qt::Key_F4},
        {"pianta, Ctrl+F4", command(C::E_Pianta), []() -> FormHandle* { return frmDisPia; },
         Qt::CTRL | Qt::Key_F4},
        {"nodi, Ctrl+F4", command(C::D_Nodi), []() -> FormHandle* { return grxNod; },
         Qt::CTRL | Qt::Key_F4},
        {"vista 3D, Ctrl+F4", command(C::V_Solido), [] { return d3Mdl; }, Qt::CTRL | Qt::Key_F4},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The 3D view needs OpenGL, which only the real X server has.
        if (c.window == cases[5].window && LeftOut(C::V_Solido)) continue;
        c.open();
        Settle(100);
        QWidget* window = FormWidget(c.window());
        ASSERT_NE(window, nullptr);
        // Keys go to the active window, as the user's would.
        window->window()->activateWindow();
        ASSERT_TRUE(
            SettleUntil([window] { return QApplication::activeWindow() == window->window(); }, 5000));
        QWidget* typedIn = QApplication::focusWidget() ? QApplication::focusWidget() : window;
        // A child window whose contents take no focus (the 3D view) leaves it on its frame.
        ASSERT_TRUE(window == typedIn || window->isAncestorOf(typedIn) ||
                    typedIn == window->parentWidget())
            << typedIn->metaObject()->className();
        QTest::keyClick(typedIn, c.key.key(), c.key.keyboardModifiers());
        Settle(50);
        EXPECT_EQ(c.window(), nullptr);
        CloseAll();
    }
}
