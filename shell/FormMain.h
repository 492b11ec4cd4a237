#pragma once
// The main window: the multiple-document frame of every table, drawing and 3D window, with its
// menus, tool bars, status bar and 200 ms timer; the start-up and shutdown of the program; the
// file, analysis, window and help commands that the menus and tool bars call.
#include <QMainWindow>
#include <array>
#include <memory>
#include <set>
#include <string>

#include "model/Usafefile.h"
#include "shell/Ucommands.h"
#include "shell/Uguide.h"

class QAction;
class QLabel;
class QMdiArea;
class QMenu;
class QTimer;
class QToolBar;
class FormHandle;
class PIniFile;

struct StartupOptions {
    // The program file; empty for the running program's own.
    std::string programPath;
    // The INI file; empty for the program's own (next to it, or in the user's configuration).
    std::string iniPath;
    // The project named on the command line; empty for none.
    std::string projectPath;
    // Whether the splash is shown for its second before the main window appears.
    bool showSplash = true;
};

class TfrmMain : public QMainWindow, public CommandWindows {
public:
    explicit TfrmMain(const StartupOptions& options);
    ~TfrmMain() override;

    // The path of the open project file; empty for a new model.
    std::string fileName;

    // Loads a project file named on the command line with what follows a load (caption, saved
    // flag, current items, the general-data table) or reports that it cannot be opened; true
    // when it was loaded.
    bool OpenProject(const std::string& path);
    // The first show is over: the window is on the screen and the command line's project, if
    // any, has been opened or refused.
    bool StartupDone() const { return m_startupDone; }
    // Asks whether to save unsaved data before they are discarded; false keeps them (Cancel,
    // or a save that failed or was cancelled).
    bool ConfirmSave(const std::string& title);
    void F_NuovoClick();
    void F_ApriClick();
    // Save and Save As; true when the data were written.
    bool F_SalvaClick();
    bool F_SalvaComeClick();
    void F_EsciClick();
    // Opens the guide's page about the project (what it is, where its sources and README are).
    void F_SitoKestravClick();

    void M_GeneraClick();
    void A_AnalisiClick();
    void D_GeneraliClick();
    // The seismic site, analysis options and code context windows: to the front, or created.
    void A_ParSismiciClick();
    void A_OpzAnalisiClick();
    void A_ContestonormativoClick();
    // Closes every child window of the frame and the copy-floors and option windows.
    void EliminatutteClick();
    void SuddividiClick();
    void CascataClick();
    void S_StampanteClick();
    // The preview of the active drawing or 3D view.
    void BtnPrinterClick();
    // Exports the pushover curve shown, or the active table.
    void BtnExcelClick();

    // Runs a command as its menu item or tool button does.
    void Execute(CommandId id);
    // The menu item, submenu, tool button or tool-bar of a command.
    QAction* CommandAction(CommandId id) const;
    QMenu* CommandMenu(CommandId id) const;
    QToolBar* CommandToolBar(CommandId id) const;
    // The active child window of the frame; null for none.
    FormHandle* ActiveChild() const;

    // The tool-bar popup: its items are the five tool bars, "Tutte" and "Blocca" (0..6).
    void AggiornaToolBars(int item);
    void PopupMenu1Popup(QMenu* menu);
    bool ToolBarsLocked() const { return m_toolBarsLocked; }

    void H_GuidaClick();
    void H_AboutClick();
    // Opens the guide at the topic's section (at its start for None, and where the section's
    // page is missing); says so when the guide is not installed.
    void ShowHelp(GuideTopic topic);

    // The timer's tick and the recomputation of the command states and caption.
    void Timer1Timer();
    void UpdateCommands();

    void ShowAppHint(const QString& hint);
    QString StatusPanelText(int panel) const;
    void SetStatusPanel(int panel, const QString& text);

    std::unique_ptr<PIniFile> OpenIniFile() const;
    void LoadIniSettings();
    // Moves and shrinks the window so that its whole frame, title bar to status bar, lies in the
    // screen's work area; nothing for a window the manager maximised. False when it fitted
    // already.
    bool FitFrameToScreen();
    // Fills the screen's work area, frame included, as a maximised window would.
    void FillScreen();
    void SaveIniSettings();
    const std::string& IniPath() const { return m_iniPath; }
    const std::string& HelpFile() const { return m_helpFile; }
    QMdiArea* MdiArea() const { return m_mdiArea; }

    // CommandWindows
    void ShowCheckWindow() override;
    void ShowStaticSummary() override;
    void ShowSeismicSummary() override;

    QMenu* createPopupMenu() override;

protected:
    bool event(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    // The width status panel 0 needs to show the longest hint of the menus and tool bars whole.
    int WidestHint() const;
    // The panels' widths: their shares of the window, a text wider than its share taking the
    // room the others' texts leave.
    void LayoutStatusPanels();

private:
    void FormShow();
    void BuildMenus();
    void BuildToolBars();
    // Loads a project file, binary or text, and sets what follows from the result.
    bool LoadProjectFile(const std::string& path, bool binary);
    // Saves the project as a file, binary or text; a failure, or results left out, is told.
    // Where the file holds the project now (saved, or written whole though the disk did not
    // confirm it: told, and false returned) the project takes its name and is saved; else the
    // name stays the one it had. newFile: no file had the name when the user chose it, so that
    // one another program puts there meanwhile is asked about before it is written over.
    bool SaveProjectFile(const std::string& path, bool binary, bool newFile);
    void UpdateCaption();
    // Tells, once a session for each folder, that the project's folder has no working locks, so
    // that a save another program makes at the same moment as one of this window is not seen.
    void TellLocksMissing(const std::string& caption, const std::string& path);
    // Opens a page of the guide in the desktop's viewer, or says why it cannot.
    void OpenGuidePage(const std::string& path);
    // The save question before unsaved data go: true to go on.
    bool AskToSave(const std::string& caption, const std::string& text);

    // What the project file held when it was last read or saved here, to ask before a save
    // replaces what another program wrote to it since.
    std::string m_stampedFile;
    FileStamp m_fileStamp;
    std::set<std::string> m_foldersWithoutLocks; // told already
    std::string m_programPath;
    std::string m_iniPath;
    bool m_iniFailureTold = false; // the settings could not be written, and the user knows
    std::string m_helpFile;
    std::string m_commandLineFile;
    bool m_shown = false;
    bool m_startupDone = false;
    // The user asked to close the window while a command's work ran: it closes once over.
    bool m_closeAfterWork = false;
    QMdiArea* m_mdiArea;
    QTimer* m_timer;
    std::array<QLabel*, 4> m_panels{};
    int m_widestHint = 0;
    std::array<QAction*, kCommandCount> m_actions{};
    std::array<QMenu*, kCommandCount> m_menus{};
    std::array<QToolBar*, kCommandCount> m_toolBars{};
    bool m_allToolBarsTick = true;
    bool m_toolBarsLocked = true;
};

// The main window while the program runs.
extern TfrmMain* frmMain;

// The start-up: the main window, the splash and the about box, the splash shown modally unless
// the options skip it, then the main window shown (opening the command line's project). False
// when the splash ends the program.
bool StartProgram(const StartupOptions& options);
// The whole program, for main(): the application object, the start-up, the message loop and
// the destruction of the main window. Returns 0.
int RunProgram(int argc, char** argv);
