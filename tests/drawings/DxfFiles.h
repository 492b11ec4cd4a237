#pragma once
// DXF files in the drawing tests: the entities written, and a background of lines to read.
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "output/Undxfreader.h"

// The entities of one kind in a DXF file, each as its group values by group code.
inline std::vector<std::map<std::string, std::string>> DxfEntities(const std::string& path,
                                                                   const std::string& kind) {
    std::ifstream in(path);
    std::vector<std::string> lines;
    for (std::string line; std::getline(in, line);) {
        while (!line.empty() && (line.back() == '\r' || line.back() == ' '))
            line.pop_back();
        size_t b = line.find_first_not_of(' ');
        lines.push_back(b == std::string::npos ? "" : line.substr(b));
    }
    std::vector<std::map<std::string, std::string>> out;
    for (size_t i = 0; i + 1 < lines.size(); i += 2) {
        if (lines[i] != "0" || lines[i + 1] != kind) continue;
        std::map<std::string, std::string> e;
        for (size_t j = i + 2; j + 1 < lines.size() && lines[j] != "0"; j += 2)
            e.emplace(lines[j], lines[j + 1]);
        out.push_back(e);
    }
    return out;
}

struct DxfTestLine {
    double x1, y1, x2, y2;
};

// A background read from a file of the given lines (drawing units), placed on the plan with
// the current settings; the file is removed again.
inline std::unique_ptr<cDxfReader> LoadDxfBackground(const std::vector<DxfTestLine>& lines) {
    const auto path = std::filesystem::temp_directory_path() / "vak_drawing_background.dxf";
    {
        std::ofstream out(path);
        out << "  0\nSECTION\n  2\nENTITIES\n";
        for (const DxfTestLine& l : lines)
            out << "  0\nLINE\n  8\nMuri\n 10\n"
                << l.x1 << "\n 20\n"
                << l.y1 << "\n 11\n"
                << l.x2 << "\n 21\n"
                << l.y2 << "\n";
        out << "  0\nENDSEC\n  0\nEOF\n";
    }
    auto reader = std::make_unique<cDxfReader>();
    const bool loaded = reader->Load(path.string());
    std::filesystem::remove(path);
    if (!loaded) return nullptr;
    reader->PlaceOnPlan();
    return reader;
}
