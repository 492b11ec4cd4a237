#pragma once
// Masonry types. Strengths are stored in kgf/m2, moduli in hundredths of kgf/cm2, factors in
// hundredths. For existing masonry f and fv are stored times 0.7 and the combined factors carry
// the same 0.7.
#include <array>
#include <cstddef>
#include <cstdint>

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
    int32_t fbv, fbo; // block strengths, vertical and horizontal, kgf/m2
    int32_t f;        // compressive strength, kgf/m2
    int32_t fv;       // shear strength, kgf/m2
    int32_t unitWeight; // kgf/m3
    int32_t G;          // shear modulus, hundredths of kgf/cm2
    int32_t E;          // elastic modulus, hundredths of kgf/cm2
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
