#pragma once
// The large building of the speed benchmarks and of the tests that compare results: the example
// house's plan repeated in a row, 2 m apart, over up to 12 levels, made with the model operations
// the tables and the plan editor use. Nine copies over 12 levels give 90 walls a level and about
// 1900 wall segments.
#include <array>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uliv.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"

namespace largebuilding {

constexpr int32_t kCopySpacing = 12000; // mm: the house is 10 m long

// The example level a level of the building copies: its own four levels, then the first floor
// for the storeys added between and the top floor, with its snow load, for the new top.
inline int SourceLevel(int level, int levels) {
    if (level <= 3) return level;
    return level == levels - 1 ? 3 : 2;
}

struct Source {
    std::vector<NodRec> nods;
    std::array<std::vector<PanRec>, 4> pans;
    std::array<std::vector<SolRec>, 4> sols;
    std::array<std::vector<std::vector<int16_t>>, 4> polys;
    std::vector<TirRec> tirs; // under the example's top floor
};

inline Source TakeSource() {
    Source s;
    for (const NodRec& n : nodTable)
        s.nods.push_back(n);
    for (size_t l = 0; l < 4; ++l) {
        for (const PanRec& p : panTables[l])
            s.pans[l].push_back(p);
        for (const SolRec& r : solTables[l]) {
            s.sols[l].push_back(r);
            const SolPolyRec& poly = solPolyTable[r.poly];
            s.polys[l].emplace_back(poly.nodes.begin(), poly.nodes.begin() + poly.count);
        }
    }
    for (const TirRec& t : tirTables[3])
        s.tirs.push_back(t);
    return s;
}

} // namespace largebuilding

// Replaces the model with the example project at examplePath and makes it `copies` houses in a
// row on `levels` levels (4 to 12); false when the file cannot be read or an operation is
// refused. Change notices are held while it builds, as in a batch edit; the analysis model is
// left to be generated.
inline bool BuildExampleRow(const std::string& examplePath, int copies, int levels) {
    using namespace largebuilding;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    if (!LoadProject(examplePath) || modelCounts.livCount != 4 || copies < 1 || levels < 4 ||
        levels > kMaxLiv)
        return false;
    const bool held = changeNotificationHeld;
    changeNotificationHeld = true;
    struct Release {
        bool held;
        ~Release() { changeNotificationHeld = held; }
    } release{held};

    const Source src = TakeSource();
    const int nods = static_cast<int>(src.nods.size());
    for (int l = 4; l < levels; ++l) {
        LivRec rec = livTable[3];
        rec.ampFactor = 0; // a new storey: the amplification of its place, not the copy's
        if (InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec) != 1) return false;
    }
    for (int c = 1; c < copies; ++c) {
        for (const NodRec& n : src.nods) {
            NodRec rec{};
            rec.x = n.x + c * kCopySpacing;
            rec.y = n.y;
            if (!InsertNod(nodTable.count() + 1, &rec)) return false;
        }
    }
    // Node i of copy c, 1-based as the operations take it.
    auto node = [nods](int c, int i) { return c * nods + i + 1; };
    for (int l = 0; l < levels; ++l) {
        const size_t from = static_cast<size_t>(SourceLevel(l, levels));
        auto& pans = panTables[static_cast<size_t>(l)];
        for (int c = l < 4 ? 1 : 0; c < copies; ++c) {
            for (const PanRec& p : src.pans[from]) {
                const AlignRec& al = alignTable[p.align];
                PanRec rec = p;
                rec.openingCount = 0;
                const int k = pans.count() + 1;
                if (InsertPan(k, l, node(c, al.nodA), node(c, al.nodB), rec) == PanInsert::Refused)
                    return false;
                for (int j = 0; j < p.openingCount; ++j) {
                    AprEntry e = p.aprs[static_cast<size_t>(j)];
                    if (!AddAprToPan(-1, k, &e, l)) return false;
                }
            }
        }
        if (l == 0) continue;
        for (int c = l < 4 ? 1 : 0; c < copies; ++c) {
            for (size_t j = 0; j < src.sols[from].size(); ++j) {
                std::vector<int16_t> poly;
                for (int16_t n : src.polys[from][j])
                    poly.push_back(static_cast<int16_t>(node(c, n) - 1));
                const int k = solTables[static_cast<size_t>(l)].count() + 1;
                if (!InsertSol(l, k, src.sols[from][j], poly.data(), static_cast<int>(poly.size())))
                    return false;
            }
        }
    }
    // The example's ties on its level 3, in every copy.
    const int perCopy = static_cast<int>(src.pans[3].size());
    for (int c = 1; c < copies; ++c) {
        for (TirRec t : src.tirs) {
            for (int16_t& p : t.pans)
                p = static_cast<int16_t>(p + c * perCopy);
            if (!InsertTir(3, tirTables[3].count() + 1, t)) return false;
        }
    }
    // The example's results and analysis model belong to the single house.
    DeleteAnalysisObjects();
    FreeAnalysisModel();
    modelState[3] = modelState[4] = 0;
    return true;
}
