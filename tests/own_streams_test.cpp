// Files that are the tool's own standard streams: a result that is the
// pipe of standard input or output is refused, a listing that standard
// output is appended to is read as usual, and a socket is read as the
// console, not through a link to standard input.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <thread>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  hello\r\n     2  world\r\n";

// Records written into the tool's own input pipe are lost (and a writer
// of the input that never ends would keep the run waiting); records in
// its output pipe are mixed with the console lines. Either is a name in
// use, as a regular result file that is standard output is.
TEST(OwnStreams, ResultThatIsAPipeOfTheToolIsRefused) {
    auto with_result_linked_to = [](const std::string& target) {
        return [target](const ScratchDirectory& s) {
            s.write("ab.lst", k_listing);
            s.link(target, "ab.fr");
        };
    };
    const RunCase cases[] = {
        {"result is standard input, a pipe",
         with_result_linked_to("/dev/stdin"),
         {.arguments = {"ab.x"},
          .input = "hi\n",
          .input_from = StandardInput::pipe,
          .timeout_seconds = 5},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         1,
         {{"ab.lst", k_listing}, {"ab.fr", "-> /dev/stdin"}}},
        // The output pipe is read as the run's output.
        {"result is standard output, a pipe",
         with_result_linked_to("/dev/stdout"),
         {.arguments = {"ab.x"},
          .output_to = StandardOutput::nonblocking_pipe,
          .timeout_seconds = 5},
         k_announced_ab,
         open_report("20", "6413", "ab.fr"),
         1,
         {{"ab.lst", k_listing}, {"ab.fr", "-> /dev/stdout"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// A listing that is a pipe or FIFO which the tool's own standard output or
// error writes into has the tool for its writer: read, it would never end.
// It is refused at its open, before anything is created. A device is read
// as always: the null device gives no line.
TEST(OwnStreams, ListingThatIsAnOutputPipeOfTheToolIsRefused) {
    auto with_listing_linked_to = [](const std::string& target) {
        return [target](const ScratchDirectory& s) { s.link(target, "ab.lst"); };
    };
    const RunCase cases[] = {
        {"listing is standard output, a pipe",
         with_listing_linked_to("/dev/stdout"),
         {.arguments = {"ab.x"},
          .output_to = StandardOutput::nonblocking_pipe,
          .timeout_seconds = 5},
         k_announced_ab,
         open_report("19", "6413", "ab.lst"),
         1,
         {{"ab.lst", "-> /dev/stdout"}}},
        {"listing is standard error, a pipe",
         with_listing_linked_to("/dev/stderr"),
         {.arguments = {"ab.x"}, .errors_to = StandardError::pipe, .timeout_seconds = 5},
         k_announced_ab,
         open_report("19", "6413", "ab.lst"),
         1,
         {{"ab.lst", "-> /dev/stderr"}}},
        {"listing is the null device, standard output too",
         with_listing_linked_to("/dev/null"),
         {.arguments = {"ab.x"},
          .output_to = StandardOutput::to_path,
          .output_path = "/dev/null",
          .timeout_seconds = 5},
         "",
         "",
         0,
         {{"ab.lst", "-> /dev/null"}, {"ab.fr", ""}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

TEST(OwnStreams, ListingThatIsTheFifoStandardOutputWritesIntoIsRefused) {
    ScratchDirectory scratch;
    const std::string fifo = scratch / "p";
    ASSERT_EQ(0, mkfifo(fifo.c_str(), 0644));
    scratch.link("p", "ab.lst");
    // The reader at the other end, as `cat p > out &` would be.
    std::string received;
    std::thread reader([&fifo, &received] {
        int fd = open(fifo.c_str(), O_RDONLY);
        if (fd < 0) return;
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            received.append(buffer, static_cast<std::size_t>(got));
        close(fd);
    });
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                 .output_to = StandardOutput::to_path,
                                                 .output_path = fifo,
                                                 .timeout_seconds = 5});
    // Should the tool never have opened the FIFO, this lets the reader go.
    int writer = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
    if (writer >= 0) close(writer);
    reader.join();
    EXPECT_EQ(open_report("19", "6413", "ab.lst"), without_reasons(result.errors));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(escaped(k_announced_ab), escaped(received));
    EXPECT_FALSE(scratch.exists("ab.fr"));
}

// Standard error redirected into the result would write a report over the
// records, as standard output would mix its lines with them: refused at
// the result's open, and the report stands in the file the caller sent it
// to. A file-size limit that a report beyond the records would reach
// changes nothing.
TEST(OwnStreams, ResultThatIsStandardErrorIsRefused) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                 .errors_to = StandardError::to_path,
                                                 .errors_path = scratch / "ab.fr",
                                                 .file_size_limit = 8192,
                                                 .timeout_seconds = 5});
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(escaped(k_announced_ab), escaped(result.output));
    EXPECT_EQ(open_report("20", "6413", "ab.fr"), without_reasons(scratch.read("ab.fr")));
    EXPECT_EQ(k_listing, scratch.read("ab.lst"));
}

// Reading a file that standard output is appended to is harmless: the
// listing is read as usual, the announcement among its lines.
TEST(OwnStreams, ListingThatStandardOutputIsAppendedToIsRead) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                 .output_to = StandardOutput::appended_to_path,
                                                 .output_path = scratch / "ab.lst"});
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(escaped(k_listing + done("ab")), escaped(scratch.read("ab.lst")));
    EXPECT_EQ("hello\r\nworld\r\n", scratch.read("ab.fr"));
}

// Linux does not open a socket by a name such as /dev/stdin (ENXIO), so a
// link to standard input serves for a pipe or a file only; `con.x` reads a
// socket as it reads any standard input.
TEST(OwnStreams, SocketAsStandardInput) {
    check_run({"listing is a link to standard input, a socket",
               [](const ScratchDirectory& s) { s.link("/dev/stdin", "ab.lst"); },
               {.arguments = {"ab.x"},
                .input = k_listing,
                .input_from = StandardInput::socket,
                .timeout_seconds = 5},
               k_announced_ab,
               open_report("19", "6412", "ab.lst"),
               1,
               {{"ab.lst", "-> /dev/stdin"}}});

    ScratchDirectory scratch;
    RunResult result = run_tool(scratch.path(), {.arguments = {"con.x"},
                                                 .input = "     1   hello\r\n     2   world\r\n",
                                                 .input_from = StandardInput::socket,
                                                 .timeout_seconds = 5});
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(escaped(announced("con") + "hello\r\nworld\r\n" + k_ok), escaped(result.output));
    EXPECT_TRUE(scratch.contents().empty());
}

}  // namespace
}  // namespace tolvane::test
