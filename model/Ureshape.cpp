/*
 * Lets the model's reshaping edits be tried and undone, and asks before they throw away openings
 * or tie anchors that no longer fit. A caller keeps what an edit will touch, either record by
 * record in a ShapeTrial or every table in a RecordsTrial. It also takes an Unfit snapshot of what
 * already misfits, then makes the edit. Next it counts and describes new misfits and moved nodes
 * or tie ends and asks the user. A yes drops the misfits, and a no calls Restore, which also
 * brings back the project state and wall lines. The snapshot keeps old misfits out of every count
 * and removal.
 */
#include "model/Ureshape.h"

#include <algorithm>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

// Ids passed to LoadStr. CountedList reads word + 1 as the plural of word, so kStrAprWord and
// kStrAnchorWord each need their plural at the next id.
constexpr int kStrAprsDropped = 40726, kStrAprsDroppedEnd = 40713;
constexpr int kStrMisfitCaption = 20140, kStrOneAprMisfit = 65711, kStrAprsMisfit = 65712;
constexpr int kStrAnd = 65211;
constexpr int kStrAprWord = 65205, kStrAnchorWord = 65713;
constexpr int kStrOneAprOffPan = 65730, kStrAprsOffPan = 65731, kStrOneAnchorOffPan = 65732,
              kStrMisfitsOffPan = 65733, kStrMisfitsDroppedNote = 65734,
              kStrAprsDroppedNote = 65736;
constexpr int kStrDone = 30433;
constexpr int kStrEndMoved = 65760, kStrEndsMovedAsk = 65761, kStrBlocksAnalysis = 65764,
              kStrEndMovedAt = 65765, kStrMovedAsk = 65766;
constexpr int kStrNodMoved = 66400, kStrFloorLost = 66401;
// How far, mm, an end put back on a wall rebuilt on its own line may come to stand from where it
// was: the rounding of the new axis, and the abscissas tried about it for the tie's length.
constexpr int64_t kRoundedAside = 4;

// A level the model has, which is also inside the fixed per-level arrays.
bool LevelInModel(int level) {
    return level >= 0 && level < modelCounts.livCount && level < kMaxLiv;
}

size_t L(int level) {
    return static_cast<size_t>(level);
}

// Panels on a level; 0 when its table is unallocated.
int PanCount(int level) {
    const auto& t = panTables[L(level)];
    return t.allocated() ? t.count() : 0;
}

// Walks the openings of panel k as their removal does, from the first again after each one that
// no longer fits, which take(j) takes away; how many it took. Those unfit before stay.
template <class Take> int WalkMisfitApr(int k, int level, const Unfit& before, Take take) {
    const PanRec& p = panTables[L(level)][k - 1];
    int taken = 0, j = 1;
    // The count is read again on each pass, since take shortens it. take must remove opening j, or
    // the loop meets it again forever.
    while (j <= std::clamp<int>(p.openingCount, 0, kMaxPanAprs)) {
        const AprEntry& e = p.aprs[static_cast<size_t>(j - 1)];
        if (AprFitsInPan(&e, k, j, level) || before.Holds({level, k}, e)) {
            ++j;
        } else {
            take(j);
            ++taken;
            // Each removal shifts every later opening one slot down, so j no longer names the next
            // one unchecked.
            j = 1;
        }
    }
    return taken;
}

// How many openings DropMisfitAprOnPan would remove from panel k: they are taken off the
// panel's record, which is then put back with the status text.
int MisfitAprCountOnPan(int k, int level, const Unfit& before) {
    // A dry run on the live record: the copy and statusText taken here are put back after the
    // walk, so the model and the status line end as they were.
    PanRec& p = panTables[L(level)][k - 1];
    if (std::clamp<int>(p.openingCount, 0, kMaxPanAprs) == 0) return 0;
    const PanRec kept = p;
    const std::string status = statusText;
    // Shifts openings j+1..n down one slot (1-based j) and lowers the count; the last slot keeps
    // its old entry, now beyond the count.
    const int count = WalkMisfitApr(k, level, before, [&p](int j) {
        const int n = std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
        for (int i = j; i < n; ++i)
            p.aprs[static_cast<size_t>(i - 1)] = p.aprs[static_cast<size_t>(i)];
        p.openingCount = static_cast<int16_t>(n - 1);
    });
    p = kept;
    statusText = status;
    return count;
}

// Openings are matched by value, since dropping others changes their slot numbers.
bool SameApr(const AprEntry& a, const AprEntry& b) {
    return a.aprType == b.aprType && a.aprEdge == b.aprEdge && a.centre == b.centre &&
           a.sill == b.sill;
}

bool PanInModel(const LevelPan& pan) {
    return LevelInModel(pan.level) && pan.k >= 1 && pan.k <= PanCount(pan.level);
}

// The lowest and the highest raise of some floors, both counting the level's own plane.
struct RaiseSpan {
    int64_t lowest = 0, highest = 0;
    // For example, raises -200 and 300 give lowest -200 and highest 300, while a single raise of
    // 100 gives 0 and 100.
    void Take(int64_t raise) {
        lowest = std::min(lowest, raise);
        highest = std::max(highest, raise);
    }
};

RaiseSpan LevelRaiseSpan(int level) {
    RaiseSpan span;
    // Every node's raises on that level, with each node's count clamped to its array.
    for (const NodRec& nod : nodTable)
        for (int j = 0; j < std::clamp<int>(nod.solCount[L(level)], 0, kMaxNodSols); ++j)
            span.Take(nod.solRaise[L(level)][static_cast<size_t>(j)]);
    return span;
}

RaiseSpan FloorRaiseSpan(const SolRec& floor) {
    RaiseSpan span;
    // One raise per corner of the floor's polygon; with no polygon record the span stays 0..0.
    const SolPolyRec* poly = solPolyTable.at(floor.poly);
    for (int i = 0; poly && i < std::clamp<int>(poly->count, 0, kMaxSolPolyNods); ++i)
        span.Take(floor.raises[static_cast<size_t>(i)]);
    return span;
}

// A storey of height h holds the floors of the level below it under its own: none of those
// reaches above the lowest point of these. One rule for a height typed and a floor copied.
bool StoreyHolds(const RaiseSpan& below, int64_t h, const RaiseSpan& own) {
    // For example, a level below reaching 150, h of 3000 and own lowest of -200 give 150 <= 2800,
    // which holds; own lowest of -3000 would fail.
    return below.highest <= h + own.lowest;
}

// The question before a removal of count records: none asks nothing.
bool AskMisfitDrop(int count, const std::string& question) {
    // With nothing to ask, it returns true without showing the question.
    return count <= 0 || host().AskYesNo(LoadStr(kStrMisfitCaption), question);
}

// Calls take(level, tie, end) for every tie end anchored on one of the panels whose abscissa the
// panel's length no longer holds (0-based tie), each once; those off it before stay.
template <class Take>
void ForOffPanAnchors(const std::vector<LevelPan>& pans, const Unfit& before, Take take) {
    for (const LevelPan& pan : pans) {
        // Panels outside the model are skipped, and tie ends store 0-based panels, hence k - 1.
        if (!PanInModel(pan)) continue;
        const auto& ties = tirTables[L(pan.level)];
        for (int t = 0; ties.allocated() && t < ties.count(); ++t)
            for (int end = 0; end < 2; ++end)
                if (ties[t].pans[static_cast<size_t>(end)] == pan.k - 1 &&
                    TirEndOffPan(pan.level, t, end) && !before.Holds(pan.level, t, end))
                    take(pan.level, t, end);
    }
}

// A record kept once, however many ways the edit reaches it.
template <class List, class Rec> void KeepOne(List& list, int level, int i, Rec* at) {
    // The first keep wins: a later call for the same address leaves the value taken before the
    // edit. A null at, meaning an index outside the table, is ignored.
    if (at && std::none_of(list.begin(), list.end(), [at](const auto& k) { return k.at == at; }))
        list.push_back({level, i, at, *at});
}

// A whole table, whose records no other keep names.
template <class List, class Rec> void KeepTable(List& list, int level, ModelTable<Rec>& table) {
    // Appended with no duplicate check.
    for (int i = 0; table.allocated() && i < table.count(); ++i)
        list.push_back({level, i, &table[i], table[i]});
}

template <class List> void RestoreAll(const List& list) {
    for (const auto& k : list)
        *k.at = k.was;
}

} // namespace

// Joins the nonzero counts with their singular or plural word, with commas between and the
// and-text before the last. For example, openings 2 and anchors 1 give "2 " plus the plural, then
// the and-text, then "1 " plus the singular. No spaces are added around the and-text.
std::string CountedList(std::initializer_list<Counted> kinds) {
    std::vector<std::string> parts;
    for (const Counted& c : kinds)
        if (c.count > 0)
            parts.push_back(std::to_string(c.count) + " " +
                            LoadStr(c.count == 1 ? c.word : c.word + 1));
    std::string list;
    for (size_t i = 0; i < parts.size(); ++i)
        list += (i == 0 ? "" : i + 1 == parts.size() ? LoadStr(kStrAnd) : ", ") + parts[i];
    return list;
}

// Removes the openings that MisfitAprCountOnPan counts, through RemoveAprFromPan.
void DropMisfitAprOnPan(int k, int level, const Unfit& before) {
    WalkMisfitApr(k, level, before, [k, level](int j) { RemoveAprFromPan(k, j, level); });
}

// An opening that already misfit on the same level and panel number before the edit.
bool Unfit::Holds(const LevelPan& pan, const AprEntry& e) const {
    return std::any_of(openings.begin(), openings.end(), [&](const Opening& o) {
        return o.pan.level == pan.level && o.pan.k == pan.k && SameApr(o.entry, e);
    });
}

bool Unfit::Holds(int level, int tie, int end) const {
    return std::find(anchors.begin(), anchors.end(), std::array<int, 3>{level, tie, end}) !=
           anchors.end();
}

// Records what already misfits on the given panels before an edit: every opening AprFitsInPan
// rejects and every tie end off its panel. statusText is put back after the fit checks.
Unfit UnfitOn(const std::vector<LevelPan>& pans) {
    Unfit unfit;
    const std::string status = statusText;
    for (const LevelPan& pan : pans) {
        if (!PanInModel(pan)) continue;
        const PanRec& p = panTables[L(pan.level)][pan.k - 1];
        for (int j = 1; j <= std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j)
            if (const AprEntry& e = p.aprs[static_cast<size_t>(j - 1)];
                !AprFitsInPan(&e, pan.k, j, pan.level))
                unfit.openings.push_back({pan, e});
    }
    statusText = status;
    // An empty Unfit, so no anchor is excluded.
    ForOffPanAnchors(pans, {}, [&unfit](int level, int tie, int end) {
        unfit.anchors.push_back({level, tie, end});
    });
    return unfit;
}

// Captures the model state, the check flags, a copy of the check messages if any exist, and the
// wall lines' counts, storage and index.
KeptProjectState::KeptProjectState()
    : m_state(modelState), m_checkHeld(checkHeld),
      m_messages(checkMessages ? std::optional(*checkMessages) : std::nullopt),
      m_lineCount(modelCounts.parLineCount), m_lineCapacity(modelCounts.parLineCapacity),
      m_lines(parLines.StorageCopy()), m_linesAllocated(parLines.allocated()),
      m_lineIndex(theModel.walls.lineIndex), m_lineIndexCount(theModel.walls.lineIndexCount) {}

void KeptProjectState::Restore() const {
    modelState = m_state;
    checkHeld = m_checkHeld;
    // A kept list is written back, making a new vector if it was deleted since; if none was kept,
    // any made since is deleted.
    if (m_messages) {
        if (!checkMessages) checkMessages = new std::vector<std::string>;
        *checkMessages = *m_messages;
    } else {
        DeleteCheckMessages();
    }
    modelCounts.parLineCount = m_lineCount;
    modelCounts.parLineCapacity = m_lineCapacity;
    parLines.RestoreStorage(m_lines, m_linesAllocated);
    theModel.walls.lineIndex = m_lineIndex;
    theModel.walls.lineIndexCount = m_lineIndexCount;
}

// The whole level table, which Restore puts back only when this was called.
void ShapeTrial::KeepLevels() {
    m_livs = livTable;
}

void ShapeTrial::KeepNod(int i) {
    KeepOne(m_nods, -1, i, nodTable.at(i));
}

// One node's raises on one level, kept as a single array.
void ShapeTrial::KeepNodRaises(int i, int level) {
    if (NodRec* n = LevelInModel(level) ? nodTable.at(i) : nullptr)
        KeepOne(m_raises, level, i, &n->solRaise[L(level)]);
}

// Every node's raises on the level, appended without KeepOne's duplicate check.
void ShapeTrial::KeepLevelNodRaises(int level) {
    for (int i = 0; LevelInModel(level) && nodTable.allocated() && i < nodTable.count(); ++i)
        m_raises.push_back(
            {level, i, &nodTable[i].solRaise[L(level)], nodTable[i].solRaise[L(level)]});
}

void ShapeTrial::KeepAlign(int i) {
    KeepOne(m_aligns, -1, i, alignTable.at(i));
}

void ShapeTrial::KeepPan(int level, int i) {
    if (LevelInModel(level)) KeepOne(m_pans, level, i, panTables[L(level)].at(i));
}

void ShapeTrial::KeepLevelPans(int level) {
    if (LevelInModel(level)) KeepTable(m_pans, level, panTables[L(level)]);
}

void ShapeTrial::KeepSol(int level, int i) {
    if (LevelInModel(level)) KeepOne(m_sols, level, i, solTables[L(level)].at(i));
}

void ShapeTrial::KeepLevelSols(int level) {
    if (LevelInModel(level)) KeepTable(m_sols, level, solTables[L(level)]);
}

void ShapeTrial::KeepTir(int level, int i) {
    if (LevelInModel(level)) KeepOne(m_tirs, level, i, tirTables[L(level)].at(i));
}

// Keeps the given former value instead of the live one, replacing what an earlier keep took, so a
// record changed before this call can still be restored to was.
void ShapeTrial::KeepPanAs(int level, int i, const PanRec& was) {
    PanRec* at = LevelInModel(level) ? panTables[L(level)].at(i) : nullptr;
    if (!at) return;
    const auto kept = std::find_if(m_pans.begin(), m_pans.end(),
                                   [at](const Kept<PanRec>& k) { return k.at == at; });
    if (kept != m_pans.end())
        kept->was = was;
    else
        m_pans.push_back({level, i, at, was});
}

// Which nodes lie on each panel, for all panels of all levels, in table order; each level's list
// is cleared first.
void ShapeTrial::KeepAllNodsOn() {
    for (int l = 0; LevelInModel(l); ++l) {
        auto& kept = m_nodsOn[L(l)];
        kept.clear();
        for (const PanRec& p : panTables[L(l)])
            kept.push_back({p.nodsOnCount, p.nodsOn});
    }
}

void ShapeTrial::Restore() const {
    // Levels come back first, then each list's records in keep order, then the panels' node lists,
    // and last the project state.
    if (m_livs) livTable = *m_livs;
    RestoreAll(m_nods);
    RestoreAll(m_raises);
    RestoreAll(m_aligns);
    RestoreAll(m_pans);
    RestoreAll(m_sols);
    RestoreAll(m_tirs);
    // Kept for every panel, after the whole records, which hold theirs as the edit began.
    for (int l = 0; LevelInModel(l); ++l) {
        const auto& kept = m_nodsOn[L(l)];
        // A panel added since the keep has no entry and is left alone.
        for (int k = 0; k < PanCount(l) && static_cast<size_t>(k) < kept.size(); ++k) {
            PanRec& p = panTables[L(l)][k];
            p.nodsOnCount = kept[static_cast<size_t>(k)].count;
            p.nodsOn = kept[static_cast<size_t>(k)].nodes;
        }
    }
    m_project.Restore();
}

// A trial over the same addresses holding their present values, so its Restore brings the model
// back to now. Levels and node lists are re-taken only where this trial keeps them.
ShapeTrial ShapeTrial::Now() const {
    ShapeTrial now = *this;
    now.m_project = KeptProjectState();
    if (now.m_livs) now.m_livs = livTable;
    const auto take = [](auto& list) {
        for (auto& k : list)
            k.was = *k.at;
    };
    take(now.m_nods);
    take(now.m_raises);
    take(now.m_aligns);
    take(now.m_pans);
    take(now.m_sols);
    take(now.m_tirs);
    for (int l = 0; LevelInModel(l); ++l)
        if (!m_nodsOn[L(l)].empty()) {
            auto& kept = now.m_nodsOn[L(l)];
            kept.clear();
            for (const PanRec& p : panTables[L(l)])
                kept.push_back({p.nodsOnCount, p.nodsOn});
        }
    return now;
}

// Tie ends whose point differs from the kept record, unless the end is now off its panel; the tie
// index is 0-based, and its level is carried along.
std::vector<TirEndMove> ShapeTrial::MovedTirEnds() const {
    std::vector<TirEndMove> moved;
    for (const Kept<TirRec>& t : m_tirs)
        for (int end = 0; end < 2; ++end) {
            const IntPoint was = t.was.ends[static_cast<size_t>(end)];
            const IntPoint now = t.at->ends[static_cast<size_t>(end)];
            if ((was.x != now.x || was.y != now.y) && !TirEndOffPan(t.level, t.index, end))
                moved.push_back({t.index, end, t.was.length, t.at->length, t.level});
        }
    return moved;
}

std::vector<LevelPan> ShapeTrial::ChangedPans() const {
    std::vector<LevelPan> changed;
    for (const Kept<PanRec>& p : m_pans)
        if (binio::ToImage(p.was) != binio::ToImage(*p.at))
            changed.push_back({p.level, p.index + 1});
    // Sorted by level then panel and deduplicated, since a panel may be kept both one by one and
    // in a whole table.
    std::sort(changed.begin(), changed.end(), [](const LevelPan& a, const LevelPan& b) {
        return a.level != b.level ? a.level < b.level : a.k < b.k;
    });
    changed.erase(std::unique(changed.begin(), changed.end(),
                              [](const LevelPan& a, const LevelPan& b) {
                                  return a.level == b.level && a.k == b.k;
                              }),
                  changed.end());
    return changed;
}

// Copies every table of every level, whatever the edit will touch.
RecordsTrial::RecordsTrial()
    : m_counts(modelCounts), m_livs(livTable), m_nods(nodTable.begin(), nodTable.end()),
      m_aligns(alignTable.begin(), alignTable.end()),
      m_polys(solPolyTable.begin(), solPolyTable.end()) {
    for (size_t l = 0; l < kMaxLiv; ++l) {
        m_pans[l].assign(panTables[l].begin(), panTables[l].end());
        m_sols[l].assign(solTables[l].begin(), solTables[l].end());
        m_tirs[l].assign(tirTables[l].begin(), tirTables[l].end());
    }
}

void RecordsTrial::Restore() const {
    // The counts first, so that every record goes back into its slot; the wall lines go back
    // with the project's state, as they were made from these records.
    modelCounts = m_counts;
    // An unallocated table needs no room, while an allocated one must succeed in Grow once the
    // counts are set. If any fails, no record is copied back.
    const auto room = [](auto& table) { return !table.allocated() || table.Grow(); };
    bool roomy = room(nodTable) && room(alignTable) && room(solPolyTable);
    for (size_t l = 0; l < kMaxLiv; ++l)
        roomy = roomy && room(panTables[l]) && room(solTables[l]) && room(tirTables[l]);
    if (!roomy) return;
    livTable = m_livs;
    std::copy(m_nods.begin(), m_nods.end(), nodTable.begin());
    std::copy(m_aligns.begin(), m_aligns.end(), alignTable.begin());
    std::copy(m_polys.begin(), m_polys.end(), solPolyTable.begin());
    for (size_t l = 0; l < kMaxLiv; ++l) {
        std::copy(m_pans[l].begin(), m_pans[l].end(), panTables[l].begin());
        std::copy(m_sols[l].begin(), m_sols[l].end(), solTables[l].begin());
        std::copy(m_tirs[l].begin(), m_tirs[l].end(), tirTables[l].begin());
    }
    m_project.Restore();
}

std::vector<LevelPan> RecordsTrial::ChangedPans(int from, int to) const {
    std::vector<LevelPan> changed;
    // Covers levels from..to, with from clamped to 0, stopping at the first level the model lacks;
    // panels are 1-based.
    for (int l = std::max(from, 0); l <= to && LevelInModel(l); ++l) {
        const auto& was = m_pans[L(l)];
        // A panel the edit added is changed too.
        for (int k = 1; k <= PanCount(l); ++k)
            if (k > static_cast<int>(was.size()) ||
                binio::ToImage(was[static_cast<size_t>(k - 1)]) !=
                    binio::ToImage(panTables[L(l)][k - 1]))
                changed.push_back({l, k});
    }
    return changed;
}

std::vector<NodMove> RecordsTrial::MovedNods() const {
    std::vector<NodMove> moved;
    // If nodes were removed, nothing is reported; nodes added past the kept ones are not compared.
    if (nodTable.count() < static_cast<int>(m_nods.size())) return moved;
    for (size_t i = 0; i < m_nods.size(); ++i) {
        const NodRec& now = nodTable[static_cast<int>(i)];
        if (now.x != m_nods[i].x || now.y != m_nods[i].y)
            moved.push_back({static_cast<int>(i), {m_nods[i].x, m_nods[i].y}, {now.x, now.y}});
    }
    return moved;
}

std::vector<TirEndMove> RecordsTrial::MovedTirEnds() const {
    std::vector<TirEndMove> moved;
    // A tie anchored on no panel stands at a place of its own: not a move of the edit.
    const auto anchored = [](int level, int t, int end) {
        const TirEndFault f = CheckTirEnd(level, t, end).fault;
        return f != TirEndFault::NoPanel && f != TirEndFault::PanelOffLine;
    };
    for (int l = 0; LevelInModel(l); ++l) {
        const auto& was = m_tirs[L(l)];
        // Only ties present both before and now are compared.
        const int count = std::min<int>(tirTables[L(l)].count(), static_cast<int>(was.size()));
        for (int t = 0; t < count; ++t) {
            const TirRec& before = was[static_cast<size_t>(t)];
            const TirRec& now = tirTables[L(l)][t];
            // Both ends must be anchored now, or the whole tie is skipped.
            if (!anchored(l, t, 0) || !anchored(l, t, 1)) continue;
            for (int end = 0; end < 2; ++end) {
                const IntPoint a = before.ends[static_cast<size_t>(end)];
                const IntPoint b = now.ends[static_cast<size_t>(end)];
                // The few millimetres along a wall rebuilt on its line, where its rounded axis
                // puts back an end at the tie's own length, are no move unless the length
                // changed with them; an end that stayed is not told for the other's move.
                const int64_t aside =
                    std::max(std::abs(int64_t{a.x} - b.x), std::abs(int64_t{a.y} - b.y));
                // For example, a shift of 3 with the length unchanged is no move, while 3 with a
                // new length, or any shift of 5, is one.
                const bool carried =
                    aside > kRoundedAside || (aside > 0 && before.length != now.length);
                if (carried && !TirEndOffPan(l, t, end))
                    moved.push_back({t, end, before.length, now.length, l});
            }
        }
    }
    return moved;
}

// Every panel of the level, 1-based; empty for a level the model lacks.
std::vector<LevelPan> LevelPans(int level) {
    std::vector<LevelPan> pans;
    for (int k = 1; LevelInModel(level) && k <= PanCount(level); ++k)
        pans.push_back({level, k});
    return pans;
}

int MisfitAprCount(const std::vector<LevelPan>& pans, const Unfit& before) {
    int count = 0;
    for (const LevelPan& pan : pans)
        if (PanInModel(pan)) count += MisfitAprCountOnPan(pan.k, pan.level, before);
    return count;
}

// One opening and many get different questions; zero asks nothing and agrees.
bool ConfirmMisfitAprDrop(int count) {
    return AskMisfitDrop(count, count == 1
                                    ? LoadStr(kStrOneAprMisfit)
                                    : FillText(LoadStr(kStrAprsMisfit), {std::to_string(count)}));
}

// The drop is counted from each panel's opening count before and after.
int DropMisfitAprs(const std::vector<LevelPan>& pans, const Unfit& before) {
    int dropped = 0;
    for (const LevelPan& pan : pans) {
        if (!PanInModel(pan)) continue;
        const PanRec& p = panTables[L(pan.level)][pan.k - 1];
        const int had = std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
        DropMisfitAprOnPan(pan.k, pan.level, before);
        dropped += had - std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    }
    return dropped;
}

std::string MisfitAprsDroppedText(int count) {
    return LoadStr(kStrAprsDropped) + std::to_string(count) + LoadStr(kStrAprsDroppedEnd);
}

// Counts openings and anchors without changing the model.
Misfits PlanMisfitCount(const std::vector<LevelPan>& pans, const Unfit& before) {
    int anchors = 0;
    ForOffPanAnchors(pans, before, [&anchors](int, int, int) { ++anchors; });
    return {MisfitAprCount(pans, before), anchors};
}

bool ConfirmMisfits(Reshape kind, const Misfits& found, const Misfits& with,
                    const std::vector<TirEndMove>& moved) {
    // Moved tie ends are the only moves told.
    return ConfirmEdit(kind, found, with, {{}, {}, moved});
}

// Sums the misfits the edit found and those it brings with it. A height edit with no anchors and
// nothing to tell asks the openings-only question. For example, 2 openings and 0 anchors get the
// many-openings text, while 2 openings and 1 anchor go to ConfirmPlanMisfitDrop.
bool ConfirmEdit(Reshape kind, const Misfits& found, const Misfits& with, const EditMoves& told) {
    const Misfits all{found.openings + with.openings, found.anchors + with.anchors};
    if (kind == Reshape::Height && all.anchors == 0 && told.Empty())
        return ConfirmMisfitAprDrop(all.openings);
    return ConfirmPlanMisfitDrop(all, told);
}

bool ConfirmPlanMisfitDrop(const Misfits& found, const std::vector<TirEndMove>& moved) {
    return ConfirmPlanMisfitDrop(found, EditMoves{{}, {}, moved});
}

// Picks the question by misfit count. With no misfits, it chooses between two texts on whether
// nodes moved, floors were lost or the first moved end carries a level. One line per moved node,
// lost floor and tie end goes before the question, with node and tie numbers shown 1-based. If
// nothing at all is named, it agrees without asking.
bool ConfirmPlanMisfitDrop(const Misfits& found, const EditMoves& moves) {
    const int count = found.openings + found.anchors;
    const std::string list =
        CountedList({{found.openings, kStrAprWord}, {found.anchors, kStrAnchorWord}});
    const std::vector<TirEndMove>& moved = moves.ends;
    std::string question;
    if (count == 0)
        question = LoadStr(!moves.nodes.empty() || !moves.floorsLost.empty() ||
                                   (!moved.empty() && moved.front().level >= 0)
                               ? kStrMovedAsk
                               : kStrEndsMovedAsk);
    else if (count == 1)
        question = LoadStr(found.openings == 1 ? kStrOneAprOffPan : kStrOneAnchorOffPan);
    else if (found.anchors == 0)
        question = FillText(LoadStr(kStrAprsOffPan), {std::to_string(count)});
    else
        question = FillText(LoadStr(kStrMisfitsOffPan), {list});
    std::string told;
    for (const NodMove& n : moves.nodes)
        told += FillText(LoadStr(kStrNodMoved), {std::to_string(n.node + 1),
                                                 std::to_string(n.from.x), std::to_string(n.from.y),
                                                 std::to_string(n.to.x), std::to_string(n.to.y)}) +
                "\n ";
    for (const LevelPan& f : moves.floorsLost)
        told += FillText(LoadStr(kStrFloorLost), {std::to_string(f.k), std::to_string(f.level)}) +
                "\n ";
    for (const TirEndMove& m : moved) {
        const std::string tie = std::to_string(m.tie + 1), from = std::to_string(m.from),
                          to = std::to_string(m.to);
        // Ends whose level is known name it; a negative level leaves it out.
        told += m.level >= 0 ? FillText(LoadStr(kStrEndMovedAt),
                                        {tie, std::to_string(m.level), TirEndName(m.end), from, to})
                             : FillText(LoadStr(kStrEndMoved), {tie, TirEndName(m.end), from, to});
        // A tie the move leaves too short is refused by the analysis: said with the move.
        if (TirTooShort(m.to))
            told += FillText(LoadStr(kStrBlocksAnalysis), {TirTooShortText(m.to)});
        told += "\n ";
    }
    const int named =
        count + static_cast<int>(moved.size() + moves.nodes.size() + moves.floorsLost.size());
    return AskMisfitDrop(named, told + question);
}

// Detaches every new off-panel tie end by setting its panel to -1 and refits its tie, passed
// 1-based, then drops the new misfit openings; it returns both counts.
Misfits DropPlanMisfits(const std::vector<LevelPan>& pans, const Unfit& before) {
    int anchors = 0;
    ForOffPanAnchors(pans, before, [&anchors](int level, int tie, int end) {
        TirRec& t = tirTables[L(level)][tie];
        t.pans[static_cast<size_t>(end)] = -1;
        RefitTir(level, tie + 1);
        ++anchors;
    });
    return {DropMisfitAprs(pans, before), anchors};
}

std::string PlanMisfitsDroppedText(const Misfits& dropped) {
    // With no anchors dropped, this is the openings-only message; otherwise the done text plus the
    // note.
    if (dropped.anchors == 0) return MisfitAprsDroppedText(dropped.openings);
    return LoadStr(kStrDone) + PlanMisfitsDroppedNote(dropped);
}

std::string PlanMisfitsDroppedNote(const Misfits& dropped) {
    // Nothing dropped gives an empty note.
    if (dropped.openings + dropped.anchors <= 0) return {};
    if (dropped.anchors == 0)
        return FillText(LoadStr(kStrAprsDroppedNote), {std::to_string(dropped.openings)});
    return FillText(
        LoadStr(kStrMisfitsDroppedNote),
        {CountedList({{dropped.openings, kStrAprWord}, {dropped.anchors, kStrAnchorWord}})});
}

// Whether a floor's corner raises fit its level. Above the foundation, the level's storey must
// hold the raises of the level below under this floor. The next level's storey, if there is one,
// must also hold this floor under that level's raises.
bool FloorRaisesFitLevel(const SolRec& floor, int level) {
    const RaiseSpan span = FloorRaiseSpan(floor);
    // The foundation level has no storey: its floors lie in its plane.
    if (level < 1 || !LevelInModel(level)) return span.lowest == 0 && span.highest == 0;
    if (!StoreyHolds(LevelRaiseSpan(level - 1), livTable[L(level)].height, span)) return false;
    return !LevelInModel(level + 1) ||
           StoreyHolds(span, livTable[L(level + 1)].height, LevelRaiseSpan(level + 1));
}

// True when any corner is raised or lowered.
bool FloorHasRaises(const SolRec& floor) {
    const RaiseSpan span = FloorRaiseSpan(floor);
    return span.lowest != 0 || span.highest != 0;
}

// The distinct panels along the floor's edges, 1-based and in edge order; edges without a panel
// (-1) are skipped.
std::vector<LevelPan> PansUnderSol(int level, int k) {
    std::vector<LevelPan> pans;
    const SolRec* sol = LevelInModel(level) ? solTables[L(level)].at(k - 1) : nullptr;
    const SolPolyRec* poly = sol ? solPolyTable.at(sol->poly) : nullptr;
    for (int i = 0; poly && i < std::clamp<int>(poly->count, 0, kMaxSolPolyNods); ++i) {
        const int p = sol->edgePans[static_cast<size_t>(i)];
        if (p >= 0 &&
            std::none_of(pans.begin(), pans.end(), [p](const LevelPan& q) { return q.k == p + 1; }))
            pans.push_back({level, p + 1});
    }
    return pans;
}

// Applies the floor's raises at level and asks about openings they make misfit. Before
// SetSolRaises, it keeps each corner node's raises and the panels rebuilt there. The changed
// panels, plus those under the floor, are then checked against the trial. On a no, the kept
// records and the floor as before are put back and false is returned. On a yes, the misfits are
// dropped and the status tells how many.
bool RaiseSolAsked(int level, int k, const SolRec& before) {
    SolRec* sol = LevelInModel(level) ? solTables[L(level)].at(k - 1) : nullptr;
    if (!sol) return false;
    // The plane reaches the raises at the floor's corners and the panels rebuilt there: under
    // the floor, and above it those that stand on them.
    ShapeTrial trial;
    const SolPolyRec* poly = solPolyTable.at(sol->poly);
    for (int i = 0; poly && i < std::clamp<int>(poly->count, 0, kMaxSolPolyNods); ++i) {
        const int n = poly->nodes[static_cast<size_t>(i)];
        trial.KeepNodRaises(n, level);
        for (const LevelPan& p : PansRebuiltAtNod(nodTable.at(n), level))
            trial.KeepPan(p.level, p.k - 1);
    }
    SetSolRaises(*sol, level);
    // Taken after the raises are set, and shown again when nothing is dropped.
    const std::string status = statusText;
    std::vector<LevelPan> pans = trial.ChangedPans();
    for (const LevelPan& under : PansUnderSol(level, k))
        if (std::none_of(pans.begin(), pans.end(), [&under](const LevelPan& q) {
                return q.level == under.level && q.k == under.k;
            }))
            pans.push_back(under);
    const FoundMisfits found = FindMisfits(trial, pans);
    if (!ConfirmMisfits(Reshape::Height, found.count)) {
        trial.Restore();
        *sol = before;
        return false;
    }
    const int dropped = DropMisfitAprs(pans, found.before);
    statusText = dropped > 0 ? MisfitAprsDroppedText(dropped) : status;
    return true;
}

// Whether a storey height h at level still holds the floors of the level below under its own; the
// foundation, or a level outside the model, always passes.
bool StoreyHoldsFloors(int level, int64_t h) {
    return level < 1 || !LevelInModel(level) ||
           StoreyHolds(LevelRaiseSpan(level - 1), h, LevelRaiseSpan(level));
}
