// The splash, about box, check window and progress meter, and the form base, INI file and
// placement rules of the platform layer under them.
#include <gtest/gtest.h>
#include <QAbstractEventDispatcher>

#include <QMdiArea>
#include <QLabel>
#include <QLineEdit>
#include <QMdiSubWindow>
#include <QPainter>
#include <QTest>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QTemporaryDir>
#include <QTimer>
#include <QAction>
#include <QShortcutEvent>
#include <QPushButton>
#include <chrono>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <pthread.h>
#include <system_error>
#include <stdexcept>
#include <thread>
#include <vector>

#include "analysis/Uncheck.h"
#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "platform/Pcursor.h"
#include "platform/Pform.h"
#include "platform/Pinifile.h"
#include "shell/FormAbout.h"
#include "shell/FormCheck.h"
#include "shell/FormImage.h"
#include "shell/FormMeter.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/UserClose.h"

namespace {

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// A frame for the child windows, as the main window gives them.
class Windows : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        m_frame = std::make_unique<QMdiArea>();
        m_frame->resize(1000, 700);
        m_frame->show();
        SetMdiFrame(m_frame.get());
    }
    void TearDown() override {
        CloseForm(frmMeter);
        m_frame.reset();
        SetMdiFrame(nullptr);
        Flush();
        DeleteCheckMessages();
        SetScreenCursor(crDefault);
        meterSavedCursor = crDefault;
    }
    std::unique_ptr<QMdiArea> m_frame;
};

class RecordingForm : public PForm {
public:
    explicit RecordingForm(FormHandle** global, PFormStyle style = PFormStyle::MdiChild)
        : PForm(style, global, fcRowEdit) {}
    std::vector<int> requests;
    bool refuseClose = false;

protected:
    void OnRequest(int request) override {
        requests.push_back(request);
        PForm::OnRequest(request);
    }
    bool CanClose() override { return !refuseClose; }
};

// A child window filled with one colour, to see what shows through another.
class PaintedForm : public PForm {
public:
    explicit PaintedForm(FormHandle** global) : PForm(PFormStyle::MdiChild, global) {}

protected:
    void paintEvent(QPaintEvent*) override { QPainter(this).fillRect(rect(), Qt::red); }
};

// A small tool window with the close box alone and an edit, or a window with an edit alone.
class EditForm : public PForm {
public:
    EditForm(FormHandle** global, PFormStyle style, bool closeOnly)
        : PForm(style, global), edit(new QLineEdit(this)) {
        if (closeOnly) SetCloseOnlyFrame();
    }
    // Shows the window with the keyboard's focus in its edit.
    void ShowWithFocus() {
        ShowForm();
        QApplication::setActiveWindow(window());
        edit->setFocus();
        QCoreApplication::processEvents();
    }
    QLineEdit* edit;
};

// A window whose first request runs a long command's work (the report laid out again, the 3D
// view built again), which does `meanwhile` on the user-interface thread.
class LongRequestForm : public RecordingForm {
public:
    LongRequestForm() : RecordingForm(nullptr) {}
    std::function<void()> meanwhile;

protected:
    void OnRequest(int request) override {
        RecordingForm::OnRequest(request);
        if (requests.size() > 1) return;
        host().RunLongWork([this] {
            std::this_thread::sleep_for(std::chrono::milliseconds(50));
            if (meanwhile) OnUiThreadAndWait(meanwhile);
        });
    }
};

TfrmCheck* CheckWindow() { return static_cast<TfrmCheck*>(FormWidget(frmCheck)); }
TfrmMeter* Meter() { return static_cast<TfrmMeter*>(FormWidget(frmMeter)); }

// A shown window with a button that counts its clicks, closed at the end.
struct ClickedWindow {
    explicit ClickedWindow(PFormStyle style = PFormStyle::MdiChild,
                           Qt::WindowModality modality = Qt::NonModal)
        : form(new RecordingForm(nullptr, style)), button(new QPushButton("OK", form)) {
        QObject::connect(button, &QPushButton::clicked, [this] { ++clicks; });
        form->setWindowModality(modality);
        form->ShowForm();
        Flush();
    }
    ~ClickedWindow() {
        form->close();
        Flush();
    }
    ClickedWindow(const ClickedWindow&) = delete;
    ClickedWindow& operator=(const ClickedWindow&) = delete;
    RecordingForm* form;
    QPushButton* button;
    int clicks = 0;
};

// A timer that counts its ticks, every 5 ms while the event loop runs.
struct TickingTimer {
    TickingTimer() {
        QObject::connect(&timer, &QTimer::timeout, [this] { ++ticks; });
        timer.start(5);
    }
    QTimer timer;
    int ticks = 0;
};

} // namespace

TEST_F(Windows, RequestsAreCarriedOutAfterTheEventAndCleared) {
    FormHandle* global = nullptr;
    auto* form = new RecordingForm(&global);
    form->ShowForm();
    ASSERT_EQ(global, form);
    PostFormRequest(global, rqNext);
    PostFormRequest(global, rqRefresh); // the later request replaces the earlier one
    EXPECT_TRUE(form->requests.empty());
    Flush();
    EXPECT_EQ(form->requests, std::vector<int>{rqRefresh});
    EXPECT_EQ(form->tag, fcRowEdit); // the capability bits stay

    // The main timer's safety net carries out what is still pending.
    form->tag = int{fcRowEdit} + int{rqPrevious};
    ServiceChildRequests();
    EXPECT_EQ(form->requests.back(), rqPrevious);
    EXPECT_EQ(form->tag, fcRowEdit);
    CloseChildForms();
    EXPECT_EQ(global, nullptr);
}

TEST_F(Windows, ClosingClearsTheGlobalAtOnce) {
    FormHandle* child = nullptr;
    FormHandle* tool = nullptr;
    auto* a = new RecordingForm(&child);
    a->ShowForm();
    (new RecordingForm(&tool, PFormStyle::ToolWindow))->ShowForm();
    ASSERT_NE(a->Frame(), a); // inside a sub-window of the frame
    CloseForm(child);
    CloseForm(tool);
    EXPECT_EQ(child, nullptr);
    EXPECT_EQ(tool, nullptr);
    Flush();
    EXPECT_TRUE(m_frame->subWindowList().isEmpty());

    // The frame's own close box goes the same way, and a window may refuse it.
    auto* b = new RecordingForm(&child);
    b->ShowForm();
    b->refuseClose = true;
    EXPECT_FALSE(b->Frame()->close());
    EXPECT_EQ(child, b);
    b->refuseClose = false;
    PostFormRequest(child, rqClose);
    Flush();
    EXPECT_EQ(child, nullptr);
    EXPECT_TRUE(m_frame->subWindowList().isEmpty());
}

// A window opens whole inside the frame's visible area, wherever it was placed and however
// large it was made; one that cannot be made small enough shows its top left corner.
TEST_F(Windows, ChildWindowsOpenInsideTheFrame) {
    const QRect area = m_frame->viewport()->rect();
    ASSERT_EQ(area.size(), QSize(1000, 700));
    struct Case {
        const char* name;
        QRect placed;
        QSize minimum;
        QRect expected;
    } cases[] = {
        {"inside stays", {40, 30, 300, 200}, {0, 0}, {40, 30, 300, 200}},
        {"off the right and bottom", {900, 650, 300, 200}, {0, 0}, {700, 500, 300, 200}},
        {"above and left", {-80, -40, 300, 200}, {0, 0}, {0, 0, 300, 200}},
        {"larger than the area", {100, 100, 1500, 900}, {0, 0}, {0, 0, 1000, 700}},
        {"cannot shrink", {300, 200, 1200, 800}, {1200, 800}, {0, 0, 1200, 800}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FormHandle* global = nullptr;
        auto* form = new RecordingForm(&global);
        form->Frame()->setMinimumSize(c.minimum);
        form->Frame()->setGeometry(c.placed);
        form->ShowForm();
        Flush();
        EXPECT_EQ(form->Frame()->geometry(), c.expected);
        CloseForm(global);
        Flush();
    }
    // A window the program makes larger later is brought back inside.
    FormHandle* global = nullptr;
    auto* grown = new RecordingForm(&global);
    grown->Frame()->setGeometry(600, 400, 300, 200);
    grown->ShowForm();
    Flush();
    grown->Frame()->resize(600, 400);
    EXPECT_TRUE(area.contains(grown->Frame()->geometry()));
    EXPECT_EQ(grown->Frame()->size(), QSize(600, 400));
    CloseForm(global);
}

TEST_F(Windows, ToolWindowsOpenOverTheFrame) {
    const QRect area(m_frame->viewport()->mapToGlobal(QPoint(0, 0)), m_frame->viewport()->size());
    FormHandle* global = nullptr;
    auto* tool = new RecordingForm(&global, PFormStyle::ToolWindow);
    tool->resize(250, 400);
    // Where a remembered position lies outside the frame, over its title for one.
    tool->move(area.topLeft() - QPoint(60, 80));
    tool->ShowForm();
    Flush();
    EXPECT_TRUE(area.contains(tool->frameGeometry()));
    EXPECT_EQ(tool->frameGeometry().topLeft(), area.topLeft());
    CloseForm(global);
}

// A maximised window covers the whole area, whatever size limits its contents set, and fills
// its own background: the windows behind never show through it. Restored, it has its limits.
TEST_F(Windows, MaximisedChildWindowsFillTheAreaAndHideTheOthers) {
    FormHandle* behind = nullptr;
    FormHandle* front = nullptr;
    auto* red = new PaintedForm(&behind);
    red->Frame()->setGeometry(m_frame->viewport()->rect());
    red->ShowForm();
    auto* plain = new RecordingForm(&front);
    plain->Frame()->setFixedWidth(300);
    plain->Frame()->setMaximumHeight(250);
    plain->ShowForm();
    Flush();
    plain->Frame()->showMaximized();
    Flush();
    EXPECT_EQ(plain->Frame()->geometry(), m_frame->viewport()->rect());
    const QImage shown = m_frame->viewport()->grab().toImage();
    const QPoint corner(shown.width() - 20, shown.height() - 20);
    EXPECT_NE(QColor(shown.pixel(corner)), QColor(Qt::red));
    EXPECT_NE(QColor(shown.pixel(shown.width() / 2, shown.height() / 2)), QColor(Qt::red));

    plain->Frame()->showNormal();
    Flush();
    EXPECT_EQ(plain->Frame()->width(), 300);
    EXPECT_EQ(plain->Frame()->maximumHeight(), 250);
    CloseForm(front);
    CloseForm(behind);
}

// Escape closes the small windows with the close box alone, in the frame or of their own; the
// other windows keep it for themselves.
TEST_F(Windows, EscapeClosesTheSmallToolWindows) {
    for (PFormStyle style : {PFormStyle::MdiChild, PFormStyle::ToolWindow}) {
        SCOPED_TRACE(static_cast<int>(style));
        FormHandle* global = nullptr;
        auto* small = new EditForm(&global, style, true);
        small->ShowWithFocus();
        ASSERT_TRUE(small->edit->hasFocus());
        QTest::keyClick(small->edit, Qt::Key_Escape);
        Flush();
        EXPECT_EQ(global, nullptr);
    }
    FormHandle* global = nullptr;
    auto* table = new EditForm(&global, PFormStyle::MdiChild, false);
    table->ShowWithFocus();
    QTest::keyClick(table->edit, Qt::Key_Escape);
    Flush();
    EXPECT_EQ(global, table);
    CloseForm(global);
}

TEST_F(Windows, CheckWindowListsTheMessages) {
    checkMessages = new std::vector<std::string>{
        "! Piano 1 privo di elementi murari, riempire o cancellare", "  avviso due",
        "  avviso tre"};
    ShowCheckWindow();
    ASSERT_NE(frmCheck, nullptr);
    TfrmCheck* w = CheckWindow();
    EXPECT_EQ(w->windowTitle().toStdString(), "Controllo congruenza dati [3 messaggi]");
    EXPECT_EQ(w->MemoCheck->document()->blockCount(), 3);
    EXPECT_TRUE(w->MemoCheck->isReadOnly());
    QWidget* frame = w->Frame();
    EXPECT_EQ(frame->minimumSize(), QSize(520, 102));
    EXPECT_GE(frame->maximumHeight(), frame->minimumHeight());

    // Opening it again refreshes it from the new list.
    checkMessages->push_back("  avviso quattro");
    ShowCheckWindow();
    Flush();
    EXPECT_EQ(CheckWindow(), w);
    EXPECT_EQ(w->windowTitle().toStdString(), "Controllo congruenza dati [4 messaggi]");

    checkMessages->resize(1);
    PostFormRequest(frmCheck, rqRefresh);
    Flush();
    EXPECT_EQ(w->windowTitle().toStdString(), "Controllo congruenza dati [1 messaggio]");

    DeleteCheckMessages();
    PostFormRequest(frmCheck, rqRefresh);
    Flush();
    EXPECT_EQ(w->windowTitle().toStdString(), "Controllo congruenza dati");
    EXPECT_TRUE(w->MemoCheck->toPlainText().isEmpty());
    // Without messages it cannot be sized either way beyond the minimum.
    EXPECT_EQ(frame->maximumSize(), QSize(520, 102));
}

TEST_F(Windows, CheckWindowGrowsWithItsText) {
    checkMessages = new std::vector<std::string>(40, std::string(300, 'x'));
    ShowCheckWindow();
    QWidget* frame = CheckWindow()->Frame();
    EXPECT_GT(frame->maximumWidth(), 520 + 200);
    EXPECT_GT(frame->maximumHeight(), 40 * 5);
}

TEST_F(Windows, MeterSteps) {
    TfrmMeter::ShowMeter("Analisi");
    ASSERT_NE(frmMeter, nullptr);
    TfrmMeter* m = Meter();
    TfrmMeter::ShowMeter("Verifiche statiche locali dei setti");
    EXPECT_EQ(Meter(), m); // one window, a new caption
    EXPECT_EQ(m->windowTitle().toStdString(), "Verifiche statiche locali dei setti");
    TfrmMeter::StepMeter(-50);
    EXPECT_EQ(m->Maximum(), 50);
    EXPECT_EQ(m->Position(), 0);
    for (int i = 0; i < 50; ++i) TfrmMeter::StepMeter(1);
    EXPECT_EQ(m->Position(), 50);
    TfrmMeter::StepMeter(0);
    TfrmMeter::StepMeter(7); // never past the end
    EXPECT_EQ(m->Position(), 50);
    TfrmMeter::StepMeter(-10);
    EXPECT_EQ(m->Position(), 0);

    TfrmMeter::ShowMeter("");
    EXPECT_EQ(frmMeter, nullptr);
    TfrmMeter::StepMeter(5); // closed: nothing
    TfrmMeter::ShowMeter("");
}

// At the size it opens with, the meter shows its bar and every caption of the analysis whole,
// in its body and in its title bar; a longer caption widens it, a shorter one does not narrow
// it.
TEST_F(Windows, MeterShowsItsWholeCaption) {
    const char* const captions[] = {"Analisi", "Verifiche statiche locali dei setti",
                                    "Analisi nonlineare pushover a scansione", "Analisi"};
    int width = 0;
    for (const char* caption : captions) {
        SCOPED_TRACE(caption);
        TfrmMeter::ShowMeter(caption);
        TfrmMeter* m = Meter();
        ASSERT_NE(m, nullptr);
        const QString text = QString::fromUtf8(caption);
        EXPECT_EQ(m->windowTitle(), text);
        EXPECT_EQ(m->Caption->text(), text);
        EXPECT_TRUE(m->Caption->isVisible());
        EXPECT_GE(m->Caption->width(), m->Caption->fontMetrics().horizontalAdvance(text));
        // The title bar's own text, with room for its icon and borders.
        EXPECT_GE(m->width(), m->fontMetrics().horizontalAdvance(text) + 64);
        EXPECT_TRUE(m->ProgressBar1->isVisible());
        EXPECT_GE(m->ProgressBar1->width(), 302);
        EXPECT_GE(m->ProgressBar1->height(), 18);
        EXPECT_GE(m->width(), width);
        width = m->width();
    }
    TfrmMeter::ShowMeter("");
}

TEST_F(Windows, MeterShowsTheHourglassAndPutsTheCursorBack) {
    struct Case {
        const char* name;
        int before;
        int after;
    } cases[] = {
        {"default", crDefault, crDefault},
        {"a window's own cursor", crHandGrab, crHandGrab},
        // Already the hourglass: the cursor saved at the previous opening comes back.
        {"hourglass", crHourGlass, crHandGrab},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetScreenCursor(c.before);
        TfrmMeter::ShowMeter("Analisi");
        EXPECT_EQ(ScreenCursor(), crHourGlass);
        TfrmMeter::ShowMeter("");
        EXPECT_EQ(ScreenCursor(), c.after);
    }
}

TEST_F(Windows, SplashAlwaysEndsWithItsResult) {
    auto* timed = new TfrmImage;
    EXPECT_EQ(frmImage, timed);
    QTimer::singleShot(0, timed, [timed] { timed->Timer1Timer(); });
    EXPECT_EQ(timed->exec(), TfrmImage::kModalResult);
    EXPECT_EQ(frmImage, nullptr); // freed on close

    auto* escaped = new TfrmImage;
    QTimer::singleShot(0, escaped, [escaped] { escaped->reject(); });
    EXPECT_EQ(escaped->exec(), TfrmImage::kModalResult);
}

TEST_F(Windows, AboutBoxClosesWhenAnotherWindowBecomesActive) {
    ShowAboutBox();
    ASSERT_NE(frmAbout, nullptr);
    auto* about = static_cast<TfrmAbout*>(FormWidget(frmAbout));
    EXPECT_EQ(about->windowTitle().toStdString(), "Informazioni su VAK 2000");
    EXPECT_EQ(about->ProductName->text().toStdString(), "Quarzel 2000");
    EXPECT_EQ(about->Version->text().toStdString(), "Versione 8.25");
    ShowAboutBox();
    EXPECT_EQ(FormWidget(frmAbout), about);

    FormHandle* other = nullptr;
    (new RecordingForm(&other))->ShowForm();
    Flush();
    EXPECT_EQ(frmAbout, nullptr);
    CloseForm(other);
}

TEST(IniFile, ReadsWritesAndKeepsWhatItDoesNotKnow) {
    TestApp();
    QTemporaryDir dir;
    std::string path = dir.path().toStdString() + "/vak.INI";
    std::ofstream(path) << "; placement\r\n[frmMain]\r\nTop=12\r\nLeft = -40\r\nWidth=abc\r\n"
                           "Height=\r\nInitMax=1\r\n[Other]\r\nkey=a=b\r\n";
    PIniFile ini(path);
    EXPECT_EQ(ini.ReadInteger("FRMMAIN", "top", 0), 12);
    EXPECT_EQ(ini.ReadInteger("frmMain", "Left", 0), -40);
    EXPECT_EQ(ini.ReadInteger("frmMain", "Width", 7), 7); // not a number: the default
    EXPECT_EQ(ini.ReadInteger("frmMain", "Height", 8), 8);
    EXPECT_TRUE(ini.ReadBool("frmMain", "InitMax", false));
    EXPECT_EQ(ini.ReadString("Other", "key", ""), "a=b");
    EXPECT_EQ(ini.ReadString("recentfile", "recentfile", "none"), "none");

    ini.WriteInteger("frmMain", "Width", 800);
    ini.WriteBool("frmMain", "InitMax", false);
    ini.WriteString("recentfile", "recentfile", "/dati/casa\n.vak");
    ASSERT_TRUE(ini.UpdateFile());
    PIniFile again(path);
    EXPECT_EQ(again.ReadInteger("frmMain", "Width", 0), 800);
    EXPECT_FALSE(again.ReadBool("frmMain", "InitMax", true));
    EXPECT_EQ(again.ReadInteger("frmMain", "Top", 0), 12);
    EXPECT_EQ(again.ReadString("Other", "key", ""), "a=b");
    EXPECT_EQ(again.ReadString("recentfile", "recentfile", ""), "/dati/casa .vak");

    // A file whose folder does not exist yet: the folder is made at the first write.
    const std::string missing = dir.path().toStdString() + "/none/vak.INI";
    PIniFile first(missing);
    EXPECT_FALSE(first.SectionExists("frmMain"));
    first.WriteInteger("frmMain", "Top", 3);
    EXPECT_TRUE(first.UpdateFile());
    EXPECT_EQ(PIniFile(missing).ReadInteger("frmMain", "Top", 0), 3);
}

TEST(Placement, ClampToArea) {
    const QRect area(0, 0, 800, 600);
    struct Case {
        const char* name;
        QRect window;
        QRect expected;
    } cases[] = {
        {"inside", {10, 20, 300, 200}, {10, 20, 300, 200}},
        {"off to the left and above", {-500, -90, 300, 200}, {0, 0, 300, 200}},
        {"off to the right and below", {900, 700, 300, 200}, {500, 400, 300, 200}},
        {"larger than the screen", {-10, 5, 5000, 4000}, {0, 0, 800, 600}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(ClampToArea(c.window, area), c.expected);
    }
    EXPECT_EQ(ClampToArea({5, 5, 10, 10}, QRect(100, 100, 0, 0)), QRect(100, 100, 1, 1));
}

TEST(Placement, FreePlaceBesideTheTakenRectangles) {
    const QRect area(0, 0, 1000, 600);
    const QSize size(300, 200);
    struct Case {
        const char* name;
        std::vector<QRect> taken;
        std::optional<QPoint> expected;
    } cases[] = {
        {"nothing taken: the top left corner", {}, QPoint(0, 0)},
        {"room on the right", {{0, 0, 640, 480}}, QPoint(644, 0)},
        {"no room on the right: below", {{0, 0, 800, 300}}, QPoint(0, 304)},
        {"none on the right or below: left", {{400, 0, 600, 600}}, QPoint(96, 0)},
        {"beside the second window when the first leaves no room",
         {{0, 0, 1000, 100}, {0, 100, 500, 500}},
         QPoint(504, 100)},
        {"the whole area taken", {{0, 0, 1000, 600}}, std::nullopt},
        {"larger than the area", {}, std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QSize s = c.expected || !c.taken.empty() ? size : QSize(1200, 200);
        const std::optional<QPoint> at = FreePlace(s, c.taken, area);
        EXPECT_EQ(at, c.expected);
    }
}

// A new caption that widens the meter keeps it about the same centre: a meter that moved would
// leave its old frame on the screen.
TEST_F(Windows, MeterWidensAboutItsCentre) {
    TfrmMeter::ShowMeter("Analisi");
    TfrmMeter* m = Meter();
    ASSERT_NE(m, nullptr);
    Flush();
    const QPoint centre = m->frameGeometry().center();
    const int width = m->width();
    TfrmMeter::ShowMeter(std::string(60, 'W'));
    Flush();
    EXPECT_GT(m->width(), width);
    EXPECT_LE((m->frameGeometry().center() - centre).manhattanLength(), 2);
    TfrmMeter::ShowMeter("Analisi");
    Flush();
    EXPECT_LE((m->frameGeometry().center() - centre).manhattanLength(), 2);
    TfrmMeter::ShowMeter("");
}

// A command's long work runs on a thread of its own while the user-interface thread goes on:
// timers tick and the meter takes the work's steps, but clicks and keys are dropped and the
// windows' requests wait until the work is over.
TEST_F(Windows, LongWorkLeavesTheInterfaceRunningButDeaf) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    ClickedWindow window;
    RecordingForm* form = window.form;
    QPushButton* button = window.button;
    int saves = 0;
    auto* save = new QAction(form);
    save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
    form->addAction(save);
    QObject::connect(save, &QAction::triggered, [&saves] { ++saves; });
    TickingTimer timer;
    int position = -1;
    std::vector<int> requestsDuringWork;
    bool busyDuringWork = false;
    host().RunLongWork([&] {
        ShowMeter("Analisi");
        StepMeter(-10);
        host().StepMeter(4);
        OnUiThreadAndWait([&] {
            busyDuringWork = UiBusy();
            QTest::mouseClick(button, Qt::LeftButton);
            QTest::keyClick(button, Qt::Key_Space);
            QShortcutEvent shortcut(save->shortcut(), 0);
            QCoreApplication::sendEvent(save, &shortcut);
            PostFormRequest(form, rqRefresh);
            QCoreApplication::processEvents();
            requestsDuringWork = form->requests;
            position = Meter() ? Meter()->Position() : -1;
        });
        // The work goes on until the timer has ticked a few times, however slow the machine
        // (a minute at most, for a loop that does not run).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        for (int ticks = 0; ticks <= 3 && std::chrono::steady_clock::now() < limit;) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
            OnUiThreadAndWait([&] { ticks = timer.ticks; });
        }
        ShowMeter("");
    });
    EXPECT_TRUE(busyDuringWork);
    EXPECT_FALSE(UiBusy());
    EXPECT_GT(timer.ticks, 3);
    EXPECT_EQ(position, 4);
    EXPECT_EQ(window.clicks, 0);
    EXPECT_EQ(saves, 0);
    EXPECT_TRUE(requestsDuringWork.empty());
    EXPECT_EQ(form->requests, std::vector<int>{rqRefresh});
    Flush();
    EXPECT_EQ(frmMeter, nullptr);
    QTest::mouseClick(button, Qt::LeftButton);
    EXPECT_EQ(window.clicks, 1);
    QShortcutEvent shortcut(save->shortcut(), 0);
    QCoreApplication::sendEvent(save, &shortcut);
    EXPECT_EQ(saves, 1);
    SetHost(previous);
}

// Work that must stay on the user-interface thread drops the clicks, and the windows' requests
// wait until it is over.
TEST_F(Windows, WorkKeptOnTheInterfaceThreadListensToNothing) {
    ClickedWindow window;
    bool busyDuringWork = false;
    std::vector<int> requestsDuringWork;
    RunHereWhileUiPaints([&] {
        busyDuringWork = UiBusy();
        QTest::mouseClick(window.button, Qt::LeftButton);
        PostFormRequest(window.form, rqRefresh);
        QCoreApplication::processEvents();
        requestsDuringWork = window.form->requests;
    });
    EXPECT_TRUE(busyDuringWork);
    EXPECT_FALSE(UiBusy());
    EXPECT_EQ(window.clicks, 0);
    EXPECT_TRUE(requestsDuringWork.empty());
    EXPECT_EQ(window.form->requests, std::vector<int>{rqRefresh});
}

namespace {

// Counts the ticks the user-interface thread handles of timers that look every few
// milliseconds; the program's own timers (the main window's, a blink) look far less often.
class QuickTimerTicks : public QObject {
public:
    QuickTimerTicks() { QCoreApplication::instance()->installEventFilter(this); }
    ~QuickTimerTicks() override { QCoreApplication::instance()->removeEventFilter(this); }
    std::vector<int> intervals; // of each quick tick

protected:
    bool eventFilter(QObject* target, QEvent* event) override {
        if (event->type() != QEvent::Timer) return false;
        const int id = static_cast<QTimerEvent*>(event)->timerId();
        for (const auto& timer : QAbstractEventDispatcher::instance()->registeredTimers(target))
            if (timer.timerId == id && timer.interval < 50) intervals.push_back(timer.interval);
        return false;
    }
};

} // namespace

// The user-interface thread is woken by what the work hands it, in the order handed, and sleeps
// otherwise: no timer looks for it every few milliseconds. The work waits a while before it
// hands anything, in which such a timer would tick, however fast or slow the machine.
TEST_F(Windows, TheHandOverWakesTheInterfaceWhenThereIsSomethingToDo) {
    QuickTimerTicks timers;
    std::vector<int> order;
    std::thread::id ranOn;
    RunWhileUiPaints([&] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        for (int i = 0; i < 50; ++i) OnUiThread([&order, i] { order.push_back(i); });
        OnUiThreadAndWait([&] {
            order.push_back(50);
            ranOn = std::this_thread::get_id();
        });
    });
    EXPECT_TRUE(timers.intervals.empty()) << timers.intervals.size() << " ticks, every "
                                          << timers.intervals.front() << " ms";
    ASSERT_EQ(order.size(), 51u);
    for (int i = 0; i <= 50; ++i) EXPECT_EQ(order[static_cast<size_t>(i)], i);
    EXPECT_EQ(ranOn, std::this_thread::get_id());
}

// What a call handed to the user-interface thread throws is the work's failure, once the work
// is over, never an exception in Qt's event loop; with no work running it is told in a box.
TEST_F(Windows, AHandedCallThatThrowsIsTheWorksFailure) {
    ScriptedDialogs dialogs;
    bool workWentOn = false;
    EXPECT_THROW(RunWhileUiPaints([&] {
        OnUiThread([] { throw std::runtime_error("memoria esaurita"); });
        OnUiThreadAndWait([] {});
        workWentOn = true;
    }),
                 std::runtime_error);
    EXPECT_TRUE(workWentOn);
    EXPECT_FALSE(UiBusy());
    // The failure is told once: the next work knows nothing of it.
    EXPECT_NO_THROW(RunWhileUiPaints([] { OnUiThreadAndWait([] {}); }));
    EXPECT_TRUE(dialogs.boxes.empty());

    std::thread outside([] { OnUiThread([] { throw std::runtime_error("memoria esaurita"); }); });
    outside.join();
    Flush();
    ASSERT_EQ(dialogs.boxes.size(), 1u);
    EXPECT_NE(dialogs.boxes[0].find("memoria esaurita"), std::string::npos);
}

// A thread for the work that cannot be made is the command's failure: what waited for the
// work runs after it, and the next work runs as ever.
TEST_F(Windows, AWorkWithoutAThreadFailsAndLeavesNothingWaiting) {
    pthread_attr_t kept, huge;
    ASSERT_EQ(pthread_getattr_default_np(&kept), 0);
    ASSERT_EQ(pthread_attr_init(&huge), 0);
    // A stack larger than the address space: no thread can be made.
    ASSERT_EQ(pthread_attr_setstacksize(&huge, size_t(1) << 46), 0);
    ASSERT_EQ(pthread_setattr_default_np(&huge), 0);
    bool ran = false, waited = false;
    bool failed = false;
    try {
        RunWhileUiPaints([&] {
            ran = true;
            OnUiThreadAndWait([&] { WhenIdle(qApp, [&waited] { waited = true; }); });
        });
    } catch (const std::system_error&) {
        failed = true;
    }
    // Before anything else: the test's own failures need threads.
    pthread_setattr_default_np(&kept);
    pthread_attr_destroy(&huge);
    pthread_attr_destroy(&kept);
    EXPECT_TRUE(failed);
    EXPECT_FALSE(ran);
    EXPECT_FALSE(UiBusy());
    bool after = false;
    RunWhileUiPaints([&] {
        OnUiThreadAndWait([&] { WhenIdle(qApp, [&after] { after = true; }); });
    });
    EXPECT_TRUE(after);
    EXPECT_FALSE(waited);
}

// The user's closes, activations and focus moves are dropped while the work runs; the
// program's own closes and focus moves are carried out (a window it closes goes at once).
TEST_F(Windows, TheProgramsOwnClosesAndFocusMovesGoThroughDuringTheWork) {
    FormHandle* userClosed = nullptr;
    FormHandle* programClosed = nullptr;
    auto* user = new EditForm(&userClosed, PFormStyle::ToolWindow, false);
    auto* program = new EditForm(&programClosed, PFormStyle::ToolWindow, false);
    user->ShowForm();
    program->ShowForm();
    Flush();
    struct Focus : QObject {
        int in = 0;
        bool eventFilter(QObject*, QEvent* e) override {
            in += e->type() == QEvent::FocusIn;
            return false;
        }
    } focus;
    user->edit->installEventFilter(&focus);
    int clickFocus = 0, programFocus = 0;
    RunWhileUiPaints([&] {
        OnUiThreadAndWait([&] {
            CloseAsTheUser(user);
            program->close();
            QFocusEvent byClick(QEvent::FocusIn, Qt::MouseFocusReason);
            QCoreApplication::sendEvent(user->edit, &byClick);
            clickFocus = focus.in;
            QFocusEvent byProgram(QEvent::FocusIn, Qt::OtherFocusReason);
            QCoreApplication::sendEvent(user->edit, &byProgram);
            programFocus = focus.in;
        });
    });
    Flush();
    EXPECT_EQ(clickFocus, 0);
    EXPECT_EQ(programFocus, 1);
    EXPECT_EQ(userClosed, user);
    EXPECT_TRUE(user->isVisible());
    EXPECT_EQ(programClosed, nullptr);
    CloseForm(userClosed);
    Flush();
}

// The window that started the work, modal, takes no input while it runs: a second click on
// its button would start the same work again over the first.
TEST_F(Windows, AWindowModalBeforeTheWorkTakesNoInputDuringIt) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    {
        ClickedWindow window(PFormStyle::ToolWindow, Qt::ApplicationModal);
        ASSERT_EQ(QApplication::activeModalWidget(), window.form);
        host().RunLongWork([&window] {
            OnUiThreadAndWait([&window] { QTest::mouseClick(window.button, Qt::LeftButton); });
        });
        EXPECT_EQ(window.clicks, 0);
        QTest::mouseClick(window.button, Qt::LeftButton);
        EXPECT_EQ(window.clicks, 1);
    }
    SetHost(previous);
}

// A window whose request starts a long command (the report laid out again, the 3D view built
// again) carries it out once, though the command's event loop runs the request's own call.
TEST_F(Windows, ARequestWhoseWorkRunsTheEventLoopIsCarriedOutOnce) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    auto* form = new LongRequestForm;
    form->ShowForm();
    Flush();
    // The request queues its own call; the main window's timer comes to it first.
    PostFormRequest(form, rqRefresh);
    form->ServiceRequest();
    Flush();
    EXPECT_EQ(form->requests, std::vector<int>{rqRefresh});
    EXPECT_EQ(FormRequestCode(form->tag), rqNone);
    SetHost(previous);
    form->close();
    Flush();
}

// A request posted to a window while its own request's long work runs is carried out after
// it, not cleared with it.
TEST_F(Windows, ARequestPostedDuringTheWorkOfAnotherIsKept) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    auto* form = new LongRequestForm;
    form->meanwhile = [form] { PostFormRequest(form, rqReloadRow); };
    form->ShowForm();
    Flush();
    PostFormRequest(form, rqRefresh);
    Flush();
    Flush();
    EXPECT_EQ(form->requests, (std::vector<int>{rqRefresh, rqReloadRow}));
    EXPECT_EQ(FormRequestCode(form->tag), rqNone);
    SetHost(previous);
    form->close();
    Flush();
}

// A command whose work fails has its failure told before what waited for the work runs; what
// waited and throws loses none of the rest.
TEST_F(Windows, AFailedCommandIsToldBeforeWhatWaitedRuns) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    std::vector<std::string> order;
    const auto wait = [&order](const char* name, bool fail) {
        WhenIdle(qApp, [&order, name, fail] {
            order.push_back(name);
            if (fail) throw std::runtime_error(name);
        });
    };
    try {
        host().RunLongWork([&] {
            OnUiThreadAndWait([&] {
                wait("primo", false);
                wait("secondo", false);
            });
            throw std::runtime_error("memoria esaurita");
        });
        ADD_FAILURE() << "the failure did not come out";
    } catch (const std::runtime_error& e) {
        order.push_back(e.what());
    }
    Flush();
    EXPECT_EQ(order, (std::vector<std::string>{"memoria esaurita", "primo", "secondo"}));

    order.clear();
    try {
        host().RunLongWork([&] { OnUiThreadAndWait([&] {
            wait("primo", true);
            wait("secondo", false);
        }); });
        ADD_FAILURE() << "the failure did not come out";
    } catch (const std::runtime_error& e) {
        order.push_back(std::string("detto: ") + e.what());
    }
    Flush();
    EXPECT_EQ(order, (std::vector<std::string>{"primo", "detto: primo", "secondo"}));
    EXPECT_FALSE(UiBusy());
    SetHost(previous);
}

// The meter stays while its command runs: the window manager's close (its button, Alt+F4) is
// refused, and it is a dialog with a title and neither minimise nor maximise; the program
// closes it.
TEST_F(Windows, TheMeterRefusesTheUsersClose) {
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    bool openAfterClose = false;
    Qt::WindowFlags flags;
    host().RunLongWork([&] {
        ShowMeter("Analisi");
        OnUiThreadAndWait([&] {
            ASSERT_NE(Meter(), nullptr);
            flags = Meter()->windowFlags();
            // Closed other than by the program, as by the window manager's close (which the
            // screen test sends on a real X server).
            CloseAsTheUser(Meter());
            Meter()->windowHandle()->close();
            Meter()->close();
            QCoreApplication::processEvents();
            openAfterClose = Meter() && Meter()->isVisible();
        });
        ShowMeter("");
    });
    EXPECT_TRUE(openAfterClose);
    EXPECT_EQ(flags & Qt::WindowType_Mask, Qt::Dialog);
    EXPECT_TRUE(flags & Qt::WindowTitleHint);
    EXPECT_FALSE(flags & (Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint));
    Flush();
    EXPECT_EQ(frmMeter, nullptr);
    SetHost(previous);
}

// A box the work asks for is shown and answered on the user-interface thread; what the work
// throws comes out of the command.
TEST_F(Windows, LongWorkAsksItsQuestionsAndReportsItsFailure) {
    ScriptedDialogs dialogs;
    dialogs.answers = {PAnswer::Ok, PAnswer::Yes};
    TProgramHost programHost;
    Host* previous = SetHost(&programHost);
    bool yes = false;
    host().RunLongWork([&] {
        host().ShowMessage("Analisi", "Griglia sismica mancante", Host::Icon::Error);
        yes = host().AskYesNo("Analisi", "Proseguire?");
    });
    EXPECT_TRUE(yes);
    EXPECT_EQ(dialogs.boxes,
              (std::vector<std::string>{"Analisi|Griglia sismica mancante", "Analisi|Proseguire?"}));
    EXPECT_THROW(host().RunLongWork([] { throw std::runtime_error("memoria esaurita"); }),
                 std::runtime_error);
    EXPECT_FALSE(UiBusy());
    SetHost(previous);
}
