/*
 * Reads a DXF file as pairs of lines, group code then value, and returns one map per entity of the
 * given kind, holding that entity's codes and values up to the next group 0.
 */
#pragma once
// The entities of one kind in a DXF file, each as its group values by group code.
#include <fstream>
#include <map>
#include <string>
#include <vector>

inline std::vector<std::map<std::string, std::string>> DxfEntities(const std::string& path,
                                                                   const std::string& kind) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        // Strips trailing carriage returns and spaces so files with CRLF line ends still compare
        // equal.
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t b = line.find_first_not_of(' ');
        lines.push_back(b == std::string::npos ? "" : line.substr(b));
    }
    std::vector<std::map<std::string, std::string>> out;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] != "0" || lines[i + 1] != kind) continue;
        std::map<std::string, std::string> e;
        // Stops at the next code "0"; emplace keeps only the first value when a code repeats
        // within an entity.
        for (size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2)
            e.emplace(lines[j], lines[j + 1]);
        out.push_back(e);
    }
    return out;
}
