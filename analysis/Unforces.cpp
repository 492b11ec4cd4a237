/*
 * Builds the lateral storey forces and carries them down the building as storey loads, overturning
 * moments and segment axial forces; it also gives wind resultants and wind shears.
 * StoreyForceDistributions fills each level record with linear (slot 0) and uniform (slot 1)
 * storey shears and their resultant points. For a distribution d and angle k, SetIncidenceAngle
 * and SetStoreyShear must precede StoreyForcePattern, which writes the pattern slots of the (d, k)
 * storey results. TransferStoreyLoads, OverturningMoments and OverturningAxialForces then read and
 * write those slots level by level from the top. SeismicAxialForces reads the distribution-0
 * moments at each segment's facing angle.
 */
#include "analysis/Unforces.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <utility>

#include "analysis/Unris.h"
#include "analysis/Unseg.h"
#include "analysis/Unsismici.h"
#include "analysis/Unstorey.h"
#include "model/Ueedf.h"

using namespace StoreySlot;

namespace {

// Every segment of a level of an analysis model, wall after wall.
template <class F> void ForEachLevelSegment(ParModelTables& model, int level, F&& f) {
    // A level outside the table visits nothing.
    if (level < 0 || level >= kMaxLiv) return;
    for (ParModelRec& par : model[static_cast<size_t>(level)]) {
        for (SegmentRec& s : par.segments)
            f(s);
    }
}

// A segment back to the unloaded state of a new scan.
void ResetPushoverState(SegmentRec& s) {
    s.overturningAxial = s.seismicAxial = 0;
    s.f1 = s.dF1 = s.f2 = s.dF2 = 0;
    s.d1 = s.dd1 = s.d2 = s.dd2 = 0;
    s.reserved3 = 0;
    s.pastLimit1 = s.pastLimit2 = s.pastLimit3 = s.pastLimit4 = 0;
    s.collapsed = 0;
}

// The storey tensor applied to the overturning moments (mx, my): a = i0 mx + i2 my,
// b = i2 mx + i1 my.
std::pair<double, double> AxialTensor(const StoreyRec& st, double mx, double my) {
    // axialInverse holds a symmetric 2×2 matrix: i0 and i1 on the diagonal, i2 off it.
    const auto& i = st.axialInverse;
    return {i[0] * mx + i[2] * my, i[2] * mx + i[1] * my};
}

} // namespace

void cAnalisi::SetIncidenceAngle(int d, int k) {
    PushoverBlock* b = risAnalisi ? risAnalisi->Block(d, k) : nullptr;
    if (!b || angleCount <= 0) return;
    // The angleCount directions are spread evenly over 360°: with 8 angles, k = 3 gives 135°, cos
    // −0.707 and sin 0.707. The stored degrees are truncated to an integer, while cos and sin keep
    // the exact angle.
    const double degrees = 360.0 / angleCount * k;
    const double theta = degrees * std::numbers::pi / 180.0;
    b->angleDegrees = static_cast<int16_t>(degrees);
    b->distribution = static_cast<int16_t>(d);
    b->cosAngle = std::cos(theta);
    b->sinAngle = std::sin(theta);
}

void cAnalisi::SetStoreyShear(int d, int level) {
    if (d < 0 || d > 1 || level < 0 || static_cast<size_t>(level) >= storeys.size()) return;
    const auto l = static_cast<size_t>(level);
    const auto i = static_cast<size_t>(d);
    const LivRec& liv = livTable[l];
    const double factor = Dm1996InForce() ? SiteAccelerationFactor(4) : 1.0;
    // StoreyForcePattern reads this shear and reference point, which is where
    // StoreyForceDistributions put the resultant of distribution d, so this must run for every
    // level first.
    storeyShear[l] = liv.storeyForce[i] * factor;
    storeys[l].refX = liv.forcePointX[i];
    storeys[l].refY = liv.forcePointY[i];
}

void cAnalisi::StoreyForcePattern(int d, int k) {
    const PushoverBlock* b = risAnalisi ? risAnalisi->Block(d, k) : nullptr;
    if (!b) return;
    maxLimitRatio[0] = maxLimitRatio[2] = 0;
    currentAngle = static_cast<int16_t>(k);
    const int n = std::min<int>(levelCount, static_cast<int>(storeys.size()));
    // Levels run from the top down to 1 and level 0 is left alone. Each visited level's segments
    // are reset even when it has no result record.
    for (int level = n - 1; level >= 1; --level) {
        const auto l = static_cast<size_t>(level);
        StoreyRec& st = storeys[l];
        StoreyResultRec* r = risAnalisi->StoreyResult(d, k, level);
        if (r) {
            const double e = AccidentalEccentricity();
            const double v = storeyShear[l];
            // The accidental torque adds to the torque the forces already have about the
            // storey's stiffness centre; a centre on their line takes the negative one.
            const double side = (st.stiffnessCentreX - st.refX) * b->sinAngle -
                                (st.stiffnessCentreY - st.refY) * b->cosAngle;
            // The storey shear is resolved along the block's direction, and the accidental torque
            // takes the sign of side, the cross product of the force point's offset to the
            // stiffness centre with that direction.
            r->slots[kPattern] = v * b->cosAngle;
            r->slots[kPattern + 1] = v * b->sinAngle;
            r->slots[kPattern + 2] = side > 0 ? e * v : -e * v;
        }
        st.maxRatio[0] = st.maxRatio[1] = st.maxRatio[2] = st.maxRatio[4] = 0;
        ForEachLevelSegment(*model, level, ResetPushoverState);
    }
}

StoreyWind CumulativeWind(int level) {
    StoreyWind w;
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    double mx = 0, my = 0;
    // Sums the given level and every level above it, a negative level counting from 0. With 100
    // and 300 along x at windPoint y of 0 and 40, my = 4·300 = 1200 and yp = 1200/400 = 3.
    for (int l = std::max(level, 0); l < n; ++l) {
        const LivRec& liv = livTable[static_cast<size_t>(l)];
        w.wx += liv.windForce[0];
        w.wy += liv.windForce[1];
        // A force along x acts on a line of constant y: yp comes from the x forces.
        mx += liv.windPoint[0] / 10.0 * liv.windForce[1];
        my += liv.windPoint[1] / 10.0 * liv.windForce[0];
    }
    // A zero total in one direction leaves that coordinate as StoreyWind starts it.
    if (w.wy != 0) w.xp = mx / w.wy;
    if (w.wx != 0) w.yp = my / w.wx;
    return w;
}

double LinearModeMassRatio(bool uniform) {
    if (uniform) return 1.0;
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    double sw = 0, swz = 0, swz2 = 0;
    for (int l = 1; l < n; ++l) {
        const LivRec& liv = livTable[static_cast<size_t>(l)];
        const double z = liv.elevation;
        sw += liv.storeyMass;
        swz += liv.storeyMass * z;
        swz2 += liv.storeyMass * z * z;
    }
    // A building without weight or height has no linear shape to weigh.
    return sw > 0 && swz2 > 0 ? swz * swz / (sw * swz2) : 1.0;
}

void StoreyForceDistributions() {
    const int n = std::clamp<int>(modelCounts.livCount, 0, kMaxLiv);
    const bool ntc = Ntc2008InForce();
    const double c0 = ntc ? LinearModeMassRatio(false) : 1.0;
    const double c1 = 1.0;
    double sw = 0, swz = 0;
    for (int l = 1; l < n; ++l) {
        const LivRec& liv = livTable[static_cast<size_t>(l)];
        sw += liv.storeyMass;
        swz += liv.storeyMass * (liv.elevation / 10.0);
    }
    // r makes the linear forces of levels 1 and up add to their weight. Two storeys of 1000 kgf at
    // 3000 and 6000 mm give r = 2000/900000 and forces of 666.7 and 1333.3; the shears are 1333.3
    // and 2000, or 1200 and 1800 once c0 = 0.9 applies under Ntc2008InForce.
    const double r = swz > 0 ? sw / swz : 0.0;
    // Running sums from the top: force, and force times x and y, of each distribution.
    double f[2] = {0, 0}, fx[2] = {0, 0}, fy[2] = {0, 0};
    // Accumulating from the top makes each level's storeyForce the shear of all forces at and
    // above it, with forcePoint where that resultant acts.
    for (int l = n - 1; l >= 0; --l) {
        LivRec& liv = livTable[static_cast<size_t>(l)];
        const double w = liv.storeyMass;
        const double level[2] = {liv.elevation / 10.0 * w * r, w};
        const double c[2] = {c0, c1};
        for (size_t d = 0; d < 2; ++d) {
            f[d] += level[d];
            fx[d] += level[d] * liv.massCentre[0];
            fy[d] += level[d] * liv.massCentre[1];
            liv.storeyForce[d] = c[d] * f[d];
            liv.forcePointX[d] = f[d] != 0 ? fx[d] / f[d] : 0.0;
            liv.forcePointY[d] = f[d] != 0 ? fy[d] / f[d] : 0.0;
        }
    }
}

void cAnalisi::TransferStoreyLoads(int d, int k) {
    if (!risAnalisi) return;
    const int n = std::min<int>(levelCount, static_cast<int>(storeys.size()));
    // The top storey hands nothing down: only storeys 1..n-2 carry their foundation segments'
    // forces to the storey below.
    if (StoreyResultRec* top = risAnalisi->StoreyResult(d, k, n - 1); top && n > 1) {
        auto& v = top->slots;
        std::fill(v.begin() + kCarried, v.begin() + kCarried + 3, 0.0);
        std::copy_n(v.begin() + kPattern, 3, v.begin() + kLoadVector);
    }
    // The top-down order is needed because each level adds the carried forces its upper neighbour
    // wrote in this same pass; storey 0 is never touched.
    for (int level = n - 2; level >= 1; --level) {
        StoreyResultRec* r = risAnalisi->StoreyResult(d, k, level);
        const StoreyResultRec* above = risAnalisi->StoreyResult(d, k, level + 1);
        if (!r || !above) continue;
        auto& v = r->slots;
        const auto& carriedAbove = above->slots;
        StoreyVector load{};
        for (size_t i = 0; i < 3; ++i)
            load[i] = v[kPattern + i] + carriedAbove[kCarried + i];
        const auto l = static_cast<size_t>(level);
        StoreyRec& st = storeys[l];
        // The level's load is its own pattern plus what the storeys above carry. Its flexibility
        // gives the storey displacement, and the segments' transfer forces, taken with the offset
        // between this storey's reference point and the one below, join the carried total.
        ApplyStoreyFlexibility(st, load, st.unitDisplacement);
        StoreyVector t{};
        StoreyTransferForces((*model)[l], st.unitDisplacement, st.refX - storeys[l - 1].refX,
                             st.refY - storeys[l - 1].refY, t);
        for (size_t i = 0; i < 3; ++i) {
            v[kLoadVector + i] = load[i];
            v[kCarried + i] = carriedAbove[kCarried + i] + t[i];
        }
    }
}

void cAnalisi::OverturningMoments(int d, int k) {
    if (!risAnalisi) return;
    const int n = std::min<int>(levelCount, static_cast<int>(storeys.size()));
    StoreyResultRec* above = risAnalisi->StoreyResult(d, k, n - 1);
    if (!above) return;
    above->slots[kOverturningX] = above->slots[kOverturningY] = 0;
    // Each level's moment is the moment above plus the upper storey's shear (pattern plus carried)
    // times that storey's height scaled by a tenth. The axial forces of the upper storey's
    // foundation segments are then taken off with their arms. A missing record ends the descent
    // and leaves lower levels as they were.
    for (int level = n - 2; level >= 0; --level) {
        StoreyResultRec* r = risAnalisi->StoreyResult(d, k, level);
        if (!r) return;
        const int j = level + 1;
        const auto& a = above->slots;
        const double h = livTable[static_cast<size_t>(j)].height / 10.0;
        double mx = a[kOverturningX] + (a[kPattern] + a[kCarried]) * h;
        double my = a[kOverturningY] + (a[kPattern + 1] + a[kCarried + 1]) * h;
        // The soil under the foundation segments of the storey above takes its share.
        const auto [ta, tb] = AxialTensor(storeys[static_cast<size_t>(j)], mx, my);
        ForEachLevelSegment(*model, j, [&, ta = ta, tb = tb](const SegmentRec& s) {
            if (s.isWallOrBeam) return;
            const double nf = SegmentOverturningAxial(s, ta, tb);
            mx -= nf * s.dx;
            my -= nf * s.dy;
        });
        r->slots[kOverturningX] = mx;
        r->slots[kOverturningY] = my;
        above = r;
    }
}

void cAnalisi::OverturningAxialForces(int d, int k) {
    if (!risAnalisi) return;
    const int n = std::min<int>(levelCount, static_cast<int>(storeys.size()));
    // This must follow OverturningMoments for the same d and k. A level without a record keeps its
    // segments' old values.
    for (int level = 0; level < n; ++level) {
        const StoreyResultRec* r = risAnalisi->StoreyResult(d, k, level);
        if (!r) continue;
        const auto [a, b] = AxialTensor(storeys[static_cast<size_t>(level)],
                                        r->slots[kOverturningX], r->slots[kOverturningY]);
        ForEachLevelSegment(*model, level, [a = a, b = b](SegmentRec& s) {
            s.overturningAxial = SegmentOverturningAxial(s, a, b);
        });
    }
}

void cAnalisi::SeismicAxialForces() {
    if (!risAnalisi) return;
    const SeismicSite& site = projectSettings.seismicSite;
    const bool dm96 = Dm1996InForce();
    const double beta = site.dmStructure1 * site.dmStructure2 * 0.0001;
    // The SLV spectrum reduced by the behaviour factor qo; a missing qo reduces nothing.
    const double qo = site.spectrumFactor[2][0] * 0.01;
    const double eta = qo > 0 ? 1.0 / qo : 1.0;
    const int n = std::min<int>(levelCount, static_cast<int>(storeys.size()));
    for (int level = 0; level < n; ++level) {
        const StoreyRec& st = storeys[static_cast<size_t>(level)];
        ForEachLevelSegment(*model, level, [&](SegmentRec& s) {
            // The moments of the first distribution at the angle facing the segment's wall.
            const int k = FacingAngleIndex(s);
            // Distribution 0, the linear one, is read whichever distribution is running, and a
            // segment whose angle has no record gets zero.
            const StoreyResultRec* r = risAnalisi->StoreyResult(0, k, level);
            if (!r) {
                s.seismicAxial = 0;
                return;
            }
            const auto [a, b] = AxialTensor(st, r->slots[kOverturningX], r->slots[kOverturningY]);
            double nf = SegmentOverturningAxial(s, a, b);
            // When Dm1996InForce holds, foundation segments are scaled by 2/β if β is positive.
            // Otherwise the absolute force is scaled by the elastic spectrum at the period of that
            // angle's block, reduced by η = 1/qo.
            if (dm96 && !s.isWallOrBeam && beta > 0) nf *= 2.0 / beta;
            s.seismicAxial = std::abs(nf);
            if (!dm96) s.seismicAxial *= ElasticSpectrum(1, eta, PushoverSlvPeriod(0, k));
        });
    }
}

double SegmentOverturningAxial(const SegmentRec& s, double a, double b) {
    // The storey tensor weighs the segments without the quarter, so a storey of walls turns
    // only a quarter of its moment into axial forces.
    const double c = s.isWallOrBeam ? 0.25 : 1.0;
    return c * SegmentAxialWeight(s) * (a * s.dx + b * s.dy);
}

void SegmentWindShears(int level) {
    if (!analisi || level < 0 || static_cast<size_t>(level) >= analisi->storeys.size()) return;
    const auto l = static_cast<size_t>(level);
    // This reads the displacement the storey last stored, which TransferStoreyLoads also
    // overwrites, so the wind displacement must be the latest one when this runs. d1 is
    // overwritten, and only segments numbered inside the check table receive a wind shear k1·d1.
    const StoreyVector u = analisi->storeys[l].unitDisplacement;
    auto* checks = l < analisi->elementChecks.size() ? &analisi->elementChecks[l] : nullptr;
    ForEachLevelSegment(*analisi->model, level, [&](SegmentRec& s) {
        s.d1 = InPlaneDisplacement(s, u);
        if (checks && s.number >= 0 && static_cast<size_t>(s.number) < checks->size())
            (*checks)[static_cast<size_t>(s.number)].windShear = s.k1 * s.d1;
    });
}
