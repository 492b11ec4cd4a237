// Takes the screenshots of the user's guide: the program is started on the example project and
// driven through the steps the guide describes, and after each step the screen is saved as a PNG.
// Run by tools/guide-shots.sh under Xvfb (the 3D view needs a real X server):
//
//     guideshots PROGRAM_FOLDER EXAMPLE.vak OUTPUT_FOLDER
#include <QApplication>
#include <QDir>
#include <QGuiApplication>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPixmap>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "shell/FormMain.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
// The message loop's pauses and the scripted answers to boxes of the window tests.
#include "tests/support/QtTestApp.h"

namespace {

using C = CommandId;

// Every window but the main one goes, so each picture shows only its own step.
void CloseAll() {
    frmMain->EliminatutteClick();
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w != frmMain && w->isVisible()) w->close();
    Settle(200);
}

bool Shot(const QString& folder, const char* name) {
    Settle(600);
    frmMain->Timer1Timer();
    Settle(100);
    QPixmap screen = QGuiApplication::primaryScreen()->grabWindow(0);
    QString path = folder + "/" + name + ".png";
    bool saved = screen.save(path, "PNG");
    std::printf("%s %s\n", saved ? "saved" : "FAILED", path.toLocal8Bit().constData());
    return saved;
}

// One picture of the guide: the commands run on the example, in order.
struct Step {
    const char* picture;
    std::vector<CommandId> commands;
    bool tile = false; // the child windows side by side
    int level = -1;    // made current first
};

const Step kSteps[] = {
    {"livelli", {C::D_Livelli}},
    {"nodi-pianta", {C::D_Nodi, C::E_Pianta}, true, 1},
    {"pannelli-solai", {C::D_Pannelli, C::D_Solai}, true},
    // The panel's property panel in insert mode, its I/M button at the top.
    {"pianta-proprieta", {C::E_Pianta, C::BtnPan, C::BtnIns}, false, 1},
    {"copia-piano", {C::E_Pianta, C::D_Copia}},
    {"sito", {C::A_Contestonormativo, C::A_ParSismici}},
    {"analisi", {C::A_Analisi}},
    {"verifiche", {C::R_PreFlexStaNP}},
    {"disegni", {C::V_EqPath, C::V_ImpegnoV}, true},
    {"solido", {C::V_Solido}},
    {"tabulato", {C::S_Tabulato}},
    {"tavole", {C::E_Pianta, C::S_Disegni}},
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    if (argc != 4) {
        std::fprintf(stderr, "usage: guideshots PROGRAM_FOLDER EXAMPLE.vak OUTPUT_FOLDER\n");
        return 2;
    }
    const QString out = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(out);
    // Boxes are answered as a user in a hurry would (OK, No, Cancel) and listed at the end.
    ScriptedDialogs dialogs;

    StartupOptions options;
    options.programPath = std::string(argv[1]) + "/vak";
    options.iniPath = QDir::temp().filePath("guideshots.INI").toStdString();
    options.showSplash = false;
    if (!StartProgram(options)) return 1;
    frmMain->setGeometry(QGuiApplication::primaryScreen()->availableGeometry());
    Settle(500);
    bool ok = Shot(out, "programma");

    ok = frmMain->OpenProject(argv[2]) && ok;
    for (const Step& step : kSteps) {
        CloseAll();
        if (step.level >= 0) SelectCurrent(ikLiv, step.level);
        for (CommandId id : step.commands) {
            frmMain->Execute(id);
            Settle(300);
        }
        if (step.tile) frmMain->SuddividiClick();
        // Xvfb has no window manager to place a tool window that asks for no place; one that
        // hides the active drawing or table goes to the screen's right edge, the drawing or
        // table narrowed to stay beside it.
        QMdiSubWindow* active = frmMain->MdiArea()->currentSubWindow();
        const QRect screen = QGuiApplication::primaryScreen()->geometry();
        for (QWidget* w : QApplication::topLevelWidgets()) {
            if (w == frmMain || !w->isVisible()) continue;
            if (w->pos() == QPoint(0, 0)) {
                w->move(700, 140);
                continue;
            }
            if (!active) continue;
            const QRect child(active->mapToGlobal(QPoint(0, 0)), active->size());
            if (!w->frameGeometry().intersects(child)) continue;
            w->move(screen.right() + 1 - w->frameGeometry().width(), child.top());
            active->resize(std::max(200, w->x() - 8 - child.left()), active->height());
            Settle(300);
        }
        ok = Shot(out, step.picture) && ok;
    }
    CloseAll();
    for (const std::string& box : dialogs.boxes) std::printf("box: %s\n", box.c_str());

    // The results are not saved over the example.
    modelState[0] = 1;
    frmMain->close();
    delete frmMain;
    return ok ? 0 : 1;
}
