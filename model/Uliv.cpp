#include "model/Uliv.h"

#include <algorithm>
#include <cmath>
#include <initializer_list>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "grids/Ugrids.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kStrCaption = 10000;
constexpr int kStrRaisesCleared = 40720;
constexpr int kStrRaisesClearedEnd = 40721;
constexpr int kStrOnlyLevel = 40724;
constexpr int kStrDeletionQuestion = 65200, kStrThisLevel = 65201, kStrThisPanel = 65202,
              kStrAnchorsQuestion = 65762;
constexpr int kStrPanWord = 65203, kStrOpeningWord = 65205, kStrFloorWord = 65207,
              kStrTieWord = 65209, kStrAnchorWord = 65713;

bool LevelInModel(int level) {
    return level >= 0 && level < modelCounts.livCount && level < kMaxLiv;
}

size_t L(int level) {
    return static_cast<size_t>(level);
}

int PanCount(int level) {
    const auto& t = panTables[L(level)];
    return t.allocated() ? t.count() : 0;
}

// Exchanges everything the per-level tables of two levels hold: storage, counts, capacities.
void SwapLevelTables(int i, int j) {
    ModelCounts& c = modelCounts;
    panTables[L(i)].SwapStorage(panTables[L(j)]);
    solTables[L(i)].SwapStorage(solTables[L(j)]);
    tirTables[L(i)].SwapStorage(tirTables[L(j)]);
    for (auto* a : {&c.panCounts, &c.panCapacities, &c.solCounts, &c.solCapacities, &c.tirCounts,
                    &c.tirCapacities})
        std::swap((*a)[L(i)], (*a)[L(j)]);
}

void ClearLevelCounts(int level) {
    modelCounts.panCounts[L(level)] = 0;
    modelCounts.solCounts[L(level)] = 0;
    modelCounts.tirCounts[L(level)] = 0;
}

// The planes panels stand on or are closed by name a level; they follow the levels' moves. A
// reference to a deleted level falls to the level's own plane of the level below it.
void RenumberPlaneLevels(int first, int delta) {
    for (auto& table : panTables) {
        for (PanRec& p : table) {
            for (PlaneRef* ref : {&p.bottomPlane, &p.topPlane}) {
                if (delta > 0 && ref->level >= first) {
                    ref->level = static_cast<int16_t>(ref->level + delta);
                } else if (delta < 0 && ref->level > first) {
                    ref->level = static_cast<int16_t>(ref->level + delta);
                } else if (delta < 0 && ref->level == first) {
                    *ref = PlaneRef{static_cast<int16_t>(std::max(first - 1, 0)), 0};
                }
            }
        }
    }
}

bool SolPolyUsed(int poly) {
    for (int l = 0; l < kMaxLiv; ++l) {
        const auto& t = solTables[L(l)];
        for (int i = 0; t.allocated() && i < t.count(); ++i)
            if (t[i].poly == poly) return true;
    }
    return false;
}

// Removes polygon poly (0-based) and lowers every floor's reference above it.
void RemoveSolPolyAt(int poly) {
    solPolyTable.moveDown(poly + 1);
    modelCounts.solPolyCount = static_cast<int16_t>(modelCounts.solPolyCount - 1);
    for (auto& t : solTables)
        for (SolRec& s : t)
            if (s.poly > poly) --s.poly;
}

// Drops the contents of a level that is going away, releasing the alignments of its panels and
// the polygons of its floors that nothing else uses; the storage stays for reuse.
void ReleaseLevel(int level) {
    std::vector<int16_t> aligns, polys;
    for (const PanRec& p : panTables[L(level)]) {
        if (AlignRec* al = alignTable.at(p.align)) {
            al->useCount = static_cast<int16_t>(std::max(al->useCount - 1, 0));
            aligns.push_back(p.align);
        }
    }
    for (const SolRec& s : solTables[L(level)])
        if (solPolyTable.at(s.poly)) polys.push_back(s.poly);
    ClearLevelCounts(level);
    // From the highest index down, so that the indices still to be released stay valid.
    std::sort(aligns.begin(), aligns.end(), std::greater<>());
    aligns.erase(std::unique(aligns.begin(), aligns.end()), aligns.end());
    for (int16_t a : aligns)
        if (alignTable[a].useCount == 0) RemoveAlign(a);
    std::sort(polys.begin(), polys.end(), std::greater<>());
    polys.erase(std::unique(polys.begin(), polys.end()), polys.end());
    for (int16_t poly : polys)
        if (!SolPolyUsed(poly)) RemoveSolPolyAt(poly);
}

// After a level moved, the lines know the panels of the wrong levels and the panels above the
// change stand on other panels: both are derived again.
void RederiveAfterLevelMove(int above) {
    RebuildWalls();
    if (LevelInModel(above)) RebuildLivPans(above);
    UpdateLivElevations();
}

// The question before a deletion that takes others: each kind counted, in the singular for one
// ("1 tirante"). True at once when nothing else goes.
// anchorsLeft: the deletion leaves ties without an anchorage, and the question says what they
// then need.
bool ConfirmTaking(const std::string& record, std::initializer_list<Counted> taken,
                   bool anchorsLeft = false) {
    const std::string list = CountedList(taken);
    if (list.empty()) return true;
    return host().AskYesNo(
        LoadStr(kStrCaption),
        FillText(LoadStr(anchorsLeft ? kStrAnchorsQuestion : kStrDeletionQuestion),
                 {record, list}));
}

} // namespace

LivRec& DefaultLiv(LivRec& rec, double heightMetres) {
    rec = LivRec{};
    rec.vulnMurType = 7;
    rec.show3d = 3;
    // Lengths are stored in millimetres; both unit systems show them in metres.
    double mm = heightMetres * 1000.0;
    rec.height = static_cast<int32_t>(mm > 0 ? std::trunc(mm + 0.5) : std::trunc(mm - 0.5));
    return rec;
}

void AllocLivTable() {
    livTable[0] = livTemplate;
    livTable[1] = livTemplate;
    livTable[0].height = 0;
}

bool HasFloorRaises(int level) {
    if (level < 0 || level >= kMaxLiv) return false;
    for (const SolRec& s : solTables[L(level)])
        for (int32_t r : s.raises)
            if (r != 0) return true;
    return false;
}

void ClearFloorRaises(int level) {
    if (level < 0 || level >= kMaxLiv) return;
    // Without raises a floor lies in its level's plane.
    for (SolRec& s : solTables[L(level)]) {
        s.raises.fill(0);
        s.slope = livTable[L(level)].slope;
    }
    for (NodRec& n : nodTable)
        n.solRaise[L(level)].fill(0);
}

void RebuildLivPans(int level) {
    if (level < 0 || level >= kMaxLiv) return;
    for (PanRec& p : panTables[L(level)])
        RebuildPanGeometry(&p, level);
}

void UpdateLivElevations() {
    int64_t sum = 0;
    const int n = std::min<int>(modelCounts.livCount, kMaxLiv);
    for (int i = 1; i < n; ++i) {
        sum += livTable[L(i)].height;
        LivRec& liv = livTable[L(i)];
        liv.elevation = static_cast<int32_t>(std::clamp<int64_t>(
            sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
        liv.slope = SlopePlane{static_cast<double>(liv.elevation), 0.0, 0.0};
    }
}

int InsertLiv(int16_t k, const LivRec* rec) {
    // A thirteenth level is refused before anything is asked or cleared.
    if (!rec || k < 0 || k > modelCounts.livCount || modelCounts.livCount >= kMaxLiv) return 0;
    const LivRec copy = *rec;
    int dropped = 0;
    if (k > 0 && HasFloorRaises(k - 1)) {
        std::string text =
            LoadStr(kStrRaisesCleared) + std::to_string(k - 1) + LoadStr(kStrRaisesClearedEnd);
        if (!host().AskYesNo(LoadStr(kStrCaption), text)) {
            PostFormRequest(grxLiv, rqRefresh);
            return 0;
        }
        // The floors below go back to their level, reshaping the panels under and over them.
        ShapeTrial trial;
        trial.KeepLevelSols(k - 1);
        trial.KeepLevelNodRaises(k - 1);
        trial.KeepLevelPans(k - 1);
        trial.KeepLevelPans(k);
        ClearFloorRaises(k - 1);
        RebuildLivPans(k - 1);
        RebuildLivPans(k);
        std::vector<LevelPan> pans = LevelPans(k - 1);
        const std::vector<LevelPan> above = LevelPans(k);
        pans.insert(pans.end(), above.begin(), above.end());
        const std::optional<Misfits> went = SettleMisfits(trial, pans, Reshape::Height);
        if (!went) {
            PostFormRequest(grxLiv, rqRefresh);
            return 0;
        }
        dropped = went->openings;
    }
    ReleaseLivDefaultPercent(projectSettings.normativeCode);
    const int n = ++modelCounts.livCount;
    if (k < n - 1) {
        for (int i = n - 1; i > k; --i) {
            livTable[L(i)] = livTable[L(i - 1)];
            // The empty tables at the old top travel down to the new level.
            SwapLevelTables(i, i - 1);
            for (NodRec& nod : nodTable)
                MoveNodLevelData(nod, i - 1, i);
        }
        ClearLevelCounts(k);
        for (NodRec& nod : nodTable)
            ClearNodLevel(nod, k);
        RenumberPlaneLevels(k, +1);
    }
    livTable[L(k)] = copy;
    FillLivDefaultPercent(projectSettings.normativeCode);
    RederiveAfterLevelMove(k + 1);
    SelectCurrent(ikLiv, k);
    NotifyDataChanged(ccLiv, cdTopology);
    if (dropped > 0) statusText = MisfitAprsDroppedText(dropped);
    return 1;
}

bool DeleteLiv(int16_t k, LivRec* out) {
    if (modelCounts.livCount <= 1) {
        statusText = LoadStr(kStrOnlyLevel);
        return false;
    }
    if (!LevelInModel(k)) return false;
    ReleaseLivDefaultPercent(projectSettings.normativeCode);
    const LivRec deleted = livTable[L(k)];
    ReleaseLevel(k);
    const int n = --modelCounts.livCount;
    if (k < n) {
        for (int i = k; i < n; ++i) {
            livTable[L(i)] = livTable[L(i + 1)];
            // The emptied tables of the deleted level travel up to the old top.
            SwapLevelTables(i, i + 1);
            for (NodRec& nod : nodTable)
                MoveNodLevelData(nod, i + 1, i);
        }
        for (NodRec& nod : nodTable)
            ClearNodLevel(nod, n);
    } else {
        ModelCounts& c = modelCounts;
        for (auto* a :
             {&c.panCapacities, &c.solCapacities, &c.tirCapacities, &c.mcpCounts, &c.mcpCapacities})
            (*a)[L(k)] = 0;
        for (NodRec& nod : nodTable)
            ClearNodLevel(nod, k);
    }
    RenumberPlaneLevels(k, -1);
    if (out) *out = deleted;
    FillLivDefaultPercent(projectSettings.normativeCode);
    RederiveAfterLevelMove(k);
    SelectCurrent(ikLiv, k - 1);
    NotifyDataChanged(ccLiv, cdTopology);
    return true;
}

bool ConfirmLevelDeletion(int level) {
    if (!LevelInModel(level)) return true;
    int openings = 0;
    for (const PanRec& p : panTables[L(level)])
        openings += std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
    const auto& floors = solTables[L(level)];
    const auto& ties = tirTables[L(level)];
    return ConfirmTaking(FillText(LoadStr(kStrThisLevel), {std::to_string(level)}),
                         {{PanCount(level), kStrPanWord},
                          {openings, kStrOpeningWord},
                          {floors.allocated() ? floors.count() : 0, kStrFloorWord},
                          {ties.allocated() ? ties.count() : 0, kStrTieWord}});
}

bool ConfirmPanDeletion(int k, int level) {
    const PanRec* p = LevelInModel(level) ? panTables[L(level)].at(k - 1) : nullptr;
    if (!p) return true;
    // A tie keeps its record when one of its walls goes, but not the anchorage in that wall.
    int anchors = 0;
    for (const TirRec& t : tirTables[L(level)])
        anchors += static_cast<int>(std::count(t.pans.begin(), t.pans.end(), k - 1));
    return ConfirmTaking(
        FillText(LoadStr(kStrThisPanel), {std::to_string(k), std::to_string(level)}),
        {{std::clamp<int>(p->openingCount, 0, kMaxPanAprs), kStrOpeningWord},
         {anchors, kStrAnchorWord}},
        anchors > 0);
}

namespace {

// The height of the current level set to h for a test, and the height and status text as they
// were when the test ends.
class TrialHeight {
public:
    TrialHeight(int level, int32_t h)
        : m_liv(livTable[L(level)]), m_old(m_liv.height), m_status(statusText) {
        m_liv.height = h;
    }
    ~TrialHeight() {
        m_liv.height = m_old;
        statusText = m_status;
    }
    TrialHeight(const TrialHeight&) = delete;
    TrialHeight& operator=(const TrialHeight&) = delete;

private:
    LivRec& m_liv;
    int32_t m_old;
    std::string m_status; // the opening tests write their own
};

bool AprsFitAtLevel(int level) {
    for (int k = 1; k <= PanCount(level); ++k) {
        const PanRec& p = panTables[L(level)][k - 1];
        for (int j = 1; j <= std::clamp<int>(p.openingCount, 0, kMaxPanAprs); ++j)
            if (!AprFitsInPan(&p.aprs[static_cast<size_t>(j - 1)], k, j, level)) return false;
    }
    return true;
}

} // namespace

int16_t CheckLivHeight(int32_t h) {
    const int level = currentLiv;
    if (level < 1 || !LevelInModel(level)) return 0;
    const TrialHeight trial(level, h);
    if (!StoreyHoldsFloors(level, h)) return 1;
    return AprsFitAtLevel(level) ? 0 : 2;
}

void SetLivHeight(LivRec* rec, int32_t h) {
    if (!rec) return;
    const auto index = rec - livTable.data();
    const bool inModel = index >= 0 && LevelInModel(static_cast<int>(index));
    const int level = static_cast<int>(index);
    // An opening that did not fit before the height is not the height's to remove: the model
    // check names it for mending.
    const Unfit before = inModel ? UnfitOn(LevelPans(level)) : Unfit{};
    rec->height = h;
    UpdateLivElevations();
    if (!inModel) return;
    for (int k = 1; k <= PanCount(level); ++k) {
        DropMisfitAprOnPan(k, level, before);
        RebuildPanGeometry(&panTables[L(level)][k - 1], level);
    }
}
