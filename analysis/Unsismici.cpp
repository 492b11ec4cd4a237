#include "analysis/Unsismici.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <utility>

#include "model/Ubinio.h"
#include "model/Ueedf.h"
#include "model/Usafefile.h"
#include "resources/Cp1252.h"
#include "resources/Ustrings.h"
#include "shell/Uhost.h"
#include "shell/Uprogram.h"

namespace {

constexpr int kGridFileNameStr = 9000;
constexpr int kGridMissingText = 40500;
constexpr int kGridMissingCaption = 40501;
constexpr int kOutsideGridText = 40502;
constexpr int kOutsideGridCaption = 40503;
constexpr int kGridDamagedCaption = 9462;
constexpr int kGridDamagedText = 40504;
// The same faults met by the values computed after the analysis.
constexpr int kResultsGridMissingText = 40505;
constexpr int kResultsGridDamagedText = 40506;
constexpr int kResultsOutsideGridText = 40507;
// The file is there but could not be read: the reason follows, as the project's opener gives it.
constexpr int kGridUnreadableCaption = 9463;
constexpr int kGridUnreadableText = 40508;
constexpr int kResultsGridUnreadableText = 40509;

// The return-period searches stop after this many rounds even if they have not converged.
constexpr int kPgaSearchRounds = 100;
constexpr int kSpectrumSearchRounds = 50;

SeismicSite& Site() {
    return projectSettings.seismicSite;
}

HazardRec MakeHazardRec(const std::array<uint16_t, 9>& ag, const std::array<uint16_t, 9>& f0,
                        const std::array<uint16_t, 9>& tcStar) {
    return HazardRec{0, 0, 0, ag, f0, tcStar};
}

std::array<uint16_t, 9> Same9(uint16_t v) {
    return {v, v, v, v, v, v, v, v, v};
}

// truncate(v + 0.5) into a 16-bit field; a value the field cannot hold is clamped, not wrapped.
int16_t RoundToI16(double v) {
    if (std::isnan(v)) return 0;
    double r = std::trunc(v + 0.5);
    return static_cast<int16_t>(std::clamp(r, -32768.0, 32767.0));
}

// num / den, with 0 when the denominator is 0: a zero corner period or hazard value gives a
// zero ordinate instead of NaN.
double Ratio(double num, double den) {
    return den == 0.0 ? 0.0 : num / den;
}

// The shape of the elastic spectrum of NTC 2008 §3.2.3.2, normalised to 1 at T = 0; c is the
// plateau (eta F0, or eta Fv for the vertical spectrum).
double SpectrumShape(double t, double tb, double tc, double td, double c) {
    if (t < tb) return 1.0 - t / tb + c * t / tb;
    if (t < tc) return c;
    if (t <= td) return c * Ratio(tc, t);
    return c * Ratio(tc * td, t * t);
}

// Corner period TC = Cc Tc*, both in hundredths of a second; 0 without a Tc*, for every soil.
double CornerTc100(int soilCategory, int tcStar100) {
    if (tcStar100 <= 0) return 0.0;
    return SoilFactorCc(soilCategory, tcStar100 * 0.01) * tcStar100;
}

} // namespace

namespace {

// The distance of the release before: degrees of longitude and latitude taken alike, as on a
// flat map.
double FlatDegreesDistanceKm(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    constexpr double k = 1.7453292519943296e-5; // thousandths of a degree to radians
    const double dx = (lon1 * k - lon2 * k) * 6371.0;
    const double dy = (lat1 * k - lat2 * k) * 6371.0;
    const double d = std::sqrt(dx * dx + dy * dy);
    return d > 0.01 ? d : 0.01;
}

} // namespace

// Where the hazard of a site comes from: the records to average, four indices into them and
// the weights passed to InterpolateHazard.
struct SiteHazardSource {
    std::vector<HazardRec> grid;
    std::span<const HazardRec> records;
    HazardIndices indices{};
    HazardWeights weights{1.0, 1.0, 1.0, 1.0};
    bool atCoordinates = false; // the site's own place, not a zone's record
};

namespace {

// The record of the chosen zone; only zones 1..4 have one.
bool UseZoneRecord(const SeismicSite& site, SiteHazardSource& src) {
    const int zone = site.zoneChoice;
    if (zone <= 0 || zone >= static_cast<int>(zoneHazardRecords.size())) return false;
    src.records = std::span<const HazardRec>(&zoneHazardRecords[static_cast<size_t>(zone)], 1);
    src.indices = {0, 0, 0, 0};
    return true;
}

// A site given by hand takes its zone record; one given by coordinates never does.
bool UseHandZoneRecord(const SeismicSite& site, SiteHazardSource& src) {
    return site.coordinateMode == 0 && UseZoneRecord(site, src);
}

bool UseIslandRecord(const SeismicSite& site, SiteHazardSource& src) {
    if (!IslandHazardZone(site.siteLongitude, site.siteLatitude, src.indices)) return false;
    src.records = islandHazardRecords;
    src.atCoordinates = true;
    return true;
}

// The four grid points around the site, weighted by their distance; the grid must be read.
bool UseGridPoints(const SeismicSite& site, SiteHazardSource& src,
                   HazardDistance distance = HazardDistance::Ground) {
    if (!FindHazardGridPoints(src.grid, site.siteLongitude, site.siteLatitude, src.indices))
        return false;
    src.records = src.grid;
    for (size_t i = 0; i < 4; ++i) {
        const HazardRec& p = src.grid[static_cast<size_t>(src.indices[i])];
        src.weights[i] =
            distance == HazardDistance::Ground
                ? GeoDistanceKm(site.siteLongitude, site.siteLatitude, p.longitude, p.latitude)
                : FlatDegreesDistanceKm(site.siteLongitude, site.siteLatitude, p.longitude,
                                        p.latitude);
    }
    src.atCoordinates = true;
    return true;
}

struct SiteHazard {
    int16_t ag = 0, f0 = 0, tcStar = 0;
};

SiteHazard HazardAt(const SiteHazardSource& src, int returnPeriod) {
    SiteHazard h;
    InterpolateHazard(src.records, returnPeriod, src.indices, src.weights, h.tcStar, h.f0, h.ag);
    return h;
}

// The zones of a site given by its coordinates are defined on its ag at 475 years, kept with the
// place it was found for; a zone's record gives none.
void StoreSiteAg475(const SiteHazardSource& src, SeismicSite& s) {
    const bool found = src.atCoordinates;
    s.ag475 = found ? HazardAt(src, kZoneReturnPeriod).ag : int16_t{0};
    s.ag475Longitude = found ? s.siteLongitude : 0;
    s.ag475Latitude = found ? s.siteLatitude : 0;
}

// The hazard of the limit states given (bit s) at their return periods.
void StoreSiteHazard(const SiteHazardSource& src, SeismicSite& s, unsigned states) {
    StoreSiteAg475(src, s);
    for (size_t st = 0; st < 4; ++st) {
        if (!((states >> st) & 1)) continue;
        SiteHazard h = HazardAt(src, s.returnPeriod[st]);
        s.hazardTcStar[st] = h.tcStar;
        s.hazardF0[st] = h.f0;
        s.hazardAg[st] = h.ag;
    }
}

void ShowGridError(int caption, int text) {
    host().ShowMessage(LoadStr(caption), LoadStr(text), Host::Icon::Error);
}

void ShowGridUnreadable(int text, const std::string& reason) {
    host().ShowMessage(LoadStr(kGridUnreadableCaption),
                       FillText(LoadStr(text), {OpenFailureText(HazardGridPath(), reason)}),
                       Host::Icon::Error);
}

// The content the grid reader takes in place of the build's own, while a test sets one.
std::optional<Sha256Digest> acceptedGridDigest;

const Sha256Digest& AcceptedGridDigest() {
    return acceptedGridDigest ? *acceptedGridDigest : builtHazardGridDigest;
}

int hazardNoticeDepth = 0;
HazardFault noticedHazardFault = HazardFault::kNone;
std::string noticedHazardReason;

void TellHazardFault(HazardFault fault, const std::string& reason) {
    switch (fault) {
    case HazardFault::kNone:
        break;
    case HazardFault::kGridMissing:
        ShowGridError(kGridMissingCaption, kResultsGridMissingText);
        break;
    case HazardFault::kGridUnreadable:
        ShowGridUnreadable(kResultsGridUnreadableText, reason);
        break;
    case HazardFault::kGridDamaged:
        ShowGridError(kGridDamagedCaption, kResultsGridDamagedText);
        break;
    case HazardFault::kOutsideGrid:
        ShowGridError(kOutsideGridCaption, kResultsOutsideGridText);
        break;
    }
}

} // namespace

const std::array<int, 9> hazardReturnPeriods = {30, 50, 72, 101, 140, 201, 475, 975, 2475};
const std::array<int, 4> useClassCu = {7, 10, 15, 20};
const std::array<double, 4> limitStateReturnFactors = {0.602144, 1.00578, 9.491221, 19.495725};

const std::array<HazardRec, 5> zoneHazardRecords = {
    HazardRec{},
    MakeHazardRec({900, 1210, 1450, 1730, 2030, 2400, 3500, 4680, 6590},
                  {237, 234, 233, 232, 232, 233, 236, 239, 245},
                  {27, 28, 30, 30, 31, 33, 36, 38, 42}),
    MakeHazardRec({690, 910, 1090, 1280, 1490, 1750, 2500, 3300, 4610},
                  {242, 240, 239, 239, 239, 239, 240, 242, 245},
                  {26, 28, 29, 30, 30, 31, 34, 36, 39}),
    MakeHazardRec({460, 580, 690, 800, 920, 1070, 1500, 1940, 2620},
                  {248, 248, 249, 249, 249, 249, 248, 250, 253},
                  {23, 26, 27, 28, 29, 30, 32, 33, 35}),
    MakeHazardRec({190, 230, 270, 310, 350, 390, 500, 600, 750},
                  {256, 253, 254, 256, 257, 259, 264, 271, 283},
                  {15, 17, 19, 21, 23, 26, 31, 33, 36}),
};

const std::array<HazardRec, 5> islandHazardRecords = {
    MakeHazardRec({186, 235, 274, 314, 351, 393, 500, 603, 747},
                  {261, 267, 270, 273, 278, 282, 288, 298, 309},
                  {27, 30, 30, 31, 31, 32, 34, 37, 40}),
    MakeHazardRec({239, 303, 347, 389, 430, 481, 600, 707, 852},
                  {261, 261, 261, 266, 269, 271, 292, 307, 327},
                  {24, 27, 30, 33, 37, 40, 48, 52, 56}),
    MakeHazardRec({429, 554, 661, 776, 901, 1056, 1500, 1967, 2725}, Same9(250), Same9(40)),
    MakeHazardRec({350, 558, 807, 1020, 1214, 1460, 2471, 3212, 4077}, Same9(270), Same9(40)),
    MakeHazardRec({618, 817, 983, 1166, 1354, 1580, 2200, 2823, 3746},
                  {245, 248, 251, 252, 256, 256, 258, 265, 276},
                  {29, 29, 29, 29, 29, 29, 31, 31, 32}),
};

namespace {

int NominalLifeOf(const SeismicSite& site) {
    switch (site.constructionType) {
    case 0:
        return 10;
    case 1:
        return 50;
    default:
        return 100;
    }
}

int ReferenceLifeOf(const SeismicSite& site) {
    int useClass = std::clamp<int>(site.useClass, 0, 3);
    int vr = NominalLifeOf(site) * useClassCu[static_cast<size_t>(useClass)] / 10;
    return std::max(vr, 35);
}

} // namespace

int NominalLife() { return NominalLifeOf(Site()); }

int ReferenceLife() { return ReferenceLifeOf(Site()); }

std::array<int16_t, 4> ReturnPeriodsOf(const SeismicSite& site) {
    const int vr = ReferenceLifeOf(site);
    std::array<int16_t, 4> periods{};
    for (size_t s = 0; s < 4; ++s) {
        int tr = static_cast<int>(std::trunc(vr * limitStateReturnFactors[s] + 0.5));
        periods[s] = static_cast<int16_t>(std::clamp(tr, 30, 2475));
    }
    return periods;
}

void ComputeReturnPeriods() { Site().returnPeriod = ReturnPeriodsOf(Site()); }

bool UpdateSiteHazard(unsigned states) {
    return Site().coordinateMode != 0 ? LoadHazardTable(states) : HazardFromZone(states);
}

bool SiteHazardOf(const SeismicSite& inputs, SeismicSite& into, unsigned states,
                  HazardDistance distance) {
    SiteHazardSource src;
    if (inputs.coordinateMode == 0) {
        if (!UseZoneRecord(inputs, src)) return false;
    } else if (!UseIslandRecord(inputs, src) &&
               (ReadHazardGridState(src.grid) != HazardGridState::kRead ||
                !UseGridPoints(inputs, src, distance))) {
        return false;
    }
    StoreSiteHazard(src, into, states);
    return true;
}

std::string HazardGridPath() {
    return programFolder + LoadStr(kGridFileNameStr);
}

HazardGridState ReadHazardGridState(std::vector<HazardRec>& records, std::string* reason) {
    records.clear();
    const std::string path = HazardGridPath();
    // Never waited on, as every file the program reads: a FIFO or a device there is refused.
    std::string why;
    std::unique_ptr<FILE, int (*)(FILE*)> f(OpenRegularStream(path, why), &std::fclose);
    if (!f) {
        std::error_code ec;
        if (!std::filesystem::exists(std::filesystem::symlink_status(path, ec)))
            return HazardGridState::kMissing;
        if (reason) *reason = why;
        return HazardGridState::kUnreadable;
    }
    // One byte more than the grid, so that a longer file is told from a complete one.
    std::vector<uint8_t> bytes(kHazardGridBytes + 1);
    errno = 0;
    size_t got = std::fread(bytes.data(), 1, bytes.size(), f.get());
    if (std::ferror(f.get())) {
        if (reason) *reason = SystemErrorText(errno ? errno : EIO);
        return HazardGridState::kUnreadable;
    }
    if (got != kHazardGridBytes) return HazardGridState::kDamaged;
    if (Sha256(std::span<const uint8_t>(bytes.data(), got)) != AcceptedGridDigest())
        return HazardGridState::kDamaged;
    binio::ByteReader reader(std::span<const uint8_t>(bytes.data(), got));
    records.resize(kHazardGridRecords);
    for (HazardRec& r : records)
        reader.record(r);
    if (!reader.ok() || !HazardGridSound(records)) {
        records.clear();
        return HazardGridState::kDamaged;
    }
    return HazardGridState::kRead;
}

bool ReadHazardGrid(std::vector<HazardRec>& records) {
    return ReadHazardGridState(records) == HazardGridState::kRead;
}

AcceptedHazardGrid::AcceptedHazardGrid(std::span<const uint8_t> content)
    : m_previous(acceptedGridDigest) {
    acceptedGridDigest = Sha256(content);
}

AcceptedHazardGrid::~AcceptedHazardGrid() {
    acceptedGridDigest = m_previous;
}

bool HazardGridSound(std::span<const HazardRec> records) {
    if (records.size() != kHazardGridRecords) return false;
    // The published grid lies within 6.5..18.6 degrees east and 36.5..47.2 north, with ag of
    // 0.009..0.63 g, F0 of 2.2..3.25 and Tc* of 0.10..0.60 s; the bounds leave a margin.
    auto within = [](int v, int lo, int hi) { return v >= lo && v <= hi; };
    for (size_t i = 0; i < records.size(); ++i) {
        const HazardRec& r = records[i];
        if (!within(r.longitude, 6000, 19000) || !within(r.latitude, 35000, 48000)) return false;
        if (i > 0 && r.longitude < records[i - 1].longitude) return false;
        for (size_t t = 0; t < r.ag.size(); ++t) {
            if (!within(r.ag[t], 1, 10000) || !within(r.f0[t], 100, 500) ||
                !within(r.tcStar[t], 5, 100))
                return false;
            if (t > 0 && r.ag[t] < r.ag[t - 1]) return false;
        }
    }
    return true;
}

bool LoadHazardTable(unsigned states) {
    SiteHazardSource src;
    std::string reason;
    switch (ReadHazardGridState(src.grid, &reason)) {
    case HazardGridState::kRead: break;
    case HazardGridState::kMissing:
        ShowGridError(kGridMissingCaption, kGridMissingText);
        return false;
    case HazardGridState::kUnreadable:
        ShowGridUnreadable(kGridUnreadableText, reason);
        return false;
    case HazardGridState::kDamaged:
        ShowGridError(kGridDamagedCaption, kGridDamagedText);
        return false;
    }
    // The island areas lie outside the grid but are looked at only once the file is read.
    if (!UseIslandRecord(Site(), src) && !UseGridPoints(Site(), src)) {
        ShowGridError(kOutsideGridCaption, kOutsideGridText);
        return false;
    }
    StoreSiteHazard(src, Site(), states);
    return true;
}

bool HazardFromZone(unsigned states) {
    SiteHazardSource src;
    if (!UseZoneRecord(Site(), src)) return false;
    StoreSiteHazard(src, Site(), states);
    return true;
}

bool IslandHazardZone(int32_t longitude, int32_t latitude, HazardIndices& indices) {
    struct Area {
        int32_t lonMin, lonMax, latMin, latMax;
        int record;
    };
    static constexpr Area kAreas[] = {
        {9600, 10000, 42950, 43500, 0},  {10000, 10460, 42250, 42900, 0},
        {10800, 11120, 42200, 42390, 0}, {11850, 12400, 36600, 38050, 0},
        {12250, 14800, 35400, 36300, 0}, {7500, 10200, 38800, 41320, 0},
        {12800, 13100, 40850, 41000, 0}, {13400, 13500, 40750, 40850, 1},
        {13100, 13250, 38650, 38750, 2}, {15100, 15600, 42000, 42200, 2},
        {14300, 14700, 38400, 38700, 3}, {14700, 15300, 38350, 38900, 4},
    };
    for (const Area& a : kAreas) {
        if (a.lonMin < longitude && longitude < a.lonMax && a.latMin < latitude &&
            latitude < a.latMax) {
            indices.fill(a.record);
            return true;
        }
    }
    return false;
}

namespace {

// The grid is numbered row by row from north to south, 222 points a row: id + 1 is the point
// east of id, id + 222 the point one row south.
constexpr int kGridRowLength = 222;

// Whether the site lies in the quadrilateral of the four points, taken in order around it; its
// sides count as inside. Coordinates in thousandths of a degree, exact in 64 bits.
bool InQuadrilateral(const std::array<const HazardRec*, 4>& q, int64_t lon, int64_t lat) {
    bool left = false, right = false;
    for (size_t i = 0; i < 4; ++i) {
        const HazardRec& a = *q[i];
        const HazardRec& b = *q[(i + 1) % 4];
        const int64_t cross = (int64_t{b.longitude} - a.longitude) * (lat - a.latitude) -
                              (int64_t{b.latitude} - a.latitude) * (lon - a.longitude);
        left = left || cross > 0;
        right = right || cross < 0;
    }
    return !(left && right);
}

// The elementary mesh of the grid that contains the site, among the records first..last: its
// north-west corner, the point east of it and the two one row south. The indices are given as
// south-west, north-west, south-east, north-east. A site on the side two meshes share takes the
// first of them in the grid's numbering (the northern, or the western). False where no mesh
// with all four corners does (the grid's outer edge).
bool FindGridMesh(std::span<const HazardRec> records, int first, int last, int64_t lon, int64_t lat,
                  HazardIndices& indices) {
    // The band's records by identifier, for the neighbours of each corner.
    std::vector<std::pair<int, int>> byId;
    byId.reserve(static_cast<size_t>(last - first + 1));
    for (int i = first; i <= last; ++i)
        byId.emplace_back(records[static_cast<size_t>(i)].id, i);
    std::sort(byId.begin(), byId.end());
    auto find = [&](int id) {
        auto at = std::lower_bound(byId.begin(), byId.end(), std::pair{id, -1});
        return at != byId.end() && at->first == id ? at->second : -1;
    };
    int found = -1;
    for (int i = first; i <= last; ++i) {
        const HazardRec& nw = records[static_cast<size_t>(i)];
        // A mesh is about 0.050 degrees high; its rows lean by a few thousandths.
        if (nw.latitude + 20 < lat || nw.latitude > lat + 100 || nw.longitude > lon + 20) continue;
        const int ne = find(nw.id + 1), sw = find(nw.id + kGridRowLength),
                  se = find(nw.id + kGridRowLength + 1);
        if (ne < 0 || sw < 0 || se < 0) continue;
        const std::array<const HazardRec*, 4> q = {&nw, &records[static_cast<size_t>(ne)],
                                                   &records[static_cast<size_t>(se)],
                                                   &records[static_cast<size_t>(sw)]};
        // A row's end followed by the next row's start is no mesh.
        if (q[1]->longitude <= nw.longitude || q[2]->longitude <= q[3]->longitude ||
            q[3]->latitude >= nw.latitude || q[2]->latitude >= q[1]->latitude)
            continue;
        if (!InQuadrilateral(q, lon, lat)) continue;
        if (found >= 0 && records[static_cast<size_t>(found)].id < nw.id) continue;
        found = i;
        indices = {sw, i, se, ne};
    }
    return found >= 0;
}

} // namespace

bool FindHazardGridPoints(std::span<const HazardRec> records, int32_t longitude, int32_t latitude,
                          HazardIndices& indices) {
    const int n = static_cast<int>(records.size());
    if (n == 0) return false;
    // A stored site may lie anywhere in 32 bits: the distances are taken in 64.
    const int64_t lon = longitude, lat = latitude;
    auto lonOf = [&](int i) {
        return static_cast<int64_t>(records[static_cast<size_t>(i)].longitude);
    };

    // The +-0.100 degree band of the sorted table, one record wider on each side.
    int first = n - 1;
    for (int i = 1; i < n; ++i) {
        if (lonOf(i) >= lon - 100) {
            first = i - 1;
            break;
        }
    }
    int last = 0;
    for (int i = n - 2; i >= 0; --i) {
        if (lonOf(i) <= lon + 100) {
            last = i + 1;
            break;
        }
    }

    // A site on a grid point takes that point's values alone.
    for (int i = first; i <= last; ++i) {
        const HazardRec& r = records[static_cast<size_t>(i)];
        if (r.longitude == lon && r.latitude == lat) {
            indices.fill(i);
            return true;
        }
    }
    // The four vertices of the mesh that contains the site, as the code's annex averages them.
    if (first <= last && FindGridMesh(records, first, last, lon, lat, indices)) return true;

    // Past the grid's outer meshes: the nearest points to the south-west and north-west, and the
    // points east of them where there are any. Flat distance on the degree grid: only the
    // ordering of nearby points matters here.
    constexpr double kKmPerThousandth = 0.11119492664455874;
    int a = -1, b = -1;
    double bestA = 1e9, bestB = 1e9;
    for (int i = first; i <= last; ++i) {
        const HazardRec& r = records[static_cast<size_t>(i)];
        if (r.longitude > lon) continue;
        double dx = static_cast<double>(r.longitude - lon) * kKmPerThousandth;
        double dy = static_cast<double>(r.latitude - lat) * kKmPerThousandth;
        double d2 = dx * dx + dy * dy;
        if (r.latitude <= lat && d2 < bestA) {
            bestA = d2;
            a = i;
        }
        if (r.latitude >= lat && d2 < bestB) {
            bestB = d2;
            b = i;
        }
    }
    if (a < 0 || b < 0) return false;
    if (a == b) {
        indices.fill(a);
        return true;
    }
    auto eastOf = [&](int p) {
        int east = p;
        int id = records[static_cast<size_t>(p)].id + 1;
        for (int i = first; i <= last; ++i)
            if (records[static_cast<size_t>(i)].id == id) east = i;
        return east;
    };
    indices = {a, b, eastOf(a), eastOf(b)};
    return true;
}

// The distance on the ground (great circle, haversine): a degree of longitude is shorter than one
// of latitude by cos(latitude), 77-87 km against 111 km across Italy, and the annex's weights are
// the inverse distances of the vertices from the site.
double GeoDistanceKm(int32_t lon1, int32_t lat1, int32_t lon2, int32_t lat2) {
    constexpr double k = 1.7453292519943296e-5; // thousandths of a degree to radians
    constexpr double kEarthRadiusKm = 6371.0;
    const double phi1 = lat1 * k, phi2 = lat2 * k;
    const double sinDPhi = std::sin((phi2 - phi1) * 0.5);
    const double sinDLambda = std::sin((lon2 * k - lon1 * k) * 0.5);
    const double h = sinDPhi * sinDPhi + std::cos(phi1) * std::cos(phi2) * sinDLambda * sinDLambda;
    const double d = 2.0 * kEarthRadiusKm * std::asin(std::sqrt(std::clamp(h, 0.0, 1.0)));
    return d > 0.01 ? d : 0.01;
}

void InterpolateHazard(std::span<const HazardRec> records, int returnPeriod,
                       const HazardIndices& indices, const HazardWeights& weights, int16_t& tcStar,
                       int16_t& f0, int16_t& ag) {
    tcStar = f0 = ag = 0;
    for (int i : indices)
        if (i < 0 || static_cast<size_t>(i) >= records.size()) return;
    const auto& t = hazardReturnPeriods;
    size_t lo = 0, hi = 8;
    for (size_t i = 0; i < 9; ++i) {
        if (t[i] - 1 < returnPeriod && returnPeriod < t[i] + 1) {
            lo = hi = i;
            break;
        }
        if (t[i] < returnPeriod) lo = i;
        if (t[8 - i] > returnPeriod) hi = 8 - i;
    }

    struct Avg {
        double ag = 0, f0 = 0, tc = 0;
    };
    auto average = [&](size_t col) {
        Avg v;
        double sw = 0;
        for (size_t i = 0; i < 4; ++i) {
            const HazardRec& r = records[static_cast<size_t>(indices[i])];
            double w = 1.0 / weights[i];
            sw += w;
            v.ag += w * (r.ag[col] * 0.1);
            v.f0 += w * r.f0[col];
            v.tc += w * r.tcStar[col];
        }
        return Avg{Ratio(v.ag, sw), Ratio(v.f0, sw), Ratio(v.tc, sw)};
    };

    Avg a = average(lo);
    if (t[lo] == t[hi]) {
        tcStar = RoundToI16(a.tc);
        f0 = RoundToI16(a.f0);
        ag = RoundToI16(a.ag);
        return;
    }
    Avg b = average(hi);
    // Allegato A: log p is linear in log TR between the two grid periods. A zero value has no
    // logarithm; the result is then 0.
    double x = std::log10(static_cast<double>(returnPeriod) / t[lo]) /
               std::log10(static_cast<double>(t[hi]) / t[lo]);
    auto logInterp = [x](double pLo, double pHi) -> int16_t {
        if (pLo <= 0 || pHi <= 0) return 0;
        return RoundToI16(std::pow(10.0, std::log10(pLo) + std::log10(pHi / pLo) * x));
    };
    tcStar = logInterp(a.tc, b.tc);
    f0 = logInterp(a.f0, b.f0);
    ag = logInterp(a.ag, b.ag);
}

double SoilFactorSs(int soilCategory, double agG, double f0) {
    double v = f0 * agG;
    auto limit = [](double x, double lo, double hi) { return std::min(std::max(x, lo), hi); };
    switch (soilCategory) {
    case 1:
        return limit(1.40 - 0.40 * v, 1.00, 1.20);
    case 2:
        return limit(1.70 - 0.60 * v, 1.00, 1.50);
    case 3:
        return limit(2.40 - 1.50 * v, 0.90, 1.80);
    case 4:
        return limit(2.00 - 1.10 * v, 1.00, 1.60);
    default:
        return 1.0;
    }
}

double SoilFactorCc(int soilCategory, double tcStar) {
    if (tcStar <= 0.0) return 1.0;
    switch (soilCategory) {
    case 1:
        return 1.10 * std::pow(tcStar, -0.20);
    case 2:
        return 1.05 * std::pow(tcStar, -0.33);
    case 3:
        return 1.25 * std::pow(tcStar, -0.50);
    case 4:
        return 1.15 * std::pow(tcStar, -0.40);
    default:
        return 1.0;
    }
}

double TopographicFactor(int topography) {
    if (topography < 0) return 1.0;
    int category = topography / 3;
    int position = topography % 3;
    switch (category) {
    case 1:
    case 2:
        return 1.0 + position * 0.2 * 0.5;
    case 3:
        return 1.0 + position * 0.4 * 0.5;
    default:
        return 1.0;
    }
}

void ComputeSiteSpectrum(int s) {
    ComputeSiteSpectrum(Site(), s);
}

void ComputeSiteSpectrum(SeismicSite& site, int s) {
    if (s < 0 || s > 3) return;
    const size_t i = static_cast<size_t>(s);
    const int16_t ag = site.hazardAg[i];
    const double agF = ag * 0.001;
    const double f0 = site.hazardF0[i] * 0.01;
    const double ss = SoilFactorSs(site.soilCategory, agF, f0);
    const double st = TopographicFactor(site.topography);
    const double tc100 = CornerTc100(site.soilCategory, site.hazardTcStar[i]);

    site.spectrumAg[i] = {ag, ag};
    auto& h = site.cornerPeriods[i][0];
    h[0] = RoundToI16(tc100 / 3.0);
    h[1] = RoundToI16(tc100);
    h[2] = static_cast<int16_t>(std::clamp(ag * 4 / 10 + 160, -32768, 32767));
    site.soilFactorH[i] = RoundToI16(ss * 100.0);
    site.topoFactorH[i] = RoundToI16(st * 100.0);
    site.cornerPeriods[i][1] = {5, 15, 100};
    site.soilFactorV[i] = 100;
    site.topoFactorV[i] = RoundToI16(st * 100.0);
}

void UpdateSiteSpectra() {
    for (int s = 0; s < 4; ++s)
        ComputeSiteSpectrum(s);
}

double VerticalAmplification(int s) {
    if (s < 0 || s > 3) return 0.0;
    const SeismicSite& site = Site();
    const size_t i = static_cast<size_t>(s);
    double ag = std::max(0.0, site.hazardAg[i] * 0.001);
    return std::sqrt(ag) * (site.hazardF0[i] * 0.0135);
}

double SiteActionAg(int s) {
    return Site().spectrumAg[static_cast<size_t>(std::clamp(s, 0, 3))][0] * 0.001;
}

double SiteAccelerationFactor(int k) {
    const SeismicSite& s = Site();
    if (k >= 0 && k <= 3) {
        const size_t i = static_cast<size_t>(3 - k);
        return (s.soilFactorH[i] * 0.01) * SiteActionAg(3 - k) * (s.topoFactorH[i] * 0.01) *
               (s.regionalReduction * 0.01);
    }
    if (k == 4) {
        return (s.dmIntensity * 0.01) * (s.dmStructure1 * 0.01) * (s.dmStructure2 * 0.01) *
               (s.dmProtection * 0.01) * (s.dmFoundation * 0.01) * (s.regionalReduction * 0.01);
    }
    return 0.0;
}

double ElasticSpectrum(int k, double eta, double period) {
    if (k >= 0 && k <= 3) {
        const SeismicSite& s = Site();
        const size_t i = static_cast<size_t>(3 - k);
        const auto& cp = s.cornerPeriods[i][0];
        double c = eta * s.hazardF0[i] * 0.01;
        double f = SpectrumShape(period, cp[0] * 0.01, cp[1] * 0.01, cp[2] * 0.01, c);
        return f * SiteAccelerationFactor(k);
    }
    if (k == 4) {
        double r = period > 0.8 ? 0.862 * std::exp(-std::log(period) * 2.0 / 3.0) : 1.0;
        return r * SiteAccelerationFactor(4);
    }
    return 0.0;
}

double VerticalSpectrum(int k, double eta, double period) {
    if (k < 0 || k > 3) return 0.0;
    const SeismicSite& s = Site();
    const int st = 3 - k;
    const size_t i = static_cast<size_t>(st);
    double a = (s.spectrumAg[i][1] * 0.001) * (s.topoFactorV[i] * 0.01) * (s.soilFactorV[i] * 0.01);
    const auto& cp = s.cornerPeriods[i][1];
    double c = eta * VerticalAmplification(st);
    return SpectrumShape(period, cp[0] * 0.01, cp[1] * 0.01, cp[2] * 0.01, c) * a;
}

int SeismicZone() {
    const SeismicSite& s = Site();
    if (Dm1996InForce()) return s.dmZone;
    return NtcSeismicZone(s);
}

bool SiteAg475Known(const SeismicSite& s) {
    return s.ag475 > 0 && s.ag475Longitude == s.siteLongitude &&
           s.ag475Latitude == s.siteLatitude;
}

bool FindSiteAg475(SeismicSite& site) {
    if (site.coordinateMode == 0 || SiteAg475Known(site)) return true;
    SiteHazardSource src;
    if (!UseIslandRecord(site, src) &&
        (ReadHazardGridState(src.grid) != HazardGridState::kRead || !UseGridPoints(site, src)))
        return false;
    StoreSiteAg475(src, site);
    return true;
}

int NtcSeismicZone(const SeismicSite& s) {
    if (s.zoneChoice < 0) return 0;
    if (s.zoneChoice < 5) return s.zoneChoice;
    // Whatever the use class, nominal life or return period of the project's SLV.
    const int ag = SiteAg475Known(s) ? s.ag475 : s.hazardAg[2];
    if (ag <= 50) return 4;
    if (ag <= 150) return 3;
    if (ag <= 250) return 2;
    return 1;
}

int16_t DmZoneIntensity(int zone) {
    switch (zone) {
    case 1:
        return 10;
    case 2:
        return 7;
    case 3:
        return 4;
    default:
        return 0;
    }
}

double AccidentalEccentricity() {
    const SeismicSite& s = Site();
    if (Ntc2008InForce()) return s.accidentalEccentricityPct * 0.01 * s.planDimMax * 0.1;
    double r = s.planDimMin > 0 ? static_cast<double>(s.planDimMax) / s.planDimMin : 0.0;
    double factor = 0.0;
    if (r > 3.5)
        factor = 0.05;
    else if (r > 2.5)
        factor = 0.03 + 0.02 * (r - 2.5);
    return s.planDimMax * 0.1 * factor;
}

Bound PgaReturnBound(double years) {
    return years >= hazardReturnPeriods.back() ? Bound::kAtLeast : Bound::kExact;
}

Bound SpectrumReturnBound(double years) {
    // 0 is no period at all: the search was not run.
    if (years > 0 && years <= hazardReturnPeriods.front()) return Bound::kAtMost;
    return PgaReturnBound(years);
}

SiteHazardCurve::SiteHazardCurve() : m_source(std::make_unique<SiteHazardSource>()) {
    SiteHazardSource& src = *m_source;
    // Zone and island records are built in: the grid file is read only for a site that needs it.
    if (UseHandZoneRecord(Site(), src) || UseIslandRecord(Site(), src)) return;
    switch (ReadHazardGridState(src.grid, &m_reason)) {
    case HazardGridState::kRead:
        if (!UseGridPoints(Site(), src)) m_fault = HazardFault::kOutsideGrid;
        break;
    case HazardGridState::kMissing:
        m_fault = HazardFault::kGridMissing;
        break;
    case HazardGridState::kUnreadable:
        m_fault = HazardFault::kGridUnreadable;
        break;
    case HazardGridState::kDamaged:
        m_fault = HazardFault::kGridDamaged;
        break;
    }
}

SiteHazardCurve::~SiteHazardCurve() = default;

std::optional<int> SiteHazardCurve::ReturnPeriodForPga(double pga) const {
    if (m_fault != HazardFault::kNone) return std::nullopt;
    const SiteHazardSource& src = *m_source;
    std::array<double, 11> t{};
    std::array<int, 11> ag{};
    t[0] = 1;
    ag[0] = 1;
    for (size_t i = 1; i <= 9; ++i) {
        t[i] = hazardReturnPeriods[i - 1];
        ag[i] = HazardAt(src, hazardReturnPeriods[i - 1]).ag;
    }
    t[10] = 3000;
    ag[10] = static_cast<int>(
        std::trunc((3000.0 - 2475.0) * (ag[9] - ag[8]) / (2475.0 - 975.0) + ag[9]));

    // Below one thousandth of g (and for a value that is not a number) there is no period.
    double scaled = pga * 1000.0;
    if (!(scaled >= 1.0)) return 0;
    const int e = static_cast<int>(std::min(scaled, 1e6));

    int result = 3000;
    for (size_t j = 0; j < 10; ++j) {
        if (!(ag[j] <= e && e < ag[j + 1])) continue;
        if (ag[j] <= 0) {
            result = 0;
            continue;
        }
        const double l = std::log10(ag[j] * 0.001);
        const double g = std::log10(static_cast<double>(ag[j + 1]) / ag[j]);
        const double p = std::log10(t[j + 1] / t[j]);
        double y1 = t[j], r1 = (e - ag[j]) * 0.001;
        const double y2 = t[j + 1], r2 = (e - ag[j + 1]) * 0.001;
        double y = y1;
        // Regula falsi on the log-log segment with the upper end kept fixed.
        for (int round = 0; round < kPgaSearchRounds; ++round) {
            y = y1 - r1 * (y2 - y1) / (r2 - r1);
            y1 = y;
            r1 = e * 0.001 - std::pow(10.0, l + g * std::log10(y / t[j]) / p);
            if (std::fabs(r1) <= 0.001 || std::fabs(r2 - r1) <= 0.001) break;
        }
        result = static_cast<int>(std::trunc(y));
    }
    return result;
}

double SpectrumForHazard(int16_t ag, int16_t f0, int16_t tcStar, double eta, double period) {
    const SeismicSite& s = Site();
    const double agF = ag * 0.001;
    const double f0F = f0 * 0.01;
    const double factor = s.soilFactorH[2] * 0.01 * s.topoFactorH[2] * 0.01;
    const double tc = CornerTc100(s.soilCategory, tcStar) * 0.01;
    const double tb = tc / 3.0;
    const double td = 4.0 * agF + 1.6;
    return SpectrumShape(period, tb, tc, td, eta * f0F) * agF * factor;
}

std::optional<SiteHazardCurve::SpectrumReturn>
SiteHazardCurve::ReturnPeriodForSpectrum(double period, double target) const {
    if (m_fault != HazardFault::kNone) return std::nullopt;
    const SiteHazardSource& src = *m_source;
    auto hazard = [&](double x) { return HazardAt(src, static_cast<int>(std::trunc(x))); };
    auto f = [&](double x) {
        SiteHazard h = hazard(x);
        return SpectrumForHazard(h.ag, h.f0, h.tcStar, 1.0, period) - target;
    };

    double x0 = Site().returnPeriod[2];
    double x1 = x0 + 100.0;
    double f0 = f(x0);
    // Secant steps on the return period, kept inside the grid's 30..2475 years.
    for (int round = 0; round < kSpectrumSearchRounds; ++round) {
        double f1 = f(x1);
        double slope = (f1 - f0) / (x1 - x0);
        x0 = x1;
        f0 = f1;
        if (std::fabs(slope) > 1e-9) x1 = x1 - f1 / slope;
        const double first = hazardReturnPeriods.front(), last = hazardReturnPeriods.back();
        if (!(x1 > first)) x1 = first;
        if (!(x1 < last)) x1 = last;
        if (std::fabs(f1) <= 0.0001 || std::fabs(x1 - x0) <= 0.001) break;
    }
    return SpectrumReturn{x1, static_cast<float>(hazard(x1).ag)};
}

HazardNotice::HazardNotice() {
    ++hazardNoticeDepth;
}

HazardNotice::~HazardNotice() {
    if (--hazardNoticeDepth > 0) return;
    TellHazardFault(std::exchange(noticedHazardFault, HazardFault::kNone),
                    std::exchange(noticedHazardReason, std::string()));
}

void NoteHazardFault(HazardFault fault, const std::string& reason) {
    if (hazardNoticeDepth == 0) {
        TellHazardFault(fault, reason);
    } else if (noticedHazardFault == HazardFault::kNone) {
        noticedHazardFault = fault;
        noticedHazardReason = reason;
    }
}
