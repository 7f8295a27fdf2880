// The console device on a real terminal: a pseudo-terminal stands in for
// the keyboard and the screen.
#include <fcntl.h>
#include <pty.h>
#include <sys/wait.h>
#include <termios.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <cerrno>
#include <string>
#include <vector>

#include "run_tool.h"

namespace tolvane_test {
namespace {

struct TerminalRun {
    std::string screen;  // what the tool wrote to the terminal
    std::string output;  // standard output when it went to a file instead
    std::string errors;
    int status = -1;
};

/// Runs the tool with its standard streams on a pseudo-terminal, typing
/// `typed` at it. The terminal neither echoes nor translates output, so
/// the screen holds the tool's own bytes; Ctrl-Z reaches the tool as a
/// character instead of suspending it. With `output_to_file`, standard
/// output goes to a file and only standard input is a terminal.
TerminalRun run_on_terminal(const std::string& argument, const std::string& typed, bool output_to_file) {
    ScratchDirectory scratch;
    termios settings{};
    cfmakeraw(&settings);
    settings.c_lflag |= ICANON;
    settings.c_iflag |= ICRNL;
    settings.c_cc[VEOF] = 4;
    settings.c_cc[VMIN] = 1;
    int master = -1;
    pid_t child = forkpty(&master, nullptr, &settings, nullptr);
    if (child == 0) {
        if (output_to_file) {
            int fd = open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            close(fd);
        }
        int fd = open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
        if (chdir(scratch.path().c_str()) != 0) _exit(126);
        execl(TOLVANE_BINARY, "tolvane", argument.c_str(), static_cast<char*>(nullptr));
        _exit(127);
    }
    TerminalRun run;
    if (child < 0) return run;
    for (std::size_t done = 0; done < typed.size();) {
        ssize_t put = write(master, typed.data() + done, typed.size() - done);
        if (put <= 0) break;
        done += static_cast<std::size_t>(put);
    }
    char buffer[4096];
    for (;;) {
        ssize_t got = read(master, buffer, sizeof buffer);
        if (got > 0) run.screen.append(buffer, static_cast<std::size_t>(got));
        else if (got < 0 && errno == EINTR) continue;
        else break;  // the tool has ended: the terminal reports EIO
    }
    int status = 0;
    waitpid(child, &status, 0);
    close(master);
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    if (output_to_file) run.output = scratch.read("stdout");
    run.errors = scratch.read("stderr");
    return run;
}

TEST(Terminal, TypedLinesWithTheScreenAlsoATerminal) {
    struct Case {
        std::string name;
        std::string typed;
        std::string screen;
    };
    const std::string announced = "Result will be stored in con.fr";
    const Case cases[] = {
        {"ctrl-d ends the input", "     1  hello\n\x04", announced + "\r\nello\r\n\r\nOk.\r\n\r\n"},
        {"ctrl-z then enter ends the input", "     1  hello\n\x1a\n", announced + "\r\nello\r\n\r\nOk.\r\n\r\n"},
        {"text then ctrl-z gives no record", "     1  lost\x1a\n", announced + "\r\n\r\nOk.\r\n\r\n"},
        {"nul and ctrl-z only", std::string("\0\x1a", 2) + "\x04", announced + "\r\n\r\nOk.\r\n\r\n"},
        {"lines not selected", "title\n     2  0x\n\x04", announced + "\r\n\r\nx\r\n\r\nOk.\r\n\r\n"},
        {"a line longer than a delivery", "     1  " + std::string(200, 'y') + "\n     2  next\n\x04",
         announced + "\r\n" + std::string(71, 'y') + "\r\next\r\n\r\nOk.\r\n\r\n"},
        {"ctrl-z at a delivery's end inside a long line",
         "     1  " + std::string(123, 'x') + "\x1ayyy\n     2  second\n\x04",
         announced + "\r\n" + std::string(71, 'x') + "\r\necond\r\n\r\nOk.\r\n\r\n"},
        {"a long line ending in ctrl-z ends the input", "     1  " + std::string(200, 'y') + "\x1a\n",
         announced + "\r\n\r\nOk.\r\n\r\n"},
        {"ctrl-d after text delivers it and reads on", "     1  abc\x04     2  def\n\x04",
         announced + "\r\nbc\r\nef\r\n\r\nOk.\r\n\r\n"},
        {"ctrl-d twice after text", "     1  abc\x04\x04", announced + "\r\nbc\r\n\r\nOk.\r\n\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run = run_on_terminal("con.x", c.typed, false);
        EXPECT_EQ(escaped(c.screen), escaped(run.screen));
        EXPECT_EQ("", run.errors);
        EXPECT_EQ(0, run.status);
    }
}

TEST(Terminal, OutputToAFileGetsNoPromptLineEnds) {
    TerminalRun run = run_on_terminal("con.x", "     1  hello\n     2  +over\n\x04", true);
    EXPECT_EQ("", run.screen);
    EXPECT_EQ(escaped("Result will be stored in con.fr\r\nello\rover\r\nOk.\r\n\r\n"), escaped(run.output));
    EXPECT_EQ(0, run.status);
}

}  // namespace
}  // namespace tolvane_test
