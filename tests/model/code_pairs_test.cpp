// What each code's values are, kept in the project file in bytes the releases before leave
// alone: the foundation factors and the combination factors held for the code not in force,
// and whose the D.M. 1996 zone is. Where they sit, what a file of the release before (those
// bytes zero) gives, and what bytes one of them left behind after a switch of its own give.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <string>
#include <vector>

#include "analysis/Unset.h"
#include "analysis/Unsismici.h"
#include "model/Ubinio.h"
#include "model/Ucatalog.h"
#include "model/Ueedf.h"
#include "model/Umur.h"
#include "model/Unfiles.h"
#include "shell/Uprogram.h"
#include "shell/Unflux.h"
#include "shell/Usettings.h"
#include "tests/model/ProjectBytes.h"
#include "tests/support/FakeForms.h"
#include "tests/support/ModelFixture.h"

using namespace projectbytes;

namespace {

constexpr size_t kSettingsAt = 842, kCombinationsAt = 1506;

class CodePairs : public NewModelTest {
protected:
    // Where the foundation types begin: after the levels and the masonry types.
    static size_t FndAt() {
        return kProjectFixedPartEnd + size_t(modelCounts.livCount) * LivRec::kImageSize +
               size_t(murTable.count()) * MurRec::kImageSize;
    }
    static size_t CombinationAt(size_t c) {
        return kCombinationsAt + CombinationRec::kImageSize * c;
    }
    static int32_t I32(const Bytes& b, size_t at) {
        return static_cast<int32_t>(binio::Get32(b.data() + at));
    }
    static int16_t I16(const Bytes& b, size_t at) { return binio::Get16(b.data() + at); }
    // The bytes the release before writes there: zero.
    static Bytes AsTheReleaseBefore(Bytes b) {
        auto zero = [&b](size_t at, size_t n) { std::fill_n(b.begin() + long(at), n, 0); };
        zero(kSettingsAt + 142, 2);
        zero(kSettingsAt + 240, 10);
        for (size_t c = 0; c < kCombinationCount; ++c)
            zero(CombinationAt(c) + 112, 29);
        for (size_t f = 0; f < size_t(fndTable.count()); ++f) {
            zero(FndAt() + FndRec::kImageSize * f + 108, 4);
            zero(FndAt() + FndRec::kImageSize * f + 120, 1);
        }
        return b;
    }
    // fs1 of type 1 typed 3,50 and Pe max of "Statica locale" 1,50 under NTC 2008, then D.M.
    // 1996: the file written there.
    Bytes SetUnderNtcSavedUnderDm() {
        fndTable[0].safetyFactorStatic = 350;
        combinations[0].gMax = 1.5;
        SetNormativeCode(kDm1996);
        return Image();
    }

    ScriptedHost host;
};

} // namespace

// NTC 2008's values saved under D.M. 1996: the foundation type's at 108 (static) and 110
// (seismic) in hundredths, the code they are for at 120 (1 + NTC 2008 = 1); the combination's
// factors at 112 on, ten-millionths, in the order of the table's columns (Pe min, Pe max, Pr
// min, Pr max, Va min, Va max, Sis), the code at 140. A new project's zone is its site's, which
// followed it to "Non sismica" at the switch: 1 at settings byte 142, 1 + zone 0 at 143.
TEST_F(CodePairs, TheOtherCodesValuesSitInTheBytesTheReleaseBeforeLeftZero) {
    const Bytes b = SetUnderNtcSavedUnderDm();
    const size_t fnd = FndAt();
    EXPECT_EQ(I16(b, fnd + 36), 300); // D.M. 1996's own in force
    EXPECT_EQ(I16(b, fnd + 108), 350);
    EXPECT_EQ(I16(b, fnd + 110), 230);
    EXPECT_EQ(b[fnd + 120], 1);
    for (size_t i = 121; i < 128; ++i)
        EXPECT_EQ(b[fnd + i], 0) << i;
    const size_t comb = CombinationAt(0);
    const std::vector<int32_t> ntc = {10000000, 15000000, 9000000, 12000000, 0, 15000000, 0};
    for (size_t f = 0; f < ntc.size(); ++f)
        EXPECT_EQ(I32(b, comb + 112 + 4 * f), ntc[f]) << f;
    EXPECT_EQ(b[comb + 140], 1);
    for (size_t i = 141; i < 144; ++i)
        EXPECT_EQ(b[comb + i], 0) << i;
    EXPECT_EQ(b[kSettingsAt + 142], 1);
    EXPECT_EQ(b[kSettingsAt + 143], 1);
    EXPECT_EQ(I16(b, kSettingsAt + 144), 0);
}

// Read back and switched to NTC 2008: the values set come back. A file of the release before
// holds none: each type and combination takes NTC 2008's own, and as nothing was set for
// D.M. 1996 nothing is said. A release before that switched and saved leaves the bytes it read
// beside a pair now of the same code: they are not the other code's, and go the same way.
TEST_F(CodePairs, AFileWithoutTheOtherCodesValuesGivesThatCodesOwn) {
    const Bytes ours = SetUnderNtcSavedUnderDm();
    Bytes stale = ours;
    for (size_t f = 0; f < size_t(fndTable.count()); ++f)
        stale[FndAt() + FndRec::kImageSize * f + 120] = 2; // D.M. 1996, the code in force
    for (size_t c = 0; c < kCombinationCount; ++c)
        stale[CombinationAt(c) + 140] = 2;
    const struct {
        const char* name;
        Bytes file;
        int16_t fs1;
        double peMax;
        std::string told;
    } cases[] = {
        {"this release's", ours, 350, 1.5,
         " Attenzione: Combinazione 1: Pe max: 1.40 sostituito dal valore ripristinato 1.50."
         " Attenzione: Tipo di fondazione 1: fs1: 3.00 sostituito dal valore ripristinato 3.50."},
        {"the release before's", AsTheReleaseBefore(ours), 230, 1.3, ""},
        {"left by a release before", stale, 230, 1.3, ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        FreeModel();
        NewModel();
        ASSERT_TRUE(LoadProjectImage(c.file));
        ASSERT_EQ(projectSettings.normativeCode, kDm1996);
        EXPECT_EQ(fndTable[0].safetyFactorStatic, 300);
        EXPECT_EQ(combinations[0].gMax, 1.4);
        statusText.clear();
        SetNormativeCode(kNtc2008);
        EXPECT_EQ(statusText, c.told);
        EXPECT_EQ(fndTable[0].safetyFactorStatic, c.fs1);
        EXPECT_EQ(fndTable[0].safetyFactorSeismic, 230);
        EXPECT_EQ(fndTable[1].safetyFactorStatic, 230);
        EXPECT_EQ(combinations[0].gMax, c.peMax);
        EXPECT_EQ(combinations[2].eMin, 1.0);
    }
}

// A factor typed with more decimals than the table shows comes back as the same number: the
// other code's are kept to the ten-millionth, enough for any decimal typed to seven places.
TEST_F(CodePairs, ATypedCombinationFactorComesBackToTheBit) {
    for (double typed : {1.355, 0.1234567, 98.76, 2.0 / 3.0 + 1e-9}) {
        SCOPED_TRACE(typed);
        FreeModel();
        NewModel();
        combinations[1].qMax = typed;
        SetNormativeCode(kDm1996);
        ASSERT_TRUE(LoadProjectImage(Image()));
        SetNormativeCode(kNtc2008);
        // Exact for a number of seven decimals or fewer, within 5e-8 for another.
        if (typed == 2.0 / 3.0 + 1e-9)
            EXPECT_NEAR(combinations[1].qMax, typed, 5e-8);
        else
            EXPECT_EQ(combinations[1].qMax, typed);
    }
}

// Whose the zone is, in the file: chosen, it is the user's (2 at 142, 1 + the zone at 143); the
// zone changed by a release before since (143 no longer 1 + the zone) and a file of the release
// before (both zero) do not say.
TEST_F(CodePairs, WhoseTheZoneIsGoesWithTheZoneItWasSaidOf) {
    SetNormativeCode(kDm1996);
    ASSERT_TRUE(CommitDmZone(3));
    Bytes b = Image();
    EXPECT_EQ(b[kSettingsAt + 142], 2);
    EXPECT_EQ(b[kSettingsAt + 143], 4);
    EXPECT_EQ(I16(b, kSettingsAt + 144), 3);
    // Read back and left for NTC 2008 and back: the user's zone stays.
    ASSERT_TRUE(LoadProjectImage(b));
    SetNormativeCode(kNtc2008);
    statusText.clear();
    SetNormativeCode(kDm1996);
    EXPECT_EQ(projectSettings.seismicSite.dmZone, 3);
    EXPECT_EQ(statusText, "");
    // A release before put zone 1 in its place, C 0,10 with it: not the user's any more as far
    // as the file says, and a new project's site (not seismic) replaces it, told.
    b[kSettingsAt + 144] = 1;
    b[kSettingsAt + 146] = 10;
    for (const Bytes& file : {b, AsTheReleaseBefore(b)}) {
        ASSERT_TRUE(LoadProjectImage(file));
        SetNormativeCode(kNtc2008);
        statusText.clear();
        SetNormativeCode(kDm1996);
        EXPECT_EQ(projectSettings.seismicSite.dmZone, 0);
        EXPECT_EQ(statusText, " Attenzione: Zona sismica D.M. 1996: Zona 1 sostituito dal valore "
                              "ricalcolato Non sismica.");
    }
}

// A site by its coordinates saved by the release before at Napoli in use class I, whose SLV ag
// (332 years) is 0,146 g: opened, its ag at 475 years is found in the hazard grid, 0,168 g
// (the grid's four vertices around it, 0,1645 to 0,1687 g), and its zone is 2, not the 3 the SLV
// ag gives.
TEST_F(CodePairs, ASiteOfTheReleaseBeforeFindsItsAgAt475YearsOnOpening) {
    const char* built = std::getenv("VAK_PROGRAM_FOLDER");
    ASSERT_NE(built, nullptr);
    programFolder = std::string(built) + "/";
    SeismicSite& site = projectSettings.seismicSite;
    site.zoneChoice = 5;
    site.coordinateMode = 1;
    site.siteLongitude = 14268;
    site.siteLatitude = 40853;
    site.useClass = 0;
    ComputeReturnPeriods();
    ASSERT_TRUE(LoadHazardTable());
    ASSERT_EQ(site.hazardAg[2], 146);
    const Bytes before = AsTheReleaseBefore(Image());
    FreeModel();
    NewModel();
    ASSERT_TRUE(LoadProjectImage(before));
    EXPECT_EQ(site.hazardAg[2], 146);
    EXPECT_EQ(site.ag475, 168);
    EXPECT_EQ(NtcSeismicZone(site), 2);
    programFolder.clear();
}

// A combination's name, the same under both codes, stays through a switch; the limit states it
// serves are the code's own ("SLV" under NTC 2008, "SLU" under D.M. 1996), and one typed for the
// code left is told as it goes. Once a switch put both back to the code's own in silence.
TEST_F(CodePairs, ANameStaysAndATypedLabelIsToldAsItGoes) {
    binio::SetText(combinations[2].name, "Sisma di progetto");
    binio::SetText(combinations[2].limitStates, "SLV/SLD");
    SetNormativeCode(kDm1996);
    EXPECT_EQ(statusText, " Attenzione: Combinazione 3: S.limite: SLV/SLD sostituito da SLU.");
    EXPECT_EQ(binio::GetText(combinations[2].name), "Sisma di progetto");
    EXPECT_EQ(binio::GetText(combinations[2].limitStates), "SLU");
    SetNormativeCode(kNtc2008);
    EXPECT_EQ(statusText, "");
    EXPECT_EQ(binio::GetText(combinations[2].name), "Sisma di progetto");
    EXPECT_EQ(binio::GetText(combinations[2].limitStates), "SLV");
}
