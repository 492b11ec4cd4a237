#pragma once
// Text files of TAB-separated columns (the table exports, the pushover curve) opened by a
// spreadsheet that is not ours: LibreOffice Calc, headless, of an Italian or a C (English)
// locale, as a user of that locale opens them, and saved again as CSV with a separator that no
// number holds. Tests skip the check where Calc is missing (tools/install-deps.sh installs it).
#include <charconv>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/RtfReaders.h"

namespace calccheck {

// One cell as Calc took it: a number with its value, or a text.
struct Cell {
    bool number = false;
    double value = 0;
    std::string text;
};
using Sheet = std::vector<std::vector<Cell>>;

enum class Charset { Utf8, Utf16 };

inline bool Available() {
    return rtfcheck::Installed("soffice") &&
           std::filesystem::exists("/usr/lib/libreoffice/program/libsclo.so");
}

// The fields of one line of Calc's CSV: texts quoted, numbers bare.
inline std::vector<Cell> CsvCells(const std::string& line) {
    std::vector<Cell> cells;
    size_t i = 0;
    for (;;) {
        Cell cell;
        if (i < line.size() && line[i] == '"') {
            for (++i; i < line.size(); ++i) {
                if (line[i] != '"')
                    cell.text += line[i];
                else if (i + 1 < line.size() && line[i + 1] == '"')
                    cell.text += line[++i];
                else
                    break;
            }
            ++i;
        } else {
            const size_t end = std::min(line.find(';', i), line.size());
            std::string bare = line.substr(i, end - i);
            i = end;
            cell.text = bare;
            // Calc writes a value with its own locale's separator and no thousands marks.
            for (char& c : bare)
                if (c == ',') c = '.';
            const auto r = std::from_chars(bare.data(), bare.data() + bare.size(), cell.value);
            cell.number =
                !bare.empty() && r.ec == std::errc() && r.ptr == bare.data() + bare.size();
        }
        cells.push_back(cell);
        if (i >= line.size() || line[i] != ';') break;
        ++i;
    }
    return cells;
}

// What Calc read: one sheet a file, and why it could not read them (empty when it did).
struct Reading {
    std::string failure;
    std::vector<Sheet> sheets;
};

// Every file as Calc of the locale reads it, one sheet each, in one run of LibreOffice with a
// profile of its own (program: the LibreOffice to run). A file Calc did not save again is a
// failure.
inline Reading ReadTabbed(const std::vector<std::string>& files, bool italian, Charset charset,
                          const std::string& program = "soffice") {
    namespace fs = std::filesystem;
    const fs::path dir = rtfcheck::Scratch(italian ? "vak_calc_it" : "vak_calc_c");
    fs::remove_all(dir);
    fs::create_directories(dir / "out");
    // Language 1040 is it-IT, 1033 en-US: what Calc's text import offers in those locales.
    const std::string language = italian ? "1040" : "1033";
    const std::string locale = italian ? "it_IT.UTF-8" : "C.UTF-8";
    const std::string in = "Text - txt - csv (StarCalc):9,34," +
                           std::string(charset == Charset::Utf16 ? "65535" : "76") + ",1,," +
                           language;
    // Out: ';' between fields, every text quoted, values as they are held, not as shown.
    const std::string out =
        "csv:Text - txt - csv (StarCalc):59,34,76,1,," + language + ",true,true,false";
    std::vector<std::string> argv = {
        program, "-env:UserInstallation=" + outsidereader::FileUrl(dir / "profile"),
        "--headless", "--infilter=" + in, "--convert-to", out, "--outdir", (dir / "out").string()};
    // Names of their own, so that two files of one name do not meet in the output folder.
    std::vector<fs::path> copies;
    for (size_t k = 0; k < files.size(); ++k) {
        copies.push_back(dir / ("f" + std::to_string(k) + ".txt"));
        fs::copy_file(files[k], copies.back());
        argv.push_back(copies.back().string());
    }
    const outsidereader::Run run = outsidereader::Start(
        argv, outsidereader::Output::Discard, {"LC_ALL=" + locale, "LANG=" + locale});
    Reading reading;
    reading.sheets.resize(files.size());
    if (!run.ok()) reading.failure = program + " " + run.failure();
    for (size_t k = 0; reading.failure.empty() && k < files.size(); ++k) {
        const std::string csv =
            rtfcheck::ReadWhole((dir / "out" / copies[k].filename().replace_extension(".csv")).string());
        if (csv.empty()) reading.failure = program + " wrote nothing for " + files[k];
        std::istringstream lines(csv);
        for (std::string line; std::getline(lines, line);) {
            if (!line.empty() && line.back() == '\r') line.pop_back();
            reading.sheets[k].push_back(CsvCells(line));
        }
    }
    fs::remove_all(dir);
    return reading;
}

} // namespace calccheck
