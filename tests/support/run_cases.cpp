/*
 * Carries out one table line as a whole run: the setup fills a scratch directory, the tool runs
 * there, and the results are compared in escaped form.
 */
#include "support/run_cases.h"

#include <gtest/gtest.h>

#include "support/escaping.h"
#include "support/reports.h"

namespace tolvane::test {
namespace {

/// `files` with their names and bytes escaped, so that a difference shows in print.
DirectoryContents escaped_files(const DirectoryContents& files) {
    DirectoryContents shown;
    for (const auto& [name, bytes] : files) shown[escaped(name)] = escaped(bytes);
    return shown;
}

}  // namespace

Setup with_files(const DirectoryContents& files) {
    // The lambda keeps its own copy of the map, since it runs after this function has returned.
    return [files](const ScratchDirectory& scratch) {
        for (const auto& [name, bytes] : files) scratch.write(name, bytes);
    };
}

void check_run(const RunCase& c) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    if (c.setup) c.setup(scratch);
    RunResult result = run_tool(scratch.path(), c.options);
    // EXPECT rather than ASSERT, so one mismatch still lets the later checks report.
    EXPECT_EQ(escaped(c.output), escaped(result.output));
    // Only the actual errors are reduced: "\r\n- disk full\r\n" becomes "\r\n- <reason>\r\n", the
    // form `c.errors` must already have.
    EXPECT_EQ(escaped(c.errors), escaped(without_reasons(result.errors)));
    EXPECT_EQ(c.status, result.status);
    EXPECT_EQ(escaped_files(c.after), escaped_files(scratch.contents()));
}

}  // namespace tolvane::test
