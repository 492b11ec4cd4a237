// Builds the hazard grid file TabellaSismica08.res from the published NTC 2008 grid (CSV):
// one 60-byte HazardRec per grid point, in the order of the CSV (ascending longitude).
// Decimal values are scaled exactly (no binary floating point) and rounded half up.
// Beside it, a C++ source with the SHA-256 of the file, compiled into the program: the grid
// reader takes no other content.
#include <cstdint>
#include <cstdio>
#include <fstream>
#include <iostream>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "analysis/Unsismici.h"
#include "model/Ubinio.h"
#include "model/Usha256.h"

namespace {

// A non-negative decimal text times 10^decimals, rounded half up; -1 when it does not parse.
long long ParseScaled(std::string_view text, int decimals) {
    long long value = 0;
    size_t i = 0;
    bool digits = false;
    for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        digits = true;
        if (value > 1000000000LL) return -1;
    }
    int taken = 0;
    bool roundUp = false;
    if (i < text.size() && text[i] == '.') {
        for (++i; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
            digits = true;
            if (taken < decimals) {
                value = value * 10 + (text[i] - '0');
                ++taken;
            } else if (taken == decimals) {
                roundUp = text[i] >= '5';
                ++taken;
            }
        }
    }
    if (!digits || i != text.size()) return -1;
    for (; taken < decimals; ++taken)
        value *= 10;
    return value + (roundUp ? 1 : 0);
}

std::vector<std::string_view> SplitFields(std::string_view line) {
    std::vector<std::string_view> out;
    size_t start = 0;
    while (true) {
        size_t comma = line.find(',', start);
        out.push_back(line.substr(start, comma == std::string_view::npos ? comma : comma - start));
        if (comma == std::string_view::npos) break;
        start = comma + 1;
    }
    return out;
}

std::string DigestSource(const Sha256Digest& digest) {
    std::string text =
        "// Written by tools/hazgen with the hazard grid file: the SHA-256 of its content.\n"
        "#include \"analysis/Unsismici.h\"\n\n"
        "const Sha256Digest builtHazardGridDigest = {";
    char hex[8];
    for (size_t i = 0; i < digest.size(); ++i) {
        std::snprintf(hex, sizeof hex, "%s0x%02x", i == 0 ? "" : ", ", digest[i]);
        text += hex;
    }
    return text + "};\n";
}

// Writes a new file beside the target and renames it over the target once it is complete.
bool WriteWhole(const std::string& path, std::span<const uint8_t> bytes) {
    const std::string tmp = path + ".tmp";
    FILE* out = std::fopen(tmp.c_str(), "wb");
    if (!out) {
        std::cerr << tmp << ": cannot create\n";
        return false;
    }
    bool written = std::fwrite(bytes.data(), 1, bytes.size(), out) == bytes.size();
    written = std::fclose(out) == 0 && written;
    if (!written || std::rename(tmp.c_str(), path.c_str()) != 0) {
        std::remove(tmp.c_str());
        std::cerr << path << ": cannot write\n";
        return false;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: hazgen GRID.csv OUTPUT.res DIGEST.cpp\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << argv[1] << ": cannot open\n";
        return 1;
    }
    std::vector<HazardRec> records;
    std::string line;
    int lineNo = 0;
    while (std::getline(in, line)) {
        ++lineNo;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (lineNo == 1 || line.empty()) continue; // header
        auto f = SplitFields(line);
        auto fail = [&](const char* what) {
            std::cerr << argv[1] << ":" << lineNo << ": " << what << "\n";
            return 1;
        };
        if (f.size() != 30) return fail("expected 30 fields");
        // Column scales: id as is, degrees to thousandths, ag in g to ten-thousandths,
        // F0 to hundredths, Tc* in seconds to hundredths.
        auto word = [&](size_t col, int decimals, uint16_t& out) {
            long long v = ParseScaled(f[col], decimals);
            if (v < 0 || v > 65535) return false;
            out = static_cast<uint16_t>(v);
            return true;
        };
        HazardRec r{};
        bool ok = word(0, 0, r.id) && word(1, 3, r.longitude) && word(2, 3, r.latitude);
        for (size_t i = 0; ok && i < 9; ++i)
            ok =
                word(3 + i, 4, r.ag[i]) && word(12 + i, 2, r.f0[i]) && word(21 + i, 2, r.tcStar[i]);
        if (!ok) return fail("value out of range or not a number");
        if (!records.empty() && r.longitude < records.back().longitude)
            return fail("records not sorted by longitude");
        records.push_back(r);
    }
    if (records.size() != kHazardGridRecords) {
        std::cerr << argv[1] << ": " << records.size() << " grid points, expected "
                  << kHazardGridRecords << "\n";
        return 1;
    }
    std::vector<uint8_t> bytes;
    binio::ByteWriter w(bytes);
    for (const HazardRec& r : records)
        w.record(r);

    const std::string source = DigestSource(Sha256(bytes));
    const auto sourceBytes =
        std::span(reinterpret_cast<const uint8_t*>(source.data()), source.size());
    return WriteWhole(argv[2], bytes) && WriteWhole(argv[3], sourceBytes) ? 0 : 1;
}
