/*
 * Keeps the floors of each level, each lying on a node polygon drawn from one table that every
 * level shares. Three kinds of cross-reference must be kept in step. Nodes list the floors of each
 * level by 0-based index, together with a raise. Panels name floors by 1-based position on their
 * sides and in their bottom and top plane references. InsertSol normalises and checks the nodes,
 * finds or appends the polygon, inserts the record and then calls ModifySol. ModifySol rebuilds
 * the node lists, the raises (through SetSolRaises), the edge panels and the outline (through
 * BuildSolOutline). Inserting or deleting shifts every later reference through RenumberSolRefs,
 * and DeleteSol drops a polygon once no floor of any level uses it.
 */
#include "model/Uesol.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "model/Ureshape.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"

namespace {

constexpr int kMaxNormalizeInput = 256; // nodes a caller may type before repeats are dropped

// Null for a level out of range or a table not allocated, so callers test the pointer before they
// index.
ModelTable<SolRec>* SolTable(int level) {
    if (level < 0 || level >= kMaxLiv) return nullptr;
    ModelTable<SolRec>& t = solTables[static_cast<size_t>(level)];
    return t.allocated() ? &t : nullptr;
}

bool ValidNod(int n) {
    return nodTable.at(n) != nullptr;
}

// An unknown node maps to the origin rather than failing, so callers that need a real position
// check ValidNod first.
IntPoint NodPoint(int n) {
    return ValidNod(n) ? IntPoint{nodTable[n].x, nodTable[n].y} : IntPoint{0, 0};
}

// The polygon a floor lies on, or null when its index does not name one.
const SolPolyRec* PolyOf(const SolRec& sol) {
    return solPolyTable.at(sol.poly);
}

int PolyCount(const SolPolyRec& poly) {
    // The clamp keeps a bad stored count from reading past the 16 node slots; a negative count
    // reads as an empty polygon.
    return std::clamp<int>(poly.count, 0, kMaxSolPolyNods);
}

bool PolyNodsValid(const SolPolyRec& poly) {
    // An empty polygon passes vacuously, so callers that need nodes also test the count.
    for (int i = 0; i < PolyCount(poly); ++i)
        if (!ValidNod(poly.nodes[static_cast<size_t>(i)])) return false;
    return true;
}

// Area in whole mm2, truncated; kept in a double so that large plans do not wrap.
double WholeAreaMm2(const IntPoint points[], int n, IntPoint& centroid) {
    // The sign follows PolygonAreaCentroid's winding; SolAreaOk discards it with fabs, while
    // BuildSolOutline stores it as it comes.
    return std::trunc(PolygonAreaCentroid(points, n, centroid));
}

int SolIndexOf(const SolRec& sol, int level) {
    ModelTable<SolRec>* t = SolTable(level);
    // Matches by address, so only a reference into the table is found; a copy of a record gives
    // -1.
    for (int i = 0; t && i < t->count(); ++i)
        if (&(*t)[i] == &sol) return i;
    return -1;
}

int NodSolCount(const NodRec& nod, int level) {
    // The level is not range-checked here; every caller has already validated it.
    return std::clamp<int>(nod.solCount[static_cast<size_t>(level)], 0, kMaxNodSols);
}

int NodSolSlot(const NodRec& nod, int level, int floor) {
    const auto& sols = nod.sols[static_cast<size_t>(level)];
    for (int j = 0; j < NodSolCount(nod, level); ++j)
        if (sols[static_cast<size_t>(j)] == floor) return j;
    return -1;
}

// Drops every entry of the floor from the node's list at the level; true when one was there.
bool RemoveNodSol(NodRec& nod, int level, int floor) {
    const size_t l = static_cast<size_t>(level);
    auto& sols = nod.sols[l];
    auto& raise = nod.solRaise[l];
    // Compacts the list in place, keeping order and moving each raise with its floor. For example,
    // {2,5,2} with floor 2 removed becomes {5}, count 1, and the result is true.
    int n = NodSolCount(nod, level), kept = 0;
    for (int j = 0; j < n; ++j) {
        if (sols[static_cast<size_t>(j)] == floor) continue;
        sols[static_cast<size_t>(kept)] = sols[static_cast<size_t>(j)];
        raise[static_cast<size_t>(kept)] = raise[static_cast<size_t>(j)];
        ++kept;
    }
    nod.solCount[l] = static_cast<int16_t>(kept);
    return kept != n;
}

// Every reference to the floors of a level: the node lists (0-based), the floors on the panel
// sides (1-based) and the floor planes panels stand on or are closed by (1-based, any level).
// References from first (0-based) on move by delta.
void RenumberSolRefs(int level, int first, int delta) {
    const size_t l = static_cast<size_t>(level);
    for (NodRec& nod : nodTable) {
        auto& sols = nod.sols[l];
        for (int j = 0; j < NodSolCount(nod, level); ++j)
            RenumberRef(sols[static_cast<size_t>(j)], first, delta);
    }
    for (PanRec& p : panTables[l]) {
        // Panel sides hold 1-based positions, so the 0-based first is shifted by one to compare on
        // the same scale.
        RenumberRef(p.solSide1, first + 1, delta);
        RenumberRef(p.solSide2, first + 1, delta);
    }
    for (auto& table : panTables) {
        for (PanRec& p : table) {
            for (PlaneRef* ref : {&p.bottomPlane, &p.topPlane})
                if (ref->level == level && ref->sol > 0) RenumberRef(ref->sol, first + 1, delta);
        }
    }
}

// Takes floor k (1-based) of the level off the panel sides that carry it.
void ClearPanSides(int level, int k) {
    for (PanRec& p : panTables[static_cast<size_t>(level)]) {
        if (p.solSide1 == k) {
            p.solSide1 = 0;
            // The raise pair goes with the reference so that a later ModifySol does not find stale
            // raises on a free side.
            p.side1Raise = {0, 0};
        }
        if (p.solSide2 == k) {
            p.solSide2 = 0;
            p.side2Raise = {0, 0};
        }
    }
}

// Clears every panel reference to floor k (1-based) of the level, which is going away.
void ForgetSolOnPans(int level, int k) {
    ClearPanSides(level, k);
    for (auto& table : panTables) {
        for (PanRec& p : table) {
            for (PlaneRef* ref : {&p.bottomPlane, &p.topPlane})
                if (ref->level == level && ref->sol == k) ref->sol = 0;
        }
    }
}

void RebuildPansAtPolyNods(const SolPolyRec& poly, int level) {
    for (int i = 0; i < PolyCount(poly); ++i) {
        int n = poly.nodes[static_cast<size_t>(i)];
        // Nodes that no longer exist are skipped rather than dereferenced.
        if (ValidNod(n)) RebuildPansAtNod(&nodTable[n], level);
    }
}

bool SolPolyInUse(int poly) {
    // Every level is scanned because the polygon table is shared by all of them.
    for (const auto& t : solTables)
        for (const SolRec& s : t)
            if (s.poly == poly) return true;
    return false;
}

void RemoveSolPoly(int poly) {
    // TableRemoveSlot takes a 1-based position, hence poly + 1. Its callback shifts the polygon
    // index of every floor on every level past the removed one.
    TableRemoveSlot(solPolyTable, poly + 1, static_cast<SolPolyRec*>(nullptr),
                    [](int first, int delta) {
                        for (auto& t : solTables)
                            for (SolRec& s : t)
                                RenumberRef(s.poly, first, delta);
                    });
}

// The panel of the level under the edge a -> b: the first listed at a whose alignment has b
// as its other end; -1 when there is none.
int EdgePan(int level, int a, int b) {
    const size_t l = static_cast<size_t>(level);
    const NodRec& nod = nodTable[a];
    const ModelTable<PanRec>& pans = panTables[l];
    // The clamp bounds the loop by the node's array, whatever its stored count says.
    int count = std::clamp<int>(nod.panCount[l], 0, kMaxNodPans);
    for (int j = 0; j < count; ++j) {
        int p = nod.pans[l][static_cast<size_t>(j)];
        const PanRec* pan = pans.at(p);
        const AlignRec* line = pan ? alignTable.at(pan->align) : nullptr;
        if (line && ((line->nodA == a && line->nodB == b) || (line->nodA == b && line->nodB == a)))
            return p;
    }
    return -1;
}

} // namespace

void InitSolTemplate(SolRec& rec) {
    rec = SolRec{};
    // Any poly set here is replaced by InsertSol, which derives it from the nodes it is given.
    rec.poly = 0;
    rec.impType = 0;
    rec.joistAngle = 0;
    rec.eccLeft = 33;
    rec.eccRight = 33;
    rec.varLoadCategory = 2;
    rec.permLoad = 100;
    rec.varLoad = 200;
}

bool AllocSolTables() {
    if (!solPolyTable.Alloc()) return false;
    // Stops at the first table that fails to allocate and reports false.
    for (auto& t : solTables)
        if (!t.Alloc()) return false;
    return true;
}

bool GrowSolTable(int level) {
    if (level < 0 || level >= kMaxLiv) return false;
    return solTables[static_cast<size_t>(level)].Grow();
}

bool GrowSolPolyTable() {
    return solPolyTable.Grow();
}

void FreeSolTables() {
    for (auto& t : solTables)
        t.Free();
    solPolyTable.Free();
}

int16_t FindSolPoly(const int16_t nodes[], int count) {
    if (!solPolyTable.allocated() || count < 1 || count > kMaxSolPolyNods) return -1;
    for (int i = 0; i < solPolyTable.count(); ++i) {
        const SolPolyRec& p = solPolyTable[i];
        // Only the same sequence in the same order from the same start matches, so callers
        // normalise the nodes first to make rotated or reversed lists compare equal.
        if (p.count == count && std::equal(nodes, nodes + count, p.nodes.begin()))
            return static_cast<int16_t>(i);
    }
    return -1;
}

int16_t FindOrAddSolPoly(const int16_t nodes[], int count) {
    if (count < 3 || count > kMaxSolPolyNods || !solPolyTable.allocated()) return -1;
    int16_t found = FindSolPoly(nodes, count);
    if (found >= 0) return found;
    SolPolyRec rec{};
    std::copy(nodes, nodes + count, rec.nodes.begin());
    rec.count = static_cast<int16_t>(count);
    int k = solPolyTable.count() + 1;
    // Appends at 1-based position count + 1, so no stored index moves and the renumber callback
    // does nothing; the 0-based index k - 1 is returned.
    if (!TableInsertSlot(solPolyTable, k, rec, [](int, int) {})) return -1;
    return static_cast<int16_t>(k - 1);
}

bool SolPolyUsedTwice(const SolRec& sol, int level) {
    ModelTable<SolRec>* t = SolTable(level);
    if (!t || sol.poly < 0) return false;
    for (const SolRec& other : *t)
        if (&other != &sol && other.poly == sol.poly) return true;
    return false;
}

bool SolAreaOk(const SolPolyRec& poly) {
    int n = PolyCount(poly);
    if (n < 3 || !PolyNodsValid(poly)) return false;
    IntPoint points[kMaxSolPolyNods];
    for (int i = 0; i < n; ++i)
        points[i] = NodPoint(poly.nodes[static_cast<size_t>(i)]);
    IntPoint centroid;
    // The mm2 area times 0.01 is in cm2 and must reach 100. A 100 x 100 square gives 10000 mm2,
    // i.e. 100, and passes; a 99 x 100 rectangle gives 99 and is refused.
    return std::fabs(WholeAreaMm2(points, n, centroid) * 0.01) >= 100;
}

bool InsertSol(int level, int k, const SolRec& rec, const int16_t nodes[], int count) {
    ModelTable<SolRec>* t = SolTable(level);
    // k may be count + 1 to append. A count of 0 makes a floor with no polygon, and the 256 cap
    // keeps the nodes within the local buffer.
    if (!t || k < 1 || k > t->count() + 1 || count < 0 || count > kMaxNormalizeInput) return false;
    SolRec r = rec;
    r.poly = -1;
    SolPolyRec poly{};
    int16_t found = -1;
    if (count > 0) {
        if (!nodes) return false;
        int16_t list[kMaxNormalizeInput];
        for (int i = 0; i < count; ++i) {
            // Every typed node must exist before normalisation may drop repeats from the list.
            if (!ValidNod(nodes[i])) return false;
            list[i] = nodes[i];
        }
        int n = NormalizeNodPolygon(list, count);
        // Normalisation can shorten the list, so the 3..16 bound is tested on what remains.
        if (n < 3 || n > kMaxSolPolyNods) return false;
        std::copy(list, list + n, poly.nodes.begin());
        poly.count = static_cast<int16_t>(n);
        // Every test comes before the polygon is added, so a refusal leaves no orphan polygon.
        found = FindSolPoly(list, n);
        r.poly = found;
        if (found >= 0 && SolPolyUsedTwice(r, level)) return false;
        if (!SolAreaOk(poly)) return false;
        for (int i = 0; i < n; ++i) {
            // ModifySol will add this floor to every polygon node, so each node's list needs a
            // free slot.
            if (NodSolCount(nodTable[list[i]], level) >= kMaxNodSols) {
                statusText = LoadStr(30511);
                return false;
            }
        }
    }
    bool added = false;
    if (count > 0 && found < 0) {
        found = FindOrAddSolPoly(poly.nodes.data(), poly.count);
        if (found < 0) return false;
        added = true;
    }
    r.poly = found;
    r.raiseNodes = {-1, -1, -1};
    // Inserting at k pushes later floors up one place; the callback shifts their node, side and
    // plane references to match.
    if (!TableInsertSlot(*t, k, r,
                         [level](int first, int delta) { RenumberSolRefs(level, first, delta); })) {
        // A polygon appended just for this floor is taken back so a failed insert leaves no
        // orphan.
        if (added) RemoveSolPoly(found);
        return false;
    }
    // Its result is not checked; InsertSol reports success once the record is in the table.
    ModifySol(level, k);
    statusText = LoadStr(30510);
    SelectCurrent(ikSol, k);
    NotifyDataChanged(ccSol, cdTopology);
    return true;
}

bool ModifySol(int level, int k) {
    ModelTable<SolRec>* t = SolTable(level);
    if (!t || k < 1 || k > t->count()) return false;
    SolRec& sol = (*t)[k - 1];
    const SolPolyRec* poly = PolyOf(sol);
    if (!poly || PolyCount(*poly) == 0 || !PolyNodsValid(*poly)) return false;
    const int n = PolyCount(*poly);
    // Node lists hold 0-based floor indices, while panel sides below hold the 1-based k.
    const int floor = k - 1;
    const size_t l = static_cast<size_t>(level);
    for (int i = 0; i < n; ++i) {
        const NodRec& nod = nodTable[poly->nodes[static_cast<size_t>(i)]];
        // Every room test runs before anything changes, so a refusal leaves all node lists as they
        // were.
        if (NodSolSlot(nod, level, floor) < 0 && NodSolCount(nod, level) >= kMaxNodSols) {
            statusText = LoadStr(30511);
            return false;
        }
    }
    // Nodes and panels that carried the floor before its nodes changed let go of it.
    for (int i = 0; i < nodTable.count(); ++i) {
        if (IndexOfShort(poly->nodes.data(), n, static_cast<int16_t>(i)) >= 0) continue;
        // Panels are rebuilt only at nodes that really lost the floor.
        if (RemoveNodSol(nodTable[i], level, floor)) RebuildPansAtNod(&nodTable[i], level);
    }
    // Sides naming k are cleared here and then set again below from the current edges, which drops
    // panels that are no longer under an edge.
    ClearPanSides(level, k);
    for (int i = 0; i < n; ++i) {
        NodRec& nod = nodTable[poly->nodes[static_cast<size_t>(i)]];
        // A node that already lists the floor keeps its slot and raise; only newcomers get an
        // entry, starting at raise 0.
        if (NodSolSlot(nod, level, floor) >= 0) continue;
        int j = NodSolCount(nod, level);
        nod.sols[l][static_cast<size_t>(j)] = static_cast<int16_t>(floor);
        nod.solRaise[l][static_cast<size_t>(j)] = 0;
        nod.solCount[l] = static_cast<int16_t>(j + 1);
    }
    // Must come after the node entries exist, because SetSolRaises writes each node's raise into
    // that floor's slot.
    SetSolRaises(sol, level);
    for (int i = 0; i < n; ++i) {
        // Edge i runs from node i to node i + 1, wrapping: with n = 4, edge 3 joins nodes[3] and
        // nodes[0].
        const size_t ia = static_cast<size_t>(i), ib = static_cast<size_t>((i + 1) % n);
        int a = poly->nodes[ia], b = poly->nodes[ib];
        int p = EdgePan(level, a, b);
        sol.edgePans[ia] = static_cast<int16_t>(p);
        if (p < 0) continue;
        PanRec& pan = panTables[l][p];
        // The raise pair is stored in alignment order, from nodA to nodB. An alignment running b
        // to a puts the floor on side 1 as (raise at b, raise at a); otherwise it goes on side 2
        // as (a, b).
        if (alignTable[pan.align].nodA == b) {
            pan.solSide1 = static_cast<int16_t>(k);
            pan.side1Raise = {sol.raises[ib], sol.raises[ia]};
        } else {
            pan.solSide2 = static_cast<int16_t>(k);
            pan.side2Raise = {sol.raises[ia], sol.raises[ib]};
        }
    }
    // The outline reads the edgePans just set, so it must follow the edge loop.
    BuildSolOutline(sol, level);
    RebuildPansAtPolyNods(*poly, level);
    return true;
}

bool DeleteSol(int level, int k, SolRec* out) {
    ModelTable<SolRec>* t = SolTable(level);
    if (!t || t->count() == 0 || k < 1 || k > t->count()) return false;
    // Copied first because the removal overwrites the slot, and the polygon is needed afterwards.
    const SolRec gone = (*t)[k - 1];
    for (NodRec& nod : nodTable)
        RemoveNodSol(nod, level, k - 1);
    // Panel references to k are cleared before renumbering, so they are not shifted onto the floor
    // that takes its place.
    ForgetSolOnPans(level, k);
    TableRemoveSlot(*t, k, out,
                    [level](int first, int delta) { RenumberSolRefs(level, first, delta); });
    if (out) out->raises.fill(0);
    if (const SolPolyRec* poly = PolyOf(gone)) {
        RebuildPansAtPolyNods(*poly, level);
        // The polygon is removed only when no floor on any level still uses it; removal shifts the
        // polygon index of every later floor.
        if (!SolPolyInUse(gone.poly)) RemoveSolPoly(gone.poly);
    }
    SelectCurrent(ikSol, k - 1);
    NotifyDataChanged(ccSol, cdTopology);
    return true;
}

bool SetSolRaises(SolRec& sol, int level) {
    if (level < 0 || level >= kMaxLiv) return false;
    const LivRec& liv = livTable[static_cast<size_t>(level)];
    // Starts from the level's plane, which stays in force unless three reference nodes give a
    // plane of their own.
    sol.slope = liv.slope;
    const SolPolyRec* poly = PolyOf(sol);
    if (!poly) return true;
    const int n = PolyCount(*poly);
    bool ok = true;
    auto& ref = sol.raiseNodes;
    // With one or two reference nodes the plane stays the level's, the nodes of the outline kept
    // for the third.
    if (ref[0] < 0 || ref[1] < 0 || ref[2] < 0) {
        for (int16_t& r : ref)
            if (IndexOfShort(poly->nodes.data(), n, r) < 0 || !ValidNod(r)) r = -1;
    } else {
        IntPoint at[3];
        double r[3];
        int refused = 0;
        for (size_t j = 0; j < 3; ++j) {
            int slot = IndexOfShort(poly->nodes.data(), n, ref[j]);
            if (slot < 0 || !ValidNod(ref[j])) {
                refused = 30513;
                break;
            }
            at[j] = NodPoint(ref[j]);
            // The plane passes through the raises currently stored at the reference nodes' polygon
            // slots.
            r[j] = sol.raises[static_cast<size_t>(slot)];
        }
        // Cramer's rule for the plane through the three reference nodes, taken relative to the
        // first: the differences and their products are exact, so collinear nodes give D = 0.
        long double u1 = 0, v1 = 0, u2 = 0, v2 = 0, d = 0;
        if (refused == 0) {
            u1 = static_cast<long double>(at[1].x) - at[0].x;
            v1 = static_cast<long double>(at[1].y) - at[0].y;
            u2 = static_cast<long double>(at[2].x) - at[0].x;
            v2 = static_cast<long double>(at[2].y) - at[0].y;
            d = u1 * v2 - u2 * v1;
            if (d == 0) refused = 30512;
        }
        if (refused != 0) {
            ref = {-1, -1, -1};
            statusText = LoadStr(refused);
            ok = false;
        } else {
            long double dr1 = r[1] - r[0], dr2 = r[2] - r[0];
            // For example, nodes at (0,0), (1000,0) and (0,1000) with raises 0, 100 and 200 give d
            // = 1e6, sx = 100*1000/1e6 = 0.1 and sy = 1000*200/1e6 = 0.2.
            double sx = static_cast<double>((dr1 * v2 - dr2 * v1) / d);
            double sy = static_cast<double>((u1 * dr2 - u2 * dr1) / d);
            // Evaluating the new plane at the first reference node gives the level's z0 plus r[0].
            sol.slope.z0 = liv.slope.z0 + r[0] - sx * at[0].x - sy * at[0].y;
            sol.slope.sx = sx;
            sol.slope.sy = sy;
        }
    }
    const int floor = SolIndexOf(sol, level);
    for (int i = 0; i < n; ++i) {
        int node = poly->nodes[static_cast<size_t>(i)];
        // Computed in 64 bits and clamped, so a plane far from the level's elevation saturates
        // instead of wrapping the int32 raise.
        int64_t above = int64_t{EvalLinearAt(sol.slope, NodPoint(node))} - liv.elevation;
        int32_t raise = static_cast<int32_t>(std::clamp<int64_t>(above, INT32_MIN, INT32_MAX));
        sol.raises[static_cast<size_t>(i)] = raise;
        // Node lists are updated only when the record is in the table and the node exists; raises
        // on the record are set either way.
        if (floor < 0 || !ValidNod(node)) continue;
        NodRec& nod = nodTable[node];
        int slot = NodSolSlot(nod, level, floor);
        if (slot >= 0) nod.solRaise[static_cast<size_t>(level)][static_cast<size_t>(slot)] = raise;
    }
    RebuildPansAtPolyNods(*poly, level);
    // After a refusal the raises have still been recomputed from the level's plane.
    return ok;
}

void BuildSolOutline(SolRec& sol, int level) {
    sol.outlineCount = 0;
    const SolPolyRec* poly = PolyOf(sol);
    if (!poly || level < 0 || level >= kMaxLiv) {
        // Without a polygon the outline stays empty and the area and centroid are zeroed.
        sol.netArea = 0;
        sol.centroid = {0, 0};
        return;
    }
    const int n = PolyCount(*poly);
    const ModelTable<PanRec>& pans = panTables[static_cast<size_t>(level)];
    auto& out = sol.outline;
    std::array<bool, kMaxSolPolyNods> bare{};
    for (int i = 0; i < n; ++i) {
        int a = poly->nodes[static_cast<size_t>(i)];
        int b = poly->nodes[static_cast<size_t>((i + 1) % n)];
        const PanRec* pan = pans.at(sol.edgePans[static_cast<size_t>(i)]);
        const AlignRec* line = pan ? alignTable.at(pan->align) : nullptr;
        // Each edge gives two outline points, so 5 edges give 10.
        size_t o = static_cast<size_t>(2 * i);
        if (!line) {
            bare[static_cast<size_t>(i)] = true;
            // Node positions serve only as placeholders until the gap-filling pass below.
            out[o] = NodPoint(a);
            out[o + 1] = NodPoint(b);
        } else if (line->nodA == a) { // the floor lies on the panel's side 2
            out[o] = pan->corners[7];
            out[o + 1] = pan->corners[6];
        } else { // side 1, walked from the panel's second node back to its first
            out[o] = pan->corners[5];
            out[o + 1] = pan->corners[4];
        }
    }
    const int count = 2 * n;
    sol.outlineCount = static_cast<int16_t>(count);
    // Wraps negative and overflowing indices: with count 8, at(-1) is 7 and at(9) is 1.
    auto at = [count](int i) { return static_cast<size_t>(((i % count) + count) % count); };
    // An edge without a panel joins the inner corners of its neighbours.
    for (int i = 0; i < n; ++i) {
        if (!bare[static_cast<size_t>(i)]) continue;
        // For example, a bare edge 0 takes out[0] from out[7] and out[1] from out[2].
        out[at(2 * i)] = out[at(2 * i - 1)];
        out[at(2 * i + 1)] = out[at(2 * i + 2)];
    }
    // Where the faces of two walls cross, the inner corner is their crossing.
    if (count > 4) {
        for (int i = 0; i < count; ++i) {
            IntPoint x;
            if (IntersectSegments(out[at(i)], out[at(i + 1)], out[at(i + 2)], out[at(i + 3)], x)) {
                // Both inner ends move to the crossing, which trims the overlap where consecutive
                // faces cross.
                out[at(i + 1)] = x;
                out[at(i + 2)] = x;
            }
        }
    }
    IntPoint centroid{0, 0};
    // Truncated mm2 times 0.01 gives cm2, keeping the sign of the outline's winding.
    sol.netArea = WholeAreaMm2(out.data(), count, centroid) * 0.01;
    sol.centroid = centroid;
}

void DropMisfitAprUnderSol(int level, int k) {
    // Works on the panels that PansUnderSol reports for floor k.
    DropMisfitAprs(PansUnderSol(level, k));
}
