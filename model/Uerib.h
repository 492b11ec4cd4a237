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
// The analysis model goes. A table the analysis made goes with it; the user's table outlives
// it: each section keeps its wall, abscissa and name, unset (state 0), and the next analysis
// sets it up on the analysis model it finds. An empty table goes, as a file saved without
// sections records it.
void UnsetRibSections();

// The label the set-up gives a section on wall w (0-based) at abscissa x (cm).
std::string RibLabel(int w, int32_t x);
// Puts rec on wall w at abscissa x. A section named by its label, or not named, takes the label
// of the new place; a name the user typed stays, whoever moves the section.
void PutRibAt(RibRec& rec, int w, int32_t x);
// The table is the user's once the user inserted, moved, named or deleted any of its sections:
// every section of it is then kept where it stands in plan, none is made afresh beside them.
// A table the analysis made and nobody changed follows the walls: it goes with the analysis
// model and the next analysis makes it afresh. Emptied by the user, the table is the
// analysis's again.
bool IsUsersSection(const RibRec& rec);
bool RibTableIsUsers();
// The user changed the table: every section of it is the user's from now on.
void TakeRibTable();
// After a file is read, whose each section is: the user's when the file marks it so, and when
// it does not mark it as the analysis's, as a release before the marks wrote every section.
void ReadRibOwners();
// Records where each section stands in plan on the walls as built (after a file is read).
void RememberRibPlaces();
// The walls were built anew, and may be numbered anew. A table the analysis made goes, as with
// the analysis model. On the user's table each section is put on the wall that passes where it
// stands, at its abscissa there, its label following; one that no wall passes any longer is
// removed, and told (TakeUntoldRibRemovals). The sections stay unset, in wall and abscissa
// order. Every removal since the last analysis is listed again among the check messages.
void PlaceRibSectionsOnWalls();
// The table holds these sections, by wall and, within a wall, by abscissa, as the wall's drawing
// inserts them; none frees it. False, the table freed, when it cannot grow.
bool SetRibSections(std::vector<RibRec> recs);
// The lines of the sections removed because no wall passes them any longer that were not yet
// shown to the user, whichever command removed them; they are taken, and stay among the check
// messages until the next analysis.
std::vector<std::string> TakeUntoldRibRemovals();
// The analysis ran: the checks after it no longer list the removals before it, and those not
// yet shown are still to be shown.
void EndRibRemovalList();
// Another project came: its removals are neither listed nor shown.
void ForgetRibRemovals();

// Sets rec up on wall w (0-based) at abscissa x (cm): the segment crossed at every level, the
// range of levels whose base is checked and the side the floors bear from, and the label of the
// place as its name. False, with state 0, for a wall that does not exist, an abscissa in an
// opening or crossing no segment, and floors that balance. Without the analysis model it
// succeeds with state 0 and the name kept.
bool InitRibSection(RibRec* rec, int w, double x);
// Sets a section of the table up where it stands, as InitRibSection does, but for its name: a
// name the user typed stays, one that is a label follows the place.
bool SetUpRib(RibRec& rec);

// Whether abscissa x (cm) lies inside wall w, both ends excluded: at an end the section would
// stand on the corner, where the wall that meets it holds it. True where no line of the wall
// is known (walls not built, no such wall), which the set-up refuses if it must.
bool RibInsideWall(int w, int32_t x);
// Whether section rec may be put on wall w at abscissa x: inside the wall (RibInsideWall), no
// other section of that wall (the one at except, 0-based, aside) has that abscissa, and the
// section can be checked there (not in an opening, nor where the floors balance). False with
// the reason in statusText, "Punto esterno alla parete" at an end or off the wall. Every
// placing asks here: an insertion in the wall's drawing, a put back, a move by the table's X or
// wall or by a drag.
bool RibMayStandAt(const RibRec& rec, int w, int32_t x, int except = -1);
// Whether a held record holds a section (one deleted, in the table or in the wall's drawing):
// an empty record holds none.
bool RibHeld(const RibRec& held);
// Inserts a copy of rec as section k. The copy keeps nothing rec held of an analysis: it is set
// up on the segments there are, and computed when the analysis is done.
bool InsertRib(int k, const RibRec* rec);
// Puts the held record (the last section deleted, in the table or in the wall's drawing) back as
// section k: on the wall that passes where it stood in plan, at its abscissa there, set up and
// computed as InsertRib does. Refused, with the reason in statusText, when nothing is held
// (RibHeld), where no wall passes any longer and where the section may not stand
// (RibMayStandAt).
bool PutBackRib(int k, const RibRec& held);
// Where a new section may stand when nothing deleted is held: on the wall of the current
// section, else on the first wall that takes one, at the first of the wall's middle and its
// piers' middles (level by level) where the placing rule accepts a section (RibMayStandAt).
// False, with the refusal in statusText, where no wall takes one.
bool NewRibPlace(int& wall, int32_t& x);
// Ins in the overturning table at row k: the section held (the last one deleted) put back there
// (PutBackRib), and held no longer, so that the next Ins adds a new one; with nothing held, a
// new section at NewRibPlace, inserted where it keeps its wall's sections in abscissa order (at
// k on a wall with none). It becomes current; *position receives its 1-based row. False, with
// the reason in statusText, when neither can be done.
bool InsertRibRow(int k, RibRec& held, int* position = nullptr);
// Deletes section k, copying it into out when given. The piers it crossed show the section
// that still crosses them, if any (SectionOfElement).
bool DeleteRib(int k, RibRec* out);
// Sets section k up again after its wall or abscissa changed, and computes it when the
// analysis is done. False, with the refusal in statusText, when the section cannot be checked.
bool ModifyRib(int k);
// Places section k on wall w (0-based) at abscissa x (cm) and sets it up as ModifyRib does. Each
// wall's sections stay in increasing abscissa order, as insertion keeps them: the section moves
// in the table when its place in that order changes, and *position (when given) receives its
// new position. A place where the section may not stand (RibMayStandAt) is refused (false, with
// the refusal in statusText) and nothing changes; the place it stands at already is true with
// nothing changed, nothing notified; otherwise the result is ModifyRib's, and the change is
// notified either way.
bool MoveRib(int k, int w, int32_t x, int* position = nullptr);
