#pragma once
// The overturning check of the sections (model/Uerib.h): out-of-plane overturning of the wall
// portion above each storey base that a section crosses, under the static and the seismic
// local combinations. Moments per cm of wall length (kgf cm / cm).
#include "model/Uesol.h"

struct ElementCheckRec;

// Computes a section that is set up (state 1 or 2) on the current analysis model: the moments
// at each of its bases. Always true.
bool ComputeRibSection(RibRec* rec);
// The section whose overturning check an element (a pier at a level) shows, 0-based: of the
// computed sections with a base on that pier, the one furthest along the wall (the later in the
// table at equal abscissa); -1 for none and for a spandrel. Derived from the section table as it
// stands, so every edit of the sections is seen at once: every reader of an element's section
// asks here, none keeps it.
int SectionOfElement(const ElementCheckRec& e);
// When there is no section: one at the middle of every segment of the level with the most
// segments, each marked as the analysis's own. False when none could be made.
bool BuildRibSections();
