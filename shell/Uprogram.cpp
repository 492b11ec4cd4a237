#include "shell/Uprogram.h"

#include <cstdint>
#include <cstdlib>
#include <cstring>

#if defined(__linux__) && defined(__GLIBC__)
#include <malloc.h>
#include <sys/mman.h>
#include <unistd.h>
#endif

extern char** environ;

std::string programFolder;

bool HeapSetByEnvironment(const char* const* environment) {
    if (!environment) return false;
    for (const char* const* e = environment; *e; ++e) {
        if (std::strncmp(*e, "MALLOC_", 7) == 0) return true;
        if (std::strncmp(*e, "GLIBC_TUNABLES=", 15) == 0 && std::strstr(*e, "glibc.malloc."))
            return true;
    }
    return false;
}

void SetHeapForAnalysis() {
#if defined(__linux__) && defined(__GLIBC__)
    if (HeapSetByEnvironment(environ)) return;
    constexpr int kTopPad = 64 << 20;
    // The largest the library takes; it grows its own threshold up to this as blocks are freed,
    // which a fixed top pad or trim threshold would otherwise stop.
    constexpr int kMapThreshold = 32 << 20;
    mallopt(M_ARENA_MAX, 1);
    mallopt(M_MMAP_THRESHOLD, kMapThreshold);
    mallopt(M_TRIM_THRESHOLD, -1);
    mallopt(M_TOP_PAD, kTopPad);
    // A block larger than the room left at the heap's top grows the heap by the pad; freed, it
    // goes back to the top, which stays. That room, still untouched, is advised for huge pages:
    // the system then maps it 2 MB at a time as it is first written.
    const auto top = reinterpret_cast<uintptr_t>(::sbrk(0));
    const struct mallinfo2 info = ::mallinfo2();
    if (void* block = std::malloc(info.keepcost + 4096)) std::free(block);
    const auto grown = reinterpret_cast<uintptr_t>(::sbrk(0));
    const auto page = static_cast<uintptr_t>(::sysconf(_SC_PAGESIZE));
    const uintptr_t from = (top + page - 1) & ~(page - 1);
    if (top != static_cast<uintptr_t>(-1) && grown > from)
        ::madvise(reinterpret_cast<void*>(from), grown - from, MADV_HUGEPAGE);
#endif
}
