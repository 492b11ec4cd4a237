/*
 * Hit-tests a plan or elevation point against the current level's model tables: nodes, panels,
 * floors, ties, tie ends, openings in a panel and wall segments. Most picks scan their table in
 * order and return the first match as a 1-based index; PickNod returns the nearest instead. On a
 * miss most of them set the index to the table's count plus one, the slot just past its end, and
 * return false. Node and tie-end picks use a reach of twice the plan's snap step, while the others
 * test containment. JoistLayout instead works out where a floor's joists start and how many fit.
 */
#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <numbers>

#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Ungmtry.h"
#include "model/Uoptions.h"
#include "shell/Unflux.h"

namespace {

// The current level clamped into 0..kMaxLiv-1, so a stray currentLiv still indexes the per-level
// tables.
int Level() {
    return std::clamp<int>(currentLiv, 0, kMaxLiv - 1);
}

// Twice the plan's coordinate resolution: the reach of the node and tie-end picks.
int64_t PickReach() {
    return 2 * int64_t{RoundToInt(drawOptTable[dkPlan].snapStep)};
}

// An unallocated table counts as empty, so the scans below run no iterations.
template <class Rec> int CountOf(const ModelTable<Rec>& t) {
    return t.allocated() ? t.count() : 0;
}

// The position along the panel of the point's projection, from its axis reference point.
bool PlanAbscissa(const PanRec& p, int32_t x, int32_t y, int& a) {
    const AlignRec* al = alignTable.at(p.align);
    // With no alignment record, a stays unset and the pick fails.
    if (!al) return false;
    IntPoint ref;
    PanAxisEnds(&p, &ref);
    // Dot product of the offset from the reference point with the alignment's direction cosines,
    // rounded; a point off the axis projects onto it, and a point behind the reference gives a
    // negative abscissa.
    a = RoundToInt((static_cast<double>(x) - ref.x) * al->dirCos +
                   (static_cast<double>(y) - ref.y) * al->dirSin);
    return true;
}

// The first opening of the panel whose plan extent along it holds abscissa a.
bool AprAtAbscissa(const PanRec& p, int a, int& apr) {
    const int n = std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    for (int j = 0; j < n; ++j) {
        const AprEntry& e = p.aprs[static_cast<size_t>(j)];
        const AprRec* t = aprTable.at(e.aprType);
        if (!t) continue;
        // Half the opening's plan extent: half its width plus quadro and sguincio. For example,
        // width 1000, quadro 0 and sguincio 50 give 550, so a centre of 2000 holds 1450 < a <
        // 2550, with the ends excluded.
        const int64_t h = t->width / 2 + int64_t{t->quadro} + t->sguincio;
        if (int64_t{e.centre} - h < a && a < int64_t{e.centre} + h) {
            apr = j + 1;
            return true;
        }
    }
    // On a miss, apr is one past the clamped opening count.
    apr = n + 1;
    return false;
}

// Panel k is 1-based; the result is null for a level out of range or a k the table doesn't hold.
const PanRec* PanOf(int k, int level) {
    if (level < 0 || level >= kMaxLiv) return nullptr;
    return panTables[static_cast<size_t>(level)].at(k - 1);
}

} // namespace

// Nearest node strictly inside the reach circle. The box test skips far nodes cheaply, and best
// starts at reach squared. With snapStep 100 (reach 200), a node at dx = dy = 150 passes the box,
// but its 45000 is not below 40000, so it is missed. The strict '<' keeps the first of equally
// near nodes.
bool PickNod(int32_t x, int32_t y, int& k) {
    const int64_t reach = PickReach();
    int64_t best = reach * reach;
    int found = -1;
    for (int i = 0; i < CountOf(nodTable); ++i) {
        const int64_t dx = int64_t{nodTable[i].x} - x, dy = int64_t{nodTable[i].y} - y;
        if (std::llabs(dx) >= reach || std::llabs(dy) >= reach) continue;
        const int64_t d2 = dx * dx + dy * dy;
        if (d2 < best) {
            best = d2;
            found = i;
        }
    }
    k = found >= 0 ? found + 1 : CountOf(nodTable) + 1;
    return found >= 0;
}

// On a miss, k is the new node's slot, and true is returned only when the point is exactly the
// reference rx, ry.
bool PickNodOrNew(int32_t x, int32_t y, int32_t rx, int32_t ry, int& k) {
    if (PickNod(x, y, k)) return true;
    k = CountOf(nodTable) + 1;
    return x == rx && y == ry;
}

// Whether a pick at x, y would choose a node placed at the point at, rather than an existing node;
// at must itself lie inside the reach circle.
bool PickFindsNodAt(int32_t x, int32_t y, IntPoint at) {
    const int64_t reach = PickReach();
    const int64_t dx = int64_t{at.x} - x, dy = int64_t{at.y} - y;
    if (std::llabs(dx) >= reach || std::llabs(dy) >= reach || dx * dx + dy * dy >= reach * reach)
        return false;
    // PickNod keeps the first of equally near nodes: one made after the last wins only nearer.
    int k = 0;
    // No existing node is in reach, so the new one would be the only candidate.
    if (!PickNod(x, y, k)) return true;
    const int64_t ex = int64_t{nodTable[k - 1].x} - x, ey = int64_t{nodTable[k - 1].y} - y;
    return dx * dx + dy * dy < ex * ex + ey * ey;
}

// A panel of the current level whose outline holds node k (1-based) but whose alignment doesn't
// end at that node, so the node lies on it partway; the first in table order wins. A missing node
// leaves the loop unrun and gives the miss value.
bool FindPanThroughNod(int k, int& pan) {
    const NodRec* node = nodTable.at(k - 1);
    const auto& pans = panTables[static_cast<size_t>(Level())];
    for (int i = 0; node && i < CountOf(pans); ++i) {
        const AlignRec* al = alignTable.at(pans[i].align);
        if (!al || al->nodA == k - 1 || al->nodB == k - 1) continue;
        if (PanContainsPoint(&pans[i], node->x, node->y)) {
            pan = i + 1;
            return true;
        }
    }
    pan = CountOf(pans) + 1;
    return false;
}

// First panel of the level whose outline holds the point; an out-of-range level returns false with
// k untouched.
bool PickPanAtLiv(int level, int32_t x, int32_t y, int& k) {
    if (level < 0 || level >= kMaxLiv) return false;
    const auto& pans = panTables[static_cast<size_t>(level)];
    for (int i = 0; i < CountOf(pans); ++i) {
        if (PanContainsPoint(&pans[i], x, y)) {
            k = i + 1;
            return true;
        }
    }
    k = CountOf(pans) + 1;
    return false;
}

bool PickPan(int32_t x, int32_t y, int& k) {
    return PickPanAtLiv(Level(), x, y, k);
}

// First floor of the current level whose outline holds the point. Floors with no polygon record
// are skipped, and the outline length is clamped to its array.
bool PickSol(int32_t x, int32_t y, int& k) {
    const auto& sols = solTables[static_cast<size_t>(Level())];
    for (int i = 0; i < CountOf(sols); ++i) {
        const SolRec& s = sols[i];
        if (!solPolyTable.at(s.poly)) continue;
        const int n = std::clamp<int>(s.outlineCount, 0, static_cast<int>(s.outline.size()));
        if (PointInPolygon(s.outline.data(), n, true, x, y)) {
            k = i + 1;
            return true;
        }
    }
    k = CountOf(sols) + 1;
    return false;
}

// Openings of panel k hit in plan. Even on a miss, a gets the point's abscissa along the panel,
// but nothing is set when the panel or its alignment is missing.
bool PickAprInPanPlan(int k, int32_t x, int32_t y, int& apr, int& a) {
    const PanRec* p = PanOf(k, Level());
    if (!p || !PlanAbscissa(*p, x, y, a)) return false;
    return AprAtAbscissa(*p, a, apr);
}

// As above for a given level, without handing back the abscissa.
bool PickAprInPanPlanAtLiv(int k, int level, int32_t x, int32_t y, int& apr) {
    const PanRec* p = PanOf(k, level);
    int a = 0;
    if (!p || !PlanAbscissa(*p, x, y, a)) return false;
    return AprAtAbscissa(*p, a, apr);
}

// Openings hit in the panel's elevation, where x runs along the panel and y = 0 is half the
// level's height. Each opening is a five-point outline: its sides, sill and head, plus an apex
// lintelRise above the head at its centre. For example, a level of 3000 gives a base of -1500, and
// sill 900 with height 1200 put the bottom at -600 and the top at 600.
bool PickAprInPanElevation(int k, int32_t x, int32_t y, int& apr) {
    const int level = Level();
    const PanRec* p = PanOf(k, level);
    if (!p) return false;
    const int64_t base = -int64_t{livTable[static_cast<size_t>(level)].height} / 2;
    const int n = std::clamp<int>(p->openingCount, 0, kMaxPanAprs);
    for (int j = 0; j < n; ++j) {
        const AprEntry& e = p->aprs[static_cast<size_t>(j)];
        const AprRec* t = aprTable.at(e.aprType);
        if (!t) continue;
        // Without mirroredView the centre's sign flips, so abscissas run the other way.
        const int64_t c = mirroredView ? e.centre : -int64_t{e.centre};
        const int64_t half = t->width / 2;
        const int64_t bottom = base + e.sill, top = bottom + t->height;
        auto pt = [](int64_t px, int64_t py) {
            return IntPoint{TruncToInt32(static_cast<double>(px)),
                            TruncToInt32(static_cast<double>(py))};
        };
        const std::array<IntPoint, 5> outline = {pt(c - half, bottom), pt(c + half, bottom),
                                                 pt(c + half, top), pt(c, top + t->lintelRise),
                                                 pt(c - half, top)};
        if (PointInPolygon(outline.data(), 5, true, x, y)) {
            apr = j + 1;
            return true;
        }
    }
    apr = n + 1;
    return false;
}

// First tie of the current level that TirHit reports for the point.
bool PickTir(int32_t x, int32_t y, int& k) {
    const auto& ties = tirTables[static_cast<size_t>(Level())];
    for (int i = 0; i < CountOf(ties); ++i) {
        if (TirHit(ties[i], x, y)) {
            k = i + 1;
            return true;
        }
    }
    k = CountOf(ties) + 1;
    return false;
}

// First tie end inside the reach square, with no circle test here; ties are scanned in order, end
// 0 before end 1. pan is the end's stored panel index plus one, so an end anchored on no panel
// (-1) gives 0. On a miss only tie is set.
bool PickTirEnd(int32_t x, int32_t y, int& tie, int& pan, int& end) {
    const int64_t reach = PickReach();
    const auto& ties = tirTables[static_cast<size_t>(Level())];
    for (int i = 0; i < CountOf(ties); ++i) {
        for (int e = 0; e < 2; ++e) {
            const IntPoint q = ties[i].ends[static_cast<size_t>(e)];
            if (std::llabs(int64_t{q.x} - x) < reach && std::llabs(int64_t{q.y} - y) < reach) {
                tie = i + 1;
                pan = ties[i].pans[static_cast<size_t>(e)] + 1;
                end = e;
                return true;
            }
        }
    }
    tie = CountOf(ties) + 1;
    return false;
}

// First rib of the given wall whose abscissa lies less than 10 from x.
bool FindRibNearAbscissa(int32_t x, int wall, int& k) {
    for (int i = 0; i < CountOf(ribTable); ++i) {
        if (ribTable[i].wall == wall && std::llabs(int64_t{ribTable[i].x} - x) < 10) {
            k = i + 1;
            return true;
        }
    }
    k = CountOf(ribTable) + 1;
    return false;
}

// Segment of panel k (1-based) hit by the point; nothing is picked unless modelState[3] is set.
// The panel's own record lists indexes into its wall's segments. Each list length is clamped to
// both its stored count and its array, and out-of-range indexes are skipped. A hit is the
// segment's origin exactly, or a projection along its direction within half its length either way.
// trt is 1-based and untouched on a miss.
bool PickSegment(int level, int k, int32_t x, int32_t y, int& trt) {
    if (!modelState[3]) return false;
    const PanTrtRec* own = FindPanTrt(level, k - 1);
    const ParRec* wall = own ? FindParRec(level, own->par) : nullptr;
    if (!wall) return false;
    const size_t count = std::min<size_t>(std::max<int16_t>(own->count, 0), own->trts.size());
    const size_t used = std::min<size_t>(std::max<int16_t>(wall->trtCount, 0), wall->trts.size());
    for (size_t i = 0; i < count; ++i) {
        const int16_t s = own->trts[i];
        if (s < 0 || static_cast<size_t>(s) >= used) continue;
        const TrtRec& t = wall->trts[static_cast<size_t>(s)];
        const double along = (x - t.x) * t.cos + (y - t.y) * t.sin;
        if ((t.x == x && t.y == y) || std::fabs(along) < t.length / 2) {
            trt = s + 1;
            return true;
        }
    }
    return false;
}

// Joist layout of floor i (0-based) on the current level. Outline vertices are projected on the
// normal to the joist direction, and start is the vertex of lowest projection (the later of ties,
// by '<='). count is how many spacings fit the span, and the return is the first joist's offset,
// centring the joists in the span. For example, angle 0 gives d = y; y from 0 to 4000 with spacing
// 500 gives count 8 and 0 + (4000 - 3500) / 2 = 250, so joists run from 250 to 3750.
int32_t JoistLayout(int i, int& start, int& count) {
    start = 0;
    count = 0;
    const SolRec* s = solTables[static_cast<size_t>(Level())].at(i);
    const int n = s ? std::clamp<int>(s->outlineCount, 0, static_cast<int>(s->outline.size())) : 0;
    // A floor without an outline has no span to lay joists across.
    if (n == 0) return 0;
    const double alpha = s->joistAngle * std::numbers::pi / 180.0;
    const double sn = std::sin(alpha), cs = std::cos(alpha);
    double lo = 1e30, hi = -1e30;
    for (int j = 0; j < n; ++j) {
        const IntPoint q = s->outline[static_cast<size_t>(j)];
        const double d = -static_cast<double>(q.x) * sn + static_cast<double>(q.y) * cs;
        if (d <= lo) {
            lo = d;
            start = j;
        }
        hi = std::max(hi, d);
    }
    const ImpRec* imp = impTable.at(s->impType);
    const double raw = imp ? imp->joistSpacing : 0.0;
    // Spacings below 2 count as 1, so the division never meets zero.
    const double spacing = raw < 2 ? 1.0 : raw;
    const double span = hi - lo;
    count = TruncToInt32(span / spacing);
    return RoundToInt(lo + (span - raw * (count - 1)) * 0.5);
}
