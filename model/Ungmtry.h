#pragma once
// Plane geometry and picking.
#include <cstdint>

// Millimetres in model space or pixels on a device.
struct IntPoint {
    int32_t x, y;
};

// The plane z = z0 + sx*x + sy*y of a level or a floor (lengths in mm).
struct SlopePlane {
    double z0, sx, sy;
};

// The first floor of the current level whose outline contains the point; 1-based into k.
bool PickSol(int32_t x, int32_t y, int& k);
// The first panel of the current level containing the point; 1-based into k.
bool PickPan(int32_t x, int32_t y, int& k);
// The first braced macro-panel of the current level listing panel k (0-based); 1-based result.
bool FindMcpOfPan(int k, int& mcp);
