#pragma once
// The steps of the storey loads and masses (ComputeStoreyMasses, analysis/Unmas.h): the load
// blocks of the wall stretches, the storey weights and centres, the floor counts of the panels
// and the slenderness, weight and stiffness terms of the segments. Forces in kgf, lengths in cm
// unless said otherwise, load-block moments in kgf m.
#include <array>

struct ParModelRec;

// Every load block and tie force of every wall stretch of every level := 0.
void ClearStretchLoads();
// The loads of every floor onto the stretches of its edge panels, by load category, with the
// bearing eccentricities and the thrusts of sloped floors.
void FloorLoadsToStretches();
// Weight, centre, rotational inertia and cumulative permanent weight of every storey from the
// floors, the walls and the beams that load it.
void StoreyWeights();
// Reduction of the variable loads, loads from the storey above, own weight and the hand-off of
// the stretches through openings to the piers beside them, for one level.
void StoreyStretchLoads(int level);
// The nodes where stretch trt of wall par meets other walls, -1 for none.
std::array<int, 2> StretchEndNodes(int level, int par, int trt);
// Spreads the loads of the stretches meeting at each node of the level over the piers there.
void ShareNodeLoads(int level);
// The counts of floors resting on either side of every panel.
void CountFloorSides();
// Masonry weight per unit height of the segments, per braced macro-panel.
void SegmentWeightPerHeight(ParModelRec& rec, int level, int par);
// Slenderness rho H / t of the segments, per braced macro-panel.
void SegmentSlenderness(ParModelRec& rec, int level, int par);
// In-plane and out-of-plane stiffness of the segments with their shear reduction factors.
void SegmentStiffness(ParModelRec& rec, int level, int par);
