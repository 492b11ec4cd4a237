#include "analysis/Unrib.h"

#include <algorithm>
#include <cmath>
#include <functional>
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

// The element record of segment s, when analisi holds one made for this very segment: the
// records of an analysis older than the segments are never written through.
ElementCheckRec* ElementOf(const SegmentRec& s) {
    if (!analisi || s.level < 0 || static_cast<size_t>(s.level) >= analisi->elementChecks.size())
        return nullptr;
    auto& level = analisi->elementChecks[static_cast<size_t>(s.level)];
    if (s.number < 0 || static_cast<size_t>(s.number) >= level.size()) return nullptr;
    ElementCheckRec& e = level[static_cast<size_t>(s.number)];
    return e.segment == &s ? &e : nullptr;
}

// The 0-based place of rec in the section table; -1 for a record outside it.
int RibIndex(const RibRec* rec) {
    const RibRec* first = ribTable.data();
    if (!first) return -1;
    std::less<const RibRec*> before;
    if (before(rec, first) || !before(rec, first + ribTable.count())) return -1;
    return static_cast<int>(rec - first);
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
    const int index = RibIndex(rec);
    const int last = std::min<int>(rec->lastLevel, LevelCount() - 1);
    auto crossed = [&](int l) { return rec->segs[static_cast<size_t>(l)] >= 0; };
    const int from = std::max<int>(rec->firstLevel + 1, 0);
    for (int p = from; p <= last; ++p) {
        if (!crossed(p)) continue;
        const SegmentRec* base = CrossedSegment(p, rec->wall, rec->segs[static_cast<size_t>(p)]);
        if (!base) continue;
        int top = p;
        while (top < last && crossed(top + 1))
            ++top;
        if (ElementCheckRec* e = ElementOf(*base); e && index >= 0)
            e->rib = static_cast<int16_t>(index);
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
        if (!crossed(p)) continue;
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
