#pragma once
// Overturning sections: the section table and the operations that make, move and remove a
// section. A section is a vertical cut through one wall at one abscissa; it is set up on the
// segments of the analysis model and computed by the overturning checks (analysis/Unrib.h).
// Positions k are 1-based.
#include <cstdint>
#include <string>
#include <vector>

#include "model/Uesol.h"

bool AllocRibTable();
bool GrowRibTable();
void FreeRibTable();
// The analysis model goes. The analysis's own sections go with it; the user's outlive it: each
// keeps its wall, abscissa and name, unset (state 0), and the next analysis sets it up on the
// analysis model it finds. An empty table goes, as a file saved without sections records it.
void UnsetRibSections();

// The label the set-up gives a section on wall w (0-based) at abscissa x (cm).
std::string RibLabel(int w, int32_t x);
// A section the user placed, moved or named; in a file of an earlier release, which does not
// record it, a section named other than its label.
bool IsUsersSection(const RibRec& rec);
// Records where each section stands in plan on the walls as built (after a file is read).
void RememberRibPlaces();
// The walls were built anew, and may be numbered anew: each of the user's sections is put on the
// wall that passes where it stands, at its abscissa there, its label following; one that no wall
// passes any longer is removed and told in the check messages. The analysis's own go, as with
// the analysis model: the next analysis makes them afresh on these walls. The sections stay
// unset, in wall and abscissa order.
void PlaceRibSectionsOnWalls();
// The table holds these sections, by wall and, within a wall, by abscissa, as the wall's drawing
// inserts them; none frees it. False, the table freed, when it cannot grow.
bool SetRibSections(std::vector<RibRec> recs);

// Sets rec up on wall w (0-based) at abscissa x (cm): the segment crossed at every level, the
// range of levels whose base is checked and the side the floors bear from. False, with state 0,
// for a wall that does not exist, an abscissa in an opening or crossing no segment, and floors
// that balance. Without the analysis model it succeeds with state 0 and the name kept.
bool InitRibSection(RibRec* rec, int w, double x);

// Inserts a copy of rec as section k; the element records of a completed analysis that name
// sections from k on follow their section.
bool InsertRib(int k, const RibRec* rec);
// Deletes section k, copying it into out when given; element records of a completed analysis
// that named it are left without a section, those above follow their section.
bool DeleteRib(int k, RibRec* out);
// Sets section k up again after its wall or abscissa changed, and computes it when the
// analysis is done. False, with the refusal in statusText, when the section cannot be checked.
bool ModifyRib(int k);
// Places section k on wall w (0-based) at abscissa x (cm) and sets it up as ModifyRib does. Each
// wall's sections stay in increasing abscissa order, as insertion keeps them: the section moves
// in the table when its place in that order changes, and *position (when given) receives its
// new position. An abscissa another section of the wall already has is refused (false, with the
// refusal in statusText) and nothing changes; otherwise the result is ModifyRib's, and the
// change is notified either way.
bool MoveRib(int k, int w, int32_t x, int* position = nullptr);
