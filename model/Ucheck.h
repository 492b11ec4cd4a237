#pragma once
// The check catalogue and the code-dependent resets that go with it.

// Resets the catalogue for the current code, site and limit states.
void SetActiveChecks();
// Records the worst ratio of every active check after an analysis; 0 when none is done.
int ComputeCheckSummary();
// Resets the names and factors of the load combinations for the code in force.
void LoadAnalysisKindNames();
// Resets the safety factors of every foundation type.
void SetFndSafetyFactors();
// Resets the amplification percentage of every level.
void SetLivDefaultPercent();
