// The text chapters of the report filled with the project's data, under both codes, on the page
// printer and as RTF; the order of the tables a report run prints and the meter's range.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Undin.h"
#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "grids/Udtpar.h"
#include "grids/Undatatab.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Unrel.h"
#include "resources/Ustrings.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"
#include "tests/support/LinePrinter.h"
#include "tests/support/ModelFixture.h"

namespace {

constexpr int kNtc = 0, kDm96 = 1;

bool Contains(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class ReportChapters : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        m_savedSetup = reportPageSetup;
        m_savedSummary = checkSummary;
        reportPageSetup = reportPageSetupDefaults;
        for (auto& s : checkSummary) s = CheckSummaryRec{};
        modelState.fill(0);
        m_file = testing::TempDir() + "vak_report_chapters_" +
                 testing::UnitTest::GetInstance()->current_test_info()->name() + ".rtf";
    }
    void TearDown() override {
        reportPageSetup = m_savedSetup;
        checkSummary = m_savedSummary;
        modelState.fill(0);
        reportLevels.fill(0);
        reportTableFactory = MakeReportTable;
        std::remove(m_file.c_str());
        NewModelTest::TearDown();
    }

    // A seismic site under the code: NTC 2008 by zone 2 with the four states, D.M. 1996 zone 2.
    static void Seismic(int code, bool seismic = true) {
        ProjectSettings& ps = projectSettings;
        ps.normativeCode = int16_t(code);
        ps.seismicSite.zoneChoice = int16_t(seismic ? 2 : 0);
        ps.seismicSite.coordinateMode = 0;
        ps.seismicSite.dmZone = int16_t(seismic ? 2 : 0);
        ps.limitStateMask = 0x0F;
    }

    static void OnPrinter(cRelazione& r, LinePrinter& printer) {
        r.outputMode = PagePrinterOutput;
        r.pagePrinter = &printer;
        r.printableMm = {180, 250};
        r.lineHeight = 10;
        r.pageBottom = 400;
    }

    // The lines a chapter writes on the page printer, one per line.
    std::string Printed(void (cRelazione::*chapter)()) {
        cRelazione r;
        LinePrinter printer;
        OnPrinter(r, printer);
        (r.*chapter)();
        std::string all;
        for (const std::string& line : printer.log) all += line + "\n";
        return all;
    }

    std::string AsRtf(void (cRelazione::*chapter)()) {
        cRelazione r;
        EXPECT_TRUE(r.WriteRtfFile(m_file, {600, 600, 4961, 7016}, [&] {
            r.WriteRtfHeader();
            (r.*chapter)();
        }));
        std::ifstream in(m_file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        return ss.str();
    }

    ScriptedHost m_host;
    std::string m_file;

private:
    ReportPageSetup m_savedSetup{};
    std::array<CheckSummaryRec, kCheckSlots> m_savedSummary{};
};

TEST(ReportFillFormat, FillsEveryPlaceholderKindInOrder) {
    struct Case {
        const char* format;
        std::vector<std::string> args;
        const char* expected;
    } cases[] = {
        {"%d piani", {"4"}, "4 piani"},
        {"pari al %.2f%% (%s)", {"12.50", "si"}, "pari al 12.50% (si)"},
        {"lat %.3f° lon %.3f°", {"42.350", "13.400"}, "lat 42.350° lon 13.400°"},
        {"%s e %s", {"uno"}, "uno e "}, // a missing argument leaves the placeholder out
        {"100%%", {}, "100%"},
        {"coda %", {}, "coda %"}, // a lone percent at the end stays as it is
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.format);
        EXPECT_EQ(FillFormat(c.format, c.args), c.expected);
    }
}

TEST_F(ReportChapters, IntroductionNamesStoreysTownAndEngineer) {
    struct Case {
        int levels;
        const char* town;
        const char* engineer;
        std::string levelsPhrase, sitePhrase;
    } cases[] = {
        {2, "Perugia", "ing. Bianchi", LoadStr(50015), "sito nel comune di Perugia"},
        {5, "", "", "composto da 4 piani", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.levels);
        modelCounts.livCount = int16_t(c.levels);
        binio::SetText(modelCounts.generalTexts[0], "Casa Rossi");
        binio::SetText(modelCounts.generalTexts[1], c.town);
        binio::SetText(modelCounts.generalTexts[4], c.engineer);
        const std::string text = Printed(&cRelazione::WriteIntroChapter);
        EXPECT_TRUE(Contains(text, "Casa Rossi " + c.levelsPhrase + " in elevazione"));
        // An empty town or engineer leaves a single blank where its phrase goes.
        const std::string site = c.sitePhrase.empty() ? "" : c.sitePhrase + " ";
        EXPECT_TRUE(Contains(text, "fondazione, " + site + "cos"));
        EXPECT_TRUE(Contains(text, std::string("dei calcoli ") + c.engineer + (*c.engineer ? " " : "") + "mediante"));
        EXPECT_TRUE(Contains(text, LoadStr(50018)));
        EXPECT_FALSE(Contains(text, "  "));
    }
}

TEST_F(ReportChapters, CodesFollowTheCodeAndTheSite) {
    struct Case {
        int code;
        bool seismic;
        std::vector<int> present, absent;
    } cases[] = {
        {kNtc, true, {50020, 50022, 50039, 50041, 50042, 50046}, {50024, 50026, 50031}},
        {kNtc, false, {50020, 50039}, {50041, 50042, 50024}},
        {kDm96, true, {50024, 50026, 50028, 50029, 50031, 50037}, {50039, 50042}},
        {kDm96, false, {50024, 50029}, {50031, 50035, 50039}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.seismic ? " seismic" : " not seismic"));
        Seismic(c.code, c.seismic);
        const std::string text = Printed(&cRelazione::WriteCodesChapter);
        for (int id : c.present) EXPECT_TRUE(Contains(text, LoadStr(id))) << id;
        for (int id : c.absent) EXPECT_FALSE(Contains(text, LoadStr(id))) << id;
    }
}

TEST_F(ReportChapters, ChecksOverviewListsActiveChecksAndTheSeismicMethod) {
    // The checks an analysis made: without results the chapter lists none.
    modelState[6] = 1;
    for (int k : {0, 3, 6, 8, 14}) checkSummary[size_t(k)].active = 1;
    projectSettings.liveLoadReductionStorey = 20;
    projectSettings.liveLoadReductionAbove = 50;
    binio::SetText(combinations[0].name, "SLU1");

    Seismic(kNtc);
    projectSettings.limitStateMask = 0x04; // SLV only
    std::string text = Printed(&cRelazione::WriteChecksOverviewChapter);
    EXPECT_TRUE(Contains(text, FillFormat(LoadStr(50054), {LoadStr(50052)})));
    for (int id : {50057, 50060, 50063, 50067, 50070, 50084})
        EXPECT_TRUE(Contains(text, LoadStr(id))) << id;
    for (int id : {50058, 50065, 50071, 50072}) EXPECT_FALSE(Contains(text, LoadStr(id))) << id;
    EXPECT_TRUE(Contains(text, "al 80% per il piano immediatamente superiore e al 50%"));
    EXPECT_TRUE(Contains(text, "SLU1: rappresentativa"));

    // A non-seismic D.M. 1996 project: no paragraph on the seismic method, no NTC closing note.
    Seismic(kDm96, false);
    text = Printed(&cRelazione::WriteChecksOverviewChapter);
    EXPECT_TRUE(Contains(text, LoadStr(50049)));
    for (int id : {50054, 50055, 50084, 50067}) EXPECT_FALSE(Contains(text, LoadStr(id))) << id;
}

TEST_F(ReportChapters, SiteAndModelChaptersListOnlyTheSelectedStates) {
    Seismic(kNtc);
    projectSettings.limitStateMask = 0x04;
    projectSettings.seismicSite.returnPeriod = {30, 50, 475, 975};
    projectSettings.seismicSite.hazardAg = {60, 80, 261, 330};
    projectSettings.seismicSite.hazardF0 = {240, 245, 236, 240};
    projectSettings.seismicSite.hazardTcStar = {27, 28, 35, 36};
    UpdateSiteSpectra(); // the spectra follow their hazard
    projectSettings.seismicSite.constructionType = 1;
    projectSettings.seismicSite.useClass = 1;
    projectSettings.incidenceAngleCount = 24;
    std::string site = Printed(&cRelazione::WriteSiteChapter);
    EXPECT_TRUE(Contains(site, LoadStr(50107)));
    EXPECT_FALSE(Contains(site, LoadStr(50105)));
    EXPECT_TRUE(Contains(site, LoadStr(50125)));
    EXPECT_FALSE(Contains(site, LoadStr(50115)));
    EXPECT_TRUE(Contains(site, LoadStr(50126) + "475"));
    EXPECT_TRUE(Contains(site, LoadStr(50127) + "0.261"));
    EXPECT_TRUE(Contains(site, LoadStr(50128) + "2.36"));
    EXPECT_TRUE(Contains(site, LoadStr(50129) + "0.35"));
    // Ordinary building: 50 years; class II: Cu 1.0, so a reference period of 50 years.
    EXPECT_TRUE(Contains(site, "vita nominale di 50 anni"));
    EXPECT_TRUE(Contains(site, "zona sismica II ."));

    const std::string model = Printed(&cRelazione::WriteSeismicModelChapter);
    EXPECT_TRUE(Contains(model, FillFormat(LoadStr(50179), {" Slv"})));
    EXPECT_TRUE(Contains(model, "incidenza sismica di 15 gradi"));
    EXPECT_TRUE(Contains(model, "analisi per 24 direzioni"));
    EXPECT_FALSE(Contains(model, LoadStr(50173)));

    // D.M. 1996: the coefficients as factors with two decimals, eccentricity in centimetres.
    Seismic(kDm96);
    projectSettings.seismicSite.dmIntensity = 7;
    projectSettings.seismicSite.dmStructure1 = 140;
    site = Printed(&cRelazione::WriteSiteChapter);
    EXPECT_TRUE(Contains(site, LoadStr(50088) + "II"));
    EXPECT_TRUE(Contains(site, LoadStr(50089) + "0.07"));
    EXPECT_TRUE(Contains(site, LoadStr(50091) + "1.40"));
}

TEST_F(ReportChapters, ConclusionVerdictsAtTheLimits) {
    modelState[6] = 1;
    checkSummary[3].active = 1;
    checkSummary[3].worstRatio = 1.0; // a static ratio of exactly 1 is satisfied
    checkSummary[4].active = 1;
    checkSummary[4].worstRatio = 1.25;
    checkSummary[14].active = 1;
    checkSummary[14].minimum = 1.0; // a pushover minimum of exactly 1 passes, as in the tables
    checkSummary[6].active = 1;
    checkSummary[6].worstRatio = 0.5;
    checkSummary[5].active = 1;
    checkSummary[5].worstRatio = 100.0; // the summary's ceiling: a demand 100 times or more

    Seismic(kNtc);
    projectSettings.limitStateMask = 0x04;
    std::string text = Printed(&cRelazione::WriteConclusionsChapter);
    EXPECT_TRUE(Contains(text, FillFormat(LoadStr(50213), {"100.00", LoadStr(50211)})));
    EXPECT_TRUE(Contains(text, FillFormat(LoadStr(50214), {"125.00", LoadStr(50212)})));
    EXPECT_TRUE(Contains(text, FillFormat(LoadStr(50215), {">10000.00", LoadStr(50212)})));
    EXPECT_TRUE(Contains(text, FillFormat(LoadStr(50234), {"1.00", LoadStr(50211)})));
    const std::string seismicBending = FillFormat(LoadStr(50216), {"50.00", LoadStr(50211)});
    EXPECT_TRUE(Contains(text, seismicBending));

    // A seismic-only check on a non-seismic site gives no paragraph.
    Seismic(kNtc, false);
    text = Printed(&cRelazione::WriteConclusionsChapter);
    EXPECT_FALSE(Contains(text, seismicBending));
    EXPECT_FALSE(Contains(text, LoadStr(50222)));

    // D.M. 1996: m against the required factor R, and the regional recommendation.
    Seismic(kDm96);
    checkSummary[15].active = 1;
    checkSummary[15].minimum = 1.2;
    projectSettings.seismicSite.dmSafetyUltimate = 100;
    projectSettings.seismicSite.dmIntensity = 7;
    projectSettings.seismicSite.regionalReduction = 80;
    text = Printed(&cRelazione::WriteConclusionsChapter);
    EXPECT_TRUE(Contains(
        text, FillFormat(LoadStr(50239), {"1.20", LoadStr(50236), "1.00", LoadStr(50211)})));
    // C x m x r = 0.07 x 1.2 x 0.8 = 0.0672; C x r = 0.056.
    EXPECT_TRUE(Contains(text, "0.0672"));
    EXPECT_TRUE(Contains(text, "0.0560"));
    // At m = 1 the sustainable coefficient is the reduced one: passed, as the tables pass it.
    checkSummary[15].minimum = 1.0;
    text = Printed(&cRelazione::WriteConclusionsChapter);
    EXPECT_TRUE(
        Contains(text, FillFormat(LoadStr(50240), {"1.00", LoadStr(50241), "0.0560", LoadStr(50236),
                                                   "0.0560", LoadStr(50243)})))
        << text;
}

// Numbers written in the texts themselves (the structure factor's limit, the bounds in a
// legend) take the user's decimal separator as the formatted ones do; the code's clause
// numbers keep their points.
TEST_F(ReportChapters, FixedNumbersTakeTheUsersSeparator) {
    modelState[6] = 1;
    Seismic(kNtc);
    projectSettings.limitStateMask = 0x04;
    for (const char separator : {'.', ','}) {
        SCOPED_TRACE(separator);
        m_host.decimalSeparator = separator;
        const std::string limit = std::string("valore limite 3") + separator + "0";
        const std::string model = Printed(&cRelazione::WriteSeismicModelChapter);
        EXPECT_TRUE(Contains(model, limit + " (par. 7.8.1.6 delle Ntc08)")) << model;
        const std::string conclusions = Printed(&cRelazione::WriteConclusionsChapter);
        EXPECT_TRUE(Contains(conclusions, limit + ". Tale verifica risulta pertanto soddisfatta"))
            << conclusions;

        cRelazione r;
        LinePrinter printer;
        OnPrinter(r, printer);
        r.headerLines = {LoadStr(50254)};
        r.columnFormats = {"<170   |<660   |<170"};
        r.WriteLegendTable(std::make_unique<TdtMcp>(false));
        std::string legend;
        for (const std::string& line : printer.log) legend += line + "\n";
        const std::string bounds = std::string("[0") + separator + "0 ... 1" + separator + "0]";
        EXPECT_TRUE(Contains(legend, bounds)) << legend;
    }
}

TEST_F(ReportChapters, ReportTextLeavesOutSeismicChaptersOnAStaticProject) {
    modelCounts.livCount = 3;
    modelState[6] = 1;
    struct Case {
        int code;
        bool seismic;
    } cases[] = {{kNtc, true}, {kNtc, false}, {kDm96, true}, {kDm96, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + (c.seismic ? " seismic" : " not seismic"));
        Seismic(c.code, c.seismic);
        const std::string printed = Printed(&cRelazione::WriteReportText);
        const std::string rtf = AsRtf(&cRelazione::WriteReportText);
        for (int id : {50010, 50011, 50013}) {
            EXPECT_EQ(Contains(printed, LoadStr(id)), c.seismic) << id;
            EXPECT_EQ(Contains(rtf, RtfText(LoadStr(id))), c.seismic) << id;
        }
        for (int id : {50006, 50007, 50008, 50009, 50012}) EXPECT_TRUE(Contains(printed, LoadStr(id)));
        EXPECT_EQ(Contains(printed, LoadStr(50191)), c.code == kNtc);
        EXPECT_EQ(std::count(rtf.begin(), rtf.end(), '{'), std::count(rtf.begin(), rtf.end(), '}'));
    }
}

TEST_F(ReportChapters, AnalysisParametersAsATwoColumnTable) {
    Seismic(kDm96);
    projectSettings.seismicSite.dmStructure1 = 140;
    projectSettings.seismicSite.dmStructure2 = 120;
    projectSettings.seismicSite.planDimMax = 12345;
    std::string text = Printed(&cRelazione::WriteAnalysisParameters);
    EXPECT_TRUE(Contains(text, LoadStr(50245)));
    // Structure coefficient 1.40 x 1.20 = 1.68.
    EXPECT_TRUE(Contains(text, LoadStr(51029) + "| 1.68"));
    EXPECT_TRUE(Contains(text, LoadStr(51010) + "| 12.35 m"));
    Seismic(kNtc);
    projectSettings.limitStateMask = 0x06;
    text = Printed(&cRelazione::WriteAnalysisParameters);
    EXPECT_TRUE(Contains(text, LoadStr(51003) + "| Sld Slv "));
    EXPECT_TRUE(Contains(text, LoadStr(51002) + "| II"));
    EXPECT_EQ(m_host.steps.back(), 1);
}

} // namespace

namespace {

using RT = ReportTable;

// Records the tables a run asks for, with the level, panel and wall current at that moment,
// and makes none of them.
struct TableLog {
    struct Entry {
        RT table;
        int level, pan, par;
        bool operator==(const Entry&) const = default;
    };
    std::vector<Entry> entries;
    std::vector<RT> Tables() const {
        std::vector<RT> out;
        for (const Entry& e : entries) out.push_back(e.table);
        return out;
    }
    int CountOf(RT t) const {
        return int(std::count_if(entries.begin(), entries.end(),
                                 [t](const Entry& e) { return e.table == t; }));
    }
};

class ReportRun : public ReportChapters {
protected:
    void SetUp() override {
        ReportChapters::SetUp();
        reportTableFactory = [this](RT t, bool current) -> std::unique_ptr<zkData> {
            if (current)
                log.entries.push_back({t, currentLiv, currentPan, currentPar});
            else
                legends.push_back(t);
            return nullptr;
        };
        // Foundation and two storeys; storey 1 has three walls, the second with two openings.
        modelCounts.livCount = 3;
        for (int l = 0; l < 3; ++l) AddPan(l, l == 0 ? 0 : 1, 0);
        AddPan(1, 1, 0).openingCount = 2;
        AddPan(1, 1, 0);
        modelCounts.armCount = 1;
        Seismic(kNtc, false);
    }

    std::vector<RT> Run(const ReportSections& sections) {
        log.entries.clear();
        legends.clear();
        cRelazione r;
        LinePrinter printer;
        OnPrinter(r, printer);
        r.sections = sections;
        r.WriteReport();
        return log.Tables();
    }

    TableLog log;
    std::vector<RT> legends; // tables asked for with their collective titles
};

ReportSections DataSections() {
    ReportSections s{};
    s.gen = s.mur = s.fnd = s.imp = s.cor = s.apr = s.trv = s.rip = s.liv = s.nod = s.pan = 1;
    return s;
}

TEST_F(ReportRun, CataloguesAlwaysPerLevelTablesOnlyForSelectedLevels) {
    // No level selected: the catalogues only, and no reinforcement table for a single type.
    EXPECT_EQ(Run(DataSections()), (std::vector<RT>{RT::Gen, RT::Lod, RT::Comb, RT::MurGen, RT::MurMec, RT::Fnd,
                                                    RT::Imp, RT::Cor, RT::Apr, RT::Trv, RT::Rip,
                                                    RT::Liv, RT::Nod}));
    modelCounts.armCount = 2;
    reportLevels[1] = 1;
    const std::vector<RT> tables = Run(DataSections());
    EXPECT_EQ(log.CountOf(RT::Arm), 1);
    EXPECT_EQ(log.CountOf(RT::Pan), 1);
    // One opening table, for the panel that has openings, with that panel current.
    ASSERT_EQ(log.CountOf(RT::AprPan), 1);
    const auto apr = std::find_if(log.entries.begin(), log.entries.end(),
                                  [](const TableLog::Entry& e) { return e.table == RT::AprPan; });
    EXPECT_EQ(apr->level, 1);
    EXPECT_EQ(apr->pan, 2);
    // No panel is strengthened, so there is no strengthening table.
    EXPECT_EQ(log.CountOf(RT::RinPan), 0);
    panTables[1][2].injection = 1;
    Run(DataSections());
    EXPECT_EQ(log.CountOf(RT::RinPan), 1);
}

TEST_F(ReportRun, LegendsFollowTheFlagsOnly) {
    ReportSections s = DataSections();
    s.legends = 1;
    s.seismicMasses = s.pushoverCheck = 1;
    Run(s);
    // The general-data table has no legend; one reinforcement type, no reinforcement legend; the
    // seismic legends are printed on a non-seismic site too.
    EXPECT_EQ(legends, (std::vector<RT>{RT::Lod, RT::Comb, RT::MurGen, RT::MurMec, RT::Fnd, RT::Imp, RT::Cor,
                                        RT::Apr, RT::Trv, RT::Rip, RT::Liv, RT::Nod, RT::Pan,
                                        RT::AprPan, RT::RinPan, RT::PerSis, RT::Spettri,
                                        RT::MasSis, RT::Din, RT::PshMecc, RT::PshVer08}));
    EXPECT_EQ(log.CountOf(RT::PerSis), 0);
}

TEST_F(ReportRun, CurrentItemsAreRestoredAfterTheRun) {
    currentLiv = 2;
    currentPan = 1;
    currentPar = 3;
    reportLevels.fill(1);
    ReportSections s = DataSections();
    s.introText = s.legends = s.summary = 1;
    Run(s);
    EXPECT_EQ(currentLiv, 2);
    EXPECT_EQ(currentPan, 1);
    EXPECT_EQ(currentPar, 3);
    // The meter opens with the report's caption, is given the range, and closes.
    ASSERT_GE(m_host.meter.size(), 2u);
    EXPECT_EQ(m_host.meter.front(), LoadStr(50005));
    EXPECT_EQ(m_host.meter.back(), "");
    ReportSections counted = s;
    cRelazione r;
    r.sections = counted;
    EXPECT_EQ(m_host.steps.front(), -r.CountReportSteps());
}

TEST_F(ReportRun, ResultSectionsNeedTheAnalysisAndTheSeismicSite) {
    ReportSections s{};
    s.staticTransBending = s.staticLongBending = s.seismicTransBending = s.overturning = 1;
    s.seismicMasses = s.pushoverCheck = s.vulnerability = s.globalChecks = 1;
    reportLevels[1] = 1;
    // Not analysed: only the overturning table, which asks for nothing more.
    EXPECT_EQ(Run(s), (std::vector<RT>{RT::Rib}));
    modelState[6] = 1;
    // Analysed on a non-seismic site: the static checks, no seismic table.
    EXPECT_EQ(Run(s), (std::vector<RT>{RT::VptSt, RT::VplSt, RT::Rib, RT::Qvix, RT::Qvas}));
}

TEST_F(ReportRun, EverySectionOnAModelWithoutResultsIsSafe) {
    // Sections the composer would not offer here, forced on: the tables whose data are absent
    // are left out, the others print empty, and nothing reads results that do not exist.
    reportTableFactory = MakeReportTable;
    ReportSections all;
    std::memset(&all, 1, sizeof all);
    reportLevels.fill(1);
    for (int code : {kNtc, kDm96}) {
        SCOPED_TRACE(code);
        Seismic(code);
        modelState[6] = 1; // claimed analysed, without any analysis objects
        cRelazione r;
        EXPECT_TRUE(r.WriteRtfFile(m_file, {600, 600, 4961, 7016}, [&] {
            r.sections = all;
            r.WriteReport();
        }));
    }
}

TEST_F(ReportRun, StepCountIsTheStepsTheReportTakes) {
    // One step per chapter block, two per data table printed: the count follows the tables the
    // sections and levels print, not the rows of the model.
    cRelazione r;
    struct Case {
        const char* name;
        ReportSections sections;
        std::array<uint8_t, 12> levels;
        int expected;
    };
    ReportSections pan{}, sol{}, gen{}, perLevel{}, seismic{};
    pan.pan = 1;
    sol.sol = 1;
    gen.gen = gen.introText = gen.legends = gen.summary = 1;
    perLevel.tir = perLevel.staticLongShear = perLevel.segmentLimits = 1;
    seismic.seismicMasses = seismic.pushoverCheck = 1;
    modelCounts.solCounts[1] = 2;
    modelCounts.tirCounts[2] = 1;
    const Case cases[] = {
        // One panels table on level 1; with every level, one on each of the three.
        {"panels", pan, {0, 1}, 2},
        {"panels of every level", pan, {1, 1, 1}, 3 * 2},
        // Level 1 alone has floors, two: its floors table and the raises of each floor.
        {"floors", sol, {1, 1, 1}, 3 * 2},
        // Three general tables, the text chapters and the legends; the summary takes none.
        {"general", gen, {}, 3 * 2 + 1 + 1},
        // The ties of level 2; the in-plane shear prints no table and the limit values need
        // results.
        {"per level", perLevel, {0, 1, 1}, 2},
        {"seismic without results", seismic, {}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        r.sections = c.sections;
        reportLevels = c.levels;
        EXPECT_EQ(r.CountReportSteps(), c.expected);
    }
}

} // namespace


namespace {

// Every "\trowd" row definition ends with "\row" before anything else opens.
bool TablesClosed(const std::string& rtf) {
    size_t pos = 0;
    while ((pos = rtf.find("\\trowd", pos)) != std::string::npos) {
        const size_t end = rtf.find("\\row", pos + 6);
        const size_t next = rtf.find("\\trowd", pos + 6);
        // "\\row" inside "\\trowd" of the next row must not count as the close.
        size_t close = end;
        while (close != std::string::npos && close > 0 && rtf[close - 1] == 't')
            close = rtf.find("\\row", close + 4);
        if (close == std::string::npos || (next != std::string::npos && next < close)) return false;
        pos = close;
    }
    return true;
}

bool BracesBalanced(const std::string& rtf) {
    int depth = 0;
    for (size_t i = 0; i < rtf.size(); ++i) {
        if (rtf[i] == '\\') {
            ++i; // an escaped brace or backslash
            continue;
        }
        if (rtf[i] == '{') ++depth;
        if (rtf[i] == '}' && --depth < 0) return false;
    }
    return depth == 0;
}

TEST(ExampleReport, WholeReportOfTheAnalysedHouseAsRtf) {
    ScriptedHost host;
    ASSERT_TRUE(LoadAnalysedExample());
    ASSERT_NE(SeismicZone(), 0);

    cRelazione r;
    std::memset(&r.sections, 1, sizeof r.sections);
    reportLevels.fill(1);
    // Every table asked for, passed on to the real factory.
    std::vector<ReportTable> asked;
    reportTableFactory = [&asked](ReportTable t, bool current) {
        if (current) asked.push_back(t);
        return MakeReportTable(t, current);
    };
    const std::string file = testing::TempDir() + "vak_example_report.rtf";
    ASSERT_TRUE(r.WriteRtfFile(file, {600, 600, 4961, 7016}, [&] { r.WriteReport(); }));

    std::ifstream in(file, std::ios::binary);
    std::stringstream ss;
    ss << in.rdbuf();
    const std::string rtf = ss.str();
    // VAK_KEEP_REPORT=path keeps a copy to open in a word processor.
    if (const char* keep = std::getenv("VAK_KEEP_REPORT")) std::ofstream(keep, std::ios::binary) << rtf;
    std::remove(file.c_str());
    EXPECT_TRUE(BracesBalanced(rtf));
    EXPECT_TRUE(TablesClosed(rtf));
    EXPECT_TRUE(Contains(rtf, RtfText(LoadStr(50013))));
    EXPECT_TRUE(Contains(rtf, RtfText(LoadStr(50245))));
    EXPECT_GT(std::count(rtf.begin(), rtf.end(), '\n'), 1000);
    // Per distribution a mass table; per storey, angle and distribution run a limit-values
    // table; per selected limit state a pushover check.
    auto count = [&asked](ReportTable t) { return std::count(asked.begin(), asked.end(), t); };
    const int distributions = projectSettings.pushoverDistribution == 2 ? 2 : 1;
    EXPECT_EQ(count(ReportTable::MasSis), distributions);
    EXPECT_EQ(count(ReportTable::VaSiSet),
              (analisi->levelCount - 1) * analisi->angleCount * distributions);
    int states = 0;
    for (int i = 0; i < 4; ++i) states += IsLimitStateSelected(i) ? 1 : 0;
    EXPECT_EQ(count(ReportTable::PshVer08), states);
    EXPECT_EQ(count(ReportTable::Qvu08), 1);
    reportTableFactory = MakeReportTable;
    reportLevels.fill(0);
    DeleteCheckMessages();
    FreeModel();
}

// The report prints the seismic masses of each distribution the analysis scanned, in its order
// and with that distribution's storey forces, and none for another: under NTC 2008 with each
// selection, and under D.M. 1996, which scans the linear distribution whatever a file stores
// (here a project saved with its results and opened again).
TEST(ExampleReport, OneMassesTableForEachScannedDistributionWithItsStoreyForces) {
    struct Case {
        const char* name;
        int code;
        int16_t stored;
        std::vector<int> tables; // the distributions of the masses tables, in order
    };
    const Case cases[] = {
        {"NTC 2008, linear distribution alone", kNtc, 0, {0}},
        {"NTC 2008, constant distribution alone", kNtc, 1, {1}},
        {"NTC 2008, both distributions", kNtc, 2, {0, 1}},
        {"D.M. 1996", kDm96, 0, {0}},
        {"D.M. 1996, a file storing the constant distribution", kDm96, 1, {0}},
    };
    ScriptedHost host;
    const std::string project = testing::TempDir() + "vak_report_masses.vak";
    const std::string file = testing::TempDir() + "vak_report_masses.rtf";
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(AnalyseChangedExample([&c] {
            if (c.code == kDm96) {
                CommitNormativeCode(1);
                CommitDmZone(2);
            }
            projectSettings.pushoverDistribution = c.stored;
        }));
        if (c.code == kDm96) {
            ASSERT_TRUE(SaveProject(project));
            FreeModel();
            NewModel();
            ASSERT_TRUE(LoadProject(project));
            ASSERT_EQ(modelState[6], 1);
            ASSERT_EQ(projectSettings.pushoverDistribution, c.stored);
        }
        // Each masses table as the report prints it: its title and the storey forces (column 5,
        // the cumulated masses, and 10, the modal storey shears) of every level.
        struct Printed {
            std::string title;
            std::vector<double> forces, modal;
        };
        std::vector<Printed> printed;
        reportTableFactory = [&printed](ReportTable t, bool current) {
            std::unique_ptr<zkData> m = MakeReportTable(t, current);
            if (t == ReportTable::MasSis && m) {
                Printed p{m->title, {}, {}};
                for (int row = 0; row < m->rowCount; ++row) {
                    p.forces.push_back(std::get<double>(m->Cell(5, row)));
                    p.modal.push_back(std::get<double>(m->Cell(10, row)));
                }
                printed.push_back(p);
            }
            return m;
        };
        cRelazione r;
        r.sections = ReportSections{};
        r.sections.seismicMasses = 1;
        ASSERT_TRUE(r.WriteRtfFile(file, {600, 600, 4961, 7016}, [&] { r.WriteReport(); }));
        reportTableFactory = MakeReportTable;
        std::ifstream in(file, std::ios::binary);
        std::stringstream ss;
        ss << in.rdbuf();
        const std::string rtf = ss.str();

        EXPECT_EQ(printed.size(), c.tables.size());
        for (size_t i = 0; i < std::min(printed.size(), c.tables.size()); ++i) {
            const int d = c.tables[i];
            SCOPED_TRACE(testing::Message() << "table " << i << ", distribution " << d);
            EXPECT_EQ(printed[i].title, LoadStr(d == 0 ? 60240 : 60241));
            ASSERT_EQ(printed[i].forces.size(), static_cast<size_t>(modelCounts.livCount - 1));
            for (int level = 1; level < modelCounts.livCount; ++level) {
                const LivRec& liv = livTable[static_cast<size_t>(level)];
                const auto row = static_cast<size_t>(level - 1);
                EXPECT_EQ(printed[i].forces[row], liv.storeyForce[static_cast<size_t>(d)]);
                EXPECT_EQ(printed[i].modal[row], KgfToUserForce(ModalStoreyForce(d, level)));
            }
        }
        // The file holds the titles of those tables alone.
        for (int d : {0, 1}) {
            const std::string title = RtfText(LoadStr(d == 0 ? 60240 : 60241));
            size_t found = 0;
            for (size_t at = rtf.find(title); at != std::string::npos; at = rtf.find(title, at + 1))
                ++found;
            EXPECT_EQ(found, static_cast<size_t>(std::count(c.tables.begin(), c.tables.end(), d)))
                << "distribution " << d;
        }
    }
    std::remove(project.c_str());
    std::remove(file.c_str());
    DeleteCheckMessages();
    FreeModel();
}

// The safety summary and the LV1 vulnerability both compute from the site hazard; a report
// written after the grid file is gone says why their values are missing once, at its end.
TEST(ExampleReport, GridRemovedAfterTheAnalysisIsToldOnceForTheWholeReport) {
    const char* built = std::getenv("VAK_PROGRAM_FOLDER");
    if (!built) GTEST_SKIP() << "VAK_PROGRAM_FOLDER is not set";
    // The boxes and the meter's closing in the order they come.
    struct OrderHost : ScriptedHost {
        void ShowMessage(const std::string& caption, const std::string& text, Icon icon) override {
            ScriptedHost::ShowMessage(caption, text, icon);
            events.push_back("box");
        }
        void ShowMeter(const std::string& caption) override {
            ScriptedHost::ShowMeter(caption);
            if (caption.empty()) events.push_back("meter closed");
        }
        std::vector<std::string> events;
    } host;
    ASSERT_TRUE(LoadAnalysedExample());
    cRelazione r;
    std::memset(&r.sections, 1, sizeof r.sections);
    reportLevels.fill(1);
    const std::string file = testing::TempDir() + "vak_example_report_nogrid.rtf";
    for (const std::string& folder :
         {std::string(built) + "/", std::string("/nonexistent-folder/")}) {
        SCOPED_TRACE(folder);
        programFolder = folder;
        host.messages.clear();
        host.events.clear();
        ASSERT_TRUE(r.WriteRtfFile(file, {600, 600, 4961, 7016}, [&] { r.WriteReport(); }));
        if (folder == "/nonexistent-folder/") {
            EXPECT_EQ(host.messages,
                      std::vector<std::string>{LoadStr(40501) + "|" + LoadStr(40505)});
            // Told after the report, its meter closed.
            EXPECT_EQ(host.events, (std::vector<std::string>{"meter closed", "box"}));
        } else {
            EXPECT_TRUE(host.messages.empty());
        }
    }
    std::remove(file.c_str());
    programFolder.clear();
    reportLevels.fill(0);
    DeleteCheckMessages();
    FreeModel();
}

} // namespace
