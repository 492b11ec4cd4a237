#include "analysis/Unrib.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unseg.h"
#include "analysis/Unset.h"
#include "analysis/Unverif.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uerib.h"
#include "shell/Unflux.h"

namespace {

constexpr double kNoQuotient = 1000000.0;

int LevelCount() {
    return std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
}

// The segment numbered n among all segments of the level, on wall w.
const SegmentRec* CrossedSegment(int level, int w, int n) {
    if (level < 0 || level >= kMaxLiv || n < 0) return nullptr;
    const auto& walls = parModelTable[static_cast<size_t>(level)];
    if (w < 0 || static_cast<size_t>(w) >= walls.size()) return nullptr;
    for (const SegmentRec& s : walls[static_cast<size_t>(w)].segments)
        if (s.number == n) return &s;
    return nullptr;
}

// Whether level p is a base of the section: a crossed level above the first of its range, up to
// the last. The computation writes the moments of these levels, and an element shows the check
// of the section that has a base on it.
bool IsBase(const RibRec& rec, int p) {
    return p >= rec.firstLevel + 1 && p <= std::min<int>(rec.lastLevel, LevelCount() - 1) &&
           p >= 0 && rec.segs[static_cast<size_t>(p)] >= 0;
}

struct Moments {
    double msta = 0, mrib = 0, fs = 0, ratio = 0;
};

// The moments per unit length about the base of level p of the run p..top of crossed levels,
// for local combination c and envelope j.
Moments BaseMoments(const RibRec& rec, const SegmentRec& base, int p, int top, int c, int j) {
    const CombinationRec& comb = combinations[static_cast<size_t>(c)];
    const double a = j == 0 ? comb.eMin : comb.eMax;
    StretchLoads st;
    SegmentStretchLoads(base, st);
    const SegmentSection sec = GetSegmentSection(base, st, c, j, true, false);
    // The axial force's moment about the face the floor unbalance selects.
    const double m0 =
        base.length > 0 ? (sec.n * base.thickness / 2 - rec.side * sec.me) / base.length : 0.0;
    const double u = Ntc2008InForce() ? 2.0 : 1.0;
    double g = 0, ms = 0, mq = 0, mr = 0;
    for (int i = p; i <= top; ++i) {
        const SegmentRec* o = CrossedSegment(i, rec.wall, rec.segs[static_cast<size_t>(i)]);
        if (!o) continue;
        const double l = o->length, h = o->height;
        if (l > 0) {
            SegmentStretchLoads(*o, st);
            const bool freeTop = SegmentTopRestraint(*o, st) == 0;
            const double cs = LocalSeismicCoefficient(*o, st, 0) * a / u;
            const double fb = freeTop ? cs * CombineSegmentLoadsA(*o, st, c, j) / l : 0.0;
            const double fh = freeTop ? CombineSegmentLoadsB(*o, st, c, j) / l : 0.0;
            const double fw = cs * o->weightPerHeight * h / l;
            const double r = SegmentLoadTimesLength(*o, st) / l;
            ms += fb * h + fw * h * 0.5 + (fw + fb) * g;
            mq += fh * (h + g);
            mr += r * (h + g);
        }
        g += h;
    }
    Moments m;
    const double mnon = (m0 > 0 ? 0.0 : std::fabs(m0)) + mq;
    m.msta = (m0 > 0 ? m0 : 0.0) + mr;
    if (m.msta == 0.0) m.msta = 0.001;
    m.mrib = mnon + ms;
    m.ratio = std::fabs(m.mrib) > 0.001 ? m.msta / m.mrib : kNoQuotient;
    m.fs = ms > 0 ? std::max(m.msta - mnon, 0.0) / ms : kNoQuotient;
    return m;
}

int16_t& WorstLevel(RibRec& rec, int r) {
    return r == 0 ? rec.worstStatic : rec.worstSeismic;
}

void RunSection(RibRec& rec) {
    // A section kept from an earlier analysis model keeps the name the user gave it.
    if (rec.state == 0) SetUpRib(rec);
    if (rec.state >= 1) ComputeRibSection(&rec);
}

} // namespace

bool ComputeRibSection(RibRec* rec) {
    if (!rec || rec->state < 1 || !modelState[5]) return true;
    const int last = std::min<int>(rec->lastLevel, LevelCount() - 1);
    auto crossed = [&](int l) { return rec->segs[static_cast<size_t>(l)] >= 0; };
    const int from = std::max<int>(rec->firstLevel + 1, 0);
    for (int p = from; p <= last; ++p) {
        if (!IsBase(*rec, p)) continue;
        const SegmentRec* base = CrossedSegment(p, rec->wall, rec->segs[static_cast<size_t>(p)]);
        if (!base) continue;
        int top = p;
        while (top < last && crossed(top + 1))
            ++top;
        for (int r = 0; r < 2; ++r) {
            const int c = r == 0 ? 0 : 2;
            const Moments low = BaseMoments(*rec, *base, p, top, c, 0);
            const Moments high = BaseMoments(*rec, *base, p, top, c, 1);
            const Moments& m = low.ratio < high.ratio ? low : high;
            const size_t rs = static_cast<size_t>(r), ps = static_cast<size_t>(p);
            rec->msta[rs][ps] = m.msta;
            rec->mrib[rs][ps] = m.mrib;
            rec->fs[rs][ps] = m.fs;
        }
        if (rec->state < 2) {
            rec->state = 2;
            rec->worstStatic = rec->worstSeismic = static_cast<int16_t>(p);
        }
    }
    // The governing level of each combination has the smallest stabilising ratio; ties keep
    // the lower level.
    for (int p = from; p <= last; ++p) {
        if (!IsBase(*rec, p)) continue;
        for (int r = 0; r < 2; ++r) {
            const auto& msta = rec->msta[static_cast<size_t>(r)];
            const auto& mrib = rec->mrib[static_cast<size_t>(r)];
            int16_t& worst = WorstLevel(*rec, r);
            if (worst < 0 || worst >= kMaxLiv) worst = static_cast<int16_t>(p);
            const size_t g = static_cast<size_t>(worst), ps = static_cast<size_t>(p);
            if (mrib[ps] > 0 && mrib[g] > 0 && msta[g] / mrib[g] > msta[ps] / mrib[ps])
                worst = static_cast<int16_t>(p);
        }
    }
    return true;
}

int SectionOfElement(const ElementCheckRec& e) {
    // Spandrels have no section, nor has a record of segments built again since: only the
    // record made for the very segment of its wall and number is a pier.
    if (!e.segment || e.level < 0 || e.level >= LevelCount() ||
        CrossedSegment(e.level, e.par, e.index) != e.segment)
        return -1;
    // Where two sections have a base on one pier, the one furthest along the wall shows: the
    // later in a table in wall and abscissa order, as the analysis makes and computes it, and
    // the same whatever order the edits left the table in.
    int found = -1;
    for (int i = 0; i < ribTable.count(); ++i) {
        const RibRec& r = ribTable[i];
        if (r.state >= 2 && r.wall == e.par && IsBase(r, e.level) &&
            r.segs[static_cast<size_t>(e.level)] == e.index &&
            (found < 0 || r.x >= ribTable[found].x))
            found = i;
    }
    return found;
}

bool BuildRibSections() {
    // The analysis makes its own sections on an empty table only: the user's table is the
    // user's, a section deleted there stays deleted.
    if (!analisi || modelCounts.ribCount != 0) return false;
    int level = 0, most = 0;
    const int levels = std::min<int>(analisi->levelCount, kMaxLiv);
    for (int l = 0; l < levels; ++l) {
        if (analisi->segmentCounts[static_cast<size_t>(l)] > most) {
            most = analisi->segmentCounts[static_cast<size_t>(l)];
            level = l;
        }
    }
    std::vector<RibRec> all;
    const auto& walls = parModelTable[static_cast<size_t>(level)];
    for (size_t w = 0; w < walls.size() && most > 0; ++w) {
        for (const SegmentRec& s : walls[w].segments) {
            RibRec rec{};
            if (!InitRibSection(&rec, static_cast<int>(w), s.mid)) continue;
            rec.made = 1;
            all.push_back(rec);
        }
    }
    if (all.empty()) return false;
    // The table takes room for a section on every segment of the level, as a project file
    // records it.
    modelCounts.ribCount = static_cast<int16_t>(most);
    if (!GrowRibTable()) {
        FreeRibTable();
        return false;
    }
    return SetRibSections(std::move(all));
}

// Part of the analysis command, which runs it before it marks the analysis done.
void RunOverturningChecks() {
    if (!analisi || !modelState[5]) return;
    // The checks after this analysis no longer list the sections removed before it.
    EndRibRemovalList();
    BuildRibSections();
    for (int i = 0; i < ribTable.count(); ++i)
        if (RibRec* rec = ribTable.at(i)) RunSection(*rec);
    // The checks stand made where a section was computed.
    SetOverturningChecksActive(OverturningSectionsComputed());
}

void RunOverturningCheck(int i) {
    if (!analisi || !modelState[6]) return;
    if (RibRec* rec = ribTable.at(i)) RunSection(*rec);
}
