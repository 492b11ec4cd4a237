#include <algorithm>
#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uoptions.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrDone = 30433;
constexpr int kStrSplitFull = 40714;
constexpr int kStrSplitTwin = 40715;
constexpr int kStrSplitFailed = 40718;
constexpr int kStrSplitOutside = 40725;
constexpr int kStrSplitSolKept = 40727;
constexpr int kStrSplitKept = 40728;
constexpr int kStrNodsKept = 61219;
constexpr int kStrPanKept = 65737;
constexpr int kStrSolsLost = 66402;

size_t L(int level) {
    return static_cast<size_t>(level);
}

bool LevelInModel(int level) {
    return level >= 0 && level < modelCounts.livCount && level < kMaxLiv;
}

int NodPanCount(int n, int level) {
    const NodRec* node = nodTable.at(n);
    return node ? std::clamp<int>(node->panCount[L(level)], 0, kMaxNodPans) : 0;
}

int PolyCount(const SolRec& s) {
    const SolPolyRec* poly = solPolyTable.at(s.poly);
    return poly ? std::clamp<int>(poly->count, 0, kMaxSolPolyNods) : 0;
}

// Position of a point along the direction (c, s), rounded.
int32_t Along(IntPoint p, double c, double s) {
    return RoundToInt(static_cast<double>(p.x) * c + static_cast<double>(p.y) * s);
}

IntPoint NodPos(int n) {
    const NodRec& node = nodTable[n];
    return {node.x, node.y};
}

// Drops panel gone (0-based) from a node's list at the level.
void RemoveFromNodList(NodRec& node, int level, int gone) {
    auto& pans = node.pans[L(level)];
    int kept = 0;
    for (int j = 0; j < std::clamp<int>(node.panCount[L(level)], 0, kMaxNodPans); ++j)
        if (pans[static_cast<size_t>(j)] != gone)
            pans[static_cast<size_t>(kept++)] = pans[static_cast<size_t>(j)];
    node.panCount[L(level)] = static_cast<int16_t>(kept);
}

void AppendToNodList(int n, int level, int pan) {
    NodRec& node = nodTable[n];
    int16_t& count = node.panCount[L(level)];
    if (count < 0) count = 0;
    if (count >= kMaxNodPans) return;
    node.pans[L(level)][static_cast<size_t>(count++)] = static_cast<int16_t>(pan);
    SortNodPans(&node, level);
}

// The nodes lying on the panels around node n (0-based) change when n becomes or stops being an
// alignment end: the lists of the panels that hold n, or should, are made again.
void RefreshNodsOnAt(int n) {
    if (!nodTable.at(n)) return;
    for (int l = 0; l < modelCounts.livCount && l < kMaxLiv; ++l) {
        for (PanRec& p : panTables[L(l)]) {
            const auto end = p.nodsOn.begin() + std::clamp<int>(p.nodsOnCount, 0, kMaxNodsOnPan);
            if (std::find(p.nodsOn.begin(), end, n) != end || NodOnPanInterior(&p, n + 1))
                p.nodsOnCount = NodsOnPan(&p, l, p.nodsOn);
        }
    }
}

void RefitTirsOfPan(int level, int pan) {
    auto& ties = tirTables[L(level)];
    for (int t = 0; t < ties.count() && ties.allocated(); ++t)
        if (ties[t].pans[0] == pan || ties[t].pans[1] == pan) RefitTir(level, t + 1);
}

// A floor taken off a panel that is being split, to be laid again over the split node.
struct HeldSol {
    int index; // 0-based position
    SolRec rec;
    std::vector<int16_t> nodes;    // its polygon as it was
    std::vector<int16_t> extended; // with the split node after the edge's first node
};

// Lays a held floor again as floor k (1-based) on the given nodes, with its raise plane.
bool RestoreSol(int level, int k, const HeldSol& held, const std::vector<int16_t>& nodes) {
    if (!InsertSol(level, k, held.rec, nodes.data(), static_cast<int>(nodes.size()))) return false;
    SolRec& s = solTables[L(level)][k - 1];
    const SolPolyRec* poly = solPolyTable.at(s.poly);
    if (!poly) return true;
    // The raise plane goes back through its reference nodes with their raises.
    s.raiseNodes = held.rec.raiseNodes;
    for (int i = 0; i < PolyCount(s); ++i) {
        const int16_t n = poly->nodes[static_cast<size_t>(i)];
        const auto at = std::find(held.nodes.begin(), held.nodes.end(), n);
        s.raises[static_cast<size_t>(i)] =
            at == held.nodes.end() ? 0
                                   : held.rec.raises[static_cast<size_t>(at - held.nodes.begin())];
    }
    ModifySol(level, k);
    return true;
}

// Places the kept openings whose line position lies strictly between lo and hi into panel k,
// measured from its own reference point; returns how many of them were placed.
int PlaceAprs(int k, int level, const PanRec& kept, const std::vector<int32_t>& pos,
              const std::vector<bool>& unfit, int32_t lo, int32_t hi, double c, double s) {
    PanRec& p = panTables[L(level)][k - 1];
    p.openingCount = 0;
    IntPoint ref;
    PanAxisEnds(&p, &ref);
    const AlignRec& al = alignTable[p.align];
    const bool reversed = al.dirCos * c + al.dirSin * s < 0;
    const int32_t origin = Along(ref, c, s);
    int placed = 0;
    for (size_t j = 0; j < pos.size(); ++j) {
        if (unfit[j] || pos[j] <= lo || pos[j] >= hi) continue;
        AprEntry e = kept.aprs[j];
        const int32_t centre = pos[j] - origin;
        e.centre = reversed ? -centre : centre;
        if (AddAprToPan(-1, k, &e, level)) ++placed;
    }
    return placed;
}

} // namespace

void RenumberPanRefs(int level, int first, int delta, int gone, std::vector<int>* touched) {
    for (NodRec& node : nodTable) {
        if (gone >= 0) RemoveFromNodList(node, level, gone);
        for (int j = 0; j < std::clamp<int>(node.panCount[L(level)], 0, kMaxNodPans); ++j)
            RenumberRef(node.pans[L(level)][static_cast<size_t>(j)], first, delta);
    }
    auto& sols = solTables[L(level)];
    for (int i = 0; i < sols.count() && sols.allocated(); ++i) {
        SolRec& s = sols[i];
        for (int e = 0; e < PolyCount(s); ++e) {
            int16_t& ref = s.edgePans[static_cast<size_t>(e)];
            const int16_t before = ref;
            if (ref == gone && gone >= 0) ref = -1;
            RenumberRef(ref, first, delta);
            if (touched && ref != before && (touched->empty() || touched->back() != i))
                touched->push_back(i);
        }
    }
    for (TirRec& t : tirTables[L(level)]) {
        for (int16_t& ref : t.pans) {
            // The tie loses its anchor rather than move to the panel that takes the slot.
            if (ref == gone && gone >= 0) ref = -1;
            RenumberRef(ref, first, delta);
        }
    }
}


int PanIndexOf(const PanRec* pan, int level) {
    if (!pan || level < 0 || level >= kMaxLiv) return -1;
    const auto& t = panTables[L(level)];
    if (!t.allocated() || t.count() == 0) return -1;
    const PanRec* first = &t[0];
    if (pan < first || pan >= first + t.count()) return -1;
    return static_cast<int>(pan - first);
}

int PanOnAlign(int level, int al) {
    if (al < 0 || level < 0 || level >= kMaxLiv) return -1;
    const auto& t = panTables[L(level)];
    for (int i = 0; i < t.count() && t.allocated(); ++i)
        if (t[i].align == al) return i;
    return -1;
}

void RemoveAlign(int al) {
    if (!alignTable.at(al)) return;
    alignTable.moveDown(al + 1);
    modelCounts.alignCount = static_cast<int16_t>(modelCounts.alignCount - 1);
    for (auto& t : panTables) {
        for (PanRec& p : t) {
            if (p.align == al) p.align = -1;
            RenumberRef(p.align, al + 1, -1);
        }
    }
}

void RefitSolsOnPan(const PanRec* pan, int level) {
    const int k = PanIndexOf(pan, level);
    if (k < 0) return;
    for (SolRec& s : solTables[L(level)]) {
        const auto end = s.edgePans.begin() + PolyCount(s);
        if (std::find(s.edgePans.begin(), end, k) != end) BuildSolOutline(s, level);
    }
}

std::vector<TirAnchor> TirAnchorsOnPan(int level, int pan) {
    std::vector<TirAnchor> anchors;
    if (level < 0 || level >= kMaxLiv) return anchors;
    auto& ties = tirTables[L(level)];
    for (int t = 0; t < ties.count() && ties.allocated(); ++t) {
        for (int e = 0; e < 2; ++e) {
            if (ties[t].pans[static_cast<size_t>(e)] != pan) continue;
            // Where the end stands by its panel and abscissa, the record left as it is.
            IntPoint at = ties[t].ends[static_cast<size_t>(e)];
            TirKnownEnd(level, t, e, &at);
            anchors.push_back({t, e, at});
        }
    }
    return anchors;
}

namespace {

// The abscissa on panel p of an end put back at its point, from the one the point's projection
// gives: a wall rebuilt on its line rounds its axis, so that the same point may come back a
// millimetre aside. Of the abscissas a few millimetres about it, the one that keeps the tie's
// length from that point to its other end, nearest the point; the projection's own when none
// does, as for a wall that left the point.
int32_t AbscissaKeepingLength(int level, const TirAnchor& a, const PanRec& p, int32_t abscissa) {
    IntPoint other;
    if (!TirKnownEnd(level, a.tie, 1 - a.end, &other)) return abscissa;
    const auto length = [&other](IntPoint q) {
        return TruncToInt32(
            std::hypot(static_cast<double>(q.x) - other.x, static_cast<double>(q.y) - other.y));
    };
    const int32_t kept = length(a.point);
    int32_t best = abscissa;
    double bestAside = -1;
    for (int32_t d = -3; d <= 3; ++d) {
        IntPoint q;
        PanPointAtAbscissa(&p, abscissa + d, &q);
        if (length(q) != kept) continue;
        const double aside =
            std::hypot(static_cast<double>(q.x) - a.point.x, static_cast<double>(q.y) - a.point.y);
        if (bestAside < 0 || aside < bestAside) {
            best = abscissa + d;
            bestAside = aside;
        }
    }
    return best;
}

} // namespace

void RepointTirAnchors(int level, const std::vector<TirAnchor>& anchors,
                       std::initializer_list<int> candidates, PastPanEnd past) {
    for (const TirAnchor& a : anchors) {
        TirRec* tie = tirTables[L(level)].at(a.tie);
        if (!tie) continue;
        int best = -1;
        double bestOver = 0, bestAlong = 0;
        for (int cand : candidates) {
            const PanRec* p = panTables[L(level)].at(cand);
            const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
            if (!al) continue;
            IntPoint ref;
            PanAxisEnds(p, &ref);
            const double e = (static_cast<double>(a.point.x) - ref.x) * al->dirCos +
                             (static_cast<double>(a.point.y) - ref.y) * al->dirSin;
            const double over = std::max(0.0, std::fabs(e) - al->length / 2.0);
            if (best < 0 || over < bestOver) {
                best = cand;
                bestOver = over;
                bestAlong = e;
            }
        }
        if (best < 0) continue;
        const PanRec& p = panTables[L(level)][best];
        tie->pans[static_cast<size_t>(a.end)] = static_cast<int16_t>(best);
        tie->abscissas[static_cast<size_t>(a.end)] =
            past == PastPanEnd::Kept && bestOver > 0
                ? PanStartAbscissa(&p, RoundToInt(bestAlong))
                : AbscissaKeepingLength(level, a, p, PanAbscissaOfPoint(&p, a.point.x, a.point.y));
        RefitTir(level, a.tie + 1);
    }
}

void MovePansOntoNod(int gone, int kept, const MergedPanTold& told) {
    for (int l = 0; LevelInModel(l); ++l) {
        auto& t = panTables[L(l)];
        for (int k = 0; t.allocated() && k < t.count();) {
            const AlignRec* al = alignTable.at(t[k].align);
            if (!al || (al->nodA != gone && al->nodB != gone)) {
                ++k;
                continue;
            }
            const int a = al->nodA == gone ? kept : al->nodA;
            const int b = al->nodB == gone ? kept : al->nodB;
            const std::vector<TirAnchor> anchors = TirAnchorsOnPan(l, k);
            const int held = static_cast<int>(anchors.size());
            // The panel moves through a copy of its own: the panel template is the user's.
            PanRec was{};
            if (!DeletePan(k + 1, l, &was)) {
                ++k;
                continue;
            }
            if (a == b) {
                told(l, k, MergedPan::Joined, was, held);
                continue;
            }
            if (InsertPan(k + 1, l, a + 1, b + 1, was) == PanInsert::Refused) {
                told(l, k, MergedPan::Lost, was, held);
                continue;
            }
            RepointTirAnchors(l, anchors, {k}, PastPanEnd::Kept);
            told(l, k, MergedPan::Moved, was, held);
            ++k;
        }
    }
    // An alignment no panel uses would keep the node alive.
    for (int a = alignTable.count() - 1; a >= 0; --a) {
        if (alignTable[a].nodA != gone && alignTable[a].nodB != gone) continue;
        bool used = false;
        for (int l = 0; LevelInModel(l) && !used; ++l)
            for (const PanRec& p : panTables[L(l)])
                used = used || p.align == a;
        if (!used) RemoveAlign(a);
    }
}

PanInsert InsertPan(int k, int level, int a, int b, PanRec rec) {
    if (!LevelInModel(level)) return PanInsert::Refused;
    auto& table = panTables[L(level)];
    const int nods = nodTable.count();
    if (!table.allocated() || k < 1 || k > table.count() + 1 || a < 0 || b < 0 || a > nods ||
        b > nods)
        return PanInsert::Refused;
    int16_t align = -1;
    bool added = false;
    if (a != 0 && b != 0 && a != b) {
        if (b < a) {
            // Panels run from the lower node to the higher: the sides swap.
            std::swap(a, b);
            rec.fixedEdge = MirrorPanSideCode(rec.fixedEdge);
            rec.corAlign = MirrorCorAlign(rec.corAlign);
            rec.axisOffset = static_cast<int16_t>(std::clamp(-rec.axisOffset, -32768, 32767));
        }
        if (NodPanCount(a - 1, level) >= kMaxNodPans || NodPanCount(b - 1, level) >= kMaxNodPans)
            return PanInsert::Refused;
        const int before = alignTable.count();
        const int found = FindOrAddAlign(static_cast<int16_t>(a), static_cast<int16_t>(b));
        if (found < 0) return PanInsert::Refused;
        added = alignTable.count() > before;
        if (PanOnAlign(level, found) >= 0) return PanInsert::Refused;
        align = static_cast<int16_t>(found);
        alignTable[align].useCount++;
    }
    rec.align = align;
    const bool slotted = TableInsertSlot(table, k, rec, [level](int first, int delta) {
        RenumberPanRefs(level, first, delta, -1, nullptr);
    });
    if (!slotted) {
        if (align >= 0 && --alignTable[align].useCount == 0 && added) RemoveAlign(align);
        return PanInsert::Refused;
    }
    PanRec& p = table[k - 1];
    if (level == 0) {
        p.kind = pkFoundation;
        p.type =
            static_cast<int16_t>(std::clamp<int>(p.type, 0, std::max(fndTable.count() - 1, 0)));
    }
    PanInsert result = PanInsert::Inserted;
    if (align >= 0) {
        UpdateAlignGeometry(&alignTable[align]);
        AppendToNodList(a - 1, level, k - 1);
        AppendToNodList(b - 1, level, k - 1);
        if (!ModifyPan(k, level)) result = PanInsert::InsertedWallsPending;
        RefreshNodsOnAt(a - 1);
        RefreshNodsOnAt(b - 1);
    }
    NotifyDataChanged(ccPan, cdTopology);
    SelectCurrent(ikPan, k);
    return result;
}

bool ModifyPan(int k, int level) {
    if (level < 0 || level >= kMaxLiv) return false;
    PanRec* p = panTables[L(level)].at(k - 1);
    const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
    if (!al) return false;
    NodRec* na = nodTable.at(al->nodA);
    NodRec* nb = nodTable.at(al->nodB);
    UpdatePanMechanics(p);
    UpdatePanOutline(p);
    RefitCornersAtNod(na, level);
    RefitCornersAtNod(nb, level);
    RefitSolsOnPan(p, level);
    p->nodsOnCount = NodsOnPan(p, level, p->nodsOn);
    if (!RebuildWalls()) return false;
    RebuildPansAtNod(na, level);
    RebuildPansAtNod(nb, level);
    RefitTirsOfPan(level, k - 1);
    return true;
}

bool ModifyPanAsked(int k, int level, const PanRec& before) {
    PanRec* p = LevelInModel(level) ? panTables[L(level)].at(k - 1) : nullptr;
    const AlignRec* al = p ? alignTable.at(p->align) : nullptr;
    if (!al) return ModifyPan(k, level);
    // What ModifyPan can change: the panel, the nodes at its ends whose panel lists it sorts, the
    // panels fitted and rebuilt there, the floors it bears and the ties anchored on it.
    ShapeTrial trial;
    trial.KeepPanAs(level, k - 1, before);
    for (const int16_t n : {al->nodA, al->nodB}) {
        trial.KeepNod(n);
        for (const LevelPan& q : PansRebuiltAtNod(nodTable.at(n), level))
            trial.KeepPan(q.level, q.k - 1);
    }
    auto& sols = solTables[L(level)];
    for (int i = 0; sols.allocated() && i < sols.count(); ++i) {
        const auto end = sols[i].edgePans.begin() + PolyCount(sols[i]);
        if (std::find(sols[i].edgePans.begin(), end, k - 1) != end) trial.KeepSol(level, i);
    }
    const auto& ties = tirTables[L(level)];
    for (int t = 0; ties.allocated() && t < ties.count(); ++t)
        if (ties[t].pans[0] == k - 1 || ties[t].pans[1] == k - 1) trial.KeepTir(level, t);
    ModifyPan(k, level);
    const std::string status = statusText;
    const std::optional<Misfits> went =
        SettleMisfits(trial, trial.ChangedPans(), Reshape::Plan, trial.MovedTirEnds());
    if (!went) {
        statusText = LoadStr(kStrPanKept);
        return false;
    }
    statusText = went->openings + went->anchors > 0 ? PlanMisfitsDroppedText(*went) : status;
    return true;
}

bool DeletePan(int k, int level, PanRec* out) {
    if (level < 0 || level >= kMaxLiv) return false;
    auto& table = panTables[L(level)];
    if (!table.allocated() || table.count() == 0 || k < 1 || k > table.count()) return false;
    const int gone = k - 1;
    const int al = table[gone].align;
    int na = -1, nb = -1;
    if (const AlignRec* line = alignTable.at(al)) {
        na = line->nodA;
        nb = line->nodB;
        for (int n : {na, nb}) {
            if (NodRec* node = nodTable.at(n)) {
                RemoveFromNodList(*node, level, gone);
                UpdateNodCorners(node, level);
            }
        }
    }
    std::vector<int> touched;
    TableRemoveSlot(table, k, out, [&](int first, int delta) {
        RenumberPanRefs(level, first, delta, gone, &touched);
    });
    for (int i : touched)
        if (SolRec* s = solTables[L(level)].at(i)) BuildSolOutline(*s, level);
    if (AlignRec* line = alignTable.at(al)) {
        if (--line->useCount <= 0) {
            line->useCount = 0;
            RemoveAlign(al);
        }
    }
    RebuildWalls();
    for (int n : {na, nb}) {
        if (NodRec* node = nodTable.at(n)) {
            RebuildPansAtNod(node, level);
            RefreshNodsOnAt(n);
        }
    }
    NotifyDataChanged(ccPan, cdTopology);
    return true;
}

PanNods SetPanNods(int k, int level, int a, int b) {
    const PanRec* pan = LevelInModel(level) ? panTables[L(level)].at(k - 1) : nullptr;
    if (!pan) return PanNods::Refused;
    const AlignRec* al = alignTable.at(pan->align);
    if (al && al->nodA + 1 == std::min(a, b) && al->nodB + 1 == std::max(a, b))
        return PanNods::Same;
    // The panel is taken out and put back between the new nodes; nothing is told until the
    // user has answered, so that No leaves the results too.
    const RecordsTrial trial;
    Misfits dropped;
    {
        const ChangeNotificationHold hold;
        const std::vector<TirAnchor> anchors = TirAnchorsOnPan(level, k - 1);
        std::vector<int32_t> lengths;
        for (const TirAnchor& t : anchors)
            lengths.push_back(tirTables[L(level)][t.tie].length);
        PanRec kept{};
        DeletePan(k, level, &kept);
        if (InsertPan(k, level, a, b, kept) == PanInsert::Refused) {
            const std::string reason = statusText;
            trial.Restore();
            statusText = reason;
            return PanNods::Refused;
        }
        // The tie ends go with the panel, at the point of the new wall abreast of where they
        // were; one the new wall does not reach stays past its end, asked about as a node's move
        // asks, and each of the others is told with its tie's new length.
        RepointTirAnchors(level, anchors, {k - 1}, PastPanEnd::Kept);
        std::vector<TirEndMove> moved;
        for (size_t i = 0; i < anchors.size(); ++i) {
            const TirAnchor& at = anchors[i];
            const TirRec& tie = tirTables[L(level)][at.tie];
            const IntPoint now = tie.ends[static_cast<size_t>(at.end)];
            if (!TirEndOffPan(level, at.tie, at.end) &&
                (now.x != at.point.x || now.y != at.point.y))
                moved.push_back({at.tie, at.end, lengths[i], tie.length, -1});
        }
        // The panel and those it joins or carries, at both places, hold their openings anew: a
        // change in plan, asked as a node's move is.
        const std::optional<Misfits> went =
            SettleMisfits(trial, trial.ChangedPans(level, level + 1), Reshape::Plan, moved);
        if (!went) {
            statusText = LoadStr(kStrNodsKept);
            return PanNods::Declined;
        }
        dropped = *went;
    }
    statusText = dropped.openings + dropped.anchors > 0 ? PlanMisfitsDroppedText(dropped)
                                                        : std::string();
    NotifyDataChanged(ccPan, cdTopology);
    return PanNods::Moved;
}

namespace {

// What the splits of one edit leave: the openings that did not fit before (by the panels'
// numbers as the splits leave them), those neither part holds, the floors not laid over the
// node, and those that could not be laid again at all, by level and number as the edit began.
struct SplitTally {
    Unfit before;
    int lost = 0;
    int solsKept = 0;
    std::vector<LevelPan> solsLost;
};

// Splits the panel at node n lying on it, asking nothing: the node goes onto the wall's line
// first, taking what hangs on it along, for the edit's one question to tell. False, with
// statusText saying why, when refused.
bool SplitPanQuiet(PanRec* pan, int n, int level, SplitTally& tally) {
    const int k = PanIndexOf(pan, level) + 1;
    const AlignRec* al = k > 0 ? alignTable.at(pan->align) : nullptr;
    if (!al || !LevelInModel(level) || !nodTable.at(n - 1)) return false;
    const int a = al->nodA + 1, b = al->nodB + 1;
    if (n == a || n == b) return false;
    const double c = al->dirCos, s = al->dirSin;
    const int32_t pa = Along(NodPos(a - 1), c, s), pb = Along(NodPos(b - 1), c, s);
    const int32_t pn = Along(NodPos(n - 1), c, s);
    // Both parts are checked before anything is deleted, so that a refusal changes nothing.
    if (pn <= pa || pn >= pb) {
        statusText = LoadStr(kStrSplitOutside);
        return false;
    }
    if (NodPanCount(n - 1, level) + 2 > kMaxNodPans) {
        statusText = LoadStr(kStrSplitFull);
        return false;
    }
    for (int end : {a, b}) {
        const int16_t lo = static_cast<int16_t>(std::min(end, n));
        const int16_t hi = static_cast<int16_t>(std::max(end, n));
        if (PanOnAlign(level, FindAlign(lo, hi)) >= 0) {
            statusText = LoadStr(kStrSplitTwin);
            return false;
        }
    }

    // The node goes onto the line first, its panels on every level following it. One already
    // on it (within rounding) stays.
    NodRec& node = nodTable[n - 1];
    const IntPoint was{node.x, node.y};
    const IntPoint pa0 = NodPos(a - 1);
    const double dx = static_cast<double>(was.x) - pa0.x, dy = static_cast<double>(was.y) - pa0.y;
    if (std::fabs(dx * s - dy * c) >= 0.5) {
        const double t = dx * c + dy * s;
        PlaceNod(n - 1, RoundToInt(pa0.x + t * c), RoundToInt(pa0.y + t * s));
    }

    const PanRec kept = *pan;
    IntPoint ref;
    PanAxisEnds(pan, &ref);
    const int32_t pr = Along(ref, c, s);
    std::vector<int32_t> pos;
    // An opening that did not fit the whole wall goes to the part its centre lies on as it is,
    // for the check to name: the split neither asks about it nor removes it.
    std::vector<bool> unfit;
    const std::string status = statusText;
    for (int j = 0; j < std::clamp<int>(kept.openingCount, 0, kMaxPanAprs); ++j) {
        pos.push_back(kept.aprs[static_cast<size_t>(j)].centre + pr);
        unfit.push_back(!AprFitsInPan(&kept.aprs[static_cast<size_t>(j)], k, j + 1, level));
    }
    statusText = status;
    const std::vector<TirAnchor> anchors = TirAnchorsOnPan(level, k - 1);

    // The floors over the panel are laid again over the split node.
    std::vector<HeldSol> held;
    int solsKept = 0;
    auto& sols = solTables[L(level)];
    for (int i = 0; i < sols.count() && sols.allocated(); ++i) {
        const SolRec& sol = sols[i];
        const int count = PolyCount(sol);
        const auto edge = std::find(sol.edgePans.begin(), sol.edgePans.begin() + count, k - 1);
        if (edge == sol.edgePans.begin() + count) continue;
        const SolPolyRec& poly = solPolyTable[sol.poly];
        HeldSol h{i, sol, {poly.nodes.begin(), poly.nodes.begin() + count}, {}};
        if (count >= kMaxSolPolyNods ||
            std::find(h.nodes.begin(), h.nodes.end(), n - 1) != h.nodes.end()) {
            ++solsKept; // no room for the node: the floor stays with that edge open
            continue;
        }
        h.extended = h.nodes;
        h.extended.insert(h.extended.begin() + (edge - sol.edgePans.begin()) + 1,
                          static_cast<int16_t>(n - 1));
        held.push_back(std::move(h));
    }
    for (auto h = held.rbegin(); h != held.rend(); ++h)
        DeleteSol(level, h->index + 1, nullptr);

    DeletePan(k, level, nullptr);

    // Only a table that cannot grow refuses now: everything goes back as it was.
    auto restore = [&](bool firstInPlace) {
        if (firstInPlace) DeletePan(k, level, nullptr);
        if (node.x != was.x || node.y != was.y) PlaceNod(n - 1, was.x, was.y);
        InsertPan(k, level, a, b, kept);
        RepointTirAnchors(level, anchors, {k - 1});
        for (const HeldSol& h : held)
            RestoreSol(level, h.index + 1, h, h.nodes);
        statusText = LoadStr(kStrSplitFailed);
        return false;
    };
    if (InsertPan(k, level, a, n, kept) == PanInsert::Refused) return restore(false);
    int placed = PlaceAprs(k, level, kept, pos, unfit, pa, pn, c, s);
    if (InsertPan(k + 1, level, n, b, kept) == PanInsert::Refused) return restore(true);
    placed += PlaceAprs(k + 1, level, kept, pos, unfit, pn, pb, c, s);
    // The panels after k are one further on: what did not fit on them before follows them.
    for (Unfit::Opening& o : tally.before.openings)
        if (o.pan.level == level && o.pan.k > k) ++o.pan.k;
    for (size_t j = 0; j < pos.size(); ++j) {
        if (!unfit[j]) continue;
        const int part = pos[j] < pn ? k : k + 1;
        PanRec& p = panTables[L(level)][part - 1];
        const int count = std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
        if (count >= kMaxPanAprs) continue;
        AprEntry e = kept.aprs[j];
        IntPoint partRef;
        PanAxisEnds(&p, &partRef);
        const AlignRec& line = alignTable[p.align];
        const int32_t centre = pos[j] - Along(partRef, c, s);
        e.centre = line.dirCos * c + line.dirSin * s < 0 ? -centre : centre;
        p.aprs[static_cast<size_t>(count)] = e;
        p.openingCount = static_cast<int16_t>(count + 1);
        tally.before.openings.push_back({{level, part}, e});
        ++placed;
    }
    RepointTirAnchors(level, anchors, {k - 1, k});
    // Each floor goes back to its place, over the node or else as it was; one that neither
    // takes is lost, and named by the question before anything stands.
    int gone = 0;
    for (const HeldSol& h : held) {
        const int at = h.index + 1 - gone;
        if (RestoreSol(level, at, h, h.extended)) continue;
        if (RestoreSol(level, at, h, h.nodes)) {
            ++solsKept;
            continue;
        }
        ++gone;
        tally.solsLost.push_back({level, h.index + 1});
    }
    tally.lost += static_cast<int>(pos.size()) - placed;
    tally.solsKept += solsKept;
    return true;
}

// The split or splits made on trial asked about once: every node they moved onto a wall's line,
// every floor they could not lay again, every tie end they carried, what they leave without
// room anywhere (a node's move reaches every level) and the openings neither part holds. No
// puts every record and the project's state back.
bool SettleSplit(const RecordsTrial& trial, const SplitTally& tally) {
    const std::vector<LevelPan> pans = trial.ChangedPans(0, modelCounts.livCount - 1);
    const Misfits found = PlanMisfitCount(pans, tally.before);
    const EditMoves told{trial.MovedNods(), tally.solsLost, trial.MovedTirEnds()};
    if (!ConfirmEdit(Reshape::Plan, found, {tally.lost, 0}, told)) {
        trial.Restore();
        statusText = LoadStr(kStrSplitKept);
        return false;
    }
    Misfits dropped = DropPlanMisfits(pans, tally.before);
    dropped.openings += tally.lost;
    statusText = LoadStr(kStrDone);
    if (dropped.openings + dropped.anchors > 0) statusText = PlanMisfitsDroppedText(dropped);
    if (tally.solsKept > 0) statusText += LoadStr(kStrSplitSolKept);
    if (!tally.solsLost.empty())
        statusText += FillText(LoadStr(kStrSolsLost), {std::to_string(tally.solsLost.size())});
    return true;
}

// What did not fit before a split, on every level: the node it puts on the wall's line may
// reshape walls of any of them.
Unfit UnfitBeforeSplit() {
    std::vector<LevelPan> pans;
    for (int l = 0; LevelInModel(l); ++l) {
        const std::vector<LevelPan> here = LevelPans(l);
        pans.insert(pans.end(), here.begin(), here.end());
    }
    return UnfitOn(pans);
}

} // namespace

bool SplitPanAtNod(PanRec* pan, int n, int level) {
    // Nothing is told until the user has answered, so that No leaves the results too.
    const RecordsTrial trial;
    SplitTally tally;
    tally.before = UnfitBeforeSplit();
    {
        const ChangeNotificationHold hold;
        if (!SplitPanQuiet(pan, n, level, tally) || !SettleSplit(trial, tally)) return false;
    }
    NotifyDataChanged(ccPan, cdTopology);
    return true;
}

bool SplitPanAtPoint(PanRec* pan, int32_t x, int32_t y, int level) {
    const int k = PanIndexOf(pan, level) + 1;
    if (k < 1) return false;
    // The node is made with the split, on its trial: No and a refusal take it away again, and
    // its own step onto the wall's line is no move to tell.
    const RecordsTrial trial;
    SplitTally tally;
    tally.before = UnfitBeforeSplit();
    {
        const ChangeNotificationHold hold;
        nodTemplate.x = x;
        nodTemplate.y = y;
        const int n = nodTable.count() + 1;
        if (!InsertNod(n, &nodTemplate)) return false;
        if (!SplitPanQuiet(&panTables[L(level)][k - 1], n, level, tally)) {
            const std::string refusal = statusText;
            trial.Restore();
            statusText = refusal;
            return false;
        }
        if (!SettleSplit(trial, tally)) return false;
    }
    NotifyDataChanged(ccPan, cdTopology);
    return true;
}

bool PanCrossing(int level, int i, int j, IntPoint* out) {
    if (!out || level < 0 || level >= kMaxLiv) return false;
    const PanRec* pi = panTables[L(level)].at(i - 1);
    const PanRec* pj = panTables[L(level)].at(j - 1);
    const AlignRec* A = pi ? alignTable.at(pi->align) : nullptr;
    const AlignRec* B = pj ? alignTable.at(pj->align) : nullptr;
    if (!A || !B || !nodTable.at(A->nodA) || !nodTable.at(A->nodB) || !nodTable.at(B->nodA) ||
        !nodTable.at(B->nodB))
        return false;
    if (A->nodA == B->nodA || A->nodA == B->nodB || A->nodB == B->nodA || A->nodB == B->nodB)
        return false;
    const double cross = A->dirSin * B->dirCos - A->dirCos * B->dirSin;
    if (std::fabs(cross) < 1e-6) return false;
    // An end of one panel lying on the other is where they meet.
    for (auto [p, q] : {std::pair{pi, B->nodA}, std::pair{pi, B->nodB}, std::pair{pj, A->nodA},
                        std::pair{pj, A->nodB}}) {
        const IntPoint at = NodPos(q);
        if (PanContainsPoint(p, at.x, at.y)) {
            *out = at;
            return true;
        }
    }
    const IntPoint a0 = NodPos(A->nodA), a1 = NodPos(A->nodB);
    const IntPoint b0 = NodPos(B->nodA), b1 = NodPos(B->nodB);
    // From the node coordinates, whose cross products are exact, rather than the rounded
    // directions: a crossing at whole millimetres stays there.
    const double t = Cross2(a0, b0, b0, b1) / Cross2(a0, a1, b0, b1);
    const IntPoint x{TruncToInt32(a0.x + t * (static_cast<double>(a1.x) - a0.x)),
                     TruncToInt32(a0.y + t * (static_cast<double>(a1.y) - a0.y))};
    const int32_t half = RoundToInt(drawOptTable[dkPlan].snapStep) / 2;
    auto within = [&](const AlignRec* line, IntPoint p0, IntPoint p1) {
        const double c = line->dirCos, s = line->dirSin;
        const double at = static_cast<double>(x.x) * c + static_cast<double>(x.y) * s;
        return at > static_cast<double>(p0.x) * c + p0.y * s - half &&
               at < static_cast<double>(p1.x) * c + p1.y * s + half;
    };
    if (!within(A, a0, a1) || !within(B, b0, b1)) return false;
    *out = x;
    return true;
}

namespace {

// The nodes made where panels of the level cross and every panel split there, nothing asked;
// false when no crossing was found.
bool SplitCrossingsQuiet(int level, SplitTally& tally) {
    auto& table = panTables[L(level)];
    std::vector<int> found;
    const int count = table.count();
    for (int i = 0; i < count; ++i) {
        for (int j = 0; j < i; ++j) {
            IntPoint at;
            if (!PanCrossing(level, i + 1, j + 1, &at)) continue;
            int node = 0;
            if (!PickNod(at.x, at.y, node)) {
                nodTemplate.x = at.x;
                nodTemplate.y = at.y;
                if (!InsertNod(nodTable.count() + 1, &nodTemplate)) continue;
                node = nodTable.count();
            }
            found.push_back(node);
        }
    }
    if (found.empty()) return false;
    for (int node : found)
        for (int p = table.count() - 1; p >= 0; --p)
            if (NodOnPanInterior(&table[p], node)) SplitPanQuiet(&table[p], node, level, tally);
    return true;
}

} // namespace

bool SplitCrossingPans(int level) {
    if (!LevelInModel(level)) return false;
    // Every split of the level asked about once, the nodes made at the crossings with them.
    const RecordsTrial trial;
    SplitTally tally;
    tally.before = UnfitBeforeSplit();
    {
        const ChangeNotificationHold hold;
        if (!SplitCrossingsQuiet(level, tally)) return false;
        if (!SettleSplit(trial, tally)) return true;
    }
    NotifyDataChanged(ccPan, cdTopology);
    return true;
}
