#include "output/Undxfreader.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <memory>
#include <new>
#include <system_error>

#include <unistd.h>

#include "model/Usafefile.h"
#include "resources/Cp1252.h"

DxfBackgroundSettings dxfBackgroundSettings;
cDxfReader* dxfBackground = nullptr;

namespace {

constexpr int32_t kCapacityStep = 1000;
constexpr int64_t kSnapReach = 60;

struct FileCloser {
    void operator()(std::FILE* f) const { std::fclose(f); }
};

bool IsSpace(int c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v';
}

// Toward zero, saturated at 2^62 so that the placement sums cannot overflow; NaN gives 0.
int64_t Trunc64(double v) {
    constexpr double kLimit = 4611686018427387904.0;
    if (std::isnan(v)) return 0;
    if (v >= kLimit) return int64_t{1} << 62;
    if (v <= -kLimit) return -(int64_t{1} << 62);
    return static_cast<int64_t>(v);
}

// A placed coordinate: trunc(o + s * v), kept inside the 32-bit plan.
int32_t Place(int64_t o, double s, double v) {
    return TruncToInt32(static_cast<double>(o) + s * v);
}

enum class Number { kNone, kValue, kBad };

// The leading number of a token, read as the C number scan would but whatever the locale.
// Tokens that are not numbers give kNone; infinities, NaN and overflow give kBad.
Number ScanNumber(const char* token, double& out) {
    const char* p = token;
    bool negative = false;
    if (*p == '+' || *p == '-') negative = *p++ == '-';
    if (*p == '+' || *p == '-') return Number::kNone;
    const char* end = p + std::strlen(p);
    double v = 0;
    auto r = std::from_chars(p, end, v, std::chars_format::general);
    if (r.ec == std::errc::invalid_argument) return Number::kNone;
    if (r.ec == std::errc::result_out_of_range) {
        // Below the smallest double the value is zero; above the largest it is unreadable.
        std::string_view t(p, static_cast<size_t>(end - p));
        if (t.find("e-") == std::string_view::npos && t.find("E-") == std::string_view::npos)
            return Number::kBad;
        v = 0;
    }
    if (!std::isfinite(v)) return Number::kBad;
    out = negative ? -v : v;
    return Number::kValue;
}

} // namespace

cDxfReader::cDxfReader() : m_capacity(kCapacityStep) {
    m_lines.reserve(static_cast<size_t>(m_capacity));
}

cDxfReader::~cDxfReader() = default;

bool cDxfReader::ReadTextLine(std::FILE* file, char* buffer, size_t size) {
    int c = std::getc(file);
    if (c == EOF) return false;
    size_t n = 0;
    // A line longer than the buffer keeps its first characters; the rest is passed over so that
    // it does not pose as the next line.
    while (c != EOF && c != '\n' && c != '\r') {
        if (n < size - 1) buffer[n++] = static_cast<char>(c);
        c = std::getc(file);
    }
    if (c == '\r') {
        c = std::getc(file);
        if (c != '\n' && c != EOF) std::ungetc(c, file);
    }
    while (n > 0 && IsSpace(static_cast<unsigned char>(buffer[n - 1]))) --n;
    buffer[n] = '\0';
    size_t lead = 0;
    while (lead < n && IsSpace(static_cast<unsigned char>(buffer[lead]))) ++lead;
    if (lead > 0) std::memmove(buffer, buffer + lead, n - lead + 1);
    return true;
}

bool cDxfReader::ReadGroup(std::FILE* file, Group& g) {
    if (!ReadTextLine(file, m_code, sizeof m_code) ||
        !ReadTextLine(file, m_token, sizeof m_token))
        return false;
    const char* end = m_code + std::strlen(m_code);
    int code = -1;
    auto r = std::from_chars(m_code, end, code);
    g.code = r.ec == std::errc{} && r.ptr == end ? code : -1;
    g.value = m_token;
    return true;
}

void cDxfReader::SetLineCount(int32_t n) {
    // Doubling keeps the copies of a growing table linear in the number of lines.
    while (n > m_capacity)
        m_capacity = m_capacity > std::numeric_limits<int32_t>::max() / 2
                         ? std::numeric_limits<int32_t>::max()
                         : 2 * m_capacity;
    m_lines.reserve(static_cast<size_t>(m_capacity));
    m_lines.resize(static_cast<size_t>(n), cDxfLine{});
    m_count = n;
}

bool cDxfReader::ReadLineEntity(std::FILE* file, Group& g) {
    cDxfLine line{};
    bool sound = true;
    for (;;) {
        if (!ReadGroup(file, g)) return false;
        if (g.code == 0) break;
        double* target = nullptr;
        switch (g.code) {
        case 10: target = &line.start.x; break;
        case 20: target = &line.start.y; break;
        case 30: target = &line.start.z; break;
        case 11: target = &line.end.x; break;
        case 21: target = &line.end.y; break;
        case 31: target = &line.end.z; break;
        default: continue;
        }
        double v;
        switch (ScanNumber(m_token, v)) {
        case Number::kValue:
            if (std::fabs(v) <= kMaxCoordinate) *target = v;
            else sound = false;
            break;
        case Number::kBad: sound = false; break;
        case Number::kNone: break; // the coordinate stays as it was
        }
    }
    if (!sound) return true; // a whole entity, but not a line that can be placed
    if (m_count == std::numeric_limits<int32_t>::max()) return true;
    SetLineCount(m_count + 1);
    m_lines[static_cast<size_t>(m_count - 1)] = line;
    return true;
}

bool cDxfReader::Load(const std::string& fileName, std::string* reason) {
    // A FIFO or a device named as a drawing is refused at once, never waited on.
    std::string why;
    std::unique_ptr<std::FILE, FileCloser> file(OpenRegularStream(fileName, why));
    if (!file) {
        if (reason) *reason = why;
        return false;
    }
    if (reason) reason->clear();
    errno = 0;
    m_lines.clear();
    m_count = 0;
    int failure = 0;
    try {
        Group g;
        bool inEntities = false;
        while (!inEntities && ReadGroup(file.get(), g))
            inEntities = g.code == 2 && g.value == "ENTITIES";
        bool more = inEntities && ReadGroup(file.get(), g);
        while (more) {
            if (g.code == 0 && (g.value == "ENDSEC" || g.value == "EOF")) break;
            // The entity reader stops on the group 0 that starts the next entity.
            more = g.code == 0 && g.value == "LINE" ? ReadLineEntity(file.get(), g)
                                                    : ReadGroup(file.get(), g);
        }
    } catch (const std::bad_alloc&) {
        failure = ENOMEM;
    }
    // A file the disk failed to give whole, or one too large for the memory there is, is not
    // taken for a drawing of fewer lines: the reason is given and no line kept.
    if (!failure && std::ferror(file.get())) failure = errno ? errno : EIO;
    if (failure) {
        if (reason) *reason = SystemErrorText(failure);
        m_lines.clear();
        m_count = 0;
    }
    m_boxMin = {1e9, 1e9, 1e9};
    m_boxMax = {-1e9, -1e9, -1e9};
    for (const cDxfLine& l : m_lines) {
        for (const Vector3& p : {l.start, l.end}) {
            m_boxMin = {std::min(m_boxMin.x, p.x), std::min(m_boxMin.y, p.y),
                        std::min(m_boxMin.z, p.z)};
            m_boxMax = {std::max(m_boxMax.x, p.x), std::max(m_boxMax.y, p.y),
                        std::max(m_boxMax.z, p.z)};
        }
    }
    return m_count > 0;
}

void cDxfReader::PlaceOnPlan() {
    const double s = dxfBackgroundSettings.scale;
    const int64_t cx = Trunc64((m_boxMin.x + m_boxMax.x) * s * 0.5);
    const int64_t cy = Trunc64(s * (m_boxMin.y + m_boxMax.y) * 0.5);
    const int64_t w = Trunc64((m_boxMax.x - m_boxMin.x) * s);
    const int64_t h = Trunc64((m_boxMax.y - m_boxMin.y) * s);
    int64_t ox = 0, oy = 0;
    switch (dxfBackgroundSettings.quadrant) {
    case 0: ox = -cx, oy = -cy; break;
    case 1: ox = w / 2 - cx, oy = h / 2 - cy; break;
    case 2: ox = w / 2 - cx, oy = -cy - h / 2; break;
    case 3: ox = -cx - w / 2, oy = -cy - h / 2; break;
    case 4: ox = -cx - w / 2, oy = h / 2 - cy; break;
    default: break;
    }
    ox += dxfBackgroundSettings.offsetX;
    oy += dxfBackgroundSettings.offsetY;
    for (cDxfLine& l : m_lines) {
        l.planStart = {Place(ox, s, l.start.x), Place(oy, s, l.start.y)};
        l.planEnd = {Place(ox, s, l.end.x), Place(oy, s, l.end.y)};
    }
    m_planMin = {Place(ox, s, m_boxMin.x), Place(oy, s, m_boxMin.y)};
    m_planMax = {Place(ox, s, m_boxMax.x), Place(oy, s, m_boxMax.y)};
}

bool cDxfReader::SnapToEndpoint(IntPoint& p) const {
    int64_t best = kSnapReach * kSnapReach;
    const IntPoint* found = nullptr;
    for (const cDxfLine& l : m_lines) {
        for (const IntPoint* e : {&l.planStart, &l.planEnd}) {
            int64_t dx = std::llabs(int64_t{e->x} - p.x), dy = std::llabs(int64_t{e->y} - p.y);
            if (dx < kSnapReach && dy < kSnapReach && dx * dx + dy * dy < best) {
                best = dx * dx + dy * dy;
                found = e;
            }
        }
    }
    if (!found) return false;
    p = *found;
    return true;
}
