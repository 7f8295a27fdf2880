// Failures that every system can provoke without special rights: names
// that lead nowhere or to a directory, and a standard output that refuses
// the announcement.
#include <gtest/gtest.h>

#include <string>

#include "reports.h"
#include "run_tool.h"

namespace tolvane_test {
namespace {

const std::string k_announced_ab = "Result will be stored in ab.fr\r\n";

TEST(OpenFailures, NamesThatLeadNowhereOrToADirectory) {
    const FailureCase cases[] = {
        {"missing directory",
         nullptr,
         {.arguments = {"no/abc.x"}},
         "Result will be stored in no/abc.fr\r\n",
         open_report("19", "6416", "no/abc.lst"),
         {}},
        {"directory as listing",
         [](auto& s) { s.make_directory("ab.lst"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("19", "6414", "ab.lst"),
         {{"ab.lst", "<dir>"}}},
        {"directory as result",
         [](auto& s) { s.make_directory("ab.fr"); },
         {.arguments = {"ab.x"}},
         k_announced_ab,
         open_report("20", "6414", "ab.fr"),
         {{"ab.lst", ""}, {"ab.fr", "<dir>"}}},
        {"file where a directory should be",
         [](auto& s) { s.write("x", ""); },
         {.arguments = {"x/ab.x"}},
         "Result will be stored in x/ab.fr\r\n",
         open_report("19", "6416", "x/ab.lst"),
         {{"x", ""}}},
    };
    for (const FailureCase& c : cases) check_failure(c);
}

TEST(OpenFailures, StandardOutputThatRefusesTheAnnouncement) {
    const FailureCase cases[] = {
        {"standard output a closed pipe",
         nullptr,
         {.arguments = {"ab.x"}, .output_to_closed_pipe = true},
         "",
         report("18", "6423", ": WRITE(CON)"),
         {}},
        {"standard output closed",
         nullptr,
         {.arguments = {"ab.x"}, .output_closed = true},
         "",
         report("18", "6421", ": WRITE(CON)"),
         {}},
        {"standard output open for reading only",
         nullptr,
         {.arguments = {"ab.x"}, .output_read_only = true},
         "",
         report("18", "6421", ": WRITE(CON)"),
         {}},
    };
    for (const FailureCase& c : cases) check_failure(c);
}

TEST(OpenFailures, ReportWithStandardErrorClosedHarmsNoFile) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", "     1  x\r\n");
    scratch.make_directory("ab.fr");
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}, .errors_closed = true});
    EXPECT_EQ(k_announced_ab, result.output);
    EXPECT_EQ(1, result.status);
    EXPECT_EQ("     1  x\r\n", scratch.read("ab.lst"));
}

}  // namespace
}  // namespace tolvane_test
