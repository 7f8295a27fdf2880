// The names that Windows itself makes the console (`con.lst`, `conin$`,
// `conout$`, `con:.x`, `x\con.lst`): read, they are what is typed at the
// console; written, they are its screen. They stay file names, not the
// tool's device word CON, so the records reach the screen as they would a
// file. Wine makes a console only for a program on a terminal, so each
// run is on a pseudo-terminal of the host's tmux.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/escaping.h"
#include "support/host_shell.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

/// Runs the tool ($1, a command of the host) on the argument $2 in a
/// console of its own under tmux, types one listing line and Ctrl-Z, Enter,
/// and leaves the screen in `screen` and the exit status in `status`; only
/// `no-tmux` where tmux is not installed.
const std::string k_console_script = R"script(set -u
if ! command -v tmux > /dev/null; then : > no-tmux; exit 0; fi
on_tmux() { tmux -L "tolvane-test-$$" "$@"; }
# Waits, at most 30 s (a busy machine starts wine slowly), until the
# screen shows $1.
shows() {
  tries=0
  until on_tmux capture-pane -p | grep -qF -- "$1"; do
    tries=$((tries + 1))
    if [ "$tries" -gt 300 ]; then return 1; fi
    sleep 0.1
  done
}
on_tmux new-session -d -x 100 -y 20 "$1 '$2'; echo \$? > status; sleep 60"
if shows 'Result will be stored'; then
  # Wine's console leaves the terminal's signals on: Ctrl-Z would stop
  # the job instead of reaching the console, where it ends the input.
  stty -isig < "$(on_tmux display -p '#{pane_tty}')"
  on_tmux send-keys '   101  typed line' Enter
  on_tmux send-keys C-z Enter
  tries=0
  until [ -s status ] || [ "$tries" -gt 300 ]; do tries=$((tries + 1)); sleep 0.1; done
fi
on_tmux capture-pane -p | sed -e :a -e '/^\n*$/{$d;N;ba' -e '}' > screen
on_tmux kill-server
)script";

struct ConsoleRun {
    std::string screen;
    std::string status;
    DirectoryContents files;  // what else the run left in its folder
};

ConsoleRun run_on_console(const std::string& argument) {
    ScratchDirectory scratch;
    scratch.write("console.sh", k_console_script);
    on_host(scratch, "sh console.sh '" + wine_tool_command() + "' '" + argument + "'", 70);
    ConsoleRun run;
    if (scratch.exists("no-tmux")) return run;
    run.screen = scratch.exists("screen") ? scratch.read("screen") : "";
    run.status = scratch.exists("status") ? scratch.read("status") : "";
    run.files = scratch.contents();
    for (const char* made : {"console.sh", "screen", "status"}) run.files.erase(made);
    return run;
}

// Wine echoes Ctrl-Z as ^Z. The result's records are written as to a
// file, in blocks: the line reaches the screen when the result is closed,
// after "Ok.".
TEST(WindowsConsole, NamesThatTheSystemMakesTheConsoleReadTypedLinesAndWriteTheScreen) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    const struct {
        std::string argument;
        std::string stem;
    } cases[] = {
        {"con", "con     "}, {"conin$", "conin$  "},   {"conout$", "conout$ "},
        {"con:.x", "con:"},  {"CONOUT$.x", "CONOUT$"}, {"x\\con.x", "x\\con"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.argument);
        ConsoleRun run = run_on_console(c.argument);
        if (run.screen.empty() && run.status.empty() && run.files.empty()) {
            GTEST_SKIP() << "tmux is not installed: no pseudo-terminal for a console";
        }
        EXPECT_EQ("Result will be stored in " + c.stem +
                      ".fr\n"
                      "   101  typed line\n"
                      "^Z\n"
                      "Ok.\n"
                      "typed line\n",
                  run.screen);
        EXPECT_EQ("0\n", run.status);
        // No file of the name is made: the console is no file.
        EXPECT_EQ(DirectoryContents{}, run.files);
    }
}

}  // namespace
}  // namespace tolvane::test
