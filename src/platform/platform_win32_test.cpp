// The Win32 system layer: how Win32 error codes become the tool's reports,
// the names Windows reserves for devices, and what the real system does
// with the tool's handles.
#include <gtest/gtest.h>
#include <windows.h>

#include <optional>
#include <string>

#include "console/report.h"
#include "platform/platform.h"
#include "platform/win32_device_names.h"
#include "platform/win32_errors.h"
#include "platform/win32_text.h"

namespace tolvane {
namespace {

// Each Win32 error, as an open, a write, the cut before the first record
// and a close meet it, and the failure that each then reports: the table
// of system errors in the README.
TEST(Win32Errors, EachErrorGivesItsFailureInEachOperation) {
    constexpr Failure k_6412 = Failure::invalid_open;
    constexpr Failure k_6414 = Failure::access_denied;
    constexpr Failure k_6415 = Failure::file_changed;
    constexpr Failure k_6416 = Failure::not_found;
    constexpr Failure k_6417 = Failure::no_handle;
    constexpr Failure k_6421 = Failure::write_refused;
    constexpr Failure k_6422 = Failure::no_room;
    constexpr Failure k_6423 = Failure::write_failed;
    constexpr Failure k_6700 = Failure::no_memory;
    const struct {
        std::uint32_t error;
        Failure open;
        Failure write;
        Failure cut;
        Failure close;
    } cases[] = {
        {ERROR_FILE_NOT_FOUND, k_6416, k_6423, k_6423, k_6423},
        {ERROR_PATH_NOT_FOUND, k_6416, k_6423, k_6423, k_6423},
        {ERROR_ACCESS_DENIED, k_6414, k_6421, k_6421, k_6421},
        // Another program holds the file without sharing it, or locks a part.
        {ERROR_SHARING_VIOLATION, k_6414, k_6421, k_6421, k_6421},
        {ERROR_LOCK_VIOLATION, k_6414, k_6421, k_6421, k_6421},
        // A standard stream closed at the start: the write is refused.
        {ERROR_INVALID_HANDLE, k_6412, k_6421, k_6421, k_6423},
        {ERROR_FILE_EXISTS, k_6415, k_6423, k_6423, k_6423},
        {ERROR_ALREADY_EXISTS, k_6415, k_6423, k_6423, k_6423},
        {ERROR_TOO_MANY_OPEN_FILES, k_6417, k_6423, k_6423, k_6423},
        // A name the system rejects, and a pipe whose reader has gone, are
        // no cause of their own: they fail as any other error does.
        {ERROR_INVALID_NAME, k_6412, k_6423, k_6423, k_6423},
        {ERROR_BAD_PATHNAME, k_6412, k_6423, k_6423, k_6423},
        {ERROR_FILENAME_EXCED_RANGE, k_6412, k_6423, k_6423, k_6423},
        // A loop of links.
        {ERROR_CANT_RESOLVE_FILENAME, k_6412, k_6423, k_6423, k_6423},
        // SetEndOfFile on a handle open for reading only says 87.
        {ERROR_INVALID_PARAMETER, k_6412, k_6423, k_6421, k_6423},
        {ERROR_DISK_FULL, k_6412, k_6422, k_6422, k_6422},
        {ERROR_HANDLE_DISK_FULL, k_6412, k_6422, k_6422, k_6422},
        {ERROR_BROKEN_PIPE, k_6412, k_6423, k_6423, k_6423},
        {ERROR_NO_DATA, k_6412, k_6423, k_6423, k_6423},
        {ERROR_PIPE_NOT_CONNECTED, k_6412, k_6423, k_6423, k_6423},
        {ERROR_NOT_ENOUGH_MEMORY, k_6700, k_6423, k_6423, k_6423},
        {ERROR_OUTOFMEMORY, k_6700, k_6423, k_6423, k_6423},
        // Anything else, such as a drive that is not ready.
        {ERROR_NOT_READY, k_6412, k_6423, k_6423, k_6423},
        {ERROR_CRC, k_6412, k_6423, k_6423, k_6423},
    };
    EXPECT_EQ(SystemError::none, from_win32_error(0));
    EXPECT_EQ(SystemError::none, win32_write_error(0));
    EXPECT_EQ(SystemError::none, win32_cut_error(0));
    for (std::uint32_t folded :
         {ERROR_INVALID_NAME, ERROR_BAD_PATHNAME, ERROR_FILENAME_EXCED_RANGE,
          ERROR_CANT_RESOLVE_FILENAME, ERROR_INVALID_PARAMETER, ERROR_BROKEN_PIPE, ERROR_NO_DATA,
          ERROR_PIPE_NOT_CONNECTED, ERROR_NOT_READY, ERROR_CRC}) {
        EXPECT_EQ(SystemError::other, from_win32_error(folded)) << folded;
    }
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.open, open_failure(from_win32_error(c.error)));
        EXPECT_EQ(c.write, write_failure(win32_write_error(c.error)));
        EXPECT_EQ(c.cut, write_failure(win32_cut_error(c.error)));
        EXPECT_EQ(c.close, write_failure(from_win32_error(c.error)));
    }
}

// The system makes a name it takes for a reserved device into \\.\ and the
// device's name, in any case; a listing and a result that become the same
// one are one device.
TEST(Win32DeviceNames, NamesReducedToAReservedOne) {
    const struct {
        const char* path;
        std::optional<std::size_t> place;
    } cases[] = {
        {"\\\\.\\AUX", 0},
        {"\\\\.\\aux", 0},
        {"\\\\.\\Aux", 0},
        {"\\\\.\\prn", 1},
        {"\\\\.\\com1", 2},
        {"\\\\.\\COM9", 10},
        {"\\\\.\\lpt1", 11},
        {"\\\\.\\LPT9", 19},
        // No device, or one with rules of its own; a name the system reads
        // as a file is no device whatever it looks like.
        {"\\\\.\\nul", std::nullopt},
        {"\\\\.\\con", std::nullopt},
        {"\\\\.\\conin$", std::nullopt},
        {"\\\\.\\com10", std::nullopt},
        {"\\\\.\\auxx", std::nullopt},
        {"C:\\work\\aux.lst", std::nullopt},
        {"aux.lst", std::nullopt},
        {"\\\\.\\", std::nullopt},
        {"", std::nullopt},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.place, reserved_device_name(c.path)) << c.path;
    }
}

TEST(Win32DeviceNames, TheConsoleIsEachNameTheSystemMakesIt) {
    for (const char* path : {"\\\\.\\con", "\\\\.\\CON", "\\\\.\\conin$", "\\\\.\\CONOUT$"}) {
        EXPECT_TRUE(is_console_path(path)) << path;
    }
    for (const char* path :
         {"\\\\.\\nul", "\\\\.\\aux", "\\\\.\\cons", "C:\\work\\con.lst", "con", "conin$", ""}) {
        EXPECT_FALSE(is_console_path(path)) << path;
    }
}

// The command line's characters in the ANSI code page, and the names back:
// exact both ways, or a `?` for a character the code page has no form for,
// and no name at all for bytes that are no text of it.
TEST(Win32Text, EachCharacterHasItsExactFormOrAQuestionMark) {
    const struct {
        UINT code_page;
        std::wstring text;
        std::string converted;
    } cases[] = {
        {1252, L"caf\u00e9 a.b\\c\"d", "caf\xE9 a.b\\c\"d"},
        // Windows' best fit would make these `..\"/ ab`.
        {1252, L"\uFF0E\uFF0E\uFF3C\uFF02\u2215\u3000\uFF41b", "???????b"},
        // One `?` for each character: a pair of surrogates is one, and so
        // is a lone one.
        {1252,
         L"a\U0001F600b\xD800"
         L"c",
         "a?b?c"},
        // 表 has a second byte of 0x5C; the fullwidth backslash is a
        // character of code page 932 of its own.
        {932, L"\u8868\uFF3C\u00e9x", "\x95\x5C\x81\x5F?x"},
        {CP_UTF8, L"\u00e9\U0001F600\xDC00", "\xC3\xA9\xF0\x9F\x98\x80?"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(c.converted, to_code_page(c.text, c.code_page))
            << c.code_page << " " << c.converted;
    }
}

TEST(Win32Text, ANameIsReadExactlyOrNotAtAll) {
    EXPECT_EQ(std::optional<std::wstring>(L"caf\u00e9.lst"), to_wide("caf\xE9.lst", 1252));
    EXPECT_EQ(std::optional<std::wstring>(L"\u8868.lst"), to_wide("\x95\x5C.lst", 932));
    EXPECT_EQ(std::optional<std::wstring>(L""), to_wide("", 932));
    // A stem cut after the first byte of a character of two bytes, before
    // the full stop or a blank, or at the end.
    EXPECT_EQ(std::nullopt, to_wide("abcdefg\x95.lst", 932));
    EXPECT_EQ(std::nullopt, to_wide("abcdef\x95 .lst", 932));
    EXPECT_EQ(std::nullopt, to_wide("ab\x95", 932));
    EXPECT_EQ(std::nullopt, to_wide("\xC3.lst", CP_UTF8));

    EXPECT_TRUE(is_two_byte_character('\x95', '\x5C', 932));
    EXPECT_FALSE(is_two_byte_character('\x95', '.', 932));
    EXPECT_FALSE(is_two_byte_character('a', '\x5C', 932));
    EXPECT_FALSE(is_two_byte_character('\x95', '\x5C', 1252));
}

/// A fresh file name in the temporary folder, removed at the end.
class TemporaryName {
public:
    TemporaryName() {
        char folder[MAX_PATH];
        char name[MAX_PATH];
        GetTempPathA(sizeof folder, folder);
        GetTempFileNameA(folder, "tlv", 0, name);
        DeleteFileA(name);
        path_ = name;
    }
    ~TemporaryName() {
        SetFileAttributesA(path_.c_str(), FILE_ATTRIBUTE_NORMAL);
        DeleteFileA(path_.c_str());
    }
    const std::string& path() const { return path_; }

private:
    std::string path_;
};

// The tool's opens share everything, so a file another program holds
// open, sharing it, is still the tool's to read and write; its identity
// is the same through either handle.
TEST(Win32Platform, OpensShareTheFileAndKnowItsIdentity) {
    Platform& platform = system_platform();
    TemporaryName name;
    OpenResult created = platform.open(name.path(), Access::read_write, Creation::exclusive);
    ASSERT_EQ(SystemError::none, created.error);
    EXPECT_EQ(SystemError::already_exists,
              platform.open(name.path(), Access::read_write, Creation::exclusive).error);
    OpenResult again = platform.open(name.path(), Access::read_only, Creation::existing_only);
    ASSERT_EQ(SystemError::none, again.error);
    EXPECT_EQ(6u, platform.write(created.handle, "abcdef", 6).count);

    FileStatus by_name = platform.status(name.path());
    FileStatus by_handle = platform.status(again.handle);
    EXPECT_TRUE(by_name.exists);
    EXPECT_EQ(FileKind::regular, by_name.kind);
    EXPECT_EQ(by_name.device, by_handle.device);
    EXPECT_EQ(by_name.inode, by_handle.inode);

    char buffer[8];
    TransferResult got = platform.read(again.handle, buffer, sizeof buffer);
    EXPECT_EQ("abcdef", std::string(buffer, got.count));
    // A handle open for reading only can be neither cut nor written.
    EXPECT_EQ(SystemError::access_denied, platform.cut_at_position(again.handle));
    EXPECT_EQ(SystemError::access_denied, platform.write(again.handle, "x", 1).error);
    EXPECT_EQ(SystemError::none, platform.close(again.handle));
    EXPECT_EQ(SystemError::none, platform.close(created.handle));
}

TEST(Win32Platform, NamesThatAreNoFile) {
    Platform& platform = system_platform();
    char folder[MAX_PATH];
    GetTempPathA(sizeof folder, folder);
    EXPECT_EQ(SystemError::access_denied,
              platform.open(folder, Access::read_only, Creation::existing_only).error);
    EXPECT_EQ(FileKind::directory, platform.status(folder).kind);
    std::string missing = std::string(folder) + "tolvane-no-such-directory\\ab.lst";
    EXPECT_FALSE(platform.status(missing).exists);
    EXPECT_EQ(SystemError::not_found,
              platform.open(missing, Access::read_write, Creation::exclusive).error);
    EXPECT_EQ(SystemError::other,
              platform.open("a?b.lst", Access::read_write, Creation::exclusive).error);
    OpenResult null_device =
        platform.open(platform.null_device_name(), Access::read_write, Creation::existing_only);
    ASSERT_EQ(SystemError::none, null_device.error);
    char buffer[4];
    EXPECT_EQ(0u, platform.read(null_device.handle, buffer, sizeof buffer).count);
    EXPECT_EQ(SystemError::none, platform.cut_at_position(null_device.handle));
    EXPECT_EQ(SystemError::none, platform.close(null_device.handle));
}

// A pipe whose writer has gone is at its end; one whose reader has gone
// refuses writes, as any other system error does.
TEST(Win32Platform, PipesEndAndBreak) {
    Platform& platform = system_platform();
    HANDLE reader = nullptr;
    HANDLE writer = nullptr;
    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    Handle read_end{reinterpret_cast<std::intptr_t>(reader)};
    Handle write_end{reinterpret_cast<std::intptr_t>(writer)};
    EXPECT_EQ(FileKind::fifo, platform.status(read_end).kind);
    EXPECT_EQ(4u, platform.write(write_end, "last", 4).count);
    CloseHandle(writer);
    char buffer[8];
    TransferResult got = platform.read(read_end, buffer, sizeof buffer);
    EXPECT_EQ("last", std::string(buffer, got.count));
    got = platform.read(read_end, buffer, sizeof buffer);
    EXPECT_EQ(SystemError::none, got.error);
    EXPECT_EQ(0u, got.count);
    CloseHandle(reader);

    ASSERT_TRUE(CreatePipe(&reader, &writer, nullptr, 0));
    CloseHandle(reader);
    write_end = Handle{reinterpret_cast<std::intptr_t>(writer)};
    EXPECT_EQ(SystemError::other, platform.write(write_end, "lost", 4).error);
    CloseHandle(writer);
}

}  // namespace
}  // namespace tolvane
