#include "analysis/Unmdl.h"

// Model generation is not built yet: no analysis model is ever made.
bool GenerateModel() { return false; }
void FreeAnalysisModel() {}
bool LevelModelExists(int) { return false; }
int FirstSegmentOfPar(int, int) { return 1; }
