#pragma once
// The 2D drawing windows, each a singleton held here while it is open (null while closed).
#include "shell/Uform.h"

extern PlanFormHandle* frmDisPia;
extern FormHandle *frmDisPan, *frmDisPar, *frmDisDom, *frmDisImpS, *frmDisImpV, *frmDisPushover,
    *frmDisSpettro, *frmDisIsto;
