// Where a Windows command line's program name ends and the text for the
// arguments begins.
#include "platform/program_name.h"

#include <gtest/gtest.h>

#include <string>

namespace tolvane {
namespace {

TEST(ProgramName, SplitsAtTheEndOfTheName) {
    const struct {
        std::string command_line;
        std::string name;
        std::string text;
    } cases[] = {
        {"tolvane.exe ab.x", "tolvane.exe", " ab.x"},
        {"tolvane.exe\tab.x", "tolvane.exe", "\tab.x"},
        {"tolvane.exe", "tolvane.exe", ""},
        {"", "", ""},
        {"C:\\tools\\tolvane.exe  ab.x cd", "C:\\tools\\tolvane.exe", "  ab.x cd"},
        // A quoted name holds blanks and ends at the next quote, even when
        // the text follows it directly.
        {"\"C:\\my tools\\tolvane.exe\" ab.x", "C:\\my tools\\tolvane.exe", " ab.x"},
        {"\"tolvane\"ab.x", "tolvane", "ab.x"},
        {"\"\" ab.x", "", " ab.x"},
        // No escapes in the name: the backslash before the quote is the
        // path's, and the quote still ends the name.
        {"\"C:\\tools\\\" \"a b.x\"", "C:\\tools\\", " \"a b.x\""},
        {"\"unclosed name ab.x", "unclosed name ab.x", ""},
        // A quote inside a plain name is part of it; blanks end it.
        {"tol\"vane ab.x", "tol\"vane", " ab.x"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.command_line);
        RawCommandLine split = split_program_name(c.command_line);
        EXPECT_EQ(c.name, split.program_name);
        EXPECT_EQ(c.text, split.text);
    }
}

}  // namespace
}  // namespace tolvane
