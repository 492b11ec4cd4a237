#pragma once
// Programs that are not ours, started by the tests to read back what ours wrote (LibreOffice,
// pandoc, unrtf, Python's ezdxf) or to build what they check. Each is started with its own list
// of arguments and no shell in between, so a path with blanks, quotes or accented letters reaches
// it as it is; its output comes back through a pipe. A program that is not there, cannot start or
// is killed is told apart from one that ran and failed.
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace outsidereader {

struct Run {
    bool started = false; // the program was found and started
    int status = -1;      // its exit status; -1 when a signal ended it
    std::string output;   // what it wrote on its standard output (and errors, when asked)
    std::string why;      // why it did not start

    bool ok() const { return started && status == 0; }
    // What went wrong, for a test's message; empty when the program ran and exited with 0.
    std::string failure() const {
        if (!started) return "did not start: " + why;
        if (status < 0) return "was killed";
        if (status != 0) return "exited with status " + std::to_string(status);
        return {};
    }
};

// What becomes of the program's output.
enum class Output {
    Stdout,          // its standard output into Run::output, its errors thrown away
    StdoutAndErrors, // both into Run::output
    Discard,         // both thrown away
};

// Runs argv[0], looked for on PATH when it holds no '/', with env's "NAME=value" settings over
// this process's environment, and waits for it to end. The program runs under a UTF-8 locale
// (C.UTF-8) unless env names its own: under none (LANG unset) LibreOffice writes the accented
// letters of a path in Latin-1, and so makes its profile in a folder beside ours.
inline Run Start(const std::vector<std::string>& argv, Output output = Output::Stdout,
                 std::vector<std::string> env = {}) {
    Run run;
    if (argv.empty()) {
        run.why = "no program";
        return run;
    }
    const auto named = [&env](const std::string& name) {
        for (const std::string& o : env)
            if (o.substr(0, o.find('=')) == name) return true;
        return false;
    };
    if (!named("LC_ALL")) env.push_back("LC_ALL=C.UTF-8");
    std::vector<std::string> envText;
    for (char** e = environ; *e; ++e) {
        const std::string setting = *e;
        if (!named(setting.substr(0, setting.find('=')))) envText.push_back(setting);
    }
    envText.insert(envText.end(), env.begin(), env.end());
    std::vector<char*> args, envp;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    for (const std::string& e : envText) envp.push_back(const_cast<char*>(e.c_str()));
    envp.push_back(nullptr);

    const bool capture = output != Output::Discard;
    int fds[2] = {-1, -1};
    if (capture && ::pipe2(fds, O_CLOEXEC) != 0) {
        run.why = std::string("pipe: ") + std::strerror(errno);
        return run;
    }
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
    if (capture) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDOUT_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
    }
    if (output == Output::StdoutAndErrors) {
        posix_spawn_file_actions_adddup2(&actions, fds[1], STDERR_FILENO);
    } else {
        posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
    }
    pid_t pid = 0;
    const int spawned =
        ::posix_spawnp(&pid, args[0], &actions, nullptr, args.data(), envp.data());
    posix_spawn_file_actions_destroy(&actions);
    if (capture) ::close(fds[1]);
    if (spawned != 0) {
        if (capture) ::close(fds[0]);
        run.why = argv[0] + ": " + std::strerror(spawned);
        return run;
    }
    run.started = true;
    if (capture) {
        char buf[65536];
        for (;;) {
            const ssize_t n = ::read(fds[0], buf, sizeof buf);
            if (n < 0 && errno == EINTR) continue;
            if (n <= 0) break;
            run.output.append(buf, static_cast<size_t>(n));
        }
        ::close(fds[0]);
    }
    int status = 0;
    while (::waitpid(pid, &status, 0) < 0) {
        if (errno != EINTR) {
            run.why = std::string("waitpid: ") + std::strerror(errno);
            return run;
        }
    }
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    return run;
}

// Whether program is there to be started: an executable file at that path when it holds a '/',
// else on PATH.
inline bool Installed(const std::string& program) {
    if (program.find('/') != std::string::npos) return ::access(program.c_str(), X_OK) == 0;
    const char* path = std::getenv("PATH");
    const std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t start = 0;;) {
        const size_t colon = dirs.find(':', start);
        const std::string dir = dirs.substr(start, colon - start);
        const std::string file = (dir.empty() ? std::string(".") : dir) + "/" + program;
        if (::access(file.c_str(), X_OK) == 0 && !std::filesystem::is_directory(file)) return true;
        if (colon == std::string::npos) return false;
        start = colon + 1;
    }
}

// A file URL for a local path, as LibreOffice's -env: settings take it: absolute, with every byte
// but the unreserved ones and '/' percent-encoded (RFC 3986), UTF-8 letters byte by byte.
inline std::string FileUrl(const std::filesystem::path& path) {
    static const char* hex = "0123456789ABCDEF";
    std::string url = "file://";
    for (const unsigned char c : std::filesystem::absolute(path).string()) {
        if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') ||
            c == '-' || c == '.' || c == '_' || c == '~' || c == '/') {
            url += static_cast<char>(c);
        } else {
            url += '%';
            url += hex[c >> 4];
            url += hex[c & 15];
        }
    }
    return url;
}

} // namespace outsidereader
