#pragma once
// The analysis model: wall segments and spandrels per level and wall.

// Frees the old analysis model, runs the model check and builds the new model.
bool GenerateModel();
// Frees the analysis model.
void FreeAnalysisModel();
// Whether the analysis model of a level exists.
bool LevelModelExists(int level);
// The first-segment number of wall par (0-based) on a level.
int FirstSegmentOfPar(int level, int par);
