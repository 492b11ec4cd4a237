#include "view3d/U3dmdl.h"

FormHandle* d3Mdl;
cModello3d* model3d;
int16_t ambientLightPct = 50, floorOpacityPct = 60, fogDensityPct = 15;

void DeleteModel3d() {
    delete model3d;
    model3d = nullptr;
}
