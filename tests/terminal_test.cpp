// The console device on a real terminal: a pseudo-terminal stands in for
// the keyboard and the screen.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <pty.h>
#include <termios.h>
#include <unistd.h>

#include <cerrno>
#include <string>
#include <vector>

#include "support/child_process.h"
#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

struct TerminalRun {
    std::string screen;  // what the tool wrote to the terminal
    std::string output;  // standard output when it went to a file instead
    std::string errors;
    int status = -1;
};

/// Typing that waits: `text` is typed once the screen ends with `after`.
struct Typing {
    std::string after;
    std::string text;
};

/// How long one run on the terminal may take; a tool that waits longer
/// for input that never comes is killed.
constexpr int k_time_limit_seconds = 10;

/// Reads what the tool writes to the terminal into `screen`; false once the
/// tool has ended (the terminal then reports EIO), or at `deadline`.
bool read_screen(int master, std::string& screen, Deadline deadline) {
    pollfd ready{master, POLLIN, 0};
    if (poll(&ready, 1, milliseconds_left(deadline)) != 1) return false;
    char buffer[4096];
    ssize_t got = read(master, buffer, sizeof buffer);
    if (got > 0) screen.append(buffer, static_cast<std::size_t>(got));
    return got > 0 || (got < 0 && errno == EINTR);
}

/// What the terminal makes of a typed CR: LF, as usual, or the CR itself.
enum class TypedCr { as_line_feed, kept };

/// Where the tool's standard output goes: the terminal, or a file while
/// only standard input is the terminal.
enum class OutputTo { terminal, file };

/// Runs the tool with its standard streams on a pseudo-terminal, typing at
/// it as `typing` says. The terminal neither echoes nor translates output,
/// so the screen holds the tool's own bytes; Ctrl-Z reaches the tool as a
/// character instead of suspending it. The tool
/// starts only once the leading steps that wait for nothing are typed, so
/// their text is typed ahead of its first read. A tool still running at
/// the time limit is killed, and the test fails.
TerminalRun run_on_terminal(const std::string& argument, const std::vector<Typing>& typing,
                            OutputTo output_to, TypedCr typed_cr = TypedCr::as_line_feed) {
    ScratchDirectory scratch;
    termios settings{};
    cfmakeraw(&settings);
    settings.c_lflag |= ICANON;
    if (typed_cr == TypedCr::as_line_feed) settings.c_iflag |= ICRNL;
    settings.c_cc[VEOF] = 4;
    settings.c_cc[VMIN] = 1;
    int typed_ahead[2] = {-1, -1};  // closed by the test once the leading steps are typed
    if (pipe2(typed_ahead, O_CLOEXEC) != 0) return TerminalRun{};
    Command command = command_of(tool_binary(), "tolvane");
    const std::vector<std::string> arguments = {argument};
    std::vector<char*> argv = argv_of(command, arguments);
    const Deadline deadline = deadline_in(k_time_limit_seconds);
    int master = -1;
    // The child leads a session, and so a process group, of its own.
    pid_t child = forkpty(&master, nullptr, &settings, nullptr);
    if (child == 0) {
        reset_signals();
        close(typed_ahead[1]);
        char ignored = 0;
        while (read(typed_ahead[0], &ignored, 1) < 0 && errno == EINTR) {
        }
        if (output_to == OutputTo::file) {
            int fd = open((scratch / "stdout").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
            dup2(fd, 1);
            close(fd);
        }
        int fd = open((scratch / "stderr").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
        dup2(fd, 2);
        close(fd);
        if (chdir(scratch.path().c_str()) != 0) _exit(126);
        execv(command.executable.c_str(), argv.data());
        _exit(127);
    }
    close(typed_ahead[0]);
    auto start_tool = [&] {
        if (typed_ahead[1] >= 0) close(typed_ahead[1]);
        typed_ahead[1] = -1;
    };
    TerminalRun run;
    if (child < 0) {
        start_tool();
        return run;
    }
    for (const Typing& step : typing) {
        if (!step.after.empty()) start_tool();
        while (!run.screen.ends_with(step.after) && read_screen(master, run.screen, deadline)) {
        }
        for (std::size_t done = 0; done < step.text.size();) {
            ssize_t put = write(master, step.text.data() + done, step.text.size() - done);
            if (put <= 0) break;
            done += static_cast<std::size_t>(put);
        }
    }
    start_tool();
    while (read_screen(master, run.screen, deadline)) {
    }
    run.status = wait_or_kill(child, deadline);
    close(master);
    if (output_to == OutputTo::file) run.output = scratch.read("stdout");
    run.errors = scratch.read("stderr");
    return run;
}

/// Runs the tool on a pseudo-terminal with everything typed ahead at once.
TerminalRun run_on_terminal(const std::string& argument, const std::string& typed,
                            OutputTo output_to, TypedCr typed_cr = TypedCr::as_line_feed) {
    return run_on_terminal(argument, {Typing{"", typed}}, output_to, typed_cr);
}

/// The screen of a run of `con.x` on the terminal: the announcement, then
/// `lines`, what the records show, each ended by the prompt for the line
/// typed next; the stop message starts a line of its own, which leaves the
/// last prompt's line empty.
std::string screen_of(const std::string& lines) {
    return announced("con") + lines + "\r\n" + k_ok;
}

TEST(Terminal, TypedLinesWithTheScreenAlsoATerminal) {
    struct Case {
        std::string name;
        std::string typed;
        std::string screen;
        TypedCr typed_cr = TypedCr::as_line_feed;
    };
    const Case cases[] = {
        {"ctrl-d ends the input", "     1  hello\n\x04", screen_of("ello\r\n")},
        {"ctrl-z then enter ends the input", "     1  hello\n\x1a\n", screen_of("ello\r\n")},
        {"text then ctrl-z gives no record", "     1  lost\x1a\n", screen_of("")},
        {"ctrl-z before a cr lf that reaches the tool", "     1  AB\x1a\r\n     2  more\n\x04",
         screen_of(""), TypedCr::kept},
        {"a cr that reaches the tool ends the text", "     1  AB\r\n\x04", screen_of("B\r\n"),
         TypedCr::kept},
        {"nul and ctrl-z only", std::string("\0\x1a", 2) + "\x04", screen_of("")},
        // A delivery of filler alone ends the input, whatever its last byte;
        // the second Ctrl-D is left unread.
        {"nul bytes only", std::string("\0\0", 2) + "\x04\x04", screen_of("")},
        {"ctrl-z then nul only", std::string("\x1a\0", 2) + "\x04\x04", screen_of("")},
        {"lines not selected", "title\n     2  0x\n\x04", screen_of("\r\nx\r\n")},
        {"a line longer than a delivery",
         "     1  " + std::string(200, 'y') + "\n     2  next\n\x04",
         screen_of(std::string(71, 'y') + "\r\next\r\n")},
        {"ctrl-z at a delivery's end inside a long line",
         "     1  " + std::string(123, 'x') + "\x1ayyy\n     2  second\n\x04",
         screen_of(std::string(71, 'x') + "\r\necond\r\n")},
        {"a long line ending in ctrl-z ends the input",
         "     1  " + std::string(200, 'y') + "\x1a\n", screen_of("")},
        {"ctrl-d after text delivers it and reads on", "     1  abc\x04     2  def\n\x04",
         screen_of("bc\r\nef\r\n")},
        {"ctrl-d twice after text", "     1  abc\x04\x04", screen_of("bc\r\n")},
        {"a line longer than the terminal keeps",
         "     1  " + std::string(5000, 'y') + "\n     2  next\n\x04",
         screen_of(std::string(71, 'y') + "\r\next\r\n")},
        {"a line of one delivery pushed by ctrl-d, the next typed ahead",
         "     1  " + std::string(124, 'x') + "\x04     1  NEXT\n\x04",
         screen_of(std::string(71, 'x') + "\r\nEXT\r\n")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TerminalRun run = run_on_terminal("con.x", c.typed, OutputTo::terminal, c.typed_cr);
        EXPECT_EQ(escaped(c.screen), escaped(run.screen));
        EXPECT_EQ("", run.errors);
        EXPECT_EQ(0, run.status);
    }
}

TEST(Terminal, CtrlDAfterExactlyOneDeliveryOfText) {
    // Ctrl-D pushes out a line of exactly one delivery, and the next line
    // comes only when the user types it: it is a record of its own.
    const std::string first = announced("con") + std::string(71, 'x') + "\r\n";
    TerminalRun run = run_on_terminal("con.x",
                                      {{"", "     1  " + std::string(124, 'x') + "\x04"},
                                       {first, "     2  def\n"},
                                       {first + "ef\r\n", "\x04"}},
                                      OutputTo::terminal);
    EXPECT_EQ(escaped(screen_of(std::string(71, 'x') + "\r\nef\r\n")), escaped(run.screen));
    EXPECT_EQ(0, run.status);
}

TEST(Terminal, OutputToAFileGetsNoPromptLineEnds) {
    TerminalRun run =
        run_on_terminal("con.x", "     1  hello\n     2  +over\n\x04", OutputTo::file);
    EXPECT_EQ("", run.screen);
    EXPECT_EQ(escaped(announced("con") + "ello\rover\r\n" + k_ok), escaped(run.output));
    EXPECT_EQ(0, run.status);
}

}  // namespace
}  // namespace tolvane::test
