// Starting a child with the signals a shell would give it, and waiting for
// it with a time limit: a tool that hangs fails its test instead of
// stopping the whole run.
#include "support/child_process.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <algorithm>
#include <cerrno>
#include <csignal>
#include <thread>

namespace tolvane::test {

Deadline deadline_in(int seconds) {
    return std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
}

int milliseconds_left(Deadline deadline) {
    auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
        deadline - std::chrono::steady_clock::now());
    return static_cast<int>(std::max<std::chrono::milliseconds::rep>(left.count(), 0));
}

void reset_signals() {
    struct sigaction action {};
    action.sa_handler = SIG_DFL;
    sigemptyset(&action.sa_mask);
    // SIGKILL, SIGSTOP and the signals the C library keeps for itself
    // refuse a new disposition; they have theirs already.
    for (int signal = 1; signal < NSIG; ++signal) sigaction(signal, &action, nullptr);
    sigset_t none;
    sigemptyset(&none);
    sigprocmask(SIG_SETMASK, &none, nullptr);
}

int wait_or_kill(pid_t child, Deadline deadline) {
    // Most runs end within a millisecond or two: look often at first, then
    // less often, so that a long run costs no processor time.
    auto pause = std::chrono::microseconds(100);
    int status = 0;
    for (;;) {
        pid_t ended = waitpid(child, &status, WNOHANG);
        if (ended == child) break;
        if (ended < 0 && errno != EINTR) return -1;
        if (std::chrono::steady_clock::now() >= deadline) {
            // The group holds whatever the child started as well.
            kill(-child, SIGKILL);
            kill(child, SIGKILL);
            while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
            }
            ADD_FAILURE() << "process " << child
                          << " was still running at its time limit; it was killed";
            return -1;
        }
        std::this_thread::sleep_for(pause);
        pause = std::min(pause * 2, std::chrono::microseconds(20000));
    }
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

}  // namespace tolvane::test
