/*
 * Turns the model's floors, walls, ties and beams into storey masses and into the axial loads and
 * moments carried by each wall stretch, then builds each wall's segments and gives them weight per
 * height, slenderness and stiffness. ComputeStoreyMasses drives the whole path: it resets the
 * level records, sets elevations and storey weights, clears the stretch loads, and spreads ties
 * and floor loads. It then walks the levels from the top down, so each level reads the finished
 * loads of the level above. Stretch loads are 9-column blocks: column 0 is permanent, columns 1..7
 * are the variable ones that the live-load reductions and node sharing act on, and column 8 holds
 * the pretension.
 */
#include "analysis/Unloads.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <numbers>
#include <span>
#include <vector>

#include "analysis/Unforces.h"
#include "analysis/Unmas.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "analysis/Unstorey.h"
#include "analysis/Unverif.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"

namespace {

// A storey whose mass sits in one point has no rotational inertia: the modal analysis must not
// divide by it.
constexpr int kZeroInertiaText = 41300;

using Block = std::array<double, 9>;

size_t L(int level) {
    return static_cast<size_t>(level);
}
// The levels in use, kept within the level tables even when the stored count is negative or too
// large.
int LevelCount() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}
int WallCount() {
    return std::max<int>(modelCounts.wallModelSizes.parCount, 0);
}

// The wall record of a built wall model, written through the table (the reader is const).
ParRec* WallAt(int level, int par) {
    // FindParRec only checks that the wall record exists; the pointer returned goes into parTables
    // so loads can be written. It is null when there is no record.
    return FindParRec(level, par) ? &parTables[L(level)][static_cast<size_t>(par)] : nullptr;
}
// Only the used stretches are returned, and a missing wall gives an empty span, so callers can
// loop without a null check.
std::span<TrtRec> TrtsOf(ParRec* r) {
    if (!r) return {};
    return {r->trts.data(), UsedItems(r->trts, r->trtCount).size()};
}
const PanRec* PanAt(int level, int pan) {
    return panTables[L(level)].at(pan);
}

double MmToCm(double v) {
    return v * 0.1;
}
double MmToM(double v) {
    return v * 0.001;
}

// The direction of the run a stretch was cut from, 1 when the run is missing.
int EntryDir(const ParRec& r, int entry) {
    // A bad entry index, negative or past the used runs, also falls back to direction 1.
    const auto used = UsedItems(r.entries, r.entryCount);
    return entry >= 0 && static_cast<size_t>(entry) < used.size()
               ? used[static_cast<size_t>(entry)].dir
               : 1;
}

// The direction of the run holding panel pan in its wall at the level, 1 without one.
int PanDir(int level, int pan) {
    // Finds the panel's wall through its panel-stretch record and returns the direction of the
    // first run of that wall that names the panel.
    const PanTrtRec* pt = FindPanTrt(level, pan);
    const ParRec* r = pt ? FindParRec(level, pt->par) : nullptr;
    if (!r) return 1;
    for (const ParEntry& e : UsedItems(r->entries, r->entryCount))
        if (e.pan == pan) return e.dir;
    return 1;
}

// Self weight of the floor-deck type plus the permanent load, and the variable load, kgf/cm2.
double FloorPermanent(const SolRec& s) {
    // The sum is taken in 64 bits so that a large permanent load plus the self weight cannot
    // overflow; the factor 0.0001 brings the stored values to kgf/cm2.
    const ImpRec* imp = impTable.at(s.impType);
    return (int64_t{s.permLoad} + (imp ? imp->selfWeight : 0)) * 0.0001;
}
double FloorVariable(const SolRec& s) {
    return s.varLoad * 0.0001;
}
// The load category of a floor's variable load, -1 when its number lies outside the blocks.
int FloorCategory(const SolRec& s) {
    // Categories are numbered from 1 in the floor record, so category 3 gives index 2, while 0 or
    // anything past kLoadCategoryCount gives -1 and the variable load is skipped.
    return s.varLoadCategory >= 1 && s.varLoadCategory <= kLoadCategoryCount ? s.varLoadCategory - 1
                                                                             : -1;
}

// A stretch of pier kind that has an opening is not a pier here; PiersBeside, by contrast, tests
// the kind alone.
bool IsPier(const TrtRec& t) {
    return t.kind == tkPier && t.openHeight == 0;
}

// Unit weight of a panel's masonry, kgf/m3 (0 for a beam, which has none).
double UnitWeight(const PanRec* p) {
    return p ? p->ownWeight : 0.0;
}

// The segments of a wall by stretch index.
std::vector<int> SegmentsByStretch(const ParModelRec& rec, size_t stretches) {
    // Each entry is the index of the segment built from that stretch, or -1 when there is none;
    // when two segments name one stretch the later one wins, and stretch indices out of range are
    // ignored.
    std::vector<int> out(stretches, -1);
    for (size_t i = 0; i < rec.segments.size(); ++i) {
        const int k = rec.segments[i].trt;
        if (k >= 0 && static_cast<size_t>(k) < stretches)
            out[static_cast<size_t>(k)] = static_cast<int>(i);
    }
    return out;
}

// The stretches of a macro-panel in its wall, left out when not in the wall's list.
std::vector<int> McpStretches(const McpRec& m, size_t stretches) {
    std::vector<int> out;
    for (int16_t k : UsedItems(m.trts, m.trtCount))
        if (k >= 0 && static_cast<size_t>(k) < stretches) out.push_back(k);
    return out;
}

// Running weight sums of one storey.
struct WeightSums {
    // w is the total weight, wx and wy are its first moments, wr is the second moment about the
    // origin (x² + y²), and g is the permanent part only.
    double w = 0, wx = 0, wy = 0, wr = 0, g = 0;
    void Add(double weight, double x, double y, bool permanent) {
        w += weight;
        wx += weight * x;
        wy += weight * y;
        wr += weight * (x * x + y * y);
        if (permanent) g += weight;
    }
};

// Centre of a stretch in cm, from its position truncated to whole millimetres.
double CentreCm(double v) {
    // Example: 1234.7 mm truncates to 1234 and gives 123.4 cm.
    return std::trunc(v) / 10.0;
}

// Masonry of a non-beam stretch above its opening (or the upper half of a pier) and below its
// opening (or the lower half), kgf.
double MasonryAbove(const TrtRec& t, const PanRec* p) {
    // ga is the weight of one cm of height: the unit weight in kgf/m3 times 1e-6 gives kgf/cm3,
    // then times the length and thickness in cm. With an opening, the height above it is height +
    // base - openHeight - sill; height 3000, base 0, sill 900 and openHeight 1200 give 900 mm,
    // which is 90 cm of masonry.
    const double ga = UnitWeight(p) * 1e-6 * MmToCm(t.length) * MmToCm(t.thickness);
    if (t.openHeight != 0) return ga * MmToCm(int64_t{t.height} + t.base - t.openHeight - t.sill);
    return ga * MmToCm(t.height) / 2.0;
}
// Uses the same ga; with an opening the part below is sill - base (900 mm in the example above),
// otherwise it is the lower half of the height.
double MasonryBelow(const TrtRec& t, const PanRec* p) {
    const double ga = UnitWeight(p) * 1e-6 * MmToCm(t.length) * MmToCm(t.thickness);
    if (t.openHeight != 0) return ga * MmToCm(int64_t{t.sill} - t.base);
    return ga * MmToCm(t.height) / 2.0;
}

double BeamWeightPerMetre(const PanRec* p) {
    const TrvRec* trv = p ? trvTable.at(p->type) : nullptr;
    return trv ? TrvWeightPerLength(*trv) : 0.0;
}

// A level's storey takes from its own stretches the line loads plus either the beam weight or the
// masonry above openings and the upper half of piers. From the level above it takes the masonry
// below openings and the lower half of piers. Beams of the level above are skipped because their
// whole weight is counted at their own level. All of this counts as permanent.
void AddStretchWeights(int level, WeightSums& sums) {
    for (int w = 0; w < WallCount(); ++w) {
        for (const TrtRec& t : TrtsOf(WallAt(level, w))) {
            const PanRec* p = PanAt(level, t.pan);
            double weight = (p ? p->lineLoad : 0) * MmToM(t.length);
            if (p && p->kind == pkBeam)
                weight += BeamWeightPerMetre(p) * MmToM(t.length);
            else
                weight += MasonryAbove(t, p);
            sums.Add(weight, CentreCm(t.x), CentreCm(t.y), true);
        }
        if (level + 1 >= LevelCount()) continue;
        for (const TrtRec& t : TrtsOf(WallAt(level + 1, w))) {
            const PanRec* p = PanAt(level + 1, t.pan);
            if (p && p->kind == pkBeam) continue;
            sums.Add(MasonryBelow(t, p), CentreCm(t.x), CentreCm(t.y), true);
        }
    }
}

// The stretches of an edge panel with their lengths (cm) made to add up to the edge length.
struct EdgeStretch {
    // Points into the wall table, so FloorToStretches adds to the stretch in place; dir is the
    // direction of its run and length is in cm.
    TrtRec* trt;
    int dir;
    double length;
};
// The difference between the edge length and the stretch lengths is split equally between the
// first and last stretch. Example: an edge of 500 cm with stretches of 200 and 250 cm gives 25 cm
// to each end, for 225 and 275. A single stretch takes both halves and so covers the whole edge.
std::vector<EdgeStretch> EdgeStretches(int level, int pan, double edgeLength) {
    std::vector<EdgeStretch> out;
    const PanTrtRec* pt = FindPanTrt(level, pan);
    ParRec* r = pt ? WallAt(level, pt->par) : nullptr;
    if (!r) return out;
    const std::span<TrtRec> trts = TrtsOf(r);
    double sum = 0;
    for (int16_t k : UsedItems(pt->trts, pt->count)) {
        if (k < 0 || static_cast<size_t>(k) >= trts.size()) continue;
        TrtRec& t = trts[static_cast<size_t>(k)];
        out.push_back({&t, EntryDir(*r, t.entry), MmToCm(t.length)});
        sum += MmToCm(t.length);
    }
    if (!out.empty()) {
        const double half = (edgeLength - sum) / 2.0;
        out.front().length += half;
        out.back().length += half;
    }
    return out;
}

// Spreads a floor's permanent and variable load along the edges of its polygon, and from each edge
// onto the stretches of that edge's panel. An edge's share is p, its extent across the joists,
// plus q, its extent along them times the deck's distribution factor. Example: a 400 x 400 cm
// floor with joists along x and factor 0 gives p = 400 to each of the two y edges, a total of 800,
// so each of those edges carries half the net area. Edges without a panel stay zero and get
// nothing.
void FloorToStretches(const SolRec& s, int level) {
    const SolPolyRec* poly = solPolyTable.at(s.poly);
    if (!poly) return;
    const int n = std::clamp<int>(poly->count, 0, kMaxSolPolyNods);
    // The outline holds two points per edge, so fewer than 2n points cannot describe the polygon.
    if (n < 2 || s.outlineCount < 2 * n) return;
    const double theta = s.joistAngle * std::numbers::pi / 180.0;
    const double st = std::sin(theta), ct = std::cos(theta);
    const ImpRec* imp = impTable.at(s.impType);
    const double tr = imp ? imp->distributionFactor * 0.01 : 0.0;
    const Vector2 slope = SlopeSinCos(s.slope);

    struct Edge {
        double dx, dy, length, p, q;
    };
    std::array<Edge, kMaxSolPolyNods> edges{};
    double total = 0;
    for (int k = 0; k < n; ++k) {
        if (s.edgePans[static_cast<size_t>(k)] < 0) continue;
        const IntPoint& a = s.outline[static_cast<size_t>(2 * k)];
        const IntPoint& b = s.outline[static_cast<size_t>(2 * k + 1)];
        Edge& e = edges[static_cast<size_t>(k)];
        e.dx = MmToCm(int64_t{b.x} - a.x);
        e.dy = MmToCm(int64_t{b.y} - a.y);
        e.length = std::hypot(e.dx, e.dy);
        // (cos, sin) is the joist direction; its cross product with the edge is the edge's extent
        // across the joists, and the dot product is its extent along them.
        e.p = std::fabs(st * e.dx - ct * e.dy);
        e.q = std::fabs(ct * e.dx + st * e.dy) * tr;
        total += e.p + e.q;
    }
    const double c = std::fabs(SlopeCosFactor(s.slope));
    // Guards the division below: when no edge has a panel, or the slope factor is zero, the floor
    // is not spread.
    if (total < 0.1 || c <= 0) return;
    const int cat = FloorCategory(s);
    for (int k = 0; k < n; ++k) {
        const int pan = s.edgePans[static_cast<size_t>(k)];
        const Edge& e = edges[static_cast<size_t>(k)];
        const PanRec* p = PanAt(level, pan);
        const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
        if (!al || e.length <= 0.01) continue;
        // This is the load per cm of edge: the edge's share (p + q) / total of the net area,
        // divided by its length and by the slope factor. In the square example r = netArea / (800
        // c) per cm, which over the 400 cm edge is half the area.
        const double r = (e.p + e.q) * s.netArea / (e.length * total * c);
        const double g = FloorPermanent(s) * r;
        const double v = FloorVariable(s) * r;
        // The side the floor lies on, seen along the edge, picks its bearing eccentricity.
        const double cross = e.dx * (1000.0 * st) - e.dy * (1000.0 * ct);
        const double ecc = (cross < 0 ? s.eccRight : s.eccLeft) * 0.01;
        const int16_t from = poly->nodes[static_cast<size_t>(k)];
        const int16_t to = poly->nodes[static_cast<size_t>((k + 1) % n)];
        // The sign flips the eccentricity when the panel's alignment runs from this edge's start
        // node to its end node; the run direction then fixes which face of the wall it acts on.
        const int sign = al->nodA == from && al->nodB == to ? -1 : 1;
        for (const EdgeStretch& es : EdgeStretches(level, pan, e.length)) {
            TrtRec& t = *es.trt;
            // The loads of each stretch are truncated to whole kgf.
            const double gl = std::trunc(g * es.length);
            const double vl = std::trunc(v * es.length);
            // The floor's slope direction projected on the stretch's normal; this is the factor of
            // the horizontal thrust kept in row 3.
            const double h = -slope.x * t.sin + slope.y * t.cos;
            const double ex = ecc * es.dir * sign * 0.01 * MmToCm(t.thickness);
            // Row 2 keeps the floor's own share apart, while row 0 also collects the loads passed
            // down later; row 1 takes the moment of the bearing eccentricity.
            t.loads[2][0] += gl;
            t.loads[0][0] += gl;
            t.loads[1][0] += gl * ex;
            if (!s.nonThrusting) t.loads[3][0] += gl * h;
            // A floor without a valid load category adds no variable load.
            if (cat < 0) continue;
            const auto cs = static_cast<size_t>(cat);
            t.loads[2][cs] += vl;
            t.loads[0][cs] += vl;
            t.loads[1][cs] += vl * ex;
            if (!s.nonThrusting) t.loads[3][cs] += vl * h;
        }
    }
}

// The nearest pier before and after stretch k of a wall, -1 for none.
std::array<int, 2> PiersBeside(std::span<const TrtRec> trts, size_t k) {
    // Scans down from k - 1 and up from k + 1, stopping at the first stretch of pier kind on each
    // side.
    std::array<int, 2> out{-1, -1};
    for (size_t i = k; i-- > 0;)
        if (trts[i].kind == tkPier) {
            out[0] = static_cast<int>(i);
            break;
        }
    for (size_t i = k + 1; i < trts.size(); ++i)
        if (trts[i].kind == tkPier) {
            out[1] = static_cast<int>(i);
            break;
        }
    return out;
}

// Loads of the stretches of the same wall one level up over the stretch's length.
void LoadsFromAbove(TrtRec& t, std::span<const TrtRec> above) {
    // Spans along the wall, in mm, are mid ± length / 2. The stretches above must be in order
    // along the wall, because the loop stops at the first one that starts past this stretch's end.
    // Example: this stretch spans 0..2000 and one above spans 1500..2500 (length 1000); the
    // overlap is 500, so d = 0.5 and half of its loads come down.
    const int64_t start = int64_t{t.mid} - t.length / 2, end = int64_t{t.mid} + t.length / 2;
    for (const TrtRec& u : above) {
        if (u.kind == tkBeamStrip) continue;
        const int64_t ua = int64_t{u.mid} - u.length / 2, ub = int64_t{u.mid} + u.length / 2;
        if (ua >= end) break;
        if (u.length <= 0) continue;
        const double d = static_cast<double>(std::min(end, ub) - std::max(start, ua)) / u.length;
        if (d <= 0) continue;
        // The offset across the wall of the stretch above, whole millimetres to metres.
        const double a = std::trunc((u.x - t.x) * t.sin - (u.y - t.y) * t.cos) * 0.001;
        t.loads[0][0] += d * u.loads[0][0];
        t.loads[1][0] += d * (u.loads[0][0] * a + u.loads[1][0]);
        // Adding row 4 to row 0 gives each variable column from above the reduction for the
        // storeys above. Row 0 holds ra1 times that level's own floors plus what came from higher
        // up, and row 4 holds (ra2 - ra1) times those floors, so the sum is ra2 times its own
        // floors plus the rest. Column 8 and rows 2 and 3 are not passed down.
        for (size_t k = 1; k <= 7; ++k) {
            const double v = u.loads[0][k] + u.loads[4][k];
            t.loads[0][k] += d * v;
            t.loads[1][k] += d * (a * v + u.loads[1][k]);
        }
    }
}

// Adds self weight in kgf: the unit weight times the thickness gives kgf/m2, which is then
// multiplied by height and length in metres. A beam takes its weight per metre plus its line load,
// and a pier takes its full height plus its pretension in column 8. A stretch with an opening
// keeps only the masonry below the opening, and hands the masonry above, its line load and every
// load gathered so far equally to the nearest pier on each side.
void OwnWeight(std::span<TrtRec> trts, size_t k, int level) {
    TrtRec& t = trts[k];
    const PanRec* p = PanAt(level, t.pan);
    const double len = MmToM(t.length);
    const double line = p ? p->lineLoad : 0;
    if (p && p->kind == pkBeam) {
        t.loads[0][0] += len * (BeamWeightPerMetre(p) + line);
        return;
    }
    const double gt = UnitWeight(p) * MmToM(t.thickness);
    if (t.openHeight == 0) {
        t.loads[0][0] += len * (gt * MmToM(t.height) + line);
        t.loads[0][8] += (p ? p->pretensionV : 0) * 0.0001 * MmToCm(t.length) * MmToCm(t.thickness);
        return;
    }
    const std::array<int, 2> piers = PiersBeside(trts, k);
    const int u = (piers[0] >= 0 ? 1 : 0) + (piers[1] >= 0 ? 1 : 0);
    // With no pier on either side, the stretch keeps what it gathered and gets no self weight.
    if (u == 0) return;
    const double above =
        len * (line + gt * MmToM(int64_t{t.height} + t.base - t.openHeight - t.sill)) / u;
    // Piers after k are handled later in the caller's loop; their own weight is added with +=, so
    // the share given to them now is kept.
    for (int i : piers) {
        if (i < 0) continue;
        TrtRec& pier = trts[static_cast<size_t>(i)];
        pier.loads[0][0] += above;
        for (size_t c = 0; c <= 7; ++c) {
            pier.loads[0][c] += t.loads[0][c] / u;
            pier.loads[1][c] += t.loads[1][c] / u;
        }
    }
    // Overwrites instead of adding, because everything else has already gone to the piers.
    t.loads[0][0] = len * gt * MmToM(int64_t{t.sill} - t.base);
    for (size_t c = 1; c <= 7; ++c)
        t.loads[0][c] = 0;
    for (size_t c = 0; c <= 7; ++c)
        t.loads[1][c] = 0;
}

bool NodHasWallPan(int node, int level) {
    const NodRec* n = nodTable.at(node);
    if (!n) return false;
    const int count = std::clamp<int>(n->panCount[L(level)], 0, kMaxNodPans);
    for (int i = 0; i < count; ++i) {
        const PanRec* p = PanAt(level, n->pans[L(level)][static_cast<size_t>(i)]);
        if (p && p->kind == pkWall) return true;
    }
    return false;
}

// Width of a stretch in the node sharing, mm: its thickness, with the footing's flanges on a
// foundation strip.
double ShareWidth(const TrtRec& t, const PanRec* p) {
    double w = t.thickness;
    if (p && p->kind == pkFoundation)
        if (const FndRec* f = fndTable.at(p->type))
            w += int64_t{f->leftFlangeBase} + f->rightFlangeBase;
    return w;
}

} // namespace

// Every later loading step adds with +=, so this must run first; it also zeroes the tie force.
void ClearStretchLoads() {
    for (int l = 0; l < LevelCount(); ++l)
        for (int w = 0; w < WallCount(); ++w)
            for (TrtRec& t : TrtsOf(WallAt(l, w))) {
                for (Block& b : t.loads)
                    b.fill(0.0);
                t.tieForce = 0;
            }
}

// This only accumulates into the stretches, so the level order does not change the result.
void FloorLoadsToStretches() {
    for (int l = LevelCount() - 1; l >= 0; --l)
        for (const SolRec& s : solTables[L(l)])
            FloorToStretches(s, l);
}

// Sums the weights of each level's floors and stretches from the top down to level 1; level 0 gets
// none. Variable loads are scaled by the coefficient chosen by combination 2's psi selector and
// count as non-permanent. vulnValues[23] keeps the running permanent weight of the level and all
// levels above it. A level without weight keeps the zeroed record that ComputeStoreyMasses set.
void StoreyWeights() {
    const int n = LevelCount();
    const int selector = combinations[2].psiSelector;
    double cumulative = 0;
    for (int d = n - 1; d >= 1; --d) {
        WeightSums sums;
        for (const SolRec& s : solTables[L(d)]) {
            const double g = FloorPermanent(s) * s.netArea;
            const double q =
                FloorVariable(s) * LoadCategoryCoefficient(selector, s.varLoadCategory) * s.netArea;
            const double x = s.centroid.x / 10.0, y = s.centroid.y / 10.0;
            sums.Add(g, x, y, true);
            sums.Add(q, x, y, false);
        }
        AddStretchWeights(d, sums);
        LivRec& liv = livTable[L(d)];
        cumulative += sums.g;
        liv.vulnValues[23] = static_cast<float>(cumulative);
        if (sums.w <= 0) continue;
        liv.storeyMass = sums.w;
        const double xc = sums.wx / sums.w, yc = sums.wy / sums.w;
        liv.massCentre = {xc, yc};
        // A mass in one point leaves only round-off: that is no inertia.
        const double inertia = sums.wr - sums.w * (xc * xc + yc * yc);
        liv.rotInertia = inertia > 1e-9 * sums.wr ? inertia : 0.0;
        if (liv.rotInertia == 0.0) AddAnalysisWarning(kZeroInertiaText, d);
    }
}

// Must run from the top level down, because the level above must already hold its final loads. For
// columns 1..7 it scales the level's own variable loads by the storey reduction ra1, and keeps in
// row 4 the extra (ra2 - ra1) that LoadsFromAbove adds back when the loads pass down. The loads
// from above join before the self weight, so stretches with openings hand those loads to the piers
// as well.
void StoreyStretchLoads(int level) {
    const double ra1 = projectSettings.liveLoadReductionStorey * 0.01;
    const double ra2 = projectSettings.liveLoadReductionAbove * 0.01;
    for (int w = 0; w < WallCount(); ++w) {
        const std::span<TrtRec> trts = TrtsOf(WallAt(level, w));
        for (TrtRec& t : trts)
            for (size_t k = 1; k <= 7; ++k) {
                t.loads[4][k] = (ra2 - ra1) * t.loads[0][k];
                t.loads[0][k] *= ra1;
                t.loads[1][k] *= ra1;
            }
        if (level + 1 < LevelCount()) {
            const std::span<const TrtRec> above = TrtsOf(WallAt(level + 1, w));
            for (TrtRec& t : trts)
                LoadsFromAbove(t, above);
        }
        for (size_t k = 0; k < trts.size(); ++k)
            OwnWeight(trts, k, level);
    }
}

// Gives the end nodes of a stretch, taken from the nodes of its run, with -1 for an end that takes
// no part in sharing. A pier gets a node only where it starts or ends its panel, that is, where
// the neighbouring stretch belongs to another panel or the wall ends. A beam strip gets a node
// only where that node carries a wall panel at the level; other stretches get none.
std::array<int, 2> StretchEndNodes(int level, int par, int trt) {
    std::array<int, 2> out{-1, -1};
    const ParRec* r = FindParRec(level, par);
    if (!r) return out;
    const auto trts = UsedItems(r->trts, r->trtCount);
    // A wall with m runs has m + 1 nodes, so the node list is read with entryCount + 1 items.
    const auto nodes = UsedItems(r->nodes, r->entryCount + 1);
    if (trt < 0 || static_cast<size_t>(trt) >= trts.size()) return out;
    const size_t k = static_cast<size_t>(trt);
    const TrtRec& t = trts[k];
    if (t.entry < 0 || static_cast<size_t>(t.entry) + 1 >= nodes.size()) return out;
    const int first = nodes[static_cast<size_t>(t.entry)].node;
    const int last = nodes[static_cast<size_t>(t.entry) + 1].node;
    if (IsPier(t)) {
        if (k == 0 || trts[k - 1].pan != t.pan) out[0] = first;
        if (k + 1 == trts.size() || trts[k + 1].pan != t.pan) out[1] = last;
    } else if (t.kind == tkBeamStrip) {
        if (NodHasWallPan(first, level)) out[0] = first;
        if (NodHasWallPan(last, level)) out[1] = last;
    }
    return out;
}

// Shares columns 0..7 of rows 0 and 1 among the stretches that meet at a node. A pier pools tau of
// its load at each end: its contact length lb is its length per end, capped at twice its width,
// and tau = lb / length. Other stretches keep tau at 0.5 or 1 for two or one ends, and add no
// area. Each pier gets back a part sigma of the node's pool, in proportion to its area width x lb;
// the change to the piers is scaled by the sharing factor f, while beam ends are passed in full.
void ShareNodeLoads(int level) {
    const double f = projectSettings.nodeLoadSharing * 0.01;
    struct Share {
        TrtRec* t;
        std::array<int, 2> ends;
        bool pier;
        double width, lb, tau;
    };
    std::vector<Share> shares;
    for (int w = 0; w < WallCount(); ++w) {
        const std::span<TrtRec> trts = TrtsOf(WallAt(level, w));
        for (size_t k = 0; k < trts.size(); ++k) {
            const std::array<int, 2> ends = StretchEndNodes(level, w, static_cast<int>(k));
            const int u = (ends[0] >= 0 ? 1 : 0) + (ends[1] >= 0 ? 1 : 0);
            if (u == 0) continue;
            TrtRec& t = trts[k];
            Share s{&t, ends, IsPier(t), ShareWidth(t, PanAt(level, t.pan)), 0, u == 2 ? 0.5 : 1.0};
            if (s.pier) {
                s.lb = std::min(static_cast<double>(t.length) / u, 2.0 * s.width);
                s.tau = t.length > 0 ? s.lb / t.length : 0.0;
            }
            shares.push_back(s);
        }
    }
    const size_t nodes = static_cast<size_t>(std::max<int>(nodTable.count(), 0));
    std::vector<double> area(nodes, 0.0);
    for (const Share& s : shares)
        for (int n : s.ends)
            if (n >= 0 && static_cast<size_t>(n) < nodes)
                area[static_cast<size_t>(n)] += s.width * s.lb * 1e-6;

    std::vector<double> p(nodes), mx(nodes), my(nodes), o(nodes), ox(nodes), oy(nodes);
    // b0 and b1 keep each stretch's loads from before any change to this column, because a stretch
    // with two ends is changed once per end.
    std::vector<double> b0(shares.size()), b1(shares.size());
    for (size_t k = 0; k <= 7; ++k) {
        for (auto* v : {&p, &mx, &my, &o, &ox, &oy})
            std::fill(v->begin(), v->end(), 0.0);
        for (size_t i = 0; i < shares.size(); ++i) {
            const Share& s = shares[i];
            b0[i] = s.t->loads[0][k];
            b1[i] = s.t->loads[1][k];
            for (int n : s.ends) {
                if (n < 0 || static_cast<size_t>(n) >= nodes) continue;
                const auto j = static_cast<size_t>(n);
                (s.pier ? p : o)[j] += s.tau * b0[i];
                (s.pier ? mx : ox)[j] += s.tau * b1[i] * s.t->cos;
                (s.pier ? my : oy)[j] += s.tau * b1[i] * s.t->sin;
            }
        }
        for (size_t i = 0; i < shares.size(); ++i) {
            const Share& s = shares[i];
            TrtRec& t = *s.t;
            for (int n : s.ends) {
                if (n < 0 || static_cast<size_t>(n) >= nodes || area[static_cast<size_t>(n)] <= 0)
                    continue;
                const auto j = static_cast<size_t>(n);
                // A beam at a node without pier area keeps its load, because the area check above
                // skips it.
                if (!s.pier) {
                    // Beams give their end loads to the piers whatever the sharing among walls:
                    // the piers take them in full below.
                    t.loads[0][k] -= b0[i] * s.tau;
                    t.loads[1][k] -= b1[i] * s.tau;
                    continue;
                }
                const double sigma = s.width * s.lb * 1e-6 / area[j];
                // Example with f = 1: two piers of equal area meet at a node with axial loads 100
                // and 0 and tau 0.25. The pool is 25 and sigma is 0.5, so the first pier loses
                // 12.5 and the second gains 12.5. Moments pass through global x and y, and return
                // onto each pier's axis through its cos and sin.
                t.loads[0][k] += (p[j] * sigma - b0[i] * s.tau) * f + o[j] * sigma;
                t.loads[1][k] += ((mx[j] * t.cos + my[j] * t.sin) * sigma - b1[i] * s.tau) * f +
                                 (ox[j] * t.cos + oy[j] * t.sin) * sigma;
            }
        }
    }
}

// Counts the floors bearing on each side of every panel. For each edge of a supported floor, sign
// is +1 when the polygon goes from the alignment's nodA straight to nodB, with the last matching
// node deciding. Multiplied by the panel's run direction, a result of 1 or more counts as left,
// anything else as right.
void CountFloorSides() {
    for (int l = 0; l < LevelCount(); ++l) {
        auto& pans = panTables[L(l)];
        for (PanRec& p : pans)
            p.floorsLeft = p.floorsRight = 0;
        for (const SolRec& s : solTables[L(l)]) {
            const SolPolyRec* poly = solPolyTable.at(s.poly);
            if (s.unsupported || !poly) continue;
            const int n = std::clamp<int>(poly->count, 0, kMaxSolPolyNods);
            for (int k = 0; k < n; ++k) {
                const int pan = s.edgePans[static_cast<size_t>(k)];
                PanRec* p = pans.at(pan);
                const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
                if (!al) continue;
                int sign = -1;
                for (int i = 0; i < n; ++i)
                    if (poly->nodes[static_cast<size_t>(i)] == al->nodA)
                        sign = poly->nodes[static_cast<size_t>((i + 1) % n)] == al->nodB ? 1 : -1;
                if (sign * PanDir(l, pan) >= 1)
                    ++p->floorsLeft;
                else
                    ++p->floorsRight;
            }
        }
    }
}

// For each macro-panel, the masonry weight over the wall area net of openings (length x (height -
// openHeight), in cm) is given to each of its segments in proportion to length. A macro-panel
// without area is skipped, so its segments keep their previous value.
void SegmentWeightPerHeight(ParModelRec& rec, int level, int par) {
    const ParRec* r = FindParRec(level, par);
    if (!r) return;
    const auto trts = UsedItems(r->trts, r->trtCount);
    const std::vector<int> seg = SegmentsByStretch(rec, trts.size());
    for (int16_t m : UsedItems(r->mcps, r->mcpCount)) {
        const McpRec* mcp = FindMcp(level, m);
        if (!mcp) continue;
        const std::vector<int> list = McpStretches(*mcp, trts.size());
        double area = 0, weight = 0;
        for (int k : list) {
            const TrtRec& t = trts[static_cast<size_t>(k)];
            const double a = MmToCm(t.length) * MmToCm(int64_t{t.height} - t.openHeight);
            area += a;
            weight += UnitWeight(PanAt(level, t.pan)) * 1e-6 * a * MmToCm(t.thickness);
        }
        if (area == 0) continue;
        for (int k : list)
            if (const int i = seg[static_cast<size_t>(k)]; i >= 0) {
                SegmentRec& s = rec.segments[static_cast<size_t>(i)];
                s.weightPerHeight = s.length * weight / area;
            }
    }
}

// Sets the slenderness rho h / t of the segments of each macro-panel, where i1 and i2 are the
// first and last stretches with an opening, or n when there is none. Stretches strictly between
// them get rho 1. Those before i1 and after i2 get LateralRestraintFactor with their end's
// restraint flag and twice their summed length; with no opening at all, every stretch uses either
// flag and the plain length. Example: with 5 stretches and openings at 1 and 3, stretch 2 gets 1
// and stretches 0 and 4 get end factors, while the stretches with openings are not set.
void SegmentSlenderness(ParModelRec& rec, int level, int par) {
    const ParRec* r = FindParRec(level, par);
    if (!r) return;
    const auto trts = UsedItems(r->trts, r->trtCount);
    const std::vector<int> seg = SegmentsByStretch(rec, trts.size());
    auto set = [&](int k, double rho) {
        if (const int i = seg[static_cast<size_t>(k)]; i >= 0) {
            SegmentRec& s = rec.segments[static_cast<size_t>(i)];
            s.slenderness = s.thickness > 0 ? rho * s.height / s.thickness : 0.0;
        }
    };
    auto heightOf = [&](int k) {
        const int i = seg[static_cast<size_t>(k)];
        return i >= 0 ? rec.segments[static_cast<size_t>(i)].height : 0.0;
    };
    for (int16_t m : UsedItems(r->mcps, r->mcpCount)) {
        const McpRec* mcp = FindMcp(level, m);
        if (!mcp) continue;
        const std::vector<int> list = McpStretches(*mcp, trts.size());
        const int n = static_cast<int>(list.size());
        int i1 = n, i2 = n;
        for (int j = 0; j < n; ++j)
            if (trts[static_cast<size_t>(list[static_cast<size_t>(j)])].openHeight != 0) {
                if (i1 == n) i1 = j;
                i2 = j;
            }
        for (int j = i1 + 1; j < i2 && j < n; ++j)
            set(list[static_cast<size_t>(j)], 1.0);
        const bool cvStart = mcp->cvStart != 0, cvEnd = mcp->cvEnd != 0;
        if (i1 > 0) {
            double a = 0;
            for (int j = 0; j < i1; ++j)
                a += MmToCm(trts[static_cast<size_t>(list[static_cast<size_t>(j)])].length);
            for (int j = 0; j < i1; ++j) {
                const int k = list[static_cast<size_t>(j)];
                set(k, i1 == n ? LateralRestraintFactor(cvStart || cvEnd, a, heightOf(k))
                               : LateralRestraintFactor(cvStart, 2 * a, heightOf(k)));
            }
        }
        if (i2 < n - 1) {
            double a = 0;
            for (int j = i2 + 1; j < n; ++j)
                a += MmToCm(trts[static_cast<size_t>(list[static_cast<size_t>(j)])].length);
            for (int j = i2 + 1; j < n; ++j) {
                const int k = list[static_cast<size_t>(j)];
                set(k, LateralRestraintFactor(cvEnd, 2 * a, heightOf(k)));
            }
        }
    }
}

// Segments are grouped into runs of consecutive stretch indices, so they must be in stretch order.
// In each run, ks sums the shear stiffnesses G A / h x 5/6, and kin and kout sum the flexural
// terms E I / h³ about the run's stiffness-weighted centre, in the plane and across it. 1 / (1 +
// ks / (12 kin)) is the series combination of ks with 12 kin, divided by ks, so k1 is the
// segment's shear stiffness reduced by the run's bending. k2 is the same across the wall, times
// the transverse participation unless isRc.
void SegmentStiffness(ParModelRec& rec, int level, int par) {
    const ParRec* r = FindParRec(level, par);
    if (!r) return;
    const auto trts = UsedItems(r->trts, r->trtCount);
    auto& segs = rec.segments;
    const double cpt = projectSettings.transverseParticipation * 0.01;
    size_t begin = 0;
    while (begin < segs.size()) {
        size_t end = begin + 1;
        while (end < segs.size() && segs[end].trt == segs[end - 1].trt + 1)
            ++end;
        // Across-wall position of a segment: its panel's axis offset seen along the wall.
        auto across = [&](const SegmentRec& s) {
            const PanRec* p = PanAt(level, s.pan);
            const int entry = s.trt >= 0 && static_cast<size_t>(s.trt) < trts.size()
                                  ? trts[static_cast<size_t>(s.trt)].entry
                                  : -1;
            return p ? -MmToCm(p->axisOffset) * EntryDir(*r, entry) : 0.0;
        };
        double sf = 0, sfs = 0, sfc = 0;
        for (size_t i = begin; i < end; ++i) {
            const SegmentRec& s = segs[i];
            const double fi = SegmentElasticModulus(s) * s.thickness * s.length;
            sf += fi;
            sfs += fi * s.mid;
            sfc += fi * across(s);
        }
        // Centres are weighted by E t L; a run without stiffness centres at 0.
        const double sc = sf != 0 ? sfs / sf : 0.0, cc = sf != 0 ? sfc / sf : 0.0;
        double kin = 0, kout = 0, ks = 0;
        for (size_t i = begin; i < end; ++i) {
            const SegmentRec& s = segs[i];
            if (!s.isWallOrBeam || s.effHeight <= 0) continue;
            const double e = SegmentElasticModulus(s), g = SegmentShearModulus(s);
            const double inertia = s.length * s.thickness, hn = s.effHeight;
            const double ds = s.mid - sc, dc = across(s) - cc;
            kin += e * (s.length * s.length / 12.0 + ds * ds) * inertia / (hn * hn * hn);
            kout += e * (s.thickness * s.thickness / 12.0 + dc * dc) * inertia / (hn * hn * hn);
            ks += g * inertia / hn * (5.0 / 6.0);
        }
        // Example: ks / kin = 12 gives gin = 1, so soilFactor1 is 0.5 and k1 is half the shear
        // stiffness.
        const double gin = kin != 0 ? ks / kin / 12.0 : 0.0;
        const double gout = kout != 0 ? ks / kout / 12.0 : 0.0;
        for (size_t i = begin; i < end; ++i) {
            SegmentRec& s = segs[i];
            const double k =
                s.isWallOrBeam && s.effHeight > 0
                    ? SegmentShearModulus(s) * s.thickness * s.length / s.effHeight * (5.0 / 6.0)
                    : 0.0;
            s.soilFactor1 = 1.0 / (1.0 + gin);
            s.soilFactor2 = 1.0 / (1.0 + gout);
            s.k1 = k * s.soilFactor1;
            s.k2 = k * s.soilFactor2 * (s.isRc ? 1.0 : cpt);
            // Segments that are not walls or beams enter AddSoilStiffness with k1 = k2 = 0.
            if (!s.isWallOrBeam) AddSoilStiffness(s);
        }
        begin = end;
    }
}

// Resets every level record up to kMaxLiv, then runs the steps in the order they depend on.
// Weights come before the force distributions that read them, and loads are cleared before ties
// and floors add to them. Floor loads come before StoreyStretchLoads reduces their variable parts.
// Levels run top-down, with node sharing done before the level below reads the loads.
void ComputeStoreyMasses() {
    const int n = LevelCount();
    for (int l = 0; l < kMaxLiv; ++l) {
        LivRec& liv = livTable[L(l)];
        liv.storeyMass = 0;
        liv.massCentre = {0, 0};
        liv.storeyForce = {0, 0};
        liv.forcePointX = {0, 0};
        liv.forcePointY = {0, 0};
        liv.stiffnessCentre = {0, 0};
        liv.rotInertia = 0;
        if (l < n) liv.vulnValues[23] = 0;
    }
    if (n > 0) livTable[0].elevation = 0;
    // Elevations add the storey heights starting from level 0 at 0, saturated to int32; heights of
    // 300 and 320 give 300 and 620 for levels 1 and 2.
    for (int l = 1; l < n; ++l)
        livTable[L(l)].elevation =
            SaturateToInt32(int64_t{livTable[L(l - 1)].elevation} + livTable[L(l)].height);
    StoreyWeights();
    StoreyForceDistributions();
    ClearStretchLoads();
    // Each valid tie is spread for both values of the second argument, from the top level down,
    // before the floor loads.
    for (int l = n - 1; l >= 0; --l)
        for (int i = 0; i < tirTables[L(l)].count(); ++i)
            if (TirIsValid(l, i)) {
                SpreadTirForce(i, 0, l);
                SpreadTirForce(i, 1, l);
            }
    FloorLoadsToStretches();
    for (int l = n - 1; l >= 0; --l) {
        StoreyStretchLoads(l);
        ShareNodeLoads(l);
    }
    CountFloorSides();
    // Only levels with a wall model get segments; all walls of a level are built before their
    // weights, slenderness and stiffness are set.
    for (int l = 0; l < n; ++l) {
        if (!LevelModelExists(l)) continue;
        auto& walls = parModelTable[L(l)];
        for (size_t w = 0; w < walls.size(); ++w)
            BuildSegments(walls[w], l, static_cast<int>(w));
        for (size_t w = 0; w < walls.size(); ++w)
            SegmentWeightPerHeight(walls[w], l, static_cast<int>(w));
        for (size_t w = 0; w < walls.size(); ++w) {
            SegmentSlenderness(walls[w], l, static_cast<int>(w));
            SegmentStiffness(walls[w], l, static_cast<int>(w));
        }
    }
}
