// The built tool run in a scratch directory: standard output, standard
// error, exit status and the files left behind, compared byte for byte.
#include <gtest/gtest.h>

#include <string>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

// Each row of the table gives a name, a setup, the options of the run, then the expected standard
// output, standard error, exit status and files left behind. Most rows share one listing and its
// result, so they differ only in arguments and in what the directory holds beforehand.
TEST(EndToEnd, CompleteRuns) {
    // Four of these lines are selected: those with a character in column 6 and blanks in columns
    // 1, 2, 7 and 8. In `    12 xnot source` the `x` stands in column 8, so that line is dropped
    // like the page heading.
    const std::string listing =
        "\fTITLE PAGE 1\r\n Line# Source Line\r\n\r\n"
        "     1        PROGRAM P    \r\n"
        "     2  C\tcomment\t\r\n"
        "     3\r\n"
        "    12 xnot source\r\n"
        "     4        END\r\n";
    const std::string result = "      PROGRAM P\r\nC\tcomment\t\r\n \r\n      END\r\n";
    // The whole console of a run on ab.x, which the two-letter row compares:
    // 39 bytes, whatever the texts it is built of say.
    const std::string ab_console = done("ab");
    EXPECT_EQ(39u, ab_console.size());
    // Without a full stop the announced name is filled with blanks to eight characters, `abc` and
    // five blanks, while the files are plain `abc.lst` and `abc.fr`.
    const RunCase cases[] = {
        {"no argument", nullptr, {}, k_usage, "", 0, {}},
        {"blank argument", nullptr, {.arguments = {"   "}}, k_usage, "", 0, {}},
        {"empty argument", nullptr, {.arguments = {""}}, k_usage, "", 0, {}},
        {"two-letter stem: a console of 39 bytes",
         with_files({{"ab.lst", listing}}),
         {.arguments = {"ab.x"}},
         ab_console,
         "",
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"only the first argument counts",
         with_files({{"ab.lst", listing}}),
         {.arguments = {"ab.x", "cd.x"}},
         done("ab"),
         "",
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"no full stop: blanks before the extension are dropped",
         with_files({{"abc.lst", listing}}),
         {.arguments = {"abc"}},
         done("abc     "),
         "",
         0,
         {{"abc.lst", listing}, {"abc.fr", result}}},
        {"missing listing is created empty",
         nullptr,
         {.arguments = {"abc.x"}},
         done("abc"),
         "",
         0,
         {{"abc.lst", ""}, {"abc.fr", ""}}},
        {"result kept when nothing is selected",
         with_files({{"ab.lst", "no source\r\n"}, {"ab.fr", "old\r\n"}}),
         {.arguments = {"ab.x"}},
         done("ab"),
         "",
         0,
         {{"ab.lst", "no source\r\n"}, {"ab.fr", "old\r\n"}}},
        {"longer old result loses every old byte",
         with_files({{"ab.lst", listing}, {"ab.fr", std::string(3000, 'o')}}),
         {.arguments = {"ab.x"}},
         done("ab"),
         "",
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"inner blank stays",
         with_files({{"my file.lst", listing}}),
         {.arguments = {"my file.x"}},
         done("my file"),
         "",
         0,
         {{"my file.lst", listing}, {"my file.fr", result}}},
    };
    for (const RunCase& c : cases) check_run(c);
}

TEST(EndToEnd, ResultsOfManyBlocksArriveWhole) {
    std::string listing = "\fPAGE 1\r\n";
    std::string expected;
    for (int i = 0; i < 400; ++i) {
        // Lengths run from 1 to 72, the full width of columns 9 to 80. A length of 0, as for i =
        // 73, is raised to 1, because an empty text would come back as one blank and not match
        // `expected`.
        std::string text(static_cast<std::size_t>(i % 73 == 0 ? 1 : i % 73),
                         static_cast<char>('a' + i % 26));
        // One digit keeps the number in column 6 and the text at column 9. Every third line ends
        // in a bare LF, yet its record still ends in CR LF.
        listing += "     " + std::to_string(i % 10) + "  " + text + (i % 3 ? "\r\n" : "\n");
        if (i % 50 == 0) listing += "%NOTE not a source line\r\n";
        expected += text + "\r\n";
    }
    ScratchDirectory scratch;
    scratch.write("ab.lst", listing);
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = {"ab.x"}});
    EXPECT_EQ(0, result.status);
    // Guards the test itself: the records must fill more than ten blocks of 1024 bytes, or the
    // joins between blocks would hardly be tried.
    EXPECT_GT(expected.size(), 10u * 1024);
    EXPECT_EQ(escaped(expected), escaped(scratch.read("ab.fr")));
}

}  // namespace
}  // namespace tolvane::test
