#pragma once
// The overturning check of the sections (model/Uerib.h): out-of-plane overturning of the wall
// portion above each storey base that a section crosses, under the static and the seismic
// local combinations. Moments per cm of wall length (kgf cm / cm).
#include "model/Uesol.h"

// Computes a section that is set up (state 1 or 2) on the current analysis model and assigns
// it to the element records of its bases. Always true.
bool ComputeRibSection(RibRec* rec);
// When there is no section: one at the middle of every segment of the level with the most
// segments, each marked as the analysis's own. False when none could be made.
bool BuildRibSections();
