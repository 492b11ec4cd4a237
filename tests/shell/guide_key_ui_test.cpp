// F1 typed in a window of the program, as the window system hands it over, opens the user's guide
// through the desktop's opener at the section that explains that window: the page the opener is
// given is read back, down to the section of the guide it leads to.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeySequence>
#include <QShortcut>
#include <QTest>
#include <QWindow>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>
#include <vector>

#include "drawings/Ftbcur.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "output/Uoutput.h"
#include "platform/Papp.h"
#include "platform/Pdialogs.h"
#include "platform/Pform.h"
#include "shell/FormAbout.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "tests/support/MainWindowProject.h"

namespace {

namespace fs = std::filesystem;
using C = CommandId;

std::string ReadFile(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

class GuideKey : public MainWindowProject {
protected:
    void SetUp() override {
        MainWindowProject::SetUp();
        // The guide as the build installs it beside the program.
        const char* built = std::getenv("VAK_PROGRAM_FOLDER");
        ASSERT_NE(built, nullptr);
        m_guide = fs::path(m_dir.path().toStdString()) / "bin" / "guida";
        fs::copy(fs::path(built) / "guida", m_guide, fs::copy_options::recursive);
        SetDocumentOpener([this](const std::string& path) {
            m_opened.push_back(path);
            return true;
        });
    }
    void TearDown() override {
        SetDocumentOpener({});
        MainWindowProject::TearDown();
    }

    // F1 typed on the window the widget is in, as the window system types it: Qt hands it to
    // that window's focus widget, or to the window itself. The pages the opener was given.
    std::vector<std::string> PressF1(QWidget* widget) {
        m_opened.clear();
        QTest::keyClick(widget->window()->windowHandle(), Qt::Key_F1);
        mainwindow::Flush();
        return m_opened;
    }

    // Where the page leads in the installed guide: "" for its first page, else the section's
    // anchor, found on the first page.
    std::string SectionOf(const std::string& page) const {
        const fs::path path(page);
        if (path == m_guide / "index.html") return "";
        EXPECT_EQ(path.parent_path(), m_guide / "sezioni");
        const std::string html = ReadFile(path);
        const std::string lead = "url=../index.html#";
        const size_t at = html.find(lead);
        if (at == std::string::npos) return "(no section: " + page + ")";
        const size_t end = html.find('"', at);
        const std::string anchor = html.substr(at + lead.size(), end - at - lead.size());
        EXPECT_NE(ReadFile(m_guide / "index.html").find("id=\"" + anchor + "\""), std::string::npos)
            << anchor;
        return anchor;
    }

    fs::path m_guide;
    std::vector<std::string> m_opened;
};

QWidget* Shown(FormHandle* form) {
    return FormWidget(form);
}

} // namespace

// One row per kind of window: the main window with no child, a table, each drawing the Edit,
// Visualizza and Stampa menus open, a settings window and a tool window of their own, the
// property panel of the plan, the modal print preview, and a window the guide does not explain.
// The 3D view needs OpenGL: its row is in the tests on a real X server.
TEST_F(GuideKey, F1OpensTheGuideAtTheSectionOfTheWindowItIsPressedIn) {
    ASSERT_NO_FATAL_FAILURE(StartOn());
    struct Case {
        const char* name;
        std::function<QWidget*()> open;
        const char* section;
    };
    const Case cases[] = {
        {"main window, no child",
         [] {
             Run(C::Eliminatutte);
             return static_cast<QWidget*>(frmMain);
         },
         "finestra"},
        {"Dati > Nodi", [] { return Run(C::D_Nodi) ? Shown(grxNod) : nullptr; }, "nodi"},
        {"Dati > Pannelli", [] { return Run(C::D_Pannelli) ? Shown(grxPan) : nullptr; },
         "pannelli"},
        {"Edit > Piante", [] { return Run(C::E_Pianta) ? Shown(frmDisPia) : nullptr; }, "pianta"},
        {"the plan's panel properties",
         [] {
             return Run(C::E_Pianta) && Run(C::BtnPan) && Run(C::BtnIns)
                        ? static_cast<QWidget*>(tbCurPan)
                        : nullptr;
         },
         "pianta"},
        {"Edit > Prospetto pannelli",
         [] { return Run(C::E_Pannello) ? Shown(frmDisPan) : nullptr; }, "pianta"},
        {"Edit > Prospetto pareti", [] { return Run(C::V_Parete) ? Shown(frmDisPar) : nullptr; },
         "parete"},
        {"Dati > Copia piano", [] { return Run(C::D_Copia) ? Shown(tbCopia) : nullptr; }, "copia"},
        {"Analisi > Parametri sismici",
         [] { return Run(C::A_ParSismici) ? Shown(tbSismici) : nullptr; }, "sito"},
        {"Visualizza > Spettri", [] { return Run(C::V_Spettro) ? Shown(frmDisSpettro) : nullptr; },
         "disegni"},
        {"Stampa > Tabulato", [] { return Run(C::S_Tabulato) ? Shown(tbStampaTab) : nullptr; },
         "stampa"},
        {"Stampa > Disegni", [] { return Run(C::S_Disegni) ? Shown(tbStampaDis) : nullptr; },
         "tavole"},
        {"the plan's print preview, modal",
         [] { return Run(C::E_Pianta) && Run(C::BtnPrinter) ? Shown(tbDSprw) : nullptr; },
         "tavole"},
        {"Help > Informazioni", [] { return Run(C::H_About) ? Shown(frmAbout) : nullptr; }, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QWidget* window = c.open();
        ASSERT_NE(window, nullptr);
        const std::vector<std::string> opened = PressF1(window);
        ASSERT_EQ(opened.size(), 1u);
        EXPECT_EQ(SectionOf(opened[0]), c.section);
        if (window->isModal()) window->close();
        mainwindow::Flush();
    }
    // F1 is answered in one place: a key of a window's own, or a menu item's, would take it
    // first.
    for (QWidget* top : QApplication::topLevelWidgets()) {
        for (const QShortcut* key : top->findChildren<QShortcut*>())
            EXPECT_NE(key->key(), QKeySequence(Qt::Key_F1)) << top->objectName().toStdString();
        for (const QAction* action : top->findChildren<QAction*>())
            EXPECT_FALSE(action->shortcuts().contains(QKeySequence(Qt::Key_F1)))
                << action->text().toStdString();
    }
}

// The menu item opens the guide at its start; F1 with a modifier is not the help key; a page
// missing from the installed guide leaves F1 its first page rather than nothing.
TEST_F(GuideKey, TheMenuItemOpensTheStartAndAMissingSectionFallsBackToIt) {
    ASSERT_NO_FATAL_FAILURE(StartOn());
    ASSERT_TRUE(Run(C::D_Nodi));
    QWidget* nodes = Shown(grxNod);
    ASSERT_NE(nodes, nullptr);
    m_opened.clear();
    ASSERT_TRUE(Run(C::H_Guida));
    EXPECT_EQ(m_opened, std::vector<std::string>{(m_guide / "index.html").string()});

    m_opened.clear();
    QTest::keyClick(nodes->window()->windowHandle(), Qt::Key_F1, Qt::ShiftModifier);
    mainwindow::Flush();
    EXPECT_TRUE(m_opened.empty());

    fs::remove(m_guide / "sezioni" / "nodi.html");
    EXPECT_EQ(PressF1(nodes), std::vector<std::string>{(m_guide / "index.html").string()});
}
