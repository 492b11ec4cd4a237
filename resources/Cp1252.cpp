/*
 * Converts text between Windows-1252 bytes and UTF-8, one character at a time in each direction.
 * Bytes below 0x80 and from 0xA0 to 0xFF share their value with their code point. Only the 32
 * bytes from 0x80 to 0x9F go through kHigh: by index when reading, and by a linear search when
 * writing.
 */
#include "resources/Cp1252.h"

#include <cstdint>
#include <cstring>

namespace {

// Code points of bytes 0x80..0x9F; 0 marks the bytes Windows-1252 leaves undefined.
constexpr char32_t kHigh[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one, two or three bytes by the size of the code point; for example 0xE9 gives 0xC3
// (0xC0|3) then 0xA9 (0x80|0x29). Callers here pass only code points below 0x10000.
void AppendUtf8(std::string& out, char32_t cp) {
    if (cp < 0x80) {
        out += static_cast<char>(cp);
    } else if (cp < 0x800) {
        out += static_cast<char>(0xC0 | (cp >> 6));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    } else {
        out += static_cast<char>(0xE0 | (cp >> 12));
        out += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (cp & 0x3F));
    }
}

char ToCp1252(char32_t cp) {
    if (cp < 0x80 || (cp >= 0xA0 && cp <= 0xFF)) return static_cast<char>(cp);
    // The zero test keeps the slots the table leaves empty from ever matching. A match at slot i
    // gives byte 0x80+i.
    for (int i = 0; i < 32; ++i)
        if (kHigh[i] != 0 && kHigh[i] == cp) return static_cast<char>(0x80 + i);
    return '?';
}

} // namespace

std::string Cp1252ToUtf8(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    for (unsigned char c : text) {
        if (c < 0x80) {
            out += static_cast<char>(c);
        } else if (c < 0xA0) {
            char32_t cp = kHigh[c - 0x80];
            AppendUtf8(out, cp ? cp : 0xFFFD);
        } else {
            // Bytes from 0xA0 to 0xFF are their own code point and become two UTF-8 bytes.
            AppendUtf8(out, c);
        }
    }
    return out;
}

std::string Utf8ToCp1252(std::string_view text) {
    std::string out;
    out.reserve(text.size());
    size_t i = 0;
    while (i < text.size()) {
        auto c = static_cast<unsigned char>(text[i]);
        // Counts the continuation bytes from the lead byte's high bits: 110xxxxx gives 1, 1110xxxx
        // gives 2, 11110xxx gives 3. A stray continuation byte, or 0xF8 and above, gives -1.
        int extra = c < 0x80 ? 0 : (c >> 5) == 0x6 ? 1 : (c >> 4) == 0xE ? 2 : (c >> 3) == 0x1E ? 3 : -1;
        // Keeps the lead byte's payload bits: 0x1F, 0x0F or 0x07 for 1, 2 or 3 continuation bytes.
        char32_t cp = extra <= 0 ? c : c & (0x3F >> extra);
        // For example, 0xC3 0xA9 gives extra 1 and cp 3, then (3<<6)|0x29 = 0xE9, which ToCp1252
        // writes back as the single byte 0xE9.
        bool ok = extra >= 0 && i + static_cast<size_t>(extra) < text.size();
        for (int k = 1; ok && k <= extra; ++k) {
            auto cc = static_cast<unsigned char>(text[i + k]);
            ok = (cc & 0xC0) == 0x80;
            cp = (cp << 6) | (cc & 0x3F);
        }
        // Only the lead byte is consumed, so the bytes after it are read again as the starts of
        // sequences of their own.
        if (!ok) {
            out += '?';
            ++i;
            continue;
        }
        out += ToCp1252(cp);
        i += static_cast<size_t>(extra) + 1;
    }
    return out;
}
