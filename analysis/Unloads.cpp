#include "analysis/Unmas.h"

// The storey loads are not built yet.
void ComputeStoreyMasses() {}
