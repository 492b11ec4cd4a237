// The reader of the current project file layout (versions 16 and 17). Nothing read is trusted:
// the counts are checked against their fixed limits and against the bytes the file still holds
// before anything is allocated, and every stored reference against the table it points into
// before the model is handed over.
#include <algorithm>
#include <cmath>
#include <cstdint>
#include <limits>
#include <memory>
#include <new>
#include <span>
#include <stdexcept>
#include <type_traits>
#include <vector>

#include "analysis/Unana.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"

namespace {

// n records of the given size, in bytes.
int64_t Bytes(int64_t n, size_t size) {
    return n * static_cast<int64_t>(size);
}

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

// Lengths and plan coordinates, in mm or tenths of mm: far beyond any building (the tables take
// at most about 10 km), and small enough that sums of a few of them, as the drawings and the
// analysis make, stay within 32 bits.
constexpr int64_t kLargestLength = int64_t{1} << 28;

bool Length(int64_t v) {
    return v >= -kLargestLength && v <= kLargestLength;
}
template <class... T> bool Lengths(const T&... v) {
    return (Length(v) && ...);
}
template <class A> bool LengthArray(const A& a) {
    return std::all_of(a.begin(), a.end(), [](auto v) { return Length(v); });
}
template <class A> bool PointArray(const A& a) {
    return std::all_of(a.begin(), a.end(), [](const IntPoint& p) { return Lengths(p.x, p.y); });
}

bool LengthsSound(const NodRec& n) {
    if (!Lengths(n.x, n.y)) return false;
    return std::all_of(n.solRaise.begin(), n.solRaise.end(),
                       [](const auto& level) { return LengthArray(level); });
}
bool LengthsSound(const PanRec& p) {
    for (const AprEntry& a : p.aprs)
        if (!Lengths(a.centre, a.sill)) return false;
    return LengthArray(p.side1Raise) && LengthArray(p.side2Raise) && LengthArray(p.prof1X) &&
           LengthArray(p.prof2X) && LengthArray(p.prof1Y) && LengthArray(p.prof2Y) &&
           LengthArray(p.top1Raise) && LengthArray(p.top2Raise) && PointArray(p.corners);
}
bool LengthsSound(const SolRec& s) {
    return LengthArray(s.raises) && Lengths(s.centroid.x, s.centroid.y) && PointArray(s.outline);
}
bool LengthsSound(const TirRec& t) {
    return LengthArray(t.abscissas) && Lengths(t.diameter, t.anchorWidth, t.anchorHeight, t.length) &&
           PointArray(t.ends);
}
bool LengthsSound(const LivRec& l) {
    return Lengths(l.height, l.elevation) && LengthArray(l.windPoint);
}
bool LengthsSound(const AprRec& a) {
    return Lengths(a.width, a.height, a.lintelThickness, a.lintelSpan, a.lintelRise, a.mazzetta,
                   a.quadro, a.sguincio);
}
bool LengthsSound(const FndRec& f) {
    return Lengths(f.height, f.leanHeight, f.leftFlangeBase, f.leftFlangeHeight,
                   f.rightFlangeBase, f.rightFlangeHeight, f.raise);
}
bool LengthsSound(const CorRec& c) {
    return Lengths(c.width, c.height);
}
bool LengthsSound(const TrvRec& t) {
    return Lengths(t.totalWidth, t.totalHeight, t.webThickness, t.flangeThickness);
}
bool LengthsSound(const ImpRec& i) {
    return Lengths(i.joistSpacing, i.joistBase, i.joistHeight, i.slabThickness);
}
bool LengthsSound(const TrtRec& t) {
    return Lengths(t.mid, t.length, t.thickness, t.sill, t.openHeight, t.base, t.top, t.height);
}
template <class Rec> bool AllLengthsSound(const ModelTable<Rec>& t) {
    return std::all_of(t.begin(), t.end(), [](const Rec& r) { return LengthsSound(r); });
}

template <class Rec> bool Finite(const Rec& r) {
    return binio::AllFieldsFinite(r);
}
// The working values of a segment are scratch of the last analysis step, which nothing shows.
bool Finite(SegmentRec s) {
    s.work.fill(0.0);
    return binio::AllFieldsFinite(s);
}
// A mode's reserved values and its triples past the storeys are left undefined by the modal
// analysis.
bool FiniteMode(ModeRec m, int storeys) {
    m.reserved24 = m.reserved48 = 0.0;
    for (size_t i = static_cast<size_t>(std::max(storeys, 0)); i < m.shape.size(); ++i)
        m.shape[i] = {};
    return Finite(m);
}

// The first n records of an array hold no infinity and no NaN.
template <class Rec, class A>
bool AllFinite(const std::vector<Rec, A>& v, size_t n = SIZE_MAX) {
    for (size_t i = 0; i < std::min(n, v.size()); ++i)
        if (!Finite(v[i])) return false;
    return true;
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
// The same, each record checked as soon as it is read: one that is not sound stops the reader
// at its offset.
template <class Rec, class Check>
bool ReadRecords(binio::ByteReader& file, ModelTable<Rec>& t, Check sound) {
    for (int i = 0; i < t.count(); ++i) {
        const size_t at = file.pos();
        if (!file.record(t[i])) return false;
        if (!sound(t[i])) {
            file.Unsound(at);
            return false;
        }
    }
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
    int64_t n = Bytes(c.livCount, LivRec::kImageSize);
    n += Bytes(c.murCount, MurRec::kImageSize) + Bytes(c.fndCount, FndRec::kImageSize) +
         Bytes(c.impCount, ImpRec::kImageSize) + Bytes(c.aprCount, AprRec::kImageSize) +
         Bytes(c.corCount, CorRec::kImageSize) + Bytes(c.trvCount, TrvRec::kImageSize) +
         Bytes(c.ripCount, RipRec::kImageSize) + Bytes(c.armCount, ArmRec::kImageSize);
    n += Bytes(c.nodCount, NodRec::kImageSize) + Bytes(c.alignCount, AlignRec::kImageSize) +
         Bytes(c.solPolyCount, SolPolyRec::kImageSize);
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l)
        n += Bytes(c.panCounts[l], PanRec::kImageSize) + Bytes(c.solCounts[l], SolRec::kImageSize) +
             Bytes(c.tirCounts[l], TirRec::kImageSize);
    n += Bytes(c.ribCount, RibRec::kImageSize);
    n += Bytes(kLoadCategoryCount, LoadCategoryRec::kImageSize);
    return n;
}

int64_t LargestProjectFileSize() {
    constexpr int64_t n = std::numeric_limits<int16_t>::max(), levels = kMaxLiv;
    constexpr int64_t elements = 2 * n; // piers and spandrels of one level
    ModelCounts c{};
    c.livCount = kMaxLiv;
    for (int16_t* k : {&c.nodCount, &c.alignCount, &c.solPolyCount, &c.murCount, &c.fndCount,
                       &c.impCount, &c.aprCount, &c.corCount, &c.trvCount, &c.ribCount,
                       &c.ripCount, &c.armCount})
        *k = static_cast<int16_t>(n);
    c.panCounts.fill(static_cast<int16_t>(n));
    c.solCounts.fill(static_cast<int16_t>(n));
    c.tirCounts.fill(static_cast<int16_t>(n));
    const int64_t rows = ModelRowsSize(c);
    // Wall model: the fixed records, the lines of the walls (each line in one wall), and per
    // level the runs, stretches and macro-panel lists.
    const int64_t walls =
        Bytes(n, ParLineRec::kImageSize) + Bytes(n, ParListRec::kImageSize) + 18 * n +
        levels * (Bytes(n, ParRec::kImageSize) + Bytes(n, PanTrtRec::kImageSize) +
                  Bytes(n, McpRec::kImageSize) + Bytes(n, ParEntry::kImageSize) +
                  Bytes(2 * n, ParNode::kImageSize) + Bytes(elements, TrtRec::kImageSize) +
                  2 * n + 2 * elements + 2 * n + 2 * 2 * n + 2 * elements);
    const int64_t model = levels * (Bytes(n, ParModelRec::kImageSize) +
                                    Bytes(n, SegmentRec::kImageSize) +
                                    Bytes(n, SpandrelRec::kImageSize));
    constexpr int64_t cases = 2 * 360;
    const int64_t results =
        int64_t{cAnalisi::kImageSize} + levels * Bytes(elements, ElementCheckRec::kImageSize) +
        Bytes(kMaxModes, ModeRec::kImageSize) +
        cases * (int64_t{PushoverBlock::kImageSize} + Bytes(levels, StoreyResultRec::kImageSize) +
                 levels * Bytes(elements, ElementResultRec::kImageSize));
    return static_cast<int64_t>(kProjectFixedPartEnd) + rows + walls + model + results;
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

// Whether a record just read is sound against the counts and the tables read before it; a few
// display values that may be left dangling are put right on the way.
bool Sound(const LivRec& r, const ModelData&) {
    return LengthsSound(r);
}
bool Sound(MurRec& r, const ModelData& m) {
    // A reinforcement type a masonry record names by its kind's default may be missing from the
    // table; such a record reads as unreinforced (any value below 1).
    if (r.armType >= m.counts.armCount) r.armType = 0;
    return true;
}
bool Sound(const FndRec& r, const ModelData& m) {
    return LengthsSound(r) && OptRef(r.webMur, m.counts.murCount) &&
           OptRef(r.flangeMur, m.counts.murCount);
}
template <class Rec>
    requires std::is_same_v<Rec, ImpRec> || std::is_same_v<Rec, AprRec> ||
             std::is_same_v<Rec, CorRec> || std::is_same_v<Rec, TrvRec>
bool Sound(const Rec& r, const ModelData&) {
    return LengthsSound(r);
}
bool Sound(const RipRec& r, const ModelData& m) {
    return r.ripKind != 1 || OptRef(r.material, m.counts.murCount);
}
bool Sound(const ArmRec&, const ModelData&) {
    return true;
}
bool Sound(NodRec& n, const ModelData& m) {
    const ModelCounts& c = m.counts;
    if (!LengthsSound(n)) return false;
    for (size_t l = 0; l < 12; ++l) {
        if (!Within(n.panCount[l], 0, kMaxNodPans) || !Within(n.solCount[l], 0, kMaxNodSols))
            return false;
        // The masonry shown is display state the masonry table may leave dangling; an index
        // outside the table reads as 0, as the node shows when it has no panel.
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
    return true;
}
bool Sound(const AlignRec& a, const ModelData& m) {
    const ModelCounts& c = m.counts;
    return Length(a.length) && Ref(a.nodA, c.nodCount) && Ref(a.nodB, c.nodCount) &&
           a.useCount >= 0;
}
bool Sound(const SolPolyRec& p, const ModelData& m) {
    if (!Within(p.count, 3, kMaxSolPolyNods)) return false;
    for (int i = 0; i < p.count; ++i)
        if (!Ref(p.nodes[static_cast<size_t>(i)], m.counts.nodCount)) return false;
    return true;
}
// A section names levels by the level count it was set up with; only the bounds of its
// per-level arrays are fixed.
bool Sound(const RibRec& r, const ModelData&) {
    if (!Within(r.firstLevel, -1, kMaxLiv + 1) || !Within(r.lastLevel, -1, kMaxLiv - 1) ||
        r.wall < -1 || !Length(r.x))
        return false;
    for (int16_t s : r.segs)
        if (s < -1) return false;
    return true;
}

bool CheckPan(PanRec& p, const ModelCounts& c, size_t l) {
    if (!LengthsSound(p)) return false;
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

// Needs the floor polygons read.
bool CheckSol(const SolRec& s, const ModelData& m, size_t l) {
    const ModelCounts& c = m.counts;
    if (!LengthsSound(s)) return false;
    // A negative polygon is a floor whose outline is still to be given.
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

bool CheckTir(const TirRec& t, const ModelCounts& c, size_t l) {
    return OptRef(t.pans[0], c.panCounts[l]) && OptRef(t.pans[1], c.panCounts[l]) &&
           LengthsSound(t);
}

// The settings counts that size the results.
bool CheckSettings(const ProjectSettings& s) {
    return Within(s.incidenceAngleCount, 4, 360);
}

// Rows 1 to 15 of the variable part into tables allocated for the counts, every record checked
// as it is read.
bool ReadModelRows(binio::ByteReader& file, ModelData& m) {
    const ModelCounts& c = m.counts;
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        const size_t at = file.pos();
        if (!file.record(m.livTable[l])) return false;
        if (!Sound(m.livTable[l], m)) {
            file.Unsound(at);
            return false;
        }
    }
    auto sound = [&m](auto& r) { return Sound(r, m); };
    bool ok = true;
    ForEachCatalog(m, [&](auto& t) { ok = ok && ReadRecords(file, t, sound); });
    ok = ok && ReadRecords(file, m.nodTable, sound) && ReadRecords(file, m.alignTable, sound) &&
         ReadRecords(file, m.solPolyTable, sound);
    for (size_t l = 0; ok && l < static_cast<size_t>(c.livCount); ++l)
        ok = ReadRecords(file, m.panTables[l], [&](PanRec& p) { return CheckPan(p, c, l); }) &&
             ReadRecords(file, m.solTables[l],
                         [&](const SolRec& s) { return CheckSol(s, m, l); }) &&
             ReadRecords(file, m.tirTables[l], [&](const TirRec& t) { return CheckTir(t, c, l); });
    return ok && ReadRecords(file, m.ribTable, sound);
}

// What a wall-model section may allocate beyond what its file holds: the stored capacities
// size the arrays, and a file may not make the reader ask for much more memory than it brings.
bool WithinBudget(int64_t allocBytes, const binio::ByteReader& file) {
    return allocBytes <= (int64_t{32} << 20) + 16 * static_cast<int64_t>(file.remaining());
}

template <class T> bool ReadInto(binio::ByteReader& file, std::span<T> v, int n) {
    if (n < 0 || static_cast<size_t>(n) > v.size()) return false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        if (!file.record(v[i])) return false;
    return true;
}
template <class T, class A> bool ReadInto(binio::ByteReader& file, std::vector<T, A>& v, int n) {
    return ReadInto(file, std::span(v), n);
}
bool ReadInto(binio::ByteReader& file, std::vector<int16_t>& v, int n) {
    if (n < 0 || static_cast<size_t>(n) > v.size()) return false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        v[i] = file.i16();
    return file.ok();
}
bool ReadInto(binio::ByteReader& file, std::vector<int32_t>& v, int n) {
    if (n < 0 || static_cast<size_t>(n) > v.size()) return false;
    for (size_t i = 0; i < static_cast<size_t>(n); ++i)
        v[i] = file.i32();
    return file.ok();
}

// Steps 1 to 5: the fixed records, after checking that the file holds them and that their
// capacities stay within the budget.
bool ReadWallRecords(binio::ByteReader& file, ModelData& m) {
    ModelCounts& c = m.counts;
    WallModel& w = m.walls;
    const size_t levels = static_cast<size_t>(c.livCount);
    for (size_t l = levels; l < 12; ++l)
        c.mcpCounts[l] = c.mcpCapacities[l] = 0;
    if (c.parLineCount < 0 || c.parListCount < 0 || c.parCount < 0 || c.parListCapacity < 0 ||
        c.parCapacity < 0)
        return false;
    int64_t stored = Bytes(c.parLineCount, ParLineRec::kImageSize) +
                     Bytes(c.parListCount, ParListRec::kImageSize) +
                     Bytes(c.livCount * c.parCount, ParRec::kImageSize);
    int64_t alloc = Bytes(c.parLineCount + 16, sizeof(ParLineRec)) +
                    Bytes(c.parListCapacity, sizeof(ParListRec)) +
                    Bytes(c.livCount * c.parCapacity, sizeof(ParRec));
    for (size_t l = 0; l < levels; ++l) {
        if (c.mcpCounts[l] < 0) return false;
        stored += Bytes(c.panCounts[l], PanTrtRec::kImageSize) +
                  Bytes(c.mcpCounts[l], McpRec::kImageSize);
        alloc += Bytes(c.panCounts[l], sizeof(PanTrtRec)) + Bytes(c.mcpCounts[l], sizeof(McpRec));
    }
    if (stored > static_cast<int64_t>(file.remaining())) {
        file.Short();
        return false;
    }
    if (!WithinBudget(alloc, file) || !AllocWallModelForRead(m)) return false;
    if (!ReadRecords(file, w.parLines) || !ReadInto(file, w.parList, c.parListCount)) return false;
    for (size_t l = 0; l < levels; ++l)
        if (!ReadInto(file, w.parTables[l], c.parCount)) return false;
    for (size_t l = 0; l < levels; ++l)
        if (!ReadInto(file, w.panTrtTables[l], c.panCounts[l])) return false;
    for (size_t l = 0; l < levels; ++l)
        if (!ReadInto(file, w.mcpTables[l], c.mcpCounts[l])) return false;
    return true;
}

// The bytes steps 6 to 9 take in the file and the bytes their arrays take in memory, from the
// counts and capacities of the records just read; false for a negative one or a count above
// its capacity.
bool WallListSizes(const ModelData& m, int64_t& stored, int64_t& alloc) {
    const ModelCounts& c = m.counts;
    const WallModel& w = m.walls;
    stored = alloc = 0;
    for (int i = 0; i < c.parListCount; ++i) {
        const int64_t n = w.parList[static_cast<size_t>(i)].count;
        if (n < 0) return false;
        stored += (n > 0 ? 6 * n : 0) + 6 * (n + 1);
        alloc += 6 * n + 6 * (n + 1);
    }
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        for (int i = 0; i < c.parCount; ++i) {
            const ParRec& r = w.parTables[l][static_cast<size_t>(i)];
            // A count above its own capacity is damage, not a file cut short.
            if (!Within(r.entryCount, 0, r.entryCapacity) ||
                !Within(r.trtCount, 0, r.trtCapacity) || !Within(r.mcpCount, 0, r.mcpCapacity))
                return false;
            stored += (r.entryCount > 0 ? Bytes(r.entryCount, ParEntry::kImageSize) +
                                              Bytes(r.entryCount + 1, ParNode::kImageSize)
                                        : 0) +
                      Bytes(r.trtCount, TrtRec::kImageSize) + int64_t{r.mcpCount} * 2;
            alloc += Bytes(r.entryCapacity, sizeof(ParEntry)) +
                     Bytes(r.entryCapacity + 1, sizeof(ParNode)) +
                     Bytes(r.trtCapacity, sizeof(TrtRec)) + int64_t{r.mcpCapacity} * 2;
        }
        for (const PanTrtRec& r : w.panTrtTables[l]) {
            if (r.count < 0) return false;
            stored += 2 * int64_t{r.count};
            alloc += 2 * int64_t{r.count};
        }
        for (const McpRec& r : w.mcpTables[l]) {
            if (r.panCount < 0 || r.trtCount < 0) return false;
            stored += (r.panCount > 0 ? 4 * int64_t{r.panCount} + 2 : 0) + 2 * int64_t{r.trtCount};
            alloc += 4 * int64_t{r.panCount} + 2 + 2 * int64_t{r.trtCount};
        }
    }
    return true;
}

// Steps 6 to 9: the arrays behind the pointer slots.
bool ReadWallLists(binio::ByteReader& file, ModelData& m) {
    ModelCounts& c = m.counts;
    WallModel& w = m.walls;
    int64_t stored, alloc;
    if (!WallListSizes(m, stored, alloc)) return false;
    if (stored > static_cast<int64_t>(file.remaining())) {
        file.Short();
        return false;
    }
    if (!WithinBudget(alloc, file) || !AllocWallListsForRead(m)) return false;
    for (int i = 0; i < c.parListCount; ++i) {
        ParListRec& r = w.parList[static_cast<size_t>(i)];
        if (r.count > 0 &&
            (!ReadInto(file, r.lines, r.count) || !ReadInto(file, r.lengths, r.count)))
            return false;
        if (!ReadInto(file, r.nodes, r.count + 1) || !ReadInto(file, r.abscissas, r.count + 1))
            return false;
    }
    const size_t levels = static_cast<size_t>(c.livCount);
    for (size_t l = 0; l < levels; ++l) {
        for (int i = 0; i < c.parCount; ++i) {
            ParRec& r = w.parTables[l][static_cast<size_t>(i)];
            if (r.entryCount > 0 && (!ReadInto(file, r.entries, r.entryCount) ||
                                     !ReadInto(file, r.nodes, r.entryCount + 1)))
                return false;
            if (r.trtCount > 0 && !ReadInto(file, r.trts, r.trtCount)) return false;
            if (r.mcpCount > 0 && !ReadInto(file, r.mcps, r.mcpCount)) return false;
        }
    }
    for (size_t l = 0; l < levels; ++l)
        for (PanTrtRec& r : w.panTrtTables[l])
            if (r.count > 0 && !ReadInto(file, r.trts, r.count)) return false;
    for (size_t l = 0; l < levels; ++l) {
        for (McpRec& r : w.mcpTables[l]) {
            if (r.panCount > 0 &&
                (!ReadInto(file, r.pans, r.panCount) || !ReadInto(file, r.nodes, r.panCount + 1)))
                return false;
            if (r.trtCount > 0 && !ReadInto(file, r.trts, r.trtCount)) return false;
        }
    }
    return true;
}

template <class T> bool AllRefs(const std::vector<T>& v, int n, int count) {
    for (size_t i = 0; i < static_cast<size_t>(n) && i < v.size(); ++i)
        if (!OptRef(v[i], count)) return false;
    return true;
}

// The first n values of an array (the ones stored).
template <class T> std::span<const T> Stored(const std::vector<T>& v, int n) {
    return std::span<const T>(v).first(std::min(v.size(), static_cast<size_t>(std::max(n, 0))));
}

// Every index the stored part of the wall model holds, against the table it points into, and
// every length within the plan's range; the arrays are as long as their counts say.
bool CheckWallModel(const ModelData& m) {
    const ModelCounts& c = m.counts;
    const WallModel& w = m.walls;
    for (int i = 0; i < c.parListCount && static_cast<size_t>(i) < w.parList.size(); ++i) {
        const ParListRec& r = w.parList[static_cast<size_t>(i)];
        if (!Length(r.total) || !LengthArray(Stored(r.lengths, r.count)) ||
            !LengthArray(Stored(r.abscissas, r.count + 1)))
            return false;
    }
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        for (int i = 0; i < c.parCount && static_cast<size_t>(i) < w.parTables[l].size(); ++i) {
            const ParRec& r = w.parTables[l][static_cast<size_t>(i)];
            for (const ParEntry& e : Stored(r.entries, r.entryCount))
                if (!Length(e.mid)) return false;
            for (const ParNode& n : Stored(r.nodes, r.entryCount > 0 ? r.entryCount + 1 : 0))
                if (!Length(n.abscissa)) return false;
            for (const TrtRec& t : Stored(r.trts, r.trtCount))
                if (!LengthsSound(t)) return false;
        }
        for (const McpRec& r : w.mcpTables[l])
            if (!Length(r.length)) return false;
    }
    for (const ParLineRec& r : w.parLines) {
        if (!Length(r.length) || !Ref(r.node0, c.nodCount) || !Ref(r.node1, c.nodCount) ||
            !OptRef(r.align, c.alignCount) || !OptRef(r.prev, c.parLineCount) ||
            !OptRef(r.next, c.parLineCount))
            return false;
        for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l)
            if (!OptRef(r.pans[l], c.panCounts[l])) return false;
    }
    for (int i = 0; i < c.parListCount; ++i) {
        const ParListRec& r = w.parList[static_cast<size_t>(i)];
        if (!AllRefs(r.lines, r.count, c.parLineCount) ||
            !AllRefs(r.nodes, r.count + 1, c.nodCount))
            return false;
    }
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        const int pans = c.panCounts[l];
        const auto& pars = w.parTables[l];
        auto trtsOf = [&](int par) {
            return Ref(par, c.parCount) ? pars[static_cast<size_t>(par)].trtCount : 0;
        };
        for (int i = 0; i < c.parCount; ++i) {
            const ParRec& r = pars[static_cast<size_t>(i)];
            for (int k = 0; k < r.entryCount; ++k)
                if (!OptRef(r.entries[static_cast<size_t>(k)].pan, pans)) return false;
            for (int k = 0; r.entryCount > 0 && k <= r.entryCount; ++k)
                if (!OptRef(r.nodes[static_cast<size_t>(k)].node, c.nodCount)) return false;
            for (int k = 0; k < r.trtCount; ++k) {
                const TrtRec& t = r.trts[static_cast<size_t>(k)];
                if (!OptRef(t.pan, pans) || !OptRef(t.entry, r.entryCount)) return false;
            }
            if (!AllRefs(r.mcps, r.mcpCount, c.mcpCounts[l])) return false;
        }
        for (int i = 0; i < pans; ++i) {
            const PanTrtRec& r = w.panTrtTables[l][static_cast<size_t>(i)];
            // A panel left out of every wall keeps a zeroed record.
            if (r.count > 0 &&
                (!OptRef(r.par, c.parCount) || !AllRefs(r.trts, r.count, trtsOf(r.par))))
                return false;
        }
        for (int i = 0; i < c.mcpCounts[l]; ++i) {
            const McpRec& r = w.mcpTables[l][static_cast<size_t>(i)];
            if (!OptRef(r.par, c.parCount) || !AllRefs(r.pans, r.panCount, pans) ||
                !AllRefs(r.nodes, r.panCount > 0 ? r.panCount + 1 : 0, c.nodCount) ||
                !AllRefs(r.trts, r.trtCount, trtsOf(r.par)))
                return false;
        }
    }
    return true;
}

// Counts within their capacities and every array at least as long as its count needs.
bool WallModelComplete(const ModelData& m) {
    const ModelCounts& c = m.counts;
    const WallModel& w = m.walls;
    auto has = [](const auto& v, int n) { return n >= 0 && v.size() >= static_cast<size_t>(n); };
    if (!Within(c.livCount, 1, kMaxLiv) || !Within(c.parLineCount, 0, c.parLineCapacity) ||
        (c.parLineCount > 0 && !w.parLines.at(c.parLineCount - 1)) ||
        !Within(c.parListCount, 0, c.parListCapacity) || !has(w.parList, c.parListCount) ||
        !Within(c.parCount, 0, c.parCapacity))
        return false;
    for (int i = 0; i < c.parListCount; ++i) {
        const ParListRec& r = w.parList[static_cast<size_t>(i)];
        if (!has(r.lines, r.count) || !has(r.lengths, r.count) || !has(r.nodes, r.count + 1) ||
            !has(r.abscissas, r.count + 1))
            return false;
    }
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        if (!has(w.parTables[l], c.parCount) || !has(w.panTrtTables[l], c.panCounts[l]) ||
            !Within(c.mcpCounts[l], 0, c.mcpCapacities[l]) || !has(w.mcpTables[l], c.mcpCounts[l]))
            return false;
        for (int i = 0; i < c.parCount; ++i) {
            const ParRec& r = w.parTables[l][static_cast<size_t>(i)];
            if (!Within(r.entryCount, 0, r.entryCapacity) ||
                !Within(r.trtCount, 0, r.trtCapacity) || !Within(r.mcpCount, 0, r.mcpCapacity) ||
                !has(r.entries, r.entryCount) ||
                !has(r.nodes, r.entryCount > 0 ? r.entryCount + 1 : 0) ||
                !has(r.trts, r.trtCount) || !has(r.mcps, r.mcpCount))
                return false;
        }
        for (int i = 0; i < c.panCounts[l]; ++i)
            if (!has(w.panTrtTables[l][static_cast<size_t>(i)].trts,
                     w.panTrtTables[l][static_cast<size_t>(i)].count))
                return false;
        for (int i = 0; i < c.mcpCounts[l]; ++i) {
            const McpRec& r = w.mcpTables[l][static_cast<size_t>(i)];
            if (!has(r.pans, r.panCount) || !has(r.nodes, r.panCount > 0 ? r.panCount + 1 : 0) ||
                !has(r.trts, r.trtCount))
                return false;
        }
    }
    return true;
}

// Section 16, with the sizes the wall model will be freed by taken from what was allocated.
bool ReadWallModel(binio::ByteReader& file, ModelData& m) {
    const size_t at = file.pos();
    if (!ReadWallRecords(file, m) || !ReadWallLists(file, m) || !CheckWallModel(m)) {
        m.walls.Clear();
        // Its values are checked as a whole: the point given is where the section starts.
        file.Unsound(at);
        return false;
    }
    ModelCounts& c = m.counts;
    WallModelSizes& s = c.wallModelSizes;
    s.parLineCount = static_cast<int16_t>(m.walls.parLines.count());
    s.parListCount = c.parListCount;
    s.parCount = c.parCount;
    s.livCount = c.livCount;
    s.panCounts.fill(0);
    s.mcpCounts.fill(0);
    for (size_t l = 0; l < static_cast<size_t>(c.livCount); ++l) {
        s.panCounts[l] = static_cast<int16_t>(m.walls.panTrtTables[l].size());
        s.mcpCounts[l] = static_cast<int16_t>(m.walls.mcpTables[l].size());
    }
    return true;
}

// The stretches in use of wall w at level l of a model held aside; empty outside the model.
std::span<const TrtRec> StretchesOf(const ModelData& m, size_t l, int w) {
    const auto& pars = m.walls.parTables[l];
    if (!Ref(w, static_cast<int>(pars.size()))) return {};
    const ParRec& r = pars[static_cast<size_t>(w)];
    const size_t n =
        static_cast<size_t>(std::clamp<int>(r.trtCount, 0, static_cast<int>(r.trts.size())));
    return {r.trts.data(), n};
}

// The segments and spandrels a wall's stretches make.
void ElementCountsOf(std::span<const TrtRec> trts, int& segments, int& spandrels) {
    segments = static_cast<int>(std::count_if(trts.begin(), trts.end(), IsSegmentStretch));
    spandrels = static_cast<int>(trts.size()) - segments;
}

// Levels and walls of the analysis model: one record per wall on every level.
bool ParModelShaped(const ModelData& m, const ParModelTables& pars) {
    const ModelCounts& c = m.counts;
    if (!Within(c.livCount, 1, kMaxLiv) || c.parCount < 0) return false;
    for (size_t l = 0; l < pars.size(); ++l) {
        const size_t walls = static_cast<int>(l) < c.livCount ? static_cast<size_t>(c.parCount) : 0;
        if (pars[l].size() != walls) return false;
    }
    return true;
}

// A wall's records at a level agree with the stretches they were built from: as many as they
// make, each on its own stretch, level, wall and panel, numbered from s0 (the segments of the
// walls before it), with type references within their tables.
bool ParModelSound(const ModelData& m, size_t l, int w, const ParModelRec& r, int s0) {
    const ModelCounts& c = m.counts;
    const auto trts = StretchesOf(m, l, w);
    int segments, spandrels;
    ElementCountsOf(trts, segments, spandrels);
    if (r.segmentCount != segments || r.spandrelCount != spandrels ||
        r.segments.size() != static_cast<size_t>(segments) ||
        r.spandrels.size() != static_cast<size_t>(spandrels))
        return false;
    // Every number of the analysis model feeds the analysis and the tables: none may be NaN.
    if (!AllFinite(r.segments) || !AllFinite(r.spandrels)) return false;
    size_t g = 0, p = 0;
    for (size_t k = 0; k < trts.size(); ++k) {
        if (!IsSegmentStretch(trts[k])) {
            if (r.spandrels[p++].trt != static_cast<int>(k)) return false;
            continue;
        }
        const SegmentRec& seg = r.segments[g];
        if (seg.level != static_cast<int>(l) || seg.par != w || seg.trt != static_cast<int>(k) ||
            seg.pan != trts[k].pan ||
            seg.number != static_cast<int16_t>(s0 + static_cast<int>(g)) ||
            !OptRef(seg.corType, c.corCount) || seg.armType >= c.armCount)
            return false;
        ++g;
    }
    return true;
}

bool ParModelsSound(const ModelData& m, const ParModelTables& pars) {
    for (size_t l = 0; l < static_cast<size_t>(m.counts.livCount); ++l) {
        int s0 = 0;
        for (size_t w = 0; w < pars[l].size(); ++w) {
            if (!ParModelSound(m, l, static_cast<int>(w), pars[l][w], s0)) return false;
            s0 += pars[l][w].segmentCount;
        }
    }
    return true;
}

// Section 17: the wall records, then per wall the segments and spandrels its stretches make.
// The counts stored with each wall must be those its stretches give, or the arrays that follow
// would be read out of step.
bool ReadAnalysisModel(binio::ByteReader& file, ProjectData& d) {
    const ModelData& m = d.model;
    const ModelCounts& c = m.counts;
    ParModelTables& pars = d.parModelTable;
    const auto levels = static_cast<size_t>(c.livCount);
    if (c.parCount < 0 || Bytes(int64_t{c.livCount} * c.parCount, ParModelRec::kImageSize) >
                              static_cast<int64_t>(file.remaining()))
        return false;
    for (size_t l = 0; l < levels; ++l) {
        pars[l].assign(static_cast<size_t>(c.parCount), ParModelRec{});
        for (ParModelRec& r : pars[l])
            if (!file.record(r)) return false;
    }
    int64_t stored = 0;
    for (size_t l = 0; l < levels; ++l) {
        for (size_t w = 0; w < pars[l].size(); ++w) {
            int segments, spandrels;
            ElementCountsOf(StretchesOf(m, l, static_cast<int>(w)), segments, spandrels);
            if (pars[l][w].segmentCount != segments || pars[l][w].spandrelCount != spandrels)
                return false;
            stored +=
                Bytes(segments, SegmentRec::kImageSize) + Bytes(spandrels, SpandrelRec::kImageSize);
        }
    }
    if (stored > static_cast<int64_t>(file.remaining())) return false;
    for (size_t l = 0; l < levels; ++l) {
        for (ParModelRec& r : pars[l]) {
            r.segments.resize(static_cast<size_t>(r.segmentCount));
            r.spandrels.resize(static_cast<size_t>(r.spandrelCount));
            if (!ReadInto(file, r.segments, r.segmentCount) ||
                !ReadInto(file, r.spandrels, r.spandrelCount))
                return false;
        }
    }
    return ParModelsSound(m, pars);
}

// Every element of every level of the results: its check record's references within the
// tables, and for the pushover cases the curve lengths and dominant modes within their arrays;
// no value shown or read again is an infinity or NaN.
bool ResultValuesSound(const ModelData& m, const cAnalisi& a, const cRisAnalisi& r) {
    const ModelCounts& c = m.counts;
    if (FindNonFiniteResult(nullptr, &a, &r).kind != NonFiniteResult::kNone) return false;
    for (size_t l = 0; l < a.elementChecks.size(); ++l) {
        for (const ElementCheckRec& e : a.elementChecks[l]) {
            const int trts = static_cast<int>(StretchesOf(m, l, e.par).size());
            // The section the file names is not read: it follows from the section table.
            if (!OptRef(e.pan, c.panCounts[l]) || !OptRef(e.par, c.parCount) ||
                !OptRef(e.trt, trts))
                return false;
        }
    }
    for (const auto& angles : r.blocks) {
        for (const PushoverBlock& b : angles) {
            if (!Within(b.pointCount, 0, kMaxCurvePoints)) return false;
            for (int16_t mode : b.dominantModes)
                if (!OptRef(mode, kMaxModes)) return false;
        }
    }
    return true;
}

// The counts of a stored analysis state are those a state made from the model has, with at
// most the modes the modal buffer holds.
bool ResultCountsAgree(const cAnalisi& a, const ProjectSettings& s, const ModelData& m,
                       const ParModelTables& pars) {
    const auto levels =
        std::span<const LivRec>(m.livTable).first(static_cast<size_t>(m.counts.livCount));
    const cAnalisi fresh(s, levels, pars);
    return a.distributionCount == fresh.distributionCount && a.angleCount == fresh.angleCount &&
           a.levelCount == fresh.levelCount && a.segmentCounts == fresh.segmentCounts &&
           a.spandrelCounts == fresh.spandrelCounts && Within(a.modeCount, 0, kMaxModes);
}

// The arrays of the state and the store have the shape of the state's counts.
bool ResultsShaped(const cAnalisi& a, const cRisAnalisi& r) {
    if (a.elementChecks.size() != static_cast<size_t>(a.levelCount) ||
        a.modes.size() < static_cast<size_t>(a.modeCount) || !r.Fits(a))
        return false;
    for (size_t l = 0; l < a.elementChecks.size(); ++l)
        if (a.elementChecks[l].size() !=
            static_cast<size_t>(a.segmentCounts[l]) + static_cast<size_t>(a.spandrelCounts[l]))
            return false;
    return true;
}

// Section 18 into the objects it creates from the model just read. The counts of the stored
// state must be those the model gives it: the arrays were sized from the model, and reading by
// other counts would run past them or out of step.
bool ReadResults(binio::ByteReader& file, ProjectData& d) {
    const ModelData& m = d.model;
    const auto levels =
        std::span<const LivRec>(m.livTable).first(static_cast<size_t>(m.counts.livCount));
    d.analisi = std::make_unique<cAnalisi>(d.settings, levels, d.parModelTable);
    cAnalisi& a = *d.analisi;
    // The image brings no arrays: those of the new state stay.
    if (!file.record(a) || !ResultCountsAgree(a, d.settings, m, d.parModelTable)) return false;
    const auto dists = static_cast<size_t>(a.distributionCount);
    const auto angles = static_cast<size_t>(a.angleCount);
    int64_t elements = 0;
    for (const auto& checks : a.elementChecks)
        elements += static_cast<int64_t>(checks.size());
    const int64_t perCase = int64_t{PushoverBlock::kImageSize} +
                            Bytes(a.levelCount, StoreyResultRec::kImageSize) +
                            Bytes(elements, ElementResultRec::kImageSize);
    const int64_t stored = Bytes(elements, ElementCheckRec::kImageSize) +
                           Bytes(a.modeCount, ModeRec::kImageSize) +
                           static_cast<int64_t>(dists * angles) * perCase;
    if (stored > static_cast<int64_t>(file.remaining())) return false;
    d.risAnalisi = std::make_unique<cRisAnalisi>(a);
    cRisAnalisi& r = *d.risAnalisi;

    for (size_t l = 0; l < a.elementChecks.size(); ++l) {
        auto& checks = a.elementChecks[l];
        if (!ReadInto(file, checks, static_cast<int>(checks.size()))) return false;
        // A release that kept each pier's section by hand may have saved it stale: every reader
        // derives it from the section table instead (SectionOfElement).
        for (ElementCheckRec& e : checks)
            e.storedRib = -1;
        // In file order: the segments of every wall, then the spandrels of every wall.
        size_t next = 0;
        for (ParModelRec& w : d.parModelTable[l]) {
            for (SegmentRec& s : w.segments) {
                checks[next].segment = &s;
                checks[next++].spandrel = nullptr;
            }
        }
        for (ParModelRec& w : d.parModelTable[l]) {
            for (SpandrelRec& s : w.spandrels) {
                checks[next].segment = nullptr;
                checks[next++].spandrel = &s;
            }
        }
    }
    if (!ReadInto(file, a.modes, a.modeCount)) return false;
    for (auto& block : r.blocks)
        if (!ReadInto(file, block, static_cast<int>(angles))) return false;
    for (auto& perAngle : r.storeyResults)
        for (auto& storeys : perAngle)
            if (!ReadInto(file, storeys, static_cast<int>(storeys.size()))) return false;
    for (auto& perAngle : r.elementResults)
        for (auto& perLevel : perAngle)
            for (auto& results : perLevel)
                if (!ReadInto(file, results, static_cast<int>(results.size()))) return false;
    r.MarkAllElementsWritten();
    // The file ends with the results. The mode count is the one count the model cannot confirm:
    // a wrong one leaves the rest out of step, and bytes over at the end show it.
    return file.remaining() == 0 && ResultsShaped(a, r) && ResultValuesSound(m, a, r);
}

// Sections 17 and 18. Neither fails the load: a section that does not read whole, or does not
// agree with the model read before it, leaves the model without an analysis model and without
// results (flags 5 and 6 clear), to be generated and analysed again.
void ReadAnalysisSections(binio::ByteReader& file, ProjectData& d) {
    const bool wantModel = d.modelState[5] != 0;
    const bool wantResults = wantModel && d.modelState[6] != 0;
    bool model = false, results = false;
    try {
        model = wantModel && ReadAnalysisModel(file, d);
        results = model && wantResults && ReadResults(file, d);
    } catch (const std::bad_alloc&) {
        model = results = false;
    } catch (const std::length_error&) {
        model = results = false;
    }
    // Results that do not read take the analysis model with them, whose segments hold the
    // state that analysis left.
    if (wantResults && !results) {
        model = false;
        d.resultsUnread = true;
    }
    if (!results) {
        d.risAnalisi.reset();
        d.analisi.reset();
        d.modelState[6] = 0;
    }
    if (!model) {
        for (auto& level : d.parModelTable)
            std::vector<ParModelRec>().swap(level);
        d.modelState[5] = 0;
    }
}

} // namespace

NonFiniteResult FindNonFiniteResult(const ParModelTables* pars, const cAnalisi* a,
                                    const cRisAnalisi* r) {
    NonFiniteResult at;
    auto found = [&at](NonFiniteResult::Kind kind, size_t l, size_t i) {
        at.kind = kind;
        at.level = static_cast<int>(l);
        at.index = static_cast<int>(i);
        return at;
    };
    // The elements first, from the lowest level: a value that runs away in one element spreads
    // to the storey and the case, and the element is what the user can look at.
    if (pars) {
        for (size_t l = 0; l < pars->size(); ++l) {
            for (size_t w = 0; w < (*pars)[l].size(); ++w) {
                const ParModelRec& rec = (*pars)[l][w];
                at.wall = static_cast<int>(w);
                for (size_t i = 0; i < rec.segments.size(); ++i)
                    if (!Finite(rec.segments[i])) return found(NonFiniteResult::kSegment, l, i);
                for (size_t i = 0; i < rec.spandrels.size(); ++i)
                    if (!Finite(rec.spandrels[i])) return found(NonFiniteResult::kSpandrel, l, i);
            }
        }
        at.wall = -1;
    }
    if (a) {
        for (size_t l = 0; l < a->elementChecks.size(); ++l)
            for (size_t i = 0; i < a->elementChecks[l].size(); ++i)
                if (!Finite(a->elementChecks[l][i])) return found(NonFiniteResult::kElement, l, i);
    }
    if (r) {
        for (size_t d = 0; d < r->elementResults.size(); ++d) {
            for (size_t k = 0; k < r->elementResults[d].size(); ++k) {
                // The records of a case nobody wrote are zero: reading them would only map
                // pages the analysis has not touched yet.
                if (!r->ElementsWritten(static_cast<int>(d), static_cast<int>(k))) continue;
                const auto& perLevel = r->elementResults[d][k];
                for (size_t l = 0; l < perLevel.size(); ++l) {
                    for (size_t i = 0; i < perLevel[l].size(); ++i) {
                        if (Finite(perLevel[l][i])) continue;
                        at.distribution = static_cast<int>(d);
                        at.angle = static_cast<int>(k);
                        return found(NonFiniteResult::kElementResult, l, i);
                    }
                }
            }
        }
        for (size_t d = 0; d < r->blocks.size(); ++d) {
            for (size_t k = 0; k < r->blocks[d].size(); ++k) {
                bool finite = Finite(r->blocks[d][k]);
                if (d < r->storeyResults.size() && k < r->storeyResults[d].size())
                    finite = finite && AllFinite(r->storeyResults[d][k]);
                if (finite) continue;
                at.distribution = static_cast<int>(d);
                at.angle = static_cast<int>(k);
                return found(NonFiniteResult::kCase, 0, 0);
            }
        }
    }
    if (a) {
        for (int i = 0; i < a->modeCount && static_cast<size_t>(i) < a->modes.size(); ++i)
            if (!FiniteMode(a->modes[static_cast<size_t>(i)], a->levelCount - 1))
                return found(NonFiniteResult::kMode, 0, static_cast<size_t>(i));
        if (!Finite(*a)) return found(NonFiniteResult::kState, 0, 0);
    }
    return at;
}

bool WallModelStorable(const ModelData& m) {
    return WallModelComplete(m) && CheckWallModel(m);
}

bool AnalysisModelStorable(const ModelData& m, const ParModelTables& pars) {
    return ParModelShaped(m, pars) && ParModelsSound(m, pars);
}

bool ResultsStorable(const ModelData& m, const ProjectSettings& s, const ParModelTables& pars,
                     const cAnalisi& a, const cRisAnalisi& r) {
    return ResultCountsAgree(a, s, m, pars) && ResultsShaped(a, r) && ResultValuesSound(m, a, r);
}

bool ReadProjectCurrent(binio::ByteReader& file, bool full, ProjectData& d) {
    ModelData& m = d.model;
    ModelCounts& c = m.counts;
    const size_t countsAt = file.pos();
    if (!file.record(c) || !file.record(d.settings) || !ReadArray(file, d.combinations))
        return false;
    auto state = file.take(d.modelState.size());
    if (state.empty()) return false;
    std::copy(state.begin(), state.end(), d.modelState.begin());
    // The flags are read as set or clear; the two reserved bytes stay as stored.
    for (size_t i = 0; i <= 6; ++i)
        d.modelState[i] = d.modelState[i] ? 1 : 0;
    if (!ReadArray(file, d.checkSummary) || !file.record(d.tableOptions) ||
        !file.record(d.reportPageSetup) || !file.record(d.drawPageSetup) ||
        !ReadArray(file, d.drawOptTable))
        return false;
    // The histogram and the 3D image options are never taken from a file.
    d.drawOptTable[dkHistogram] = drawOptDefaults[dkHistogram];
    d.drawOptTable[dk3dImage] = drawOptDefaults[dk3dImage];

    if (!CheckCounts(c)) {
        file.Unsound(countsAt);
        return false;
    }
    if (!CheckSettings(d.settings)) {
        file.Unsound(countsAt + ModelCounts::kImageSize);
        return false;
    }
    // The counts may not promise more records than the file holds: this also bounds what is
    // allocated by the size of the file.
    if (ModelRowsSize(c) > static_cast<int64_t>(file.remaining())) {
        file.Short();
        return false;
    }
    // Generating the analysis model frees the overturning sections until the checks make them
    // again; a file saved in between keeps them so.
    const bool ribsFreed = c.ribCount == 0 && c.ribCapacity == 0;
    bool allocated = true;
    ForEachTable(m, [&](auto& t) { allocated = allocated && AllocForRead(t); });
    if (allocated && ribsFreed) {
        m.ribTable.Free();
        c.ribCapacity = 0;
    }
    if (!allocated) {
        file.Unsound(countsAt);
        return false;
    }
    if (!ReadModelRows(file, m) || !ReadArray(file, d.loadCategories)) return false;
    // A file of a release before holds the foundation and combination factors of its code
    // alone: the other code's own stand for the others.
    const int code = d.settings.normativeCode;
    for (FndRec& f : m.fndTable) HoldFndFactors(f, code);
    for (size_t i = 0; i < d.combinations.size(); ++i)
        HoldCombinationFactors(d.combinations[i], static_cast<int>(i), code);

    if (!d.modelState[3]) {
        // Nothing built on the wall model can exist without it.
        ResetWallCounts(c);
        d.modelState[5] = d.modelState[6] = 0;
        return true;
    }
    if (!full) {
        // A version-16 file keeps the wall model and what follows in an older layout, which is
        // not read: the next model check builds it again.
        ResetWallCounts(c);
        for (size_t i = 3; i <= 6; ++i)
            d.modelState[i] = 0;
        return true;
    }
    if (!ReadWallModel(file, m)) return false;
    ReadAnalysisSections(file, d);
    return true;
}
