/*
 * Keeps the wall, beam and foundation panels of each level and the alignments they stand on, and
 * derives their geometry from the shared node, alignment, masonry and floor tables. Alignments are
 * found or added by node pair, and the nodes lying on a panel are gathered, in bulk through a
 * spatial index, into its nodsOn list. UpdatePanDerived fixes thickness and axis offset, and
 * UpdatePanOutline then turns those into sixteen plan corners. RebuildPanGeometry builds the
 * bottom profile of each face from the panels of the level below, reading their top raises, and
 * the top raises from the floors, which FloorEdgesScope can index for the duration of a rebuild.
 * Openings are checked along the core and inside the face elevations before insertion, and
 * refusals and results are reported through statusText.
 */
#include "model/Uepan.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <unordered_map>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrNodsOnPanFull = 30436;
constexpr int kStrProfileFull = 30437;
// Each profile segment contributes two profile points, one at each of its ends, so the points
// allow half as many segments.
constexpr int kMaxProfSegments = kMaxProfPoints / 2;

// T truncates toward zero and R rounds, both to 32 bits through the shared conversion helpers; the
// choice between them decides which integer a boundary position lands on.
int32_t T(double x) {
    return TruncToInt32(x);
}
int32_t R(double x) {
    return RoundToInt(x);
}

// Clamps a 64-bit sum into the int32 range instead of letting it wrap, which matters where
// coordinates are added together.
int32_t Sat32(int64_t v) {
    return SaturateToInt32(v);
}
// Clamps into the int16 range: 40000 becomes 32767 and -40000 becomes -32768.
int16_t Sat16(int64_t v) {
    return static_cast<int16_t>(std::clamp<int64_t>(v, std::numeric_limits<int16_t>::min(),
                                                    std::numeric_limits<int16_t>::max()));
}
// Half of an integer, toward zero.
int64_t Half(int64_t v) {
    // Half(5) is 2 and Half(-5) is -2, so an odd thickness loses one unit the same way on both
    // sides of zero.
    return v / 2;
}

// Each coordinate is saturated on its own, so a point pushed past the int32 range sticks at the
// limit.
IntPoint Add(IntPoint p, int64_t dx, int64_t dy) {
    return {Sat32(p.x + dx), Sat32(p.y + dy)};
}
// p moved by d across the panel toward side 1 (d > 0) or side 2 (d < 0).
IntPoint Across(IntPoint p, double c, double s, double d) {
    // The step is (s·d, -c·d): for direction (1, 0) and d = 100 the point moves to (x, y - 100),
    // and for direction (0, 1) it moves to (x + 100, y).
    return Add(p, R(s * d), -R(c * d));
}

IntPoint NodPos(const NodRec& n) {
    return {n.x, n.y};
}

// The panel's alignment with its end positions; false when the references lead nowhere.
struct PanFrame {
    // The alignment record inside alignTable; the frame only points at it.
    const AlignRec* al;
    IntPoint a, b;
    // Direction cosines copied from the alignment, as fresh as its last AlignGeometryFromNodes.
    double c, s;
};

// Succeeds only when the panel, its alignment and both end nodes all exist; on failure f is left
// untouched, so callers must test the result before reading it.
bool FrameOf(const PanRec* p, PanFrame& f) {
    if (!p) return false;
    const AlignRec* al = alignTable.at(p->align);
    if (!al) return false;
    const NodRec* a = nodTable.at(al->nodA);
    const NodRec* b = nodTable.at(al->nodB);
    if (!a || !b) return false;
    f = {al, NodPos(*a), NodPos(*b), al->dirCos, al->dirSin};
    return true;
}

// Position of q relative to origin along the direction (c, s).
double Along(IntPoint q, IntPoint origin, double c, double s) {
    // A dot product computed in doubles so that the coordinate differences cannot overflow: q =
    // (300, 400), origin (0, 0) and direction (0.6, 0.8) give 500.
    return (static_cast<double>(q.x) - origin.x) * c + (static_cast<double>(q.y) - origin.y) * s;
}

// Length, direction and angle from the two nodes; (1, 0), angle 0 and length 0 when they
// coincide.
void AlignGeometryFromNodes(AlignRec& al) {
    const NodRec* a = nodTable.at(al.nodA);
    const NodRec* b = nodTable.at(al.nodB);
    if (!a || !b) return;
    double dx = static_cast<double>(b->x) - a->x;
    double dy = static_cast<double>(b->y) - a->y;
    double len = std::sqrt(dx * dx + dy * dy);
    al.length = T(len);
    // A length below 1 truncates to 0, so nearly coincident nodes take the default direction
    // rather than dividing by a tiny length.
    if (al.length <= 0) {
        al.dirCos = 1.0;
        al.dirSin = 0.0;
        al.angle = 0;
    } else {
        al.dirCos = dx / len;
        al.dirSin = dy / len;
        al.angle = AngleTenthsOfDegree(al.dirSin, al.dirCos);
    }
}

// Levels outside 0 .. kMaxLiv - 1 read as height 0 instead of indexing past livTable.
int32_t LivHeight(int level) {
    return level >= 0 && level < kMaxLiv ? livTable[static_cast<size_t>(level)].height : 0;
}

// The height of the panel's storey: the foundation's own height for a foundation strip.
int32_t StoreyHeightOf(const PanRec* p, int level) {
    // The foundation record is found through the panel's type; when it is missing the height is 0.
    if (p->kind == pkFoundation) {
        const FndRec* f = fndTable.at(p->type);
        return f ? f->height : 0;
    }
    return LivHeight(level);
}

// Goes through PanMurIndex, so a foundation yields its web masonry; null when the index leads to
// no record.
const MurRec* PanMur(const PanRec* p) {
    return murTable.at(PanMurIndex(p));
}

const RipRec* PanRip(const PanRec* p) {
    return ripTable.at(p->ripType);
}

// Stored counts are clamped to 0 .. kMaxProfPoints, so loops over the profile arrays stay in
// bounds whatever the record holds.
int ProfCount(int16_t n) {
    return std::clamp<int>(n, 0, kMaxProfPoints);
}

} // namespace


// Resets the listed fields in place and returns the same record. align -1 leaves the panel without
// a frame until it is given one, so every geometry function does nothing for it. Core and total
// thickness both start at 400 with no layers, which agrees with UpdatePanThickness. Fields not
// named here, such as the profiles, the nodsOn list and the mechanical values, keep what they
// held.
PanRec& DefaultPan(PanRec& rec) {
    rec.corners.fill(IntPoint{0, 0});
    for (AprEntry& e : rec.aprs)
        ClearAprEntry(e);
    rec.kind = pkWall;
    rec.align = -1;
    rec.type = 0;
    rec.corType = 1;
    rec.fixedEdge = 0;
    rec.corAlign = 0;
    rec.coreThick = 400;
    rec.layerLeft = rec.layerRight = 0;
    rec.totalThick = 400;
    rec.axisOffset = 0;
    rec.ripType = rec.reserved28 = rec.injection = 0;
    rec.lineLoad = rec.pretensionH = rec.pretensionV = 0;
    rec.marker = 0;
    rec.openingCount = 0;
    rec.noLocalChecks = 0;
    rec.lockMech = 0;
    return rec;
}

// The && stops allocating at the first failure, so later panel tables stay unallocated and the
// result is false.
bool AllocAlignTable() {
    bool ok = alignTable.Alloc();
    for (auto& t : panTables)
        ok = ok && t.Alloc();
    return ok;
}
bool GrowAlignTable() {
    return alignTable.Grow();
}
// Out-of-range levels return false without touching any table.
bool GrowPanTable(int level) {
    return level >= 0 && level < kMaxLiv && panTables[static_cast<size_t>(level)].Grow();
}
void FreeAlignPanTables() {
    alignTable.Free();
    for (auto& t : panTables)
        t.Free();
}

// a and b are 1-based node numbers while records hold 0-based indices, hence the - 1. Direction
// counts: (a, b) does not find an alignment stored as (b, a). An unallocated table yields -1.
int FindAlign(int16_t a, int16_t b) {
    for (int i = 0; i < alignTable.count() && alignTable.allocated(); ++i)
        if (alignTable[i].nodA == a - 1 && alignTable[i].nodB == b - 1) return i;
    return -1;
}

// Returns the existing index when one exists. Otherwise the model counter is raised before
// GrowAlignTable and lowered again if growth fails or leaves a count outside 1 .. capacity, so the
// counter never stays ahead of the table. The new record takes the last slot, is cleared, and
// stores the 0-based nodes.
int FindOrAddAlign(int16_t a, int16_t b) {
    int i = FindAlign(a, b);
    if (i >= 0) return i;
    modelCounts.alignCount = Sat16(modelCounts.alignCount + 1);
    if (!GrowAlignTable() || alignTable.count() <= 0 ||
        alignTable.count() > alignTable.capacity()) {
        modelCounts.alignCount = Sat16(modelCounts.alignCount - 1);
        return -1;
    }
    i = alignTable.count() - 1;
    alignTable[i] = AlignRec{};
    alignTable[i].nodA = static_cast<int16_t>(a - 1);
    alignTable[i].nodB = static_cast<int16_t>(b - 1);
    return i;
}

// Only alignments in use are recomputed; null is ignored.
void UpdateAlignGeometry(AlignRec* al) {
    if (al && al->useCount != 0) AlignGeometryFromNodes(*al);
}

namespace {

// NodOnPanInterior looking at the given alignments (indices) for one that joins the node to an
// end of the panel in its direction; they must hold every alignment at the node.
template <class Aligns> bool NodOnPanInteriorAmong(const PanRec* p, int n, const Aligns& aligns) {
    PanFrame f;
    const NodRec* node = nodTable.at(n - 1);
    if (!FrameOf(p, f) || !node) return false;
    // A node that is an end of the panel's own alignment is never an interior node.
    if (n - 1 == f.al->nodA || n - 1 == f.al->nodB) return false;
    double pa = std::trunc(Along(f.a, {0, 0}, f.c, f.s));
    double pb = std::trunc(Along(f.b, {0, 0}, f.c, f.s));
    // The ends are ordered by position, so the test below works whichever way the alignment runs.
    if (pa > pb) std::swap(pa, pb);
    double pn = std::trunc(Along(NodPos(*node), {0, 0}, f.c, f.s));
    // A node within 50 of either end's position counts as that end, not the interior: with ends at
    // 0 and 3000 only positions 50 .. 2950 go on.
    if (pn < pa + 50 || pn > pb - 50) return false;
    for (const int i : aligns) {
        const AlignRec& other = alignTable[i];
        if (&other == f.al) continue;
        int16_t far;
        if (other.nodA == n - 1)
            far = other.nodB;
        else if (other.nodB == n - 1)
            far = other.nodA;
        else
            continue;
        // A node joined by another alignment to one of the panel's ends, at an angle within 20 of
        // the panel's, lies on its line: angles 900 and 915 differ by 15 and pass.
        if ((far == f.al->nodA || far == f.al->nodB) && std::abs(other.angle - f.al->angle) < 20)
            return true;
    }
    // With no such alignment, the node must fall inside the panel's outline.
    return PanContainsPoint(p, node->x, node->y);
}

// The indices 0 .. n - 1.
struct Indices {
    // A negative n gives an empty range, since end() is clamped to 0.
    int n;
    struct Iterator {
        int i;
        int operator*() const { return i; }
        Iterator& operator++() {
            ++i;
            return *this;
        }
        bool operator!=(const Iterator& o) const { return i != o.i; }
    };
    Iterator begin() const { return {0}; }
    Iterator end() const { return {std::max(n, 0)}; }
};

} // namespace

bool NodOnPanInterior(const PanRec* p, int n) {
    // n is 1-based, and every alignment in the table is examined, so the cost grows with the
    // table's size.
    return NodOnPanInteriorAmong(p, n, Indices{alignTable.count()});
}

bool PanContainsPoint(const PanRec* p, int32_t x, int32_t y) {
    PanFrame f;
    if (!FrameOf(p, f)) return false;
    double off = p->axisOffset;
    // Both ends move by the axis offset across the panel, onto the line the outline is centred on.
    IntPoint ea = Add(f.a, T(-off * f.s), T(off * f.c));
    IntPoint eb = Add(f.b, T(-off * f.s), T(off * f.c));
    // A bounding box widened by half the thickness plus 2 rejects far points cheaply before the
    // polygon test.
    int64_t w = Half(p->totalThick) + 2;
    if (x < std::min(ea.x, eb.x) - w || x > std::max(ea.x, eb.x) + w ||
        y < std::min(ea.y, eb.y) - w || y > std::max(ea.y, eb.y) + w)
        return false;
    // The exact test uses corners 4 .. 7, the outer faces including both layers.
    return PointInPolygon(&p->corners[4], 4, true, x, y);
}

bool NodOnAlign(const AlignRec* al, int n) {
    // n is 1-based, and the alignment's own end nodes are excluded.
    if (!al || n - 1 == al->nodA || n - 1 == al->nodB) return false;
    const NodRec* a = nodTable.at(al->nodA);
    const NodRec* b = nodTable.at(al->nodB);
    const NodRec* node = nodTable.at(n - 1);
    if (!a || !b || !node) return false;
    IntPoint pts[3] = {NodPos(*a), NodPos(*b), NodPos(*node)};
    // After rotation by the alignment's direction, the alignment runs along x, and A and B share a
    // y.
    RotateIntPoints(pts, 3, -al->dirSin, al->dirCos);
    // The node must lie more than 50 inside both ends: with A at x 0 and B at x 2000 only 50 ..
    // 1950 passes.
    if (pts[2].x < int64_t{pts[0].x} + 50 || pts[2].x > int64_t{pts[1].x} - 50) return false;
    // The node must also lie within 100 across the line, measured from A's rotated y.
    return int64_t{pts[2].y} >= int64_t{pts[0].y} - 100 &&
           int64_t{pts[2].y} <= int64_t{pts[0].y} + 100;
}

namespace {

// The nodes lying on the panel among the candidates (ascending node indices), sorted along it;
// alignsAt(n) gives the alignments NodOnPanInterior looks through for node n.
template <class Candidates, class AlignsAt>
int16_t NodsOnPanAmong(const PanRec* p, const Candidates& candidates, const AlignsAt& alignsAt,
                       std::array<int16_t, kMaxNodsOnPan>& list) {
    // Without a frame the list is left as it was and 0 is returned.
    PanFrame f;
    if (!FrameOf(p, f)) return 0;
    struct Found {
        int16_t node;
        int32_t along;
    };
    std::vector<Found> found;
    for (const int i : candidates) {
        if (!NodOnPanInteriorAmong(p, i + 1, alignsAt(i)) ||
            !NodIsAlignEnd(static_cast<int16_t>(i)))
            continue;
        // A candidate must be interior to the panel and the end of some alignment; its position
        // along the panel is rounded so that it can be sorted as an integer.
        found.push_back({static_cast<int16_t>(i), R(Along(NodPos(nodTable[i]), {0, 0}, f.c, f.s))});
    }
    // The exchange sort of the node panel lists, so that equal positions keep its order.
    for (size_t i = 0; i < found.size(); ++i)
        for (size_t j = found.size() - 1; j > i; --j)
            if (found[j].along < found[i].along) std::swap(found[i], found[j]);
    // Overflow keeps the first nodes in order along the panel and sets the status message.
    if (found.size() > list.size()) statusText = LoadStr(kStrNodsOnPanFull);
    size_t n = std::min(found.size(), list.size());
    for (size_t i = 0; i < n; ++i)
        list[i] = found[i].node;
    return static_cast<int16_t>(n);
}

// The nodes that can lie on a panel, while no node moves: NodOnPanInterior takes a node joined
// by an alignment to an end of the panel, or one inside the panel's outline, which lies in the
// box of the panel's ends widened by its offset and half its thickness.
class NodsNearPans {
public:
    // Snapshots node positions into a point grid, and for each node the nodes joined to it and the
    // alignments ending at it. m_aligns is sized from m_joined, which works because m_joined is
    // declared before it.
    NodsNearPans()
        : m_cells(Points()), m_joined(static_cast<size_t>(std::max(nodTable.count(), 0))),
          m_aligns(m_joined.size()) {
        for (int i = 0; i < alignTable.count(); ++i) {
            const AlignRec& al = alignTable[i];
            // The back() check keeps an alignment from being listed twice at a node that is both
            // of its ends.
            for (const int16_t n : {al.nodA, al.nodB})
                if (Valid(n) && (m_aligns[static_cast<size_t>(n)].empty() ||
                                 m_aligns[static_cast<size_t>(n)].back() != i))
                    m_aligns[static_cast<size_t>(n)].push_back(i);
            // An alignment with an invalid end is still listed at its valid end, but joins
            // nothing.
            if (!Valid(al.nodA) || !Valid(al.nodB)) continue;
            m_joined[static_cast<size_t>(al.nodA)].push_back(al.nodB);
            m_joined[static_cast<size_t>(al.nodB)].push_back(al.nodA);
        }
    }

    // The alignments at a node.
    const std::vector<int>& AlignsAt(int n) const { return m_aligns[static_cast<size_t>(n)]; }

    // The box is widened by the absolute offset, half the thickness and 10: an offset of -50 and a
    // thickness of 300 give a margin of 210. Nodes joined to either end are added, and the list is
    // then sorted and deduplicated, because NodsOnPanAmong expects ascending indices. The returned
    // reference is overwritten by the next call.
    const std::vector<int32_t>& Of(const PanRec& p) {
        m_near.clear();
        PanFrame f;
        if (!FrameOf(&p, f)) return m_near;
        const double margin =
            std::abs(static_cast<double>(p.axisOffset)) + std::abs(p.totalThick / 2.0) + 10.0;
        m_cells.Within(std::min(f.a.x, f.b.x) - margin, std::min(f.a.y, f.b.y) - margin,
                       std::max(f.a.x, f.b.x) + margin, std::max(f.a.y, f.b.y) + margin, m_near);
        for (const int16_t end : {f.al->nodA, f.al->nodB})
            if (Valid(end))
                for (const int16_t n : m_joined[static_cast<size_t>(end)])
                    m_near.push_back(n);
        std::sort(m_near.begin(), m_near.end());
        m_near.erase(std::unique(m_near.begin(), m_near.end()), m_near.end());
        return m_near;
    }

private:
    // True for indices inside the current node table.
    static bool Valid(int16_t n) { return n >= 0 && n < nodTable.count(); }
    static std::vector<IntPoint> Points() {
        std::vector<IntPoint> points;
        for (const NodRec& n : nodTable)
            points.push_back(NodPos(n));
        return points;
    }

    PointCells m_cells;
    std::vector<std::vector<int16_t>> m_joined;
    std::vector<std::vector<int>> m_aligns;
    // Reused between calls so that each panel does not allocate a fresh list.
    std::vector<int32_t> m_near;
};

} // namespace

int16_t NodsOnPan(const PanRec* p, int, std::array<int16_t, kMaxNodsOnPan>& list) {
    // Tests every node against every alignment; RefreshAllNodsOn narrows both through
    // NodsNearPans.
    return NodsOnPanAmong(
        p, Indices{nodTable.count()}, [](int) { return Indices{alignTable.count()}; }, list);
}

void RefreshAllNodsOn() {
    // Built once, before any panel is visited, so the node positions must not change while the
    // loop runs.
    NodsNearPans near;
    auto alignsAt = [&near](int n) -> const std::vector<int>& { return near.AlignsAt(n); };
    // Only levels up to livCount are visited; each panel's nodsOn list and count are rewritten.
    for (int l = 0; l < modelCounts.livCount && l < kMaxLiv; ++l)
        for (PanRec& p : panTables[static_cast<size_t>(l)])
            p.nodsOnCount = NodsOnPanAmong(&p, near.Of(p), alignsAt, p.nodsOn);
}

bool IsWallOrBeamPan(const PanRec* p) {
    // Null gives false; any kind above zero gives true.
    return p && p->kind > 0;
}

int16_t PanMurIndex(const PanRec* p) {
    // Foundations go through their foundation record to its web masonry, and give -1 when that
    // record is missing; other kinds return their type unchanged.
    if (!p) return -1;
    if (p->kind == pkFoundation) {
        const FndRec* f = fndTable.at(p->type);
        return f ? f->webMur : -1;
    }
    return p->type;
}

void RaiseFoundationToWall(PanRec* p) {
    if (!p || p->kind != pkFoundation) return;
    // A missing foundation record gives index -1, which max turns into 0.
    p->type = std::max<int16_t>(PanMurIndex(p), 0);
    p->kind = pkWall;
}

// Swaps 1 with 2 and 4 with 5 and keeps every other code, so applying it twice gives the original.
int16_t MirrorPanSideCode(int16_t code) {
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 4:
        return 5;
    case 5:
        return 4;
    default:
        return code;
    }
}

// Swaps 1 with 2 and 3 with 4. In UpdatePanOutline each swapped pair yields shifts of equal size
// and opposite sign.
int16_t MirrorCorAlign(int16_t code) {
    switch (code) {
    case 1:
        return 2;
    case 2:
        return 1;
    case 3:
        return 4;
    case 4:
        return 3;
    default:
        return code;
    }
}

const SlopePlane& PlaneOf(const PlaneRef& ref) {
    // The level is clamped into range; sol is 1-based, and 0 or a missing floor falls back to the
    // level's own slope.
    int level = std::clamp<int>(ref.level, 0, kMaxLiv - 1);
    if (ref.sol > 0) {
        if (const SolRec* sol = solTables[static_cast<size_t>(level)].at(ref.sol - 1))
            return sol->slope;
    }
    return livTable[static_cast<size_t>(level)].slope;
}


void UpdatePanThickness(PanRec* p) {
    if (p->kind == pkBeam) {
        // Beams take their core from the beam record's total width divided by 10, truncated, and
        // never have layers; a missing record keeps the old core.
        if (const TrvRec* trv = trvTable.at(p->type)) p->coreThick = Sat16(trv->totalWidth / 10);
        p->layerLeft = p->layerRight = 0;
    }
    // Core 300 with layers 30 and 20 gives 350, saturated to int16.
    p->totalThick = Sat16(int64_t{p->coreThick} + p->layerRight + p->layerLeft);
}

// Picks the axis offset from fixedEdge. With t 350, core 300, right 20 and left 30, the outline's
// side distances d1 and d2 become: 0 gives offset 5, putting the core centred on the alignment; 1
// gives -145, the core's side-2 face on it; 2 gives 155, its side-1 face on it; 3 gives 0, the
// whole panel centred; 4 gives -175, the outer side-2 face on it; 5 gives 175, the outer side-1
// face on it. Other codes keep the stored offset.
int16_t FixedEdgeOffset(const PanRec* p) {
    int64_t t = p->totalThick, k = p->coreThick, r = p->layerRight;
    switch (p->fixedEdge) {
    case 0:
        return Sat16(Half(t) - Half(k) - r);
    case 1:
        return Sat16(Half(t) - r - k);
    case 2:
        return Sat16(Half(t) - r);
    case 3:
        return 0;
    case 4:
        return Sat16(-t / 2);
    case 5:
        return Sat16(Half(t));
    default:
        return p->axisOffset;
    }
}

void UpdatePanDerived(PanRec* p) {
    UpdatePanThickness(p);
    // Thickness must come first, because the offset is computed from totalThick.
    p->axisOffset = FixedEdgeOffset(p);
}

void UpdatePanMechanics(PanRec* p) {
    // Locked panels keep their values whatever changes.
    if (!p || p->lockMech) return;
    if (p->kind == pkBeam) {
        p->ductFactor = 100;
        // Beams get neutral ductility and zeroed masonry values, and stop here.
        p->ownF = p->ownFv = p->ownFbo = p->ownWeight = p->ownG = p->ownE = 0;
        return;
    }
    if (p->kind != pkFoundation && p->kind != pkWall) return;
    // Without a masonry type to start from, the values the panel has are kept.
    const MurRec* base = PanMur(p);
    if (!base) return;
    MurRec m = *base;
    p->ductFactor = 100;
    // Truncates, so a scaled value never rounds up.
    auto scale = [](int32_t& v, double k) { v = T(v * k); };

    // Injection applies only when the stored injection, less one, is above the masonry's mortar
    // class; it scales f, fv, E and G, but leaves fbo and the unit weight alone.
    if (p->injection > 0 && m.mortarClass < p->injection - 1) {
        double e = MurCoefInjection(m, p->injection - 1);
        scale(m.f, e);
        scale(m.fv, e);
        scale(m.E, e);
        scale(m.G, e);
        p->ductFactor = 100;
    }

    const RipRec* rip = PanRip(p);
    int64_t left = p->layerLeft, right = p->layerRight, k = p->coreThick, t = p->totalThick;
    switch (rip ? rip->ripKind : 0) {
    case 1: { // added masonry leaf
        const MurRec* leaf = murTable.at(rip->material);
        if (t <= 0 || !leaf) break;
        // Moduli in hundredths of kgf/cm2 times thicknesses pass 32 bits.
        auto mix = [&](int32_t& v, int32_t n) { v = Sat32((v * k + n * (left + right)) / t); };
        mix(m.unitWeight, leaf->unitWeight);
        mix(m.fbo, leaf->fbo);
        mix(m.f, leaf->f);
        mix(m.fv, leaf->fv);
        mix(m.G, leaf->G);
        mix(m.E, leaf->E);
        p->ductFactor = 100;
        break;
    }
    case 2: { // reinforced plaster
        if (t <= 0) break;
        // The plaster layers weigh in at 2500 against the core's unit weight, by thickness.
        m.unitWeight = Sat32(((left + right) * 2500 + k * m.unitWeight) / t);
        // Element kind 17 keeps only the changed weight.
        if (m.elementKind == 17) break;
        bool twoFaced =
            left > 0 && right > 0 && rip->connectorDiameter > 0 && rip->connectorDensity > 0;
        double c = twoFaced ? MurCoefPlaster(m) : MurPlasterOverConnection(m);
        double v = std::min(1.0, static_cast<double>(left + right) / 60.0);
        // The gain grows with layer thickness up to 60: a coefficient of 1.5 with 30 of layers
        // becomes 1.25.
        c = (c - 1.0) * v + 1.0;
        scale(m.fbo, c);
        scale(m.f, c);
        scale(m.fv, c);
        scale(m.G, c);
        scale(m.E, c);
        p->ductFactor = twoFaced ? 140 : 100;
        break;
    }
    case 3: { // fibre composites
        if (m.elementKind == 17) break;
        // The starting shear strength is the masonry's own, taken before any injection scaling.
        double fvm = Unscale10000(base->fv);
        double area = rip->ribArea * 0.0001;
        double fd = Unscale10000(rip->strength);
        double sv = rip->spacingV * 0.1;
        double tc = static_cast<double>(t) * 0.1;
        // A masonry without shear strength, or strips without spacing, gain nothing.
        if (fvm <= 0 || sv <= 0 || tc <= 0) break;
        double a = 0.6 * 50 * area * fd / sv / (tc * 100);
        double b = Unscale10000(m.f) * 0.3 * 50 / 100;
        // The shear gain is capped at 3; stiffness follows with 0.8 of it, never below 1, so g = 2
        // gives 1.6 and g = 1.1 gives 1.
        double g = std::min((std::min(a, b) + fvm) / fvm, 3.0);
        scale(m.fv, g);
        double gm = std::max(0.8 * g, 1.0);
        scale(m.G, gm);
        scale(m.E, gm);
        p->ductFactor = 140;
        break;
    }
    case 4: // active stitching
        // Only f changes, scaled by the connection coefficient for the masonry's connection code.
        scale(m.f, MurCoefConnection(m, 2 - m.connection));
        p->ductFactor = 140;
        break;
    default:
        break;
    }

    // The results replace the panel's values even when no strengthening applied, so they always
    // follow the current masonry type.
    p->ownWeight = m.unitWeight;
    p->ownFbo = m.fbo;
    p->ownF = m.f;
    p->ownFv = m.fv;
    p->ownG = m.G;
    p->ownE = m.E;
}


void UpdatePanOutline(PanRec* p) {
    if (!p) return;
    AlignRec* al = alignTable.at(p->align);
    if (!al) return;
    // The alignment's direction is recomputed first, so the frame below uses the current node
    // positions.
    AlignGeometryFromNodes(*al);
    PanFrame f;
    if (!FrameOf(p, f)) return;
    const double c = f.c, s = f.s;
    auto& k = p->corners;
    int64_t half = Half(p->totalThick);
    // The core faces sit at d1 toward side 1 and d2 toward side 2: thickness 400 with no offset or
    // layers gives 200 on each side.
    double d1 = static_cast<double>(half - p->axisOffset - p->layerRight);
    double d2 = static_cast<double>(half + p->axisOffset - p->layerLeft);
    // Corners 0 and 1 are the core's side-1 face at A and B; corners 2 and 3 the side-2 face at B
    // and A.
    k[0] = Across(f.a, c, s, d1);
    k[1] = Across(f.b, c, s, d1);
    k[2] = Across(f.b, c, s, -d2);
    k[3] = Across(f.a, c, s, -d2);

    // Corners 4 .. 7 move out by each side's layer, giving the outer faces.
    k[4] = Across(k[0], c, s, p->layerRight);
    k[5] = Across(k[1], c, s, p->layerRight);
    k[6] = Across(k[2], c, s, -static_cast<double>(p->layerLeft));
    k[7] = Across(k[3], c, s, -static_cast<double>(p->layerLeft));

    const FndRec* fnd = p->kind == pkFoundation ? fndTable.at(p->type) : nullptr;
    // Corners 8 .. 11 copy the outer faces, widened by the flange bases for a foundation, so they
    // always hold a footprint.
    for (int i = 0; i < 4; ++i)
        k[8 + i] = k[4 + i];
    if (fnd) {
        k[8] = Across(k[4], c, s, fnd->rightFlangeBase);
        k[9] = Across(k[5], c, s, fnd->rightFlangeBase);
        k[10] = Across(k[6], c, s, -static_cast<double>(fnd->leftFlangeBase));
        k[11] = Across(k[7], c, s, -static_cast<double>(fnd->leftFlangeBase));
    }

    const CorRec* cor = corTable.at(p->corType);
    int64_t w = cor ? cor->width : 0;
    int64_t core = p->coreThick;
    // ma and mb are the core's mid-thickness points at A and B; the ring beam is placed across
    // from them.
    IntPoint ma{Sat32(Half(int64_t{k[0].x} + k[3].x)), Sat32(Half(int64_t{k[0].y} + k[3].y))};
    IntPoint mb{Sat32(Half(int64_t{k[1].x} + k[2].x)), Sat32(Half(int64_t{k[1].y} + k[2].y))};
    int64_t shift;
    switch (p->corAlign) {
    case 0:
        shift = 0;
        break;
    case 1:
        // Case 1 puts the beam's side-2 face on the core's side-2 face: core 400 and width 300
        // give shift 50, e1 100 and e2 200.
        shift = Half(core - w);
        break;
    case 2:
        shift = -(core - w) / 2;
        break;
    case 3:
        // Cases 3 and 4 are cases 1 and 2 drawn back by a third of the width.
        shift = Half(core - w) - w / 3;
        break;
    case 4:
        shift = w / 3 - (core - w) / 2;
        break;
    default:
        shift = core - w;
        break;
    }
    int64_t e1 = Half(w) - shift, e2 = Half(w) + shift;
    // A ring beam as wide as its wall is set 50 mm narrower.
    if (w == core && p->corAlign < 3) {
        // Core 300 with an equal beam width leaves both edges at 125, 25 in from each face.
        e1 -= 25;
        e2 -= 25;
    }
    // Corners 12 .. 15 are the ring beam's outline.
    k[12] = Across(ma, c, s, static_cast<double>(e1));
    k[13] = Across(mb, c, s, static_cast<double>(e1));
    k[14] = Across(mb, c, s, -static_cast<double>(e2));
    k[15] = Across(ma, c, s, -static_cast<double>(e2));
}

namespace {

// The centre of four corners, carried across onto the line through it parallel to the
// alignment, abreast of the alignment's midpoint.
void CentreAbreast(const PanRec* p, int i0, int i1, int i2, int i3, IntPoint* out) {
    PanFrame f;
    if (!out) return;
    // Without a frame the result is (0, 0).
    if (!FrameOf(p, f)) {
        *out = {0, 0};
        return;
    }
    const auto& k = p->corners;
    IntPoint P{Sat32((int64_t{k[i0].x} + k[i1].x + k[i2].x + k[i3].x) / 4),
               Sat32((int64_t{k[i0].y} + k[i1].y + k[i2].y + k[i3].y) / 4)};
    IntPoint M{Sat32(Half(int64_t{f.a.x} + f.b.x)), Sat32(Half(int64_t{f.a.y} + f.b.y))};
    // h is how far the alignment's midpoint lies along the panel from the corners' centre, and
    // moving by h brings the point level with it.
    double h = Along(M, P, f.c, f.s);
    *out = {T(P.x + f.c * h), T(P.y + f.s * h)};
}

} // namespace

void PanAxisEnds(const PanRec* p, IntPoint* out) {
    // Writes one point: the middle of the full thickness, halfway along the panel.
    CentreAbreast(p, 4, 5, 6, 7, out);
}
void PanFace1Ends(const PanRec* p, IntPoint* out) {
    // The middle of the side-1 layer, halfway along.
    CentreAbreast(p, 4, 5, 1, 0, out);
}
void PanFace2Ends(const PanRec* p, IntPoint* out) {
    // The middle of the side-2 layer, halfway along.
    CentreAbreast(p, 3, 2, 6, 7, out);
}

// Turns an abscissa measured from the panel's middle into one measured from A, by adding the
// distance between two points on the outer side-1 face, one abreast of A and one at the middle. A
// length of 4000 gives 2000 + d. Without a frame d is returned unchanged.
int PanStartAbscissa(const PanRec* p, int d) {
    PanFrame f;
    if (!FrameOf(p, f)) return d;
    IntPoint P;
    PanAxisEnds(p, &P);
    double half = static_cast<double>(Half(p->totalThick));
    IntPoint S = Across(P, f.c, f.s, half);
    IntPoint A1 = Across(f.a, f.c, f.s, half - p->axisOffset);
    double dx = static_cast<double>(S.x) - A1.x, dy = static_cast<double>(S.y) - A1.y;
    return Sat32(int64_t{R(std::sqrt(dx * dx + dy * dy))} + d);
}

int ToPanAbscissa(const PanRec* p, int a) {
    // The inverse: with a length of 4000, abscissa 2500 from A is 500 from the middle.
    return Sat32(int64_t{a} - PanStartAbscissa(p, 0));
}

int PanAbscissaOfPoint(const PanRec* p, int32_t x, int32_t y) {
    PanFrame f;
    if (!FrameOf(p, f)) return 0;
    IntPoint P;
    PanAxisEnds(p, &P);
    int64_t e = R(Along({x, y}, P, f.c, f.s));
    // The projection is clamped to the panel: with a length of 4000, -2600 becomes -2000, which is
    // 0 from A.
    e = std::clamp<int64_t>(e, -int64_t{f.al->length} / 2, Half(f.al->length));
    return PanStartAbscissa(p, static_cast<int>(e));
}

void PanPointAtAbscissa(const PanRec* p, int a, IntPoint* out) {
    PanFrame f;
    if (!out) return;
    if (!FrameOf(p, f)) {
        *out = {0, 0};
        return;
    }
    IntPoint P;
    PanAxisEnds(p, &P);
    // b is measured from the middle, so abscissa 2000 on a 4000 panel lands on the middle point
    // itself.
    double b = ToPanAbscissa(p, a);
    *out = {T(P.x + b * f.c), T(P.y + b * f.s)};
}


int ValueOnLineAt(double x0, double x, double x1, double y0, double y1) {
    // Two equal abscissas give 0 instead of a division by zero. Otherwise the value is
    // interpolated, or extrapolated outside the interval: x0 0, x1 100, y0 10, y1 30 and x 25 give
    // 15.
    if (x1 == x0) return 0;
    return R(((x1 - x) * y0 + (x - x0) * y1) / (x1 - x0));
}

namespace {

// A stretch of the panel over one panel of the level below (q < 0: over none).
struct ProfSeg {
    int16_t q;
    bool same; // the panel below runs in the panel's direction
    // Null whenever q is negative.
    const PanRec* pan;
    int16_t first, second; // its end nodes in the panel's direction
};

// Both faces get two points at the core's ends, every height is the foundation's raise, and so are
// the top raises. Side-2 abscissas are negated, so they grow from B toward A.
void FoundationProfiles(PanRec* p, const PanFrame& f, IntPoint P) {
    const FndRec* fnd = fndTable.at(p->type);
    int32_t raise = fnd ? fnd->raise : 0;
    double e = p->totalThick * 0.5;
    IntPoint s1{R(P.x + e * f.s), R(P.y - e * f.c)};
    IntPoint s2{R(P.x - e * f.s), R(P.y + e * f.c)};
    const auto& k = p->corners;
    p->profCount1 = p->profCount2 = 2;
    p->prof1X[0] = R(Along(k[0], s1, f.c, f.s));
    p->prof1X[1] = R(Along(k[1], s1, f.c, f.s));
    p->prof2X[0] = Sat32(-int64_t{R(Along(k[2], s2, f.c, f.s))});
    p->prof2X[1] = Sat32(-int64_t{R(Along(k[3], s2, f.c, f.s))});
    p->prof1Y[0] = p->prof1Y[1] = p->prof2Y[0] = p->prof2Y[1] = raise;
    p->top1Raise = {raise, raise};
    p->top2Raise = {raise, raise};
}

// The stretches of the panel over the panels of the level below, walking the node-pair lines
// of its alignment; at most kMaxProfSegments, the last reaching the panel's second node.
std::vector<ProfSeg> ProfileSegments(const PanRec* p, const PanFrame& f, int level) {
    // The chain runs from A through the valid nodes on the panel to B; consecutive nodes bound one
    // stretch. level must be at least 1, because the level below is read.
    std::vector<int16_t> chain{f.al->nodA};
    for (int i = 0; i < std::clamp<int>(p->nodsOnCount, 0, kMaxNodsOnPan); ++i)
        if (nodTable.at(p->nodsOn[static_cast<size_t>(i)])) chain.push_back(p->nodsOn[i]);
    chain.push_back(f.al->nodB);

    std::vector<ProfSeg> segs;
    const auto& below = panTables[static_cast<size_t>(level - 1)];
    for (size_t i = 0; i + 1 < chain.size(); ++i) {
        int line = FindParLine(chain[i], chain[i + 1]);
        // A node pair that forms no line adds no stretch.
        if (line < 0) continue;
        ProfSeg seg{parLines[line].pans[static_cast<size_t>(level - 1)], true, nullptr, -1, -1};
        const PanRec* q = below.at(seg.q);
        const AlignRec* qa = q ? alignTable.at(q->align) : nullptr;
        if (!qa || !nodTable.at(qa->nodA) || !nodTable.at(qa->nodB)) {
            seg.q = -1;
        } else {
            seg.pan = q;
            // A positive dot product of the two directions means the panel below runs the same
            // way.
            seg.same = qa->dirCos * f.c + qa->dirSin * f.s > 0;
            seg.first = seg.same ? qa->nodA : qa->nodB;
            seg.second = seg.same ? qa->nodB : qa->nodA;
        }
        // Consecutive stretches over the same panel below merge into one.
        if (segs.empty() || segs.back().q != seg.q) segs.push_back(seg);
    }
    // There is always at least one stretch, so callers can read the first and last.
    if (segs.empty()) segs.push_back({-1, true, nullptr, -1, -1});
    if (segs.size() > static_cast<size_t>(kMaxProfSegments)) {
        segs.resize(kMaxProfSegments);
        statusText = LoadStr(kStrProfileFull);
    }
    return segs;
}

void WallProfiles(PanRec* p, const PanFrame& f, IntPoint P, int level) {
    std::vector<ProfSeg> segs = ProfileSegments(p, f, level);
    const size_t m = segs.size();
    std::vector<int16_t> ends(m + 1);
    ends[0] = f.al->nodA;
    for (size_t k = 0; k + 1 < m; ++k)
        ends[k + 1] = segs[k].q >= 0 ? segs[k].second : segs[k + 1].first;
    ends[m] = f.al->nodB;
    for (int16_t& e : ends)
        if (!nodTable.at(e)) e = f.al->nodA;

    auto abscissa = [&](int16_t node) { return R(Along(NodPos(nodTable[node]), P, f.c, f.s)); };
    auto isPanNode = [&](int16_t node) { return node == f.al->nodA || node == f.al->nodB; };
    const size_t w = 2 * m;
    std::array<int32_t, kMaxProfPoints> x{}, y{}, x2{}, y2{};
    for (size_t k = 0; k < m; ++k) {
        x[2 * k] = abscissa(ends[k]);
        x[2 * k + 1] = abscissa(ends[k + 1]);
        const PanRec* q = segs[k].pan;
        if (!q) continue;
        // Over a panel running the same way, this face reads the lower panel's side-1 top;
        // otherwise it reads its side-2 top.
        if (segs[k].same) {
            y[2 * k] = q->top1Raise[0];
            y[2 * k + 1] = q->top1Raise[1];
        } else {
            y[2 * k] = q->top2Raise[0];
            y[2 * k + 1] = q->top2Raise[1];
        }
    }
    for (size_t i = 0; i < w; ++i)
        x2[i] = Sat32(-int64_t{x[w - 1 - i]});
    for (size_t k = 0; k < m; ++k) {
        const PanRec* q = segs[k].pan;
        if (!q) continue;
        // On side 2, stretch k fills the reversed pair of slots, and the lower panel's opposite
        // face supplies the heights.
        size_t atNext = w - 2 - 2 * k, atThis = w - 1 - 2 * k;
        if (segs[k].same) {
            y2[atNext] = q->top2Raise[0];
            y2[atThis] = q->top2Raise[1];
        } else {
            y2[atNext] = q->top1Raise[0];
            y2[atThis] = q->top1Raise[1];
        }
    }
    // A panel below that reaches past the panel's end is read along its top line.
    const ProfSeg& head = segs.front();
    const ProfSeg& tail = segs.back();
    if (head.pan && !isPanNode(head.first))
        y[0] = ValueOnLineAt(abscissa(head.first), x[0], abscissa(head.second), y[0], y[1]);
    if (tail.pan && !isPanNode(tail.second))
        y[w - 1] = ValueOnLineAt(x[w - 2], x[w - 1], abscissa(tail.second), y[w - 2], y[w - 1]);
    if (tail.pan && !isPanNode(tail.second))
        y2[0] = ValueOnLineAt(-double(abscissa(tail.second)), x2[0], -double(abscissa(tail.first)),
                              y2[0], y2[1]);
    if (head.pan && !isPanNode(head.first))
        y2[w - 1] = ValueOnLineAt(x2[w - 2], x2[w - 1], -double(abscissa(head.first)), y2[w - 2],
                                  y2[w - 1]);

    // Each face gets two points per stretch; slots past them are written as zero.
    p->profCount1 = p->profCount2 = static_cast<int16_t>(w);
    for (size_t i = 0; i < kMaxProfPoints; ++i) {
        p->prof1X[i] = x[i];
        p->prof1Y[i] = y[i];
        p->prof2X[i] = x2[i];
        p->prof2Y[i] = y2[i];
    }
}

// Every floor polygon edge of every level, by its two nodes in order: for each edge the floor
// and the edge's place in the floor's polygon, floor after floor.
struct FloorEdges {
    struct Edge {
        int floor, place;
    };
    // For each level, a map from an ordered node pair to the floors that have that edge.
    std::array<std::unordered_map<uint32_t, std::vector<Edge>>, kMaxLiv> levels;

    static uint32_t Key(int16_t from, int16_t to) {
        // The first node fills the high 16 bits and the second the low, so (a, b) and (b, a) are
        // different keys; the uint16 cast keeps negative indices from spreading sign bits.
        return (static_cast<uint32_t>(static_cast<uint16_t>(from)) << 16) |
               static_cast<uint16_t>(to);
    }
    FloorEdges() {
        for (size_t l = 0; l < levels.size(); ++l) {
            const auto& sols = solTables[l];
            // Floors are visited in order and their edges by place, so every edge list comes out
            // sorted by floor and then place.
            for (int j = 0; j < sols.count() && sols.allocated(); ++j) {
                const SolPolyRec* poly = solPolyTable.at(sols[j].poly);
                if (!poly) continue;
                // Polygons use at most 16 nodes, and the last edge wraps back to the first node.
                const int n = std::clamp<int>(poly->count, 0, 16);
                for (int i = 0; i < n; ++i) {
                    const int16_t from = poly->nodes[static_cast<size_t>(i)];
                    const int16_t to = poly->nodes[static_cast<size_t>((i + 1) % n)];
                    levels[l][Key(from, to)].push_back({j, i});
                }
            }
        }
    }
    const std::vector<Edge>* Find(int level, int16_t from, int16_t to) const {
        const auto& m = levels[static_cast<size_t>(level)];
        const auto it = m.find(Key(from, to));
        return it == m.end() ? nullptr : &it->second;
    }
};

// Set only while a FloorEdgesScope lives; otherwise FloorsAlong scans the floor tables directly.
const FloorEdges* floorEdges = nullptr;

} // namespace

// Lists, floor by floor, each floor with an edge between a and b, its place in the polygon, and
// whether it runs a to b (forward). An out-of-range level gives an empty list.
void FloorsAlong(int level, int16_t a, int16_t b, std::vector<FloorOnEdge>& out) {
    out.clear();
    if (level < 0 || level >= kMaxLiv) return;
    if (floorEdges) {
        static const std::vector<FloorEdges::Edge> none;
        const auto* fromB = floorEdges->Find(level, b, a);
        const auto* fromA = floorEdges->Find(level, a, b);
        const auto& x = fromB ? *fromB : none;
        const auto& y = fromA ? *fromA : none;
        size_t i = 0, k = 0;
        // Of the two next edges the one first in floor order, b -> a first on a tie.
        while (i < x.size() || k < y.size()) {
            // Merging the two sorted lists and keeping each floor's first entry gives, per floor,
            // its edge with the lowest place, the same edge the direct scan stops at.
            const bool backward =
                k >= y.size() ||
                (i < x.size() && (x[i].floor < y[k].floor ||
                                  (x[i].floor == y[k].floor && x[i].place <= y[k].place)));
            const FloorEdges::Edge e = backward ? x[i++] : y[k++];
            if (out.empty() || out.back().floor != e.floor)
                out.push_back({e.floor, e.place, !backward});
        }
        return;
    }
    const auto& sols = solTables[static_cast<size_t>(level)];
    for (int j = 0; j < sols.count() && sols.allocated(); ++j) {
        const SolPolyRec* poly = solPolyTable.at(sols[j].poly);
        if (!poly) continue;
        int n = std::clamp<int>(poly->count, 0, 16);
        for (int i = 0; i < n; ++i) {
            int16_t from = poly->nodes[static_cast<size_t>(i)];
            int16_t to = poly->nodes[static_cast<size_t>((i + 1) % n)];
            // Stops at a floor's first matching edge in either direction.
            if (from == b && to == a) {
                out.push_back({j, i, false});
                break;
            }
            if (from == a && to == b) {
                out.push_back({j, i, true});
                break;
            }
        }
    }
}

namespace {

// The floors of the level on side 1 (an edge b -> a) and side 2 (a -> b) of a panel from a to
// b: floor after floor, the first edge of a floor on either side names it, until both sides
// have one.
void PanFloors(int level, int16_t a, int16_t b, int& g, int& fl) {
    // Reused across calls to save allocations; each thread has its own.
    static thread_local std::vector<FloorOnEdge> floors;
    g = fl = -1;
    FloorsAlong(level, a, b, floors);
    for (const FloorOnEdge& f : floors) {
        (f.forward ? fl : g) = f.floor;
        if (g >= 0 && fl >= 0) break;
    }
}

// The raises of the floors of the level over each face at the panel's ends.
void TopRaises(PanRec* p, const PanFrame& f, int level) {
    const int16_t a = f.al->nodA, b = f.al->nodB;
    int g = -1, fl = -1; // floors on side 1 and side 2
    PanFloors(level, a, b, g, fl);
    // Finds the floor in the node's list of floors for this level and returns its raise there; a
    // missing node or floor gives 0.
    auto raiseAt = [&](int16_t node, int floor) -> int32_t {
        const NodRec* nod = nodTable.at(node);
        if (!nod) return 0;
        const size_t l = static_cast<size_t>(level);
        int count = std::clamp<int>(nod->solCount[l], 0, kMaxNodSols);
        for (int j = 0; j < count; ++j)
            if (nod->sols[l][static_cast<size_t>(j)] == floor) return nod->solRaise[l][j];
        return 0;
    };
    p->top1Raise = {0, 0};
    p->top2Raise = {0, 0};
    // Side 1 runs from A to B and side 2 from B to A, so each pair is ordered along its own face.
    if (g >= 0) p->top1Raise = {raiseAt(a, g), raiseAt(b, g)};
    if (fl >= 0) p->top2Raise = {raiseAt(b, fl), raiseAt(a, fl)};
    // A floor on one side only gives both faces its raises, reversed to the other face's
    // direction.
    if (g >= 0 && fl < 0) p->top2Raise = {p->top1Raise[1], p->top1Raise[0]};
    if (fl >= 0 && g < 0) p->top1Raise = {p->top2Raise[1], p->top2Raise[0]};
}

} // namespace

// Builds the edge index from the current floors and keeps any index already in place, so scopes
// can nest. While it lives, floor edits are not seen by FloorsAlong.
FloorEdgesScope::FloorEdgesScope() : m_previous(floorEdges) {
    floorEdges = new FloorEdges;
}

FloorEdgesScope::~FloorEdgesScope() {
    // Restores the outer index, or none.
    delete floorEdges;
    floorEdges = static_cast<const FloorEdges*>(m_previous);
}

void RebuildPanGeometry(PanRec* p, int level) {
    PanFrame f;
    if (!FrameOf(p, f) || level < 0 || level >= kMaxLiv) return;
    IntPoint P;
    PanAxisEnds(p, &P);
    // Foundations and ground-level panels get flat profiles from their foundation raise, and
    // nothing from below.
    if (p->kind == pkFoundation || level == 0) {
        FoundationProfiles(p, f, P);
        return;
    }
    if (!parLines.allocated() || parLines.count() == 0) {
        // The node-pair lines are rebuilt when missing; if that fails the panel is left as it was.
        if (!RebuildWalls()) return;
    }
    // The profiles read the top raises already stored on the panels of the level below, and this
    // panel's own top raises are set only afterward.
    WallProfiles(p, f, P, level);
    TopRaises(p, f, level);
}


// Builds a face's elevation polygon: the bottom profile points, then the top at the face's last
// point and at its first. Heights are measured from the storey's mid-height: storey 3000, profile
// height 0 and raise 100 give bottoms at -1500 and tops at 1600. out must hold the count plus 2.
int PanElevationProfile(const PanRec* p, int level, std::array<IntPoint, kMaxElevationPoints>& out,
                        bool side1) {
    if (!p) return 0;
    int n = ProfCount(side1 ? p->profCount1 : p->profCount2);
    if (n == 0) return 0;
    const auto& xs = side1 ? p->prof1X : p->prof2X;
    const auto& ys = side1 ? p->prof1Y : p->prof2Y;
    int64_t h = StoreyHeightOf(p, level);
    int64_t base = -h / 2, top = Half(h);
    for (int i = 0; i < n; ++i)
        out[static_cast<size_t>(i)] = {xs[i], Sat32(base + ys[i])};
    // Side 1 runs from A to B and ends at B; side 2 runs from B to A and ends at A.
    int32_t atLast = side1 ? p->top1Raise[1] : p->top2Raise[1];
    int32_t atFirst = side1 ? p->top1Raise[0] : p->top2Raise[0];
    out[static_cast<size_t>(n)] = {xs[n - 1], Sat32(top + atLast)};
    out[static_cast<size_t>(n + 1)] = {xs[0], Sat32(top + atFirst)};
    return n + 2;
}

// Moves the elevation's end points onto the core's ends, intersecting vertical lines there with
// the first and last bottom edges and with the top. Fewer than four points, or no frame, are
// returned unchanged.
int PanElevationProfileLocal(const PanRec* p, int level,
                             std::array<IntPoint, kMaxElevationPoints>& out, bool side1) {
    int count = PanElevationProfile(p, level, out, side1);
    PanFrame f;
    if (count <= 3 || !FrameOf(p, f)) return count;
    IntPoint P;
    PanAxisEnds(p, &P);
    const auto& k = p->corners;
    int32_t xs, xe;
    if (side1) {
        xs = T(Along(k[0], P, f.c, f.s));
        xe = T(Along(k[1], P, f.c, f.s));
    } else {
        // Side-2 abscissas are negated, and corner 2 lies at B, where that face starts.
        xs = T(-Along(k[2], P, f.c, f.s));
        xe = T(-Along(k[3], P, f.c, f.s));
    }
    const size_t n = static_cast<size_t>(count - 2);
    const IntLine firstBottom = MakeIntLine(out[0], out[1]);
    const IntLine lastBottom = MakeIntLine(out[n - 2], out[n - 1]);
    const IntLine topLine = MakeIntLine(out[n], out[n + 1]);
    const IntLine startEdge = MakeIntLine({xs, out[0].y}, {xs, out[n + 1].y});
    const IntLine endEdge = MakeIntLine({xe, out[n - 1].y}, {xe, out[n].y});
    out[0] = IntersectIntLines(startEdge, firstBottom);
    out[n + 1] = IntersectIntLines(startEdge, topLine);
    out[n - 1] = IntersectIntLines(endEdge, lastBottom);
    out[n] = IntersectIntLines(endEdge, topLine);
    return count;
}

// Hangs a beam under the top edge, whose two points are the last two of the elevation. The depth
// is the beam record's total height divided by 10, scaled by the horizontal share of the top's
// direction, so a level top drops by the full depth. A zero-length top counts as level.
void BeamElevationOutline(const PanRec* p, int n, const IntPoint* pts, IntPoint out[4]) {
    if (!p || !pts || !out || n < 2) return;
    const TrvRec* trv = trvTable.at(p->type);
    double d = trv ? static_cast<double>(trv->totalHeight / 10) : 0.0;
    const IntPoint a = pts[n - 1], b = pts[n - 2];
    double dx = static_cast<double>(b.x) - a.x, dy = static_cast<double>(b.y) - a.y;
    double len = std::sqrt(dx * dx + dy * dy);
    double ux = len > 0 ? dx / len : 1.0;
    out[0] = {a.x, T(a.y - d * ux)};
    out[1] = {b.x, T(b.y - d * ux)};
    out[2] = b;
    out[3] = a;
}

// a is measured from A on side 1 and from B on side 2. Top and bottom are interpolated linearly
// along the panel from the side-1 heights: length 4000, a = 1000 and raises 0 and 400 give a top
// of 100. Across, u1 and u2 are the outer faces and in1 and in2 the core faces.
int PanSectionOutline(const PanRec* p, int a, int level, IntPoint out[24], bool side1) {
    PanFrame f;
    if (!out || !FrameOf(p, f)) return 0;
    const double length = f.al->length;
    double at = side1 ? a : length - a;
    int n1 = ProfCount(p->profCount1);
    double firstY = n1 > 0 ? p->prof1Y[0] : 0, lastY = n1 > 0 ? p->prof1Y[n1 - 1] : 0;
    double h = StoreyHeightOf(p, level);
    // A panel of no length is flat: its heights are those at its first node.
    double top = p->top1Raise[0], bottom = firstY - h;
    if (length != 0) {
        top += at * (p->top1Raise[1] - p->top1Raise[0]) / length;
        bottom += at * (lastY - firstY) / length;
    }
    const int32_t b = T(bottom), tp = T(top);
    const int64_t half = Half(p->totalThick);
    const int32_t u1 = Sat32(half - p->axisOffset), u2 = Sat32(-half - p->axisOffset);
    const int32_t in2 = Sat32(int64_t{u2} + p->layerLeft), in1 = Sat32(int64_t{u1} - p->layerRight);
    auto quad = [&](int i, int32_t x0, int32_t x1, int32_t y0, int32_t y1) {
        out[4 * i] = {x0, y0};
        out[4 * i + 1] = {x1, y0};
        out[4 * i + 2] = {x1, y1};
        out[4 * i + 3] = {x0, y1};
    };
    int count;
    if (p->kind == pkBeam) {
        const TrvRec* trv = trvTable.at(p->type);
        int32_t depth = trv ? trv->totalHeight / 10 : 0;
        // A beam is one rectangle of its depth under the top, repeated to fill all 24 points.
        quad(0, in2, in1, T(top - depth), tp);
        for (int i = 4; i < 24; ++i)
            out[i] = out[i % 4];
        count = 24;
    } else {
        // A wall is three rectangles: core, side-2 layer and side-1 layer.
        quad(0, in2, in1, b, tp);
        quad(1, u2, in2, b, tp);
        quad(2, in1, u1, b, tp);
        count = 12;
        if (p->kind == pkFoundation) {
            const FndRec* fnd = fndTable.at(p->type);
            FndRec none{};
            const FndRec& F = fnd ? *fnd : none;
            // A foundation adds its base, which reaches past the faces by the flange bases and
            // sinks below the bottom by the lean height, and the two flanges above it.
            int32_t left = Sat32(int64_t{u2} - F.leftFlangeBase);
            int32_t right = Sat32(int64_t{u1} + F.rightFlangeBase);
            int32_t lean = T(bottom - F.leanHeight);
            out[12] = {left, lean};
            out[13] = {right, lean};
            out[14] = {right, b};
            out[15] = {left, b};
            int32_t lh = T(F.leftFlangeHeight + bottom), rh = T(F.rightFlangeHeight + bottom);
            out[16] = {left, b};
            out[17] = {u2, b};
            out[18] = {u2, lh};
            out[19] = {left, lh};
            out[20] = {u1, b};
            out[21] = {right, b};
            out[22] = {right, rh};
            out[23] = {u1, rh};
            count = 24;
        }
    }
    // Side 2 is mirrored, so its section is drawn from the other face.
    if (!side1)
        for (int i = 0; i < count; ++i)
            out[i].x = Sat32(-int64_t{out[i].x});
    return count;
}

// At each end the bottom is the lower of the two faces' bottoms and the top the higher of their
// tops; the returned slope is the rise between the ends over the side-1 profile's run: tops 0 and
// 200 over 4000 give 0.05.
double PanMidHeightLine(const PanRec* p, int32_t* bottom, int32_t* top) {
    int n1 = ProfCount(p->profCount1), n2 = ProfCount(p->profCount2);
    int64_t first1 = n1 ? p->prof1Y[0] : 0, last1 = n1 ? p->prof1Y[n1 - 1] : 0;
    int64_t first2 = n2 ? p->prof2Y[0] : 0, last2 = n2 ? p->prof2Y[n2 - 1] : 0;
    int64_t maxA = std::max(p->top1Raise[0], p->top2Raise[1]);
    int64_t maxB = std::max(p->top1Raise[1], p->top2Raise[0]);
    if (bottom) *bottom = Sat32(Half(std::min(first1, last2) + std::min(last1, first2)));
    if (top) *top = Sat32(Half(maxA + maxB));
    double run = n1 ? static_cast<double>(p->prof1X[n1 - 1]) - p->prof1X[0] : 0.0;
    // A panel of no length has a flat top.
    return run != 0 ? static_cast<double>(maxB - maxA) / run : 0.0;
}

namespace {

constexpr Colour kWhite = 0x00FFFFFF;

Colour Rgb(int r, int g, int b) {
    // Red fills the low byte and blue the third: Rgb(200, 216, 216) packs to 0xD8D8C8.
    return static_cast<Colour>(r) | (static_cast<Colour>(g) << 8) | (static_cast<Colour>(b) << 16);
}

// Strengthening shows as one darker channel: red for injections, green for composites, blue
// for stitching.
Colour DarkenByStrengthening(const PanRec* p, Colour colour) {
    auto darken = [&](int shift) {
        int ch = static_cast<int>((colour >> shift) & 0xFF);
        // A channel drops by 20 and stops at 0: 200 becomes 180, 15 becomes 0.
        ch = ch > 20 ? ch - 20 : 0;
        colour = (colour & ~(Colour{0xFF} << shift)) | (static_cast<Colour>(ch) << shift);
    };
    const RipRec* rip = PanRip(p);
    int kind = rip ? rip->ripKind : 0;
    // Each kind of strengthening darkens its own channel, so several can show at once.
    if (p->injection != 0) darken(0);
    if (kind == 3) darken(8);
    if (kind == 4) darken(16);
    return colour;
}

} // namespace

// Beams take their beam colour; walls and foundations take their masonry's colour, darkened for
// strengthening. Anything missing shows white.
Colour PanColor(const PanRec* p) {
    if (!p) return kWhite;
    if (p->kind == pkBeam) {
        const TrvRec* trv = trvTable.at(p->type);
        return trv ? TrvColor(*trv) : kWhite;
    }
    const MurRec* mur = PanMur(p);
    if (!mur) return kWhite;
    return DarkenByStrengthening(p, MurColor(*mur));
}

Colour PanRipColor(const PanRec* p) {
    // Only walls show a layer colour: the leaf's masonry colour for an added leaf, a fixed
    // grey-blue for plaster, white for others, each darkened as above.
    if (!p || p->kind != pkWall) return kWhite;
    const RipRec* rip = PanRip(p);
    Colour colour = kWhite;
    if (rip && rip->ripKind == 1) {
        const MurRec* leaf = murTable.at(rip->material);
        if (leaf) colour = MurColor(*leaf);
    } else if (rip && rip->ripKind == 2) {
        colour = Rgb(200, 216, 216);
    }
    return DarkenByStrengthening(p, colour);
}


namespace {

constexpr int kStrOutside = 30430;
constexpr int kStrOutsideVert = 30431;
constexpr int kStrNoRoom = 30432;
constexpr int kStrDone = 30433;
constexpr int kStrFull = 30434;
constexpr int kStrNotWall = 30435;

PanRec* PanAt(int k, int level) {
    // k is 1-based; a bad level or index gives null.
    if (level < 0 || level >= kMaxLiv) return nullptr;
    return panTables[static_cast<size_t>(level)].at(k - 1);
}

int OpeningCount(const PanRec* p) {
    // Clamped, so loops over the opening array stay in bounds.
    return std::clamp<int>(p->openingCount, 0, kMaxPanAprs);
}

// Half the footprint of an opening along its panel: half its lintel span.
int64_t HalfFootprint(const AprEntry& e) {
    const AprRec* t = aprTable.at(e.aprType);
    // A missing opening type gives no width.
    return t ? t->lintelSpan / 2 : 0;
}

// Where the core begins and ends along the panel, from its axis reference point.
bool CoreExtent(const PanRec* p, int64_t& start, int64_t& end) {
    PanFrame f;
    if (!FrameOf(p, f)) return false;
    IntPoint P;
    PanAxisEnds(p, &P);
    const auto& k = p->corners;
    double q[4];
    for (size_t i = 0; i < 4; ++i)
        q[i] = Along(k[i], P, f.c, f.s);
    // Both measured from the panel's middle: the core begins at the later of its two corners at A
    // and ends at the earlier of its two at B.
    start = R(std::max(q[0], q[3]));
    end = R(std::min(q[1], q[2]));
    return true;
}

bool Refuse(int id) {
    // Sets the message and returns false, so a check can refuse in one statement.
    statusText = LoadStr(id);
    return false;
}

} // namespace

void ClearAprEntry(AprEntry& e) {
    e.aprType = 0;
    e.aprEdge = 0;
    e.reserved4 = 0;
    e.centre = 0;
    e.sill = 0;
}

// k is the 1-based panel and j the 1-based entry under test, skipped in the overlap check. Length,
// then height, then overlap are checked, and the first failure is returned. centre is measured
// from the panel's middle.
AprFit AprFitInPan(const AprEntry* e, int k, int j, int level) {
    const PanRec* p = PanAt(k, level);
    int64_t start = 0, end = 0;
    if (!e || !p || !aprTable.at(e->aprType) || !CoreExtent(p, start, end))
        return AprFit::PastLength;
    const int64_t h = HalfFootprint(*e);
    const int64_t lo = int64_t{e->centre} - h, hi = int64_t{e->centre} + h;
    // The opening must lie strictly inside the core: core -2000 .. 2000, centre 1500 and half span
    // 500 reach 2000, which is past length.
    if (start >= lo || end <= hi) return AprFit::PastLength;
    if (!AprFitsVert(k, e, level)) return AprFit::PastHeight;
    for (int i = 0; i < OpeningCount(p); ++i) {
        if (i + 1 == j) continue;
        const AprEntry& other = p->aprs[static_cast<size_t>(i)];
        int64_t oh = HalfFootprint(other);
        // Openings that touch share a jamb that is not there: they overlap.
        if (int64_t{other.centre} + oh >= lo && int64_t{other.centre} - oh <= hi)
            return AprFit::Overlaps;
    }
    return AprFit::Fits;
}

bool AprFitsInPan(const AprEntry* e, int k, int j, int level) {
    switch (AprFitInPan(e, k, j, level)) {
    case AprFit::PastLength:
        return Refuse(kStrOutside);
    case AprFit::PastHeight:
        return Refuse(kStrOutsideVert);
    case AprFit::Overlaps:
        return Refuse(kStrNoRoom);
    case AprFit::Fits:
        break;
    }
    // Success is reported too, overwriting any older message.
    statusText = LoadStr(kStrDone);
    return true;
}

// The opening outline, relative to the storey's mid-height like PanElevationProfile, must lie
// inside at least one face's elevation. It has two sill corners, two lintel-top corners, an apex
// raised by the lintel rise, and nine sill points a tenth of the span apart: span 1000 and centre
// 1200 give corners at 700 and 1700 and sill points 800 .. 1600.
bool AprFitsVert(int k, const AprEntry* e, int level) {
    const PanRec* p = PanAt(k, level);
    const AprRec* t = e ? aprTable.at(e->aprType) : nullptr;
    if (!p || !t) return false;
    const int64_t span = t->lintelSpan, halfSpan = span / 2, step = span / 10;
    const int64_t c = e->centre, m = LivHeight(level) / 2;
    const int64_t s = int64_t{e->sill} - m;
    const int64_t g = int64_t{e->sill} + t->height + t->lintelThickness - m;
    auto outline = [&](int64_t dir) {
        // dir -1 mirrors the outline onto the side-2 face, whose abscissas run from B to A.
        std::array<IntPoint, 14> pts;
        // The face's abscissas are those of its unclipped elevation profile.
        int64_t x0 = dir * c - halfSpan, x1 = dir * c + halfSpan;
        if (dir < 0) std::swap(x0, x1);
        pts[0] = {Sat32(x0), Sat32(s)};
        pts[1] = {Sat32(x1), Sat32(s)};
        pts[2] = {Sat32(x1), Sat32(g)};
        pts[3] = {Sat32(dir * c), Sat32(g + t->lintelRise)};
        pts[4] = {Sat32(x0), Sat32(g)};
        for (int i = 1; i <= 9; ++i)
            pts[static_cast<size_t>(4 + i)] = {Sat32(x0 + dir * i * step), Sat32(s)};
        return pts;
    };
    auto faceHolds = [&](bool side1) {
        std::array<IntPoint, kMaxElevationPoints> profile;
        int n = PanElevationProfile(p, level, profile, side1);
        for (const IntPoint& q : outline(side1 ? 1 : -1))
            if (!PointInPolygon(profile.data(), n, true, q.x, q.y)) return false;
        return true;
    };
    return faceHolds(true) || faceHolds(false);
}

// Lists the 0-based indices of the openings that reach outside the core; one ending exactly at a
// core end is not listed. The opening count is clamped, so list cannot overflow.
int UnfitAprAlongPan(int k, int level, std::array<int32_t, kMaxPanAprs>& list) {
    const PanRec* p = PanAt(k, level);
    int64_t start = 0, end = 0;
    if (!p || !CoreExtent(p, start, end)) return 0;
    int n = 0;
    for (int i = 0; i < OpeningCount(p); ++i) {
        const AprEntry& e = p->aprs[static_cast<size_t>(i)];
        int64_t h = HalfFootprint(e);
        if (int64_t{e.centre} - h < start || int64_t{e.centre} + h > end)
            list[static_cast<size_t>(n++)] = i;
    }
    return n;
}

// a is the 0-based insert position, and out of range it appends; k is the 1-based panel. The check
// runs with j = count + 1, so no existing opening is skipped in the overlap test. Later entries
// shift up one place, and listeners hear of the change.
bool AddAprToPan(int a, int k, const AprEntry* e, int level) {
    PanRec* p = PanAt(k, level);
    if (!p || !e) return false;
    const int count = OpeningCount(p);
    if (count >= kMaxPanAprs) return Refuse(kStrFull);
    if (p->kind != pkWall) return Refuse(kStrNotWall);
    if (!AprFitsInPan(e, k, count + 1, level)) return false;
    if (a < 0 || a > count) a = count;
    p->openingCount = static_cast<int16_t>(count + 1);
    // Holds the new count, whether or not the opening went at the end.
    currentPanApr = count + 1;
    for (int i = count; i > a; --i)
        p->aprs[static_cast<size_t>(i)] = p->aprs[static_cast<size_t>(i - 1)];
    p->aprs[static_cast<size_t>(a)] = *e;
    NotifyDataChanged(ccPan, cdTopology);
    statusText = LoadStr(kStrDone);
    return true;
}

// j is 1-based; out-of-range values do nothing. The removed entry becomes the template first, so
// it can be placed again; the rest shift down and the freed last slot is cleared.
void RemoveAprFromPan(int k, int j, int level) {
    PanRec* p = PanAt(k, level);
    if (!p) return;
    const int count = OpeningCount(p);
    if (count == 0 || j < 1 || j > count) return;
    TakeAprTemplate(p->aprs[static_cast<size_t>(j - 1)], p);
    for (int i = j; i < count; ++i)
        p->aprs[static_cast<size_t>(i - 1)] = p->aprs[static_cast<size_t>(i)];
    ClearAprEntry(p->aprs[static_cast<size_t>(count - 1)]);
    p->openingCount = static_cast<int16_t>(count - 1);
    NotifyDataChanged(ccPan, cdTopology);
    statusText = LoadStr(kStrDone);
}

void TakeAprTemplate(const AprEntry& e, const PanRec* p) {
    aprEntryTemplate = e;
    // The template keeps its centre as an abscissa from A when the panel has an alignment, and the
    // raw value otherwise.
    aprTemplateAbscissa = p && p->align >= 0 ? PanStartAbscissa(p, e.centre) : e.centre;
}

// p is a 0-based panel and a a 0-based opening; out is left untouched when either is invalid or
// there is no frame. u runs along the panel from its middle and v across it; each point lands at P
// + u·(c, s) + v·(s, -c), so positive v lies toward side 1. A missing opening type gives zero
// sizes.
void AprPlanOutline(int p, int a, int level, IntPoint out[12]) {
    const PanRec* pan = PanAt(p + 1, level);
    PanFrame f;
    if (!out || !pan || a < 0 || a >= OpeningCount(pan) || !FrameOf(pan, f)) return;
    const AprEntry& e = pan->aprs[static_cast<size_t>(a)];
    const AprRec* type = aprTable.at(e.aprType);
    AprRec none{};
    const AprRec& t = type ? *type : none;
    // The half-width d widens by quadro and then by sguincio, giving the three steps of each jamb.
    const int64_t c = e.centre, d = t.width / 2, ee = d + t.quadro, ff = ee + t.sguincio;
    const int64_t th = pan->totalThick / 2, r = t.mazzetta, rh = r / 2;
    std::array<int64_t, 12> u, v;
    switch (e.aprEdge) {
    case 0: // frame centred in the thickness
        u = {c - ff, c - ee, c - d, c - d, c - ee, c - ff,
             c + ff, c + ee, c + d, c + d, c + ee, c + ff};
        v = {-th, -rh, -rh, rh, rh, th, th, rh, rh, -rh, -rh, -th};
        break;
    case 1: // frame against side 2
        u = {c - d,  c - d,  c - d, c - d, c - ee, c - ff,
             c + ff, c + ee, c + d, c + d, c + d,  c + d};
        v = {-th, -th, -th, r - th, r - th, th, th, r - th, r - th, -th, -th, -th};
        break;
    case 2: // frame against side 1
        u = {c - ff, c - ee, c - d, c - d, c - d,  c - d,
             c + d,  c + d,  c + d, c + d, c + ee, c + ff};
        v = {-th, th - r, th - r, th, th, th, th, th, th, th - r, th - r, -th};
        break;
    default:
        // An unknown edge code collapses every point onto the opening's centre.
        u.fill(c);
        v.fill(0);
        break;
    }
    IntPoint P;
    PanAxisEnds(pan, &P);
    for (int i = 0; i < 12; ++i) {
        const double ui = static_cast<double>(u[static_cast<size_t>(i)]);
        const double vi = static_cast<double>(v[static_cast<size_t>(i)]);
        double x = P.x + ui * f.c + vi * f.s;
        double y = P.y + ui * f.s - vi * f.c;
        out[i] = {R(x), R(y)};
    }
}
