// The argument on Windows is what the user typed: a character that the ANSI
// code page has no form for becomes no look-alike of it (a fullwidth full
// stop no `.`, a fullwidth backslash no `\`, a fullwidth quote no `"`) but a
// `?`, which no name may hold, so that no other file is read or written.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <string>
#include <vector>

#include "support/escaping.h"
#include "support/host_shell.h"
#include "support/reports.h"
#include "support/run_tool.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  x\r\n";
const std::string k_precious = "precious\r\n";

std::wstring from_utf8(const std::string& text) {
    int size = static_cast<int>(text.size());
    int length = MultiByteToWideChar(CP_UTF8, 0, text.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    MultiByteToWideChar(CP_UTF8, 0, text.data(), size, wide.data(), length);
    return wide;
}

/// Writes `bytes` to the file whose name, in UTF-8, is `name`: one that
/// the ANSI code page may have no form for.
void write_named(const std::string& directory, const std::string& name, const std::string& bytes) {
    std::wstring path = from_utf8(directory + "\\" + name);
    HANDLE file = CreateFileW(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                              FILE_ATTRIBUTE_NORMAL, nullptr);
    ASSERT_NE(INVALID_HANDLE_VALUE, file) << "cannot make " << name;
    DWORD written = 0;
    WriteFile(file, bytes.data(), static_cast<DWORD>(bytes.size()), &written, nullptr);
    CloseHandle(file);
}

/// The names in the directory, in UTF-8, as the system keeps them.
std::vector<std::string> names_in(const std::string& directory) {
    std::vector<std::string> names;
    WIN32_FIND_DATAW entry;
    HANDLE search = FindFirstFileW(from_utf8(directory + "\\*").c_str(), &entry);
    if (search == INVALID_HANDLE_VALUE) return names;
    do {
        std::wstring wide = entry.cFileName;
        if (wide == L"." || wide == L"..") continue;
        int size = static_cast<int>(wide.size());
        int length =
            WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
        std::string name(static_cast<std::size_t>(length), '\0');
        WideCharToMultiByte(CP_UTF8, 0, wide.data(), size, name.data(), length, nullptr, nullptr);
        names.push_back(name);
    } while (FindNextFileW(search, &entry));
    FindClose(search);
    std::sort(names.begin(), names.end());
    return names;
}

// Each command line names, through Windows' best fit, a file that is there:
// ..\ab.fr, xy.fr, ab.fr. Each such character is a `?` instead, which the
// announcement shows and the open refuses before anything is created.
TEST(WindowsCommandLine, ACharacterWithoutAnExactFormBecomesNoOther) {
    const struct {
        const char* what;
        std::string command_line;  // after the program's name, in UTF-8
        std::string stem;          // as announced
        std::string listing;       // as the report shows it
    } cases[] = {
        {"fullwidth full stops and backslash",
         "\xEF\xBC\x8E\xEF\xBC\x8E\xEF\xBC\xBC"
         "ab",
         "???ab   ", "???ab.lst"},
        {"fullwidth letters", "\xEF\xBD\x98\xEF\xBD\x99.x", "??", "??.lst"},
        {"a fullwidth quote in a quoted argument",
         "\"a\xEF\xBC\x82"
         "b c\xEF\xBC\x82.x\"",
         "a?b c?", "a?b c?.lst"},
        {"a slash look-alike and an ideographic blank",
         "\xE2\x88\x95"
         "ab\xE3\x80\x80"
         "x.x",
         "?ab?x", "?ab?x.lst"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        for (const char* name : {"ab.lst", "xy.lst"}) scratch.write(name, k_listing);
        for (const char* name : {"ab.fr", "xy.fr"}) scratch.write(name, k_precious);
        scratch.make_directory("work");
        write_named(scratch.path() + "\\work", "\xEF\xBD\x98\xEF\xBD\x99.lst", k_listing);
        RunResult result =
            run_tool(scratch / "work", {.wide_command_line = "tolvane.exe " + c.command_line});
        EXPECT_EQ(escaped(announced(c.stem)), escaped(result.output));
        EXPECT_EQ(open_report("19", "6412", c.listing), without_reasons(result.errors));
        EXPECT_EQ(1, result.status);
        for (const char* name : {"ab.fr", "xy.fr"}) {
            EXPECT_EQ(k_precious, scratch.read(name)) << name;
        }
        EXPECT_EQ(std::vector<std::string>{"\xEF\xBD\x98\xEF\xBD\x99.lst"},
                  names_in(scratch.path() + "\\work"));
    }
}

// A character that the code page has is what the user typed, and the rules
// of the command line are as before: `é` is one byte of code page 1252.
TEST(WindowsCommandLine, ACharacterWithAnExactFormIsKept) {
    ScratchDirectory scratch;
    write_named(scratch.path(), "caf\xC3\xA9.lst", k_listing);
    RunResult result =
        run_tool(scratch.path(), {.wide_command_line = "tolvane.exe \"caf\xC3\xA9\".x more"});
    EXPECT_EQ(escaped(done("caf\xE9")), escaped(result.output));
    EXPECT_EQ("", result.errors);
    EXPECT_EQ(0, result.status);
    EXPECT_EQ((std::vector<std::string>{"caf\xC3\xA9.fr", "caf\xC3\xA9.lst"}),
              names_in(scratch.path()));
    EXPECT_EQ("x\r\n", scratch.read("caf\xE9.fr"));
}

}  // namespace
}  // namespace tolvane::test
