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

// The decimal separator of what the user reads, types and takes away: the comma of a default
// locale that writes one, the point for every other (a separator outside Windows-1252 included).
char LocaleDecimalSeparator();
// A Windows-1252 text with the decimal separator of every number in it (a point or a comma
// between two digits) written as the locale's; everything else is left as it is.
QString ShownNumbers(const std::string& text);

// File names are kept as the file system's own bytes, which the C runtime opens as they are.
QString FromLocalPath(const std::string& path);
std::string ToLocalPath(const QString& path);
