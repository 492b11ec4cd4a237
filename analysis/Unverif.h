#pragma once
// Local checks of the wall segments and the overturning sections.

// The element check record (1-based) of stretch trt of wall par on a level; 0 when none.
int FindElementCheck(int level, int par, int trt);
// Sets up and computes overturning section i (0-based).
void RunOverturningCheck(int i);
// Fills the element check records of analisi for every level.
void BuildElementChecks();
// The static local and foundation checks of every segment, under the progress meter.
void RunStaticLocalChecks();
// The seismic local and foundation checks of every segment, after the pushover.
void RunSeismicLocalChecks();
// Sets up and computes every overturning section.
void RunOverturningChecks();
