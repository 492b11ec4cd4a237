#include "model/Uenod.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uoptions.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrDone = 30433;
constexpr int kStrNodMur = 40710;
constexpr int kStrNodMurEnd = 40711;
constexpr int kStrClose = 40713;
constexpr int kStrMergeFull = 40714;
constexpr int kStrMergeTwin = 40715;
constexpr int kStrMerged = 40716;
constexpr int kStrMergedDropped = 40717;
constexpr int kStrMergeFailed = 40718;
constexpr int kStrNodInSol = 40722;
constexpr int kStrNodInPan = 40723;
constexpr int kStrNodKept = 65735;

size_t L(int level) {
    return static_cast<size_t>(level);
}

int LivCount() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

int NodPanCount(const NodRec& n, int level) {
    return std::clamp<int>(n.panCount[L(level)], 0, kMaxNodPans);
}

IntPoint NodPos(const NodRec& n) {
    return {n.x, n.y};
}

const AlignRec* PanAlign(int level, int pan) {
    const PanRec* p = panTables[L(level)].at(pan);
    return p ? alignTable.at(p->align) : nullptr;
}

// Whether the node is the first end of an alignment; a record outside the table is told by its
// position.
bool IsFirstNod(const NodRec* node, int index, const AlignRec& al) {
    if (index >= 0) return al.nodA == index;
    const NodRec* a = nodTable.at(al.nodA);
    return a && a->x == node->x && a->y == node->y;
}

// The node's panels of the level that are not beams, in list order.
int NonBeamPans(const NodRec* node, int level, std::array<int16_t, kMaxNodPans>& out) {
    int n = 0;
    for (int j = 0; j < NodPanCount(*node, level); ++j) {
        int16_t p = node->pans[L(level)][static_cast<size_t>(j)];
        const PanRec* pan = panTables[L(level)].at(p);
        if (pan && pan->kind != pkBeam && alignTable.at(pan->align))
            out[static_cast<size_t>(n++)] = p;
    }
    return n;
}

// Every reference to a node: polygons, the raise reference nodes of the floors, alignments and
// the nodes lying on panels. References from first on move by delta; a reference to gone (a
// deleted node) is dropped.
void RenumberNodRefs(int first, int delta, int gone) {
    for (SolPolyRec& poly : solPolyTable)
        for (int i = 0; i < std::clamp<int>(poly.count, 0, 16); ++i)
            RenumberRef(poly.nodes[static_cast<size_t>(i)], first, delta);
    for (int l = 0; l < LivCount(); ++l) {
        for (SolRec& s : solTables[L(l)]) {
            for (int16_t& r : s.raiseNodes) {
                if (r == gone) r = -1;
                RenumberRef(r, first, delta);
            }
        }
    }
    for (AlignRec& al : alignTable) {
        RenumberRef(al.nodA, first, delta);
        RenumberRef(al.nodB, first, delta);
    }
    for (int l = 0; l < LivCount(); ++l) {
        for (PanRec& p : panTables[L(l)]) {
            int kept = 0;
            for (int i = 0; i < std::clamp<int>(p.nodsOnCount, 0, kMaxNodsOnPan); ++i) {
                int16_t n = p.nodsOn[static_cast<size_t>(i)];
                if (n == gone) continue;
                RenumberRef(n, first, delta);
                p.nodsOn[static_cast<size_t>(kept++)] = n;
            }
            p.nodsOnCount = static_cast<int16_t>(kept);
        }
    }
}

bool NodInSolPoly(int i) {
    for (const SolPolyRec& poly : solPolyTable)
        for (int j = 0; j < std::clamp<int>(poly.count, 0, 16); ++j)
            if (poly.nodes[static_cast<size_t>(j)] == i) return true;
    return false;
}

// The ties of the level anchored on panel pan (0-based), refitted.
void RefitTirsOfPan(int level, int pan) {
    const auto& ties = tirTables[L(level)];
    for (int t = 0; t < ties.count() && ties.allocated(); ++t)
        if (ties[t].pans[0] == pan || ties[t].pans[1] == pan) RefitTir(level, t + 1);
}

// The floors of the level (0-based) whose polygon has node i among its corners.
std::vector<int> SolsAtNod(int i, int level) {
    std::vector<int> sols;
    const auto& table = solTables[L(level)];
    for (int s = 0; table.allocated() && s < table.count(); ++s) {
        const SolPolyRec* pr = solPolyTable.at(table[s].poly);
        if (!pr) continue;
        const auto end = pr->nodes.begin() + std::clamp<int>(pr->count, 0, 16);
        if (std::find(pr->nodes.begin(), end, i) != end) sols.push_back(s);
    }
    return sols;
}

// What RefitAtNod(i) can change, kept: the node and those at the other ends of its panels, whose
// panel lists it sorts, the alignments of its panels, the panels it refits and rebuilds, the ties
// anchored on its panels and the floors with a corner at it.
void KeepRefitAtNod(ShapeTrial& trial, int i) {
    const NodRec* node = nodTable.at(i);
    if (!node) return;
    trial.KeepNod(i);
    for (int l = 0; l < LivCount(); ++l) {
        for (int j = 0; j < NodPanCount(*node, l); ++j) {
            const int p = node->pans[L(l)][static_cast<size_t>(j)];
            const PanRec* pan = panTables[L(l)].at(p);
            if (!pan) continue;
            trial.KeepPan(l, p);
            trial.KeepAlign(pan->align);
            const auto& ties = tirTables[L(l)];
            for (int t = 0; t < ties.count() && ties.allocated(); ++t)
                if (ties[t].pans[0] == p || ties[t].pans[1] == p) trial.KeepTir(l, t);
            const AlignRec* al = alignTable.at(pan->align);
            const int other = al ? (al->nodA == i ? al->nodB : al->nodA) : -1;
            const NodRec* q = nodTable.at(other);
            if (!q) continue;
            trial.KeepNod(other);
            // The panels at q, whose corners are fitted again, and those resting on them.
            for (const LevelPan& r : PansRebuiltAtNod(q, l))
                trial.KeepPan(r.level, r.k - 1);
        }
        for (int s : SolsAtNod(i, l))
            trial.KeepSol(l, s);
    }
}

} // namespace

// What this changes, KeepRefitAtNod keeps for the question of a move: the two follow each other.
void RefitAtNod(int i) {
    NodRec* node = nodTable.at(i);
    if (!node) return;
    for (int l = 0; l < LivCount(); ++l) {
        const int count = NodPanCount(*node, l);
        RefitCornersAtNod(node, l);
        for (int j = 0; j < count; ++j) {
            const AlignRec* al = PanAlign(l, node->pans[L(l)][static_cast<size_t>(j)]);
            NodRec* q = al ? nodTable.at(al->nodA == i ? al->nodB : al->nodA) : nullptr;
            if (!q) continue;
            RefitCornersAtNod(q, l);
            RebuildPansAtNod(q, l);
        }
        // Ties follow the panels once their junctions are fitted.
        for (int j = 0; j < count; ++j)
            RefitTirsOfPan(l, node->pans[L(l)][static_cast<size_t>(j)]);
        for (int s : SolsAtNod(i, l))
            BuildSolOutline(solTables[L(l)][s], l);
    }
}

namespace {

// PlaceNod, with afterLines called once the wall lines are made again, before the elevations at
// the node are rebuilt over them.
template <class AfterLines> void PlaceNodThen(int i, int32_t x, int32_t y, AfterLines afterLines) {
    NodRec& node = nodTable[i];
    node.x = x;
    node.y = y;
    RefitAtNod(i);
    if (RebuildWalls()) {
        RefreshAllNodsOn();
        afterLines();
        for (int l = 0; l < LivCount(); ++l)
            RebuildPansAtNod(&node, l);
    }
}

} // namespace

void PlaceNod(int i, int32_t x, int32_t y) {
    if (nodTable.at(i)) PlaceNodThen(i, x, y, [] {});
}

bool RefitMovedNod(int i, int32_t x, int32_t y, Misfits& dropped) {
    NodRec* node = nodTable.at(i);
    if (!node) return false;
    ShapeTrial trial;
    KeepRefitAtNod(trial, i);
    trial.KeepAllNodsOn();
    const auto keepRebuiltAtNod = [&trial, node] {
        for (int l = 0; l < LivCount(); ++l)
            for (const LevelPan& p : PansRebuiltAtNod(node, l))
                trial.KeepPan(p.level, p.k - 1);
    };
    keepRebuiltAtNod();
    // The elevations at the node are derived again over the lines as they then stand; the
    // panels found there anew differ from their records so far only in the nodes lying on them,
    // which the trial keeps for every panel.
    PlaceNodThen(i, x, y, keepRebuiltAtNod);
    const std::string status = statusText;
    // The ties anchored on its walls follow them: each end carried elsewhere is told with its
    // tie's new length, as a wall typed onto other nodes tells it.
    const std::optional<Misfits> went =
        SettleMisfits(trial, trial.ChangedPans(), Reshape::Plan, trial.MovedTirEnds());
    if (!went) {
        statusText = LoadStr(kStrNodKept);
        return false;
    }
    dropped = *went;
    statusText = status;
    return true;
}

bool AllocNodTable() {
    return nodTable.Alloc();
}
bool GrowNodTable() {
    return nodTable.Grow();
}
void FreeNodTable() {
    nodTable.Free();
}

void ClearNodRec(NodRec* rec) {
    if (rec) *rec = NodRec{};
}

int NodIndexOf(const NodRec* node) {
    if (!node || !nodTable.allocated() || nodTable.count() == 0) return -1;
    const NodRec* first = &nodTable[0];
    if (node < first || node >= first + nodTable.count()) return -1;
    return static_cast<int>(node - first);
}

void MoveNodLevelData(NodRec& node, int from, int to) {
    const size_t f = L(from), t = L(to);
    node.panCount[t] = node.panCount[f];
    node.pans[t] = node.pans[f];
    node.murShown[t] = node.murShown[f];
    node.solCount[t] = node.solCount[f];
    node.sols[t] = node.sols[f];
    node.solRaise[t] = node.solRaise[f];
}

void ClearNodLevel(NodRec& node, int level) {
    const size_t l = L(level);
    node.panCount[l] = 0;
    node.pans[l].fill(0);
    node.murShown[l] = 0;
    node.solCount[l] = 0;
    node.sols[l].fill(0);
    node.solRaise[l].fill(0);
}

bool InsertNod(int k, NodRec* rec) {
    if (!rec || !nodTable.allocated() || k < 1 || k > nodTable.count() + 1) return false;
    // A new node belongs to no panel and no floor on any level. The copy is taken before the
    // table grows, in case the record lies in it.
    for (int l = 0; l < kMaxLiv; ++l)
        ClearNodLevel(*rec, l);
    const NodRec copy = *rec;
    if (!TableInsertSlot(nodTable, k, copy,
                         [](int first, int delta) { RenumberNodRefs(first, delta, -1); }))
        return false;
    RebuildWalls();
    RefreshAllNodsOn();
    SelectCurrent(ikNod, k);
    NotifyDataChanged(ccNod, cdTopology);
    return true;
}

bool MoveNod(int k, int32_t x, int32_t y) {
    NodRec* node = nodTable.at(k - 1);
    Misfits dropped;
    if (!node || !RefitMovedNod(k - 1, x, y, dropped)) return false;
    if (dropped.openings + dropped.anchors > 0) statusText = PlanMisfitsDroppedText(dropped);
    SelectCurrent(ikNod, k);
    NotifyDataChanged(ccNod, cdTopology);
    return true;
}

NodMerge MergeNod(int k, int32_t x, int32_t y) {
    const int gone = k - 1;
    if (!nodTable.at(gone)) return NodMerge::Refused;
    const int64_t tol = RoundToInt(drawOptTable[dkPlan].snapStep);
    int m = -1;
    for (int i = 0; i < nodTable.count() && m < 0; ++i) {
        if (i != gone && std::llabs(int64_t{x} - nodTable[i].x) < tol &&
            std::llabs(int64_t{y} - nodTable[i].y) < tol)
            m = i;
    }
    if (m < 0) return NodMerge::NothingNear;
    // The node of a floor would stay behind without its panels: refused before anything moves.
    if (NodInSolPoly(gone)) {
        statusText = LoadStr(kStrNodInSol);
        return NodMerge::Refused;
    }
    // Every re-created panel is checked first, so that a refusal changes nothing.
    for (int l = 0; l < LivCount(); ++l) {
        const NodRec& node = nodTable[gone];
        int joined = 0, moved = 0;
        for (int j = 0; j < NodPanCount(node, l); ++j) {
            const AlignRec* al = PanAlign(l, node.pans[L(l)][static_cast<size_t>(j)]);
            if (!al) continue;
            const int other = al->nodA == gone ? al->nodB : al->nodA;
            if (other == m) {
                ++joined;
                continue;
            }
            ++moved;
            const int a = std::min(other, m), b = std::max(other, m);
            if (PanOnAlign(
                    l, FindAlign(static_cast<int16_t>(a + 1), static_cast<int16_t>(b + 1))) >= 0) {
                statusText = LoadStr(kStrMergeTwin);
                return NodMerge::Refused;
            }
        }
        if (NodPanCount(nodTable[m], l) - joined + moved > kMaxNodPans) {
            statusText = LoadStr(kStrMergeFull);
            return NodMerge::Refused;
        }
    }
    // The panels move with every notice held and every record kept, so that No to the question
    // leaves the file and the results as they were.
    const RecordsTrial trial;
    int joinedPans = 0;
    Misfits dropped;
    {
        const ChangeNotificationHold hold;
        bool lost = false;
        // A panel between the two nodes goes with its openings and its tie ends.
        Misfits joined;
        MovePansOntoNod(gone, m, [&](int, int, MergedPan what, const PanRec& was, int anchors) {
            lost = lost || what == MergedPan::Lost;
            if (what != MergedPan::Joined) return;
            ++joinedPans;
            joined.openings += std::clamp<int>(was.openingCount, 0, kMaxPanAprs);
            joined.anchors += anchors;
        });
        const std::vector<LevelPan> pans = trial.ChangedPans(0, LivCount() - 1);
        // Only a table that cannot grow loses a panel: everything goes back as it was.
        if (lost || !DeleteNod(k, nullptr)) {
            trial.Restore();
            statusText = LoadStr(kStrMergeFailed);
            return NodMerge::Refused;
        }
        // The tie ends carried with the walls, told with their lengths as a node's move tells
        // them; those that lost their wall or were left past its end are counted.
        const std::vector<TirEndMove> moved = trial.MovedTirEnds();
        const FoundMisfits found = FindMisfits(trial, pans);
        if (!ConfirmMisfits(Reshape::Plan, found.count, joined, moved)) {
            trial.Restore();
            statusText = LoadStr(kStrNodKept);
            return NodMerge::Declined;
        }
        dropped = DropPlanMisfits(pans, found.before);
        dropped.openings += joined.openings;
        dropped.anchors += joined.anchors;
    }
    // The surviving node's number may have moved down with the deletion.
    const int target = m > gone ? m : m + 1;
    statusText = LoadStr(kStrMerged) + std::to_string(target) + LoadStr(kStrClose);
    if (joinedPans > 0)
        statusText += LoadStr(kStrMergedDropped) + std::to_string(joinedPans) + LoadStr(kStrClose);
    statusText += PlanMisfitsDroppedNote(dropped);
    NotifyDataChanged(ccNod, cdTopology);
    return NodMerge::Merged;
}

bool DeleteNod(int k, NodRec* out) {
    if (!nodTable.allocated() || nodTable.count() == 0 || k < 1 || k > nodTable.count())
        return false;
    const int i = k - 1;
    if (NodInSolPoly(i)) {
        statusText = LoadStr(kStrNodInSol);
        return false;
    }
    if (NodIsAlignEnd(static_cast<int16_t>(i))) {
        statusText = LoadStr(kStrNodInPan);
        return false;
    }
    TableRemoveSlot(nodTable, k, out,
                    [i](int first, int delta) { RenumberNodRefs(first, delta, i); });
    if (RebuildWalls()) RefreshAllNodsOn();
    statusText = LoadStr(kStrDone);
    SelectCurrent(ikNod, k - 1);
    NotifyDataChanged(ccNod, cdTopology);
    return true;
}

void SortNodPans(NodRec* node, int level) {
    if (!node || level < 0 || level >= kMaxLiv) return;
    const int index = NodIndexOf(node);
    auto& pans = node->pans[L(level)];
    const int n = NodPanCount(*node, level);
    std::array<int, kMaxNodPans> angle{};
    for (int j = 0; j < n; ++j) {
        const AlignRec* al = PanAlign(level, pans[static_cast<size_t>(j)]);
        int a = al ? al->angle : 0;
        if (al && !IsFirstNod(node, index, *al)) a = (a + 1800) % 3600;
        angle[static_cast<size_t>(j)] = a;
    }
    for (int i = 0; i < n; ++i) {
        for (int j = n - 1; j > i; --j) {
            if (angle[static_cast<size_t>(j)] < angle[static_cast<size_t>(i)]) {
                std::swap(angle[static_cast<size_t>(i)], angle[static_cast<size_t>(j)]);
                std::swap(pans[static_cast<size_t>(i)], pans[static_cast<size_t>(j)]);
            }
        }
    }
}

void UpdateNodCorners(NodRec* node, int level) {
    if (!node || level < 0 || level >= kMaxLiv) return;
    // The pairs are taken around the node: a list rebuilt in panel order is put back in order.
    SortNodPans(node, level);
    std::array<int16_t, kMaxNodPans> list{};
    const int n = NonBeamPans(node, level, list);
    if (n >= 2) {
        for (int j = 0; j < n; ++j)
            FitCornersAtNod(node, list[static_cast<size_t>(j)],
                            list[static_cast<size_t>((j + 1) % n)], level);
        return;
    }
    if (n == 0) return;
    // A single panel ends square through the node.
    PanRec& p = panTables[L(level)][list[0]];
    const AlignRec& al = alignTable[p.align];
    const double c = al.dirCos, s = al.dirSin;
    const bool first = IsFirstNod(node, NodIndexOf(node), al);
    const int ends[2][4] = {{1, 2, 5, 6}, {0, 3, 4, 7}};
    for (int idx : ends[first ? 1 : 0]) {
        IntPoint& q = p.corners[static_cast<size_t>(idx)];
        const double d =
            c * (static_cast<double>(node->x) - q.x) + s * (static_cast<double>(node->y) - q.y);
        q = {TruncToInt32(q.x + std::trunc(c * d)), TruncToInt32(q.y + std::trunc(s * d))};
    }
}

void RefitCornersAtNod(NodRec* node, int level) {
    if (!node || level < 0 || level >= kMaxLiv) return;
    const int index = NodIndexOf(node);
    for (int j = 0; j < NodPanCount(*node, level); ++j) {
        PanRec* p = panTables[L(level)].at(node->pans[L(level)][static_cast<size_t>(j)]);
        const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
        if (!al) continue;
        // The first node's end holds corners 4g and 4g + 3 of each group g, the second's the
        // other two.
        const bool first = IsFirstNod(node, index, *al);
        const auto kept = p->corners;
        UpdatePanOutline(p);
        for (size_t g = 0; g < 4; ++g)
            for (const size_t c : first ? std::array<size_t, 2>{1, 2} : std::array<size_t, 2>{0, 3})
                p->corners[4 * g + c] = kept[4 * g + c];
    }
    // The check lists the panels in their order before it sorts them round the node: walls
    // that leave it the same way are paired in that order.
    auto& pans = node->pans[L(level)];
    std::sort(pans.begin(), pans.begin() + NodPanCount(*node, level));
    UpdateNodCorners(node, level);
}

void FitCornersAtNod(NodRec* node, int a, int b, int level) {
    if (!node || level < 0 || level >= kMaxLiv || a == b) return;
    PanRec* pa = panTables[L(level)].at(a);
    PanRec* pb = panTables[L(level)].at(b);
    const AlignRec* la = pa ? alignTable.at(pa->align) : nullptr;
    const AlignRec* lb = pb ? alignTable.at(pb->align) : nullptr;
    if (!la || !lb) return;
    const int index = NodIndexOf(node);
    // a's face toward b: its left side when it starts here, its right side when it ends here;
    // b's face toward a the other way round.
    const int oa = IsFirstNod(node, index, *la) ? 3 : 1;
    const int ob = IsFirstNod(node, index, *lb) ? 0 : 2;
    const Vector2 da{la->dirCos, la->dirSin}, db{lb->dirCos, lb->dirSin};
    for (size_t g = 0; g < 4; ++g)
        IntersectOrProjectLines(pa->corners[4 * g + static_cast<size_t>(oa)],
                                pb->corners[4 * g + static_cast<size_t>(ob)], db, da,
                                NodPos(*node));
}

void UpdateNodMur(NodRec* node, int level) {
    if (!node || level < 0 || level >= kMaxLiv) return;
    std::vector<int16_t> murs;
    for (int j = 0; j < NodPanCount(*node, level); ++j) {
        const PanRec* p = panTables[L(level)].at(node->pans[L(level)][static_cast<size_t>(j)]);
        if (!p || p->kind == pkBeam) continue;
        const int16_t mur = PanMurIndex(p);
        if (std::find(murs.begin(), murs.end(), mur) == murs.end()) murs.push_back(mur);
    }
    int16_t& shown = node->murShown[L(level)];
    const auto at = std::find(murs.begin(), murs.end(), shown);
    if (murs.empty())
        shown = 0;
    else if (at == murs.end())
        shown = murs.front();
    else
        shown = std::next(at) == murs.end() ? murs.front() : *std::next(at);
    if (shown < 0) shown = 0;
    const int index = NodIndexOf(node);
    statusText = LoadStr(kStrNodMur) + std::to_string(index + 1) + LoadStr(kStrNodMurEnd);
    modelState[0] = 0;
}

std::vector<LevelPan> PansRebuiltAtNod(const NodRec* node, int level) {
    std::vector<LevelPan> rebuilt;
    if (!node || level < 0 || level >= kMaxLiv) return rebuilt;
    const auto& here = panTables[L(level)];
    for (int j = 0; j < NodPanCount(*node, level); ++j)
        if (const int p = node->pans[L(level)][static_cast<size_t>(j)]; here.at(p))
            rebuilt.push_back({level, p + 1});
    if (level >= LivCount() - 1) return rebuilt;
    const int u = level + 1;
    const auto& above = panTables[L(u)];
    if (NodPanCount(*node, u) > 0) {
        for (int j = 0; j < NodPanCount(*node, u); ++j)
            if (const int p = node->pans[L(u)][static_cast<size_t>(j)]; above.at(p))
                rebuilt.push_back({u, p + 1});
        return rebuilt;
    }
    // The panels above that stand on this node's panels or run over this node.
    std::vector<int16_t> found;
    auto add = [&found](int16_t p) {
        if (std::find(found.begin(), found.end(), p) == found.end()) found.push_back(p);
    };
    for (int j = 0; j < NodPanCount(*node, level); ++j) {
        const PanRec* p = here.at(node->pans[L(level)][static_cast<size_t>(j)]);
        if (!p) continue;
        for (int o = 0; o < std::clamp<int>(p->nodsOnCount, 0, kMaxNodsOnPan); ++o) {
            const NodRec* on = nodTable.at(p->nodsOn[static_cast<size_t>(o)]);
            for (int q = 0; on && q < NodPanCount(*on, u); ++q)
                add(on->pans[L(u)][static_cast<size_t>(q)]);
        }
    }
    const int index = NodIndexOf(node);
    for (int q = 0; q < above.count() && above.allocated(); ++q) {
        const PanRec& p = above[q];
        const auto end = p.nodsOn.begin() + std::clamp<int>(p.nodsOnCount, 0, kMaxNodsOnPan);
        if (index >= 0 && std::find(p.nodsOn.begin(), end, index) != end)
            add(static_cast<int16_t>(q));
    }
    for (int16_t q : found)
        if (above.at(q)) rebuilt.push_back({u, q + 1});
    return rebuilt;
}

void RebuildPansAtNod(NodRec* node, int level) {
    for (const LevelPan& p : PansRebuiltAtNod(node, level))
        RebuildPanGeometry(&panTables[L(p.level)][p.k - 1], p.level);
}

namespace {

int NodCornersFrom(const NodRec* node, int16_t i, int level, IntPoint* out, int startFirst,
                   int endFirst) {
    if (!node || !out || level < 0 || level >= kMaxLiv) return 0;
    std::array<int16_t, kMaxNodPans> list{};
    const int n = NonBeamPans(node, level, list);
    int written = 0;
    for (int j = 0; j < n; ++j) {
        const PanRec& p = panTables[L(level)][list[static_cast<size_t>(j)]];
        const bool first = alignTable[p.align].nodA == i;
        // The opposite corner of each end group follows the first: (0, 3), (2, 1), (8, 11)...
        const int c0 = first ? startFirst : endFirst;
        const int c1 = first ? startFirst + 3 : endFirst - 1;
        out[written++] = p.corners[static_cast<size_t>(c0)];
        out[written++] = p.corners[static_cast<size_t>(c1)];
    }
    return written;
}

} // namespace

int NodPanCorners(const NodRec* node, int16_t i, int level, IntPoint* out) {
    return NodCornersFrom(node, i, level, out, 0, 2);
}

int NodPanOuterCorners(const NodRec* node, int16_t i, int level, IntPoint* out) {
    return NodCornersFrom(node, i, level, out, 8, 10);
}

void NodCentroid(const NodRec* node, int16_t i, int level, IntPoint* out) {
    if (!node || !out) return;
    std::array<IntPoint, 2 * kMaxNodPans> pts{};
    const int n = NodPanCorners(node, i, level, pts.data());
    if (n < 2) {
        *out = NodPos(*node);
        return;
    }
    int64_t sx = 0, sy = 0;
    for (int j = 0; j < n; ++j) {
        sx += pts[static_cast<size_t>(j)].x;
        sy += pts[static_cast<size_t>(j)].y;
    }
    *out = {static_cast<int32_t>(sx / n), static_cast<int32_t>(sy / n)};
}

bool NodIsAlignEnd(int16_t i) {
    for (const AlignRec& al : alignTable)
        if (al.nodA == i || al.nodB == i) return true;
    return false;
}

bool CollinearAlignAtNod(int16_t n, int16_t a) {
    const AlignRec* line = alignTable.at(a);
    if (!line) return false;
    for (int i = 0; i < alignTable.count(); ++i) {
        const AlignRec& al = alignTable[i];
        if (i == a || (al.nodA != n && al.nodB != n)) continue;
        int d = std::abs(line->angle - al.angle) % 1800;
        if (d < 20 || d > 1780) return true;
    }
    return false;
}
