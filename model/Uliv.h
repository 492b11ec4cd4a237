#pragma once
// Storey levels: level 0 is the foundation level, at most 12 levels.
#include <array>
#include <cstddef>
#include <cstdint>

#include "model/Ubinio.h"
#include "model/Ungmtry.h"
#include "model/Urecimg.h"

constexpr int kMaxLiv = 12;
// The lowest storey height, mm: the levels table flags a lower one and the model check refuses it.
constexpr int32_t kMinLivHeight = 20;

struct LivRec {
    std::array<char, 32> name;
    std::array<int16_t, 3> reserved32;   // kept from older files
    int16_t vulnMurType;                 // prevalent masonry of the D.M. 1996 vulnerability, 0..7
    int16_t show3d;                      // bit 0 panels, bit 1 floors drawn in the 3D view
    std::array<int16_t, 2> failureMode;  // per direction X, Y: 0 shear, 1 compression and bending
    std::array<int16_t, 2> spandrelMode; // per direction X, Y: 0 strong, 1 weak
    std::array<uint8_t, 14> reserved50;
    int32_t height;                   // storey height, mm
    int32_t elevation;                // top of the storey, mm
    std::array<int32_t, 2> windForce; // X, Y
    std::array<int32_t, 2> windPoint; // plan point where the wind forces act
    int32_t tauRef;                   // reference shear strength of the vulnerability
    int32_t reserved92;
    int32_t ampFactor; // storey amplification of the vulnerability, hundredths
    std::array<uint8_t, 12> reserved100;
    SlopePlane slope;
    double storeyMass;                 // kgf
    std::array<double, 2> massCentre;  // cm
    std::array<double, 2> storeyForce; // per load distribution
    std::array<double, 2> forcePointX; // point of application of storeyForce
    std::array<double, 2> forcePointY;
    std::array<double, 2> stiffnessCentre;
    double rotInertia; // rotational inertia of the storey mass about its centre
    std::array<uint8_t, 16> reserved232;
    std::array<float, 24> vulnValues;
    std::array<uint8_t, 48> reserved344;

    static constexpr size_t kImageSize = 392;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16s(32, r.reserved32);
        io.I16(38, r.vulnMurType);
        io.I16(40, r.show3d);
        io.I16s(42, r.failureMode);
        io.I16s(46, r.spandrelMode);
        io.Bytes(50, r.reserved50);
        io.I32(64, r.height);
        io.I32(68, r.elevation);
        io.I32s(72, r.windForce);
        io.I32s(80, r.windPoint);
        io.I32(88, r.tauRef);
        io.I32(92, r.reserved92);
        io.I32(96, r.ampFactor);
        io.Bytes(100, r.reserved100);
        binio::PlaneAt(io, 112, r.slope);
        io.F64(136, r.storeyMass);
        io.F64s(144, r.massCentre);
        io.F64s(160, r.storeyForce);
        io.F64s(176, r.forcePointX);
        io.F64s(192, r.forcePointY);
        io.F64s(208, r.stiffnessCentre);
        io.F64(224, r.rotInertia);
        io.Bytes(232, r.reserved232);
        binio::F32sAt(io, 248, r.vulnValues);
        io.Bytes(344, r.reserved344);
    }
};

// The level default: zero, prevalent masonry 7, shown in 3D, the given height in metres.
LivRec& DefaultLiv(LivRec& rec, double heightMetres);
// Levels 0 and 1 from the level template, level 0 without height.
void AllocLivTable();

// Level operations; levels are 0-based. Insert and delete move the panels, floors and ties of
// every level above, and the per-level data of every node, with their level.
// Inserts a copy of rec as level k (0 <= k <= livCount); 1 on success, 0 when refused.
int InsertLiv(int16_t k, const LivRec* rec);
// Deletes level k, copying it to out when given.
bool DeleteLiv(int16_t k, LivRec* out);
// Ask before a deletion that takes other records with it, naming the record and counting what
// goes: a level's panels, the openings they hold, its floors and ties; a panel's openings and
// tie anchorages (k 1-based). True at once when it takes nothing else, else true for Yes.
bool ConfirmLevelDeletion(int level);
bool ConfirmPanDeletion(int k, int level);
// Tests height h for the current level without keeping it: 0 compatible, 1 the floors no longer
// fit, 2 an opening no longer fits.
int16_t CheckLivHeight(int32_t h);
// Sets the height of the level of rec, the elevations of every level and what follows from them
// on that level's panels; of their openings only those that fitted before and no longer do go,
// which the caller asks about first.
void SetLivHeight(LivRec* rec, int32_t h);
// The elevation and plane of every storey from the heights below it.
void UpdateLivElevations();
bool HasFloorRaises(int level);
// Takes every floor of the level back to the level's plane.
void ClearFloorRaises(int level);
void RebuildLivPans(int level);
