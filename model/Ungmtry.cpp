#include "model/Ungmtry.h"

// The picks need the panel corners, the floor outlines and the wall model; until those exist
// nothing is ever hit.
bool PickSol(int32_t, int32_t, int&) { return false; }
bool PickPan(int32_t, int32_t, int&) { return false; }
bool FindMcpOfPan(int, int&) { return false; }
