#pragma once
// A second building beside the example, for the tests that read whole output files: a house on
// an L-shaped plan of four storeys over its foundations, made only with the model operations the
// tables, the plan editor and the settings windows use, and usable under NTC 2008 (a site given
// by its coordinates) and under D.M. 1996 (seismic zone 2).
//
//   F(0,12000) ----- E(6000,12000)
//   |                |
//   G(0,6000) ------ H(6000,6000) ------------- D(14000,6000)
//   |                |                          |
//   A(0,0) --------- B(6000,0) ---------------- C(14000,0)
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uetir.h"
#include "model/Uliv.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"
#include "tests/support/FakeForms.h"
#include "tests/support/NoCommandWindows.h"

namespace lshaped {

enum Node { A = 1, B, C, D, H, E, F, G };
constexpr int kNodeXY[][2] = {{0, 0},        {6000, 0}, {14000, 0}, {14000, 6000},
                              {6000, 6000},  {6000, 12000}, {0, 12000}, {0, 6000}};

struct Wall {
    int a, b;
    bool outer;
};
// Panel k of every level lies on kWalls[k - 1].
constexpr Wall kWalls[] = {{A, B, true}, {B, C, true}, {C, D, true}, {D, H, true},
                           {H, E, true}, {E, F, true}, {F, G, true}, {G, A, true},
                           {B, H, false}, {G, H, false}};

// Storey heights above the foundation level, mm.
constexpr int32_t kStoreyHeights[] = {3300, 3000, 3000, 2800};
constexpr const char* kStoreyNames[] = {"Piano terra", "Piano primo", "Piano secondo",
                                        "Piano sottotetto"};

// Catalogue positions, 1-based: the default types used and those appended.
constexpr int kWindow = 1, kDoor = 2;     // "Finestra 80x120", "Porta 90x220"
constexpr int kLowerMasonry = 3;          // solid brick on the two lower storeys
constexpr int kUpperMasonry = 4;          // the next default type above them

struct Made {
    int corType = 0, fndType = 0;
};

// A ring beam and a foundation type with the long names users give them.
inline bool AppendCatalogues(Made& made) {
    CorRec ring{};
    DefaultCor(ring, 1);
    binio::SetText(ring.name, "Cordolo CA 45x30");
    ring.width = 450;
    ring.height = 300;
    made.corType = corTable.count() + 1;
    if (!InsertCor(made.corType, ring)) return false;
    FndRec fnd = fndTable[0];
    binio::SetText(fnd.name, "Fondazione in c.a. 70x80");
    made.fndType = fndTable.count() + 1;
    return InsertFnd(made.fndType, fnd);
}

inline bool MakeLevels() {
    binio::SetText(livTable[0].name, "Fondazioni");
    binio::SetText(livTable[1].name, kStoreyNames[0]);
    for (int l = 2; l <= 4; ++l) {
        LivRec rec;
        DefaultLiv(rec, 3.0);
        binio::SetText(rec.name, kStoreyNames[l - 1]);
        if (InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec) != 1) return false;
    }
    for (int l = 1; l <= 4; ++l)
        SetLivHeight(&livTable[static_cast<size_t>(l)], kStoreyHeights[l - 1]);
    return true;
}

inline bool MakeNodes() {
    for (const auto& xy : kNodeXY) {
        NodRec rec{};
        rec.x = xy[0];
        rec.y = xy[1];
        if (!InsertNod(nodTable.count() + 1, &rec)) return false;
    }
    return true;
}

inline bool MakePanels(int level, const Made& made) {
    int k = 0;
    for (const Wall& w : kWalls) {
        PanRec rec = panTemplate;
        if (level == 0) {
            rec.kind = pkFoundation;
            rec.type = static_cast<int16_t>((w.outer ? made.fndType : 1) - 1);
            rec.coreThick = w.outer ? 700 : 500;
        } else {
            rec.kind = pkWall;
            rec.type = static_cast<int16_t>((level <= 2 ? kLowerMasonry : kUpperMasonry) - 1);
            rec.coreThick = w.outer ? 450 : 300;
            rec.corType = static_cast<int16_t>(made.corType - 1);
        }
        UpdatePanDerived(&rec);
        if (InsertPan(++k, level, w.a, w.b, rec) != PanInsert::Inserted) return false;
    }
    return true;
}

// Two windows in every outer wall, a door in each inner wall; an entrance door on the ground
// floor in place of the first window of the south wall.
inline bool MakeOpenings(int level) {
    int k = 0;
    for (const Wall& w : kWalls) {
        ++k;
        const PanRec& pan = panTables[static_cast<size_t>(level)][k - 1];
        const int length = static_cast<int>(alignTable[pan.align].length);
        struct Place {
            int type;
            int32_t from, sill;
        };
        std::vector<Place> places;
        if (!w.outer)
            places = {{kDoor, length / 2, 0}};
        else if (level == 1 && k == 1)
            places = {{kDoor, length / 3, 0}, {kWindow, 2 * length / 3, 900}};
        else
            places = {{kWindow, length / 3, 900}, {kWindow, 2 * length / 3, 900}};
        for (const Place& p : places) {
            const PanRec& current = panTables[static_cast<size_t>(level)][k - 1];
            AprEntry e{};
            ClearAprEntry(e);
            e.aprType = static_cast<int16_t>(p.type - 1);
            e.centre = ToPanAbscissa(&current, p.from);
            e.sill = p.sill;
            if (!AprFitsInPan(&e, k, current.openingCount + 1, level) ||
                !AddAprToPan(-1, k, &e, level))
                return false;
        }
    }
    return true;
}

inline bool MakeFloors(int level) {
    struct Room {
        std::vector<int> nodes;
        int16_t joistAngle;
    };
    const Room rooms[] = {{{A, B, H, G}, 0}, {{G, H, E, F}, 0}, {{B, C, D, H}, 90}};
    int k = 0;
    for (const Room& r : rooms) {
        SolRec rec = solTemplate;
        rec.joistAngle = r.joistAngle;
        if (level == 4) rec.varLoad = 120; // snow on the roof
        std::vector<int16_t> nodes;
        for (int n : r.nodes)
            nodes.push_back(static_cast<int16_t>(n - 1));
        if (!InsertSol(level, ++k, rec, nodes.data(), static_cast<int>(nodes.size())))
            return false;
    }
    return true;
}

// A tie across the long wing under the roof, from the east wall to the inner wall.
inline bool MakeTie() {
    TirRec rec = tirTemplate;
    rec.pans = {2, 8}; // C-D and B-H, 0-based
    rec.abscissas = {3000, 3000};
    rec.diameter = 24;
    return InsertTir(4, 1, rec);
}

} // namespace lshaped

// Replaces the model with the L-shaped house under the given code (0 NTC 2008, 1 D.M. 1996);
// false when an operation is refused.
inline bool BuildLShapedHouse(int normativeCode) {
    using namespace lshaped;
    FreeModel();
    NewModel();
    ResetCurrentItems();
    binio::SetText(modelCounts.generalTexts[0], "Edificio a L su quattro piani");
    binio::SetText(modelCounts.generalTexts[1], "Foligno");
    Made made;
    if (!AppendCatalogues(made) || !MakeLevels() || !MakeNodes()) return false;
    for (int l = 0; l <= 4; ++l)
        if (!MakePanels(l, made)) return false;
    for (int l = 1; l <= 4; ++l)
        if (!MakeOpenings(l) || !MakeFloors(l)) return false;
    if (!MakeTie()) return false;
    if (normativeCode == 0) {
        // The hazard grid beside the built program gives the site its spectra.
        const std::string folder = programFolder;
        if (const char* built = std::getenv("VAK_PROGRAM_FOLDER")) programFolder = built + std::string("/");
        const std::string latitude = "42.956", longitude = "12.703";
        const bool site = CommitSiteCoordinates(&latitude, &longitude) && CommitZoneChoice(5) &&
                          CommitSoilCategory(2);
        programFolder = folder;
        return site;
    }
    CommitNormativeCode(1);
    CommitDmZone(2); // a new project's D.M. 1996 zone already
    return projectSettings.seismicSite.dmZone == 2 && projectSettings.seismicSite.dmIntensity == 7;
}

// The house built and analysed as the analysis command does it; false when either fails.
inline bool LoadAnalysedLShapedHouse(int normativeCode) {
    ScriptedHost host;
    if (!BuildLShapedHouse(normativeCode)) return false;
    NoCommandWindows windows;
    modelState[6] = 0;
    AnalysisCommand(windows);
    return modelState[6] == 1;
}
