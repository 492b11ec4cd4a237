#include "shell/Ucopia.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uliv.h"
#include "model/Ungmtry.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

namespace {

constexpr int kPansPart = 23771;
constexpr int kSolsPart = 23772;
constexpr int kAndPart = 23773;
constexpr int kQuestionStart = 23774;
constexpr int kQuestionEnd = 23775;
constexpr int kQuestionCaption = 23776;
constexpr int kLevelsPart = 65500;
constexpr int kTiesPart = 65501;
constexpr int kFlatPart = 65502;
constexpr int kProceed = 65503;
constexpr int kNotCopied = 65504, kDone = 30433;
constexpr int kDroppedPart = 65505, kNotCopiedAtAll = 65506, kNothingCopied = 65507;
constexpr int kPanWord = 65203, kOpeningWord = 65205, kFloorWord = 65207;

// What the running copy could not bring: panels and floors the target refused, openings that do
// not fit in their copied panel. Told once the copy is over.
struct NotCopied {
    int pans = 0, openings = 0, floors = 0;
} notCopied;
// The panels and floors the running copy put in place.
int copiedRecords = 0;

// The openings of a copied panel, by the panel's nodes (1-based): they are placed once the
// target's floors and wall profiles are built, which decide whether they fit there.
struct HeldOpenings {
    int a, b;
    std::vector<AprEntry> openings;
};
std::vector<HeldOpenings> heldOpenings;

size_t L(int level) { return static_cast<size_t>(level); }

bool IsLevel(int level) { return level >= 0 && level < modelCounts.livCount && level < kMaxLiv; }

// Clears batchEditActive however the copy ends.
struct BatchEdit {
    BatchEdit() { batchEditActive = true; }
    ~BatchEdit() { batchEditActive = false; }
    BatchEdit(const BatchEdit&) = delete;
    BatchEdit& operator=(const BatchEdit&) = delete;
};

// Re-derives every floor of the level: its node lists, raises, edge panels and outline, so that
// the floors rest on the panels now there and are listed at their nodes.
void RefitLevelSols(int level) {
    for (int k = 1; k <= solTables[L(level)].count(); ++k) ModifySol(level, k);
}

// A tie end anchored on a panel of the level a copy replaces: its anchorage and the line of the
// panel, by the panel's nodes, that the copy may bring back.
struct HeldTieEnd {
    TirAnchor at;
    int16_t nodA, nodB;
    double c, s;
};

std::vector<HeldTieEnd> TieEndsOn(int level) {
    std::vector<HeldTieEnd> held;
    const auto& pans = panTables[L(level)];
    for (int p = 0; p < pans.count(); ++p) {
        const AlignRec* al = alignTable.at(pans[p].align);
        if (!al) continue;
        for (const TirAnchor& a : TirAnchorsOnPan(level, p))
            held.push_back({a, al->nodA, al->nodB, al->dirCos, al->dirSin});
    }
    return held;
}

// The panel of the level that holds a tie end: the one between the same nodes, else one along
// the same line whose length and thickness hold the anchorage; -1 when none does.
int PanForTieEnd(int level, const HeldTieEnd& e) {
    const int same = PanOnAlign(
        level, FindAlign(static_cast<int16_t>(e.nodA + 1), static_cast<int16_t>(e.nodB + 1)));
    if (same >= 0) return same;
    const auto& pans = panTables[L(level)];
    for (int p = 0; p < pans.count(); ++p) {
        const AlignRec* al = alignTable.at(pans[p].align);
        if (!al || std::fabs(al->dirCos * e.s - al->dirSin * e.c) > 1e-6) continue;
        IntPoint mid;
        PanAxisEnds(&pans[p], &mid);
        const double dx = static_cast<double>(e.at.point.x) - mid.x;
        const double dy = static_cast<double>(e.at.point.y) - mid.y;
        if (std::fabs(dx * al->dirSin - dy * al->dirCos) <= pans[p].totalThick / 2.0 &&
            std::fabs(dx * al->dirCos + dy * al->dirSin) <= al->length / 2.0)
            return p;
    }
    return -1;
}

// The ties (0-based, ascending) that the panels of level source could not hold: an end finds no
// panel there, or both ends find the same one.
std::vector<int> TiesWithoutPans(const std::vector<HeldTieEnd>& held, int source) {
    std::set<int> lost;
    std::vector<std::pair<int, int>> anchored; // tie, panel
    for (const HeldTieEnd& e : held) {
        const int p = PanForTieEnd(source, e);
        if (p < 0) lost.insert(e.at.tie);
        for (const auto& [tie, pan] : anchored)
            if (tie == e.at.tie && pan == p) lost.insert(tie);
        anchored.emplace_back(e.at.tie, p);
    }
    return {lost.begin(), lost.end()};
}

// Anchors the held tie ends on the target's new panels and deletes the ties that were lost.
void ReanchorTies(int target, const std::vector<HeldTieEnd>& held, const std::vector<int>& lost) {
    for (const HeldTieEnd& e : held) {
        if (std::binary_search(lost.begin(), lost.end(), e.at.tie)) continue;
        const int p = PanForTieEnd(target, e);
        if (p >= 0) RepointTirAnchors(target, {e.at}, {p});
    }
    for (auto tie = lost.rbegin(); tie != lost.rend(); ++tie)
        DeleteTir(target, *tie + 1, nullptr);
}

void CopyPans(int source, int target, bool skipCovered) {
    const auto& from = panTables[L(source)];
    for (int i = 1; i <= from.count(); ++i) {
        const PanRec* original = from.at(i - 1);
        if (!original) break;
        PanRec p = *original;
        int a = 0, b = 0;
        if (const AlignRec* al = alignTable.at(p.align)) {
            a = al->nodA + 1;
            b = al->nodB + 1;
        }
        const int openings = std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
        p.openingCount = 0;
        // The floor sides name floors of the source level; the target's floors set their own.
        p.solSide1 = p.solSide2 = 0;
        p.side1Raise = p.side2Raise = {0, 0};
        if (target == 0) {
            p.kind = pkFoundation;
            p.type = 0;
        } else {
            RaiseFoundationToWall(&p);
        }
        const NodRec* na = nodTable.at(a - 1);
        const NodRec* nb = nodTable.at(b - 1);
        if (skipCovered && na && nb) {
            const auto x = static_cast<int32_t>((int64_t{na->x} + nb->x) / 2);
            const auto y = static_cast<int32_t>((int64_t{na->y} + nb->y) / 2);
            int k = 0;
            if (PickPan(x, y, k)) continue;
        }
        // Earlier panels may have been skipped or refused: the copy then goes at the end.
        const int k = std::min(i, panTables[L(target)].count() + 1);
        if (InsertPan(k, target, a, b, p) == PanInsert::Refused) {
            ++notCopied.pans;
            notCopied.openings += openings;
            continue;
        }
        ++copiedRecords;
        if (openings > 0)
            heldOpenings.push_back({a, b, {p.aprs.begin(), p.aprs.begin() + openings}});
    }
    RefitLevelSols(target);
    RefreshGridWindows();
    RefreshDrawingWindows();
}

// The copy of floor f, floor k of the target, takes f's reference nodes and raises, each at its
// node, and its plane from them.
void KeepRaises(int target, int k, const SolRec& f) {
    SolRec& copy = solTables[L(target)][k - 1];
    const SolPolyRec* from = solPolyTable.at(f.poly);
    const SolPolyRec* to = solPolyTable.at(copy.poly);
    if (!from || !to) return;
    const int n = std::clamp<int>(from->count, 0, kMaxSolPolyNods);
    for (int i = 0; i < std::clamp<int>(to->count, 0, kMaxSolPolyNods); ++i) {
        const auto at = std::find(from->nodes.begin(), from->nodes.begin() + n,
                                  to->nodes[static_cast<size_t>(i)]);
        if (at != from->nodes.begin() + n)
            copy.raises[static_cast<size_t>(i)] =
                f.raises[static_cast<size_t>(at - from->nodes.begin())];
    }
    copy.raiseNodes = f.raiseNodes;
    ModifySol(target, k);
}

// The floors (1-based) of level source that a copy onto target would bring without their
// raises, which the target's storey could not hold; those an addition skips are not copied.
std::vector<int> FloorsLosingRaises(int source, int target, bool skipCovered) {
    std::vector<int> flat;
    const auto& from = solTables[L(source)];
    for (int i = 0; i < from.count() && from.allocated(); ++i) {
        int k = 0;
        if (skipCovered && PickSol(from[i].centroid.x, from[i].centroid.y, k)) continue;
        if (FloorHasRaises(from[i]) && !FloorRaisesFitLevel(from[i], target))
            flat.push_back(i + 1);
    }
    return flat;
}

// Places the held openings in the panels of the level between the same nodes, each checked
// against the panel as it now stands; those that do not fit are counted as not copied.
void PlaceHeldOpenings(int level) {
    for (const HeldOpenings& held : heldOpenings) {
        const int k = PanOnAlign(level, FindAlign(static_cast<int16_t>(std::min(held.a, held.b)),
                                                  static_cast<int16_t>(std::max(held.a, held.b))));
        for (size_t j = 0; j < held.openings.size(); ++j)
            if (k < 0 || !AddAprToPan(static_cast<int>(j), k + 1, &held.openings[j], level))
                ++notCopied.openings;
    }
    heldOpenings.clear();
}

std::string NumberList(const std::vector<int>& numbers) {
    std::string list;
    for (int n : numbers)
        list += (list.empty() ? "" : ", ") + std::to_string(n);
    return list;
}

void CopySols(int source, int target, bool skipCovered) {
    for (NodRec& nod : nodTable) {
        if (target != 0) nod.solRaise[L(target)] = nod.solRaise[L(source)];
        else nod.solRaise[0].fill(0);
        nod.solCount[L(target)] = 0;
    }
    // The target's own floors stay: they are listed at their nodes again.
    if (skipCovered) RefitLevelSols(target);
    const auto& from = solTables[L(source)];
    for (int i = 1; i <= from.count(); ++i) {
        const SolRec* original = from.at(i - 1);
        if (!original) break;
        const SolRec f = *original;
        int k = 0;
        if (skipCovered && PickSol(f.centroid.x, f.centroid.y, k)) continue;
        const SolPolyRec* poly = solPolyTable.at(f.poly);
        const int count = poly ? std::clamp<int>(poly->count, 0, kMaxSolPolyNods) : 0;
        k = std::min(i, solTables[L(target)].count() + 1);
        if (!InsertSol(target, k, f, poly ? poly->nodes.data() : nullptr, count)) {
            ++notCopied.floors;
            continue;
        }
        ++copiedRecords;
        if (FloorRaisesFitLevel(f, target)) KeepRaises(target, k, f);
    }
    if (target == 0)
        for (SolRec& f : solTables[0]) f.raises.fill(0);
}

} // namespace

template <class Copy> void CopyFloors::RunBatch(int source, bool adds, Copy copy) {
    const int target = currentLiv;
    if (source == target || !IsLevel(source) || !IsLevel(target)) return;
    notCopied = {};
    copiedRecords = 0;
    heldOpenings.clear();
    const RecordsTrial trial;
    bool done = false, undone = false;
    int dropped = 0;
    {
        BatchEdit batch;
        done = copy(source, target);
    }
    // A copy answered No, or with nothing to copy, changes nothing: whatever its look at the
    // target stirred goes back, and not even the results go.
    if (!done) {
        heldOpenings.clear();
        trial.Restore();
        statusText = FillText(LoadStr(kNotCopiedAtAll), {std::to_string(source)});
        return;
    }
    // An addition that brings nothing (onto a level that holds it all) changes nothing, not
    // even the results, and says so: what its batch refitted goes back too.
    if (adds && copiedRecords == 0) {
        heldOpenings.clear();
        trial.Restore();
        RefreshGridWindows();
        RefreshDrawingWindows();
        statusText = FillText(LoadStr(kNothingCopied), {std::to_string(source)});
        return;
    }
    // The openings go into the target's walls as they stand on its floors, over the wall lines
    // the copy made.
    RebuildWalls();
    {
        BatchEdit batch;
        for (int l = 0; l < modelCounts.livCount; ++l)
            for (PanRec& p : panTables[L(l)]) RebuildPanGeometry(&p, l);
        // The openings the target and the level above hold already may be left without room
        // by the floors copied: they go as the user agrees, or the copy is taken back. Counted
        // once, sparing those that did not fit before.
        std::vector<LevelPan> pans = LevelPans(target);
        const std::vector<LevelPan> above = LevelPans(target + 1);
        pans.insert(pans.end(), above.begin(), above.end());
        const FoundMisfits found = FindMisfits(trial, pans);
        undone = !ConfirmMisfitAprDrop(found.count.openings);
        if (!undone) {
            dropped = DropMisfitAprs(pans, found.before);
            PlaceHeldOpenings(target);
        }
    }
    heldOpenings.clear();
    if (undone) {
        // Every record as it was: the results stand, and the windows show the records again.
        trial.Restore();
        RefreshGridWindows();
        RefreshDrawingWindows();
    } else {
        NotifyDataChanged(ccLiv, cdTopology);
    }
    const std::string lost = CountedList({{notCopied.pans, kPanWord},
                                          {notCopied.openings, kOpeningWord},
                                          {notCopied.floors, kFloorWord}});
    if (undone)
        statusText = FillText(LoadStr(kNotCopiedAtAll), {std::to_string(source)});
    else if (lost.empty())
        statusText = dropped > 0 ? MisfitAprsDroppedText(dropped) : LoadStr(kDone);
    else
        statusText = FillText(LoadStr(kNotCopied), {std::to_string(source), lost}) +
                     (dropped > 0 ? FillText(LoadStr(kDroppedPart), {std::to_string(dropped)})
                                  : std::string());
}

void CopyFloors::Clone(int source) {
    RunBatch(source, false, [this](int s, int t) {
        // The target's ties stay on the walls the copy brings back on their lines; the others
        // would be left without panels, so the question names them and they go.
        const std::vector<HeldTieEnd> held = copyPans ? TieEndsOn(t) : std::vector<HeldTieEnd>{};
        const std::vector<int> lost = TiesWithoutPans(held, s);
        const std::vector<int> flat =
            copySols ? FloorsLosingRaises(s, t, false) : std::vector<int>{};
        if (!ConfirmReplace(s, t, lost, flat)) return false;
        if (copyPans) {
            ClonePans(s, t);
            ReanchorTies(t, held, lost);
        }
        if (copySols) CloneSols(s, t);
        return true;
    });
}

void CopyFloors::Add(int source) {
    RunBatch(source, true, [this](int s, int t) {
        // Nothing of the target goes, but floors copied flat are named first.
        const std::vector<int> flat =
            copySols ? FloorsLosingRaises(s, t, true) : std::vector<int>{};
        if (!flat.empty() &&
            !host().AskYesNo(LoadStr(kQuestionCaption),
                             LevelsAndLosses(s, t, {}, flat) + LoadStr(kProceed)))
            return false;
        if (copyPans) AddPans(s, t);
        if (copySols) AddSols(s, t);
        return true;
    });
}

std::string CopyFloors::ReplaceQuestion(int target) const {
    if (!IsLevel(target)) return {};
    std::string pans = copyPans && panTables[L(target)].count() > 0 ? LoadStr(kPansPart) : "";
    std::string sols = copySols && solTables[L(target)].count() > 0 ? LoadStr(kSolsPart) : "";
    if (pans.empty() && sols.empty()) return {};
    if (!pans.empty() && !sols.empty()) pans += LoadStr(kAndPart);
    return LoadStr(kQuestionStart) + pans + sols + LoadStr(kQuestionEnd);
}

std::string CopyFloors::LevelsAndLosses(int source, int target, const std::vector<int>& lostTies,
                                        const std::vector<int>& flatFloors) {
    std::string text =
        FillText(LoadStr(kLevelsPart), {std::to_string(source), std::to_string(target)});
    if (!lostTies.empty()) {
        std::vector<int> numbers;
        for (int tie : lostTies) numbers.push_back(tie + 1);
        text += FillText(LoadStr(kTiesPart), {NumberList(numbers), std::to_string(target)});
    }
    if (!flatFloors.empty())
        text += FillText(LoadStr(kFlatPart),
                         {NumberList(flatFloors), std::to_string(source), std::to_string(target)});
    return text;
}

std::string CopyFloors::CloneQuestion(int source, int target, const std::vector<int>& lostTies,
                                      const std::vector<int>& flatFloors) const {
    const std::string replaced = ReplaceQuestion(target);
    if (replaced.empty() && flatFloors.empty()) return {};
    return LevelsAndLosses(source, target, lostTies, flatFloors) +
           (replaced.empty() ? LoadStr(kProceed) : replaced);
}

bool CopyFloors::ConfirmReplace(int source, int target, const std::vector<int>& lostTies,
                                const std::vector<int>& flatFloors) {
    if (!copyPans && !copySols) return false;
    const std::string question = CloneQuestion(source, target, lostTies, flatFloors);
    if (!question.empty() && !host().AskYesNo(LoadStr(kQuestionCaption), question)) return false;
    if (copyPans) DeletePans(target);
    if (copySols) DeleteSols(target);
    return true;
}

void CopyFloors::ClonePans(int source, int target) { CopyPans(source, target, false); }
void CopyFloors::AddPans(int source, int target) { CopyPans(source, target, true); }
void CopyFloors::CloneSols(int source, int target) { CopySols(source, target, false); }
void CopyFloors::AddSols(int source, int target) { CopySols(source, target, true); }

void CopyFloors::DeletePans(int level) {
    if (!IsLevel(level)) return;
    // A refused delete must not loop for ever.
    while (panTables[L(level)].count() > 0)
        if (!DeletePan(1, level, nullptr)) break;
}

void CopyFloors::DeleteSols(int level) {
    if (!IsLevel(level)) return;
    while (solTables[L(level)].count() > 0)
        if (!DeleteSol(level, 1, nullptr)) break;
}
