// Starts a program with one system call's result changed, for the
// descriptors past the three standard ones, by a seccomp filter, so that a
// test can reach the tool's handling of results no real device gives on
// demand:
//
//     seccomp_launcher write-stores-nothing|close-interrupted PROGRAM [ARG...]
//
// write-stores-nothing: write returns 0 and stores nothing;
// close-interrupted: close fails with EINTR (the descriptor is left open).
// Exits 125 where it cannot install the filter.
#include <linux/audit.h>
#include <linux/filter.h>
#include <linux/seccomp.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstddef>
#include <cstdio>
#include <cstring>

#if defined(__x86_64__)
constexpr unsigned k_native_arch = AUDIT_ARCH_X86_64;
#elif defined(__aarch64__)
constexpr unsigned k_native_arch = AUDIT_ARCH_AARCH64;
#else
constexpr unsigned k_native_arch = 0;  // no filter is installed
#endif

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr,
                     "usage: seccomp_launcher write-stores-nothing|close-interrupted "
                     "PROGRAM [ARG...]\n");
        return 2;
    }
    unsigned call = __NR_write;
    unsigned result = SECCOMP_RET_ERRNO | 0;  // an "error" of 0: the call returns 0
    if (std::strcmp(argv[1], "close-interrupted") == 0) {
        call = __NR_close;
        result = SECCOMP_RET_ERRNO | EINTR;
    } else if (std::strcmp(argv[1], "write-stores-nothing") != 0) {
        std::fprintf(stderr, "seccomp_launcher: no result called %s\n", argv[1]);
        return 2;
    }
    sock_filter filter[] = {
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, arch)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, k_native_arch, 1, 0),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, nr)),
        BPF_JUMP(BPF_JMP | BPF_JEQ | BPF_K, call, 0, 3),
        // The descriptor's low 32 bits, which hold all of an int.
        BPF_STMT(BPF_LD | BPF_W | BPF_ABS, offsetof(seccomp_data, args[0])),
        BPF_JUMP(BPF_JMP | BPF_JGT | BPF_K, 2, 0, 1),
        BPF_STMT(BPF_RET | BPF_K, result),
        BPF_STMT(BPF_RET | BPF_K, SECCOMP_RET_ALLOW),
    };
    sock_fprog program = {static_cast<unsigned short>(sizeof filter / sizeof filter[0]), filter};
    if (k_native_arch == 0 || prctl(PR_SET_NO_NEW_PRIVS, 1, 0, 0, 0) != 0 ||
        prctl(PR_SET_SECCOMP, SECCOMP_MODE_FILTER, &program) != 0) {
        std::fprintf(stderr, "seccomp_launcher: cannot install the filter: %s\n",
                     std::strerror(errno));
        return 125;
    }
    execv(argv[2], argv + 2);
    std::fprintf(stderr, "seccomp_launcher: cannot start %s: %s\n", argv[2], std::strerror(errno));
    return 127;
}
