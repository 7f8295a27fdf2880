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
        case EINVAL:
        case ELOOP:
        case ENAMETOOLONG: return SystemError::invalid;
        case ENOSPC:
        case EDQUOT:
        case EFBIG: return SystemError::no_room;
        case EPIPE: return SystemError::broken_pipe;
        case ENOMEM: return SystemError::no_memory;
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
