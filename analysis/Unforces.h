#pragma once
// Storey loads of the pushover (direction, pattern with accidental torque, transfer through
// foundation segments), the overturning moments with the axial forces they put on the wall
// segments, and the wind of the static checks. The members of cAnalisi run on analisi and
// risAnalisi. cm, kgf, radians.
#include <cstddef>

#include "analysis/Unana.h"

// Slots of a StoreyResultRec: 0..2 reserved and zero.
namespace StoreySlot {
enum : size_t {
    kOverturningX = 3, // Mx at the floor, from the x forces above it
    kOverturningY = 4, // My, from the y forces
    kCarried = 5,      // x, y, torque handed to the storey below through foundation segments
    kLoadVector = 8,   // x, y, torque of the storey at load factor 1
    kPattern = 11,     // V cos, V sin, accidental torque
};
} // namespace StoreySlot

// Effective weight ratio of the storey masses for a load shape over the height: (sum W z)^2 /
// (sum W x sum W z^2) over levels 1..n-1 for the linear shape, 1 for the uniform one.
double LinearModeMassRatio(bool uniform);
// The cumulative storey force and its point of application of both pushover distributions in
// every level record, from the storey weights, centres and elevations: 0 linear over the height
// (Fi = zi Wi sum W / sum zj Wj, times the linear shape's weight ratio under NTC 2008), 1
// proportional to the weights. A level with nothing above it keeps the point (0, 0).
void StoreyForceDistributions();

// The wind forces of a level and every level above it, and their point of application (cm;
// 0 along an axis without force).
struct StoreyWind {
    double wx = 0, wy = 0; // kgf
    double xp = 0, yp = 0; // cm
};
StoreyWind CumulativeWind(int level);
// The in-plane displacement of every segment of a level of analisi under the storey's unit
// displacement, and the in-plane wind shear it gives in the segment's element check record.
void SegmentWindShears(int level);

// The axial force that the storey tensor (a, b) of an overturning moment gives a segment: the
// soil takes all of it under a foundation segment, a storey of walls a quarter of it.
double SegmentOverturningAxial(const SegmentRec& s, double a, double b);
