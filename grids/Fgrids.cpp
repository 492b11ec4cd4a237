#include "grids/Fgrids.h"

#include "grids/Fgrxliv.h"
#include "grids/Fgrxpan.h"
#include "shell/Uopeners.h"

void RegisterGridOpeners() {
    SetWindowOpener(WindowId::grxLiv, [](int) { ShowLivGrid(); });
    SetWindowOpener(WindowId::grxNod, [](int) { ShowNodGrid(); });
    SetWindowOpener(WindowId::grxPan, [](int) { ShowPanGrid(); });
}
