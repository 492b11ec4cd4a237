// Every limit state of a pushover case lies on its computed capacity curve, no later than where
// the force, after its peak, first falls below the SLC share of the peak: the example house
// with its masonry a tenth (and an eighth) as stiff, whose curves lose their force before the
// storeys reach the damage drift; and over the family of softened, weakened and D.M. 1996
// buildings, every state a point of the curve, in the order of the code's states, the first
// limit among them wherever a segment passed it.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "model/Ueedf.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/PushoverFamily.h"

using namespace LimitSlot;

TEST(CapacityCurveEnd, SoftenedMasonryKeepsEveryStateOnTheCurve) {
    ScriptedHost host;
    for (int n : {10, 8}) {
        SCOPED_TRACE("E / " + std::to_string(n));
        ASSERT_TRUE(AnalyseChangedExample([n] {
            for (MurRec& m : murTable) {
                m.E /= n;
                m.G /= n;
            }
        }));
        ASSERT_EQ(projectSettings.normativeCode, 0);
        const double slc = projectSettings.residualForceSlc * 0.01;
        const double slv = std::min(projectSettings.residualForceSlv * 0.01, 0.995);
        for (int d = 0; d < risAnalisi->DistributionCount(); ++d) {
            for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
                SCOPED_TRACE(testing::Message() << "case " << d << " " << k);
                const PushoverBlock& b = *risAnalisi->Block(d, k);
                const int last = b.pointCount - 1;
                ASSERT_GT(last, 1);
                const CurvePoint& end = b.curve[static_cast<size_t>(last)];
                const double peak = b.statePoints[4].baseShear;
                // Up to its last point the curve never fell below the SLC share of the peak it
                // had reached; it ends at that share, where the force first crossed it.
                double reached = 0;
                for (int i = 1; i < last; ++i) {
                    const double f = b.curve[static_cast<size_t>(i)].baseShear;
                    EXPECT_GE(f, slc * reached) << "point " << i;
                    reached = std::max(reached, f);
                }
                EXPECT_NEAR(end.baseShear, slc * peak, 1e-9 * peak);
                EXPECT_EQ(b.statePoints[6].step, last);
                // SLV where the force fell below its share with a segment past its ultimate
                // limit, or at the end of the curve.
                const CurvePoint& v = b.statePoints[5];
                if (v.step != last) {
                    EXPECT_NEAR(v.baseShear, slv * peak, 1e-9 * peak);
                }
                // Every state within the curve, in the order of the code's limit states.
                double before = 0;
                for (int ls = 0; ls < 4; ++ls) {
                    SCOPED_TRACE(ls);
                    const int state = ls == 0 ? 2 : ls == 1 ? 3 : ls == 2 ? 5 : 6;
                    const CurvePoint& p = b.statePoints[static_cast<size_t>(state)];
                    EXPECT_GE(p.step, 1);
                    EXPECT_LE(p.step, last);
                    EXPECT_LE(p.displacement, end.displacement);
                    EXPECT_GE(p.displacement, before);
                    before = p.displacement;
                    // The bilinear system is read off the curve up to the state: no ultimate
                    // displacement past the curve's, and a PGA factor the search found below
                    // its ceiling.
                    const auto& r = LimitStateResult(b, ls).slots;
                    EXPECT_LE(r[kCapacity], end.displacement);
                    EXPECT_LT(r[kCapacity], 100.0);
                    EXPECT_GT(r[kYieldForce], 0.0);
                    EXPECT_TRUE(std::isfinite(r[kPgaFactor]));
                    EXPECT_LT(r[kPgaFactor], 100.0);
                }
            }
        }
    }
    FreeModel();
}

namespace {

// What a scan recorded of its curve and states, to compare two analyses of one building.
struct ScanRecord {
    std::vector<CurvePoint> curve;
    std::array<CurvePoint, 7> states;
    std::array<double, 7> loadFactors;
};

std::vector<ScanRecord> Scans() {
    std::vector<ScanRecord> out;
    for (int d = 0; d < risAnalisi->DistributionCount(); ++d)
        for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
            const PushoverBlock& b = *risAnalisi->Block(d, k);
            ScanRecord r;
            r.curve.assign(b.curve.begin(), b.curve.begin() + std::max<int>(b.pointCount, 0));
            std::copy_n(b.statePoints.begin(), 7, r.states.begin());
            std::copy_n(b.loadFactors.begin(), 7, r.loadFactors.begin());
            out.push_back(r);
        }
    return out;
}

bool SamePoint(const CurvePoint& a, const CurvePoint& b) {
    return a.step == b.step && a.displacement == b.displacement && a.baseShear == b.baseShear;
}

} // namespace

TEST(CapacityCurveEnd, EveryStateIsAPointOfTheCurveInOrderOverTheFamily) {
    ScriptedHost host;
    std::vector<ScanRecord> lShaped;
    int firstLimits = 0;
    for (const PushoverFamilyCase& c : PushoverFamily()) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.analyse());
        ASSERT_EQ(projectSettings.normativeCode, c.code);
        for (int d = 0; d < risAnalisi->DistributionCount(); ++d) {
            for (int k = 0; k < risAnalisi->AngleCount(); ++k) {
                SCOPED_TRACE(testing::Message() << "case " << d << " " << k);
                const PushoverBlock& b = *risAnalisi->Block(d, k);
                const int last = b.pointCount - 1;
                ASSERT_GT(last, 1);
                // The peak is the largest force of the whole curve, its elastic limit included
                // (E / 30, constant distribution, 225°: no later point rises past it).
                double top = 0;
                for (int i = 1; i <= last; ++i)
                    top = std::max(top, b.curve[static_cast<size_t>(i)].baseShear);
                // Each state is the curve's point at its step, the peak its largest force; the
                // first limit alone is left unrecorded, by a curve with no segment past it.
                const bool firstLimit = b.limitCounts[1] > 0;
                firstLimits += firstLimit;
                for (size_t s = 0; s < 7; ++s) {
                    SCOPED_TRACE(testing::Message() << "state " << s);
                    const CurvePoint& p = b.statePoints[s];
                    if (s == 1 && !firstLimit) continue;
                    ASSERT_GE(p.step, 1);
                    ASSERT_LE(p.step, last);
                    const CurvePoint& on = b.curve[static_cast<size_t>(p.step)];
                    EXPECT_EQ(p.displacement, on.displacement);
                    EXPECT_EQ(p.baseShear, on.baseShear);
                }
                EXPECT_EQ(b.statePoints[4].baseShear, top);
                // The curve that passed its first limit has its acceleration there, a1 (the
                // cracking factor fsf under D.M. 1996), no greater than the peak's, au.
                if (firstLimit) {
                    const auto& first = b.limitStates[1].slots;
                    EXPECT_GT(first[kAcceleration], 0.0);
                    EXPECT_LE(first[kAcceleration], b.limitStates[4].slots[kAcceleration]);
                    if (c.code == 1) {
                        EXPECT_GT(first[kCapacityRatio], 0.0);
                    }
                }
                // A curve that lost its force ends at the code's share of that peak.
                const double share = c.code == 1 ? 0.85 : projectSettings.residualForceSlc * 0.01;
                if (b.pointCount < kMaxCurvePoints && b.loadFactors[6] > 0) {
                    EXPECT_NEAR(b.curve[static_cast<size_t>(last)].baseShear, share * top,
                                1e-9 * top);
                }
                // SLO, SLD, SLV, SLC along the curve, and the peak no later than SLC.
                const CurvePoint* before = &b.statePoints[2];
                for (size_t s : {3, 5, 6}) {
                    const CurvePoint& p = b.statePoints[s];
                    EXPECT_GE(p.step, before->step) << "state " << s;
                    EXPECT_GE(p.displacement, before->displacement) << "state " << s;
                    before = &p;
                }
                EXPECT_LE(b.statePoints[4].step, b.statePoints[6].step);
            }
        }
        // The D.M. 1996 scan reads no NTC 2008 residual force: the house's two settings give
        // one analysis.
        if (c.name.find("SLV residual") != std::string::npos) {
            const std::vector<ScanRecord> scans = Scans();
            if (lShaped.empty()) {
                lShaped = scans;
                continue;
            }
            ASSERT_EQ(scans.size(), lShaped.size());
            for (size_t i = 0; i < scans.size(); ++i) {
                SCOPED_TRACE(i);
                ASSERT_EQ(scans[i].curve.size(), lShaped[i].curve.size());
                for (size_t j = 0; j < scans[i].curve.size(); ++j)
                    EXPECT_TRUE(SamePoint(scans[i].curve[j], lShaped[i].curve[j])) << j;
                for (size_t s = 0; s < 7; ++s) {
                    EXPECT_TRUE(SamePoint(scans[i].states[s], lShaped[i].states[s])) << s;
                    EXPECT_EQ(scans[i].loadFactors[s], lShaped[i].loadFactors[s]) << s;
                }
            }
        }
    }
    EXPECT_FALSE(lShaped.empty());
    EXPECT_GT(firstLimits, 0);
    FreeModel();
}
