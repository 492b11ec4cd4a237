#pragma once
// The limits of the values typed for the plan's elements, in the units they are typed in: one
// place for the tables and the property panels of the plan editor, which edit the same fields.

// Nodes: plan coordinates, metres.
constexpr double kNodMaxCoordinate = 9999;

// Panels. A thickness of 0 would leave a wall that can no longer be picked: the least one is
// the 1 cm the thickness arrows stop at.
constexpr double kPanMinThickness = 1, kPanMaxThickness = 299; // cm
constexpr double kPanMaxOffset = 9;                             // m, either side of the axis
constexpr double kPanMaxLayer = 9;                              // m, a strengthening layer
constexpr double kPanMaxLineLoad = 99999;                       // kgf/m, either sign
constexpr double kPanMaxPretension = 99;                        // kgf/cm2, either sign

// Openings: the centre's abscissa from the panel's first node and the sill height, cm.
constexpr double kAprMaxAbscissa = 9999;
constexpr double kAprMaxSill = 999; // either sign

// Floors.
constexpr int kSolMaxAngle = 360;           // degrees, either sign
constexpr double kSolMaxSurcharge = 99999;  // kgf/m2, either sign

// Ties.
constexpr int kTirMinDiameter = 6, kTirMaxDiameter = 32; // mm
constexpr double kTirMaxAbscissa = 99;                    // m, either sign
constexpr double kTirMaxAnchor = 99;                      // m, the anchor plate's sides
