#include "resources/Ustrings.h"

#include <algorithm>
#include <cstddef>
#include <vector>

struct StringTableEntry {
    int id;
    const char* text;
};
extern const StringTableEntry kStringTable[];
extern const std::size_t kStringTableSize;

namespace {

const StringTableEntry* Find(int id) {
    const StringTableEntry* end = kStringTable + kStringTableSize;
    const StringTableEntry* it = std::lower_bound(
        kStringTable, end, id, [](const StringTableEntry& e, int v) { return e.id < v; });
    return (it != end && it->id == id) ? it : nullptr;
}

} // namespace

const std::string& LoadStr(int id) {
    // Kept as std::string once, so callers may hold the reference for the whole run.
    static const std::string empty;
    static std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        t.reserve(kStringTableSize);
        for (std::size_t i = 0; i < kStringTableSize; ++i) t.emplace_back(kStringTable[i].text);
        return t;
    }();
    const StringTableEntry* e = Find(id);
    return e ? texts[static_cast<std::size_t>(e - kStringTable)] : empty;
}

bool HasStr(int id) { return Find(id) != nullptr; }

std::string FillText(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        if (c == '%' && i + 1 < format.size()) {
            char d = format[i + 1];
            if (d == '%') {
                out += '%';
                ++i;
                continue;
            }
            if (d == 's' || d == 'd') {
                if (next != args.end()) out += *next++;
                ++i;
                continue;
            }
        }
        out += c;
    }
    return out;
}
