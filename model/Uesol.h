#pragma once
// Floors and floor polygons; ties; overturning sections.
#include <array>
#include <cstdint>

#include "model/Ungmtry.h"

struct SolPolyRec {
    std::array<int16_t, 16> nodes;
    int16_t count;
};

struct SolRec {
    int16_t poly;    // polygon, -1 for none
    int16_t impType; // floor-deck type
    IntPoint centroid;
};

struct TirRec {
    int16_t pan1, pan2;
};

struct RibRec {
    std::array<char, 32> name;
    int16_t wall;
};
