/*
 * Builds the seismic improvement table and the two storey vulnerability tables, one for each code,
 * and registers their openers. The improvement table opens only when a model-state flag is set.
 * Each vulnerability opener runs its computation, asks an open window to refresh, then shows it.
 */
#include "grids/Fgrxqvu.h"

#include "analysis/Unvuln.h"
#include "grids/Udtqvu.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

TgrxQms::TgrxQms()
    : TzkGrid(&grxQms, 0, 22900, GuideTopic::Results, std::make_unique<TdtQms>(),
              std::make_unique<QmsGridRules>()) {
    Reload();
}

TgrxQvu08::TgrxQvu08()
    : TzkGrid(&grxQvu08, 0, 22850, GuideTopic::Results, std::make_unique<TdtQvu08>(),
              std::make_unique<Qvu08GridRules>()) {
    Reload();
}

TgrxQvu96::TgrxQvu96()
    : TzkGrid(&grxQvu96, 0, 22800, GuideTopic::Results, std::make_unique<TdtQvu96>(),
              std::make_unique<Qvu96GridRules>()) {
    Reload();
}

void RegisterAssessmentGridOpeners() {
    SetWindowOpener(WindowId::grxQms, [](int) {
        // Without this flag the command does nothing and no window opens.
        if (!modelState[6]) return;
        ShowGridWindow<TgrxQms>(grxQms);
        commandsDirty = true;
    });
    SetWindowOpener(WindowId::grxQvu08, [](int) {
        // The computation runs before the refresh is posted, so an open table reloads the new
        // results.
        RunVulnerabilityNtc08();
        PostFormRequest(grxQvu08, rqRefresh);
        ShowGridWindow<TgrxQvu08>(grxQvu08);
        commandsDirty = true;
    });
    SetWindowOpener(WindowId::grxQvu96, [](int) {
        RunVulnerabilityDm96();
        PostFormRequest(grxQvu96, rqRefresh);
        ShowGridWindow<TgrxQvu96>(grxQvu96);
        commandsDirty = true;
    });
}
