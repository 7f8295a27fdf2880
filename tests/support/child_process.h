#pragma once

#include <sys/types.h>

#include <chrono>

namespace tolvane::test {

/// The moment by which a child the tests started must have ended.
using Deadline = std::chrono::steady_clock::time_point;

/// The deadline `seconds` from now.
Deadline deadline_in(int seconds);

/// Milliseconds left until `deadline`, never below 0, as poll() takes them.
int milliseconds_left(Deadline deadline);

/// For a child between fork and exec: every signal at its default
/// disposition and none blocked, whatever the test process set (it ignores
/// SIGPIPE, say), so that the program it starts meets each signal as it
/// would started from a shell. Calls only what is safe after a fork.
void reset_signals();

/// Waits for `child`, which leads a process group of its own, until
/// `deadline`; a child still running then is killed with its whole group
/// and the test fails. Returns the exit status, or -1 when a signal or the
/// deadline ended the child.
int wait_or_kill(pid_t child, Deadline deadline);

}  // namespace tolvane::test
