#pragma once
// What the benchmarks read of their own process, and the checked project a benchmark hands to a
// fresh process of its own (bench/FreshProcess.h).
#include <filesystem>
#include <string>

#include <sys/resource.h>
#include <unistd.h>

#include "model/Unfiles.h"
#include "shell/Ucommands.h"
#include "shell/Unflux.h"
#include "tests/support/NoCommandWindows.h"

namespace bench {

// What the process has used so far, all its threads together, those ended included.
struct Usage {
    double cpuMs = 0;
    long faults = 0;
};

inline Usage UsageNow() {
    struct rusage u {};
    ::getrusage(RUSAGE_SELF, &u);
    const auto ms = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_usec) / 1e3;
    };
    return {ms(u.ru_utime) + ms(u.ru_stime), u.ru_minflt + u.ru_majflt};
}

// The model checked, with its analysis model, as the user saves it, written into the scratch
// folder under a name of this process's own, and freed; the file's path, or empty when the model
// did not check or could not be written.
inline std::string SaveCheckedAndFree(const std::string& name) {
    NoCommandWindows windows;
    ModelCheckCommand(windows);
    const std::string path = (std::filesystem::temp_directory_path() /
                              (name + "_" + std::to_string(::getpid()) + ".vak"))
                                 .string();
    const bool saved = modelState[5] && SaveProject(path);
    FreeModel();
    return saved ? path : std::string();
}

} // namespace bench
