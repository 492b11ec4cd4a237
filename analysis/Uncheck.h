#pragma once
// Model check and repair.
#include <string>
#include <vector>

// Messages of the last model check: a leading "!" marks an error, leading blanks a warning.
// Null when there are none.
extern std::vector<std::string>* checkMessages;

// Deletes the message list and clears the pointer.
void DeleteCheckMessages();
// Checks and repairs the model and builds the wall model; true when no error was reported.
bool CheckModel();
// Sets the top and bottom planes of every panel from the stored floor links (after a load).
void LinkPansToStoreys();
