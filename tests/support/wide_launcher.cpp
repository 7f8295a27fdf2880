// Starts a program under an exact UTF-16 command line, in a process whose
// ANSI code page the host chose (under wine, the locale of its start):
//
//     wide_launcher CODE_PAGE PROGRAM UNITS
//
// UNITS spells the command line, program name included, four hex digits
// to each UTF-16 unit. The program inherits the launcher's standard
// handles, and the launcher exits with its status: 125 when the ANSI code
// page is not CODE_PAGE, 126 when the program cannot be started.
#include <windows.h>

#include <cstdlib>
#include <string>

#include "support/process_start_win32.h"

int main(int argc, char** argv) {
    constexpr int k_setup_refused = 125;
    constexpr int k_cannot_start = 126;
    if (argc != 4) return k_setup_refused;
    if (GetACP() != static_cast<UINT>(std::strtoul(argv[1], nullptr, 10))) return k_setup_refused;
    std::string units = argv[3];
    std::wstring command_line;
    for (std::size_t i = 0; i + 4 <= units.size(); i += 4) {
        command_line += static_cast<wchar_t>(std::stoul(units.substr(i, 4), nullptr, 16));
    }
    wchar_t program[MAX_PATH];
    if (MultiByteToWideChar(CP_ACP, 0, argv[2], -1, program, MAX_PATH) == 0) {
        return k_setup_refused;
    }
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (tolvane::test::start_process(program, command_line.data(), TRUE, nullptr, startup,
                                     process) != 0) {
        return k_cannot_start;
    }
    CloseHandle(process.hThread);
    WaitForSingleObject(process.hProcess, INFINITE);
    DWORD status = k_setup_refused;
    GetExitCodeProcess(process.hProcess, &status);
    CloseHandle(process.hProcess);
    return static_cast<int>(status);
}
