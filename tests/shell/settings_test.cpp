// The rules of the settings windows without a window: what the seismic site, spectral factors,
// code context and analysis options commit, how they clamp, what they recompute and report.
#include <gtest/gtest.h>

#include <cerrno>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include <sys/stat.h>
#include <unistd.h>

#include "analysis/Unsismici.h"
#include "grids/Ugrids.h"
#include "model/Ubinio.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "model/Uoptions.h"
#include "output/Undxfreader.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Udxfback.h"
#include "shell/Uhost.h"
#include "shell/Unflux.h"
#include "shell/Uoptwin.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"

namespace {

std::string BuiltProgramFolder() {
    const char* dir = std::getenv("VAK_PROGRAM_FOLDER");
    return dir ? std::string(dir) + "/" : std::string();
}

class Settings : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        programFolder = BuiltProgramFolder();
        Arm();
    }
    void TearDown() override {
        programFolder.clear();
        NewModelTest::TearDown();
    }
    // Marks the data saved and analysed, so that a report of depth 2 shows by clearing both.
    static void Arm() {
        modelState[0] = 1;
        modelState[6] = 1;
    }
    static bool Reported() { return modelState[6] == 0 && modelState[0] == 0; }
    static bool Untouched() { return modelState[6] == 1 && modelState[0] == 1; }
    // Saved but read by no analysis: the project asks to be saved, the results stay.
    static bool MarkedOnly() { return modelState[6] == 1 && modelState[0] == 0; }
    // The depth a commit left: 0 nothing, 1 marked modified, 2 the analysis dropped too.
    static int DepthSeen() { return Reported() ? 2 : MarkedOnly() ? 1 : 0; }
    void UseZone(int zone) {
        site.zoneChoice = static_cast<int16_t>(zone);
        site.coordinateMode = 0;
        ASSERT_TRUE(UpdateSiteHazard());
        UpdateSiteSpectra();
        Arm();
    }

    SeismicSite& site = projectSettings.seismicSite;
    ScriptedHost box;
};

struct EditCase {
    const char* name;
    SiteEdit edit;
    int state;
    const char* text;
    std::function<int()> field;
    int stored;
    int depth;
    bool reload;
};

SeismicSite& Site() {
    return projectSettings.seismicSite;
}

} // namespace

TEST_F(Settings, SiteEditsClampAndReportAsTheirFieldSays) {
    const EditCase cases[] = {
        {"return period above 2475", SiteEdit::Prv, 0, "3000",
         [] { return Site().returnPeriod[2]; }, 2475, 2, true},
        {"return period below 30", SiteEdit::Prd, 3, "10", [] { return Site().returnPeriod[1]; },
         30, 2, true},
        {"TD above 4 s", SiteEdit::Tdo, 2, "5", [] { return Site().cornerPeriods[2][0][2]; }, 400,
         2, false},
        {"TC below TB", SiteEdit::Tcv, 1, "0.01", [] { return Site().cornerPeriods[1][1][1]; }, 5,
         2, false},
        {"regional reduction", SiteEdit::Rsr08, 0, "0.3", [] { return Site().regionalReduction; },
         50, 2, true},
        {"topographic factor", SiteEdit::Stv, 0, "2", [] { return Site().topoFactorV[0]; }, 160,
         2, false},
        {"damping factor of SLO", SiteEdit::Qo, 0, "2", [] { return Site().spectrumFactor[0][0]; },
         100, 2, false},
        {"behaviour factor of SLV", SiteEdit::Qo, 2, "12",
         [] { return Site().spectrumFactor[2][0]; }, 900, 2, false},
        {"vertical behaviour factor", SiteEdit::Qv, 2, "5",
         [] { return Site().spectrumFactor[2][1]; }, 400, 2, false},
        {"SLC pair not edited", SiteEdit::Qo, 3, "2", [] { return Site().spectrumFactor[3][0]; },
         324, 0, false},
        {"comma as separator", SiteEdit::Ag, 1, "0,123", [] { return Site().hazardAg[1]; }, 123,
         2, true},
        {"text that does not parse", SiteEdit::Fo, 0, "abc", [] { return Site().hazardF0[0]; }, 242,
         0, false},
        {"D.M. 1996 intensity", SiteEdit::Cs96, 0, "2", [] { return Site().dmIntensity; }, 100,
         2, true},
        // The three limits enter the stored safety values of the pushover, which go with them.
        {"D.M. 1996 elastic limit", SiteEdit::Vke96, 0, "0.5",
         [] { return Site().dmSafetyElastic; }, 70, 2, true},
        {"D.M. 1996 cracking limit", SiteEdit::Vkf96, 0, "1.5",
         [] { return Site().dmSafetyCracking; }, 110, 2, true},
        {"D.M. 1996 collapse limit", SiteEdit::Vku96, 0, "1.1",
         [] { return Site().dmSafetyUltimate; }, 110, 2, true},
        {"unchanged value", SiteEdit::Be196, 0, "2.00", [] { return Site().dmStructure1; }, 200,
         0, false},
    };
    for (const EditCase& c : cases) {
        SCOPED_TRACE(c.name);
        UseZone(2);
        EXPECT_EQ(CommitSiteEdit(c.edit, c.state, c.text), c.reload);
        EXPECT_EQ(c.field(), c.stored);
        EXPECT_EQ(DepthSeen(), c.depth);
    }
}

TEST_F(Settings, ReturnPeriodAndHazardEditsRecomputeTheirSpectrum) {
    UseZone(1);
    // Zone 1 at 975 years: the grid column of that period (ag 0.468 g).
    ASSERT_EQ(site.hazardAg[3], 468);
    ASSERT_TRUE(CommitSiteEdit(SiteEdit::Prc, 0, "2475"));
    EXPECT_EQ(site.hazardAg[3], 659);
    EXPECT_EQ(site.spectrumAg[3][0], 659); // the SLC spectrum follows its hazard
    EXPECT_EQ(site.cornerPeriods[3][0][2], 659 * 4 / 10 + 160);

    // The corner periods of a spectrum stay ordered.
    const int tc = site.cornerPeriods[2][0][1];
    EXPECT_FALSE(CommitSiteEdit(SiteEdit::Tbo, 2, "3"));
    EXPECT_EQ(site.cornerPeriods[2][0][0], tc);

    // A hazard value typed on a tab recomputes that tab's spectrum only.
    const auto slo = site.cornerPeriods[0];
    ASSERT_TRUE(CommitSiteEdit(SiteEdit::Ag, 1, "0.3"));
    EXPECT_EQ(site.spectrumAg[1][0], 300);
    EXPECT_EQ(site.cornerPeriods[1][0][2], 280);
    EXPECT_EQ(site.cornerPeriods[0], slo);

    // "valori default" recomputes a typed spectrum value from the hazard: the spectrum the
    // analysis read changed, so its results go.
    Arm();
    ASSERT_FALSE(CommitSiteEdit(SiteEdit::Sso, 1, "3"));
    EXPECT_EQ(site.soilFactorH[1], 300);
    Arm();
    EXPECT_TRUE(DefaultSiteSpectrum(1));
    EXPECT_NE(site.soilFactorH[1], 300);
    EXPECT_TRUE(Reported());
    Arm();
    EXPECT_FALSE(DefaultSiteSpectrum(1));
    EXPECT_TRUE(Untouched());
}

TEST_F(Settings, ZoneChoiceSetsTheCoordinateModeAndTheHazard) {
    ASSERT_TRUE(CommitZoneChoice(5)); // "da Lat/Long", the default site in Rome
    EXPECT_EQ(site.coordinateMode, 1);
    EXPECT_GT(site.hazardAg[2], 0);
    EXPECT_EQ(site.spectrumAg[2][0], site.hazardAg[2]);
    EXPECT_TRUE(Reported());
    EXPECT_EQ(SiteEditText(SiteEdit::Lat, 0), "41.854");
    EXPECT_EQ(SiteEditText(SiteEdit::Lng, 0), "12.522");

    Arm();
    ASSERT_TRUE(CommitZoneChoice(3));
    EXPECT_EQ(site.coordinateMode, 0);
    EXPECT_EQ(site.hazardAg[2], 150);              // zone 3 at 475 years
    EXPECT_EQ(SiteEditText(SiteEdit::Lat, 0), ""); // the coordinates are blanked
    EXPECT_TRUE(Reported());

    // "Non sismica" recomputes nothing, still reports, and makes the site not seismic.
    const auto hazard = site.hazardAg;
    Arm();
    ASSERT_TRUE(CommitZoneChoice(0));
    EXPECT_EQ(site.hazardAg, hazard);
    EXPECT_EQ(SeismicZone(), 0);
    EXPECT_TRUE(Reported());
    Arm();
    EXPECT_FALSE(CommitZoneChoice(0)); // the same item again is no change
    EXPECT_FALSE(CommitZoneChoice(6)); // nor is an item the list does not have
    EXPECT_TRUE(Untouched());
}

TEST_F(Settings, UseClassSetsTheLimitStatesAndTheReturnPeriods) {
    UseZone(2);
    projectSettings.limitStateMask = 0x10 | 8 | 6; // SLC chosen, and a bit above the four
    ASSERT_TRUE(CommitUseClass(2));                // "3 importante": VR = 50 x 1.5
    EXPECT_EQ(projectSettings.limitStateMask, 0x10 | 7);
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{45, 75, 712, 1462}));
    EXPECT_TRUE(Reported());
    ASSERT_TRUE(CommitUseClass(1));
    EXPECT_EQ(projectSettings.limitStateMask, 0x10 | 6);
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{30, 50, 475, 975}));

    ASSERT_TRUE(CommitConstructionType(0)); // provisional: VR is never below 35
    EXPECT_EQ(LifeText(), "10/35");
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{30, 35, 332, 682}));
}

TEST_F(Settings, ChangingTheSiteChangesTheSpectraTheAnalysisReads) {
    UseZone(2);
    const int periods = site.returnPeriod[2];
    const double slv = ElasticSpectrum(1, 1.0, 0.3);
    ASSERT_TRUE(CommitUseClass(3)); // "4 strategica"
    EXPECT_GT(site.returnPeriod[2], periods);
    EXPECT_GT(ElasticSpectrum(1, 1.0, 0.3), slv);

    // From a zone to a site by its coordinates, then to another site.
    ASSERT_TRUE(CommitZoneChoice(5));
    const double rome = ElasticSpectrum(1, 1.0, 0.3);
    const std::string lat = "37.15", lng = "14.93"; // south-eastern Sicily, ag about 0.28 g
    ASSERT_TRUE(CommitSiteCoordinates(&lat, &lng));
    EXPECT_GT(site.hazardAg[2], 250);
    EXPECT_GT(ElasticSpectrum(1, 1.0, 0.3), rome);
    EXPECT_EQ(SeismicZone(), 1);

    ASSERT_TRUE(CommitSoilCategory(0)); // rock: Ss = 1
    EXPECT_EQ(site.soilFactorH[2], 100);
    ASSERT_TRUE(CommitTopography(11)); // T4 at the top
    EXPECT_EQ(site.topoFactorH[2], 140);
    EXPECT_TRUE(box.messages.empty());
}

TEST_F(Settings, BothCoordinatesReadTheGridOnceForTheFinalPoint) {
    // From Lecce to Milan: the new latitude with the old longitude lies in the sea beyond the
    // grid, and would give an error box of its own if it were looked up.
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    site.siteLongitude = 18170;
    site.siteLatitude = 40350;
    ASSERT_TRUE(LoadHazardTable());
    const std::string lat = "45.464", lng = "9.19";
    Arm();
    ASSERT_TRUE(CommitSiteCoordinates(&lat, &lng));
    EXPECT_TRUE(box.messages.empty());
    EXPECT_EQ(site.siteLatitude, 45464);
    EXPECT_EQ(site.siteLongitude, 9190);
    EXPECT_LT(site.hazardAg[2], 60); // Milan, zone 4
    EXPECT_TRUE(Reported());

    // Coordinates that give no hazard: one box, and the site stays the place its hazard,
    // spectra and results belong to, whether the point lies outside the grid or the grid
    // cannot be read. A grid there that cannot be read (a folder, a FIFO, never waited on) is
    // told with the reason, in the project opener's words.
    const auto hazard = site.hazardAg;
    const auto spectra = site.spectrumAg;
    const std::string sea = "18.5", rome = "12.5";
    namespace fs = std::filesystem;
    const fs::path odd =
        fs::path(testing::TempDir()) / ("vak-odd-grid-" + std::to_string(::getpid()));
    fs::create_directories(odd / "cartella" / LoadStr(9000));
    fs::create_directories(odd / "tubo");
    ASSERT_EQ(::mkfifo((odd / "tubo" / LoadStr(9000)).c_str(), 0600), 0);
    const std::string inFolder = (odd / "cartella").string() + "/",
                      inFifo = (odd / "tubo").string() + "/";
    const auto unreadable = [](const std::string& folder, const std::string& reason) {
        return LoadStr(9463) + "|" +
               FillText(LoadStr(40508), {OpenFailureText(folder + LoadStr(9000), reason)});
    };
    struct Case {
        const char* what;
        const char* folder; // null: the built grid
        const std::string* latitude;
        const std::string* longitude;
        std::string told;
    } cases[] = {
        {"a point outside the grid", nullptr, nullptr, &sea, LoadStr(40503) + "|" + LoadStr(40502)},
        {"no grid", "/nonexistent/", &lat, &rome, LoadStr(40501) + "|" + LoadStr(40500)},
        {"a folder for the grid", inFolder.c_str(), &lat, &rome,
         unreadable(inFolder, SystemErrorText(EISDIR))},
        {"a FIFO for the grid", inFifo.c_str(), &lat, &rome, unreadable(inFifo, LoadStr(9300))},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.folder) programFolder = c.folder;
        box.messages.clear();
        Arm();
        EXPECT_FALSE(CommitSiteCoordinates(c.latitude, c.longitude));
        ASSERT_EQ(box.messages.size(), 1u);
        EXPECT_EQ(box.messages[0], c.told);
        EXPECT_EQ(site.siteLatitude, 45464);
        EXPECT_EQ(site.siteLongitude, 9190);
        EXPECT_EQ(site.hazardAg, hazard);
        EXPECT_EQ(site.spectrumAg, spectra);
        EXPECT_TRUE(Untouched());
    }
    programFolder = BuiltProgramFolder();
    std::error_code ec;
    fs::remove_all(odd, ec);

    // Nothing typed differs: the grid is not read again.
    box.messages.clear();
    EXPECT_FALSE(CommitSiteCoordinates(&lat, nullptr));
    EXPECT_TRUE(box.messages.empty());
}

// The commits of the settings and option windows whose changes used to go unsaved: each leaves
// the project asking to be saved, and drops the results when an analysis reads the value.
TEST_F(Settings, WindowCommitsMarkTheProjectWithTheirDepth) {
    struct Row {
        const char* what;
        std::function<void()> before, commit;
        int depth;
    };
    auto none = [] {};
    const Row rows[] = {
        {"overstrength ratio past the 2.5 cap",
         [] {
             Site().overstrengthRatio = 300;
             UpdateSlvBehaviourFactors();
         },
         [] { CommitSpectralEdit(SpectralEdit::Rs, "4.0"); }, 2},
        // Refused, as coordinates the grid has no hazard for are: nothing to save.
        {"return period without the hazard grid",
         [] {
             Site().zoneChoice = 5;
             Site().coordinateMode = 1;
             programFolder = "/nonexistent/";
         },
         [] { CommitSiteEdit(SiteEdit::Prv, 0, "500"); }, 0},
        {"unit system", none, [] { SetUnitSystemChoice(unitSystem == 0 ? 1 : 0); }, 1},
        {"same unit system", none, [] { SetUnitSystemChoice(unitSystem); }, 0},
        {"grid font height", [] { tableOptions.gridFontHeight = 11; },
         [] { CommitGridFontText("14"); }, 1},
        {"table defaults", [] { tableOptions.gridFontHeight = 14; }, [] { DefaultTableOptions(); },
         1},
        {"drawing text height", none, [] { CommitDrawOptEdit(dkPlan, DrawOptEdit::Text0, "77"); },
         1},
        {"drawing grid box", none,
         [] { CommitDrawOptBox(dkPlan, dbGrid, !DrawOptBoxChecked(dkPlan, dbGrid)); }, 1},
        {"drawing font", [] { drawOptTable[dkPlan].fontIndex = 0; },
         [] { CommitDrawOptFont(dkPlan, 3); }, 1},
        {"drawing arrangement", [] { drawOptTable[dkWall].arrangement = 0; },
         [] { CommitDrawOptArrangement(dkWall, 1); }, 1},
        {"drawing defaults", [] { drawOptTable[dkPlan].gridStep = 123; },
         [] { DefaultDrawOptions(dkPlan); }, 1},
        {"drawing defaults already in force",
         [] { drawOptTable[dkPlan] = drawOptDefaults[dkPlan]; },
         [] { DefaultDrawOptions(dkPlan); }, 0},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        UseZone(2);
        r.before();
        Arm();
        r.commit();
        EXPECT_EQ(DepthSeen(), r.depth);
        programFolder = BuiltProgramFolder();
    }
}

TEST_F(Settings, DmZoneSetsItsIntensity) {
    projectSettings.normativeCode = 1;
    ASSERT_TRUE(CommitDmZone(1));
    EXPECT_EQ(site.dmIntensity, 10);
    EXPECT_TRUE(Reported());
    // C 0.10, beta1 2, beta2 2, epsilon 1, I 1, reduction 1.
    EXPECT_EQ(DmPgaText(), "0.4000 g");
    EXPECT_EQ(SiteEditText(SiteEdit::Cs96, 0), "0.10");
}

TEST_F(Settings, BehaviourFactorsFollowTheCode) {
    // NTC 2008 §7.8.1.3: q0 = KR x 2.0 au/a1 for ordinary masonry, KR x 2.5 au/a1 for
    // reinforced masonry, KR 1 regular and 0.8 not regular in height; §7.3.1: qv = 1.5.
    // New project: regular ordinary masonry of several storeys, au/a1 = 1.8: q0 = 3.6.
    EXPECT_NEAR(HorizontalBehaviourFactor(), 1.0 * 2.0 * 1.8, 1e-12);
    // The pair a new project starts with is the one its factors give.
    EXPECT_EQ(site.spectrumFactor[2][0], 360);
    EXPECT_EQ(site.spectrumFactor[2][1], 150);
    Arm();
    EXPECT_FALSE(UpdateSlvBehaviourFactors());
    EXPECT_TRUE(Untouched());

    ASSERT_TRUE(CommitHeightRegularity(1));
    ASSERT_TRUE(CommitReinforcedMasonry(1));
    EXPECT_EQ(site.regularityFactor, 80);
    EXPECT_EQ(site.overstrengthFactor, 250);
    EXPECT_NEAR(HorizontalBehaviourFactor(), 0.8 * 2.5 * 1.8, 1e-12);
    UpdateSlvBehaviourFactors();
    EXPECT_EQ(SpectralEditText(SpectralEdit::Qo), "3.60");

    // au/a1 counts at most 2.5: typed 3.0 with Kr 1.00 and Ka 2.00 gives 5.00.
    site.regularityFactor = 100;
    site.overstrengthFactor = 200;
    ASSERT_TRUE(CommitSpectralEdit(SpectralEdit::Rs, "3.0"));
    EXPECT_EQ(site.overstrengthRatio, 300);
    UpdateSlvBehaviourFactors();
    EXPECT_EQ(site.spectrumFactor[2][0], 500);
}

TEST_F(Settings, BehaviourFactorIsTruncatedToHundredths) {
    struct {
        int16_t kr, ka, rs, q;
    } const cases[] = {
        {99, 101, 250, 249},  // 2.49975 is not rounded up
        {100, 200, 115, 230}, // an exact 2.30 keeps its last hundredth
        {100, 600, 500, 900}, // 15.00 is held at 9.00, the limit of a typed q
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.q);
        site.regularityFactor = c.kr;
        site.overstrengthFactor = c.ka;
        site.overstrengthRatio = c.rs;
        UpdateSlvBehaviourFactors();
        EXPECT_EQ(site.spectrumFactor[2][0], c.q);
    }
    EXPECT_FALSE(CommitSpectralEdit(SpectralEdit::Kr, "x"));
    ASSERT_TRUE(CommitSpectralEdit(SpectralEdit::Kr, "9"));
    EXPECT_EQ(site.regularityFactor, 600);
    ASSERT_TRUE(CommitSpectralEdit(SpectralEdit::Ka, "0"));
    EXPECT_EQ(site.overstrengthFactor, 10);
}

// A switch of the code writes none of the values one code reads alone (the D.M. 1996 zone,
// intensity and structure factors, the masonry's older-code seismic factor, the storeys'
// amplification typed), nor the pushover distribution chosen for NTC 2008, which D.M. 1996 does
// not read: set for D.M. 1996, NTC 2008 and back, they are as they were set. The foundation
// factors, one pair of fields for both codes, take each code's own and come back as they were
// set for it, every replacement of a value set told. Once every switch to D.M. 1996 put back
// zone 3 (from the NTC zone), both factors 2.00 and the masonry's 1.00, NTC 2008 both
// distributions, and every switch each code's foundation factors and amplifications.
TEST_F(Settings, SwitchingTheCodeKeepsWhatEachCodeReads) {
    box.decimalSeparator = ',';
    const std::string replaced = LoadStr(62402);
    currentPshCase = 9;
    site.zoneChoice = 4;
    projectSettings.pushoverDistribution = 1; // the constant one alone
    ASSERT_GE(fndTable.count(), 1);
    ASSERT_GE(modelCounts.livCount, 2);
    fndTable[0].safetyFactorStatic = 250; // set for NTC 2008, whose own is 2.30
    statusText.clear();
    CommitNormativeCode(1);
    EXPECT_EQ(projectSettings.normativeCode, 1);
    EXPECT_EQ(currentPshCase, 0);
    EXPECT_TRUE(Reported());
    // D.M. 1996 takes the linear distribution alone, and its own foundation factors.
    EXPECT_EQ(ScannedDistributionCount(), 1);
    EXPECT_EQ(ScannedDistribution(0), 0);
    EXPECT_EQ(fndTable[0].safetyFactorStatic, 300);
    EXPECT_EQ(fndTable[0].safetyFactorSeismic, 240);
    EXPECT_EQ(statusText, FillText(replaced, {"Tipo di fondazione 1: fs1", "2,50", "3,00"}));

    ASSERT_TRUE(CommitDmZone(1));
    ASSERT_TRUE(CommitSiteEdit(SiteEdit::Be196, 0, "1.5"));
    ASSERT_TRUE(CommitSiteEdit(SiteEdit::Be296, 0, "1.2"));
    for (MurRec& m : murTable) m.gammaSeismicOld = 250;
    fndTable[0].safetyFactorSeismic = 260;
    livTable[1].ampFactor = 150;
    const auto set = binio::ToImage(projectSettings);
    const FndRec fnd = fndTable[0];
    Arm();
    CommitNormativeCode(1); // the code in force again: nothing at all
    EXPECT_TRUE(Untouched());

    statusText.clear();
    CommitNormativeCode(0);
    EXPECT_EQ(projectSettings.normativeCode, 0);
    EXPECT_EQ(projectSettings.pushoverDistribution, 1);
    EXPECT_EQ(ScannedDistribution(0), 1);
    EXPECT_TRUE(Reported());
    EXPECT_EQ(fndTable[0].safetyFactorStatic, 250);
    EXPECT_EQ(fndTable[0].safetyFactorSeismic, 230);
    // The value set for NTC 2008 put back is said so.
    EXPECT_EQ(statusText, " Attenzione: Tipo di fondazione 1: fs1: 3,00 sostituito dal valore "
                          "ripristinato 2,50." +
                              FillText(replaced, {"Tipo di fondazione 1: fs2", "2,60", "2,30"}));
    EXPECT_EQ(livTable[1].ampFactor, 150);

    CommitNormativeCode(1);
    EXPECT_EQ(binio::ToImage(projectSettings), set);
    EXPECT_EQ(site.dmZone, 1);
    EXPECT_EQ(site.dmIntensity, 10);
    EXPECT_EQ(site.dmStructure1, 150);
    EXPECT_EQ(site.dmStructure2, 120);
    for (const MurRec& m : murTable)
        EXPECT_EQ(m.gammaSeismicOld, 250);
    EXPECT_EQ(binio::ToImage(fndTable[0]), binio::ToImage(fnd));
    EXPECT_EQ(livTable[1].ampFactor, 150);
}

// A list choice that sets a value the user may type (the D.M. 1996 zone its C, the building type
// beta1 and beta2, the height regularity Kr) tells a typed value it replaces, which value
// replaced which; a value that was what the former choice gave follows in silence.
TEST_F(Settings, AChoiceThatReplacesATypedValueTellsIt) {
    box.decimalSeparator = ',';
    const std::string replaced = LoadStr(62402);
    struct Case {
        const char* name;
        std::function<void()> type, choose;
        std::string told;
    };
    const Case cases[] = {
        {"C by the D.M. 1996 zone", [] { CommitSiteEdit(SiteEdit::Cs96, 0, "0.05"); },
         [] { CommitDmZone(1); },
         FillText(replaced, {"Accelerazione C", "0,05 g", "0,10 g"})},
        {"C as its zone gave it", [] {}, [] { CommitDmZone(1); }, ""},
        {"beta1 and beta2 by the building type",
         [] {
             CommitSiteEdit(SiteEdit::Be196, 0, "1.5");
             CommitSiteEdit(SiteEdit::Be296, 0, "1.2");
         },
         [] { CommitNewBuilding(1); },
         FillText(replaced, {"Coefficiente di struttura beta1", "1,50", "2,00"}) +
             FillText(replaced, {"Coefficiente di struttura beta2", "1,20", "1,00"})},
        {"beta1 and beta2 as the building type gave them", [] {},
         [] { CommitNewBuilding(1); }, ""},
        // q follows Kr: 0.80 x 2.00 x 1.80 from 0.90 x 2.00 x 1.80, which it was.
        {"Kr by the height regularity", [] { CommitSpectralEdit(SpectralEdit::Kr, "0.9"); },
         [] { CommitHeightRegularity(1); }, FillText(replaced, {"Kr", "0,90", "0,80"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        NewModel();
        c.type();
        statusText.clear();
        c.choose();
        EXPECT_EQ(statusText, c.told);
    }
}

namespace {

struct OptionCase {
    const char* name;
    OptionEdit edit;
    const char* text;
    std::function<int()> field;
    int stored;
    bool changed;
};

ProjectSettings& Ps() {
    return projectSettings;
}

} // namespace

TEST_F(Settings, OptionEditsClampAndReport) {
    const OptionCase cases[] = {
        {"damping 10 %", OptionEdit::Xhi, "0.10", [] { return Site().dampingPct; }, 10, true},
        {"damping above 55 %", OptionEdit::Xhi, "0.8", [] { return Site().dampingPct; }, 55, true},
        {"eccentricity truncated", OptionEdit::Ema, "5.9",
         [] { return Site().accidentalEccentricityPct; }, 5, false},
        {"eccentricity above 20", OptionEdit::Ema, "25",
         [] { return Site().accidentalEccentricityPct; }, 20, true},
        {"node sharing", OptionEdit::Rsn, "1.5", [] { return Ps().nodeLoadSharing; }, 100, false},
        {"storey reduction", OptionEdit::Ra1, "0.2", [] { return Ps().liveLoadReductionStorey; },
         50, true},
        {"reduction above", OptionEdit::Ra2, "0.7", [] { return Ps().liveLoadReductionAbove; }, 70,
         true},
        {"transverse share", OptionEdit::Cpt, "0.25", [] { return Ps().transverseParticipation; },
         25, true},
        {"ductility factor", OptionEdit::Fsdu1, "2",
         [] { return Ps().ductilitySafetyLocalisation; }, 160, true},
        {"ductility factor below 1", OptionEdit::Fsdu2, "0.5",
         [] { return Ps().ductilitySafetyDamage; }, 100, true},
        {"plan dimension in metres", OptionEdit::Dimx, "12.345", [] { return Site().planDimMax; },
         12345, true},
        {"plan dimension above 500 m", OptionEdit::Dimx, "800", [] { return Site().planDimMax; },
         500000, true},
        {"text that does not parse", OptionEdit::Rsn, "?", [] { return Ps().nodeLoadSharing; }, 100,
         false},
    };
    // On the heap, not a local registered in a global: the destructor unregisters it.
    const auto window = std::make_unique<FakeForm>(&tbStatici);
    for (const OptionCase& c : cases) {
        SCOPED_TRACE(c.name);
        Arm();
        window->tag = 0;
        EXPECT_EQ(CommitOptionEdit(c.edit, c.text), c.changed);
        EXPECT_EQ(c.field(), c.stored);
        EXPECT_EQ(Reported(), c.changed);
        EXPECT_EQ(window->request(), rqRefresh); // the window reloads after every exit
    }
}

TEST_F(Settings, OptionPairsKeepTheirOrder) {
    ASSERT_EQ(Ps().residualForceSlc, 85);
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Frv, "80"));
    EXPECT_EQ(Ps().residualForceSlv, 80);
    EXPECT_EQ(Ps().residualForceSlc, 80);
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Frc, "95"));
    EXPECT_EQ(Ps().residualForceSlc, 95);
    EXPECT_EQ(Ps().residualForceSlv, 95);
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Frv, "120"));
    EXPECT_EQ(Ps().residualForceSlv, 100);

    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Dmin, "30"));
    EXPECT_EQ(site.planDimMin, 30000);
    EXPECT_EQ(site.planDimMax, 30000);
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Dimx, "20"));
    EXPECT_EQ(site.planDimMax, 20000);
    EXPECT_EQ(site.planDimMin, 20000);
    EXPECT_EQ(OptionEditText(OptionEdit::Dimx), "20.00");
}

TEST_F(Settings, IncidenceAnglesAndDistributionStartThePushoverCasesAgain) {
    currentPshCase = 13;
    FakeForm window(&tbStatici);
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Nds, "12"));
    EXPECT_EQ(Ps().incidenceAngleCount, 12);
    // Case 0 is SLO, not analysed with the default limit states: the first valid case is SLD.
    EXPECT_EQ(currentPshCase, 1);
    EXPECT_EQ(modelState[6], 0);
    window.tag = 0;
    Arm();
    ASSERT_TRUE(CommitOptionEdit(OptionEdit::Nds, "2"));
    EXPECT_EQ(Ps().incidenceAngleCount, 4);
    EXPECT_FALSE(CommitOptionEdit(OptionEdit::Nds, "4"));
    EXPECT_EQ(window.request(), rqRefresh); // posted by the hub, not by the exit itself

    currentPshCase = 13;
    ASSERT_TRUE(CommitPushoverDistribution(0));
    EXPECT_EQ(currentPshCase, 1);
    EXPECT_FALSE(CommitPushoverDistribution(0));
    EXPECT_FALSE(CommitPushoverDistribution(3));
}

TEST_F(Settings, LimitStateBoxesAndShearPartialisation) {
    ASSERT_EQ(Ps().limitStateMask, 6);
    EXPECT_TRUE(CommitLimitStateBox(3, true));
    EXPECT_EQ(Ps().limitStateMask, 14);
    EXPECT_TRUE(Reported());
    Arm();
    EXPECT_FALSE(CommitLimitStateBox(3, true));  // the box as the bit: nothing
    EXPECT_FALSE(CommitLimitStateBox(2, false)); // SLV stays, silently
    EXPECT_EQ(Ps().limitStateMask, 14);
    EXPECT_TRUE(Untouched());
    // A file holding the SLV bit clear: set again, and a change to save and analyse.
    Ps().limitStateMask = 2;
    Arm();
    EXPECT_FALSE(CommitLimitStateBox(2, false));
    EXPECT_EQ(Ps().limitStateMask, 6);
    EXPECT_TRUE(Reported());

    EXPECT_TRUE(CommitShearPartialisation(true));
    EXPECT_EQ(Ps().shearPartialisation, 1);
    EXPECT_FALSE(CommitShearPartialisation(true));
}

TEST_F(Settings, BuildingTypeAndKnowledgeLevelSetTheMasonryFactors) {
    ASSERT_GE(murTable.count(), 2);
    murTable[0].newMasonry = 1;
    murTable[1].newMasonry = 0;
    FakeForm window(&tbStatici);
    FakeGridForm masonry(&grxMur);

    ASSERT_TRUE(CommitNewBuilding(1)); // "edificio nuovo"
    EXPECT_EQ(Ps().knowledgeLevel, 2);
    for (const MurRec& m : murTable) {
        EXPECT_EQ(m.confidence, 100);
        EXPECT_EQ(m.confidenceOld, 100);
        EXPECT_EQ(m.gammaSeismicOld, 300);
    }
    EXPECT_EQ(site.dmStructure1, 200);
    EXPECT_EQ(site.dmStructure2, 100);
    EXPECT_EQ(window.request(), rqRefresh);
    EXPECT_EQ(masonry.request(), rqRefresh);
    EXPECT_TRUE(Reported());

    ASSERT_TRUE(CommitNewBuilding(0));
    EXPECT_EQ(Ps().knowledgeLevel, 1);
    EXPECT_EQ(murTable[1].confidence, 120);
    EXPECT_EQ(murTable[1].gammaSeismicOld, 100);
    EXPECT_EQ(site.dmStructure2, 200);

    ASSERT_TRUE(CommitKnowledgeLevel(0));   // LC1
    EXPECT_EQ(murTable[0].confidence, 100); // new masonry keeps 1.00
    EXPECT_EQ(murTable[1].confidence, 135);
    Arm();
    EXPECT_FALSE(CommitKnowledgeLevel(0));
    EXPECT_FALSE(CommitNewBuilding(2));
    EXPECT_TRUE(Untouched());
}

TEST(SettingsText, FixedPointWithAPrecision) {
    struct {
        double value;
        int decimals, precision;
        const char* text;
    } const cases[] = {
        {12.345, 2, 3, "12.30"}, {123.456, 2, 3, "123.00"}, {0.05, 2, 6, "0.05"},
        {5.0, 0, 3, "5"},        {41.854, 3, 15, "41.854"}, {99.96, 2, 3, "100.00"},
        {-0.5, 2, 4, "-0.50"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(FormatSetting(c.value, c.decimals, c.precision), c.text);
    }
}

// Every window that takes a typed number tells what it did with it in the status text, the field
// named: the limit a value was brought to, with its unit, or why a text was refused, the value
// then kept. An emptied box of a value the analysis reads keeps that value, told; one of the
// drawing options is read as 0; a whole-number box refuses "2.5".
TEST_F(Settings, EveryTypedNumberIsToldByItsField) {
    box.decimalSeparator = ',';
    const std::string limit = LoadStr(61202);
    const auto emptied = [](const char* field) { return FieldRefusedText(field, "casella vuota"); };
    const auto notWhole = [](const char* field, const char* text) {
        return FillText(LoadStr(61201), {field, text});
    };
    struct Case {
        const char* name;
        std::function<void()> commit;
        std::function<int()> stored;
        int expected; // -1: as before
        std::string said; // the status text, or its start
    };
    ProjectSettings& ps = projectSettings;
    const Case cases[] = {
        // 5 meaning 5 %: brought to 0,55, and told how a damping is written.
        {"damping of 5", [] { CommitOptionEdit(OptionEdit::Xhi, "5"); },
         [] { return int{Site().dampingPct}; }, 55,
         FillText(limit, {"Coefficiente viscoso equivalente", "0,55"}) +
             FillText(LoadStr(61298), {"0,05"})},
        {"damping of 0,05", [] { CommitOptionEdit(OptionEdit::Xhi, "0,05"); },
         [] { return int{Site().dampingPct}; }, 5, ""},
        {"SLV return period emptied", [] { CommitSiteEdit(SiteEdit::Prv, 0, ""); },
         [] { return int{Site().returnPeriod[2]}; }, -1, emptied("Periodo di ritorno Slv")},
        {"Ss of 0", [] { CommitSiteEdit(SiteEdit::Sso, 2, "0"); },
         [] { return int{Site().soilFactorH[2]}; }, 100,
         FillText(limit, {"Ss dello spettro orizzontale Slv", "1,00"})},
        {"ag past 1 g", [] { CommitSiteEdit(SiteEdit::Ag, 1, "2"); },
         [] { return int{Site().hazardAg[1]}; }, 1000,
         FillText(limit, {"ag di pericolosit\xE0 Sld", "1,000 g"})},
        {"q past 9", [] { CommitSiteEdit(SiteEdit::Qo, 2, "12"); },
         [] { return int{Site().spectrumFactor[2][0]}; }, 900,
         FillText(limit, {"Fattore dello spettro orizzontale Slv", "9,00"})},
        {"return period of 2.5", [] { CommitSiteEdit(SiteEdit::Pro, 0, "2.5"); },
         [] { return int{Site().returnPeriod[0]}; }, -1, notWhole("Periodo di ritorno Slo", "2.5")},
        {"eccentricity of 2.5", [] { CommitOptionEdit(OptionEdit::Ema, "2.5"); },
         [] { return int{Site().accidentalEccentricityPct}; }, -1,
         notWhole("Eccentricit\xE0 addizionale [%]", "2.5")},
        {"angle count emptied", [] { CommitOptionEdit(OptionEdit::Nds, ""); },
         [&ps] { return int{ps.incidenceAngleCount}; }, -1, emptied("Numero di direzioni")},
        {"angle count of 3", [] { CommitOptionEdit(OptionEdit::Nds, "3"); },
         [&ps] { return int{ps.incidenceAngleCount}; }, 4,
         FillText(limit, {"Numero di direzioni", "4"})},
        {"angle count of 2.5", [] { CommitOptionEdit(OptionEdit::Nds, "2.5"); },
         [&ps] { return int{ps.incidenceAngleCount}; }, -1, notWhole("Numero di direzioni", "2.5")},
        {"two separators", [] { CommitOptionEdit(OptionEdit::Rsn, "1.234,5"); },
         [&ps] { return int{ps.nodeLoadSharing}; }, -1,
         FillText(LoadStr(61200),
                  {"Fattore di ripartizione degli scarichi nei nodi", "1.234,5"})},
        {"plan dimension past 500 m", [] { CommitOptionEdit(OptionEdit::Dimx, "800"); },
         [] { return int{Site().planDimMax}; }, 500000,
         FillText(limit, {"Dimensione massima", "500,00 m"})},
        {"SLV residual force", [] { CommitOptionEdit(OptionEdit::Frv, "120"); },
         [&ps] { return int{ps.residualForceSlv}; }, 100,
         FillText(limit, {"Slv: forza residua", "100 % Fmax"})},
        // The q Kr gives, 6.00 x 2.00 x 1.80 = 21.60, is held at 9.00, the limit of a typed one,
        // told; the q typed above was 9.00 already.
        {"Kr past 6", [] { CommitSpectralEdit(SpectralEdit::Kr, "7"); },
         [] { return int{Site().regularityFactor}; }, 600,
         FillText(limit, {"Kr", "6,00"}) +
             FillText(LoadStr(62445), {"Fattore dello spettro orizzontale Slv", "21,60", "9,00"})},
        {"D.M. 1996 elastic limit emptied", [] { CommitSiteEdit(SiteEdit::Vke96, 0, " "); },
         [] { return int{Site().dmSafetyElastic}; }, -1, emptied("Limite di sicurezza elastico")},
        {"D.M. 1996 elastic limit", [] { CommitSiteEdit(SiteEdit::Vke96, 0, "0"); },
         [] { return int{Site().dmSafetyElastic}; }, 70,
         FillText(limit, {"Limite di sicurezza elastico", "0,70"})},
        {"drawing title height", [] { CommitDrawOptEdit(dkPlan, DrawOptEdit::Title, "200"); },
         [] { return int{drawOptTable[dkPlan].textHeights[0]}; }, 150,
         FillText(limit, {"Caratteri del titolo", "150 mm/10"})},
        {"drawing text height", [] { CommitDrawOptEdit(dkPlan, DrawOptEdit::Text0, "2.5"); },
         [] { return int{drawOptTable[dkPlan].textHeights[1]}; }, -1,
         notWhole("Caratteri Indici Nodi", "2.5")},
        {"snap step emptied", [] { CommitDrawOptEdit(dkPlan, DrawOptEdit::Snap, ""); },
         [] { return int{drawOptTable[dkPlan].snapStep}; }, 1,
         FillText(limit, {"Snap", "1 mm"})},
        {"grid font height", [] { CommitGridFontText("20"); },
         [] { return int{tableOptions.gridFontHeight}; }, 16,
         FillText(limit, {"Altezza caratteri griglie", "16"})},
        {"DXF shift", [] { TakeDxfLength(1, "2e6"); },
         [] { return int{dxfBackgroundSettings.offsetX / 1000}; }, 1000000,
         FillText(limit, {"Traslazione X", "1000000,000 m"})},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        UseZone(2);
        const int before = c.stored();
        statusText = "left over";
        c.commit();
        EXPECT_EQ(c.stored(), c.expected < 0 ? before : c.expected);
        EXPECT_EQ(statusText, c.said);
    }
}

// The notes of the values a window commits together are told together; a later round starts
// the text afresh.
TEST_F(Settings, ValuesCommittedTogetherAreToldTogether) {
    {
        const TypedValueRound round;
        CommitOptionEdit(OptionEdit::Ra1, "0.2");
        CommitOptionEdit(OptionEdit::Ra2, "0.7");
        CommitOptionEdit(OptionEdit::Fsdu1, "2");
    }
    const std::string limit = LoadStr(61202);
    EXPECT_EQ(statusText,
              FillText(limit, {"Fattore riduttivo scarico variabile al piano", "0.50"}) +
                  FillText(limit,
                           {"F.sicurezza duttilit\xE0 per localizzazione deformazioni", "1.60"}));
    {
        const TypedValueRound round;
        CommitOptionEdit(OptionEdit::Ra2, "0.8");
    }
    EXPECT_EQ(statusText, "");
}

// A return period the hazard cannot be had for is refused after the grid's message, as
// coordinates are: the site keeps the period its hazard belongs to.
TEST_F(Settings, AReturnPeriodWithoutItsHazardIsRefused) {
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    ASSERT_TRUE(LoadHazardTable());
    UpdateSiteSpectra();
    const int16_t period = site.returnPeriod[1];
    const int16_t ag = site.hazardAg[1];
    programFolder = "/nonexistent/";
    Arm();
    EXPECT_FALSE(CommitSiteEdit(SiteEdit::Prd, 1, "975"));
    EXPECT_EQ(site.returnPeriod[1], period);
    EXPECT_EQ(site.hazardAg[1], ag);
    EXPECT_EQ(box.messages.size(), 1u);
    EXPECT_TRUE(Untouched());
}
