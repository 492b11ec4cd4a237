#pragma once
// The conventional vulnerability of the storeys under D.M. 1996 and under NTC 2008, written into
// the vulnerability values of each level. Both do nothing before an analysis.
void RunVulnerabilityDm96();
void RunVulnerabilityNtc08();
