// The built tool run in a scratch directory: standard output, standard
// error, exit status and the files left behind, compared byte for byte.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "run_tool.h"

namespace tolvane_test {
namespace {

using Files = std::map<std::string, std::string>;

const std::string k_usage = "tolvane needs one argument: name of file without extension\r\n";

std::string done(const std::string& stem) {
    return "Result will be stored in " + stem + ".fr\r\nOk.\r\n\r\n";
}

struct Case {
    std::string name;
    Files before;
    std::vector<std::string> arguments;
    std::string output;
    int status;
    Files after;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    for (const auto& [name, bytes] : c.before) scratch.write(name, bytes);
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = c.arguments});
    EXPECT_EQ(escaped(c.output), escaped(result.output));
    EXPECT_EQ("", escaped(result.errors));
    EXPECT_EQ(c.status, result.status);
    Files after = scratch.contents();
    EXPECT_EQ(c.after.size(), after.size());
    for (const auto& [name, bytes] : c.after) {
        EXPECT_EQ(escaped(bytes), escaped(after[name])) << name;
    }
}

TEST(EndToEnd, CompleteRuns) {
    const std::string listing =
        "\fTITLE PAGE 1\r\n Line# Source Line\r\n\r\n"
        "     1        PROGRAM P    \r\n"
        "     2  C\tcomment\t\r\n"
        "     3\r\n"
        "    12 xnot source\r\n"
        "     4        END\r\n";
    const std::string result = "      PROGRAM P\r\nC\tcomment\t\r\n \r\n      END\r\n";
    const Case cases[] = {
        {"no argument", {}, {}, k_usage, 0, {}},
        {"blank argument", {}, {"   "}, k_usage, 0, {}},
        {"empty argument", {}, {""}, k_usage, 0, {}},
        {"two-letter stem",
         {{"ab.lst", listing}},
         {"ab.x"},
         done("ab"),
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"only the first argument counts",
         {{"ab.lst", listing}},
         {"ab.x", "cd.x"},
         done("ab"),
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"no full stop: blanks before the extension are dropped",
         {{"abc.lst", listing}},
         {"abc"},
         done("abc     "),
         0,
         {{"abc.lst", listing}, {"abc.fr", result}}},
        {"missing listing is created empty",
         {},
         {"abc.x"},
         done("abc"),
         0,
         {{"abc.lst", ""}, {"abc.fr", ""}}},
        {"result kept when nothing is selected",
         {{"ab.lst", "no source\r\n"}, {"ab.fr", "old\r\n"}},
         {"ab.x"},
         done("ab"),
         0,
         {{"ab.lst", "no source\r\n"}, {"ab.fr", "old\r\n"}}},
        {"longer old result loses every old byte",
         {{"ab.lst", listing}, {"ab.fr", std::string(3000, 'o')}},
         {"ab.x"},
         done("ab"),
         0,
         {{"ab.lst", listing}, {"ab.fr", result}}},
        {"inner blank stays",
         {{"my file.lst", listing}},
         {"my file.x"},
         done("my file"),
         0,
         {{"my file.lst", listing}, {"my file.fr", result}}},
    };
    for (const Case& c : cases) check(c);
}

TEST(EndToEnd, ResultsOfManyBlocksArriveWhole) {
    std::string listing = "\fPAGE 1\r\n";
    std::string expected;
    for (int i = 0; i < 400; ++i) {
        std::string text(static_cast<std::size_t>(i % 73 == 0 ? 1 : i % 73),
                         static_cast<char>('a' + i % 26));
        listing += "     " + std::to_string(i % 10) + "  " + text + (i % 3 ? "\r\n" : "\n");
        if (i % 50 == 0) listing += "%NOTE not a source line\r\n";
        expected += text + "\r\n";
    }
    ScratchDirectory scratch;
    scratch.write("ab.lst", listing);
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = {"ab.x"}});
    EXPECT_EQ(0, result.status);
    EXPECT_GT(expected.size(), 10u * 1024);
    EXPECT_EQ(escaped(expected), escaped(scratch.read("ab.fr")));
}

TEST(EndToEnd, TwoLetterStemConsoleIsThirtyNineBytes) {
    ScratchDirectory scratch;
    RunResult result = run_tool(scratch.path(), RunOptions{.arguments = {"ab.x"}});
    EXPECT_EQ(39u, result.output.size());
}

}  // namespace
}  // namespace tolvane_test
