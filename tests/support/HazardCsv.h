#pragma once
// The published hazard grid as the project's CSV holds it, and the annex's interpolation for a
// site worked out from it by hand: the four vertices of the grid mesh that contains the site
// (a point, a row's east neighbour, and the two one row south), their average by the inverse of
// their distance on the ground, logarithmic between return periods. What the program's grid
// search and weights are checked against; it reads nothing of the program.
#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <fstream>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/PointNumber.h"

namespace hazardcsv {

inline constexpr std::array<double, 9> kPeriods = {30, 50, 72, 101, 140, 201, 475, 975, 2475};

struct Point {
    int id = 0;
    long lon = 0, lat = 0;                  // thousandths of a degree, as the grid file keeps them
    std::array<double, 9> ag{}, f0{}, tc{}; // g, plain, seconds
};

// A decimal text in thousandths, rounded half up at the fourth decimal as the grid file's
// builder does.
inline long Thousandths(const std::string& text) {
    const size_t dot = text.find('.');
    long v = std::stol(text.substr(0, dot)) * 1000;
    if (dot == std::string::npos) return v;
    const std::string decimals = text.substr(dot + 1) + "0000";
    return v + std::stol(decimals.substr(0, 3)) + (decimals[3] >= '5' ? 1 : 0);
}

inline const std::map<int, Point>& Grid() {
    static const std::map<int, Point> grid = [] {
        std::map<int, Point> points;
        std::ifstream in(std::string(VAK_TEST_DATA) + "/../../data/hazard-grid-ntc2008.csv");
        std::string line;
        std::getline(in, line); // the header
        while (std::getline(in, line)) {
            std::vector<std::string> f;
            std::istringstream fields(line);
            for (std::string v; std::getline(fields, v, ',');)
                f.push_back(v);
            if (f.size() != 30) continue;
            Point p;
            p.id = std::stoi(f[0]);
            p.lon = Thousandths(f[1]);
            p.lat = Thousandths(f[2]);
            for (size_t t = 0; t < 9; ++t) {
                p.ag[t] = PointNumber(f[3 + t]);
                p.f0[t] = PointNumber(f[12 + t]);
                p.tc[t] = PointNumber(f[21 + t]);
            }
            points[p.id] = p;
        }
        return points;
    }();
    return grid;
}

struct Hazard {
    double ag = 0, f0 = 0, tc = 0;
    std::array<int, 4> ids{}; // the vertices used, north-west first
};

// Twice the signed area of the triangle a, b, c.
inline long long Area2(const Point& a, const Point& b, long lon, long lat) {
    return static_cast<long long>(b.lon - a.lon) * (lat - a.lat) -
           static_cast<long long>(b.lat - a.lat) * (lon - a.lon);
}

inline bool InTriangle(const Point& a, const Point& b, const Point& c, long lon, long lat) {
    const long long d1 = Area2(a, b, lon, lat), d2 = Area2(b, c, lon, lat),
                    d3 = Area2(c, a, lon, lat);
    const bool negative = d1 < 0 || d2 < 0 || d3<0, positive = d1> 0 || d2 > 0 || d3 > 0;
    return !(negative && positive);
}

// The four vertices the annex averages for a site: the grid point it stands on four times, or
// the corners of the mesh that contains it, north-west first and around; on a side two meshes
// share, the first in the grid's numbering. None where no whole mesh holds the site.
using Mesh = std::array<const Point*, 4>;

inline std::optional<Mesh> MeshAt(long lon, long lat) {
    // Every whole mesh, binned by the tenths of a degree of longitude it spans.
    struct Indexed {
        std::vector<Mesh> meshes;
        std::map<long, std::vector<size_t>> bins;
    };
    static const Indexed index = [] {
        Indexed x;
        const auto& grid = Grid();
        for (const auto& [id, p] : grid) {
            auto ne = grid.find(id + 1), sw = grid.find(id + 222), se = grid.find(id + 223);
            if (ne == grid.end() || sw == grid.end() || se == grid.end()) continue;
            x.meshes.push_back({&p, &ne->second, &se->second, &sw->second});
            long west = p.lon, east = p.lon;
            for (const Point* q : x.meshes.back()) {
                west = std::min(west, q->lon);
                east = std::max(east, q->lon);
            }
            for (long bin = west / 100; bin <= east / 100; ++bin)
                x.bins[bin].push_back(x.meshes.size() - 1);
        }
        return x;
    }();
    for (const auto& [id, p] : Grid())
        if (p.lon == lon && p.lat == lat) return Mesh{&p, &p, &p, &p};
    auto bin = index.bins.find(lon / 100);
    if (bin == index.bins.end()) return std::nullopt;
    // The bins list meshes in the order of the grid's numbering.
    for (size_t m : bin->second) {
        const Mesh& q = index.meshes[m];
        // The mesh as two triangles: north-west, north-east, south-east and north-west,
        // south-east, south-west.
        if (InTriangle(*q[0], *q[1], *q[2], lon, lat) || InTriangle(*q[0], *q[2], *q[3], lon, lat))
            return q;
    }
    return std::nullopt;
}

// The great-circle distance between two points given in thousandths of a degree.
inline double GroundKm(long lon1, long lat1, long lon2, long lat2) {
    const double radians = 3.141592653589793 / 180.0 / 1000.0;
    const double a = std::sin((lat2 - lat1) * radians / 2),
                 b = std::sin((lon2 - lon1) * radians / 2);
    const double h = a * a + std::cos(lat1 * radians) * std::cos(lat2 * radians) * b * b;
    return 2 * 6371.0 * std::atan2(std::sqrt(h), std::sqrt(1 - h));
}

// The distance the release before weighted the vertices by: degrees of longitude and latitude
// taken alike, as on a flat map.
inline double FlatKm(long lon1, long lat1, long lon2, long lat2) {
    const double radians = 3.141592653589793 / 180.0 / 1000.0;
    return 6371.0 * radians * std::hypot(double(lon2 - lon1), double(lat2 - lat1));
}

enum class Distance { Ground, Flat };

// The annex's values at a site from the vertices given, for a return period.
inline Hazard Interpolate(const Mesh& corners, long lon, long lat, double period,
                          Distance distance = Distance::Ground) {
    // Inverse distances on the ground, by the haversine formula on a sphere of 6371 km.
    auto average = [&](size_t t, auto value) {
        double num = 0, den = 0;
        for (const Point* q : corners) {
            const double d =
                std::max(distance == Distance::Ground ? GroundKm(q->lon, q->lat, lon, lat)
                                                      : FlatKm(q->lon, q->lat, lon, lat),
                         1e-9);
            num += value(*q, t) / d;
            den += 1 / d;
        }
        return num / den;
    };
    size_t hi = 0;
    while (hi < 8 && kPeriods[hi] < period)
        ++hi;
    const size_t lo = hi > 0 && kPeriods[hi] > period ? hi - 1 : hi;
    auto interpolate = [&](auto value) {
        const double a = average(lo, value);
        if (lo == hi) return a;
        const double b = average(hi, value);
        const double x =
            std::log10(period / kPeriods[lo]) / std::log10(kPeriods[hi] / kPeriods[lo]);
        return std::pow(10.0, std::log10(a) + std::log10(b / a) * x);
    };
    Hazard h;
    h.ag = interpolate([](const Point& q, size_t t) { return q.ag[t]; });
    h.f0 = interpolate([](const Point& q, size_t t) { return q.f0[t]; });
    h.tc = interpolate([](const Point& q, size_t t) { return q.tc[t]; });
    for (size_t i = 0; i < 4; ++i)
        h.ids[i] = corners[i]->id;
    return h;
}

// The annex's values at a site; none where no whole mesh holds it.
inline std::optional<Hazard> AtSite(long lon, long lat, double period,
                                    Distance distance = Distance::Ground) {
    const auto mesh = MeshAt(lon, lat);
    if (!mesh) return std::nullopt;
    return Interpolate(*mesh, lon, lat, period, distance);
}

} // namespace hazardcsv
