#pragma once
// Plan nodes.
#include <array>
#include <cstdint>

struct NodRec {
    int32_t x, y; // plan position, mm
    std::array<int16_t, 12> panCount;
    std::array<std::array<int16_t, 8>, 12> pans;
    std::array<int16_t, 12> murShown; // masonry type shown at the node, per level
    std::array<int16_t, 12> solCount;
    std::array<std::array<int16_t, 8>, 12> sols;
    std::array<std::array<int32_t, 8>, 12> solRaise;
};
