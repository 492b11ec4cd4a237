#include "model/Unfiles.h"

// The project file is not built yet: nothing is read or written.
bool LoadProject(const std::string&) { return false; }
bool SaveProject(const std::string&) { return false; }
bool LoadProjectText(const std::string&) { return false; }
bool SaveProjectText(const std::string&) { return false; }
