// The reader of the current project file layout (versions 16 and 17). Nothing read is trusted:
// the counts are checked against their fixed limits and against the bytes the file still holds
// before anything is allocated, and every stored reference against the table it points into
// before the model is handed over.
#include <algorithm>
#include <cstdint>

#include "model/Unfiles.h"

void ClearWallCounts(ModelCounts& c) {
    const int16_t angles = c.wallModelSizes.incidenceAngleCount;
    c.parLineCount = c.parLineCapacity = c.parListCount = c.parListCapacity = 0;
    c.parCount = c.parCapacity = 0;
    c.mcpCounts.fill(0);
    c.mcpCapacities.fill(0);
    c.wallModelSizes = WallModelSizes{};
    c.wallModelSizes.livCount = 2;
    c.wallModelSizes.incidenceAngleCount = angles;
}

namespace {

bool Ref(int v, int count) {
    return v >= 0 && v < count;
}
// A reference that may also be -1, "none".
bool OptRef(int v, int count) {
    return v >= -1 && v < count;
}
bool Within(int v, int lo, int hi) {
    return v >= lo && v <= hi;
}

template <class Rec, size_t N> bool ReadArray(binio::ByteReader& file, std::array<Rec, N>& recs) {
    for (Rec& r : recs)
        if (!file.record(r)) return false;
    return true;
}

// The first count records of a table, already allocated for them.
template <class Rec> bool ReadRecords(binio::ByteReader& file, ModelTable<Rec>& t) {
    for (int i = 0; i < t.count(); ++i)
        if (!file.record(t[i])) return false;
    return true;
}

// The catalogues, in file order, each with its record size.
template <class Fn> void ForEachCatalog(ModelData& m, Fn fn) {
    fn(m.murTable);
    fn(m.fndTable);
    fn(m.impTable);
    fn(m.aprTable);
    fn(m.corTable);
    fn(m.trvTable);
    fn(m.ripTable);
    fn(m.armTable);
}

// Every table of the model with its per-table work, in no particular order.
template <class Fn> void ForEachTable(ModelData& m, Fn fn) {
    ForEachCatalog(m, fn);
    fn(m.ribTable);
    fn(m.nodTable);
    fn(m.alignTable);
    fn(m.solPolyTable);
    for (size_t l = 0; l < 12; ++l) {
        fn(m.panTables[l]);
        fn(m.solTables[l]);
        fn(m.tirTables[l]);
    }
}

// Counts a reader can work with: a level count of 1..12, catalogues of at least one record, no
// negative count. The per-level counts above the level count belong to no stored level and
// become 0, as do the wall-model counts until the wall model is read.
bool CheckCounts(ModelCounts& c) {
    if (!Within(c.livCount, 1, kMaxLiv)) return false;
    for (int n : {c.nodCount, c.alignCount, c.solPolyCount, c.ribCount})
        if (n < 0) return false;
    for (int n : {c.murCount, c.fndCount, c.impCount, c.aprCount, c.corCount, c.trvCount,
                  c.ripCount, c.armCount})
        if (n < 1) return false;
    for (size_t l = 0; l < 12; ++l) {
        if (static_cast<int>(l) < c.livCount) {
            if (c.panCounts[l] < 0 || c.solCounts[l] < 0 || c.tirCounts[l] < 0) return false;
        } else {
            c.panCounts[l] = c.solCounts[l] = c.tirCounts[l] = 0;
        }
    }
    return true;
}

} // namespace

int64_t ModelRowsSize(const ModelCounts& c) {
    int64_t n = int64_t{c.livCount} * LivRec::kImageSize;
    n += int64_t{c.murCount} * MurRec::kImageSize + int64_t{c.fndCount} * FndRec::kImageSize +
         int64_t{c.impCount} * ImpRec::kImageSize + int64_t{c.aprCount} * AprRec::kImageSize +
         int64_t{c.corCount} * CorRec::kImageSize + int64_t{c.trvCount} * TrvRec::kImageSize +
         int64_t{c.ripCount} * RipRec::kImageSize + int64_t{c.armCount} * ArmRec::kImageSize;
    n += int64_t{c.nodCount} * NodRec::kImageSize + int64_t{c.alignCount} * AlignRec::kImageSize +
         int64_t{c.solPolyCount} * SolPolyRec::kImageSize;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l)
        n += int64_t{c.panCounts[l]} * PanRec::kImageSize +
             int64_t{c.solCounts[l]} * SolRec::kImageSize +
             int64_t{c.tirCounts[l]} * TirRec::kImageSize;
    n += int64_t{c.ribCount} * RibRec::kImageSize;
    n += int64_t{kLoadCategoryCount} * LoadCategoryRec::kImageSize;
    return n;
}

namespace {

// Storage for the stored count. The stored capacity is kept when it is one the table itself
// makes for that count (at allocation or on growth), so a saved model reads back unchanged.
template <class Rec> bool AllocForRead(ModelTable<Rec>& t) {
    const int step = t.step(), n = t.count(), stored = t.capacity();
    const int grown = std::max(step, (n + step - 1) / step * step);
    const int fresh = n / step * step + step;
    return stored == grown && grown != fresh ? t.Grow() : t.Alloc();
}

bool CheckCatalogs(ModelData& m) {
    const ModelCounts& c = m.counts;
    for (MurRec& r : m.murTable) {
        // A reinforcement type a masonry record names by its kind's default may be missing from
        // the table; such a record reads as unreinforced (any value below 1).
        if (r.armType >= c.armCount) r.armType = 0;
    }
    for (const FndRec& r : m.fndTable)
        if (!OptRef(r.webMur, c.murCount) || !OptRef(r.flangeMur, c.murCount)) return false;
    for (const RipRec& r : m.ripTable)
        if (r.ripKind == 1 && !OptRef(r.material, c.murCount)) return false;
    return true;
}

bool CheckNodes(ModelData& m) {
    const ModelCounts& c = m.counts;
    for (NodRec& n : m.nodTable) {
        for (size_t l = 0; l < 12; ++l) {
            if (!Within(n.panCount[l], 0, kMaxNodPans) || !Within(n.solCount[l], 0, kMaxNodSols))
                return false;
            // The masonry shown is display state the masonry table may leave dangling; an
            // index outside the table reads as 0, as the node shows when it has no panel.
            if (!Ref(n.murShown[l], c.murCount)) n.murShown[l] = 0;
            if (static_cast<int>(l) >= c.livCount) {
                // No panels or floors are stored above the last level.
                n.panCount[l] = n.solCount[l] = 0;
                continue;
            }
            for (int i = 0; i < n.panCount[l]; ++i)
                if (!Ref(n.pans[l][static_cast<size_t>(i)], c.panCounts[l])) return false;
            for (int i = 0; i < n.solCount[l]; ++i)
                if (!Ref(n.sols[l][static_cast<size_t>(i)], c.solCounts[l])) return false;
        }
    }
    for (const AlignRec& a : m.alignTable)
        if (!Ref(a.nodA, c.nodCount) || !Ref(a.nodB, c.nodCount) || a.useCount < 0) return false;
    for (const SolPolyRec& p : m.solPolyTable) {
        if (!Within(p.count, 3, kMaxSolPolyNods)) return false;
        for (int i = 0; i < p.count; ++i)
            if (!Ref(p.nodes[static_cast<size_t>(i)], c.nodCount)) return false;
    }
    return true;
}

bool CheckPan(PanRec& p, const ModelCounts& c, size_t l) {
    const int typeCount = p.kind == pkFoundation ? c.fndCount
                          : p.kind == pkWall     ? c.murCount
                          : p.kind == pkBeam     ? c.trvCount
                                                 : 0;
    if (!Ref(p.type, typeCount) || !OptRef(p.align, c.alignCount) ||
        !OptRef(p.corType, c.corCount) || !OptRef(p.ripType, c.ripCount))
        return false;
    const int sols = c.solCounts[l];
    if (!Within(p.solSide1, 0, sols) || !Within(p.solSide2, 0, sols)) return false;
    // The copies the model check keeps are not renumbered by floor edits: a stale one is
    // forgotten rather than followed.
    if (!Within(p.solSide1Copy, 0, sols)) p.solSide1Copy = 0;
    if (!Within(p.solSide2Copy, 0, sols)) p.solSide2Copy = 0;
    if (!Within(p.openingCount, 0, kMaxPanAprs) || !Within(p.profCount1, 0, kMaxProfPoints) ||
        !Within(p.profCount2, 0, kMaxProfPoints) || !Within(p.nodsOnCount, 0, kMaxNodsOnPan) ||
        p.floorsLeft < 0 || p.floorsRight < 0)
        return false;
    for (int i = 0; i < p.openingCount; ++i)
        if (!Ref(p.aprs[static_cast<size_t>(i)].aprType, c.aprCount)) return false;
    for (int i = 0; i < p.nodsOnCount; ++i)
        if (!Ref(p.nodsOn[static_cast<size_t>(i)], c.nodCount)) return false;
    return true;
}

bool CheckSol(const SolRec& s, const ModelData& m, size_t l) {
    const ModelCounts& c = m.counts;
    // A negative polygon is allowed: the load deletes such a floor.
    if (s.poly >= c.solPolyCount || !Ref(s.impType, c.impCount) ||
        !Within(s.varLoadCategory, 0, kLoadCategoryCount) ||
        !Within(s.outlineCount, 0, static_cast<int>(s.outline.size())))
        return false;
    for (int16_t n : s.raiseNodes)
        if (!OptRef(n, c.nodCount)) return false;
    const int edges = s.poly >= 0 ? m.solPolyTable[s.poly].count : 0;
    for (int i = 0; i < edges; ++i)
        if (!OptRef(s.edgePans[static_cast<size_t>(i)], c.panCounts[l])) return false;
    return true;
}

bool CheckLevels(ModelData& m) {
    const ModelCounts& c = m.counts;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        for (PanRec& p : m.panTables[l])
            if (!CheckPan(p, c, l)) return false;
        for (const SolRec& s : m.solTables[l])
            if (!CheckSol(s, m, l)) return false;
        for (const TirRec& t : m.tirTables[l])
            if (!OptRef(t.pans[0], c.panCounts[l]) || !OptRef(t.pans[1], c.panCounts[l]))
                return false;
    }
    // A section names levels by the level count it was set up with; only the bounds of its
    // per-level arrays are fixed.
    for (const RibRec& r : m.ribTable) {
        if (!Within(r.firstLevel, -1, kMaxLiv + 1) || !Within(r.lastLevel, -1, kMaxLiv - 1) ||
            r.wall < -1)
            return false;
        for (int16_t s : r.segs)
            if (s < -1) return false;
    }
    return true;
}

// The settings counts that size the results.
bool CheckSettings(const ProjectSettings& s) {
    return Within(s.incidenceAngleCount, 4, 360);
}

// Rows 1 to 15 of the variable part into tables allocated for the counts.
bool ReadModelRows(binio::ByteReader& file, ModelData& m) {
    const ModelCounts& c = m.counts;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l)
        if (!file.record(m.livTable[l])) return false;
    bool ok = true;
    ForEachCatalog(m, [&](auto& t) { ok = ok && ReadRecords(file, t); });
    ok = ok && ReadRecords(file, m.nodTable) && ReadRecords(file, m.alignTable) &&
         ReadRecords(file, m.solPolyTable);
    for (size_t l = 0; ok && l < static_cast<size_t>(c.livCount); ++l)
        ok = ReadRecords(file, m.panTables[l]) && ReadRecords(file, m.solTables[l]) &&
             ReadRecords(file, m.tirTables[l]);
    return ok && ReadRecords(file, m.ribTable);
}

// Sections 17 (analysis model) and 18 (results) are not read by this build: their flags are
// cleared so that nothing claims data the model does not hold, and the model is generated and
// analysed again when asked.
bool ReadAnalysisSections(binio::ByteReader&, ProjectData& d) {
    d.modelState[5] = 0;
    d.modelState[6] = 0;
    return true;
}

} // namespace

bool ReadProjectCurrent(binio::ByteReader& file, bool full, ProjectData& d) {
    ModelData& m = d.model;
    ModelCounts& c = m.counts;
    if (!file.record(c) || !file.record(d.settings) || !ReadArray(file, d.combinations))
        return false;
    auto state = file.take(d.modelState.size());
    if (state.empty()) return false;
    std::copy(state.begin(), state.end(), d.modelState.begin());
    if (!ReadArray(file, d.checkSummary) || !file.record(d.tableOptions) ||
        !file.record(d.reportPageSetup) || !file.record(d.drawPageSetup) ||
        !ReadArray(file, d.drawOptTable))
        return false;
    // The histogram and the 3D image options are never taken from a file.
    d.drawOptTable[dkHistogram] = drawOptDefaults[dkHistogram];
    d.drawOptTable[dk3dImage] = drawOptDefaults[dk3dImage];

    if (!CheckCounts(c) || !CheckSettings(d.settings)) return false;
    // The counts may not promise more records than the file holds: this also bounds what is
    // allocated by the size of the file.
    if (ModelRowsSize(c) > static_cast<int64_t>(file.remaining())) return false;
    bool allocated = true;
    ForEachTable(m, [&](auto& t) { allocated = allocated && AllocForRead(t); });
    if (!allocated || !ReadModelRows(file, m) || !ReadArray(file, d.loadCategories)) return false;
    if (!CheckCatalogs(m) || !CheckNodes(m) || !CheckLevels(m)) return false;

    if (!d.modelState[3]) {
        // Nothing built on the wall model can exist without it.
        ClearWallCounts(c);
        d.modelState[5] = d.modelState[6] = 0;
        return true;
    }
    if (!full) {
        // A version-16 file keeps the wall model and what follows in an older layout, which is
        // not read: the next model check builds it again.
        ClearWallCounts(c);
        for (size_t i = 3; i <= 6; ++i) d.modelState[i] = 0;
        return true;
    }
    // The wall model is read here once its records exist; until then it is built again.
    ClearWallCounts(c);
    d.modelState[3] = 0;
    return ReadAnalysisSections(file, d);
}
