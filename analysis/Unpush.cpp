#include "analysis/Unpush.h"

#include <algorithm>
#include <array>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <limits>
#include <mutex>
#include <new>
#include <span>
#include <system_error>
#include <thread>
#include <vector>

#include <sched.h>

#include "analysis/Undin.h"
#include "analysis/Unforces.h"
#include "analysis/Unlimit.h"
#include "analysis/Unmas.h"
#include "analysis/Unris.h"
#include "analysis/Unseg.h"
#include "analysis/Unstorey.h"
#include "analysis/Unverif.h"
#include "model/Ueedf.h"
#include "model/Uewall.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"

namespace {

constexpr int kPushoverCombination = 4;
constexpr int kMeterCaption = 40002;
constexpr int kScalingPasses = 200;
constexpr double kScalingTolerance = 0.001;
constexpr double kFirstStep = 0.00001;
constexpr int kMinIterations = 16;
constexpr int kMaxIterations = 200;
constexpr double kToleranceFactor = 0.0001 * 0.00001 * 0.00001;
// A crossing is interpolated to just past its limit, so that the recount finds it reached.
constexpr double kPastLimit = 1.0001;
constexpr double kDm96Residual = 0.85;
constexpr double kSlvResidualCap = 0.995;
constexpr double kNoWorst = 1e10;
constexpr int kMaxThreads = 64;
// How often the meter takes the steps of the cases running side by side.
constexpr std::chrono::milliseconds kMeterPoll{50};

// The meter's steps of the pushover cases, kCaseMeterSteps a case: as it copies its walls, over
// its elastic scaling, as its scan records a limit state, and the rest when it ends. On for
// RunPushover's cases alone; a worker's steps go to a counter that the thread which owns the
// meter passes on.
struct CaseMeter {
    bool on = false;
    std::atomic<int>* counter = nullptr; // null: the meter is stepped here
    int shown = 0;                       // the steps of the current case so far
};
thread_local CaseMeter caseMeter;

void StepCase(int upTo) {
    const int n = std::min(upTo, kCaseMeterSteps) - caseMeter.shown;
    if (n <= 0) return;
    caseMeter.shown += n;
    if (!caseMeter.on) return;
    if (caseMeter.counter) caseMeter.counter->fetch_add(n, std::memory_order_relaxed);
    else StepMeter(n);
}

// The steps of a case before its scan: its copy of the walls, then its elastic scaling.
constexpr int kBeforeScan = kCopyMeterSteps + kScalingMeterSteps;

// The walls copied level by level, step called kCopyMeterSteps times as the copy goes, by the
// walls copied: the same copy as the whole tables' assignment.
template <class Step> void CopyWalls(const ParModelTables& from, ParModelTables& to, Step step) {
    constexpr size_t parts = kCopyMeterSteps;
    size_t total = 0, copied = 0, stepped = 0;
    for (const auto& level : from)
        total += level.size();
    for (size_t l = 0; l < from.size(); ++l) {
        to[l] = from[l];
        copied += from[l].size();
        for (; stepped < parts && copied * parts >= (stepped + 1) * total; ++stepped)
            step();
    }
    for (; stepped < parts; ++stepped)
        step();
}

struct CaseMeterOn {
    CaseMeterOn(bool on, std::atomic<int>* counter) { caseMeter = {on, counter, 0}; }
    ~CaseMeterOn() { caseMeter = {}; }
    CaseMeterOn(const CaseMeterOn&) = delete;
    CaseMeterOn& operator=(const CaseMeterOn&) = delete;
};

// Levels of the analysis that have a storey record and a wall table.
int LevelsOf(const cAnalisi& a) {
    return std::min({static_cast<int>(a.levelCount), static_cast<int>(a.storeys.size()), kMaxLiv});
}

LevelWalls WallsOf(cAnalisi& a, int level) {
    return (*a.model)[static_cast<size_t>(level)];
}

// Storeys n-1 down to 1 with their walls.
template <class F> void ForEachStorey(cAnalisi& a, F&& f) {
    for (int level = LevelsOf(a) - 1; level >= 1; --level)
        f(level, a.storeys[static_cast<size_t>(level)], WallsOf(a, level));
}

template <class F> void ForEachSegmentOf(LevelWalls walls, F&& f) {
    for (ParModelRec& par : walls)
        for (SegmentRec& s : par.segments)
            f(s);
}

double Dot(const StoreyVector& a, const StoreyVector& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}

// Share of a spring's strength that a force uses. A spring without strength carries nothing
// from the start and does not limit the elastic range.
double Utilisation(double force, double strength) {
    return strength > 0 ? std::abs(force / strength) : 0.0;
}

// Displacement over its limit for the result tables; a spring without a limit reports 0.
double ResultRatio(double displacement, double limit) {
    return limit > 0 ? std::abs(displacement / limit) : 0.0;
}

// The fraction of the last increment to go back by: never forward, never past the step's start.
double BackFraction(double f) {
    if (!std::isfinite(f)) return 0.0;
    return std::clamp(f, -1.0, 0.0);
}

// The same fraction for a load factor that fell below a threshold during the step.
double LoadBackFraction(double loadFactor, double threshold, double step) {
    const double s = std::abs(step);
    return s > 0 ? BackFraction((loadFactor - threshold) / s) : 0.0;
}

// The displacement limit of a state's segment results: limit 2 for SLO, 3 for SLD, 4 beyond.
int ResultLimit(int state) {
    return state == 2 ? 2 : state == 3 ? 3 : 4;
}

// A plan coordinate truncated to whole centimetres; a value no plan can hold gives 0.
int WholeCm(double v) {
    constexpr double kLimit = 1e9;
    return std::abs(v) < kLimit ? static_cast<int>(std::trunc(v)) : 0;
}

// Segment centres of every wall of a level relative to (x, y), whole centimetres.
void SetLevelOrigin(ParModelTables& model, int level, double x, double y) {
    auto& walls = model[static_cast<size_t>(level)];
    const int x0 = WholeCm(x), y0 = WholeCm(y);
    for (size_t p = 0; p < walls.size(); ++p)
        SetSegmentOrigin(walls[p], level, static_cast<int>(p), x0, y0);
}

// Segment origins at the reference points of distribution d; returns them per level.
std::array<std::array<double, 2>, kMaxLiv> SetDistributionOrigins(ParModelTables& model, int d,
                                                                  int levels) {
    std::array<std::array<double, 2>, kMaxLiv> origins{};
    for (int level = 0; level < levels; ++level) {
        const LivRec& liv = livTable[static_cast<size_t>(level)];
        const auto i = static_cast<size_t>(d);
        origins[static_cast<size_t>(level)] = {static_cast<double>(WholeCm(liv.forcePointX[i])),
                                               static_cast<double>(WholeCm(liv.forcePointY[i]))};
        SetLevelOrigin(model, level, liv.forcePointX[i], liv.forcePointY[i]);
    }
    return origins;
}

// The stiffness of level L about its reference point into its storey, its copy and the level
// record. A singular storey was reported by the wind distribution and the modal analysis.
void SetupStoreyStiffness(cAnalisi& a, int level) {
    const auto l = static_cast<size_t>(level);
    StoreyRec& st = a.storeys[l];
    StoreyStiffness(st, WallsOf(a, level), false, &a.storeyStiffnessCopy[l]);
    livTable[l].stiffnessCentre = {st.stiffnessCentreX, st.stiffnessCentreY};
    st.flexibility = st.matrix;
}

void RunModalAnalysis(cAnalisi& a) {
    const int levels = LevelsOf(a);
    const auto origins = SetDistributionOrigins(*a.model, 0, levels);
    const std::vector<ModalStorey> input =
        ModalStoreysFromModel(levels, std::span<const std::array<double, 2>>(origins));
    cDinamica dynamics(input, a.meanCentreX, a.meanCentreY);
    a.modeCount = static_cast<int16_t>(dynamics.Run(a.modes));
    DominantModes();
}

int16_t SaturatedSum(int16_t total, int n) {
    return static_cast<int16_t>(std::min<int>(total + n, std::numeric_limits<int16_t>::max()));
}

// The segment results a state recorded, as those of another (both measured on limit 4).
void CopyElementResults(const cAnalisi& a, int d, int k, int from, int to) {
    if (from < 0 || to < 0 || !risAnalisi) return;
    const auto f = static_cast<size_t>(from), t = static_cast<size_t>(to);
    for (int level = LevelsOf(a) - 1; level >= 1; --level) {
        for (int e = 0;; ++e) {
            ElementResultRec* r = risAnalisi->ElementResult(d, k, level, e);
            if (!r) break;
            for (auto* field : {&r->forceInPlane, &r->dispInPlane, &r->ratioInPlane,
                                &r->forceOutOfPlane, &r->dispOutOfPlane, &r->ratioOutOfPlane})
                (*field)[t] = (*field)[f];
            r->segmentModes[t] = r->segmentModes[f];
        }
    }
}

// States not reached by the scan take the values the code prescribes: SLO and SLD those of the
// peak, SLV the peak's when it would lie before it (under NTC 2008 SLC's when the curve ended
// without it), SLC the last point of a scan that ran out of steps. A state so completed lies no
// earlier than the one before it.
void CompleteScan(cAnalisi& a, int d, int k, PushoverBlock& b) {
    // State point `to` and its shape record as those of `from`.
    auto copy = [&b](size_t to, size_t toShape, size_t from, size_t fromShape) {
        b.statePoints[to] = b.statePoints[from];
        b.loadFactors[to] = b.loadFactors[from];
        b.shapes[toShape] = b.shapes[fromShape];
    };
    auto fromPeak = [&copy](size_t state, size_t shape) { copy(state, shape, 4, 5); };
    if (!a.reachedSlo) fromPeak(2, 2);
    if (!a.reachedSld) fromPeak(3, 3);
    // A curve that collapsed with no segment past its ultimate limit reaches SLV no later than
    // where it ends.
    if (Ntc2008InForce() && !a.reachedSlv && a.reachedSlc) {
        copy(5, 4, 6, 6);
        CopyElementResults(a, d, k, ElementResultIndex(6), ElementResultIndex(5));
    }
    const CurvePoint &slv = b.statePoints[5], &peak = b.statePoints[4];
    if (slv.baseShear < peak.baseShear && slv.displacement < peak.displacement) fromPeak(5, 4);
    // SLO reached past the peak: SLD, and SLV, when not reached, are no earlier.
    if (!a.reachedSld && b.statePoints[3].step < b.statePoints[2].step) copy(3, 3, 2, 2);
    if (!a.reachedSlv && b.statePoints[5].step < b.statePoints[3].step) copy(5, 4, 3, 3);
    b.pointCount = static_cast<int16_t>(std::min<int>(a.stepIndex + 1, kMaxCurvePoints));
    // A scan that ran out of steps ends at its last curve point.
    if (b.statePoints[6].step == 0)
        a.CurvePointAt(std::min<int>(a.stepIndex, kMaxCurvePoints - 1), b.statePoints[6]);
    b.behaviourFactor = PushoverBehaviourFactor(b);
    b.activatedWeight = a.activatedWeight;
}

// Packs the segments for one step operation called outside a scan, and writes them back.
class PackedScope {
public:
    explicit PackedScope(cAnalisi& a) : m_a(a), m_own(!a.SegmentsPacked()) {
        if (m_own) m_a.PackSegments();
    }
    ~PackedScope() {
        if (m_own) m_a.UnpackSegments();
    }
    PackedScope(const PackedScope&) = delete;
    PackedScope& operator=(const PackedScope&) = delete;

private:
    cAnalisi& m_a;
    bool m_own;
};

} // namespace

double StepSizeFactor(int iterations) {
    const double n = std::max(iterations, 0);
    return 1.0 - 0.2 * (n - 32.0) / (n + 32.0);
}

void cAnalisi::UpdateSegmentStrengths(int mode, double lambda) {
    ForEachStorey(*this, [&](int, StoreyRec&, LevelWalls walls) {
        ForEachSegmentOf(walls, [&](SegmentRec& s) { SegmentPushoverUpdate(s, mode, lambda); });
    });
}

double cAnalisi::UnitLoadResponse(int d, int k) {
    unitLoadWork = 0;
    double most = 0;
    ForEachStorey(*this, [&](int level, StoreyRec& st, LevelWalls walls) {
        st.reserved = 0;
        st.flexibility = st.matrix;
        st.loadVector = {};
        if (const StoreyResultRec* r = risAnalisi ? risAnalisi->StoreyResult(d, k, level) : nullptr)
            std::copy_n(r->slots.begin() + StoreySlot::kLoadVector, 3, st.loadVector.begin());
        unitLoadWork += ApplyStoreyFlexibility(st, st.loadVector, st.unitDisplacement);
        ForEachSegmentOf(walls, [&](SegmentRec& s) {
            if (s.collapsed) return;
            const double u1 = s.k1 * InPlaneDisplacement(s, st.unitDisplacement);
            const double u2 = s.k2 * OutOfPlaneDisplacement(s, st.unitDisplacement);
            most = std::max({most, Utilisation(u1, s.f1Max), Utilisation(u2, s.f2Max)});
            s.pastLimit1 = 0;
        });
    });
    // A pattern that stresses no segment has no elastic limit to scale to.
    return most > 0 && std::isfinite(most) ? 1.0 / most : 0.0;
}

double cAnalisi::ElasticScaling(int d, int k) {
    double previous = 0, lambda = 0;
    for (int pass = 0; pass < kScalingPasses; ++pass) {
        UpdateSegmentStrengths(kPushoverCombination, previous);
        lambda = UnitLoadResponse(d, k);
        StepCase(kCopyMeterSteps + std::min(pass + 1, kScalingMeterSteps));
        if (std::abs(lambda - previous) <= kScalingTolerance) break;
        previous = lambda;
    }
    UpdateSegmentStrengths(kPushoverCombination, lambda);
    ForEachStorey(*this, [&](int, StoreyRec& st, LevelWalls walls) {
        ForEachSegmentOf(walls, [&](SegmentRec& s) {
            if (s.collapsed) return;
            s.d1 = s.dd1 = lambda * InPlaneDisplacement(s, st.unitDisplacement);
            s.f1 = s.dF1 = s.k1 * s.d1;
            s.d2 = s.dd2 = lambda * OutOfPlaneDisplacement(s, st.unitDisplacement);
            s.f2 = s.dF2 = s.k2 * s.d2;
        });
        for (size_t i = 0; i < 3; ++i)
            st.displacement[i] = lambda * st.unitDisplacement[i];
    });
    return lambda;
}

void cAnalisi::InitStep(double factor) {
    loadFactorStep = factor * elasticLoadFactor;
    ForEachStorey(*this, [&](int, StoreyRec& st, LevelWalls) {
        for (size_t i = 0; i < 3; ++i)
            st.stepDisplacement[i] = loadFactorStep * st.unitDisplacement[i];
    });
}

double cAnalisi::AdaptStepSize(int iterations) {
    const double f = StepSizeFactor(iterations);
    loadFactorStep *= f;
    ForEachStorey(*this, [&](int, StoreyRec& st, LevelWalls) {
        for (double& v : st.stepDisplacement)
            v *= f;
    });
    return f;
}

double cAnalisi::LoadCorrection() {
    const PackedScope scope(*this);
    std::array<StoreyPack*, kMaxLiv> p{};
    std::array<StoreyRec*, kMaxLiv> st{};
    size_t n = 0;
    ForEachStorey(*this, [&](int level, StoreyRec& storey, LevelWalls) {
        p[n] = &packs[static_cast<size_t>(level)];
        st[n++] = &storey;
    });
    StoreyPack::Residuals({p.data(), n}, {st.data(), n}, loadFactor + loadFactorStep);
    double s = 0;
    for (size_t i = 0; i < n; ++i)
        s -= Dot(st[i]->residual, st[i]->unitDisplacement);
    return unitLoadWork > 0 ? s / unitLoadWork : 0.0;
}

double cAnalisi::ApplyCorrection(double correction) {
    loadFactorStep += correction;
    double sum = 0;
    ForEachStorey(*this, [&](int, StoreyRec& st, LevelWalls) {
        for (size_t i = 0; i < 3; ++i)
            st.residual[i] += correction * st.loadVector[i];
        StoreyVector du{};
        sum += ApplyStoreyFlexibility(st, st.residual, du);
        for (size_t i = 0; i < 3; ++i)
            st.stepDisplacement[i] += du[i];
    });
    return correction * correction * unitLoadWork + sum;
}

void cAnalisi::CommitStep() {
    const PackedScope scope(*this);
    ForEachStorey(*this, [&](int level, StoreyRec& st, LevelWalls) {
        packs[static_cast<size_t>(level)].Commit(st);
    });
    loadFactor += loadFactorStep;
}

void cAnalisi::CurvePointAt(int step, CurvePoint& destination) const {
    double work = 0;
    for (int level = LevelsOf(*this) - 1; level >= 1; --level) {
        const StoreyRec& st = storeys[static_cast<size_t>(level)];
        work += Dot(st.loadVector, st.displacement);
    }
    destination = CurvePoint{};
    destination.step = static_cast<int16_t>(step);
    destination.displacement = patternWeight != 0 ? work / patternWeight : 0.0;
    destination.baseShear = loadFactor * patternWeight;
}

void cAnalisi::RecordShape(int d, ModeRec& destination) const {
    destination = ModeRec{};
    if (d < 0 || d > 1) return;
    const auto di = static_cast<size_t>(d);
    double x = 0, y = 0, theta = 0;
    for (int i = 0; i + 1 < LevelsOf(*this); ++i) {
        const auto l = static_cast<size_t>(i + 1);
        const StoreyVector& u = storeys[l].displacement;
        const LivRec& liv = livTable[l];
        theta += u[2];
        x += u[0] - (liv.forcePointY[di] - meanCentreY) * u[2];
        y += u[1] + (liv.forcePointX[di] - meanCentreX) * u[2];
        destination.shape[static_cast<size_t>(i)] = {x, y, theta};
    }
}

void cAnalisi::RecordLimitState(int d, int state, int k) {
    PushoverBlock* b = risAnalisi ? risAnalisi->Block(d, k) : nullptr;
    if (!b || state < 0 || state >= kPushoverStates) return;
    const auto s = static_cast<size_t>(state);
    CurvePointAt(state == 0 ? 1 : stepIndex, b->statePoints[s]);
    b->loadFactors[s] = loadFactor;
    if (const int shape = ShapeRecordOfState(state); shape >= 0)
        RecordShape(d, b->shapes[static_cast<size_t>(shape)]);
    const int index = ElementResultIndex(state);
    if (index < 0) return;
    const PackedScope scope(*this);
    const auto i = static_cast<size_t>(index);
    const int limit = ResultLimit(state);
    risAnalisi->MarkElementsWritten(d, k);
    ForEachStorey(*this, [&](int level, StoreyRec&, LevelWalls) {
        const StoreyPack& pack = packs[static_cast<size_t>(level)];
        for (int e = 0; e < pack.Size(); ++e) {
            ElementResultRec* r = risAnalisi->ElementResult(d, k, level, e);
            if (!r) continue;
            const StoreyPack::Result seg = pack.ResultOf(e, limit);
            r->segmentModes[i] = seg.failureMode;
            r->forceInPlane[i] = std::abs(seg.f1);
            r->dispInPlane[i] = std::abs(seg.d1);
            r->ratioInPlane[i] = ResultRatio(seg.d1, seg.limit1);
            r->forceOutOfPlane[i] = std::abs(seg.f2);
            r->dispOutOfPlane[i] = std::abs(seg.d2);
            r->ratioOutOfPlane[i] = ResultRatio(seg.d2, seg.limit2);
        }
    });
}

void cAnalisi::PackSegments() {
    packs.resize(static_cast<size_t>(std::max(LevelsOf(*this), 0)));
    ForEachStorey(*this, [&](int level, StoreyRec&, LevelWalls walls) {
        packs[static_cast<size_t>(level)].Load(walls);
    });
    packed = true;
}

void cAnalisi::UnpackSegments() {
    if (!packed) return;
    ForEachStorey(*this, [&](int level, StoreyRec&, LevelWalls walls) {
        packs[static_cast<size_t>(level)].Store(walls);
    });
    // The arrays stay for the next scan to load again.
    packed = false;
}

namespace {

// What the first step of a scan made of the ratios of limits 2 and 4 it inherits from the scan
// before it: nothing, only whether that of limit 2 is below 1, or their values.
enum class Inherited { Unread, Below1, Values };

int CheckLimitStates(cAnalisi& a, int d, int k, Inherited* inherited) {
    PushoverBlock* b = risAnalisi ? risAnalisi->Block(d, k) : nullptr;
    if (!b) return 0;
    const PackedScope scope(a);
    const double p5 = std::min(projectSettings.residualForceSlv * 0.01, kSlvResidualCap);
    const double p6 = projectSettings.residualForceSlc * 0.01;

    const std::array<double, 4> previous = a.maxLimitRatio;
    auto& ratio = a.maxLimitRatio;
    auto count = [&](std::array<int, 6>& c) {
        c = {};
        ratio = {};
        ForEachStorey(a, [&](int level, StoreyRec& st, LevelWalls) {
            a.packs[static_cast<size_t>(level)].Count(st, c);
            for (size_t i = 0; i < 4; ++i)
                ratio[i] = std::max(ratio[i], st.maxRatio[i]);
        });
    };
    std::array<int, 6> c{};
    count(c);

    // A step above the peak recorded so far makes a new peak. It is recorded where the step
    // ends, after any step back to a state it crossed, so that the peak is a point of the curve.
    const bool rising = b->loadFactors[4] < a.loadFactor;
    const double peak = std::max(b->loadFactors[4], a.loadFactor);

    // The states reached at this step, in the order they are found: the last one sets the
    // fraction the step goes back by, and the others are recorded at the same point.
    std::array<int, 3> found{};
    size_t foundCount = 0;
    double f = 0;
    auto reach = [&](int reached, double back, uint8_t& flag) {
        f = back;
        flag = 1;
        if (foundCount < found.size()) found[foundCount++] = reached;
    };
    auto crossed = [&](size_t i) { return previous[i] < 1 && ratio[i] > 1; };
    auto ratioBack = [&](size_t i) {
        return BackFraction((kPastLimit - ratio[i]) / (ratio[i] - previous[i]));
    };
    const bool slo = ratio[1] > 1;
    if (!a.reachedState1 && crossed(0)) reach(1, ratioBack(0), a.reachedState1);
    // The drift states in turn: SLO, then SLD once SLO is reached.
    auto drift = [&] {
        if (!a.reachedSlo) {
            if (crossed(1)) reach(2, ratioBack(1), a.reachedSlo);
        } else if (!a.reachedSld && crossed(2)) {
            reach(3, ratioBack(2), a.reachedSld);
        }
    };
    // A force fallen below a share of the peak: back to that share.
    auto fallen = [&](double share, int reached, uint8_t& flag) {
        reach(reached, LoadBackFraction(a.loadFactor, share * peak, a.loadFactorStep), flag);
    };
    const bool slvFall = a.loadFactor < p5 * peak && c[4] > 0, slcFall = a.loadFactor < p6 * peak;
    if (Ntc2008InForce()) {
        // SLV and SLC follow the force after the peak whatever drift the storeys have reached:
        // a curve that has lost its force ends there, and the drift states it has not reached by
        // then are completed from the peak.
        if (!a.reachedSlv && slvFall)
            fallen(p5, 5, a.reachedSlv);
        else if (slcFall)
            fallen(p6, 6, a.reachedSlc);
        else if (!a.reachedSlv)
            drift();
    } else {
        // D.M. 1996 has no residual shares of its own: the drift states in turn, and the scan
        // ends on the code's drop below 85 % of the peak, whatever state it has reached.
        drift();
    }
    if (Dm1996InForce() && a.loadFactor < kDm96Residual * peak)
        fallen(kDm96Residual, 6, a.reachedSlc);
    const int state = foundCount > 0 ? found[foundCount - 1] : 0;
    // The SLO test reads the inherited ratio of limit 2 once limit 2 is passed; a step back
    // interpolates every ratio from its inherited value.
    if (inherited)
        *inherited = f != 0 ? Inherited::Values : slo ? Inherited::Below1 : Inherited::Unread;

    if (f != 0) {
        const std::array<double, 4> reached = ratio;
        ForEachStorey(a, [&](int level, StoreyRec& st, LevelWalls) {
            a.packs[static_cast<size_t>(level)].Interpolate(st, f);
        });
        count(c);
        a.loadFactor += f * a.loadFactorStep;
        // The ratios move back along the step; they are not taken from the recount.
        for (size_t i = 0; i < 4; ++i)
            ratio[i] = reached[i] + f * (reached[i] - previous[i]);
    }
    if (rising && b->loadFactors[4] < a.loadFactor) a.RecordLimitState(d, 4, k);
    // A drift state (1, 2 or 3) that another state's step back leaves reached is recorded at
    // the same point; one it undoes is looked for again, from a ratio below 1.
    for (size_t i = 0; i + 1 < foundCount; ++i) {
        const int s = found[i];
        const auto limit = static_cast<size_t>(s);
        if (ratio[limit - 1] >= 1 || c[limit] > 0) {
            a.RecordLimitState(d, s, k);
            continue;
        }
        (s == 1 ? a.reachedState1 : s == 2 ? a.reachedSlo : a.reachedSld) = 0;
    }
    if (state != 0) a.RecordLimitState(d, state, k);
    for (size_t i = 0; i < c.size(); ++i)
        b->limitCounts[i] =
            static_cast<int16_t>(std::min<int>(c[i], std::numeric_limits<int16_t>::max()));
    return state;
}

struct ScanOutcome {
    bool capacity = false;
    Inherited inherited = Inherited::Unread;
};

ScanOutcome Scan(cAnalisi& a, int d, int k) {
    ScanOutcome out;
    PushoverBlock* b = risAnalisi ? risAnalisi->Block(d, k) : nullptr;
    if (!b) return out;
    std::fill_n(b->loadFactors.begin(), 6, 0.0);
    a.reachedState1 = a.reachedSlo = a.reachedSld = a.reachedSlv = a.reachedSlc = 0;
    a.maxLimitRatio[0] = a.maxLimitRatio[2] = 0;
    b->curve[0] = CurvePoint{};
    a.stepIndex = 0;
    a.iterationTotal = 0;

    const double elastic = a.ElasticScaling(d, k);
    a.elasticLoadFactor = a.loadFactor = elastic;
    if (!(elastic > 0)) {
        // No segment takes the pattern: the case has no seismic capacity and no curve.
        b->pointCount = 0;
        b->behaviourFactor = 0;
        b->activatedWeight = a.activatedWeight;
        return out;
    }
    out.capacity = true;
    // The strengths are settled: from here to the end of the scan the segments step packed.
    a.PackSegments();
    a.stepIndex = 1;
    a.CurvePointAt(1, b->curve[1]);
    a.RecordLimitState(d, 0, k);
    // The peak is the largest force of the whole curve: one that never rises past its elastic
    // limit peaks there.
    a.RecordLimitState(d, 4, k);
    StepCase(kBeforeScan + 1);
    a.residualTolerance = a.unitLoadWork * kToleranceFactor;
    a.InitStep(kFirstStep);

    int iterations = 0;
    for (a.stepIndex = 2; a.stepIndex < kMaxCurvePoints; ++a.stepIndex) {
        if (a.stepIndex > 2) a.AdaptStepSize(iterations);
        // Modified Newton passes on the initial flexibility: at least 17, at most 200; a step
        // that does not converge is taken as it is.
        iterations = 0;
        for (;;) {
            const double residual = a.ApplyCorrection(a.LoadCorrection());
            if (residual <= a.residualTolerance && iterations >= kMinIterations) break;
            if (++iterations >= kMaxIterations) break;
        }
        a.iterationTotal = SaturatedSum(a.iterationTotal, iterations);
        a.CommitStep();
        const int state = CheckLimitStates(a, d, k, a.stepIndex == 2 ? &out.inherited : nullptr);
        if (state > 0) StepCase(kBeforeScan + state + 1);
        a.CurvePointAt(a.stepIndex, b->curve[static_cast<size_t>(a.stepIndex)]);
        if (state == 6) break;
    }
    CompleteScan(a, d, k, *b);
    a.UnpackSegments();
    return out;
}

// The values a segment's local checks take from the worst incidence angle.
struct WorstValues {
    double axial, moment, vu, mu;
};

ArenaVector<WorstValues> TakeWorst(cAnalisi& a) {
    ArenaVector<WorstValues> out;
    // Made once at its size: a scope's mappings keep what a growing array leaves behind.
    size_t segments = 0;
    for (int level = 1; level < LevelsOf(a); ++level)
        segments +=
            static_cast<size_t>(std::max<int>(a.segmentCounts[static_cast<size_t>(level)], 0));
    out.reserve(segments);
    ForEachStorey(a, [&](int, StoreyRec&, LevelWalls walls) {
        ForEachSegmentOf(walls, [&](const SegmentRec& s) {
            out.push_back({s.axialForce, s.f1 * s.effHeight * 0.5, s.vu, s.mu});
        });
    });
    return out;
}

void PutWorst(cAnalisi& a, const ArenaVector<WorstValues>& values) {
    size_t i = 0;
    ForEachStorey(a, [&](int, StoreyRec&, LevelWalls walls) {
        ForEachSegmentOf(walls, [&](SegmentRec& s) {
            const WorstValues w = i < values.size() ? values[i] : WorstValues{};
            ++i;
            s.worstAxial = w.axial;
            s.worstMoment = w.moment;
            s.worstVu = w.vu;
            s.worstMu = w.mu;
        });
    });
}

} // namespace

int CheckLimitStates(int d, int k) {
    return analisi ? CheckLimitStates(*analisi, d, k, nullptr) : 0;
}

int PushoverScan(int d, int k) {
    if (analisi) Scan(*analisi, d, k);
    return 0;
}

void ClearWorstSegmentState() {
    if (analisi) PutWorst(*analisi, {});
}

void KeepWorstSegmentState() {
    if (analisi) PutWorst(*analisi, TakeWorst(*analisi));
}

namespace {

// The CPUs the process may run on: a container, a CI runner or "taskset" gives it fewer than
// the machine has, and a worker more than those only adds a copy of the model. 0 when unknown.
int AffinityCpuCount() {
    // A set that is too small for the machine's numbering is refused with EINVAL.
    for (int cpus = 1024; cpus <= (1 << 16); cpus *= 2) {
        cpu_set_t* set = CPU_ALLOC(cpus);
        if (!set) return 0;
        const size_t size = CPU_ALLOC_SIZE(cpus);
        CPU_ZERO_S(size, set);
        const bool read = ::sched_getaffinity(0, size, set) == 0;
        const int err = errno;
        const int count = read ? CPU_COUNT_S(size, set) : 0;
        CPU_FREE(set);
        if (read || err != EINVAL) return count;
    }
    return 0;
}

} // namespace

int PushoverThreadCount() {
    if (const char* v = std::getenv("VAK_THREADS")) {
        int n = 0;
        const char* end = v + std::strlen(v);
        const auto [ptr, ec] = std::from_chars(v, end, n);
        if (ec == std::errc() && ptr == end && n >= 1) return std::min(n, kMaxThreads);
    }
    int cpus = AffinityCpuCount();
    if (cpus <= 0) cpus = static_cast<int>(std::min<unsigned>(std::thread::hardware_concurrency(),
                                                               kMaxThreads));
    return std::clamp(cpus, 1, kMaxThreads);
}

namespace {

// What a scan inherits from the scans before it rather than from its distribution's set-up:
// the ratios of limits 2 and 4, which its first step compares with, and what a scan without
// capacity leaves as it found it. The storey values start again with every distribution.
struct ScanCarry {
    std::array<double, 2> ratios{}; // maxLimitRatio[1], [3]
    double residualTolerance = 0, loadFactorStep = 0;
    std::array<StoreyVector, kMaxLiv> stepDisplacement{}, residual{};
    std::array<double, kMaxLiv> storeyRatio4{}; // maxRatio[3]
};

ScanCarry TakeCarry(const cAnalisi& a) {
    ScanCarry c;
    c.ratios = {a.maxLimitRatio[1], a.maxLimitRatio[3]};
    c.residualTolerance = a.residualTolerance;
    c.loadFactorStep = a.loadFactorStep;
    for (size_t l = 0; l < a.storeys.size() && l < c.residual.size(); ++l) {
        c.stepDisplacement[l] = a.storeys[l].stepDisplacement;
        c.residual[l] = a.storeys[l].residual;
        c.storeyRatio4[l] = a.storeys[l].maxRatio[3];
    }
    return c;
}

void PutCarry(cAnalisi& a, const ScanCarry& c) {
    a.maxLimitRatio[1] = c.ratios[0];
    a.maxLimitRatio[3] = c.ratios[1];
    a.residualTolerance = c.residualTolerance;
    a.loadFactorStep = c.loadFactorStep;
    for (size_t l = 0; l < a.storeys.size() && l < c.residual.size(); ++l) {
        a.storeys[l].stepDisplacement = c.stepDisplacement[l];
        a.storeys[l].residual = c.residual[l];
        a.storeys[l].maxRatio[3] = c.storeyRatio4[l];
    }
}

// The carried values with the storey part of a distribution's set-up.
ScanCarry WithStoreysOf(const cAnalisi& setup, ScanCarry c) {
    const ScanCarry s = TakeCarry(setup);
    c.stepDisplacement = s.stepDisplacement;
    c.residual = s.residual;
    c.storeyRatio4 = s.storeyRatio4;
    return c;
}

const ParModelTables kNoWalls{};

// The analysis state and walls one case works on.
struct Workspace {
    // Empty until a set-up is copied in: a state sized from the model (with its element-check
    // arrays) would only be thrown away.
    Workspace() : a(projectSettings, {}, kNoWalls) {}
    cAnalisi a;
    ParModelTables walls;
};

// The state after the set-up of a distribution, which its cases start from; the element checks,
// which point into the analysis model, are not in it (RunPushover keeps them aside). The walls
// of the last distribution set up are the analysis model itself, which nothing changes until
// the cases are done; those of the others are a copy, taken before the next set-up.
struct Setup {
    Workspace state;
    const ParModelTables* model = nullptr; // null: the copy in state.walls
    const ParModelTables& Walls() const { return model ? *model : state.walls; }
};

void TakeSetup(const cAnalisi& a, bool last, Setup& out) {
    out.state.a = a;
    out.state.a.model = nullptr;
    out.model = last ? a.model : nullptr;
    if (!last) CopyWalls(*a.model, out.state.walls, [] { StepMeter(1); });
    else StepMeter(kCopyMeterSteps);
}

struct CaseOutcome {
    bool done = false;
    bool capacity = false;
    Inherited inherited = Inherited::Unread;
    ScanCarry entry, exit;
    double pga = kNoWorst; // SLV PGA factor, for the worst angle
    ArenaVector<WorstValues> worst; // in the mappings of the thread that ran the case
};

// Whether a case run with o.entry could have come out otherwise with the true carried values.
bool NeedsRerun(const CaseOutcome& o, const ScanCarry& carry) {
    switch (o.inherited) {
    case Inherited::Unread: return false;
    case Inherited::Below1: return (o.entry.ratios[0] < 1) != (carry.ratios[0] < 1);
    case Inherited::Values:
        return std::memcmp(o.entry.ratios.data(), carry.ratios.data(), sizeof carry.ratios) != 0;
    }
    return true;
}

// Case (d, k) from the set-up of its distribution and the carried values, into its own block
// of risAnalisi; ws keeps the state it ends in.
void RunCase(const Setup& setup, int d, int k, const ScanCarry& entry, Workspace& ws,
             CaseOutcome& out) {
    caseMeter.shown = 0;
    // The packed storeys' arrays of the case before are loaded again, not made anew.
    std::vector<StoreyPack> packs = std::move(ws.a.packs);
    ws.a = setup.state.a;
    ws.a.packs = std::move(packs);
    int copied = 0;
    CopyWalls(setup.Walls(), ws.walls, [&copied] { StepCase(++copied); });
    ws.a.model = &ws.walls;
    cAnalisi& a = ws.a;
    PutCarry(a, entry);
    a.StoreyForcePattern(d, k);
    a.TransferStoreyLoads(d, k);
    a.OverturningMoments(d, k);
    a.OverturningAxialForces(d, k);
    const ScanOutcome scan = Scan(a, d, k);
    for (int s = 0; s < kPushoverStates; ++s)
        a.EvaluateLimitState(d, s, k);
    const PushoverBlock* b = risAnalisi->Block(d, k);
    out.capacity = scan.capacity;
    out.inherited = scan.inherited;
    out.entry = entry;
    out.exit = scan.capacity ? TakeCarry(a) : entry;
    out.pga = b ? b->limitStates[5].slots[LimitSlot::kPgaFactor] : kNoWorst;
    out.worst = TakeWorst(a);
    out.done = true;
    StepCase(kCaseMeterSteps);
}

// The records of a case in risAnalisi as they were before it ran: a case run again starts from
// them, not from what its first run left. Its element records are not kept: until the case
// writes them they are as the new store made them, zero, and the largest part of the store.
struct CaseRecords {
    PushoverBlock block;
    std::vector<StoreyResultRec> storeys;
};

CaseRecords TakeRecords(int d, int k) {
    const auto i = static_cast<size_t>(d), j = static_cast<size_t>(k);
    return {risAnalisi->blocks[i][j], risAnalisi->storeyResults[i][j]};
}

void PutRecords(int d, int k, const CaseRecords& r) {
    const auto i = static_cast<size_t>(d), j = static_cast<size_t>(k);
    risAnalisi->blocks[i][j] = r.block;
    risAnalisi->storeyResults[i][j] = r.storeys;
    if (!risAnalisi->ElementsWritten(d, k)) return;
    for (auto& level : risAnalisi->elementResults[i][j])
        std::fill(level.begin(), level.end(), ElementResultRec{});
}

// The cases run speculatively side by side, each from its distribution's set-up with the
// carried values the first case starts with; the calling thread steps the meter as they go.
// Cases a worker could not run stay not done. False when no worker could start.
bool RunCasesInParallel(const std::vector<Setup>& setups, int angles, const ScanCarry& first,
                        int threads, std::vector<CaseOutcome>& outcomes, Workspace& last) {
    const int cases = static_cast<int>(outcomes.size());
    std::atomic<int> next{0};
    std::mutex mutex;
    std::condition_variable ended;
    int finished = 0;
    std::atomic<int> progress{0};
    auto work = [&] {
        const CaseMeterOn meter(true, &progress);
        // The worker's copy of the walls and its packed storeys, in huge pages of its own.
        const ArenaScope arena;
        Workspace ws;
        for (int j = next++; j < cases; j = next++) {
            const int d = j / angles, k = j % angles;
            const Setup& setup = setups[static_cast<size_t>(d)];
            try {
                RunCase(setup, d, k, WithStoreysOf(setup.state.a, first), ws,
                        outcomes[static_cast<size_t>(j)]);
                // The last case's state is handed on; this worker takes no case after it.
                if (j == cases - 1) {
                    std::swap(last, ws);
                    last.a.model = &last.walls;
                }
            } catch (const std::exception&) {
                // Out of memory for the copies: the case runs again in order.
                outcomes[static_cast<size_t>(j)].done = false;
                StepCase(kCaseMeterSteps);
            }
            {
                const std::lock_guard lock(mutex);
                ++finished;
            }
            ended.notify_one();
        }
    };
    std::vector<std::jthread> workers;
    for (int t = 0; t < threads; ++t) {
        try {
            workers.emplace_back(work);
        } catch (const std::system_error&) {
            break;
        }
    }
    if (workers.empty()) return false;
    // The meter belongs to the user-interface thread: only this one advances it, by what the
    // workers counted, a few times a second; all of it once every case has ended.
    for (int stepped = 0;;) {
        std::unique_lock lock(mutex);
        const bool over = ended.wait_for(lock, kMeterPoll, [&] { return finished == cases; });
        lock.unlock();
        const int now = progress.load(std::memory_order_relaxed);
        if (now > stepped) StepMeter(now - stepped);
        stepped = now;
        if (over) break;
    }
    return true;
}

} // namespace

int PushoverMeterSteps(int distributions, int angles) {
    const int dists = std::max(distributions, 0);
    return dists * kCopyMeterSteps + dists * std::max(angles, 0) * kCaseMeterSteps;
}

void RunPushover() {
    cAnalisi* a = analisi;
    if (!a || !risAnalisi || !risAnalisi->Fits(*a)) return;
    const int levels = LevelsOf(*a);
    if (levels < 2) return;
    for (int d = 0; d < a->distributionCount; ++d)
        for (int k = 0; k < a->angleCount; ++k)
            a->SetIncidenceAngle(d, k);
    RunModalAnalysis(*a);
    ShowMeter(LoadStr(kMeterCaption));
    StepMeter(-PushoverMeterSteps(a->distributionCount, a->angleCount));
    ClearWorstSegmentState();
    // The element checks point into the analysis model and take no part in the scans: they stay
    // aside while the cases run, so that no copy of the state carries them, and come back at
    // the end whatever way it is reached.
    struct ChecksAside {
        cAnalisi& a;
        std::vector<std::vector<ElementCheckRec>> checks;
        explicit ChecksAside(cAnalisi& state) : a(state) { std::swap(checks, a.elementChecks); }
        ~ChecksAside() { std::swap(checks, a.elementChecks); }
        ChecksAside(const ChecksAside&) = delete;
        ChecksAside& operator=(const ChecksAside&) = delete;
    } aside(*a);
    const ScanCarry start = TakeCarry(*a);
    ParModelTables& model = *a->model;
    // The set-ups' copies of the walls and the cases run here, in huge pages of their own.
    const ArenaScope arena;

    // The set-up of each distribution; the cases of one start from it and do not depend on
    // what the cases before them left in the segments and storeys.
    const int dists = std::max<int>(a->distributionCount, 0);
    const int angles = std::max<int>(a->angleCount, 0);
    std::vector<Setup> setups(static_cast<size_t>(dists));
    for (int d = 0; d < dists; ++d) {
        SetDistributionOrigins(model, d, levels);
        for (int level = levels - 1; level >= 0; --level) {
            const auto l = static_cast<size_t>(level);
            a->storeys[l] = StoreyRec{};
            a->SetStoreyShear(d, level);
            StoreyAxialDistribution(a->storeys[l], WallsOf(*a, level));
            SetupStoreyStiffness(*a, level);
        }
        a->activatedWeight = a->patternWeight = a->storeyShear[1];
        TakeSetup(*a, d == dists - 1, setups[static_cast<size_t>(d)]);
    }
    const int cases = dists * angles;
    if (cases == 0) return;

    std::vector<CaseOutcome> outcomes(static_cast<size_t>(cases));
    Workspace last, ws;
    const int threads = std::min(PushoverThreadCount(), cases);
    std::vector<CaseRecords> before;
    if (threads > 1) {
        before.reserve(static_cast<size_t>(cases));
        for (int j = 0; j < cases; ++j)
            before.push_back(TakeRecords(j / angles, j % angles));
    }
    const bool stepped =
        threads > 1 && RunCasesInParallel(setups, angles, start, threads, outcomes, last);

    // In case order: the carried values as a serial run passes them on, each case run (again)
    // when it has not run or could have come out otherwise with them, and the worst angle. A
    // case run again after the workers' has had its steps.
    const CaseMeterOn meter(!stepped, nullptr);
    ScanCarry carry = start;
    int kept = -1;
    double worst = kNoWorst;
    for (int j = 0; j < cases; ++j) {
        const int d = j / angles, k = j % angles;
        const Setup& setup = setups[static_cast<size_t>(d)];
        if (k == 0) {
            carry = WithStoreysOf(setup.state.a, carry);
            worst = kNoWorst; // the worst angle of each distribution
        }
        CaseOutcome& o = outcomes[static_cast<size_t>(j)];
        if (!o.done || NeedsRerun(o, carry)) {
            if (!before.empty()) PutRecords(d, k, before[static_cast<size_t>(j)]);
            RunCase(setup, d, k, carry, ws, o);
            if (j == cases - 1) {
                std::swap(last, ws);
                last.a.model = &last.walls;
            }
        }
        if (o.capacity) carry = o.exit;
        if (o.pga < worst) {
            worst = o.pga;
            kept = j;
        }
    }

    // The analysis ends in the state of the last case, with the segments' worst-angle values.
    if (!outcomes.back().capacity) PutCarry(last.a, carry);
    static_cast<cAnalisi&>(*a) = std::move(last.a);
    a->model = &model;
    // Copied into the segments in place: the element checks point at them.
    for (size_t l = 0; l < model.size(); ++l) {
        auto& walls = model[l];
        const auto& from = last.walls[l];
        for (size_t w = 0; w < walls.size() && w < from.size(); ++w)
            std::copy_n(from[w].segments.begin(),
                        std::min(walls[w].segments.size(), from[w].segments.size()),
                        walls[w].segments.begin());
    }
    if (kept >= 0) PutWorst(*a, outcomes[static_cast<size_t>(kept)].worst);
}

void SetupElasticStoreys() {
    cAnalisi* a = analisi;
    if (!a) return;
    for (int level = LevelsOf(*a) - 1; level >= 0; --level) {
        const StoreyWind w = CumulativeWind(level);
        SetLevelOrigin(*a->model, level, w.xp, w.yp);
        StoreyRec& st = a->storeys[static_cast<size_t>(level)];
        st = StoreyRec{};
        // The reference point is the origin of the segments, so the centre of stiffness that
        // the level record receives is in plan coordinates.
        st.refX = WholeCm(w.xp);
        st.refY = WholeCm(w.yp);
        StoreyStiffness(level, false);
        st.loadVector = {w.wx, w.wy, 0.0};
        st.flexibility = st.matrix;
        ApplyStoreyFlexibility(st, st.loadVector, st.unitDisplacement);
        SegmentWindShears(level);
    }
}

void BuildElementChecks() {
    cAnalisi* a = analisi;
    if (!a) return;
    const int levels = std::min(LevelsOf(*a), static_cast<int>(a->elementChecks.size()));
    for (int level = levels - 1; level >= 0; --level) {
        auto& checks = a->elementChecks[static_cast<size_t>(level)];
        std::fill(checks.begin(), checks.end(), ElementCheckRec{});
        auto& walls = (*a->model)[static_cast<size_t>(level)];
        size_t e = 0;
        for (size_t p = 0; p < walls.size(); ++p) {
            for (SegmentRec& s : walls[p].segments) {
                if (e >= checks.size()) return;
                ElementCheckRec& r = checks[e];
                r.index = static_cast<int16_t>(e++);
                r.level = static_cast<int16_t>(level);
                r.par = static_cast<int16_t>(p);
                r.pan = s.pan;
                r.trt = s.trt;
                r.corType = s.corType;
                r.storedRib = -1;
                StretchLoads st;
                SegmentStretchLoads(s, st);
                r.tieForce = std::abs(st.tieForce);
                r.segment = &s;
            }
        }
        for (size_t p = 0; p < walls.size(); ++p) {
            const ParRec* par = FindParRec(level, static_cast<int>(p));
            int16_t index = 0;
            for (SpandrelRec& sp : walls[p].spandrels) {
                if (e >= checks.size()) return;
                ElementCheckRec& r = checks[e++];
                r.index = index++;
                r.par = static_cast<int16_t>(p);
                r.trt = sp.trt;
                r.pan = -1;
                r.storedRib = -1;
                if (par && sp.trt >= 0 && sp.trt < par->trtCount &&
                    static_cast<size_t>(sp.trt) < par->trts.size()) {
                    const TrtRec& t = par->trts[static_cast<size_t>(sp.trt)];
                    r.pan = t.pan;
                    r.tieForce = std::abs(t.tieForce);
                }
                r.spandrel = &sp;
            }
        }
    }
}
