// Seismic site: return periods, hazard grid and interpolation, spectra of NTC 2008 and
// D.M. 1996, and the return period of a given acceleration.
#include <gtest/gtest.h>

#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <limits>
#include <numbers>
#include <optional>
#include <random>
#include <string>
#include <vector>

#include "analysis/Unsismici.h"
#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Usha256.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Uprogram.h"
#include "tests/support/FakeForms.h"
#include "tests/support/HazardCsv.h"

namespace {

namespace fs = std::filesystem;

std::string BuiltProgramFolder() {
    const char* dir = std::getenv("VAK_PROGRAM_FOLDER");
    return dir ? std::string(dir) + "/" : std::string();
}

class SiteTest : public ::testing::Test {
protected:
    void SetUp() override {
        projectSettings = projectSettingsDefaults;
        programFolder = BuiltProgramFolder();
    }
    void TearDown() override {
        projectSettings = projectSettingsDefaults;
        programFolder.clear();
    }
    void SetHazard(int s, int ag, int f0, int tcStar) {
        site.hazardAg[s] = static_cast<int16_t>(ag);
        site.hazardF0[s] = static_cast<int16_t>(f0);
        site.hazardTcStar[s] = static_cast<int16_t>(tcStar);
    }
    void UseCoordinates(int32_t lon, int32_t lat) {
        site.coordinateMode = 1;
        site.zoneChoice = 5;
        site.siteLongitude = lon;
        site.siteLatitude = lat;
    }
    void UseZone(int zone) {
        site.coordinateMode = 0;
        site.zoneChoice = static_cast<int16_t>(zone);
    }

    SeismicSite& site = projectSettings.seismicSite;
    ScriptedHost box;
};

// A folder of its own for grid files the test writes; removed at the end.
class ScratchFolder {
public:
    ScratchFolder() {
        m_path =
            fs::temp_directory_path() /
            ("vak_hazard_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()) +
             "_" + ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::create_directories(m_path);
    }
    ~ScratchFolder() {
        std::error_code ec;
        fs::remove_all(m_path, ec);
    }
    std::string folder() const { return m_path.string() + "/"; }
    void WriteGrid(const std::vector<uint8_t>& bytes) const {
        std::ofstream out(m_path / "TabellaSismica08.res", std::ios::binary);
        out.write(reinterpret_cast<const char*>(bytes.data()),
                  static_cast<std::streamsize>(bytes.size()));
    }

private:
    fs::path m_path;
};

std::vector<uint8_t> ReadFileBytes(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

// The code formulas of NTC 2008 Table 3.2.V, written out here independently.
struct SoilFormula {
    double ssMin, ssMax, ssA, ssB, ccK, ccExp;
};
constexpr SoilFormula kSoil[5] = {{1.00, 1.00, 1.00, 0.00, 1.00, 0.00},
                                  {1.00, 1.20, 1.40, 0.40, 1.10, -0.20},
                                  {1.00, 1.50, 1.70, 0.60, 1.05, -0.33},
                                  {0.90, 1.80, 2.40, 1.50, 1.25, -0.50},
                                  {1.00, 1.60, 2.00, 1.10, 1.15, -0.40}};

// Horizontal elastic spectrum of NTC 2008 §3.2.3.2.1 (fraction of g).
double NtcSe(double t, double ag, double s, double eta, double f0, double tb, double tc,
             double td) {
    if (t < tb) return ag * s * eta * f0 * (t / tb + (1.0 - t / tb) / (eta * f0));
    if (t < tc) return ag * s * eta * f0;
    if (t < td) return ag * s * eta * f0 * tc / t;
    return ag * s * eta * f0 * tc * td / (t * t);
}

TEST(HazardGrid, RecordLayoutCoversSixtyBytes) {
    binio::LayoutChecker check(HazardRec::kImageSize);
    HazardRec r{};
    HazardRec::Layout(check, r);
    EXPECT_TRUE(check.ok());
    EXPECT_FALSE(check.overlap);
    for (size_t i = 0; i < HazardRec::kImageSize; ++i)
        EXPECT_TRUE(check.covered[i]) << i;
}

TEST(HazardGrid, FileBuiltFromThePublishedGrid) {
    programFolder = BuiltProgramFolder();
    ASSERT_EQ(fs::file_size(HazardGridPath()), 645060u);
    std::vector<HazardRec> grid;
    ASSERT_TRUE(ReadHazardGrid(grid));
    ASSERT_EQ(grid.size(), 10751u);
    for (size_t i = 1; i < grid.size(); ++i)
        ASSERT_LE(grid[i - 1].longitude, grid[i].longitude) << i;
    // First and last rows of the CSV: 13111 at 6.5448 E 45.134 N, ag30 0.0263 g, F0 2.50,
    // Tc* 0.18 s; 35709 at 18.594 E 40.168 N, ag2475 0.1612 g, F0 2.53, Tc* 0.47 s.
    EXPECT_EQ(grid[0].id, 13111);
    EXPECT_EQ(grid[0].longitude, 6545); // 6544.8 thousandths, rounded
    EXPECT_EQ(grid[0].latitude, 45134);
    EXPECT_EQ(grid[0].ag[0], 263);
    EXPECT_EQ(grid[0].f0[0], 250);
    EXPECT_EQ(grid[0].tcStar[0], 18);
    EXPECT_EQ(grid.back().id, 35709);
    EXPECT_EQ(grid.back().longitude, 18594);
    EXPECT_EQ(grid.back().ag[8], 1612);
    EXPECT_EQ(grid.back().f0[8], 253);
    EXPECT_EQ(grid.back().tcStar[8], 47);
}

// Each seismicSite field at the byte offset the project file stores it at.
TEST(SiteLayout, FieldsAtTheirFileOffsets) {
    ProjectSettings p{};
    SeismicSite& s = p.seismicSite;
    s.regionalReduction = 1;
    s.dmZone = 2;
    s.dmIntensity = 3;
    s.dmStructure1 = 4;
    s.dmStructure2 = 5;
    s.dmFoundation = 6;
    s.dmProtection = 7;
    s.dmSafetyElastic = 8;
    s.dmSafetyCracking = 9;
    s.dmSafetyUltimate = 10;
    s.coordinateMode = 11;
    s.zoneChoice = 12;
    s.useClass = 13;
    s.constructionType = 14;
    s.soilCategory = 15;
    s.topography = 16;
    s.returnPeriod[3] = 17;
    s.hazardAg[0] = 18;
    s.hazardF0[1] = 19;
    s.hazardTcStar[2] = 20;
    s.soilFactorH[3] = 21;
    s.soilFactorV[0] = 22;
    s.topoFactorH[1] = 23;
    s.topoFactorV[2] = 24;
    s.spectrumAg[1][1] = 25;       // SLD vertical
    s.cornerPeriods[2][1][2] = 26; // SLV vertical TD
    s.cornerPeriods[3][0][0] = 27; // SLC horizontal TB
    s.spectrumFactor[2][1] = 28;   // SLV vertical
    s.heightRegularity = 29;
    s.reinforcedMasonry = 30;
    s.regularityFactor = 31;
    s.overstrengthFactor = 32;
    s.overstrengthRatio = 33;
    s.dampingPct = 34;
    s.accidentalEccentricityPct = 35;
    s.planDimMax = 100000;
    s.planDimMin = 200000;
    s.siteLongitude = 300000;
    s.siteLatitude = 400000;
    s.dmZoneOwner = 36;
    s.dmZoneOwnedZone = 37;
    s.ag475 = 38;
    s.ag475Longitude = 500000;
    s.ag475Latitude = 600000;
    auto img = binio::ToImage(p);
    const size_t offsets[] = {
        128,      144,      146, 150, 152, 154, 156, 158, 160, 162, 376, 378, 380,
        382,      384,      386, 414, 416, 426, 436, 446, 448, 458, 468, 478, 488 + 24 + 6 + 4,
        488 + 36, 536 + 10, 570, 576, 578, 580, 582, 600, 610};
    for (size_t i = 0; i < std::size(offsets); ++i)
        EXPECT_EQ(binio::Get16(img.data() + offsets[i]), static_cast<int16_t>(i + 1)) << offsets[i];
    EXPECT_EQ(binio::Get32(img.data() + 232), 100000u);
    EXPECT_EQ(binio::Get32(img.data() + 236), 200000u);
    EXPECT_EQ(binio::Get32(img.data() + 360), 300000u);
    EXPECT_EQ(binio::Get32(img.data() + 364), 400000u);
    // In bytes the releases before leave alone: whose the D.M. 1996 zone is, the site's ag at
    // 475 years and the place it was found for.
    EXPECT_EQ(img[142], 36);
    EXPECT_EQ(img[143], 37);
    EXPECT_EQ(binio::Get16(img.data() + 240), 38);
    EXPECT_EQ(binio::Get32(img.data() + 244), 500000u);
    EXPECT_EQ(binio::Get32(img.data() + 248), 600000u);
}

// NTC 2008 §2.4: VR = VN CU (at least 35 years) and TR = -VR / ln(1 - PVR).
TEST_F(SiteTest, ReturnPeriodsFollowTheCode) {
    const int vn[3] = {10, 50, 100};
    const double cu[4] = {0.7, 1.0, 1.5, 2.0};
    const double pvr[4] = {0.81, 0.63, 0.10, 0.05};
    for (int type = 0; type < 3; ++type) {
        for (int cls = 0; cls < 4; ++cls) {
            SCOPED_TRACE("construction " + std::to_string(type) + " class " + std::to_string(cls));
            site.constructionType = static_cast<int16_t>(type);
            site.useClass = static_cast<int16_t>(cls);
            double vr = std::max(35.0, vn[type] * cu[cls]);
            EXPECT_EQ(NominalLife(), vn[type]);
            EXPECT_NEAR(ReferenceLife(), vr, 1e-9);
            ComputeReturnPeriods();
            for (int s = 0; s < 4; ++s) {
                double tr = std::clamp(-vr / std::log(1.0 - pvr[s]), 30.0, 2475.0);
                // Rounded to whole years; the stored factors carry six decimals.
                EXPECT_NEAR(site.returnPeriod[s], tr, 0.51) << "state " << s;
            }
        }
    }
    site.constructionType = 1;
    site.useClass = 1;
    ComputeReturnPeriods();
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{30, 50, 475, 975}));
    site.constructionType = 0;
    site.useClass = 0;
    ComputeReturnPeriods();
    EXPECT_EQ(ReferenceLife(), 35);
    EXPECT_EQ(site.returnPeriod, (std::array<int16_t, 4>{30, 35, 332, 682}));
}

TEST_F(SiteTest, InterpolationTakesGridColumnsAndIsLogarithmicBetween) {
    const HazardRec& z1 = zoneHazardRecords[1];
    std::span<const HazardRec> one(&z1, 1);
    const HazardIndices same{0, 0, 0, 0};
    const HazardWeights unit{1, 1, 1, 1};
    int16_t tc = 0, f0 = 0, ag = 0;
    struct Case {
        int tr;
        size_t col;
    } cases[] = {{30, 0}, {475, 6}, {2475, 8}, {10, 0}, {5000, 8}};
    for (auto c : cases) {
        SCOPED_TRACE(c.tr);
        InterpolateHazard(one, c.tr, same, unit, tc, f0, ag);
        EXPECT_EQ(ag, static_cast<int16_t>(std::trunc(z1.ag[c.col] * 0.1 + 0.5)));
        EXPECT_EQ(f0, z1.f0[c.col]);
        EXPECT_EQ(tc, z1.tcStar[c.col]);
    }
    // Allegato A (2): log p = log p1 + log(p2/p1) log(TR/TR1) / log(TR2/TR1), at TR 332
    // between 201 and 475 years; the result is kept in whole units.
    InterpolateHazard(one, 332, same, unit, tc, f0, ag);
    auto allegato = [](double p1, double p2) {
        return p1 * std::pow(p2 / p1, std::log(332.0 / 201.0) / std::log(475.0 / 201.0));
    };
    EXPECT_NEAR(ag, allegato(240.0, 350.0), 0.5);
    EXPECT_NEAR(f0, allegato(233, 236), 0.5);
    EXPECT_NEAR(tc, allegato(33, 36), 0.5);

    // Allegato A (1): p = sum(p_i / d_i) / sum(1 / d_i) over the four points.
    std::array<HazardRec, 4> four{};
    const double p[4] = {1000, 2000, 3000, 4000};
    for (size_t i = 0; i < 4; ++i) {
        four[i].ag.fill(static_cast<uint16_t>(p[i]));
        four[i].f0.fill(250);
        four[i].tcStar.fill(30);
    }
    InterpolateHazard(four, 475, {0, 1, 2, 3}, {1, 2, 3, 4}, tc, f0, ag);
    double num = 0, den = 0;
    for (size_t i = 0; i < 4; ++i) {
        num += p[i] * 0.1 / (i + 1.0);
        den += 1.0 / (i + 1.0);
    }
    EXPECT_NEAR(ag, num / den, 0.5);
    EXPECT_EQ(f0, 250);
}

TEST_F(SiteTest, InterpolationOfAZeroValueGivesZero) {
    HazardRec r{};
    r.ag.fill(1000);
    r.tcStar[5] = 0; // 201 years
    r.tcStar[6] = 30;
    int16_t tc = -1, f0 = -1, ag = -1;
    InterpolateHazard(std::span<const HazardRec>(&r, 1), 300, {0, 0, 0, 0}, {1, 1, 1, 1}, tc, f0,
                      ag);
    EXPECT_EQ(tc, 0);
    EXPECT_EQ(f0, 0);
    EXPECT_EQ(ag, 100);
}

// Two grid rows of three points, ids growing eastward, sorted by longitude.
std::vector<HazardRec> SmallGrid() {
    std::vector<HazardRec> g;
    for (uint16_t col = 0; col < 3; ++col) {
        for (uint16_t row = 0; row < 2; ++row) {
            HazardRec r{};
            r.id = static_cast<uint16_t>(1 + 10 * row + col);
            r.longitude = static_cast<uint16_t>(12000 + 50 * col);
            r.latitude = static_cast<uint16_t>(42000 + 50 * row);
            g.push_back(r);
        }
    }
    return g;
}

TEST(GridPoints, SouthWestNorthWestAndTheirEastNeighbours) {
    auto g = SmallGrid(); // index = 2 * col + row
    struct Case {
        const char* name;
        int32_t lon, lat;
        bool found;
        HazardIndices expected;
    } cases[] = {
        {"inside a cell", 12020, 42020, true, {0, 1, 2, 3}},
        {"on a node", 12050, 42000, true, {2, 2, 2, 2}},
        {"east of the last column", 12150, 42020, true, {4, 5, 4, 5}},
        {"west of the grid", 11000, 42020, false, {}},
        {"south of the grid", 12020, 41000, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        HazardIndices idx{-1, -1, -1, -1};
        ASSERT_EQ(FindHazardGridPoints(g, c.lon, c.lat, idx), c.found);
        if (c.found) {
            EXPECT_EQ(idx, c.expected);
        }
    }
    HazardIndices idx{};
    EXPECT_FALSE(FindHazardGridPoints({}, 12020, 42020, idx));
}

TEST(GridPoints, DistanceOnTheGround) {
    const double degree = std::numbers::pi / 180.0;
    // One degree of latitude on a sphere of radius 6371 km: 6371 pi / 180 = 111.19 km.
    EXPECT_NEAR(GeoDistanceKm(12000, 42000, 12000, 43000), 6371.0 * degree, 1e-9);
    // One degree of longitude at 42 N, on the great circle: 2 R asin(cos 42 sin 0.5) = 82.63 km,
    // a little less than the parallel's arc R cos 42 pi / 180 = 82.64 km.
    const double east = 2 * 6371.0 * std::asin(std::cos(42 * degree) * std::sin(0.5 * degree));
    EXPECT_NEAR(GeoDistanceKm(12000, 42000, 13000, 42000), east, 1e-9);
    EXPECT_NEAR(east, 82.63, 0.01);
    EXPECT_LT(east, 6371.0 * std::cos(42 * degree) * degree);
    // Both ways alike, and along a diagonal as the law of cosines gives it.
    EXPECT_DOUBLE_EQ(GeoDistanceKm(13000, 43000, 12000, 42000),
                     GeoDistanceKm(12000, 42000, 13000, 43000));
    const double cosAngle = std::sin(42 * degree) * std::sin(43 * degree) +
                            std::cos(42 * degree) * std::cos(43 * degree) * std::cos(degree);
    EXPECT_NEAR(GeoDistanceKm(12000, 42000, 13000, 43000), 6371.0 * std::acos(cosAngle), 1e-6);
    EXPECT_DOUBLE_EQ(GeoDistanceKm(12000, 42000, 12000, 42000), 0.01);
}

TEST_F(SiteTest, SiteOnAGridNodeTakesThatNode) {
    std::vector<HazardRec> grid;
    ASSERT_TRUE(ReadHazardGrid(grid));
    // A node of the Abruzzo mainland, near L'Aquila.
    const HazardRec* node = nullptr;
    for (const HazardRec& r : grid)
        if (r.longitude > 13350 && r.longitude < 13450 && r.latitude > 42300 &&
            r.latitude < 42400) {
            node = &r;
            break;
        }
    ASSERT_NE(node, nullptr);
    UseCoordinates(node->longitude, node->latitude);
    ASSERT_TRUE(LoadHazardTable());
    const size_t cols[4] = {0, 1, 6, 7}; // 30, 50, 475, 975 years
    for (size_t s = 0; s < 4; ++s) {
        SCOPED_TRACE(s);
        EXPECT_EQ(site.hazardAg[s],
                  static_cast<int16_t>(std::trunc(node->ag[cols[s]] * 0.1 + 0.5)));
        EXPECT_EQ(site.hazardF0[s], node->f0[cols[s]]);
        EXPECT_EQ(site.hazardTcStar[s], node->tcStar[cols[s]]);
    }
    EXPECT_TRUE(box.messages.empty());
}

struct CsvPoint {
    int id;
    double lon, lat, ag475, f0475, tc475;
};

std::vector<CsvPoint> ReadCsvGrid() {
    std::ifstream in(std::string(VAK_TEST_DATA) + "/../../data/hazard-grid-ntc2008.csv");
    std::vector<CsvPoint> pts;
    std::string line;
    std::getline(in, line);
    while (std::getline(in, line)) {
        std::vector<double> v;
        const char* p = line.data();
        const char* end = p + line.size();
        while (p < end) {
            double x = 0;
            auto r = std::from_chars(p, end, x);
            v.push_back(x);
            p = r.ptr + 1;
        }
        if (v.size() == 30) pts.push_back({static_cast<int>(v[0]), v[1], v[2], v[9], v[18], v[27]});
    }
    return pts;
}

// A site inside a grid cell, against the published grid read from the CSV: the four corners
// of its cell and the inverse-distance average of Allegato A, then the spectrum of §3.2.3.2.
TEST_F(SiteTest, SiteByCoordinatesMatchesThePublishedGridAndSpectrum) {
    auto pts = ReadCsvGrid();
    ASSERT_EQ(pts.size(), 10751u);
    // A cell of steep hazard in southern Lazio (corners 0.157 to 0.222 g at 475 years), so
    // that wrong corners or weights show.
    const double lon = 13.845, lat = 41.450;
    // Nearest point of each quadrant around the site.
    const CsvPoint* corner[4] = {};
    double best[4] = {1e9, 1e9, 1e9, 1e9};
    for (const CsvPoint& q : pts) {
        int quadrant = (q.lon <= lon ? 0 : 2) + (q.lat <= lat ? 0 : 1);
        double d = std::hypot((q.lon - lon) * std::cos(lat * std::numbers::pi / 180), q.lat - lat);
        if (d < best[quadrant]) {
            best[quadrant] = d;
            corner[quadrant] = &q;
        }
    }
    double num = 0, den = 0;
    for (const CsvPoint* q : corner) {
        ASSERT_NE(q, nullptr);
        double d =
            std::hypot((q->lon - lon) * std::cos(lat * std::numbers::pi / 180), q->lat - lat);
        num += q->ag475 / d;
        den += 1 / d;
    }
    const double agExpected = num / den; // g

    UseCoordinates(13845, 41450);
    site.soilCategory = 2; // C
    site.topography = 5;   // T2 at the top
    ASSERT_TRUE(LoadHazardTable());
    UpdateSiteSpectra();
    // The program weighs by the distance on the ground and keeps thousandths of g: the local
    // metric above (a degree of longitude shortened by cos(latitude)) agrees within their
    // rounding.
    EXPECT_NEAR(site.hazardAg[2] * 0.001, agExpected, 0.0005 + 1e-6);

    const double ag = site.hazardAg[2] * 0.001, f0 = site.hazardF0[2] * 0.01;
    const double tcStar = site.hazardTcStar[2] * 0.01;
    const double ss = std::clamp(1.70 - 0.60 * f0 * ag, 1.0, 1.5);
    const double tc = 1.05 * std::pow(tcStar, -0.33) * tcStar;
    const double tb = tc / 3, td = 4.0 * ag + 1.6;
    const double s = ss * 1.2;
    for (double t : {0.0, tb / 2, (tb + tc) / 2, (tc + td) / 2, td + 1.0}) {
        SCOPED_TRACE(t);
        // Corner periods and Ss are kept in hundredths: 2 % covers their rounding.
        double expected = NtcSe(t, ag, s, 1.0, f0, tb, tc, td);
        EXPECT_NEAR(ElasticSpectrum(1, 1.0, t), expected, 0.02 * expected);
    }
}

// Sites anywhere inside the grid against the annex worked out by hand from the CSV: the four
// vertices of the mesh that contains the site, averaged by the inverse of their distance on the
// ground, at each grid column the default return periods take and at 712 and 1898 years, between
// two of them. A third of the sites
// lie at the latitude of a grid point, where the nearest point to the west was once taken as
// both corners of its side, and the rows lean, where the mesh beside was once taken. The sites
// outside every whole mesh (the grid's outer edge) and in the island areas are left to the
// tests of their own.
TEST_F(SiteTest, EverySiteInsideTheGridTakesTheMeshThatContainsIt) {
    std::vector<HazardRec> grid;
    ASSERT_TRUE(ReadHazardGrid(grid));
    std::vector<std::pair<int32_t, int32_t>> sites;
    std::mt19937 random(2008);
    std::uniform_int_distribution<int32_t> lon(6600, 18500), lat(36700, 47000);
    for (int i = 0; i < 3000; ++i)
        sites.emplace_back(lon(random), lat(random));
    // The same sites moved onto the latitude of the nearest grid point to the west.
    for (int i = 0; i < 1500; ++i) {
        auto [x, y] = sites[static_cast<size_t>(i)];
        const HazardRec* west = nullptr;
        for (const HazardRec& r : grid)
            if (r.longitude <= x && std::abs(r.latitude - y) < 30 &&
                (!west || r.longitude > west->longitude))
                west = &r;
        if (west) sites.emplace_back(x, west->latitude);
    }
    int compared = 0;
    for (auto [x, y] : sites) {
        HazardIndices island{};
        if (IslandHazardZone(x, y, island)) continue;
        const auto mesh = hazardcsv::MeshAt(x, y);
        if (!mesh) continue; // outside every whole mesh
        SCOPED_TRACE(std::to_string(y) + " N " + std::to_string(x) + " E");
        HazardIndices idx{};
        ASSERT_TRUE(FindHazardGridPoints(grid, x, y, idx));
        HazardWeights w{};
        for (size_t i = 0; i < 4; ++i) {
            const HazardRec& p = grid[static_cast<size_t>(idx[i])];
            w[i] = GeoDistanceKm(x, y, p.longitude, p.latitude);
        }
        for (int period : {30, 50, 475, 975, 712, 1898}) {
            const auto hand = hazardcsv::Interpolate(*mesh, x, y, period);
            int16_t tc = 0, f0 = 0, ag = 0;
            InterpolateHazard(grid, period, idx, w, tc, f0, ag);
            // Stored rounded to the last digit shown: thousandths of g, hundredths.
            ASSERT_NEAR(ag, hand.ag * 1000, 0.5 + 1e-6) << period << " years";
            ASSERT_NEAR(f0, hand.f0 * 100, 0.5 + 1e-6) << period << " years";
            ASSERT_NEAR(tc, hand.tc * 100, 0.5 + 1e-6) << period << " years";
        }
        ++compared;
    }
    EXPECT_GT(compared, 1000);
}

// Named sites whose shown SLV ag the flat distance of the degree grid (a degree of longitude as
// long as one of latitude) got wrong by a unit of the last digit or more; the hand values are the
// annex's inverse-distance average with the great-circle distances of the four vertices (worked
// out with the CSV apart from this program). At 41.483 N 13.595 E, TR 1898 years (VN 100, class
// IV), log-interpolated between 975 and 2475 years.
TEST_F(SiteTest, NamedSitesTakeTheDistancesOnTheGround) {
    const struct {
        const char* name;
        int32_t lat, lon;
        int16_t period;
        int16_t ag;   // thousandths of g, on the ground
        int16_t flat; // as the degree grid gave it
    } sites[] = {
        {"Roma", 41893, 12483, 475, 121, 120},    // 0.12058 g (flat 0.11970)
        {"Perugia", 43112, 12389, 475, 188, 189}, // 0.18820 g (flat 0.18899)
        {"Potenza", 40640, 15806, 475, 202, 203}, // 0.20231 g (flat 0.20275)
        {"Udine", 46063, 13235, 475, 206, 205},   // 0.20575 g (flat 0.20546)
        {"Lazio", 41483, 13595, 1898, 225, 222},  // 0.22530 g (flat 0.22245)
    };
    for (const auto& c : sites) {
        SCOPED_TRACE(c.name);
        UseCoordinates(c.lon, c.lat);
        site.returnPeriod[2] = c.period;
        ASSERT_TRUE(LoadHazardTable());
        EXPECT_EQ(site.hazardAg[2], c.ag);
        EXPECT_NE(site.hazardAg[2], c.flat);
        EXPECT_NEAR(site.hazardAg[2], hazardcsv::AtSite(c.lon, c.lat, c.period)->ag * 1000, 0.5);
    }
}

// The return-period searches (the capacity's return period, the vulnerability's) read the same
// hazard: at the sites where the corners were once wrong, the annex's SLV ag is reached at 475
// years.
TEST_F(SiteTest, TheReturnPeriodSearchesReadTheMeshThatContainsTheSite) {
    for (auto [lat, lon] :
         {std::pair{42335, 13824}, {40010, 15890}, {38151, 16278}, {44120, 8312}}) {
        SCOPED_TRACE(std::to_string(lat) + " N " + std::to_string(lon) + " E");
        UseCoordinates(lon, lat);
        const double ag = hazardcsv::AtSite(lon, lat, 475)->ag;
        const SiteHazardCurve curve;
        ASSERT_EQ(curve.Fault(), HazardFault::kNone);
        // The search stops within a thousandth of g: about 2 % of the period here.
        EXPECT_NEAR(curve.ReturnPeriodForPga(ag).value_or(0), 475, 10);
    }
}

TEST_F(SiteTest, SiteInAnIslandAreaTakesTheIslandRecord) {
    UseCoordinates(9800, 43200);
    ASSERT_TRUE(LoadHazardTable());
    // Island record 0: 475 years ag 0.0500 g, F0 2.88, Tc* 0.34 s; 30 years 0.0186 g.
    EXPECT_EQ(site.hazardAg[2], 50);
    EXPECT_EQ(site.hazardF0[2], 288);
    EXPECT_EQ(site.hazardTcStar[2], 34);
    EXPECT_EQ(site.hazardAg[0], 19);
    EXPECT_EQ(site.hazardF0[0], 261);

    HazardIndices idx{};
    struct Case {
        int32_t lon, lat;
        int record;
    } cases[] = {{9800, 43200, 0},  {13450, 40800, 1}, {15000, 38600, 4},
                 {14500, 38500, 3}, {15300, 42100, 2}, {9000, 40000, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.lon) + "," + std::to_string(c.lat));
        ASSERT_TRUE(IslandHazardZone(c.lon, c.lat, idx));
        EXPECT_EQ(idx, (HazardIndices{c.record, c.record, c.record, c.record}));
    }
    // Bounds are strict.
    EXPECT_FALSE(IslandHazardZone(9600, 43200, idx));
    EXPECT_FALSE(IslandHazardZone(13400, 42350, idx));

    // The file is needed even for an island site.
    programFolder = "/nonexistent-folder/";
    site.hazardAg[2] = 7;
    EXPECT_FALSE(LoadHazardTable());
    EXPECT_EQ(site.hazardAg[2], 7);
}

// A grid that is not there, or not a sound one (cut, padded, reordered, out of range), gives
// the grid error and no values, even when its content is the one the program takes.
TEST_F(SiteTest, MissingOrDamagedGridFileIsRefused) {
    const auto real = ReadFileBytes(HazardGridPath());
    ASSERT_EQ(real.size(), 645060u);
    ScratchFolder scratch;
    programFolder = scratch.folder();
    UseCoordinates(13400, 42350);
    const std::string missing = LoadStr(40501) + "|" + LoadStr(40500);
    const std::string damaged = LoadStr(9462) + "|" + LoadStr(40504);
    EXPECT_NE(LoadStr(40500).find('\n'), std::string::npos);
    // A 16-bit word of record i at byte off of the record.
    auto put = [](std::vector<uint8_t>& b, size_t i, size_t off, int v) {
        b[60 * i + off] = static_cast<uint8_t>(v & 0xFF);
        b[60 * i + off + 1] = static_cast<uint8_t>(v >> 8);
    };
    std::vector<uint8_t> random(real.size());
    std::mt19937 rng(7);
    for (uint8_t& b : random) b = static_cast<uint8_t>(rng());
    std::vector<uint8_t> swapped = real;
    std::swap_ranges(swapped.begin(), swapped.begin() + 60, swapped.begin() + 600000);
    std::vector<uint8_t> abroad = real, tooStrong = real, decreasing = real, noF0 = real;
    put(abroad, 5000, 4, 52000);     // latitude 52 degrees north
    put(tooStrong, 100, 6 + 16, 12000); // ag 1.2 g at 2475 years
    put(decreasing, 100, 6 + 14, 1);   // ag at 975 years below that at 475
    put(noF0, 9000, 24, 0);            // F0 of 0

    struct Case {
        const char* name;
        std::vector<uint8_t> bytes;
        bool write;
        const std::string& box;
    } cases[] = {
        {"missing", {}, false, missing},
        {"short", std::vector<uint8_t>(real.begin(), real.end() - 60), true, damaged},
        {"empty", {}, true, damaged},
        {"long", [&] { auto b = real; b.push_back(0); return b; }(), true, damaged},
        {"random bytes of the right size", random, true, damaged},
        {"not sorted by longitude", swapped, true, damaged},
        {"point outside Italy", abroad, true, damaged},
        {"acceleration above the grid's range", tooStrong, true, damaged},
        {"acceleration falling with the return period", decreasing, true, damaged},
        {"amplification factor of zero", noF0, true, damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove(scratch.folder() + "TabellaSismica08.res");
        if (c.write) scratch.WriteGrid(c.bytes);
        // Taken as the program's own grid, so that the checks behind the digest are the ones
        // that refuse it.
        const AcceptedHazardGrid accepted(c.bytes);
        box.messages.clear();
        SetHazard(2, 123, 234, 45);
        EXPECT_FALSE(LoadHazardTable());
        EXPECT_EQ(box.messages, std::vector<std::string>{c.box});
        EXPECT_EQ(site.hazardAg[2], 123);
        EXPECT_EQ(site.hazardF0[2], 234);
        EXPECT_EQ(site.hazardTcStar[2], 45);
        site.returnPeriod[2] = 475;
        const SiteHazardCurve curve;
        EXPECT_EQ(curve.Fault(), c.write ? HazardFault::kGridDamaged : HazardFault::kGridMissing);
        EXPECT_EQ(curve.ReturnPeriodForPga(0.2), std::nullopt);
        EXPECT_EQ(curve.ReturnPeriodForSpectrum(0.5, 0.3), std::nullopt);
    }
    // The real grid passes the same checks.
    scratch.WriteGrid(real);
    box.messages.clear();
    EXPECT_TRUE(LoadHazardTable());
    EXPECT_TRUE(box.messages.empty());
}

// Damage that keeps every value within the grid's ranges, and so passes for a sound grid, still
// changes the hazard of a site: the digest the build fixed refuses it with the damaged-file box.
TEST_F(SiteTest, GridDamagedWithinItsRangesIsRefusedByItsDigest) {
    const auto real = ReadFileBytes(HazardGridPath());
    ASSERT_EQ(real.size(), 645060u);
    std::vector<HazardRec> grid;
    ASSERT_TRUE(ReadHazardGrid(grid));
    // L'Aquila: SLV ag of the built grid.
    UseCoordinates(13400, 42350);
    ASSERT_TRUE(LoadHazardTable());
    const int16_t slvAg = site.hazardAg[2];
    HazardIndices idx{};
    ASSERT_TRUE(FindHazardGridPoints(grid, 13400, 42350, idx));
    const size_t near = static_cast<size_t>(idx[0]);

    std::vector<uint8_t> flipped = real, swapped = real, scaled = real;
    // One bit of the 475-year ag of the nearest grid point (byte 6 + 2 x 6, high byte).
    flipped[60 * near + 6 + 12 + 1] ^= 0x01;
    // The hazard of that point and of the next record exchanged, each record keeping its
    // identifier and place, so that the file stays sorted.
    const size_t other = near + 1 < grid.size() ? near + 1 : near - 1;
    ASSERT_NE(grid[other].ag[6], grid[near].ag[6]);
    std::swap_ranges(swapped.begin() + static_cast<std::ptrdiff_t>(60 * near + 6),
                     swapped.begin() + static_cast<std::ptrdiff_t>(60 * near + 60),
                     swapped.begin() + static_cast<std::ptrdiff_t>(60 * other + 6));
    // Every ag of the grid times 1.5 (the largest, 0.63 g, stays within range).
    for (size_t i = 0; i < grid.size(); ++i)
        for (size_t t = 0; t < 9; ++t) {
            const size_t at = 60 * i + 6 + 2 * t;
            const int v = (scaled[at] | scaled[at + 1] << 8) * 3 / 2;
            scaled[at] = static_cast<uint8_t>(v & 0xFF);
            scaled[at + 1] = static_cast<uint8_t>(v >> 8);
        }

    ScratchFolder scratch;
    programFolder = scratch.folder();
    const std::string damaged = LoadStr(9462) + "|" + LoadStr(40504);
    const std::pair<const char*, const std::vector<uint8_t>*> cases[] = {
        {"one bit flipped", &flipped},
        {"two records swapped", &swapped},
        {"values scaled", &scaled}};
    for (const auto& [name, bytes] : cases) {
        SCOPED_TRACE(name);
        std::vector<HazardRec> decoded(kHazardGridRecords);
        binio::ByteReader reader(*bytes);
        for (HazardRec& r : decoded)
            reader.record(r);
        ASSERT_TRUE(reader.ok());
        ASSERT_TRUE(HazardGridSound(decoded));
        scratch.WriteGrid(*bytes);
        {
            // What the damage would do: another ag for the site.
            const AcceptedHazardGrid accepted(*bytes);
            ASSERT_TRUE(LoadHazardTable());
            EXPECT_NE(site.hazardAg[2], slvAg);
        }
        site.hazardAg[2] = slvAg;
        box.messages.clear();
        EXPECT_FALSE(LoadHazardTable());
        EXPECT_EQ(box.messages, std::vector<std::string>{damaged});
        EXPECT_EQ(site.hazardAg[2], slvAg);
        std::vector<HazardRec> records;
        EXPECT_EQ(ReadHazardGridState(records), HazardGridState::kDamaged);
        EXPECT_TRUE(records.empty());
        EXPECT_EQ(SiteHazardCurve().Fault(), HazardFault::kGridDamaged);
    }
    // The damaged-file box speaks of a damaged file, not of a missing one.
    EXPECT_NE(LoadStr(40504), LoadStr(40500));
    EXPECT_NE(LoadStr(40504).find("danneggiato"), std::string::npos);
}

// The build compiles in the digest of the very grid it writes beside the program.
TEST(HazardGrid, BuiltDigestIsThatOfTheBuiltFile) {
    programFolder = BuiltProgramFolder();
    const auto bytes = ReadFileBytes(HazardGridPath());
    ASSERT_EQ(bytes.size(), 645060u);
    EXPECT_EQ(Sha256(bytes), builtHazardGridDigest);
    programFolder.clear();
}

TEST_F(SiteTest, SiteOutsideTheGrid) {
    UseCoordinates(5000, 45000);
    SetHazard(2, 123, 234, 45);
    EXPECT_FALSE(LoadHazardTable());
    EXPECT_EQ(box.messages, std::vector<std::string>{LoadStr(40503) + "|" + LoadStr(40502)});
    EXPECT_EQ(site.hazardAg[2], 123);
    EXPECT_EQ(site.siteLongitude, 5000);
    const SiteHazardCurve curve;
    EXPECT_EQ(curve.Fault(), HazardFault::kOutsideGrid);
    EXPECT_EQ(curve.ReturnPeriodForPga(0.2), std::nullopt);
    EXPECT_EQ(curve.ReturnPeriodForSpectrum(0.5, 0.3), std::nullopt);
}

// A stored site anywhere in 32 bits is outside the grid, not an overflow.
TEST_F(SiteTest, SiteAtTheExtremesOfItsFieldsIsOutsideTheGrid) {
    std::vector<HazardRec> grid;
    ASSERT_TRUE(ReadHazardGrid(grid));
    const int32_t lo = std::numeric_limits<int32_t>::min(), hi = std::numeric_limits<int32_t>::max();
    HazardIndices idx{};
    for (auto [lon, lat] : {std::pair{lo, lo}, {lo, hi}, {hi, lo}, {hi, hi}, {-1, 42350}}) {
        SCOPED_TRACE(std::to_string(lon) + "," + std::to_string(lat));
        EXPECT_FALSE(FindHazardGridPoints(grid, lon, lat, idx));
        UseCoordinates(lon, lat);
        box.messages.clear();
        EXPECT_FALSE(LoadHazardTable());
        EXPECT_EQ(box.messages, std::vector<std::string>{LoadStr(40503) + "|" + LoadStr(40502)});
    }
}

TEST_F(SiteTest, HazardFromZoneOrCoordinates) {
    UseZone(2);
    ASSERT_TRUE(UpdateSiteHazard());
    // Zone 2 at 30, 50, 475, 975 years: ag 0.069, 0.091, 0.250, 0.330 g.
    EXPECT_EQ(site.hazardAg, (std::array<int16_t, 4>{69, 91, 250, 330}));
    EXPECT_EQ(site.hazardF0[2], 240);
    EXPECT_EQ(site.hazardTcStar[3], 36);

    for (int zone : {0, -1, 5, 9}) {
        SCOPED_TRACE(zone);
        UseZone(zone);
        SetHazard(2, 123, 234, 45);
        EXPECT_FALSE(HazardFromZone());
        EXPECT_EQ(site.hazardAg[2], 123);
    }
    UseCoordinates(9800, 43200);
    ASSERT_TRUE(UpdateSiteHazard());
    EXPECT_EQ(site.hazardAg[2], 50);
}

// NTC 2008 §3.2.3.2.1 with Ss and Cc of Table 3.2.V for every subsoil category.
TEST_F(SiteTest, HorizontalSpectrumOfEachSoilCategory) {
    const char* names = "ABCDE";
    struct Hazard {
        int ag, f0, tc;
    } hazards[] = {{250, 240, 30}, {450, 250, 45}}; // F0 ag/g = 0.60 and 1.125
    for (auto hz : hazards) {
        for (int soil = 0; soil < 5; ++soil) {
            SCOPED_TRACE(std::string("soil ") + names[soil] + " ag " + std::to_string(hz.ag));
            site.soilCategory = static_cast<int16_t>(soil);
            SetHazard(2, hz.ag, hz.f0, hz.tc);
            ComputeSiteSpectrum(2);
            const double ag = hz.ag * 0.001, f0 = hz.f0 * 0.01, tcStar = hz.tc * 0.01;
            const SoilFormula& k = kSoil[soil];
            const double ss = std::min(std::max(k.ssA - k.ssB * f0 * ag, k.ssMin), k.ssMax);
            const double tc = k.ccK * std::pow(tcStar, k.ccExp) * tcStar;
            const double tb = tc / 3, td = 4 * ag + 1.6;
            // Stored in hundredths, rounded.
            EXPECT_NEAR(site.soilFactorH[2], ss * 100, 0.5);
            EXPECT_NEAR(site.cornerPeriods[2][0][0], tb * 100, 0.5);
            EXPECT_NEAR(site.cornerPeriods[2][0][1], tc * 100, 0.5);
            EXPECT_EQ(site.cornerPeriods[2][0][2], hz.ag * 4 / 10 + 160);
            EXPECT_EQ(site.spectrumAg[2][0], hz.ag);
            for (double eta : {1.0, 0.8}) {
                for (double t : {0.0, tb / 2, (tb + tc) / 2, (tc + td) / 2, td + 1.0}) {
                    SCOPED_TRACE("eta " + std::to_string(eta) + " T " + std::to_string(t));
                    double expected = NtcSe(t, ag, ss, eta, f0, tb, tc, td);
                    // Within the rounding of Ss and the corner periods to hundredths.
                    EXPECT_NEAR(ElasticSpectrum(1, eta, t), expected, 0.02 * expected);
                }
            }
        }
    }
    // Soil D with F0 ag/g above 1 takes its own lower limit 0.90.
    EXPECT_EQ(kSoil[3].ssMin, 0.90);
    site.soilCategory = 3;
    ComputeSiteSpectrum(2);
    EXPECT_EQ(site.soilFactorH[2], 90);
}

// NTC 2008 §3.2.3.2.2: Fv = 1.35 F0 (ag/g)^0.5, TB 0.05, TC 0.15, TD 1.0 s, Ss = 1.
TEST_F(SiteTest, VerticalSpectrumIgnoresTheRegionalReduction) {
    site.soilCategory = 3;
    site.topography = 11; // T4 at the top, St 1.4
    SetHazard(1, 200, 250, 30);
    ComputeSiteSpectrum(1);
    site.regionalReduction = 80;
    const double ag = 0.2, fv = 1.35 * 2.5 * std::sqrt(ag), st = 1.4;
    EXPECT_NEAR(VerticalAmplification(1), fv, 1e-12);
    for (double t : {0.0, 0.025, 0.1, 0.5, 2.0}) {
        SCOPED_TRACE(t);
        double expected = NtcSe(t, ag, st, 1.0, fv, 0.05, 0.15, 1.0);
        EXPECT_NEAR(VerticalSpectrum(2, 1.0, t), expected, 1e-9);
    }
    EXPECT_EQ(VerticalSpectrum(4, 1.0, 0.5), 0.0);
    // The horizontal spectrum carries the reduction.
    double full = SiteAccelerationFactor(2) / 0.8;
    EXPECT_NEAR(full, site.soilFactorH[1] * 0.01 * 0.2 * 1.4, 1e-12);
}

TEST_F(SiteTest, NoHazardLoadedGivesZeroSpectraNotNaN) {
    for (int soil = 0; soil < 5; ++soil) {
        SCOPED_TRACE(soil);
        site.soilCategory = static_cast<int16_t>(soil);
        SetHazard(2, 0, 0, 0);
        ComputeSiteSpectrum(2);
        EXPECT_EQ(site.cornerPeriods[2][0], (std::array<int16_t, 3>{0, 0, 160}));
        EXPECT_EQ(site.soilFactorH[2], static_cast<int16_t>(std::lround(kSoil[soil].ssMax * 100)));
        EXPECT_EQ(VerticalAmplification(2), 0.0);
        for (double t : {0.0, 0.3, 2.0}) {
            EXPECT_EQ(ElasticSpectrum(1, 1.0, t), 0.0) << t;
            EXPECT_EQ(VerticalSpectrum(1, 1.0, t), 0.0) << t;
            EXPECT_EQ(SpectrumForHazard(0, 0, 0, 1.0, t), 0.0) << t;
        }
    }
}

TEST_F(SiteTest, TopographicFactorAndIntegerTD) {
    struct Case {
        int topography;
        int16_t st;
    } cases[] = {{0, 100}, {2, 100}, {3, 100},  {4, 110}, {5, 120},
                 {8, 120}, {9, 100}, {10, 120}, {11, 140}};
    SetHazard(0, 249, 250, 30);
    for (auto c : cases) {
        SCOPED_TRACE(c.topography);
        site.topography = static_cast<int16_t>(c.topography);
        ComputeSiteSpectrum(0);
        EXPECT_EQ(site.topoFactorH[0], c.st);
        EXPECT_EQ(site.topoFactorV[0], c.st);
    }
    // 4 ag/g + 1.6 s in hundredths with integer arithmetic: 249 * 4 / 10 + 160.
    EXPECT_EQ(site.cornerPeriods[0][0][2], 259);
    EXPECT_EQ(site.cornerPeriods[0][1], (std::array<int16_t, 3>{5, 15, 100}));
    EXPECT_EQ(site.soilFactorV[0], 100);
}

TEST_F(SiteTest, SpectrumIndexReadsTheMatchingState) {
    site.spectrumAg[3][0] = 300; // SLC
    site.spectrumAg[0][0] = 50;  // SLO
    site.soilFactorH = {100, 100, 100, 100};
    site.topoFactorH = {100, 100, 100, 100};
    EXPECT_NEAR(SiteAccelerationFactor(0), 0.300, 1e-12);
    EXPECT_NEAR(SiteAccelerationFactor(3), 0.050, 1e-12);
    EXPECT_EQ(SiteAccelerationFactor(5), 0.0);
    EXPECT_EQ(ElasticSpectrum(-1, 1.0, 0.5), 0.0);

    // D.M. 1996 defaults: C 0.07, beta 2 x 2, epsilon 1, I 1, reduction 1: a = 0.28.
    EXPECT_NEAR(SiteAccelerationFactor(4), 0.28, 1e-12);
    EXPECT_NEAR(ElasticSpectrum(4, 0.5, 0.5), 0.28, 1e-12);
    // R = 0.862 / T^(2/3) beyond 0.8 s.
    EXPECT_NEAR(ElasticSpectrum(4, 0.5, 1.6), 0.28 * 0.862 / std::cbrt(1.6 * 1.6), 1e-12);
}

TEST_F(SiteTest, SeismicZoneByCodeAndChoice) {
    struct Case {
        int code, choice, dmZone, slvAg, zone;
    } cases[] = {{0, 0, 2, 300, 0}, {0, 2, 2, 0, 2},   {0, 5, 0, 150, 3},
                 {0, 5, 0, 151, 2}, {0, 5, 0, 50, 4},  {0, 5, 0, 250, 2},
                 {0, 5, 0, 251, 1}, {1, 5, 3, 300, 3}, {1, 0, 0, 300, 0}};
    for (auto c : cases) {
        SCOPED_TRACE(std::to_string(c.code) + "/" + std::to_string(c.choice) + "/" +
                     std::to_string(c.slvAg));
        projectSettings.normativeCode = static_cast<int16_t>(c.code);
        site.zoneChoice = static_cast<int16_t>(c.choice);
        site.dmZone = static_cast<int16_t>(c.dmZone);
        site.hazardAg[2] = static_cast<int16_t>(c.slvAg);
        EXPECT_EQ(SeismicZone(), c.zone);
    }
    EXPECT_EQ(DmZoneIntensity(1), 10);
    EXPECT_EQ(DmZoneIntensity(2), 7);
    EXPECT_EQ(DmZoneIntensity(3), 4);
    EXPECT_EQ(DmZoneIntensity(0), 0);
}

// Napoli in use class I: the SLV's return period is 332 years, its ag 0,146 g; the ag at 475
// years, which the zones are defined on, 0,168 g (the mean of the four vertices of the mesh
// around the site, 0,1645, 0,1679, 0,1687 and 0,1681 g, by the inverse of their distance):
// zone 2, not 3. The site moved without its hazard found again (as a release before may leave
// it) reads the SLV ag as the releases before did, until the grid gives the ag at 475 years
// for its place; without the grid it cannot.
TEST_F(SiteTest, TheZoneOfASiteByItsCoordinatesIsThatOfItsAgAt475Years) {
    UseCoordinates(14268, 40853);
    site.useClass = 0;
    ComputeReturnPeriods();
    ASSERT_EQ(site.returnPeriod[2], 332);
    ASSERT_TRUE(LoadHazardTable());
    EXPECT_EQ(site.hazardAg[2], 146);
    EXPECT_EQ(site.ag475, 168);
    EXPECT_TRUE(SiteAg475Known(site));
    EXPECT_EQ(NtcSeismicZone(site), 2);
    site.useClass = 3; // class IV, 949 years: 0,211 g
    ComputeReturnPeriods();
    ASSERT_TRUE(LoadHazardTable());
    EXPECT_EQ(site.hazardAg[2], 211);
    EXPECT_EQ(NtcSeismicZone(site), 2);

    site.siteLatitude += 1;
    EXPECT_FALSE(SiteAg475Known(site));
    site.hazardAg[2] = 146;
    EXPECT_EQ(NtcSeismicZone(site), 3);
    programFolder = "/nonexistent-folder/";
    EXPECT_FALSE(FindSiteAg475(site));
    EXPECT_EQ(NtcSeismicZone(site), 3);
    programFolder = BuiltProgramFolder();
    EXPECT_TRUE(FindSiteAg475(site));
    EXPECT_EQ(NtcSeismicZone(site), 2);
    // A zone chosen by hand is that zone, whatever was found for a place.
    UseZone(4);
    EXPECT_EQ(NtcSeismicZone(site), 4);
}

TEST_F(SiteTest, AccidentalEccentricity) {
    site.planDimMax = 30000;
    site.planDimMin = 10000;
    EXPECT_NEAR(AccidentalEccentricity(), 0.05 * 3000, 1e-9); // NTC 2008: 5 % of 30 m
    projectSettings.normativeCode = 1;
    struct Case {
        int32_t max, min;
        double cm;
    } cases[] = {{30000, 10000, 0.04 * 3000},
                 {25000, 10000, 0.0},
                 {40000, 10000, 0.05 * 4000},
                 {30000, 0, 0.0}};
    for (auto c : cases) {
        SCOPED_TRACE(c.max);
        site.planDimMax = c.max;
        site.planDimMin = c.min;
        EXPECT_NEAR(AccidentalEccentricity(), c.cm, 1e-9);
    }
}

TEST_F(SiteTest, ReturnPeriodOfAGroundAcceleration) {
    UseZone(2);
    const SiteHazardCurve curve;
    EXPECT_EQ(curve.Fault(), HazardFault::kNone);
    auto years = [&curve](double pga) { return curve.ReturnPeriodForPga(pga).value_or(-1); };
    EXPECT_EQ(years(0.0), 0);
    EXPECT_EQ(years(0.0009), 0);
    EXPECT_EQ(years(-0.2), 0);
    EXPECT_EQ(years(std::numeric_limits<double>::quiet_NaN()), 0);
    // Zone 2 gives 0.250 g at 475 years exactly.
    EXPECT_EQ(years(0.250), 475);
    // Between 201 years (0.175 g) and 475 years (0.250 g) on the log-log line; the search
    // stops within a thousandth of g, about 2 % of the period here.
    const double tr = 201 * std::pow(475.0 / 201, std::log(200.0 / 175) / std::log(250.0 / 175));
    EXPECT_NEAR(years(0.200), tr, 0.02 * tr);
    // Below the 30-year ag (0.069 g) the curve runs from 1 year at 0.001 g.
    const double low = std::pow(30.0, std::log(10.0) / std::log(69.0));
    EXPECT_NEAR(years(0.010), low, 1.0);
    // Beyond the 3000-year extrapolation, 0.461 + 525 (0.461 - 0.330) / 1500 = 0.506 g.
    EXPECT_EQ(years(0.6), 3000);
    EXPECT_EQ(years(1e300), 3000);

    // A zone site needs no grid file: its hazard is built in.
    programFolder = "/nonexistent-folder/";
    EXPECT_EQ(SiteHazardCurve().ReturnPeriodForPga(0.250), 475);
    UseCoordinates(13400, 42350);
    const SiteHazardCurve noGrid;
    EXPECT_EQ(noGrid.Fault(), HazardFault::kGridMissing);
    EXPECT_EQ(noGrid.ReturnPeriodForPga(0.250), std::nullopt);
    EXPECT_TRUE(box.messages.empty());
}

TEST_F(SiteTest, ReturnPeriodOfASpectralAcceleration) {
    UseZone(2);
    site.soilCategory = 2;
    site.returnPeriod = {30, 50, 475, 975};
    ASSERT_TRUE(UpdateSiteHazard());
    UpdateSiteSpectra();
    // The SLV spectrum of zone 2 at 975 years: ag 0.330 g, F0 2.42, Tc* 0.36 s.
    const double target = SpectrumForHazard(330, 242, 36, 1.0, 0.5);
    const SiteHazardCurve curve;
    const auto reached = curve.ReturnPeriodForSpectrum(0.5, target);
    ASSERT_TRUE(reached);
    EXPECT_NEAR(reached->years, 975, 2);
    EXPECT_NEAR(reached->ag, 330, 1);

    EXPECT_EQ(curve.ReturnPeriodForSpectrum(0.5, 1e-6)->years, 30.0);
    EXPECT_EQ(curve.ReturnPeriodForSpectrum(0.5, 10.0)->years, 2475.0);

    // Beyond TD: agF S eta F0 TC TD / T^2, S = Ss St, TC = Cc Tc*, TD = 4 agF + 1.6.
    const double s = site.soilFactorH[2] * 0.01 * site.topoFactorH[2] * 0.01;
    const double tc = 1.05 * std::pow(0.34, -0.33) * 0.34;
    const double td = 4 * 0.25 + 1.6;
    EXPECT_NEAR(SpectrumForHazard(250, 240, 34, 1.0, 3.0), 0.25 * s * 2.4 * tc * td / 9.0, 1e-12);

    // A zone site needs no file; a site by coordinates does.
    programFolder = "/nonexistent-folder/";
    EXPECT_NEAR(SiteHazardCurve().ReturnPeriodForSpectrum(0.5, target)->years, reached->years,
                1e-9);
    UseCoordinates(13400, 42350);
    const SiteHazardCurve noGrid;
    EXPECT_EQ(noGrid.Fault(), HazardFault::kGridMissing);
    EXPECT_EQ(noGrid.ReturnPeriodForSpectrum(0.5, target), std::nullopt);

    // A grid there that cannot be read gives no value either, and keeps the reason, which the
    // notice tells in the project opener's words.
    namespace fs = std::filesystem;
    const fs::path odd =
        fs::path(testing::TempDir()) / ("vak-grid-folder-" + std::to_string(::getpid()));
    fs::create_directories(odd / LoadStr(9000));
    programFolder = odd.string() + "/";
    const SiteHazardCurve unreadable;
    EXPECT_EQ(unreadable.Fault(), HazardFault::kGridUnreadable);
    EXPECT_EQ(unreadable.Reason(), SystemErrorText(EISDIR));
    EXPECT_EQ(unreadable.ReturnPeriodForSpectrum(0.5, target), std::nullopt);
    box.messages.clear();
    {
        const HazardNotice notice;
        NoteHazardFault(unreadable.Fault(), unreadable.Reason());
    }
    EXPECT_EQ(box.messages,
              std::vector<std::string>{
                  LoadStr(9463) + "|" +
                  FillText(LoadStr(40509),
                           {OpenFailureText(HazardGridPath(), SystemErrorText(EISDIR))})});
    std::error_code ec;
    fs::remove_all(odd, ec);
}

// The faults met while notices live are told once, by the outermost, with the grid's name and
// the reason; without a notice a fault is told at once.
TEST_F(SiteTest, HazardFaultsAreToldOnceByTheOutermostNotice) {
    const std::string missing = LoadStr(40501) + "|" + LoadStr(40505);
    const std::string damaged = LoadStr(9462) + "|" + LoadStr(40506);
    const std::string outside = LoadStr(40503) + "|" + LoadStr(40507);
    EXPECT_NE(LoadStr(40501).find(LoadStr(9000)), std::string::npos);
    EXPECT_NE(LoadStr(9462).find(LoadStr(9000)), std::string::npos);
    {
        const HazardNotice outer;
        for (int i = 0; i < 3; ++i) {
            const HazardNotice inner;
            NoteHazardFault(HazardFault::kNone);
            NoteHazardFault(HazardFault::kGridMissing);
            NoteHazardFault(HazardFault::kGridDamaged);
        }
        EXPECT_TRUE(box.messages.empty());
    }
    EXPECT_EQ(box.messages, std::vector<std::string>{missing});
    box.messages.clear();
    {
        const HazardNotice quiet;
        NoteHazardFault(HazardFault::kNone);
    }
    EXPECT_TRUE(box.messages.empty());
    NoteHazardFault(HazardFault::kGridDamaged);
    NoteHazardFault(HazardFault::kOutsideGrid);
    EXPECT_EQ(box.messages, (std::vector<std::string>{damaged, outside}));
}

} // namespace
