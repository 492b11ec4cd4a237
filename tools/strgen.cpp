// Builds the program's string table from the text files of resources/strings.
// Each line is "id<TAB>text" in UTF-8 ('#' starts a comment line); \t, \n and \\ are escapes.
// The table is written as a C++ source with the texts in Windows-1252, sorted by id.
#include "../resources/Cp1252.cpp"

#include <cstdio>
#include <fstream>
#include <iostream>
#include <map>
#include <sstream>

// Whether a text is well-formed UTF-8: a file saved in another encoding would otherwise put '?'
// in place of its accented letters without a word.
static bool IsUtf8(const std::string& text) {
    for (size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        const int extra = c < 0x80           ? 0
                          : (c >> 5) == 0x6  ? 1
                          : (c >> 4) == 0xE  ? 2
                          : (c >> 3) == 0x1E ? 3
                                             : -1;
        if (extra < 0 || (extra > 0 && i + static_cast<size_t>(extra) >= text.size())) return false;
        for (int k = 1; k <= extra; ++k)
            if ((static_cast<unsigned char>(text[i + static_cast<size_t>(k)]) & 0xC0) != 0x80)
                return false;
        i += static_cast<size_t>(extra) + 1;
    }
    return true;
}

int main(int argc, char** argv) {
    if (argc < 2) {
        std::cerr << "usage: strgen OUTPUT [INPUT...]\n";
        return 2;
    }
    std::map<int, std::string> table;
    // Where each id was given: a second text under one id would silently replace the first.
    std::map<int, std::string> givenAt;
    for (int a = 2; a < argc; ++a) {
        std::ifstream in(argv[a]);
        if (!in) {
            std::cerr << argv[a] << ": cannot open\n";
            return 1;
        }
        std::string line;
        int lineNo = 0;
        while (std::getline(in, line)) {
            ++lineNo;
            if (!line.empty() && line.back() == '\r') line.pop_back();
            if (line.empty() || line[0] == '#') continue;
            size_t tab = line.find('\t');
            int id = 0;
            try {
                id = std::stoi(line.substr(0, tab));
            } catch (...) {
                tab = std::string::npos;
            }
            if (tab == std::string::npos) {
                std::cerr << argv[a] << ":" << lineNo << ": expected id<TAB>text\n";
                return 1;
            }
            if (!IsUtf8(line)) {
                std::cerr << argv[a] << ":" << lineNo << ": not UTF-8\n";
                return 1;
            }
            std::string text;
            for (size_t i = tab + 1; i < line.size(); ++i) {
                if (line[i] == '\\' && i + 1 < line.size()) {
                    char e = line[++i];
                    text += e == 't' ? '\t' : e == 'n' ? '\n' : e;
                } else {
                    text += line[i];
                }
            }
            const std::string here = std::string(argv[a]) + ":" + std::to_string(lineNo);
            if (const auto [first, added] = givenAt.emplace(id, here); !added) {
                std::cerr << here << ": string " << id << " defined twice, first at "
                          << first->second << "\n";
                return 1;
            }
            table.emplace(id, Utf8ToCp1252(text));
        }
    }
    std::ostringstream out;
    out << "// Generated from resources/strings by tools/strgen. Do not edit.\n"
           "#include <cstddef>\n"
           "struct StringTableEntry { int id; const char* text; };\n"
           "extern const StringTableEntry kStringTable[];\n"
           "extern const std::size_t kStringTableSize;\n"
           "const StringTableEntry kStringTable[] = {\n";
    for (const auto& [id, text] : table) {
        out << "    {" << id << ", \"";
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                out << '\\' << c;
            } else if (c < 0x20 || c >= 0x7F) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\%03o", c);
                out << buf;
            } else {
                out << c;
            }
        }
        out << "\"},\n";
    }
    if (table.empty()) out << "    {0, \"\"},\n";
    out << "};\nconst std::size_t kStringTableSize = " << (table.empty() ? 0 : table.size())
        << ";\n";
    std::string text = out.str();
    // Leave an unchanged file alone so that nothing recompiles needlessly.
    std::ifstream old(argv[1]);
    std::stringstream oldText;
    oldText << old.rdbuf();
    if (old && oldText.str() == text) return 0;
    std::ofstream o(argv[1]);
    o << text;
    return o ? 0 : 1;
}
