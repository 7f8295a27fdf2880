// Failures that every system can provoke without special rights: names
// that lead nowhere or to a directory, and a standard output that refuses
// the announcement.
#include <gtest/gtest.h>

#include <string>

#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

TEST(OpenFailures, NamesThatLeadNowhereOrToADirectory) {
    // The files left behind show the order of the opens: a refused listing leaves no result file,
    // while a refused result comes after the missing `ab.lst` was created empty. The announcement
    // precedes both, so it is expected in every row.
    const RunCase cases[] = {
        {"missing directory",
         nullptr,
         {.arguments = {"no/abc.x"}},
         announced("no/abc"),
         open_report("19", "6416", "no/abc.lst"),
         1,
         {}},
        {"directory as listing",
         [](auto& s) { s.make_directory("ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6414", "ab.lst"),
         1,
         {{"ab.lst", "<dir>"}}},
        {"directory as result",
         [](auto& s) { s.make_directory("ab.fr"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6414", "ab.fr"),
         1,
         {{"ab.lst", ""}, {"ab.fr", "<dir>"}}},
        {"file where a directory should be",
         [](auto& s) { s.write("x", ""); },
         {.arguments = {"x/ab.x"}},
         announced("x/ab"),
         open_report("19", "6416", "x/ab.lst"),
         1,
         {{"x", ""}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

TEST(OpenFailures, StandardOutputThatRefusesTheAnnouncement) {
    // No row expects a file: the run ends at the failed announcement, before the listing is
    // opened, which would otherwise create an empty `ab.lst`.
    const RunCase cases[] = {
        {"standard output a closed pipe",
         nullptr,
         {.arguments = {"ab.x"}, .output_to = StandardOutput::closed_pipe},
         "",
         report("18", "6423", ": WRITE(CON)"),
         1,
         {}},
        {"standard output closed",
         nullptr,
         {.arguments = {"ab.x"}, .output_to = StandardOutput::closed},
         "",
         report("18", "6421", ": WRITE(CON)"),
         1,
         {}},
        {"standard output open for reading only",
         nullptr,
         {.arguments = {"ab.x"}, .output_to = StandardOutput::read_only},
         "",
         report("18", "6421", ": WRITE(CON)"),
         1,
         {}},
    };
    for (const RunCase& c : cases) check_run(c);
}

// With standard error closed its descriptor is free, and a system that hands out the lowest free
// one could give it to the listing. A report written there would then land in `ab.lst`.
TEST(OpenFailures, ReportWithStandardErrorClosedHarmsNoFile) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", "     1  x\r\n");
    // The directory makes the open of the result fail once the listing has been opened, so a
    // report falls due at the moment it could do harm.
    scratch.make_directory("ab.fr");
    RunResult result =
        run_tool(scratch.path(), {.arguments = {"ab.x"}, .errors_to = StandardError::closed});
    EXPECT_EQ(k_announced_ab, result.output);
    // With nowhere for the report to go, the exit status alone tells the caller of the failure.
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("     1  x\r\n", scratch.read("ab.lst"));
}

}  // namespace
}  // namespace tolvane::test
