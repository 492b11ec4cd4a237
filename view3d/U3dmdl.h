#pragma once
// The 3D view window and the solid model it draws.
#include <cstdint>

#include "shell/Uform.h"

class cModello3d {
public:
    virtual ~cModello3d() = default;
};

extern FormHandle* d3Mdl;
extern cModello3d* model3d;

// Options of the 3D view for the run, not saved with the project (percent): face colours scaled
// by the ambient light, floor faces drawn with this opacity, the density of the fog.
extern int16_t ambientLightPct, floorOpacityPct, fogDensityPct;

// Deletes the solid model when it exists and clears the pointer.
void DeleteModel3d();
