#pragma once
// The conventional vulnerability of the storeys under D.M. 1996 and under NTC 2008, written into
// the vulnerability values of each level (LivRec::vulnValues). Both do nothing before an
// analysis. Units: cm, cm2, kgf, kgf/cm2; accelerations in g; periods in s.
#include <array>

// Indices of LivRec::vulnValues; X and Y are the plan directions.
enum VulnValue : int {
    vvArea = 0,          // Ax, Ay: resisting wall area
    vvTau = 2,           // τx, τy: mean shear strength of the walls
    vvRegularity = 4,    // μx, μy
    vvTorsion = 6,       // βx, βy
    vvResistance = 12,   // Frx, Fry: resisting storey shear
    vvSpectral = 14,     // NTC 2008: spectral acceleration the storey can take at T1
    vvSiteAg = 16,       // NTC 2008: site ag at the return period below, thousandths of g
    vvReturnPeriod = 18, // NTC 2008: return period at which the site reaches that acceleration
    vvShearShare = 20,   // k: share of the base shear the level carries
    vvWeight = 23        // W: weight of the storey and of all storeys above
};

// Values 16..19 when the site hazard could not give them (the grid missing or damaged, the
// site outside it): no return period or acceleration is negative.
inline constexpr float kNoHazardValue = -1.0f;

// Per level and direction, whether some segment has a resisting area in that direction.
using StoreyDirections = std::array<std::array<bool, 2>, 12>;

// Areas, mean strengths, regularity, torsion factors and base-shear shares of every level.
StoreyDirections StoreyVulnerability();
void RunVulnerabilityDm96();
void RunVulnerabilityNtc08();
// Share of the base shear carried by level l: (l + ... + n-1) / (0 + ... + n-1).
double StoreyShearShare(int l);
// e* = 0.75 + 0.25 (n - 1)^-0.75 for n - 1 storeys above the foundation level.
double StoreyCountFactor();
