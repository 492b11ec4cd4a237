#pragma once
// Where the program file lives: the help file and the hazard grid file are next to it.

#include <string>

// The folder of the program file, with a trailing separator; set at start-up (and by tests).
extern std::string programFolder;
