#include <windows.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "platform/platform.h"
#include "platform/program_name.h"
#include "platform/win32_device_names.h"
#include "platform/win32_errors.h"
#include "platform/win32_text.h"

namespace tolvane {
namespace {

HANDLE native(Handle handle) {
    return reinterpret_cast<HANDLE>(handle.value);
}

Handle wrapped(HANDLE handle) {
    return Handle{reinterpret_cast<std::intptr_t>(handle)};
}

SystemError last_error() {
    return from_win32_error(GetLastError());
}

// One ReadFile or WriteFile moves at most a DWORD's worth of bytes.
constexpr std::size_t k_largest_transfer = std::size_t{1} << 30;

DWORD transfer_size(std::size_t size) {
    return static_cast<DWORD>(std::min(size, k_largest_transfer));
}

/// Every open shares read, write and delete, so the tool never locks out
/// another program that has the same file open, nor is locked out by one
/// that shares it too.
constexpr DWORD k_share_all = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

DWORD desired_access(Access access) {
    switch (access) {
        case Access::read_write: return GENERIC_READ | GENERIC_WRITE;
        case Access::read_only: return GENERIC_READ;
        case Access::write_only: return GENERIC_WRITE;
    }
    return GENERIC_READ;
}

/// Mixes `bytes` into the digest `digest` (FNV-1a).
void mix(std::uint64_t& digest, const void* bytes, std::size_t size) {
    const auto* byte = static_cast<const unsigned char*>(bytes);
    for (std::size_t i = 0; i < size; ++i) {
        digest = (digest ^ byte[i]) * 0x100000001b3;
    }
}

/// A digest of what the system tells of the file besides its id: its size,
/// its links and its times, as far as it tells them (wine gives a FIFO no
/// times). Two handles of one file give the same digest. Not its
/// attributes: wine makes a file whose name starts with a full stop hidden,
/// but cannot tell that of a handle it inherited from the host's shell.
std::uint64_t details_of(HANDLE handle) {
    std::uint64_t digest = 0xcbf29ce484222325;
    bool told = false;
    FILE_STANDARD_INFO standard{};
    if (GetFileInformationByHandleEx(handle, FileStandardInfo, &standard, sizeof standard)) {
        mix(digest, &standard.EndOfFile, sizeof standard.EndOfFile);
        mix(digest, &standard.NumberOfLinks, sizeof standard.NumberOfLinks);
        told = true;
    }
    FILE_BASIC_INFO basic{};
    if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic)) {
        // Not the time of the last access, which a read of the other handle
        // may change.
        mix(digest, &basic.CreationTime, sizeof basic.CreationTime);
        mix(digest, &basic.LastWriteTime, sizeof basic.LastWriteTime);
        mix(digest, &basic.ChangeTime, sizeof basic.ChangeTime);
        told = true;
    }
    return told ? digest : 0;
}

/// The volume and the file's id on it, which name one file whichever of
/// its names (hard links) was opened. Every handle is asked the same way,
/// by FileIdInfo (Windows 8 and later): wine answers it for a standard
/// handle inherited from the host's shell, where GetFileInformationByHandle
/// fails (6), and for a FIFO, but gives those the volume 0, which names no
/// volume (same_file). A Windows pipe has no id.
void identify(HANDLE handle, FileStatus& status) {
    FILE_ID_INFO id{};
    BY_HANDLE_FILE_INFORMATION info{};
    if (GetFileInformationByHandleEx(handle, FileIdInfo, &id, sizeof id)) {
        std::uint64_t halves[2];
        static_assert(sizeof halves == sizeof id.FileId.Identifier);
        std::memcpy(halves, id.FileId.Identifier, sizeof halves);
        status.device = id.VolumeSerialNumber;
        status.inode = halves[0] ^ halves[1];
    } else if (GetFileInformationByHandle(handle, &info)) {
        status.device = info.dwVolumeSerialNumber;
        status.inode = (std::uint64_t{info.nFileIndexHigh} << 32) | info.nFileIndexLow;
    }
    if (status.inode != 0) status.details = details_of(handle);
}

FileStatus status_of(HANDLE handle) {
    FileStatus status;
    switch (GetFileType(handle)) {
        case FILE_TYPE_DISK: {
            status.exists = true;
            status.kind = FileKind::regular;
            FILE_BASIC_INFO basic{};
            if (GetFileInformationByHandleEx(handle, FileBasicInfo, &basic, sizeof basic) &&
                (basic.FileAttributes & FILE_ATTRIBUTE_DIRECTORY)) {
                status.kind = FileKind::directory;
            }
            identify(handle, status);
            break;
        }
        case FILE_TYPE_PIPE:
            status.exists = true;
            status.kind = FileKind::fifo;
            // Wine's FIFO of the host, which the tool's own standard output
            // may be, has an id; a Windows pipe has none.
            identify(handle, status);
            break;
        case FILE_TYPE_CHAR:
            status.exists = true;
            status.kind = FileKind::other;
            break;
        default:
            // FILE_TYPE_UNKNOWN: a file of no known kind, or no handle at all.
            status.exists = GetLastError() == NO_ERROR;
            break;
    }
    return status;
}

/// The name as the system reads it, exactly: nothing when its bytes are
/// no text of the ANSI code page, which the system would read as other
/// characters.
std::optional<std::wstring> system_name(std::string_view name) {
    return to_wide(name, CP_ACP);
}

/// Opens `path` only to ask about it: no access to its data, so neither a
/// permission nor another program's sharing stands in the way.
HANDLE open_for_query(const std::wstring& path) {
    // Backup semantics lets the same call open a directory.
    return CreateFileW(path.c_str(), 0, k_share_all, nullptr, OPEN_EXISTING,
                       FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

/// The name as the system reads it: a device it takes the name for is
/// \\.\ and the device's name.
std::string full_path_of(const std::wstring& path) {
    wchar_t full[MAX_PATH];
    DWORD length = GetFullPathNameW(path.c_str(), MAX_PATH, full, nullptr);
    if (length == 0 || length >= MAX_PATH) return {};
    return to_code_page(std::wstring_view(full, length), CP_ACP);
}

/// Why an exclusive creation met a name that exists: a symbolic link that
/// leads to no file is no file that came into being, nor is a loop of
/// links (1921), so the error that the name gives is handed on.
SystemError creation_refused(const std::wstring& path) {
    HANDLE target = open_for_query(path);
    if (target == INVALID_HANDLE_VALUE) return last_error();
    CloseHandle(target);
    return SystemError::already_exists;
}

/// The console, for a name that the system takes for it (`con.lst`,
/// `conin$`): read, it is what is typed; written, it is the screen.
/// Windows makes CON console input when it is opened for reading and
/// console output when it is opened for writing, and refuses it opened for
/// both, which is how the result is first tried.
OpenResult open_console(Access access) {
    bool reading = access == Access::read_only;
    HANDLE opened =
        CreateFileW(reading ? L"CONIN$" : L"CONOUT$", desired_access(access), k_share_all, nullptr,
                    OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) return OpenResult{Handle{}, last_error()};
    return OpenResult{wrapped(opened), SystemError::none};
}

/// A standard handle the tool may use. One that was closed or never given
/// becomes the null handle, which no file of the tool's own can ever get:
/// a stale handle value could otherwise be handed out again for the
/// listing or the result, and a report meant for standard error would be
/// written into it. Reads and writes of the null handle fail with 6.
Handle usable_standard_handle(DWORD which) {
    HANDLE handle = GetStdHandle(which);
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE) return Handle{0};
    SetLastError(NO_ERROR);
    if (GetFileType(handle) == FILE_TYPE_UNKNOWN && GetLastError() != NO_ERROR) return Handle{0};
    return wrapped(handle);
}

/// The tool's system on Windows.
class Win32Platform final : public Platform {
public:
    /// Takes the standard handles as they are at the start, and turns off
    /// the system's message boxes for a drive that is not ready: a failed
    /// open is reported on standard error like any other.
    Win32Platform();

    Handle standard_input() override { return input_; }
    Handle standard_output() override { return output_; }
    Handle standard_error() override { return errors_; }
    std::string_view null_device_name() override { return "NUL"; }
    FileStatus status(std::string_view name) override;
    FileStatus status(Handle handle) override;
    OpenResult open(std::string_view name, Access access, Creation creation) override;
    TransferResult read(Handle handle, char* buffer, std::size_t size) override;
    SystemError cut_at_position(Handle handle) override;
    SystemError close(Handle handle) override;
    bool is_terminal(Handle handle) override;
    /// Windows has no FIFO that a handle of the tool's could keep open: its
    /// named pipes are no files of a directory.
    bool held_for_writing(Handle) override { return false; }
    void* allocate(std::size_t size) override { return std::malloc(size); }
    void release(void* memory) override { std::free(memory); }
    [[noreturn]] void exit(int status) override;

private:
    TransferResult store(Handle handle, const char* bytes, std::size_t size) override;

    Handle input_;
    Handle output_;
    Handle errors_;
};

}  // namespace

Win32Platform::Win32Platform()
    : input_(usable_standard_handle(STD_INPUT_HANDLE)),
      output_(usable_standard_handle(STD_OUTPUT_HANDLE)),
      errors_(usable_standard_handle(STD_ERROR_HANDLE)) {
    SetErrorMode(SEM_FAILCRITICALERRORS | SEM_NOOPENFILEERRORBOX);
}

FileStatus Win32Platform::status(std::string_view name) {
    FileStatus unknown;
    unknown.exists = true;
    unknown.kind = FileKind::unknown;
    // A name the system cannot read as it is opens no file: the open says
    // so.
    std::optional<std::wstring> path = system_name(name);
    if (!path) return unknown;
    std::string full_path = full_path_of(*path);
    if (is_console_path(full_path)) {
        FileStatus console;
        console.exists = true;
        return console;
    }
    DWORD attributes = GetFileAttributesW(path->c_str());
    // Only a name that is not found counts as missing. Wine gives 87 for a
    // FIFO or a link to a device, and 1921 for a loop of links: such a name
    // is there, and the open decides what it is. It is not opened here to
    // ask: that open would be a reader of a FIFO, which a writer already
    // waiting would take for the tool and write into, and the data would go
    // with the query's handle. The real open is the first.
    if (attributes == INVALID_FILE_ATTRIBUTES) {
        if (last_error() == SystemError::not_found) return FileStatus{};
        return unknown;
    }
    HANDLE handle = open_for_query(*path);
    if (handle == INVALID_HANDLE_VALUE) {
        // The name is there but has no identity the tool can learn.
        FileStatus status;
        status.exists = true;
        bool directory = (attributes & FILE_ATTRIBUTE_DIRECTORY) != 0;
        status.kind = directory ? FileKind::directory : FileKind::regular;
        return status;
    }
    FileStatus status = status_of(handle);
    // Windows takes a reserved name with any extension for its device, so
    // `aux.lst` and `aux.fr` are one serial port, which has no identity of
    // its own: its name is its identity.
    if (GetFileType(handle) == FILE_TYPE_CHAR) {
        if (std::optional<std::size_t> reserved = reserved_device_name(full_path)) {
            status.device = k_reserved_device;
            status.inode = *reserved + 1;
        }
    }
    CloseHandle(handle);
    return status;
}

FileStatus Win32Platform::status(Handle handle) {
    return status_of(native(handle));
}

OpenResult Win32Platform::open(std::string_view name, Access access, Creation creation) {
    std::optional<std::wstring> path = system_name(name);
    // Read as other characters, the name would be another file's.
    if (!path) return OpenResult{Handle{}, SystemError::other};
    if (is_console_path(full_path_of(*path))) return open_console(access);
    DWORD disposition = creation == Creation::exclusive ? CREATE_NEW : OPEN_EXISTING;
    // No security attributes: a child process never inherits the handle.
    HANDLE opened = CreateFileW(path->c_str(), desired_access(access), k_share_all, nullptr,
                                disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (opened == INVALID_HANDLE_VALUE) {
        SystemError error = last_error();
        if (error == SystemError::already_exists && creation == Creation::exclusive) {
            return OpenResult{Handle{}, creation_refused(*path)};
        }
        return OpenResult{Handle{}, error};
    }
    // Windows refuses to open a directory this way already; a name that
    // still leads to one is treated the same.
    if (status_of(opened).kind == FileKind::directory) {
        CloseHandle(opened);
        return OpenResult{Handle{}, SystemError::access_denied};
    }
    return OpenResult{wrapped(opened), SystemError::none};
}

TransferResult Win32Platform::read(Handle handle, char* buffer, std::size_t size) {
    for (;;) {
        DWORD got = 0;
        if (ReadFile(native(handle), buffer, transfer_size(size), &got, nullptr)) {
            return TransferResult{got, SystemError::none};
        }
        DWORD error = GetLastError();
        // A pipe whose writer has closed it is at its end.
        if (error == ERROR_BROKEN_PIPE) return TransferResult{0, SystemError::none};
        // A pipe in non-blocking mode with nothing in it yet: wait for data.
        if (error != ERROR_NO_DATA) return TransferResult{0, from_win32_error(error)};
        Sleep(1);
    }
}

TransferResult Win32Platform::store(Handle handle, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        DWORD put = 0;
        if (!WriteFile(native(handle), bytes + done, transfer_size(size - done), &put, nullptr)) {
            return TransferResult{done, win32_write_error(GetLastError())};
        }
        if (put > 0) {
            done += put;
        } else if (GetFileType(native(handle)) == FILE_TYPE_PIPE) {
            // A full pipe in non-blocking mode takes nothing: wait for room.
            Sleep(1);
        } else {
            return TransferResult{done, SystemError::none};
        }
    }
    return TransferResult{done, SystemError::none};
}

SystemError Win32Platform::cut_at_position(Handle handle) {
    // A device or a pipe has no length to cut.
    if (GetFileType(native(handle)) != FILE_TYPE_DISK) return SystemError::none;
    if (SetEndOfFile(native(handle))) return SystemError::none;
    return win32_cut_error(GetLastError());
}

SystemError Win32Platform::close(Handle handle) {
    return CloseHandle(native(handle)) ? SystemError::none : last_error();
}

bool Win32Platform::is_terminal(Handle handle) {
    DWORD mode = 0;
    return GetConsoleMode(native(handle), &mode) != 0;
}

void Win32Platform::exit(int status) {
    ExitProcess(static_cast<UINT>(status));
}

Platform& system_platform() {
    static Win32Platform platform;
    return platform;
}

namespace {

bool is_two_byte_character_of_code_page(char first, char second) {
    return is_two_byte_character(first, second, CP_ACP);
}

}  // namespace

std::optional<RawCommandLine> system_command_line() {
    // GetCommandLineA would hand over the ANSI code page's best fit of each
    // character that it has no form for: a fullwidth full stop as `.`, and
    // the name as another file's. Each such character becomes `?` instead,
    // which no name may hold, so the open refuses it.
    static const std::string command_line = to_code_page(GetCommandLineW(), CP_ACP);
    RawCommandLine raw = split_program_name(command_line);
    raw.is_two_byte_character = is_two_byte_character_of_code_page;
    return raw;
}

}  // namespace tolvane
