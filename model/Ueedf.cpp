/*
 * Builds the default count and settings blocks, owns the open model and the new-item templates,
 * and runs the whole-model lifecycle. NewModel resets the saved blocks, builds the catalogue
 * defaults, allocates the tables, resets the templates, then fills the two levels and each
 * catalogue record with the defaults of its kind. FreeModel releases the tables, the wall and
 * analysis models and the rib removals. Each ModelData instance binds its tables to its own count
 * block, so SwapContents can exchange a model read from a file with the open one. The wall sizes
 * are snapshotted and reset apart from the tables.
 */
#include "model/Ueedf.h"

#include <cmath>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unset.h"
#include "model/Ucheck.h"
#include "model/Uerib.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Umapped.h"
#include "model/Uoptions.h"

namespace {

// Catalogue counts of a new model, such as two levels and 18 masonry types. Every other field
// stays zero from value initialisation, so the capacities start at 0.
ModelCounts MakeModelCountsDefaults() {
    ModelCounts c{};
    c.livCount = 2;
    c.murCount = 18;
    c.fndCount = 2;
    c.impCount = 3;
    c.aprCount = 4;
    c.corCount = 5;
    c.trvCount = 5;
    c.ripCount = 5;
    c.armCount = 3;
    c.reservedPair = {7, 7};
    return c;
}

// Writes the settings as a byte image at the offsets ProjectSettings::Layout reads, then decodes
// it, so bytes that no field names also get their defaults. For example, put(34, {100, 85, 100})
// writes 16-bit words at 34, 36 and 38: liveLoadReductionStorey 100, liveLoadReductionAbove 85 and
// nodeLoadSharing 100.
ProjectSettings MakeProjectSettingsDefaults() {
    binio::Image<ProjectSettings> img{};
    auto put = [&](size_t off, std::initializer_list<int> words) {
        for (int w : words) {
            binio::Put16(img.data() + off, static_cast<int16_t>(w));
            off += 2;
        }
    };
    put(0, {1});
    put(6, {1});
    put(16, {100, 300, 100, 120, 200});
    put(34, {100, 85, 100});
    put(46, {4});
    put(128, {100});
    // A new project's D.M. 1996 zone is its site's: zone 2 said so.
    img[142] = static_cast<uint8_t>(DmZoneOwner::Site);
    // dmZoneOwnedZone holds 1 + the zone, so 3 records zone 2, the dmZone written at offset 144.
    img[143] = 1 + 2;
    put(144, {2, 7, 100, 200, 200, 100, 100, 90, 95, 100});
    binio::Put32(img.data() + 232, 10000);
    binio::Put32(img.data() + 236, 10000);
    binio::Put32(img.data() + 360, 12522);
    binio::Put32(img.data() + 364, 41854);
    put(380, {1, 1, 3});
    put(408, {30, 50, 475, 975});
    put(440, {180, 180, 135, 135, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100, 100});
    put(488, {10, 30, 120, 5, 15, 100, 10, 30, 120, 5, 15, 100, 20, 80, 200, 5,
              15, 100, 20, 80, 200, 5, 15, 100, 66, 66, 66, 66, 360, 150, 324, 100});
    put(578, {100, 200, 180});
    put(600, {5});
    put(604, {100, 90, 80, 5});
    put(632, {8, 2});
    put(648, {125, 125, 85, 90});
    img[662] = 6;
    ProjectSettings s{};
    binio::FromImage(img, s);
    return s;
}

// Binds each of the 12 level tables to the count and capacity entries of the same index.
template <class Rec> void BindLevels(PerLevelTables<Rec>& tables, std::array<int16_t, 12>& counts,
                                     std::array<int16_t, 12>& capacities, int step) {
    for (size_t i = 0; i < 12; ++i) tables[i].bind(counts[i], capacities[i], step);
}

} // namespace

const ModelCounts modelCountsDefaults = MakeModelCountsDefaults();
const ProjectSettings projectSettingsDefaults = MakeProjectSettingsDefaults();

// Each table is bound to the count and capacity fields of this instance's own count block, so its
// count reads and writes go to this instance only.
ModelData::ModelData()
    : aprTable(counts.aprCount, counts.aprCapacity, 4),
      armTable(counts.armCount, counts.armCapacity, 4),
      corTable(counts.corCount, counts.corCapacity, 4),
      fndTable(counts.fndCount, counts.fndCapacity, 4),
      impTable(counts.impCount, counts.impCapacity, 4),
      murTable(counts.murCount, counts.murCapacity, 4),
      trvTable(counts.trvCount, counts.trvCapacity, 4),
      ripTable(counts.ripCount, counts.ripCapacity, 4),
      ribTable(counts.ribCount, counts.ribCapacity, 4),
      nodTable(counts.nodCount, counts.nodCapacity, 16),
      alignTable(counts.alignCount, counts.alignCapacity, 8),
      solPolyTable(counts.solPolyCount, counts.solPolyCapacity, 4) {
    BindLevels(panTables, counts.panCounts, counts.panCapacities, 8);
    BindLevels(solTables, counts.solCounts, counts.solCapacities, 4);
    BindLevels(tirTables, counts.tirCounts, counts.tirCapacities, 4);
    walls.parLines.bind(counts.parLineCount, counts.parLineCapacity, 16);
}

// Counts are swapped by value, but tables swap only their storage. Each table therefore stays
// bound to its own instance's counts, and the records arrive together with the counts that
// describe them.
void ModelData::SwapContents(ModelData& other) {
    std::swap(counts, other.counts);
    std::swap(livTable, other.livTable);
    aprTable.SwapStorage(other.aprTable);
    armTable.SwapStorage(other.armTable);
    corTable.SwapStorage(other.corTable);
    fndTable.SwapStorage(other.fndTable);
    impTable.SwapStorage(other.impTable);
    murTable.SwapStorage(other.murTable);
    trvTable.SwapStorage(other.trvTable);
    ripTable.SwapStorage(other.ripTable);
    ribTable.SwapStorage(other.ribTable);
    nodTable.SwapStorage(other.nodTable);
    alignTable.SwapStorage(other.alignTable);
    solPolyTable.SwapStorage(other.solPolyTable);
    for (size_t i = 0; i < 12; ++i) {
        panTables[i].SwapStorage(other.panTables[i]);
        solTables[i].SwapStorage(other.solTables[i]);
        tirTables[i].SwapStorage(other.tirTables[i]);
    }
    walls.SwapStorage(other.walls);
}

ModelData theModel;
// The open project starts from the default settings; ResetModelBlocks copies them again for each
// new model.
ProjectSettings projectSettings = projectSettingsDefaults;

LivRec livTemplate;
NodRec nodTemplate;
PanRec panTemplate = [] {
    PanRec rec{};
    return DefaultPan(rec);
}();
AprEntry aprEntryTemplate;
int32_t aprTemplateAbscissa = 0;
SolRec solTemplate = [] {
    SolRec rec;
    InitSolTemplate(rec);
    return rec;
}();
TirRec tirTemplate = [] {
    TirRec rec;
    InitTirTemplate(rec);
    return rec;
}();
RibRec ribTemplate;

// The && chain stops at the first allocation that fails, so later tables stay unallocated.
// AllocLivTable runs whatever happens, and its result does not enter the return value.
int AllocModelTables() {
    AllocLivTable();
    bool ok = AllocNodTable() && AllocMurTable() && AllocFndTable() && AllocImpTable() &&
              AllocAprTable() && AllocCorTable() && AllocTrvTable() && AllocRipTable() &&
              ribTable.Alloc() && AllocArmTable() && AllocSolTables();
    ok = ok && AllocAlignTable();
    ok = ok && AllocTirTables();
    return ok ? 1 : 0;
}

// The pan and sol counts are zeroed after the defaults are copied, so a new model starts with no
// panels and no sol records on any level.
void ResetModelBlocks() {
    modelCounts = modelCountsDefaults;
    modelCounts.panCounts.fill(0);
    modelCounts.solCounts.fill(0);
    projectSettings = projectSettingsDefaults;
    LoadAnalysisKindNames();
    SetLoadCategoryNames();
    modelState = {1, 0, 0, 0, 0, 0, 0, 0, 0};
    // The catalogue's reset keeps the capacities typed before an intervention; a new project,
    // or an old file that has none, starts without them.
    checkSummary = {};
    SetActiveChecks();
    ResetWallCounts();
    tableOptions = tableOptionsDefaults;
    reportPageSetup = reportPageSetupDefaults;
    drawPageSetup = drawPageSetupDefaults;
    drawOptTable = drawOptDefaults;
}

void ResetRecordTemplates() {
    DefaultLiv(livTemplate, 0.0);
    // The node template starts again at the origin: scaling the coordinates the node windows
    // left in it would move every later new node a thousand times further away.
    nodTemplate.x = 0;
    nodTemplate.y = 0;
    DefaultPan(panTemplate);
    ClearAprEntry(aprEntryTemplate);
    aprTemplateAbscissa = 0;
    InitSolTemplate(solTemplate);
    InitTirTemplate(tirTemplate);
    ribTemplate = RibRec{};
}

// The blocks are reset before allocation, so the catalogue loops below run over the default
// counts, for example 18 masonry records.
void NewModel() {
    ResetModelBlocks();
    BuildCatalogDefaults();
    AllocModelTables();
    ResetRecordTemplates();
    DefaultLiv(livTable[0], 1.0);
    DefaultLiv(livTable[1], 3.0);
    // Each catalogue record i takes the defaults of kind i (a table left unallocated by a
    // failed allocation is skipped).
    auto defaults = [](auto& table, auto make) {
        for (int i = 0; table.allocated() && i < table.count(); ++i) make(table[i], i);
    };
    defaults(murTable, [](MurRec& r, int i) { DefaultMur(r, static_cast<short>(i)); });
    defaults(fndTable, [](FndRec& r, int i) { DefaultFnd(r, i); });
    defaults(impTable, [](ImpRec& r, int i) { DefaultImp(r, i); });
    defaults(aprTable, [](AprRec& r, int i) { DefaultApr(r, i); });
    defaults(corTable, [](CorRec& r, int i) { DefaultCor(r, i); });
    defaults(trvTable, [](TrvRec& r, int i) { DefaultTrv(r, i); });
    defaults(ripTable, [](RipRec& r, int i) { DefaultRip(r, static_cast<short>(i), 1); });
    defaults(armTable, [](ArmRec& r, int i) { DefaultArm(r, i); });
}

// Releases every model table, the wall and analysis models, the rib table and its pending
// removals, then returns the freed memory.
void FreeModel() {
    FreeMurTable();
    FreeFndTable();
    FreeImpTable();
    FreeAprTable();
    FreeCorTable();
    FreeTrvTable();
    FreeTirTables();
    FreeRipTable();
    FreeArmTable();
    FreeNodTable();
    FreeAlignPanTables();
    FreeSolTables();
    FreeWallModel();
    FreeAnalysisModel();
    DeleteAnalysisObjects();
    ribTable.Free();
    ForgetRibRemovals();
    ReturnFreedMemory();
}

// Records the live wall counts as the sizes later used to free the wall model. Per-level counts
// are copied only for the first livCount levels, capped at 12.
void SnapshotWallCounts() {
    WallModelSizes& w = modelCounts.wallModelSizes;
    w.parLineCount = modelCounts.parLineCount;
    w.parListCount = modelCounts.parListCount;
    w.parCount = modelCounts.parCount;
    w.livCount = modelCounts.livCount;
    for (int i = 0; i < 12 && i < modelCounts.livCount; ++i) {
        w.panCounts[i] = modelCounts.panCounts[i];
        w.mcpCounts[i] = modelCounts.mcpCounts[i];
    }
}

void ResetWallCounts() {
    ResetWallCounts(modelCounts);
}

// Zeroes every wall count and capacity, but leaves the recorded level count at 2, the level count
// of a new model.
void ResetWallCounts(ModelCounts& c) {
    c.parLineCount = c.parLineCapacity = c.parListCount = c.parListCapacity = 0;
    c.parCount = c.parCapacity = 0;
    c.wallModelSizes.parLineCount = c.wallModelSizes.parListCount = 0;
    c.wallModelSizes.parCount = 0;
    c.wallModelSizes.livCount = 2;
    c.mcpCounts.fill(0);
    c.mcpCapacities.fill(0);
    c.wallModelSizes.panCounts.fill(0);
    c.wallModelSizes.mcpCounts.fill(0);
}

// Recomputes the mechanics of every panel in all 12 level tables.
void RecomputeAllPans() {
    for (auto& table : panTables)
        for (PanRec& p : table) UpdatePanMechanics(&p);
}

// The parameters e, g, fv and f are the previous values of masonry type mur, and the record holds
// the current ones. An out-of-range or unallocated type changes nothing.
void RescalePanMurParams(int mur, double e, double g, double fv, double f) {
    if (mur < 0 || mur >= murTable.count() || !murTable.allocated()) return;
    const MurRec& m = murTable[mur];
    // A value whose old masonry value is 0 cannot be rescaled and is left as it is.
    auto rescale = [](int32_t& own, double now, double old) {
        // Scales by current/old and truncates toward zero. For example, own 200 with old 20000 and
        // current 30000 gives trunc(30000 * 200 / 20000) = 300.
        if (old != 0) own = static_cast<int32_t>(std::trunc(now * own / old));
    };
    for (auto& table : panTables) {
        for (PanRec& p : table) {
            // Only panels of kind 1, of this masonry type, with a nonzero ripType and lockMech set
            // are rescaled.
            if (p.kind != 1 || p.type != mur || p.ripType == 0 || !p.lockMech) continue;
            rescale(p.ownF, m.f, f);
            rescale(p.ownFv, m.fv, fv);
            rescale(p.ownG, m.G, g);
            rescale(p.ownE, m.E, e);
        }
    }
}
