#pragma once
// Project files written by earlier releases (versions 0 to 15). Each version has a reader that
// reads its blocks in their fixed order and converts the old records into the current ones.
// Older layouts are only read; saving always writes the current version.
//
// A reader runs on a scratch project installed in the program's globals, so that the model
// operations it calls (allocation, catalogue defaults, the site updates) work on the scratch and
// never on the open model. The result then passes through the reader of the current layout,
// which checks every count and reference as it does for a current file; only a model that
// passes is handed back, and the completion steps run on it.
#include <array>
#include <cstddef>
#include <cstdint>
#include <span>

#include "model/Unfiles.h"

// Code maps of the older files.
// Masonry element kind of versions 0 to 6 into the current kinds; anything else gives 0.
int16_t OldElementKind98Beta(int16_t k);
// Masonry element kind of version 7 into the current kinds; anything else gives 0.
int16_t OldElementKind500(int16_t k);
// Old mortar class (0 the strongest) into the current classes (0 M2.5 .. 5 M15).
int16_t OldMortarClass(int16_t a);
// D.M. 1996 seismic intensity C, hundredths, into the seismic zone (0 not seismic).
int16_t OldDmZone(int16_t x);
// The 1-based number (2..9) of the default variable-load category whose D.M. 1996 reduction
// coefficient is nearest to v (hundredths); the first of equally near ones wins.
int16_t NearestLoadCategory(int v);
// Clears the model-state flags 0 to 6 (saved, warnings, errors, wall model, analysis model and
// results); the last two bytes stay.
void ClearAnalysisFlags();

// The readers, handed the file after the header (versions 0 to 15 in order).
bool ReadProjectV98Beta(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV2kc(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV30(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV31(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV32(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV40(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV412(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV500(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV520(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV537(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV600(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV699(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV699b(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV699c(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV700a(binio::ByteReader& file, ProjectData& into);
bool ReadProjectV714a(binio::ByteReader& file, ProjectData& into);

namespace oldfile {

// One old record: values at byte offsets, 0 for anything past its end.
class OldRec {
public:
    explicit OldRec(std::span<const uint8_t> bytes) : m_b(bytes) {}
    int16_t i16(size_t off) const;
    int32_t i32(size_t off) const;
    double f64(size_t off) const;
    uint8_t u8(size_t off) const;
    std::span<const uint8_t> bytes() const { return m_b; }
    // The zero-terminated text at off, at most k characters of it, into a text field.
    template <size_t N> void Text(size_t off, size_t k, std::array<char, N>& to) const {
        to.fill(0);
        for (size_t i = 0; i < k && i + 1 < N && off + i < m_b.size() && m_b[off + i]; ++i)
            to[i] = static_cast<char>(m_b[off + i]);
    }

private:
    std::span<const uint8_t> m_b;
};

// Conversions of stored reals, as the old records need them: truncation toward zero, nearest
// with halves toward zero, hundredths as a 16-bit word, ten-thousandths; NaN gives 0 and every
// result saturates.
int32_t T(double x);
int32_t R(double x);
int16_t H(double x);
int32_t S(double x);
// v times k, held within 32 bits.
int32_t Times(int32_t v, int k);

// Record sizes of a version, in bytes; 0 for a kind it does not read from the file.
struct OldSizes {
    int liv, mur, fnd, imp, apr, cor, trv, rip, arm, nod, align, poly, pan, sol, tir, rib;
};

// The counts an old reader is about to allocate for: a level count of 1..maxLiv, no negative
// count, catalogues of at least one record, and no more records than the rest of the file can
// hold. The per-level counts above the level count are set to 0 (in the open count block).
bool CheckOldCounts(binio::ByteReader& file, const OldSizes& sizes, int maxLiv);

// Reads n records of an old size one by one and hands each, with its index, to fn.
template <class Fn> bool ForOldRecords(binio::ByteReader& file, int n, int size, Fn fn) {
    for (int i = 0; i < n; ++i) {
        auto b = file.take(static_cast<size_t>(size));
        if (b.empty()) return false;
        fn(OldRec(b), i);
    }
    return true;
}
// Reads the first n records of a table in the current layout.
template <class Rec> bool ReadStraight(binio::ByteReader& file, ModelTable<Rec>& t, int n) {
    for (int i = 0; i < n; ++i)
        if (!file.record(t[i])) return false;
    return true;
}
template <class Rec, size_t N>
bool ReadStraight(binio::ByteReader& file, std::array<Rec, N>& a, size_t n) {
    for (size_t i = 0; i < n && i < N; ++i)
        if (!file.record(a[i])) return false;
    return true;
}
bool Discard(binio::ByteReader& file, size_t n);

// The model-state block, nine bytes straight.
bool ReadModelState(binio::ByteReader& file);

// Catalogue defaults for a whole table: record i takes the defaults of kind i.
void SetCorDefaults();
void SetTrvDefaults();
void SetRipDefaults();
void SetArmDefaults();

// Words 16 to 24 of the settings block: the project-wide masonry factors of older files.
constexpr size_t kDefConfidenceOld = 16, kDefGammaStaticOld = 18, kDefGammaSeismicOld = 20,
                 kDefConfidence = 22, kDefGammaSeismic = 24;
int16_t SettingsWord(size_t off);
void SetSettingsWord(size_t off, int16_t v);
// The end of every general-data conversion: site periods, hazard and spectra, and the residual
// forces of the limit states.
void FinishGeneral();

// What runs on the model once it is read and checked.
struct OldFinish {
    bool completion;  // the completion steps
    bool livPercent;  // with the levels' default amplification among them
    bool relistNodes; // the node panel and floor lists are rebuilt (not stored in the file)
};
using OldBody = bool (*)(binio::ByteReader& file, int version);
// Runs body on a scratch project set to the defaults of a new model, checks its result as a
// current file and finishes it into `into`.
bool ReadOldProject(binio::ByteReader& file, ProjectData& into, int version, OldBody body,
                    OldFinish finish);

} // namespace oldfile
