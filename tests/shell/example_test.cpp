// The example project examples/casa-tre-piani.vak: the committed file holds the house its
// builder (tools/mkexample.cpp) makes, the builder still writes it byte for byte, and the house
// passes the model check into an analysis model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "analysis/Unana.h"
#include "analysis/Uncheck.h"
#include "analysis/Unmdl.h"
#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Unfiles.h"
#include "shell/Unflux.h"
#include "tests/support/OutsideReader.h"

namespace fs = std::filesystem;

namespace {

const std::string kExample = std::string(VAK_TEST_DATA) + "/../../examples/casa-tre-piani.vak";

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

template <size_t N> std::string Name(const std::array<char, N>& field) {
    return std::string(field.data(), strnlen(field.data(), field.size()));
}

class ExampleProject : public ::testing::Test {
protected:
    void SetUp() override {
        DeleteAnalysisObjects();
        DeleteCheckMessages();
        FreeModel();
        NewModel();
        ASSERT_TRUE(LoadProject(kExample)) << kExample;
    }
    void TearDown() override {
        DeleteAnalysisObjects();
        FreeAnalysisModel();
        DeleteCheckMessages();
        FreeModel();
    }
};

} // namespace

TEST(ExampleBuilder, WritesTheCommittedFileAgain) {
    const fs::path dir =
        fs::temp_directory_path() /
        ("vak_example_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    const std::string out = (dir / "casa.vak").string();
    const outsidereader::Run built = outsidereader::Start({VAK_MKEXAMPLE, out});
    ASSERT_TRUE(built.ok()) << VAK_MKEXAMPLE << " " << built.failure();
    const std::vector<char> committed = FileBytes(kExample), rebuilt = FileBytes(out);
    fs::remove_all(dir);
    ASSERT_FALSE(committed.empty());
    // A difference means the builder, the default catalogues or the file format changed.
    EXPECT_TRUE(committed == rebuilt)
        << "examples/casa-tre-piani.vak (" << committed.size() << " bytes) is not what mkexample "
        << "writes (" << rebuilt.size() << " bytes): run build/mkexample "
        << "examples/casa-tre-piani.vak and commit the file with the change";
}

TEST_F(ExampleProject, HoldsAThreeStoreyHouse) {
    ASSERT_EQ(modelCounts.livCount, 4);
    const std::vector<std::pair<std::string, int32_t>> storeys = {
        {"Fondazioni", 0}, {"Piano terra", 3200}, {"Primo piano", 6200}, {"Secondo piano", 9200}};
    for (size_t l = 0; l < storeys.size(); ++l) {
        SCOPED_TRACE(l);
        EXPECT_EQ(Name(livTable[l].name), storeys[l].first);
        EXPECT_EQ(livTable[l].elevation, storeys[l].second);
    }
    EXPECT_EQ(nodTable.count(), 8);
    EXPECT_EQ(Name(modelCounts.generalTexts[1]), "L'Aquila");

    // Every level has the same ten panels: seven pieces of outer wall and three of inner wall;
    // foundation strips under walls of 40 and 30 cm, all of solid brick under the new ring beam.
    for (int l = 0; l < 4; ++l) {
        SCOPED_TRACE(l);
        const auto& pans = panTables[static_cast<size_t>(l)];
        ASSERT_EQ(pans.count(), 10);
        int outer = 0, inner = 0;
        for (const PanRec& p : pans) {
            EXPECT_EQ(p.kind, l == 0 ? pkFoundation : pkWall);
            if (l == 0) continue;
            EXPECT_EQ(Name(murTable[p.type].name), "Laterizi pieni +M10");
            EXPECT_EQ(Name(corTable[p.corType].name), "Cordolo CA 30x25");
            outer += p.totalThick == 400;
            inner += p.totalThick == 300;
        }
        if (l > 0) {
            EXPECT_EQ(outer, 7);
            EXPECT_EQ(inner, 3);
        }
        EXPECT_EQ(solTables[static_cast<size_t>(l)].count(), l == 0 ? 0 : 3);
    }
    EXPECT_EQ(corTable[panTables[1][0].corType].width, 300);

    // Ten openings a storey; the entrance door only on the ground floor.
    for (int l = 1; l < 4; ++l) {
        SCOPED_TRACE(l);
        int openings = 0, entrances = 0;
        for (const PanRec& p : panTables[static_cast<size_t>(l)]) {
            openings += p.openingCount;
            for (int j = 0; j < p.openingCount; ++j)
                entrances += Name(aprTable[p.aprs[static_cast<size_t>(j)].aprType].name) ==
                             "Portoncino 120x240";
        }
        EXPECT_EQ(openings, 10);
        EXPECT_EQ(entrances, l == 1 ? 1 : 0);
    }

    // The floors of a storey cover the 10 m x 8 m plan.
    for (int l = 1; l < 4; ++l) {
        SCOPED_TRACE(l);
        double area = 0;
        for (const SolRec& s : solTables[static_cast<size_t>(l)]) {
            const SolPolyRec& poly = solPolyTable[s.poly];
            for (int i = 0; i < poly.count; ++i) {
                const NodRec& p = nodTable[poly.nodes[static_cast<size_t>(i)]];
                const NodRec& q = nodTable[poly.nodes[static_cast<size_t>((i + 1) % poly.count)]];
                area += (static_cast<double>(p.x) * q.y - static_cast<double>(q.x) * p.y) / 2;
            }
        }
        EXPECT_DOUBLE_EQ(std::abs(area), 80e6);
    }

    // Two ties across the east room under the roof, 4.5 m long, from the east wall to the inner
    // wall at y = 2 m and 6 m.
    ASSERT_EQ(tirTables[3].count(), 2);
    for (int t = 0; t < 2; ++t) {
        SCOPED_TRACE(t);
        const TirRec& tie = tirTables[3][t];
        EXPECT_TRUE(TirIsValid(3, t));
        EXPECT_EQ(tie.length, 4500);
        EXPECT_EQ(std::min(tie.ends[0].x, tie.ends[1].x), 5500);
        EXPECT_EQ(std::max(tie.ends[0].x, tie.ends[1].x), 10000);
        EXPECT_EQ(tie.ends[0].y, t == 0 ? 2000 : 6000);
        EXPECT_EQ(tie.ends[1].y, tie.ends[0].y);
    }
}

// The site is given by its coordinates; its hazard comes from the grid. At the four grid points
// around L'Aquila the NTC 2008 grid gives ag = 0.2604..0.2610 g for 475 years (the SLV return
// period of a class II building of 50 years' nominal life), so the site is in zone 1
// (ag > 0.25 g).
TEST_F(ExampleProject, SiteIsLAquilaByItsCoordinates) {
    const SeismicSite& site = projectSettings.seismicSite;
    EXPECT_EQ(site.coordinateMode, 1);
    EXPECT_EQ(site.zoneChoice, 5);
    EXPECT_EQ(site.siteLatitude, 42350);
    EXPECT_EQ(site.siteLongitude, 13400);
    EXPECT_EQ(site.returnPeriod[2], 475);
    EXPECT_EQ(site.hazardAg[2], 261);
    EXPECT_EQ(SeismicZone(), 1);
}

TEST_F(ExampleProject, PassesTheModelCheckIntoAnAnalysisModel) {
    ASSERT_TRUE(GenerateModel());
    if (checkMessages) {
        for (const std::string& m : *checkMessages)
            EXPECT_NE(m.rfind('!', 0), 0u) << m;
    }
    EXPECT_EQ(modelState[2], 0);
    EXPECT_GT(modelCounts.parCount, 0);
}
