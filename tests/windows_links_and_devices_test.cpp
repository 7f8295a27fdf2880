// Names under wine that lead to what only the host system has, and the
// names Windows reserves for its devices. A Windows program cannot make a
// symbolic link or a FIFO on the host, so the host's shell, which wine can
// start, makes them; on Windows itself those cases are skipped.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "support/escaping.h"
#include "support/host_shell.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  x\r\n";

// A script run under wine redirects the tool's output with the host's
// shell: `wine tolvane.exe ab.x > ab.fr`. Wine gives that inherited handle
// no volume, but the same file id as the name: standard output or error
// redirected into the result is refused as on Windows, and what the tool
// wrote there stands in the file the caller sent it to.
TEST(WindowsLinks, StandardOutputThatTheHostShellRedirectsIntoTheResult) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    for (std::string redirection : {">", ">>"}) {
        SCOPED_TRACE(redirection);
        ScratchDirectory scratch;
        scratch.write("ab.lst", k_listing);
        on_host(scratch, wine_tool_command() + " ab.x " + redirection +
                             " ab.fr 2> errors; echo $? > status");
        EXPECT_EQ(open_report("20", "6413", "ab.fr"), without_reasons(scratch.read("errors")));
        EXPECT_EQ("1\n", scratch.read("status"));
        EXPECT_EQ(escaped(k_announced_ab), escaped(scratch.read("ab.fr")));
        EXPECT_EQ(k_listing, scratch.read("ab.lst"));
    }
    // Standard error, likewise: the report stands in the result's place.
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    on_host(scratch, wine_tool_command() + " ab.x > output 2> ab.fr; echo $? > status");
    EXPECT_EQ(open_report("20", "6413", "ab.fr"), without_reasons(scratch.read("ab.fr")));
    EXPECT_EQ("1\n", scratch.read("status"));
    EXPECT_EQ(escaped(k_announced_ab), escaped(scratch.read("output")));
}

// Windows cannot resolve a name in a loop of links (1921): the name is
// invalid, as on Linux, not a file that appeared while it was created.
// Wine lists no link that it cannot resolve, so the files left behind show
// without them.
TEST(WindowsLinks, LoopsOfLinksAreInvalidNames) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    const RunCase cases[] = {
        {"listing is a link to itself",
         [](const ScratchDirectory& s) { on_host(s, "ln -s ab.lst ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6412", "ab.lst"),
         1,
         {}},
        {"result is a loop of two links",
         [](const ScratchDirectory& s) {
             s.write("ab.lst", k_listing);
             on_host(s, "ln -s zz ab.fr && ln -s ab.fr zz");
         },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6412", "ab.fr"),
         1,
         {{"ab.lst", k_listing}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// Wine gives no attributes (87) for a FIFO or a link to a device, yet
// opens them: the open decides, and the listing is read. Wine's server
// opens the names for the tool: a FIFO without waiting for a writer, and
// /dev/stdin as its own standard input, /dev/null; so each gives an empty
// listing.
TEST(WindowsLinks, ListingsWithoutAttributesAreRead) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    for (const char* made :
         {"ln -s /dev/null ab.lst", "ln -s /dev/stdin ab.lst", "mkfifo ab.lst"}) {
        SCOPED_TRACE(made);
        ScratchDirectory scratch;
        on_host(scratch, made);
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .timeout_seconds = 10});
        EXPECT_EQ(escaped(done("ab")), escaped(result.output));
        EXPECT_EQ("", escaped(result.errors));
        EXPECT_EQ(0, result.status);
        EXPECT_TRUE(scratch.exists("ab.fr"));
        EXPECT_EQ("", scratch.read("ab.fr"));
    }
}

// A FIFO whose writer is already waiting when the tool starts: the tool's
// open of the listing is the first open of a name that has no attributes,
// so the writer's data reaches the tool and no other reader.
TEST(WindowsLinks, FifoListingWhoseWriterWaitsIsRead) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    for (int run = 0; run < 10; ++run) {
        SCOPED_TRACE(run);
        ScratchDirectory scratch;
        on_host(scratch, "mkfifo ab.lst && (printf '     1  x\\r\\n' > ab.lst &)");
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .timeout_seconds = 10});
        // Should the tool not have read it, this lets the writer go.
        on_host(scratch, ": <> ab.lst");
        EXPECT_EQ(escaped(done("ab")), escaped(result.output));
        EXPECT_EQ("", escaped(result.errors));
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("x\r\n", scratch.read("ab.fr"));
    }
}

// A FIFO listing that the tool's own standard output writes into would
// end only when the tool does. Wine gives the name no attributes, so only
// the opened handle, a pipe with the FIFO's id, shows it.
TEST(WindowsLinks, AFifoListingThatIsTheToolsOwnStandardOutputIsRefused) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    ScratchDirectory scratch;
    on_host(scratch,
            "mkfifo ab.lst && timeout 20 " + wine_tool_command() +
                " ab.x 1<> ab.lst 2> errors; echo $? > status",
            30);
    EXPECT_EQ(open_report("19", "6413", "ab.lst"), without_reasons(scratch.read("errors")));
    EXPECT_EQ("1\n", scratch.read("status"));
    EXPECT_FALSE(scratch.exists("ab.fr"));
}

// Standard output that the host's shell opened has the volume 0 under
// wine, and file ids repeat from one file system to the next: two fresh
// tmpfs give their first files the same one. Standard output into the
// first file of one, the result the first file of the other, are two
// files, and the run converts.
TEST(WindowsLinks, StandardOutputOnAnotherFileSystemWithTheResultsIdIsAnotherFile) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    ScratchDirectory scratch;
    scratch.write("listing", k_listing);
    on_host(scratch,
            "if [ $(id -u) != 0 ]; then : > not-root; exit 0; fi; "
            "mkdir out work && mount -t tmpfs t out || { : > no-mount; exit 0; }; "
            "mount -t tmpfs t work || { umount out; : > no-mount; exit 0; }; "
            ": > out/output && printf 'precious\\r\\n' > work/ab.fr && cp listing work/ab.lst && "
            "stat -c %i out/output work/ab.fr > ids && cd work && " +
                wine_tool_command() +
                " ab.x > ../out/output 2> ../errors; echo $? > ../status; cd .. && "
                "cp out/output output && cp work/ab.fr result; umount out work",
            30);
    if (scratch.exists("not-root")) GTEST_SKIP() << "needs root to mount two tmpfs";
    if (scratch.exists("no-mount")) GTEST_SKIP() << "this system refuses to mount a tmpfs";
    std::string ids = scratch.read("ids");
    ASSERT_EQ(ids.substr(0, ids.find('\n') + 1), ids.substr(ids.find('\n') + 1))
        << "the two files have different ids: " << ids;
    EXPECT_EQ("", scratch.read("errors"));
    EXPECT_EQ("0\n", scratch.read("status"));
    EXPECT_EQ(escaped(done("ab")), escaped(scratch.read("output")));
    EXPECT_EQ("x\r\n", scratch.read("result"));
}

// Windows takes `aux.lst` and `aux.fr` alike for the serial port AUX, and
// `aux:.lst`, `aux:x.lst` and `com1:   .lst` too: a listing and a result
// that the system makes into one reserved device are one device, which the
// listing's read would wait on for ever.
TEST(WindowsDevices, ReservedNamesOfOneDeviceAreOneFile) {
    HANDLE port = CreateFileA("aux.lst", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (port == INVALID_HANDLE_VALUE) {
        // A port that only another user may open is there all the same.
        if (GetLastError() == ERROR_ACCESS_DENIED) {
            GTEST_SKIP() << "a serial port stands behind AUX, but this user may not open it";
        }
        GTEST_SKIP() << "no serial port behind AUX here";
    }
    CloseHandle(port);
    // None of these is a device word for the tool itself: without a full
    // stop the stem is the first 8 characters, blanks included, and with a
    // colon it is no word of the table.
    const struct {
        std::string argument;
        std::string stem;
    } cases[] = {
        {"aux", "aux     "}, {"com1", "com1    "},  {"Aux", "Aux     "},  {"aux:.x", "aux:"},
        {"AUX:.x", "AUX:"},  {"com1:", "com1:   "}, {"com1:.x", "com1:"}, {"aux:x.x", "aux:x"},
    };
    for (const auto& c : cases) {
        // Blanks before the extension are dropped from the file's name.
        std::string name = c.stem.substr(0, c.stem.find_last_not_of(' ') + 1);
        check_run({c.argument,
                   nullptr,
                   {.arguments = {c.argument}, .timeout_seconds = 10},
                   announced(c.stem),
                   open_report("20", "6413", name + ".fr"),
                   1,
                   {}});
    }
}

// A reserved name with no device behind it (COM2 to COM9, LPT2 to LPT9 on
// most machines) still has attributes, but no file opens under it: the
// listing's open fails as for a missing directory.
TEST(WindowsDevices, ReservedNamesWithNoDeviceBehindThemAreNotFound) {
    HANDLE port = CreateFileA("com2.lst", GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                              OPEN_EXISTING, 0, nullptr);
    if (port != INVALID_HANDLE_VALUE) {
        CloseHandle(port);
        GTEST_SKIP() << "a device stands behind COM2 here";
    }
    for (std::string name : {"com2", "COM9", "lpt2"}) {
        std::string stem = name + std::string(8 - name.size(), ' ');
        check_run({name,
                   nullptr,
                   {.arguments = {name}, .timeout_seconds = 10},
                   announced(stem),
                   open_report("19", "6416", name + ".lst"),
                   1,
                   {}});
    }
}

}  // namespace
}  // namespace tolvane::test
