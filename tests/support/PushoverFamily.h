#pragma once
// The buildings whose pushover curves and verdicts the tests read over the range a user can
// reach: the example under NTC 2008 with its masonry softened (E and G divided, or set to a
// few kgf/cm2, values the masonry table accepts), weakened, or with drifts that bring SLO past
// the peak and leave SLD unreached, the example under D.M. 1996 with two minimum ultimate
// factors and two seismic coefficients, and with the constant distribution alone selected as a
// file may hold it, and the L-shaped house under D.M. 1996 with two residual forces for SLV (an
// NTC 2008 option its results must not read).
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

inline bool LShapedDm96(int16_t residualForceSlv) {
    ScriptedHost host;
    if (!BuildLShapedHouse(1)) return false;
    projectSettings.residualForceSlv = residualForceSlv;
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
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
    return cases;
}
