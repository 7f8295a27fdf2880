#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

/// The place, in Windows' fixed list of names reserved for devices (AUX,
/// COM1 to COM9, LPT1 to LPT9, PRN), of the device that `full_path`, a
/// name as GetFullPathNameW gives it, stands for: `\\.\` and the device's
/// name, in any case. Nothing for any other path; NUL and CON are not in
/// the list, since the tool gives them rules of their own.
std::optional<std::size_t> reserved_device_name(std::string_view full_path);

/// Whether `full_path`, as GetFullPathNameW gives it, is the console:
/// `\\.\CON`, `\\.\CONIN$` or `\\.\CONOUT$`, in any case, which the
/// system makes of `con.lst`, `x\con .fr`, `conin$` and the like.
bool is_console_path(std::string_view full_path);

}  // namespace tolvane
