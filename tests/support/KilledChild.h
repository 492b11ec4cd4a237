#pragma once
// A writer killed at every step, as a power cut or the system's out-of-memory killer would stop
// it: the body runs in a child this process traces, and the child is killed at the n-th system
// call of the body that changes a file (a write, a sync, a rename, a link, an unlink, a cut, a
// reservation, the making of a file, its mode, owner or attributes). A write of more than one
// byte is cut to half its length first, so that the kill lands inside it. Counting covers the
// body alone. KillAtEachStep runs the body killed at step 1, 2, ... until it runs to its end,
// and hands each killed run to a check; given an errno, it has that step's call fail with it
// instead, as a failing disk would, and lets the body run on.
#include <cerrno>
#include <csignal>
#include <cstddef>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include <fcntl.h>
#include <sys/ptrace.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/user.h>
#include <sys/wait.h>
#include <unistd.h>

#include "tests/support/OrdinaryUser.h"

namespace killedchild {

struct Run {
    bool killed = false; // killed at the step asked, or ran to its end
    int steps = 0;       // the steps it took
    std::string step;    // the call it was killed at, and how
    std::string out;     // what the body returned, when it ran to its end
    // Each step it took: the call, and for a write at an offset, a cut or a reservation its
    // offset (pwrite64), length (ftruncate) or end (fallocate), for a write its length.
    struct Call {
        std::string name;
        unsigned long long at = 0, length = 0;
    };
    std::vector<Call> calls;
};

#if defined(__x86_64__)

// The system calls that change files; a write's length is its third argument.
inline bool ChangesFiles(const user_regs_struct& r, bool& isWrite, const char*& name) {
    static const struct {
        unsigned long long nr;
        const char* name;
        bool write;
    } calls[] = {
        {SYS_write, "write", true},
        {SYS_pwrite64, "pwrite64", true},
        {SYS_writev, "writev", false},
        {SYS_pwritev, "pwritev", false},
        {SYS_ftruncate, "ftruncate", false},
        {SYS_truncate, "truncate", false},
        {SYS_fallocate, "fallocate", false},
        {SYS_fsync, "fsync", false},
        {SYS_fdatasync, "fdatasync", false},
        {SYS_rename, "rename", false},
        {SYS_renameat, "renameat", false},
        {SYS_renameat2, "renameat2", false},
        {SYS_link, "link", false},
        {SYS_linkat, "linkat", false},
        {SYS_unlink, "unlink", false},
        {SYS_unlinkat, "unlinkat", false},
        {SYS_mkdir, "mkdir", false},
        {SYS_mkdirat, "mkdirat", false},
        {SYS_fchmod, "fchmod", false},
        {SYS_chmod, "chmod", false},
        {SYS_fchmodat, "fchmodat", false},
        {SYS_fchown, "fchown", false},
        {SYS_chown, "chown", false},
        {SYS_fchownat, "fchownat", false},
        {SYS_fsetxattr, "fsetxattr", false},
        {SYS_setxattr, "setxattr", false},
        {SYS_fremovexattr, "fremovexattr", false},
        {SYS_copy_file_range, "copy_file_range", false},
        {SYS_creat, "creat", false},
    };
    // An open changes a file when it makes or empties one.
    const auto creates = [](unsigned long long flags) {
        return (flags & (O_CREAT | O_TRUNC)) != 0 || (flags & __O_TMPFILE) == __O_TMPFILE;
    };
    isWrite = false;
    if (r.orig_rax == SYS_open || r.orig_rax == SYS_openat) {
        name = r.orig_rax == SYS_open ? "open" : "openat";
        return creates(r.orig_rax == SYS_open ? r.rsi : r.rdx);
    }
    for (const auto& c : calls) {
        if (c.nr != r.orig_rax) continue;
        name = c.name;
        isWrite = c.write;
        return true;
    }
    return false;
}

// Whether the call is made on a descriptor of a pipe or a socket (its first argument).
inline bool OnPipe(pid_t child, const user_regs_struct& r) {
    static const unsigned long long onDescriptor[] = {SYS_write,   SYS_pwrite64, SYS_writev,
                                                      SYS_pwritev, SYS_fsync,    SYS_fdatasync};
    bool takesFd = false;
    for (const unsigned long long nr : onDescriptor)
        takesFd = takesFd || r.orig_rax == nr;
    struct stat st {};
    const std::string fd = "/proc/" + std::to_string(child) + "/fd/" + std::to_string(r.rdi);
    return takesFd && ::stat(fd.c_str(), &st) == 0 &&
           (S_ISFIFO(st.st_mode) || S_ISSOCK(st.st_mode));
}

// Runs body in a traced child killed at step `at` (from 1; 0 runs it to its end). With failWith,
// the call of that step fails with that errno instead, as on a failing disk, and the body runs
// on to its end (killed then says the step was met). nullopt, with why, when this process may
// not trace a child.
inline std::optional<Run> KillAtStep(const std::function<std::string()>& body, int at,
                                     std::string& why, int failWith = 0) {
    int fds[2];
    const pid_t child = ordinaryuser::ForkWithPipe(fds, why);
    if (child < 0) return std::nullopt;
    if (child == 0) {
        ::close(fds[0]);
        if (::ptrace(PTRACE_TRACEME, 0, nullptr, nullptr) != 0) ::_exit(3);
        ::raise(SIGSTOP);
        // The body's calls are counted between these two, which nothing else here makes.
        ::syscall(SYS_getppid);
        std::string out;
        try {
            out = body();
        } catch (...) {
            out = "an exception\n";
        }
        ::syscall(SYS_getppid);
        ordinaryuser::SendText(fds[1], out);
        ::_exit(0);
    }
    ::close(fds[1]);
    Run run;
    int status = 0;
    ::waitpid(child, &status, 0);
    if (!WIFSTOPPED(status) ||
        ::ptrace(PTRACE_SETOPTIONS, child, nullptr,
                 reinterpret_cast<void*>(PTRACE_O_TRACESYSGOOD | PTRACE_O_EXITKILL)) != 0) {
        why = "this process may not trace its child";
        ::kill(child, SIGKILL);
        ::waitpid(child, &status, 0);
        ::close(fds[0]);
        return std::nullopt;
    }
    bool inCall = false, counting = false, killAtExit = false, failAtExit = false;
    int markers = 0, signal = 0;
    for (;;) {
        if (::ptrace(PTRACE_SYSCALL, child, nullptr, reinterpret_cast<void*>(signal)) != 0) break;
        signal = 0;
        if (::waitpid(child, &status, 0) < 0 || !WIFSTOPPED(status)) break;
        if (WSTOPSIG(status) != (SIGTRAP | 0x80)) {
            signal = WSTOPSIG(status);
            continue;
        }
        inCall = !inCall;
        if (!inCall) {
            if (killAtExit) ::kill(child, SIGKILL);
            user_regs_struct r{};
            if (failAtExit && ::ptrace(PTRACE_GETREGS, child, nullptr, &r) == 0) {
                r.rax = static_cast<unsigned long long>(-static_cast<long long>(failWith));
                ::ptrace(PTRACE_SETREGS, child, nullptr, &r);
            }
            failAtExit = false;
            continue;
        }
        user_regs_struct r{};
        if (::ptrace(PTRACE_GETREGS, child, nullptr, &r) != 0) break;
        if (r.orig_rax == SYS_getppid) {
            counting = ++markers == 1;
            continue;
        }
        bool isWrite = false;
        const char* name = "";
        if (!counting || !ChangesFiles(r, isWrite, name)) continue;
        // A disk fails the calls on its files alone: a write into a pipe (the sanitizers probe
        // memory so) is not a step there.
        if (failWith && OnPipe(child, r)) continue;
        Run::Call call{name};
        if (r.orig_rax == SYS_pwrite64)
            call = {name, r.r10, r.rdx};
        else if (r.orig_rax == SYS_ftruncate)
            call.length = r.rsi;
        else if (r.orig_rax == SYS_fallocate)
            call.length = r.rdx + r.r10;
        else if (isWrite)
            call.length = r.rdx;
        run.calls.push_back(call);
        if (++run.steps != at) continue;
        run.killed = true;
        run.step = name;
        if (failWith) {
            // The call is skipped (no such call) and answers the error at its exit.
            run.step += " failed";
            r.orig_rax = static_cast<unsigned long long>(-1);
            ::ptrace(PTRACE_SETREGS, child, nullptr, &r);
            failAtExit = true;
        } else if (isWrite && r.rdx > 1) {
            run.step +=
                " cut to " + std::to_string(r.rdx / 2) + " of " + std::to_string(r.rdx) + " bytes";
            r.rdx /= 2;
            ::ptrace(PTRACE_SETREGS, child, nullptr, &r);
            killAtExit = true;
        } else {
            ::kill(child, SIGKILL);
        }
    }
    while (::waitpid(child, &status, 0) > 0) {
    }
    run.out = ordinaryuser::ReceiveText(fds[0]);
    ::close(fds[0]);
    return run;
}

#else

inline std::optional<Run> KillAtStep(const std::function<std::string()>&, int, std::string& why,
                                     int = 0) {
    why = "the steps of a child are counted on x86-64 only";
    return std::nullopt;
}

#endif

// Runs body killed at each of its steps in turn, and once to its end; check is handed each
// killed run (its step number, what it was killed at) and returns what did not hold, empty when
// all did. The report gathers the checks; nullopt, with why, when no child can be traced.
inline std::optional<std::string>
KillAtEachStep(const std::function<std::string()>& body,
               const std::function<std::string(int at, const Run& run)>& check, int& steps,
               std::string& why, int failWith = 0) {
    std::string report;
    for (int at = 1;; ++at) {
        const std::optional<Run> run = KillAtStep(body, at, why, failWith);
        if (!run) return std::nullopt;
        steps = run->steps;
        const std::string found = check(at, *run);
        if (!found.empty())
            report += "killed at step " + std::to_string(at) + " (" + run->step + "): " + found;
        // A run that was not killed took every step: the next would be past its end.
        if (!run->killed) {
            if (!failWith) report += run->out;
            break;
        }
    }
    return report;
}

} // namespace killedchild
