#pragma once
// The pushover analysis: for every load distribution and incidence angle an incremental
// load-controlled scan of the rigid-floor storeys (a modified Newton scheme on the initial
// flexibility), the detection of the limit states along it and the capacity curve. The scans
// run on analisi and fill risAnalisi. cm, kgf, load factors as fractions of g.
#include "analysis/Unana.h"

// The meter's steps of one pushover case: kCopyMeterSteps as it copies the walls it starts from
// (seconds on a large building whose memory is new), one a pass over the first
// kScalingMeterSteps passes of its elastic scaling, one at its elastic limit, then as its scan
// records each limit state up to the state's number and one (CheckLimitStates), and the rest
// when it ends.
constexpr int kCopyMeterSteps = 8;
constexpr int kScalingMeterSteps = 2;
constexpr int kCaseMeterSteps = kCopyMeterSteps + kScalingMeterSteps + 7;
// The range of the pushover's meter: kCopyMeterSteps for the set-up of each distribution, whose
// walls the cases of the ones before the last copy, then each case's steps.
int PushoverMeterSteps(int distributions, int angles);

// Factor on the load step after a step of n iterations: 1 - 0.2 (n - 32) / (n + 32).
double StepSizeFactor(int iterations);
// One scan of distribution d at angle k into its block; returns 0. A pattern that stresses no
// segment records no capacity: no curve points, zero load factors.
int PushoverScan(int d, int k);
// The last state reached at the current step (0 none, or 1, 2, 3, 5, 6), after moving the step
// back to its crossing; a state reached before it in the step and still passed there is recorded
// at the same point.
int CheckLimitStates(int d, int k);
// The threads the pushover cases run on: VAK_THREADS when it is a whole number from 1 (1 runs
// them one after another), else as many as the CPUs the process may run on (its affinity set).
// Every count gives the same results.
int PushoverThreadCount();
// The worst-angle copies of every segment of the storeys: cleared, or taken from the segments'
// current state.
void ClearWorstSegmentState();
void KeepWorstSegmentState();
