#include "model/Uewall.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <vector>

#include "model/Ueedf.h"
#include "model/Ungmtry.h"
#include "shell/Unflux.h"

ModelTable<ParLineRec> parLines(theModel.counts.parLineCount, theModel.counts.parLineCapacity, 16);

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

// No walls or stretches are built yet.
int ParOfPan(int, int) {
    return -1;
}
int TrtCount(int, int) {
    return 0;
}
int FirstPanOfPar(int, int) {
    return -1;
}
bool ParHoldsPan(int, int, int) {
    return false;
}
int ParOfMcp(int, int) {
    return -1;
}
int FirstPanOfMcp(int, int) {
    return -1;
}
bool McpHoldsPan(int, int, int) {
    return false;
}

void FreeWallModel() {
    parLines.Free();
    modelCounts.parLineCount = 0;
    modelCounts.parLineCapacity = 0;
}
