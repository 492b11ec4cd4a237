// The project file: layout of a saved building, round trip, versions, post-load upgrades, the
// refusal of damaged files with the open model left as it was, truncated and corrupted files,
// and saving that never destroys the previous file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <functional>
#include <future>
#include <iostream>
#include <iterator>
#include <optional>
#include <random>
#include <string>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>
#include <vector>
#include <zlib.h>

#if __has_include(<sys/resource.h>)
#include <sys/resource.h>
#endif

#include "analysis/Unset.h"
#include "model/Ucheck.h"
#include "model/Ueedf.h"
#include "model/Uetir.h"
#include "model/Uewall.h"
#include "model/Unfiles.h"
#include "model/Uoptions.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Unflux.h"
#include "tests/model/ProjectBytes.h"
#include "tests/support/ItalianLocale.h"
#include "tests/support/ModelFixture.h"
#include "tests/support/OrdinaryUser.h"
#include "tests/support/PlanBuild.h"
#include "tests/support/UnixSocket.h"

namespace fs = std::filesystem;
using namespace projectbytes;

namespace {

// Decodes the record of type T at offset, lets fn change it and encodes it back in place.
template <class T, class Fn> void Patch(Bytes& b, size_t offset, Fn fn) {
    T rec{};
    ASSERT_TRUE(binio::FromImage(std::span<const uint8_t>(b).subspan(offset), rec));
    fn(rec);
    auto img = binio::ToImage(rec);
    std::copy(img.begin(), img.end(), b.begin() + static_cast<std::ptrdiff_t>(offset));
}

constexpr size_t kCountsAt = 128;
constexpr size_t kStateAt = 2226;

class ProjectFile : public NewModelTest {
protected:
    void SetUp() override {
        NewModelTest::SetUp();
        BuildSample();
        m_dir = fs::temp_directory_path() /
                ("vak_projectfile_" +
                 std::to_string(::testing::UnitTest::GetInstance()->random_seed()) + "_" +
                 ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_dir);
        fs::create_directories(m_dir);
    }
    void TearDown() override {
        std::error_code ec;
        fs::remove_all(m_dir, ec);
        NewModelTest::TearDown();
    }

    // Two rooms side by side on three levels: foundation strips under every wall, walls with
    // openings on level 1, walls and a beam on level 2, a floor over each room of level 1 and
    // one on level 2, a tie, an overturning section, and every global block away from its
    // defaults.
    static void BuildSample() {
        modelCounts.livCount = 3;
        livTable[2] = livTable[1];
        binio::SetText(livTable[1].name, "Piano terra");
        binio::SetText(livTable[2].name, "Primo piano");
        livTable[1].elevation = 3000;
        livTable[1].slope = {3000.0, 0.0, 0.0};
        livTable[2].elevation = 6000;
        livTable[2].slope = {6000.0, 0.0, 0.0};
        livTable[1].failureMode = {1, 0};
        livTable[2].spandrelMode = {0, 1};
        livTable[1].vulnValues[3] = 2.5f;

        const int16_t a = AddPlanNod(0, 0), e = AddPlanNod(3000, 0), b = AddPlanNod(6000, 0);
        const int16_t c = AddPlanNod(6000, 4000), f = AddPlanNod(3000, 4000);
        const int16_t d = AddPlanNod(0, 4000);
        const int16_t edges[7][2] = {{a, e}, {e, b}, {b, c}, {f, c}, {d, f}, {a, d}, {e, f}};
        for (const auto& ed : edges) {
            AddPlanPan(0, ed[0], ed[1], pkFoundation, 600);
            AddPlanPan(1, ed[0], ed[1], pkWall, 300);
        }
        for (int i = 0; i < 7; ++i)
            AddPlanPan(2, edges[i][0], edges[i][1], i == 5 ? pkBeam : pkWall, 250);
        PanRec& w = panTables[1][0];
        w.openingCount = 2;
        w.aprs[0].aprType = 1;
        w.aprs[0].centre = 800;
        w.aprs[0].sill = 900;
        w.aprs[1].aprType = 3;
        w.aprs[1].centre = 2200;
        panTables[1][3].ripType = 2;
        panTables[1][3].injection = 3;
        for (int l = 0; l < 3; ++l)
            for (PanRec& p : panTables[static_cast<size_t>(l)])
                p.nodsOnCount = NodsOnPan(&p, l, p.nodsOn);

        const int16_t roomA[] = {a, e, f, d}, roomB[] = {e, b, c, f};
        ASSERT_TRUE(InsertSol(1, 1, solTemplate, roomA, 4));
        ASSERT_TRUE(InsertSol(1, 2, solTemplate, roomB, 4));
        ASSERT_TRUE(InsertSol(2, 1, solTemplate, roomA, 4));
        solTables[1][1].impType = 2;

        TirRec tie = tirTemplate;
        tie.pans = {0, 4};
        tie.abscissas = {1500, 1500};
        ASSERT_TRUE(InsertTir(1, 1, tie));

        modelCounts.ribCount = 1;
        ASSERT_TRUE(ribTable.Grow());
        RibRec& r = ribTable[0];
        binio::SetText(r.name, "Par.1 x=150");
        r.wall = 0;
        r.firstLevel = 1;
        r.lastLevel = 2;
        r.segs.fill(-1);
        r.segs[1] = 0;
        r.state = 2;
        r.x = 150;
        r.msta[0][1] = 1234.5;
        r.fs[1][2] = 1.75;

        murTable[4].f = 123456;
        fndTable[1].limitLoadSeismic = 30000;
        impTable[2].selfWeight = 280;
        aprTable[3].width = 1400;
        corTable[2].height = 250;
        trvTable[1].totalHeight = 4000;
        ripTable[2].strength = 99000;
        armTable[1].endBars = {4, 16, 20};
        binio::SetText(modelCounts.generalTexts[0], "Edificio di prova");
        projectSettings.seismicSite.siteLatitude = 43123;
        combinations[1].gMax = 1.35;
        checkSummary[2].worstRatio = 0.625;
        tableOptions.gridFontHeight = 12;
        reportPageSetup.fontSize = 10;
        drawPageSetup.marginTop = 15;
        drawOptTable[dkPlan].gridStep = 500;
        loadCategories[3].psi0 = 55;
        loadCategories[8].psi1 = 77;
        BuildSampleWalls(a, e, b);
        modelState = {0, 1, 0, 1, 1, 0, 0, 0, 0};
    }

    // A wall model made by hand: one wall a-e-b over the first two panels of every level, with
    // a stretch per panel and one macro-panel; some capacities above their counts.
    static void BuildSampleWalls(int16_t a, int16_t e, int16_t b) {
        ASSERT_TRUE(RebuildWalls());
        const int16_t l0 = static_cast<int16_t>(FindParLine(a, e));
        const int16_t l1 = static_cast<int16_t>(FindParLine(e, b));
        ASSERT_GE(l0, 0);
        ASSERT_GE(l1, 0);
        ModelCounts& c = modelCounts;
        c.parListCount = 1;
        c.parListCapacity = 4;
        parList.resize(4);
        ParListRec& wall = parList[0];
        wall.count = 2;
        wall.lines = {l0, l1};
        wall.nodes = {a, e, b};
        wall.lengths = {3000, 3000};
        wall.abscissas = {0, 3000, 6000};
        wall.total = 6000;
        c.parCount = 1;
        c.parCapacity = 2;
        for (size_t l = 0; l < 3; ++l) {
            parTables[l].resize(2);
            ParRec& r = parTables[l][0];
            r.entryCount = 2;
            r.entryCapacity = 4;
            r.entries = {ParEntry{0, 1, 1500}, ParEntry{1, 1, 4500}, ParEntry{}, ParEntry{}};
            r.nodes = {ParNode{a, 0, 0}, ParNode{e, 0, 3000}, ParNode{b, 0, 6000}, ParNode{},
                       ParNode{}};
            r.trtCount = r.trtCapacity = 2;
            r.trts.resize(2);
            for (int16_t k = 0; k < 2; ++k) {
                TrtRec& t = r.trts[static_cast<size_t>(k)];
                t.serial = static_cast<int16_t>(2 * l + static_cast<size_t>(k) + 1);
                t.pan = t.entry = k;
                t.kind = tkPier;
                t.mid = 1500 + 3000 * k;
                t.length = 3000;
                t.height = 3000;
                t.cos = 1.0;
                t.loads[2][k] = 125.5 * (k + 1);
            }
            r.mcpCount = r.mcpCapacity = 1;
            r.mcps = {0};
            panTrtTables[l].assign(7, PanTrtRec{});
            for (int16_t k = 0; k < 2; ++k) {
                PanTrtRec& pt = panTrtTables[l][static_cast<size_t>(k)];
                pt.par = 0;
                pt.count = 1;
                pt.trts = {k};
            }
            c.mcpCounts[l] = c.mcpCapacities[l] = 1;
            McpRec m{};
            m.par = 0;
            m.pans = {0, 1};
            m.nodes = {a, e, b};
            m.trts = {0, 1};
            m.panCount = m.trtCount = 2;
            m.length = 6000;
            m.cvStart = 1.0;
            mcpTables[l] = {m};
        }
        modelState[3] = 1;
        SnapshotWallCounts();
    }

    // Where the wall model starts in a file of the open model.
    static size_t WallSectionAt() {
        return kProjectFixedPartEnd + static_cast<size_t>(ModelRowsSize(modelCounts));
    }

    fs::path m_dir;
};

} // namespace

TEST_F(ProjectFile, SavedFileFollowsTheLayout) {
    const Bytes img = Image();
    ASSERT_GT(img.size(), kProjectFixedPartEnd);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(img.data())), "VAK2000/8.09a");
    EXPECT_EQ(img[13], 0);
    for (size_t i = 14; i < kProjectHeaderSize; ++i)
        EXPECT_EQ(img[i], 0) << i;
    // The seal SaveProject writes in bytes older readers never look at: the mark "VAKCRC32", the
    // CRC-32 (zlib's) of the file with these 20 bytes zero, and the file's length, little-endian.
    const Bytes sealed = Sealed(img);
    EXPECT_TRUE(std::equal(img.begin(), img.begin() + 108, sealed.begin()));
    EXPECT_TRUE(std::equal(img.begin() + 128, img.end(), sealed.begin() + 128));
    EXPECT_EQ(std::string(sealed.begin() + 108, sealed.begin() + 116), "VAKCRC32");
    const auto little = [&sealed](size_t at, size_t n) {
        uint64_t v = 0;
        for (size_t i = n; i-- > 0;)
            v = v << 8 | sealed[at + i];
        return v;
    };
    EXPECT_EQ(little(116, 4), ::crc32(0, img.data(), static_cast<uInt>(img.size())));
    EXPECT_EQ(little(120, 8), sealed.size());

    // The fixed blocks at their offsets, then every record of the variable part in order.
    Bytes expected;
    binio::ByteWriter w(expected);
    auto at = [&](size_t offset) { EXPECT_EQ(expected.size() + kProjectHeaderSize, offset); };
    at(128);
    w.record(modelCounts);
    at(842);
    w.record(projectSettings);
    at(1506);
    for (const auto& r : combinations)
        w.record(r);
    at(2226);
    w.bytes(modelState.data(), 9); // wall model built, nothing after it
    at(2235);
    for (const auto& r : checkSummary)
        w.record(r);
    at(6075);
    w.record(tableOptions);
    at(6443);
    w.record(reportPageSetup);
    at(6467);
    w.record(drawPageSetup);
    at(6491);
    for (const auto& r : drawOptTable)
        w.record(r);
    at(7371);
    for (int l = 0; l < 3; ++l)
        w.record(livTable[static_cast<size_t>(l)]);
    auto all = [&](const auto& table) {
        for (const auto& r : table)
            w.record(r);
    };
    all(murTable);
    all(fndTable);
    all(impTable);
    all(aprTable);
    all(corTable);
    all(trvTable);
    all(ripTable);
    all(armTable);
    all(nodTable);
    all(alignTable);
    all(solPolyTable);
    for (size_t l = 0; l < 3; ++l) {
        all(panTables[l]);
        all(solTables[l]);
        all(tirTables[l]);
    }
    all(ribTable);
    for (const auto& r : loadCategories)
        w.record(r);
    EXPECT_EQ(expected.size() + kProjectHeaderSize, WallSectionAt());
    all(parLines);
    w.record(parList[0]);
    for (size_t l = 0; l < 3; ++l)
        w.record(parTables[l][0]);
    for (size_t l = 0; l < 3; ++l)
        all(panTrtTables[l]);
    for (size_t l = 0; l < 3; ++l)
        all(mcpTables[l]);
    for (int16_t v : parList[0].lines)
        w.i16(v);
    for (int32_t v : parList[0].lengths)
        w.i32(v);
    for (int16_t v : parList[0].nodes)
        w.i16(v);
    for (int32_t v : parList[0].abscissas)
        w.i32(v);
    for (size_t l = 0; l < 3; ++l) {
        const ParRec& r = parTables[l][0];
        w.record(r.entries[0]);
        w.record(r.entries[1]);
        for (int k = 0; k < 3; ++k)
            w.record(r.nodes[static_cast<size_t>(k)]);
        all(r.trts);
        w.i16(r.mcps[0]);
    }
    for (size_t l = 0; l < 3; ++l) {
        w.i16(0);
        w.i16(1);
    }
    for (size_t l = 0; l < 3; ++l) {
        const McpRec& m = mcpTables[l][0];
        for (const auto* v : {&m.pans, &m.nodes, &m.trts})
            for (int16_t x : *v)
                w.i16(x);
    }
    EXPECT_EQ(expected.size(), img.size() - kProjectHeaderSize);
    EXPECT_TRUE(std::equal(expected.begin(), expected.end(), img.begin() + kProjectHeaderSize));
}

TEST_F(ProjectFile, RoundTripIsByteIdentical) {
    const fs::path path = m_dir / "casa.vak";
    const Bytes saved = Image();
    ASSERT_TRUE(SaveProject(path.string()));
    EXPECT_EQ(ReadFile(path), Sealed(saved));

    FreeModel();
    NewModel();
    ASSERT_NE(Image(), saved);
    ASSERT_TRUE(LoadProject(path.string()));
    EXPECT_EQ(Image(), saved);
    EXPECT_EQ(modelCounts.livCount, 3);
    EXPECT_EQ(panTables[1][0].aprs[1].aprType, 3);
    EXPECT_EQ(solTables[1].count(), 2);
    EXPECT_EQ(binio::GetText(ribTable[0].name), "Par.1 x=150");
    EXPECT_EQ(modelState[3], 1);
    EXPECT_EQ(ParOfPan(2, 1), 0);
    EXPECT_EQ(mcpTables[2][0].nodes.size(), 3u);
    EXPECT_EQ(parTables[1][0].entries.size(), 4u) << "the stored capacity";
    EXPECT_EQ(parTables[1][0].trts[1].loads[2][1], 251.0);
}

TEST_F(ProjectFile, EmptyModelEndsWithTheLoadCategories) {
    FreeModel();
    NewModel();
    const ModelCounts& c = modelCounts;
    const size_t catalogs = c.murCount * MurRec::kImageSize + c.fndCount * FndRec::kImageSize +
                            c.impCount * ImpRec::kImageSize + c.aprCount * AprRec::kImageSize +
                            c.corCount * CorRec::kImageSize + c.trvCount * TrvRec::kImageSize +
                            c.ripCount * RipRec::kImageSize + c.armCount * ArmRec::kImageSize;
    const Bytes img = Image();
    EXPECT_EQ(img.size(), kProjectFixedPartEnd + 2 * LivRec::kImageSize + catalogs +
                              kLoadCategoryCount * LoadCategoryRec::kImageSize);
    ASSERT_TRUE(LoadProjectImage(img));
    EXPECT_EQ(Image(), img);
}

TEST_F(ProjectFile, FlagsAreStoredOnlyWithTheirSections) {
    // The analysis model and the results are not written by this version of the writer, so
    // their flags are not either; the wall model is, when it holds together.
    modelState[5] = modelState[6] = 1;
    Bytes img = Image();
    EXPECT_EQ(img[kStateAt + 3], 1);
    EXPECT_EQ(img[kStateAt + 4], 1);
    EXPECT_EQ(img[kStateAt + 5], 0);
    EXPECT_EQ(img[kStateAt + 6], 0);
    EXPECT_GT(img.size(), WallSectionAt());
    Bytes claims = img;
    claims[kStateAt + 5] = claims[kStateAt + 6] = 1;
    ASSERT_TRUE(LoadProjectImage(claims));
    EXPECT_EQ(modelState[3], 1);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);

    // A wall model that no longer matches the panels is left out with its counts.
    panTrtTables[1].pop_back();
    img = Image();
    EXPECT_EQ(img[kStateAt + 3], 0);
    EXPECT_EQ(img.size(), WallSectionAt());
    ModelCounts stored{};
    ASSERT_TRUE(binio::FromImage(std::span<const uint8_t>(img).subspan(kCountsAt), stored));
    EXPECT_EQ(stored.parListCount, 0);
    EXPECT_EQ(stored.mcpCounts[1], 0);
    EXPECT_EQ(stored.wallModelSizes.parCount, 0);

    // A file that claims an analysis without a wall model loads with the claims dropped.
    claims = img;
    claims[kStateAt + 5] = claims[kStateAt + 6] = 1;
    ASSERT_TRUE(LoadProjectImage(claims));
    EXPECT_EQ(modelState[3], 0);
    EXPECT_EQ(modelState[5], 0);
    EXPECT_EQ(modelState[6], 0);
    EXPECT_EQ(modelState[4], 1);
    EXPECT_TRUE(parList.empty());
    EXPECT_EQ(modelCounts.parLineCount, 0);
}

TEST_F(ProjectFile, HistogramAndImageOptionsAreNeverRead) {
    drawOptTable[dkHistogram].gridStep = 321;
    drawOptTable[dk3dImage].fontIndex = 4;
    drawOptTable[dkSpectra].gridStep = 111;
    ASSERT_TRUE(LoadProjectImage(Image()));
    EXPECT_EQ(binio::ToImage(drawOptTable[dkHistogram]),
              binio::ToImage(drawOptDefaults[dkHistogram]));
    EXPECT_EQ(binio::ToImage(drawOptTable[dk3dImage]), binio::ToImage(drawOptDefaults[dk3dImage]));
    EXPECT_EQ(drawOptTable[dkSpectra].gridStep, 111);
}

TEST_F(ProjectFile, VersionsAreRecognisedByTheirExactMagic) {
    for (int v = 0; v < kProjectVersionCount; ++v) {
        Bytes header(kProjectHeaderSize, 0);
        const char* magic = projectVersions[static_cast<size_t>(v)].magic;
        std::memcpy(header.data(), magic, std::strlen(magic));
        EXPECT_EQ(FindProjectVersion(header), v) << magic;
    }
    EXPECT_EQ(std::strlen(projectVersions[1].magic), 7u);
    auto find = [](const char* text) {
        Bytes header(kProjectHeaderSize, 0);
        std::memcpy(header.data(), text, std::strlen(text));
        return FindProjectVersion(header);
    };
    EXPECT_EQ(find("VAK2000/8.09"), -1);
    EXPECT_EQ(find("VAK2kc"), -1);
    EXPECT_EQ(find("vak2000/8.09a"), -1);
    EXPECT_EQ(find(""), -1);
    EXPECT_EQ(FindProjectVersion(Bytes(kProjectHeaderSize, 'V')), -1);
}

TEST_F(ProjectFile, UnreadableVersionsAndHeadersLeaveTheModel) {
    const Bytes open = Image();
    Bytes older = open;
    std::memset(older.data(), 0, 14);
    std::memcpy(older.data(), "VAK2000/7.14a", 13);
    Bytes unknown = open;
    unknown[12] = 'b';
    const std::pair<Bytes, LoadFailure> cases[] = {
        {older, LoadFailure::Damaged},
        {unknown, LoadFailure::UnknownVersion},
        {Bytes(open.begin(), open.begin() + 100), LoadFailure::Truncated},
        {Bytes{}, LoadFailure::Empty}};
    for (const auto& [b, failure] : cases) {
        ProjectFileNotes notes;
        EXPECT_FALSE(LoadProjectImage(b, &notes));
        EXPECT_EQ(notes.failure, failure);
        EXPECT_EQ(Image(), open);
    }
    EXPECT_FALSE(LoadProject((m_dir / "missing.vak").string()));
    EXPECT_EQ(Image(), open);
}

TEST_F(ProjectFile, Version16DropsTheWallModelAndUpgrades) {
    Bytes img = Image();
    std::memcpy(img.data(), "VAK2000/8.00a", 13);
    for (size_t i = 3; i <= 6; ++i)
        img[kStateAt + i] = 1;
    ASSERT_TRUE(LoadProjectImage(img));
    for (size_t i = 3; i <= 6; ++i)
        EXPECT_EQ(modelState[i], 0) << i;
    EXPECT_TRUE(parList.empty());
    EXPECT_EQ(modelCounts.parCount, 0);
    EXPECT_EQ(modelCounts.wallModelSizes.livCount, 2);
    EXPECT_EQ(binio::ToImage(loadCategories[8]), binio::ToImage(LoadCategoryDefault(8)));
    EXPECT_EQ(loadCategories[3].psi0, 55);
    EXPECT_EQ(tableOptions.gridFontHeight, 11);
    // Version 17 keeps both.
    loadCategories[8].psi1 = 77;
    tableOptions.gridFontHeight = 12;
    const Bytes current = Image();
    ASSERT_TRUE(LoadProjectImage(current));
    EXPECT_EQ(loadCategories[8].psi1, 77);
    EXPECT_EQ(tableOptions.gridFontHeight, 12);
}

TEST_F(ProjectFile, OlderVersionUpgradesApplyByVersion) {
    fndTable[0].limitLoadStatic = 25000;
    fndTable[0].limitLoadSeismic = 1;
    loadCategories[6].psi0 = 11;
    loadCategories[5].psi0 = 12;
    ApplyPostLoadUpgrades(14);
    EXPECT_EQ(fndTable[0].limitLoadSeismic, 25000);
    EXPECT_EQ(binio::ToImage(loadCategories[6]), binio::ToImage(LoadCategoryDefault(6)));
    EXPECT_EQ(loadCategories[5].psi0, 12);
    EXPECT_EQ(binio::ToImage(loadCategories[8]), binio::ToImage(LoadCategoryDefault(8)));
}

// A floor without a polygon (a row added to the floors table, its nodes still to be typed) is
// kept with its data; the load dropped it once, and what was typed into it.
TEST_F(ProjectFile, LoadKeepsFloorsWithoutPolygonAndCapsLevelCodes) {
    solTables[1][0].poly = -1;
    solTables[1][0].permLoad = 4321;
    solTables[1][1].poly = -3;
    livTable[1].failureMode = {2, -1};
    livTable[1].spandrelMode = {7, 1};
    ASSERT_TRUE(LoadProjectImage(Image()));
    ASSERT_EQ(solTables[1].count(), 2);
    EXPECT_EQ(solTables[1][0].poly, -1);
    EXPECT_EQ(solTables[1][0].permLoad, 4321);
    EXPECT_LT(solTables[1][1].poly, 0);
    EXPECT_EQ(solTables[2].count(), 1);
    EXPECT_EQ(livTable[1].failureMode, (std::array<int16_t, 2>{1, -1}));
    EXPECT_EQ(livTable[1].spandrelMode, (std::array<int16_t, 2>{1, 1}));
}

TEST_F(ProjectFile, DanglingDisplayReferencesAreRepaired) {
    nodTable[0].murShown[1] = static_cast<int16_t>(murTable.count());
    murTable[2].armType = static_cast<int16_t>(armTable.count());
    panTables[1][1].solSide1Copy = 9;
    // Data above the last level is not stored: lists and counts there read as empty.
    nodTable[1].panCount[5] = 2;
    nodTable[1].pans[5] = {40, 41};
    modelCounts.tirCounts[7] = 3;
    ASSERT_TRUE(LoadProjectImage(Image()));
    EXPECT_EQ(nodTable[0].murShown[1], 0);
    EXPECT_EQ(murTable[2].armType, 0);
    EXPECT_EQ(panTables[1][1].solSide1Copy, 0);
    EXPECT_EQ(nodTable[1].panCount[5], 0);
    EXPECT_EQ(modelCounts.tirCounts[7], 0);
}

// Damaged files, each refused with the open model left exactly as it was.
TEST_F(ProjectFile, DamagedFilesAreRefused) {
    // Where the refusal points: the record that holds the changed value, the start of the wall
    // model (whose values are checked as a whole), or the end of a file shorter than its
    // counts say.
    enum Where { kRecord, kWalls, kEnd };
    struct Case {
        const char* name;
        std::function<void()> model;            // a change made to the model saved
        std::function<void(Bytes&)> bytes = {}; // a change made to the file
        Where where = kRecord;
    };
    auto pan = [](size_t l, int k) -> PanRec& { return panTables[l][k]; };
    const int16_t nods = static_cast<int16_t>(nodTable.count());
    auto counts = [](std::function<void(ModelCounts&)> fn) {
        return [fn](Bytes& b) { Patch<ModelCounts>(b, kCountsAt, fn); };
    };
    // Places in the wall-model section: the fixed records, then the arrays behind them.
    const size_t walls = WallSectionAt();
    const size_t lines = static_cast<size_t>(parLines.count());
    const size_t parsAt = walls + 40 * lines + 24;
    const size_t mcpsAt = parsAt + 3 * 28 + 21 * 12;
    const size_t listsAt = mcpsAt + 3 * 40;
    const Case cases[] = {
        {"no level", [] {}, counts([](ModelCounts& c) { c.livCount = 0; })},
        {"13 levels", [] {}, counts([](ModelCounts& c) { c.livCount = 13; })},
        {"more nodes than bytes", [] {}, counts([](ModelCounts& c) { c.nodCount += 40; }), kEnd},
        {"more panels than bytes", [] {}, counts([](ModelCounts& c) { c.panCounts[2] = 32000; }),
         kEnd},
        {"walls above their capacity", [] {}, counts([](ModelCounts& c) { c.parListCount = 5; }),
         kWalls},
        {"more lines than bytes", [] {},
         counts([](ModelCounts& c) { c.parLineCount = c.parLineCapacity = 4000; }), kEnd},
        {"line to a missing node", [] {},
         [&](Bytes& b) { Patch<ParLineRec>(b, walls, [&](ParLineRec& r) { r.node1 = nods; }); },
         kWalls},
        {"runs above their capacity", [] {},
         [&](Bytes& b) { Patch<ParRec>(b, parsAt, [](ParRec& r) { r.entryCount = 5; }); }, kWalls},
        {"stretch capacities beyond any file", [] {},
         [&](Bytes& b) {
             for (size_t l = 0; l < 3; ++l)
                 Patch<ParRec>(b, parsAt + 28 * l, [](ParRec& r) { r.trtCapacity = 32767; });
         },
         kWalls},
        {"macro-panel of a missing wall", [] {},
         [&](Bytes& b) { Patch<McpRec>(b, mcpsAt, [](McpRec& r) { r.par = 1; }); }, kWalls},
        {"wall of a missing line", [] {},
         [&](Bytes& b) { binio::Put16(b.data() + listsAt, static_cast<int16_t>(lines)); },
         kWalls},
        {"run on a missing panel", [] {},
         [&](Bytes& b) { binio::Put16(b.data() + listsAt + 30, 7); }, kWalls},
        {"negative node count", [] { modelCounts.nodCount = -1; }},
        {"negative tie count", [] { modelCounts.tirCounts[1] = -2; }},
        {"empty masonry catalogue", [] { modelCounts.murCount = 0; }},
        {"no incidence angle", [] { projectSettings.incidenceAngleCount = 0; }},
        {"9 panels at a node", [] { nodTable[1].panCount[1] = 9; }},
        {"negative floors at a node", [] { nodTable[1].solCount[2] = -1; }},
        {"node lists a missing panel", [] { nodTable[0].pans[1][0] = 7; }},
        {"node lists a missing floor", [] { nodTable[0].sols[2][0] = 1; }},
        {"alignment to a missing node", [nods] { alignTable[2].nodB = nods; }},
        {"polygon of 2 nodes", [] { solPolyTable[0].count = 2; }},
        {"polygon of 17 nodes", [] { solPolyTable[0].count = 17; }},
        {"polygon on a missing node", [nods] { solPolyTable[1].nodes[2] = nods; }},
        {"panel kind 3", [&] { pan(1, 2).kind = 3; }},
        {"wall of a missing masonry", [&] { pan(1, 2).type = 18; }},
        {"beam of a missing beam type", [&] { pan(2, 5).type = 5; }},
        {"strip of a missing foundation", [&] { pan(0, 1).type = 2; }},
        {"panel on a missing alignment", [&] { pan(0, 1).align = 7; }},
        {"panel of a missing ring beam", [&] { pan(0, 1).corType = -2; }},
        {"panel on a missing floor", [&] { pan(1, 6).solSide2 = 3; }},
        {"9 openings", [&] { pan(1, 0).openingCount = 9; }},
        {"opening of a missing type", [&] { pan(1, 0).aprs[1].aprType = 4; }},
        {"33 nodes on a panel", [&] { pan(1, 0).nodsOnCount = 33; }},
        {"missing node on a panel",
         [&, nods] {
             pan(1, 0).nodsOnCount = 1;
             pan(1, 0).nodsOn[0] = nods;
         }},
        {"19 profile points", [&] { pan(1, 4).profCount2 = 19; }},
        {"floor on a missing polygon", [] { solTables[1][0].poly = 2; }},
        {"floor of a missing deck", [] { solTables[2][0].impType = 3; }},
        {"floor raised on a missing node", [nods] { solTables[1][1].raiseNodes[1] = nods; }},
        {"floor edge on a missing panel", [] { solTables[1][0].edgePans[3] = 7; }},
        {"33 outline points", [] { solTables[1][0].outlineCount = 33; }},
        {"tie to a missing panel", [] { tirTables[1][0].pans[1] = 7; }},
        {"section above the levels", [] { ribTable[0].lastLevel = 12; }},
        {"foundation of a missing masonry", [] { fndTable[1].flangeMur = 18; }},
    };
    const Bytes good = Image();
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(LoadProjectImage(good));
        k.model();
        Bytes bad;
        ASSERT_TRUE(BuildProjectImage(bad));
        if (k.bytes) k.bytes(bad);
        ASSERT_TRUE(LoadProjectImage(good));
        const auto state = modelState;
        ProjectFileNotes notes;
        EXPECT_FALSE(LoadProjectImage(bad, &notes));
        EXPECT_EQ(Image(), good);
        EXPECT_EQ(modelState, state);
        // The refusal says where: the changed value lies in the record it names.
        const size_t changed = static_cast<size_t>(
            std::mismatch(good.begin(), good.end(), bad.begin(), bad.end()).first - good.begin());
        switch (k.where) {
        case kRecord:
            EXPECT_EQ(notes.failure, LoadFailure::Damaged);
            EXPECT_LE(notes.failedAt, changed);
            EXPECT_LT(changed - notes.failedAt, size_t{PanRec::kImageSize});
            break;
        case kWalls:
            EXPECT_EQ(notes.failure, LoadFailure::Damaged);
            EXPECT_EQ(notes.failedAt, walls);
            break;
        case kEnd:
            EXPECT_EQ(notes.failure, LoadFailure::Truncated);
            EXPECT_EQ(notes.failedAt, bad.size());
            break;
        }
    }
}

// Under the sanitizers: every truncated prefix and a spread of corrupted bytes either loads a
// sound model (one that saves and reads again) or is refused with the open model untouched.
TEST_F(ProjectFile, TruncatedFilesAreRefused) {
    const Bytes good = Image();
    ASSERT_TRUE(LoadProjectImage(good));
    // Each prefix ends where its buffer ends, so a read past it is a sanitizer error.
    Bytes buffer(good.size());
    for (size_t n = 0; n < good.size(); ++n) {
        std::copy(good.begin(), good.begin() + static_cast<std::ptrdiff_t>(n),
                  buffer.end() - static_cast<std::ptrdiff_t>(n));
        ProjectFileNotes notes;
        ASSERT_FALSE(LoadProjectImage(std::span<const uint8_t>(buffer).last(n), &notes)) << n;
        // Every cut is told as such, at the length the file has: an empty file as empty.
        ASSERT_EQ(notes.failure, n == 0 ? LoadFailure::Empty : LoadFailure::Truncated) << n;
        if (n > 0) {
            ASSERT_EQ(notes.failedAt, n);
        }
        if (n % 499 == 0) {
            ASSERT_EQ(Image(), good) << n;
        }
    }
    EXPECT_EQ(Image(), good);
}

TEST_F(ProjectFile, CorruptedFilesNeverHalfLoad) {
    const Bytes good = Image();
    ASSERT_TRUE(LoadProjectImage(good));
    auto check = [&](const Bytes& bad, const std::string& what) {
        SCOPED_TRACE(what);
        if (!LoadProjectImage(bad)) {
            EXPECT_EQ(Image(), good);
            return;
        }
        Bytes again;
        ASSERT_TRUE(BuildProjectImage(again));
        ASSERT_TRUE(LoadProjectImage(again));
        ASSERT_TRUE(LoadProjectImage(good));
    };
    // Every byte of the count block, then a stride over the whole file.
    for (size_t i = kCountsAt; i < kCountsAt + ModelCounts::kImageSize; ++i) {
        for (uint8_t flip : {0xFF, 0x80}) {
            Bytes bad = good;
            bad[i] ^= flip;
            check(bad, "count byte " + std::to_string(i));
        }
    }
    for (size_t i = 0; i < good.size(); i += 11) {
        Bytes bad = good;
        bad[i] = static_cast<uint8_t>(bad[i] ^ (i % 2 ? 0xFF : 0x7F));
        check(bad, "byte " + std::to_string(i));
    }
    std::mt19937 rng(20240611);
    for (int k = 0; k < 300; ++k) {
        Bytes bad = good;
        for (int j = 0; j < 4; ++j)
            bad[rng() % bad.size()] = static_cast<uint8_t>(rng());
        check(bad, "random variant " + std::to_string(k));
    }
}

TEST_F(ProjectFile, FailedSaveKeepsThePreviousFile) {
    const fs::path path = m_dir / "casa.vak";
    ASSERT_TRUE(SaveProject(path.string()));
    const Bytes before = ReadFile(path);

    // A model whose counts do not match its tables cannot be written, nor one whose file
    // would be refused when read back; the system has no reason to give for those.
    ProjectFileNotes notes;
    modelCounts.livCount = 0;
    EXPECT_FALSE(SaveProject(path.string(), &notes));
    EXPECT_EQ(notes.error, "");
    modelCounts.livCount = 3;
    nodTable[0].pans[1][0] = 7;
    EXPECT_FALSE(SaveProject(path.string(), &notes));
    nodTable[0].pans[1][0] = 0;
    EXPECT_EQ(ReadFile(path), before);

    // Neither can a file in a folder that does not exist, nor over a folder or a FIFO: the
    // reason comes back.
    EXPECT_FALSE(SaveProject((m_dir / "no" / "casa.vak").string(), &notes));
    EXPECT_EQ(notes.error, SystemErrorText(ENOENT));
    fs::create_directory(m_dir / "cartella.vak");
    fs::create_directory(m_dir / "cartella.vak" / "dentro");
    EXPECT_FALSE(SaveProject((m_dir / "cartella.vak").string(), &notes));
    EXPECT_EQ(notes.error, SystemErrorText(EISDIR));
    EXPECT_TRUE(fs::is_directory(m_dir / "cartella.vak" / "dentro"));
    const fs::path fifo = m_dir / "tubo.vak";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    EXPECT_FALSE(SaveProject(fifo.string(), &notes));
    EXPECT_EQ(notes.error, LoadStr(9300));
    EXPECT_TRUE(fs::is_fifo(fs::symlink_status(fifo)));
    fs::remove(fifo);

#if __has_include(<sys/resource.h>)
    // A disk that fills up during the write: the file size limit stops it half way.
    AddPlanNod(9000, 9000);
    rlimit old{};
    ASSERT_EQ(getrlimit(RLIMIT_FSIZE, &old), 0);
    auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
    rlimit small = old;
    small.rlim_cur = 4096;
    ASSERT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
    const bool saved = SaveProject(path.string());
    setrlimit(RLIMIT_FSIZE, &old);
    std::signal(SIGXFSZ, oldHandler);
    EXPECT_FALSE(saved);
    EXPECT_EQ(ReadFile(path), before);
#endif
    // Nothing is left beside the file.
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(m_dir))
        names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    EXPECT_EQ(names, (std::vector<std::string>{"cartella.vak", "casa.vak"}));
}

// The header is read before the body: a file that is not a project, or one larger than any
// project can be, is refused without reading the rest. Both are sparse, so they take no disk.
TEST_F(ProjectFile, OtherFilesAreRefusedByTheirHeaderOrSize) {
    const Bytes open = Image();
    struct Case {
        const char* name;
        bool magic;
        int64_t size;
    } cases[] = {
        {"three gigabytes of something else", false, int64_t{3} << 30},
        {"a project header on a file past the largest project", true,
         LargestProjectFileSize() + 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / "grande.vak";
        WriteFile(path, c.magic ? Bytes(open.begin(), open.begin() + 128) : Bytes(128, 'x'));
        std::error_code ec;
        fs::resize_file(path, static_cast<uintmax_t>(c.size), ec);
        if (ec) GTEST_SKIP() << "no sparse file of " << c.size << " bytes here: " << ec.message();
        EXPECT_FALSE(LoadProject(path.string()));
        EXPECT_EQ(Image(), open);
        fs::remove(path);
    }
}

// As an ordinary user: a project file of mode 0444 is not replaced, and one the user may write
// in a folder the user may not write is saved in place.
TEST_F(ProjectFile, SaveHonoursTheUsersFileModes) {
    EXPECT_WRITER_HONOURS_MODES(m_dir, "casa.vak", [](const std::string& path, std::string& why) {
        ProjectFileNotes notes;
        const bool saved = SaveProject(path, &notes);
        why = notes.error;
        return saved;
    });
}

TEST_F(ProjectFile, SaveTakesTheLongestValidName) {
    const fs::path path = m_dir / (std::string(251, 'p') + ".vak"); // 255 bytes
    ASSERT_TRUE(SaveProject(path.string()));
    ASSERT_TRUE(SaveProject(path.string()));
    EXPECT_EQ(ReadFile(path), Sealed(Image()));
}

TEST_F(ProjectFile, SaveReplacesAnExistingFile) {
    const fs::path path = m_dir / "casa.vak";
    WriteFile(path, Bytes(100000, 0x55));
    ASSERT_TRUE(SaveProject(path.string()));
    EXPECT_EQ(ReadFile(path), Sealed(Image()));
}

TEST_F(ProjectFile, TextFormatHoldsNoData) {
    const fs::path path = m_dir / "casa.txt";
    const Bytes text = {'d', 'a', 't', 'i'};
    WriteFile(path, text);
    EXPECT_FALSE(SaveProjectText(path.string()));
    EXPECT_EQ(ReadFile(path), text);
    EXPECT_FALSE(SaveProjectText((m_dir / "nuovo.txt").string()));
    EXPECT_FALSE(fs::exists(m_dir / "nuovo.txt"));
    const Bytes open = Image();
    ProjectFileNotes notes;
    EXPECT_FALSE(LoadProjectText(path.string(), &notes));
    EXPECT_EQ(notes.failure, LoadFailure::TextForm);
    EXPECT_EQ(Image(), open);
}

// A file that does not load says why, in words the user reads: the system's reason, or what
// the file is, or where it is cut or damaged.
TEST_F(ProjectFile, FailedLoadsNameTheirReason) {
    const Bytes good = Image();
    Bytes newer = good;
    std::memcpy(newer.data(), "VAK2000/9.00a", 13);
    // The second node's x, far beyond any plan: the file is damaged at that node's record.
    Bytes far = good;
    const size_t nodesAt = kProjectFixedPartEnd + 3 * LivRec::kImageSize +
                           modelCounts.murCount * MurRec::kImageSize +
                           modelCounts.fndCount * FndRec::kImageSize +
                           modelCounts.impCount * ImpRec::kImageSize +
                           modelCounts.aprCount * AprRec::kImageSize +
                           modelCounts.corCount * CorRec::kImageSize +
                           modelCounts.trvCount * TrvRec::kImageSize +
                           modelCounts.ripCount * RipRec::kImageSize +
                           modelCounts.armCount * ArmRec::kImageSize;
    const size_t secondNode = nodesAt + NodRec::kImageSize;
    Patch<NodRec>(far, secondNode, [](NodRec& n) { n.x = 1 << 30; });
    Bytes png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    png.resize(300, 0);
    struct Case {
        const char* name;
        Bytes bytes;
        const char* reason;
    };
    const std::string farAt = std::to_string(secondNode);
    const Case cases[] = {
        {"empty", {}, "il file è vuoto"},
        {"a picture", png, "non è un file di progetto di Vak 2000"},
        {"text", {'d', 'a', 't', 'i', '\n'}, "non è un file di progetto di Vak 2000"},
        {"a newer version", newer,
         "è un progetto di una versione che questo programma non conosce (VAK2000/9.00a)"},
        {"cut in its header", Bytes(good.begin(), good.begin() + 60),
         "il file è incompleto: si interrompe al byte 60, prima della fine dei dati"},
        {"cut in its nodes", Bytes(good.begin(), good.begin() + 9000),
         "il file è incompleto: si interrompe al byte 9000, prima della fine dei dati"},
        {"a node far away", far, nullptr},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const fs::path path = m_dir / "prova.vak";
        WriteFile(path, c.bytes);
        ProjectFileNotes notes;
        EXPECT_FALSE(LoadProject(path.string(), &notes));
        const std::string reason =
            c.reason ? c.reason
                     : "il file è danneggiato: i dati al byte " + farAt + " non sono validi";
        EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(notes)), reason);
        EXPECT_EQ(Image(), good);
    }

    // The system's own reasons: no such file, a folder, a file the user may not read.
    ProjectFileNotes notes;
    EXPECT_FALSE(LoadProject((m_dir / "manca.vak").string(), &notes));
    EXPECT_EQ(notes.failure, LoadFailure::System);
    EXPECT_EQ(LoadFailureReason(notes), SystemErrorText(ENOENT));
    fs::create_directory(m_dir / "cartella.vak");
    EXPECT_FALSE(LoadProject((m_dir / "cartella.vak").string(), &notes));
    EXPECT_EQ(LoadFailureReason(notes), SystemErrorText(EISDIR));
    const fs::path closed = m_dir / "chiuso.vak";
    WriteFile(closed, good);
    fs::permissions(closed, fs::perms::none);
    {
        // The superuser reads every file: the load is tried as another user.
        const uid_t user = ::geteuid();
        ASSERT_TRUE(user != 0 || ::seteuid(65534) == 0);
        EXPECT_FALSE(LoadProject(closed.string(), &notes));
        ASSERT_TRUE(user != 0 || ::seteuid(0) == 0);
    }
    EXPECT_EQ(notes.failure, LoadFailure::System);
    EXPECT_EQ(LoadFailureReason(notes), SystemErrorText(EACCES));
    EXPECT_EQ(Image(), good);
}

// What is not a regular file is refused at once, with the reason a save gives it, and never
// waited on: a FIFO no program writes (its opening would wait for one), a FIFO a program holds
// open and writes nothing into (its reading would wait), a socket, a device, each named "*.vak"
// (or linked so), and a folder. Each load runs aside; one still waiting after a few seconds is
// let go by the test (the FIFO opened for writing and closed) and fails.
TEST_F(ProjectFile, WhatIsNotARegularFileIsRefusedAtOnce) {
    const Bytes good = Image();
    const fs::path fifo = m_dir / "tubo.vak", held = m_dir / "tenuto.vak",
                   socket = m_dir / "presa.vak", device = m_dir / "nulla.vak",
                   linked = m_dir / "collegamento.vak", folder = m_dir / "cartella.vak";
    ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo(held.c_str(), 0600), 0);
    const int reader = ::open(held.c_str(), O_RDONLY | O_NONBLOCK);
    int writer = ::open(held.c_str(), O_WRONLY | O_NONBLOCK);
    ASSERT_GE(writer, 0);
    const int listener = ListeningSocketAt(socket);
    ASSERT_GE(listener, 0);
    fs::create_symlink("/dev/null", device);
    fs::create_symlink(fifo.filename(), linked);
    fs::create_directory(folder);
    const std::string notRegular = Cp1252ToUtf8(LoadStr(9300));
    const struct {
        const char* name;
        fs::path path;
        std::string reason;
    } rows[] = {
        {"a FIFO", fifo, notRegular},
        {"a FIFO held open by a writer", held, notRegular},
        {"a socket", socket, notRegular},
        {"a device", device, notRegular},
        {"a link to a FIFO", linked, notRegular},
        {"a folder", folder, Cp1252ToUtf8(SystemErrorText(EISDIR))},
    };
    for (const auto& r : rows) {
        SCOPED_TRACE(r.name);
        ProjectFileNotes notes;
        std::future<bool> load =
            std::async(std::launch::async, [&] { return LoadProject(r.path.string(), &notes); });
        const bool waited = load.wait_for(std::chrono::seconds(5)) == std::future_status::timeout;
        EXPECT_FALSE(waited) << "the load waits on it";
        if (waited) {
            // Let go: a writer that comes and goes ends the reader's wait.
            const int release = ::open(r.path.c_str(), O_WRONLY | O_NONBLOCK);
            if (release >= 0) ::close(release);
            if (r.path == held) {
                ::close(writer);
                writer = -1;
            }
        }
        EXPECT_FALSE(load.get());
        EXPECT_EQ(notes.failure, LoadFailure::System);
        EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(notes)), r.reason);
        EXPECT_EQ(Image(), good);
    }
    ::close(listener);
    if (writer >= 0) ::close(writer);
    ::close(reader);
}

// The reasons of the system's errors are the program's Italian texts whatever the locale, in
// the program's own code page with their accents whole; an error the program has no text for
// is told in the system's words.
TEST_F(ProjectFile, SystemReasonsAreItalianWithTheirAccents) {
    fs::create_directory(m_dir / "cartella.vak");
    for (const bool italian : {false, true}) {
        SCOPED_TRACE(italian ? "Italian locale" : "C locale");
        std::optional<ItalianLocale> locale;
        if (italian) locale.emplace();
        if (italian && !locale->active()) {
            std::cout << "[ NOTE ] no Italian locale here\n";
            continue;
        }
        EXPECT_EQ(Cp1252ToUtf8(SystemErrorText(EISDIR)), "è una cartella");
        EXPECT_EQ(Cp1252ToUtf8(SystemErrorText(EACCES)), "permesso negato");
        EXPECT_EQ(Cp1252ToUtf8(SystemErrorText(ENOSPC)), "spazio esaurito sul disco");
        ProjectFileNotes notes;
        EXPECT_FALSE(LoadProject((m_dir / "cartella.vak").string(), &notes));
        EXPECT_EQ(Cp1252ToUtf8(LoadFailureReason(notes)), "è una cartella");
    }
    EXPECT_EQ(SystemErrorText(EHOSTUNREACH), std::strerror(EHOSTUNREACH));
}
