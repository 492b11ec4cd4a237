// Project files of versions 0 to 6, built byte by byte in their old layouts: count, general and
// record conversions, the node lists rebuilt for versions 0 and 1, the completion steps on every
// path, and the refusal of truncated and count-corrupted files.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include "analysis/Unset.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Unfold.h"
#include "shell/Unflux.h"
#include "tests/model/OldFileBuilder.h"
#include "tests/support/ModelFixture.h"

namespace {

using oldtest::Bytes;
using oldtest::File;
using oldtest::Rec;

// Version indexes as they are passed to File and used to index projectVersions. Comparisons such
// as v <= kV2kc or v >= kV40 rely on their ascending order.
constexpr int kV98Beta = 0, kV2kc = 1, kV30 = 2, kV31 = 3, kV32 = 4, kV40 = 5, kV412 = 6;

// The open model as it would be saved now. It is compared before and after a refused load to show
// the model untouched, and before and after a reload to show a round trip.
Bytes Image() {
    return oldtest::SavedImage();
}

// Versions 0 and 1 store lengths in thousandths of a millimetre, as reals or integers.
bool Real(int v) {
    return v <= kV2kc;
}
// Stored form of a millimetre length. For example, 5 mm is written as 5000 in versions 0 and 1 and
// as 5 from version 2, so each version must load back as 5.
int64_t Mm(int v, int mm) {
    return Real(v) ? int64_t{mm} * 1000 : mm;
}

// Values written into the count block. The defaults give a file that loads; the refusal cases
// change one field. Fields keep the order livCount, nodCount, murCount, wallType1, which the
// aggregate initialisers further down depend on.
struct Options {
    int16_t livCount = 2;
    int16_t nodCount = 4;
    int16_t murCount = 2;
    int16_t wallType1 = 1; // stored type index of the second wall
};

// The count block: two levels, four nodes, three alignments, two polygons; level 0 holds a
// foundation strip, level 1 three walls, three floors and (from version 1) a tie.
Rec Counts(int v, const Options& o) {
    // The count block is 600 bytes in version 0, 668 in version 1 and 640 from version 2.
    const size_t n = v == kV98Beta ? 600 : v == kV2kc ? 668 : 640;
    Rec c(n);
    // Version 0 keeps the masonry count at offset 4 and the node count at 20. Later versions put
    // nodes at 4 and masonry at 28. Words 24 to 28 and 64 to 68 are the per-level panel and floor
    // counts; each ends with 7 for level 2, which lies past the two levels.
    if (v == kV98Beta) {
        c.i16(0, o.livCount).i16(4, o.murCount).i16(8, 1).i16(12, 1).i16(16, 1);
        c.i16(20, o.nodCount).i16(60, 3).i16(100, 2).i16(104, 3);
        c.i16(24, 1).i16(26, 3).i16(28, 7).i16(64, 0).i16(66, 3).i16(68, 7);
        c.text(152, "Progetto di prova");
        return c;
    }
    c.i16(0, o.livCount).i16(4, o.nodCount).i16(8, 3).i16(12, 2).i16(16, 3);
    c.i16(28, o.murCount).i16(32, 1).i16(36, 1).i16(40, 1).i16(44, 1);
    // Per-level panel, floor and tie counts move in version 1: 72, 108 and 144 there, 64, 112 and
    // 160 from version 2. Each holds one word per level.
    const size_t pan = v == kV2kc ? 72 : 64, sol = v == kV2kc ? 108 : 112,
                 tir = v == kV2kc ? 144 : 160, texts = v == kV2kc ? 216 : 256;
    // The 7 stored for level 2 is above the level count. After loading, panCounts[2] must come out
    // as 0.
    c.i16(pan, 1).i16(pan + 2, 3).i16(pan + 4, 7);
    // Level 1 gets three floors and one tie; level 2 again gets 7 ties, which must be dropped.
    c.i16(sol + 2, 3).i16(tir + 2, 1).i16(tir + 4, 7);
    c.text(texts, "Progetto di prova");
    if (v == kV2kc)
        c.i16(664, 1); // unit system
    else
        c.i16(48, 1); // overturning sections
    return c;
}

// Site: intensity 7 (zone 2) and protection 1.2 in version 0, regional factor 0.9 and protection
// 1.4 in version 1, intensity 4 (zone 3) and protection 1.0 from version 2.
Rec General(int v) {
    // Versions 0 and 1 store the site data as reals in records of 220 and 172 bytes. Version 1 has
    // one extra real at 48, so its later fields differ from version 0.
    if (v <= kV2kc) {
        Rec g(v == kV98Beta ? 220 : 172);
        g.f64(0, 0.4).f64(8, 0.6).f64(16, 0.7).f64(24, 0.07);
        if (v == kV98Beta) {
            g.f64(32, 1.1).f64(40, 1.2).f64(56, 1.3).f64(64, 1.2).i16(130, 8);
        } else {
            g.f64(32, 0.9).f64(40, 1.1).f64(48, 1.2).f64(56, 1.0).f64(64, 1.4).i16(146, 8);
        }
        // Plan dimensions are in thousandths here: 2e7 loads as planDimMax 20000, which is the
        // same value version 2 stores directly.
        g.f64(88, 2.0).f64(96, 2.5).f64(104, 3.0).f64(112, 2e7).f64(120, 1e7);
        return g;
    }
    Rec g(184);
    // Word 14 holds 50, the nodeLoadSharing expected for every version from 2.
    g.i16(0, 1).i16(12, 1).i16(14, 50);
    g.f64(24, 0.4).f64(32, 0.6).f64(40, 0.7).f64(48, 0.04).f64(56, 0.9).f64(64, 1.1);
    // Only version 4 writes 3.0 at 104. It is the only version expected to load as a new building
    // with new masonry.
    g.f64(72, 1.2).f64(80, 1.0).f64(88, 1.0).f64(104, v == kV32 ? 3.0 : 1.0);
    g.f64(112, 2.0).f64(120, 2.5).f64(128, 3.0).f64(136, 20000).f64(144, 10000);
    return g;
}

// Level 0 has zero height and level 1 is 3000 mm high. Version 0 writes ten times the millimetre
// value, version 1 a thousand times, later versions the value itself. All must load as height and
// elevation 3000.
Rec Liv(int v, int l) {
    const int h = l ? 3000 : 0;
    if (v == kV98Beta) {
        Rec r(132);
        r.i32(0, h * 10).i32(4, h * 10).f64(8, 5000.0).f64(24, 2.5e6).i16(124, 1);
        return r;
    }
    if (v == kV2kc) {
        Rec r(160);
        r.text(0, "Piano").i32(28, h * 1000).i32(32, h * 1000).f64(36, 5000.0).f64(52, 2.5e6);
        r.i16(152, 1);
        return r;
    }
    Rec r(v >= kV40 ? 216 : 200);
    const size_t at = v >= kV40 ? 48 : 40;
    r.text(0, "Piano").i16(32, 1).i16(38, 2);
    // Past the name, version 5 and later shift the numeric fields by 8 bytes. The 5 and the two
    // 2500 load as windForce, windPoint and tauRef.
    r.i32(at, h).i32(at + 4, h).i32(at + 8, 5).i32(at + 16, 2500).i32(at + 24, 2500);
    return r;
}

// Masonry 0: old kind 0 (element kind 2) with a name longer than the old 25 characters;
// masonry 1: old kind 5, "In c.a." (17). G is 50000, E three times G.
Rec Mur(int v, int i) {
    // Masonry records are 96, 124 and 116 bytes. The first name is written in full so the load
    // must cut it to its first 25 characters.
    Rec r(v == kV98Beta ? 96 : v == kV2kc ? 124 : 116);
    r.text(0, i ? "Cemento armato" : "Muratura in mattoni pieni e malta");
    if (v <= kV2kc) {
        // Version 1 moves each real of version 0 by 4 bytes.
        const size_t d = v == kV2kc ? 4 : 0;
        r.i16(26, i ? 5 : 0);
        // The reals carry fractional tails such as 5.0000001e-7 and 5000000.5. Every version must
        // still turn them into the same G of 50000, and E into three times that.
        r.f64(32 + d, 0.5e-9).f64(56 + d, 3e-9).f64(64 + d, 1.8e-12);
        r.f64(80 + d, 3.0).f64(88 + d, 5.0000001e-7).f64(40 + d, 1.5).f64(48 + d, 3.0);
    } else {
        r.i16(32, i ? 5 : 0).i32(52, 5000).i32(56, 30000).i32(60, 18000000);
        r.f64(92, 3.0).f64(100, 5000000.5).f64(68, 1.5).f64(76, 3.0);
    }
    return r;
}

// In versions 0 and 1, foundation sizes are in thousandths: 800000, 100000 and 1000000 load as
// 800, 100 and 1000.
Rec Fnd(int v) {
    if (v <= kV2kc) {
        Rec r(80);
        r.text(0, "Fondazione").i16(26, 0).i32(28, 800000).i32(32, 100000).i32(36, 1000000);
        r.f64(40, 1e-5).f64(48, 3e-12).f64(56, 1.5).f64(64, 2.2e-12).f64(72, 1.9e-12);
        return r;
    }
    // From version 5 the record grows by 12 bytes. Its integers move by 4, and the raise of 50 at
    // 68 is new; earlier versions load a raise of 0.
    const size_t d = v >= kV40 ? 4 : 0;
    Rec r(v >= kV40 ? 96 : 84);
    r.text(0, "Fondazione").i16(32, 0).i32(36 + d, 800).i32(40 + d, 100).i32(44 + d, 1000);
    r.i32(48 + d, 10000).i32(52 + d, 3000).i32(56 + d, 2200).i32(60 + d, 1900);
    if (v >= kV40)
        r.i32(68, 50).f64(80, 1.5);
    else
        r.f64(68, 1.5);
    return r;
}

// Versions 0 and 1 get hand-built floor-deck and opening records in thousandths. From version 2
// the opening is written with File::cur from its default. From version 5 the floor deck is written
// the same way.
void AddImpApr(File& f, int v) {
    if (v <= kV2kc) {
        Rec imp(52);
        // The 500000 at 28 loads as joistSpacing 500.
        imp.text(0, "Solaio").i16(26, 1).i32(28, 500000).i32(32, 120000).i32(36, 200000);
        imp.i32(40, 40000).f64(44, 3e-6);
        Rec apr(68);
        // Width 1200000 and the 150000 at 64 load as width 1200 and sguincio 150.
        apr.text(0, "Finestra").i16(26, 1).i32(28, 1200000).i32(32, 1500000).i32(44, 200000);
        apr.i32(48, 1600000).i32(56, 50000).i32(60, 100000).i32(64, 150000);
        f.add(imp).add(apr);
        return;
    }
    if (v >= kV40) {
        ImpRec imp{};
        f.cur(DefaultImp(imp, 0));
    } else {
        Rec imp(60);
        imp.text(0, "Solaio").i16(32, 1).i32(36, 500).i32(40, 120).i32(44, 200).i32(48, 40);
        imp.i32(52, 3000);
        f.add(imp);
    }
    AprRec apr{};
    f.cur(DefaultApr(apr, 0));
}

// Nodes 0 (0, 0), 1 (5000, 0), 2 (0, 4000) and 3 (2500, 0), in line between 0 and 1.
const int kNodX[] = {0, 5000, 0, 2500}, kNodY[] = {0, 0, 4000, 0};

// Versions 0 and 1 write coordinates only, so the loader must rebuild the panel and floor lists.
// Later versions store the same lists as the rebuild is expected to give.
void AddNods(File& f, int v, int count) {
    for (int i = 0; i < count; ++i) {
        if (v <= kV2kc) {
            Rec r(v == kV98Beta ? 640 : 764);
            r.i32(0, kNodX[i] * 1000).i32(4, kNodY[i] * 1000);
            // Counts of lists the file does not hold, and a raise of the first listed floor.
            r.i16(8 + 2, 5).i16(188 + 2, 6).i16(170 + 2, 1);
            // 7000 at this offset loads as solRaise[1][0] 7 in versions 0 and 1. Later versions
            // have no such field, so they give 0.
            r.i32((v == kV98Beta ? 352 : 368) + 32 + 0, 7000);
            f.add(r);
            continue;
        }
        NodRec n{};
        n.x = kNodX[i];
        n.y = kNodY[i];
        // Node 0 lies on level-1 walls 0 and 2, node 1 on walls 1 and 0, node 2 on walls 1 and 2.
        // Node 3 sits on no wall and only on floor 2.
        const std::initializer_list<int16_t> pans0[] = {{0}, {0}, {}, {}};
        const std::initializer_list<int16_t> pans1[] = {{0, 2}, {1, 0}, {1, 2}, {}};
        const std::initializer_list<int16_t> sols1[] = {{0, 1, 2}, {0, 1, 2}, {0, 1, 2}, {2}};
        for (int16_t p : pans0[i])
            n.pans[0][static_cast<size_t>(n.panCount[0]++)] = p;
        for (int16_t p : pans1[i])
            n.pans[1][static_cast<size_t>(n.panCount[1]++)] = p;
        for (int16_t s : sols1[i])
            n.sols[1][static_cast<size_t>(n.solCount[1]++)] = s;
        f.cur(n);
    }
}

// Three alignments join nodes 0-1, 1-2 and 0-2, with lengths 5000, 6403 and 4000. Two polygons
// follow: the triangle 0, 1, 2 and the square 0, 3, 1, 2, whose nodes 0, 3 and 1 lie on y = 0. The
// polygons are written with File::cur in every version.
void AddAlignsPolys(File& f, int v) {
    const int16_t ends[][2] = {{0, 1}, {1, 2}, {0, 2}};
    const int16_t angles[] = {0, 1413, 900};
    const int lengths[] = {5000, 6403, 4000};
    for (int i = 0; i < 3; ++i) {
        if (v <= kV2kc) {
            Rec r(48);
            r.i16(0, ends[i][0]).i16(2, ends[i][1]).i16(4, angles[i]).i16(44, 1);
            // Versions 0 and 1 store lengths in thousandths, so 5000 mm is written as 5000000.
            r.i32(16, int64_t{lengths[i]} * 1000).f64(28, 1.0);
            f.add(r);
        } else {
            AlignRec a{};
            a.nodA = ends[i][0];
            a.nodB = ends[i][1];
            a.angle = angles[i];
            a.useCount = 1;
            a.length = lengths[i];
            f.cur(a);
        }
    }
    SolPolyRec tri{}, quad{};
    tri.nodes = {0, 1, 2};
    tri.count = 3;
    quad.nodes = {0, 3, 1, 2};
    quad.count = 4;
    f.cur(tri).cur(quad);
}

// A panel with stored type index t on an alignment, with its fixed-line code and stored axis
// offset (in thousandths of a millimetre in versions 0 and 1).
Rec Pan(int v, int align, int t, int edge, int64_t offset) {
    // Panel records are 780, 856 and 816 bytes. Alignment, type index and fixed-line code are at
    // 0, 2 and 4 in every version.
    Rec r(v == kV98Beta ? 780 : v == kV2kc ? 856 : 816);
    r.i16(0, align).i16(2, t).i16(4, edge);
    if (v == kV98Beta) {
        // Version 0 keeps thickness at 12 and offset at 8. The 400000 must load as a core and
        // total thickness of 400.
        r.i32(12, 400000)
            .i16(40, 3)
            .f64(16, 1.5)
            .f64(24, 2e-6)
            .i32(8, static_cast<int32_t>(offset));
        return r;
    }
    // From version 1 the axis offset is at 96. Version 1 keeps thickness as an integer at 100;
    // later versions hold it as a word there, with 1500 and 2000 loading as lineLoad and
    // pretensionH.
    r.i16(6, 0).i16(12, 0).i16(14, 1).i16(16, 0).i16(20, 3).i32(96, offset);
    if (v == kV2kc)
        r.i32(100, 400000).f64(368, 1.5).f64(376, 2e-6);
    else
        r.i16(100, 400).i32(104, 1500).i32(108, 2000).u8(94, 1);
    return r;
}

// Fills the opening, profile and outline fields of the first wall.
void DetailPan(Rec& r, int v) {
    // Version 0 places every detail field at its own offset; versions 1 to 6 share most offsets.
    // word296 and prof1 still differ between version 1 and later ones.
    const bool v0 = v == kV98Beta;
    r.i16(v0 ? 144 : 18, 1).i16(v0 ? 776 : 88, 2).i16(v0 ? 778 : 90, 2);
    r.i16(v0 ? 516 : 22, 2);
    const size_t nodsOn = v0 ? 452 : 24, word296 = v0 ? 140 : v == kV2kc ? 108 : 120;
    r.i16(nodsOn, 0).i16(nodsOn + 2, 1).i32(word296, Mm(v, 10));
    const size_t prof1 = v0 ? 520 : v == kV2kc ? 112 : 128;
    const size_t corners = v0 ? 44 : v == kV2kc ? 392 : 384;
    // The second profile abscissa is 5000 mm and the first corner is (10, -200); both are expected
    // back in millimetres.
    r.i32(prof1 + 4, Mm(v, 5000)).i32(corners, Mm(v, 10)).i32(corners + 4, Mm(v, -200));
    const size_t apr = v0 ? 148 : v == kV2kc ? 520 : 512;
    // Opening fields change order. Versions 0 and 1 hold edge, centre and sill at +12, +4 and +8;
    // later versions at +2, +8 and +12. All load as edge 2, centre 2500 and sill 900.
    if (Real(v)) {
        r.i16(apr, 0).i16(apr + 12, 2).i32(apr + 4, Mm(v, 2500)).i32(apr + 8, Mm(v, 900));
    } else {
        r.i16(apr, 0).i16(apr + 2, 2).i32(apr + 8, 2500).i32(apr + 12, 900);
    }
}

// Floor s of level 1: 0 over the triangle without raises, 1 over the triangle with a raise, 2
// over the square whose first three nodes are in line. Variable-load coefficients 0.33, 1.0
// and 0.5.
Rec Sol(int v, int s) {
    // Offsets of the variable-load coefficient, the raise nodes, the raises, the net area and
    // the centroid in versions 0, 1 and 2 to 6.
    static constexpr size_t at[3][5] = {
        {56, 128, 64, 136, 144}, {60, 132, 68, 140, 148}, {120, 40, 56, 128, 136}};
    // std::min maps versions 2 to 6 onto the last row.
    const auto& z = at[std::min(v, kV30)];
    const size_t coef = z[0], nodes = z[1], raises = z[2], area = z[3], centroid = z[4];
    const bool v0 = v == kV98Beta;
    Rec r(v0 ? 280 : v == kV2kc ? 284 : 272);
    // Floor 2 uses polygon 1, the square; floors 0 and 1 use the triangle.
    r.i16(0, s == 2 ? 1 : 0).i16(2, 0).i16(4, 90);
    // The coefficients 0.33, 1.0 and 0.5 are expected to load as variable-load categories 2, 4 and
    // 3.
    r.f64(coef, s == 0 ? 0.33 : s == 1 ? 1.0 : 0.5);
    // The raise reference nodes are stored as 2, 1, 0. Version 0 keeps them only for floor 0, and
    // is expected to pick 0, 1, 2 and 0, 3, 2 for floors 1 and 2.
    r.i16(nodes, 2).i16(nodes + 2, 1).i16(nodes + 4, 0);
    // Only floor 0 lists edge panels 0, 1 and 2; the other slots hold -1.
    for (int i = 0; i < 16; ++i)
        r.i16(6 + 2 * static_cast<size_t>(i), s == 0 && i < 3 ? i : -1);
    // Floor 1 raises its third node by 10 mm, which loads as raises[2] 10.
    if (s == 1) r.i32(raises + 8, Mm(v, 10));
    if (s == 2) r.i32(raises, Mm(v, 5));
    if (Real(v)) {
        const size_t perm = v0 ? 40 : 44;
        // An area of 1e13 in thousandths squared loads as netArea 1e7 in mm², the value later
        // versions store directly. The real loads of 3e-5 must give permLoad 30000, just as the
        // stored integer does.
        r.f64(perm, 3e-5).f64(perm + 8, 2e-5).f64(area, 1e13);
    } else {
        r.i32(48, 30000).i32(52, 20000).f64(area, 1e7);
    }
    r.i32(centroid, Mm(v, 1666)).i32(centroid + 4, Mm(v, 1333));
    return r;
}

// wallsAt is the file offset of the first level-1 wall, just after the foundation strip.
struct Built {
    Bytes bytes;
    size_t wallsAt = 0;
};

Built Build98(int v, const Options& o = {}) {
    File f(v);
    f.add(Counts(v, o)).add(General(v));
    if (v == kV98Beta) {
        // The blocks between the site record and the levels are filled with 0xCD. Their lengths
        // differ by version, so the loader must step over exactly these sizes to find the levels.
        f.fill(312 + 116 + 46 + 600, 0xCD);
    } else {
        f.fill(v == kV2kc ? 2 * 76 : 2 * 80, 0xCD).add(Bytes{0, 1, 1, 1, 1, 1, 1, 1, 1});
        if (v == kV2kc)
            f.fill(46, 0);
        else if (v >= kV31)
            f.fill(58, 0);
        f.fill(600, 0xCD);
        if (v >= kV40) f.fill(16 * 44 + 4 * 20, 0xCD);
    }
    for (int l = 0; l < o.livCount; ++l)
        f.add(Liv(v, l));
    for (int i = 0; i < o.murCount; ++i)
        f.add(Mur(v, i));
    f.add(Fnd(v));
    AddImpApr(f, v);
    // Version 1 stores one ring beam by hand, versions 2 to 6 store one default, version 0 none.
    // That is why version 0 is expected to load 5 default ring beams and the others 1.
    if (v == kV2kc) {
        Rec cor(72);
        cor.text(0, "Cordolo").i32(28, 300000).i32(32, 250000).f64(44, 5.0000001);
        cor.i16(60, 1).i16(62, 2).i16(64, 3);
        f.add(cor);
    } else if (v >= kV30) {
        CorRec cor{};
        f.cur(DefaultCor(cor, 1));
    }
    Built b;
    // With no nodes the file ends after the catalogues. Nothing else is written, not even
    // alignments, panels or floors.
    if (o.nodCount == 0) {
        b.bytes = f.bytes();
        return b;
    }
    AddNods(f, v, o.nodCount);
    AddAlignsPolys(f, v);
    // Level 0: one foundation strip (the index past the masonry types).
    f.add(Pan(v, 0, o.murCount, 0, 0));
    b.wallsAt = f.size();
    // Level 1: the offset of wall 0 is the imposed one, wall 1 differs by 1/1000 mm (versions
    // 0, 1) or 15 mm, wall 2 stands against its outer face (code 4) with the imposed offset.
    Rec wall0 = Pan(v, 0, 0, 0, 0);
    DetailPan(wall0, v);
    // Wall 1 is offset by 1 thousandth in versions 0 and 1, which loads as 0 mm, and by 15 mm
    // later. Both load with fixedEdge 6.
    f.add(wall0).add(Pan(v, 1, o.wallType1, 0, Real(v) ? 1 : 15)).add(Pan(v, 2, 0, 4, Mm(v, -200)));
    for (int s = 0; s < 3; ++s)
        f.add(Sol(v, s));
    // Version 0 has no ties. Version 1 writes a tie by hand. Versions 2 to 6 write a tie and a
    // section record in the current layout.
    if (v == kV2kc) {
        Rec tir(104);
        tir.text(0, "Catena").i16(26, 0).i16(28, 1).i32(32, 1000000).i32(40, 20000);
        tir.i32(56, 3000000).i16(60, 9).i16(68, 1).i16(70, 2).f64(88, 1.0);
        f.add(tir);
    } else if (v >= kV30) {
        TirRec tir{};
        binio::SetText(tir.name, "Catena");
        tir.pans = {0, 1};
        tir.diameter = 20;
        f.cur(tir);
        RibRec rib{};
        rib.segs.fill(-1);
        rib.x = 100;
        f.cur(rib);
    }
    b.bytes = f.bytes();
    return b;
}

class OldFiles98 : public NewModelTest {};

// Codes 0 to 7 map to the listed kinds. Anything outside that range, negative or large, maps to 0.
TEST(OldFileCodes, ElementKindsOfVersions0To6) {
    const int16_t kinds[] = {2, 10, 15, 12, 11, 17, 3, 7};
    for (int16_t k = 0; k < 8; ++k)
        EXPECT_EQ(OldElementKind98Beta(k), kinds[k]) << k;
    for (int16_t k : {-1, 8, 100})
        EXPECT_EQ(OldElementKind98Beta(k), 0) << k;
}

// Each version is loaded into a freshly created model. Its converted values are checked, then it
// is saved and reloaded to show the current format reproduces it byte for byte.
TEST_F(OldFiles98, EachVersionLoadsWithItsConversions) {
    for (int v = kV98Beta; v <= kV412; ++v) {
        SCOPED_TRACE(projectVersions[static_cast<size_t>(v)].magic);
        FreeModel();
        NewModel();
        ASSERT_TRUE(oldtest::LoadAsFile(Build98(v).bytes));
        const ModelCounts& c = modelCounts;
        EXPECT_EQ(c.livCount, 2);
        EXPECT_EQ(c.nodCount, 4);
        EXPECT_EQ(c.panCounts[1], 3);
        EXPECT_EQ(c.panCounts[2], 0); // stored for a level above the level count
        EXPECT_EQ(c.solCounts[1], 3);
        EXPECT_EQ(c.tirCounts[1], v == kV98Beta ? 0 : 1);
        EXPECT_EQ(c.corCount, v == kV98Beta ? 5 : 1);
        EXPECT_EQ(c.ribCount, v >= kV30 ? 1 : 0);
        EXPECT_EQ(c.trvCount, modelCountsDefaults.trvCount);
        EXPECT_EQ(c.armCount, modelCountsDefaults.armCount);
        EXPECT_EQ(c.parLineCount, 0);
        EXPECT_EQ(binio::GetText(c.generalTexts[0]), "Progetto di prova");

        // General data: D.M. 1996 with the zone of the stored intensity.
        const ProjectSettings& s = projectSettings;
        const SeismicSite& site = s.seismicSite;
        EXPECT_EQ(s.normativeCode, 1);
        EXPECT_EQ(s.unitSystem, 1);
        EXPECT_EQ(s.transverseParticipation, 40);
        EXPECT_EQ(s.liveLoadReductionAbove, 70);
        // Intensity 7 gives zone 2 and intensity 4 gives zone 3. The choice follows the zone.
        EXPECT_EQ(site.dmIntensity, v <= kV2kc ? 7 : 4);
        EXPECT_EQ(site.dmZone, v <= kV2kc ? 2 : 3);
        EXPECT_EQ(site.zoneChoice, site.dmZone);
        // Whose its D.M. 1996 zone is, an old file does not say: one a switch replaces is told.
        EXPECT_EQ(site.dmZoneOwner, 0);
        // The regional factor 0.9 of version 1 becomes 90; the others keep 100.
        EXPECT_EQ(site.regionalReduction, v == kV98Beta ? 100 : 90);
        // Protection 1.2, 1.4, 1.0 give use classes 2, 3, 1; foundation 1.3 and 1.0 give
        // subsoil categories 1 and 0.
        EXPECT_EQ(site.useClass, v == kV98Beta ? 2 : v == kV2kc ? 3 : 1);
        EXPECT_EQ(site.soilCategory, v == kV98Beta ? 1 : 0);
        EXPECT_EQ(site.topography, v == kV98Beta ? 0 : 1);
        EXPECT_EQ(site.planDimMax, 20000);
        EXPECT_EQ(s.incidenceAngleCount, v <= kV2kc ? 8 : 4);
        EXPECT_EQ(s.nodeLoadSharing, v >= kV30 ? 50 : 0);
        EXPECT_EQ(s.newBuilding, v == kV32 ? 1 : 0);
        EXPECT_EQ(s.residualForceSlc, 85);

        // Levels.
        const LivRec& liv = livTable[1];
        EXPECT_EQ(liv.height, 3000);
        EXPECT_EQ(liv.elevation, 3000);
        EXPECT_EQ(liv.windForce[0], 5);
        EXPECT_EQ(liv.windPoint[0], 2500);
        EXPECT_EQ(liv.show3d, 3);
        EXPECT_EQ(liv.tauRef, v <= kV2kc ? 3000 : 2500);
        EXPECT_EQ(liv.reserved32[0], 1);
        EXPECT_EQ(binio::GetText(liv.name), v == kV98Beta ? "" : "Piano");

        // Masonry: kind map, the first 25 characters of the name, mechanical values.
        const MurRec& m0 = murTable[0];
        EXPECT_EQ(m0.elementKind, 2);
        EXPECT_EQ(murTable[1].elementKind, 17);
        // The 33-character stored name is cut to its first 25 characters.
        EXPECT_EQ(binio::GetText(m0.name), "Muratura in mattoni pieni");
        EXPECT_EQ(m0.mortarClass, 1);
        EXPECT_EQ(m0.newMasonry, v == kV32 ? 1 : 0);
        EXPECT_EQ(m0.fv, 5000);
        EXPECT_EQ(m0.f, 30000);
        EXPECT_EQ(m0.unitWeight, 18000000);
        EXPECT_EQ(m0.G, 50000);
        // E is three times G: 3 × 50000 = 150000.
        EXPECT_EQ(m0.E, 150000);
        EXPECT_EQ(m0.ductCrackOld, 150);
        EXPECT_EQ(m0.ductUltOld, 300);
        EXPECT_EQ(m0.lockMechanical, 1);

        // Catalogues.
        const FndRec& fnd = fndTable[0];
        EXPECT_EQ(fnd.leftFlangeBase, 800);
        EXPECT_EQ(fnd.rightFlangeBase, 800);
        EXPECT_EQ(fnd.height, 1000);
        EXPECT_EQ(fnd.leanHeight, 100);
        EXPECT_EQ(fnd.limitLoadStatic, 30000);
        EXPECT_EQ(fnd.limitLoadSeismic, 30000);
        EXPECT_EQ(fnd.subgradeModulus, 3000);
        EXPECT_EQ(fnd.raise, v >= kV40 ? 50 : 0);
        EXPECT_EQ(fnd.subgradeFactor, 1.5);
        // The completion steps give the factors of D.M. 1996.
        EXPECT_EQ(fnd.safetyFactorStatic, 300);
        EXPECT_EQ(fnd.safetyFactorSeismic, 240);
        if (v < kV40) {
            EXPECT_EQ(impTable[0].joistSpacing, 500);
            EXPECT_EQ(impTable[0].selfWeight, 3000);
        }
        if (v <= kV2kc) {
            EXPECT_EQ(aprTable[0].width, 1200);
            EXPECT_EQ(aprTable[0].sguincio, 150);
        }
        CorRec cor{};
        if (v == kV98Beta) {
            // Version 0 stores no ring beam or strengthening record, so every slot must equal its
            // default image.
            EXPECT_EQ(binio::ToImage(corTable[4]), binio::ToImage(DefaultCor(cor, 4)));
            EXPECT_EQ(binio::ToImage(ripTable[2]), binio::ToImage(RipRec{}));
        } else {
            RipRec rip{};
            EXPECT_EQ(binio::ToImage(ripTable[2]), binio::ToImage(DefaultRip(rip, 2, 1)));
        }
        if (v == kV2kc) {
            EXPECT_EQ(corTable[0].width, 300);
            EXPECT_EQ(corTable[0].limitTransverseForce, 5000);
            EXPECT_EQ(corTable[0].constraint, 3);
        }
        ArmRec arm{};
        EXPECT_EQ(binio::ToImage(armTable[2]), binio::ToImage(DefaultArm(arm, 2)));

        // Panels: the type index split at the masonry count, the fixed-line reconciliation.
        const PanRec& strip = panTables[0][0];
        EXPECT_EQ(strip.kind, 0);
        // The strip stores index 2, equal to murCount. It therefore becomes kind 0 with foundation
        // type 0.
        EXPECT_EQ(strip.type, 0);
        const PanRec& w0 = panTables[1][0];
        const PanRec& w1 = panTables[1][1];
        const PanRec& w2 = panTables[1][2];
        // Wall 1 stores index 1, below murCount 2, so it stays masonry kind 1, type 1.
        EXPECT_EQ(w1.kind, 1);
        EXPECT_EQ(w1.type, 1);
        EXPECT_EQ(w0.coreThick, 400);
        EXPECT_EQ(w0.totalThick, 400);
        EXPECT_EQ(w0.fixedEdge, 0);
        EXPECT_EQ(w0.axisOffset, 0);
        // Wall 1 alone, whose offset differs from the imposed one, comes out with fixedEdge 6.
        // Wall 2 keeps its code 4 and offset -200.
        EXPECT_EQ(w1.fixedEdge, 6);
        EXPECT_EQ(w1.axisOffset, v <= kV2kc ? 0 : 15);
        EXPECT_EQ(w2.fixedEdge, 4);
        EXPECT_EQ(w2.axisOffset, -200);
        EXPECT_EQ(w0.corType, v == kV98Beta ? 1 : 0);
        EXPECT_EQ(w0.marker, 3);
        EXPECT_EQ(w0.lineLoad, 1500);
        EXPECT_EQ(w0.pretensionH, 2000);
        EXPECT_EQ(w0.ductFactor, 100);
        EXPECT_EQ(w0.floorsLeft, v == kV98Beta ? 0 : 1);
        EXPECT_EQ(w0.noLocalChecks, v == kV412 ? 1 : 0);
        EXPECT_EQ(w0.openingCount, 1);
        EXPECT_EQ(w0.aprs[0].aprEdge, 2);
        EXPECT_EQ(w0.aprs[0].centre, 2500);
        EXPECT_EQ(w0.aprs[0].sill, 900);
        EXPECT_EQ(w0.profCount1, 2);
        EXPECT_EQ(w0.prof1X[1], 5000);
        EXPECT_EQ(w0.nodsOn[1], 1);
        EXPECT_EQ(w0.reserved296[0], 10);
        EXPECT_EQ(w0.corners[0].x, 10);
        EXPECT_EQ(w0.corners[0].y, -200);

        // Floors: categories from the coefficients 0.33, 1.0, 0.5; version 0 re-chooses its
        // raise reference nodes.
        const auto& sols = solTables[1];
        EXPECT_EQ(sols[0].varLoadCategory, 2);
        EXPECT_EQ(sols[1].varLoadCategory, 4);
        EXPECT_EQ(sols[2].varLoadCategory, 3);
        EXPECT_EQ(sols[0].eccLeft, 33);
        EXPECT_EQ(sols[0].permLoad, 30000);
        EXPECT_EQ(sols[1].raises[2], 10);
        EXPECT_EQ(sols[0].netArea, 1e7);
        EXPECT_EQ(sols[0].centroid.y, 1333);
        // The raise reference nodes as written by Sol.
        const std::array<int16_t, 3> stored = {2, 1, 0};
        EXPECT_EQ(sols[0].raiseNodes, stored);
        if (v == kV98Beta) {
            EXPECT_EQ(sols[1].raiseNodes, (std::array<int16_t, 3>{0, 1, 2}));
            EXPECT_EQ(sols[2].raiseNodes, (std::array<int16_t, 3>{0, 3, 2}));
        } else {
            EXPECT_EQ(sols[2].raiseNodes, stored);
        }

        // Node lists: rebuilt where the file has none.
        const NodRec& n0 = nodTable[0];
        EXPECT_EQ(n0.panCount[1], 2);
        EXPECT_EQ(n0.pans[1][0], 0);
        EXPECT_EQ(n0.pans[1][1], 2);
        EXPECT_EQ(n0.solCount[1], 3);
        EXPECT_EQ(nodTable[3].panCount[1], 0);
        EXPECT_EQ(nodTable[3].solCount[1], 1);
        EXPECT_EQ(nodTable[3].sols[1][0], 2);
        // Only versions 0 and 1 carry the 7000-thousandth raise, so later versions read 0.
        EXPECT_EQ(n0.solRaise[1][0], v <= kV2kc ? 7 : 0);

        // Ties: 5 m extinction length everywhere.
        if (v != kV98Beta) {
            const TirRec& t = tirTables[1][0];
            EXPECT_EQ(t.pans[1], 1);
            EXPECT_EQ(t.extinction, 5000);
            EXPECT_EQ(t.diameter, 20);
            if (v == kV2kc) {
                EXPECT_EQ(t.maxPull, 3000);
                EXPECT_EQ(t.reserved40, 9);
                EXPECT_EQ(t.steelType, 2);
            }
        }

        // Completion steps and flags.
        EXPECT_EQ(binio::ToImage(combinations[0]), binio::ToImage(combinationDefaultsDm96[0]));
        EXPECT_EQ(modelState[3], 0);
        EXPECT_EQ(modelState[8], v == kV98Beta ? 0 : 1);

        // The image is taken after the load. Loading it and saving again must give the same bytes.
        const Bytes saved = Image();
        ASSERT_TRUE(LoadProjectImage(saved));
        EXPECT_EQ(Image(), saved);
    }
}

TEST_F(OldFiles98, WithoutNodesTheCompletionStepsStillRun) {
    for (int v : {kV98Beta, kV2kc}) {
        SCOPED_TRACE(v);
        FreeModel();
        NewModel();
        // A non-default value set before the load shows that the completion steps reset the
        // foundation factor to 300 even without nodes.
        fndTable[0].safetyFactorStatic = 1;
        Options o;
        o.nodCount = 0;
        // A file that ends after the catalogues still loads, with no nodes, panels or polygons.
        ASSERT_TRUE(LoadProjectImage(Build98(v, o).bytes));
        EXPECT_EQ(modelCounts.nodCount, 0);
        EXPECT_EQ(modelCounts.panCounts[1], 0);
        EXPECT_EQ(modelCounts.solPolyCount, 0);
        EXPECT_EQ(fndTable[0].safetyFactorStatic, 300);
        EXPECT_EQ(murTable[1].elementKind, 17);
        ArmRec arm{};
        EXPECT_EQ(binio::ToImage(armTable[1]), binio::ToImage(DefaultArm(arm, 1)));
        EXPECT_EQ(checkSummary[0].active, 1);
    }
}

TEST_F(OldFiles98, PanelTypeSplitAtTheMasonryCount) {
    // The second wall stores index murCount - 1 (the last masonry type); one more is the first
    // foundation type, and past that no foundation type exists.
    const struct {
        int16_t stored;
        bool loads;
        int16_t kind, type;
    } rows[] = {{1, true, 1, 1}, {2, true, 0, 0}, {3, false, 0, 0}};
    for (int v : {kV98Beta, kV31}) {
        for (const auto& r : rows) {
            SCOPED_TRACE(std::to_string(v) + " " + std::to_string(r.stored));
            Options o;
            o.wallType1 = r.stored;
            // The baseline is retaken each time, so a refused load is compared with whatever the
            // previous successful load left open.
            const Bytes open = Image();
            // Stored 3 is past murCount + fndCount, so the load is refused. Stored 2 becomes
            // foundation type 0.
            ASSERT_EQ(LoadProjectImage(Build98(v, o).bytes), r.loads);
            if (!r.loads) {
                EXPECT_EQ(Image(), open);
                continue;
            }
            EXPECT_EQ(panTables[1][1].kind, r.kind);
            EXPECT_EQ(panTables[1][1].type, r.type);
        }
    }
}

TEST_F(OldFiles98, SameFileLoadsTheSameAfterAnyProject) {
    for (int v = kV98Beta; v <= kV412; ++v) {
        SCOPED_TRACE(v);
        // Each file must load the same whatever project was open before, so no field may keep a
        // stale value from it.
        oldtest::ExpectSameAfterAnyProject(Build98(v).bytes);
        // Level records are converted into cleared ones.
        EXPECT_EQ(livTable[1].failureMode[0], 0);
    }
}

TEST_F(OldFiles98, TruncatedAndCorruptFilesLeaveTheModel) {
    const Bytes open = Image();
    for (int v = kV98Beta; v <= kV412; ++v) {
        SCOPED_TRACE(v);
        // Every shortened prefix of a complete file must be refused.
        oldtest::ExpectPrefixesRefused(Build98(v).bytes, 31);
        const struct {
            const char* what;
            Options o;
        } counts[] = {
            {"level count above the version's levels",
             {static_cast<int16_t>(v <= kV2kc ? 10 : 13)}},
            {"no level", {0}},
            {"negative nodes", {2, -4}},
            {"no masonry", {2, 4, 0, 1}},
        };
        for (const auto& k : counts) {
            SCOPED_TRACE(k.what);
            EXPECT_FALSE(LoadProjectImage(Build98(v, k.o).bytes));
        }
        // Counts of a level promising more records than the file holds.
        Built b = Build98(v);
        // The level-1 panel count lies at offset 26 in version 0, 74 (72 + 2) in version 1 and 66
        // (64 + 2) later, after the project header.
        const size_t pan1 = kProjectHeaderSize + (v == kV98Beta ? 26 : v == kV2kc ? 74 : 66);
        // 30000 panels on level 1 promise far more records than the file holds, so the read must
        // fail before altering the model.
        binio::Put16(b.bytes.data() + pan1, 30000);
        EXPECT_FALSE(LoadProjectImage(b.bytes));
        // open was taken before the loop. No refused load in any version may change the model.
        EXPECT_EQ(Image(), open);
    }
}

} // namespace
