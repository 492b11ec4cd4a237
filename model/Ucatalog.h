#pragma once
// Element-type catalogues: opening, reinforcement, ring-beam, foundation, floor-deck, beam and
// strengthening types. Each table's records refer to other tables by 0-based index. Every
// record is stored whole in the project file; the bytes no field names are kept as read.
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "model/Ubinio.h"
#include "model/Ungmtry.h"

struct AprRec { // opening type
    std::array<char, 32> name;
    int16_t lintelMaterial; // 0 none, 1 reinforced concrete, 2 steel, 3 masonry, 4 wood
    std::array<uint8_t, 2> reserved34;
    int32_t width;  // mm
    int32_t height; // mm
    std::array<uint8_t, 8> reserved44;
    int32_t lintelThickness; // mm
    int32_t lintelSpan;      // mm
    int32_t lintelRise;      // rise of an arched lintel, 0 for a flat one, mm
    int32_t mazzetta;        // rebate depth of the reveal, mm
    int32_t quadro;          // square part of the reveal, mm
    int32_t sguincio;        // splayed part of the reveal, mm

    static constexpr size_t kImageSize = 76;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.lintelMaterial);
        io.Bytes(34, r.reserved34);
        io.I32(36, r.width);
        io.I32(40, r.height);
        io.Bytes(44, r.reserved44);
        io.I32(52, r.lintelThickness);
        io.I32(56, r.lintelSpan);
        io.I32(60, r.lintelRise);
        io.I32(64, r.mazzetta);
        io.I32(68, r.quadro);
        io.I32(72, r.sguincio);
    }
};

// A bar group of reinforced masonry: number, diameter in mm, spacing in cm.
using BarGroup = std::array<int16_t, 3>;

struct ArmRec { // reinforcement type of reinforced masonry
    std::array<char, 32> name;
    std::array<uint8_t, 32> reserved32;
    int16_t steelType; // 0 Fe22k, 1 Fe32k, 2 Fe38k, 3 Fe44k, 4 B450C
    std::array<uint8_t, 14> reserved66;
    BarGroup endBars;        // concentrated at the ends of the wall and the sides of openings
    BarGroup verticalBars;   // distributed vertical bars
    BarGroup horizontalBars; // distributed horizontal bars
    std::array<uint8_t, 24> reserved98;
    int16_t minVerticalPct;   // hundredths of a percent of the horizontal masonry section
    int16_t minHorizontalPct; // hundredths of a percent of the vertical masonry section
    std::array<uint8_t, 8> reserved126;

    static constexpr size_t kImageSize = 134;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.Bytes(32, r.reserved32);
        io.I16(64, r.steelType);
        io.Bytes(66, r.reserved66);
        io.I16s(80, r.endBars);
        io.I16s(86, r.verticalBars);
        io.I16s(92, r.horizontalBars);
        io.Bytes(98, r.reserved98);
        io.I16(122, r.minVerticalPct);
        io.I16(124, r.minHorizontalPct);
        io.Bytes(126, r.reserved126);
    }
};

struct CorRec { // ring-beam type
    std::array<char, 32> name;
    int16_t corKind;    // 0 none, 1 concrete, 2 steel flat, 3 steel L, 4 steel C, 5 steel I
    int16_t anchorage;  // 0 none, 1 bond, 2 splayed seats, 3 drilled holes
    int16_t constraint; // 0 free, 1 simple support, 2 30% fixed, 3 50% fixed
    std::array<uint8_t, 6> reserved38;
    int32_t width;                // mm
    int32_t height;               // mm
    int32_t limitTransverseForce; // kgf
    std::array<uint8_t, 12> reserved56;

    static constexpr size_t kImageSize = 68;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.corKind);
        io.I16(34, r.anchorage);
        io.I16(36, r.constraint);
        io.Bytes(38, r.reserved38);
        io.I32(44, r.width);
        io.I32(48, r.height);
        io.I32(52, r.limitTransverseForce);
        io.Bytes(56, r.reserved56);
    }
};

struct FndRec { // foundation type
    std::array<char, 32> name;
    int16_t webMur;              // masonry of the web
    int16_t flangeMur;           // masonry of the flanges
    int16_t safetyFactorStatic;  // on the limit load, non-seismic checks, hundredths
    int16_t safetyFactorSeismic; // on the limit load, seismic checks, hundredths
    std::array<uint8_t, 8> reserved40;
    int32_t height;     // mm
    int32_t leanHeight; // lean-concrete layer, mm
    std::array<uint8_t, 8> reserved56;
    int32_t leftFlangeBase, leftFlangeHeight;   // mm
    int32_t rightFlangeBase, rightFlangeHeight; // mm
    int32_t limitLoadStatic;                    // limit load on the soil, kgf/m2
    int32_t subgradeModulus;                    // kgf/m3
    int32_t leanUnitWeight;                     // kgf/m3
    int32_t soilStiffnessWeight;                // kgf/m3
    int32_t unused96;                           // saved with the record, read by nothing
    int32_t raise;                              // raise of the foundation plane, mm
    int32_t limitLoadSeismic;                   // kgf/m2
    // The safety factors the type holds for the code its pair above is not under, hundredths,
    // and 1 + that code, in bytes the releases before leave as they are: a factor set for either
    // code outlives a save under the other, and the record carries whose each pair is through
    // deletes and inserts. A code byte that is not the other code's (0 in a file of a release
    // before) holds nothing: the reader gives the type that code's own (HoldFndFactors).
    int16_t otherFactorStatic, otherFactorSeismic;
    double subgradeFactor; // applied to subgradeModulus in the soil-stiffness terms
    uint8_t otherFactorsCode;
    std::array<uint8_t, 7> reserved121;

    static constexpr size_t kImageSize = 128;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.webMur);
        io.I16(34, r.flangeMur);
        io.I16(36, r.safetyFactorStatic);
        io.I16(38, r.safetyFactorSeismic);
        io.Bytes(40, r.reserved40);
        io.I32(48, r.height);
        io.I32(52, r.leanHeight);
        io.Bytes(56, r.reserved56);
        io.I32(64, r.leftFlangeBase);
        io.I32(68, r.leftFlangeHeight);
        io.I32(72, r.rightFlangeBase);
        io.I32(76, r.rightFlangeHeight);
        io.I32(80, r.limitLoadStatic);
        io.I32(84, r.subgradeModulus);
        io.I32(88, r.leanUnitWeight);
        io.I32(92, r.soilStiffnessWeight);
        io.I32(96, r.unused96);
        io.I32(100, r.raise);
        io.I32(104, r.limitLoadSeismic);
        io.I16(108, r.otherFactorStatic);
        io.I16(110, r.otherFactorSeismic);
        io.F64(112, r.subgradeFactor);
        io.U8(120, r.otherFactorsCode);
        io.Bytes(121, r.reserved121);
    }
};

struct ImpRec { // floor-deck type
    std::array<char, 32> name;
    int16_t joistType;          // 0 reinforced concrete, 1 timber, 2 steel
    int16_t distributionFactor; // hundredths: 0 one-way span, 100 two-way
    std::array<uint8_t, 4> reserved36;
    int32_t joistSpacing, joistBase, joistHeight, slabThickness; // mm
    int32_t selfWeight;                                          // kgf/m2
    std::array<uint8_t, 12> reserved60;

    static constexpr size_t kImageSize = 72;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.joistType);
        io.I16(34, r.distributionFactor);
        io.Bytes(36, r.reserved36);
        io.I32(40, r.joistSpacing);
        io.I32(44, r.joistBase);
        io.I32(48, r.joistHeight);
        io.I32(52, r.slabThickness);
        io.I32(56, r.selfWeight);
        io.Bytes(60, r.reserved60);
    }
};

struct RipRec { // strengthening type
    std::array<char, 64> name;
    int16_t ripKind;  // 0 none, 1 added leaf, 2 reinforced plaster, 3 composites, 4 stitching
    int16_t material; // kind 1: masonry type of the added leaf; other kinds: material by kind
    std::array<uint8_t, 12> reserved68;
    int16_t meshDiameter;      // mm (reinforced plaster)
    int16_t spacingH;          // mm
    int16_t spacingV;          // mm
    int16_t connectorDiameter; // mm (reinforced plaster)
    int16_t connectorDensity;  // connectors per square metre (reinforced plaster)
    std::array<uint8_t, 22> reserved90;
    int32_t ribArea;    // area of one bar or strip, hundredths of mm2
    int32_t strength;   // kgf/m2
    int32_t pretension; // kgf/m2 (active stitching)
    std::array<uint8_t, 8> reserved124;

    static constexpr size_t kImageSize = 132;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(64, r.ripKind);
        io.I16(66, r.material);
        io.Bytes(68, r.reserved68);
        io.I16(80, r.meshDiameter);
        io.I16(82, r.spacingH);
        io.I16(84, r.spacingV);
        io.I16(86, r.connectorDiameter);
        io.I16(88, r.connectorDensity);
        io.Bytes(90, r.reserved90);
        io.I32(112, r.ribArea);
        io.I32(116, r.strength);
        io.I32(120, r.pretension);
        io.Bytes(124, r.reserved124);
    }
};

struct TrvRec { // beam type
    std::array<char, 32> name;
    int16_t material;    // 0..2 concrete Rbk200..300, 3..5 steel Fe360..510, 6..8 timber
    int16_t sectionKind; // 0 rectangle, 1 T, 2 inverted T, 3 I
    std::array<uint8_t, 12> reserved36;
    int32_t totalWidth, totalHeight;       // tenths of a millimetre
    int32_t webThickness, flangeThickness; // tenths of a millimetre
    std::array<uint8_t, 48> reserved64;

    static constexpr size_t kImageSize = 112;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Text(0, r.name);
        io.I16(32, r.material);
        io.I16(34, r.sectionKind);
        io.Bytes(36, r.reserved36);
        io.I32(48, r.totalWidth);
        io.I32(52, r.totalHeight);
        io.I32(56, r.webThickness);
        io.I32(60, r.flangeThickness);
        io.Bytes(64, r.reserved64);
    }
};

// The record a new type of each catalogue starts from, as the settings in force give it: the
// kind-0 defaults, reinforced plaster on steel mesh for strengthening types, all zero for beam
// types. The tables' insert rows and the static records below are made by these alone.
AprRec AprTypeDefault();
ArmRec ArmTypeDefault();
CorRec CorTypeDefault();
FndRec FndTypeDefault();
ImpRec ImpTypeDefault();
TrvRec TrvTypeDefault();
RipRec RipTypeDefault();

// Static default records that allocation copies into slot 0 of each catalogue.
extern AprRec aprDefault;
extern ArmRec armDefault;
extern CorRec corDefault;
extern FndRec fndDefault;
extern ImpRec impDefault;
extern TrvRec trvDefault;
extern RipRec ripDefault;
// Rebuilds the static default records (at start-up and by NewModel).
void BuildCatalogDefaults();

// The list text firstId + index of an enumerated field, or the empty text for an index outside
// the count entries of its list; a value read from a file never indexes past a list.
const std::string& ListText(int firstId, int count, int index);

// Defaults of a kind written over the record; a kind without defaults leaves the record as it
// was, except opening types, which take the kind-4 ("fittizia") defaults.
AprRec& DefaultApr(AprRec& rec, int kind);
ArmRec& DefaultArm(ArmRec& rec, int kind);
CorRec& DefaultCor(CorRec& rec, int kind);
FndRec& DefaultFnd(FndRec& rec, int kind);
// The safety factors on the limit load of the soil a code sets, static and seismic, hundredths.
std::array<int16_t, 2> FndSafetyFactorDefaults(int code);
// One safety factor a switch of the code replaced: 0 static, 1 seismic, and its two values;
// putBack when the new one was set for the code chosen (not that code's own).
struct FndFactorChange {
    int factor;
    int16_t old, now;
    bool putBack;
};
// The code the pair in force of a type belongs to: the one its other pair is not for; the code
// given where the type holds no other pair.
int FndFactorsCode(const FndRec& rec, int code);
// A type whose pair in force is the code's and which holds no sound pair for the other code (a
// type of a file of a release before, a record made afresh) takes that code's own there.
void HoldFndFactors(FndRec& rec, int code);
// A foundation type's safety factors for the code chosen, leaving from: those it held for that
// code, and keeps those it leaves for that code. Returns the replacements to tell: a factor set
// for the code left (not its own), and one set for the code chosen put back.
std::vector<FndFactorChange> SwitchFndFactors(FndRec& rec, int from, int to);
ImpRec& DefaultImp(ImpRec& rec, int kind);
TrvRec& DefaultTrv(TrvRec& rec, int kind);
// Clears the record, stores kind and material, then the defaults of the kind.
RipRec& DefaultRip(RipRec& rec, short kind, int material);

// Hooks the catalogue tables call after editing type k (1-based) in place.
// Openings of type k that no longer fit their panel are removed after asking once; answered
// No, the type is restored from old. Returns false when the edit was undone.
bool ModifyApr(int k, const AprRec& old);
void ModifyCor(int k);
void ModifyImp(int k);
// Beam panels of type k take the beam's width as their thickness.
void ModifyTrv(int k);
// Refits the outlines and junctions of every foundation panel.
void RecomputeFndPans();

// Effective lintel length, mm.
int AprLintelLength(const AprRec& apr);
// Allowable soil pressure in kgf/cm2; mode 1 non-seismic, any other mode seismic. A safety
// factor of 0 or less gives no allowable pressure at all.
double FndAllowablePressure(const FndRec& fnd, int mode);
// A safety, partial or confidence factor (hundredths) that an edit may store: 0 or less would
// make a capacity infinite.
constexpr bool FactorIsValid(int hundredths) {
    return hundredths > 0;
}
// Both safety factors are positive; anything else is invalid data.
bool FndFactorsValid(const FndRec& fnd);

// Colours are 0x00BBGGRR.
uint32_t FndMurColor(const FndRec& fnd);
uint32_t TrvColor(const TrvRec& trv);
// Outline of the beam cross-section in mm (y = 0 at the top, negative downward), each
// dimension reduced by inset; returns the number of points (4, 8 or 12). out holds 12 points.
int TrvSectionOutline(const TrvRec& trv, IntPoint* out, int inset);
// Self weight in kgf per metre.
double TrvWeightPerLength(const TrvRec& trv);
