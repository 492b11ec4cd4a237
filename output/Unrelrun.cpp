// The report run: which tables the wanted sections and levels print, in which order, with the
// current items the table models read set for each; the legends chapter; the meter's range.
#include <memory>

#include "analysis/Unana.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "analysis/Unverif.h"
#include "analysis/Unvuln.h"
#include "grids/Udtaprpan.h"
#include "grids/Udtarm.h"
#include "grids/Udtcar.h"
#include "grids/Udtdin.h"
#include "grids/Udtgen.h"
#include "grids/Udtliv.h"
#include "grids/Udtnod.h"
#include "grids/Udtpan.h"
#include "grids/Udtpar.h"
#include "grids/Udtpsh.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "grids/Udtrib.h"
#include "grids/Udtsol.h"
#include "grids/Udttir.h"
#include "grids/Udttypes.h"
#include "grids/Udtver.h"
#include "grids/Udtvpt.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "output/Unrel.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"

// Builds a new model for the table. Only the per-item tables take `current`: WriteLegends passes
// false and WriteReport passes true. A value the switch does not list gives nullptr, which Emit
// prints as nothing.
std::unique_ptr<zkData> MakeReportTable(ReportTable table, bool current) {
    using T = ReportTable;
    switch (table) {
    case T::Gen: return std::make_unique<TdtGen>();
    case T::Lod: return std::make_unique<TdtLod>();
    case T::Comb: return std::make_unique<TdtComb>();
    case T::MurGen: return std::make_unique<TdtMurGen>();
    case T::MurMec: return std::make_unique<TdtMurMec>();
    case T::Arm: return std::make_unique<TdtArm>();
    case T::Fnd: return std::make_unique<TdtFnd>();
    case T::Imp: return std::make_unique<TdtImp>();
    case T::Cor: return std::make_unique<TdtCor>();
    case T::Apr: return std::make_unique<TdtApr>();
    case T::Trv: return std::make_unique<TdtTrv>();
    case T::Rip: return std::make_unique<TdtRip>();
    case T::Liv: return std::make_unique<TdtLiv>();
    case T::Nod: return std::make_unique<TdtNod>();
    case T::Pan: return std::make_unique<TdtPan>(current);
    case T::RinPan: return std::make_unique<TdtRinPan>(current);
    case T::AprPan: return std::make_unique<TdtAprPan>(current);
    case T::Sol: return std::make_unique<TdtSol>(current);
    case T::QuoSol: return std::make_unique<TdtQuoSol>(current);
    case T::Tir: return std::make_unique<TdtTir>(current);
    case T::Par: return std::make_unique<TdtPar>(current);
    case T::Trt: return std::make_unique<TdtTrt>(current);
    case T::Mas: return std::make_unique<TdtMas>(current);
    case T::VerFnd: return std::make_unique<TdtVerFnd>(current);
    case T::VptSt: return std::make_unique<TdtVptSt>(current);
    case T::VplSt: return std::make_unique<TdtVplSt>(current);
    case T::VerTir: return std::make_unique<TdtVerTir>(current);
    case T::Rib: return std::make_unique<TdtRib>();
    case T::Rgs: return std::make_unique<TdtRgs>();
    case T::MasArm: return std::make_unique<TdtMasArm>(current);
    case T::VptSi81: return std::make_unique<TdtVptSi81>(current);
    case T::VptSi08: return std::make_unique<TdtVptSi08>(current);
    case T::PerSis: return std::make_unique<TdtPerSis>();
    case T::Spettri: return std::make_unique<TdtSpettri>();
    case T::MasSis: return std::make_unique<TdtMasSis>(current);
    case T::Din: return std::make_unique<TdtDin>(current);
    case T::PshMecc: return std::make_unique<TdtPshMecc>();
    case T::PshVer96: return std::make_unique<TdtPshVer96>();
    case T::PshVer08: return std::make_unique<TdtPshVer08>(current);
    case T::VaSiSet: return std::make_unique<TdtVaSiSet>(current);
    case T::Qvu96: return std::make_unique<TdtQvu96>();
    case T::Qvu08: return std::make_unique<TdtQvu08>();
    case T::Qms: return std::make_unique<TdtQms>();
    case T::Qvix: return std::make_unique<TdtQvix>();
    case T::Qvas: return std::make_unique<TdtQvas>();
    }
    return nullptr;
}

// Every table goes through this pointer. When it is null, Emit prints nothing and CountReportSteps
// counts no table steps.
ReportTableFactory reportTableFactory = MakeReportTable;

namespace {

bool Ntc() { return Ntc2008InForce(); }
// Each predicate is true when its entry of modelState is nonzero: entry 6 for Analysed, entry 3
// for WallModelBuilt and entry 5 for ModelGenerated.
bool Analysed() { return modelState[6] != 0; }
bool Seismic() { return SeismicZone() != 0; }
bool WallModelBuilt() { return modelState[3] != 0; }
bool ModelGenerated() { return modelState[5] != 0; }

// A level outside 0..11 counts 0, so the per-level loops run no times for it; for example,
// Panels(12) is 0.
int Count(const std::array<int16_t, 12>& counts, int level) {
    return level >= 0 && level < 12 ? counts[size_t(level)] : 0;
}
int Panels(int level) { return Count(modelCounts.panCounts, level); }
int Floors(int level) { return Count(modelCounts.solCounts, level); }
int Ties(int level) { return Count(modelCounts.tirCounts, level); }
// Clamped so the level loops never index past the twelve per-level tables; a negative livCount
// gives no levels.
int Levels() { return std::clamp<int>(modelCounts.livCount, 0, 12); }
bool LevelWanted(int level) { return level >= 0 && level < 12 && reportLevels[size_t(level)]; }

// A panel of the level carries a strengthening the strengthening table lists.
bool LevelHasStrengthening(int level) {
    // Only panels of kind 0 or 1 count, and null entries are skipped. The first panel with any of
    // the three strengthening fields nonzero ends the scan.
    for (int k = 0; k < Panels(level); ++k) {
        const PanRec* p = panTables[size_t(level)].at(k);
        if (p && (p->kind == 0 || p->kind == 1) &&
            (p->ripType != 0 || p->injection != 0 || p->lockMech != 0))
            return true;
    }
    return false;
}

// Some wall segment of the level's analysis model is reinforced masonry.
bool LevelHasReinforcedSegments(int level) {
    // The bounds check guards the index into the twelve per-level tables; a level with no walls or
    // segments gives false.
    if (level < 0 || level >= 12) return false;
    for (const ParModelRec& wall : parModelTable[size_t(level)])
        for (const SegmentRec& seg : wall.segments)
            if (seg.armType > 0) return true;
    return false;
}

// The wall has panels and stretches at the level.
bool WallPresentAt(int level, int wall) {
    // Both counts must be nonzero. A wall index at or past the level's table size is treated as
    // absent instead of being read.
    if (level < 0 || level >= 12 || wall < 0) return false;
    const std::vector<ParRec>& walls = parTables[size_t(level)];
    if (size_t(wall) >= walls.size()) return false;
    return walls[size_t(wall)].entryCount > 0 && walls[size_t(wall)].trtCount > 0;
}

// The table selectors the seismic-masses and limit-values models read.
void SelectMassDistribution(int d) { masSisDistribution = int16_t(d); }
// Only entries 0 and 2 of the selector are written; entry 1 keeps whatever it held.
void SelectLimitValueCase(int distribution, int angle) {
    vaSiSetSelector[0] = int16_t(distribution);
    vaSiSetSelector[2] = int16_t(angle);
}

} // namespace

// Runs the same WalkReport the writing run uses, but with counting callbacks. Each table adds 2
// when the factory is set, and only the Text, Legends and AnalysisParameters blocks add 1. For
// example, intro text, legends and the three general tables give 1+1+3×2 = 8 steps.
int cRelazione::CountReportSteps() const {
    // The walk sets the current items and selectors its tables read; they come back after.
    const CurrentItemsKeeper kept;
    // The walk calls SelectMassDistribution and SelectLimitValueCase, so both selectors are saved
    // here and put back at the end. The printing walk that follows then starts from the same
    // values.
    const int16_t distribution = masSisDistribution;
    const auto selector = vaSiSetSelector;
    int n = 0;
    WalkReport([&n](ReportTable) { n += reportTableFactory ? 2 : 0; },
               [&n](ReportBlock b) {
                   // The comparison adds 1 for the three listed blocks and 0 for any other block.
                   n += b == ReportBlock::Text || b == ReportBlock::Legends ||
                        b == ReportBlock::AnalysisParameters;
               });
    masSisDistribution = distribution;
    vaSiSetSelector = selector;
    return n;
}

namespace {
// Prints one table through the given printer when the factory can make it.
template <class Print> void Emit(ReportTable t, bool current, Print print) {
    // A null factory, or a factory that returns null, prints nothing; otherwise the printer takes
    // ownership of the new model.
    if (!reportTableFactory) return;
    if (std::unique_ptr<zkData> table = reportTableFactory(t, current)) print(std::move(table));
}
} // namespace

// Writes the legends chapter with its own header line and three-column format around the legend
// tables. The tables are made with current false and are gated mostly like the tables WalkReport
// prints.
void cRelazione::WriteLegends() {
    using T = ReportTable;
    const ReportSections& s = sections;
    WriteHeading1(LoadStr(50253));
    headerLines = {LoadStr(50254)};
    columnFormats = {"<170   |<660   |<170"};
    auto legend = [&](std::initializer_list<T> tables) {
        for (T t : tables)
            Emit(t, false, [&](std::unique_ptr<zkData> m) { WriteLegendTable(std::move(m)); });
    };
    if (s.gen) legend({T::Lod, T::Comb});
    if (s.mur) legend({T::MurGen, T::MurMec});
    // The same condition as in WalkReport, so the Arm legend appears only when that table prints.
    if (s.mur && modelCounts.armCount > 1) legend({T::Arm});
    if (s.fnd) legend({T::Fnd});
    if (s.imp) legend({T::Imp});
    if (s.cor) legend({T::Cor});
    if (s.apr) legend({T::Apr});
    if (s.trv) legend({T::Trv});
    if (s.rip) legend({T::Rip});
    if (s.liv) legend({T::Liv});
    if (s.nod) legend({T::Nod});
    if (s.pan) legend({T::Pan, T::AprPan});
    if (s.rip) legend({T::RinPan});
    if (s.sol) legend({T::Sol, T::QuoSol});
    if (s.tir) legend({T::Tir});
    if (s.par) legend({T::Par});
    if (s.trt) legend({T::Trt});
    if (s.set) legend({T::Mas, T::MasArm});
    if (s.fndSoil) legend({T::VerFnd});
    if (s.staticTransBending) legend({T::VptSt});
    if (s.staticLongBending) legend({T::VplSt});
    // Only one of the two seismic bending legends is written: VptSi81 under Dm1996InForce, VptSi08
    // otherwise.
    if (s.seismicTransBending) legend({Dm1996InForce() ? T::VptSi81 : T::VptSi08});
    if (s.overturning) legend({T::Rib});
    if (s.tieStress) legend({T::VerTir});
    if (s.seismicMasses) legend({T::PerSis, T::Spettri, T::MasSis, T::Din, T::PshMecc});
    if (s.pushoverCheck) legend({Ntc() ? T::PshVer08 : T::PshVer96});
    if (s.segmentLimits) legend({T::VaSiSet});
    if (s.vulnerability && Analysed() && Seismic())
        legend({T::Rgs, Ntc() ? T::Qvu08 : T::Qvu96});
    // The summary tables print only with results (WalkReport): no legend of a table not there.
    if (s.seismicImprovement && Analysed()) legend({T::Qms});
    if (s.globalChecks && Analysed()) legend({T::Qvix, T::Qvas});
    headerLines.clear();
    columnFormats.clear();
    // The one step CountReportSteps counts for the Legends block.
    StepMeter(1);
}

// Emits the seismic result chapter in order. First come the analysis parameters, then the Ntc
// period and spectra tables, one MasSis per scanned distribution, then Din and PshMecc. After
// these come the pushover checks per selected limit state, then the limit values per wanted level,
// angle and distribution.
void cRelazione::WalkSeismicResults(const std::function<void(ReportTable)>& table,
                                    const std::function<void(ReportBlock)>& block) const {
    using T = ReportTable;
    const ReportSections& s = sections;
    // The analysis results exist whenever the composer offers these sections; a report run
    // without them prints none of their tables rather than reading what is not there.
    if (!Seismic() || !analisi || !risAnalisi) return;
    // Read once because the limit-value loop below uses it for every level and angle.
    const int distributions = analisi->distributionCount;
    if (s.seismicMasses) {
        block(ReportBlock::AnalysisParameters);
        if (Ntc()) {
            table(T::PerSis);
            table(T::Spettri);
        }
        // The masses of each distribution the analysis scanned, with its storey forces.
        for (int i = 0; i < ScannedDistributionCount(); ++i) {
            // The selector is set before each table, so each MasSis model reads its own
            // distribution.
            SelectMassDistribution(ScannedDistribution(i));
            table(T::MasSis);
        }
        table(T::Din);
        table(T::PshMecc);
    }
    if (s.pushoverCheck)
        for (int i = 0; i < (Ntc() ? 4 : 1); ++i) {
            if (!IsLimitStateSelected(i)) continue;
            currentPshCase = i;
            table(Ntc() ? T::PshVer08 : T::PshVer96);
        }
    if (s.segmentLimits)
        for (int k = 1; k < analisi->levelCount && k < 12; ++k) {
            if (!LevelWanted(k)) continue;
            currentLiv = k;
            for (int a = 0; a < analisi->angleCount; ++a)
                for (int d = 0; d < distributions; ++d) {
                    // A missing block is skipped. The block's own distribution code must be
                    // scanned and selects the table's case. With 2 angles and 3 present, scanned
                    // distributions, a level prints 6 VaSiSet tables.
                    const PushoverBlock* block = risAnalisi->Block(d, a);
                    if (!block) continue;
                    const int code = block->distribution;
                    if (!IsDistributionScanned(code)) continue;
                    SelectLimitValueCase(code, a);
                    table(T::VaSiSet);
                }
        }
}

// Prints the whole report. It sets the cell separator and resets the page and summary state, sizes
// the meter from CountReportSteps, then walks the report with the writing callbacks. Counting and
// printing share WalkReport, so they meet the same tables in the same order.
void cRelazione::WriteReport() {
    // The tables are printed item by item; the windows' current items come back afterwards.
    const CurrentItemsKeeper kept;
    // A site hazard that fails the values of several tables is told once, after the report.
    const HazardNotice hazardNotice;

    // Tab separates the cells in RTF output and "|" separates them otherwise.
    if (Rtf()) {
        cellSeparator = "\t";
        WriteRtfHeader();
    } else {
        cellSeparator = "|";
    }
    firstPage = 1;
    // Cleared so this run's summary starts with no entries from an earlier run.
    summaryTitles.clear();
    summaryPages.clear();
    summaryLevels.clear();
    ShowMeter(LoadStr(50005));
    // The count is taken before any table is written. That walk restores the selectors and current
    // items, so the printing walk below starts from the same state.
    StepMeter(-CountReportSteps());
    WalkReport(
        [this](ReportTable t) {
            Emit(t, true, [this](std::unique_ptr<zkData> m) { WriteDataTable(std::move(m)); });
        },
        [this](ReportBlock b) {
            switch (b) {
            case ReportBlock::Text: WriteReportText(); break;
            case ReportBlock::Legends: WriteLegends(); break;
            case ReportBlock::PageBreak: PageBreak(); break;
            case ReportBlock::AnalysisParameters: WriteAnalysisParameters(); break;
            case ReportBlock::VulnerabilityNtc08: RunVulnerabilityNtc08(); break;
            case ReportBlock::VulnerabilityDm96: RunVulnerabilityDm96(); break;
            case ReportBlock::Summary: WriteSummary(); break;
            }
        });
    ShowMeter("");
}

namespace {

// The chapters that print results, with what the report needs to print them (WalkReport): a
// chapter is offered exactly when it prints.
enum class Needs { WallModel, Analysis, SeismicAnalysis };
// Pairs a ReportSections flag, as a member pointer, with the state the report needs to print that
// chapter.
struct ResultSection {
    uint8_t ReportSections::*section;
    Needs needs;
};
// Sections not listed here are always offered; the listed ones depend on their Needs.
constexpr ResultSection kResultSections[] = {
    {&ReportSections::par, Needs::WallModel},
    {&ReportSections::trt, Needs::WallModel},
    {&ReportSections::vulnerability, Needs::SeismicAnalysis},
    {&ReportSections::set, Needs::Analysis},
    {&ReportSections::fndSoil, Needs::Analysis},
    {&ReportSections::staticTransBending, Needs::Analysis},
    {&ReportSections::staticLongBending, Needs::Analysis},
    {&ReportSections::staticLongShear, Needs::Analysis},
    {&ReportSections::overturning, Needs::Analysis},
    {&ReportSections::tieStress, Needs::Analysis},
    {&ReportSections::seismicTransBending, Needs::SeismicAnalysis},
    {&ReportSections::seismicMasses, Needs::SeismicAnalysis},
    {&ReportSections::pushoverCheck, Needs::SeismicAnalysis},
    {&ReportSections::segmentLimits, Needs::SeismicAnalysis}};

// SeismicAnalysis needs both an analysis and a seismic zone. A value the switch does not list is
// never met.
bool Met(Needs needs) {
    switch (needs) {
    case Needs::WallModel:
        return WallModelBuilt();
    case Needs::Analysis: return Analysed();
    case Needs::SeismicAnalysis: return Analysed() && Seismic();
    }
    return false;
}

} // namespace

// The first matching entry decides, and a section not in the table is offered. For example, gen is
// always offered, while pushoverCheck with an analysis but no seismic zone is not.
bool ReportSectionOffered(uint8_t ReportSections::*section) {
    for (const ResultSection& r : kResultSections)
        if (r.section == section) return Met(r.needs);
    return true;
}

// Returns a copy of the choice with every unmet listed section set to 0 and every other flag left
// as chosen.
ReportSections OfferedSections(const ReportSections& chosen) {
    ReportSections offered = chosen;
    for (const ResultSection& r : kResultSections)
        if (!Met(r.needs)) offered.*r.section = 0;
    return offered;
}

// Prints with only the offered sections. Restore's destructor puts the user's choice back, even
// when WriteReport leaves by an exception.
void cRelazione::WriteOfferedReport() {
    // The run reads the sections; the choice comes back whatever becomes of the run.
    struct Restore {
        ReportSections& sections;
        const ReportSections chosen;
        ~Restore() { sections = chosen; }
    } restore{sections, sections};
    sections = OfferedSections(restore.chosen);
    WriteReport();
}

// Fixes the order of the report. It runs the intro text and legends, then the general and
// catalogue tables, then the input tables per level. Next come the wall-model and mass tables per
// level, then the static checks, then the seismic results, then the vulnerability and summary
// tables, then the summary. Page breaks separate the parts.
void cRelazione::WalkReport(const std::function<void(ReportTable)>& table,
                            const std::function<void(ReportBlock)>& block) const {
    using T = ReportTable;
    const ReportSections& s = sections;
    if (s.introText) block(ReportBlock::Text);
    if (s.legends) block(ReportBlock::Legends);
    block(ReportBlock::PageBreak);

    if (s.gen)
        for (T t : {T::Gen, T::Lod, T::Comb}) table(t);
    if (s.mur) {
        table(T::MurGen);
        table(T::MurMec);
        if (modelCounts.armCount > 1) table(T::Arm);
    }
    // Catalogues print in this order, each only when its section is chosen.
    const std::pair<uint8_t, T> catalogues[] = {{s.fnd, T::Fnd}, {s.imp, T::Imp}, {s.cor, T::Cor},
                                                {s.apr, T::Apr}, {s.trv, T::Trv}, {s.rip, T::Rip},
                                                {s.liv, T::Liv}, {s.nod, T::Nod}};
    for (const auto& [wanted, t] : catalogues)
        if (wanted) table(t);

    for (int l = 0; l < Levels(); ++l) {
        if (!LevelWanted(l)) continue;
        // Set before the level's tables, because their models read the current level.
        currentLiv = l;
        if (s.pan && Panels(l) > 0) table(T::Pan);
        if (s.rip && Panels(l) > 0 && LevelHasStrengthening(l)) table(T::RinPan);
        if (s.apr)
            for (int k = 0; k < Panels(l); ++k) {
                const PanRec* p = panTables[size_t(l)].at(k);
                if (!p || p->openingCount == 0) continue;
                currentPan = k + 1;
                table(T::AprPan);
            }
        if (s.sol && Floors(l) > 0) {
            table(T::Sol);
            // The raises of every floor, each under its own number, as the openings of every
            // panel: the table shows one floor's.
            for (int k = 0; k < Floors(l); ++k) {
                // Null floor entries are skipped, and currentSol is 1-based like currentPan.
                if (!solTables[size_t(l)].at(k)) continue;
                currentSol = k + 1;
                table(T::QuoSol);
            }
        }
        if (s.tir && Ties(l) > 0) table(T::Tir);
    }
    block(ReportBlock::PageBreak);

    for (int l = 0; l < Levels(); ++l) {
        if (!LevelWanted(l)) continue;
        currentLiv = l;
        if (s.par && WallModelBuilt()) table(T::Par);
        if (s.trt && WallModelBuilt())
            for (int w = 0; w < modelCounts.parCount; ++w) {
                currentPar = w + 1;
                if (WallPresentAt(l, w)) table(T::Trt);
            }
        if (s.set) {
            table(T::Mas);
            // MasArm needs a generated model and a reinforced segment at this level, on top of the
            // set section.
            if (ModelGenerated() && LevelHasReinforcedSegments(l)) table(T::MasArm);
        }
    }
    block(ReportBlock::PageBreak);

    for (int l = 0; l < Levels(); ++l) {
        if (!LevelWanted(l)) continue;
        currentLiv = l;
        if (s.fndSoil && ListFoundationElements() != 0) table(T::VerFnd);
        if (s.staticTransBending && Analysed()) table(T::VptSt);
        if (s.staticLongBending && Analysed()) table(T::VplSt);
        // Each regulation flag is tested on its own, so both tables print when both flags hold.
        if (s.seismicTransBending && Analysed() && Seismic()) {
            if (Dm1996InForce()) table(T::VptSi81);
            if (Ntc2008InForce()) table(T::VptSi08);
        }
        if (s.tieStress && Ties(l) > 0) table(T::VerTir);
    }
    // Printed once after the level loop, not once per level.
    if (s.overturning) table(T::Rib);
    block(ReportBlock::PageBreak);

    WalkSeismicResults(table, block);
    block(ReportBlock::PageBreak);

    // The regulation's vulnerability block is raised between Rgs and the matching Qvu table.
    if (s.vulnerability && Analysed() && Seismic()) {
        table(T::Rgs);
        if (Ntc()) {
            block(ReportBlock::VulnerabilityNtc08);
            table(T::Qvu08);
        } else {
            block(ReportBlock::VulnerabilityDm96);
            table(T::Qvu96);
        }
    }
    // The summary tables print only with analysis results, matching the gate in WriteLegends.
    if ((s.globalChecks || s.seismicImprovement) && Analysed()) {
        if (s.seismicImprovement) table(T::Qms);
        if (s.globalChecks) {
            table(T::Qvix);
            table(T::Qvas);
        }
    }

    // Raised last, after every table of the run.
    if (s.summary) block(ReportBlock::Summary);
}
