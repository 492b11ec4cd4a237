// The check catalogue, the combinations and load categories of a new model, and the
// code-dependent resets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <vector>

#include "analysis/Unset.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"
#include "tests/support/LayoutCheck.h"
#include "tests/support/ModelFixture.h"

using binio::GetText;

namespace {

class Checks : public NewModelTest {
protected:
    // A seismic or non-seismic site under a code.
    void Site(int code, bool seismic) {
        projectSettings.normativeCode = static_cast<int16_t>(code);
        projectSettings.seismicSite.zoneChoice = seismic ? 2 : 0;
        projectSettings.seismicSite.dmZone = seismic ? 2 : 0;
        SetActiveChecks();
    }
    static std::vector<int> Active() {
        std::vector<int> slots;
        for (int i = 0; i < kCheckSlots; ++i)
            if (checkSummary[static_cast<size_t>(i)].active) slots.push_back(i);
        return slots;
    }
    static const CheckSummaryRec* Slot(int i) { return &checkSummary[static_cast<size_t>(i)]; }
};

} // namespace

TEST(CheckRecords, LayoutsCoverTheirImages) {
    ExpectSoundLayout<CheckSummaryRec>(160, true);
    ExpectSoundLayout<CombinationRec>(144, true);
    ExpectSoundLayout<LoadCategoryRec>(62, true);
    EXPECT_EQ(CheckSummaryRec::kImageSize, 160u);
}

TEST_F(Checks, NonSeismicSiteRunsTheStaticChecksOnly) {
    const std::vector<int> statics = {0, 1, 2, 3, 4, 5, 7, 9, 11};
    for (int code : {0, 1}) {
        SCOPED_TRACE(code);
        Site(code, false);
        EXPECT_EQ(Active(), statics);
        for (int i : {6, 8, 10, 12, 13, 14, 15})
            EXPECT_EQ(Slot(i)->seismicCheck, 1) << i;
        EXPECT_EQ(Slot(3)->seismicCheck, 0);
    }
}

TEST_F(Checks, SeismicSiteUnderEachCode) {
    Site(0, true); // default limit states: SLD and SLV
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}));
    projectSettings.limitStateMask = 1 | 8; // SLO and SLC
    SetActiveChecks();
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 15}));

    Site(1, true); // D.M. 1996: only the collapse pushover slot
    EXPECT_EQ(Active(), (std::vector<int>{0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 15}));
    EXPECT_EQ(CheckShortName(Slot(15)), "Pushover al limite ultimo");
    EXPECT_EQ(CheckLimitState(Slot(15)), "SLC");
    EXPECT_EQ(CheckLimitState(Slot(14)), "SLF");
    EXPECT_EQ(CheckNormReference(Slot(2)), "DM 20/11/87");
    EXPECT_EQ(CheckNormReference(Slot(8)), "DM 11/03/88");
    EXPECT_EQ(CheckNormReference(Slot(11)), "DM 16/01/96");
}

TEST_F(Checks, ResetKeepsTheKeptBytesOnly) {
    CheckSummaryRec& s = checkSummary[4];
    s.keptBytes = {1, 2, 3, 4, 5, 6, 7, 8};
    s.worstRatio = 3;
    s.reserved72[0] = 9;
    checkSummary[20].active = 1;
    SetActiveChecks();
    EXPECT_EQ(s.keptBytes, (std::array<uint8_t, 8>{1, 2, 3, 4, 5, 6, 7, 8}));
    EXPECT_EQ(s.worstRatio, 0.0);
    EXPECT_EQ(s.reserved72[0], 0);
    EXPECT_EQ(checkSummary[20].active, 0);
}

TEST_F(Checks, NamesUnderTheCodeInForce) {
    Site(0, false);
    EXPECT_EQ(CheckShortName(Slot(0)), "Snellezza");
    EXPECT_EQ(CheckLongName(Slot(0)), "Verifica snellezza ");
    EXPECT_EQ(CheckAbbreviation(Slot(1)), "Ecc(tr)");
    EXPECT_EQ(CheckAbbreviation(Slot(11)), "Tir");
    EXPECT_EQ(CheckShortName(Slot(12)), "Pushover al limite di operativit\xE0");
    EXPECT_EQ(CheckLongName(Slot(14)), "Verifica sismica pushover limite di s.vita");
    EXPECT_EQ(CheckAbbreviation(Slot(15)), "Collasso");
    EXPECT_EQ(CheckLimitState(Slot(13)), "SLD");
    EXPECT_EQ(CheckNormReference(Slot(2)), "DM 14/01/08");
    Site(1, false);
    EXPECT_EQ(CheckShortName(Slot(12)), "Pushover al limite elastico");
    EXPECT_EQ(CheckLimitState(Slot(12)), "SLE");
    // Slots past the catalogue and pointers that are no slot have no texts.
    CheckSummaryRec loose{};
    const CheckSummaryRec* none = nullptr;
    for (const CheckSummaryRec* p :
         {Slot(16), Slot(23), static_cast<const CheckSummaryRec*>(&loose), none}) {
        EXPECT_EQ(CheckShortName(p), "");
        EXPECT_EQ(CheckLongName(p), "");
        EXPECT_EQ(CheckAbbreviation(p), "");
        EXPECT_EQ(CheckLimitState(p), "");
        EXPECT_EQ(CheckNormReference(p), "");
    }
    EXPECT_EQ(DistributionSuffix(1), " d. costante");
    EXPECT_EQ(DistributionSuffix(2), "");
    EXPECT_STREQ(limitStateLabels[4], "SLU");
}

TEST_F(Checks, CombinationsFollowTheCode) {
    EXPECT_EQ(GetText(combinations[0].name), "Statica locale");
    EXPECT_EQ(GetText(combinations[4].name), "Sismica pushover");
    EXPECT_EQ(GetText(combinations[4].limitStates), "SLD/SLV");
    EXPECT_EQ(combinations[0].gMax, 1.3);
    EXPECT_EQ(combinations[2].psiSelector, 3);
    projectSettings.normativeCode = 1;
    LoadAnalysisKindNames();
    EXPECT_EQ(GetText(combinations[1].name), "Statica fondazioni");
    EXPECT_EQ(combinations[0].gMax, 1.4);
    EXPECT_EQ(combinations[1].gMax, 1.0);
    EXPECT_EQ(combinations[2].psiSelector, 4);
    EXPECT_EQ(combinations[2].eMax, 1.0);
    EXPECT_EQ(combinations[2].qMax, 1.5);
    EXPECT_EQ(GetText(combinations[4].limitStates), "SLF/SLC");
}

TEST_F(Checks, LoadCategoriesOfANewModel) {
    EXPECT_EQ(GetText(loadCategories[0].name), "Permanente");
    EXPECT_EQ(GetText(loadCategories[8].name), "Precompressione");
    EXPECT_EQ(loadCategories[1].psi2, 30);
    EXPECT_EQ(loadCategories[1].crs, 33);
    EXPECT_EQ(loadCategories[3].psi0, 100);
    for (int i = 0; i < kLoadCategoryCount; ++i) {
        EXPECT_EQ(loadCategories[static_cast<size_t>(i)].kind, i);
        EXPECT_EQ(loadCategories[static_cast<size_t>(i)].used, 0);
    }
}

TEST_F(Checks, FoundationFactorsAndLevelPercentages) {
    projectSettings.normativeCode = 1;
    SetFndSafetyFactors();
    for (const FndRec& f : fndTable) {
        EXPECT_EQ(f.safetyFactorStatic, 300);
        EXPECT_EQ(f.safetyFactorSeismic, 240);
    }
    projectSettings.normativeCode = 0;
    SetFndSafetyFactors();
    EXPECT_EQ(fndTable[1].safetyFactorSeismic, 230);

    SetLivDefaultPercent(); // two levels: 100, 93
    EXPECT_EQ(livTable[0].ampFactor, 100);
    EXPECT_EQ(livTable[1].ampFactor, 93);
    modelCounts.livCount = 3; // level 2: trunc(0.85 x 133.33 + 0.51)
    SetLivDefaultPercent();
    EXPECT_EQ(livTable[1].ampFactor, 85);
    EXPECT_EQ(livTable[2].ampFactor, 113);
    projectSettings.normativeCode = 1;
    SetLivDefaultPercent();
    EXPECT_EQ(livTable[1].ampFactor, 100);
    EXPECT_EQ(livTable[2].ampFactor, 133);
}

// The distributions whose cases are checked and shown: under NTC 2008 those selected, linear
// first; under D.M. 1996 the linear alone, whatever a file selects.
TEST_F(Checks, DistributionSelection) {
    const struct {
        const char* name;
        int16_t code, setting;
        std::vector<int> scanned;
    } cases[] = {
        {"NTC 2008, both", 0, 2, {0, 1}},
        {"NTC 2008, linear", 0, 0, {0}},
        {"NTC 2008, constant", 0, 1, {1}},
        {"D.M. 1996, linear", 1, 0, {0}},
        {"D.M. 1996, constant in the file", 1, 1, {0}},
        {"D.M. 1996, both in the file", 1, 2, {0}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        projectSettings.normativeCode = c.code;
        projectSettings.pushoverDistribution = c.setting;
        ASSERT_EQ(ScannedDistributionCount(), static_cast<int>(c.scanned.size()));
        for (size_t i = 0; i < c.scanned.size(); ++i)
            EXPECT_EQ(ScannedDistribution(static_cast<int>(i)), c.scanned[i]);
        for (int d : {0, 1})
            EXPECT_EQ(IsDistributionScanned(d),
                      std::find(c.scanned.begin(), c.scanned.end(), d) != c.scanned.end())
                << d;
    }
}

// The capacity before the intervention is kept in the file as the releases before kept it, a
// ratio to the demand of the settings saved with it, so that each shows the capacity typed: a
// file written now holds Ce / D, and the field of an older file, r, opens as r x D.
TEST_F(Checks, TheFileHoldsThePreexistingCapacityAsARatioOfItsDemand) {
    Site(0, true);
    SeismicSite& site = projectSettings.seismicSite;
    site.regionalReduction = 100;
    site.spectrumAg[2] = {261, 261}; // SLV: D = 0.261 g for slots 6, 8, 10 and 14
    auto bytesOf = [](double v) {
        std::array<uint8_t, 8> b{};
        std::memcpy(b.data(), &v, sizeof v);
        return b;
    };
    auto count = [](const std::vector<uint8_t>& image, const std::array<uint8_t, 8>& b) {
        int n = 0;
        for (auto it = image.begin();
             (it = std::search(it, image.end(), b.begin(), b.end())) != image.end(); ++it)
            ++n;
        return n;
    };
    SetPreexistingCapacity(14, 0.3);
    SetPreexistingCapacity(3, 0.7); // a static check has no demand: kept as it is
    std::vector<uint8_t> image;
    ASSERT_TRUE(BuildProjectImage(image));
    EXPECT_EQ(PreexistingCapacity(14), 0.3);
    EXPECT_EQ(count(image, bytesOf(0.3 / 0.261)), 1);
    EXPECT_EQ(count(image, bytesOf(0.3)), 0);
    EXPECT_EQ(count(image, bytesOf(0.7)), 1);

    SetPreexistingCapacity(14, 0);
    ASSERT_TRUE(LoadProjectImage(image));
    EXPECT_EQ(PreexistingCapacity(14), 0.3);
    EXPECT_EQ(PreexistingCapacity(3), 0.7);
    // Saved again unchanged, the same bytes.
    std::vector<uint8_t> again;
    ASSERT_TRUE(BuildProjectImage(again));
    EXPECT_EQ(again, image);

    // A file of a release before, whose field held 1.15 at D = 0.261 g: it showed 0.300 g.
    const auto saved = bytesOf(0.3 / 0.261), old = bytesOf(1.15);
    std::copy(old.begin(), old.end(),
              std::search(image.begin(), image.end(), saved.begin(), saved.end()));
    ASSERT_TRUE(LoadProjectImage(image));
    EXPECT_NEAR(PreexistingCapacity(14), 1.15 * 0.261, 1e-15);

    // A new project starts without them.
    FreeModel();
    NewModel();
    EXPECT_EQ(PreexistingCapacity(14), 0.0);
    EXPECT_EQ(PreexistingCapacity(3), 0.0);
}
