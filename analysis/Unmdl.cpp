#include "analysis/Unmdl.h"

std::array<std::vector<ParModelRec>, 12> parModelTable;

// Model generation is not built yet: no analysis model is ever made.
bool GenerateModel() { return false; }
void FreeAnalysisModel() {}
bool LevelModelExists(int) { return false; }
int FirstSegmentOfPar(int, int) { return 1; }
