#pragma once
// The program's Italian string table, looked up by numeric id. Texts are Windows-1252.
#include <string>

// The text of a string id; empty when the table has no such id.
const std::string& LoadStr(int id);

// True when the table holds the id.
bool HasStr(int id);
