#include "analysis/Unverif.h"

// The local checks are not built yet.
int FindElementCheck(int, int, int) { return 0; }
void RunStaticLocalChecks() {}
void RunSeismicLocalChecks() {}
