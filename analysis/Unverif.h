#pragma once
// Local checks of the wall segments and the overturning sections.

// The element check record (1-based) of stretch trt of wall par on a level; 0 when none.
int FindElementCheck(int level, int par, int trt);
// Sets up and computes overturning section i (0-based).
void RunOverturningCheck(int i);
