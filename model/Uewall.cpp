#include "model/Uewall.h"

// No wall model is built yet.
int ParOfPan(int, int) { return -1; }
int TrtCount(int, int) { return 0; }
int FirstPanOfPar(int, int) { return -1; }
bool ParHoldsPan(int, int, int) { return false; }
int ParOfMcp(int, int) { return -1; }
int FirstPanOfMcp(int, int) { return -1; }
bool McpHoldsPan(int, int, int) { return false; }
void FreeWallModel() {}
