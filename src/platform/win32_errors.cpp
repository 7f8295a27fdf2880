#include "platform/win32_errors.h"

#include <windows.h>

namespace tolvane {

SystemError from_win32_error(std::uint32_t error) {
    switch (error) {
        case ERROR_SUCCESS: return SystemError::none;
        case ERROR_FILE_NOT_FOUND:
        case ERROR_PATH_NOT_FOUND: return SystemError::not_found;
        // A file another program holds without sharing, or a locked region,
        // refuses the open like a permission does.
        case ERROR_ACCESS_DENIED:
        case ERROR_SHARING_VIOLATION:
        case ERROR_LOCK_VIOLATION: return SystemError::access_denied;
        case ERROR_FILE_EXISTS:
        case ERROR_ALREADY_EXISTS: return SystemError::already_exists;
        case ERROR_TOO_MANY_OPEN_FILES: return SystemError::no_handle;
        case ERROR_DISK_FULL:
        case ERROR_HANDLE_DISK_FULL: return SystemError::no_room;
        case ERROR_NOT_ENOUGH_MEMORY:
        case ERROR_OUTOFMEMORY: return SystemError::no_memory;
        // Everything else fails as every operation fails for a cause it has
        // no report of its own for: characters a Windows name may not hold
        // (control bytes, `*?<>|"`), a bad path, a name too long, a name that
        // cannot be resolved (a loop of links), a request the handle does not
        // allow, a pipe whose reader has gone, an I/O error.
        default: return SystemError::other;
    }
}

SystemError win32_write_error(std::uint32_t error) {
    // A standard stream that was closed when the tool started is a handle
    // the system does not know: like POSIX's EBADF, the stream refuses data.
    return error == ERROR_INVALID_HANDLE ? SystemError::access_denied : from_win32_error(error);
}

SystemError win32_cut_error(std::uint32_t error) {
    switch (error) {
        case ERROR_ACCESS_DENIED:
        case ERROR_INVALID_HANDLE:
        case ERROR_INVALID_PARAMETER: return SystemError::access_denied;
        default: return from_win32_error(error);
    }
}

}  // namespace tolvane
