#pragma once
// The buildings whose pushover curves and verdicts the tests read over the range a user can
// reach: the example under NTC 2008 with its masonry softened (E and G divided, or set to a
// few kgf/cm2, values the masonry table accepts), weakened, or with drifts that bring SLO past
// the peak and leave SLD unreached, the example under D.M. 1996 with two minimum ultimate
// factors and two seismic coefficients, and with the constant distribution alone selected as a
// file may hold it, and the L-shaped house under D.M. 1996 with two residual forces for SLV (an
// NTC 2008 option its results must not read). Both buildings also with their masonry softened
// down to a thousandth (E and G) or to E = 5 000 kgf/cm2 under NTC 2008, each distribution
// selected in turn, whose storeys reach the first limit in the step of another state, and under
// D.M. 1996 with cracking ductilities df from 1,0 to 2,5, whose cracking limit comes with SLO.
#include <functional>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "shell/Usettings.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/LShapedHouse.h"

struct PushoverFamilyCase {
    std::string name;
    // Replaces the model with the case analysed; false when it cannot be made or analysed.
    std::function<bool()> analyse;
    int code = 0; // 0 NTC 2008, 1 D.M. 1996
};

namespace pushoverfamily {

inline bool ExampleWith(const std::function<void()>& change) {
    return AnalyseChangedExample(change);
}

// The example under D.M. 1996, zone 2, with the minimum ultimate factor and the seismic
// coefficient C given in hundredths, and the distribution selection given.
inline bool Dm96Example(int16_t gammaU, int16_t intensity, int16_t distribution = 0) {
    return ExampleWith([=] {
        CommitNormativeCode(1);
        CommitDmZone(2);
        projectSettings.seismicSite.dmSafetyUltimate = gammaU;
        projectSettings.seismicSite.dmIntensity = intensity;
        projectSettings.pushoverDistribution = distribution;
    });
}

// The L-shaped house under a code with a change made to its data, analysed.
inline bool LShapedWith(int code, const std::function<void()>& change) {
    ScriptedHost host;
    if (!BuildLShapedHouse(code)) return false;
    change();
    NoCommandWindows windows;
    modelState[4] = modelState[5] = modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
}

inline bool LShapedDm96(int16_t residualForceSlv) {
    return LShapedWith(1, [=] { projectSettings.residualForceSlv = residualForceSlv; });
}

// Every masonry's E and G divided by n (n > 0), or E set to -n hundredths of kgf/cm2, with the
// distribution selection given.
inline std::function<void()> Softened(int n, int16_t distribution) {
    return [=] {
        projectSettings.pushoverDistribution = distribution;
        for (MurRec& m : murTable) {
            if (n < 0) {
                m.E = -n;
                continue;
            }
            m.E /= n;
            m.G /= n;
        }
    };
}

// Every masonry's D.M. 1996 cracking ductility in hundredths, as typed in the masonry table with
// its mechanical values locked.
inline std::function<void()> Cracking(int32_t df) {
    return [=] {
        for (MurRec& m : murTable) {
            m.lockMechanical = 1;
            m.ductCrackOld = df;
        }
    };
}

} // namespace pushoverfamily

inline std::vector<PushoverFamilyCase> PushoverFamily() {
    using namespace pushoverfamily;
    std::vector<PushoverFamilyCase> cases;
    cases.push_back({"example at catalogue values", [] { return LoadAnalysedExample(); }});
    for (int n : {8, 10, 30, 100})
        cases.push_back({"E and G / " + std::to_string(n), [n] {
                             return ExampleWith([n] {
                                 for (MurRec& m : murTable) {
                                     m.E /= n;
                                     m.G /= n;
                                 }
                             });
                         }});
    // Moduli in hundredths of kgf/cm2.
    for (int kgf : {1, 10, 100})
        cases.push_back({"E = G = " + std::to_string(kgf) + " kgf/cm2", [kgf] {
                             return ExampleWith([kgf] {
                                 for (MurRec& m : murTable)
                                     m.E = m.G = kgf * 100;
                             });
                         }});
    // Masonry that loses its force in shear (drift 0,3 %) before the damage drift of 0,4 %: SLO
    // is reached past the peak, SLD never (drifts in tenths of a percent).
    cases.push_back({"damage drift 0,4 %, shear drift 0,3 %, shear strength / 5", [] {
                         return ExampleWith([] {
                             for (MurRec& m : murTable) {
                                 m.driftDamage = 4;
                                 m.driftShear = 3;
                                 m.fv /= 5;
                             }
                         });
                     }});
    // Compressive strength in kgf/m2.
    cases.push_back({"compressive strength 0,1 kgf/cm2", [] {
                         return ExampleWith([] {
                             for (MurRec& m : murTable)
                                 m.f = 1000;
                         });
                     }});
    for (int16_t gammaU : {100, 120})
        for (int16_t c : {13, 16})
            cases.push_back(
                {"D.M. 1996, gamma_u " + std::to_string(gammaU) + "%, C " + std::to_string(c) + "%",
                 [=] { return Dm96Example(gammaU, c); }, 1});
    cases.push_back({"D.M. 1996, constant distribution alone selected",
                     [] { return Dm96Example(100, 7, 1); }, 1});
    for (int16_t r : {90, 100})
        cases.push_back({"L-shaped house, D.M. 1996, SLV residual " + std::to_string(r) + "%",
                         [r] { return LShapedDm96(r); }, 1});
    // Softened under NTC 2008, each distribution selection (0 linear, 1 constant, 2 both) on
    // each building; E = 5 000 kgf/cm2 on the L-shaped house with the constant one alone.
    struct Softening {
        bool lShaped;
        int n;
        int16_t distribution;
    };
    for (const Softening& s :
         {Softening{false, 300, 0}, Softening{false, 1000, 1}, Softening{false, -500000, 2},
          Softening{true, 30, 0}, Softening{true, 100, 2}, Softening{true, 300, 1},
          Softening{true, 1000, 0}, Softening{true, -500000, 1}}) {
        const std::string what = s.n < 0 ? "E = 5000 kgf/cm2" : "E and G / " + std::to_string(s.n);
        const std::string name = std::string(s.lShaped ? "L-shaped house, " : "") + what +
                                 ", distribution " + std::to_string(s.distribution);
        const auto change = Softened(s.n, s.distribution);
        cases.push_back(
            {name, [=] { return s.lShaped ? LShapedWith(0, change) : ExampleWith(change); }});
    }
    for (const bool lShaped : {false, true})
        for (int32_t df : {100, 135, 200, 250})
            cases.push_back({std::string(lShaped ? "L-shaped house" : "example") +
                                 ", D.M. 1996, cracking ductility " + std::to_string(df) + "%",
                             [=] {
                                 if (lShaped) return LShapedWith(1, Cracking(df));
                                 return ExampleWith([=] {
                                     CommitNormativeCode(1);
                                     CommitDmZone(2);
                                     Cracking(df)();
                                 });
                             },
                             1});
    return cases;
}
