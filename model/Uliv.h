#pragma once
// Storey levels: level 0 is the foundation level, at most 12 levels.
#include <array>
#include <cstdint>

constexpr int kMaxLiv = 12;

struct LivRec {
    std::array<char, 32> name;
    int16_t vulnMurType;
    int16_t show3d;
    int32_t height;    // storey height, mm
    int32_t elevation; // top of the storey, mm
};

// The level default: zero, prevalent masonry 7, shown in 3D, the given height in metres.
LivRec& DefaultLiv(LivRec& rec, double heightMetres);
