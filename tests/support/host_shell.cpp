/*
 * Runs commands in the host's shell from a Windows program under wine, and learns that they are
 * done from a marker file, not from the process. Where host_shell_available is false, on_host can
 * only fail the test.
 */
#include "support/host_shell.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/process_start_win32.h"
#include "support/wide_text_win32.h"

namespace tolvane::test {
namespace {

/// The POSIX shell of the system wine runs on.
constexpr const char* k_host_shell = "Z:\\bin\\sh";

}  // namespace

bool host_shell_available() {
    return GetFileAttributesA(k_host_shell) != INVALID_FILE_ATTRIBUTES;
}

void on_host(const ScratchDirectory& directory, const std::string& commands, int seconds) {
    const std::string marker = ".made-on-host";
    // The marker is written only if the last command succeeds, so a failing one shows up as a
    // timeout below.
    std::string command_line = "sh -c \"" + commands + " && : > " + marker + "\"";
    std::wstring wide_line = wide_text(command_line, CP_ACP);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    DWORD error = start_process(wide_text(k_host_shell, CP_ACP).c_str(), wide_line.data(), FALSE,
                                wide_text(directory.path(), CP_ACP).c_str(), startup, process);
    if (error != 0) {
        ADD_FAILURE() << "cannot start the host's shell: error " << error;
        return;
    }
    CloseHandle(process.hThread);
    CloseHandle(process.hProcess);
    // Wine does not wait for a host process, so the shell leaves a file
    // behind when it is done.
    for (int tries = 0; tries < seconds * 100; ++tries) {
        // Deleting is both the check and the cleanup: no marker stays to end a later call too
        // early.
        if (DeleteFileA((directory / marker).c_str())) return;
        Sleep(10);
    }
    ADD_FAILURE() << "the host's shell did not finish: " << commands;
}

// Z:\tmp\a becomes /tmp/a. Without a colon, rfind gives npos, npos + 1 is 0, and the whole path is
// kept.
std::string host_path(const std::string& windows_path) {
    std::string path = windows_path.substr(windows_path.rfind(':') + 1);
    for (char& c : path) {
        if (c == '\\') c = '/';
    }
    return path;
}

std::string wine_tool_command() {
    return "wine " + host_path(tool_binary());
}

}  // namespace tolvane::test
