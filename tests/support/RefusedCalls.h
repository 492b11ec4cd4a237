#pragma once
// A process (a test's child: it cannot be undone) in which the kernel refuses what some systems
// lack, with the answer those systems give: unnamed files (O_TMPFILE, which network, FAT and
// FUSE file systems refuse with EOPNOTSUPP), the naming of a file by its descriptor (older
// kernels), locks (lock-less file systems), or new threads (a process at its limit, EAGAIN).
// A seccomp filter answers in place of the kernel, whatever the file system or the user.
#include <cerrno>
#include <cstddef>
#include <vector>

#include <fcntl.h>
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sched.h>
#include <sys/prctl.h>
#include <sys/syscall.h>

namespace refusedcalls {

#if defined(__x86_64__)
constexpr unsigned kArch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned kArch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned kArch = 0;
#endif

inline bool Install(std::vector<sock_filter> calls) {
    if (kArch == 0) return false;
    std::vector<sock_filter> f = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, kArch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    f.insert(f.end(), calls.begin(), calls.end());
    f.push_back(BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW));
    const sock_fprog program{static_cast<unsigned short>(f.size()), f.data()};
    return ::prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) == 0 &&
           ::prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) == 0;
}

// The call nr is answered with err when its argument arg, masked, equals value; every filter
// ends with the number of the call loaded.
inline std::vector<sock_filter> Refuse(unsigned nr, unsigned arg, unsigned mask, unsigned value,
                                       int err) {
    return {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, nr, 0, 4),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS,
                 static_cast<unsigned>(offsetof(seccomp_data, args) + 8 * arg)),
        BPF_STMT(BPF_ALU | BPF_AND | BPF_K, mask),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, value, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ERRNO | static_cast<unsigned>(err)),
    };
}

// From now on, every lock (flock) is refused with err, as on a file system without working
// locks: ENOLCK (NFS without its lock service), EOPNOTSUPP or EINVAL (others), EBADF (NFS,
// which takes a file alone only when it is open for writing).
inline bool NoLocks(int err) {
    return Install(Refuse(SYS_flock, 0, 0, 0, err));
}

// From now on, no file is made without a name.
inline bool NoUnnamedFiles() {
    std::vector<sock_filter> f = Refuse(SYS_openat, 2, __O_TMPFILE, __O_TMPFILE, EOPNOTSUPP);
#ifdef SYS_open
    const std::vector<sock_filter> open = Refuse(SYS_open, 1, __O_TMPFILE, __O_TMPFILE, EOPNOTSUPP);
    f.insert(f.end(), open.begin(), open.end());
#endif
    return Install(f);
}

// From now on, a file is linked by its descriptor alone by no one, as before Linux 6.10 by
// no one but the system's superuser: an unnamed file is named through /proc or not at all.
inline bool NoLinkByDescriptor() {
    return Install(Refuse(SYS_linkat, 4, AT_EMPTY_PATH, AT_EMPTY_PATH, ENOENT));
}

// From now on, no thread starts: clone3 is missing, as on older kernels, and clone refuses a
// thread as at the limit of processes.
inline bool NoNewThreads() {
    std::vector<sock_filter> f = Refuse(SYS_clone3, 0, 0, 0, ENOSYS);
    const std::vector<sock_filter> clone = Refuse(SYS_clone, 0, CLONE_THREAD, CLONE_THREAD, EAGAIN);
    f.insert(f.end(), clone.begin(), clone.end());
    return Install(f);
}

} // namespace refusedcalls
