#pragma once
// Masonry types. Strengths are stored in kgf/m2, moduli in hundredths of kgf/cm2, factors in
// hundredths. For existing masonry f and fv are stored times 0.7 and the combined factors carry
// the same 0.7.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

#include "model/Ubinio.h"

struct MurRec {
    std::array<char, 64> name;
    uint8_t lockMechanical; // 1: mechanical values kept against automatic recomputation
    uint8_t reserved65;
    uint8_t newMasonry; // 1 new, 0 existing
    uint8_t reserved67;
    int16_t elementKind; // 0..17
    int16_t mortarClass; // 0..5: M2.5, M5, M8, M10, M12, M15
    int16_t reserved72;
    int16_t qualityIndex; // percent between the lowest and highest reference values
    int16_t armType;      // reinforcement type, below 1 unreinforced
    int16_t gammaStaticOld, gammaSeismicOld, gammaPushoverOld, confidenceOld; // D.M. 1996
    int16_t gammaStatic, gammaSeismic, gammaPushover, confidence;             // NTC 2008
    std::array<uint8_t, 30> reserved94;
    uint8_t catElements; // 0 I, 1 II, 2 not given
    uint8_t catMortar;   // 0 guaranteed performance, 1 prescribed composition, 2 not given
    uint8_t execClass;   // 0 class 1, 1 class 2, 2 not given
    uint8_t connection;  // transverse connection of the leaves: 0 low, 1 medium, 2 high
    std::array<uint8_t, 4> reserved128;
    int32_t fbv, fbo;                 // block strengths, vertical and horizontal, kgf/m2
    int32_t f;                        // compressive strength, kgf/m2
    int32_t fv;                       // shear strength, kgf/m2
    int32_t unitWeight;               // kgf/m3
    int32_t G;                        // shear modulus, hundredths of kgf/cm2
    int32_t E;                        // elastic modulus, hundredths of kgf/cm2
    int32_t ductCrackOld, ductUltOld; // D.M. 1996 ductilities, hundredths
    int32_t tanFriction;              // hundredths
    int32_t driftDamage, driftShear, driftFlexure; // NTC 2008 drifts, tenths of a percent
    std::array<uint8_t, 96> reserved184;

    static constexpr size_t kImageSize = 280;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.U8(64, r.lockMechanical);
        io.U8(65, r.reserved65);
        io.U8(66, r.newMasonry);
        io.U8(67, r.reserved67);
        io.I16(68, r.elementKind);
        io.I16(70, r.mortarClass);
        io.I16(72, r.reserved72);
        io.I16(74, r.qualityIndex);
        io.I16(76, r.armType);
        io.I16(78, r.gammaStaticOld);
        io.I16(80, r.gammaSeismicOld);
        io.I16(82, r.gammaPushoverOld);
        io.I16(84, r.confidenceOld);
        io.I16(86, r.gammaStatic);
        io.I16(88, r.gammaSeismic);
        io.I16(90, r.gammaPushover);
        io.I16(92, r.confidence);
        io.Bytes(94, r.reserved94);
        io.U8(124, r.catElements);
        io.U8(125, r.catMortar);
        io.U8(126, r.execClass);
        io.U8(127, r.connection);
        io.Bytes(128, r.reserved128);
        io.I32(132, r.fbv);
        io.I32(136, r.fbo);
        io.I32(140, r.f);
        io.I32(144, r.fv);
        io.I32(148, r.unitWeight);
        io.I32(152, r.G);
        io.I32(156, r.E);
        io.I32(160, r.ductCrackOld);
        io.I32(164, r.ductUltOld);
        io.I32(168, r.tanFriction);
        io.I32(172, r.driftDamage);
        io.I32(176, r.driftShear);
        io.I32(180, r.driftFlexure);
        io.Bytes(184, r.reserved184);
    }
};

constexpr int kMurKindCount = 18;    // element kinds
constexpr int kMortarClassCount = 6; // M2.5 .. M15

// Reference data per element kind: [0] reinforcement type of a new record, [1] fbv and [2] fbo
// in N/cm2, [3] tangent of the friction angle x100, [4] unit weight in kN/m3, coefficients x10
// for [5] good mortar, [6] injections, [7] courses, [8] transverse connection, [9] reinforced
// plaster, D.M. 1996 ductilities x100 at [10] cracking and [11] ultimate.
extern const std::array<std::array<int16_t, 12>, kMurKindCount> murKindTable;
// Existing masonry per kind: fmin, fmax, taumin, taumax in tenths of N/cm2, Emin, Emax, Gmin,
// Gmax in units of 10 N/mm2; NTC 2008 and the older seismic ordinance.
extern const std::array<std::array<int16_t, 8>, kMurKindCount> murRefNtc08;
extern const std::array<std::array<int16_t, 8>, kMurKindCount> murRefOpcm;
// Base colour (red, green, blue) per element kind; editable, saved nowhere.
extern std::array<std::array<uint8_t, 3>, kMurKindCount> murKindColors;

// The static default record that allocation copies into slot 0.
extern MurRec murDefault;

// An element kind outside 0..17 reads as kind 13 (irregular stone masonry, the weakest of the
// reference tables) and a mortar class outside 0..5 as class 0 (M2.5), so that a damaged value
// never gives more strength than a real one.
int MurKind(const MurRec& rec);
int MurMortar(const MurRec& rec);
// Names of an element kind and of a mortar class; empty outside their lists.
const std::string& MurKindName(int kind);
const std::string& MortarName(int mortar);

// A complete default masonry type of a kind.
MurRec& DefaultMur(MurRec& rec, short kind);
// The record a new masonry type starts from under the settings in force: the kind-0 type.
MurRec MurTypeDefault();
// Name, block strengths, weight, ductility, drifts, categories and factors from the kind, the
// mortar, the reinforcement and the state, then the mechanical values.
void ApplyMurKindDefaults(MurRec& rec);
// The factors the building type and the knowledge level give a masonry type, in hundredths: the
// NTC 2008 confidence factor (1.00 for new masonry or a new building, else 1.35, 1.20, 1.00 for
// LC1, LC2, LC3), the older code's confidence factor (1.00) and seismic partial factor (3.00 for a
// new building, else 1.00).
struct MurSettingFactors {
    int16_t confidence, confidenceOld, gammaSeismicOld;
};
MurSettingFactors MurFactorsOfSettings(const MurRec& rec, int newBuilding, int knowledgeLevel);
// Those factors under the settings in force written into the record.
void PutMurSettingFactors(MurRec& rec);
// Mechanical values of existing masonry from the NTC 2008 or the older ordinance's table.
void MurDefaultsExistingNtc08(MurRec& rec);
void MurDefaultsExistingOpcm(MurRec& rec);
// Mechanical values of new masonry from block strengths and mortar.
void MurDefaultsNew(MurRec& rec);

// NTC 2008 partial factor of masonry x100 from the categories of elements, mortar and execution.
short GammaMNtc08(short catElements, short catMortar, short execClass);
// Characteristic compressive and initial shear strength of new masonry, N/cm2.
double NtcMasonryStrength(short kind, short mortar, double fbk);
double NtcShearStrength0(short kind, short mortar, double fbo, double fbv);

// Correction coefficients of the panel mechanics (all 1 for kind 17).
double MurCoefMortar(const MurRec& rec);
double MurCoefInjection(const MurRec& rec, int grade);
double MurCoefConnection(const MurRec& rec, int connection);
double MurCoefPlaster(const MurRec& rec);
double MurPlasterOverConnection(const MurRec& rec);

// Combined safety factors (partial x confidence, x 0.7 for existing masonry).
double MurStaticFactorOld(const MurRec& rec);
double MurSeismicFactorOld(const MurRec& rec);
double MurStaticFactor(const MurRec& rec);
double MurSeismicFactor(const MurRec& rec);
// Design shear strength in kgf/cm2 under the code in force; 0 when its factor is not positive.
double MurDesignShear(const MurRec& rec);
// Every partial and confidence factor is positive; anything else is invalid data.
bool MurFactorsValid(const MurRec& rec);

// Colours are 0x00BBGGRR.
uint32_t MurColor(const MurRec& rec);
void MurColorRGB(const MurRec& rec, uint8_t out[3]);
// The colour becomes the base colour of the record's element kind.
void SetMurKindColor(const MurRec& rec, uint32_t colour);

// Called by the masonry table after any edit: the masonry shown at every node, and the
// current-panel property panel when it is open.
void RefreshAfterMurEdit();
