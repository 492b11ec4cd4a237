#pragma once
// Alignments, panels and the openings placed in them.
#include <array>
#include <cstdint>

struct AlignRec {
    int16_t nodA, nodB;
    int16_t angle; // tenths of a degree
    int16_t useCount;
    int32_t length;
    double dirCos, dirSin;
};

struct AprEntry { // an opening placed in a panel
    int16_t aprType; // opening type
    int16_t aprEdge;
    int32_t centre;
    int32_t sill;
};

struct PanRec {
    int16_t kind;    // 0 foundation strip, 1 wall, 2 beam
    int16_t align;   // alignment, -1 without one
    int16_t type;    // foundation, masonry or beam type by kind
    int16_t corType; // ring-beam type
    int16_t ripType; // strengthening type
    int32_t ownF, ownFv, ownFbo, ownWeight, ownG, ownE;
    uint8_t lockMech;
    int16_t openingCount;
    std::array<AprEntry, 8> aprs;
};

// Recomputes the panel's own mechanical values.
void UpdatePanMechanics(PanRec* pan);
