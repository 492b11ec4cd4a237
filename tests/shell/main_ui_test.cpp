// The main window: start-up with and without a project, the INI file, the close question and
// the analysis, help and language commands.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include <QAction>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "drawings/Ftbcur.h"
#include "drawings/U2dpianta.h"
#include "drawings/Udrawings.h"
#include "drawings/Ucanvas.h"
#include "grids/Fgrxliv.h"
#include "grids/Fzkgrid.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "platform/Papp.h"
#include "platform/Pbusy.h"
#include "platform/Pcanvas.h"
#include "platform/Pform.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "platform/Pcursor.h"
#include "platform/Pdialogs.h"
#include "platform/Pinifile.h"
#include "shell/FormAbout.h"
#include "shell/FormImage.h"
#include "shell/FormMain.h"
#include "shell/FormMeter.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/UserClose.h"
#include "shell/FtbQuadri.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

#include <atomic>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace {

// The disk's answers to the next syncs of a folder and of a file's data, 0 for the system's own.
std::atomic<int> folderSyncError{0}, dataSyncError{0};

} // namespace

// The syncs come here in this test program, so that a disk that fails them can be played; every
// other sync goes to the system.
extern "C" int fsync(int fd) {
    struct stat st {};
    const int err = ::fstat(fd, &st) == 0 && S_ISDIR(st.st_mode) ? folderSyncError.load() : 0;
    if (err) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fsync, fd));
}

extern "C" int fdatasync(int fd) {
    if (const int err = dataSyncError.load()) {
        errno = err;
        return -1;
    }
    return static_cast<int>(::syscall(SYS_fdatasync, fd));
}

namespace {

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

class MainWindow : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        QDir(m_dir.path()).mkpath("bin");
        folder = m_dir.path().toStdString() + "/bin/";
        options.programPath = folder + "vak";
        options.showSplash = false;
    }
    void TearDown() override {
        delete frmMain;
        Flush();
        DeleteCheckMessages();
    }
    // Starts the program and waits until its window is on the screen with the command line's
    // project opened or refused; the model is the one left by a previous test until then.
    void Start() {
        ASSERT_TRUE(StartProgram(options));
        ASSERT_NE(frmMain, nullptr);
        ASSERT_TRUE(WaitForStartup());
        Flush();
    }
    int ChildCount() const {
        int n = 0;
        for (QMdiSubWindow* s : frmMain->MdiArea()->subWindowList())
            if (s->isVisible()) ++n;
        return n;
    }
    std::string Caption() const { return frmMain->windowTitle().toStdString(); }
    std::string Path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }
    // Records the boxes as the scripted dialogs do and, with each, whether it came over the
    // main window when that window was on the screen.
    void WatchBoxes() {
        SetMessageResponder([this](const PMessage& m) {
            dialogs.boxes.push_back(Cp1252ToUtf8(m.caption) + "|" + Cp1252ToUtf8(m.text));
            QWindow* window = frmMain ? frmMain->windowHandle() : nullptr;
            overTheWindow.push_back(window && window->isExposed() && frmMain->isVisible() &&
                                    DialogParent() == frmMain);
            return PAnswer::Ok;
        });
    }

    QTemporaryDir m_dir;
    std::string folder;
    StartupOptions options;
    ScriptedDialogs dialogs;
    std::vector<bool> overTheWindow;
};

} // namespace

TEST_F(MainWindow, StartsWithoutAFile) {
    Start();
    EXPECT_EQ(Caption(), "Quarzel 2000");
    EXPECT_TRUE(frmMain->fileName.empty());
    EXPECT_EQ(programFolder, folder);
    EXPECT_EQ(frmMain->IniPath(), folder + "vak.INI"); // the program's folder is writable
    EXPECT_EQ(modelState[0], 1);
    EXPECT_EQ(modelCounts.livCount, modelCountsDefaults.livCount);
    // Only the about box is open, until another child window becomes active.
    EXPECT_NE(frmAbout, nullptr);
    EXPECT_EQ(ChildCount(), 1);
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(CursorOf(crHandGrab).shape(), Qt::ClosedHandCursor);
    EXPECT_EQ(CursorOf(crZoomPan).shape(), Qt::BitmapCursor);

    unitSystem = 0;
    frmMain->Timer1Timer();
    EXPECT_EQ(frmMain->StatusPanelText(3).toStdString(), "[SI]");
    unitSystem = 1;
    frmMain->Timer1Timer();
    EXPECT_EQ(frmMain->StatusPanelText(3).toStdString(), "[ST]");
}

// The status bar shows the result of the last model operation or table edit: a refusal says
// why there, the foundation level kept by the levels table.
TEST_F(MainWindow, StatusBarSaysWhyATableRefusedAnAction) {
    Start();
    ShowLivGrid();
    auto* levels = dynamic_cast<TzkGrid*>(FormWidget(grxLiv));
    ASSERT_NE(levels, nullptr);
    levels->Grid->SelectCell(1, 0);
    QKeyEvent del(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(levels->Grid, &del);
    Flush();
    frmMain->Timer1Timer();
    EXPECT_EQ(modelCounts.livCount, modelCountsDefaults.livCount);
    EXPECT_EQ(frmMain->StatusPanelText(1), QString::fromUtf8(" Operazione annullata [Livello "
                                                              "di fondazione]"));
}

TEST_F(MainWindow, SplashComesFirst) {
    options.showSplash = true;
    // Closed early the splash still lets the program run.
    QTimer::singleShot(0, [] {
        ASSERT_NE(frmImage, nullptr);
        EXPECT_FALSE(frmMain->isVisible());
        frmImage->reject();
    });
    Start();
    EXPECT_EQ(frmImage, nullptr);
    EXPECT_TRUE(frmMain->isVisible());
    EXPECT_NE(frmAbout, nullptr);
}

// A project named on the command line that cannot be opened: the box, over the main window on
// the screen, names the file and the reason.
TEST_F(MainWindow, UnreadableProjectFilesAreReported) {
    std::ifstream in(ExampleProjectPath(), std::ios::binary);
    const std::string example((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(example.size(), 9000u);
    std::string newer = example;
    newer.replace(0, 13, "VAK2000/9.00a");
    WriteFile(Path("nuova.vak"), newer);
    // Cut short: a file of an earlier release by its counts, a sealed one by its seal.
    std::string older = example;
    older.replace(108, 20, std::string(20, '\0'));
    WriteFile(Path("tagliata.vak"), older.substr(0, 9000));
    WriteFile(Path("interrotta.vak"), example.substr(0, 9000));
    WriteFile(Path("corrupt.vak"), std::string("VAK2000/0.00x\0garbage", 21));
    WriteFile(Path("notes.txt"), "not a project");
    QDir(m_dir.path()).mkdir("cartella.vak");
    const std::pair<std::string, std::string> cases[] = {
        {Path("missing.vak"), Cp1252ToUtf8(SystemErrorText(ENOENT))},
        {Path("cartella.vak"), Cp1252ToUtf8(SystemErrorText(EISDIR))},
        {Path("notes.txt"), "non è un file di progetto di Vak 2000"},
        {Path("nuova.vak"),
         "è un progetto di una versione che questo programma non conosce (VAK2000/9.00a)"},
        {Path("tagliata.vak"),
         "il file è incompleto: si interrompe al byte 9000, prima della fine dei dati"},
        {Path("interrotta.vak"),
         "il file è più corto di quanto indica il suo controllo: ha 9000 byte invece di " +
             std::to_string(example.size()) +
             " (è stato troncato su disco o da un altro programma)"},
        {Path("corrupt.vak"),
         "il file è incompleto: si interrompe al byte 21, prima della fine dei dati"},
    };
    for (const auto& [file, reason] : cases) {
        SCOPED_TRACE(file);
        options.projectPath = file;
        dialogs.boxes.clear();
        WatchBoxes();
        Start();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Apri file|Impossibile aprire il file " +
                                                          file + ":\n" + reason});
        EXPECT_EQ(overTheWindow, std::vector<bool>{true});
        overTheWindow.clear();
        EXPECT_EQ(Caption(), "Quarzel 2000");
        EXPECT_TRUE(frmMain->fileName.empty());
        // The empty default model was not touched by the user: closing asks nothing.
        EXPECT_EQ(modelState[0], 1);
        delete frmMain;
        Flush();
    }
}

// A file whose analysis results are cut off or damaged loads its model, and the user is told
// that the results must be made again.
TEST_F(MainWindow, ProjectWhoseResultsDoNotReadOpensWithAMessage) {
    std::ifstream in(ExampleProjectPath(), std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    ASSERT_GT(bytes.size(), 2232u);
    bytes[2226 + 6] = 1; // results announced, none stored
    bytes.replace(108, 20, std::string(20, '\0')); // a file of an earlier release, unsealed
    WriteFile(Path("risultati.vak"), bytes);
    options.projectPath = Path("risultati.vak");
    dialogs.boxes.clear();
    WatchBoxes();
    Start();
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{"Apri file|" + Cp1252ToUtf8(LoadStr(9450))});
    // It comes after the main window is on the screen, over it.
    EXPECT_EQ(overTheWindow, std::vector<bool>{true});
    EXPECT_EQ(frmMain->fileName, Path("risultati.vak"));
    EXPECT_EQ(modelState[6], 0);
    EXPECT_GT(modelCounts.nodCount, 0);
}

// A project an earlier release saved with its results and a masonry without weight, which the
// model check now refuses: it opens without them, the user is told, and the check window says
// why.
TEST_F(MainWindow, ProjectWhoseModelTheCheckRefusesOpensWithoutItsResults) {
    ASSERT_TRUE(LoadAnalysedExample());
    const int m = PanMurIndex(&panTables[1][0]);
    murTable[m].unitWeight = 0;
    ASSERT_TRUE(SaveProject(Path("senzapeso.vak")));
    FreeModel();
    DeleteCheckMessages();
    options.projectPath = Path("senzapeso.vak");
    dialogs.boxes.clear();
    WatchBoxes();
    Start();
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Apri file|" + Cp1252ToUtf8(LoadStr(61401))});
    EXPECT_EQ(frmMain->fileName, Path("senzapeso.vak"));
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    ASSERT_NE(frmCheck, nullptr);
    ASSERT_NE(checkMessages, nullptr);
    const std::string weightless = FillText(LoadStr(40125), {std::to_string(m + 1)});
    EXPECT_NE(std::find(checkMessages->begin(), checkMessages->end(), weightless),
              checkMessages->end());
    // Reading the file is no change to save.
    EXPECT_EQ(modelState[0], 1);
}

TEST_F(MainWindow, StartsWithAProject) {
    NewModel();
    std::string file = Path("casa.vak");
    bool written = SaveProject(file);
    FreeModel();
    if (!written) GTEST_SKIP() << "project files cannot be written yet";
    options.projectPath = file;
    Start();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(Caption(), "Quarzel 2000 >> " + file);
    EXPECT_EQ(frmMain->fileName, file);
    EXPECT_EQ(modelState[0], 1);
}

// Two editors of one project: A has it open when B saves it changed. A's save asks first, in
// the program's words; No keeps B's file, Yes saves A's data, and A's next save asks nothing.
TEST_F(MainWindow, ASaveOverAProjectChangedOnDiskAsksFirst) {
    const std::string file = Path("casa.vak");
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_TRUE(SaveProject(file));
    options.projectPath = file;
    Start(); // A opens it
    const char mark = modelCounts.generalTexts[0][0];
    modelCounts.generalTexts[0][0] = 'B';
    ASSERT_TRUE(SaveProject(file)); // B, another program, saves it changed
    modelCounts.generalTexts[0][0] = mark;
    const std::vector<char> byB = [&] {
        std::ifstream in(file, std::ios::binary);
        return std::vector<char>(std::istreambuf_iterator<char>(in), {});
    }();
    const std::string question =
        "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(61000), {Utf8ToCp1252(file)}));
    EXPECT_EQ(question.substr(0, 25), "Salva file|Il file " + file.substr(0, 6));

    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::No ? "no" : "yes");
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {answer};
        EXPECT_EQ(frmMain->F_SalvaClick(), answer == PAnswer::Yes);
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{question});
        std::ifstream in(file, std::ios::binary);
        const std::vector<char> now((std::istreambuf_iterator<char>(in)), {});
        EXPECT_EQ(now == byB, answer == PAnswer::No);
        EXPECT_EQ(modelState[0], answer == PAnswer::Yes ? 1 : 0);
    }
    modelState[0] = 0;
    dialogs.boxes.clear();
    EXPECT_TRUE(frmMain->F_SalvaClick());
    EXPECT_TRUE(dialogs.boxes.empty());
}

// Ctrl+S on a project opened under a name a save completes ("progetto.bak" is saved as
// "progetto.bak.vak"): the window asks first, once, naming the file it writes: where another
// file has that name, whether to write over it, else whether to save under the new name. No
// writes nothing (another file stays byte for byte, the window keeps the name it read); Yes
// saves there, and the next save asks nothing. A name ending in ".vak" in any letter case is the
// file read, written again unasked.
TEST_F(MainWindow, ASaveOverAnotherFileThanTheOneReadAsksFirst) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    ASSERT_TRUE(SaveProject(Path("base.vak")));
    options.projectPath = Path("base.vak");
    Start();
    const auto read = [](const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    };
    const std::string other = "un altro progetto, da non toccare";
    const struct {
        const char* opened;
        const char* saved;
        bool exists;
    } rows[] = {
        {"progetto.bak", "progetto.bak.vak", true},
        {"nuovo.bak", "nuovo.bak.vak", false},
        {"X.VAK", "X.VAK", false},
    };
    for (const auto& r : rows) {
        const bool renamed = std::string(r.saved) != r.opened;
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            if (!renamed && answer == PAnswer::No) continue;
            SCOPED_TRACE(std::string(r.opened) + (answer == PAnswer::No ? ", no" : ", yes"));
            std::filesystem::copy_file(Path("base.vak"), Path(r.opened),
                                       std::filesystem::copy_options::overwrite_existing);
            if (renamed) std::filesystem::remove(Path(r.saved));
            if (r.exists) WriteFile(Path(r.saved), other);
            ASSERT_TRUE(frmMain->OpenProject(Path(r.opened)));
            modelCounts.generalTexts[0][0] = 'Z';
            modelState[0] = 0;
            dialogs.boxes.clear();
            dialogs.answers = {answer};
            const std::string question =
                "Salva file|" +
                Cp1252ToUtf8(r.exists ? FillText(LoadStr(63010), {Utf8ToCp1252(Path(r.saved))})
                                      : FillText(LoadStr(65300), {Utf8ToCp1252(Path(r.opened)),
                                                                  Utf8ToCp1252(Path(r.saved))}));
            EXPECT_EQ(frmMain->F_SalvaClick(), answer == PAnswer::Yes);
            EXPECT_EQ(dialogs.boxes,
                      renamed ? std::vector<std::string>{question} : std::vector<std::string>{});
            if (renamed) {
                EXPECT_EQ(read(Path(r.opened)), read(Path("base.vak")));
            }
            if (answer == PAnswer::No) {
                EXPECT_EQ(read(Path(r.saved)), r.exists ? other : std::string());
                EXPECT_EQ(std::filesystem::exists(Path(r.saved)), r.exists);
                EXPECT_EQ(frmMain->fileName, Path(r.opened));
                EXPECT_EQ(modelState[0], 0);
            } else {
                EXPECT_EQ(frmMain->fileName, Path(r.saved));
                EXPECT_EQ(modelState[0], 1);
                ProjectFileNotes notes;
                EXPECT_TRUE(LoadProject(Path(r.saved), &notes));
                EXPECT_EQ(modelCounts.generalTexts[0][0], 'Z');
                modelState[0] = 0;
                dialogs.boxes.clear();
                EXPECT_TRUE(frmMain->F_SalvaClick());
                EXPECT_TRUE(dialogs.boxes.empty());
            }
        }
    }
}

// A save the disk did not confirm once the new project was in the file (the folder's sync after
// the rename, or in place the sync of the new start, failing): the window says the project is in
// the file but may not be on the disk yet, in the system's words; the data are marked saved, as
// the file holds them, and the next save neither asks nor tells anything: the file was not
// changed by another program.
TEST_F(MainWindow, ASaveTheDiskDidNotConfirmIsToldAsWhatTheFileHolds) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    Start();
    const struct {
        const char* name;
        bool linked; // a second name: written in place
        std::atomic<int>* error;
    } rows[] = {
        {"by rename, the folder's sync failing", false, &folderSyncError},
        {"in place, the new start's sync failing", true, &dataSyncError},
    };
    const std::string file = Path("casa.vak");
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        std::filesystem::remove(file);
        std::filesystem::remove(Path("copia.vak"));
        ASSERT_TRUE(SaveProject(file));
        if (r.linked) std::filesystem::create_hard_link(file, Path("copia.vak"));
        ASSERT_TRUE(frmMain->OpenProject(file));
        modelCounts.generalTexts[0][0] = 'N';
        modelState[0] = 0;
        dialogs.boxes.clear();
        *r.error = EIO;
        EXPECT_FALSE(frmMain->F_SalvaClick());
        *r.error = 0;
        const std::string told = FillText(
            LoadStr(63009), {Utf8ToCp1252(file), SystemErrorText(EIO) + "\n" + LoadStr(63008)});
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Salva file|" + Cp1252ToUtf8(told)});
        EXPECT_EQ(modelState[0], 1);
        EXPECT_EQ(frmMain->fileName, file);
        modelState[0] = 0;
        dialogs.boxes.clear();
        EXPECT_TRUE(frmMain->F_SalvaClick());
        EXPECT_TRUE(dialogs.boxes.empty());
        ASSERT_TRUE(LoadProject(file));
        EXPECT_EQ(modelCounts.generalTexts[0][0], 'N');
    }
}

// A project whose save in place stopped while it wrote the start of the file, its new content
// whole past the end, or before it cut the file back (left double): it opens with a word, and
// unsaved, so that the next save puts it in order.
TEST_F(MainWindow, AProjectAStoppedSaveLeftWholeAtItsEndOpensUnsaved) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildProjectImage(image));
    SealProjectImage(image);
    const std::string whole(image.begin(), image.end());
    const size_t ahead = (whole.size() + 4095) / 4096 * 4096;
    const std::string padding(ahead - whole.size(), '\0');
    const struct {
        const char* name;
        std::string file;
        std::string word;
    } rows[] = {
        {"fermato.vak",
         whole.substr(0, whole.size() / 2) + std::string(ahead - whole.size() / 2, '\0') + whole,
         Cp1252ToUtf8(LoadStr(61003))},
        {"doppio.vak", whole + padding + whole,
         Cp1252ToUtf8(FillText(LoadStr(63005), {std::to_string(ahead)}))},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        WriteFile(Path(r.name), r.file);
        options.projectPath = Path(r.name);
        dialogs.boxes.clear();
        Start();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Apri file|" + r.word});
        EXPECT_EQ(frmMain->fileName, Path(r.name));
        EXPECT_EQ(modelState[0], 0);
        modelState[0] = 1;
        delete frmMain;
        Flush();
    }
}

TEST_F(MainWindow, IniPlacementIsFittedToTheScreenAndNeverOpensAFile) {
    WriteFile(folder + "vak.INI", "[frmMain]\nTop=-4000\nLeft=90000\nWidth=99999\nHeight=480\n"
                                  "InitMax=0\n[recentfile]\nrecentfile=" +
                                      Path("old.vak") + "\n");
    Start();
    QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    QRect placed(frmMain->pos(), frmMain->size());
    EXPECT_TRUE(screen.contains(placed)) << placed.x() << "," << placed.y() << " "
                                          << placed.width() << "x" << placed.height();
    EXPECT_EQ(placed.height(), 480);
    EXPECT_FALSE(frmMain->isMaximized());
    EXPECT_TRUE(frmMain->fileName.empty());
    EXPECT_TRUE(dialogs.boxes.empty());

    frmMain->close();
    PIniFile ini(folder + "vak.INI");
    EXPECT_EQ(ini.ReadInteger("frmMain", "Width", 0), placed.width());
    EXPECT_EQ(ini.ReadInteger("frmMain", "Height", 0), 480);
    EXPECT_TRUE(ini.ValueExists("frmMain", "InitMax"));
    EXPECT_EQ(ini.ReadString("recentfile", "recentfile", "x"), "");
}

TEST_F(MainWindow, IniInitMaxStartsMaximised) {
    WriteFile(folder + "vak.INI", "[FRMMAIN]\ninitmax=1\n");
    Start();
    EXPECT_TRUE(frmMain->isMaximized());
}

// The close question: Cancel, and a Yes whose save fails, is cancelled or is not to be made over
// another file, keep the program running with the data; No closes.
TEST_F(MainWindow, CloseQuestion) {
    struct Case {
        const char* name;
        PAnswer answer;
        const char* fileName;
        bool closes;
        std::vector<std::string> boxes;
    };
    const std::string question = "Vak 2000|I dati sono stati modificati. Vuoi salvare?";
    const std::string unwritable = Path("no/such/folder/casa.vak");
    const std::string read = Path("casa.txt");
    // The file saved, and why it could not be written.
    const std::string saveFailed =
        "Salva file|" + Cp1252ToUtf8(WriteFailureText(unwritable, SystemErrorText(ENOENT)));
    // The save writes casa.txt.vak, where another file is.
    WriteFile(Path("casa.txt.vak"), "un altro progetto");
    const std::string otherName =
        "Salva file|" +
        Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(Path("casa.txt.vak"))}));
    const Case cases[] = {
        {"cancel", PAnswer::Cancel, "", false, {question}},
        {"no", PAnswer::No, "", true, {question}},
        {"yes, save as cancelled", PAnswer::Yes, "", false, {question}},
        {"yes, save failed", PAnswer::Yes, unwritable.c_str(), false, {question, saveFailed}},
        {"yes, writing over another file declined",
         PAnswer::Yes,
         read.c_str(),
         false,
         {question, otherName}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        frmMain->fileName = c.fileName;
        modelState[0] = 0;
        modelCounts.nodCount = 0;
        checkMessages = new std::vector<std::string>{"  avviso"};
        dialogs.boxes.clear();
        dialogs.dialogs.clear();
        dialogs.answers = {c.answer, PAnswer::No};

        EXPECT_EQ(frmMain->close(), c.closes);
        Flush();
        EXPECT_EQ(dialogs.boxes, c.boxes);
        // The INI file is written before the question, whatever the answer.
        EXPECT_TRUE(PIniFile(folder + "vak.INI").SectionExists("frmMain"));
        if (c.closes) {
            EXPECT_EQ(frmAbout, nullptr);
            EXPECT_EQ(checkMessages, nullptr);
        } else {
            EXPECT_TRUE(frmMain->isVisible());
            EXPECT_NE(frmAbout, nullptr);
            EXPECT_NE(checkMessages, nullptr);
            EXPECT_EQ(modelState[0], 0);
            EXPECT_TRUE(murTable.allocated());
        }
        if (c.answer == PAnswer::Yes && !*c.fileName) {
            ASSERT_EQ(dialogs.dialogs.size(), 1u);
            EXPECT_TRUE(dialogs.dialogs[0].save);
        }
        if (*c.fileName) {
            EXPECT_EQ(frmMain->fileName, c.fileName);
        }
        delete frmMain;
        Flush();
        DeleteCheckMessages();
    }
}

TEST_F(MainWindow, CloseAfterASaveUnderANewName) {
    NewModel();
    bool canWrite = SaveProject(Path("probe.vak"));
    FreeModel();
    if (!canWrite) GTEST_SKIP() << "project files cannot be written yet";
    Start();
    modelState[0] = 0;
    dialogs.answers = {PAnswer::Yes};
    dialogs.files = {{Path("casa.bak"), 1}};
    EXPECT_TRUE(frmMain->close());
    EXPECT_EQ(frmMain->fileName, Path("casa.bak.vak"));
    EXPECT_EQ(modelState[0], 1);
}

// Closing with "Sì" a project read as "progetto.bak": the save writes "progetto.bak.vak", and
// the window says so once, before it writes. No keeps the program running with the data and
// writes nothing; Yes writes that file and closes. The file read stays as it was.
TEST_F(MainWindow, CloseWithYesNamesTheFileTheSaveWrites) {
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    const std::string read = Path("progetto.bak"), written = Path("progetto.bak.vak");
    ASSERT_TRUE(SaveProject(read));
    const std::string asRead = ReadFile(read);
    options.projectPath = read;
    const std::vector<std::string> told = {
        "Vak 2000|I dati sono stati modificati. Vuoi salvare?",
        "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(65300), {Utf8ToCp1252(read),
                                                               Utf8ToCp1252(written)}))};
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::No ? "no" : "yes");
        Start();
        modelCounts.generalTexts[0][0] = 'C';
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes, answer};
        EXPECT_EQ(CloseAsTheUser(frmMain), answer == PAnswer::Yes);
        Flush();
        EXPECT_EQ(dialogs.boxes, told);
        EXPECT_EQ(ReadFile(read), asRead);
        EXPECT_EQ(std::filesystem::exists(written), answer == PAnswer::Yes);
        if (answer == PAnswer::No) {
            EXPECT_TRUE(frmMain->isVisible());
            EXPECT_EQ(frmMain->fileName, read);
            EXPECT_EQ(modelState[0], 0);
        } else {
            ASSERT_TRUE(LoadProject(written));
            EXPECT_EQ(modelCounts.generalTexts[0][0], 'C');
        }
        delete frmMain;
        Flush();
    }
}

TEST_F(MainWindow, SavedDataCloseWithoutAQuestion) {
    Start();
    EXPECT_TRUE(frmMain->close());
    EXPECT_TRUE(dialogs.boxes.empty());
}

// No model passes the check yet: the analysis stops after it, with the check window showing why.
TEST_F(MainWindow, AnalysisStopsWhenNoModelCanBeGenerated) {
    Start();
    frmMain->A_AnalisiClick();
    Flush();
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(frmMeter, nullptr);
    ASSERT_NE(frmCheck, nullptr);
    EXPECT_EQ(FormWidget(frmCheck)->windowTitle().toStdString(),
              "Controllo congruenza dati [1 messaggio]");
    EXPECT_EQ(frmAbout, nullptr); // deactivated by the check window
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_TRUE(dialogs.boxes.empty());

    frmMain->UpdateCommands();
    EXPECT_EQ(frmMain->StatusPanelText(2).toStdString(),
              "Presente 1 messaggio! Impossibile generare il modello!");
    checkMessages->push_back("  avviso");
    frmMain->UpdateCommands();
    EXPECT_EQ(frmMain->StatusPanelText(2).toStdString(),
              "Presenti 2 messaggi! Impossibile generare il modello!");
}

TEST_F(MainWindow, AnalysisRunsUnderTheMeter) {
    Start();
    // The example house on a site that is not seismic, its analysis model generated.
    ASSERT_TRUE(LoadProject(ExampleProjectPath()));
    projectSettings.seismicSite.zoneChoice = 0;
    ASSERT_TRUE(GenerateModel());
    modelState = {1, 0, 0, 1, 1, 1, 0, 0, 0};
    frmMain->A_AnalisiClick();
    Flush();
    EXPECT_EQ(modelState[6], 1);
    EXPECT_EQ(frmMeter, nullptr); // opened and closed again
    EXPECT_EQ(ScreenCursor(), crDefault);
    EXPECT_EQ(frmCheck, nullptr);
    // The static summary shows the results; a non-seismic site has no seismic one.
    auto* summary = dynamic_cast<TtbQst*>(FormWidget(tbQst));
    ASSERT_NE(summary, nullptr);
    EXPECT_FALSE(summary->Fsnl->text().isEmpty());
    EXPECT_NE(summary->Fsnl->text(), "0.00");
    EXPECT_EQ(tbQph, nullptr);
}

// The main window's timer reads the model and the command states only when no command's work
// runs, whether the work has its meter open or not: the work writes them meanwhile.
TEST_F(MainWindow, TheTimerWaitsForTheWorkNotForTheMeter) {
    Start();
    // The main window's repeating timer.
    QTimer* timer = nullptr;
    for (QTimer* t : frmMain->findChildren<QTimer*>(QString(), Qt::FindDirectChildrenOnly))
        if (t->isActive() && !t->isSingleShot()) timer = t;
    ASSERT_NE(timer, nullptr);
    std::atomic<int> ticks{0};
    const QMetaObject::Connection counted =
        QObject::connect(timer, &QTimer::timeout, [&ticks] { ++ticks; });
    commandsDirty = true;
    bool dirtyDuringWork = false;
    RunLongWork([&] {
        // The work goes on until the timer has ticked twice, with no meter open, however slow
        // the machine (a minute at most, for a timer that does not tick).
        const auto limit = std::chrono::steady_clock::now() + std::chrono::minutes(1);
        while (ticks < 2 && std::chrono::steady_clock::now() < limit)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        OnUiThreadAndWait([&dirtyDuringWork] { dirtyDuringWork = commandsDirty; });
    });
    QObject::disconnect(counted);
    ASSERT_GE(ticks, 2);
    EXPECT_TRUE(dirtyDuringWork);
    // The timer's next tick after the work reads them.
    EXPECT_TRUE(SettleUntil([] { return !commandsDirty; }, 5000));
}

// The window manager's close of the main window (its close button, Alt+F4) while a command's
// work runs is told in the meter and the status bar and carried out once the work is over, with
// the unsaved-data question; the program's own close waits the same way.
TEST_F(MainWindow, ACloseDuringTheWorkIsToldAndCarriedOutAfterIt) {
    const std::string question = "Vak 2000|I dati sono stati modificati. Vuoi salvare?";
    const QString told = QString::fromStdString(Cp1252ToUtf8(LoadStr(61601)));
    struct Case {
        const char* name;
        bool byTheWindowManager;
        PAnswer answer;
        bool closes;
    };
    const Case cases[] = {
        {"window manager, cancel", true, PAnswer::Cancel, false},
        {"window manager, no", true, PAnswer::No, true},
        {"the program's own, no", false, PAnswer::No, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Start();
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {c.answer};
        bool openDuringWork = false;
        QString status, note;
        size_t boxesDuringWork = 99;
        RunLongWork([&] {
            ShowMeter("Analisi");
            OnUiThreadAndWait([&] {
                for (int twice = 0; twice < 2; ++twice) {
                    if (c.byTheWindowManager) CloseAsTheUser(frmMain);
                    else frmMain->close();
                }
                QCoreApplication::processEvents();
                openDuringWork = frmMain->isVisible();
                status = frmMain->StatusPanelText(1);
                auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
                note = meter && meter->Note->isVisible() ? meter->Note->text() : QString();
                boxesDuringWork = dialogs.boxes.size();
            });
            ShowMeter("");
        });
        EXPECT_TRUE(openDuringWork);
        EXPECT_EQ(boxesDuringWork, 0u);
        EXPECT_EQ(status, told);
        EXPECT_EQ(note, told);
        Flush();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{question});
        EXPECT_EQ(frmMain->isVisible(), !c.closes);
        // The next meter has no note.
        TfrmMeter::ShowMeter("Analisi");
        auto* meter = static_cast<TfrmMeter*>(FormWidget(frmMeter));
        ASSERT_NE(meter, nullptr);
        EXPECT_FALSE(meter->Note->isVisible());
        TfrmMeter::ShowMeter("");
        modelState[0] = 1;
        delete frmMain;
        Flush();
    }
}

// Qt's own dialogs and buttons read in Italian once the program has started.
TEST_F(MainWindow, QtDialogsSpeakItalian) {
    Start();
    QDialogButtonBox buttons(QDialogButtonBox::Yes | QDialogButtonBox::No |
                             QDialogButtonBox::Cancel | QDialogButtonBox::Save);
    EXPECT_EQ(buttons.button(QDialogButtonBox::Cancel)->text(), "Annulla");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Yes)->text(), "&Sì");
    EXPECT_EQ(buttons.button(QDialogButtonBox::Save)->text(), "Salva");
    QFileDialog save(nullptr, "", QString::fromStdString(folder));
    save.setOption(QFileDialog::DontUseNativeDialog);
    save.setAcceptMode(QFileDialog::AcceptSave);
    auto* lookIn = save.findChild<QLabel*>("lookInLabel");
    ASSERT_NE(lookIn, nullptr);
    EXPECT_EQ(lookIn->text(), "Cerca in:");
}

// "Guida in linea" (and F1) opens the guide's start, the File menu's project item its page about
// the project, both in the desktop's viewer; each says why when it cannot.
TEST_F(MainWindow, GuidePagesOpenInTheDesktopViewerOrSayWhyNot) {
    Start();
    EXPECT_EQ(frmMain->HelpFile(), folder + "guida/index.html");
    std::vector<std::string> opened;
    bool viewer = true;
    SetDocumentOpener([&](const std::string& path) {
        opened.push_back(path);
        return viewer;
    });
    QDir(QString::fromStdString(folder)).mkpath("guida");
    struct Case {
        const char* page;
        void (*command)();
    } commands[] = {
        {"guida/index.html", [] { frmMain->H_GuidaClick(); }},
        {"guida/progetto.html", [] { frmMain->F_SitoKestravClick(); }},
    };
    for (const Case& c : commands) {
        SCOPED_TRACE(c.page);
        const std::string page = folder + c.page;
        opened.clear();
        dialogs.boxes.clear();
        viewer = true;
        std::remove(page.c_str());
        c.command();
        EXPECT_TRUE(opened.empty());
        ASSERT_EQ(dialogs.boxes.size(), 1u);
        EXPECT_EQ(dialogs.boxes[0].rfind("Guida in linea|La guida in linea non è installata.", 0),
                  0u);

        WriteFile(page, "<html></html>");
        c.command();
        EXPECT_EQ(opened, std::vector<std::string>{page});
        EXPECT_EQ(dialogs.boxes.size(), 1u);

        viewer = false;
        c.command();
        ASSERT_EQ(dialogs.boxes.size(), 2u);
        EXPECT_EQ(dialogs.boxes[1].rfind("Guida in linea|Impossibile aprire la pagina", 0), 0u);
        // It says where the page is, to open by other means.
        EXPECT_NE(dialogs.boxes[1].find("La pagina si trova in " + page + " e si pu"), std::string::npos)
            << dialogs.boxes[1];
    }
    SetDocumentOpener({});
}

// The desktop's xdg-open that cannot show the page (no browser: it ends with 3, or it dies) is
// awaited without holding the window, and the user is then told where the page is; a page it
// shows is not told of. Without xdg-open Qt's own search for a browser decides.
TEST_F(MainWindow, GuidePageTheDesktopCannotShowIsToldByItsPath) {
    Start();
    QDir(QString::fromStdString(folder)).mkpath("guida");
    const std::string page = folder + "guida/index.html";
    WriteFile(page, "<html></html>");
    QDir(m_dir.path()).mkpath("fake bin");
    const std::string xdgOpen = Path("fake bin/xdg-open");
    const std::string given = Path("given");
    // The stand-in runs until the test lets it end, so that it still runs when the click comes
    // back, however slow the machine.
    const std::string go = Path("go");
    const QByteArray path = qgetenv("PATH");
    qputenv("PATH", QFile::encodeName(QString::fromStdString(Path("fake bin"))));
    const struct {
        const char* name;
        const char* ending; // of the stand-in; none: no xdg-open
        bool told;
    } cases[] = {
        {"no browser", "exit 3", true},
        {"shown", "exit 0", false},
        {"killed", "kill -9 $$", true},
        {"no xdg-open", nullptr, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        std::remove(xdgOpen.c_str());
        std::remove(given.c_str());
        std::remove(go.c_str());
        if (c.ending) {
            WriteFile(xdgOpen, "#!/bin/sh\nprintf '%s' \"$1\" >'" + given +
                                   "'\ni=0\nwhile [ ! -e '" + go +
                                   "' ] && [ $i -lt 600 ]; do PATH=/usr/bin:/bin sleep 0.1; "
                                   "i=$((i+1)); done\n" +
                                   c.ending + "\n");
            QFile::setPermissions(QString::fromStdString(xdgOpen),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        }
        dialogs.boxes.clear();
        frmMain->H_GuidaClick();
        // The click came back while xdg-open still ran.
        if (c.ending) {
            const QList<QProcess*> running = frmMain->findChildren<QProcess*>();
            EXPECT_TRUE(running.size() == 1 && running[0]->state() != QProcess::NotRunning);
            EXPECT_TRUE(dialogs.boxes.empty());
            WriteFile(go, "");
        }
        for (int i = 0; i < 200 && !frmMain->findChildren<QProcess*>().empty(); ++i)
            Settle(50);
        ASSERT_TRUE(frmMain->findChildren<QProcess*>().empty());
        if (c.ending) {
            EXPECT_EQ(ReadFile(given), page);
        }
        if (c.told) {
            ASSERT_EQ(dialogs.boxes.size(), 1u);
            EXPECT_EQ(dialogs.boxes[0].rfind("Guida in linea|Impossibile aprire la pagina", 0), 0u);
            EXPECT_NE(dialogs.boxes[0].find("La pagina si trova in " + page), std::string::npos)
                << dialogs.boxes[0];
        } else {
            EXPECT_TRUE(dialogs.boxes.empty());
        }
    }
    qputenv("PATH", path);
}

// An installed program's folder cannot be written: its INI file goes to the user's own
// configuration folder.
TEST_F(MainWindow, IniFileInTheUsersFolderWhenTheProgramsIsNotWritable) {
    options.programPath = "/nonexistent-folder/bin/vak";
    Start();
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString();
    EXPECT_EQ(frmMain->IniPath(), config + "/vak.INI");
    frmMain->SaveIniSettings();
    EXPECT_TRUE(PIniFile(frmMain->IniPath()).SectionExists("frmMain"));
    std::remove(frmMain->IniPath().c_str());
}

// The settings go beside the program in a folder of its own (a build, a copy on a stick), and to
// the user's configuration folder when the program is installed, even for root, who could write
// there: removing the package would leave the file behind.
TEST_F(MainWindow, IniFileBesideTheProgramOnlyWhenItIsNotInstalled) {
    const std::string config =
        QStandardPaths::writableLocation(QStandardPaths::AppConfigLocation).toStdString() +
        "/vak.INI";
    // A link to a system folder is the system folder.
    ASSERT_TRUE(QFile::link("/usr/bin", QString::fromStdString(Path("link"))));
    QDir(m_dir.path()).mkpath("lib/vak2000");
    QDir(m_dir.path()).mkpath("lib/vak2000x");
    const struct {
        std::string program, ini;
    } cases[] = {
        {folder + "vak", folder + "vak.INI"},
        {Path("prova citt\xc3\xa0/vak"), config}, // not made: no folder to write to
        {"/usr/bin/vak", config},
        {"/usr/lib/vak2000/vak", config},
        {"/usr/local/lib/vak2000/vak", config},
        {"/opt/vak2000/vak", config},
        {Path("link/vak"), config},
        // Installed under a prefix of the user's own (cmake --install, or the package unpacked).
        {Path("lib/vak2000/vak"), config},
        {Path("lib/vak2000x/vak"), Path("lib/vak2000x/vak.INI")},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.program);
        EXPECT_EQ(DefaultIniPath(c.program), c.ini);
    }
    EXPECT_FALSE(IsInstalledFolder(folder));
    EXPECT_FALSE(IsInstalledFolder("/usrlocal/bin"));
}

// A settings file that cannot be written (its folder cannot be made: a file stands where a
// folder of its path should) is told, with the reason, at the first close only.
TEST_F(MainWindow, ASettingsFileThatCannotBeWrittenIsToldOnce) {
    WriteFile(Path("file"), "not a folder");
    options.iniPath = Path("file/vak/vak.INI");
    Start();
    dialogs.boxes.clear();
    frmMain->SaveIniSettings();
    frmMain->SaveIniSettings();
    const std::string reason =
        FillText(LoadStr(61004), {Utf8ToCp1252(Path("file/vak")), SystemErrorText(ENOTDIR)});
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Vak 2000|" + Cp1252ToUtf8(WriteFailureText(
                                                                        options.iniPath, reason))});
}

// The program has Italian texts only: the language items show Italian ticked and offer no other
// language as if it could be chosen.
TEST_F(MainWindow, LanguageItemsSayTheTextsAreItalianOnly) {
    Start();
    frmMain->UpdateCommands();
    QAction* italian = frmMain->CommandAction(CommandId::Italian1);
    EXPECT_TRUE(italian->isChecked());
    EXPECT_FALSE(italian->isEnabled());
    for (CommandId id : {CommandId::English1, CommandId::Spanish1}) {
        QAction* other = frmMain->CommandAction(id);
        SCOPED_TRACE(other->text().toStdString());
        EXPECT_FALSE(other->isEnabled());
        EXPECT_FALSE(other->isChecked());
        EXPECT_TRUE(other->text().endsWith(QString::fromUtf8("(i testi sono solo in italiano)")));
        // Run all the same, as a shortcut or a script might, it changes nothing and asks nothing.
        frmMain->Execute(id);
        frmMain->UpdateCommands();
        EXPECT_TRUE(italian->isChecked());
        EXPECT_FALSE(other->isChecked());
    }
    EXPECT_TRUE(dialogs.boxes.empty());
    // The guide tells the items as the menu shows them: Italian ticked and grey as the others.
    std::ifstream guide(std::string(VAK_TEST_DATA) + "/../../doc/guida/index.html");
    const std::string page{std::istreambuf_iterator<char>(guide), std::istreambuf_iterator<char>()};
    EXPECT_NE(page.find("\"Italian\" \xC3\xA8 spuntata e in grigio, come le altre lingue"),
              std::string::npos);
}

TEST_F(MainWindow, StatusTipsGoToTheFirstPanel) {
    Start();
    QStatusTipEvent tip(QStringLiteral("Leggi i dati da file"));
    QCoreApplication::sendEvent(frmMain, &tip);
    EXPECT_EQ(frmMain->StatusPanelText(0).toStdString(), "Leggi i dati da file");
}

TEST_F(MainWindow, EveryHintShowsWholeInTheFirstPanel) {
    Start();
    frmMain->showNormal();
    QLabel* panel = nullptr;
    for (QLabel* l : frmMain->statusBar()->findChildren<QLabel*>())
        if (!panel || l->x() < panel->x()) panel = l;
    ASSERT_NE(panel, nullptr);
    // A laptop's screen, a desktop's, and the window's size at a first start.
    for (int width : {1356, 1590, 1024}) {
        SCOPED_TRACE(width);
        frmMain->resize(width, 700);
        Flush();
        int panels = 0;
        for (QLabel* l : frmMain->statusBar()->findChildren<QLabel*>()) panels += l->width();
        EXPECT_LE(panels, width);
        for (const QAction* a : frmMain->findChildren<QAction*>()) {
            if (a->statusTip().isEmpty()) continue;
            QStatusTipEvent tip(a->statusTip());
            QCoreApplication::sendEvent(frmMain, &tip);
            ASSERT_EQ(panel->text(), a->statusTip());
            EXPECT_LE(panel->fontMetrics().horizontalAdvance(panel->text()),
                      panel->contentsRect().width())
                << a->statusTip().toStdString();
        }
    }
}

TEST_F(MainWindow, PrintLayoutMeasuresTextsBeforeAnyDrawingWindow) {
    // As at start-up, when no drawing window has made its bitmaps yet: a print composer or
    // preview used first lays out its drawings with the texts measured all the same.
    SetBitmapFactory({});
    Start();
    // The verification map of the plan is as wide as its legend's texts.
    auto planWidth = [] {
        int height = 0, width = 0;
        IntPoint corner;
        cDisPia plan(dkDemandCheck, height, width, corner, 100, 600 / 25.4, false);
        return width;
    };
    const int atStart = planWidth();
    InstallQtBitmaps();
    EXPECT_EQ(atStart, planWidth());
    EXPECT_GT(atStart, 0);
}

namespace {

std::string ExamplePath() {
    return std::filesystem::weakly_canonical(ExampleProjectPath()).string();
}

std::string Where(const QRect& r) {
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " +
           std::to_string(r.width()) + "x" + std::to_string(r.height());
}

} // namespace

// The static and seismic summaries open together after the analysis: side by side, both in
// the area, neither over the other.
TEST_F(MainWindow, SummariesAfterTheAnalysisAreSeenTogether) {
    options.projectPath = ExamplePath();
    Start();
    frmMain->A_AnalisiClick();
    Flush();
    ASSERT_NE(tbQst, nullptr);
    ASSERT_NE(tbQph, nullptr);
    const QRect area = frmMain->MdiArea()->viewport()->rect();
    std::vector<QRect> frames;
    for (QWidget* frame : ShownChildFrames()) {
        SCOPED_TRACE(frame->windowTitle().toStdString());
        EXPECT_TRUE(area.contains(frame->geometry())) << Where(frame->geometry());
        for (const QRect& other : frames)
            EXPECT_FALSE(other.intersects(frame->geometry()))
                << Where(frame->geometry()) << " over " << Where(other);
        frames.push_back(frame->geometry());
    }
    EXPECT_GE(frames.size(), 2u);
    // Run again, the command brings them to the front where the user left them.
    const QPoint moved = FormWidget(tbQph)->Frame()->pos() + QPoint(5, 5);
    FormWidget(tbQph)->Frame()->move(moved);
    frmMain->A_AnalisiClick();
    Flush();
    EXPECT_EQ(FormWidget(tbQph)->Frame()->pos(), moved);
}

// The plan editor's property panel opens beside the plan where the frame has room for it, so
// that the walls to click stay in view; where there is none, in the area's top right corner.
TEST_F(MainWindow, PropertyPanelOpensBesideThePlan) {
    options.projectPath = ExamplePath();
    Start();
    // A window as large as the screen lets: room beside the plan at its first size.
    frmMain->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    frmMain->EliminatutteClick();
    frmMain->Execute(CommandId::E_Pianta);
    Flush();
    QMdiSubWindow* plan = frmMain->MdiArea()->currentSubWindow();
    ASSERT_NE(plan, nullptr);
    for (bool roomy : {true, false}) {
        SCOPED_TRACE(roomy ? "room beside the plan" : "the plan fills the area");
        if (!roomy) plan->showMaximized();
        Flush();
        frmMain->Execute(CommandId::BtnPan);
        frmMain->Execute(CommandId::BtnIns);
        Flush();
        ASSERT_NE(tbCurPan, nullptr);
        const QRect panel = tbCurPan->frameGeometry();
        QWidget* viewport = frmMain->MdiArea()->viewport();
        const QRect area(viewport->mapToGlobal(QPoint(0, 0)), viewport->size());
        const QRect drawing(plan->mapToGlobal(QPoint(0, 0)), plan->size());
        EXPECT_TRUE(area.contains(panel)) << Where(panel) << " in " << Where(area);
        if (roomy) EXPECT_FALSE(panel.intersects(drawing)) << Where(panel) << " " << Where(drawing);
        // Room is kept for the window manager's borders.
        else EXPECT_GE(panel.right(), area.right() - 10) << Where(panel) << " " << Where(area);
        tbCurPan->close();
        Flush();
        // The next one opens where the user left the last.
        panelWindowLeft = panelWindowTop = 0;
    }
}
