#pragma once
// The report and drawing-sheet composers, singletons held here while open.
#include "shell/Uform.h"

extern FormHandle *tbStampaTab, *tbStampaDis;
