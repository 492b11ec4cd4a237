#pragma once
// Conversions at the display edge: the program's Windows-1252 texts and the file system's 8-bit
// names on one side, Qt's strings on the other.
#include <QString>
#include <string>

QString FromCp1252(const std::string& text);
std::string ToCp1252(const QString& text);
// A text the user gave, as Windows-1252: composed accents are joined first ("a" and a combining
// grave accent are "à"). False, with the first character the code page cannot hold in
// refused, when the text cannot be kept whole.
bool ToCp1252Exact(const QString& text, std::string& out, QString& refused);

// File names are kept as the file system's own bytes, which the C runtime opens as they are.
QString FromLocalPath(const std::string& path);
std::string ToLocalPath(const QString& path);
