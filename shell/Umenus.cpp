/*
 * Holds the constant table of menus, items, tool bars and buttons, checked at compile time to sit
 * in CommandId order, and works out from the program's state which of them are enabled and
 * checked. CurrentCommandContext gathers into a CommandContext the active child window, its tag's
 * capability bits, its drawing or 3D modes, the model's counts and which windows can be opened.
 * CommandRules turns that context into enabled and checked flags. ComputeCommandStates then
 * disables any command whose window has no opener, which WindowOfCommand and HasAction find
 * through each command's action.
 */
#include "shell/Umenus.h"

#include "analysis/Unsismici.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "output/Undxfreader.h"
#include "shell/Unflux.h"
#include "view3d/U3dmdl.h"

namespace {

using K = CommandKind;
using C = CommandId;

// Passes both the enumerator and its spelling, so the name field of each row is the identifier's
// own text.
#define CMD(id) C::id, #id

// id, name, kind, parent, caption, hint, help context, glyph, checkable, group, action,
// separator before.
constexpr CommandDesc kCommands[] = {
    {CMD(File), K::Menu, C::None, 10020, 10103, 3, 0, false, 0, C::File, false},
    {CMD(Dati), K::Menu, C::None, 10021, 0, 4, 0, false, 0, C::Dati, false},
    {CMD(Edit), K::Menu, C::None, 10022, 0, 5, 0, false, 0, C::Edit, false},
    {CMD(Modello), K::Menu, C::None, 10023, 0, 6, 0, false, 0, C::Modello, false},
    {CMD(Analisi), K::Menu, C::None, 10024, 0, 7, 0, false, 0, C::Analisi, false},
    {CMD(Risultati), K::Menu, C::None, 10025, 0, 8, 0, false, 0, C::Risultati, false},
    {CMD(Visualizza), K::Menu, C::None, 10026, 0, 91, 0, false, 0, C::Visualizza, false},
    {CMD(Stampa), K::Menu, C::None, 10027, 0, 92, 0, false, 0, C::Stampa, false},
    {CMD(Finestra), K::Menu, C::None, 10028, 0, 0, 0, false, 0, C::Finestra, false},
    {CMD(Help), K::Menu, C::None, 10029, 0, 0, 0, false, 0, C::Help, false},
    {CMD(F_Nuovo), K::Item, C::File, 10030, 10104, 0, 0, false, 0, C::F_Nuovo, false},
    {CMD(F_Apri), K::Item, C::File, 10031, 10105, 0, 0, false, 0, C::F_Apri, false},
    {CMD(F_Salva), K::Item, C::File, 10032, 10106, 0, 0, false, 0, C::F_Salva, false},
    {CMD(F_SalvaCome), K::Item, C::File, 10033, 10107, 0, 0, false, 0, C::F_SalvaCome, false},
    {CMD(F_Esci), K::Item, C::File, 10034, 10108, 0, 0, false, 0, C::F_Esci, true},
    {CMD(F_SitoKestrav), K::Item, C::File, 9109, 10109, 0, 0, false, 0, C::F_SitoKestrav, true},
    {CMD(D_Generali), K::Item, C::Dati, 10035, 0, 410, 0, false, 0, C::D_Generali, false},
    {CMD(D_Livelli), K::Item, C::Dati, 10036, 0, 411, 0, false, 0, C::D_Livelli, false},
    {CMD(D_Nodi), K::Item, C::Dati, 10037, 0, 412, 0, false, 0, C::D_Nodi, false},
    {CMD(D_Carichi), K::Item, C::Dati, 10038, 0, 0, 0, false, 0, C::D_Carichi, false},
    {CMD(D_Pannelli), K::Item, C::Dati, 10039, 0, 413, 0, false, 0, C::D_Pannelli, true},
    {CMD(D_RinPan), K::Item, C::Dati, 10040, 0, 0, 0, false, 0, C::D_RinPan, false},
    {CMD(D_AprPan), K::Item, C::Dati, 10041, 0, 414, 0, false, 0, C::D_AprPan, false},
    {CMD(D_Solai), K::Item, C::Dati, 10042, 0, 415, 0, false, 0, C::D_Solai, false},
    {CMD(D_QuoSol), K::Item, C::Dati, 10043, 0, 416, 0, false, 0, C::D_QuoSol, false},
    {CMD(D_Tiranti), K::Item, C::Dati, 10044, 0, 417, 0, false, 0, C::D_Tiranti, false},
    {CMD(D_Murature), K::Item, C::Dati, 10045, 0, 420, 0, false, 0, C::D_Murature, true},
    {CMD(D_Fondazioni), K::Item, C::Dati, 10046, 0, 423, 0, false, 0, C::D_Fondazioni, false},
    {CMD(D_Impalcati), K::Item, C::Dati, 10047, 0, 421, 0, false, 0, C::D_Impalcati, false},
    {CMD(D_Aperture), K::Item, C::Dati, 10048, 0, 424, 0, false, 0, C::D_Aperture, false},
    {CMD(D_Cordoli), K::Item, C::Dati, 10049, 0, 422, 0, false, 0, C::D_Cordoli, false},
    {CMD(D_Travi), K::Item, C::Dati, 10050, 0, 0, 0, false, 0, C::D_Travi, false},
    {CMD(D_Rinforzi), K::Item, C::Dati, 10051, 0, 0, 0, false, 0, C::D_Rinforzi, false},
    {CMD(D_Armature), K::Item, C::Dati, 10052, 0, 0, 0, false, 0, C::D_Armature, false},
    {CMD(D_Copia), K::Item, C::Dati, 10053, 0, 431, 0, false, 0, C::D_Copia, true},
    {CMD(D_Opzioni), K::Item, C::Dati, 10054, 0, 430, 0, false, 0, C::D_Opzioni, false},
    {CMD(E_Pianta), K::Item, C::Edit, 10055, 0, 0, 0, false, 0, C::E_Pianta, false},
    {CMD(E_Pannello), K::Item, C::Edit, 10056, 0, 0, 0, false, 0, C::E_Pannello, false},
    {CMD(V_Parete), K::Item, C::Edit, 10057, 0, 0, 0, false, 0, C::V_Parete, false},
    {CMD(M_Genera), K::Item, C::Modello, 10058, 0, 0, 0, false, 0, C::M_Genera, false},
    {CMD(M_Pareti), K::Item, C::Modello, 10059, 0, 0, 0, false, 0, C::M_Pareti, true},
    {CMD(M_Tratti), K::Item, C::Modello, 10060, 0, 0, 0, false, 0, C::M_Tratti, false},
    {CMD(M_MacroPan), K::Item, C::Modello, 10061, 0, 0, 0, false, 0, C::M_MacroPan, false},
    {CMD(A_Contestonormativo), K::Item, C::Analisi,
        10062, 0, 0, 0, false, 0, C::A_Contestonormativo, false},
    {CMD(A_ParSismici), K::Item, C::Analisi, 10063, 0, 0, 0, false, 0, C::A_ParSismici, false},
    {CMD(A_OpzAnalisi), K::Item, C::Analisi, 10064, 0, 0, 0, false, 0, C::A_OpzAnalisi, false},
    {CMD(A_Combinazioni), K::Item, C::Analisi, 10065, 0, 0, 0, false, 0, C::A_Combinazioni, false},
    {CMD(A_Analisi), K::Item, C::Analisi, 10066, 0, 0, 0, true, 0, C::A_Analisi, true},
    {CMD(A_Dinamica), K::Item, C::Analisi, 10067, 0, 0, 0, false, 0, C::A_Dinamica, true},
    {CMD(A_Rigidezze), K::Item, C::Analisi, 10068, 0, 0, 0, false, 0, C::A_Rigidezze, false},
    {CMD(R_PreFlexStaFP), K::Item, C::Risultati,
        10069, 0, 811, 0, false, 0, C::R_PreFlexStaFP, false},
    {CMD(R_PreFlexStaNP), K::Item, C::Risultati,
        10070, 0, 812, 0, false, 0, C::R_PreFlexStaNP, false},
    {CMD(R_PreFlexSisFP), K::Item, C::Risultati,
        10071, 0, 0, 0, false, 0, C::R_PreFlexSisFP, false},
    {CMD(R_Ribaltamento), K::Item, C::Risultati,
        10072, 0, 814, 0, false, 0, C::R_Ribaltamento, false},
    {CMD(R_Fondazione), K::Item, C::Risultati, 10073, 0, 815, 0, false, 0, C::R_Fondazione, false},
    {CMD(R_Pushover), K::Item, C::Risultati, 10074, 0, 0, 0, false, 0, C::R_Pushover, false},
    {CMD(R_Vulnerabilita), K::Item, C::Risultati,
        10075, 0, 0, 0, false, 0, C::R_Vulnerabilita, true},
    {CMD(R_Miglioramento), K::Item, C::Risultati,
        10076, 0, 816, 0, false, 0, C::R_Miglioramento, false},
    {CMD(R_Grafici), K::Item, C::Risultati, 10077, 0, 0, 0, false, 0, C::R_Grafici, true},
    {CMD(V_Solido), K::Item, C::Visualizza, 10078, 0, 0, 0, false, 0, C::V_Solido, false},
    {CMD(V_Spettro), K::Item, C::Visualizza, 10079, 0, 0, 0, false, 0, C::V_Spettro, true},
    {CMD(V_EqPath), K::Item, C::Visualizza, 10080, 0, 0, 0, false, 0, C::V_EqPath, false},
    {CMD(V_Dominio), K::Item, C::Visualizza, 10081, 0, 0, 0, false, 0, C::V_Dominio, false},
    {CMD(V_ImpegnoS), K::Item, C::Visualizza, 10082, 0, 0, 0, false, 0, C::V_ImpegnoS, false},
    {CMD(V_ImpegnoV), K::Item, C::Visualizza, 10083, 0, 0, 0, false, 0, C::V_ImpegnoV, false},
    {CMD(S_Tabulato), K::Item, C::Stampa, 10084, 0, 920, 0, false, 0, C::S_Tabulato, false},
    {CMD(S_Disegni), K::Item, C::Stampa, 10085, 0, 921, 0, false, 0, C::S_Disegni, false},
    {CMD(S_Stampante), K::Item, C::Stampa, 10086, 0, 942, 0, false, 0, C::S_Stampante, true},
    {CMD(Opzioni1), K::SubMenu, C::Stampa, 10087, 0, 0, 0, false, 0, C::Opzioni1, false},
    {CMD(Impaginazionetabulato), K::Item, C::Opzioni1,
        10088, 0, 0, 0, false, 0, C::Impaginazionetabulato, false},
    {CMD(Impaginazionedisegni), K::Item, C::Opzioni1,
        10089, 0, 0, 0, false, 0, C::Impaginazionedisegni, false},
    {CMD(Suddividi), K::Item, C::Finestra, 10090, 0, 0, 0, false, 0, C::Suddividi, false},
    {CMD(Cascata), K::Item, C::Finestra, 10091, 0, 0, 0, false, 0, C::Cascata, false},
    {CMD(Eliminatutte), K::Item, C::Finestra, 10092, 0, 0, 0, false, 0, C::Eliminatutte, true},
    {CMD(H_Guida), K::Item, C::Help, 10093, 0, 0, 0, false, 0, C::H_Guida, false},
    {CMD(H_About), K::Item, C::Help, 10094, 0, 0, 0, false, 0, C::H_About, false},
    {CMD(Italian1), K::Item, C::Help, 10095, 0, 0, 0, true, 0, C::Italian1, true},
    {CMD(English1), K::Item, C::Help, 10096, 10199, 0, 0, false, 0, C::English1, false},
    {CMD(Spanish1), K::Item, C::Help, 10097, 10199, 0, 0, false, 0, C::Spanish1, false},
    {CMD(tbDatiAnalisi), K::ToolBar, C::None, 10098, 0, 25, 0, false, 0, C::tbDatiAnalisi, false},
    {CMD(BtnNuovo), K::Button, C::tbDatiAnalisi, 0, 10110, 0, 10600, false, 0, C::F_Nuovo, false},
    {CMD(BtnApri), K::Button, C::tbDatiAnalisi, 0, 10111, 0, 10601, false, 0, C::F_Apri, false},
    {CMD(BtnSalva), K::Button, C::tbDatiAnalisi, 0, 10112, 0, 10602, false, 0, C::F_Salva, false},
    {CMD(BtnPrinter), K::Button, C::tbDatiAnalisi,
        0, 10113, 0, 10603, false, 0, C::BtnPrinter, false},
    {CMD(BtnExcel), K::Button, C::tbDatiAnalisi, 0, 10114, 0, 10604, false, 0, C::BtnExcel, false},
    {CMD(BtnCopia), K::Button, C::tbDatiAnalisi, 0, 10115, 0, 10605, false, 0, C::BtnCopia, false},
    {CMD(BtnInserisciRiga), K::Button, C::tbDatiAnalisi,
        0, 10116, 0, 10606, false, 0, C::BtnInserisciRiga, true},
    {CMD(BtnEliminaRiga), K::Button, C::tbDatiAnalisi,
        0, 10117, 0, 10607, false, 0, C::BtnEliminaRiga, false},
    {CMD(BtnInferiore), K::Button, C::tbDatiAnalisi,
        0, 10118, 0, 10608, false, 0, C::BtnInferiore, true},
    {CMD(BtnSuperiore), K::Button, C::tbDatiAnalisi,
        0, 10119, 0, 10609, false, 0, C::BtnSuperiore, false},
    {CMD(BtnPrecedente), K::Button, C::tbDatiAnalisi,
        0, 10120, 0, 10610, false, 0, C::BtnPrecedente, false},
    {CMD(BtnSuccessivo), K::Button, C::tbDatiAnalisi,
        0, 10121, 0, 10611, false, 0, C::BtnSuccessivo, false},
    {CMD(BtnPianta), K::Button, C::tbDatiAnalisi, 0, 10122, 0, 10612, false, 0, C::E_Pianta, true},
    {CMD(BtnPannello), K::Button, C::tbDatiAnalisi,
        0, 10123, 0, 10613, false, 0, C::E_Pannello, false},
    {CMD(BtnParete), K::Button, C::tbDatiAnalisi, 0, 10124, 0, 10614, false, 0, C::V_Parete, false},
    {CMD(BtnSolido), K::Button, C::tbDatiAnalisi, 0, 10125, 0, 10615, false, 0, C::V_Solido, false},
    {CMD(BtnOpzioni), K::Button, C::tbDatiAnalisi,
        0, 10126, 0, 10616, false, 0, C::BtnOpzioni, true},
    {CMD(BtnAnalisi), K::Button, C::tbDatiAnalisi,
        0, 10127, 0, 10617, false, 0, C::A_Analisi, false},
    {CMD(BtnSpettro), K::Button, C::tbDatiAnalisi,
        0, 10128, 0, 10618, false, 0, C::V_Spettro, true},
    {CMD(BtnPushover), K::Button, C::tbDatiAnalisi,
        0, 10129, 0, 10619, false, 0, C::V_EqPath, false},
    {CMD(BtnDominio), K::Button, C::tbDatiAnalisi,
        0, 10130, 0, 10620, false, 0, C::V_Dominio, false},
    {CMD(BtnImpegnoS), K::Button, C::tbDatiAnalisi,
        0, 10131, 0, 10621, false, 0, C::V_ImpegnoS, false},
    {CMD(BtnImpegnoV), K::Button, C::tbDatiAnalisi,
        0, 10132, 0, 10622, false, 0, C::V_ImpegnoV, false},
    {CMD(BtnGrafici), K::Button, C::tbDatiAnalisi,
        0, 10133, 0, 10623, false, 0, C::R_Grafici, false},
    {CMD(tbActionsVista), K::ToolBar, C::None, 10099, 0, 0, 0, false, 0, C::tbActionsVista, false},
    {CMD(BtnFind), K::Button, C::tbActionsVista, 0, 10134, 0, 10624, true, 1, C::BtnFind, false},
    {CMD(BtnZoomPan), K::Button, C::tbActionsVista,
        0, 10135, 0, 10625, true, 1, C::BtnZoomPan, false},
    {CMD(BtnZoomWin), K::Button, C::tbActionsVista,
        0, 10136, 0, 10626, true, 1, C::BtnZoomWin, false},
    {CMD(BtnZoomFont), K::Button, C::tbActionsVista,
        0, 10137, 0, 10627, true, 1, C::BtnZoomFont, false},
    {CMD(BtnDefault), K::Button, C::tbActionsVista,
        0, 10138, 0, 10628, false, 0, C::BtnDefault, false},
    {CMD(BtnRev), K::Button, C::tbActionsVista, 0, 10139, 0, 10629, false, 0, C::BtnRev, false},
    {CMD(tbOggetti), K::ToolBar, C::None, 10100, 0, 0, 0, false, 0, C::tbOggetti, false},
    {CMD(BtnNod), K::Button, C::tbOggetti, 0, 10140, 0, 10630, true, 2, C::BtnNod, false},
    {CMD(BtnPan), K::Button, C::tbOggetti, 0, 10141, 0, 10631, true, 2, C::BtnPan, false},
    {CMD(BtnSol), K::Button, C::tbOggetti, 0, 10142, 0, 10632, true, 2, C::BtnSol, false},
    {CMD(BtnApr), K::Button, C::tbOggetti, 0, 10143, 0, 10633, true, 2, C::BtnApr, false},
    {CMD(BtnTir), K::Button, C::tbOggetti, 0, 10144, 0, 10634, true, 2, C::BtnTir, false},
    {CMD(BtnCheck), K::Button, C::tbOggetti, 0, 10145, 0, 10635, false, 0, C::BtnCheck, false},
    {CMD(BtnRib), K::Button, C::tbOggetti, 0, 10146, 0, 10636, true, 2, C::BtnRib, false},
    {CMD(BtnDxf), K::Button, C::tbOggetti, 0, 10147, 0, 10637, true, 2, C::BtnDxf, false},
    {CMD(BtnIns), K::Button, C::tbOggetti, 0, 10148, 0, 10638, true, 0, C::BtnIns, true},
    {CMD(BtnCan), K::Button, C::tbOggetti, 0, 10149, 0, 10639, true, 0, C::BtnCan, false},
    {CMD(BtnMov), K::Button, C::tbOggetti, 0, 10150, 0, 10640, true, 0, C::BtnMov, false},
    {CMD(BtnQuota), K::Button, C::tbOggetti, 0, 10151, 0, 10641, true, 0, C::BtnQuota, false},
    {CMD(BtnDisassa), K::Button, C::tbOggetti, 0, 10152, 0, 10642, false, 0, C::BtnDisassa, false},
    {CMD(tbVerifiche), K::ToolBar, C::None, 10101, 0, 0, 0, false, 0, C::tbVerifiche, false},
    {CMD(BtnSnell), K::Button, C::tbVerifiche, 0, 10153, 0, 10643, true, 3, C::BtnSnell, false},
    {CMD(BtnEccTr), K::Button, C::tbVerifiche, 0, 10154, 0, 10644, true, 3, C::BtnEccTr, false},
    {CMD(BtnEccLn), K::Button, C::tbVerifiche, 0, 10155, 0, 10645, true, 3, C::BtnEccLn, false},
    {CMD(BtnPfTrSt), K::Button, C::tbVerifiche, 0, 10156, 0, 10646, true, 3, C::BtnPfTrSt, false},
    {CMD(BtnPfLnSt), K::Button, C::tbVerifiche, 0, 10157, 0, 10647, true, 3, C::BtnPfLnSt, false},
    {CMD(BtnTagSt), K::Button, C::tbVerifiche, 0, 10158, 0, 10648, true, 3, C::BtnTagSt, false},
    {CMD(BtnPfTrSi), K::Button, C::tbVerifiche, 0, 10159, 0, 10649, true, 3, C::BtnPfTrSi, false},
    {CMD(BtnFndSt), K::Button, C::tbVerifiche, 0, 10160, 0, 10650, true, 3, C::BtnFndSt, false},
    {CMD(BtnFndSi), K::Button, C::tbVerifiche, 0, 10161, 0, 10651, true, 3, C::BtnFndSi, false},
    {CMD(BtnRibSt), K::Button, C::tbVerifiche, 0, 10162, 0, 10652, true, 3, C::BtnRibSt, false},
    {CMD(BtnRibSi), K::Button, C::tbVerifiche, 0, 10163, 0, 10653, true, 3, C::BtnRibSi, false},
    {CMD(tbSolido), K::ToolBar, C::None, 10102, 0, 0, 0, false, 0, C::tbSolido, false},
    {CMD(BtnEli), K::Button, C::tbSolido, 0, 10164, 0, 10654, true, 4, C::BtnEli, false},
    {CMD(BtnRot), K::Button, C::tbSolido, 0, 10165, 0, 10655, true, 4, C::BtnRot, false},
    {CMD(BtnDefault3D), K::Button, C::tbSolido,
        0, 10166, 0, 10656, false, 0, C::BtnDefault3D, false},
    {CMD(BtnMoveDin), K::Button, C::tbSolido, 0, 10167, 0, 10657, true, 0, C::BtnMoveDin, false},
    {CMD(BtnMovePsh), K::Button, C::tbSolido, 0, 10168, 0, 10658, true, 0, C::BtnMovePsh, false},
};

// Makes the table indexable by Index(id): each row must sit at its id's index and the row count
// must equal kCommandCount, so a command added to the enum without a row in the matching place
// stops the build.
constexpr bool TableInOrder() {
    for (int i = 0; i < kCommandCount; ++i)
        if (Index(kCommands[i].id) != i) return false;
    return std::size(kCommands) == kCommandCount;
}
static_assert(TableInOrder(), "every command at its index");

#undef CMD

} // namespace

// The rows come out in CommandId order, as the static_assert guarantees.
std::span<const CommandDesc> CommandTable() { return kCommands; }

// Direct indexing with no bounds check; it relies on id being a real command below kCommandCount.
const CommandDesc& Command(CommandId id) { return kCommands[Index(id)]; }

// The order of the tests matters: the 3D view and grid come before the drawing test, and drawing
// windows are told apart by pointer identity with their globals, so a drawing held in none of
// those globals is OtherDrawing.
ChildKind ChildKindOf(FormHandle* child) {
    if (!child) return ChildKind::None;
    if (dynamic_cast<View3dFormHandle*>(child)) return ChildKind::View3d;
    if (dynamic_cast<GridFormHandle*>(child)) return ChildKind::Grid;
    if (!dynamic_cast<DrawFormHandle*>(child)) return ChildKind::Other;
    if (child == frmDisPia) return ChildKind::Plan;
    if (child == frmDisPan) return ChildKind::PanelElevation;
    if (child == frmDisPar) return ChildKind::WallElevation;
    if (child == frmDisImpV) return ChildKind::CheckDemand;
    if (child == frmDisPushover) return ChildKind::PushoverCurve;
    return ChildKind::OtherDrawing;
}

// Takes a snapshot of everything the rules read, so CommandRules itself touches no window or model
// global.
CommandContext CurrentCommandContext(FormHandle* activeChild) {
    CommandContext c;
    c.child = ChildKindOf(activeChild);
    // The low 5 bits of the tag hold a pending request, so masking with ~31 keeps only the
    // capability bits; a tag of 0x45, for example, gives 0x40.
    if (activeChild) c.capabilities = activeChild->tag & ~31;
    // Only drawing windows report a target and an edit mode; for other windows these keep the
    // values CommandContext starts with.
    if (auto* d = dynamic_cast<DrawFormHandle*>(activeChild)) {
        c.targetKind = d->GetTargetKind();
        c.editMode = d->GetEditMode();
    }
    if (auto* v = dynamic_cast<View3dFormHandle*>(activeChild)) {
        c.viewMode = v->viewMode;
        c.animationMode = v->animationMode;
    }
    const ModelCounts& m = modelCounts;
    c.currentLiv = currentLiv;
    c.livCount = m.livCount;
    c.nodCount = m.nodCount;
    c.murCount = m.murCount;
    c.impCount = m.impCount;
    // The per-level counts are read only for a currentLiv from 0 up to the size of panCounts;
    // otherwise panCount, solCount, tirCount and panelWithOpening keep their initial values.
    if (currentLiv >= 0 && currentLiv < static_cast<int>(m.panCounts.size())) {
        c.panCount = m.panCounts[currentLiv];
        c.solCount = m.solCounts[currentLiv];
        c.tirCount = m.tirCounts[currentLiv];
        // Becomes true as soon as one panel of the current level has an opening; the opening
        // target's delete, move and dimension buttons depend on it.
        for (const PanRec& p : panTables[currentLiv])
            c.panelWithOpening = c.panelWithOpening || p.openingCount > 0;
    }
    c.modelState = modelState;
    c.checkHeld = checkHeld;
    // A zone of 0 or below counts as not seismic, which disables the seismic results in
    // CommandRules.
    c.seismic = SeismicZone() > 0;
    c.dxfBackground = dxfBackground != nullptr;
    c.normativeCode = projectSettings.normativeCode;
    // One bit per WindowId; HasAction reads these bits to disable commands whose window cannot be
    // opened.
    for (int w = 0; w < kWindowCount; ++w)
        c.openers[w] = HasWindowOpener(static_cast<WindowId>(w));
    return c;
}

namespace {

// The edit buttons of the Oggetti bar by the pressed target button: insert, delete, move,
// dimension, and the wall offset (-1 as it was).
struct EditButtons {
    bool ins, can, mov, quota;
    // Stored straight into BtnDisassa's enabled flag, so it can hold a third value, -1, beside 0
    // and 1.
    int disassa;
};

// The cases follow the target kinds of DrawFormHandle: 1 node, 2 panel, 3 floor, 4 opening, 5 tie,
// 6 overturning section, 7 DXF background.
EditButtons EditButtonsFor(const CommandContext& c) {
    bool level0 = c.currentLiv == 0;
    bool pans = c.panCount > 0;
    switch (c.targetKind) {
    // The node target enables insert unconditionally; delete and move need at least one node.
    case 1: return {true, c.nodCount > 0, c.nodCount > 0, false, 0};
    case 2:
        // In the wall elevation the panel target offers the wall offset button and none of the
        // edit buttons.
        if (c.child == ChildKind::WallElevation) return {false, false, false, false, 1};
        return {true, pans, false, pans, 0};
    case 3:
        // Inserting with target 3 needs at least three nodes and a panel; dimensioning needs
        // solCount above 0 and a level other than 0.
        return {c.nodCount > 2 && pans, c.solCount > 0, false, c.solCount > 0 && !level0, 0};
    case 4: {
        // Nothing is edited with target 4 on level 0; delete, move and dimension also need a panel
        // of the current level with an opening.
        bool some = c.panelWithOpening && !level0;
        return {pans && !level0, some, some, some, 0};
    }
    case 5: {
        bool ties = c.tirCount > 0;
        // Inserting with target 5 needs at least two panels on the level; the other actions need
        // tirCount above 0.
        return {c.panCount > 1, ties, ties, ties, 0};
    }
    case 6:
    // Targets 6 and 7 enable insert, delete and move here without conditions; HasAction then
    // blocks insert for target 7 when the DXF window has no opener.
    case 7: return {true, true, true, false, 0};
    // With no target the edit buttons are off and the wall offset gets -1, the "as it was" value
    // of the struct's comment.
    default: return {false, false, false, false, -1};
    }
}

} // namespace

// Later rules override earlier ones: a tool bar switched on by bar() can then have single buttons
// turned off, and the menu rules at the end also reach the buttons listed beside their items. The
// checked flags are set only where a rule names them.
CommandStates CommandRules(const CommandContext& c) {
    CommandStates s;
    // Everything the rules below do not name stays enabled, as laid out.
    for (CommandState& st : s) st.enabled = 1;
    // en and ck store 1 or 0; bar sets a tool bar and every command whose parent is that bar in
    // one pass over the table.
    auto en = [&s](CommandId id, bool on) { s[Index(id)].enabled = on ? 1 : 0; };
    auto ck = [&s](CommandId id, bool on) { s[Index(id)].checked = on ? 1 : 0; };
    auto bar = [&s](CommandId toolBar, bool on) {
        for (const CommandDesc& d : kCommands)
            if (d.id == toolBar || d.parent == toolBar) s[Index(d.id)].enabled = on ? 1 : 0;
    };

    const ChildKind k = c.child;
    const bool analysed = c.Analysed();
    const bool seismic = c.seismic;
    // modelState entries are read as flags: index 3 gates the wall and solid views, index 5 the M_
    // tables and the analysis, and index 0 must be zero for BtnSalva to be enabled.
    const bool walls = c.modelState[3] != 0;
    const bool generated = c.modelState[5] != 0;
    const bool levelNav = (c.capabilities & fcLevelNav) != 0;

    // The Dati e Analisi bar.
    en(C::BtnSalva, c.modelState[0] == 0);
    // Printing is offered for drawing windows and the 3D view; exporting is offered for grids and
    // the pushover curve.
    en(C::BtnPrinter, IsDrawing(k) || k == ChildKind::View3d);
    en(C::BtnExcel, k == ChildKind::Grid || k == ChildKind::PushoverCurve);
    en(C::BtnCopia, k == ChildKind::Plan);
    en(C::BtnInserisciRiga, (c.capabilities & fcRowEdit) != 0);
    en(C::BtnEliminaRiga, (c.capabilities & fcRowEdit) != 0);
    // Level navigation needs the window's capability and a level below or above the current one;
    // with currentLiv 0 of 3 levels, only BtnSuperiore is enabled.
    en(C::BtnInferiore, levelNav && c.currentLiv > 0);
    en(C::BtnSuperiore, levelNav && c.currentLiv < c.livCount - 1);
    en(C::BtnPrecedente, (c.capabilities & fcItemNav) != 0);
    en(C::BtnSuccessivo, (c.capabilities & fcItemNav) != 0);

    // The drawing bars follow the active drawing window.
    if (IsDrawing(k)) {
        // The zoom buttons show edit modes 6, 8, 9 and 10 as checks, and BtnDefault needs
        // something to fit: nodes or a DXF background.
        bar(C::tbActionsVista, true);
        ck(C::BtnFind, c.editMode == 6);
        ck(C::BtnZoomPan, c.editMode == 8);
        ck(C::BtnZoomWin, c.editMode == 9);
        ck(C::BtnZoomFont, c.editMode == 10);
        en(C::BtnDefault, c.nodCount > 0 || c.dxfBackground);
        // Only the panel and wall elevations turn between front and back.
        en(C::BtnRev, k == ChildKind::PanelElevation || k == ChildKind::WallElevation);

        bar(C::tbOggetti, true);
        const bool plan = k == ChildKind::Plan;
        en(C::BtnNod, plan);
        en(C::BtnPan, plan || k == ChildKind::WallElevation);
        en(C::BtnSol, plan);
        en(C::BtnApr, plan || k == ChildKind::PanelElevation);
        en(C::BtnTir, plan);
        en(C::BtnCheck, plan);
        // The overturning section target needs the wall elevation and an analysed model.
        en(C::BtnRib, k == ChildKind::WallElevation && analysed);
        en(C::BtnDxf, plan);
        // Listed in order of target kind, so targets[t - 1] is the button for kind t; with
        // targetKind 0 none of them is checked.
        const CommandId targets[] = {C::BtnNod, C::BtnPan, C::BtnSol, C::BtnApr,
                                     C::BtnTir, C::BtnRib, C::BtnDxf};
        for (int t = 1; t <= 7; ++t) ck(targets[t - 1], c.targetKind == t);
        ck(C::BtnIns, c.editMode == 1);
        ck(C::BtnCan, c.editMode == 2);
        ck(C::BtnMov, c.editMode == 3);
        ck(C::BtnQuota, c.editMode == 5);
        // The edit buttons take their enabled states from EditButtonsFor, after the checks above
        // that show the current edit mode.
        EditButtons e = EditButtonsFor(c);
        en(C::BtnIns, e.ins);
        en(C::BtnCan, e.can);
        en(C::BtnMov, e.mov);
        en(C::BtnQuota, e.quota);
        // Written directly instead of through en, so the -1 for no target reaches the flag
        // unchanged.
        s[Index(C::BtnDisassa)].enabled = static_cast<int8_t>(e.disassa);

        // The Verifiche bar is on for the check-demand drawing and off for the other drawings.
        bar(C::tbVerifiche, k == ChildKind::CheckDemand);
    } else {
        // With no drawing active, every command on the three drawing bars is disabled; their check
        // flags are not touched here.
        bar(C::tbActionsVista, false);
        bar(C::tbOggetti, false);
        bar(C::tbVerifiche, false);
    }

    // The Solido 3D bar.
    if (k == ChildKind::View3d) {
        // The 3D bar follows the 3D view, but both animations need an analysed model; viewMode and
        // animationMode pick which buttons show checked.
        bar(C::tbSolido, true);
        en(C::BtnMoveDin, analysed);
        en(C::BtnMovePsh, analysed);
        ck(C::BtnEli, c.viewMode == 1);
        ck(C::BtnRot, c.viewMode == 2);
        ck(C::BtnMoveDin, c.animationMode == 1);
        ck(C::BtnMovePsh, c.animationMode == 2);
    } else {
        bar(C::tbSolido, false);
    }

    // The menu items, with the buttons that run the same command.
    en(C::D_Fondazioni, c.murCount > 0);
    // D_Pannelli needs murCount above 0 and at least two nodes; D_Solai stays enabled while
    // solCount is above 0, even if its other conditions fail.
    en(C::D_Pannelli, c.murCount > 0 && c.nodCount > 1);
    en(C::D_RinPan, c.panCount > 0);
    en(C::D_AprPan, c.panCount > 0);
    en(C::D_Solai, (c.impCount > 0 && c.nodCount > 2 && c.panCount > 0) || c.solCount > 0);
    en(C::D_QuoSol, c.solCount > 0);
    // D_Tiranti needs panCount above 1, the same test as inserting with target 5.
    en(C::D_Tiranti, c.panCount > 1);
    // The three M_ tables need modelState[5].
    for (CommandId id : {C::M_Pareti, C::M_Tratti, C::M_MacroPan})
        en(id, generated);
    // An analysis held back by records the check would remove runs the check that removes
    // them, and tells it.
    for (CommandId id : {C::A_Analisi, C::BtnAnalisi})
        en(id, generated || c.checkHeld);
    // The check mark on A_Analisi shows an analysed model; whether it is enabled is decided
    // separately above.
    ck(C::A_Analisi, analysed);
    // These need both an analysis and a seismic zone. Each menu item is listed with its button,
    // because the buttons have rows of their own.
    for (CommandId id : {C::A_Dinamica, C::A_Rigidezze, C::R_PreFlexSisFP, C::R_Pushover,
                         C::R_Vulnerabilita, C::R_Miglioramento, C::V_EqPath, C::BtnPushover,
                         C::V_Dominio, C::BtnDominio, C::V_ImpegnoS, C::BtnImpegnoS})
        en(id, analysed && seismic);
    // The Risultati menu heading is in this list, so the heading itself is greyed while the model
    // is not analysed.
    for (CommandId id : {C::Risultati, C::R_PreFlexStaFP, C::R_PreFlexStaNP, C::R_Ribaltamento,
                         C::R_Fondazione, C::R_Grafici, C::BtnGrafici, C::V_ImpegnoV,
                         C::BtnImpegnoV})
        en(id, analysed);
    // The spectrum needs a seismic zone but no analysis.
    en(C::V_Spettro, seismic);
    en(C::BtnSpettro, seismic);
    // The wall and solid views, items and buttons alike, need modelState[3].
    for (CommandId id : {C::V_Parete, C::BtnParete, C::V_Solido, C::BtnSolido}) en(id, walls);
    // The program's texts are Italian only: the language items say so and offer no choice.
    ck(C::Italian1, true);
    // Disabling comes after the check, so Italian1 shows checked but cannot be clicked.
    for (CommandId id : {C::Italian1, C::English1, C::Spanish1}) en(id, false);
    return s;
}

// Maps a command, through its action, to the window it opens, so a button resolves through the
// item that shares its action. Commands that open no window get WindowId::Count. For
// R_PreFlexSisFP and R_Vulnerabilita, IsDm1996 on the normative code chooses between two windows.
WindowId WindowOfCommand(CommandId id, int normativeCode) {
    using W = WindowId;
    // Example: BtnGrafici's action is R_Grafici, so BtnGrafici maps to frmDisIsto.
    switch (Command(id).action) {
    case C::D_Generali: return W::grxGen;
    case C::D_Livelli: return W::grxLiv;
    case C::D_Nodi: return W::grxNod;
    case C::D_Carichi: return W::grxLod;
    case C::D_Pannelli: return W::grxPan;
    case C::D_RinPan: return W::grxRinPan;
    case C::D_AprPan: return W::grxAprPan;
    case C::D_Solai: return W::grxSol;
    case C::D_QuoSol: return W::grxQuoSol;
    case C::D_Tiranti: return W::grxTir;
    case C::D_Murature: return W::grxMur;
    case C::D_Fondazioni: return W::grxFnd;
    case C::D_Impalcati: return W::grxImp;
    case C::D_Aperture: return W::grxApr;
    case C::D_Cordoli: return W::grxCor;
    case C::D_Travi: return W::grxTrv;
    case C::D_Rinforzi: return W::grxRip;
    case C::D_Armature: return W::grxArm;
    case C::D_Copia: return W::tbCopia;
    case C::D_Opzioni: return W::tbOpDati;
    case C::E_Pianta: return W::frmDisPia;
    case C::E_Pannello: return W::frmDisPan;
    case C::V_Parete: return W::frmDisPar;
    case C::M_Pareti: return W::grxPar;
    case C::M_Tratti: return W::grxTrt;
    case C::M_MacroPan: return W::grxMcp;
    case C::A_Contestonormativo: return W::tbNorma;
    case C::A_ParSismici: return W::tbSismici;
    case C::A_OpzAnalisi: return W::tbStatici;
    case C::A_Combinazioni: return W::grxComb;
    case C::A_Rigidezze: return W::grxCar;
    case C::R_PreFlexStaFP: return W::grxVptSt;
    case C::R_PreFlexStaNP: return W::grxVplSt;
    case C::R_PreFlexSisFP: return IsDm1996(normativeCode) ? W::grxVptSi81 : W::grxVptSi08;
    case C::R_Ribaltamento: return W::grxRib;
    case C::R_Fondazione: return W::grxVerFnd;
    case C::R_Vulnerabilita: return IsDm1996(normativeCode) ? W::grxQvu96 : W::grxQvu08;
    case C::R_Miglioramento: return W::grxQms;
    case C::R_Grafici: return W::frmDisIsto;
    case C::V_Solido: return W::d3Mdl;
    case C::V_Spettro: return W::frmDisSpettro;
    case C::V_EqPath: return W::frmDisPushover;
    case C::V_Dominio: return W::frmDisDom;
    case C::V_ImpegnoS: return W::frmDisImpS;
    case C::V_ImpegnoV: return W::frmDisImpV;
    case C::S_Tabulato: return W::tbStampaTab;
    case C::S_Disegni: return W::tbStampaDis;
    case C::Impaginazionetabulato: return W::tbPagTab;
    case C::Impaginazionedisegni: return W::tbPagDis;
    // BtnCopia and BtnPrinter are their own actions, so they need cases of their own.
    case C::BtnCopia: return W::tbCopia;
    case C::BtnPrinter: return W::tbDSprw;
    // Menus, tool bars and commands carried out in place, such as F_Salva or the zoom buttons,
    // open no window.
    default: return W::Count;
    }
}

// Tells from the context's openers bitset whether the windows a command needs can be opened. A few
// commands need several windows or depend on the active child; the rest go through
// WindowOfCommand, and commands that open no window count as available.
bool HasAction(CommandId id, const CommandContext& c) {
    auto has = [&c](WindowId w) { return c.openers.test(static_cast<int>(w)); };
    const CommandId action = Command(id).action;
    switch (action) {
    case C::R_Pushover:
        if (IsDm1996(c.normativeCode)) return has(WindowId::grxPshVer96);
        // R_Pushover needs one window when IsDm1996 accepts the code, and two otherwise.
        return has(WindowId::grxPshAna08) && has(WindowId::grxPshVer08);
    case C::A_Dinamica: return has(WindowId::grxDin) && has(WindowId::grxPshMecc);
    case C::BtnOpzioni:
        // BtnOpzioni depends on the active child: tbOpDis for a drawing, tbOp3d for the 3D view,
        // otherwise both tbSismici and tbStatici.
        if (IsDrawing(c.child)) return has(WindowId::tbOpDis);
        if (c.child == ChildKind::View3d) return has(WindowId::tbOp3d);
        return has(WindowId::tbSismici) && has(WindowId::tbStatici);
    // Insert is blocked only for target 7, and only when the DXF window has no opener.
    case C::BtnIns: return c.targetKind != 7 || has(WindowId::tbDxfRead);
    default: break;
    }
    WindowId w = WindowOfCommand(action, c.normativeCode);
    return w == WindowId::Count || has(w);
}

// A command that CommandRules enables is still disabled here when HasAction fails, while a
// disabled command is not re-enabled. The checked flags pass through unchanged.
CommandStates ComputeCommandStates(const CommandContext& c) {
    CommandStates s = CommandRules(c);
    for (int i = 0; i < kCommandCount; ++i)
        if (!HasAction(static_cast<CommandId>(i), c)) s[i].enabled = 0;
    return s;
}
