// Writes the example project examples/casa-tre-piani.vak: a three-storey house of solid brick
// masonry, 10 m x 8 m, made only with the model operations the tables, the plan editor and the
// seismic site window use, so that the file is one the program itself could have written.
//
//     mkexample OUTPUT.vak [PROGRAM_FOLDER]
//
// PROGRAM_FOLDER holds the hazard grid file (default: VAK_PROGRAM_FOLDER, then the build's bin).
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"

#ifndef VAK_PROGRAM_FOLDER
#define VAK_PROGRAM_FOLDER "."
#endif

namespace {

bool Fail(const std::string& what) {
    std::fprintf(stderr, "mkexample: %s (%s)\n", what.c_str(), statusText.c_str());
    return false;
}

// Plan nodes, mm. The outer walls run round A E B C F D G; the inner walls join E H F and G H.
//
//   D(0,8000) ---------- F(5500,8000) ---------- C(10000,8000)
//   |                    |                       |
//   G(0,4500) ---------- H(5500,4500)            |
//   |                    |                       |
//   A(0,0) ------------- E(5500,0) ------------- B(10000,0)
enum Node { A = 1, E, B, C, F, D, G, H };
constexpr int kNodeXY[][2] = {{0, 0},       {5500, 0}, {10000, 0}, {10000, 8000},
                              {5500, 8000}, {0, 8000}, {0, 4500},  {5500, 4500}};

struct Wall {
    int a, b;   // nodes
    bool outer; // 40 cm outer wall, else 30 cm inner wall
};
// Panel k of every level lies on kWalls[k - 1].
constexpr Wall kWalls[] = {{A, E, true}, {E, B, true}, {B, C, true},  {C, F, true},  {F, D, true},
                           {D, G, true}, {G, A, true}, {E, H, false}, {H, F, false}, {G, H, false}};
constexpr int kSouthWest = 1, kSouthEast = 2, kEast = 3, kNorthEast = 4, kNorthWest = 5,
              kWestNorth = 6, kWestSouth = 7, kInnerSouth = 8, kInnerNorth = 9, kInnerWest = 10;

// Storeys above the foundation level: name and height, mm.
struct Storey {
    const char* name;
    int32_t height;
};
constexpr Storey kStoreys[] = {
    {"Piano terra", 3200}, {"Primo piano", 3000}, {"Secondo piano", 3000}};

// An opening in a wall: panel, opening type (1-based), centre from the panel's first node and
// sill, mm.
struct Opening {
    int pan, type;
    int32_t fromStart, sill;
};

// Catalogue positions, 1-based: the default types used, and those appended below.
constexpr int kMasonry = 3;    // "Laterizi pieni +M10", solid brick
constexpr int kFoundation = 1; // "Fondazione rettangolare"
constexpr int kInnerDoor = 2;  // "Porta 90x220"
int aprWindow = 0, aprDoor = 0, corType = 0;

// An opening type 1.2 m wide under a 1.6 m concrete lintel 25 cm high, from the defaults of the
// given kind, appended to the catalogue; its position, or 0 when refused.
int AppendAprType(int kind, const char* name, int32_t height) {
    AprRec rec{};
    DefaultApr(rec, kind);
    binio::SetText(rec.name, name);
    rec.width = 1200;
    rec.height = height;
    rec.lintelSpan = 1600;
    rec.lintelThickness = 250;
    const int k = aprTable.count() + 1;
    return InsertApr(k, rec) ? k : 0;
}

// The opening types and the ring beam this house uses, appended to the default catalogues.
bool EditCatalogues() {
    aprWindow = AppendAprType(0, "Finestra 120x150", 1500);
    aprDoor = AppendAprType(1, "Portoncino 120x240", 2400);
    if (!aprWindow || !aprDoor) return Fail("opening type");

    CorRec ring{};
    DefaultCor(ring, 1);
    binio::SetText(ring.name, "Cordolo CA 30x25");
    ring.width = 300;
    ring.height = 250;
    corType = corTable.count() + 1;
    if (!InsertCor(corType, ring)) return Fail("ring-beam type");
    return true;
}

bool MakeLevels() {
    binio::SetText(livTable[0].name, "Fondazioni");
    binio::SetText(livTable[1].name, kStoreys[0].name);
    for (int l = 2; l <= 3; ++l) {
        LivRec rec;
        DefaultLiv(rec, 3.0);
        binio::SetText(rec.name, kStoreys[l - 1].name);
        if (InsertLiv(static_cast<int16_t>(modelCounts.livCount), &rec) != 1) return Fail("level");
    }
    for (int l = 1; l <= 3; ++l)
        SetLivHeight(&livTable[static_cast<size_t>(l)], kStoreys[l - 1].height);
    return true;
}

bool MakeNodes() {
    for (const auto& xy : kNodeXY) {
        NodRec rec{};
        rec.x = xy[0];
        rec.y = xy[1];
        if (!InsertNod(nodTable.count() + 1, &rec)) return Fail("node");
    }
    return true;
}

bool MakePanels(int level) {
    int k = 0;
    for (const Wall& w : kWalls) {
        PanRec rec = panTemplate;
        if (level == 0) {
            rec.kind = pkFoundation;
            rec.type = kFoundation - 1;
            rec.coreThick = w.outer ? 600 : 500;
        } else {
            rec.kind = pkWall;
            rec.type = kMasonry - 1;
            rec.coreThick = w.outer ? 400 : 300;
            rec.corType = static_cast<int16_t>(corType - 1);
        }
        UpdatePanDerived(&rec); // as the panel window does after an edit
        if (InsertPan(++k, level, w.a, w.b, rec) != PanInsert::Inserted) return Fail("panel");
    }
    return true;
}

bool MakeOpenings(int level) {
    // Two windows in every side of every storey and a door in two of the inner walls; on the
    // ground floor the entrance takes the place of the south-west window.
    std::vector<Opening> list = {
        {kSouthEast, aprWindow, 2250, 900}, {kEast, aprWindow, 2000, 900},
        {kEast, aprWindow, 6000, 900},      {kNorthEast, aprWindow, 2250, 900},
        {kNorthWest, aprWindow, 2750, 900}, {kWestNorth, aprWindow, 1750, 900},
        {kWestSouth, aprWindow, 2250, 900}, {kInnerSouth, kInnerDoor, 3000, 0},
        {kInnerWest, kInnerDoor, 2750, 0}};
    list.push_back(level == 1 ? Opening{kSouthWest, aprDoor, 2750, 0}
                              : Opening{kSouthWest, aprWindow, 2750, 900});
    for (const Opening& o : list) {
        const PanRec& pan = panTables[static_cast<size_t>(level)][o.pan - 1];
        AprEntry e{};
        ClearAprEntry(e);
        e.aprType = static_cast<int16_t>(o.type - 1);
        e.centre = ToPanAbscissa(&pan, o.fromStart);
        e.sill = o.sill;
        if (!AprFitsInPan(&e, o.pan, pan.openingCount + 1, level) ||
            !AddAprToPan(-1, o.pan, &e, level))
            return Fail("opening");
    }
    return true;
}

bool MakeFloors(int level) {
    // Three rooms; the joists span the short way of each.
    struct Room {
        std::vector<int> nodes;
        int16_t joistAngle;
    };
    const Room rooms[] = {{{A, E, H, G}, 90}, {{G, H, F, D}, 90}, {{E, B, C, F, H}, 0}};
    int k = 0;
    for (const Room& r : rooms) {
        SolRec rec = solTemplate;
        rec.joistAngle = r.joistAngle;
        if (level == 3) rec.varLoad = 160; // snow on the roof
        std::vector<int16_t> nodes;
        for (int n : r.nodes)
            nodes.push_back(static_cast<int16_t>(n - 1));
        if (!InsertSol(level, ++k, rec, nodes.data(), static_cast<int>(nodes.size())))
            return Fail("floor");
    }
    return true;
}

// Two ties across the east room under the top floor, from the east wall to the inner wall.
bool MakeTies() {
    struct Tie {
        int pan1, pan2;
        int32_t at1, at2;
    };
    const Tie ties[] = {{kEast, kInnerSouth, 2000, 2000}, {kEast, kInnerNorth, 6000, 2000}};
    int k = 0;
    for (const Tie& t : ties) {
        TirRec rec = tirTemplate;
        rec.pans = {static_cast<int16_t>(t.pan1 - 1), static_cast<int16_t>(t.pan2 - 1)};
        rec.abscissas = {t.at1, t.at2};
        rec.diameter = 20;
        if (!InsertTir(3, ++k, rec)) return Fail("tie");
    }
    return true;
}

// L'Aquila, on soil B, given by its coordinates as the site window takes them.
bool SetSite() {
    const std::string latitude = "42.350", longitude = "13.400";
    if (!CommitSiteCoordinates(&latitude, &longitude)) return Fail("site coordinates");
    if (!CommitZoneChoice(5)) return Fail("site by coordinates");
    if (!CommitSoilCategory(1)) return Fail("soil category");
    return true;
}

bool Build() {
    NewModel();
    ResetCurrentItems();
    binio::SetText(modelCounts.generalTexts[0], "Casa in muratura a tre piani");
    binio::SetText(modelCounts.generalTexts[1], "L'Aquila");
    if (!EditCatalogues() || !MakeLevels() || !MakeNodes()) return false;
    for (int l = 0; l <= 3; ++l)
        if (!MakePanels(l)) return false;
    for (int l = 1; l <= 3; ++l)
        if (!MakeOpenings(l) || !MakeFloors(l)) return false;
    return MakeTies() && SetSite();
}

} // namespace

int main(int argc, char** argv) {
    if (argc < 2 || argc > 3) {
        std::fprintf(stderr, "usage: mkexample OUTPUT.vak [PROGRAM_FOLDER]\n");
        return 2;
    }
    const char* env = std::getenv("VAK_PROGRAM_FOLDER");
    programFolder = std::string(argc > 2 ? argv[2] : env ? env : VAK_PROGRAM_FOLDER) + "/";
    const bool ok =
        Build() && (SaveProject(argv[1]) || Fail("cannot write " + std::string(argv[1])));
    FreeModel();
    return ok ? 0 : 1;
}
