#pragma once
// Texts inside the program and in its files are 8-bit Windows-1252; windows show UTF-8.
#include <string>
#include <string_view>

// Windows-1252 bytes to UTF-8. The five bytes that code page leaves undefined map to U+FFFD.
std::string Cp1252ToUtf8(std::string_view text);

// UTF-8 to Windows-1252. Characters the code page cannot hold, and invalid UTF-8, become '?'.
std::string Utf8ToCp1252(std::string_view text);

// The system's words for an error number (strerror), in Windows-1252: the system speaks the
// user's locale, whose texts are UTF-8.
std::string SystemErrorText(int err);
