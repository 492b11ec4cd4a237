#pragma once
// The pushover results store (cRisAnalisi, declared with the analysis state): its accessors and
// the numbering that ties the states of a scan to the element results and the shape records.
#include "analysis/Unana.h"

// Element-result index that state 0..6 fills under the code in force: NTC 2008 states 2, 3, 5,
// 6 give 0 SLO, 1 SLD, 2 SLV, 3 SLC; D.M. 1996 state 6 gives 0. -1 for every other state.
int ElementResultIndex(int state);
// Shape record of a block that state 0..6 writes: 0, -, 2, 3, 5 (peak), 4 (SLV), 6. -1 for
// state 1, which records no shape.
int ShapeRecordOfState(int state);
// Shape record shown for limit state 0 SLO, 1 SLD, 2 SLV, 3 SLC; always 6 under D.M. 1996.
int ShapeRecordOfLimitState(int limitState);
