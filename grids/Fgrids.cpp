/*
 * Binds each table window's identifier to a function that shows that window, so the shell can open
 * any table by its id. Most openers call the window's own Show function. The eight catalogue
 * tables share the ShowCatalogGrid template, which differs only by window class and global handle.
 * Result and assessment tables are bound by their own registration functions, which keep their own
 * conditions, such as running a computation before showing the table.
 */
#include "grids/Fgrids.h"

#include "grids/Fgrxcar.h"
#include "grids/Fgrxcat.h"
#include "grids/Fgrxaprpan.h"
#include "grids/Fgrxgen.h"
#include "grids/Fgrxdin.h"
#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "grids/Fgrxquosol.h"
#include "grids/Fgrxqvu.h"
#include "grids/Fgrxrinpan.h"
#include "grids/Fgrxsol.h"
#include "grids/Fgrxtir.h"
#include "grids/Fgrxpar.h"
#include "grids/Fgrxrib.h"
#include "grids/Fgrxver.h"
#include "shell/Uopeners.h"

// Every opener ignores its int argument. Each only shows its window, and through the Show
// functions it also sets commandsDirty.
void RegisterGridOpeners() {
    SetWindowOpener(WindowId::grxLiv, [](int) { ShowLivGrid(); });
    SetWindowOpener(WindowId::grxNod, [](int) { ShowNodGrid(); });
    SetWindowOpener(WindowId::grxPan, [](int) { ShowPanGrid(); });
    // The catalogue tables share one template opener, and so does the masonry table, which has a
    // class of its own. The global handle passed in is what the opener uses to bring an open
    // window to the front rather than build a new one.
    SetWindowOpener(WindowId::grxApr, [](int) { ShowCatalogGrid<TgrxApr>(grxApr); });
    SetWindowOpener(WindowId::grxCor, [](int) { ShowCatalogGrid<TgrxCor>(grxCor); });
    SetWindowOpener(WindowId::grxFnd, [](int) { ShowCatalogGrid<TgrxFnd>(grxFnd); });
    SetWindowOpener(WindowId::grxImp, [](int) { ShowCatalogGrid<TgrxImp>(grxImp); });
    SetWindowOpener(WindowId::grxMur, [](int) { ShowCatalogGrid<TgrxMur>(grxMur); });
    SetWindowOpener(WindowId::grxArm, [](int) { ShowCatalogGrid<TgrxArm>(grxArm); });
    SetWindowOpener(WindowId::grxRip, [](int) { ShowCatalogGrid<TgrxRip>(grxRip); });
    SetWindowOpener(WindowId::grxTrv, [](int) { ShowCatalogGrid<TgrxTrv>(grxTrv); });
    SetWindowOpener(WindowId::grxSol, [](int) { ShowSolGrid(); });
    SetWindowOpener(WindowId::grxQuoSol, [](int) { ShowQuoSolGrid(); });
    SetWindowOpener(WindowId::grxTir, [](int) { ShowTirGrid(); });
    SetWindowOpener(WindowId::grxAprPan, [](int) { ShowAprPanGrid(); });
    SetWindowOpener(WindowId::grxRinPan, [](int) { ShowRinPanGrid(); });
    SetWindowOpener(WindowId::grxGen, [](int) { ShowGenGrid(); });
    SetWindowOpener(WindowId::grxLod, [](int) { ShowLodGrid(); });
    SetWindowOpener(WindowId::grxComb, [](int) { ShowCombGrid(); });
    SetWindowOpener(WindowId::grxVerFnd, [](int) { ShowVerFndGrid(); });
    SetWindowOpener(WindowId::grxVplSt, [](int) { ShowVplStGrid(); });
    SetWindowOpener(WindowId::grxVptSt, [](int) { ShowVptStGrid(); });
    SetWindowOpener(WindowId::grxRib, [](int) { ShowRibGrid(); });
    SetWindowOpener(WindowId::grxCar, [](int) { ShowCarGrid(); });
    SetWindowOpener(WindowId::grxPar, [](int) { ShowParGrid(); });
    SetWindowOpener(WindowId::grxTrt, [](int) { ShowTrtGrid(); });
    SetWindowOpener(WindowId::grxMcp, [](int) { ShowMcpGrid(); });
    // The result and assessment tables are bound last, by the registration functions of their own
    // files.
    RegisterResultGridOpeners();
    RegisterAssessmentGridOpeners();
}
