#pragma once
// The report and drawing-sheet composers, singletons held here while open.
#include <cstdint>
#include <string>

#include "shell/Uform.h"

struct RangeList;

extern FormHandle *tbStampaTab, *tbStampaDis;
// The report's page setup and preview windows.
extern FormHandle *tbPagTab, *tbTprw;
// The drawing page setup, the drawing sheet preview and the single-drawing preview.
extern FormHandle *tbPagDis, *tbDprw, *tbDSprw;

// The drawings' orientation (0 portrait, 1 landscape), the one last chosen for them in a drawings
// preview's "Foglio" or in Stampa > Stampante: their previews turn the printer to it.
extern uint8_t savedPrinterOrientation;

// A list typed into a box of a composer (levels, walls) read whole by ReadRangeList, as a table
// reads a list: a text refused leaves the list as it was and is told with its reason, naming
// the box (boxId, a text id; itemId names a number of the list), as it is when it no longer
// reads (a level it named was taken away); a text the user changed and that reads clears what
// was told. Returns what the box is to show: the list kept.
std::string TakeRangeList(int boxId, int itemId, const std::string& text, bool changed, int min,
                          int max, RangeList& list);
