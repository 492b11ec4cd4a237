// The example project examples/casa-tre-piani.vak: the committed file holds the house its
// builder (tools/mkexample.cpp) makes, the builder still writes it byte for byte, and the house
// (the build's copy, which the tests read) passes the model check into an analysis model.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <regex>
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
#include "tests/support/ExampleProject.h"
#include "tests/support/OutsideReader.h"

namespace fs = std::filesystem;

namespace {

const std::string kExample = ExampleProjectPath();

std::vector<char> FileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The example as the repository holds it, whatever a user's save made of the working file: in a
// git checkout the file staged for the next commit (git's index); in a copy without git's folder
// (the one .ci/run tests, an unpacked archive) the working file, which is then the committed one.
struct Committed {
    std::vector<char> bytes;
    std::string from, failure;
};
Committed CommittedExample() {
    const fs::path checkout = fs::path(VAK_TEST_DATA).parent_path().parent_path();
    const std::string file = "examples/casa-tre-piani.vak";
    if (!fs::exists(checkout / ".git")) return {FileBytes((checkout / file).string()), file, {}};
    // A checkout of another user's (the tests run as root on it, say) is read all the same.
    const outsidereader::Run git = outsidereader::Start(
        {"git", "-c", "safe.directory=*", "-C", checkout.string(), "cat-file", "blob", ":" + file});
    Committed c{{git.output.begin(), git.output.end()}, "git's index of " + checkout.string(), {}};
    if (!git.ok()) c.failure = "git cat-file blob :" + file + " " + git.failure();
    return c;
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
    const std::vector<char> rebuilt = FileBytes(out);
    fs::remove_all(dir);
    const Committed committed = CommittedExample();
    ASSERT_TRUE(committed.failure.empty()) << committed.failure;
    ASSERT_FALSE(committed.bytes.empty()) << committed.from;
    // A difference means the builder, the default catalogues or the file format changed.
    EXPECT_TRUE(committed.bytes == rebuilt)
        << "examples/casa-tre-piani.vak as committed (" << committed.bytes.size()
        << " bytes, read from " << committed.from << ") is not what mkexample writes ("
        << rebuilt.size() << " bytes): run build/mkexample examples/casa-tre-piani.vak and "
        << "commit the file with the change";
    // The tests' own copy, written by the build, is the builder's too.
    EXPECT_TRUE(FileBytes(kExample) == rebuilt) << kExample;
}

// Every test reads the build's copy: no test but this file's check of the committed file names
// the checkout's examples folder, whose file a user may have opened and saved with its results.
TEST(ExampleBuilder, NoTestReadsTheCheckoutsExample) {
    const fs::path tests = fs::path(VAK_TEST_DATA).parent_path();
    const std::regex named(R"("[^"]*examples/)");
    std::vector<std::string> found;
    for (const fs::directory_entry& e : fs::recursive_directory_iterator(tests)) {
        const std::string ext = e.path().extension().string();
        if ((ext != ".cpp" && ext != ".h") || e.path().filename() == "example_test.cpp") continue;
        std::ifstream in(e.path());
        int n = 0;
        for (std::string line; std::getline(in, line);) {
            ++n;
            const size_t code = line.find_first_not_of(" \t");
            if (code != std::string::npos && line.compare(code, 2, "//") != 0 &&
                std::regex_search(line, named))
                found.push_back(fs::relative(e.path(), tests).string() + ":" +
                                std::to_string(n) + ": " + line);
        }
    }
    std::string list;
    for (const std::string& f : found) list += "\n  " + f;
    EXPECT_TRUE(found.empty()) << "read ExampleProjectPath() instead:" << list;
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
