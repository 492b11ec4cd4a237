#include "shell/Uprogram.h"

#include <cstdlib>
#include <cstring>

#include <unistd.h>

std::string programFolder;

const char* const kHeapTunables = "glibc.malloc.hugetlb=1:glibc.malloc.arena_max=1";

namespace {

// Set in the restarted process: "1" and, when the program was given one, its own GLIBC_TUNABLES.
constexpr const char* kRestarted = "VAK_HEAP_RESTARTED";
constexpr const char* kGivenTunables = "VAK_GIVEN_GLIBC_TUNABLES";

void PutBack(const char* name, const char* value) {
    if (value)
        ::setenv(name, value, 1);
    else
        ::unsetenv(name);
}

} // namespace

std::optional<std::string> HeapTunablesFor(const char* given) {
    if (!given || !*given) return std::string(kHeapTunables);
    if (std::strstr(given, "glibc.malloc.")) return std::nullopt;
    return std::string(given) + ":" + kHeapTunables;
}

void RestartWithHeapSettings(char** argv) {
#if defined(__linux__) && defined(__GLIBC__)
    if (std::getenv(kRestarted)) {
        const char* given = std::getenv(kGivenTunables);
        PutBack("GLIBC_TUNABLES", given);
        ::unsetenv(kGivenTunables);
        ::unsetenv(kRestarted);
        return;
    }
    if (!argv || !argv[0]) return;
    const char* given = std::getenv("GLIBC_TUNABLES");
    const std::optional<std::string> tunables = HeapTunablesFor(given);
    if (!tunables) return;
    const std::string kept = given ? given : "";
    ::setenv(kRestarted, "1", 1);
    if (given) ::setenv(kGivenTunables, kept.c_str(), 1);
    ::setenv("GLIBC_TUNABLES", tunables->c_str(), 1);
    ::execv("/proc/self/exe", argv);
    // Not restarted (no /proc): the program runs on with the library's own settings.
    PutBack("GLIBC_TUNABLES", given ? kept.c_str() : nullptr);
    ::unsetenv(kGivenTunables);
    ::unsetenv(kRestarted);
#else
    (void)argv;
#endif
}
