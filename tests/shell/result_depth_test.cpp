// Every setting, table cell and window field that the analysis, the limit states, the local
// checks or the summaries read into a stored result drops the results when it changes; a field
// read only when it is shown keeps them and marks the project modified. Run on the analysed
// example under each code, through the same rules the windows call.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "grids/Udtarm.h"
#include "grids/Udtgen.h"
#include "grids/Udtliv.h"
#include "grids/Udtmur.h"
#include "grids/Udtpan.h"
#include "grids/Udtqvu.h"
#include "grids/Udtrib.h"
#include "grids/Udtsol.h"
#include "grids/Udttir.h"
#include "grids/Udttypes.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "model/Uninout.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "shell/Usettings.h"
#include "tests/support/ExampleProject.h"
#include "tests/support/FakeForms.h"
#include "tests/support/NoCommandWindows.h"

namespace {

constexpr int kNtc = 0, kDm96 = 1, kBoth = -1;
// What a change did to the analysed project: 1 marked it modified and kept the results, 2
// dropped the results too (a change of the walls drops them with the analysis model).
constexpr int kKept = 1, kDropped = 2;

struct FieldEdit {
    const char* field;
    int code; // the code under which the field is shown and edited, or kBoth
    std::function<void()> edit;
    int depth;
    // The results were recomputed in place: they must equal those of a fresh analysis.
    bool recomputed = false;
};

int Set(GridRules&& rules, int column, int row, const CellValue& value) {
    return rules.SetCellValue(column, row, value);
}

// The overturning section with the smallest seismic safety factor.
int WorstSection() {
    int worst = 0;
    auto fs = [](int i) {
        const RibRec& r = ribTable[i];
        return r.fs[1][static_cast<size_t>(std::clamp<int>(r.worstSeismic, 0, kMaxLiv - 1))];
    };
    for (int i = 1; i < ribTable.count(); ++i)
        if (ribTable[i].state >= 2 && fs(i) < fs(worst)) worst = i;
    return worst;
}

// Column numbers as the tables lay them out.
const FieldEdit kEdits[] = {
    // Seismic site window. The D.M. 1996 limits enter the stored safety values of the pushover.
    {"D.M. 1996 elastic limit", kDm96, [] { CommitSiteEdit(SiteEdit::Vke96, 0, "0.70"); },
     kDropped},
    {"D.M. 1996 cracking limit", kDm96, [] { CommitSiteEdit(SiteEdit::Vkf96, 0, "1.10"); },
     kDropped},
    {"D.M. 1996 collapse limit", kDm96, [] { CommitSiteEdit(SiteEdit::Vku96, 0, "1.15"); },
     kDropped},
    {"D.M. 1996 intensity", kDm96, [] { CommitSiteEdit(SiteEdit::Cs96, 0, "0.05"); }, kDropped},
    {"D.M. 1996 structure coefficient", kDm96, [] { CommitSiteEdit(SiteEdit::Be196, 0, "1.5"); },
     kDropped},
    {"regional reduction", kBoth, [] { CommitSiteEdit(SiteEdit::Rsr08, 0, "0.8"); }, kDropped},
    {"SLV return period", kNtc, [] { CommitSiteEdit(SiteEdit::Prv, 2, "600"); }, kDropped},
    {"SLV ag", kNtc, [] { CommitSiteEdit(SiteEdit::Ag, 2, "0.3"); }, kDropped},
    {"SLV behaviour factor", kNtc, [] { CommitSiteEdit(SiteEdit::Qo, 2, "2.5"); }, kDropped},
    {"SLD damping factor", kNtc, [] { CommitSiteEdit(SiteEdit::Qo, 1, "0.8"); }, kDropped},
    {"soil category", kNtc, [] { CommitSoilCategory(0); }, kDropped},
    {"use class", kNtc, [] { CommitUseClass(2); }, kDropped},
    // Spectral factors window.
    {"regularity factor Kr", kNtc, [] { CommitSpectralEdit(SpectralEdit::Kr, "0.8"); }, kDropped},
    // Analysis options window.
    {"node load sharing", kBoth, [] { CommitOptionEdit(OptionEdit::Rsn, "0.5"); }, kDropped},
    {"live load reduction", kBoth, [] { CommitOptionEdit(OptionEdit::Ra1, "0.8"); }, kDropped},
    {"transverse participation", kBoth, [] { CommitOptionEdit(OptionEdit::Cpt, "0.3"); }, kDropped},
    {"viscous damping", kNtc, [] { CommitOptionEdit(OptionEdit::Xhi, "0.1"); }, kDropped},
    {"plan dimension", kBoth, [] { CommitOptionEdit(OptionEdit::Dimx, "30"); }, kDropped},
    {"accidental eccentricity", kNtc, [] { CommitOptionEdit(OptionEdit::Ema, "10"); }, kDropped},
    {"ductility safety factor", kNtc, [] { CommitOptionEdit(OptionEdit::Fsdu1, "1.5"); }, kDropped},
    {"SLV residual force", kBoth, [] { CommitOptionEdit(OptionEdit::Frv, "85"); }, kDropped},
    {"incidence angles", kBoth, [] { CommitOptionEdit(OptionEdit::Nds, "12"); }, kDropped},
    {"shear partialisation", kBoth, [] { CommitShearPartialisation(true); }, kDropped},
    {"load distribution", kNtc, [] { CommitPushoverDistribution(0); }, kDropped},
    {"knowledge level", kNtc, [] { CommitKnowledgeLevel(0); }, kDropped},
    {"building type", kBoth, [] { CommitNewBuilding(1); }, kDropped},
    // Levels table: name, height, wind force X, panels shown in 3D.
    {"level name", kBoth, [] { Set(LivGridRules(), 1, 1, std::string("Terra")); }, kKept},
    {"level height", kBoth,
     [] {
         currentLiv = 2;
         Set(LivGridRules(), 2, 2, std::string("3.10"));
     },
     kDropped},
    {"level wind force", kBoth, [] { Set(LivGridRules(), 3, 1, std::string("10")); }, kDropped},
    {"level shown in 3D", kBoth, [] { Set(LivGridRules(), 7, 1, false); }, kKept},
    // Load conditions: name, psi0 (D.M. 1996 reduction), psi2.
    {"load name", kBoth, [] { Set(LodGridRules(), 2, 2, std::string("Neve")); }, kKept},
    {"load combination coefficient", kBoth, [] { Set(LodGridRules(), 4, 1, std::string("0.4")); },
     kDropped},
    {"load quasi-permanent coefficient", kNtc,
     [] { Set(LodGridRules(), 6, 1, std::string("0.5")); }, kDropped},
    // Combinations: the static foundation checks, the only readers of the second one, are run
    // again in place; every other combination also enters the overturning, seismic or
    // pushover results.
    {"static local combination", kBoth, [] { Set(CombGridRules(), 4, 0, 1.45); }, kDropped},
    {"static foundation combination", kBoth, [] { Set(CombGridRules(), 4, 1, 1.45); }, kKept, true},
    {"seismic local combination", kBoth, [] { Set(CombGridRules(), 9, 2, 1.2); }, kDropped},
    {"seismic foundation combination", kBoth, [] { Set(CombGridRules(), 3, 3, 0.9); }, kDropped},
    {"pushover combination", kBoth, [] { Set(CombGridRules(), 7, 4, 1.1); }, kDropped},
    {"combination name", kBoth, [] { Set(CombGridRules(), 1, 0, std::string("SLU")); }, kKept},
    // Ties of level 3: the steel grade bounds the pull the storey loads spread on the walls.
    {"tie steel grade", kBoth,
     [] {
         currentLiv = 3;
         Set(TirGridRules(), 6, 0, int32_t{4});
     },
     kDropped},
    {"tie anchor type", kBoth,
     [] {
         currentLiv = 3;
         Set(TirGridRules(), 9, 0, int32_t{1});
     },
     kKept},
    {"tie name", kBoth,
     [] {
         currentLiv = 3;
         Set(TirGridRules(), 1, 0, std::string("T1"));
     },
     kKept},
    // Catalogues.
    {"beam material", kBoth, [] { Set(TrvGridRules(), 2, 0, int32_t{6}); }, kDropped},
    {"beam section", kBoth, [] { Set(TrvGridRules(), 3, 0, int32_t{3}); }, kDropped},
    {"reinforcement steel", kBoth, [] { Set(ArmGridRules(), 2, 1, int32_t{4}); }, kDropped},
    {"masonry unit weight", kBoth, [] { Set(MurGridRules(), 11, 2, std::string("1700")); },
     kDropped},
    {"masonry colour", kBoth, [] { Set(MurGridRules(), 1, 2, int32_t{5}); }, kKept},
    {"floor-deck weight", kBoth, [] { Set(ImpGridRules(), 8, 0, std::string("400")); }, kDropped},
    {"floor-deck joists", kBoth, [] { Set(ImpGridRules(), 2, 0, int32_t{2}); }, kKept},
    {"ring-beam kind", kBoth, [] { Set(CorGridRules(), 2, 1, int32_t{4}); }, kKept},
    // A ring beam of kind "nullo" restrains nothing.
    {"ring-beam kind nullo", kBoth, [] { Set(CorGridRules(), 2, 1, int32_t{0}); }, kDropped},
    {"lintel material", kBoth, [] { Set(AprGridRules(), 7, 0, int32_t{3}); }, kKept},
    // Model tables of level 1: floor permanent load, panel line load.
    {"floor load", kBoth,
     [] {
         currentLiv = 1;
         Set(SolGridRules(), 6, 0, std::string("300"));
     },
     kDropped},
    {"panel line load", kBoth,
     [] {
         currentLiv = 1;
         Set(PanGridRules(), 6, 0, std::string("5"));
     },
     kDropped},
    // The summary leaves an excluded panel out, computed again at once.
    {"panel excluded from the checks", kBoth,
     [] {
         currentLiv = 1;
         Set(PanGridRules(), 12, 0, true);
     },
     kKept, true},
    // An overturning section moved: its check and the summary are computed again at once.
    // The section that holds the summary's seismic minimum, moved or deleted: its check and the
    // summary are computed again at once.
    {"overturning section abscissa", kBoth,
     [] {
         const int i = WorstSection();
         Set(RibGridRules(), 3, i, FormatFixed((ribTable[i].x + 50) / 100.0, 2));
     },
     kKept, true},
    {"overturning section deleted", kBoth, [] { RibGridRules().DeleteRecord(WorstSection() + 1); },
     kKept, true},
    // The vulnerability tables compute their values again whenever they are shown.
    {"LV1 failure mode", kNtc, [] { Set(Qvu08GridRules(), 2, 2, int32_t{1}); }, kKept},
    {"D.M. 1996 amplification", kDm96, [] { Set(Qvu96GridRules(), 7, 1, std::string("1.5")); },
     kKept},
    {"work title", kBoth, [] { Set(GenGridRules(), 1, 0, std::string("Casa")); }, kKept},
};

class ResultDepth : public ::testing::TestWithParam<int> {
protected:
    static void SetUpTestSuite() {
        // The hazard grid beside the program, which the site edits read.
        const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
        programFolder = folder ? std::string(folder) + "/" : std::string();
        for (int code : {kNtc, kDm96}) {
            ScriptedHost host;
            FreeModel();
            NewModel();
            ResetCurrentItems();
            ASSERT_TRUE(LoadProject(ExampleProjectPath()));
            if (code == kDm96) SetNormativeCode(1);
            NoCommandWindows windows;
            modelState[6] = 0;
            AnalysisCommand(windows);
            ASSERT_EQ(modelState[6], 1);
            ASSERT_TRUE(BuildProjectImage(analysed[static_cast<size_t>(code)]));
        }
        FreeModel();
    }
    static void TearDownTestSuite() {
        programFolder.clear();
        for (auto& image : analysed)
            image.clear();
    }
    void TearDown() override {
        DeleteCheckMessages();
        FreeModel();
    }

    // The analysed example, saved: the results stand and nothing asks to be saved.
    static void Reload(int code) {
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ASSERT_TRUE(LoadProjectImage(analysed[static_cast<size_t>(code)]));
        ASSERT_EQ(modelState[6], 1);
        ASSERT_NE(risAnalisi, nullptr);
        modelState[0] = 1;
    }

    static std::array<std::vector<uint8_t>, 2> analysed;
};

std::array<std::vector<uint8_t>, 2> ResultDepth::analysed;

} // namespace

TEST_P(ResultDepth, EveryFieldDropsTheResultsItEnters) {
    const int code = GetParam();
    ScriptedHost host;
    for (const FieldEdit& e : kEdits) {
        if (e.code != kBoth && e.code != code) continue;
        SCOPED_TRACE(e.field);
        Reload(code);
        e.edit();
        const int seen = modelState[6] == 0 ? kDropped : modelState[0] == 0 ? kKept : 0;
        EXPECT_EQ(seen, e.depth);
        if (!e.recomputed || seen != kKept) continue;
        // Kept results computed again in place are those a fresh analysis gives.
        const auto summary = checkSummary;
        NoCommandWindows windows;
        modelState[6] = 0;
        AnalysisCommand(windows);
        ASSERT_EQ(modelState[6], 1);
        for (size_t i = 0; i < checkSummary.size(); ++i)
            EXPECT_EQ(binio::ToImage(checkSummary[i]), binio::ToImage(summary[i])) << "slot " << i;
    }
}

INSTANTIATE_TEST_SUITE_P(Codes, ResultDepth, ::testing::Values(kNtc, kDm96),
                         [](const ::testing::TestParamInfo<int>& info) {
                             return std::string(info.param == kNtc ? "Ntc2008" : "Dm1996");
                         });
