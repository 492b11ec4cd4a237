#pragma once
// The building model: the count block, the settings block, every model table and the whole-model
// lifecycle. The tables are global; the model operations are the only code that allocates,
// grows, inserts into, deletes from and frees them.
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "model/ModelTable.h"
#include "model/Ubinio.h"
#include "model/Ucatalog.h"
#include "model/Uenod.h"
#include "model/Uepan.h"
#include "model/Uesol.h"
#include "model/Uewall.h"
#include "model/Uliv.h"
#include "model/Umur.h"

// Sizes of the wall model and the results, recorded when they were built and used to free them.
struct WallModelSizes {
    int16_t parLineCount, parListCount, parCount, livCount, incidenceAngleCount;
    std::array<int16_t, 12> panCounts;
    std::array<int16_t, 12> mcpCounts;
};

// The count block: every table count and capacity, saved whole in the project file.
struct ModelCounts {
    int16_t livCount, reserved0;
    int16_t nodCount, nodCapacity, alignCount, alignCapacity, solPolyCount, solPolyCapacity;
    int16_t parLineCount, parLineCapacity, parListCount, parListCapacity, parCount, parCapacity;
    int16_t murCount, murCapacity, fndCount, fndCapacity, impCount, impCapacity;
    int16_t aprCount, aprCapacity, corCount, corCapacity, trvCount, trvCapacity;
    int16_t ribCount, ribCapacity, ripCount, ripCapacity, armCount, armCapacity;
    std::array<int16_t, 2> reservedPair;
    std::array<int16_t, 6> reserved6;
    std::array<int16_t, 12> panCounts, panCapacities, solCounts, solCapacities;
    std::array<int16_t, 12> tirCounts, tirCapacities, mcpCounts, mcpCapacities;
    std::array<std::array<char, 64>, 6> generalTexts;
    WallModelSizes wallModelSizes;

    static constexpr size_t kImageSize = 714;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.I16(0, r.livCount);
        io.I16(2, r.reserved0);
        io.I16(4, r.nodCount);
        io.I16(6, r.nodCapacity);
        io.I16(8, r.alignCount);
        io.I16(10, r.alignCapacity);
        io.I16(12, r.solPolyCount);
        io.I16(14, r.solPolyCapacity);
        io.I16(16, r.parLineCount);
        io.I16(18, r.parLineCapacity);
        io.I16(20, r.parListCount);
        io.I16(22, r.parListCapacity);
        io.I16(24, r.parCount);
        io.I16(26, r.parCapacity);
        io.I16(28, r.murCount);
        io.I16(30, r.murCapacity);
        io.I16(32, r.fndCount);
        io.I16(34, r.fndCapacity);
        io.I16(36, r.impCount);
        io.I16(38, r.impCapacity);
        io.I16(40, r.aprCount);
        io.I16(42, r.aprCapacity);
        io.I16(44, r.corCount);
        io.I16(46, r.corCapacity);
        io.I16(48, r.trvCount);
        io.I16(50, r.trvCapacity);
        io.I16(52, r.ribCount);
        io.I16(54, r.ribCapacity);
        io.I16(56, r.ripCount);
        io.I16(58, r.ripCapacity);
        io.I16(60, r.armCount);
        io.I16(62, r.armCapacity);
        io.I16s(64, r.reservedPair);
        io.I16s(68, r.reserved6);
        io.I16s(80, r.panCounts);
        io.I16s(104, r.panCapacities);
        io.I16s(128, r.solCounts);
        io.I16s(152, r.solCapacities);
        io.I16s(176, r.tirCounts);
        io.I16s(200, r.tirCapacities);
        io.I16s(224, r.mcpCounts);
        io.I16s(248, r.mcpCapacities);
        for (size_t i = 0; i < 6; ++i) io.Text(272 + 64 * i, r.generalTexts[i]);
        io.I16(656, r.wallModelSizes.parLineCount);
        io.I16(658, r.wallModelSizes.parListCount);
        io.I16(660, r.wallModelSizes.parCount);
        io.I16(662, r.wallModelSizes.livCount);
        io.I16(664, r.wallModelSizes.incidenceAngleCount);
        io.I16s(666, r.wallModelSizes.panCounts);
        io.I16s(690, r.wallModelSizes.mcpCounts);
    }
};

// Site seismic data, scaled integers inside the settings block.
struct SeismicSite {
    int16_t regionalReduction; // x100
    int16_t dmZone, dmIntensity, dmStructure1, dmStructure2, dmFoundation, dmProtection;
    int16_t dmSafetyElastic, dmSafetyCracking, dmSafetyUltimate;
    int32_t planDimMax, planDimMin;        // mm
    int32_t siteLongitude, siteLatitude;   // thousandths of a degree
    int16_t coordinateMode, zoneChoice, useClass, constructionType, soilCategory, topography;
    // Per limit state s (0 SLO, 1 SLD, 2 SLV, 3 SLC).
    std::array<int16_t, 4> returnPeriod, hazardAg, hazardF0, hazardTcStar;
    std::array<int16_t, 4> soilFactorH, soilFactorV, topoFactorH, topoFactorV;
    std::array<std::array<int16_t, 2>, 4> spectrumAg;                    // [s][horizontal, vertical]
    std::array<std::array<std::array<int16_t, 3>, 2>, 4> cornerPeriods; // [s][h, v][TB, TC, TD]
    std::array<std::array<int16_t, 2>, 4> spectrumFactor;               // [s][h, v]
    int16_t heightRegularity, reinforcedMasonry, regularityFactor, overstrengthFactor;
    int16_t overstrengthRatio, dampingPct, accidentalEccentricityPct;
    // Whose the D.M. 1996 zone is (DmZoneOwner) and 1 + the zone that was said of, in bytes the
    // releases before leave as they are: a zone one of them changed since is not known.
    uint8_t dmZoneOwner, dmZoneOwnedZone;
    // The ag at 475 years (thousandths of g) of the site given by its coordinates, which its
    // zones are defined on, and the coordinates it was found for (none where they are not the
    // site's: a file of a release before, coordinates one of them changed since).
    int16_t ag475;
    int32_t ag475Longitude, ag475Latitude;
};

// Whose the D.M. 1996 zone of a site is: not known (a file of a release before), the one its
// site gives, which follows the site at each switch to D.M. 1996, or the one the user chose.
enum class DmZoneOwner : uint8_t { NotKnown = 0, Site = 1, User = 2 };

// The settings block saved with the project. Bytes that no field names are kept as read.
struct ProjectSettings {
    std::array<uint8_t, 664> reservedImage;
    int16_t unitSystem;     // 0 SI, 1 technical
    int16_t normativeCode;  // NormativeCode: 0 NTC 2008, 1 D.M. 1996
    int16_t newBuilding;    // 0 existing, 1 new
    int16_t knowledgeLevel; // 0 LC1, 1 LC2, 2 LC3
    int16_t transverseParticipation; // share of the out-of-plane strength counted, x100
    // Variable-load reduction at the storey and from the storeys above, x100.
    int16_t liveLoadReductionStorey, liveLoadReductionAbove;
    int16_t nodeLoadSharing;     // sharing of the axial load among crossing walls, x100
    int16_t shearPartialisation; // 1: the shear check uses the cracked section
    SeismicSite seismicSite;
    int16_t incidenceAngleCount;
    int16_t pushoverDistribution; // 0 linear, 1 constant, 2 both
    // Safety factors on the limit ductilities, x100: localisation of strains, prior damage.
    int16_t ductilitySafetyLocalisation, ductilitySafetyDamage;
    // Share of the peak force (percent) at which the force after the peak reaches SLC, SLV.
    int16_t residualForceSlc, residualForceSlv;
    uint8_t limitStateMask;       // bit 0 SLO, 1 SLD, 2 SLV, 3 SLC

    static constexpr size_t kImageSize = 664;
    template <class IO, class Self> static void Layout(IO& io, Self& r) {
        io.Keep(r.reservedImage);
        io.I16(0, r.unitSystem);
        io.I16(2, r.normativeCode);
        io.I16(4, r.newBuilding);
        io.I16(6, r.knowledgeLevel);
        io.I16(32, r.transverseParticipation);
        io.I16(34, r.liveLoadReductionStorey);
        io.I16(36, r.liveLoadReductionAbove);
        io.I16(38, r.nodeLoadSharing);
        io.I16(40, r.shearPartialisation);
        auto& s = r.seismicSite;
        io.I16(128, s.regionalReduction);
        io.U8(142, s.dmZoneOwner);
        io.U8(143, s.dmZoneOwnedZone);
        io.I16(144, s.dmZone);
        io.I16(146, s.dmIntensity);
        io.I16(150, s.dmStructure1);
        io.I16(152, s.dmStructure2);
        io.I16(154, s.dmFoundation);
        io.I16(156, s.dmProtection);
        io.I16(158, s.dmSafetyElastic);
        io.I16(160, s.dmSafetyCracking);
        io.I16(162, s.dmSafetyUltimate);
        io.I32(232, s.planDimMax);
        io.I32(236, s.planDimMin);
        io.I16(240, s.ag475);
        io.I32(244, s.ag475Longitude);
        io.I32(248, s.ag475Latitude);
        io.I32(360, s.siteLongitude);
        io.I32(364, s.siteLatitude);
        io.I16(376, s.coordinateMode);
        io.I16(378, s.zoneChoice);
        io.I16(380, s.useClass);
        io.I16(382, s.constructionType);
        io.I16(384, s.soilCategory);
        io.I16(386, s.topography);
        io.I16s(408, s.returnPeriod);
        io.I16s(416, s.hazardAg);
        io.I16s(424, s.hazardF0);
        io.I16s(432, s.hazardTcStar);
        io.I16s(440, s.soilFactorH);
        io.I16s(448, s.soilFactorV);
        io.I16s(456, s.topoFactorH);
        io.I16s(464, s.topoFactorV);
        for (size_t ls = 0; ls < 4; ++ls) {
            for (size_t c = 0; c < 2; ++c) {
                io.I16(472 + 4 * ls + 2 * c, s.spectrumAg[ls][c]);
                io.I16(536 + 4 * ls + 2 * c, s.spectrumFactor[ls][c]);
                for (size_t t = 0; t < 3; ++t)
                    io.I16(488 + 12 * ls + 6 * c + 2 * t, s.cornerPeriods[ls][c][t]);
            }
        }
        io.I16(570, s.heightRegularity);
        io.I16(576, s.reinforcedMasonry);
        io.I16(578, s.regularityFactor);
        io.I16(580, s.overstrengthFactor);
        io.I16(582, s.overstrengthRatio);
        io.I16(600, s.dampingPct);
        io.I16(610, s.accidentalEccentricityPct);
        io.I16(632, r.incidenceAngleCount);
        io.I16(634, r.pushoverDistribution);
        io.I16(648, r.ductilitySafetyLocalisation);
        io.I16(650, r.ductilitySafetyDamage);
        io.I16(652, r.residualForceSlc);
        io.I16(654, r.residualForceSlv);
        io.U8(662, r.limitStateMask);
    }
};

// A table per level index 0..11, each with its count and capacity in the count block.
template <class Rec> using PerLevelTables = std::array<ModelTable<Rec>, 12>;

// Every table of the model with the count block its counts live in. One instance is the open
// model; a project reader fills a second one and exchanges the contents on success.
struct ModelData {
    ModelData();
    ModelData(const ModelData&) = delete;
    ModelData& operator=(const ModelData&) = delete;

    // Exchanges counts, levels and every table's records with another instance.
    void SwapContents(ModelData& other);

    ModelCounts counts{};
    std::array<LivRec, 12> livTable{};
    ModelTable<AprRec> aprTable;
    ModelTable<ArmRec> armTable;
    ModelTable<CorRec> corTable;
    ModelTable<FndRec> fndTable;
    ModelTable<ImpRec> impTable;
    ModelTable<MurRec> murTable;
    ModelTable<TrvRec> trvTable;
    ModelTable<RipRec> ripTable;
    ModelTable<RibRec> ribTable;
    ModelTable<NodRec> nodTable;
    ModelTable<AlignRec> alignTable;
    ModelTable<SolPolyRec> solPolyTable;
    PerLevelTables<PanRec> panTables;
    PerLevelTables<SolRec> solTables;
    PerLevelTables<TirRec> tirTables;
    WallModel walls;
};

extern ModelData theModel;

// The names the rest of the program uses for the open model.
inline ModelCounts& modelCounts = theModel.counts;
inline std::array<LivRec, 12>& livTable = theModel.livTable;
inline ModelTable<AprRec>& aprTable = theModel.aprTable;
inline ModelTable<ArmRec>& armTable = theModel.armTable;
inline ModelTable<CorRec>& corTable = theModel.corTable;
inline ModelTable<FndRec>& fndTable = theModel.fndTable;
inline ModelTable<ImpRec>& impTable = theModel.impTable;
inline ModelTable<MurRec>& murTable = theModel.murTable;
inline ModelTable<TrvRec>& trvTable = theModel.trvTable;
inline ModelTable<RipRec>& ripTable = theModel.ripTable;
inline ModelTable<RibRec>& ribTable = theModel.ribTable;
inline ModelTable<NodRec>& nodTable = theModel.nodTable;
inline ModelTable<AlignRec>& alignTable = theModel.alignTable;
inline ModelTable<SolPolyRec>& solPolyTable = theModel.solPolyTable;
inline PerLevelTables<PanRec>& panTables = theModel.panTables;
inline PerLevelTables<SolRec>& solTables = theModel.solTables;
inline PerLevelTables<TirRec>& tirTables = theModel.tirTables;
inline ModelTable<ParLineRec>& parLines = theModel.walls.parLines;
inline std::vector<ParListRec>& parList = theModel.walls.parList;
inline std::array<std::vector<ParRec>, 12>& parTables = theModel.walls.parTables;
inline std::array<std::vector<PanTrtRec>, 12>& panTrtTables = theModel.walls.panTrtTables;
inline std::array<std::vector<McpRec>, 12>& mcpTables = theModel.walls.mcpTables;

extern ProjectSettings projectSettings;
extern const ModelCounts modelCountsDefaults;

// The codes a project is checked under, as its settings store them.
enum NormativeCode : int16_t { kNtc2008 = 0, kDm1996 = 1 };
// Which code a stored value names: D.M. 1996 for its own value, NTC 2008 (a new project's) for
// any other, so that a damaged file's value gives every branch the same code.
constexpr bool IsDm1996(int code) {
    return code == kDm1996;
}
constexpr bool IsNtc2008(int code) {
    return !IsDm1996(code);
}
// The code in force for the whole project.
inline bool Dm1996InForce() {
    return IsDm1996(projectSettings.normativeCode);
}
inline bool Ntc2008InForce() {
    return IsNtc2008(projectSettings.normativeCode);
}
extern const ProjectSettings projectSettingsDefaults;

// Templates from which new items start; grids and property panels edit them as buffers.
extern LivRec livTemplate;
extern NodRec nodTemplate;
extern PanRec panTemplate;
extern AprEntry aprEntryTemplate;
// The opening template's abscissa from the first node of the panel it was taken from or typed
// for, mm: what the opening window shows, and what a modify places on whatever panel it is
// applied to, from that panel's own first node.
extern int32_t aprTemplateAbscissa;
extern SolRec solTemplate;
extern TirRec tirTemplate;
extern RibRec ribTemplate;
// The templates as a new model has them: a record a grid deleted into one belongs to the project
// it came from, and Ins in another project puts back none of it.
void ResetRecordTemplates();

// Whole-model lifecycle.
int AllocModelTables();
void NewModel();
// The global blocks a project file saves (counts, settings, combinations, load categories,
// model state, check catalogue, table, page and drawing options) as a new model has them; the
// tables and the templates are left alone.
void ResetModelBlocks();
void FreeModel();
void SnapshotWallCounts();
void ResetWallCounts();
void ResetWallCounts(ModelCounts& counts);
void RecomputeAllPans();
void RescalePanMurParams(int mur, double e, double g, double fv, double f);

// Table family of the catalogues; positions are 1-based.
bool AllocAprTable();
bool GrowAprTable();
void FreeAprTable();
bool InsertApr(int k, const AprRec& rec);
bool DeleteApr(int k, AprRec* out);
bool AllocArmTable();
bool GrowArmTable();
void FreeArmTable();
bool InsertArm(int k, const ArmRec& rec);
bool DeleteArm(int k, ArmRec* out);
bool AllocCorTable();
bool GrowCorTable();
void FreeCorTable();
bool InsertCor(int k, const CorRec& rec);
bool DeleteCor(int k, CorRec* out);
// The ring beam of type k (0-based) as the analysis takes it: null for a type of kind "nullo",
// whose restraint and force the table shows as "-", as for a type that does not exist.
const CorRec* RingBeamInForce(int k);
bool AllocFndTable();
bool GrowFndTable();
void FreeFndTable();
bool InsertFnd(int k, const FndRec& rec);
bool DeleteFnd(int k, FndRec* out);
bool AllocImpTable();
bool GrowImpTable();
void FreeImpTable();
bool InsertImp(int k, const ImpRec& rec);
bool DeleteImp(int k, ImpRec* out);
bool AllocMurTable();
bool GrowMurTable();
void FreeMurTable();
bool InsertMur(int k, const MurRec& rec);
bool DeleteMur(int k, MurRec* out);
bool AllocTrvTable();
bool GrowTrvTable();
void FreeTrvTable();
bool InsertTrv(int k, const TrvRec& rec);
bool DeleteTrv(int k, TrvRec* out);
bool AllocRipTable();
bool GrowRipTable();
void FreeRipTable();
bool InsertRip(int k, const RipRec& rec);
bool DeleteRip(int k, RipRec* out);

// True when a wall panel, a strengthening leaf or a foundation type uses masonry type m.
bool MurInUse(int m);
