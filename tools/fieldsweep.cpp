// The field-extremes sweep: every 16- and 32-bit integer field of a project file set, one at a
// time, to -1 and to the two extremes of its width; each file that still loads is analysed,
// drawn, reported and saved (tests/support/ProjectWorkout.h). Built with the tests, so it runs
// under the sanitizers, which stop it at the first fault after the case line it printed.
//
//   build/fieldsweep [--analysed] [--every] [--shard I/N] [--from K] FILE.vak
//
// --analysed runs the analysis first and sweeps the analysed copy (results included); --every
// alters the field in every record instead of in the first record of each kind; --shard runs
// every N-th case from the I-th, for parallel runs; --from skips the cases before case K, to go
// on with a sweep that was stopped. The exit status is 1 when a case found a save that failed or
// left results out.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <cxxabi.h>
#include <unistd.h>

#include "analysis/Unsismici.h"
#include "model/Ueedf.h"
#include "shell/Unflux.h"
#include "shell/Uprogram.h"
#include "tests/support/ProjectWorkout.h"

namespace {

std::string Demangle(const char* name) {
    int status = 0;
    char* d = abi::__cxa_demangle(name, nullptr, nullptr, &status);
    std::string out = status == 0 && d ? d : name;
    std::free(d);
    return out;
}

struct Case {
    binio::FieldSpan field;
    int64_t value;
};

std::vector<Case> Cases(const std::vector<binio::FieldSpan>& fields, bool every) {
    std::set<std::pair<std::string, size_t>> seen;
    std::vector<Case> out;
    for (const binio::FieldSpan& f : fields) {
        const bool bare = f.fieldOffset == 0 && (std::strcmp(f.record, "i16") == 0 ||
                                                 std::strcmp(f.record, "i32") == 0);
        if (!every && !bare && !seen.insert({f.record, f.fieldOffset}).second) continue;
        const int64_t lo = f.width == 2 ? std::numeric_limits<int16_t>::min()
                                        : std::numeric_limits<int32_t>::min();
        const int64_t hi = f.width == 2 ? std::numeric_limits<int16_t>::max()
                                        : std::numeric_limits<int32_t>::max();
        for (int64_t v : {int64_t{-1}, lo, hi}) out.push_back({f, v});
    }
    return out;
}

void Put(std::vector<uint8_t>& image, const binio::FieldSpan& f, int64_t v) {
    if (f.width == 2) binio::Put16(image.data() + f.offset, static_cast<int16_t>(v));
    else binio::Put32(image.data() + f.offset, static_cast<uint32_t>(v));
}

int64_t Get(const std::vector<uint8_t>& image, const binio::FieldSpan& f) {
    return f.width == 2 ? binio::Get16(image.data() + f.offset)
                        : static_cast<int32_t>(binio::Get32(image.data() + f.offset));
}

} // namespace

int main(int argc, char** argv) {
    bool analysed = false, every = false;
    long shard = 0, shards = 1, from = 0;
    std::string path;
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if (a == "--analysed") analysed = true;
        else if (a == "--every") every = true;
        else if (a == "--shard" && i + 1 < argc && std::sscanf(argv[++i], "%ld/%ld", &shard, &shards) == 2 &&
                 shards > 0 && shard >= 0 && shard < shards) {
        } else if (a == "--from" && i + 1 < argc && std::sscanf(argv[++i], "%ld", &from) == 1 &&
                   from >= 0) {
        } else if (a[0] != '-') path = a;
        else {
            path.clear();
            break;
        }
    }
    if (path.empty()) {
        std::fprintf(stderr, "usage: %s [--analysed] [--every] [--shard I/N] [--from K] FILE.vak\n", argv[0]);
        return 2;
    }
    const char* folder = std::getenv("VAK_PROGRAM_FOLDER");
    programFolder = std::string(folder ? folder : VAK_PROGRAM_FOLDER) + "/";
    NewModel();
    ResetCurrentItems();
    std::ifstream in(path, std::ios::binary);
    const std::vector<uint8_t> file((std::istreambuf_iterator<char>(in)), {});
    if (!LoadProjectImage(file)) {
        std::fprintf(stderr, "%s: does not load\n", path.c_str());
        return 2;
    }
    if (analysed) workout::Analyse();
    std::vector<uint8_t> base;
    std::vector<binio::FieldSpan> fields;
    if (!BuildProjectImage(base, nullptr, &fields)) {
        std::fprintf(stderr, "%s: cannot be saved\n", path.c_str());
        return 2;
    }
    const std::vector<Case> cases = Cases(fields, every);
    std::fprintf(stderr, "%zu bytes, %zu fields, %zu cases\n", base.size(), fields.size(), cases.size());
    // Each case's report in the scratch folder (TMPDIR when given: a test run's own).
    const std::string report = (std::filesystem::temp_directory_path() /
                                ("vak_fieldsweep_" + std::to_string(::getpid()) + ".rtf"))
                                   .string();
    std::fprintf(stderr, "each case's report: %s\n", report.c_str());
    int findings = 0, loaded = 0, run = 0;
    for (size_t i = static_cast<size_t>(shard); i < cases.size(); i += static_cast<size_t>(shards)) {
        const Case& c = cases[i];
        if (static_cast<long>(i) < from || Get(base, c.field) == c.value) continue;
        std::vector<uint8_t> image = base;
        Put(image, c.field, c.value);
        const std::string name = Demangle(c.field.record) + "+" + std::to_string(c.field.fieldOffset) +
                                 " at " + std::to_string(c.field.offset) + " = " + std::to_string(c.value);
        // The line goes out before the run, so that a sanitizer report follows its case.
        std::fprintf(stderr, "case %zu: %s\n", i, name.c_str());
        FreeModel();
        NewModel();
        ResetCurrentItems();
        ++run;
        workout::Findings found;
        if (workout::Run(image, report, found)) ++loaded;
        for (const std::string& f : found.lines) {
            std::fprintf(stdout, "FINDING case %zu: %s: %s\n", i, name.c_str(), f.c_str());
            ++findings;
        }
        std::fflush(stdout);
    }
    std::fprintf(stderr, "%d cases run, %d loaded, %d findings\n", run, loaded, findings);
    FreeModel();
    return findings ? 1 : 0;
}
