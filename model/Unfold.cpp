/*
 * Code maps and helpers shared by the readers of older project files, and ReadOldProject, which
 * runs those readers. OldRec and the conversions T, R, H, S and Times read and scale old record
 * fields without reading past a record's end or overflowing. A version's body runs on a scratch
 * ProjectData installed in the globals. Its result is then written as a current image and read
 * back through ReadProjectCurrent into the caller's ProjectData. The completion steps run while
 * that data is installed.
 */
#include "model/Unfold.h"

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "analysis/Unsismici.h"
#include "model/Ucatalog.h"
#include "model/Ucheck.h"
#include "model/Uenod.h"
#include "model/Ungmtry.h"
#include "model/Uninout.h"
#include "shell/Unflux.h"

// An index outside 0..7, negatives included, gives 0 instead of reading past the table.
int16_t OldElementKind98Beta(int16_t k) {
    static constexpr std::array<int16_t, 8> kinds = {2, 10, 15, 12, 11, 17, 3, 7};
    return k >= 0 && k < 8 ? kinds[static_cast<size_t>(k)] : 0;
}

// The same lookup over twelve entries: k = 12 or k = -1 gives 0.
int16_t OldElementKind500(int16_t k) {
    static constexpr std::array<int16_t, 12> kinds = {2, 3, 4, 6, 7, 8, 11, 9, 12, 10, 15, 17};
    return k >= 0 && k < 12 ? kinds[static_cast<size_t>(k)] : 0;
}

// Old 0 maps to 4, and the other values count down from 3: old 1 gives 2, old 2 gives 1, old 3
// gives 0.
int16_t OldMortarClass(int16_t a) {
    return static_cast<int16_t>(a == 0 ? 4 : 3 - a);
}

// The intensity falls into bands: 0 stays 0, any value up to 4 (negatives included) gives 3, 5 to
// 7 give 2, and 8 or more gives 1.
int16_t OldDmZone(int16_t x) {
    if (x == 0) return 0;
    if (x <= 4) return 3;
    if (x <= 7) return 2;
    return 1;
}

int16_t NearestLoadCategory(int v) {
    int best = 1;
    // bestDistance starts at 100 and the test is strict, so only a default within 99 hundredths
    // can win. When none is that close, best stays 1 and the result is 2. Distances are taken in
    // 64 bits, so no v overflows the subtraction.
    int64_t bestDistance = 100;
    for (int i = 1; i <= 8; ++i) {
        const int64_t d = std::abs(int64_t{LoadCategoryDefault(i).crs} - v);
        if (d < bestDistance) {
            bestDistance = d;
            best = i;
        }
    }
    // Category i is returned as i + 1, so the result lies in 2..9.
    return static_cast<int16_t>(best + 1);
}

void ClearAnalysisFlags() {
    for (size_t i = 0; i <= 6; ++i)
        modelState[i] = 0;
}

namespace oldfile {

// Each accessor returns 0 when the value would reach past the record's end, so a record shorter
// than its layout reads as zeros in its missing tail.
int16_t OldRec::i16(size_t off) const {
    return off + 2 <= m_b.size() ? binio::Get16(m_b.data() + off) : 0;
}
int32_t OldRec::i32(size_t off) const {
    return off + 4 <= m_b.size() ? static_cast<int32_t>(binio::Get32(m_b.data() + off)) : 0;
}
// The eight bytes are taken as the bit pattern of a double through memcpy, so a stored NaN or
// infinity comes back as it is.
double OldRec::f64(size_t off) const {
    if (off + 8 > m_b.size()) return 0;
    const uint64_t u = binio::Get64(m_b.data() + off);
    double v;
    std::memcpy(&v, &u, 8);
    return v;
}
uint8_t OldRec::u8(size_t off) const {
    return off < m_b.size() ? m_b[off] : 0;
}

int32_t T(double x) {
    return TruncToInt32(x);
}
int32_t R(double x) {
    return RoundToInt(x);
}
// NaN and infinities give 0 without being scaled; S does the same.
int16_t H(double x) {
    return static_cast<int16_t>(std::isfinite(x) ? ScaleRound100B(x) : 0);
}
int32_t S(double x) {
    return std::isfinite(x) ? ScaleRound10000(x) : 0;
}
// The product is taken in 64 bits and clamped, so 30,000,000 times 100 (3e9) gives 2,147,483,647
// instead of wrapping.
int32_t Times(int32_t v, int k) {
    const int64_t p = int64_t{v} * k;
    return static_cast<int32_t>(std::clamp<int64_t>(p, std::numeric_limits<int32_t>::min(),
                                                    std::numeric_limits<int32_t>::max()));
}

bool CheckOldCounts(binio::ByteReader& file, const OldSizes& z, int maxLiv) {
    ModelCounts& c = modelCounts;
    if (c.livCount < 1 || c.livCount > maxLiv) return false;
    for (int n : {c.nodCount, c.alignCount, c.solPolyCount, c.ribCount})
        if (n < 0) return false;
    for (int n : {c.murCount, c.fndCount, c.impCount, c.aprCount, c.corCount, c.trvCount,
                  c.ripCount, c.armCount})
        if (n < 1) return false;
    // Each count times its record size is formed in 64 bits, so large counts cannot overflow the
    // sum. A kind whose size is 0 adds nothing.
    auto bytes = [](int n, int size) { return int64_t{n} * size; };
    int64_t need = bytes(c.livCount, z.liv) + bytes(c.murCount, z.mur) + bytes(c.fndCount, z.fnd) +
                   bytes(c.impCount, z.imp) + bytes(c.aprCount, z.apr) + bytes(c.corCount, z.cor) +
                   bytes(c.trvCount, z.trv) + bytes(c.ripCount, z.rip) + bytes(c.armCount, z.arm) +
                   bytes(c.nodCount, z.nod) + bytes(c.alignCount, z.align) +
                   bytes(c.solPolyCount, z.poly) + bytes(c.ribCount, z.rib);
    // All 12 level slots are visited, so that the levels past livCount are zeroed whatever was
    // stored for them.
    for (size_t l = 0; l < 12; ++l) {
        if (static_cast<int>(l) < c.livCount) {
            if (c.panCounts[l] < 0 || c.solCounts[l] < 0 || c.tirCounts[l] < 0) return false;
            need += bytes(c.panCounts[l], z.pan) + bytes(c.solCounts[l], z.sol) +
                    bytes(c.tirCounts[l], z.tir);
        } else {
            // No level above the level count is stored: its tables stay empty.
            c.panCounts[l] = c.solCounts[l] = c.tirCounts[l] = 0;
        }
    }
    // The total is compared with what is left of the file, so a file too short for its counts is
    // refused before any table is allocated. On failure the reader is marked short.
    if (need <= static_cast<int64_t>(file.remaining())) return true;
    file.Short();
    return false;
}

bool Discard(binio::ByteReader& file, size_t n) {
    return file.skip(n);
}

// take gives an empty span when fewer bytes remain, which fails the read without touching
// modelState.
bool ReadModelState(binio::ByteReader& file) {
    auto b = file.take(modelState.size());
    if (b.empty()) return false;
    std::copy(b.begin(), b.end(), modelState.begin());
    return true;
}

void SetCorDefaults() {
    for (int i = 0; i < corTable.count(); ++i)
        DefaultCor(corTable[i], i);
}
void SetTrvDefaults() {
    for (int i = 0; i < trvTable.count(); ++i)
        DefaultTrv(trvTable[i], i);
}
void SetRipDefaults() {
    for (int i = 0; i < ripTable.count(); ++i) {
        RipRec& r = DefaultRip(ripTable[i], static_cast<short>(i), 1);
        // The added leaf's default masonry (type 1) may be missing from a small catalogue.
        if (r.ripKind == 1 && r.material >= modelCounts.murCount) r.material = 0;
    }
}
void SetArmDefaults() {
    for (int i = 0; i < armTable.count(); ++i)
        DefaultArm(armTable[i], i);
}

// off is a byte offset into the settings' reserved image, such as the constants 16..24 of the
// header; the word is read and written there raw.
int16_t SettingsWord(size_t off) {
    return binio::Get16(projectSettings.reservedImage.data() + off);
}
void SetSettingsWord(size_t off, int16_t v) {
    binio::Put16(projectSettings.reservedImage.data() + off, v);
}

// The periods come first and the hazard next, and the spectra are recomputed only when
// UpdateSiteHazard returns true. The residual forces are then fixed at 100 and 85, whatever the
// old file held.
void FinishGeneral() {
    ComputeReturnPeriods();
    if (UpdateSiteHazard()) UpdateSiteSpectra();
    projectSettings.residualForceSlv = 100;
    projectSettings.residualForceSlc = 85;
}

namespace {

// A project read aside, put in the place of the open one for as long as this lives; the open
// project is back in its place afterwards, whatever happened in between.
class Installed {
public:
    // Construction swaps d in and destruction swaps it back, so any return, an early false
    // included, restores the open project. Copying is deleted because a copy would swap a second
    // time.
    explicit Installed(ProjectData& d) : m_d(d) { Swap(); }
    ~Installed() { Swap(); }
    Installed(const Installed&) = delete;
    Installed& operator=(const Installed&) = delete;

private:
    void Swap() { SwapProjectBlocks(m_d); }
    ProjectData& m_d;
};

// The node lists of panels and floors, which the oldest files do not store, from the panels'
// alignments and the floors' polygons.
void RelistNodes() {
    // Levels are capped at kMaxLiv as well as at livCount, so the per-level node arrays are never
    // indexed past their size.
    for (int l = 0; l < modelCounts.livCount && l < kMaxLiv; ++l) {
        const size_t ls = static_cast<size_t>(l);
        // This level's counts are cleared on every node first, since each panel and floor below
        // appends to them.
        for (NodRec& n : nodTable)
            n.panCount[ls] = n.solCount[ls] = 0;
        auto& pans = panTables[ls];
        // A panel is listed at both end nodes of its alignment. A missing alignment or node is
        // skipped, and a node that already holds kMaxNodPans panels takes no more.
        for (int k = 0; k < pans.count(); ++k) {
            const AlignRec* al = alignTable.at(pans[k].align);
            if (!al) continue;
            for (int16_t i : {al->nodA, al->nodB}) {
                NodRec* n = nodTable.at(i);
                if (n && n->panCount[ls] < kMaxNodPans)
                    n->pans[ls][static_cast<size_t>(n->panCount[ls]++)] = static_cast<int16_t>(k);
            }
        }
        for (NodRec& n : nodTable)
            SortNodPans(&n, l);
        auto& sols = solTables[ls];
        // Each floor is listed at every node of its polygon, up to the smaller of the polygon's
        // count and kMaxSolPolyNods. The same skip and cap rules as for panels apply.
        for (int j = 0; j < sols.count(); ++j) {
            const SolPolyRec* poly = solPolyTable.at(sols[j].poly);
            for (int k = 0; poly && k < poly->count && k < kMaxSolPolyNods; ++k) {
                NodRec* n = nodTable.at(poly->nodes[static_cast<size_t>(k)]);
                if (n && n->solCount[ls] < kMaxNodSols)
                    n->sols[ls][static_cast<size_t>(n->solCount[ls]++)] = static_cast<int16_t>(j);
            }
        }
    }
}

} // namespace

bool ReadOldProject(binio::ByteReader& file, ProjectData& into, int version, OldBody body,
                    OldFinish finish) {
    std::vector<uint8_t> image;
    {
        // Leaving this block uninstalls the scratch, also on each early false, so the open project
        // is back in place before the image is read.
        ProjectData scratch;
        Installed installed(scratch);
        // What an old file does not store comes from a new model, never from the open project.
        ResetModelBlocks();
        if (!body(file, version)) return false;
        // Whose its D.M. 1996 zone is, an old file does not say.
        projectSettings.seismicSite.dmZoneOwner = static_cast<uint8_t>(DmZoneOwner::NotKnown);
        // The lists come back once the model is checked; until then they name nothing.
        if (finish.relistNodes) {
            for (NodRec& n : nodTable) {
                n.panCount.fill(0);
                n.solCount.fill(0);
            }
        }
        // The image holds the capacities before the intervention as ratios to the demand of
        // its settings, which are the old file's.
        PreexistingCapacitiesFromFile();
        // This fails when the counts the body set do not match its tables, and the file is then
        // refused.
        if (!BuildProjectImage(image)) return false;
    }
    binio::ByteReader current(image);
    // The image's header is skipped and the rest read in full. Every count and reference the body
    // produced is therefore checked as in a current file, and into is filled only by that reader.
    if (!current.skip(kProjectHeaderSize) || !ReadProjectCurrent(current, true, into)) return false;
    // The completion steps work on the globals, so into is installed while they run and swapped
    // back out, finished, when this returns.
    Installed installed(into);
    if (finish.relistNodes) RelistNodes();
    if (finish.completion) {
        LoadAnalysisKindNames();
        SetActiveChecks();
        SetFndSafetyFactors();
        if (finish.livPercent) SetLivDefaultPercent();
        RecomputeAllPans();
    }
    return true;
}

} // namespace oldfile
