#include "model/Ucheck.h"

// The catalogue, the combinations and the code defaults are not built yet: nothing to reset.
void SetActiveChecks() {}
void LoadAnalysisKindNames() {}
void SetFndSafetyFactors() {}
void SetLivDefaultPercent() {}
int ComputeCheckSummary() { return 0; }
