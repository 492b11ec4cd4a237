#pragma once
// Storey loads and masses.

// The weights, masses and centres of every storey and the loads of every wall stretch, once per
// analysis after the panel values have been recomputed.
void ComputeStoreyMasses();
