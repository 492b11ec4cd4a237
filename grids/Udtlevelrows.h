#pragma once
// Helpers of the tables whose rows are the records of one level.
#include <algorithm>
#include <cstdint>

#include "model/Ueedf.h"
#include "model/Uliv.h"
#include "shell/Unflux.h"

// The current level as an index into the per-level tables.
inline int TableLevel() {
    return std::clamp<int>(currentLiv, 0, kMaxLiv - 1);
}

// Record row (0-based) of the current level's table, null outside it.
template <class Rec> Rec* LevelRow(PerLevelTables<Rec>& tables, int row) {
    auto& t = tables[static_cast<size_t>(TableLevel())];
    return t.allocated() ? t.at(row) : nullptr;
}

template <class Rec> int LevelRowCount(PerLevelTables<Rec>& tables) {
    auto& t = tables[static_cast<size_t>(TableLevel())];
    return t.allocated() ? t.count() : 0;
}

// A list index typed or picked in a cell, stored when it lies in 0..count-1 and differs.
inline bool SetListIndex(int16_t& field, int index, int count) {
    if (index < 0 || index >= count || index == field) return false;
    field = static_cast<int16_t>(index);
    return true;
}
