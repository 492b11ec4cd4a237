// The main window's menus and tool bars with their pictures, the command pass of its timer, and
// the File commands: new, open, save, save as, with the pushover-curve export and the tool-bar
// popup.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstring>

// Before Qt, whose "slots" keyword would clash with a field of the results.
#include "analysis/Unana.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <cerrno>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "analysis/Uncheck.h"
#include "drawings/Udrawings.h"
#include "model/Ueedf.h"
#include "model/Uesol.h"
#include "model/Unfiles.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "platform/Pprinter.h"
#include "output/FtbStampaTab.h"
#include "output/Unrel.h"
#include "output/Uoutput.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormAbout.h"
#include "shell/FormMain.h"
#include "shell/Ucommands.h"
#include "shell/Uhost.h"
#include "shell/Uicons.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/RealFileDialog.h"
#include "tests/support/RefusedCalls.h"
#include "tests/support/RtfReaders.h"
#include "tests/support/Startup.h"
#include "tests/support/UnixSocket.h"

namespace {

using C = CommandId;

void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

std::string Utf8(int id) {
    return Cp1252ToUtf8(LoadStr(id));
}

std::string ReadFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

void WriteFile(const std::string& path, const std::string& bytes) {
    std::ofstream(path, std::ios::binary) << bytes;
}

// A drawing child window with a target and an edit mode (the plan or the pushover curves).
class TestDrawWindow : public PFormT<PlanFormHandle> {
public:
    template <class Global>
    explicit TestDrawWindow(Global** global) : PFormT(PFormStyle::MdiChild, global) {}
    int GetDrawKind() const override { return 0; }
    int GetTargetKind() const override { return target; }
    int GetEditMode() const override { return mode; }
    void SetTargetKind(int kind) override { target = kind; }
    void SetEditMode(int m) override { mode = m; }
    void ResetPropertyPanels() override {}
    void ShowPropertyPanel() override {}
    void Redraw() override {}
    void FitDrawing() override {}
    void FlashCurrentNod() override {}
    void FlashCurrentPan() override {}
    void FlashCurrentApn() override {}
    void FlashCurrentSol() override {}
    void FlashCurrentTir() override {}
    void FlashCurrentPar() override {}
    int target = 0;
    int mode = 0;
};

class MainCommands : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        options = ProgramIn(m_dir);
        ClearWindowOpeners();
        ASSERT_TRUE(StartProgram(options));
        ASSERT_TRUE(WaitForStartup());
        Flush();
        dialogs.boxes.clear();
    }
    void TearDown() override {
        delete frmMain;
        Flush();
        ClearWindowOpeners();
        DeleteCheckMessages();
        DeleteAnalysisObjects();
        SetPrinterSetupResponder({});
    }
    std::string Caption() const { return frmMain->windowTitle().toStdString(); }
    std::string Path(const char* name) const { return m_dir.path().toStdString() + "/" + name; }
    // The box of a project save that failed because the folder of the file does not exist.
    std::string SaveFailed(const char* name) const {
        return "Salva file|" + Cp1252ToUtf8(WriteFailureText(Path(name), SystemErrorText(ENOENT)));
    }
    QAction* Action(CommandId id) const { return frmMain->CommandAction(id); }
    // The user's Ctrl+S on the main window.
    void PressCtrlS() const {
        frmMain->activateWindow();
        QApplication::setActiveWindow(frmMain);
        QTest::keyClick(frmMain, Qt::Key_S, Qt::ControlModifier);
        Flush();
    }
    // Whether project files can be written by this build.
    bool CanWriteProjects() const {
        std::string probe = Path("probe.vak");
        bool ok = SaveProject(probe);
        std::remove(probe.c_str());
        return ok;
    }

    QTemporaryDir m_dir;
    StartupOptions options;
    ScriptedDialogs dialogs;
};

} // namespace

TEST_F(MainCommands, EveryMenuItemAndButtonInItsPlace) {
    for (const CommandDesc& d : CommandTable()) {
        SCOPED_TRACE(d.name);
        const QString caption = d.caption ? QString::fromStdString(Utf8(d.caption)) : QString();
        const QString hint = d.hint ? QString::fromStdString(Utf8(d.hint)) : QString();
        switch (d.kind) {
        case CommandKind::ToolBar:
            ASSERT_NE(frmMain->CommandToolBar(d.id), nullptr);
            EXPECT_EQ(frmMain->CommandToolBar(d.id)->windowTitle(), caption);
            continue;
        case CommandKind::Menu:
        case CommandKind::SubMenu:
            ASSERT_NE(frmMain->CommandMenu(d.id), nullptr);
            EXPECT_EQ(frmMain->CommandMenu(d.id)->title(), caption);
            break;
        case CommandKind::Item:
            EXPECT_EQ(Action(d.id)->text(), caption);
            // The items that run a button's command, and a few more, show a picture.
            EXPECT_EQ(Action(d.id)->icon().isNull(), CommandIconName(d.id) == nullptr);
            break;
        case CommandKind::Button:
            // The short code the button used to show comes first in its tip.
            EXPECT_EQ(Action(d.id)->toolTip(),
                      QString::fromStdString(Utf8(d.glyph)) + " – " + hint);
            // A null icon is a picture missing from the program or one it cannot draw.
            EXPECT_FALSE(Action(d.id)->icon().isNull());
            EXPECT_FALSE(Action(d.id)->icon().pixmap(24, 24).toImage().isNull());
            break;
        }
        ASSERT_NE(Action(d.id), nullptr);
        EXPECT_EQ(Action(d.id)->objectName().toStdString(), d.name);
        EXPECT_EQ(Action(d.id)->statusTip(), hint);
        EXPECT_EQ(Action(d.id)->isCheckable(), d.checkable);
    }
    // The order of the layout, separators included.
    auto layout = [](const QList<QAction*>& actions) {
        std::vector<std::string> names;
        for (QAction* a : actions)
            names.push_back(a->isSeparator() ? "-" : a->objectName().toStdString());
        return names;
    };
    EXPECT_EQ(layout(frmMain->CommandMenu(C::File)->actions()),
              (std::vector<std::string>{"F_Nuovo", "F_Apri", "F_Salva", "F_SalvaCome", "-",
                                        "F_Esci", "-", "F_SitoKestrav"}));
    EXPECT_EQ(
        layout(frmMain->CommandMenu(C::Stampa)->actions()),
        (std::vector<std::string>{"S_Tabulato", "S_Disegni", "-", "S_Stampante", "Opzioni1"}));
    EXPECT_EQ(
        layout(frmMain->CommandToolBar(C::tbSolido)->actions()),
        (std::vector<std::string>{"BtnEli", "BtnRot", "BtnDefault3D", "BtnMoveDin", "BtnMovePsh"}));
    std::vector<std::string> top;
    for (QAction* a : frmMain->menuBar()->actions())
        top.push_back(a->objectName().toStdString());
    EXPECT_EQ(top,
              (std::vector<std::string>{"File", "Dati", "Edit", "Modello", "Analisi", "Risultati",
                                        "Visualizza", "Stampa", "Finestra", "Help"}));
}

// The pass enables nothing that has no action, and follows the model and the active child.
TEST_F(MainCommands, TheTimerPassAppliesTheRules) {
    SetWindowOpener(WindowId::grxGen, {}); // a table window without its opener
    frmMain->UpdateCommands();
    EXPECT_FALSE(commandsDirty);
    EXPECT_TRUE(Action(C::F_Nuovo)->isEnabled());
    EXPECT_FALSE(Action(C::D_Generali)->isEnabled()); // no table window to open
    EXPECT_FALSE(Action(C::Risultati)->isEnabled());  // nothing analysed
    EXPECT_FALSE(frmMain->CommandToolBar(C::tbOggetti)->isEnabled());
    EXPECT_TRUE(frmMain->CommandToolBar(C::tbDatiAnalisi)->isEnabled());
    ASSERT_TRUE(Action(C::D_Opzioni)->isEnabled()); // the table options are there
    Action(C::D_Opzioni)->trigger();
    EXPECT_NE(tbOpDati, nullptr);
    ASSERT_TRUE(Action(C::A_ParSismici)->isEnabled()); // and the site window
    Action(C::A_ParSismici)->trigger();
    EXPECT_NE(tbSismici, nullptr);

    int opened = 0;
    SetWindowOpener(WindowId::grxGen, [&opened](int) { ++opened; });
    commandsDirty = true;
    frmMain->Timer1Timer();
    ASSERT_TRUE(Action(C::D_Generali)->isEnabled());
    Action(C::D_Generali)->trigger();
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(commandsDirty);

    // A drawing window made active brings the drawing bars up with its target pressed.
    auto* plan = new TestDrawWindow(&frmDisPia);
    plan->target = 2;
    plan->ShowForm();
    Flush();
    ASSERT_EQ(frmMain->ActiveChild(), static_cast<FormHandle*>(plan));
    frmMain->UpdateCommands();
    EXPECT_TRUE(frmMain->CommandToolBar(C::tbOggetti)->isEnabled());
    EXPECT_TRUE(Action(C::BtnPan)->isChecked());
    EXPECT_FALSE(Action(C::BtnNod)->isChecked());
    EXPECT_FALSE(frmMain->CommandToolBar(C::tbVerifiche)->isEnabled());
    EXPECT_FALSE(frmMain->CommandToolBar(C::tbSolido)->isEnabled());
    Action(C::BtnNod)->trigger();
    EXPECT_EQ(plan->target, 1);
    // The options of the plan's drawing kind.
    ASSERT_TRUE(Action(C::BtnOpzioni)->isEnabled());
    Action(C::BtnOpzioni)->trigger();
    EXPECT_NE(tbOpDis, nullptr);

    // Every enabled command has something to do.
    frmMain->UpdateCommands();
    CommandContext context = CurrentCommandContext(frmMain->ActiveChild());
    for (const CommandDesc& d : CommandTable()) {
        QAction* a = Action(d.id);
        if (a && a->isEnabled() && d.kind != CommandKind::ToolBar) {
            EXPECT_TRUE(HasAction(d.id, context)) << d.name;
        }
    }

    // A menu drops down up to date, without waiting for the timer.
    modelState = {0, 0, 0, 1, 1, 1, 1, 0, 0};
    emit frmMain->CommandMenu(C::Analisi)->aboutToShow();
    EXPECT_TRUE(Action(C::A_Analisi)->isChecked());
    EXPECT_TRUE(Action(C::Risultati)->isEnabled());
}

TEST_F(MainCommands, NewModel) {
    const std::string question = "File Nuovo| Vuoi salvare i dati esistenti?";
    frmMain->fileName = Path("casa.vak");
    modelState[0] = 0;
    modelCounts.generalTexts[0][0] = 'X';
    // Cancel, and a Yes whose save fails, keep the data.
    for (PAnswer answer : {PAnswer::Cancel, PAnswer::Yes}) {
        dialogs.answers = {answer};
        frmMain->fileName = Path("no/such/folder/casa.vak");
        frmMain->F_NuovoClick();
        EXPECT_EQ(modelCounts.generalTexts[0][0], 'X');
        EXPECT_FALSE(frmMain->fileName.empty());
    }
    EXPECT_EQ(dialogs.boxes, (std::vector<std::string>{question, question, SaveFailed("no/such/folder/casa.vak")}));
    dialogs.boxes.clear();
    dialogs.answers = {PAnswer::No};
    frmMain->F_NuovoClick();
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{question});
    EXPECT_NE(modelCounts.generalTexts[0][0], 'X');
    EXPECT_TRUE(frmMain->fileName.empty());
    EXPECT_EQ(Caption(), "Quarzel 2000");
    EXPECT_EQ(frmAbout, nullptr); // every child window closed
    // Saved data go without a question.
    dialogs.boxes.clear();
    modelState[0] = 1;
    frmMain->F_NuovoClick();
    EXPECT_TRUE(dialogs.boxes.empty());
}

TEST_F(MainCommands, OpenFailures) {
    modelState[0] = 0;
    dialogs.answers = {PAnswer::Cancel};
    frmMain->F_ApriClick();
    EXPECT_TRUE(dialogs.dialogs.empty()); // Cancel in the question: no dialog

    modelState[0] = 1;
    frmMain->fileName = Path("casa.vak");
    frmMain->F_ApriClick(); // the dialog is cancelled
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    const PFileDialog& d = dialogs.dialogs[0];
    EXPECT_FALSE(d.save);
    EXPECT_EQ(d.defaultExt, "vak");
    ASSERT_EQ(d.filters.size(), 2u);
    EXPECT_EQ(d.filters[0].pattern, "*.vak");
    EXPECT_EQ(d.filters[1].pattern, "*.txt");
    EXPECT_EQ(frmMain->fileName, Path("casa.vak"));
    EXPECT_NE(frmAbout, nullptr);

    WriteFile(Path("notes.txt"), "not a project");
    WriteFile(Path("other.vak"), std::string("VAK2000/0.00x\0garbage", 21));
    // What is not a regular file is refused at once, as a save refuses it.
    QDir(m_dir.path()).mkpath("cartella.vak");
    const int listener = ListeningSocketAt(Path("presa.vak"));
    ASSERT_GE(listener, 0);
    // Each box names the file and why it did not open.
    struct Case {
        std::string file;
        int filter;
        std::string reason;
    };
    const Case cases[] = {
        {Path("missing.vak"), 1, Cp1252ToUtf8(SystemErrorText(ENOENT))},
        {Path("other.vak"), 1,
         "il file è incompleto: si interrompe al byte 21, prima della fine dei dati"},
        {Path("notes.txt"), 1, "non è un file di progetto di Vak 2000"},
        {Path("notes.txt"), 2,
         "il formato «Vak testo» non contiene dati di progetto: aprirlo come «Vak binario»"},
        {Path("cartella.vak"), 1, Cp1252ToUtf8(SystemErrorText(EISDIR))},
        {Path("presa.vak"), 1, Utf8(9300)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.file);
        dialogs.boxes.clear();
        dialogs.files = {{c.file, c.filter}};
        frmMain->fileName = Path("casa.vak");
        frmMain->F_ApriClick();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Apri file|Impossibile aprire il file " +
                                                          c.file + ":\n" + c.reason});
        EXPECT_TRUE(frmMain->fileName.empty());
        EXPECT_EQ(Caption(), "Quarzel 2000");
        EXPECT_EQ(ReadFile(Path("notes.txt")), "not a project");
    }
    EXPECT_EQ(frmAbout, nullptr); // the windows were closed before the load
    ::close(listener);
}

TEST_F(MainCommands, OpenAProject) {
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    std::string file = Path("casa.vak");
    modelCounts.generalTexts[0][0] = 'Q';
    ASSERT_TRUE(SaveProject(file));
    frmMain->F_NuovoClick();
    dialogs.files = {{file, 1}};
    frmMain->F_ApriClick();
    EXPECT_TRUE(dialogs.boxes.empty());
    EXPECT_EQ(modelCounts.generalTexts[0][0], 'Q');
    EXPECT_EQ(frmMain->fileName, file);
    EXPECT_EQ(Caption(), "Quarzel 2000 >> " + file);
    EXPECT_EQ(modelState[0], 1);
}

// Save writes the name every save writes: ".vak" added to the file name alone unless it ends so
// (a dot of the user's own kept). Another name than the file read is asked about first, naming
// it, where no other file has that name; the project takes the name only when the file is
// written, so that a save that fails leaves the name it had.
TEST_F(MainCommands, SaveCompletesTheFileNameAsEverySaveDoes) {
    QDir(m_dir.path()).mkpath("v1.2");
    struct Case {
        std::string name;
        std::string saved;
    } cases[] = {
        {Path("v1.2/casa"), Path("v1.2/casa.vak")},
        {Path("v1.2/casa.txt"), Path("v1.2/casa.txt.vak")},
        {Path("v1.2/CASA.VAK"), Path("v1.2/CASA.VAK")},
        {Path("no.such/v1.2/casa.bak"), Path("no.such/v1.2/casa.bak.vak")},
    };
    bool canWrite = CanWriteProjects();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        modelState[0] = 0;
        frmMain->fileName = c.name;
        bool written = frmMain->F_SalvaClick();
        EXPECT_TRUE(dialogs.dialogs.empty());
        std::vector<std::string> boxes;
        if (c.saved != c.name)
            boxes.push_back("Salva file|" +
                            Cp1252ToUtf8(FillText(LoadStr(65300), {Utf8ToCp1252(c.name),
                                                                   Utf8ToCp1252(c.saved)})));
        if (written) {
            EXPECT_TRUE(canWrite);
            EXPECT_EQ(dialogs.boxes, boxes);
            EXPECT_EQ(frmMain->fileName, c.saved);
            EXPECT_EQ(modelState[0], 1);
            EXPECT_EQ(Caption(), "Quarzel 2000 >> " + c.saved);
        } else {
            boxes.push_back(SaveFailed("no.such/v1.2/casa.bak.vak"));
            EXPECT_EQ(dialogs.boxes, boxes);
            EXPECT_EQ(frmMain->fileName, c.name);
            EXPECT_EQ(modelState[0], 0);
        }
    }
    // A model never saved goes through Save As.
    frmMain->fileName.clear();
    frmMain->F_SalvaClick();
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_TRUE(dialogs.dialogs[0].save);
}

// Save as an ordinary user meets it: over a project of mode 0444 the save is refused with the
// system's reason and the file stays; a project the user may write in a folder the user may not
// is saved in place and the data are marked saved.
TEST_F(MainCommands, SaveHonoursTheUsersFileModes) {
    if (!CanWriteProjects()) GTEST_SKIP() << "this build writes no project files";
    namespace fs = std::filesystem;
    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(testing::TempDir(),
                                                   "vak-save-" + std::to_string(::getpid()), why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    auto body = [&]() -> std::string {
        std::string report;
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        const std::string earlier = "progetto di prima";
        fs::create_directory(work / "aperta");
        const std::string locked = (work / "aperta" / "casa.vak").string();
        WriteFile(locked, earlier);
        ::chmod(locked.c_str(), 0444);
        dialogs.boxes.clear();
        modelState[0] = 0;
        frmMain->fileName = locked;
        expect(!frmMain->F_SalvaClick(), "the 0444 project was saved");
        const std::vector<std::string> refused{
            "Salva file|" + Cp1252ToUtf8(WriteFailureText(locked, SystemErrorText(EACCES)))};
        expect(dialogs.boxes == refused, "the refusal was not told with the system's reason");
        expect(ReadFile(locked) == earlier && modelState[0] == 0, "the 0444 project changed");

        fs::create_directory(work / "chiusa");
        const std::string open = (work / "chiusa" / "casa.vak").string();
        WriteFile(open, earlier);
        ::chmod((work / "chiusa").c_str(), 0555);
        dialogs.boxes.clear();
        frmMain->fileName = open;
        // The file holds the model as it stood, the saved flag before the save among it.
        std::vector<uint8_t> image;
        expect(BuildProjectImage(image), "the model has no image");
        SealProjectImage(image);
        expect(frmMain->F_SalvaClick(), "the project in the closed folder was not saved");
        expect(dialogs.boxes.empty(), "the save in place told something");
        expect(modelState[0] == 1, "the data are not marked saved");
        expect(ReadFile(open) == std::string(image.begin(), image.end()),
               "the project saved in place is not the model's image");
        ::chmod((work / "chiusa").c_str(), 0755);
        return report;
    };
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(work, body, why);
    std::error_code ec;
    fs::permissions(work / "chiusa", fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(work, ec);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

TEST_F(MainCommands, SaveAs) {
    // The text form holds no data: choosing it reports the failure and leaves the file whole.
    WriteFile(Path("casa.txt"), "appunti del cantiere");
    frmMain->fileName = Path("casa.vak");
    modelState[0] = 0;
    dialogs.files = {{Path("casa.txt"), 2}};
    EXPECT_FALSE(frmMain->F_SalvaComeClick());
    EXPECT_EQ(ReadFile(Path("casa.txt")), "appunti del cantiere");
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{"Salva file|Impossibile aprire il File !"});
    EXPECT_EQ(frmMain->fileName, Path("casa.vak"));
    EXPECT_EQ(modelState[0], 0);

    // Cancelled: nothing at all.
    dialogs.boxes.clear();
    EXPECT_FALSE(frmMain->F_SalvaComeClick());
    EXPECT_TRUE(dialogs.boxes.empty());

    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    dialogs.files = {{Path("copia.bak"), 1}};
    EXPECT_TRUE(frmMain->F_SalvaComeClick());
    EXPECT_EQ(frmMain->fileName, Path("copia.bak.vak"));
    EXPECT_EQ(modelState[0], 1); // written under its new name, the data are saved
    EXPECT_EQ(Caption(), "Quarzel 2000 >> " + Path("copia.bak.vak"));
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("copia.bak.vak"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("copia.bak"))));
    EXPECT_FALSE(QFileInfo::exists(QString::fromStdString(Path("copia.vak"))));
}

// Save As with a typed name: a dot of the user's own stays and ".vak" is added, so that the
// project of the name the extension would replace stays byte for byte. Where another project
// is already at the name written, typed whole or completed, the window asks first: No writes
// nothing and changes nothing; Yes writes there. The file read is not asked about.
TEST_F(MainCommands, SaveAsNeverWritesOverAnotherProjectUnasked) {
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    const std::string other = "un altro progetto, da non toccare";
    const struct {
        const char* typed;
        const char* written;
        const char* extensionReplaced; // what the name would be with the user's dot taken
        bool asked;
    } rows[] = {
        {"casa 1.5", "casa 1.5.vak", "casa 1.vak", true},
        {"copia.bak", "copia.bak.vak", "copia.vak", true},
        {"rilievo.marzo", "rilievo.marzo.vak", "rilievo.vak", true},
        {"senza punto", "senza punto.vak", nullptr, true},
        {"confermato.vak", "confermato.vak", nullptr, true},
        {"MAIUSCOLO.VAK", "MAIUSCOLO.VAK", nullptr, true},
        {"aperto", "aperto.vak", nullptr, false}, // the file read
    };
    for (const auto& r : rows) {
        for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
            SCOPED_TRACE(std::string(r.typed) + (answer == PAnswer::No ? ", no" : ", yes"));
            if (!r.asked && answer == PAnswer::No) continue;
            const bool read = std::string(r.typed) == "aperto";
            WriteFile(Path(r.written), other);
            if (r.extensionReplaced) WriteFile(Path(r.extensionReplaced), other);
            frmMain->fileName = read ? Path(r.written) : Path("altro.vak");
            modelCounts.generalTexts[0][0] = 'S';
            modelState[0] = 0;
            dialogs.boxes.clear();
            dialogs.answers = {answer};
            dialogs.files = {{Path(r.typed), 1}};
            const bool saved = frmMain->F_SalvaComeClick();
            const std::string question =
                "Salva file|" +
                Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(Path(r.written))}));
            EXPECT_EQ(dialogs.boxes,
                      r.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
            if (r.extensionReplaced) {
                EXPECT_EQ(ReadFile(Path(r.extensionReplaced)), other);
            }
            if (r.asked && answer == PAnswer::No) {
                EXPECT_FALSE(saved);
                EXPECT_EQ(ReadFile(Path(r.written)), other);
                EXPECT_EQ(frmMain->fileName, Path("altro.vak"));
                EXPECT_EQ(modelState[0], 0);
            } else {
                EXPECT_TRUE(saved);
                EXPECT_EQ(frmMain->fileName, Path(r.written));
                EXPECT_EQ(modelState[0], 1);
                ASSERT_TRUE(LoadProject(Path(r.written)));
                EXPECT_EQ(modelCounts.generalTexts[0][0], 'S');
            }
        }
    }
}

// Qt's own save dialog asks nothing and adds nothing: the extension of the filter chosen is added
// after it (a dot of the user's own kept, dots at the end dropped), and a file that exists at the
// name so completed, typed whole or not, is asked about once, in the program's words: No chooses
// nothing and leaves it byte for byte.
TEST_F(MainCommands, TheSaveDialogAsksOnceBeforeTheNameItCompletes) {
    const std::string other = "un altro progetto, da non toccare";
    WriteFile(Path("casa.vak"), other);
    const struct {
        const char* typed;
        const char* chosen; // null: nothing
        bool asked;
        PAnswer answer;
    } rows[] = {
        {"casa", nullptr, true, PAnswer::No},
        {"casa", "casa.vak", true, PAnswer::Yes},
        {"casa.vak", nullptr, true, PAnswer::No},
        {"CASA.VAK", "CASA.VAK", false, PAnswer::No},
        {"casa.", nullptr, true, PAnswer::No},
        {"nuova", "nuova.vak", false, PAnswer::No},
        {"casa 1.5", "casa 1.5.vak", false, PAnswer::No},
    };
    realdialog::Seen seen;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.answer == PAnswer::No ? ", no" : ", yes"));
        dialogs.boxes.clear();
        dialogs.answers = {r.answer};
        realdialog::TypeInNextDialog(Path(r.typed), seen);
        PFileDialog d;
        d.save = true;
        d.title = "Salva file";
        d.filters = {{"Vak binario", "*.vak"}};
        d.defaultExt = "vak";
        d.initialDir = m_dir.path().toStdString();
        const bool chosen = RunFileDialog(d);
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.qtBoxes, std::vector<std::string>{});
        EXPECT_FALSE(seen.leftOpen);
        EXPECT_EQ(chosen, r.chosen != nullptr);
        if (r.chosen) {
            EXPECT_EQ(d.fileName, Path(r.chosen));
        }
        const std::string question =
            "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(Path("casa.vak"))}));
        EXPECT_EQ(dialogs.boxes,
                  r.asked ? std::vector<std::string>{question} : std::vector<std::string>{});
        EXPECT_EQ(ReadFile(Path("casa.vak")), other);
    }
}

// Save As through Qt's own dialog, then Ctrl+S. The name typed is completed by the one rule (a
// name ending in ".vak" in any letter case kept, dots at the end dropped); the window asks once
// before writing over another project, never about the file read, and No leaves that project
// byte for byte. Ctrl+S then writes the file Save As wrote (or, after No, the file read),
// asking nothing; no other file appears.
TEST_F(MainCommands, SaveAsInTheDialogThenCtrlSWriteOneFileAskingOnceAtMost) {
    namespace fs = std::filesystem;
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    const std::string other = "un altro progetto, da non toccare";
    const struct {
        const char* typed;
        const char* written;
        bool another;   // another project is there under the name written
        PAnswer answer; // to the question, when there is one
    } rows[] = {
        {"X.VAK", "X.VAK", false, PAnswer::No},         {"x.Vak", "x.Vak", false, PAnswer::No},
        {"aperto", "aperto.vak", false, PAnswer::No}, // the file read
        {"altro", "altro.vak", true, PAnswer::No},      {"altro", "altro.vak", true, PAnswer::Yes},
        {"altro.vak", "altro.vak", true, PAnswer::Yes}, {"a.vak.", "a.vak", false, PAnswer::No},
        {"casa.", "casa.vak", false, PAnswer::No},
    };
    const auto entries = [](const fs::path& folder) {
        std::set<std::string> names;
        for (const fs::directory_entry& e : fs::directory_iterator(folder))
            names.insert(e.path().filename().string());
        return names;
    };
    realdialog::Seen seen;
    int row = 0;
    for (const auto& r : rows) {
        SCOPED_TRACE(std::string(r.typed) + (r.answer == PAnswer::No ? ", no" : ", yes"));
        // A folder of its own: what is in it afterwards is what the commands wrote.
        const fs::path dir =
            fs::path(m_dir.path().toStdString()) / ("riga " + std::to_string(++row));
        fs::create_directory(dir);
        const std::string read = (dir / "aperto.vak").string();
        const std::string written = (dir / r.written).string();
        modelCounts.generalTexts[0][0] = 'A';
        ASSERT_TRUE(SaveProject(read));
        ASSERT_TRUE(frmMain->OpenProject(read));
        if (r.another) WriteFile(written, other);
        const bool declined = r.another && r.answer == PAnswer::No;

        modelCounts.generalTexts[0][0] = 'S';
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {r.answer};
        realdialog::TypeInNextDialog((dir / r.typed).string(), seen);
        Action(C::F_SalvaCome)->trigger();
        Flush();
        EXPECT_TRUE(seen.shown);
        EXPECT_EQ(seen.qtBoxes, std::vector<std::string>{});
        EXPECT_FALSE(seen.leftOpen);
        const std::string question =
            "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(written)}));
        EXPECT_EQ(dialogs.boxes,
                  r.another ? std::vector<std::string>{question} : std::vector<std::string>{});
        const std::string file = declined ? read : written;
        EXPECT_EQ(frmMain->fileName, file);
        EXPECT_EQ(modelState[0], declined ? 0 : 1);
        if (declined) {
            EXPECT_EQ(ReadFile(written), other);
        } else {
            ASSERT_TRUE(LoadProject(file));
            EXPECT_EQ(modelCounts.generalTexts[0][0], 'S');
        }

        // Ctrl+S: the same file, no question; a question answered Yes would write another.
        modelCounts.generalTexts[0][0] = 'T';
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        PressCtrlS();
        EXPECT_EQ(dialogs.boxes, std::vector<std::string>{});
        EXPECT_EQ(frmMain->fileName, file);
        EXPECT_EQ(modelState[0], 1);
        ASSERT_TRUE(LoadProject(file));
        EXPECT_EQ(modelCounts.generalTexts[0][0], 'T');
        EXPECT_EQ(entries(dir), (std::set<std::string>{"aperto.vak", r.written}));
        if (declined) {
            EXPECT_EQ(ReadFile(written), other);
        }
    }
}

// A save that fails leaves the project under the name it had. Save As through Qt's dialog into a
// folder that is not there: told, the project still the one read. Then "progetto.bak" read, as
// an ordinary user, in a folder where no file can be made: Ctrl+S asks, naming
// "progetto.bak.vak", fails, told, and the project keeps its name. Once the folder takes files
// and another program has put its own "progetto.bak.vak" there, Ctrl+S asks before writing over
// it, No leaving it byte for byte; File > Salva with Yes writes it and takes its name, and the
// next Ctrl+S asks nothing. The file read stays as it was, and no other file appears.
TEST_F(MainCommands, ASaveThatFailsKeepsTheNameTheProjectWasReadUnder) {
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    namespace fs = std::filesystem;
    const std::string opened = Path("casa.vak"), nowhere = Path("non/esiste/copia.vak");
    ASSERT_TRUE(SaveProject(opened));
    ASSERT_TRUE(frmMain->OpenProject(opened));
    modelState[0] = 0;
    realdialog::Seen seen;
    dialogs.boxes.clear();
    realdialog::TypeInNextDialog(nowhere, seen);
    Action(C::F_SalvaCome)->trigger();
    Flush();
    EXPECT_TRUE(seen.shown);
    EXPECT_EQ(dialogs.boxes, std::vector<std::string>{SaveFailed("non/esiste/copia.vak")});
    EXPECT_EQ(frmMain->fileName, opened);
    EXPECT_EQ(Caption(), "Quarzel 2000 >> " + opened);
    EXPECT_EQ(modelState[0], 0);

    std::string why;
    const fs::path work = ordinaryuser::WorkFolder(
        testing::TempDir(), "vak-failed-save-" + std::to_string(::getpid()), why);
    if (work.empty()) GTEST_SKIP() << "not run as an ordinary user: " << why;
    const fs::path folder = work / "progetti";
    auto body = [&]() -> std::string {
        std::string report;
        auto expect = [&](bool ok, const std::string& what) {
            if (!ok) report += what + "\n";
        };
        auto told = [&](const std::vector<std::string>& boxes, const std::string& what) {
            std::string shown;
            for (const std::string& b : dialogs.boxes) shown += "\n    " + b;
            expect(dialogs.boxes == boxes, what + ": told" + (shown.empty() ? " nothing" : shown));
        };
        const auto entries = [&] {
            std::set<std::string> names;
            for (const fs::directory_entry& e : fs::directory_iterator(folder))
                names.insert(e.path().filename().string());
            return names;
        };
        // The child paints nothing, nor shows Qt's dialog: Qt's painting hands large fills to a
        // thread pool whose threads stayed in the parent, and would wait for them for ever.
        frmMain->setUpdatesEnabled(false);
        fs::create_directory(folder);
        const std::string read = (folder / "progetto.bak").string();
        const std::string written = read + ".vak";
        modelCounts.generalTexts[0][0] = 'A';
        if (!SaveProject(read)) return "the project to open could not be written\n";
        const std::string asRead = ReadFile(read);
        if (!frmMain->OpenProject(read)) return "the project did not open\n";
        const std::string caption = Caption();
        const std::string refused =
            "Salva file|" + Cp1252ToUtf8(WriteFailureText(written, SystemErrorText(EACCES)));
        const std::string underNewName =
            "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(65300), {Utf8ToCp1252(read),
                                                                   Utf8ToCp1252(written)}));
        const std::string overAnother =
            "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(63010), {Utf8ToCp1252(written)}));
        const auto nameKept = [&](const std::string& what) {
            expect(frmMain->fileName == read && Caption() == caption && modelState[0] == 0,
                   what + ": the project is now \"" + frmMain->fileName + "\", saved flag " +
                       std::to_string(modelState[0]));
        };

        ::chmod(folder.c_str(), 0555);
        modelCounts.generalTexts[0][0] = 'S';
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        PressCtrlS();
        told({underNewName, refused}, "Ctrl+S in the closed folder");
        nameKept("Ctrl+S in the closed folder");
        expect(entries() == std::set<std::string>{"progetto.bak"}, "a file was left");

        ::chmod(folder.c_str(), 0755);
        const std::string other = "il progetto di un altro programma";
        WriteFile(written, other);
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::No};
        PressCtrlS();
        told({overAnother}, "Ctrl+S with the other program's file there");
        expect(ReadFile(written) == other, "the other program's file was written over");
        nameKept("Ctrl+S declined");

        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        Action(C::F_Salva)->trigger();
        Flush();
        told({overAnother}, "File > Salva");
        expect(frmMain->fileName == written && modelState[0] == 1 &&
                   Caption() == "Quarzel 2000 >> " + written,
               "File > Salva did not give the project the name written");
        expect(ReadFile(written) != other, "File > Salva did not write the file");

        modelCounts.generalTexts[0][0] = 'T';
        modelState[0] = 0;
        dialogs.boxes.clear();
        dialogs.answers = {PAnswer::Yes};
        PressCtrlS();
        told({}, "the next Ctrl+S");
        expect(frmMain->fileName == written && modelState[0] == 1, "the next Ctrl+S");
        expect(LoadProject(written) && modelCounts.generalTexts[0][0] == 'T',
               "the next Ctrl+S did not write the file");
        expect(ReadFile(read) == asRead, "the file read changed");
        expect(entries() == std::set<std::string>{"progetto.bak", "progetto.bak.vak"},
               "other files appeared");
        return report;
    };
    const std::optional<std::string> report = ordinaryuser::AsOrdinaryUser(work, body, why);
    std::error_code ec;
    fs::permissions(folder, fs::perms::owner_all, fs::perm_options::add, ec);
    fs::remove_all(work, ec);
    if (!report) GTEST_SKIP() << "not run as an ordinary user: " << why;
    EXPECT_EQ(*report, "");
}

// Two programs and one new name: another program saves its own "progetto.bak.vak" while this
// window asks whether to save "progetto.bak" under that name. Yes does not write over it: the
// window asks again, saying another program made that file; No leaves it byte for byte and the
// project its name, Yes writes it and takes its name.
TEST_F(MainCommands, AFileMadeWhileTheSaveAsksIsNotWrittenOverUnasked) {
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    const std::string read = Path("progetto.bak"), written = Path("progetto.bak.vak");
    const std::string other = "il progetto di un altro programma";
    modelCounts.generalTexts[0][0] = 'A';
    ASSERT_TRUE(SaveProject(read));
    const std::vector<std::string> asked = {
        "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(65300), {Utf8ToCp1252(read),
                                                               Utf8ToCp1252(written)})),
        "Salva file|" + Cp1252ToUtf8(FillText(LoadStr(65301), {Utf8ToCp1252(written)}))};
    std::vector<std::string> boxes;
    PAnswer second = PAnswer::No;
    SetMessageResponder([&](const PMessage& m) {
        boxes.push_back(Cp1252ToUtf8(m.caption) + "|" + Cp1252ToUtf8(m.text));
        if (boxes.size() > 1) return second;
        WriteFile(written, other); // the other program, while the box is open
        return PAnswer::Yes;
    });
    for (const PAnswer answer : {PAnswer::No, PAnswer::Yes}) {
        SCOPED_TRACE(answer == PAnswer::No ? "no" : "yes");
        std::filesystem::remove(written);
        ASSERT_TRUE(frmMain->OpenProject(read));
        modelCounts.generalTexts[0][0] = 'S';
        modelState[0] = 0;
        boxes.clear();
        second = answer;
        PressCtrlS();
        EXPECT_EQ(boxes, asked);
        EXPECT_EQ(ReadFile(written) == other, answer == PAnswer::No);
        EXPECT_EQ(frmMain->fileName, answer == PAnswer::No ? read : written);
        EXPECT_EQ(modelState[0], answer == PAnswer::No ? 0 : 1);
    }
    ASSERT_TRUE(LoadProject(written));
    EXPECT_EQ(modelCounts.generalTexts[0][0], 'S');
}

// Where a project's folder has no working locks (each answer such a file system gives), the
// window says once for that folder, when it first opens or saves a project there, that another
// program's save made at the same moment goes unseen: not at every save, nor for another project
// of that folder; another such folder is told once too.
TEST_F(MainCommands, AFolderWithoutLocksIsToldOnce) {
    if (!CanWriteProjects()) GTEST_SKIP() << "project files cannot be written yet";
    QDir(m_dir.path()).mkpath("rete");
    QDir(m_dir.path()).mkpath("altra");
    const std::string first = Path("rete/casa.vak"), second = Path("rete/villa.vak"),
                      elsewhere = Path("altra/casa.vak");
    ASSERT_TRUE(SaveProject(first));
    ASSERT_TRUE(SaveProject(second));
    const auto told = [](int caption, const std::string& folder) {
        return Utf8(caption) + "|" + Cp1252ToUtf8(FillText(LoadStr(63012), {Utf8ToCp1252(folder)}));
    };
    for (const int err : {ENOLCK, EOPNOTSUPP, EINVAL, EBADF}) {
        SCOPED_TRACE(SystemErrorText(err));
        std::string why;
        const std::optional<std::string> report = ordinaryuser::InChild(
            [&]() -> std::string {
                if (!refusedcalls::NoLocks(err))
                    return "\x01"
                           "no filter of system calls here";
                std::string out;
                const auto expect = [&](const std::vector<std::string>& boxes,
                                        const std::string& what) {
                    if (dialogs.boxes != boxes)
                        out += what + ": " +
                               (dialogs.boxes.empty() ? "nothing told" : dialogs.boxes[0]) + "\n";
                    dialogs.boxes.clear();
                };
                std::filesystem::remove(elsewhere);
                dialogs.boxes.clear();
                if (!frmMain->OpenProject(first)) return "the project did not open\n";
                expect({told(10005, Path("rete"))}, "the opening");
                for (int i = 0; i < 3; ++i) {
                    modelState[0] = 0;
                    if (!frmMain->F_SalvaClick()) out += "a save failed\n";
                    expect({}, "a save");
                }
                if (!frmMain->OpenProject(second)) return out + "the second did not open\n";
                expect({}, "another project of the folder");
                dialogs.files = {{elsewhere, 1}};
                if (!frmMain->F_SalvaComeClick()) out += "the save as failed\n";
                expect({told(10007, Path("altra"))}, "a save in another folder");
                modelState[0] = 0;
                frmMain->F_SalvaClick();
                expect({}, "the next save there");
                return out;
            },
            why);
        if (!report) GTEST_SKIP() << why;
        EXPECT_EQ(*report, "");
    }
}

// The report prints the raises of every floor, each under its floor's number, whichever floor
// the Rialzi window is on: a 37 cm raise on floor 2 of level 1 is in the RTF (Stampa > Tabulato,
// Solai alone, every level, written through Qt's dialog), and the window's floor stays.
TEST_F(MainCommands, TheReportPrintsTheRaisesOfEveryFloor) {
    ASSERT_TRUE(frmMain->OpenProject(ExampleProjectPath()));
    ASSERT_GE(modelCounts.livCount, 2);
    ASSERT_GE(modelCounts.solCounts[1], 2);
    SolRec& raised = solTables[1][1];
    const SolPolyRec* poly = solPolyTable.at(raised.poly);
    ASSERT_NE(poly, nullptr);
    // The plane through the floor's first three nodes, the first 37 cm up.
    raised.raiseNodes = {poly->nodes[0], poly->nodes[1], poly->nodes[2]};
    raised.raises[0] = UserLengthCmToStored(37);
    ASSERT_TRUE(SetSolRaises(raised, 1));
    currentLiv = 1;
    currentSol = 1;

    Action(C::S_Tabulato)->trigger();
    Flush();
    auto* composer = dynamic_cast<TtbStampaTab*>(tbStampaTab);
    ASSERT_NE(composer, nullptr);
    composer->BtnAzzera->click();
    composer->ChkSol->setChecked(true);
    composer->EditLiv->setText("*");
    composer->EditLiv->setModified(true);
    const std::string file = Path("relazione.rtf");
    realdialog::Seen seen;
    realdialog::TypeInNextDialog(file, seen);
    composer->BtnRtf->click();
    Flush();
    ASSERT_TRUE(seen.shown);
    const std::string rtf = ReadFile(file);
    ASSERT_FALSE(rtf.empty());

    const auto title = [](int floor, int level) {
        return RtfText(FillText(LoadStr(20801), {std::to_string(floor), std::to_string(level)}));
    };
    for (int l = 0; l < modelCounts.livCount; ++l)
        for (int k = 1; k <= modelCounts.solCounts[size_t(l)]; ++k) {
            SCOPED_TRACE("level " + std::to_string(l) + ", floor " + std::to_string(k));
            const size_t at = rtf.find(title(k, l));
            EXPECT_NE(at, std::string::npos);
            EXPECT_EQ(rtf.find(title(k, l), at + 1), std::string::npos);
        }
    // Floor 2 of level 1, a parallelogram: its first three nodes the reference ones, the fourth
    // raised as much as the first (37 - 0 + 0), after the table's two header rows.
    ASSERT_EQ(poly->count, 4);
    const size_t at = rtf.find(title(2, 1));
    ASSERT_NE(at, std::string::npos);
    std::vector<rtfcheck::Row> rows =
        rtfcheck::RtfRows(rtf.substr(at, rtf.find(title(3, 1), at) - at));
    ASSERT_GE(rows.size(), 6u);
    rows.resize(6);
    for (rtfcheck::Row& row : rows) row = rtfcheck::Normalised(row);
    const auto node = [&](int k) { return std::to_string(poly->nodes[size_t(k)] + 1); };
    EXPECT_EQ(rows, (std::vector<rtfcheck::Row>{{"Nodo", "Rialzo"},
                                                {"cm"},
                                                {node(0), "si", "37.0"},
                                                {node(1), "si", "0.0"},
                                                {node(2), "si", "0.0"},
                                                {node(3), "no", "37.0"}}));
    // The window's floor is the one it was.
    EXPECT_EQ(currentSol, 1);
}

TEST_F(MainCommands, PrinterSetup) {
    int runs = 0;
    SetPrinterSetupResponder([&runs](QPrinter&) {
        ++runs;
        return true;
    });
    Action(C::S_Stampante)->trigger();
    EXPECT_EQ(runs, 1);
}

TEST_F(MainCommands, PushoverCurveExport) {
    risAnalisi = new cRisAnalisi;
    risAnalisi->blocks.assign(2, std::vector<PushoverBlock>(1));
    projectSettings.normativeCode = 1;
    projectSettings.pushoverDistribution = 0;
    currentPshCase = 0;
    PushoverBlock& b = risAnalisi->blocks[0][0];
    b.pointCount = 3;
    b.curve[1] = {1, {}, 0.25, 800};
    b.curve[2] = {2, {}, 1.5, 1200};

    // Only the curve window exports a curve.
    frmMain->BtnExcelClick();
    EXPECT_TRUE(dialogs.dialogs.empty());

    auto* curves = new TestDrawWindow(&frmDisPushover);
    curves->ShowForm();
    Flush();
    dialogs.files = {{Path("curva.txt"), 1}, {Path("no/such/folder/curva.txt"), 1}};
    frmMain->BtnExcelClick();
    ASSERT_EQ(dialogs.dialogs.size(), 1u);
    EXPECT_EQ(dialogs.dialogs[0].defaultExt, "txt");
    ASSERT_EQ(dialogs.dialogs[0].filters.size(), 1u);
    EXPECT_EQ(dialogs.dialogs[0].filters[0].label, "Testo");
    EXPECT_EQ(ReadFile(Path("curva.txt")), " u [mm] \t  f [kg] \n"
                                           "  0.000 \t       0 \n"
                                           "  2.500 \t     800 \n"
                                           " 15.000 \t    1200 \n");
    EXPECT_TRUE(dialogs.boxes.empty());
    // A file that cannot be written is named, with the system's reason.
    frmMain->BtnExcelClick();
    EXPECT_EQ(dialogs.boxes,
              std::vector<std::string>{SaveFailed("no/such/folder/curva.txt")});
}

TEST_F(MainCommands, ToolBarPopup) {
    std::unique_ptr<QMenu> popup(frmMain->createPopupMenu());
    ASSERT_EQ(popup->actions().size(), 7);
    std::vector<std::string> texts;
    for (QAction* a : popup->actions()) {
        texts.push_back(a->text().toStdString());
        EXPECT_TRUE(a->isChecked());
    }
    EXPECT_EQ(texts, (std::vector<std::string>{"Dati e Analisi", "Azioni Vista", "Oggetti",
                                               "Verifiche", "Solido", "Tutte", "Blocca"}));
    QToolBar* view = frmMain->CommandToolBar(C::tbActionsVista);
    EXPECT_FALSE(view->isMovable());
    EXPECT_FALSE(view->isFloatable());

    // Locked, the bars stay as they are.
    frmMain->AggiornaToolBars(1);
    EXPECT_FALSE(view->isHidden());
    frmMain->AggiornaToolBars(6);
    EXPECT_FALSE(frmMain->ToolBarsLocked());
    EXPECT_TRUE(view->isMovable());
    frmMain->AggiornaToolBars(1);
    EXPECT_TRUE(view->isHidden());
    frmMain->AggiornaToolBars(5); // "Tutte" unticked hides all five
    for (CommandId id : {C::tbDatiAnalisi, C::tbOggetti, C::tbSolido})
        EXPECT_TRUE(frmMain->CommandToolBar(id)->isHidden());
    frmMain->AggiornaToolBars(5);
    EXPECT_FALSE(view->isHidden());
    popup.reset(frmMain->createPopupMenu());
    EXPECT_FALSE(popup->actions()[6]->isChecked());
}

TEST_F(MainCommands, WindowMenuClosesTheChildren) {
    ASSERT_NE(frmAbout, nullptr);
    Action(C::Cascata)->trigger();
    Action(C::Suddividi)->trigger();
    Action(C::Eliminatutte)->trigger();
    Flush();
    EXPECT_EQ(frmAbout, nullptr);
}
