/*
 * Defines the drawing window globals declared in the header; the pointers, having static storage,
 * start null.
 */
#include "drawings/Udrawings.h"

PlanFormHandle* frmDisPia;
cDisPia* planDrawing;
cDisPan* panDrawing;
cDisPar* parDrawing;
cDisPushover* pushoverDrawing;
cDisSpettro* spectraDrawing;
cDisIsto* histogramDrawing;
FormHandle *frmDisPan, *frmDisPar, *frmDisDom, *frmDisImpS, *frmDisImpV, *frmDisPushover,
    *frmDisSpettro, *frmDisIsto;
int32_t panelWindowLeft, panelWindowTop;
int16_t newSolNodeCount = 0;
int16_t newSolNodes[16];
