// The raw command line as Windows hands it over, started with an exact
// text through CreateProcessA: the tool cuts it into arguments itself, and
// the name field shows in the announcement, the reports and the files.
#include <gtest/gtest.h>

#include <string>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  x\r\n";

struct Case {
    std::string text;  // what follows the program's name
    std::string output;
    std::string errors;         // as without_reasons gives it
    DirectoryContents created;  // besides ab.lst, which every run starts with
};

/// The run's end: 0 after a stop message, 1 after a report.
int status_of(const Case& c) {
    return c.errors.empty() ? 0 : 1;
}

const DirectoryContents k_ab_result = {{"ab.fr", "x\r\n"}};

// Every case runs with the program's name quoted (holding a blank, so that
// a name cut at its first blank would leave a stray argument) and plain.
TEST(RawCommandLine, CutIntoArgumentsByTheQuotingRules) {
    const Case cases[] = {
        // Blanks and tabs only separate; nothing at all is no argument.
        {"", k_usage, "", {}},
        {" \t ", k_usage, "", {}},
        {" ab.x", done("ab"), "", k_ab_result},
        {"\tab.x\t", done("ab"), "", k_ab_result},
        // Only the first argument counts.
        {" ab.x cd.x ef", done("ab"), "", k_ab_result},
        {" Ab.X", done("Ab"), "", {{"Ab.fr", "x\r\n"}}},
        // Empty entries still count: two quotes alone are an empty first
        // argument, and a blank in quotes a blank one.
        {" \"\" ab.x", k_usage, "", {}},
        {" \" \"", k_usage, "", {}},
        {" ab\"\".x", done("ab"), "", k_ab_result},
        // A lone quote after the last blank starts an ignored entry; an
        // unclosed quote is closed by the end of the text.
        {" ab.x \"", done("ab"), "", k_ab_result},
        {" \"ab.x", done("ab"), "", k_ab_result},
        {" \"my file.x", done("my file"), "", {{"my file.lst", ""}, {"my file.fr", ""}}},
        // Quotes group blanks and tabs, and may stand inside a word.
        {" \"my file.x\" ab.x", done("my file"), "", {{"my file.lst", ""}, {"my file.fr", ""}}},
        {" a\"b c\".x", done("ab c"), "", {{"ab c.lst", ""}, {"ab c.fr", ""}}},
        {" \"a\tb.x\"", announced("a\tb"), open_report("19", "6412", "a\tb.lst"), {}},
        // Backslashes before a quote: half of them stay, and an odd one
        // makes the quote a character.
        {" a\\\"b.x", announced("a\"b"), open_report("19", "6412", "a\"b.lst"), {}},
        {" a\\\\\"b c\".x", announced("a\\b c"), open_report("19", "6416", "a\\b c.lst"), {}},
        {" x\\\\\\\"b.x", announced("x\\\"b"), open_report("19", "6412", "x\\\"b.lst"), {}},
        // Backslashes before anything else all stay.
        {" a\\b.x", announced("a\\b"), open_report("19", "6416", "a\\b.lst"), {}},
        {" a\\\\b.x", announced("a\\\\b"), open_report("19", "6416", "a\\\\b.lst"), {}},
        // A longer argument fills the 12-character field; without a full
        // stop in it the stem is its first 8 characters.
        {" abcdefghijklmno", done("abcdefgh"), "", {{"abcdefgh.lst", ""}, {"abcdefgh.fr", ""}}},
        // The text ends at a carriage return.
        {" \rab.x", k_usage, "", {}},
        {" ab.x\r cd.x", done("ab"), "", k_ab_result},
    };
    const std::string program_names[] = {"\"C:\\Program Files\\tolvane\\tolvane.exe\"",
                                         "tolvane.exe"};
    for (const std::string& program : program_names) {
        for (const Case& c : cases) {
            SCOPED_TRACE(escaped(program + c.text));
            ScratchDirectory scratch;
            scratch.write("ab.lst", k_listing);
            RunResult result = run_tool(scratch.path(), {.command_line = program + c.text});
            EXPECT_EQ(escaped(c.output), escaped(result.output));
            EXPECT_EQ(escaped(c.errors), escaped(without_reasons(result.errors)));
            EXPECT_EQ(status_of(c), result.status);
            DirectoryContents expected = c.created;
            expected.emplace("ab.lst", k_listing);
            EXPECT_EQ(expected, scratch.contents());
        }
    }
}

// A quoted program name ends at its closing quote even when the first
// argument follows it directly.
TEST(RawCommandLine, ArgumentRightAfterAQuotedName) {
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    RunResult result = run_tool(scratch.path(), {.command_line = "\"tolvane\"ab.x"});
    EXPECT_EQ(escaped(done("ab")), escaped(result.output));
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("x\r\n", scratch.read("ab.fr"));
}

}  // namespace
}  // namespace tolvane::test
