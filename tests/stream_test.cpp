// Names that are no plain regular file: FIFOs, links to standard input,
// standard output redirected into the result, streams in non-blocking mode
// and a system without device files. No run may hang, lose records while
// it says "Ok.", or write a failure report into a file of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <string>
#include <thread>

#include "support/child_process.h"
#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  hello\r\n     2  world\r\n";
const std::string k_records = "hello\r\nworld\r\n";

/// Writes `bytes` into the FIFO at `path` once a reader has opened it,
/// after a pause; gives up when none has within a few seconds, so that a
/// tool that never opens the FIFO leaves no writer waiting for ever.
std::thread write_fifo_later(const std::string& path, const std::string& bytes) {
    return std::thread([path, bytes] {
        std::this_thread::sleep_for(std::chrono::milliseconds(200));
        const Deadline deadline = deadline_in(5);
        int fd = -1;
        // Without a reader, a writer's open that does not wait fails (ENXIO).
        while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK)) < 0) {
            if (errno != ENXIO || milliseconds_left(deadline) == 0) return;
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        fcntl(fd, F_SETFL, 0);
        if (write(fd, bytes.data(), bytes.size()) != static_cast<ssize_t>(bytes.size())) {
            ADD_FAILURE() << "short write into " << path;
        }
        close(fd);
    });
}

/// Opens the FIFO at `path` for reading only after a pause, without
/// waiting for a writer, and reads what arrives until every writer has gone.
std::thread read_fifo_later(const std::string& path, std::string& bytes) {
    return std::thread([path, &bytes] {
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        int fd = open(path.c_str(), O_RDONLY | O_NONBLOCK);
        if (fd < 0) return;
        fcntl(fd, F_SETFL, 0);
        char buffer[4096];
        ssize_t got;
        while ((got = read(fd, buffer, sizeof buffer)) > 0)
            bytes.append(buffer, static_cast<std::size_t>(got));
        close(fd);
    });
}

/// Where a listing that is no regular file reads from.
enum class ListingStream {
    fifo,                // a FIFO, which another program writes into
    link_to_input_pipe,  // a link to standard input, which is a pipe
};

TEST(Streams, ListingFromAFifoOrAPipeEndsWithItsWriter) {
    const struct {
        std::string name;
        ListingStream listing;
    } cases[] = {
        {"listing is a FIFO with a writer", ListingStream::fifo},
        {"listing is a link to standard input, a pipe", ListingStream::link_to_input_pipe},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        RunOptions options{.arguments = {"ab.x"}, .timeout_seconds = 5};
        std::thread writer;
        if (c.listing == ListingStream::fifo) {
            ASSERT_EQ(0, mkfifo((scratch / "ab.lst").c_str(), 0644));
            writer = write_fifo_later(scratch / "ab.lst", k_listing);
        } else {
            scratch.link("/dev/stdin", "ab.lst");
            options.input = k_listing;
            options.input_from = StandardInput::pipe;
        }
        RunResult result = run_tool(scratch.path(), options);
        if (writer.joinable()) writer.join();
        EXPECT_EQ(escaped(done("ab")), escaped(result.output));
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
        EXPECT_EQ(escaped(k_records), escaped(scratch.read("ab.fr")));
    }
}

// A listing FIFO that a handle of the tool's own may write into never
// ends: standard input open for writing too (0<>ff), standard input the
// write end of the pipe that the listing names, or a handle the tool was
// started with (3<>ff). Each is refused at once instead of read for ever.
TEST(Streams, AListingFifoThatTheToolItselfMayWriteIntoIsRefused) {
    struct Case {
        std::string name;
        StandardInput input_from;
        bool inherited;
    };
    const Case cases[] = {
        {"standard input open for reading and writing", StandardInput::read_write_path, false},
        {"standard input the write end of the pipe", StandardInput::pipe_write_end, false},
        {"a handle the tool was started with", StandardInput::file, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        RunOptions options{.arguments = {"ab.x"}, .input_from = c.input_from, .timeout_seconds = 5};
        if (c.input_from == StandardInput::pipe_write_end) {
            scratch.link("/dev/stdin", "ab.lst");
        } else {
            ASSERT_EQ(0, mkfifo((scratch / "ff").c_str(), 0644));
            scratch.link("ff", "ab.lst");
            (c.inherited ? options.inherited_path : options.input_path) = scratch / "ff";
        }
        RunResult result = run_tool(scratch.path(), options);
        EXPECT_EQ(escaped(k_announced_ab), escaped(result.output));
        EXPECT_EQ(escaped(open_report("19", "6413", "ab.lst")),
                  escaped(without_reasons(result.errors)));
        EXPECT_EQ(1, result.status);
        EXPECT_FALSE(scratch.exists("ab.fr"));
    }
}

TEST(Streams, ResultFifoWaitsForItsReaderAndIsNotCut) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    mkfifo((scratch / "ab.fr").c_str(), 0644);
    std::string received;
    std::thread reader = read_fifo_later(scratch / "ab.fr", received);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .timeout_seconds = 5});
    reader.join();
    EXPECT_EQ(escaped(done("ab")), escaped(result.output));
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(escaped(k_records), escaped(received));
}

TEST(Streams, StandardOutputInTheResultFileIsRefused) {
    {
        SCOPED_TRACE("standard output redirected into the result file");
        ScratchDirectory scratch;
        scratch.write("ab.lst", k_listing);
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                     .output_to = StandardOutput::to_path,
                                                     .output_path = scratch / "ab.fr"});
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(escaped(open_report("20", "6413", "ab.fr")),
                  escaped(without_reasons(result.errors)));
        // Only the console lines reached the file: no record, no hole.
        EXPECT_EQ(escaped(k_announced_ab), escaped(scratch.read("ab.fr")));
        EXPECT_EQ(k_listing, scratch.read("ab.lst"));
    }
    {
        SCOPED_TRACE("the null device as result and standard output");
        ScratchDirectory scratch;
        scratch.write("ab.lst", k_listing);
        scratch.link("/dev/null", "ab.fr");
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                     .output_to = StandardOutput::to_path,
                                                     .output_path = "/dev/null"});
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
    }
}

TEST(Streams, NonBlockingStandardStreamsAreWaitedOn) {
    // More output than a pipe holds, read only after a pause, and input
    // that arrives in two parts.
    std::string listing;
    std::string lines;
    for (int i = 0; i < 8000; ++i) {
        listing += "     1  line " + std::to_string(i) + " of the listing\n";
        lines += "ine " + std::to_string(i) + " of the listing\r\n";
    }
    ScratchDirectory scratch;
    RunResult result = run_tool(scratch.path(), {.arguments = {"con.x"},
                                                 .input = listing,
                                                 .input_from = StandardInput::nonblocking_pipe,
                                                 .output_to = StandardOutput::nonblocking_pipe,
                                                 .timeout_seconds = 10});
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ(announced("con") + lines + k_ok, result.output);
}

TEST(Streams, ReportWithoutStandardErrorOrDeviceFilesHarmsNoFile) {
    // Started without standard error on a system with an empty /dev, a
    // listing that may only be written is opened as the first free handle;
    // the read it refuses must not put its report into the listing.
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    chmod((scratch / "ab.lst").c_str(), 0200);
    // Root runs the tool as user 65534, whose listing it is; an ordinary
    // user runs it as itself.
    if (geteuid() == 0 && chown((scratch / "ab.lst").c_str(), 65534, 65534) != 0) {
        FAIL() << "chown ab.lst";
    }
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                 .errors_to = StandardError::closed,
                                                 .unprivileged = true,
                                                 .without_device_files = true});
    if (result.status == k_setup_refused) GTEST_SKIP() << "setup refused: " << result.setup_refusal;
    EXPECT_EQ(k_announced_ab, result.output);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(escaped(k_listing), escaped(scratch.read("ab.lst")));
}

}  // namespace
}  // namespace tolvane::test
