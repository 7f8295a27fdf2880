// The POSIX system layer: how errno values become the tool's terms, and
// the retries a signal's interruption needs.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/time.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>
#include <string>
#include <thread>

#include "platform/platform.h"
#include "platform/posix_errors.h"

namespace tolvane {
namespace {

TEST(PosixErrors, EachErrnoHasItsTerm) {
    const struct {
        int error;
        SystemError from_errno;
        SystemError of_write;
        SystemError of_cut;
    } cases[] = {
        {0, SystemError::none, SystemError::none, SystemError::none},
        {ENOENT, SystemError::not_found, SystemError::not_found, SystemError::not_found},
        {ENOTDIR, SystemError::not_found, SystemError::not_found, SystemError::not_found},
        {EACCES, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        {EPERM, SystemError::access_denied, SystemError::access_denied, SystemError::access_denied},
        {EISDIR, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        {EROFS, SystemError::access_denied, SystemError::access_denied, SystemError::access_denied},
        {ETXTBSY, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        {EEXIST, SystemError::already_exists, SystemError::already_exists,
         SystemError::already_exists},
        {EMFILE, SystemError::no_handle, SystemError::no_handle, SystemError::no_handle},
        {ENFILE, SystemError::no_handle, SystemError::no_handle, SystemError::no_handle},
        // A handle open for reading only: write says EBADF, ftruncate EBADF or EINVAL.
        {EINVAL, SystemError::invalid, SystemError::invalid, SystemError::access_denied},
        {EBADF, SystemError::other, SystemError::access_denied, SystemError::access_denied},
        {ELOOP, SystemError::invalid, SystemError::invalid, SystemError::invalid},
        {ENAMETOOLONG, SystemError::invalid, SystemError::invalid, SystemError::invalid},
        {ENOSPC, SystemError::no_room, SystemError::no_room, SystemError::no_room},
        {EDQUOT, SystemError::no_room, SystemError::no_room, SystemError::no_room},
        {EFBIG, SystemError::no_room, SystemError::no_room, SystemError::no_room},
        {EPIPE, SystemError::broken_pipe, SystemError::broken_pipe, SystemError::broken_pipe},
        {ENOMEM, SystemError::no_memory, SystemError::no_memory, SystemError::no_memory},
        {EIO, SystemError::other, SystemError::other, SystemError::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::strerror(c.error));
        EXPECT_EQ(c.from_errno, from_errno(c.error));
        EXPECT_EQ(c.of_write, write_error(c.error));
        EXPECT_EQ(c.of_cut, cut_error(c.error));
    }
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
