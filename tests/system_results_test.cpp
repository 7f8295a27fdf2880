// Results of the system that no real device gives on demand, given to the
// tool by a seccomp filter (support/seccomp_launcher.cpp): a write that
// stores nothing without an error, and a close that is interrupted.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

/// The tool run on ab.x in `scratch`, meeting `system_result`; skips the
/// test where the filter cannot be installed.
RunResult run_meeting(const ScratchDirectory& scratch, const std::string& system_result) {
    return run_tool(scratch.path(), {.arguments = {"ab.x"}, .system_result = system_result});
}

/// Why the filter cannot give the tool those results here, if it cannot:
/// under an emulator, and in a build whose tool loads the sanitizers'
/// runtimes, which write and close descriptors of their own (to test
/// memory, say) and would meet the results meant for the tool.
std::optional<std::string> why_no_filter_serves() {
    // qemu-user does not install a guest's seccomp filter.
    if (under_emulator()) return "an emulator installs no seccomp filter";
    if (!TOLVANE_STATIC_BINARY) return "the sanitizers' runtimes would meet the filter's results";
    return std::nullopt;
}

std::string lines(int count) {
    std::string listing;
    for (int line = 0; line < count; ++line) listing += "     1  0123456789\r\n";
    return listing;
}

// A write that stores nothing and says nothing is a device with no room:
// the records that wait for the close, and those written while the
// listing is read.
TEST(SystemResults, AWriteThatStoresNothingHasNoRoom) {
    if (auto why = why_no_filter_serves()) GTEST_SKIP() << *why;
    struct Case {
        std::string name;
        int lines;
        std::string report;
    };
    const Case cases[] = {
        {"records at the close", 3, report("29", "6422", ": CLOSE(ab.fr)")},
        {"records while reading", 2000, report("28", "6422", ": WRITE(ab.fr)")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write("ab.lst", lines(c.lines));
        RunResult result = run_meeting(scratch, "write-stores-nothing");
        if (result.status == k_setup_refused) GTEST_SKIP() << result.errors;
        EXPECT_EQ(escaped(c.report), escaped(without_reasons(result.errors)));
        std::vector<std::string> given = reasons(result.errors);
        ASSERT_EQ(1u, given.size());
        EXPECT_NE(std::string::npos, given[0].find("no room for the data")) << given[0];
        EXPECT_EQ(1, result.status);
        EXPECT_EQ("", scratch.read("ab.fr"));
    }
}

// A close that EINTR interrupts has closed the descriptor all the same
// (Linux frees it first): nothing is lost, and the run ends "Ok.".
TEST(SystemResults, AnInterruptedCloseLosesNothing) {
    if (auto why = why_no_filter_serves()) GTEST_SKIP() << *why;
    ScratchDirectory scratch;
    scratch.write("ab.lst", lines(3));
    RunResult result = run_meeting(scratch, "close-interrupted");
    if (result.status == k_setup_refused) GTEST_SKIP() << result.errors;
    EXPECT_EQ(done("ab"), result.output);
    EXPECT_EQ("", escaped(result.errors));
    EXPECT_EQ(0, result.status);
    EXPECT_EQ("0123456789\r\n0123456789\r\n0123456789\r\n", scratch.read("ab.fr"));
}

}  // namespace
}  // namespace tolvane::test
