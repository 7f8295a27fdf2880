// The POSIX system layer: how errno values become the tool's reports, the
// removal of a file whose open failed, and the retries a signal's
// interruption needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "console/report.h"
#include "platform/platform.h"
#include "platform/posix_created_file.h"
#include "platform/posix_errors.h"

namespace tolvane {
namespace {

// Each errno value, as an open, a write, the cut before the first record
// and a close meet it, and the failure that each then reports: the table
// of system errors in the README.
TEST(PosixErrors, EachErrnoGivesItsFailureInEachOperation) {
    constexpr Failure k_6412 = Failure::invalid_open;
    constexpr Failure k_6414 = Failure::access_denied;
    constexpr Failure k_6415 = Failure::file_changed;
    constexpr Failure k_6416 = Failure::not_found;
    constexpr Failure k_6417 = Failure::no_handle;
    constexpr Failure k_6421 = Failure::write_refused;
    constexpr Failure k_6422 = Failure::no_room;
    constexpr Failure k_6423 = Failure::write_failed;
    constexpr Failure k_6700 = Failure::no_memory;
    const struct {
        int error;
        Failure open;
        Failure write;
        Failure cut;
        Failure close;
    } cases[] = {
        {ENOENT, k_6416, k_6423, k_6423, k_6423},
        {ENOTDIR, k_6416, k_6423, k_6423, k_6423},
        {EACCES, k_6414, k_6421, k_6421, k_6421},
        {EPERM, k_6414, k_6421, k_6421, k_6421},
        {EISDIR, k_6414, k_6421, k_6421, k_6421},
        {EROFS, k_6414, k_6421, k_6421, k_6421},
        {ETXTBSY, k_6414, k_6421, k_6421, k_6421},
        {EEXIST, k_6415, k_6423, k_6423, k_6423},
        {EMFILE, k_6417, k_6423, k_6423, k_6423},
        {ENFILE, k_6417, k_6423, k_6423, k_6423},
        // A handle open for reading only: write says EBADF, ftruncate EBADF or EINVAL.
        {EBADF, k_6412, k_6421, k_6421, k_6423},
        // A name the system rejects, and a pipe whose reader has gone, are
        // no cause of their own: they fail as any other error does.
        {EINVAL, k_6412, k_6423, k_6421, k_6423},
        {ELOOP, k_6412, k_6423, k_6423, k_6423},
        {ENAMETOOLONG, k_6412, k_6423, k_6423, k_6423},
        // A full device, a quota or a file-size limit: at an open, the
        // creation of a file finds no room (or no inode) for it.
        {ENOSPC, k_6412, k_6422, k_6422, k_6422},
        {EDQUOT, k_6412, k_6422, k_6422, k_6422},
        {EFBIG, k_6412, k_6422, k_6422, k_6422},
        {EPIPE, k_6412, k_6423, k_6423, k_6423},
        {ENOMEM, k_6700, k_6423, k_6423, k_6423},
        // Anything else, such as a socket opened by name (ENXIO).
        {EIO, k_6412, k_6423, k_6423, k_6423},
        {ENXIO, k_6412, k_6423, k_6423, k_6423},
    };
    EXPECT_EQ(SystemError::none, from_errno(0));
    EXPECT_EQ(SystemError::none, write_error(0));
    EXPECT_EQ(SystemError::none, cut_error(0));
    for (int folded : {EINVAL, ELOOP, ENAMETOOLONG, EPIPE, EIO, ENXIO}) {
        EXPECT_EQ(SystemError::other, from_errno(folded)) << std::strerror(folded);
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(c.open, open_failure(from_errno(c.error)));
        EXPECT_EQ(c.write, write_failure(write_error(c.error)));
        EXPECT_EQ(c.cut, write_failure(cut_error(c.error)));
        EXPECT_EQ(c.close, write_failure(from_errno(c.error)));
    }
}

// A file whose open failed after creating it is removed only while its
// name still leads to it: never a file or a link that another program put
// in its place meanwhile.
TEST(PosixCreatedFile, RemovedOnlyWhileTheNameLeadsToIt) {
    char pattern[] = "/tmp/tolvane-created-XXXXXX";
    ASSERT_NE(nullptr, mkdtemp(pattern));
    const std::string name = std::string(pattern) + "/ab.fr";
    const std::string aside = std::string(pattern) + "/aside";
    struct stat info {};
    for (int replaced = 0; replaced < 3; ++replaced) {
        SCOPED_TRACE(replaced);
        int held = ::open(name.c_str(), O_RDWR | O_CREAT | O_EXCL, 0644);
        ASSERT_GE(held, 0);
        if (replaced == 1) {
            // Another file now has the name.
            ASSERT_EQ(0, ::rename(name.c_str(), aside.c_str()));
            ::close(::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644));
        } else if (replaced == 2) {
            // A link to the held file now has the name.
            ASSERT_EQ(0, ::rename(name.c_str(), aside.c_str()));
            ASSERT_EQ(0, ::symlink(aside.c_str(), name.c_str()));
        }
        EXPECT_EQ(replaced == 0, remove_while_held(name.c_str(), held));
        EXPECT_EQ(replaced == 0 ? -1 : 0, ::lstat(name.c_str(), &info));
        ::close(held);
        ::unlink(name.c_str());
        ::unlink(aside.c_str());
    }
    ::rmdir(pattern);
}

void on_alarm(int) {}

/// Interrupts the calling thread's blocking calls with SIGALRM every few
/// milliseconds, without SA_RESTART, so that they fail with EINTR.
class Interruptions {
public:
    Interruptions() {
        struct sigaction action {};
        action.sa_handler = on_alarm;
        sigemptyset(&action.sa_mask);
        sigaction(SIGALRM, &action, &previous_);
        itimerval every{{0, 2000}, {0, 2000}};
        setitimer(ITIMER_REAL, &every, nullptr);
    }
    ~Interruptions() {
        itimerval off{};
        setitimer(ITIMER_REAL, &off, nullptr);
        sigaction(SIGALRM, &previous_, nullptr);
    }

private:
    struct sigaction previous_ {};
};

/// Runs `action` on a thread that SIGALRM never interrupts.
std::thread unsignalled(auto action) {
    sigset_t alarm, old;
    sigemptyset(&alarm);
    sigaddset(&alarm, SIGALRM);
    pthread_sigmask(SIG_BLOCK, &alarm, &old);
    std::thread thread(action);
    pthread_sigmask(SIG_SETMASK, &old, nullptr);
    return thread;
}

// A read that waits on an empty pipe and a write that waits on a full one
// are interrupted again and again; each goes on until its data has moved.
TEST(PosixPlatform, InterruptedTransfersGoOn) {
#if defined(TOLVANE_TESTS_EMULATED) && defined(__i386__)
    // Natively the 32-bit x86 tool passes; under qemu-i386 the test's own
    // threads end the process (std::terminate) while the signal interrupts
    // their waits every 2 ms.
    GTEST_SKIP() << "qemu-i386 cannot carry threads that a signal interrupts every 2 ms";
#endif
    Platform& platform = system_platform();
    int ends[2];
    ASSERT_EQ(0, ::pipe(ends));
    std::string sent(1 << 20, 'x');
    sent.back() = 'y';
    std::string received;
    {
        std::thread reader = unsignalled([&] {
            // Late, so that the writer fills the pipe and waits first.
            usleep(50000);
            char buffer[4096];
            ssize_t got;
            while ((got = ::read(ends[0], buffer, sizeof buffer)) > 0) received.append(buffer, got);
        });
        Interruptions interruptions;
        TransferResult put = platform.write(Handle{ends[1]}, sent.data(), sent.size());
        EXPECT_EQ(SystemError::none, put.error);
        EXPECT_EQ(sent.size(), put.count);
        ::close(ends[1]);
        reader.join();
    }
    EXPECT_EQ(sent, received);
    ::close(ends[0]);

    ASSERT_EQ(0, ::pipe(ends));
    {
        std::thread writer = unsignalled([&] {
            usleep(50000);
            EXPECT_EQ(4, ::write(ends[1], "late", 4));
        });
        Interruptions interruptions;
        char buffer[16];
        TransferResult got = platform.read(Handle{ends[0]}, buffer, sizeof buffer);
        EXPECT_EQ(SystemError::none, got.error);
        EXPECT_EQ("late", std::string(buffer, got.count));
        writer.join();
    }
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace tolvane
