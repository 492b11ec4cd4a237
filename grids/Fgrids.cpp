#include "grids/Fgrids.h"

#include "grids/Fgrxcat.h"
#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "shell/Uopeners.h"

void RegisterGridOpeners() {
    SetWindowOpener(WindowId::grxLiv, [](int) { ShowLivGrid(); });
    SetWindowOpener(WindowId::grxNod, [](int) { ShowNodGrid(); });
    SetWindowOpener(WindowId::grxPan, [](int) { ShowPanGrid(); });
    SetWindowOpener(WindowId::grxApr, [](int) { ShowAprGrid(); });
    SetWindowOpener(WindowId::grxCor, [](int) { ShowCorGrid(); });
    SetWindowOpener(WindowId::grxFnd, [](int) { ShowFndGrid(); });
    SetWindowOpener(WindowId::grxImp, [](int) { ShowImpGrid(); });
    SetWindowOpener(WindowId::grxMur, [](int) { ShowMurGrid(); });
    SetWindowOpener(WindowId::grxArm, [](int) { ShowArmGrid(); });
    SetWindowOpener(WindowId::grxRip, [](int) { ShowRipGrid(); });
    SetWindowOpener(WindowId::grxTrv, [](int) { ShowTrvGrid(); });
}
