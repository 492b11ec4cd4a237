#pragma once
// The file images of every table of the open model, to show that a refused edit changed nothing.
#include <cstdint>
#include <vector>

#include "model/Ueedf.h"

inline std::vector<uint8_t> ModelSnapshot() {
    std::vector<uint8_t> out;
    auto add = [&out](const auto& rec) {
        auto img = binio::ToImage(rec);
        out.insert(out.end(), img.begin(), img.end());
    };
    add(modelCounts);
    for (const AlignRec& a : alignTable)
        add(a);
    for (const SolPolyRec& p : solPolyTable)
        add(p);
    for (const NodRec& n : nodTable)
        add(n);
    for (const RibRec& r : ribTable)
        add(r);
    for (size_t l = 0; l < 12; ++l) {
        add(livTable[l]);
        for (const PanRec& p : panTables[l])
            add(p);
        for (const SolRec& s : solTables[l])
            add(s);
        for (const TirRec& t : tirTables[l])
            add(t);
    }
    return out;
}
