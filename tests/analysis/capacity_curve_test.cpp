// Every limit state of a pushover case lies on its computed capacity curve, no later than where
// the force, after its peak, first falls below the SLC share of the peak: the example house
// with its masonry a tenth (and an eighth) as stiff, whose curves lose their force before the
// storeys reach the damage drift.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <string>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "model/Ueedf.h"
#include "tests/support/ExampleHouse.h"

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
