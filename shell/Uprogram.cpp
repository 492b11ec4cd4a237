/*
 * Defines the shared program folder string that the header declares.
 */
#include "shell/Uprogram.h"

// Starts empty until something assigns it.
std::string programFolder;
