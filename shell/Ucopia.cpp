#include "shell/Ucopia.h"

#include <algorithm>
#include <cstdint>

#include "model/Ueedf.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uliv.h"
#include "model/Ungmtry.h"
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
        } else if (p.kind == pkFoundation) {
            p.type = std::max<int16_t>(PanMurIndex(&p), 0);
            p.kind = pkWall;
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
        if (InsertPan(k, target, a, b, p) == PanInsert::Refused) continue;
        for (int j = 0; j < openings; ++j)
            AddAprToPan(j, k, &p.aprs[static_cast<size_t>(j)], target);
    }
    RefitLevelSols(target);
    RefreshGridWindows();
    RefreshDrawingWindows();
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
        InsertSol(target, k, f, poly ? poly->nodes.data() : nullptr, count);
    }
    if (target == 0)
        for (SolRec& f : solTables[0]) f.raises.fill(0);
}

} // namespace

template <class Copy> void CopyFloors::RunBatch(int source, Copy copy) {
    const int target = currentLiv;
    if (source == target || !IsLevel(source) || !IsLevel(target)) return;
    {
        BatchEdit batch;
        copy(source, target);
        for (int l = 0; l < modelCounts.livCount; ++l)
            for (PanRec& p : panTables[L(l)]) RebuildPanGeometry(&p, l);
    }
    NotifyDataChanged(ccLiv, cdTopology);
}

void CopyFloors::Clone(int source) {
    RunBatch(source, [this](int s, int t) {
        if (!ConfirmReplace(t)) return;
        if (copyPans) ClonePans(s, t);
        if (copySols) CloneSols(s, t);
    });
}

void CopyFloors::Add(int source) {
    RunBatch(source, [this](int s, int t) {
        if (copyPans) AddPans(s, t);
        if (copySols) AddSols(s, t);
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

bool CopyFloors::ConfirmReplace(int target) {
    if (!copyPans && !copySols) return false;
    const std::string question = ReplaceQuestion(target);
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
