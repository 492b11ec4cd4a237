// The program starts once, as itself, under its own name, and through the dynamic loader as well.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include <link.h>
#include <sys/wait.h>
#include <unistd.h>

namespace {

constexpr int kChildRan = 42;

// Run by the test below as a fresh process: the process is the one started, under the name it
// was started with and with its arguments (this test runs only when its filter reached gtest);
// its exit status says it ran through.
TEST(ProgramStart, DISABLED_Child) {
    const char* name = std::getenv("VAK_START_NAME");
    ASSERT_NE(name, nullptr);
    std::string comm;
    std::getline(std::ifstream("/proc/self/comm"), comm);
    EXPECT_EQ(comm, std::string(name).substr(0, 15));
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
