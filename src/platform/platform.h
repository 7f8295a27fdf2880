#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <string_view>

namespace tolvane {

/// What went wrong in a system call, in the terms the tool's reports need.
enum class SystemError {
    none,
    not_found,       // the name, or a directory on its path, does not exist
    access_denied,   // permission refused, or the name is a directory
    already_exists,  // exclusive creation found a file of that name
    no_handle,       // the process or the system has no free file handle
    no_room,         // the device is full: nothing or only part was stored
    no_memory,
    // Any other cause: a name the system rejects as invalid, a pipe whose
    // reader has gone, an I/O error. Every operation reports it in one way.
    other,
};

/// A connection to an open file or stream, as the system numbers it.
struct Handle {
    std::intptr_t value = -1;
    friend bool operator==(Handle, Handle) = default;
};

enum class Access { read_write, read_only, write_only };

/// How an open finds its file: one that exists, which it never waits for;
/// one that the existence test saw as a FIFO, whose open may wait for the
/// other end, as a FIFO's does; or a new file that it creates.
enum class Creation { existing_only, existing_fifo, exclusive };

/// The kinds of file the tool treats differently: `unknown` for a name
/// the system gives no attributes (wine's for a FIFO), which only its open
/// can tell.
enum class FileKind { regular, directory, fifo, other, unknown };

/// The `device` of a Windows device known by its reserved name: no volume
/// serial number, which has 32 bits, is ever this.
inline constexpr std::uint64_t k_reserved_device = std::uint64_t{1} << 32;

/// What the system reports of a name or an open handle.
struct FileStatus {
    bool exists = false;
    FileKind kind = FileKind::other;
    // With `inode`, says whether two names are one file; both 0 when the
    // system gives the file no identity (a Windows pipe or NUL). A Windows
    // device that the system reserves a name for (AUX, COM1, ...) is known
    // by that name: `k_reserved_device` with the name's place in the list.
    std::uint64_t device = 0;
    std::uint64_t inode = 0;
    // Where the system names no volume (`device` 0), what else it tells of
    // the file (a digest of its size, times and links), so that files of
    // two volumes whose numbers happen to be alike are not taken for one.
    // 0 where it tells nothing more.
    std::uint64_t details = 0;
};

struct OpenResult {
    Handle handle;
    SystemError error = SystemError::none;
};

struct TransferResult {
    std::size_t count = 0;  // bytes moved before `error`, if any
    SystemError error = SystemError::none;
};

/// The operations the tool needs of the operating system. Everything above
/// this layer reaches the system only through them, so a test can stand in a
/// fake system and make any of them fail.
class Platform {
public:
    virtual ~Platform() = default;

    virtual Handle standard_input() = 0;
    virtual Handle standard_output() = 0;
    virtual Handle standard_error() = 0;

    /// The name under which the system offers its null device.
    virtual std::string_view null_device_name() = 0;

    /// Attributes of `name` (following links); `exists` false when it has none.
    virtual FileStatus status(std::string_view name) = 0;
    /// Attributes of an open handle.
    virtual FileStatus status(Handle handle) = 0;

    /// Opens `name` with `access` as a handle that is none of the standard
    /// streams' numbers, or fails with `no_handle` (removing again a file it
    /// created) when it can have none; never opens a directory; `exclusive`
    /// creates a new file with permission bits 0644 (less the umask) or
    /// fails, and never creates one through a symbolic link. Only
    /// `existing_fifo` waits for a FIFO's other end: any other open of a FIFO
    /// that took the name's place returns at once, and the handle says what
    /// it opened.
    virtual OpenResult open(std::string_view name, Access access, Creation creation) = 0;

    /// Reads up to `size` bytes, waiting for a handle in non-blocking mode;
    /// a count of 0 without error is end of input.
    virtual TransferResult read(Handle handle, char* buffer, std::size_t size) = 0;

    /// Writes all `size` bytes, going on after short writes and waiting for a
    /// handle in non-blocking mode; stops at the first error. A system that
    /// stores nothing more without saying why has no room for the rest.
    TransferResult write(Handle handle, const char* bytes, std::size_t size) {
        TransferResult result = store(handle, bytes, size);
        if (result.error == SystemError::none && result.count < size) {
            result.error = SystemError::no_room;
        }
        return result;
    }

    /// Removes everything from the handle's current position to the end of
    /// the file; does nothing for a target that is not a regular file.
    virtual SystemError cut_at_position(Handle handle) = 0;

    /// Closes the handle; a file system that stores data late (NFS, say)
    /// can report here that it could not.
    virtual SystemError close(Handle handle) = 0;

    /// True when the handle is a terminal.
    virtual bool is_terminal(Handle handle) = 0;

    /// Whether another handle of the process, standard input or one it was
    /// started with among them, may write into the file that `handle` reads:
    /// as a writer of a FIFO, it keeps the FIFO from ever ending. False
    /// where the system does not let the process see its handles.
    virtual bool held_for_writing(Handle handle) = 0;

    /// The value of the environment variable `name`, if it is set. The
    /// process's own environment serves every system: the variables the tool
    /// reads are set before it starts and never change while it runs.
    virtual std::optional<std::string_view> environment(const char* name) {
        const char* value = std::getenv(name);
        if (value == nullptr) return std::nullopt;
        return std::string_view(value);
    }

    /// Obtains `size` bytes of memory; nullptr when there is none.
    virtual void* allocate(std::size_t size) = 0;
    virtual void release(void* memory) = 0;

    /// Ends the process with `status`.
    [[noreturn]] virtual void exit(int status) = 0;

protected:
    /// Hands `size` bytes to the system as write does, but a write that the
    /// system stores nothing of without an error ends it with no error, and
    /// with the count of the bytes stored before it.
    virtual TransferResult store(Handle handle, const char* bytes, std::size_t size) = 0;
};

/// The system the tool runs on; the build links the one for its target.
Platform& system_platform();

/// The command line as a system that hands it over in one piece gives it.
struct RawCommandLine {
    std::string_view program_name;
    std::string_view text;  // everything after the program's name
    /// Where the system's code page has characters of two bytes: whether
    /// two bytes of `text` are one, whose second byte (a backslash, say)
    /// is no character of its own.
    bool (*is_two_byte_character)(char first, char second) = nullptr;
};

/// The raw command line where the system has one (Windows); nothing where
/// the arguments arrive already separated (POSIX argv).
std::optional<RawCommandLine> system_command_line();

}  // namespace tolvane
