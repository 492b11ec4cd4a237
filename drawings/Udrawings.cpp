#include "drawings/Udrawings.h"

PlanFormHandle* frmDisPia;
FormHandle *frmDisPan, *frmDisPar, *frmDisDom, *frmDisImpS, *frmDisImpV, *frmDisPushover,
    *frmDisSpettro, *frmDisIsto;
int32_t panelWindowLeft, panelWindowTop;
int16_t newSolNodeCount = 0;

const std::array<const char*, 6> fontFaceNames = {"Arial",  "Comic Sans MS", "Lucida Sans",
                                                  "Italic", "Romans",        "Simplex"};
const std::array<const char*, 6> fontFileNames = {"Arial.ttf",  "Comic.ttf",  "Lsansi.ttf",
                                                  "Italic.shx", "Romans.shx", "Simplex.shx"};
