#pragma once
// Conversions at the display edge: the program's Windows-1252 texts and the file system's 8-bit
// names on one side, Qt's strings on the other.
#include <QString>
#include <string>

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);

// File names are kept as the file system's own bytes, which the C runtime opens as they are.
QString FromLocalPath(const std::string& path);
std::string ToLocalPath(const QString& path);
