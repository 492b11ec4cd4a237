#pragma once
// The pages LibreOffice Writer lays an RTF file out on: the file turned into a PDF by Writer,
// headless with a profile of its own, and each page's text as pdftotext reads it, one line a
// line of the page. Tests skip where Writer or pdftotext is missing (tools/install-deps.sh
// installs both).
#include <filesystem>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RtfReaders.h"

namespace writerpages {

inline bool Available() {
    return rtfcheck::Installed("soffice") && rtfcheck::Installed("pdftotext");
}

// A path as a shell word.
inline std::string Quoted(const std::string& path) {
    std::string q = "'";
    for (char c : path) q += c == '\'' ? std::string("'\\''") : std::string(1, c);
    return q + "'";
}

// A path as a file URL: the characters a URL cannot hold as they are, escaped.
inline std::string FileUrl(const std::string& path) {
    static constexpr char kHex[] = "0123456789ABCDEF";
    std::string url = "file://";
    for (unsigned char c : path) {
        if (std::isalnum(c) || std::string("/-_.~").find(char(c)) != std::string::npos) {
            url += char(c);
        } else {
            url += '%';
            url += kHex[c >> 4];
            url += kHex[c & 15];
        }
    }
    return url;
}

// The lines of every page, blank lines left out; empty when Writer could not convert the file.
inline std::vector<std::vector<std::string>> Pages(const std::string& rtfPath) {
    namespace fs = std::filesystem;
    const fs::path dir = rtfcheck::Scratch("vak_writer_pages");
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string pdf =
        (dir / fs::path(rtfPath).filename().replace_extension(".pdf")).string();
    const std::string text = (dir / "pages.txt").string();
    const std::string command =
        "soffice " + Quoted("-env:UserInstallation=" + FileUrl((dir / "profile").string())) +
        " --headless --convert-to pdf --outdir " + Quoted(dir.string()) + " " + Quoted(rtfPath) +
        " >/dev/null 2>&1 && pdftotext -layout " + Quoted(pdf) + " " + Quoted(text) +
        " >/dev/null 2>&1";
    std::vector<std::vector<std::string>> pages;
    if (std::system(command.c_str()) == 0) {
        // pdftotext ends every page with a form feed.
        std::istringstream all(rtfcheck::ReadWhole(text));
        std::string page;
        while (std::getline(all, page, '\f')) {
            std::vector<std::string>& lines = pages.emplace_back();
            std::istringstream in(page);
            for (std::string line; std::getline(in, line);)
                if (line.find_first_not_of(" \t\r") != std::string::npos) lines.push_back(line);
        }
        while (!pages.empty() && pages.back().empty()) pages.pop_back();
    }
    fs::remove_all(dir);
    return pages;
}

} // namespace writerpages
