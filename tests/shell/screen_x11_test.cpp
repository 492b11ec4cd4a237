// The program on a real X server, as tools/xvfb-wm.sh runs it: with a window manager and with
// none, on a laptop's 1366x768 screen and on 1600x1000. What the screen shows is read back from
// the server: the main window's frame inside the work area, and the progress meter painted with
// its caption and a growing bar all through the long commands on a large building: the
// analysis, the report as an RTF file and in its preview, the drawing sheets exported as DXF
// files and the 3D view's modal animation.
#include <gtest/gtest.h>

// Before Qt, whose "slots" keyword would clash with a field of the results.
#include "analysis/Unana.h"

#include <QMdiSubWindow>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QPixmap>
#include <QPlatformSurfaceEvent>
#include <QProgressBar>
#include <QScreen>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <QWindow>
#include <QToolBar>
#include <QPointer>
#include <QProcess>
#include <xcb/xcb.h>
#include <algorithm>
#include <atomic>
#include <climits>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include <unistd.h>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Uoutput.h"
#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "platform/Pform.h"
#include "platform/Pgl.h"
#include "platform/Pinifile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/EventsDuringWork.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/GlDriverKept.h"
#include "tests/support/LargeBuilding.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"
#include "view3d/F3dmdl.h"

// Last: Xlib's names (None, Bool, Status...) would clash with Qt's and the program's.
#include <X11/Xlib.h>
#include <X11/keysym.h>

namespace {

std::string Example() {
    return std::filesystem::weakly_canonical(ExampleProjectPath()).string();
}

std::string Text(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) +
           "x" + std::to_string(r.height());
}

// The limit of a wait for what the program or the window system does in its own time: only a
// hang reaches it. At 4 % of one processor the sanitizer build's windows take tens of seconds to
// come on the screen, and the program started anew took three minutes to show its main window.
constexpr int kHangMs = 300000;
constexpr int kProgramHangMs = 900000;

bool UnderWindowManager() {
    const char* wm = std::getenv("VAK_WM");
    return wm && std::string(wm) != "none";
}

xcb_connection_t* XConnection() {
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 ? x11->connection() : nullptr;
}

xcb_atom_t Atom(const char* name) {
    xcb_connection_t* c = XConnection();
    xcb_intern_atom_reply_t* reply =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, uint16_t(strlen(name)), name), nullptr);
    const xcb_atom_t atom = reply ? reply->atom : xcb_atom_t(XCB_ATOM_NONE);
    free(reply);
    return atom;
}

class OnTheScreen : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        GlDriverKept::Install();
        ASSERT_EQ(QGuiApplication::platformName(), QLatin1String("xcb"));
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("bin");
        // A first start: no INI file from an earlier run.
        options.programPath = m_dir.path().toStdString() + "/bin/vak";
        options.showSplash = false;
    }
    void TearDown() override {
        delete frmMain;
        Settle(0);
        DeleteCheckMessages();
        DeleteAnalysisObjects();
    }

    QTemporaryDir m_dir;
    StartupOptions options;
    ScriptedDialogs dialogs;
};

bool Viewable(QWidget* window);
uint32_t WmState(QWidget* window);

// Where the X server has the window, on the screen.
QRect OnTheServer(QWidget* window) {
    xcb_connection_t* c = XConnection();
    const xcb_window_t id = xcb_window_t(window->winId());
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
    xcb_translate_coordinates_reply_t* t = xcb_translate_coordinates_reply(
        c, xcb_translate_coordinates(c, id, root, 0, 0), nullptr);
    QRect r;
    if (g && t) r = QRect(t->dst_x, t->dst_y, g->width, g->height);
    free(g);
    free(t);
    return r;
}

// Lets the window come on the screen: mapped, and managed by the window manager where there is
// one. On a loaded machine this may come well after the first moments.
bool WaitManaged(QWidget* window) {
    return SettleUntil(
        [window] { return Viewable(window) && (!UnderWindowManager() || WmState(window) == 1); },
        kHangMs);
}

// The same, the window framed, and the program told where it stands.
bool WaitInPlace(QWidget* window) {
    return WaitManaged(window) &&
           SettleUntil(
               [window] {
                   return window->geometry() == OnTheServer(window) &&
                          (!UnderWindowManager() ||
                           window->frameGeometry() != window->geometry());
               },
               kHangMs);
}

bool WindowManagerCaughtUp();

// Lets where a window stands settle: the server, and the window manager where there is one, have
// carried out every request the program made of them so far, and the program has read back where
// the window is. A place seen between a request and its answer is a passing one.
bool PlaceSettled(QWidget* window) {
    return SettleUntil(
        [window] {
            const QRect before = window->frameGeometry();
            if (UnderWindowManager()) {
                if (!WindowManagerCaughtUp()) return false;
            } else {
                // A reply comes after every request made before its own.
                xcb_connection_t* c = XConnection();
                free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), nullptr));
            }
            Settle(0);
            return window->frameGeometry() == before && window->geometry() == OnTheServer(window);
        },
        kHangMs);
}

// The main window's whole frame, title bar to status bar, inside the work area, framed by the
// window manager where there is one.
void ExpectMainWindowInsideTheWorkArea() {
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    QStatusBar* status = frmMain->statusBar();
    const auto statusBar = [status] {
        return QRect(status->mapToGlobal(QPoint(0, 0)), status->size());
    };
    ASSERT_TRUE(WaitInPlace(frmMain)) << "the main window never came on the screen";
    // The program fits the window into the work area once the window manager has framed it, and
    // a window manager may move it once more after its frame.
    ASSERT_TRUE(SettleUntil(
        [&] { return area.contains(frmMain->frameGeometry()) && area.contains(statusBar()); },
        kHangMs))
        << "the main window never came wholly inside the work area: " << Text(frmMain->frameGeometry())
        << ", status bar " << Text(statusBar()) << " in " << Text(area);
    // Judged where it stays, not where it passed.
    ASSERT_TRUE(PlaceSettled(frmMain)) << "the main window's place never settled";
    const QRect frame = frmMain->frameGeometry();
    if (UnderWindowManager()) {
        EXPECT_NE(frame, frmMain->geometry()) << "no window manager framed the main window";
    }
    EXPECT_TRUE(area.contains(frame)) << Text(frame) << " in " << Text(area);
    const QRect bar = statusBar();
    EXPECT_TRUE(status->isVisible());
    EXPECT_TRUE(area.contains(bar)) << "status bar " << Text(bar) << " in " << Text(area);
    // Wide enough for every button of the tool bars: none hides behind the bar's arrow.
    for (const QToolBar* tools : frmMain->findChildren<QToolBar*>())
        EXPECT_GE(tools->width(), tools->sizeHint().width()) << tools->windowTitle().toStdString();
}

TEST_F(OnTheScreen, TheMainWindowOpensWhollyInsideTheWorkArea) {
    // The placement of the INI file beside the program, written by the run before, on this
    // screen or a larger one; none at a first start.
    struct Start {
        const char* name;
        int left, top, width, height;
        bool maximised;
    };
    const Start starts[] = {
        {"first start", 0, 0, 0, 0, false},
        {"the run before", -1, 0, 0, 0, false},
        {"a larger screen", 300, 120, 1900, 1150, false},
        {"a larger screen, maximised", 40, 60, 1900, 1150, true},
    };
    const std::string ini = m_dir.path().toStdString() + "/vak.INI";
    options.iniPath = ini;
    for (const Start& start : starts) {
        SCOPED_TRACE(start.name);
        if (start.width > 0) {
            PIniFile file(ini);
            file.WriteInteger("frmMain", "Left", start.left);
            file.WriteInteger("frmMain", "Top", start.top);
            file.WriteInteger("frmMain", "Width", start.width);
            file.WriteInteger("frmMain", "Height", start.height);
            file.WriteBool("frmMain", "InitMax", start.maximised);
            ASSERT_TRUE(file.UpdateFile());
        } else if (start.left == 0) {
            std::filesystem::remove(ini);
        }
        ASSERT_TRUE(StartProgram(options));
        ASSERT_NO_FATAL_FAILURE(ExpectMainWindowInsideTheWorkArea());
        // Closing writes the placement the next start reads.
        frmMain->SaveIniSettings();
        delete frmMain;
        Settle(100);
    }
}

// Counts the native windows a window loses: the window system's surface destroyed under it.
class SurfaceWatch : public QObject {
public:
    explicit SurfaceWatch(QWindow* window) { window->installEventFilter(this); }
    int destroyed = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::PlatformSurface &&
            static_cast<QPlatformSurfaceEvent*>(event)->surfaceEventType() ==
                QPlatformSurfaceEvent::SurfaceAboutToBeDestroyed)
            ++destroyed;
        return false;
    }
};

// The libraries of an OpenGL driver that a process has loaded (the window system's own glue, the
// vendor library, the driver), as its memory map shows them.
std::vector<std::string> OpenGlDriverIn(const std::string& maps) {
    std::vector<std::string> found;
    for (const char* name : {"libqxcb-glx-integration", "libqxcb-egl-integration", "libGLX_mesa",
                             "libEGL_mesa", "_dri.so", "libgallium", "libLLVM"})
        if (maps.find(name) != std::string::npos) found.emplace_back(name);
    return found;
}

std::string ReadWhole(const std::string& path) {
    std::ifstream in(path);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// The number after a "Name:" line of /proc/PID/status.
long StatusValue(const std::string& status, const std::string& name) {
    const size_t at = status.find("\n" + name + ":");
    return at == std::string::npos ? -1 : std::atol(status.c_str() + at + name.size() + 2);
}

// Whether a window below the root, framed or not, is the viewable main window of process pid.
bool MainWindowOf(qint64 pid, xcb_window_t window, int depth = 0) {
    xcb_connection_t* c = XConnection();
    xcb_get_property_reply_t* owner = xcb_get_property_reply(
        c, xcb_get_property(c, 0, window, Atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 0, 1), nullptr);
    const bool ours = owner && xcb_get_property_value_length(owner) == 4 &&
                      *static_cast<const uint32_t*>(xcb_get_property_value(owner)) == pid;
    free(owner);
    if (ours) {
        xcb_get_property_reply_t* name = xcb_get_property_reply(
            c, xcb_get_property(c, 0, window, Atom("_NET_WM_NAME"), XCB_ATOM_ANY, 0, 64), nullptr);
        const std::string title =
            name ? std::string(static_cast<const char*>(xcb_get_property_value(name)),
                               size_t(xcb_get_property_value_length(name)))
                 : std::string();
        free(name);
        xcb_get_window_attributes_reply_t* a = xcb_get_window_attributes_reply(
            c, xcb_get_window_attributes(c, window), nullptr);
        const bool viewable = a && a->map_state == XCB_MAP_STATE_VIEWABLE;
        free(a);
        // The main window's caption with a new model; Qt adds the program's name after it. The
        // splash, untitled, bears the program's name alone.
        if (viewable && title.rfind("Quarzel 2000", 0) == 0) return true;
    }
    if (depth >= 2) return false;
    xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, window), nullptr);
    bool found = false;
    if (tree) {
        const xcb_window_t* children = xcb_query_tree_children(tree);
        for (int i = 0; !found && i < xcb_query_tree_children_length(tree); ++i)
            found = MainWindowOf(pid, children[i], depth + 1);
    }
    free(tree);
    return found;
}

// The processor time a process has used, in clock ticks, and whether one of its threads is
// running or waits for a processor: a process that has used none, none of its threads
// runnable, is idle, however loaded the machine.
struct ProcessorUse {
    long ticks = -1;
    bool running = true;
};
ProcessorUse ProcessorUseOf(qint64 pid) {
    ProcessorUse use;
    const std::string proc = "/proc/" + std::to_string(pid);
    // utime and stime, the 14th and 15th fields, after the name in brackets.
    const std::string stat = ReadWhole(proc + "/stat");
    const size_t name = stat.rfind(')');
    if (name == std::string::npos) return use;
    std::istringstream fields(stat.substr(name + 2));
    std::string field;
    long utime = 0, stime = 0;
    for (int i = 3; i <= 15 && fields >> field; ++i) {
        if (i == 14) utime = std::atol(field.c_str());
        if (i == 15) stime = std::atol(field.c_str());
    }
    use.ticks = utime + stime;
    use.running = false;
    std::error_code error;
    for (const auto& task : std::filesystem::directory_iterator(proc + "/task", error)) {
        const std::string taskStat = ReadWhole(task.path().string() + "/stat");
        const size_t at = taskStat.rfind(')');
        if (at != std::string::npos && at + 2 < taskStat.size() && taskStat[at + 2] == 'R')
            use.running = true;
    }
    return use;
}

// The threads of a process but those of Qt's thread pool: the image work of the start takes as
// many as its pieces overlapped, up to one a processor, which is a matter of speed, and they
// linger half a minute after it.
long ThreadsBesidesThePool(qint64 pid) {
    long threads = 0;
    std::error_code error;
    for (const auto& task :
         std::filesystem::directory_iterator("/proc/" + std::to_string(pid) + "/task", error))
        threads += ReadWhole(task.path().string() + "/comm") != "Thread (pooled)\n";
    return error ? -1 : threads;
}

// The program at rest with its main window on the screen, started as a user starts it; what did
// not come, if anything, in missed.
struct AtRest {
    std::string maps;
    long rssKb = -1, threads = -1;
    ProcessorUse processor;
    std::string missed;
    qint64 windowMs = -1, restMs = -1; // how long each took to come
};
AtRest ProgramAtRest(const QString& setting) {
    AtRest rest;
    const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
    if (!folder) {
        rest.missed = "no VAK_PROGRAM_FOLDER to start the program from";
        return rest;
    }
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    if (!setting.isEmpty())
        environment.insert(setting.section('=', 0, 0), setting.section('=', 1));
    program.setProcessEnvironment(environment);
    program.start(QString::fromLocal8Bit(folder) + "/vak", {});
    if (!program.waitForStarted(kProgramHangMs)) {
        rest.missed = "the program did not start: " + program.errorString().toStdString();
        return rest;
    }
    const qint64 pid = program.processId();
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root;
    QElapsedTimer waited;
    waited.start();
    bool ended = false;
    while (!MainWindowOf(pid, root) && waited.elapsed() < kProgramHangMs && !ended)
        ended = program.waitForFinished(50);
    if (ended) {
        rest.missed = "the program ended before its main window came on the screen: " +
                      program.readAllStandardError().toStdString();
    } else if (!MainWindowOf(pid, root)) {
        rest.missed = "the program's main window never came on the screen";
    } else {
        rest.windowMs = waited.elapsed();
        // Past its start, the splash gone and the about box shown: at rest once it has used no
        // processor time between two looks, none of its threads waiting to run, and its memory
        // and its threads stay as they are. A program kept from running on a loaded machine
        // has a thread waiting to run.
        const std::string proc = "/proc/" + std::to_string(pid);
        bool quiet = false;
        waited.restart();
        for (AtRest before; !quiet && waited.elapsed() < kProgramHangMs; before = rest) {
            usleep(250000);
            rest.maps = ReadWhole(proc + "/maps");
            const std::string status = ReadWhole(proc + "/status");
            rest.rssKb = StatusValue(status, "VmRSS");
            rest.threads = ThreadsBesidesThePool(pid);
            rest.processor = ProcessorUseOf(pid);
            quiet = rest.threads == before.threads && std::abs(rest.rssKb - before.rssKb) < 256 &&
                    rest.processor.ticks == before.processor.ticks && !rest.processor.running &&
                    !before.processor.running;
        }
        rest.restMs = waited.elapsed();
        if (!quiet) rest.missed = "the program never came to rest with its main window shown";
    }
    program.kill();
    program.waitForFinished(kProgramHangMs);
    std::cout << "main window after " << rest.windowMs << " ms, at rest " << rest.restMs
              << " ms later\n";
    return rest;
}

TEST_F(OnTheScreen, TheIdleMainWindowLoadsNoOpenGl) {
    // The main window once drew through OpenGL from its start, for a 3D view that might come:
    // the driver and its threads loaded, some 100 MB more, and every repaint through it.
    const AtRest idle = ProgramAtRest({});
    ASSERT_EQ(idle.missed, "");
    ASSERT_GT(idle.rssKb, 0);
    EXPECT_TRUE(OpenGlDriverIn(idle.maps).empty()) << OpenGlDriverIn(idle.maps).front();
    const AtRest withoutGl = ProgramAtRest("QT_XCB_GL_INTEGRATION=none");
    ASSERT_EQ(withoutGl.missed, "") << "with QT_XCB_GL_INTEGRATION=none";
    ASSERT_GT(withoutGl.rssKb, 0);
    EXPECT_LE(idle.rssKb, withoutGl.rssKb + 24 * 1024) << idle.rssKb << " kB against "
                                                         << withoutGl.rssKb << " kB";
    EXPECT_LE(idle.threads, withoutGl.threads + 4);
}

TEST_F(OnTheScreen, OpeningThe3dViewKeepsTheMainWindow) {
    // Once the main window was made again as an OpenGL surface: the screen went black, and the
    // new window landed lower and to the right, past the edge of a small screen.
    options.projectPath = Example();
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitInPlace(frmMain));
    const WId id = frmMain->winId();
    const QRect frame = frmMain->frameGeometry(), inner = frmMain->geometry();
    SurfaceWatch watch(frmMain->windowHandle());
    ShowView3dWindow();
    auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
    ASSERT_NE(view, nullptr);
    // The context is made at the view's first paint.
    EXPECT_TRUE(SettleUntil([view] { return view->OpenGLCanvas->HasContext(); }));
    EXPECT_GT(view->OpenGLCanvas->grabFramebuffer().width(), 0);
    EXPECT_EQ(watch.destroyed, 0);
    EXPECT_EQ(frmMain->winId(), id);
    EXPECT_EQ(frmMain->frameGeometry(), frame) << Text(frmMain->frameGeometry()) << " was " << Text(frame);
    EXPECT_EQ(frmMain->geometry(), inner) << Text(frmMain->geometry()) << " was " << Text(inner);
    // The view does draw through OpenGL: the driver is loaded now.
    EXPECT_FALSE(OpenGlDriverIn(ReadWhole("/proc/self/maps")).empty());
    CloseForm(d3Mdl);
    Settle(100);
    EXPECT_EQ(frmMain->winId(), id);
}

// Where a window of the program stands on the screen: a window of its own by its frame, a
// child window of the main one by its place in the frame's area.
QRect OnScreen(const QWidget* w) {
    if (w->isWindow()) return w->frameGeometry();
    const QWidget* outer = w->parentWidget() && w->parentWidget()->inherits("QMdiSubWindow")
                               ? w->parentWidget()
                               : w;
    return QRect(outer->mapToGlobal(QPoint(0, 0)), outer->size());
}

TEST_F(OnTheScreen, TheComposersAndPreviewsOpenWhollyOnTheScreen) {
    options.projectPath = Example();
    ASSERT_TRUE(StartProgram(options));
    // On a loaded machine the project is opened well after the first 200 ms.
    ASSERT_TRUE(WaitForStartup());
    ASSERT_TRUE(WaitInPlace(frmMain));
    frmMain->A_AnalisiClick();
    ASSERT_EQ(modelState[6], 1);
    const QRect area = QGuiApplication::primaryScreen()->availableGeometry();
    const auto expectInside = [&](FormHandle* form, const char* name) {
        ASSERT_NE(form, nullptr) << name;
        QWidget* w = FormWidget(form);
        ASSERT_NE(w, nullptr) << name;
        // A window of its own comes on the screen in its own time, and the window manager may
        // move it as it frames it, or the program as it learns the frame.
        if (w->isWindow()) {
            ASSERT_TRUE(WaitManaged(w)) << name << " never came on the screen";
        }
        ASSERT_TRUE(SettleUntil([&] { return w->isVisible() && area.contains(OnScreen(w)); },
                                kHangMs))
            << name << " never came wholly on the screen: " << Text(OnScreen(w)) << " in "
            << Text(area);
        // Judged where it stays, not where it passed.
        ASSERT_TRUE(PlaceSettled(w->window())) << name << ": its place never settled";
        EXPECT_TRUE(w->isVisible()) << name;
        EXPECT_TRUE(area.contains(OnScreen(w))) << name << " " << Text(OnScreen(w)) << " in "
                                                << Text(area);
    };
    ShowReportComposer();
    ASSERT_NO_FATAL_FAILURE(expectInside(tbStampaTab, "Composizione Tabulato"));
    auto* report = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(report, nullptr);
    report->BtnDefaultClick();
    report->BtnPrwClick();
    ASSERT_NO_FATAL_FAILURE(expectInside(tbTprw, "Preview tabulato"));
    CloseForm(tbTprw);
    CloseForm(tbStampaTab);
    Settle(100);
    ShowDrawingComposer();
    ASSERT_NO_FATAL_FAILURE(expectInside(tbStampaDis, "Composizione dei disegni"));
    auto* sheets = dynamic_cast<TtbStampaDis*>(tbStampaDis);
    ASSERT_NE(sheets, nullptr);
    sheets->BtnSelezioneClick();
    sheets->btnPreviewClick();
    ASSERT_NO_FATAL_FAILURE(expectInside(tbDprw, "Preview disegni"));
    CloseForm(tbDprw);
    CloseForm(tbStampaDis);
    Settle(100);
}

// A message about the window, of 32-bit data.
xcb_client_message_event_t WindowMessage(QWidget* window, const char* type) {
    xcb_client_message_event_t event{};
    event.response_type = XCB_CLIENT_MESSAGE;
    event.format = 32;
    event.window = xcb_window_t(window->winId());
    event.type = Atom(type);
    return event;
}

// Asks the window to close as a window manager does for its close button or Alt+F4.
void AskToCloseAsTheWindowManager(QWidget* window) {
    xcb_client_message_event_t event = WindowMessage(window, "WM_PROTOCOLS");
    event.data.data32[0] = Atom("WM_DELETE_WINDOW");
    event.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(XConnection(), 0, event.window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(XConnection());
}

// The functions the window lets a window manager offer (_MOTIF_WM_HINTS), all when it says
// nothing.
// The flag that the hints name the functions, and the functions' bits.
constexpr uint32_t kMwmFunctionsGiven = 1;
constexpr uint32_t kMwmAll = 1, kMwmMinimise = 8, kMwmMaximise = 16;
uint32_t WindowManagerFunctions(QWidget* window) {
    xcb_connection_t* c = XConnection();
    const xcb_atom_t hints = Atom("_MOTIF_WM_HINTS");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), hints, hints, 0, 5), nullptr);
    uint32_t functions = kMwmAll;
    if (reply && xcb_get_property_value_length(reply) >= 8) {
        const auto* v = static_cast<const uint32_t*>(xcb_get_property_value(reply));
        if (v[0] & kMwmFunctionsGiven) functions = v[1];
    }
    free(reply);
    return functions;
}

// Holds a command's work, on its own thread, at the meter's calls until the test has seen what
// it waits for there: a fast build would end the work before the meter is on the screen or the
// user has done anything. Installed over the program's host, it hands every call on, and the
// meter's steps come to it as they come to the program's: gathered into the meter's repaints.
class HeldWork : public Host {
public:
    // The meter as the work has set it so far.
    struct Meter {
        std::string caption;
        int position = 0, range = 0;
    };
    // Asked on the work's thread at each call: what the work waits for, asked on the
    // user-interface thread from once the meter has taken the call; nothing goes on at once.
    using Hold = std::function<std::function<bool()>(const Meter&)>;
    explicit HeldWork(Hold hold) : m_hold(std::move(hold)), m_program(SetHost(this)) {}
    ~HeldWork() override { SetHost(m_program); }
    HeldWork(const HeldWork&) = delete;
    HeldWork& operator=(const HeldWork&) = delete;
    // Whether the work was let go without what it was held for.
    bool HeldInVain() const { return m_heldInVain; }

    bool AskYesNo(const std::string& caption, const std::string& text) override {
        return m_program->AskYesNo(caption, text);
    }
    void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override {
        m_program->ShowMessage(caption, text, icon);
    }
    void ShowMeter(const std::string& caption) override {
        m_program->ShowMeter(caption);
        std::unique_lock lock(m_mutex);
        m_meter = caption.empty() ? Meter{} : Meter{caption, m_meter.position, m_meter.range};
        if (!caption.empty()) Wait(lock);
    }
    void StepMeter(int n) override {
        m_program->StepMeter(n);
        std::unique_lock lock(m_mutex);
        if (n < 0) {
            m_meter.range = -n;
            m_meter.position = 0;
        } else {
            const long long most = m_meter.range > 0 ? m_meter.range : INT_MAX;
            m_meter.position = int(std::min(most, 0LL + m_meter.position + n));
        }
        Wait(lock);
    }
    void RefreshPanelProperties() override { m_program->RefreshPanelProperties(); }
    bool PanelPropertiesOpen() override { return m_program->PanelPropertiesOpen(); }
    char DecimalSeparator() override { return m_program->DecimalSeparator(); }
    bool MeterRepaints() const override { return m_program->MeterRepaints(); }
    void RunLongWork(const std::function<void()>& work) override { m_program->RunLongWork(work); }

private:
    void Wait(std::unique_lock<std::mutex>& lock) {
        // Work on the user-interface thread is not held: nothing would paint meanwhile.
        if (QThread::currentThread() == QCoreApplication::instance()->thread()) return;
        const std::function<bool()> seen = m_hold(m_meter);
        lock.unlock();
        if (!seen || m_heldInVain) return;
        // What never comes (a meter that never shows) lets the work go on in the end, and
        // holds it no more, for the test to fail.
        const auto limit = std::chrono::steady_clock::now() + std::chrono::milliseconds(kHangMs);
        for (;;) {
            bool done = false;
            OnUiThreadAndWait([&] { done = seen(); });
            if (done) return;
            if (std::chrono::steady_clock::now() > limit) {
                m_heldInVain = true;
                return;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
    }
    Hold m_hold;
    std::atomic<bool> m_heldInVain{false};
    Host* m_program;
    std::mutex m_mutex;
    Meter m_meter;
};

// What a grab of the meter shows.
struct MeterShot {
    QString caption;
    QPoint centre;  // of the window, on the screen
    QSize size;     // of the window
    int textPixels; // dark pixels where the caption is written
    int barFill;    // columns of the bar painted in the highlight colour
    double black;   // share of black pixels in the whole window
};

// Grabs the meter from the screen while it is open; asked to, it also asks the meter to close
// at every look, as the user would with the window manager's close. Grabbing, it holds the
// work at each new caption and at each fifth of the bar until it has grabbed the meter twice
// more, whatever the speed of the work.
class MeterCamera : public QObject {
public:
    explicit MeterCamera(bool askToClose = false) : m_askToClose(askToClose) {
        m_timer.setInterval(40);
        connect(&m_timer, &QTimer::timeout, this, [this] { Look(); });
        m_timer.start();
        if (!askToClose) m_held.emplace([this](const HeldWork::Meter& m) { return Hold(m); });
        // Asking, it holds the work at its first step until the meter has been asked to close
        // a few times, whatever the speed of the work.
        else
            m_held.emplace([this, first = true](const HeldWork::Meter& m) mutable
                           -> std::function<bool()> {
                if (m.caption.empty() || m.position == 0 || !std::exchange(first, false))
                    return {};
                return [this] { return closesAsked > 3; };
            });
    }
    std::vector<MeterShot> shots;
    // Whether the work was let go without the looks it was held for.
    bool HeldInVain() const { return m_held && m_held->HeldInVain(); }
    // Closes asked, closes the meter took, and the functions its window offers.
    int closesAsked = 0, closesTaken = 0;
    uint32_t functions = 0;

protected:
    // A close the meter takes hides it before its next close, the program's own.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Close) {
            m_userClosing = event->spontaneous();
            closesAsked += m_userClosing ? 1 : 0;
        } else if (event->type() == QEvent::Hide) {
            closesTaken += m_userClosing ? 1 : 0;
            m_userClosing = false;
        }
        return false;
    }

private:
    // On the work's thread.
    std::function<bool()> Hold(const HeldWork::Meter& m) {
        const int fifth = m.range > 0 ? int(5LL * m.position / m.range) : 0;
        const bool newCaption = m.caption != m_caption;
        m_caption = m.caption;
        // A new range starts from its first fifth.
        if (fifth < m_fifth) m_fifth = fifth;
        if (!newCaption && fifth == m_fifth) return {};
        m_fifth = fifth;
        return [this, from = std::optional<size_t>()]() mutable {
            if (!from) from = shots.size();
            return shots.size() >= *from + 2;
        };
    }
    void Look() {
        auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
        if (!meter || !meter->isVisible()) return;
        if (m_askToClose && meter->windowHandle()) {
            if (m_watched != meter) {
                m_watched = meter;
                meter->installEventFilter(this);
                functions |= WindowManagerFunctions(meter);
            }
            AskToCloseAsTheWindowManager(meter);
        }
        if (m_askToClose) return;
        // Not on the screen yet, or not yet framed by the window manager, which then puts it
        // below its title bar: looks count from the meter as the user sees it.
        if (!meter->windowHandle() || !meter->windowHandle()->isExposed()) return;
        if (UnderWindowManager() && meter->frameGeometry() == meter->geometry()) return;
        // A window manager may still move the meter as it frames it: a look counts once the
        // meter stands where the look before found it.
        const QPoint at = meter->mapToGlobal(QPoint(0, 0));
        if (at != m_lastAt) {
            m_lastAt = at;
            return;
        }
        const QImage shot = QGuiApplication::primaryScreen()
                                ->grabWindow(0, at.x(), at.y(), meter->width(), meter->height())
                                .toImage()
                                .convertToFormat(QImage::Format_RGB32);
        if (shot.isNull()) return;
        MeterShot s{meter->windowTitle(), QRect(at, meter->size()).center(), meter->size(), 0, 0,
                    0.0};
        const QRect text = meter->Caption->geometry();
        for (int y = text.top(); y <= text.bottom(); ++y)
            for (int x = text.left(); x <= text.right(); ++x)
                s.textPixels += qGray(shot.pixel(x, y)) < 96;
        const QRect bar = meter->ProgressBar1->geometry();
        const QColor highlight = meter->palette().color(QPalette::Highlight);
        const int y = bar.center().y();
        for (int x = bar.left(); x <= bar.right(); ++x) {
            const QColor c(shot.pixel(x, y));
            const int d = std::abs(c.red() - highlight.red()) +
                          std::abs(c.green() - highlight.green()) +
                          std::abs(c.blue() - highlight.blue());
            s.barFill += d < 90;
        }
        long black = 0;
        for (int py = 0; py < shot.height(); ++py)
            for (int px = 0; px < shot.width(); ++px)
                black += (shot.pixel(px, py) & 0xffffff) == 0;
        s.black = double(black) / (double(shot.width()) * shot.height());
        shots.push_back(s);
    }
    QTimer m_timer;
    QPoint m_lastAt{-1, -1};
    bool m_askToClose;
    bool m_userClosing = false;
    QPointer<QWidget> m_watched;
    // What the work's thread last held at.
    std::string m_caption;
    int m_fifth = 0;
    std::optional<HeldWork> m_held;
};

// What the looks at the meter found through one command: a caption and no black body in every
// look, a bar that grew, and no move when the caption changed, which would leave the old frame
// on the screen.
void ExpectPaintedThroughout(const std::vector<MeterShot>& shots, qint64 ms) {
    ASSERT_GE(shots.size(), 4u) << "the command took " << ms << " ms";
    // Where the meter stands, framed, before its caption first changes, and its size.
    QPoint framed = shots.front().centre;
    QSize size = shots.front().size;
    for (const MeterShot& s : shots) {
        if (s.caption != shots.front().caption) break;
        framed = s.centre;
        size = s.size;
    }
    int grown = 0;
    bool captionChanged = false;
    for (size_t i = 0; i < shots.size(); ++i) {
        const MeterShot& s = shots[i];
        SCOPED_TRACE(std::to_string(i) + ": " + s.caption.toStdString());
        EXPECT_LT(s.black, 0.2);
        EXPECT_GT(s.textPixels, 40);
        captionChanged = captionChanged || s.caption != shots.front().caption;
        if (captionChanged) {
            EXPECT_LE((s.centre - framed).manhattanLength(), 2)
                << s.centre.x() << "," << s.centre.y();
            EXPECT_EQ(s.size, size) << s.size.width() << "x" << s.size.height();
        }
        if (i > 0 && s.caption == shots[i - 1].caption && s.barFill > shots[i - 1].barFill) ++grown;
    }
    EXPECT_GE(grown, 2) << "the bar never grew between two looks";
}

// Types Ctrl+O on the main window through the X server, as a keyboard would, from a client of
// its own: the keys wait in the program's queue like a user's until it reads them.
class KeyboardOnTheServer {
public:
    KeyboardOnTheServer() : m_display(XOpenDisplay(nullptr)) {}
    ~KeyboardOnTheServer() {
        if (m_display) XCloseDisplay(m_display);
    }
    KeyboardOnTheServer(const KeyboardOnTheServer&) = delete;
    KeyboardOnTheServer& operator=(const KeyboardOnTheServer&) = delete;
    bool Open() const { return m_display != nullptr; }
    void CtrlO(WId window) { Ctrl(window, XK_o); }
    void Ctrl(WId window, KeySym symbol) { Press(window, symbol, ControlMask); }
    // Gives the window the keyboard as a user does: the pointer onto it (twm's focus follows the
    // pointer) and the input focus set on it.
    void Focus(WId window) {
        XWarpPointer(m_display, None, static_cast<Window>(window), 0, 0, 0, 0, 20, 20);
        XSetInputFocus(m_display, static_cast<Window>(window), RevertToParent, CurrentTime);
        XSync(m_display, False);
    }
    void Press(WId window, KeySym symbol, unsigned state = 0) {
        XKeyEvent key{};
        key.display = m_display;
        key.window = static_cast<Window>(window);
        key.root = DefaultRootWindow(m_display);
        key.time = CurrentTime;
        key.same_screen = True;
        key.state = state;
        key.keycode = XKeysymToKeycode(m_display, symbol);
        for (int type : {KeyPress, KeyRelease}) {
            key.type = type;
            XSendEvent(m_display, key.window, True, type == KeyPress ? KeyPressMask : KeyReleaseMask,
                       reinterpret_cast<XEvent*>(&key));
        }
        // On the server, on their way to the program, before the work can end.
        XSync(m_display, False);
    }

    // Types a key no command takes (Shift) and lets the program run until it has read it: the
    // keys typed before have been handled by then, in the order typed, and what they asked
    // (a shortcut's command asks at once) has been asked. Whether it came.
    bool AllHandled(WId window) {
        ShiftSeen seen;
        Press(window, XK_Shift_L);
        return SettleUntil([&seen] { return seen.came; }, kHangMs);
    }

private:
    // Any event of the Shift key, the first of which comes once the keys before it are handled.
    class ShiftSeen : public QObject {
    public:
        ShiftSeen() { QCoreApplication::instance()->installEventFilter(this); }
        ~ShiftSeen() override { QCoreApplication::instance()->removeEventFilter(this); }
        ShiftSeen(const ShiftSeen&) = delete;
        ShiftSeen& operator=(const ShiftSeen&) = delete;
        bool came = false;

    protected:
        bool eventFilter(QObject*, QEvent* event) override {
            // Xlib's KeyPress hides QEvent's here: the event is told by its class.
            if (const auto* key = dynamic_cast<const QKeyEvent*>(event);
                key && key->key() == Qt::Key_Shift)
                came = true;
            return false;
        }
    };
    Display* m_display;
};

// Runs a command with the camera on the meter and checks what it saw.
template <class Command> void WatchTheMeter(Command command) {
    MeterCamera camera;
    QElapsedTimer took;
    took.start();
    command();
    const qint64 ms = took.elapsed();
    EXPECT_EQ(frmMeter, nullptr);
    EXPECT_FALSE(camera.HeldInVain()) << "the work was let go without the looks at the meter";
    ExpectPaintedThroughout(camera.shots, ms);
}

// What the X server holds in a window's pixels now, as a 32-bit picture (a true-colour screen).
QImage ServerPixels(QWidget* window) {
    xcb_connection_t* c = XConnection();
    xcb_get_image_reply_t* reply = xcb_get_image_reply(
        c,
        xcb_get_image(c, XCB_IMAGE_FORMAT_Z_PIXMAP, xcb_window_t(window->winId()), 0, 0,
                      uint16_t(window->width()), uint16_t(window->height()), ~0u),
        nullptr);
    QImage pixels;
    const int size = window->width() * window->height() * 4;
    if (reply && xcb_get_image_data_length(reply) == size)
        pixels = QImage(xcb_get_image_data(reply), window->width(), window->height(),
                        QImage::Format_RGB32)
                     .copy();
    free(reply);
    return pixels;
}

bool Viewable(QWidget* window) {
    xcb_connection_t* c = XConnection();
    xcb_get_window_attributes_reply_t* reply = xcb_get_window_attributes_reply(
        c, xcb_get_window_attributes(c, xcb_window_t(window->winId())), nullptr);
    const bool viewable = reply && reply->map_state == XCB_MAP_STATE_VIEWABLE;
    free(reply);
    return viewable;
}

// Lets the 3D view build its scene: it does so once its context is made, at its first paint, as
// a request of its own. A model of a view that went before may still be there until then.
bool WaitForTheScene(int limitMs) {
    return SettleUntil(
        [] {
            auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
            return view && view->OpenGLCanvas->HasContext() &&
                   FormRequestCode(view->tag) == rqNone && !UiBusy() && model3d != nullptr;
        },
        limitMs);
}

// The example's 3D view drawn and made the active child window of the main window, which has the
// keyboard of the server.
void OpenThe3dViewForTheKeyboard(KeyboardOnTheServer& keyboard) {
    ShowView3dWindow();
    auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
    ASSERT_NE(view, nullptr);
    ASSERT_TRUE(SettleUntil([view] { return view->OpenGLCanvas->HasContext(); }));
    // The view builds its scene again once its drawing surface has come, as a request of its
    // own: a key typed while that work runs is dropped, as every user input is during a
    // command's work. The user types on a view already drawn, with the program idle.
    ASSERT_TRUE(SettleUntil([view] { return FormRequestCode(view->tag) == rqNone && !UiBusy(); }));
    ASSERT_TRUE(keyboard.Open());
    frmMain->activateWindow();
    keyboard.Focus(frmMain->winId());
    ASSERT_TRUE(SettleUntil([] { return frmMain->isActiveWindow(); }, 5000));

    // The view made the active child, as a click into it makes it: the general-data grid the
    // opened project brings may have been activated after the view opened.
    for (QMdiSubWindow* sub : MdiFrame()->subWindowList())
        if (sub->widget() == static_cast<QWidget*>(view)) MdiFrame()->setActiveSubWindow(sub);
    ASSERT_TRUE(SettleUntil([view] {
        QMdiSubWindow* active = MdiFrame()->activeSubWindow();
        return active && active->widget() == static_cast<QWidget*>(view);
    }));
}

// Ctrl+F4 typed in the 3D view closes it, as it closes every child window: the view's panel
// takes no focus, and the key once went nowhere.
TEST_F(OnTheScreen, CtrlF4ClosesThe3dView) {
    options.projectPath = Example();
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitForStartup());
    KeyboardOnTheServer keyboard;
    ASSERT_NO_FATAL_FAILURE(OpenThe3dViewForTheKeyboard(keyboard));
    keyboard.Ctrl(frmMain->winId(), XK_F4);
    EXPECT_TRUE(SettleUntil([] { return d3Mdl == nullptr; }, 5000));
}

// F1 typed in the 3D view opens the guide at the section on the solid model: the key, which the
// view's panel does not take, comes to the main window, which answers for its active child.
TEST_F(OnTheScreen, F1InThe3dViewOpensTheGuideAtTheSolidModel) {
    const char* built = std::getenv("VAK_PROGRAM_FOLDER");
    ASSERT_NE(built, nullptr);
    const std::filesystem::path guide = m_dir.path().toStdString() + "/bin/guida";
    std::filesystem::copy(std::filesystem::path(built) / "guida", guide,
                          std::filesystem::copy_options::recursive);
    std::vector<std::string> opened;
    SetDocumentOpener([&opened](const std::string& page) {
        opened.push_back(page);
        return true;
    });
    options.projectPath = Example();
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(WaitForStartup());
    KeyboardOnTheServer keyboard;
    ASSERT_NO_FATAL_FAILURE(OpenThe3dViewForTheKeyboard(keyboard));
    keyboard.Press(frmMain->winId(), XK_F1);
    EXPECT_TRUE(SettleUntil([&opened] { return !opened.empty(); }, 5000));
    SetDocumentOpener({});
    ASSERT_EQ(opened, std::vector<std::string>{(guide / "sezioni" / "solido.html").string()});
    EXPECT_NE(ReadWhole(opened[0]).find("url=../index.html#solido\""), std::string::npos);
}

TEST_F(OnTheScreen, TheMeterShowsPaintedFromItsFirstFrame) {
    // The meter's first frame was once an empty body, or what lay under it, until the event
    // loop painted it; a long step on the interface thread kept it so for its length.
    ASSERT_TRUE(StartProgram(options));
    Settle(UnderWindowManager() ? 800 : 200);
    auto* meter = new TfrmMeter;
    meter->Caption->setText("Verifiche sismiche locali");
    meter->adjustSize();
    meter->show();
    // From here the program handles no event, and so paints nothing: the window manager maps
    // the meter, and the server fills it in.
    xcb_flush(XConnection());
    QElapsedTimer waited;
    waited.start();
    while (!Viewable(meter) && waited.elapsed() < 30000) usleep(5000);
    ASSERT_TRUE(Viewable(meter));
    const QImage seen = ServerPixels(meter);
    const QImage painted = meter->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(seen.size(), painted.size());
    long same = 0;
    for (int y = 0; y < seen.height(); ++y)
        for (int x = 0; x < seen.width(); ++x)
            same += (seen.pixel(x, y) & 0xffffff) == (painted.pixel(x, y) & 0xffffff);
    EXPECT_GE(same, long(0.98 * seen.width() * seen.height()))
        << same << " of " << seen.width() * seen.height() << " pixels as painted";
    TfrmMeter::ShowMeter("");
    SettleUntil([] { return frmMeter == nullptr; });
    EXPECT_EQ(frmMeter, nullptr);
}

TEST_F(OnTheScreen, TheMeterIsPaintedAllThroughALongAnalysis) {
    // One pushover case after the other: the analysis lasts long enough to be watched.
    setenv("VAK_THREADS", "1", 1);
    ASSERT_TRUE(StartProgram(options));
    Settle(UnderWindowManager() ? 800 : 200);
    ASSERT_TRUE(BuildExampleRow(Example(), 9, 12));
    // The user asks the meter to close all through: it stays, and offers no minimise or
    // maximise.
    MeterCamera closer(true);
    WatchTheMeter([] { frmMain->A_AnalisiClick(); });
    unsetenv("VAK_THREADS");
    ASSERT_EQ(modelState[6], 1);
    QCoreApplication::processEvents();
    EXPECT_FALSE(closer.HeldInVain()) << "the work was let go before the meter was asked to close";
    EXPECT_GT(closer.closesAsked, 3);
    EXPECT_EQ(closer.closesTaken, 0);
    EXPECT_EQ(closer.functions & kMwmAll, 0u) << closer.functions;
    EXPECT_EQ(closer.functions & (kMwmMinimise | kMwmMaximise), 0u) << closer.functions;
}

// Asks the window manager to iconify a window, as its minimise button does.
void AskToIconifyAsTheUser(QWidget* window) {
    xcb_client_message_event_t event = WindowMessage(window, "WM_CHANGE_STATE");
    event.data.data32[0] = 3; // IconicState
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(XConnection())).data->root;
    xcb_send_event(XConnection(), 0, root,
                   XCB_EVENT_MASK_SUBSTRUCTURE_REDIRECT | XCB_EVENT_MASK_SUBSTRUCTURE_NOTIFY,
                   reinterpret_cast<const char*>(&event));
    xcb_flush(XConnection());
}

// The state a window manager gives a window: 1 normal, 3 iconic, 0 none given.
uint32_t WmState(QWidget* window) {
    xcb_connection_t* c = XConnection();
    const xcb_atom_t state = Atom("WM_STATE");
    xcb_get_property_reply_t* reply = xcb_get_property_reply(
        c, xcb_get_property(c, 0, xcb_window_t(window->winId()), state, state, 0, 2), nullptr);
    uint32_t value = 0;
    if (reply && xcb_get_property_value_length(reply) >= 4)
        value = *static_cast<const uint32_t*>(xcb_get_property_value(reply));
    free(reply);
    return value;
}

// Waits until the window manager has handled every request the program made of the X server
// so far: it takes them in order, and frames a window mapped after them once it comes to it.
bool WindowManagerCaughtUp() {
    xcb_connection_t* c = XConnection();
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
    const xcb_window_t probe = xcb_generate_id(c);
    xcb_create_window(c, XCB_COPY_FROM_PARENT, probe, screen->root, 0, 0, 16, 16, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, 0, nullptr);
    xcb_map_window(c, probe);
    xcb_flush(c);
    const bool framed = SettleUntil(
        [c, probe, root = screen->root] {
            xcb_query_tree_reply_t* tree =
                xcb_query_tree_reply(c, xcb_query_tree(c, probe), nullptr);
            const bool reparented = tree && tree->parent != root;
            free(tree);
            return reparented;
        },
        kHangMs);
    xcb_destroy_window(c, probe);
    xcb_flush(c);
    return framed;
}

// What the user did through a command: the meter minimised as soon as it is on the screen
// (openbox offers it, and iconifies the main window with it, its dialog; twm iconifies the meter
// alone), and, asked to, the main window closed with the window manager's close. The work is
// held at its first step until the user has done so (the close told in the status bar), or has
// given up asking for the meter to be minimised where no window manager does it, whatever the
// speed of the work.
struct UserDuringWork {
    bool close = false;
    int iconifyAsked = 0;
    bool closeAsked = false, meterIconic = false, mainIconic = false;
    QString status;
    size_t boxesDuringWork = 0;

    template <class Command> void Through(Command command, const ScriptedDialogs& dialogs) {
        const QString told = QString::fromStdString(Cp1252ToUtf8(LoadStr(61601)));
        bool held = false;
        const HeldWork work([&](const HeldWork::Meter& m) -> std::function<bool()> {
            if (held || m.position == 0) return {};
            held = true;
            if (close) return [&] { return closeAsked && status == told; };
            return [&] { return meterIconic || iconifyAsked >= 10; };
        });
        QTimer user;
        QObject::connect(&user, &QTimer::timeout, [&] {
            QWidget* meter = FormWidget(frmMeter);
            if (!meter || !meter->isVisible() || !meter->windowHandle()) return;
            meterIconic = meterIconic || WmState(meter) == 3;
            mainIconic = mainIconic || WmState(frmMain) == 3;
            // Until the window manager, which may not have taken the meter in yet, iconifies it.
            if (!meterIconic && iconifyAsked < 10) {
                AskToIconifyAsTheUser(meter);
                ++iconifyAsked;
            } else if (close && !closeAsked) {
                AskToCloseAsTheWindowManager(frmMain);
                closeAsked = true;
            } else {
                status = frmMain->StatusPanelText(1);
                boxesDuringWork = dialogs.boxes.size();
            }
        });
        user.start(200);
        command();
        user.stop();
        // The window manager maps the main window again in its own time; a close asked during
        // the work is carried out from the event loop after it, with its question.
        SettleUntil(
            [&] {
                return Viewable(frmMain) && !frmMain->isMinimized() &&
                       (!UnderWindowManager() || WmState(frmMain) == 1) &&
                       (!closeAsked || dialogs.boxes.size() > boxesDuringWork);
            },
            30000);
        std::cout << "meter iconified: " << (meterIconic ? "yes" : "no")
                  << ", main window iconified with it: " << (mainIconic ? "yes" : "no") << "\n";
        // On the screen again, whatever the window manager did with the meter and its owner.
        EXPECT_TRUE(Viewable(frmMain));
        EXPECT_FALSE(frmMain->isMinimized());
        if (UnderWindowManager()) {
            EXPECT_EQ(WmState(frmMain), 1u);
        }
    }
};

TEST_F(OnTheScreen, AfterTheWorkTheMainWindowIsBackAndCarriesOutItsClose) {
    // The program stayed hidden after the work, its main window iconic; the main window's close
    // during the work was dropped unsaid.
    setenv("VAK_THREADS", "1", 1);
    ASSERT_TRUE(StartProgram(options));
    Settle(UnderWindowManager() ? 800 : 200);
    ASSERT_TRUE(BuildExampleRow(Example(), 9, 12));
    modelState[0] = 0;
    dialogs.answers = {PAnswer::Cancel};
    {
        SCOPED_TRACE("analisi");
        UserDuringWork user;
        user.close = true;
        user.Through([] { frmMain->A_AnalisiClick(); }, dialogs);
        ASSERT_EQ(modelState[6], 1);
        ASSERT_TRUE(user.closeAsked);
        EXPECT_EQ(user.status.toStdString(), Cp1252ToUtf8(LoadStr(61601)));
        EXPECT_EQ(user.boxesDuringWork, 0u);
        // The close was carried out once the work was over: the question, answered Cancel.
        const std::string question = "Vak 2000|I dati sono stati modificati. Vuoi salvare?";
        EXPECT_EQ(std::count(dialogs.boxes.begin(), dialogs.boxes.end(), question), 1);
        EXPECT_TRUE(frmMain->isVisible());
    }
    unsetenv("VAK_THREADS");
    {
        // A command that opens no window after its work, which would bring the program back.
        SCOPED_TRACE("lavoro senza finestre dopo");
        UserDuringWork user;
        user.Through(
            [] {
                RunLongWorkUnderMeter("Verifiche", [] {
                    StepMeter(-30);
                    for (int i = 0; i < 30; ++i) {
                        std::this_thread::sleep_for(std::chrono::milliseconds(100));
                        StepMeter(1);
                    }
                });
            },
            dialogs);
    }
}

TEST_F(OnTheScreen, AMainWindowTheUserMinimisedStaysSoThroughTheWork) {
    // Every meter that closed brought the main window back, though the user had minimised it
    // before the command; a command closes and opens its meter several times.
    ASSERT_TRUE(StartProgram(options));
    ASSERT_TRUE(SettleUntil([] { return Viewable(frmMain); }));
    if (UnderWindowManager()) {
        AskToIconifyAsTheUser(frmMain);
        ASSERT_TRUE(SettleUntil([] { return WmState(frmMain) == 3 && frmMain->isMinimized(); },
                                10000));
    } else {
        // No window manager iconifies it: the program is told, as Qt tells it.
        frmMain->showMinimized();
        ASSERT_TRUE(frmMain->isMinimized());
    }
    // Each command's work waits at its first step until its meter, a new one, is on the screen,
    // whatever its speed.
    int meters = 0;
    QPointer<QWidget> seen;
    std::string heldFor;
    {
        const HeldWork held([&](const HeldWork::Meter& m) -> std::function<bool()> {
            if (m.caption.empty() || m.caption == heldFor) return {};
            heldFor = m.caption;
            return [&] {
                QWidget* meter = FormWidget(frmMeter);
                if (!meter || !meter->isVisible() || meter == seen) return false;
                seen = meter;
                ++meters;
                return true;
            };
        });
        for (const char* caption : {"Analisi", "Verifiche", "Relazione"})
            RunLongWorkUnderMeter(caption, [] {
                StepMeter(-5);
                for (int i = 0; i < 5; ++i) StepMeter(1);
            });
    }
    EXPECT_EQ(meters, 3);
    // A restore the program asked for is carried out by the window manager once it comes to
    // the request, before a window asked for later.
    SettleUntil([] { return frmMeter == nullptr; });
    Settle(0);
    if (UnderWindowManager()) {
        EXPECT_TRUE(WindowManagerCaughtUp());
    }
    EXPECT_TRUE(frmMain->isMinimized());
    if (UnderWindowManager()) {
        EXPECT_EQ(WmState(frmMain), 3u);
    }
}

// The meter of the scene's build opens at once, whatever the speed of the build: a fast one
// would otherwise end before the meter's half second.
struct SceneMeterAtOnce {
    SceneMeterAtOnce() : kept(std::exchange(sceneMeterDelay, std::chrono::milliseconds(0))) {}
    ~SceneMeterAtOnce() { sceneMeterDelay = kept; }
    SceneMeterAtOnce(const SceneMeterAtOnce&) = delete;
    SceneMeterAtOnce& operator=(const SceneMeterAtOnce&) = delete;
    std::chrono::milliseconds kept;
};

TEST_F(OnTheScreen, TheLargeBuildingsSolidModelOpensUnderTheMeter) {
    // The solids of 30 houses over 12 levels and their display list took seconds, with an
    // empty view and no meter.
    ASSERT_TRUE(StartProgram(options));
    Settle(UnderWindowManager() ? 800 : 200);
    ASSERT_TRUE(BuildExampleRow(Example(), 30, 12));
    const SceneMeterAtOnce atOnce;
    MeterCamera camera;
    ShowView3dWindow();
    ASSERT_TRUE(WaitForTheScene(300000));
    SettleUntil([] { return frmMeter == nullptr; });
    EXPECT_EQ(frmMeter, nullptr);
    ASSERT_FALSE(camera.shots.empty()) << "no meter seen";
    for (const MeterShot& s : camera.shots) {
        EXPECT_EQ(s.caption.toStdString(), "Costruzione modello solido");
        EXPECT_GT(s.textPixels, 40);
        EXPECT_LT(s.black, 0.2);
    }
    CloseForm(d3Mdl);
    Settle(100);
}

// The commands that open the meter after the analysis, each on the analysed large building.
TEST_F(OnTheScreen, TheMeterIsPaintedAllThroughTheLongCommandsOfTheResults) {
    ASSERT_TRUE(StartProgram(options));
    Settle(UnderWindowManager() ? 800 : 200);
    ASSERT_TRUE(BuildExampleRow(Example(), 9, 12));
    frmMain->A_AnalisiClick();
    ASSERT_EQ(modelState[6], 1);
    Settle(200);
    const std::string dir = m_dir.path().toStdString();

    // Half of the building's levels and walls: each command still runs for seconds.
    const QString levels = "0 .. 5", walls = "1 .. 45";
    ShowReportComposer();
    auto* report = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(report, nullptr);
    report->BtnDefaultClick();
    report->EditLiv->setText(levels);
    {
        SCOPED_TRACE("relazione Rtf");
        dialogs.files.push_back({dir + "/relazione.rtf", 0});
        WatchTheMeter([report] { report->BtnRtfClick(); });
        EXPECT_GT(std::filesystem::file_size(dir + "/relazione.rtf"), 500000u);
    }
    {
        SCOPED_TRACE("relazione Preview");
        WatchTheMeter([report] { report->BtnPrwClick(); });
        auto* preview = dynamic_cast<TtbTprw*>(tbTprw);
        ASSERT_NE(preview, nullptr);
        EXPECT_GT(preview->PgPrn.PageCount(), 50);
        CloseForm(tbTprw);
        CloseForm(tbStampaTab);
        Settle(100);
    }
    {
        SCOPED_TRACE("disegni Dxf");
        ShowDrawingComposer();
        auto* sheets = dynamic_cast<TtbStampaDis*>(tbStampaDis);
        ASSERT_NE(sheets, nullptr);
        sheets->BtnSelezioneClick();
        for (QLineEdit* e : {sheets->EditLivPia, sheets->EditLivImpS, sheets->EditLivImpV})
            e->setText(levels);
        sheets->EditPar->setText(walls);
        dialogs.files.push_back({dir + "/Tavola.dxf", 0});
        WatchTheMeter([sheets] { sheets->BtnEsportaDxfClick(); });
        EXPECT_TRUE(std::filesystem::exists(dir + "/Tavola0.dxf"));
        EXPECT_EQ(tbDprw, nullptr);
        CloseForm(tbStampaDis);
        Settle(100);
    }
#if defined(__SANITIZE_THREAD__)
    // Under ThreadSanitizer Mesa's software driver crashes painting the large building's
    // display lists, on whichever thread they were compiled.
    return;
#endif
    {
        SCOPED_TRACE("deformata modale");
        ShowView3dWindow();
        // The view builds the model at rest once its context is made.
        ASSERT_TRUE(WaitForTheScene(300000));
        auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
        ASSERT_NE(view, nullptr);
        ASSERT_TRUE(RunCommand(CommandId::BtnMoveDin, d3Mdl));
        WatchTheMeter([view] { view->ServiceRequest(); });
        EXPECT_EQ(view->animationMode, 1);
    }
    {
        SCOPED_TRACE("tasti durante la deformata");
        // Ctrl+O asks whether to save the changed building, or for the project to open; typed
        // while the frames of the next mode are built, or the model at rest, it asks nothing
        // afterwards.
        KeyboardOnTheServer keyboard;
        ASSERT_TRUE(keyboard.Open());
        auto* view = dynamic_cast<Td3Mdl*>(d3Mdl);
        ASSERT_NE(view, nullptr);
        frmMain->activateWindow();
        keyboard.Focus(frmMain->winId());
        ASSERT_TRUE(SettleUntil([] { return frmMain->isActiveWindow(); }));
        // Typed on the idle program: a key typed during work would be dropped.
        ASSERT_TRUE(
            SettleUntil([view] { return FormRequestCode(view->tag) == rqNone && !UiBusy(); }));
        const auto asked = [this] { return dialogs.boxes.size() + dialogs.dialogs.size(); };
        const size_t before = asked();
        keyboard.CtrlO(frmMain->winId());
        SettleUntil([&] { return asked() > before; });
        ASSERT_EQ(asked(), before + 1) << "Ctrl+O on the idle program asked nothing";
        // Ctrl+O typed three times while the view's lists are compiled, on the server before
        // they are done.
        const SceneMeterAtOnce atOnce;
        const auto typeWhileCompiling = [&] {
            int typed = 0;
            // The work waits at its meter for the keys, whatever its speed.
            const HeldWork held(
                [&typed, first = true](const HeldWork::Meter&) mutable -> std::function<bool()> {
                    if (!std::exchange(first, false)) return {};
                    return [&typed] { return typed == 3; };
                });
            QTimer typist;
            QObject::connect(&typist, &QTimer::timeout, [&] {
                for (; UiBusy() && typed < 3; ++typed) keyboard.CtrlO(frmMain->winId());
            });
            typist.start(5);
            EventsDuringWork events;
            view->ServiceRequest();
            typist.stop();
            EXPECT_EQ(typed, 3);
            // The windows painted while the lists were compiled, never inside one.
            EXPECT_GT(events.handled, 0);
            EXPECT_EQ(events.insideAList, 0);
            // Nothing asked once the keys have been read, however late they are read: a key
            // typed after them, on the idle program, comes to it after them.
            ASSERT_TRUE(SettleUntil(
                [view] { return FormRequestCode(view->tag) == rqNone && !UiBusy(); }, kHangMs))
                << "the program never came back from the work";
            ASSERT_TRUE(keyboard.AllHandled(frmMain->winId()))
                << "a key typed after the work never came to the program";
            EXPECT_EQ(asked(), before + 1);
        };
        PostFormRequest(view, rqNext);
        ASSERT_NO_FATAL_FAILURE(typeWhileCompiling());
        EXPECT_EQ(view->animationMode, 1);
        // Back to the model at rest, compiled the same way.
        ASSERT_TRUE(RunCommand(CommandId::BtnMoveDin, d3Mdl));
        ASSERT_NO_FATAL_FAILURE(typeWhileCompiling());
        EXPECT_EQ(view->animationMode, 0);
        CloseForm(d3Mdl);
        Settle(100);
    }
}

} // namespace
