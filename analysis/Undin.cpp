/*
 * Computes the free vibration modes of the storey model, then uses them to find the dominant modes
 * of each pushover block and the modal storey forces. ModalStoreysFromModel and MeanMassCentre
 * turn the level tables into storey records and the axis the motions are measured about.
 * cDinamica::Run checks each storey, assembles the stiffness about that axis, scales it by the
 * masses and diagonalises it with JacobiEigen. It then turns the rows into periods, shapes and
 * participation factors and copies them into ModeRec records. The public matrix carries each
 * stage's result to the next, so the steps only work in Run's order; DominantModes and
 * ModalStoreyForce read the first modeCount modes kept in analisi.
 */
#include "analysis/Undin.h"

#include <algorithm>
#include <cmath>

#include "analysis/Unsismici.h"
#include "analysis/Unstorey.h"
#include "model/Ueedf.h"

namespace {

constexpr double kGravity = 981.0; // cm/s2
constexpr double kTwoPi = 6.283185307179586;
// Rows orthogonal to tolerance² are the stopping test, and a mode shape is only as good as
// that: 1e-4 would leave shapes off by about 1e-8, 1e-6 takes them to round-off at the cost
// of a sweep or two.
constexpr double kJacobiTolerance = 1e-6;
// A safety stop: the sweeps settle in a handful of rounds, but rows of equal norm could trade
// places on rounding for ever.
constexpr int kMaxJacobiSweeps = 100;

// Warning texts raised by StoreysCanVibrate, each reported with the level number of the failing
// storey.
constexpr int kZeroWeightText = 40801;
constexpr int kZeroInertiaText = 40802;
constexpr int kSingularModalText = 40803;

// Sums over a's length, so b must be at least as long as a.
double Dot(const std::vector<double>& a, const std::vector<double>& b) {
    double s = 0;
    for (size_t i = 0; i < a.size(); ++i)
        s += a[i] * b[i];
    return s;
}

// Two rows of squared norms q and r and product p are not yet orthogonal.
bool NotOrthogonal(double p, double q, double r, double tol2, double e2) {
    // The bound is the smaller of tol² (q + r) and e2, which is tol² times the mean squared row
    // norm of the whole matrix; large rows are thus held to that absolute bound and not only to
    // their own size.
    return 2 * std::abs(p) > std::min((q + r) * tol2, e2);
}

// The modes kept by the analysis.
std::span<const ModeRec> AnalysisModes() {
    if (!analisi) return {};
    // Only the first modeCount records of analisi->modes are valid; a negative count gives none,
    // and a count beyond the buffer is cut to its size.
    const auto count = std::clamp<size_t>(static_cast<size_t>(std::max<int>(analisi->modeCount, 0)),
                                          0, analisi->modes.size());
    return std::span<const ModeRec>(analisi->modes).first(count);
}

} // namespace

std::vector<ModalStorey> ModalStoreysFromModel(int levelCount,
                                               std::span<const std::array<double, 2>> origins) {
    std::vector<ModalStorey> out;
    // Level 0 is the ground and gives no storey, so out[i] is level i + 1; n stops at whichever
    // ends first: the level count, the table size or the origins.
    const int n = std::min({levelCount, kMaxLiv, static_cast<int>(origins.size())});
    for (int l = 1; l < n; ++l) {
        const auto i = static_cast<size_t>(l);
        const LivRec& liv = livTable[i];
        out.push_back({parModelTable[i], origins[i][0], origins[i][1], liv.storeyMass,
                       liv.rotInertia, liv.massCentre[0], liv.massCentre[1],
                       static_cast<double>(liv.elevation)});
    }
    return out;
}

std::array<double, 2> MeanMassCentre(std::span<const ModalStorey> storeys) {
    double w = 0, wx = 0, wy = 0;
    for (const ModalStorey& s : storeys) {
        w += s.weight;
        wx += s.weight * s.massX;
        wy += s.weight * s.massY;
    }
    // A zero, negative or NaN total weight fails this test and gives the origin, so nothing is
    // divided by zero.
    if (!(w > 0)) return {0.0, 0.0};
    return {wx / w, wy / w};
}

bool JacobiEigen(int n, std::vector<std::vector<double>>& rows, std::vector<double>& eigenvalues,
                 double tolerance) {
    const auto un = static_cast<size_t>(n);
    double total = 0;
    for (size_t i = 0; i < un; ++i)
        total += Dot(rows[i], rows[i]);
    const double tol2 = tolerance * tolerance;
    // total is the squared Frobenius norm of the matrix, so e2 is tol² times the mean squared row
    // norm; with no rows it is zero.
    const double e2 = n > 0 ? tol2 / n * total : 0.0;
    bool settled = false;
    // A sweep visits each pair k < j once, and the loop has settled when a whole sweep rotates
    // nothing.
    for (int sweep = 0; sweep < kMaxJacobiSweeps && !settled; ++sweep) {
        settled = true;
        for (size_t j = 1; j < un; ++j) {
            for (size_t k = 0; k < j; ++k) {
                std::vector<double>& a = rows[j];
                std::vector<double>& b = rows[k];
                const double p = Dot(a, b), q = Dot(a, a), r = Dot(b, b);
                // A pair is rotated when it is not orthogonal or when the later row j is shorter,
                // which sorts rows by increasing norm. An orthogonal pair in the wrong order is
                // only exchanged: with p = 0 and q < r the else branch gives cos2 = 1 and sin2 =
                // 0, so c = 1 and s = 0, swapped to c = 0 and s = 1, and a becomes b while b
                // becomes −a.
                if (!NotOrthogonal(p, q, r, tol2, e2) && !(q < r)) continue;
                const double d = q - r;
                double cos2, sin2;
                // The angle φ with tan 2φ = 2p/d is reached through cos 2φ and sin 2φ, dividing by
                // the larger of 2|p| and |d| so that t never exceeds one; a pair that gets here
                // has p ≠ 0 or q < r, so neither branch divides by zero.
                if (2 * std::abs(p) > std::abs(d)) {
                    const double t = std::abs(d) / (2 * std::abs(p));
                    sin2 = 1 / std::sqrt(t * t + 1);
                    cos2 = t * sin2;
                } else {
                    const double t = 2 * std::abs(p) / std::abs(d);
                    cos2 = 1 / std::sqrt(t * t + 1);
                    sin2 = t * cos2;
                }
                // By the half-angle formulas these are cos φ and sin φ. When row j is the shorter
                // (d < 0), exchanging them turns the angle to 90° − φ, which leaves the larger
                // norm in row j; the sign of s follows p.
                double c = std::sqrt((1 + cos2) / 2);
                double s = sin2 / (2 * c);
                if (d < 0) std::swap(c, s);
                if (p < 0) s = -s;
                // Both rows are rewritten in one pass from the saved x and y: a plane rotation
                // that keeps q + r and makes the pair orthogonal.
                for (size_t m = 0; m < un; ++m) {
                    const double x = a[m], y = b[m];
                    a[m] = c * x + s * y;
                    b[m] = c * y - s * x;
                }
                settled = false;
            }
        }
    }
    eigenvalues.assign(un, 0.0);
    for (size_t i = 0; i < un; ++i)
        eigenvalues[i] = std::sqrt(Dot(rows[i], rows[i]));
    if (settled) return true;
    // Stopped by the safety bound: the rows are still usable when they are orthogonal, only
    // rows of equal norm having kept trading places.
    for (size_t j = 1; j < un; ++j)
        for (size_t k = 0; k < j; ++k) {
            const double p = Dot(rows[j], rows[k]);
            const double q = Dot(rows[j], rows[j]), r = Dot(rows[k], rows[k]);
            if (NotOrthogonal(p, q, r, tol2, e2)) return false;
        }
    return true;
}

// The storey records are copied, but their walls remain spans over the caller's wall records.
// storeyRows has one row more than there are storeys, because row 0, the ground, stays unused.
cDinamica::cDinamica(std::span<const ModalStorey> input, double meanCentreX, double meanCentreY)
    : m_input(input.begin(), input.end()), m_meanX(meanCentreX), m_meanY(meanCentreY) {
    storeys = static_cast<int>(m_input.size());
    levels = storeys + 1;
    dofCount = 3 * storeys;
    keptModes = std::min(dofCount, kMaxModes);
    const auto n = static_cast<size_t>(dofCount);
    storeyRows.assign(static_cast<size_t>(levels), {});
    eigenvalues.assign(n, 0.0);
    periods.assign(n, 0.0);
    for (auto& p : participation)
        p.assign(n, 0.0);
    matrix.assign(n, std::vector<double>(n, 0.0));
}

bool cDinamica::StoreysCanVibrate() const {
    bool ok = true;
    // Every storey is checked, so each failing level gets its own warning and not only the first;
    // the !(x > 0) form also fails on NaN.
    for (int i = 0; i < storeys; ++i) {
        const ModalStorey& st = m_input[static_cast<size_t>(i)];
        const int level = i + 1;
        if (!(st.weight > 0) || !std::isfinite(st.weight)) {
            AddAnalysisWarning(kZeroWeightText, level);
            ok = false;
        }
        if (!(st.inertia > 0) || !std::isfinite(st.inertia)) {
            AddAnalysisWarning(kZeroInertiaText, level);
            ok = false;
        }
        // The probe assembles the storey's 3×3 stiffness with the segments' stored lever arms r1
        // and r2. A storey whose matrix cannot be inverted has some motion it does not resist, and
        // the assembled building matrix would then be singular.
        StoreyRec probe{};
        for (const ParModelRec& par : st.walls)
            for (const SegmentRec& s : par.segments)
                AddSegmentStiffness(probe.matrix, s, s.r1, s.r2);
        if (!InvertStorey3x3(probe)) {
            AddAnalysisWarning(kSingularModalText, level);
            ok = false;
        }
    }
    return ok;
}

int cDinamica::Run(std::span<ModeRec> modes) {
    // Each step leaves its result in matrix for the next: the stiffness, then the mass-scaled
    // matrix, then the eigenvector rows, then the physical shapes. A Jacobi run that does not
    // settle returns 0 without a warning.
    if (storeys <= 0 || !StoreysCanVibrate()) return 0;
    AssembleStiffness();
    totalWeight = ScaleByMasses();
    if (!JacobiEigen(dofCount, matrix, eigenvalues, kJacobiTolerance)) return 0;
    ComputeModes();
    // Records beyond count keep what they held. Each record that is written is cleared first, so
    // shape entries past the storey count read zero.
    const int count = std::min(keptModes, static_cast<int>(modes.size()));
    const auto s = static_cast<size_t>(storeys);
    for (int i = 0; i < count; ++i) {
        const auto ui = static_cast<size_t>(i);
        ModeRec& m = modes[ui];
        m = ModeRec{};
        m.period = periods[ui];
        m.partUniformX = participation[0][ui];
        m.partUniformY = participation[1][ui];
        m.partLinearX = participation[3][ui];
        m.partLinearY = participation[4][ui];
        const auto& row = matrix[ui];
        // Per storey, a shape holds the x, y and rotation of the mean-axis motion, gathered from
        // the three blocks of the row.
        for (size_t j = 0; j < s && j < m.shape.size(); ++j)
            m.shape[j] = {row[j], row[s + j], row[2 * s + j]};
    }
    return count;
}

void cDinamica::AssembleStiffness() {
    const auto s = static_cast<size_t>(storeys);
    for (auto& row : matrix)
        std::fill(row.begin(), row.end(), 0.0);
    for (size_t i = 0; i < s; ++i) {
        const ModalStorey& st = m_input[i];
        std::array<std::array<double, 3>, 3> k{};
        for (const ParModelRec& par : st.walls) {
            for (const SegmentRec& seg : par.segments) {
                // Lever arms about the mean vertical axis instead of the storey reference point.
                const double dx = st.originX + seg.dx - m_meanX;
                const double dy = st.originY + seg.dy - m_meanY;
                // r1 is the offset across the segment's direction and r2 the offset along it, both
                // about the mean axis; they replace the stored r1 and r2 that StoreysCanVibrate
                // uses.
                const double r1 = dy * seg.dirCos - dx * seg.dirSin;
                const double r2 = dy * seg.dirSin + dx * seg.dirCos;
                AddSegmentStiffness(k, seg, r1, r2);
            }
        }
        // The storey joins floor i to the floor below (the ground for i = 0).
        const std::array<size_t, 3> here{i, s + i, 2 * s + i};
        // For x alone and two storeys of stiffness k1 and k2 this gives [[k1 + k2, −k2], [−k2,
        // k2]]: storey 1 adds k2 to both diagonal terms and −k2 off the diagonal, while storey 0
        // adds only k1 to its own term.
        for (size_t a = 0; a < 3; ++a) {
            for (size_t b = 0; b < 3; ++b) {
                matrix[here[a]][here[b]] += k[a][b];
                if (i == 0) continue;
                const std::array<size_t, 3> below{i - 1, s + i - 1, 2 * s + i - 1};
                matrix[below[a]][below[b]] += k[a][b];
                matrix[below[a]][here[b]] -= k[a][b];
                matrix[here[a]][below[b]] -= k[a][b];
            }
        }
    }
}

double cDinamica::ScaleByMasses() {
    const auto s = static_cast<size_t>(storeys);
    const auto n = static_cast<size_t>(dofCount);
    double total = 0;
    for (size_t i = 0; i < s; ++i) {
        const ModalStorey& st = m_input[i];
        // In centre-of-mass motions q the mass matrix is diag(w, w, I). The passes below apply T
        // and then divide by √w and √I, first on the columns of every row and then on the rows, so
        // the result stays symmetric.
        storeyRows[i + 1] = {std::sqrt(st.weight), std::sqrt(st.inertia), st.massX - m_meanX,
                             st.massY - m_meanY, st.elevation};
        total += st.weight;
    }
    // With the storey model's clockwise rotation the mean-axis motions are
    // ux = qx − dyG·θ and uy = qy + dxG·θ of the centre-of-mass motions q.
    for (size_t j = 0; j < n; ++j) {
        auto& row = matrix[j];
        for (size_t i = 0; i < s; ++i) {
            const auto& r = storeyRows[i + 1];
            // The rotation entry is updated before the x and y entries are divided, because T
            // reads them unscaled: the θ column of K T is Kθ − dyG Kx + dxG Ky.
            row[2 * s + i] += -r[3] * row[i] + r[2] * row[s + i];
            row[i] /= r[0];
            row[s + i] /= r[0];
            row[2 * s + i] /= r[1];
        }
    }
    for (size_t i = 0; i < s; ++i) {
        const auto& r = storeyRows[i + 1];
        auto& rx = matrix[i];
        auto& ry = matrix[s + i];
        auto& rt = matrix[2 * s + i];
        for (size_t j = 0; j < n; ++j) {
            // Tᵀ is applied on the rows in the same way, again before the divisions.
            rt[j] += -r[3] * rx[j] + r[2] * ry[j];
            rx[j] /= r[0];
            ry[j] /= r[0];
            rt[j] /= r[1];
        }
    }
    return total;
}

double cDinamica::ParticipationFactors() {
    const auto s = static_cast<size_t>(storeys);
    const auto n = static_cast<size_t>(dofCount);
    for (auto& v : m_loads)
        v.assign(n, 0.0);
    double sm = 0, smz = 0, smz2 = 0;
    for (size_t i = 0; i < s; ++i) {
        const auto& r = storeyRows[i + 1];
        const double m = r[0] * r[0], z = r[4];
        // Ground motion along x or y moves every centre of mass by one; about the mean axis that
        // is the load (m, 0, m·dyG) or (0, m, −m·dxG).
        m_loads[0][i] = m;
        m_loads[0][2 * s + i] = m * r[3];
        m_loads[1][s + i] = m;
        m_loads[1][2 * s + i] = -m * r[2];
        sm += m;
        smz += m * z;
        smz2 += m * z * z;
    }
    // c scales the linear shape f = c z so that Σ m f² = Σ m f, a unit participation of the shape
    // itself. With equal weights at 3000 and 6000 mm, c = 9000/45e6 = 2e-4 and f = 0.6 and 1.2. A
    // zero Σ m z leaves the linear loads at zero.
    const double c = smz != 0 ? smz / smz2 : 0.0;
    for (size_t i = 0; i < s; ++i) {
        const double f = storeyRows[i + 1][4] * c;
        // Each linear load is the uniform load scaled by the storey's f, rotation entry included.
        for (size_t dof : {i, s + i, 2 * s + i}) {
            m_loads[2][dof] = m_loads[0][dof] * f;
            m_loads[3][dof] = m_loads[1][dof] * f;
        }
    }
    return sm;
}

void cDinamica::ComputeModes() {
    const auto s = static_cast<size_t>(storeys);
    const double total = ParticipationFactors();
    // The shapes come out mass-normalised, so after dividing by rootTotal a squared uniform factor
    // is that mode's share of the total weight.
    const double rootTotal = total > 0 ? std::sqrt(total) : 0.0;
    for (size_t i = 0; i < static_cast<size_t>(keptModes); ++i) {
        auto& row = matrix[i];
        const double lambda = eigenvalues[i];
        if (!(lambda > 0) || rootTotal == 0) {
            // No stiffness in this mode: no period and no shape rather than a division by zero.
            periods[i] = 0;
            std::fill(row.begin(), row.end(), 0.0);
            for (auto& p : participation)
                p[i] = 0;
            continue;
        }
        // Masses are weights, so ω = √(g λ): λ = 1/cm gives ω = √981 ≈ 31.3 rad/s and a period of
        // 6.283/31.3 ≈ 0.20 s.
        periods[i] = kTwoPi / std::sqrt(kGravity * lambda);
        for (double& v : row)
            v /= lambda;
        for (size_t j = 0; j < s; ++j) {
            const auto& r = storeyRows[j + 1];
            row[j] /= r[0];
            row[s + j] /= r[0];
            row[2 * s + j] /= r[1];
            row[j] -= r[3] * row[2 * s + j];
            row[s + j] += r[2] * row[2 * s + j];
        }
        // Dotting the mean-axis shape with the mean-axis loads gives Σ m qx (or qy), the
        // participation in centre-of-mass terms.
        participation[0][i] = Dot(row, m_loads[0]) / rootTotal;
        participation[1][i] = Dot(row, m_loads[1]) / rootTotal;
        participation[3][i] = Dot(row, m_loads[2]) / rootTotal;
        participation[4][i] = Dot(row, m_loads[3]) / rootTotal;
    }
}

void DominantModes(std::span<const ModeRec> modes, PushoverBlock& block) {
    double best = 0, second = 0;
    int16_t bestMode = 0, secondMode = 0;
    for (size_t i = 0; i < modes.size(); ++i) {
        const ModeRec& m = modes[i];
        // Distribution 0 is the linear one, as StoreyForceDistributions fills slot 0, and any
        // other value uses the uniform factors.
        const bool linear = block.distribution == 0;
        const double a = linear ? m.partLinearX : m.partUniformX;
        const double b = linear ? m.partLinearY : m.partUniformY;
        const double v = std::abs(b * b * block.sinAngle + a * a * block.cosAngle);
        // Each mode is measured by its squared participations weighed by the block's direction.
        // Ties keep the earlier mode, and when every measure is zero both indices stay 0. Measures
        // 0.5, 0.8 and 0.3 give modes 1 and 0.
        if (v > best) {
            second = best;
            secondMode = bestMode;
            best = v;
            bestMode = static_cast<int16_t>(i);
        } else if (v > second) {
            second = v;
            secondMode = static_cast<int16_t>(i);
        }
    }
    block.dominantModes = {bestMode, secondMode};
    block.modeMeasures = {best, second};
}

void DominantModes() {
    // Without both an analysis and its results nothing changes; otherwise every block of every
    // angle is refreshed.
    if (!analisi || !risAnalisi) return;
    for (auto& angles : risAnalisi->blocks)
        for (PushoverBlock& block : angles)
            DominantModes(AnalysisModes(), block);
}

double ModalStoreyForce(std::span<const ModeRec> modes, int distribution, double storeyShear) {
    double eta = 1.0;
    int spectrum = 4;
    // Without Ntc2008InForce, spectrum 4 is used with η = 1. With it, spectrum 1 is reduced by η =
    // 100/qo, qo being stored in hundredths: a stored 250 gives η = 0.4.
    if (Ntc2008InForce()) {
        const int qo = projectSettings.seismicSite.spectrumFactor[2][0];
        // A missing behaviour factor leaves the elastic spectrum unreduced.
        eta = qo > 0 ? 100.0 / qo : 1.0;
        spectrum = 1;
    }
    double sum = 0;
    for (const ModeRec& m : modes) {
        const bool linear = distribution == 0;
        const double a = linear ? m.partLinearX : m.partUniformX;
        const double b = linear ? m.partLinearY : m.partUniformY;
        // Each mode adds its spectral value at its own period times a² + b², so both directions
        // count.
        sum += ElasticSpectrum(spectrum, eta, m.period) * (a * a + b * b) * storeyShear;
    }
    return 0.5 * sum;
}

double ModalStoreyForce(int distribution, int level) {
    // No analysis, a level outside the table or a distribution other than 0 or 1 gives 0.
    if (!analisi || level < 0 || level >= kMaxLiv || distribution < 0 || distribution > 1)
        return 0.0;
    const double v =
        livTable[static_cast<size_t>(level)].storeyForce[static_cast<size_t>(distribution)];
    return ModalStoreyForce(AnalysisModes(), distribution, v);
}
