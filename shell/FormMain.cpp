#include "shell/FormMain.h"

#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMenuBar>
#include <QPointer>
#include <QPrinter>
#include <QScreen>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTimer>
#include <QToolBar>
#include <algorithm>
#include <exception>
#include <filesystem>
#include <utility>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unsismici.h"
#include "drawings/F2disto.h"
#include "drawings/F2dmappe.h"
#include "drawings/F2dpannello.h"
#include "drawings/F2dparete.h"
#include "drawings/F2dpianta.h"
#include "drawings/F2dpushover.h"
#include "drawings/F2dspettro.h"
#include "grids/Fgrids.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "output/FtbDSprw.h"
#include "output/FtbPagDis.h"
#include "output/FtbPagTab.h"
#include "output/FtbPreviewTab.h"
#include "output/FtbStampaDis.h"
#include "output/FtbStampaTab.h"
#include "output/Undxfreader.h"
#include "output/Uoutput.h"
#include "platform/Pbusy.h"
#include "platform/Pcanvas.h"
#include "platform/Papp.h"
#include "platform/Pcursor.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "platform/Picons.h"
#include "platform/Pinifile.h"
#include "platform/Pprinter.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormAbout.h"
#include "shell/FormCheck.h"
#include "shell/FormImage.h"
#include "shell/FormMeter.h"
#include "shell/FormTools.h"
#include "shell/FtbCopia.h"
#include "shell/FtbDxfRead.h"
#include "shell/FtbNorma.h"
#include "shell/FtbOpzioni.h"
#include "shell/FtbQuadri.h"
#include "shell/FtbSismici.h"
#include "shell/FtbStatici.h"
#include "shell/Uhost.h"
#include "shell/Uicons.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "view3d/F3dmdl.h"

TfrmMain* frmMain = nullptr;

namespace {

// The title bar and borders most window managers draw, for a window not framed yet.
const QMargins kAssumedFrame(5, 30, 5, 5);

enum : int {
    sProgramTitle = 10000,
    sAskSaveOnClose = 10001,
    sAskSaveExisting = 10002,
    sOpenTitle = 10003,
    sOpenCaption = 10005,
    sCannotSave = 10006,
    sSaveCaption = 10007,
    sMessagesPresent = 10014,
    sMessages = 10015,
    sMessagePresent = 10196,
    sMessage = 10197,
    sNoModel = 10016,
    sTechnicalUnits = 9015,
    sSiUnits = 9016,
    sResultsUnread = 9450,
    sResultsRefused = 61401,
    sResultsLeftOut = 9451,
    sModelIncoherent = 9452,
    sChangedOnDisk = 61000,
    sMadeMeanwhile = 65301,
    sRecovered = 61003,
    sLeftLonger = 63005,
    sSaveUnconfirmed = 63009,
    sNoLocks = 63012,
    sCaption = 9101,
    sCaptionJoin = 9102,
    sHelpFileName = 9122,
    sHelpMissing = 9123,
    sHelpCaption = 9124,
    sBinaryFilter = 9125,
    sTextFilter = 9126,
    sDataFolder = 9127,
    sProjectPage = 9113,
    sNewTitle = 10169,
    sCurveFilter = 10170,
    sPopupSolido = 10171,
    sPopupTutte = 10172,
    sPopupBlocca = 10173,
    sNoBrowser = 10174,
    sTipJoin = 10175,
    sCloseAfterWork = 61601,
};

using C = CommandId;

QString Str(int id) { return FromCp1252(LoadStr(id)); }

// Brings an open window to the front after asking it to reload.
void RefreshAndShow(FormHandle* form) {
    PostFormRequest(form, rqRefresh);
    BringToFront(form);
}

// The folder the file dialogs start in: "Dati" below the current folder, else the current one.
std::string DataFolder() {
    QString data = QDir::current().absoluteFilePath(Str(sDataFolder));
    return ToLocalPath(QFileInfo(data).isDir() ? data : QDir::currentPath());
}

// The windows built so far, by the commands that open them; a command whose window is not here
// stays disabled.
void RegisterWindowOpeners() {
    SetWindowOpener(WindowId::tbCopia, [](int) { ShowCopyFloorsWindow(); });
    SetWindowOpener(WindowId::tbOpDati, [](int) { ShowTableOptions(); });
    SetWindowOpener(WindowId::tbOpDis, [](int kind) { ShowDrawOptions(kind); });
    SetWindowOpener(WindowId::tbOp3d, [](int) { ShowView3dOptions(); });
    SetWindowOpener(WindowId::tbDxfRead, [](int) { ShowDxfBackgroundWindow(); });
    SetWindowOpener(WindowId::tbSismici, [](int) { ShowSeismicSiteWindow(); });
    SetWindowOpener(WindowId::tbStatici, [](int) { ShowAnalysisOptionsWindow(); });
    // The code context reloads its choice when it comes to the front.
    SetWindowOpener(WindowId::tbNorma, [](int) { ShowCodeContextWindow(); });
    SetWindowOpener(WindowId::d3Mdl, [](int) { ShowView3dWindow(); });
    SetWindowOpener(WindowId::tbPagTab, [](int) { ShowReportPageSetup(); });
    SetWindowOpener(WindowId::tbStampaTab, [](int) { ShowReportComposer(); });
    RegisterPlanWindow();
    RegisterPushoverWindow();
    RegisterSpectraWindow();
    RegisterHistogramWindow();
    RegisterMapWindows();
    RegisterPanelWindow();
    RegisterWallWindow();
    RegisterGridOpeners();
    SetWindowOpener(WindowId::tbStampaDis, [](int) { ShowDrawingComposer(); });
    SetWindowOpener(WindowId::tbPagDis, [](int) { ShowDrawPageSetupWindow(); });
    // The preview of the current child window, which the print command has checked.
    SetWindowOpener(WindowId::tbDSprw, [](int) {
        QMdiSubWindow* sub = MdiFrame() ? MdiFrame()->currentSubWindow() : nullptr;
        auto* form = sub ? dynamic_cast<PFormBase*>(sub->widget()) : nullptr;
        ShowSingleDrawingPreview(form ? &form->Form() : nullptr);
    });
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
    // Child windows reaching past the area are scrolled to, and tiling windows that cannot
    // shrink enough never makes the main window itself grow.
    m_mdiArea->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_mdiArea->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    SetMdiFrame(m_mdiArea);
    // The window manager's close during a command's work comes here, to be carried out after.
    TakeClosesWhileBusy(this);
    for (size_t i = 0; i < m_panels.size(); ++i) {
        m_panels[i] = new QLabel;
        statusBar()->addWidget(m_panels[i]);
    }
    RegisterWindowOpeners();
    BuildMenus();
    BuildToolBars();
    m_widestHint = WidestHint();
    UpdateCaption();

    QApplication::setWindowIcon(ProgramIcon());
    programFolder = ProgramFolderOf(m_programPath);
    m_helpFile = programFolder + LoadStr(sHelpFileName);
    AnswerHelpKey(this, [this](GuideTopic topic) { ShowHelp(topic); });
    NewModel();
    ResetCurrentItems();
    RegisterProgramCursors();
    LoadIniSettings();
    connect(m_timer, &QTimer::timeout, this, [this] { Timer1Timer(); });
    m_timer->start(200);
    commandsDirty = true;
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
    // The window manager frames the window some time after it shows: its real frame is then
    // fitted to the screen.
    for (int ms : {0, 250, 1000})
        QTimer::singleShot(ms, this, [this] { FitFrameToScreen(); });
    // The project of the command line, and any box about it, wait until the window is on the
    // screen: a box shown from here would come before the window and away from it.
    WhenOnScreen(this, [this] { FormShow(); });
}

void TfrmMain::FormShow() {
    if (!m_commandLineFile.empty()) OpenProject(m_commandLineFile);
    m_startupDone = true;
}

bool TfrmMain::OpenProject(const std::string& path) {
    bool loaded = LoadProjectFile(path, true);
    if (loaded) D_GeneraliClick();
    return loaded;
}

bool TfrmMain::LoadProjectFile(const std::string& path, bool binary) {
    ProjectFileNotes notes;
    bool loaded = binary ? LoadProject(path, &notes) : LoadProjectText(path, &notes);
    // An earlier release may have saved with its analysis a model the check now refuses.
    const bool resultsRefused = loaded && !CheckStoredAnalysis();
    if (loaded) {
        commandsDirty = true;
        LinkPansToStoreys();
        fileName = path;
        // A file a stopped save left with its content at the end, or longer than its content,
        // is put in order by a save.
        modelState[0] = notes.recovered || notes.leftOver ? 0 : 1;
        ResetCurrentItems();
        m_stampedFile = path;
        m_fileStamp = notes.stamp;
    } else {
        // The model may be the empty default one now: it must not be saved over that file.
        fileName.clear();
        m_stampedFile.clear();
    }
    UpdateCaption();
    if (!loaded)
        MessageOk(LoadStr(sOpenCaption), OpenFailureText(path, LoadFailureReason(notes)),
                  Host::Icon::Warning);
    if (loaded && notes.recovered)
        MessageOk(LoadStr(sOpenCaption), LoadStr(sRecovered), Host::Icon::Warning);
    else if (loaded && notes.leftOver)
        MessageOk(LoadStr(sOpenCaption),
                  FillText(LoadStr(sLeftLonger), {std::to_string(notes.leftOver)}),
                  Host::Icon::Warning);
    if (loaded && notes.resultsUnread)
        MessageOk(LoadStr(sOpenCaption), LoadStr(sResultsUnread), Host::Icon::Warning);
    if (!modelState[5]) {
        // Checking the model again changes nothing the user has to save: the flag stands. A
        // model holding what the check would remove (a floor or panel added, its nodes still
        // to be given) is not checked: the tables show what the file holds, and the check
        // window what is left to complete.
        uint8_t saved = modelState[0];
        const bool checked = InvalidateModel(cdTopology);
        modelState[0] = saved;
        if (!checked && loaded && checkMessages && !checkMessages->empty()) ShowCheckWindow();
    }
    if (resultsRefused) {
        MessageOk(LoadStr(sOpenCaption), LoadStr(sResultsRefused), Host::Icon::Warning);
        ShowCheckWindow();
    }
    if (loaded && notes.locksMissing) TellLocksMissing(LoadStr(sOpenCaption), path);
    return loaded;
}

void TfrmMain::TellLocksMissing(const std::string& caption, const std::string& path) {
    namespace fs = std::filesystem;
    fs::path folder = fs::path(path).parent_path();
    if (folder.empty()) folder = ".";
    std::error_code ec;
    const fs::path known = fs::weakly_canonical(fs::absolute(folder, ec), ec);
    if (!m_foldersWithoutLocks.insert((known.empty() ? folder : known).string()).second) return;
    MessageOk(caption, FillText(LoadStr(sNoLocks), {Utf8ToCp1252(folder.string())}),
              Host::Icon::Warning);
}

void TfrmMain::closeEvent(QCloseEvent* event) {
    // The unsaved-data question and the closing of the windows wait for the work, which is
    // still changing the model: the user is told, and the close is carried out after it.
    if (UiBusy()) {
        event->ignore();
        if (std::exchange(m_closeAfterWork, true)) return;
        const std::string note = LoadStr(sCloseAfterWork);
        SetStatusPanel(1, FromCp1252(note));
        TfrmMeter::SetNote(note);
        WhenIdle(this, [this] {
            TfrmMeter::SetNote("");
            // From the event loop, once the command that ran the work is over.
            QMetaObject::invokeMethod(
                this,
                [this] {
                    m_closeAfterWork = false;
                    close();
                },
                Qt::QueuedConnection);
        });
        return;
    }
    SaveIniSettings();
    if (!AskToSave(LoadStr(sProgramTitle), LoadStr(sAskSaveOnClose))) {
        event->ignore();
        return;
    }
    EliminatutteClick();
    // The windows of their own it owns (a preview shown over it, a composer) go with it: none is
    // left on the screen without the program.
    const QList<QWidget*> children = findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
    const std::vector<QPointer<QWidget>> owned(children.begin(), children.end());
    for (const QPointer<QWidget>& own : owned)
        if (own && own->isWindow() && own->isVisible()) own->close();
    delete dxfBackground;
    dxfBackground = nullptr;
    DeleteCheckMessages();
    event->accept();
}

void TfrmMain::resizeEvent(QResizeEvent* event) {
    QMainWindow::resizeEvent(event);
    LayoutStatusPanels();
}

void TfrmMain::LayoutStatusPanels() {
    const int w = width();
    // Panel 0 takes the room its longest hint needs, up to half the window; panels 1 and 2
    // share the rest as before.
    const int hints = std::max(w / 5, std::min(m_widestHint, w / 2));
    const int rest = w - hints - 80;
    std::array<int, 4> widths = {hints, rest / 2 + 40, rest - rest / 2 - 40, 80};
    std::array<int, 4> needs{};
    for (size_t i = 0; i < m_panels.size(); ++i) {
        const QLabel* panel = m_panels[i];
        const QMargins m = panel->contentsMargins();
        needs[i] = panel->text().isEmpty()
                       ? 0
                       : panel->fontMetrics().horizontalAdvance(panel->text()) + m.left() +
                             m.right() + 2 * panel->margin() + 4;
    }
    // A long status (the close asked during the work, a refusal's reason) is shown whole when
    // the other panels leave room for it: the hints' panel first, which is empty most of the time.
    for (size_t i = 0; i < widths.size(); ++i)
        for (size_t from : {size_t{0}, size_t{2}, size_t{1}, size_t{3}}) {
            if (from == i || needs[i] <= widths[i]) continue;
            const int spare = std::max(0, widths[from] - needs[from]);
            const int moved = std::min(spare, needs[i] - widths[i]);
            widths[from] -= moved;
            widths[i] += moved;
        }
    for (size_t i = 0; i < m_panels.size(); ++i)
        m_panels[i]->setFixedWidth(std::max(0, widths[i]));
}

int TfrmMain::WidestHint() const {
    QLabel* panel = m_panels[0];
    int widest = 0;
    for (const QAction* a : findChildren<QAction*>())
        widest = std::max(widest, panel->fontMetrics().horizontalAdvance(a->statusTip()));
    // The label's margins, and a few pixels for the rounding of the text's advance.
    const QMargins m = panel->contentsMargins();
    return widest + m.left() + m.right() + 2 * panel->margin() + 4;
}

bool TfrmMain::AskToSave(const std::string& caption, const std::string& text) {
    // What is being typed belongs to the project that is left: it is committed, and asked about.
    CommitActiveWindows();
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

void TfrmMain::F_NuovoClick() {
    if (!ConfirmSave(LoadStr(sNewTitle))) return;
    EliminatutteClick();
    FreeModel();
    NewModel();
    ResetCurrentItems();
    fileName.clear();
    m_stampedFile.clear();
    UpdateCaption();
    commandsDirty = true;
}

void TfrmMain::F_ApriClick() {
    if (!ConfirmSave(LoadStr(sOpenTitle))) return;
    PFileDialog dialog;
    dialog.title = LoadStr(sOpenCaption);
    dialog.filters = {{LoadStr(sBinaryFilter), "*.vak"}, {LoadStr(sTextFilter), "*.txt"}};
    dialog.defaultExt = "vak";
    dialog.initialDir = DataFolder();
    if (!RunFileDialog(dialog)) return;
    EliminatutteClick();
    LoadProjectFile(dialog.fileName, dialog.filterIndex == 1);
}

bool TfrmMain::F_SalvaClick() {
    // The file holds what the windows show, the text being typed included.
    CommitActiveWindows();
    bool saved;
    if (fileName.empty()) {
        saved = F_SalvaComeClick();
    } else {
        // The name every save writes. Another name than the file read ("progetto.bak" read,
        // "progetto.bak.vak" written) is asked about first, naming it.
        const std::string name = CompletedName(fileName, "vak");
        const bool newFile = NoFileNamed(name);
        if (!ConfirmSavingUnder(LoadStr(sSaveCaption), fileName, name)) {
            commandsDirty = true;
            return false;
        }
        saved = SaveProjectFile(name, true, newFile);
    }
    commandsDirty = true;
    return saved;
}

bool TfrmMain::F_SalvaComeClick() {
    CommitActiveWindows();
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(sSaveCaption);
    dialog.filters = {{LoadStr(sBinaryFilter), "*.vak"}, {LoadStr(sTextFilter), "*.txt"}};
    dialog.defaultExt = "vak";
    dialog.initialDir = DataFolder();
    // The project read is written again unasked; the text form writes nothing, so that no file
    // is asked about for it.
    dialog.fileRead = fileName;
    dialog.writes = [](const std::string& name, int filter) {
        return filter == 1 ? std::vector<std::string>{name} : std::vector<std::string>{};
    };
    if (!RunFileDialog(dialog)) return false;
    const bool saved =
        SaveProjectFile(dialog.fileName, dialog.filterIndex == 1, NoFileNamed(dialog.fileName));
    commandsDirty = true;
    return saved;
}

bool TfrmMain::SaveProjectFile(const std::string& path, bool binary, bool newFile) {
    ProjectFileNotes notes;
    // The file read or saved here last must still hold what it held then; a name that had no
    // file when the user chose it must still have none (another program's save made meanwhile).
    const bool stamped = path == m_stampedFile;
    const FileStamp none = NoFileStamp();
    const FileStamp* since = stamped ? &m_fileStamp : newFile ? &none : nullptr;
    bool saved = binary ? SaveProject(path, &notes, since) : SaveProjectText(path);
    if (!saved && notes.changedOnDisk) {
        if (!MessageYesNo(LoadStr(sSaveCaption), FillText(LoadStr(stamped ? sChangedOnDisk
                                                                          : sMadeMeanwhile),
                                                          {Utf8ToCp1252(path)})))
            return false;
        saved = SaveProject(path, &notes);
    }
    const bool holds = binary && (saved || notes.unconfirmed);
    // The project takes the name of the file that holds it, and only then: after a failure the
    // next save writes, or asks about, the same name as this one. The stamp follows what the
    // file holds, so that the next save does not take a failure of its own for another
    // program's writing.
    if (holds) {
        fileName = path;
        modelState[0] = 1;
        UpdateCaption();
        m_stampedFile = path;
        m_fileStamp = notes.stamp;
    } else if (binary && notes.stamp.known && path == m_stampedFile) {
        m_fileStamp = notes.stamp;
    }
    if (notes.unconfirmed) {
        MessageOk(LoadStr(sSaveCaption),
                  FillText(LoadStr(sSaveUnconfirmed), {Utf8ToCp1252(path), notes.error}),
                  Host::Icon::Warning);
    } else if (!saved && binary) {
        // A model whose file would not read back has no reason from the system.
        ShowWriteFailure(LoadStr(sSaveCaption), path,
                         notes.error.empty() ? LoadStr(sModelIncoherent) : notes.error);
    } else if (!saved) {
        // The text form holds no data: nothing was written, and there is no other reason.
        MessageOk(LoadStr(sSaveCaption), LoadStr(sCannotSave), Host::Icon::Warning);
    }
    if (holds && notes.resultsLeftOut)
        MessageOk(LoadStr(sSaveCaption), LoadStr(sResultsLeftOut), Host::Icon::Warning);
    if (binary && notes.locksMissing) TellLocksMissing(LoadStr(sSaveCaption), path);
    return saved;
}

void TfrmMain::F_EsciClick() { close(); }

void TfrmMain::F_SitoKestravClick() { OpenGuidePage(programFolder + LoadStr(sProjectPage)); }

void TfrmMain::M_GeneraClick() {
    PWaitCursor wait;
    ModelCheckCommand(*this);
}

void TfrmMain::A_AnalisiClick() {
    PWaitCursor wait;
    const std::vector<QWidget*> shown = ShownChildFrames();
    AnalysisCommand(*this);
    // The summaries and the check window it opens are all seen at once.
    PlaceNewChildrenApart(shown);
}

void TfrmMain::D_GeneraliClick() { Execute(C::D_Generali); }

void TfrmMain::A_ParSismiciClick() { Execute(C::A_ParSismici); }

void TfrmMain::A_OpzAnalisiClick() { Execute(C::A_OpzAnalisi); }

void TfrmMain::A_ContestonormativoClick() { Execute(C::A_Contestonormativo); }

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

void TfrmMain::SuddividiClick() { m_mdiArea->tileSubWindows(); }

void TfrmMain::CascataClick() { m_mdiArea->cascadeSubWindows(); }

void TfrmMain::S_StampanteClick() {
    if (RunPrinterSetup()) ReportPrinterPageChosen();
}

void TfrmMain::BtnPrinterClick() {
    ChildKind kind = ChildKindOf(ActiveChild());
    if (!IsDrawing(kind) && kind != ChildKind::View3d) return;
    OpenWindow(WindowId::tbDSprw);
}

void TfrmMain::BtnExcelClick() {
    FormHandle* child = ActiveChild();
    if (auto* grid = dynamic_cast<GridFormHandle*>(child)) {
        grid->puSalvaClick();
        return;
    }
    if (ChildKindOf(child) != ChildKind::PushoverCurve) return;
    const PushoverBlock* block = CurrentPushoverBlock();
    if (!block) return;
    PFileDialog dialog;
    dialog.save = true;
    dialog.title = LoadStr(sSaveCaption);
    dialog.filters = {{LoadStr(sCurveFilter), "*.txt"}};
    dialog.defaultExt = "txt";
    dialog.initialDir = DataFolder();
    if (!RunFileDialog(dialog)) return;
    std::string reason;
    if (!WritePushoverCurve(dialog.fileName, *block, &reason))
        ShowWriteFailure(LoadStr(sSaveCaption), dialog.fileName, reason);
}

void TfrmMain::Execute(CommandId id) {
    // A menu item or a tool button leaves the focus where it was, in the box or cell being typed
    // in: what is typed there goes to its own record before the command acts on any. A value
    // that takes away what the command needs (results it makes stale) leaves the command, now
    // disabled, undone.
    auto enabled = [this, id] {
        return ComputeCommandStates(CurrentCommandContext(ActiveChild()))[Index(id)].enabled;
    };
    // A limit or a refusal the commit gives a typed value is told when the command is over.
    const CommandNotes notes;
    const bool wasEnabled = enabled() != 0;
    CommitActiveWindows();
    if (wasEnabled && enabled() == 0) {
        commandsDirty = true;
        return;
    }
    switch (Command(id).action) {
    case C::F_Nuovo: F_NuovoClick(); break;
    case C::F_Apri: F_ApriClick(); break;
    case C::F_Salva: F_SalvaClick(); break;
    case C::F_SalvaCome: F_SalvaComeClick(); break;
    case C::F_Esci: F_EsciClick(); break;
    case C::F_SitoKestrav: F_SitoKestravClick(); break;
    case C::M_Genera: M_GeneraClick(); break;
    case C::A_Analisi: A_AnalisiClick(); break;
    case C::S_Stampante: S_StampanteClick(); break;
    case C::Suddividi: SuddividiClick(); break;
    case C::Cascata: CascataClick(); break;
    case C::Eliminatutte: EliminatutteClick(); break;
    case C::H_Guida: H_GuidaClick(); break;
    case C::H_About: H_AboutClick(); break;
    // The texts are Italian only: the language items show it and change nothing.
    case C::Italian1:
    case C::English1:
    case C::Spanish1: break;
    case C::BtnPrinter: BtnPrinterClick(); break;
    case C::BtnExcel: BtnExcelClick(); break;
    default: {
        const std::vector<QWidget*> shown = ShownChildFrames();
        RunCommand(id, ActiveChild());
        // The tables a command opens together are all seen at once.
        PlaceNewChildrenApart(shown);
        break;
    }
    }
    commandsDirty = true;
}

QAction* TfrmMain::CommandAction(CommandId id) const { return m_actions[Index(id)]; }

QMenu* TfrmMain::CommandMenu(CommandId id) const { return m_menus[Index(id)]; }

QToolBar* TfrmMain::CommandToolBar(CommandId id) const { return m_toolBars[Index(id)]; }

FormHandle* TfrmMain::ActiveChild() const {
    // The current child stays current while a menu or a tool window has the focus.
    QMdiSubWindow* sub = m_mdiArea ? m_mdiArea->currentSubWindow() : nullptr;
    auto* form = sub ? dynamic_cast<PFormBase*>(sub->widget()) : nullptr;
    return form ? &form->Form() : nullptr;
}

void TfrmMain::BuildMenus() {
    for (const CommandDesc& d : CommandTable()) {
        const int i = Index(d.id);
        QMenu* parent = d.parent == C::None ? nullptr : m_menus[Index(d.parent)];
        if (d.kind == CommandKind::Menu) {
            m_menus[i] = menuBar()->addMenu(Str(d.caption));
            // A menu drops down with its items up to date.
            connect(m_menus[i], &QMenu::aboutToShow, this, [this] { UpdateCommands(); });
        } else if (d.kind == CommandKind::SubMenu && parent) {
            if (d.separatorBefore) parent->addSeparator();
            m_menus[i] = parent->addMenu(Str(d.caption));
        } else if (d.kind == CommandKind::Item && parent) {
            if (d.separatorBefore) parent->addSeparator();
            m_actions[i] = parent->addAction(Str(d.caption));
            m_actions[i]->setCheckable(d.checkable);
            connect(m_actions[i], &QAction::triggered, this, [this, id = d.id] { Execute(id); });
        } else {
            continue;
        }
        if (m_menus[i]) {
            m_menus[i]->setObjectName(QString::fromLatin1(d.name));
            m_actions[i] = m_menus[i]->menuAction();
        }
        m_actions[i]->setObjectName(QString::fromLatin1(d.name));
        if (d.hint) m_actions[i]->setStatusTip(Str(d.hint));
        if (d.kind == CommandKind::Item) m_actions[i]->setIcon(ResourceIcon(CommandIconName(d.id)));
    }
    CommandAction(C::F_Nuovo)->setShortcut(QKeySequence::New);
    CommandAction(C::F_Apri)->setShortcut(QKeySequence::Open);
    CommandAction(C::F_Salva)->setShortcut(QKeySequence::Save);
}

void TfrmMain::BuildToolBars() {
    std::array<QActionGroup*, 8> groups{};
    for (const CommandDesc& d : CommandTable()) {
        const int i = Index(d.id);
        if (d.kind == CommandKind::ToolBar) {
            // The drawing and 3D bars take the second row.
            if (d.id == C::tbActionsVista) addToolBarBreak();
            QToolBar* bar = addToolBar(Str(d.caption));
            bar->setObjectName(QString::fromLatin1(d.name));
            // Tool bars stay docked at the top; while locked they do not move either.
            bar->setAllowedAreas(Qt::TopToolBarArea);
            bar->setFloatable(false);
            bar->setMovable(!m_toolBarsLocked);
            bar->setIconSize(QSize(24, 24));
            m_toolBars[i] = bar;
            continue;
        }
        if (d.kind != CommandKind::Button) continue;
        QToolBar* bar = m_toolBars[Index(d.parent)];
        if (d.separatorBefore) bar->addSeparator();
        QAction* a = bar->addAction(ResourceIcon(CommandIconName(d.id)), Str(d.hint));
        a->setObjectName(QString::fromLatin1(d.name));
        a->setStatusTip(Str(d.hint));
        // The short code the buttons used to show stays the first word of the tip.
        a->setToolTip(Str(d.glyph) + Str(sTipJoin) + Str(d.hint));
        a->setCheckable(d.checkable);
        if (d.group > 0 && d.group < static_cast<int>(groups.size())) {
            if (!groups[d.group]) {
                groups[d.group] = new QActionGroup(bar);
                // A check map stays chosen; the other groups follow the active window and may
                // have none pressed.
                groups[d.group]->setExclusionPolicy(
                    d.parent == C::tbVerifiche ? QActionGroup::ExclusionPolicy::Exclusive
                                               : QActionGroup::ExclusionPolicy::ExclusiveOptional);
            }
            groups[d.group]->addAction(a);
        }
        connect(a, &QAction::triggered, this, [this, id = d.id] { Execute(id); });
        m_actions[i] = a;
    }
}

QMenu* TfrmMain::createPopupMenu() {
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("PopupMenu1"));
    const QString texts[] = {
        Str(Command(C::tbDatiAnalisi).caption), Str(Command(C::tbActionsVista).caption),
        Str(Command(C::tbOggetti).caption),     Str(Command(C::tbVerifiche).caption),
        Str(sPopupSolido),                      Str(sPopupTutte),
        Str(sPopupBlocca)};
    for (int i = 0; i < 7; ++i) {
        QAction* a = menu->addAction(texts[i]);
        a->setCheckable(true);
        connect(a, &QAction::triggered, this, [this, i] { AggiornaToolBars(i); });
    }
    PopupMenu1Popup(menu);
    return menu;
}

namespace {

constexpr CommandId kToolBarIds[] = {C::tbDatiAnalisi, C::tbActionsVista, C::tbOggetti,
                                     C::tbVerifiche, C::tbSolido};

} // namespace

void TfrmMain::PopupMenu1Popup(QMenu* menu) {
    const QList<QAction*> items = menu->actions();
    if (items.size() < 7) return;
    for (int i = 0; i < 5; ++i) items[i]->setChecked(!CommandToolBar(kToolBarIds[i])->isHidden());
    items[5]->setChecked(m_allToolBarsTick);
    items[6]->setChecked(m_toolBarsLocked);
}

void TfrmMain::AggiornaToolBars(int item) {
    if (item == 6) {
        m_toolBarsLocked = !m_toolBarsLocked;
        for (CommandId id : kToolBarIds) CommandToolBar(id)->setMovable(!m_toolBarsLocked);
        return;
    }
    if (m_toolBarsLocked || item < 0 || item > 5) return;
    std::array<bool, 5> ticks{};
    for (int i = 0; i < 5; ++i) ticks[i] = !CommandToolBar(kToolBarIds[i])->isHidden();
    if (item == 5) {
        m_allToolBarsTick = !m_allToolBarsTick;
        ticks.fill(m_allToolBarsTick);
    } else {
        ticks[item] = !ticks[item];
    }
    for (int i = 0; i < 5; ++i) CommandToolBar(kToolBarIds[i])->setVisible(ticks[i]);
}

void TfrmMain::H_GuidaClick() { ShowHelp(GuideTopic::None); }

void TfrmMain::H_AboutClick() { ShowAboutBox(); }

void TfrmMain::ShowHelp(GuideTopic topic) {
    // The guide is a set of HTML pages next to the program.
    const QFileInfo start(FromLocalPath(m_helpFile));
    const QString page = start.dir().filePath(QString::fromStdString(GuidePage(topic)));
    OpenGuidePage(QFileInfo(page).isFile() ? ToLocalPath(page) : m_helpFile);
}

void TfrmMain::OpenGuidePage(const std::string& path) {
    if (!QFileInfo(FromLocalPath(path)).isFile()) {
        MessageOk(LoadStr(sHelpCaption), LoadStr(sHelpMissing), Host::Icon::Information);
        return;
    }
    // The desktop's viewer for HTML, the user's browser as a rule.
    // Without a viewer the user is told where the page is, to open it by other means.
    OpenDocument(path, this, [this, path] {
        MessageOk(LoadStr(sHelpCaption), FillText(LoadStr(sNoBrowser), {Utf8ToCp1252(path)}),
                  Host::Icon::Warning);
    });
}

void TfrmMain::Timer1Timer() {
    // A command's work runs over the model, its results and the status text: nothing is read
    // until it is over, whether its meter is still open or not.
    if (UiBusy()) return;
    // The result of the last model operation or table edit, a refusal's reason included.
    SetStatusPanel(1, FromCp1252(statusText));
    SetStatusPanel(3, Str(unitSystem != 0 ? sTechnicalUnits : sSiUnits));
    // While the meter is open a command is still running over the model.
    if (frmMeter) return;
    if (commandsDirty) UpdateCommands();
    ServiceChildRequests();
}

void TfrmMain::UpdateCommands() {
    QString messages;
    if (checkMessages && !checkMessages->empty()) {
        const size_t n = checkMessages->size();
        messages = Str(n == 1 ? sMessagePresent : sMessagesPresent) + QString::number(n) +
                   Str(n == 1 ? sMessage : sMessages);
        if (!modelState[5]) messages += Str(sNoModel);
    }
    SetStatusPanel(2, messages);
    const CommandStates states = ComputeCommandStates(CurrentCommandContext(ActiveChild()));
    for (const CommandDesc& d : CommandTable()) {
        const CommandState& st = states[Index(d.id)];
        if (QToolBar* bar = CommandToolBar(d.id)) {
            if (st.enabled >= 0) bar->setEnabled(st.enabled != 0);
            continue;
        }
        QAction* a = CommandAction(d.id);
        if (!a) continue;
        if (st.enabled >= 0) a->setEnabled(st.enabled != 0);
        if (st.checked >= 0 && a->isCheckable()) a->setChecked(st.checked != 0);
    }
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
    if (panel < 0 || panel >= static_cast<int>(m_panels.size()) ||
        m_panels[panel]->text() == text)
        return;
    m_panels[panel]->setText(text);
    LayoutStatusPanels();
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
        move(left, top);
        resize(w, h);
        const bool firstStart = !ini->ValueExists(section, "Height");
        // The tool bars are wider than the window's design width: a first start shows them
        // whole where the screen has room.
        if (firstStart) resize(std::max(width(), sizeHint().width()), height());
        // A placement written on a larger or another screen, or the first one on a small
        // screen, must still show the whole window.
        const bool shrunk = FitFrameToScreen();
        // The first start on a laptop's screen, too small for the window's own size, gives the
        // windows the whole of it.
        // A window manager that does not maximise finds the window as large all the same.
        if (firstStart && shrunk) FillScreen();
        bool maximised = ini->ReadBool(section, "InitMax", isMaximized() || (firstStart && shrunk));
        setWindowState(maximised ? (windowState() | Qt::WindowMaximized)
                                 : (windowState() & ~Qt::WindowMaximized));
        // The last file is remembered but never opened: the program starts with a new model.
        ini->ReadString("recentfile", "recentfile", fileName);
        fileName.clear();
    } catch (...) {
    }
}

bool TfrmMain::FitFrameToScreen() {
    if (windowState() & Qt::WindowFullScreen) return false;
    // A manager that maximises puts the frame inside the work area; one that does not (twm)
    // leaves a maximised window where it stood, and it is fitted once its frame is known.
    const bool framed = frameGeometry() != geometry();
    if ((windowState() & Qt::WindowMaximized) && !framed) return false;
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return false;
    // The window's position is its frame's corner, where the manager puts it: until the
    // manager has framed the window (or where it does not say how) room is kept below and
    // right of that corner for the title bar and borders.
    QRect outer = frameGeometry();
    if (!framed) outer.setSize(size().grownBy(kAssumedFrame));
    const QRect area = s->availableGeometry();
    if (area.contains(outer)) return false;
    const QSize decoration = outer.size() - size();
    const QRect placed = ClampToArea(outer, area);
    resize(placed.size() - decoration);
    move(placed.topLeft());
    return true;
}

void TfrmMain::FillScreen() {
    QScreen* s = screen() ? screen() : QGuiApplication::primaryScreen();
    if (!s) return;
    const QRect area = s->availableGeometry();
    move(area.topLeft());
    resize(area.size().shrunkBy(kAssumedFrame));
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
        // A settings file that cannot be written is told once, not at every later close.
        std::string reason;
        if (!ini->UpdateFile(&reason) && !m_iniFailureTold) {
            m_iniFailureTold = true;
            ShowWriteFailure(LoadStr(sProgramTitle), m_iniPath, reason);
        }
    } catch (...) {
    }
}

bool StartProgram(const StartupOptions& options) {
    QApplication::setApplicationName(QStringLiteral("vak"));
    QApplication::setApplicationDisplayName(Str(sProgramTitle));
    // Qt's own dialogs speak the program's language; without the translations they stay usable.
    InstallQtTranslations();
    static TProgramHost programHost;
    SetHost(&programHost);
    // Drawings measure their texts on these bitmaps; a print layout may come before any
    // drawing window.
    InstallQtBitmaps();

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
