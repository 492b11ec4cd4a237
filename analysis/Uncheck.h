#pragma once
// Model check and repair.
#include <string>
#include <vector>

// Messages of the last model check: a leading "!" marks an error, leading blanks a warning.
// Null when there are none.
extern std::vector<std::string>* checkMessages;

// Deletes the message list and clears the pointer.
void DeleteCheckMessages();
