// The program sets the C library's heap in its own process, first thing in main: it starts once,
// as itself, under its own name, and through the dynamic loader as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

#include "shell/Uprogram.h"

namespace {

TEST(HeapSettings, LeftToAnEnvironmentThatSetsTheHeap) {
    const struct {
        std::vector<const char*> environment;
        bool setsHeap;
    } cases[] = {
        {{nullptr}, false},
        {{"HOME=/root", "GLIBC_TUNABLES=glibc.rtld.nns=2", nullptr}, false},
        {{"HOME=/root", "GLIBC_TUNABLES=glibc.rtld.nns=2:glibc.malloc.arena_max=4", nullptr},
         true},
        {{"MALLOC_ARENA_MAX=2", nullptr}, true},
        {{"MALLOC_TOP_PAD_=0", "HOME=/root", nullptr}, true},
        // A name that only ends like a setting, or a value that names one.
        {{"MY_GLIBC_TUNABLES=glibc.malloc.arena_max=4", "NOTE=MALLOC_ARENA_MAX", nullptr}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment.size());
        EXPECT_EQ(HeapSetByEnvironment(c.environment.data()), c.setsHeap);
    }
    EXPECT_FALSE(HeapSetByEnvironment(nullptr));
}

constexpr int kChildRan = 42;

// Run by the test below as a fresh process: the heap set as main sets it, then the process is
// still the one started, under the name it was started with and with its arguments (this test
// runs only when its filter reached gtest); its exit status says it ran through.
TEST(ProgramStart, DISABLED_Child) {
    SetHeapForAnalysis();
    const char* name = std::getenv("VAK_START_NAME");
    ASSERT_NE(name, nullptr);
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(comm, std::string(name).substr(0, 15));
#if !defined(__SANITIZE_ADDRESS__)
    // The heap's room ahead is advised for huge pages (the sanitizer keeps a heap of its own).
    std::ifstream maps("/proc/self/smaps");
    bool inHeap = false, advised = false;
    for (std::string line; std::getline(maps, line);) {
        if (line.find('-') < line.find(' ') && line.find(' ') != std::string::npos)
            inHeap = line.ends_with("[heap]");
        else if (inHeap && line.starts_with("VmFlags:") && line.find(" hg") != std::string::npos)
            advised = true;
    }
    EXPECT_TRUE(advised);
#endif
    std::_Exit(HasFailure() ? 1 : kChildRan);
}

// The file of this program; empty when it cannot be told.
std::string SelfPath() {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    return n > 0 ? std::string(self, static_cast<size_t>(n)) : std::string();
}

// The dynamic loader this program was linked for.
std::string Loader() {
    std::string loader;
    dl_iterate_phdr(
        [](dl_phdr_info* info, size_t, void* out) {
            for (int i = 0; i < info->dlpi_phnum; ++i)
                if (info->dlpi_phdr[i].p_type == PT_INTERP)
                    *static_cast<std::string*>(out) =
                        reinterpret_cast<const char*>(info->dlpi_addr + info->dlpi_phdr[i].p_vaddr);
            return 1; // the program itself comes first
        },
        &loader);
    return loader;
}

// Starts this test program again, directly or through the loader, on the child test; its exit
// status.
int StartChild(bool throughLoader, const std::string& expectedName) {
    std::string program = SelfPath();
    if (program.empty()) return -1;
    std::string loader = Loader();
    std::string filter = "--gtest_filter=ProgramStart.DISABLED_Child";
    std::string disabled = "--gtest_also_run_disabled_tests";
    std::vector<char*> argv;
    if (throughLoader) argv.push_back(loader.data());
    argv.insert(argv.end(), {program.data(), filter.data(), disabled.data(), nullptr});
    const pid_t child = ::fork();
    if (child < 0) return -1;
    if (child == 0) {
        ::setenv("VAK_START_NAME", expectedName.c_str(), 1);
        ::execv(argv[0], argv.data());
        ::_exit(126);
    }
    int status = 0;
    if (::waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
    return WEXITSTATUS(status);
}

TEST(ProgramStart, OnceAsItselfAndThroughTheLoader) {
    const std::string loader = Loader();
    ASSERT_FALSE(loader.empty());
    const std::string self = SelfPath();
    ASSERT_FALSE(self.empty());
    const auto base = [](const std::string& path) { return path.substr(path.rfind('/') + 1); };
    EXPECT_EQ(StartChild(false, base(self)), kChildRan);
    // Through the loader the process bears the loader's name; the program gets its own
    // arguments, not a restart that takes the first of them for the program.
    EXPECT_EQ(StartChild(true, base(loader)), kChildRan);
}

} // namespace
