/*
 * Holds one storey's segments as parallel arrays for the pushover steps. Load flattens the wall
 * records into two kinds of array: those indexed by segment in wall order (m_where, failure mode,
 * limits, fallen state) and those holding only the standing segments, with m_where and m_number
 * linking the two. Terms and Residuals compute each standing segment's clamped spring forces at
 * the trial increment and take them off lambda times the load vector. Commit adds the increment to
 * the committed state, Interpolate moves it back by a fraction, and Count flags the limits passed,
 * after which SetDown compacts the collapsed segments out. Store writes everything back in the
 * same wall order, so it needs the walls Load read.
 */
#include "analysis/Unpack.h"

#include <algorithm>
#include <cmath>
#include <cstddef>

#include "analysis/Unana.h"

namespace {

// The spring force of a trial, within its strength either way: std::max then std::min, NaNs
// passing as they do through them.
inline double Clamp(double v, double bound) {
    // A NaN v fails both comparisons and is returned unchanged. With bound 3, v = 5 gives low 5
    // and the result 3, and v = -5 gives low -3 and the result -3.
    const double low = v < -bound ? -bound : v;
    return bound < low ? bound : low;
}

// Displacement of a segment along its wall and across it for a storey displacement u (the
// storey model's convention, in the order its sums are taken).
inline double AlongWall(double u0, double u1, double u2, double c, double s, double r1) {
    // Both functions rotate the storey increment into the segment's axes. For c = 1 and s = 0 the
    // along-wall value is u0 + u2 r1 and the across-wall value is -u1 + u2 r2. TrialTermsOf and
    // Commit share these expressions, so the trial and committed increments are computed the same
    // way.
    return u0 * c + u1 * s + u2 * r1;
}
inline double AcrossWall(double u0, double u1, double u2, double c, double s, double r2) {
    return u0 * s - u1 * c + u2 * r2;
}

// Ratio of a displacement to its limit; a limit that is not positive is exceeded by any
// displacement.
double LimitRatio(double a, double limit) {
    // Example: a = 0.003 on a limit of 0.002 gives 1.5. With a limit of 0 or less, a positive
    // displacement gets 1e30, above a ratio threshold of 1, and a zero one gets 0. This agrees
    // with m_thresholds, where such a limit becomes 0.
    if (limit > 0) return a / limit;
    return a > 0 ? 1e30 : 0.0;
}

// The arrays of one pass of the residual.
struct TrialColumns {
    // n is the number of standing segments. The inputs point at the pack's standing arrays, and
    // t0, t1 and t2 receive one term each per segment.
    size_t n;
    const double *c, *s, *r1, *r2, *k1, *k2, *f1, *f2, *f1Max, *f2Max;
    double *t0, *t1, *t2;
};

// The restoring-force terms of every standing segment for the trial increment u. Each segment
// stands alone, so the loop runs on the vector unit; the exact operations of each stay the same.
#if defined(__GNUC__)
#define VAK_ALWAYS_INLINE inline __attribute__((always_inline))
#else
#define VAK_ALWAYS_INLINE inline
#endif
// For each segment, the trial force in each spring is the committed force plus stiffness times the
// increment, clamped to the strength. The two forces are then turned back into the three storey
// components that match u0, u1 and u2, using the transpose of the rotation. Committed forces are
// only read, so the pass can be repeated for every Newton iteration.
VAK_ALWAYS_INLINE void TrialTermsOf(const TrialColumns& col, double u0, double u1, double u2) {
    const double *c = col.c, *s = col.s, *r1 = col.r1, *r2 = col.r2, *k1 = col.k1, *k2 = col.k2;
    const double *f1 = col.f1, *f2 = col.f2, *f1Max = col.f1Max, *f2Max = col.f2Max;
    double *t0 = col.t0, *t1 = col.t1, *t2 = col.t2;
    // The three outputs are arrays of their own, apart from every input.
#if defined(__GNUC__) && !defined(__clang__)
#pragma GCC ivdep
#elif defined(__clang__)
#pragma clang loop vectorize(assume_safety)
#endif
    for (size_t j = 0; j < col.n; ++j) {
        const double g1 = Clamp(k1[j] * AlongWall(u0, u1, u2, c[j], s[j], r1[j]) + f1[j], f1Max[j]);
        const double g2 =
            Clamp(k2[j] * AcrossWall(u0, u1, u2, c[j], s[j], r2[j]) + f2[j], f2Max[j]);
        t0[j] = g1 * c[j] + g2 * s[j];
        t1[j] = g1 * s[j] - g2 * c[j];
        t2[j] = g1 * r1[j] + g2 * r2[j];
    }
}

// This is the out-of-line instance for the default instruction set; TrialTermsAvx2 is the same
// body compiled for AVX2.
void TrialTerms(const TrialColumns& col, double u0, double u1, double u2) {
    TrialTermsOf(col, u0, u1, u2);
}

#if defined(__GNUC__) && defined(__x86_64__)
// Wider vectors where the processor has them; without fused multiply-adds, which would round
// differently, so both give the same bits.
__attribute__((target("avx2"))) void TrialTermsAvx2(const TrialColumns& col, double u0, double u1,
                                                    double u2) {
    TrialTermsOf(col, u0, u1, u2);
}
#endif

using TrialTermsFn = void (*)(const TrialColumns&, double, double, double);

TrialTermsFn ChooseTrialTerms() {
#if defined(__GNUC__) && defined(__x86_64__)
    // Fills the processor feature data that __builtin_cpu_supports reads. Without AVX2, or outside
    // GCC-style x86-64 builds, the default version is used.
    __builtin_cpu_init();
    if (__builtin_cpu_supports("avx2")) return TrialTermsAvx2;
#endif
    return TrialTerms;
}

// Empties each array but keeps its capacity, reserving room for n, so reloading a pack reuses its
// storage.
template <class V> void Clear(size_t n, V& v) {
    v.clear();
    v.reserve(n);
}
template <class V, class... More> void Clear(size_t n, V& v, More&... more) {
    Clear(n, v);
    Clear(n, more...);
}

// Keeps the entries whose mask is 0, in their order.
template <class V> void KeepStanding(const ArenaVector<uint8_t>& gone, V& v) {
    // Compacts in place and keeps the order: with gone = {0, 1, 0} and v = {a, b, c}, v becomes
    // {a, c}. gone must have an entry for every element of v, so all arrays passed together must
    // have the same length.
    size_t to = 0;
    for (size_t j = 0; j < v.size(); ++j)
        if (!gone[j]) v[to++] = v[j];
    v.resize(to);
}
template <class V, class... More>
void KeepStanding(const ArenaVector<uint8_t>& gone, V& v, More&... more) {
    KeepStanding(gone, v);
    KeepStanding(gone, more...);
}

} // namespace

void StoreyPack::Load(std::span<const ParModelRec> walls, const SegmentLimitFn* limit) {
    // The total segment count sizes the reservations for every array, including the standing ones.
    size_t n = 0;
    for (const ParModelRec& par : walls)
        n += par.segments.size();
    Clear(n, m_where, m_failureMode, m_limits, m_fallen, m_number, m_c, m_s, m_r1, m_r2, m_k1, m_k2,
          m_f1Max, m_f2Max, m_thresholds, m_f1, m_dF1, m_f2, m_dF2, m_d1, m_dd1, m_d2, m_dd2,
          m_past);
    for (const ParModelRec& par : walls) {
        for (const SegmentRec& s : par.segments) {
            SegmentLimits limits{};
            // A caller's limit function is asked for limits 0..4 in both directions, which is ten
            // values; without one, SegmentLimitTable supplies them.
            if (limit) {
                for (int k = 0; k < 5; ++k)
                    for (int direction = 1; direction <= 2; ++direction)
                        limits[LimitIndex(k, direction)] = (*limit)(s, k, direction);
            } else {
                limits = SegmentLimitTable(s);
            }
            // Bits 0..3 hold pastLimit1..4, the same layout that State::past and Store use.
            const auto past = static_cast<uint8_t>((s.pastLimit1 ? 1 : 0) | (s.pastLimit2 ? 2 : 0) |
                                                   (s.pastLimit3 ? 4 : 0) | (s.pastLimit4 ? 8 : 0));
            m_failureMode.push_back(s.failureMode);
            m_limits.push_back(limits);
            // Every segment, standing or not, gets its record state here, so one collapsed at load
            // reports the values its record had.
            m_fallen.push_back({s.f1, s.dF1, s.f2, s.dF2, s.d1, s.dd1, s.d2, s.dd2, past});
            // A segment collapsed at load gets no standing entry and never enters the standing
            // arrays.
            if (s.collapsed) {
                m_where.push_back(-1);
                continue;
            }
            // m_where and m_number index each other. For segments A standing, B collapsed and C
            // standing, m_where is {0, -1, 1} and m_number is {0, 2}.
            m_where.push_back(static_cast<int32_t>(m_number.size()));
            m_number.push_back(static_cast<int32_t>(m_where.size() - 1));
            m_c.push_back(s.dirCos);
            m_s.push_back(s.dirSin);
            m_r1.push_back(s.r1);
            m_r2.push_back(s.r2);
            m_k1.push_back(s.k1);
            m_k2.push_back(s.k2);
            m_f1Max.push_back(s.f1Max);
            m_f2Max.push_back(s.f2Max);
            SegmentLimits threshold{};
            // A limit of 0 or less becomes threshold 0, so any positive displacement is past it,
            // matching LimitRatio's 1e30.
            for (size_t j = 0; j < limits.size(); ++j)
                threshold[j] = limits[j] > 0 ? limits[j] : 0.0;
            m_thresholds.push_back(threshold);
            m_f1.push_back(s.f1);
            m_dF1.push_back(s.dF1);
            m_f2.push_back(s.f2);
            m_dF2.push_back(s.dF2);
            m_d1.push_back(s.d1);
            m_dd1.push_back(s.dd1);
            m_d2.push_back(s.d2);
            m_dd2.push_back(s.dd2);
            m_past.push_back(past);
        }
    }
    const size_t standing = m_number.size();
    // The collapse flags and the three term arrays are sized to the standing segments, the same
    // length as the other standing arrays.
    m_collapsing.assign(standing, 0);
    m_t0.assign(standing, 0.0);
    m_t1.assign(standing, 0.0);
    m_t2.assign(standing, 0.0);
}

StoreyPack::State StoreyPack::StandingState(size_t j) const {
    return {m_f1[j], m_dF1[j], m_f2[j], m_dF2[j], m_d1[j], m_dd1[j], m_d2[j], m_dd2[j], m_past[j]};
}

void StoreyPack::Store(std::span<ParModelRec> walls) const {
    size_t i = 0;
    for (ParModelRec& par : walls) {
        for (SegmentRec& s : par.segments) {
            // Stops once the walls hold more segments than were loaded. Otherwise the walk follows
            // Load's wall order, so i is the same segment index.
            if (i >= m_where.size()) return;
            const int32_t j = m_where[i];
            const State v = j >= 0 ? StandingState(static_cast<size_t>(j)) : m_fallen[i];
            s.f1 = v.f1;
            s.dF1 = v.dF1;
            s.f2 = v.f2;
            s.dF2 = v.dF2;
            s.d1 = v.d1;
            s.dd1 = v.dd1;
            s.d2 = v.d2;
            s.dd2 = v.dd2;
            s.pastLimit1 = v.past & 1 ? 1 : 0;
            s.pastLimit2 = v.past & 2 ? 1 : 0;
            s.pastLimit3 = v.past & 4 ? 1 : 0;
            s.pastLimit4 = v.past & 8 ? 1 : 0;
            // The collapsed flag follows m_where, so segments set down by Count come back marked
            // collapsed, with the state they fell in.
            s.collapsed = j < 0 ? 1 : 0;
            ++i;
        }
    }
}

void StoreyPack::Terms(const StoreyRec& storey) {
    // The function-local static chooses the version once, on the first call, and C++ runs that
    // initialisation only once even across threads.
    static const TrialTermsFn trialTerms = ChooseTrialTerms();
    const auto& du = storey.stepDisplacement;
    const TrialColumns col{m_c.size(),     m_c.data(),  m_s.data(),  m_r1.data(), m_r2.data(),
                           m_k1.data(),    m_k2.data(), m_f1.data(), m_f2.data(), m_f1Max.data(),
                           m_f2Max.data(), m_t0.data(), m_t1.data(), m_t2.data()};
    // The trial increment is the storey's stepDisplacement, applied on top of the committed forces
    // m_f1 and m_f2.
    trialTerms(col, du[0], du[1], du[2]);
}

namespace {

// The terms of M storeys come off their residuals segment after segment in wall order, as they
// always have, so the sums do not change in their last bits; the M sums run side by side.
template <size_t M>
void TakeOff(const std::array<const double*, M>& t0, const std::array<const double*, M>& t1,
             const std::array<const double*, M>& t2, const std::array<size_t, M>& n,
             std::array<std::array<double, 3>, M>& r) {
    // The first common segments are taken off all storeys in one interleaved loop, then each
    // storey finishes its own tail. Each storey still subtracts its terms in the order j = 0, 1,
    // ..., so its sum matches a pass on its own. Example with n = {5, 3}: j = 0..2 runs for both,
    // then j = 3, 4 for the first.
    const size_t common = *std::min_element(n.begin(), n.end());
    for (size_t j = 0; j < common; ++j) {
        for (size_t q = 0; q < M; ++q) {
            r[q][0] -= t0[q][j];
            r[q][1] -= t1[q][j];
            r[q][2] -= t2[q][j];
        }
    }
    for (size_t q = 0; q < M; ++q) {
        for (size_t j = common; j < n[q]; ++j) {
            r[q][0] -= t0[q][j];
            r[q][1] -= t1[q][j];
            r[q][2] -= t2[q][j];
        }
    }
}

template <size_t M>
void TakeOffGroup(const StoreyPack::TermsView* views, StoreyRec* const* storeys, double lambda) {
    std::array<const double*, M> t0{}, t1{}, t2{};
    std::array<size_t, M> n{};
    std::array<std::array<double, 3>, M> r{};
    for (size_t q = 0; q < M; ++q) {
        t0[q] = views[q].t0;
        t1[q] = views[q].t1;
        t2[q] = views[q].t2;
        n[q] = views[q].n;
        // Each residual starts at lambda times its storey's load vector and is written back only
        // after all its terms are off.
        for (size_t i = 0; i < 3; ++i)
            r[q][i] = lambda * storeys[q]->loadVector[i];
    }
    TakeOff<M>(t0, t1, t2, n, r);
    for (size_t q = 0; q < M; ++q)
        storeys[q]->residual = r[q];
}

} // namespace

void StoreyPack::Residual(StoreyRec& storey, double lambda) {
    StoreyPack* pack = this;
    StoreyRec* st = &storey;
    // A single storey goes through the same path as a group of one, so its residual is summed
    // exactly as inside a group.
    Residuals({&pack, 1}, {&st, 1}, lambda);
}

void StoreyPack::Residuals(std::span<StoreyPack* const> packs, std::span<StoreyRec* const> storeys,
                           double lambda) {
    // Spans of different lengths pair only their first count entries.
    const size_t count = std::min(packs.size(), storeys.size());
    std::array<TermsView, kGroup> views{};
    // Storeys are taken in groups of kGroup. For count = 6, g = 0 takes four and g = 4 takes two
    // through TakeOffGroup<2>. m never exceeds kGroup, so the default case is the group of four.
    for (size_t g = 0; g < count; g += kGroup) {
        const size_t m = std::min(kGroup, count - g);
        for (size_t q = 0; q < m; ++q) {
            StoreyPack& p = *packs[g + q];
            // Terms fills the pack's term arrays before the view takes their pointers and length.
            p.Terms(*storeys[g + q]);
            views[q] = {p.m_t0.data(), p.m_t1.data(), p.m_t2.data(), p.m_t0.size()};
        }
        StoreyRec* const* st = storeys.data() + g;
        switch (m) {
        case 1:
            TakeOffGroup<1>(views.data(), st, lambda);
            break;
        case 2:
            TakeOffGroup<2>(views.data(), st, lambda);
            break;
        case 3:
            TakeOffGroup<3>(views.data(), st, lambda);
            break;
        default:
            TakeOffGroup<4>(views.data(), st, lambda);
            break;
        }
    }
}

void StoreyPack::Commit(StoreyRec& storey) {
    const auto& du = storey.stepDisplacement;
    const double u0 = du[0], u1 = du[1], u2 = du[2];
    // A spring takes its displacement increment dd: the force moves by k dd within its strength.
    auto commit = [](double dd, double k, double fMax, double& f, double& dF, double& d,
                     double& ddLast) {
        // Example with f = 2, k = 10, fMax = 4 and dd = 0.5: next = Clamp(7, 4) = 4, so dF is 2
        // rather than 5, while d still grows by the full 0.5. dd and dF are kept for Interpolate.
        const double next = Clamp(k * dd + f, fMax);
        ddLast = dd;
        dF = next - f;
        d += dd;
        f = next;
    };
    for (size_t j = 0; j < m_c.size(); ++j) {
        const double c = m_c[j], s = m_s[j];
        commit(AlongWall(u0, u1, u2, c, s, m_r1[j]), m_k1[j], m_f1Max[j], m_f1[j], m_dF1[j],
               m_d1[j], m_dd1[j]);
        commit(AcrossWall(u0, u1, u2, c, s, m_r2[j]), m_k2[j], m_f2Max[j], m_f2[j], m_dF2[j],
               m_d2[j], m_dd2[j]);
    }
    // The storey's total displacement takes the same increment, keeping it in step with the
    // segments.
    for (size_t k = 0; k < 3; ++k)
        storey.displacement[k] += storey.stepDisplacement[k];
}

void StoreyPack::Interpolate(StoreyRec& storey, double f) {
    for (size_t j = 0; j < m_c.size(); ++j) {
        // With a negative f, for example f = -0.5, half of the last force and displacement
        // increments is taken back. The forces move by the stored dF, which is the clamped change,
        // not k times dd.
        m_f1[j] += f * m_dF1[j];
        m_d1[j] += f * m_dd1[j];
        m_f2[j] += f * m_dF2[j];
        m_d2[j] += f * m_dd2[j];
    }
    for (size_t k = 0; k < 3; ++k)
        storey.displacement[k] += f * storey.stepDisplacement[k];
}

void StoreyPack::Count(StoreyRec& storey, std::array<int, 6>& counts) {
    auto& mr = storey.maxRatio;
    mr = {};
    // Segments already set down count as past every limit, so they add to all six counters before
    // the standing ones are checked.
    const int fallen = Size() - static_cast<int>(m_c.size());
    for (int& c : counts)
        c += fallen;
    bool collapses = false;
    for (size_t j = 0; j < m_c.size(); ++j) {
        const double a1 = std::abs(m_d1[j]), a2 = std::abs(m_d2[j]);
        // Limits are read by wall index through m_number; thresholds are read by standing index.
        const SegmentLimits& limit = m_limits[static_cast<size_t>(m_number[j])];
        const SegmentLimits& threshold = m_thresholds[j];
        auto ratio = [&](int k) {
            return std::max(LimitRatio(a1, limit[LimitIndex(k, 1)]),
                            LimitRatio(a2, limit[LimitIndex(k, 2)]));
        };
        // For finite displacements neither ratio is a NaN, and a ratio above 1 is a
        // displacement above its threshold: no division for the segments within a limit.
        const bool finite = std::isfinite(a1) && std::isfinite(a2);
        // With finite displacements, comparing with the threshold gives the same answer as ratio >
        // 1 without a division. An infinite displacement gives an infinite or 1e30 ratio and
        // counts as past.
        auto past = [&](int k) {
            if (!finite) return ratio(k) > 1;
            return a1 > threshold[LimitIndex(k, 1)] || a2 > threshold[LimitIndex(k, 2)];
        };
        // Limit 0 is only counted; it sets no flag and no ratio.
        if (past(0)) ++counts[0];
        for (int k = 1; k <= 4; ++k) {
            if (!past(k)) continue;
            const double r = ratio(k);
            // Flags only accumulate here: a segment that moves back under a limit keeps its bit,
            // while counts report only the limits passed now.
            m_past[j] = static_cast<uint8_t>(m_past[j] | (1 << (k - 1)));
            ++counts[static_cast<size_t>(k)];
            mr[static_cast<size_t>(k - 1)] = std::max(mr[static_cast<size_t>(k - 1)], r);
            // Passing limit 4 marks the segment for collapse, counts it in counts[5] and raises
            // the collapse ratio mr[4].
            if (k == 4) {
                m_collapsing[j] = 1;
                collapses = true;
                ++counts[5];
                mr[4] = std::max(mr[4], r);
            }
        }
        // A segment past limit 4, now or at an earlier count, keeps the storey's first ratio above
        // 1.
        if ((m_past[j] & 8) || m_collapsing[j]) mr[0] = std::max(mr[0], 1.001);
    }
    // Compaction waits until the loop ends, because it moves every standing index.
    if (collapses) SetDown();
}

void StoreyPack::SetDown() {
    // Each collapsing segment's state goes to m_fallen under its wall index before compaction
    // moves its entries.
    for (size_t j = 0; j < m_c.size(); ++j) {
        if (!m_collapsing[j]) continue;
        const auto i = static_cast<size_t>(m_number[j]);
        m_fallen[i] = StandingState(j);
        m_where[i] = -1;
    }
    // The same mask compacts every standing array except m_collapsing itself, which serves as the
    // mask. It is then reset to zeros at the new length, and m_where is rebuilt from the surviving
    // m_number.
    KeepStanding(m_collapsing, m_number, m_c, m_s, m_r1, m_r2, m_k1, m_k2, m_f1Max, m_f2Max,
                 m_thresholds, m_f1, m_dF1, m_f2, m_dF2, m_d1, m_dd1, m_d2, m_dd2, m_past, m_t0,
                 m_t1, m_t2);
    m_collapsing.assign(m_c.size(), 0);
    for (size_t j = 0; j < m_number.size(); ++j)
        m_where[static_cast<size_t>(m_number[j])] = static_cast<int32_t>(j);
}

StoreyPack::Result StoreyPack::ResultOf(int i, int k) const {
    const auto n = static_cast<size_t>(i);
    const int32_t j = m_where[n];
    // Standing segments report their live state and collapsed ones the state they fell in. The
    // limits are the raw ones, which may be 0 or negative, not the thresholds.
    const State v = j >= 0 ? StandingState(static_cast<size_t>(j)) : m_fallen[n];
    return {m_failureMode[n],
            v.f1,
            v.d1,
            v.f2,
            v.d2,
            m_limits[n][LimitIndex(k, 1)],
            m_limits[n][LimitIndex(k, 2)]};
}
