#include "analysis/Unvuln.h"

// The vulnerability assessment is not built yet: the level values stay as they are.
void RunVulnerabilityDm96() {}
void RunVulnerabilityNtc08() {}
