#pragma once
// The names in a folder, to show that a failed write left nothing beside its target whatever
// name the writer gave its temporary file.
#include <filesystem>
#include <set>
#include <string>

inline std::set<std::string> FolderEntries(const std::filesystem::path& folder) {
    std::set<std::string> names;
    std::error_code ec;
    for (const auto& entry : std::filesystem::directory_iterator(folder, ec))
        names.insert(entry.path().filename().string());
    return names;
}
