// The argument on Windows is what the user typed: a character that the ANSI
// code page has no form for becomes no look-alike of it (a fullwidth full
// stop no `.`, a fullwidth backslash no `\`, a fullwidth quote no `"`) but a
// `?`, which no name may hold, so that no other file is read or written.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "support/escaping.h"
#include "support/host_shell.h"
#include "support/reports.h"
#include "support/run_tool.h"
#include "support/wide_text_win32.h"

namespace tolvane::test {
namespace {

const std::string k_listing = "\fPAGE 1\r\n     1  x\r\n";
const std::string k_precious = "precious\r\n";

/// Writes `bytes` to the file whose name, in UTF-8, is `name`: one that
/// the ANSI code page may have no form for.
void write_named(const std::string& directory, const std::string& name, const std::string& bytes) {
    std::wstring path = wide_text(directory + "\\" + name, CP_UTF8);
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
    HANDLE search = FindFirstFileW(wide_text(directory + "\\*", CP_UTF8).c_str(), &entry);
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

/// The four hex digits of each UTF-16 unit of `text`, given in UTF-8.
std::string units_of(const std::string& text) {
    std::string units;
    for (wchar_t unit : wide_text(text, CP_UTF8)) {
        char digits[5];
        std::snprintf(digits, sizeof digits, "%04X", static_cast<unsigned>(unit));
        units += digits;
    }
    return units;
}

/// A run of the tool whose ANSI code page is 932 (Shift-JIS), as wine sets
/// it for the locale ja_JP: the host's shell starts the launcher under it,
/// which starts the tool with the exact command line.
struct ShiftJisRun {
    bool refused = false;  // wine gave no code page 932
    std::string output;
    std::string errors;
    std::string status;
};

ShiftJisRun run_in_shift_jis(const ScratchDirectory& scratch, const std::string& command_line) {
    char own[MAX_PATH];
    DWORD length = GetModuleFileNameA(nullptr, own, sizeof own);
    std::string folder(own, length);
    folder.resize(folder.find_last_of("\\/") + 1);
    on_host(scratch,
            "LC_ALL=ja_JP wine '" + folder + "wide_launcher.exe' 932 '" + tool_binary() + "' " +
                units_of(command_line) + " > output 2> errors; echo $? > status",
            30);
    ShiftJisRun run;
    run.status = scratch.read("status");
    run.refused = run.status == "125\n";
    run.output = scratch.read("output");
    run.errors = scratch.read("errors");
    return run;
}

// In code page 932 a character may have two bytes, and the second may be
// that of a backslash: 表 is 0x95 0x5C. A stem of eight bytes that ends in
// the first byte of one would be read by Windows as another character (the
// full stop after it swallowed, or a look-alike): such a name is refused
// at 19 before anything is made. A character of two bytes is one to the
// rules of the command line, so the quote after 表 closes its stretch.
TEST(WindowsCommandLine, CharactersOfTwoBytesAreNeverCut) {
    if (!host_shell_available()) GTEST_SKIP() << "no host shell: not under wine";
    {
        ScratchDirectory scratch;
        ShiftJisRun run = run_in_shift_jis(scratch, "tolvane.exe abcdefg\xE8\xA1\xA8");
        if (run.refused) GTEST_SKIP() << "wine gives the locale ja_JP no code page 932 here";
        EXPECT_EQ(escaped(announced("abcdefg\x95")), escaped(run.output));
        EXPECT_EQ(escaped(open_report("19", "6412", "abcdefg\x95.lst")),
                  escaped(without_reasons(run.errors)));
        EXPECT_EQ("1\n", run.status);
        EXPECT_EQ((std::vector<std::string>{"errors", "output", "status"}),
                  names_in(scratch.path()));
    }
    // Where the stem keeps the whole character the name is one the system
    // reads. Wine stores such a name on the host only where the host has
    // the locale ja_JP, so the open may then find no way to make the
    // listing; it never calls the name invalid.
    const struct {
        const char* what;
        std::string command_line;
        std::string stem;
    } whole[] = {
        {"a stem that ends with a whole character", "abcdef\xE8\xA1\xA8", "abcdef\x95\x5C"},
        {"a quote after a second byte like a backslash", "\"abcdef\xE8\xA1\xA8\"xyz.x",
         "abcdef\x95\x5Cxyz"},
    };
    for (const auto& c : whole) {
        SCOPED_TRACE(c.what);
        ScratchDirectory scratch;
        ShiftJisRun run = run_in_shift_jis(scratch, "tolvane.exe " + c.command_line);
        EXPECT_EQ(escaped(announced(c.stem)),
                  escaped(run.output.substr(0, announced(c.stem).size())));
        if (run.status == "0\n") {
            EXPECT_EQ(escaped(done(c.stem)), escaped(run.output));
            EXPECT_EQ("", escaped(run.errors));
        } else {
            EXPECT_EQ(escaped(open_report("19", "6416", c.stem + ".lst")),
                      escaped(without_reasons(run.errors)));
        }
    }
}

}  // namespace
}  // namespace tolvane::test
