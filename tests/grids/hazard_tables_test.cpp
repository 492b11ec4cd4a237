// Result tables whose values come from the site hazard after the analysis (the return period of
// the seismic safety summary, the return periods and accelerations of the LV1 vulnerability),
// on the analysed example house, when its hazard grid file is gone or damaged afterwards.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unsismici.h"
#include "analysis/Unvuln.h"
#include "grids/Udtqvu.h"
#include "grids/Udtreport.h"
#include "model/Ueedf.h"
#include "model/Uninout.h"
#include "resources/Ustrings.h"
#include "shell/Uprogram.h"
#include "tests/support/ExampleHouse.h"
#include "tests/support/FakeForms.h"

namespace {

namespace fs = std::filesystem;

// The example house analysed, with a copy of the built grid in a folder of its own taken as
// the program's folder, so that the test can remove or damage it.
class HazardAfterAnalysis : public ::testing::Test {
protected:
    void SetUp() override {
        const char* built = std::getenv("VAK_PROGRAM_FOLDER");
        if (!built) GTEST_SKIP() << "VAK_PROGRAM_FOLDER is not set";
        m_folder = fs::path(::testing::TempDir()) /
                   ("vak_hazard_tables_" +
                    std::string(::testing::UnitTest::GetInstance()->current_test_info()->name()));
        fs::create_directories(m_folder);
        std::ifstream in(fs::path(built) / LoadStr(9000), std::ios::binary);
        m_grid.assign(std::istreambuf_iterator<char>(in), {});
        ASSERT_EQ(m_grid.size(), kHazardGridBytes);
        WriteGrid(m_grid);
        programFolder = m_folder.string() + "/";
        ASSERT_TRUE(LoadAnalysedExample());
        ASSERT_EQ(projectSettings.normativeCode, 0);
        ASSERT_EQ(projectSettings.seismicSite.coordinateMode, 1);
    }
    void TearDown() override {
        programFolder.clear();
        DeleteCheckMessages();
        FreeModel();
        std::error_code ec;
        fs::remove_all(m_folder, ec);
    }
    void WriteGrid(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(m_folder / LoadStr(9000), std::ios::binary | std::ios::trunc);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }
    void RemoveGrid() const { fs::remove(m_folder / LoadStr(9000)); }
    // The grid with one bit of one ag value flipped: the values stay in range.
    std::vector<uint8_t> FlippedGrid() const {
        std::vector<uint8_t> bytes = m_grid;
        bytes[60 * 5000 + 6 + 2 * 6] ^= 0x04;
        return bytes;
    }

    // The report's texts of a column, row by row.
    static std::vector<std::string> Column(zkData& t, int column) {
        std::vector<std::string> texts;
        for (int r = 0; r < t.rowCount; ++r)
            texts.push_back(
                ReportCellText(t.columns[static_cast<size_t>(column)], t.Cell(column, r)));
        return texts;
    }

    fs::path m_folder;
    std::vector<uint8_t> m_grid;
};

constexpr int kTrC = 6; // capacity return period of the seismic safety summary
constexpr int kPrr = 13, kAgr = 14, kIsSlv = 15, kFaSlv = 16; // of the LV1 vulnerability

std::string Box(int caption, int text) {
    return LoadStr(caption) + "|" + LoadStr(text);
}

} // namespace

TEST_F(HazardAfterAnalysis, SafetySummaryShowsNoReturnPeriodWithoutTheGridAndSaysWhyOnce) {
    ScriptedHost box;
    TdtQvas withGrid;
    ASSERT_GE(withGrid.rowCount, 4); // the seismic local checks and the pushover states
    const std::vector<std::string> periods = Column(withGrid, kTrC);
    for (const std::string& p : periods) {
        EXPECT_NE(p, "-");
        EXPECT_NE(p, "0");
    }
    EXPECT_TRUE(box.messages.empty());

    struct Case {
        const char* name;
        bool remove;
        std::string message;
    } cases[] = {{"grid removed", true, Box(40501, 40505)},
                 {"grid damaged", false, Box(9462, 40506)}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        if (c.remove)
            RemoveGrid();
        else
            WriteGrid(FlippedGrid());
        box.messages.clear();
        TdtQvas t;
        ASSERT_EQ(t.rowCount, withGrid.rowCount);
        // Read twice, as a preview and a print would: still one message for the table.
        for (int pass = 0; pass < 2; ++pass)
            EXPECT_EQ(Column(t, kTrC), std::vector<std::string>(periods.size(), "-"));
        EXPECT_EQ(box.messages, std::vector<std::string>{c.message});
        // What does not come from the grid is still shown.
        EXPECT_EQ(Column(t, 7), Column(withGrid, 7));
        EXPECT_EQ(Column(t, 3), Column(withGrid, 3));
    }
}

TEST_F(HazardAfterAnalysis, Lv1VulnerabilityShowsNoReturnPeriodWithoutTheGridAndSaysWhyOnce) {
    ScriptedHost box;
    RunVulnerabilityNtc08();
    TdtQvu08 withGrid;
    ASSERT_GE(withGrid.rowCount, 4);
    for (int c : {kPrr, kAgr, kIsSlv, kFaSlv})
        for (int r = 2; r < withGrid.rowCount; ++r)
            EXPECT_TRUE(IsAssigned(withGrid.Cell(c, r))) << c << " " << r;
    EXPECT_TRUE(box.messages.empty());

    RemoveGrid();
    RunVulnerabilityNtc08();
    TdtQvu08 t;
    for (int c : {kPrr, kAgr, kIsSlv, kFaSlv})
        EXPECT_EQ(Column(t, c), std::vector<std::string>(static_cast<size_t>(t.rowCount), "-"))
            << t.HeaderText(c);
    // Every storey and direction failed; the user is told once.
    EXPECT_EQ(box.messages, std::vector<std::string>{Box(40501, 40505)});
}

// Both searches stop at the grid's last period (2475 years) and the spectrum search at its
// first (30 years): a return period there is a bound, and so is what the row of the LV1 table
// reads off it. The safety summary of the report and the LV1 table take one rule.
TEST(ReturnPeriodBounds, OneRuleForTheGridsEnds) {
    const struct {
        double years;
        Bound pga, spectrum;
    } cases[] = {
        {3000, Bound::kAtLeast, Bound::kAtLeast}, {2475, Bound::kAtLeast, Bound::kAtLeast},
        {2474.9, Bound::kExact, Bound::kExact},   {475, Bound::kExact, Bound::kExact},
        {30.01, Bound::kExact, Bound::kExact},    {30, Bound::kExact, Bound::kAtMost},
        {12, Bound::kExact, Bound::kAtMost},      {0, Bound::kExact, Bound::kExact},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.years);
        EXPECT_EQ(PgaReturnBound(c.years), c.pga);
        EXPECT_EQ(SpectrumReturnBound(c.years), c.spectrum);
    }
}

TEST_F(HazardAfterAnalysis, Lv1RowsReadTheirBoundsAsBounds) {
    ScriptedHost box;
    RunVulnerabilityNtc08();
    // The example's storeys all reach past the grid's last period.
    {
        TdtQvu08 t;
        int bounded = 0;
        for (int r = 2; r < t.rowCount; ++r) {
            SCOPED_TRACE(r);
            ASSERT_EQ(Column(t, kPrr)[static_cast<size_t>(r)], ">2475");
            ++bounded;
            for (int c : {kAgr, kIsSlv, kFaSlv})
                EXPECT_EQ(Column(t, c)[static_cast<size_t>(r)].substr(0, 1), ">") << c;
        }
        EXPECT_EQ(bounded, 2 * (modelCounts.livCount - 1));
    }
    // Level 1, direction X, with its stored search results set by hand: the period and ag the
    // search found, and what the row shows.
    LivRec& l = livTable[1];
    const double agSlv = projectSettings.seismicSite.spectrumAg[2][0]; // thousandths of g
    const double trSlv = projectSettings.seismicSite.returnPeriod[2];
    const struct {
        float years, ag;
        const char *prr, *sign;
    } cases[] = {{2475, 452, ">2475", ">"}, {30, 41, "<30", "<"}, {475, 261, "475", ""}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.prr);
        l.vulnValues[vvReturnPeriod] = c.years;
        l.vulnValues[vvSiteAg] = c.ag;
        TdtQvu08 t;
        EXPECT_EQ(Column(t, kPrr)[2], c.prr);
        EXPECT_EQ(Column(t, kAgr)[2], c.sign + FormatFixed(c.ag * 0.001, 2));
        EXPECT_EQ(Column(t, kIsSlv)[2], c.sign + FormatFixed(c.years / trSlv, 2));
        EXPECT_EQ(Column(t, kFaSlv)[2], c.sign + FormatFixed(c.ag / agSlv, 2));
    }
    EXPECT_TRUE(box.messages.empty());
}
