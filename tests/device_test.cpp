// Device words in place of a file name, through the real standard streams.
#include <gtest/gtest.h>

#include <string>

#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

TEST(Devices, ConsoleAndNullDevice) {
    const std::string listing =
        "\fPAGE 1\r\n"
        "     1  hello  \r\n"
        "     2  0after an empty line\n"
        "     3  1new page\r\n"
        "     4  +over the line before\r\n"
        "     5\r\n"
        "     6  tail";
    // What the console shows after the announcement, line by line: `0`
    // leaves an empty line before its text, `1` starts a new page, `+` goes
    // back over the line before.
    const std::string lines =
        "ello\r\n"
        "\r\nafter an empty line\r\n"
        "\f\b \rnew page"
        "\rover the line before\r\n"
        "\r\n"
        "ail\r\n";
    auto run = [](const std::string& argument, const std::string& input) {
        return RunOptions{.arguments = {argument}, .input = input};
    };
    const RunCase cases[] = {
        {"con.x", nullptr, run("con.x", listing), announced("con") + lines + k_ok, "", 0, {}},
        {"CON.X", nullptr, run("CON.X", listing), announced("CON") + lines + k_ok, "", 0, {}},
        {"Con.x", nullptr, run("Con.x", ""), done("Con"), "", 0, {}},
        {"con.x, an empty line first",
         nullptr,
         run("con.x", "     1  0first\r\n"),
         announced("con") + "\r\nfirst\r\n" + k_ok,
         "",
         0,
         {}},
        {"nul.x", nullptr, run("nul.x", listing), done("nul"), "", 0, {}},
        {"NUL.lst", nullptr, run("NUL.lst", listing), done("NUL"), "", 0, {}},
    };
    for (const RunCase& c : cases) check_run(c);
}

TEST(Devices, OtherDeviceWordsRefuseTheResultOpen) {
    for (std::string device : {"prn", "lpt1", "err", "user", "com1", "aux", "line", "PRN", "Aux"}) {
        check_run({device,
                   nullptr,
                   {.arguments = {device + ".x"}, .input = "     1  x\n"},
                   announced(device),
                   open_report("20", "6413", device),
                   1,
                   {}});
    }
}

// `con` without a full stop is no device word for the tool; what the system
// makes of `con.lst` differs, so that case is each system's own.
TEST(Devices, NamesThatOnlyLookLikeDeviceWords) {
    for (std::string stem : {"nulls", "co"}) {
        check_run({stem + ".x",
                   with_files({{stem + ".lst", "     1  x\r\n"}}),
                   {.arguments = {stem + ".x"}, .input = "     1  no\r\n"},
                   done(stem),
                   "",
                   0,
                   {{stem + ".lst", "     1  x\r\n"}, {stem + ".fr", "x\r\n"}}});
    }
}

}  // namespace
}  // namespace tolvane::test
