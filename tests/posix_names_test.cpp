// What names and new files are on a POSIX system: any byte but NUL and
// the slash may stand in a name, and a new file's mode comes from the
// tool and the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <functional>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

// The shell hands the argument over already cut, so a double quote in it
// is an ordinary character of the name.
TEST(PosixNames, DoubleQuoteTakenVerbatim) {
    ScratchDirectory scratch;
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = {"a\"b.x"}});
    EXPECT_EQ(escaped(done("a\"b")), escaped(result.output));
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    DirectoryContents expected{{"a\"b.lst", ""}, {"a\"b.fr", ""}};
    EXPECT_EQ(expected, scratch.contents());
}

TEST(PosixNames, CreatedFilesGetMode644LessTheUmask) {
    for (int umask : {0, 022, 077}) {
        ScratchDirectory scratch;
        RunResult result =
            run_tool(scratch.path(), RunOptions{.arguments = {"ab.x"}, .umask = umask});
        EXPECT_EQ(0, result.status);
        for (const char* name : {"ab.lst", "ab.fr"}) {
            struct stat info {};
            ASSERT_EQ(0, stat((scratch / name).c_str(), &info)) << name;
            EXPECT_EQ(0644 & ~umask, static_cast<int>(info.st_mode & 0777))
                << name << ", umask " << umask;
        }
    }
}

// Without a full stop `con` is no device word, and on POSIX `con.lst` is
// an ordinary file.
TEST(PosixNames, ConWithoutFullStopIsAFile) {
    ScratchDirectory scratch;
    scratch.write("con.lst", "     1  x\r\n");
    RunResult result = run_tool(scratch.path(), {.arguments = {"con"}, .input = "     1  no\r\n"});
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("x\r\n", scratch.read("con.fr"));
}

/// Why the races run only on a processor of the test's own.
constexpr const char* k_race_under_emulator =
    "under user-mode emulation a run of the tool started while the other program races now and "
    "then hangs until its time limit (about 1 in 1,800 runs under qemu-ppc64le); the race runs "
    "natively";

/// Another program that races the tool: it takes `step` as fast as it can,
/// 2000 times for each run of the tool, then waits for the next run. Its
/// work is bounded, so that on two busy cores or under an emulator it cannot
/// starve the tool past its time limit. It stops however the test ends.
class OtherProgram {
public:
    explicit OtherProgram(std::function<void()> step)
        : step_(std::move(step)), thread_([this] { race(); }) {}
    ~OtherProgram() {
        stop_ = true;
        thread_.join();
    }
    OtherProgram(const OtherProgram&) = delete;
    OtherProgram& operator=(const OtherProgram&) = delete;

    /// Starts the steps of the next run.
    void start() { ++runs_; }
    /// Waits until they are all taken.
    void finish() const {
        while (done_ != runs_) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }

private:
    void race() {
        constexpr int k_steps_a_run = 2000;
        while (!stop_) {
            if (done_ == runs_) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            for (int step = 0; step < k_steps_a_run && !stop_; ++step) step_();
            ++done_;
        }
    }

    std::function<void()> step_;
    std::atomic<bool> stop_{false};
    std::atomic<int> runs_{0}, done_{0};
    std::thread thread_;
};

/// Exchanges the names `first` and `second` (renameat2 with RENAME_EXCHANGE);
/// whether the system did.
bool exchange_names(const std::string& first, const std::string& second) {
    return renameat2(AT_FDCWD, first.c_str(), AT_FDCWD, second.c_str(), RENAME_EXCHANGE) == 0;
}

/// A reader that holds the FIFO at `path` open and takes whatever is written
/// into it, so that a writer's open of it never waits.
class FifoReader {
public:
    explicit FifoReader(const std::string& path)
        : fd_(open(path.c_str(), O_RDONLY | O_NONBLOCK)), thread_([this] { read_on(); }) {}
    ~FifoReader() {
        stop_ = true;
        thread_.join();
        if (fd_ >= 0) close(fd_);
    }
    FifoReader(const FifoReader&) = delete;
    FifoReader& operator=(const FifoReader&) = delete;

    /// What arrived since the last call, the bytes the FIFO holds now among
    /// them: a writer that has ended has nothing on its way, however late
    /// the reading thread comes on a busy machine.
    std::string take() {
        std::lock_guard<std::mutex> lock(mutex_);
        while (read_some()) {
        }
        return std::exchange(received_, std::string());
    }

private:
    /// Reads what the FIFO holds, up to a buffer's worth; false when it
    /// held nothing. The caller holds the lock, so that the bytes keep
    /// their order.
    bool read_some() {
        char buffer[4096];
        ssize_t got = fd_ >= 0 ? read(fd_, buffer, sizeof buffer) : -1;
        if (got <= 0) return false;
        received_.append(buffer, static_cast<std::size_t>(got));
        return true;
    }

    void read_on() {
        while (!stop_) {
            bool got = false;
            {
                std::lock_guard<std::mutex> lock(mutex_);
                got = read_some();
            }
            if (!got) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
    }

    int fd_;
    std::atomic<bool> stop_{false};
    std::mutex mutex_;
    std::string received_;
    std::thread thread_;
};

// Another program exchanges what a name leads to with another file while
// the tool tests and opens it: the result with a link to the listing or
// with a FIFO, the listing with a link to standard output, a pipe. Every
// refusal is decided on what the open found, so no run changes the
// listing, none hangs, and none says "Ok." without its records; one that
// meets the other file reports at the open. (A FIFO that the existence test
// saw is a result the tool waits for, as for any FIFO: here a reader holds
// it, and takes the records where the test saw the FIFO.)
TEST(PosixNames, NamesExchangedDuringTheOpensChangeNoListingAndLoseNoRecord) {
    if (under_emulator()) GTEST_SKIP() << k_race_under_emulator;
    const std::string listing = "     1  one\r\n     2  two\r\n";
    struct Case {
        std::string name;
        std::string exchanged;  // the name whose file is exchanged with "other"
        std::function<void(const ScratchDirectory&)> make_other;
        std::string statement;
    };
    const Case cases[] = {
        {"the result and a link to the listing", "ab.fr",
         [](const ScratchDirectory& s) {
             ASSERT_EQ(0, ::link((s / "ab.lst").c_str(), (s / "other").c_str()));
         },
         "20"},
        {"the result and a FIFO", "ab.fr",
         [](const ScratchDirectory& s) { ASSERT_EQ(0, mkfifo((s / "other").c_str(), 0644)); },
         "20"},
        {"the listing and a link to standard output", "ab.lst",
         [](const ScratchDirectory& s) { s.link("/dev/stdout", "other"); }, "19"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write("ab.lst", listing);
        // Names that are never exchanged keep hold of the two files.
        ASSERT_EQ(0, ::link((scratch / "ab.lst").c_str(), (scratch / "kept.lst").c_str()));
        scratch.write("ab.fr", "old\r\n");
        ASSERT_EQ(0, ::link((scratch / "ab.fr").c_str(), (scratch / "kept.fr").c_str()));
        c.make_other(scratch);
        struct stat made {};
        ASSERT_EQ(0, lstat((scratch / "other").c_str(), &made));
        std::optional<FifoReader> fifo;
        if (S_ISFIFO(made.st_mode)) fifo.emplace(scratch / "other");
        const std::string exchanged = scratch / c.exchanged;
        const std::string other_name = scratch / "other";
        // Twice: each name then leads to its own file again, as after each
        // run's even number of exchanges.
        if (!exchange_names(exchanged, other_name) || !exchange_names(exchanged, other_name)) {
            GTEST_SKIP() << "the system exchanges no names here";
        }
        OtherProgram other([&] { exchange_names(exchanged, other_name); });
        int written = 0;
        const int runs = 100;
        for (int run = 0; run < runs; ++run) {
            scratch.write("kept.fr", "old\r\n");
            if (fifo) fifo->take();
            other.start();
            RunResult result = run_tool(
                scratch.path(),
                {.arguments = {"ab.x"}, .output_to = StandardOutput::pipe, .timeout_seconds = 10});
            other.finish();
            ASSERT_EQ(listing, scratch.read("kept.lst")) << "run " << run;
            if (result.status == 0) {
                ++written;
                ASSERT_EQ(done("ab"), result.output) << "run " << run;
                ASSERT_EQ("", result.errors) << "run " << run;
                // In the result, or in the FIFO that the existence test saw.
                std::string kept = scratch.read("kept.fr");
                if (fifo && kept == "old\r\n") kept = fifo->take();
                ASSERT_EQ("one\r\ntwo\r\n", kept) << "run " << run;
            } else {
                ASSERT_EQ(1, result.status) << "run " << run << ": " << escaped(result.errors);
                std::string report = without_reasons(result.errors);
                std::string name = c.statement == "19" ? "ab.lst" : "ab.fr";
                ASSERT_TRUE(report == open_report(c.statement, "6413", name) ||
                            report == open_report(c.statement, "6415", name))
                    << "run " << run << ": " << escaped(result.errors);
            }
        }
        EXPECT_GT(written, 0);
    }
}

// Another program that creates and removes the result's name as fast as it
// can while the tool runs, again and again: whatever it does, a run writes
// its records and says "Ok.", or reports at the result's open. It never
// creates a result it cannot write, which would lose the records after
// "Ok.".
TEST(PosixNames, ResultNameThatAnotherProgramCreatesAndRemovesLosesNoRecord) {
    if (under_emulator()) GTEST_SKIP() << k_race_under_emulator;
    ScratchDirectory scratch;
    scratch.write("ab.lst", "     1  x\r\n");
    const std::string result_name = scratch / "ab.fr";
    OtherProgram other([&result_name] {
        int fd = open(result_name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
        if (fd >= 0) close(fd);
        unlink(result_name.c_str());
    });
    int written = 0;
    for (int run = 0; run < 300; ++run) {
        other.start();
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .timeout_seconds = 10});
        if (result.status == 0) {
            ++written;
            ASSERT_EQ("", result.errors) << "run " << run;
            ASSERT_EQ(done("ab"), result.output);
        } else {
            ASSERT_EQ(1, result.status) << "run " << run;
            // F6415 where the other program's file got in the way, or the
            // error of the last attempt where it went again.
            std::string report = without_reasons(result.errors);
            ASSERT_TRUE(report == open_report("20", "6415", "ab.fr") ||
                        report == open_report("20", "6416", "ab.fr"))
                << "run " << run << ": " << escaped(result.errors);
        }
    }
    EXPECT_GT(written, 0);
}

}  // namespace
}  // namespace tolvane::test
