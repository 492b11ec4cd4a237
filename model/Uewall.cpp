/*
 * Builds the wall model from the panels of every level and serves lookups into it. An alignment
 * carrying a panel is cut into lines at the interior nodes where another alignment continues it,
 * and collinear lines that share a node are linked into chains. Each chain becomes a wall with its
 * nodes and running abscissas; at each level its lines are grouped by panel into runs, and each
 * run is cut into stretches with plan position, base, top and height. BuildWallModel drives the
 * build and discards everything on failure or when memory runs out. The Find accessors read the
 * tables only while modelState[3] is set, and only within the snapshot sizes.
 */
#include "model/Uewall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <new>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uerib.h"
#include "model/Uetir.h"
#include "model/Umcp.h"
#include "model/Ungmtry.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

// Directions are compared modulo 1800, so a=10, b=1790 gives d=1780 and a gap of min(1780, 20) =
// 20.
int AngleGap(int a, int b) {
    int d = std::abs(a - b);
    return std::min(d, 1800 - d);
}

// Casting through uint16_t keeps a negative index from sign-extending into the high half; lo=3,
// hi=7 gives 0x00030007. The key holds no order of its own, so callers pass the smaller node
// first.
uint32_t LineKey(int16_t lo, int16_t hi) {
    return (static_cast<uint32_t>(static_cast<uint16_t>(lo)) << 16) | static_cast<uint16_t>(hi);
}

// The line joining the two nodes, appended when there is none; the panel is recorded for its
// level. -1 when the table cannot grow.
int FindOrAddParLine(int16_t a, int16_t b, int level, int16_t pan, int16_t align) {
    // The line's length and angle come from the panel's alignment, not from the two nodes alone.
    const AlignRec& al = alignTable[align];
    int q = FindParLine(a, b);
    if (q < 0) {
        ParLineRec line{};
        line.node0 = std::min(a, b);
        line.node1 = std::max(a, b);
        // Folds any angle into [0, 1800): -10 gives (-10 + 1800) % 1800 = 1790, so AngleGap can
        // compare it.
        line.angle = static_cast<int16_t>(((al.angle % 1800) + 1800) % 1800);
        line.align = align;
        line.prev = line.next = -1;
        // Only the slots of existing levels, capped at 12, are marked as having no panel; the rest
        // stay zeroed by the value-initialisation above.
        for (int l = 0; l < modelCounts.livCount && l < 12; ++l)
            line.pans[l] = -1;
        const NodRec& n0 = nodTable[line.node0];
        const NodRec& n1 = nodTable[line.node1];
        // The length is the node span projected on the alignment's direction, so a slight offset
        // across the alignment does not lengthen the line.
        double along = (static_cast<double>(n1.x) - n0.x) * al.dirCos +
                       (static_cast<double>(n1.y) - n0.y) * al.dirSin;
        line.length = TruncToInt32(std::fabs(along));
        // The count is raised before Grow, which sizes the table to it. A count that overflows
        // int16 to zero or below, or a failed Grow, gives -1.
        parLines.countRef() = static_cast<int16_t>(parLines.count() + 1);
        if (parLines.count() <= 0 || !parLines.Grow()) return -1;
        q = parLines.count() - 1;
        parLines[q] = line;
        WallModel& w = theModel.walls;
        // Keeping lineIndexCount equal to the table count is what lets FindParLine trust the
        // index.
        w.lineIndex.emplace(LineKey(line.node0, line.node1), static_cast<int16_t>(q));
        w.lineIndexCount = parLines.count();
    }
    // Both new and existing lines take the panel for this level; a later panel on the same line at
    // that level overwrites an earlier one.
    parLines[q].pans[static_cast<size_t>(level)] = pan;
    return q;
}

// The nodes strictly inside an alignment where another alignment continues it, by their
// position along it. They depend on the alignment alone, so each is found once for all levels,
// and only among the nodes near it.
class NodesOnAlignments {
public:
    // One slot per alignment for the memoised node lists, and the grid over every node position is
    // built once here.
    NodesOnAlignments() : m_found(static_cast<size_t>(std::max(alignTable.count(), 0))) {
        std::vector<IntPoint> points;
        for (const NodRec& n : nodTable)
            points.push_back({n.x, n.y});
        m_cells.emplace(points);
    }

    // The first call for an alignment computes its list; later calls return the stored one,
    // whatever the level.
    const std::vector<std::pair<double, int16_t>>& Of(int16_t align) {
        Found& f = m_found[static_cast<size_t>(align)];
        if (f.done) return f.nodes;
        f.done = true;
        const AlignRec* al = &alignTable[align];
        const NodRec& first = nodTable[al->nodA];
        Candidates(*al, m_candidates);
        // Candidates are 0-based table indices, while NodOnAlign takes a 1-based node number,
        // hence n + 1.
        for (const int32_t n : m_candidates) {
            if (!NodOnAlign(al, n + 1) || !CollinearAlignAtNod(static_cast<int16_t>(n), align))
                continue;
            double along = (static_cast<double>(nodTable[n].x) - first.x) * al->dirCos +
                           (static_cast<double>(nodTable[n].y) - first.y) * al->dirSin;
            f.nodes.emplace_back(along, static_cast<int16_t>(n));
        }
        // The stable sort keeps ascending node order among nodes at the same position along the
        // alignment.
        std::stable_sort(f.nodes.begin(), f.nodes.end(),
                         [](const auto& a, const auto& b) { return a.first < b.first; });
        return f.nodes;
    }

private:
    struct Found {
        bool done = false;
        std::vector<std::pair<double, int16_t>> nodes;
    };

    // Every node that NodOnAlign could take, ascending. It takes a node within 100 mm across
    // the alignment's frame of its first node and between its ends: inside the box of the two
    // ends widened by that, by the second end's distance across the frame and by the
    // truncations. A frame whose direction is not a unit vector gets every node.
    void Candidates(const AlignRec& al, std::vector<int32_t>& out) const {
        // The search box has to hold every node NodOnAlign would accept, so it is widened rather
        // than tightened.
        const NodRec& a = nodTable[al.nodA];
        const NodRec& b = nodTable[al.nodB];
        const double c = al.dirCos, s = al.dirSin;
        const double across =
            -s * (static_cast<double>(b.x) - a.x) + c * (static_cast<double>(b.y) - a.y);
        const double margin = 200.0 + std::fabs(across);
        // The test is written negated so that a NaN direction also falls back to the full node
        // list.
        if (!(std::fabs(c * c + s * s - 1.0) < 1e-12) || !std::isfinite(margin)) {
            out.resize(static_cast<size_t>(nodTable.count()));
            for (size_t i = 0; i < out.size(); ++i)
                out[i] = static_cast<int32_t>(i);
            return;
        }
        m_cells->Within(std::min<double>(a.x, b.x) - margin, std::min<double>(a.y, b.y) - margin,
                        std::max<double>(a.x, b.x) + margin, std::max<double>(a.y, b.y) + margin,
                        out);
    }

    std::vector<Found> m_found;
    std::optional<PointCells> m_cells;
    std::vector<int32_t> m_candidates;
};

// The lines of every panel of every level, each alignment cut at the nodes lying on it where
// another alignment continues in the same direction.
bool BuildParLines() {
    NodesOnAlignments nodesOn;
    for (int level = 0; level < modelCounts.livCount && level < 12; ++level) {
        const auto& pans = panTables[level];
        // The allocated() check stops the loop on a level whose panel table was never allocated.
        for (int k = 0; k < pans.count() && pans.allocated(); ++k) {
            const AlignRec* al = alignTable.at(pans[k].align);
            // Panels whose alignment or either of its end nodes is missing give no line.
            if (!al || !nodTable.at(al->nodA) || !nodTable.at(al->nodB)) continue;
            const auto& onLine = nodesOn.Of(pans[k].align);
            int16_t from = al->nodA;
            // Runs once more than the interior nodes: with interior nodes 5 and 9 the lines are
            // nodA-5, 5-9 and 9-nodB.
            for (size_t i = 0; i <= onLine.size(); ++i) {
                int16_t to = i < onLine.size() ? onLine[i].second : al->nodB;
                if (FindOrAddParLine(from, to, level, static_cast<int16_t>(k), pans[k].align) < 0) {
                    // A partial table is dropped so that no half-built set of lines stays behind.
                    parLines.countRef() = 0;
                    return false;
                }
                from = to;
            }
        }
    }
    // Also false when no panel produced a line at all.
    return parLines.count() > 0;
}

// The lines at each node, ascending.
using LinesAtNodes = std::vector<std::vector<int16_t>>;

LinesAtNodes LinesAt() {
    // One list per node; a line is listed at both of its nodes.
    LinesAtNodes at(static_cast<size_t>(std::max(nodTable.count(), 0)));
    for (int q = 0; q < parLines.count(); ++q)
        for (const int16_t n : {parLines[q].node0, parLines[q].node1})
            if (n >= 0 && static_cast<size_t>(n) < at.size()) {
                auto& list = at[static_cast<size_t>(n)];
                // Lines are visited in ascending order, so each list stays sorted. The back()
                // check stops a line whose two nodes are the same from being listed twice at that
                // node.
                if (list.empty() || list.back() != q) list.push_back(static_cast<int16_t>(q));
            }
    return at;
}

// The first line that continues line q forward (past its end) or backward: collinear, sharing a
// node with q, and not yet continued on that side itself. The lines sharing a node with q are
// those listed at its two nodes.
int FindParLink(const LinesAtNodes& at, int q, bool forward) {
    const ParLineRec& line = parLines[q];
    // The line already linked on the opposite side is passed over, so a chain never folds back
    // onto itself.
    const int16_t skip = forward ? line.prev : line.next;
    int best = -1;
    for (const int16_t n : {line.node0, line.node1}) {
        if (n < 0 || static_cast<size_t>(n) >= at.size()) continue;
        for (const int16_t p : at[static_cast<size_t>(n)]) {
            // Lists are ascending, so once p reaches best no lower line can follow. The result is
            // the lowest-numbered match over both nodes.
            if (best >= 0 && p >= best) break;
            const ParLineRec& c = parLines[p];
            // A forward link from q sets the candidate's prev, so the candidate must still be free
            // on that side.
            const int16_t taken = forward ? c.prev : c.next;
            // AngleGap below 20 is the only collinearity test applied to the candidate.
            if (p != q && p != skip && taken < 0 && AngleGap(line.angle, c.angle) < 20) {
                best = p;
                break;
            }
        }
    }
    return best;
}

// Links a line to the collinear lines sharing a node with it, and those in turn, depth first:
// forward from each line, then backward.
void LinkParLine(const LinesAtNodes& at, int start) {
    struct Frame {
        int q;
        int stage;
    };
    // An explicit stack replaces recursion, so a long chain cannot exhaust the call stack.
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
        const int q = stack.back().q;
        // Stage 0 links forward, stage 1 backward, and stage 2 pops the frame. The post-increment
        // advances the frame before it is handled.
        const int stage = stack.back().stage++;
        if (stage > 1) {
            stack.pop_back();
            continue;
        }
        const bool forward = stage == 0;
        ParLineRec& line = parLines[q];
        // A side that is already linked, perhaps from a neighbour's walk, is not searched again.
        if ((forward ? line.next : line.prev) >= 0) continue;
        const int p = FindParLink(at, q, forward);
        if (p < 0) continue;
        (forward ? line.next : line.prev) = static_cast<int16_t>(p);
        (forward ? parLines[p].prev : parLines[p].next) = static_cast<int16_t>(q);
        // The newly linked line is explored in turn, so the whole chain is linked from one start.
        stack.push_back({p, 0});
    }
}

} // namespace

int FindParLine(int16_t a, int16_t b) {
    int16_t lo = std::min(a, b), hi = std::max(a, b);
    const WallModel& w = theModel.walls;
    // The index is used only when its count matches the table; a stale or invalid index (-1) sends
    // the search to the linear scan.
    if (w.lineIndexCount >= 0 && w.lineIndexCount == parLines.count() && parLines.allocated()) {
        const auto it = w.lineIndex.find(LineKey(lo, hi));
        // With a valid index a miss is final, and no scan follows.
        if (it == w.lineIndex.end()) return -1;
        const int q = it->second;
        // The stored line's nodes are checked against the key before it is trusted; a mismatch
        // falls through to the scan.
        if (q < parLines.count() && parLines[q].node0 == lo && parLines[q].node1 == hi) return q;
    }
    for (int i = 0; i < parLines.count() && parLines.allocated(); ++i)
        if (parLines[i].node0 == lo && parLines[i].node1 == hi) return i;
    return -1;
}

bool RebuildWalls() {
    // Nothing is rebuilt while a batch edit is under way, and the old lines stay.
    if (batchEditActive) return false;
    WallModel& w = theModel.walls;
    parLines.Free();
    parLines.countRef() = 0;
    modelCounts.parLineCapacity = 0;
    w.lineIndex.clear();
    w.lineIndexCount = 0;
    if (!BuildParLines()) {
        w.lineIndex.clear();
        // -1 marks the index as unusable whenever lines remain, so FindParLine scans them
        // linearly.
        w.lineIndexCount = parLines.count() == 0 ? 0 : -1;
        return false;
    }
    const LinesAtNodes at = LinesAt();
    // Each line is offered as a start, and LinkParLine skips sides that an earlier chain has
    // already linked.
    for (int q = 0; q < parLines.count(); ++q)
        LinkParLine(at, q);
    return true;
}

namespace {

constexpr int kParListStep = 4;
constexpr int kEntryStep = 16;
constexpr int kTrtStep = 16;

// Numbers the stretches of one build in the order they are made.
int16_t trtSerial = 0;

int32_t Saturate32(int64_t v) {
    return SaturateToInt32(v);
}

void AddCheckMessage(std::string text) {
    // The message list is created on first use; each message also sets modelState[2].
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    checkMessages->push_back(std::move(text));
    modelState[2] = 1;
}

// "! Impossibile costruire la parete ..." naming the wall's first nodes (1-based): all of
// them up to 4 lines, else the first 6.
void ReportWall(const std::vector<int16_t>& nodes, int lineCount) {
    // A wall of up to 4 lines shows all its nodes (3 lines give 4 nodes); a longer one shows 6, so
    // 10 lines still show 6.
    const size_t shown =
        std::min(nodes.size(), static_cast<size_t>(lineCount <= 4 ? lineCount + 1 : 6));
    std::string list;
    for (size_t i = 0; i < shown; ++i)
        list += " " + std::to_string(nodes[i] + 1);
    AddCheckMessage(FillText(LoadStr(30440), {list}));
}

IntPoint NodPoint(int n) {
    const NodRec* r = nodTable.at(n);
    // A missing node stands at the origin rather than failing the build.
    return r ? IntPoint{r->x, r->y} : IntPoint{0, 0};
}

bool AppendParList() {
    const int n = modelCounts.parListCount + 1;
    // The count is raised only after the growth succeeds, so a failure leaves the list as it was.
    if (!GrowCountedArray(parList, modelCounts.parListCapacity, n, kParListStep)) return false;
    parList[static_cast<size_t>(n - 1)] = ParListRec{};
    modelCounts.parListCount = static_cast<int16_t>(n);
    return true;
}

// Follows the links from line start to the end of its chain. The walk is bounded by the line
// count, so links that run in a circle fail the wall instead of running on.
bool BuildParPath(ParListRec& rec, int start) {
    const int lineCount = parLines.count();
    std::vector<int16_t> chain;
    bool ended = true;
    for (int q = start; q >= 0; q = parLines[q].next) {
        // Only a circle of links, or a link past the table, can make the chain longer than the
        // line count.
        if (q >= lineCount || static_cast<int>(chain.size()) >= lineCount) {
            ended = false;
            break;
        }
        chain.push_back(static_cast<int16_t>(q));
    }
    const size_t n = chain.size();
    const ParLineRec& first = parLines[chain.front()];
    // The walk starts at the end of the first line that the second line does not touch: for (3,7)
    // then (7,12) it starts at 3.
    int16_t node = first.node0;
    if (n > 1) {
        const ParLineRec& second = parLines[chain[1]];
        if (first.node0 == second.node0 || first.node0 == second.node1) node = first.node1;
    }
    rec.count = static_cast<int16_t>(n);
    rec.lines = chain;
    rec.nodes.assign(1, node);
    rec.lengths.clear();
    rec.abscissas.assign(1, 0);
    int64_t total = 0;
    for (int16_t q : chain) {
        const ParLineRec& line = parLines[q];
        // Each step moves to the far end of the line from the current node.
        node = line.node0 == node ? line.node1 : line.node0;
        total += line.length;
        rec.nodes.push_back(node);
        rec.lengths.push_back(line.length);
        // Abscissas accumulate from 0; line lengths 4000 and 2500 give abscissas 0, 4000, 6500 and
        // a total of 6500.
        rec.abscissas.push_back(Saturate32(total));
    }
    rec.total = rec.abscissas.back();
    // A wall cut short by a circle is still recorded, but it is reported and the build fails.
    if (!ended) ReportWall(rec.nodes, rec.count);
    return ended;
}

// One wall for every line that no line precedes. Lines whose links close in a circle have no
// such line: a wall started at one of them fails on its bounded walk.
bool BuildParList() {
    std::vector<bool> inWall(static_cast<size_t>(parLines.count()), false);
    // Pass 0 starts walls only at chain heads (prev < 0). Pass 1 reaches only lines left out of
    // every chain, which only links closed in a circle can leave, and their bounded walk fails.
    for (int pass = 0; pass < 2; ++pass) {
        for (int q = 0; q < parLines.count(); ++q) {
            if (inWall[static_cast<size_t>(q)] || (pass == 0 && parLines[q].prev >= 0)) continue;
            if (!AppendParList()) return false;
            // The reference is taken after the append, because growing the list may move its
            // records.
            ParListRec& wall = parList[static_cast<size_t>(modelCounts.parListCount - 1)];
            if (!BuildParPath(wall, q)) return false;
            for (int16_t line : wall.lines)
                inWall[static_cast<size_t>(line)] = true;
        }
    }
    return true;
}

// Adds a run to a wall at a level unless the previous run has the same panel.
bool AppendParEntry(ParRec& r, int16_t pan) {
    // Consecutive lines on the same panel collapse into one run: panels 4, 4, -1, 7 give runs 4,
    // -1, 7. A run with no panel (-1) is kept.
    if (r.entryCount > 0 && r.entries[static_cast<size_t>(r.entryCount - 1)].pan == pan)
        return true;
    if (!GrowCountedArray(r.entries, r.entryCapacity, r.entryCount + 1, kEntryStep)) return false;
    // A run has a node at each end, so the node array is kept one longer than the entry capacity.
    r.nodes.resize(static_cast<size_t>(r.entryCapacity) + 1);
    // mid and dir are filled in later by FillParRec.
    r.entries[static_cast<size_t>(r.entryCount++)] = ParEntry{pan, 0, 0};
    return true;
}

bool AppendTrt(ParRec& r, const TrtRec& t) {
    if (!GrowCountedArray(r.trts, r.trtCapacity, r.trtCount + 1, kTrtStep)) return false;
    r.trts[static_cast<size_t>(r.trtCount++)] = t;
    return true;
}

// The mean height of a bottom profile over [lo, hi]; outside the profile its end heights hold.
double ProfileMean(const std::array<int32_t, 32>& xs, const std::array<int32_t, kMaxProfPoints>& ys,
                   int count, double lo, double hi) {
    const int n = std::clamp(count, 0, kMaxProfPoints);
    // An empty profile has zero height and a one-point profile is flat.
    if (n == 0) return 0.0;
    if (n == 1) return ys[0];
    auto on = [&](int k, double x) {
        return ys[k] + (static_cast<double>(ys[k + 1]) - ys[k]) * (x - xs[k]) / (xs[k + 1] - xs[k]);
    };
    // An empty or reversed range gives the height at lo instead of a mean.
    if (hi <= lo) {
        if (lo <= xs[0]) return ys[0];
        for (int k = 0; k + 1 < n; ++k)
            if (xs[k] < xs[k + 1] && xs[k] <= lo && lo <= xs[k + 1]) return on(k, lo);
        return ys[n - 1];
    }
    // Area of the profile over the range. For xs {0, 1000} and ys {0, 100} over [500, 1500]: the
    // flat part past 1000 gives 50000, the segment from 500 to 1000 gives 37500, and the mean is
    // 87500 / 1000 = 87.5.
    double area = 0.0;
    if (lo < xs[0]) area += ys[0] * (std::min<double>(hi, xs[0]) - lo);
    if (hi > xs[n - 1]) area += ys[n - 1] * (hi - std::max<double>(lo, xs[n - 1]));
    for (int k = 0; k + 1 < n; ++k) {
        // Segments whose abscissas do not increase are skipped, so they add no area and cannot
        // divide by zero.
        if (xs[k + 1] <= xs[k]) continue;
        const double a = std::max<double>(lo, xs[k]), b = std::min<double>(hi, xs[k + 1]);
        if (b > a) area += (on(k, a) + on(k, b)) * 0.5 * (b - a);
    }
    return area / (hi - lo);
}

// The raise of a stretch's base: the larger mean of the two bottom profiles over its extent.
int32_t TrtBaseRaise(const PanRec& p, int32_t x, int32_t length, int dir) {
    // Foundations take no raise.
    if (p.kind == pkFoundation) return 0;
    const AlignRec* al = alignTable.at(p.align);
    const double half = (al ? al->length : 0) * 0.5;
    // xp measures from the alignment's middle, and its sign is turned for a run that goes against
    // the alignment. With length 6000 and x 1000, dir 1 gives -2000 and dir -1 gives 2000.
    const double xp = dir >= 1 ? x - half : half - x;
    const double w = length * 0.5;
    const double m1 = ProfileMean(p.prof1X, p.prof1Y, p.profCount1, xp - w, xp + w);
    // The second profile is read mirrored, at -xp.
    const double m2 = ProfileMean(p.prof2X, p.prof2Y, p.profCount2, -xp - w, -xp + w);
    return RoundToInt(std::max(m1, m2));
}

// Total height of a stretch whose top stands a above its base's reference.
int32_t TrtHeight(const PanRec& p, int level, int32_t a) {
    if (p.kind == pkFoundation) {
        const FndRec* f = fndTable.at(p.type);
        // A foundation adds its type's height, or 0 when the type is missing.
        return Saturate32(int64_t{a} + (f ? f->height : 0));
    }
    return Saturate32(int64_t{a} + livTable[static_cast<size_t>(level)].height);
}

// The floor raises at the first and last node of a run: the largest raise of the floors of the
// level that have an edge along the panel's alignment; 0 and 0 without such a floor.
void RunEndRaises(int level, const PanRec& p, int dir, int32_t& start, int32_t& end) {
    const AlignRec* al = alignTable.at(p.align);
    // Starts the maximum at minus the level height, so any floor raise found replaces it.
    const int32_t none = Saturate32(-int64_t{livTable[static_cast<size_t>(level)].height});
    start = end = none;
    // The buffer is reused between calls on the same thread.
    static thread_local std::vector<FloorOnEdge> floors;
    if (al) FloorsAlong(level, al->nodA, al->nodB, floors);
    if (!al || floors.empty()) {
        start = end = 0;
        return;
    }
    for (const FloorOnEdge& f : floors) {
        const SolRec& s = solTables[static_cast<size_t>(level)][f.floor];
        const int n = std::clamp<int>(solPolyTable[s.poly].count, 0, 16);
        // Edge place runs to the next vertex of the floor's polygon, wrapping to vertex 0 after
        // the last.
        const int i = f.place, j = (i + 1) % n;
        // An edge from the alignment's first node, which both of its ends are when they meet.
        const bool fromA = f.forward || al->nodA == al->nodB;
        const int32_t atA = s.raises[static_cast<size_t>(fromA ? i : j)];
        const int32_t atB = s.raises[static_cast<size_t>(fromA ? j : i)];
        // A run with dir > 0 goes from nodA to nodB, so its first node takes the raise at A.
        start = std::max(start, dir > 0 ? atA : atB);
        end = std::max(end, dir > 0 ? atB : atA);
    }
}

struct OpeningCut {
    int64_t a; // centre along the wall
    int64_t r; // half extent with the reveals
    int32_t sill;
    int32_t height;
};

// The stretches of the panel runs of wall w at a level. False when a panel on a run of some
// length yields none, or memory runs out.
bool BuildTrtRecs(int level, int w) {
    ParRec& r = parTables[static_cast<size_t>(level)][static_cast<size_t>(w)];
    auto& panTrts = panTrtTables[static_cast<size_t>(level)];
    for (int i = 0; i < r.entryCount; ++i) {
        const ParEntry e = r.entries[static_cast<size_t>(i)];
        // A run with no panel at this level gets no stretches.
        if (e.pan < 0) continue;
        const PanRec* p = panTables[static_cast<size_t>(level)].at(e.pan);
        if (!p || static_cast<size_t>(e.pan) >= panTrts.size()) return false;
        PanTrtRec& pt = panTrts[static_cast<size_t>(e.pan)];
        // The panel's old stretch list is emptied before it is rebuilt.
        pt.count = 0;
        pt.trts.clear();
        const ParNode& n0 = r.nodes[static_cast<size_t>(i)];
        const ParNode& n1 = r.nodes[static_cast<size_t>(i) + 1];
        const int64_t S = n0.abscissa;
        const int64_t len = int64_t{n1.abscissa} - S;
        // Runs of zero or negative length are skipped without failing.
        if (len <= 0) continue;
        // The reveal formula divides by the thickness: a panel without one cannot be cut.
        pt.par = static_cast<int16_t>(w);
        if (p->totalThick <= 0) {
            AddCheckMessage(
                FillText(LoadStr(30441), {std::to_string(e.pan + 1), std::to_string(level)}));
            continue;
        }
        int32_t startRaise = 0, endRaise = 0;
        RunEndRaises(level, *p, e.dir, startRaise, endRaise);
        const IntPoint p0 = NodPoint(n0.node), p1 = NodPoint(n1.node);
        // The direction is the chord between the run's end nodes divided by its length along the
        // wall, clamped to [-1, 1].
        const double c =
            std::clamp((static_cast<double>(p1.x) - p0.x) / static_cast<double>(len), -1.0, 1.0);
        const double s =
            std::clamp((static_cast<double>(p1.y) - p0.y) / static_cast<double>(len), -1.0, 1.0);
        // The panel's axis offset, signed by the run's direction, shifts each stretch across the
        // wall.
        const double off = static_cast<double>(e.dir) * p->axisOffset;
        // Index of this run's first stretch in the wall's array; the run's stretches run from here
        // to the end of the array.
        const int16_t first = r.trtCount;

        auto add = [&](int16_t kind, int64_t mid, int64_t length, int32_t sill,
                       int32_t openHeight) {
            TrtRec t{};
            t.serial = ++trtSerial;
            t.pan = e.pan;
            t.entry = static_cast<int16_t>(i);
            t.kind = kind;
            t.mid = Saturate32(mid);
            t.length = Saturate32(length);
            t.thickness = p->totalThick;
            t.sill = sill;
            t.openHeight = openHeight;
            t.cos = c;
            t.sin = s;
            // d is the stretch's middle measured from the start of the run.
            const int64_t d = t.mid - S;
            // The plan point lies d along the chord and off along its left normal (-s, c).
            t.x = p0.x + d * c - off * s;
            t.y = p0.y + d * s + off * c;
            t.base = TrtBaseRaise(*p, Saturate32(d), t.length, e.dir);
            const double ld = static_cast<double>(len), dd = static_cast<double>(d);
            // The top is interpolated between the raises at the run's ends. With len 4000, d 1000,
            // start 0 and end 400 it gives 1000 * 400 / 4000 = 100.
            t.top = TruncToInt32((ld - dd) * startRaise / ld + dd * endRaise / ld);
            // The height is top minus base plus the level's height, or the foundation's height.
            t.height = TrtHeight(*p, level, Saturate32(int64_t{t.top} - t.base));
            if (kind == tkBeamStrip) {
                const TrvRec* trv = trvTable.at(p->type);
                // A beam strip's openHeight is its height less one tenth of the beam type's
                // totalHeight, or the full height when the type is missing.
                t.openHeight = Saturate32(int64_t{t.height} - (trv ? trv->totalHeight / 10 : 0));
            }
            return AppendTrt(r, t);
        };

        if (p->kind == pkBeam) {
            // A beam panel gives a single strip over the whole run.
            if (!add(tkBeamStrip, S + len / 2, len, 0, 0)) return false;
        } else {
            std::vector<OpeningCut> cuts;
            const double t = p->totalThick;
            for (int j = 0; j < std::clamp<int>(p->openingCount, 0, kMaxPanAprs); ++j) {
                const AprEntry& a = p->aprs[static_cast<size_t>(j)];
                const AprRec* type = aprTable.at(a.aprType);
                if (!type) continue;
                // The reveal terms scale with u = mazzetta / thickness. Thickness 300, mazzetta
                // 150, quadro 100, sguincio 60 and width 1200 give u 0.5, wd trunc(50 + 45) = 95
                // and half 600 + 100 + 60 - 95 = 665.
                const double u = type->mazzetta / t;
                const int64_t wd = static_cast<int64_t>(
                    std::trunc(type->quadro * u + (u + 1) * type->sguincio * 0.5));
                const int64_t half = type->width / 2 + int64_t{type->quadro} + type->sguincio - wd;
                cuts.push_back(
                    {int64_t{e.mid} + int64_t{e.dir} * a.centre, half, a.sill, type->height});
            }
            // Openings are sorted along the wall so that piers fill the gaps between them in
            // order.
            std::stable_sort(cuts.begin(), cuts.end(),
                             [](const OpeningCut& x, const OpeningCut& y) { return x.a < y.a; });
            int64_t x = S;
            for (const OpeningCut& o : cuts) {
                // A pier fills the gap before each opening. With S 0, len 5000 and one cut at 2000
                // with r 665 the stretches are: a pier with mid 667 and length 1335, the opening
                // with length 1330, and a pier with mid 3832 and length 2335.
                if (x < o.a - o.r && !add(tkPier, (x + o.a - o.r) / 2, o.a - o.r - x, 0, 0))
                    return false;
                if (!add(tkOpeningStrip, o.a, 2 * o.r, o.sill, o.height)) return false;
                // Overlapping openings leave no gap, so no pier is made between them; cuts are not
                // clipped to the run.
                x = o.a + o.r;
            }
            if (x < S + len && !add(tkPier, (x + S + len) / 2, S + len - x, 0, 0)) return false;
        }
        // A thick panel on a run of positive length must give at least one stretch.
        if (r.trtCount == first) return false;
        pt.par = static_cast<int16_t>(w);
        pt.count = static_cast<int16_t>(r.trtCount - first);
        // The panel keeps the indices of its stretches in the wall's stretch array.
        for (int16_t k = first; k < r.trtCount; ++k)
            pt.trts.push_back(k);
    }
    return true;
}

// The nodes, abscissas, middles and directions of the runs of wall w at a level, then its
// stretches.
bool FillParRec(int level, int w) {
    ParRec& r = parTables[static_cast<size_t>(level)][static_cast<size_t>(w)];
    const ParListRec& wall = parList[static_cast<size_t>(w)];
    // The wall's first node stands at abscissa 0.
    r.nodes[0] = ParNode{wall.nodes[0], 0, 0};
    int c = 0;
    for (int i = 0; i < r.entryCount; ++i) {
        ParEntry& e = r.entries[static_cast<size_t>(i)];
        const int from = c;
        // Steps over the wall's lines whose panel at this level is the entry's, matching the way
        // AppendParEntry collapsed them.
        while (c < wall.count &&
               parLines[wall.lines[static_cast<size_t>(c)]].pans[static_cast<size_t>(level)] ==
                   e.pan)
            ++c;
        // A run that matches no line means the entries and the lines disagree, and the wall fails.
        if (c == from) return false;
        const ParNode& start = r.nodes[static_cast<size_t>(i)];
        r.nodes[static_cast<size_t>(i) + 1] =
            ParNode{wall.nodes[static_cast<size_t>(c)], 0, wall.abscissas[static_cast<size_t>(c)]};
        e.mid = Saturate32(
            (int64_t{start.abscissa} + r.nodes[static_cast<size_t>(i) + 1].abscissa) / 2);
        e.dir = 0;
        if (e.pan >= 0) {
            const PanRec* p = panTables[static_cast<size_t>(level)].at(e.pan);
            const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
            // dir is 1 when the run starts at its alignment's first node and -1 otherwise; it
            // stays 0 for a run without a panel.
            e.dir = al && al->nodA == start.node ? 1 : -1;
        }
    }
    return BuildTrtRecs(level, w);
}

// The analysis numbers the piers of a level, and counts its piers and spandrels, in 16 bits:
// a level with more of either would be analysed into results that cannot be saved.
bool LevelElementsFit() {
    constexpr int64_t kMax = std::numeric_limits<int16_t>::max();
    bool fit = true;
    // Every level is checked and reported before the result is returned, so all overflowing levels
    // are named.
    for (int l = 0; l < std::clamp<int>(modelCounts.livCount, 0, 12); ++l) {
        int64_t piers = 0, spandrels = 0;
        for (int w = 0; w < modelCounts.parCount; ++w) {
            const ParRec& r = parTables[static_cast<size_t>(l)][static_cast<size_t>(w)];
            const size_t n = std::min(r.trts.size(), static_cast<size_t>(std::max<int>(r.trtCount, 0)));
            for (const TrtRec& t : std::span(r.trts).first(n))
                ++(IsSegmentStretch(t) ? piers : spandrels);
        }
        if (piers > kMax || spandrels > kMax) {
            AddCheckMessage(FillText(LoadStr(9455), {std::to_string(l), std::to_string(piers),
                                                     std::to_string(spandrels)}));
            fit = false;
        }
    }
    return fit;
}

bool BuildWalls() {
    if (!RebuildWalls()) return false;
    StepShare();
    if (!BuildParList()) return false;
    StepShare();
    const int levels = std::clamp<int>(modelCounts.livCount, 0, 12);
    // One ParRec per wall at each level, sized to the wall list's capacity.
    modelCounts.parCount = modelCounts.parListCount;
    modelCounts.parCapacity = modelCounts.parListCapacity;
    for (int l = 0; l < levels; ++l) {
        const size_t li = static_cast<size_t>(l);
        parTables[li].assign(static_cast<size_t>(modelCounts.parCapacity), ParRec{});
        // A level with no panels keeps its old, empty panel-stretch table.
        if (modelCounts.panCounts[li] > 0)
            panTrtTables[li].assign(static_cast<size_t>(modelCounts.panCounts[li]), PanTrtRec{});
    }
    for (int w = 0; w < modelCounts.parCount; ++w) {
        const ParListRec& wall = parList[static_cast<size_t>(w)];
        // Every line of a wall gives each level its panel at that line; AppendParEntry collapses
        // repeats into runs.
        for (int16_t line : wall.lines)
            for (int l = 0; l < levels; ++l)
                if (!AppendParEntry(parTables[static_cast<size_t>(l)][static_cast<size_t>(w)],
                                    parLines[line].pans[static_cast<size_t>(l)]))
                    return false;
    }
    StepShare();
    for (int l = 0; l < levels; ++l) {
        for (int w = 0; w < modelCounts.parCount; ++w) {
            if (parTables[static_cast<size_t>(l)][static_cast<size_t>(w)].entryCount <= 0) continue;
            if (!FillParRec(l, w)) {
                const ParListRec& wall = parList[static_cast<size_t>(w)];
                // The failing wall is named by its nodes before the build stops.
                ReportWall(wall.nodes, wall.count);
                return false;
            }
        }
        StepShare();
    }
    // The macro panels are built only when every level's counts fit in 16 bits.
    return LevelElementsFit() && BuildMacroPanels();
}

} // namespace

bool BuildWallModel() {
    // The old model and its counts go first, so a failed build leaves nothing behind.
    FreeWallModel();
    modelState[3] = 0;
    ResetWallCounts();
    trtSerial = 0;
    bool built = false;
    try {
        built = BuildWalls();
    } catch (const std::bad_alloc&) {
        built = false;
    }
    // DiscardWallModel returns 0, so a failed build returns false.
    if (!built) return DiscardWallModel() != 0;
    // The flag is set before the snapshot, so the Find accessors read within the sizes taken here.
    modelState[3] = 1;
    SnapshotWallCounts();
    // The walls may be numbered anew: the sections are put on them by where they stand.
    PlaceRibSectionsOnWalls();
    return true;
}

int DiscardWallModel() {
    // The flag is raised and the counts snapshotted before the model is freed; the flag ends at 0
    // and the counts reset. The return value is always 0.
    modelState[3] = 1;
    SnapshotWallCounts();
    FreeWallModel();
    modelState[3] = 0;
    ResetWallCounts();
    return 0;
}

void FreeWallModel() {
    // The arrays own their storage, so everything goes whatever the recorded sizes say.
    theModel.walls.Clear();
    modelCounts.parLineCount = 0;
    modelCounts.parLineCapacity = 0;
}

namespace {

// A stored count that can index an array of the stored capacity.
bool CountFits(int count, int capacity) {
    // Example: count 5 with capacity 4 is refused, as is any negative value.
    return count >= 0 && capacity >= 0 && count <= capacity;
}

bool FailRead(ModelData& m) {
    m.walls.Clear();
    // For the live model a failed read discards the whole wall model; another model only has its
    // counts reset. Both return false.
    if (&m == &theModel) return DiscardWallModel() != 0;
    ResetWallCounts(m.counts);
    return false;
}

template <class T> void SizeTo(std::vector<T>& v, int n) {
    // Any old contents are replaced by n value-initialised records.
    v.assign(static_cast<size_t>(n), T{});
}

} // namespace

bool AllocWallModelForRead(ModelData& m) {
    ModelCounts& c = m.counts;
    WallModel& w = m.walls;
    // Every stored count is checked against its capacity, and the level count against the 12 table
    // slots, before anything is sized.
    if (c.livCount < 1 || c.livCount > 12 || !CountFits(c.parLineCount, c.parLineCapacity) ||
        !CountFits(c.parListCount, c.parListCapacity) || !CountFits(c.parCount, c.parCapacity))
        return FailRead(m);
    try {
        w.Clear();
        // The lines take the table's own step; only the count has to fit.
        if (!w.parLines.Grow()) return FailRead(m);
        // The wall list is sized to its capacity, so later appends can grow it with the same step.
        SizeTo(w.parList, c.parListCapacity);
        for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
            if (c.panCounts[l] < 0 || !CountFits(c.mcpCounts[l], c.mcpCapacities[l]))
                return FailRead(m);
            SizeTo(w.parTables[l], c.parCapacity);
            SizeTo(w.panTrtTables[l], c.panCounts[l]);
            SizeTo(w.mcpTables[l], c.mcpCounts[l]);
        }
    } catch (const std::bad_alloc&) {
        return FailRead(m);
    }
    return true;
}

// Sizes each record's own arrays from the counts stored in the records, so those records must be
// filled first; a negative count fails the whole read.
bool AllocWallListsForRead(ModelData& m) {
    ModelCounts& c = m.counts;
    WallModel& w = m.walls;
    try {
        for (int i = 0; i < c.parListCount && static_cast<size_t>(i) < w.parList.size(); ++i) {
            ParListRec& r = w.parList[static_cast<size_t>(i)];
            if (r.count < 0) return FailRead(m);
            SizeTo(r.lines, r.count);
            SizeTo(r.lengths, r.count);
            SizeTo(r.nodes, r.count + 1);
            SizeTo(r.abscissas, r.count + 1);
        }
        for (size_t l = 0; l < 12 && static_cast<int>(l) < c.livCount; ++l) {
            auto& pars = w.parTables[l];
            for (int i = 0; i < c.parCount && static_cast<size_t>(i) < pars.size(); ++i) {
                ParRec& r = pars[static_cast<size_t>(i)];
                if (!CountFits(r.entryCount, r.entryCapacity) ||
                    !CountFits(r.trtCount, r.trtCapacity) || !CountFits(r.mcpCount, r.mcpCapacity))
                    return FailRead(m);
                SizeTo(r.entries, r.entryCapacity);
                // As in AppendParEntry, the node array is kept one longer than the entry capacity.
                SizeTo(r.nodes, r.entryCapacity + 1);
                SizeTo(r.trts, r.trtCapacity);
                SizeTo(r.mcps, r.mcpCapacity);
            }
            for (PanTrtRec& r : w.panTrtTables[l]) {
                if (r.count < 0) return FailRead(m);
                SizeTo(r.trts, r.count);
            }
            for (McpRec& r : w.mcpTables[l]) {
                if (r.panCount < 0 || r.trtCount < 0) return FailRead(m);
                SizeTo(r.pans, r.panCount);
                // A macro panel holds one more node than it has panels.
                SizeTo(r.nodes, r.panCount + 1);
                SizeTo(r.trts, r.trtCount);
            }
        }
    } catch (const std::bad_alloc&) {
        return FailRead(m);
    }
    return true;
}

const ParRec* FindParRec(int level, int par) {
    const WallModelSizes& s = modelCounts.wallModelSizes;
    // Bounded by the snapshot sizes, not the live counts, so tables sized during a build or a read
    // are not reached through here.
    if (!modelState[3] || level < 0 || level >= 12 || level >= s.livCount || par < 0 ||
        par >= s.parCount)
        return nullptr;
    const auto& t = parTables[static_cast<size_t>(level)];
    return static_cast<size_t>(par) < t.size() ? &t[static_cast<size_t>(par)] : nullptr;
}

const PanTrtRec* FindPanTrt(int level, int pan) {
    const WallModelSizes& s = modelCounts.wallModelSizes;
    if (!modelState[3] || level < 0 || level >= 12 || level >= s.livCount || pan < 0 ||
        pan >= s.panCounts[static_cast<size_t>(level)])
        return nullptr;
    const auto& t = panTrtTables[static_cast<size_t>(level)];
    return static_cast<size_t>(pan) < t.size() ? &t[static_cast<size_t>(pan)] : nullptr;
}

const McpRec* FindMcp(int level, int mcp) {
    const WallModelSizes& s = modelCounts.wallModelSizes;
    if (!modelState[3] || level < 0 || level >= 12 || level >= s.livCount || mcp < 0 ||
        mcp >= s.mcpCounts[static_cast<size_t>(level)])
        return nullptr;
    const auto& t = mcpTables[static_cast<size_t>(level)];
    return static_cast<size_t>(mcp) < t.size() ? &t[static_cast<size_t>(mcp)] : nullptr;
}

int ParOfPan(int level, int pan) {
    const PanTrtRec* r = FindPanTrt(level, pan);
    // A panel left out of every wall keeps the zeroed record, whose wall 0 does not hold it.
    return r && ParHoldsPan(level, r->par, pan) ? r->par : -1;
}

int TrtCount(int level, int par) {
    const ParRec* r = FindParRec(level, par);
    // Counts only the used stretches, clamped by UsedItems.
    return r ? static_cast<int>(UsedItems(r->trts, r->trtCount).size()) : 0;
}

int FirstPanOfPar(int level, int par) {
    const ParRec* r = FindParRec(level, par);
    if (!r) return -1;
    // Runs with no panel at this level are skipped.
    for (const ParEntry& e : UsedItems(r->entries, r->entryCount))
        if (e.pan >= 0) return e.pan;
    return -1;
}

bool ParHoldsPan(int level, int par, int pan) {
    const ParRec* r = FindParRec(level, par);
    if (!r || pan < 0) return false;
    for (const ParEntry& e : UsedItems(r->entries, r->entryCount))
        if (e.pan == pan) return true;
    return false;
}

int ParOfMcp(int level, int mcp) {
    const McpRec* r = FindMcp(level, mcp);
    return r ? r->par : -1;
}

int FirstPanOfMcp(int level, int mcp) {
    const McpRec* r = FindMcp(level, mcp);
    auto pans = r ? UsedItems(r->pans, r->panCount) : std::span<const int16_t>{};
    return pans.empty() ? -1 : pans[0];
}

bool McpHoldsPan(int level, int mcp, int pan) {
    const McpRec* r = FindMcp(level, mcp);
    if (!r || pan < 0) return false;
    for (int16_t p : UsedItems(r->pans, r->panCount))
        if (p == pan) return true;
    return false;
}

bool AppendMcpIndex(ParRec& r, int16_t index) {
    // The index array grows 8 entries at a time.
    if (!GrowCountedArray(r.mcps, r.mcpCapacity, r.mcpCount + 1, 8)) return false;
    r.mcps[static_cast<size_t>(r.mcpCount++)] = index;
    return true;
}

bool WallLineOf(int w, WallLine& out) {
    if (!modelState[3] || w < 0 || w >= modelCounts.parListCount ||
        static_cast<size_t>(w) >= parList.size())
        return false;
    const ParListRec& r = parList[static_cast<size_t>(w)];
    // A wall needs at least one line and a positive total length.
    if (r.nodes.size() < 2 || r.total <= 0) return false;
    const NodRec* a = nodTable.at(r.nodes.front());
    const NodRec* b = nodTable.at(r.nodes.back());
    if (!a || !b) return false;
    const double dx = static_cast<double>(b->x) - a->x, dy = static_cast<double>(b->y) - a->y;
    const double d = std::hypot(dx, dy);
    // Coincident end nodes give no direction, and the wall is refused.
    if (!(d > 0)) return false;
    // The direction is the unit chord from the first node to the last, while the length is the
    // summed line lengths, not the chord's length.
    out = {static_cast<double>(a->x), static_cast<double>(a->y), dx / d, dy / d,
           static_cast<double>(r.total)};
    return true;
}

int32_t PanAbscissaOnPar(int level, int pan, int32_t a) {
    const PanTrtRec* t = FindPanTrt(level, pan);
    const ParRec* r = t ? FindParRec(level, t->par) : nullptr;
    const PanRec* p = r ? panTables[static_cast<size_t>(level)].at(pan) : nullptr;
    const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
    if (!al) return 0;
    auto entries = UsedItems(r->entries, r->entryCount);
    for (size_t i = 0; i < entries.size() && i < r->nodes.size(); ++i) {
        if (entries[i].pan != pan) continue;
        // An abscissa along the panel's alignment becomes one along the wall. With the run
        // starting at 4000, an alignment of length 3000 and a = 500, dir > 0 gives 4500 and dir <
        // 0 gives 4000 + 2500 = 6500.
        const int64_t along = entries[i].dir > 0 ? a : int64_t{al->length} - a;
        return Saturate32(r->nodes[i].abscissa + along);
    }
    // A panel not found on its wall gives abscissa 0.
    return 0;
}

void SpreadTirForce(int tie, int end, int level) {
    if (level < 0 || level >= 12 || end < 0 || end > 1) return;
    const TirRec* t = tirTables[static_cast<size_t>(level)].at(tie);
    const int pan = t ? t->pans[static_cast<size_t>(end)] : -1;
    const PanRec* p = t ? panTables[static_cast<size_t>(level)].at(pan) : nullptr;
    const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
    const PanTrtRec* pt = al ? FindPanTrt(level, pan) : nullptr;
    // The stretches are written through the table itself: the readers hand out const records.
    ParRec* r = pt && FindParRec(level, pt->par)
                    ? &parTables[static_cast<size_t>(level)][static_cast<size_t>(pt->par)]
                    : nullptr;
    if (!r) return;
    // Only the part of the tie's capacity across the wall is spread: the absolute cross product of
    // the tie's direction with the alignment's direction scales it.
    const double force =
        std::fabs((t->dir[1] * al->dirCos - t->dir[0] * al->dirSin) * TirCapacity(tie, level));
    const int64_t x = PanAbscissaOnPar(level, pan, t->abscissas[static_cast<size_t>(end)]);
    constexpr size_t kMaxLoaded = 24;
    std::vector<size_t> loaded;
    int64_t sum = 0;
    const size_t count = UsedItems(r->trts, r->trtCount).size();
    // At most 24 stretches are loaded per anchorage.
    for (size_t k = 0; k < count && loaded.size() < kMaxLoaded; ++k) {
        const TrtRec& s = r->trts[k];
        // A stretch is loaded when the anchorage lies strictly within its half length plus the
        // tie's extinction of its middle.
        const int64_t reach = int64_t{s.length / 2} + t->extinction;
        if (s.mid - reach < x && x < s.mid + reach) {
            loaded.push_back(k);
            sum += s.length;
        }
    }
    if (loaded.empty() || sum <= 0) return;
    // The force is shared per tenth of the summed lengths, which turns mm into cm. Force 1000 over
    // stretches of 1500 and 2500 gives 1000 / 400 = 2.5 added to each.
    const double perCm = force / (static_cast<double>(sum) * 0.1);
    for (size_t k : loaded)
        r->trts[k].tieForce += perCm;
}
