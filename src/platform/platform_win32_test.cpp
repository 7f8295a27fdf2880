// The Win32 system layer: how Win32 error codes become the tool's terms,
// and what the real system does with the tool's handles.
#include <gtest/gtest.h>
#include <windows.h>

#include <string>

#include "platform/platform.h"
#include "platform/win32_errors.h"

namespace tolvane {
namespace {

TEST(Win32Errors, EachErrorHasItsTerm) {
    const struct {
        std::uint32_t error;
        SystemError plain;
        SystemError of_write;
        SystemError of_cut;
    } cases[] = {
        {0, SystemError::none, SystemError::none, SystemError::none},
        {ERROR_FILE_NOT_FOUND, SystemError::not_found, SystemError::not_found,
         SystemError::not_found},
        {ERROR_PATH_NOT_FOUND, SystemError::not_found, SystemError::not_found,
         SystemError::not_found},
        {ERROR_ACCESS_DENIED, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        {ERROR_SHARING_VIOLATION, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        {ERROR_LOCK_VIOLATION, SystemError::access_denied, SystemError::access_denied,
         SystemError::access_denied},
        // A standard stream closed at the start: the write is refused.
        {ERROR_INVALID_HANDLE, SystemError::other, SystemError::access_denied,
         SystemError::access_denied},
        {ERROR_FILE_EXISTS, SystemError::already_exists, SystemError::already_exists,
         SystemError::already_exists},
        {ERROR_ALREADY_EXISTS, SystemError::already_exists, SystemError::already_exists,
         SystemError::already_exists},
        {ERROR_TOO_MANY_OPEN_FILES, SystemError::no_handle, SystemError::no_handle,
         SystemError::no_handle},
        {ERROR_INVALID_NAME, SystemError::invalid, SystemError::invalid, SystemError::invalid},
        {ERROR_BAD_PATHNAME, SystemError::invalid, SystemError::invalid, SystemError::invalid},
        {ERROR_FILENAME_EXCED_RANGE, SystemError::invalid, SystemError::invalid,
         SystemError::invalid},
        // SetEndOfFile on a handle open for reading only says 87.
        {ERROR_INVALID_PARAMETER, SystemError::invalid, SystemError::invalid,
         SystemError::access_denied},
        {ERROR_DISK_FULL, SystemError::no_room, SystemError::no_room, SystemError::no_room},
        {ERROR_HANDLE_DISK_FULL, SystemError::no_room, SystemError::no_room, SystemError::no_room},
        {ERROR_BROKEN_PIPE, SystemError::broken_pipe, SystemError::broken_pipe,
         SystemError::broken_pipe},
        {ERROR_NO_DATA, SystemError::broken_pipe, SystemError::broken_pipe,
         SystemError::broken_pipe},
        {ERROR_PIPE_NOT_CONNECTED, SystemError::broken_pipe, SystemError::broken_pipe,
         SystemError::broken_pipe},
        {ERROR_NOT_ENOUGH_MEMORY, SystemError::no_memory, SystemError::no_memory,
         SystemError::no_memory},
        {ERROR_OUTOFMEMORY, SystemError::no_memory, SystemError::no_memory, SystemError::no_memory},
        {ERROR_NOT_READY, SystemError::other, SystemError::other, SystemError::other},
        {ERROR_CRC, SystemError::other, SystemError::other, SystemError::other},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.error);
        EXPECT_EQ(c.plain, from_win32_error(c.error));
        EXPECT_EQ(c.of_write, win32_write_error(c.error));
        EXPECT_EQ(c.of_cut, win32_cut_error(c.error));
    }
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
    EXPECT_EQ(SystemError::invalid,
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
// refuses writes as a broken pipe.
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
    EXPECT_EQ(SystemError::broken_pipe, platform.write(write_end, "lost", 4).error);
    CloseHandle(writer);
}

}  // namespace
}  // namespace tolvane
