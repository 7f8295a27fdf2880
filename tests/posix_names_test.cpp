// What names and new files are on a POSIX system: any byte but NUL and
// the slash may stand in a name, and a new file's mode comes from the
// tool and the umask.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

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

// Another program that creates and removes the result's name as fast as it
// can while the tool runs, again and again: whatever it does, a run writes
// its records and says "Ok.", or reports at the result's open. It never
// creates a result it cannot write, which would lose the records after
// "Ok.".
TEST(PosixNames, ResultNameThatAnotherProgramCreatesAndRemovesLosesNoRecord) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", "     1  x\r\n");
    const std::string result_name = scratch / "ab.fr";
    /// The other program, stopped however the test ends. Its work is
    /// bounded: so many creations and removals a run of the tool, then it
    /// waits for the next run, so that on a machine of two busy cores, or
    /// under an emulator, it cannot starve the tool past its time limit.
    struct Other {
        std::atomic<bool> stop{false};
        std::atomic<int> runs{0};
        std::thread thread;
        ~Other() {
            stop = true;
            thread.join();
        }
    } other;
    other.thread = std::thread([&other, &result_name] {
        constexpr int k_cycles_a_run = 2000;
        int served = 0;
        while (!other.stop) {
            if (served == other.runs) {
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
                continue;
            }
            served = other.runs;
            for (int cycle = 0; cycle < k_cycles_a_run && !other.stop; ++cycle) {
                int fd = open(result_name.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
                if (fd >= 0) close(fd);
                unlink(result_name.c_str());
            }
        }
    });
    int written = 0;
    for (int run = 0; run < 300; ++run) {
        ++other.runs;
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
