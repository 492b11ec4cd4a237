#pragma once
// The 3D view window and the solid model it draws.
#include "shell/Uform.h"

class cModello3d {
public:
    virtual ~cModello3d() = default;
};

extern FormHandle* d3Mdl;
extern cModello3d* model3d;

// Deletes the solid model when it exists and clears the pointer.
void DeleteModel3d();
