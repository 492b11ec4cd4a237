#pragma once
// The project file. Paths are the file system's own 8-bit names.
#include <string>

// Replaces the current model by the one stored in the file. False when the file cannot be
// opened (the model is untouched) or cannot be read (the model is then the empty default one).
bool LoadProject(const std::string& path);
// Writes the current model; false when the file cannot be created or a write fails.
bool SaveProject(const std::string& path);
// The text form offered by the file dialogs, which holds no data: both report failure.
bool LoadProjectText(const std::string& path);
bool SaveProjectText(const std::string& path);
