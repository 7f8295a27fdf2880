// Failures provoked for real: each run ends with its report on standard
// error and exit status 1, and the announcement still gets its line end.
#include <sys/stat.h>
#include <unistd.h>

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <string>

#include "run_tool.h"

namespace tolvane_test {
namespace {

using Files = std::map<std::string, std::string>;

/// `errors` with the text of each reason replaced by "<reason>": the
/// wording is the tool's own, the layout around it is fixed.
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

std::string report(const std::string& statement, const std::string& number, const std::string& frame) {
    return "\r\ntolvane(" + statement + ") : run-time error F" + number + frame + "\r\n- <reason>\r\n";
}

std::string open_report(const std::string& statement, const std::string& number, const std::string& name) {
    return report(statement, number, ": OPEN(" + name + ")");
}

struct Case {
    std::string name;
    std::function<void(const ScratchDirectory&)> setup;
    RunOptions options;
    std::string output;
    std::string errors;
    Files after;
};

void check(const Case& c) {
    SCOPED_TRACE(c.name);
    ScratchDirectory scratch;
    if (c.setup) c.setup(scratch);
    RunResult result = run_tool(scratch.path(), c.options);
    EXPECT_EQ(escaped(c.output), escaped(result.output));
    EXPECT_EQ(escaped(c.errors), escaped(without_reasons(result.errors)));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(c.after, scratch.contents());
}

const std::string k_announced_ab = "Result will be stored in ab.fr\r\n";

void make_directory(const ScratchDirectory& scratch, const std::string& name, mode_t mode = 0755) {
    mkdir((scratch / name).c_str(), mode);
    chmod((scratch / name).c_str(), mode);
}

TEST(Failures, OpensThatAreRefused) {
    const Case cases[] = {
        {"missing directory", nullptr, {.arguments = {"no/abc.x"}},
         "Result will be stored in no/abc.fr\r\n", open_report("19", "6416", "no/abc.lst"), {}},
        {"directory as listing", [](auto& s) { make_directory(s, "ab.lst"); }, {.arguments = {"ab.x"}},
         k_announced_ab, open_report("19", "6414", "ab.lst"), {{"ab.lst", "<dir>"}}},
        {"directory as result", [](auto& s) { make_directory(s, "ab.fr"); }, {.arguments = {"ab.x"}},
         k_announced_ab, open_report("20", "6414", "ab.fr"), {{"ab.lst", ""}, {"ab.fr", "<dir>"}}},
        {"listing may not be created", [](auto& s) { make_directory(s, "ro", 0555); },
         {.arguments = {"ro/ab.x"}, .unprivileged = true}, "Result will be stored in ro/ab.fr\r\n",
         open_report("19", "6414", "ro/ab.lst"), {{"ro", "<dir>"}}},
        {"no handle for the listing", nullptr, {.arguments = {"ab.x"}, .open_files_limit = 3},
         k_announced_ab, open_report("19", "6417", "ab.lst"), {}},
        {"no handle for the result", nullptr, {.arguments = {"ab.x"}, .open_files_limit = 4},
         k_announced_ab, open_report("20", "6417", "ab.fr"), {{"ab.lst", ""}}},
    };
    for (const Case& c : cases) check(c);
}

TEST(Failures, ReadAndAnnouncementWrites) {
    const Case cases[] = {
        {"listing read fails",
         [](auto& s) { symlink("/proc/self/mem", (s / "ab.lst").c_str()); },
         {.arguments = {"ab.x"}}, k_announced_ab, report("22", "6500", ": READ(ab.lst)"),
         {{"ab.lst", "-> /proc/self/mem"}, {"ab.fr", ""}}},
        {"standard output full", nullptr, {.arguments = {"ab.x"}, .output_path = "/dev/full"}, "",
         report("18", "6422", ": WRITE(CON)"), {}},
        {"standard output a closed pipe", nullptr,
         {.arguments = {"ab.x"}, .output_to_closed_pipe = true}, "",
         report("18", "6423", ": WRITE(CON)"), {}},
    };
    for (const Case& c : cases) check(c);
}

}  // namespace
}  // namespace tolvane_test
