#include "shell/FormMain.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <algorithm>
#include <exception>

#include "analysis/Uncheck.h"
#include "analysis/Unsismici.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "output/Undxfreader.h"
#include "platform/Papp.h"
#include "platform/Pcursor.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "platform/Pinifile.h"
#include "platform/Pqt.h"
#include "resources/Ustrings.h"
#include "shell/FormAbout.h"
#include "shell/FormCheck.h"
#include "shell/FormImage.h"
#include "shell/FormMeter.h"
#include "shell/FtbNorma.h"
#include "shell/FtbQuadri.h"
#include "shell/FtbSismici.h"
#include "shell/FtbStatici.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"

TfrmMain* frmMain = nullptr;

namespace {

enum : int {
    sProgramTitle = 10000,
    sAskSaveOnClose = 10001,
    sAskSaveExisting = 10002,
    sCannotOpen = 10004,
    sOpenCaption = 10005,
    sCannotSave = 10006,
    sSaveCaption = 10007,
    sMessagesPresent = 10014,
    sMessages = 10015,
    sNoModel = 10016,
    sLanguageChanged = 10017,
    sAttention = 10018,
    sTechnicalUnits = 9015,
    sSiUnits = 9016,
    sCaption = 9101,
    sCaptionJoin = 9102,
    sHelpFileName = 9122,
    sHelpMissing = 9123,
    sHelpCaption = 9124,
    sBinaryFilter = 9125,
    sTextFilter = 9126,
    sDataFolder = 9127,
};

QString Str(int id) { return FromCp1252(LoadStr(id)); }

// Brings an open window to the front after asking it to reload.
void RefreshAndShow(FormHandle* form) {
    PostFormRequest(form, rqRefresh);
    BringToFront(form);
}

} // namespace

TfrmMain::TfrmMain(const StartupOptions& options)
    : m_programPath(options.programPath.empty() ? ProgramFilePath() : options.programPath),
      m_iniPath(options.iniPath.empty() ? DefaultIniPath(m_programPath) : options.iniPath),
      m_commandLineFile(options.projectPath), m_mdiArea(new QMdiArea(this)),
      m_timer(new QTimer(this)) {
    frmMain = this;
    // The INI section is named after the window.
    setObjectName(QStringLiteral("frmMain"));
    resize(1024, 828);
    setCentralWidget(m_mdiArea);
    m_mdiArea->setBackground(palette().brush(QPalette::Dark));
    SetMdiFrame(m_mdiArea);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel;
        statusBar()->addWidget(m_panels[i]);
    }
    UpdateCaption();

    QApplication::setWindowIcon(ProgramIcon());
    programFolder = ProgramFolderOf(m_programPath);
    m_helpFile = programFolder + LoadStr(sHelpFileName);
    NewModel();
    ResetCurrentItems();
    RegisterProgramCursors();
    LoadIniSettings();
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer->start(200);
    m_languageItem = LanguageItemOf(ReadLocaleOverride(m_programPath));
}

TfrmMain::~TfrmMain() {
    m_timer->stop();
    // The child windows go before the model they show.
    delete m_mdiArea;
    m_mdiArea = nullptr;
    SetMdiFrame(nullptr);
    FreeModel();
    if (frmMain == this) frmMain = nullptr;
}

bool TfrmMain::event(QEvent* event) {
    if (event->type() == QEvent::StatusTip) {
        ShowAppHint(static_cast<QStatusTipEvent*>(event)->tip());
        return true;
    }
    return QMainWindow::event(event);
}

void TfrmMain::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    if (m_shown) return;
    m_shown = true;
    FormShow();
}

void TfrmMain::FormShow() {
    if (m_commandLineFile.empty()) return;
    OpenProject(m_commandLineFile);
}

bool TfrmMain::OpenProject(const std::string& path) {
    bool loaded = LoadProject(path);
    if (loaded) {
        commandsDirty = true;
        fileName = path;
        LinkPansToStoreys();
        modelState[0] = 1;
        ResetCurrentItems();
    }
    UpdateCaption();
    if (loaded) D_GeneraliClick();
    else MessageOk(LoadStr(sOpenCaption), LoadStr(sCannotOpen), Host::Icon::Warning);
    if (!modelState[5]) {
        // Checking the model again changes nothing the user has to save: the flag stands.
        uint8_t saved = modelState[0];
        InvalidateModel(cdTopology);
        modelState[0] = saved;
    }
    return loaded;
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    SaveIniSettings();
    if (!AskToSave(LoadStr(sProgramTitle), LoadStr(sAskSaveOnClose))) {
        event->ignore();
        return;
    }
    EliminatutteClick();
    delete dxfBackground;
    dxfBackground = nullptr;
    DeleteCheckMessages();
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    int w = width();
    const int widths[] = {w / 5, 2 * w / 5, 2 * w / 5 - 80, 80};
    for (size_t i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setFixedWidth(std::max(0, widths[i]));
}

bool TfrmMain::AskToSave(const std::string& caption, const std::string& text) {
    if (modelState[0]) return true;
    PAnswer answer = MessageYesNoCancel(caption, text);
    if (answer == PAnswer::Cancel) return false;
    // Going on after a save that failed or was cancelled would lose the data the user chose to
    // keep: they stay, and the user can try again.
    return answer == PAnswer::No || F_SalvaClick();
}

bool TfrmMain::ConfirmSave(const std::string& title) {
    return AskToSave(title, LoadStr(sAskSaveExisting));
}

bool TfrmMain::F_SalvaClick() {
    bool saved;
    if (fileName.empty()) {
        saved = F_SalvaComeClick();
    } else {
        fileName = ReplaceExtension(fileName, "vak");
        saved = SaveProject(fileName);
        if (saved) {
            modelState[0] = 1;
            UpdateCaption();
        } else {
            MessageOk(LoadStr(sSaveCaption), LoadStr(sCannotSave), Host::Icon::Warning);
        }
    }
    commandsDirty = true;
    return saved;
}

bool TfrmMain::F_SalvaComeClick() {
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(sSaveCaption);
    dialog.filters = {{LoadStr(sBinaryFilter), "*.vak"}, {LoadStr(sTextFilter), "*.txt"}};
    dialog.defaultExt = "vak";
    QString data = QDir::current().absoluteFilePath(Str(sDataFolder));
    dialog.initialDir = ToLocalPath(QFileInfo(data).isDir() ? data : QDir::currentPath());
    if (!RunFileDialog(dialog)) return false;
    bool binary = dialog.filterIndex == 1;
    std::string name = ReplaceExtension(dialog.fileName, binary ? "vak" : "txt");
    bool saved = binary ? SaveProject(name) : SaveProjectText(name);
    if (saved) {
        // Written under the new name, the data are saved like after Save.
        fileName = name;
        modelState[0] = 1;
        UpdateCaption();
    } else {
        MessageOk(LoadStr(sSaveCaption), LoadStr(sCannotSave), Host::Icon::Warning);
    }
    commandsDirty = true;
    return saved;
}

void TfrmMain::F_EsciClick() { close(); }

void TfrmMain::M_GeneraClick() {
    PWaitCursor wait;
    ModelCheckCommand(*this);
}

void TfrmMain::A_AnalisiClick() {
    PWaitCursor wait;
    AnalysisCommand(*this);
}

void TfrmMain::D_GeneraliClick() {
    // The general-data table comes with the grid windows, which create it here.
    if (grxGen) BringToFront(grxGen);
    commandsDirty = true;
}

void TfrmMain::A_ParSismiciClick() { ShowSeismicSiteWindow(); }

void TfrmMain::A_OpzAnalisiClick() { ShowAnalysisOptionsWindow(); }

void TfrmMain::A_ContestonormativoClick() { ShowCodeContextWindow(); }

void TfrmMain::ShowCheckWindow() { ::ShowCheckWindow(); }

void TfrmMain::ShowStaticSummary() {
    if (tbQst) RefreshAndShow(tbQst);
    else (new TtbQst)->ShowForm();
}

void TfrmMain::ShowSeismicSummary() {
    if (tbQph) RefreshAndShow(tbQph);
    else (new TtbQph)->ShowForm();
}

void TfrmMain::EliminatutteClick() {
    CloseChildForms();
    CloseForm(tbCopia);
    CloseForm(tbOpDati);
    CloseForm(tbOpDis);
}

void TfrmMain::H_GuidaClick() { ShowHelp(0); }

void TfrmMain::H_AboutClick() { ShowAboutBox(); }

void TfrmMain::ShowHelp(int) {
    // There is no compiled-help viewer here: the help file opens in the desktop's own viewer,
    // at its start, when it is installed next to the program.
    if (QFileInfo(FromLocalPath(m_helpFile)).isFile() && OpenDocument(m_helpFile)) return;
    MessageOk(LoadStr(sHelpCaption), LoadStr(sHelpMissing), Host::Icon::Information);
}

void TfrmMain::Italian1Click() { SetLanguage(0); }
void TfrmMain::English1Click() { SetLanguage(1); }
void TfrmMain::Spanish1Click() { SetLanguage(2); }

void TfrmMain::SetLanguage(int item) {
    // Takes effect at the next start; the ticks keep showing the language in use until then.
    WriteLocaleOverride(m_programPath, LanguageValueOf(item));
    MessageOk(LoadStr(sAttention), LoadStr(sLanguageChanged), Host::Icon::Information);
}

void TfrmMain::Timer1Timer() {
    SetStatusPanel(3, Str(unitSystem != 0 ? sTechnicalUnits : sSiUnits));
    // While the meter is open a command is still running over the model.
    if (frmMeter) return;
    if (commandsDirty) UpdateCommands();
    ServiceChildRequests();
}

void TfrmMain::UpdateCommands() {
    QString messages;
    if (checkMessages && !checkMessages->empty()) {
        messages = Str(sMessagesPresent) + QString::number(checkMessages->size()) + Str(sMessages);
        if (!modelState[5]) messages += Str(sNoModel);
    }
    SetStatusPanel(2, messages);
    // The menus and tool bars take their enabled, ticked and pressed states in this pass.
    UpdateCaption();
    commandsDirty = false;
}

void TfrmMain::UpdateCaption() {
    QString caption = Str(sCaption);
    if (!fileName.empty()) caption += Str(sCaptionJoin) + FromLocalPath(fileName);
    setWindowTitle(caption);
}

void TfrmMain::ShowAppHint(const QString& hint) { SetStatusPanel(0, hint); }

QString TfrmMain::StatusPanelText(int panel) const {
    return panel >= 0 && panel < static_cast<int>(m_panels.size()) ? m_panels[panel]->text()
                                                                    : QString();
}

void TfrmMain::SetStatusPanel(int panel, const QString& text) {
    if (panel >= 0 && panel < static_cast<int>(m_panels.size())) m_panels[panel]->setText(text);
}

std::unique_ptr<PIniFile> TfrmMain::OpenIniFile() const {
    return std::make_unique<PIniFile>(m_iniPath);
}

void TfrmMain::LoadIniSettings() {
    try {
        std::unique_ptr<PIniFile> ini = OpenIniFile();
        std::string section = objectName().toStdString();
        int top = ini->ReadInteger(section, "Top", y());
        int left = ini->ReadInteger(section, "Left", x());
        int w = ini->ReadInteger(section, "Width", width());
        int h = ini->ReadInteger(section, "Height", height());
        // A placement written on a larger or another screen must still show the window.
        if (QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen()) {
            QRect placed = ClampToArea(QRect(left, top, w, h), s->availableGeometry());
            move(placed.topLeft());
            resize(placed.size());
        }
        bool maximised = ini->ReadBool(section, "InitMax", isMaximized());
        setWindowState(maximised ? (windowState() | Qt::WindowMaximized)
                                 : (windowState() & ~Qt::WindowMaximized));
        // The last file is remembered but never opened: the program starts with a new model.
        ini->ReadString("recentfile", "recentfile", fileName);
        fileName.clear();
    } catch (...) {
    }
}

void TfrmMain::SaveIniSettings() {
    try {
        std::unique_ptr<PIniFile> ini = OpenIniFile();
        std::string section = objectName().toStdString();
        // A maximised window keeps the placement it returns to.
        QRect placed = isMaximized() ? normalGeometry() : QRect(pos(), size());
        ini->WriteInteger(section, "Top", placed.y());
        ini->WriteInteger(section, "Left", placed.x());
        ini->WriteInteger(section, "Width", placed.width());
        ini->WriteInteger(section, "Height", placed.height());
        ini->WriteBool(section, "InitMax", isMaximized());
        ini->WriteString("recentfile", "recentfile", fileName);
        ini->UpdateFile();
    } catch (...) {
    }
}

bool StartProgram(const StartupOptions& options) {
    QApplication::setApplicationName(QStringLiteral("vak"));
    QApplication::setApplicationDisplayName(Str(sProgramTitle));
    static TProgramHost programHost;
    SetHost(&programHost);

    auto* mainWindow = new TfrmMain(options);
    TfrmImage* splash = options.showSplash ? new TfrmImage : nullptr;
    (new TfrmAbout)->ShowForm();
    if (splash && splash->exec() != TfrmImage::kModalResult) return false;
    mainWindow->show();
    return true;
}

int RunProgram(int argc, char** argv) {
    QApplication app(argc, argv);
    try {
        StartupOptions options;
        const QStringList arguments = QApplication::arguments();
        if (arguments.size() > 1) options.projectPath = ToLocalPath(arguments[1]);
        if (StartProgram(options)) QApplication::exec();
    } catch (const std::exception& e) {
        MessageOk(LoadStr(sProgramTitle), e.what(), Host::Icon::Error);
    } catch (...) {
    }
    delete frmMain;
    SetHost(nullptr);
    return 0;
}
