#pragma once
// Texts inside the program and in its files are 8-bit Windows-1252; windows show UTF-8.
#include <string>
#include <string_view>

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined map to U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. Characters the code page cannot hold, and invalid UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view text);

// What an error number means, in Windows-1252: the program's own Italian text for the errors of
// files, the system's words (strerror, in the user's locale) for any other.
std::string SystemErrorText(int err);
