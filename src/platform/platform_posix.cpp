#include <dirent.h>
#include <fcntl.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <string>

#include "platform/platform.h"
#include "platform/posix_created_file.h"
#include "platform/posix_errors.h"

namespace tolvane {
namespace {

int fd(Handle handle) {
    return static_cast<int>(handle.value);
}

FileKind kind_of(mode_t mode) {
    if (S_ISREG(mode)) return FileKind::regular;
    if (S_ISDIR(mode)) return FileKind::directory;
    if (S_ISFIFO(mode)) return FileKind::fifo;
    return FileKind::other;
}

FileStatus from_stat(const struct stat& info) {
    FileStatus status;
    status.exists = true;
    status.kind = kind_of(info.st_mode);
    status.device = static_cast<std::uint64_t>(info.st_dev);
    status.inode = static_cast<std::uint64_t>(info.st_ino);
    return status;
}

int open_flags(Access access) {
    switch (access) {
        case Access::read_write: return O_RDWR;
        case Access::read_only: return O_RDONLY;
        case Access::write_only: return O_WRONLY;
    }
    return O_RDONLY;
}

/// Waits until `handle`, in non-blocking mode, is ready for `events`: a
/// parent may hand the tool a standard stream in that mode.
void wait_until_ready(int handle, short events) {
    pollfd wanted{handle, events, 0};
    while (::poll(&wanted, 1, -1) < 0 && errno == EINTR) {
    }
}

bool would_block(int error) {
    return error == EAGAIN || error == EWOULDBLOCK;
}

/// Why an exclusive creation met a name that exists: a symbolic link that
/// leads to no file, or to a loop of links, is no file that came into being.
SystemError creation_refused(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) == 0) return SystemError::already_exists;
    return errno == ENOENT ? SystemError::not_found : from_errno(errno);
}

/// The handle moved to a number above the standard streams'. Started with
/// one of them closed, the tool would otherwise get that number for a file
/// of its own, and a failure report meant for standard error would be
/// written into the listing or the result.
OpenResult above_standard_streams(int opened, const std::string& path, Creation creation) {
    if (opened > STDERR_FILENO) return OpenResult{Handle{opened}, SystemError::none};
    int moved = ::fcntl(opened, F_DUPFD_CLOEXEC, STDERR_FILENO + 1);
    if (moved >= 0) {
        ::close(opened);
        return OpenResult{Handle{moved}, SystemError::none};
    }
    // No number above 2 is free (EMFILE), or the limit on open files leaves
    // none (EINVAL): the open has no handle to give. A file it created goes
    // again, so that the run leaves nothing behind that it did not report.
    if (creation == Creation::exclusive) remove_while_held(path.c_str(), opened);
    ::close(opened);
    return OpenResult{Handle{}, SystemError::no_handle};
}

/// The tool's system on Linux and other POSIX systems.
class PosixPlatform final : public Platform {
public:
    /// Makes a write to a closed pipe or past the file-size limit an error of
    /// that write rather than a signal that kills the process.
    PosixPlatform();

    Handle standard_input() override;
    Handle standard_output() override;
    Handle standard_error() override;
    std::string_view null_device_name() override;
    FileStatus status(std::string_view name) override;
    FileStatus status(Handle handle) override;
    OpenResult open(std::string_view name, Access access, Creation creation) override;
    TransferResult read(Handle handle, char* buffer, std::size_t size) override;
    SystemError cut_at_position(Handle handle) override;
    SystemError close(Handle handle) override;
    bool is_terminal(Handle handle) override;
    bool held_for_writing(Handle handle) override;
    void* allocate(std::size_t size) override;
    void release(void* memory) override;
    [[noreturn]] void exit(int status) override;

private:
    TransferResult store(Handle handle, const char* bytes, std::size_t size) override;
};

}  // namespace

PosixPlatform::PosixPlatform() {
    // A closed pipe or a file-size limit is an error of the write that meets
    // it, reported like any other, not a signal that ends the tool.
    std::signal(SIGPIPE, SIG_IGN);
    std::signal(SIGXFSZ, SIG_IGN);
}

Handle PosixPlatform::standard_input() {
    return Handle{STDIN_FILENO};
}
Handle PosixPlatform::standard_output() {
    return Handle{STDOUT_FILENO};
}
Handle PosixPlatform::standard_error() {
    return Handle{STDERR_FILENO};
}

std::string_view PosixPlatform::null_device_name() {
    return "/dev/null";
}

FileStatus PosixPlatform::status(std::string_view name) {
    struct stat info {};
    if (::stat(std::string(name).c_str(), &info) != 0) return FileStatus{};
    return from_stat(info);
}

FileStatus PosixPlatform::status(Handle handle) {
    struct stat info {};
    if (::fstat(fd(handle), &info) != 0) return FileStatus{};
    return from_stat(info);
}

OpenResult PosixPlatform::open(std::string_view name, Access access, Creation creation) {
    std::string path(name);
    int flags = open_flags(access) | O_CLOEXEC;
    if (creation == Creation::exclusive) flags |= O_CREAT | O_EXCL;
    // A FIFO that took the name's place since the existence test must not
    // keep the open waiting for a writer or a reader that never comes.
    bool without_waiting = creation == Creation::existing_only;
    if (without_waiting) flags |= O_NONBLOCK;
    int opened;
    do {
        opened = ::open(path.c_str(), flags, 0644);
    } while (opened < 0 && errno == EINTR);
    if (opened < 0) {
        if (errno == EEXIST && creation == Creation::exclusive) {
            return OpenResult{Handle{}, creation_refused(path)};
        }
        return OpenResult{Handle{}, from_errno(errno)};
    }
    // Linux opens a directory for reading; the tool treats a directory as a
    // name it may not open, as the system it comes from did.
    struct stat info {};
    if (::fstat(opened, &info) == 0 && S_ISDIR(info.st_mode)) {
        ::close(opened);
        return OpenResult{Handle{}, SystemError::access_denied};
    }
    // What was opened is then read and written as the handle of any open is.
    if (without_waiting) ::fcntl(opened, F_SETFL, ::fcntl(opened, F_GETFL) & ~O_NONBLOCK);
    return above_standard_streams(opened, path, creation);
}

TransferResult PosixPlatform::read(Handle handle, char* buffer, std::size_t size) {
    for (;;) {
        ssize_t got = ::read(fd(handle), buffer, size);
        if (got >= 0) return TransferResult{static_cast<std::size_t>(got), SystemError::none};
        if (would_block(errno)) {
            wait_until_ready(fd(handle), POLLIN);
        } else if (errno != EINTR) {
            return TransferResult{0, from_errno(errno)};
        }
    }
}

TransferResult PosixPlatform::store(Handle handle, const char* bytes, std::size_t size) {
    std::size_t done = 0;
    while (done < size) {
        ssize_t put = ::write(fd(handle), bytes + done, size - done);
        if (put > 0) {
            done += static_cast<std::size_t>(put);
        } else if (put == 0) {
            return TransferResult{done, SystemError::none};
        } else if (would_block(errno)) {
            wait_until_ready(fd(handle), POLLOUT);
        } else if (errno != EINTR) {
            return TransferResult{done, write_error(errno)};
        }
    }
    return TransferResult{done, SystemError::none};
}

SystemError PosixPlatform::cut_at_position(Handle handle) {
    struct stat info {};
    if (::fstat(fd(handle), &info) != 0) return from_errno(errno);
    // A device or a pipe has no length to cut.
    if (!S_ISREG(info.st_mode)) return SystemError::none;
    off_t position = ::lseek(fd(handle), 0, SEEK_CUR);
    if (position < 0) return from_errno(errno);
    if (::ftruncate(fd(handle), position) == 0) return SystemError::none;
    return cut_error(errno);
}

SystemError PosixPlatform::close(Handle handle) {
    // The handle is gone whatever close says, so it is never tried again.
    if (::close(fd(handle)) == 0 || errno == EINTR) return SystemError::none;
    return from_errno(errno);
}

bool PosixPlatform::is_terminal(Handle handle) {
    return ::isatty(fd(handle)) == 1;
}

bool PosixPlatform::held_for_writing(Handle handle) {
    struct stat file {};
    if (::fstat(fd(handle), &file) != 0) return false;
    // Linux lists the process's descriptors here.
    DIR* descriptors = ::opendir("/proc/self/fd");
    if (descriptors == nullptr) return false;
    bool held = false;
    while (const dirent* entry = ::readdir(descriptors)) {
        char* end = nullptr;
        long number = std::strtol(entry->d_name, &end, 10);
        if (end == entry->d_name || *end != '\0') continue;
        int other = static_cast<int>(number);
        if (other == fd(handle) || other == ::dirfd(descriptors)) continue;
        struct stat info {};
        if (::fstat(other, &info) != 0 || info.st_dev != file.st_dev ||
            info.st_ino != file.st_ino) {
            continue;
        }
        int flags = ::fcntl(other, F_GETFL);
        if (flags >= 0 && (flags & O_ACCMODE) != O_RDONLY) held = true;
    }
    ::closedir(descriptors);
    return held;
}

void* PosixPlatform::allocate(std::size_t size) {
    return std::malloc(size);
}

void PosixPlatform::release(void* memory) {
    std::free(memory);
}

void PosixPlatform::exit(int status) {
    ::_exit(status);
}

Platform& system_platform() {
    static PosixPlatform platform;
    return platform;
}

std::optional<RawCommandLine> system_command_line() {
    // The shell has cut the arguments already; main takes argv as it is.
    return std::nullopt;
}

}  // namespace tolvane
