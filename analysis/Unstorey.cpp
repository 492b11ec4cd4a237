/*
 * Builds each storey's 3×3 rigid-floor stiffness by summing the springs of its wall segments,
 * inverts it in place into a flexibility, and derives the centre of stiffness from that inverse.
 * Other helpers apply a storey flexibility to a load, spread an overturning moment over segment
 * weights, and carry a storey's spring forces down to the reference point of the level below. The
 * pack wrappers copy a level's segments into a StoreyPack, run one scan operation and write them
 * back. The level-indexed entry points read and write analisi, parModelTable and livTable, and a
 * singular storey adds a message to checkMessages.
 */
#include "analysis/Unstorey.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"

namespace {

// Text table entry for the singular-storey warning; AddAnalysisWarning appends the level number to
// it.
constexpr int kSingularStoreyText = 40800;

// A pivot this small against its own diagonal entry means the storey has (almost) no stiffness
// in some combination of its three motions.
constexpr double kPivotTolerance = 1e-12;

template <class Walls, class Fn> void ForEachSegment(Walls walls, Fn&& fn) {
    for (auto& par : walls)
        for (auto& s : par.segments)
            fn(s);
}

// The level must address analisi->storeys and stay below kMaxLiv, because callers use the same
// index on parModelTable, livTable and storeyStiffnessCopy.
bool HasStorey(int level) {
    return analisi && level >= 0 && static_cast<size_t>(level) < analisi->storeys.size() &&
           level < kMaxLiv;
}

} // namespace

// Adds k1·a·aᵀ + k2·b·bᵀ, with a = (cos, sin, r1) and b = (sin, −cos, r2), the vectors
// InPlaneDisplacement and OutOfPlaneDisplacement use, so the sum stays symmetric. Example: cos 1,
// sin 0, k1 100, k2 5, r1 10, r2 0 adds xx 100, yy 5, xt 1000 and tt 10000.
void AddSegmentStiffness(std::array<std::array<double, 3>, 3>& k, const SegmentRec& s, double r1,
                         double r2) {
    const double c = s.dirCos, sn = s.dirSin;
    const double xx = s.k2 * sn * sn + s.k1 * c * c;
    const double xy = (s.k1 - s.k2) * c * sn;
    const double xt = s.k2 * sn * r2 + s.k1 * c * r1;
    const double yy = s.k2 * c * c + s.k1 * sn * sn;
    const double yt = s.k1 * sn * r1 - s.k2 * c * r2;
    const double tt = s.k2 * r2 * r2 + s.k1 * r1 * r1;
    k[0][0] += xx;
    k[0][1] += xy;
    k[0][2] += xt;
    k[1][0] += xy;
    k[1][1] += yy;
    k[1][2] += yt;
    k[2][0] += xt;
    k[2][1] += yt;
    k[2][2] += tt;
}

// Gauss-Jordan without row exchanges on a copy; storey.matrix is overwritten only when every pivot
// passes and every entry is finite, so a failure leaves the stiffness as it was.
bool InvertStorey3x3(StoreyRec& storey) {
    auto a = storey.matrix;
    for (int k = 0; k < 3; ++k) {
        // The tolerance is relative to the untouched diagonal: with a diagonal of 1e6 the reduced
        // pivot must exceed 1e-6. The negated tests also reject NaN.
        const double diag = storey.matrix[k][k];
        const double p = a[k][k];
        // Without pivoting a stiffness must keep positive pivots; anything else is singular.
        if (!(diag > 0) || !(p > kPivotTolerance * diag)) return false;
        // Setting the pivot to 1 before dividing the row leaves 1/p in its place, and zeroing
        // a[i][k] before eliminating leaves −f/p there, so the inverse builds in the same storage.
        a[k][k] = 1;
        for (int j = 0; j < 3; ++j)
            a[k][j] /= p;
        for (int i = 0; i < 3; ++i) {
            if (i == k) continue;
            double f = a[i][k];
            a[i][k] = 0;
            for (int j = 0; j < 3; ++j)
                a[i][j] -= f * a[k][j];
        }
    }
    // An entry that overflowed or became NaN counts as singular.
    for (const auto& row : a)
        for (double v : row)
            if (!std::isfinite(v)) return false;
    storey.matrix = a;
    return true;
}

bool StoreyStiffness(StoreyRec& storey, ConstLevelWalls walls, bool skipCollapsed,
                     std::array<double, 9>* stiffnessCopy) {
    std::array<std::array<double, 3>, 3> k{};
    ForEachSegment(walls, [&](const SegmentRec& s) {
        if (!skipCollapsed || !s.collapsed) AddSegmentStiffness(k, s, s.r1, s.r2);
    });
    storey.matrix = k;
    // The copy is taken before inversion, so it holds the stiffness, not the flexibility.
    if (stiffnessCopy) {
        for (size_t i = 0; i < 3; ++i)
            for (size_t j = 0; j < 3; ++j)
                (*stiffnessCopy)[3 * i + j] = storey.matrix[i][j];
    }
    storey.singular = !InvertStorey3x3(storey);
    if (storey.singular) {
        storey.matrix = {};
        storey.stiffnessCentreX = storey.refX;
        storey.stiffnessCentreY = storey.refY;
        return false;
    }
    const auto& f = storey.matrix;
    // The centre of stiffness is the point a pure torque does not translate: a unit torque gives
    // (f02, f12, f22), and ux + θ·dy = 0, uy − θ·dx = 0 give dx = f12/f22, dy = −f02/f22. Example:
    // f22 0.001, f21 0.05 puts it 50 from refX.
    storey.stiffnessCentreX = storey.refX + f[2][1] / f[2][2];
    storey.stiffnessCentreY = storey.refY - f[2][0] / f[2][2];
    return true;
}

bool StoreyStiffness(int level, bool skipCollapsed) {
    if (!HasStorey(level)) return false;
    const auto l = static_cast<size_t>(level);
    StoreyRec& storey = analisi->storeys[l];
    bool ok =
        StoreyStiffness(storey, parModelTable[l], skipCollapsed, &analisi->storeyStiffnessCopy[l]);
    livTable[l].stiffnessCentre = {storey.stiffnessCentreX, storey.stiffnessCentreY};
    if (!ok) AddAnalysisWarning(kSingularStoreyText, level);
    return ok;
}

// r is filled completely before out is assigned, so out may be the same array as v; the return is
// the quadratic form v·F·v.
double ApplyStoreyFlexibility(const StoreyRec& storey, const StoreyVector& v, StoreyVector& out) {
    double work = 0;
    StoreyVector r{};
    for (size_t i = 0; i < 3; ++i) {
        for (size_t j = 0; j < 3; ++j)
            r[i] += storey.flexibility[i][j] * v[j];
        work += v[i] * r[i];
    }
    out = r;
    return work;
}

double SegmentAxialWeight(const SegmentRec& s) {
    if (s.level < 0 || s.level >= kMaxLiv) return 0.0;
    const PanRec* pan = panTables[static_cast<size_t>(s.level)].at(s.pan);
    if (!pan) return 0.0;
    if (s.isWallOrBeam) return pan->ownE * 0.01 * s.length * s.thickness;
    const FndRec* fnd = fndTable.at(pan->type);
    if (!fnd) return 0.0;
    return fnd->subgradeModulus * 0.0001 * s.length *
           ((fnd->leftFlangeBase + fnd->rightFlangeBase) / 10.0 + s.thickness);
}

void StoreyAxialDistribution(StoreyRec& storey, ConstLevelWalls walls,
                             const std::function<double(const SegmentRec&)>& weight) {
    double sxx = 0, syy = 0, sxy = 0;
    ForEachSegment(walls, [&](const SegmentRec& s) {
        double w = weight(s);
        sxx += w * s.dx * s.dx;
        syy += w * s.dy * s.dy;
        sxy += w * s.dx * s.dy;
    });
    double det = sxx * syy - sxy * sxy;
    // With every weight 0, for instance, det is 0; dividing by 1 then keeps the entries finite.
    if (det == 0) det = 1;
    storey.axialInverse = {syy / det, sxx / det, -sxy / det};
}

void StoreyTransferForces(ConstLevelWalls walls, const StoreyVector& u, double offsetX,
                          double offsetY, StoreyVector& out) {
    out = {};
    ForEachSegment(walls, [&](const SegmentRec& s) {
        if (s.isWallOrBeam) return;
        const double f1 = s.k1 * InPlaneDisplacement(s, u);
        const double f2 = s.k2 * OutOfPlaneDisplacement(s, u);
        const double fx = f2 * s.dirSin + f1 * s.dirCos;
        const double fy = f1 * s.dirSin - f2 * s.dirCos;
        // Moment about this level's reference point, m = dy·fx − dx·fy, carried to the
        // reference point of the level below by the offset between the two.
        const double m = f2 * s.r2 + f1 * s.r1;
        out[0] -= fx;
        out[1] -= fy;
        out[2] -= m + offsetY * fx - offsetX * fy;
    });
}

void StoreyTransferForces(int level, const StoreyVector& u, StoreyVector& out) {
    out = {};
    if (!HasStorey(level)) return;
    const auto l = static_cast<size_t>(level);
    double ox = 0, oy = 0;
    if (level > 0) {
        ox = analisi->storeys[l].refX - analisi->storeys[l - 1].refX;
        oy = analisi->storeys[l].refY - analisi->storeys[l - 1].refY;
    }
    StoreyTransferForces(parModelTable[l], u, ox, oy, out);
}

void StoreyResidual(StoreyRec& storey, ConstLevelWalls walls, double lambda) {
    StoreyPack pack;
    pack.Load(walls);
    pack.Residual(storey, lambda);
}

void CommitStoreyStep(StoreyRec& storey, LevelWalls walls) {
    StoreyPack pack;
    pack.Load(walls);
    pack.Commit(storey);
    pack.Store(walls);
}

void InterpolateStoreyStep(StoreyRec& storey, LevelWalls walls, double f) {
    StoreyPack pack;
    pack.Load(walls);
    pack.Interpolate(storey, f);
    pack.Store(walls);
}

void CountSegmentsPastLimits(StoreyRec& storey, LevelWalls walls, const SegmentLimitFn& limit,
                             std::array<int, 6>& counts) {
    StoreyPack pack;
    pack.Load(walls, &limit);
    pack.Count(storey, counts);
    pack.Store(walls);
}

// The vector is created on first use; the level follows the text with no separator, exactly as
// passed (0-based from StoreyStiffness).
void AddAnalysisWarning(int textId, int level) {
    if (!checkMessages) checkMessages = new std::vector<std::string>;
    checkMessages->push_back(LoadStr(textId) + std::to_string(level));
}
