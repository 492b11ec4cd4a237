/*
 * Keeps the shell's current-item cursors and model-stage flags, and passes each selection or data
 * change on to the windows that show it. SelectCurrent and NotifyDataChanged set pendingChangeCode
 * and call DispatchCurrentChange, which posts refresh requests to the affected forms. Before that,
 * NotifyDataChanged runs InvalidateModel, which clears the modelState stages the change voids,
 * regenerates the model and closes the result windows. A pushover case index packs limit state,
 * distribution and angle, and its step helpers skip limit states that are not selected.
 * CommandNotes, TypedValueRound and the per-kind note maps decide whether a reported value
 * replaces, extends or prefixes statusText.
 */
#include "shell/Unflux.h"

#include <algorithm>
#include <initializer_list>
#include <map>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "output/Uoutput.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Usettings.h"
#include "view3d/U3dmdl.h"

// Cursors into the model's tables. SelectCurrent keeps most of them in 1..count; currentLiv,
// currentCheck, currentLod, currentPshCase, currentMode and currentIstoPage start their range at
// 0.
int32_t currentLiv, currentNod, currentPan, currentPanApr, currentSol, currentPar, currentTrt,
    currentMur, currentImp, currentApr, currentCor, currentTrv, currentTir, currentRip,
    currentArm, currentFnd, currentRib, currentMcp, currentElemCheck, currentLod, currentPshCase,
    currentMode, currentCheck, currentIstoPage;

// The level that was current before the last ikLiv selection. DispatchLevel reads it to map the
// current panel and solaio onto the new level.
int32_t previousLiv;
int32_t mirroredView;
bool showEnvelope;
int32_t pendingChangeCode;
bool batchEditActive;
bool changeNotificationHeld;
bool commandsDirty;
bool checkHeld;
// Status line text. CommandNotes, TellTypedValue and SetNormativeCode build it up or reset it.
std::string statusText;
// Stage flags. Index 6 is what CommandContext::Analysed reads, and 5, 4 and 3 record
// GenerateModel, CheckModel and BuildWallModel. Every change path clears index 0, which starts at
// 1.
std::array<uint8_t, 9> modelState{1, 0, 0, 0, 0, 0, 0, 0, 0};

// Form handles. Each may be null, and Post, PostFormRequest and CloseForm then do nothing with it.
FormHandle *tbSismici, *tbStatici, *tbQph, *tbQst, *frmCheck;
FormHandle *tbCopia, *tbOpDati, *tbOpDis;

namespace {

constexpr int kStrRibRemovedCaption = 65102, kStrRibRemovedIntro = 65103;

// Per-level arrays are indexed by the current level; keep the index inside them.
int LevelIndex(int level) { return std::clamp(level, 0, 11); }

void Post(FormHandle* form) { PostFormRequest(form, rqRefresh); }

void PostAll(std::initializer_list<FormHandle*> forms) {
    for (FormHandle* f : forms) Post(f);
}

// Pushover case counts: distributions and incidence angles.
int DistributionCount() { return ScannedDistributionCount(); }
int AngleCount() { return projectSettings.incidenceAngleCount; }

// The non-D.M. 1996 case index is limit state + 4 × (distribution, angle), so the range runs from
// the first case of the lowest selected limit state to the last case of the highest. Example: 2
// angles, 3 distributions, limit states 1 and 2 selected gives lo = 1 and hi = 24 - 1 - (3 - 2) =
// 22, and 22 % 4 = 2.
void PushoverCaseRange(int& lo, int& hi) {
    if (Dm1996InForce()) {
        lo = 0;
        hi = AngleCount() - 1;
        return;
    }
    // If none of limit states 0..2 is selected, lo stays 3.
    lo = 3;
    for (int ls = 0; ls <= 2; ++ls) {
        if (IsLimitStateSelected(ls)) {
            lo = ls;
            break;
        }
    }
    // Limit state 0 is never tested here, so highest 0 makes hi the last case with remainder 0
    // (total - 4).
    int highest = 0;
    for (int ls = 3; ls >= 1; --ls) {
        if (IsLimitStateSelected(ls)) {
            highest = ls;
            break;
        }
    }
    hi = 4 * AngleCount() * DistributionCount() - 1 - (3 - highest);
}

// Makes the types of the current panel current: its own type by kind and its ring beam.
void SelectPanTypes() {
    int lv = LevelIndex(currentLiv);
    int k = currentPan - 1;
    if (!panTables[lv].allocated() || k < 0 || k >= panTables[lv].count()) return;
    const PanRec& p = panTables[lv][k];
    switch (p.kind) {
    case 0: currentFnd = p.type + 1; break;
    case 1: currentMur = p.type + 1; break;
    case 2: currentTrv = p.type + 1; break;
    default: break;
    }
    currentCor = p.corType + 1;
}

// Keeps the user at the same place across a level change. The solaio is re-picked at its old
// centroid, and the panel at the midpoint of its alignment's two nodes, both on the new level. A
// failed pick falls back to item 1.
void DispatchLevel() {
    int prev = LevelIndex(previousLiv);
    int lv = LevelIndex(currentLiv);
    (void)lv;
    if (currentSol >= 1 && currentSol <= modelCounts.solCounts[prev] &&
        solTables[prev].allocated()) {
        IntPoint c = solTables[prev][currentSol - 1].centroid;
        int k = 0;
        currentSol = PickSol(c.x, c.y, k) ? k : 1;
    }
    if (currentPan >= 1 && currentPan <= modelCounts.panCounts[prev] &&
        panTables[prev].allocated()) {
        int a = panTables[prev][currentPan - 1].align;
        if (a >= 0 && a < alignTable.count() && alignTable.allocated()) {
            const AlignRec& al = alignTable[a];
            if (al.nodA >= 0 && al.nodA < nodTable.count() && al.nodB >= 0 &&
                al.nodB < nodTable.count()) {
                const NodRec& na = nodTable[al.nodA];
                const NodRec& nb = nodTable[al.nodB];
                // 64-bit sums: two coordinates near the 32-bit limit must not overflow.
                auto x = static_cast<int32_t>((static_cast<int64_t>(na.x) + nb.x) / 2);
                auto y = static_cast<int32_t>((static_cast<int64_t>(na.y) + nb.y) / 2);
                int k = 0;
                currentPan = PickPan(x, y, k) ? k : 1;
            }
        }
    }
    // The panel cursor has just been re-picked, so with a wall model built, its macro panel is
    // looked up again.
    if (modelState[3]) {
        int m = 0;
        currentMcp = FindMcpOfPan(currentPan - 1, m) ? m : 1;
    }
    // The mapping is done, so the next level change measures from this one.
    previousLiv = currentLiv;
    RefreshGridWindows();
    RefreshDrawingWindows();
}

} // namespace

// Sets one cursor and dispatches the change. It returns false during a batch edit, for an unknown
// kind, or when the value is unchanged; in that last case pendingChangeCode is cleared. The
// per-level kinds count on the current level.
bool SelectCurrent(int kind, int index) {
    if (batchEditActive) return false;
    int lv = LevelIndex(currentLiv);
    int lo = 1;
    int hi = 0;
    int32_t* cur = nullptr;
    // previousLiv has to be captured before the switch overwrites currentLiv.
    if (kind == ikLiv) previousLiv = currentLiv;
    switch (kind) {
    case ikLiv: cur = &currentLiv; lo = 0; hi = modelCounts.livCount - 1; break;
    case ikMur: cur = &currentMur; hi = modelCounts.murCount; break;
    case ikFnd: cur = &currentFnd; hi = modelCounts.fndCount; break;
    case ikImp: cur = &currentImp; hi = modelCounts.impCount; break;
    case ikApr: cur = &currentApr; hi = modelCounts.aprCount; break;
    case ikCor: cur = &currentCor; hi = modelCounts.corCount; break;
    case ikTrv: cur = &currentTrv; hi = modelCounts.trvCount; break;
    case ikTir: cur = &currentTir; hi = modelCounts.tirCounts[lv]; break;
    case ikRip: cur = &currentRip; hi = modelCounts.ripCount; break;
    case ikArm: cur = &currentArm; hi = modelCounts.armCount; break;
    case ikNod: cur = &currentNod; hi = modelCounts.nodCount; break;
    case ikPan: cur = &currentPan; hi = modelCounts.panCounts[lv]; break;
    case ikPanApr: cur = &currentPanApr; hi = 8; break;
    case ikPar: cur = &currentPar; hi = modelCounts.parCount; break;
    case ikSol: cur = &currentSol; hi = modelCounts.solCounts[lv]; break;
    case ikMcp: cur = &currentMcp; hi = modelCounts.mcpCounts[lv]; break;
    case ikTrt: cur = &currentTrt; hi = TrtCount(lv, currentPar - 1); break;
    case ikElemCheck:
        cur = &currentElemCheck;
        hi = analisi ? analisi->ElementCheckCount(lv) : 1;
        break;
    case ikRib: cur = &currentRib; hi = modelCounts.ribCount; break;
    case ikCheck: cur = &currentCheck; lo = 0; hi = 15; break;
    case ikLod: cur = &currentLod; lo = 0; hi = 8; break;
    case ikPshCase: cur = &currentPshCase; PushoverCaseRange(lo, hi); break;
    case ikMode: cur = &currentMode; lo = 0; hi = analisi ? analisi->ModeCount() - 1 : 0; break;
    case ikIstoPage: cur = &currentIstoPage; lo = 0; hi = SeismicZone() != 0 ? 1 : 0; break;
    default: return false;
    }
    // An empty table gives hi < lo, so the range collapses to lo and any index becomes lo.
    if (hi < lo) hi = lo;
    // Out-of-range indexes wrap rather than clamp. Example: 5 walls, index 6 gives 1, and index 0
    // gives 5. This is what lets the next and previous buttons cycle.
    if (index > hi) index = lo;
    else if (index < lo) index = hi;
    if (index == *cur) {
        pendingChangeCode = 0;
        return false;
    }
    *cur = index;
    pendingChangeCode = kind;
    DispatchCurrentChange();
    return true;
}

// Reports a data change. While notifications are held it does nothing. During a batch edit it only
// deletes the 3D model, and a code of 0 only clears pendingChangeCode. Otherwise the model is
// invalidated before the dispatch, so the windows refresh against the regenerated state.
bool NotifyDataChanged(int code, int depth) {
    if (changeNotificationHeld) return false;
    if (batchEditActive) {
        DeleteModel3d();
        return false;
    }
    pendingChangeCode = code;
    if (code == 0) return false;
    InvalidateModel(depth);
    DispatchCurrentChange();
    pendingChangeCode = 0;
    RefreshReportPreview();
    return true;
}

// cdEdit marks the model changed and stops there. cdTopology also voids the generated, checked and
// wall-model stages. Both cdModel and cdTopology void the analysis and regenerate when the grids
// pass. Any other depth is ignored. It returns whether the unasked check let generation run.
bool InvalidateModel(int depth) {
    if (depth == cdEdit) {
        modelState[0] = 0;
        // The save command is enabled by the next timer tick.
        commandsDirty = true;
        return false;
    }
    if (depth != cdModel && depth != cdTopology) return false;
    if (depth == cdTopology) {
        if (modelState[6]) DeleteAnalysisObjects();
        modelState[5] = modelState[4] = modelState[3] = 0;
    }
    const bool generated = UnaskedCheckMayRun();
    if (generated) {
        uint8_t before = modelState[5];
        modelState[5] = GenerateModel() ? 1 : 0;
        // A regeneration that flips the generated flag changes the model state, so modelState[0]
        // is cleared.
        if (modelState[5] != before) modelState[0] = 0;
        Post(frmCheck);
    }
    commandsDirty = true;
    modelState[6] = 0;
    // RevalidatePushoverCase goes through SelectCurrent, which overwrites pendingChangeCode. The
    // caller's code is saved here so that NotifyDataChanged still dispatches it.
    int32_t saved = pendingChangeCode;
    RevalidatePushoverCase();
    ResetIstoPageIfStatic();
    pendingChangeCode = saved;
    SetActiveChecks();
    PostAll({tbSismici, tbStatici, grxComb, tbQph, tbQst});
    FormHandle* modelWindows[] = {frmDisPar, grxRib, grxPar, grxTrt, grxMcp, d3Mdl};
    // These windows need the generated model, so they are refreshed if generation succeeded and
    // closed if it did not.
    for (FormHandle* f : modelWindows) {
        if (modelState[5]) Post(f);
        else CloseForm(f);
    }
    // The analysis was just voided, so every result window closes whatever the depth.
    FormHandle* resultWindows[] = {frmDisDom,   frmDisImpS,  frmDisImpV,  frmDisPushover,
                                   frmDisIsto,  grxVptSt,    grxVplSt,    grxVptSi81,
                                   grxVptSi08,  grxVerFnd,   grxPshVer96, grxPshVer08,
                                   grxPshAna08, grxPshMecc,  grxQvu96,    grxQvu08,
                                   grxQms};
    for (FormHandle* f : resultWindows) CloseForm(f);
    RefreshGridWindows();
    RefreshDrawingWindows();
    RefreshReportPreview();
    modelState[0] = 0;
    TellRemovedSections();
    return generated;
}

// ik codes come from selections and cc codes from data changes. Most share a branch, but ikTrv and
// ccTrv differ. Branches that call SelectCurrent dispatch again with its code, which overwrites
// pendingChangeCode. The 3D model is posted for every code, including unknown ones.
void DispatchCurrentChange() {
    int lv = LevelIndex(currentLiv);
    switch (pendingChangeCode) {
    case ikLiv:
    case ccLiv:
        DispatchLevel();
        break;
    case ikMur:
    case ccMur:
        PostAll({grxMur, grxRinPan, grxRip});
        // The wall's reinforcement type follows the wall, through a nested selection that posts
        // grxArm.
        if (currentMur >= 1 && currentMur <= murTable.count() && murTable.allocated())
            SelectCurrent(ikArm, murTable[currentMur - 1].armType + 1);
        break;
    case ikFnd:
    case ccFnd: Post(grxFnd); break;
    case ikImp:
    case ccImp: Post(grxImp); break;
    case ikApr:
    case ccApr: PostAll({grxApr, grxAprPan, frmDisPar, frmDisPan}); break;
    case ikCor:
    case ccCor: Post(grxCor); break;
    case ikTrv: Post(grxTrv); break;
    case ccTrv: PostAll({grxPan, grxRinPan, grxTrv}); break;
    case ikTir:
    case ccTir:
        Post(grxTir);
        if (frmDisPia) frmDisPia->FlashCurrentTir();
        break;
    case ikRip:
    case ccRip: PostAll({grxRinPan, grxRip}); break;
    case ikArm:
    case ccArm: Post(grxArm); break;
    case ikNod:
    case ccNod:
        Post(grxNod);
        if (frmDisPia) frmDisPia->FlashCurrentNod();
        break;
    case ikPan:
    case ccPan:
        // The wall and macro panel holding the panel are only known once the wall model is built.
        if (modelState[3]) {
            currentPar = ParOfPan(lv, currentPan - 1) + 1;
            int m = 0;
            if (FindMcpOfPan(currentPan - 1, m)) currentMcp = m;
        }
        SelectPanTypes();
        PostAll({grxPan, grxRinPan, grxAprPan, grxCor, grxFnd, grxMur, grxTrv,
                            frmDisPan, grxPar, grxTrt, grxVptSt, grxVplSt, grxVptSi81,
                            grxVptSi08, grxVerFnd, frmDisPar});
        if (frmDisPia) frmDisPia->FlashCurrentPan();
        break;
    case ikPanApr:
    case ccPanApr:
        Post(grxAprPan);
        if (frmDisPia) frmDisPia->FlashCurrentApn();
        break;
    case ikPar:
    case ccPar:
        // A wall with segments keeps the current panel if it holds it. Otherwise the panel moves
        // to the wall's first panel, and the element check moves to the wall's first segment when
        // the level's model exists.
        if (TrtCount(lv, currentPar - 1) > 0) {
            if (!ParHoldsPan(lv, currentPar - 1, currentPan - 1)) {
                int first = FirstPanOfPar(lv, currentPar - 1);
                if (first >= 0) currentPan = first + 1;
            }
            SelectPanTypes();
            if (LevelModelExists(lv)) currentElemCheck = FirstSegmentOfPar(lv, currentPar - 1);
        }
        PostAll({grxPar, grxPan, grxRinPan, grxAprPan, grxCor, grxMur, grxTrt,
                            grxVptSt, grxVplSt, grxVptSi81, grxVptSi08, frmDisPan, frmDisPar,
                            frmDisImpS, frmDisImpV});
        if (frmDisPia) frmDisPia->FlashCurrentPar();
        break;
    case ikSol:
    case ccSol:
        PostAll({grxSol, grxQuoSol, grxImp});
        if (frmDisPia) frmDisPia->FlashCurrentSol();
        break;
    case ikMcp:
    case ccMcp:
        if (modelState[3]) {
            currentPar = ParOfMcp(lv, currentMcp - 1) + 1;
            if (!McpHoldsPan(lv, currentMcp - 1, currentPan - 1))
                currentPan = FirstPanOfMcp(lv, currentMcp - 1) + 1;
            SelectPanTypes();
        }
        PostAll({grxMcp, grxPan, grxRinPan, grxAprPan, frmDisPan, grxPar, grxTrt,
                            grxVptSt, grxVplSt, grxVptSi81, grxVptSi08, grxVerFnd, frmDisPar});
        break;
    case ikTrt:
        // The segment cursor is mirrored into the element-check cursor of the same wall and
        // segment.
        currentElemCheck = FindElementCheck(lv, currentPar - 1, currentTrt - 1);
        Post(grxTrt);
        break;
    case ikElemCheck:
        // Selecting a check entry selects its panel too, through a nested ikPan dispatch.
        if (analisi) SelectCurrent(ikPan, analisi->ElementCheckPan(lv, currentElemCheck) + 1);
        PostAll({grxTrt, grxVptSt, grxVplSt, grxVptSi81, grxVptSi08, grxVerFnd,
                            frmDisImpS, frmDisImpV});
        break;
    case ikRib:
    case ccRib:
        if (analisi && ribTable.allocated() && currentRib >= 1 && currentRib <= ribTable.count()) {
            RunOverturningCheck(currentRib - 1);
            currentPar = ribTable[currentRib - 1].wall + 1;
        }
        // The summaries hold the worst section and whether the check was made at all: a
        // section placed, moved or deleted after the analysis changes them, and with them the
        // rows of the improvement table and the bars of the histogram.
        if (pendingChangeCode == ccRib && modelState[6] && ComputeCheckSummary())
            PostAll({tbQph, tbQst, grxQms, frmDisIsto});
        PostAll({grxRib, grxPar, grxVptSt, grxVplSt, grxVptSi81, grxVptSi08,
                            grxVerFnd, frmDisPar});
        break;
    case ikCheck:
    case ccAnalysisSettings:
        PostAll({grxVptSt, grxVplSt, grxVptSi81, grxVptSi08, grxVerFnd, frmDisImpS,
                            frmDisImpV, grxComb});
        break;
    case ikPshCase:
    case ccPshCase:
        PostAll({grxPshVer96, grxPshVer08, grxPshAna08, grxPshMecc, frmDisPushover,
                            frmDisSpettro, frmDisImpS});
        break;
    case ikMode: Post(grxDin); break;
    case ikIstoPage: Post(frmDisIsto); break;
    default: break;
    }
    Post(d3Mdl);
}

// Rows are checked in node, panel and solaio order, and only in the grids that are open. The first
// row whose CheckRow is nonzero stops the scan and makes the result false.
bool ValidateOpenGrids() {
    int lv = LevelIndex(currentLiv);
    if (grxNod) {
        for (int r = 0; r < modelCounts.nodCount; ++r)
            if (grxNod->CheckRow(r) != 0) return false;
    }
    if (grxPan) {
        for (int r = 0; r < modelCounts.panCounts[lv]; ++r)
            if (grxPan->CheckRow(r) != 0) return false;
    }
    if (grxSol) {
        for (int r = 0; r < modelCounts.solCounts[lv]; ++r)
            if (grxSol->CheckRow(r) != 0) return false;
    }
    return true;
}

bool UnaskedCheckMayRun() {
    // A floor still without its nodes fails before its row would be checked, which would take
    // the user to its nodes cell from the cell being typed.
    checkHeld = ListIncompleteRecords();
    if (checkHeld) {
        Post(frmCheck);
        return false;
    }
    return ValidateOpenGrids();
}

// CheckModel runs only while modelState[4] is clear, which a topology change resets, so repeated
// view requests do not re-check. The wall model is built only when walls are asked for and the
// check passed.
void CheckModelForViews(bool walls) {
    if (!modelState[4] && UnaskedCheckMayRun()) {
        modelState[4] = CheckModel() ? 1 : 0;
        modelState[0] = 0;
    }
    if (walls && modelState[4] && !modelState[3]) modelState[3] = BuildWallModel() ? 1 : 0;
    TellRemovedSections();
}

// Collects every removal not yet reported into one warning. Example: a line "   wall 3" is added
// as "wall 3". The check window and the commands are refreshed before the message box.
void TellRemovedSections() {
    const std::vector<std::string> lines = TakeUntoldRibRemovals();
    if (lines.empty()) return;
    std::string text = LoadStr(kStrRibRemovedIntro);
    for (const std::string& line : lines) {
        // The check messages mark a warning by its leading blanks.
        const size_t from = line.find_first_not_of(' ');
        text += "\n" + (from == std::string::npos ? line : line.substr(from));
    }
    PostFormRequest(frmCheck, rqRefresh);
    commandsDirty = true;
    host().ShowMessage(LoadStr(kStrRibRemovedCaption), text, Host::Icon::Warning);
}

// The low five bits of tag hold the request and the higher bits are kept. Example: tag 70 with
// code 3 gives 64 + 3 = 67, and FormRequestCode(67) returns 3. A code of 0 clears the request
// without invalidating the form.
void PostFormRequest(FormHandle* form, int code) {
    if (!form) return;
    form->tag = (form->tag / 32) * 32 + code;
    if (code != 0) {
        form->InvalidateForm();
        commandsDirty = true;
    }
}

int FormRequestCode(int tag) { return tag % 32; }

void CloseForm(FormHandle* form) {
    if (form) form->CloseForm();
}

void RefreshGridWindows() {
    PostAll({grxLiv, grxCar, grxNod, grxMur, grxFnd, grxImp, grxApr, grxCor, grxTrv,
                        grxPan, grxSol, grxLod, grxTir, grxRip, grxPar, grxTrt, grxMcp, grxComb,
                        grxAprPan, grxRinPan, grxQuoSol, grxVptSt, grxVplSt, grxVptSi81,
                        grxVptSi08, grxRib, grxVerFnd, grxPshVer96, grxPshVer08, grxPshAna08,
                        grxPshMecc, grxQvu96, grxQvu08, grxQms, tbStampaTab, tbStampaDis});
}

void RescaleOpenGrids() {
    GridFormHandle* grids[] = {grxGen,     grxLiv,      grxCar,      grxNod,     grxLod,
                               grxPan,     grxRinPan,   grxAprPan,   grxSol,     grxQuoSol,
                               grxTir,     grxMur,      grxFnd,      grxImp,     grxApr,
                               grxCor,     grxTrv,      grxRip,      grxArm,     grxPar,
                               grxTrt,     grxMcp,      grxComb,     grxDin,     grxPshMecc,
                               grxVptSt,   grxVplSt,    grxVptSi81,  grxVptSi08, grxRib,
                               grxVerFnd,  grxPshVer96, grxPshAna08, grxPshVer08, grxQvu96,
                               grxQvu08,   grxQms};
    for (GridFormHandle* g : grids)
        if (g) g->RescaleToFont();
}

void RefreshReportPreview() { Post(tbTprw); }

void RefreshDrawingWindows() {
    PostAll({frmDisPia, frmDisPan, frmDisDom, frmDisImpS, frmDisImpV, frmDisPar,
                        frmDisPushover, frmDisSpettro, frmDisIsto});
}

// In the 4-per-block layout, angle = case / (4 × distributions). Example: 3 distributions, case 22
// gives angle 1.
int PushoverCaseAngle() {
    if (Dm1996InForce()) return currentPshCase / DistributionCount();
    return currentPshCase / (4 * DistributionCount());
}

int PushoverCaseLimitState() {
    if (Dm1996InForce()) return 0;
    return currentPshCase % 4;
}

int PushoverCaseDistribution() {
    return ScannedDistribution(currentPshCase / 4);
}

bool IsLimitStateSelected(int ls) {
    if (Dm1996InForce()) return true;
    if (ls >= 0 && ls <= 3) return (projectSettings.limitStateMask >> ls) & 1;
    return true;
}

// Tries the next four cases and stops at the first whose limit state is selected. A step past hi
// is wrapped to lo by SelectCurrent. The remainder is normalised because RevalidatePushoverCase
// can start from -1.
void NextPushoverCase() {
    if (Dm1996InForce()) {
        SelectCurrent(ikPshCase, currentPshCase + 1);
        return;
    }
    for (int i = 1; i <= 4; ++i) {
        int c = currentPshCase + i;
        if (IsLimitStateSelected(((c % 4) + 4) % 4)) {
            SelectCurrent(ikPshCase, c);
            return;
        }
    }
}

void PrevPushoverCase() {
    if (Dm1996InForce()) {
        SelectCurrent(ikPshCase, currentPshCase - 1);
        return;
    }
    // Unlike the forward step, this wraps within the total itself. Example: case 0 with a total of
    // 24 tries 23, 22, and so on.
    int total = 4 * AngleCount() * DistributionCount();
    if (total <= 0) return;
    for (int i = 1; i <= 4; ++i) {
        int c = ((currentPshCase - i) % total + total) % total;
        if (IsLimitStateSelected(c % 4)) {
            SelectCurrent(ikPshCase, c);
            return;
        }
    }
}

namespace {
// Keeps the angle and distribution and cycles the limit state within the block. Example: case 9
// (base 8, limit state 1) with dir -1 and limit state 0 selected gives 8. With no other state
// selected, the fourth try lands on the case itself and SelectCurrent returns false.
void StepLimitState(int dir) {
    if (Dm1996InForce()) return;
    int base = currentPshCase - currentPshCase % 4;
    int ls = currentPshCase % 4;
    for (int i = 1; i <= 4; ++i) {
        int next = ((ls + dir * i) % 4 + 4) % 4;
        if (IsLimitStateSelected(next)) {
            SelectCurrent(ikPshCase, base + next);
            return;
        }
    }
}
} // namespace

void NextLimitState() { StepLimitState(+1); }
void PrevLimitState() { StepLimitState(-1); }

// Steps back one and then forward, so the case stays put if its limit state is still selected and
// otherwise moves to the next selected one. Example: case 5 with only limit state 2 selected tries
// 5, then takes 6.
void RevalidatePushoverCase() {
    currentPshCase = currentPshCase - 1;
    NextPushoverCase();
}

void ResetIstoPageIfStatic() {
    if (SeismicZone() == 0) currentIstoPage = 0;
}

namespace {

constexpr int kFndFactorName = 62420;
constexpr int kFndFactorCaptions = 21224; // "fs1", "fs2"

// A value set for one code that a switch of the code replaced, named by its row and column.
void TellSwitchedValue(int name, int row, int caption, double old, double now, bool putBack) {
    const TypedField field{FillText(LoadStr(name), {std::to_string(row + 1), LoadStr(caption)}),
                           0, 0, false, 2, {}};
    if (putBack)
        TellPutBackValue(field, old, now);
    else
        TellReplacedValue(field, old, now);
}

// The foundation types' safety factors follow the code chosen: those each type held for that
// code, or its own. A factor the user set for the code left (not that code's own) and one put
// back are told, which value replaced which.
void SwitchFndSafetyFactors(short from, short to) {
    for (int i = 0; i < fndTable.count(); ++i)
        for (const FndFactorChange& c : SwitchFndFactors(fndTable[i], from, to))
            TellSwitchedValue(kFndFactorName, i, kFndFactorCaptions + c.factor, c.old * 0.01,
                              c.now * 0.01, c.putBack);
}

constexpr int kCombinationName = 66201;
constexpr int kCombinationCaptions = 23313; // "S.limite", then "Pe min" .. "Sis + -"
constexpr int kLabelReplaced = 66202;

// The load combinations follow the code chosen as the foundation factors do; their names stay.
void SwitchCombinations(short from, short to) {
    for (size_t i = 0; i < kCombinationCount; ++i) {
        const int row = static_cast<int>(i);
        for (const CombinationChange& c : SwitchCombination(combinations[i], row, from, to)) {
            if (c.factor >= 0) {
                // Caption offset 0 names the label column, so factor n takes caption n + 1.
                TellSwitchedValue(kCombinationName, row, kCombinationCaptions + 1 + c.factor,
                                  c.old, c.now, c.putBack);
                continue;
            }
            // A negative factor marks a label change, reported with the old and new labels.
            const std::string name = FillText(LoadStr(kCombinationName),
                                              {std::to_string(row + 1),
                                               LoadStr(kCombinationCaptions)});
            TellTypedValue(FillText(LoadStr(kLabelReplaced), {name, c.oldLabel, c.newLabel}));
        }
    }
}

// The storeys' amplification, read by the D.M. 1996 vulnerability alone: one the user set stays,
// one that was the default of the code left becomes the default of the code chosen.
void SwitchLivDefaultPercent(short from, short to) {
    ReleaseLivDefaultPercent(from);
    FillLivDefaultPercent(to);
}

} // namespace

void SetNormativeCode(short code) {
    // The stored value is compared, so that a damaged one is replaced by either choice. The
    // values each code reads alone (the D.M. 1996 zone, intensity and structure factors, the
    // masonry's older-code seismic factor) have fields of their own and stay as the user left
    // them through a switch and back, but for a D.M. 1996 zone nobody chose, which follows the
    // site; the pushover distribution chosen for NTC 2008 stays too, as D.M. 1996 takes the
    // linear one whatever it holds.
    if (code != kNtc2008 && code != kDm1996) return;
    // Only the two known codes are taken, and choosing the current one does nothing.
    if (projectSettings.normativeCode == code) return;
    // A damaged value was read as NTC 2008's, whose values the project holds.
    const short from = IsDm1996(projectSettings.normativeCode) ? kDm1996 : kNtc2008;
    projectSettings.normativeCode = code;
    // The model is invalidated first. The case is then reset to 0, and only after that are the
    // values switched, so their reports are not overwritten by those steps.
    NotifyDataChanged(ccAnalysisSettings, cdModel);
    SelectCurrent(ikPshCase, 0);
    // What the switch replaces is all its status says: a note of an earlier command would read
    // as one of the switch's.
    statusText.clear();
    // All the reports below share this round: the first one replaces statusText and the rest are
    // appended to it.
    const TypedValueRound round;
    if (Dm1996InForce()) FollowSiteDmZone();
    SetActiveChecks();
    // A damaged stored value read as NTC 2008 gives from == code when NTC 2008 is chosen, so
    // nothing is switched.
    if (from != code) {
        SwitchCombinations(from, code);
        SwitchFndSafetyFactors(from, code);
        SwitchLivDefaultPercent(from, code);
    }
    CloseForm(tbQph);
    CloseForm(tbQst);
}

// Sets the cursors to their first items and clears the check messages. RevalidatePushoverCase then
// moves case 0 onto a selected limit state, which may make it nonzero. Nothing is dispatched.
void ResetCurrentItems() {
    for (int32_t* v : {&currentLiv, &currentNod, &currentPan, &currentPanApr, &currentSol,
                       &currentPar, &currentTrt, &currentMur, &currentImp, &currentApr,
                       &currentCor, &currentTrv, &currentTir, &currentRip, &currentArm,
                       &currentFnd, &currentRib, &currentMcp, &currentElemCheck, &currentLod,
                       &previousLiv, &mirroredView})
        *v = 1;
    currentPshCase = currentCheck = currentIstoPage = 0;
    showEnvelope = true;
    RevalidatePushoverCase();
    ResetIstoPageIfStatic();
    DeleteCheckMessages();
    checkHeld = false;
    commandsDirty = true;
}

// Saves a subset of the cursors and puts them back on destruction. The other cursors, and any
// windows posted meanwhile, are left as they are.
CurrentItemsKeeper::CurrentItemsKeeper()
    : m_liv(currentLiv), m_pan(currentPan), m_sol(currentSol), m_par(currentPar),
      m_pshCase(currentPshCase),
      m_check(currentCheck), m_envelope(showEnvelope) {}

CurrentItemsKeeper::~CurrentItemsKeeper() {
    currentLiv = m_liv;
    currentPan = m_pan;
    currentSol = m_sol;
    currentPar = m_par;
    currentPshCase = m_pshCase;
    currentCheck = m_check;
    showEnvelope = m_envelope;
}

namespace {

// Nesting depth of CommandNotes. Only the outermost instance gathers and places notes.
int notesDepth = 0;
// What the commits of the running command said; where it hands them on, and to whom they were
// handed with what.
std::string commandNotes;
const FormHandle* handTo = nullptr;
const FormHandle* handedTo = nullptr;
std::string handedNotes;

} // namespace

// Starts a command's notes. When the command comes from the form that notes were handed to, it
// takes those notes over. A command with no form also drops the handed notes, while a command from
// another form leaves them pending.
CommandNotes::CommandNotes(const FormHandle* form) {
    if (notesDepth++ > 0) return;
    commandNotes.clear();
    handTo = nullptr;
    // A new command of the user's drops a word its request never took.
    if (form && form == handedTo) commandNotes = std::move(handedNotes);
    if (!form || form == handedTo) {
        handedNotes.clear();
        handedTo = nullptr;
    }
}

// If HandNotesTo was called, the notes are parked for that form instead of being shown. Otherwise
// they are put in front of the status. Example: notes "A." with status "Saved" give "A. Saved",
// and with status " x" give "A. x".
CommandNotes::~CommandNotes() {
    if (--notesDepth > 0) return;
    if (handTo) {
        handedNotes = std::exchange(commandNotes, {});
        handedTo = std::exchange(handTo, nullptr);
        return;
    }
    const std::string said = std::exchange(commandNotes, {});
    // A status that still begins with the word (the command wrote none of its own) is left.
    if (said.empty() || statusText.compare(0, said.size(), said) == 0) return;
    const bool blank = statusText.empty() || statusText.front() == ' ';
    statusText = said + (blank ? "" : " ") + statusText;
}

// Outside a command nothing is gathered.
void NoteTypedValue(const std::string& note) {
    if (notesDepth > 0) commandNotes += note;
}

void HandNotesTo(const FormHandle* form) {
    if (notesDepth > 0) handTo = form;
}

namespace {

int typedRoundDepth = 0;
bool typedRoundTold = false;
constexpr int kValueReplaced = 62402, kValuePutBack = 66200;

} // namespace

// Inside a TypedValueRound, the first report replaces statusText and later ones append. Outside a
// round, each report replaces the one before.
void TellTypedValue(const std::string& note) {
    NoteTypedValue(note);
    if (typedRoundDepth > 0 && typedRoundTold) {
        statusText += note;
        return;
    }
    statusText = note;
    typedRoundTold = typedRoundDepth > 0;
}

namespace {

void TellValueReplaced(int text, const TypedField& field, double old, double now) {
    const char separator = host().DecimalSeparator();
    TellTypedValue(FillText(LoadStr(text), {field.name, ShownTypedValue(field, old, separator),
                                            ShownTypedValue(field, now, separator)}));
}

} // namespace

void TellReplacedValue(const TypedField& field, double old, double now) {
    TellValueReplaced(kValueReplaced, field, old, now);
}

void TellPutBackValue(const TypedField& field, double old, double now) {
    TellValueReplaced(kValuePutBack, field, old, now);
}

// Only the outermost round resets the flag, so nested rounds keep appending to the first report.
TypedValueRound::TypedValueRound() {
    if (typedRoundDepth++ == 0) typedRoundTold = false;
}

TypedValueRound::~TypedValueRound() {
    if (--typedRoundDepth == 0) typedRoundTold = false;
}

namespace {

// The notes of each target kind, by box.
std::array<std::map<int, std::string>, 8> typedValueNotes;

// Kinds outside 0..7 have no map, and every note function ignores them.
std::map<int, std::string>* NotesOf(int kind) {
    return kind >= 0 && kind < static_cast<int>(typedValueNotes.size())
               ? &typedValueNotes[static_cast<size_t>(kind)]
               : nullptr;
}

} // namespace

// An empty note erases the box's entry, so that box adds nothing.
void SetTypedValueNote(int kind, int box, const std::string& note) {
    std::map<int, std::string>* notes = NotesOf(kind);
    if (!notes) return;
    if (note.empty()) notes->erase(box);
    else (*notes)[box] = note;
}

void ClearTypedValueNotes(int kind) {
    if (std::map<int, std::string>* notes = NotesOf(kind)) notes->clear();
}

// Joins the kind's notes in ascending box order and clears them, so they are used once. Example:
// boxes 3 "b" and 1 "a" give "ab". Text that already begins with them is returned unchanged.
std::string WithTypedValueNote(int kind, const std::string& text) {
    std::map<int, std::string>* notes = NotesOf(kind);
    if (!notes || notes->empty()) return text;
    std::string said;
    for (const auto& [box, note] : *notes) said += note;
    notes->clear();
    if (text.compare(0, said.size(), said) == 0) return text;
    return said + text;
}
