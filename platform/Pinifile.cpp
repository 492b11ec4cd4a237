/*
 * Reads a settings file of [section] headers and key=value lines into memory, keeping every raw
 * line so that writing it back changes as little as possible. The constructor records each section
 * and value with the index of the line it came from. Names and keys match without regard to case,
 * and only the first of a duplicate key counts. Writes change only the values in memory, marking
 * them changed or new (line kNew). Text rebuilds the file from the kept lines, and UpdateFile
 * makes any missing folders before replacing the file with that text.
 */
#include "platform/Pinifile.h"

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <charconv>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <span>

#include <sys/stat.h>

#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"

namespace {

// Id of the message that UpdateFile fills with the folder and the system's error when a folder
// cannot be made.
constexpr int sFolderNotMade = 61004;

// A placement file never comes near this; anything larger is not ours and is ignored.
constexpr long kMaxIniSize = 1 << 20;

// Names of different lengths never match; otherwise bytes are compared after std::tolower, so
// "Main" and "MAIN" are the same name.
bool SameName(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        if (std::tolower(static_cast<unsigned char>(a[i])) !=
            std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    }
    return true;
}

// A string of nothing but spaces, tabs and carriage returns trims to empty.
std::string Trim(const std::string& s) {
    size_t b = s.find_first_not_of(" \t\r");
    if (b == std::string::npos) return {};
    size_t e = s.find_last_not_of(" \t\r");
    return s.substr(b, e - b + 1);
}

// Closes the stream when its File goes out of scope, so each early return in the constructor also
// closes it.
struct FileCloser {
    void operator()(FILE* f) const { std::fclose(f); }
};
using File = std::unique_ptr<FILE, FileCloser>;

} // namespace

PIniFile::PIniFile(std::string path) : m_path(std::move(path)) {
    // Never waited on: a FIFO or a device of the settings' name is taken for no settings.
    std::string reason;
    File f(OpenRegularStream(m_path, reason));
    if (!f) return;
    // A file that cannot be sized, is larger than kMaxIniSize or cannot be read whole leaves the
    // object with no lines and no sections, as if there were no file.
    if (std::fseek(f.get(), 0, SEEK_END) != 0) return;
    long size = std::ftell(f.get());
    if (size < 0 || size > kMaxIniSize || std::fseek(f.get(), 0, SEEK_SET) != 0) return;
    std::string text(static_cast<size_t>(size), '\0');
    if (size > 0 && std::fread(text.data(), 1, text.size(), f.get()) != text.size()) return;

    Section* current = nullptr;
    size_t pos = 0;
    while (pos < text.size()) {
        size_t end = text.find('\n', pos);
        if (end == std::string::npos) end = text.size();
        std::string raw = text.substr(pos, end - pos);
        // Only the first line's ending is checked: a CR there makes every written line end in
        // CRLF; otherwise m_lineEnd keeps its default.
        if (!raw.empty() && raw.back() == '\r') {
            raw.pop_back();
            if (m_lines.empty()) m_lineEnd = "\r\n";
        }
        // A final '\n' adds no empty line: for "a\n", pos becomes 2 and the loop ends.
        pos = end + 1;
        // Blank and comment lines are kept too, and their indices count, so each recorded index
        // points back into m_lines for Text to rewrite.
        const size_t at = m_lines.size();
        m_lines.push_back(raw);
        const std::string line = Trim(raw);
        if (line.empty() || line[0] == ';') continue;
        // For "[Main]" the name is "Main"; a header without ']' takes the rest of the line. A
        // repeated header continues the earlier section of that name.
        if (line[0] == '[') {
            size_t close = line.find(']');
            std::string name = Trim(line.substr(1, close == std::string::npos ? std::string::npos
                                                                                : close - 1));
            current = Find(name);
            if (!current) {
                m_sections.push_back({name, at, {}});
                current = &m_sections.back();
            }
            continue;
        }
        size_t eq = line.find('=');
        // Lines before any header and lines without '=' stay in the text but hold no value.
        if (!current || eq == std::string::npos) continue;
        std::string key = Trim(line.substr(0, eq));
        // A line such as "=5" has no key and holds no value.
        if (key.empty() || FindValue(current->name, key)) continue; // the first one counts
        current->values.push_back({key, Trim(line.substr(eq + 1)), at, false});
    }
}

const PIniFile::Section* PIniFile::Find(const std::string& section) const {
    for (const Section& s : m_sections)
        if (SameName(s.name, section)) return &s;
    return nullptr;
}

// Null when the section or the key is absent, so a missing value is told apart from an empty one.
const std::string* PIniFile::FindValue(const std::string& section, const std::string& key) const {
    const Section* s = Find(section);
    if (!s) return nullptr;
    for (const Value& v : s->values)
        if (SameName(v.key, key)) return &v.value;
    return nullptr;
}

bool PIniFile::SectionExists(const std::string& section) const { return Find(section) != nullptr; }

bool PIniFile::ValueExists(const std::string& section, const std::string& key) const {
    return FindValue(section, key) != nullptr;
}

std::string PIniFile::ReadString(const std::string& section, const std::string& key,
                                 const std::string& def) const {
    const std::string* v = FindValue(section, key);
    return v ? *v : def;
}

// Accepts a leading '+', which std::from_chars does not, and needs the whole text to be the
// number: "12a", an empty value or one beyond int's range give def.
int PIniFile::ReadInteger(const std::string& section, const std::string& key, int def) const {
    const std::string* v = FindValue(section, key);
    if (!v || v->empty()) return def;
    const char* first = v->data();
    const char* last = first + v->size();
    if (*first == '+') ++first;
    int value = 0;
    auto [ptr, ec] = std::from_chars(first, last, value);
    return ec == std::errc() && ptr == last ? value : def;
}

// Any integer other than 0 is true; a value such as "yes" gives def.
bool PIniFile::ReadBool(const std::string& section, const std::string& key, bool def) const {
    return ReadInteger(section, key, def ? 1 : 0) != 0;
}

void PIniFile::WriteString(const std::string& section, const std::string& key,
                           const std::string& value) {
    // Line breaks would split the entry into lines of their own.
    std::string clean = value;
    for (char& c : clean)
        if (c == '\n' || c == '\r') c = ' ';
    // Matching ignores case, so a write to "main" updates an existing "[Main]"; a new section has
    // line kNew and goes at the end of the text.
    Section* s = Find(section);
    if (!s) {
        m_sections.push_back({section, kNew, {}});
        s = &m_sections.back();
    }
    for (Value& v : s->values) {
        if (SameName(v.key, key)) {
            // Once set, changed stays set; writing the same value to an entry that was read leaves
            // its line as it was.
            v.changed = v.changed || v.value != clean;
            v.value = clean;
            return;
        }
    }
    // A new key keeps the case given here and is always written, having no line of its own.
    s->values.push_back({key, clean, kNew, true});
}

void PIniFile::WriteInteger(const std::string& section, const std::string& key, int value) {
    WriteString(section, key, std::to_string(value));
}

void PIniFile::WriteBool(const std::string& section, const std::string& key, bool value) {
    WriteString(section, key, value ? "1" : "0");
}

std::string PIniFile::Text() const {
    // The lines as read, a changed value's line rewritten; a section's new values after the
    // last line of it that held one (or its header), the new sections at the end.
    std::vector<std::string> lines = m_lines;
    // after[i] collects the new lines to be written just after line i.
    std::vector<std::string> after(lines.size());
    std::string added;
    for (const Section& s : m_sections) {
        std::string block;
        size_t last = s.line;
        for (const Value& v : s.values) {
            const std::string line = v.key + "=" + v.value;
            if (v.line == kNew)
                block += line + m_lineEnd;
            else if (v.changed)
                lines[v.line] = line;
            if (v.line != kNew) last = last == kNew ? v.line : std::max(last, v.line);
        }
        if (s.line != kNew) {
            after[last] += block;
        } else {
            // A blank line separates a new section from whatever text precedes it.
            if (!lines.empty() || !added.empty()) added += m_lineEnd;
            added += "[" + s.name + "]" + m_lineEnd + block;
        }
    }
    std::string text;
    // Each kept line gets m_lineEnd, so the text ends with a line break even if the file read did
    // not.
    for (size_t i = 0; i < lines.size(); ++i)
        text += lines[i] + m_lineEnd + after[i];
    return text + added;
}

bool PIniFile::UpdateFile(std::string* reason) const {
    // The settings folder of a first start is made here; what keeps it from being made is the
    // reason told, not the missing folder.
    namespace fs = std::filesystem;
    const fs::path folder = fs::path(m_path).parent_path();
    std::error_code ec;
    // Folders are made one part at a time from the root; parts that already exist fail with EEXIST
    // and are passed over.
    if (!folder.empty() && !fs::exists(folder, ec)) {
        fs::path made;
        for (const fs::path& part : folder) {
            made /= part;
            if (::mkdir(made.c_str(), 0777) == 0 || errno == EEXIST) continue;
            // The reason names the first part that could not be made, its path converted from
            // UTF-8 to Cp1252 for the message.
            if (reason)
                *reason = FillText(LoadStr(sFolderNotMade),
                                   {Utf8ToCp1252(made.string()), SystemErrorText(errno)});
            return false;
        }
    }
    const std::string text = Text();
    // The text goes out as bytes exactly as Text built them, with no conversion of encoding.
    return WriteFileReplacing(
        m_path, std::span(reinterpret_cast<const uint8_t*>(text.data()), text.size()), reason);
}
