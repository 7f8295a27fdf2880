#include "platform/posix_errors.h"

#include <cerrno>

namespace tolvane {

SystemError from_errno(int error) {
    switch (error) {
        case 0: return SystemError::none;
        case ENOENT:
        case ENOTDIR: return SystemError::not_found;
        case EACCES:
        case EPERM:
        case EISDIR:
        case EROFS:
        case ETXTBSY: return SystemError::access_denied;
        case EEXIST: return SystemError::already_exists;
        case EMFILE:
        case ENFILE: return SystemError::no_handle;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return SystemError::no_room;
        case ENOMEM: return SystemError::no_memory;
        // Everything else (a name the system rejects as invalid or too long,
        // a loop of links, a pipe whose reader has gone, an I/O error) fails
        // as every operation fails for a cause it has no report of its own for.
        default: return SystemError::other;
    }
}

SystemError write_error(int error) {
    return error == EBADF ? SystemError::access_denied : from_errno(error);
}

SystemError cut_error(int error) {
    return error == EBADF || error == EINVAL ? SystemError::access_denied : from_errno(error);
}

}  // namespace tolvane
