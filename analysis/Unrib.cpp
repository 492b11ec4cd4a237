#include "analysis/Unverif.h"

// The overturning checks are not built yet.
void RunOverturningCheck(int) {}
void RunOverturningChecks() {}
