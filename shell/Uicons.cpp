/*
 * Maps commands to icon file names through a fixed table searched in order. A command with no
 * entry of its own borrows the icon of its action in the command table, so a button and the menu
 * item it runs share a picture.
 */
#include "shell/Uicons.h"

#include <utility>

namespace {

using C = CommandId;

// OwnIcon searches this table linearly and the first entry for a command wins. Several commands
// share a name here, as D_Copia and BtnCopia do.
constexpr std::pair<CommandId, const char*> kIcons[] = {
    // File and Help menus, with their buttons.
    {C::F_Nuovo, "nuovo"},
    {C::F_Apri, "apri"},
    {C::F_Salva, "salva"},
    {C::F_SalvaCome, "salva-come"},
    {C::F_Esci, "esci"},
    {C::F_SitoKestrav, "progetto"},
    {C::H_Guida, "guida"},
    {C::H_About, "informazioni"},
    // Data menu: the tables of the objects the plan editor draws.
    {C::D_Livelli, "livelli"},
    {C::D_Nodi, "nodo"},
    {C::D_Pannelli, "pannello-pianta"},
    {C::D_AprPan, "apertura"},
    {C::D_Solai, "solaio"},
    {C::D_Tiranti, "tirante"},
    {C::D_Copia, "copia-livello"},
    {C::D_Opzioni, "opzioni"},
    // Edit, Model, Analysis, Results, View and Print menus.
    {C::E_Pianta, "pianta"},
    {C::E_Pannello, "pannello"},
    {C::V_Parete, "parete"},
    {C::M_Genera, "controllo"},
    {C::A_ParSismici, "sismica"},
    {C::A_Analisi, "analisi"},
    {C::R_Grafici, "grafici"},
    {C::V_Solido, "solido"},
    {C::V_Spettro, "spettro"},
    {C::V_EqPath, "pushover"},
    {C::V_Dominio, "dominio"},
    {C::V_ImpegnoS, "impegno-sismico"},
    {C::V_ImpegnoV, "impegno-verifica"},
    {C::S_Tabulato, "tabulato"},
    {C::S_Disegni, "disegni"},
    {C::S_Stampante, "stampante"},
    // Buttons with a handler of their own.
    {C::BtnPrinter, "anteprima"},
    {C::BtnExcel, "esporta"},
    {C::BtnCopia, "copia-livello"},
    {C::BtnInserisciRiga, "riga-inserisci"},
    {C::BtnEliminaRiga, "riga-elimina"},
    {C::BtnInferiore, "livello-giu"},
    {C::BtnSuperiore, "livello-su"},
    {C::BtnPrecedente, "precedente"},
    {C::BtnSuccessivo, "successivo"},
    {C::BtnOpzioni, "opzioni"},
    {C::BtnFind, "individua"},
    {C::BtnZoomPan, "zoom"},
    {C::BtnZoomWin, "zoom-finestra"},
    {C::BtnZoomFont, "zoom-caratteri"},
    {C::BtnDefault, "adatta"},
    {C::BtnRev, "ribalta-vista"},
    {C::BtnNod, "nodo"},
    {C::BtnPan, "pannello-pianta"},
    {C::BtnSol, "solaio"},
    {C::BtnApr, "apertura"},
    {C::BtnTir, "tirante"},
    {C::BtnCheck, "spezza"},
    {C::BtnRib, "sezione-ribaltamento"},
    {C::BtnDxf, "dxf"},
    {C::BtnIns, "inserisci"},
    {C::BtnCan, "elimina"},
    {C::BtnMov, "sposta"},
    {C::BtnQuota, "quota"},
    {C::BtnDisassa, "disassa"},
    {C::BtnSnell, "snellezza"},
    {C::BtnEccTr, "ecc-trasversale"},
    {C::BtnEccLn, "ecc-longitudinale"},
    {C::BtnPfTrSt, "pf-trasversale"},
    {C::BtnPfLnSt, "pf-longitudinale"},
    {C::BtnTagSt, "taglio"},
    {C::BtnPfTrSi, "pf-trasversale-sismica"},
    {C::BtnFndSt, "fondazione"},
    {C::BtnFndSi, "fondazione-sismica"},
    {C::BtnRibSt, "ribaltamento"},
    {C::BtnRibSi, "ribaltamento-sismico"},
    {C::BtnEli, "elicottero"},
    {C::BtnRot, "ruota"},
    {C::BtnDefault3D, "vista-iniziale"},
    {C::BtnMoveDin, "deformata-modale"},
    {C::BtnMovePsh, "deformata-pushover"},
};

// Returns null for a command absent from the table, which CommandIconName reads as having no icon
// of its own.
const char* OwnIcon(CommandId id) {
    for (const auto& [command, name] : kIcons)
        if (command == id) return name;
    return nullptr;
}

} // namespace

const char* CommandIconName(CommandId id) {
    if (const char* name = OwnIcon(id)) return name;
    // Example: BtnSalva has no entry and its action is F_Salva, so it shows "salva".
    const CommandId action = Command(id).action;
    // When the action is the command itself, a second search would repeat the failed one, so null
    // is returned at once.
    return action != id ? OwnIcon(action) : nullptr;
}
