#include "analysis/Uncheck.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <initializer_list>
#include <memory>
#include <numbers>
#include <numeric>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

std::vector<std::string>* checkMessages = nullptr;

void DeleteCheckMessages() {
    delete checkMessages;
    checkMessages = nullptr;
}

namespace {

// The string of id with each %d replaced by the next number.
std::string CheckText(int id, std::initializer_list<int> args) {
    const std::string& format = LoadStr(id);
    std::string out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == '%' && i + 1 < format.size() && format[i + 1] == 'd') {
            if (next != args.end()) out += std::to_string(*next++);
            ++i;
            continue;
        }
        out += format[i];
    }
    return out;
}

// Appends a message; its first character says whether it is an error or a warning.
void ReportLine(std::string line) {
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    if (!line.empty() && line[0] == '!') modelState[2] = 1;
    else if (!line.empty() && line[0] == ' ') modelState[1] = 1;
    checkMessages->push_back(std::move(line));
}
void Report(int id, std::initializer_list<int> args) { ReportLine(CheckText(id, args)); }

} // namespace

void ReportCheckLine(std::string line) {
    ReportLine(std::move(line));
}

namespace {

int LivCount() { return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv); }

ModelTable<PanRec>& Pans(int level) { return panTables[static_cast<size_t>(level)]; }
ModelTable<SolRec>& Sols(int level) { return solTables[static_cast<size_t>(level)]; }

const AlignRec* AlignOf(const PanRec& p) { return alignTable.at(p.align); }

// Removes record k (0-based) of a table, the following records moving down by one.
template <class Rec> void RemoveRecord(ModelTable<Rec>& t, int k) {
    t.moveDown(k + 1);
    t.countRef() = static_cast<int16_t>(t.count() - 1);
}

// Removes panel k (0-based) of a level with the renumbering a panel deletion does: a tie left
// naming a removed slot would make the model unsaveable.
void RemovePanRecord(int level, int k) {
    RemoveRecord(Pans(level), k);
    RenumberPanRefs(level, k + 1, -1, k, nullptr);
}

void AppendNodPan(NodRec& nod, size_t l, int16_t pan) {
    if (nod.panCount[l] < 0) nod.panCount[l] = 0;
    if (nod.panCount[l] < kMaxNodPans) nod.pans[l][static_cast<size_t>(nod.panCount[l]++)] = pan;
}

bool NodHasWallPan(const NodRec& nod, int level) {
    const size_t l = static_cast<size_t>(level);
    for (int i = 0; i < std::min<int>(nod.panCount[l], kMaxNodPans); ++i) {
        const PanRec* p = Pans(level).at(nod.pans[l][static_cast<size_t>(i)]);
        if (p && p->kind == pkWall) return true;
    }
    return false;
}

// Stretches the beam's 8 plan corners along its alignment so that it runs between the
// centroids of the wall corners at its two nodes.
void FitBeamOutline(PanRec& p, const AlignRec& al, int level) {
    IntPoint a{}, b{};
    NodCentroid(&nodTable[al.nodA], al.nodA, level, &a);
    NodCentroid(&nodTable[al.nodB], al.nodB, level, &b);
    const double c = al.dirCos, s = al.dirSin;
    const double ua = a.x * c + a.y * s, ub = b.x * c + b.y * s;
    for (int i = 0; i < 8; ++i) {
        IntPoint& pt = p.corners[static_cast<size_t>(i)];
        const double v = -pt.x * s + pt.y * c;
        const double u = (i == 0 || i == 3 || i == 4 || i == 7) ? ua : ub;
        pt.x = RoundToInt(u * c - v * s);
        pt.y = RoundToInt(u * s + v * c);
    }
}

// The first panel at node b on the level whose alignment has n as one of its nodes, or -1.
int16_t EdgePanAt(int16_t b, int16_t n, int level) {
    const NodRec* nod = nodTable.at(b);
    if (!nod) return -1;
    const size_t l = static_cast<size_t>(level);
    for (int i = 0; i < std::min<int>(nod->panCount[l], kMaxNodPans); ++i) {
        const int16_t k = nod->pans[l][static_cast<size_t>(i)];
        const PanRec* p = Pans(level).at(k);
        const AlignRec* al = p ? AlignOf(*p) : nullptr;
        if (al && (al->nodA == n || al->nodB == n)) return k;
    }
    return -1;
}

// Number of nodes of a polygon, clamped to its room.
int PolyNodCount(const SolPolyRec& poly) { return std::clamp<int>(poly.count, 0, kMaxSolPolyNods); }

// The records the check removes as incomplete, each by one rule that the removal and the list
// of what a check would remove share.

// A floor whose outline has no nodes (a row added to its table, the nodes still to be typed).
bool SolLacksOutline(const SolRec& sol) {
    const SolPolyRec* poly = solPolyTable.at(sol.poly);
    return !poly || PolyNodCount(*poly) == 0;
}

// A panel without two distinct nodes (a row added to its table, the nodes still to be typed).
bool PanLacksNodes(const PanRec& p) {
    const AlignRec* al = AlignOf(p);
    return !al || al->nodA == al->nodB || !nodTable.at(al->nodA) || !nodTable.at(al->nodB);
}

int OpeningCount(const PanRec& p) {
    return std::clamp<int>(p.openingCount, 0, kMaxPanAprs);
}

// A panel holding openings that only a wall may have: a foundation strip, a beam, or a wall of
// the foundation level, which the check makes a foundation strip.
bool PanLosesOpenings(const PanRec& p, int level) {
    const bool wallOnFoundationLevel = level == 0 && p.kind == pkWall;
    return OpeningCount(p) > 0 &&
           (p.kind == pkFoundation || p.kind == pkBeam || wallOnFoundationLevel);
}

// The first panel of the level before panel k on panel k's alignment, or -1: the first panel on
// an alignment stays, a later one goes.
int PanTwinBefore(int level, int k) {
    const auto& t = Pans(level);
    for (int j = 0; j < k; ++j)
        if (t[j].align == t[k].align) return j;
    return -1;
}

// Levels (from the lowest) with a panel on a node-pair line, and those panels.
struct LineStack {
    int count = 0;
    std::array<int, kMaxLiv> levels{};
    std::array<int, kMaxLiv> pans{};
};

LineStack PansOnLine(const ParLineRec& line) {
    LineStack out;
    for (int l = 0; l < LivCount(); ++l) {
        const int16_t k = line.pans[static_cast<size_t>(l)];
        if (k < 0 || !Pans(l).at(k)) continue;
        out.levels[static_cast<size_t>(out.count)] = l;
        out.pans[static_cast<size_t>(out.count)] = k;
        ++out.count;
    }
    return out;
}

int WallNumber(int level, int pan) { return ParOfPan(level, pan) + 1; }

// Sets the panel's top and bottom planes from its floor references.
void LinkPanPlanes(PanRec& p, int level) {
    const int16_t l = static_cast<int16_t>(level);
    p.topPlane = PlaneRef{l, 0};
    if (p.solSide1 > 0) p.topPlane = PlaneRef{l, p.solSide1};
    if (p.solSide2 > 0) p.topPlane = PlaneRef{l, p.solSide2};
    p.bottomPlane = PlaneRef{static_cast<int16_t>(level > 0 ? level - 1 : 0), 0};
}

// The direction of the run that holds the panel in its wall at the level, 1 without one.
int EntryDirOfPan(int level, int pan) {
    const ParRec* r = FindParRec(level, ParOfPan(level, pan));
    if (!r) return 1;
    const int n = std::min<int>(r->entryCount, static_cast<int>(r->entries.size()));
    for (int e = 0; e < n; ++e)
        if (r->entries[static_cast<size_t>(e)].pan == pan) return r->entries[static_cast<size_t>(e)].dir;
    return 1;
}

// Where a panel's fixed face points across its wall: -s on face 1, +s on face 2, else 2.
int FixedFacePointer(const PanRec& p, int s) {
    if (p.fixedEdge == 1 || p.fixedEdge == 4) return -s;
    if (p.fixedEdge == 2 || p.fixedEdge == 5) return s;
    return 2;
}

} // namespace

namespace {

bool NodOfSolPoly(int n) {
    for (const SolPolyRec& poly : solPolyTable)
        for (int j = 0; j < PolyNodCount(poly); ++j)
            if (poly.nodes[static_cast<size_t>(j)] == n) return true;
    return false;
}

// Half the plan's snap step: nodes nearer than that in both directions are one node.
int64_t MergeTolerance() {
    return RoundToInt(drawOptTable[dkPlan].snapStep) / 2;
}

bool NodsCoincide(const NodRec& a, const NodRec& b, int64_t tol) {
    return std::llabs(int64_t{a.x} - b.x) < tol && std::llabs(int64_t{a.y} - b.y) < tol;
}

// The node before node i that the merge of coincident nodes joins it to, or -1: the last one
// that coincides with it. A corner of a floor is never merged.
int NodMergeTarget(int i, int64_t tol) {
    for (int q = i - 1; q >= 0; --q)
        if (NodsCoincide(nodTable[q], nodTable[i], tol)) return NodOfSolPoly(i) ? -1 : q;
    return -1;
}

// Moves every panel ending at node gone onto node kept and deletes node gone; false when the
// node had to stay. A panel joining the two nodes would shrink to nothing and is dropped; a
// panel whose re-insertion is refused is lost; the openings the moved panels and their
// neighbours no longer hold go; the check tells each, with the node numbers the table showed. A
// tie end the move leaves past its panel's end is told by the tie check. A corner of a floor
// stays with its panels: moving them would leave the floor's edges without support.
bool MergeNodInto(int gone, int kept, int goneNumber, int keptNumber) {
    if (NodOfSolPoly(gone)) return false;
    std::vector<LevelPan> moved;
    MovePansOntoNod(gone, kept, [&](int l, int k, MergedPan what, const PanRec&, int) {
        if (what == MergedPan::Joined)
            Report(40136, {k + 1, l, goneNumber, keptNumber});
        else if (what == MergedPan::Lost)
            Report(40119, {k + 1, l, goneNumber, keptNumber});
        else
            moved.push_back({l, k + 1});
    });
    // The panels whose corners were fitted again at either end of a moved one, and those above.
    std::vector<LevelPan> refitted;
    for (const LevelPan& m : moved) {
        const AlignRec* al = AlignOf(Pans(m.level)[m.k - 1]);
        for (int n : {al ? al->nodA : -1, al ? al->nodB : -1})
            for (const LevelPan& p : PansRebuiltAtNod(nodTable.at(n), m.level))
                if (std::none_of(refitted.begin(), refitted.end(), [&p](const LevelPan& q) {
                        return q.level == p.level && q.k == p.k;
                    }))
                    refitted.push_back(p);
    }
    for (const LevelPan& p : refitted)
        if (const int dropped = DropMisfitAprs({p}); dropped > 0)
            Report(40140, {p.k, p.level, dropped, goneNumber, keptNumber});
    return DeleteNod(gone + 1, nullptr);
}

} // namespace

void MergeCoincidentNods() {
    const ChangeNotificationHold hold;
    const int64_t tol = MergeTolerance();
    // The number each node had in its table before the check, which the messages give.
    std::vector<int> numbers(static_cast<size_t>(std::max(0, nodTable.count())));
    std::iota(numbers.begin(), numbers.end(), 1);
    for (int q = nodTable.count() - 1; q >= 0; --q) {
        for (int i = q + 1; i < nodTable.count();) {
            const size_t si = static_cast<size_t>(i), sq = static_cast<size_t>(q);
            // A merged node leaves the table: the next one takes its place.
            if (!NodsCoincide(nodTable[q], nodTable[i], tol) ||
                !MergeNodInto(i, q, numbers[si], numbers[sq])) {
                ++i;
                continue;
            }
            Report(40135, {numbers[si], numbers[sq]});
            numbers.erase(numbers.begin() + i);
        }
    }
}

void CleanPanTables() {
    const int livs = LivCount();
    // From the last panel to the first, so that each is told by the number its table showed.
    for (int l = 0; l < livs; ++l) {
        auto& t = Pans(l);
        for (int k = t.count() - 1; k >= 0; --k) {
            if (PanLacksNodes(t[k])) {
                Report(40130, {k + 1, l});
                RemovePanRecord(l, k);
            } else if (const int twin = PanTwinBefore(l, k); twin >= 0) {
                Report(40131, {k + 1, l, twin + 1});
                RemovePanRecord(l, k);
            }
        }
    }
    for (int a = 0; a < alignTable.count(); ++a) {
        int uses = 0;
        for (int l = 0; l < livs; ++l)
            for (const PanRec& p : Pans(l)) uses += p.align == a ? 1 : 0;
        alignTable[a].useCount = static_cast<int16_t>(uses);
    }
    for (int a = alignTable.count() - 1; a >= 0; --a) {
        if (alignTable[a].useCount != 0) continue;
        RemoveRecord(alignTable, a);
        for (int l = 0; l < livs; ++l)
            for (PanRec& p : Pans(l))
                if (p.align > a) --p.align;
    }
}

void RebuildNodLists() {
    const int livs = LivCount();
    for (int l = 0; l < livs; ++l) {
        const size_t ls = static_cast<size_t>(l);
        for (NodRec& nod : nodTable) nod.panCount[ls] = 0;
        auto& t = Pans(l);
        for (int k = 0; k < t.count(); ++k) {
            UpdatePanOutline(&t[k]);
            const AlignRec* al = AlignOf(t[k]);
            if (!al) continue;
            for (int16_t n : {al->nodA, al->nodB})
                if (NodRec* nod = nodTable.at(n)) AppendNodPan(*nod, ls, static_cast<int16_t>(k));
        }
        for (NodRec& nod : nodTable) {
            SortNodPans(&nod, l);
            UpdateNodCorners(&nod, l);
        }
    }
    for (int l = 0; l < livs; ++l) {
        auto& t = Pans(l);
        for (int k = 0; k < t.count(); ++k) {
            const AlignRec* al = AlignOf(t[k]);
            if (t[k].kind != pkBeam || !al || !nodTable.at(al->nodA) || !nodTable.at(al->nodB))
                continue;
            FitBeamOutline(t[k], *al, l);
            if (!NodHasWallPan(nodTable[al->nodA], l) && !NodHasWallPan(nodTable[al->nodB], l))
                Report(40116, {k + 1, l});
        }
    }
    RebuildWalls();
    RefreshAllNodsOn();
}

void RelinkFloors() {
    for (int l = 0; l < LivCount(); ++l) {
        const size_t ls = static_cast<size_t>(l);
        for (NodRec& nod : nodTable) nod.solCount[ls] = 0;
        auto& sols = Sols(l);
        // The floors removed before this one on the level: each is told by the number its
        // table showed.
        int removed = 0;
        for (int j = 0; j < sols.count();) {
            SolRec& sol = sols[j];
            const SolPolyRec* poly = solPolyTable.at(sol.poly);
            if (SolLacksOutline(sol)) {
                // A floor whose nodes were never given carries nothing: it goes, and is told.
                Report(40129, {j + removed + 1, l});
                ++removed;
                if (poly || !DeleteSol(l, j + 1, nullptr)) RemoveRecord(sols, j);
                continue;
            }
            const int n = PolyNodCount(*poly);
            for (int k = 0; k < n; ++k) {
                const int16_t b = poly->nodes[static_cast<size_t>(k)];
                const int16_t e = poly->nodes[static_cast<size_t>((k + 1) % n)];
                sol.edgePans[static_cast<size_t>(k)] = EdgePanAt(b, e, l);
                if (NodRec* nod = nodTable.at(b); nod && nod->solCount[ls] < kMaxNodSols)
                    nod->sols[ls][static_cast<size_t>(nod->solCount[ls]++)] = static_cast<int16_t>(j);
            }
            BuildSolOutline(sol, l);
            ++j;
        }
    }
}

void CheckFoundationLevel() {
    if (LivCount() == 0) return;
    auto& t = Pans(0);
    for (int k = 0; k < t.count(); ++k) {
        PanRec& p = t[k];
        if (p.kind != pkWall && p.kind != pkBeam) continue;
        Report(40101, {k + 1});
        if (fndTable.count() == 0) {
            FndRec fnd{};
            DefaultFnd(fnd, 0);
            InsertFnd(1, fnd);
        }
        p.kind = pkFoundation;
        if (p.type > fndTable.count() - 1) p.type = static_cast<int16_t>(fndTable.count() - 1);
    }
}

void ClampNodMur() {
    const int top = std::max(murTable.count() - 1, 0);
    for (NodRec& nod : nodTable)
        for (int16_t& m : nod.murShown) m = static_cast<int16_t>(std::clamp<int>(m, 0, top));
}

void CheckLevels() {
    static constexpr int32_t kTauDefaults[7] = {3000, 5000, 8000, 11000, 11000, 12000, 20000};
    const int livs = LivCount();
    int64_t z = 0;
    for (int l = 0; l < livs; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        if (l > 0) z += liv.height;
        liv.elevation = static_cast<int32_t>(std::clamp<int64_t>(z, INT32_MIN, INT32_MAX));
        liv.slope = SlopePlane{static_cast<double>(liv.elevation), 0.0, 0.0};
    }
    for (int l = 0; l < livs; ++l)
        if (Pans(l).count() == 0) Report(40100, {l});
    CheckLevelHeights();
    for (int l = 0; l < livs; ++l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        if (liv.tauRef == 0 && liv.vulnMurType >= 0 && liv.vulnMurType < 7)
            liv.tauRef = kTauDefaults[liv.vulnMurType];
    }
}

void CheckLevelHeights() {
    // A storey without height has no stiffness, strength or slenderness to speak of.
    for (int l = 1; l < LivCount(); ++l)
        if (livTable[static_cast<size_t>(l)].height < kMinLivHeight) Report(40121, {l});
}

void FillLintelSpans() {
    for (AprRec& apr : aprTable) {
        if (apr.lintelSpan != 0) continue;
        apr.lintelSpan = AprLintelLength(apr);
        NotifyDataChanged(ccApr, cdTopology);
    }
}

void CheckCatalogueFactors() {
    for (int m = 0; m < murTable.count(); ++m)
        if (!MurFactorsValid(murTable[m])) Report(40117, {m + 1});
    for (int f = 0; f < fndTable.count(); ++f)
        if (!FndFactorsValid(fndTable[f])) Report(40118, {f + 1});
}

// Masonry without compressive or shear strength, or without stiffness, makes every check fail
// and every capacity curve empty: the types the panels use, and the panels whose own values are
// kept against recomputation, must have them.
bool CheckMasonryStrengths() {
    bool sound = true;
    const int types = std::max<int>(murTable.count(), 0);
    std::vector<uint8_t> used(static_cast<size_t>(types), 0);
    auto use = [&](int m) {
        if (m >= 0 && m < types) used[static_cast<size_t>(m)] = 1;
    };
    auto weak = [](int32_t f, int32_t fv, int32_t E, int32_t G) {
        return f <= 0 || fv <= 0 || E <= 0 || G <= 0;
    };
    for (int l = 0; l < LivCount(); ++l) {
        for (int k = 0; k < Pans(l).count(); ++k) {
            const PanRec& p = Pans(l)[k];
            if (p.kind != pkWall && p.kind != pkFoundation) continue;
            use(PanMurIndex(&p));
            if (const FndRec* f = p.kind == pkFoundation ? fndTable.at(p.type) : nullptr)
                use(f->flangeMur);
            if (p.lockMech && weak(p.ownF, p.ownFv, p.ownE, p.ownG)) {
                Report(9454, {k + 1, l});
                sound = false;
            }
        }
    }
    for (int m = 0; m < types; ++m) {
        const MurRec& r = murTable[m];
        if (used[static_cast<size_t>(m)] && weak(r.f, r.fv, r.E, r.G)) {
            ReportLine(FillText(LoadStr(9453), {std::to_string(m + 1), binio::GetText(r.name)}));
            sound = false;
        }
    }
    return sound;
}

void CheckFoundations() {
    for (FndRec& fnd : fndTable) {
        fnd.leanUnitWeight = 2400;
        fnd.soilStiffnessWeight = 2100;
        fnd.subgradeFactor = 0.5;
    }
    for (const ParLineRec& line : parLines) {
        const LineStack st = PansOnLine(line);
        for (int i = 0; i < st.count; ++i) {
            const int l = st.levels[static_cast<size_t>(i)];
            const int k = st.pans[static_cast<size_t>(i)];
            const PanRec& p = Pans(l)[k];
            if (i == 0 && p.kind == pkWall) Report(40102, {WallNumber(l, k), k + 1, l});
            if (i > 0 && p.kind == pkFoundation) Report(40103, {WallNumber(l, k), k + 1, l});
        }
    }
}

void CheckWallContinuity() {
    const int livs = LivCount();
    for (int l = 0; l < livs; ++l) {
        for (int k = 0; k < Pans(l).count(); ++k) {
            PanRec& p = Pans(l)[k];
            if (p.kind != pkFoundation && p.kind != pkBeam) continue;
            if (PanLosesOpenings(p, l)) Report(40138, {k + 1, l, OpeningCount(p)});
            p.openingCount = 0;
        }
    }
    for (int l = 0; l < livs; ++l) {
        const auto& t = Pans(l);
        if (std::any_of(t.begin(), t.end(), [](const PanRec& p) { return p.noLocalChecks != 0; }))
            Report(40104, {l});
    }
    for (const ParLineRec& line : parLines) {
        const LineStack st = PansOnLine(line);
        for (int i = 1; i < st.count; ++i) {
            const int l = st.levels[static_cast<size_t>(i)];
            const int k = st.pans[static_cast<size_t>(i)];
            const PanRec& p = Pans(l)[k];
            if (l - st.levels[static_cast<size_t>(i - 1)] > 1 && p.kind != pkBeam)
                Report(40105, {WallNumber(l, k), k + 1, l});
        }
        for (int i = 1; i < st.count; ++i) {
            const int l = st.levels[static_cast<size_t>(i)];
            const int k = st.pans[static_cast<size_t>(i)];
            const int below = st.levels[static_cast<size_t>(i - 1)];
            const PanRec& up = Pans(l)[k];
            const PanRec& lo = Pans(below)[st.pans[static_cast<size_t>(i - 1)]];
            if (below != l - 1 || up.kind == pkBeam) continue;
            const int su = EntryDirOfPan(l, k);
            const int sl = EntryDirOfPan(below, st.pans[static_cast<size_t>(i - 1)]);
            const int up1 = su * up.axisOffset - up.totalThick / 2, up2 = up1 + up.totalThick;
            const int lo1 = sl * lo.axisOffset - lo.totalThick / 2, lo2 = lo1 + lo.totalThick;
            if (up1 + up.layerRight < lo1 || up2 - up.layerLeft > lo2)
                Report(40106, {k + 1, l, WallNumber(l, k)});
        }
    }
}

void CheckFloorSupports() {
    for (SolPolyRec& poly : solPolyTable)
        poly.count = NormalizeNodPolygon(poly.nodes.data(), PolyNodCount(poly));
    const int livs = LivCount();
    // The floors keep their polygons until the clean-up below.
    auto edges = std::make_unique<FloorEdgesScope>();
    for (int l = 0; l < livs; ++l) {
        auto& sols = Sols(l);
        for (int j = 0; j < sols.count(); ++j) {
            SolRec& sol = sols[j];
            sol.unsupported = 0;
            SolPolyRec* poly = solPolyTable.at(sol.poly);
            if (!poly) continue;
            const int n = PolyNodCount(*poly);
            for (int k = n; k < kMaxSolPolyNods; ++k) poly->nodes[static_cast<size_t>(k)] = 0;
            const double th = sol.joistAngle * std::numbers::pi / 180.0;
            const double sn = std::sin(th), cs = std::cos(th);
            const ImpRec* imp = impTable.at(sol.impType);
            const bool twoWay = imp && imp->distributionFactor > 0;
            const int m = std::clamp<int>(sol.outlineCount, 0, 32);
            double total = 0.0, supported = 0.0;
            for (int e = 0; e < m; ++e) {
                const IntPoint& a = sol.outline[static_cast<size_t>(e)];
                const IntPoint& b = sol.outline[static_cast<size_t>((e + 1) % m)];
                const double dx = (static_cast<double>(b.x) - a.x) * 0.1;
                const double dy = (static_cast<double>(b.y) - a.y) * 0.1;
                double w = std::fabs(sn * dx - cs * dy);
                if (twoWay) w += std::fabs(sn * dy - cs * dx);
                total += w;
                if (e / 2 < kMaxSolPolyNods && sol.edgePans[static_cast<size_t>(e / 2)] >= 0)
                    supported += w;
            }
            if (supported < 1.0) {
                Report(40108, {j + 1, l});
                continue;
            }
            if (supported == total) continue;
            bool braced = false;
            for (int a = 0; a < n && !braced; ++a) {
                const PanRec* pa = Pans(l).at(sol.edgePans[static_cast<size_t>(a)]);
                const AlignRec* la = pa ? AlignOf(*pa) : nullptr;
                for (int b = a + 1; b < n && la && !braced; ++b) {
                    const PanRec* pb = Pans(l).at(sol.edgePans[static_cast<size_t>(b)]);
                    const AlignRec* lb = pb ? AlignOf(*pb) : nullptr;
                    if (!lb) continue;
                    const double dot =
                        std::fabs(la->dirCos * lb->dirCos + la->dirSin * lb->dirSin);
                    const bool share = la->nodA == lb->nodA || la->nodA == lb->nodB ||
                                       la->nodB == lb->nodA || la->nodB == lb->nodB;
                    braced = dot < 0.8 || !share;
                }
            }
            if (!braced) {
                sol.unsupported = 1;
                Report(40109, {j + 1, l});
            }
            int free = 0;
            for (int k = 0; k < n; ++k) free += sol.edgePans[static_cast<size_t>(k)] < 0 ? 1 : 0;
            if (free == 1) Report(40110, {j + 1, l, free});
            else if (free > 1) Report(40111, {j + 1, l, free});
        }
        for (SolRec& sol : sols) SetSolRaises(sol, l);
    }
    edges.reset();
    for (int q = 0; q < solPolyTable.count();) {
        bool used = false;
        for (int l = 0; l < livs && !used; ++l)
            for (const SolRec& sol : Sols(l)) used = used || sol.poly == q;
        if (used) {
            ++q;
            continue;
        }
        RemoveRecord(solPolyTable, q);
        for (int l = 0; l < livs; ++l)
            for (SolRec& sol : Sols(l))
                if (sol.poly > q) --sol.poly;
    }
}

void CheckFloorLoadCategories() {
    for (int l = 0; l < LivCount(); ++l) {
        const auto& sols = Sols(l);
        for (int j = 0; j < sols.count(); ++j) {
            const SolRec& s = sols[j];
            if (s.varLoad != 0 && (s.varLoadCategory < 1 || s.varLoadCategory > kLoadCategoryCount))
                Report(40120, {j + 1, l, s.varLoadCategory});
        }
    }
}

void CheckNegativeLoads() {
    const int murs = std::max<int>(murTable.count(), 0), imps = std::max<int>(impTable.count(), 0);
    std::vector<uint8_t> murUsed(static_cast<size_t>(murs), 0),
        impUsed(static_cast<size_t>(imps), 0);
    for (int l = 0; l < LivCount(); ++l) {
        const auto& sols = Sols(l);
        for (int j = 0; j < sols.count(); ++j) {
            const SolRec& s = sols[j];
            if (s.permLoad < 0) Report(40122, {j + 1, l});
            if (s.varLoad < 0) Report(40123, {j + 1, l});
            if (s.impType >= 0 && s.impType < imps) impUsed[static_cast<size_t>(s.impType)] = 1;
        }
        for (int k = 0; k < Pans(l).count(); ++k) {
            const PanRec& p = Pans(l)[k];
            if (p.lineLoad < 0) Report(40124, {k + 1, l});
            if (p.kind != pkWall && p.kind != pkFoundation) continue;
            const int m = PanMurIndex(&p);
            if (m >= 0 && m < murs) murUsed[static_cast<size_t>(m)] = 1;
        }
    }
    // Weightless masonry carries no seismic mass and no axial load to resist shear with: the
    // capacity of the building would read higher than it is.
    for (int m = 0; m < murs; ++m)
        if (murUsed[static_cast<size_t>(m)] && murTable[m].unitWeight <= 0) Report(40125, {m + 1});
    for (int i = 0; i < imps; ++i)
        if (impUsed[static_cast<size_t>(i)] && impTable[i].selfWeight < 0) Report(40126, {i + 1});
}

void CheckOpenings() {
    for (int l = 0; l < LivCount(); ++l) {
        for (int k = 1; k <= Pans(l).count(); ++k) {
            const PanRec& p = Pans(l)[k - 1];
            if (p.kind != pkWall) continue;
            for (int j = 1; j <= OpeningCount(p); ++j) {
                switch (AprFitInPan(&p.aprs[static_cast<size_t>(j - 1)], k, j, l)) {
                case AprFit::Fits:
                    break;
                case AprFit::PastLength:
                    Report(40141, {j, k, l});
                    break;
                case AprFit::PastHeight:
                    Report(40142, {j, k, l});
                    break;
                case AprFit::Overlaps:
                    Report(40143, {j, k, l});
                    break;
                }
            }
        }
    }
}

// A tie an end of which is wrong is named with that end and why, each end once; any other
// fault with the message of old.
void CheckTies() {
    for (int l = 0; l < LivCount(); ++l) {
        const auto& t = tirTables[static_cast<size_t>(l)];
        for (int i = 0; i < t.count(); ++i) {
            bool named = false;
            for (int end = 0; end < 2; ++end) {
                const TirEndCheck check = CheckTirEnd(l, i, end);
                if (check.fault == TirEndFault::None) continue;
                ReportLine(FillText(LoadStr(40160), {std::to_string(i + 1), std::to_string(l),
                                                     TirEndFaultText(end, check)}));
                named = true;
            }
            if (!named && (t[i].diameter <= 0 || !TirIsValid(l, i)))
                Report(40112, {i + 1, l});
        }
    }
}

void CheckWallBracing() {
    const int livs = LivCount();
    for (int w = 0; w < modelCounts.parCount; ++w) {
        for (int l = 0; l < livs; ++l) {
            const ParRec* r = FindParRec(l, w);
            if (!r) continue;
            const int n = std::min<int>(r->entryCount, static_cast<int>(r->entries.size()));
            for (int e = 0; e + 1 < n; ++e) {
                const ParEntry& a = r->entries[static_cast<size_t>(e)];
                const ParEntry& b = r->entries[static_cast<size_t>(e + 1)];
                const PanRec* pa = Pans(l).at(a.pan);
                const PanRec* pb = Pans(l).at(b.pan);
                if (!pa || !pb) continue;
                const int fa = FixedFacePointer(*pa, a.dir), fb = FixedFacePointer(*pb, b.dir);
                if (fa != 2 && fb != 2 && fa == -fb) Report(40113, {w + 1, a.pan + 1, b.pan + 1, l});
            }
        }
    }
    for (int w = 0; w < modelCounts.parCount; ++w) {
        for (int l = 0; l < livs; ++l) {
            const ParRec* r = FindParRec(l, w);
            if (!r) continue;
            const int m = std::min<int>(r->mcpCount, static_cast<int>(r->mcps.size()));
            if (m <= 0) continue;
            bool braced = false;
            for (int i = 0; i < m && !braced; ++i) {
                const McpRec* mcp = FindMcp(l, r->mcps[static_cast<size_t>(i)]);
                braced = mcp && (mcp->cvStart > 0.0 || mcp->cvEnd > 0.0);
            }
            if (!braced) Report(40114, {w + 1, l});
        }
    }
    for (int l = 0; l < livs; ++l) {
        double scc = 0.0, scs = 0.0, sss = 0.0;
        for (int w = 0; w < modelCounts.parCount; ++w) {
            const ParRec* r = FindParRec(l, w);
            if (!r) continue;
            const int n = std::min<int>(r->trtCount, static_cast<int>(r->trts.size()));
            for (int k = 0; k < n; ++k) {
                const TrtRec& t = r->trts[static_cast<size_t>(k)];
                if (t.openHeight != 0) continue;
                scc += t.cos * t.cos;
                scs += t.cos * t.sin;
                sss += t.sin * t.sin;
            }
        }
        // All stretches parallel: the storey has no stiffness across them.
        if (std::max(scc, sss) * 1e-6 > std::fabs(scc * sss - scs * scs) &&
            projectSettings.transverseParticipation == 0)
            Report(40115, {l});
    }
}

void LinkFloorsToPans() {
    for (int l = 0; l < LivCount(); ++l) {
        auto& t = Pans(l);
        for (PanRec& p : t) p.solSide1 = p.solSide2 = 0;
        auto& sols = Sols(l);
        for (int j = 0; j < sols.count(); ++j) {
            SolRec& sol = sols[j];
            const SolPolyRec* poly = solPolyTable.at(sol.poly);
            if (!poly) continue;
            const int n = PolyNodCount(*poly);
            for (int k = 0; k < n; ++k) {
                const size_t kd = static_cast<size_t>(k), ke = static_cast<size_t>((k + 1) % n);
                const int16_t d = poly->nodes[kd], e = poly->nodes[ke];
                sol.edgePans[kd] = -1;
                const NodRec* nod = nodTable.at(d);
                if (!nod) continue;
                const size_t ls = static_cast<size_t>(l);
                for (int i = 0; i < std::min<int>(nod->panCount[ls], kMaxNodPans); ++i) {
                    const int16_t pk = nod->pans[ls][static_cast<size_t>(i)];
                    PanRec* p = t.at(pk);
                    const AlignRec* al = p ? AlignOf(*p) : nullptr;
                    if (!al || (al->nodA != e && al->nodB != e)) continue;
                    const int16_t num = static_cast<int16_t>(j + 1);
                    if (al->nodA == e) { // the floor runs against the alignment: side A
                        p->solSide1 = num;
                        p->side1Raise = {sol.raises[ke], sol.raises[kd]};
                    } else {
                        p->solSide2 = num;
                        p->side2Raise = {sol.raises[kd], sol.raises[ke]};
                    }
                    sol.edgePans[kd] = pk;
                    break;
                }
            }
        }
        for (int k = 0; k < t.count(); ++k) {
            PanRec& p = t[k];
            if (p.solSide1 > 0 && p.solSide2 > 0) {
                const auto& a = p.side1Raise;
                const auto& b = p.side2Raise;
                const bool crossing = (a[0] > b[0] && a[1] < b[1]) || (a[0] < b[0] && a[1] > b[1]);
                const int64_t sumA = int64_t{a[0]} + a[1], sumB = int64_t{b[0]} + b[1];
                // Equal sums keep side B, crossing raises or not.
                if (sumA > sumB) p.solSide2 = 0;
                else p.solSide1 = 0;
                if (crossing) Report(40107, {k + 1, l});
            }
            p.solSide1Copy = p.solSide1;
            p.solSide2Copy = p.solSide2;
            LinkPanPlanes(p, l);
        }
    }
}

bool CheckStoredAnalysis() {
    if (!modelState[5] && !modelState[6] && !analisi) return true;
    // The checks write into a list of their own: a model they accept keeps the messages and
    // flags it had.
    std::vector<std::string>* before = std::exchange(checkMessages, nullptr);
    const uint8_t warned = modelState[1], refused = modelState[2];
    modelState[2] = 0;
    CheckLevelHeights();
    CheckCatalogueFactors();
    CheckMasonryStrengths();
    CheckNegativeLoads();
    CheckOpenings();
    CheckTies();
    if (!modelState[2]) {
        delete checkMessages;
        checkMessages = before;
        modelState[1] = warned;
        modelState[2] = refused;
        return true;
    }
    delete before;
    DeleteAnalysisObjects();
    for (auto& level : parModelTable)
        std::vector<ParModelRec>().swap(level);
    // Checked again, and generated and analysed anew, before any result is shown; the summary
    // of the dropped results goes with them.
    modelState[4] = modelState[5] = modelState[6] = 0;
    SetActiveChecks();
    return false;
}

bool ListIncompleteRecords() {
    std::vector<std::string> lines;
    auto add = [&lines](int id, std::initializer_list<int> args) {
        lines.push_back(CheckText(id, args));
    };
    const int64_t tol = MergeTolerance();
    for (int i = 1; i < nodTable.count(); ++i)
        if (const int q = NodMergeTarget(i, tol); q >= 0) add(40137, {i + 1, q + 1});
    for (int l = 0; l < LivCount(); ++l) {
        for (int k = 0; k < Pans(l).count(); ++k) {
            const PanRec& p = Pans(l)[k];
            if (PanLacksNodes(p))
                add(40133, {k + 1, l});
            else if (const int twin = PanTwinBefore(l, k); twin >= 0)
                add(40134, {k + 1, l, twin + 1});
            else if (PanLosesOpenings(p, l))
                add(40139, {k + 1, l, OpeningCount(p)});
        }
        for (int j = 0; j < Sols(l).count(); ++j)
            if (SolLacksOutline(Sols(l)[j])) add(40132, {j + 1, l});
    }
    if (lines.empty()) return false;
    modelState[1] = modelState[2] = 0;
    if (checkMessages) checkMessages->clear();
    for (std::string& line : lines)
        ReportLine(std::move(line));
    return true;
}

void LinkPansToStoreys() {
    for (int l = 0; l < LivCount(); ++l)
        for (PanRec& p : Pans(l)) LinkPanPlanes(p, l);
}

bool CheckModel() {
    ChangeNotificationHold hold;
    checkHeld = false;
    modelState[1] = modelState[2] = modelState[5] = 0;
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    checkMessages->clear();
    // The meter of a command that checks a large building moves as the check goes on.
    MarkUsedLoadCategories();
    MergeCoincidentNods();
    StepShare();
    CleanPanTables();
    RecomputeAllPans();
    StepShare();
    RebuildNodLists();
    RelinkFloors();
    CheckFoundationLevel();
    ClampNodMur();
    CheckLevels();
    StepShare();
    FillLintelSpans();
    CheckCatalogueFactors();
    CheckMasonryStrengths();
    StepShare();
    {
        // The floors keep their polygons while the panels and the walls are rebuilt.
        const FloorEdgesScope edges;
        for (int l = 0; l < LivCount(); ++l) {
            for (NodRec& nod : nodTable)
                RebuildPansAtNod(&nod, l);
            StepShare();
        }
        modelState[3] = BuildWallModel() ? 1 : 0;
        StepShare();
    }
    if (!modelState[3]) return false;
    CheckFoundations();
    CheckWallContinuity();
    StepShare();
    CheckFloorSupports();
    CheckFloorLoadCategories();
    CheckNegativeLoads();
    StepShare();
    CheckOpenings();
    CheckTies();
    CheckWallBracing();
    StepShare();
    LinkFloorsToPans();
    StepShare();
    if (modelState[2]) {
        modelState[3] = 0;
        DiscardWallModel();
    }
    return !modelState[2];
}
