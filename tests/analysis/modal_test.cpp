// Modal analysis of the storey model, checked against closed forms and against an independent
// generalised eigen-solve of K·φ = λ·M·φ.
#include <gtest/gtest.h>

#include <Eigen/Dense>
#include <cmath>
#include <numbers>
#include <string>
#include <vector>

#include "analysis/Uncheck.h"
#include "analysis/Undin.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "resources/Ustrings.h"
#include "tests/support/Segments.h"

namespace {

constexpr double kG = 981.0;

struct Building {
    std::vector<std::vector<ParModelRec>> walls; // per storey
    std::vector<ModalStorey> storeys;
    double meanX = 0, meanY = 0;
};

// A plan of 1200 x 900 cm with unequal walls on its four sides and one oblique wall, softer
// and lighter going up, with each storey's centre of mass off its centre of stiffness and its
// segments measured from a reference point of its own.
Building EccentricBuilding(int storeyCount) {
    Building b;
    b.walls.resize(static_cast<size_t>(storeyCount));
    for (int i = 0; i < storeyCount; ++i) {
        const double f = 1.0 - 0.08 * i;
        const double ox = 100 + 10 * i, oy = -50 + 5 * i;
        const double c30 = std::sqrt(3.0) / 2, s30 = 0.5;
        auto seg = [&](double x, double y, double c, double s, double k) {
            return MakeSegment(x, y, c, s, k * f, 0.05 * k * f, ox, oy);
        };
        auto& w = b.walls[static_cast<size_t>(i)];
        w.push_back(WallOf({seg(500, 0, 1, 0, 8000), seg(700, 900, 1, 0, 3000)}));
        w.push_back(WallOf({seg(0, 450, 0, 1, 5000), seg(1200, 300, 0, 1, 9000)}));
        w.push_back(WallOf({seg(600, 450, c30, s30, 2500)}));
    }
    for (int i = 0; i < storeyCount; ++i) {
        const double weight = 300000 - 20000 * i;
        b.storeys.push_back({b.walls[static_cast<size_t>(i)], 100.0 + 10 * i, -50.0 + 5 * i, weight,
                             weight * (1200.0 * 1200 + 900.0 * 900) / 12, 520.0 + 40 * i,
                             380.0 - 25 * i, 3200.0 * (i + 1)});
    }
    auto mean = MeanMassCentre(b.storeys);
    b.meanX = mean[0];
    b.meanY = mean[1];
    return b;
}

// The reference problem, built from first principles: a floor point at (dx, dy) from the axis
// moves by (ux + θ·dy, uy − θ·dx), so a segment stretches by a1·u along its wall, a1 =
// (c, s, dy·c − dx·s), and by a2·u across it, a2 = (s, −c, dy·s + dx·c); a storey joins its
// floor to the one below. The mass of a floor is its weight at the centre of mass plus its
// rotational inertia, written in the same motions.
struct Reference {
    Eigen::MatrixXd k, m;
    Eigen::VectorXd lambda;
    Eigen::MatrixXd phi; // columns M-normalised
};

Reference Solve(const Building& b) {
    const auto s = static_cast<Eigen::Index>(b.storeys.size());
    Reference r;
    r.k = Eigen::MatrixXd::Zero(3 * s, 3 * s);
    r.m = Eigen::MatrixXd::Zero(3 * s, 3 * s);
    for (Eigen::Index i = 0; i < s; ++i) {
        const ModalStorey& st = b.storeys[static_cast<size_t>(i)];
        Eigen::Matrix3d ks = Eigen::Matrix3d::Zero();
        for (const ParModelRec& par : st.walls) {
            for (const SegmentRec& seg : par.segments) {
                const double dx = st.originX + seg.dx - b.meanX;
                const double dy = st.originY + seg.dy - b.meanY;
                const double c = seg.dirCos, sn = seg.dirSin;
                Eigen::Vector3d a1(c, sn, dy * c - dx * sn), a2(sn, -c, dy * sn + dx * c);
                ks += seg.k1 * a1 * a1.transpose() + seg.k2 * a2 * a2.transpose();
            }
        }
        const Eigen::Index here[3] = {i, s + i, 2 * s + i};
        for (int p = 0; p < 3; ++p) {
            for (int q = 0; q < 3; ++q) {
                r.k(here[p], here[q]) += ks(p, q);
                if (i == 0) continue;
                const Eigen::Index below[3] = {i - 1, s + i - 1, 2 * s + i - 1};
                r.k(below[p], below[q]) += ks(p, q);
                r.k(below[p], here[q]) -= ks(p, q);
                r.k(here[p], below[q]) -= ks(p, q);
            }
        }
        const double w = st.weight, gx = st.massX - b.meanX, gy = st.massY - b.meanY;
        r.m(i, i) = w;
        r.m(s + i, s + i) = w;
        r.m(i, 2 * s + i) = r.m(2 * s + i, i) = w * gy;
        r.m(s + i, 2 * s + i) = r.m(2 * s + i, s + i) = -w * gx;
        r.m(2 * s + i, 2 * s + i) = st.inertia + w * (gx * gx + gy * gy);
    }
    Eigen::GeneralizedSelfAdjointEigenSolver<Eigen::MatrixXd> es(r.k, r.m);
    EXPECT_EQ(es.info(), Eigen::Success);
    r.lambda = es.eigenvalues(); // ascending: longest period first
    r.phi = es.eigenvectors();
    return r;
}

Eigen::VectorXd ShapeOf(const ModeRec& mode, Eigen::Index s) {
    Eigen::VectorXd u(3 * s);
    for (Eigen::Index j = 0; j < s; ++j) {
        const auto& t = mode.shape[static_cast<size_t>(j)];
        u(j) = t[0];
        u(s + j) = t[1];
        u(2 * s + j) = t[2];
    }
    return u;
}

class Modal : public ::testing::Test {
protected:
    void SetUp() override {
        projectSettings = projectSettingsDefaults;
        DeleteCheckMessages();
    }
    void TearDown() override {
        projectSettings = projectSettingsDefaults;
        DeleteCheckMessages();
    }
};

} // namespace

TEST_F(Modal, OneSymmetricStoreyHasTheSingleDegreePeriods) {
    // Walls symmetric about the centre of mass (600, 400): 2 x 6000 kgf/cm along x,
    // 2 x 4000 along y, so each translation is a one-degree system T = 2π·√(W / (g·K)).
    std::vector<ParModelRec> walls{
        WallOf({MakeSegment(600, 100, 1, 0, 6000, 0), MakeSegment(600, 700, 1, 0, 6000, 0)}),
        WallOf({MakeSegment(100, 400, 0, 1, 4000, 0), MakeSegment(1100, 400, 0, 1, 4000, 0)})};
    const double w = 150000;
    std::vector<ModalStorey> storeys{
        {walls, 0, 0, w, w * (1000.0 * 1000 + 600.0 * 600) / 12, 600, 400, 3000}};
    cDinamica dyn(storeys, 600, 400);
    std::vector<ModeRec> modes(kMaxModes);
    ASSERT_EQ(dyn.Run(modes), 3);
    const double tx = 2 * std::numbers::pi * std::sqrt(w / (kG * 12000));
    const double ty = 2 * std::numbers::pi * std::sqrt(w / (kG * 8000));
    // Torsion: Kθθ = 2·6000·300² + 2·4000·500² against J; the stiffer mode comes last.
    const double tt = 2 * std::numbers::pi *
                      std::sqrt(w * (1000.0 * 1000 + 600.0 * 600) / 12 /
                                (kG * (2 * 6000 * 300.0 * 300 + 2 * 4000 * 500.0 * 500)));
    EXPECT_NEAR(modes[0].period, ty, 1e-12 * ty);
    EXPECT_NEAR(modes[1].period, tx, 1e-12 * tx);
    EXPECT_NEAR(modes[2].period, tt, 1e-12 * tt);
    // The y mode moves along y only and carries all of the mass in y.
    EXPECT_NEAR(std::abs(modes[0].partUniformY), 1.0, 1e-12);
    EXPECT_NEAR(modes[0].partUniformX, 0.0, 1e-12);
    EXPECT_NEAR(std::abs(modes[1].partUniformX), 1.0, 1e-12);
    EXPECT_NEAR(modes[0].shape[0][0], 0.0, 1e-15);
    // A mass-normalised translation: W·u² = 1.
    EXPECT_NEAR(std::abs(modes[0].shape[0][1]), 1 / std::sqrt(w), 1e-12 / std::sqrt(w));
}

TEST_F(Modal, EqualTranslationsOfASquarePlanSettle) {
    // Four equal walls on a 1000 cm square: the x and y modes share one period, and the
    // ordering test of the sweeps must not keep swapping them.
    std::vector<ParModelRec> walls{
        WallOf({MakeSegment(500, 0, 1, 0, 5000, 0), MakeSegment(500, 1000, 1, 0, 5000, 0)}),
        WallOf({MakeSegment(0, 500, 0, 1, 5000, 0), MakeSegment(1000, 500, 0, 1, 5000, 0)})};
    const double w = 200000;
    std::vector<ModalStorey> storeys{{walls, 0, 0, w, w * 2e6 / 12, 500, 500, 3000}};
    cDinamica dyn(storeys, 500, 500);
    std::vector<ModeRec> modes(kMaxModes);
    ASSERT_EQ(dyn.Run(modes), 3);
    const double t = 2 * std::numbers::pi * std::sqrt(w / (kG * 10000));
    EXPECT_NEAR(modes[0].period, t, 1e-12 * t);
    EXPECT_NEAR(modes[1].period, t, 1e-12 * t);
    const double px = modes[0].partUniformX * modes[0].partUniformX +
                      modes[1].partUniformX * modes[1].partUniformX;
    EXPECT_NEAR(px, 1.0, 1e-12);
}

TEST_F(Modal, MassParticipationsAddUpOverAllModes) {
    Building b = EccentricBuilding(4);
    cDinamica dyn(b.storeys, b.meanX, b.meanY);
    std::vector<ModeRec> modes(kMaxModes);
    ASSERT_EQ(dyn.Run(modes), 12);
    double ux = 0, uy = 0, lx = 0, ly = 0;
    for (int i = 0; i < 12; ++i) {
        ux += modes[i].partUniformX * modes[i].partUniformX;
        uy += modes[i].partUniformY * modes[i].partUniformY;
        lx += modes[i].partLinearX * modes[i].partLinearX;
        ly += modes[i].partLinearY * modes[i].partLinearY;
    }
    // Round-off over twelve modes of mixed scale (cm and rad) stays well below 1e-10.
    EXPECT_NEAR(ux, 1.0, 1e-10);
    EXPECT_NEAR(uy, 1.0, 1e-10);
    // The linear vectors are the uniform ones times z·ΣWz/ΣWz², so over all modes they give
    // (ΣWz)² / (ΣW·ΣWz²).
    double sw = 0, swz = 0, swz2 = 0;
    for (const ModalStorey& s : b.storeys) {
        sw += s.weight;
        swz += s.weight * s.elevation;
        swz2 += s.weight * s.elevation * s.elevation;
    }
    EXPECT_NEAR(lx, swz * swz / (sw * swz2), 1e-10);
    EXPECT_NEAR(ly, swz * swz / (sw * swz2), 1e-10);
}

TEST_F(Modal, EccentricBuildingsAgreeWithAGeneralisedEigenSolver) {
    for (int storeyCount : {1, 2, 3, 4, 7}) {
        SCOPED_TRACE(std::to_string(storeyCount) + " storeys");
        Building b = EccentricBuilding(storeyCount);
        cDinamica dyn(b.storeys, b.meanX, b.meanY);
        std::vector<ModeRec> modes(kMaxModes);
        const int kept = dyn.Run(modes);
        // Seven storeys have 21 modes, of which the 18 of longest period are kept.
        ASSERT_EQ(kept, std::min(3 * storeyCount, kMaxModes));
        Reference ref = Solve(b);
        const Eigen::Index s = storeyCount;
        const double rootW = std::sqrt(ref.m.diagonal().head(s).sum());
        Eigen::VectorXd ix = Eigen::VectorXd::Zero(3 * s), iy = Eigen::VectorXd::Zero(3 * s);
        ix.head(s).setOnes();
        iy.segment(s, s).setOnes();
        for (int i = 0; i < kept; ++i) {
            SCOPED_TRACE("mode " + std::to_string(i));
            const double t = 2 * std::numbers::pi / std::sqrt(kG * ref.lambda(i));
            EXPECT_NEAR(modes[i].period, t, 1e-9 * t);
            Eigen::VectorXd phi = ref.phi.col(i);
            Eigen::VectorXd u = ShapeOf(modes[i], s);
            if (phi.dot(ref.m * u) < 0) phi = -phi;
            // Both shapes have unit M-norm, so the M-norm of their difference is relative.
            const Eigen::VectorXd d = u - phi;
            EXPECT_LT(std::sqrt(d.dot(ref.m * d)), 1e-9);
            EXPECT_NEAR(modes[i].partUniformX, phi.dot(ref.m * ix) / rootW, 1e-9);
            EXPECT_NEAR(modes[i].partUniformY, phi.dot(ref.m * iy) / rootW, 1e-9);
        }
    }
}

TEST_F(Modal, StoreysThatCannotVibrateAreReportedNotDividedBy) {
    struct Case {
        const char* name;
        void (*spoil)(Building&);
        int textId;
    };
    const Case cases[] = {
        {"zero weight", [](Building& b) { b.storeys[1].weight = 0; }, 40801},
        {"zero inertia", [](Building& b) { b.storeys[1].inertia = 0; }, 40802},
        {"singular stiffness",
         [](Building& b) {
             // Only the walls along x are left, with no stiffness across them.
             for (ParModelRec& par : b.walls[1])
                 for (SegmentRec& seg : par.segments)
                     if (seg.dirSin != 0) seg.k1 = 0;
             for (ParModelRec& par : b.walls[1])
                 for (SegmentRec& seg : par.segments)
                     seg.k2 = 0;
         },
         40803},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DeleteCheckMessages();
        Building b = EccentricBuilding(3);
        c.spoil(b);
        cDinamica dyn(b.storeys, b.meanX, b.meanY);
        std::vector<ModeRec> modes(kMaxModes);
        modes[0].period = 7.5;
        EXPECT_EQ(dyn.Run(modes), 0);
        EXPECT_EQ(modes[0].period, 7.5); // the buffer is left alone
        ASSERT_NE(checkMessages, nullptr);
        ASSERT_EQ(checkMessages->size(), 1u);
        // The message names the level of the storey: storey 1 is level 2.
        EXPECT_EQ(checkMessages->front(), LoadStr(c.textId) + "2");
    }
}

TEST_F(Modal, DominantModesFollowTheIncidenceAngle) {
    ModeRec alongY{}, alongX{}, torsion{};
    alongY.partUniformY = 0.9;
    alongY.partLinearY = 0.2;
    alongX.partUniformX = 0.8;
    alongX.partLinearX = 0.95;
    torsion.partUniformX = 0.3;
    torsion.partUniformY = 0.1;
    const ModeRec modes[] = {alongY, alongX, torsion};
    struct Row {
        int16_t distribution;
        double angleDeg;
        int16_t best, second;
        double bestMeasure;
    };
    // Measure |b²·sin θ + a²·cos θ| with (a, b) the x and y participations of the block's
    // distribution.
    const Row rows[] = {
        {1, 0, 1, 2, 0.64},
        {1, 90, 0, 2, 0.81},
        {0, 0, 1, 0, 0.9025},
        {0, 90, 0, 1, 0.04}, // cos 90° is not quite zero in doubles
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.angleDeg);
        PushoverBlock block{};
        block.distribution = row.distribution;
        block.cosAngle = std::cos(row.angleDeg * std::numbers::pi / 180);
        block.sinAngle = std::sin(row.angleDeg * std::numbers::pi / 180);
        DominantModes(modes, block);
        EXPECT_EQ(block.dominantModes[0], row.best);
        EXPECT_EQ(block.dominantModes[1], row.second);
        EXPECT_NEAR(block.modeMeasures[0], row.bestMeasure, 1e-12);
    }
}

TEST_F(Modal, ModalStoreyForceOnThePlateauScalesWithTheBehaviourFactor) {
    projectSettings.normativeCode = 0;
    const auto& cp = projectSettings.seismicSite.cornerPeriods[2][0]; // SLV, horizontal
    const double plateau = 0.5 * (cp[0] + cp[1]) * 0.01;
    ModeRec mode{};
    mode.period = plateau;
    mode.partUniformX = 0.6;
    mode.partUniformY = 0.8;
    const ModeRec modes[] = {mode};
    projectSettings.seismicSite.spectrumFactor[2][0] = 100;
    const double elastic = ModalStoreyForce(modes, 1, 50000);
    // On the plateau Se = ag·S·η·F0, so q0 = 3 gives a third; the participations add to 1,
    // and the linear distribution reads the linear participations, here zero.
    EXPECT_NEAR(elastic, 0.5 * ElasticSpectrum(1, 1.0, plateau) * 50000, 1e-9 * elastic);
    projectSettings.seismicSite.spectrumFactor[2][0] = 300;
    EXPECT_NEAR(ModalStoreyForce(modes, 1, 50000), elastic / 3, 1e-9 * elastic);
    EXPECT_EQ(ModalStoreyForce(modes, 0, 50000), 0.0);
}
