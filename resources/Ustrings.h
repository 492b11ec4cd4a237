#pragma once
// The program's Italian string table, looked up by numeric id. Texts are Windows-1252.
#include <initializer_list>
#include <string>

// The text of a string id; empty when the table has no such id.
const std::string& LoadStr(int id);

// True when the table holds the id.
bool HasStr(int id);

// Fills %s and %d of a text from the string table, in order, with the given texts; nothing
// else of the text is read as a directive ("%%" gives "%").
std::string FillText(const std::string& format, std::initializer_list<std::string> args);
