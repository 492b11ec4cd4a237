#include "analysis/Unana.h"
#include "analysis/Unverif.h"

// The pushover is not built yet.
void BuildElementChecks() {}
void SetupElasticStoreys() {}
void RunPushover() {}
