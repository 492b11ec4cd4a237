#pragma once
// The program as installed, started on a project in a folder of the test's own and driven
// through its main window: a command given as its menu item or button gives it, File > Apri
// through the program's own file dialog, the check window read as the user reads it, the cells
// of its tables and the boxes of its windows typed into as the user types.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "drawings/F2dpianta.h"
#include "drawings/Udrawings.h"
#include "grids/Fzkgrid.h"
#include "model/Ueedf.h"
#include "platform/Pbusy.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "platform/Pgrid.h"
#include "platform/Pqt.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/FormCheck.h"
#include "shell/FormMain.h"
#include "shell/FtbNorma.h"
#include "shell/FtbSismici.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/grids/GridInput.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/QtTestApp.h"
#include "tests/support/Startup.h"

namespace mainwindow {

inline void Flush() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

// The command as the user gives it: its menu item or button, which must be enabled.
inline bool Give(CommandId id) {
    frmMain->UpdateCommands();
    QAction* action = frmMain->CommandAction(id);
    if (!action || !action->isEnabled()) return false;
    action->trigger();
    Flush();
    return true;
}

// File > Apri, the file chosen in the program's own dialog.
inline bool OpenThroughTheDialog(const std::string& path) {
    SetFileDialogResponder({});
    QTimer::singleShot(0, [path] {
        auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        if (!d) return;
        d->findChild<QLineEdit*>("fileNameEdit")->setText(QString::fromStdString(path));
        static_cast<QDialog*>(d)->accept();
    });
    const bool run = Give(CommandId::F_Apri);
    return run && frmMain->fileName == path;
}

// A text of the string table in UTF-8, as the windows and the boxes show it.
inline std::string Utf8(int id) {
    return Cp1252ToUtf8(LoadStr(id));
}

// A box as ScriptedDialogs records it: its caption from the string table, then its text.
inline std::string Box(int caption, const std::string& text) {
    return Utf8(caption) + "|" + Cp1252ToUtf8(text);
}

// The bytes of a file; empty when it cannot be read.
inline std::string Bytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The lines the check window shows; empty when it is not open.
inline std::vector<std::string> CheckWindowLines() {
    std::vector<std::string> lines;
    auto* w = dynamic_cast<TfrmCheck*>(FormWidget(frmCheck));
    if (!w) return lines;
    for (const QString& l : w->MemoCheck->toPlainText().split('\n'))
        if (!l.isEmpty()) lines.push_back(ToCp1252(l));
    return lines;
}

// The editor of a table's cell, opened and given the text key by key over what it showed; the
// value not confirmed. Null when the cell does not open.
inline QLineEdit* TypeWithoutConfirming(TzkGrid* w, int column, int row, const QString& text) {
    w->Grid->SelectCell(column, row);
    if (!w->Grid->StartEdit()) return nullptr;
    QLineEdit* editor = nullptr;
    for (QLineEdit* e : w->Grid->findChildren<QLineEdit*>())
        if (e->isVisible()) editor = e;
    if (!editor) return nullptr;
    editor->selectAll();
    QTest::keyClicks(editor, text);
    return editor;
}

// The lines of the check window that name a tie of the level.
inline std::vector<std::string> TieLines(int level) {
    std::vector<std::string> named;
    for (const std::string& line : CheckWindowLines())
        if (line.find("Tirante") != std::string::npos &&
            line.find("livello " + std::to_string(level)) != std::string::npos)
            named.push_back(line);
    return named;
}

// Makes a window the active one, as a click on it does.
inline void Activate(QWidget* window) {
    window->activateWindow();
    ASSERT_TRUE(SettleUntil([window] { return QApplication::activeWindow() == window; }, 5000));
    Settle(20);
}

// Picks an item of a list with the keys, as the user does.
inline void Pick(QComboBox* list, int index) {
    QTest::keyClick(list, Qt::Key_Home);
    for (int i = 0; i < index; ++i)
        QTest::keyClick(list, Qt::Key_Down);
    ASSERT_EQ(list->currentIndex(), index);
}

} // namespace mainwindow

class MainWindowProject : public ::testing::Test {
protected:
    void SetUp() override {
        TestApp();
        ASSERT_TRUE(m_dir.isValid());
        m_options = ProgramIn(m_dir);
        m_project = m_dir.path().toStdString() + "/casa.vak";
    }
    void TearDown() override { Stop(); }

    // The program started on the project; by default on a copy of the example house.
    void StartOn(const std::string& project = {}) {
        if (project.empty())
            std::filesystem::copy_file(ExampleProjectPath(), m_project,
                                       std::filesystem::copy_options::overwrite_existing);
        m_options.projectPath = project.empty() ? m_project : project;
        Launch();
    }
    // The program started with no project open.
    void StartEmpty() {
        m_options.projectPath.clear();
        Launch();
    }
    // The program closed, to be started again.
    static void Stop() {
        delete frmMain;
        mainwindow::Flush();
    }
    // The command from its menu or button; the work it runs on a worker (the analysis) waited
    // for.
    static bool Run(CommandId id) {
        return mainwindow::Give(id) && SettleUntil([] { return !UiBusy(); });
    }
    // File > Salva twice, so that the file records the data saved whatever came before, and the
    // bytes written.
    std::string Saved() const {
        if (!Run(CommandId::F_Salva) || !Run(CommandId::F_Salva)) return {};
        return mainwindow::Bytes(m_project);
    }
    // Analisi > Analisi; whether it left results.
    static bool Analyse() { return Run(CommandId::A_Analisi) && modelState[6] == 1; }
    // Edit > Pianta on the level, an object and an action of the Oggetti bar chosen.
    static TfrmDisPia* PlanEditing(int level, CommandId object, CommandId action) {
        if (!Run(CommandId::E_Pianta)) return nullptr;
        for (int i = 0; i < kMaxLiv && currentLiv != level; ++i)
            Run(currentLiv < level ? CommandId::BtnSuperiore : CommandId::BtnInferiore);
        auto* w = dynamic_cast<TfrmDisPia*>(FormWidget(frmDisPia));
        return w && currentLiv == level && Run(object) && Run(action) ? w : nullptr;
    }
    // The table window of the handle; null when it is not open.
    static TzkGrid* Grid(GridFormHandle* handle) {
        return dynamic_cast<TzkGrid*>(FormWidget(handle));
    }
    // A value typed into a cell of a table window, confirmed by Enter.
    static void TypeIntoCell(GridFormHandle* handle, int column, int row, const QString& text) {
        TzkGrid* w = Grid(handle);
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(column, row);
        ASSERT_TRUE(w->Grid->StartEdit());
        TypeIntoGrid(w->Grid, text);
        SettleGrid();
    }
    // A value typed key by key over what a cell of an open table showed, then Enter.
    static void KeysIntoCell(TzkGrid* w, int column, int row, const QString& text) {
        QLineEdit* editor = mainwindow::TypeWithoutConfirming(w, column, row, text);
        ASSERT_NE(editor, nullptr);
        QTest::keyClick(editor, Qt::Key_Return);
        mainwindow::Flush();
    }
    // What the status bar shows once the windows have run their requests.
    static std::string Status() {
        SettleGrid();
        frmMain->Timer1Timer();
        return ToCp1252(frmMain->StatusPanelText(1));
    }
    // A number as the locale writes it.
    static QString Local(const std::string& text) {
        QString s = QString::fromStdString(text);
        s.replace('.', QLocale().decimalPoint());
        return s;
    }
    // Typed key by key over what the box showed, numbers as the locale writes them.
    static void Keys(QLineEdit* edit, const std::string& text) {
        edit->setFocus(Qt::MouseFocusReason);
        edit->selectAll();
        QTest::keyClicks(edit, Local(text));
    }
    // The same, then Tab.
    static void TypeAndTab(QLineEdit* edit, const std::string& text) {
        Keys(edit, text);
        QTest::keyClick(edit, Qt::Key_Tab);
        mainwindow::Flush();
    }
    // An item of a list chosen, as a click on it does.
    static void Choose(QComboBox* list, int item) {
        list->setCurrentIndex(item);
        emit list->activated(item);
        mainwindow::Flush();
    }
    // An item of a list cell of an open table window picked from the list its edit opens.
    static void PickInCell(TzkGrid* w, int column, int row, int item) {
        ASSERT_NE(w, nullptr);
        w->Grid->SelectCell(column, row);
        ASSERT_TRUE(w->Grid->StartEdit());
        QComboBox* list = nullptr;
        for (QComboBox* b : w->Grid->findChildren<QComboBox*>())
            if (b->isVisible()) list = b;
        ASSERT_NE(list, nullptr);
        Choose(list, item);
    }
    // Analisi > Parametri sismici.
    static TtbSismici* SiteWindow() {
        return Run(CommandId::A_ParSismici) ? dynamic_cast<TtbSismici*>(FormWidget(tbSismici))
                                            : nullptr;
    }
    // Analisi > Contesto normativo, the code's button clicked (0 NTC 2008, 1 D.M. 1996).
    static void SwitchCode(int code) {
        ASSERT_TRUE(Run(CommandId::A_Contestonormativo));
        auto* n = dynamic_cast<TtbNorma*>(FormWidget(tbNorma));
        ASSERT_NE(n, nullptr);
        n->RadioItems->button(code)->click();
        mainwindow::Flush();
        ASSERT_EQ(projectSettings.normativeCode, code);
    }
    // File > Salva, then the project opened again by File > Apri.
    static bool SaveAndReopen() {
        const std::string path = frmMain->fileName;
        return Run(CommandId::F_Salva) && mainwindow::OpenThroughTheDialog(path);
    }

    QTemporaryDir m_dir;
    StartupOptions m_options;
    std::string m_project;

private:
    void Launch() {
        ASSERT_TRUE(StartProgram(m_options));
        ASSERT_TRUE(WaitForStartup());
        mainwindow::Flush();
    }
};

// The program installed with the hazard grid beside it, as the package installs it.
class HazardGridProject : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        const char* built = std::getenv("VAK_PROGRAM_FOLDER");
        ASSERT_NE(built, nullptr);
        const std::string grid = LoadStr(9000);
        std::filesystem::copy_file(std::string(built) + "/" + grid,
                                   m_dir.path().toStdString() + "/bin/" + grid);
    }
};
