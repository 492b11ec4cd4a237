#pragma once
// Element-type catalogues: opening, reinforcement, ring-beam, foundation, floor-deck, beam and
// strengthening types. Each table's records refer to other tables by 0-based index.
#include <array>
#include <cstdint>

struct AprRec { // opening type
    std::array<char, 32> name;
};

struct ArmRec { // reinforcement type of reinforced masonry
    std::array<char, 32> name;
};

struct CorRec { // ring-beam type
    std::array<char, 32> name;
};

struct FndRec { // foundation type
    std::array<char, 32> name;
    int16_t webMur;    // masonry of the web
    int16_t flangeMur; // masonry of the flanges
};

struct ImpRec { // floor-deck type
    std::array<char, 32> name;
};

struct TrvRec { // beam type
    std::array<char, 32> name;
};

struct RipRec { // strengthening type
    std::array<char, 64> name;
    int16_t kind;     // 0 none, 1 added leaf, 2 reinforced plaster, 3 composites, 4 stitching
    int16_t material; // for kind 1, the masonry type of the added leaf
};
