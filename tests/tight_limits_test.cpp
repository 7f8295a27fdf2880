// Runs under tight limits, with standard streams closed and on devices
// that are full: each report states what happened, and a run leaves no
// file behind that it did not report.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

// Started without standard input, an open gets handle 0 and must move it
// above 2. Under a limit of 3 or 4 handles no number above is left: the
// open fails for want of a handle, tries nothing more, and a file that it
// created for the handle is removed again. This needs the static tool, as
// the other cases of no free handle do.
TEST(TightLimits, NoHandleAboveTheStandardStreams) {
    if (!TOLVANE_STATIC_BINARY) GTEST_SKIP() << "the tool is linked dynamically in this build";
    auto with_listing = [](const ScratchDirectory& s) { s.write("ab.lst", "H\n"); };
    const RunCase cases[] = {
        {"existing listing, three handles",
         with_listing,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         1,
         {{"ab.lst", "H\n"}}},
        {"listing created, three handles",
         nullptr,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 3},
         k_announced_ab,
         open_report("19", "6417", "ab.lst"),
         1,
         {}},
        {"result created, four handles",
         with_listing,
         {.arguments = {"ab.x"}, .input_from = StandardInput::closed, .open_files_limit = 4},
         k_announced_ab,
         open_report("20", "6417", "ab.fr"),
         1,
         {{"ab.lst", "H\n"}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// Started without standard error, and without standard input too, a
// listing that may only be written is opened for writing, and its read
// fails. A file of the tool's own on handle 0 or 2, or moved from 0 onto
// 2, would take the report meant for standard error.
TEST(TightLimits, FilesStayAboveTheStandardStreams) {
    for (StandardInput input : {StandardInput::file, StandardInput::closed}) {
        SCOPED_TRACE(input == StandardInput::closed ? "standard input and error closed"
                                                    : "standard error closed");
        ScratchDirectory scratch;
        scratch.write("ab.lst", "old\n");
        chmod((scratch / "ab.lst").c_str(), 0200);
        if (geteuid() == 0 && chown((scratch / "ab.lst").c_str(), 65534, 65534) != 0) {
            FAIL() << "chown ab.lst";
        }
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                     .input_from = input,
                                                     .errors_to = StandardError::closed,
                                                     .unprivileged = true});
        EXPECT_EQ(k_announced_ab, result.output);
        EXPECT_EQ(1, result.status);
        // Readable again, for a test run as the listing's owner.
        chmod((scratch / "ab.lst").c_str(), 0600);
        EXPECT_EQ("old\n", scratch.read("ab.lst"));
        EXPECT_EQ("", escaped(scratch.read("ab.fr")));
    }
}

// Creating the listing on a device with no inode left (ENOSPC) falls to
// the open's catch-all number, whose reason holds for a full device too.
TEST(TightLimits, CreationOnAFullDevice) {
    if (geteuid() != 0) GTEST_SKIP() << "mounting a file system needs root";
    ScratchDirectory scratch;
    RunResult result =
        run_tool(scratch.path(), {.arguments = {"ab.x"}, .fresh_file_system = "nr_inodes=1"});
    if (result.status == k_setup_refused) GTEST_SKIP() << "setup refused: " << result.setup_refusal;
    EXPECT_EQ(k_announced_ab, result.output);
    EXPECT_EQ(escaped(open_report("19", "6412", "ab.lst")),
              escaped(without_reasons(result.errors)));
    // The reason names the want of room, as a creation that finds no inode meets it.
    std::vector<std::string> given = reasons(result.errors);
    ASSERT_EQ(1u, given.size());
    EXPECT_NE(std::string::npos, given[0].find("want of room")) << given[0];
    EXPECT_EQ(1, result.status);
}

// A file-size limit (EFBIG) is no full device, and the reason says so too.
TEST(TightLimits, FileSizeLimitIsNamedInTheReport) {
    std::string listing;
    for (int i = 0; i < 80; ++i) listing += "     1  0123456789\r\n";
    ScratchDirectory scratch;
    scratch.write("ab.lst", listing);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .file_size_limit = 500});
    EXPECT_EQ(done("ab"), result.output);
    EXPECT_EQ(escaped(report("29", "6422", ": CLOSE(ab.fr)")),
              escaped(without_reasons(result.errors)));
    std::vector<std::string> given = reasons(result.errors);
    ASSERT_EQ(1u, given.size());
    EXPECT_NE(std::string::npos, given[0].find("file-size limit")) << given[0];
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(500u, scratch.read("ab.fr").size());
}

}  // namespace
}  // namespace tolvane::test
