#pragma once

// Starting a program from a test on Windows. Wine's start of a process
// fails now and then with ERROR_INTERNAL_ERROR (1359) on a busy machine,
// and then succeeds when tried again: such a start is tried a few times
// before the test fails, and a failure names the system's error.

#include <windows.h>

namespace tolvane::test {

/// CreateProcessW with `program`, `command_line`, the handles inherited as
/// `inherit` says and the working folder `directory` (the caller's for
/// nullptr); 0, or the error of the last attempt.
inline DWORD start_process(const wchar_t* program, wchar_t* command_line, BOOL inherit,
                           const wchar_t* directory, STARTUPINFOW& startup,
                           PROCESS_INFORMATION& process) {
    constexpr int k_attempts = 5;
    DWORD error = 0;
    for (int attempt = 0; attempt < k_attempts; ++attempt) {
        if (CreateProcessW(program, command_line, nullptr, nullptr, inherit, 0, nullptr, directory,
                           &startup, &process)) {
            return 0;
        }
        error = GetLastError();
        if (error != ERROR_INTERNAL_ERROR) break;
        Sleep(200);
    }
    return error;
}

}  // namespace tolvane::test
