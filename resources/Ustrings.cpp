/*
 * Serves the string table and error texts. LoadStr and HasStr find an id by binary search over
 * kStringTable. LoadStr returns a reference into a vector of copies built from the whole table on
 * its first call. FillText puts arguments into table texts. SystemErrorText gives a fixed table
 * text for a listed errno value and strerror's words otherwise.
 */
#include "resources/Ustrings.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <vector>

#include <langinfo.h>

#include "resources/Cp1252.h"

struct StringTableEntry {
    int id;
    const char* text;
};
extern const StringTableEntry kStringTable[];
extern const std::size_t kStringTableSize;

namespace {

// lower_bound needs kStringTable sorted by ascending id. It gives the first entry whose id is not
// smaller, and that entry counts only when its id is equal. Of duplicate ids, the first one is
// found.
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
    // Built once, in the same order as kStringTable, so an entry's offset from the table start is
    // the index of its text. The vector is never changed afterwards, which keeps the returned
    // references valid.
    static std::vector<std::string> texts = [] {
        std::vector<std::string> t;
        t.reserve(kStringTableSize);
        for (std::size_t i = 0; i < kStringTableSize; ++i) t.emplace_back(kStringTable[i].text);
        return t;
    }();
    // An unknown id gets the reference to the static empty string.
    const StringTableEntry* e = Find(id);
    return e ? texts[static_cast<std::size_t>(e - kStringTable)] : empty;
}

bool HasStr(int id) { return Find(id) != nullptr; }

// Arguments are used in order; placeholders left over when the arguments run out give nothing, and
// extra arguments are ignored. For example, "File %s: %d%%" with {"a", "3"} gives "File a: 3%".
std::string FillText(const std::string& format, std::initializer_list<std::string> args) {
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        char c = format[i];
        // A '%' at the very end, or one followed by any other character, is copied as it stands.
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

namespace {

// The errors writing and reading files meet, in the program's language whatever the locale.
constexpr struct {
    int err;
    int id;
} kErrorTexts[] = {
    {EPERM, 61100},     {ENOENT, 61101},    {EIO, 61102},        {ENXIO, 61103},
    {EBADF, 61104},     {EAGAIN, 61105},    {ENOMEM, 61106},     {EACCES, 61107},
    {EBUSY, 61108},     {EEXIST, 61109},    {EXDEV, 61110},      {ENODEV, 61111},
    {ENOTDIR, 61112},   {EISDIR, 61113},    {EINVAL, 61114},     {ENFILE, 61115},
    {EMFILE, 61116},    {ETXTBSY, 61117},   {EFBIG, 61118},      {ENOSPC, 61119},
    {ESPIPE, 61120},    {EROFS, 61121},     {EMLINK, 61122},     {ENAMETOOLONG, 61123},
    {ENOTEMPTY, 61124}, {ELOOP, 61125},     {EOPNOTSUPP, 61126}, {EDQUOT, 61127},
    {ESTALE, 61128},    {ECANCELED, 61129}, {ENOLCK, 61130},     {ENOSYS, 61131},
    {EINTR, 61132},     {ETIMEDOUT, 61133}, {EOVERFLOW, 61134},
};

} // namespace

std::string SystemErrorText(int err) {
    // Linear search: the first row with that errno value gives the table id.
    for (const auto& e : kErrorTexts)
        if (e.err == err) return LoadStr(e.id);
    // Any other error in the system's words, in the user's locale.
    const char* text = std::strerror(err);
    // strerror's text is in the locale's codeset. Only a codeset named exactly "UTF-8" is
    // converted; any other codeset's bytes are returned unchanged.
    const char* codeset = nl_langinfo(CODESET);
    if (codeset && std::strcmp(codeset, "UTF-8") == 0) return Utf8ToCp1252(text);
    return text;
}
