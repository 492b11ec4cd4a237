/*
 * Splits each wall of every storey into macro panels: runs of consecutive panels along the wall's
 * node line, cut at gap entries with no panel and at any node where a crossing wall braces this
 * one. BuildMacroPanels rebuilds the per-level tables from the wall records and asks IsBracedAtNod
 * at each node. That test uses PanFaceOffsets and BracingLength to judge whether an opening in the
 * crossing wall lies far enough from the node. Each run is first indexed in the wall's mcps list,
 * then the level table is grown, and FillMcp fills the new record and only then raises the level's
 * count.
 */
#include "model/Umcp.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <new>
#include <span>
#include <vector>

#include "model/Ueedf.h"

namespace {

// A wall's record at a level while the model is being built (the readers' checks of the
// recorded sizes do not hold yet).
ParRec* LevelPar(int level, int wall) {
    // Levels past 12 and walls at or past parCount give null, as does a table shorter than
    // parCount, so callers skip such walls.
    if (level < 0 || level >= 12 || wall < 0 || wall >= modelCounts.parCount) return nullptr;
    auto& t = parTables[static_cast<size_t>(level)];
    return static_cast<size_t>(wall) < t.size() ? &t[static_cast<size_t>(wall)] : nullptr;
}

const PanTrtRec* LevelPanTrt(int level, int pan) {
    if (level < 0 || level >= 12 || pan < 0) return nullptr;
    const auto& t = panTrtTables[static_cast<size_t>(level)];
    return static_cast<size_t>(pan) < t.size() ? &t[static_cast<size_t>(pan)] : nullptr;
}

std::span<const ParNode> NodesOf(const ParRec& r) {
    // A wall with n entries has n+1 nodes, each entry lying between two consecutive nodes; a wall
    // without entries has no nodes.
    return UsedItems(r.nodes, r.entryCount > 0 ? r.entryCount + 1 : 0);
}

// Reference length of the bracing test at node position k of a wall: a fifth of the height of
// the stretches about the node. Without two stretch middles on both sides of an inner node the
// nearest stretch is taken; a wall without stretches has 0.
double BracingLength(const ParRec& r, int k) {
    auto trts = UsedItems(r.trts, r.trtCount);
    if (trts.empty()) return 0.0;
    // The end positions take the first or last stretch alone; k is a node position, so entryCount
    // is the last one.
    if (k <= 0) return 0.2 * trts.front().height;
    if (k >= r.entryCount) return 0.2 * trts.back().height;
    const double x = r.nodes[static_cast<size_t>(k)].abscissa;
    for (size_t t = 0; t + 1 < trts.size(); ++t) {
        const TrtRec& t1 = trts[t];
        const TrtRec& t2 = trts[t + 1];
        if ((t1.mid < x && x < t2.mid) || (t2.mid < x && x < t1.mid)) {
            // The result is a length-weighted mean of the two heights: heights 3000 and 2800 with
            // lengths 1000 and 3000 give (3000·1000 + 2800·3000) / 4000 = 2850, so 570. A zero
            // total length falls through to the nearest stretch.
            const double len = static_cast<double>(t1.length) + t2.length;
            if (len > 0)
                return 0.2 *
                       (static_cast<double>(t1.height) * t1.length +
                        static_cast<double>(t2.height) * t2.length) /
                       len;
            break;
        }
    }
    const TrtRec* nearest = &trts.front();
    for (const TrtRec& t : trts)
        if (std::abs(t.mid - x) < std::abs(nearest->mid - x)) nearest = &t;
    return 0.2 * nearest->height;
}

} // namespace

FaceOffsets PanFaceOffsets(int level, const ParEntry& entry) {
    const PanRec* p =
        level >= 0 && level < 12 ? panTables[static_cast<size_t>(level)].at(entry.pan) : nullptr;
    if (entry.pan < 0 || !p) return {0.0, 0.0};
    // The thickness is split about the axis with integer halving: totalThick 31 and axisOffset 5
    // give a = 15 + 5 = 20 and b = 11. An entry with dir < 0 swaps the two.
    const int a = p->totalThick / 2 + p->axisOffset;
    const int b = p->totalThick - a;
    return entry.dir < 0 ? FaceOffsets{double(b), double(a)} : FaceOffsets{double(a), double(b)};
}

bool IsBracedAtNod(int level, int wall, int node) {
    const ParRec* r = LevelPar(level, wall);
    if (!r || r->entryCount <= 0) return false;
    auto nodes = NodesOf(*r);
    auto entries = UsedItems(r->entries, r->entryCount);
    int k = -1;
    // The ends are tried before the inner positions, so a node listed more than once is taken at
    // an end.
    if (!nodes.empty() && nodes.front().node == node)
        k = 0;
    else if (!nodes.empty() && nodes.back().node == node)
        k = static_cast<int>(nodes.size()) - 1;
    else
        for (size_t i = 1; k < 0 && i + 1 < nodes.size(); ++i)
            if (nodes[i].node == node) k = static_cast<int>(i);
    if (k < 0 || static_cast<size_t>(k) >= nodes.size()) return false;
    FaceOffsets off{};
    if (k == 0) {
        off = PanFaceOffsets(level, entries.front());
    } else if (static_cast<size_t>(k) == nodes.size() - 1) {
        off = PanFaceOffsets(level, entries.back());
    } else {
        FaceOffsets before = PanFaceOffsets(level, entries[static_cast<size_t>(k) - 1]);
        FaceOffsets after = PanFaceOffsets(level, entries[static_cast<size_t>(k)]);
        // At an inner node the larger offset of the two adjoining panels counts on each face.
        off = {std::max(before.a, after.a), std::max(before.b, after.b)};
    }
    const double L = BracingLength(*r, k);

    for (int v = 0; v < modelCounts.parCount; ++v) {
        const ParRec* o = LevelPar(level, v);
        if (v == wall || !o || o->entryCount <= 0) continue;
        auto oNodes = NodesOf(*o);
        auto oEntries = UsedItems(o->entries, o->entryCount);
        auto oTrts = UsedItems(o->trts, o->trtCount);
        // A stretch whose opening takes more than half its height leaves no bracing wall.
        auto open = [](const TrtRec& t) { return t.openHeight > t.height / 2; };
        for (size_t j = 0; j < oNodes.size(); ++j) {
            if (oNodes[j].node != node) continue;
            const double xj = oNodes[j].abscissa;
            bool braced = false;
            // The crossing wall's panel that starts at the node braces, unless its first stretch
            // with a large opening begins less than L beyond the node plus this wall's b face. A
            // panel with no such stretch braces outright.
            if (j < oEntries.size() && oEntries[j].pan >= 0) {
                const int p = oEntries[j].pan;
                braced = true;
                for (const TrtRec& t : oTrts) {
                    if (t.pan != p || !open(t)) continue;
                    braced = int64_t{t.mid} - t.length / 2 - xj - off.b >= L;
                    break;
                }
            }
            // Failing that, the panel ending at the node is tried the same way with its last open
            // stretch, measured back from the node past the a face.
            if (!braced && j > 0 && oEntries[j - 1].pan >= 0) {
                const int p = oEntries[j - 1].pan;
                braced = true;
                for (auto it = oTrts.rbegin(); it != oTrts.rend(); ++it) {
                    if (it->pan != p || !open(*it)) continue;
                    braced = xj - (int64_t{it->mid} + it->length / 2) - off.a >= L;
                    break;
                }
            }
            if (braced) return true;
        }
    }
    return false;
}

bool GrowMcpTable(int level) {
    if (level < 0 || level >= 12) return false;
    const size_t l = static_cast<size_t>(level);
    // The capacity is grown to hold one record more than the current count. The count itself rises
    // only in FillMcp.
    return GrowCountedArray(mcpTables[l], modelCounts.mcpCapacities[l],
                            modelCounts.mcpCounts[l] + 1, 8);
}

bool FillMcp(McpRec& rec, int level, int wall, double cvStart, double cvEnd, const int16_t* nodes,
             const int16_t* pans, int nodeCount) {
    if (level < 0 || level >= 12 || nodeCount < 1) return false;
    // The count rises here, so the record at the old count joins the table; the caller must have
    // grown the table first.
    modelCounts.mcpCounts[static_cast<size_t>(level)]++;
    rec.par = static_cast<int16_t>(wall);
    rec.cvStart = cvStart;
    rec.cvEnd = cvEnd;
    rec.panCount = static_cast<int16_t>(nodeCount - 1);
    // A run of nodeCount nodes holds nodeCount - 1 panels, one between each pair of nodes.
    rec.pans.assign(pans, pans + rec.panCount);
    rec.nodes.assign(nodes, nodes + nodeCount);
    rec.trts.clear();
    int64_t length = 0;
    const ParRec* r = LevelPar(level, wall);
    for (int16_t pan : rec.pans) {
        const PanRec* p = panTables[static_cast<size_t>(level)].at(pan);
        const PanTrtRec* pt = LevelPanTrt(level, pan);
        // Beams and panels without a stretch list add nothing. The length sums only those
        // stretches that the wall's own stretch table holds.
        if (!p || !pt || p->kind == pkBeam) continue;
        for (int16_t t : UsedItems(pt->trts, pt->count)) {
            rec.trts.push_back(t);
            if (r && t >= 0 && t < r->trtCount && static_cast<size_t>(t) < r->trts.size())
                length += r->trts[static_cast<size_t>(t)].length;
        }
    }
    // More stretches than int16 can count are cut off, and the list is trimmed to match. The
    // summed length is clamped to int32.
    rec.trtCount = static_cast<int16_t>(std::min<size_t>(rec.trts.size(), INT16_MAX));
    rec.trts.resize(static_cast<size_t>(rec.trtCount));
    rec.length = static_cast<int32_t>(std::clamp<int64_t>(length, INT32_MIN, INT32_MAX));
    return true;
}

bool BuildMacroPanels() {
    try {
        const int levels = std::clamp<int>(modelCounts.livCount, 0, 12);
        for (int l = 0; l < levels; ++l) {
            const size_t li = static_cast<size_t>(l);
            // The level table and each wall's index list are emptied before the rebuild, so a
            // second call does not append to the first.
            modelCounts.mcpCounts[li] = 0;
            modelCounts.mcpCapacities[li] = 0;
            std::vector<McpRec>().swap(mcpTables[li]);
            for (int w = 0; w < modelCounts.parCount; ++w) {
                ParRec* r = LevelPar(l, w);
                if (!r || r->entryCount <= 0) continue;
                r->mcpCount = r->mcpCapacity = 0;
                std::vector<int16_t>().swap(r->mcps);
                const int n = std::min<int>(r->entryCount, static_cast<int>(r->entries.size()));
                // A wall without n+1 nodes is skipped, as its runs could not be walked.
                if (r->nodes.size() < static_cast<size_t>(n) + 1) continue;
                std::vector<int16_t> nodes, pans;
                int s = 0;
                while (s < n) {
                    const ParNode& first = r->nodes[static_cast<size_t>(s)];
                    nodes.assign(1, first.node);
                    pans.clear();
                    // A run that starts at a gap entry gets cvStart 0 and makes no record, because
                    // its first entry ends the loop at once.
                    const double cvStart = r->entries[static_cast<size_t>(s)].pan >= 0 &&
                                                   IsBracedAtNod(l, w, first.node)
                                               ? 1.0
                                               : 0.0;
                    double cvEnd = 0.0;
                    int next = n;
                    for (int j = s + 1; j <= n; ++j) {
                        const ParEntry& e = r->entries[static_cast<size_t>(j) - 1];
                        if (e.pan < 0) {
                            // At a gap the run ends, and the next one starts at the node after the
                            // last consecutive gap. Example: with entries 3, -1, -1, 4 and s = 0,
                            // j = 2 meets the gap, k goes from 1 to 3, and the run {3} is made.
                            int k = j - 1;
                            while (k < n && r->entries[static_cast<size_t>(k)].pan < 0)
                                ++k;
                            next = k;
                            break;
                        }
                        pans.push_back(e.pan);
                        nodes.push_back(r->nodes[static_cast<size_t>(j)].node);
                        if (IsBracedAtNod(l, w, r->nodes[static_cast<size_t>(j)].node)) {
                            cvEnd = 1.0;
                            // A braced node ends the run with cvEnd 1 and starts the next run, so
                            // the two runs share that node.
                            next = j;
                            break;
                        }
                    }
                    if (!pans.empty()) {
                        const int16_t index = modelCounts.mcpCounts[li];
                        // The index is the count before FillMcp raises it. A false return leaves
                        // the tables partly rebuilt.
                        if (!AppendMcpIndex(*r, index) || !GrowMcpTable(l)) return false;
                        if (!FillMcp(mcpTables[li][static_cast<size_t>(index)], l, w, cvStart,
                                     cvEnd, nodes.data(), pans.data(),
                                     static_cast<int>(nodes.size())))
                            return false;
                    }
                    s = next;
                }
            }
        }
    } catch (const std::bad_alloc&) {
        // Running out of memory also returns false with the tables partly rebuilt.
        return false;
    }
    return true;
}
