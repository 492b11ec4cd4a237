#pragma once
// RTF files read back by programs that are not ours: unrtf and pandoc (tools/install-deps.sh
// installs both) and LibreOffice where it is installed. Each reading gives the rows of the tables
// the reader found and the whole text it read, in UTF-8, with every run of white space one
// blank; the RTF's own rows and accented words are taken out of the file the same way. Tests
// skip a reader that is missing.
#include <cctype>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "resources/Cp1252.h"
#include "tests/support/OutsideReader.h"

namespace rtfcheck {

using Row = std::vector<std::string>;

inline std::string ReadWhole(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
}

// The length of the white space character at i: ASCII blanks, and in UTF-8 the no-break and
// the typographic spaces (LibreOffice writes leading blanks as U+2006); 0 for anything else.
inline size_t SpaceAt(const std::string& text, size_t i) {
    const auto byte = [&](size_t k) { return k < text.size() ? uint8_t(text[k]) : 0; };
    const char c = text[i];
    if (c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\f' || c == '\v') return 1;
    if (byte(i) == 0xC2 && byte(i + 1) == 0xA0) return 2;
    if (byte(i) == 0xE2 && byte(i + 1) == 0x80 && (byte(i + 2) <= 0x8A || byte(i + 2) == 0xAF))
        return 3;
    return 0;
}

// Runs of white space as one blank, none at either end.
inline std::string Collapse(const std::string& text) {
    std::string out;
    bool blank = false;
    for (size_t i = 0; i < text.size(); ++i) {
        if (const size_t n = SpaceAt(text, i)) {
            blank = !out.empty();
            i += n - 1;
            continue;
        }
        if (blank) out += ' ';
        blank = false;
        out += text[i];
    }
    return out;
}

// A row with its cells collapsed and its empty cells left out: readers differ on whether a
// row starts with an empty cell, never on the texts.
inline Row Normalised(const Row& cells) {
    Row row;
    for (const std::string& cell : cells)
        if (std::string text = Collapse(cell); !text.empty()) row.push_back(text);
    return row;
}

// RTF body text to Windows-1252: \'hh, \\, \{ and \} decoded.
inline std::string Unescape(const std::string& rtf) {
    std::string text;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] != '\\' || i + 1 >= rtf.size()) {
            text += rtf[i];
            continue;
        }
        if (rtf[i + 1] == '\'' && i + 3 < rtf.size()) {
            text += char(std::stoi(rtf.substr(i + 2, 2), nullptr, 16));
            i += 3;
            continue;
        }
        text += rtf[++i];
    }
    return text;
}

// The rows of the report's RTF tables ("\intbl ... \cell ... \row" lines), UTF-8.
inline std::vector<Row> RtfRows(const std::string& rtf) {
    std::vector<Row> rows;
    size_t at = 0;
    while ((at = rtf.find("\\pard\\plain\\intbl", at)) != std::string::npos) {
        const size_t end = rtf.find("\\row", at);
        if (end == std::string::npos) break;
        // Cell texts follow the paragraph words, each after its cell's alignment word.
        std::string line = rtf.substr(at, end - at);
        at = end;
        const size_t first = line.find(' ');
        if (first == std::string::npos) continue;
        line.erase(0, first);
        Row cells;
        for (size_t start = 0, cell; (cell = line.find("\\cell", start)) != std::string::npos;
             start = cell + 5) {
            std::string text = line.substr(start, cell - start);
            const size_t align = text.find("\\q");
            if (align != std::string::npos) text.erase(0, std::min(text.size(), align + 4));
            cells.push_back(Cp1252ToUtf8(Unescape(text)));
        }
        rows.push_back(Normalised(cells));
    }
    return rows;
}

// The words of the file's text holding an accented letter (written \'hh), UTF-8:
// "regolarità", "Vulnerabilità". Other characters above 127 (the degree, typographic quotes)
// part words.
inline std::set<std::string> AccentedWords(const std::string& rtf) {
    std::set<std::string> words;
    std::string word;
    bool accented = false;
    auto close = [&] {
        if (accented) words.insert(Cp1252ToUtf8(Unescape(word)));
        word.clear();
        accented = false;
    };
    auto letter = [](char c) { return std::isalpha(static_cast<unsigned char>(c)) != 0; };
    for (size_t i = 0; i < rtf.size(); ++i) {
        const char c = rtf[i];
        if (c == '\\' && i + 3 < rtf.size() && rtf[i + 1] == '\'') {
            const int code = std::stoi(rtf.substr(i + 2, 2), nullptr, 16);
            i += 3;
            if (code < 0xC0 || code == 0xD7 || code == 0xF7) {
                close();
                continue;
            }
            word += rtf.substr(i - 3, 4);
            accented = true;
        } else if (c == '\\' && i + 1 < rtf.size() && letter(rtf[i + 1])) {
            // A control word, its letters and its number, is no part of the text.
            close();
            while (i + 1 < rtf.size() && letter(rtf[i + 1])) ++i;
            while (i + 1 < rtf.size() && (std::isdigit(static_cast<unsigned char>(rtf[i + 1])) ||
                                          rtf[i + 1] == '-'))
                ++i;
        } else if (std::isalnum(static_cast<unsigned char>(c))) {
            word += c;
        } else {
            close();
        }
    }
    close();
    return words;
}

// Text with its tags left out and its character references decoded.
inline std::string HtmlText(const std::string& html) {
    std::string text;
    for (size_t i = 0; i < html.size(); ++i) {
        if (html[i] == '<') {
            const size_t close = html.find('>', i);
            if (close == std::string::npos) break;
            // Blocks and cells part their texts; runs of emphasis or font do not.
            std::string tag = html.substr(i + 1, std::min<size_t>(close - i - 1, 4));
            if (!tag.empty() && tag[0] == '/') tag.erase(0, 1);
            for (const char* block : {"p", "br", "td", "th", "tr", "div", "h1", "h2", "h3", "li"})
                if (tag.rfind(block, 0) == 0 &&
                    (tag.size() == std::strlen(block) || !std::isalpha(uint8_t(tag[std::strlen(block)]))))
                    text += ' ';
            i = close;
            continue;
        }
        if (html[i] != '&') {
            text += html[i];
            continue;
        }
        const size_t semi = html.find(';', i);
        if (semi == std::string::npos || semi - i > 10) {
            text += html[i];
            continue;
        }
        const std::string name = html.substr(i + 1, semi - i - 1);
        i = semi;
        if (name == "amp") text += '&';
        else if (name == "lt") text += '<';
        else if (name == "gt") text += '>';
        else if (name == "quot") text += '"';
        else if (name == "apos" || name == "#39") text += '\'';
        else if (name == "nbsp" || name == "#160") text += ' ';
        else text += "&" + name + ";";
    }
    return text;
}

// The rows of an HTML file's tables: each <tr>, its <td> and <th> cells.
inline std::vector<Row> HtmlRows(const std::string& html) {
    std::vector<Row> rows;
    for (size_t at = html.find("<tr"); at != std::string::npos; at = html.find("<tr", at + 3)) {
        const size_t end = html.find("</tr>", at);
        if (end == std::string::npos) break;
        const std::string row = html.substr(at, end - at);
        Row cells;
        for (size_t c = row.find("<t", 3); c != std::string::npos; c = row.find("<t", c + 2)) {
            if (row.compare(c, 3, "<td") != 0 && row.compare(c, 3, "<th") != 0) continue;
            const size_t open = row.find('>', c);
            size_t close = row.find("</t", open);
            if (open == std::string::npos) break;
            if (close == std::string::npos) close = row.size();
            cells.push_back(HtmlText(row.substr(open + 1, close - open - 1)));
            c = close;
        }
        rows.push_back(Normalised(cells));
    }
    return rows;
}

struct Reading {
    std::string failure; // empty when the reader ran
    std::vector<Row> rows;
    std::string text;   // collapsed
    std::string source; // the reader's output as it wrote it (HTML for pandoc and LibreOffice)
};

inline bool Installed(const char* program) { return outsidereader::Installed(program); }

inline std::string Scratch(const std::string& name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// A reading that failed: the reader did not run, failed or wrote nothing.
inline std::string ReaderFailure(const std::string& reader, const outsidereader::Run& run,
                                 bool wroteSomething) {
    if (!run.ok()) return reader + " " + run.failure();
    if (!wroteSomething) return reader + " wrote nothing";
    return {};
}

// unrtf's text output: Latin-1, one line a table row with its cells joined by TABs.
inline Reading ReadWithUnrtf(const std::string& rtfPath, const std::string& program = "unrtf") {
    Reading r;
    const outsidereader::Run run = outsidereader::Start({program, "--text", rtfPath});
    r.failure = ReaderFailure(program, run, !run.output.empty());
    const std::string text = Cp1252ToUtf8(run.output);
    std::istringstream lines(text);
    for (std::string line; std::getline(lines, line);) {
        Row cells;
        for (size_t start = 0;;) {
            const size_t tab = line.find('\t', start);
            cells.push_back(line.substr(start, tab - start));
            if (tab == std::string::npos) break;
            start = tab + 1;
        }
        r.rows.push_back(Normalised(cells));
    }
    r.text = Collapse(text);
    return r;
}

inline Reading FromHtml(const std::string& html) {
    Reading r;
    r.rows = HtmlRows(html);
    r.text = Collapse(HtmlText(html));
    r.source = html;
    return r;
}

inline Reading ReadWithPandoc(const std::string& rtfPath, const std::string& program = "pandoc") {
    const outsidereader::Run run =
        outsidereader::Start({program, "-f", "rtf", "-t", "html", rtfPath});
    Reading r = FromHtml(run.output);
    r.failure = ReaderFailure(program, run, !run.output.empty());
    return r;
}

// LibreOffice Writer's HTML export of the file, with a profile of its own.
inline Reading ReadWithLibreOffice(const std::string& rtfPath,
                                   const std::string& program = "soffice") {
    const std::filesystem::path dir = Scratch("vak_libreoffice");
    std::filesystem::remove_all(dir);
    std::filesystem::create_directories(dir);
    const outsidereader::Run run = outsidereader::Start(
        {program, "-env:UserInstallation=" + outsidereader::FileUrl(dir / "profile"),
         "--headless", "--convert-to", "html", "--outdir", dir.string(), rtfPath},
        outsidereader::Output::Discard);
    const auto html = dir / std::filesystem::path(rtfPath).filename().replace_extension(".html");
    const std::string source = ReadWhole(html.string());
    Reading r = FromHtml(source);
    r.failure = ReaderFailure(program, run, !source.empty());
    std::filesystem::remove_all(dir);
    return r;
}

// The RTF rows the reading lacks, each looked for after the one found before it; at most ten
// are told, with how many more there are.
inline std::vector<std::string> MissingRows(const std::vector<Row>& rtf, const Reading& reading) {
    std::vector<std::string> missing;
    size_t next = 0, lost = 0;
    for (const Row& row : rtf) {
        size_t k = next;
        while (k < reading.rows.size() && reading.rows[k] != row) ++k;
        if (k < reading.rows.size()) {
            next = k + 1;
            continue;
        }
        if (++lost > 10) continue;
        std::string text;
        for (const std::string& cell : row) text += cell + " | ";
        missing.push_back(text);
    }
    if (lost > 10) missing.push_back("and " + std::to_string(lost - 10) + " more rows");
    return missing;
}

} // namespace rtfcheck
