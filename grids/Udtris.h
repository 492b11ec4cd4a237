#pragma once
// What the result tables share: read-only column descriptors, the test that the results exist,
// and the rows of the pushover tables (one per incidence angle and load distribution).
#include <string>

#include "grids/Undatatab.h"

struct PushoverBlock;

// A read-only column without input limits.
inline ColumnDesc ResultColumn(int32_t kind, int32_t unit, int32_t width, int32_t decimals,
                               int32_t alignment) {
    return ColumnDesc{kind, unit, width, 0, 0, decimals, 1, alignment, nullptr};
}

// True when an analysis was run and its state is at hand.
bool AnalysisReady();
// True when the pushover results are at hand too.
bool PushoverReady();

// Rows of the NTC 2008 pushover tables: D x angles, D = 2 when both distributions are shown.
int PushoverRowCount08();
// The block of a row of those tables, null outside them or without results.
const PushoverBlock* PushoverRowBlock08(int row);
// The distribution a row of those tables shows.
int PushoverRowDistribution08(int row);
// The block of row r of the D.M. 1996 table: angle r of the one distribution.
const PushoverBlock* PushoverRowBlock96(int row);
int PushoverRowCount96();
// The incidence angle of a block with "°L" or "°C" for its distribution.
std::string PushoverAngleText(const PushoverBlock& block, int distribution);
// Numerator over denominator, 0 when the denominator is 0 or either value not finite.
double SafeRatio(double numerator, double denominator);
