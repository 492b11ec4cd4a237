// The program starts itself again once with the C library's heap settings, and gives what it
// starts in turn the environment it was given.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include <sys/wait.h>
#include <unistd.h>

#include "shell/Uprogram.h"

namespace {

TEST(HeapSettings, AreAddedToWhatTheProgramIsGivenUnlessItSetsTheHeap) {
    const std::string heap = kHeapTunables;
    EXPECT_EQ(HeapTunablesFor(nullptr), heap);
    EXPECT_EQ(HeapTunablesFor(""), heap);
    EXPECT_EQ(HeapTunablesFor("glibc.rtld.nns=2"), "glibc.rtld.nns=2:" + heap);
    EXPECT_EQ(HeapTunablesFor("glibc.malloc.arena_max=4"), std::nullopt);
}

// Run by the restart below, as the restarted process: the settings are in force there.
TEST(HeapSettings, DISABLED_RestartedProcess) {
    const char* tunables = std::getenv("GLIBC_TUNABLES");
    ASSERT_NE(tunables, nullptr);
    EXPECT_EQ(std::string(tunables), std::string("glibc.rtld.nns=2:") + kHeapTunables);
    // What the program starts from here sees the environment the program was given.
    RestartWithHeapSettings(nullptr);
    EXPECT_STREQ(std::getenv("GLIBC_TUNABLES"), "glibc.rtld.nns=2");
    EXPECT_EQ(std::getenv("VAK_HEAP_RESTARTED"), nullptr);
    EXPECT_EQ(std::getenv("VAK_GIVEN_GLIBC_TUNABLES"), nullptr);
}

TEST(HeapSettings, TheProgramStartsItselfAgainOnceWithThem) {
    const pid_t child = ::fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        ::setenv("GLIBC_TUNABLES", "glibc.rtld.nns=2", 1);
        char self[] = "test_shell";
        char filter[] = "--gtest_filter=HeapSettings.DISABLED_RestartedProcess";
        char disabled[] = "--gtest_also_run_disabled_tests";
        char* argv[] = {self, filter, disabled, nullptr};
        RestartWithHeapSettings(argv);
        ::_exit(3); // not restarted
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
}

} // namespace
