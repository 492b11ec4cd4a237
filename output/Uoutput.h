#pragma once
// The report and drawing-sheet composers, singletons held here while open.
#include <cstdint>

#include "shell/Uform.h"

extern FormHandle *tbStampaTab, *tbStampaDis;
// The report's page setup and preview windows.
extern FormHandle *tbPagTab, *tbTprw;
// The drawing page setup, the drawing sheet preview and the single-drawing preview.
extern FormHandle *tbPagDis, *tbDprw, *tbDSprw;

// The printer orientation (0 portrait, 1 landscape) the preview button saves before a drawing
// preview opens; the previews restore it when they close.
extern uint8_t savedPrinterOrientation;
