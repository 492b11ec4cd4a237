#pragma once
// Pushover results filled by hand for the chart drawings: a small curve with its limit states.
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unlimit.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "shell/Unflux.h"

// Block (d, k) of the results: a five-point curve scaled in force by f.
inline void FillChartBlock(PushoverBlock& b, int d, int k, double f) {
    b = PushoverBlock{};
    b.angleDegrees = static_cast<int16_t>(90 * k);
    b.distribution = static_cast<int16_t>(d);
    const double curve[][2] = {{0, 0}, {0.5, 40000}, {1.0, 55000}, {2.0, 60000}, {3.0, 52000}};
    b.pointCount = 5;
    for (size_t i = 0; i < 5; ++i)
        b.curve[i] = {static_cast<int16_t>(i), {}, curve[i][0], curve[i][1] * f};
    // Points 0..6: elastic, first failure, SLO, SLD, peak, SLV, SLC.
    const double points[][2] = {{0.3, 28000}, {0.4, 33000}, {0.35, 30000}, {0.6, 45000},
                                {2.0, 60000}, {2.6, 56000}, {3.0, 52000}};
    for (size_t i = 0; i < 7; ++i)
        b.statePoints[i] = {0, {}, points[i][0], points[i][1] * f};
    using namespace LimitSlot;
    for (int s : {2, 3, 4, 5, 6}) {
        auto& sl = b.limitStates[static_cast<size_t>(s)].slots;
        sl[kDisplacement07] = 0.4;
        sl[kForce07] = 42000;
        sl[kYieldForce] = 50000;
        sl[kYieldDisplacement] = 0.5;
        sl[kCapacity] = 0.3 * s;
        sl[kDemand] = 0.2 * s;
        sl[kPgaCapacity] = 0.05 * s;
        sl[kPgaDemand] = 0.04 * s;
        sl[kPeriod] = 0.3 + 0.01 * s + 0.1 * k;
        sl[kElasticSpectrum] = 0.5;
    }
}

// Results of two distributions at two angles; every block holds the same curve, block
// (d, k) scaled in force by 1 + d / 10. The analysis counts as done.
inline void FillChartResults() {
    analisi = new cAnalisi;
    risAnalisi = new cRisAnalisi;
    risAnalisi->blocks.assign(2, std::vector<PushoverBlock>(2));
    for (int d = 0; d < 2; ++d)
        for (int k = 0; k < 2; ++k)
            FillChartBlock(risAnalisi->blocks[d][k], d, k, 1 + d / 10.0);
    modelState[6] = 1;
}

// A seismic site whose hazard grows from SLO to SLC, with its spectra computed.
inline void SetChartSite() {
    auto& site = projectSettings.seismicSite;
    site.zoneChoice = 2;
    for (size_t s = 0; s < 4; ++s) {
        site.hazardAg[s] = static_cast<int16_t>(50 + 50 * s);
        site.hazardF0[s] = 250;
        site.hazardTcStar[s] = 30;
    }
    UpdateSiteSpectra();
}
