#include "grids/Fgrids.h"

#include "grids/Fgrxcar.h"
#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "grids/Fgrxpar.h"
#include "grids/Fgrxrib.h"
#include "grids/Fgrxver.h"
#include "shell/Uopeners.h"

void RegisterGridOpeners() {
    SetWindowOpener(WindowId::grxLiv, [](int) { ShowLivGrid(); });
    SetWindowOpener(WindowId::grxNod, [](int) { ShowNodGrid(); });
    SetWindowOpener(WindowId::grxPan, [](int) { ShowPanGrid(); });
    SetWindowOpener(WindowId::grxVerFnd, [](int) { ShowVerFndGrid(); });
    SetWindowOpener(WindowId::grxVplSt, [](int) { ShowVplStGrid(); });
    SetWindowOpener(WindowId::grxVptSt, [](int) { ShowVptStGrid(); });
    SetWindowOpener(WindowId::grxRib, [](int) { ShowRibGrid(); });
    SetWindowOpener(WindowId::grxCar, [](int) { ShowCarGrid(); });
    SetWindowOpener(WindowId::grxPar, [](int) { ShowParGrid(); });
    SetWindowOpener(WindowId::grxTrt, [](int) { ShowTrtGrid(); });
    SetWindowOpener(WindowId::grxMcp, [](int) { ShowMcpGrid(); });
}
