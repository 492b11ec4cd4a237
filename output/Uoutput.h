#pragma once
// The report and drawing-sheet composers, singletons held here while open.
#include <cstdint>

#include "shell/Uform.h"

extern FormHandle *tbStampaTab, *tbStampaDis;
// The report's page setup and preview windows.
extern FormHandle *tbPagTab, *tbTprw;

// The printer orientation (0 portrait, 1 landscape) the preview button saves before a drawing
// preview opens; the previews restore it when they close.
extern uint8_t savedPrinterOrientation;
