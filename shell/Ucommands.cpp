#include "shell/Ucommands.h"

#include <algorithm>
#include <span>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unrib.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "analysis/Unvuln.h"
#include "drawings/Udrawings.h"
#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "model/Usafefile.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"
#include "view3d/U3dmdl.h"

namespace {

constexpr int kAnalysisCaption = 9120;
constexpr int kNoAnalysisModel = 9121;
constexpr int kCheckCaption = 9128;
constexpr int kCheckPassed = 9129;
// The levels of the new analysis state, which steps the meter once a level.
int AnalysisLevels() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

// The meter's steps of AnalyseModel before the local checks and the pushover, which have
// ranges of their own: three, and the new analysis state's; the check and generation take
// theirs before them.
int AnalysisSteps() {
    return 3 + AnalysisLevels();
}

// A fresh model check and generation of the analysis model. The invalidation generates it
// itself when a check the user did not ask for may run; a second generation would check and
// build the same model again. Otherwise the user's command checks it: what the check removes
// is told in the check window, and the tables show the model as it left it.
void CheckAndGenerate(CommandWindows& windows, bool markChange) {
    statusText.clear();
    if (!InvalidateModel(cdTopology)) {
        uint8_t before = modelState[5];
        modelState[5] = GenerateModel() ? 1 : 0;
        if (markChange && modelState[5] != before) modelState[0] = 0;
        RefreshGridWindows();
        RefreshDrawingWindows();
        PostFormRequest(frmCheck, rqRefresh);
    }
    if (modelState[1] || modelState[2]) windows.ShowCheckWindow();
    commandsDirty = true;
}

// No analysis model came out of the check: the check window says why, with a line of its own
// when the check left none.
void ShowWhyNoModel(CommandWindows& windows) {
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    if (checkMessages->empty()) checkMessages->push_back(LoadStr(kNoAnalysisModel));
    windows.ShowCheckWindow();
    PostFormRequest(frmCheck, rqRefresh);
}

// The analysis chain on the generated model, from the panels' values to the check summary;
// false, with the results dropped, when a step leaves a value that is not a finite number. It
// touches the model and the results alone: no window.
bool AnalyseModel() {
    RecomputeAllPans();
    ComputeStoreyMasses();
    StepMeter(1);
    DeleteRisAnalisi();
    DeleteAnalisi();
    {
        const MeterShare share(AnalysisLevels());
        analisi = new cAnalisi;
    }
    risAnalisi = new cRisAnalisi;
    BuildElementChecks();
    StepMeter(1);
    SetupElasticStoreys();
    StepMeter(1);
    RunStaticLocalChecks();
    bool sound = AnalysisResultsFinite() && StoreyWeightsFound();
    if (sound && SeismicZone() != 0) {
        // A saved project records how many incidence angles its stored results hold.
        modelCounts.wallModelSizes.incidenceAngleCount = projectSettings.incidenceAngleCount;
        RunPushover();
        sound = AnalysisResultsFinite() && CapacityCurvesFound();
        if (sound) {
            RunSeismicLocalChecks();
            sound = AnalysisResultsFinite();
        }
    }
    if (sound) {
        RunOverturningChecks();
        sound = AnalysisResultsFinite();
    }
    modelState[0] = 0;
    if (sound) {
        modelState[6] = 1;
        ComputeCheckSummary();
    } else {
        DeleteAnalysisObjects();
        modelState[6] = 0;
    }
    return sound;
}

// The analysis of the generated model under the meter the command opened, which it closes;
// false, with the reason in the check messages, when it gave no sound results.
bool RunAnalysis() {
    // An analysis model kept from a file has not been through the check: masonry without
    // strength would give empty curves and failed checks with no word of why.
    if (!CheckMasonryStrengths()) {
        ShowMeter("");
        return false;
    }
    bool sound = false;
    RunLongWork([&sound] { sound = AnalyseModel(); });
    ShowMeter("");
    RefreshGridWindows();
    RefreshDrawingWindows();
    RefreshReportPreview();
    commandsDirty = true;
    return sound;
}

// Every section deleted after the analysis: the analysis makes its own again, as it does on a
// table it never had; nothing else of the results depends on the sections.
void MakeDeletedSectionsAgain() {
    if (modelCounts.ribCount != 0 || !analisi || !modelState[6] || !BuildRibSections()) return;
    for (int i = 0; i < modelCounts.ribCount; ++i)
        RunOverturningCheck(i);
    ComputeCheckSummary();
    modelState[0] = 0;
    RefreshGridWindows();
    RefreshDrawingWindows();
    RefreshReportPreview();
    commandsDirty = true;
}

void Analyse(CommandWindows& windows) {
    // The meter is up from the start of the work, the check and generation its first step.
    const bool work = !modelState[5] || !modelState[6];
    const int checkSteps = modelState[5] ? 1 : CheckAndGenerationSteps();
    if (work) {
        ShowMeter(LoadStr(kAnalysisCaption));
        StepMeter(-(checkSteps + AnalysisSteps()));
    }
    if (!modelState[5]) {
        {
            // On a large building the check and generation take seconds: the meter moves
            // storey by storey.
            const MeterShare share(checkSteps);
            CheckAndGenerate(windows, true);
        }
        // Analysing an empty analysis model would report results for nothing.
        if (!modelState[5]) {
            ShowMeter("");
            ShowWhyNoModel(windows);
            return;
        }
    } else if (work) {
        StepMeter(1);
    }
    if (modelState[6]) {
        if (work) ShowMeter("");
        MakeDeletedSectionsAgain();
    } else if (!RunAnalysis()) {
        windows.ShowCheckWindow();
        PostFormRequest(frmCheck, rqRefresh);
        return;
    }
    windows.ShowStaticSummary();
    if (SeismicZone() != 0) windows.ShowSeismicSummary();
}

} // namespace

void ModelCheckCommand(CommandWindows& windows) {
    CheckAndGenerate(windows, false);
    // The sections the check removed are named as an edit that removes them names them.
    TellRemovedSections();
    if (!modelState[5]) ShowWhyNoModel(windows);
    // A check that finds nothing says so: silence would look like a command that did not run.
    else if (!modelState[1] && !modelState[2])
        host().ShowMessage(LoadStr(kCheckCaption), LoadStr(kCheckPassed), Host::Icon::Information);
}

void AnalysisCommand(CommandWindows& windows) {
    Analyse(windows);
    // The sections its check removed are named once the work is over, whatever became of it.
    TellRemovedSections();
}

namespace {

using C = CommandId;

void Refresh(FormHandle* form) {
    if (form) PostFormRequest(form, rqRefresh);
}

// The menu commands that open windows; false for any other command.
bool RunWindowCommand(CommandId id) {
    const int code = projectSettings.normativeCode;
    // The command and the window it opens may both compute from the site hazard: one message.
    const HazardNotice hazardNotice;
    switch (Command(id).action) {
    case C::E_Pianta: CheckModelForViews(true); break;
    // The 3D view's opener checks the model itself.
    case C::E_Pannello:
        CheckModelForViews(false);
        break;
    case C::V_Parete:
        if (!modelState[3]) {
            modelState[3] = BuildWallModel() ? 1 : 0;
            modelState[0] = 0;
            TellRemovedSections();
        }
        // Why the walls cannot be built is in the check messages.
        if (!modelState[3]) return true;
        break;
    case C::A_Rigidezze: Refresh(grxCar); break;
    case C::A_Dinamica:
        Refresh(grxDin);
        Refresh(grxPshMecc);
        OpenWindow(WindowId::grxDin);
        OpenWindow(WindowId::grxPshMecc);
        return true;
    case C::R_Pushover:
        if (IsDm1996(code)) {
            OpenWindow(WindowId::grxPshVer96);
        } else {
            OpenWindow(WindowId::grxPshAna08);
            OpenWindow(WindowId::grxPshVer08);
        }
        return true;
    case C::R_Vulnerabilita:
        if (IsDm1996(code)) RunVulnerabilityDm96();
        else RunVulnerabilityNtc08();
        break;
    case C::R_Miglioramento:
        if (!modelState[6]) return true;
        break;
    default: break;
    }
    WindowId w = WindowOfCommand(id, code);
    if (w == WindowId::Count || id == C::BtnCopia || id == C::BtnPrinter) return false;
    OpenWindow(w);
    return true;
}

void Target(DrawFormHandle& w, int kind) {
    w.SetTargetKind(kind);
    w.ClearRaisePick();
    w.ResetPropertyPanels();
}

void Identify(DrawFormHandle& w) {
    w.ResetPropertyPanels();
    w.SetTargetKind(0);
    w.SetEditMode(6);
}

// The Azioni Vista and Oggetti bars on the active drawing window; false for other commands.
bool RunDrawCommand(CommandId id, DrawFormHandle& w, ChildKind kind) {
    const int t = w.GetTargetKind();
    switch (id) {
    case C::BtnFind: Identify(w); break;
    case C::BtnZoomPan:
    case C::BtnZoomWin:
    case C::BtnZoomFont:
        w.ResetPropertyPanels();
        w.SetEditMode(id == C::BtnZoomPan ? 8 : id == C::BtnZoomWin ? 9 : 10);
        break;
    case C::BtnDefault:
        w.FitDrawing();
        w.Redraw();
        break;
    case C::BtnRev:
        if (kind == ChildKind::PanelElevation || kind == ChildKind::WallElevation) w.FlipView();
        break;
    case C::BtnNod: Target(w, 1); break;
    case C::BtnPan: Target(w, 2); break;
    case C::BtnSol: Target(w, 3); break;
    case C::BtnApr: Target(w, 4); break;
    case C::BtnTir: Target(w, 5); break;
    case C::BtnDxf:
        if (kind == ChildKind::Plan) Target(w, 7);
        break;
    case C::BtnRib:
        if (kind == ChildKind::WallElevation) w.SetTargetKind(6);
        break;
    case C::BtnCheck:
        Identify(w);
        SplitCrossingPans(currentLiv);
        w.ResetPropertyPanels();
        w.Redraw();
        break;
    case C::BtnIns:
        if (t == 7) {
            OpenWindow(WindowId::tbDxfRead);
            break;
        }
        w.SetEditMode(1);
        w.ShowPropertyPanel();
        if (t == 3) newSolNodeCount = 0;
        break;
    case C::BtnCan:
        w.SetEditMode(2);
        if (kind != ChildKind::Plan) break;
        if (t != 7) {
            w.ResetPropertyPanels();
            w.SetEditMode(2);
        }
        if (t == 3) newSolNodeCount = 0;
        if (t == 7) {
            // Deleting the background only hides it, and filled drawing comes back.
            drawOptTable[dkPlan].showElements[7] = 0;
            drawOptTable[dkPlan].fills = 1;
            w.Redraw();
            w.SetEditMode(0);
        }
        break;
    case C::BtnMov:
        w.SetEditMode(3);
        w.ShowPropertyPanel();
        break;
    case C::BtnQuota:
        w.ResetPropertyPanels();
        w.SetEditMode(5);
        break;
    case C::BtnDisassa:
        if (kind != ChildKind::WallElevation) break;
        w.SetTargetKind(2);
        w.SetEditMode(3);
        break;
    default: return false;
    }
    return true;
}

// The Solido 3D bar; false for other commands.
bool RunView3dCommand(CommandId id, View3dFormHandle& v) {
    switch (id) {
    case C::BtnEli: v.viewMode = 1; break;
    case C::BtnRot: v.viewMode = 2; break;
    case C::BtnDefault3D: v.ResetView(); break;
    case C::BtnMoveDin:
    case C::BtnMovePsh: {
        int mode = id == C::BtnMoveDin ? 1 : 2;
        PostFormRequest(&v, rqRefresh);
        v.animationMode = v.animationMode == mode ? 0 : mode;
        break;
    }
    default: return false;
    }
    return true;
}

// The check map of the Verifiche bar, by button.
int CheckMapOf(CommandId id) {
    switch (id) {
    case C::BtnSnell: return 0;
    case C::BtnEccTr: return 1;
    case C::BtnEccLn: return 2;
    case C::BtnTagSt: return 3;
    case C::BtnPfTrSt: return 4;
    case C::BtnPfLnSt: return 5;
    case C::BtnPfTrSi: return 6;
    case C::BtnFndSt: return 7;
    case C::BtnFndSi: return 8;
    case C::BtnRibSt: return 9;
    case C::BtnRibSi: return 10;
    default: return -1;
    }
}

} // namespace

bool RunCommand(CommandId id, FormHandle* activeChild) {
    bool done = true;
    ChildKind kind = ChildKindOf(activeChild);
    auto* drawing = dynamic_cast<DrawFormHandle*>(activeChild);
    auto* view = dynamic_cast<View3dFormHandle*>(activeChild);
    switch (id) {
    case C::BtnInserisciRiga:
    case C::BtnEliminaRiga:
    case C::BtnPrecedente:
    case C::BtnSuccessivo:
        if (activeChild) {
            int code = id == C::BtnInserisciRiga ? rqInsertRow
                       : id == C::BtnEliminaRiga ? rqDeleteRow
                       : id == C::BtnPrecedente  ? rqPrevious
                                                 : rqNext;
            PostFormRequest(activeChild, code);
            // The command is carried out by the window: it tells what the commit said.
            HandNotesTo(activeChild);
        }
        break;
    case C::BtnInferiore:
    case C::BtnSuperiore:
        SelectCurrent(ikLiv, currentLiv + (id == C::BtnInferiore ? -1 : 1));
        break;
    case C::BtnOpzioni:
        if (drawing) {
            OpenWindow(WindowId::tbOpDis, drawing->GetDrawKind());
        } else if (view) {
            OpenWindow(WindowId::tbOp3d);
        } else {
            OpenWindow(WindowId::tbSismici);
            OpenWindow(WindowId::tbStatici);
        }
        break;
    case C::BtnCopia:
        if (drawing) Identify(*drawing);
        OpenWindow(WindowId::tbCopia);
        break;
    default:
        if (CheckMapOf(id) >= 0) {
            SelectCurrent(ikCheck, CheckMapOf(id));
        } else if (Command(id).parent == C::tbActionsVista || Command(id).parent == C::tbOggetti) {
            if (drawing) RunDrawCommand(id, *drawing, kind);
        } else if (Command(id).parent == C::tbSolido) {
            if (view) RunView3dCommand(id, *view);
        } else {
            done = RunWindowCommand(id);
        }
        break;
    }
    if (done) commandsDirty = true;
    return done;
}

const PushoverBlock* CurrentPushoverBlock() {
    if (!risAnalisi) return nullptr;
    return risAnalisi->Block(PushoverCaseDistribution(), PushoverCaseAngle());
}

namespace {

// A text right-aligned in a field of the curve file.
std::string Field(std::string text, int width) {
    if (static_cast<int>(text.size()) < width) text.insert(0, width - text.size(), ' ');
    return text;
}

// A number with a fixed count of decimals and the user's decimal separator, right-aligned in
// a field, whatever the process locale.
std::string FixedField(double v, int decimals, int width) {
    return Field(LocaliseNumbers(FormatFixed(v, decimals), host().DecimalSeparator()), width);
}

} // namespace

std::string PushoverCurveText(const PushoverBlock& block) {
    // The header's fields stand over the values' own, so that a spreadsheet puts each label
    // over its column.
    constexpr int kWidth = 7;
    std::string text = Field("u [mm]", kWidth) + " \t " + Field("f [kg]", kWidth) + " \n";
    int n = std::clamp<int>(block.pointCount, 0, kMaxCurvePoints);
    for (int i = 0; i < n; ++i) {
        const CurvePoint& p = block.curve[i];
        // The curve is kept in centimetres.
        text += FixedField(p.displacement * 10, 3, kWidth) + " \t " +
                FixedField(p.baseShear, 0, kWidth) + " \n";
    }
    return text;
}

bool WritePushoverCurve(const std::string& path, const PushoverBlock& block, std::string* reason) {
    const std::string text = PushoverCurveText(block);
    return WriteFileReplacing(
        path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), reason);
}
