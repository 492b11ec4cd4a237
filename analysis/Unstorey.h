#pragma once
// The rigid-floor storey model: each storey is a floor with three degrees of freedom (x, y and
// a rotation θ, clockwise positive) resting on the wall segments of its level. A point at
// (dx, dy) from the reference point moves by (ux + θ·dy, uy − θ·dx); every operation here and
// in the modal analysis keeps that convention.
#include <array>
#include <functional>
#include <span>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unpack.h"

// A storey displacement or load: x, y and rotation (cm, cm, rad or kgf, kgf, kgf cm).
using StoreyVector = std::array<double, 3>;
// The walls of one level, as parModelTable holds them.
using LevelWalls = std::span<ParModelRec>;
using ConstLevelWalls = std::span<const ParModelRec>;

// Displacement of a segment along its wall and across it for a storey displacement u.
inline double InPlaneDisplacement(const SegmentRec& s, const StoreyVector& u) {
    return u[0] * s.dirCos + u[1] * s.dirSin + u[2] * s.r1;
}
inline double OutOfPlaneDisplacement(const SegmentRec& s, const StoreyVector& u) {
    return u[0] * s.dirSin - u[1] * s.dirCos + u[2] * s.r2;
}

// Adds a segment's springs to a storey stiffness about a point from which its lever arms are
// r1 (in plane) and r2 (out of plane).
void AddSegmentStiffness(std::array<std::array<double, 3>, 3>& k, const SegmentRec& s, double r1,
                         double r2);

// In-place Gauss-Jordan inverse of the storey matrix. A singular (or not positive) stiffness is
// left unchanged and gives false.
bool InvertStorey3x3(StoreyRec& storey);

// The storey stiffness about its reference point from the segments' k1 and k2, row by row into
// stiffnessCopy when given; then matrix becomes the flexibility and the centre of stiffness is
// set. A singular stiffness sets `singular`, zeroes matrix and puts the centre of stiffness at
// the reference point; the result is then false.
bool StoreyStiffness(StoreyRec& storey, ConstLevelWalls walls, bool skipCollapsed,
                     std::array<double, 9>* stiffnessCopy = nullptr);
// The same for level L of the analysis: its segments from parModelTable, its storey, copy and
// centre of stiffness in analisi and in the level record. A singular stiffness is reported in
// the check messages.
bool StoreyStiffness(int level, bool skipCollapsed);

// out = flexibility · v; returns v · out.
double ApplyStoreyFlexibility(const StoreyRec& storey, const StoreyVector& v, StoreyVector& out);

// Weight of a segment in the spreading of an overturning moment over the axial forces: soil
// stiffness under a foundation segment, masonry stiffness under a wall or beam segment.
double SegmentAxialWeight(const SegmentRec& s);
// Fills axialInverse from the weights of the level's segments about the reference point.
void StoreyAxialDistribution(
    StoreyRec& storey, ConstLevelWalls walls,
    const std::function<double(const SegmentRec&)>& weight = SegmentAxialWeight);

// The forces that the foundation segments of a storey take under its displacement u, as a
// load on the level below about that level's reference point; offset is the reference point
// of this level minus that of the level below (zero for level 0).
void StoreyTransferForces(ConstLevelWalls walls, const StoreyVector& u, double offsetX,
                          double offsetY, StoreyVector& out);
// The same for level L of the analysis.
void StoreyTransferForces(int level, const StoreyVector& u, StoreyVector& out);

// The scan's operations on one storey, for walls whose segments are not packed: each packs
// them, runs the StoreyPack operation and writes them back.
// residual = λ · loadVector less the restoring forces of the segments at stepDisplacement.
void StoreyResidual(StoreyRec& storey, ConstLevelWalls walls, double lambda);
// Commits stepDisplacement in every segment that is not collapsed and in the storey.
void CommitStoreyStep(StoreyRec& storey, LevelWalls walls);
// Moves the segments and the storey back (f < 0) by f times their last increments.
void InterpolateStoreyStep(StoreyRec& storey, LevelWalls walls, double f);
// Counts the segments past limits 0..4 and the collapsed ones into counts[0..5], sets their
// flags (a segment past limit 4 collapses) and the storey's maxRatio.
void CountSegmentsPastLimits(StoreyRec& storey, LevelWalls walls, const SegmentLimitFn& limit,
                             std::array<int, 6>& counts);

// Appends an analysis warning, a string of the table followed by a level number, to the check
// messages.
void AddAnalysisWarning(int textId, int level);
