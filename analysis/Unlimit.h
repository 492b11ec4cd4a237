#pragma once
// Limit states of a pushover scan and the equivalent bilinear single-degree-of-freedom system
// of NTC 2008 (the N2 method: Circolare 617/2009 C7.3.4.1, with the secant stiffness at 0.7 Fmax
// of masonry buildings, C7.8.1.5.4). Forces in kgf, displacements in cm, accelerations in g.
#include <array>
#include <cstddef>
#include <cstdint>

#include "analysis/Unana.h"

// The 18 slots of a LimitStateRec under NTC 2008 (states 2, 3, 5, 6). Under D.M. 1996 states
// 0, 1 and 4 use kAcceleration (the PGA capacity), kReducedSpectrum (the required minimum),
// kCapacityRatio, kPgaDemand and kPgaCapacity; every other record holds only kAcceleration.
namespace LimitSlot {
enum : size_t {
    kDisplacement07 = 0,     // displacement where the curve first reaches 0.7 Fmax
    kForce07 = 1,            // 0.7 Fmax
    kStiffness = 2,          // k*, secant at 0.7 Fmax, as small as the curve gives it
    kEquivalentStiff = 3,    // Keq = k*
    kElasticSpectrum = 4,    // Se(T*) with the damping factor
    kReducedSpectrum = 5,    // spectral acceleration with the spectral factor
    kAcceleration = 6,       // base shear of the state over the activated weight
    kDemand = 7,             // d*max
    kCapacity = 8,           // du*, the largest displacement up to the state
    kCapacityRatio = 9,      // du* / d*max
    kPgaFactor = 10,         // factor on the spectrum at which demand equals capacity
    kPeriod = 11,            // T*, s
    kYieldForce = 12,        // Fy*
    kYieldDisplacement = 13, // dy* = Fy* / k*
    kElasticForce = 14,      // Fe = Se W
    kQStar = 15,             // q* = Fe / Fy*, not capped
    kPgaDemand = 16,         // ag of the state's spectrum, g
    kPgaCapacity = 17,       // kPgaFactor x kPgaDemand
};
} // namespace LimitSlot

// Largest q* that the bilinear system passes.
constexpr double kQStarLimit = 3.0;

// Damping correction factor of the elastic spectra, eta = sqrt(10 / (5 + xi)) with xi in
// percent, never below 0.55 (NTC 2008 (3.2.6)).
double DampingFactor(double dampingPct);
// Amplification of the equal-displacement demand of a short-period system: 1 when T* >= TC,
// else max(1, (1 + (q* - 1) TC / T*) / q*).
double ShortPeriodDemandFactor(double qStar, double tc, double tStar);
// The factor on the elastic spectrum at which the displacement demand of the bilinear system
// (k*, Fy*, T*) reaches the capacity du: whole steps up to the first overshoot, then bisection
// to 0.001.
double PgaCapacityBisection(double du, double tc, double tStar, double kStar, double fy, double se,
                            double w);
// The search's whole steps end at 101: a factor above 100 is one it did not bound, and reads as
// at least 100 wherever it is shown.
constexpr double kPgaFactorCeiling = 100.0;
// Whether the search left a record's PGA factor unbounded, past its ceiling: the factor, the
// PGA capacity and every value made from them then read as lower bounds.
bool PgaFactorUnbounded(const LimitStateRec& rec);
// The PGA capacity of a record as every view shows it: its own, or the ceiling's share of its
// demand, a lower bound, when the search left the factor unbounded.
double ShownPgaCapacity(const LimitStateRec& rec);

// The bilinear system of NTC 2008 limit state 0 SLO, 1 SLD, 2 SLV, 3 SLC into the record of its
// state (2, 3, 5, 6), from the block's curve up to the state point. Every slot but
// kAcceleration is written; a block without a usable curve (no force, no point past the
// origin, no weight, no area under it) records no capacity: zeros beside its PGA demand. k* and
// Fy* are those of the curve, without a floor.
void BilinearSdof(PushoverBlock& block, int limitState);
// The same for block (distribution, angle) of risAnalisi.
void BilinearSdof(int distribution, int angle, int limitState);
// Fills the record of state 0..6 of a block under the code in force.
void EvaluateLimitState(PushoverBlock& block, int state);

// The record of a limit state (0 SLO, 1 SLD, 2 SLV, other SLC); state 4's under D.M. 1996.
const LimitStateRec& LimitStateResult(const PushoverBlock& block, int limitState);
// PGA capacity over PGA demand of a record: 0 without capacity, infinite without demand.
double PgaSafetyRatio(const LimitStateRec& rec);
// Whether a record passes the pushover check. NTC 2008: its PGA capacity covers the demand and
// its q* is at most 3 (7.8.1.6). D.M. 1996: its capacity over the demand is at least the
// minimum safety factor of the ultimate limit, as the check summary divides it.
bool LimitStatePassed(const LimitStateRec& rec);
// The D.M. 1996 test of one state's record against its minimum safety factor (hundredths):
// capacity over demand, divided by the minimum, at least 1.
bool Dm96StatePassed(const LimitStateRec& rec, int16_t minimumFactor);
// The minimum safety factor of D.M. 1996 (hundredths) that a ratio of capacity over demand is
// divided by; a minimum of 0 or less asks for none, and divides by 1.
double Dm96RequiredFactor(int16_t minimumFactor);
// The acceleration D.M. 1996 state 0 (elastic), 1 (cracking) or 4 (ultimate) must reach: its
// minimum safety factor times the site's design coefficient f, as the state's record holds it
// beside its capacity (f times the base shear over the weight).
double Dm96StateDemand(int state);
// The PGA demand of NTC 2008 limit state 0 SLO .. 3 SLC: the site's ag of the state reduced by
// the region, g, as the state's record holds it.
double NtcPgaDemand(int limitState);
// A ratio of capacity over demand over that minimum: it passes at 1 or more.
double OverDm96Minimum(double ratio, int16_t minimumFactor);
// The largest q* of SLO, SLD, SLV, SLC over the chosen cases of risAnalisi (those of the
// distributions the user chose); zeros without results.
void PushoverQStarMaxima(std::array<double, 4>& out);

// The ratio au/a1 of a block: 0.9 x the peak load factor over the elastic one, at most 2.5;
// 0 when the scan has no elastic load factor (no capacity).
double AlphaUOverAlpha1(const PushoverBlock& block);
// The behaviour factor q of a block: au/a1 x Kr x Ka of the site.
double PushoverBehaviourFactor(const PushoverBlock& block);
