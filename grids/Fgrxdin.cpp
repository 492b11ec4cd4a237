/*
 * Builds the modal and pushover result tables and the seismic out-of-plane check tables, each
 * loaded as it is constructed. These windows have no public Show function. Instead,
 * RegisterResultGridOpeners binds each window id to an opener made by one template, which shows
 * the window and marks the commands dirty.
 */
#include "grids/Fgrxdin.h"

#include "grids/Udtdin.h"
#include "grids/Udtpsh.h"
#include "grids/Udtvpt.h"
#include "grids/Ugrids.h"
#include "shell/Unflux.h"
#include "shell/Uopeners.h"

TgrxDin::TgrxDin()
    : TzkGrid(&grxDin, 0, 23500, GuideTopic::Results, std::make_unique<TdtDin>(true),
              std::make_unique<DinGridRules>()) {
    Reload();
}

// The analysis and mechanism pushover tables share one rules class and differ only by the title
// each is given.
TgrxPshAna08::TgrxPshAna08()
    : TzkGrid(&grxPshAna08, 0, 22600, GuideTopic::Results, std::make_unique<TdtPshAna08>(),
              std::make_unique<Psh08GridRules>(kPshAna08Title)) {
    Reload();
}

TgrxPshMecc::TgrxPshMecc()
    : TzkGrid(&grxPshMecc, 0, 23400, GuideTopic::Results, std::make_unique<TdtPshMecc>(),
              std::make_unique<Psh08GridRules>(kPshMeccTitle)) {
    Reload();
}

TgrxPshVer08::TgrxPshVer08()
    : TzkGrid(&grxPshVer08, fcItemNav, 22700, GuideTopic::Results,
              std::make_unique<TdtPshVer08>(true), std::make_unique<PshVer08GridRules>()) {
    Reload();
}

TgrxPshVer96::TgrxPshVer96()
    : TzkGrid(&grxPshVer96, 0, 22500, GuideTopic::Results, std::make_unique<TdtPshVer96>(),
              std::make_unique<PshVer96GridRules>()) {
    Reload();
}

// The two out-of-plane check tables share VptSiGridRules as well, each with its own first argument
// and title.
TgrxVptSi08::TgrxVptSi08()
    : TzkGrid(&grxVptSi08, fcLevelNav, 22200, GuideTopic::Results,
              std::make_unique<TdtVptSi08>(true),
              std::make_unique<VptSiGridRules>(1, kVptSi08Title)) {
    Reload();
}

TgrxVptSi81::TgrxVptSi81()
    : TzkGrid(&grxVptSi81, fcLevelNav, 22100, GuideTopic::Results,
              std::make_unique<TdtVptSi81>(true),
              std::make_unique<VptSiGridRules>(2, kVptSi81Title)) {
    Reload();
}

namespace {

// Builds the opener of one result table from its window class and its global handle.
template <class Window> void Register(WindowId id, GridFormHandle*& open) {
    // The handle is captured by reference, so each call sees whether the window is open at that
    // moment rather than when the opener was registered.
    SetWindowOpener(id, [&open](int) {
        ShowGridWindow<Window>(open);
        commandsDirty = true;
    });
}

} // namespace

void RegisterResultGridOpeners() {
    Register<TgrxDin>(WindowId::grxDin, grxDin);
    Register<TgrxPshAna08>(WindowId::grxPshAna08, grxPshAna08);
    Register<TgrxPshMecc>(WindowId::grxPshMecc, grxPshMecc);
    Register<TgrxPshVer08>(WindowId::grxPshVer08, grxPshVer08);
    Register<TgrxPshVer96>(WindowId::grxPshVer96, grxPshVer96);
    Register<TgrxVptSi08>(WindowId::grxVptSi08, grxVptSi08);
    Register<TgrxVptSi81>(WindowId::grxVptSi81, grxVptSi81);
}
