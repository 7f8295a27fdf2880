// Device words in place of a file name, through the real standard streams.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "escaping.h"
#include "run_tool.h"

namespace tolvane_test {
namespace {

struct Case {
    std::string argument;
    std::string input;
    std::string output;
    std::string errors;
    int status;
};

std::string refused(const std::string& device) {
    return "\r\ntolvane(20) : run-time error F6413: OPEN(" + device + ")\r\n- ";
}

TEST(Devices, ConsoleAndNullDevice) {
    const std::string listing =
        "\fPAGE 1\r\n"
        "     1  hello  \r\n"
        "     2  0after an empty line\n"
        "     3  1new page\r\n"
        "     4  +over the line before\r\n"
        "     5\r\n"
        "     6  tail";
    const std::string lines =
        "\r\nello"
        "\r\n\r\nafter an empty line"
        "\r\n\f\b \rnew page"
        "\rover the line before"
        "\r\n"
        "\r\nail";
    const Case cases[] = {
        {"con.x", listing, "Result will be stored in con.fr" + lines + "\r\nOk.\r\n\r\n", "", 0},
        {"CON.X", listing, "Result will be stored in CON.fr" + lines + "\r\nOk.\r\n\r\n", "", 0},
        {"Con.x", "", "Result will be stored in Con.fr\r\nOk.\r\n\r\n", "", 0},
        {"con.x", "     1  0first\r\n",
         "Result will be stored in con.fr\r\n\r\nfirst\r\nOk.\r\n\r\n", "", 0},
        {"nul.x", listing, "Result will be stored in nul.fr\r\nOk.\r\n\r\n", "", 0},
        {"NUL.lst", listing, "Result will be stored in NUL.fr\r\nOk.\r\n\r\n", "", 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.argument);
        ScratchDirectory scratch;
        RunResult result = run_tool(scratch.path(), {.arguments = {c.argument}, .input = c.input});
        EXPECT_EQ(escaped(c.output), escaped(result.output));
        EXPECT_EQ(c.errors, result.errors);
        EXPECT_EQ(c.status, result.status);
        EXPECT_TRUE(scratch.contents().empty());
    }
}

TEST(Devices, OtherDeviceWordsRefuseTheResultOpen) {
    for (std::string device : {"prn", "lpt1", "err", "user", "com1", "aux", "line", "PRN", "Aux"}) {
        SCOPED_TRACE(device);
        ScratchDirectory scratch;
        RunResult result =
            run_tool(scratch.path(), {.arguments = {device + ".x"}, .input = "     1  x\n"});
        EXPECT_EQ("Result will be stored in " + device + ".fr\r\n", result.output);
        std::string expected = refused(device);
        EXPECT_EQ(escaped(expected), escaped(result.errors.substr(0, expected.size())));
        EXPECT_EQ(1, result.status);
        EXPECT_TRUE(scratch.contents().empty());
    }
}

// `con` without a full stop is no device word for the tool; what the system
// makes of `con.lst` differs, so that case is each system's own.
TEST(Devices, NamesThatOnlyLookLikeDeviceWords) {
    struct NameCase {
        std::string argument;
        std::string listing;
        std::string result;
    };
    const NameCase cases[] = {
        {"nulls.x", "nulls.lst", "nulls.fr"},
        {"co.x", "co.lst", "co.fr"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.argument);
        ScratchDirectory scratch;
        scratch.write(c.listing, "     1  x\r\n");
        RunResult result =
            run_tool(scratch.path(), {.arguments = {c.argument}, .input = "     1  no\r\n"});
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("x\r\n", scratch.read(c.result));
    }
}

}  // namespace
}  // namespace tolvane_test
