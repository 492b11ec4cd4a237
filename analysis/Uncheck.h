#pragma once
// Model check and repair.
#include <string>
#include <vector>

// Messages of the last model check: a leading "!" marks an error, leading blanks a warning.
// Null before the first check.
extern std::vector<std::string>* checkMessages;

// Deletes the message list and clears the pointer.
void DeleteCheckMessages();
// Appends a message as the check's own are: a leading "!" raises the error flag, leading blanks
// the warning flag.
void ReportCheckLine(std::string line);
// Checks and repairs the model and builds the wall model; true when no error was reported.
// The repairs notify nothing while it runs.
bool CheckModel();
// After a load, for a model read with its analysis model or results: the checks of CheckModel
// that refuse a model's values (storey heights, catalogue factors, masonry strengths and
// weights, negative loads, ties and their ends), which an earlier release may not have made. A
// model they refuse loses its analysis model and results, so that nothing shows them as valid;
// checkMessages then holds why, and false is returned. Repairs nothing.
bool CheckStoredAnalysis();
// Lists, in place of the last check's messages, the records the check would remove as
// incomplete (a floor without the nodes of its outline, a panel without its nodes or on the
// alignment of another, a node on another, the openings of a foundation strip or a beam); false,
// the messages untouched, when the model holds none. A check the user did not ask for does not
// run on such a model: the record stays as the user left it.
bool ListIncompleteRecords();
// Sets the top and bottom planes of every panel from the stored floor links (after a load).
void LinkPansToStoreys();

// The steps of CheckModel, in the order it runs them; each works on the whole model.
void MergeCoincidentNods();
void CleanPanTables();
void RebuildNodLists();
void RelinkFloors();
void CheckFoundationLevel();
void ClampNodMur();
void CheckLevels();
// Errors for the storeys whose height is below the least a storey may have.
void CheckLevelHeights();
void FillLintelSpans();
void CheckCatalogueFactors();
// Errors for the masonry types the panels use, and the panels with kept values, that lack
// compressive or shear strength or a modulus; false when there is one.
bool CheckMasonryStrengths();
void CheckFoundations();
void CheckWallContinuity();
void CheckFloorSupports();
// A variable load whose category number lies outside 1..9 is left out of the storey loads.
void CheckFloorLoadCategories();
// Errors naming the floor, panel or catalogue type whose load or weight is negative, which would
// make the analysis meaningless (a panel without thickness is the wall builder's error).
void CheckNegativeLoads();
// An error naming each opening of a wall that does not fit its panel, and why: no analysis runs
// on it.
void CheckOpenings();
void CheckTies();
void CheckWallBracing();
void LinkFloorsToPans();
