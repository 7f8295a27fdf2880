#pragma once

#include "platform/platform.h"

namespace tolvane {

/// The tool's terms for a POSIX errno value; 0 is no error.
SystemError from_errno(int error);

/// A refused write: a handle open for reading only (EBADF) is access denied.
SystemError write_error(int error);

/// A refused cut: ftruncate's EBADF or EINVAL on a handle not open for
/// writing is access denied.
SystemError cut_error(int error);

}  // namespace tolvane
