#pragma once
// The 2D drawing windows, each a singleton held here while it is open (null while closed).
#include <cstdint>

#include "shell/Uform.h"

extern PlanFormHandle* frmDisPia;

class cDisPia;
// The drawing of the open plan window, null while it is closed.
extern cDisPia* planDrawing;
class cDisPan;
class cDisPar;
// The drawings of the open panel and wall elevation windows, null while they are closed.
extern cDisPan* panDrawing;
extern cDisPar* parDrawing;
class cDisPushover;
class cDisSpettro;
class cDisIsto;
// The drawings of the open chart windows, null while they are closed.
extern cDisPushover* pushoverDrawing;
extern cDisSpettro* spectraDrawing;
extern cDisIsto* histogramDrawing;
extern FormHandle *frmDisPan, *frmDisPar, *frmDisDom, *frmDisImpS, *frmDisImpV, *frmDisPushover,
    *frmDisSpettro, *frmDisIsto;

// Where the current-element property panels were last closed (left and top edge, 0 until one
// has been); the copy-floors window opens there too.
extern int32_t panelWindowLeft, panelWindowTop;

// The nodes picked so far for the floor being drawn in the plan (at most 16).
extern int16_t newSolNodeCount;
extern int16_t newSolNodes[16]; // 0-based
