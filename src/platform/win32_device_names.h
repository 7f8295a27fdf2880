#pragma once

#include <cstddef>
#include <optional>
#include <string_view>

namespace tolvane {

/// The place, in Windows' fixed list of names reserved for devices (AUX,
/// COM1 to COM9, LPT1 to LPT9, PRN), of the device that `full_path`, a
/// name as GetFullPathNameA gives it, stands for: `\\.\` and the device's
/// name, in any case. Nothing for any other path; NUL and CON are not in
/// the list, since the tool gives them rules of their own.
std::optional<std::size_t> reserved_device_name(std::string_view full_path);

}  // namespace tolvane
