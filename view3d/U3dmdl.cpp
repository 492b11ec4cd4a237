#include "view3d/U3dmdl.h"

FormHandle* d3Mdl;
cModello3d* model3d;

void DeleteModel3d() {
    delete model3d;
    model3d = nullptr;
}
