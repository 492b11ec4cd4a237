#pragma once
// Masonry types.
#include <array>
#include <cstdint>

struct MurRec {
    std::array<char, 64> name;
    int16_t elementKind; // 0..17
    int16_t armType;     // reinforcement type, below 1 unreinforced
    int16_t gammaSeismicOld; // older-code partial factor of the seismic local checks, x100
    int32_t f;           // compressive strength, stored kgf/m2
    int32_t fv;          // shear strength
    int32_t G;           // shear modulus
    int32_t E;           // elastic modulus
};
