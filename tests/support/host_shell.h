#pragma once

// Under wine, the host's POSIX shell, which wine can start: it makes what a
// Windows program cannot (symbolic links and FIFOs of the host, mounts, a
// pseudo-terminal) and starts the tool with the host's redirections.

#include <string>

#include "support/run_tool.h"

namespace tolvane::test {

/// Whether the host's shell is there: false on Windows itself.
bool host_shell_available();

/// Runs `commands` (no double quote among them) with the host's shell in
/// `directory`, and waits until they are done, at most `seconds`.
void on_host(const ScratchDirectory& directory, const std::string& commands, int seconds = 10);

/// The host's name for a path under wine's drive Z:, the host's root.
std::string host_path(const std::string& windows_path);

/// The command that starts the tool under wine on the host, as the tests'
/// own wine does.
std::string wine_tool_command();

}  // namespace tolvane::test
