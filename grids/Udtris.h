#pragma once
// What the result tables share: read-only column descriptors, the test that the results exist,
// and the rows of the pushover tables (one per incidence angle and load distribution).
#include <string>

#include "grids/Undatatab.h"

struct PushoverBlock;
enum class Bound;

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
// A real of a result table that may be a bound: the number itself, or its text as the column
// shows it after ">" (a lower bound) or "<" (an upper one).
CellValue BoundValue(double value, Bound bound, int decimals);
// Numerator over denominator, as BoundValue shows it with the bound given. A ratio with nothing
// to divide by (a denominator of 0, or either value not finite) is not computed and reads as a
// state not computed does, "---": never 0.
CellValue RatioValue(double numerator, double denominator);
CellValue RatioValue(double numerator, double denominator, Bound bound, int decimals);
// The text of a value not computed, "---".
std::string NotComputedText();
