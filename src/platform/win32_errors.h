#pragma once

#include <cstdint>

#include "platform/platform.h"

namespace tolvane {

/// The tool's terms for a Win32 error code (GetLastError); 0 is no error.
SystemError from_win32_error(std::uint32_t error);

/// A refused write: a handle that is no open stream (6) is access denied.
SystemError win32_write_error(std::uint32_t error);

/// A refused cut: SetEndOfFile's 5, 6 or 87 on a handle not open for
/// writing is access denied.
SystemError win32_cut_error(std::uint32_t error);

}  // namespace tolvane
