#pragma once
// The main window's menus and tool bars as data (names, texts, help contexts, order), and the
// rules of their enabled, ticked and pressed states, which the command pass of the main timer
// applies. Kept apart from the window system so that the rules run in tests without one.
#include <array>
#include <bitset>
#include <cstdint>
#include <span>

#include "shell/Uopeners.h"

class FormHandle;

enum class CommandKind { Menu, SubMenu, Item, ToolBar, Button };

// Every menu, menu item, tool bar and tool button, in the order of the layout.
enum class CommandId : int {
    None = -1,
    File, Dati, Edit, Modello, Analisi, Risultati, Visualizza, Stampa, Finestra, Help,
    F_Nuovo, F_Apri, F_Salva, F_SalvaCome, F_Esci, F_SitoKestrav,
    D_Generali, D_Livelli, D_Nodi, D_Carichi, D_Pannelli, D_RinPan, D_AprPan, D_Solai,
    D_QuoSol, D_Tiranti, D_Murature, D_Fondazioni, D_Impalcati, D_Aperture, D_Cordoli, D_Travi,
    D_Rinforzi, D_Armature, D_Copia, D_Opzioni,
    E_Pianta, E_Pannello, V_Parete,
    M_Genera, M_Pareti, M_Tratti, M_MacroPan,
    A_Contestonormativo, A_ParSismici, A_OpzAnalisi, A_Combinazioni, A_Analisi, A_Dinamica,
    A_Rigidezze,
    R_PreFlexStaFP, R_PreFlexStaNP, R_PreFlexSisFP, R_Ribaltamento, R_Fondazione, R_Pushover,
    R_Vulnerabilita, R_Miglioramento, R_Grafici,
    V_Solido, V_Spettro, V_EqPath, V_Dominio, V_ImpegnoS, V_ImpegnoV,
    S_Tabulato, S_Disegni, S_Stampante, Opzioni1, Impaginazionetabulato, Impaginazionedisegni,
    Suddividi, Cascata, Eliminatutte,
    H_Guida, H_About, Italian1, English1, Spanish1,
    tbDatiAnalisi, BtnNuovo, BtnApri, BtnSalva, BtnPrinter, BtnExcel, BtnCopia,
    BtnInserisciRiga, BtnEliminaRiga, BtnInferiore, BtnSuperiore, BtnPrecedente, BtnSuccessivo,
    BtnPianta, BtnPannello, BtnParete, BtnSolido, BtnOpzioni, BtnAnalisi, BtnSpettro,
    BtnPushover, BtnDominio, BtnImpegnoS, BtnImpegnoV, BtnGrafici,
    tbActionsVista, BtnFind, BtnZoomPan, BtnZoomWin, BtnZoomFont, BtnDefault, BtnRev,
    tbOggetti, BtnNod, BtnPan, BtnSol, BtnApr, BtnTir, BtnCheck, BtnRib, BtnDxf, BtnIns, BtnCan,
    BtnMov, BtnQuota, BtnDisassa,
    tbVerifiche, BtnSnell, BtnEccTr, BtnEccLn, BtnPfTrSt, BtnPfLnSt, BtnTagSt, BtnPfTrSi,
    BtnFndSt, BtnFndSi, BtnRibSt, BtnRibSi,
    tbSolido, BtnEli, BtnRot, BtnDefault3D, BtnMoveDin, BtnMovePsh,
    Count
};

constexpr int kCommandCount = static_cast<int>(CommandId::Count);

constexpr int Index(CommandId id) { return static_cast<int>(id); }

struct CommandDesc {
    CommandId id;
    const char* name;  // the component name
    CommandKind kind;
    CommandId parent;  // the menu, submenu or tool bar holding it; None at the top
    int caption;       // string ids, 0 for none
    int hint;
    int helpContext;   // 0 for none
    int glyph;         // the short label drawn on a tool button
    bool checkable;    // ticked or pressed
    int group;         // buttons of one group exclude each other; 0 none
    CommandId action;  // the command whose handler it runs (itself, or its menu item)
    bool separatorBefore;
};

// Every command in layout order; the entry of a command is at its index.
std::span<const CommandDesc> CommandTable();
const CommandDesc& Command(CommandId id);

// The class of the active child window of the frame.
enum class ChildKind {
    None,           // no active child
    Plan,           // TfrmDisPia
    PanelElevation, // TfrmDisPan
    WallElevation,  // TfrmDisPar
    CheckDemand,    // TfrmDisImpV
    PushoverCurve,  // TfrmDisPushover
    OtherDrawing,   // any other drawing window
    Grid,
    View3d,
    Other           // a child of another kind (the about box)
};

constexpr bool IsDrawing(ChildKind k) {
    return k == ChildKind::Plan || k == ChildKind::PanelElevation ||
           k == ChildKind::WallElevation || k == ChildKind::CheckDemand ||
           k == ChildKind::PushoverCurve || k == ChildKind::OtherDrawing;
}

// What the command states depend on.
struct CommandContext {
    ChildKind child = ChildKind::None;
    int capabilities = 0; // FormCapability bits of the active child
    int targetKind = 0;   // of a drawing child
    int editMode = 0;
    int viewMode = 0;     // of the 3D view
    int animationMode = 0;
    int currentLiv = 0;
    int livCount = 0;
    int nodCount = 0;
    int murCount = 0;
    int impCount = 0;
    int panCount = 0; // on the current level
    int solCount = 0;
    int tirCount = 0;
    bool panelWithOpening = false; // some panel of the current level holds an opening
    std::array<uint8_t, 9> modelState{};
    bool checkHeld = false; // a check was held back by records it would remove
    bool seismic = false;
    bool dxfBackground = false;
    int normativeCode = 0;
    std::bitset<kWindowCount> openers; // windows that have an opener

    bool Analysed() const { return modelState[6] != 0; }
};

// The context of the model, the site and the registered openers, with the given active child.
CommandContext CurrentCommandContext(FormHandle* activeChild);
ChildKind ChildKindOf(FormHandle* child);

// The state the pass gives a command: -1 leaves it as it is.
struct CommandState {
    int8_t enabled = -1;
    int8_t checked = -1;
};
using CommandStates = std::array<CommandState, kCommandCount>;

// The states the rules give every command, before the actions are accounted for.
CommandStates CommandRules(const CommandContext& c);
// The window a command opens (under the given normativeCode); Count for a command that opens
// none, or more than one.
WindowId WindowOfCommand(CommandId id, int normativeCode);
// Whether the command's handler does something in this context: a command whose window has no
// opener yet has none.
bool HasAction(CommandId id, const CommandContext& c);
// The rules with every command without an action disabled.
CommandStates ComputeCommandStates(const CommandContext& c);
