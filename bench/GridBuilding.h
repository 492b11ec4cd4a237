#pragma once
// Buildings made with the model operations for the benchmarks: an n x n grid of nodes 4 m apart
// with a 300 mm wall on every grid edge of every storey (one opening in every other wall),
// foundation strips under them and a floor on every cell, on a site of NTC 2008. 12 levels and
// n = 8 give 1 344 panels, n = 20 give 9 120.
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "shell/Unflux.h"

namespace gridbuilding {

constexpr int32_t kSpacing = 4000; // mm

// A site of NTC 2008 with the spectra of a medium-hazard zone on soil A.
inline void SetSite() {
    SeismicSite& site = projectSettings.seismicSite;
    site.regionalReduction = 100;
    site.dampingPct = 5;
    site.regularityFactor = 100;
    site.overstrengthFactor = 150;
    const int16_t ag[4] = {50, 60, 160, 200};
    for (size_t s = 0; s < 4; ++s) {
        site.hazardAg[s] = ag[s];
        site.hazardF0[s] = 250;
        site.soilFactorH[s] = 100;
        site.topoFactorH[s] = 100;
        site.spectrumAg[s][0] = ag[s];
        site.cornerPeriods[s][0] = {15, 45, 260};
    }
    site.spectrumFactor[2][0] = 250;
    projectSettings.residualForceSlv = 80;
    projectSettings.residualForceSlc = 60;
}

inline bool BuildBuilding(int levels, int n) {
    // Built as an edit session would, without the model check each change would start.
    changeNotificationHeld = true;
    struct Release {
        ~Release() { changeNotificationHeld = false; }
    } release;
    FreeModel();
    NewModel();
    SetSite();
    modelCounts.livCount = static_cast<int16_t>(levels);
    for (int l = 2; l < levels; ++l)
        DefaultLiv(livTable[static_cast<size_t>(l)], 3.0);
    // Node and panel numbers are 1-based in the operations.
    auto node = [n](int i, int j) { return i * n + j + 1; };
    for (int i = 0; i < n; ++i) {
        for (int j = 0; j < n; ++j) {
            NodRec rec{};
            rec.x = kSpacing * j;
            rec.y = kSpacing * i;
            if (!InsertNod(nodTable.count() + 1, &rec)) return false;
        }
    }
    for (int l = 0; l < levels; ++l) {
        PanRec rec = panTemplate;
        rec.kind = l == 0 ? pkFoundation : pkWall;
        rec.coreThick = 300;
        auto pan = [&](int a, int b) {
            return InsertPan(panTables[static_cast<size_t>(l)].count() + 1, l, a, b, rec) !=
                   PanInsert::Refused;
        };
        for (int i = 0; i < n; ++i) {
            for (int j = 0; j < n; ++j) {
                if (j + 1 < n && !pan(node(i, j), node(i, j + 1))) return false;
                if (i + 1 < n && !pan(node(i, j), node(i + 1, j))) return false;
            }
        }
    }
    AprRec& t = aprTable[0];
    t.width = t.lintelSpan = 1200;
    t.height = 2100;
    t.lintelThickness = 200;
    t.lintelRise = 0;
    t.quadro = t.sguincio = 0;
    AprEntry e{};
    e.aprType = 0;
    e.centre = kSpacing / 2;
    for (int l = 1; l < levels; ++l)
        for (int k = 1; k <= panTables[static_cast<size_t>(l)].count(); k += 2)
            AddAprToPan(-1, k, &e, l);
    for (int l = 1; l < levels; ++l) {
        for (int i = 0; i + 1 < n; ++i) {
            for (int j = 0; j + 1 < n; ++j) {
                const int16_t cell[4] = {static_cast<int16_t>(node(i, j) - 1),
                                         static_cast<int16_t>(node(i, j + 1) - 1),
                                         static_cast<int16_t>(node(i + 1, j + 1) - 1),
                                         static_cast<int16_t>(node(i + 1, j) - 1)};
                const int k = solTables[static_cast<size_t>(l)].count() + 1;
                if (!InsertSol(l, k, solTemplate, cell, 4)) return false;
            }
        }
    }
    return true;
}

} // namespace gridbuilding
