// The menus and tool bars as data, and the rules of their enabled, ticked and pressed states.
#include <gtest/gtest.h>

#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Umenus.h"
#include "shell/Unflux.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"
#include "view3d/U3dmdl.h"

namespace {

using C = CommandId;

// Converts a string resource from its Cp1252 bytes to UTF-8, so it can be compared with the UTF-8
// literals of the tests, such as "Vulnerabilità" with its accented letter.
std::string Text(int id) {
    return Cp1252ToUtf8(LoadStr(id));
}

// Every window has an opener: the states are the rules alone.
CommandContext AllWindows() {
    CommandContext c;
    c.openers.set();
    // Three levels give a bottom, a middle and a top level, so level navigation can be tried at
    // both ends: currentLiv 0 and currentLiv 2.
    c.livCount = 3;
    return c;
}

// Only a state of exactly 1 counts as enabled. The state -1, which means leave the control as it
// was (as with BtnDisassa), reads here as not enabled. Each call recomputes every state from the
// context.
bool Enabled(const CommandContext& c, CommandId id) {
    return ComputeCommandStates(c)[Index(id)].enabled == 1;
}

// Returns the raw tick state rather than a bool, so tests can tell 1 (pressed), 0 (released) and
// -1 (left as the user set it) apart.
int Checked(const CommandContext& c, CommandId id) {
    return ComputeCommandStates(c)[Index(id)].checked;
}

} // namespace

// Checks a sample of the table. A caption or hint id of 0 reads as an empty string. Captions go
// through Text so the accented ones compare equal. The parent puts each entry under its menu,
// submenu or tool bar, and C::None marks the top menus and the tool bars.
TEST(MenuTable, CaptionsHintsAndPlaces) {
    struct Case {
        CommandId id;
        const char* caption;
        const char* hint;
        CommandId parent;
    } cases[] = {
        {C::File, "&File", "Menu File", C::None},
        {C::Risultati, "Ve&rifiche", "", C::None},
        {C::Finestra, "F&inestra", "", C::None},
        {C::F_Nuovo, "&Nuovi dati", "Nuova struttura", C::File},
        {C::F_Apri, "&Apri File", "Leggi struttura da disco", C::File},
        {C::F_Salva, "&Salva", "Salva struttura su disco", C::File},
        {C::F_SalvaCome, "Salva &Come", "Salva struttura con nuovo nome", C::File},
        {C::F_Esci, "Esci", "Abbandona il programma", C::File},
        {C::F_SitoKestrav, "Il progetto Vak 2000", "Apri la pagina del progetto nella guida",
         C::File},
        {C::D_RinPan, "Rinfor&zi pannelli", "", C::Dati},
        {C::D_Armature, "Tipi di armatura", "", C::Dati},
        {C::V_Parete, "Prospetto pareti", "", C::Edit},
        {C::R_Vulnerabilita, "Vulnerabilità convenzionale", "", C::Risultati},
        {C::V_EqPath, "Curve analisi push-over", "", C::Visualizza},
        {C::Impaginazionedisegni, "Impaginazione disegni", "", C::Opzioni1},
        {C::Opzioni1, "Opzioni", "", C::Stampa},
        {C::Eliminatutte, "Chiudi &tutte", "", C::Finestra},
        {C::H_About, "&Informazioni su VAK 2000", "", C::Help},
        {C::tbSolido, "Solido 3D", "", C::None},
        {C::BtnNuovo, "", "Predisponi la definizione di una nuova struttura", C::tbDatiAnalisi},
        {C::BtnPfLnSt, "", "Pressoflessione longitudinale per azioni non sismiche",
         C::tbVerifiche},
        {C::BtnRot, "", "Ruota la struttura (tasto sn) o sposta (tasto ds)", C::tbSolido},
    };
    for (const Case& c : cases) {
        const CommandDesc& d = Command(c.id);
        // Tags any failure with the command's name; otherwise the loop would show only the
        // differing strings.
        SCOPED_TRACE(d.name);
        EXPECT_EQ(d.caption ? Text(d.caption) : "", c.caption);
        EXPECT_EQ(d.hint ? Text(d.hint) : "", c.hint);
        EXPECT_EQ(d.parent, c.parent);
    }
}

// Alt and a letter reach one item only: the menu bar's menus and the items of each menu take
// letters of their own.
TEST(MenuTable, NoTwoItemsOfAMenuShareAnAcceleratorLetter) {
    // Letters are kept per parent, so items of different menus may share a letter while siblings
    // may not. The top menus all have the parent C::None and so compete with each other.
    std::map<CommandId, std::map<char, std::string>> letters;
    int marked = 0;
    for (const CommandDesc& d : CommandTable()) {
        // Tool bars and buttons show no caption text, so they take no accelerator.
        if (d.kind == CommandKind::ToolBar || d.kind == CommandKind::Button) continue;
        const std::string caption = LoadStr(d.caption);
        // The scan stops one short of the end, since a trailing '&' has no letter after it. For
        // "Salva &Come" the letter found is 'c'.
        for (size_t i = 0; i + 1 < caption.size(); ++i) {
            if (caption[i] != '&') continue;
            if (caption[i + 1] == '&') {
                ++i; // "&&" shows an ampersand
                continue;
            }
            // Lower-casing makes "&C" and "&c" the same key, as Alt and a letter ignore case.
            const char letter = static_cast<char>(std::tolower(caption[i + 1]));
            // emplace keeps the first item that took a letter. On a clash it returns false with an
            // iterator to that item, whose name goes into the message.
            auto [it, added] = letters[d.parent].emplace(letter, d.name);
            EXPECT_TRUE(added) << d.name << " and " << it->second << " both take Alt+"
                               << letter;
            ++marked;
            // Only the first marked letter of a caption is counted.
            break;
        }
    }
    // Keeps the test from passing with nothing checked, for instance if no caption held an '&' at
    // all.
    EXPECT_GT(marked, 20);
}

// Walks the whole table. It checks that names are unique, that each kind has the texts it shows,
// that each entry hangs under a parent of the right kind, and that a borrowed action belongs to a
// menu item.
TEST(MenuTable, EveryCommandIsComplete) {
    std::set<std::string> names;
    for (const CommandDesc& d : CommandTable()) {
        SCOPED_TRACE(d.name);
        // insert returns false for a name already seen, so a duplicate name fails here.
        EXPECT_TRUE(names.insert(d.name).second);
        bool button = d.kind == CommandKind::Button;
        // Menus and items show a caption, buttons a picture and a hint.
        if (button) {
            EXPECT_FALSE(LoadStr(d.glyph).empty());
            EXPECT_FALSE(LoadStr(d.hint).empty());
            // A button is only allowed on a tool bar.
            EXPECT_EQ(Command(d.parent).kind, CommandKind::ToolBar);
        } else {
            EXPECT_FALSE(LoadStr(d.caption).empty());
        }
        if (d.kind == CommandKind::Item) {
            EXPECT_TRUE(Command(d.parent).kind == CommandKind::Menu ||
                        Command(d.parent).kind == CommandKind::SubMenu);
        }
        // A shared handler is the one of a menu item.
        if (d.action != d.id) {
            // A command whose action differs from its own id runs another command's handler. That
            // handler must be a menu item's, as the three buttons below show.
            EXPECT_EQ(Command(d.action).kind, CommandKind::Item);
        }
    }
    EXPECT_EQ(Command(C::BtnAnalisi).action, C::A_Analisi);
    EXPECT_EQ(Command(C::BtnPushover).action, C::V_EqPath);
    EXPECT_EQ(Command(C::BtnParete).action, C::V_Parete);
}

TEST(CommandStates, NoChildWindow) {
    // The child is left at its default. With only the first model flag set, the buttons that act
    // on a window's contents are off, while those that open windows or data stay on.
    CommandContext c = AllWindows();
    c.modelState = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    for (CommandId id : {C::tbActionsVista, C::BtnFind,      C::tbOggetti,        C::BtnNod,
                         C::BtnIns,         C::tbVerifiche,  C::BtnSnell,         C::tbSolido,
                         C::BtnEli,         C::BtnMovePsh,   C::BtnInserisciRiga, C::BtnEliminaRiga,
                         C::BtnInferiore,   C::BtnSuperiore, C::BtnPrecedente,    C::BtnSuccessivo,
                         C::BtnPrinter,     C::BtnExcel,     C::BtnCopia,         C::BtnSalva}) {
        SCOPED_TRACE(Command(id).name);
        EXPECT_FALSE(Enabled(c, id));
    }
    for (CommandId id : {C::BtnNuovo, C::BtnApri, C::BtnOpzioni, C::BtnPianta, C::F_Salva,
                         C::E_Pianta, C::A_ParSismici, C::S_Stampante, C::D_Carichi}) {
        SCOPED_TRACE(Command(id).name);
        EXPECT_TRUE(Enabled(c, id));
    }
    // Clearing the first flag turns BtnSalva on, while F_Salva was on with the flag set. So the
    // button follows that flag and the menu item does not.
    c.modelState[0] = 0;
    EXPECT_TRUE(Enabled(c, C::BtnSalva));
}

// Table E: what the model and the analysis allow.
TEST(CommandStates, ModelAndAnalysis) {
    // Each case gives the nine model flags, the seismic switch and the set of watched commands
    // that must be on. Every watched command missing from the set must be off.
    struct Case {
        const char* name;
        std::array<uint8_t, 9> state;
        bool seismic;
        std::set<CommandId> enabled;
    };
    const std::set<CommandId> watched = {
        C::M_Pareti,   C::A_Analisi,      C::BtnAnalisi, C::V_Parete,        C::BtnSolido,
        C::V_Spettro,  C::BtnSpettro,     C::Risultati,  C::R_PreFlexStaFP,  C::R_Grafici,
        C::V_ImpegnoV, C::R_PreFlexSisFP, C::R_Pushover, C::R_Vulnerabilita, C::V_EqPath,
        C::BtnDominio, C::A_Dinamica,     C::A_Rigidezze};
    // The cases add flags step by step. Going from "walls built" to "model generated" clears the
    // first flag and sets the sixth, which adds M_Pareti, A_Analisi and BtnAnalisi. The seismic
    // switch alone adds the two spectrum commands.
    const Case cases[] = {
        {"empty model", {1, 0, 0, 0, 0, 0, 0, 0, 0}, false, {}},
        {"seismic site, no walls",
         {1, 0, 0, 0, 0, 0, 0, 0, 0},
         true,
         {C::V_Spettro, C::BtnSpettro}},
        {"walls built", {1, 0, 0, 1, 1, 0, 0, 0, 0}, false, {C::V_Parete, C::BtnSolido}},
        {"model generated",
         {0, 0, 0, 1, 1, 1, 0, 0, 0},
         false,
         {C::M_Pareti, C::A_Analisi, C::BtnAnalisi, C::V_Parete, C::BtnSolido}},
        {"analysed, not seismic",
         {0, 0, 0, 1, 1, 1, 1, 0, 0},
         false,
         {C::M_Pareti, C::A_Analisi, C::BtnAnalisi, C::V_Parete, C::BtnSolido, C::Risultati,
          C::R_PreFlexStaFP, C::R_Grafici, C::V_ImpegnoV}},
        {"analysed, seismic",
         {0, 0, 0, 1, 1, 1, 1, 0, 0},
         true,
         {C::M_Pareti, C::A_Analisi, C::BtnAnalisi, C::V_Parete, C::BtnSolido, C::V_Spettro,
          C::BtnSpettro, C::Risultati, C::R_PreFlexStaFP, C::R_Grafici, C::V_ImpegnoV,
          C::R_PreFlexSisFP, C::R_Pushover, C::R_Vulnerabilita, C::V_EqPath, C::BtnDominio,
          C::A_Dinamica, C::A_Rigidezze}},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        CommandContext c = AllWindows();
        c.modelState = k.state;
        c.seismic = k.seismic;
        for (CommandId id : watched) {
            SCOPED_TRACE(Command(id).name);
            EXPECT_EQ(Enabled(c, id), k.enabled.count(id) == 1);
        }
        // The analysis item is ticked exactly when the seventh flag is set: 1 in the last two
        // cases and 0 in the others.
        EXPECT_EQ(Checked(c, C::A_Analisi), k.state[6]);
    }
}

TEST(CommandStates, DataItemsFollowTheTables) {
    CommandContext c = AllWindows();
    // With every count at its default, each data item is off. These items follow the counts in the
    // context, not the windows.
    for (CommandId id : {C::D_Fondazioni, C::D_Pannelli, C::D_RinPan, C::D_AprPan, C::D_Solai,
                         C::D_QuoSol, C::D_Tiranti}) {
        SCOPED_TRACE(Command(id).name);
        EXPECT_FALSE(Enabled(c, id));
    }
    // A murCount of 1 and a nodCount of 2 are enough for D_Fondazioni and D_Pannelli.
    c.murCount = 1;
    c.nodCount = 2;
    EXPECT_TRUE(Enabled(c, C::D_Fondazioni));
    EXPECT_TRUE(Enabled(c, C::D_Pannelli));
    // A panel and three nodes bring D_AprPan on, while D_Solai and D_Tiranti still wait for
    // impCount.
    c.panCount = 1;
    c.nodCount = 3;
    EXPECT_TRUE(Enabled(c, C::D_AprPan));
    EXPECT_FALSE(Enabled(c, C::D_Solai)); // no floor-deck type yet
    EXPECT_FALSE(Enabled(c, C::D_Tiranti));
    c.impCount = 1;
    c.panCount = 2;
    EXPECT_TRUE(Enabled(c, C::D_Solai));
    EXPECT_TRUE(Enabled(c, C::D_Tiranti));
    // D_QuoSol stays off even with panels and impCount set. The separate context below shows that
    // it follows solCount.
    EXPECT_FALSE(Enabled(c, C::D_QuoSol));
    // Floors drawn earlier can be edited without the rest.
    CommandContext floors = AllWindows();
    floors.solCount = 1;
    EXPECT_TRUE(Enabled(floors, C::D_Solai));
    EXPECT_TRUE(Enabled(floors, C::D_QuoSol));
}

TEST(CommandStates, ChildCapabilities) {
    CommandContext c = AllWindows();
    c.child = ChildKind::Grid;
    // fcRowEdit gives the row buttons and fcLevelNav the level buttons. Each is tried at both ends
    // of the three levels.
    c.capabilities = fcRowEdit | fcLevelNav;
    c.currentLiv = 0;
    EXPECT_TRUE(Enabled(c, C::BtnInserisciRiga));
    // BtnExcel comes on for a grid without a capability bit of its own.
    EXPECT_TRUE(Enabled(c, C::BtnExcel));
    EXPECT_FALSE(Enabled(c, C::BtnInferiore)); // the foundation level has none below
    EXPECT_TRUE(Enabled(c, C::BtnSuperiore));
    // BtnPrecedente needs fcItemNav, which is not set yet.
    EXPECT_FALSE(Enabled(c, C::BtnPrecedente));
    // With livCount 3 this is the top level, index 2.
    c.currentLiv = c.livCount - 1;
    EXPECT_TRUE(Enabled(c, C::BtnInferiore));
    EXPECT_FALSE(Enabled(c, C::BtnSuperiore));
    // Replacing the bits with fcItemNav alone turns item navigation on and level navigation off,
    // even away from level 0.
    c.capabilities = fcItemNav;
    EXPECT_TRUE(Enabled(c, C::BtnSuccessivo));
    EXPECT_FALSE(Enabled(c, C::BtnInferiore));
    EXPECT_FALSE(Enabled(c, C::BtnPrinter)); // a table has no drawing preview
}

// Tables B and C on the plan: the pressed target decides the edit buttons.
TEST(CommandStates, PlanEditButtons) {
    CommandContext c = AllWindows();
    c.child = ChildKind::Plan;
    // The counts give the plan nodes, panels and a floor to edit. Target 3 on level 0 in edit mode
    // 1 is the starting point.
    c.nodCount = 4;
    c.panCount = 3;
    c.solCount = 1;
    c.currentLiv = 0;
    c.targetKind = 3;
    c.editMode = 1;
    EXPECT_TRUE(Enabled(c, C::tbOggetti));
    // The target decides which object button is pressed: target 3 presses BtnSol and releases
    // BtnNod. Edit mode 1 presses BtnIns.
    EXPECT_EQ(Checked(c, C::BtnSol), 1);
    EXPECT_EQ(Checked(c, C::BtnNod), 0);
    EXPECT_EQ(Checked(c, C::BtnIns), 1);
    EXPECT_TRUE(Enabled(c, C::BtnIns));
    EXPECT_TRUE(Enabled(c, C::BtnCan));
    EXPECT_FALSE(Enabled(c, C::BtnQuota)); // floors on the foundation level have no height
    // The checks tool bar is off in a plan.
    EXPECT_FALSE(Enabled(c, C::tbVerifiche));
    c.currentLiv = 1;
    EXPECT_TRUE(Enabled(c, C::BtnQuota));

    // Openings: deleting, moving and dimensioning need an opening on the level.
    c.targetKind = 4;
    // Inserting an opening needs no existing opening. The three buttons below do.
    EXPECT_TRUE(Enabled(c, C::BtnIns));
    for (CommandId id : {C::BtnCan, C::BtnMov, C::BtnQuota})
        EXPECT_FALSE(Enabled(c, id));
    c.panelWithOpening = true;
    for (CommandId id : {C::BtnCan, C::BtnMov, C::BtnQuota})
        EXPECT_TRUE(Enabled(c, id));
    // On level 0 the opening target can neither insert nor delete, even with panelWithOpening set.
    c.currentLiv = 0; // no openings in foundations
    for (CommandId id : {C::BtnIns, C::BtnCan})
        EXPECT_FALSE(Enabled(c, id));

    // No target: the four edit buttons are off and the wall offset is left as it was.
    c.targetKind = 0;
    for (CommandId id : {C::BtnIns, C::BtnCan, C::BtnMov, C::BtnQuota})
        EXPECT_FALSE(Enabled(c, id));
    // -1 tells the shell to leave BtnDisassa untouched rather than set it either way.
    EXPECT_EQ(ComputeCommandStates(c)[Index(C::BtnDisassa)].enabled, -1);
    // Target 5 allows insertion, but deletion stays off with nothing of that kind in the context.
    c.targetKind = 5;
    EXPECT_FALSE(Enabled(c, C::BtnCan)); // no ties yet
    EXPECT_TRUE(Enabled(c, C::BtnIns));
}

TEST(CommandStates, ElevationsAndCheckMaps) {
    CommandContext c = AllWindows();
    c.child = ChildKind::WallElevation;
    // A wall elevation with target 2 enables the panel and BtnRev tools but not the node or insert
    // buttons.
    c.targetKind = 2;
    EXPECT_TRUE(Enabled(c, C::BtnRev));
    EXPECT_TRUE(Enabled(c, C::BtnPan));
    EXPECT_FALSE(Enabled(c, C::BtnNod));
    EXPECT_FALSE(Enabled(c, C::BtnRib)); // overturning sections need the analysis
    EXPECT_FALSE(Enabled(c, C::BtnIns));
    EXPECT_TRUE(Enabled(c, C::BtnDisassa));
    EXPECT_FALSE(Enabled(c, C::BtnDefault)); // nothing to fit yet
    // Setting the seventh flag, the same one that ticks A_Analisi, brings BtnRib on.
    c.modelState[6] = 1;
    EXPECT_TRUE(Enabled(c, C::BtnRib));

    c.child = ChildKind::CheckDemand;
    // The check-demand map with edit mode 9 presses BtnZoomWin and releases BtnFind.
    c.editMode = 9;
    EXPECT_TRUE(Enabled(c, C::tbVerifiche));
    EXPECT_TRUE(Enabled(c, C::BtnRibSi));
    EXPECT_FALSE(Enabled(c, C::BtnRev));
    EXPECT_EQ(Checked(c, C::BtnZoomWin), 1);
    EXPECT_EQ(Checked(c, C::BtnFind), 0);
    EXPECT_EQ(Checked(c, C::BtnSnell), -1); // the map buttons keep what the user chose

    // The pushover curve takes export and printing but not the checks tool bar.
    c.child = ChildKind::PushoverCurve;
    EXPECT_TRUE(Enabled(c, C::BtnExcel));
    EXPECT_TRUE(Enabled(c, C::BtnPrinter));
    EXPECT_FALSE(Enabled(c, C::tbVerifiche));
}

TEST(CommandStates, View3d) {
    CommandContext c = AllWindows();
    c.child = ChildKind::View3d;
    // View mode 2 presses BtnRot and releases BtnEli. Animation mode 1 presses BtnMoveDin.
    c.viewMode = 2;
    c.animationMode = 1;
    EXPECT_TRUE(Enabled(c, C::tbSolido));
    EXPECT_TRUE(Enabled(c, C::BtnDefault3D));
    // A button can be shown pressed while it is disabled, as BtnMoveDin is here.
    EXPECT_FALSE(Enabled(c, C::BtnMoveDin)); // nothing to animate before an analysis
    EXPECT_EQ(Checked(c, C::BtnRot), 1);
    EXPECT_EQ(Checked(c, C::BtnEli), 0);
    EXPECT_EQ(Checked(c, C::BtnMoveDin), 1);
    EXPECT_EQ(Checked(c, C::BtnMovePsh), 0);
    EXPECT_FALSE(Enabled(c, C::tbActionsVista));
    // The analysis flag makes the pushover animation available.
    c.modelState[6] = 1;
    EXPECT_TRUE(Enabled(c, C::BtnMovePsh));
}

// A command whose window is not there to open stays disabled, whatever the rules say.
TEST(CommandStates, CommandsWithoutAWindowAreDisabled) {
    CommandContext c = AllWindows();
    // With no opener at all, window-backed commands go off even for a full, analysed, seismic
    // model. Commands tied to no window stay on.
    c.openers.reset();
    c.modelState = {0, 0, 0, 1, 1, 1, 1, 0, 0};
    c.seismic = true;
    for (CommandId id : {C::D_Generali, C::D_Carichi, C::E_Pianta, C::BtnPianta, C::V_Solido,
                         C::BtnSolido, C::A_ParSismici, C::A_Dinamica, C::R_Pushover, C::S_Tabulato,
                         C::Impaginazionetabulato, C::BtnOpzioni}) {
        SCOPED_TRACE(Command(id).name);
        EXPECT_FALSE(Enabled(c, id));
    }
    for (CommandId id : {C::F_Nuovo, C::F_SitoKestrav, C::M_Genera, C::A_Analisi, C::S_Stampante,
                         C::Eliminatutte, C::H_About, C::Opzioni1})
        EXPECT_TRUE(Enabled(c, id));
    // The texts are Italian only: no language can be chosen, Italian is ticked.
    for (CommandId id : {C::Italian1, C::English1, C::Spanish1}) EXPECT_FALSE(Enabled(c, id));
    EXPECT_EQ(Checked(c, C::Italian1), 1);

    // The pushover tables differ by code: one under D.M. 1996, two under NTC 2008.
    c.openers.set(static_cast<int>(WindowId::grxPshVer96));
    c.normativeCode = 1;
    EXPECT_TRUE(Enabled(c, C::R_Pushover));
    c.normativeCode = 0;
    EXPECT_FALSE(Enabled(c, C::R_Pushover));
    c.openers.set(static_cast<int>(WindowId::grxPshAna08));
    c.openers.set(static_cast<int>(WindowId::grxPshVer08));
    EXPECT_TRUE(Enabled(c, C::R_Pushover));

    // The options button opens what belongs to the active window.
    c.openers.set(static_cast<int>(WindowId::tbSismici));
    c.openers.set(static_cast<int>(WindowId::tbStatici));
    EXPECT_TRUE(Enabled(c, C::BtnOpzioni));
    c.child = ChildKind::Plan;
    EXPECT_FALSE(Enabled(c, C::BtnOpzioni));
    // The DXF background target inserts through its own window.
    c.targetKind = 7;
    EXPECT_FALSE(Enabled(c, C::BtnIns));
    c.openers.set(static_cast<int>(WindowId::tbDxfRead));
    EXPECT_TRUE(Enabled(c, C::BtnIns));
}

// Over many contexts, no enabled command is without an action.
TEST(CommandStates, NoEnabledCommandWithoutAnAction) {
    // Sweeps 2 opener settings × 10 child kinds × 8 targets, which is 160 contexts, all with most
    // flags set.
    const ChildKind kinds[] = {ChildKind::None,           ChildKind::Plan,
                               ChildKind::PanelElevation, ChildKind::WallElevation,
                               ChildKind::CheckDemand,    ChildKind::PushoverCurve,
                               ChildKind::OtherDrawing,   ChildKind::Grid,
                               ChildKind::View3d,         ChildKind::Other};
    for (int openers : {0, 1}) {
        for (ChildKind k : kinds) {
            for (int target = 0; target <= 7; ++target) {
                // Each combination gets a fresh context, so no state carries over between them.
                CommandContext c;
                // With openers 0 no window can be opened. With 1 only grxGen can.
                if (openers) c.openers.set(static_cast<int>(WindowId::grxGen));
                c.child = k;
                c.targetKind = target;
                c.modelState = {0, 1, 1, 1, 1, 1, 1, 0, 0};
                c.seismic = true;
                c.capabilities = fcRowEdit | fcLevelNav | fcItemNav;
                c.livCount = 2;
                CommandStates s = ComputeCommandStates(c);
                for (int i = 0; i < kCommandCount; ++i) {
                    if (s[i].enabled != 1) continue;
                    EXPECT_TRUE(HasAction(static_cast<CommandId>(i), c))
                        << Command(static_cast<CommandId>(i)).name;
                }
            }
        }
    }
}

class CommandContextOfModel : public NewModelTest {
protected:
    void TearDown() override {
        // The test below passes frmDisPia's address to a FakePlanForm held on its stack. The
        // pointer is cleared before the fixture's own teardown runs.
        frmDisPia = nullptr;
        NewModelTest::TearDown();
    }
};

TEST_F(CommandContextOfModel, ReadsTheModelAndTheActiveChild) {
    // Both panels are added on level 1, the current one.
    currentLiv = 1;
    AddPan(1, 1, 0);
    PanRec& withOpening = AddPan(1, 1, 0);
    // A null active child gives ChildKind::None. The counts still come from the model.
    CommandContext c = CurrentCommandContext(nullptr);
    EXPECT_EQ(c.child, ChildKind::None);
    EXPECT_EQ(c.panCount, 2);
    EXPECT_FALSE(c.panelWithOpening);
    EXPECT_EQ(c.livCount, modelCounts.livCount);
    // Giving one panel an opening is enough for panelWithOpening. Each call reads the model anew.
    withOpening.openingCount = 1;
    EXPECT_TRUE(CurrentCommandContext(nullptr).panelWithOpening);

    // The flags passed mix fcLevelNav with the rqRefresh request, and the context keeps only the
    // capability bit.
    FakePlanForm plan(&frmDisPia, fcLevelNav + int{rqRefresh});
    plan.target = 4;
    plan.mode = 2;
    c = CurrentCommandContext(&plan);
    EXPECT_EQ(c.child, ChildKind::Plan);
    EXPECT_EQ(c.capabilities, fcLevelNav); // the pending request is not a capability
    EXPECT_EQ(c.targetKind, 4);
    EXPECT_EQ(c.editMode, 2);

    // ChildKindOf sorts forms by kind. A grid, the 3D view, another drawing and a plain form each
    // map to a different kind.
    FakeGridForm grid(&grxNod, fcRowEdit);
    EXPECT_EQ(ChildKindOf(&grid), ChildKind::Grid);
    FakeView3dForm view(&d3Mdl);
    EXPECT_EQ(ChildKindOf(&view), ChildKind::View3d);
    FakeDrawForm spectra(&frmDisSpettro);
    EXPECT_EQ(ChildKindOf(&spectra), ChildKind::OtherDrawing);
    FakeForm about;
    EXPECT_EQ(ChildKindOf(&about), ChildKind::Other);
}

namespace {

// The functions of the sources that take a string id as their first argument.
const char* const kStringIdTakers[] = {"LoadStr", "WindowStr", "Str",       "S",
                                       "F",       "row",       "pair",      "Group",
                                       "Report",  "ReportStop", "NameLabel", "DrawingTextOf",
                                       "NewList", "StateList", "ListText"};

// The ids a line of source asks for: a literal of four or five digits as the first and whole
// argument of one of those functions.
std::vector<int> StringIdsAskedFor(const std::string& line) {
    // Yields every matching id on the line. For "x = Str( 10234 );" it gives 10234.
    // "obj.Str(1234)" and "MyStr(1234)" give nothing, and neither do "Str(123)" or "Str(1234 +
    // n)".
    std::vector<int> ids;
    auto word = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; };
    for (const char* name : kStringIdTakers) {
        const std::string call = std::string(name) + "(";
        // Each occurrence is tried, the search restarting one past the last match, so a line with
        // two calls yields both ids.
        for (size_t at = line.find(call); at != std::string::npos; at = line.find(call, at + 1)) {
            // A letter, digit, '_' or '.' before the name means another identifier or a member
            // call. This also keeps "Str(" inside "LoadStr(" from counting twice.
            if (at > 0 && (word(line[at - 1]) || line[at - 1] == '.')) continue;
            size_t i = at + call.size();
            while (i < line.size() && line[i] == ' ') ++i;
            const size_t first = i;
            while (i < line.size() && std::isdigit(static_cast<unsigned char>(line[i]))) ++i;
            const size_t digits = i - first;
            while (i < line.size() && line[i] == ' ') ++i;
            // The digits must be the whole argument, closed by ',' or ')' after optional spaces.
            if ((digits == 4 || digits == 5) && i < line.size() && (line[i] == ',' || line[i] == ')'))
                ids.push_back(std::stoi(line.substr(first, digits)));
        }
    }
    return ids;
}

TEST(StringTable, HoldsEveryIdTheSourcesAskFor) {
    namespace fs = std::filesystem;
    // The source root is taken as two levels above the test data path.
    const fs::path root = fs::path(VAK_TEST_DATA).parent_path().parent_path();
    size_t uses = 0;
    for (const char* folder :
         {"resources", "model", "analysis", "shell", "drawings", "grids", "view3d", "output", "platform"}) {
        for (const fs::directory_entry& e : fs::recursive_directory_iterator(root / folder)) {
            const std::string ext = e.path().extension().string();
            // Only C++ sources and headers are read.
            if (ext != ".cpp" && ext != ".h") continue;
            std::ifstream in(e.path());
            std::string line;
            for (int lineNo = 1; std::getline(in, line); ++lineNo) {
                for (int id : StringIdsAskedFor(line)) {
                    ++uses;
                    // Each id missing from the string table fails separately, with the file and
                    // line that asked for it.
                    EXPECT_TRUE(HasStr(id)) << e.path().string() << ":" << lineNo << " asks for string " << id;
                }
            }
        }
    }
    // The scan found the program's uses, not nothing.
    EXPECT_GT(uses, 400u);
}

} // namespace
