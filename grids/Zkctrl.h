#pragma once
// Text fields of the grid tables.
#include <array>
#include <cstring>
#include <string>

// Copies the text (Windows-1252, cut to the field's room) into the zero-terminated field when
// it differs from the field's text; true when it copied.
template <size_t N> bool CopyTextIfChanged(std::array<char, N>& field, const std::string& text) {
    const std::string cut = text.substr(0, N - 1);
    if (cut == std::string(field.data(), strnlen(field.data(), N))) return false;
    field.fill(0);
    std::memcpy(field.data(), cut.data(), cut.size());
    return true;
}
