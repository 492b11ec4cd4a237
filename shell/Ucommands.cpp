#include "shell/Ucommands.h"

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kAnalysisCaption = 9120;
constexpr int kNoAnalysisModel = 9121;

// A fresh model check and generation of the analysis model.
void CheckAndGenerate(CommandWindows& windows, bool markChange) {
    statusText.clear();
    InvalidateModel(cdTopology);
    uint8_t before = modelState[5];
    modelState[5] = GenerateModel() ? 1 : 0;
    if (markChange && modelState[5] != before) modelState[0] = 0;
    if (modelState[1] || modelState[2]) windows.ShowCheckWindow();
    commandsDirty = true;
}

void RunAnalysis() {
    ShowMeter(LoadStr(kAnalysisCaption));
    RecomputeAllPans();
    ComputeStoreyMasses();
    DeleteRisAnalisi();
    DeleteAnalisi();
    analisi = new cAnalisi;
    risAnalisi = new cRisAnalisi;
    BuildElementChecks();
    SetupElasticStoreys();
    RunStaticLocalChecks();
    if (SeismicZone() != 0) {
        // A saved project records how many incidence angles its stored results hold.
        modelCounts.wallModelSizes.incidenceAngleCount = projectSettings.incidenceAngleCount;
        RunPushover();
        RunSeismicLocalChecks();
    }
    RunOverturningChecks();
    modelState[0] = 0;
    modelState[6] = 1;
    ComputeCheckSummary();
    ShowMeter("");
    RefreshGridWindows();
    RefreshDrawingWindows();
    commandsDirty = true;
}

} // namespace

void ModelCheckCommand(CommandWindows& windows) { CheckAndGenerate(windows, false); }

void AnalysisCommand(CommandWindows& windows) {
    if (!modelState[5]) {
        CheckAndGenerate(windows, true);
        if (!modelState[5]) {
            // Analysing an empty analysis model would report results for nothing; the check
            // window says why instead, with a line of its own when the check left none.
            if (!checkMessages) checkMessages = new std::vector<std::string>;
            if (checkMessages->empty()) checkMessages->push_back(LoadStr(kNoAnalysisModel));
            windows.ShowCheckWindow();
            PostFormRequest(frmCheck, rqRefresh);
            return;
        }
    }
    if (!modelState[6]) RunAnalysis();
    windows.ShowStaticSummary();
    if (SeismicZone() != 0) windows.ShowSeismicSummary();
}

std::string ReplaceExtension(const std::string& path, const std::string& ext) {
    size_t nameStart = path.find_last_of("/\\");
    nameStart = nameStart == std::string::npos ? 0 : nameStart + 1;
    size_t dot = path.rfind('.');
    if (dot == std::string::npos || dot < nameStart) return path + "." + ext;
    return path.substr(0, dot + 1) + ext;
}

int LanguageItemOf(const std::string& value) {
    if (value == "ITA" || value == "it-IT") return 0;
    if (value == "ENG" || value == "en-EN") return 1;
    if (value == "ESP" || value == "es-ES") return 2;
    return -1;
}

const char* LanguageValueOf(int item) {
    switch (item) {
    case 1: return "ENG";
    case 2: return "ESP";
    default: return "ITA";
    }
}
