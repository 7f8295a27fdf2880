// What differs on Windows, through the real system: the characters a name
// may not hold, device names with any extension, names that ignore case,
// the backslash between folders, files another program holds without
// sharing, and the read-only attribute.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>
#include <vector>

#include "support/escaping.h"
#include "support/reports.h"
#include "support/run_cases.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  x\r\n";

TEST(Windows, CharactersANameMayNotHold) {
    // Control bytes (1 to 31, a tab among them), a double quote and `*?<>|`
    // are refused by the system as an invalid name (123); on POSIX they are
    // ordinary characters.
    for (char c : std::string("\x01\t\x1f\"*?<>|")) {
        std::string stem = std::string("a") + c + "b";
        check_run({"character " + escaped(std::string(1, c)),
                   nullptr,
                   {.arguments = {stem + ".x"}},
                   announced(stem),
                   open_report("19", "6412", stem + ".lst"),
                   1,
                   {}});
    }
}

TEST(Windows, NamesAsTheSystemReadsThem) {
    struct Case {
        std::string name;
        DirectoryContents before;
        std::string argument;
        std::string output;
        DirectoryContents after;
    };
    const Case cases[] = {
        // Windows takes `nul` with any extension for its null device, so
        // the argument `nul` (no device word for the tool) reads nothing
        // and writes nothing, like `nul.x`.
        {"nul without a full stop is the null device", {}, "nul", done("nul     "), {}},
        {"a name in other letters finds the listing",
         {{"ab.lst", k_listing}},
         "AB.x",
         done("AB"),
         {{"ab.lst", k_listing}, {"AB.fr", "x\r\n"}}},
        {"an existing result keeps the case of its name",
         {{"ab.lst", k_listing}, {"ab.fr", "old\r\n"}},
         "AB.x",
         done("AB"),
         {{"ab.lst", k_listing}, {"ab.fr", "x\r\n"}}},
        {"a backslash separates folders",
         {{"sub\\ab.lst", k_listing}},
         "sub\\ab.x",
         done("sub\\ab"),
         {{"sub", "<dir>"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        if (c.argument.starts_with("sub")) scratch.make_directory("sub");
        for (const auto& [name, bytes] : c.before) scratch.write(name, bytes);
        RunResult result = run_tool(scratch.path(), {.arguments = {c.argument}});
        EXPECT_EQ(escaped(c.output), escaped(result.output));
        EXPECT_EQ("", escaped(result.errors));
        EXPECT_EQ(0, result.status);
        EXPECT_EQ(c.after, scratch.contents());
        if (c.argument.starts_with("sub")) {
            EXPECT_EQ("x\r\n", scratch.read("sub/ab.fr"));
        }
    }
}

// Wine opens no console for the tool, so the console device that
// `con.lst` names on Windows cannot be opened, and the system calls the
// open invalid. (On Windows itself the listing would be read from the
// console.)
TEST(Windows, ConWithoutFullStopIsTheConsoleDevice) {
    check_run({"con",
               nullptr,
               {.arguments = {"con"}, .input = "     1  x\r\n"},
               announced("con     "),
               open_report("19", "6412", "con.lst"),
               1,
               {}});
}

/// Holds `path` open, sharing it as `share` says, while it lives.
class HeldOpen {
public:
    HeldOpen(const std::string& path, DWORD share)
        : handle_(CreateFileA(path.c_str(), GENERIC_READ | GENERIC_WRITE, share, nullptr,
                              OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr)) {
        if (handle_ == INVALID_HANDLE_VALUE) ADD_FAILURE() << "cannot hold " << path;
    }
    HeldOpen(const HeldOpen&) = delete;
    HeldOpen& operator=(const HeldOpen&) = delete;
    ~HeldOpen() { CloseHandle(handle_); }

private:
    HANDLE handle_;
};

TEST(Windows, FilesHeldByAnotherProgram) {
    const DWORD k_share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;
    {
        // The tool asks for no sharing restriction, so a program that
        // shares the files does not stand in its way.
        ScratchDirectory scratch;
        scratch.write("ab.lst", k_listing);
        scratch.write("ab.fr", "old result\r\n");
        RunResult result;
        {
            HeldOpen listing(scratch / "ab.lst", k_share_all);
            HeldOpen result_file(scratch / "ab.fr", k_share_all);
            result = run_tool(scratch.path(), {.arguments = {"ab.x"}});
        }
        EXPECT_EQ(escaped(done("ab")), escaped(result.output));
        EXPECT_EQ(0, result.status);
        EXPECT_EQ("x\r\n", scratch.read("ab.fr"));
    }
    for (const char* held : {"ab.lst", "ab.fr"}) {
        // One that shares nothing refuses every access attempt (32).
        SCOPED_TRACE(held);
        ScratchDirectory scratch;
        scratch.write("ab.lst", k_listing);
        scratch.write("ab.fr", "old result\r\n");
        RunResult result;
        {
            HeldOpen file(scratch / held, 0);
            result = run_tool(scratch.path(), {.arguments = {"ab.x"}});
        }
        EXPECT_EQ(k_announced_ab, result.output);
        std::string statement = std::string(held) == "ab.lst" ? "19" : "20";
        EXPECT_EQ(escaped(open_report(statement, "6414", held)),
                  escaped(without_reasons(result.errors)));
        EXPECT_EQ(1, result.status);
        EXPECT_EQ(k_listing, scratch.read("ab.lst"));
        EXPECT_EQ("old result\r\n", scratch.read("ab.fr"));
    }
}

// A program that holds the result sharing only reading lets the tool open
// it for reading only, so its cut before the first record is refused, and
// the reason says that the file could only be opened for reading.
TEST(Windows, ResultSharedOnlyForReading) {
    const struct {
        std::string name;
        std::string listing;
        std::string output;
        std::string errors;  // as without_reasons gives it
        std::vector<std::string> reasons;
        int status;
    } cases[] = {
        {"a selected line",
         k_listing,
         k_announced_ab,
         report("28", "6421", ": WRITE(ab.fr)"),
         {"writing refused: the file could only be opened for reading, or the system refuses the "
          "write"},
         1},
        {"no selected line", "no source\r\n", done("ab"), "", {}, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write("ab.lst", c.listing);
        scratch.write("ab.fr", "old result\r\n");
        RunResult result;
        {
            HeldOpen file(scratch / "ab.fr", FILE_SHARE_READ);
            result = run_tool(scratch.path(), {.arguments = {"ab.x"}});
        }
        EXPECT_EQ(c.output, result.output);
        EXPECT_EQ(escaped(c.errors), escaped(without_reasons(result.errors)));
        EXPECT_EQ(c.reasons, reasons(result.errors));
        EXPECT_EQ(c.status, result.status);
        EXPECT_EQ(c.listing, scratch.read("ab.lst"));
        EXPECT_EQ("old result\r\n", scratch.read("ab.fr"));
    }
}

TEST(Windows, ReadOnlyAttribute) {
    auto read_only = [](const ScratchDirectory& s, const std::string& name) {
        SetFileAttributesA((s / name).c_str(), FILE_ATTRIBUTE_READONLY);
    };
    // A result file with the attribute is opened for reading only; its cut
    // before the first record is refused (87), and the file stays as it was.
    check_run({"read-only result",
               [&](const ScratchDirectory& s) {
                   s.write("ab.lst", k_listing);
                   s.write("ab.fr", "old\r\n");
                   read_only(s, "ab.fr");
               },
               {.arguments = {"ab.x"}},
               k_announced_ab,
               report("28", "6421", ": WRITE(ab.fr)"),
               1,
               {{"ab.lst", k_listing}, {"ab.fr", "old\r\n"}}});
    struct Served {
        std::string name;
        std::string listing;
        std::string read_only_file;
        std::string result;
    };
    const Served cases[] = {
        {"read-only result without selected lines", "no source\r\n", "ab.fr", "old\r\n"},
        {"read-only listing", k_listing, "ab.lst", "x\r\n"},
    };
    for (const Served& c : cases) {
        SCOPED_TRACE(c.name);
        ScratchDirectory scratch;
        scratch.write("ab.lst", c.listing);
        scratch.write("ab.fr", "old\r\n");
        read_only(scratch, c.read_only_file);
        RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"}});
        EXPECT_EQ(escaped(done("ab")), escaped(result.output));
        EXPECT_EQ("", result.errors);
        EXPECT_EQ(0, result.status);
        EXPECT_EQ(escaped(c.result), escaped(scratch.read("ab.fr")));
        EXPECT_EQ(c.listing, scratch.read("ab.lst"));
    }
}

TEST(Windows, StandardOutputThatCannotTakeTheRun) {
    // The volume serial number and file index show that standard output is
    // the result file itself.
    ScratchDirectory scratch;
    scratch.write("ab.lst", k_listing);
    RunResult result = run_tool(scratch.path(), {.arguments = {"ab.x"},
                                                 .output_to = StandardOutput::to_path,
                                                 .output_path = scratch / "ab.fr"});
    EXPECT_EQ(escaped(open_report("20", "6413", "ab.fr")), escaped(without_reasons(result.errors)));
    EXPECT_EQ(1, result.status);
    EXPECT_EQ(escaped(k_announced_ab), escaped(scratch.read("ab.fr")));
    // Wine shows Linux's full device as Z:\dev\full; writes to it fail as
    // a full disk (112).
    check_run({"standard output full",
               nullptr,
               {.arguments = {"ab.x"},
                .output_to = StandardOutput::to_path,
                .output_path = "Z:\\dev\\full"},
               "",
               report("18", "6422", ": WRITE(CON)"),
               1,
               {}});
}

}  // namespace
}  // namespace tolvane::test
