/*
 * Both lookups first demand the `\\.\` prefix, then compare all that follows it with a fixed table
 * through one shared helper, so they hold no state and need no order of calls.
 */
#include "platform/win32_device_names.h"

#include <array>

#include "text/bytes.h"

namespace tolvane {
namespace {

// The order matters: an entry's index is the result, so COM1 gives 2 and LPT9 gives 19.
constexpr std::array<std::string_view, 20> k_reserved{
    "AUX",  "PRN",  "COM1", "COM2", "COM3", "COM4", "COM5", "COM6", "COM7", "COM8",
    "COM9", "LPT1", "LPT2", "LPT3", "LPT4", "LPT5", "LPT6", "LPT7", "LPT8", "LPT9",
};

constexpr std::string_view k_device_prefix = "\\\\.\\";

constexpr std::array<std::string_view, 3> k_console{"CON", "CONIN$", "CONOUT$"};

// Only `a` is folded, so `b`, the table's entry, must be in upper case.
bool same_letters(std::string_view a, std::string_view b) {
    // Equal lengths keep `com10` from matching COM1, and `b[i]` in range.
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (ascii_upper(a[i]) != b[i]) return false;
    }
    return true;
}

}  // namespace

std::optional<std::size_t> reserved_device_name(std::string_view full_path) {
    // The system decides which names are devices, and how: `aux.lst`,
    // `aux:.lst` and `x\aux .lst` all become \\.\aux where it takes them
    // for the port.
    if (!full_path.starts_with(k_device_prefix)) return std::nullopt;
    std::string_view name = full_path.substr(k_device_prefix.size());
    for (std::size_t i = 0; i < k_reserved.size(); ++i) {
        if (same_letters(name, k_reserved[i])) return i;
    }
    return std::nullopt;
}

bool is_console_path(std::string_view full_path) {
    if (!full_path.starts_with(k_device_prefix)) return false;
    // For a bare prefix this is empty and matches no entry.
    std::string_view name = full_path.substr(k_device_prefix.size());
    for (std::string_view console : k_console) {
        if (same_letters(name, console)) return true;
    }
    return false;
}

}  // namespace tolvane
