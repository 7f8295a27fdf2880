#include "reports.h"

#include <gtest/gtest.h>

namespace tolvane_test {

std::string without_reasons(const std::string& errors) {
    std::string text;
    std::size_t at = 0;
    for (;;) {
        std::size_t reason = errors.find("\r\n- ", at);
        if (reason == std::string::npos) break;
        reason += 4;
        std::size_t end = errors.find("\r\n", reason);
        if (end == std::string::npos) break;
        text += errors.substr(at, reason - at);
        text += end > reason ? "<reason>" : "<no reason>";
        at = end;
    }
    return text + errors.substr(at);
}

std::string report(const std::string& statement, const std::string& number,
                   const std::string& frame) {
    return "\r\ntolvane(" + statement + ") : run-time error F" + number + frame +
           "\r\n- <reason>\r\n";
}

std::string open_report(const std::string& statement, const std::string& number,
                        const std::string& name) {
    return report(statement, number, ": OPEN(" + name + ")");
}

void check_failure(const FailureCase& c) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    if (c.setup) c.setup(scratch);
    RunResult result = run_tool(scratch.path(), c.options);
    EXPECT_EQ(escaped(c.output), escaped(result.output));
    EXPECT_EQ(escaped(c.errors), escaped(without_reasons(result.errors)));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(c.after, scratch.contents());
}

}  // namespace tolvane_test
