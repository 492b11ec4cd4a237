#pragma once
// Runs this benchmark program again as a fresh process, so that a measure starts where a user's
// program starts: nothing mapped, no driver loaded, no page touched.

#include <cerrno>
#include <string>
#include <vector>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace bench {

// Starts /proc/self/exe with the given arguments and collects what it writes on its standard
// output; true when it ran and exited with 0.
inline bool RunThisProgramAgain(const std::vector<std::string>& args, std::string& out) {
    char self[4096];
    const ssize_t n = ::readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return false;
    self[n] = 0;
    std::vector<std::string> words(args);
    std::vector<char*> argv{self};
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    int fds[2];
    if (::pipe(fds) != 0) return false;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    pid_t pid = 0;
    const bool spawned = posix_spawn(&pid, self, &actions, nullptr, argv.data(), environ) == 0;
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[1]);
    out.clear();
    char buf[256];
    while (spawned) {
        const ssize_t r = ::read(fds[0], buf, sizeof buf);
        if (r < 0 && errno == EINTR) continue;
        if (r <= 0) break;
        out.append(buf, static_cast<size_t>(r));
    }
    ::close(fds[0]);
    int status = 0;
    if (spawned) {
        while (::waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
    }
    return spawned && WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

}  // namespace bench
