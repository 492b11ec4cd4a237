#include "model/Uewall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <new>
#include <span>
#include <vector>

#include "model/Ueedf.h"
#include "model/Ungmtry.h"
#include "shell/Unflux.h"

namespace {

int AngleGap(int a, int b) {
    int d = std::abs(a - b);
    return std::min(d, 1800 - d);
}

bool ShareNode(const ParLineRec& a, const ParLineRec& b) {
    return a.node0 == b.node0 || a.node0 == b.node1 || a.node1 == b.node0 || a.node1 == b.node1;
}

// The line joining the two nodes, appended when there is none; the panel is recorded for its
// level. -1 when the table cannot grow.
int FindOrAddParLine(int16_t a, int16_t b, int level, int16_t pan, int16_t align) {
    const AlignRec& al = alignTable[align];
    int q = FindParLine(a, b);
    if (q < 0) {
        ParLineRec line{};
        line.node0 = std::min(a, b);
        line.node1 = std::max(a, b);
        line.angle = static_cast<int16_t>(((al.angle % 1800) + 1800) % 1800);
        line.align = align;
        line.prev = line.next = -1;
        for (int l = 0; l < modelCounts.livCount && l < 12; ++l)
            line.pans[l] = -1;
        const NodRec& n0 = nodTable[line.node0];
        const NodRec& n1 = nodTable[line.node1];
        double along = (static_cast<double>(n1.x) - n0.x) * al.dirCos +
                       (static_cast<double>(n1.y) - n0.y) * al.dirSin;
        line.length = TruncToInt32(std::fabs(along));
        parLines.countRef() = static_cast<int16_t>(parLines.count() + 1);
        if (parLines.count() <= 0 || !parLines.Grow()) return -1;
        q = parLines.count() - 1;
        parLines[q] = line;
    }
    parLines[q].pans[static_cast<size_t>(level)] = pan;
    return q;
}

// The lines of every panel of every level, each alignment cut at the nodes lying on it where
// another alignment continues in the same direction.
bool BuildParLines() {
    std::vector<std::pair<double, int16_t>> onLine;
    for (int level = 0; level < modelCounts.livCount && level < 12; ++level) {
        const auto& pans = panTables[level];
        for (int k = 0; k < pans.count() && pans.allocated(); ++k) {
            const AlignRec* al = alignTable.at(pans[k].align);
            if (!al || !nodTable.at(al->nodA) || !nodTable.at(al->nodB)) continue;
            const NodRec& first = nodTable[al->nodA];
            onLine.clear();
            for (int n = 0; n < nodTable.count(); ++n) {
                if (!NodOnAlign(al, n + 1) ||
                    !CollinearAlignAtNod(static_cast<int16_t>(n), pans[k].align))
                    continue;
                double along = (static_cast<double>(nodTable[n].x) - first.x) * al->dirCos +
                               (static_cast<double>(nodTable[n].y) - first.y) * al->dirSin;
                onLine.emplace_back(along, static_cast<int16_t>(n));
            }
            std::stable_sort(onLine.begin(), onLine.end(),
                             [](const auto& a, const auto& b) { return a.first < b.first; });
            int16_t from = al->nodA;
            for (size_t i = 0; i <= onLine.size(); ++i) {
                int16_t to = i < onLine.size() ? onLine[i].second : al->nodB;
                if (FindOrAddParLine(from, to, level, static_cast<int16_t>(k), pans[k].align) < 0) {
                    parLines.countRef() = 0;
                    return false;
                }
                from = to;
            }
        }
    }
    return parLines.count() > 0;
}

// The first line that continues line q forward (past its end) or backward: collinear, sharing a
// node with q, and not yet continued on that side itself.
int FindParLink(int q, bool forward) {
    const ParLineRec& line = parLines[q];
    const int16_t skip = forward ? line.prev : line.next;
    for (int p = 0; p < parLines.count(); ++p) {
        const ParLineRec& c = parLines[p];
        const int16_t taken = forward ? c.prev : c.next;
        if (p != q && p != skip && taken < 0 && ShareNode(line, c) &&
            AngleGap(line.angle, c.angle) < 20)
            return p;
    }
    return -1;
}

// Links a line to the collinear lines sharing a node with it, and those in turn, depth first:
// forward from each line, then backward.
void LinkParLine(int start) {
    struct Frame {
        int q;
        int stage;
    };
    std::vector<Frame> stack{{start, 0}};
    while (!stack.empty()) {
        const int q = stack.back().q;
        const int stage = stack.back().stage++;
        if (stage > 1) {
            stack.pop_back();
            continue;
        }
        const bool forward = stage == 0;
        ParLineRec& line = parLines[q];
        if ((forward ? line.next : line.prev) >= 0) continue;
        const int p = FindParLink(q, forward);
        if (p < 0) continue;
        (forward ? line.next : line.prev) = static_cast<int16_t>(p);
        (forward ? parLines[p].prev : parLines[p].next) = static_cast<int16_t>(q);
        stack.push_back({p, 0});
    }
}

} // namespace

int FindParLine(int16_t a, int16_t b) {
    int16_t lo = std::min(a, b), hi = std::max(a, b);
    for (int i = 0; i < parLines.count() && parLines.allocated(); ++i)
        if (parLines[i].node0 == lo && parLines[i].node1 == hi) return i;
    return -1;
}

bool RebuildWalls() {
    if (batchEditActive) return false;
    parLines.Free();
    parLines.countRef() = 0;
    modelCounts.parLineCapacity = 0;
    if (!BuildParLines()) return false;
    for (int q = 0; q < parLines.count(); ++q)
        LinkParLine(q);
    return true;
}

// The walls are built in a later step.
bool BuildWallModel() {
    return DiscardWallModel() != 0;
}

int DiscardWallModel() {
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
    return count >= 0 && capacity >= 0 && count <= capacity;
}

bool FailRead(ModelData& m) {
    m.walls.Clear();
    if (&m == &theModel) return DiscardWallModel() != 0;
    ResetWallCounts(m.counts);
    return false;
}

template <class T> void SizeTo(std::vector<T>& v, int n) {
    v.assign(static_cast<size_t>(n), T{});
}

} // namespace

bool AllocWallModelForRead(ModelData& m) {
    ModelCounts& c = m.counts;
    WallModel& w = m.walls;
    if (c.livCount < 1 || c.livCount > 12 || !CountFits(c.parLineCount, c.parLineCapacity) ||
        !CountFits(c.parListCount, c.parListCapacity) || !CountFits(c.parCount, c.parCapacity))
        return FailRead(m);
    try {
        w.Clear();
        // The lines take the table's own step; only the count has to fit.
        if (!w.parLines.Grow()) return FailRead(m);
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

namespace {

// The panels of a wall's runs at a level, gaps included, within the arrays.
std::span<const ParEntry> EntriesOf(const ParRec& r) {
    size_t n = std::min(static_cast<size_t>(std::max<int16_t>(r.entryCount, 0)), r.entries.size());
    return {r.entries.data(), n};
}

template <class T> std::span<const T> Used(const std::vector<T>& v, int count) {
    return {v.data(), std::min(static_cast<size_t>(std::max(count, 0)), v.size())};
}

} // namespace

int ParOfPan(int level, int pan) {
    const PanTrtRec* r = FindPanTrt(level, pan);
    // A panel left out of every wall keeps the zeroed record, whose wall 0 does not hold it.
    return r && ParHoldsPan(level, r->par, pan) ? r->par : -1;
}

int TrtCount(int level, int par) {
    const ParRec* r = FindParRec(level, par);
    return r ? static_cast<int>(Used(r->trts, r->trtCount).size()) : 0;
}

int FirstPanOfPar(int level, int par) {
    const ParRec* r = FindParRec(level, par);
    if (!r) return -1;
    for (const ParEntry& e : EntriesOf(*r))
        if (e.pan >= 0) return e.pan;
    return -1;
}

bool ParHoldsPan(int level, int par, int pan) {
    const ParRec* r = FindParRec(level, par);
    if (!r || pan < 0) return false;
    for (const ParEntry& e : EntriesOf(*r))
        if (e.pan == pan) return true;
    return false;
}

int ParOfMcp(int level, int mcp) {
    const McpRec* r = FindMcp(level, mcp);
    return r ? r->par : -1;
}

int FirstPanOfMcp(int level, int mcp) {
    const McpRec* r = FindMcp(level, mcp);
    auto pans = r ? Used(r->pans, r->panCount) : std::span<const int16_t>{};
    return pans.empty() ? -1 : pans[0];
}

bool McpHoldsPan(int level, int mcp, int pan) {
    const McpRec* r = FindMcp(level, mcp);
    if (!r || pan < 0) return false;
    for (int16_t p : Used(r->pans, r->panCount))
        if (p == pan) return true;
    return false;
}
